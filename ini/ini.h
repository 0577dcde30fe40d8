#pragma once
// The LTX document: named sections of key/value items, and for each section an optional list
// of parent sections from which it inherits the keys it lacks.
//
// Names, keys and values are byte strings kept exactly as written and ordered by unsigned
// byte-wise comparison (a proper prefix first), so callers see sections in name order.
//
// The document is an index over the texts it has loaded: a section is its name, its parent
// list and the text of its item lines, which are only cut into items when a lookup first asks
// for them. Multi-line values and written items, which are no slice of a text, live in a side
// store. Every view the document hands out stays valid for as long as the document lives (an
// empty one points at a static byte, never at null). Nothing is freed before the document
// goes, so a document is meant for one job (a load and its lookups), not as a long-lived store
// that is rewritten again and again. A document is not copied or moved, and its const lookups
// are not meant to run on several threads at once (they remember the sections looked up last);
// what ltx_sections_view reaches may.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <memory_resource>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "io/diagnostics.h"
#include "io/file_bytes.h"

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
// What the syntax error is, in plain words, for a line that shows where it stands: "section
// header without a name", "item before the first [section] header".
std::string_view ltx_error_plain(ltx_error::kind what);

// One item of a section: its key and value, views that live as long as the document.
struct ltx_item {
  std::string_view key;
  std::string_view value;
};

// Where a lookup found a key: the item, and the name of the section that holds it (the section
// asked about, or one of its parents).
struct ltx_found {
  ltx_item item;
  std::string_view section;
};

// How a typed reader took the value text it found, for callers that name the slips in a text.
// What the reader stores does not depend on it.
struct ltx_reading {
  enum class taken : std::uint8_t {
    whole,         // one number and nothing else (white space aside); for a vector or colour,
                   // every piece, and as many pieces as components
    in_part,       // a number and other text after it ("12abc", "4,5" read as one float)
    not_at_all,    // no number ("abc", or an empty text): read as 0
    out_of_range,  // an integer beyond its field's range, or negative in an unsigned field
    pieces,        // a vector or colour with more or fewer pieces than components
  };
  taken how = taken::whole;
  // Vectors and colours: the pieces of the text, and the first piece (counted from 0) that is
  // not a whole number, which `piece_taken` says how it was taken (whole when there is none,
  // and `how` is then `pieces` or `whole`).
  std::size_t pieces = 1;
  std::size_t piece = 0;
  taken piece_taken = taken::whole;
  ltx_found found;
};

// What the typed readers of `ini` make of a value text once they have found it, for a caller
// that found the item itself: the value, and in `reading` how the text was taken (`how`, and
// for vectors and colours `pieces`, `piece` and `piece_taken`; `found` is left as it is).
void take_value(std::string_view text, color4& value, ltx_reading& reading);
void take_value(std::string_view text, vec3& value, ltx_reading& reading);
void take_value(std::string_view text, float& value, ltx_reading& reading);
void take_value(std::string_view text, std::uint32_t& value, ltx_reading& reading);
void take_value(std::string_view text, std::int32_t& value, ltx_reading& reading);
void take_value(std::string_view text, std::uint16_t& value, ltx_reading& reading);

// A header that names a section again: the views of the earlier header's name and of this one's
// (ini::line_of gives their lines). The later header's items replace the earlier ones.
struct ltx_repeat {
  std::string_view earlier;
  std::string_view later;
};

class ini;

// A section's own items (never its parents'), each key once with its last value, in byte order
// of the keys. Made from the section's text when first asked for, so that walking the sections
// for their names alone costs nothing; from then on it is a snapshot that later writes do not
// change. Use it before the document is loaded into again, which renumbers the sections.
class ltx_items {
 public:
  using value_type = ltx_item;
  using const_iterator = std::vector<ltx_item>::const_iterator;
  using iterator = const_iterator;

  ltx_items(const ini& doc, std::size_t section) : doc_(&doc), section_(section) {}

