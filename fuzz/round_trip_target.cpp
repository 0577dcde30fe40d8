// A split followed by a build gives the level back. The input makes glow, light and shader
// records and copied chunks of any content; the level holds them in the build's chunk order, so
// the new level must equal it byte for byte, except that each glow and light float comes back
// as the float nearest to its six-decimal text (as %.6f writes it and atof reads it); light
// types all come back, those without a name through their "UNKNOWN_0x" text. The model takes
// the build order from testing/reference_level.h and rounds the floats through the C library's
// text, at the records' literal offsets.
#include <array>
#include <cstdint>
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

constexpr std::size_t max_glows = 12;
constexpr std::size_t max_lights = 4;
constexpr std::size_t max_names = 8;
constexpr std::size_t max_name_length = 12;
constexpr std::size_t max_copied_length = 24;

using testing_support::reference_build_order;
using testing_support::reference_glow_size;
using testing_support::reference_light_size;

// The float nearest to the float's %.6f text.
float through_text(float value) {
  using namespace testing_support;
  return reference_float_of(reference_double(reference_fixed6(value)));
}

// Sends the `count` floats from `offset` of every record through their text.
void floats_through_text(std::string& data, std::size_t record_size, std::size_t offset, std::size_t count) {
  for (std::size_t at = 0; at < data.size(); at += record_size) {
    for (std::size_t i = 0; i < count; ++i) {
      auto* bytes = reinterpret_cast<std::byte*>(data.data() + at + offset + 4 * i);
      io::write_f32_le(bytes, through_text(io::read_f32_le(bytes)));
    }
  }
}

// Glows: position and radius, four floats from offset 0.
std::string glows_back(std::string data) {
  floats_through_text(data, reference_glow_size, 0, 4);
  return data;
}

// Lights: the type comes back whatever it is; the 25 floats from offset 8 (diffuse to phi) go
// through their text.
std::string lights_back(std::string data) {
  floats_through_text(data, reference_light_size, 8, 25);
  return data;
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
    // Nor does the first name start with the bytes of a byte-order mark: the build refuses a
    // text that starts with one.
    if (i == 0 && (name.starts_with("\xEF\xBB\xBF") || name.starts_with("\xFF\xFE") ||
                   name.starts_with("\xFE\xFF")))
      name.front() = '_';
    data += name;
    data += '\0';
  }
  io::write_u32_le(reinterpret_cast<std::byte*>(data.data()), static_cast<std::uint32_t>(names + 1));
  return data;
}

void append_chunk(std::string& level, std::uint32_t id, std::string_view data) {
  std::array<std::byte, 8> header{};
  io::write_u32_le(header.data(), id);
  io::write_u32_le(header.data() + 4, static_cast<std::uint32_t>(data.size()));
  level.append(reinterpret_cast<const char*>(header.data()), header.size());
  level.append(data);
}

}  // namespace

void round_trip_target(std::span<const std::uint8_t> input) {
  byte_reader in(input);
  const std::string glows = in.padded((in.u8() % (max_glows + 1)) * reference_glow_size);
  const std::string lights = in.padded((in.u8() % (max_lights + 1)) * reference_light_size);
  const std::string shaders = shader_list(in);

  std::string level;
  std::string expected;
  for (const std::uint32_t id : reference_build_order) {
    std::string data;
    std::string back;
    switch (id) {
      case 7: data = glows; back = glows_back(glows); break;
      case 6: data = lights; back = lights_back(lights); break;
      case 2: data = back = shaders; break;
      case 1: data = back = in.padded(4) + in.bytes(in.u8() % max_copied_length); break;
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
    io::diagnostic_list said;
    split_ok = level_file(said, dir.file("level"), dir.path().string()).decompile();
    build_ok = split_ok && level_file(said, dir.file("level"), dir.path().string()).compile();
    console = said.text();
  }
  check(split_ok && build_ok, "a sound level splits and builds", console.substr(0, 300));
  check(read_file(dir.file("level.new")) == expected, "the new level is the level, with the text's rounding");
}

}  // namespace levelc::fuzz
