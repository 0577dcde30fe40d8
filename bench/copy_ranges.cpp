// copy_ranges: the floor for levelc's copied chunks. It moves the same byte ranges as levelc,
// the way levelc moves them, and does nothing else: no messages, no temporary files, no text
// chunks, no checks beyond the calls' results. A range whose source and destination stand at
// the same offset within a page goes through copy_file_range, any other through a 1 MiB
// buffer with read and write. Like levelc, it syncs each file it wrote before closing it, and
// the folder at the end.
//
//   copy_ranges split LEVEL      every chunk's data to the file named after the chunk, in the
//                                current folder (the text chunks are skipped)
//   copy_ranges split-late LEVEL the same copies with every file's sync after the last copy, in
//                                the order the files were written: what the order of the syncs
//                                alone costs, against the split above
//   copy_ranges build OUT        the copied chunks' files of the current folder to OUT, each
//                                after its header, in the build's order
//
// cp copies a whole file, so source and destination offsets are equal and the kernel moves
// whole pages. A chunk's data starts anywhere in a level, so these copies, like levelc's, move
// bytes between different offsets within a page; comparing the three shows what that costs.
// Linux only, like the rest of the runner.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "io/endian.h"

namespace {

const char* const chunk_names[] = {
    "FSL_UNKNOWN_0x0", "FSL_HEADER",        "FSL_SHADERS", "FSL_VISUALS", "FSL_PORTALS",
    "FSL_UNKNOWN_0x5", "FSL_LIGHT_DYNAMIC", "FSL_GLOWS",   "FSL_SECTORS", "FSL_VB",
    "FSL_IB",          "FSL_SWIS"};
constexpr std::uint32_t write_order[] = {1, 4, 3, 8, 9, 5, 10, 11};

bool is_text_chunk(std::uint32_t id) { return id == 2 || id == 6 || id == 7; }

constexpr off_t page_size = 4096;
constexpr std::size_t buffer_size = std::size_t{1} << 20;

// Copies `count` bytes from `in` at `in_offset` to the current position of `out`.
bool copy(int in, off_t in_offset, int out, std::uint64_t count) {
  const off_t out_offset = ::lseek(out, 0, SEEK_CUR);
  if (in_offset % page_size == out_offset % page_size) {
    while (count > 0) {
      const ssize_t n = ::copy_file_range(in, &in_offset, out, nullptr, count, 0);
      if (n <= 0) return false;
      count -= static_cast<std::uint64_t>(n);
    }
    return true;
  }
  static std::byte buffer[buffer_size];
  while (count > 0) {
    const std::size_t want = count < buffer_size ? static_cast<std::size_t>(count) : buffer_size;
    const ssize_t n = ::pread(in, buffer, want, in_offset);
    if (n <= 0 || ::write(out, buffer, static_cast<std::size_t>(n)) != n) return false;
    in_offset += n;
    count -= static_cast<std::uint64_t>(n);
  }
  return true;
}

bool sync_folder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// With `syncs_late`, the files stay open and are synced and closed after the last copy.
bool split(const char* level_path, bool syncs_late) {
  const int level = ::open(level_path, O_RDONLY | O_CLOEXEC);
  if (level < 0) return false;
  std::vector<int> written;
  off_t at = 0;
  bool ok = true;
  for (;;) {
    std::byte header[8];
    if (::pread(level, header, sizeof header, at) != static_cast<ssize_t>(sizeof header)) break;
    at += 8;
    const std::uint32_t id = levelc::io::read_u32_le(header);
    const std::uint32_t size = levelc::io::read_u32_le(header + 4);
    if (id > 11) {
      ok = false;
      break;
    }
    if (is_text_chunk(id)) {
      at += static_cast<off_t>(size);
      continue;
    }
    const int out = ::open(chunk_names[id], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ok = out >= 0 && copy(level, at, out, size);
    if (syncs_late && out >= 0) {
      written.push_back(out);
    } else {
      ok = ok && ::fsync(out) == 0;
      if (out >= 0 && ::close(out) != 0) ok = false;
    }
    if (!ok) break;
    at += static_cast<off_t>(size);
  }
  ::close(level);
  for (const int out : written) {
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
  }
  return ok && sync_folder(".");
}

bool build(const char* out_path) {
  const int out = ::open(out_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return false;
  bool ok = true;
  for (const std::uint32_t id : write_order) {
    const int in = ::open(chunk_names[id], O_RDONLY | O_CLOEXEC);
    if (in < 0) continue;
    struct stat st {};
    ok = ::fstat(in, &st) == 0;
    std::byte header[8];
    levelc::io::write_u32_le(header, id);
    levelc::io::write_u32_le(header + 4, static_cast<std::uint32_t>(st.st_size));
    ok = ok && ::write(out, header, sizeof header) == static_cast<ssize_t>(sizeof header) &&
         copy(in, 0, out, static_cast<std::uint64_t>(st.st_size));
    ::close(in);
    if (!ok) break;
  }
  ok = ok && ::fsync(out) == 0;
  return ::close(out) == 0 && ok && sync_folder(std::filesystem::path(out_path).parent_path().string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "split") == 0) return split(argv[2], false) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "split-late") == 0) return split(argv[2], true) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "build") == 0) return build(argv[2]) ? 0 : 1;
  std::fputs("usage: copy_ranges split LEVEL | copy_ranges split-late LEVEL | copy_ranges build OUT\n", stderr);
  return 2;
}
