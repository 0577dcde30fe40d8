#pragma once
// The shader chunk (FSL_SHADERS): a u32 count, the empty name 0 as one 0 byte, then names 1 to
// count - 1, each followed by a 0 byte. Its text form, FSL_SHADERS.txt, has one name a line.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "io/text_out.h"

namespace levelc::codecs {

// The count stored at the start of the chunk; 0 for a chunk shorter than four bytes.
std::uint32_t shader_count(std::span<const std::byte> data);

// Writes names 1 to count - 1, one line each, as far as the data holds them.
void write_shader_list(std::span<const std::byte> data, io::text_out& out);

// The chunk data for the text of FSL_SHADERS.txt: every line is a name (an empty line an
// empty name), a CR before a LF belongs to the line end, and the count is 1 + the names.
std::vector<std::byte> build_shader_list(std::string_view text);

}  // namespace levelc::codecs
