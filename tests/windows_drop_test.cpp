// A level dropped onto levelc.exe: Explorer starts the tool with the level's full path as its
// only argument, from a current folder of its own choosing. The same runs on Linux take the
// shell's forms, /path/level and ./level. Names are in several scripts, as modders have them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/level_fixture.h"
#include "tests/run_tool.h"
#include "tests/same_text.h"
#include "tests/unicode_files.h"
#include "tools/levelgen/levelgen.h"

namespace levelc {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// A level with every kind of chunk whose floats six decimals do not hold: only a split with
// exact floats gives it back byte for byte.
std::string level_needing_exact_floats() {
  levelgen::options opt;
  opt.seed = 20;
  opt.shaders = 3;
  opt.glows = 3;
  opt.lights = 3;
  opt.copied_bytes = 512;
  opt.exact = false;
  return as_string(levelgen::generate(opt));
}

const std::vector<std::string> split_files = {
    "FSL_GLOWS.ltx", "FSL_HEADER", "FSL_IB",  "FSL_LIGHT_DYNAMIC.ltx", "FSL_PORTALS",
    "FSL_SECTORS",   "FSL_SHADERS.txt", "FSL_SWIS", "FSL_UNKNOWN_0x5", "FSL_VB", "FSL_VISUALS",
    "levelc-split.txt"};

const std::string banner = lines({"moorfen 'level' file compiler/decompiler v0.32", ""});
const std::string closing = lines({"", "the end! =)"});
const std::string what_a_drop_does =
    "; drop a level file to split it into LEVEL.split beside it, or drop that folder to build "
    "LEVEL.new\n";

struct dropped {
  const char* what;
  std::string folder;  // holds the level
  std::string level;
  bool full_path;      // as Explorer passes it; else relative to the level's folder
};

void PrintTo(const dropped& c, std::ostream* out) { *out << c.what; }

class Drop : public ::testing::TestWithParam<dropped> {};

TEST_P(Drop, ALevelSplitsIntoItsFolderAndTheFolderBuildsItBack) {
  const auto& c = GetParam();
  temp_folder dir;
  const fs::path maps = dir.path() / from_utf8(c.folder);
  const fs::path elsewhere = dir.path() / "explorer";
  fs::create_directory(maps);
  fs::create_directory(elsewhere);
  const fs::path level = maps / from_utf8(c.level);
  const std::string original = level_needing_exact_floats();
  write_at(level, original);
  const fs::path run_in = c.full_path ? elsewhere : maps;
  const std::string name = c.full_path ? utf8_of(level) : here(c.level);

  const auto split = run_levelc(run_in, {name});
  EXPECT_EQ(split.status, 0) << split.output;
  EXPECT_EQ(split.output.rfind(platform_text(banner + "using file name " + name + "\ndecompile\n"), 0),
            0u)
      << split.output;
  EXPECT_TRUE(split.output.ends_with(platform_text(closing))) << split.output;
  // Output redirected, as here: nobody is there to press Enter.
  EXPECT_EQ(split.output.find("Enter"), std::string::npos) << split.output;
  const fs::path split_folder = maps / from_utf8(c.level + ".split");
  ASSERT_TRUE(fs::is_directory(split_folder));
  EXPECT_EQ(names_in(split_folder), split_files);
  EXPECT_EQ(names_in(elsewhere), std::vector<std::string>{});

  const auto build = run_levelc(run_in, {name + ".split"});
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_EQ(build.output.rfind(platform_text(banner + "using file name " + name + "\ncompile\n"), 0),
            0u)
      << build.output;
  EXPECT_TRUE(same_bytes(read_at(maps / from_utf8(c.level + ".new")), original));
  EXPECT_TRUE(same_bytes(read_at(level), original));
  // The build of a dropped folder writes the page of the level beside it too.
  EXPECT_EQ(names_in(maps),
            (std::vector<std::string>{c.level, c.level + ".html", c.level + ".new", c.level + ".split"}));

  // Dropped again, the level splits into the folder that is now there.
  const auto again = run_levelc(run_in, {name});
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(names_in(split_folder), split_files);
}

INSTANTIATE_TEST_SUITE_P(
    Places, Drop,
    ::testing::Values(
        dropped{"full_path", "Mods", "level", true},
        dropped{"full_path_in_other_scripts", text(u8"Mods für Łódź — карты 地图"),
                text(u8"уровень 关卡"), true},
        dropped{"relative_to_the_level", "maps", "level", false},
        dropped{"relative_in_other_scripts", text(u8"Моды"), text(u8"my level ёж"), false}),
    [](const auto& case_info) { return std::string(case_info.param.what); });

struct unusable {
  const char* what;
  std::string folder;   // created in the test folder
  std::string file;     // created in the folder and dropped instead of it, when not empty
  std::string problem;  // after "error: ", with FOLDER for the folder's full path, LEVELPATH
                        // for it without ".split" and FILE for the file's
  bool what_a_drop_does = true;  // the line ends saying what a drop can do
};

void PrintTo(const unusable& c, std::ostream* out) { *out << c.what; }

void replace_all(std::string& text, const std::string& mark, const std::string& by) {
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
    text.replace(at, mark.size(), by);
}

class UnusableDrop : public ::testing::TestWithParam<unusable> {};

TEST_P(UnusableDrop, SaysWhatADropCanDoAndTouchesNothing) {
  const auto& c = GetParam();
  temp_folder dir;
  const fs::path folder = dir.path() / from_utf8(c.folder);
  fs::create_directory(folder);
  const fs::path file = folder / from_utf8(c.file);
  if (!c.file.empty()) write_at(file, "[glow00000]\n");
  const fs::path elsewhere = dir.path() / "explorer";
  fs::create_directory(elsewhere);
  std::string problem = c.problem;
  const std::string full = utf8_of(folder);
  replace_all(problem, "FILE", utf8_of(file));
  replace_all(problem, "FOLDER", full);
  replace_all(problem, "LEVELPATH", full.substr(0, full.size() - 6));

  const auto r = run_levelc(elsewhere, {c.file.empty() ? full : utf8_of(file)});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, platform_text(banner + "error: " + problem +
                                    (c.what_a_drop_does ? what_a_drop_does : std::string("\n"))));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"explorer", c.folder}));
  EXPECT_EQ(names_in(folder), c.file.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.file});
  EXPECT_EQ(names_in(elsewhere), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnusableDrop,
    ::testing::Values(
        unusable{"split_folder_without_its_level", text(u8"уровень.split"), "",
                 "the folder 'FOLDER' has no level file 'LEVELPATH' beside it; put its level file beside it as '" +
                     text(u8"уровень") + "' and drop the folder again, or drop a level file to split it",
                 false},
        // Explorer's copy of the folder: the name to give it back.
        unusable{"copy_of_a_split_folder", "level.split - Copy", "",
                 "the folder 'FOLDER' is not named LEVEL.split; it looks like a copy of 'level.split': rename it to "
                 "'level.split', beside its level, and drop it again",
                 false},
        unusable{"folder_of_another_name", text(u8"Моды 地图"), "",
                 "the folder 'FOLDER' is not named LEVEL.split"},
        // The text file just edited, dropped instead of its folder: nothing is split or created.
        unusable{"text_file_inside_a_split_folder", text(u8"уровень.split"), "FSL_GLOWS.ltx",
                 "'FILE' is a file of the split folder 'FOLDER'; drop the folder 'FOLDER' to build "
                 "'LEVELPATH.new'",
                 false},
        unusable{"text_file_elsewhere", text(u8"Моды"), "FSL_GLOWS.ltx",
                 "'FILE' is a text file, not a level file"}),
    [](const auto& case_info) { return std::string(case_info.param.what); });

