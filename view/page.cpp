#include "view/page.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "codecs/light_type.h"
#include "codecs/number_format.h"
#include "codecs/record_kinds.h"
#include "codecs/record_text.h"
#include "io/endian.h"
#include "level/changes.h"
#include "view/base64.h"
#include "view/look.h"

namespace levelc::view {
namespace {

// The length of the UTF-8 sequence at the start of `text`, 0 when none starts there.
std::size_t utf8_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (first < 0x80) return 1;
  if (first >= 0xC2 && first <= 0xDF) length = 2;
  else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// Appends JSON to a buffer that goes out in large pieces.
class json {
 public:
  explicit json(io::text_out& out) : out_(&out) {}
  ~json() { flush(); }
  json(const json&) = delete;
  json& operator=(const json&) = delete;

  json& raw(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= (std::size_t{1} << 20)) flush();
    return *this;
  }
  json& str(std::string_view text) {
    append_json_string(buffer_, text);
    return raw({});
  }
  json& num(std::uint64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  // The base64 text of `bytes`, in pieces that keep the buffer small.
  json& base64(std::span<const std::byte> bytes) {
    constexpr std::size_t piece = 3 << 18;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      append_base64(buffer_, bytes.subspan(at, std::min(piece, bytes.size() - at)));
      raw({});
    }
    return *this;
  }
  // "," before every element of a list but the first.
  json& next(bool& first) {
    if (!first) raw(",");
    first = false;
    return *this;
  }
  void flush() {
    if (buffer_.empty()) return;
    out_->write(buffer_);
    buffer_.clear();
  }

