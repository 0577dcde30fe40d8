/*
 * Converts dynamic lights between packed 108-byte records, text and a struct. The text functions
 * pass a field table to the shared record code, which also serves glows, while the struct's own
 * methods copy the same bytes without going through the table. Both paths take their positions
 * from the offsets below, so these must match the stored record exactly.
 */
#include "codecs/lights.h"

#include <array>

#include "io/endian.h"

namespace levelc::codecs {
namespace {

constexpr std::size_t controller_id_offset = 0;
constexpr std::size_t type_offset = 4;
constexpr std::size_t diffuse_offset = 8;
constexpr std::size_t specular_offset = 24;
constexpr std::size_t ambient_offset = 40;
constexpr std::size_t position_offset = 56;
constexpr std::size_t direction_offset = 68;
constexpr std::size_t range_offset = 80;  // then falloff, attenuation0 to 2, theta, phi

// Rows are in record order, and light_text_order refers to them by index: its third entry, 5,
// picks position. Moving or inserting a row means renumbering that list too.
constexpr std::array<record_field, 14> light_fields = {{
    {"controller_id", field_kind::u32, controller_id_offset},
    {"type", field_kind::light_type, type_offset},
    {"diffuse", field_kind::color4, diffuse_offset},
    {"specular", field_kind::color4, specular_offset},
    {"ambient", field_kind::color4, ambient_offset},
    {"position", field_kind::vec3, position_offset},
    {"direction", field_kind::vec3, direction_offset},
    {"range", field_kind::f32, range_offset},
    {"falloff", field_kind::f32, range_offset + 4},
    {"attenuation0", field_kind::f32, range_offset + 8},
    {"attenuation1", field_kind::f32, range_offset + 12},
    {"attenuation2", field_kind::f32, range_offset + 16},
    {"theta", field_kind::f32, range_offset + 20},
    {"phi", field_kind::f32, range_offset + 24},
}};

// controller_id, type, position, direction, diffuse, specular, ambient, then range to phi.
constexpr std::array<std::size_t, 14> light_text_order = {0, 1, 5, 6, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13};

// N comes from the array, so one template serves colours and vectors: ambient's four floats fill
// bytes 40 to 55, and position's three start at 56.
template <std::size_t N>
void read_floats(std::array<float, N>& values, const std::byte* bytes) {
  for (std::size_t i = 0; i < N; ++i) values[i] = io::read_f32_le(bytes + 4 * i);
}

template <std::size_t N>
void write_floats(const std::array<float, N>& values, std::byte* bytes) {
  for (std::size_t i = 0; i < N; ++i) io::write_f32_le(bytes + 4 * i, values[i]);
}

// The scalar floats from range to phi, in record order.
template <typename Record>
auto scalars(Record& r) {
  // The order here is the byte order, as callers pair pointer i with range_offset + 4 * i; theta,
  // at index 5, lands at 100. The pointers refer into r and are valid only while it lives. From a
  // const record they come out as pointers to const, which lets write share this.
  return std::array{&r.range,        &r.falloff, &r.attenuation0, &r.attenuation1,
                    &r.attenuation2, &r.theta,   &r.phi};
}

}  // namespace

const record_layout light_layout = {"light", "=", light_record::size, light_fields, light_text_order};

light_record light_record::read(const std::byte* bytes) {
  light_record r;
  r.controller_id = io::read_u32_le(bytes + controller_id_offset);
  // The type is kept as the raw number, so a value outside 1 to 3 survives a read and a write
  // unchanged.
  r.type = io::read_u32_le(bytes + type_offset);
  read_floats(r.diffuse, bytes + diffuse_offset);
  read_floats(r.specular, bytes + specular_offset);
  read_floats(r.ambient, bytes + ambient_offset);
  read_floats(r.position, bytes + position_offset);
  read_floats(r.direction, bytes + direction_offset);
  const auto fields = scalars(r);
  for (std::size_t i = 0; i < fields.size(); ++i)
    *fields[i] = io::read_f32_le(bytes + range_offset + 4 * i);
  return r;
}

// Sets all 108 bytes, 8 of integers and 25 floats of 4, so the destination needs no clearing but
// must have that much room.
void light_record::write(std::byte* bytes) const {
  io::write_u32_le(bytes + controller_id_offset, controller_id);
  io::write_u32_le(bytes + type_offset, type);
  write_floats(diffuse, bytes + diffuse_offset);
  write_floats(specular, bytes + specular_offset);
  write_floats(ambient, bytes + ambient_offset);
  write_floats(position, bytes + position_offset);
  write_floats(direction, bytes + direction_offset);
  const auto fields = scalars(*this);
  for (std::size_t i = 0; i < fields.size(); ++i)
    io::write_f32_le(bytes + range_offset + 4 * i, *fields[i]);
}

void write_lights(std::span<const std::byte> data, io::text_out& out, float_text notation) {
  write_records(light_layout, data, out, notation);
}

std::vector<std::byte> build_lights(const ini& doc, std::string_view file_name, io::diagnostics& sink) {
  return build_records(light_layout, doc, file_name, sink);
}

}  // namespace levelc::codecs
