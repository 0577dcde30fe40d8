// The built tool when the system cannot bring its outputs to the disk. A preloaded library
// (fault_fail_sync.cpp) makes every sync of a file, or of a folder, fail with EIO.
//
// A file's sync comes before its rename: when it fails, the run says so in one line, exits
// with status 1, keeps the earlier file of that name byte for byte and leaves no temporary.
// The folder's sync comes after the rename: when it fails, the new file stands under its name,
// and the run still fails, so that nobody copies a file that may not survive a crash.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fault_fixture.h"

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;

run_limits failing_sync(const std::string& kind, int after = 0) {
  run_limits limits;
  limits.environment = {{"LD_PRELOAD", LEVELC_FAIL_SYNC_LIB},
                        {"LEVELC_FAIL_SYNC", kind},
                        {"LEVELC_FAIL_SYNC_AFTER", std::to_string(after)}};
  // The sanitizer's runtime wants to be the first library; the preloaded one comes before it.
  if (built_with_address_sanitizer) {
    const char* old = std::getenv("ASAN_OPTIONS");
    limits.environment.emplace_back("ASAN_OPTIONS",
                                    (old ? old + ":"s : ""s) + "verify_asan_link_order=0");
  }
  return limits;
}

struct sync_case {
  const char* name;
  std::string kind;               // what fails to sync: "file" or "folder"
  std::vector<std::byte> level;   // for a split; empty: a build of FSL_VB alone
  std::string lines;              // between the banner and the closing lines
  std::string file;               // the output the run stops at
  std::string contents;           // what that output holds afterwards; empty: its earlier bytes
  int after = 0;                  // syncs of the kind that pass before one fails; a split's
                                  // first file is its record, which then stays at "splitting"
};

class SyncFails : public ::testing::TestWithParam<sync_case> {};

TEST_P(SyncFails, StopsTheRunAndLeavesNoTemporary) {
  const auto& c = GetParam();
  fault_folder dir;
  const bool split = !c.level.empty();
  dir.write_level(c.level);
  if (!split) write_file(dir.file("FSL_VB"), "vertex data");
  dir.write_earlier(split ? split_outputs : std::vector<std::string>{"level.new"});

  const auto r = run_levelc(dir.path(), {split ? "d" : "c"}, failing_sync(c.kind, c.after));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(between_banner_and_closing(r.output), c.lines);
  // The closing line says what stands: a new level renamed into place before the folder's sync
  // failed is there, but may be lost to a crash.
  if (!split) {
    EXPECT_EQ(closing_line_of(r.output),
              c.kind == "folder" ? "levelc: wrote 'level.new', but it may not have reached the disk (the "
                                   "line above says why)"
                                 : "levelc: no new level was written; the earlier 'level.new' is kept as it was");
  }
  if (c.contents.empty()) {
    dir.expect_earlier_files_kept();
  } else {
    EXPECT_EQ(dir.contents(c.file), c.contents);
    dir.expect_earlier_files_kept({c.file});
  }
  std::vector<std::string> more = split ? std::vector<std::string>{"level"} : std::vector<std::string>{"level", "FSL_VB"};
  if (split && c.after > 0) {
    more.push_back(record_name);
    EXPECT_EQ(record_state(dir.contents(record_name)), "splitting");
  }
  dir.expect_entries(dir.earlier_names_and(more));
}

// The build's folder is made by hand: it has no record.
const std::string build_lines =
    "compile\n" + no_record_and_empty_level("the current folder") + "\nappending FSL_LIGHT_DYNAMIC\n"
    "FSL_LIGHT_DYNAMIC.ltx: warning: missing; the new level has no light chunk\nappending FSL_GLOWS\n"
    "FSL_GLOWS.ltx: warning: missing; the new level has no glow chunk\nappending FSL_SHADERS\n"
    "FSL_SHADERS.txt: warning: missing; the new level has no shader chunk\nappending FSL_VB\n";

