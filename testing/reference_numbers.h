#pragma once
// Numbers as the C library reads and writes them, for checking the LTX readers and the text
// writers against: atof (strtod) and atoi's wider sibling strtoll, in the "C" locale that a
// fuzzer or test process runs in, then rounded to a float the way IEEE-754 rounds to nearest;
// and printf's %.6f. The fuzz targets and the tests share them.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace levelc::testing_support {

// The C library stops at a 0 byte, and so does every number the readers take.
inline std::string c_text(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

inline double reference_double(std::string_view text) {
  return std::strtod(c_text(text).c_str(), nullptr);
}

// IEEE-754 round to nearest, ties to even, from double to float: beyond the largest float by
// half a unit in its last place (2^103) or more the result is an infinity.
inline float reference_float_of(double value) {
  if (std::isnan(value)) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    return std::signbit(value) ? -nan : nan;
  }
  constexpr double largest = static_cast<double>(std::numeric_limits<float>::max());
  if (std::fabs(value) > largest) {
    const float sign = std::signbit(value) ? -1.0f : 1.0f;
    return std::fabs(value) >= largest + 0x1p103 ? sign * std::numeric_limits<float>::infinity()
                                                 : sign * std::numeric_limits<float>::max();
  }
  return static_cast<float>(value);
}

inline float reference_float(std::string_view text) { return reference_float_of(reference_double(text)); }

// The low 32 bits of strtoll's (saturated) result.
inline std::uint32_t reference_int_bits(std::string_view text) {
  const long long value = std::strtoll(c_text(text).c_str(), nullptr, 10);
  return static_cast<std::uint32_t>(static_cast<unsigned long long>(value));
}

// The float widened to double, as printf's %.6f writes it.
inline std::string reference_fixed6(float value) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
  return {text, static_cast<std::size_t>(n)};
}

// Equal bits, or both not a number (whose payloads the readers need not keep).
inline bool same_float(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::signbit(a) == std::signbit(b) && a == b;
}

}  // namespace levelc::testing_support
