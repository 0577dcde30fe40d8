#include "codecs/light_type.h"

#include "codecs/number_format.h"

namespace levelc::codecs {
namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of "UNKNOWN_0x" and one to eight hexadecimal digits, the form the split writes for
// a type without a name; nothing for any other text.
std::optional<std::uint32_t> unknown_type_value(std::string_view text) {
  if (!text.starts_with(unknown_type_prefix)) return std::nullopt;
  const std::string_view digits = text.substr(unknown_type_prefix.size());
  if (digits.empty() || digits.size() > max_u32_hex_chars) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int digit = hex_digit_value(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

}  // namespace

std::optional<std::uint32_t> light_type_from_text(std::string_view text) {
  for (std::uint32_t type = point_light; type < light_type_names.size(); ++type)
    if (text == light_type_names[type]) return type;
  return unknown_type_value(text);
}

}  // namespace levelc::codecs
