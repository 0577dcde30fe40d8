// The page's data writer: glow and light records, their section names, header lines, warnings,
// the level's records to compare with and the shader names, all made from the input, written
// by view::write_page. The page must be its head, one JSON value and its tail; the JSON holds no
// '<' (no text can end the script that holds it); and everything it carries reads back as it
// went in: the records and the level's old records through view::from_base64, the names
// (left out where the page makes them again), the header lines from their runs, the warnings,
// the shader names, and the changes as changes::compare finds them. Text that is not UTF-8
// comes back as UTF-8 with its ASCII bytes in their places.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/record_kinds.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "io/endian.h"
#include "level/changes.h"
#include "view/base64.h"
#include "view/page.h"

namespace levelc::fuzz {
namespace {

// A JSON value as the page writes them: objects, arrays, strings, whole numbers, true, false.
struct json_value {
  enum class kind { object, array, string, number, boolean } is = kind::number;
  std::vector<json_value> items;  // an array's, or an object's members in order
  std::string key;                // a member's name
  std::string text;               // a string's, decoded
  std::int64_t number = 0;
  bool truth = false;

  const json_value& operator[](std::string_view name) const {
    for (const json_value& member : items)
      if (member.key == name) return member;
    check(false, "the page's data has the member", name);
    return *this;
  }
  bool has(std::string_view name) const {
    return std::any_of(items.begin(), items.end(), [&](const json_value& m) { return m.key == name; });
  }
};

void append_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A strict reader of the JSON the page writes; any other text is a finding.
class json_reader {
 public:
  explicit json_reader(std::string_view text) : text_(text) {}

  json_value document() {
    json_value v = value();
    check(at_ == text_.size(), "the page's data is one JSON value", std::string(text_.substr(at_, 80)));
    return v;
  }

 private:
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  void expect(char c) {
    check(peek() == c, "the page's data is JSON", std::string(1, c) + " expected at " + std::to_string(at_));
    ++at_;
  }
  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  json_value value() {
    json_value v;
    const char c = peek();
    if (c == '{') {
      v.is = json_value::kind::object;
      ++at_;
      if (peek() == '}') return ++at_, v;
      for (;;) {
        std::string key = string();
        expect(':');
        v.items.push_back(value());
        v.items.back().key = std::move(key);
        if (peek() == '}') return ++at_, v;
        expect(',');
      }
    }
    if (c == '[') {
      v.is = json_value::kind::array;
      ++at_;
      if (peek() == ']') return ++at_, v;
      for (;;) {
        v.items.push_back(value());
        if (peek() == ']') return ++at_, v;
        expect(',');
      }
    }
    if (c == '"') {
      v.is = json_value::kind::string;
      v.text = string();
      return v;
    }
    if (literal("true") || literal("false")) {
      v.is = json_value::kind::boolean;
      v.truth = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
      return v;
    }
    const std::size_t start = at_;
    if (peek() == '-') ++at_;
    while (peek() >= '0' && peek() <= '9') ++at_;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, v.number);
    check(error == std::errc() && end == text_.data() + at_ && at_ > start, "the page's data is JSON",
          "a value expected at " + std::to_string(start));
    return v;
  }

