// The build of a new level file: chunk order, what a missing file means, and what a file that
// cannot be read, parsed or written does to the run.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/level_fixture.h"

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;

std::string level_text(std::initializer_list<chunk_spec> chunks) {
  return as_string(level_of(chunks));
}

class Build : public ::testing::Test {
 protected:
  void SetUp() override { write_file(dir.level_path(), "the level itself is never read"); }

  level_folder dir;
  std::string new_level() const { return dir.contents("level.new"); }
  // The warning for a text file that is missing.
  std::string missing_line(const std::string& file, const std::string& what) const {
    return dir.file(file) + ": missing; the new level has no " + what + " chunk";
  }
};

// Nothing to build is a failure that names the folder: a level without chunks would replace
// a good one, and most likely the build looks in the wrong folder.
TEST_F(Build, EmptyFolderFailsAndKeepsTheEarlierNewLevel) {
  write_file(dir.file("level.new"), "an earlier build");
  const auto r = dir.build();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.output,
            lines({"appending FSL_LIGHT_DYNAMIC", missing_line("FSL_LIGHT_DYNAMIC.ltx", "light"),
                   "appending FSL_GLOWS", missing_line("FSL_GLOWS.ltx", "glow"), "appending FSL_SHADERS",
                   missing_line("FSL_SHADERS.txt", "shader"),
                   "error: nothing to build: '" + dir.path().string() +
                       "' holds no chunk file and no text file; -C DIR reads them from another folder"}));
  EXPECT_EQ(new_level(), "an earlier build");
  EXPECT_EQ(dir.contents("level"), "the level itself is never read");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"level", "level.new"}));
}

TEST_F(Build, ChunksStandInTheBuildOrder) {
  for (const char* name : {"FSL_SWIS", "FSL_IB", "FSL_UNKNOWN_0x5", "FSL_VB", "FSL_SECTORS",
                           "FSL_VISUALS", "FSL_PORTALS", "FSL_HEADER", "FSL_UNKNOWN_0x0"})
    write_file(dir.file(name), std::string(name).substr(4));
  const auto r = dir.build();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output,
            lines({"appending FSL_HEADER", "appending FSL_PORTALS", "appending FSL_LIGHT_DYNAMIC",
                   missing_line("FSL_LIGHT_DYNAMIC.ltx", "light"), "appending FSL_GLOWS",
                   missing_line("FSL_GLOWS.ltx", "glow"), "appending FSL_VISUALS", "appending FSL_SHADERS",
                   missing_line("FSL_SHADERS.txt", "shader"), "appending FSL_SECTORS", "appending FSL_VB", "appending FSL_UNKNOWN_0x5",
                   "appending FSL_IB", "appending FSL_SWIS"}));
  EXPECT_EQ(new_level(), level_text({{1, "HEADER"}, {4, "PORTALS"}, {3, "VISUALS"}, {8, "SECTORS"},
                                     {9, "VB"}, {5, "UNKNOWN_0x5"}, {10, "IB"}, {11, "SWIS"}}));
}

TEST_F(Build, EmptyChunkFileGivesAHeaderAlone) {
  write_file(dir.file("FSL_SECTORS"), "");
  const auto r = dir.build();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(new_level(), "\x08\0\0\0\0\0\0\0"s);
}

TEST_F(Build, TextFilesBecomeTheirChunks) {
  write_file(dir.file("FSL_SHADERS.txt"), "a\n\nb\n");
  write_file(dir.file("FSL_GLOWS.ltx"),
             "[glow00000]\nposition = 1,2.5,-3\nradius = 4\nshader_texture_id = 12\n");
  write_file(dir.file("FSL_LIGHT_DYNAMIC.ltx"), "");
  const auto r = dir.build();
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output, lines({"appending FSL_LIGHT_DYNAMIC", "appending FSL_GLOWS",
                             "appending FSL_SHADERS"}));
  EXPECT_EQ(new_level(),
            "\x06\0\0\0\0\0\0\0"s                                   // lights: no section
            "\x07\0\0\0\x12\0\0\0"s                                 // glows: one record
            "\0\0\x80\x3F\0\0\x20\x40\0\0\x40\xC0\0\0\x80\x40\x0C\0"s
            "\x02\0\0\0\x0A\0\0\0"s "\x04\0\0\0\0a\0\0b\0"s);  // shaders: a, (empty), b
}