// A dropped folder builds only without warnings: a drop promises the level back as it was. A
// build with any warning writes no new level, keeps the earlier one, shows every warning and
// says what to do in plain words, the console command that builds despite them included.
struct slip {
  const char* what;
  void (*make)(const fs::path& folder);
  std::string warning;  // a line the refused build shows
  // Whether the warning names a thing to fix in the folder; otherwise it says how the new level
  // differs from the old one, and the line does not ask to fix anything.
  bool names_a_fix = true;
};

void PrintTo(const slip& c, std::ostream* out) { *out << c.what; }

class DroppedFolderWithAWarning : public ::testing::TestWithParam<slip> {};

TEST_P(DroppedFolderWithAWarning, WritesNoNewLevelAndSaysHowToBuildAnyway) {
  const auto& c = GetParam();
  temp_folder dir;
  const fs::path maps = dir.path() / from_utf8(text(u8"Моды"));
  fs::create_directory(maps);
  const fs::path level = maps / "level";
  const std::string original = level_needing_exact_floats();
  write_at(level, original);
  const std::string name = utf8_of(level);
  ASSERT_EQ(run_levelc(dir.path(), {name}).status, 0);
  write_at(maps / "level.new", "an earlier build");
  c.make(maps / "level.split");

  const auto r = run_levelc(dir.path(), {name + ".split"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find(c.warning), std::string::npos) << r.output;
  const std::string folder = name + ".split";
  // The command is written for cmd (a terminal elsewhere), with the tool's full path in quotes,
  // so that it runs pasted into a console opened anywhere.
#ifdef _WIN32
  const std::string shell = "cmd (in PowerShell, put & and a blank before it): \"", quote = "\"";
#else
  const std::string shell = "a terminal: '", quote = "'";
#endif
  const std::string gave = "error: a dropped folder builds only without warnings, and this build gave 1 warning (above)";
  const std::string lead =
      c.names_a_fix ? gave + ". Fix what they say in '" + folder + "' and drop the folder again; or, to build despite "
                             "them, run in " + shell
                    : gave + ", which name nothing to change in '" + folder + "': they say how the new level will "
                             "differ from the old one. To build despite them, run in " + shell;
  const std::size_t at = r.output.find(lead);
  ASSERT_NE(at, std::string::npos) << r.output;
  const std::size_t from = at + lead.size();
  const std::size_t end = r.output.find(quote + " c -C \"", from);
  ASSERT_NE(end, std::string::npos) << r.output;
  const std::string program = r.output.substr(from, end - from);
  // The tool's own full path (under Wine a drive path, where the tests name it by the system's).
  EXPECT_TRUE(program == levelc_path() || program.ends_with("\\levelc.exe")) << program;
  EXPECT_EQ(r.output.find(quote + " c -C \"" + folder + "\" \"" + name + "\"" + platform_text("\n"), end), end)
      << r.output;
  EXPECT_TRUE(r.output.ends_with(platform_text(
      "levelc: no new level was written (1 warning in a dropped folder); the earlier '" + name +
      ".new' is kept as it was\n" + closing)))
      << r.output;
  EXPECT_EQ(read_at(maps / "level.new"), "an earlier build");
  // The page, which shows the warnings, is written all the same.
  EXPECT_NE(r.output.find(platform_text("wrote the page '" + name + ".html': open it in a browser to see the glows and "
                                        "lights\n")),
            std::string::npos)
      << r.output;
  EXPECT_EQ(names_in(maps), (std::vector<std::string>{"level", "level.html", "level.new", "level.split"}));

  // The console command the line gives, the tool by its full path, run from another folder,
  // builds despite the warning.
  const fs::path elsewhere = dir.path() / "elsewhere";
  fs::create_directory(elsewhere);
  run_limits by_its_path;
  by_its_path.program = program;
  const auto anyway = run_levelc(elsewhere, {"c", "-C", folder, name}, by_its_path);
  EXPECT_EQ(anyway.status, 0) << anyway.output;
  EXPECT_NE(read_at(maps / "level.new"), "an earlier build");
}

INSTANTIATE_TEST_SUITE_P(
    Slips, DroppedFolderWithAWarning,
    ::testing::Values(
        slip{"text_value",
             [](const fs::path& folder) {
               std::string glows = read_at(folder / "FSL_GLOWS.ltx");
               const auto at = glows.find("radius = ");
               glows.insert(at + 9, 1, 'x');
               write_at(folder / "FSL_GLOWS.ltx", glows);
             },
             "warning: [glow00000] radius '"},
        slip{"chunk_file_of_another_size",
             [](const fs::path& folder) { write_at(folder / "FSL_IB", "other index data"); },
             "' holds 16 bytes, the level's chunk id 10 (FSL_IB) ", false},
        slip{"folder_without_a_record",
             [](const fs::path& folder) { fs::remove(folder / "levelc-split.txt"); },
             "' holds no record of a finished split ('levelc-split.txt'), so nothing can be checked: a chunk "
             "file that is missing or cut short would go unnoticed. A split of the level writes one"}),
    [](const auto& case_info) { return std::string(case_info.param.what); });

// "d" and "c" are modes even where files of those names lie; a name with a folder part is the
// drop.
TEST(DropOrMode, ModeWordsThatNameFilesKeepTheirMeaning) {
  level_folder dir;
  const auto level = level_of({{4, "portals"}, {9, "vertex data"}});
  dir.write_level(level);
  write_file(dir.file("d"), as_string(level_of({{3, "the level named d"}})));
  write_file(dir.file("c"), "not a level");

  const auto split = run_levelc(dir.path(), {"d"});
  EXPECT_EQ(split.status, 0) << split.output;
  EXPECT_EQ(split.output.rfind(platform_text(banner + "decompile\nid:[4] FSL_PORTALS\n"), 0), 0u)
      << split.output;
  EXPECT_EQ(dir.contents("FSL_VB"), "vertex data");

  const auto build = run_levelc(dir.path(), {"c"});
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_EQ(build.output.rfind(platform_text(banner + "compile\n"), 0), 0u) << build.output;
  EXPECT_EQ(dir.contents("level.new"), as_string(level));
  EXPECT_EQ(dir.contents("c"), "not a level");

  const auto drop = run_levelc(dir.path(), {here("d")});
  EXPECT_EQ(drop.status, 0) << drop.output;
  EXPECT_EQ(read_file(dir.file("d.split/FSL_VISUALS")), "the level named d");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FSL_PORTALS", "FSL_VB", "c", "d", "d.split",
                                                     "level", "level.new", record_name}));
}

