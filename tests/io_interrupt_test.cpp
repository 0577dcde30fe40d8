// What the interrupt handler does before the process ends, called directly: the signal itself
// is the fault tests' part (tests/fault_interrupt_test.cpp). On Windows, where Wine cannot
// deliver Ctrl-C to a test, this is the test of the console handler's clean-up. And how the
// temporaries of runs that were killed outright are told apart and removed.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "io/input_file.h"
#include "io/interrupt.h"
#include "io/leftover_temporaries.h"
#include "io/output_file.h"
#include "io/platform.h"
#include "io/file_bytes.h"
#include "testing/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace levelc::io {
namespace {

using testing_support::read_file;
using testing_support::temp_folder;
using testing_support::write_file;

std::string handler_line;
void collect(std::string_view piece) { handler_line.append(piece); }

std::string clean_up_line() {
  handler_line.clear();
  interrupt::clean_up(collect);
  return handler_line;
}

// The names in `dir` other than `name`.
std::vector<std::string> others(const temp_folder& dir, const std::string& name) {
  std::vector<std::string> names = dir.entries();
  std::erase(names, name);
  return names;
}

// Whether the file `path` is gone. A file removed while it is open goes at once on POSIX
// systems; on Windows (and under Wine) it goes when its last handle closes, which the end of
// the process right after the handler brings, so there the line, which names a target only
// when its temporary was removed, is what the tests check.
#ifndef _WIN32
bool gone(const std::string& path) {
  input_file probe;
  return !probe.open(path) && probe.missing();
}
#endif

TEST(InterruptCleanUp, RemovesTheOpenTemporaryAndNamesItsTarget) {
  temp_folder dir;
  const std::string target = dir.file("FSL_VB");
  write_file(target, "the earlier chunk file");
  output_file out;
  ASSERT_TRUE(out.create(target, output_file::kind::binary));
  out.write(std::string(3 << 20, 'x'));  // more than the buffer: part of it is in the file
  const auto temporaries = others(dir, "FSL_VB");
  ASSERT_EQ(temporaries.size(), 1u);

  // The line names the target only when the temporary was removed, which on Windows needs
  // the temporary to be shared for deletion while it is open.
  EXPECT_EQ(clean_up_line(), "levelc: interrupted; '" + target + "' was left as it was\n");
#ifndef _WIN32
  EXPECT_TRUE(gone(dir.file(temporaries[0]))) << "the temporary is still there";
#endif
  EXPECT_EQ(read_file(target), "the earlier chunk file");
  // Once removed, a temporary is not removed or named again.
  EXPECT_EQ(clean_up_line(), "levelc: interrupted\n");
}

TEST(InterruptCleanUp, NamesNoFileThatIsCompleteOrGone) {
  temp_folder dir;
  {
    output_file committed;
    ASSERT_TRUE(committed.create(dir.file("committed"), output_file::kind::binary));
    committed.write("complete");
    ASSERT_TRUE(committed.commit());
    output_file discarded;
    ASSERT_TRUE(discarded.create(dir.file("discarded"), output_file::kind::binary));
    discarded.discard();
    EXPECT_EQ(clean_up_line(), "levelc: interrupted\n");
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"committed"});
  EXPECT_EQ(read_file(dir.file("committed")), "complete");
}

// A target that was there before the run was left as it was; one that was not, was not
// written: the line never claims a file that never existed.
TEST(InterruptCleanUp, RemovesEveryOpenTemporarySayingWhatBecameOfItsTarget) {
  temp_folder dir;
  write_file(dir.file("two"), "an earlier two");
  output_file one;
  output_file two;
  ASSERT_TRUE(one.create(dir.file("one"), output_file::kind::binary));
  ASSERT_TRUE(two.create(dir.file("two"), output_file::kind::text));
  EXPECT_EQ(clean_up_line(), "levelc: interrupted; '" + dir.file("one") + "' was not written; '" +
                                 dir.file("two") + "' was left as it was\n");
#ifndef _WIN32
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"two"});
#endif
  EXPECT_EQ(read_file(dir.file("two")), "an earlier two");
}

