#include "codecs/records.h"

// The build's side of the records: each section of a text read into one record, every value
// not taken as written named where it stands.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "codecs/light_type.h"
#include "codecs/record_fields.h"
#include "codecs/record_warnings.h"
#include "codecs/section_order.h"
#include "codecs/worker.h"
#include "io/echo.h"
#include "io/endian.h"
#include "io/large_pages.h"

namespace levelc::codecs {
namespace {

// Fewer sections than this are built on one thread: starting a worker would cost more than it
// saves.
constexpr std::size_t shared_build_sections = 1024;

// The record `i` of the level a build replaces, when that level is known and has it; null
// otherwise.
const std::byte* level_record(const level_records& before, std::size_t size, std::size_t i) {
  if (!before || (i + 1) * size > before->size()) return nullptr;
  return before->data() + i * size;
}


// Builds records section after section into one working record, so that a field whose key
// is missing keeps what the previous section gave it, and names every value it does not take
// as written, where it stands.
class record_builder {
 public:
  record_builder(const record_layout& layout, const ini& doc, std::string_view file_name, io::diagnostics& sink,
                 const std::optional<shader_names>& shaders, level_records before)
      : layout_(layout),
        doc_(doc),
        file_name_(file_name),
        sink_(sink),
        shaders_(shaders),
        before_(before),
        working_(layout.size),
        line_of_field_(layout.fields.size()) {
    for (std::size_t line = 0; line < layout.text_order.size(); ++line) line_of_field_[layout.text_order[line]] = line;
    if (shaders_) {
      for (std::size_t f = 0; f < layout.fields.size(); ++f) {
        if (!layout.shader_key.empty() && layout.fields[f].key == layout.shader_key) shader_field_ = f;
      }
    }
    find_parents();
    out_of_place_ = find_sections_out_of_place(doc, layout.section_word);
  }

  void build(std::size_t index, std::byte* out) {
    index_ = index;
    const std::string_view section = doc_.section_name(index);
    const bool first = index == 0;
    warn_repeated_headers(section);
    warn_parent_record(section);
    warn_out_of_place(index);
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
    warn_missing_keys();
    doc_.warn_missing_parents(section);
    say_warnings();
    std::memcpy(out, working_.data(), working_.size());
  }

  // A section whose `record` build_plain_section made: the warnings about its header, which
  // come before those of its keys, and what the next section carries over from it (every
  // field, as every key was there).
  void take_plain(std::size_t index, const std::byte* record) {
    index_ = index;
    const std::string_view section = doc_.section_name(index);
    warn_repeated_headers(section);
    warn_parent_record(section);
    warn_out_of_place(index);
    if (shader_field_) {
      // The section's lines are cut again only for the warning, which is rare.
      const record_field& field = layout_.fields[*shader_field_];
      if (io::read_u16_le(record + field.offset) > shaders_->names) {
        const std::span<const ltx_item> lines = doc_.item_lines(section);
        warn_shader_beyond(section, field, ltx_found{lines[line_of_field_[*shader_field_]], section},
                           record + field.offset);
      }
    }
    doc_.warn_missing_parents(section);
    say_warnings();
    std::memcpy(working_.data(), record, working_.size());
    for (const record_field& field : layout_.fields) {
      if (field.kind == field_kind::light_type) type_text_ = type_name(io::read_u32_le(record + field.offset));
    }
  }

  // The warnings not said yet, in the order of their lines, once `data` holds every record:
  // the one about the sections out of place is said against the level's records.
  void finish(std::span<const std::byte> data) {
    if (order_warning_) {
      const auto [moved, shown] = records_moved_against(data, *before_, layout_.size);
      if (moved == 0) {
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(*order_warning_));
      } else {
        std::string& text = pending_[*order_warning_].second.text;
        text += joined("; against the level it replaces, ", std::to_string(moved),
                       moved == 1 ? " record changes its place (" : " records change their place (", shown, ")",
                       order_tail_);
      }
    }
    say_warnings(true);
  }

 private:
  // "FILE:LINE: warning: TEXT", LINE being that of `where` in the text; said with the
  // section's other warnings once the section is built.
  void warn_at(std::string_view where, std::string_view text) {
    const std::size_t line = doc_.line_of(where);
    // A warning without a line (a multi-line value) keeps its place after the one before it.
    const std::size_t order = line != 0 ? line : pending_.empty() ? 0 : pending_.back().first;
    pending_.emplace_back(order, io::diagnostic{io::severity::warning, std::string(file_name_), line,
                                                std::string(text), true});
  }

