/*
 * Holds bytes either as a string or as a mapping, and ends the old holding before a new one
 * begins.
 */
#include "io/file_bytes.h"

#include <utility>

#include "io/interrupt.h"

namespace levelc::io {

// The exchanges leave `other` without a mapping or slot, so its destructor cannot end what this
// object now owns.
file_bytes::file_bytes(file_bytes&& other) noexcept
    : copy_(std::move(other.copy_)), map_(std::exchange(other.map_, {})), named_(std::exchange(other.named_, -1)) {}

file_bytes& file_bytes::operator=(file_bytes&& other) noexcept {
  if (this != &other) {
    release();
    copy_ = std::move(other.copy_);
    map_ = std::exchange(other.map_, {});
    named_ = std::exchange(other.named_, -1);
  }
  return *this;
}

void file_bytes::release() {
  // The name goes first, so that no slot still describes addresses already given back.
  interrupt::forget_mapping(std::exchange(named_, -1));
  platform::unmap_file(map_);
  map_ = {};
  copy_.clear();
}

void file_bytes::adopt(const platform::file_mapping& mapping, std::string_view file_name) {
  release();
  if (!file_name.empty()) named_ = interrupt::remember_mapping(mapping.start, mapping.length, file_name);
  map_ = mapping;
}

std::string& file_bytes::copy() {
  release();
  return copy_;
}

}  // namespace levelc::io
