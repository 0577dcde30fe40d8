/*
 * Builds synthetic level data from a seed, as a run of chunks that each have an 8-byte header of
 * id and size before their data. The streaming generate walks a list of chunk ids and passes the
 * bytes to a sink; the other overload gathers those pieces into one vector. Shader, light and glow
 * chunks are made whole by their own functions, either with plausible values or with random ones,
 * while the remaining large chunks are random bytes sent in blocks. Nearly all values come from
 * one generator passed by reference, so adding, removing or reordering a draw changes everything
 * generated after it for the same seed.
 */
#include "tools/levelgen/levelgen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "io/endian.h"

namespace levelc::levelgen {
namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;
constexpr std::size_t glow_size = 18;
constexpr std::size_t light_size = 108;

// A float that the six-decimal text holds exactly: a multiple of 1/64 below 2^14 in magnitude.
float exact_float(random& rng) {
  // k runs from -1048576 to 1048575, so the result runs from -16384 to 16383.984375. It needs at
  // most 21 bits, which a float's 24-bit significand holds without rounding, and 1/64 is 0.015625,
  // exactly six decimals.
  const auto k = static_cast<std::int32_t>(rng.below(1u << 21)) - (1 << 20);
  return static_cast<float>(k) / 64.0f;
}

// Any finite float, most of them not representable in six decimals.
float any_float(random& rng) {
  // Random bits can spell an infinity or a NaN, about one pattern in 256, and those are drawn
  // again. The number of draws taken is therefore not fixed.
  for (;;) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng.next()));
    if (std::isfinite(f)) return f;
  }
}

float draw_float(random& rng, bool exact) { return exact ? exact_float(rng) : any_float(rng); }

void put_float(std::byte* p, random& rng, bool exact) { io::write_f32_le(p, draw_float(rng, exact)); }

// --- plausible values ----------------------------------------------------------------------

struct shader_family {
  std::string_view folder;
  std::array<std::string_view, 4> kinds;
};

// The effects family must stay first and keep its name: plausible_shader_names forces its first
// name from entry 0, and the plausible glows look for the "effects\" prefix.
constexpr std::array<shader_family, 8> shader_families = {{
    {"effects", {"glow", "flare", "spark", "fire"}},
    {"terrain", {"grass", "dirt", "rock", "sand"}},
    {"buildings", {"brick", "concrete", "plaster", "roof"}},
    {"props", {"crate", "barrel", "fence", "pipe"}},
    {"foliage", {"bark", "leaves", "bush", "moss"}},
    {"water", {"surface", "foam", "shore", "ripples"}},
    {"sky", {"clouds", "stars", "haze", "sunset"}},
    {"decals", {"crack", "stain", "soot", "puddle"}},
}};

// A value from `low` to `high` in steps of `step`, all three in hundredths, as the float
// nearest to it.
float hundredths(random& rng, std::uint32_t low, std::uint32_t high, std::uint32_t step = 1) {
  // With low 40, high 100 and step 5, below(13) gives 0 to 12, so the value is 40 to 100 and the
  // result 0.4 to 1.0. The step must not be zero, and high is reached only if the step divides the
  // range.
  const std::uint32_t value = low + step * rng.below((high - low) / step + 1);
  return static_cast<float>(value) / 100.0f;
}

// A signed value from -`reach` to `reach` metres in quarters of a metre: exact in binary.
float metres(random& rng, std::uint32_t reach) {
  // A reach of 300 draws 0 to 2400, which becomes 0 to 600 in quarters and then -300 to 300, both
  // ends included.
  return static_cast<float>(rng.below(8 * reach + 1)) / 4.0f - static_cast<float>(reach);
}

// Writes the values back to back, so p must have room for four bytes per value.
void put_floats(std::byte* p, std::initializer_list<float> values) {
  for (const float v : values) {
    io::write_f32_le(p, v);
    p += 4;
  }
}

// Somewhere on a map of 600 by 600 metres, up to 30 metres above the ground.
void put_position(std::byte* p, random& rng) {
  // A braced list is evaluated from left to right, which fixes the order of the three draws; plain
  // function arguments would leave that order to the compiler.
  put_floats(p, {metres(rng, 300), hundredths(rng, 50, 3000, 25), metres(rng, 300)});
}

// Unit vectors whose components have at most two decimals, pointing down at some angle.
constexpr std::array<std::array<float, 3>, 6> downward = {{
    {0.0f, -1.0f, 0.0f},
    {0.6f, -0.8f, 0.0f},
    {0.0f, -0.8f, 0.6f},
    {-0.6f, -0.8f, 0.0f},
    {0.48f, -0.8f, 0.36f},
    {-0.36f, -0.8f, -0.48f},
}};

