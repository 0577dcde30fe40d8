/*
 * Makes text fit to stand in a one-line message. The two echo forms share a loop that takes one
 * character at a time, swaps in an escape where one is needed and stops before the limit would be
 * passed. escape_controls goes byte by byte with no limit and borrows only the escapes.
 */
#include "io/echo.h"

namespace levelc::io {
namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0u) == 0x80u; }

// The bytes of the UTF-8 character at the start of `text`: 2 to 4 for a complete multi-byte
// sequence, 1 for anything else.
std::size_t character_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  // 0xC0, 0xC1 and 0xF5 upward lead no valid UTF-8 sequence, so they stay at length 1.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  // Checked before the loop, which would otherwise index past the end of a sequence cut short.
  if (length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if (!is_continuation(static_cast<unsigned char>(text[i]))) return 1;
  return length;
}

// How a control byte (or, when `ascii`, any byte outside printable ASCII) is shown; empty for
// any other byte.
std::string escape(unsigned char c, bool ascii) {
  switch (c) {
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    default: break;
  }
  if (c >= 0x20 && c != 0x7F && (!ascii || c < 0x80)) return {};
  constexpr char hex[] = "0123456789ABCDEF";
  return {'\\', 'x', hex[c >> 4], hex[c & 0xF]};
}

std::string shown_text(std::string_view text, std::size_t limit, bool ascii) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const std::string escaped = escape(static_cast<unsigned char>(text[at]), ascii);
    const std::size_t length = escaped.empty() ? character_length(text.substr(at)) : 1;
    const std::size_t width = escaped.empty() ? length : escaped.size();
    // The limit covers the text without the dots. With limit 80 and 79 bytes shown, a two-byte
    // character would make 81, so the result is those 79 bytes and "...", 82 in all.
    if (shown.size() + width > limit) {
      shown += "...";
      return shown;
    }
    if (escaped.empty()) {
      shown.append(text.substr(at, length));
    } else {
      shown += escaped;
    }
    // Advances by source bytes, not shown width: an escaped 0x1B adds four bytes to the output but
    // passes one.
    at += length;
  }
  return shown;
}

}  // namespace

std::string echo(std::string_view text, std::size_t limit) { return shown_text(text, limit, false); }

std::string echo_ascii(std::string_view text, std::size_t limit) { return shown_text(text, limit, true); }

std::string escape_controls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass one by one, so UTF-8 sequences come out whole.
    if (c == '\t' || (byte >= 0x20 && byte != 0x7F)) {
      shown += c;
    } else {
      shown += escape(byte, false);
    }
  }
  return shown;
}

}  // namespace levelc::io
