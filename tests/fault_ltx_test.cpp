// The built tool building from hostile LTX text: parent rings, a deep parent chain, very long
// lines, NUL bytes and invalid UTF-8 are text like any other and give a complete new level;
// a file that does not load leaves the earlier new level as it was. No run may leave a
// temporary or partial file.
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/endian.h"
#include "tests/fault_fixture.h"

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;
namespace fs = std::filesystem;

struct glow {
  float x, y, z, radius;
  std::uint16_t id;
};

// The new level of a folder that holds only FSL_GLOWS.ltx: the glow chunk of these records.
std::string glow_level(const std::vector<glow>& glows) {
  std::string data;
  for (const auto& g : glows) {
    std::array<std::byte, 18> r{};
    io::write_f32_le(r.data(), g.x);
    io::write_f32_le(r.data() + 4, g.y);
    io::write_f32_le(r.data() + 8, g.z);
    io::write_f32_le(r.data() + 12, g.radius);
    io::write_u16_le(r.data() + 16, g.id);
    data += as_string(r);
  }
  return as_string(level_of({{7, data}}));
}

const std::string missing_lights = "FSL_LIGHT_DYNAMIC.ltx: warning: missing; the new level has no light chunk\n";
const std::string missing_shaders = "FSL_SHADERS.txt: warning: missing; the new level has no shader chunk\n";

// Builds in a folder holding the level, an earlier new level and FSL_GLOWS.ltx.
class HostileText : public ::testing::Test {
 protected:
  tool_run build(const std::string& glows) {
    dir.write_level({});
    write_file(dir.file("FSL_GLOWS.ltx"), glows);
    dir.write_earlier({"level.new"});
    return run_levelc(dir.path(), {"c"});
  }

  void expect_built(const tool_run& r, const std::string& level) {
    EXPECT_EQ(r.status, 0);
    // The text's own slips are warned about too; how many is the warnings tests' business.
    const std::string tail = "appending FSL_SHADERS\n" + missing_shaders + "levelc: wrote 'level.new': 1 chunk, ";
    const std::size_t at = r.output.rfind(tail);
    ASSERT_NE(at, std::string::npos) << r.output.substr(0, 2000);
    EXPECT_TRUE(r.output.ends_with(" warnings; read them above; --strict makes them fail the run\n" + tool_closing))
        << r.output.substr(at);
    EXPECT_EQ(dir.contents("level.new"), level);
    dir.expect_entries({"FSL_GLOWS.ltx", "level", "level.new"});
  }

  fault_folder dir;
};

TEST_F(HostileText, ParentRingsEndAndKeepThePreviousValues) {
  // a and b name each other, s names itself. A key found nowhere on the way keeps the value
  // the previous section gave (0 before the first).
  const auto r = build("[a] : b\nposition = 1,2,3\n[b] : a\nradius = 4\n[s] : s\nshader_texture_id = 9\n");
  expect_built(r, glow_level({{1, 2, 3, 4, 0}, {1, 2, 3, 4, 0}, {1, 2, 3, 4, 9}}));
  EXPECT_NE(r.output.find("key 'shader_texture_id' not found in section b' \nparent defined as 'a'\n"
                          "ERROR: parent loop 'a'\n"),
            std::string::npos);
  EXPECT_NE(r.output.find("parent defined as 's'\nERROR: parent loop 's'\n"), std::string::npos);
}

// A chain of sections, each the parent of the one before, where only the last holds the
// radius. Every section is a record and each one's lookup walks the rest of the chain (and
// prints two lines a step), so the work grows with the square of the depth: the depth here
// is what a test can afford; the library's own tests walk chains far deeper.
TEST_F(HostileText, DeepParentChainGivesEverySectionTheLastRadius) {
  constexpr int depth = 1000;
  std::string text;
  for (int i = 0; i < depth; ++i) {
    text += "[c"s + std::to_string(100000 + i) + "] : c"s + std::to_string(100001 + i) +
            "\nposition = 1,1,1\nshader_texture_id = 2\n";
  }
  text += "[c"s + std::to_string(100000 + depth) + "]\nposition = 1,1,1\nshader_texture_id = 2\nradius = 8\n";
  const auto r = build(text);
  expect_built(r, glow_level(std::vector<glow>(depth + 1, glow{1, 1, 1, 8, 2})));
  EXPECT_NE(r.output.find("parent defined as 'c101000'\n"), std::string::npos);
}

// Parent lists that meet again at every level: a lookup that searched every path again would
// take 2^40 steps for each key of each section.
TEST_F(HostileText, StackedParentDiamondsFinish) {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    const std::string next = std::to_string(100 + i + 1);
    text += "[d";
    text += std::to_string(100 + i);
    text += "] : d" + next + ", d" + next + "\n";
  }
  text += "[d140]\nradius = 3\n";
  const auto r = build(text);
  expect_built(r, glow_level(std::vector<glow>(41, glow{0, 0, 0, 3, 0})));
  EXPECT_NE(r.output.find("parent searched already 'd139'\n"), std::string::npos);
}

