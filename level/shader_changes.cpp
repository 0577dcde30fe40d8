/*
 * Compares the shader list of a new level with the old level's and warns where a shader number
 * would come to mean another name. It first counts the differences into the summary, then measures
 * what the lists share at both ends, and from that tells names inserted, names deleted, a mixed
 * change of length and names changed in place. The first three end in a single warning, the last
 * may give one for each name. Entry 0 takes no part in the comparison: names are numbered from 1.
 * The count of renamed glows comes from the caller and is only put into words.
 */
#include "level/shader_changes.h"

#include <algorithm>

#include "codecs/shader_encoding.h"
#include "io/echo.h"

namespace levelc::changes {
namespace {

// With both words empty this gives the number and a space, which the warning about several empty
// lines builds on.
std::string count_of(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Appended piece by piece: a concatenation that starts with a literal trips a false warning of
// some compilers.
std::string quoted(const std::string& name) {
  std::string text(1, '\'');
  text.append(io::echo(name)).append(1, '\'');
  return text;
}

// What the moved numbers do to the level, after a warning's first words.
std::string consequence(std::size_t glows_renamed) {
  // Starts with the colon, so it must follow the warning's first words directly. A count of 0
  // reads "0 glows now name".
  return ": " + count_of(glows_renamed, "glow now names", "glows now name") +
         " another shader, and the level's other chunks name shaders by number too; add new shaders at the end of "
         "the list, and leave a name you no longer use in its place";
}

// A name whose bytes differ from the level's only in their encoding.
std::optional<std::string> encoding_words(const std::string& now, const std::string& before) {
  // An é that is the single byte E9 in the level and the bytes C3 A9 in the list matches here. The
  // names passed in must differ, as a plain ASCII name converts to itself and would match.
  if (codecs::windows_1252_as_utf8(before) == now) {
    return quoted(now) + " is the level's " + quoted(before) +
           " saved as UTF-8: the level holds the name in the Windows code page (ANSI), so the new level would name "
           "another shader; save FSL_SHADERS.txt as ANSI to keep the level's name";
  }
  // The same conversion tried the other way round: the list has the single byte, the level the
  // UTF-8 form.
  if (codecs::windows_1252_as_utf8(now) == before) {
    return quoted(now) + " is the level's " + quoted(before) +
           " saved in the Windows code page (ANSI): the level holds the name as UTF-8, so the new level would name "
           "another shader; save FSL_SHADERS.txt as UTF-8 to keep the level's name";
  }
  return std::nullopt;
}

}  // namespace

std::vector<shader_warning> compare_shader_lists(std::span<const std::string> now, std::span<const std::string> before,
                                                 std::size_t glows_renamed, summary& s) {
  std::vector<shader_warning> warnings;
  const std::size_t both = std::min(now.size(), before.size());
  // Compared number by number, so an insertion counts the names it moves as well: a, b, c turned
  // into x, a, b, c gives 3 changed and 1 added.
  for (std::size_t i = 1; i < both; ++i)
    if (now[i] != before[i]) ++s.shader_names_changed;
  if (now.size() > before.size()) s.shader_names_added = now.size() - before.size();
  if (before.size() > now.size()) s.shader_names_removed = before.size() - now.size();

  // The names both lists share at their start and at their end.
  std::size_t prefix = 1;
  while (prefix < both && now[prefix] == before[prefix]) ++prefix;
  // The shared start covers both lists to their ends, so they are equal.
  if (prefix == now.size() && prefix == before.size()) return warnings;
  // The shared end may not reach into the shared start, or a repeated name would count twice: with
  // a, b turned into a, a, b the start takes one name and the end one, which leaves one a as
  // inserted.
  std::size_t suffix = 0;
  while (suffix + prefix < both && now[now.size() - 1 - suffix] == before[before.size() - 1 - suffix]) ++suffix;

  // The shared start and end make up the level's whole list, so the rest of `now` is one inserted
  // run. With a, b turned into x, a, b, `prefix` is 1 and `suffix` 2, and 1 + 2 is the level's 3
  // entries. Names added at the end leave `suffix` at 0 and move no number, so they give no
  // warning.
  if (now.size() > before.size() && prefix + suffix == before.size() && suffix > 0) {
    // Names inserted at `prefix`: every later number moves by their count.
    const std::size_t inserted = now.size() - before.size();
    // Only a run made up entirely of empty names is described as empty lines; a mixed run is
    // reported as inserted names.
    const bool empty = std::all_of(now.begin() + static_cast<std::ptrdiff_t>(prefix),
                                   now.begin() + static_cast<std::ptrdiff_t>(prefix + inserted),
                                   [](const std::string& n) { return n.empty(); });
    std::string what = empty ? (inserted == 1 ? std::string("an empty line here adds an empty shader name, which moves")
                                              : count_of(inserted, "", "") + "empty lines here add empty shader names, "
                                                                              "which move")
                             : count_of(inserted, "shader name", "shader names") +
                                   (inserted == 1 ? " inserted here moves" : " inserted here move");
    what += " the numbers of the " + count_of(suffix, "name", "names") + " after " +
            (inserted == 1 ? "it" : "them") + consequence(glows_renamed);
    warnings.push_back({prefix, std::move(what)});
    return warnings;
  }
  // The mirror case: a, b, c turned into a, c has `prefix` 2 and `suffix` 1, so name 2 is missing
  // and one name moves. Names cut from the end move no number and pass without a warning.
  if (before.size() > now.size() && prefix + suffix == now.size() && suffix > 0) {
    // Names of the level deleted at `prefix`.
    const std::size_t deleted = before.size() - now.size();
    // The range named is inclusive: three names deleted at 2 are "2 to 4".
    std::string what = deleted == 1 ? "the level's shader name " + std::to_string(prefix) + " " + quoted(before[prefix]) +
                                          " is missing here, which moves"
                                    : "the level's shader names " + std::to_string(prefix) + " to " +
                                          std::to_string(prefix + deleted - 1) + " (from " + quoted(before[prefix]) +
                                          ") are missing here, which moves";
    what += " the numbers of the " + count_of(suffix, "name", "names") + " after " +
            (deleted == 1 ? "it" : "them") + consequence(glows_renamed);
    // `prefix` is a place in the new list, where the name after the gap now stands; `suffix` above
    // 0 ensures there is one.
    warnings.push_back({prefix, std::move(what)});
    return warnings;
  }
  // Reached when a, b, c becomes x, y, b, c, for example: the shared parts do not cover the
  // shorter list. When they do because names were only added or dropped at the end, `prefix`
  // equals `both` and this is passed over.
  if (now.size() != before.size() && prefix < both) {
    // Names added or taken away in the middle, not as one run: every later number may move.
    warnings.push_back({prefix, "from this name on the list differs from the level's, and it holds " +
                                    count_of(now.size() - 1, "name", "names") + " where the level has " +
                                    std::to_string(before.size() - 1) + ", so later numbers may name other shaders" +
                                    consequence(glows_renamed)});
    return warnings;
  }
  // Names changed where they stand: an emptied one, and one saved in another encoding.
  for (std::size_t i = prefix; i < both; ++i) {
    if (now[i] == before[i]) continue;
    // The glow count is the one for the whole list, not for this name, so several emptied names
    // repeat it.
    if (now[i].empty()) {
      warnings.push_back({i, "shader name " + std::to_string(i) + " is empty, where the level has " +
                                 quoted(before[i]) + ": " +
                                 count_of(glows_renamed, "glow now names", "glows now name") +
                                 " another shader, and the level's other chunks name shaders by number too"});
    } else if (auto words = encoding_words(now[i], before[i])) {
      warnings.push_back({i, "shader name " + std::to_string(i) + " " + std::move(*words)});
    }
  }
  // Empty also when names were merely replaced by others in place: the summary counts those, but
  // they get no warning.
  return warnings;
}

}  // namespace levelc::changes
