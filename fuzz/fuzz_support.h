#pragma once
// What the fuzz targets share: a check that stops the run on a broken property, a scratch folder
// for the targets that go through real files, and a reader that cuts structured values out of
// the fuzzer's bytes. The folder and the whole-file helpers come from testing/, which the
// tests share.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "testing/temp_folder.h"

namespace levelc::fuzz {

// A property that must hold for every input. When it does not, prints `what` and `detail` to
// standard error and aborts, which the fuzzer (and a test) records as a finding.
void check(bool holds, std::string_view what, std::string_view detail = {});

using testing_support::read_file;

// The scratch folder of this process under the system's temporary folder (TMPDIR), made on
// first use and removed at the end; clear() empties it between inputs.
const testing_support::temp_folder& scratch();

// Writes a whole file into the scratch folder; a file that cannot be written is a finding.
void write_file(const std::string& path, std::string_view bytes);

// Takes values off the front of the fuzzer's bytes. Past the end every value is zero and
// every byte string empty, so any input gives a complete structure.
class byte_reader {
 public:
  explicit byte_reader(std::span<const std::uint8_t> data) : data_(data) {}

  std::uint8_t u8();
  // Up to `count` bytes (fewer when the input runs out).
  std::string bytes(std::size_t count);
  // Exactly `count` bytes, zeros standing in for those the input lacks.
  std::string padded(std::size_t count);
  std::string rest();
  bool empty() const { return pos_ >= data_.size(); }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

inline std::string_view as_text(std::span<const std::uint8_t> data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

}  // namespace levelc::fuzz
