#pragma once
// The one object of a run: splits a level file into chunk and text files, or builds a new level
// file from them. Its operations check what they need before they start, and are the one place
// that hands what went wrong to the run's sink: the steps below them (level/split.h,
// level/build.h) return it. Everything a run has to say goes to that sink, which counts its
// warnings for --strict and the closing line.
// Each returns false when the run did not do all that was asked, and leaves an account of what
// it did for the run's closing line.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "codecs/number_format.h"
#include "codecs/worker.h"
#include "io/diagnostics.h"
#include "io/input_file.h"
#include "level/chunk.h"
#include "level/level_reading.h"
#include "level/run_context.h"
#include "level/split_record.h"

namespace levelc {

// Opens the level file `path` into `level` (once: an open one stays as it is). False when it
// cannot be opened, after "file 'NAME' not found..." or the system's line to `sink`.
bool open_level(io::input_file& level, const std::string& path, io::diagnostics& sink);

// What a build (or view) of `folder` finds before it writes anything: the folder checked against
// its record (its warnings and errors said to `sink`), then the level it replaces, read through
// `level` (opened on `path` when it is not open; a regular file is read from its start, a pipe
// from where it stands) with its texts and checked to be the level the record names, or one a
// build of the folder wrote (unless `other_level`). A level that is not the folder's, or that
// cannot be read, is an error line; a file that holds no level gets one warning, and nothing
// to compare with. `mode` names the command in the error line.
struct folder_and_level {
  bool refused = false;     // an error was said: nothing may be written
  bool has_record = false;  // the folder has a record of its split
  // How many warnings said name nothing to change in the folder (folder_check::level_notes, and
  // bytes after the level's last chunk).
  std::size_t level_notes = 0;
  std::optional<level_contents> level;  // the level to compare with
};
folder_and_level check_folder_and_level(io::input_file& level, const std::string& path, const chunk_folder& folder,
                                        bool other_level, std::string_view mode, io::diagnostics& sink);

class level_file {
 public:
  // `path` names the level file. Chunk and text files are read and written in `folder`
  // (empty: the current directory); the new level file is `path` with ".new" appended.
  // `strict`: a warning fails the operation, after every warning has been shown; the build
  // then writes no new level file.
  // Everything the run says goes to `sink`, which must outlive the object.
  level_file(io::diagnostics& sink, std::string path, std::string folder = {}, bool strict = false);
  level_file(const level_file&) = delete;
  level_file& operator=(const level_file&) = delete;

  // Opens the level file, once for the whole run: the split reads it through this handle. The
  // build never reads it, but needs it to exist, as a level missing there is a mistyped name.
  // False when it cannot be opened, after "file 'NAME' not found..." or the system's line.
  [[nodiscard]] bool open();

  // Splits the level file chunk by chunk: copied chunks to their chunk files, the shader,
  // glow and light chunks to their text files, with floats written as `floats` says. Opens the
  // level when open() was not called, and creates the folder (one level) when it is missing.
  // A file that holds no level (empty, shorter than a chunk header, or whose first chunk header
  // no level has) fails before the folder is created or any file is touched. Otherwise the
  // folder's record (level/split_record.h) says "splitting" before the first chunk file is
  // touched, and "finished" once every file is on the disk. Stops at the first chunk it cannot
  // handle and returns false then; files of the chunks before it stay written, and the record
  // keeps saying "splitting". An earlier text file of other bytes is kept as NAME.bak; once the
  // whole level is split, the files of chunks it lacks are moved to NAME.bak
  // (level/split_folder.h).
  bool decompile(codecs::float_text floats = codecs::float_text::six_decimals);

  // Builds `path`.new from the chunk and text files, in the fixed chunk order, after making
  // sure that the folder they are read from exists and checking it against its record
  // (level/split_record.h): a split that did not finish, or a file of the level that the folder
  // lacks, fails the build before anything is written. Without a record a missing file leaves
  // its chunk out, after one warning that nothing could be checked. False
  // when anything could not be read, parsed or written; no new level file appears then, and an
  // earlier one is left as it was. Every id is visited even after a failure, so that one run
  // names every faulty file; only a failure of the new level file itself ends the build at once.
  bool compile();

