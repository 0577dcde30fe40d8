#pragma once
// A folder for running the built tool under injected faults: earlier outputs to compare
// against afterwards, and the checks that every fault test makes (nothing temporary or
// partial left behind, earlier files byte for byte unchanged).
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/level_fixture.h"
#include "testing/reference_level.h"
#include "tests/run_tool.h"
#include "testing/tool_output.h"

namespace levelc::testing_support {

// AddressSanitizer reserves far more address space than any limit a test would set.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool built_with_address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool built_with_address_sanitizer = true;
#else
inline constexpr bool built_with_address_sanitizer = false;
#endif
#else
inline constexpr bool built_with_address_sanitizer = false;
#endif

inline const std::string tool_closing = "\nthe end! =)\n";

class fault_folder : public level_folder {
 public:
  // Puts an earlier file under each name and remembers its bytes.
  void write_earlier(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      const std::string bytes = "an earlier " + name + " that this run must not spoil\n";
      write_file(file(name), bytes);
      earlier_[name] = bytes;
    }
  }

  std::string earlier(const std::string& name) const { return earlier_.at(name); }

  // Each earlier file that is not in `written` still holds its earlier bytes.
  void expect_earlier_files_kept(const std::vector<std::string>& written = {}) const {
    for (const auto& [name, bytes] : earlier_) {
      if (std::find(written.begin(), written.end(), name) != written.end()) continue;
      EXPECT_EQ(contents(name), bytes) << name << " was changed";
    }
  }

  // No temporary or partial file: every entry is one of `names`.
  void expect_entries(std::vector<std::string> names) const {
    std::sort(names.begin(), names.end());
    EXPECT_EQ(entries(), names);
  }

  // The earlier files, the level and `more`.
  std::vector<std::string> earlier_names_and(std::vector<std::string> more) const {
    for (const auto& [name, bytes] : earlier_) more.push_back(name);
    return more;
  }

 private:
  std::map<std::string, std::string> earlier_;
};

// The lines printed between the banner and the run's closing lines, which are its "levelc: "
// line (see closing_line_of), an empty line and "the end! =)".
inline std::string between_banner_and_closing(const std::string& output) {
  if (!output.starts_with(tool_banner) || !output.ends_with(tool_closing)) return "(no banner or closing): " + output;
  const std::string inner = output.substr(tool_banner.size(), output.size() - tool_banner.size() - tool_closing.size());
  const std::size_t last = inner.rfind('\n', inner.size() < 2 ? 0 : inner.size() - 2);
  const std::size_t start = last == std::string::npos ? 0 : last + 1;
  if (inner.compare(start, 8, "levelc: ") != 0) return "(no levelc: line): " + output;
  return inner.substr(0, start);
}

// The run's "levelc: " line, without its line end; empty when it has none in its place. The
// output's line ends may be those of the platform's console (CR LF on Windows).
inline std::string closing_line_of(std::string output) {
  for (std::size_t cr = output.find("\r\n"); cr != std::string::npos; cr = output.find("\r\n", cr))
    output.erase(cr, 1);
  if (!output.ends_with(tool_closing)) return {};
  const std::string inner = output.substr(0, output.size() - tool_closing.size());
  const std::size_t last = inner.rfind('\n', inner.size() < 2 ? 0 : inner.size() - 2);
  const std::string line = inner.substr(last == std::string::npos ? 0 : last + 1);
  if (!line.starts_with("levelc: ")) return {};
  return line.substr(0, line.size() - 1);
}

}  // namespace levelc::testing_support
