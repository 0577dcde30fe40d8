// The built tool building from hand-edited text files with mistakes in them: every syntax error
// is followed by a line that names the file and the line, files saved with a byte-order mark
// or as UTF-16 are refused with a line that says so, and none of these builds leaves a new
// level behind.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "level/text_diagnostics.h"
#include "tests/fault_fixture.h"

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;

// Builds in a folder that holds the level, an earlier new level and the given text files.
class TextMistakes : public ::testing::Test {
 protected:
  tool_run build(const std::vector<std::pair<std::string, std::string>>& files) {
    dir.write_level({});
    dir.write_earlier({"level.new"});
    for (const auto& [name, text] : files) write_file(dir.file(name), text);
    return run_levelc(dir.path(), {"c"});
  }

  // The run failed, printed "compile", the warning that the folder (made by hand) has no
  // record, and `lines` between the banner and its closing lines, said that it kept the earlier
  // new level, and left that as it was, with no temporary beside it.
  void expect_refused(const tool_run& r, std::string lines_printed) {
    ASSERT_TRUE(lines_printed.starts_with("compile\n"));
    lines_printed.insert(8, no_record_and_empty_level("the current folder") + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, console(tool_banner + lines_printed +
                                "levelc: no new level was written; the earlier 'level.new' is kept as it was\n" +
                                tool_closing));
    dir.expect_earlier_files_kept();
    std::vector<std::string> names = {"level", "level.new"};
    for (const auto& entry : dir.entries())
      if (entry.starts_with("FSL_")) names.push_back(entry);
    dir.expect_entries(names);
  }

  fault_folder dir;
};

struct syntax_case {
  const char* name;
  std::string text;   // FSL_GLOWS.ltx
  std::string error;  // the parser's own line
  std::string where;  // the line after it
};

class SyntaxErrorLocation : public TextMistakes, public ::testing::WithParamInterface<syntax_case> {};

const std::string missing_lights = "FSL_LIGHT_DYNAMIC.ltx: warning: missing; the new level has no light chunk\n";
const std::string missing_glows = "FSL_GLOWS.ltx: warning: missing; the new level has no glow chunk\n";
const std::string missing_shaders = "FSL_SHADERS.txt: warning: missing; the new level has no shader chunk\n";

constexpr const char* no_name = "ERROR: section name not finished (not closed)";
constexpr const char* out_of_section = "ERROR: value out of section ";

TEST_P(SyntaxErrorLocation, NamesTheFileAndTheLineAfterTheParsersLine) {
  const auto& c = GetParam();
  const auto r = build({{"FSL_GLOWS.ltx", c.text}});
  expect_refused(r, "compile\nappending FSL_LIGHT_DYNAMIC\n" + missing_lights + "appending FSL_GLOWS\n" +
                        c.error + "\n" + c.where + "\nappending FSL_SHADERS\n" + missing_shaders);
}

// The four lines of a valid glow section, for errors further down.
std::string section_lines() { return "[glow00000]\nposition=1,2,3\nradius=4\nshader_texture_id=1\n"; }

