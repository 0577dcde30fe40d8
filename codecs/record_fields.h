#pragma once
// A record's fields read from their value texts: what the build does for each value, and for a
// section laid out exactly as the split writes it, the whole record in one go.
#include <cstddef>
#include <span>
#include <string_view>

#include "codecs/records.h"
#include "ini/ini.h"

namespace levelc::codecs {

// Reads `text` into the bytes of a field of any kind but the light type (whose text carries
// over, see the record builder), and says in `reading` how the text was taken.
void take_field(field_kind kind, std::string_view text, std::byte* bytes, ltx_reading& reading);

// Whether a section's item lines are exactly the record's keys, each once, in the order in
// which the split writes them, as in a file the split wrote. Each key's lookup would then find
// its own line, so the lines stand in for the lookups.
bool laid_out_as_written(const record_layout& layout, std::span<const ltx_item> lines);

// The record of a section laid out as the split writes it, read in one pass over `body`, the
// text of the item lines of a section that has no written items (ltx_sections_view::body):
// each key compared and each value converted where it stands. True, with the bytes the record
// builder makes of the section, when every line is the record's next key, "=" as the split
// writes it and a value taken whole (a light type that names a type), and only white space
// follows: the builder would have no word to say and nothing to carry over from the section
// before. `before` is the record at the same place in the level the build replaces (null when
// not known), whose values are said by no warning. False for any other section, which the
// builder must read itself; `out` may then hold part of a record. Touches nothing but `out`, so
// a worker may run it while the builder works on other sections.
bool build_plain_section(const record_layout& layout, std::string_view body, std::byte* out,
                         const std::byte* before = nullptr);

// The bytes a field of `kind` takes in a record.
constexpr std::size_t field_size(field_kind kind) {
  switch (kind) {
    case field_kind::vec3: return 12;
    case field_kind::color4: return 16;
    case field_kind::u16: return 2;
    case field_kind::f32:
    case field_kind::u32:
    case field_kind::light_type: break;
  }
  return 4;
}

// Whether `before`, a record of the level the build replaces (null when not known), holds the
// field's `bytes`: a value the level had already is no slip of the text. A NaN counts as held by
// a NaN of the same sign, as the text keeps no NaN's other bits.
bool level_holds(const record_field& field, const std::byte* bytes, const std::byte* before);

}  // namespace levelc::codecs
