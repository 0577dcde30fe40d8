// Large pages for big buffers (Linux; elsewhere the advice does nothing): only whole 2 MiB
// pages inside the buffer are advised, never a byte of the memory around it, which may belong
// to anything else.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/platform.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace levelc::io {
namespace {

#if defined(__linux__)

constexpr std::uintptr_t large = std::uintptr_t{2} << 20;

// Half open, as smaps prints a mapping: end is the first address after it.
struct advised_range {
  std::uintptr_t start, end;
};

// The mappings of this process inside [from, to) whose flags hold "hg" (advised for large
// pages), from /proc/self/smaps.
std::vector<advised_range> advised_between(std::uintptr_t from, std::uintptr_t to) {
  std::ifstream smaps("/proc/self/smaps");
  std::vector<advised_range> found;
  std::string line;
  // The mapping whose header line was read last; the attribute lines up to the next header belong
  // to it.
  advised_range current{0, 0};
  while (std::getline(smaps, line)) {
    const std::size_t dash = line.find('-');
    const std::size_t space = line.find(' ');
    // A header begins with two lower-case hex addresses, as in "7f00-7f20 rw-p". Asking that the
    // first character that is no hex digit be the dash keeps attribute lines from being parsed as
    // addresses.
    if (dash != std::string::npos && space != std::string::npos && dash < space &&
        line.find_first_not_of("0123456789abcdef") == dash) {
      current.start = std::stoull(line.substr(0, dash), nullptr, 16);
      current.end = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
      continue;
    }
    if (line.rfind("VmFlags:", 0) != 0) continue;
    std::istringstream flags(line.substr(8));
    for (std::string flag; flags >> flag;) {
      // An overlap is enough, and the mapping is kept whole, not cut to [from, to): advice that
      // ran over the edge shows in its bounds.
      if (flag == "hg" && current.start < to && current.end > from) found.push_back(current);
    }
  }
  return found;
}

// The kernel puts brackets around the setting in force, as in "always [madvise] never". A file
// that cannot be read leaves the text empty, which counts as no.
bool large_pages_can_be_advised() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text;
  std::getline(setting, text);
  return !text.empty() && text.find("[never]") == std::string::npos;
}

// Gives each test its own 16 MiB of anonymous memory. TearDown also runs after a skip or a failed
// mapping, so it unmaps only what was really mapped.
class LargePages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!large_pages_can_be_advised()) GTEST_SKIP() << "this system takes no advice for large pages";
    memory_ = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory_, MAP_FAILED);
  }
  void TearDown() override {
    if (memory_ != nullptr && memory_ != MAP_FAILED) ::munmap(memory_, size_);
  }
  std::uintptr_t base() const { return reinterpret_cast<std::uintptr_t>(memory_); }

  static constexpr std::size_t size_ = std::size_t{16} << 20;
  void* memory_ = nullptr;
};

TEST_F(LargePages, OnlyWholeLargePagesInsideTheBufferAreAdvised) {
  constexpr std::size_t mib = std::size_t{1} << 20;
  // Places from the mapping's first 2 MiB boundary; what is advised, when anything is, is
  // [first, end).
  struct buffer_case {
    const char* name;
    std::size_t offset;
    std::size_t bytes;
    std::size_t first;
    std::size_t end;
  };
  // The start is rounded up and the end down to 2 MiB. In the first case 12345 goes up to 2 MiB,
  // and the end, 6 MiB + 13122, goes down to 6 MiB. From 4096 over 3 MiB both meet at 2 MiB, so
  // nothing is left to advise.
  for (const buffer_case& c : {buffer_case{"unaligned at both ends", 12345, 6 * mib + 777, 2 * mib, 6 * mib},
                               buffer_case{"aligned at both ends", 0, 4 * mib, 0, 4 * mib},
                               buffer_case{"aligned at its end only", 1 * mib, 5 * mib, 2 * mib, 6 * mib},
                               buffer_case{"a byte short of a whole page", 0, 2 * mib - 1, 0, 0},
                               buffer_case{"less than a large page inside", 4096, 3 * mib, 0, 0},
                               buffer_case{"smaller than a large page", 100, 1000, 0, 0}}) {
    SCOPED_TRACE(c.name);
    ::madvise(memory_, size_, MADV_NOHUGEPAGE);  // each case starts with nothing advised
    // mmap aligns only to the small page size, so the cases count from the next 2 MiB boundary.
    // That costs less than 2 MiB of the 16, and the furthest case ends little more than 6 MiB on.
    const std::uintptr_t boundary = (base() + large - 1) & ~(large - 1);
    platform::advise_large_pages(reinterpret_cast<void*>(boundary + c.offset), c.bytes);
    const auto advised = advised_between(base(), base() + size_);
    if (c.end == c.first) {
      EXPECT_TRUE(advised.empty()) << "no whole large page lies inside the buffer";
      continue;
    }
    // The kernel splits a mapping where its flags change, so the advised part is listed as an
    // entry of its own with exact bounds.
    ASSERT_EQ(advised.size(), 1u);
    EXPECT_EQ(advised[0].start, boundary + c.first);
    EXPECT_EQ(advised[0].end, boundary + c.end);
  }
}

TEST_F(LargePages, AdvisedMemoryHoldsWhatIsWritten) {
  auto* bytes = static_cast<unsigned char*>(memory_);
  // The buffer is a byte short of the mapping at both ends, while the loops start at the mapping's
  // first byte. Their step of 4093 is just under 4 KiB, so every 4 KiB stretch is touched.
  platform::advise_large_pages(bytes + 1, size_ - 2);
  for (std::size_t i = 0; i < size_; i += 4093) bytes[i] = static_cast<unsigned char>(i % 251);
  for (std::size_t i = 0; i < size_; i += 4093) ASSERT_EQ(bytes[i], static_cast<unsigned char>(i % 251)) << i;
}

#endif

}  // namespace
}  // namespace levelc::io
