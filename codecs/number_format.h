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
// The longest exact text: a sign, 39 integer digits, the point and the 149 decimals that the
// smallest subnormal float needs to be written out in full (no float needs more).
inline constexpr std::size_t max_exact_chars = 1 + 39 + 1 + 149;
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

// How the split writes floats.
enum class float_text {
  six_decimals,  // as put_fixed6: the default
  exact,         // as put_exact: every float comes back with the same bits
};

// `value` as put_fixed6 writes it when that text reads back (through ltx::text_to_float, the
// build's reader) to the same float bits; otherwise the shortest fixed-point text, with more
// decimals, that does. Never an exponent. Infinities and not-a-number as put_fixed6 writes
// them: a NaN comes back as a NaN of its sign, but its payload is lost. Writes at most
// max_exact_chars.
char* put_exact(char* first, float value);

// put_fixed6 or put_exact, as `notation` says.
inline char* put_float(char* first, float value, float_text notation) {
  return notation == float_text::exact ? put_exact(first, value) : put_fixed6(first, value);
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
