#include "codecs/number_format.h"

#include <bit>
#include <cstdint>
#include <string_view>

#include "ini/number.h"

namespace levelc::codecs {
namespace {

constexpr int default_decimals = 6;

bool reads_back(const char* first, const char* last, float value) {
  const std::string_view text(first, static_cast<std::size_t>(last - first));
  return std::bit_cast<std::uint32_t>(ltx::text_to_float(text)) ==
         std::bit_cast<std::uint32_t>(value);
}

// The digits and decimal exponent of the shortest decimal that std::to_chars finds for a
// float: d.ddd times ten to the `exponent`.
struct shortest_decimal {
  bool negative = false;
  char digits[16] = {};
  int count = 0;
  int exponent = 0;
};

shortest_decimal shortest(float value) {
  char text[32];
  const auto [end, ec] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  assert(ec == std::errc{});
  static_cast<void>(ec);
  shortest_decimal d;
  const char* p = text;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; p != end && *p != 'e'; ++p)
    if (*p != '.') d.digits[d.count++] = *p;
  ++p;  // 'e'
  const bool negative_exponent = *p == '-';
  ++p;  // the exponent's sign, always written
  for (; p != end; ++p) d.exponent = d.exponent * 10 + (*p - '0');
  if (negative_exponent) d.exponent = -d.exponent;
  return d;
}

// The shortest decimal of `value` laid out in fixed-point notation, with at least six decimals
// so that it looks like the default text with more digits.
char* put_shortest_fixed(char* first, float value) {
  const shortest_decimal d = shortest(value);
  if (d.negative) *first++ = '-';
  int decimals = 0;
  if (d.exponent >= 0) {
    for (int i = 0; i <= d.exponent; ++i) *first++ = i < d.count ? d.digits[i] : '0';
    *first++ = '.';
    for (int i = d.exponent + 1; i < d.count; ++i, ++decimals) *first++ = d.digits[i];
  } else {
    *first++ = '0';
    *first++ = '.';
    for (int i = 1; i < -d.exponent; ++i, ++decimals) *first++ = '0';
    for (int i = 0; i < d.count; ++i, ++decimals) *first++ = d.digits[i];
  }
  for (; decimals < default_decimals; ++decimals) *first++ = '0';
  return first;
}

char* put_fixed(char* first, float value, int decimals) {
  const auto [end, ec] = std::to_chars(first, first + max_exact_chars, static_cast<double>(value),
                                       std::chars_format::fixed, decimals);
  assert(ec == std::errc{});
  static_cast<void>(ec);
  return end;
}

}  // namespace

char* put_exact(char* first, float value) {
  char* end = put_fixed6(first, value);
  if (!std::isfinite(value) || reads_back(first, end, value)) return end;
  end = put_shortest_fixed(first, value);
  if (reads_back(first, end, value)) return end;
  // The build reads a decimal into a double first and rounds that to a float, so a decimal at
  // the very edge of the float's interval can be rounded away from it (7.038531e-26, the
  // shortest decimal of the float 0x15AE43FD, is). Rounding the float to more decimals lands
  // ever closer; written out in full (149 decimals at most) it is exact.
  for (int decimals = default_decimals + 1;; ++decimals) {
    end = put_fixed(first, value, decimals);
    if (reads_back(first, end, value)) return end;
  }
}

}  // namespace levelc::codecs
