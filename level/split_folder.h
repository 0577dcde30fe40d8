#pragma once
// What a split does with the files already in its folder, so that it never destroys an edit and
// leaves the folder holding exactly the level it split:
// - A text file about to be replaced by other bytes is first copied to NAME.bak, or, when that
//   name is taken, to the first free one of NAME.bak2, NAME.bak3, ... (no copy is ever
//   replaced; the highest number is the newest), and a warning line names it. A text file that would
//   get the same bytes is replaced without a copy, so a split of an unedited folder makes no
//   .bak.
// - Once the split has reached the end of the level, each file with the name of one of the
//   split's files that this split did not write, because the level has no such chunk, is moved
//   to NAME.bak (or the first free NAME.bakN) with a warning line naming it and its chunk, so that the next build cannot put
//   it into this level. A split that stops on an error moves nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "io/text_out.h"
#include "io/diagnostics.h"
#include "io/result.h"
#include "level/chunk.h"

namespace levelc::split {

// A file that a split writes, and the id of its chunk.
struct split_file {
  std::uint32_t id;
  std::string_view name;
};

// Every file a split can write, one per chunk of the chunk table: the chunk file of a copied
// chunk, named by its name, or the text file of the shader, glow or light chunk.
const std::array<split_file, chunk_table.size()>& split_files();

// Writes the text file `path` with what `fill` puts into it, keeping an earlier file of other
// bytes as `path`.bak (or the first free `path`.bakN) first, and then sets `copy_kept`. When `copy_kept` is set already (a level
// with a second chunk of the same id), the file there is this split's own and no copy is made,
// so that the .bak keeps the file the split found. Fails when the file, or the copy of the
// earlier one, cannot be written; the earlier file is then left as it was.
io::result write_text_keeping_edits(const std::string& path,
                                    const std::function<void(io::text_out&)>& fill, bool& copy_kept,
                                    io::diagnostics& sink);

// Whether the file `path` is there and holds other bytes than the text `fill` writes would get
// (with the line ends of the platform's text files): an edit that a split would replace. False
// when there is no such file.
bool text_file_differs(const std::string& path, const std::function<void(io::text_out&)>& fill);

// The chunk ids whose file a split has written.
using written_ids = std::array<bool, chunk_table.size()>;

// Moves the files in `folder` that belong to chunks not in `written` to NAME.bak. Fails at
// the first file that cannot be moved.
io::result move_other_levels_files(const chunk_folder& folder, const written_ids& written, io::diagnostics& sink);

}  // namespace levelc::split
