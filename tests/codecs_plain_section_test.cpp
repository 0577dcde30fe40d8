// A section laid out as the split writes it is read in one pass over its text. That reading
// must take exactly the sections whose item lines, cut as the document cuts them, are the
// record's keys in order with values taken whole, and give the same bytes; any other section
// goes to the record builder, which reads it through the lookups.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/light_type.h"
#include "codecs/record_fields.h"
#include "codecs/record_kinds.h"
#include "codecs/record_warnings.h"
#include "ini/ini.h"
#include "testing/temp_folder.h"
#include "tests/codecs_example_light.h"

namespace levelc::codecs {
namespace {

const std::string glow_lines =
    "position = 1.000000,2.500000,-3.000000\n"
    "radius = 4.500000\n"
    "shader_texture_id = 3\n";

// The record as the document's own cutting of the lines gives it, when the lines are the
// record's keys in order and every value is taken whole; nothing otherwise.
std::optional<std::vector<std::byte>> record_by_cut_lines(const record_layout& layout, const ini& doc) {
  const std::span<const ltx_item> lines = doc.item_lines(doc.section_name(0));
  if (!laid_out_as_written(layout, lines)) return std::nullopt;
  std::vector<std::byte> record(layout.size);
  for (std::size_t line = 0; line < lines.size(); ++line) {
    const record_field& field = layout.fields[layout.text_order[line]];
    std::byte* const bytes = record.data() + field.offset;
    if (field.kind == field_kind::light_type) {
      const auto type = light_type_from_text(lines[line].value);
      if (!type) return std::nullopt;
      io::write_u32_le(bytes, *type);
      continue;
    }
    ltx_reading reading;
    take_field(field.kind, lines[line].value, bytes, reading);
    if (reading.how != ltx_reading::taken::whole) return std::nullopt;
    if (float_out_of_range(field, bytes) && !float_range_note(field, lines[line].value, bytes).empty())
      return std::nullopt;
  }
  return record;
}

struct plain_case {
  const char* name;
  const record_layout* layout;
  std::string body;  // the text after the section's header line
  bool taken;        // read in one pass; otherwise left to the builder
};

class PlainSection : public ::testing::TestWithParam<plain_case> {};

TEST_P(PlainSection, TakesOnlyWhatTheCutLinesGiveWholeAndTheSameBytes) {
  const plain_case& c = GetParam();
  ini doc;
  ASSERT_TRUE(doc.load_from_text("[s]\n" + c.body));
  ASSERT_EQ(doc.section_count(), 1u);
  const std::string_view body = doc.sections_view().body(0);
  std::vector<std::byte> record(c.layout->size);
  const bool taken = build_plain_section(*c.layout, body, record.data());
  EXPECT_EQ(taken, c.taken);
  const auto expected = record_by_cut_lines(*c.layout, doc);
  if (taken) {
    ASSERT_TRUE(expected.has_value()) << "taken in one pass, but the cut lines are not plain";
    EXPECT_EQ(record, *expected);
  }
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// The example light's item lines, without its header and the empty line that ends it.
const std::string light_lines = [] {
  const std::string_view section = testing_support::example_section;
  const std::size_t body = section.find('\n') + 1;
  return std::string(section.substr(body, section.size() - body - 1));
}();

INSTANTIATE_TEST_SUITE_P(
    Bodies, PlainSection,
    ::testing::Values(
        // As the split writes them: taken.
        plain_case{"glow_as_split", &glow_layout, glow_lines + "\n", true},
        plain_case{"glow_with_windows_line_ends", &glow_layout, testing_support::windows_line_ends(glow_lines + "\n"), true},
        plain_case{"glow_last_line_without_its_end", &glow_layout, glow_lines.substr(0, glow_lines.size() - 1), true},
        plain_case{"glow_followed_by_blank_lines", &glow_layout, glow_lines + "\n \t\n\r\n", true},
        plain_case{"light_as_split", &light_layout, light_lines + "\n", true},
        plain_case{"light_with_a_type_by_number", &light_layout, replaced(light_lines, "spot", "UNKNOWN_0x7"), true},
        plain_case{"carriage_return_alone_at_the_end", &glow_layout, glow_lines.substr(0, glow_lines.size() - 1) + "\r", true},
        plain_case{"value_with_a_blank_inside", &glow_layout, replaced(glow_lines, "2.500000,", "2.500000, "), true},
        // Cut otherwise by the document, or said by the builder: left to the builder.
        plain_case{"blank_after_a_value", &glow_layout, replaced(glow_lines, "4.500000", "4.500000 "), false},
        plain_case{"tab_before_a_value", &glow_layout, replaced(glow_lines, "= 4.5", "= \t4.5"), false},
        plain_case{"two_carriage_returns", &glow_layout, replaced(glow_lines, "4.500000\n", "4.500000\r\r\n"), false},
        plain_case{"no_blanks_around_the_equals", &glow_layout, replaced(glow_lines, "radius = ", "radius="), false},
        plain_case{"blank_before_a_key", &glow_layout, replaced(glow_lines, "radius", " radius"), false},
        plain_case{"comment_after_a_value", &glow_layout, replaced(glow_lines, "4.500000", "4.500000 ; big"), false},
        plain_case{"comment_line_after_the_keys", &glow_layout, glow_lines + "; the end\n", false},
        plain_case{"blank_line_between_keys", &glow_layout, replaced(glow_lines, "radius", "\nradius"), false},
        plain_case{"keys_in_another_order", &glow_layout,
                   "radius = 4.500000\nposition = 1.000000,2.500000,-3.000000\nshader_texture_id = 3\n", false},
        plain_case{"a_key_missing", &glow_layout, "position = 1.000000,2.500000,-3.000000\nradius = 4.500000\n", false},
        plain_case{"an_unknown_key_after_the_keys", &glow_layout, glow_lines + "colour = 1\n", false},
        plain_case{"a_key_given_again", &glow_layout, glow_lines + "radius = 8\n", false},
        plain_case{"decimal_comma", &glow_layout, replaced(glow_lines, "4.500000", "4,5"), false},
        plain_case{"empty_value", &glow_layout, replaced(glow_lines, "4.500000", ""), false},
        plain_case{"multi_line_value", &glow_layout, replaced(glow_lines, "4.500000", "<< END\n4.5\nEND"), false},
        plain_case{"nul_in_a_value", &glow_layout, replaced(glow_lines, "4.5", std::string("4\0.5", 4)), false},
        plain_case{"float_beyond_the_largest", &glow_layout, replaced(glow_lines, "4.500000", "1e39"), false},
        plain_case{"type_that_names_nothing", &light_layout, replaced(light_lines, "spot", "Spot"), false},
        plain_case{"key_with_another_case", &light_layout, replaced(light_lines, "range", "Range"), false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace levelc::codecs
