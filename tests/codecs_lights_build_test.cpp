#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/lights.h"
#include "codecs_example_light.h"
#include "codecs_record_build.h"
#include "codecs_text_sink.h"
#include "io/console.h"
#include "tools/levelgen/levelgen.h"

namespace levelc::codecs {
namespace {

using testing_support::string_sink;

using built = testing_support::built_records<light_record>;

built build(std::string text) {
  return testing_support::build_from_text<light_record>(std::move(text), build_lights);
}

std::vector<std::byte> bytes_of(const light_record& r) {
  std::vector<std::byte> data(light_record::size);
  r.write(data.data());
  return data;
}

std::vector<std::byte> round_trip(std::span<const std::byte> data) {
  return testing_support::through_text(data, write_lights, build_lights);
}

// Every key, so that only the line under test is looked up through the carry-over.
std::string full_section(const std::string& name, const std::string& extra = {}) {
  return "[" + name + "]\ncontroller_id=1\ntype=point\nposition=0,0,0\ndirection=0,0,0\n"
         "diffuse=0,0,0,0\nspecular=0,0,0,0\nambient=0,0,0,0\nrange=0\nfalloff=0\n"
         "attenuation0=0\nattenuation1=0\nattenuation2=0\ntheta=0\nphi=0\n" + extra;
}

TEST(BuildLights, BuildsTheExampleRecord) {
  const built b = build(std::string(testing_support::example_section));
  ASSERT_EQ(b.records.size(), 1u);
  EXPECT_EQ(bytes_of(b.records[0]), bytes_of(testing_support::example_light()));
  EXPECT_EQ(b.console, "");
}

TEST(BuildLights, GivesNoRecordsForADocumentWithoutSections) {
  const built b = build("; lights: none\n");
  EXPECT_EQ(b.bytes, 0u);
}

TEST(BuildLights, TakesEverySectionInNameOrder) {
  const built b = build(full_section("b", "controller_id=2\n") + full_section("a") +
                        "[light00000] : a\n");
  ASSERT_EQ(b.records.size(), 3u);
  EXPECT_EQ(b.records[0].controller_id, 1u);  // a
  EXPECT_EQ(b.records[1].controller_id, 2u);  // b
  EXPECT_EQ(b.records[2].controller_id, 1u);  // light00000, through its parent a
}

TEST(BuildLights, FirstSectionStartsFromZeroAndLooksKeysUpInOrder) {
  const built b = build("[light00000]\n");
  ASSERT_EQ(b.records.size(), 1u);
  light_record zero;
  zero.type = 1;
  EXPECT_EQ(bytes_of(b.records[0]), bytes_of(zero));
  std::string expected;
  for (const char* key : {"controller_id", "type", "diffuse", "specular", "ambient", "position",
                          "direction", "range", "falloff", "attenuation0", "attenuation1",
                          "attenuation2", "theta", "phi"})
    expected += std::string("key '") + key + "' not found in section light00000' \n";
  EXPECT_EQ(b.console, expected);
}

TEST(BuildLights, MissingKeysKeepThePreviousSectionsValues) {
  const built b = build(full_section("light00000", "range=25.000000\ntype=spot\n") +
                        "[light00001]\ncontroller_id=3\n");
  ASSERT_EQ(b.records.size(), 2u);
  EXPECT_EQ(b.records[1].controller_id, 3u);
  EXPECT_EQ(b.records[1].range, 25.0f);
  EXPECT_EQ(b.records[1].type, 2u);  // the type text carries over too
  EXPECT_NE(b.console.find("key 'range' not found in section light00001' \n"), std::string::npos);
  EXPECT_NE(b.console.find("key 'type' not found in section light00001' \n"), std::string::npos);
}

TEST(BuildLights, ReadsTheTypeText) {
  const struct {
    const char* line;
    std::uint32_t type;
  } cases[] = {{"type=point", 1},       {"type=spot", 2},          {"type = spot", 2},
               {"type=directional", 3}, {"type=Spot", 1},          {"type=", 1},
               {"type=UNKNOWN_0x0", 1}, {"type=UNKNOWN_0x2", 1},   {"type=spot ; lamp", 2}};
  for (const auto& c : cases) {
    const built b = build(full_section("l", std::string(c.line) + "\n"));
    ASSERT_EQ(b.records.size(), 1u);
    EXPECT_EQ(b.records[0].type, c.type) << c.line;
  }
}

TEST(BuildLights, ReadsTheControllerIdAsThirtyTwoBits) {
  const struct {
    const char* text;
    std::uint32_t id;
  } cases[] = {{"12abc", 12},
               {"abc", 0},
               {"2147483647", 2147483647u},
               {"2147483648", 2147483648u},
               {"4294967295", 4294967295u},
               {"-1", 4294967295u}};
  for (const auto& c : cases) {
    const built b = build(full_section("l", std::string("controller_id=") + c.text + "\n"));
    ASSERT_EQ(b.records.size(), 1u);
    EXPECT_EQ(b.records[0].controller_id, c.id) << c.text;
  }
}

TEST(BuildLights, ReadsColourComponents) {
  const built b = build(full_section("l", "diffuse=0.5,0.25\nambient=1,2,3,4,5\n"));
  ASSERT_EQ(b.records.size(), 1u);
  EXPECT_EQ(b.records[0].diffuse, (color4{0.5f, 0.25f, 0, 0}));
  EXPECT_EQ(b.records[0].ambient, (color4{1, 2, 3, 4}));
}

TEST(LightRoundTrip, GivesBackChunksThatSurviveSixDecimals) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    levelgen::random rng(seed);
    const auto data = levelgen::make_light_chunk(rng, rng.below(100), true);
    ASSERT_EQ(round_trip(data), data) << "seed " << seed;
  }
}

TEST(LightRoundTrip, KeepsHighControllerIdsInfinitiesAndNans) {
  light_record r;
  r.controller_id = 4294967295u;
  r.type = 3;
  r.diffuse = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
               std::bit_cast<float>(0x7FC00000u), std::bit_cast<float>(0xFFC00000u)};
  r.range = -0.0f;
  r.phi = 123456.789f;
  light_record s = r;
  s.controller_id = 2147483648u;
  s.type = 1;
  std::vector<std::byte> data = bytes_of(r);
  const auto second = bytes_of(s);
  data.insert(data.end(), second.begin(), second.end());
  EXPECT_EQ(round_trip(data), data);
}

TEST(LightRoundTrip, TurnsTypesWithoutANameIntoPoint) {
  for (const std::uint32_t type : {0u, 4u, 0xFFFFFFFFu}) {
    light_record r;
    r.type = type;
    const auto back = round_trip(bytes_of(r));
    ASSERT_EQ(back.size(), light_record::size);
    EXPECT_EQ(light_record::read(back.data()).type, 1u) << type;
  }
}

}  // namespace
}  // namespace levelc::codecs
