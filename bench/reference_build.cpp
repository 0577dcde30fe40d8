// reference_build OUT: the straightforward builder that the benchmark measures `levelc c`
// against. It reads the chunk and text files that a split left in the current folder and
// writes the level OUT in the build's chunk order. The LTX files are loaded the plain way:
// std::getline per line into a std::map of std::map of std::string, then every number is
// read with strtof (or strtol) per component. For files that a split wrote it builds the same
// level as levelc, byte for byte (the runner checks that before it times anything).
//
// It is a yardstick, not a second tool: no parent sections, no multi-line values, no
// messages; any fault only gives exit status 1.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "io/endian.h"

namespace {

using levelc::io::write_f32_le;
using levelc::io::write_u16_le;
using levelc::io::write_u32_le;
using sections = std::map<std::string, std::map<std::string, std::string>>;

constexpr std::size_t glow_size = 18;
constexpr std::size_t light_size = 108;

const char* const chunk_names[] = {
    "FSL_UNKNOWN_0x0", "FSL_HEADER",        "FSL_SHADERS", "FSL_VISUALS", "FSL_PORTALS",
    "FSL_UNKNOWN_0x5", "FSL_LIGHT_DYNAMIC", "FSL_GLOWS",   "FSL_SECTORS", "FSL_VB",
    "FSL_IB",          "FSL_SWIS"};
constexpr std::uint32_t write_order[] = {1, 4, 6, 7, 3, 2, 8, 9, 5, 10, 11};

const char* const white = " \t\n\v\f\r";

std::string trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(white);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(white) - first + 1);
}

// Sections, items and comments; a header's parent list is ignored.
bool load_ltx(const char* name, sections& doc) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::string line;
  std::string current;
  bool in_section = false;
  while (std::getline(in, line)) {
    const std::size_t comment = line.find(';');
    if (comment != std::string::npos) line.erase(comment);
    line = trimmed(line);
    if (line.empty()) continue;
    if (line[0] == '[') {
      current = line.substr(1, line.find(']') - 1);
      doc[current];
      in_section = true;
      continue;
    }
    if (!in_section) return false;
    const std::size_t eq = line.find('=');
    std::string key = trimmed(line.substr(0, eq));
    std::string value = eq == std::string::npos ? std::string() : trimmed(line.substr(eq + 1));
    doc[current][key] = value;
  }
  return true;
}

// The value of `key`, or null: a missing key keeps the previous section's value.
const std::string* find(const std::map<std::string, std::string>& items, const char* key) {
  const auto it = items.find(key);
  return it == items.end() ? nullptr : &it->second;
}

// The first `count` comma-separated floats of `text`, strtof each; missing ones are 0.
void read_floats(const std::string* text, float* out, int count) {
  if (text == nullptr) return;
  std::size_t at = 0;
  for (int i = 0; i < count; ++i) {
    if (at > text->size()) {
      out[i] = 0.0f;
      continue;
    }
    const std::size_t comma = text->find(',', at);
    const std::string piece =
        text->substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    out[i] = std::strtof(piece.c_str(), nullptr);
    at = comma == std::string::npos ? text->size() + 1 : comma + 1;
  }
}

void read_integer(const std::string* text, std::uint32_t& out) {
  if (text != nullptr) out = static_cast<std::uint32_t>(std::strtoll(text->c_str(), nullptr, 10));
}

std::vector<std::byte> build_glows(const sections& doc) {
  std::vector<std::byte> data(doc.size() * glow_size);
  float position[3] = {};
  float radius = 0;
  std::uint32_t shader = 0;
  std::byte* at = data.data();
  for (const auto& [name, items] : doc) {
    read_floats(find(items, "position"), position, 3);
    read_floats(find(items, "radius"), &radius, 1);
    read_integer(find(items, "shader_texture_id"), shader);
    for (int i = 0; i < 3; ++i) write_f32_le(at + 4 * i, position[i]);
    write_f32_le(at + 12, radius);
    write_u16_le(at + 16, static_cast<std::uint16_t>(shader & 0xFFFFu));
    at += glow_size;
  }
  return data;
}

std::vector<std::byte> build_lights(const sections& doc) {
  static const char* const float_keys[] = {
      "diffuse", "specular",     "ambient",      "position",     "direction", "range",
      "falloff", "attenuation0", "attenuation1", "attenuation2", "theta",     "phi"};
  static const int float_counts[] = {4, 4, 4, 3, 3, 1, 1, 1, 1, 1, 1, 1};
  std::vector<std::byte> data(doc.size() * light_size);
  std::uint32_t controller = 0;
  std::uint32_t type = 1;
  float floats[25] = {};  // diffuse to phi, in record order
  std::byte* at = data.data();
  for (const auto& [name, items] : doc) {
    read_integer(find(items, "controller_id"), controller);
    if (const std::string* t = find(items, "type")) {
      type = *t == "spot" ? 2 : *t == "directional" ? 3 : 1;
    }
    float* next = floats;
    for (int k = 0; k < 12; ++k) {
      read_floats(find(items, float_keys[k]), next, float_counts[k]);
      next += float_counts[k];
    }
    write_u32_le(at, controller);
    write_u32_le(at + 4, type);
    for (int i = 0; i < 25; ++i) write_f32_le(at + 8 + 4 * i, floats[i]);
    at += light_size;
  }
  return data;
}

std::vector<std::byte> build_shaders(std::ifstream& in) {
  std::vector<std::byte> data(5);
  std::uint32_t count = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++count;
    for (const char c : line) data.push_back(static_cast<std::byte>(c));
    data.push_back(std::byte{0});
  }
  write_u32_le(data.data(), count + 1);
  return data;
}

bool read_file(const char* name, std::vector<std::byte>& data) {
  std::FILE* in = std::fopen(name, "rb");
  if (in == nullptr) return false;
  std::fseek(in, 0, SEEK_END);
  data.resize(static_cast<std::size_t>(std::ftell(in)));
  std::fseek(in, 0, SEEK_SET);
  const bool ok = std::fread(data.data(), 1, data.size(), in) == data.size();
  std::fclose(in);
  return ok;
}

void put_chunk(std::FILE* out, std::uint32_t id, const std::vector<std::byte>& data) {
  std::byte header[8];
  write_u32_le(header, id);
  write_u32_le(header + 4, static_cast<std::uint32_t>(data.size()));
  std::fwrite(header, 1, sizeof header, out);
  std::fwrite(data.data(), 1, data.size(), out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: reference_build OUT\n", stderr);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  bool ok = true;
  for (const std::uint32_t id : write_order) {
    std::vector<std::byte> data;
    if (id == 6 || id == 7) {
      const char* name = id == 6 ? "FSL_LIGHT_DYNAMIC.ltx" : "FSL_GLOWS.ltx";
      sections doc;
      if (!load_ltx(name, doc)) continue;
      put_chunk(out, id, id == 6 ? build_lights(doc) : build_glows(doc));
    } else if (id == 2) {
      std::ifstream in("FSL_SHADERS.txt", std::ios::binary);
      if (!in) continue;
      put_chunk(out, id, build_shaders(in));
    } else if (read_file(chunk_names[id], data)) {
      put_chunk(out, id, data);
    }
  }
  ok = std::ferror(out) == 0;
  return std::fclose(out) == 0 && ok ? 0 : 1;
}
