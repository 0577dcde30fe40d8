#include "codecs/record_fields.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <optional>

#include "codecs/light_type.h"
#include "codecs/record_warnings.h"
#include "ini/section_cursor.h"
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

bool level_holds(const record_field& field, const std::byte* bytes, const std::byte* before) {
  if (before == nullptr) return false;
  const std::byte* held = before + field.offset;
  if (std::memcmp(held, bytes, field_size(field.kind)) == 0) return true;
  if (field.kind != field_kind::f32 && field.kind != field_kind::vec3 && field.kind != field_kind::color4) return false;
  for (std::size_t at = 0; at < field_size(field.kind); at += 4) {
    const float now = io::read_f32_le(bytes + at);
    const float then = io::read_f32_le(held + at);
    const bool same_nan = std::isnan(now) && std::isnan(then) && std::signbit(now) == std::signbit(then);
    if (!same_nan && std::memcmp(held + at, bytes + at, 4) != 0) return false;
  }
  return true;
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

namespace {

// The field's bytes from a value that stands in its line as the split writes it; false when
// the value is not taken whole or the builder would say a word about it. `before` is the
// level's record at the same place, or null.
bool take_plain_field(const record_field& field, std::string_view value, std::byte* bytes, const std::byte* before) {
  if (field.kind == field_kind::light_type) {
    const std::optional<std::uint32_t> type = light_type_from_text(value);
    if (!type) return false;
    io::write_u32_le(bytes, *type);
    return true;
  }
  ltx_reading reading;
  take_field(field.kind, value, bytes, reading);
  if (reading.how != ltx_reading::taken::whole) return false;
  if (value_suspect(field, bytes) && !level_holds(field, bytes, before)) return false;
  return !float_out_of_range(field, bytes) || float_range_note(field, value, bytes).empty();
}

}  // namespace

// The record of a section whose item lines (`body`, a section without written items) are laid
// out as the split writes them, read in one pass over the text: each line, as the section
// cursor cuts it, checked to be the record's next key and its value converted where it stands.
// True when every line is the record's next key with the split's "=" and nothing else around
// it, no blank line between, a value taken whole (and a light type that names a type), and
// nothing but white space follows the last: the lookups would then find each key in its own
// line and say nothing, so these are the bytes the record builder makes of the section, with
// nothing carried over from the section before. False for any other section, which the
// builder must read itself; `out` may then hold part of a record. Touches nothing but `out`,
// so a worker may run it while the builder works on other sections.
bool build_plain_section(const record_layout& layout, std::string_view body, std::byte* out,
                         const std::byte* before) {
  ltx_section_cursor lines(body);
  // A comment may stand anywhere in a line; with none, a line holds its key and value alone. A
  // multi-line value's "<<" is no number and no light type, so its line is never taken whole.
  if (lines.has_comments()) return false;
  ltx_item_line line;
  for (const std::size_t f : layout.text_order) {
    const record_field& field = layout.fields[f];
    if (!lines.next_bare(field.key, layout.equals, line) || !take_plain_field(field, line.value, out + field.offset, before))
      return false;
  }
  return !lines.next(line);
}

}  // namespace levelc::codecs
