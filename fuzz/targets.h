#pragma once
// The fuzz targets. Each takes one input of any size and checks its properties with check();
// it returns normally when they all hold. The fuzzer entry points and the replay tests call
// the same functions.
#include <cstdint>
#include <span>

namespace levelc::fuzz {

// The LTX parser over the input as text, then every lookup and typed reader over the loaded
// sections (parents, loops and chains included), the string splitting, and the glow and light
// builds over the document.
void ltx_target(std::span<const std::uint8_t> data);

// The split of the input as a level file, through the tool's own code in a scratch folder,
// against a model of what the split must leave there.
void split_target(std::span<const std::uint8_t> data);

// The build of a new level from the input cut into FSL_SHADERS.txt, FSL_GLOWS.ltx,
// FSL_LIGHT_DYNAMIC.ltx and one copied chunk file.
void build_target(std::span<const std::uint8_t> data);

// Glow, light and shader records and copied chunks made from the input, split and built
// again: the new level must equal the original wherever the text holds the values exactly,
// and the six-decimal rounding of the original elsewhere.
void round_trip_target(std::span<const std::uint8_t> data);

// The split's record read and written again, a level split by the tool and the build's check of
// the folder against its record and level, then the input's record text in the record's place.
void split_record_target(std::span<const std::uint8_t> data);

// Glow, light and shader name lists of a folder and of its level compared: the changes against
// a model, mirrored when the two trade places, and counted by level_comparison as the model
// says.
void comparison_target(std::span<const std::uint8_t> data);

// The page of records, names, header lines, warnings and shader names made from the input: its
// data is JSON from which everything reads back as it went in.
void page_target(std::span<const std::uint8_t> data);

}  // namespace levelc::fuzz
