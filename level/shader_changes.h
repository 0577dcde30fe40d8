#pragma once
// The shader list a build writes against the level's. Glows, and other chunks of the level that
// the build copies as they are, name shaders by number, so a name inserted, deleted or emptied
// in the middle of FSL_SHADERS.txt changes what every later number names; and a name saved in
// another encoding than the level's is another name.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "level/changes.h"

namespace levelc::changes {

// A line of FSL_SHADERS.txt to warn about: the line (from 1) and what is wrong, in words for
// after "FILE:LINE: warning: ".
struct shader_warning {
  std::size_t line = 0;
  std::string what;
};

// Compares the names a build stores (`now`, by number, 0 the empty name) with the level's
// (`before`), counts the changed, added and removed names into `s`, and says what moves the
// numbers of later names or changes a name's encoding. `glows_renamed` is how many glows now
// name another shader (shaders_renamed), for the words.
std::vector<shader_warning> compare_shader_lists(std::span<const std::string> now, std::span<const std::string> before,
                                                 std::size_t glows_renamed, summary& s);

}  // namespace levelc::changes
