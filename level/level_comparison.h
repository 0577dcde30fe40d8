#pragma once
// The comparison of a build with the level it replaces, chunk by chunk as the build writes them:
// what the new level changes, counted for the line "against 'LEVEL': ...", and the losses that
// are warnings. A text that holds no record where the level has some, or that ends inside its
// last section with fewer records than the level, loses records nobody asked to lose; a
// shader name inserted, deleted or emptied in the middle of the list, or saved in another
// encoding, makes the level name other shaders; bytes after the level's last chunk are left
// out of any build.
#include <cstdint>
#include <string>
#include <vector>

#include "io/diagnostics.h"
#include "level/build.h"
#include "level/changes.h"
#include "level/chunk.h"
#include "level/level_reading.h"

namespace levelc {

class level_comparison {
 public:
  // `level` was read with its texts; `level_path` names it in the line. `shaders_now` are the
  // names the build stores for the folder's shader list, by number (changes::shader_names),
  // when the folder has one the build takes.
  level_comparison(const level_contents& level, std::string level_path, std::optional<std::vector<std::string>> shaders_now);

  // Says that the level ends with bytes no chunk holds, when it does.
  void say_trailing(io::diagnostics& sink) const;
  // A copied chunk the build wrote (`written`, with its data size) or left out.
  void copied(std::uint32_t id, bool written, std::uint64_t size);
  // A text chunk: `built` as append_chunk handed it back (not appended: the new level lacks it),
  // its data in `data`. Says the losses it finds.
  void text(const chunk_row& row, const build::built_text& built, std::span<const std::byte> data,
            io::diagnostics& sink);
  void text(const chunk_row& row, const build::built_text& built, io::diagnostics& sink) {
    text(row, built, built.data, sink);
  }

  const changes::summary& summary() const { return summary_; }
  std::string line() const { return summary_.line(level_path_); }

 private:
  const level_contents& level_;
  std::string level_path_;
  std::optional<std::vector<std::string>> shaders_now_;
  std::vector<std::string> shaders_before_;
  std::size_t glows_renamed_ = 0;
  changes::summary summary_;
};

}  // namespace levelc
