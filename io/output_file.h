#pragma once
// An output file that appears only complete. The bytes go to a temporary file beside the
// target, and their write-back to the disk starts while the file is written; commit() writes them to the disk and closes the temporary, renames it over the
// target, then (POSIX) writes the folder to the disk, so that neither a failed run nor a crash
// of the system afterwards leaves a target that is empty or torn. Until the rename, and
// whenever anything before it fails, the target is left exactly as it was, and the destructor
// removes the temporary of a file that was not committed. So does a signal that ends the run
// (io/interrupt.h), and the next run that writes the same target removes the temporaries of
// runs that were killed outright (io/leftover_temporaries.h).
//
// The first failure is kept: later writes do nothing, commit() returns false, and error()
// says what happened. Nothing here prints; callers show error().
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "io/input_file.h"
#include "io/result.h"
#include "io/text_out.h"

namespace levelc::io {

enum class copy_result { done, input_ended, input_failed, output_failed };

class output_file final : public text_out {
 public:
  // In text files '\n' becomes the platform's text line end (CR LF on Windows).
  enum class kind { binary, text };

  output_file() = default;
  ~output_file() override;
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  // Starts writing `path`. False when the temporary cannot be created.
  bool create(const std::string& path, kind k);

  void write(std::string_view text) override;
  void write_bytes(std::span<const std::byte> bytes);

  // Copies `count` bytes from the current position of `in`, in bounded blocks or inside the
  // kernel. Anything but `done` means the file is not complete.
  copy_result copy_from(input_file& in, std::uint64_t count);

  // Writes out the buffer, waits until the file is on the disk and closes it: all of commit()
  // but the rename, for a caller that has something to do once the new bytes are safe and
  // before they replace the target. False on any failure, the earlier ones included; the
  // temporary is then removed. commit() afterwards only renames.
  bool finish_writing();

  // Writes out the buffer, waits until the file is on the disk, closes it, renames the
  // temporary over the target and waits until the folder is on the disk. False on any failure,
  // the earlier ones included: the temporary is then removed and the target unchanged, except
  // when only the last step fails ("replace"), after which the target holds the new bytes but
  // may lose them to a crash.
  bool commit();

  // Drops the temporary; the target is unchanged.
  void discard();

  // Whether commit() renamed the file into place; true also when only the step after the rename
  // (the folder's sync) failed.
  bool renamed() const { return renamed_; }

  bool failed() const { return !failure_.ok(); }
  // The first failure ("error: cannot create|write|replace 'PATH': REASON"); ok() until one.
  const result& error() const { return failure_; }
  const std::string& path() const { return path_; }

  // Bytes written so far.
  std::uint64_t size() const { return written_; }

 private:
  static constexpr std::size_t buffer_size = std::size_t{1} << 20;
  // A piece this long goes to the system as it is, after what the buffer holds: copying it
  // into the buffer first would only cost time, and memory for a writer that hands over
  // large pieces of its own.
  static constexpr std::size_t direct_size = buffer_size / 16;

  void put(const char* data, std::size_t size);
  bool flush();
  void handed(std::uint64_t count);
  void sync_folder();
  void fail(std::string_view action, int err);
  void fail(std::string_view action, const std::string& reason);

  int fd_ = -1;
  kind kind_ = kind::binary;
  std::string path_;
  std::string temp_path_;
  int interrupt_slot_ = -1;  // the temporary's registration with the interrupt handler
  // Allocated once, not zeroed: every byte is written before it is read.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t handed_ = 0;           // bytes handed to the system: the file's length so far
  std::uint64_t write_back_from_ = 0;  // where the bytes begin whose write-back has not started
  bool renamed_ = false;
  result failure_;
};

}  // namespace levelc::io
