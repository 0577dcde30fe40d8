#pragma once
// A level read for what it is, not split: its chunk table, the data of its shader, glow and light
// chunks, the bytes after its last chunk, and its fingerprint. A build reads the level it is to
// replace this way before it writes anything, to tell whether the folder was split from it and
// to say what the new level changes; the view reads it to compare; the split takes the
// fingerprint of the level it split for its record.
//
// The fingerprint tells a level from another of the same size: a 64-bit hash of the chunk table
// (ids and sizes, in order) and of the first and last 64 KiB of every chunk's data (all of a
// smaller chunk), then of the count of bytes after the last chunk. It costs the same small
// reading whatever the level's size, and any two levels that differ in their text chunks, in
// their layout or near either end of any chunk have different ones.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/file_bytes.h"
#include "io/input_file.h"
#include "io/result.h"
#include "level/split_record.h"

namespace levelc {

// The bytes of each end of a chunk that its fingerprint takes.
inline constexpr std::size_t fingerprint_sample = 64 * 1024;

struct level_contents {
  std::optional<std::uint64_t> size;           // none for a pipe
  std::vector<split_record::chunk_entry> chunks;  // in the file's order
  std::size_t trailing = 0;                    // bytes after the last chunk, too few for a header
  std::uint64_t fingerprint = 0;
  // The last chunk of each of these ids, as the split's files hold it; none when the level has
  // no such chunk. Mapped where the system allows.
  std::optional<io::file_bytes> shaders, glows, lights;

  // The size of the last chunk of `id`, as a split's chunk file holds it; none without one.
  std::optional<std::uint32_t> chunk_size(std::uint32_t id) const;
};

struct level_reading {
  std::optional<level_contents> level;  // none when the file holds no level, or a read failed
  std::string no_level;  // why the file holds no level, when it does not ("it is empty", ...)
  io::result error;      // a read of the file failed
};

// Reads the level `path` from its start; with `keep_texts`, the data of its shader, glow and
// light chunks too. A file that does not start with a chunk header of a known id, that is cut
// short inside a chunk, or that holds a chunk id beyond the table is no level.
level_reading read_level(const std::string& path, bool keep_texts);
// The same from `in`, open at the level's start (a pipe is read once, through this handle).
level_reading read_level(io::input_file& in, bool keep_texts);

// The data of a chunk kept by read_level, or nothing.
inline std::span<const std::byte> data_of(const std::optional<io::file_bytes>& chunk) {
  return chunk ? chunk->bytes() : std::span<const std::byte>();
}

// Whether `level` is the one the folder's record `r` was split from, or one that a build of the
// folder wrote: by the fingerprint where the record has one, else (a level split from a pipe)
// by the chunk table.
bool is_folders_level(const split_record::record& r, const level_contents& level);

// The error of a folder whose record names another level than `level_path`, which holds
// `level`: both levels by path and size, and how to build the folder beside this level on
// purpose (`mode` is the command's mode word, "c" or "view").
io::diagnostic other_level_line(const chunk_folder& folder, const split_record::record& r,
                                const std::string& level_path, const level_contents& level, std::string_view mode);

}  // namespace levelc
