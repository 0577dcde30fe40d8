// The built tool building from glow and light files with slips in them: every value the build
// does not take as written is named in a warning "FILE:LINE: warning: ...", after the lookup's
// lines of its section, with LF and CR LF files alike; and a warning changes no byte of the level.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/level_fixture.h"
#include "tests/run_tool.h"
#include "testing/tool_output.h"

namespace levelc {
namespace {

using namespace testing_support;

constexpr const char* glows = "FSL_GLOWS.ltx";
constexpr const char* lights = "FSL_LIGHT_DYNAMIC.ltx";

struct warning_case {
  const char* name;
  const char* file;
  std::string text;     // the file with the slip, with LF line ends
  std::string clean;    // a file without it that builds the same bytes
  std::string warning;  // the warning, without the file name
  std::string after;    // the line right before the warning; empty: any
  bool alone = false;   // the only warning about its section
};

// The lines of standard output, without their line ends.
std::vector<std::string> output_lines(const std::string& output) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : output) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return lines;
}

// How many of `lines` are warnings about the section `section` ("[name]") of the text file
// `file`: "FILE:LINE: warning: [name] ...".
std::size_t warnings_about(const std::string& file, const std::string& section, const std::vector<std::string>& lines) {
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.starts_with(file + ":") && line.find(": warning: " + section) != std::string::npos;
  }));
}

// Builds in a fresh folder from the one text file; the run's output and the new level.
struct built {
  tool_run run;
  std::string level;
};

built build_from(const char* file, const std::string& text) {
  level_folder dir;
  dir.write_level({});
  write_file(dir.file(file), text);
  built b{run_levelc(dir.path(), {"c"}), {}};
  b.level = dir.contents("level.new");
  return b;
}

class BuildWarnings : public ::testing::TestWithParam<warning_case> {};

TEST_P(BuildWarnings, NamesTheSlipAtItsLineAndBuildsTheSameBytes) {
  const auto& c = GetParam();
  const built clean = build_from(c.file, c.clean);
  ASSERT_EQ(clean.run.status, 0) << clean.run.output;
  const std::string warning = std::string(c.file) + c.warning;
  for (const bool windows_ends : {false, true}) {
    SCOPED_TRACE(windows_ends ? "CR LF" : "LF");
    const built b = build_from(c.file, windows_ends ? windows_line_ends(c.text) : c.text);
    EXPECT_EQ(b.run.status, 0);
    EXPECT_EQ(b.level, clean.level) << "a warning changed the level";
    const auto lines = output_lines(b.run.output);
    std::size_t found = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == warning) {
        EXPECT_EQ(found, lines.size()) << "said twice: " << warning;
        found = i;
      }
    }
    ASSERT_LT(found, lines.size()) << "no line\n" << warning << "\nin\n" << b.run.output;
    if (c.alone) {
      // No other warning is about that record: a misspelt key and the key it leaves missing make
      // one warning, not two.
      const std::size_t open = c.warning.find("warning: [") + 9;
      const std::string section = c.warning.substr(open, c.warning.find(']', open) + 1 - open);
      EXPECT_EQ(warnings_about(c.file, section, lines), 1u) << b.run.output;
    }
    // Every warning shown is counted by the closing line, and nothing else is: the two text
    // files the folder lacks are two of them.
    std::size_t shown = 0;
    for (const std::string& line : lines) {
      if (line.starts_with("warning: ") || line.find(": warning: ") != std::string::npos) ++shown;
    }
    EXPECT_NE(b.run.output.find(console(", " + std::to_string(shown) + " warnings; read them above; --strict makes them fail the run\n")), std::string::npos)
        << b.run.output;
    if (!c.after.empty()) {
      ASSERT_GT(found, 0u);
      EXPECT_EQ(lines[found - 1], c.after) << b.run.output;
    }
  }
}

// A glow section with every key; `radius` and the others as given.
std::string glow(const std::string& header, const std::string& position = "1,2,3", const std::string& radius = "4",
                 const std::string& id = "5") {
  return header + "\nposition = " + position + "\nradius = " + radius + "\nshader_texture_id = " + id + "\n";
}

