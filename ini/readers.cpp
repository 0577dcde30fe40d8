#include <array>
#include <cstddef>

#include "ini/ini.h"
#include "ini/number.h"
#include "ini/pieces.h"

namespace levelc {
namespace {

// The first N comma-separated pieces as floats; missing pieces are 0, surplus ones ignored.
template <std::size_t N>
std::array<float, N> components(std::string_view text) {
  std::array<float, N> result{};
  ltx::piece_cutter cutter(",", text, true);
  std::string_view piece;
  for (std::size_t i = 0; i < N && cutter.next(piece); ++i) result[i] = ltx::text_to_float(piece);
  return result;
}

// The low 32 bits, which serve signed and unsigned fields alike.
std::uint32_t low_32_bits(std::int64_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace

bool ini::read_color4(color4& value, std::string_view section, std::string_view key) const {
  const auto text = find_value(section, key);
  if (!text) return false;
  value = components<4>(*text);
  return true;
}

bool ini::read_vec3(vec3& value, std::string_view section, std::string_view key) const {
  const auto text = find_value(section, key);
  if (!text) return false;
  value = components<3>(*text);
  return true;
}

bool ini::read_float(float& value, std::string_view section, std::string_view key) const {
  const auto text = find_value(section, key);
  if (!text) return false;
  value = ltx::text_to_float(*text);
  return true;
}

bool ini::read_int(std::uint32_t& value, std::string_view section, std::string_view key) const {
  const auto text = find_value(section, key);
  if (!text) return false;
  value = low_32_bits(ltx::text_to_int64(*text));
  return true;
}

bool ini::read_int(std::int32_t& value, std::string_view section, std::string_view key) const {
  std::uint32_t bits = 0;
  if (!read_int(bits, section, key)) return false;
  value = static_cast<std::int32_t>(bits);
  return true;
}

bool ini::read_u16(std::uint16_t& value, std::string_view section, std::string_view key) const {
  std::uint32_t bits = 0;
  if (!read_int(bits, section, key)) return false;
  value = static_cast<std::uint16_t>(bits & 0xFFFFu);
  return true;
}

}  // namespace levelc
