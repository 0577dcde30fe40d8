#include "codecs/records.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "codecs/light_type.h"
#include "codecs/record_text.h"
#include "io/console.h"
#include "io/endian.h"

namespace levelc::codecs {
namespace {

// The longest section of any layout: a 20-digit index and 25 fields of four floats each at
// their longest exact text would still fit (the lights have 25 floats in all).
constexpr std::size_t max_section_chars = 16 + max_u64_chars + 16 * (16 + 4 * (max_exact_chars + 1)) + 1;

template <std::size_t N>
std::array<float, N> floats_at(const std::byte* bytes) {
  std::array<float, N> values;
  for (std::size_t i = 0; i < N; ++i) values[i] = io::read_f32_le(bytes + 4 * i);
  return values;
}

template <std::size_t N>
void put_floats(const std::array<float, N>& values, std::byte* bytes) {
  for (std::size_t i = 0; i < N; ++i) io::write_f32_le(bytes + 4 * i, values[i]);
}

void put_type(record_text<max_section_chars>& section, std::uint32_t type) {
  if (type < light_type_names.size()) {
    section.text(light_type_names[type]);
  } else {
    section.text("UNKNOWN_0x").hex(type);
  }
}

void put_value(record_text<max_section_chars>& section, field_kind kind, const std::byte* bytes,
               float_text notation) {
  switch (kind) {
    case field_kind::f32:
      section.real(io::read_f32_le(bytes), notation);
      return;
    case field_kind::vec3:
      section.real_list(floats_at<3>(bytes), notation);
      return;
    case field_kind::color4:
      section.real_list(floats_at<4>(bytes), notation);
      return;
    case field_kind::u16:
      section.decimal(io::read_u16_le(bytes));
      return;
    case field_kind::u32:
      section.decimal(io::read_u32_le(bytes));
      return;
    case field_kind::light_type:
      put_type(section, io::read_u32_le(bytes));
      return;
  }
}

void warn_type_built_as_point(std::string_view file_name, std::string_view section, std::string_view text) {
  std::string line;
  line.append(file_name).append(": [").append(section).append("] type '").append(text);
  line.append("' is not point, spot or directional; built as point");
  io::warn(line);
}

// Builds records section after section into one working record, so that a field whose key
// is missing keeps what the previous section gave it.
class record_builder {
 public:
  record_builder(const record_layout& layout, const ini& doc, std::string_view file_name)
      : layout_(layout), doc_(doc), file_name_(file_name), working_(layout.size) {}

  void build(std::string_view section, std::byte* out) {
    for (const record_field& field : layout_.fields) read_field(section, field, working_.data() + field.offset);
    std::memcpy(out, working_.data(), working_.size());
  }

 private:
  void read_field(std::string_view section, const record_field& field, std::byte* bytes) {
    switch (field.kind) {
      case field_kind::f32: {
        float value = 0;
        if (doc_.read_float(value, section, field.key)) io::write_f32_le(bytes, value);
        return;
      }
      case field_kind::vec3: {
        vec3 value{};
        if (doc_.read_vec3(value, section, field.key)) put_floats(value, bytes);
        return;
      }
      case field_kind::color4: {
        color4 value{};
        if (doc_.read_color4(value, section, field.key)) put_floats(value, bytes);
        return;
      }
      case field_kind::u16: {
        std::uint16_t value = 0;
        if (doc_.read_u16(value, section, field.key)) io::write_u16_le(bytes, value);
        return;
      }
      case field_kind::u32: {
        std::uint32_t value = 0;
        if (doc_.read_int(value, section, field.key)) io::write_u32_le(bytes, value);
        return;
      }
      case field_kind::light_type:
        read_type(section, field, bytes);
        return;
    }
  }

  // The type text carries over like a field; the type is made of it in every section.
  void read_type(std::string_view section, const record_field& field, std::byte* bytes) {
    const bool found = doc_.read_string(type_text_, section, field.key);
    const std::optional<std::uint32_t> type = light_type_from_text(type_text_);
    io::write_u32_le(bytes, type.value_or(point_light));
    // A missing key repeats the previous section's text, which has had its say already.
    if (!type && found) warn_type_built_as_point(file_name_, section, type_text_);
  }

  const record_layout& layout_;
  const ini& doc_;
  std::string_view file_name_;
  std::vector<std::byte> working_;
  std::string type_text_;
};

}  // namespace

void write_records(const record_layout& layout, std::span<const std::byte> data, io::text_out& out,
                   float_text notation) {
  assert(data.size() % layout.size == 0);
  const std::size_t records = data.size() / layout.size;
  const std::size_t width = section_index_width(records);
  record_text<max_section_chars> section;
  for (std::size_t i = 0; i < records; ++i) {
    const std::byte* const record = data.data() + i * layout.size;
    section.clear();
    section.text("[").text(layout.section_word).zero_padded(i, width).text("]\n");
    for (const std::size_t f : layout.text_order) {
      const record_field& field = layout.fields[f];
      section.text(field.key).text(layout.equals);
      put_value(section, field.kind, record + field.offset, notation);
      section.text("\n");
    }
    section.text("\n");
    out.write(section.view());
  }
}

std::vector<std::byte> build_records(const record_layout& layout, const ini& doc, std::string_view file_name) {
  std::vector<std::byte> data(doc.section_count() * layout.size);
  record_builder builder(layout, doc, file_name);
  std::byte* at = data.data();
  for (const auto& [name, items] : doc.sections()) {
    builder.build(name, at);
    at += layout.size;
  }
  return data;
}

}  // namespace levelc::codecs
