// The LTX grammar. Lines end at a line feed (a carriage return before it belongs to the line
// end); each line is, in this order: part of a multi-line value, empty, a comment, a section
// header "[name]" (optionally followed by ": parent list"), or an item "key = value".
//
// The load only finds the headers and notes, for each, where its item lines stand; the item
// lines are cut when a lookup first needs them (ini::body_items, with the same grammar). Only a
// multi-line value, which is no slice of the text, is read here and kept aside.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "ini/ini.h"
#include "ini/line_grammar.h"
#include "io/large_pages.h"

namespace levelc {

class ltx_parser {
 public:
  ltx_parser(ini& doc, bool blocks) : doc_(doc), blocks_(blocks) {}

  // The first syntax error, or nothing when the whole text was read.
  std::optional<ltx_error> run(std::string_view text);

 private:
  using outcome = std::optional<ltx_error::kind>;  // a syntax error on the line in hand

  outcome header(std::string_view text);
  void parent_list(ini::section_entry& section, std::string_view after_name);
  void block(const char* item_line, std::string_view end_word, ltx::line_reader& lines);
  // The start of the first line from `from` on (itself a line start) that is a header, or `end`.
  static const char* next_header_line(const char* text, const char* from, const char* end);
  // Ends the text of the current section's item lines where the line at `end` starts.
  void end_body(const char* end) {
    if (in_section_) doc_.sections_.back().body = {body_start_, static_cast<std::size_t>(end - body_start_)};
  }