  // Makes this build one of a dropped folder: any warning fails it (as `strict` does), and the
  // line that says so tells, in plain words, what to fix and how to build despite the warnings
  // from a console. A drop promises the level back as it was, which a warning puts in doubt.
  // `program` names the tool in the console command that line offers; `shell` is the shell the
  // command is written for ("a terminal", "cmd"). `ask`, when set, is asked after the warnings
  // whether to build despite them: true builds as `levelc c` would.
  void fail_on_warnings_as_drop(std::string program = "levelc", std::string shell = "a console",
                                std::function<bool(std::size_t)> ask = {}) {
    run.strict = true;
    as_drop = true;
    drop_program = std::move(program);
    drop_shell = std::move(shell);
    ask_despite_warnings = std::move(ask);
  }

  // Makes this split one of a dropped level: it splits only into a folder that holds no edits
  // (text files of other bytes than this split writes), and otherwise writes nothing and says
  // how to build the edits or split again on purpose. A drop of the level where the folder was
  // meant must not move the user's edits aside.
  void split_only_over_untouched_folder() { untouched_only = true; }

  // Whether the last build wrote nothing because warnings failed it (--strict, or a drop), and
  // how many warnings it gave.
  bool failed_by_its_warnings() const { return done.strict_failed; }
  std::size_t warning_count() const { return warnings(); }

  // Says a warning of the run's own after the operation (about something beside it), counted
  // by the closing line as the operation's are.
  void warn(std::string text) { run.sink.warn(std::move(text)); }
  // `d`, an error of something beside the operation, said as such a warning.
  void warn(io::diagnostic d) {
    d.level = io::severity::warning;
    run.sink.report(std::move(d));
  }

  // Lets a build (or view) go on beside another level than the one the folder's record names.
  void accept_other_level() { other_level = true; }

  // Lets the record codecs use `count` workers (0 or 1) beside this thread; none unless set.
  // The files and lines are the same either way.
  void use_workers(codecs::workers count) { run.workers = count; }

  // The run's closing line, "levelc: " and what the last operation did: on success the file
  // or folder written, how many files or chunks and how many warnings; on failure that no new
  // level was written (and whether an earlier one is kept), or where the split stopped and
  // what it had written. It is complete also when the operation was cut short by an exception.
  std::string closing_line() const;

 private:
  // What an operation has done so far.
  struct account {
    enum class operation { none, split, build } what = operation::none;
    bool succeeded = false;
    std::size_t written = 0;        // split: files; build: chunks
    std::optional<std::uint64_t> at;  // split: the byte of the chunk in hand
    std::optional<chunk_header> chunk;  // split: the chunk in hand, when its header was read
    bool strict_failed = false;
    bool no_level = false;  // split: the file holds no level, and nothing was written
    bool edits_kept = false;  // split: the folder holds edits, and nothing was written
    std::size_t level_notes = 0;  // build: warnings that name nothing to change in the folder
    bool renamed_but_failed = false;  // build: the new level is in place, its sync failed
    bool record_unfinished = false;  // split: every file is written, the record that says so not
    bool others_not_moved = false;   // split: every chunk is written, a file of another level is not moved aside
  };

  void start(account::operation what);
  std::size_t warnings() const { return run.warnings(); }
  // With `strict`, the warnings so far fail the operation: says so and returns true.
  bool failed_by_warnings();
  // With untouched_only: whether the folder holds edits this split would replace, said as an
  // error (true), or a read of the level failed (true, said too).
  bool refuse_over_edits(codecs::float_text floats);
  // Adds the new level file to the folder's record, or warns that it could not.
  void note_built_level();

  run_context run;
  std::string path;
  chunk_folder folder;
  bool as_drop = false;
  bool other_level = false;
  bool untouched_only = false;
  std::string drop_program = "levelc";
  std::string drop_shell = "a console";
  std::function<bool(std::size_t)> ask_despite_warnings;
  io::input_file level;
  // What an interrupted split adds to its line once the folder's record says "splitting".
  std::string unfinished_note;
  account done;
};

}  // namespace levelc
