#include "codecs/records.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "codecs/light_type.h"
#include "codecs/record_text.h"
#include "io/console.h"
#include "io/echo.h"
#include "io/endian.h"
#include "ini/number.h"

namespace levelc::codecs {
namespace {

// The longest section of any layout: a 20-digit index and 25 fields of four floats each at
// their longest exact text would still fit (the lights have 25 floats in all).
constexpr std::size_t max_section_chars = 16 + max_u64_chars + 16 * (16 + 4 * (max_exact_chars + 1)) + 1;

template <std::size_t N>
std::array<float, N> floats_at(const std::byte* bytes) {
  std::array<float, N> values;
  for (std::size_t i = 0; i < N; ++i) values[i] = io::read_f32_le(bytes + 4 * i);
  return values;
}

template <std::size_t N>
void put_floats(const std::array<float, N>& values, std::byte* bytes) {
  for (std::size_t i = 0; i < N; ++i) io::write_f32_le(bytes + 4 * i, values[i]);
}

void put_type(record_text<max_section_chars>& section, std::uint32_t type) {
  if (type < light_type_names.size()) {
    section.text(light_type_names[type]);
  } else {
    section.text("UNKNOWN_0x").hex(type);
  }
}

void put_value(record_text<max_section_chars>& section, field_kind kind, const std::byte* bytes,
               float_text notation) {
  switch (kind) {
    case field_kind::f32:
      section.real(io::read_f32_le(bytes), notation);
      return;
    case field_kind::vec3:
      section.real_list(floats_at<3>(bytes), notation);
      return;
    case field_kind::color4:
      section.real_list(floats_at<4>(bytes), notation);
      return;
    case field_kind::u16:
      section.decimal(io::read_u16_le(bytes));
      return;
    case field_kind::u32:
      section.decimal(io::read_u32_le(bytes));
      return;
    case field_kind::light_type:
      put_type(section, io::read_u32_le(bytes));
      return;
  }
}

// The texts one after the other (string concatenation with a literal first trips a false
// warning of some compilers).
template <typename... Texts>
std::string joined(const Texts&... texts) {
  std::string all;
  (all.append(std::string_view(texts)), ...);
  return all;
}

// The key of `keys` nearest to `key` by edit distance (a transposition counting as one edit),
// when it is near enough to be a slip: one edit in a short key, two in one of eight or more
// bytes. Empty when none is.
std::string_view nearest_key(std::string_view key, std::span<const record_field> fields) {
  std::string_view best;
  std::size_t best_distance = 3;
  for (const record_field& field : fields) {
    const std::string_view known = field.key;
    const std::size_t allowed = known.size() >= 8 ? 2 : 1;
    // Rows of the distance table: two back, one back and the current one.
    std::vector<std::size_t> older(known.size() + 1), previous(known.size() + 1), current(known.size() + 1);
    for (std::size_t j = 0; j <= known.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= key.size(); ++i) {
      current[0] = i;
      for (std::size_t j = 1; j <= known.size(); ++j) {
        const std::size_t change = key[i - 1] == known[j - 1] ? 0 : 1;
        current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
        if (i > 1 && j > 1 && key[i - 1] == known[j - 2] && key[i - 2] == known[j - 1])
          current[j] = std::min(current[j], older[j - 2] + 1);
      }
      older.swap(previous);
      previous.swap(current);
    }
    const std::size_t distance = previous[known.size()];
    if (distance <= allowed && distance < best_distance) {
      best = known;
      best_distance = distance;
    }
  }
  return best;
}

std::string shown_float(float value) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return {text.data(), result.ptr};
}

template <std::size_t N>
std::string shown_floats(const std::byte* bytes) {
  std::string text;
  for (std::size_t i = 0; i < N; ++i) {
    if (i != 0) text += ',';
    text += shown_float(io::read_f32_le(bytes + 4 * i));
  }
  return text;
}

std::string type_name(std::uint32_t type) {
  if (type < light_type_names.size()) return std::string(light_type_names[type]);
  std::array<char, max_u32_hex_chars> digits{};
  return joined("UNKNOWN_0x", std::string_view(digits.data(), static_cast<std::size_t>(put_hex(digits.data(), type) - digits.data())));
}

// A field's value as the record holds it, for a warning: floats in their shortest exact form.
std::string shown_field(field_kind kind, const std::byte* bytes) {
  switch (kind) {
    case field_kind::f32: return shown_float(io::read_f32_le(bytes));
    case field_kind::vec3: return shown_floats<3>(bytes);
    case field_kind::color4: return shown_floats<4>(bytes);
    case field_kind::u16: return std::to_string(io::read_u16_le(bytes));
    case field_kind::u32: return std::to_string(io::read_u32_le(bytes));
    case field_kind::light_type: break;
  }
  return type_name(io::read_u32_le(bytes));
}

std::size_t components_of(field_kind kind) {
  switch (kind) {
    case field_kind::vec3: return 3;
    case field_kind::color4: return 4;
    default: return 1;
  }
}

std::string ordinal(std::size_t n) {
  const std::size_t tens = n % 100;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return joined(std::to_string(n), suffix);
}

// What a warning adds after "is read as <value>" for a value not taken as written; empty when
// the value needs no more words (a number followed by other text).
std::string why_not_taken(const record_field& field, const ltx_reading& reading) {
  using taken = ltx_reading::taken;
  const std::string_view text = reading.found.item.value;
  if (text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos) return ": the value is empty";
  const std::size_t components = components_of(field.kind);
  if (components == 1) {
    switch (reading.how) {
      case taken::not_at_all: return ": it holds no number";
      case taken::out_of_range: {
        if (ltx::read_int64(text).value < 0) return ": a negative number for a field without a sign";
        return field.kind == field_kind::u16 ? ": beyond the field's range, 0 to 65535"
                                             : ": beyond the field's range, 0 to 4294967295";
      }
      default: return {};
    }
  }
  std::string why;
  if (reading.pieces < components) {
    why = joined(": ", std::to_string(reading.pieces), " of ", std::to_string(components),
                 " numbers; the missing ones are 0");
  } else if (reading.pieces > components) {
    why = joined(": ", std::to_string(reading.pieces), " numbers for ", std::to_string(components),
                 "; the ones after the ", ordinal(components), " are dropped");
  }
  if (reading.piece_taken != taken::whole) {
    why += why.empty() ? ": " : "; ";
    why += joined("the ", ordinal(reading.piece + 1), " number ",
                  reading.piece_taken == taken::not_at_all ? "is no number" : "is a number only in part");
  }
  return why;
}

// Builds records section after section into one working record, so that a field whose key
// is missing keeps what the previous section gave it, and names every value it does not take
// as written, where it stands.
class record_builder {
 public:
  record_builder(const record_layout& layout, const ini& doc, std::string_view file_name)
      : layout_(layout), doc_(doc), file_name_(file_name), working_(layout.size), line_of_field_(layout.fields.size()) {
    for (std::size_t line = 0; line < layout.text_order.size(); ++line) line_of_field_[layout.text_order[line]] = line;
    find_parents();
  }

