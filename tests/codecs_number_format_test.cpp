#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "codecs/number_format.h"
#include "codecs/record_text.h"
#include "ini/number.h"
#include "testing/reference_numbers.h"
#include "tools/levelgen/levelgen.h"

namespace levelc::codecs {
namespace {

std::string fixed6(float value) {
  char buffer[max_fixed6_chars];
  return {buffer, put_fixed6(buffer, value)};
}


struct fixed6_case {
  float value;
  const char* text;
};

TEST(Fixed6, WritesTheDocumentedNotation) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const fixed6_case cases[] = {
      {1.0f, "1.000000"},
      {-0.25f, "-0.250000"},
      {1500.0f, "1500.000000"},
      {0.0000004f, "0.000000"},
      {-0.0000004f, "-0.000000"},
      {0.0f, "0.000000"},
      {-0.0f, "-0.000000"},
      {2.5f, "2.500000"},
      {0.0000015f, "0.000002"},  // rounds to nearest (the float is just above the tie)
      {std::bit_cast<float>(0x3F9E0651u), "1.234568"},
      {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.000000"},
      {-std::numeric_limits<float>::max(), "-340282346638528859811704183484516925440.000000"},
      {std::numeric_limits<float>::denorm_min(), "0.000000"},
      {inf, "inf"},
      {-inf, "-inf"},
      {std::bit_cast<float>(0x7FC00000u), "nan"},
      {std::bit_cast<float>(0xFFC00000u), "-nan"},
      {std::bit_cast<float>(0x7F800001u), "nan"},  // signalling, payload 1
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixed6(c.value), c.text) << std::bit_cast<std::uint32_t>(c.value);
    EXPECT_LE(fixed6(c.value).size(), max_fixed6_chars);
  }
}

TEST(Fixed6, MatchesPrintfOnRandomBitPatterns) {
  levelgen::random rng(20240601);
  for (int i = 0; i < 200000; ++i) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(rng.next()));
#ifdef _WIN32
    // Windows' printf drops the sign of a NaN, which the notation keeps ("-nan", as above).
    if (std::isnan(value)) continue;
#endif
    ASSERT_EQ(fixed6(value), testing_support::reference_fixed6(value)) << std::bit_cast<std::uint32_t>(value);
  }
}

TEST(Fixed6, MatchesPrintfNearRoundingTies) {
  // Values around k + 0.5e-6 for small k, where the sixth decimal rounds one way or the other.
  for (std::uint32_t k = 0; k < 4000; ++k) {
    const float tie = static_cast<float>((k + 0.5) / 1e6);
    for (int step = -2; step <= 2; ++step) {
      const auto bits = static_cast<std::uint32_t>(
          static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(tie)) + step);
      const float value = std::bit_cast<float>(bits);
      ASSERT_EQ(fixed6(value), testing_support::reference_fixed6(value)) << bits;
      ASSERT_EQ(fixed6(-value), testing_support::reference_fixed6(-value)) << bits;
    }
  }
}

// Floats whose exact value lies halfway between two millionths (odd multiples of 2^-7 and
// finer powers): the sixth decimal goes to the even digit, as printf's does.
TEST(Fixed6, RoundsExactTiesToTheEvenMillionth) {
  for (int power = 7; power <= 26; ++power) {
    for (std::uint32_t m = 1; m < 2000; m += 2) {
      const float value = std::ldexp(static_cast<float>(m), -power);
      ASSERT_EQ(fixed6(value), testing_support::reference_fixed6(value)) << m << " * 2^-" << power;
      ASSERT_EQ(fixed6(-value), testing_support::reference_fixed6(-value)) << m << " * 2^-" << power;
    }
  }
}

// Every float of the binades on either side of 2^34, where whole numbers take another way to
// their digits, and of the subnormals' first and last steps.
TEST(Fixed6, MatchesPrintfAcrossTheWayItsDigitsAreMade) {
  for (const std::uint32_t biased : {0u, 1u, 159u, 160u, 161u, 162u}) {
    for (std::uint32_t m = 0; m < (1u << 23); m += 4099) {
      for (const std::uint32_t sign : {0u, 1u}) {
        const float value = std::bit_cast<float>(sign << 31 | biased << 23 | m);
        ASSERT_EQ(fixed6(value), testing_support::reference_fixed6(value)) << biased << " " << m;
      }
    }
  }
}

std::string exact(float value) {
  char buffer[max_exact_chars];
  return {buffer, put_exact(buffer, value)};
}

// What the build makes of a text.
float read_back(std::string_view text) { return ltx::text_to_float(text); }

