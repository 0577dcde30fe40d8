// The file calls on Windows: the C runtime's descriptor calls for reading and writing, the
// wide system calls for names, so that every name and length Windows accepts works.
#include "io/platform.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "io/system_error.h"
#include "io/utf16.h"
#include "io/windows_path.h"

namespace levelc::io::platform {

std::wstring system_path(const std::string& name) {
  const std::wstring wide = to_wide(name);
  // The full path resolves what the extended form would take literally: a relative name,
  // "." and "..", forward slashes. A name it cannot resolve goes to the call as it is, to fail
  // there with the system's own reason.
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  return extended_length_path(full);
}

namespace {

DWORD attributes_of(const std::string& path) {
  return GetFileAttributesW(system_path(path).c_str());
}

bool is_folder_path(const std::string& path) {
  const DWORD attributes = attributes_of(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Virus scanners, search indexers and editors open a file that has just appeared or changed
// for a moment, and a rename over it fails while they hold it. Such a hold is worth waiting
// out briefly; a read-only file or a folder in the way is not going to change.
bool held_for_a_moment(DWORD code, const std::string& target) {
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) return true;
  if (code != ERROR_ACCESS_DENIED) return false;
  const DWORD attributes = attributes_of(target);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

constexpr int replace_attempts = 20;
constexpr DWORD replace_pause_ms = 50;

}  // namespace

int open_read(const std::string& path) {
  const int fd = _wopen(system_path(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  // Windows refuses to open a folder with "access denied"; say what the other platforms say.
  if (fd < 0 && errno == EACCES && is_folder_path(path)) errno = EISDIR;
  // A file that another program holds without sharing it for reading: EBUSY, which
  // errno_reason turns into the system's text with the likely cause beside it.
  if (fd < 0 && errno == EACCES) {
    const unsigned long code = _doserrno;
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) errno = EBUSY;
  }
  return fd;
}

int create_exclusive(const std::string& path) {
  return _wopen(system_path(path).c_str(),
                _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

std::ptrdiff_t read_some(int fd, void* buffer, std::size_t count) {
  const unsigned n = count > INT_MAX ? INT_MAX : static_cast<unsigned>(count);
  return _read(fd, buffer, n);
}

bool seek_forward(int fd, std::uint64_t count) {
  if (count > static_cast<std::uint64_t>(INT64_MAX)) {
    errno = EOVERFLOW;
    return false;
  }
  return _lseeki64(fd, static_cast<__int64>(count), SEEK_CUR) >= 0;
}

std::ptrdiff_t write_some(int fd, const void* buffer, std::size_t count) {
  const unsigned n = count > INT_MAX ? INT_MAX : static_cast<unsigned>(count);
  return _write(fd, buffer, n);
}

int close_file(int fd) { return _close(fd); }

bool flush_to_disk(int fd, std::string& reason) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle)) return true;
  reason = windows_reason(GetLastError());
  return false;
}

// Windows has no call that starts writing a file's bytes to the disk and returns: FlushFileBuffers
// waits for them, and the system's lazy writer already writes dirty pages back on its own.
void start_write_back(int, std::uint64_t, std::uint64_t) {}

void advise_large_pages(void*, std::size_t) {}

file_mapping map_file(int fd, std::uint64_t offset, std::uint64_t size) {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const std::uint64_t granularity = system.dwAllocationGranularity;
  if (size == 0 || granularity == 0) return {};
  const std::uint64_t skip = offset % granularity;
  const std::uint64_t length = skip + size;
  if (length < size || length > static_cast<std::uint64_t>(static_cast<SIZE_T>(-1))) return {};
  const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (file == INVALID_HANDLE_VALUE) return {};
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return {};
  const std::uint64_t from = offset - skip;
  void* start = MapViewOfFile(mapping, FILE_MAP_READ, static_cast<DWORD>(from >> 32),
                              static_cast<DWORD>(from & 0xffffffffu), static_cast<SIZE_T>(length));
  CloseHandle(mapping);  // the view keeps the mapping open
  if (start == nullptr) return {};
  const char* const first = static_cast<const char*>(start);
  return {first + skip, size, first, length};
}

void unmap_file(const file_mapping& mapping) {
  if (mapping.start != nullptr) UnmapViewOfFile(mapping.start);
}

std::optional<std::uint64_t> regular_size(int fd, bool& is_folder) {
  struct _stat64 st;
  is_folder = false;
  if (_fstat64(fd, &st) != 0) return std::nullopt;
  if ((st.st_mode & _S_IFMT) == _S_IFDIR) {
    is_folder = true;
    errno = EISDIR;
    return std::nullopt;
  }
  if ((st.st_mode & _S_IFMT) != _S_IFREG) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool replace_file(const std::string& from, const std::string& to, std::string& reason) {
  const std::wstring source = system_path(from);
  const std::wstring target = system_path(to);
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    const DWORD code = GetLastError();
    const bool held = held_for_a_moment(code, to);
    if (attempt == replace_attempts || !held) {
      reason = held ? held_file_reason(code) : windows_reason(code);
      return false;
    }
    Sleep(replace_pause_ms);
  }
}

void remove_file(const std::string& path) { _wunlink(system_path(path).c_str()); }

// The reasons a folder call gives most often in the words the file calls use for them (those go
// through the C library), so that one fault reads the same whichever call met it.
std::string folder_reason(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::strerror(ENOENT);
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return std::strerror(EEXIST);
    case ERROR_ACCESS_DENIED: return std::strerror(EACCES);
    default: return windows_reason(code);
  }
}

bool create_folder(const std::string& path, std::string& reason) {
  if (CreateDirectoryW(system_path(path).c_str(), nullptr)) return true;
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS && is_folder_path(path)) return true;
  reason = folder_reason(code);
  return false;
}

bool is_folder(const std::string& path, std::string& reason) {
  const DWORD attributes = attributes_of(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    reason = folder_reason(GetLastError());
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
  reason = std::strerror(ENOTDIR);
  return false;
}

bool exists(const std::string& path) { return attributes_of(path) != INVALID_FILE_ATTRIBUTES; }

// A folder holds no pipes on Windows: they live in a namespace of their own.
bool names_a_pipe(const std::string&) { return false; }

void remove_empty_folder(const std::string& path) { RemoveDirectoryW(system_path(path).c_str()); }

unsigned long process_id() { return static_cast<unsigned long>(_getpid()); }

std::ptrdiff_t kernel_copy(int, int, std::size_t) { return -1; }

// The C library's errno for the errors that creating a file gives most often.
int errno_of(DWORD code) {
  switch (code) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_FILENAME_EXCED_RANGE: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE: return EACCES;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    default: return EINVAL;
  }
}

int create_temporary(const std::string& path) {
  const HANDLE handle = CreateFileW(system_path(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = errno_of(GetLastError());
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) CloseHandle(handle);
  return fd;
}

bool process_gone(unsigned long id) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  // A process that has ended lives on as an object while something holds it open.
  DWORD code = 0;
  const bool ended = GetExitCodeProcess(process, &code) != 0 && code != STILL_ACTIVE;
  CloseHandle(process);
  return ended;
}

std::string program_path() {
  std::wstring path(32768, L'\0');
  const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (got == 0 || got >= path.size()) return {};
  path.resize(got);
  // The extended form ("\\?\C:\...") is not what a user pastes into a shell.
  if (path.starts_with(L"\\\\?\\UNC\\")) {
    path.replace(0, 8, L"\\\\");
  } else if (path.starts_with(L"\\\\?\\")) {
    path.erase(0, 4);
  }
  return to_utf8(std::wstring_view(path));
}

bool interactive() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace levelc::io::platform
