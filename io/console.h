#pragma once
// The tool's one output channel. Every message is a line on standard output, and each line
// end flushes, so the account of a run is complete up to the point where it stopped.
#include <string>
#include <string_view>

namespace levelc::io {

// Writes `text` and a line end, then flushes.
void say(std::string_view text);

// Writes `text` without a line end and flushes.
void say_partial(std::string_view text);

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