  const_iterator begin() const { return list().begin(); }
  const_iterator end() const { return list().end(); }
  std::size_t size() const { return list().size(); }
  bool empty() const { return list().empty(); }
  // The item of that key, or end().
  const_iterator find(std::string_view key) const;
  // The value of that key; throws std::out_of_range when the section lacks it (tests only).
  std::string_view at(std::string_view key) const;

 private:
  const std::vector<ltx_item>& list() const;

  const ini* doc_;
  std::size_t section_;
  mutable std::optional<std::vector<ltx_item>> list_;
};

// The sections of a document in byte order of their names, as pairs of the name and its items,
// or, for `parents()`, of the name and its raw parent list (only sections that have one).
template <bool Parents>
class ltx_section_range {
 public:
  using value_type =
      std::pair<std::string_view, std::conditional_t<Parents, std::string_view, ltx_items>>;

  class const_iterator {
   public:
    using value_type = ltx_section_range::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = value_type;
    using iterator_category = std::input_iterator_tag;

    struct arrow {
      value_type pair;
      const value_type* operator->() const { return &pair; }
    };

    const_iterator() = default;
    const_iterator(const ini* doc, std::size_t at) : doc_(doc), at_(at) { skip(); }

    value_type operator*() const;
    arrow operator->() const { return {**this}; }
    const_iterator& operator++() {
      ++at_;
      skip();
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }

   private:
    void skip();  // past sections without a parent list, for parents()

    const ini* doc_ = nullptr;
    std::size_t at_ = 0;
  };
  using iterator = const_iterator;

  explicit ltx_section_range(const ini& doc) : doc_(&doc) {}

  const_iterator begin() const { return {doc_, 0}; }
  const_iterator end() const;
  // The number of sections (for parents(): of sections with a parent list).
  std::size_t size() const;
  bool empty() const { return begin() == end(); }
  const_iterator find(std::string_view name) const;
  // The section's items (its parent list); throws std::out_of_range when there is none (tests only).
  typename value_type::second_type at(std::string_view name) const;

 private:
  const ini* doc_;
};

// What a second thread may read of a loaded document while its owner looks keys up: the
// sections' names and texts as the load found them, and whether a section has written items.
// It reaches none of the document's caches, so any number of threads may use it at once while
// nothing loads into or writes to the document.
class ltx_sections_view {
 public:
  std::size_t size() const;
  // The name of the i-th section in byte order.
  std::string_view name(std::size_t i) const;
  // Whether write_string gave the i-th section items of its own.
  bool has_written_items(std::size_t i) const;
  // The text of the i-th section's item lines as the load found it: from the line after its
  // last header to the next header or the end of its text, every byte as written (comments,
  // blank lines and the lines of multi-line values included).
  std::string_view body(std::size_t i) const;

 private:
  friend class ini;
  explicit ltx_sections_view(const ini& doc) : doc_(&doc) {}
  const ini* doc_;
};

class ini {
 public:
  using item_map = ltx_items;
  using section_map = ltx_section_range<false>;
  using parent_map = ltx_section_range<true>;

  // The document says what its operations have to say (the lookup's narration, the parser's
  // and loader's errors, the writer's lines) to `sink`, which must outlive it; by default
  // nobody listens.
  explicit ini(io::diagnostics& sink = io::no_diagnostics());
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
  // The same for the text of the file `file_name`, which the document then names in the
  // warnings it gives during lookups ("FILE:LINE: warning: ..." after the lookup's line for a
  // parent that no section has). A text without a name gives no such warnings.
  std::optional<ltx_error> parse(std::string text, std::string file_name);
  // The same for a file's text as input_file::read_all holds it, mapped or copied: the
  // document keeps it, and with it the mapping, for as long as it lives.
  std::optional<ltx_error> parse(io::file_bytes text, std::string file_name);

  // Not supported: prints a notice (no line end) and returns false.
  bool include_file(const std::string& file_name);

