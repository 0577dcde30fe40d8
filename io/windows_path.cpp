/*
 * Picks the extended form of a path by its prefix alone, without asking the system.
 */
#include "io/windows_path.h"

namespace levelc::io {
namespace {

bool is_drive_letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

std::wstring extended_length_path(std::wstring_view path) {
  if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return std::wstring(path);
  // Tested after the device prefixes, which also start with two backslashes. \\server\share
  // becomes \\?\UNC\server\share.
  if (path.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + std::wstring(path.substr(2));
  if (path.size() >= 3 && is_drive_letter(path[0]) && path[1] == L':' && path[2] == L'\\')
    return L"\\\\?\\" + std::wstring(path);
  return std::wstring(path);
}

}  // namespace levelc::io
