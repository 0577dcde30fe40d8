#pragma once
// The LTX document: named sections of key/value items, and for each section an optional list
// of parent sections from which it inherits the keys it lacks.
//
// Names, keys and values are byte strings kept exactly as written and ordered by unsigned
// byte-wise comparison (a proper prefix first), so callers see sections in name order.
//
// The document owns every byte it hands out: the maps hold string_views into the texts it has
// loaded and into its own arena, valid for as long as the document lives (an empty one points
// at a static byte, never at null). The arena is only released with the document, so a
// document is meant for one job (a load and its lookups), not as a long-lived store that is
// rewritten again and again. A document is not copied or moved, and its const lookups are
// not meant to run on several threads at once (they remember the last section looked up).
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace levelc {

using vec3 = std::array<float, 3>;
using color4 = std::array<float, 4>;

// Cuts `text` at every occurrence of `delimiter` (matched as a whole string). With `trim`,
// white space (the bytes 0x09 to 0x0D and 0x20) is removed around each piece, except at the
// very start of the text. A delimiter at the very end gives no empty last piece; one at the
// start gives an empty first piece and two in a row an empty piece between them. Empty text
// gives no piece at all. An empty (or null) delimiter never matches: the text is one piece.
std::vector<std::string> split_string(const char* delimiter, std::string_view text, bool trim);

// Unsigned byte-wise order, a proper prefix first: the order of std::string_view, compared
// inline, since names and keys are short and most differ within their first bytes.
struct byte_order {
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
      if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
    return a.size() < b.size();
  }
};

// A syntax error that stopped a load: what it was, and where.
struct ltx_error {
  enum class kind {
    section_name_not_finished,  // a header with an empty name: "[" or "[]..."
    value_out_of_section,       // an item line before the first header of the text
  };
  kind what = kind::value_out_of_section;
  std::size_t line = 0;        // 1-based, every line of the text counted, CR LF as one end
  std::string_view text;       // the whole line as written, without its line end
};

// The message a syntax error prints when a load reports it itself ("ERROR: ...").
std::string_view ltx_error_message(ltx_error::kind what);

class ini {
 public:
  using item_map = std::pmr::map<std::string_view, std::string_view, byte_order>;
  using section_map = std::pmr::map<std::string_view, item_map, byte_order>;
  using parent_map = std::pmr::map<std::string_view, std::string_view, byte_order>;

  ini();
  ~ini();
  ini(const ini&) = delete;
  ini& operator=(const ini&) = delete;

  // Reads the LTX file `file_name` and parses it as load_from_text does. False when the file
  // cannot be read, with the document unchanged: a missing file says nothing, any other read
  // failure prints "error: cannot ..." first. Also false at a syntax error.
  bool load_from_file(const std::string& file_name);

  // The parser itself, over LTX text already in memory; the document keeps the text. Adds
  // the sections, items and parent lists to what the document holds (a section that occurs
  // again loses its earlier items). False at a syntax error, after printing its message; what
  // came before the bad line stays in the document.
  bool load_from_text(std::string text);

  // load_from_text without the syntax error's message: the error, with its line, is returned
  // for the caller to show (its `text` points into the document, which keeps it). What the
  // grammar itself echoes (the characters of a header before its ":") is still printed.
  std::optional<ltx_error> parse(std::string text);

  // Not supported: prints a notice (no line end) and returns false.
  bool include_file(const std::string& file_name);

  const section_map& sections() const { return sections_; }
  const parent_map& parents() const { return parents_; }

  bool section_exists(std::string_view section) const;
  bool has_parent(std::string_view section) const;
  // Only the section's own items count, never its parents'.
  bool item_exists(std::string_view section, std::string_view key) const;

  // Finds `key` in `section` or, failing that, through its parent sections (the last listed
  // parent first), narrating the search on the console whenever a section lacks the key.
  // `value` is assigned only when the key is found. A parent that is already on the search
  // path is reported as a parent loop and counts as a branch without the key.
  bool read_string(std::string& value, std::string_view section, std::string_view key) const;
  // The value, or the empty string when the lookup failed.
  std::string get_string(std::string_view section, std::string_view key) const;

  // Sets an item of an existing section; false, with nothing changed, when there is no such
  // section.
  bool write_string(std::string_view section, std::string_view key, std::string_view value);

  // Typed readers: true when the key was found (as read_string finds it) and the destination
  // written; false leaves the destination untouched. Numbers are read as atof and strtoll
  // read them in the "C" locale, whatever the process locale; a value that holds no number
  // reads as 0 and still counts as found. Vectors and colours take their components from the
  // first comma-separated pieces (missing ones are 0). Integers keep the low 32 bits of the
  // saturated 64-bit value, so "4294967295" and "-1" give the same bits; read_u16 keeps the
  // low 16 bits of that.
  bool read_color4(color4& value, std::string_view section, std::string_view key) const;
  bool read_vec3(vec3& value, std::string_view section, std::string_view key) const;
  bool read_float(float& value, std::string_view section, std::string_view key) const;
  bool read_int(std::int32_t& value, std::string_view section, std::string_view key) const;
  bool read_int(std::uint32_t& value, std::string_view section, std::string_view key) const;
  bool read_u16(std::uint16_t& value, std::string_view section, std::string_view key) const;

  // Prints "ini:save_to_file" and the file name, then writes a header comment and, for each
  // section, its header and its "level_vertex_id" value; a section without that item gets it,
  // empty, first (also when the file cannot be written). The file appears only complete:
  // false, after an "error: cannot ..." line, when it cannot be created or fully written.
  bool save_to_file(const std::string& file_name);

 private:
  friend class ltx_parser;

  // The value of `key` as read_string finds it, with the same console lines.
  std::optional<std::string_view> find_value(std::string_view section, std::string_view key) const;
  // The section of that name, or end().
  section_map::const_iterator find_section(std::string_view section) const;
  // A copy of `text` that lives as long as the document.
  std::string_view keep(std::string_view text);

  // Declared first, so it outlives the maps that allocate from it.
  std::pmr::monotonic_buffer_resource arena_;
  std::deque<std::string> texts_;  // a deque never moves its strings, so views stay valid
  // Every node of the maps lives in the arena, which frees them all at once with the document;
  // walking millions of nodes only to destroy each one is a tenth of a large build. So the
  // maps sit in a union whose members are never destroyed: they own nothing but arena memory
  // and views, and their destruction would have no effect beyond that walk.
  union {
    section_map sections_;
  };
  union {
    parent_map parents_;
  };
  // The section of the last lookup (end() before the first): callers read several keys of one
  // section in a row and walk the sections in order. A section, once made, is never removed,
  // so the iterator stays valid.
  mutable section_map::const_iterator last_section_;
};

}  // namespace levelc
