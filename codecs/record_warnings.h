#pragma once
// The words of the record builder's warnings: how a field's value is shown, why a value text
// was not taken as written, and what a slip most likely meant. Nothing here warns; the builder
// (codecs/records.cpp) says these where the slips stand.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "codecs/records.h"
#include "ini/ini.h"
#include "io/endian.h"

namespace levelc::codecs {

// The texts one after the other (string concatenation with a literal first trips a false
// warning of some compilers).
template <typename... Texts>
std::string joined(const Texts&... texts) {
  std::string all;
  (all.append(std::string_view(texts)), ...);
  return all;
}

// The key of `fields` nearest to `key` by edit distance (a transposition counting as one edit),
// when it is near enough to be a slip: one edit in a short key, two in one of eight or more
// bytes. Empty when none is.
std::string_view nearest_key(std::string_view key, std::span<const record_field> fields);

// A light type's value as its text: a name, or "UNKNOWN_0x" and hexadecimal digits.
std::string type_name(std::uint32_t type);

// A field's value as the record holds it, for a warning: floats in their shortest exact form.
std::string shown_field(field_kind kind, const std::byte* bytes);

// What a warning adds after "is read as <value>" for a value not taken as written; empty when
// the value needs no more words.
std::string why_not_taken(const record_field& field, const ltx_reading& reading);

// Whether a float field holds an infinity, 0 or a subnormal float: the cheap test before
// float_range_note, which reads the text.
inline bool float_out_of_range(const record_field& field, const std::byte* bytes) {
  std::size_t count = 0;
  switch (field.kind) {
    case field_kind::f32: count = 1; break;
    case field_kind::vec3: count = 3; break;
    case field_kind::color4: count = 4; break;
    default: return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const float value = io::read_f32_le(bytes + 4 * i);
    if (!std::isnormal(value) && !std::isnan(value)) return true;
  }
  return false;
}

// For a float field whose text was taken (`bytes` holding what it gave): a text of a finite
// number that gave infinity, 0 or a subnormal float, in words for after "is read as <value>";
// empty when every number is as its text says.
std::string float_range_note(const record_field& field, std::string_view text, const std::byte* bytes);

// A colour whose first three numbers are whole numbers from 0 to 255, one of them above this,
// is a colour as a paint program gives it rather than as a light takes it (0 to 1): no light is
// this bright by intent.
inline constexpr float paint_colour_bound = 2.0f;

// Whether a float field holds a value that no record holds by intent: not-a-number, an
// infinity, below 0 in a length or factor (record_field::length_or_factor), or a colour whose
// first three numbers are whole numbers from 0 to 255, one of them above paint_colour_bound.
// The cheap test before value_note.
bool value_suspect(const record_field& field, const std::byte* bytes);

// For a value that value_suspect found, taken from `text`: what is wrong and what the level
// does with it, in words for after "is read as <value>" (": ..."); empty when there is nothing
// to say beyond float_range_note (an infinity the text did not name).
std::string value_note(const record_field& field, std::string_view text, const std::byte* bytes);

// The light type a type text that names none most likely means: a name in other letter cases,
// or a type's number ("2" for spot); empty when there is none.
std::string_view meant_type(std::string_view text);

}  // namespace levelc::codecs
