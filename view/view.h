#pragma once
// levelc view: writes LEVEL.html beside the level, the page of the glows and lights a build of
// the folder would write and of what the edits changed (view/page.h). The texts are read as
// the build reads them, with its lines and warnings; a text the build refuses, or --strict and
// a warning, makes no page, and an earlier page stays as it was. Like the build, it needs the
// level to exist and the folder, when one is named, to be a folder.
#include <cstddef>
#include <string>

#include "codecs/worker.h"
#include "io/diagnostics.h"
#include "io/input_file.h"
#include "level/chunk.h"
#include "level/level_reading.h"
#include "level/run_context.h"
#include "view/gather.h"
#include "view/page.h"

namespace levelc::view {

class page_run {
 public:
  // `sink` must outlive the object.
  page_run(io::diagnostics& sink, std::string level, std::string folder = {}, bool strict = false);
  page_run(const page_run&) = delete;
  page_run& operator=(const page_run&) = delete;

  // Opens the level; false, after "file 'NAME' not found..." or the system's line, when it
  // cannot be opened.
  [[nodiscard]] bool open();
  // Writes the page; false when no page was written.
  bool write();
  // A line the page shows at its top, such as why no new level was written beside it.
  void set_notice(std::string text) { notice = std::move(text); }
  // Lets the view go on beside another level than the one the folder's record names.
  void accept_other_level() { other_level = true; }
  // How many threads the texts' reading may use beside this one (0 or 1), as for the build.
  void use_workers(codecs::workers count) { run.workers = count; }
  // "levelc: wrote 'LEVEL.html': ..." or "levelc: no page was written..."
  std::string closing_line() const;
  // The page's path: the level's with ".html" appended.
  std::string page_path() const { return level_path + ".html"; }

 private:
  // Says what a build would change against `level`, as the build says it.
  void say_changes(const level_contents& replaced, const level_records& records);

  run_context run;
  std::string level_path;
  chunk_folder folder;
  bool other_level = false;
  std::string notice;
  io::input_file level;
  bool written = false;
  bool strict_failed = false;
  page_summary summary;
};

}  // namespace levelc::view
