#pragma once
// The whole of a file's bytes, for reading only. A regular file is mapped: its bytes are the
// system's own cached pages of the file, so a text of hundreds of MiB is neither copied nor
// held twice, and no memory is first zeroed for it. Anything else (a pipe, a device, a file the
// system will not map, text made in memory) is held as a string.
//
// While a mapping lasts, another program that cuts the file short takes bytes from under it:
// on POSIX systems a read of them raises SIGBUS, which the interrupt handler turns into an
// error line and a clean end (io/interrupt.h); Windows refuses to shorten a mapped file.
#include <cstdint>
#include <string>
#include <string_view>

namespace levelc::io {

class whole_text {
 public:
  whole_text() = default;
  explicit whole_text(std::string text) : copy_(std::move(text)) {}
  ~whole_text() { release(); }
  whole_text(whole_text&& other) noexcept;
  whole_text& operator=(whole_text&& other) noexcept;
  whole_text(const whole_text&) = delete;
  whole_text& operator=(const whole_text&) = delete;

  // The bytes, valid while this object holds them unmoved.
  std::string_view view() const {
    return mapped_ != nullptr ? std::string_view(mapped_, static_cast<std::size_t>(size_)) : std::string_view(copy_);
  }
  bool mapped() const { return mapped_ != nullptr; }

  // Takes the mapping of `size` bytes at `bytes` (platform::map_file), ending whatever was held.
  void adopt_mapping(const char* bytes, std::uint64_t size);
  // The string to read the bytes into when the file is not mapped, emptied of what was held.
  std::string& copy();

 private:
  void release();

  std::string copy_;
  const char* mapped_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace levelc::io
