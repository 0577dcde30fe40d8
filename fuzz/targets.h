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

}  // namespace levelc::fuzz
