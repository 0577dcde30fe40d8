/*
 * Hands a file's bytes from one holder to another, ending the old holding first; a non-null
 * mapped_ marks a mapping, otherwise copy_ holds the bytes.
 */
#include "io/whole_text.h"

#include <utility>

#include "io/platform.h"

namespace levelc::io {

// The source's pointer becomes null, so its destructor does not unmap what this object now holds.
whole_text::whole_text(whole_text&& other) noexcept
    : copy_(std::move(other.copy_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

whole_text& whole_text::operator=(whole_text&& other) noexcept {
  if (this != &other) {
    release();
    copy_ = std::move(other.copy_);
    mapped_ = std::exchange(other.mapped_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void whole_text::release() {
  platform::unmap_file(mapped_, size_);
  mapped_ = nullptr;
  size_ = 0;
  copy_.clear();
}

void whole_text::adopt_mapping(const char* bytes, std::uint64_t size) {
  release();
  mapped_ = bytes;
  size_ = size;
}

std::string& whole_text::copy() {
  release();
  return copy_;
}

}  // namespace levelc::io
