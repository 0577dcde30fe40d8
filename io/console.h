#pragma once
// The tool's one output channel. Every message is a line on standard output, and each line
// end flushes, so the account of a run is complete up to the point where it stopped.
#include <cstddef>
#include <string>
#include <string_view>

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

// A warning line ("FILE:LINE: warning: ..." or "warning: ..."), said like a problem and counted,
// so that a run can end by saying how many it gave and fail on them when asked to.
void warn(std::string_view text);

// The warnings said since the process started (or since the last reset, for tests).
std::size_t warning_count();
void reset_warning_count();

// While alive, console output is collected here instead of going to standard output.
// Captures nest; the innermost one receives the text. Meant for tests and fuzzing.
class console_capture {
 public:
  console_capture();
  ~console_capture();
  console_capture(const console_capture&) = delete;
  console_capture& operator=(const console_capture&) = delete;

  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }
  void append(std::string_view text) { text_.append(text); }

 private:
  std::string text_;
  console_capture* outer_;
};

}  // namespace levelc::io
