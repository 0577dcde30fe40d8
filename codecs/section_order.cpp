#include "codecs/section_order.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "codecs/record_warnings.h"

namespace levelc::codecs {
namespace {

// Whether a section is named as the split names them: the word and digits ("glow00012").
bool named_as_split(std::string_view name, std::string_view word) {
  if (!name.starts_with(word) || name.size() == word.size()) return false;
  return name.substr(word.size()).find_first_not_of("0123456789") == std::string_view::npos;
}

// How many records a warning names with the place the level had them in.
constexpr std::size_t moves_shown = 3;

}  // namespace

// Which sections stand elsewhere in the file than their names sort: the records follow the
// names. The names are views into the one loaded text, so their addresses give their order in
// it. The sections in place are the heaviest run that stands in name order, where a section
// named as the split names them ("glow00012") outweighs every other: a section that was added
// or renamed is the one out of place, not the split's sections around it.
sections_out_of_place find_sections_out_of_place(const ini& doc, std::string_view word) {
  const std::size_t count = doc.section_count();
  const auto at = [&](std::size_t i) { return doc.section_name(i).data(); };
  const std::less<const char*> before;
  bool sorted = true;
  for (std::size_t i = 1; i < count && sorted; ++i) sorted = before(at(i - 1), at(i));
  if (sorted) return {};
  std::set<std::string_view, byte_order> repeated;
  for (const ltx_repeat& r : doc.repeated_headers()) repeated.insert(r.later);
  // Each section's place in the file, from 0.
  std::vector<std::size_t> by_place(count);
  for (std::size_t i = 0; i < count; ++i) by_place[i] = i;
  std::sort(by_place.begin(), by_place.end(), [&](std::size_t a, std::size_t b) { return before(at(a), at(b)); });
  std::vector<std::size_t> place(count);
  for (std::size_t p = 0; p < count; ++p) place[by_place[p]] = p;
  // The heaviest run ending at each section, over the sections in name order, with a tree of
  // the best run ending before each place (a repeated header is said as such, and left out).
  using run = std::pair<std::uint64_t, std::size_t>;  // weight, last section (+1; 0 for none)
  std::vector<run> tree(count + 1, run{0, 0});
  std::vector<std::size_t> previous(count, 0);
  const std::uint64_t split_named = count + 1;
  run best{0, 0};
  for (std::size_t i = 0; i < count; ++i) {
    if (repeated.count(doc.section_name(i)) != 0) continue;
    run below{0, 0};
    for (std::size_t p = place[i]; p > 0; p &= p - 1) below = std::max(below, tree[p]);
    const run here{below.first + (named_as_split(doc.section_name(i), word) ? split_named : 1), i + 1};
    previous[i] = below.second;
    for (std::size_t p = place[i] + 1; p <= count; p += p & (~p + 1)) tree[p] = std::max(tree[p], here);
    best = std::max(best, here);
  }
  sections_out_of_place found;
  found.flags.assign(count, 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (repeated.count(doc.section_name(i)) != 0) found.flags[i] = 0;
  }
  for (std::size_t last = best.second; last != 0; last = previous[last - 1]) found.flags[last - 1] = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!found.flags[i]) continue;
    ++found.others;
    if (!found.first || before(at(i), at(*found.first))) found.first = i;
  }
  if (found.first) --found.others;  // the first is said on its own
  return found;
}

// The records of `data` that hold what the level `before` holds at another place, and not what
// it holds at theirs: "record J was K" for the first few (the nearest such place of the level
// where it held the same bytes more than once), and how many there are.
std::pair<std::size_t, std::string> records_moved_against(std::span<const std::byte> data, std::span<const std::byte> before,
                                                  std::size_t size) {
  const auto record_at = [size](std::span<const std::byte> records, std::size_t i) {
    return std::string_view(reinterpret_cast<const char*>(records.data() + i * size), size);
  };
  const std::size_t had = before.size() / size;
  std::unordered_map<std::string_view, std::vector<std::size_t>> places;
  for (std::size_t k = 0; k < had; ++k) places[record_at(before, k)].push_back(k);
  std::size_t moved = 0;
  std::string shown;
  for (std::size_t j = 0; j < data.size() / size; ++j) {
    const std::string_view now = record_at(data, j);
    if (j < had && record_at(before, j) == now) continue;
    const auto found = places.find(now);
    if (found == places.end()) continue;
    // Of the places that held the same bytes, the nearest.
    std::size_t was = found->second.front();
    for (const std::size_t k : found->second) {
      if ((k > j ? k - j : j - k) < (was > j ? was - j : j - was)) was = k;
    }
    if (++moved <= moves_shown) {
      shown += joined(shown.empty() ? "" : ", ", "record ", std::to_string(j), " was ", std::to_string(was));
    }
  }
  if (moved > moves_shown) shown += ", ...";
  return {moved, shown};
}

}  // namespace levelc::codecs
