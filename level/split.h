#pragma once
// The split of a level file, one chunk at a time: copied chunks stream to their chunk files,
// the header chunk is reported and copied, and the shader, glow and light chunks become text
// files. Each step is given what it needs as values (the chunk's header, the level file
// standing at the chunk's first data byte, the folder to write to), says the progress lines
// of its chunk to the target's sink, and returns what went wrong rather than saying it: the established error line,
// then a plain "error: " line that names the chunk, its byte and the likely cause. A step that succeeds
// leaves the level file at the next chunk header.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "codecs/number_format.h"
#include "codecs/worker.h"
#include "io/input_file.h"
#include "io/result.h"
#include "level/chunk.h"
#include "level/split_folder.h"

namespace levelc::split {

// Where and how the split writes its files.
struct target {
  io::diagnostics& sink;  // the progress lines and warnings of each step
  chunk_folder folder;
  codecs::float_text floats = codecs::float_text::six_decimals;
  // The text files of which this split has kept a .bak so far, by chunk id: a text file gets
  // at most one, the file the split found.
  written_ids* copies_kept = nullptr;
  // The workers the record codecs may use beside this thread (0 or 1).
  codecs::workers workers = 0;
};

// The outcome of reading a chunk header: the header, or the end of the level file (a fragment
// of one to seven bytes after the last chunk counts as its end), or a read error.
struct header_read {
  std::optional<chunk_header> header;
  io::result error;  // after the system's line: "error1..." with the count, and the plain line
  std::size_t fragment = 0;  // at the end: the bytes of an incomplete header, left out
};

header_read read_header(io::input_file& level);

// Splits the chunk of `header` into `to`, as the chunk table's kind of its id says. An id
// beyond the table stops the split.
io::result split_chunk(const chunk_header& header, io::input_file& level, const target& to);

// The data of the chunk of `header` as the split reads it, for a reader that makes no files:
// the whole data of a shader, glow or light chunk (a glow or light chunk of whole records
// only), checked as split_chunk checks it; any other chunk's data is read past and `data` left
// empty. Leaves the level file at the next chunk header; an id beyond the table is refused.
io::result read_chunk(const chunk_header& header, io::input_file& level, std::vector<std::byte>& data);

// The text files in `folder` that hold other bytes than a split of `level` (open, at its start)
// with `floats` would write into them: the user's edits, which a split would move to a .bak.
// Reads the level to its end; writes nothing. A text file of a chunk the level lacks is not
// counted (a split moves it aside as another level's). `error` says why the level could not be
// read; a level that stops early is compared as far as it goes.
struct edited_texts {
  std::vector<std::string> files;  // the text files' paths, in the order of the chunk table
  io::result error;
};
edited_texts find_edited_texts(io::input_file& level, const chunk_folder& folder, codecs::float_text floats,
                               codecs::workers workers = 0);

}  // namespace levelc::split
