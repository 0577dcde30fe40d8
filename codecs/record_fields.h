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

// The record of a section laid out as the split writes it (the item `lines` of a section that
// has no written items), when every value is taken as written and a light type names a type:
// the bytes the record builder makes of it, with no warning to give and nothing carried over
// from the section before. False for any other section, which the builder must read itself;
// `out` may then hold part of a record. Touches nothing but `out`, so a worker may run it while
// the builder works on other sections.
bool build_plain_section(const record_layout& layout, std::span<const ltx_item> lines, std::byte* out);

}  // namespace levelc::codecs
