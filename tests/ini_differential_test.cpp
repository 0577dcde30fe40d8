// The document against a plain one: generated LTX text, with parents, loops, diamonds, repeated
// keys and sections, comments, multi-line values and the two syntax errors, is loaded into an
// `ini` and into a small map-of-maps document written out here line by line from the format's
// rules. Both must print the same lines while loading, hold the same sections, items and parent
// lists, and give the same result, value and console lines for every lookup.
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ini/ini.h"
#include "io/diagnostics.h"

namespace levelc {
namespace {

// Plain comparisons with no locale: a byte above 0x7F, as in the name "\xE9t\xE9", is not white
// whether char is signed (it is then below '\t') or unsigned (above '\r').
bool white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string trim_right(std::string s) {
  while (!s.empty() && white(s.back())) s.pop_back();
  return s;
}

std::string trim_left(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && white(s[i])) ++i;
  // For a string of white space alone, i equals the size, a position substr still accepts: the
  // result is empty.
  return s.substr(i);
}

// The straightforward document: std::map of std::map, filled one line at a time.
struct plain_document {
  std::map<std::string, std::map<std::string, std::string>> sections;
  // The raw list, split only during a lookup. It is kept apart from the items, so a later "[a]"
  // empties the items of a but leaves the parents that "[a] : b" gave it.
  std::map<std::string, std::string> parents;
  std::string console;

  // Cuts the text into lines first, so that a multi-line value can take lines ahead of the current
  // one. A syntax error gives false and keeps what the earlier lines stored; a second call adds to
  // the same maps.
  bool load(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t lf = text.find('\n', start);
      std::string line = text.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
      if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      start = lf == std::string::npos ? text.size() : lf + 1;
    }
    std::string section;
    bool in_section = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      // The cut is made on a copy: lines[i] keeps its semicolons for a multi-line value, which
      // takes its lines as they stand.
      if (const std::size_t semicolon = line.find(';'); semicolon != std::string::npos) line.erase(semicolon);
      line = trim_left(trim_right(line));
      if (line.empty()) continue;
      if (line[0] == '[') {
        const std::size_t close = line.find(']');
        // For "[ab]" the bracket is at 3 and two characters are taken. "[ab" takes the rest of the
        // line, so an unclosed header still opens ab; only an empty name fails.
        const std::string name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        if (name.empty()) return fail("ERROR: section name not finished (not closed)");
        const std::string after = close == std::string::npos ? "" : line.substr(close + 1);
        // The line is trimmed already, so "[e] :" leaves two characters and gives e an empty
        // parent list, while "[e]:" leaves one and gives it no list.
        if (after.size() >= 2) {
          for (std::size_t k = 0; k < after.size(); ++k) {
            if (after[k] == ':') {
              parents[name] = trim_left(after.substr(k + 1));
              break;
            }
            // Each character before the colon is echoed: "[a] : b" prints "[ ]", and "[a]xy"
            // prints "[x]" and "[y]" and sets no parents.
            console += std::string("[") + after[k] + "]\n";
          }
        }
        sections[name].clear();
        section = name;
        in_section = true;
        continue;
      }
      if (!in_section) return fail("ERROR: value out of section ");
      const std::size_t equals = line.find('=');
      const std::string key = trim_right(line.substr(0, equals));
      const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
      const std::size_t chevrons = value.find("<<");
      if (chevrons == std::string::npos) {
        sections[section][key] = trim_left(value);
        continue;
      }
      // Whatever stands between '=' and "<<" is dropped, and only the first word after it is the
      // end mark.
      std::string word = trim_left(value.substr(chevrons + 2));
      std::size_t length = 0;
      while (length < word.size() && !white(word[length])) ++length;
      word.resize(length);
      if (word.empty()) {
        sections[section][key] = "";
        continue;
      }
      std::string block;
      std::size_t j = i + 1;
      // The block ends at the first line that holds the mark anywhere, so "the END tail" closes
      // END, and that whole line is skipped. Each line taken ends in a bare line feed, whatever
      // ended it in the text.
      for (; j < lines.size() && lines[j].find(word) == std::string::npos; ++j) block += lines[j] + "\n";
      // Without an end mark nothing is stored, an earlier value of the key stays, and i = j below
      // ends the load, still with true.
      if (j < lines.size()) sections[section][key] = block;
      i = j;
    }
    return true;
  }

  bool fail(const std::string& message) {
    console += message + "\n";
    return false;
  }

  std::optional<std::string> read(const std::string& section, const std::string& key) {
    if (!sections.count(section)) {
      console += "section '" + section + "' not found\n";
      return std::nullopt;
    }
    // Both sets live for one lookup only: path holds the sections being searched now, searched
    // those with parents that gave nothing.
    std::set<std::string> path;
    std::set<std::string> searched;
    return find(section, key, path, searched);
  }

  // A section's own items, then its parents, the last listed first; a section on the search
  // path is a loop, and one with parents whose search failed is not searched again.
  std::optional<std::string> find(const std::string& s, const std::string& key, std::set<std::string>& path,
                                  std::set<std::string>& searched) {
    if (const auto it = sections[s].find(key); it != sections[s].end()) return it->second;
    console += "key '" + key + "' not found in section " + s + "' \n";
    // This return skips the bookkeeping at the end, so a section without parents never enters
    // `searched`: shared by two parents, it is searched, and reported, twice.
    if (!parents.count(s)) return std::nullopt;
    const std::string list = parents[s];
    console += "parent defined as '" + list + "'\n";
    std::optional<std::string> found;
    if (list.find(',') == std::string::npos) {
      // A list without a comma is one name, even when it is empty. The section joins the path
      // before the loop check, which is how "[s] : s" is caught.
      if (!sections.count(list)) {
        console += "ERROR: parent not found '" + list + "'\n";
      } else if (path.insert(s), path.count(list)) {
        console += "ERROR: parent loop '" + list + "'\n";
      } else if (searched.count(list)) {
        console += "parent searched already '" + list + "'\n";
      } else {
        found = find(list, key, path, searched);
      }
    } else {
      console += "parsing sub parents\n";
      const std::vector<std::string> names = split_string(",", list, true);
      console += "iterating sub parents\n";
      path.insert(s);
      for (std::size_t i = names.size(); i-- > 0 && !found;) {
        const std::string& name = names[i];
        console += "sub" + std::to_string(i) + "\nsub parent defined as '" + name + "'\n";
        if (!sections.count(name)) {
          console += "ERROR: sub parent not found '" + name + "'\n";
          // A name that is no section ends the whole list, even if a name before it holds the key;
          // a loop or a section searched already only moves on to the next name.
          break;
        }
        if (path.count(name)) {
          console += "ERROR: parent loop '" + name + "'\n";
        } else if (searched.count(name)) {
          console += "parent searched already '" + name + "'\n";
        } else if ((found = find(name, key, path, searched))) {
          // Printed once for every list the value passes through on its way back; a single parent
          // hands it on silently.
          console += "val=" + *found + "\n";
        }
      }
    }
    // Off the path again, so that a section reached by two ways is not taken for a loop.
    // Remembering the failure keeps stacked diamonds from doubling the work at each level.
    path.erase(s);
    if (!found) searched.insert(s);
    return found;
  }
};

