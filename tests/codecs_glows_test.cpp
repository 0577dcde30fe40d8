/*
 * Checks a glow in its three forms: the 18-byte record, the ini section written for it and the
 * record built again from that section. example_record and example_section are the same glow as
 * bytes and as text, so reading, writing and formatting are held against fixed values. The helpers
 * build() and round_trip() pass build_glows the file name FSL_GLOWS.ltx, which then stands with a
 * line number before each warning. The last test runs one build with no worker and with one, and
 * expects the same messages.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "testing/records.h"
#include "codecs/record_kinds.h"
#include "codecs_record_build.h"
#include "testing/text_sink.h"
#include "io/diagnostics.h"
#include "tools/levelgen/levelgen.h"
#include "tests/same_text.h"

namespace levelc::codecs {
namespace {

using testing_support::glow_record;
using testing_support::string_sink;

// Takes unsigned values because integer literals do not convert to std::byte by themselves; a
// value above 0xFF would keep only its low 8 bits.
std::vector<std::byte> hex_bytes(std::initializer_list<unsigned> values) {
  std::vector<std::byte> out;
  for (const unsigned v : values) out.push_back(static_cast<std::byte>(v));
  return out;
}

// position (1, 2.5, -3), radius 4, shader texture id 12.
const std::vector<std::byte> example_record =
    hex_bytes({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0x40, 0x00, 0x00, 0x40, 0xC0, 0x00,
               0x00, 0x80, 0x40, 0x0C, 0x00});

constexpr std::string_view example_section =
    "[glow00000]\n"
    "position = 1.000000,2.500000,-3.000000\n"
    "radius = 4.000000\n"
    "shader_texture_id = 12\n"
    "\n";

// Fixes the float format to six decimals, so the expected texts do not hang on a default.
std::string text_of(std::span<const std::byte> data) {
  string_sink sink;
  write_glows(data, sink, float_text::six_decimals);
  return sink.text();
}

// The output is sized before write(), which fills memory the caller provides. Comparing all 18
// bytes also checks the id's two bytes and that no padding slips in after the 16 bytes of floats.
TEST(GlowRecord, ReadsAndWritesTheDocumentedLayout) {
  const glow_record r = glow_record::read(example_record.data());
  EXPECT_EQ(r.position, (vec3{1.0f, 2.5f, -3.0f}));
  EXPECT_EQ(r.radius, 4.0f);
  EXPECT_EQ(r.shader_texture_id, 12u);
  std::vector<std::byte> out(glow_record::size);
  r.write(out.data());
  EXPECT_EQ(out, example_record);
}

// Offset 1 leaves the floats off their 4-byte alignment, so read and write may not access them as
// aligned floats in place. The 0xEE byte in front shows whether write() touches anything before
// its record.
TEST(GlowRecord, WorksAtOddOffsets) {
  std::vector<std::byte> buffer(1 + glow_record::size, std::byte{0xEE});
  glow_record::read(example_record.data()).write(buffer.data() + 1);
  EXPECT_EQ(buffer[0], std::byte{0xEE});
  EXPECT_EQ(std::vector<std::byte>(buffer.begin() + 1, buffer.end()), example_record);
  EXPECT_EQ(glow_record::read(buffer.data() + 1).radius, 4.0f);
}

// The second record starts at byte 18, which is no multiple of 4. Its values cover the edges of
// the format: -0.0f keeps its sign, 0.0000004 rounds to 0.000000, and 65535 is the largest id.
TEST(WriteGlows, WritesSectionsFromUnalignedRecords) {
  glow_record second;
  second.position = {-0.0f, 0.0000004f, 1500.0f};
  second.radius = -0.25f;
  second.shader_texture_id = 65535;
  std::vector<std::byte> data = example_record;
  data.resize(2 * glow_record::size);
  second.write(data.data() + glow_record::size);

  string_sink sink;
  write_glows(data, sink, float_text::six_decimals);
  EXPECT_EQ(sink.text(), std::string(example_section) +
                             "[glow00001]\n"
                             "position = -0.000000,0.000000,1500.000000\n"
                             "radius = -0.250000\n"
                             "shader_texture_id = 65535\n"
                             "\n");
}

// The sign bit alone tells the two NaNs apart: 0xFFC00000 has it set and gives -nan, 0x7FC00000
// gives nan. The id is left unset and must come out as 0.
TEST(WriteGlows, WritesInfinitiesAndNansAsPrintfDoes) {
  glow_record r;
  r.position = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                std::bit_cast<float>(0xFFC00000u)};
  r.radius = std::bit_cast<float>(0x7FC00000u);
  std::vector<std::byte> data(glow_record::size);
  r.write(data.data());
  EXPECT_EQ(text_of(data),
            "[glow00000]\nposition = inf,-inf,-nan\nradius = nan\nshader_texture_id = 0\n\n");
}

TEST(WriteGlows, WritesTheLongestPossibleSection) {
  // Every float at its longest text must fit the record buffer (a debug build asserts there).
  glow_record r;
  // The lowest finite float takes 47 characters: the sign, 39 digits, the point and six decimals.
  // No finite float is longer in this format.
  const float m = -std::numeric_limits<float>::max();
  r.position = {m, m, m};
  r.radius = m;
  r.shader_texture_id = 65535;
  std::vector<std::byte> data(glow_record::size);
  r.write(data.data());
  const std::string big = "-340282346638528859811704183484516925440.000000";
  EXPECT_EQ(text_of(data), "[glow00000]\nposition = " + big + "," + big + "," + big +
                               "\nradius = " + big + "\nshader_texture_id = 65535\n\n");
}

using built = testing_support::built_records<glow_record>;

// The lambda supplies the file name, so build_from_text only has to hand over the document and the
// list for messages.
built build(std::string text) {
  return testing_support::build_from_text<glow_record>(
      std::move(text), [](const ini& doc, io::diagnostics& said) { return build_glows(doc, "FSL_GLOWS.ltx", said); });
}

// The build gets no shader list (nullopt) and no workers (0), so a difference can only come from
// the text or from the build in its plain form. The records handed over as before are passed on to
// it.
std::vector<std::byte> round_trip(std::span<const std::byte> data) {
  return testing_support::through_text(
      data, [](auto d, io::text_out& out) { write_glows(d, out, float_text::six_decimals); },
      [](const ini& doc, io::diagnostics& said, level_records before) {
        return build_glows(doc, "FSL_GLOWS.ltx", said, std::nullopt, 0, before);
      });
}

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
            "FSL_GLOWS.ltx:1: warning: [base] is the parent of [g] and also becomes a glow of its own\n"
            "key 'radius' not found in section g' \n"
            "parent defined as 'base'\n");
}

// The id is taken modulo 65536: 70000 is 0x11170, and its low 16 bits, 0x1170, are 4464. Only the
// value is checked here, not what the build says about it.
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

// Commas alone part the components, and each part gives the number it starts with: 1 2 3 is a
// single part and gives 1,0,0. An empty part counts as 0, and a fourth is dropped.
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

TEST(GlowRoundTrip, KeepsLargeMagnitudesInfinitiesAndNans) {
  // Six decimals single out every float of magnitude 16 or more; the words written for the
  // values that are not finite read back as the same values.
  levelgen::random rng(77);
  std::vector<std::byte> data;
  const float specials[] = {std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7FC00000u), std::bit_cast<float>(0xFFC00000u),
                            -0.0f, std::numeric_limits<float>::max()};
  std::vector<float> floats(std::begin(specials), std::end(specials));
  while (floats.size() < 4000) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng.next()));
    // From 16 up, neighbouring floats are at least 2^-19 apart, about 0.0000019, which is wider
    // than the text's step of 0.000001. Between 8 and 16 the gap is about 0.00000095, and two
    // floats could share a text.
    if (std::isfinite(f) && std::fabs(f) >= 16.0f) floats.push_back(f);
  }
  // 4000 floats make 1000 records, and i gives them the ids 0, 4, 8 up to 3996, so a record out of
  // place shows even where its floats look alike.
  for (std::size_t i = 0; i + 4 <= floats.size(); i += 4) {
    glow_record r;
    r.position = {floats[i], floats[i + 1], floats[i + 2]};
    r.radius = floats[i + 3];
    r.shader_texture_id = static_cast<std::uint16_t>(i);
    data.resize(data.size() + glow_record::size);
    r.write(data.data() + data.size() - glow_record::size);
  }
  EXPECT_TRUE(testing_support::same_bytes(round_trip(data), data, glow_record::size));
}

// Five digits number the records only up to 99999; this chunk goes one further, to index 100000,
// where the order of names could part from the order of records.
TEST(GlowRoundTrip, KeepsTheOrderOfMoreThanAHundredThousandRecords) {
  levelgen::random rng(3);
  const auto data = levelgen::make_glow_chunk(rng, 100001, true);
  const auto back = round_trip(data);
  // The size is checked first, so a lost or added record is told apart from a changed one.
  ASSERT_EQ(back.size(), data.size());
  EXPECT_TRUE(back == data);
}

}  // namespace
}  // namespace levelc::codecs

namespace levelc::codecs {
namespace {

// A shader number beyond the list is named in every section, also in one a worker made: the
// worker's sections need no word about their values, but this word is about the folder.
TEST(BuildGlows, AShaderNumberBeyondTheListIsNamedWithAWorkerAndWithout) {
  std::string text;
  constexpr std::size_t sections = 2000;
  for (std::size_t i = 0; i < sections; ++i) {
    const std::string digits = std::to_string(i);
    text += "[glow" + std::string(5 - digits.size(), '0') + digits + "]\nposition = 1,2,3\nradius = 4\n";
    text += "shader_texture_id = " + std::string(i == 10 || i == 1990 ? "3" : "2") + "\n\n";
  }
  // The ids 2 and 3 stand on both sides of the limit: 2 is the last of the two names and draws no
  // warning, 3 is the first number beyond them.
  const std::string expected =
      "FSL_GLOWS.ltx:54: warning: [glow00010] shader_texture_id '3' names no shader: FSL_SHADERS.txt holds 2 "
      "names, numbered 1 to 2 (0 is the empty name)\n"
      "FSL_GLOWS.ltx:9954: warning: [glow01990] shader_texture_id '3' names no shader: FSL_SHADERS.txt holds 2 "
      "names, numbered 1 to 2 (0 is the empty name)\n";
  for (const workers count : {0u, 1u}) {
    SCOPED_TRACE(count == 0 ? "no worker" : "a worker");
    io::diagnostic_list said;
    ini doc(said);
    ASSERT_TRUE(doc.load_from_text(text));
    // Drops whatever loading the text put in the list, so that the comparison below sees the
    // messages of the build alone.
    said.clear();
    const auto data = build_glows(doc, "FSL_GLOWS.ltx", said, shader_names{"FSL_SHADERS.txt", 2}, count);
    // The warning costs no record: both named sections are still among the 2000 built.
    EXPECT_EQ(data.size(), sections * glow_record::size);
    // Comparing the whole text also fixes the order, section 10 before section 1990, whether or
    // not a worker took part.
    EXPECT_EQ(said.text(), expected);
  }
}

}  // namespace
}  // namespace levelc::codecs
