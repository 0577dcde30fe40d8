// Passing over bytes of an input file: by moving the position in a regular file, never past its
// end, and counted in the position as a read would count them.
#include <array>
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "io/input_file.h"
#include "testing/temp_folder.h"

namespace levelc::io {
namespace {

using testing_support::temp_folder;

TEST(InputFile, SkipMovesOnAndStopsAtTheEnd) {
  temp_folder dir;
  testing_support::write_file(dir.file("f"), std::string("0123456789"));
  struct skip_case {
    std::uint64_t first, second;  // two skips, then a read
    std::uint64_t passed;         // what the second skip passed
    std::string rest;
    bool at_end;
  };
  for (const skip_case& c : {skip_case{3, 4, 4, "789", false}, skip_case{0, 10, 10, "", false},
                             skip_case{6, 100, 4, "", true}, skip_case{10, 1, 0, "", true}}) {
    input_file in;
    ASSERT_TRUE(in.open(dir.file("f")));
    EXPECT_EQ(in.skip(c.first), c.first);
    EXPECT_EQ(in.skip(c.second), c.passed) << c.first << "+" << c.second;
    EXPECT_EQ(in.position(), c.first + c.passed);
    EXPECT_EQ(in.at_end(), c.at_end) << c.first << "+" << c.second;
    std::string rest;
    EXPECT_TRUE(in.read_rest(rest));
    EXPECT_EQ(rest, c.rest);
    EXPECT_FALSE(in.failed());
  }
}

}  // namespace
}  // namespace levelc::io
