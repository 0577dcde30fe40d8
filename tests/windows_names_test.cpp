// Names as modders have them: folders and levels named in Cyrillic, CJK and mixed scripts with
// spaces, trees deeper than Windows' 259-character paths, and a missing level whose name the
// ANSI code page cannot write. On Windows the tool takes these through the wide calls; on other
// systems names are bytes, and the same runs must give the same results there too.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "io/diagnostics.h"
#include "level/level_file.h"
#include "tests/level_fixture.h"
#include "tests/run_tool.h"
#include "tests/same_text.h"
#include "tests/unicode_files.h"
#include "testing/tool_output.h"
#include "tools/levelgen/levelgen.h"

#ifdef _WIN32
#include <windows.h>

#include "io/windows_path.h"
#endif

namespace levelc {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// A level with every kind of chunk, small, that a split and a build give back byte for byte.
std::string sample_level() {
  levelgen::options opt;
  opt.seed = 2026;
  opt.shaders = 3;
  opt.glows = 2;
  opt.lights = 2;
  opt.copied_bytes = 512;
  return as_string(levelgen::generate(opt));
}

const std::vector<std::string> split_files = {
    "FSL_GLOWS.ltx", "FSL_HEADER", "FSL_IB",  "FSL_LIGHT_DYNAMIC.ltx", "FSL_PORTALS",
    "FSL_SECTORS",   "FSL_SHADERS.txt", "FSL_SWIS", "FSL_UNKNOWN_0x5", "FSL_VB", "FSL_VISUALS",
    "levelc-split.txt"};

const std::string& banner = tool_banner;

// A chain of folders whose full path is longer than Windows' plain calls take. Standard
// library calls cannot remove it on Windows, so it removes itself there.
class long_folder {
 public:
  long_folder(const fs::path& base, std::string_view part, int depth)
      : top_(base / from_utf8(part)), path_(base) {
    for (int i = 0; i < depth; ++i) {
      path_ /= from_utf8(part);
      relative_ /= from_utf8(part);
      fs::create_directory(for_system(path_));
    }
  }
  ~long_folder() {
#ifdef _WIN32
    remove_tree(for_system(top_).wstring());
#endif
  }
  long_folder(const long_folder&) = delete;
  long_folder& operator=(const long_folder&) = delete;

  const fs::path& path() const { return path_; }
  // The same folder named from `base`.
  const fs::path& relative() const { return relative_; }

 private:
#ifdef _WIN32
  static void remove_tree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring child = folder + L"\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          remove_tree(child);
        } else {
          SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileW(child.c_str());
        }
      } while (FindNextFileW(find, &entry));
      FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
  }
#endif

  fs::path top_;
  fs::path path_;
  fs::path relative_;
};

// A folder name of 64 characters in three scripts; five of them nest past 320 characters.
const std::string long_part = text(u8"Очень длинная папка с модами 很长的文件夹 ") + std::string(24, 'x');
constexpr int long_depth = 5;

// Windows counts a path's length in UTF-16 units.
std::size_t system_length(const fs::path& p) { return p.native().size(); }

// --- names in other scripts, end to end -----------------------------------------------------

struct named {
  const char* what;
  std::string folder;  // holds the level
  std::string level;
  std::string work;    // the current folder of the runs
};

void PrintTo(const named& c, std::ostream* out) { *out << c.what; }

class ScriptNames : public ::testing::TestWithParam<named> {};

TEST_P(ScriptNames, SplitAndBuildGiveTheLevelBack) {
  const auto& c = GetParam();
  temp_folder dir;
  const fs::path maps = dir.path() / from_utf8(c.folder);
  const fs::path work = dir.path() / from_utf8(c.work);
  fs::create_directory(maps);
  fs::create_directory(work);
  const fs::path level = maps / from_utf8(c.level);
  const std::string original = sample_level();
  write_at(level, original);

  const auto split = run_levelc(work, {"d", utf8_of(level)});
  EXPECT_EQ(split.status, 0) << split.output;
  EXPECT_EQ(split.output.rfind(platform_text(banner + "using file name " + utf8_of(level) + "\n"), 0),
            0u)
      << split.output;
  EXPECT_EQ(names_in(work), split_files);

  // The build names the level relative to the current folder, through the folder's name.
  const std::string relative = utf8_of(fs::path("..") / from_utf8(c.folder) / from_utf8(c.level));
  const auto build = run_levelc(work, {"c", relative});
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_NE(build.output.find(platform_text("using file name " + relative + "\n")), std::string::npos)
      << build.output;
  EXPECT_TRUE(same_bytes(read_at(maps / from_utf8(c.level + ".new")), original));
  EXPECT_TRUE(same_bytes(read_at(level), original));
  EXPECT_EQ(names_in(maps), (std::vector<std::string>{c.level, c.level + ".new"}));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ScriptNames,
    ::testing::Values(
        named{"cyrillic", text(u8"Моды"), text(u8"уровень"), text(u8"распаковка")},
        named{"cjk", text(u8"地图"), text(u8"关卡"), text(u8"工作")},
        named{"mixed_with_spaces", text(u8"Mods für Łódź — карты 地图"), text(u8"my level ёж 🗺"),
              text(u8"work € Ω 作業")}),
    [](const auto& case_info) { return std::string(case_info.param.what); });

