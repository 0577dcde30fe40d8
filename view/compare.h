#pragma once
// What the edits changed: each record a build would write against the level's record of the
// same index. Bytes are compared as they are, so a value that reads the same but is stored
// otherwise (-0 for 0) counts as changed.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codecs/records.h"

namespace levelc::view {

// What happened to one record; moved and changed may come together.
namespace change_flag {
inline constexpr std::uint8_t moved = 1;    // its position differs
inline constexpr std::uint8_t changed = 2;  // a field other than its position differs
inline constexpr std::uint8_t added = 4;    // the level has no record of its index
inline constexpr std::uint8_t removed = 8;  // the build writes no record of its index
}  // namespace change_flag

struct change {
  std::size_t index;
  std::uint8_t what;

  bool operator==(const change&) const = default;
};

// The changes by index, in index order: records of both that differ, then the added or the
// removed ones. The layout must have a "position" field; both spans hold whole records.
std::vector<change> compare(const codecs::record_layout& layout, std::span<const std::byte> now,
                            std::span<const std::byte> before);

}  // namespace levelc::view
