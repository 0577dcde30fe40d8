/*
 * Holds the little-endian helpers to byte layouts spelled out by hand, for reading and for
 * writing, so that two matching mistakes cannot cancel out. Several values start at odd offsets,
 * because the helpers take any byte pointer and may not count on alignment.
 */
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include <gtest/gtest.h>

#include "io/endian.h"

namespace levelc::io {
namespace {

// N is deduced from the braced list, so the result compares directly with a std::array buffer of
// the same length.
template <std::size_t N>
std::array<std::byte, N> bytes(const unsigned char (&v)[N]) {
  std::array<std::byte, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = std::byte{v[i]};
  return out;
}

TEST(Endian, ReadsLowByteFirst) {
  const auto b = bytes({0x07, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00, 0xFF, 0xFE});
  EXPECT_EQ(read_u32_le(b.data()), 7u);
  EXPECT_EQ(read_u32_le(b.data() + 4), 18u);
  EXPECT_EQ(read_u16_le(b.data() + 8), 0xFEFFu);
}

TEST(Endian, ReadsFloatsAtOddOffsets) {
  // 1.0f, 2.5f and -3.0f, starting one byte into the buffer.
  const auto b = bytes({0xAA, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0x40, 0x00, 0x00, 0x40, 0xC0});
  EXPECT_EQ(read_f32_le(b.data() + 1), 1.0f);
  EXPECT_EQ(read_f32_le(b.data() + 5), 2.5f);
  EXPECT_EQ(read_f32_le(b.data() + 9), -3.0f);
}

TEST(Endian, WritesWhatItReads) {
  std::array<std::byte, 11> b{};
  write_u32_le(b.data() + 1, 0xDEADBEEFu);
  write_u16_le(b.data() + 5, 0xABCDu);
  // -0.0f equals 0.0f in a comparison, so its last byte, 0x80, and signbit are what show the sign.
  write_f32_le(b.data() + 7, -0.0f);
  EXPECT_EQ(b, bytes({0x00, 0xEF, 0xBE, 0xAD, 0xDE, 0xCD, 0xAB, 0x00, 0x00, 0x00, 0x80}));
  EXPECT_EQ(read_u32_le(b.data() + 1), 0xDEADBEEFu);
  EXPECT_TRUE(std::signbit(read_f32_le(b.data() + 7)));
}

TEST(Endian, KeepsNanPayloadBits) {
  std::array<std::byte, 4> b{};
  write_u32_le(b.data(), 0x7FA00001u);
  // A NaN is unequal even to itself, so the test compares the bytes written back.
  const float nan = read_f32_le(b.data());
  EXPECT_TRUE(std::isnan(nan));
  std::array<std::byte, 4> back{};
  write_f32_le(back.data(), nan);
  EXPECT_EQ(back, b);
}

}  // namespace
}  // namespace levelc::io
