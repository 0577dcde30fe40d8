/*
 * Keeps the text record of a split in the chunk folder: which level it came from, how its floats
 * were written, whether the split ended, which chunks it held and which levels were built from it
 * since. text_of and parse are the two directions of one line format and share their keys, so a
 * change of wording in one must be made in the other. check_folder reads the record, holds the
 * folder's files against its chunk lines and sorts what it finds into errors and warnings.
 * note_built reads the record, adds a built level and writes the whole text anew. What the notes
 * say is worked out from the chunk list each time and is not read back.
 */
#include "level/split_record.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <utility>

#include "io/echo.h"
#include "io/input_file.h"
#include "io/leftover_temporaries.h"
#include "io/output_file.h"
#include "io/platform.h"
#include "level/split_folder.h"
#include "level/whole_file.h"

namespace levelc::split_record {
namespace {

// Each key carries its colon and space, or the space alone for "chunk ", so that the rest of a
// line is the bare value. No key is the start of another: "level: " does not match "level size: ",
// so parse may test them in any order.
constexpr std::string_view level_key = "level: ";
constexpr std::string_view size_key = "level size: ";
constexpr std::string_view fingerprint_key = "level fingerprint: ";
constexpr std::string_view built_key = "built: ";
constexpr std::string_view floats_key = "floats: ";
constexpr std::string_view state_key = "state: ";
constexpr std::string_view chunk_key = "chunk ";
constexpr std::string_view note_key = "note: ";
constexpr std::string_view finished_state = "finished";
constexpr std::string_view splitting_state = "splitting";
constexpr std::string_view exact_floats = "exact";
constexpr std::string_view six_decimals = "six decimals";

// "chunk id 9 (FSL_VB)"
std::string chunk_words(std::uint32_t id) {
  return "chunk id " + std::to_string(id) + " (" + std::string(chunk_name(id)) + ")";
}

// The file a split writes for chunk `id`: its chunk file, or its text file.
std::string_view file_of(std::uint32_t id) { return split::split_files()[id].name; }

// A name from the command line, kept on one line.
std::string one_line(std::string_view text) { return io::echo(text, std::numeric_limits<std::size_t>::max()); }

// The position of `id` in the order a build writes; none for chunk id 0.
std::optional<std::size_t> write_position(std::uint32_t id) {
  // A linear search of the build's order. The index is used for comparing two chunks and for
  // asking whether a build writes the id at all.
  const auto at = std::find(chunk_write_order.begin(), chunk_write_order.end(), id);
  if (at == chunk_write_order.end()) return std::nullopt;
  return static_cast<std::size_t>(at - chunk_write_order.begin());
}

// Reads the words of a chunk line, after "chunk ": "ID NAME: SIZE bytes at byte OFFSET, file FILE".
class line_reader {
 public:
  // Holds a view, not a copy, so the text must outlive the reader.
  explicit line_reader(std::string_view rest) : rest_(rest) {}

  // Takes `text` off the front when it is there. On a mismatch nothing is taken.
  bool literal(std::string_view text) {
    if (!rest_.starts_with(text)) return false;
    rest_.remove_prefix(text.size());
    return true;
  }

  // Reads decimal digits up to the first character that is none. std::from_chars skips no spaces
  // and takes no plus sign, and a number too large for the type of `value` is refused rather than
  // wrapped.
  template <typename Number>
  bool number(Number& value) {
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    if (error != std::errc() || end == rest_.data()) return false;
    rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
    return true;
  }

