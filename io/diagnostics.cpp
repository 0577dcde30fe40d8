/*
 * Builds diagnostics from plain text or a result and sends them through the one virtual report(),
 * so a sink only has to define that. Sinks can be chained: a counter looks at a line and moves it
 * on, while a list keeps lines until they are sent to another sink.
 */
#include "io/diagnostics.h"

#include <utility>

#include "io/result.h"

namespace levelc::io {

std::string_view severity_word(severity level) {
  switch (level) {
    case severity::error:
      return "error: ";
    case severity::warning:
      return "warning: ";
    case severity::note:
    case severity::problem:
      break;
  }
  return {};
}

std::string diagnostic::shown() const {
  std::string whole = file;
  if (!file.empty()) {
    if (line != 0) whole.append(":").append(std::to_string(line));
    whole.append(": ");
  }
  whole.append(severity_word(level)).append(text);
  return whole;
}

void diagnostics::note(std::string text) { report({severity::note, {}, 0, std::move(text), true}); }

void diagnostics::note_partial(std::string text) { report({severity::note, {}, 0, std::move(text), false}); }

void diagnostics::problem(std::string text) { report(diagnostic::plain(std::move(text))); }

void diagnostics::problem(const result& r) {
  for (const diagnostic& d : r.items()) report(d);
}

void diagnostics::error(std::string text) { report(diagnostic::error(std::move(text))); }

void diagnostics::warn(std::string text) { report(diagnostic::warning(std::move(text))); }

void diagnostics::warn_at(std::string file, std::size_t line, std::string text) {
  report(diagnostic::warning(std::move(text), std::move(file), line));
}

void diagnostics::warn(const result& r) {
  // Each line is copied, so `r` keeps its own severities; the file, line number and line_end go on
  // unchanged.
  for (diagnostic d : r.items()) {
    d.level = severity::warning;
    report(std::move(d));
  }
}

namespace {

class forget_all final : public diagnostics {
 public:
  void report(diagnostic) override {}
};

}  // namespace

diagnostics& no_diagnostics() {
  static forget_all sink;
  return sink;
}

void diagnostic_list::report(diagnostic d) {
  if (d.level == severity::warning) ++warnings_;
  items_.push_back(std::move(d));
}

std::string diagnostic_list::text() const {
  std::string all;
  for (const diagnostic& d : items_) {
    all += d.shown();
    if (d.line_end) all += '\n';
  }
  return all;
}

void diagnostic_list::send_to(diagnostics& sink) {
  // The items are moved from here, so clear() must follow. `sink` must not be this list, whose
  // report() would grow items_ during the loop.
  for (diagnostic& d : items_) sink.report(std::move(d));
  clear();
}

void diagnostic_list::clear() {
  items_.clear();
  warnings_ = 0;
}

void warning_counter::report(diagnostic d) {
  if (d.level == severity::warning) ++count_;
  next_->report(std::move(d));
}

}  // namespace levelc::io
