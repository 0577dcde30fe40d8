#pragma once
// The cutting behind split_string, one piece at a time and without copying, for callers that
// only look at the pieces (parent lists, vector and colour values).
#include <cstddef>
#include <string_view>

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

}  // namespace levelc::ltx
