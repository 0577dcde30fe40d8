#pragma once
// Runs the built levelc in a folder, as a user would, and collects its exit status and
// standard output.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace levelc::testing_support {

struct tool_run {
  int status = -1;     // the exit status; -1 when the tool could not be run or did not exit
  std::string output;  // what it wrote to standard output
  int signal = 0;      // the signal that ended the tool, when one did (POSIX only)
};

// Runs levelc with `args` (not counting the program name) in `folder`.
// `file_size_limit`, when not zero, caps the size of every file the tool writes (POSIX only:
// writes beyond it fail as on a full disk).
tool_run run_levelc(const std::filesystem::path& folder, const std::vector<std::string>& args,
                    unsigned long long file_size_limit = 0);

// Limits and identity for a run under injected faults (POSIX only; ignored elsewhere).
struct run_limits {
  // Caps the size of every file the tool writes; SIGXFSZ is ignored, so a write beyond it
  // fails with EFBIG as on a full disk.
  unsigned long long file_size_limit = 0;
  // Caps the tool's address space. A build with AddressSanitizer, which reserves far more
  // address space than any limit would allow, gets the sanitizer's own cap on the size of one
  // allocation instead: an allocation beyond it then ends the tool with a report.
  unsigned long long address_space_limit = 0;
  // Runs the tool as the unprivileged user and group 65534 when the test runs as root, so
  // that folder permissions apply to it. `program` should then be a copy of the tool that
  // this user may execute (see copy_levelc_for_everyone).
  bool unprivileged = false;
  std::string program;  // the executable to run; empty: levelc_path()
  // Variables set for the tool on top of the test's own environment, such as LD_PRELOAD.
  std::vector<std::pair<std::string, std::string>> environment;
  // What the tool's standard output is: a pipe that the test reads, a pipe whose reading end
  // is closed before the tool starts (every write fails with EPIPE, or ends the tool by SIGPIPE
  // unless it ignores that), or no descriptor at all.
  enum class output { read, broken_pipe, closed };
  output standard_output = output::read;
  // Called in the tool's own process, in its folder, just before the tool starts: there the
  // process id is already the tool's (to leave files as an earlier process with that id would).
  std::function<void()> before_start;
};

tool_run run_levelc(const std::filesystem::path& folder, const std::vector<std::string>& args,
                    const run_limits& limits);

#ifndef _WIN32
// The tool running in the background, for a test to signal while it works. The destructor
// kills and reaps a tool that is still running.
class background_run {
 public:
  background_run(const std::filesystem::path& folder, const std::vector<std::string>& args,
                 const run_limits& limits = {});
  ~background_run();
  background_run(const background_run&) = delete;
  background_run& operator=(const background_run&) = delete;

  int pid() const { return pid_; }
  void signal(int number) const;

  // Reads the tool's output until it holds `text`; false when the output ends first.
  bool wait_for_output(const std::string& text);

  // Reads what the tool writes until it ends, and how it ended.
  tool_run finish();

 private:
  int pid_ = -1;
  int output_ = -1;
  std::string read_;  // output read before finish()
};

// Copies the tool into `folder` with permissions that let every user execute it, and opens
// `folder` to every user; returns the copy's path.
std::string copy_levelc_for_everyone(const std::filesystem::path& folder);

// Whether the user that an unprivileged run uses is kept from creating a file in `folder`.
// False when running as root without the power to change user, or when permissions are
// not enforced for that user.
bool unprivileged_write_blocked(const std::filesystem::path& folder);
#endif

// The path of the levelc executable under test.
std::string levelc_path();

// "./NAME" as a shell user types it, ".\NAME" on Windows.
inline std::string here(const std::string& name) {
#ifdef _WIN32
  return ".\\" + name;
#else
  return "./" + name;
#endif
}

}  // namespace levelc::testing_support
