#pragma once
// The search through parent sections behind ini::read_string.
#include <cstddef>
#include <optional>
#include <string_view>

#include "ini/ini.h"

namespace levelc::ltx {

// Looks `key` up in the existing section `section` and, where a section lacks it, through its
// parent list, printing the trace of the search. Iterative, so a chain of any length ends
// without exhausting the stack; a parent already on the search path is reported as a loop and
// counts as a branch without the key, and so does a parent with parents of its own whose search
// in this lookup already ended without the key ("parent searched already"), so that no
// section's parents are searched twice in one lookup.
std::optional<ltx_found> search_with_parents(const ini& doc, std::size_t section, std::string_view key);

}  // namespace levelc::ltx
