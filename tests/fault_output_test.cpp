// The built tool when its outputs cannot be written: a folder it may not write to, a folder
// standing where a file must go, and writes that fail midway. Each run must say why in one
// line, exit with status 1, leave no temporary or partial file, and keep every earlier file of
// the same name byte for byte.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fault_fixture.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;
namespace fs = std::filesystem;

#ifndef _WIN32

constexpr auto readable_by_all = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read;
constexpr auto open_to_all = readable_by_all | fs::perms::owner_exec | fs::perms::group_exec |
                             fs::perms::others_exec;

// A folder that the tool, run as a user without privileges, may read and enter but not write.
class NoWritePermission : public ::testing::Test {
 protected:
  void SetUp() override {
    program = copy_levelc_for_everyone(bin.path());
    fs::permissions(dir.path(), open_to_all);
  }

  // Lets every user read the files, then takes the write permission away.
  void lock() {
    for (const auto& name : dir.entries()) fs::permissions(dir.file(name), readable_by_all);
    if (geteuid() != 0) fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
    if (!unprivileged_write_blocked(dir.path())) {
      GTEST_SKIP() << "folder permissions do not stop this user, and it cannot run the tool as another";
    }
  }

  tool_run run(const std::vector<std::string>& args) {
    run_limits limits;
    limits.unprivileged = true;
    limits.program = program;
    return run_levelc(dir.path(), args, limits);
  }

  temp_folder bin;
  std::string program;
  fault_folder dir;
};

