#pragma once
// Runs the built levelc in a folder, as a user would, and collects its exit status and
// standard output.
#include <filesystem>
#include <string>
#include <vector>

namespace levelc::testing_support {

struct tool_run {
  int status = -1;     // the exit status; -1 when the tool could not be run or did not exit
  std::string output;  // what it wrote to standard output
};

// Runs levelc with `args` (not counting the program name) in `folder`.
// `file_size_limit`, when not zero, caps the size of every file the tool writes (POSIX only:
// writes beyond it fail as on a full disk).
tool_run run_levelc(const std::filesystem::path& folder, const std::vector<std::string>& args,
                    unsigned long long file_size_limit = 0);

// The path of the levelc executable under test.
std::string levelc_path();

}  // namespace levelc::testing_support
