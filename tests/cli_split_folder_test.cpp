// The built tool splitting into a folder that already holds files: an edited text file is kept
// as NAME.bak before it is replaced, an unedited one is replaced without a copy, and the files
// of another level's chunks that this level lacks are moved to NAME.bak, so that the build
// that follows builds this level alone. A split that stops on an error moves nothing.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fault_fixture.h"
#include "tests/level_fixture.h"
#include "tests/run_tool.h"

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;

// Every chunk of a level, with every text chunk, from a seed.
std::vector<std::byte> whole_level(std::uint64_t seed) {
  levelgen::options opt;
  opt.seed = seed;
  opt.copied_bytes = 5000;
  return levelgen::generate(opt);
}

TEST(SplitOverEarlierFiles, UneditedFolderGetsNoBakFile) {
  level_folder dir;
  dir.write_level(whole_level(1));
  const auto first = run_levelc(dir.path(), {"d"});
  ASSERT_EQ(first.status, 0);
  const auto files = dir.entries();
  const auto again = run_levelc(dir.path(), {"d"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.output, first.output);
  EXPECT_EQ(dir.entries(), files);
}

TEST(SplitOverEarlierFiles, EditedTextIsKeptAsBakAndNoBakIsReplaced) {
  level_folder dir;
  dir.write_level(whole_level(2));
  ASSERT_EQ(run_levelc(dir.path(), {"d"}).status, 0);
  const std::string glows = dir.contents("FSL_GLOWS.ltx");
  const std::string shaders = dir.contents("FSL_SHADERS.txt");
  const std::string lights = dir.contents("FSL_LIGHT_DYNAMIC.ltx");

  // Edits of the same length, of another length, and none.
  std::string edited_glows = glows;
  edited_glows[edited_glows.find("radius = ") + 9] ^= 1;
  write_file(dir.file("FSL_GLOWS.ltx"), edited_glows);
  write_file(dir.file("FSL_SHADERS.txt"), shaders + "an added shader\n");

  const auto r = run_levelc(dir.path(), {"d"});
  EXPECT_EQ(r.status, 0);
  const std::string glows_line =
      platform_text("warning: the earlier 'FSL_GLOWS.ltx' differs from the one this split writes; it is kept as "
                    "'FSL_GLOWS.ltx.bak'\n");
  const std::string shaders_line =
      platform_text("warning: the earlier 'FSL_SHADERS.txt' differs from the one this split writes; it is kept "
                    "as 'FSL_SHADERS.txt.bak'\n");
  // Each line comes right after the found line of its file.
  EXPECT_NE(r.output.find(platform_text("\t found: 9\n") + shaders_line), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(platform_text("\t found: 16\n") + glows_line), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("FSL_LIGHT_DYNAMIC.ltx.bak"), std::string::npos);
  EXPECT_EQ(dir.contents("FSL_GLOWS.ltx"), glows);
  EXPECT_EQ(dir.contents("FSL_GLOWS.ltx.bak"), edited_glows);
  EXPECT_EQ(dir.contents("FSL_SHADERS.txt"), shaders);
  EXPECT_EQ(dir.contents("FSL_SHADERS.txt.bak"), shaders + "an added shader\n");
  EXPECT_EQ(dir.contents("FSL_LIGHT_DYNAMIC.ltx"), lights);

  // Every generation is kept: a second and a third round of edits go to .bak2 and .bak3, each
  // named in its line, and the first .bak stays; an unedited re-split makes none.
  for (const std::string& round : {std::string("[glow00000]\n"), std::string("[glow00001]\n")}) {
    write_file(dir.file("FSL_GLOWS.ltx"), round);
    const auto again = run_levelc(dir.path(), {"d"});
    EXPECT_EQ(again.status, 0);
    const std::string kept = round == "[glow00000]\n" ? "FSL_GLOWS.ltx.bak2" : "FSL_GLOWS.ltx.bak3";
    EXPECT_NE(again.output.find("it is kept as '" + kept + "'"), std::string::npos) << again.output;
    EXPECT_EQ(dir.contents(kept), round);
  }
  EXPECT_EQ(dir.contents("FSL_GLOWS.ltx.bak"), edited_glows);
  const auto unedited = run_levelc(dir.path(), {"d"});
  EXPECT_EQ(unedited.output.find(".bak"), std::string::npos) << unedited.output;
  EXPECT_FALSE(std::filesystem::exists(dir.file("FSL_GLOWS.ltx.bak4")));
  EXPECT_EQ(dir.contents("FSL_SHADERS.txt.bak"), shaders + "an added shader\n");
}

// A level with two shader chunks writes FSL_SHADERS.txt twice. The .bak keeps the file the
// split found, never the split's own text of the first chunk.
TEST(SplitOverEarlierFiles, SecondChunkOfAnIdKeepsTheBakOfTheFileFound) {
  const auto level = level_of({{2, "\x02\0\0\0\0a\0"s}, {2, "\x02\0\0\0\0b\0"s}});
  struct bak_case {
    const char* what;
    std::string earlier;
  };
  for (const bak_case& c : {bak_case{"an edited list", "edited\n"},
                            bak_case{"the first chunk's own text", platform_text("a\n")}}) {
    SCOPED_TRACE(c.what);
    level_folder dir;
    dir.write_level(level);
    write_file(dir.file("FSL_SHADERS.txt"), c.earlier);
    const auto r = run_levelc(dir.path(), {"d"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dir.contents("FSL_SHADERS.txt"), platform_text("b\n"));
    EXPECT_EQ(dir.contents("FSL_SHADERS.txt.bak"), c.earlier);
    std::size_t lines = 0;
    for (std::size_t at = r.output.find(".bak'"); at != std::string::npos; at = r.output.find(".bak'", at + 1))
      ++lines;
    EXPECT_EQ(lines, 1u) << r.output;
  }
}

// Level B lacks chunks that level A has. Split into A's folder, B leaves A's files of those
// chunks under other names, and the build gives B's level, as from a folder of its own.
TEST(SplitOverEarlierFiles, AnotherLevelsFilesAreMovedAsideAndTheBuildIsThisLevel) {
  const auto a = whole_level(3);
  const auto b = level_of({{1, "\x12\0\x01\0"s}, {3, "visuals of b"}, {9, "vertex buffer of b"},
                           {2, "\x02\0\0\0\0b\0"s}});

  level_folder alone;
  write_file(alone.file("b"), b);
  ASSERT_EQ(run_levelc(alone.path(), {"d", "b"}).status, 0);
  ASSERT_EQ(run_levelc(alone.path(), {"c", "b"}).status, 0);

  level_folder dir;
  write_file(dir.file("a"), a);
  write_file(dir.file("b"), b);
  ASSERT_EQ(run_levelc(dir.path(), {"d", "a"}).status, 0);
  const auto r = run_levelc(dir.path(), {"d", "b"});
  EXPECT_EQ(r.status, 0);
  const std::vector<std::pair<std::string, std::string>> moved = {
      {"FSL_PORTALS", "4 (FSL_PORTALS)"},       {"FSL_UNKNOWN_0x5", "5 (FSL_UNKNOWN_0x5)"},
      {"FSL_LIGHT_DYNAMIC.ltx", "6 (FSL_LIGHT_DYNAMIC)"}, {"FSL_GLOWS.ltx", "7 (FSL_GLOWS)"},
      {"FSL_SECTORS", "8 (FSL_SECTORS)"},       {"FSL_IB", "10 (FSL_IB)"},
      {"FSL_SWIS", "11 (FSL_SWIS)"}};
  std::string expected_tail;
  for (const auto& [file, chunk] : moved) {
    expected_tail += "warning: '" + file + "' is not part of this level, which has no chunk id " + chunk +
                     "; moved to '" + file + ".bak'\n";
  }
  // B's chunks also stand in another order than a build writes them.
  EXPECT_TRUE(r.output.ends_with(platform_text(
      "\t found: 2\nwarning: the earlier 'FSL_SHADERS.txt' differs from the one this split writes; it is kept "
      "as 'FSL_SHADERS.txt.bak'\n" + expected_tail +
      "warning: the level's chunks stand in another order than a build writes them (chunk id 2 (FSL_SHADERS) "
      "at byte 58 comes after chunk id 9 (FSL_VB), which a build writes later): a new level has the build's "
      "order, so it differs from this one although every chunk is kept\n"
      "levelc: split 'b' into 4 files in the current folder, 9 warnings; read them above; --strict makes them fail the run\n\nthe end! =)\n")))
      << r.output;

  std::vector<std::string> expected = {"FSL_HEADER", "FSL_SHADERS.txt", "FSL_SHADERS.txt.bak", "FSL_VB",
                                       "FSL_VISUALS", "a", "b", record_name};
  for (const auto& [file, chunk] : moved) expected.push_back(file + ".bak");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.entries(), expected);

  const auto build = run_levelc(dir.path(), {"c", "b"});
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_EQ(dir.contents("b.new"), alone.contents("b.new"));
  EXPECT_EQ(build.output, run_levelc(alone.path(), {"c", "b"}).output);
}

// A split that stops on an error has not seen the whole level: it moves nothing.
TEST(SplitOverEarlierFiles, SplitThatStopsOnAnErrorMovesNothing) {
  level_folder dir;
  write_file(dir.file("a"), whole_level(4));
  ASSERT_EQ(run_levelc(dir.path(), {"d", "a"}).status, 0);
  const auto files = dir.entries();
  std::vector<std::string> before;
  for (const auto& name : files) before.push_back(dir.contents(name));

  auto broken = level_of({{3, "visuals of the broken level"}, {9, "vertex data"}});
  broken.pop_back();
  write_file(dir.file("a"), broken);
  const auto r = run_levelc(dir.path(), {"d", "a"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output.find(".bak"), std::string::npos) << r.output;
  EXPECT_EQ(dir.entries(), files);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files[i] == "a") continue;
    if (files[i] == record_name) {
      // The record no longer says that the folder holds a finished split.
      EXPECT_EQ(record_state(dir.contents(files[i])), "splitting");
      continue;
    }
    const std::string expected = files[i] == "FSL_VISUALS" ? "visuals of the broken level" : before[i];
    EXPECT_EQ(dir.contents(files[i]), expected) << files[i];
  }
}

}  // namespace
}  // namespace levelc

