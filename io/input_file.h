#pragma once
// A file opened for reading, owned for the handle's lifetime. Opening and reading never print:
// the caller decides whether a missing file is an error and shows error() if it is.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "io/file_bytes.h"
#include "io/result.h"

namespace levelc::io {

// The fewest bytes that read_all and map_next map rather than read. Setting up and ending a
// mapping and taking a fault for each of its pages costs more than a read's copy of a few
// pages: on the machine measured (docs/performance.md), a text read and scanned whole took
// 1.7 us at 4 KiB against 6.4 us mapped, 25 us at 128 KiB against 30 us, and mapping paid from
// about 200 KiB on (49 us against 44 us at 256 KiB, half the time from 2 MiB on).
inline constexpr std::uint64_t smallest_mapping = std::uint64_t{256} << 10;

class input_file {
 public:
  input_file() = default;
  ~input_file();
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;

  // Opens `path` for reading in binary mode. False when it cannot be opened or is a folder;
  // error() then says why and missing() whether there is simply no such file.
  bool open(const std::string& path);

  bool is_open() const { return fd_ >= 0; }
  bool missing() const { return missing_; }

  // The size of a regular file; nullopt for pipes and devices.
  std::optional<std::uint64_t> size() const { return size_; }

  // Bytes left to read, when the size is known.
  std::optional<std::uint64_t> remaining() const;

  std::uint64_t position() const { return position_; }

  // Reads up to buffer.size() bytes. Returns fewer only at the end of the file (at_end() is then
  // true) or on a read error (failed() is then true).
  std::size_t read(std::span<std::byte> buffer);

  // Passes `count` bytes over, or as many as are left: in a regular file by moving the
  // position, elsewhere by reading them. Returns the bytes passed; fewer than `count` only at
  // the end of the file (at_end() is then true) or on a read error (failed() is then true).
  std::uint64_t skip(std::uint64_t count);
  // Appends everything from the current position to the end of the file to `out`.
  // False on a read error.
  bool read_rest(std::string& out);
  // read_rest into `out`, which holds the file mapped when nothing of it has been read yet and
  // it is a regular file of at least smallest_mapping bytes that the system maps (as many
  // bytes as it had when it was opened), and holds it in out.copy() otherwise. False on a read
  // error.
  bool read_all(file_bytes& out);
  // The next `count` bytes of a regular file that holds them, mapped into `out` and passed
  // over as a read would pass them. False, with nothing passed and `out` unchanged, when they
  // are not mapped: they are fewer than smallest_mapping, the file is no regular file or holds
  // fewer bytes, or the system will not map them. The caller then reads them.
  bool map_next(std::uint64_t count, file_bytes& out);

  bool at_end() const { return at_end_; }
  bool failed() const { return !failure_.ok(); }
  // What went wrong ("error: cannot open|read 'PATH': REASON"); ok() while nothing did.
  const result& error() const { return failure_; }
  const std::string& path() const { return path_; }

  // For the copy into an output_file: the handle, and a note of bytes moved past it.
  int handle() const { return fd_; }
  void advanced(std::uint64_t count) { position_ += count; }
  void mark_end() { at_end_ = true; }
  void fail_read(int err);

 private:
  void close();

  int fd_ = -1;
  std::string path_;
  std::optional<std::uint64_t> size_;
  std::uint64_t position_ = 0;
  bool at_end_ = false;
  bool missing_ = false;
  result failure_;
};

enum class read_status { ok, missing, failed };

// Reads the whole file `path` into `out`. On `failed`, `why` says what went wrong.
read_status read_whole_file(const std::string& path, std::string& out, result& why);

}  // namespace levelc::io
