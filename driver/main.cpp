#include "driver/driver.h"

#include <iostream>
#include <optional>
#include <string>

#include "io/platform.h"

namespace {

// Where this run may ask its user: standard input and output both a terminal or console.
levelc::asking asking_here() {
  levelc::asking ask;
  ask.can_ask = levelc::io::platform::interactive();
  ask.program = levelc::io::platform::program_path();
  ask.read_line = []() -> std::optional<std::string> {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    return line;
  };
  return ask;
}

}  // namespace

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
  const int status = levelc::run(argc, pointers.data(), console, own_window, asking_here());
  if (own_window) wait_for_enter(console);
  return status;
}

#else

#include "io/console.h"
#include "io/interrupt.h"

int main(int argc, char** argv) {
  levelc::io::interrupt::install();
  levelc::io::console_sink console;
  return levelc::run(argc, argv, console, false, asking_here());
}

#endif
