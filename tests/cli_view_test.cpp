// levelc view through the built tool: the page beside the level, its closing line, and the
// runs that write no page (a refused text, a missing level or folder, --strict), which keep an
// earlier page as it was. A dropped folder's build writes the page too.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fault_fixture.h"

#ifndef _WIN32
#include <thread>

#include "tests/fifo_feed.h"
#endif

namespace levelc {
namespace {

using namespace testing_support;

const std::string closing = lines({"", "the end! =)"});

// A level of 4 glows and 3 lights, split into the folder "work".
class ViewRun : public ::testing::Test {
 public:
  void SetUp() override {
    dir.write_plausible_level(5, 4, 3);
  }
  void split() { ASSERT_EQ(run_levelc(dir.path(), {"d", "-q", "-C", "work"}).status, 0); }
  void edit(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = dir.contents("work/" + file);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), to);
    write_file(dir.file("work/" + file), text);
  }
  // Replaces the line of `key` in `section` of the text.
  void set(const std::string& file, const std::string& section, const std::string& key, const std::string& line) {
    std::string text = dir.contents("work/" + file);
    const std::size_t at = text.find(key, text.find("[" + section + "]"));
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at) - at, line);
    write_file(dir.file("work/" + file), text);
  }
  fault_folder dir;
};

TEST_F(ViewRun, AnUnsplitLevelIsDrawnFromItsOwnChunks) {
  const auto r = run_levelc(dir.path(), {"view", "level"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, console(tool_banner + lines({"using file name level", "view",
                                                   "levelc: wrote 'level.html': 4 glows, 3 lights, 0 changes, 0 warnings"}) +
                              closing));
  const std::string page = dir.contents("level.html");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  // The split's names, which the page makes again from the word and the width.
  EXPECT_NE(page.find(R"("count":4,)"), std::string::npos);
  EXPECT_NE(page.find(R"("word":"glow","width":5,"names":{})"), std::string::npos);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"level", "level.html"}));
}