TEST_F(HostileText, VeryLongLinesAreReadWhole) {
  const std::string comment(16 << 20, 'x');   // 16 MiB
  const std::string zeros(1 << 20, '0');      // 1 MiB
  const std::string long_name(1 << 20, 'n');  // a section name of 1 MiB
  // 1 followed by a million zeros is beyond every float: infinity. Leading zeros count for
  // nothing: 7.
  const auto r = build("[g]\nposition = 2.5,-1,3 ;" + comment + "\nradius = 1" + zeros +
                       "\nshader_texture_id = " + zeros + "7\n[" + long_name + "]\n");
  const float inf = std::numeric_limits<float>::infinity();
  expect_built(r, glow_level({{2.5f, -1, 3, inf, 7}, {2.5f, -1, 3, inf, 7}}));
  EXPECT_NE(r.output.find("key 'radius' not found in section " + long_name + "' \n"), std::string::npos);
}

TEST_F(HostileText, NulBytesAreOrdinaryBytes) {
  // The section name and the key hold a NUL; a number ends at one. A few of them are no
  // UTF-16. No line shows a NUL raw, the lookup's own lines included.
  const auto r = build("[g\0x]\nposition = 1\0,2,3\nradius\0 = 5\nshader_texture_id = 4\0 2\n"s);
  expect_built(r, glow_level({{1, 2, 3, 0, 4}}));
  EXPECT_NE(r.output.find("key 'radius' not found in section g\\x00x' \n"s), std::string::npos);
  EXPECT_EQ(r.output.find('\0'), std::string::npos);
}

TEST_F(HostileText, InvalidUtf8IsOrdinaryBytes) {
  // Names sort by unsigned bytes: "a\x80" before "\xff\xfe". A number cannot start with a
  // broken sequence, and ends at one.
  const auto r = build(
      "[\xff\xfe]\nposition = \xc3\x28 1,2,3\nradius = 3\xe2\x82\nshader_texture_id = \xc0\xaf" "5\n"
      "[a\x80]\nposition = 1,1,1\nradius = 1\nshader_texture_id = 1\n");
  expect_built(r, glow_level({{1, 1, 1, 1, 1}, {0, 2, 3, 3, 0}}));
}

TEST_F(HostileText, ByteOrderMarkStopsTheLoadAndKeepsTheEarlierLevel) {
  const auto r = build("\xEF\xBB\xBF[g]\nradius = 1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(between_banner_and_closing(r.output),
            "compile\n" + no_record_and_empty_level("the current folder") + "\nappending FSL_LIGHT_DYNAMIC\n" + missing_lights +
                "appending FSL_GLOWS\n"
                "FSL_GLOWS.ltx:1: error: the file starts with a UTF-8 byte-order mark; save it as UTF-8 without BOM\n"
                "appending FSL_SHADERS\n" +
                missing_shaders);
  dir.expect_earlier_files_kept();
  dir.expect_entries({"FSL_GLOWS.ltx", "level", "level.new"});
}

#ifndef _WIN32
// An LTX file of 2 GiB (sparse) cannot be read into 1 GiB of address space: the run says so
// and keeps the earlier new level.
TEST_F(HostileText, TextLargerThanMemoryIsReported) {
  if (built_with_address_sanitizer) GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
  dir.write_level({});
  write_file(dir.file("FSL_GLOWS.ltx"), "[g]\n");
  fs::resize_file(dir.file("FSL_GLOWS.ltx"), 2ull << 30);
  dir.write_earlier({"level.new"});
  run_limits limits;
  limits.address_space_limit = 1ull << 30;
  const auto r = run_levelc(dir.path(), {"c"}, limits);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(between_banner_and_closing(r.output),
            "compile\n" + no_record_and_empty_level("the current folder") + "\nappending FSL_LIGHT_DYNAMIC\n" + missing_lights + "appending FSL_GLOWS\nerror: not enough memory\n");
  dir.expect_earlier_files_kept();
  dir.expect_entries({"FSL_GLOWS.ltx", "level", "level.new"});
}

// The list of sections is sized from the lines that start with "[": a value full of "[" asks
// for no room, so a text far smaller than memory always fits, however many it holds.
TEST_F(HostileText, BracketsInsideALineAskForNoRoom) {
  if (built_with_address_sanitizer) GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
  dir.write_level({});
  write_file(dir.file("FSL_GLOWS.ltx"), "[g]\nposition = 1,2,3\nradius = 4 ;" + std::string(32 << 20, '[') +
                                            "\nshader_texture_id = 0\n");
  run_limits limits;
  limits.address_space_limit = 1ull << 30;
  const auto r = run_levelc(dir.path(), {"c"}, limits);
  EXPECT_EQ(r.status, 0) << r.output.substr(0, 2000);
  EXPECT_EQ(dir.contents("level.new"), glow_level({{1, 2, 3, 4, 0}}));
}
#endif

}  // namespace
}  // namespace levelc
