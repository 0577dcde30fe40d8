#include "view/view.h"

#include <utility>

#include "io/output_file.h"
#include "io/platform.h"
#include "level/build.h"
#include "level/level_comparison.h"
#include "level/level_file.h"
#include "level/split_record.h"
#include "view/gather.h"

namespace levelc::view {
void page_run::say_changes(const level_contents& replaced, const level_records& records) {
  const bool shaders_from_text = records.shaders_from == origin::text;
  level_comparison against(replaced, level_path,
                           shaders_from_text ? std::optional(records.shaders) : std::nullopt);
  against.say_trailing(run.sink);
  bool any = false;  // whether the folder holds anything a build would write
  for (const std::uint32_t id : chunk_write_order) {
    const chunk_row& row = chunk(id);
    if (row.text_file.empty()) {
      // The chunk file the build would copy.
      io::input_file file;
      const bool there = file.open(folder.file(row.name)) && file.size();
      against.copied(id, there, there ? *file.size() : 0);
      any = any || there;
      continue;
    }
    build::built_text meta;
    std::span<const std::byte> data;
    if (row.kind == chunk_kind::shaders) {
      meta.appended = records.shaders_data.has_value();
      meta.path = records.shaders_file;
      if (records.shaders_data) data = *records.shaders_data;
    } else {
      const record_set& set = row.kind == chunk_kind::glows ? records.glows : records.lights;
      meta.appended = set.from == origin::text;
      meta.path = set.file;
      meta.short_last = set.short_last;
      meta.short_last_line = set.short_last_line;
      data = set.data;
    }
    against.text(row, meta, data, run.sink);
    any = any || meta.appended;
  }
  // A view of a level beside no split draws the level itself: there is no build to compare.
  if (any) run.sink.note(against.line());
}

page_run::page_run(io::diagnostics& sink_, std::string level_, std::string folder_, bool strict_)
    : run(sink_, strict_), level_path(std::move(level_)), folder{std::move(folder_)} {}

bool page_run::open() { return open_level(level, level_path, run.sink); }

bool page_run::write() {
  written = false;
  run.start(page_path());
  if (!open()) return false;
  std::string reason;
  if (!folder.path.empty() && !io::platform::is_folder(folder.path, reason)) {
    run.sink.problem(io::result::cannot("open", folder.path, reason));
    return false;
  }
  // The folder and the level are checked as a build checks them.
  const folder_and_level checked = check_folder_and_level(level, level_path, folder, other_level, "view", run.sink);
  if (checked.refused) return false;
  const std::optional<level_contents>& replaced = checked.level;
  level_records records;
  if (const auto error = gather(replaced ? &*replaced : nullptr, level_path, folder, run.sink, records, run.workers);
      !error.ok()) {
    run.sink.problem(error);
    return false;
  }
  if (replaced) say_changes(*replaced, records);
  if (run.fails_by_warnings()) {
    strict_failed = true;
    return false;
  }
  io::output_file out;
  if (!out.create(page_path(), io::output_file::kind::binary)) {
    run.sink.problem(out.error());
    return false;
  }
  summary = write_page(records, level_path, out, notice);
  if (!out.commit()) {
    run.sink.problem(out.error());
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
  const std::string warned = run.warned();
  std::string line = "levelc: ";
  if (written) {
    line.append("wrote ").append(page).append(": ").append(count_of(summary.glows, "glow", "glows"));
    line.append(", ").append(count_of(summary.lights, "light", "lights"));
    line.append(", ").append(count_of(summary.changes, "change", "changes")).append(", ").append(warned);
    // What to do about them, as a build says it.
    return line.append(run.about_warnings());
  }
  line.append("no page was written");
  if (strict_failed) line.append(" (").append(warned).append(" and --strict)");
  return line.append(run.earlier_kept());
}

}  // namespace levelc::view
