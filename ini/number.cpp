#include "ini/number.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <system_error>

#include "ini/white_space.h"

namespace levelc::ltx {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether a number that from_chars found out of range lies above the range rather than below
// it. Out of range, the magnitude is far from 1 either way, so its side of 1 decides: that is
// where the first non-zero digit stands relative to the point, moved by the exponent. `number`
// holds digits, at most one point and an exponent introduced by 'e' (decimal) or by 'p'
// (hexadecimal, with a binary exponent: one hex digit weighs four of its units), as from_chars
// matched it.
bool beyond_range(std::string_view number, bool hex) {
  const char exponent_mark = hex ? 'p' : 'e';
  std::int64_t scale = 0;  // position of the first non-zero digit relative to the point
  bool seen_point = false;
  bool seen_digit = false;
  std::size_t i = 0;
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.') {
      seen_point = true;
    } else if ((c | 0x20) == exponent_mark) {
      break;
    } else if (!seen_digit && c == '0') {
      if (seen_point) --scale;
    } else {
      seen_digit = true;
      if (!seen_point) ++scale;
    }
  }
  // The exponent can be as long as the text: saturate rather than overflow.
  std::int64_t exponent = 0;
  bool negative = false;
  if (i < number.size()) {
    ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
    for (; i < number.size() && exponent < 1'000'000'000; ++i) exponent = exponent * 10 + (number[i] - '0');
  }
  const std::int64_t digit_weight = hex ? 4 : 1;
  return scale * digit_weight + (negative ? -exponent : exponent) > 0;
}

// Reads the unsigned number at the start of `text` (after white space and sign) and adds the
// bytes it takes to `used`; nothing when there is none.
std::optional<double> unsigned_number(std::string_view text, std::size_t& used) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first == last || *first == '+' || *first == '-') return std::nullopt;  // a second sign is no number
  std::chars_format format = std::chars_format::general;
  const bool hex_prefix = text.size() >= 2 && text[0] == '0' && (text[1] | 0x20) == 'x';
  if (hex_prefix) {
    const bool hex_digits_follow =
        (text.size() > 2 && is_hex_digit(text[2])) ||
        (text.size() > 3 && text[2] == '.' && is_hex_digit(text[3]));
    if (!hex_digits_follow) {
      used += 1;  // only the "0" before the "x" is a number
      return 0.0;
    }
    first += 2;
    format = std::chars_format::hex;
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(first, last, value, format);
  if (error == std::errc()) used += static_cast<std::size_t>(end - text.data());
  if (error == std::errc::result_out_of_range) {
    used += static_cast<std::size_t>(end - text.data());
    const std::string_view matched(first, static_cast<std::size_t>(end - first));
    return beyond_range(matched, hex_prefix) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  if (error != std::errc()) return std::nullopt;
  return value;
}

// The white space and the one sign that may start a number: takes them off `text`, counts
// them in `used`, and says whether the sign was a minus.
bool take_sign(std::string_view& text, std::size_t& used) {
  const std::string_view start = trim_left(text);
  used = text.size() - start.size();
  text = start;
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  ++used;
  return negative;
}

}  // namespace

number_read<double> read_double(std::string_view text) {
  std::size_t used = 0;
  const bool negative = take_sign(text, used);
  // Without a number the sign is dropped too: the result is a plain zero.
  const std::optional<double> magnitude = unsigned_number(text, used);
  if (!magnitude) return {};
  return {std::copysign(*magnitude, negative ? -1.0 : 1.0), used};
}

double text_to_double(std::string_view text) { return read_double(text).value; }

float nearest_float(double value) {
  // Converting a double beyond the float range is undefined in C++, so those values, and
  // not-a-number, are settled here; everything else converts with the hardware's rounding.
  constexpr double float_max = static_cast<double>(std::numeric_limits<float>::max());
  // Half a unit in the last place above the largest float: from there on, rounding to nearest
  // (ties to even, and the largest float's last bit is odd) gives infinity.
  constexpr double overflow_threshold = float_max + 0x1p103;
  const float sign = std::signbit(value) ? -1.0f : 1.0f;
  const double magnitude = std::fabs(value);
  if (std::isnan(value)) return std::copysign(std::numeric_limits<float>::quiet_NaN(), sign);
  if (magnitude >= overflow_threshold) return std::copysign(std::numeric_limits<float>::infinity(), sign);
  if (magnitude > float_max) return std::copysign(std::numeric_limits<float>::max(), sign);
  return static_cast<float>(value);
}

float text_to_float(std::string_view text) { return nearest_float(text_to_double(text)); }

std::int64_t text_to_int64(std::string_view text) { return read_int64(text).value; }

number_read<std::int64_t> read_int64(std::string_view text) {
  std::size_t used = 0;
  const bool negative = take_sign(text, used);
  // The magnitude, held back at 2^63 so that both ends of the range stay reachable.
  constexpr std::uint64_t limit = std::uint64_t{1} << 63;
  std::uint64_t magnitude = 0;
  std::size_t digits = 0;
  for (const char c : text) {
    if (!is_digit(c)) break;
    ++digits;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
  }
  if (digits == 0) return {};
  used += digits;
  if (negative) {
    return {magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude),
            used};
  }
  return {magnitude >= limit ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(magnitude),
          used};
}

}  // namespace levelc::ltx
