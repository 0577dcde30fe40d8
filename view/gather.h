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
#include "io/result.h"
#include "level/chunk.h"
#include "level/level_reading.h"
#include "view/records.h"

namespace levelc::view {

struct level_records {
  record_set glows;
  record_set lights;
  std::vector<std::string> shaders;  // by id; id 0 is the empty name
  origin shaders_from = origin::none;
  std::vector<std::string> level_shaders;  // the level's own, by id; empty when it has none
  // The shader list's text file and the chunk a build makes of it, when the folder has one the
  // build takes.
  std::string shaders_file;
  std::optional<std::vector<std::byte>> shaders_data;
};

// Reads the text files in `folder`, and takes what the level (`level`, read with its texts by
// read_level; none when it holds no level) has to compare with them. Every text is read even
// after one is refused, so that one run names every mistake; the result holds the lines of
// every failure, in the order the build would say them. `workers` (0 or 1) is how many threads
// the texts' reading may use beside this one, as for the build. `level_path` names the level.
io::result gather(const level_contents* level, const std::string& level_path, const chunk_folder& folder,
                  io::diagnostics& sink, level_records& out, codecs::workers workers = 0);

}  // namespace levelc::view
