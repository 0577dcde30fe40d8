#pragma once
// The glow and the light codec side by side, for the tests that hold for both: how to write and
// build each, an example record with its section, random chunks, and full sections made from
// the record's field table.
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "testing/records.h"
#include "codecs/record_kinds.h"
#include "codecs/records.h"
#include "codecs_example_light.h"
#include "io/endian.h"
#include "tools/levelgen/levelgen.h"

namespace levelc::testing_support {

struct glow_kind {
  using record = glow_record;
  static const codecs::record_layout& layout() { return codecs::glow_layout; }
  static constexpr std::string_view file = "FSL_GLOWS.ltx";
  static void write(std::span<const std::byte> data, io::text_out& out,
                    codecs::float_text notation = codecs::float_text::six_decimals, codecs::workers workers = 0) {
    codecs::write_glows(data, out, notation, workers);
  }
  static std::vector<std::byte> build(const ini& doc, io::diagnostics& said, codecs::workers workers = 0,
                                      codecs::level_records before = std::nullopt) {
    return codecs::build_glows(doc, file, said, std::nullopt, workers, before);
  }
  static std::vector<std::byte> make_chunk(levelgen::random& rng, std::uint32_t records, bool exact) {
    return levelgen::make_glow_chunk(rng, records, exact);
  }
  // position (1, 2.5, -3), radius 4, shader texture id 12.
  static record example() {
    record r;
    r.position = {1.0f, 2.5f, -3.0f};
    r.radius = 4.0f;
    r.shader_texture_id = 12;
    return r;
  }
  static constexpr std::string_view example_section =
      "[glow00000]\n"
      "position = 1.000000,2.500000,-3.000000\n"
      "radius = 4.000000\n"
      "shader_texture_id = 12\n"
      "\n";
  // Where a record's floats lie, and how many records the random round trips use.
  static constexpr std::size_t floats_begin = 0;
  static constexpr std::size_t floats_end = 16;
  static constexpr std::uint32_t six_decimal_records = 300;
  static constexpr std::size_t exact_records = 500;
  static constexpr std::size_t differing_records = 2000;
};

struct light_kind {
  using record = light_record;
  static const codecs::record_layout& layout() { return codecs::light_layout; }
  static constexpr std::string_view file = "FSL_LIGHT_DYNAMIC.ltx";
  static void write(std::span<const std::byte> data, io::text_out& out,
                    codecs::float_text notation = codecs::float_text::six_decimals, codecs::workers workers = 0) {
    codecs::write_lights(data, out, notation, workers);
  }
  static std::vector<std::byte> build(const ini& doc, io::diagnostics& said, codecs::workers workers = 0,
                                      codecs::level_records before = std::nullopt) {
    return codecs::build_lights(doc, file, said, workers, before);
  }
  static std::vector<std::byte> make_chunk(levelgen::random& rng, std::uint32_t records, bool exact) {
    return levelgen::make_light_chunk(rng, records, exact);
  }
  static record example() { return example_light(); }
  static constexpr std::string_view example_section = testing_support::example_section;
  static constexpr std::size_t floats_begin = 8;
  static constexpr std::size_t floats_end = light_record::size;
  static constexpr std::uint32_t six_decimal_records = 100;
  static constexpr std::size_t exact_records = 200;
  static constexpr std::size_t differing_records = 500;
};

// The bytes of records.
template <class Record>
std::vector<std::byte> chunk_of(std::initializer_list<Record> records) {
  std::vector<std::byte> data(records.size() * Record::size);
  std::size_t at = 0;
  for (const auto& r : records) {
    r.write(data.data() + at);
    at += Record::size;
  }
  return data;
}

// A field's value text in which every number is `n` (a colour's n hundredths, as colours run
// from 0 to 1; a light type: point, spot or directional by n modulo 3), in the shortest text
// that gives its float, as warnings show values.
inline std::string field_text(codecs::field_kind kind, unsigned n) {
  std::string v = std::to_string(n);
  std::size_t components = 1;
  switch (kind) {
    case codecs::field_kind::vec3: components = 3; break;
    case codecs::field_kind::color4: {
      components = 4;
      std::array<char, 32> digits{};
      const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<float>(n) / 100.0f).ptr;
      v.assign(digits.data(), end);
      break;
    }
    case codecs::field_kind::light_type: return std::string(codecs::light_type_names[1 + n % 3]);
    case codecs::field_kind::f32:
    case codecs::field_kind::u16:
    case codecs::field_kind::u32: break;
  }
  std::string text = v;
  for (std::size_t i = 1; i < components; ++i) text.append(",").append(v);
  return text;
}

// A section named `name` with every field of `layout` (but the one keyed `left_out`) set to
// the number `n`, in the text's key order.
inline std::string full_section(const codecs::record_layout& layout, std::string_view name, unsigned n,
                                std::string_view left_out = {}) {
  std::string text = "[";
  text.append(name).append("]\n");
  for (const std::size_t f : layout.text_order) {
    const auto& field = layout.fields[f];
    if (field.key == left_out) continue;
    text.append(field.key).append(layout.equals).append(field_text(field.kind, n)).append("\n");
  }
  return text;
}

// The bytes of one field of a record.
inline std::vector<std::byte> field_bytes(std::span<const std::byte> record, const codecs::record_layout& layout,
                                          const codecs::record_field& field) {
  std::size_t end = layout.size;
  for (const auto& other : layout.fields)
    if (other.offset > field.offset && other.offset < end) end = other.offset;
  return {record.begin() + static_cast<std::ptrdiff_t>(field.offset),
          record.begin() + static_cast<std::ptrdiff_t>(end)};
}

}  // namespace levelc::testing_support