// The record is the first file a split writes, before any chunk file is touched: a folder
// that takes no file stops the split there, whatever the level's first chunk is.
TEST_F(NoWritePermission, SplitStopsAtItsRecordAndKeepsTheEarlierFiles) {
  for (const auto& level : {level_of({{3, "visuals"}, {9, "vb"}}), level_of({{7, std::string(18, '\0')}, {3, "visuals"}})}) {
    dir.write_level(level);
    dir.write_earlier(split_outputs);
    lock();
    if (IsSkipped()) return;
    const auto r = run({"d"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(between_banner_and_closing(r.output), "decompile\nerror: cannot create 'levelc-split.txt': Permission denied\n");
    dir.expect_earlier_files_kept();
    dir.expect_entries(dir.earlier_names_and({"level"}));
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);  // for the next level
  }
}

TEST_F(NoWritePermission, BuildWritesNoNewLevelAndKeepsTheEarlierOne) {
  dir.write_level({});
  write_file(dir.file("FSL_VB"), "vertex data");
  dir.write_earlier({"level.new"});
  lock();
  if (IsSkipped()) return;
  const auto r = run({"c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(between_banner_and_closing(r.output),
            "compile\n" + no_record_and_empty_level("the current folder") + "\nerror: cannot create 'level.new': Permission denied\n");
  dir.expect_earlier_files_kept();
  dir.expect_entries({"FSL_VB", "level", "level.new"});
}

// The page goes beside the level: a folder that takes no file gets no page, and an earlier page
// stays as it was.
TEST_F(NoWritePermission, ViewWritesNoPageAndKeepsTheEarlierOne) {
  levelgen::options opt;
  opt.glows = 3;
  opt.lights = 2;
  dir.write_level(levelgen::generate(opt));
  dir.write_earlier({"level.html"});
  lock();
  if (IsSkipped()) return;
  const auto r = run({"view"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(between_banner_and_closing(r.output), "view\nerror: cannot create 'level.html': Permission denied\n");
  EXPECT_EQ(closing_line_of(r.output), "levelc: no page was written; the earlier 'level.html' is kept as it was");
  dir.expect_earlier_files_kept();
  dir.expect_entries({"level", "level.html"});
}

// A file of another level that the split may not move aside (a folder open to all with the
// sticky bit, the file another user's) stops the split after every chunk is written. The
// closing line says so, not that the split stopped at a chunk header, and the record still
// says the split is unfinished, so a build of the folder is refused.
TEST_F(NoWritePermission, SplitThatCannotMoveAnotherLevelsFileSaysEveryChunkIsWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user: run as root";
  dir.write_level(level_of({{3, "visuals"}, {9, "vb"}}));
  dir.write_earlier({"FSL_GLOWS.ltx"});
  for (const auto& name : dir.entries()) fs::permissions(dir.file(name), readable_by_all);
  fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
  const auto r = run({"d"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.output.find("\nerror: cannot move 'FSL_GLOWS.ltx': Operation not permitted\n") != std::string::npos)
      << r.output;
  EXPECT_EQ(closing_line_of(r.output),
            "levelc: the split wrote 2 files in the current folder, but could not move aside a file of another level "
            "(the line above says why); move it, then split the level again before a build");
  dir.expect_earlier_files_kept();
  dir.expect_entries({"FSL_GLOWS.ltx", "FSL_VB", "FSL_VISUALS", "level", record_name});
  EXPECT_NE(dir.contents(record_name).find("\nstate: splitting\n"), std::string::npos) << dir.contents(record_name);
  EXPECT_EQ(run({"c"}).status, 1);
  EXPECT_FALSE(fs::exists(dir.file("level.new")));
}

#endif  // !_WIN32

// The warnings of a build without text files, in the order of the build.
const std::string missing_texts[] = {
    "FSL_LIGHT_DYNAMIC.ltx: warning: missing; the new level has no light chunk\n",
    "FSL_GLOWS.ltx: warning: missing; the new level has no glow chunk\n",
    "FSL_SHADERS.txt: warning: missing; the new level has no shader chunk\n"};

// A folder stands where the run must put a file: the run names that file, keeps the folder
// and what is in it, and goes no further.
struct folder_case {
  const char* name;
  std::string folder;                // the name taken by a folder
  std::vector<std::byte> level;      // for a split; empty: a build
  std::vector<std::string> written;  // files the run completes before it stops, with their bytes
  std::vector<std::string> contents;
  std::string lines;                 // between the banner and the closing lines
};

class FolderInTheWay : public ::testing::TestWithParam<folder_case> {};

TEST_P(FolderInTheWay, IsNamedAndLeftAsItWas) {
  const auto& c = GetParam();
  fault_folder dir;
  fs::create_directory(dir.file(c.folder));
  write_file(dir.file(c.folder + "/inside"), "a file in the folder");
  const bool split = !c.level.empty();
  std::vector<std::string> earlier;
  if (split) {
    dir.write_level(c.level);
    for (const auto& name : split_outputs) {
      if (name != c.folder) earlier.push_back(name);
    }
  } else {
    dir.write_level({});
    write_file(dir.file("FSL_VB"), "vertex data");
  }
  dir.write_earlier(earlier);

  const auto r = run_levelc(dir.path(), {split ? "d" : "c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(between_banner_and_closing(r.output), c.lines);
  for (std::size_t i = 0; i < c.written.size(); ++i) EXPECT_EQ(dir.contents(c.written[i]), c.contents[i]);
  dir.expect_earlier_files_kept(c.written);
  EXPECT_EQ(dir.contents(c.folder + "/inside"), "a file in the folder");
  std::vector<std::string> inside;
  for (const auto& e : fs::directory_iterator(dir.file(c.folder))) inside.push_back(e.path().filename().string());
  EXPECT_EQ(inside, std::vector<std::string>{"inside"});
  // A split that stopped leaves its record at "splitting"; the build's folder, made by hand,
  // has none.
  if (split) {
    EXPECT_EQ(record_state(dir.contents(record_name)), "splitting");
  }
  dir.expect_entries(dir.earlier_names_and(split ? std::vector<std::string>{"level", c.folder, record_name}
                                                 : std::vector<std::string>{"level", "FSL_VB", c.folder}));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FolderInTheWay,
    ::testing::Values(
        folder_case{"chunk_file", "FSL_VB", level_of({{3, "visuals"}, {9, "vb"}, {10, "ib"}}), {"FSL_VISUALS"},
                    {"visuals"},
                    "decompile\nid:[3] FSL_VISUALS\nlength:7\nid:[9] FSL_VB\nlength:2\n"
                    "error: cannot replace 'FSL_VB': Is a directory\n"},
        folder_case{"shader_text", "FSL_SHADERS.txt", level_of({{3, "visuals"}, {2, "\x02\0\0\0\0a\0"s}, {10, "ib"}}),
                    {"FSL_VISUALS"}, {"visuals"},
                    "decompile\nid:[3] FSL_VISUALS\nlength:7\nid:[2] FSL_SHADERS\nlength:7\n\t parsing \"shaders\"\n"
                    "\t found: 2\nerror: cannot replace 'FSL_SHADERS.txt': Is a directory\n"},
        folder_case{"glow_text", "FSL_GLOWS.ltx", level_of({{7, std::string(18, '\0')}, {10, "ib"}}), {}, {},
                    "decompile\nid:[7] FSL_GLOWS\nlength:18\n\t found: 1\n"
                    "error: cannot replace 'FSL_GLOWS.ltx': Is a directory\n"},
        folder_case{"light_text", "FSL_LIGHT_DYNAMIC.ltx", level_of({{6, std::string(108, '\0')}, {10, "ib"}}), {}, {},
                    "decompile\nid:[6] FSL_LIGHT_DYNAMIC\nlength:108\n\t parsing \"lights\"\n\t found: 1\n"
                    "error: cannot replace 'FSL_LIGHT_DYNAMIC.ltx': Is a directory\n"},
        folder_case{"new_level", "level.new", {}, {}, {},
                    "compile\n" + no_record_and_empty_level("the current folder") + "\nappending FSL_LIGHT_DYNAMIC\n" +
                        missing_texts[0] + "appending FSL_GLOWS\n" +
                        missing_texts[1] + "appending FSL_SHADERS\n" + missing_texts[2] +
                        "appending FSL_VB\nerror: cannot replace 'level.new': Is a directory\n"}),
    [](const ::testing::TestParamInfo<folder_case>& p) { return std::string(p.param.name); });

#ifndef _WIN32

// Writes that stop midway, as on a full disk: the file size limit is below the size of the
// file being written, with SIGXFSZ ignored so that the write fails with EFBIG.
constexpr unsigned long long write_limit = 64 * 1024;

std::vector<std::byte> many_shaders() {
  levelgen::random rng(5);
  return levelgen::make_shader_chunk(rng, 8000);
}

std::vector<std::byte> many_glows() {
  levelgen::random rng(6);
  return levelgen::make_glow_chunk(rng, 5000, true, 8000);
}

std::vector<std::byte> many_lights() {
  levelgen::random rng(7);
  return levelgen::make_light_chunk(rng, 800, true);
}

struct midway_case {
  const char* name;
  std::uint32_t id;
  std::vector<std::byte> (*data)();  // its chunk data and new level are larger than the limit
  std::string file;
  std::uint32_t found;
};

class WriteFailsMidway : public ::testing::TestWithParam<midway_case> {};

TEST_P(WriteFailsMidway, SplitOfATextFileKeepsTheEarlierOne) {
  const auto& c = GetParam();
  fault_folder dir;
  auto level = level_of({{3, "visuals"}});
  levelgen::append_chunk(level, c.id, c.data());
  levelgen::append_chunk(level, 10, bytes_of("ib"));
  dir.write_level(level);
  dir.write_earlier(split_outputs);

  const auto r = run_levelc(dir.path(), {"d"}, write_limit);
  EXPECT_EQ(r.status, 1);
  const std::string lines = between_banner_and_closing(r.output);
  EXPECT_TRUE(lines.ends_with("\t found: "s + std::to_string(c.found) +
                              "\nerror: cannot write '" + c.file + "': File too large\n"))
      << lines;
  EXPECT_EQ(lines.find("FSL_IB"), std::string::npos);
  EXPECT_EQ(dir.contents("FSL_VISUALS"), "visuals");
  dir.expect_earlier_files_kept({"FSL_VISUALS"});
  EXPECT_EQ(record_state(dir.contents(record_name)), "splitting");
  dir.expect_entries(dir.earlier_names_and({"level", record_name}));
}

TEST_P(WriteFailsMidway, BuildOfTheTextsChunkKeepsTheEarlierNewLevel) {
  const auto& c = GetParam();
  fault_folder dir;
  // The split without a limit makes the text file; the build's new level then outgrows it.
  dir.write_level(level_of({{3, "visuals"}}));
  auto level = level_of({});
  levelgen::append_chunk(level, c.id, c.data());
  write_file(dir.file("source"), level);
  ASSERT_EQ(run_levelc(dir.path(), {"d", "source"}).status, 0);
  fs::remove(dir.file("source"));
  write_file(dir.file("FSL_VISUALS"), "visuals");
  dir.write_earlier({"level.new"});

  // The folder was split from another level than the one it is built beside, on purpose.
  const auto r = run_levelc(dir.path(), {"c", "--other-level"}, write_limit);
  EXPECT_EQ(r.status, 1);
  const std::string lines = between_banner_and_closing(r.output);
  EXPECT_TRUE(lines.ends_with("error: cannot write 'level.new': File too large\n")) << lines;
  dir.expect_earlier_files_kept();
  dir.expect_entries({"level", "level.new", "FSL_VISUALS", c.file, record_name});
}

INSTANTIATE_TEST_SUITE_P(TextChunks, WriteFailsMidway,
                         ::testing::Values(midway_case{"shaders", 2, many_shaders, "FSL_SHADERS.txt", 8001},
                                           midway_case{"glows", 7, many_glows, "FSL_GLOWS.ltx", 5000},
                                           midway_case{"lights", 6, many_lights, "FSL_LIGHT_DYNAMIC.ltx", 800}),
                         [](const ::testing::TestParamInfo<midway_case>& p) { return std::string(p.param.name); });

// A split whose record cannot be written stops before any chunk file, and removes the folder
// it created for nothing.
TEST(WriteLimit, SplitThatCannotWriteItsRecordRemovesTheFolderItCreated) {
  fault_folder dir;
  dir.write_level(level_of({{3, "visuals"}}));
  const auto r = run_levelc(dir.path(), {"d", "-C", "work"}, 16);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(between_banner_and_closing(r.output), "decompile\nerror: cannot write 'work/levelc-split.txt': File too large\n");
  EXPECT_EQ(closing_line_of(r.output), "levelc: the split stopped before the first chunk; 0 files written before it");
  dir.expect_entries({"level"});
}

// A limit of exactly the new level's size lets the build finish; one byte less does not.
TEST(WriteLimit, AtTheExactSizeOfTheNewLevel) {
  fault_folder dir;
  levelgen::options opt;
  opt.seed = 3;
  opt.copied_bytes = 3000;
  const auto level = levelgen::generate(opt);
  dir.write_level(level);
  ASSERT_EQ(run_levelc(dir.path(), {"d"}).status, 0);

  const auto fails = run_levelc(dir.path(), {"c"}, level.size() - 1);
  EXPECT_EQ(fails.status, 1);
  EXPECT_TRUE(fails.output.ends_with("error: cannot write 'level.new': File too large\n"
                                     "levelc: no new level was written\n" +
                                     tool_closing))
      << fails.output;
  EXPECT_FALSE(fs::exists(dir.file("level.new")));

  const auto fits = run_levelc(dir.path(), {"c"}, level.size());
  EXPECT_EQ(fits.status, 0) << fits.output;
  EXPECT_EQ(dir.contents("level.new"), as_string(level));
}

// A run that is killed leaves its temporary files behind. A later process that happens to get
// the same process id must skip their names, however many there are, and leave them alone.
TEST(StaleTemporaries, OfAnEarlierProcessWithTheSameIdAreSkipped) {
  fault_folder dir;
  const std::string level = as_string(level_of({{3, "visuals"}}));
  write_file(dir.level_path(), level);
  constexpr int stale_count = 300;
  std::vector<std::string> stale_names;
  run_limits limits;
  limits.before_start = [&stale_names] {
    for (const char* target : {"FSL_VISUALS", "level.new"})
      for (int n = 0; n < stale_count; ++n) {
        const std::string name = std::string(target) + ".levelc-" + std::to_string(getpid()) + "-" +
                                 std::to_string(n) + ".tmp";
        write_file(name, "stale");
        stale_names.push_back(name);  // in the tool's process only; the test lists the folder
      }
  };
  const auto split = run_levelc(dir.path(), {"d"}, limits);
  EXPECT_EQ(split.status, 0) << split.output;
  EXPECT_EQ(dir.contents("FSL_VISUALS"), "visuals");
  const auto build = run_levelc(dir.path(), {"c"}, limits);
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_EQ(dir.contents("level.new"), level);
  // The files named with a run's own id are never taken for leftovers of that run: the build's
  // are still there, untouched, beside the four files written (the record among them). The
  // split's are gone: its names for FSL_VISUALS removed and named by the build, which checks
  // the folder for temporaries of killed runs, its names for level.new removed by the build
  // as leftovers of a process that has ended.
  std::size_t stale = 0;
  for (const auto& name : dir.entries()) {
    if (!name.ends_with(".tmp")) continue;
    ++stale;
    EXPECT_EQ(dir.contents(name), "stale") << name;
  }
  EXPECT_EQ(stale, 2u * stale_count);
  EXPECT_EQ(dir.entries().size(), 2u * stale_count + 4u);
  EXPECT_NE(build.output.find("' was left beside 'FSL_VISUALS' by a run that was killed"), std::string::npos);
}

#endif  // !_WIN32

}  // namespace
}  // namespace levelc
