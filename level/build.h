#pragma once
// The build of a new level file, one chunk at a time: a copied chunk comes from its chunk file,
// the shader, glow and light chunks from their text files, as the chunk table's kind says. A
// step says the chunk's "appending" line (where the table says it stands), the text's lookups'
// lines and the text's warnings to the sink, and returns what went wrong rather than saying it. A missing file adds
// nothing and is no problem. A failure of the new level file itself is kept by that file
// (output_file::failed) and not returned again by the step.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codecs/records.h"
#include "codecs/worker.h"
#include "ini/ini.h"
#include "io/diagnostics.h"
#include "io/output_file.h"
#include "io/result.h"
#include "level/chunk.h"

namespace levelc::build {

// A text chunk's file in a folder, read as the build reads it.
struct text_chunk {
  std::string path;     // the file, as messages name it
  bool missing = false;  // there is no such file: `data` is empty and `error` ok
  io::result error;     // the file could not be read, or the build refuses its text
  std::vector<std::byte> data;  // the chunk the build makes of the text
  // The glow and light texts' document, whose i-th section (ini::section_name) made the i-th
  // record; the lookups' lines and warnings during the build went to the sink it was given.
  std::unique_ptr<ini> doc;
};

// Reads the text file of the table's row `chunk` (a shader, glow or light chunk) in `from`
// and makes its chunk data, saying the text's lookups' lines and warnings to `sink`, which
// must outlive the result's document. Says nothing about a missing file. `workers` (0 or 1) is
// how many threads the record codecs may use beside this one. `before` is the chunk data of the
// records of this kind in the level the build replaces, when that level is known: the values
// it holds already and the records' order as it has them are no slips of the text
// (codecs::build_records).
text_chunk read_text(const chunk_row& chunk, const chunk_folder& from, io::diagnostics& sink,
                     codecs::workers workers = 0, codecs::level_records before = std::nullopt);

// What a build's chunk steps share: what the level it replaces holds, and what an earlier step
// has said already.
struct build_context {
  // The data of the level's glow and light chunks; none when the level is not known (an empty
  // span when it is known and has no such chunk).
  codecs::level_records glows, lights;
  // The glow step said that the shader list is empty (before its glows' warnings, which that
  // explains); the shader step does not say it again.
  bool empty_shader_list_said = false;
};

// What append_chunk hands back of a text chunk that it appended, for the comparison with the
// level the build replaces.
struct built_text {
  bool appended = false;
  std::string path;             // the text file, as messages name it
  std::vector<std::byte> data;  // the chunk data
  // A glow or light text's last section (the last record) when it lacks a key that a record
  // reads, neither at home nor through a parent: its name and its header's line.
  std::optional<std::string> short_last;
  std::size_t short_last_line = 0;
};

// The last section of a glow or light text (`kind`) when it lacks a key that a record reads,
// neither at home nor through a parent, with its header's line: the mark of a text cut short
// inside its last section. Nothing for any other text.
void find_short_last(const ini& doc, chunk_kind kind, std::optional<std::string>& name, std::size_t& line);

// Appends the chunk of the table's row `chunk` from its file in `from`. A text chunk whose
// file is missing gets a warning when `warn_missing_text` (a folder without a record of its
// level, in which a missing text file may be a mistake); with a record, the level had no such
// chunk. `workers` as for read_text. A text chunk that was appended is handed back in `built`
// when given. `context`, when given, is the same for every chunk of one build.
io::result append_chunk(const chunk_row& chunk, const chunk_folder& from, io::output_file& level,
                        io::diagnostics& sink, bool warn_missing_text = true, codecs::workers workers = 0,
                        built_text* built = nullptr, build_context* context = nullptr);

}  // namespace levelc::build
