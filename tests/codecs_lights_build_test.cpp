/*
 * Checks how light sections in text become fixed-size binary records and how records survive the
 * trip to text and back. The build tests hand small documents to build_lights and look at the
 * records together with the console output, because a section that lacks a key takes the value of
 * the section before it and says so. The round-trip tests go the other way first, through
 * write_lights, and compare raw bytes. Many documents start from full_section, which gives a value
 * for all keys, so a test's console holds only the messages it is about.
 */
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
#include "testing/text_sink.h"
#include "io/console.h"
#include "tools/levelgen/levelgen.h"

namespace levelc::codecs {
namespace {

using testing_support::string_sink;

using built = testing_support::built_records<light_record>;

built build(std::string text) {
  return testing_support::build_from_text<light_record>(std::move(text), build_lights);
}

// Comparing records as bytes is stricter than comparing their floats: -0.0 differs from 0.0, and a
// NaN matches itself when its bits are the same.
std::vector<std::byte> bytes_of(const light_record& r) {
  std::vector<std::byte> data(light_record::size);
  r.write(data.data());
  return data;
}

std::vector<std::byte> round_trip(std::span<const std::byte> data) {
  return testing_support::through_text(data, write_lights, build_lights);
}

void write_exact(std::span<const std::byte> data, io::text_out& out) {
  write_lights(data, out, float_text::exact);
}

// The floats of a light record: from the diffuse colour to phi.
constexpr std::size_t floats_begin = 8;

// Every key, so that only the line under test is looked up through the carry-over.
std::string full_section(const std::string& name, const std::string& extra = {}) {
  // The extra lines come last because the later of two equal keys wins: with "range=25.000000" as
  // extra, the section reads 25, not the 0 given before it.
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

// The text gives b, a, light00000, but records follow the section names, so a record's index
// doesn't tell where its section stood in the text. The last section has no keys of its own and
// gets id 1 from a, its parent; carrying over from b, the record before it, would give 2.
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
  // With no type text in the section or before it, the type is built as point, which is 1, while
  // the other fields stay zero. No type warning is expected, just the lookup message.
  zero.type = 1;
  EXPECT_EQ(bytes_of(b.records[0]), bytes_of(zero));
  std::string expected;
  // This is the order in which the build looks keys up, with the colours ahead of position and
  // direction, unlike the order in full_section. The messages are compared whole, so moving a
  // lookup changes the expected text.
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

// The type text, with the warning a text that names no type gives (empty when none).
TEST(BuildLights, ReadsTheTypeText) {
  const std::string warning_end = "' is not point, spot or directional; built as point\n";
  const struct {
    const char* line;
    std::uint32_t type;
    bool warns;
  } cases[] = {
      {"type=point", 1, false},
      {"type=spot", 2, false},
      {"type = spot", 2, false},
      {"type=directional", 3, false},
      {"type=spot ; lamp", 2, false},
      // The form the split writes for types without a name: one to eight hex digits.
      {"type=UNKNOWN_0x0", 0, false},
      {"type=UNKNOWN_0x2", 2, false},
      {"type=UNKNOWN_0x1f", 0x1f, false},
      {"type=UNKNOWN_0x1F", 0x1f, false},
      {"type=UNKNOWN_0x0000001f", 0x1f, false},
      {"type=UNKNOWN_0xFFFFFFFF", 0xFFFFFFFFu, false},
      // Everything else is built as point, with a warning.
      {"type=Spot", 1, true},
      {"type=", 1, true},
      {"type=spto", 1, true},
      {"type=UNKNOWN_0x", 1, true},
      {"type=UNKNOWN_0xzz", 1, true},
      {"type=UNKNOWN_0x1g", 1, true},
      {"type=UNKNOWN_0x123456789", 1, true},
      {"type=UNKNOWN_0X5", 1, true},
      {"type=unknown_0x5", 1, true},
      {"type=UNKNOWN_0x-1", 1, true},
      {"type=UNKNOWN_0x 5", 1, true},
      {"type=2", 1, true},
  };
  for (const auto& c : cases) {
    // The line comes last, so that it overrides the full section's own "type=point".
    const built b = build(full_section("light00003", std::string(c.line) + "\n"));
    ASSERT_EQ(b.records.size(), 1u);
    EXPECT_EQ(b.records[0].type, c.type) << c.line;
    // A warning quotes the value without the blank after the equals sign: "type = spot" gives "
    // spot" here and "spot" on the next line. A blank further in, as in "UNKNOWN_0x 5", stays.
    const std::string text = std::string(c.line).substr(std::string(c.line).find('=') + 1);
    const std::string trimmed = text.starts_with(' ') ? text.substr(1) : text;
    EXPECT_EQ(b.console, c.warns ? "FSL_LIGHT_DYNAMIC.ltx: [light00003] type '" + trimmed +
                                       warning_end
                                 : "")
        << c.line;
  }
}

TEST(BuildLights, WarnsWhereTheTypeIsReadAndNamesTheFileItIsGiven) {
  io::console_capture capture;
  ini doc;
  ASSERT_TRUE(doc.load_from_text("[a]\ntype=spto\nrange=1\n"));
  capture.clear();
  build_lights(doc, "maps/one/FSL_LIGHT_DYNAMIC.ltx");
  // Between the lookup lines of the keys before "type" and those after it.
  EXPECT_EQ(capture.text(),
            "key 'controller_id' not found in section a' \n"
            "maps/one/FSL_LIGHT_DYNAMIC.ltx: [a] type 'spto' is not point, spot or directional; "
            "built as point\n"
            "key 'diffuse' not found in section a' \n"
            "key 'specular' not found in section a' \n"
            "key 'ambient' not found in section a' \n"
            "key 'position' not found in section a' \n"
            "key 'direction' not found in section a' \n"
            "key 'falloff' not found in section a' \n"
            "key 'attenuation0' not found in section a' \n"
            "key 'attenuation1' not found in section a' \n"
            "key 'attenuation2' not found in section a' \n"
            "key 'theta' not found in section a' \n"
            "key 'phi' not found in section a' \n");
}

TEST(BuildLights, WarnsOnlyForATypeTextTheSectionHas) {
  // light00001 lacks "type": it repeats the bad text of light00000, silently; a parent's bad
  // text counts as the section's own and is named with the section looked up.
  const built b =
      build(full_section("base", "type=lamp\n") + full_section("light00000", "type=spto\n") +
            "[light00001]\n" + "[light00002] : base\n");
  // In name order the records are base, light00000, light00001 and light00002; all four end as
  // point, two for their own bad text, one by carry-over and one through its parent.
  ASSERT_EQ(b.records.size(), 4u);
  for (const auto& r : b.records) EXPECT_EQ(r.type, 1u);
  // Looks for the start of a type warning. The lookup message for a missing type is worded "key
  // 'type' not found in section", so it can't be mistaken for one.
  const auto warned = [&](std::string_view section) {
    return b.console.find(std::string("[") + std::string(section) + "] type '") !=
           std::string::npos;
  };
  EXPECT_TRUE(warned("base"));
  EXPECT_TRUE(warned("light00000"));
  EXPECT_FALSE(warned("light00001"));
  EXPECT_NE(b.console.find("key 'type' not found in section light00001' \n"), std::string::npos);
  EXPECT_TRUE(warned("light00002"));
  EXPECT_NE(b.console.find("[light00002] type 'lamp' is not"), std::string::npos);
}

// Leading digits count and the rest is dropped, so "12abc" is 12 and "abc" is 0. Values above the
// signed range keep all 32 bits, and "-1" wraps to 4294967295.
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
  // The stored float is 123456.7890625. Six decimals miss it by 0.0000005, far less than the 1/128
  // between neighbouring floats of this size, so the text reads back to the same bits.
  r.phi = 123456.789f;
  light_record s = r;
  s.controller_id = 2147483648u;
  s.type = 1;
  std::vector<std::byte> data = bytes_of(r);
  const auto second = bytes_of(s);
  data.insert(data.end(), second.begin(), second.end());
  EXPECT_EQ(round_trip(data), data);
}

TEST(LightRoundTrip, ExactTextGivesBackEveryBit) {
  // Random bytes: every float bit pattern, every controller id and every type.
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    const auto data = testing_support::random_records(seed, 200, light_record::size);
    const auto back = testing_support::through_text(data, write_exact, build_lights);
    // Text keeps a NaN's sign but not its payload, so NaNs are compared loosely, and only from
    // byte 8 on, where the floats begin. The id and the type before them must match bit for bit.
    ASSERT_TRUE(testing_support::same_but_nan_payloads(back, data, light_record::size,
                                                       floats_begin, light_record::size))
        << "seed " << seed;
  }
}

TEST(LightRoundTrip, ExactTextDiffersFromTheDefaultOnlyWhereBitsAreLost) {
  const auto data = testing_support::random_records(5, 500, light_record::size);
  string_sink six;
  string_sink exact;
  write_lights(data, six);
  write_exact(data, exact);
  // Random bit patterns include floats that six decimals can't hold, so the two texts must differ;
  // the check after it confines the differences to such floats.
  EXPECT_NE(six.text(), exact.text());
  EXPECT_TRUE(testing_support::differs_only_where_bits_are_lost(six.text(), exact.text()));
  levelgen::random rng(6);
  // Values made to survive six decimals need no more digits, so here the exact text must equal the
  // default one.
  const auto plain = levelgen::make_light_chunk(rng, 100, true);
  string_sink plain_six;
  string_sink plain_exact;
  write_lights(plain, plain_six);
  write_exact(plain, plain_exact);
  EXPECT_EQ(plain_exact.text(), plain_six.text());
}

TEST(LightRoundTrip, KeepsEveryType) {
  // 0, 4 and the larger values have no name and travel as UNKNOWN_0x with hex digits; 0xFFFFFFFF
  // needs all eight the reader accepts.
  for (const std::uint32_t type : {0u, 1u, 2u, 3u, 4u, 0x1Fu, 0x10000u, 0xFFFFFFFFu}) {
    light_record r;
    r.type = type;
    const auto back = round_trip(bytes_of(r));
    ASSERT_EQ(back.size(), light_record::size);
    EXPECT_EQ(light_record::read(back.data()).type, type) << type;
  }
}

}  // namespace
}  // namespace levelc::codecs
