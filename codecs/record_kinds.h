#pragma once
// The two kinds of record the tool turns into text and back: the glow chunk (FSL_GLOWS), packed
// 18-byte records, and the dynamic-light chunk (FSL_LIGHT_DYNAMIC), packed 108-byte records;
// in their text forms one section a record.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "codecs/light_type.h"
#include "codecs/number_format.h"
#include "codecs/records.h"
#include "ini/ini.h"
#include "io/text_out.h"

namespace levelc::codecs {

// The fields of a glow record, little-endian and packed, 18 bytes: position (three f32) at 0,
// radius (f32) at 12, shader texture id (u16) at 16; in record order, which is also the
// text's order.
extern const record_layout glow_layout;

// Writes one section per record, in record order:
//   [glow00000]
//   position = 1.000000,2.500000,-3.000000
//   radius = 4.000000
//   shader_texture_id = 12
//   (an empty line)
// as write_records describes.
void write_glows(std::span<const std::byte> data, io::text_out& out, float_text notation, workers count = 0);

// The chunk data from a loaded document, as build_records describes: "position", "radius" and
// "shader_texture_id" are read in that order; the warnings name `file_name`.
std::vector<std::byte> build_glows(const ini& doc, std::string_view file_name, io::diagnostics& sink,
                                   const std::optional<shader_names>& shaders = std::nullopt, workers count = 0,
                                   level_records before = std::nullopt);


// The fields of a light record, little-endian and packed, 108 bytes: controller id (u32) at 0,
// type (u32) at 4, diffuse, specular and ambient (four f32 each) at 8, 24 and 40, position and
// direction (three f32 each) at 56 and 68, then range, falloff, attenuation0 to 2, theta and
// phi (f32) from 80 to 104; in record order. The text lists position and direction before the
// three colours.
extern const record_layout light_layout;

// Writes one section per record, in record order, with no blanks around "=":
//   [light00000]
//   controller_id=7
//   type=spot
//   position=, direction= (three floats), diffuse=, specular=, ambient= (four floats),
//   range=, falloff=, attenuation0=, attenuation1=, attenuation2=, theta=, phi=
//   (an empty line)
// as write_records describes.
void write_lights(std::span<const std::byte> data, io::text_out& out, float_text notation, workers count = 0);

// The chunk data from a loaded document, as build_records describes. Keys are read in the
// order controller_id, type, diffuse, specular, ambient, position, direction, range, falloff,
// attenuation0, attenuation1, attenuation2, theta, phi. The type text carries over like a
// field: "point", "spot" or "directional" give type 1, 2 or 3, "UNKNOWN_0x" and one to eight
// hexadecimal digits the value they spell, and anything else 1; a type text of that last kind
// that the section's lookup found prints, where it is read:
//   <file_name>:<line>: warning: [<section>] type '<text>' is not point, spot or directional; built as point
// (" from [<parent>]" after the text when a parent gave it; a warning only: the record is
// built all the same).
std::vector<std::byte> build_lights(const ini& doc, std::string_view file_name, io::diagnostics& sink,
                                    workers count = 0, level_records before = std::nullopt);

}  // namespace levelc::codecs
