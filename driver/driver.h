#pragma once
// The command line: reads the arguments, runs one operation on one level file and chooses the
// exit status. Never exits the process itself.

#include <functional>
#include <optional>
#include <string>

#include "io/diagnostics.h"

namespace levelc {

// Exit statuses of a run.
namespace exit_status {
inline constexpr int ok = 0;
inline constexpr int failed = 1;  // no argument, a missing level file, or the operation failed
inline constexpr int usage = 2;   // a mode that selects nothing, a bad option or argument, a
                                  // path that names nothing or cannot be run; nothing is read
                                  // or written
}  // namespace exit_status

// `argv` holds the program name and then the arguments, as UTF-8. Every line of the run goes to
// `out` (the console, for the tool). `own_window`: the console window was opened for this run
// alone (a double-click on levelc.exe), so that a line telling to run a command would reach
// someone who has no command line.
int run(int argc, const char* const* argv, io::diagnostics& out, bool own_window = false);

// Where a run may ask its user a question: a terminal or console window that is both its standard
// input and its standard output. `read_line` reads one line of the answer (without its end);
// none at the end of the input. `program` is the tool's own full path, for a command to paste.
struct asking {
  bool can_ask = false;
  std::function<std::optional<std::string>()> read_line;
  std::string program;
};

// `run` with a place to ask: a dropped folder whose build has warnings asks whether to build
// despite them when `ask.can_ask`.
int run(int argc, const char* const* argv, io::diagnostics& out, bool own_window, const asking& ask);

}  // namespace levelc
