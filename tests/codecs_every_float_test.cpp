// The six-decimal float text checked for every finite float, both signs: put_fixed6 against
// the C++ library's fixed conversion of the float widened to double. Minutes of work, so it is
// off by default; run it with `ctest --preset exhaustive` (see tests/codecs_tests.cmake).
#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/number_format.h"

namespace levelc::codecs {
namespace {

// The first bit pattern in [first, last) whose text differs, or `last`; adds the floats
// compared to `checked`.
std::uint64_t first_mismatch(std::uint64_t first, std::uint64_t last, std::atomic<std::uint64_t>& checked) {
  char mine[max_fixed6_chars];
  char library[max_fixed6_chars];
  std::uint64_t count = 0;
  for (std::uint64_t bits = first; bits < last; ++bits) {
    const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (!std::isfinite(value)) continue;
    ++count;
    const std::string_view a(mine, static_cast<std::size_t>(put_fixed6(mine, value) - mine));
    const auto [end, ec] = std::to_chars(library, library + sizeof library, static_cast<double>(value),
                                         std::chars_format::fixed, 6);
    if (ec != std::errc{} || a != std::string_view(library, static_cast<std::size_t>(end - library))) {
      checked += count;
      return bits;
    }
  }
  checked += count;
  return last;
}

TEST(Fixed6EveryFloat, MatchesTheLibrarysFixedConversion) {
  constexpr std::uint64_t all = std::uint64_t{1} << 32;
  constexpr std::uint64_t block = std::uint64_t{1} << 20;
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> mismatch{all};
  std::atomic<std::uint64_t> checked{0};
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (std::uint64_t first = next.fetch_add(block); first < all && mismatch.load() == all;
           first = next.fetch_add(block)) {
        const std::uint64_t found = first_mismatch(first, first + block, checked);
        if (found != first + block) {
          std::uint64_t expected = all;
          while (found < expected && !mismatch.compare_exchange_weak(expected, found)) {
          }
        }
      }
    });
  }
  for (auto& w : workers) w.join();
  if (mismatch.load() != all) {
    const auto bits = static_cast<std::uint32_t>(mismatch.load());
    char mine[max_fixed6_chars];
    char library[max_fixed6_chars];
    const float value = std::bit_cast<float>(bits);
    const char* mine_end = put_fixed6(mine, value);
    const char* library_end = std::to_chars(library, library + sizeof library, static_cast<double>(value),
                                            std::chars_format::fixed, 6).ptr;
    FAIL() << "bits 0x" << std::hex << bits << ": " << std::string_view(mine, static_cast<std::size_t>(mine_end - mine))
           << " against " << std::string_view(library, static_cast<std::size_t>(library_end - library));
  }
  // Every float but the 2^24 patterns of the largest exponent (infinities and NaNs).
  EXPECT_EQ(checked.load(), all - (std::uint64_t{1} << 24));
}

}  // namespace
}  // namespace levelc::codecs
