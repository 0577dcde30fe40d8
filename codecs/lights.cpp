#include "codecs/lights.h"

#include <cassert>
#include <optional>
#include <string>

#include "codecs/record_text.h"
#include "io/console.h"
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

// The longest section: a 20-digit index, the longest type text, every float at its longest
// exact text (25 floats, each key at most 13 characters).
constexpr std::size_t max_section_chars = (7 + max_u64_chars + 2) + (14 + max_u32_chars + 1) +
                                          (5 + 10 + max_u32_hex_chars + 1) +
                                          25 * (13 + 1 + max_exact_chars + 1) + 1;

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
  return std::array{&r.range,        &r.falloff, &r.attenuation0, &r.attenuation1,
                    &r.attenuation2, &r.theta,   &r.phi};
}

constexpr std::array<std::string_view, 7> scalar_keys = {
    "range", "falloff", "attenuation0", "attenuation1", "attenuation2", "theta", "phi"};

template <std::size_t Capacity>
void put_type(record_text<Capacity>& section, std::uint32_t type) {
  if (type < light_type_names.size()) {
    section.text(light_type_names[type]);
  } else {
    section.text("UNKNOWN_0x").hex(type);
  }
}

constexpr std::string_view unknown_type_prefix = "UNKNOWN_0x";
constexpr std::uint32_t point = 1;

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of "UNKNOWN_0x" and one to eight hexadecimal digits, the form the split writes for
// a type without a name; nothing for any other text.
std::optional<std::uint32_t> unknown_type_value(std::string_view text) {
  if (!text.starts_with(unknown_type_prefix)) return std::nullopt;
  const std::string_view digits = text.substr(unknown_type_prefix.size());
  if (digits.empty() || digits.size() > max_u32_hex_chars) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int digit = hex_digit_value(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// The type a text names; nothing when it names none (the build then takes point).
std::optional<std::uint32_t> type_from_text(std::string_view text) {
  for (std::uint32_t type = point; type < light_type_names.size(); ++type)
    if (text == light_type_names[type]) return type;
  return unknown_type_value(text);
}

void warn_type_built_as_point(std::string_view file_name, std::string_view section,
                              std::string_view text) {
  std::string line;
  line.append(file_name).append(": [").append(section).append("] type '").append(text);
  line.append("' is not point, spot or directional; built as point");
  io::warn(line);
}

}  // namespace

light_record light_record::read(const std::byte* bytes) {
  light_record r;
  r.controller_id = io::read_u32_le(bytes + controller_id_offset);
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

void write_lights(std::span<const std::byte> data, io::text_out& out) {
  write_lights(data, out, float_text::six_decimals);
}

void write_lights(std::span<const std::byte> data, io::text_out& out, float_text notation) {
  assert(data.size() % light_record::size == 0);
  const std::size_t records = data.size() / light_record::size;
  const std::size_t width = section_index_width(records);
  record_text<max_section_chars> section;
  for (std::size_t i = 0; i < records; ++i) {
    const light_record r = light_record::read(data.data() + i * light_record::size);
    section.clear();
    section.text("[light").zero_padded(i, width).text("]\n");
    section.text("controller_id=").decimal(r.controller_id).text("\n");
    section.text("type=");
    put_type(section, r.type);
    section.text("\n");
    section.text("position=").real_list(r.position, notation).text("\n");
    section.text("direction=").real_list(r.direction, notation).text("\n");
    section.text("diffuse=").real_list(r.diffuse, notation).text("\n");
    section.text("specular=").real_list(r.specular, notation).text("\n");
    section.text("ambient=").real_list(r.ambient, notation).text("\n");
    const auto fields = scalars(r);
    for (std::size_t f = 0; f < fields.size(); ++f)
      section.text(scalar_keys[f]).text("=").real(*fields[f], notation).text("\n");
    section.text("\n");
    out.write(section.view());
  }
}

std::vector<std::byte> build_lights(const ini& doc) {
  return build_lights(doc, "FSL_LIGHT_DYNAMIC.ltx");
}

std::vector<std::byte> build_lights(const ini& doc, std::string_view file_name) {
  std::vector<std::byte> data(doc.sections().size() * light_record::size);
  light_record r;
  std::string type_text;
  std::byte* at = data.data();
  for (const auto& [name, items] : doc.sections()) {
    doc.read_int(r.controller_id, name, "controller_id");
    const bool type_found = doc.read_string(type_text, name, "type");
    const std::optional<std::uint32_t> type = type_from_text(type_text);
    r.type = type.value_or(point);
    // A missing key repeats the previous section's text, which has had its say already.
    if (!type && type_found) warn_type_built_as_point(file_name, name, type_text);
    doc.read_color4(r.diffuse, name, "diffuse");
    doc.read_color4(r.specular, name, "specular");
    doc.read_color4(r.ambient, name, "ambient");
    doc.read_vec3(r.position, name, "position");
    doc.read_vec3(r.direction, name, "direction");
    const auto fields = scalars(r);
    for (std::size_t f = 0; f < fields.size(); ++f) doc.read_float(*fields[f], name, scalar_keys[f]);
    r.write(at);
    at += light_record::size;
  }
  return data;
}

}  // namespace levelc::codecs
