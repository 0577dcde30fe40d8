// Every thread that a split or a build starts leaves the signals that end a run, and SIGPIPE,
// to the main thread: the interrupt handler counts on running on that thread alone. Seen from
// outside, as the system records each thread's blocked signals (Linux: /proc/self/task/ID/status,
// "SigBlk:"), by a thread of the test's own that watches the run go.
#ifdef __linux__
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "level_fixture.h"

namespace levelc {
namespace {

using testing_support::level_folder;

// The blocked signals of thread `id` of this process while it runs, as the system's bit mask
// (signal N is bit N - 1); nothing once it is ending. The system shows a thread whose signal
// state is gone with every figure of it 0, "Threads: 0" among them, read with the mask at one
// moment; and older systems show an ending thread with its mask inverted, which a running
// thread's never is: no thread can block SIGKILL.
std::optional<std::uint64_t> blocked_signals(const std::string& id) {
  std::ifstream status("/proc/self/task/" + id + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line == "Threads:\t0") return std::nullopt;
    if (!line.starts_with("SigBlk:")) continue;
    const std::uint64_t mask = std::stoull(line.substr(7), nullptr, 16);
    if (mask >> (SIGKILL - 1) & 1) return std::nullopt;
    return mask;
  }
  return std::nullopt;
}

// Watches, while it lives, the blocked signals of every thread but the main one and its own,
// keeping for each thread the signals it had blocked at every look while it ran.
class thread_watch {
 public:
  thread_watch()
      : watcher_([this] {
          const std::string self = std::to_string(::syscall(SYS_gettid));
          const std::string main = std::to_string(::getpid());
          while (!stop_) {
            for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
              const std::string id = entry.path().filename().string();
              if (id == self || id == main) continue;
              const auto mask = blocked_signals(id);
              if (!mask) continue;
              const auto [at, first] = seen_.emplace(id, *mask);
              if (!first) at->second &= *mask;
            }
          }
        }) {}
  ~thread_watch() { stop(); }
  thread_watch(const thread_watch&) = delete;
  thread_watch& operator=(const thread_watch&) = delete;

  // Ends the watch; then seen() holds what was found.
  void stop() {
    stop_ = true;
    if (watcher_.joinable()) watcher_.join();
  }
  const std::map<std::string, std::uint64_t>& seen() const { return seen_; }

 private:
  std::atomic<bool> stop_ = false;
  std::map<std::string, std::uint64_t> seen_;  // written by the watcher alone until it ends
  std::thread watcher_;                        // last: it starts once the rest is ready
};

// Runs `operation` under watch until a thread of its own has been seen (a worker may come and
// go between two looks), and checks each such thread's blocked signals.
template <typename Operation>
void check_threads_of(const char* name, Operation&& operation) {
  constexpr int tries = 20;
  for (int run = 0; run < tries; ++run) {
    thread_watch watch;
    ASSERT_TRUE(operation()) << name;
    watch.stop();
    if (watch.seen().empty()) continue;
    for (const auto& [id, mask] : watch.seen()) {
      for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        EXPECT_TRUE(mask >> (number - 1) & 1) << name << ": thread " << id << " takes signal " << number;
      }
    }
    return;
  }
  ADD_FAILURE() << name << ": no thread of its own was seen in " << tries << " runs";
}

TEST(RunThreads, LeaveTheEndingSignalsToTheMainThread) {
  level_folder dir;
  levelgen::options options;
  options.glows = 300000;
  options.lights = 60000;
  dir.write_level(levelgen::generate(options));
  io::diagnostic_list said;
  check_threads_of("the split", [&] {
    level_file level(said, dir.level_path(), dir.path().string());
    level.use_workers(1);
    return level.decompile(codecs::float_text::six_decimals);
  });
  check_threads_of("the build", [&] {
    level_file level(said, dir.level_path(), dir.path().string());
    level.use_workers(1);
    return level.compile();
  });
}

}  // namespace
}  // namespace levelc
#endif
