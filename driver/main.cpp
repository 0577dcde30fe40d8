#include "driver/driver.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/console_window.h"
#include "io/console.h"
#include "io/interrupt.h"
#include "io/utf16.h"

namespace {

bool is_console(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

unsigned long console_process_count() {
  DWORD ids[2] = {};
  return GetConsoleProcessList(ids, 2);
}

void wait_for_enter(levelc::io::diagnostics& out) {
  out.note("press Enter to close this window");
  int c = std::getchar();
  while (c != EOF && c != '\n') c = std::getchar();
}

}  // namespace

// The wide entry point: the narrow arguments would hold the names in the ANSI code page, with
// every character outside it already lost. The tool takes them as UTF-8.
int wmain(int argc, wchar_t** argv) {
  levelc::io::interrupt::install();
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(levelc::io::to_utf8(std::wstring_view(argv[i])));
  std::vector<const char*> pointers;
  for (const auto& a : args) pointers.push_back(a.c_str());
  pointers.push_back(nullptr);

  const bool own_window = levelc::wait_before_closing(
      console_process_count(), is_console(STD_INPUT_HANDLE), is_console(STD_OUTPUT_HANDLE));
  levelc::io::console_sink console;
  const int status = levelc::run(argc, pointers.data(), console, own_window);
  if (own_window) wait_for_enter(console);
  return status;
}

#else

#include "io/console.h"
#include "io/interrupt.h"

int main(int argc, char** argv) {
  levelc::io::interrupt::install();
  levelc::io::console_sink console;
  return levelc::run(argc, argv, console);
}

#endif