  void build(std::string_view section, bool first, std::byte* out) {
    warn_repeated_headers(section);
    warn_parent_record(section);
    own_keys_found_ = 0;
    const std::span<const ltx_item> lines = lines_as_written(section);
    for (std::size_t f = 0; f < layout_.fields.size(); ++f) {
      const record_field& field = layout_.fields[f];
      if (lines.empty()) {
        read_field(section, field, first, doc_.find_item(section, field.key));
      } else {
        read_field(section, field, first, ltx_found{lines[line_of_field_[f]], section});
      }
    }
    warn_unknown_keys(section);
    std::memcpy(out, working_.data(), working_.size());
  }

 private:
  // "FILE:LINE: warning: TEXT", LINE being that of `where` in the text.
  void warn_at(std::string_view where, std::string_view text) const {
    std::string line(file_name_);
    if (const std::size_t number = doc_.line_of(where); number != 0) line.append(":").append(std::to_string(number));
    line.append(": warning: ").append(text);
    io::warn(line);
  }

  static std::string bracketed(std::string_view section) { return joined("[", io::echo(section), "]"); }

  // "[S] KEY 'TEXT'", with " from [P]" for a value found in a parent.
  std::string value_said(std::string_view section, const record_field& field, const ltx_found& found) const {
    std::string text = joined(bracketed(section), " ", field.key, " '", io::echo(found.item.value), "'");
    if (found.section != section) text += joined(" from ", bracketed(found.section));
    return text;
  }

