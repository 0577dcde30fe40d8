#pragma once
// The glow and light records as plain structs, read and written byte by byte: the chunks'
// layouts written down a second time, apart from the codecs' field tables, for the tests, fuzz
// targets and benchmarks to make and check records with.
#include <array>
#include <cstddef>
#include <cstdint>

#include "io/endian.h"

namespace levelc::testing_support {

// Little-endian, packed: position (three f32) at 0, radius (f32) at 12, shader texture id
// (u16) at 16. Records sit at any offset.
struct glow_record {
  static constexpr std::size_t size = 18;

  std::array<float, 3> position{};
  float radius = 0;
  std::uint16_t shader_texture_id = 0;

  static glow_record read(const std::byte* bytes) {
    glow_record r;
    for (std::size_t i = 0; i < 3; ++i) r.position[i] = io::read_f32_le(bytes + 4 * i);
    r.radius = io::read_f32_le(bytes + 12);
    r.shader_texture_id = io::read_u16_le(bytes + 16);
    return r;
  }

  void write(std::byte* bytes) const {
    for (std::size_t i = 0; i < 3; ++i) io::write_f32_le(bytes + 4 * i, position[i]);
    io::write_f32_le(bytes + 12, radius);
    io::write_u16_le(bytes + 16, shader_texture_id);
  }
};

// Little-endian, packed: controller id (u32) at 0, type (u32) at 4, diffuse, specular and
// ambient (four f32 each) at 8, 24 and 40, position and direction (three f32 each) at 56 and
// 68, then range, falloff, attenuation0 to 2, theta and phi (f32) from 80 to 104.
struct light_record {
  static constexpr std::size_t size = 108;

  std::uint32_t controller_id = 0;
  std::uint32_t type = 1;
  std::array<float, 4> diffuse{};
  std::array<float, 4> specular{};
  std::array<float, 4> ambient{};
  std::array<float, 3> position{};
  std::array<float, 3> direction{};
  float range = 0;
  float falloff = 0;
  float attenuation0 = 0;
  float attenuation1 = 0;
  float attenuation2 = 0;
  float theta = 0;
  float phi = 0;

  static light_record read(const std::byte* bytes) {
    light_record r;
    r.controller_id = io::read_u32_le(bytes);
    r.type = io::read_u32_le(bytes + 4);
    std::size_t at = 8;
    for (auto* floats : {r.diffuse.data(), r.specular.data(), r.ambient.data()}) {
      for (std::size_t i = 0; i < 4; ++i, at += 4) floats[i] = io::read_f32_le(bytes + at);
    }
    for (auto* floats : {r.position.data(), r.direction.data()}) {
      for (std::size_t i = 0; i < 3; ++i, at += 4) floats[i] = io::read_f32_le(bytes + at);
    }
    for (float* f : r.scalars()) {
      *f = io::read_f32_le(bytes + at);
      at += 4;
    }
    return r;
  }

  void write(std::byte* bytes) const {
    io::write_u32_le(bytes, controller_id);
    io::write_u32_le(bytes + 4, type);
    light_record copy = *this;
    std::size_t at = 8;
    for (const auto* floats : {diffuse.data(), specular.data(), ambient.data()}) {
      for (std::size_t i = 0; i < 4; ++i, at += 4) io::write_f32_le(bytes + at, floats[i]);
    }
    for (const auto* floats : {position.data(), direction.data()}) {
      for (std::size_t i = 0; i < 3; ++i, at += 4) io::write_f32_le(bytes + at, floats[i]);
    }
    for (const float* f : copy.scalars()) {
      io::write_f32_le(bytes + at, *f);
      at += 4;
    }
  }

 private:
  // The floats from range to phi, in record order.
  std::array<float*, 7> scalars() { return {&range, &falloff, &attenuation0, &attenuation1, &attenuation2, &theta, &phi}; }
};

}  // namespace levelc::testing_support
