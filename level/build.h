#pragma once
// The build of a new level file, one chunk at a time: a copied chunk comes from its chunk file,
// the shader, glow and light chunks from their text files, as the chunk table's kind says. A
// step says the chunk's "appending" line (where the table says it stands), the text's lookups'
// lines and the text's warnings to the sink, and returns what went wrong rather than saying it. A missing file adds
// nothing and is no problem. A failure of the new level file itself is kept by that file
// (output_file::failed) and not returned again by the step.
#include "codecs/worker.h"
#include "io/diagnostics.h"
#include "io/output_file.h"
#include "io/result.h"
#include "level/chunk.h"

namespace levelc::build {

// Appends the chunk of the table's row `chunk` from its file in `from`. A text chunk whose
// file is missing gets a warning when `warn_missing_text` (a folder without a record of its
// level, in which a missing text file may be a mistake); with a record, the level had no such
// chunk.
// `workers` (0 or 1) is how many threads the record codecs may use beside this one.
io::result append_chunk(const chunk_row& chunk, const chunk_folder& from, io::output_file& level,
                        io::diagnostics& sink, bool warn_missing_text = true, codecs::workers workers = 0);

}  // namespace levelc::build