  // The section's item lines when they are exactly the record's keys, each once, in the order
  // in which the split writes them, as in a file the split wrote; otherwise nothing. Each key's
  // lookup would then find its own line, so the lines stand in for the lookups.
  std::span<const ltx_item> lines_as_written(std::string_view section) const {
    const std::span<const ltx_item> lines = doc_.item_lines(section);
    if (lines.size() != layout_.text_order.size() || doc_.has_written_items(section)) return {};
    for (std::size_t line = 0; line < lines.size(); ++line) {
      if (lines[line].key != layout_.fields[layout_.text_order[line]].key) return {};
    }
    return lines;
  }

  // Reads the field from the item that the document's lookup gives for its key (`found`),
  // and names a value not taken as written or a key that is missing.
  void read_field(std::string_view section, const record_field& field, bool first,
                  const std::optional<ltx_found>& found) {
    std::byte* const bytes = working_.data() + field.offset;
    if (!found) {
      // A light type without its key still carries the previous section's text over.
      if (field.kind == field_kind::light_type) read_type(section, field, found, bytes);
      warn_missing(section, field, first);
      return;
    }
    count_own(section, *found);
    ltx_reading reading;
    reading.found = *found;
    const std::string_view text = found->item.value;
    switch (field.kind) {
      case field_kind::f32: {
        float value = 0;
        take_value(text, value, reading);
        io::write_f32_le(bytes, value);
        break;
      }
      case field_kind::vec3: {
        vec3 value{};
        take_value(text, value, reading);
        put_floats(value, bytes);
        break;
      }
      case field_kind::color4: {
        color4 value{};
        take_value(text, value, reading);
        put_floats(value, bytes);
        break;
      }
      case field_kind::u16: {
        std::uint16_t value = 0;
        take_value(text, value, reading);
        io::write_u16_le(bytes, value);
        break;
      }
      case field_kind::u32: {
        std::uint32_t value = 0;
        take_value(text, value, reading);
        io::write_u32_le(bytes, value);
        break;
      }
      case field_kind::light_type:
        read_type(section, field, found, bytes);
        return;
    }
    if (reading.how != ltx_reading::taken::whole) {
      warn_at(found->item.key, joined(value_said(section, field, *found), " is read as ",
                                      shown_field(field.kind, bytes), why_not_taken(field, reading)));
    }
  }

  // The type text carries over like a field; the type is made of it in every section.
  void read_type(std::string_view section, const record_field& field, const std::optional<ltx_found>& found,
                 std::byte* bytes) {
    if (found) type_text_.assign(found->item.value);
    const std::optional<std::uint32_t> type = light_type_from_text(type_text_);
    io::write_u32_le(bytes, type.value_or(point_light));
    // A missing key repeats the previous section's text, which has had its say already.
    if (!type && found) {
      warn_at(found->item.key,
              joined(value_said(section, field, *found), " is not point, spot or directional; built as point"));
    }
  }

  void warn_missing(std::string_view section, const record_field& field, bool first) {
    std::string text = joined(bracketed(section), " has no '", field.key, "'");
    if (doc_.has_parent(section)) text += ", nor have its parents";
    const std::string value = shown_field(field.kind, working_.data() + field.offset);
    if (first) {
      text += joined("; built as ", value, ", as no section comes before it");
    } else {
      text += joined("; the record keeps the previous section's value, ", value);
    }
    warn_at(section, text);
  }

  // Whether a record reads `key`. Sections usually list their keys in the text's order, so the
  // field after the last one found is tried first.
  bool known_key(std::string_view key) {
    const auto order = layout_.text_order;
    if (next_key_ < order.size() && layout_.fields[order[next_key_]].key == key) {
      ++next_key_;
      return true;
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (layout_.fields[order[i]].key != key) continue;
      next_key_ = i + 1;
      return true;
    }
    return false;
  }

  // Counts the keys a section holds itself (the lookup found them in the section's own items).
  void count_own(std::string_view section, const ltx_found& found) {
    if (found.section.data() == section.data()) ++own_keys_found_;
  }

