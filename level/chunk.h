#pragma once
// The level file's container: a flat sequence of chunks, each an 8-byte header (u32 id,
// u32 data size, little-endian) followed by that many data bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "level/chunk_table.h"

namespace levelc {

struct chunk_header {
  static constexpr std::size_t size = 8;

  std::uint32_t id = 0;
  std::uint32_t data_size = 0;

  static chunk_header read(std::span<const std::byte, size> bytes);
  void write(std::span<std::byte, size> bytes) const;
};

// The folder that holds the chunk and text files of a split or a build.
struct chunk_folder {
  std::string path;  // empty: the current folder

  // The file `name` in the folder, as messages show it (with the separator of the platform).
  std::string file(std::string_view name) const;
};

}  // namespace levelc
