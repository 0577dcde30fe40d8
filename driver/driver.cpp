#include "driver/driver.h"

#include <new>
#include <string>
#include <string_view>

#include "io/console.h"
#include "io/input_file.h"
#include "io/system_error.h"
#include "level/level_file.h"

namespace levelc {
namespace {

constexpr std::string_view usage_line = "usage: levelc d|c [level]";

void print_help() {
  io::say(usage_line);
  io::say("  d  split the level file (default \"level\") into chunk files, FSL_SHADERS.txt,");
  io::say("     FSL_GLOWS.ltx and FSL_LIGHT_DYNAMIC.ltx in the current folder");
  io::say("  c  build the level file's name with \".new\" appended from those files in the");
  io::say("     current folder; the level file itself must exist and is not changed");
  io::say("exit status: 0 done, 1 failed (the reason is printed), 2 unknown mode");
}

// The level file must exist before anything is done; compile only needs its name, but a
// missing file there is a mistyped name.
bool level_file_exists(const std::string& name) {
  io::input_file probe;
  if (probe.open(name)) return true;
  if (probe.missing()) {
    io::say("file '" + name + "' not found...");
  } else {
    io::report(probe.error());
  }
  return false;
}

// Runs one operation. An allocation that cannot be satisfied (a chunk or text too large for
// the memory the run may use) ends the operation with a line instead of ending the process;
// the unwinding removes every unfinished output file, so earlier files stay as they were.
bool run_operation(level_file& level, bool (level_file::*operation)()) {
  try {
    return (level.*operation)();
  } catch (const std::bad_alloc&) {
    io::say("error: not enough memory");
    return false;
  }
}

}  // namespace

int run(int argc, const char* const* argv) {
  std::string level_name = "level";
  io::say("moorfen 'level' file compiler/decompiler v0.32");
  io::say("");
  if (argc <= 1) {
    io::say("no tasks... exit.");
    return exit_status::failed;
  }
  const std::string_view mode = argv[1];
  if (mode == "-h" || mode == "--help") {
    print_help();
    return exit_status::ok;
  }
  if (argc >= 3) {
    level_name = argv[2];
    io::say("using file name " + level_name);
  }
  if (!level_file_exists(level_name)) return exit_status::failed;

  level_file level(level_name);
  int status = exit_status::ok;
  if (mode.starts_with('d')) {
    io::say("decompile");
    if (!run_operation(level, &level_file::decompile)) status = exit_status::failed;
  } else if (mode.starts_with('c')) {
    io::say("compile");
    if (!run_operation(level, &level_file::compile)) status = exit_status::failed;
  } else {
    io::say(usage_line);
    status = exit_status::usage;
  }
  io::say("");
  io::say("the end! =)");
  return status;
}

}  // namespace levelc
