/*
 * Converts a chunk header to and from its 8 little-endian bytes, id first and data size at byte 4,
 * and joins a folder's path with a file name.
 */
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

std::string chunk_folder::file(std::string_view name) const {
  if (path.empty()) return std::string(name);
  std::string full = path;
#ifdef _WIN32
  // Names in messages use the separator Windows users see everywhere else.
  constexpr char separator = '\\';
#else
  constexpr char separator = '/';
#endif
  // A path already ending in either slash gets no second one: "work/" and "a" give "work/a".
  if (full.back() != '/' && full.back() != '\\') full += separator;
  full += name;
  return full;
}

}  // namespace levelc