// The name the user typed comes back in UTF-8 bytes, whatever code page the system has.
TEST(ScriptNames, AMissingLevelIsNamedInUtf8) {
  temp_folder dir;
  const std::string name = text(u8"нет уровня 地图 🗺");
  const auto r = run_levelc(dir.path(), {"d", name});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, platform_text(banner + "using file name " + name + "\n" + "file '" + name +
                                    "' not found...\n"));
}

#ifdef _WIN32

// Read-only files and files another program holds are refused as with any other name, and
// the refusal names the file in UTF-8.
TEST(ScriptNames, ReadOnlyChunkFileInANamedFolderStopsTheSplitAndIsKept) {
  temp_folder dir;
  const fs::path work = dir.path() / from_utf8(text(u8"Моды 地图"));
  fs::create_directory(work);
  const fs::path level = work / from_utf8(text(u8"уровень"));
  write_at(level, as_string(level_of({{3, "visuals"}, {9, "new vertex data"}, {10, "index data"}})));
  write_at(work / "FSL_VB", "from an earlier split");
  ASSERT_TRUE(SetFileAttributesW((work / "FSL_VB").c_str(), FILE_ATTRIBUTE_READONLY));
  write_at(work / "probe", "");
  const bool replaceable =
      MoveFileExW((work / "probe").c_str(), (work / "FSL_VB").c_str(), MOVEFILE_REPLACE_EXISTING);
  DeleteFileW((work / "probe").c_str());
  if (replaceable) GTEST_SKIP() << "this system replaces read-only files (Wine does)";

  const auto r = run_levelc(work, {"d", utf8_of(level)});
  SetFileAttributesW((work / "FSL_VB").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find(platform_text("id:[9] FSL_VB\nlength:15\nerror: cannot replace 'FSL_VB': ")),
            std::string::npos)
      << r.output;
  EXPECT_EQ(read_at(work / "FSL_VB"), "from an earlier split");
  EXPECT_EQ(names_in(work), (std::vector<std::string>{"FSL_VB", "FSL_VISUALS", text(u8"уровень")}));
}

TEST(ScriptNames, HeldNewLevelInANamedFolderIsKept) {
  temp_folder dir;
  const fs::path work = dir.path() / from_utf8(text(u8"распаковка 关卡"));
  fs::create_directory(work);
  const std::string level_name = text(u8"уровень 地图");
  const fs::path level = work / from_utf8(level_name);
  write_at(level, "");
  write_at(work / from_utf8(level_name + ".new"), "an earlier build");
  write_at(work / "FSL_VB", "vertex data");
  const HANDLE hold = CreateFileW((work / from_utf8(level_name + ".new")).c_str(), GENERIC_READ, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(hold, INVALID_HANDLE_VALUE);

  const auto r = run_levelc(work, {"c", level_name});
  CloseHandle(hold);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("error: cannot replace '" + level_name + ".new': "), std::string::npos)
      << r.output;
  EXPECT_EQ(read_at(work / from_utf8(level_name + ".new")), "an earlier build");
  EXPECT_EQ(names_in(work),
            (std::vector<std::string>{"FSL_VB", level_name, level_name + ".new"}));
}

#endif

// --- paths past 260 characters --------------------------------------------------------------

class LongLevelPath : public ::testing::TestWithParam<bool> {};

