// What the arguments mean when they might be something dropped onto the tool: a level file,
// a LEVEL.split folder beside its level, a file of a split, something that can be neither,
// a path that names nothing, several items at once, or no drop at all.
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
    {"C:\\Mods\\level.split - Copy", path_kind::folder},
    {"/srv/maps/level.split (2)", path_kind::folder},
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
    {"C:\\Mods\\level.split\\FSL_GLOWS.ltx", path_kind::file},
    {"C:\\Mods\\level.split\\FSL_VB", path_kind::file},
    {"C:\\Mods\\FSL_GLOWS.ltx", path_kind::file},
    {"C:\\Mods\\README.TXT", path_kind::file},
    {"/srv/maps/level.split/FSL_SHADERS.txt", path_kind::file},
    {"/srv/maps/notes.txt.old", path_kind::file},
    {"my level", path_kind::file},
    {"split", path_kind::file},
    {"work", path_kind::folder},
    {"level.split", path_kind::folder},
    {"gone.split", path_kind::folder},
    {"level2", path_kind::file},
};

// Stands in for the file system: read_drop is handed this function and asks it what a path is. The
// lookup is by exact spelling, with no folding of slashes or case, so each form that a row needs
// has an entry of its own. That is why C:\Mods\level and C:/Mods/level are both listed, and
// /srv/maps/level.split appears bare, with one slash and with two. A new row that relies on
// another spelling needs its own entry, or it tests a missing path.
path_kind on_disk(const std::string& name) {
  const auto found = disk.find(name);
  // A name without an entry is an answer and not an error. C:\Mods\other.split is listed as a
  // folder but C:\Mods\other is not, so the level beside it comes back missing and the row expects
  // the line about a folder without its level.
  return found == disk.end() ? path_kind::missing : found->second;
}

// One row of the table: the arguments and platform to try, then the four things expected back.
// Rows fill the members by position, so a member added in the middle shifts the values of every
// row after it. Add new ones at the end with a default, as usage_first has.
struct drop_case {
  // Becomes the last part of the test's name, so it must be unique in the table and hold letters,
  // digits and underscores alone, or GoogleTest refuses the suite.
  const char* name;
  // The arguments after the program's name, so an empty list is a bare start of the tool. These
  // are views and own no text: they must point at string literals, which outlive the table. A view
  // of a temporary string would dangle by the time the test runs.
  std::vector<std::string_view> args;
  // Chooses the rules of the platform at run time, so both sets are tested wherever the test is
  // built. The same argument can change its meaning with it: maps\level has a folder part on
  // Windows and is split into maps\level.split, while elsewhere it is one bare name and gets the
  // unknown mode line.
  bool windows;
  // Decides which of the later members are filled: split and build come with a command and no
  // problem, unusable with a problem and no command, and none with neither. With none, the
  // arguments are left to be read as an ordinary command line.
  meaning what;
  // A split reads d --exact -C FOLDER LEVEL and a build c --as-drop -C FOLDER LEVEL. The folder is
  // expected without its closing separators: /srv/maps/level.split// gives /srv/maps/level.split,
  // and cutting .split from that gives the level /srv/maps/level.
  std::vector<std::string> command;  // split and build: the command line it stands for
  // The whole text as shown, with its "error: " prefix, so a change of wording in the tool has to
  // be made here too. It is empty in the rows that are not unusable.
  std::string problem;               // unusable: the line
  // True for one bare name that stands where the mode belongs, such as level or level.split with
  // its level beside it. A path with a folder part gets its line alone, and so do two bare names
  // together. The default lets the other rows leave this out.
  bool usage_first = false;          // unusable: after the usage line
};

const std::string what_a_drop_does =
    "; drop a level file to split it into LEVEL.split beside it, or drop that folder to build "
    "LEVEL.new";

// GoogleTest finds this through the namespace of drop_case and uses it to describe the row when a
// test fails. It has to stay in that namespace; without it the report would show the raw bytes of
// the struct.
void PrintTo(const drop_case& c, std::ostream* out) { *out << c.name; }

// Holds no state of its own; it ties the suite to drop_case, so that GetParam in the test gives
// one row of the table.
class Drops : public ::testing::TestWithParam<drop_case> {};

