/*
 * Reads a file through one descriptor and keeps its own account of the position, the end and the
 * failure. open() comes first and resets that account; after it, bytes are either read, passed
 * over or mapped, and each way moves the position. Once the end or a failure is noted, further
 * reads give nothing until the next open(). Reading a whole file tries a mapping first and falls
 * back to a string.
 */
#include "io/input_file.h"

#include <array>
#include <cerrno>

#include "io/large_pages.h"
#include "io/platform.h"
#include "io/system_error.h"

namespace levelc::io {

input_file::~input_file() { close(); }

void input_file::close() {
  if (fd_ >= 0) platform::close_file(fd_);
  fd_ = -1;
}

bool input_file::open(const std::string& path) {
  close();
  path_ = path;
  size_.reset();
  position_ = 0;
  at_end_ = false;
  missing_ = false;
  failure_ = {};

  fd_ = platform::open_read(path);
  if (fd_ < 0) {
    // Saved at once, since building the message may change errno.
    const int err = errno;
    missing_ = err == ENOENT;
    failure_ = result::cannot("open", path, errno_reason(err));
    return false;
  }
  bool is_folder = false;
  size_ = platform::regular_size(fd_, is_folder);
  if (is_folder) {
    // POSIX systems let a folder be opened for reading, so it is turned away here rather than at
    // the first read.
    failure_ = result::cannot("open", path, errno_reason(EISDIR));
    close();
    return false;
  }
  return true;
}

std::optional<std::uint64_t> input_file::remaining() const {
  if (!size_) return std::nullopt;
  // A file that grew after open() can be read past size_; the test keeps the unsigned subtraction
  // from wrapping.
  return *size_ > position_ ? *size_ - position_ : 0;
}

void input_file::fail_read(int err) { failure_ = result::cannot("read", path_, errno_reason(err)); }

std::size_t input_file::read(std::span<std::byte> buffer) {
  std::size_t done = 0;
  while (done < buffer.size() && fd_ >= 0 && !at_end_ && !failed()) {
    // A pipe may give fewer bytes than asked, so only a read of 0 counts as the end. Bytes read
    // before an error are still returned.
    const std::ptrdiff_t n = platform::read_some(fd_, buffer.data() + done, buffer.size() - done);
    if (n < 0) {
      fail_read(errno);
    } else if (n == 0) {
      at_end_ = true;
    } else {
      done += static_cast<std::size_t>(n);
      position_ += static_cast<std::uint64_t>(n);
    }
  }
  return done;
}

std::uint64_t input_file::skip(std::uint64_t count) {
  if (size_ && fd_ >= 0 && !at_end_ && !failed()) {
    const std::uint64_t left = *size_ > position_ ? *size_ - position_ : 0;
    // Limited to what is left, since a seek past the end can succeed. With size 100, position 90
    // and count 30, n is 10 and the end is noted. If the seek fails, the bytes are read instead.
    const std::uint64_t n = count < left ? count : left;
    if (platform::seek_forward(fd_, n)) {
      position_ += n;
      if (n < count) at_end_ = true;
      return n;
    }
  }
  std::array<std::byte, std::size_t{1} << 16> block;
  std::uint64_t done = 0;
  while (done < count) {
    // Compared in 64 bits before the cast, so a large count is not cut where size_t is narrower.
    const std::size_t want = count - done < block.size() ? static_cast<std::size_t>(count - done) : block.size();
    const std::size_t got = read(std::span(block).first(want));
    done += got;
    if (got < want) break;
  }
  return done;
}

bool input_file::read_rest(std::string& out) {
  constexpr std::size_t block = std::size_t{1} << 20;
  // With a known size one read takes it all; the extra byte finds the end of the file.
  const auto left = remaining();
  // For 1000 bytes left, want is 1001: the read gets 1000, then 0, and the loop ends after one
  // pass. If the file has grown, further passes take blocks of 1 MiB.
  std::size_t want = left ? static_cast<std::size_t>(*left) + 1 : block;
  // The text's pages are first touched by the read: large ones take far fewer faults.
  if (left) reserve_on_large_pages(out, out.size() + want);
  while (!at_end_ && !failed()) {
    const std::size_t old = out.size();
    out.resize(old + want);
    const std::size_t n = read(std::as_writable_bytes(std::span(out.data() + old, want)));
    // Cuts off the unfilled tail, so `out` ends with the last byte read even after an error.
    out.resize(old + n);
    want = block;
  }
  return !failed();
}

bool input_file::read_all(file_bytes& out) {
  // An unknown size counts as 0, which is too small to map, so pipes go to read_rest.
  if (position_ == 0 && map_next(size_.value_or(0), out)) {
    at_end_ = true;  // as read_rest leaves it
    return true;
  }
  return read_rest(out.copy());
}

bool input_file::map_next(std::uint64_t count, file_bytes& out) {
  const auto left = remaining();
  if (fd_ < 0 || at_end_ || failed() || !left || count < smallest_mapping || count > *left) return false;
  const platform::file_mapping mapping = platform::map_file(fd_, position_, count);
  if (mapping.bytes == nullptr) return false;
  // The descriptor's own position moves past the bytes, as a read of them would move it.
  if (!platform::seek_forward(fd_, count)) {
    platform::unmap_file(mapping);
    return false;
  }
  // Adopted only after the seek has succeeded, so a refusal leaves `out` as it was.
  out.adopt(mapping, path_);
  position_ += count;
  return true;
}

// Appends to `out` without clearing it, and a failed read leaves the bytes already got there. A
// missing file leaves `why` untouched.
read_status read_whole_file(const std::string& path, std::string& out, result& why) {
  input_file in;
  if (!in.open(path)) {
    if (in.missing()) return read_status::missing;
    why = in.error();
    return read_status::failed;
  }
  if (!in.read_rest(out)) {
    why = in.error();
    return read_status::failed;
  }
  return read_status::ok;
}

}  // namespace levelc::io
