/*
 * Checks shader names for bytes that would not survive a trip through a text file.
 * shader_name_slips walks the names and tests each for line breaks, then for UTF-8 with is_utf8,
 * and for a name that fails the second test shows its code page 1252 reading from
 * windows_1252_as_utf8. The functions share no state beyond a constant table.
 */
#include "codecs/shader_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "io/echo.h"
#include "io/utf16.h"

namespace levelc::codecs {
namespace {

// The code points of the bytes 0x80 to 0x9F in the Windows code page 1252.
constexpr std::array<char32_t, 32> windows_1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // C0 and C1 are refused here because they could only start an overlong two-byte form, so the
    // overlong test below needs no case for length 2.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      value = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      value = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      value = c & 0x07u;
    } else {
      return false;
    }
    // Must come before the loop, which reads text[i + k] unchecked: a text that ends after E2 82
    // is refused here.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3Fu);
    }
    // These need the whole value: E0 80 80 gives 0 (overlong), ED A0 80 gives 0xD800 (a
    // surrogate), F4 90 80 80 gives 0x110000 (too large).
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

std::optional<std::string> windows_1252_as_utf8(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) < 0x80; }))
    return std::nullopt;
  // Every character of the code page lies below U+10000: one UTF-16 unit each.
  std::u16string units;
  units.reserve(text.size());
  for (const char byte : text) {
    const auto c = static_cast<std::uint8_t>(byte);
    // From 0xA0 up the byte equals its code point, so 0xE9 stays U+00E9, while 0x80 goes through
    // the table to U+20AC.
    units += static_cast<char16_t>(c < 0x80 ? c : c < 0xA0 ? windows_1252_high[c - 0x80u] : c);
  }
  return io::to_utf8(units);
}

std::vector<shader_name_slip> shader_name_slips(std::span<const std::string> names) {
  std::vector<shader_name_slip> slips;
  for (std::size_t number = 1; number < names.size(); ++number) {
    const std::string& name = names[number];
    const std::string shown = "shader name " + std::to_string(number) + " '" + io::echo(name) + "'";
    // Tested first, so a name that has both faults gives one slip, for the line break.
    if (name.find_first_of("\r\n") != std::string::npos) {
      slips.push_back({number, shown + " holds a line break (a CR or LF byte), which a build of the text reads as "
                                       "the end of a line: the name does not come back, and every later number moves"});
    } else if (!is_utf8(name)) {
      // A name that fails is_utf8 has a byte of 0x80 or more, so the conversion returns a value
      // and the fallback to the raw name is not reached.
      slips.push_back({number, shown + " is not UTF-8 (in the Windows code page it reads '" +
                                   io::echo(windows_1252_as_utf8(name).value_or(name)) +
                                   "'): a text editor that saves FSL_SHADERS.txt as UTF-8 changes its bytes and so "
                                   "the shader the level names; save the file in the encoding it was opened in "
                                   "(ANSI, the Windows code page)"});
    }
  }
  return slips;
}

}  // namespace levelc::codecs
