#pragma once
// The light type's text: the names of the types 0 to 3, the form written for any other value,
// and what the build makes of a type text.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace levelc::codecs {

// The names of the `type` values 0 to 3. A larger value is written "UNKNOWN_0x" and its
// lower-case hexadecimal digits, so nothing is hidden. The build reads the three names, and
// "UNKNOWN_0x" with one to eight hexadecimal digits (either case) as that value; any other text
// as 1 (point), with a warning.
inline constexpr std::array<std::string_view, 4> light_type_names = {"UNKNOWN_0x0", "point",
                                                                     "spot", "directional"};

inline constexpr std::uint32_t point_light = 1;
inline constexpr std::uint32_t spot_light = 2;
inline constexpr std::uint32_t directional_light = 3;

// What stands before the hexadecimal digits of any other type.
inline constexpr std::string_view unknown_type_prefix = "UNKNOWN_0x";

// The type a text names; nothing when it names none (the build then takes point).
std::optional<std::uint32_t> light_type_from_text(std::string_view text);

}  // namespace levelc::codecs
