#include "level/split_folder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>

#include "io/input_file.h"
#include "io/output_file.h"
#include "io/platform.h"

namespace levelc::split {
namespace {

constexpr std::string_view bak_suffix = ".bak";

// Whether anything is there under `path`.
bool taken(const std::string& path) {
  io::input_file probe;
  if (probe.open(path)) return true;
  std::string reason;
  return !probe.missing() || io::platform::is_folder(path, reason);
}

// The name a copy of `path` is kept under: `path`.bak when nothing has that name, else the first
// of `path`.bak2, `path`.bak3, ... that is free, so that no earlier copy is ever replaced and the
// highest number is the newest.
std::string bak_name(const std::string& path) {
  const std::string first = path + std::string(bak_suffix);
  if (!taken(first)) return first;
  for (unsigned n = 2;; ++n) {
    std::string next = first + std::to_string(n);
    if (!taken(next)) return next;
  }
}

// The bytes of an earlier regular file, compared with the text written over it as it comes,
// in bounded blocks. Anything that is not a readable regular file counts as no earlier file.
class earlier_file {
 public:
  explicit earlier_file(const std::string& path) { present_ = file_.open(path) && file_.size().has_value(); }

  void compare(std::string_view bytes) {
    while (present_ && !differs_ && !bytes.empty()) {
      if (at_ == got_ && !refill()) {
        differs_ = true;  // the earlier file is shorter
        return;
      }
      const std::size_t n = std::min(bytes.size(), got_ - at_);
      if (std::memcmp(block_.get() + at_, bytes.data(), n) != 0) differs_ = true;
      at_ += n;
      bytes.remove_prefix(n);
    }
  }

  // Whether an earlier file is there and holds other bytes than those compared: different
  // ones, more of them, or bytes that could not be read.
  bool differs() {
    if (!present_) return false;
    if (differs_ || at_ < got_) return true;
    return refill() || file_.failed();
  }

 private:
  static constexpr std::size_t block_size = std::size_t{64} << 10;

  bool refill() {
    if (!block_) block_ = std::make_unique_for_overwrite<char[]>(block_size);
    got_ = file_.read(std::as_writable_bytes(std::span(block_.get(), block_size)));
    at_ = 0;
    return got_ > 0;
  }

  io::input_file file_;
  bool present_ = false;
  bool differs_ = false;
  std::unique_ptr<char[]> block_;
  std::size_t got_ = 0;
  std::size_t at_ = 0;
};

// Compares the text, with the line ends the file gets, with the earlier file, writing nothing.
class compared_only final : public io::text_out {
 public:
  explicit compared_only(earlier_file& earlier) : earlier_(earlier) {}

  void write(std::string_view text) override {
#ifdef _WIN32
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n')) {
      earlier_.compare(text.substr(0, lf));
      earlier_.compare("\r\n");
      text.remove_prefix(lf + 1);
    }
#endif
    earlier_.compare(text);
  }

 private:
  earlier_file& earlier_;
};

// Hands the text to the new file and compares it with the earlier one.
class compared_text final : public io::text_out {
 public:
  compared_text(io::output_file& out, earlier_file& earlier) : out_(out), compared_(earlier) {}

  void write(std::string_view text) override {
    out_.write(text);
    compared_.write(text);
  }

 private:
  io::output_file& out_;
  compared_only compared_;
};

// Copies the file `path` to `kept`, byte for byte.
io::result keep_copy(const std::string& path, const std::string& kept) {
  io::input_file in;
  if (!in.open(path)) return in.error();
  io::output_file copy;
  if (!copy.create(kept, io::output_file::kind::binary)) return copy.error();
  switch (copy.copy_from(in, in.size().value_or(0))) {
    case io::copy_result::done: break;
    case io::copy_result::output_failed: return copy.error();
    case io::copy_result::input_failed: return in.error();
    case io::copy_result::input_ended:
      return io::result::cannot("read", path, "the file became shorter while it was read");
  }
  if (!copy.commit()) return copy.error();
  return {};
}

// Whether `path` is there as something other than a folder.
bool file_there(const std::string& path) {
  io::input_file probe;
  if (probe.open(path)) return true;
  std::string reason;
  return !probe.missing() && !io::platform::is_folder(path, reason);
}

}  // namespace

const std::array<split_file, chunk_table.size()>& split_files() {
  static const std::array<split_file, chunk_table.size()> files = [] {
    std::array<split_file, chunk_table.size()> all{};
    for (const chunk_row& row : chunk_table)
      all[row.id] = {row.id, row.text_file.empty() ? row.name : row.text_file};
    return all;
  }();
  return files;
}

io::result write_text_keeping_edits(const std::string& path,
                                    const std::function<void(io::text_out&)>& fill, bool& copy_kept,
                                    io::diagnostics& sink) {
  io::output_file out;
  if (!out.create(path, io::output_file::kind::text)) return out.error();
  bool keep = false;
  if (copy_kept) {
    fill(out);
  } else {
    // Closed before the new file replaces it: Windows cannot rename over a file held open.
    earlier_file earlier(path);
    compared_text text(out, earlier);
    fill(text);
    keep = earlier.differs();
  }
  // The earlier file is copied only once the new one is safely written.
  if (!out.finish_writing()) return out.error();
  if (keep) {
    const std::string kept = bak_name(path);
    if (auto error = keep_copy(path, kept); !error.ok()) return error;
    sink.warn("the earlier '" + path + "' differs from the one this split writes; it is kept as '" + kept +
             "'");
    copy_kept = true;
  }
  if (!out.commit()) return out.error();
  return {};
}

bool text_file_differs(const std::string& path, const std::function<void(io::text_out&)>& fill) {
  earlier_file earlier(path);
  compared_only text(earlier);
  fill(text);
  return earlier.differs();
}

io::result move_other_levels_files(const chunk_folder& folder, const written_ids& written, io::diagnostics& sink) {
  for (const split_file& f : split_files()) {
    if (written[f.id]) continue;
    const std::string path = folder.file(f.name);
    if (!file_there(path)) continue;
    std::string reason;
    const std::string kept = bak_name(path);
    if (!io::platform::replace_file(path, kept, reason)) return io::result::cannot("move", path, reason);
    sink.warn("'" + path + "' is not part of this level, which has no chunk id " + std::to_string(f.id) +
             " (" + std::string(chunk_name(f.id)) + "); moved to '" + kept + "'");
  }
  return {};
}

}  // namespace levelc::split
