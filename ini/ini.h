#pragma once
// The LTX document: named sections of key/value items, and for each section an optional list
// of parent sections from which it inherits the keys it lacks.
//
// Names, keys and values are byte strings kept exactly as written and ordered by unsigned
// byte-wise comparison, so callers see sections in name order.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace levelc {

using vec3 = std::array<float, 3>;
using color4 = std::array<float, 4>;

// Cuts `text` at every occurrence of `delimiter` (matched as a whole string, never empty).
// With `trim`, white space around each piece is removed. A delimiter at the very end gives no
// empty last piece; two in a row give an empty piece between them.
std::vector<std::string> split_string(const char* delimiter, std::string_view text, bool trim);

class ini {
 public:
  using item_map = std::map<std::string, std::string, std::less<>>;
  using section_map = std::map<std::string, item_map, std::less<>>;
  using parent_map = std::map<std::string, std::string, std::less<>>;

  ini() = default;
  ini(const ini&) = delete;
  ini& operator=(const ini&) = delete;

  // Reads the LTX file `file_name` and adds what it holds to the document. False when the
  // file cannot be read (the document is then unchanged) or the text has a syntax error
  // (what came before the error stays).
  bool load_from_file(const std::string& file_name);

  // The parser itself, over LTX text already in memory (the document takes the text over).
  // False at a syntax error.
  bool load_from_text(std::string text);

  // Not supported: prints a notice and returns false.
  bool include_file(const std::string& file_name);

  const section_map& sections() const { return sections_; }
  const parent_map& parents() const { return parents_; }

  bool section_exists(std::string_view section) const;
  bool has_parent(std::string_view section) const;
  bool item_exists(std::string_view section, std::string_view key) const;

  // Finds `key` in `section` or, failing that, through its parent sections, narrating the
  // search on the console. `value` is assigned only when the key is found.
  bool read_string(std::string& value, std::string_view section, std::string_view key) const;
  std::string get_string(std::string_view section, std::string_view key) const;

  // Sets an item of an existing section; false when there is no such section.
  bool write_string(std::string_view section, std::string_view key, std::string_view value);

  // Typed readers: true when the key was found and the destination written; false leaves the
  // destination untouched. Numbers are read as atof and atoi read them, in any locale.
  bool read_color4(color4& value, std::string_view section, std::string_view key) const;
  bool read_vec3(vec3& value, std::string_view section, std::string_view key) const;
  bool read_float(float& value, std::string_view section, std::string_view key) const;
  bool read_int(std::int32_t& value, std::string_view section, std::string_view key) const;
  bool read_int(std::uint32_t& value, std::string_view section, std::string_view key) const;
  bool read_u16(std::uint16_t& value, std::string_view section, std::string_view key) const;

  // Writes a header comment and, for each section, its header and its "level_vertex_id" value.
  bool save_to_file(const std::string& file_name);

 private:
  section_map sections_;
  parent_map parents_;
};

}  // namespace levelc