constexpr std::uint32_t point_light = 1;
constexpr std::uint32_t spot_light = 2;
constexpr std::uint32_t directional_light = 3;

// Fills all 108 bytes of one record at r, which the caller must have allocated. Directional and
// point lights take fewer draws than spot lights, so the type of one light also shifts the values
// of those after it.
void put_plausible_light(std::byte* r, random& rng, std::uint32_t index) {
  // The first three lights show the three types; most of the others are point lights.
  const std::uint32_t draw = rng.below(6);
  // Indexes 0, 1 and 2 map to types 1, 2 and 3. After that, four draws in six give a point light,
  // one a spot light and one a directional light.
  const std::uint32_t type = index < 3 ? index + 1
                             : draw < 4 ? point_light
                             : draw < 5 ? spot_light
                                        : directional_light;
  io::write_u32_le(r, rng.below(8));
  io::write_u32_le(r + 4, type);
  // Lamps between warm and cool, never darker than a fifth.
  const float red = hundredths(rng, 40, 100, 5);
  const float green = hundredths(rng, 40, 100, 5);
  const float blue = hundredths(rng, 20, 100, 5);
  put_floats(r + 8, {red, green, blue, 1.0f});
  put_floats(r + 24, {0.5f, 0.5f, 0.5f, 1.0f});
  put_floats(r + 40, {0.0f, 0.0f, 0.0f, 0.0f});
  put_position(r + 56, rng);
  const auto& direction = downward[rng.below(static_cast<std::uint32_t>(downward.size()))];
  put_floats(r + 68, {direction[0], direction[1], direction[2]});
  const bool spot = type == spot_light;
  const float range = type == directional_light ? 0.0f : hundredths(rng, 200, 1500, 50);
  // A spot's inner and outer cone angles, in radians, a quarter apart.
  const std::uint32_t inner = spot ? 30 + 5 * rng.below(7) : 0;
  // The inner angle is 0.30 to 0.60 in steps of 0.05, which puts the outer one between 0.55 and
  // 0.85. Both are zero for the other types.
  const float theta = static_cast<float>(inner) / 100.0f;
  const float phi = spot ? static_cast<float>(inner + 25) / 100.0f : 0.0f;
  // Seven floats from offset 80 end at 108, exactly the record size.
  put_floats(r + 80, {range, 1.0f, 1.0f, hundredths(rng, 0, 20, 5), 0.0f, theta, phi});
}

}  // namespace

// The first name is fixed as effects\glow_01, so any non-empty list gives the glows an effect
// shader to refer to. Later names pick a family and a kind at random.
std::vector<std::string> plausible_shader_names(random& rng, std::uint32_t names) {
  std::vector<std::string> out;
  std::array<std::array<int, 4>, shader_families.size()> used{};
  for (std::uint32_t i = 0; i < names; ++i) {
    const std::size_t family = i == 0 ? 0 : rng.below(static_cast<std::uint32_t>(shader_families.size()));
    const std::size_t kind = i == 0 ? 0 : rng.below(4);
    // Counting per family and kind keeps the names distinct: a second effects\glow becomes
    // glow_02, the tenth glow_10 and the hundredth glow_100.
    const int number = ++used[family][kind];
    std::string name(shader_families[family].folder);
    name += '\\';
    name += shader_families[family].kinds[kind];
    name += '_';
    if (number < 10) name += '0';
    name += std::to_string(number);
    out.push_back(std::move(name));
  }
  return out;
}

std::vector<std::byte> shader_chunk_of(std::span<const std::string> names) {
  // The four count bytes are followed by a zero byte, which is an empty name in front of the given
  // ones; that is why the count is one higher. The names "a" and "bc" give count 3 and ten bytes:
  // 03 00 00 00, 00, 61 00, 62 63 00.
  std::vector<std::byte> data(5);
  io::write_u32_le(data.data(), static_cast<std::uint32_t>(names.size() + 1));
  for (const auto& name : names) {
    for (const char c : name) data.push_back(static_cast<std::byte>(c));
    data.push_back(std::byte{0});
  }
  return data;
}

