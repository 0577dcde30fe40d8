#pragma once
// A console window that Windows opened for the tool alone (a double-click on levelc.exe, or a
// level dropped onto it) closes the moment the tool ends, before anyone has read a line.

namespace levelc {

// Whether to wait for Enter before ending. Only when the console holds no process but the
// tool's own (`console_processes` is 1: no prompt, PowerShell or script started it) and both
// standard input and standard output are that console (nothing redirected, so someone is
// there to press the key). Without a console the count is 0.
inline bool wait_before_closing(unsigned long console_processes, bool input_is_console,
                                bool output_is_console) {
  return console_processes == 1 && input_is_console && output_is_console;
}

}  // namespace levelc
