// The build against the level it replaces, run as a user runs it: each slip that would write a
// level nobody meant is said as a warning (so that --strict and a drop refuse it) or refused;
// a folder beside another level is refused whatever its size; the level copied, renamed or
// built by the folder builds as before; and every build says what it changes.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/levelgen/levelgen.h"
#include "tests/fault_fixture.h"
#include "tests/same_text.h"

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;
namespace fs = std::filesystem;

std::vector<std::byte> generated(std::uint64_t seed, std::uint32_t glows = 12, std::uint32_t lights = 8) {
  levelgen::options opt;
  opt.seed = seed;
  opt.shaders = 30;
  opt.glows = glows;
  opt.lights = lights;
  opt.copied_bytes = 1024;
  opt.plausible = true;
  return levelgen::generate(opt);
}

// The tool's output with LF line ends.
std::string lf(std::string text) {
  std::erase(text, '\r');
  return text;
}

// A level split by a drop into level.split beside it.
class Against : public ::testing::Test {
 public:
  void SetUp() override {
    dir.write_level(generated(2026));
    const auto split = run_levelc(dir.path(), {here("level")});
    ASSERT_EQ(split.status, 0) << split.output;
  }

  std::string text(const std::string& name) const { return lf(dir.contents("level.split/" + name)); }
  void write(const std::string& name, const std::string& text) const {
    write_file(dir.file("level.split/" + name), platform_text(text));
  }
  // Line `number` (from 1) of the text.
  std::string line(const std::string& name, std::size_t number) const {
    const std::string all = text(name);
    std::size_t from = 0;
    for (std::size_t i = 1; i < number; ++i) from = all.find('\n', from) + 1;
    return all.substr(from, all.find('\n', from) - from);
  }
  // The text with line `number` (from 1) replaced by `lines` (none: the line is deleted).
  void replace_line(const std::string& name, std::size_t number, const std::vector<std::string>& lines) const {
    std::string all = text(name);
    std::size_t from = 0;
    for (std::size_t i = 1; i < number; ++i) from = all.find('\n', from) + 1;
    const std::size_t end = all.find('\n', from) + 1;
    std::string with;
    for (const std::string& line : lines) with += line + "\n";
    all.replace(from, end - from, with);
    write(name, all);
  }

  tool_run build(std::vector<std::string> options = {}, const std::string& level = "level") const {
    std::vector<std::string> args{"c"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"-C", "level.split", level});
    return run_levelc(dir.path(), args);
  }

  fault_folder dir;
};

struct slip_case {
  const char* name;
  std::function<void(Against&)> prepare;
  std::string said;  // a line the build says, with LF line ends and the folder as "level.split/"
};

class Slips : public Against, public ::testing::WithParamInterface<slip_case> {};

// Each slip is a warning: the build writes the level and says it; --strict and a drop refuse it
// and write nothing.
TEST_P(Slips, AreWarnedAndRefusedByStrictAndByADrop) {
  const slip_case& c = GetParam();
  c.prepare(*this);
  const std::string said = fs::path(c.said).make_preferred().string();

  const auto strict = build({"--strict"});
  EXPECT_EQ(strict.status, 1) << strict.output;
  EXPECT_NE(lf(strict.output).find(said), std::string::npos) << strict.output;
  EXPECT_FALSE(fs::exists(dir.file("level.new")));

  const auto dropped = run_levelc(dir.path(), {here("level.split")});
  EXPECT_EQ(dropped.status, 1) << dropped.output;
  EXPECT_NE(lf(dropped.output).find(said), std::string::npos) << dropped.output;
  EXPECT_FALSE(fs::exists(dir.file("level.new")));

  const auto plain = build();
  EXPECT_EQ(plain.status, 0) << plain.output;
  EXPECT_NE(lf(plain.output).find(said), std::string::npos) << plain.output;
  EXPECT_NE(lf(plain.output).find("\nagainst 'level': "), std::string::npos) << plain.output;
}

