/*
 * Keeps one thread alive for successive tasks, with `busy_` under the mutex as the handshake:
 * start() sets it, serve() clears it once the task has returned or thrown, and wait() and the
 * destructor block until then.
 */
#include "codecs/second_thread.h"

#include <cassert>
#include <system_error>
#include <utility>

#include "io/interrupt.h"

namespace levelc::codecs {

second_thread::second_thread() {
  // An unknown processor count is given as 0, so it means no thread too.
  if (std::thread::hardware_concurrency() < 2) return;
  try {
    // The ending signals stay with the main thread, whose handler cleans up.
    thread_ = io::interrupt::start_thread([this] { serve(); });
  } catch (const std::system_error&) {
    // No thread to be had: the caller does all the work on its own.
  }
}

second_thread::~second_thread() {
  if (!running()) return;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void second_thread::start(std::function<void()> task) {
  assert(running());
  {
    std::lock_guard lock(mutex_);
    assert(!busy_);
    task_ = std::move(task);
    busy_ = true;
  }
  changed_.notify_all();
}

void second_thread::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  // The exchange empties `thrown_`, so a second wait() does not throw the same exception again.
  if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
}

void second_thread::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || ending_; });
    if (!busy_) return;
    std::function<void()> task = std::move(task_);
    // Unlocked while the task runs, so that wait() can block on `changed_` meanwhile.
    lock.unlock();
    std::exception_ptr thrown;
    try {
      task();
    } catch (...) {
      thrown = std::current_exception();
    }
    lock.lock();
    // Replaces the last task's result, so an exception not collected by wait() before the next
    // task ends is lost.
    thrown_ = thrown;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace levelc::codecs
