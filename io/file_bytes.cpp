#include "io/file_bytes.h"

#include <utility>

namespace levelc::io {

file_bytes::file_bytes(file_bytes&& other) noexcept
    : copy_(std::move(other.copy_)), map_(std::exchange(other.map_, {})) {}

file_bytes& file_bytes::operator=(file_bytes&& other) noexcept {
  if (this != &other) {
    release();
    copy_ = std::move(other.copy_);
    map_ = std::exchange(other.map_, {});
  }
  return *this;
}

void file_bytes::release() {
  platform::unmap_file(map_);
  map_ = {};
  copy_.clear();
}

void file_bytes::adopt(const platform::file_mapping& mapping) {
  release();
  map_ = mapping;
}

std::string& file_bytes::copy() {
  release();
  return copy_;
}

}  // namespace levelc::io
