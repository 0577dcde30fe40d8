#pragma once
// How records look on the page: the colour of a light and of a glow's shader. The page draws
// with these as they are given.
#include <cstddef>
#include <cstdint>
#include <string>

namespace levelc::view {

struct rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const rgb&) const = default;
};

// A light's diffuse colour (red, green, blue; alpha is not drawn): each channel clamped to 0..1
// and scaled to 0..255, rounded to the nearest; a channel that is not a number counts as 0.
rgb light_colour(float r, float g, float b);

// The colour of the shader with this place in the list: a hue of its own for each of the
// first hundreds, bright enough to show on the page's dark ground, the same in every run.
rgb shader_colour(std::size_t id);

// "#rrggbb" in lower case.
std::string css(rgb colour);

}  // namespace levelc::view