  // The section's warnings in the order of their lines: its keys are read in the record's
  // order, which need not be the text's. Sections are built in name order, which is the
  // file's when every section stands where it sorts; otherwise the warnings of the whole file
  // wait for `finish`, so that they still come in the order of their lines.
  void say_warnings(bool at_end = false) {
    if (pending_.empty() || (out_of_place_.first && !at_end)) return;
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, d] : pending_) sink_.report(std::move(d));
    pending_.clear();
  }

  static std::string bracketed(std::string_view section) { return joined("[", io::echo(section), "]"); }

  // Whether a ";" follows `value` on its line, after blanks alone: the rest of the line was a
  // comment, which may have cut the value short. Only a value that stands in a loaded text is
  // looked behind, and no further than that text's end, after which a mapped text may have no
  // byte at all.
  bool comment_after(std::string_view value) const {
    const std::string_view rest = doc_.text_after(value);
    const std::size_t at = rest.find_first_not_of(" \t");
    return at != std::string_view::npos && rest[at] == ';';
  }

  // "[S] KEY 'TEXT'", with " from [P]" for a value found in a parent.
  std::string value_said(std::string_view section, const record_field& field, const ltx_found& found) const {
    std::string text = joined(bracketed(section), " ", field.key, " '", io::echo_ascii(found.item.value), "'");
    if (found.section != section) text += joined(" from ", bracketed(found.section));
    return text;
  }

  // The section's item lines when they are laid out as the split writes them and no written
  // item stands beside them; otherwise nothing.
  std::span<const ltx_item> lines_as_written(std::string_view section) const {
    const std::span<const ltx_item> lines = doc_.item_lines(section);
    if (!laid_out_as_written(layout_, lines) || doc_.has_written_items(section)) return {};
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
    if (field.kind == field_kind::light_type) {
      read_type(section, field, found, bytes);
      return;
    }
    ltx_reading reading;
    reading.found = *found;
    take_field(field.kind, found->item.value, bytes, reading);
    const bool whole = reading.how == ltx_reading::taken::whole;
    std::string notes = whole ? std::string() : why_not_taken(field, reading);
    if (float_out_of_range(field, bytes)) {
      const std::string range = float_range_note(field, found->item.value, bytes);
      if (!range.empty()) notes += notes.empty() ? range : joined(";", std::string_view(range).substr(1));
    }
    // A value the level already had at this record is the level's, not a slip of the text.
    if (value_suspect(field, bytes) && !level_holds(field, bytes, level_record(before_, layout_.size, index_))) {
      const std::string note = value_note(field, found->item.value, bytes);
      if (!note.empty()) notes += notes.empty() ? note : joined(";", std::string_view(note).substr(1));
    }
    if (!whole && comment_after(found->item.value)) {
      notes += joined(notes.empty() ? ": " : "; ", "the rest of the line after ';' is a comment");
    }
    if (!whole || !notes.empty()) {
      warn_at(found->item.key,
              joined(value_said(section, field, *found), " is read as ", shown_field(field.kind, bytes), notes));
    }
    if (shader_field_ && &field == &layout_.fields[*shader_field_]) warn_shader_beyond(section, field, *found, bytes);
  }

  // A shader number beyond the folder's shader list: the level would point past its list.
  void warn_shader_beyond(std::string_view section, const record_field& field, const ltx_found& found,
                          const std::byte* bytes) {
    const std::uint32_t number = io::read_u16_le(bytes);
    if (number <= shaders_->names) return;
    if (shaders_->names == 0) {
      // The empty list is said once, before the glows' warnings.
      warn_at(found.item.key, joined(value_said(section, field, found), " names no shader: ", shaders_->file,
                                     " is empty, and only 0, the empty name, names none there"));
      return;
    }
    warn_at(found.item.key,
            joined(value_said(section, field, found), " names no shader: ", shaders_->file, " holds ",
                   std::to_string(shaders_->names), shaders_->names == 1 ? " name" : " names",
                   ", numbered 1 to ", std::to_string(shaders_->names), " (0 is the empty name)"));
  }

  // The type text carries over like a field; the type is made of it in every section.
  void read_type(std::string_view section, const record_field& field, const std::optional<ltx_found>& found,
                 std::byte* bytes) {
    if (found) type_text_.assign(found->item.value);
    const std::optional<std::uint32_t> type = light_type_from_text(type_text_);
    io::write_u32_le(bytes, type.value_or(point_light));
    // A missing key repeats the previous section's text, which has had its say already.
    if (!type && found) {
      std::string text = joined(value_said(section, field, *found), " is not point, spot or directional; built as point");
      if (const std::string_view meant = meant_type(found->item.value); !meant.empty())
        text += joined("; did you mean '", meant, "'?");
      warn_at(found->item.key, text);
    }
  }

  // A key the section lacks: said once the section's unknown keys are known, as one of them may
  // be its misspelling.
  void warn_missing(std::string_view section, const record_field& field, bool first) {
    std::string consequence;
    const std::string value = shown_field(field.kind, working_.data() + field.offset);
    if (first) {
      consequence = joined("built as ", value, ", as no section comes before it in name order");
    } else {
      consequence = joined("the record keeps the value of ", bracketed(doc_.section_name(index_ - 1)),
                           ", the section before it in name order: ", value);
    }
    std::string lacks = joined("has no '", field.key, "'");
    if (doc_.has_parent(section)) lacks += ", nor have its parents";
    missing_.push_back({section, field.key, std::move(lacks), std::move(consequence), false});
  }

  // The missing keys that no unknown key explained, at the section's header.
  void warn_missing_keys() {
    for (const missing_key& m : missing_) {
      if (!m.explained) warn_at(m.section, joined(bracketed(m.section), " ", m.lacks, "; ", m.consequence));
    }
    missing_.clear();
  }

  // The field a record reads for `key`, if any. Sections usually list their keys in the text's
  // order, so the field after the last one found is tried first.
  std::optional<std::size_t> known_key(std::string_view key) {
    const auto order = layout_.text_order;
    if (next_key_ < order.size() && layout_.fields[order[next_key_]].key == key) return order[next_key_++];
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (layout_.fields[order[i]].key != key) continue;
      next_key_ = i + 1;
      return order[i];
    }
    return std::nullopt;
  }

  // Counts the keys a section holds itself (the lookup found them in the section's own items).
  void count_own(std::string_view section, const ltx_found& found) {
    if (found.section.data() == section.data()) ++own_keys_found_;
  }

  // The section's item lines that hold no key a record reads, a key given again, or what looks
  // like the next section's header without its "[".
  void warn_unknown_keys(std::string_view section) {
    const auto items = doc_.item_lines(section);
    // As many item lines as keys read from them: every line holds a key a record reads, once.
    if (items.size() == own_keys_found_) return;
    next_key_ = 0;
    std::vector<std::string_view> first_line(layout_.fields.size());
    for (const ltx_item& item : items) {
      if (const auto f = known_key(item.key)) {
        if (first_line[*f].empty()) {
          first_line[*f] = item.key;
        } else {
          warn_at(item.key, joined(bracketed(section), " '", item.key, "' again, first at line ",
                                   std::to_string(doc_.line_of(first_line[*f])), "; the build takes this later value, '",
                                   io::echo_ascii(item.value), "'"));
        }
        continue;
      }
      if (looks_like_header(item)) {
        warn_at(item.key, joined(bracketed(section), " '", io::echo(item.key),
                                 "' looks like a section header without its '['; it is read as an unknown key, and "
                                 "the lines after it belong to ", bracketed(section)));
        continue;
      }
      std::string text = joined(bracketed(section), " unknown key '", io::echo(item.key), "'");
      if (const std::string_view near = nearest_key(item.key, layout_.fields); !near.empty()) {
        text += joined("; did you mean '", near, "'?");
        // The key the section lacks because of this slip: one warning says both.
        for (missing_key& m : missing_) {
          if (m.key != near || m.explained) continue;
          m.explained = true;
          text += joined(" The section ", m.lacks, "; ", m.consequence);
        }
      } else {
        text += joined("; no ", layout_.section_word, " reads it");
      }
      warn_at(item.key, text);
    }
  }

  // "name]" alone on a line, or "[name" lost before it: a header that lost a bracket.
  static bool looks_like_header(const ltx_item& item) {
    const std::size_t end = item.key.find_last_not_of(" \t");
    return item.value.empty() && end != std::string_view::npos && item.key[end] == ']' && end > 0;
  }

  // The first section, in the file, that sorts elsewhere than it stands: which record it becomes.
  void warn_out_of_place(std::size_t index) {
    if (out_of_place_.first != index) return;
    const std::size_t count = doc_.section_count();
    const std::string_view section = doc_.section_name(index);
    std::string text = joined(bracketed(section), " becomes ", layout_.section_word, " record ", std::to_string(index),
                              ", as records follow the sorted section names, not the file's order");
    std::string tail = "; name it so that it sorts where it stands";
    if (const std::size_t others = out_of_place_.others; others > 0) {
      tail += joined(" (", std::to_string(others), others == 1 ? " more section sorts" : " more sections sort",
                     " elsewhere than it stands)");
    }
    if (before_) {
      // Which records move is known once all are built (finish): against the level's, none
      // may have moved at all, as when a section was cut and pasted at the file's end.
      warn_at(section, text);
      order_warning_ = pending_.size() - 1;
      order_tail_ = std::move(tail);
      return;
    }
    if (const std::size_t after = count - 1 - index; after > 0) {
      text += joined("; the ", std::to_string(after), after == 1 ? " record after it moves" : " records after it move",
                     " one place");
    }
    warn_at(section, text + tail);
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
  io::diagnostics& sink_;
  const std::optional<shader_names>& shaders_;
  level_records before_;
  // The warning about the sections out of place, in pending_, when it waits for the level's
  // records to be compared (finish), and the words that end it.
  std::optional<std::size_t> order_warning_;
  std::string order_tail_;
  // The warnings of the section in hand, each with the line it is ordered by.
  std::vector<std::pair<std::size_t, io::diagnostic>> pending_;
  std::vector<std::byte> working_;
  std::string type_text_;
  std::map<std::string, std::string_view, std::less<>> parent_of_;
  std::size_t next_repeat_ = 0;
  std::size_t next_key_ = 0;  // in the text's order: the field the next item likely has
  std::vector<std::size_t> line_of_field_;  // each field's place in the text's order
  std::size_t own_keys_found_ = 0;  // of the section in hand
  std::size_t index_ = 0;           // of the section in hand
  std::optional<std::size_t> shader_field_;  // the field that numbers a shader, when the list is known
  // A key the section in hand lacks, and what the record does without it.
  struct missing_key {
    std::string_view section;
    std::string_view key;
    std::string lacks;        // "has no 'KEY'", and its parents
    std::string consequence;  // what the record holds instead
    bool explained = false;   // said with the unknown key that is its misspelling
  };
  std::vector<missing_key> missing_;
  sections_out_of_place out_of_place_;
};


}  // namespace

