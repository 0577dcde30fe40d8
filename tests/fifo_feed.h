#pragma once
// A FIFO in place of a file the tool reads: the tool blocks on it until the test writes more,
// so a run can be held at any byte of its input without a hook in the tool.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <string_view>
#include <thread>

namespace levelc::testing_support {

class fifo_feed {
 public:
  // Makes the FIFO `path`; ok() says whether that worked. A reader that stops early ends the
  // writing without a signal to the test.
  explicit fifo_feed(std::string path) : path_(std::move(path)), old_pipe_(std::signal(SIGPIPE, SIG_IGN)) {
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
  }
  ~fifo_feed() {
    close();
    std::signal(SIGPIPE, old_pipe_);
  }
  fifo_feed(const fifo_feed&) = delete;
  fifo_feed& operator=(const fifo_feed&) = delete;

  bool ok() const { return made_; }

  // Writes `bytes`, after opening the FIFO once a reader has it open (waiting up to 30 s).
  // False when no reader came or the reader went before taking them all.
  bool feed(std::string_view bytes) {
    for (int attempt = 0; attempt < 3000 && fd_ < 0; ++attempt) {
      fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd_ < 0) return false;
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // The reader then finds the end of the file.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  std::string path_;
  void (*old_pipe_)(int);
  bool made_ = false;
  int fd_ = -1;
};

}  // namespace levelc::testing_support
