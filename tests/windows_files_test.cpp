// Files and paths as Windows treats them. There another program (a virus scanner, an indexer,
// an editor) may hold an output file open so that nothing can replace it: a short hold is
// waited out, a lasting one fails the run with the file as it was and no temporary left. Paths
// come with drive letters, backslashes and spaces, and levels are several GB large.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "io/input_file.h"
#include "io/output_file.h"
#include "tests/level_fixture.h"
#include "tests/run_tool.h"
#include "tests/same_text.h"
#include "testing/tool_output.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace levelc {
namespace {

using namespace testing_support;

const std::string& banner = tool_banner;

TEST(Paths, AbsoluteLevelPathWithSpacesRunFromAFolderWithSpaces) {
  level_folder dir;
  const auto maps = dir.path() / "Program Files" / "my maps";
  const auto work = dir.path() / "work folder";
  std::filesystem::create_directories(maps);
  std::filesystem::create_directory(work);
  // The platform's own spelling: a drive letter and backslashes on Windows.
  const std::string level_name = (maps / "level one").string();
  const auto level = level_of({{2, std::string("\x02\0\0\0\0shader\0", 12)}, {9, "vertex data"}});
  write_file(level_name, level);

  const auto split = run_levelc(work, {"d", level_name});
  EXPECT_EQ(split.status, 0) << split.output;
  EXPECT_EQ(split.output.rfind(platform_text(banner + "using file name " + level_name + "\n"), 0),
            0u)
      << split.output;
  EXPECT_EQ(read_file((work / "FSL_VB").string()), "vertex data");
  EXPECT_EQ(read_file((work / "FSL_SHADERS.txt").string()), platform_text("shader\n"));

  const auto build = run_levelc(work, {"c", level_name});
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_TRUE(same_bytes(read_file(level_name + ".new"), as_string(level)));
  EXPECT_TRUE(same_bytes(read_file(level_name), as_string(level)));
}

// A level file's size comes from a 64-bit call: Windows' 32-bit ones stop at 2 or 4 GiB.
TEST(LargeFile, SizeBeyondFourGiBIsExact) {
  temp_folder dir;
  const std::uint64_t size = (std::uint64_t{5} << 30) + 3;
  write_file(dir.file("level"), "");
  std::error_code ec;
  std::filesystem::resize_file(dir.file("level"), size, ec);  // sparse: no disk space used
  if (ec) GTEST_SKIP() << "this file system cannot hold a 5 GiB file: " << ec.message();
  io::input_file in;
  ASSERT_TRUE(in.open(dir.file("level")));
  ASSERT_TRUE(in.size().has_value());
  EXPECT_EQ(*in.size(), size);
}

#ifdef _WIN32

// Holds a file open the way a scanner or an editor does: readable, and nothing else allowed.
class held_file {
 public:
  explicit held_file(const std::string& path)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~held_file() { release(); }
  held_file(const held_file&) = delete;
  held_file& operator=(const held_file&) = delete;

  bool holding() const { return handle_ != INVALID_HANDLE_VALUE; }
  void release() {
    if (holding()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

TEST(HeldFile, ABriefHoldIsWaitedOut) {
  temp_folder dir;
  const std::string target = dir.file("FSL_GLOWS.ltx");
  write_file(target, "from an earlier split");
  io::output_file out;
  ASSERT_TRUE(out.create(target, io::output_file::kind::text));
  out.write("[glow00000]\n");

  held_file hold(target);
  ASSERT_TRUE(hold.holding());
  std::thread releaser([&hold] {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    hold.release();
  });
  const bool committed = out.commit();
  releaser.join();
  ASSERT_TRUE(committed) << out.error().lines().front();
  EXPECT_EQ(read_file(target), "[glow00000]\r\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"FSL_GLOWS.ltx"});
}

TEST(HeldFile, SplitStopsAtAChunkFileHeldForGoodAndKeepsIt) {
  level_folder dir;
  write_file(dir.file("FSL_VB"), "from an earlier split");
  dir.write_level(level_of({{3, "visuals"}, {9, "new vertex data"}, {10, "index data"}}));
  held_file hold(dir.file("FSL_VB"));
  ASSERT_TRUE(hold.holding());

  const auto r = run_levelc(dir.path(), {"d"});
  hold.release();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find(platform_text("id:[9] FSL_VB\nlength:15\nerror: cannot replace 'FSL_VB': ")),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(platform_text(" (in use by another program?)\n")), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("FSL_IB"), std::string::npos) << r.output;
  EXPECT_EQ(dir.contents("FSL_VB"), "from an earlier split");
  EXPECT_EQ(record_state(dir.contents(record_name)), "splitting");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FSL_VB", "FSL_VISUALS", "level", record_name}));
}

TEST(HeldFile, BuildKeepsANewLevelHeldForGood) {
  level_folder dir;
  write_file(dir.level_path(), "");
  write_file(dir.file("level.new"), "an earlier build");
  write_file(dir.file("FSL_VB"), "vertex data");
  held_file hold(dir.file("level.new"));
  ASSERT_TRUE(hold.holding());

  const auto r = run_levelc(dir.path(), {"c"});
  hold.release();
  EXPECT_EQ(r.status, 1);
  const auto line_at = r.output.find("error: cannot replace 'level.new': ");
  ASSERT_NE(line_at, std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" (in use by another program?)\r\n", line_at), std::string::npos) << r.output;
  EXPECT_EQ(dir.contents("level.new"), "an earlier build");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FSL_VB", "level", "level.new"}));
}

// A level that another program holds without sharing it: the system's text, and the likely
// cause beside it, before anything is written.
TEST(HeldFile, SplitOfALevelHeldByAnotherProgramSaysSo) {
  level_folder dir;
  dir.write_level(level_of({{3, "visuals"}}));
  held_file hold(dir.level_path());
  ASSERT_TRUE(hold.holding());
  const auto r = run_levelc(dir.path(), {"d"});
  hold.release();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output.rfind(platform_text(banner + "error: cannot open 'level': "), 0), 0u) << r.output;
  EXPECT_TRUE(r.output.ends_with(" (in use by another program?)\r\n")) << r.output;
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"level"});
}

#endif

}  // namespace
}  // namespace levelc
