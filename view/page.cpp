#include "view/page.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "codecs/light_type.h"
#include "codecs/number_format.h"
#include "codecs/record_kinds.h"
#include "codecs/record_text.h"
#include "io/endian.h"
#include "level/changes.h"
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
  // The shortest text that reads back as the float; JSON has no infinities or NaN, so those
  // are the strings "inf", "-inf" and "nan".
  json& real(double value, bool as_float = true) {
    if (std::isnan(value)) return raw("\"nan\"");
    if (std::isinf(value)) return raw(value < 0 ? "\"-inf\"" : "\"inf\"");
    // Whole numbers, common among colours, attenuations and ids, take the integer path.
    if (value == std::trunc(value) && std::fabs(value) < 1e15 && !(value == 0 && std::signbit(value))) {
      const auto whole = static_cast<std::int64_t>(value);
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
      return raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    char digits[40];
    const auto end = as_float ? std::to_chars(digits, digits + sizeof digits, static_cast<float>(value)).ptr
                              : std::to_chars(digits, digits + sizeof digits, value).ptr;
    return raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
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

std::size_t float_count(codecs::field_kind kind) {
  switch (kind) {
    case codecs::field_kind::vec3: return 3;
    case codecs::field_kind::color4: return 4;
    default: return 1;
  }
}

// One record's values in field order, each float and integer as a number.
void record_values(json& j, const codecs::record_layout& layout, const std::byte* record, bool& first) {
  for (const codecs::record_field& field : layout.fields) {
    const std::byte* at = record + field.offset;
    switch (field.kind) {
      case codecs::field_kind::f32:
      case codecs::field_kind::vec3:
      case codecs::field_kind::color4:
        for (std::size_t i = 0; i < float_count(field.kind); ++i) j.next(first).real(io::read_f32_le(at + 4 * i));
        break;
      case codecs::field_kind::u16:
        j.next(first).num(io::read_u16_le(at));
        break;
      case codecs::field_kind::u32:
      case codecs::field_kind::light_type:
        j.next(first).num(io::read_u32_le(at));
        break;
    }
  }
}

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

float f32_field(const codecs::record_layout& layout, const std::byte* record, std::string_view key,
                std::size_t component = 0) {
  for (const codecs::record_field& field : layout.fields)
    if (field.key == key) return io::read_f32_le(record + field.offset + 4 * component);
  return 0;
}

// The kind's part of the data: its field table, names, header lines, values, warnings, the
// colour of each light, and what the edits changed.
std::size_t write_kind(json& j, const record_set& set, bool lights, extent& ground,
                       const changes::shader_lists* shaders = nullptr) {
  const codecs::record_layout& layout = *set.layout;
  j.raw("{\"from\":").str(origin_word(set.from)).raw(",\"file\":").str(set.file);
  j.raw(",\"fields\":[");
  bool first = true;
  for (const codecs::record_field& field : layout.fields)
    j.next(first).raw("[").str(field.key).raw(",").str(kind_word(field.kind)).raw("]");
  // A name as the split writes it for its index is 0: the page makes it again.
  const std::size_t width = codecs::section_index_width(set.count());
  j.raw("],\"word\":").str(layout.section_word).raw(",\"width\":").num(width).raw(",\"names\":[");
  first = true;
  for (std::size_t i = 0; i < set.names.size(); ++i) {
    j.next(first);
    if (is_split_name(layout.section_word, width, i, set.names[i])) {
      j.raw("0");
    } else {
      j.str(set.names[i]);
    }
  }
  // Lines as steps from the line before: short numbers for a text laid out as the split wrote it.
  j.raw("],\"lines\":[");
  first = true;
  std::size_t previous = 0;
  for (const std::size_t line : set.lines) {
    j.next(first);
    if (line >= previous) {
      j.num(line - previous);
    } else {
      j.raw("-").num(previous - line);
    }
    previous = line;
  }
  j.raw("],\"values\":[");
  first = true;
  const std::size_t count = set.count();
  for (std::size_t i = 0; i < count; ++i) {
    const std::byte* record = set.data.data() + i * layout.size;
    record_values(j, layout, record, first);
    const float reach = f32_field(layout, record, lights ? "range" : "radius");
    ground.add(f32_field(layout, record, "position", 0), f32_field(layout, record, "position", 2), reach);
  }
  j.raw("]");
  if (lights) {
    j.raw(",\"colours\":[");
    first = true;
    for (std::size_t i = 0; i < count; ++i) {
      const std::byte* record = set.data.data() + i * layout.size;
      j.next(first).str(css(light_colour(f32_field(layout, record, "diffuse", 0),
                                         f32_field(layout, record, "diffuse", 1),
                                         f32_field(layout, record, "diffuse", 2))));
    }
    j.raw("]");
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
  // Changes: [index, flags, old values or [] ]; a removed record's name is the split's.
  j.raw(",\"changes\":[");
  std::size_t changes = 0;
  if (set.before && set.from == origin::text) {
    first = true;
    const std::vector<changes::change> found = changes::compare(layout, set.data, *set.before, shaders);
    const std::size_t before_count = set.before->size() / layout.size;
    for (const changes::change& c : found) {
      j.next(first).raw("[").num(c.index).raw(",").num(c.what).raw(",[");
      if ((c.what & changes::change_flag::added) == 0) {
        bool first_value = true;
        const std::byte* old = set.before->data() + c.index * layout.size;
        record_values(j, layout, old, first_value);
        ground.add(f32_field(layout, old, "position", 0), f32_field(layout, old, "position", 2));
      }
      j.raw("]");
      if ((c.what & changes::change_flag::removed) != 0) j.raw(",").str(split_name(layout, c.index, before_count));
      j.raw("]");
    }
    changes = found.size();
  }
  j.raw("]}");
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
    extent ground;
    j.raw("{\"level\":").str(level);
    if (!notice.empty()) j.raw(",\"notice\":").str(notice);
    j.raw(",\"shaders\":{\"from\":").str(origin_word(records.shaders_from)).raw(",\"names\":[");
    bool first = true;
    for (const std::string& name : records.shaders) j.next(first).str(name);
    j.raw("],\"colours\":[");
    first = true;
    for (std::size_t i = 0; i < records.shaders.size(); ++i) j.next(first).str(css(shader_colour(i)));
    j.raw("]},\"glows\":");
    // A glow whose number names another shader than in the level is changed, whatever its bytes.
    const changes::shader_lists names{records.shaders, records.level_shaders};
    const bool compare_names = records.shaders_from == origin::text && !records.level_shaders.empty();
    summary.changes += write_kind(j, records.glows, false, ground, compare_names ? &names : nullptr);
    j.raw(",\"lights\":");
    summary.changes += write_kind(j, records.lights, true, ground);
    j.raw(",\"ground\":");
    if (ground.empty()) {
      j.raw("null");
    } else {
      const auto box = ground.box();
      j.raw("[").real(box[0], false).raw(",").real(box[1], false).raw(",").real(box[2], false).raw(",")
          .real(box[3], false).raw("]");
    }
    j.raw("}");
  }
  out.write(page_tail);
  return summary;
}

}  // namespace levelc::view
