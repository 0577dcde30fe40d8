// The LTX grammar. Lines end at a line feed (a carriage return before it belongs to the line
// end); each line is, in this order: part of a multi-line value, empty, a comment, a section
// header "[name]" (optionally followed by ": parent list"), or an item "key = value".
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "ini/ini.h"
#include "ini/white_space.h"
#include "io/console.h"

namespace levelc {

class ltx_parser {
 public:
  explicit ltx_parser(ini& doc) : doc_(doc) {}

  // The first syntax error, or nothing when the whole text was read.
  std::optional<ltx_error> run(std::string_view text);

 private:
  using outcome = std::optional<ltx_error::kind>;  // a syntax error on the line in hand

  outcome normal_line(std::string_view line);
  outcome header(std::string_view text);
  void parent_list(std::string_view name, std::string_view after_name);
  outcome item(std::string_view text);
  void block_line(std::string_view line);
  void store(std::string_view key, std::string_view value) {
    section_->insert_or_assign(section_->end(), key, value);
  }

  ini& doc_;
  ini::item_map* section_ = nullptr;  // none until the first header of this text
  // A multi-line value in progress: its key, the word that ends it, the lines so far.
  bool in_block_ = false;
  std::string_view block_key_;
  std::string_view block_end_;
  std::string block_;
};

std::optional<ltx_error> ltx_parser::run(std::string_view text) {
  const char* const base = text.data();
  const std::size_t size = text.size();
  std::size_t pos = 0;
  std::size_t number = 0;
  while (pos < size) {
    ++number;
    const char* const start = base + pos;
    const void* const lf = std::memchr(start, '\n', size - pos);
    std::size_t length = lf == nullptr ? size - pos
                                       : static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    pos += lf == nullptr ? length : length + 1;
    if (lf != nullptr && length > 0 && start[length - 1] == '\r') --length;
    const std::string_view line(start, length);
    if (in_block_) {
      block_line(line);
    } else if (const outcome error = normal_line(line)) {
      return ltx_error{*error, number, line};
    }
  }
  // A multi-line value that the end of the text cuts off is dropped without a word.
  return std::nullopt;
}

ltx_parser::outcome ltx_parser::normal_line(std::string_view line) {
  if (line.empty()) return std::nullopt;
  // No quoting: the first ";" starts the comment wherever it stands.
  if (const void* semicolon = std::memchr(line.data(), ';', line.size()); semicolon != nullptr) {
    line = line.substr(0, static_cast<std::size_t>(static_cast<const char*>(semicolon) - line.data()));
  }
  const std::string_view text = ltx::trim(line);
  if (text.empty()) return std::nullopt;
  return text.front() == '[' ? header(text) : item(text);
}

ltx_parser::outcome ltx_parser::header(std::string_view text) {
  text.remove_prefix(1);
  // An unclosed header ("[glow") names what follows the "[".
  const std::size_t close = text.find(']');
  const std::string_view name = text.substr(0, close);
  if (name.empty()) return ltx_error::kind::section_name_not_finished;
  // Generated files list their sections in name order, so the end is the usual place.
  auto& sections = doc_.sections_;
  const auto section = sections.try_emplace(sections.end(), name);
  section->second.clear();  // a section that occurs again keeps only its new items
  section_ = &section->second;
  if (close != std::string_view::npos) parent_list(name, text.substr(close + 1));
  return std::nullopt;
}

void ltx_parser::parent_list(std::string_view name, std::string_view after_name) {
  // The format looks for a parent list only after two or more characters, and echoes each
  // character before the ":" on a line of its own ("[ ]" for the usual blank).
  if (after_name.size() < 2) return;
  for (std::size_t i = 0; i < after_name.size(); ++i) {
    const char c = after_name[i];
    if (c == ':') {
      doc_.parents_.insert_or_assign(doc_.parents_.end(), name, ltx::trim_left(after_name.substr(i + 1)));
      return;
    }
    const char echo[] = {'[', c, ']'};
    io::say(std::string_view(echo, sizeof echo));
  }
}

ltx_parser::outcome ltx_parser::item(std::string_view text) {
  if (section_ == nullptr) return ltx_error::kind::value_out_of_section;
  const std::size_t equals = text.find('=');
  const std::string_view key = ltx::trim_right(text.substr(0, equals));
  const std::string_view value =
      equals == std::string_view::npos ? std::string_view("") : text.substr(equals + 1);
  const std::size_t chevrons = value.find("<<");
  if (chevrons == std::string_view::npos) {
    store(key, ltx::trim_left(value));
    return std::nullopt;
  }
  // "key = << END": the value is the lines up to the one that holds END.
  std::string_view end_word = ltx::trim_left(value.substr(chevrons + 2));
  std::size_t length = 0;
  while (length < end_word.size() && !ltx::is_white_space(end_word[length])) ++length;
  end_word = end_word.substr(0, length);
  if (end_word.empty()) {
    store(key, "");
    return std::nullopt;
  }
  in_block_ = true;
  block_key_ = key;
  block_end_ = end_word;
  block_.clear();
  return std::nullopt;
}

void ltx_parser::block_line(std::string_view line) {
  // The end word ends the value wherever it stands in the line, even inside a longer word,
  // and the line that holds it adds nothing.
  if (line.find(block_end_) != std::string_view::npos) {
    store(block_key_, doc_.keep(block_));
    in_block_ = false;
    return;
  }
  block_.append(line);
  block_.push_back('\n');
}

std::string_view ltx_error_message(ltx_error::kind what) {
  switch (what) {
    case ltx_error::kind::section_name_not_finished:
      return "ERROR: section name not finished (not closed)";
    case ltx_error::kind::value_out_of_section:
      break;
  }
  return "ERROR: value out of section ";
}

std::optional<ltx_error> ini::parse(std::string text) {
  if (text.empty()) return std::nullopt;
  texts_.push_back(std::move(text));
  return ltx_parser(*this).run(texts_.back());
}

bool ini::load_from_text(std::string text) {
  const auto error = parse(std::move(text));
  if (error) io::say(ltx_error_message(error->what));
  return !error;
}

}  // namespace levelc