  ini& doc_;
  const bool blocks_;  // the text holds "<<", so an item may start a multi-line value
  bool in_section_ = false;  // a header of this text has been read
  const char* body_start_ = nullptr;
  std::string block_;
};

std::optional<ltx_error> ltx_parser::run(std::string_view text) {
  ltx::line_reader lines(text);
  // Lines are only counted for a syntax error, which is rare, so that they need not be cut
  // one by one where nothing depends on them.
  auto error = [&](ltx_error::kind what, const char* start, std::string_view line) {
    const std::size_t number = 1 + static_cast<std::size_t>(std::count(text.data(), start, '\n'));
    return ltx_error{what, number, line};
  };
  while (!lines.done()) {
    // In a section of a text without multi-line values only a header does anything.
    if (in_section_ && !blocks_) {
      lines.move_to(next_header_line(text.data(), lines.position(), text.data() + text.size()));
      if (lines.done()) break;
    }
    const char* const start = lines.position();
    const std::string_view line = lines.next();
    const std::string_view significant = ltx::significant(line);
    if (significant.empty()) continue;
    if (significant.front() == '[') {
      end_body(start);
      if (const outcome what = header(significant)) {
        in_section_ = false;
        return error(*what, start, line);
      }
      body_start_ = lines.position();
      continue;
    }
    if (!in_section_) return error(ltx_error::kind::value_out_of_section, start, line);
    if (!blocks_) continue;
    const ltx::value_kind kind = ltx::classify_value(ltx::cut_item(significant).value_text);
    if (kind.block && !kind.end_word.empty()) block(start, kind.end_word, lines);
  }
  end_body(text.data() + text.size());
  return std::nullopt;
}

const char* ltx_parser::next_header_line(const char* text, const char* from, const char* end) {
  // A header is a line whose first byte other than white space is "[": each "[" is looked at
  // with what precedes it on its line. `from` starts a line, so no look goes back before it.
  for (const char* open = from;; ++open) {
    open = static_cast<const char*>(std::memchr(open, '[', static_cast<std::size_t>(end - open)));
    if (open == nullptr) return end;
    const char* line = open;
    while (line > text && line[-1] != '\n' && ltx::is_white_space(line[-1])) --line;
    if (line == text || line[-1] == '\n') return line;
  }
}

ltx_parser::outcome ltx_parser::header(std::string_view text) {
  text.remove_prefix(1);
  // An unclosed header ("[glow") names what follows the "[".
  const std::size_t close = text.find(']');
  const std::string_view name = text.substr(0, close);
  if (name.empty()) return ltx_error::kind::section_name_not_finished;
  ini::section_entry section;
  section.name = name;
  if (close != std::string_view::npos) parent_list(section, text.substr(close + 1));
  // A section that occurs again keeps only its new items: its earlier text is replaced when the
  // load settles the index, and what was written into it goes now.
  if (!doc_.written_.empty()) doc_.written_.erase(name);
  auto& sections = doc_.sections_;
  if (!sections.empty() && !byte_order()(sections.back().name, name)) doc_.in_order_ = false;
  sections.push_back(section);
  in_section_ = true;
  return std::nullopt;
}

void ltx_parser::parent_list(ini::section_entry& section, std::string_view after_name) {
  // The format looks for a parent list only after two or more characters, and echoes each
  // character before the ":" on a line of its own ("[ ]" for the usual blank).
  if (after_name.size() < 2) return;
  for (std::size_t i = 0; i < after_name.size(); ++i) {
    const char c = after_name[i];
    if (c == ':') {
      section.parents = ltx::trim_left(after_name.substr(i + 1));
      section.has_parents = true;
      return;
    }
    const char echo[] = {'[', c, ']'};
    doc_.sink_->note(std::string(echo, sizeof echo));
  }
}

void ltx_parser::block(const char* item_line, std::string_view end_word, ltx::line_reader& lines) {
  // "key = << END": the value is the lines up to the one that holds END, wherever it stands
  // in the line, even inside a longer word; that line adds nothing. Cut off by the end of the
  // text, the value is dropped without a word.
  block_.clear();
  while (!lines.done()) {
    const std::string_view line = lines.next();
    if (line.find(end_word) != std::string_view::npos) {
      doc_.blocks_[item_line] = {doc_.keep(block_), lines.position()};
      return;
    }
    block_.append(line);
    block_.push_back('\n');
  }
}

namespace {

// A syntax error's message and what it is in plain words.
struct error_words {
  std::string_view message;
  std::string_view plain;
};

error_words words_of(ltx_error::kind what) {
  switch (what) {
    case ltx_error::kind::section_name_not_finished:
      return {"ERROR: section name not finished (not closed)", "section header without a name"};
    case ltx_error::kind::value_out_of_section:
      break;
  }
  return {"ERROR: value out of section ", "item before the first [section] header"};
}

}  // namespace

std::string_view ltx_error_message(ltx_error::kind what) { return words_of(what).message; }

std::string_view ltx_error_plain(ltx_error::kind what) { return words_of(what).plain; }

namespace {

// How many lines of `text` start with `c`: the headers, when `c` is "[" (a header after blanks
// is not counted; the list grows for it). Each `c` is found by memchr, many times faster here
// than a look at every byte, since `c` is rare; a `c` inside a line is not counted, so that a
// text full of them cannot ask for more room than it has lines.
std::size_t lines_starting_with(std::string_view text, char c) {
  std::size_t count = 0;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* at = begin;
       (at = static_cast<const char*>(std::memchr(at, c, static_cast<std::size_t>(end - at)))) != nullptr; ++at) {
    if (at == begin || at[-1] == '\n') ++count;
  }
  return count;
}

}  // namespace

std::optional<ltx_error> ini::parse(std::string text) { return parse(std::move(text), std::string()); }

std::optional<ltx_error> ini::parse(std::string text, std::string file_name) {
  return parse(io::file_bytes(std::move(text)), std::move(file_name));
}

std::optional<ltx_error> ini::parse(io::file_bytes text, std::string file_name) {
  if (text.view().empty()) return std::nullopt;
  texts_.push_back({std::move(text), std::move(file_name)});
  const std::string_view kept = texts_.back().text();
  const bool blocks = kept.find("<<") != std::string_view::npos;
  any_blocks_ = any_blocks_ || blocks;
  // Room for a section at every line that starts with "[" at once: the list is then made in
  // one place rather than copied as it grows, and its pages, first touched here, can be large.
  if (const std::size_t at_most = sections_.size() + lines_starting_with(kept, '['); at_most > sections_.capacity())
    io::reserve_on_large_pages(sections_, at_most);
  auto error = ltx_parser(*this, blocks).run(kept);
  settle_sections();
  return error;
}

bool ini::load_from_text(std::string text) {
  const auto error = parse(std::move(text));
  if (error) sink_->problem(std::string(ltx_error_message(error->what)));
  return !error;
}

}  // namespace levelc
