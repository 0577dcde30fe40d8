// Number reading with atof and strtoll rules, independent of the process locale, and the
// rounding of doubles to floats.
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "ini/number.h"

namespace levelc::ltx {
namespace {

using namespace std::string_literals;

constexpr double inf = std::numeric_limits<double>::infinity();

// The text is a std::string and not a char pointer, so a case can hold a NUL byte: "\0" "1"s is
// two bytes long and reads as 0.
struct double_case {
  std::string text;
  double want;
};

class Atof : public ::testing::TestWithParam<double_case> {};

// Not-a-number texts stay out of this table, since comparing bits would also fix the payload;
// NotANumberKeepsItsSign tests them by class and sign instead.
TEST_P(Atof, ReadsLikeTheCLibraryInTheCLocale) {
  const double got = text_to_double(GetParam().text);
  // Bit equality, so that the sign of a zero counts.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(GetParam().want))
      << "text '" << GetParam().text << "' gave " << got;
}

// An exponent without digits is left unread, so "7e+x" gives 7. 9007199254740993 is 2^53 + 1,
// halfway between two doubles, and goes to the even one, 9007199254740992. The longest exponents
// exceed 64 bits, so they must saturate and not wrap. "\xA0" "1" is two literals because a hex
// escape swallows each hex digit that follows it. Tests are named by index, as the texts hold
// characters a test name may not have.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Atof,
    ::testing::Values(
        double_case{"1.5", 1.5}, double_case{"1500.000000", 1500.0}, double_case{"-0.250000", -0.25},
        double_case{"-0.000000", -0.0}, double_case{"+.5", 0.5}, double_case{"5.", 5.0},
        double_case{"2.5e3", 2500.0}, double_case{"2.5E-1", 0.25}, double_case{"1e", 1.0},
        double_case{"1e+", 1.0}, double_case{"7e+x", 7.0}, double_case{"1.5,2", 1.5},
        double_case{"12abc", 12.0}, double_case{" \t\n\v\f\r3", 3.0},
        // No number at all, or white space the format does not know.
        double_case{"", 0.0}, double_case{"abc", 0.0}, double_case{".", 0.0}, double_case{"-", 0.0},
        double_case{"+-1", 0.0}, double_case{"--1", 0.0}, double_case{"- 1", 0.0}, double_case{"\xA0" "1", 0.0},
        double_case{"\x85" "1", 0.0}, double_case{"\0" "1"s, 0.0},
        // Hexadecimal numbers, as strtod takes them.
        double_case{"0x1.8p1", 3.0}, double_case{"-0x10", -16.0}, double_case{"0X.8", 0.5},
        double_case{"0x", 0.0}, double_case{"0xg", 0.0}, double_case{"0x-1", 0.0}, double_case{"0x1p", 1.0},
        // The words for infinity, and what lies beyond the double range.
        double_case{"inf", inf}, double_case{"-inf", -inf}, double_case{"INFINITY", inf},
        double_case{"+Infx", inf}, double_case{"in", 0.0}, double_case{"1e400", inf},
        double_case{"-1e400", -inf}, double_case{"0.000001e999999999999999999999", inf},
        double_case{"1e-400", 0.0}, double_case{"-1e-400", -0.0},
        double_case{"100000e-999999999999999999999", 0.0}, double_case{"0x1p99999", inf},
        double_case{"0x1p-99999", 0.0}, double_case{"4e-320", 4e-320},
        // Long digit strings round once, to the nearest double.
        double_case{"9007199254740993", 9007199254740992.0}, double_case{"0.1e1", 1.0},
        double_case{"1.5.5", 1.5}, double_case{"00000000000000000001.5", 1.5},
        double_case{"1234567890.1234567890123", 1234567890.1234567890123},
        double_case{"123456.789012E-3", 123.456789012}),
    [](const ::testing::TestParamInfo<double_case>& p) { return std::string("n").append(std::to_string(p.index)); });

// An unclosed "nan(" still counts as the word nan, with the bracket left over.
TEST(Atof, NotANumberKeepsItsSign) {
  for (const char* text : {"nan", "NaN", "nan(123)", "nan(", " +nan"}) {
    const double got = text_to_double(text);
    EXPECT_TRUE(std::isnan(got)) << text;
    EXPECT_FALSE(std::signbit(got)) << text;
  }
  // The sign bit is tested by itself because a NaN compares unequal to everything, itself
  // included.
  for (const char* text : {"-nan", "-NAN(x)"}) {
    const double got = text_to_double(text);
    EXPECT_TRUE(std::isnan(got)) << text;
    EXPECT_TRUE(std::signbit(got)) << text;
  }
}

TEST(Atof, IgnoresTheProcessLocale) {
  // A locale with a decimal comma, where the system has one.
  const char* chosen = nullptr;
  // Locale names differ between systems. A setlocale call that fails returns null and changes
  // nothing, so the loop can go on trying and the skip below leaves the process locale as it was.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "German"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  // All three reads run while the foreign locale is active. A reader that followed it would stop
  // at the point and give 1.0 for "1.5", and would give 1.5 for "1,5".
  const double point = text_to_double("1.5");
  const double comma = text_to_double("1,5");
  const std::int64_t big = text_to_int64(" 1234567");
  // The locale belongs to the whole process, so it goes back to "C" before the checks and before
  // other tests run.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(point, 1.5) << chosen;
  EXPECT_EQ(comma, 1.0) << chosen;
  EXPECT_EQ(big, 1234567) << chosen;
}

struct float_case {
  double value;
  float want;
};

class NearestFloat : public ::testing::TestWithParam<float_case> {};

// Comparing bits tells -0.0f from 0.0f, which == would take as equal; -1e-50 must keep its sign
// when it rounds to zero.
TEST_P(NearestFloat, RoundsToNearestEven) {
  const float got = nearest_float(GetParam().value);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(GetParam().want))
      << GetParam().value << " gave " << got;
}

