// Faults that fuzzing or fault injection found, each pinned where it was fixed. Some show only
// under the sanitizers (the asan preset runs this suite with them).
#include <cstddef>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "io/output_file.h"
#include "tests/temp_folder.h"

namespace levelc {
namespace {

using namespace testing_support;

// The split writes the header chunk's bytes after an empty piece without storage; an empty
// write handed a null pointer to memcpy (undefined behaviour, reported by UBSan).
TEST(FoundFaults, EmptyWritesToAnOutputFileAreNothing) {
  temp_folder dir;
  io::output_file out;
  ASSERT_TRUE(out.create(dir.file("out"), io::output_file::kind::binary));
  out.write_bytes(std::span<const std::byte>{});
  out.write(std::string_view{});
  const std::string data = "ab";
  out.write_bytes(std::as_bytes(std::span(data)));
  out.write_bytes(std::span<const std::byte>{});
  EXPECT_EQ(out.size(), 2u);
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(read_file(dir.file("out")), "ab");
}

}  // namespace
}  // namespace levelc