TEST_F(ViewRun, EditsAreCountedAndWarningsShownWithoutFailing) {
  split();
  set("FSL_GLOWS.ltx", "glow00001", "position", "position = 1,2,3");
  set("FSL_LIGHT_DYNAMIC.ltx", "light00000", "range", "range=1,5");
  const auto r = run_levelc(dir.path(), {"view", "-C", "work"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(closing_line_of(r.output), "levelc: wrote 'level.html': 4 glows, 3 lights, 2 changes, 1 warning; read "
                                       "them above; --strict makes them fail the run");
  EXPECT_NE(r.output.find(" warning: [light00000] range '1,5' is read as 1; did you mean 1.5?"), std::string::npos)
      << r.output;
  // Quiet: the warning alone.
  const auto quiet = run_levelc(dir.path(), {"view", "-q", "-C", "work"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(std::count(quiet.output.begin(), quiet.output.end(), '\n'), 1) << quiet.output;
}

struct failure_case {
  const char* name;
  std::function<void(ViewRun&)> prepare;
  std::vector<std::string> args;
  std::string said;  // what stands between the banner and the closing line
  std::string closing;
  bool system_reason = false;  // `said` ends with the system's reason, which differs by platform
};

// The output with the line ends of POSIX.
std::string posix_lines(std::string output) {
  for (std::size_t cr = output.find("\r\n"); cr != std::string::npos; cr = output.find("\r\n", cr)) output.erase(cr, 1);
  return output;
}

class ViewFailure : public ViewRun, public ::testing::WithParamInterface<failure_case> {};

TEST_P(ViewFailure, WritesNoPageAndKeepsTheEarlierOne) {
  const failure_case& c = GetParam();
  split();
  c.prepare(*this);
  dir.write_earlier({"level.html"});
  const auto r = run_levelc(dir.path(), c.args);
  EXPECT_EQ(r.status, 1);
  if (c.closing.empty()) {
    EXPECT_EQ(r.output, console(tool_banner + c.said));
  } else if (c.system_reason) {
    EXPECT_TRUE(between_banner_and_closing(posix_lines(r.output)).starts_with(c.said)) << r.output;
    EXPECT_EQ(closing_line_of(r.output), c.closing);
  } else {
    EXPECT_EQ(between_banner_and_closing(posix_lines(r.output)), c.said);
    EXPECT_EQ(closing_line_of(r.output), c.closing);
  }
  dir.expect_earlier_files_kept();
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"level", "level.html", "work"}));
}

const std::string kept = "levelc: no page was written; the earlier 'level.html' is kept as it was";
const std::string glows_ltx = (std::filesystem::path("work") / "FSL_GLOWS.ltx").string();

INSTANTIATE_TEST_SUITE_P(
    Runs, ViewFailure,
    ::testing::Values(
        failure_case{"a_refused_text",
                     [](ViewRun& run) { write_file(run.dir.file("work/FSL_GLOWS.ltx"), "radius = 1\n[glow00000]\n"); },
                     {"view", "-C", "work"},
                     "view\nERROR: value out of section \n" + glows_ltx +
                         ":1: error: item before the first [section] header: radius = 1\n",
                     kept},
        // The shader list is read as the build reads it: a text the build refuses is refused.
        failure_case{"a_shader_list_with_a_byte_order_mark",
                     [](ViewRun& run) {
                       write_file(run.dir.file("work/FSL_SHADERS.txt"),
                                  "\xEF\xBB\xBF" + run.dir.contents("work/FSL_SHADERS.txt"));
                     },
                     {"view", "-C", "work"},
                     "view\n" + (std::filesystem::path("work") / "FSL_SHADERS.txt").string() +
                         ":1: error: the file starts with a UTF-8 byte-order mark; save it as UTF-8 without BOM\n",
                     kept},
        failure_case{"a_missing_level", [](ViewRun&) {}, {"view", "-C", "work", "levle"},
                     "using file name levle\nfile 'levle' not found...\n", ""},
        failure_case{"a_missing_folder", [](ViewRun&) {}, {"view", "-C", "wrok"},
                     "view\nerror: cannot open 'wrok': ", kept, true},
        // The level's chunks are what the records are compared with: a damaged level is named,
        // and the view goes on without it, as a build does, unless warnings fail the run.
        failure_case{"a_cut_level",
                     [](ViewRun& run) {
                       std::string level = run.dir.contents("level");
                       level.pop_back();
                       write_file(run.dir.level_path(), level);
                     },
                     {"view", "--strict", "-C", "work"},
                     "view\nwarning: 'level' holds no level (it is cut short inside chunk id 11 (FSL_SWIS) at byte ",
                     "levelc: no page was written (1 warning and --strict); the earlier 'level.html' is kept as it was",
                     true},
        // The folder is checked against its record as the build checks it.
        failure_case{"a_chunk_file_the_folder_lacks",
                     [](ViewRun& run) { std::filesystem::remove(run.dir.file("work/FSL_VB")); },
                     {"view", "-C", "work"},
                     "view\nerror: '" + (std::filesystem::path("work") / "FSL_VB").string() +
                         "' is missing: the level had it as chunk id 9 (FSL_VB) of ",
                     kept, true},
        failure_case{"a_split_that_did_not_finish",
                     [](ViewRun& run) {
                       std::string record = run.dir.contents("work/levelc-split.txt");
                       const std::size_t at = record.find("state: finished");
                       record.replace(at, 15, "state: splitting");
                       write_file(run.dir.file("work/levelc-split.txt"), record);
                     },
                     {"view", "-C", "work"},
                     "view\nerror: the split of 'level' into 'work' did not finish", kept, true},
        failure_case{"strict_and_a_warning",
                     [](ViewRun& run) {
                       write_file(run.dir.file("work/FSL_GLOWS.ltx"),
                                  "[glow00000]\nposition = 1,2,3\nradius = x\nshader_texture_id = 1\n");
                     },
                     {"view", "--strict", "-C", "work"},
                     "view\n" + glows_ltx + ":3: warning: [glow00000] radius 'x' is read as 0: it holds no number\n"
                         "against 'level': 1 glow moved, 1 glow changed, 3 glows removed\n"
                         "error: 1 warning and --strict: the run fails\n",
                     "levelc: no page was written (1 warning and --strict); the earlier 'level.html' is kept as it was"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

#ifndef _WIN32
// A level that cannot be passed over by moving in it is read through.
TEST_F(ViewRun, ALevelFromAPipeIsReadThrough) {
  const std::string level = dir.contents("level");
  std::filesystem::remove(dir.level_path());
  fifo_feed feed(dir.level_path());
  ASSERT_TRUE(feed.ok());
  std::thread writer([&] {
    feed.feed(level);
    feed.close();
  });
  const auto r = run_levelc(dir.path(), {"view", "level"});
  writer.join();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(closing_line_of(r.output), "levelc: wrote 'level.html': 4 glows, 3 lights, 0 changes, 0 warnings");
}
#endif

TEST_F(ViewRun, ADroppedFolderBuildWritesThePageAsWell) {
  ASSERT_EQ(run_levelc(dir.path(), {here("level")}).status, 0);
  const auto built = run_levelc(dir.path(), {here("level.split")});
  EXPECT_EQ(built.status, 0) << built.output;
  EXPECT_NE(built.output.find(console("wrote the page '" + here("level") + ".html': open it in a browser")),
            std::string::npos) << built.output;
  EXPECT_TRUE(std::filesystem::exists(dir.file("level.new")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("level.html")));
  // The page of a build that wrote its level has no notice.
  EXPECT_EQ(dir.contents("level.html").find("\"notice\":"), std::string::npos);

  // A warning fails a dropped folder's build; the page, which shows it, is written all the same,
  // and says first that no new level was written, and why.
  std::filesystem::remove(dir.file("level.html"));
  std::string text = dir.contents("level.split/FSL_GLOWS.ltx");
  text.replace(text.find("radius = "), 9, "radius = x");
  write_file(dir.file("level.split/FSL_GLOWS.ltx"), text);
  const auto warned = run_levelc(dir.path(), {here("level.split")});
  EXPECT_EQ(warned.status, 1);
  EXPECT_NE(warned.output.find("wrote the page"), std::string::npos) << warned.output;
  EXPECT_NE(dir.contents("level.html").find("is read as 0: it holds no number"), std::string::npos);
  std::string level_in_json = here("level");  // a backslash stands doubled in a JSON string
  for (std::size_t at = level_in_json.find('\\'); at != std::string::npos; at = level_in_json.find('\\', at + 2))
    level_in_json.insert(at, 1, '\\');
  EXPECT_NE(dir.contents("level.html").find("\"notice\":\"No '" + level_in_json + ".new' was written: a dropped "
                                            "folder builds only without warnings, and the build gave 1 warning "
                                            "(listed below).\""),
            std::string::npos);
}

// A page that cannot be written takes nothing from a dropped folder's build that succeeded: it
// is said in warnings, and the build stands.
TEST_F(ViewRun, ADroppedFolderBuildStandsWhenThePageCannotBeWritten) {
  ASSERT_EQ(run_levelc(dir.path(), {here("level")}).status, 0);
  std::filesystem::create_directory(dir.file("level.html"));
  const auto r = run_levelc(dir.path(), {here("level.split")});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(console("warning: no page was written beside the level\n")), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("warning: cannot "), std::string::npos) << r.output;
  // Both warning lines are counted, as every warning line is.
  EXPECT_EQ(closing_line_of(r.output),
            "levelc: wrote '" + here("level") + ".new': 11 chunks, 2 warnings; read them above");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("level.html")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("level.new")));
}

}  // namespace
}  // namespace levelc