  // The sections in byte order of their names, with their items; and those with a parent list.
  section_map sections() const { return section_map(*this); }
  parent_map parents() const { return parent_map(*this); }
  std::size_t section_count() const { return sections_.size(); }
  // The name of the i-th section in byte order; i below section_count().
  std::string_view section_name(std::size_t i) const { return sections_[i].name; }

  // The line (from 1, every line of the text counted, CR LF as one line end) on which a view
  // that the document handed out begins: a section's name (its header's line), an item's key
  // (the item's line) or a plain value. 0 for a view of text that no loaded text holds (a
  // multi-line value, a written item). Cheapest when asked in the order of the text.
  std::size_t line_of(std::string_view view) const;
  // The rest of the loaded text that holds a view the document handed out, from the view's end
  // to the text's end; empty for a view that no loaded text holds. Every look behind a value
  // goes through it: a text mapped from a file whose size is a whole number of pages has no
  // byte after its last, not even a 0.
  std::string_view text_after(std::string_view view) const;

  // The headers that named a section again, in the order of the sections' names and, for one
  // name, of the headers.
  const std::vector<ltx_repeat>& repeated_headers() const { return repeats_; }

  // The section's own item lines in the order of its text, a key given twice listed twice
  // (the last one counts); nothing for a section that does not exist. Valid until the next
  // lookup. Items given by write_string are not among them.
  std::span<const ltx_item> item_lines(std::string_view section) const;
  // Whether write_string gave the section items of its own.
  bool has_written_items(std::string_view section) const;
  // The item lines of the i-th section in byte order (i below section_count()), as item_lines
  // gives them, into `items`. Unlike the lookups it remembers nothing.
  void cut_item_lines(std::size_t i, std::vector<ltx_item>& items) const;
  // The read-only view a second thread may be given.
  ltx_sections_view sections_view() const { return ltx_sections_view(*this); }

  bool section_exists(std::string_view section) const;
  bool has_parent(std::string_view section) const;
  // Only the section's own items count, never its parents'.
  bool item_exists(std::string_view section, std::string_view key) const;

  // Finds `key` in `section` or, failing that, through its parent sections (the last listed
  // parent first), narrating the search to the sink whenever a section lacks the key.
  // `value` is assigned only when the key is found. A parent that is already on the search
  // path is reported as a parent loop and counts as a branch without the key.
  bool read_string(std::string& value, std::string_view section, std::string_view key) const;
  // The warning a lookup gives for a parent that no section has, for every such name in the
  // section's parent list whether or not a lookup reached it; once for each place, as there.
  void warn_missing_parents(std::string_view section) const;
  // read_string's lookup, with the same narration, that says where it found the key.
  std::optional<ltx_found> find_item(std::string_view section, std::string_view key) const;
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
  // The same readers that also say, in `reading`, where they found the key and how they took
  // its text. `reading` is written only when the key is found. An integer is out of range
  // below 0 or above 4294967295 for an unsigned 32-bit destination, outside -2147483648 to
  // 2147483647 for a signed one, below 0 or above 65535 for read_u16.
  bool read_color4(color4& value, std::string_view section, std::string_view key, ltx_reading& reading) const;
  bool read_vec3(vec3& value, std::string_view section, std::string_view key, ltx_reading& reading) const;
  bool read_float(float& value, std::string_view section, std::string_view key, ltx_reading& reading) const;
  bool read_int(std::int32_t& value, std::string_view section, std::string_view key, ltx_reading& reading) const;
  bool read_int(std::uint32_t& value, std::string_view section, std::string_view key, ltx_reading& reading) const;
  bool read_u16(std::uint16_t& value, std::string_view section, std::string_view key, ltx_reading& reading) const;

  // Prints "ini:save_to_file" and the file name, then writes a header comment and, for each
  // section, its header and its "level_vertex_id" value; a section without that item gets it,
  // empty, first (also when the file cannot be written). The file appears only complete:
  // false, after an "error: cannot ..." line, when it cannot be created or fully written.
  bool save_to_file(const std::string& file_name);

