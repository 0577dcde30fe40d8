#pragma once
// What the fuzz targets share: a check that stops the run on a broken property, a scratch folder
// for the targets that go through real files, a reader that cuts structured values out of the
// fuzzer's bytes, and a text sink for the codecs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/text_out.h"

namespace levelc::fuzz {

// A property that must hold for every input. When it does not, prints `what` and `detail` to
// standard error and aborts, which the fuzzer (and a test) records as a finding.
void check(bool holds, std::string_view what, std::string_view detail = {});

// One folder per process under the system's temporary folder (TMPDIR), removed with the object.
// clear() empties it between inputs.
class scratch_folder {
 public:
  scratch_folder();
  ~scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(std::string_view name) const { return (path_ / name).string(); }
  void clear() const;

  // The names in the folder, sorted.
  std::vector<std::string> entries() const;

 private:
  std::filesystem::path path_;
};

// The scratch folder of this process, made on first use.
const scratch_folder& scratch();

// Whole-file helpers; a file that cannot be read reads as empty.
std::string read_file(const std::string& path);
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

class string_sink final : public io::text_out {
 public:
  void write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

inline std::string_view as_text(std::span<const std::uint8_t> data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

inline std::span<const std::byte> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::byte*>(text.data()), text.size()};
}

}  // namespace levelc::fuzz
