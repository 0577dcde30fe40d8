// The split of arbitrary bytes as a level file, through level_file in a scratch folder. Before
// the split every output name holds an earlier file; afterwards each one either holds exactly
// what the split owed it (an earlier text of other bytes kept as NAME.bak), or has been moved
// to NAME.bak by a split that reached the end of the level, or is byte for byte the earlier
// file, and nothing else is left in the folder (no temporary, no partial file) but the split's
// record, which says "finished" only when the split reached the end. The model takes
// the chunk names, the record sizes and the shader, glow and light texts from
// testing/reference_level.h, not from the tool.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "io/diagnostics.h"
#include "io/endian.h"
#include "level/level_file.h"
#include "testing/reference_level.h"

namespace levelc::fuzz {
namespace {

using testing_support::reference_chunk_names;
using testing_support::split_outputs;

constexpr std::size_t header_size = 8;
const std::string record_name = "levelc-split.txt";
constexpr std::uint32_t last_known_id = 11;

std::string earlier_file(const std::string& name) { return "an earlier " + name + "\n"; }

// What the split must do with a level: succeed or not, and the files it writes (the last
// chunk of an id wins). Written from the container's rules, independently of level_file.
struct split_model {
  bool ok = false;
  bool record = false;  // the split's record is written: the first chunk header can start a level
  std::map<std::string, std::string> files;
};

split_model model_split(std::string_view level) {
  split_model m;
  std::size_t pos = 0;
  for (;;) {
    if (level.size() - pos < header_size) {
      m.ok = pos != 0;  // the end, or a trailing fragment of a header; at the start: no level
      return m;
    }
    const auto* header = reinterpret_cast<const std::byte*>(level.data() + pos);
    const std::uint32_t id = io::read_u32_le(header);
    const std::uint32_t size = io::read_u32_le(header + 4);
    pos += header_size;
    const std::size_t left = level.size() - pos;
    if (id > last_known_id || left < size) return m;
    if (id == 1 && size < 4) return m;  // the header chunk holds at least version and quality
    m.record = true;
    const std::string_view data = level.substr(pos, size);
    pos += size;
    switch (id) {
      case 2:
        m.files["FSL_SHADERS.txt"] = testing_support::reference_shaders_text(data);
        break;
      case 6:
        if (size % testing_support::reference_light_size != 0) return m;
        m.files["FSL_LIGHT_DYNAMIC.ltx"] = testing_support::reference_lights_text(data);
        break;
      case 7:
        if (size % testing_support::reference_glow_size != 0) return m;
        m.files["FSL_GLOWS.ltx"] = testing_support::reference_glows_text(data);
        break;
      default:
        m.files[std::string(reference_chunk_names[id])] = std::string(data);
        break;
    }
  }
}

}  // namespace

void split_target(std::span<const std::uint8_t> data) {
  const auto& dir = scratch();
  dir.clear();
  const std::string_view level = as_text(data);
  write_file(dir.file("level"), level);
  for (const auto& name : split_outputs) write_file(dir.file(name), earlier_file(name));

  bool ok = false;
  std::string console;
  {
    io::diagnostic_list said;
    level_file split(said, dir.file("level"), dir.path().string());
    ok = split.decompile();
    console = said.text();
  }

  const split_model want = model_split(level);
  const std::string tail = console.substr(console.size() > 300 ? console.size() - 300 : 0);
  check(ok == want.ok, want.ok ? "the split of a sound level succeeds" : "the split of a broken level fails", tail);
  if (!ok) {
    // The last line says why: an error line, not the report of the chunk that failed.
    const std::size_t start = console.rfind('\n', console.size() - 2);
    const std::string_view last = std::string_view(console).substr(start == std::string::npos ? 0 : start + 1);
    check(last.starts_with("error") || last.starts_with("unkown block"), "a failed split says why", tail);
  }
  // A written file holds what the split owed it, and an earlier text of other bytes is kept
  // as NAME.bak. A split that reached the end of the level has moved the earlier files it did
  // not owe to NAME.bak; one that failed has left them as they were.
  std::vector<std::string> expected = {"level"};
  for (const auto& name : split_outputs) {
    const auto owed = want.files.find(name);
    const bool text = name.find('.') != std::string::npos;
    if (owed != want.files.end()) {
      check(read_file(dir.file(name)) == owed->second, "a written file holds exactly its chunk's content", name);
      expected.push_back(name);
      if (text && owed->second != earlier_file(name)) {
        check(read_file(dir.file(name + ".bak")) == earlier_file(name), "an edited text is kept as .bak", name);
        expected.push_back(name + ".bak");
      }
    } else if (ok) {
      check(read_file(dir.file(name + ".bak")) == earlier_file(name), "another level's file is moved to .bak", name);
      expected.push_back(name + ".bak");
    } else {
      check(read_file(dir.file(name)) == earlier_file(name), "a failed split leaves other files as they were", name);
      expected.push_back(name);
    }
  }
  // The record says "finished" only of a split that reached the end of the level; a file whose
  // first chunk header starts no level gets none.
  if (want.record) {
    const std::string record = read_file(dir.file(record_name));
    check(record.find(ok ? "\nstate: finished\n" : "\nstate: splitting\n") != std::string::npos,
          "the record says whether the split finished", record);
    expected.push_back(record_name);
  }
  std::sort(expected.begin(), expected.end());
  check(dir.entries() == expected, "nothing but the outputs is left in the folder");
  check(read_file(dir.file("level")) == level, "the level file is only read");
}

}  // namespace levelc::fuzz
