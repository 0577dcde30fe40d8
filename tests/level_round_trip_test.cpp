// A split followed by a build gives the level back: byte for byte when its chunks stand in the
// build's order, chunk for chunk otherwise.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "codecs/glows.h"
#include "codecs/lights.h"
#include "io/endian.h"
#include "tests/codecs_record_build.h"
#include "tests/level_fixture.h"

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
  EXPECT_EQ(dir.run(level), as_string(level));
}

TEST_P(RoundTrip, ShuffledLevelComesBackChunkForChunk) {
  levelgen::options opt;
  opt.seed = GetParam();
  opt.write_order = false;
  const auto level = levelgen::generate(opt);
  round_trip dir;
  const std::string rebuilt = dir.run(level);
  EXPECT_EQ(chunks_by_id(rebuilt), chunks_by_id(as_string(level)));
  EXPECT_EQ(rebuilt.size(), level.size());
}

// With exact floats, glow and light chunks of random bytes (every float bit pattern, every
// light type and controller id) come back byte for byte; only a NaN's payload may change.
TEST_P(RoundTrip, ExactFloatsGiveBackRandomGlowsAndLights) {
  levelgen::random rng(GetParam());
  const auto lights = random_records(rng.next(), 1 + rng.below(200), codecs::light_record::size);
  const auto glows = random_records(rng.next(), 1 + rng.below(500), codecs::glow_record::size);
  std::vector<std::byte> level = level_of({{1, "\x12\0\x01\0"s}, {4, "portals"}});
  levelgen::append_chunk(level, 6, lights);
  levelgen::append_chunk(level, 7, glows);
  round_trip dir;
  const auto back = chunks_by_id(dir.run(level, codecs::float_text::exact));
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back.at(1), "\x12\0\x01\0"s);
  EXPECT_EQ(back.at(4), "portals");
  EXPECT_TRUE(same_but_nan_payloads(bytes_of(back.at(6)), lights, codecs::light_record::size, 8,
                                    codecs::light_record::size));
  EXPECT_TRUE(same_but_nan_payloads(bytes_of(back.at(7)), glows, codecs::glow_record::size, 0, 16));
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

TEST(ExampleLevel, IsTheGeneratorsLevelAndComesBack) {
  levelgen::options opt;
  opt.seed = 2026;
  opt.shaders = 6;
  opt.glows = 4;
  opt.lights = 3;
  opt.copied_bytes = 2048;
  const auto level = levelgen::generate(opt);
  const std::string example = testing_support::read_file(LEVELC_SOURCE_DIR "/examples/level");
  EXPECT_EQ(example, testing_support::as_string(level));
  round_trip dir;
  EXPECT_EQ(dir.run(level), example);
}

}  // namespace
}  // namespace levelc
