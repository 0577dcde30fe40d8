#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <utility>

#include "io/interrupt.h"

namespace levelc::io::interrupt {
namespace {

// Temporaries and their targets. The handler runs on the main thread, between any two of its
// instructions, so each field is an atomic that it reads whole; a slot is filled target first
// and emptied temporary first, and the handler looks only at slots with a temporary.
struct slot {
  std::atomic<bool> taken{false};
  std::atomic<const char*> temp{nullptr};
  std::atomic<const char*> target{nullptr};
  std::atomic<bool> target_existed{false};
};
static_assert(std::atomic<const char*>::is_always_lock_free);

constexpr std::size_t slot_count = 16;
std::array<slot, slot_count> slots;
std::atomic<const char*> note_text{nullptr};

constexpr std::array<int, 3> ending_signals = {SIGINT, SIGTERM, SIGHUP};
// What a thread of the run's own leaves to the main thread: the ending signals, and SIGPIPE,
// which the run ignores, so that no write of such a thread is ever its target.
constexpr std::array<int, 4> main_thread_signals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void write_out(std::string_view piece) {
  while (!piece.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed or broken output drops the line
    piece.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Cleans up, then ends the process by the same signal, so that the shell and the parent see
// how it ended. The signal is blocked while its handler runs: raised again with the default
// action it stays pending until unblocked, and then ends the process.
void on_signal(int number) {
  clean_up(write_out);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(number, &default_action, nullptr);
  raise(number);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  _exit(128 + number);  // not reached: the default action of these signals ends the process
}

// A mapped file's byte that is gone (another program cut the file short) or that the disk
// could not give: the read cannot go on, so the run ends as an interrupted one does, after a
// line that says why. The handler runs on whichever thread read the byte.
void on_lost_bytes(int number) {
  write_out("error: a file being read became shorter, or its disk could not give its bytes\n");
  on_signal(number);
}

}  // namespace

void install() {
  // A standard descriptor that is closed would be taken by the next file opened, and the
  // lines meant for the console would go into it.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);

  struct sigaction on {};
  on.sa_handler = on_signal;
  sigemptyset(&on.sa_mask);
  for (const int number : ending_signals) sigaddset(&on.sa_mask, number);
  for (const int number : ending_signals) {
    // A signal ignored when the run started (nohup, a background job's Ctrl-C) stays ignored.
    struct sigaction before {};
    if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(number, &on, nullptr);
  }
  struct sigaction lost {};
  lost.sa_handler = on_lost_bytes;
  lost.sa_mask = on.sa_mask;  // an ending signal waits until the clean-up is done
  sigaction(SIGBUS, &lost, nullptr);
}

std::thread start_thread(std::function<void()> body) {
  // A new thread starts with the signal mask of the thread that starts it: blocked here for
  // the moment of the start, the signals are blocked in the new thread before its first
  // instruction, and it never takes one.
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int number : main_thread_signals) sigaddset(&blocked, number);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &blocked, &before);
  struct restore {
    const sigset_t& mask;
    ~restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restored{before};
  return std::thread(std::move(body));
}

int remember(const std::string& temp, const std::string& target, bool target_existed) {
  for (std::size_t i = 0; i < slot_count; ++i) {
    bool free_slot = false;
    if (!slots[i].taken.compare_exchange_strong(free_slot, true)) continue;
    slots[i].target_existed.store(target_existed);
    slots[i].target.store(target.c_str());
    slots[i].temp.store(temp.c_str());
    return static_cast<int>(i);
  }
  return -1;
}

void forget(int index) {
  if (index < 0) return;
  slot& s = slots[static_cast<std::size_t>(index)];
  s.temp.store(nullptr);
  s.target.store(nullptr);
  s.taken.store(false);
}

void clean_up(line_sink sink) {
  sink("levelc: interrupted");
  for (slot& s : slots) {
    const char* temp = s.temp.exchange(nullptr);
    if (temp == nullptr) continue;
    const char* target = s.target.load();
    // A temporary that is gone was not created yet, or is the target already, complete.
    if (::unlink(temp) != 0 || target == nullptr) continue;
    sink("; '");
    sink(target);
    sink(s.target_existed.load() ? "' was left as it was" : "' was not written");
  }
  if (const char* note = note_text.load(); note != nullptr) {
    sink("; ");
    sink(note);
  }
  sink("\n");
}

void set_note(const std::string* note) { note_text.store(note != nullptr ? note->c_str() : nullptr); }

}  // namespace levelc::io::interrupt
