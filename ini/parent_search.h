#pragma once
// The search through parent sections behind ini::read_string.
#include <cstddef>
#include <optional>
#include <string_view>

#include "ini/ini.h"

namespace levelc {

// What the parent search reads of the document's index, by section number.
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
  std::optional<std::string_view> own_value(std::size_t s, std::string_view key) const {
    return doc_.own_value(s, key);
  }

 private:
  const ini& doc_;
};

}  // namespace levelc

namespace levelc::ltx {

// Looks `key` up in the existing section `section` and, where a section lacks it, through its
// parent list, printing the trace of the search. Iterative, so a chain of any length ends
// without exhausting the stack; a parent already on the search path is reported as a loop and
// counts as a branch without the key, and so does a parent with parents of its own whose search
// in this lookup already ended without the key ("parent searched already"), so that no
// section's parents are searched twice in one lookup.
std::optional<std::string_view> search_with_parents(const ini& doc, std::size_t section, std::string_view key);

}  // namespace levelc::ltx
