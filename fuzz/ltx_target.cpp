// The LTX document over arbitrary text: the parser, then the lookups and typed readers over
// what it loaded, against the C library's number reading and the documented lookup rules.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/record_kinds.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "ini/ini.h"
#include "io/diagnostics.h"
#include "testing/reference_numbers.h"

namespace levelc::fuzz {
namespace {

using testing_support::reference_float;
using testing_support::reference_int_bits;
using testing_support::same_float;

// How much of a document is queried: enough to reach every kind of lookup, bounded so that one
// input stays fast whatever its size.
constexpr std::size_t max_sections = 12;
// Keys are gathered once for all sections. The 8 of codec_keys come first, so at most 8 more come
// from the input, and 13 sections by 16 keys bound the run at 208 lookups.
constexpr std::size_t max_keys = 16;
constexpr std::size_t own_keys_per_section = 3;

constexpr std::array<std::string_view, 8> codec_keys = {
    "position", "radius", "shader_texture_id", "controller_id", "type", "diffuse", "phi", ""};

// The space and the range from tab to carriage return are what isspace accepts in the C locale.
// Spelled out here, the set does not depend on the process's locale and a char of negative value
// is no special case.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim_right(std::string_view s) {
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  return trim_right(s);
}

bool all_space(std::string_view s) { return trim(s).empty(); }

// A failed load does not end the checks: the sections it left in the document must still keep the
// rules below, since ltx_target goes on to query them.
void check_loaded(const ini& doc, bool loaded, const std::string& console) {
  if (!loaded) {
    check(console.ends_with("ERROR: value out of section \n") ||
              console.ends_with("ERROR: section name not finished (not closed)\n"),
          "a failed load ends with its syntax error", console.substr(console.size() > 200 ? console.size() - 200 : 0));
  }
  for (const auto& [name, items] : doc.sections()) check(!name.empty(), "no section name is empty");
  for (const auto& [name, list] : doc.parents()) {
    check(doc.section_exists(name), "every section with a parent list exists", name);
  }
}

// Pieces of a value cut at "," with and without trimming: the untrimmed pieces joined give the
// text back, and trimming only takes white space off them (a last piece of white space alone
// goes entirely).
void check_split(std::string_view text) {
  const auto plain = split_string(",", text, false);
  const auto trimmed = split_string(",", text, true);
  if (text.empty()) {
    check(plain.empty() && trimmed.empty(), "empty text has no pieces");
    return;
  }
  std::string joined;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (i != 0) joined += ',';
    joined += plain[i];
  }
  // A "," that ends the text has no piece after it, so the join has to put it back: "a," gives the
  // single piece "a".
  if (text.back() == ',') joined += ',';
  check(joined == text, "untrimmed pieces join to the text", text);

  // Trimming steps over white space after each ",", so white space alone after the last ","
  // (at the very end of the text) gives no piece.
  std::size_t expected = plain.size();
  // For "a,b, " there are three untrimmed pieces and two trimmed ones. For "a," nothing is taken
  // off, because the untrimmed list has no piece after the "," either, and white space without any
  // "," still counts as one piece.
  const std::size_t last = text.rfind(',');
  if (last != std::string_view::npos && last + 1 < text.size() && all_space(text.substr(last + 1))) --expected;
  check(trimmed.size() == expected, "trimming drops at most a last piece of white space", text);
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    // The first piece follows no ",", so its leading white space stays: " a , b " gives " a" and
    // "b". The index into plain is in range because the count check above has already stopped a
    // longer trimmed list.
    const std::string_view want = i == 0 ? trim_right(plain[0]) : trim(plain[i]);
    check(trimmed[i] == want, "a trimmed piece is the untrimmed one without its white space", text);
  }
}

// Missing pieces read as 0 and pieces beyond N are ignored: "1,2" gives 1, 2, 0 for three
// components. The cutting is split_string's own, so this is a reference for the numbers alone;
// check_split covers the cutting.
template <std::size_t N>
std::array<float, N> reference_components(std::string_view text) {
  std::array<float, N> out{};
  const auto pieces = split_string(",", text, true);
  for (std::size_t i = 0; i < N && i < pieces.size(); ++i) out[i] = reference_float(pieces[i]);
  return out;
}

template <std::size_t N>
bool same_floats(const std::array<float, N>& a, const std::array<float, N>& b) {
  for (std::size_t i = 0; i < N; ++i) {
    if (!same_float(a[i], b[i])) return false;
  }
  return true;
}

// The filler that a reader must leave in place when it does not find its key.
constexpr float untouched_float = -12345.5f;
constexpr std::uint32_t untouched_int = 0xDEADBEEFu;
constexpr std::uint16_t untouched_u16 = 0xBEEFu;