INSTANTIATE_TEST_SUITE_P(
    Build, Slips,
    ::testing::Values(
        // The shell empties the file before sed reads it: sed ... FSL_GLOWS.ltx > FSL_GLOWS.ltx
        slip_case{"an_emptied_text", [](Against& a) { a.write("FSL_GLOWS.ltx", ""); },
                  "level.split/FSL_GLOWS.ltx: warning: the file holds no glow section: the new level has no glows; "
                  "the level has 12\n"},
        slip_case{"a_text_of_comments_only",
                  [](Against& a) { a.write("FSL_LIGHT_DYNAMIC.ltx", "; the lights come later\n\n"); },
                  "level.split/FSL_LIGHT_DYNAMIC.ltx: warning: the file holds no light section: the new level has "
                  "no lights; the level has 8\n"},
        slip_case{"a_text_cut_short_inside_a_section",
                  [](Against& a) {
                    const std::string all = a.text("FSL_LIGHT_DYNAMIC.ltx");
                    a.write("FSL_LIGHT_DYNAMIC.ltx", all.substr(0, all.find("range", all.find("[light00003]"))));
                  },
                  "warning: the text ends inside [light00003], which lacks keys the others have: the new level has "
                  "4 lights, the level 8, so 4 lights would be lost; was the file cut short?\n"},
        slip_case{"a_shader_inserted_in_the_middle",
                  [](Against& a) {
                    a.replace_line("FSL_SHADERS.txt", 4, {"effects\\new_01", a.line("FSL_SHADERS.txt", 4)});
                  },
                  "level.split/FSL_SHADERS.txt:4: warning: 1 shader name inserted here moves the numbers of the 27 "
                  "names after it: "},
        slip_case{"an_empty_line_left_in_the_middle",
                  [](Against& a) { a.replace_line("FSL_SHADERS.txt", 2, {"", a.line("FSL_SHADERS.txt", 2)}); },
                  "level.split/FSL_SHADERS.txt:2: warning: an empty line here adds an empty shader name, which moves "
                  "the numbers of the 29 names after it: "},
        slip_case{"a_shader_deleted_in_the_middle",
                  [](Against& a) { a.replace_line("FSL_SHADERS.txt", 10, {}); },
                  "level.split/FSL_SHADERS.txt:10: warning: the level's shader name 10 "},
        slip_case{"a_shader_emptied",
                  [](Against& a) { a.replace_line("FSL_SHADERS.txt", 5, {""}); },
                  "level.split/FSL_SHADERS.txt:5: warning: shader name 5 is empty, where the level has "},
        slip_case{"a_chunk_file_cut_to_nothing", [](Against& a) { a.write("FSL_VB", ""); },
                  "1 chunk of another size"},
        // Against the level, the records after a renamed section move, and the one renamed too.
        slip_case{"a_section_renamed_so_that_it_sorts_last",
                  [](Against& a) { a.replace_line("FSL_GLOWS.ltx", 16, {"[zz_lamp]"}); },
                  "level.split/FSL_GLOWS.ltx:16: warning: [zz_lamp] becomes glow record 11, as records follow the "
                  "sorted section names, not the file's order; against the level it replaces, 9 records change their "
                  "place (record 3 was 4, record 4 was 5, record 5 was 6, ...); name it so that it sorts where it "
                  "stands\n"},
        slip_case{"a_shader_list_emptied", [](Against& a) { a.write("FSL_SHADERS.txt", ""); },
                  "level.split/FSL_SHADERS.txt:1: warning: the file is empty: a level built from it has no shader "
                  "names\n"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A section cut and pasted at the end of the file, its name kept, keeps its record: the records
// come out as the level has them, and against the level nothing moved.
TEST_F(Against, ASectionMovedInTheFileButNotRenamedKeepsItsRecordWithoutAWord) {
  const std::string all = text("FSL_GLOWS.ltx");
  const std::size_t from = all.find("[glow00003]");
  const std::size_t to = all.find("[glow00004]");
  write("FSL_GLOWS.ltx", all.substr(0, from) + all.substr(to) + all.substr(from, to - from));
  const auto r = build();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(lf(r.output).find("FSL_GLOWS.ltx:"), std::string::npos) << r.output;
  EXPECT_NE(lf(r.output).find("\nlevelc: wrote 'level.new': 11 chunks, 0 warnings\n"), std::string::npos) << r.output;
  EXPECT_TRUE(same_bytes(dir.contents("level.new"), dir.contents("level")));
}

// An emptied shader list is the cause of every glow's shader number naming none: it is said
// once, before those warnings, which do not count names in an empty list.
TEST_F(Against, AnEmptiedShaderListIsSaidOnceBeforeTheGlowsItLeavesWithoutAShader) {
  write("FSL_SHADERS.txt", "");
  const std::string out = lf(build().output);
  const std::string cause = "level.split/FSL_SHADERS.txt:1: warning: the file is empty";
  const std::size_t said = out.find(fs::path(cause).make_preferred().string());
  ASSERT_NE(said, std::string::npos) << out;
  EXPECT_EQ(out.find(fs::path(cause).make_preferred().string(), said + 1), std::string::npos) << out;
  const std::size_t glow = out.find("names no shader: FSL_SHADERS.txt is empty");
  ASSERT_NE(glow, std::string::npos) << out;
  EXPECT_LT(said, glow) << out;
  EXPECT_EQ(out.find("numbered 1 to 0"), std::string::npos) << out;
}

// A shader name inserted at the top of the list moves every number by one: every glow after the inserted
// name that named a later shader now names the one before it, and the line says how many.
TEST_F(Against, AnInsertedShaderCountsTheGlowsThatNameAnotherShader) {
  replace_line("FSL_SHADERS.txt", 1, {"effects\\new_01", line("FSL_SHADERS.txt", 1)});
  const auto r = build();
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string out = lf(r.output);
  // Every glow names a shader by number, and every number moved.
  EXPECT_NE(out.find("12 glows now name another shader"), std::string::npos) << out;
  EXPECT_NE(out.find("against 'level': 12 glows changed, 30 shader names changed, 1 shader name added\n"),
            std::string::npos)
      << out;
}

// A level with a name in the Windows code page, split: the split says the name is no UTF-8; the
// text saved as UTF-8 by an editor builds with a warning naming both forms.
TEST(AgainstEncoding, ANameSavedInAnotherEncodingIsWarnedAtTheSplitAndTheBuild) {
  fault_folder dir;
  const std::string ansi = "d\xE9" "cals\\pf\xFC" "tze_01";
  const std::string utf8 = "d\xC3\xA9" "cals\\pf\xC3\xBC" "tze_01";
  std::string shaders = "\x03\0\0\0\0"s + "effects\\fire_02" + '\0' + ansi + '\0';
  dir.write_level(level_of({{1, "\x12\0\x01\0"s}, {2, shaders}}));
  const auto split = run_levelc(dir.path(), {"d", "-C", "work", "level"});
  EXPECT_EQ(split.status, 0) << split.output;
  const std::string shader_file = (fs::path("work") / "FSL_SHADERS.txt").string();
  EXPECT_NE(lf(split.output).find(shader_file + ":2: warning: shader name 2 'd\xE9" "cals\\pf\xFC" "tze_01' is not "
                                  "UTF-8 (in the Windows code page it reads '" + utf8 + "')"),
            std::string::npos)
      << split.output;

  std::string text = lf(dir.contents("work/FSL_SHADERS.txt"));
  text.replace(text.find(ansi), ansi.size(), utf8);
  write_file(dir.file("work/FSL_SHADERS.txt"), platform_text(text));
  const auto r = run_levelc(dir.path(), {"c", "--strict", "-C", "work", "level"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(lf(r.output).find(shader_file + ":2: warning: shader name 2 '" + utf8 + "' is the level's 'd\xE9" "cals" +
                              "\\pf\xFC" "tze_01' saved as UTF-8"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(dir.file("level.new")));
}

// Bytes after the last chunk: said at the split, and at every build, which leaves them out.
TEST(AgainstTrailingBytes, AreWarnedAtTheBuild) {
  fault_folder dir;
  auto level = level_of({{1, "\x12\0\x01\0"s}, {4, "portals"}});
  for (const char c : "tail") level.push_back(static_cast<std::byte>(c));  // with its 0: five bytes
  dir.write_level(level);
  ASSERT_EQ(run_levelc(dir.path(), {"d", "-C", "work", "level"}).status, 0);
  const auto r = run_levelc(dir.path(), {"c", "-C", "work", "level"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(lf(r.output).find("warning: the level 'level' ends with 5 bytes after its last chunk, which no chunk "
                              "holds: the new level leaves them out\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(run_levelc(dir.path(), {"c", "--strict", "-C", "work", "level"}).status, 1);
}

// Another level, of another size or of the same one, is refused by the build, its drop and the
// view, whatever the options; --other-level builds beside it on purpose.
TEST_F(Against, AnotherLevelIsRefusedUnlessTheBuildIsToldItIsMeant) {
  // Another map of the same size and the same chunk table: only a byte of its data differs.
  auto same_size = generated(2026);
  same_size.back() ^= std::byte{1};
  for (const auto& [name, other] : {std::pair{"l02", same_size}, std::pair{"l03", generated(5, 20, 3)}}) {
    write_file(dir.file(name), other);
    const std::string size = std::to_string(other.size());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"c", "-C", "level.split", name}, std::vector<std::string>{"view", "-C", "level.split", name}}) {
      const auto r = run_levelc(dir.path(), args);
      EXPECT_EQ(r.status, 1) << r.output;
      EXPECT_NE(lf(r.output).find("error: 'level.split' was split from '" + here("level") + "' (" +
                                  std::to_string(fs::file_size(dir.level_path())) + " bytes), and '" + name + "' (" +
                                  size + " bytes) is another level"),
                std::string::npos)
          << r.output;
      EXPECT_NE(lf(r.output).find("add --other-level: levelc " + args[0] + " --other-level -C \"level.split\" \"" +
                                  name + "\""),
                std::string::npos)
          << r.output;
    }
    EXPECT_FALSE(fs::exists(dir.file(name + ".new"s)));
    EXPECT_FALSE(fs::exists(dir.file(name + ".html"s)));
    // Beside it on purpose.
    const auto meant = run_levelc(dir.path(), {"c", "--other-level", "-C", "level.split", name});
    EXPECT_EQ(meant.status, 0) << meant.output;
    EXPECT_TRUE(fs::exists(dir.file(name + ".new"s)));
  }
  // A drop of the folder copied beside another level.
  fs::create_directory(dir.file("maps"));
  fs::copy(dir.file("level.split"), dir.file("maps/level.split"), fs::copy_options::recursive);
  write_file(dir.file("maps/level"), same_size);
  const auto dropped = run_levelc(dir.path(), {(fs::path("maps") / "level.split").string()});
  EXPECT_EQ(dropped.status, 1) << dropped.output;
  EXPECT_FALSE(fs::exists(dir.file("maps/level.new")));
}

// The level copied or renamed is the same level; an untouched round trip says nothing changed;
// a level the folder built is taken as the folder's, edited and built again.
TEST_F(Against, TheSameLevelAndALevelTheFolderBuiltBuildAsBefore) {
  fs::copy_file(dir.level_path(), dir.file("renamed"));
  auto r = build({}, "renamed");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(lf(r.output).find("\nagainst 'renamed': nothing changed\nlevelc: wrote 'renamed.new': 11 chunks, 0 warnings\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(dir.contents("renamed.new"), dir.contents("renamed"));

  // Edit, build, put the new level in the old one's place; edit again and build again.
  std::string glows = text("FSL_GLOWS.ltx");
  glows.replace(glows.find("radius = "), 9, "radius = 1");
  write("FSL_GLOWS.ltx", glows);
  r = build();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(lf(r.output).find("\nagainst 'level': 1 glow changed\n"), std::string::npos) << r.output;
  fs::rename(dir.file("level.new"), dir.level_path());
  std::string lights = text("FSL_LIGHT_DYNAMIC.ltx");
  lights.replace(lights.find("position="), 9, "position=1");
  write("FSL_LIGHT_DYNAMIC.ltx", lights);
  r = build();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(lf(r.output).find("\nagainst 'level': 1 light moved\n"), std::string::npos) << r.output;
  // The view says what the build says.
  const auto view = run_levelc(dir.path(), {"view", "-C", "level.split", "level"});
  EXPECT_EQ(view.status, 0) << view.output;
  EXPECT_NE(lf(view.output).find("\nagainst 'level': 1 light moved\n"), std::string::npos) << view.output;
  // Quiet: a clean run leaves the line out.
  r = build({"-q"});
  EXPECT_EQ(lf(r.output).find("against"), std::string::npos) << r.output;
}

// A level that holds nothing a level holds is built beside, with one warning: nothing could
// be compared.
TEST_F(Against, ALevelFileThatHoldsNoLevelIsOneWarning) {
  write_file(dir.level_path(), "not a level at all");
  const auto r = build();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(lf(r.output).find("warning: 'level' holds no level (chunk id 544501614 at byte 0 is no chunk of a level), "
                              "so nothing could be compared with it\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(lf(r.output).find("against"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace levelc
