#pragma once
// The command line of levelc, read into what a run is to do. Reading it prints nothing and
// decides nothing about files; the driver acts on the result.
//
//   levelc MODE [OPTIONS] [LEVEL]       options before or after LEVEL; "--" ends them
//   levelc -h|--help|-?                 in the mode's place, or anywhere after it
//   levelc -V|--version                 alone
//
// MODE is a whole word: "d", "decompile" or "split" splits, "c", "compile" or "build" builds,
// "view" writes the page of the glows and lights a build would write; any other word is a usage error. Options: "-C DIR", "-CDIR", "--dir DIR", "--dir=DIR" (the
// chunk and text files' folder, not empty; the last one given counts), "--exact" (the split
// writes floats that come back bit for bit), "--strict" (warnings fail the run), "-q",
// "--quiet" (only problems are shown), "--other-level" (a build or view of a folder beside
// another level than the one its record names) and "--as-drop" (what a dropped folder stands for: a
// build that any warning fails). The first argument after the mode that is no option is
// LEVEL; another one is a usage error.
//
// Windows' own spellings: "/?" asks for the help too, and a name that holds a double quote is
// read as what cmd makes of "C:\dir\" (the backslash keeps the closing quote in the argument,
// together with whatever followed it): a usage error that says how to write it.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "io/diagnostics.h"

namespace levelc {

// What a run does. A new mode is one more value here and its words in mode_words.
enum class operation { split, build, view };

struct mode_word {
  std::string_view word;
  operation selects;
};

// Every word that names a mode, compared whole and case-sensitively.
inline constexpr mode_word mode_words[] = {
    {"d", operation::split}, {"decompile", operation::split}, {"split", operation::split},
    {"c", operation::build}, {"compile", operation::build},   {"build", operation::build},
    {"view", operation::view},
};

// The mode `word` names; nullopt when it names none.
std::optional<operation> mode_named(std::string_view word);

struct command_line {
  enum class request {
    no_tasks,  // no argument at all
    help,
    version,
    run,        // a mode with its options
    bad_usage,  // `problem` says what is wrong
  };

  request what = request::run;
  operation mode = operation::split;
  std::string level;       // LEVEL, or "level" when none was given
  bool level_given = false;
  std::string folder;      // DIR, empty for the current folder
  bool exact = false;
  bool strict = false;
  bool quiet = false;
  bool as_drop = false;    // "--as-drop": the build of a dropped folder, which any warning fails
  bool other_level = false;  // "--other-level": build or view a folder beside a level it was not split from
  io::diagnostic problem;  // with bad_usage: the error naming the argument
};

#ifdef _WIN32
inline constexpr bool windows_command_line = true;
#else
inline constexpr bool windows_command_line = false;
#endif

// Reads the arguments that follow the program name; `windows` chooses Windows' spellings.
command_line read_command_line(std::span<const std::string_view> args,
                               bool windows = windows_command_line);

// The error's text for a name that holds a double quote, which on Windows only cmd's quoting
// of a trailing backslash puts there; nullopt for any other name.
std::optional<std::string> quote_slip(std::string_view name);

// The error's text for a first argument that names no mode.
std::string unknown_mode(std::string_view word);

}  // namespace levelc
