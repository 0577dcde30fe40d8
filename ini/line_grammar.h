#pragma once
// The pieces of the LTX grammar that both the load and the later reading of a section's items
// apply, so that the two cut a line in exactly the same way.
#include <cstddef>
#include <cstring>
#include <string_view>

#include "ini/white_space.h"

namespace levelc::ltx {

// Walks a text line by line. Lines end at a line feed; a carriage return before it belongs to
// the line end. The last line needs no line end.
class line_reader {
 public:
  explicit line_reader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  bool done() const { return at_ == end_; }
  // Where the next line starts.
  const char* position() const { return at_; }
  void move_to(const char* at) { at_ = at; }

  // The next line without its line end; call only when not done().
  std::string_view next() {
    const char* const start = at_;
    const std::size_t left = static_cast<std::size_t>(end_ - at_);
    const void* const lf = std::memchr(start, '\n', left);
    if (lf == nullptr) {
      at_ = end_;
      return {start, left};
    }
    const char* line_end = static_cast<const char*>(lf);
    at_ = line_end + 1;
    if (line_end > start && line_end[-1] == '\r') --line_end;
    return {start, static_cast<std::size_t>(line_end - start)};
  }

 private:
  const char* at_;
  const char* end_;
};

// The significant text of a line outside a multi-line value: without the comment (from the
// first ";", there is no quoting) and without white space around it. Empty for a line to skip.
inline std::string_view significant(std::string_view line) {
  if (line.empty()) return line;
  if (const void* semicolon = std::memchr(line.data(), ';', line.size()); semicolon != nullptr)
    line = line.substr(0, static_cast<std::size_t>(static_cast<const char*>(semicolon) - line.data()));
  return trim(line);
}

// An item line's significant text cut at its first "=": the key without white space after it,
// and the value text after the "=" (empty without one), not yet trimmed.
struct item_text {
  std::string_view key;
  std::string_view value_text;
};

inline item_text cut_item(std::string_view text) {
  const void* const equals = std::memchr(text.data(), '=', text.size());
  if (equals == nullptr) return {trim_right(text), text.substr(text.size())};
  const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(equals) - text.data());
  return {trim_right(text.substr(0, at)), text.substr(at + 1)};
}

// What a value text holds: a plain value, or the start of a multi-line value with its end
// word ("k = << END"), whose empty word ("k = <<") gives the empty value at once.
struct value_kind {
  bool block = false;
  std::string_view end_word;  // for a block
};

inline value_kind classify_value(std::string_view value_text) {
  const std::size_t chevrons = value_text.find("<<");
  if (chevrons == std::string_view::npos) return {};
  std::string_view word = trim_left(value_text.substr(chevrons + 2));
  std::size_t length = 0;
  while (length < word.size() && !is_white_space(word[length])) ++length;
  return {true, word.substr(0, length)};
}

}  // namespace levelc::ltx
