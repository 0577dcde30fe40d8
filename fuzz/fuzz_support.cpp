#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

namespace levelc::fuzz {

using namespace std::string_literals;

void check(bool holds, std::string_view what, std::string_view detail) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
  }
  std::fflush(stderr);
  std::abort();
}

scratch_folder::scratch_folder() {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("levelc-fuzz-"s + std::to_string(rd()) + std::to_string(rd()));
    if (std::filesystem::create_directory(path_)) break;
  }
}

scratch_folder::~scratch_folder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void scratch_folder::clear() const {
  for (const auto& e : std::filesystem::directory_iterator(path_)) std::filesystem::remove_all(e.path());
}

std::vector<std::string> scratch_folder::entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const scratch_folder& scratch() {
  static const scratch_folder folder;
  return folder;
}

std::string read_file(const std::string& path) {
  // Read in blocks: GCC's optimizer warns of a null dereference inside istreambuf_iterator.
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<std::size_t>(in.gcount()));
  return bytes;
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  check(!out.fail(), "the scratch folder takes a file", path);
}

std::uint8_t byte_reader::u8() { return pos_ < data_.size() ? data_[pos_++] : 0; }

std::string byte_reader::bytes(std::size_t count) {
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
