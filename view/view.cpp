#include "view/view.h"

#include <utility>

#include "io/output_file.h"
#include "io/platform.h"
#include "level/level_file.h"
#include "view/gather.h"

namespace levelc::view {
namespace {

std::string count_of(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

page_run::page_run(io::diagnostics& sink_, std::string level_, std::string folder_, bool strict_)
    : sink(sink_), level_path(std::move(level_)), folder{std::move(folder_)}, strict(strict_) {}

bool page_run::open() { return open_level(level, level_path, sink); }

bool page_run::write() {
  written = false;
  if (!open()) return false;
  std::string reason;
  if (!folder.path.empty() && !io::platform::is_folder(folder.path, reason)) {
    sink.problem(io::result::cannot("open", folder.path, reason));
    return false;
  }
  level_records records;
  if (const auto error = gather(level, folder, sink, records, workers); !error.ok()) {
    sink.problem(error);
    return false;
  }
  if (strict && sink.count() != 0) {
    strict_failed = true;
    std::string line = "error: ";
    sink.problem(line.append(count_of(sink.count(), "warning", "warnings")).append(" and --strict: the run fails"));
    return false;
  }
  io::output_file out;
  if (!out.create(page_path(), io::output_file::kind::binary)) {
    sink.problem(out.error());
    return false;
  }
  summary = write_page(records, level_path, out);
  if (!out.commit()) {
    sink.problem(out.error());
    return false;
  }
  written = true;
  return true;
}

std::string page_run::closing_line() const {
  // Appended piece by piece: a concatenation that starts with a literal trips a false warning
  // of some compilers.
  std::string page(1, '\'');
  page.append(page_path()).append(1, '\'');
  const std::string warned = count_of(sink.count(), "warning", "warnings");
  std::string line = "levelc: ";
  if (written) {
    line.append("wrote ").append(page).append(": ").append(count_of(summary.glows, "glow", "glows"));
    line.append(", ").append(count_of(summary.lights, "light", "lights"));
    line.append(", ").append(count_of(summary.changes, "change", "changes")).append(", ").append(warned);
    // What to do about them, as a build says it.
    if (sink.count() > 0) line.append("; read them above; --strict makes them fail the run");
    return line;
  }
  line.append("no page was written");
  if (strict_failed) line.append(" (").append(warned).append(" and --strict)");
  io::input_file earlier;
  if (earlier.open(page_path())) line.append("; the earlier ").append(page).append(" is kept as it was");
  return line;
}

}  // namespace levelc::view
