// A split followed by a build gives the level back. The input makes glow, light and shader
// records and copied chunks of any content; the level holds them in the build's chunk order, so
// the new level must equal it byte for byte, except that each glow and light float comes back
// as the float nearest to its six-decimal text (as %.6f writes it and atof reads it). Light
// types all come back: those without a name through their "UNKNOWN_0x" text.
#include <array>
#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/glows.h"
#include "codecs/lights.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/reference_numbers.h"
#include "fuzz/targets.h"
#include "io/console.h"
#include "io/endian.h"
#include "level/chunk.h"
#include "level/level_file.h"

namespace levelc::fuzz {
namespace {

constexpr std::size_t max_glows = 12;
constexpr std::size_t max_lights = 4;
constexpr std::size_t max_names = 8;
constexpr std::size_t max_name_length = 12;
constexpr std::size_t max_copied_length = 24;

float through_text(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
  return reference_float_of(reference_double(text));
}

template <std::size_t N>
void through_text(std::array<float, N>& values) {
  for (float& v : values) v = through_text(v);
}

std::string glows_back(const std::string& data) {
  std::string out = data;
  for (std::size_t at = 0; at < data.size(); at += codecs::glow_record::size) {
    auto* bytes = reinterpret_cast<std::byte*>(out.data() + at);
    auto r = codecs::glow_record::read(bytes);
    through_text(r.position);
    r.radius = through_text(r.radius);
    r.write(bytes);
  }
  return out;
}

std::string lights_back(const std::string& data) {
  std::string out = data;
  for (std::size_t at = 0; at < data.size(); at += codecs::light_record::size) {
    auto* bytes = reinterpret_cast<std::byte*>(out.data() + at);
    auto r = codecs::light_record::read(bytes);
    through_text(r.diffuse);
    through_text(r.specular);
    through_text(r.ambient);
    through_text(r.position);
    through_text(r.direction);
    for (float* f : {&r.range, &r.falloff, &r.attenuation0, &r.attenuation1, &r.attenuation2, &r.theta, &r.phi}) {
      *f = through_text(*f);
    }
    r.write(bytes);
  }
  return out;
}

// A shader list of the layout the build writes: the count includes the empty name 0, and no
// name holds a 0 byte or a line end, or ends with a carriage return that a line end would take.
std::string shader_list(byte_reader& in) {
  const std::size_t names = in.u8() % (max_names + 1);
  std::string data(5, '\0');
  for (std::size_t i = 0; i < names; ++i) {
    std::string name = in.bytes(in.u8() % (max_name_length + 1));
    for (char& c : name) {
      if (c == '\0' || c == '\n') c = '_';
    }
    if (!name.empty() && name.back() == '\r') name.back() = '_';
    data += name;
    data += '\0';
  }
  io::write_u32_le(reinterpret_cast<std::byte*>(data.data()), static_cast<std::uint32_t>(names + 1));
  return data;
}

void append_chunk(std::string& level, std::uint32_t id, std::string_view data) {
  std::array<std::byte, chunk_header::size> header{};
  chunk_header{id, static_cast<std::uint32_t>(data.size())}.write(header);
  level.append(reinterpret_cast<const char*>(header.data()), header.size());
  level.append(data);
}

}  // namespace

void round_trip_target(std::span<const std::uint8_t> input) {
  byte_reader in(input);
  const std::string glows = in.padded((in.u8() % (max_glows + 1)) * codecs::glow_record::size);
  const std::string lights = in.padded((in.u8() % (max_lights + 1)) * codecs::light_record::size);
  const std::string shaders = shader_list(in);

  std::string level;
  std::string expected;
  for (const std::uint32_t id : chunk_write_order) {
    std::string data;
    std::string back;
    switch (id) {
      case chunk_id::glows: data = glows; back = glows_back(glows); break;
      case chunk_id::light_dynamic: data = lights; back = lights_back(lights); break;
      case chunk_id::shaders: data = back = shaders; break;
      case chunk_id::header: data = back = in.padded(4) + in.bytes(in.u8() % max_copied_length); break;
      default: data = back = in.bytes(in.u8() % max_copied_length); break;
    }
    append_chunk(level, id, data);
    append_chunk(expected, id, back);
  }

  const auto& dir = scratch();
  dir.clear();
  write_file(dir.file("level"), level);
  std::string console;
  bool split_ok = false;
  bool build_ok = false;
  {
    io::console_capture capture;
    split_ok = level_file(dir.file("level"), dir.path().string()).decompile();
    build_ok = split_ok && level_file(dir.file("level"), dir.path().string()).compile();
    console = capture.text();
  }
  check(split_ok && build_ok, "a sound level splits and builds", console.substr(0, 300));
  check(read_file(dir.file("level.new")) == expected, "the new level is the level, with the text's rounding");
}

}  // namespace levelc::fuzz
