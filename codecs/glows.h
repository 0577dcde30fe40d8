#pragma once
// The glow chunk (FSL_GLOWS): packed 18-byte records, and its text form with one section a
// record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "codecs/number_format.h"
#include "codecs/records.h"
#include "ini/ini.h"
#include "io/text_out.h"

namespace levelc::codecs {

// Little-endian, packed: position (three f32) at 0, radius (f32) at 12, shader texture id
// (u16) at 16. Records sit at any offset, so they are read and written byte by byte.
struct glow_record {
  static constexpr std::size_t size = 18;

  vec3 position{};
  float radius = 0;
  std::uint16_t shader_texture_id = 0;

  static glow_record read(const std::byte* bytes);
  void write(std::byte* bytes) const;
};

// The fields of a glow record, in record order, which is also the text's order.
extern const record_layout glow_layout;

// Writes one section per record, in record order:
//   [glow00000]
//   position = 1.000000,2.500000,-3.000000
//   radius = 4.000000
//   shader_texture_id = 12
//   (an empty line)
// as write_records describes.
void write_glows(std::span<const std::byte> data, io::text_out& out, float_text notation);

// The chunk data from a loaded document, as build_records describes: "position", "radius" and
// "shader_texture_id" are read in that order; the warnings name `file_name`.
std::vector<std::byte> build_glows(const ini& doc, std::string_view file_name, io::diagnostics& sink);

}  // namespace levelc::codecs
