#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>

#include "io/diagnostics.h"
#include "io/interrupt.h"

namespace levelc::io::interrupt {
namespace {

// Temporaries and their targets. The handler that cleans up runs on the main thread, between
// any two of its instructions, so each field is an atomic that it reads whole; a slot is filled
// target first and emptied temporary first, and the handler looks only at slots with a
// temporary.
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

// The mapped files being read, so that the handler of a lost byte can name the file the byte
// belonged to: a mapping's first byte and length, and the file's name, which the slot keeps.
// Filled name and length first and start last, emptied start first; the handler reads only
// the name of a slot whose stretch holds the address that faulted, a mapping still in use.
struct mapped_file {
  std::atomic<bool> taken{false};
  std::atomic<const char*> start{nullptr};
  std::atomic<std::uint64_t> length{0};
  std::string name;
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

constexpr std::size_t mapped_count = 16;
std::array<mapped_file, mapped_count> mapped_files;

// The thread that takes the ending signals and cleans up: the one that called install().
pthread_t main_thread;

// How the run ends, settled by the first handler that runs: a handler that comes later, on
// another thread or for another signal, waits for the process to end. A lost byte read on
// another thread is said there and its ending handed to the main thread (`lost_on_other`).
std::atomic<bool> ending{false};
std::atomic<bool> lost_on_other{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr std::array<int, 3> ending_signals = {SIGINT, SIGTERM, SIGHUP};
// What a thread of the run's own leaves to the main thread: the ending signals, and SIGPIPE,
// which the run ignores, so that no write of such a thread is ever its target.
constexpr std::array<int, 4> main_thread_signals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

template <std::size_t N>
sigset_t set_of(const std::array<int, N>& numbers) {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : numbers) sigaddset(&set, number);
  return set;
}

void write_out(std::string_view piece) {
  while (!piece.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed or broken output drops the line
    piece.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool on_main_thread() { return pthread_equal(pthread_self(), main_thread) != 0; }

// The end of a run whose mapped file lost bytes, on the main thread: the temporaries go and
// the process ends with status 1, as a run ends that cannot read a file. Not by the signal
// again: a core dump would tell the user nothing the line did not.
[[noreturn]] void end_after_lost_bytes() {
  clean_up(write_out);
  _exit(1);
}

// Where a handler waits whose signal does not end the run, as another handler does that: on
// the main thread it takes over the ending of a lost byte handed to it.
[[noreturn]] void wait_for_the_end() {
  for (;;) {
    if (lost_on_other.load() && on_main_thread()) end_after_lost_bytes();
    const timespec moment{0, 1000000};
    nanosleep(&moment, nullptr);
  }
}

// Cleans up, then ends the process by the same signal, so that the shell and the parent see
// how it ended. The signal is blocked while its handler runs: raised again with the default
// action it stays pending until unblocked, and then ends the process.
void on_signal(int number) {
  if (ending.exchange(true)) wait_for_the_end();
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

// The name of the mapped file whose mapping holds `address`, or null.
const char* file_holding(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  for (const mapped_file& m : mapped_files) {
    const auto start = reinterpret_cast<std::uintptr_t>(m.start.load());
    if (start != 0 && at >= start && at - start < m.length.load()) return m.name.c_str();
  }
  return nullptr;
}

// A mapped file's byte that is gone (another program cut the file short) or that the disk
// could not give: the read cannot go on. The handler runs on whichever thread read the byte;
// it says why, and names the file when the byte lies in a mapping it knows, and the main
// thread then removes the temporaries and ends the run. Another thread hands the ending over
// by sending the main thread SIGBUS, which finds it handed over and ends at once.
void on_lost_bytes(int, siginfo_t* info, void*) {
  if (ending.exchange(true)) wait_for_the_end();
  write_out(severity_word(severity::error));
  write_out("a file being read became shorter, or its disk could not give its bytes\n");
  if (const char* name = file_holding(info->si_addr); name != nullptr) {
    write_out(severity_word(severity::error));
    write_out("the file being read was '");
    write_out(name);
    write_out("'\n");
  }
  if (on_main_thread()) end_after_lost_bytes();
  lost_on_other.store(true);
  pthread_kill(main_thread, SIGBUS);
  wait_for_the_end();
}

}  // namespace

void install() {
  main_thread = pthread_self();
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
  on.sa_mask = set_of(ending_signals);
  for (const int number : ending_signals) {
    // A signal ignored when the run started (nohup, a background job's Ctrl-C) stays ignored.
    struct sigaction before {};
    if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(number, &on, nullptr);
  }
  struct sigaction lost {};
  lost.sa_sigaction = on_lost_bytes;
  lost.sa_flags = SA_SIGINFO;
  lost.sa_mask = on.sa_mask;  // an ending signal waits until the clean-up is done
  sigaction(SIGBUS, &lost, nullptr);
}

std::thread start_thread(std::function<void()> body) {
  // A new thread starts with the signal mask of the thread that starts it: blocked here for
  // the moment of the start, the signals are blocked in the new thread before its first
  // instruction, and it never takes one.
  const sigset_t blocked = set_of(main_thread_signals);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &blocked, &before);
  struct restore {
    const sigset_t& mask;
    ~restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restored{before};
  return std::thread(std::move(body));
}

int remember_mapping(const char* start, std::uint64_t length, std::string_view file_name) {
  for (std::size_t i = 0; i < mapped_count; ++i) {
    mapped_file& m = mapped_files[i];
    bool free_slot = false;
    if (!m.taken.compare_exchange_strong(free_slot, true)) continue;
    m.name.assign(file_name);
    m.length.store(length);
    m.start.store(start);
    return static_cast<int>(i);
  }
  return -1;
}

void forget_mapping(int index) {
  if (index < 0) return;
  mapped_file& m = mapped_files[static_cast<std::size_t>(index)];
  m.start.store(nullptr);
  m.taken.store(false);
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
