#pragma once
// Runs one program to its end and measures it: wall time, exit status and peak memory (the
// resident set high-water mark that wait4 reports for the child). POSIX only: the benchmark
// runs on the Linux machines the figures are published for.
//
// The child starts as a copy of the caller, and the kernel counts the caller's resident pages
// into the child's high-water mark until the exec, so the caller should stay small (the
// runner holds no large buffers while it starts programs).
#include <string>
#include <vector>

namespace levelc::bench {

struct process_result {
  bool started = false;    // false when the program could not be run at all
  int status = -1;         // the exit status; 128 + the signal number when a signal ended it
  double seconds = 0;      // from just before the start to just after the end
  double cpu_seconds = 0;  // user and system time of the program
  long peak_kib = 0;       // maximum resident set size in KiB
};

// Runs `argv` (argv[0] is a path) in the folder `cwd`, with standard output and standard error
// going to the file `log` (replaced). Waits for it to end.
process_result run_process(const std::vector<std::string>& argv, const std::string& cwd,
                           const std::string& log);

}  // namespace levelc::bench