std::uint64_t random::next() {
  // The step is odd, so the state passes through all 2^64 values before it repeats; unsigned
  // overflow wraps by definition. The shifts and multiplications below only mix a copy, and the
  // state itself moves by the plain step.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The result is 0 to bound - 1, so bound must not be zero. A bound of 1 yields 0 but still uses up
// a draw.
std::uint32_t random::below(std::uint32_t bound) {
  return static_cast<std::uint32_t>(next() % bound);
}

void random::fill(std::span<std::byte> bytes) {
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    const std::uint64_t v = next();
    std::memcpy(bytes.data() + i, &v, 8);
  }
  // A tail shorter than eight bytes uses one more draw and drops what does not fit: 13 bytes take
  // two draws. Filling a buffer in parts gives the same bytes as filling it at once only if each
  // part but the last is a multiple of eight long.
  if (i < bytes.size()) {
    const std::uint64_t v = next();
    std::memcpy(bytes.data() + i, &v, bytes.size() - i);
  }
}

// Same layout as shader_chunk_of, with the empty name first and counted, but with random names of
// 1 to 24 characters. The alphabet has no zero byte, so each terminator is unambiguous.
std::vector<std::byte> make_shader_chunk(random& rng, std::uint32_t names) {
  static constexpr std::string_view alphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_\\/.- ";
  std::vector<std::byte> data(5);
  io::write_u32_le(data.data(), names + 1);
  for (std::uint32_t i = 0; i < names; ++i) {
    const std::uint32_t length = 1 + rng.below(24);
    for (std::uint32_t c = 0; c < length; ++c) {
      char letter = alphabet[rng.below(alphabet.size())];
      // A blank inside a name, never at its ends, where it would be a slip.
      if (letter == ' ' && (c == 0 || c + 1 == length)) letter = '_';
      data.push_back(static_cast<std::byte>(letter));
    }
    data.push_back(std::byte{0});
  }
  return data;
}

namespace {

// Glows use the effect shaders ("effects\..."), whose numbers in the shader chunk start at 1.
std::vector<std::byte> make_plausible_glow_chunk(random& rng, std::uint32_t records,
                                                 std::span<const std::string> shader_names) {
  std::vector<std::uint16_t> effects;
  // Index i becomes number i + 1 because 0 is the empty name. Stopping at 0xFFFF keeps the highest
  // number at 65535, the most a glow's 16-bit field can hold.
  for (std::size_t i = 0; i < shader_names.size() && i < 0xFFFF; ++i)
    if (shader_names[i].starts_with("effects\\")) effects.push_back(static_cast<std::uint16_t>(i + 1));
  std::vector<std::byte> data(glow_size * records);
  for (std::uint32_t i = 0; i < records; ++i) {
    std::byte* r = data.data() + glow_size * i;
    put_position(r, rng);
    io::write_f32_le(r + 12, hundredths(rng, 50, 400, 25));
    // Without effect names the glow refers to number 0, the empty name; below must not be called
    // with a bound of zero.
    const std::uint16_t shader =
        effects.empty() ? 0 : effects[rng.below(static_cast<std::uint32_t>(effects.size()))];
    io::write_u16_le(r + 16, shader);
  }
  return data;
}

std::vector<std::byte> make_plausible_light_chunk(random& rng, std::uint32_t records) {
  std::vector<std::byte> data(light_size * records);
  for (std::uint32_t i = 0; i < records; ++i) put_plausible_light(data.data() + light_size * i, rng, i);
  return data;
}

}  // namespace

std::vector<std::byte> make_glow_chunk(random& rng, std::uint32_t records, bool exact, std::uint32_t shaders) {
  std::vector<std::byte> data(glow_size * records);
  for (std::uint32_t i = 0; i < records; ++i) {
    std::byte* r = data.data() + glow_size * i;
    for (int f = 0; f < 4; ++f) put_float(r + 4 * f, rng, exact);
    const std::uint64_t shader = rng.next();
    // With two shaders the number is 0, 1 or 2, so it refers to an entry of the chunk, the empty
    // name included. From 0xFFFF shaders on, each 16-bit value is a valid number and the draw is
    // just cut to its low half-word.
    io::write_u16_le(r + 16, static_cast<std::uint16_t>(shaders < 0xFFFF ? shader % (shaders + 1) : shader));
  }
  return data;
}

std::vector<std::byte> make_light_chunk(random& rng, std::uint32_t records, bool exact) {
  std::vector<std::byte> data(light_size * records);
  for (std::uint32_t i = 0; i < records; ++i) {
    std::byte* r = data.data() + light_size * i;
    const auto controller = static_cast<std::uint32_t>(rng.next());
    // In exact mode the top bit is cleared, so the value also fits a signed 32-bit integer, and
    // the type stays within 1 to 3. Otherwise all 32 bits are used and the types run from 0 to 5.
    io::write_u32_le(r, exact ? controller & 0x7FFFFFFFu : controller);
    io::write_u32_le(r + 4, exact ? 1 + rng.below(3) : rng.below(6));
    for (std::size_t offset = 8; offset < light_size; offset += 4) put_float(r + offset, rng, exact);
  }
  return data;
}

