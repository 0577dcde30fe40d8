#pragma once
// Work shared with a second processor, by construction rather than by comment. A caller is told
// how many workers it may use (`workers`: 0 or 1; the driver sets it from the processor count,
// and tests run both on the same input). A worker is a thread started for one chunk's work and
// joined when that work is done: nothing outlives the chunk, and what the worker threw is thrown
// again by join(). Its thread is started as every thread of the run is
// (io::interrupt::start_thread), so it leaves the signals that end a run to the main thread.
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

#include "io/interrupt.h"

namespace levelc::codecs {

// The number of workers beside the calling thread that a codec may use: 0 or 1.
using workers = unsigned;

// The workers a machine with `processors` processors gives a run: one when there are two or
// more.
constexpr workers workers_for(unsigned processors) { return processors > 1 ? 1u : 0u; }

class worker_thread {
 public:
  // Runs `task` on a thread of its own when `count` > 0 and the system gives a thread; otherwise
  // nothing runs, running() is false and the caller does the work itself.
  template <typename Task>
  worker_thread(workers count, Task&& task) {
    if (count == 0) return;
    try {
      thread_ = io::interrupt::start_thread([this, task = std::forward<Task>(task)]() mutable {
        try {
          task();
        } catch (...) {
          thrown_ = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: the caller works alone.
    }
  }
  // Waits for the task, if it still runs; what it threw is lost (call join() to see it).
  ~worker_thread() {
    if (thread_.joinable()) thread_.join();
  }
  worker_thread(const worker_thread&) = delete;
  worker_thread& operator=(const worker_thread&) = delete;

  bool running() const { return thread_.joinable(); }

  // Waits until the task is done, and throws what it threw.
  void join() {
    if (!thread_.joinable()) return;
    thread_.join();
    if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
  }

 private:
  std::exception_ptr thrown_;  // written by the task's thread before it ends, read after the join
  std::thread thread_;         // last: the task may start only once the rest is ready
};

}  // namespace levelc::codecs
