#pragma once
// A failed file operation, and the one place that turns it into the tool's error line.
#include <string>
#include <string_view>

namespace levelc::io {

struct failure {
  std::string action;  // what was attempted: "open", "create", "read", "write", "replace"
  std::string path;    // the file it was attempted on, as the user named it
  std::string reason;  // the system's reason, such as "Permission denied"
};

// The system's text for an errno value.
std::string errno_reason(int err);

#ifdef _WIN32
// Windows' text for an error code from GetLastError, in the user's language, in UTF-8.
std::string windows_reason(unsigned long code);
#endif

// "error: cannot <action> '<path>': <reason>".
std::string describe(const failure& f);

// Prints describe(f).
void report(const failure& f);

}  // namespace levelc::io
