// Faults that fuzzing or fault injection found, each pinned where it was fixed. Some show only
// under the sanitizers (the asan preset runs this suite with them).
#include <cstddef>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "ini/ini.h"
#include "io/diagnostics.h"
#include "io/output_file.h"
#include "testing/temp_folder.h"

namespace levelc {

using namespace std::string_literals;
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

// Parent lists that meet again: each level names the next one twice, so an exhaustive search
// visits the last section 2^levels times. A lookup searched every path again, and a file of a
// few dozen lines kept the tool busy for hours; now no section's parents are searched twice in
// one lookup.
std::string stacked_diamonds(int levels) {
  // Built with += alone: GCC 12 warns falsely (-Wrestrict) of "literal" + std::string.
  std::string text;
  for (int i = 0; i < levels; ++i) {
    const std::string next = std::to_string(i + 1);
    text += "[d";
    text += std::to_string(i);
    text += "] : d" + next + ", d" + next + "\n";
  }
  text += "[d";
  text += std::to_string(levels);
  text += "]\n";
  return text;
}

TEST(FoundFaults, StackedParentDiamondsAreSearchedOnce) {
  io::diagnostic_list said;
  ini doc(said);
  ASSERT_TRUE(doc.load_from_text(stacked_diamonds(64)));
  said.clear();
  std::string value = "untouched";
  EXPECT_FALSE(doc.read_string(value, "d0", "k"));
  EXPECT_EQ(value, "untouched");
  // Every section says once that it lacks the key; the last one, which has no parents, once
  // for each of the two names that lead to it.
  std::size_t lines = 0;
  for (std::size_t at = said.text().find("key 'k' not found"); at != std::string::npos;
       at = said.text().find("key 'k' not found", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 66u);
}

TEST(FoundFaults, ASectionSearchedBeforeIsNamedAndSkipped) {
  io::diagnostic_list said;
  ini doc(said);
  ASSERT_TRUE(doc.load_from_text("[s] : a, b\n[a] : base\n[b] : base\n[base] : root\n[root]\nother = 1\n"));
  said.clear();
  std::string value;
  EXPECT_FALSE(doc.read_string(value, "s", "k"));
  EXPECT_EQ(said.text(),
            "key 'k' not found in section s' \nparent defined as 'a, b'\nparsing sub parents\n"
            "iterating sub parents\nsub1\nsub parent defined as 'b'\n"
            "key 'k' not found in section b' \nparent defined as 'base'\n"
            "key 'k' not found in section base' \nparent defined as 'root'\n"
            "key 'k' not found in section root' \n"
            "sub0\nsub parent defined as 'a'\n"
            "key 'k' not found in section a' \nparent defined as 'base'\nparent searched already 'base'\n");
  // A key that the meeting point holds is still found through either side.
  ini found;
  ASSERT_TRUE(found.load_from_text("[s] : a, b\n[a] : base\n[b] : base\n[base] : root\n[root]\nk = 1\n"));
  EXPECT_EQ(found.get_string("s", "k"), "1");
}

}  // namespace
}  // namespace levelc
