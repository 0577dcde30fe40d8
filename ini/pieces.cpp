#include "ini/pieces.h"

#include "ini/white_space.h"

namespace levelc::ltx {

bool piece_cutter::next(std::string_view& piece) {
  if (done_ || start_ >= text_.size()) {
    done_ = true;
    return false;
  }
  const std::size_t found =
      delimiter_.empty() ? std::string_view::npos : text_.find(delimiter_, start_);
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