TEST_F(Build, WindowsLineEndsGiveTheSameChunks) {
  write_file(dir.file("FSL_SHADERS.txt"), "a\r\n\r\nb\r\n");
  write_file(dir.file("FSL_GLOWS.ltx"),
             "[glow00000]\r\nposition = 1,2.5,-3\r\nradius = 4\r\nshader_texture_id = 12\r\n");
  const auto r = dir.build();
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(new_level(),
            "\x07\0\0\0\x12\0\0\0"s
            "\0\0\x80\x3F\0\0\x20\x40\0\0\x40\xC0\0\0\x80\x40\x0C\0"s
            "\x02\0\0\0\x0A\0\0\0"s "\x04\0\0\0\0a\0\0b\0"s);
}

TEST_F(Build, LtxSyntaxErrorShowsEveryErrorAndLeavesNoNewLevel) {
  write_file(dir.file("level.new"), "an earlier build");
  write_file(dir.file("FSL_VB"), "vertex data");
  write_file(dir.file("FSL_LIGHT_DYNAMIC.ltx"), "controller_id=1\n[light00000]\n");
  write_file(dir.file("FSL_GLOWS.ltx"), "[]\n");
  const auto r = dir.build();
  EXPECT_FALSE(r.ok);
  const std::string lights_where = dir.file("FSL_LIGHT_DYNAMIC.ltx") +
                                   ":1: item before the first [section] header: controller_id=1";
  const std::string glows_where = dir.file("FSL_GLOWS.ltx") + ":1: section header without a name: []";
  EXPECT_EQ(r.output, lines({"appending FSL_LIGHT_DYNAMIC", "ERROR: value out of section ",
                             lights_where, "appending FSL_GLOWS",
                             "ERROR: section name not finished (not closed)", glows_where,
                             "appending FSL_SHADERS", missing_line("FSL_SHADERS.txt", "shader"),
                             "appending FSL_VB"}));
  EXPECT_EQ(new_level(), "an earlier build");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FSL_GLOWS.ltx", "FSL_LIGHT_DYNAMIC.ltx",
                                                     "FSL_VB", "level", "level.new"}));
}

TEST_F(Build, UnreadableChunkFileFailsTheBuildAfterNamingIt) {
  std::filesystem::create_directory(dir.file("FSL_PORTALS"));
  std::filesystem::create_directory(dir.file("FSL_SHADERS.txt"));
  write_file(dir.file("FSL_IB"), "index data");
  const auto r = dir.build();
  EXPECT_FALSE(r.ok);
  const std::string portals = "error: cannot open '" + dir.file("FSL_PORTALS") + "': ";
  const std::string shaders = "error: cannot open '" + dir.file("FSL_SHADERS.txt") + "': ";
  EXPECT_EQ(r.output.rfind(portals, 0), 0u) << r.output;
  EXPECT_NE(r.output.find(shaders), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("appending FSL_IB\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("level.new")));
  EXPECT_EQ(dir.entries(),
            (std::vector<std::string>{"FSL_IB", "FSL_PORTALS", "FSL_SHADERS.txt", "level"}));
}

TEST_F(Build, NewLevelThatCannotBeCreatedStopsAtOnce) {
  write_file(dir.file("FSL_VB"), "vertex data");
  io::diagnostic_list said;
  level_file level(said, dir.file("missing-folder/level"), dir.path().string());
  EXPECT_FALSE(level.compile());
  EXPECT_EQ(said.text().rfind("error: cannot create '" + dir.file("missing-folder/level.new") + "': ", 0), 0u)
      << said.text();
  EXPECT_EQ(said.text().find("appending"), std::string::npos);
}

TEST_F(Build, FolderWhereTheNewLevelMustGoIsLeftAlone) {
  std::filesystem::create_directory(dir.file("level.new"));
  write_file(dir.file("FSL_VB"), "vertex data");
  const auto r = dir.build();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("error: cannot replace '" + dir.file("level.new") + "': "), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("level.new")));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FSL_VB", "level", "level.new"}));
}

TEST_F(Build, LevelNamedByAPathGetsItsNewFileBesideIt) {
  std::filesystem::create_directory(dir.file("maps"));
  write_file(dir.file("FSL_SWIS"), "swis");
  io::diagnostic_list said;
  level_file level(said, dir.file("maps/level"), dir.path().string());
  EXPECT_TRUE(level.compile()) << said.text();
  EXPECT_EQ(dir.contents("maps/level.new"), level_text({{11, "swis"}}));
}

}  // namespace
}  // namespace levelc
