#pragma once
// The cutting behind split_string, one piece at a time and without copying, for callers that
// only look at the pieces (parent lists, vector and colour values). Inline, since the build
// cuts every vector and colour value of a text with it.
#include <cstddef>
#include <cstring>
#include <string_view>

#include "ini/white_space.h"

namespace levelc::ltx {

class piece_cutter {
 public:
  // `text` must outlive the cutter; the pieces are views into it. An empty delimiter never
  // matches, so the text is then a single piece.
  piece_cutter(std::string_view delimiter, std::string_view text, bool trim)
      : delimiter_(delimiter), text_(text), trim_(trim) {}

  // The next piece, as split_string would list it; false when there is none left.
  bool next(std::string_view& piece);

 private:
  std::string_view delimiter_;
  std::string_view text_;
  bool trim_;
  std::size_t start_ = 0;
  bool done_ = false;
};

inline bool piece_cutter::next(std::string_view& piece) {
  if (done_ || start_ >= text_.size()) {
    done_ = true;
    return false;
  }
  std::size_t found = std::string_view::npos;
  if (delimiter_.size() == 1) {
    // The usual ",": a plain byte search.
    const void* at = std::memchr(text_.data() + start_, delimiter_[0], text_.size() - start_);
    if (at != nullptr) found = static_cast<std::size_t>(static_cast<const char*>(at) - text_.data());
  } else if (!delimiter_.empty()) {
    found = text_.find(delimiter_, start_);
  }
  if (found == std::string_view::npos) {
    // The rest is the last piece; trimmed to nothing it is still a piece, an empty one.
    piece = text_.substr(start_);
    if (trim_) piece = trim_right(piece);
    done_ = true;
    return true;
  }
  piece = text_.substr(start_, found - start_);
  if (trim_) piece = trim_right(piece);
  start_ = found + delimiter_.size();
  // Skipping the blanks after a delimiter is what makes a trailing ", " yield no last piece.
  if (trim_) {
    while (start_ < text_.size() && is_white_space(text_[start_])) ++start_;
  }
  return true;
}

}  // namespace levelc::ltx