  void warn_unknown_keys(std::string_view section) {
    const auto items = doc_.item_lines(section);
    // As many item lines as keys read from them: every line holds a key a record reads.
    if (items.size() == own_keys_found_) return;
    next_key_ = 0;
    for (const ltx_item& item : items) {
      if (known_key(item.key)) continue;
      std::string text = joined(bracketed(section), " unknown key '", io::echo(item.key), "'");
      if (const std::string_view near = nearest_key(item.key, layout_.fields); !near.empty()) {
        text += joined("; did you mean '", near, "'?");
      } else {
        text += joined("; no ", layout_.section_word, " reads it");
      }
      warn_at(item.key, text);
    }
  }

  void warn_repeated_headers(std::string_view section) {
    const auto& repeats = doc_.repeated_headers();
    while (next_repeat_ < repeats.size() && byte_order()(repeats[next_repeat_].later, section)) ++next_repeat_;
    for (; next_repeat_ < repeats.size() && repeats[next_repeat_].later == section; ++next_repeat_) {
      const ltx_repeat& repeat = repeats[next_repeat_];
      warn_at(repeat.later, joined("section ", bracketed(section), " again, first at line ",
                                   std::to_string(doc_.line_of(repeat.earlier)),
                                   "; the items under the earlier header are dropped"));
    }
  }

  // Which sections another names as its parent, and the first that does.
  void find_parents() {
    for (const auto& [child, list] : doc_.parents()) {
      std::vector<std::string> names;
      if (list.find(',') == std::string_view::npos) {
        names.emplace_back(list);
      } else {
        names = split_string(",", list, true);
      }
      for (const std::string& name : names) {
        if (doc_.section_exists(name)) parent_of_.emplace(name, child);
      }
    }
  }

  void warn_parent_record(std::string_view section) {
    if (parent_of_.empty()) return;
    const auto child = parent_of_.find(section);
    if (child == parent_of_.end()) return;
    warn_at(section, joined(bracketed(section), " is the parent of ", bracketed(child->second),
                            " and also becomes a ", layout_.section_word, " of its own"));
  }

  const record_layout& layout_;
  const ini& doc_;
  std::string_view file_name_;
  std::vector<std::byte> working_;
  std::string type_text_;
  std::map<std::string, std::string_view, std::less<>> parent_of_;
  std::size_t next_repeat_ = 0;
  std::size_t next_key_ = 0;  // in the text's order: the field the next item likely has
  std::vector<std::size_t> line_of_field_;  // each field's place in the text's order
  std::size_t own_keys_found_ = 0;  // of the section in hand
};

}  // namespace

void write_records(const record_layout& layout, std::span<const std::byte> data, io::text_out& out,
                   float_text notation) {
  assert(data.size() % layout.size == 0);
  const std::size_t records = data.size() / layout.size;
  const std::size_t width = section_index_width(records);
  // Each line's start, "key<equals>", made once: one copy a line rather than two.
  std::vector<std::string> starts;
  for (const std::size_t f : layout.text_order) starts.push_back(joined(layout.fields[f].key, layout.equals));
  const std::string header = joined("[", layout.section_word);
  record_text<max_section_chars> section;
  for (std::size_t i = 0; i < records; ++i) {
    const std::byte* const record = data.data() + i * layout.size;
    section.clear();
    section.text(header).zero_padded(i, width).text("]\n");
    for (std::size_t line = 0; line < starts.size(); ++line) {
      const record_field& field = layout.fields[layout.text_order[line]];
      section.text(starts[line]);
      put_value(section, field.kind, record + field.offset, notation);
      section.text("\n");
    }
    section.text("\n");
    out.write(section.view());
  }
}

std::vector<std::byte> build_records(const record_layout& layout, const ini& doc, std::string_view file_name) {
  std::vector<std::byte> data(doc.section_count() * layout.size);
  record_builder builder(layout, doc, file_name);
  std::byte* at = data.data();
  for (const auto& [name, items] : doc.sections()) {
    builder.build(name, at == data.data(), at);
    at += layout.size;
  }
  return data;
}

}  // namespace levelc::codecs
