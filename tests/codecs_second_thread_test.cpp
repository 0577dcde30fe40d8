// The second thread that the record codecs share their work with: it runs what it is handed,
// hands back what a task threw, and is never left running a task whose data is gone.
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/second_thread.h"

namespace levelc::codecs {
namespace {

TEST(SecondThread, RunsEachTaskOnAnotherThreadBeforeWaitReturns) {
  second_thread other;
  if (!other.running()) GTEST_SKIP() << "one processor: the callers do all the work themselves";
  std::vector<int> done;
  for (int task = 0; task < 100; ++task) {
    std::thread::id ran_on;
    other.start([&, task] {
      std::this_thread::sleep_for(std::chrono::microseconds(task % 3 == 0 ? 200 : 0));
      ran_on = std::this_thread::get_id();
      done.push_back(task);
    });
    other.wait();
    EXPECT_NE(ran_on, std::this_thread::get_id());
  }
  ASSERT_EQ(done.size(), 100u);
  for (int task = 0; task < 100; ++task) EXPECT_EQ(done[static_cast<std::size_t>(task)], task);
}

TEST(SecondThread, WaitThrowsWhatTheTaskThrewAndTheThreadGoesOn) {
  second_thread other;
  if (!other.running()) GTEST_SKIP() << "one processor";
  other.start([] { throw std::runtime_error("no room"); });
  EXPECT_THROW(other.wait(), std::runtime_error);
  bool ran = false;
  other.start([&] { ran = true; });
  EXPECT_NO_THROW(other.wait());
  EXPECT_TRUE(ran);
}

TEST(SecondThread, EndsOnlyAfterTheTaskInHand) {
  std::atomic<bool> finished = false;
  {
    second_thread other;
    if (!other.running()) GTEST_SKIP() << "one processor";
    other.start([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      finished = true;
    });
  }
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace levelc::codecs
