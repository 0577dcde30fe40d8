#include "tools/levelgen/levelgen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "io/endian.h"

namespace levelc::levelgen {
namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;
constexpr std::size_t glow_size = 18;
constexpr std::size_t light_size = 108;

// A float that the six-decimal text holds exactly: a multiple of 1/64 below 2^14 in magnitude.
float exact_float(random& rng) {
  const auto k = static_cast<std::int32_t>(rng.below(1u << 21)) - (1 << 20);
  return static_cast<float>(k) / 64.0f;
}

// Any finite float, most of them not representable in six decimals.
float any_float(random& rng) {
  for (;;) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng.next()));
    if (std::isfinite(f)) return f;
  }
}

float draw_float(random& rng, bool exact) { return exact ? exact_float(rng) : any_float(rng); }

void put_float(std::byte* p, random& rng, bool exact) { io::write_f32_le(p, draw_float(rng, exact)); }

}  // namespace

std::uint64_t random::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint32_t random::below(std::uint32_t bound) {
  return static_cast<std::uint32_t>(next() % bound);
}

void random::fill(std::span<std::byte> bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    const std::uint64_t v = next();
    std::memcpy(bytes.data() + i, &v, 8);
  }
  if (i < bytes.size()) {
    const std::uint64_t v = next();
    std::memcpy(bytes.data() + i, &v, bytes.size() - i);
  }
}

std::vector<std::byte> make_shader_chunk(random& rng, std::uint32_t names) {
  static constexpr std::string_view alphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_\\/.- ";
  std::vector<std::byte> data(5);
  io::write_u32_le(data.data(), names + 1);
  for (std::uint32_t i = 0; i < names; ++i) {
    const std::uint32_t length = 1 + rng.below(24);
    for (std::uint32_t c = 0; c < length; ++c)
      data.push_back(static_cast<std::byte>(alphabet[rng.below(alphabet.size())]));
    data.push_back(std::byte{0});
  }
  return data;
}

std::vector<std::byte> make_glow_chunk(random& rng, std::uint32_t records, bool exact) {
  std::vector<std::byte> data(glow_size * records);
  for (std::uint32_t i = 0; i < records; ++i) {
    std::byte* r = data.data() + glow_size * i;
    for (int f = 0; f < 4; ++f) put_float(r + 4 * f, rng, exact);
    io::write_u16_le(r + 16, static_cast<std::uint16_t>(rng.next()));
  }
  return data;
}

std::vector<std::byte> make_light_chunk(random& rng, std::uint32_t records, bool exact) {
  std::vector<std::byte> data(light_size * records);
  for (std::uint32_t i = 0; i < records; ++i) {
    std::byte* r = data.data() + light_size * i;
    const auto controller = static_cast<std::uint32_t>(rng.next());
    io::write_u32_le(r, exact ? controller & 0x7FFFFFFFu : controller);
    io::write_u32_le(r + 4, exact ? 1 + rng.below(3) : rng.below(6));
    for (std::size_t offset = 8; offset < light_size; offset += 4) put_float(r + offset, rng, exact);
  }
  return data;
}

void append_chunk(std::vector<std::byte>& level, std::uint32_t id, std::span<const std::byte> data) {
  std::array<std::byte, 8> header{};
  io::write_u32_le(header.data(), id);
  io::write_u32_le(header.data() + 4, static_cast<std::uint32_t>(data.size()));
  level.insert(level.end(), header.begin(), header.end());
  level.insert(level.end(), data.begin(), data.end());
}

void generate(const options& opt, const std::function<void(std::span<const std::byte>)>& sink) {
  random rng(opt.seed);
  std::vector<std::uint32_t> order = {1, 4, 6, 7, 3, 2, 8, 9, 5, 10, 11};
  if (!opt.write_order) {
    for (std::size_t i = order.size() - 1; i > 0; --i)
      std::swap(order[i], order[rng.below(static_cast<std::uint32_t>(i + 1))]);
  }
  // The vertex and index buffers take most of the copied bytes, as in real levels.
  auto copied_share = [&](std::uint32_t id) -> std::uint64_t {
    const std::uint64_t total = opt.copied_bytes;
    const std::uint64_t small = total * 3 / 10 / 5;
    switch (id) {
      case 9: return opt.vb_bytes ? *opt.vb_bytes : total - total * 2 / 10 - small * 5;
      case 10: return total * 2 / 10;
      default: return small;
    }
  };

  std::vector<std::byte> block;
  for (const std::uint32_t id : order) {
    block.clear();
    switch (id) {
      case 1: {
        std::array<std::byte, 4> header{};
        io::write_u16_le(header.data(), static_cast<std::uint16_t>(14 + rng.below(10)));
        io::write_u16_le(header.data() + 2, static_cast<std::uint16_t>(rng.below(4)));
        append_chunk(block, id, header);
        sink(block);
        break;
      }
      case 2:
        append_chunk(block, id, make_shader_chunk(rng, opt.shaders));
        sink(block);
        break;
      case 6:
        append_chunk(block, id, make_light_chunk(rng, opt.lights, opt.exact));
        sink(block);
        break;
      case 7:
        append_chunk(block, id, make_glow_chunk(rng, opt.glows, opt.exact));
        sink(block);
        break;
      default: {
        std::uint64_t left = copied_share(id);
        std::array<std::byte, 8> header{};
        io::write_u32_le(header.data(), id);
        io::write_u32_le(header.data() + 4, static_cast<std::uint32_t>(left));
        sink(header);
        block.resize(block_size);
        while (left > 0) {
          const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block_size));
          rng.fill(std::span(block.data(), n));
          sink(std::span(block.data(), n));
          left -= n;
        }
        break;
      }
    }
  }
}

std::vector<std::byte> generate(const options& opt) {
  std::vector<std::byte> level;
  generate(opt, [&](std::span<const std::byte> piece) {
    level.insert(level.end(), piece.begin(), piece.end());
  });
  return level;
}

}  // namespace levelc::levelgen