  bool at_end() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// The steps run left to right and stop at the first that fails. From "9 FSL_VB: 2048 bytes at byte
// 19, file ..." come id 9, size 2048 and offset 19.
std::optional<chunk_entry> read_chunk_line(std::string_view rest) {
  line_reader in(rest);
  chunk_entry e;
  // The id is looked up before anything else uses it: file_of indexes an array with it, and so
  // does check_folder later on with each entry that parse lets through.
  if (!in.number(e.id) || find_chunk(e.id) == nullptr) return std::nullopt;
  if (!in.literal(" ") || !in.literal(chunk_name(e.id)) || !in.literal(": ")) return std::nullopt;
  if (!in.number(e.size) || !in.literal(" bytes at byte ") || !in.number(e.offset)) return std::nullopt;
  // The name and the file must be those the chunk table gives for this id, and nothing may follow
  // them.
  if (!in.literal(", file ") || !in.literal(file_of(e.id)) || !in.at_end()) return std::nullopt;
  return e;
}

// A fingerprint as 16 hexadecimal digits.
std::string hex_of(std::uint64_t value) {
  char digits[16];
  // Fills the digits from the last to the first, four bits at a time, so leading zeros stay: 42
  // becomes fourteen zeros and "2a". read_hex depends on the fixed width.
  for (int i = 15; i >= 0; --i) {
    digits[i] = "0123456789abcdef"[value & 0xf];
    value >>= 4;
  }
  return std::string(digits, sizeof digits);
}

std::optional<std::uint64_t> read_hex(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The whole text must be digits, and exactly 16 of them, so a fingerprint that lost a digit is
  // refused instead of read as a smaller number. Sixteen digits fill 64 bits and cannot overflow.
  if (error != std::errc() || end != text.data() + text.size() || text.size() != 16) return std::nullopt;
  return value;
}

// "2687 bytes" after "level size: "; none for "unknown".
std::optional<std::uint64_t> read_size(std::string_view text) {
  // "unknown" fails at the number and so gives none, as does text after " bytes".
  line_reader in(text);
  std::uint64_t size = 0;
  if (!in.number(size) || !in.literal(" bytes") || !in.at_end()) return std::nullopt;
  return size;
}

// "2687 bytes, fingerprint 0123456789abcdef" after "built: ".
std::optional<built_level> read_built_line(std::string_view text) {
  line_reader in(text);
  built_level b;
  if (!in.number(b.size) || !in.literal(" bytes, fingerprint ")) return std::nullopt;
  // The literal just matched ends in a space, so rfind finds one. In "2687 bytes, fingerprint
  // 0123456789abcdef" the last space is at 23 and the digits start at 24.
  const std::size_t digits = text.rfind(' ') + 1;
  const auto value = read_hex(text.substr(digits));
  if (!value) return std::nullopt;
  b.fingerprint = *value;
  return b;
}

// The exact counterpart of read_chunk_line: each space and comma here is one that it asks for.
std::string chunk_line(const chunk_entry& e) {
  return std::string(chunk_key) + std::to_string(e.id) + " " + std::string(chunk_name(e.id)) + ": " +
         std::to_string(e.size) + " bytes at byte " + std::to_string(e.offset) + ", file " +
         std::string(file_of(e.id));
}

// "the current folder" or "'work'".
std::string folder_words(const chunk_folder& folder) {
  return folder.path.empty() ? "the current folder" : "'" + folder.path + "'";
}

// The temporaries of runs that were killed, beside the split's files and the record.
void look_for_leftovers(const chunk_folder& folder, std::vector<std::string>& warnings) {
  // The names are those of the whole chunk table, whether or not this level has the chunk, and the
  // record's own.
  std::vector<std::string> targets;
  for (const split::split_file& f : split::split_files()) targets.push_back(folder.file(f.name));
  targets.push_back(folder.file(file_name));
  for (const std::string& target : targets) {
    for (const io::leftover_temporary& left : io::clear_leftover_temporaries(target)) {
      // A leftover that was removed belonged to a killed run; one still there is reported as the
      // work of a run in progress. Both are warnings and stop nothing.
      if (left.removed) {
        warnings.push_back("'" + left.path + "' was left beside '" + target +
                           "' by a run that was killed (process " + std::to_string(left.owner) +
                           "); removed. If that run was a split, split the level again");
      } else {
        warnings.push_back("'" + left.path + "' is being written by another run (process " +
                           std::to_string(left.owner) + "); '" + target + "' may change while this build reads it");
      }
    }
  }
}

bool any_split_file_there(const chunk_folder& folder) {
  for (const split::split_file& f : split::split_files())
    if (io::platform::exists(folder.file(f.name))) return true;
  return false;
}

}  // namespace

// An unknown size is written as a word, while an unknown fingerprint has no line at all, because
// parse refuses a fingerprint line that is not 16 digits.
std::string text_of(const record& r) {
  std::string text =
      "# levelc split record: the level this folder was split from. A build checks the folder\n"
      "# against it before it writes anything. To build without a chunk on purpose, delete its\n"
      "# line below (and its file).\n";
  text += std::string(level_key) + one_line(r.level) + "\n";
  text += std::string(size_key) + (r.level_size ? std::to_string(*r.level_size) + " bytes" : "unknown") + "\n";
  if (r.fingerprint) text += std::string(fingerprint_key) + hex_of(*r.fingerprint) + "\n";
  text += std::string(floats_key) + std::string(r.exact ? exact_floats : six_decimals) + "\n";
  text += std::string(state_key) + std::string(r.finished ? finished_state : splitting_state) + "\n";
  for (const chunk_entry& e : r.chunks) text += chunk_line(e) + "\n";
  for (const built_level& b : r.built)
    text += std::string(built_key) + std::to_string(b.size) + " bytes, fingerprint " + hex_of(b.fingerprint) + "\n";
  // The notes are for the reader of the file. parse passes over them, so they are made afresh from
  // the chunk lines at each write and follow a chunk line that was deleted by hand.
  for (const std::string& note : notes(r, {})) text += std::string(note_key) + note + "\n";
  return text;
}

io::result write(const chunk_folder& folder, const record& r) {
  return write_whole_file(folder.file(file_name), io::output_file::kind::text, [&](io::output_file& out) {
    out.write(text_of(r));
    return io::result();
  });
}

// Reads strictly: a line of no known kind ends the reading with an error that names its place.
// `found` is set at the very end, so a caller that sees it has a record read to its last line.
// Chunk and built lines add up in their order; for the other keys a repeated line replaces the
// earlier value.
parsed parse(std::string_view text, const std::string& path) {
  parsed p;
  record r;
  bool has_state = false;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line end leaves `end` at npos; the rest of the text is then taken
    // whole, which also ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    // The record is written as a text file, so its lines may end in CR LF.
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A line the record cannot read is named by its place, like any text file's.
    const auto error_here = [&](std::string what) { p.error = io::result::error(std::move(what), path, number); };
    if (line.empty() || line.starts_with('#') || line.starts_with(note_key)) continue;
    if (line.starts_with(size_key)) {
      // "unknown", or a size that no longer reads, leaves the size unknown: it only helps to
      // name the level in a message.
      r.level_size = read_size(line.substr(size_key.size()));
    } else if (line.starts_with(fingerprint_key)) {
      const auto value = read_hex(line.substr(fingerprint_key.size()));
      if (!value) {
        error_here("not a fingerprint as the split writes it (16 hexadecimal digits): " + io::echo(line));
        return p;
      }
      r.fingerprint = value;
    } else if (line.starts_with(built_key)) {
      const auto built = read_built_line(line.substr(built_key.size()));
      if (!built) {
        error_here("not a line of a built level as the build writes it: " + io::echo(line));
        return p;
      }
      r.built.push_back(*built);
    } else if (line.starts_with(level_key)) {
      r.level = line.substr(level_key.size());
    } else if (line.starts_with(floats_key)) {
      // Anything other than "exact" counts as six decimals, without an error.
      r.exact = line.substr(floats_key.size()) == exact_floats;
    } else if (line.starts_with(state_key)) {
      const std::string_view state = line.substr(state_key.size());
      if (state != finished_state && state != splitting_state) {
        error_here("the state is '" + io::echo(state) + "'; a record says " + std::string(splitting_state) + " or " +
                   std::string(finished_state));
        return p;
      }
      r.finished = state == finished_state;
      has_state = true;
    } else if (line.starts_with(chunk_key)) {
      const auto entry = read_chunk_line(line.substr(chunk_key.size()));
      if (!entry) {
        error_here("not a chunk line as the split writes it: " + io::echo(line));
        return p;
      }
      r.chunks.push_back(*entry);
    } else {
      error_here("not a line of a split record: " + io::echo(line));
      return p;
    }
  }
  // Without a state nothing would say whether the split reached its end, which check_folder has to
  // know before it compares any file.
  if (!has_state) {
    p.error = io::result::error("the record has no 'state:' line", path);
    return p;
  }
  p.found = std::move(r);
  return p;
}

// `index` must be within r.chunks. A chunk gets up to two notes: that it repeats an id, and that a
// build has no place for it.
std::vector<std::string> chunk_notes(const record& r, std::size_t index, const chunk_folder& folder) {
  std::vector<std::string> said;
  const chunk_entry& e = r.chunks[index];
  // Goes back from the chunk before `index`, so the nearest earlier one of the same id is named:
  // of three, the second names the first and the third names the second. For index 0 the loop does
  // not run.
  for (std::size_t i = index; i-- > 0;) {
    if (r.chunks[i].id != e.id) continue;
    said.push_back(chunk_words(e.id) + " at byte " + std::to_string(e.offset) + " comes again, after the one at byte " +
                   std::to_string(r.chunks[i].offset) + ": its file '" + folder.file(file_of(e.id)) +
                   "' holds only the later chunk, so a build leaves out the earlier");
    break;
  }
  if (!write_position(e.id)) {
    said.push_back(chunk_words(e.id) + " at byte " + std::to_string(e.offset) +
                   " has no place in a built level: a build leaves it out");
  }
  return said;
}

std::optional<std::string> order_note(const record& r) {
  // The chunks a build writes: the last of each id, in the level's order.
  std::vector<const chunk_entry*> kept;
  for (std::size_t i = 0; i < r.chunks.size(); ++i) {
    const chunk_entry& e = r.chunks[i];
    const bool again = std::any_of(r.chunks.begin() + static_cast<std::ptrdiff_t>(i) + 1, r.chunks.end(),
                                   [&](const chunk_entry& later) { return later.id == e.id; });
    // Leaving out ids without a write position here is what lets the comparison below dereference
    // write_position unasked. Of ids A, B, A the second and third entries stay.
    if (!again && write_position(e.id)) kept.push_back(&e);
  }
  // Comparing neighbours is enough: if each stands later than the one before it, the whole list is
  // in order. No two positions are equal, since each id is kept once. With positions 0, 2, 1, 3
  // the note names the third chunk as coming after the second, and later breaks are not reported.
  for (std::size_t i = 1; i < kept.size(); ++i) {
    if (*write_position(kept[i]->id) > *write_position(kept[i - 1]->id)) continue;
    return "the level's chunks stand in another order than a build writes them (" + chunk_words(kept[i]->id) +
           " at byte " + std::to_string(kept[i]->offset) + " comes after " + chunk_words(kept[i - 1]->id) +
           ", which a build writes later): a new level has the build's order, so it differs from this one "
           "although every chunk is kept";
  }
  return std::nullopt;
}

std::vector<std::string> notes(const record& r, const chunk_folder& folder) {
  std::vector<std::string> all;
  for (std::size_t i = 0; i < r.chunks.size(); ++i) {
    for (std::string& note : chunk_notes(r, i, folder)) all.push_back(std::move(note));
  }
  if (auto note = order_note(r)) all.push_back(std::move(*note));
  return all;
}

// Errors are reasons not to build, warnings are not. `found` is also set when files are missing,
// so it alone does not mean that the folder passed; `errors` must be looked at too.
folder_check check_folder(const chunk_folder& folder) {
  folder_check c;
  // Done before the record is read, so leftovers are dealt with even when there is no record or it
  // is refused.
  look_for_leftovers(folder, c.warnings);
  const std::string record_path = folder.file(file_name);
  std::string text;
  io::result why;
  switch (io::read_whole_file(record_path, text, why)) {
    case io::read_status::missing:
      // No record is not an error, and a folder with none of the split's files gives no warning
      // either.
      if (any_split_file_there(folder)) {
        c.warnings.push_back(folder_words(folder) + " holds no record of a finished split ('" +
                             std::string(file_name) +
                             "'), so nothing can be checked: a chunk file that is missing or cut short would "
                             "go unnoticed. A split of the level writes one");
      }
      return c;
    case io::read_status::failed:
      c.errors = std::move(why);
      return c;
    case io::read_status::ok:
      break;
  }
  // Says that a record file was read, even if its text is then refused; `found` stays empty in
  // that case.
  c.has_record = true;
  parsed p = parse(text, record_path);
  if (!p.found) {
    c.errors = std::move(p.error);
    c.errors.then(
        io::diagnostic::error("the record of the split cannot be read; split the level again, or mend the line"));
    return c;
  }
  const record& r = *p.found;
  // An unfinished split may have written some of its files and not others, so comparing them with
  // the record would tell nothing; the check ends here.
  if (!r.finished) {
    c.errors.then(io::diagnostic::error("the split of '" + r.level + "' into " + folder_words(folder) +
                                        " did not finish (its record '" + record_path + "' says " +
                                        std::string(splitting_state) + "); split the level again before building"));
    return c;
  }
  std::array<std::optional<chunk_entry>, chunk_table.size()> last{};
  // A later entry of the same id replaces the earlier one, as the later chunk's file replaced the
  // earlier one's in the folder.
  for (const chunk_entry& e : r.chunks) last[e.id] = e;
  for (const split::split_file& f : split::split_files()) {
    // The build never reads chunk id 0's file.
    if (!write_position(f.id)) continue;
    const std::string path = folder.file(f.name);
    io::input_file file;
    const bool there = file.open(path);
    // A file that is there but cannot be opened is not called missing.
    const bool missing = !there && file.missing();
    const auto& in_level = last[f.id];
    if (!in_level) {
      if (!missing) {
        c.warnings.push_back("'" + path + "' is no chunk of the level: its record '" + record_path +
                             "' lists no " + chunk_words(f.id) + "; the build takes the file as it is");
      }
      continue;
    }
    if (missing) {
      // The loop goes on after a missing file, so one run lists them all.
      c.errors.then(io::diagnostic::error("'" + path + "' is missing: the level had it as " + chunk_words(f.id) +
                                          " of " + std::to_string(in_level->size) +
                                          " bytes; split the level again, or delete the chunk's line from '" +
                                          record_path + "' to build without it on purpose"));
      continue;
    }
    // Sizes are compared for copied chunks only. The record holds the size of the chunk's data in
    // the level, and a text file made from that data has a length of its own.
    const bool copied = chunk(f.id).text_file.empty();
    if (there && copied && file.size() && *file.size() != in_level->size) {
      ++c.level_notes;
      c.warnings.push_back("'" + path + "' holds " + std::to_string(*file.size()) + " bytes, the level's " +
                           chunk_words(f.id) + " " + std::to_string(in_level->size) +
                           "; the build takes the file as it is");
    }
  }
  for (const std::string& note : notes(r, folder)) {
    // `level_notes` counts these notes and the size differences above, but not the warnings about
    // leftovers or about files the record does not list.
    c.warnings.push_back(note);
    ++c.level_notes;
  }
  // `r` refers into p.found, so it must not be used after this move.
  c.found = std::move(p.found);
  return c;
}

// Nothing is written when the record cannot be read or parsed. The text is made anew from the
// parsed values, so comment lines added by hand are not carried over.
io::result note_built(const chunk_folder& folder, const built_level& built) {
  const std::string record_path = folder.file(file_name);
  std::string text;
  io::result why;
  if (io::read_whole_file(record_path, text, why) != io::read_status::ok) return why;
  parsed p = parse(text, record_path);
  if (!p.found) return p.error;
  record& r = *p.found;
  // A level built again moves to the end instead of being listed twice: A, B, C and then B gives
  // A, C, B. The list thus runs from the oldest build to the newest.
  std::erase(r.built, built);
  r.built.push_back(built);
  // Drops from the front, so the newest built_levels_kept entries remain.
  if (r.built.size() > built_levels_kept)
    r.built.erase(r.built.begin(), r.built.end() - static_cast<std::ptrdiff_t>(built_levels_kept));
  return write(folder, r);
}

}  // namespace levelc::split_record
