#include "level/level_file.h"

#include <utility>

#include "io/interrupt.h"
#include "io/output_file.h"
#include "io/platform.h"
#include "io/result.h"
#include "level/build.h"
#include "level/changes.h"
#include "level/level_comparison.h"
#include "level/level_reading.h"
#include "level/split.h"
#include "level/split_folder.h"
#include "level/split_record.h"

namespace levelc {

level_file::level_file(io::diagnostics& sink_, std::string path_, std::string folder_, bool strict_)
    : run(sink_, strict_), path(std::move(path_)), folder{std::move(folder_)} {}

namespace {

// Creates the folder a split writes to when it is missing; its parent must exist.
io::result make_folder(const chunk_folder& folder) {
  std::string reason;
  if (folder.path.empty() || io::platform::create_folder(folder.path, reason)) return {};
  return io::result::cannot("create", folder.path, reason);
}

// The folder a build reads from must exist: a mistyped name would otherwise build a level
// without any of its chunks.
io::result folder_exists(const chunk_folder& folder) {
  std::string reason;
  if (folder.path.empty() || io::platform::is_folder(folder.path, reason)) return {};
  return io::result::cannot("open", folder.path, reason);
}

// "the current folder" or "'work'".
std::string folder_words(const chunk_folder& folder) {
  return folder.path.empty() ? "the current folder" : "'" + folder.path + "'";
}

}  // namespace

void level_file::start(account::operation what) {
  done = {};
  done.what = what;
  // A build that fails keeps an earlier new level; the split's closing line names no file.
  run.start(what == account::operation::build ? path + ".new" : std::string());
}

bool level_file::failed_by_warnings() {
  if (!run.strict || warnings() == 0) return false;
  done.strict_failed = true;
  if (as_drop) {
    if (ask_despite_warnings && ask_despite_warnings(warnings())) {
      // The user read the warnings and took them: the build goes on as levelc c would.
      done.strict_failed = false;
      run.sink.note("building despite " + run.warned() + ", as asked");
      return false;
    }
    const std::string dropped = folder.path.empty() ? std::string(".") : folder.path;
    const std::string command = drop_program + " c -C \"" + dropped + "\" \"" + path + "\"";
    const std::string gave =
        "a dropped folder builds only without warnings, and this build gave " + run.warned() + " (above)";
    if (done.what == account::operation::build && done.level_notes == warnings()) {
      // Every warning says how the new level differs from the old one: nothing to fix.
      run.sink.error(gave + ", which name nothing to change in '" + dropped +
                     "': they say how the new level will differ from the old one. To build despite them, run in " +
                     drop_shell + ": " + command);
      return true;
    }
    run.sink.error(gave + ". Fix what they say in '" + dropped + "' and drop the folder again; or, to build despite "
                   "them, run in " + drop_shell + ": " + command);
    return true;
  }
  return run.fails_by_warnings();
}

bool open_level(io::input_file& level, const std::string& path, io::diagnostics& sink) {
  if (level.is_open()) return true;
  if (level.open(path)) return true;
  if (level.missing()) {
    sink.problem("file '" + path + "' not found...");
  } else {
    sink.problem(level.error());
  }
  return false;
}

bool level_file::open() { return open_level(level, path, run.sink); }

namespace {

// Whether the first chunk header can start a level: a known id, and data that the file holds
// (the header chunk's at least its version and quality). From a pipe, whose length is unknown,
// the size is taken on trust.
bool can_start_a_level(const chunk_header& header, const io::input_file& level) {
  const chunk_row* row = find_chunk(header.id);
  if (row == nullptr) return false;
  if (row->kind == chunk_kind::header && header.data_size < 4) return false;
  const auto left = level.remaining();
  return !left || *left >= header.data_size;
}

// The error for a file too short to hold a chunk header.
std::string no_level_line(const std::string& path, std::size_t size) {
  if (size == 0) return "the level file '" + path + "' is empty; there is nothing to split";
  return "the level file '" + path + "' holds only " + count_of(size, "byte", "bytes") +
         ", fewer than the 8 of a chunk header; it is no level file";
}

// Clears the interrupt handler's note when the split ends, however it ends.
struct note_while_splitting {
  ~note_while_splitting() { io::interrupt::set_note(nullptr); }
};

}  // namespace

bool level_file::decompile(codecs::float_text floats) {
  start(account::operation::split);
  // The handle open() left is used as it is; a second split of the same object reads afresh.
  const bool fresh = level.is_open() && level.position() == 0;
  if (!fresh && !level.open(path)) {
    run.sink.problem(level.error());
    return false;
  }
  // The first chunk header is looked at before anything is created or moved: a file that holds
  // no level leaves the folder as it was, or no folder at all.
  done.at = 0;
  split::header_read next = split::read_header(level);
  if (!next.error.ok()) {
    run.sink.problem(next.error);
    return false;
  }
  if (!next.header) {
    run.sink.error(no_level_line(path, next.fragment));
    done.no_level = true;
    return false;
  }
  const split::target to{run.sink, folder, floats, nullptr};
  if (!can_start_a_level(*next.header, level)) {
    const chunk_header& header = *next.header;
    done.chunk = header;
    run.sink.note("id:[" + std::to_string(header.id) + "] " + std::string(chunk_name(header.id)));
    run.sink.note("length:" + std::to_string(header.data_size));
    // Such a header fails its chunk's checks before anything is written for it.
    run.sink.problem(split::split_chunk(header, level, to));
    return false;
  }

  // Until the first chunk is in hand, a failure stops the split before it.
  done.at.reset();
  if (untouched_only && refuse_over_edits(floats)) return false;
  std::string reason;
  const bool folder_was_there = folder.path.empty() || io::platform::is_folder(folder.path, reason);
  if (const auto error = make_folder(folder); !error.ok()) {
    run.sink.problem(error);
    return false;
  }
  split_record::record record;
  record.level = path;
  record.level_size = level.size();
  record.exact = floats == codecs::float_text::exact;
  if (const auto error = split_record::write(folder, record); !error.ok()) {
    run.sink.problem(error);
    if (!folder_was_there) io::platform::remove_empty_folder(folder.path);
    return false;
  }
  // From here until the record says "finished", the folder holds half a level.
  unfinished_note = folder_words(folder) + " holds an unfinished split of '" + path +
                    "': split the level again before a build";
  io::interrupt::set_note(&unfinished_note);
  const note_while_splitting clear_note;

  split::written_ids written{};
  split::written_ids copies_kept{};
  const split::target into{run.sink, folder, floats, &copies_kept, run.workers};
  done.at = 0;
  while (next.header) {
    const chunk_header& header = *next.header;
    done.chunk = header;
    run.sink.note("id:[" + std::to_string(header.id) + "] " + std::string(chunk_name(header.id)));
    run.sink.note("length:" + std::to_string(header.data_size));
    if (const auto error = split::split_chunk(header, level, into); !error.ok()) {
      run.sink.problem(error);
      return false;
    }
    record.chunks.push_back({header.id, *done.at, header.data_size});
    if (!written[header.id]) ++done.written;
    written[header.id] = true;
    for (const std::string& note : split_record::chunk_notes(record, record.chunks.size() - 1, folder))
      run.sink.warn(note);
    done.at = level.position();
    done.chunk.reset();
    next = split::read_header(level);
    if (!next.error.ok()) {
      run.sink.problem(next.error);
      return false;
    }
  }
  // The whole level is split: files of chunks it lacks are another level's.
  if (const auto error = split::move_other_levels_files(folder, written, run.sink); !error.ok()) {
    run.sink.problem(error);
    done.others_not_moved = true;
    return false;
  }
  if (const auto note = split_record::order_note(record)) run.sink.warn(*note);
  if (next.fragment != 0) {
    run.sink.warn("the level file '" + path + "' ends with " + count_of(next.fragment, "byte", "bytes") +
                  " after its last chunk (from byte " + std::to_string(*done.at) +
                  "), too few for a chunk header; they were left out");
  }
  done.at.reset();
  // The level's fingerprint lets a build tell it from another level of the same size. A level
  // read from a pipe has none: a build then compares the chunk table alone.
  if (level.size()) {
    const level_reading read = read_level(path, false);
    if (read.level) record.fingerprint = read.level->fingerprint;
  }
  // Every file of the split is on the disk: only now may the record say so.
  record.finished = true;
  if (const auto error = split_record::write(folder, record); !error.ok()) {
    run.sink.problem(error);
    done.record_unfinished = true;
    return false;
  }
  if (failed_by_warnings()) return false;
  done.succeeded = true;
  return true;
}

namespace {

// The shader names a build of the folder stores, by number; none when the folder has no shader
// list the build takes (its own step says why).
std::optional<std::vector<std::string>> shader_names_now(const chunk_folder& folder) {
  build::text_chunk read = build::read_text(chunk(chunk_id::shaders), folder, io::no_diagnostics());
  if (read.missing || !read.error.ok()) return std::nullopt;
  return changes::shader_names(read.data);
}

}  // namespace

folder_and_level check_folder_and_level(io::input_file& level, const std::string& path, const chunk_folder& folder,
                                        bool other_level, std::string_view mode, io::diagnostics& sink) {
  folder_and_level found;
  const split_record::folder_check check = split_record::check_folder(folder);
  for (const std::string& line : check.warnings) sink.warn(line);
  sink.problem(check.errors);
  found.has_record = check.has_record;
  found.level_notes = check.level_notes;
  found.refused = !check.errors.ok();
  if (found.refused) return found;
  // A regular file read before (a second run of the same object) is read again from its start.
  const bool fresh = level.is_open() && (level.position() == 0 || !level.size());
  if (!fresh && !level.open(path)) {
    // The driver makes sure the level exists before it builds; a caller that did not is told
    // that nothing could be compared.
    if (level.missing()) {
      sink.warn("'" + path + "' is missing, so nothing could be compared with it");
    } else {
      sink.problem(level.error());
      found.refused = true;
    }
    return found;
  }
  level_reading replaced = read_level(level, true);
  if (!replaced.error.ok()) {
    sink.problem(replaced.error);
    found.refused = true;
    return found;
  }
  if (!replaced.level) {
    sink.warn("'" + path + "' holds no level (" + replaced.no_level +
              "), so nothing could be compared with it");
    return found;
  }
  if (check.found && !other_level && !is_folders_level(*check.found, *replaced.level)) {
    sink.report(other_level_line(folder, *check.found, path, *replaced.level, mode));
    found.refused = true;
    return found;
  }
  found.level = std::move(replaced.level);
  return found;
}

bool level_file::refuse_over_edits(codecs::float_text floats) {
  std::string reason;
  if (folder.path.empty() || !io::platform::is_folder(folder.path, reason)) return false;
  // The level is read a second time, from its start, by a handle of its own: a regular file
  // only (a drop is one).
  io::input_file again;
  if (!again.open(path) || !again.size()) return false;
  const split::edited_texts edited = split::find_edited_texts(again, folder, floats, run.workers);
  if (!edited.error.ok()) {
    run.sink.problem(edited.error);
    return true;
  }
  if (edited.files.empty()) return false;
  std::string files;
  for (std::size_t i = 0; i < edited.files.size(); ++i) files += (i == 0 ? "'" : ", '") + edited.files[i] + "'";
  run.sink.error("'" + folder.path + "' holds edits that a split of '" + path + "' would move aside (" + files +
                 (edited.files.size() == 1 ? " differs" : " differ") + " from what it writes); nothing was written. " +
                 "To build the edits, drop the folder '" + folder.path + "' instead of the level; to split the level "
                 "again on purpose, rename or delete that folder first");
  done.edits_kept = true;
  return true;
}

bool level_file::compile() {
  start(account::operation::build);
  if (const auto error = folder_exists(folder); !error.ok()) {
    run.sink.problem(error);
    return false;
  }
  // The folder is checked against its record before anything is written, and so is the level
  // the build replaces: it must be the folder's, and what the build changes in it is said.
  const folder_and_level checked = check_folder_and_level(level, path, folder, other_level, "c", run.sink);
  if (checked.refused) return false;
  done.level_notes = checked.level_notes;
  std::optional<level_comparison> against;
  if (checked.level) {
    against.emplace(*checked.level, path, shader_names_now(folder));
    const std::size_t before_trailing = run.sink.count();
    against->say_trailing(run.sink);
    done.level_notes += run.sink.count() - before_trailing;
  }
  io::output_file out;
  if (!out.create(path + ".new", io::output_file::kind::binary)) {
    run.sink.problem(out.error());
    return false;
  }
  // The level's records, against which the texts' values and order are said.
  build::build_context context;
  if (checked.level) {
    context.glows = data_of(checked.level->glows);
    context.lights = data_of(checked.level->lights);
  }
  bool ok = true;
  for (const std::uint32_t id : chunk_write_order) {
    const std::uint64_t before = out.size();
    build::built_text built;
    if (const auto error =
            build::append_chunk(chunk(id), folder, out, run.sink, !checked.has_record, run.workers, &built,
                                &context);
        !error.ok()) {
      run.sink.problem(error);
      ok = false;
    }
    if (out.failed()) {
      run.sink.problem(out.error());
      return false;  // the unfinished new level file is discarded with `out`
    }
    const bool written = out.size() != before;
    if (written) ++done.written;
    if (!against) continue;
    if (chunk(id).text_file.empty()) {
      against->copied(id, written, written ? out.size() - before - chunk_header::size : 0);
    } else {
      against->text(chunk(id), built, run.sink);
    }
  }
  if (!ok) return false;
  if (done.written == 0) {
    // Every file was missing: most likely the build looks in the wrong folder. A level without
    // any chunk is of no use, and must not replace one that has them.
    run.sink.error("nothing to build: " + folder_words(folder) +
                   " holds no chunk file and no text file; -C DIR reads them from another folder");
    return false;
  }
  if (against) run.sink.note(against->line());
  if (failed_by_warnings()) return false;
  if (!out.commit()) {
    run.sink.problem(out.error());
    done.renamed_but_failed = out.renamed();
    return false;
  }
  done.succeeded = true;
  if (checked.has_record) note_built_level();
  return true;
}

void level_file::note_built_level() {
  // The folder's record learns the level it built, so that a build beside that level, once it
  // has taken the old one's place, takes it for this folder's.
  const std::string built = path + ".new";
  level_reading read = read_level(built, false);
  io::result error = read.error;
  if (read.level && read.level->size) {
    error = split_record::note_built(folder, {*read.level->size, read.level->fingerprint});
  }
  if (error.ok() && read.level) return;
  run.sink.warn("the folder's record could not note the level this build wrote, so a build beside '" + built +
                "' once it is renamed will take it for another level (add --other-level then)");
  run.sink.warn(error);
}

std::string level_file::closing_line() const {
  const std::string warned = run.warned();
  // What to do about the warnings of a run that succeeded.
  const std::string look = run.about_warnings(!as_drop);
  if (done.what == account::operation::split) {
    const std::string files = count_of(done.written, "file", "files");
    if (done.succeeded) {
      return "levelc: split '" + path + "' into " + files + " in " + folder_words(folder) + ", " + warned + look;
    }
    if (done.strict_failed) {
      return "levelc: split '" + path + "' into " + files + " in " + folder_words(folder) +
             ", but --strict fails it on " + warned;
    }
    if (done.no_level) return "levelc: '" + path + "' holds no level; nothing was written";
    if (done.edits_kept) return "levelc: '" + path + "' was not split: its folder holds edits; nothing was written";
    if (done.record_unfinished) {
      return "levelc: the split wrote " + files + " in " + folder_words(folder) +
             ", but not the record that says it finished (the line above says why); split the level again before "
             "a build";
    }
    if (done.others_not_moved) {
      // Every chunk is written; the record still says "splitting", so a build refuses the folder.
      return "levelc: the split wrote " + files + " in " + folder_words(folder) +
             ", but could not move aside a file of another level (the line above says why); move it, then split "
             "the level again before a build";
    }
    std::string line = "levelc: the split stopped ";
    if (done.chunk) {
      line += "at chunk id " + std::to_string(done.chunk->id) + " (" + std::string(chunk_name(done.chunk->id)) +
              ") at byte " + std::to_string(*done.at);
    } else if (done.at) {
      line += "at the chunk header at byte " + std::to_string(*done.at);
    } else {
      line += "before the first chunk";
    }
    return line + "; " + files + " written before it";
  }
  const std::string new_level = "'" + path + ".new'";
  if (done.succeeded) {
    return "levelc: wrote " + new_level + ": " + count_of(done.written, "chunk", "chunks") + ", " + warned + look;
  }
  if (done.renamed_but_failed) {
    return "levelc: wrote " + new_level + ", but it may not have reached the disk (the line above says why)";
  }
  std::string line = "levelc: no new level was written";
  if (done.strict_failed) line += " (" + warned + (as_drop ? " in a dropped folder)" : " and --strict)");
  return line + run.earlier_kept();
}

}  // namespace levelc
