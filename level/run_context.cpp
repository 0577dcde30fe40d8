#include "level/run_context.h"

#include "io/input_file.h"
#include "io/platform.h"

namespace levelc {

std::string count_of(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

void run_context::start(const std::string& output) {
  warnings_before = sink.count();
  output_path = output;
  // A failed operation leaves an earlier output as it was: whether there is one is all its
  // closing line needs to know. A pipe under that name is not opened: the open would wait for a
  // writer, and a build that replaces it never reads it.
  io::input_file earlier;
  earlier_output = !output.empty() && !io::platform::names_a_pipe(output) && earlier.open(output);
}

bool run_context::fails_by_warnings() {
  if (!strict || warnings() == 0) return false;
  sink.error(warned() + " and --strict: the run fails");
  return true;
}

std::string run_context::about_warnings(bool strict_named) const {
  if (warnings() == 0) return {};
  return strict_named ? "; read them above; --strict makes them fail the run" : "; read them above";
}

std::string run_context::earlier_kept() const {
  if (!earlier_output) return {};
  return "; the earlier '" + output_path + "' is kept as it was";
}

}  // namespace levelc
