/*
 * Turns the text of a looked-up key into colours, vectors, floats and integers, and records in an
 * ltx_reading how much of that text could be used. The public readers go through read_typed, which
 * finds the item and hands its text to the take_value overload for the field's type. The returned
 * bool tells only whether the key was found: a malformed value still returns true and still
 * overwrites the field, so a caller that cares must look at the reading.
 */
#include <array>
#include <cstddef>
#include <limits>
#include <type_traits>

#include "ini/ini.h"
#include "ini/number.h"
#include "ini/pieces.h"
#include "ini/white_space.h"

namespace levelc {
namespace {

using taken = ltx_reading::taken;

// How a number took `text`, given the bytes it used; white space after it counts as taken.
taken taken_by(std::string_view text, std::size_t used) {
  if (used == 0) return taken::not_at_all;
  // With 2 bytes used, "12 " is whole and "12x" is in_part.
  return used >= ltx::trim_right(text).size() ? taken::whole : taken::in_part;
}

// The first N comma-separated pieces as floats; missing pieces are 0, surplus ones ignored.
// `reading` counts all pieces and notes the first that is not a whole number.
template <std::size_t N>
std::array<float, N> components(std::string_view text, ltx_reading& reading) {
  std::array<float, N> result{};
  ltx::piece_cutter cutter(",", text, true);
  std::string_view piece;
  std::size_t count = 0;
  reading.piece_taken = taken::whole;
  for (; cutter.next(piece); ++count) {
    // Surplus pieces are counted but not parsed, so "1,2,3,x" read as a vec3 reports a wrong
    // count, not a bad number. Storing them would run past the array.
    if (count >= N) continue;
    const auto number = ltx::read_double(piece);
    result[count] = ltx::nearest_float(number.value);
    const taken how = taken_by(piece, number.used);
    // Only the first bad piece is noted; the pieces after it are still converted and stored.
    if (how != taken::whole && reading.piece_taken == taken::whole) {
      reading.piece = count;
      reading.piece_taken = how;
    }
  }
  reading.pieces = count;
  // Text without a piece leaves piece_taken at whole, so this case has to be tested first.
  if (count == 0) {
    reading.how = taken::not_at_all;
  } else if (reading.piece_taken != taken::whole) {
    // A bad piece outranks a wrong count.
    reading.how = reading.piece_taken;
  } else {
    // As a vec3, "1,2" gives {1, 2, 0} and taken::pieces, while "1,2,3," is whole, since the
    // cutter yields nothing after a trailing comma.
    reading.how = count == N ? taken::whole : taken::pieces;
  }
  return result;
}

// The low 32 bits, which serve signed and unsigned fields alike.
std::uint32_t low_32_bits(std::int64_t value) { return static_cast<std::uint32_t>(value); }

// The bounds are 64-bit so that the largest unsigned and the smallest signed 32-bit values both
// fit.
template <typename Integer>
void take_integer(std::string_view text, Integer& value, ltx_reading& reading, std::int64_t low, std::int64_t high) {
  const auto number = ltx::read_int64(text);
  // The low bits of the 32 that serve signed and unsigned fields alike.
  value = static_cast<Integer>(low_32_bits(number.value));
  // The range is tested before the leftover text, so 70000 followed by letters is out_of_range for
  // a 16-bit field. The cut value is stored all the same: 65536 becomes 0 there.
  reading.how = number.value < low || number.value > high ? taken::out_of_range : taken_by(text, number.used);
}

}  // namespace

void take_value(std::string_view text, color4& value, ltx_reading& reading) { value = components<4>(text, reading); }

void take_value(std::string_view text, vec3& value, ltx_reading& reading) { value = components<3>(text, reading); }

void take_value(std::string_view text, float& value, ltx_reading& reading) {
  const auto number = ltx::read_double(text);
  value = ltx::nearest_float(number.value);
  reading.how = taken_by(text, number.used);
}

void take_value(std::string_view text, std::uint32_t& value, ltx_reading& reading) {
  take_integer(text, value, reading, 0, std::numeric_limits<std::uint32_t>::max());
}

void take_value(std::string_view text, std::int32_t& value, ltx_reading& reading) {
  take_integer(text, value, reading, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

void take_value(std::string_view text, std::uint16_t& value, ltx_reading& reading) {
  take_integer(text, value, reading, 0, std::numeric_limits<std::uint16_t>::max());
}

// The take_value overloads for built-in types must be declared above this template, because
// argument-dependent lookup finds none for them later.
template <typename Value>
bool ini::read_typed(Value& value, std::string_view section, std::string_view key, ltx_reading& reading) const {
  const auto found = find_value(section, key);
  // Without the key, both the value and the reading stay as the caller left them, so a default set
  // beforehand survives.
  if (!found) return false;
  // Clears what an earlier lookup left, since the scalar overloads set only `how`.
  reading = {};
  reading.found = *found;
  take_value(found->item.value, value, reading);
  return true;
}

bool ini::read_color4(color4& value, std::string_view section, std::string_view key, ltx_reading& reading) const {
  return read_typed(value, section, key, reading);
}

bool ini::read_vec3(vec3& value, std::string_view section, std::string_view key, ltx_reading& reading) const {
  return read_typed(value, section, key, reading);
}

bool ini::read_float(float& value, std::string_view section, std::string_view key, ltx_reading& reading) const {
  return read_typed(value, section, key, reading);
}

bool ini::read_int(std::uint32_t& value, std::string_view section, std::string_view key, ltx_reading& reading) const {
  return read_typed(value, section, key, reading);
}

// A value of -1 is in range here; the unsigned overload stores the same 32 bits but reports
// out_of_range.
bool ini::read_int(std::int32_t& value, std::string_view section, std::string_view key, ltx_reading& reading) const {
  return read_typed(value, section, key, reading);
}

bool ini::read_u16(std::uint16_t& value, std::string_view section, std::string_view key, ltx_reading& reading) const {
  return read_typed(value, section, key, reading);
}

// The readers without a reading.

bool ini::read_color4(color4& value, std::string_view section, std::string_view key) const {
  ltx_reading unused;
  return read_color4(value, section, key, unused);
}

bool ini::read_vec3(vec3& value, std::string_view section, std::string_view key) const {
  ltx_reading unused;
  return read_vec3(value, section, key, unused);
}

bool ini::read_float(float& value, std::string_view section, std::string_view key) const {
  ltx_reading unused;
  return read_float(value, section, key, unused);
}

bool ini::read_int(std::uint32_t& value, std::string_view section, std::string_view key) const {
  ltx_reading unused;
  return read_int(value, section, key, unused);
}

bool ini::read_int(std::int32_t& value, std::string_view section, std::string_view key) const {
  ltx_reading unused;
  return read_int(value, section, key, unused);
}

bool ini::read_u16(std::uint16_t& value, std::string_view section, std::string_view key) const {
  ltx_reading unused;
  return read_u16(value, section, key, unused);
}

}  // namespace levelc
