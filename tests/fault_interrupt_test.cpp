// The built tool ended from outside in the middle of its work, and with standard output closed
// or broken. The input it reads is a FIFO that the test feeds part of and then holds, so that
// the signal lands while a file is half written.
//
// A signal that ends a run (SIGINT, SIGTERM, SIGHUP) leaves no temporary, the target it was
// writing as it was and the files it had completed, says so in one line, and ends the tool by
// the same signal. A run killed outright leaves its temporary, which the next run that writes
// the same target removes. A closed or broken standard output never stops the work.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fault_fixture.h"
#include "tests/fifo_feed.h"
#include "tests/same_text.h"

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;
namespace fs = std::filesystem;

constexpr std::uint64_t hold_at = 1 << 20;
constexpr std::size_t big_chunk = std::size_t{6} << 20;

std::string pseudo_random_bytes(std::size_t size, std::uint64_t seed) {
  std::string bytes(size, '\0');
  levelgen::random rng(seed);
  rng.fill(std::as_writable_bytes(std::span(bytes.data(), bytes.size())));
  return bytes;
}

bool is_temporary(const std::string& name) { return name.find(".levelc-") != std::string::npos; }

// Waits until a temporary of `target` in `dir` other than `earlier` holds at least `size` bytes;
// its name.
std::string wait_for_temporary(const fault_folder& dir, const std::string& target, std::uint64_t size,
                               const std::string& earlier = {}) {
  for (int i = 0; i < 2000; ++i) {
    for (const auto& name : dir.entries()) {
      if (!name.starts_with(target + ".") || !is_temporary(name) || name == earlier) continue;
      std::error_code ec;
      if (fs::file_size(dir.file(name), ec) >= size && !ec) return name;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

const std::string visuals = "visuals of this level";
const std::string unfinished_note =
    "the current folder holds an unfinished split of 'level': split the level again before a build\n";

// A level whose second chunk (FSL_VB) is large enough to be held in the middle.
std::string level_with_a_big_chunk(const std::string& vb) { return as_string(level_of({{3, visuals}, {9, vb}})); }

// The level as a FIFO that the split reads: its bytes up to `hold_at` of FSL_VB's data are
// fed, and the rest is held back until the test closes the feed.
std::string held_part(const std::string& level) {
  return level.substr(0, 2 * chunk_header::size + visuals.size() + hold_at);
}

struct signal_case {
  const char* name;
  int number;
};

class InterruptedRun : public ::testing::TestWithParam<signal_case> {};

TEST_P(InterruptedRun, SplitRemovesItsTemporaryAndKeepsTheTarget) {
  const auto& c = GetParam();
  fault_folder dir;
  fifo_feed level(dir.level_path());
  ASSERT_TRUE(level.ok());
  dir.write_earlier({"FSL_VB", "FSL_VISUALS"});

  background_run run(dir.path(), {"d"});
  ASSERT_TRUE(level.feed(held_part(level_with_a_big_chunk(pseudo_random_bytes(big_chunk, 3)))));
  ASSERT_FALSE(wait_for_temporary(dir, "FSL_VB", 1).empty()) << "the copy never began";
  run.signal(c.number);
  const tool_run r = run.finish();

  EXPECT_EQ(r.signal, c.number);
  // The interrupted line is the run's last: no closing lines follow it.
  EXPECT_EQ(r.output, tool_banner + "decompile\nid:[3] FSL_VISUALS\nlength:" + std::to_string(visuals.size()) + "\nid:[9] FSL_VB\nlength:" +
                std::to_string(big_chunk) + "\nlevelc: interrupted; 'FSL_VB' was left as it was; " + unfinished_note);
  EXPECT_EQ(dir.contents("FSL_VISUALS"), visuals) << "a completed file stays";
  dir.expect_earlier_files_kept({"FSL_VISUALS"});
  EXPECT_EQ(record_state(dir.contents(record_name)), "splitting");
  dir.expect_entries({"FSL_VB", "FSL_VISUALS", "level", record_name});
}

TEST_P(InterruptedRun, BuildRemovesItsTemporaryAndKeepsTheEarlierNewLevel) {
  const auto& c = GetParam();
  fault_folder dir;
  dir.write_level({});
  // The portals are copied into the new level, which then waits for the light text.
  write_file(dir.file("FSL_PORTALS"), pseudo_random_bytes(big_chunk, 4));
  fifo_feed lights(dir.file("FSL_LIGHT_DYNAMIC.ltx"));
  ASSERT_TRUE(lights.ok());
  dir.write_earlier({"level.new"});

  background_run run(dir.path(), {"c"});
  ASSERT_TRUE(lights.feed("[light00000]\ncontroller_id=1\n"));
  ASSERT_TRUE(run.wait_for_output("appending FSL_LIGHT_DYNAMIC\n"));
  ASSERT_FALSE(wait_for_temporary(dir, "level.new", big_chunk).empty()) << "the new level was never half written";
  run.signal(c.number);
  const tool_run r = run.finish();

  EXPECT_EQ(r.signal, c.number);
  EXPECT_EQ(r.output, tool_banner + "compile\n" + no_record_and_empty_level("the current folder") +
                          "\nappending FSL_PORTALS\nappending FSL_LIGHT_DYNAMIC\n"
                          "levelc: interrupted; 'level.new' was left as it was\n");
  dir.expect_earlier_files_kept();
  dir.expect_entries({"FSL_LIGHT_DYNAMIC.ltx", "FSL_PORTALS", "level", "level.new"});
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRun,
                         ::testing::Values(signal_case{"sigint", SIGINT}, signal_case{"sigterm", SIGTERM},
                                           signal_case{"sighup", SIGHUP}),
                         [](const ::testing::TestParamInfo<signal_case>& p) { return std::string(p.param.name); });

// Blocked reading, not copying: a build waits to open a chunk file that is a FIFO. The new
// level is being written all the while, and is left as it was.
TEST(InterruptedRun, BuildBlockedReadingAChunkFile) {
  fault_folder dir;
  dir.write_level({});
  ASSERT_EQ(mkfifo(dir.file("FSL_HEADER").c_str(), 0600), 0);
  dir.write_earlier({"level.new"});
  background_run run(dir.path(), {"c"});
  ASSERT_FALSE(wait_for_temporary(dir, "level.new", 0).empty()) << "the new level was never started";
  run.signal(SIGINT);
  const tool_run r = run.finish();
  EXPECT_EQ(r.signal, SIGINT);
  EXPECT_EQ(r.output, tool_banner + "compile\n" + no_record_and_empty_level("the current folder") +
                          "\nlevelc: interrupted; 'level.new' was left as it was\n");
  dir.expect_earlier_files_kept();
  dir.expect_entries({"FSL_HEADER", "level", "level.new"});
}

// Before anything is written (the level is a FIFO that no one writes): the line names no file.
TEST(InterruptedRun, BeforeWritingNamesNoFile) {
  fault_folder dir;
  ASSERT_EQ(mkfifo(dir.level_path().c_str(), 0600), 0);
  background_run run(dir.path(), {"d"});
  ASSERT_TRUE(run.wait_for_output(tool_banner));
  run.signal(SIGTERM);
  const tool_run r = run.finish();
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(r.output, tool_banner + "levelc: interrupted\n");
  dir.expect_entries({"level"});
}

// A run killed outright cannot clean up; the next run that writes the same file removes what
// it left. The temporary of a process that still runs stays.
TEST(KilledRun, ItsTemporaryIsRemovedByTheNextRun) {
  fault_folder dir;
  const std::string vb = pseudo_random_bytes(big_chunk, 5);
  const std::string level = level_with_a_big_chunk(vb);
  dir.write_earlier({"FSL_VB"});
  // Process 1 always runs.
  const std::string living = "FSL_VB.levelc-1-0.tmp";
  write_file(dir.file(living), "the temporary of a run that goes on");

  std::string left;
  {
    fifo_feed held(dir.level_path());
    ASSERT_TRUE(held.ok());
    background_run run(dir.path(), {"d"});
    ASSERT_TRUE(held.feed(held_part(level)));
    left = wait_for_temporary(dir, "FSL_VB", 1, living);
    ASSERT_FALSE(left.empty()) << "the copy never began";
    run.signal(SIGKILL);
    EXPECT_EQ(run.finish().signal, SIGKILL);
  }
  dir.expect_entries({"FSL_VB", "FSL_VISUALS", "level", left, living, record_name});
  EXPECT_EQ(record_state(dir.contents(record_name)), "splitting");
  fs::remove(dir.level_path());
  write_file(dir.level_path(), level);

  const tool_run next = run_levelc(dir.path(), {"d"});
  EXPECT_EQ(next.status, 0);
  EXPECT_EQ(dir.contents("FSL_VB"), vb);
  EXPECT_EQ(dir.contents(living), "the temporary of a run that goes on");
  EXPECT_EQ(record_state(dir.contents(record_name)), "finished");
  dir.expect_entries({"FSL_VB", "FSL_VISUALS", "level", living, record_name});
}

// A split fed through a pipe, stopped while it waits for the rest of the level: SIGINT cleans
// up and says that the chunk file was not written and that the folder holds an unfinished
// split; SIGKILL says nothing and leaves its temporary. Either way the record stays at
// "splitting", and the build refuses the folder, writes no new level and keeps the earlier one;
// after SIGKILL it also names the temporary the killed split left, and removes it.
class InterruptedPipedSplit : public ::testing::TestWithParam<signal_case> {};

TEST_P(InterruptedPipedSplit, LeavesAnUnfinishedSplitThatTheBuildRefuses) {
  const auto& c = GetParam();
  fault_folder dir;
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  write_file(dir.level_path(), level_with_a_big_chunk(pseudo_random_bytes(big_chunk, 7)));
  dir.write_earlier({"level.new"});
  // What the pipe gives: the visuals chunk whole, then the start of the big chunk.
  const std::string part = level_with_a_big_chunk(pseudo_random_bytes(big_chunk, 8)).substr(0, 4000);

  background_run run(dir.path(), {"d", "pipe"});
  const int run_pid = run.pid();
  const int feed = ::open(dir.file("pipe").c_str(), O_WRONLY);  // waits for the split to open it
  ASSERT_GE(feed, 0);
  ASSERT_EQ(::write(feed, part.data(), part.size()), static_cast<ssize_t>(part.size()));
  ASSERT_TRUE(run.wait_for_output("id:[9] FSL_VB\nlength:" + std::to_string(big_chunk) + "\n"));
  std::string temporary;
  for (int i = 0; i < 2000 && temporary.empty(); ++i) {
    for (const auto& name : dir.entries())
      if (name.starts_with("FSL_VB.levelc-")) temporary = name;
    if (temporary.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(temporary.empty()) << "the chunk file was never started";
  run.signal(c.number);
  const tool_run r = run.finish();
  ::close(feed);

  EXPECT_EQ(r.signal, c.number);
  const std::string said = "levelc: interrupted; 'FSL_VB' was not written; the current folder holds an unfinished "
                           "split of 'pipe': split the level again before a build\n";
  EXPECT_EQ(r.output.ends_with(said), c.number == SIGINT) << r.output;
  EXPECT_EQ(record_state(dir.contents(record_name)), "splitting");
  EXPECT_EQ(dir.contents("FSL_VISUALS"), visuals);
  std::vector<std::string> left = {"FSL_VISUALS", "level", "level.new", "pipe", record_name};
  if (c.number == SIGKILL) left.push_back(temporary);
  dir.expect_entries(left);

  const tool_run build = run_levelc(dir.path(), {"c"});
  EXPECT_EQ(build.status, 1);
  std::string expected = "compile\n";
  if (c.number == SIGKILL) {
    expected += "warning: '" + temporary + "' was left beside 'FSL_VB' by a run that was killed (process " +
                std::to_string(run_pid) + "); removed. If that run was a split, split the level again\n";
  }
  expected += "error: the split of 'pipe' into the current folder did not finish (its record 'levelc-split.txt' "
              "says splitting); split the level again before building\n";
  EXPECT_EQ(between_banner_and_closing(build.output), expected);
  EXPECT_EQ(closing_line_of(build.output), "levelc: no new level was written; the earlier 'level.new' is kept as it was");
  dir.expect_earlier_files_kept();
  dir.expect_entries({"FSL_VISUALS", "level", "level.new", "pipe", record_name});
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedPipedSplit,
                         ::testing::Values(signal_case{"sigint", SIGINT}, signal_case{"sigkill", SIGKILL}),
                         [](const ::testing::TestParamInfo<signal_case>& p) { return std::string(p.param.name); });

// Standard output that no one reads, or that is not there, never stops the work: every file
// is written as by a run whose output is read, and the status says how the work went.
struct output_case {
  const char* name;
  run_limits::output output;
};

class UnreadOutput : public ::testing::TestWithParam<output_case> {};

TEST_P(UnreadOutput, SplitAndBuildWriteEveryFile) {
  levelgen::options opt;
  opt.seed = 21;
  opt.copied_bytes = 200000;
  const auto level = levelgen::generate(opt);
  fault_folder read;
  read.write_level(level);
  ASSERT_EQ(run_levelc(read.path(), {"d"}).status, 0);
  ASSERT_EQ(run_levelc(read.path(), {"c"}).status, 0);

  fault_folder dir;
  dir.write_level(level);
  run_limits limits;
  limits.standard_output = GetParam().output;
  const tool_run split = run_levelc(dir.path(), {"d"}, limits);
  EXPECT_EQ(split.signal, 0);
  EXPECT_EQ(split.status, 0);
  const tool_run build = run_levelc(dir.path(), {"c"}, limits);
  EXPECT_EQ(build.status, 0);
  EXPECT_EQ(dir.entries(), read.entries());
  for (const auto& name : read.entries()) EXPECT_TRUE(same_text(dir.contents(name), read.contents(name))) << name;
  EXPECT_EQ(dir.contents("level.new"), as_string(level));

  // A failed run still says so through its status.
  write_file(dir.level_path(), as_string(level).substr(0, 100));
  EXPECT_EQ(run_levelc(dir.path(), {"d"}, limits).status, 1);
}

INSTANTIATE_TEST_SUITE_P(Outputs, UnreadOutput,
                         ::testing::Values(output_case{"broken_pipe", run_limits::output::broken_pipe},
                                           output_case{"closed", run_limits::output::closed}),
                         [](const ::testing::TestParamInfo<output_case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace levelc