// Runs once for each row and compares all four results in each. The checks are EXPECT and not
// ASSERT, so a row that goes wrong shows its meaning, command and problem together and not just
// the first difference.
TEST_P(Drops, MeanWhatTheyName) {
  const auto& c = GetParam();
  // All that a row varies goes in here: the arguments, the lookup on the made-up disk and the
  // platform. The disk is constant, so the rows do not affect each other and can run in any order.
  const drop got = read_drop(c.args, on_disk, c.windows);
  EXPECT_EQ(got.what, c.what);
  // Compared element by element, so the order of the options counts as well as their spelling.
  // Rows without a command expect an empty list, which means an unusable drop must not leave a
  // half-made command behind.
  EXPECT_EQ(got.args, c.command);
  EXPECT_EQ(got.problem.shown(), c.problem);
  // Checked in every row, also where the table leaves the default. A dropped path that names
  // nothing, such as ./levle, must therefore not ask for the usage line.
  EXPECT_EQ(got.usage_first, c.usage_first);
}

// The middle of the unknown mode lines, between the quoted word and the hint with the command to
// type. For level the parts join to the error, this list, then "; levelc d level splits it". The
// function unknown in driver_options_test.cpp spells the same list, so a new mode word changes
// both.
const std::string modes = ": d, decompile or split splits; c, compile or build builds; view draws";

