#include "io/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "io/interrupt.h"
#include "io/leftover_temporaries.h"
#include "io/platform.h"
#include "io/system_error.h"

namespace levelc::io {
namespace {

// Every time this many bytes have been handed to the system, their write-back to the disk is
// started, so that the disk works while the next ones are written and the sync before the
// rename finds little left; the file's bytes otherwise wait in memory until that sync, and a
// split of many files would keep the disk idle while it copies.
constexpr std::uint64_t write_back_step = std::uint64_t{8} << 20;
// A copy inside the kernel does not pass through the buffer, and each call has a fixed cost
// (measured at about 4% of a page-cache copy in 1 MiB steps, so an eighth of that in these),
// so it takes steps as large as the write-back's.
constexpr std::uint64_t kernel_step = write_back_step;
constexpr std::uint64_t page_size = 4096;

#ifdef _WIN32
constexpr bool crlf_text = true;
#else
constexpr bool crlf_text = false;
#endif

unsigned long next_temp_number = 0;


}  // namespace

output_file::~output_file() { discard(); }

void output_file::fail(std::string_view action, int err) { fail(action, errno_reason(err)); }

void output_file::fail(std::string_view action, const std::string& reason) {
  if (failure_.ok()) failure_ = result::cannot(action, path_, reason);
}

bool output_file::create(const std::string& path, kind k) {
  discard();
  path_ = path;
  kind_ = k;
  used_ = 0;
  written_ = 0;
  handed_ = 0;
  write_back_from_ = 0;
  renamed_ = false;
  failure_ = {};
  remove_leftover_temporaries(path);
  // What an interrupted run says of the target depends on whether it was there before.
  const bool target_existed = platform::exists(path);
  // The temporary stands beside the target, so the final rename stays on one file system. It
  // is known to the interrupt handler before it exists. A taken name (a temporary that a
  // crashed process with the same id left behind, however many) is skipped: each number gives
  // a new name, so only another failure ends the search.
  for (;;) {
    temp_path_ = temporary_name(path, platform::process_id(), next_temp_number++);
    interrupt_slot_ = interrupt::remember(temp_path_, path_, target_existed);
    fd_ = platform::create_temporary(temp_path_);
    if (fd_ >= 0) break;
    const int err = errno;
    interrupt::forget(interrupt_slot_);
    interrupt_slot_ = -1;
    errno = err;
    if (err != EEXIST) break;
  }
  if (fd_ < 0) {
    fail("create", errno);
    temp_path_.clear();
    return false;
  }
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(buffer_size);
  return true;
}

bool output_file::flush() {
  std::size_t done = 0;
  while (done < used_ && !failed()) {
    const std::ptrdiff_t n = platform::write_some(fd_, buffer_.get() + done, used_ - done);
    if (n < 0) {
      fail("write", errno);
    } else if (n == 0) {
      fail("write", ENOSPC);
    } else {
      done += static_cast<std::size_t>(n);
      handed(static_cast<std::size_t>(n));
    }
  }
  used_ = 0;
  return !failed();
}

void output_file::handed(std::uint64_t count) {
  handed_ += count;
  if (handed_ - write_back_from_ < write_back_step) return;
  platform::start_write_back(fd_, write_back_from_, handed_ - write_back_from_);
  write_back_from_ = handed_;
}

void output_file::put(const char* data, std::size_t size) {
  // An empty piece may come without storage (a null pointer), which memcpy must not be given.
  if (fd_ < 0 || failed() || size == 0) return;
  written_ += size;
  if (size >= direct_size) {
    if (!flush()) return;
    used_ = 0;
    std::size_t done = 0;
    while (done < size && !failed()) {
      const std::ptrdiff_t n = platform::write_some(fd_, data + done, size - done);
      if (n <= 0) {
        fail("write", n < 0 ? errno : ENOSPC);
      } else {
        done += static_cast<std::size_t>(n);
        handed(static_cast<std::size_t>(n));
      }
    }
    return;
  }
  if (used_ + size > buffer_size && !flush()) return;
  std::memcpy(buffer_.get() + used_, data, size);
  used_ += size;
}

void output_file::write(std::string_view text) {
  if (kind_ == kind::binary || !crlf_text) {
    put(text.data(), text.size());
    return;
  }
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      put(text.data(), text.size());
      return;
    }
    put(text.data(), lf);
    put("\r\n", 2);
    text.remove_prefix(lf + 1);
  }
}

void output_file::write_bytes(std::span<const std::byte> bytes) {
  put(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

copy_result output_file::copy_from(input_file& in, std::uint64_t count) {
  if (fd_ < 0 || failed() || !flush()) return copy_result::output_failed;
  // The kernel moves whole pages well. Bytes bound for another offset within a page it moves
  // in two pieces per page, and the file it writes then also takes longer to reach the disk;
  // a plain read and write through the buffer copies those as fast as cp copies whole files.
  bool kernel = in.position() % page_size == written_ % page_size;
  while (count > 0) {
    if (kernel) {
      const std::ptrdiff_t n = platform::kernel_copy(
          in.handle(), fd_, static_cast<std::size_t>(std::min(count, kernel_step)));
      if (n > 0) {
        in.advanced(static_cast<std::uint64_t>(n));
        written_ += static_cast<std::uint64_t>(n);
        handed(static_cast<std::uint64_t>(n));
        count -= static_cast<std::uint64_t>(n);
        continue;
      }
      // The kernel could not copy (or claims the end): let an ordinary read say what is there.
      kernel = false;
    }
    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer_size));
    const std::size_t got = in.read(std::as_writable_bytes(std::span(buffer_.get(), step)));
    if (got > 0) {
      used_ = got;
      written_ += got;
      if (!flush()) return copy_result::output_failed;
      count -= got;
    }
    if (in.failed()) return copy_result::input_failed;
    if (got < step) return copy_result::input_ended;
  }
  return copy_result::done;
}

bool output_file::finish_writing() {
  if (fd_ < 0) return !temp_path_.empty() && !failed();
  std::string reason;
  if (flush() && !platform::flush_to_disk(fd_, reason)) fail("write", reason);
  if (platform::close_file(fd_) != 0) fail("write", errno);
  fd_ = -1;
  if (failed()) {
    discard();
    return false;
  }
  return true;
}

bool output_file::commit() {
  // The bytes reach the disk before the file takes its name, and the name before the run says
  // it is done: a crash at any moment leaves the target either as it was or complete.
  if (!finish_writing()) return false;
  std::string reason;
  if (!platform::replace_file(temp_path_, path_, reason)) {
    fail("replace", reason);
  } else {
    interrupt::forget(interrupt_slot_);
    interrupt_slot_ = -1;
    temp_path_.clear();
    renamed_ = true;
    sync_folder();
  }
  if (failed()) {
    discard();
    return false;
  }
  return true;
}

void output_file::sync_folder() {
#ifndef _WIN32
  const std::size_t slash = path_.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path_.substr(0, slash == 0 ? 1 : slash);
  std::string reason;
  if (!platform::sync_folder(folder, reason)) fail("replace", reason);
#endif
}

void output_file::discard() {
  if (fd_ >= 0) platform::close_file(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) platform::remove_file(temp_path_);
  interrupt::forget(interrupt_slot_);
  interrupt_slot_ = -1;
  temp_path_.clear();
  used_ = 0;
}

}  // namespace levelc::io
