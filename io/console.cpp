#include "io/console.h"

#include <algorithm>
#include <cstdio>

#include "io/echo.h"

#ifdef _WIN32
#include <windows.h>

#include <string>

#include "io/utf16.h"
#endif

namespace levelc::io {
namespace {


#ifdef _WIN32

// A console window shows UTF-16; bytes written to it would be read in the console's code page,
// which garbles every name outside it. So text for a console goes through the wide call, and
// the user's code page is never touched. Output to a file or a pipe stays UTF-8 bytes.
HANDLE console_output() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out == nullptr || out == INVALID_HANDLE_VALUE || GetConsoleMode(out, &mode) == 0)
    return nullptr;
  return out;
}

// Writes `text` and, if asked, a line end to the console; false when standard output is not
// a console. A UTF-8 sequence cut at the end of a piece waits for the rest in the next one.
bool write_console(std::string_view text, bool line_end) {
  static const HANDLE console = console_output();
  static std::string pending;
  if (console == nullptr) return false;
  pending.append(text);
  if (line_end) pending += '\n';
  const std::size_t ready = line_end ? pending.size() : complete_length(pending);
  std::wstring wide;
  for (const wchar_t c : to_wide(std::string_view(pending).substr(0, ready))) {
    if (c == L'\n') wide += L'\r';
    wide += c;
  }
  pending.erase(0, ready);
  std::size_t done = 0;
  while (done < wide.size()) {
    DWORD written = 0;
    const DWORD count = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 1 << 14));
    if (!WriteConsoleW(console, wide.data() + done, count, &written, nullptr) || written == 0)
      break;
    done += written;
  }
  return true;
}

#endif

void emit(std::string_view text, bool line_end) {
#ifdef _WIN32
  if (write_console(text, line_end)) return;
#endif
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (line_end) std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

void say_problem(const result& r) {
  for (const auto& line : r.lines()) emit(line, true);
}

void console_sink::report(diagnostic d) { emit(escape_controls(d.shown()), d.line_end); }

}  // namespace levelc::io
