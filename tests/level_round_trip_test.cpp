// A split followed by a build gives the level back: byte for byte when its chunks stand in the
// build's order, chunk for chunk otherwise.
#include <algorithm>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "testing/records.h"
#include "codecs/record_kinds.h"
#include "io/endian.h"
#include "tests/codecs_record_build.h"
#include "tests/level_fixture.h"
#include "tests/same_text.h"

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;

// The chunks of a level by id; a later chunk of an id replaces an earlier one.
std::map<std::uint32_t, std::string> chunks_by_id(const std::string& level) {
  std::map<std::uint32_t, std::string> chunks;
  std::size_t at = 0;
  while (at + 8 <= level.size()) {
    const auto* p = reinterpret_cast<const std::byte*>(level.data() + at);
    const std::uint32_t id = io::read_u32_le(p);
    const std::uint32_t size = io::read_u32_le(p + 4);
    chunks[id] = level.substr(at + 8, size);
    at += 8 + size;
  }
  EXPECT_EQ(at, level.size());
  return chunks;
}

struct round_trip : level_folder {
  std::string run(const std::vector<std::byte>& level,
                  codecs::float_text floats = codecs::float_text::six_decimals) {
    write_level(level);
    const auto split_run = split_writing(floats);
    EXPECT_TRUE(split_run.ok) << split_run.output;
    const auto build_run = build();
    EXPECT_TRUE(build_run.ok) << build_run.output;
    return contents("level.new");
  }
};

class RoundTrip : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RoundTrip, LevelInBuildOrderComesBackByteForByte) {
  levelgen::options opt;
  opt.seed = GetParam();
  levelgen::random rng(opt.seed);
  opt.shaders = rng.below(40);
  opt.glows = rng.below(300);
  opt.lights = rng.below(120);
  opt.copied_bytes = rng.below(1 << 20);
  const auto level = levelgen::generate(opt);
  round_trip dir;
  EXPECT_TRUE(same_bytes(dir.run(level), level));
}

TEST_P(RoundTrip, ShuffledLevelComesBackChunkForChunk) {
  levelgen::options opt;
  opt.seed = GetParam();
  opt.write_order = false;
  const auto level = levelgen::generate(opt);
  round_trip dir;
  const std::string rebuilt = dir.run(level);
  const auto back = chunks_by_id(rebuilt);
  const auto chunks = chunks_by_id(as_string(level));
  ASSERT_EQ(back.size(), chunks.size());
  for (const auto& [id, data] : chunks) {
    ASSERT_TRUE(back.contains(id)) << "chunk id " << id;
    EXPECT_TRUE(same_bytes(back.at(id), data)) << "chunk id " << id;
  }
  EXPECT_EQ(rebuilt.size(), level.size());
}

// With exact floats, glow and light chunks of random bytes (every float bit pattern, every
// light type and controller id) come back byte for byte; only a NaN's payload may change.
TEST_P(RoundTrip, ExactFloatsGiveBackRandomGlowsAndLights) {
  levelgen::random rng(GetParam());
  const auto lights = random_records(rng.next(), 1 + rng.below(200), light_record::size);
  const auto glows = random_records(rng.next(), 1 + rng.below(500), glow_record::size);
  std::vector<std::byte> level = level_of({{1, "\x12\0\x01\0"s}, {4, "portals"}});
  levelgen::append_chunk(level, 6, lights);
  levelgen::append_chunk(level, 7, glows);
  round_trip dir;
  const auto back = chunks_by_id(dir.run(level, codecs::float_text::exact));
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back.at(1), "\x12\0\x01\0"s);
  EXPECT_EQ(back.at(4), "portals");
  EXPECT_TRUE(same_but_nan_payloads(bytes_of(back.at(6)), lights, light_record::size, 8,
                                    light_record::size));
  EXPECT_TRUE(same_but_nan_payloads(bytes_of(back.at(7)), glows, glow_record::size, 0, 16));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoundTrip, ::testing::Range<std::uint64_t>(1, 13));

TEST(RoundTripEdges, EmptyShaderNamesSurvive) {
  // count 5: the empty name 0, then "a", "", "b" and a last empty name.
  const auto level = level_of({{2, std::string("\x05\0\0\0\0a\0\0b\0\0", 11)}});
  round_trip dir;
  EXPECT_EQ(dir.run(level), as_string(level));
}

TEST(RoundTripEdges, IdZeroIsDroppedAndTheLastOfAnIdKept) {
  const auto level = level_of({{3, "old"}, {0, "zero"}, {3, "new"}, {4, "portals"}});
  round_trip dir;
  EXPECT_EQ(dir.run(level), as_string(level_of({{4, "portals"}, {3, "new"}})));
}

}  // namespace
}  // namespace levelc

