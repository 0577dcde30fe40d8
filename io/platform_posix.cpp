// The file calls on POSIX systems, over the system calls themselves.
#include "io/platform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>

namespace levelc::io::platform {

int open_read(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

// O_EXCL refuses even a symbolic link that points nowhere, and the process's umask takes its bits
// out of 0666.
int create_exclusive(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Retries only when a signal interrupts the call, so a caller never sees EINTR. A short count is
// returned as it is, and 0 means the end of the file.
std::ptrdiff_t read_some(int fd, void* buffer, std::size_t count) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, count > SSIZE_MAX ? SSIZE_MAX : count);
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool seek_forward(int fd, std::uint64_t count) {
  // Checked before the cast: a larger count could turn negative as off_t and move the position
  // backwards.
  if (count > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    errno = EOVERFLOW;
    return false;
  }
  return ::lseek(fd, static_cast<off_t>(count), SEEK_CUR) >= 0;
}

// May write fewer bytes than asked, so the caller has to go on with the rest.
std::ptrdiff_t write_some(int fd, const void* buffer, std::size_t count) {
  for (;;) {
    const ssize_t n = ::write(fd, buffer, count > SSIZE_MAX ? SSIZE_MAX : count);
    if (n >= 0 || errno != EINTR) return n;
  }
}

int close_file(int fd) { return ::close(fd); }

bool flush_to_disk(int fd, std::string& reason) {
  for (;;) {
    if (::fsync(fd) == 0) return true;
    if (errno != EINTR) break;
  }
  reason = std::strerror(errno);
  return false;
}

void start_write_back(int fd, std::uint64_t offset, std::uint64_t count) {
#if defined(__linux__)
  // A failure (a file system without it, a full queue) only means the write-back starts later.
  (void)::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)offset;
  (void)count;
#endif
}

void advise_large_pages(void* memory, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t large = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(memory);
  // The start is rounded up and the end down, so that no memory outside the buffer is advised.
  // With start 0x300000 and 0x500000 bytes, first is 0x400000 and end 0x800000: two large pages. A
  // buffer that holds no whole one gives end <= first, and the subtraction below would wrap.
  const std::uintptr_t first = (start + large - 1) & ~(large - 1);
  const std::uintptr_t end = (start + bytes) & ~(large - 1);
  // A failure (a kernel without them, a region that cannot take them) leaves small pages.
  if (end > first) (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)memory;
  (void)bytes;
#endif
}

file_mapping map_file(int fd, std::uint64_t offset, std::uint64_t size) {
  const long page = ::sysconf(_SC_PAGESIZE);
  if (size == 0 || page <= 0) return {};
  // mmap takes only offsets on a page boundary. With 4096-byte pages, offset 10000 and size 100,
  // skip is 1808 and length 1908; the mapping starts at 8192 and the asked bytes 1808 further on.
  const std::uint64_t skip = offset % static_cast<std::uint64_t>(page);
  const std::uint64_t length = skip + size;
  // The first test catches a sum that wrapped; the other two keep the casts below from changing a
  // value.
  if (length < size || length > std::numeric_limits<std::size_t>::max() ||
      offset - skip > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
    return {};
  void* start = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_PRIVATE, fd,
                       static_cast<off_t>(offset - skip));
  if (start == MAP_FAILED) return {};
  const char* const first = static_cast<const char*>(start);
  return {first + skip, size, first, length};
}

void unmap_file(const file_mapping& mapping) {
  // Takes `start`, not `bytes`, since munmap needs the page boundary that mmap returned.
  if (mapping.start != nullptr)
    (void)::munmap(const_cast<char*>(mapping.start), static_cast<std::size_t>(mapping.length));
}

std::optional<std::uint64_t> regular_size(int fd, bool& is_folder) {
  struct stat st;
  is_folder = false;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  if (S_ISDIR(st.st_mode)) {
    is_folder = true;
    errno = EISDIR;
    return std::nullopt;
  }
  // Unlike the two cases above, this one sets no errno.
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool replace_file(const std::string& from, const std::string& to, std::string& reason) {
  // rename swaps the name in one step, but only within one file system. It doesn't wait for the
  // disk; sync_folder does that.
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  reason = std::strerror(errno);
  return false;
}

void remove_file(const std::string& path) { ::unlink(path.c_str()); }

bool exists(const std::string& path) {
  struct stat st;
  // lstat doesn't follow a link, so a symbolic link counts even when its target is gone.
  return ::lstat(path.c_str(), &st) == 0;
}

bool names_a_pipe(const std::string& path) {
  struct stat st;
  // stat follows links, as an open would, so a link to a pipe counts too.
  return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

void remove_empty_folder(const std::string& path) { ::rmdir(path.c_str()); }

bool create_folder(const std::string& path, std::string& reason) {
  if (::mkdir(path.c_str(), 0777) == 0) {
    // The new folder's name reaches the disk before any file in it is said to have.
    const std::size_t end = path.find_last_not_of('/');
    // Trailing slashes are skipped to find the parent: "a/b/" syncs "a", "b/" the current folder
    // and "/b" the root. If that sync fails the result is false, though the folder exists by then.
    const std::size_t slash = end == std::string::npos ? std::string::npos : path.rfind('/', end);
    if (slash == std::string::npos) return sync_folder({}, reason);
    return sync_folder(path.substr(0, slash == 0 ? 1 : slash), reason);
  }
  // Kept because the stat below may overwrite errno.
  const int err = errno;
  struct stat st;
  if (err == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  reason = std::strerror(err);
  return false;
}

bool is_folder(const std::string& path, std::string& reason) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) return true;
  reason = std::strerror(ENOTDIR);
  return false;
}

bool sync_folder(const std::string& folder, std::string& reason) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that may be written but not read cannot be opened to be synced.
  if (fd < 0 && errno == EACCES) return true;
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  std::string why;
  const bool synced = flush_to_disk(fd, why);
  // Read before close, which may set errno itself.
  const int err = errno;
  ::close(fd);
  // Some file systems cannot sync a folder and say so with EINVAL.
  if (synced || err == EINVAL) return true;
  reason = why;
  return false;
}

unsigned long process_id() { return static_cast<unsigned long>(::getpid()); }

std::ptrdiff_t kernel_copy(int in, int out, std::size_t count) {
#if defined(__linux__)
  // Null offsets make the call use and advance both descriptors' own positions, so a caller can go
  // on from there, also after a short count.
  const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, count, 0);
  if (n >= 0) return n;
#else
  (void)in;
  (void)out;
  (void)count;
#endif
  return -1;
}

int create_temporary(const std::string& path) { return create_exclusive(path); }

bool process_gone(unsigned long id) {
  // kill takes 0 and negative numbers for process groups, so an id that is 0 or would not fit
  // pid_t is turned away first.
  if (id == 0 || id > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return false;
  // Signal 0 is only a check and delivers nothing. EPERM means the process exists but belongs to
  // someone else, so only ESRCH counts as gone.
  return ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
}

std::string program_path() {
  std::string path(PATH_MAX, '\0');
  const ssize_t got = ::readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without saying so, so a result that fills the buffer counts as a
  // failure.
  if (got <= 0 || static_cast<std::size_t>(got) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(got));
  return path;
}

bool interactive() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1; }

}  // namespace levelc::io::platform
