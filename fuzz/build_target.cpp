// The build of a new level from arbitrary text files, through level_file in a scratch folder.
// The input is cut at each "\n#####\n" into FSL_SHADERS.txt, FSL_GLOWS.ltx,
// FSL_LIGHT_DYNAMIC.ltx and the chunk file FSL_VB, in that order; a file the input does not
// reach is missing. The new level must hold exactly the chunks made of those files in the build
// order, or, when a text does not load, starts with a byte-order mark (UTF-8 EF BB BF, UTF-16
// FF FE or FE FF) or looks like UTF-16 without one, be the earlier new level unchanged. The model builds every chunk itself: the
// build order and the shader chunk from testing/reference_level.h, the glow and light records
// at their literal offsets from the values the LTX library's readers give, and the chunk
// headers; no builder of the tool takes part.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "ini/ini.h"
#include "io/diagnostics.h"
#include "io/endian.h"
#include "level/level_file.h"
#include "testing/reference_level.h"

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

void append_chunk(std::string& level, std::uint32_t id, std::string_view data) {
  std::array<std::byte, 8> header{};
  io::write_u32_le(header.data(), id);
  io::write_u32_le(header.data() + 4, static_cast<std::uint32_t>(data.size()));
  level.append(reinterpret_cast<const char*>(header.data()), header.size());
  level.append(data);
}

void put_u32(std::string& record, std::size_t offset, std::uint32_t value) {
  io::write_u32_le(reinterpret_cast<std::byte*>(record.data() + offset), value);
}

template <std::size_t N>
void put_floats(std::string& record, std::size_t offset, const std::array<float, N>& values) {
  for (std::size_t i = 0; i < N; ++i)
    io::write_f32_le(reinterpret_cast<std::byte*>(record.data() + offset + 4 * i), values[i]);
}

// Glows: one 18-byte record a section, in the document's order: position (three floats) at 0,
// radius at 12, shader_texture_id (u16) at 16. A key a section lacks keeps the previous
// section's value (0 in the first).
std::string glow_records(const ini& doc) {
  std::string data;
  std::array<float, 3> position{};
  std::array<float, 1> radius{};
  std::uint16_t texture = 0;
  for (const auto& [name, items] : doc.sections()) {
    doc.read_vec3(position, name, "position");
    doc.read_float(radius[0], name, "radius");
    doc.read_u16(texture, name, "shader_texture_id");
    std::string record(18, '\0');
    put_floats(record, 0, position);
    put_floats(record, 12, radius);
    io::write_u16_le(reinterpret_cast<std::byte*>(record.data() + 16), texture);
    data += record;
  }
  return data;
}

// The type a light's text names: point, spot and directional are 1 to 3, "UNKNOWN_0x" and one
// to eight hexadecimal digits (either case) the value they spell, any other text 1.
std::uint32_t light_type(std::string_view text) {
  if (text == "point") return 1;
  if (text == "spot") return 2;
  if (text == "directional") return 3;
  constexpr std::string_view prefix = "UNKNOWN_0x";
  const std::string_view digits = text.substr(std::min(text.size(), prefix.size()));
  if (!text.starts_with(prefix) || digits.empty() || digits.size() > 8) return 1;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const char lower = static_cast<char>(c | 0x20);
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (lower >= 'a' && lower <= 'f') {
      digit = static_cast<std::uint32_t>(lower - 'a' + 10);
    } else {
      return 1;
    }
    value = value * 16 + digit;
  }
  return value;
}