namespace levelc {
namespace {

using namespace testing_support;

// A level dropped again beside its split folder, where the folder was meant: an untouched folder
// is split again as before; one that holds edits is left as it was, with a line that says how to
// build the edits or split again on purpose. The console split still keeps the edits as .bak.
TEST(DroppedLevelOverItsFolder, SplitsOnlyOverAnUntouchedFolder) {
  level_folder dir;
  dir.write_level(whole_level(4));
  ASSERT_EQ(run_levelc(dir.path(), {here("level")}).status, 0);
  const auto untouched = run_levelc(dir.path(), {here("level")});
  EXPECT_EQ(untouched.status, 0) << untouched.output;
  EXPECT_EQ(untouched.output.find(".bak"), std::string::npos) << untouched.output;

  std::string glows = dir.contents("level.split/FSL_GLOWS.ltx");
  glows[glows.find("radius = ") + 9] ^= 1;
  write_file(dir.file("level.split/FSL_GLOWS.ltx"), glows);
  const auto folder_before = std::filesystem::path(dir.file("level.split"));
  std::vector<std::string> entries_before;
  for (const auto& e : std::filesystem::directory_iterator(folder_before)) entries_before.push_back(e.path().string());
  std::sort(entries_before.begin(), entries_before.end());

  const auto refused = run_levelc(dir.path(), {here("level")});
  EXPECT_EQ(refused.status, 1) << refused.output;
  const std::string split_folder = here("level.split");
  const std::string glows_file = (std::filesystem::path(split_folder) / "FSL_GLOWS.ltx").string();
  EXPECT_NE(refused.output.find("error: '" + split_folder + "' holds edits that a split of '" + here("level") +
                                "' would move aside ('" + glows_file + "' differs from what it writes); nothing was "
                                "written. To build the edits, drop the folder '" + split_folder +
                                "' instead of the level; to split the level again on purpose, rename or delete that "
                                "folder first"),
            std::string::npos)
      << refused.output;
  EXPECT_EQ(closing_line_of(refused.output), "levelc: '" + here("level") + "' was not split: its folder holds edits; "
                                             "nothing was written");
  std::vector<std::string> entries_after;
  for (const auto& e : std::filesystem::directory_iterator(folder_before)) entries_after.push_back(e.path().string());
  std::sort(entries_after.begin(), entries_after.end());
  EXPECT_EQ(entries_after, entries_before);
  EXPECT_EQ(dir.contents("level.split/FSL_GLOWS.ltx"), glows);

  // The folder dropped builds the edits; the console split moves them aside on purpose.
  EXPECT_EQ(run_levelc(dir.path(), {here("level.split")}).status, 0);
  const auto console_split = run_levelc(dir.path(), {"d", "--exact", "-C", "level.split", "level"});
  EXPECT_EQ(console_split.status, 0) << console_split.output;
  EXPECT_EQ(dir.contents("level.split/FSL_GLOWS.ltx.bak"), glows);
}

}  // namespace
}  // namespace levelc

namespace levelc {
namespace {

// A split folder dropped without its level beside it names the level its record was split
// from, and where to put it.
TEST(DroppedFolderWithoutItsLevel, NamesTheLevelItsRecordNames) {
  level_folder dir;
  dir.write_level(whole_level(5));
  ASSERT_EQ(run_levelc(dir.path(), {here("level")}).status, 0);
  const std::string size = std::to_string(std::filesystem::file_size(dir.level_path()));
  std::filesystem::rename(dir.level_path(), dir.file("elsewhere"));
  const auto r = run_levelc(dir.path(), {here("level.split")});
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("error: the folder '" + here("level.split") + "' has no level file '" + here("level") +
                          "' beside it; it was split from '" + here("level") + "' (" + size +
                          " bytes): put that level beside the folder as 'level' and drop the folder again"),
            std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace levelc
