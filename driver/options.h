#pragma once
// The command line of levelc, read into what a run is to do. Reading it prints nothing and
// decides nothing about files; the driver acts on the result.
//
//   levelc d|c [OPTIONS] [LEVEL]     options before or after LEVEL; "--" ends them
//   levelc -h|--help                 in the mode's place, or anywhere after it
//   levelc -V|--version              in the mode's place
//
// Options: "-C DIR", "-CDIR", "--dir DIR", "--dir=DIR" (the chunk and text files' folder, not
// empty; the last one given counts), "--exact" (the split writes floats that come back bit
// for bit), "--strict" (warnings fail the run), "-q", "--quiet" (only problems are shown) and
// "--as-drop" (what a dropped folder stands for: a build that any warning fails).
// The mode is the first argument, of which only the first character counts: "d" or "c", any
// other is a usage error. The first argument after it that is no option is LEVEL; another one
// is a usage error.
#include <span>
#include <string>
#include <string_view>

namespace levelc {

struct command_line {
  enum class request {
    no_tasks,  // no argument at all
    help,
    version,
    run,        // a mode with its options
    bad_usage,  // `problem` says what is wrong
  };

  request what = request::run;
  std::string mode;        // the first argument, as given
  std::string level;       // LEVEL, or "level" when none was given
  bool level_given = false;
  std::string folder;      // DIR, empty for the current folder
  bool exact = false;
  bool strict = false;
  bool quiet = false;
  bool as_drop = false;    // "--as-drop": the build of a dropped folder, which any warning fails
  std::string problem;     // with bad_usage: one line naming the argument
};

// Reads the arguments that follow the program name.
command_line read_command_line(std::span<const std::string_view> args);

}  // namespace levelc