// The console must be empty on entry. same_search compares its whole text with the narration and
// then clears it, so each reader's call has to go through same_search before the next one runs.
void check_readers(const ini& doc, std::string_view section, std::string_view key, bool found,
                   const std::string& value, const std::string& narration, io::diagnostic_list& console) {
  // Every reader finds exactly what read_string finds, narrating the same search.
  auto same_search = [&](bool reader_found, std::string_view reader) {
    check(reader_found == found, "a typed reader finds what read_string finds", reader);
    check(console.text() == narration, "a typed reader narrates the same search", reader);
    console.clear();
  };

  float f = untouched_float;
  same_search(doc.read_float(f, section, key), "read_float");
  check(found ? same_float(f, reference_float(value)) : f == untouched_float, "read_float reads as atof",
        value);

  std::uint32_t u = untouched_int;
  same_search(doc.read_int(u, section, key), "read_int");
  check(found ? u == reference_int_bits(value) : u == untouched_int, "read_int reads as strtoll", value);

  std::int32_t i = static_cast<std::int32_t>(untouched_int);
  same_search(doc.read_int(i, section, key), "read_int signed");
  // No case for a missing key is needed, since both variables then still hold the same filler
  // bits. A found "-1" must leave 0xFFFFFFFF in both.
  check(static_cast<std::uint32_t>(i) == u, "signed and unsigned read_int keep the same bits", value);

  std::uint16_t h = untouched_u16;
  same_search(doc.read_u16(h, section, key), "read_u16");
  // u was checked against the reference above and serves as the measure here: 70000 is 0x11170, so
  // h must be 0x1170, which is 4464.
  check(found ? h == (u & 0xFFFFu) : h == untouched_u16, "read_u16 keeps the low 16 bits", value);

  vec3 v{untouched_float, untouched_float, untouched_float};
  same_search(doc.read_vec3(v, section, key), "read_vec3");
  // Once the key is found no component may keep the filler: a value of "5" must give 5, 0, 0.
  check(same_floats(v, found ? reference_components<3>(value) : vec3{untouched_float, untouched_float, untouched_float}),
        "read_vec3 reads the first three pieces", value);

  color4 c{untouched_float, untouched_float, untouched_float, untouched_float};
  same_search(doc.read_color4(c, section, key), "read_color4");
  check(same_floats(c, found ? reference_components<4>(value)
                             : color4{untouched_float, untouched_float, untouched_float, untouched_float}),
        "read_color4 reads the first four pieces", value);
}

// read_string goes first, and its result, value and narration become the measure for get_string
// and the typed readers. The narration is therefore saved before the console is cleared. The
// output starts as a non-empty text, so that a failed lookup that empties it is noticed.
void check_lookup(const ini& doc, std::string_view section, std::string_view key, io::diagnostic_list& console) {
  console.clear();
  const std::string before = "\x01untouched";
  std::string value = before;
  const bool found = doc.read_string(value, section, key);
  const std::string narration = console.text();
  console.clear();
  if (!found) check(value == before, "a failed lookup leaves its output alone");

  if (!doc.section_exists(section)) {
    check(!found, "a missing section has no keys");
    check(narration == "section '" + std::string(section) + "' not found\n", "a missing section is named", narration);
  } else if (doc.item_exists(section, key)) {
    // The two finds are dereferenced without a test, which relies on section_exists and
    // item_exists having held in the branches above.
    check(found && value == doc.sections().find(section)->second.find(key)->value,
          "a key of the section itself is its own value");
    check(narration.empty(), "a key of the section itself is found without a word", narration);
  } else {
    // The message is compared to the byte, with its quote and space before the line break. Only
    // its start is fixed, because a section with parents may say more as the search goes on, and
    // may still find the key.
    const std::string first = "key '" + std::string(key) + "' not found in section " + std::string(section) + "' \n";
    check(narration.starts_with(first), "a missing key is named first", narration.substr(0, 200));
    if (!doc.has_parent(section)) check(!found && narration == first, "without parents the search ends there");
  }

  check(doc.get_string(section, key) == (found ? value : std::string()), "get_string gives the value or nothing");
  check(console.text() == narration, "get_string narrates the same search");
  console.clear();

  check_readers(doc, section, key, found, value, narration, console);
  if (found) check_split(value);
}

}  // namespace

// The document reports to the same console that the checks read, so the console is cleared after
// the load and between lookups; text left over would count as narration of the next search.
void ltx_target(std::span<const std::uint8_t> data) {
  io::diagnostic_list console;
  ini doc(console);
  const bool loaded = doc.load_from_text(std::string(as_text(data)));
  check_loaded(doc, loaded, console.text());
  console.clear();

  std::vector<std::string> sections;
  std::vector<std::string> keys(codec_keys.begin(), codec_keys.end());
  for (const auto& [name, items] : doc.sections()) {
    if (sections.size() == max_sections) break;
    sections.emplace_back(name);
    std::size_t taken = 0;
    for (const auto& [key, value] : items) {
      // taken counts the keys looked at, not those added: a section whose first three keys are
      // already listed adds none.
      if (taken++ == own_keys_per_section || keys.size() == max_keys) break;
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.emplace_back(key);
    }
  }
  // This name takes check_lookup through its missing section case. An input may define a section
  // of that name, which is why check_lookup asks section_exists and does not assume the answer.
  sections.emplace_back("no such section");
  for (const auto& [name, list] : doc.parents()) check_split(list);

  for (const auto& section : sections) {
    for (const auto& key : keys) check_lookup(doc, section, key, console);
  }

  // The builds read every section through the same readers: one record per section.
  console.clear();
  // A section without any of the record's keys still counts: three sections must give three times
  // the layout's size, and a document without sections gives no bytes. This holds after a failed
  // load too, for the sections it left.
  check(codecs::build_glows(doc, "FSL_GLOWS.ltx", console).size() == doc.sections().size() * codecs::glow_layout.size,
        "one glow record per section");
  console.clear();
  check(codecs::build_lights(doc, "FSL_LIGHT_DYNAMIC.ltx", console).size() == doc.sections().size() * codecs::light_layout.size,
        "one light record per section");
  console.clear();
}

}  // namespace levelc::fuzz
