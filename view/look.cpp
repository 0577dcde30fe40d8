#include "view/look.h"

#include <cmath>

namespace levelc::view {
namespace {

std::uint8_t channel(float value) {
  if (!(value > 0)) return 0;  // also not a number
  if (value >= 1) return 255;
  return static_cast<std::uint8_t>(std::lround(value * 255.0f));
}

// Hue (degrees), saturation and lightness (0..1) to bytes.
rgb from_hsl(double hue, double saturation, double lightness) {
  const double c = (1 - std::fabs(2 * lightness - 1)) * saturation;
  const double h = hue / 60;
  const double x = c * (1 - std::fabs(std::fmod(h, 2) - 1));
  double r = 0, g = 0, b = 0;
  if (h < 1) { r = c; g = x; }
  else if (h < 2) { r = x; g = c; }
  else if (h < 3) { g = c; b = x; }
  else if (h < 4) { g = x; b = c; }
  else if (h < 5) { r = x; b = c; }
  else { r = c; b = x; }
  const double m = lightness - c / 2;
  auto byte = [m](double v) { return static_cast<std::uint8_t>(std::lround((v + m) * 255)); };
  return {byte(r), byte(g), byte(b)};
}

}  // namespace

rgb light_colour(float r, float g, float b) { return {channel(r), channel(g), channel(b)}; }

rgb shader_colour(std::size_t id) {
  // The golden angle keeps neighbouring ids far apart on the colour wheel; three lightnesses
  // tell apart the ids whose hues come close after many turns.
  constexpr double golden_angle = 137.50776405003785;
  const double hue = std::fmod(static_cast<double>(id) * golden_angle, 360.0);
  const double lightness = 0.55 + 0.1 * static_cast<double>(id % 3);
  return from_hsl(hue, 0.85, lightness);
}

std::string css(rgb colour) {
  constexpr char digits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t v : {colour.r, colour.g, colour.b}) {
    text += digits[v >> 4];
    text += digits[v & 15];
  }
  return text;
}

}  // namespace levelc::view
