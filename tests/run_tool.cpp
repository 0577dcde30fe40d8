#include "tests/run_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#ifdef _WIN32
#include <windows.h>

#include "io/utf16.h"
#else
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace levelc::testing_support {

std::string levelc_path() { return LEVELC_EXE; }

#ifdef _WIN32

namespace {

// One argument as the C runtime's command-line parser reads it back: backslashes are literal
// except before a quote, where each one must be doubled, as must those before the closing quote.
std::string quote(const std::string& arg) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
    } else {
      if (c == '"') out.append(backslashes + 1, '\\');
      backslashes = 0;
    }
    out += c;
  }
  out.append(backslashes, '\\');
  return out + "\"";
}

// One start of the tool with its standard output in `out_path`. False, with `result.status`
// left at -1 and the cause on standard error, when no process could be started.
bool start_and_wait(const std::filesystem::path& folder, const std::filesystem::path& out_path,
                    std::wstring line, tool_run& result) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE out = CreateFileW(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "run_levelc: cannot create the output file (error %lu)\n", GetLastError());
    return false;
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = out;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      folder.c_str(), &si, &pi) != 0;
  if (started) {
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    result.status = static_cast<int>(code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  } else {
    std::fprintf(stderr, "run_levelc: cannot start the tool (error %lu)\n", GetLastError());
  }
  CloseHandle(out);
  std::ifstream in(out_path, std::ios::binary);
  // In blocks: GCC's optimizer warns of a null dereference inside istreambuf_iterator.
  char block[4096];
  result.output.clear();
  while (in.read(block, sizeof block) || in.gcount() > 0)
    result.output.append(block, static_cast<std::size_t>(in.gcount()));
  return started;
}

}  // namespace

tool_run run_levelc(const std::filesystem::path& folder, const std::vector<std::string>& args,
                    unsigned long long) {
  return run_levelc(folder, args, run_limits{});
}

tool_run run_levelc(const std::filesystem::path& folder, const std::vector<std::string>& args,
                    const run_limits& limits) {
  // Arguments and folders are UTF-8 inside the tool and its tests; the tool receives them
  // through the wide calls, as it does when a user starts it. Of the limits only the program
  // applies here.
  std::filesystem::path out_path = folder;
  out_path += ".out";
  std::string command = quote(limits.program.empty() ? levelc_path() : limits.program);
  for (const auto& a : args) {
    command += ' ';
    command += quote(a);
  }
  const std::wstring line = io::to_wide(command);
  // Wine now and then fails to start a process: the start itself fails, or the process ends
  // at once with the status -1 having printed nothing. The tool never ends so (its statuses
  // are small numbers, a crash ends it with an exception code), so such a run is not the
  // tool's: it is started again, at most twice, and standard error says so.
  tool_run result;
  for (int tries = 1;; ++tries) {
    result = tool_run{};
    const bool started = start_and_wait(folder, out_path, line, result);
    const bool not_the_tool = !started || (result.status == -1 && result.output.empty());
    if (!not_the_tool || tries == 3) break;
    std::fprintf(stderr, "run_levelc: the tool did not start (status %d, no output): starting it again\n",
                 result.status);
    Sleep(200);
  }
  std::error_code ec;
  std::filesystem::remove(out_path, ec);
  return result;
}

#else

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif

constexpr uid_t nobody = 65534;

// In the child, before exec: the user without privileges. False when it cannot be taken.
bool drop_privileges() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
}

// In the child, before exec: an address-space cap, or the sanitizer's allocation cap.
void limit_address_space(unsigned long long bytes) {
  if (address_sanitizer) {
    const char* old = getenv("ASAN_OPTIONS");
    std::string options = old ? std::string(old) + ":" : std::string();
    options += "allocator_may_return_null=0:max_allocation_size_mb=" + std::to_string(bytes >> 20);
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    return;
  }
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_AS, &limit);
}

}  // namespace