// Some rows fix which rule wins. The path with a quote is not on the disk, yet the quote is
// reported and not a missing file. FSL_GLOWS.ltx inside level.split is called a file of the split,
// and the same name elsewhere a text file. The words d, c and split name files on the disk and
// still count as modes. The name gone.split is a folder, but with no level beside it and no folder
// part it is no drop.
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
                  "beside it; put its level file beside it as 'other' and drop the folder again, or drop a level "
                  "file to split it"},
        drop_case{"folder_whose_level_is_a_folder", {"C:\\Mods\\maps.split"}, true,
                  meaning::unusable, {},
                  "error: the folder 'C:\\Mods\\maps.split' has no level file 'C:\\Mods\\maps' "
                  "beside it; put its level file beside it as 'maps' and drop the folder again, or drop a level "
                  "file to split it"},
        drop_case{"linux_folder_without_its_level", {"/srv/maps/empty.split"}, false,
                  meaning::unusable, {},
                  "error: the folder '/srv/maps/empty.split' has no level file '/srv/maps/empty' "
                  "beside it; put its level file beside it as 'empty' and drop the folder again, or drop a level "
                  "file to split it"},
        // A copy that a file manager made of the folder: the name to give it back.
        drop_case{"copied_folder", {"C:\\Mods\\level.split - Copy"}, true, meaning::unusable, {},
                  "error: the folder 'C:\\Mods\\level.split - Copy' is not named LEVEL.split; it looks like a copy "
                  "of 'level.split': rename it to 'level.split', beside its level, and drop it again"},
        drop_case{"numbered_copy", {"/srv/maps/level.split (2)"}, false, meaning::unusable, {},
                  "error: the folder '/srv/maps/level.split (2)' is not named LEVEL.split; it looks like a copy of "
                  "'level.split': rename it to 'level.split', beside its level, and drop it again"},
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
        // A file of a split, or a text file: the folder is what builds.
        drop_case{"a_text_file_inside_the_split_folder", {"C:\\Mods\\level.split\\FSL_GLOWS.ltx"}, true,
                  meaning::unusable, {},
                  "error: 'C:\\Mods\\level.split\\FSL_GLOWS.ltx' is a file of the split folder "
                  "'C:\\Mods\\level.split'; drop the folder 'C:\\Mods\\level.split' to build "
                  "'C:\\Mods\\level.new'"},
        drop_case{"a_chunk_file_inside_the_split_folder", {"C:\\Mods\\level.split\\FSL_VB"}, true,
                  meaning::unusable, {},
                  "error: 'C:\\Mods\\level.split\\FSL_VB' is a file of the split folder "
                  "'C:\\Mods\\level.split'; drop the folder 'C:\\Mods\\level.split' to build "
                  "'C:\\Mods\\level.new'"},
        drop_case{"linux_text_file_inside_the_split_folder", {"/srv/maps/level.split/FSL_SHADERS.txt"},
                  false, meaning::unusable, {},
                  "error: '/srv/maps/level.split/FSL_SHADERS.txt' is a file of the split folder "
                  "'/srv/maps/level.split'; drop the folder '/srv/maps/level.split' to build "
                  "'/srv/maps/level.new'"},
        drop_case{"a_text_file_elsewhere", {"C:\\Mods\\FSL_GLOWS.ltx"}, true, meaning::unusable, {},
                  "error: 'C:\\Mods\\FSL_GLOWS.ltx' is a text file, not a level file" + what_a_drop_does},
        drop_case{"a_text_file_in_capitals", {"C:\\Mods\\README.TXT"}, true, meaning::unusable, {},
                  "error: 'C:\\Mods\\README.TXT' is a text file, not a level file" + what_a_drop_does},
        drop_case{"txt_inside_a_name_is_no_text_file", {"/srv/maps/notes.txt.old"}, false,
                  meaning::split,
                  {"d", "--exact", "-C", "/srv/maps/notes.txt.old.split", "/srv/maps/notes.txt.old"}, ""},
        // A path that names nothing.
        drop_case{"a_path_that_names_nothing", {"C:\\Mods\\levle"}, true, meaning::unusable, {},
                  "error: no file or folder 'C:\\Mods\\levle'"},
        drop_case{"a_relative_path_that_names_nothing", {"./levle"}, false, meaning::unusable, {},
                  "error: no file or folder './levle'"},
        // cmd keeps the closing quote of "C:\Mods\level.split\" in the argument.
        drop_case{"windows_path_that_swallowed_its_quote", {"C:\\Mods\\level.split\""}, true,
                  meaning::unusable, {},
                  "error: 'C:\\Mods\\level.split\"' holds a quote: \"C:\\dir\\\" swallowed its closing "
                  "quote and what followed it; write \"C:\\dir\" or \"C:\\dir\\\\\""},
        // Several items at once, as Explorer passes them, or an unquoted blank in a path.
        drop_case{"two_items", {"C:\\Mods\\level", "C:\\Mods\\level.split"}, true, meaning::unusable,
                  {}, "error: 2 items at once ('C:\\Mods\\level', 'C:\\Mods\\level.split'); drop one "
                  "item at a time"},
        drop_case{"three_items_one_missing", {"/srv/maps/level", "./level", "/srv/gone"}, false,
                  meaning::unusable, {},
                  "error: 3 items at once ('/srv/maps/level', './level', '/srv/gone'); drop one item "
                  "at a time"},
        drop_case{"two_names_in_the_current_folder", {"level", "level2"}, false, meaning::unusable, {},
                  "error: 2 items at once ('level', 'level2'); drop one item at a time"},
        // A name in the current folder in the mode's place: the usage error, with the command.
        drop_case{"a_level_without_a_folder_part", {"level"}, false, meaning::unusable, {},
                  "error: unknown mode 'level'" + modes + "; levelc d level splits it", true},
        drop_case{"a_level_with_a_blank_in_its_name", {"my level"}, true, meaning::unusable, {},
                  "error: unknown mode 'my level'" + modes + "; levelc d \"my level\" splits it", true},
        drop_case{"a_split_folder_without_a_folder_part", {"level.split"}, false, meaning::unusable, {},
                  "error: unknown mode 'level.split'" + modes + "; levelc c -C level.split level builds "
                  "from it", true},
        drop_case{"a_split_folder_without_its_level_or_a_folder_part", {"gone.split"}, false,
                  meaning::none, {}, ""},
        // No drop: the arguments keep their meaning.
        drop_case{"mode_word_that_names_a_file", {"d"}, false, meaning::none, {}, ""},
        drop_case{"other_mode_word_that_names_a_file", {"c"}, true, meaning::none, {}, ""},
        drop_case{"long_mode_word_that_names_a_file", {"split"}, false, meaning::none, {}, ""},
        drop_case{"a_folder_without_a_folder_part", {"work"}, false, meaning::none, {}, ""},
        drop_case{"a_name_that_names_nothing", {"levle"}, false, meaning::none, {}, ""},
        drop_case{"an_option_stays_an_option", {"-x/level"}, false, meaning::none, {}, ""},
        drop_case{"windows_help", {"/?"}, true, meaning::none, {}, ""},
        drop_case{"two_arguments", {"d", "C:\\Mods\\level"}, true, meaning::none, {}, ""},
        drop_case{"a_path_with_its_mode", {"C:\\Mods\\level", "d"}, true, meaning::none, {}, ""},
        drop_case{"a_path_with_an_option", {"./level", "--exact"}, false, meaning::none, {}, ""},
        drop_case{"a_word_and_a_path", {"check", "/srv/maps/level"}, false, meaning::none, {}, ""},
        drop_case{"no_arguments", {}, true, meaning::none, {}, ""},
        // A backslash separates folders on Windows alone; elsewhere it is part of a name.
        drop_case{"backslash_on_windows", {"maps\\level"}, true, meaning::split,
                  {"d", "--exact", "-C", "maps\\level.split", "maps\\level"}, ""},
        drop_case{"backslash_elsewhere", {"maps\\level"}, false, meaning::unusable, {},
                  "error: unknown mode 'maps\\level'" + modes + "; levelc d maps\\level splits it", true}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace levelc
