#include "ini/parent_search.h"

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "ini/pieces.h"
#include "ini/section_access.h"

namespace levelc::ltx {
namespace {

using section_ref = std::size_t;

std::string quoted(std::string_view before, std::string_view name, std::string_view after) {
  std::string line;
  line.reserve(before.size() + name.size() + after.size());
  line.append(before).append(name).append(after);
  return line;
}

// The state of the search written out as an explicit stack, one frame per section whose own
// items lacked the key and whose parents are being searched.
class parent_search {
 public:
  parent_search(const ini& doc, std::string_view key) : doc_(doc), key_(key) {}

  std::optional<ltx_found> run(section_ref start) {
    step next = enter(start);
    for (;;) {
      while (next.descend_to) next = enter(*next.descend_to);
      if (frames_.empty()) return next.value;
      next = next.value ? found_below(*next.value) : not_found_below();
    }
  }

 private:
  // What a step leads to: a section to search next, or the outcome for the frame above.
  struct step {
    std::optional<section_ref> descend_to;
    std::optional<ltx_found> value;
  };

  struct frame {
    section_ref section;
    std::vector<std::string_view> names;  // a parent list of several names, else empty
    std::size_t untried = 0;              // the names before this index are still to be tried
    bool list = false;
  };

  static step descend(section_ref s) { return {s, std::nullopt}; }
  static step outcome(std::optional<ltx_found> value) { return {std::nullopt, value}; }

  void push(frame f) {
    on_path_.insert(f.section);
    frames_.push_back(std::move(f));
  }

  void pop() {
    on_path_.erase(frames_.back().section);
    frames_.pop_back();
  }

  bool on_path(section_ref s) const { return on_path_.count(s) != 0; }

  // A section with parents whose search ended without the key is not searched again in this
  // lookup: in a file whose parents meet again and again (diamonds stacked on diamonds) every
  // further visit would repeat that search, and their number doubles with each level. A
  // section without parents is searched again, as its search is the one line that says so.
  bool searched(section_ref s) const { return searched_.count(s) != 0; }

  // Ends the search of `s`, a section with a parent list, without the key.
  step failed(section_ref s) {
    searched_.insert(s);
    return outcome(std::nullopt);
  }

  // Ends the top frame's search without the key.
  step pop_failed() {
    const section_ref s = frames_.back().section;
    pop();
    return failed(s);
  }

  std::optional<section_ref> find_section(std::string_view name) const { return doc_.find(name); }

  void say(std::string line) const { doc_.sink().note(std::move(line)); }

  void say_quoted(std::string_view before, std::string_view name, std::string_view after = "'") const {
    say(quoted(before, name, after));
  }

  // The lookup's error lines, which report a problem in the text.
  void say_problem_quoted(std::string_view before, std::string_view name) const {
    doc_.sink().problem(quoted(before, name, "'"));
  }

  step enter(section_ref s) {
    if (const auto item = doc_.own_item(s, key_)) return outcome(ltx_found{*item, doc_.name(s)});
    {
      // The line keeps its established form, stray quote and trailing blank included.
      std::string line = "key '";
      line.append(key_).append("' not found in section ").append(doc_.name(s)).append("' ");
      say(std::move(line));
    }
    const auto parents = doc_.parents(s);
    if (!parents) return outcome(std::nullopt);
    const std::string_view list = *parents;
    say_quoted("parent defined as '", list);
    if (list.find(',') == std::string_view::npos) return enter_single(s, list);
    return enter_list(s, list);
  }

  step enter_single(section_ref s, std::string_view name) {
    const auto parent = find_section(name);
    if (!parent) {
      say_problem_quoted("ERROR: parent not found '", name);
      doc_.warn_missing_parent(s, name, false);
      return failed(s);
    }
    push(frame{s, {}, 0, false});
    if (on_path(*parent)) {
      say_problem_quoted("ERROR: parent loop '", name);
      return pop_failed();
    }
    if (searched(*parent)) {
      say_quoted("parent searched already '", name);
      return pop_failed();
    }
    return descend(*parent);
  }

  step enter_list(section_ref s, std::string_view list) {
    say("parsing sub parents");
    frame f{s, {}, 0, true};
    piece_cutter cutter(",", list, true);
    std::string_view piece;
    while (cutter.next(piece)) f.names.push_back(piece);
    f.untried = f.names.size();
    say("iterating sub parents");
    push(std::move(f));
    return next_name();
  }

  // Tries the next name of the list in the top frame, the last listed first.
  step next_name() {
    while (frames_.back().untried > 0) {
      const std::size_t i = --frames_.back().untried;
      const std::string_view name = frames_.back().names[i];
      say("sub" + std::to_string(i));
      say_quoted("sub parent defined as '", name);
      const auto parent = find_section(name);
      if (!parent) {
        // A missing name ends this list at once; the names listed before it are not tried.
        say_problem_quoted("ERROR: sub parent not found '", name);
        doc_.warn_missing_parent(frames_.back().section, name, true);
        return pop_failed();
      }
      if (on_path(*parent)) {
        say_problem_quoted("ERROR: parent loop '", name);
        continue;
      }
      if (searched(*parent)) {
        say_quoted("parent searched already '", name);
        continue;
      }
      return descend(*parent);
    }
    return pop_failed();
  }

  step found_below(const ltx_found& value) {
    if (frames_.back().list) say_quoted("val=", value.item.value, "");
    pop();
    return outcome(value);
  }

  step not_found_below() {
    if (!frames_.back().list) return pop_failed();
    return next_name();
  }

  ltx_lookup doc_;
  std::string_view key_;
  std::vector<frame> frames_;
  std::unordered_set<section_ref> on_path_;
  std::unordered_set<section_ref> searched_;
};

}  // namespace

std::optional<ltx_found> search_with_parents(const ini& doc, std::size_t section, std::string_view key) {
  return parent_search(doc, key).run(section);
}

}  // namespace levelc::ltx
