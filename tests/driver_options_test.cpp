// The command line read into a request: every accepted form of each option, "--", the
// options before and after the level's name, and each way of getting it wrong.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "driver/options.h"

namespace levelc {
namespace {

using request = command_line::request;

struct options_case {
  const char* name;
  std::vector<std::string_view> args;
  command_line expected;
};

command_line run_line(std::string mode, std::string level = {}, std::string folder = {},
                      bool exact = false) {
  command_line line;
  line.mode = std::move(mode);
  line.level_given = !level.empty();
  line.level = level.empty() ? "level" : std::move(level);
  line.folder = std::move(folder);
  line.exact = exact;
  return line;
}

command_line flagged(command_line line, bool strict, bool quiet) {
  line.strict = strict;
  line.quiet = quiet;
  return line;
}

command_line only(request what) {
  command_line line;
  line.what = what;
  line.level = "level";
  return line;
}

command_line bad(std::string problem) {
  command_line line;
  line.what = request::bad_usage;
  line.problem = std::move(problem);
  return line;
}

class Options : public ::testing::TestWithParam<options_case> {};

TEST_P(Options, AreReadAsExpected) {
  const auto& c = GetParam();
  const command_line got = read_command_line(c.args);
  const command_line& want = c.expected;
  EXPECT_EQ(got.what, want.what);
  EXPECT_EQ(got.problem, want.problem);
  if (want.what != request::run) return;
  EXPECT_EQ(got.mode, want.mode);
  EXPECT_EQ(got.level, want.level);
  EXPECT_EQ(got.level_given, want.level_given);
  EXPECT_EQ(got.folder, want.folder);
  EXPECT_EQ(got.exact, want.exact);
  EXPECT_EQ(got.strict, want.strict);
  EXPECT_EQ(got.quiet, want.quiet);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Options,
    ::testing::Values(
        // The plain forms.
        options_case{"nothing", {}, only(request::no_tasks)},
        options_case{"mode_only", {"d"}, run_line("d")},
        options_case{"mode_and_level", {"c", "maps/level"}, run_line("c", "maps/level")},
        options_case{"long_mode_word", {"decompile"}, run_line("decompile")},
        options_case{"unknown_mode", {"x", "lvl"}, bad("error: unknown mode 'x': d splits, c builds")},
        options_case{"upper_case_mode", {"D"}, bad("error: unknown mode 'D': d splits, c builds")},
        options_case{"empty_mode", {""}, bad("error: unknown mode '': d splits, c builds")},
        options_case{"an_argument_after_the_level", {"d", "a", "b"},
                     bad("error: unexpected argument 'b'")},
        options_case{"an_argument_after_the_end_mark_and_the_level", {"d", "--", "a", "-b"},
                     bad("error: unexpected argument '-b'")},
        options_case{"a_lone_dash_is_a_name", {"d", "-"}, run_line("d", "-")},
        // Help and version in the mode's place; what follows them does not matter.
        options_case{"short_help", {"-h"}, only(request::help)},
        options_case{"long_help", {"--help", "--bogus"}, only(request::help)},
        options_case{"short_version", {"-V"}, only(request::version)},
        options_case{"long_version", {"--version"}, only(request::version)},
        // The folder, in each of its forms, before and after the level.
        options_case{"short_dir", {"d", "-C", "out", "lvl"}, run_line("d", "lvl", "out")},
        options_case{"short_dir_joined", {"d", "-Cout"}, run_line("d", {}, "out")},
        options_case{"long_dir", {"c", "lvl", "--dir", "out dir"}, run_line("c", "lvl", "out dir")},
        options_case{"long_dir_joined", {"c", "--dir=C:\\levels\\one", "lvl"},
                     run_line("c", "lvl", "C:\\levels\\one")},
        options_case{"the_last_dir_counts", {"d", "-C", "a", "--dir=b"}, run_line("d", {}, "b")},
        options_case{"dir_takes_the_next_argument_whatever_it_is", {"d", "-C", "--exact"},
                     run_line("d", {}, "--exact")},
        options_case{"empty_joined_dir", {"d", "--dir="}, bad("error: '--dir' needs a folder name")},
        options_case{"empty_short_dir", {"d", "-C", ""}, bad("error: '-C' needs a folder name")},
        options_case{"empty_long_dir", {"c", "--dir", "", "lvl"},
                     bad("error: '--dir' needs a folder name")},
        // Exact floats, before and after the level, with the folder.
        options_case{"exact_before_the_level", {"d", "--exact", "lvl"},
                     run_line("d", "lvl", {}, true)},
        options_case{"exact_after_the_level", {"d", "lvl", "--exact"},
                     run_line("d", "lvl", {}, true)},
        options_case{"everything", {"d", "--exact", "lvl", "-C", "out"},
                     run_line("d", "lvl", "out", true)},
        // Strict and quiet, in each of their forms.
        options_case{"strict", {"c", "--strict"}, flagged(run_line("c"), true, false)},
        options_case{"short_quiet", {"d", "-q", "lvl"}, flagged(run_line("d", "lvl"), false, true)},
        options_case{"long_quiet_and_strict", {"c", "lvl", "--quiet", "--strict"},
                     flagged(run_line("c", "lvl"), true, true)},
        // "--" ends the options.
        options_case{"level_named_like_an_option", {"d", "--", "-x"}, run_line("d", "-x")},
        options_case{"options_before_the_end_mark", {"d", "--exact", "--", "--dir"},
                     run_line("d", "--dir", {}, true)},
        options_case{"a_second_end_mark_is_a_name", {"d", "--", "--"}, run_line("d", "--")},
        options_case{"end_mark_alone", {"c", "--"}, run_line("c")},
        // Mistakes: one line each, naming the argument.
        options_case{"unknown_short_option", {"d", "-x"}, bad("error: unknown option '-x'")},
        options_case{"unknown_long_option", {"c", "lvl", "--fast"},
                     bad("error: unknown option '--fast'")},
        options_case{"option_case_matters", {"d", "--EXACT"},
                     bad("error: unknown option '--EXACT'")},
        options_case{"exact_with_a_value", {"d", "--exact=yes"},
                     bad("error: unknown option '--exact=yes'")},
        options_case{"dir_without_a_folder", {"d", "-C"}, bad("error: '-C' needs a folder name")},
        options_case{"long_dir_without_a_folder", {"d", "lvl", "--dir"},
                     bad("error: '--dir' needs a folder name")},
        options_case{"option_in_the_modes_place", {"--exact", "d"},
                     bad("error: the mode (d or c) comes first, before '--exact'")},
        options_case{"dir_in_the_modes_place", {"-C", "out", "d"},
                     bad("error: the mode (d or c) comes first, before '-C'")},
        options_case{"help_after_the_mode", {"d", "--help"}, only(request::help)},
        options_case{"short_help_after_the_level", {"c", "lvl", "-h"}, only(request::help)},
        options_case{"version_after_the_mode", {"c", "lvl", "-V"},
                     bad("error: '-V' stands alone, in the mode's place: levelc -V")}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace levelc
