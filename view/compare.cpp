/*
 * Finds which records differ between two buffers of one layout by comparing raw bytes at equal
 * indices. The stretch that both have is sorted into moved, changed or both, then the tail of the
 * longer buffer becomes added or removed entries. Nothing but the index matches records, so one
 * inserted near the front can make the later ones differ.
 */
#include "view/compare.h"

#include <algorithm>
#include <cstring>

namespace levelc::view {
namespace {

const codecs::record_field& position_field(const codecs::record_layout& layout) {
  const auto found = std::find_if(layout.fields.begin(), layout.fields.end(),
                                  [](const codecs::record_field& f) { return f.key == "position"; });
  return *found;
}

}  // namespace

std::vector<change> compare(const codecs::record_layout& layout, std::span<const std::byte> now,
                            std::span<const std::byte> before) {
  const std::size_t size = layout.size;
  const std::size_t at = position_field(layout).offset;
  // at + 12 must not pass size, or the length of the last memcmp below wraps round.
  constexpr std::size_t position_size = 12;
  const std::size_t now_count = now.size() / size;
  const std::size_t before_count = before.size() / size;
  const std::size_t both = std::min(now_count, before_count);
  std::vector<change> changes;
  for (std::size_t i = 0; i < both; ++i) {
    const std::byte* a = now.data() + i * size;
    const std::byte* b = before.data() + i * size;
    if (std::memcmp(a, b, size) == 0) continue;
    std::uint8_t what = 0;
    if (std::memcmp(a + at, b + at, position_size) != 0) what |= change_flag::moved;
    // The bytes on either side of the position: with size 20 and at 4, bytes 0 to 3 and 16 to 19.
    if (std::memcmp(a, b, at) != 0 ||
        std::memcmp(a + at + position_size, b + at + position_size, size - at - position_size) != 0)
      what |= change_flag::changed;
    changes.push_back({i, what});
  }
  // At most one of these two loops runs, as both is the smaller count: 5 records now and 3 before
  // give 3 and 4 as added.
  for (std::size_t i = both; i < now_count; ++i) changes.push_back({i, change_flag::added});
  for (std::size_t i = both; i < before_count; ++i) changes.push_back({i, change_flag::removed});
  return changes;
}

}  // namespace levelc::view
