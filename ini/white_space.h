#pragma once
// White space as LTX text knows it: exactly the bytes 0x09 to 0x0D and 0x20. No byte of 0x80
// or above is white space, whatever the process locale says.
#include <cstddef>
#include <string_view>

namespace levelc::ltx {

constexpr bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr std::string_view trim_left(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_white_space(text[i])) ++i;
  return text.substr(i);
}

constexpr std::string_view trim_right(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && is_white_space(text[n - 1])) --n;
  return text.substr(0, n);
}

constexpr std::string_view trim(std::string_view text) { return trim_right(trim_left(text)); }

}  // namespace levelc::ltx
