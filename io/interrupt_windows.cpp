#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "io/interrupt.h"
#include "io/platform.h"
#include "io/utf16.h"

namespace levelc::io::interrupt {
namespace {

// The console handler runs on a thread of its own while the main thread goes on, so the
// temporaries are kept under a lock. The handler takes it and never gives it back: the main
// thread may go on writing, but registers and removes nothing more before the process ends.
// Each temporary is opened shared for deletion (platform::create_temporary), so that it can
// be removed while the main thread still holds it open.
struct slot {
  bool taken = false;
  std::wstring temp;  // as the wide calls take it
  std::string target;
  bool target_existed = false;
};

constexpr std::size_t slot_count = 16;
std::array<slot, slot_count> slots;
SRWLOCK lock = SRWLOCK_INIT;
std::string note_text;  // under the lock; empty: no note

constexpr unsigned interrupted_status = 130;

void clean_up_locked(line_sink sink) {
  sink("levelc: interrupted");
  for (slot& s : slots) {
    if (!s.taken || s.temp.empty()) continue;
    const bool removed = DeleteFileW(s.temp.c_str()) != 0;
    s.temp.clear();
    if (!removed) continue;  // not created yet, or already the target, complete
    sink("; '");
    sink(s.target);
    sink(s.target_existed ? "' was left as it was" : "' was not written");
  }
  if (!note_text.empty()) {
    sink("; ");
    sink(note_text);
  }
  sink("\n");
}

std::string handler_line;

void collect(std::string_view piece) { handler_line.append(piece); }

void write_out(const std::string& line) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  DWORD written = 0;
  if (GetConsoleMode(out, &mode) != 0) {
    std::wstring wide;
    for (const wchar_t c : to_wide(line)) {
      if (c == L'\n') wide += L'\r';
      wide += c;
    }
    WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

BOOL WINAPI on_console_event(DWORD event) {
  if (!console_event_handled(event)) return FALSE;
  AcquireSRWLockExclusive(&lock);
  clean_up_locked(collect);
  write_out(handler_line);
  TerminateProcess(GetCurrentProcess(), interrupted_status);
  return TRUE;
}

}  // namespace

bool console_event_handled(unsigned long event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT;
}

void install() { SetConsoleCtrlHandler(on_console_event, TRUE); }

std::thread start_thread(std::function<void()> body) { return std::thread(std::move(body)); }

int remember_mapping(const char*, std::uint64_t, std::string_view) { return -1; }

void forget_mapping(int) {}

int remember(const std::string& temp, const std::string& target, bool target_existed) {
  std::wstring wide = platform::system_path(temp);
  AcquireSRWLockExclusive(&lock);
  int index = -1;
  for (std::size_t i = 0; i < slot_count && index < 0; ++i) {
    if (slots[i].taken) continue;
    slots[i] = {true, std::move(wide), target, target_existed};
    index = static_cast<int>(i);
  }
  ReleaseSRWLockExclusive(&lock);
  return index;
}

void forget(int index) {
  if (index < 0) return;
  AcquireSRWLockExclusive(&lock);
  slots[static_cast<std::size_t>(index)] = {};
  ReleaseSRWLockExclusive(&lock);
}

void set_note(const std::string* note) {
  AcquireSRWLockExclusive(&lock);
  if (note != nullptr) {
    note_text = *note;
  } else {
    note_text.clear();
  }
  ReleaseSRWLockExclusive(&lock);
}

void clean_up(line_sink sink) {
  AcquireSRWLockExclusive(&lock);
  clean_up_locked(sink);
  ReleaseSRWLockExclusive(&lock);
}

}  // namespace levelc::io::interrupt