 private:
  friend class ltx_parser;
  friend class ltx_items;
  friend class ltx_section_range<false>;
  friend class ltx_section_range<true>;
  friend class ltx_lookup;
  friend class ltx_sections_view;

  // A section as the index keeps it: nothing but views into the loaded texts. Its items are
  // the item lines of `body`, the text between its last header and the next header, read
  // when a lookup needs them.
  struct section_entry {
    std::string_view name;
    std::string_view body;
    std::string_view parents;  // the raw list after the ":" of the header that gave one
    bool has_parents = false;
  };
  // A multi-line value: what it holds, and where the lines after its end marker begin.
  struct block_value {
    std::string_view value;
    const char* resume = nullptr;
  };
  using written_items = std::map<std::string_view, std::string_view, byte_order>;

  // The index of the section of that name, or nothing.
  std::optional<std::size_t> find_section(std::string_view section) const;
  // The item of `key` among the section's own items (a written item first, then the last item
  // line of its text that has the key), or nothing.
  std::optional<ltx_item> own_item(std::size_t section, std::string_view key) const;
  // The item lines of the section's text, in their order, repeated keys included. The list is
  // one of the cached ones: valid until the next call.
  const std::vector<ltx_item>& body_items(std::size_t section) const;
  // The item of `key` as read_string finds it, with the same narration.
  std::optional<ltx_found> find_value(std::string_view section, std::string_view key) const;
  // After the lookup's "ERROR: ... not found" line for `name`, named in the parent list of
  // `section`: a warning at the header's line, once for each place, when the text has a name.
  void warn_missing_parent(std::size_t section, std::string_view name, bool in_list) const;
  template <typename Value>
  bool read_typed(Value& value, std::string_view section, std::string_view key, ltx_reading& reading) const;
  // Sorts the sections appended by a load into name order and merges repeated names: the last
  // header's text wins, and the last parent list given.
  void settle_sections();
  // Drops the cached item lists and the last section, whose numbers a load may change.
  void forget_items() const;
  // A copy of `text` that lives as long as the document.
  std::string_view keep(std::string_view text);

  io::diagnostics* sink_;
  std::pmr::monotonic_buffer_resource arena_;
  // A loaded text and the name of the file it came from (empty when none was given).
  struct loaded_text {
    io::file_bytes held;
    std::string file_name;
    std::string_view text() const { return held.view(); }
  };
  // The loaded text that holds `at`, or null.
  const loaded_text* text_holding(const char* at) const;

  std::deque<loaded_text> texts_;  // a deque never moves its texts, so views stay valid
  std::vector<ltx_repeat> repeats_;
  std::vector<section_entry> sections_;  // unique names in byte order between loads
  bool in_order_ = true;                 // the sections appended so far came in name order
  bool any_blocks_ = false;              // some loaded text holds "<<"
  std::unordered_map<const char*, block_value> blocks_;  // by the start of the item's line
  std::map<std::string_view, written_items, byte_order> written_;  // by section name

  // The item lines of the sections looked at last: callers read several keys of one section
  // in a row, and the parent search comes back to the same few sections.
  struct cached_items {
    std::size_t section = static_cast<std::size_t>(-1);
    std::vector<ltx_item> items;
  };
  mutable std::array<cached_items, 4> cache_;
  mutable std::size_t cache_next_ = 0;
  // The section of the last lookup (none before the first): callers walk the sections in order.
  mutable std::size_t last_section_ = static_cast<std::size_t>(-1);
  // The last place line_of counted to, so that lines asked in the order of the text are
  // counted once.
  struct line_mark {
    const loaded_text* text = nullptr;
    const char* at = nullptr;
    std::size_t line = 1;
  };
  mutable line_mark line_mark_;
  // The parent names a missing-parent warning was given for, by where they stand.
  mutable std::set<const char*> parents_warned_;
};

}  // namespace levelc