 private:
  io::text_out* out_;
  std::string buffer_;
};

const char* kind_word(codecs::field_kind kind) {
  switch (kind) {
    case codecs::field_kind::f32: return "f32";
    case codecs::field_kind::vec3: return "vec3";
    case codecs::field_kind::color4: return "color4";
    case codecs::field_kind::u16: return "u16";
    case codecs::field_kind::u32: return "u32";
    case codecs::field_kind::light_type: return "type";
  }
  return "";
}

const char* origin_word(origin from) {
  switch (from) {
    case origin::none: return "none";
    case origin::text: return "text";
    case origin::level: return "level";
  }
  return "";
}

// Whether `name` is the word and the index, zero-padded to `width` digits.
bool is_split_name(std::string_view word, std::size_t width, std::size_t index, std::string_view name) {
  if (!name.starts_with(word)) return false;
  name.remove_prefix(word.size());
  const std::size_t digits = codecs::decimal_digits(index);
  const std::size_t size = digits > width ? digits : width;
  if (name.size() != size) return false;
  for (std::size_t i = size; i-- > 0; index /= 10)
    if (name[i] != static_cast<char>('0' + index % 10)) return false;
  return true;
}

const codecs::record_field* field_of(const codecs::record_layout& layout, std::string_view key) {
  for (const codecs::record_field& field : layout.fields)
    if (field.key == key) return &field;
  return nullptr;
}

float f32_field(const codecs::record_layout& layout, const std::byte* record, std::string_view key,
                std::size_t component = 0) {
  const codecs::record_field* field = field_of(layout, key);
  return field == nullptr ? 0 : io::read_f32_le(record + field->offset + 4 * component);
}

// What the script draws each kind's records with, by the keys of their fields.
struct roles {
  std::vector<std::pair<std::string_view, std::string_view>> keys;  // role, field key
};
const roles glow_roles{{{"position", "position"}, {"reach", "radius"}, {"shader", "shader_texture_id"}}};
const roles light_roles{{{"position", "position"},
                         {"reach", "range"},
                         {"colour", "diffuse"},
                         {"direction", "direction"},
                         {"type", "type"},
                         {"outer", "phi"},
                         {"inner", "theta"}}};

// The kind's part of the data: its field table and the roles of its fields, its records as the
// chunk holds them, the names that are not the split's, the header lines, the warnings, the
// colour of each light, and what the edits changed.
std::size_t write_kind(json& j, const record_set& set, const roles& kind_roles, bool lights,
                       const changes::shader_lists* shaders = nullptr) {
  const codecs::record_layout& layout = *set.layout;
  const std::size_t count = set.count();
  j.raw("{\"from\":").str(origin_word(set.from)).raw(",\"file\":").str(set.file);
  j.raw(",\"size\":").num(layout.size).raw(",\"count\":").num(count).raw(",\"fields\":[");
  bool first = true;
  for (const codecs::record_field& field : layout.fields)
    j.next(first).raw("[").str(field.key).raw(",").str(kind_word(field.kind)).raw(",").num(field.offset).raw("]");
  j.raw("],\"roles\":{");
  first = true;
  for (const auto& [role, key] : kind_roles.keys) {
    if (field_of(layout, key) == nullptr) continue;
    j.next(first).str(role).raw(":").str(key);
  }
  j.raw("},\"records\":\"").base64(std::span(set.data).first(count * layout.size)).raw("\"");
  // A name as the split writes it for its index is left out: the page makes it again.
  const std::size_t width = codecs::section_index_width(count);
  j.raw(",\"word\":").str(layout.section_word).raw(",\"width\":").num(width).raw(",\"names\":{");
  first = true;
  for (std::size_t i = 0; i < set.names.size(); ++i)
    if (!is_split_name(layout.section_word, width, i, set.names[i])) j.next(first).raw("\"").num(i).raw("\":").str(set.names[i]);
  // Header lines as runs of equal steps from the line before: [step, how many, ...]. A text laid
  // out as the split wrote it is one run.
  j.raw("},\"lines\":[");
  first = true;
  std::size_t previous = 0;
  for (std::size_t i = 0; i < set.lines.size();) {
    const auto step = static_cast<std::int64_t>(set.lines[i]) - static_cast<std::int64_t>(previous);
    std::size_t run = 1;
    while (i + run < set.lines.size() &&
           static_cast<std::int64_t>(set.lines[i + run]) - static_cast<std::int64_t>(set.lines[i + run - 1]) == step)
      ++run;
    j.next(first);
    if (step < 0) j.raw("-");
    j.num(static_cast<std::uint64_t>(step < 0 ? -step : step)).raw(",").num(run);
    previous = set.lines[i + run - 1];
    i += run;
  }
  j.raw("]");
  if (lights) {
    // Each light's colour as three bytes (red, green, blue).
    std::vector<std::byte> colours;
    colours.reserve(3 * count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::byte* record = set.data.data() + i * layout.size;
      const rgb c = light_colour(f32_field(layout, record, "diffuse", 0), f32_field(layout, record, "diffuse", 1),
                                 f32_field(layout, record, "diffuse", 2));
      for (const std::uint8_t v : {c.r, c.g, c.b}) colours.push_back(static_cast<std::byte>(v));
    }
    j.raw(",\"colours\":\"").base64(colours).raw("\"");
  }
  j.raw(",\"warnings\":{");
  first = true;
  for (const auto& [index, lines_of] : set.warnings) {
    j.next(first).raw("\"").num(index).raw("\":[");
    bool first_line = true;
    for (const std::string& line : lines_of) j.next(first_line).str(line);
    j.raw("]");
  }
  j.raw("},\"compared\":").raw(set.before ? "true" : "false");
  // Changes: the indices (4 bytes each), what changed (a byte each) and the level's record of
  // each index that it has (all but the added ones), in index order.
  std::size_t changes = 0;
  if (set.before && set.from == origin::text) {
    const std::vector<changes::change> found = changes::compare(layout, set.data, *set.before, shaders);
    std::vector<std::byte> indices(4 * found.size()), what(found.size()), old;
    for (std::size_t n = 0; n < found.size(); ++n) {
      io::write_u32_le(indices.data() + 4 * n, static_cast<std::uint32_t>(found[n].index));
      what[n] = static_cast<std::byte>(found[n].what);
      if ((found[n].what & changes::change_flag::added) == 0) {
        const std::byte* record = set.before->data() + found[n].index * layout.size;
        old.insert(old.end(), record, record + layout.size);
      }
    }
    j.raw(",\"changes\":{\"count\":").num(found.size());
    j.raw(",\"width\":").num(codecs::section_index_width(set.before->size() / layout.size));
    j.raw(",\"index\":\"").base64(indices).raw("\",\"what\":\"").base64(what).raw("\",\"old\":\"").base64(old).raw("\"}");
    changes = found.size();
  }
  j.raw("}");
  return changes;
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string quoted;
  append_json_string(quoted, text);
  return quoted;
}

void append_json_string(std::string& quoted, std::string_view text) {
  quoted += '"';
  constexpr char hex[] = "0123456789abcdef";
  while (!text.empty()) {
    const unsigned char c = static_cast<unsigned char>(text.front());
    if (c >= 0x80) {
      const std::size_t length = utf8_length(text);
      if (length == 0) {
        quoted += "\\ufffd";
        text.remove_prefix(1);
      } else {
        quoted.append(text.substr(0, length));
        text.remove_prefix(length);
      }
      continue;
    }
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == 0x7F) {
      quoted += "\\u00";
      quoted += hex[c >> 4];
      quoted += hex[c & 15];
    } else {
      quoted += static_cast<char>(c);
    }
    text.remove_prefix(1);
  }
  quoted += '"';
}

