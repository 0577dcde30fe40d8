/*
 * Forks a child that redirects its output to the log, changes folder and executes the program,
 * while the parent waits and turns the exit status and resource usage into a process_result. If
 * the fork or the wait fails, the result goes back with its defaults. The child reports its own
 * setup failures through exit status 127.
 */
#include "bench/process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace levelc::bench {

process_result run_process(const std::vector<std::string>& argv, const std::string& cwd,
                           const std::string& log) {
  // Everything the child needs is prepared before the fork: after it only async-signal-safe
  // calls are allowed.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  process_result result;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    // Opened before the chdir, so a relative log path is resolved in the caller's folder, whereas
    // a relative program path is resolved in cwd. The dup2 copies don't inherit close-on-exec and
    // stay open in the program.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0 || ::chdir(cwd.c_str()) != 0)
      ::_exit(127);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  pid_t done = -1;
  do {
    done = ::wait4(pid, &status, 0, &usage);
  } while (done < 0 && errno == EINTR);
  const auto end = std::chrono::steady_clock::now();
  if (done != pid) return result;

  // A program that itself exits with 127 also counts as not started. A kill by signal 9 gives
  // status 137.
  result.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.seconds = std::chrono::duration<double>(end - start).count();
  result.peak_kib = usage.ru_maxrss;
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  result.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return result;
}

}  // namespace levelc::bench
