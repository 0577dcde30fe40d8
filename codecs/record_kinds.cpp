/*
 * Describes the two record kinds as constant tables and hands the work to write_records and
 * build_records, which get the matching table and so serve both kinds. Each table ties a field's
 * key to its kind and byte offset, and a separate index list gives the order of the text. The text
 * and the binary thus differ in order without either being copied or sorted here.
 */
#include "codecs/record_kinds.h"

#include <array>

namespace levelc::codecs {
namespace {

constexpr std::size_t glow_position_offset = 0;
constexpr std::size_t radius_offset = 12;
constexpr std::size_t shader_texture_id_offset = 16;

// The last value marks a length or factor, for which value_suspect flags a number below 0: a
// radius of -4 is suspect, a position of -4 is not.
constexpr std::array<record_field, 3> glow_fields = {{
    {"position", field_kind::vec3, glow_position_offset, false},
    {"radius", field_kind::f32, radius_offset, true},
    {"shader_texture_id", field_kind::u16, shader_texture_id_offset, false},
}};

constexpr std::array<std::size_t, 3> glow_text_order = {0, 1, 2};

// Each offset is the one before plus that field's size: diffuse at 8 takes 16 bytes, so specular
// starts at 24. A changed kind or a new field moves all that follow.
constexpr std::size_t controller_id_offset = 0;
constexpr std::size_t type_offset = 4;
constexpr std::size_t diffuse_offset = 8;
constexpr std::size_t specular_offset = 24;
constexpr std::size_t ambient_offset = 40;
constexpr std::size_t light_position_offset = 56;
constexpr std::size_t direction_offset = 68;
constexpr std::size_t range_offset = 80;  // then falloff, attenuation0 to 2, theta, phi

// light_text_order refers to these entries by index, so an entry inserted or moved here needs that
// list renumbered.
constexpr std::array<record_field, 14> light_fields = {{
    {"controller_id", field_kind::u32, controller_id_offset, false},
    {"type", field_kind::light_type, type_offset, false},
    {"diffuse", field_kind::color4, diffuse_offset, false},
    {"specular", field_kind::color4, specular_offset, false},
    {"ambient", field_kind::color4, ambient_offset, false},
    {"position", field_kind::vec3, light_position_offset, false},
    {"direction", field_kind::vec3, direction_offset, false},
    {"range", field_kind::f32, range_offset, true},
    {"falloff", field_kind::f32, range_offset + 4, true},
    {"attenuation0", field_kind::f32, range_offset + 8, true},
    {"attenuation1", field_kind::f32, range_offset + 12, true},
    {"attenuation2", field_kind::f32, range_offset + 16, true},
    {"theta", field_kind::f32, range_offset + 20, false},
    {"phi", field_kind::f32, range_offset + 24, false},
}};

// controller_id, type, position, direction, diffuse, specular, ambient, then range to phi.
constexpr std::array<std::size_t, 14> light_text_order = {0, 1, 5, 6, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13};

}  // namespace

// 18 is the last offset plus its two bytes, 16 + 2. Records follow without padding, so the second
// one's radius lies at byte 30, which is not aligned for a float.
const record_layout glow_layout = {"glow", " = ", 18, glow_fields, glow_text_order, "shader_texture_id"};

void write_glows(std::span<const std::byte> data, io::text_out& out, float_text notation, workers count) {
  write_records(glow_layout, data, out, notation, count);
}

std::vector<std::byte> build_glows(const ini& doc, std::string_view file_name, io::diagnostics& sink,
                                   const std::optional<shader_names>& shaders, workers count, level_records before) {
  return build_records(glow_layout, doc, file_name, sink, shaders, count, before);
}


// 108 is phi's offset, 80 + 24, plus its four bytes.
const record_layout light_layout = {"light", "=", 108, light_fields, light_text_order};

void write_lights(std::span<const std::byte> data, io::text_out& out, float_text notation, workers count) {
  write_records(light_layout, data, out, notation, count);
}

std::vector<std::byte> build_lights(const ini& doc, std::string_view file_name, io::diagnostics& sink,
                                    workers count, level_records before) {
  // Lights have no shader field, so nullopt fills the place of the shader names.
  return build_records(light_layout, doc, file_name, sink, std::nullopt, count, before);
}

}  // namespace levelc::codecs
