/*
 * Answers lookups by section and key, stores values written at run time, and warns about parents
 * that no section has. String reads go through find_value, which tries the section's own items
 * first and starts the parent search only when the key is not there. Written values sit in
 * written_, grouped under the section's stored name.
 */
#include <string>

#include "ini/ini.h"
#include "ini/parent_search.h"
#include "ini/pieces.h"
#include "io/echo.h"

namespace levelc {

bool ini::section_exists(std::string_view section) const { return find_section(section).has_value(); }

bool ini::has_parent(std::string_view section) const {
  const auto s = find_section(section);
  return s && sections_[*s].has_parents;
}

bool ini::has_written_items(std::string_view section) const {
  if (written_.empty()) return false;
  const auto w = written_.find(section);
  return w != written_.end() && !w->second.empty();
}

bool ini::item_exists(std::string_view section, std::string_view key) const {
  const auto s = find_section(section);
  return s && own_item(*s, key).has_value();
}

// The name in the result is that of the section holding the item, so an inherited value carries
// the parent's name.
std::optional<ltx_found> ini::find_value(std::string_view section, std::string_view key) const {
  const auto s = find_section(section);
  if (!s) {
    std::string line = "section '";
    line.append(section).append("' not found");
    sink_->note(std::move(line));
    return std::nullopt;
  }
  // The common case stays quiet and cheap; only a missing key starts the narrated search.
  if (const auto item = own_item(*s, key)) return ltx_found{*item, sections_[*s].name};
  return ltx::search_with_parents(*this, *s, key);
}

std::optional<ltx_found> ini::find_item(std::string_view section, std::string_view key) const {
  return find_value(section, key);
}

void ini::warn_missing_parent(std::size_t section, std::string_view name, bool in_list) const {
  const section_entry& entry = sections_[section];
  // The name stands in the header's parent list; an empty name of a list stands where the
  // list does.
  const std::string_view place = name.empty() ? entry.parents : name;
  const loaded_text* const text = text_holding(place.data());
  if (text == nullptr || text->file_name.empty()) return;
  // The name's address in the text is the key, so repeated lookups warn once, while the same name
  // in two headers warns for each.
  if (!parents_warned_.insert(place.data()).second) return;
  std::string line = "[";
  line.append(io::echo(entry.name)).append("] names the parent '").append(io::echo(name));
  line.append("', which no section has; ");
  line.append(in_list ? "the parents listed before it are not searched either"
                      : "the section inherits nothing");
  sink_->warn_at(text->file_name, line_of(place), std::move(line));
}

// Unlike the search, this goes on past a missing name: with "a,b" and neither present it warns
// twice, where a lookup stops at b.
void ini::warn_missing_parents(std::string_view section) const {
  const auto s = find_section(section);
  if (!s || !sections_[*s].has_parents) return;
  const std::string_view list = sections_[*s].parents;
  // Without a comma the list is taken uncut as one name, as the search does.
  if (list.find(',') == std::string_view::npos) {
    if (!find_section(list)) warn_missing_parent(*s, list, false);
    return;
  }
  ltx::piece_cutter cutter(",", list, true);
  std::string_view name;
  while (cutter.next(name)) {
    if (!find_section(name)) warn_missing_parent(*s, name, true);
  }
}

// On failure `value` keeps what it held, so a caller can preset a default.
bool ini::read_string(std::string& value, std::string_view section, std::string_view key) const {
  const auto found = find_value(section, key);
  if (!found) return false;
  value.assign(found->item.value);
  return true;
}

// A missing item and an empty value both give "".
std::string ini::get_string(std::string_view section, std::string_view key) const {
  std::string value;
  read_string(value, section, key);
  return value;
}

// Writes only to a section that exists; a second write to a key replaces just the value.
bool ini::write_string(std::string_view section, std::string_view key, std::string_view value) {
  const auto s = find_section(section);
  if (!s) return false;
  auto& items = written_[sections_[*s].name];
  if (const auto item = items.find(key); item != items.end()) {
    item->second = keep(value);
  } else {
    items.emplace(keep(key), keep(value));
  }
  return true;
}

}  // namespace levelc
