#include "level/chunk.h"

#include "io/endian.h"

namespace levelc {

chunk_header chunk_header::read(std::span<const std::byte, size> bytes) {
  return {io::read_u32_le(bytes.data()), io::read_u32_le(bytes.data() + 4)};
}

void chunk_header::write(std::span<std::byte, size> bytes) const {
  io::write_u32_le(bytes.data(), id);
  io::write_u32_le(bytes.data() + 4, data_size);
}

std::string_view chunk_name(std::uint32_t id) {
  static constexpr std::array<std::string_view, 12> names = {
      "FSL_UNKNOWN_0x0", "FSL_HEADER",        "FSL_SHADERS", "FSL_VISUALS",
      "FSL_PORTALS",     "FSL_UNKNOWN_0x5",   "FSL_LIGHT_DYNAMIC", "FSL_GLOWS",
      "FSL_SECTORS",     "FSL_VB",            "FSL_IB",      "FSL_SWIS"};
  return id < names.size() ? names[id] : "FSL_UNKNOWN";
}

std::string chunk_folder::file(std::string_view name) const {
  if (path.empty()) return std::string(name);
  std::string full = path;
#ifdef _WIN32
  // Names in messages use the separator Windows users see everywhere else.
  constexpr char separator = '\\';
#else
  constexpr char separator = '/';
#endif
  if (full.back() != '/' && full.back() != '\\') full += separator;
  full += name;
  return full;
}

}  // namespace levelc
