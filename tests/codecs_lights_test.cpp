/*
 * Checks the light codec in three steps: the byte layout of a record, the text write_lights makes
 * of records, and the records and messages build_lights makes of text. Here the build reports
 * through io::diagnostics, and its warnings carry a file name and line number, so several tests
 * depend on where a key stands in the document. The helpers build and round_trip adapt the codec
 * calls to the shared test support, and full_section supplies all keys to keep unrelated messages
 * out of the result. Round trips at the end join writer and builder and compare what comes back
 * with what went in.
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
#include "codecs_example_light.h"
#include "codecs_record_build.h"
#include "codecs_record_kinds.h"
#include "testing/text_sink.h"
#include "io/diagnostics.h"

namespace levelc::codecs {
namespace {

using testing_support::light_record;
using testing_support::example_light;
using testing_support::example_section;
using testing_support::string_sink;

std::vector<std::byte> chunk_of(std::initializer_list<light_record> records) {
  return testing_support::chunk_of(records);
}

std::string text_of(std::span<const std::byte> data) {
  string_sink sink;
  write_lights(data, sink, float_text::six_decimals);
  return sink.text();
}

TEST(LightRecord, PutsEveryFieldAtItsOffset) {
  // Each field gets a distinct value; its bytes must show up at the documented offset.
  light_record r;
  r.controller_id = 0x01020304u;
  r.type = 0x05060708u;
  float next = 1.0f;
  // The counter is shared by all calls, so the order of the fills is the layout under test:
  // diffuse gets 1 to 4, position 13 to 15, range 19 and phi 25.
  auto fill = [&](auto& values) {
    for (auto& v : values) v = next++;
  };
  fill(r.diffuse);
  fill(r.specular);
  fill(r.ambient);
  fill(r.position);
  fill(r.direction);
  for (float* f : {&r.range, &r.falloff, &r.attenuation0, &r.attenuation1, &r.attenuation2,
                   &r.theta, &r.phi})
    *f = next++;
  std::vector<std::byte> data(1 + light_record::size);
  r.write(data.data() + 1);  // unaligned on purpose
  const std::byte* p = data.data() + 1;
  // Integers are stored lowest byte first: 0x01020304 begins with 04 and ends with 01 at byte 3,
  // and the type follows at byte 4 with its 08.
  EXPECT_EQ(std::to_integer<int>(p[0]), 0x04);
  EXPECT_EQ(std::to_integer<int>(p[3]), 0x01);
  EXPECT_EQ(std::to_integer<int>(p[4]), 0x08);
  // Float i lies at byte 8 + 4 * i and holds i + 1; range, the float with i = 18, is at byte 80
  // and holds 19. Putting the bits together byte by byte keeps the check independent of the
  // machine's own byte order.
  for (std::size_t i = 0; i < 25; ++i) {
    std::uint32_t bits = 0;
    for (std::size_t b = 0; b < 4; ++b)
      bits |= std::to_integer<std::uint32_t>(p[8 + 4 * i + b]) << (8 * b);
    EXPECT_EQ(std::bit_cast<float>(bits), static_cast<float>(i + 1)) << "float " << i;
  }
  // Reading from the unaligned copy and writing again covers the read side: a field that read took
  // from the wrong offset would change the bytes, since all values differ.
  const light_record back = light_record::read(p);
  std::vector<std::byte> again(light_record::size);
  back.write(again.data());
  EXPECT_TRUE(std::equal(again.begin(), again.end(), p));
}

TEST(WriteLights, WritesEachSectionWithItsOwnIdAndType) {
  // The odd record sits between two equal ones, so the third section shows that id 7 and spot
  // return after it and nothing of the second record sticks.
  light_record second = example_light();
  second.controller_id = 4294967295u;
  second.type = 3;
  string_sink sink;
  write_lights(chunk_of({example_light(), second, example_light()}), sink, float_text::six_decimals);
  EXPECT_NE(sink.text().find("[light00001]\ncontroller_id=4294967295\ntype=directional\n"),
            std::string::npos);
  EXPECT_NE(sink.text().find("[light00002]\ncontroller_id=7\ntype=spot\n"), std::string::npos);
}

TEST(WriteLights, NamesEveryType) {
  const struct {
    std::uint32_t type;
    std::string_view text;
  } cases[] = {{0, "UNKNOWN_0x0"}, {1, "point"},          {2, "spot"},
               {3, "directional"}, {4, "UNKNOWN_0x4"},    {255, "UNKNOWN_0xff"},
               {0xDEADBEEFu, "UNKNOWN_0xdeadbeef"}};
  for (const auto& c : cases) {
    light_record r = example_light();
    r.type = c.type;
    const std::string text = text_of(chunk_of({r}));
    // The line ends on both sides make this match the whole line, so extra characters after the
    // type would fail. The hex digits are lower case without padding, as in 255 giving ff.
    EXPECT_NE(text.find("\ntype=" + std::string(c.text) + "\n"), std::string::npos) << text;
  }
}

TEST(WriteLights, WritesExtremeFloats) {
  light_record r = example_light();
  r.range = -0.0f;
  r.falloff = std::numeric_limits<float>::max();
  r.attenuation0 = -std::numeric_limits<float>::infinity();
  r.attenuation1 = std::bit_cast<float>(0xFFC00000u);
  // Too small for six decimals, this rounds to zero but keeps its minus. The expected text is one
  // run of five lines, so their order is checked too.
  r.attenuation2 = -0.0000004f;
  const std::string text = text_of(chunk_of({r}));
  EXPECT_NE(text.find("range=-0.000000\n"
                      "falloff=340282346638528859811704183484516925440.000000\n"
                      "attenuation0=-inf\n"
                      "attenuation1=-nan\n"
                      "attenuation2=-0.000000\n"),
            std::string::npos)
      << text;
}

TEST(WriteLights, WritesTheLongestPossibleSection) {
  // Every float at its longest text, the largest id and an unknown type must fit the record
  // buffer (a debug build asserts there).
  light_record r;
  r.controller_id = 4294967295u;
  r.type = 0xFFFFFFFFu;
  const float m = -std::numeric_limits<float>::max();
  r.diffuse = r.specular = r.ambient = {m, m, m, m};
  r.position = r.direction = {m, m, m};
  for (float* f : {&r.range, &r.falloff, &r.attenuation0, &r.attenuation1, &r.attenuation2,
                   &r.theta, &r.phi})
    *f = m;
  const std::string text = text_of(chunk_of({r}));
  // The header and fourteen keys make 15 line ends, and the section has one more besides. Each of
  // the 25 floats (three colours of four, two vectors of three, seven single values) brings one
  // minus, and nothing else in the text has one.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
  EXPECT_EQ(std::count(text.begin(), text.end(), '-'), 25);
  EXPECT_NE(text.find("type=UNKNOWN_0xffffffff\n"), std::string::npos);
}

TEST(WriteLights, WritesTheLongestExactSection) {
  // The longest exact texts belong to the smallest floats, which need dozens of decimals; they
  // must fit the record buffer too.
  light_record r;
  r.type = 0xFFFFFFFFu;
  const float tiny = std::bit_cast<float>(0x807FFFFFu);  // the largest negative subnormal
  r.diffuse = r.specular = r.ambient = {tiny, tiny, tiny, tiny};
  r.position = r.direction = {tiny, tiny, tiny};
  for (float* f : {&r.range, &r.falloff, &r.attenuation0, &r.attenuation1, &r.attenuation2,
                   &r.theta, &r.phi})
    *f = tiny;
  string_sink sink;
  write_lights(chunk_of({r}), sink, float_text::exact);
  // This takes 48 characters: a minus, "0." and 45 decimals. The largest negative float with six
  // decimals takes 47, so the exact notation asks more of the record buffer than the test before
  // it.
  const std::string tiny_text = "-0.000000000000000000000000000000000000011754942";
  EXPECT_NE(sink.text().find("\nphi=" + tiny_text + "\n"), std::string::npos) << sink.text();
  EXPECT_NE(sink.text().find("\nposition=" + tiny_text + "," + tiny_text + "," + tiny_text + "\n"),
            std::string::npos);
}

using built = testing_support::built_records<light_record>;

built build(std::string text) {
  return testing_support::build_from_text<light_record>(
      std::move(text),
      [](const ini& doc, io::diagnostics& said) { return build_lights(doc, "FSL_LIGHT_DYNAMIC.ltx", said); });
}

std::vector<std::byte> bytes_of(const light_record& r) { return chunk_of({r}); }

std::vector<std::byte> round_trip(std::span<const std::byte> data) {
  return testing_support::through_text(
      data, [](auto d, io::text_out& out) { write_lights(d, out, float_text::six_decimals); },
      [](const ini& doc, io::diagnostics& said, level_records before) {
        return build_lights(doc, "FSL_LIGHT_DYNAMIC.ltx", said, 0, before);
      });
}

// Every key, so that only the line under test is looked up through the carry-over.
std::string full_section(const std::string& name, const std::string& extra = {}) {
  return "[" + name + "]\ncontroller_id=1\ntype=point\nposition=0,0,0\ndirection=0,0,0\n"
         "diffuse=0,0,0,0\nspecular=0,0,0,0\nambient=0,0,0,0\nrange=0\nfalloff=0\n"
         "attenuation0=0\nattenuation1=0\nattenuation2=0\ntheta=0\nphi=0\n" + extra;
}

// The type text, with the warning a text that names no type gives (empty when none), and the
// type it most likely means (a name in other letter cases, or a type's number).
TEST(BuildLights, ReadsTheTypeText) {
  const std::string warning_end = "' is not point, spot or directional; built as point";
  // A likely meaning goes into the message alone: "Spot" is still built as 1, not 2. "2" suggests
  // spot, while "4" and "unknown_0x5" suggest nothing, being neither a name in other letter cases
  // nor the number of a named type.
  const struct {
    const char* line;
    std::uint32_t type;
    bool warns;
    std::string meant = {};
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
      {"type=Spot", 1, true, "spot"},
      {"type=DIRECTIONAL", 1, true, "directional"},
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
      {"type=2", 1, true, "spot"},
      {"type=3", 1, true, "directional"},
      {"type=4", 1, true},
  };
  for (const auto& c : cases) {
    // The line comes last, so that it overrides the full section's own "type=point".
    const built b = build(full_section("light00003", std::string(c.line) + "\n"));
    ASSERT_EQ(b.records.size(), 1u);
    EXPECT_EQ(b.records[0].type, c.type) << c.line;
    const std::string text = std::string(c.line).substr(std::string(c.line).find('=') + 1);
    const std::string trimmed = text.starts_with(' ') ? text.substr(1) : text;
    // The section's sixteenth line.
    const std::string meant = c.meant.empty() ? "" : "; did you mean '" + c.meant + "'?";
    // The line gives the type again, after the section's own "type=point": said too, with the
    // value as taken (a comment after it is no part of it).
    std::string value = trimmed.substr(0, trimmed.find(';'));
    while (!value.empty() && value.back() == ' ') value.pop_back();
    const std::string again = "FSL_LIGHT_DYNAMIC.ltx:16: warning: [light00003] 'type' again, first at line 3; "
                              "the build takes this later value, '" + value + "'\n";
    EXPECT_EQ(b.console, (c.warns ? "FSL_LIGHT_DYNAMIC.ltx:16: warning: [light00003] type '" + trimmed +
                                        warning_end + meant + "\n"
                                  : "") + again)
        << c.line;
  }
}

TEST(BuildLights, WarnsWhereTheTypeIsReadAndNamesTheFileItIsGiven) {
  io::diagnostic_list said;
  ini doc(said);
  ASSERT_TRUE(doc.load_from_text("[a]\ntype=spto\nrange=1\n"));
  // The document was set up with the same list, so anything said while loading is dropped here
  // before the build adds its own messages.
  said.clear();
  build_lights(doc, "maps/one/FSL_LIGHT_DYNAMIC.ltx", said);
  // Each key the section lacks: the lookup's line; then the section's warnings in the order of
  // their lines, those at the header (line 1) in the record's order, then the type's (line 2).
  std::string lookups;
  std::string warnings;
  // Adds one missing key to both expected texts. They stay apart because the lookup lines come in
  // one block ahead of all warnings, not in pairs.
  const auto missing = [&](std::string_view key, std::string_view value) {
    lookups += "key '" + std::string(key) + "' not found in section a' \n";
    warnings += "maps/one/FSL_LIGHT_DYNAMIC.ltx:1: warning: [a] has no '" + std::string(key) + "'; built as " +
                std::string(value) + ", as no section comes before it in name order\n";
  };
  // range and type are left out, as the section has them. The zero is spelled with as many
  // components as the field holds: four for a colour, three for a vector, one otherwise.
  missing("controller_id", "0");
  for (const char* key : {"diffuse", "specular", "ambient"}) missing(key, "0,0,0,0");
  for (const char* key : {"position", "direction"}) missing(key, "0,0,0");
  for (const char* key : {"falloff", "attenuation0", "attenuation1", "attenuation2", "theta", "phi"})
    missing(key, "0");
  warnings += "maps/one/FSL_LIGHT_DYNAMIC.ltx:2: warning: [a] type 'spto' is not point, spot or "
              "directional; built as point\n";
  EXPECT_EQ(said.text(), lookups + warnings);
}

TEST(BuildLights, WarnsOnlyForATypeTextTheSectionHas) {
  // light00001 lacks "type": it repeats the bad text of light00000, silently; a parent's bad
  // text counts as the section's own and is named with the section looked up.
  const built b =
      build(full_section("base", "type=lamp\n") + full_section("light00000", "type=spto\n") +
            "[light00001]\n" + "[light00002] : base\n");
  ASSERT_EQ(b.records.size(), 4u);
  for (const auto& r : b.records) EXPECT_EQ(r.type, 1u);
  const auto warned = [&](std::string_view section) {
    return b.console.find(std::string("[") + std::string(section) + "] type '") !=
           std::string::npos;
  };
  EXPECT_TRUE(warned("base"));
  EXPECT_TRUE(warned("light00000"));
  EXPECT_FALSE(warned("light00001"));
  EXPECT_NE(b.console.find("key 'type' not found in section light00001' \n"), std::string::npos);
  EXPECT_TRUE(warned("light00002"));
  // The text belongs to base, but the warning is filed under the section being built and adds
  // where the text came from.
  EXPECT_NE(b.console.find("[light00002] type 'lamp' from [base] is not"), std::string::npos);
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

TEST(LightRoundTrip, KeepsHighControllerIdsInfinitiesAndNans) {
  light_record r;
  r.controller_id = 4294967295u;
  r.type = 3;
  r.diffuse = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
               std::bit_cast<float>(0x7FC00000u), std::bit_cast<float>(0xFFC00000u)};
  // The minus of zero must come through the text as "-0.000000"; the comparison of bytes at the
  // end would notice its loss, where float equality would not.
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

TEST(LightRoundTrip, KeepsEveryType) {
  for (const std::uint32_t type : {0u, 1u, 2u, 3u, 4u, 0x1Fu, 0x10000u, 0xFFFFFFFFu}) {
    light_record r;
    r.type = type;
    const auto back = round_trip(bytes_of(r));
    // Checked first, because read takes a bare pointer and can't tell how many bytes are behind
    // it.
    ASSERT_EQ(back.size(), light_record::size);
    EXPECT_EQ(light_record::read(back.data()).type, type) << type;
  }
}

}  // namespace
}  // namespace levelc::codecs
