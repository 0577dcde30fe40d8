// The worker the record codecs share a chunk's work with: it runs on a thread of its own only
// when it is given one, is joined before its data goes, and hands back what its task threw.
#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "codecs/worker.h"

namespace levelc::codecs {
namespace {

TEST(Worker, RunsOnAThreadOfItsOwnOnlyWhenGivenOne) {
  std::thread::id ran_on;
  {
    worker_thread none(0, [&] { ran_on = std::this_thread::get_id(); });
    EXPECT_FALSE(none.running());
    none.join();
  }
  EXPECT_EQ(ran_on, std::thread::id()) << "no worker: the task never runs";
  worker_thread one(1, [&] { ran_on = std::this_thread::get_id(); });
  ASSERT_TRUE(one.running());
  one.join();
  EXPECT_FALSE(one.running());
  EXPECT_NE(ran_on, std::this_thread::get_id());
  EXPECT_NE(ran_on, std::thread::id());
}

TEST(Worker, JoinThrowsWhatTheTaskThrew) {
  worker_thread one(1, [] { throw std::runtime_error("no room"); });
  EXPECT_THROW(one.join(), std::runtime_error);
  EXPECT_NO_THROW(one.join()) << "thrown once";
}

TEST(Worker, EndsOnlyAfterItsTask) {
  std::atomic<bool> finished = false;
  {
    worker_thread one(1, [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      finished = true;
    });
  }
  EXPECT_TRUE(finished);
}

#ifndef _WIN32
// A worker is a thread of the run: it leaves the signals that end a run, and SIGPIPE, to the
// main thread.
TEST(Worker, LeavesTheEndingSignalsToTheMainThread) {
  sigset_t on_worker;
  sigemptyset(&on_worker);
  worker_thread one(1, [&] { pthread_sigmask(SIG_SETMASK, nullptr, &on_worker); });
  ASSERT_TRUE(one.running());
  one.join();
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) EXPECT_EQ(sigismember(&on_worker, number), 1) << number;
}
#endif

TEST(Worker, OneOnASecondProcessorOnly) {
  EXPECT_EQ(workers_for(0), 0u);  // the count is unknown
  EXPECT_EQ(workers_for(1), 0u);
  EXPECT_EQ(workers_for(2), 1u);
  EXPECT_EQ(workers_for(64), 1u);
}

}  // namespace
}  // namespace levelc::codecs
