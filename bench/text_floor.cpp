// text_floor build | split LEVEL: what the text build and the text split cannot do without,
// and nothing else, so that the runner can show how far levelc stands above it.
//
//   build        reads FSL_LIGHT_DYNAMIC.ltx and then FSL_GLOWS.ltx from the current folder,
//                one after the other as levelc does, and converts every number in them (each
//                comma-separated piece after an "=") with the number reader of levelc's LTX
//                readers. No document, no lookups, no level is written.
//   split LEVEL  reads the level and writes every float of its glow and light records, as the
//                split's number formatting writes them, one a line, with each record's integer
//                fields, to FLOOR_GLOWS.txt and FLOOR_LIGHTS.txt in the current folder. No
//                keys and no section headers.
//
// Prints a checksum so that no work can be left out. Exit status 1 when a file cannot be read
// or written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/number_format.h"
#include "ini/number.h"
#include "io/endian.h"
#include "io/input_file.h"

namespace {

using namespace levelc;

bool read_file(const std::string& name, std::string& text) {
  io::result why;
  return io::read_whole_file(name, text, why) == io::read_status::ok;
}

// Every comma-separated piece after the first "=" of each line, converted as read_float does.
double convert_numbers(std::string_view text) {
  double sum = 0;
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    const char* eol = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    if (eol == nullptr) eol = end;
    const char* piece = static_cast<const char*>(std::memchr(at, '=', static_cast<std::size_t>(eol - at)));
    while (piece != nullptr) {
      ++piece;
      const char* comma = static_cast<const char*>(std::memchr(piece, ',', static_cast<std::size_t>(eol - piece)));
      const char* piece_end = comma == nullptr ? eol : comma;
      sum += static_cast<double>(ltx::text_to_float({piece, static_cast<std::size_t>(piece_end - piece)}));
      piece = comma;
    }
    at = eol + 1;
  }
  return sum;
}

int build_floor() {
  double sum = 0;
  for (const char* name : {"FSL_LIGHT_DYNAMIC.ltx", "FSL_GLOWS.ltx"}) {
    std::string text;  // released before the next file is read, as levelc does
    if (!read_file(name, text)) return 1;
    sum += convert_numbers(text);
  }
  std::printf("%g\n", sum);
  return 0;
}

// Formats into a buffer that goes out in blocks.
class number_writer {
 public:
  explicit number_writer(const char* name) : out_(std::fopen(name, "wb")), buffer_(block) {}
  ~number_writer() {
    if (out_ != nullptr) std::fclose(out_);
  }
  number_writer(const number_writer&) = delete;
  number_writer& operator=(const number_writer&) = delete;

  void fixed6(float value) { end_line(codecs::put_fixed6(room(), value)); }
  void decimal(std::uint64_t value) { end_line(codecs::put_unsigned(room(), value)); }

  bool finish() {
    if (out_ == nullptr) return false;
    const bool ok = flush() && std::fclose(out_) == 0;
    out_ = nullptr;
    return ok;
  }

 private:
  static constexpr std::size_t block = std::size_t{1} << 20;

  char* room() {
    if (used_ + codecs::max_fixed6_chars + codecs::max_u64_chars + 1 > block) flush();
    return buffer_.data() + used_;
  }
  void end_line(char* end) {
    *end++ = '\n';
    used_ = static_cast<std::size_t>(end - buffer_.data());
  }
  bool flush() {
    const bool ok = out_ != nullptr && std::fwrite(buffer_.data(), 1, used_, out_) == used_;
    used_ = 0;
    return ok;
  }

  std::FILE* out_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

int split_floor(const char* level) {
  std::string data;
  if (!read_file(level, data)) return 1;
  const auto* bytes = reinterpret_cast<const std::byte*>(data.data());
  number_writer glows("FLOOR_GLOWS.txt");
  number_writer lights("FLOOR_LIGHTS.txt");
  std::uint64_t count = 0;
  for (std::size_t at = 0; at + 8 <= data.size();) {
    const std::uint32_t id = io::read_u32_le(bytes + at);
    const std::size_t size = io::read_u32_le(bytes + at + 4);
    at += 8;
    if (size > data.size() - at) return 1;
    const std::byte* chunk = bytes + at;
    if (id == 7) {
      for (std::size_t r = 0; r + 18 <= size; r += 18) {
        for (std::size_t f = 0; f < 4; ++f) glows.fixed6(io::read_f32_le(chunk + r + 4 * f));
        glows.decimal(io::read_u16_le(chunk + r + 16));
        ++count;
      }
    } else if (id == 6) {
      for (std::size_t r = 0; r + 108 <= size; r += 108) {
        lights.decimal(io::read_u32_le(chunk + r));
        lights.decimal(io::read_u32_le(chunk + r + 4));
        for (std::size_t f = 0; f < 25; ++f) lights.fixed6(io::read_f32_le(chunk + r + 8 + 4 * f));
        ++count;
      }
    }
    at += size;
  }
  if (!glows.finish() || !lights.finish()) return 1;
  std::printf("%llu\n", static_cast<unsigned long long>(count));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "build" && argc == 2) return build_floor();
  if (mode == "split" && argc == 3) return split_floor(argv[2]);
  std::fputs("usage: text_floor build | text_floor split LEVEL\n", stderr);
  return 2;
}
