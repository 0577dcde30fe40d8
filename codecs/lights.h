#pragma once
// The dynamic-light chunk (FSL_LIGHT_DYNAMIC): packed 108-byte records, and its text form with
// one section a record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "codecs/light_type.h"
#include "codecs/number_format.h"
#include "codecs/records.h"
#include "ini/ini.h"
#include "io/text_out.h"

namespace levelc::codecs {

// Little-endian, packed: controller id (u32) at 0, type (u32) at 4, diffuse, specular and
// ambient (four f32 each) at 8, 24 and 40, position and direction (three f32 each) at 56 and
// 68, then range, falloff, attenuation0 to 2, theta and phi (f32) from 80 to 104.
struct light_record {
  static constexpr std::size_t size = 108;

  std::uint32_t controller_id = 0;
  std::uint32_t type = 1;
  color4 diffuse{};
  color4 specular{};
  color4 ambient{};
  vec3 position{};
  vec3 direction{};
  float range = 0;
  float falloff = 0;
  float attenuation0 = 0;
  float attenuation1 = 0;
  float attenuation2 = 0;
  float theta = 0;
  float phi = 0;

  static light_record read(const std::byte* bytes);
  void write(std::byte* bytes) const;
};

// The fields of a light record, in record order; the text lists position and direction
// before the three colours.
extern const record_layout light_layout;

// Writes one section per record, in record order, with no blanks around "=":
//   [light00000]
//   controller_id=7
//   type=spot
//   position=, direction= (three floats), diffuse=, specular=, ambient= (four floats),
//   range=, falloff=, attenuation0=, attenuation1=, attenuation2=, theta=, phi=
//   (an empty line)
// as write_records describes.
void write_lights(std::span<const std::byte> data, io::text_out& out, float_text notation);

// The chunk data from a loaded document, as build_records describes. Keys are read in the
// order controller_id, type, diffuse, specular, ambient, position, direction, range, falloff,
// attenuation0, attenuation1, attenuation2, theta, phi. The type text carries over like a
// field: "point", "spot" or "directional" give type 1, 2 or 3, "UNKNOWN_0x" and one to eight
// hexadecimal digits the value they spell, and anything else 1; a type text of that last kind
// that the section's lookup found prints, where it is read:
//   <file_name>:<line>: warning: [<section>] type '<text>' is not point, spot or directional; built as point
// (" from [<parent>]" after the text when a parent gave it; a warning only: the record is
// built all the same).
std::vector<std::byte> build_lights(const ini& doc, std::string_view file_name, io::diagnostics& sink);

}  // namespace levelc::codecs
