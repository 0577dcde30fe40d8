// The split's record (levelc-split.txt) and the build's check of a folder and its level against
// it. The input is cut at the first "\n#####\n" into a record text and a level file. The record
// text is read by split_record::parse: a text it reads gives a record whose text reads back to
// the same text, and a text it refuses gets an error line. The level is split by the tool into a
// scratch folder; when the split succeeds, the record it wrote must name every chunk of the level
// as read_level reads them, and the build's check must accept the folder and that level. Then the
// record text of the input takes the record's place: the check must not crash, and must refuse
// (with an error line) a record it cannot read or one of a split that did not finish.
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "io/diagnostics.h"
#include "io/input_file.h"
#include "level/chunk.h"
#include "level/level_file.h"
#include "level/level_reading.h"
#include "level/split_record.h"

namespace levelc::fuzz {
namespace {

constexpr std::string_view separator = "\n#####\n";

std::string describe(const split_record::record& r) { return split_record::text_of(r).substr(0, 600); }

// The record's text, read by parse and written by text_of, reads back to itself.
void check_parse(std::string_view text) {
  const split_record::parsed first = split_record::parse(text, "levelc-split.txt");
  if (!first.found) {
    check(!first.error.ok(), "a text that is no record is refused with an error line");
    return;
  }
  const std::string written = split_record::text_of(*first.found);
  const split_record::parsed again = split_record::parse(written, "levelc-split.txt");
  check(again.found.has_value() && again.error.ok(), "the text of a record reads as a record", written.substr(0, 600));
  check(split_record::text_of(*again.found) == written, "the text of a record reads back to the same text", written.substr(0, 600));
  check(again.found->chunks.size() == first.found->chunks.size() && again.found->built.size() == first.found->built.size() &&
            again.found->finished == first.found->finished && again.found->exact == first.found->exact &&
            again.found->fingerprint == first.found->fingerprint && again.found->level_size == first.found->level_size,
        "a record reads back with every line", written.substr(0, 600));
}

// The build's check of `folder` against its record and the level at `path`.
struct checked {
  bool refused = false;
  bool has_record = false;
  bool has_level = false;
  std::string said;
};

checked check_folder(const std::string& path, const chunk_folder& folder) {
  io::diagnostic_list said;
  io::input_file level;
  const folder_and_level found = check_folder_and_level(level, path, folder, false, "c", said);
  return {found.refused, found.has_record, found.level.has_value(), said.text()};
}

}  // namespace

void split_record_target(std::span<const std::uint8_t> data) {
  const std::string_view input = as_text(data);
  const std::size_t cut = input.find(separator);
  const std::string_view record_text = input.substr(0, cut);
  check_parse(record_text);

  const auto& dir = scratch();
  dir.clear();
  const std::string level_path = dir.file("level");
  const chunk_folder folder{dir.file("split")};
  const std::string record_path = folder.file(split_record::file_name);
  if (cut != std::string_view::npos) {
    const std::string_view level = input.substr(cut + separator.size());
    write_file(level_path, level);
    const bool split = level_file(io::no_diagnostics(), level_path, folder.path).decompile();
    const level_reading read = read_level(level_path, false);
    check(!split || read.level.has_value(), "only a file that holds a level is split", read.no_level);
    if (split) {
      const split_record::parsed wrote = split_record::parse(read_file(record_path), record_path);
      check(wrote.found.has_value() && wrote.found->finished, "a split writes the record of a finished split");
      const split_record::record& r = *wrote.found;
      bool same_chunks = r.chunks.size() == read.level->chunks.size();
      for (std::size_t i = 0; same_chunks && i < r.chunks.size(); ++i) {
        const auto& a = r.chunks[i];
        const auto& b = read.level->chunks[i];
        same_chunks = a.id == b.id && a.offset == b.offset && a.size == b.size;
      }
      check(same_chunks && r.fingerprint == read.level->fingerprint && r.level_size == read.level->size &&
                r.level == level_path,
            "the record names the level and each of its chunks", describe(r));
      const checked accepted = check_folder(level_path, folder);
      check(!accepted.refused && accepted.has_record && accepted.has_level,
            "the build accepts the folder a split made and its level", accepted.said.substr(0, 600));
    }
  } else {
    write_file(level_path, "");
  }

  // The input's record in the record's place, beside the split's files when there are any.
  std::filesystem::create_directories(folder.path);
  write_file(record_path, record_text);
  const checked found = check_folder(level_path, folder);
  check(found.has_record, "the check finds the record");
  const split_record::parsed p = split_record::parse(record_text, record_path);
  if (!p.found || !p.found->finished)
    check(found.refused, "a record that cannot be read, or of a split that did not finish, is refused", found.said);
  if (found.refused) check(found.said.find("error: ") != std::string::npos, "a refused folder is said why", found.said);
}

}  // namespace levelc::fuzz
