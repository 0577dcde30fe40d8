#pragma once
// The level file's container: a flat sequence of chunks, each an 8-byte header (u32 id,
// u32 data size, little-endian) followed by that many data bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace levelc {

struct chunk_header {
  static constexpr std::size_t size = 8;

  std::uint32_t id = 0;
  std::uint32_t data_size = 0;

  static chunk_header read(std::span<const std::byte, size> bytes);
  void write(std::span<std::byte, size> bytes) const;
};

namespace chunk_id {
inline constexpr std::uint32_t unknown_0 = 0;
inline constexpr std::uint32_t header = 1;
inline constexpr std::uint32_t shaders = 2;
inline constexpr std::uint32_t visuals = 3;
inline constexpr std::uint32_t portals = 4;
inline constexpr std::uint32_t unknown_5 = 5;
inline constexpr std::uint32_t light_dynamic = 6;
inline constexpr std::uint32_t glows = 7;
inline constexpr std::uint32_t sectors = 8;
inline constexpr std::uint32_t vb = 9;
inline constexpr std::uint32_t ib = 10;
inline constexpr std::uint32_t swis = 11;
inline constexpr std::uint32_t last_known = 11;
}  // namespace chunk_id

// The chunk's name, which is also its chunk file's name: "FSL_HEADER" and so on for ids 0 to
// 11, "FSL_UNKNOWN" for every other id.
std::string_view chunk_name(std::uint32_t id);

// The ids in the order in which a new level file is written. Id 0 has no place in it.
inline constexpr std::array<std::uint32_t, 11> chunk_write_order = {1, 4, 6, 7, 3, 2,
                                                                    8, 9, 5, 10, 11};

// The folder that holds the chunk and text files of a split or a build.
struct chunk_folder {
  std::string path;  // empty: the current folder

  // The file `name` in the folder, as messages show it (with the separator of the platform).
  std::string file(std::string_view name) const;
};

}  // namespace levelc
