// The pieces of the Windows support that decide something without a system to ask: the long
// form of a path, and whether a console window waits for Enter. They run on every platform;
// how a name reaches the system's calls is checked on Windows alone.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/console_window.h"
#include "io/windows_path.h"

#ifdef _WIN32
#include "io/platform.h"
#endif

namespace levelc {
namespace {

struct path_case {
  std::wstring full;
  std::wstring extended;
};

TEST(ExtendedLengthPath, PrefixesDrivesAndSharesAndLeavesTheRestAlone) {
  const std::vector<path_case> cases = {
      {L"C:\\Games\\maps\\level", L"\\\\?\\C:\\Games\\maps\\level"},
      {L"d:\\level", L"\\\\?\\d:\\level"},
      {L"\\\\server\\share\\maps\\level", L"\\\\?\\UNC\\server\\share\\maps\\level"},
      // Already in a device form: another prefix would break it.
      {L"\\\\?\\C:\\maps\\level", L"\\\\?\\C:\\maps\\level"},
      {L"\\\\?\\UNC\\server\\share\\level", L"\\\\?\\UNC\\server\\share\\level"},
      {L"\\\\.\\NUL", L"\\\\.\\NUL"},
      // Not full paths: the extended form would take them literally, so they stay.
      {L"maps\\level", L"maps\\level"},
      {L"C:level", L"C:level"},
      {L"\\maps\\level", L"\\maps\\level"},
      {L"", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(io::extended_length_path(c.full), c.extended)
        << std::filesystem::path(c.full).string();
}

struct console_case {
  const char* started;
  unsigned long processes;
  bool input_is_console;
  bool output_is_console;
  bool waits;
};

TEST(ConsoleWindow, WaitsOnlyInAWindowOpenedForTheToolAlone) {
  const std::vector<console_case> cases = {
      {"double-click or a level dropped onto levelc.exe", 1, true, true, true},
      {"Command Prompt", 2, true, true, false},
      {"PowerShell in Windows Terminal", 3, true, true, false},
      {"a batch file started by a double-click", 2, true, true, false},
      {"own window, output redirected to a file", 1, true, false, false},
      {"own window, input from a file", 1, false, true, false},
      {"no console at all (a service, Wine without one)", 0, false, false, false},
      {"no console, handles that look like one", 0, true, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wait_before_closing(c.processes, c.input_is_console, c.output_is_console), c.waits)
        << c.started;
}

#ifdef _WIN32

// Names reach the wide calls as full paths in the extended form, made against the current
// folder, with what the plain form would clean up already cleaned.
TEST(SystemPath, IsTheFullPathInTheExtendedForm) {
  const std::wstring here = L"\\\\?\\" + std::filesystem::current_path().wstring();
  EXPECT_EQ(io::platform::system_path("FSL_VB"), here + L"\\FSL_VB");
  EXPECT_EQ(io::platform::system_path("maps/old/../level"), here + L"\\maps\\level");
  EXPECT_EQ(io::platform::system_path("level. "), here + L"\\level");
  EXPECT_EQ(io::platform::system_path(reinterpret_cast<const char*>(u8"Моды\\关卡 🗺")),
            here + L"\\Моды\\关卡 🗺");
  EXPECT_EQ(io::platform::system_path("C:\\maps\\level"), L"\\\\?\\C:\\maps\\level");
  EXPECT_EQ(io::platform::system_path("NUL"), L"\\\\.\\NUL");
  // Nothing to resolve: the name goes to the call as it is and fails there.
  EXPECT_EQ(io::platform::system_path(""), L"");
}

TEST(SystemPath, HasNoLengthLimit) {
  const std::string long_name(300, 'x');
  const std::wstring here = L"\\\\?\\" + std::filesystem::current_path().wstring();
  EXPECT_EQ(io::platform::system_path("a\\" + long_name + "\\level"),
            here + L"\\a\\" + std::wstring(300, L'x') + L"\\level");
}

#endif

}  // namespace
}  // namespace levelc
