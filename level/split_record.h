#pragma once
// The record of a split: a small text file that the split writes into its folder, saying which
// level the folder holds, so that a build can tell a complete folder from a half-split or
// incomplete one before it writes anything.
//
// It is written twice, each time whole and on the disk before it takes its name (as every
// file of the tool): first, before any chunk file is touched, with the state "splitting" and no
// chunks; then, once every file of the split is on the disk, with the state "finished" and
// every chunk of the level in the level's order. A split that stops, is interrupted or is
// killed therefore leaves "splitting", never "finished". The layout (one item a line; "#"
// starts a comment):
//
//   # levelc split record ...
//   level: maps/level
//   level size: 2687 bytes                 ("unknown" for a level read from a pipe)
//   level fingerprint: 5d0c3a9e41b27f86    (none for a level read from a pipe)
//   floats: exact                          (or "six decimals")
//   state: finished                        (or "splitting")
//   chunk 1 FSL_HEADER: 4 bytes at byte 0, file FSL_HEADER
//   chunk 7 FSL_GLOWS: 36 bytes at byte 12, file FSL_GLOWS.ltx
//   built: 2687 bytes, fingerprint 0e4f...   (a level a build of the folder wrote, one a build)
//   note: ...                              (what the build will do otherwise than the level)
//
// Deleting a chunk's line tells the build that the chunk is left out on purpose.
//
// Nothing here prints: the functions return the lines to show.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/result.h"
#include "level/chunk.h"

namespace levelc::split_record {

// The record's name in the folder.
inline constexpr std::string_view file_name = "levelc-split.txt";

// A chunk of the level: its id, the byte where its header starts, and its data size.
struct chunk_entry {
  std::uint32_t id = 0;
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
};

// A level that a build of the folder wrote: its size and fingerprint (level/level_reading.h).
struct built_level {
  std::uint64_t size = 0;
  std::uint64_t fingerprint = 0;

  bool operator==(const built_level&) const = default;
};

struct record {
  std::string level;                        // the level's name as the split was given it
  std::optional<std::uint64_t> level_size;  // none for a level read from a pipe
  std::optional<std::uint64_t> fingerprint;  // of the level; none for a level read from a pipe
  bool exact = false;                       // split with --exact
  bool finished = false;
  std::vector<chunk_entry> chunks;  // in the level's order
  std::vector<built_level> built;   // the levels the folder's builds wrote, oldest first
};

// How many built levels a record keeps: the newest ones.
inline constexpr std::size_t built_levels_kept = 64;

// The record's text, with '\n' line ends.
std::string text_of(const record& r);

// Writes the record into `folder`, whole and on the disk before it takes its name.
io::result write(const chunk_folder& folder, const record& r);

// The record read back from `text`; `path` names it in the error lines ("PATH:LINE: ...").
struct parsed {
  std::optional<record> found;  // none when the text is no record
  io::result error;
};
parsed parse(std::string_view text, const std::string& path);

// What a folder cannot give back of the level, one line each, without "warning: " in front and
// with the files named in `folder`. Of the chunk at `index`: that its id came before (its file
// holds only the later chunk), or that it is chunk id 0, which no build writes.
std::vector<std::string> chunk_notes(const record& r, std::size_t index, const chunk_folder& folder);
// Of the chunks a build writes: that they stand in another order than the build writes them.
std::optional<std::string> order_note(const record& r);
// Every note of the record: those of each chunk, then the order's.
std::vector<std::string> notes(const record& r, const chunk_folder& folder);

// What the build finds in its folder, before it writes anything.
struct folder_check {
  io::result errors;                  // the build refuses to write a new level
  std::vector<std::string> warnings;  // said as warnings, and the build goes on
  // How many of the warnings name nothing to change in the folder: they say how the new level
  // will differ from the level (its chunks' order, a chunk id given twice, a chunk file of
  // another size, taken as it is).
  std::size_t level_notes = 0;
  // Whether the folder has a record: then every file the level had is there (or an error says
  // it is not), and a text file that is missing belongs to a chunk the level did not have.
  bool has_record = false;
  // The record, when it was read.
  std::optional<record> found;
};

// Adds the level a build of `folder` just wrote to the folder's record, which is read afresh
// and written whole again; the oldest are dropped beyond built_levels_kept.
io::result note_built(const chunk_folder& folder, const built_level& built);

// Checks the folder against its record: a split that did not finish, and files that the
// record's level had and the folder lacks, are errors; a chunk file of another size than the
// level's chunk, a file of a chunk the level did not have, and what the record's notes say are
// warnings. Without a record, a folder that holds any of the split's files gets one warning.
// Temporaries left beside the split's files by runs that were killed are named, and removed
// when their process is gone.
folder_check check_folder(const chunk_folder& folder);

}  // namespace levelc::split_record
