#include <algorithm>
#include <functional>
#include <cstring>
#include <stdexcept>

#include "ini/ini.h"
#include "ini/line_grammar.h"
#include "ini/section_cursor.h"

namespace levelc {
namespace {

// Keys are short and most that differ have different lengths or first bytes.
bool same_key(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

}  // namespace

ini::ini(io::diagnostics& sink) : sink_(&sink) {}

ini::~ini() = default;

std::string_view ini::keep(std::string_view text) {
  // Empty texts point at a static byte rather than at null, so every view the document hands
  // out can go to a C function unchecked.
  if (text.empty()) return "";
  void* bytes = arena_.allocate(text.size(), 1);
  std::memcpy(bytes, text.data(), text.size());
  return {static_cast<const char*>(bytes), text.size()};
}

void ini::settle_sections() {
  forget_items();
  if (in_order_) return;
  in_order_ = true;
  // Earlier headers of a name stay before later ones, so the last of each run is the last
  // header of that name, whose text holds the section's items now.
  std::stable_sort(sections_.begin(), sections_.end(),
                   [](const section_entry& a, const section_entry& b) { return byte_order()(a.name, b.name); });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (kept > 0 && sections_[kept - 1].name == sections_[i].name) {
      section_entry& section = sections_[kept - 1];
      repeats_.push_back({section.name, sections_[i].name});
      // The name as the last header writes it, so that the section's line is that header's.
      section.name = sections_[i].name;
      section.body = sections_[i].body;
      // A header without a parent list leaves the section's list as it was.
      if (sections_[i].has_parents) {
        section.parents = sections_[i].parents;
        section.has_parents = true;
      }
    } else {
      sections_[kept++] = sections_[i];
    }
  }
  sections_.resize(kept);
}

void ini::forget_items() const {
  for (cached_items& c : cache_) c.section = static_cast<std::size_t>(-1);
  last_section_ = static_cast<std::size_t>(-1);
}

std::optional<std::size_t> ini::find_section(std::string_view section) const {
  // The same section as last time, or the one after it, spares a search: callers read several
  // keys of one section and walk the sections in order.
  const std::size_t last = last_section_;
  if (last < sections_.size()) {
    if (sections_[last].name == section) return last;
    if (last + 1 < sections_.size() && sections_[last + 1].name == section) return last_section_ = last + 1;
  }
  const auto it = std::lower_bound(sections_.begin(), sections_.end(), section,
                                   [](const section_entry& s, std::string_view name) { return byte_order()(s.name, name); });
  if (it == sections_.end() || it->name != section) return std::nullopt;
  return last_section_ = static_cast<std::size_t>(it - sections_.begin());
}

const std::vector<ltx_item>& ini::body_items(std::size_t section) const {
  for (const cached_items& c : cache_) {
    if (c.section == section) return c.items;
  }
  cached_items& slot = cache_[cache_next_];
  cache_next_ = (cache_next_ + 1) % cache_.size();
  slot.section = section;
  cut_item_lines(section, slot.items);
  return slot.items;
}

std::size_t ltx_sections_view::size() const { return doc_->section_count(); }
std::string_view ltx_sections_view::name(std::size_t i) const { return doc_->section_name(i); }
bool ltx_sections_view::has_written_items(std::size_t i) const { return doc_->has_written_items(doc_->section_name(i)); }
std::string_view ltx_sections_view::body(std::size_t i) const { return doc_->sections_[i].body; }

void ini::cut_item_lines(std::size_t section, std::vector<ltx_item>& items) const {
  items.clear();
  // The body holds no header: the load ended it at the next one. It is cut as the load cut it.
  ltx_section_cursor lines(sections_[section].body);
  ltx_item_line line;
  while (lines.next(line)) {
    if (any_blocks_) {
      if (const ltx::value_kind kind = ltx::classify_value(line.value); kind.block) {
        if (kind.end_word.empty()) {
          items.push_back({line.key, ""});
          continue;
        }
        const auto block = blocks_.find(line.text.data());
        if (block == blocks_.end()) break;  // cut off by the end of the text: never stored
        items.push_back({line.key, block->second.value});
        lines.resume_at(block->second.resume);
        continue;
      }
    }
    items.push_back({line.key, line.value});
  }
}

std::optional<ltx_item> ini::own_item(std::size_t section, std::string_view key) const {
  if (!written_.empty()) {
    if (const auto w = written_.find(sections_[section].name); w != written_.end()) {
      if (const auto item = w->second.find(key); item != w->second.end()) return ltx_item{item->first, item->second};
    }
  }
  // The last of repeated keys wins.
  const std::vector<ltx_item>& items = body_items(section);
  for (std::size_t i = items.size(); i-- > 0;) {
    if (same_key(items[i].key, key)) return items[i];
  }
  return std::nullopt;
}

std::span<const ltx_item> ini::item_lines(std::string_view section) const {
  const auto s = find_section(section);
  if (!s) return {};
  return body_items(*s);
}

const ini::loaded_text* ini::text_holding(const char* at) const {
  std::less<const char*> before;
  for (const loaded_text& t : texts_) {
    const std::string_view text = t.text();
    const char* const begin = text.data();
    if (!before(at, begin) && !before(begin + text.size(), at)) return &t;
  }
  return nullptr;
}

std::string_view ini::text_after(std::string_view view) const {
  const loaded_text* const text = text_holding(view.data());
  if (text == nullptr) return {};
  const std::string_view whole = text->text();
  const std::size_t end = static_cast<std::size_t>(view.data() - whole.data()) + view.size();
  return end < whole.size() ? whole.substr(end) : std::string_view();
}

std::size_t ini::line_of(std::string_view view) const {
  const char* const at = view.data();
  const loaded_text* const text = text_holding(at);
  if (text == nullptr) return 0;
  line_mark& mark = line_mark_;
  if (mark.text != text) mark = {text, text->text().data(), 1};
  // Count the line ends between the last place asked and this one, in whichever direction.
  if (at >= mark.at) {
    mark.line += static_cast<std::size_t>(std::count(mark.at, at, '\n'));
  } else {
    mark.line -= static_cast<std::size_t>(std::count(at, mark.at, '\n'));
  }
  mark.at = at;
  return mark.line;
}

// ------------------------------------------------------------------------------------------
// The views of sections and items

const std::vector<ltx_item>& ltx_items::list() const {
  if (list_) return *list_;
  std::vector<ltx_item> items = doc_->body_items(section_);
  if (const auto w = doc_->written_.find(doc_->sections_[section_].name); w != doc_->written_.end()) {
    for (const auto& [key, value] : w->second) items.push_back({key, value});
  }
  // Stable, so that of equal keys the later item, a written one last, ends each run.
  std::stable_sort(items.begin(), items.end(),
                   [](const ltx_item& a, const ltx_item& b) { return byte_order()(a.key, b.key); });
  std::vector<ltx_item> unique;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i + 1 < items.size() && items[i + 1].key == items[i].key) continue;
    unique.push_back(items[i]);
  }
  return list_.emplace(std::move(unique));
}

