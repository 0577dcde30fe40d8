#pragma once
// The one object of a run: splits a level file into chunk and text files, or builds a new level
// file from them. Every message goes to the console where the fault is found; the operations
// return false when the run did not do all that was asked.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/number_format.h"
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

  // Splits the level file chunk by chunk: copied chunks to their chunk files, the shader,
  // glow and light chunks to their text files, with floats written as `floats` says. Creates
  // the folder (one level) when it is missing. Stops at the first chunk it cannot handle and
  // returns false then; files of the chunks before it stay written.
  bool decompile(codecs::float_text floats = codecs::float_text::six_decimals);

  // Builds `path`.new from the chunk and text files, in the fixed chunk order. A missing file
  // leaves its chunk out. False when anything could not be read, parsed or written; no new
  // level file appears then, and an earlier one is left as it was.
  bool compile();

  // The splitting side of the three text chunks, called with the level file positioned at the
  // chunk's data and chunk_id and chunk_size set.
  bool decompile_shaders();
  bool decompile_glows();
  bool decompile_lights();

  // The building side of the three text chunks, called with the new level file open after the
  // chunks written so far. A missing text file writes nothing and is no failure.
  bool compile_shaders();
  bool compile_glows();
  bool compile_lights();

 private:
  std::string file_in_folder(std::string_view name) const;
  bool decompile_header();
  bool decompile_copied(std::span<const std::byte> already_read);
  bool read_chunk_data();
  bool make_folder() const;
  template <class Write>
  bool write_text_file(std::string_view name, std::uint64_t found, Write write);
  bool append_chunk_file();
  bool append_chunk(std::span<const std::byte> data);
  enum class text_status { ok, missing, failed };
  text_status read_text_file(std::string_view name, std::string& text);
  bool compile_records(std::string_view name,
                       std::vector<std::byte> (*build)(const ini&, std::string_view file));

  std::string path;
  std::string folder;
  io::input_file level_input;    // the level file, while splitting
  io::output_file level_output;  // the new level file, while building
  std::vector<std::byte> chunk_data;
  std::uint32_t bytes_read = 0;
  std::uint32_t chunk_size = 0;
  std::uint32_t chunk_id = 0;
  codecs::float_text float_notation = codecs::float_text::six_decimals;  // of the split
};

}  // namespace levelc
