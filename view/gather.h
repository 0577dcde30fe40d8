#pragma once
// Gathers what a page shows: for glows and lights, the records a build of the folder would
// write, read from the folder's text files by the build's own reading (the same lines and
// warnings reach the sink), or, for a kind whose text the folder lacks, from the level's chunk
// as the split reads it; the shader names the same way; and the level's own glow and light
// chunks to compare with.
#include <string>
#include <vector>

#include "codecs/worker.h"
#include "io/diagnostics.h"
#include "io/input_file.h"
#include "io/result.h"
#include "level/chunk.h"
#include "view/records.h"

namespace levelc::view {

struct level_records {
  record_set glows;
  record_set lights;
  std::vector<std::string> shaders;  // by id; id 0 is the empty name
  origin shaders_from = origin::none;
};

// Reads `level` (open, at its start) to its end and the text files in `folder`. Every text is
// read even after one is refused, so that one run names every mistake; the result holds the
// lines of every failure, in the order the build would say them. `workers` (0 or 1) is how many
// threads the texts' reading may use beside this one, as for the build.
io::result gather(io::input_file& level, const chunk_folder& folder, io::diagnostics& sink, level_records& out,
                  codecs::workers workers = 0);

}  // namespace levelc::view