// A note (an unfinished split) follows the files while it is set, and is gone once cleared.
TEST(InterruptCleanUp, AddsTheNoteWhileItIsSet) {
  const std::string note = "the folder holds an unfinished split";
  interrupt::set_note(&note);
  EXPECT_EQ(clean_up_line(), "levelc: interrupted; the folder holds an unfinished split\n");
  interrupt::set_note(nullptr);
  EXPECT_EQ(clean_up_line(), "levelc: interrupted\n");
}

// A committed output gives its place back: a run that has committed many files still cleans
// up the one it is writing.
TEST(InterruptCleanUp, AfterManyCommittedOutputs) {
  temp_folder dir;
  for (int i = 0; i < 40; ++i) {
    output_file done;
    ASSERT_TRUE(done.create(dir.file("done" + std::to_string(i)), output_file::kind::binary));
    ASSERT_TRUE(done.commit());
  }
  output_file open;
  ASSERT_TRUE(open.create(dir.file("open"), output_file::kind::binary));
  EXPECT_EQ(clean_up_line(), "levelc: interrupted; '" + dir.file("open") + "' was not written\n");
#ifndef _WIN32
  EXPECT_EQ(dir.entries().size(), 40u) << "the open file's temporary is still there";
#endif
}

#ifdef _WIN32
TEST(ConsoleHandler, EndsTheRunOnCtrlCCtrlBreakAndClosingTheWindow) {
  EXPECT_TRUE(interrupt::console_event_handled(CTRL_C_EVENT));
  EXPECT_TRUE(interrupt::console_event_handled(CTRL_BREAK_EVENT));
  EXPECT_TRUE(interrupt::console_event_handled(CTRL_CLOSE_EVENT));
  EXPECT_FALSE(interrupt::console_event_handled(CTRL_LOGOFF_EVENT));
  EXPECT_FALSE(interrupt::console_event_handled(CTRL_SHUTDOWN_EVENT));
}
#endif

#ifndef _WIN32
// The handler runs between two instructions of the thread that takes the signal and counts on
// nothing else running then, so a thread of the run's own must leave the ending signals to the
// main thread, and starting it must not change the main thread's mask.
TEST(InterruptThreads, LeaveTheEndingSignalsToTheMainThread) {
  sigset_t main_before;
  ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &main_before), 0);
  sigset_t on_thread;
  sigemptyset(&on_thread);
  std::thread thread = interrupt::start_thread([&] { pthread_sigmask(SIG_SETMASK, nullptr, &on_thread); });
  thread.join();
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    EXPECT_EQ(sigismember(&on_thread, number), 1) << number;
  }
  EXPECT_EQ(sigismember(&on_thread, SIGBUS), 0) << "a fault cannot wait";
  sigset_t main_after;
  ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &main_after), 0);
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    EXPECT_EQ(sigismember(&main_after, number), sigismember(&main_before, number)) << number;
  }
}
#endif

#ifndef _WIN32
struct lost_bytes_case {
  const char* name;
  bool named;                // mapped by read_all, which names the file for the handler
  bool on_started_thread;    // the byte is read on a thread of start_thread, not the main one
};

// A file mapped for reading that another program cuts short while the run reads it: the read
// of a byte that is gone, on whichever thread, ends the run by one path. The lines say why and
// name the file when its mapping is known, the temporary of the file being written goes, and
// the process ends with status 1, not by the signal.
TEST(InterruptLostBytes, AFileCutShortUnderItsMappingEndsTheRunCleanly) {
  for (const lost_bytes_case& c : {lost_bytes_case{"a text on the main thread", true, false},
                                   lost_bytes_case{"a text on a thread of the run", true, true},
                                   lost_bytes_case{"a mapping of no known file", false, false}}) {
    temp_folder dir;
    const std::string text_path = dir.file("FSL_GLOWS.ltx");
    write_file(text_path, std::string(1 << 20, 'x'));
    const std::string said = dir.file("said");
    const std::string target = dir.file("level.new");
    EXPECT_EXIT(
        {
          const int out = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
          ::dup2(out, STDOUT_FILENO);
          interrupt::install();
          output_file level;
          if (!level.create(target, output_file::kind::binary)) std::_Exit(2);
          level.write(std::string(3 << 20, 'L'));
          input_file in;
          file_bytes text;
          if (!in.open(text_path)) std::_Exit(3);
          if (!c.named) {
            text.adopt(platform::map_file(in.handle(), 0, 1 << 20));
          } else if (!in.read_all(text)) {
            std::_Exit(3);
          }
          if (!text.mapped() || ::truncate(text_path.c_str(), 0) != 0) std::_Exit(4);
          const auto read_far = [&text] {
            const volatile char* far = text.view().data() + (1 << 19);
            return *far == 'x';
          };
          if (c.on_started_thread) interrupt::start_thread(read_far).join();
          std::_Exit(read_far() ? 5 : 6);
        },
        ::testing::ExitedWithCode(1), "")
        << c.name;
    EXPECT_EQ(read_file(said),
              std::string("error: a file being read became shorter, or its disk could not give its bytes\n") +
                  (c.named ? "error: the file being read was '" + text_path + "'\n" : "") + "levelc: interrupted; '" +
                  target + "' was not written\n")
        << c.name;
    EXPECT_EQ(others(dir, "said"), std::vector<std::string>{"FSL_GLOWS.ltx"}) << c.name;
  }
}
#endif