// The runs start in a short folder: Wine cannot start a process in a folder past 260
// characters, and on Windows that needs a setting most machines do not have.
TEST_P(LongLevelPath, SplitAndBuildGiveTheLevelBack) {
  const bool relative = GetParam();
  temp_folder dir;
  const long_folder maps(dir.path(), long_part, long_depth);
  const fs::path work = dir.path() / "work";
  fs::create_directory(work);
  const fs::path level = maps.path() / from_utf8(text(u8"уровень"));
  const std::string original = sample_level();
  write_at(level, original);
  const std::string name =
      relative ? utf8_of(fs::path("..") / maps.relative() / from_utf8(text(u8"уровень")))
               : utf8_of(level);
  ASSERT_GT(system_length(from_utf8(name)), 260u);

  const auto split = run_levelc(work, {"d", name});
  EXPECT_EQ(split.status, 0) << split.output;
  EXPECT_EQ(names_in(work), split_files);
  const auto build = run_levelc(work, {"c", name});
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_TRUE(same_bytes(read_at(maps.path() / from_utf8(text(u8"уровень.new"))), original));
}

INSTANTIATE_TEST_SUITE_P(Paths, LongLevelPath, ::testing::Values(false, true),
                         [](const auto& case_info) { return case_info.param ? "relative" : "absolute"; });

// Chunk and text files in a working folder past 260 characters; the level stays short.
class LongWorkingFolder : public ::testing::TestWithParam<bool> {};

// The current folder of this process for the life of the object.
class current_folder {
 public:
  explicit current_folder(const fs::path& to) : old_(fs::current_path()) { fs::current_path(to); }
  ~current_folder() {
    std::error_code ec;
    fs::current_path(old_, ec);
  }
  current_folder(const current_folder&) = delete;
  current_folder& operator=(const current_folder&) = delete;

 private:
  fs::path old_;
};

TEST_P(LongWorkingFolder, SplitAndBuildThroughTheLevelFile) {
  const bool relative = GetParam();
  temp_folder dir;
  const long_folder work(dir.path(), long_part, long_depth);
  const std::string level = utf8_of(dir.path() / "level");
  const std::string original = sample_level();
  write_at(dir.path() / "level", original);
  // A relative folder is taken against the current folder, as the tool's runs take it.
  const current_folder here(dir.path());
  const std::string folder = relative ? utf8_of(work.relative()) : utf8_of(work.path());
  ASSERT_GT(system_length(from_utf8(folder)), 260u);

  io::diagnostic_list said;
  EXPECT_TRUE(level_file(said, level, folder).decompile()) << said.text();
  EXPECT_EQ(names_in(work.path()), split_files);
  EXPECT_TRUE(level_file(said, level, folder).compile()) << said.text();
  EXPECT_TRUE(same_bytes(read_at(dir.path() / "level.new"), original));
}

// The same through the tool's folder option, once the tool has one.
TEST_P(LongWorkingFolder, SplitAndBuildThroughTheFolderOption) {
  const bool relative = GetParam();
  temp_folder dir;
  if (run_levelc(dir.path(), {"--help"}).output.find("--dir") == std::string::npos)
    GTEST_SKIP() << "this build of levelc has no --dir option";
  const long_folder work(dir.path(), long_part, long_depth);
  const std::string original = sample_level();
  write_at(dir.path() / "level", original);
  const std::string folder = relative ? utf8_of(work.relative()) : utf8_of(work.path());
  ASSERT_GT(system_length(from_utf8(folder)), 260u);

  const auto split = run_levelc(dir.path(), {"d", "-C", folder, "level"});
  EXPECT_EQ(split.status, 0) << split.output;
  EXPECT_EQ(names_in(work.path()), split_files);
  const auto build = run_levelc(dir.path(), {"c", "--dir", folder, "level"});
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_TRUE(same_bytes(read_at(dir.path() / "level.new"), original));
}

INSTANTIATE_TEST_SUITE_P(Paths, LongWorkingFolder, ::testing::Values(false, true),
                         [](const auto& case_info) { return case_info.param ? "relative" : "absolute"; });

#ifndef _WIN32

// Elsewhere a name is bytes: one that is not UTF-8 at all works as it always has.
TEST(ScriptNames, NamesAreBytesOutsideWindows) {
  temp_folder dir;
  const std::string level = "\xF3\xF0\xEE\xE2\xE5\xED\xFC \xFF";  // cp1251, and a byte no text has
  const std::string original = sample_level();
  write_at(dir.path() / level, original);

  const auto split = run_levelc(dir.path(), {"d", level});
  EXPECT_EQ(split.status, 0) << split.output;
  EXPECT_EQ(split.output.rfind(banner + "using file name " + level + "\n", 0), 0u) << split.output;
  const auto build = run_levelc(dir.path(), {"c", level});
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_TRUE(same_bytes(read_at(dir.path() / (level + ".new")), original));
}

#endif

}  // namespace
}  // namespace levelc
