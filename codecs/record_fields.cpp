#include "codecs/record_fields.h"

#include <array>
#include <cassert>
#include <optional>

#include "codecs/light_type.h"
#include "codecs/record_warnings.h"
#include "io/endian.h"

namespace levelc::codecs {
namespace {

template <std::size_t N>
void put_floats(const std::array<float, N>& values, std::byte* bytes) {
  for (std::size_t i = 0; i < N; ++i) io::write_f32_le(bytes + 4 * i, values[i]);
}

}  // namespace

// Reads `text` into the bytes of a field of any kind but the light type (whose text carries
// over, see record_builder), and says in `reading` how the text was taken.
void take_field(field_kind kind, std::string_view text, std::byte* bytes, ltx_reading& reading) {
  switch (kind) {
    case field_kind::f32: {
      float value = 0;
      take_value(text, value, reading);
      io::write_f32_le(bytes, value);
      return;
    }
    case field_kind::vec3: {
      vec3 value{};
      take_value(text, value, reading);
      put_floats(value, bytes);
      return;
    }
    case field_kind::color4: {
      color4 value{};
      take_value(text, value, reading);
      put_floats(value, bytes);
      return;
    }
    case field_kind::u16: {
      std::uint16_t value = 0;
      take_value(text, value, reading);
      io::write_u16_le(bytes, value);
      return;
    }
    case field_kind::u32: {
      std::uint32_t value = 0;
      take_value(text, value, reading);
      io::write_u32_le(bytes, value);
      return;
    }
    case field_kind::light_type:
      break;
  }
  assert(false && "the light type is read as a text");
}

// Whether a section's item lines are exactly the record's keys, each once, in the order in
// which the split writes them, as in a file the split wrote. Each key's lookup would then find
// its own line, so the lines stand in for the lookups.
bool laid_out_as_written(const record_layout& layout, std::span<const ltx_item> lines) {
  if (lines.size() != layout.text_order.size()) return false;
  for (std::size_t line = 0; line < lines.size(); ++line) {
    if (lines[line].key != layout.fields[layout.text_order[line]].key) return false;
  }
  return true;
}

// The record of a section laid out as the split writes it (the item `lines` of a section that
// has no written items), when every value is taken as written and a light type names a type:
// the bytes the record builder makes of it, with no warning to give and nothing carried over
// from the section before. False for any other section, which the builder must read itself;
// `out` may then hold part of a record. Touches nothing but `out`, so a second thread may run
// it while the builder works on other sections.
bool build_plain_section(const record_layout& layout, std::span<const ltx_item> lines, std::byte* out) {
  if (!laid_out_as_written(layout, lines)) return false;
  for (std::size_t line = 0; line < lines.size(); ++line) {
    const record_field& field = layout.fields[layout.text_order[line]];
    std::byte* const bytes = out + field.offset;
    if (field.kind == field_kind::light_type) {
      const std::optional<std::uint32_t> type = light_type_from_text(lines[line].value);
      if (!type) return false;
      io::write_u32_le(bytes, *type);
      continue;
    }
    ltx_reading reading;
    take_field(field.kind, lines[line].value, bytes, reading);
    if (reading.how != ltx_reading::taken::whole) return false;
    if (float_out_of_range(field, bytes) && !float_range_note(field, lines[line].value, bytes).empty()) return false;
  }
  return true;
}

}  // namespace levelc::codecs
