// Passing over bytes of an input file: by moving the position in a regular file, never past its
// end, and counted in the position as a read would count them. Reading a whole file: a regular
// one is mapped, anything else is read.
#include <array>
#include <cstddef>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "io/input_file.h"
#include "io/file_bytes.h"
#include "testing/temp_folder.h"
#ifndef _WIN32
#include "tests/fifo_feed.h"
#endif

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

struct read_all_case {
  const char* name;
  std::string bytes;
  std::uint64_t skipped;  // passed over before the whole is read
  bool mapped;
};

// Files too small to gain from a mapping are read.
TEST(InputFile, ReadAllMapsALargeRegularFileFromItsStartAndReadsTheRest) {
  temp_folder dir;
  std::string big(3 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i * 7 % 26);
  const std::string smallest = big.substr(0, smallest_mapping);
  for (const read_all_case& c : {read_all_case{"from the start", big, 0, true},
                                 read_all_case{"after a skip", big, 5, false},
                                 read_all_case{"as few bytes as are mapped", smallest, 0, true},
                                 read_all_case{"a byte fewer", smallest.substr(1), 0, false},
                                 read_all_case{"short", "[s]\nk = 1\n", 0, false},
                                 read_all_case{"empty", "", 0, false}}) {
    testing_support::write_file(dir.file("f"), c.bytes);
    input_file in;
    ASSERT_TRUE(in.open(dir.file("f")));
    ASSERT_EQ(in.skip(c.skipped), c.skipped);
    file_bytes text(std::string("what was held before"));
    ASSERT_TRUE(in.read_all(text)) << c.name;
    EXPECT_EQ(text.mapped(), c.mapped) << c.name;
    EXPECT_TRUE(text.view() == std::string_view(c.bytes).substr(c.skipped)) << c.name;
    EXPECT_TRUE(in.at_end()) << c.name;
    EXPECT_EQ(in.position(), c.bytes.size()) << c.name;
    // A move hands the bytes over where they are; the text moved from holds nothing.
    const char* const at = text.view().data();
    file_bytes moved(std::move(text));
    EXPECT_TRUE(moved.view() == std::string_view(c.bytes).substr(c.skipped)) << c.name;
    if (c.mapped) {
      EXPECT_EQ(moved.view().data(), at) << c.name;
    }
    EXPECT_TRUE(text.view().empty()) << c.name;  // NOLINT(bugprone-use-after-move): its state is the point
    EXPECT_FALSE(text.mapped()) << c.name;
  }
}

// A stretch in the middle of a file, at an offset no page starts at, mapped and passed over:
// what is read next follows it. A stretch longer than what is left, or too short to gain from a
// mapping, is not taken.
TEST(InputFile, MapNextTakesTheNextBytesAndPassesThem) {
  temp_folder dir;
  std::string bytes((1 << 20) + 70000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 % 251);
  testing_support::write_file(dir.file("f"), bytes);
  input_file in;
  ASSERT_TRUE(in.open(dir.file("f")));
  ASSERT_EQ(in.skip(5003), 5003u);
  file_bytes middle;
  ASSERT_TRUE(in.map_next(1 << 20, middle));
  EXPECT_TRUE(middle.mapped());
  EXPECT_TRUE(middle.view() == std::string_view(bytes).substr(5003, 1 << 20));
  EXPECT_EQ(in.position(), 5003u + (1 << 20));
  std::array<std::byte, 4> next{};
  ASSERT_EQ(in.read(next), next.size());
  EXPECT_EQ(static_cast<char>(next[0]), bytes[5003 + (1 << 20)]);

  const std::uint64_t before = in.position();
  for (const std::uint64_t count : {bytes.size() - before + 1, smallest_mapping - 1}) {
    file_bytes not_taken(std::string("kept"));
    EXPECT_FALSE(in.map_next(count, not_taken)) << count;
    EXPECT_EQ(in.position(), before) << count;
    EXPECT_EQ(not_taken.view(), "kept") << count;
  }
  std::string rest;
  EXPECT_TRUE(in.read_rest(rest));
  EXPECT_TRUE(rest == std::string_view(bytes).substr(before));
}

#ifndef _WIN32
TEST(InputFile, ReadAllReadsAPipe) {
  temp_folder dir;
  testing_support::fifo_feed feed(dir.file("fifo"));
  ASSERT_TRUE(feed.ok());
  const std::string bytes(200000, 'p');
  std::thread writer([&] {
    feed.feed(bytes);
    feed.close();
  });
  input_file in;
  ASSERT_TRUE(in.open(dir.file("fifo")));
  file_bytes text;
  EXPECT_TRUE(in.read_all(text));
  writer.join();
  EXPECT_FALSE(text.mapped());
  EXPECT_TRUE(text.view() == bytes);
}
#endif

}  // namespace
}  // namespace levelc::io
