#pragma once
// The command line: reads the arguments, runs one operation on one level file and chooses the
// exit status. Never exits the process itself.

namespace levelc {

// Exit statuses of a run.
namespace exit_status {
inline constexpr int ok = 0;
inline constexpr int failed = 1;  // no argument, a missing level file, or the operation failed
inline constexpr int usage = 2;   // a mode that selects nothing, a bad option or argument
}  // namespace exit_status

// `argv` holds the program name and then the arguments, as UTF-8.
int run(int argc, const char* const* argv);

}  // namespace levelc
