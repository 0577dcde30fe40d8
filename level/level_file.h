#pragma once
// The one object of a run: splits a level file into chunk and text files, or builds a new level
// file from them. The steps of each operation (level/split.h, level/build.h) return what went
// wrong; the two operations print it where the account of the run stands, and return false
// when the run did not do all that was asked.
#include <string>

#include "codecs/number_format.h"
#include "level/chunk.h"

namespace levelc {

class level_file {
 public:
  // `path` names the level file. Chunk and text files are read and written in `folder`
  // (empty: the current directory); the new level file is `path` with ".new" appended.
  explicit level_file(std::string path, std::string folder = {});
  level_file(const level_file&) = delete;
  level_file& operator=(const level_file&) = delete;

  // Splits the level file chunk by chunk: copied chunks to their chunk files, the shader,
  // glow and light chunks to their text files, with floats written as `floats` says. Creates
  // the folder (one level) when it is missing. Stops at the first chunk it cannot handle and
  // returns false then; files of the chunks before it stay written. An earlier text file of
  // other bytes is kept as NAME.bak; once the whole level is split, the files of chunks it
  // lacks are moved to NAME.bak (level/split_folder.h).
  bool decompile(codecs::float_text floats = codecs::float_text::six_decimals);

  // Builds `path`.new from the chunk and text files, in the fixed chunk order. A missing file
  // leaves its chunk out. False when anything could not be read, parsed or written; no new
  // level file appears then, and an earlier one is left as it was. Every id is visited even
  // after a failure, so that one run names every faulty file; only a failure of the new level
  // file itself ends the build at once.
  bool compile();

 private:
  std::string path;
  chunk_folder folder;
};

}  // namespace levelc
