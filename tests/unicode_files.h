#pragma once
// Files named in any script, at any length, as the tests that drive the tool with such names
// make and read them: names are UTF-8 strings, and on Windows the paths past 259 characters go
// to the system in the extended form, which the standard library's file calls need there.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "io/windows_path.h"
#endif

namespace levelc::testing_support {

namespace fs = std::filesystem;

inline std::string text(std::u8string_view s) { return std::string(s.begin(), s.end()); }

inline fs::path from_utf8(std::string_view s) { return fs::path(std::u8string(s.begin(), s.end())); }

inline std::string utf8_of(const fs::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

// The path as this test hands it to the system itself: the standard library's file calls on
// Windows take a path past 259 characters only in the extended form.
inline fs::path for_system(const fs::path& p) {
#ifdef _WIN32
  std::wstring full = fs::absolute(p).wstring();
  for (auto& c : full)
    if (c == L'/') c = L'\\';
  return fs::path(io::extended_length_path(full));
#else
  return p;
#endif
}

inline std::string read_at(const fs::path& p) {
  std::ifstream in(for_system(p), std::ios::binary);
  std::string bytes;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0)
    bytes.append(block, static_cast<std::size_t>(in.gcount()));
  return bytes;
}

inline void write_at(const fs::path& p, std::string_view bytes) {
  std::ofstream out(for_system(p), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names in a folder, sorted, in UTF-8. The standard library lists no folder past 259
// characters on Windows; the system's own calls do, in the extended form.
inline std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
#ifdef _WIN32
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW((for_system(folder).wstring() + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(utf8_of(fs::path(name)));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
#else
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
#endif
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace levelc::testing_support
