#pragma once
// What stopped a step of a split or a build, kept as a value until the one place that prints
// it: the lines of the run's account that say what went wrong, in their exact form. The steps
// never print a problem themselves; level_file's two operations report each one where the
// account of the run stands.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "io/system_error.h"

namespace levelc {

class problem {
 public:
  explicit problem(std::string line) { lines_.push_back(std::move(line)); }
  explicit problem(const io::failure& f) : problem(io::describe(f)) {}

  // One more line after those already there.
  problem& then(std::string line) {
    lines_.push_back(std::move(line));
    return *this;
  }

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// A step's outcome: nothing when it did all it should, else what went wrong.
using step_result = std::optional<problem>;

// Prints every line of `p`.
void report(const problem& p);

}  // namespace levelc
