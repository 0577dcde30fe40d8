/*
 * Tells how new record data differs from a level's, and puts the differences into one line of
 * text. Records are paired by index, so one inserted in the middle makes those after it compare
 * against other records. Shader numbers are compared through the names they stand for, which
 * shader_names reads from a chunk. The list that compare returns goes to record_counts::count,
 * count_chunk tallies whole chunks, and summary::line words the totals.
 */
#include "level/changes.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "io/endian.h"

namespace levelc::changes {
namespace {

const codecs::record_field* field_of(const codecs::record_layout& layout, std::string_view key) {
  const auto found = std::find_if(layout.fields.begin(), layout.fields.end(),
                                  [&](const codecs::record_field& f) { return f.key == key; });
  return found == layout.fields.end() ? nullptr : &*found;
}

// The name a record's shader number gives in `names`; a number beyond the list names nothing,
// told apart from every name by a byte no name holds.
std::string_view name_of(std::span<const std::string> names, std::size_t number) {
  // Static, because the view returned still points at it after the call.
  static const std::string beyond(1, '\0');
  return number < names.size() ? std::string_view(names[number]) : std::string_view(beyond);
}

// Whether a record's shader number names another shader now than the level's record of the
// same index named. Most records keep their number, so whether each number's name is the same
// in both lists is worked out once.
class shader_names_compared {
 public:
  // Keeps a reference to the lists, so they must outlive this object.
  explicit shader_names_compared(const shader_lists& shaders) : shaders_(shaders) {
    const std::size_t both = std::min(shaders.now.size(), shaders.before.size());
    same_.reserve(both);
    for (std::size_t i = 0; i < both; ++i) same_.push_back(shaders.now[i] == shaders.before[i]);
  }

  bool names_another(const codecs::record_field& field, const std::byte* now, const std::byte* before) const {
    const std::uint16_t a = io::read_u16_le(now + field.offset);
    const std::uint16_t b = io::read_u16_le(before + field.offset);
    // An equal number within both lists needs only the stored answer. Other cases look up the
    // names: with 3 names now and 5 before, number 4 on both sides names nothing now but a shader
    // before, so it differs; number 7 names nothing in either and counts as the same.
    if (a == b && a < same_.size()) return !same_[a];
    return name_of(shaders_.now, a) != name_of(shaders_.before, b);
  }

