#pragma once
// Compares two texts of many sections and, when they differ, shows the first section that
// differs in each rather than the whole of both: a diff of two texts of megabytes can take more
// memory than the test may have.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace levelc::testing_support {

// The section of `text` that holds the byte `at`: from the line that starts with "[" at or
// before it up to the next such line (at most `cap` bytes).
inline std::string_view section_around(std::string_view text, std::size_t at, std::size_t cap = 2000) {
  at = std::min(at, text.size());
  std::size_t start = text.rfind("\n[", at == 0 ? 0 : at - 1);
  start = start == std::string_view::npos ? 0 : start + 1;
  std::size_t end = text.find("\n[", at);
  end = end == std::string_view::npos ? text.size() : end + 1;
  return text.substr(start, std::min(end - start, cap));
}

inline ::testing::AssertionResult same_text(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  const auto at = static_cast<std::size_t>(a - actual.begin());
  const std::size_t line = static_cast<std::size_t>(std::count(actual.begin(), a, '\n')) + 1;
  static_cast<void>(e);
  return ::testing::AssertionFailure()
         << "the texts (" << actual.size() << " and " << expected.size() << " bytes) differ first at byte " << at
         << ", line " << line << "\nthe section there:\n"
         << section_around(actual, at) << "\nexpected:\n"
         << section_around(expected, at);
}

}  // namespace levelc::testing_support
