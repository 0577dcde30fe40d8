#pragma once
// The encodings a shader name may be in. A level's names are bytes: most are ASCII, some were
// written in the Windows code page of the machine that made the level (1252 in the West), some
// in UTF-8. A text editor that opens FSL_SHADERS.txt in one encoding and saves it in another
// changes the bytes of every name outside ASCII, and with them the shader the level names.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace levelc::codecs {

// Whether `text` is well-formed UTF-8 (no overlong form, surrogate or code point beyond U+10FFFF).
bool is_utf8(std::string_view text);

// `text` read in the Windows code page 1252 and written as UTF-8; none when it is all ASCII (it
// reads the same in both). The five bytes the code page leaves unused (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) become the control characters of their value, as Windows converts them.
std::optional<std::string> windows_1252_as_utf8(std::string_view text);

// A shader name of a level's chunk that a text file cannot give back as it is: the name's number
// (also its line in FSL_SHADERS.txt) and what is wrong, in words for after "FILE:LINE: warning: ".
struct shader_name_slip {
  std::size_t number = 0;
  std::string what;
};

// The names of a shader chunk (by number, 0 the empty name first, as changes::shader_names
// gives them) that are not UTF-8, or that hold a line feed or carriage return, which a build
// reads as the end of a line.
std::vector<shader_name_slip> shader_name_slips(std::span<const std::string> names);

}  // namespace levelc::codecs
