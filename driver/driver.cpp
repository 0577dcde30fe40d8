#include "driver/driver.h"

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "driver/drop.h"
#include "driver/options.h"
#include "io/console.h"
#include "level/chunk_table.h"
#include "level/level_file.h"
#include "levelc_version.h"

namespace levelc {
namespace {

constexpr std::string_view usage_line = "usage: levelc d|c [-C dir] [--exact] [--strict] [-q] [level]";

void print_help() {
  io::say(usage_line);
  io::say("  d  split the level file (default \"level\") into chunk files, " +
          std::string(chunk(chunk_id::shaders).text_file) + ",");
  io::say("     " + std::string(chunk(chunk_id::glows).text_file) + " and " +
          std::string(chunk(chunk_id::light_dynamic).text_file) + " in the current folder");
  io::say("  c  build the level file's name with \".new\" appended from those files in the");
  io::say("     current folder; the level file itself must exist and is not changed");
  io::say("options, before or after the level file's name:");
  io::say("  -C dir, --dir dir  the chunk and text files are in dir, not the current folder;");
  io::say("                     the split creates dir (one level) when it is missing");
  io::say("  --exact            split: write each float so that the build gives back its");
  io::say("                     bits (the default six decimals where they are enough)");
  io::say("  --strict           every warning fails the run, after all are shown; the build");
  io::say("                     then writes no new level file");
  io::say("  -q, --quiet        print only errors, warnings and, when the run fails, its");
  io::say("                     closing line");
  io::say("  --                 the end of the options: levelc d -- -name");
  io::say("  -h, --help         this text");
  io::say("  -V, --version      the version alone; in the mode's place");
  io::say("a lone path to a level file (levelc ./level, or a level dropped on the program)");
  io::say("splits it with --exact into LEVEL.split beside it; a lone path to that folder builds");
  io::say("LEVEL.new from it");
  io::say("exit status: 0 done, 1 failed (the reason is printed), 2 unknown mode or option");
}

// Runs one operation. An allocation that cannot be satisfied (a chunk or text too large for
// the memory the run may use) ends the operation with a line instead of ending the process;
// the unwinding removes every unfinished output file, so earlier files stay as they were.
template <class Operation>
bool run_operation(Operation operation) {
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    io::say_problem("error: not enough memory");
    return false;
  }
}

// Runs the mode the command line selected ("d" or "c", as reading it made sure).
bool run_mode(level_file& level, const command_line& line) {
  if (line.mode.starts_with('d')) {
    io::say("decompile");
    const auto floats = line.exact ? codecs::float_text::exact : codecs::float_text::six_decimals;
    return run_operation([&] { return level.decompile(floats); });
  }
  io::say("compile");
  return run_operation([&] { return level.compile(); });
}

void say_banner() {
  io::say("moorfen 'level' file compiler/decompiler v" + std::string(version));
  io::say("");
}

}  // namespace

int run(int argc, const char* const* argv) {
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  // A level or its .split folder dropped on the program arrives as a lone path; it stands for
  // the command line that splits or builds it.
  const drop dropped = read_drop(args);
  if (dropped.what != drop::meaning::none && dropped.what != drop::meaning::unusable)
    args.assign(dropped.args.begin(), dropped.args.end());
  const command_line line = read_command_line(args);
  if (line.what == command_line::request::version) {
    io::say(version);  // alone, for scripts
    return exit_status::ok;
  }
  io::set_quiet(line.quiet);
  say_banner();
  if (dropped.what == drop::meaning::unusable) {
    io::say_problem(dropped.problem);
    return exit_status::usage;
  }
  switch (line.what) {
    case command_line::request::no_tasks:
      io::say_problem("no tasks... exit.");
      // What a double-click shows: say how the tool is run.
      io::say_problem(usage_line);
      io::say_problem("run 'levelc --help' to see what each part means");
      return exit_status::failed;
    case command_line::request::help:
      print_help();
      return exit_status::ok;
    case command_line::request::bad_usage:
      io::say_problem(usage_line);
      io::say_problem(line.problem);
      return exit_status::usage;
    case command_line::request::version:
    case command_line::request::run:
      break;
  }
  if (line.level_given) io::say("using file name " + line.level);
  level_file level(line.level, line.folder, line.strict);
  if (line.as_drop) level.fail_on_warnings_as_drop();
  if (!level.open()) return exit_status::failed;

  const bool ok = run_mode(level, line);
  // The closing line stands also in a quiet run when the run failed.
  if (ok) {
    io::say(level.closing_line());
  } else {
    io::say_problem(level.closing_line());
  }
  io::say("");
  io::say("the end! =)");
  return ok ? exit_status::ok : exit_status::failed;
}

}  // namespace levelc