  std::string string() {
    expect('"');
    std::string out;
    for (;;) {
      check(at_ < text_.size(), "the page's data is JSON", "a string is not closed");
      const char c = text_[at_++];
      if (c == '"') return out;
      check(static_cast<unsigned char>(c) >= 0x20, "a JSON string holds no control character");
      if (c != '\\') {
        out += c;
        continue;
      }
      const char e = peek();
      ++at_;
      if (e == '"' || e == '\\' || e == '/') {
        out += e;
      } else if (e == 'u') {
        std::uint32_t code = 0;
        const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + std::min(at_ + 4, text_.size()), code, 16);
        check(error == std::errc() && end == text_.data() + at_ + 4, "a \\u escape has four hex digits");
        at_ += 4;
        append_utf8(out, code);
      } else {
        check(e == 'n' || e == 't' || e == 'r' || e == 'b' || e == 'f', "a JSON escape is one of JSON's");
        out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : '\f';
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

class string_out final : public io::text_out {
 public:
  void write(std::string_view text) override { text_.append(text); }
  std::string text_;
};

// Whether `text` is UTF-8: each sequence of its shortest form, no surrogate, nothing past
// U+10FFFF.
bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t code = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      code = (code << 6) | (c & 0x3F);
    }
    constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string ascii_of(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x80) out += c;
  return out;
}

// A text as the page must give it back: the same when it is UTF-8, else UTF-8 with the same
// ASCII bytes.
void check_text(const json_value& v, std::string_view original, std::string_view what) {
  check(v.is == json_value::kind::string, "a text is a JSON string", what);
  if (is_utf8(original)) {
    check(v.text == original, "a UTF-8 text reads back as it went in", what);
  } else {
    check(is_utf8(v.text) && ascii_of(v.text) == ascii_of(original), "a text that is not UTF-8 keeps its ASCII bytes",
          what);
  }
}

std::vector<std::byte> base64_member(const json_value& v, std::string_view what) {
  check(v.is == json_value::kind::string, "base64 data is a JSON string", what);
  const auto bytes = view::from_base64(v.text);
  check(bytes.has_value(), "the page's base64 decodes", what);
  return *bytes;
}

std::span<const std::byte> as_bytes(std::string_view s) { return {reinterpret_cast<const std::byte*>(s.data()), s.size()}; }

// A text from the input: mostly short ASCII, sometimes any bytes.
std::string text(byte_reader& in, std::size_t longest) {
  std::string t = in.bytes(in.u8() % (longest + 1));
  return t;
}

view::record_set make_set(byte_reader& in, const codecs::record_layout& layout) {
  view::record_set set;
  set.layout = &layout;
  const std::uint8_t how = in.u8();
  set.from = how % 3 == 0 ? view::origin::none : how % 3 == 1 ? view::origin::text : view::origin::level;
  set.file = text(in, 8);
  const std::size_t count = in.u8() % 6;
  std::string data = in.padded(count * layout.size);
  // A byte or two after the last whole record, which the page must leave out.
  data += in.bytes(in.u8() % 3);
  set.data.assign(as_bytes(data).begin(), as_bytes(data).end());
  std::size_t line = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t n = in.u8();
    // The split's name most of the time, else any text.
    set.names.push_back(n % 4 != 0 ? view::split_name(layout, i, count) : text(in, 10));
    // Header lines: often evenly spaced (a run), sometimes back before the line before.
    const std::uint8_t step = in.u8();
    line = step % 5 == 0 && line > step / 5 ? line - step / 5 : line + step % 7;
    set.lines.push_back(line);
  }
  for (std::size_t w = in.u8() % 3; w > 0; --w) {
    auto& lines = set.warnings[in.u8() % (count + 1)];
    lines.push_back(text(in, 12));
  }
  if ((how & 8) != 0) {
    const std::size_t before_count = in.u8() % 6;
    std::string before = data.substr(0, std::min(data.size(), before_count * layout.size));
    // The level's records: the page's with a few bytes replaced.
    before.resize(before_count * layout.size, '\0');
    for (std::size_t edits = in.u8() % 4; edits > 0 && !before.empty(); --edits) before[in.u8() % before.size()] = static_cast<char>(in.u8());
    set.before.emplace(as_bytes(before).begin(), as_bytes(before).end());
  }
  return set;
}

// One kind's part of the data against the set it was written from.
std::size_t check_kind(const json_value& v, const view::record_set& set, bool lights, const changes::shader_lists* shaders,
                       const char* kind) {
  const codecs::record_layout& layout = *set.layout;
  const std::size_t count = set.count();
  check(v["count"].number == static_cast<std::int64_t>(count) && v["size"].number == static_cast<std::int64_t>(layout.size),
        "the count and size of the records are written", kind);
  check_text(v["file"], set.file, "the records' file");
  check(v["fields"].items.size() == layout.fields.size(), "every field is named", kind);
  for (std::size_t f = 0; f < layout.fields.size(); ++f) {
    const json_value& row = v["fields"].items[f];
    check(row.items.size() == 3 && row.items[0].text == layout.fields[f].key &&
              row.items[2].number == static_cast<std::int64_t>(layout.fields[f].offset),
          "a field is written with its key and offset", layout.fields[f].key);
  }
  const auto records = base64_member(v["records"], "records");
  check(std::equal(records.begin(), records.end(), set.data.begin(), set.data.begin() + static_cast<std::ptrdiff_t>(count * layout.size)) &&
            records.size() == count * layout.size,
        "the records read back byte for byte", kind);

  // Names: those the page leaves out are the split's for their index.
  std::map<std::size_t, const json_value*> written;
  for (const json_value& name : v["names"].items) {
    const std::string& index = name.key;
    std::size_t i = 0;
    const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), i);
    check(error == std::errc() && end == index.data() + index.size() && i < set.names.size(),
          "a name is written under its record's index", index);
    written[i] = &name;
  }
  for (std::size_t i = 0; i < set.names.size(); ++i) {
    const auto found = written.find(i);
    if (found == written.end()) {
      check(set.names[i] == view::split_name(layout, i, count), "a name left out is the split's", set.names[i]);
    } else {
      check_text(*found->second, set.names[i], "a record's name");
    }
  }

  // Header lines: runs of [step, how many].
  std::vector<std::size_t> lines;
  const auto& runs = v["lines"].items;
  check(runs.size() % 2 == 0, "the header lines are pairs of step and count", kind);
  std::int64_t line = 0;
  for (std::size_t r = 0; r < runs.size(); r += 2) {
    check(runs[r + 1].number > 0, "a run of header lines is not empty", kind);
    for (std::int64_t n = 0; n < runs[r + 1].number; ++n) {
      line += runs[r].number;
      lines.push_back(static_cast<std::size_t>(line));
    }
  }
  check(lines == set.lines, "the header lines read back from their runs", kind);

  if (lights) {
    check(base64_member(v["colours"], "colours").size() == 3 * count, "each light has its colour's three bytes");
  }
  std::size_t warned = 0;
  for (const json_value& said : v["warnings"].items) {
    const std::string& index = said.key;
    std::size_t i = 0;
    std::from_chars(index.data(), index.data() + index.size(), i);
    const auto original = set.warnings.find(i);
    check(original != set.warnings.end() && original->second.size() == said.items.size(), "the warnings are written by record",
          index);
    for (std::size_t k = 0; k < said.items.size(); ++k) check_text(said.items[k], original->second[k], "a warning");
    ++warned;
  }
  check(warned == set.warnings.size(), "every record's warnings are written", kind);
  check(v["compared"].truth == set.before.has_value(), "the page says whether the level's records are there", kind);

  // Changes, when the records come from the text and the level has some to compare with.
  if (!set.before || set.from != view::origin::text) {
    check(!v.has("changes"), "changes are written only for a text compared with the level", kind);
    return 0;
  }
  const auto found = changes::compare(layout, std::span(set.data).first(count * layout.size), *set.before, shaders);
  const json_value& c = v["changes"];
  check(c["count"].number == static_cast<std::int64_t>(found.size()), "the changes are counted", kind);
  const auto indices = base64_member(c["index"], "change indices");
  const auto what = base64_member(c["what"], "change kinds");
  const auto old = base64_member(c["old"], "old records");
  check(indices.size() == 4 * found.size() && what.size() == found.size(), "each change has its index and kind", kind);
  std::vector<std::byte> want_old;
  for (std::size_t n = 0; n < found.size(); ++n) {
    check(io::read_u32_le(indices.data() + 4 * n) == found[n].index && std::to_integer<std::uint8_t>(what[n]) == found[n].what,
          "a change reads back", kind);
    if ((found[n].what & changes::change_flag::added) == 0) {
      const auto record = std::span(*set.before).subspan(found[n].index * layout.size, layout.size);
      want_old.insert(want_old.end(), record.begin(), record.end());
    }
  }
  check(old == want_old, "the level's records of the changes read back", kind);
  return found.size();
}

}  // namespace

