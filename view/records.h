#pragma once
// What a page shows of one kind of record (glows or lights): the records a build would write,
// as that build makes them, with where each stands in its text and what the build warned about
// it; and the level's own records of that kind, for the comparison.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "codecs/records.h"

namespace levelc::view {

// Where a kind's records come from.
enum class origin {
  none,   // neither the folder's text nor the level has them
  text,   // the folder's text file, read as the build reads it
  level,  // the level's own chunk, read as the split reads it (the folder lacks the text)
};

struct record_set {
  const codecs::record_layout* layout = nullptr;
  origin from = origin::none;
  std::string file;                  // the text file, or the level, they come from
  std::vector<std::byte> data;       // the records, packed as the chunk holds them
  std::vector<std::string> names;    // each record's section name
  std::vector<std::size_t> lines;    // the line of each section's header; 0 for the level's
  std::map<std::size_t, std::vector<std::string>> warnings;  // by record: the build's lines
  // The level's own chunk of this kind, when it has one: what the records are compared with.
  std::optional<std::vector<std::byte>> before;
  // The text's last section when it lacks keys a record reads, and its line (build::find_short_last).
  std::optional<std::string> short_last;
  std::size_t short_last_line = 0;

  std::size_t count() const { return layout == nullptr ? 0 : data.size() / layout->size; }
};

// The section name the split writes for record `index` of `count`: the word and the index,
// zero-padded as codecs/record_text.h says.
std::string split_name(const codecs::record_layout& layout, std::size_t index, std::size_t count);

}  // namespace levelc::view
