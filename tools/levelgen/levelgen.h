#pragma once
// Synthetic level files with every chunk kind, made from a seed. Nothing in them comes from a
// real game: copied chunks hold pseudo-random bytes, shader names are made up, and glow and
// light records hold values drawn from the seed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace levelc::levelgen {

// A small, fast pseudo-random generator (splitmix64), the same on every platform.
class random {
 public:
  explicit random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  std::uint32_t below(std::uint32_t bound);  // 0 .. bound - 1; bound > 0
  void fill(std::span<std::byte> bytes);

 private:
  std::uint64_t state_;
};

struct options {
  std::uint64_t seed = 1;
  std::uint32_t shaders = 8;          // names besides the empty name 0
  std::uint32_t glows = 16;
  std::uint32_t lights = 8;
  std::uint64_t copied_bytes = 4096;  // data of the copied chunks (ids 3, 4, 5, 8 to 11) in all
  // When set, the vertex buffer (FSL_VB) holds exactly this many bytes and copied_bytes is
  // shared among the other copied chunks only; a chunk holds at most 4294967295 bytes.
  std::optional<std::uint32_t> vb_bytes;
  // Only values that the text form holds exactly (floats that survive six decimals, light
  // types 1 to 3, controller ids below 2^31), so that a split and a build give back every byte.
  bool exact = true;
  // Chunks in the order a build writes them; otherwise in an order drawn from the seed.
  bool write_order = true;
  // Values that look like a level's, for the bundled example (overrides `exact`): shader names
  // such as "effects\glow_01" and "terrain\grass_02", glows and lights spread over a few
  // hundred metres with radii and ranges of a few metres, colours between 0 and 1, every light
  // type (from the third light on), small controller ids. Every float is the float nearest to a
  // number of at most two decimals, so the default six-decimal text gives back every byte.
  bool plausible = false;
};

// The data of single chunks, for tests.
std::vector<std::byte> make_shader_chunk(random& rng, std::uint32_t names);
// Glows of random values; each one's shader number is below `shaders` + 1 (the numbers of a list
// of that many names) unless `shaders` is 65535 or more.
std::vector<std::byte> make_glow_chunk(random& rng, std::uint32_t records, bool exact, std::uint32_t shaders = 0xFFFF);
std::vector<std::byte> make_light_chunk(random& rng, std::uint32_t records, bool exact);

// Made-up shader names in the style "effects\glow_01", "terrain\grass_02", the first one
// "effects\glow_01"; no two alike.
std::vector<std::string> plausible_shader_names(random& rng, std::uint32_t names);

// The shader chunk of `names`, after the empty name 0.
std::vector<std::byte> shader_chunk_of(std::span<const std::string> names);

// Appends a chunk header and `data` to `level`.
void append_chunk(std::vector<std::byte>& level, std::uint32_t id, std::span<const std::byte> data);

// Produces the level chunk by chunk; `sink` receives it in pieces of at most 1 MiB, so levels
// of any size are made in bounded memory.
void generate(const options& opt, const std::function<void(std::span<const std::byte>)>& sink);

// The whole level in memory.
std::vector<std::byte> generate(const options& opt);

}  // namespace levelc::levelgen
