#pragma once
// What the glow and light codecs share: a record described as a table of fields (key, kind,
// offset), one loop that writes records as LTX sections and one that builds records from a
// loaded document, both walking that table.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/number_format.h"
#include "codecs/worker.h"
#include "ini/ini.h"
#include "io/text_out.h"

namespace levelc::codecs {

enum class field_kind {
  f32,         // one float
  vec3,        // three floats
  color4,      // four floats
  u16,         // unsigned decimal
  u32,         // unsigned decimal, read as a 32-bit integer (so "-1" gives 4294967295)
  light_type,  // u32 written as its name (codecs/light_type.h)
};

// One field of a record: its LTX key, its kind, and where its little-endian bytes start;
// `length_or_factor` for a float that no record means to hold below 0 (a radius, a range, a
// falloff, an attenuation), unlike a coordinate or a direction.
struct record_field {
  std::string_view key;
  field_kind kind;
  std::size_t offset;
  bool length_or_factor;
};

struct record_layout {
  std::string_view section_word;  // sections are named the word and a zero-padded index
  std::string_view equals;        // what stands between a key and its value
  std::size_t size;               // bytes per record
  // In record order, which is also the order in which the build looks the keys up (and so the
  // order of the lookup's lines for missing keys).
  std::span<const record_field> fields;
  // The fields' indices in the order in which the text lists them.
  std::span<const std::size_t> text_order;
  // The key of the field that numbers a shader of the shader list, if a field does.
  std::string_view shader_key = {};
};

// The shader list a record's shader number counts in: its text file's name and the number of
// names a build of it stores (numbers 1 to `names`; 0 is the empty name before them).
struct shader_names {
  std::string file;
  std::uint32_t names = 0;
};

// The records of the kind being built that the level a build replaces holds, as its chunk data;
// none when that level is not known.
using level_records = std::optional<std::span<const std::byte>>;

// Writes one section per record of `data`, in record order: "[", the word and the index, "]",
// then a line "key<equals>value" per field in text order, then an empty line. Floats as
// `notation` says, separated by "," without blanks; integers in unsigned decimal. Section
// names have five index digits up to 100000 records and as many as the last index has beyond
// that. `data.size()` must be a multiple of the record size (the caller refuses other sizes).
// Sections reach `out` whole and in order, a stretch of many in one write; with a worker
// (`count` 1), some stretches are formatted on its thread while this one writes. The text is the
// same either way.
void write_records(const record_layout& layout, std::span<const std::byte> data, io::text_out& out,
                   float_text notation, workers count = 0);

// The chunk data of a loaded document: one record per section, in the document's section
// order. Each section's keys are read in field order through the document's readers, which
// print the lookup's lines for keys a section lacks; a field whose key is missing keeps the
// previous section's value (0 in the first section). A light type is read as a text that
// carries over the same way; a text that names no type builds point.
//
// Every value not taken as written is named in a warning to `sink`, "FILE:LINE: warning: ...",
// FILE being `file_name` and LINE the line the text stands on; no warning changes a byte. The
// warnings of a section come after the lookup's lines for its keys, in the order of their
// lines (a warning at the header first). For each section, in this order: a header that
// named it before; that it is another section's parent and a record too; then, key by key, a
// number taken in part or not at all, an integer beyond its field, a vector or colour with
// too few or too many numbers, a type that names none, a shader number beyond `shaders` (when
// given), or a key missing at home and in the parents (at the header, with the value kept);
// last, the keys no record reads (one that explains a missing key says both), keys given again,
// and a line that looks like a header without its "[". A value taken as written but that no
// record holds by intent is named too: not-a-number or an infinity, a negative length or
// factor, a colour in whole numbers above 2 (as a paint program gives 0 to 255) — unless
// `before`, the records of the level the build replaces, holds the same bytes in the same
// record's field, as that level had the value already. The first section that sorts elsewhere
// than it stands says which record it becomes; with `before` known, only when records change
// their place against that level, and then which. When sections stand out of name order, the
// file's warnings all come at its end, in the order of their lines.
//
// With a worker (`count` 1) and many sections, the records of the later half's sections that
// need no word are made on its thread meanwhile; the bytes and the warnings stay those of one
// pass in order. The document must not be loaded into or written to while this runs.
std::vector<std::byte> build_records(const record_layout& layout, const ini& doc, std::string_view file_name,
                                     io::diagnostics& sink, const std::optional<shader_names>& shaders = std::nullopt,
                                     workers count = 0, level_records before = std::nullopt);

}  // namespace levelc::codecs
