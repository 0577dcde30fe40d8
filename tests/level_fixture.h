#pragma once
// A folder with a level file in it, and the in-process split and build of that level, with
// everything the run printed.
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/diagnostics.h"
#include "level/level_file.h"
#include "testing/temp_folder.h"
#include "tools/levelgen/levelgen.h"

namespace levelc::testing_support {

inline std::vector<std::byte> bytes_of(std::string_view text) {
  const auto* p = reinterpret_cast<const std::byte*>(text.data());
  return {p, p + text.size()};
}

// A level built of chunks: {id, data} pairs in file order.
struct chunk_spec {
  std::uint32_t id;
  std::string data;
};

inline std::vector<std::byte> level_of(std::initializer_list<chunk_spec> chunks) {
  std::vector<std::byte> level;
  for (const auto& c : chunks) levelgen::append_chunk(level, c.id, bytes_of(c.data));
  return level;
}

// The lines joined, each followed by a line end, as the console shows them.
inline std::string lines(std::initializer_list<std::string_view> each) {
  std::string text;
  for (auto l : each) {
    text += l;
    text += '\n';
  }
  return text;
}

struct run_outcome {
  bool ok = false;
  std::string output;
};

class level_folder : public temp_folder {
 public:
  std::string level_path() const { return file("level"); }

  void write_level(std::span<const std::byte> level) const { write_file(level_path(), level); }

  run_outcome split() const { return split_writing(codecs::float_text::six_decimals); }

  run_outcome split_writing(codecs::float_text floats) const {
    io::diagnostic_list said;
    level_file level(said, level_path(), path().string());
    const bool ok = level.decompile(floats);
    return {ok, said.text()};
  }

  run_outcome split(std::span<const std::byte> level) const {
    write_level(level);
    return split();
  }

  run_outcome build() const {
    io::diagnostic_list said;
    level_file level(said, level_path(), path().string());
    const bool ok = level.compile();
    return {ok, said.text()};
  }

  std::string contents(const std::string& name) const { return read_file(file(name)); }
};

}  // namespace levelc::testing_support