INSTANTIATE_TEST_SUITE_P(
    Outputs, SyncFails,
    ::testing::Values(
        // The record is the first file a split writes: when it cannot be, nothing else is touched.
        sync_case{"record", "file", level_of({{3, "visuals"}, {10, "ib"}}),
                  "decompile\nerror: cannot write 'levelc-split.txt': Input/output error\n", "levelc-split.txt", ""},
        sync_case{"chunk_file", "file", level_of({{3, "visuals"}, {10, "ib"}}),
                  "decompile\nid:[3] FSL_VISUALS\nlength:7\n"
                  "error: cannot write 'FSL_VISUALS': Input/output error\n",
                  "FSL_VISUALS", "", 1},
        sync_case{"glow_text", "file", level_of({{7, std::string(18, '\0')}, {3, "visuals"}}),
                  "decompile\nid:[7] FSL_GLOWS\nlength:18\n\t found: 1\n"
                  "error: cannot write 'FSL_GLOWS.ltx': Input/output error\n",
                  "FSL_GLOWS.ltx", "", 1},
        sync_case{"new_level", "file", {}, build_lines + "error: cannot write 'level.new': Input/output error\n",
                  "level.new", ""},
        sync_case{"folder_after_chunk_file", "folder", level_of({{3, "visuals"}, {10, "ib"}}),
                  "decompile\nid:[3] FSL_VISUALS\nlength:7\n"
                  "error: cannot replace 'FSL_VISUALS': Input/output error\n",
                  "FSL_VISUALS", "visuals", 1},
        sync_case{"folder_after_new_level", "folder", {},
                  build_lines + "error: cannot replace 'level.new': Input/output error\n", "level.new",
                  "\x09\0\0\0\x0b\0\0\0vertex data"s}),
    [](const ::testing::TestParamInfo<sync_case>& p) { return std::string(p.param.name); });

// The record's last write, the one that says the split finished, is the split's last step:
// when only its sync fails, every chunk file stands, the record keeps saying "splitting" so that
// no build takes the folder for whole, the run fails, and its closing line says what was written.
TEST(SyncFails, OnlyTheRecordThatSaysTheSplitFinished) {
  fault_folder dir;
  dir.write_level(level_of({{3, "visuals"}, {10, "ib"}}));
  // The record's first write, then the two chunk files, sync; the fourth sync is the record's.
  const auto r = run_levelc(dir.path(), {"d"}, failing_sync("file", 3));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(between_banner_and_closing(r.output),
            "decompile\nid:[3] FSL_VISUALS\nlength:7\nid:[10] FSL_IB\nlength:2\n"
            "error: cannot write 'levelc-split.txt': Input/output error\n");
  EXPECT_EQ(closing_line_of(r.output),
            "levelc: the split wrote 2 files in the current folder, but not the record that says it finished (the "
            "line above says why); split the level again before a build");
  EXPECT_EQ(dir.contents("FSL_VISUALS"), "visuals");
  EXPECT_EQ(dir.contents("FSL_IB"), "ib");
  EXPECT_EQ(record_state(dir.contents(record_name)), "splitting");
  dir.expect_entries({"FSL_IB", "FSL_VISUALS", "level", record_name});
  // A build refuses the folder: its record says the split did not finish.
  const auto build = run_levelc(dir.path(), {"c"}, failing_sync("none"));
  EXPECT_EQ(build.status, 1);
  EXPECT_EQ(closing_line_of(build.output), "levelc: no new level was written");
}

// The library lets every sync through unless asked to fail: the runs above fail because of it.
TEST(SyncFails, NotWhenNothingIsAskedToFail) {
  fault_folder dir;
  dir.write_level(level_of({{3, "visuals"}, {10, "ib"}}));
  const auto split = run_levelc(dir.path(), {"d"}, failing_sync("none"));
  EXPECT_EQ(split.status, 0) << split.output;
  const auto build = run_levelc(dir.path(), {"c"}, failing_sync("none"));
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_EQ(dir.contents("level.new"), dir.contents("level"));
  dir.expect_entries({"FSL_IB", "FSL_VISUALS", "level", "level.new", record_name});
}

// After a rename, the folder synced is the one the file stands in: with -C a/b, a/b, not the
// current folder.
TEST(SyncedFolders, AreTheTargetsOwn) {
  fault_folder dir;
  dir.write_level(level_of({{3, "visuals"}, {10, "ib"}}));
  std::filesystem::create_directory(dir.file("a"));
  run_limits limits = failing_sync("none");
  limits.environment.emplace_back("LEVELC_SYNC_LOG", dir.file("synced"));
  ASSERT_EQ(run_levelc(dir.path(), {"d", "-C", "a/b"}, limits).status, 0);
  ASSERT_EQ(run_levelc(dir.path(), {"c", "-C", "a/b"}, limits).status, 0);
  const std::string top = std::filesystem::canonical(dir.path()).string();
  std::vector<std::string> synced;
  std::istringstream lines(dir.contents("synced"));
  for (std::string line; std::getline(lines, line);) {
    if (std::find(synced.begin(), synced.end(), line) == synced.end()) synced.push_back(line);
  }
  // The split's files in a/b (and a/b itself, new in a); the new level beside the level.
  std::sort(synced.begin(), synced.end());
  EXPECT_EQ(synced, (std::vector<std::string>{top, top + "/a", top + "/a/b"}));
}

}  // namespace
}  // namespace levelc
