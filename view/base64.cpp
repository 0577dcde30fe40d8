/*
 * Turns bytes into base64 text and back, three bytes and four characters at a time, with a 24-bit
 * number in between. Both directions rest on one alphabet string: the encoder indexes it, and the
 * decoder uses a reverse table built from it at compile time. The decoder is strict and takes only
 * text that the encoder could have written.
 */
#include "view/base64.h"

#include <array>
#include <cstdint>

namespace levelc::view {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 marks bytes outside the alphabet, "=" among them, which is how padding before the end gets
// refused.
constexpr std::array<std::int8_t, 256> sixes = [] {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}();

}  // namespace

void append_base64(std::string& out, std::span<const std::byte> bytes) {
  const std::size_t start = out.size();
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. The write pointer is
  // taken after the resize, which may move the buffer.
  out.resize(start + (bytes.size() + 2) / 3 * 4);
  char* to = out.data() + start;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(bytes[i]); };
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t n = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    *to++ = alphabet[n >> 18];
    *to++ = alphabet[n >> 12 & 63];
    *to++ = alphabet[n >> 6 & 63];
    *to++ = alphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 0) return;
  // A missing byte counts as zero bits: the single byte 0x4D gives n = 0x4D0000, sixes 19 and 16,
  // and so "TQ==".
  const std::uint32_t n = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
  *to++ = alphabet[n >> 18];
  *to++ = alphabet[n >> 12 & 63];
  *to++ = rest == 2 ? alphabet[n >> 6 & 63] : '=';
  *to = '=';
}

std::optional<std::vector<std::byte>> from_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  std::vector<std::byte> bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t n = 0;
  const std::size_t end = text.size() - padding;
  for (std::size_t i = 0; i < end; ++i) {
    const std::int8_t six = sixes[static_cast<unsigned char>(text[i])];
    if (six < 0) return std::nullopt;
    n = n << 6 | static_cast<std::uint32_t>(six);
    if (i % 4 == 3) {
      bytes.push_back(static_cast<std::byte>(n >> 16));
      bytes.push_back(static_cast<std::byte>(n >> 8 & 255));
      bytes.push_back(static_cast<std::byte>(n & 255));
      n = 0;
    }
  }
  // The last group: two or three characters give one or two bytes, and the bits after them are 0.
  const std::size_t last = end % 4;
  if (last == 1) return std::nullopt;
  // Two characters hold 12 bits, 8 of them data: "TQ" is 19 << 6 | 16 = 1232, and 1232 >> 4 = 77.
  // "TR" leaves a low bit set and is refused, so no two texts decode to the same bytes.
  if (last == 2) {
    if ((n & 15) != 0) return std::nullopt;
    bytes.push_back(static_cast<std::byte>(n >> 4));
  } else if (last == 3) {
    if ((n & 3) != 0) return std::nullopt;
    bytes.push_back(static_cast<std::byte>(n >> 10));
    bytes.push_back(static_cast<std::byte>(n >> 2 & 255));
  }
  return bytes;
}

}  // namespace levelc::view
