// The built tool and the record of a split: a file that holds no level leaves nothing behind,
// a build refuses a folder that lacks a file of its level and builds a level without some text
// chunks without a word, and what a folder cannot give back is said at the split and again at
// the build.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fault_fixture.h"
#include "tests/same_text.h"

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;
namespace fs = std::filesystem;

// The tool's output with LF line ends, whatever the platform's console has.
std::string lf(std::string text) {
  std::erase(text, '\r');
  return text;
}

struct no_level {
  const char* name;
  std::string bytes;
  std::string error;  // the end of what the split says
};

class NoLevel : public ::testing::TestWithParam<no_level> {};

// A file that holds no level fails with status 1 before anything is created or moved: into a
// folder of its own (-C, and a drop), none is created; into a folder of a good split, every
// file stays as it was and nothing becomes a .bak.
TEST_P(NoLevel, LeavesNothingBehind) {
  const auto& c = GetParam();
  fault_folder dir;
  write_file(dir.file("other"), c.bytes);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"d", "-C", "work", "other"}, std::vector<std::string>{here("other")}}) {
    const auto r = run_levelc(dir.path(), args);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(lf(r.output).find(c.error), std::string::npos) << r.output;
    dir.expect_entries({"other"});
  }

  dir.write_level(level_of({{1, "\x12\0\x01\0"s}, {4, "portals"}, {9, "vertex data"}}));
  ASSERT_EQ(run_levelc(dir.path(), {"d"}).status, 0);
  const std::vector<std::string> before = dir.entries();
  const std::string record = dir.contents(record_name);
  const auto r = run_levelc(dir.path(), {"d", "other"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.entries(), before);
  EXPECT_EQ(dir.contents(record_name), record);
  EXPECT_EQ(dir.contents("FSL_VB"), "vertex data");
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoLevel,
    ::testing::Values(
        no_level{"empty", "", "other' is empty; there is nothing to split\n"},
        no_level{"shorter_than_a_chunk_header", "abcd",
                 "other' holds only 4 bytes, fewer than the 8 of a chunk header; it is no level file\n"},
        no_level{"text", "[glow00000]\nradius = 1\n",
                 "unkown block... nu ego nafig...8\nerror: chunk id 1869375323 (FSL_UNKNOWN) at byte 0: no chunk "
                 "has this id (they are 0 to 11); this is no level file\n"},
        no_level{"first_chunk_beyond_the_file", "\x09\0\0\0\x00\x10\0\0" "only a little"s,
                 "id:[9] FSL_VB\nlength:4096\nerror3...\nerror: chunk id 9 (FSL_VB) at byte 0: its header says "
                 "4096 bytes of data, the level file holds only 13 more; the file is cut short\n"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A level whose file the folder lacks is refused; deleting the chunk's line from the record
// builds it without the chunk, on purpose.
TEST(RecordedFolder, MissingChunkFileIsRefusedUntilItsLineIsDeleted) {
  fault_folder dir;
  dir.write_level(level_of({{1, "\x12\0\x01\0"s}, {4, "portals"}, {9, "vertex data"}}));
  ASSERT_EQ(run_levelc(dir.path(), {"d"}).status, 0);
  dir.write_earlier({"level.new"});
  fs::remove(dir.file("FSL_VB"));

  const auto refused = run_levelc(dir.path(), {"c"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(between_banner_and_closing(lf(refused.output)),
            "compile\nerror: 'FSL_VB' is missing: the level had it as chunk id 9 (FSL_VB) of 11 bytes; split the "
            "level again, or delete the chunk's line from 'levelc-split.txt' to build without it on purpose\n");
  dir.expect_earlier_files_kept();

  std::string record = dir.contents(record_name);
  const std::string line = console("chunk 9 FSL_VB: 11 bytes at byte 27, file FSL_VB\n");
  ASSERT_NE(record.find(line), std::string::npos) << record;
  record.erase(record.find(line), line.size());
  write_file(dir.file(record_name), record);
  const auto built = run_levelc(dir.path(), {"c", "--strict"});
  EXPECT_EQ(built.status, 0) << built.output;
  EXPECT_EQ(dir.contents("level.new"), as_string(level_of({{1, "\x12\0\x01\0"s}, {4, "portals"}})));
}

// A level without a light, glow or shader chunk has no text file for it, and its build says
// nothing about that: it passes --strict.
TEST(RecordedFolder, LevelWithoutTextChunksBuildsWithStrict) {
  fault_folder dir;
  const auto level = level_of({{1, "\x12\0\x01\0"s}, {4, "portals"}, {3, "visuals"}});
  dir.write_level(level);
  ASSERT_EQ(run_levelc(dir.path(), {"d", "--strict"}).status, 0);
  const auto r = run_levelc(dir.path(), {"c", "--strict"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("warning:"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("missing"), std::string::npos) << r.output;
  EXPECT_EQ(closing_line_of(r.output), "levelc: wrote 'level.new': 3 chunks, 0 warnings");
  EXPECT_TRUE(same_bytes(dir.contents("level.new"), as_string(level)));
}

// A chunk id that comes again and chunks in another order than a build writes: the split warns
// of both and counts the files the folder holds; the build says both again.
TEST(RecordedFolder, IdTwiceAndAnotherOrderAreWarnedAtSplitAndAtBuild) {
  fault_folder dir;
  dir.write_level(level_of({{3, "visuals"}, {1, "\x12\0\x01\0"s}, {11, "first"}, {11, "second"}}));
  const std::string again =
      "warning: chunk id 11 (FSL_SWIS) at byte 40 comes again, after the one at byte 27: its file 'FSL_SWIS' "
      "holds only the later chunk, so a build leaves out the earlier\n";
  const std::string order =
      "warning: the level's chunks stand in another order than a build writes them (chunk id 1 (FSL_HEADER) at "
      "byte 15 comes after chunk id 3 (FSL_VISUALS), which a build writes later): a new level has the build's "
      "order, so it differs from this one although every chunk is kept\n";

  const auto split = run_levelc(dir.path(), {"d"});
  EXPECT_EQ(split.status, 0);
  const std::string split_lines = between_banner_and_closing(lf(split.output));
  EXPECT_NE(split_lines.find("id:[11] FSL_SWIS\nlength:6\n" + again), std::string::npos) << split.output;
  EXPECT_TRUE(split_lines.ends_with(order)) << split.output;
  EXPECT_EQ(closing_line_of(split.output), "levelc: split 'level' into 3 files in the current folder, 2 warnings"
      "; read them above; --strict makes them fail the run");

  const auto build = run_levelc(dir.path(), {"c"});
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_TRUE(between_banner_and_closing(lf(build.output)).starts_with("compile\n" + again + order)) << build.output;
  EXPECT_EQ(closing_line_of(build.output), "levelc: wrote 'level.new': 3 chunks, 2 warnings"
      "; read them above; --strict makes them fail the run");
  EXPECT_EQ(dir.contents("level.new"), as_string(level_of({{1, "\x12\0\x01\0"s}, {3, "visuals"}, {11, "second"}})));
}

}  // namespace
}  // namespace levelc
