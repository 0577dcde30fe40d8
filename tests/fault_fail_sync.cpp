// A library that a fault test preloads into the built tool (LD_PRELOAD) to make the system
// report that written data did not reach the disk. The tool itself carries no hook for it.
//
// LEVELC_FAIL_SYNC=file    every fsync and fdatasync of a regular file fails with EIO
// LEVELC_FAIL_SYNC=folder  every fsync and fdatasync of a folder fails with EIO
// Anything else, or nothing, lets every call through.
// LEVELC_FAIL_SYNC_AFTER=N lets the first N of the calls that would fail through, so that a
// test can fail the sync of a later file.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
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

int pass_on(const char* name, int fd) {
  const auto real = reinterpret_cast<sync_call>(::dlsym(RTLD_NEXT, name));
  if (real == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return real(fd);
}

int sync_or_fail(const char* name, int fd) {
  if (!should_fail(fd)) return pass_on(name, fd);
  errno = EIO;
  return -1;
}

}  // namespace

extern "C" int fsync(int fd) { return sync_or_fail("fsync", fd); }
extern "C" int fdatasync(int fd) { return sync_or_fail("fdatasync", fd); }
