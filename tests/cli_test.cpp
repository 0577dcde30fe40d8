// The built tool, run in a folder as its users run it: arguments, exit statuses, the whole
// console account, and the files it leaves behind.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/level_fixture.h"
#include "tests/run_tool.h"
#include "testing/tool_output.h"
#include "tests/same_text.h"

namespace levelc {
namespace {

using namespace testing_support;

const std::string& banner = tool_banner;
// The empty first element gives the blank line before the farewell, so the text put in front of it
// must already end its own last line. In the cases below, runs that reach the split or the build
// end with it, failed ones too; runs stopped by a usage error or a missing level do not.
const std::string closing = lines({"", "the end! =)"});

// One run of the tool and what it must give. The output is the whole console text written with
// plain newlines, because the test passes it through console() before comparing.
struct cli_case {
  const char* name;
  std::vector<std::string> args;
  bool level_present;
  int status;
  std::string output;
};

class Cli : public ::testing::TestWithParam<cli_case> {};

// Each case runs in a folder of its own, so no case sees files of another. The output is compared
// whole, so an extra or missing line fails the case.
TEST_P(Cli, PrintsAndExitsAsExpected) {
  const auto& c = GetParam();
  level_folder dir;
  // The level is a file of zero bytes: it exists, so the lookup succeeds, but a split of it stops
  // at the empty-level error. That is why a correct run leaves exactly this one entry.
  if (c.level_present) write_file(dir.level_path(), "");
  const auto r = run_levelc(dir.path(), c.args);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.output, console(c.output));
  // None of these runs writes a file.
  EXPECT_EQ(dir.entries().size(), c.level_present ? 1u : 0u);
}

const std::string usage = "usage: levelc d|c|view [-C dir] [--exact] [--strict] [-q] [level]\n";

// Returns the error without a newline, because the line may go on: a word that names an existing
// file, as 'level' does, gets '; levelc d level splits it' added, while 'x' gets nothing more.
std::string unknown(const std::string& word) {
  return "error: unknown mode '" + word + "': d, decompile or split splits; c, compile or build builds; view draws";
}

// Status 2 marks a command line the tool cannot accept; status 1 marks no arguments at all, a
// missing level or an empty one. The lambda makes each case's name part of the test name, so names
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Cli,
    ::testing::Values(
        cli_case{"no_argument", {}, true, 1,
                 banner + "no tasks... exit.\n" + usage + "run 'levelc --help' to see what each part means\n"},
        cli_case{"split_of_a_missing_level", {"d"}, false, 1, banner + "file 'level' not found...\n"},
        cli_case{"build_of_a_missing_named_level", {"c", "other"}, false, 1,
                 banner + "using file name other\nfile 'other' not found...\n"},
        cli_case{"empty_level_name", {"d", ""}, false, 1,
                 banner + "using file name \nfile '' not found...\n"},
        // An empty file holds no level: the split fails and writes nothing.
        cli_case{"split_of_an_empty_level", {"d"}, true, 1,
                 banner + "decompile\nerror: the level file 'level' is empty; there is nothing to split\n"
                          "levelc: 'level' holds no level; nothing was written\n" + closing},
        cli_case{"long_mode_word", {"decompile", "level"}, true, 1,
                 banner + "using file name level\ndecompile\n"
                          "error: the level file 'level' is empty; there is nothing to split\n"
                          "levelc: 'level' holds no level; nothing was written\n" + closing},
        // Usage errors come before anything is looked for, the level included.
        cli_case{"an_argument_after_the_level", {"decompile", "level", "extra"}, true, 2,
                 banner + usage + "error: unexpected argument 'extra'\n"},
        cli_case{"upper_case_mode", {"D"}, true, 2, banner + usage + unknown("D") + "\n"},
        cli_case{"empty_mode", {""}, true, 2, banner + usage + unknown("") + "\n"},
        cli_case{"unknown_mode_with_a_level", {"x"}, true, 2, banner + usage + unknown("x") + "\n"},
        cli_case{"unknown_mode_without_a_level", {"x"}, false, 2, banner + usage + unknown("x") + "\n"},
        // A mode is a whole word: words that only start like one build and split nothing.
        cli_case{"a_word_starting_like_build", {"check", "-C", "work", "level"}, true, 2,
                 banner + usage + unknown("check") + "\n"},
        cli_case{"a_word_starting_like_split", {"diff", "level"}, true, 2,
                 banner + usage + unknown("diff") + "\n"},
        cli_case{"split_word", {"split"}, true, 1,
                 banner + "decompile\nerror: the level file 'level' is empty; there is nothing to split\n"
                          "levelc: 'level' holds no level; nothing was written\n" + closing},
        // Paths in the mode's place: a level here, a path that names nothing, several paths.
        cli_case{"a_level_in_the_modes_place", {"level"}, true, 2,
                 banner + usage + unknown("level") + "; levelc d level splits it\n"},
        cli_case{"a_path_that_names_nothing", {"./levle"}, true, 2,
                 banner + "error: no file or folder './levle'\n"},
        cli_case{"two_paths", {"./level", "./level"}, true, 2,
                 banner + "error: 2 items at once ('./level', './level'); drop one item at a time\n"},
        cli_case{"a_folder_that_is_a_file", {"c", "-C", "level"}, true, 2,
                 banner + "error: 'level' is a file, not a folder\n"},
        cli_case{"a_joined_folder_that_is_a_file", {"d", "level", "--dir=level"}, true, 2,
                 banner + "error: 'level' is a file, not a folder\n"},
        cli_case{"version_with_more_after_it", {"-V", "garbage"}, true, 2,
                 banner + usage + "error: '-V' stands alone: levelc -V\n"},
        cli_case{"empty_folder_option", {"d", "-C", ""}, true, 2,
                 banner + usage + "error: '-C' needs a folder name\n"},
        cli_case{"empty_joined_folder_option", {"c", "--dir="}, true, 2,
                 banner + usage + "error: '--dir' needs a folder name\n"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(CliHelp, ShowsUsageWithoutLookingForTheLevel) {
  // The first list spells out its type because the element type cannot be deduced from the bare
  // braces after it. Every list must end with the help flag, since the last word labels a failure.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, {"--help"}, {"-?"}, {"d", "-h"}, {"c", "level", "--help"},
        {"split", "--help"}, {"build", "-?"}}) {
    const std::string flag = args.back();
    level_folder dir;
    const auto r = run_levelc(dir.path(), args);
    EXPECT_EQ(r.status, 0) << flag;
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test; the help text after the usage line is left open.
    EXPECT_EQ(r.output.rfind(console(banner + usage), 0), 0u) << r.output;
    // The folder holds no level, so a run that looked for one before showing the help would print
    // this.
    EXPECT_EQ(r.output.find("not found"), std::string::npos);
  }
}

TEST(CliRun, SplitThenBuildGivesTheLevelBack) {
  levelgen::options opt;
  opt.seed = 7;
  // 3 << 20 is 3,145,728.
  opt.copied_bytes = 3 << 20;
  const auto level = levelgen::generate(opt);
  level_folder dir;
  dir.write_level(level);

  const auto split = run_levelc(dir.path(), {"d"});
  EXPECT_EQ(split.status, 0);
  // Only the start and the end of the split's account are compared; the lines in between depend on
  // the generated chunks.
  EXPECT_EQ(split.output.rfind(console(banner + "decompile\nid:[1] FSL_HEADER\nlength:4\n"), 0), 0u)
      << split.output;
  EXPECT_TRUE(split.output.ends_with(
      console("levelc: split 'level' into 11 files in the current folder, 0 warnings\n" + closing)))
      << split.output;

  const auto build = run_levelc(dir.path(), {"compile"});
  EXPECT_EQ(build.status, 0);
  // The build appends chunks in a fixed order that is not the order of their ids: here 1, 4, 6, 7,
  // 3, 2, 8, 9, 5, 10, 11. The 11 chunks match the 11 files the split reported.
  EXPECT_EQ(build.output,
            console(banner + "compile\n" +
                    lines({"appending FSL_HEADER", "appending FSL_PORTALS",
                           "appending FSL_LIGHT_DYNAMIC", "appending FSL_GLOWS",
                           "appending FSL_VISUALS", "appending FSL_SHADERS",
                           "appending FSL_SECTORS", "appending FSL_VB",
                           "appending FSL_UNKNOWN_0x5", "appending FSL_IB", "appending FSL_SWIS", "against 'level': nothing changed",
                           "levelc: wrote 'level.new': 11 chunks, 0 warnings"}) +
                    closing));
  // This holds only while the generator lays out its chunks in the build's order; with another
  // order every chunk would be kept and the bytes would still differ.
  EXPECT_TRUE(same_bytes(dir.contents("level.new"), as_string(level)));
}

TEST(CliRun, LevelInAnotherFolderWithSpacesInItsPath) {
  level_folder dir;
  std::filesystem::create_directories(dir.file("my maps/old one"));
  // Id 3 stands before id 2 because the build appends visuals before shaders, so the new level can
  // equal this one. The explicit length 7 is needed: the text holds zero bytes, and without a
  // length the string would end at the first of them.
  const auto level = level_of({{3, "visuals"}, {2, std::string("\x02\0\0\0\0a\0", 7)}});
  write_file(dir.file("my maps/old one/level 1"), level);
  std::filesystem::create_directory(dir.file("work"));

  // The tool runs in 'work' and reaches the level by a relative path: the chunk files land in the
  // working folder, while the new level is written beside the level it was named after.
  const auto split = run_levelc(dir.path() / "work", {"d", "../my maps/old one/level 1"});
  EXPECT_EQ(split.status, 0) << split.output;
  EXPECT_EQ(dir.contents("work/FSL_VISUALS"), "visuals");
  const auto build = run_levelc(dir.path() / "work", {"c", "../my maps/old one/level 1"});
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_EQ(dir.contents("my maps/old one/level 1.new"),
            as_string(level_of({{3, "visuals"}, {2, std::string("\x02\0\0\0\0a\0", 7)}})));
}

TEST(CliRun, FailedSplitExitsWithOneAfterTheClosingLines) {
  level_folder dir;
  auto level = level_of({{9, "vertex data"}});
  // Drops the last of the 11 bytes of 'vertex data' while the header still says 11, hence '11
  // bytes' against '10 more' in the expected error.
  level.pop_back();
  dir.write_level(level);
  const auto r = run_levelc(dir.path(), {"d"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, console(banner + "decompile\nid:[9] FSL_VB\nlength:11\nerror3...\n" +
                              "error: chunk id 9 (FSL_VB) at byte 0: its header says 11 bytes of data, the "
                              "level file holds only 10 more; the file is cut short\n"
                              "levelc: the split stopped at chunk id 9 (FSL_VB) at byte 0; 0 files written "
                              "before it\n" +
                              closing));
  // The only chunk failed before anything was written, so there is no chunk file and no record
  // either.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"level"});
}

// The name exists, so this is a failure to open, not 'file not found'. Only the text up to the
// colon is compared, as the reason after it comes from the system.
TEST(CliRun, LevelThatIsAFolderIsReported) {
  level_folder dir;
  std::filesystem::create_directory(dir.level_path());
  const auto r = run_levelc(dir.path(), {"d"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output.rfind(console(banner + "error: cannot open 'level': "), 0), 0u) << r.output;
}

#ifndef _WIN32
// The limit of 100000 passed to the run plays the full disk: the 5 bytes of 'small' fit, the
// 300000 of the next chunk do not. The split must stop there, so the third chunk is never
// mentioned.
TEST(CliRun, FullDiskDuringASplitLeavesNoPartialFile) {
  level_folder dir;
  write_file(dir.file("FSL_VB"), "an earlier chunk file");
  dir.write_level(level_of({{3, "small"}, {9, std::string(300000, 'v')}, {10, "ib"}}));
  const auto r = run_levelc(dir.path(), {"d"}, 100000);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find(console("id:[9] FSL_VB\nlength:300000\nerror: cannot write 'FSL_VB': ")),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("FSL_IB"), std::string::npos);
  EXPECT_EQ(dir.contents("FSL_VB"), "an earlier chunk file");
  // The exact list also proves that no half-written file stays under another name. FSL_VISUALS was
  // finished before the failure and is kept, and the record still reads 'splitting', so the folder
  // does not pass for a finished split.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FSL_VB", "FSL_VISUALS", "level", record_name}));
  EXPECT_EQ(record_state(dir.contents(record_name)), "splitting");
}

TEST(CliRun, FullDiskDuringABuildLeavesTheEarlierNewLevel) {
  level_folder dir;
  // An empty level is enough for a build, but it has to exist: without it the run would end with
  // 'not found' before writing anything.
  dir.write_level({});
  write_file(dir.file("level.new"), "an earlier build");
  // This file alone exceeds the limit of 100000, and it is appended before FSL_IB, so the build
  // fails before it reaches that one.
  write_file(dir.file("FSL_VB"), std::string(300000, 'v'));
  write_file(dir.file("FSL_IB"), "ib");
  const auto r = run_levelc(dir.path(), {"c"}, 100000);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("error: cannot write 'level.new': "), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("appending FSL_IB"), std::string::npos);
  // The earlier build must survive whole, so a failed build may neither truncate level.new nor
  // leave part of the new level in it.
  EXPECT_EQ(dir.contents("level.new"), "an earlier build");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FSL_IB", "FSL_VB", "level", "level.new"}));
}
#endif

}  // namespace
}  // namespace levelc
