#pragma once
// The tool's one output channel, which only the driver (and the tools beside levelc) use. Every
// message is a line on standard output, and each line end flushes, so the account of a run is
// complete up to the point where it stopped.
#include "io/diagnostics.h"
#include "io/result.h"

namespace levelc::io {

// Says every line of `r` on standard output, for the tools beside levelc.
void say_problem(const result& r);

// The sink the tool connects to standard output: each diagnostic becomes the line
// diagnostic::shown() gives (a quiet run puts io::quiet_filter before it).
class console_sink final : public diagnostics {
 public:
  void report(diagnostic d) override;
};

}  // namespace levelc::io
