/*
 * Checks how glow records are built from ini text, and that records written as text and read again
 * come back unchanged. build() turns a text into decoded records and keeps the console output
 * beside them; round_trip() goes from record bytes to text and back to bytes. The first tests
 * settle the rules of a section: name order, values carried on from the section before, parents,
 * and how numbers are read. The round trips rest on those rules and compare whole chunks of
 * 18-byte records.
 */
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/glows.h"
#include "codecs_record_build.h"
#include "testing/text_sink.h"
#include "io/console.h"
#include "tools/levelgen/levelgen.h"

namespace levelc::codecs {
namespace {

using testing_support::string_sink;

using built = testing_support::built_records<glow_record>;

// Returns the decoded records with the byte count and the console text, so one call serves checks
// of values and of messages.
built build(std::string text) {
  return testing_support::build_from_text<glow_record>(std::move(text), build_glows);
}

std::vector<std::byte> round_trip(std::span<const std::byte> data) {
  return testing_support::through_text(data, write_glows, build_glows);
}

// Takes only the data and the sink, the form through_text is given for a writer, with the exact
// float text fixed inside.
void write_exact(std::span<const std::byte> data, io::text_out& out) {
  write_glows(data, out, float_text::exact);
}

// The floats of a glow record: position and radius.
constexpr std::size_t floats_end = 16;

// The bytes are little-endian: 1.0f is 0x3F800000 and stands as 00 00 80 3F, and the id 12 ends
// the record as 0C 00. The capture starts before the text is loaded, so the empty console covers
// loading as well as building.
TEST(BuildGlows, BuildsTheExampleRecord) {
  io::console_capture capture;
  ini doc;
  ASSERT_TRUE(doc.load_from_text(
      "[glow00000]\nposition = 1,2.5,-3\nradius = 4\nshader_texture_id = 12\n"));
  const std::vector<std::byte> data = build_glows(doc);
  const std::vector<unsigned> expected = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0x40, 0x00,
                                          0x00, 0x40, 0xC0, 0x00, 0x00, 0x80, 0x40, 0x0C, 0x00};
  // A wrong size ends the test here, before the loop could index past the end of data.
  ASSERT_EQ(data.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(std::to_integer<unsigned>(data[i]), expected[i]) << "byte " << i;
  EXPECT_EQ(capture.text(), "");
}

TEST(BuildGlows, GivesNoRecordsForADocumentWithoutSections) {
  const built b = build("; nothing but a comment\n\n");
  EXPECT_EQ(b.bytes, 0u);
  EXPECT_EQ(b.console, "");
}

// The text has b, a, a0 and the records come as a, a0, b: a name sorts before a longer one that
// starts with it. The radii 1, 3, 2 tell which section each record came from.
TEST(BuildGlows, TakesSectionsInNameOrder) {
  const built b = build(
      "[b]\nposition = 0,0,0\nradius = 2\nshader_texture_id = 2\n"
      "[a]\nposition = 0,0,0\nradius = 1\nshader_texture_id = 1\n"
      "[a0]\nposition = 0,0,0\nradius = 3\nshader_texture_id = 3\n");
  ASSERT_EQ(b.records.size(), 3u);
  EXPECT_EQ(b.records[0].radius, 1.0f);
  EXPECT_EQ(b.records[1].radius, 3.0f);
  EXPECT_EQ(b.records[2].radius, 2.0f);
}

// An absent key is reported and leaves the field as the section before had it. The id 9 is given
// once, in glow00002, and passes through glow00003 into glow00004, whose position is glow00003's
// 4,5,6.
TEST(BuildGlows, MissingKeysKeepThePreviousSectionsValues) {
  const built b = build(
      "[glow00002]\nposition = 1,2,3\nradius = 25\nshader_texture_id = 9\n"
      "[glow00003]\nposition = 4,5,6\n"
      "[glow00004]\nradius = 7\n");
  ASSERT_EQ(b.records.size(), 3u);
  EXPECT_EQ(b.records[1].position, (vec3{4, 5, 6}));
  EXPECT_EQ(b.records[1].radius, 25.0f);
  EXPECT_EQ(b.records[1].shader_texture_id, 9u);
  EXPECT_EQ(b.records[2].position, (vec3{4, 5, 6}));
  EXPECT_EQ(b.records[2].radius, 7.0f);
  EXPECT_EQ(b.records[2].shader_texture_id, 9u);
  EXPECT_EQ(b.console,
            "key 'radius' not found in section glow00003' \n"
            "key 'shader_texture_id' not found in section glow00003' \n"
            "key 'position' not found in section glow00004' \n"
            "key 'shader_texture_id' not found in section glow00004' \n");
}

TEST(BuildGlows, FirstSectionStartsFromZero) {
  const built b = build("[empty]\n");
  ASSERT_EQ(b.records.size(), 1u);
  EXPECT_EQ(b.records[0].position, (vec3{0, 0, 0}));
  // Compared as bits, because -0.0f equals 0.0f as a float and would pass.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(b.records[0].radius), 0u);
  EXPECT_EQ(b.records[0].shader_texture_id, 0u);
  // The lookups run in the fixed key order.
  EXPECT_EQ(b.console,
            "key 'position' not found in section empty' \n"
            "key 'radius' not found in section empty' \n"
            "key 'shader_texture_id' not found in section empty' \n");
}

// The missing radius of [g] is reported first, then the parent is named. The record before [g] has
// radius 5 too, so it is the line about the parent that shows the lookup went there.
TEST(BuildGlows, InheritsFromParentSections) {
  const built b = build(
      "[base]\nposition = 9,9,9\nradius = 5\nshader_texture_id = 1\n"
      "[g] : base\nposition = 1,2,3\nshader_texture_id = 2\n");
  ASSERT_EQ(b.records.size(), 2u);  // the parent is a record too, and sorts first
  EXPECT_EQ(b.records[0].radius, 5.0f);
  EXPECT_EQ(b.records[1].position, (vec3{1, 2, 3}));
  EXPECT_EQ(b.records[1].radius, 5.0f);
  EXPECT_EQ(b.records[1].shader_texture_id, 2u);
  EXPECT_EQ(b.console,
            "key 'radius' not found in section g' \n"
            "parent defined as 'base'\n");
}

// 65536 is 2^16 and leaves 0, 70000 leaves 70000 - 65536 = 4464, and -1 has all 16 low bits set.
// Letters after the digits end the number, so 12abc gives 12.
TEST(BuildGlows, KeepsTheLow16BitsOfTheTextureId) {
  const struct {
    const char* text;
    std::uint16_t id;
  } cases[] = {{"65535", 65535}, {"65536", 0}, {"70000", 4464}, {"-1", 65535}, {"12abc", 12}};
  for (const auto& c : cases) {
    const built b = build(std::string("[g]\nposition=0,0,0\nradius=0\nshader_texture_id = ") +
                          c.text + "\n");
    ASSERT_EQ(b.records.size(), 1u);
    EXPECT_EQ(b.records[0].shader_texture_id, c.id) << c.text;
  }
}

TEST(BuildGlows, ReadsVectorComponents) {
  const struct {
    const char* text;
    vec3 position;
  } cases[] = {{"1 2 3", {1, 0, 0}},   {"5", {5, 0, 0}},        {"1,,3", {1, 0, 3}},
               {"1,2,3,4", {1, 2, 3}}, {" 1 , 2 , 3 ", {1, 2, 3}}, {"", {0, 0, 0}}};
  for (const auto& c : cases) {
    const built b = build(std::string("[g]\nposition = ") + c.text +
                          "\nradius=0\nshader_texture_id=0\n");
    ASSERT_EQ(b.records.size(), 1u);
    EXPECT_EQ(b.records[0].position, c.position) << c.text;
  }
}

// ASSERT stops at the first seed that fails and names it, so that chunk can be made again from its
// seed alone.
TEST(GlowRoundTrip, GivesBackChunksThatSurviveSixDecimals) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    levelgen::random rng(seed);
    const auto data = levelgen::make_glow_chunk(rng, rng.below(300), true);
    ASSERT_EQ(round_trip(data), data) << "seed " << seed;
  }
}

