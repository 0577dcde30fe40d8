#pragma once
// The number notation of the chunk text files, written with std::to_chars: no locale, no
// printf, no allocation. Each function writes at `first` and returns the end of what it wrote;
// the caller provides room for the longest text the function can produce (the max_* sizes).
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace levelc::codecs {

// The longest fixed-point text of a float: a sign, the 39 integer digits of the largest finite
// float, the point and six decimals. "inf", "-inf", "nan" and "-nan" are shorter.
inline constexpr std::size_t max_fixed6_chars = 1 + 39 + 1 + 6;
inline constexpr std::size_t max_u32_chars = 10;
inline constexpr std::size_t max_u64_chars = 20;
inline constexpr std::size_t max_u32_hex_chars = 8;

// `value` widened to double, exactly as the printf conversion %.6f writes it: a minus sign for
// every value whose sign bit is set (negative zero and values that round to zero included), at
// least one integer digit, six decimals, no exponent; "inf", "-inf", "nan" and "-nan" for the
// values that are not finite.
inline char* put_fixed6(char* first, float value) {
  // Not every library spells these as printf does (some add "(ind)"), so they are written here.
  if (!std::isfinite(value)) {
    if (std::signbit(value)) *first++ = '-';
    const char* word = std::isnan(value) ? "nan" : "inf";
    for (int i = 0; i < 3; ++i) *first++ = word[i];
    return first;
  }
  const auto [end, ec] = std::to_chars(first, first + max_fixed6_chars,
                                       static_cast<double>(value), std::chars_format::fixed, 6);
  assert(ec == std::errc{});
  static_cast<void>(ec);
  return end;
}

// Unsigned decimal: no sign, no leading zeros, no grouping.
inline char* put_unsigned(char* first, std::uint64_t value) {
  const auto [end, ec] = std::to_chars(first, first + max_u64_chars, value);
  assert(ec == std::errc{});
  static_cast<void>(ec);
  return end;
}

// Lower-case hexadecimal digits without prefix or leading zeros.
inline char* put_hex(char* first, std::uint32_t value) {
  const auto [end, ec] = std::to_chars(first, first + max_u32_hex_chars, value, 16);
  assert(ec == std::errc{});
  static_cast<void>(ec);
  return end;
}

// Unsigned decimal padded with leading zeros to at least `width` digits (as %0*llu).
inline char* put_zero_padded(char* first, std::uint64_t value, std::size_t width) {
  char digits[max_u64_chars];
  const char* digits_end = put_unsigned(digits, value);
  const auto length = static_cast<std::size_t>(digits_end - digits);
  for (std::size_t i = length; i < width; ++i) *first++ = '0';
  for (const char* d = digits; d != digits_end; ++d) *first++ = *d;
  return first;
}

// The number of decimal digits of `value` (1 for 0).
inline std::size_t decimal_digits(std::uint64_t value) {
  std::size_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

}  // namespace levelc::codecs
