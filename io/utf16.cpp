#include "io/utf16.h"

#include <cstdint>

namespace levelc::io {
namespace {

constexpr char32_t replacement = 0xFFFD;

// What may follow a lead byte: the sequence's length and the range of its second byte, which
// excludes overlong forms and values above U+10FFFF. Length 0: the byte cannot start one.
struct lead_byte {
  std::size_t length;
  unsigned char second_min;
  unsigned char second_max;
};

lead_byte classify(unsigned char b) {
  if (b < 0x80) return {1, 0, 0};
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  // 0xED takes 0xA0 to 0xBF too: the generalized form of a lone surrogate.
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// How many bytes from `at` belong to a well-formed (possibly unfinished) start of a sequence.
std::size_t valid_prefix(std::string_view text, std::size_t at, const lead_byte& lead) {
  std::size_t n = 1;
  while (n < lead.length && at + n < text.size()) {
    const auto b = static_cast<unsigned char>(text[at + n]);
    const bool fits = n == 1 ? b >= lead.second_min && b <= lead.second_max : is_continuation(b);
    if (!fits) break;
    ++n;
  }
  return n;
}

void append_utf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
    return;
  }
  c -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (c >> 10));
  out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool is_high_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
      ++i;
    }
    append_utf8(out, c);
  }
  return out;
}

std::u16string to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    const lead_byte lead = classify(b);
    if (lead.length == 1) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    const std::size_t n = lead.length == 0 ? 1 : valid_prefix(text, i, lead);
    if (n < lead.length || lead.length == 0) {
      out += static_cast<char16_t>(replacement);
      i += n;
      continue;
    }
    // The lead byte keeps 7 - length bits of the value, each continuation byte 6.
    char32_t c = static_cast<char32_t>(b) & (char32_t{0x7F} >> lead.length);
    for (std::size_t k = 1; k < n; ++k)
      c = (c << 6) | (static_cast<char32_t>(static_cast<unsigned char>(text[i + k])) & 0x3F);
    append_utf16(out, c);
    i += n;
  }
  return out;
}

std::size_t complete_length(std::string_view text) {
  // An unfinished sequence is at most three bytes long: look for its lead byte among them.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const std::size_t at = text.size() - back;
    const auto b = static_cast<unsigned char>(text[at]);
    if (is_continuation(b)) continue;
    const lead_byte lead = classify(b);
    const bool unfinished = lead.length > back && valid_prefix(text, at, lead) == back;
    return unfinished ? at : text.size();
  }
  return text.size();
}

#ifdef _WIN32

// wchar_t is a UTF-16 code unit on Windows; the copies cost nothing next to a system call.
std::string to_utf8(std::wstring_view text) {
  return to_utf8(std::u16string(text.begin(), text.end()));
}

std::wstring to_wide(std::string_view text) {
  const std::u16string units = to_utf16(text);
  return std::wstring(units.begin(), units.end());
}

#endif

}  // namespace levelc::io
