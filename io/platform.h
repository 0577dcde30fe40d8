#pragma once
// Thin wrappers over the system's file calls, so that input_file and output_file are written
// once for every platform (platform_posix.cpp, platform_windows.cpp). Two ways of reporting a
// failure, as each call's comment says:
// - the descriptor calls (open_read, create_exclusive, read_some, write_some, close_file,
//   seek_forward, regular_size) fail as the calls they wrap do: -1, false or nullopt, with
//   errno set;
// - the calls that take a `reason` (flush_to_disk, replace_file, create_folder, is_folder,
//   sync_folder) return false and put the system's text in `reason`, since on Windows their
//   error codes have no errno value;
// - remove_file, process_id and kernel_copy report nothing (kernel_copy's -1 only means: copy
//   through memory instead).
//
// A name is a byte string, handed to the system as it is on POSIX systems. On Windows it is
// UTF-8 and reaches the system's wide calls in UTF-16, as a full path in the extended form,
// so that every name Windows accepts works, at any length it accepts.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace levelc::io::platform {

// Opens an existing file for reading in binary mode; -1 and errno on failure.
int open_read(const std::string& path);

// Creates a new file for writing in binary mode, failing when the name exists (EEXIST); -1 and
// errno on failure.
int create_exclusive(const std::string& path);

// Like read(2) and write(2), with counts that fit every platform's call: -1 and errno on failure.
std::ptrdiff_t read_some(int fd, void* buffer, std::size_t count);
std::ptrdiff_t write_some(int fd, const void* buffer, std::size_t count);

// Non-zero and errno on failure.
int close_file(int fd);

// Moves the position of `fd` `count` bytes on (lseek; _lseeki64 on Windows): false, with
// errno set, when it cannot, as for a pipe.
bool seek_forward(int fd, std::uint64_t count);

// Waits until the bytes written to `fd` are on the disk (fsync; FlushFileBuffers on Windows).
// On failure `reason` holds the system's text.
bool flush_to_disk(int fd, std::string& reason);

// Asks the system to start writing `count` bytes of `fd` from `offset` to the disk without
// waiting for them (Linux: sync_file_range with SYNC_FILE_RANGE_WRITE), so that a later
// flush_to_disk finds little left to do. It promises nothing and reports nothing: only
// flush_to_disk says whether the bytes are on the disk. Elsewhere it does nothing; Windows
// has no call that starts a file's write-back without waiting for it (FlushFileBuffers waits).
void start_write_back(int fd, std::uint64_t offset, std::uint64_t count);

// Asks the system to back the memory of `bytes` bytes at `memory`, not touched yet, with large
// pages (Linux: madvise with MADV_HUGEPAGE on the whole 2 MiB pages inside it). Each first touch
// of a page costs the system a fault; for a buffer of a whole text, large pages take hundreds
// of times fewer. It promises nothing and reports nothing; elsewhere it does nothing.
void advise_large_pages(void* memory, std::size_t bytes);

// `size` bytes of a regular file from `offset`, mapped into memory for reading only, so that
// they are the system's own cached pages of the file rather than a copy. The mapping itself
// starts at the boundary the system needs at or before `offset`: `bytes` is where the asked
// bytes begin, `start` and `length` what unmap_file ends.
struct file_mapping {
  const char* bytes = nullptr;
  std::uint64_t size = 0;
  const char* start = nullptr;
  std::uint64_t length = 0;
};
// Maps the bytes of the file open on `fd`; an empty mapping (null `bytes`) when the system will
// not map them, or `size` is 0, and the caller reads them instead. The mapping outlives the
// descriptor. While it lasts, a read of a byte that the file no longer has (another program cut
// it short) raises SIGBUS on POSIX systems; Windows refuses to shorten a file that is mapped.
file_mapping map_file(int fd, std::uint64_t offset, std::uint64_t size);
// Ends a mapping of map_file; an empty one is left alone.
void unmap_file(const file_mapping& mapping);

// Size of a regular file; nullopt for other kinds (pipes, devices). A folder sets errno to
// EISDIR and gives nullopt as well, with is_folder set.
std::optional<std::uint64_t> regular_size(int fd, bool& is_folder);

// Moves `from` over `to`, replacing an existing file. On failure `reason` holds the system's text.
bool replace_file(const std::string& from, const std::string& to, std::string& reason);

void remove_file(const std::string& path);

// Whether something is there under `path` (a file, a folder or anything else); false also when
// that cannot be told.
bool exists(const std::string& path);

// Whether `path` names a pipe (a FIFO), which an open for reading would wait on until a writer
// comes; false for anything else, and when that cannot be told.
bool names_a_pipe(const std::string& path);

// Removes the folder `path` when it is empty; does nothing otherwise, and reports nothing.
void remove_empty_folder(const std::string& path);

// Creates the folder `path`, whose parent must exist; a folder already there is no failure.
// On failure `reason` holds the system's text.
bool create_folder(const std::string& path, std::string& reason);

// Whether `path` names an existing folder; when it does not, `reason` says why (no such file,
// not a folder, or what the system says).
bool is_folder(const std::string& path, std::string& reason);

#ifndef _WIN32
// Waits until the names in `folder` (an empty name: the current folder) are on the disk, so
// that a file renamed into it keeps its new name after a crash. A folder this process may not
// open for reading, or a file system that cannot sync a folder, gives no guarantee and no
// failure. On failure `reason` holds the system's text. Windows needs no such step: its
// rename is asked to reach the disk before it returns.
bool sync_folder(const std::string& folder, std::string& reason);
#endif

#ifdef _WIN32
// The name as the wide calls receive it: UTF-16, made full against the current folder and put
// in the extended form ("\\?\C:\..."), which has no length limit of 259 characters.
std::wstring system_path(const std::string& name);
#endif

// A number that differs between processes running at the same time.
unsigned long process_id();

// Copies up to `count` bytes from the current position of `in` to that of `out` inside the
// kernel where the platform can; returns the bytes copied, 0 at the end of `in`, -1 when the
// caller must copy through memory instead (errno is then not meaningful).
std::ptrdiff_t kernel_copy(int in, int out, std::size_t count);

// Like create_exclusive, for a temporary file that may be removed while it is open: on Windows
// it is opened shared for deletion, so that the interrupt handler can remove it while the
// main thread holds it. -1 on failure, with errno set.
int create_temporary(const std::string& path);

// Whether no process with the number `id` runs any more (process_id() of a process that has
// ended). False whenever that cannot be told, so that nothing of a live process is touched.
bool process_gone(unsigned long id);

// The running program's own full path, in UTF-8; empty when the system cannot tell it.
std::string program_path();

// Whether standard input and standard output are both a terminal (a console window on Windows):
// someone is there to answer a question.
bool interactive();

}  // namespace levelc::io::platform
