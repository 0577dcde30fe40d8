// What a lone argument means when it might be something dropped onto the tool: a level file,
// a LEVEL.split folder beside its level, something that can be neither, or no drop at all.
// The names stand for a made-up disk, with the separators of Windows and of Linux.
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "driver/drop.h"

namespace levelc {
namespace {

using meaning = drop::meaning;

// The made-up disk: every name not listed is missing.
const std::map<std::string, path_kind> disk = {
    {"C:\\Mods\\level", path_kind::file},
    {"C:\\Mods\\level.split", path_kind::folder},
    {"C:\\Mods\\other.split", path_kind::folder},
    {"C:\\Mods\\maps", path_kind::folder},
    {"C:\\Mods\\maps.split", path_kind::folder},  // its level "maps" is a folder
    {"C:\\Mods\\.split", path_kind::folder},
    {"C:/Mods/level", path_kind::file},
    {"C:\\Mods\\level.split.new", path_kind::file},
    {"C:\\Mods\\com1", path_kind::other},
    {"./level", path_kind::file},
    {"/srv/maps/level", path_kind::file},
    {"/srv/maps/level.split", path_kind::folder},
    {"/srv/maps/level.split/", path_kind::folder},
    {"/srv/maps/level.split//", path_kind::folder},
    {"/srv/maps/empty.split", path_kind::folder},
    {"/dev/null", path_kind::other},
    {"/", path_kind::folder},
    {"C:\\", path_kind::folder},
    {"d", path_kind::file},
    {"c", path_kind::file},
    {"level", path_kind::file},
    {"-x/level", path_kind::file},
    {"maps\\level", path_kind::file},
};

path_kind on_disk(const std::string& name) {
  const auto found = disk.find(name);
  return found == disk.end() ? path_kind::missing : found->second;
}

struct drop_case {
  const char* name;
  std::vector<std::string_view> args;
  bool windows;
  meaning what;
  std::vector<std::string> command;  // split and build: the command line it stands for
  std::string problem;               // unusable: the line
};

const std::string what_a_drop_does =
    "; drop a level file to split it into LEVEL.split beside it, or drop that folder to build "
    "LEVEL.new";

void PrintTo(const drop_case& c, std::ostream* out) { *out << c.name; }

class Drops : public ::testing::TestWithParam<drop_case> {};

TEST_P(Drops, MeanWhatTheyName) {
  const auto& c = GetParam();
  const drop got = read_drop(c.args, on_disk, c.windows);
  EXPECT_EQ(got.what, c.what);
  EXPECT_EQ(got.args, c.command);
  EXPECT_EQ(got.problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Drops,
    ::testing::Values(
        // A level file: split with exact floats into LEVEL.split beside it.
        drop_case{"windows_level", {"C:\\Mods\\level"}, true, meaning::split,
                  {"d", "--exact", "-C", "C:\\Mods\\level.split", "C:\\Mods\\level"}, ""},
        drop_case{"windows_level_with_slashes", {"C:/Mods/level"}, true, meaning::split,
                  {"d", "--exact", "-C", "C:/Mods/level.split", "C:/Mods/level"}, ""},
        drop_case{"relative_linux_level", {"./level"}, false, meaning::split,
                  {"d", "--exact", "-C", "./level.split", "./level"}, ""},
        drop_case{"full_linux_level", {"/srv/maps/level"}, false, meaning::split,
                  {"d", "--exact", "-C", "/srv/maps/level.split", "/srv/maps/level"}, ""},
        // A file is split whatever its name says, a built level included.
        drop_case{"a_file_named_like_a_build", {"C:\\Mods\\level.split.new"}, true, meaning::split,
                  {"d", "--exact", "-C", "C:\\Mods\\level.split.new.split",
                   "C:\\Mods\\level.split.new"},
                  ""},
        // A LEVEL.split folder with its level beside it: build LEVEL.new.
        drop_case{"windows_split_folder", {"C:\\Mods\\level.split"}, true, meaning::build,
                  {"c", "--as-drop", "-C", "C:\\Mods\\level.split", "C:\\Mods\\level"}, ""},
        drop_case{"linux_split_folder", {"/srv/maps/level.split"}, false, meaning::build,
                  {"c", "--as-drop", "-C", "/srv/maps/level.split", "/srv/maps/level"}, ""},
        drop_case{"split_folder_as_completion_writes_it", {"/srv/maps/level.split//"}, false,
                  meaning::build, {"c", "--as-drop", "-C", "/srv/maps/level.split", "/srv/maps/level"}, ""},
        // Folders that cannot be built: one line saying what a drop can do.
        drop_case{"folder_without_its_level", {"C:\\Mods\\other.split"}, true, meaning::unusable,
                  {},
                  "error: the folder 'C:\\Mods\\other.split' has no level file 'C:\\Mods\\other' "
                  "beside it" + what_a_drop_does},
        drop_case{"folder_whose_level_is_a_folder", {"C:\\Mods\\maps.split"}, true,
                  meaning::unusable, {},
                  "error: the folder 'C:\\Mods\\maps.split' has no level file 'C:\\Mods\\maps' "
                  "beside it" + what_a_drop_does},
        drop_case{"linux_folder_without_its_level", {"/srv/maps/empty.split"}, false,
                  meaning::unusable, {},
                  "error: the folder '/srv/maps/empty.split' has no level file '/srv/maps/empty' "
                  "beside it" + what_a_drop_does},
        drop_case{"folder_not_named_split", {"C:\\Mods\\maps"}, true, meaning::unusable, {},
                  "error: the folder 'C:\\Mods\\maps' is not named LEVEL.split" + what_a_drop_does},
        drop_case{"folder_named_only_split", {"C:\\Mods\\.split"}, true, meaning::unusable, {},
                  "error: the folder 'C:\\Mods\\.split' has no level file 'C:\\Mods\\' beside it" +
                      what_a_drop_does},
        drop_case{"root_folder", {"/"}, false, meaning::unusable, {},
                  "error: the folder '/' is not named LEVEL.split" + what_a_drop_does},
        drop_case{"drive_root", {"C:\\"}, true, meaning::unusable, {},
                  "error: the folder 'C:\\' is not named LEVEL.split" + what_a_drop_does},
        drop_case{"device", {"/dev/null"}, false, meaning::unusable, {},
                  "error: '/dev/null' is neither a file nor a folder" + what_a_drop_does},
        drop_case{"windows_device", {"C:\\Mods\\com1"}, true, meaning::unusable, {},
                  "error: 'C:\\Mods\\com1' is neither a file nor a folder" + what_a_drop_does},
        // No drop: the arguments keep their meaning.
        drop_case{"mode_word_that_names_a_file", {"d"}, false, meaning::none, {}, ""},
        drop_case{"other_mode_word_that_names_a_file", {"c"}, true, meaning::none, {}, ""},
        drop_case{"a_name_without_a_folder_part", {"level"}, false, meaning::none, {}, ""},
        drop_case{"a_path_that_names_nothing", {"C:\\Mods\\missing"}, true, meaning::none, {}, ""},
        drop_case{"an_option_stays_an_option", {"-x/level"}, false, meaning::none, {}, ""},
        drop_case{"two_arguments", {"d", "C:\\Mods\\level"}, true, meaning::none, {}, ""},
        drop_case{"a_path_with_its_mode", {"C:\\Mods\\level", "d"}, true, meaning::none, {}, ""},
        drop_case{"no_arguments", {}, true, meaning::none, {}, ""},
        // A backslash separates folders on Windows alone; elsewhere it is part of a name.
        drop_case{"backslash_on_windows", {"maps\\level"}, true, meaning::split,
                  {"d", "--exact", "-C", "maps\\level.split", "maps\\level"}, ""},
        drop_case{"backslash_elsewhere", {"maps\\level"}, false, meaning::none, {}, ""}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace levelc
