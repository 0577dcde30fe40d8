#pragma once
// The page: one self-contained HTML file that draws a level's glows and lights from above and
// what the edits changed. The records go into it as compact JSON (each record's values in the
// order of its fields, the names and lines beside them), read by a small inline script that
// draws on a canvas; nothing is fetched and no font is loaded. A record's name that is the one
// the split writes for its index ("glow00042") stands in the data as 0.
#include <string>
#include <string_view>

#include "io/text_out.h"
#include "view/gather.h"

namespace levelc::view {

// What the page says about itself, for the closing line.
struct page_summary {
  std::size_t glows = 0;
  std::size_t lights = 0;
  std::size_t changes = 0;
  std::size_t warned = 0;  // records with a warning
};

// Writes the page of `records`, titled with `level` (the level's path as given). `notice`, when
// not empty, stands at the top of the side panel (what a refused build did not write).
page_summary write_page(const level_records& records, std::string_view level, io::text_out& out,
                        std::string_view notice = {});

// `text` as a JSON string with its quotes: valid UTF-8 passes as it is, any other byte becomes
// U+FFFD; '<' is escaped so that no text can end the script that holds it.
std::string json_string(std::string_view text);
// The same, appended to `out`.
void append_json_string(std::string& out, std::string_view text);

// The page's HTML before and after the data (page_script.cpp).
extern const std::string_view page_head;
extern const std::string_view page_tail;

}  // namespace levelc::view
