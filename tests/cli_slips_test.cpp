// Slips that a run names instead of passing them silently, through the built tool: the split's
// plain error and warning lines, a build that finds nothing, --strict turning each warning
// into a failure, -q, and the closing line that says what a run did.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/record_kinds.h"
#include "tests/fault_fixture.h"
#include "tests/same_text.h"

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;

std::string console(std::string_view text) { return platform_text(text); }

std::string cut(std::vector<std::byte> level, std::size_t drop) {
  level.resize(level.size() - drop);
  return as_string(level);
}

struct split_slip {
  const char* name;
  std::string level;
  int status;
  std::string lines;    // after "decompile", before the closing line
  std::string closing;  // the closing line
  std::vector<std::string> files;  // besides the level
};

class SplitSlips : public ::testing::TestWithParam<split_slip> {};

TEST_P(SplitSlips, AreNamedWithTheChunkAndItsByte) {
  const auto& c = GetParam();
  fault_folder dir;
  write_file(dir.level_path(), c.level);
  const auto r = run_levelc(dir.path(), {"d"});
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.output, console(tool_banner + "decompile\n" + c.lines + c.closing + "\n" + tool_closing));
  auto files = c.files;
  files.push_back("level");
  dir.expect_entries(files);
}

const std::string visuals = as_string(level_of({{3, "visuals"}}));  // 15 bytes

