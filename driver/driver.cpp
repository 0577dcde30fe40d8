#include "driver/driver.h"

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "driver/drop.h"
#include "driver/options.h"
#include "io/diagnostics.h"
#include "level/chunk_table.h"
#include "level/level_file.h"
#include "levelc_version.h"
#include "view/view.h"

namespace levelc {
namespace {

constexpr std::string_view usage_line = "usage: levelc d|c|view [-C dir] [--exact] [--strict] [-q] [level]";
#ifdef _WIN32
constexpr std::string_view help_options = "  -h, --help, -?, /? this text";
#else
constexpr std::string_view help_options = "  -h, --help, -?     this text";
#endif
// What a double-click shows: a user without a command line can only drop something.
constexpr std::string_view double_click_line =
    "drop a level file or its LEVEL.split folder onto levelc.exe to split or build it; "
    "README.txt beside levelc.exe says more";

void print_help(io::diagnostics& out) {
  out.note(std::string(usage_line));
  out.note("  d  split the level file (default \"level\") into chunk files, " +
          std::string(chunk(chunk_id::shaders).text_file) + ",");
  out.note("     " + std::string(chunk(chunk_id::glows).text_file) + " and " +
          std::string(chunk(chunk_id::light_dynamic).text_file) + " in the current folder;");
  out.note("     \"decompile\" and \"split\" say the same");
  out.note("  c  build the level file's name with \".new\" appended from those files in the");
  out.note("     current folder; the level file itself must exist and is not changed;");
  out.note("     \"compile\" and \"build\" say the same");
  out.note("  view  write the level file's name with \".html\" appended: a page that draws the");
  out.note("     glows and lights a build of those files would write, and what the edits");
  out.note("     changed against the level file; open it in a browser");
  out.note("options, before or after the level file's name:");
  out.note("  -C dir, --dir dir  the chunk and text files are in dir, not the current folder;");
  out.note("                     the split creates dir (one level) when it is missing");
  out.note("  --exact            split: write each float so that the build gives back its");
  out.note("                     bits (the default six decimals where they are enough)");
  out.note("  --strict           every warning fails the run, after all are shown; the build");
  out.note("                     then writes no new level file, the view no page");
  out.note("  -q, --quiet        print only errors, warnings and, when the run fails, its");
  out.note("                     closing line");
  out.note("  --other-level      build (or view) the folder beside another level than the one");
  out.note("                     it was split from, or built; it then replaces that level");
  out.note("  --                 the end of the options: levelc d -- -name");
  out.note(std::string(help_options));
  out.note("  -V, --version      the version alone, with nothing before or after it");
  out.note("a lone path to a level file (levelc ./level, or a level dropped on the program)");
  out.note("splits it with --exact into LEVEL.split beside it; a lone path to that folder builds");
  out.note("LEVEL.new from it, only without warnings, and LEVEL.html; drop one item at a time");
  out.note("exit status: 0 done, 1 failed (the reason is printed), 2 unknown mode, option or");
  out.note("path (nothing was read or written)");
}

// Runs one operation. An allocation that cannot be satisfied (a chunk or text too large for
// the memory the run may use) ends the operation with a line instead of ending the process;
// the unwinding removes every unfinished output file, so earlier files stay as they were.
template <class Operation>
bool run_operation(io::diagnostics& out, Operation operation) {
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    out.error("not enough memory");
    return false;
  }
}

// Runs the mode the command line selected.
bool run_mode(level_file& level, const command_line& line, io::diagnostics& out) {
  if (line.mode == operation::split) {
    out.note("decompile");
    const auto floats = line.exact ? codecs::float_text::exact : codecs::float_text::six_decimals;
    return run_operation(out, [&] { return level.decompile(floats); });
  }
  out.note("compile");
  return run_operation(out, [&] { return level.compile(); });
}

// The end of a run: its closing line, which stands also in a quiet run when the run failed,
// the closing words, and the exit status.
int end_run(bool ok, std::string closing, io::diagnostics& out) {
  if (ok) {
    out.note(std::move(closing));
  } else {
    out.problem(std::move(closing));
  }
  out.note("");
  out.note("the end! =)");
  return ok ? exit_status::ok : exit_status::failed;
}

// The view: the page of the glows and lights, and its closing line.
int run_view(const command_line& line, io::diagnostics& out) {
  view::page_run page(out, line.level, line.folder, line.strict);
  if (line.other_level) page.accept_other_level();
  page.use_workers(codecs::workers_for(std::thread::hardware_concurrency()));
  if (!page.open()) return exit_status::failed;
  out.note("view");
  const bool ok = run_operation(out, [&] { return page.write(); });
  return end_run(ok, page.closing_line(), out);
}

// The page beside a dropped folder's level. The texts' lines and warnings were said by the
// build already; what went wrong only for the page is said here, as warnings after a build
// that succeeded, which the build's closing line counts.
void view_beside_drop(const command_line& line, bool built, io::diagnostics& out, level_file& level) {
  io::diagnostic_list said;
  view::page_run page(said, line.level, line.folder);
  // The page of a refused drop says so first: its changes are those of a level not written.
  if (!built) {
    const std::string not_written = "No '" + line.level + ".new' was written: ";
    page.set_notice(level.failed_by_its_warnings()
                        ? not_written + "a dropped folder builds only without warnings, and the build gave " +
                              std::to_string(level.warning_count()) +
                              (level.warning_count() == 1 ? " warning" : " warnings") + " (listed below)."
                        : not_written + "the build failed; the console window says why.");
  }
  page.use_workers(codecs::workers_for(std::thread::hardware_concurrency()));
  if (run_operation(said, [&] { return page.open() && page.write(); })) {
    out.note("wrote the page '" + page.page_path() + "': open it in a browser to see the glows and lights");
    return;
  }
  if (!built) {
    out.note("no page was written either");
    return;
  }
  // The build is done and stands: what kept the page from being written is a warning.
  for (const io::diagnostic& d : said.items())
    if (d.failure()) level.warn(d);
  level.warn("no page was written beside the level");
}

void say_banner(io::diagnostics& out) {
  out.note("moorfen 'level' file compiler/decompiler v" + std::string(version));
  out.note("");
}

// The tool as a command to paste, and the shell it is written for: the full path, quoted, so
// that it runs from any folder; "levelc" when the path is not known.
std::pair<std::string, std::string> command_for_a_shell(const std::string& program) {
#ifdef _WIN32
  if (program.empty()) return {"levelc", "a console"};
  return {"\"" + program + "\"", "cmd (in PowerShell, put & and a blank before it)"};
#else
  if (program.empty()) return {"levelc", "a terminal"};
  std::string quoted = "'";
  for (const char c : program) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return {quoted + "'", "a terminal"};
#endif
}

// The question after a dropped folder's warnings: true when the answer is y or yes.
bool build_despite(std::size_t warnings, const asking& ask, io::diagnostics& out) {
  out.note_partial("build the new level despite " + std::string(warnings == 1 ? "this warning" : "these warnings") +
                   "? Type y and Enter to build, or Enter alone to leave it unbuilt: ");
  const std::optional<std::string> answer = ask.read_line();
  if (!answer) {
    out.note("");
    return false;
  }
  std::string word = *answer;
  if (word.ends_with('\r')) word.pop_back();
  return word == "y" || word == "Y" || word == "yes" || word == "Yes" || word == "YES";
}

}  // namespace