// The same bits; for a NaN, a NaN of the same sign (the payload cannot be kept).
bool comes_back_as(float back, float value) {
  if (std::isnan(value)) return std::isnan(back) && std::signbit(back) == std::signbit(value);
  return std::bit_cast<std::uint32_t>(back) == std::bit_cast<std::uint32_t>(value);
}

bool reads_back(std::string_view text, float value) {
  return std::bit_cast<std::uint32_t>(read_back(text)) == std::bit_cast<std::uint32_t>(value);
}

// A fixed-point text: an optional minus, digits, the point, at least six decimals.
bool is_fixed_point(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  if (point == 0 || point == std::string_view::npos || text.size() - point - 1 < 6) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (i != point && (text[i] < '0' || text[i] > '9')) return false;
  return true;
}

std::size_t decimals(std::string_view text) { return text.size() - text.find('.') - 1; }

// The text one unit of its last decimal further from zero (+1) or nearer to it (-1); nothing
// below zero.
std::optional<std::string> step_last_decimal(std::string text, int direction) {
  const std::size_t first = text.starts_with('-') ? 1 : 0;
  for (std::size_t i = text.size(); i-- > first;) {
    char& c = text[i];
    if (c == '.') continue;
    if (direction > 0) {
      if (c != '9') return ++c, text;
      c = '0';
    } else {
      if (c != '0') return --c, text;
      c = '9';
    }
  }
  if (direction < 0) return std::nullopt;
  text.insert(text.begin() + static_cast<std::ptrdiff_t>(first), '1');
  return text;
}

// Whether any text with `count` decimals reads back to `value`. The texts that read back to a
// float form one interval, so if any does, one of the two neighbours of the value on the grid
// of `count` decimals does: the rounded text or one of the texts a unit beside it.
bool some_text_with_decimals_reads_back(float value, int count) {
  char buffer[max_exact_chars];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                       std::chars_format::fixed, count);
  EXPECT_EQ(ec, std::errc{});
  const std::string rounded(buffer, end);
  for (const auto& candidate :
       {std::optional(rounded), step_last_decimal(rounded, 1), step_last_decimal(rounded, -1)}) {
    if (candidate && reads_back(*candidate, value)) return true;
  }
  return false;
}

// The properties of the exact text of any float.
void check_exact(float value) {
  const std::string text = exact(value);
  const auto bits = std::bit_cast<std::uint32_t>(value);
  ASSERT_LE(text.size(), max_exact_chars) << bits;
  ASSERT_TRUE(comes_back_as(read_back(text), value)) << bits << " " << text;
  const std::string six = fixed6(value);
  if (!std::isfinite(value) || reads_back(six, value)) {
    ASSERT_EQ(text, six) << bits;  // the default text wherever it is enough
    return;
  }
  ASSERT_TRUE(is_fixed_point(text)) << bits << " " << text;
  // The shortest: no text with a decimal fewer (and at least six) reads back.
  const auto count = static_cast<int>(decimals(text));
  if (count > 6) {
    ASSERT_FALSE(some_text_with_decimals_reads_back(value, count - 1)) << bits << " " << text;
  }
}

