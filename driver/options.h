#pragma once
// The command line of levelc, read into what a run is to do. Reading it prints nothing and
// decides nothing about files; the driver acts on the result.
//
//   levelc d|c [OPTIONS] [LEVEL]     options before or after LEVEL; "--" ends them
//   levelc -h|--help                 in the mode's place
//   levelc -V|--version              in the mode's place
//
// Options: "-C DIR", "-CDIR", "--dir DIR", "--dir=DIR" (the chunk and text files' folder; the
// last one given counts) and "--exact" (the split writes floats that come back bit for bit).
// The mode is the first argument, of which only the first character counts; a mode that
// selects nothing is the driver's business. A second argument that is no option is LEVEL;
// further ones are ignored.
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
  std::string problem;     // with bad_usage: one line naming the argument
};

// Reads the arguments that follow the program name.
command_line read_command_line(std::span<const std::string_view> args);

}  // namespace levelc