tool_run run_levelc(const std::filesystem::path& folder, const std::vector<std::string>& args,
                    unsigned long long file_size_limit) {
  run_limits limits;
  limits.file_size_limit = file_size_limit;
  return run_levelc(folder, args, limits);
}

std::string copy_levelc_for_everyone(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path copy = folder / "levelc";
  fs::copy_file(levelc_path(), copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  return copy.string();
}

bool unprivileged_write_blocked(const std::filesystem::path& folder) {
  const std::string probe = (folder / "levelc-write-probe").string();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!drop_privileges()) _exit(2);
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) _exit(errno == EACCES || errno == EPERM || errno == EROFS ? 0 : 2);
    close(fd);
    unlink(probe.c_str());
    _exit(1);
  }
  int wstatus = 0;
  if (pid < 0 || waitpid(pid, &wstatus, 0) != pid) return false;
  std::error_code ec;
  std::filesystem::remove(probe, ec);
  return WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
}

namespace {

struct started {
  pid_t pid = -1;
  int output = -1;  // the reading end of the tool's standard output; -1 when it has none
};

started start_levelc(const std::filesystem::path& folder, const std::vector<std::string>& args,
                     const run_limits& limits) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  std::vector<std::string> argv_text = {limits.program.empty() ? levelc_path() : limits.program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (limits.standard_output == run_limits::output::broken_pipe) {
    close(pipe_fds[0]);
    pipe_fds[0] = -1;
  }

  const pid_t pid = fork();
  if (pid == 0) {
    if (limits.standard_output == run_limits::output::closed) {
      close(STDOUT_FILENO);
    } else {
      dup2(pipe_fds[1], STDOUT_FILENO);
    }
    if (pipe_fds[0] >= 0) close(pipe_fds[0]);
    close(pipe_fds[1]);
    // The tool must meet SIGPIPE as a shell would start it, whatever the test does with it.
    signal(SIGPIPE, SIG_DFL);
    if (limits.unprivileged && !drop_privileges()) _exit(127);
    if (chdir(folder.c_str()) != 0) _exit(127);
    if (limits.file_size_limit != 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{limits.file_size_limit, limits.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (limits.address_space_limit != 0) limit_address_space(limits.address_space_limit);
    for (const auto& [name, value] : limits.environment) setenv(name.c_str(), value.c_str(), 1);
    if (limits.before_start) limits.before_start();
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  if (pid < 0) {
    if (pipe_fds[0] >= 0) close(pipe_fds[0]);
    return {};
  }
  return {pid, pipe_fds[0]};
}

tool_run finish_levelc(pid_t pid, int output) {
  tool_run result;
  if (output >= 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(output, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(output);
  }
  int wstatus = 0;
  if (pid > 0 && waitpid(pid, &wstatus, 0) == pid) {
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  }
  return result;
}

}  // namespace

tool_run run_levelc(const std::filesystem::path& folder, const std::vector<std::string>& args,
                    const run_limits& limits) {
  const started run = start_levelc(folder, args, limits);
  return finish_levelc(run.pid, run.output);
}

background_run::background_run(const std::filesystem::path& folder, const std::vector<std::string>& args,
                               const run_limits& limits) {
  const started run = start_levelc(folder, args, limits);
  pid_ = run.pid;
  output_ = run.output;
}

background_run::~background_run() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  finish();
}

void background_run::signal(int number) const {
  if (pid_ > 0) kill(pid_, number);
}

bool background_run::wait_for_output(const std::string& text) {
  char buffer[4096];
  while (output_ >= 0 && read_.find(text) == std::string::npos) {
    const ssize_t n = read(output_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    read_.append(buffer, static_cast<std::size_t>(n));
  }
  return read_.find(text) != std::string::npos;
}

tool_run background_run::finish() {
  tool_run result = finish_levelc(pid_, output_);
  result.output.insert(0, read_);
  read_.clear();
  pid_ = -1;
  output_ = -1;
  return result;
}

#endif

}  // namespace levelc::testing_support
