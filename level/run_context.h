#pragma once
// What an operation of a run (a split, a build, a view) shares with the others: the sink
// everything is said to, which counts the warnings; --strict; the workers the texts may use;
// and the words of the closing line that every operation says alike. The closing line is made
// of what the operation did and found, never of a look at the disk when it is asked for.
#include <cstddef>
#include <string>
#include <string_view>

#include "codecs/worker.h"
#include "io/diagnostics.h"

namespace levelc {

// "1 file", "2 files".
std::string count_of(std::size_t n, std::string_view one, std::string_view many);

class run_context {
 public:
  // `sink` must outlive the object.
  run_context(io::diagnostics& to, bool strict_run) : sink(to), strict(strict_run) {}
  run_context(const run_context&) = delete;
  run_context& operator=(const run_context&) = delete;

  // Everything the run says goes here; it counts the warnings.
  io::warning_counter sink;
  // A warning fails the operation, after every warning has been shown.
  bool strict;
  // How many threads the texts' reading and writing may use beside this one (0 or 1).
  codecs::workers workers = 0;

  // An operation begins: its warnings are those said from now on. `output` names the file it
  // writes; whether an earlier one stands there is noted now, for the closing line of an
  // operation that writes none (empty: the operation writes many, and says nothing of them).
  void start(const std::string& output = {});
  // The warnings said since start().
  std::size_t warnings() const { return sink.count() - warnings_before; }
  // "N warnings".
  std::string warned() const { return count_of(warnings(), "warning", "warnings"); }
  // With strict and warnings since start(): says "error: N warnings and --strict: the run fails"
  // and returns true.
  bool fails_by_warnings();
  // What a closing line that succeeded adds about its warnings: nothing without any, else where
  // to read them and, unless `strict_named` is false, that --strict would fail them.
  std::string about_warnings(bool strict_named = true) const;
  // What the closing line of an operation that wrote nothing adds about the earlier output:
  // "; the earlier 'PATH' is kept as it was" when one stood there at start(), else nothing.
  std::string earlier_kept() const;

 private:
  std::size_t warnings_before = 0;
  std::string output_path;
  bool earlier_output = false;
};

}  // namespace levelc
