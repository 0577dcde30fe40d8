// The build of a new level from arbitrary text files, through level_file in a scratch folder.
// The input is cut at each "\n#####\n" into FSL_SHADERS.txt, FSL_GLOWS.ltx,
// FSL_LIGHT_DYNAMIC.ltx and the chunk file FSL_VB, in that order; a file the input does not
// reach is missing. The new level must hold exactly the chunks made of those files in the build
// order, or, when a text does not load or starts with a byte-order mark (UTF-8 EF BB BF, UTF-16
// FF FE or FE FF), be the earlier new level unchanged. The model takes the build order from
// tests/reference_level.h and writes the chunk headers itself.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/glows.h"
#include "codecs/lights.h"
#include "codecs/shader_list.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "ini/ini.h"
#include "io/console.h"
#include "io/endian.h"
#include "level/level_file.h"
#include "tests/reference_level.h"

namespace levelc::fuzz {
namespace {

constexpr std::string_view separator = "\n#####\n";
constexpr std::array<std::string_view, 4> file_names = {"FSL_SHADERS.txt", "FSL_GLOWS.ltx",
                                                        "FSL_LIGHT_DYNAMIC.ltx", "FSL_VB"};
constexpr std::string_view earlier_level = "an earlier new level\n";

std::array<std::optional<std::string_view>, 4> cut(std::string_view input) {
  std::array<std::optional<std::string_view>, 4> parts;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t at = i + 1 < parts.size() ? input.find(separator) : std::string_view::npos;
    parts[i] = input.substr(0, at);
    if (at == std::string_view::npos) break;
    input.remove_prefix(at + separator.size());
  }
  return parts;
}

void append_chunk(std::string& level, std::uint32_t id, std::span<const std::byte> data) {
  std::array<std::byte, 8> header{};
  io::write_u32_le(header.data(), id);
  io::write_u32_le(header.data() + 4, static_cast<std::uint32_t>(data.size()));
  level.append(reinterpret_cast<const char*>(header.data()), header.size());
  level.append(reinterpret_cast<const char*>(data.data()), data.size());
}

// The records of an LTX text, or nothing when it does not load.
std::optional<std::vector<std::byte>> records(std::string_view text, std::string_view name,
                                              std::vector<std::byte> (*build)(const ini&, std::string_view)) {
  io::console_capture quiet;
  ini doc;
  if (!doc.load_from_text(std::string(text))) return std::nullopt;
  return build(doc, name);
}

bool starts_with_a_mark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF") || text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
}

// The new level the files must give, or nothing when the build must fail.
std::optional<std::string> model_build(const std::array<std::optional<std::string_view>, 4>& parts) {
  for (std::size_t i = 0; i < 3; ++i)
    if (parts[i] && starts_with_a_mark(*parts[i])) return std::nullopt;
  std::string level;
  for (const std::uint32_t id : testing_support::reference_build_order) {
    switch (id) {
      case 2:  // FSL_SHADERS
        if (parts[0]) append_chunk(level, id, codecs::build_shader_list(*parts[0]));
        break;
      case 7:  // FSL_GLOWS
        if (parts[1]) {
          const auto data = records(*parts[1], file_names[1], codecs::build_glows);
          if (!data) return std::nullopt;
          append_chunk(level, id, *data);
        }
        break;
      case 6:  // FSL_LIGHT_DYNAMIC
        if (parts[2]) {
          const auto data = records(*parts[2], file_names[2], codecs::build_lights);
          if (!data) return std::nullopt;
          append_chunk(level, id, *data);
        }
        break;
      case 9:  // FSL_VB
        if (parts[3]) append_chunk(level, id, as_bytes(*parts[3]));
        break;
      default:
        break;
    }
  }
  return level;
}

}  // namespace

void build_target(std::span<const std::uint8_t> data) {
  const auto& dir = scratch();
  dir.clear();
  const auto parts = cut(as_text(data));
  std::vector<std::string> expected_entries = {"level", "level.new"};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i]) continue;
    write_file(dir.file(file_names[i]), *parts[i]);
    expected_entries.emplace_back(file_names[i]);
  }
  write_file(dir.file("level"), "");
  write_file(dir.file("level.new"), earlier_level);

  bool ok = false;
  std::string console;
  {
    io::console_capture capture;
    level_file build(dir.file("level"), dir.path().string());
    ok = build.compile();
    console = capture.text();
  }

  const auto want = model_build(parts);
  check(ok == want.has_value(), want ? "a build of loadable texts succeeds" : "a build of a text that does not load fails",
        console.substr(0, 300));
  check(read_file(dir.file("level.new")) == (want ? *want : std::string(earlier_level)),
        want ? "the new level holds exactly the chunks of the files" : "a failed build leaves the earlier new level");
  if (!want) {
    check(console.find("ERROR: ") != std::string::npos || console.find(":1: the file ") != std::string::npos,
          "a failed build says why");
  }
  std::sort(expected_entries.begin(), expected_entries.end());
  check(dir.entries() == expected_entries, "nothing but the files and the new level is left in the folder");
}

}  // namespace levelc::fuzz
