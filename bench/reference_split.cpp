// reference_split LEVEL: the straightforward splitter that the benchmark measures `levelc d`
// against. It reads each chunk whole with fread, writes copied chunks with fwrite and the
// shader, glow and light text with fputs and fprintf("%.6f") on buffered FILE streams, into
// the current folder. For a well-formed level it writes the same files as levelc, byte for
// byte (the runner checks that before it times anything).
//
// It is a yardstick, not a second tool: no temporary files, no messages, and any fault (a
// missing level, a short chunk, a chunk the tool would refuse) only gives exit status 1.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "io/endian.h"

namespace {

using levelc::io::read_f32_le;
using levelc::io::read_u16_le;
using levelc::io::read_u32_le;

constexpr std::size_t glow_size = 18;
constexpr std::size_t light_size = 108;

const char* const chunk_names[] = {
    "FSL_UNKNOWN_0x0", "FSL_HEADER",        "FSL_SHADERS", "FSL_VISUALS", "FSL_PORTALS",
    "FSL_UNKNOWN_0x5", "FSL_LIGHT_DYNAMIC", "FSL_GLOWS",   "FSL_SECTORS", "FSL_VB",
    "FSL_IB",          "FSL_SWIS"};

// Five index digits up to 100000 records, else as many as the last index has: the tool's rule.
int section_width(std::size_t records) {
  int digits = 1;
  for (std::size_t last = records > 1 ? records - 1 : 0; last >= 10; last /= 10) ++digits;
  return digits > 5 ? digits : 5;
}

double f(const std::byte* p) { return static_cast<double>(read_f32_le(p)); }

bool write_file(const char* name, const std::vector<std::byte>& data) {
  std::FILE* out = std::fopen(name, "wb");
  if (out == nullptr) return false;
  const bool ok = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  return std::fclose(out) == 0 && ok;
}

bool write_shaders(const std::vector<std::byte>& data) {
  std::FILE* out = std::fopen("FSL_SHADERS.txt", "w");
  if (out == nullptr) return false;
  const std::uint32_t count = data.size() < 4 ? 0 : read_u32_le(data.data());
  const std::uint32_t limit = count - 1u;
  if (limit != 0 && data.size() > 5) {
    std::size_t at = 5;
    for (std::uint32_t written = 0;;) {
      std::string name;
      while (at < data.size() && data[at] != std::byte{0})
        name.push_back(static_cast<char>(data[at++]));
      std::fputs(name.c_str(), out);
      std::fputc('\n', out);
      if (++written == limit || at == data.size()) break;
      ++at;
    }
  }
  return std::fclose(out) == 0;
}

bool write_glows(const std::vector<std::byte>& data) {
  if (data.size() % glow_size != 0) return false;
  std::FILE* out = std::fopen("FSL_GLOWS.ltx", "w");
  if (out == nullptr) return false;
  const std::size_t records = data.size() / glow_size;
  const int width = section_width(records);
  for (std::size_t i = 0; i < records; ++i) {
    const std::byte* r = data.data() + i * glow_size;
    std::fprintf(out, "[glow%0*zu]\n", width, i);
    std::fprintf(out, "position = %.6f,%.6f,%.6f\n", f(r), f(r + 4), f(r + 8));
    std::fprintf(out, "radius = %.6f\n", f(r + 12));
    std::fprintf(out, "shader_texture_id = %u\n", static_cast<unsigned>(read_u16_le(r + 16)));
    std::fputc('\n', out);
  }
  return std::fclose(out) == 0;
}

bool write_lights(const std::vector<std::byte>& data) {
  static const char* const type_names[] = {"UNKNOWN_0x0", "point", "spot", "directional"};
  static const char* const scalar_keys[] = {
      "range", "falloff", "attenuation0", "attenuation1", "attenuation2", "theta", "phi"};
  if (data.size() % light_size != 0) return false;
  std::FILE* out = std::fopen("FSL_LIGHT_DYNAMIC.ltx", "w");
  if (out == nullptr) return false;
  const std::size_t records = data.size() / light_size;
  const int width = section_width(records);
  for (std::size_t i = 0; i < records; ++i) {
    const std::byte* r = data.data() + i * light_size;
    std::fprintf(out, "[light%0*zu]\n", width, i);
    std::fprintf(out, "controller_id=%u\n", static_cast<unsigned>(read_u32_le(r)));
    const std::uint32_t type = read_u32_le(r + 4);
    if (type < 4) {
      std::fprintf(out, "type=%s\n", type_names[type]);
    } else {
      std::fprintf(out, "type=UNKNOWN_0x%x\n", static_cast<unsigned>(type));
    }
    std::fprintf(out, "position=%.6f,%.6f,%.6f\n", f(r + 56), f(r + 60), f(r + 64));
    std::fprintf(out, "direction=%.6f,%.6f,%.6f\n", f(r + 68), f(r + 72), f(r + 76));
    std::fprintf(out, "diffuse=%.6f,%.6f,%.6f,%.6f\n", f(r + 8), f(r + 12), f(r + 16), f(r + 20));
    std::fprintf(out, "specular=%.6f,%.6f,%.6f,%.6f\n", f(r + 24), f(r + 28), f(r + 32), f(r + 36));
    std::fprintf(out, "ambient=%.6f,%.6f,%.6f,%.6f\n", f(r + 40), f(r + 44), f(r + 48), f(r + 52));
    for (std::size_t k = 0; k < 7; ++k)
      std::fprintf(out, "%s=%.6f\n", scalar_keys[k], f(r + 80 + 4 * k));
    std::fputc('\n', out);
  }
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: reference_split LEVEL\n", stderr);
    return 2;
  }
  std::FILE* level = std::fopen(argv[1], "rb");
  if (level == nullptr) return 1;
  bool ok = true;
  for (;;) {
    std::byte header[8];
    const std::size_t got = std::fread(header, 1, sizeof header, level);
    if (got < sizeof header) {
      ok = std::ferror(level) == 0;
      break;
    }
    const std::uint32_t id = read_u32_le(header);
    const std::uint32_t size = read_u32_le(header + 4);
    if (id > 11) {
      ok = false;
      break;
    }
    std::vector<std::byte> data(size);
    if (std::fread(data.data(), 1, size, level) != size) {
      ok = false;
      break;
    }
    switch (id) {
      case 2:
        ok = write_shaders(data);
        break;
      case 6:
        ok = write_lights(data);
        break;
      case 7:
        ok = write_glows(data);
        break;
      default:
        ok = write_file(chunk_names[id], data);
        break;
    }
    if (!ok) break;
  }
  std::fclose(level);
  return ok ? 0 : 1;
}