INSTANTIATE_TEST_SUITE_P(
    Build, SyntaxErrorLocation,
    ::testing::Values(
        syntax_case{"item_on_the_first_line", "radius=4\n[glow00000]\n", out_of_section,
                    "FSL_GLOWS.ltx:1: error: item before the first [section] header: radius=4"},
        syntax_case{"item_after_comments_and_blank_lines", "; glows\n\n   \n  radius = 4 ; r\n[g]\n",
                    out_of_section,
                    "FSL_GLOWS.ltx:4: error: item before the first [section] header:   radius = 4 ; r"},
        syntax_case{"item_on_the_last_line_without_a_line_end", "; only comments above\n\nk=1",
                    out_of_section, "FSL_GLOWS.ltx:3: error: item before the first [section] header: k=1"},
        syntax_case{"empty_header_on_the_first_line", "[]\n" + section_lines(), no_name,
                    "FSL_GLOWS.ltx:1: error: section header without a name: []"},
        syntax_case{"empty_header_in_the_middle", section_lines() + "\t[]x\n" + section_lines(),
                    no_name, "FSL_GLOWS.ltx:5: error: section header without a name: \\t[]x"},
        syntax_case{"unclosed_empty_header_on_the_last_line_without_a_line_end",
                    section_lines() + section_lines() + "[", no_name,
                    "FSL_GLOWS.ltx:9: error: section header without a name: ["},
        syntax_case{"crlf_lines_count_as_lf_lines", windows_line_ends(section_lines() + "[]\n" + section_lines()),
                    no_name, "FSL_GLOWS.ltx:5: error: section header without a name: []"},
        syntax_case{"lines_of_a_multi_line_value_count",
                    "[g]\nk = << END\n[]\n\nEND\n[]\n", no_name,
                    "FSL_GLOWS.ltx:6: error: section header without a name: []"},
        syntax_case{"a_long_line_is_cut", std::string(100, 'x') + "\n", out_of_section,
                    "FSL_GLOWS.ltx:1: error: item before the first [section] header: " + std::string(80, 'x') +
                        "..."}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(TextMistakes, EveryFileWithAMistakeIsNamedInOneRun) {
  const auto r = build({{"FSL_LIGHT_DYNAMIC.ltx", "[light00000]\ntype=spot\n[]\n"},
                        {"FSL_GLOWS.ltx", "radius=1\n"},
                        {"FSL_SHADERS.txt", "\xEF\xBB\xBF" "default\n"},
                        {"FSL_VB", "vertices"}});
  expect_refused(r, "compile\nappending FSL_LIGHT_DYNAMIC\n"s + no_name +
                        "\nFSL_LIGHT_DYNAMIC.ltx:3: error: section header without a name: []\n"
                        "appending FSL_GLOWS\n" + out_of_section +
                        "\nFSL_GLOWS.ltx:1: error: item before the first [section] header: radius=1\n"
                        "appending FSL_SHADERS\n"
                        "FSL_SHADERS.txt:1: error: the file starts with a UTF-8 byte-order mark; save it as "
                        "UTF-8 without BOM\n"
                        "appending FSL_VB\n");
}

struct encoding_case {
  const char* name;
  std::string mark;   // the bytes before the text
  char order;         // 'l' or 'b': UTF-16 of that byte order; 'c': UTF-8 with lines ended by CR
                      // alone; anything else: UTF-8
  std::string what;   // the location line after the file's name and ":1: "
};

const std::string save_as_utf8 = "save it as UTF-8 (in the editor's Save As, choose the encoding UTF-8)";
const std::string bom_line = "error: the file starts with a UTF-8 byte-order mark; save it as UTF-8 without BOM";
const std::string utf16_le_line = "error: the file is UTF-16 (little-endian, it starts with FF FE); " + save_as_utf8;
const std::string utf16_be_line = "error: the file is UTF-16 (big-endian, it starts with FE FF); " + save_as_utf8;
const std::string unmarked_le_line =
    "error: the file looks like UTF-16 (little-endian, without a byte-order mark: a 0 byte follows each letter of "
    "its first lines); " + save_as_utf8;
const std::string unmarked_be_line =
    "error: the file looks like UTF-16 (big-endian, without a byte-order mark: a 0 byte comes before each letter "
    "of its first lines); " + save_as_utf8;
const std::string cr_line_ends_line =
    "error: the file's lines end in CR alone (old Mac line ends), so the build would read it as one line; save it "
    "with Windows (CR LF) or Unix (LF) line ends (in the editor's Save As, or its line-end setting)";

// The text of `ascii` in the encoding of the case, after its mark.
std::string encoded(const encoding_case& c, std::string_view ascii) {
  std::string out = c.mark;
  for (const char ch : ascii) {
    if (c.order == 'c') {
      if (ch != '\r') out += ch == '\n' ? '\r' : ch;
    } else if (c.order == 'l') {
      out += ch;
      out += '\0';
    } else if (c.order == 'b') {
      out += '\0';
      out += ch;
    } else {
      out += ch;
    }
  }
  return out;
}

// A text refused for its encoding or its line ends is refused before the parser reads it: no
// parser line and no lookup's line stands before the refusal.
class EncodingRefused : public TextMistakes, public ::testing::WithParamInterface<encoding_case> {};

INSTANTIATE_TEST_SUITE_P(
    Build, EncodingRefused,
    ::testing::Values(encoding_case{"utf8_byte_order_mark", "\xEF\xBB\xBF", 'u', bom_line},
                      encoding_case{"utf16_little_endian", "\xFF\xFE", 'l', utf16_le_line},
                      encoding_case{"utf16_big_endian", "\xFE\xFF", 'b', utf16_be_line},
                      encoding_case{"utf16_little_endian_without_a_mark", "", 'l', unmarked_le_line},
                      encoding_case{"utf16_big_endian_without_a_mark", "", 'b', unmarked_be_line},
                      encoding_case{"lines_ended_by_cr_alone", "", 'c', cr_line_ends_line}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_P(EncodingRefused, GlowFile) {
  const auto& c = GetParam();
  const auto r = build({{"FSL_GLOWS.ltx", encoded(c, "[glow00000]\r\nradius=4\r\n")}});
  expect_refused(r, "compile\nappending FSL_LIGHT_DYNAMIC\n" + missing_lights + "appending FSL_GLOWS\n" +
                        "FSL_GLOWS.ltx:1: " + c.what + "\nappending FSL_SHADERS\n" + missing_shaders);
}

TEST_P(EncodingRefused, LightFile) {
  const auto& c = GetParam();
  const auto r = build({{"FSL_LIGHT_DYNAMIC.ltx", encoded(c, "; lights\n[light00000]\ntype=spot\n")}});
  expect_refused(r, "compile\nappending FSL_LIGHT_DYNAMIC\n"s +
                        "FSL_LIGHT_DYNAMIC.ltx:1: " + c.what + "\nappending FSL_GLOWS\n" + missing_glows +
                        "appending FSL_SHADERS\n" + missing_shaders);
}

TEST_P(EncodingRefused, ShaderList) {
  const auto& c = GetParam();
  const auto r = build({{"FSL_SHADERS.txt", encoded(c, "default\nwater\n")}, {"FSL_IB", "ib"}});
  expect_refused(r, "compile\nappending FSL_LIGHT_DYNAMIC\n" + missing_lights + "appending FSL_GLOWS\n" +
                        missing_glows + "appending FSL_SHADERS\nFSL_SHADERS.txt:1: " + c.what +
                        "\nappending FSL_IB\n");
}

// Bytes of 0x80 and above elsewhere are names like any other: only a mark at the very start
// is refused.
TEST_F(TextMistakes, MarkBytesAfterTheStartAreKept) {
  const std::string names = "caf\xC3\xA9\n\xEF\xBB\xBFsecond\n";
  const auto r = build({{"FSL_SHADERS.txt", names}});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(dir.contents("level.new"),
            as_string(level_of({{2, "\x03\0\0\0\0caf\xC3\xA9\0\xEF\xBB\xBFsecond\0"s}})));
}

TEST(LocationLine, CutsLongLinesOnACharacterBoundary) {
  // 79 ASCII bytes and then a two-byte character across the 80-byte mark.
  const std::string text = std::string(79, 'a') + "\xC3\xA9" + "tail";
  EXPECT_EQ(location_line("f.ltx", 7, "what", text).shown(), "f.ltx:7: error: what: " + std::string(79, 'a') + "...");
  EXPECT_EQ(location_line("f.ltx", 7, "what", std::string(80, 'b')).shown(),
            "f.ltx:7: error: what: " + std::string(80, 'b'));
}

}  // namespace
}  // namespace levelc
