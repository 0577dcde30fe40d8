#pragma once
// The one way an operation says what went wrong: the lines that say it, in the order they are
// to be shown. No lines means it did all it should. Nothing here prints; the level file's two
// operations hand a result's lines to their sink as problems (diagnostics::problem).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace levelc::io {

class [[nodiscard]] result {
 public:
  // Success.
  result() = default;
  // A failure said in one line.
  explicit result(std::string line) { lines_.push_back(std::move(line)); }

  // "error: cannot <action> '<path>': <reason>", the line of a failed file operation; the
  // reason is the system's text.
  static result cannot(std::string_view action, std::string_view path, std::string_view reason);

  // One more line after those already there.
  result& then(std::string line) {
    lines_.push_back(std::move(line));
    return *this;
  }

  bool ok() const { return lines_.empty(); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

}  // namespace levelc::io