 private:
  const shader_lists& shaders_;
  std::vector<bool> same_;
};

std::string count_of(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

std::vector<std::string> shader_names(std::span<const std::byte> chunk) {
  // Entry 0 is the empty name, present even for an empty chunk, so that a record's number indexes
  // the result directly.
  std::vector<std::string> names{std::string()};
  constexpr std::size_t first_name = 5;
  if (chunk.size() <= first_name) return names;
  const std::uint32_t count = io::read_u32_le(chunk.data());
  const std::string_view bytes(reinterpret_cast<const char*>(chunk.data()), chunk.size());
  // The count includes entry 0: a count of 3 reads two names from byte 5 on. A count of 0 sets no
  // limit, and names are read to the chunk's end.
  for (std::size_t start = first_name; start < bytes.size() && (count == 0 || names.size() < count);) {
    const std::size_t zero = bytes.find('\0', start);
    // A last name without its zero byte runs to the end of the chunk.
    const std::size_t end = zero == std::string_view::npos ? bytes.size() : zero;
    names.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::vector<change> compare(const codecs::record_layout& layout, std::span<const std::byte> now,
                            std::span<const std::byte> before, const shader_lists* shaders) {
  const std::size_t size = layout.size;
  // The layout must have a "position" field, since the result is used without a null test.
  const std::size_t at = field_of(layout, "position")->offset;
  constexpr std::size_t position_size = 12;
  const codecs::record_field* shader =
      shaders != nullptr && !layout.shader_key.empty() ? field_of(layout, layout.shader_key) : nullptr;
  const std::optional<shader_names_compared> names =
      shader != nullptr ? std::optional<shader_names_compared>(*shaders) : std::nullopt;
  // Whole records only: the division drops a shorter remainder at the end.
  const std::size_t now_count = now.size() / size;
  const std::size_t before_count = before.size() / size;
  const std::size_t both = std::min(now_count, before_count);
  std::vector<change> changes;
  for (std::size_t i = 0; i < both; ++i) {
    const std::byte* a = now.data() + i * size;
    const std::byte* b = before.data() + i * size;
    std::uint8_t what = 0;
    if (std::memcmp(a, b, size) != 0) {
      if (std::memcmp(a + at, b + at, position_size) != 0) what |= change_flag::moved;
      // Compares the bytes on either side of the position. With the position at offset 4, these
      // are bytes 0 to 3 and those from 16 on, so a record that only moved is not also marked
      // changed.
      if (std::memcmp(a, b, at) != 0 ||
          std::memcmp(a + at + position_size, b + at + position_size, size - at - position_size) != 0)
        what |= change_flag::changed;
    }
    // Stands outside the byte comparison, because a record with identical bytes names another
    // shader once the list itself has changed.
    if (shader != nullptr && names->names_another(*shader, a, b)) what |= change_flag::changed;
    if (what != 0) changes.push_back({i, what});
  }
  // At most one of these two loops adds anything. With 5 records now and 3 before, indices 3 and 4
  // are added; the other way round they are removed, and the index then refers to the old level's
  // data.
  for (std::size_t i = both; i < now_count; ++i) changes.push_back({i, change_flag::added});
  for (std::size_t i = both; i < before_count; ++i) changes.push_back({i, change_flag::removed});
  return changes;
}

std::size_t shaders_renamed(const codecs::record_layout& layout, std::span<const std::byte> now,
                            std::span<const std::byte> before, const shader_lists& shaders) {
  const codecs::record_field* shader = layout.shader_key.empty() ? nullptr : field_of(layout, layout.shader_key);
  if (shader == nullptr) return 0;
  const shader_names_compared names(shaders);
  const std::size_t both = std::min(now.size(), before.size()) / layout.size;
  std::size_t renamed = 0;
  // Counts records, not names: one renamed list entry used by ten paired records adds ten.
  for (std::size_t i = 0; i < both; ++i) {
    if (names.names_another(*shader, now.data() + i * layout.size, before.data() + i * layout.size)) ++renamed;
  }
  return renamed;
}

void record_counts::count(const std::vector<change>& found) {
  for (const change& c : found) {
    // Separate tests, as one record can be both moved and changed and then counts in both totals.
    if ((c.what & change_flag::changed) != 0) ++changed;
    if ((c.what & change_flag::moved) != 0) ++moved;
    if ((c.what & change_flag::added) != 0) ++added;
    if ((c.what & change_flag::removed) != 0) ++removed;
  }
}

void count_chunk(summary& s, bool in_new, std::uint64_t new_size, bool in_level, std::uint64_t level_size) {
  if (in_new && in_level) {
    // Only sizes are compared, so a chunk with other contents of the same length is not counted
    // here.
    if (new_size != level_size) ++s.chunks_resized;
  } else if (in_new) {
    ++s.chunks_added;
  } else if (in_level) {
    ++s.chunks_left_out;
  }
}

std::string summary::line(std::string_view level) const {
  std::vector<std::string> parts;
  // Totals of zero are left out. Two lights moved and one glow added give "2 lights moved, 1 glow
  // added" after the level's name.
  const auto records = [&](const record_counts& c, std::string_view one, std::string_view many) {
    if (c.moved != 0) parts.push_back(count_of(c.moved, one, many) + " moved");
    if (c.changed != 0) parts.push_back(count_of(c.changed, one, many) + " changed");
    if (c.added != 0) parts.push_back(count_of(c.added, one, many) + " added");
    if (c.removed != 0) parts.push_back(count_of(c.removed, one, many) + " removed");
  };
  records(lights, "light", "lights");
  records(glows, "glow", "glows");
  if (shader_names_changed != 0)
    parts.push_back(count_of(shader_names_changed, "shader name", "shader names") + " changed");
  if (shader_names_added != 0) parts.push_back(count_of(shader_names_added, "shader name", "shader names") + " added");
  if (shader_names_removed != 0)
    parts.push_back(count_of(shader_names_removed, "shader name", "shader names") + " removed");
  if (chunks_resized != 0) parts.push_back(count_of(chunks_resized, "chunk", "chunks") + " of another size");
  if (chunks_added != 0) parts.push_back(count_of(chunks_added, "chunk", "chunks") + " added");
  if (chunks_left_out != 0) parts.push_back(count_of(chunks_left_out, "chunk", "chunks") + " left out");
  std::string text = "against '" + std::string(level) + "': ";
  if (parts.empty()) return text + "nothing changed";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : ", ") + parts[i];
  return text;
}

}  // namespace levelc::changes
