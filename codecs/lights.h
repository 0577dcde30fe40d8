#pragma once
// The dynamic-light chunk (FSL_LIGHT_DYNAMIC): packed 108-byte records, and its text form
// FSL_LIGHT_DYNAMIC.ltx with one section a record.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ini/ini.h"
#include "io/text_out.h"

namespace levelc::codecs {

inline constexpr std::array<std::string_view, 4> light_type_names = {"UNKNOWN_0x0", "point",
                                                                     "spot", "directional"};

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

// Writes one section per record. `data.size()` must be a multiple of light_record::size.
void write_lights(std::span<const std::byte> data, io::text_out& out);

// The chunk data from a loaded document: one record per section, in section name order.
std::vector<std::byte> build_lights(const ini& doc);

}  // namespace levelc::codecs
