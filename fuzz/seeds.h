#pragma once
// The seed inputs of each fuzz target, made by the project's own level generator (and, for the
// LTX targets, from the text that a split of its levels writes).
#include <string>
#include <string_view>
#include <vector>

namespace levelc::fuzz {

// The seeds of the target named in target_names; none for another name.
std::vector<std::string> seeds_for(std::string_view target);

inline constexpr std::string_view target_names[] = {"ltx",          "split",      "build", "round_trip",
                                                    "split_record", "comparison", "page"};

}  // namespace levelc::fuzz