void page_target(std::span<const std::uint8_t> data) {
  byte_reader in(data);
  view::level_records records;
  records.glows = make_set(in, codecs::glow_layout);
  records.lights = make_set(in, codecs::light_layout);
  const std::uint8_t how = in.u8();
  records.shaders_from = how % 3 == 0 ? view::origin::none : how % 3 == 1 ? view::origin::text : view::origin::level;
  for (std::size_t n = in.u8() % 5; n > 0; --n) records.shaders.push_back(text(in, 6));
  for (std::size_t n = in.u8() % 5; n > 0; --n) records.level_shaders.push_back(text(in, 6));
  const std::string level = text(in, 16);
  const std::string notice = text(in, 16);

  string_out out;
  const view::page_summary summary = view::write_page(records, level, out, notice);
  const std::string_view page = out.text_;
  check(page.starts_with(view::page_head) && page.ends_with(view::page_tail) &&
            page.size() >= view::page_head.size() + view::page_tail.size(),
        "the page is its head, the data and its tail");
  const std::string_view data_text = page.substr(view::page_head.size(), page.size() - view::page_head.size() - view::page_tail.size());
  check(data_text.find('<') == std::string_view::npos, "the data holds no '<'");
  const json_value doc = json_reader(data_text).document();

  check_text(doc["level"], level, "the level");
  check(doc.has("notice") == !notice.empty(), "a notice is written when there is one");
  if (!notice.empty()) check_text(doc["notice"], notice, "the notice");
  const auto& names = doc["shaders"]["names"].items;
  check(names.size() == records.shaders.size(), "every shader name is written");
  for (std::size_t i = 0; i < names.size(); ++i) check_text(names[i], records.shaders[i], "a shader name");
  const auto& before = doc["shaders"]["before"].items;
  check(before.size() == records.level_shaders.size(), "every shader name of the level is written");
  for (std::size_t i = 0; i < before.size(); ++i) check_text(before[i], records.level_shaders[i], "a shader name of the level");

  const changes::shader_lists lists{records.shaders, records.level_shaders};
  const bool compare_names = records.shaders_from == view::origin::text && !records.level_shaders.empty();
  const std::size_t changed = check_kind(doc["glows"], records.glows, false, compare_names ? &lists : nullptr, "glows") +
                              check_kind(doc["lights"], records.lights, true, nullptr, "lights");
  check(summary.glows == records.glows.count() && summary.lights == records.lights.count() && summary.changes == changed &&
            summary.warned == records.glows.warnings.size() + records.lights.warnings.size(),
        "the page's summary counts what it wrote");
}

}  // namespace levelc::fuzz