ltx_items::const_iterator ltx_items::find(std::string_view key) const {
  const auto it = std::lower_bound(list().begin(), list().end(), key,
                                   [](const ltx_item& item, std::string_view k) { return byte_order()(item.key, k); });
  return it != list().end() && it->key == key ? it : list().end();
}

std::string_view ltx_items::at(std::string_view key) const {
  const auto it = find(key);
  if (it == end()) throw std::out_of_range("no such key");
  return it->value;
}

template <bool Parents>
typename ltx_section_range<Parents>::value_type ltx_section_range<Parents>::const_iterator::operator*() const {
  const auto& section = doc_->sections_[at_];
  if constexpr (Parents) {
    return {section.name, section.parents};
  } else {
    return {section.name, ltx_items(*doc_, at_)};
  }
}

template <bool Parents>
void ltx_section_range<Parents>::const_iterator::skip() {
  if constexpr (Parents) {
    while (at_ < doc_->sections_.size() && !doc_->sections_[at_].has_parents) ++at_;
  }
}

template <bool Parents>
typename ltx_section_range<Parents>::const_iterator ltx_section_range<Parents>::end() const {
  return {doc_, doc_->sections_.size()};
}

template <bool Parents>
std::size_t ltx_section_range<Parents>::size() const {
  if constexpr (Parents) {
    return static_cast<std::size_t>(std::count_if(doc_->sections_.begin(), doc_->sections_.end(),
                                                  [](const ini::section_entry& s) { return s.has_parents; }));
  } else {
    return doc_->sections_.size();
  }
}

template <bool Parents>
typename ltx_section_range<Parents>::const_iterator ltx_section_range<Parents>::find(std::string_view name) const {
  const auto at = doc_->find_section(name);
  if (!at || (Parents && !doc_->sections_[*at].has_parents)) return end();
  return {doc_, *at};
}

template <bool Parents>
typename ltx_section_range<Parents>::value_type::second_type ltx_section_range<Parents>::at(
    std::string_view name) const {
  const auto it = find(name);
  if (it == end()) throw std::out_of_range("no such section");
  return (*it).second;
}

template class ltx_section_range<false>;
template class ltx_section_range<true>;

}  // namespace levelc
