#include "io/console.h"

#include <cstdio>

namespace levelc::io {
namespace {

console_capture* active_capture = nullptr;

void emit(std::string_view text, bool line_end) {
  if (active_capture != nullptr) {
    active_capture->append(text);
    if (line_end) active_capture->append("\n");
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (line_end) std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

void say(std::string_view text) { emit(text, true); }

void say_partial(std::string_view text) { emit(text, false); }

console_capture::console_capture() : outer_(active_capture) { active_capture = this; }

console_capture::~console_capture() { active_capture = outer_; }

}  // namespace levelc::io
