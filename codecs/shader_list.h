#pragma once
// The shader chunk (FSL_SHADERS): a u32 count, the empty name 0 as one 0 byte, then names 1 to
// count - 1, each followed by a 0 byte. Its text form, FSL_SHADERS.txt, has one name a line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/text_out.h"

namespace levelc::codecs {

// The count stored at the start of the chunk (little-endian); 0 for a chunk shorter than four
// bytes, which holds no count and no names.
std::uint32_t shader_count(std::span<const std::byte> data);

// The first name as write_shader_list writes it (from offset 5 up to its 0 byte or the end of
// the data); none when the list has no names: a count of 1, or data that ends by offset 5.
std::optional<std::string_view> first_shader_name(std::span<const std::byte> data);

// Writes the names from offset 5 on, each followed by '\n', until count - 1 names have been
// written (a count of 0 sets no limit). A name ends at the next 0 byte, or at the end of the
// data; the walk stops after a name that ends at the end of the data, so data that ends with a
// 0 byte before the count is reached gives one last empty line. A chunk of five bytes or less
// gives no lines.
void write_shader_list(std::span<const std::byte> data, io::text_out& out);

// The chunk data for the text of FSL_SHADERS.txt. Every line is a name and an empty line an
// empty name (stored as one 0 byte); a CR right before a LF belongs to the line end, so text
// edited with CR LF line ends gives the same chunk. Text after the last LF is a last line
// when it is not empty. A 0 byte inside a line ends a name there, as the chunk cannot hold it
// any other way. The count is 1 + the number of names stored.
std::vector<std::byte> build_shader_list(std::string_view text);

// A line of FSL_SHADERS.txt that most likely holds a slip, though the build keeps its bytes:
// the line (from 1) and what is wrong, in words for after "FILE:LINE: warning: ".
struct shader_slip {
  std::size_t line = 0;
  std::string what;
};

// The slips of a shader list's text, in the order of their lines: an empty file (no names at
// all), empty lines at its end (each an empty name, said once at the first of them), a line
// that holds a 0 byte (which splits it into names), and a name that starts or ends with a blank
// (space or tab), which stays in the name.
std::vector<shader_slip> shader_list_slips(std::string_view text);

// The number of names build_shader_list stores for `text` (the chunk's count is one more).
std::uint32_t shader_names_in(std::string_view text);

}  // namespace levelc::codecs
