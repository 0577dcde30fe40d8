#pragma once
// The system's reason for a failed call, as text for the tool's error lines.
#include <string>

namespace levelc::io {

// The system's text for an errno value.
std::string errno_reason(int err);

#ifdef _WIN32
// Windows' text for an error code from GetLastError, in the user's language, in UTF-8.
std::string windows_reason(unsigned long code);

// Windows' text for a file that another program holds open (a sharing or lock violation, or
// a refused rename over a file that is neither read-only nor a folder), with the likely cause
// beside it: the system's own words suggest missing permissions.
std::string held_file_reason(unsigned long code);
#endif

}  // namespace levelc::io
