// The command line read into a request: each mode word, every accepted form of each option,
// "--", the options before and after the level's name, and each way of getting it wrong, with
// the spellings of Windows and of the other platforms.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "driver/driver.h"
#include "driver/options.h"
#include "io/diagnostics.h"
#include "testing/tool_output.h"

namespace levelc {
namespace {

using request = command_line::request;

// One command line and what it should be read as. The members are filled by position; windows
// comes last with a default, so just the rows that need the Windows rules write it.
struct options_case {
  const char* name;
  std::vector<std::string_view> args;
  // Built by run_line, flagged, only or bad below. How much of it is compared depends on its what:
  // the fields of a run count just when a run is expected.
  command_line expected;
  bool windows = false;
};

constexpr auto split = operation::split;
constexpr auto build = operation::build;

// The expected reading of a correct line. It leaves what, strict and quiet at the defaults of
// command_line, and flagged sets the last two where a row needs them.
command_line run_line(operation mode, std::string level = {}, std::string folder = {},
                      bool exact = false) {
  command_line line;
  line.mode = mode;
  // Has to come before the next line, which moves the text out of level. For "lvl" this gives true
  // and the name lvl; for an empty argument it gives false and the default name level.
  line.level_given = !level.empty();
  line.level = level.empty() ? "level" : std::move(level);
  // Empty stands for no folder given. That cannot be confused with an empty name from the user,
  // since -C "" and --dir= are expected to be errors.
  line.folder = std::move(folder);
  line.exact = exact;
  return line;
}

// Takes a line by value, sets the two flags on that copy and hands it back, so it can wrap a
// run_line call inside a row. The order is strict, then quiet: true, false means strict alone.
command_line flagged(command_line line, bool strict, bool quiet) {
  line.strict = strict;
  line.quiet = quiet;
  return line;
}

// For lines that end in help, the version or the no tasks answer. The test compares their kind and
// their empty problem and then stops, so no mode or folder needs to be given.
command_line only(request what) {
  command_line line;
  line.what = what;
  line.level = "level";
  return line;
}

// The expected result of a mistake, with the full line the user sees. The text is wrapped as a
// diagnostic because that is what the problem field holds, and the test compares both sides
// through shown().
command_line bad(std::string problem) {
  command_line line;
  line.what = request::bad_usage;
  line.problem = io::diagnostic::plain(std::move(problem));
  return line;
}

// The word is put between the quotes just as it was typed: "split " keeps its blank and an empty
// argument gives ''. Those rows show that words are neither trimmed nor completed.
std::string unknown(std::string word) {
  return "error: unknown mode '" + word + "': d, decompile or split splits; c, compile or build builds; view draws";
}

// The name is the value that holds the quote, not the whole argument: for --dir=C:\work" -q the
// line names C:\work" -q. Without the C++ escapes, the advice at the end reads "C:\dir" or
// "C:\dir\\".
std::string quote(std::string name) {
  return "error: '" + name +
         "' holds a quote: \"C:\\dir\\\" swallowed its closing quote and what followed it; "
         "write \"C:\\dir\" or \"C:\\dir\\\\\"";
}

class Options : public ::testing::TestWithParam<options_case> {};

TEST_P(Options, AreReadAsExpected) {
  const auto& c = GetParam();
  // The arguments come without the program's name. The platform is a parameter, so "/?" can be
  // tested both as help on Windows and as an unknown mode elsewhere.
  const command_line got = read_command_line(c.args, c.windows);
  const command_line& want = c.expected;
  EXPECT_EQ(got.what, want.what);
  // Compared for every kind of result, so a line that is read correctly must also come back with
  // no problem text.
  EXPECT_EQ(got.problem.shown(), want.problem.shown());
  // The rest describes a run and has no meaning for help or a mistake. In build lvl -? the mode
  // and the level stand before the request for help, and the reader is free to leave them set.
  if (want.what != request::run) return;
  EXPECT_EQ(got.mode, want.mode);
  EXPECT_EQ(got.level, want.level);
  // Tells a level named by the user from the default one: d and d level both give the name level,
  // and this flag is the difference.
  EXPECT_EQ(got.level_given, want.level_given);
  EXPECT_EQ(got.folder, want.folder);
  EXPECT_EQ(got.exact, want.exact);
  EXPECT_EQ(got.strict, want.strict);
  EXPECT_EQ(got.quiet, want.quiet);
}

// The rows also fix how arguments bind. After -C the next argument is the folder whatever it looks
// like, so -C --exact gives a folder named --exact and leaves exact false. After -- everything is
// a name, so a second -- becomes the level.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Options,
    ::testing::Values(
        // The plain forms.
        options_case{"nothing", {}, only(request::no_tasks)},
        options_case{"mode_only", {"d"}, run_line(split)},
        options_case{"mode_and_level", {"c", "maps/level"}, run_line(build, "maps/level")},
        // Every mode word, whole; any other word, however it starts, is no mode.
        options_case{"decompile", {"decompile"}, run_line(split)},
        options_case{"split", {"split", "lvl"}, run_line(split, "lvl")},
        options_case{"compile", {"compile"}, run_line(build)},
        options_case{"build", {"build", "-C", "out"}, run_line(build, {}, "out")},
        options_case{"unknown_mode", {"x", "lvl"}, bad(unknown("x"))},
        options_case{"a_word_starting_like_build", {"check", "-C", "work", "maps/level"},
                     bad(unknown("check"))},
        options_case{"a_word_starting_like_split", {"diff", "level"}, bad(unknown("diff"))},
        options_case{"a_mode_letter_with_more_after_it", {"dd"}, bad(unknown("dd"))},
        options_case{"a_mode_word_cut_short", {"decomp"}, bad(unknown("decomp"))},
        options_case{"a_mode_word_with_a_blank", {"split "}, bad(unknown("split "))},
        options_case{"upper_case_mode", {"D"}, bad(unknown("D"))},
        options_case{"upper_case_mode_word", {"Build"}, bad(unknown("Build"))},
        options_case{"empty_mode", {""}, bad(unknown(""))},
        options_case{"a_path_in_the_modes_place", {"./levle"}, bad(unknown("./levle"))},
        options_case{"an_argument_after_the_level", {"d", "a", "b"},
                     bad("error: unexpected argument 'b'")},
        options_case{"an_argument_after_the_end_mark_and_the_level", {"d", "--", "a", "-b"},
                     bad("error: unexpected argument '-b'")},
        options_case{"a_lone_dash_is_a_name", {"d", "-"}, run_line(split, "-")},
        // Help and version in the mode's place; what follows them does not matter.
        options_case{"short_help", {"-h"}, only(request::help)},
        options_case{"long_help", {"--help", "--bogus"}, only(request::help)},
        options_case{"question_mark_help", {"-?"}, only(request::help)},
        options_case{"windows_help", {"/?"}, only(request::help), true},
        options_case{"windows_help_is_a_name_elsewhere", {"/?"}, bad(unknown("/?"))},
        options_case{"windows_help_after_the_mode", {"c", "/?"}, only(request::help), true},
        options_case{"a_name_after_the_mode_elsewhere", {"c", "/?"}, run_line(build, "/?")},
        options_case{"help_after_a_mode_word", {"split", "--help"}, only(request::help)},
        options_case{"question_mark_help_after_the_level", {"build", "lvl", "-?"},
                     only(request::help)},
        options_case{"short_version", {"-V"}, only(request::version)},
        options_case{"long_version", {"--version"}, only(request::version)},
        // The version stands alone: whatever follows it is a mistake.
        options_case{"version_with_a_word_after_it", {"-V", "garbage"},
                     bad("error: '-V' stands alone: levelc -V")},
        options_case{"long_version_with_a_mode_after_it", {"--version", "d"},
                     bad("error: '--version' stands alone: levelc --version")},
        // The folder, in each of its forms, before and after the level.
        options_case{"short_dir", {"d", "-C", "out", "lvl"}, run_line(split, "lvl", "out")},
        options_case{"short_dir_joined", {"d", "-Cout"}, run_line(split, {}, "out")},
        options_case{"long_dir", {"c", "lvl", "--dir", "out dir"}, run_line(build, "lvl", "out dir")},
        options_case{"long_dir_joined", {"c", "--dir=C:\\levels\\one", "lvl"},
                     run_line(build, "lvl", "C:\\levels\\one")},
        options_case{"the_last_dir_counts", {"d", "-C", "a", "--dir=b"}, run_line(split, {}, "b")},
        options_case{"dir_takes_the_next_argument_whatever_it_is", {"d", "-C", "--exact"},
                     run_line(split, {}, "--exact")},
        options_case{"empty_joined_dir", {"d", "--dir="}, bad("error: '--dir' needs a folder name")},
        options_case{"empty_short_dir", {"d", "-C", ""}, bad("error: '-C' needs a folder name")},
        options_case{"empty_long_dir", {"c", "--dir", "", "lvl"},
                     bad("error: '--dir' needs a folder name")},
        // Exact floats, before and after the level, with the folder.
        options_case{"exact_before_the_level", {"d", "--exact", "lvl"},
                     run_line(split, "lvl", {}, true)},
        options_case{"exact_after_the_level", {"d", "lvl", "--exact"},
                     run_line(split, "lvl", {}, true)},
        options_case{"everything", {"d", "--exact", "lvl", "-C", "out"},
                     run_line(split, "lvl", "out", true)},
        // Strict and quiet, in each of their forms.
        options_case{"strict", {"c", "--strict"}, flagged(run_line(build), true, false)},
        options_case{"short_quiet", {"d", "-q", "lvl"}, flagged(run_line(split, "lvl"), false, true)},
        options_case{"long_quiet_and_strict", {"c", "lvl", "--quiet", "--strict"},
                     flagged(run_line(build, "lvl"), true, true)},
        // "--" ends the options.
        options_case{"level_named_like_an_option", {"d", "--", "-x"}, run_line(split, "-x")},
        options_case{"options_before_the_end_mark", {"d", "--exact", "--", "--dir"},
                     run_line(split, "--dir", {}, true)},
        options_case{"a_second_end_mark_is_a_name", {"d", "--", "--"}, run_line(split, "--")},
        options_case{"end_mark_alone", {"c", "--"}, run_line(build)},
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
                     bad("error: the mode (d, c or view) comes first, before '--exact'")},
        options_case{"dir_in_the_modes_place", {"-C", "out", "d"},
                     bad("error: the mode (d, c or view) comes first, before '-C'")},
        options_case{"help_after_the_mode", {"d", "--help"}, only(request::help)},
        options_case{"short_help_after_the_level", {"c", "lvl", "-h"}, only(request::help)},
        options_case{"version_after_the_mode", {"c", "lvl", "-V"},
                     bad("error: '-V' stands alone, in the mode's place: levelc -V")},
        // cmd reads "C:\dir\" as C:\dir" and takes what follows into the same argument.
        options_case{"windows_folder_that_swallowed_its_quote", {"c", "-C", "C:\\dir with space\" level"},
                     bad(quote("C:\\dir with space\" level")), true},
        options_case{"windows_joined_folder_with_a_quote", {"d", "--dir=C:\\work\" -q"},
                     bad(quote("C:\\work\" -q")), true},
        options_case{"windows_level_that_swallowed_its_quote", {"d", "-C", "out", "C:\\maps\" --exact"},
                     bad(quote("C:\\maps\" --exact")), true},
        options_case{"a_quote_is_part_of_a_name_elsewhere", {"c", "-C", "a\" b"},
                     run_line(build, {}, "a\" b")},
        options_case{"windows_names_without_quotes", {"d", "-C", "C:\\dir\\", "C:\\maps\\level"},
                     run_line(split, "C:\\maps\\level", "C:\\dir\\"), true}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Without arguments the run says how to start it: a command to a console user, a drop to whom
// double-clicked levelc.exe and has no command line.
TEST(NoArguments, ADoubleClickIsToldToDropAndToReadTheReadme) {
  // Ends with a null pointer as the argv of main does; the count passed to run leaves it out.
  const char* const argv[] = {"levelc", nullptr};
  const struct {
    bool own_window;
    std::string lines;
  } cases[] = {
      {false, "no tasks... exit.\nusage: levelc d|c|view [-C dir] [--exact] [--strict] [-q] [level]\n"
              "run 'levelc --help' to see what each part means\n"},
      {true, "no tasks... exit.\ndrop a level file or its LEVEL.split folder onto levelc.exe to split "
             "or build it; README.txt beside levelc.exe says more\n"},
  };
  for (const auto& c : cases) {
    // A new list for each case, since the text is compared as a whole and the lines of the first
    // case would otherwise stand before those of the second.
    io::diagnostic_list output;
    // A start without arguments does no work, so it must end as failed in both cases, although it
    // prints advice.
    EXPECT_EQ(run(1, argv, output, c.own_window), exit_status::failed);
    EXPECT_EQ(output.text(), testing_support::tool_banner + c.lines) << c.own_window;
  }
}

// A mode stands in the help as a line of its own ("  view  ...") or quoted after the one it
// says the same as ("\"split\""), and in the usage line.
TEST(Help, NamesEveryModeWord) {
  // Goes through run and not just the reader, so the test sees the help text as it is put out.
  // Help that was asked for ends with ok, unlike the start without arguments.
  const char* const argv[] = {"levelc", "--help", nullptr};
  io::diagnostic_list output;
  EXPECT_EQ(run(2, argv, output), exit_status::ok);
  const std::string help = output.text();
  // Walks the driver's own table of mode words, so a word added there without a place in the help
  // fails here with no change to this test.
  for (const mode_word& mode : mode_words) {
    const std::string word(mode.word);
    EXPECT_TRUE(help.find("\n  " + word + "  ") != std::string::npos || help.find("\"" + word + "\"") != std::string::npos)
        << word;
  }
  EXPECT_NE(help.find("usage: levelc d|c|view "), std::string::npos);
}

}  // namespace
}  // namespace levelc
