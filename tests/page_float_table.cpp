// Prints 32-bit floats as the page's data once carried them as decimal text: one line each, the
// float's bits in hexadecimal and its text. A whole number below 1e15 is written in full, any
// other number in the fewest digits that read back as the same float. The page's script now
// reads the bits and writes the text itself; its unit tests compare its text with these.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

void print(std::uint32_t bits) {
  const float value = std::bit_cast<float>(bits);
  if (!std::isfinite(value)) return;  // the script writes these as its own words
  char text[40];
  char* end = nullptr;
  const double wide = value;
  if (wide == std::trunc(wide) && std::fabs(wide) < 1e15 && !(wide == 0 && std::signbit(wide)))
    end = std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(wide)).ptr;
  else
    end = std::to_chars(text, text + sizeof text, value).ptr;
  std::printf("%08x %.*s\n", static_cast<unsigned>(bits), static_cast<int>(end - text), text);
}

}  // namespace

int main() {
  std::vector<std::uint32_t> bits = {0x00000000, 0x80000000, 0x00000001, 0x80000001, 0x007fffff, 0x00800000,
                                     0x7f7fffff, 0xff7fffff, 0x3f800000, 0x3dcccccd, 0x4b800001, 0x5a0e1bca};
  // Every power of two, where the floats' spacing changes, and its neighbours.
  for (std::uint32_t exponent = 1; exponent < 255; ++exponent)
    for (const std::uint32_t mantissa : {0u, 1u, 0x7fffffu})
      for (const std::uint32_t sign : {0u, 0x80000000u}) bits.push_back(sign | exponent << 23 | mantissa);
  // Decimals with few digits, as people type them.
  for (int i = 1; i < 20000; ++i) bits.push_back(std::bit_cast<std::uint32_t>(static_cast<float>(i) / 1000.0f));
  std::mt19937 random(20261218);
  for (int i = 0; i < 200000; ++i) bits.push_back(static_cast<std::uint32_t>(random()));
  for (const std::uint32_t b : bits) print(b);
  return 0;
}
