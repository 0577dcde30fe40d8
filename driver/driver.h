#pragma once
// The command line: reads the arguments, runs one operation on one level file and chooses the
// exit status. Never exits the process itself.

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

}  // namespace levelc