constexpr float float_max = std::numeric_limits<float>::max();
constexpr float float_inf = std::numeric_limits<float>::infinity();
// The largest float is 2^128 - 2^104 and floats there lie 2^104 apart, so half a step is 2^103.
// The sum, 2^128 - 2^103, is exact in a double and is the tie between the largest float and the
// next power of two.
constexpr double max_plus_half_ulp = static_cast<double>(float_max) + 0x1p103;

// Both tie directions are covered: 1 + 2^-24 goes down to 1, and 1 + 2^-23 + 2^-24 goes up to 1 +
// 2^-22, the even neighbour each time. At the top, the tie itself becomes infinity, while the next
// double towards zero still gives the largest float. 2^-149 is the smallest float above zero and
// must survive.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NearestFloat,
    ::testing::Values(float_case{0.1, 0.1f}, float_case{-0.0, -0.0f}, float_case{1.0 + 0x1p-24, 1.0f},
                      float_case{1.0 + 0x1p-23 + 0x1p-24, 1.0f + 0x1p-22f},
                      float_case{static_cast<double>(float_max), float_max},
                      float_case{std::nextafter(max_plus_half_ulp, 0.0), float_max},
                      float_case{-std::nextafter(max_plus_half_ulp, 0.0), -float_max},
                      float_case{max_plus_half_ulp, float_inf}, float_case{-max_plus_half_ulp, -float_inf},
                      float_case{1e300, float_inf}, float_case{-inf, -float_inf}, float_case{1e-50, 0.0f},
                      float_case{-1e-50, -0.0f}, float_case{0x1p-149, 0x1p-149f}));

TEST(NearestFloat, NotANumberKeepsItsSign) {
  const float positive = nearest_float(std::numeric_limits<double>::quiet_NaN());
  const float negative = nearest_float(-std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isnan(positive));
  EXPECT_FALSE(std::signbit(positive));
  EXPECT_TRUE(std::isnan(negative));
  EXPECT_TRUE(std::signbit(negative));
}

TEST(TextToFloat, ReadsWhatSixDecimalsWrite) {
  // The text the glow and light files hold for a float goes through a double to the float.
  EXPECT_EQ(text_to_float("0.100000"), 0.1f);
  EXPECT_EQ(text_to_float("-3.000000"), -3.0f);
  // These are all the digits of the largest float, so the way through the double must not push it
  // to infinity.
  EXPECT_EQ(text_to_float("340282346638528859811704183484516925440.000000"), float_max);
  EXPECT_EQ(text_to_float("-inf"), -float_inf);
  // 1e39 is a finite double; it turns into infinity only in the second step, to float.
  EXPECT_EQ(text_to_float("1e39"), float_inf);
}

struct int_case {
  std::string text;
  std::int64_t want;
};

class Strtoll : public ::testing::TestWithParam<int_case> {};

// The text goes into the failure message, because the numbers alone do not show which input was
// read.
TEST_P(Strtoll, ReadsDigitsAndSaturates) { EXPECT_EQ(text_to_int64(GetParam().text), GetParam().want) << GetParam().text; }

constexpr std::int64_t int64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64_min = std::numeric_limits<std::int64_t>::min();

// Digits are read in base ten only, so "0x10" stops at the x and gives 0, and "3.9" stops at the
// point. 4294967295 and 2147483648 do not fit a signed 32-bit integer and must come through whole.
// One step past either 64-bit limit gives the limit itself, as do far longer digit strings.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Strtoll,
    ::testing::Values(int_case{"12", 12}, int_case{"3.9", 3}, int_case{"12abc", 12}, int_case{"abc", 0},
                      int_case{"", 0}, int_case{" \t\n\v\f\r-7", -7}, int_case{"+8", 8}, int_case{"- 5", 0},
                      int_case{"+-5", 0}, int_case{"0x10", 0}, int_case{"\xA0" "5", 0}, int_case{"007", 7},
                      int_case{"4294967295", 4294967295}, int_case{"2147483648", 2147483648},
                      int_case{"9223372036854775807", int64_max}, int_case{"9223372036854775808", int64_max},
                      int_case{"-9223372036854775808", int64_min}, int_case{"-9223372036854775809", int64_min},
                      int_case{"99999999999999999999999999", int64_max},
                      int_case{"-99999999999999999999999999", int64_min}));

}  // namespace
}  // namespace levelc::ltx
