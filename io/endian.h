#pragma once
// Little-endian reads and writes of integers and IEEE-754 floats, byte by byte.
// Records in level chunks sit at any offset, so nothing here assumes alignment.
#include <bit>
#include <cstddef>
#include <cstdint>

namespace levelc::io {

inline std::uint16_t read_u16_le(const std::byte* p) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) |
                                    (std::to_integer<unsigned>(p[1]) << 8));
}

inline std::uint32_t read_u32_le(const std::byte* p) {
  return std::to_integer<std::uint32_t>(p[0]) | (std::to_integer<std::uint32_t>(p[1]) << 8) |
         (std::to_integer<std::uint32_t>(p[2]) << 16) |
         (std::to_integer<std::uint32_t>(p[3]) << 24);
}

inline float read_f32_le(const std::byte* p) { return std::bit_cast<float>(read_u32_le(p)); }

inline void write_u16_le(std::byte* p, std::uint16_t v) {
  p[0] = static_cast<std::byte>(v & 0xFFu);
  p[1] = static_cast<std::byte>(v >> 8);
}

inline void write_u32_le(std::byte* p, std::uint32_t v) {
  p[0] = static_cast<std::byte>(v & 0xFFu);
  p[1] = static_cast<std::byte>((v >> 8) & 0xFFu);
  p[2] = static_cast<std::byte>((v >> 16) & 0xFFu);
  p[3] = static_cast<std::byte>(v >> 24);
}

inline void write_f32_le(std::byte* p, float v) { write_u32_le(p, std::bit_cast<std::uint32_t>(v)); }

}  // namespace levelc::io
