/*
 * Moves glow records between packed bytes and two other forms, text and a struct, using one set of
 * offsets for both. The text path hands a field table to the shared record code; the struct path
 * copies field by field. A new field therefore has to go into the table, the text order and both
 * struct methods.
 */
#include "codecs/glows.h"

#include <array>

#include "io/endian.h"

namespace levelc::codecs {
namespace {

constexpr std::size_t position_offset = 0;
constexpr std::size_t radius_offset = 12;
constexpr std::size_t shader_texture_id_offset = 16;

constexpr std::array<record_field, 3> glow_fields = {{
    {"position", field_kind::vec3, position_offset},
    {"radius", field_kind::f32, radius_offset},
    {"shader_texture_id", field_kind::u16, shader_texture_id_offset},
}};

constexpr std::array<std::size_t, 3> glow_text_order = {0, 1, 2};

}  // namespace

const record_layout glow_layout = {"glow", " = ", glow_record::size, glow_fields, glow_text_order};

// No length is checked, so the caller must supply 18 readable bytes; the id takes the last two, 16
// and 17.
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

void write_glows(std::span<const std::byte> data, io::text_out& out, float_text notation) {
  write_records(glow_layout, data, out, notation);
}

std::vector<std::byte> build_glows(const ini& doc, std::string_view file_name, io::diagnostics& sink) {
  return build_records(glow_layout, doc, file_name, sink);
}

}  // namespace levelc::codecs