struct owner_case {
  std::string file;
  unsigned long owner;  // 0: not a temporary of FSL_VB
};

TEST(LeftoverTemporaries, AreKnownByTheirName) {
  EXPECT_EQ(temporary_name("FSL_VB", 4711, 3), "FSL_VB.levelc-4711-3.tmp");
  const std::vector<owner_case> cases = {
      {"FSL_VB.levelc-4711-3.tmp", 4711},
      {"FSL_VB.levelc-1-0.tmp", 1},
      {"FSL_VB.levelc-4294967295-12.tmp", 4294967295ul},
      {"FSL_VB", 0},
      {"FSL_VB.bak", 0},
      {"FSL_VBX.levelc-4711-3.tmp", 0},       // another target
      {"FSL_V.levelc-4711-3.tmp", 0},
      {"FSL_VB.levelc-4711-3.tmp.bak", 0},
      {"FSL_VB.levelc--3.tmp", 0},
      {"FSL_VB.levelc-4711-.tmp", 0},
      {"FSL_VB.levelc-4711.tmp", 0},
      {"FSL_VB.levelc-0-3.tmp", 0},
      {"FSL_VB.levelc-47a1-3.tmp", 0},
      {"FSL_VB.levelc-99999999999-3.tmp", 0},  // no process number is that long
      {"FSL_VB.levelc-4711-3.TMP", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(temporary_owner(c.file, "FSL_VB"), c.owner) << c.file;
}

// A number far above any that a system gives out.
constexpr unsigned long no_such_process = 2147483600ul;

TEST(LeftoverTemporaries, ThoseOfEndedProcessesAreRemovedOnTheNextCreate) {
  temp_folder dir;
  const std::string target = dir.file("FSL_VB");
  const std::string ended = temporary_name("FSL_VB", no_such_process, 0);
  const std::string own = temporary_name("FSL_VB", platform::process_id(), 999999);
  const std::string other_target = temporary_name("FSL_IB", no_such_process, 0);
  for (const auto& name : {ended, own, other_target}) write_file(dir.file(name), "left behind");
  ASSERT_TRUE(platform::process_gone(no_such_process));
  ASSERT_FALSE(platform::process_gone(platform::process_id()));

  output_file out;
  ASSERT_TRUE(out.create(target, output_file::kind::binary));
  out.write("new");
  ASSERT_TRUE(out.commit());
  std::vector<std::string> expected = {"FSL_VB", other_target, own};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.entries(), expected);
}

#ifndef _WIN32
// A process that the tool may not signal (another user's) is still there: its temporaries stay.
TEST(LeftoverTemporaries, AProcessOfAnotherUserIsNotGone) {
  if (geteuid() != 0) {
    EXPECT_FALSE(platform::process_gone(1));
    return;
  }
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(platform::process_gone(1) ? 1 : 0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << (WEXITSTATUS(status) == 2 ? "could not change user" : "taken as gone");
}

TEST(LeftoverTemporaries, ProcessesAreGoneOnceReaped) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  EXPECT_FALSE(platform::process_gone(1));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(platform::process_gone(static_cast<unsigned long>(child)));
}
#endif

}  // namespace
}  // namespace levelc::io
