#include "io/system_error.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include "io/utf16.h"
#endif

namespace levelc::io {

std::string errno_reason(int err) {
#ifdef _WIN32
  // Set only where a file held by another program could not be opened (platform_windows.cpp).
  if (err == EBUSY) return held_file_reason(ERROR_SHARING_VIOLATION);
#endif
  return std::strerror(err);
}

#ifdef _WIN32

// The wide call: the narrow one gives the text in the ANSI code page, which a console set to
// another code page or a file read as UTF-8 shows garbled in most languages but English.
std::string windows_reason(unsigned long code) {
  wchar_t text[512] = {};
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, text, sizeof text / sizeof text[0], nullptr);
  std::string reason = to_utf8(std::wstring_view(text, n));
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  if (reason.empty()) reason = "system error " + std::to_string(code);
  return reason;
}

std::string held_file_reason(unsigned long code) {
  return windows_reason(code) + " (in use by another program?)";
}

#endif

}  // namespace levelc::io
