#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/glows.h"
#include "testing/text_sink.h"
#include "tools/levelgen/levelgen.h"

namespace levelc::codecs {
namespace {

using testing_support::string_sink;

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

std::string text_of(std::span<const std::byte> data) {
  string_sink sink;
  write_glows(data, sink);
  return sink.text();
}

TEST(GlowRecord, ReadsAndWritesTheDocumentedLayout) {
  const glow_record r = glow_record::read(example_record.data());
  EXPECT_EQ(r.position, (vec3{1.0f, 2.5f, -3.0f}));
  EXPECT_EQ(r.radius, 4.0f);
  EXPECT_EQ(r.shader_texture_id, 12u);
  std::vector<std::byte> out(glow_record::size);
  r.write(out.data());
  EXPECT_EQ(out, example_record);
}

TEST(GlowRecord, WorksAtOddOffsets) {
  std::vector<std::byte> buffer(1 + glow_record::size, std::byte{0xEE});
  glow_record::read(example_record.data()).write(buffer.data() + 1);
  EXPECT_EQ(buffer[0], std::byte{0xEE});
  EXPECT_EQ(std::vector<std::byte>(buffer.begin() + 1, buffer.end()), example_record);
  EXPECT_EQ(glow_record::read(buffer.data() + 1).radius, 4.0f);
}

TEST(WriteGlows, WritesTheExampleSection) {
  EXPECT_EQ(text_of(example_record), example_section);
}

TEST(WriteGlows, WritesNothingForAnEmptyChunk) {
  string_sink sink;
  write_glows({}, sink);
  EXPECT_EQ(sink.text(), "");
  EXPECT_EQ(sink.writes(), 0u);
}

TEST(WriteGlows, WritesEachSectionInOneWriteFromUnalignedRecords) {
  glow_record second;
  second.position = {-0.0f, 0.0000004f, 1500.0f};
  second.radius = -0.25f;
  second.shader_texture_id = 65535;
  std::vector<std::byte> data = example_record;
  data.resize(2 * glow_record::size);
  second.write(data.data() + glow_record::size);

  string_sink sink;
  write_glows(data, sink);
  EXPECT_EQ(sink.writes(), 2u);
  EXPECT_EQ(sink.text(), std::string(example_section) +
                             "[glow00001]\n"
                             "position = -0.000000,0.000000,1500.000000\n"
                             "radius = -0.250000\n"
                             "shader_texture_id = 65535\n"
                             "\n");
}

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

// The header line of every section, in order.
std::vector<std::string> section_names(const std::string& text) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while ((at = text.find('[', at)) != std::string::npos) {
    const std::size_t end = text.find(']', at);
    names.push_back(text.substr(at + 1, end - at - 1));
    at = end;
  }
  return names;
}

TEST(WriteGlows, PadsNamesToFiveDigitsUpToAHundredThousandRecords) {
  const auto names = section_names(text_of(std::vector<std::byte>(100000 * glow_record::size)));
  ASSERT_EQ(names.size(), 100000u);
  EXPECT_EQ(names.front(), "glow00000");
  EXPECT_EQ(names[12], "glow00012");
  EXPECT_EQ(names.back(), "glow99999");
}

TEST(WriteGlows, PadsEveryNameToTheLastIndexBeyondAHundredThousand) {
  const auto names = section_names(text_of(std::vector<std::byte>(100001 * glow_record::size)));
  ASSERT_EQ(names.size(), 100001u);
  EXPECT_EQ(names.front(), "glow000000");
  EXPECT_EQ(names[99999], "glow099999");
  EXPECT_EQ(names.back(), "glow100000");
  // Byte-wise order of the names is the record order, as the build reads them.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

}  // namespace
}  // namespace levelc::codecs
