#pragma once
// The glow chunk (FSL_GLOWS): packed 18-byte records, and its text form FSL_GLOWS.ltx with
// one section a record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codecs/number_format.h"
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

// Writes one section per record, in record order:
//   [glow00000]
//   position = 1.000000,2.500000,-3.000000
//   radius = 4.000000
//   shader_texture_id = 12
//   (an empty line)
// Floats as `notation` says (by default as %.6f writes them, widened to double); the id in
// unsigned decimal. Section names have five index digits up to 100000 records and as many as
// the last index has beyond that. `data.size()` must be a multiple of glow_record::size (the
// caller refuses other sizes). Each section reaches `out` in one write.
void write_glows(std::span<const std::byte> data, io::text_out& out, float_text notation);
void write_glows(std::span<const std::byte> data, io::text_out& out);

// The chunk data from a loaded document: one record per section, in the document's section
// order. Each section's "position", "radius" and "shader_texture_id" are read in that order
// through the document's readers, which print the lookup lines for keys a section lacks; a
// field whose key is missing keeps the previous section's value (0 in the first section).
std::vector<std::byte> build_glows(const ini& doc);

}  // namespace levelc::codecs
