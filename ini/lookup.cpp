#include <string>

#include "ini/ini.h"
#include "ini/parent_search.h"
#include "io/console.h"

namespace levelc {

bool ini::section_exists(std::string_view section) const {
  return sections_.find(section) != sections_.end();
}

bool ini::has_parent(std::string_view section) const {
  return parents_.find(section) != parents_.end();
}

bool ini::item_exists(std::string_view section, std::string_view key) const {
  const auto s = sections_.find(section);
  return s != sections_.end() && s->second.find(key) != s->second.end();
}

ini::section_map::const_iterator ini::find_section(std::string_view section) const {
  // The same section as last time, or the one after it, spares a search from the root.
  auto s = last_section_;
  if (s != sections_.end() && s->first == section) return s;
  if (s != sections_.end() && ++s != sections_.end() && s->first == section) {
    last_section_ = s;
    return s;
  }
  s = sections_.find(section);
  if (s != sections_.end()) last_section_ = s;
  return s;
}

std::optional<std::string_view> ini::find_value(std::string_view section, std::string_view key) const {
  const auto s = find_section(section);
  if (s == sections_.end()) {
    std::string line = "section '";
    line.append(section).append("' not found");
    io::say(line);
    return std::nullopt;
  }
  // The common case stays quiet and cheap; only a missing key starts the narrated search.
  if (const auto item = s->second.find(key); item != s->second.end()) return item->second;
  return ltx::search_with_parents(*this, s, key);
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
  const auto s = sections_.find(section);
  if (s == sections_.end()) return false;
  auto& items = s->second;
  if (const auto item = items.find(key); item != items.end()) {
    item->second = keep(value);
  } else {
    items.emplace(keep(key), keep(value));
  }
  return true;
}

}  // namespace levelc
