#pragma once
// How records look on the page: the colour of a light and of a glow's shader, and the extent
// of the ground that the first view fits. The page draws with these as they are given.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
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

// The ground in the top view: x to the right, z up.
class extent {
 public:
  // Takes in a point at (x, z) and the circle of `reach` metres around it (a radius or range).
  // A point or reach that is not a finite number is left out: it cannot be drawn.
  void add(float x, float z, float reach = 0);
  bool empty() const { return min_x_ > max_x_; }
  // min x, min z, max x, max z.
  std::array<double, 4> box() const { return {min_x_, min_z_, max_x_, max_z_}; }

 private:
  double min_x_ = std::numeric_limits<double>::infinity();
  double min_z_ = std::numeric_limits<double>::infinity();
  double max_x_ = -std::numeric_limits<double>::infinity();
  double max_z_ = -std::numeric_limits<double>::infinity();
};

}  // namespace levelc::view
