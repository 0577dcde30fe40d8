#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "codecs/number_format.h"
#include "codecs/record_text.h"
#include "tests/reference_numbers.h"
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

TEST(RecordText, AppendsInOrder) {
  record_text<128> t;
  t.text("[glow").zero_padded(7, 5).text("]\n");
  const float values[] = {1.0f, -2.5f, 0.0f};
  t.fixed6_list(values).text("|").decimal(65535).text("|").hex(255);
  EXPECT_EQ(t.view(), "[glow00007]\n1.000000,-2.500000,0.000000|65535|ff");
  t.clear();
  EXPECT_EQ(t.view(), "");
}

}  // namespace
}  // namespace levelc::codecs