// A path that names nothing, and several items dropped together: one line each, status 2,
// nothing read or written.
TEST(DropOrMode, APathThatNamesNothingOrSeveralPathsAreRefused) {
  level_folder dir;
  dir.write_level(level_of({{4, "portals"}}));
  const std::string missing = utf8_of(dir.path() / "levle");
  const std::string level = utf8_of(dir.path() / "level");
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{missing}, "error: no file or folder '" + missing + "'"},
      {{level, level + ".split"},
       "error: 2 items at once ('" + level + "', '" + level + ".split'); drop one item at a time"},
  };
  for (const auto& c : cases) {
    const auto r = run_levelc(dir.path(), c.args);
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.output, platform_text(banner + c.line + "\n"));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"level"});
  }
}

#ifdef _WIN32
// cmd turns "C:\My Mods\" level into the one argument C:\My Mods" level: the tool says how the
// quote got there, with status 2, and reads and writes nothing.
TEST(Quoting, AQuoteSwallowedByABackslashIsExplained) {
  level_folder dir;
  dir.write_level(level_of({{4, "portals"}}));
  const std::string how =
      "' holds a quote: \"C:\\dir\\\" swallowed its closing quote and what followed it; write "
      "\"C:\\dir\" or \"C:\\dir\\\\\"\n";
  const std::string usage = "usage: levelc d|c|view [-C dir] [--exact] [--strict] [-q] [level]\n";
  const struct {
    std::vector<std::string> args;
    std::string lines;
  } cases[] = {
      {{"c", "-C", "C:\\My Mods\" level"}, usage + "error: 'C:\\My Mods\" level" + how},
      {{"d", "--exact", "C:\\Mods\" -q"}, usage + "error: 'C:\\Mods\" -q" + how},
      {{"C:\\Mods\\level.split\""}, "error: 'C:\\Mods\\level.split\"" + how},
  };
  for (const auto& c : cases) {
    const auto r = run_levelc(dir.path(), c.args);
    EXPECT_EQ(r.status, 2) << c.lines;
    EXPECT_EQ(r.output, platform_text(banner + c.lines));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"level"});
  }
}
#endif

}  // namespace
}  // namespace levelc