// A light section with every key.
std::string light(const std::string& controller = "7", const std::string& diffuse = "1,1,1,1") {
  return "[light00000]\ncontroller_id=" + controller + "\ntype=spot\nposition=0,0,0\ndirection=0,0,0\n"
         "diffuse=" + diffuse + "\nspecular=0,0,0,0\nambient=0,0,0,0\nrange=1\nfalloff=1\n"
         "attenuation0=1\nattenuation1=0\nattenuation2=0\ntheta=1\nphi=1\n";
}

// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

const std::string nan_said =
    "not a number (NaN): the level stores it as such, and every calculation with it gives NaN, so what it belongs to "
    "most likely does not show";
const std::string infinity_said =
    "an infinity: the level stores it as such, and calculations with it give infinity or NaN, so what it belongs to "
    "most likely does not show or fills the view";
const std::string paint_colour_said =
    "whole numbers above 2, as a paint program gives a colour (0 to 255), where a light takes 0 to 1, so the light is "
    "up to 255 times brighter than meant; did you mean ";

// The light with another type text (on its third line).
std::string with_type(std::string text, const std::string& type) {
  return text.replace(text.find("type=spot"), 9, "type=" + type);
}

const std::string after_appending_glows = "appending FSL_GLOWS";

INSTANTIATE_TEST_SUITE_P(
    Build, BuildWarnings,
    ::testing::Values(
        // Numbers taken in part or not at all.
        warning_case{"number_in_part", glows, glow("[glow00002]", "1,2,3", "4,5"), glow("[glow00002]", "1,2,3", "4"),
                     ":3: warning: [glow00002] radius '4,5' is read as 4; did you mean 4.5?", after_appending_glows},
        warning_case{"no_number", glows, glow("[glow00000]", "1,2,3", "abc"), glow("[glow00000]", "1,2,3", "0"),
                     ":3: warning: [glow00000] radius 'abc' is read as 0: it holds no number", ""},
        warning_case{"empty_value", glows, glow("[glow00000]", "1,2,3", ""), glow("[glow00000]", "1,2,3", "0"),
                     ":3: warning: [glow00000] radius '' is read as 0: the value is empty", ""},
        warning_case{"integer_in_part", glows, glow("[glow00000]", "1,2,3", "4", "12abc"),
                     glow("[glow00000]", "1,2,3", "4", "12"),
                     ":4: warning: [glow00000] shader_texture_id '12abc' is read as 12", ""},
        warning_case{"no_break_space", glows, glow("[glow00000]", "1,2,3", "4\xc2\xa0" "5"), glow("[glow00000]"),
                     ":3: warning: [glow00000] radius '4\\xC2\\xA05' is read as 4", ""},
        // Numbers beyond what a float holds.
        warning_case{"beyond_the_largest_float", glows, glow("[glow00000]", "1,2,3", "1e39"),
                     glow("[glow00000]", "1,2,3", "inf"),
                     ":3: warning: [glow00000] radius '1e39' is read as inf: a number beyond the largest float", ""},
        warning_case{"too_small_for_a_float", glows, glow("[glow00000]", "1,2,3", "1e-50"),
                     glow("[glow00000]", "1,2,3", "0"),
                     ":3: warning: [glow00000] radius '1e-50' is read as 0: a number too small for a float, which "
                     "rounds it to 0",
                     ""},
        warning_case{"digits_a_subnormal_float_loses", glows, glow("[glow00000]", "1,2,3", "1.234567e-40"),
                     glow("[glow00000]", "1,2,3", "1.23457e-40"),
                     ":3: warning: [glow00000] radius '1.234567e-40' is read as 1.23457e-40: a number too small for "
                     "a float to keep all its digits",
                     ""},
        warning_case{"vector_number_beyond_the_largest_float", glows, glow("[glow00000]", "1,1e999,3"),
                     glow("[glow00000]", "1,inf,3"),
                     ":2: warning: [glow00000] position '1,1e999,3' is read as 1,inf,3: the 2nd number is beyond "
                     "the largest float",
                     ""},
        // Integers beyond their field.
        warning_case{"beyond_sixteen_bits", glows, glow("[glow00000]", "1,2,3", "4", "70000"),
                     glow("[glow00000]", "1,2,3", "4", "4464"),
                     ":4: warning: [glow00000] shader_texture_id '70000' is read as 4464: beyond the field's "
                     "range, 0 to 65535",
                     ""},
        warning_case{"negative_in_sixteen_bits", glows, glow("[glow00000]", "1,2,3", "4", "-1"),
                     glow("[glow00000]", "1,2,3", "4", "65535"),
                     ":4: warning: [glow00000] shader_texture_id '-1' is read as 65535: a negative number for "
                     "a field without a sign",
                     ""},
        warning_case{"negative_controller_id", lights, light("-1"), light("4294967295"),
                     ":2: warning: [light00000] controller_id '-1' is read as 4294967295: a negative number for "
                     "a field without a sign",
                     "appending FSL_LIGHT_DYNAMIC"},
        warning_case{"controller_id_beyond_32_bits", lights, light("4294967297"), light("1"),
                     ":2: warning: [light00000] controller_id '4294967297' is read as 1: beyond the field's "
                     "range, 0 to 4294967295",
                     ""},
        // Vectors and colours with too few or too many numbers.
        warning_case{"vector_too_short", glows, glow("[glow00000]", "1,2"), glow("[glow00000]", "1,2,0"),
                     ":2: warning: [glow00000] position '1,2' is read as 1,2,0: 2 of 3 numbers; the missing "
                     "ones are 0",
                     after_appending_glows},
        warning_case{"vector_too_long", glows, glow("[glow00000]", "1,2,3,4"), glow("[glow00000]", "1,2,3"),
                     ":2: warning: [glow00000] position '1,2,3,4' is read as 1,2,3: 4 numbers for 3; the ones "
                     "after the 3rd are dropped",
                     ""},
        // Decimal commas in a list: the hint only when one reading with decimal points explains
        // the count ("1,5,2,3" could be 1.5,2,3 or 1,5.2,3 or 1,5,2.3).
        warning_case{"vector_with_decimal_commas", glows, glow("[glow00000]", "-25,5,9,75,-134"),
                     glow("[glow00000]", "-25,5,9"),
                     ":2: warning: [glow00000] position '-25,5,9,75,-134' is read as -25,5,9: 5 numbers for 3; the "
                     "ones after the 3rd are dropped; did you mean -25.5,9.75,-134?",
                     ""},
        warning_case{"colour_with_decimal_commas_twice_the_count", lights, light("7", "1,0,0,5,0,25,1,0"),
                     light("7", "1,0,0,5"),
                     ":6: warning: [light00000] diffuse '1,0,0,5,0,25,1,0' is read as 1,0,0,5: 8 numbers for 4; the "
                     "ones after the 4th are dropped; did you mean 1.0,0.5,0.25,1.0?",
                     ""},
        warning_case{"vector_that_decimal_commas_explain_more_than_one_way", glows, glow("[glow00000]", "1,5,2,3"),
                     glow("[glow00000]", "1,5,2"),
                     ":2: warning: [glow00000] position '1,5,2,3' is read as 1,5,2: 4 numbers for 3; the ones "
                     "after the 3rd are dropped",
                     ""},
        // Values taken as written that no record holds by intent.
        warning_case{"not_a_number", glows, glow("[glow00000]", "1,2,3", "nan"), glow("[glow00000]", "1,2,3", "nan"),
                     ":3: warning: [glow00000] radius 'nan' is read as nan: " + nan_said, ""},
        warning_case{"infinity_in_capitals", glows, glow("[glow00000]", "1,2,3", "-INF"),
                     glow("[glow00000]", "1,2,3", "-1e39"),
                     ":3: warning: [glow00000] radius '-INF' is read as -inf: " + infinity_said, ""},
        warning_case{"infinity_in_a_vector", lights, replaced(light(), "direction=0,0,0", "direction=0,+Infinity,0"),
                     replaced(light(), "direction=0,0,0", "direction=0,1e39,0"),
                     ":5: warning: [light00000] direction '0,+Infinity,0' is read as 0,inf,0: the 2nd number is "
                     "an infinity: the level stores it as such, and calculations with it give infinity or NaN, so "
                     "what it belongs to most likely does not show or fills the view",
                     ""},
        warning_case{"negative_radius", glows, glow("[glow00000]", "1,2,3", "-3"), glow("[glow00000]", "1,2,3", "-3"),
                     ":3: warning: [glow00000] radius '-3' is read as -3: below 0, which no radius is by intent; "
                     "did you mean 3?",
                     ""},
        warning_case{"negative_range", lights, replaced(light(), "range=1", "range=-10"),
                     replaced(light(), "range=1", "range=-10"),
                     ":9: warning: [light00000] range '-10' is read as -10: below 0, which no range is by intent; "
                     "did you mean 10?",
                     ""},
        warning_case{"negative_attenuation", lights, replaced(light(), "attenuation2=0", "attenuation2=-0.25"),
                     replaced(light(), "attenuation2=0", "attenuation2=-0.25"),
                     ":13: warning: [light00000] attenuation2 '-0.25' is read as -0.25: below 0, which no "
                     "attenuation2 is by intent; did you mean 0.25?",
                     ""},
        // A colour as a paint program gives it: the fourth number divided too when above 1.
        warning_case{"paint_colour", lights, light("7", "255,128,0,255"), light("7", "255,128,0,255"),
                     ":6: warning: [light00000] diffuse '255,128,0,255' is read as 255,128,0,255: " +
                         paint_colour_said + "1,0.502,0,1?",
                     ""},
        warning_case{"paint_colour_with_its_fourth_number_kept", lights,
                     replaced(light(), "specular=0,0,0,0", "specular=64,64,3,0.5"),
                     replaced(light(), "specular=0,0,0,0", "specular=64,64,3,0.5"),
                     ":7: warning: [light00000] specular '64,64,3,0.5' is read as 64,64,3,0.5: " + paint_colour_said +
                         "0.251,0.251,0.012,0.5?",
                     ""},
        warning_case{"vector_without_commas", glows, glow("[glow00000]", "1 2 3"), glow("[glow00000]", "1,0,0"),
                     ":2: warning: [glow00000] position '1 2 3' is read as 1,0,0: 1 of 3 numbers; the missing "
                     "ones are 0; the 1st number is a number only in part",
                     ""},
        warning_case{"vector_cut_by_a_comment", glows, glow("[glow00000]", "-182,5;21,75;-58"),
                     glow("[glow00000]", "-182,5,0"),
                     ":2: warning: [glow00000] position '-182,5' is read as -182,5,0: 2 of 3 numbers; the missing "
                     "ones are 0; the rest of the line after ';' is a comment",
                     ""},
        warning_case{"vector_with_a_word", glows, glow("[glow00000]", "1,x,3"), glow("[glow00000]", "1,0,3"),
                     ":2: warning: [glow00000] position '1,x,3' is read as 1,0,3: the 2nd number is no number", ""},
        warning_case{"colour_too_short", lights, light("7", "0.5,1,1"), light("7", "0.5,1,1,0"),
                     ":6: warning: [light00000] diffuse '0.5,1,1' is read as 0.5,1,1,0: 3 of 4 numbers; the "
                     "missing ones are 0",
                     ""},
        // A key a section lacks, named at its header after the lookup's line, and a key no glow
        // reads, with the key it is likely meant to be.
        warning_case{"missing_key", glows,
                     glow("[glow00000]") + "[glow00001]\nradius = 4\nshader_texture_id = 5\n",
                     glow("[glow00000]") + glow("[glow00001]"),
                     ":5: warning: [glow00001] has no 'position'; the record keeps the value of [glow00000], the "
                     "section before it in name order: 1,2,3",
                     "key 'position' not found in section glow00001' "},
        // A misspelt key explains the key the section lacks: one warning, at the slip's line.
        warning_case{"misspelt_key", glows,
                     glow("[glow00000]") + "[glow00001]\npositon = 7,8,9\nradius = 4\nshader_texture_id = 5\n",
                     glow("[glow00000]") + glow("[glow00001]"),
                     ":6: warning: [glow00001] unknown key 'positon'; did you mean 'position'? The section has no "
                     "'position'; the record keeps the value of [glow00000], the section before it in name order: "
                     "1,2,3",
                     "", true},
        warning_case{"swapped_letters", glows, glow("[glow00000]") + "raduis = 9\n", glow("[glow00000]"),
                     ":5: warning: [glow00000] unknown key 'raduis'; did you mean 'radius'?", ""},
        warning_case{"unknown_key", glows, glow("[glow00000]") + "colour = red\n", glow("[glow00000]"),
                     ":5: warning: [glow00000] unknown key 'colour'; no glow reads it", ""},
        warning_case{"two_edits_from_a_key", glows,
                     "[glow00000]\npositn = 1,2,3\nradius = 4\nshader_texture_id = 5\n",
                     glow("[glow00000]", "0,0,0"),
                     ":2: warning: [glow00000] unknown key 'positn'; did you mean 'position'? The section has no "
                     "'position'; built as 0,0,0, as no section comes before it in name order",
                     "", true},
        warning_case{"unknown_key_echoed", glows,
                     glow("[glow00000]") + "col\x01our" + std::string(100, 'r') + " = red\n", glow("[glow00000]"),
                     ":5: warning: [glow00000] unknown key 'col\\x01our" + std::string(70, 'r') +
                         "...'; no glow reads it",
                     ""},
        warning_case{"first_section_lacks_a_key", glows, "[glow00000]\nposition = 1,2,3\nshader_texture_id = 5\n",
                     glow("[glow00000]", "1,2,3", "0"),
                     ":1: warning: [glow00000] has no 'radius'; built as 0, as no section comes before it in name "
                     "order",
                     "key 'radius' not found in section glow00000' "},
        // Headers: one given twice, a parent that is a record too, a parent no section has.
        warning_case{"repeated_header", glows,
                     glow("[glow00000]", "9,9,9") + glow("[glow00001]") + glow("[glow00000]", "1,1,1"),
                     glow("[glow00000]", "1,1,1") + glow("[glow00001]"),
                     ":9: warning: section [glow00000] again, first at line 1; the items under the earlier "
                     "header are dropped",
                     after_appending_glows},
        warning_case{"parent_is_a_record", glows, glow("[base]") + "[glow00000] : base\n",
                     glow("[base]") + glow("[glow00000]"),
                     ":1: warning: [base] is the parent of [glow00000] and also becomes a glow of its own",
                     "[ ]"},  // the parser's echo of the blank before the ":"
        warning_case{"inherited_slip", glows,
                     glow("[base]", "1,2,3", "4,5") + "[glow00000] : base\nposition = 1,2,3\nshader_texture_id = 5\n",
                     glow("[base]") + glow("[glow00000]"),
                     ":3: warning: [glow00000] radius '4,5' from [base] is read as 4; did you mean 4.5?",
                     "parent defined as 'base'"},
        warning_case{"parent_no_section_has", glows,
                     "[glow00000] : nobody\nposition = 1,2,3\nshader_texture_id = 5\n",
                     glow("[glow00000]", "1,2,3", "0"),
                     ":1: warning: [glow00000] names the parent 'nobody', which no section has; the section "
                     "inherits nothing",
                     "ERROR: parent not found 'nobody'"},
        warning_case{"missing_parent_reached_through_a_child", glows,
                     "[glow00001] : glow00002\n[glow00002] : nobody\nposition = 1,2,3\nshader_texture_id = 5\n",
                     glow("[glow00001]", "1,2,3", "0") + glow("[glow00002]", "1,2,3", "0"),
                     ":2: warning: [glow00002] names the parent 'nobody', which no section has; the section "
                     "inherits nothing",
                     "ERROR: parent not found 'nobody'"},
        warning_case{"listed_parent_no_section_has", glows, glow("[a]") + "[glow00001] : a, nobody\n",
                     glow("[a]") + glow("[glow00001]"),
                     ":5: warning: [glow00001] names the parent 'nobody', which no section has; the parents "
                     "listed before it are not searched either",
                     "ERROR: sub parent not found 'nobody'"},
        // Lines of a multi-line value count; its value is echoed on one line.
        warning_case{"multi_line_value", glows,
                     "[glow00000]\nposition = 1,2,3\nradius = << END\n4x\nEND\nshader_texture_id = 5\n",
                     glow("[glow00000]"), ":3: warning: [glow00000] radius '4x\\n' is read as 4", ""},
        warning_case{"line_after_a_multi_line_value", glows,
                     "[glow00000]\nposition = << END\n1,2,3\nEND\nradius = 4\nshader_texture_id = 70000\n",
                     glow("[glow00000]", "1,2,3", "4", "4464"),
                     ":6: warning: [glow00000] shader_texture_id '70000' is read as 4464: beyond the field's "
                     "range, 0 to 65535",
                     ""},
        // Echoed text: control characters escaped, long values cut.
        warning_case{"control_character", glows, glow("[glow00000]", "1,2,3", "4\x01"), glow("[glow00000]"),
                     ":3: warning: [glow00000] radius '4\\x01' is read as 4", ""},
        warning_case{"long_value", glows, glow("[glow00000]", "1,2,3", std::string("4").append(100, 'x')),
                     glow("[glow00000]"),
                     std::string(":3: warning: [glow00000] radius '4").append(79, 'x').append("...' is read as 4"), ""},
        // The light type, with its line.
        warning_case{"light_type", lights, with_type(light(), "spto"), with_type(light(), "point"),
                     ":3: warning: [light00000] type 'spto' is not point, spot or directional; built as point",
                     ""},
        warning_case{"light_type_in_capitals", lights, with_type(light(), "Spot"), with_type(light(), "point"),
                     ":3: warning: [light00000] type 'Spot' is not point, spot or directional; built as point; "
                     "did you mean 'spot'?",
                     ""},
        warning_case{"light_type_as_a_number", lights, with_type(light(), "3"), with_type(light(), "point"),
                     ":3: warning: [light00000] type '3' is not point, spot or directional; built as point; "
                     "did you mean 'directional'?",
                     ""},
        // The text's structure: a key given twice, a header that lost its "[", a parent name
        // that no lookup reaches.
        warning_case{"key_given_twice", glows, glow("[glow00000]", "1,2,3", "3.75") + "radius = 8\n",
                     glow("[glow00000]", "1,2,3", "8"),
                     ":5: warning: [glow00000] 'radius' again, first at line 3; the build takes this later value, '8'",
                     ""},
        warning_case{"header_without_its_bracket", glows,
                     glow("[glow00000]") + "glow00001]\nradius = 9\n",
                     glow("[glow00000]", "1,2,3", "9"),
                     ":5: warning: [glow00000] 'glow00001]' looks like a section header without its '['; it is read "
                     "as an unknown key, and the lines after it belong to [glow00000]",
                     ""},
        warning_case{"parent_no_lookup_reaches", glows,
                     "[glow00000] : bsae\nposition = 1,2,3\nradius = 4\nshader_texture_id = 5\n",
                     glow("[glow00000]"),
                     ":1: warning: [glow00000] names the parent 'bsae', which no section has; the section "
                     "inherits nothing",
                     ""},
        // Records follow the sorted names: a section that sorts elsewhere than it stands moves the
        // others, said once, at the first such section of the file.
        warning_case{"appended_section_sorts_first", glows,
                     glow("[glow00000]") + glow("[glow00001]", "4,5,6") + glow("[My_New_Glow]", "7,8,9"),
                     glow("[My_New_Glow]", "7,8,9") + glow("[glow00000]") + glow("[glow00001]", "4,5,6"),
                     ":9: warning: [My_New_Glow] becomes glow record 0, as records follow the sorted section names, "
                     "not the file's order; the 2 records after it move one place; name it so that it sorts where "
                     "it stands",
                     ""},
        warning_case{"inserted_section_sorts_first", glows,
                     glow("[glow00000]") + glow("[door glow]", "7,8,9") + glow("[glow00001]", "4,5,6"),
                     glow("[door glow]", "7,8,9") + glow("[glow00000]") + glow("[glow00001]", "4,5,6"),
                     ":5: warning: [door glow] becomes glow record 0, as records follow the sorted section names, "
                     "not the file's order; the 2 records after it move one place; name it so that it sorts where "
                     "it stands",
                     ""},
        warning_case{"renamed_section_sorts_last", glows,
                     glow("[glow00000]") + glow("[zz_door]", "7,8,9") + glow("[glow00002]", "4,5,6"),
                     glow("[glow00000]") + glow("[glow00002]", "4,5,6") + glow("[zz_door]", "7,8,9"),
                     ":5: warning: [zz_door] becomes glow record 2, as records follow the sorted section names, "
                     "not the file's order; name it so that it sorts where it stands",
                     ""},
        warning_case{"two_sections_sort_elsewhere", glows,
                     glow("[glow00000]") + glow("[glow00001]", "4,5,6") + glow("[B_new]", "7,8,9") +
                         glow("[A_new]", "1,1,1"),
                     glow("[A_new]", "1,1,1") + glow("[B_new]", "7,8,9") + glow("[glow00000]") +
                         glow("[glow00001]", "4,5,6"),
                     ":9: warning: [B_new] becomes glow record 1, as records follow the sorted section names, not "
                     "the file's order; the 2 records after it move one place; name it so that it sorts where it "
                     "stands (1 more section sorts elsewhere than it stands)",
                     ""},
        warning_case{"key_in_capitals", glows,
                     "[glow00000]\nposition = 1,2,3\nRadius = 4\nshader_texture_id = 5\n",
                     glow("[glow00000]", "1,2,3", "0"),
                     ":3: warning: [glow00000] unknown key 'Radius'; did you mean 'radius'? The section has no "
                     "'radius'; built as 0, as no section comes before it in name order",
                     "", true}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A section's warnings come in the order of their lines, although the build reads its keys in the
// record's order (a light's colours before its position).
TEST(BuildWarnings, ComeInTheOrderOfTheirLines) {
  std::string text = light("7", "0.5,1,1");
  text.replace(text.find("position=0,0,0"), 14, "position=1,2");
  const built b = build_from(lights, text);
  const auto lines = output_lines(b.run.output);
  std::vector<std::string> warnings;
  for (const std::string& line : lines) {
    if (line.find(": warning: [light00000]") != std::string::npos) warnings.push_back(line);
  }
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                std::string(lights) + ":4: warning: [light00000] position '1,2' is read as 1,2,0: 2 of 3 numbers; "
                                      "the missing ones are 0",
                std::string(lights) + ":6: warning: [light00000] diffuse '0.5,1,1' is read as 0.5,1,1,0: 3 of 4 "
                                      "numbers; the missing ones are 0"}))
      << b.run.output;
}