TEST(GlowRoundTrip, KeepsLargeMagnitudesInfinitiesAndNans) {
  // Six decimals single out every float of magnitude 16 or more; the words written for the
  // values that are not finite read back as the same values.
  levelgen::random rng(77);
  std::vector<std::byte> data;
  const float specials[] = {std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7FC00000u), std::bit_cast<float>(0xFFC00000u),
                            -0.0f, std::numeric_limits<float>::max()};
  // The special values go in directly: the filter below would turn away -0.0f and those that are
  // not finite.
  std::vector<float> floats(std::begin(specials), std::end(specials));
  while (floats.size() < 4000) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng.next()));
    if (std::isfinite(f) && std::fabs(f) >= 16.0f) floats.push_back(f);
  }
  for (std::size_t i = 0; i + 4 <= floats.size(); i += 4) {
    glow_record r;
    r.position = {floats[i], floats[i + 1], floats[i + 2]};
    r.radius = floats[i + 3];
    r.shader_texture_id = static_cast<std::uint16_t>(i);
    data.resize(data.size() + glow_record::size);
    // The address is worked out after the resize, which may have moved the buffer.
    r.write(data.data() + data.size() - glow_record::size);
  }
  EXPECT_EQ(round_trip(data), data);
}

// The text of a NaN does not carry its payload, so bytes 0 to 15 are compared with that allowance;
// the two id bytes after them must match exactly.
TEST(GlowRoundTrip, ExactTextGivesBackEveryBit) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    const auto data = testing_support::random_records(seed, 500, glow_record::size);
    const auto back = testing_support::through_text(data, write_exact, build_glows);
    ASSERT_TRUE(
        testing_support::same_but_nan_payloads(back, data, glow_record::size, 0, floats_end))
        << "seed " << seed;
  }
}

TEST(GlowRoundTrip, ExactTextDiffersFromTheDefaultOnlyWhereBitsAreLost) {
  const auto data = testing_support::random_records(5, 2000, glow_record::size);
  string_sink six;
  string_sink exact;
  write_glows(data, six);
  write_exact(data, exact);
  // Without a float that six decimals cannot keep, the next check would compare two equal texts
  // and prove nothing.
  EXPECT_NE(six.text(), exact.text());
  EXPECT_TRUE(testing_support::differs_only_where_bits_are_lost(six.text(), exact.text()));
  // Values that survive six decimals give the same text either way.
  levelgen::random rng(6);
  const auto plain = levelgen::make_glow_chunk(rng, 300, true);
  string_sink plain_six;
  string_sink plain_exact;
  write_glows(plain, plain_six);
  write_exact(plain, plain_exact);
  EXPECT_EQ(plain_exact.text(), plain_six.text());
}

// The last index, 100000, has six digits. Sorted as plain text, glow100000 would fall between
// glow10000 and glow10001, so names and name order must agree for the records to keep their
// places.
TEST(GlowRoundTrip, KeepsTheOrderOfMoreThanAHundredThousandRecords) {
  levelgen::random rng(3);
  const auto data = levelgen::make_glow_chunk(rng, 100001, true);
  const auto back = round_trip(data);
  ASSERT_EQ(back.size(), data.size());
  EXPECT_TRUE(back == data);
}

}  // namespace
}  // namespace levelc::codecs
