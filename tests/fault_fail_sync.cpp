// A library that a fault test preloads into the built tool (LD_PRELOAD) to make the system
// report that written data did not reach the disk. The tool itself carries no hook for it.
//
// LEVELC_FAIL_SYNC=file    every fsync and fdatasync of a regular file fails with EIO
// LEVELC_FAIL_SYNC=folder  every fsync and fdatasync of a folder fails with EIO
// Anything else, or nothing, lets every call through.
// LEVELC_FAIL_SYNC_AFTER=N lets the first N of the calls that would fail through, so that a
// test can fail the sync of a later file.
// LEVELC_SYNC_LOG=path     the full name of every folder synced is added to the file path,
//                          one a line
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using sync_call = int (*)(int);

bool of_the_kind(int fd) {
  const char* kind = std::getenv("LEVELC_FAIL_SYNC");
  struct stat st {};
  if (kind == nullptr || ::fstat(fd, &st) != 0) return false;
  if (std::strcmp(kind, "file") == 0) return S_ISREG(st.st_mode);
  if (std::strcmp(kind, "folder") == 0) return S_ISDIR(st.st_mode);
  return false;
}

long let_through = -1;  // read once: the calls of the kind still let through

bool should_fail(int fd) {
  if (!of_the_kind(fd)) return false;
  if (let_through < 0) {
    const char* after = std::getenv("LEVELC_FAIL_SYNC_AFTER");
    let_through = after == nullptr ? 0 : std::strtol(after, nullptr, 10);
  }
  if (let_through == 0) return true;
  --let_through;
  return false;
}

// Adds the name of the folder `fd` to the log, when one is asked for.
void log_folder(int fd) {
  const char* log = std::getenv("LEVELC_SYNC_LOG");
  struct stat st {};
  if (log == nullptr || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) return;
  char link[64];
  char name[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = ::readlink(link, name, sizeof name - 1);
  if (length <= 0) return;
  name[length] = '\n';
  const int out = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (out < 0) return;
  const ssize_t written = ::write(out, name, static_cast<std::size_t>(length) + 1);
  static_cast<void>(written);
  ::close(out);
}

int pass_on(const char* name, int fd) {
  const auto real = reinterpret_cast<sync_call>(::dlsym(RTLD_NEXT, name));
  if (real == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return real(fd);
}

int sync_or_fail(const char* name, int fd) {
  log_folder(fd);
  if (!should_fail(fd)) return pass_on(name, fd);
  errno = EIO;
  return -1;
}

}  // namespace

extern "C" int fsync(int fd) { return sync_or_fail("fsync", fd); }
extern "C" int fdatasync(int fd) { return sync_or_fail("fdatasync", fd); }
