#pragma once
// The number notation of the chunk text files, written with integer arithmetic and
// std::to_chars: no locale, no printf, no allocation. Each function writes at `first` and
// returns the end of what it wrote; the caller provides room for the longest text the function
// can produce (the max_* sizes).
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Unsigned decimal: no sign, no leading zeros, no grouping. The library's conversion: a loop
// that wrote digit by digit from the end took 2.7 to 3.2 times its time for numbers below 10000
// and 1.8 to 2.1 times for any u32 (float_bench: format_digit_loop against
// format_put_unsigned, two runs on a busy machine).
inline char* put_unsigned(char* first, std::uint64_t value) {
  const auto [end, ec] = std::to_chars(first, first + max_u64_chars, value);
  assert(ec == std::errc{});
  static_cast<void>(ec);
  return end;
}

// A finite float whose magnitude is below 2^34, in millionths rounded to the nearest, a tie to
// the even one: the digits %.6f writes, without the point. A float is m * 2^e with m below
// 2^24, so m * 10^6 fits in 64 bits and the rounding is exact integer arithmetic.
inline std::uint64_t millionths_of(std::uint32_t bits) {
  const std::uint32_t biased = (bits >> 23) & 0xFFu;
  std::uint64_t mantissa = bits & 0x7FFFFFu;
  int exponent = -149;  // subnormals
  if (biased != 0) {
    mantissa |= 0x800000u;
    exponent = static_cast<int>(biased) - 150;
  }
  if (exponent >= 0) return (mantissa << exponent) * 1000000u;
  const std::uint64_t scaled = mantissa * 1000000u;  // below 2^44
  const int shift = -exponent;
  if (shift >= 64) return 0;  // below half a millionth
  const std::uint64_t whole = scaled >> shift;
  const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return whole + ((rest > half || (rest == half && (whole & 1u) != 0)) ? 1u : 0u);
}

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
  const auto bits = std::bit_cast<std::uint32_t>(value);
  if (((bits >> 23) & 0xFFu) > 150u + 10u) {
    // 2^34 and above: whole numbers of up to 39 digits, which the library writes exactly.
    const auto [end, ec] = std::to_chars(first, first + max_fixed6_chars,
                                         static_cast<double>(value), std::chars_format::fixed, 6);
    assert(ec == std::errc{});
    static_cast<void>(ec);
    return end;
  }
  // Below that the digits come from integer arithmetic: 3.7 to 4.3 times faster than
  // std::to_chars(fixed, 6) of the float widened to double, 11 to 13 ns a float against 46 to
  // 52 (float_bench: format_put_fixed6 against format_std_to_chars, two runs); most of a
  // split's time goes to writing floats.
  const std::uint64_t millionths = millionths_of(bits);
  if ((bits >> 31) != 0) *first++ = '-';
  first = put_unsigned(first, millionths / 1000000u);
  *first++ = '.';
  auto fraction = static_cast<std::uint32_t>(millionths % 1000000u);
  for (int i = 5; i >= 0; --i) {
    first[i] = static_cast<char>('0' + fraction % 10u);
    fraction /= 10u;
  }
  return first + 6;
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
