#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/lights.h"
#include "codecs_example_light.h"
#include "testing/text_sink.h"

namespace levelc::codecs {
namespace {

using testing_support::example_light;
using testing_support::example_section;
using testing_support::string_sink;

std::vector<std::byte> chunk_of(std::initializer_list<light_record> records) {
  std::vector<std::byte> data(records.size() * light_record::size);
  std::size_t at = 0;
  for (const auto& r : records) {
    r.write(data.data() + at);
    at += light_record::size;
  }
  return data;
}

std::string text_of(std::span<const std::byte> data) {
  string_sink sink;
  write_lights(data, sink);
  return sink.text();
}

TEST(LightRecord, PutsEveryFieldAtItsOffset) {
  // Each field gets a distinct value; its bytes must show up at the documented offset.
  light_record r;
  r.controller_id = 0x01020304u;
  r.type = 0x05060708u;
  float next = 1.0f;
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
  EXPECT_EQ(std::to_integer<int>(p[0]), 0x04);
  EXPECT_EQ(std::to_integer<int>(p[3]), 0x01);
  EXPECT_EQ(std::to_integer<int>(p[4]), 0x08);
  for (std::size_t i = 0; i < 25; ++i) {
    std::uint32_t bits = 0;
    for (std::size_t b = 0; b < 4; ++b)
      bits |= std::to_integer<std::uint32_t>(p[8 + 4 * i + b]) << (8 * b);
    EXPECT_EQ(std::bit_cast<float>(bits), static_cast<float>(i + 1)) << "float " << i;
  }
  const light_record back = light_record::read(p);
  std::vector<std::byte> again(light_record::size);
  back.write(again.data());
  EXPECT_TRUE(std::equal(again.begin(), again.end(), p));
}

TEST(WriteLights, WritesTheExampleSection) {
  EXPECT_EQ(text_of(chunk_of({example_light()})), example_section);
}

TEST(WriteLights, WritesNothingForAnEmptyChunk) {
  string_sink sink;
  write_lights({}, sink);
  EXPECT_EQ(sink.text(), "");
  EXPECT_EQ(sink.writes(), 0u);
}

TEST(WriteLights, WritesOneSectionPerWrite) {
  light_record second = example_light();
  second.controller_id = 4294967295u;
  second.type = 3;
  string_sink sink;
  write_lights(chunk_of({example_light(), second, example_light()}), sink);
  EXPECT_EQ(sink.writes(), 3u);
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
    EXPECT_NE(text.find("\ntype=" + std::string(c.text) + "\n"), std::string::npos) << text;
  }
}

TEST(WriteLights, WritesExtremeFloats) {
  light_record r = example_light();
  r.range = -0.0f;
  r.falloff = std::numeric_limits<float>::max();
  r.attenuation0 = -std::numeric_limits<float>::infinity();
  r.attenuation1 = std::bit_cast<float>(0xFFC00000u);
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
  const std::string tiny_text = "-0.000000000000000000000000000000000000011754942";
  EXPECT_NE(sink.text().find("\nphi=" + tiny_text + "\n"), std::string::npos) << sink.text();
  EXPECT_NE(sink.text().find("\nposition=" + tiny_text + "," + tiny_text + "," + tiny_text + "\n"),
            std::string::npos);
}

TEST(WriteLights, PadsNamesBeyondAHundredThousandRecords) {
  const std::vector<std::byte> five(100000 * light_record::size);
  const std::string small = text_of(five);
  EXPECT_EQ(small.substr(0, 13), "[light00000]\n");
  EXPECT_NE(small.find("[light99999]\n"), std::string::npos);

  const std::vector<std::byte> six(100001 * light_record::size);
  const std::string large = text_of(six);
  EXPECT_EQ(large.substr(0, 14), "[light000000]\n");
  EXPECT_NE(large.find("[light099999]\n"), std::string::npos);
  EXPECT_NE(large.find("[light100000]\n"), std::string::npos);
  EXPECT_EQ(large.find("[light00000]"), std::string::npos);
}

}  // namespace
}  // namespace levelc::codecs
