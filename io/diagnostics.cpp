#include "io/diagnostics.h"

#include <utility>

#include "io/result.h"

namespace levelc::io {

std::string diagnostic::shown() const {
  if (file.empty()) return text;
  std::string whole = file;
  if (line != 0) whole.append(":").append(std::to_string(line));
  whole.append(": ").append(text);
  return whole;
}

void diagnostics::note(std::string text) { report({severity::note, {}, 0, std::move(text), true}); }

void diagnostics::note_partial(std::string text) { report({severity::note, {}, 0, std::move(text), false}); }

void diagnostics::problem(std::string text) { report({severity::problem, {}, 0, std::move(text), true}); }

void diagnostics::problem(const result& r) {
  for (const auto& line : r.lines()) problem(line);
}

void diagnostics::warn(std::string text) { report({severity::warning, {}, 0, std::move(text), true}); }

void diagnostics::warn_at(std::string file, std::size_t line, std::string text) {
  report({severity::warning, std::move(file), line, std::move(text), true});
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