// Random LTX text from small pools of names, keys and values, so that names and keys repeat.
class text_maker {
 public:
  explicit text_maker(unsigned seed) : rng_(seed) {}

  std::string text() {
    std::string t;
    const int lines = pick(0, 60);
    // Mostly a header first: an item line before any header stops the load.
    if (chance(90)) t += "; head" + end() + "[" + name() + "] : " + parent_list() + end();
    if (chance(5)) t += "k0 = out of any section\n";
    for (int i = 0; i < lines; ++i) t += line();
    return t;
  }

 private:
  // The engine's numbers are fixed by the standard, but the distribution's are not, nor is the
  // order in which the operands of + draw them: a seed may give another text with another compiler
  // or library.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(int percent) { return pick(0, 99) < percent; }
  std::string name() { return names_[static_cast<std::size_t>(pick(0, static_cast<int>(names_.size()) - 1))]; }
  std::string end() { return chance(20) ? "\r\n" : "\n"; }

  std::string parent_list() {
    std::string list;
    const int n = pick(0, 4);
    // Names repeat, may be empty, may have no section, and may be the section's own, which gives
    // the loops, diamonds and missing parents.
    for (int i = 0; i < n; ++i) list += (i == 0 ? "" : chance(50) ? ", " : ",") + (chance(5) ? "" : name());
    return list;
  }

