#include <string>

#include "ini/ini.h"
#include "ini/parent_search.h"
#include "io/console.h"

namespace levelc {

bool ini::section_exists(std::string_view section) const { return find_section(section).has_value(); }

bool ini::has_parent(std::string_view section) const {
  const auto s = find_section(section);
  return s && sections_[*s].has_parents;
}

bool ini::item_exists(std::string_view section, std::string_view key) const {
  const auto s = find_section(section);
  return s && own_value(*s, key).has_value();
}

std::optional<std::string_view> ini::find_value(std::string_view section, std::string_view key) const {
  const auto s = find_section(section);
  if (!s) {
    std::string line = "section '";
    line.append(section).append("' not found");
    io::say(line);
    return std::nullopt;
  }
  // The common case stays quiet and cheap; only a missing key starts the narrated search.
  if (const auto value = own_value(*s, key)) return value;
  return ltx::search_with_parents(*this, *s, key);
}

bool ini::read_string(std::string& value, std::string_view section, std::string_view key) const {
  const auto found = find_value(section, key);
  if (!found) return false;
  value.assign(*found);
  return true;
}

std::string ini::get_string(std::string_view section, std::string_view key) const {
  std::string value;
  read_string(value, section, key);
  return value;
}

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
