#pragma once
// Where a text's sections stand against the order of their names, which the records follow:
// a section added at the end of a file, or renamed, may sort elsewhere than it stands and so
// move the records after it.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ini/ini.h"

namespace levelc::codecs {

struct sections_out_of_place {
  std::vector<char> flags;           // by section in name order: it sorts elsewhere than it stands
  std::optional<std::size_t> first;  // the first of them in the file, by its place in name order
  std::size_t others = 0;            // how many more there are
};

// The sections of `doc` (one loaded text) that sort elsewhere than they stand. The sections in
// place are the heaviest run that stands in name order, where a section named as the split names
// them (`word` and digits) outweighs every other, so that a section added or renamed is the one
// out of place, not the split's sections around it. A section whose header is repeated is said
// as such elsewhere and never counted here. Nothing when every section stands in name order.
sections_out_of_place find_sections_out_of_place(const ini& doc, std::string_view word);

// The records of `data` (records of `size` bytes) that stand elsewhere than in `before`, the
// records of the level a build replaces: those that hold what the level holds at another place
// and not what it holds at theirs. How many there are, and the first few in words, "record J was
// K" (K the nearest place where the level held those bytes), with ", ..." after them when there
// are more. A record edited or added holds what no record of the level holds, and has not moved.
std::pair<std::size_t, std::string> records_moved_against(std::span<const std::byte> data,
                                                          std::span<const std::byte> before, std::size_t size);

}  // namespace levelc::codecs