TEST(ExactText, WritesTheDefaultWhereItIsEnoughAndMoreDecimalsWhereNot) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const fixed6_case cases[] = {
      {1.0f, "1.000000"},
      {-0.25f, "-0.250000"},
      {0.1f, "0.100000"},
      {0.0f, "0.000000"},
      {-0.0f, "-0.000000"},
      {16.0f, "16.000000"},
      {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.000000"},
      {214.0f / 255.0f, "0.8392157"},  // a colour channel: six decimals give 0.839216
      {std::bit_cast<float>(0x3F9E0651u), "1.2345678"},
      {std::bit_cast<float>(0x3F800001u), "1.0000001"},  // the float just above 1
      {std::bit_cast<float>(0x417FFFFFu), "15.999999"},  // the largest float below 16
      {0.0000001f, "0.0000001"},
      {std::numeric_limits<float>::denorm_min(),
       "0.000000000000000000000000000000000000000000001"},
      {-std::numeric_limits<float>::denorm_min(),
       "-0.000000000000000000000000000000000000000000001"},
      {std::numeric_limits<float>::min(), "0.000000000000000000000000000000000000011754944"},
      {std::bit_cast<float>(0x007FFFFFu), "0.000000000000000000000000000000000000011754942"},
      // The shortest decimal of this float, 7.038531e-26, lies so close to the edge of its
      // interval that the build's reader, through a double, rounds it to the next float: one
      // more digit is needed. (Of all 2^32 bit patterns, only these two behave so.)
      {std::bit_cast<float>(0x15AE43FDu), "0.000000000000000000000000070385307"},
      {std::bit_cast<float>(0x95AE43FDu), "-0.000000000000000000000000070385307"},
      {inf, "inf"},
      {-inf, "-inf"},
      {std::bit_cast<float>(0x7FC00000u), "nan"},
      {std::bit_cast<float>(0xFFC00001u), "-nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exact(c.value), c.text) << std::bit_cast<std::uint32_t>(c.value);
    check_exact(c.value);
  }
}

TEST(ExactText, EveryExponentComesBack) {
  levelgen::random rng(77);
  for (std::uint32_t exponent = 0; exponent < 256; ++exponent) {
    for (const std::uint32_t mantissa : {0u, 1u, 2u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu,
                                         static_cast<std::uint32_t>(rng.next()) & 0x7FFFFFu}) {
      for (const std::uint32_t sign : {0u, 0x80000000u}) {
        check_exact(std::bit_cast<float>(sign | exponent << 23 | mantissa));
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(ExactText, RandomBitPatternsComeBack) {
  levelgen::random rng(20260514);
  for (int i = 0; i < 200000; ++i) {
    check_exact(std::bit_cast<float>(static_cast<std::uint32_t>(rng.next())));
    if (HasFatalFailure()) return;
  }
}

TEST(ExactText, NeighboursOfPowersOfTwoComeBack) {
  // Below a power of two the floats lie twice as close as above it: the rounded text can fall
  // on the wrong side there.
  for (std::uint32_t exponent = 1; exponent < 255; ++exponent) {
    const std::uint32_t power = exponent << 23;
    for (const std::uint32_t bits : {power - 1, power, power + 1}) {
      check_exact(std::bit_cast<float>(bits));
      if (HasFatalFailure()) return;
    }
  }
}

TEST(FloatText, ChoosesTheNotation) {
  char buffer[max_exact_chars];
  const float value = 214.0f / 255.0f;
  EXPECT_EQ(std::string(buffer, put_float(buffer, value, float_text::six_decimals)), "0.839216");
  EXPECT_EQ(std::string(buffer, put_float(buffer, value, float_text::exact)), "0.8392157");
}

TEST(IntegerText, WritesUnsignedHexAndPadded) {
  char buffer[32];
  auto text = [&](char* end) { return std::string(buffer, end); };
  EXPECT_EQ(text(put_unsigned(buffer, 0)), "0");
  EXPECT_EQ(text(put_unsigned(buffer, 4294967295u)), "4294967295");
  EXPECT_EQ(text(put_unsigned(buffer, std::numeric_limits<std::uint64_t>::max())),
            "18446744073709551615");
  EXPECT_EQ(text(put_hex(buffer, 0)), "0");
  EXPECT_EQ(text(put_hex(buffer, 0xABCDEF12u)), "abcdef12");
  EXPECT_EQ(text(put_zero_padded(buffer, 0, 5)), "00000");
  EXPECT_EQ(text(put_zero_padded(buffer, 99999, 5)), "99999");
  EXPECT_EQ(text(put_zero_padded(buffer, 100000, 5)), "100000");
  EXPECT_EQ(text(put_zero_padded(buffer, 42, 7)), "0000042");
}

TEST(SectionIndexWidth, IsFiveUpToAHundredThousandRecords) {
  const struct {
    std::size_t records;
    std::size_t width;
  } cases[] = {{0, 5},       {1, 5},       {2, 5},        {100000, 5},
               {100001, 6},  {1000000, 6}, {1000001, 7},  {123456789, 9}};
  for (const auto& c : cases) EXPECT_EQ(section_index_width(c.records), c.width) << c.records;
}

TEST(RecordText, AppendsInOrderInPlace) {
  char chars[128];
  std::memset(chars, '#', sizeof chars);
  record_text t(chars + 1, sizeof chars - 2);
  EXPECT_EQ(t.size(), 0u);
  t.text("[glow").zero_padded(7, 5).text("]\n");
  const float values[] = {1.0f, -2.5f, 0.0f};
  t.real_list(values, float_text::six_decimals).text("|").decimal(65535).text("|").hex(255);
  const std::string_view expected = "[glow00007]\n1.000000,-2.500000,0.000000|65535|ff";
  EXPECT_EQ(std::string_view(chars + 1, t.size()), expected);
  EXPECT_EQ(t.end(), chars + 1 + expected.size());
  EXPECT_EQ(chars[0], '#') << "a byte before the text was written";
  EXPECT_EQ(chars[1 + expected.size()], '#') << "a byte after the text was written";
}

}  // namespace
}  // namespace levelc::codecs
