#pragma once
// A cursor over the item lines of a section's text, for a reader that takes a section in one
// pass rather than through the lookups: each line is cut by the grammar the load and the
// lookups apply (ini/line_grammar.h), so the cursor gives the same keys and values as the
// document's items, and what stands around them on their lines.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "ini/line_grammar.h"

namespace levelc {

// One item line: every view points into the text the cursor walks.
struct ltx_item_line {
  std::size_t number = 0;      // counted from 1 at the text's first line, every line counted
  std::string_view text;       // the whole line, without its line end
  std::string_view key;        // without white space around it; empty in a line "= value"
  std::string_view separator;  // from the key's end to the value's start: the "=" with the white
                               // space around it ("" in a line without "=")
  std::string_view value;      // without white space around it; empty without "=" or after it
  std::string_view comment;    // from the first ";" to the line's end; empty without one

  // Nothing on the line but the key, the separator and the value: no white space before the
  // key or after the value, and no comment.
  bool bare() const {
    return key.data() == text.data() && value.data() + value.size() == text.data() + text.size();
  }
};

// Walks the item lines of a text (a section's body, ltx_sections_view::body) in order. Blank
// lines and lines holding a comment alone are passed over, though counted. A carriage return
// that ends the text belongs to the line end, as in a CR LF cut short by the text's end. No
// byte beyond the text is read: a mapped text may have none after its last.
class ltx_section_cursor {
 public:
  explicit ltx_section_cursor(std::string_view text)
      : lines_(text),
        end_(text.data() + text.size()),
        comments_(!text.empty() && std::memchr(text.data(), ';', text.size()) != nullptr) {}

  // Whether a ";" stands anywhere in the text: some line holds a comment.
  bool has_comments() const { return comments_; }

  // Where the next line starts.
  const char* position() const { return lines_.position(); }

  // The next item line into `line`; false, with `line` as it was, when none is left.
  bool next(ltx_item_line& line) {
    while (!lines_.done()) {
      const std::string_view text = next_text();
      ++number_;
      // Most texts hold no comment, and their lines need no search for one.
      const std::string_view significant = comments_ ? ltx::significant(text) : ltx::trim(text);
      if (significant.empty()) continue;
      const ltx::item_text item = ltx::cut_item(significant);
      line.number = number_;
      line.text = text;
      line.key = item.key;
      line.value = ltx::trim_left(item.value_text);
      const char* const key_end = item.key.data() + item.key.size();
      line.separator = {key_end, static_cast<std::size_t>(line.value.data() - key_end)};
      line.comment = text.substr(comments_ ? std::min(text.find(';'), text.size()) : text.size());
      return true;
    }
    return false;
  }

  // Whether the next line of the text, blank or not, is `key`, `separator` and a value with
  // nothing else on it (a bare line, as ltx_item_line::bare says): then `line` holds it, as
  // next() would give it, and the cursor moves past it; otherwise nothing moves. `key` holds no
  // "=", no line end and no white space at its ends, and `separator` is one "=" with spaces or
  // tabs alone around it, so that the line is cut where next() would cut it. For a reader that
  // expects the lines of a section as they were written, which it compares where they stand.
  bool next_bare(std::string_view key, std::string_view separator, ltx_item_line& line) {
    const char* const start = lines_.position();
    const std::size_t head = key.size() + separator.size();
    if (static_cast<std::size_t>(end_ - start) < head || std::memcmp(start, key.data(), key.size()) != 0 ||
        std::memcmp(start + key.size(), separator.data(), separator.size()) != 0)
      return false;
    const std::string_view text = next_text();
    // The key and the separator hold no line end, so the line holds both whole.
    const std::string_view value(text.data() + head, text.size() - std::min(head, text.size()));
    if (value.empty() || ltx::is_white_space(value.front()) || ltx::is_white_space(value.back()) ||
        (comments_ && std::memchr(value.data(), ';', value.size()) != nullptr)) {
      lines_.move_to(start);
      return false;
    }
    line.number = ++number_;
    line.text = text;
    line.key = {start, key.size()};
    line.separator = {start + key.size(), separator.size()};
    line.value = value;
    line.comment = {text.data() + text.size(), 0};
    return true;
  }

  // Goes on at `at`, the start of a later line of the text: past a multi-line value, whose
  // lines the load has read.
  void resume_at(const char* at) {
    for (const char* p = lines_.position(); p < at; ++p) number_ += *p == '\n';
    lines_.move_to(at);
  }

 private:
  // The next line without its line end, of which a carriage return that ends the text is part.
  std::string_view next_text() {
    std::string_view text = lines_.next();
    if (text.data() + text.size() == end_ && text.ends_with('\r')) text.remove_suffix(1);
    return text;
  }

  ltx::line_reader lines_;
  const char* end_;
  bool comments_;
  std::size_t number_ = 0;
};

}  // namespace levelc
