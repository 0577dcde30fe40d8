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

// 'text', in single quotes, as messages name files and folders.
inline std::string quoted(const std::string& text) {
  std::string out = "'";
  out.append(text).append("'");
  return out;
}

// The record a split leaves in its folder, and what the build says of a folder without one.
inline const std::string record_name = "levelc-split.txt";

inline std::string no_record_warning(const std::string& folder_words) {
  return std::string("warning: ") + folder_words + " holds no record of a finished split ('levelc-split.txt'), so nothing can "
         "be checked: a chunk file that is missing or cut short would go unnoticed. A split of the level writes one";
}

// What a build or view says of a level file that holds no level (`why`, such as "it is empty"),
// which it cannot compare with.
inline std::string no_level_warning(const std::string& level, const std::string& why) {
  std::string line = "warning: '";
  line.append(level).append("' holds no level (").append(why).append("), so nothing could be compared with it");
  return line;
}

// A build in a folder without a record beside an empty level file: both warnings.
inline std::string no_record_and_empty_level(const std::string& folder_words) {
  return no_record_warning(folder_words) + "\n" + no_level_warning("level", "it is empty");
}

// The value of the record's "state: " line ("splitting" or "finished"); empty without one.
inline std::string record_state(const std::string& record_text) {
  const std::size_t at = record_text.find("\nstate: ");
  if (at == std::string::npos) return {};
  const std::size_t from = at + 8;
  std::size_t end = record_text.find('\n', from);
  if (end != std::string::npos && end > from && record_text[end - 1] == '\r') --end;
  return record_text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

struct run_outcome {
  bool ok = false;
  std::string output;
};

class level_folder : public temp_folder {
 public:
  std::string level_path() const { return file("level"); }

  void write_level(std::span<const std::byte> level) const { write_file(level_path(), level); }

  // Writes the generator's plausible level of this seed with this many glows and lights.
  void write_plausible_level(std::uint64_t seed, std::uint32_t glows, std::uint32_t lights) const {
    levelgen::options opt;
    opt.seed = seed;
    opt.glows = glows;
    opt.lights = lights;
    opt.plausible = true;
    write_level(levelgen::generate(opt));
  }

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
