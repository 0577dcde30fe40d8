#pragma once
// The glow chunk (FSL_GLOWS): packed 18-byte records, and its text form FSL_GLOWS.ltx with
// one section a record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ini/ini.h"
#include "io/text_out.h"

namespace levelc::codecs {

struct glow_record {
  static constexpr std::size_t size = 18;

  vec3 position{};
  float radius = 0;
  std::uint16_t shader_texture_id = 0;

  static glow_record read(const std::byte* bytes);
  void write(std::byte* bytes) const;
};

// Writes one section per record. `data.size()` must be a multiple of glow_record::size.
void write_glows(std::span<const std::byte> data, io::text_out& out);

// The chunk data from a loaded document: one record per section, in section name order.
std::vector<std::byte> build_glows(const ini& doc);

}  // namespace levelc::codecs
