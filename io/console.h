#pragma once
// The tool's one output channel, which only the driver (and the tools beside levelc) use. Every
// message is a line on standard output, and each line end flushes, so the account of a run is
// complete up to the point where it stopped.
#include <cstddef>
#include <string>
#include <string_view>

#include "io/diagnostics.h"
#include "io/result.h"

namespace levelc::io {

// Writes `text` and a line end, then flushes; nothing while quiet.
void say(std::string_view text);

// Writes `text` without a line end and flushes; nothing while quiet.
void say_partial(std::string_view text);

// Quiet: only problem and warning lines are written (a run given -q). Off at the start.
void set_quiet(bool quiet);

// A line that reports a problem (an error line, of the tool or of the parser and lookups), said
// like any other line, also while quiet. Kept apart from `say` so that a run that shows only
// its problems can tell them from its account of the work.
void say_problem(std::string_view text);

// Says every line of `r` as a problem line.
void say_problem(const result& r);

// The sink the tool connects to standard output: notes are said (unless quiet), problems
// and warnings said as problems; each diagnostic becomes the line diagnostic::shown() gives.
class console_sink final : public diagnostics {
 public:
  void report(diagnostic d) override;
};

}  // namespace levelc::io