// Records are built in name order; a file whose sections stand in another order still has its
// warnings said in the order of their lines.
TEST(BuildWarnings, ComeInTheOrderOfTheirLinesWhenSectionsSortElsewhere) {
  const built b = build_from(glows, glow("[glow00000]", "1,2,3", "4,5") + glow("[A_new]", "1,2,3", "abc"));
  std::vector<std::string> said;
  for (const std::string& line : output_lines(b.run.output)) {
    if (line.starts_with(std::string(glows) + ":")) said.push_back(line.substr(0, line.find(" warning")));
  }
  EXPECT_EQ(said, (std::vector<std::string>{std::string(glows) + ":3:", std::string(glows) + ":5:",
                                            std::string(glows) + ":7:"}))
      << b.run.output;
}

// A section inserted where its name sorts moves the records after it, as meant: no word.
TEST(BuildWarnings, ASectionInsertedWhereItSortsIsNoSlip) {
  const built b = build_from(glows, glow("[glow00000]") + glow("[glow00000a]") + glow("[glow00001]"));
  EXPECT_EQ(b.run.output.find(std::string(glows) + ":"), std::string::npos) << b.run.output;
}

// A glow's shader number counts in the folder's shader list: names 1 to N, 0 the empty name.
TEST(BuildWarnings, AShaderNumberBeyondTheListIsNamed) {
  for (const bool windows_ends : {false, true}) {
    SCOPED_TRACE(windows_ends ? "CR LF" : "LF");
    const auto ends = [&](const std::string& text) { return windows_ends ? windows_line_ends(text) : text; };
    level_folder dir;
    dir.write_level({});
    write_file(dir.file("FSL_SHADERS.txt"), ends("effects\\glow\neffects\\sun\n"));
    write_file(dir.file(glows), ends(glow("[glow00000]", "1,2,3", "4", "2") + glow("[glow00001]", "1,2,3", "4", "3") +
                                     glow("[glow00002]", "1,2,3", "4", "0")));
    const tool_run r = run_levelc(dir.path(), {"c"});
    EXPECT_EQ(r.status, 0) << r.output;
    const auto lines = output_lines(r.output);
    std::vector<std::string> said;
    for (const std::string& line : lines) {
      if (line.starts_with(std::string(glows) + ":")) said.push_back(line);
    }
    EXPECT_EQ(said, std::vector<std::string>{std::string(glows) +
                                             ":8: warning: [glow00001] shader_texture_id '3' names no shader: "
                                             "FSL_SHADERS.txt holds 2 names, numbered 1 to 2 (0 is the empty name)"})
        << r.output;
  }
}