INSTANTIATE_TEST_SUITE_P(
    Levels, SplitSlips,
    ::testing::Values(
        // A text file given as the level: its first bytes read as a huge id.
        split_slip{"text_file_as_the_level", "[glow00000]\nradius = 1\n", 1,
                   "id:[1869375323] FSL_UNKNOWN\nlength:808464503\nunkown block... nu ego nafig...8\n"
                   "error: chunk id 1869375323 (FSL_UNKNOWN) at byte 0: no chunk has this id (they are 0 "
                   "to 11); this is no level file\n",
                   "levelc: the split stopped at chunk id 1869375323 (FSL_UNKNOWN) at byte 0; 0 files "
                   "written before it",
                   {}},
        split_slip{"unknown_id_after_a_chunk", visuals + as_string(level_of({{12, "abc"}})), 1,
                   "id:[3] FSL_VISUALS\nlength:7\nid:[12] FSL_UNKNOWN\nlength:3\n"
                   "unkown block... nu ego nafig...8\n"
                   "error: chunk id 12 (FSL_UNKNOWN) at byte 15: no chunk has this id (they are 0 to 11); "
                   "the level file is damaged here, or it is no level file\n",
                   "levelc: the split stopped at chunk id 12 (FSL_UNKNOWN) at byte 15; 1 file written before it",
                   {"FSL_VISUALS", record_name}},
        split_slip{"copied_chunk_cut", visuals + cut(level_of({{9, "vertex data"}}), 4), 1,
                   "id:[3] FSL_VISUALS\nlength:7\nid:[9] FSL_VB\nlength:11\nerror3...\n"
                   "error: chunk id 9 (FSL_VB) at byte 15: its header says 11 bytes of data, the level "
                   "file holds only 7 more; the file is cut short\n",
                   "levelc: the split stopped at chunk id 9 (FSL_VB) at byte 15; 1 file written before it",
                   {"FSL_VISUALS", record_name}},
        split_slip{"header_chunk_declared_short", as_string(level_of({{1, "\x12\0"s}})), 1,
                   "id:[1] FSL_HEADER\nlength:2\nerror2...\n"
                   "error: chunk id 1 (FSL_HEADER) at byte 0: its header says 2 bytes of data, fewer than "
                   "the 4 of the version and quality; this is no level file, or it is damaged here\n",
                   "levelc: the split stopped at chunk id 1 (FSL_HEADER) at byte 0; 0 files written before it",
                   {}},
        split_slip{"header_chunk_cut", visuals + cut(level_of({{1, "\x12\0\x01\0"s}}), 3), 1,
                   "id:[3] FSL_VISUALS\nlength:7\nid:[1] FSL_HEADER\nlength:4\nerror2...\n"
                   "error: chunk id 1 (FSL_HEADER) at byte 15: its header says 4 bytes of data, the level "
                   "file holds only 1 more; the file is cut short\n",
                   "levelc: the split stopped at chunk id 1 (FSL_HEADER) at byte 15; 1 file written before it",
                   {"FSL_VISUALS", record_name}},
        split_slip{"glow_chunk_cut", cut(level_of({{7, std::string(36, '\0')}}), 20), 1,
                   "id:[7] FSL_GLOWS\nlength:36\nerror3...\n"
                   "error: chunk id 7 (FSL_GLOWS) at byte 0: its header says 36 bytes of data, the level "
                   "file holds only 16 more; the file is cut short\n",
                   "levelc: the split stopped at chunk id 7 (FSL_GLOWS) at byte 0; 0 files written before it",
                   {}},
        // A file that holds no level fails, and nothing is written.
        split_slip{"empty_level", "", 1,
                   "error: the level file 'level' is empty; there is nothing to split\n",
                   "levelc: 'level' holds no level; nothing was written", {}},
        // What a split used to leave out silently: a warning, and the split still succeeds.
        split_slip{"trailing_bytes", visuals + "\x07\0\0\0\x12"s, 0,
                   "id:[3] FSL_VISUALS\nlength:7\n"
                   "warning: the level file 'level' ends with 5 bytes after its last chunk (from byte "
                   "15), too few for a chunk header; they were left out\n",
                   "levelc: split 'level' into 1 file in the current folder, 1 warning"
      "; read them above; --strict makes them fail the run", {"FSL_VISUALS", record_name}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

#ifndef _WIN32
// A device that gives no bytes reads as an empty file, which holds no level: the split fails
// and writes nothing, not even into a folder of its own.
TEST(SplitSlipsOfADevice, NullDeviceHoldsNoLevel) {
  fault_folder dir;
  const auto r = run_levelc(dir.path(), {"d", "-C", "work", "/dev/null"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, tool_banner + "using file name /dev/null\ndecompile\n"
                                    "error: the level file '/dev/null' is empty; there is nothing to split\n"
                                    "levelc: '/dev/null' holds no level; nothing was written\n" +
                          tool_closing);
  dir.expect_entries({});
}
#endif

// A build in a folder without any of the split's files (a forgotten -C) writes nothing.
TEST(NothingToBuild, FailsNamingTheFolderAndKeepsTheEarlierNewLevel) {
  for (const bool in_work : {false, true}) {
    fault_folder dir;
    dir.write_level(level_of({{3, "visuals"}}));
    dir.write_earlier({"level.new"});
    if (in_work) std::filesystem::create_directory(dir.file("work"));
    const auto r = run_levelc(dir.path(), in_work ? std::vector<std::string>{"c", "-C", "work"}
                                                   : std::vector<std::string>{"c"});
    EXPECT_EQ(r.status, 1);
    const std::string folder = in_work ? "'work'" : "the current folder";
    const std::string at = in_work ?
#ifdef _WIN32
                                   "work\\"
#else
                                   "work/"
#endif
                                   : "";
    EXPECT_EQ(r.output,
              console(tool_banner + "compile\nappending FSL_LIGHT_DYNAMIC\n" + at +
                      "FSL_LIGHT_DYNAMIC.ltx: warning: missing; the new level has no light chunk\nappending FSL_GLOWS\n" + at +
                      "FSL_GLOWS.ltx: warning: missing; the new level has no glow chunk\nappending FSL_SHADERS\n" + at +
                      "FSL_SHADERS.txt: warning: missing; the new level has no shader chunk\n"
                      "error: nothing to build: " + folder +
                      " holds no chunk file and no text file; -C DIR reads them from another folder\n"
                      "levelc: no new level was written; the earlier 'level.new' is kept as it was\n" +
                      tool_closing));
    dir.expect_earlier_files_kept();
    dir.expect_entries(in_work ? std::vector<std::string>{"level", "level.new", "work"}
                               : std::vector<std::string>{"level", "level.new"});
  }
}

// A level of a header, a portal, a light, a glow and a shader chunk, split into the folder by
// the tool.
void write_clean_split(const fault_folder& dir) {
  const std::string glow = "\0\0\x80\x3F\0\0\0\x40\0\0\x40\x40\0\0\x80\x40\x01\0"s;  // (1, 2, 3), 4, 1
  write_file(dir.level_path(), as_string(level_of({{1, "\x12\0\x01\0"s}, {4, "portals"}, {6, ""}, {7, glow},
                                                   {2, "\x02\0\0\0\0default\0"s}})));
  ASSERT_EQ(run_levelc(dir.path(), {"d"}).status, 0);
}

// The files of such a split written by hand, without the split's record.
void write_files_by_hand(const fault_folder& dir) {
  write_file(dir.file("FSL_HEADER"), "\x12\0\x01\0"s);
  write_file(dir.file("FSL_PORTALS"), "portals");
  write_file(dir.file("FSL_SHADERS.txt"), "default\n");
  write_file(dir.file("FSL_GLOWS.ltx"), "[glow00000]\nposition = 1,2,3\nradius = 4\nshader_texture_id = 1\n");
  write_file(dir.file("FSL_LIGHT_DYNAMIC.ltx"), "");
}

struct strict_case {
  const char* name;
  bool build;                            // a build; else a split
  std::function<void(fault_folder&)> set_up;
  std::string warning;                   // a line the warning run shows
  std::size_t warnings = 1;              // how many warnings the run gives
};

class Strict : public ::testing::TestWithParam<strict_case> {};

// Each warning: without --strict the run succeeds; with it the run fails after showing the
// warning, the build writes no new level and keeps the earlier one, the split exits 1. -q
// leaves the warning, the error line and the closing line.
TEST_P(Strict, TurnsEachWarningIntoAFailure) {
  const auto& c = GetParam();
  for (const auto& [strict, quiet] : {std::pair{false, false}, {true, false}, {true, true}}) {
    SCOPED_TRACE(std::string(strict ? "--strict" : "without --strict") + (quiet ? " -q" : ""));
    fault_folder dir;
    dir.write_level({});
    c.set_up(dir);
    const std::string warned = std::to_string(c.warnings) + (c.warnings == 1 ? " warning" : " warnings");
    if (c.build) dir.write_earlier({"level.new"});
    std::vector<std::string> args = {c.build ? "c" : "d"};
    if (strict) args.push_back("--strict");
    if (quiet) args.push_back("-q");
    const auto r = run_levelc(dir.path(), args);
    EXPECT_NE(r.output.find(console(c.warning + "\n")), std::string::npos) << r.output;
    if (!strict) {
      EXPECT_EQ(r.status, 0) << r.output;
      if (c.build) {
        EXPECT_NE(dir.contents("level.new"), dir.earlier("level.new"));
      }
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(console("error: " + warned + " and --strict: the run fails\n")), std::string::npos)
        << r.output;
    // A quiet run ends with its closing line.
    std::string closing = closing_line_of(r.output);
    if (quiet) {
      std::string output = r.output;
      std::erase(output, '\r');
      closing = output.substr(output.rfind('\n', output.size() - 2) + 1);
      closing.pop_back();
    }
    if (c.build) {
      EXPECT_EQ(closing,
                "levelc: no new level was written (" + warned + " and --strict); the earlier 'level.new' is "
                "kept as it was");
      dir.expect_earlier_files_kept();
    } else {
      EXPECT_EQ(closing.rfind("levelc: split 'level' into ", 0), 0u) << r.output;
      EXPECT_TRUE(closing.ends_with(", but --strict fails it on " + warned)) << r.output;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Warnings, Strict,
    ::testing::Values(
        // A folder without a record beside an empty level: that nothing can be checked, that
        // nothing can be compared, and the missing text file.
        strict_case{"missing_text_file_without_a_record", true,
                    [](fault_folder& dir) {
                      write_files_by_hand(dir);
                      std::filesystem::remove(dir.file("FSL_GLOWS.ltx"));
                    },
                    "FSL_GLOWS.ltx: warning: missing; the new level has no glow chunk", 3},
        strict_case{"light_type", true,
                    [](fault_folder& dir) {
                      write_clean_split(dir);
                      write_file(dir.file("FSL_LIGHT_DYNAMIC.ltx"),
                                 "[light00000]\ncontroller_id=1\ntype=spto\ndiffuse=1,1,1,1\n"
                                 "specular=1,1,1,1\nambient=1,1,1,1\nposition=1,2,3\ndirection=0,0,1\n"
                                 "range=1\nfalloff=1\nattenuation0=1\nattenuation1=1\nattenuation2=1\n"
                                 "theta=1\nphi=1\n");
                    },
                    "FSL_LIGHT_DYNAMIC.ltx:3: warning: [light00000] type 'spto' is not point, spot or directional; "
                    "built as point"},
        strict_case{"chunk_file_of_another_size", true,
                    [](fault_folder& dir) {
                      write_clean_split(dir);
                      write_file(dir.file("FSL_PORTALS"), "more portals");
                    },
                    "warning: 'FSL_PORTALS' holds 12 bytes, the level's chunk id 4 (FSL_PORTALS) 7; the build "
                    "takes the file as it is"},
        strict_case{"chunk_id_again", false,
                    [](fault_folder& dir) {
                      write_file(dir.level_path(), as_string(level_of({{3, "visuals"}, {3, "again"}})));
                    },
                    "warning: chunk id 3 (FSL_VISUALS) at byte 15 comes again, after the one at byte 0: its file "
                    "'FSL_VISUALS' holds only the later chunk, so a build leaves out the earlier"},
        strict_case{"trailing_bytes", false,
                    [](fault_folder& dir) {
                      write_file(dir.level_path(), as_string(level_of({{3, "visuals"}})) + "\x01\x02"s);
                    },
                    "warning: the level file 'level' ends with 2 bytes after its last chunk (from byte "
                    "15), too few for a chunk header; they were left out"},
        strict_case{"shader_name_like_a_byte_order_mark", false,
                    [](fault_folder& dir) {
                      write_file(dir.level_path(), as_string(level_of({{2, "\x02\0\0\0\0\xEF\xBB\xBF" "a\0"s}})));
                    },
                    "FSL_SHADERS.txt:1: warning: the first shader name starts with the bytes of a "
                    "byte-order mark; the build refuses such a file"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// -q: a clean run prints nothing; a run with a warning only the warning; a failed run its
// error lines and its closing line.
TEST(Quiet, PrintsOnlyProblems) {
  fault_folder dir;
  const auto level = level_of({{1, "\x12\0\x01\0"s}, {4, "portals"}, {6, ""}, {7, ""}, {2, "\x02\0\0\0\0default\0"s}});
  dir.write_level(level);
  for (const char* flag : {"-q", "--quiet"}) {
    const auto split = run_levelc(dir.path(), {"d", flag});
    EXPECT_EQ(split.status, 0);
    EXPECT_EQ(split.output, "") << flag;
  }
  const auto build = run_levelc(dir.path(), {"c", "-q"});
  EXPECT_EQ(build.status, 0);
  EXPECT_EQ(build.output, "");
  EXPECT_TRUE(same_bytes(dir.contents("level.new"), as_string(level)));

  write_file(dir.file("FSL_IB"), "index");
  const auto warned = run_levelc(dir.path(), {"c", "level", "--quiet"});
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.output, console("warning: 'FSL_IB' is no chunk of the level: its record 'levelc-split.txt' "
                                   "lists no chunk id 10 (FSL_IB); the build takes the file as it is\n"));

  write_file(dir.level_path(), cut(level_of({{9, "vertex data"}}), 1));
  const auto failed = run_levelc(dir.path(), {"d", "-q"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.output,
            console("error3...\nerror: chunk id 9 (FSL_VB) at byte 0: its header says 11 bytes of data, the "
                    "level file holds only 10 more; the file is cut short\n"
                    "levelc: the split stopped at chunk id 9 (FSL_VB) at byte 0; 0 files written before it\n"));

  const auto missing = run_levelc(dir.path(), {"d", "-q", "absent"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.output, console("file 'absent' not found...\n"));
}

}  // namespace
}  // namespace levelc
