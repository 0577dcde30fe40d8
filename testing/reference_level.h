#pragma once
// The level container, the shader list both ways and the glow and light texts written down a
// second time, apart from level/ and codecs/, for the models in the tests and fuzz targets to
// check those against: the chunk names and the build order as literal lists, the records read
// at literal offsets, and every float formatted by the C library. A wrong table, builder or
// writer in the tool then disagrees with these instead of agreeing with itself.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "io/endian.h"
#include "testing/reference_numbers.h"

namespace levelc::testing_support {

// The names of chunk ids 0 to 11, which are also the names of their chunk files.
inline constexpr std::array<std::string_view, 12> reference_chunk_names = {
    "FSL_UNKNOWN_0x0", "FSL_HEADER",        "FSL_SHADERS", "FSL_VISUALS", "FSL_PORTALS",
    "FSL_UNKNOWN_0x5", "FSL_LIGHT_DYNAMIC", "FSL_GLOWS",   "FSL_SECTORS", "FSL_VB",
    "FSL_IB",          "FSL_SWIS"};

// The ids in the order a build writes them.
inline constexpr std::array<std::uint32_t, 11> reference_build_order = {1, 4, 6, 7, 3, 2, 8, 9, 5, 10, 11};

inline constexpr std::size_t reference_glow_size = 18;
inline constexpr std::size_t reference_light_size = 108;

// Every name a split can write: the chunk files of the copied chunks, then the three texts.
inline const std::vector<std::string> split_outputs = {
    "FSL_UNKNOWN_0x0", "FSL_HEADER",    "FSL_VISUALS", "FSL_PORTALS", "FSL_UNKNOWN_0x5",
    "FSL_SECTORS",     "FSL_VB",        "FSL_IB",      "FSL_SWIS",    "FSL_SHADERS.txt",
    "FSL_GLOWS.ltx",   "FSL_LIGHT_DYNAMIC.ltx"};

namespace reference_detail {

inline const std::byte* at(std::string_view data, std::size_t offset) {
  return reinterpret_cast<const std::byte*>(data.data() + offset);
}

// `count` floats from `offset`, each as %.6f, separated by ",".
inline std::string floats(std::string_view record, std::size_t offset, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) text += ',';
    text += reference_fixed6(io::read_f32_le(at(record, offset + 4 * i)));
  }
  return text;
}

// "[" word index "]": five digits up to 100000 records, beyond that the digits of the last index.
inline std::string section(std::string_view word, std::size_t index, std::size_t records) {
  std::size_t width = 5;
  for (std::size_t last = records == 0 ? 0 : records - 1; last >= 100000; last /= 10) ++width;
  const std::string digits = std::to_string(index);
  const std::size_t zeros = digits.size() < width ? width - digits.size() : 0;
  std::string text = "[";
  text.append(word).append(zeros, '0').append(digits).append("]\n");
  return text;
}

}  // namespace reference_detail

// FSL_SHADERS.txt for shader chunk data: the u32 count at 0, the empty name 0 at 4 (skipped),
// then the names from 5, each ended by a 0 byte or by the end of the data, one a line: count - 1
// names, or as many as the data holds when that is fewer (or the count is 0). Data of five
// bytes or less holds no names.
inline std::string reference_shaders_text(std::string_view data) {
  if (data.size() <= 5) return {};
  const std::uint32_t count = io::read_u32_le(reference_detail::at(data, 0));
  std::string text;
  std::string_view names = data.substr(5);
  for (std::uint64_t i = 1; count == 0 || i < count; ++i) {
    const std::size_t zero = names.find('\0');
    text.append(names.substr(0, zero)).append("\n");
    if (zero == std::string_view::npos) break;
    names.remove_prefix(zero + 1);
  }
  return text;
}

// The shader chunk for the text of FSL_SHADERS.txt: its lines (ended by LF or CR LF; text
// after the last LF is a line when not empty), each cut at every 0 byte into names; the count
// (names + 1, u32), one 0 byte for the empty name 0, then each name and a 0 byte.
inline std::string reference_shader_chunk(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    const std::size_t end = lf > start && text[lf - 1] == '\r' ? lf - 1 : lf;
    lines.push_back(text.substr(start, end - start));
    start = lf + 1;
  }
  std::string names;
  std::uint32_t count = 1;
  for (const std::string_view line : lines) {
    for (const char c : line) {
      names += c;
      if (c == '\0') ++count;
    }
    names += '\0';
    ++count;
  }
  std::string data(5, '\0');
  io::write_u32_le(reinterpret_cast<std::byte*>(data.data()), count);
  return data + names;
}

// FSL_GLOWS.ltx for glow chunk data of whole records.
inline std::string reference_glows_text(std::string_view data) {
  using namespace reference_detail;
  const std::size_t records = data.size() / reference_glow_size;
  std::string text;
  for (std::size_t i = 0; i < records; ++i) {
    const std::string_view r = data.substr(i * reference_glow_size, reference_glow_size);
    text += section("glow", i, records);
    text += "position = " + floats(r, 0, 3) + "\n";
    text += "radius = " + floats(r, 12, 1) + "\n";
    text += "shader_texture_id = " + std::to_string(io::read_u16_le(at(r, 16))) + "\n\n";
  }
  return text;
}

// FSL_LIGHT_DYNAMIC.ltx for light chunk data of whole records.
inline std::string reference_lights_text(std::string_view data) {
  using namespace reference_detail;
  constexpr const char* type_names[] = {"UNKNOWN_0x0", "point", "spot", "directional"};
  constexpr const char* scalar_keys[] = {"range",        "falloff", "attenuation0", "attenuation1",
                                         "attenuation2", "theta",   "phi"};
  const std::size_t records = data.size() / reference_light_size;
  std::string text;
  for (std::size_t i = 0; i < records; ++i) {
    const std::string_view r = data.substr(i * reference_light_size, reference_light_size);
    const std::uint32_t type = io::read_u32_le(at(r, 4));
    char type_text[32];
    if (type < 4) {
      std::snprintf(type_text, sizeof type_text, "%s", type_names[type]);
    } else {
      std::snprintf(type_text, sizeof type_text, "UNKNOWN_0x%x", static_cast<unsigned>(type));
    }
    text += section("light", i, records);
    text += "controller_id=" + std::to_string(io::read_u32_le(at(r, 0))) + "\n";
    text += "type=" + std::string(type_text) + "\n";
    text += "position=" + floats(r, 56, 3) + "\n";
    text += "direction=" + floats(r, 68, 3) + "\n";
    text += "diffuse=" + floats(r, 8, 4) + "\n";
    text += "specular=" + floats(r, 24, 4) + "\n";
    text += "ambient=" + floats(r, 40, 4) + "\n";
    for (std::size_t k = 0; k < 7; ++k) text += std::string(scalar_keys[k]) + "=" + floats(r, 80 + 4 * k, 1) + "\n";
    text += "\n";
  }
  return text;
}

// The fingerprint a split records for a level of chunks of at most 128 KiB each and nothing after
// its last chunk: each chunk's header and data are taken whole, so it is 64-bit FNV-1a over the
// level's bytes, then over the 8 bytes of the count of bytes after the last chunk (0), as
// 16 hexadecimal digits.
inline std::string reference_small_level_fingerprint(std::string_view level) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  const auto add = [&](unsigned char byte) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  };
  for (const char c : level) add(static_cast<unsigned char>(c));
  for (int i = 0; i < 8; ++i) add(0);
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

}  // namespace levelc::testing_support
