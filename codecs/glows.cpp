#include "codecs/glows.h"

#include <cassert>

#include "codecs/record_text.h"
#include "io/endian.h"

namespace levelc::codecs {
namespace {

constexpr std::size_t position_offset = 0;
constexpr std::size_t radius_offset = 12;
constexpr std::size_t shader_texture_id_offset = 16;

// The longest section: a 20-digit index and every float at its longest exact text.
constexpr std::size_t max_section_chars = (6 + max_u64_chars + 2) +
                                          (11 + 3 * max_exact_chars + 2 + 1) +
                                          (9 + max_exact_chars + 1) + (20 + 5 + 1) + 1;

}  // namespace

glow_record glow_record::read(const std::byte* bytes) {
  glow_record r;
  for (std::size_t i = 0; i < 3; ++i)
    r.position[i] = io::read_f32_le(bytes + position_offset + 4 * i);
  r.radius = io::read_f32_le(bytes + radius_offset);
  r.shader_texture_id = io::read_u16_le(bytes + shader_texture_id_offset);
  return r;
}

void glow_record::write(std::byte* bytes) const {
  for (std::size_t i = 0; i < 3; ++i)
    io::write_f32_le(bytes + position_offset + 4 * i, position[i]);
  io::write_f32_le(bytes + radius_offset, radius);
  io::write_u16_le(bytes + shader_texture_id_offset, shader_texture_id);
}

void write_glows(std::span<const std::byte> data, io::text_out& out) {
  write_glows(data, out, float_text::six_decimals);
}

void write_glows(std::span<const std::byte> data, io::text_out& out, float_text notation) {
  assert(data.size() % glow_record::size == 0);
  const std::size_t records = data.size() / glow_record::size;
  const std::size_t width = section_index_width(records);
  record_text<max_section_chars> section;
  for (std::size_t i = 0; i < records; ++i) {
    const glow_record r = glow_record::read(data.data() + i * glow_record::size);
    section.clear();
    section.text("[glow").zero_padded(i, width).text("]\n");
    section.text("position = ").real_list(r.position, notation).text("\n");
    section.text("radius = ").real(r.radius, notation).text("\n");
    section.text("shader_texture_id = ").decimal(r.shader_texture_id).text("\n");
    section.text("\n");
    out.write(section.view());
  }
}

std::vector<std::byte> build_glows(const ini& doc) {
  std::vector<std::byte> data(doc.sections().size() * glow_record::size);
  glow_record r;
  std::byte* at = data.data();
  for (const auto& [name, items] : doc.sections()) {
    doc.read_vec3(r.position, name, "position");
    doc.read_float(r.radius, name, "radius");
    doc.read_u16(r.shader_texture_id, name, "shader_texture_id");
    r.write(at);
    at += glow_record::size;
  }
  return data;
}

}  // namespace levelc::codecs