  std::string line() {
    // Of the 17 numbers, 9 to 14 fall to the default, a plain item, and five give headers.
    switch (pick(0, 16)) {
      case 0: return "; comment [x] = 1" + end();
      case 1: return end();
      case 2: return "  [" + name() + "]" + (chance(50) ? " : " + parent_list() : ":" + parent_list()) + end();
      case 3: return "[" + name() + "]" + (chance(30) ? "xy" : "") + (chance(30) ? " ; note" : "") + end();
      // The empty header is kept rare because it stops the load, and the rest of the text then
      // goes untested.
      case 4: return chance(3) ? "[]" + end() : "[" + name() + end();  // empty and unclosed headers
      case 15:
      case 16: return "[" + name() + "] : " + parent_list() + end();
      // One time in five the closing line is left out; the block then runs on to a later line with
      // END, perhaps the opening of another block, or to the end of the text.
      case 5: return key() + " = << END" + end() + "line 1" + end() + "  [not a header] ; kept" + end() +
                     (chance(80) ? "the END tail" + end() : "");
      case 6: return key() + " = <<" + end();
      case 7: return key() + end();
      case 8: return "\t" + key() + "\t=  " + value() + " ; c" + end();
      default: return key() + "=" + value() + end();
    }
  }

  std::string key() { return keys_[static_cast<std::size_t>(pick(0, static_cast<int>(keys_.size()) - 1))]; }
  std::string value() {
    switch (pick(0, 3)) {
      case 0: return std::to_string(pick(-70000, 70000));
      case 1: return std::to_string(pick(-9, 9)) + "." + std::to_string(pick(0, 99)) + "," + std::to_string(pick(0, 9));
      case 2: return "a = b [c]";
      default: return "";
    }
  }

  std::mt19937 rng_;
  std::vector<std::string> names_ = {"a", "b", "c", "base", "glow00000", "glow00001", "light1", "a b", "B", "\xE9t\xE9"};
  std::vector<std::string> keys_ = {"k0", "k1", "radius", "position", "max range", "type", ""};
};

std::map<std::string, std::map<std::string, std::string>> sections_of(const ini& doc) {
  std::map<std::string, std::map<std::string, std::string>> out;
  for (const auto& [name, items] : doc.sections()) {
    // Naming the section here, before its items, keeps sections without items in the comparison.
    auto& copy = out[std::string(name)];
    for (const auto& [key, value] : items) copy[std::string(key)] = std::string(value);
  }
  return out;
}

std::map<std::string, std::string> parents_of(const ini& doc) {
  std::map<std::string, std::string> out;
  for (const auto& [name, list] : doc.parents()) out[std::string(name)] = std::string(list);
  return out;
}

TEST(Differential, GeneratedTextsLoadAndLookUpAsThePlainDocument) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    text_maker maker(seed);
    io::diagnostic_list said;
    ini doc(said);
    plain_document plain;
    said.clear();
    // Sometimes a second text goes into the same document.
    const int loads = seed % 3 == 0 ? 2 : 1;
    for (int load = 0; load < loads; ++load) {
      const std::string text = maker.text();
      SCOPED_TRACE(text);
      const bool plain_ok = plain.load(text);
      EXPECT_EQ(doc.load_from_text(text), plain_ok);
      EXPECT_EQ(said.text(), plain.console);
      said.clear();
      plain.console.clear();
      // A written item, which a later header of its section removes again.
      for (const std::string name : {"a", "base"}) {
        // With an even seed the last load is left unwritten: seed 6 writes after its first load
        // only, seed 3 after both, seed 2 not at all.
        if (load + 1 == loads && seed % 2 == 0) break;
        const bool exists = plain.sections.count(name) != 0;
        if (exists) plain.sections[name]["k1"] = "written";
        EXPECT_EQ(doc.write_string(name, "k1", "written"), exists);
      }
    }
    // Fatal, unlike the checks above: once the contents differ, the lookups below would only
    // repeat the difference many times over.
    ASSERT_EQ(sections_of(doc), plain.sections);
    ASSERT_EQ(parents_of(doc), plain.parents);
    // Neither "missing" nor "absent" can come out of the generator, so every text is also asked
    // for a section and a key it lacks.
    std::vector<std::string> names = {"missing"};
    std::set<std::string> keys = {"absent"};
    for (const auto& [name, items] : plain.sections) {
      names.push_back(name);
      for (const auto& [key, value] : items) keys.insert(key);
    }
    for (const std::string key : {"k0", "radius", "position"}) keys.insert(key);
    for (const std::string& name : names) {
      for (const std::string& key : keys) {
        // A lookup that finds nothing must leave the caller's string alone, hence the same word as
        // the fallback below.
        std::string value = "before";
        const bool found = doc.read_string(value, name, key);
        const std::optional<std::string> want = plain.read(name, key);
        EXPECT_EQ(found, want.has_value()) << name << " / " << key;
        EXPECT_EQ(value, want.value_or("before")) << name << " / " << key;
        EXPECT_EQ(said.text(), plain.console) << name << " / " << key;
        said.clear();
        plain.console.clear();
      }
    }
  }
}

}  // namespace
}  // namespace levelc
