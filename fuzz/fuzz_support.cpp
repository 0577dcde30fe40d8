/*
 * Stops the run on a broken property and cuts an input into values through one cursor, pos_, that
 * moves only forward, so the order of a target's reads decides which bytes each value gets. The
 * scratch folder is one object for the whole process.
 */
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace levelc::fuzz {

void check(bool holds, std::string_view what, std::string_view detail) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
  }
  std::fflush(stderr);
  std::abort();
}

const testing_support::temp_folder& scratch() {
  static const testing_support::temp_folder folder;
  return folder;
}

void write_file(const std::string& path, std::string_view bytes) {
  check(testing_support::write_file(path, bytes), "the scratch folder takes a file", path);
}

std::uint8_t byte_reader::u8() { return pos_ < data_.size() ? data_[pos_++] : 0; }

std::string byte_reader::bytes(std::size_t count) {
  // pos_ never passes the size, so the subtraction cannot wrap: with 10 bytes, pos_ at 8 and a
  // count of 4, n is 2.
  const std::size_t n = std::min(count, data_.size() - pos_);
  if (n == 0) return {};
  std::string out(reinterpret_cast<const char*>(data_.data()) + pos_, n);
  pos_ += n;
  return out;
}

std::string byte_reader::padded(std::size_t count) {
  std::string out = bytes(count);
  out.resize(count, '\0');
  return out;
}

std::string byte_reader::rest() { return bytes(data_.size()); }

}  // namespace levelc::fuzz