namespace levelc {
namespace {

// The bundled example (scripts/example.sh, the Windows zip) is the generator's plausible level.
levelgen::options example_options() {
  levelgen::options opt;
  opt.plausible = true;
  opt.seed = 2026;
  opt.shaders = 30;
  opt.glows = 12;
  opt.lights = 8;
  opt.copied_bytes = 1024;
  return opt;
}

TEST(ExampleLevel, IsTheGeneratorsLevelAndComesBackFromTheDefaultSplit) {
  const auto level = levelgen::generate(example_options());
  const std::string example = testing_support::read_file(LEVELC_SOURCE_DIR "/examples/level");
  EXPECT_EQ(example, testing_support::as_string(level));
  EXPECT_LT(example.size(), 8u * 1024);
  // Six decimals hold every value, so an edit changes only the bytes it means to change.
  round_trip dir;
  EXPECT_EQ(dir.run(level), example);
}

bool within(float value, float low, float high) { return value >= low && value <= high; }

// Names such as "effects\glow_01": a folder, a backslash, a word, "_" and two digits.
bool shader_name_shape(const std::string& name) {
  const auto slash = name.find('\\');
  const auto underscore = name.rfind('_');
  if (slash == std::string::npos || slash == 0 || underscore == std::string::npos) return false;
  if (underscore < slash + 2 || name.size() != underscore + 3) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool fits = i == slash ? c == '\\'
                      : i == underscore ? c == '_'
                      : i > underscore ? c >= '0' && c <= '9'
                                       : c >= 'a' && c <= 'z';
    if (!fits) return false;
  }
  return true;
}

TEST(ExampleLevel, LooksLikeALevel) {
  const auto chunks = chunks_by_id(as_string(levelgen::generate(example_options())));

  // A few dozen made-up shader names, no two alike, after the empty name 0.
  const std::string& shader_chunk = chunks.at(2);
  ASSERT_GE(shader_chunk.size(), 5u);
  EXPECT_EQ(io::read_u32_le(reinterpret_cast<const std::byte*>(shader_chunk.data())), 31u);
  EXPECT_EQ(shader_chunk[4], '\0');
  std::vector<std::string> names;
  for (std::size_t at = 5; at < shader_chunk.size();) {
    const std::size_t end = shader_chunk.find('\0', at);
    ASSERT_NE(end, std::string::npos);
    names.push_back(shader_chunk.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(names.size(), 30u);
  EXPECT_EQ(names.front(), "effects\\glow_01");
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const auto& name : names) EXPECT_TRUE(shader_name_shape(name)) << name;

  // Spread over a few hundred metres, in both directions across the map.
  float west = 0, east = 0;
  auto on_the_map = [&](const auto& p) {
    west = std::min(west, p[0]);
    east = std::max(east, p[0]);
    return within(p[0], -300, 300) && within(p[1], 0, 30) && within(p[2], -300, 300);
  };

  const std::string& glows = chunks.at(7);
  ASSERT_EQ(glows.size(), 12 * glow_record::size);
  for (std::size_t at = 0; at < glows.size(); at += glow_record::size) {
    const auto g = glow_record::read(reinterpret_cast<const std::byte*>(glows.data() + at));
    EXPECT_TRUE(on_the_map(g.position)) << "glow at byte " << at;
    EXPECT_TRUE(within(g.radius, 0.5f, 4.0f)) << g.radius;
    ASSERT_TRUE(g.shader_texture_id >= 1 && g.shader_texture_id <= names.size());
    EXPECT_TRUE(names[g.shader_texture_id - 1u].starts_with("effects\\"))
        << names[g.shader_texture_id - 1u];
  }

  const std::string& lights = chunks.at(6);
  ASSERT_EQ(lights.size(), 8 * light_record::size);
  std::set<std::uint32_t> types;
  for (std::size_t at = 0; at < lights.size(); at += light_record::size) {
    const auto l = light_record::read(reinterpret_cast<const std::byte*>(lights.data() + at));
    types.insert(l.type);
    EXPECT_LT(l.controller_id, 8u);
    EXPECT_TRUE(on_the_map(l.position)) << "light at byte " << at;
    for (const auto* colour : {&l.diffuse, &l.specular, &l.ambient})
      for (const float channel : *colour) EXPECT_TRUE(within(channel, 0, 1)) << channel;
    EXPECT_TRUE(within(l.range, 0, 20)) << l.range;
    const float length = l.direction[0] * l.direction[0] + l.direction[1] * l.direction[1] +
                         l.direction[2] * l.direction[2];
    EXPECT_NEAR(length, 1.0f, 1e-5f);
    if (l.type == 2) {
      EXPECT_TRUE(l.theta > 0 && l.theta < l.phi && l.phi < 1.6f) << l.theta << ' ' << l.phi;
    }
  }
  EXPECT_EQ(types, (std::set<std::uint32_t>{1, 2, 3}));
  EXPECT_GT(east - west, 200.0f);
}

}  // namespace
}  // namespace levelc
