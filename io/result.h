#pragma once
// The one way an operation says what went wrong: the diagnostics that say it, in the order they
// are to be shown. None means it did all it should. Nothing here prints; the level file's two
// operations hand a result's diagnostics to their sink (diagnostics::problem).
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/diagnostics.h"

namespace levelc::io {

class [[nodiscard]] result {
 public:
  // Success.
  result() = default;
  // A failure said in one diagnostic.
  explicit result(diagnostic d) { items_.push_back(std::move(d)); }

  // A failure said in one error line: "error: TEXT", or "FILE:LINE: error: TEXT".
  static result error(std::string text, std::string file = {}, std::size_t line = 0) {
    return result(diagnostic::error(std::move(text), std::move(file), line));
  }
  // A failure said in one line as it is written (diagnostic::plain).
  static result plain(std::string text) { return result(diagnostic::plain(std::move(text))); }

  // The error "cannot <action> '<path>': <reason>", that of a failed file operation; the
  // reason is the system's text.
  static result cannot(std::string_view action, std::string_view path, std::string_view reason);

  // One more diagnostic after those already there.
  result& then(diagnostic d) {
    items_.push_back(std::move(d));
    return *this;
  }
  // Those of `more` after those already there.
  result& then(const result& more) {
    items_.insert(items_.end(), more.items_.begin(), more.items_.end());
    return *this;
  }

  bool ok() const { return items_.empty(); }
  const std::vector<diagnostic>& items() const { return items_; }
  // Each diagnostic as it is shown (diagnostic::shown).
  std::vector<std::string> lines() const;

 private:
  std::vector<diagnostic> items_;
};

}  // namespace levelc::io