// The shader list's slips: each warned at its line, and every byte still built as written.
struct shader_case {
  const char* name;
  std::string text;     // with LF line ends
  std::string warning;  // after "FSL_SHADERS.txt"
};

class ShaderListWarnings : public ::testing::TestWithParam<shader_case> {};

TEST_P(ShaderListWarnings, NameTheLineAndKeepTheBytes) {
  const auto& c = GetParam();
  for (const bool windows_ends : {false, true}) {
    SCOPED_TRACE(windows_ends ? "CR LF" : "LF");
    level_folder dir;
    dir.write_level({});
    write_file(dir.file("FSL_SHADERS.txt"), windows_ends ? windows_line_ends(c.text) : c.text);
    const tool_run r = run_levelc(dir.path(), {"c"});
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> said;
    for (const std::string& line : output_lines(r.output)) {
      if (line.starts_with("FSL_SHADERS.txt:")) said.push_back(line);
    }
    EXPECT_EQ(said, std::vector<std::string>{"FSL_SHADERS.txt" + c.warning}) << r.output;
    // The names as written: the count, the empty name 0, then one name a line.
    std::string names;
    std::uint32_t count = 1;
    for (std::size_t at = 0; at < c.text.size();) {
      const std::size_t lf = c.text.find('\n', at);
      const std::string line = c.text.substr(at, lf - at);
      names += line;
      names += '\0';
      // A 0 byte inside a line ends a name there.
      count += 1 + static_cast<std::uint32_t>(std::count(line.begin(), line.end(), '\0'));
      at = lf + 1;
    }
    const std::string chunk = std::string(1, static_cast<char>(count)) + std::string(4, '\0') + names;
    const std::string level = dir.contents("level.new");
    ASSERT_GE(level.size(), 8u);
    EXPECT_EQ(level.substr(8), chunk);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Build, ShaderListWarnings,
    ::testing::Values(
        shader_case{"empty_file", "", ":1: warning: the file is empty: a level built from it has no shader names"},
        shader_case{"empty_last_line", "a\nb\n\n",
                    ":3: warning: an empty last line: it adds an empty shader name, number 3"},
        shader_case{"empty_last_lines", "a\n\n\n",
                    ":2: warning: the last 2 lines are empty: each adds an empty shader name, from number 2"},
        shader_case{"blank_after_a_name", "a\neffects\\glow \n",
                    ":2: warning: shader name 2 'effects\\glow ' ends with a blank, which stays in the name"},
        shader_case{"a_0_byte_inside_a_name", std::string("a\neffects\0glow\nb\n", 17),
                    ":2: warning: line 2 holds a 0 byte, which ends a name: the line gives 2 names, and every later "
                    "number moves"},
        shader_case{"tab_before_a_name", "\teffects\\glow\nb\n",
                    ":1: warning: shader name 1 '\\teffects\\glow' starts with a blank, which stays in the name"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// Values a user writes within range are no slips: negative coordinates and directions, 0 for
// a length, colours up to 2 or with decimals, a radius of 4.5 written with its point.
TEST(BuildWarnings, ValuesWithinRangeGiveNone) {
  const built g = build_from(glows, glow("[glow00000]", "-25.5,9.75,-134", "0") + glow("[glow00001]", "-1,-2,-3", "4.5"));
  EXPECT_EQ(g.run.output.find(std::string(glows) + ":"), std::string::npos) << g.run.output;
  std::string text = replaced(light("7", "2,2,2,2"), "direction=0,0,0", "direction=-0.6,-0.8,0");
  text = replaced(text, "position=0,0,0", "position=-1e3,-0,-7.25");
  text = replaced(text, "specular=0,0,0,0", "specular=200.5,0.5,1,1");
  text = replaced(text, "ambient=0,0,0,0", "ambient=1,1,1,255");
  text = replaced(text, "theta=1", "theta=-1");
  const built l = build_from(lights, text);
  EXPECT_EQ(l.run.output.find(std::string(lights) + ":"), std::string::npos) << l.run.output;
}

// A file without slips, as the split writes it, gives no warning about its text (the build
// only says that the folder, made by hand, has no record, that the level beside it is empty,
// and that the other text files of the folder are missing).
TEST(BuildWarnings, CleanFilesGiveNone) {
  const built g = build_from(glows, glow("[glow00000]") + glow("[glow00001]", "-1.5,0,2"));
  EXPECT_EQ(g.run.output.find(std::string(glows) + ":"), std::string::npos) << g.run.output;
  EXPECT_NE(g.run.output.find(console(", 4 warnings; read them above; --strict makes them fail the run\n")), std::string::npos) << g.run.output;
  const built l = build_from(lights, light());
  EXPECT_EQ(l.run.output.find(std::string(lights) + ":"), std::string::npos) << l.run.output;
  EXPECT_NE(l.run.output.find(console(", 4 warnings; read them above; --strict makes them fail the run\n")), std::string::npos) << l.run.output;
}

}  // namespace
}  // namespace levelc