int run(int argc, const char* const* argv, io::diagnostics& shown, bool own_window) {
  return run(argc, argv, shown, own_window, asking{});
}

int run(int argc, const char* const* argv, io::diagnostics& shown, bool own_window, const asking& ask) {
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  // A level or its .split folder dropped on the program arrives as a lone path; it stands for
  // the command line that splits or builds it.
  const drop dropped = read_drop(args);
  if (dropped.what != drop::meaning::none && dropped.what != drop::meaning::unusable)
    args.assign(dropped.args.begin(), dropped.args.end());
  const command_line line = read_command_line(args);
  if (line.what == command_line::request::version) {
    shown.note(std::string(version));  // alone, for scripts
    return exit_status::ok;
  }
  // Quiet: only problem and warning lines reach the console.
  io::quiet_filter quiet(shown);
  io::diagnostics& out = line.quiet ? static_cast<io::diagnostics&>(quiet) : shown;
  say_banner(out);
  if (dropped.what == drop::meaning::unusable) {
    if (dropped.usage_first) out.problem(std::string(usage_line));
    out.report(dropped.problem);
    return exit_status::usage;
  }
  switch (line.what) {
    case command_line::request::no_tasks:
      out.problem("no tasks... exit.");
      if (own_window) {
        out.problem(std::string(double_click_line));
      } else {
        out.problem(std::string(usage_line));
        out.problem("run 'levelc --help' to see what each part means");
      }
      return exit_status::failed;
    case command_line::request::help:
      print_help(out);
      return exit_status::ok;
    case command_line::request::bad_usage:
      out.problem(std::string(usage_line));
      out.report(line.problem);
      return exit_status::usage;
    case command_line::request::version:
    case command_line::request::run:
      break;
  }
  // A -C that names a file would fail only after the split or build had begun.
  if (!line.folder.empty() && kind_on_disk(line.folder) == path_kind::file) {
    out.error("'" + line.folder + "' is a file, not a folder");
    return exit_status::usage;
  }
  if (line.level_given) out.note("using file name " + line.level);
  if (line.mode == operation::view) return run_view(line, out);
  level_file level(out, line.level, line.folder, line.strict);
  // A second processor shares the text's work; one processor does it alone.
  level.use_workers(codecs::workers_for(std::thread::hardware_concurrency()));
  if (line.as_drop) {
    const auto [program, shell] = command_for_a_shell(ask.program);
    std::function<bool(std::size_t)> question;
    // A dropped folder's user may take the warnings, when someone is there to say so.
    if (ask.can_ask && ask.read_line) question = [&](std::size_t warnings) { return build_despite(warnings, ask, out); };
    level.fail_on_warnings_as_drop(program, shell, std::move(question));
  }
  if (line.other_level) level.accept_other_level();
  if (dropped.what == drop::meaning::split) level.split_only_over_untouched_folder();
  if (!level.open()) return exit_status::failed;

  const bool ok = run_mode(level, line, out);
  // A dropped folder's build also draws the page, whether or not it wrote the new level: the
  // page shows the warnings that stopped it.
  if (line.as_drop && line.mode == operation::build) view_beside_drop(line, ok, out, level);
  return end_run(ok, level.closing_line(), out);
}

}  // namespace levelc