// Lights: one 108-byte record a section, in the document's order: controller_id (u32) at 0,
// the type (u32) at 4, diffuse, specular and ambient (four floats) at 8, 24 and 40, position
// and direction (three floats) at 56 and 68, range, falloff, attenuation0 to 2, theta and phi
// from 80. A key a section lacks keeps the previous section's value (0, and the type text "").
std::string light_records(const ini& doc) {
  constexpr std::array<std::string_view, 7> scalar_keys = {
      "range", "falloff", "attenuation0", "attenuation1", "attenuation2", "theta", "phi"};
  std::string data;
  std::uint32_t controller = 0;
  std::string type;
  std::array<float, 4> diffuse{}, specular{}, ambient{};
  std::array<float, 3> position{}, direction{};
  std::array<float, 7> scalars{};
  for (const auto& [name, items] : doc.sections()) {
    doc.read_int(controller, name, "controller_id");
    doc.read_string(type, name, "type");
    doc.read_color4(diffuse, name, "diffuse");
    doc.read_color4(specular, name, "specular");
    doc.read_color4(ambient, name, "ambient");
    doc.read_vec3(position, name, "position");
    doc.read_vec3(direction, name, "direction");
    for (std::size_t k = 0; k < scalar_keys.size(); ++k) doc.read_float(scalars[k], name, scalar_keys[k]);
    std::string record(108, '\0');
    put_u32(record, 0, controller);
    put_u32(record, 4, light_type(type));
    put_floats(record, 8, diffuse);
    put_floats(record, 24, specular);
    put_floats(record, 40, ambient);
    put_floats(record, 56, position);
    put_floats(record, 68, direction);
    put_floats(record, 80, scalars);
    data += record;
  }
  return data;
}

// The records of an LTX text, or nothing when it does not load.
std::optional<std::string> records(std::string_view text, std::string (*build)(const ini&)) {
  ini doc;
  if (!doc.load_from_text(std::string(text))) return std::nullopt;
  return build(doc);
}

// A text the build refuses for its encoding or its line ends: one that starts with a byte-order
// mark, whose first 1024 bytes are a quarter or more 0 bytes (UTF-16 without a mark), or that
// holds a carriage return and no line feed (old Mac line ends).
bool refused_encoding(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF") || text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return true;
  if (text.find('\n') == std::string_view::npos && text.find('\r') != std::string_view::npos) return true;
  const std::string_view start = text.substr(0, 1024);
  const auto zeros = static_cast<std::size_t>(std::count(start.begin(), start.end(), '\0'));
  return zeros > 0 && 4 * zeros >= start.size();
}

// The new level the files must give, or nothing when the build must fail.
std::optional<std::string> model_build(const std::array<std::optional<std::string_view>, 4>& parts) {
  for (std::size_t i = 0; i < 3; ++i)
    if (parts[i] && refused_encoding(*parts[i])) return std::nullopt;
  std::string level;
  for (const std::uint32_t id : testing_support::reference_build_order) {
    switch (id) {
      case 2:  // FSL_SHADERS
        if (parts[0]) append_chunk(level, id, testing_support::reference_shader_chunk(*parts[0]));
        break;
      case 7:  // FSL_GLOWS
        if (parts[1]) {
          const auto data = records(*parts[1], glow_records);
          if (!data) return std::nullopt;
          append_chunk(level, id, *data);
        }
        break;
      case 6:  // FSL_LIGHT_DYNAMIC
        if (parts[2]) {
          const auto data = records(*parts[2], light_records);
          if (!data) return std::nullopt;
          append_chunk(level, id, *data);
        }
        break;
      case 9:  // FSL_VB
        if (parts[3]) append_chunk(level, id, *parts[3]);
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
    io::diagnostic_list said;
    level_file build(said, dir.file("level"), dir.path().string());
    ok = build.compile();
    console = said.text();
  }

  const auto want = model_build(parts);
  check(ok == want.has_value(), want ? "a build of loadable texts succeeds" : "a build of a text that does not load fails",
        console.substr(0, 300));
  check(read_file(dir.file("level.new")) == (want ? *want : std::string(earlier_level)),
        want ? "the new level holds exactly the chunks of the files" : "a failed build leaves the earlier new level");
  if (!want) {
    check(console.find("ERROR: ") != std::string::npos || console.find(":1: error: the file") != std::string::npos,
          "a failed build says why");
  }
  std::sort(expected_entries.begin(), expected_entries.end());
  check(dir.entries() == expected_entries, "nothing but the files and the new level is left in the folder");
}

}  // namespace levelc::fuzz
