#pragma once
// The one object of a run: splits a level file into chunk and text files, or builds a new level
// file from them. Every message goes to the console where the fault is found; the operations
// return false when the run did not do all that was asked.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/input_file.h"
#include "io/output_file.h"

namespace levelc {

class ini;

class level_file {
 public:
  // `path` names the level file. Chunk and text files are read and written in `folder`
  // (empty: the current directory); the new level file is `path` with ".new" appended.
  explicit level_file(std::string path, std::string folder = {});
  level_file(const level_file&) = delete;
  level_file& operator=(const level_file&) = delete;

  // Splits the level file chunk by chunk. False when the split stopped on an error.
  bool decompile();

  // Builds `path`.new from the chunk and text files. False when anything could not be read or
  // written; no new level file appears then, and an earlier one is left as it was.
  bool compile();

  // The chunk codecs, called by decompile() and compile() for ids 2, 6 and 7.
  bool decompile_shaders();
  bool decompile_glows();
  bool decompile_lights();
  bool compile_shaders();
  bool compile_glows();
  bool compile_lights();

 private:
  std::string file_in_folder(std::string_view name) const;

  std::string path;
  std::string folder;
  io::input_file level_input;    // the level file, while splitting
  io::output_file level_output;  // the new level file, while building
  std::vector<std::byte> chunk_data;
  std::uint32_t bytes_read = 0;
  std::uint32_t chunk_size = 0;
  std::uint32_t chunk_id = 0;
};

}  // namespace levelc