// The data must not be a view into the level itself, since growing the vector can move its
// storage.
void append_chunk(std::vector<std::byte>& level, std::uint32_t id, std::span<const std::byte> data) {
  std::array<std::byte, 8> header{};
  io::write_u32_le(header.data(), id);
  io::write_u32_le(header.data() + 4, static_cast<std::uint32_t>(data.size()));
  level.insert(level.end(), header.begin(), header.end());
  level.insert(level.end(), data.begin(), data.end());
}

// The plausible option takes precedence over exact, which is then not consulted. Each span given
// to the sink is valid only during the call, because the buffers behind it are reused or go out of
// scope.
void generate(const options& opt, const std::function<void(std::span<const std::byte>)>& sink) {
  random rng(opt.seed);
  std::vector<std::uint32_t> order = {1, 4, 6, 7, 3, 2, 8, 9, 5, 10, 11};
  if (!opt.write_order) {
    // Shuffles from the back, swapping each entry with one at or before it; the i + 1 lets an
    // entry stay where it is. The draws come from the main generator, so write_order also changes
    // the content that follows.
    for (std::size_t i = order.size() - 1; i > 0; --i)
      std::swap(order[i], order[rng.below(static_cast<std::uint32_t>(i + 1))]);
  }
  // The vertex and index buffers take most of the copied bytes, as in real levels.
  auto copied_share = [&](std::uint32_t id) -> std::uint64_t {
    // For 512 bytes, the five chunks of the default case get 30 each, chunk 10 gets 102 and chunk
    // 9 the remaining 260, so rounding losses land in chunk 9 and the sum is exact. Setting
    // vb_bytes replaces chunk 9's share alone, and the sum then follows it.
    const std::uint64_t total = opt.copied_bytes;
    const std::uint64_t small = total * 3 / 10 / 5;
    switch (id) {
      case 9: return opt.vb_bytes ? *opt.vb_bytes : total - total * 2 / 10 - small * 5;
      case 10: return total * 2 / 10;
      default: return small;
    }
  };

  // The names come from a generator of their own, so that the glows, written before the
  // shader chunk, can use them.
  random names_rng(opt.seed ^ 0x5EED5EED5EED5EEDull);
  const std::vector<std::string> shader_names =
      opt.plausible ? plausible_shader_names(names_rng, opt.shaders) : std::vector<std::string>{};

  std::vector<std::byte> block;
  for (const std::uint32_t id : order) {
    block.clear();
    switch (id) {
      case 1: {
        std::array<std::byte, 4> header{};
        // The first field is 14 to 23 and the second 0 to 3.
        io::write_u16_le(header.data(), static_cast<std::uint16_t>(14 + rng.below(10)));
        io::write_u16_le(header.data() + 2, static_cast<std::uint16_t>(rng.below(4)));
        append_chunk(block, id, header);
        sink(block);
        break;
      }
      case 2:
        append_chunk(block, id,
                     opt.plausible ? shader_chunk_of(shader_names) : make_shader_chunk(rng, opt.shaders));
        sink(block);
        break;
      case 6:
        append_chunk(block, id,
                     opt.plausible ? make_plausible_light_chunk(rng, opt.lights)
                                   : make_light_chunk(rng, opt.lights, opt.exact));
        sink(block);
        break;
      case 7:
        append_chunk(block, id,
                     opt.plausible ? make_plausible_glow_chunk(rng, opt.glows, shader_names)
                                   : make_glow_chunk(rng, opt.glows, opt.exact, opt.shaders));
        sink(block);
        break;
      default: {
        // The header goes out on its own with the full size, and the data follows in blocks, so
        // memory use stays at one block however large the chunk is. A share of zero sends the
        // header alone.
        std::uint64_t left = copied_share(id);
        std::array<std::byte, 8> header{};
        io::write_u32_le(header.data(), id);
        io::write_u32_le(header.data() + 4, static_cast<std::uint32_t>(left));
        sink(header);
        block.resize(block_size);
        while (left > 0) {
          // A share of 2.5 MiB is sent as 1, 1 and 0.5 MiB. The block size is a multiple of eight,
          // so the cuts do not alter the bytes that fill produces.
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
  // Each piece is copied at once, since the streaming overload overwrites its buffer for the next
  // one. The whole level is held in memory here.
  generate(opt, [&](std::span<const std::byte> piece) {
    level.insert(level.end(), piece.begin(), piece.end());
  });
  return level;
}

}  // namespace levelc::levelgen
