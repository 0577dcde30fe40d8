#pragma once
// A file's bytes, or a stretch of them, for reading only. From a regular file of at least
// input_file's smallest_mapping bytes they are mapped: they are the system's own cached pages
// of the file, so hundreds of MiB are neither copied nor held twice, and no memory is first
// zeroed for them. Anything else (fewer bytes, a pipe, a device, a file the system will not map,
// text made in memory) is held as a string.
//
// Only view() is theirs: a mapping of a file whose size is a whole number of pages ends with
// its last byte, and the address after it may belong to nothing. No reader looks past the end.
//
// While a mapping lasts, another program that cuts the file short takes bytes from under it:
// on POSIX systems a read of them raises SIGBUS, which the interrupt handler turns into an
// error line and a clean end (io/interrupt.h); Windows refuses to shorten a mapped file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "io/platform.h"

namespace levelc::io {

class file_bytes {
 public:
  file_bytes() = default;
  explicit file_bytes(std::string text) : copy_(std::move(text)) {}
  ~file_bytes() { release(); }
  file_bytes(file_bytes&& other) noexcept;
  file_bytes& operator=(file_bytes&& other) noexcept;
  file_bytes(const file_bytes&) = delete;
  file_bytes& operator=(const file_bytes&) = delete;

  // The bytes, valid while this object holds them unmoved.
  std::string_view view() const {
    return mapped() ? std::string_view(map_.bytes, static_cast<std::size_t>(map_.size)) : std::string_view(copy_);
  }
  std::span<const std::byte> bytes() const { return std::as_bytes(std::span(view().data(), view().size())); }
  bool mapped() const { return map_.bytes != nullptr; }

  // Takes a mapping of platform::map_file, ending whatever was held. A `file_name` names the
  // file in the line a byte of the mapping that is gone ends the run with (io/interrupt.h).
  void adopt(const platform::file_mapping& mapping, std::string_view file_name = {});
  // The string to read the bytes into when they are not mapped, emptied of what was held.
  std::string& copy();

 private:
  void release();

  std::string copy_;
  platform::file_mapping map_;
  int named_ = -1;  // the slot of interrupt::remember_mapping, while the mapping has a name
};

}  // namespace levelc::io
