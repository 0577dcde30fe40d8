#pragma once
// Every chunk the level file knows, in one table: its id, its name (also its chunk file's
// name), the text file it becomes (none for a chunk that is copied to its chunk file), what
// the split and the build do with it, and where the build's "appending" line stands. Every
// chunk and text file name the tool uses comes from here.
#include <array>
#include <cstdint>
#include <string_view>

namespace levelc {

// What the split and the build do with a chunk. Each of them switches on it once.
enum class chunk_kind {
  copied,   // copied to its chunk file and back
  header,   // the version and quality are reported, then copied like `copied`
  shaders,  // the shader list, FSL_SHADERS.txt
  glows,    // glow records, FSL_GLOWS.ltx
  lights,   // dynamic-light records, FSL_LIGHT_DYNAMIC.ltx
};

struct chunk_row {
  std::uint32_t id;
  std::string_view name;
  std::string_view text_file;  // empty: the chunk is copied to its chunk file, named `name`
  chunk_kind kind;
  std::string_view what;  // a text chunk in messages ("the glow chunk"); empty for the others
  // Whether the build prints "appending NAME" before it looks for the chunk's file, and so
  // also when the file is missing. It does for the three text chunks: their line announces the
  // codec, which then looks for its text file, so even a build without any file shows their
  // three lines. A copied chunk's line is printed only once its chunk file has opened.
  bool appending_before_lookup;
};

inline constexpr std::array<chunk_row, 12> chunk_table = {{
    {0, "FSL_UNKNOWN_0x0", {}, chunk_kind::copied, {}, false},
    {1, "FSL_HEADER", {}, chunk_kind::header, {}, false},
    {2, "FSL_SHADERS", "FSL_SHADERS.txt", chunk_kind::shaders, "shader", true},
    {3, "FSL_VISUALS", {}, chunk_kind::copied, {}, false},
    {4, "FSL_PORTALS", {}, chunk_kind::copied, {}, false},
    {5, "FSL_UNKNOWN_0x5", {}, chunk_kind::copied, {}, false},
    {6, "FSL_LIGHT_DYNAMIC", "FSL_LIGHT_DYNAMIC.ltx", chunk_kind::lights, "light", true},
    {7, "FSL_GLOWS", "FSL_GLOWS.ltx", chunk_kind::glows, "glow", true},
    {8, "FSL_SECTORS", {}, chunk_kind::copied, {}, false},
    {9, "FSL_VB", {}, chunk_kind::copied, {}, false},
    {10, "FSL_IB", {}, chunk_kind::copied, {}, false},
    {11, "FSL_SWIS", {}, chunk_kind::copied, {}, false},
}};

// The name of every id beyond the table; no file has it, and the split stops at such an id.
inline constexpr std::string_view unknown_chunk_name = "FSL_UNKNOWN";

// The table's row of `id`; nullptr for an id beyond it.
constexpr const chunk_row* find_chunk(std::uint32_t id) {
  return id < chunk_table.size() ? &chunk_table[id] : nullptr;
}

// The chunk's name, which is also its chunk file's name: the table's for ids 0 to 11,
// "FSL_UNKNOWN" for every other id.
constexpr std::string_view chunk_name(std::uint32_t id) {
  const chunk_row* row = find_chunk(id);
  return row != nullptr ? row->name : unknown_chunk_name;
}

// The rows of the table by name, for the code that needs one chunk in particular.
namespace chunk_id {
inline constexpr std::uint32_t unknown_0 = 0;
inline constexpr std::uint32_t header = 1;
inline constexpr std::uint32_t shaders = 2;
inline constexpr std::uint32_t visuals = 3;
inline constexpr std::uint32_t portals = 4;
inline constexpr std::uint32_t unknown_5 = 5;
inline constexpr std::uint32_t light_dynamic = 6;
inline constexpr std::uint32_t glows = 7;
inline constexpr std::uint32_t sectors = 8;
inline constexpr std::uint32_t vb = 9;
inline constexpr std::uint32_t ib = 10;
inline constexpr std::uint32_t swis = 11;
}  // namespace chunk_id

// The table's row of a chunk the code names.
constexpr const chunk_row& chunk(std::uint32_t id) { return chunk_table[id]; }

// The order in which a new level file is written. FSL_UNKNOWN_0x0 has no place in it.
inline constexpr std::array<std::uint32_t, 11> chunk_write_order = {
    chunk_id::header, chunk_id::portals, chunk_id::light_dynamic, chunk_id::glows,
    chunk_id::visuals, chunk_id::shaders, chunk_id::sectors, chunk_id::vb,
    chunk_id::unknown_5, chunk_id::ib, chunk_id::swis};

// The table is indexed by id.
static_assert([] {
  for (std::uint32_t i = 0; i < chunk_table.size(); ++i)
    if (chunk_table[i].id != i) return false;
  return true;
}());

}  // namespace levelc
