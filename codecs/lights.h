#pragma once
// The dynamic-light chunk (FSL_LIGHT_DYNAMIC): packed 108-byte records, and its text form
// FSL_LIGHT_DYNAMIC.ltx with one section a record.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "codecs/number_format.h"
#include "ini/ini.h"
#include "io/text_out.h"

namespace levelc::codecs {

// The names of the `type` values 0 to 3. A larger value is written "UNKNOWN_0x" and its
// lower-case hexadecimal digits, so nothing is hidden. The build reads the three names, and
// "UNKNOWN_0x" with one to eight hexadecimal digits (either case) as that value; any other text
// as 1, with a warning.
inline constexpr std::array<std::string_view, 4> light_type_names = {"UNKNOWN_0x0", "point",
                                                                     "spot", "directional"};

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

// Writes one section per record, in record order, with no blanks around "=":
//   [light00000]
//   controller_id=7
//   type=spot
//   position=, direction= (three floats), diffuse=, specular=, ambient= (four floats),
//   range=, falloff=, attenuation0=, attenuation1=, attenuation2=, theta=, phi=
//   (an empty line)
// Floats as `notation` says (by default as %.6f writes them, widened to double), separated by
// "," without blanks; the controller id in unsigned decimal. Section names have five index
// digits up to 100000 records and as many as the last index has beyond that. `data.size()`
// must be a multiple of light_record::size (the caller refuses other sizes). Each section
// reaches `out` in one write.
void write_lights(std::span<const std::byte> data, io::text_out& out, float_text notation);
void write_lights(std::span<const std::byte> data, io::text_out& out);

// The chunk data from a loaded document: one record per section, in the document's section
// order. Keys are read in the order controller_id, type, diffuse, specular, ambient, position,
// direction, range, falloff, attenuation0, attenuation1, attenuation2, theta, phi, through the
// document's readers, which print the lookup lines for keys a section lacks. A field whose key
// is missing keeps the previous section's value (0 in the first section); so does the type
// text, whose "point", "spot" or "directional" gives type 1, 2 or 3, "UNKNOWN_0x" and one to
// eight hexadecimal digits the value they spell, and anything else 1. A type text of that last
// kind that the section's lookup found prints, where it is read:
//   <file_name>: [<section>] type '<text>' is not point, spot or directional; built as point
// (a warning only: the record is built all the same).
std::vector<std::byte> build_lights(const ini& doc, std::string_view file_name);
// As above, the warnings naming the file "FSL_LIGHT_DYNAMIC.ltx".
std::vector<std::byte> build_lights(const ini& doc);

}  // namespace levelc::codecs
