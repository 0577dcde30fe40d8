#pragma once
// Compares two big texts or byte strings and, when they differ, shows where they first differ
// and a little around it rather than the whole of both: a diff of two texts of megabytes can
// take more memory than the test may have, and a list of bytes shown whole says nothing of
// where it goes wrong.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <span>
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

// The bytes from a little before `at` to a little after it, in hex, "[..]" around the one at
// `at` (nothing there: past the end).
inline std::string bytes_around(std::span<const std::byte> bytes, std::size_t at) {
  constexpr std::size_t context = 8;
  std::string shown;
  const std::size_t from = at > context ? at - context : 0;
  const std::size_t to = std::min(bytes.size(), at + context + 1);
  for (std::size_t i = from; i < to; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, i == at ? "[%02x] " : "%02x ", static_cast<unsigned>(bytes[i]));
    shown += hex;
  }
  if (at >= bytes.size()) shown += "[end]";
  return shown;
}

inline ::testing::AssertionResult same_byte_span(std::span<const std::byte> actual, std::span<const std::byte> expected,
                                                 std::size_t record_size) {
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  if (a == actual.end() && e == expected.end()) return ::testing::AssertionSuccess();
  const auto at = static_cast<std::size_t>(a - actual.begin());
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "the bytes (" << actual.size() << " and " << expected.size() << " of them) differ first at byte " << at;
  if (record_size > 0) failure << ", byte " << at % record_size << " of record " << at / record_size;
  return failure << "\nthere:    " << bytes_around(actual, at) << "\nexpected: " << bytes_around(expected, at);
}

// Two strings of bytes (a level, a chunk, records) of any element type: the first byte where
// they differ, with the record it falls in when records are `record_size` bytes each.
template <typename Actual, typename Expected>
::testing::AssertionResult same_bytes(const Actual& actual, const Expected& expected, std::size_t record_size = 0) {
  return same_byte_span(std::as_bytes(std::span(actual)), std::as_bytes(std::span(expected)), record_size);
}

}  // namespace levelc::testing_support
