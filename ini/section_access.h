#pragma once
// Read access to the document's sections by their number in its index, for the parent search:
// a section's name, its raw parent list, its own value of a key, and the number of a name.
#include <cstddef>
#include <optional>
#include <string_view>

#include "ini/ini.h"

namespace levelc {

class ltx_lookup {
 public:
  explicit ltx_lookup(const ini& doc) : doc_(doc) {}
  std::string_view name(std::size_t s) const { return doc_.sections_[s].name; }
  // The raw parent list, or nothing when the header gave none.
  std::optional<std::string_view> parents(std::size_t s) const {
    const auto& section = doc_.sections_[s];
    if (!section.has_parents) return std::nullopt;
    return section.parents;
  }
  std::optional<std::size_t> find(std::string_view name) const { return doc_.find_section(name); }
  std::optional<ltx_item> own_item(std::size_t s, std::string_view key) const { return doc_.own_item(s, key); }
  // The warning after the lookup's line for a parent name that no section has.
  void warn_missing_parent(std::size_t s, std::string_view name, bool in_list) const {
    doc_.warn_missing_parent(s, name, in_list);
  }
  // Where the lookup's lines go.
  io::diagnostics& sink() const { return *doc_.sink_; }

 private:
  const ini& doc_;
};

}  // namespace levelc
