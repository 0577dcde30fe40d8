#pragma once
// A second thread for work that can be split in two: it runs the tasks it is handed, one at a
// time, while the thread that handed them goes on with its own part.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace levelc::codecs {

class second_thread {
 public:
  // Starts the thread when the machine has more than one processor and the system gives a
  // thread; otherwise there is none (`running()` is false) and the caller does all the work.
  second_thread();
  // Waits for the task in hand, if any, and ends the thread.
  ~second_thread();
  second_thread(const second_thread&) = delete;
  second_thread& operator=(const second_thread&) = delete;

  bool running() const { return thread_.joinable(); }

  // Hands `task` to the thread, which must be running and have no task in hand.
  void start(std::function<void()> task);
  // Waits until the task handed over is done, and throws what it threw.
  void wait();

 private:
  void serve();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> task_;  // handed over and not yet done
  bool busy_ = false;
  bool ending_ = false;
  std::exception_ptr thrown_;
  std::thread thread_;  // last, so that it starts when the rest is ready
};

}  // namespace levelc::codecs