page_summary write_page(const level_records& records, std::string_view level, io::text_out& out,
                        std::string_view notice) {
  page_summary summary;
  summary.glows = records.glows.count();
  summary.lights = records.lights.count();
  summary.warned = records.glows.warnings.size() + records.lights.warnings.size();
  out.write(page_head);
  {
    json j(out);
    j.raw("{\"level\":").str(level);
    if (!notice.empty()) j.raw(",\"notice\":").str(notice);
    // The words the script shows for change kinds and light types, and their values.
    j.raw(",\"flags\":{\"moved\":").num(changes::change_flag::moved).raw(",\"changed\":").num(changes::change_flag::changed)
        .raw(",\"added\":").num(changes::change_flag::added).raw(",\"removed\":").num(changes::change_flag::removed);
    j.raw("},\"types\":{\"names\":[");
    bool first = true;
    for (const std::string_view name : codecs::light_type_names) j.next(first).str(name);
    j.raw("],\"other\":").str(codecs::unknown_type_prefix);
    j.raw(",\"cone\":").num(codecs::spot_light).raw(",\"arrow\":").num(codecs::directional_light);
    j.raw("},\"shaders\":{\"from\":").str(origin_word(records.shaders_from)).raw(",\"names\":[");
    first = true;
    for (const std::string& name : records.shaders) j.next(first).str(name);
    j.raw("],\"colours\":[");
    first = true;
    for (std::size_t i = 0; i < records.shaders.size(); ++i) j.next(first).str(css(shader_colour(i)));
    j.raw("],\"before\":[");
    first = true;
    for (const std::string& name : records.level_shaders) j.next(first).str(name);
    j.raw("]},\"glows\":");
    // A glow whose number names another shader than in the level is changed, whatever its bytes.
    const changes::shader_lists names{records.shaders, records.level_shaders};
    const bool compare_names = records.shaders_from == origin::text && !records.level_shaders.empty();
    summary.changes += write_kind(j, records.glows, glow_roles, false, compare_names ? &names : nullptr);
    j.raw(",\"lights\":");
    summary.changes += write_kind(j, records.lights, light_roles, true);
    j.raw("}");
  }
  out.write(page_tail);
  return summary;
}

}  // namespace levelc::view
