#pragma once
// What a new level changes against the level it replaces, for the build's line and the view's
// page: each glow or light record against the level's record of the same index, shader names
// by number, and the sizes of the other chunks. Bytes are compared as they are, so a value that
// reads the same but is stored otherwise (-0 for 0) counts as changed; a glow whose shader
// number now names another shader counts as changed too, though its bytes are the same.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/records.h"

namespace levelc::changes {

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

// The names of a shader chunk by number, as a glow names them: number 0 is the empty name,
// then the chunk's names from byte 5 on, each up to its 0 byte.
std::vector<std::string> shader_names(std::span<const std::byte> chunk);

// The shader names that a layout's shader numbers name, now and in the level.
struct shader_lists {
  std::span<const std::string> now;
  std::span<const std::string> before;
};

// The changes by index, in index order: records of both that differ, then the added or the
// removed ones. The layout must have a "position" field; both spans hold whole records. With
// `shaders`, a record of a layout with a shader field also counts as changed when the name its
// number gives now differs from the name its number gave in the level.
std::vector<change> compare(const codecs::record_layout& layout, std::span<const std::byte> now,
                            std::span<const std::byte> before, const shader_lists* shaders = nullptr);

// How many glows now name another shader than the record of the same index did in the level.
std::size_t shaders_renamed(const codecs::record_layout& layout, std::span<const std::byte> now,
                            std::span<const std::byte> before, const shader_lists& shaders);

// The changes of one kind of record, counted.
struct record_counts {
  std::size_t changed = 0, moved = 0, added = 0, removed = 0;

  void count(const std::vector<change>& found);
  bool any() const { return changed + moved + added + removed != 0; }
};

// What a new level changes, counted per kind.
struct summary {
  record_counts glows, lights;
  std::size_t shader_names_changed = 0;  // numbers of both lists whose names differ
  std::size_t shader_names_added = 0, shader_names_removed = 0;
  std::size_t chunks_resized = 0;  // chunks of both whose data has another size
  std::size_t chunks_added = 0, chunks_left_out = 0;

  // "against 'LEVEL': 1 light moved, 1 glow changed", or "against 'LEVEL': nothing changed".
  std::string line(std::string_view level) const;
};

// The counts for the chunk of `id` against the level's: none, one of another size, added or
// left out. The three text chunks' sizes are not counted here: their records and names are.
void count_chunk(summary& s, bool in_new, std::uint64_t new_size, bool in_level, std::uint64_t level_size);

}  // namespace levelc::changes