std::vector<std::byte> build_records(const record_layout& layout, const ini& doc, std::string_view file_name,
                                     io::diagnostics& sink, const std::optional<shader_names>& shaders,
                                     workers count, level_records before) {
  const std::size_t sections = doc.section_count();
  std::vector<std::byte> data;
  io::reserve_on_large_pages(data, sections * layout.size);
  data.resize(sections * layout.size);
  const auto record = [&](std::size_t i) { return data.data() + i * layout.size; };
  record_builder builder(layout, doc, file_name, sink, shaders, before);
  // With a worker, it makes the records of the later half of the sections that need no word
  // (those of a file as the split wrote it) while this thread builds the earlier half; this one
  // then goes through the later half in order, for the warnings and for every record the worker
  // did not make. Either way the bytes and the warnings are those of one pass in order.
  const std::size_t later = sections >= shared_build_sections && count > 0 ? sections / 2 : sections;
  std::vector<char> made(sections - later, 0);  // by the worker, for the later sections
  // The worker sees the sections through a view that reaches none of the document's caches,
  // the later records and their marks, and has nothing to say: a section it cannot make
  // without a word is left to this thread.
  worker_thread worker(later < sections ? count : 0,
                       [&layout, view = doc.sections_view(), later, records = std::span(data).subspan(later * layout.size),
                        marks = std::span(made), before] {
                         for (std::size_t i = 0; i < marks.size(); ++i) {
                           if (view.has_written_items(later + i)) continue;
                           marks[i] = build_plain_section(layout, view.body(later + i), records.data() + i * layout.size,
                                                          level_record(before, layout.size, later + i));
                         }
                       });
  // This thread's sections go the same way: a section that needs no word is made as the worker
  // makes it, and the builder adds what its header has to say and carries it over.
  const ltx_sections_view view = doc.sections_view();
  for (std::size_t i = 0; i < later; ++i) {
    if (!view.has_written_items(i) &&
        build_plain_section(layout, view.body(i), record(i), level_record(before, layout.size, i))) {
      builder.take_plain(i, record(i));
    } else {
      builder.build(i, record(i));
    }
  }
  worker.join();
  for (std::size_t i = later; i < sections; ++i) {
    if (made[i - later]) {
      builder.take_plain(i, record(i));
    } else {
      builder.build(i, record(i));
    }
  }
  builder.finish(data);
  return data;
}

}  // namespace levelc::codecs
