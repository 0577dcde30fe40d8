// What a new level changes against the level it replaces: which records count as moved,
// changed, added and removed, which shader numbers name another shader, the line that counts
// them, and the warnings of a shader list whose numbers move or whose names change encoding.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/record_kinds.h"
#include "codecs/shader_encoding.h"
#include "io/endian.h"
#include "level/changes.h"
#include "level/shader_changes.h"

namespace levelc::changes {
namespace {

// A glow record: position, radius, shader id.
std::array<std::byte, 18> glow(float x, float y, float z, float radius, std::uint16_t shader) {
  std::array<std::byte, 18> r{};
  io::write_f32_le(r.data(), x);
  io::write_f32_le(r.data() + 4, y);
  io::write_f32_le(r.data() + 8, z);
  io::write_f32_le(r.data() + 12, radius);
  io::write_u16_le(r.data() + 16, shader);
  return r;
}

std::vector<std::byte> glows(std::initializer_list<std::array<std::byte, 18>> records) {
  std::vector<std::byte> data;
  for (const auto& r : records) data.insert(data.end(), r.begin(), r.end());
  return data;
}

struct compare_case {
  const char* name;
  std::vector<std::byte> now;
  std::vector<std::byte> before;
  std::vector<change> expected;
};

class Compare : public ::testing::TestWithParam<compare_case> {};

TEST_P(Compare, NamesEachRecordThatDiffers) {
  const auto& c = GetParam();
  EXPECT_EQ(compare(codecs::glow_layout, c.now, c.before), c.expected);
}

const auto a = glow(1, 2, 3, 4, 5);
const auto b = glow(-10, 0, 7, 1, 2);
using namespace change_flag;

INSTANTIATE_TEST_SUITE_P(
    Records, Compare,
    ::testing::Values(
        compare_case{"same", glows({a, b}), glows({a, b}), {}},
        // Only the height: the place from above is the same, yet the record has moved.
        compare_case{"moved_up", glows({a, glow(-10, 5, 7, 1, 2)}), glows({a, b}), {{1, moved}}},
        compare_case{"radius_changed", glows({glow(1, 2, 3, 4.5f, 5), b}), glows({a, b}), {{0, changed}}},
        compare_case{"shader_changed", glows({glow(1, 2, 3, 4, 6)}), glows({a}), {{0, changed}}},
        compare_case{"moved_and_changed", glows({a, glow(0, 0, 0, 9, 2)}), glows({a, b}), {{1, moved | changed}}},
        // -0 reads as 0 but is other bytes: the level would change.
        compare_case{"negative_zero", glows({glow(1, 2, 3, 4, 5)}), glows({glow(1, 2, 3, 4, 5)}), {}},
        compare_case{"sign_of_zero", glows({glow(-0.0f, 0, 0, 1, 0)}), glows({glow(0, 0, 0, 1, 0)}), {{0, moved}}},
        compare_case{"added_at_the_end", glows({a, b, a}), glows({a, b}), {{2, added}}},
        compare_case{"removed_at_the_end", glows({a}), glows({a, b, b}), {{1, removed}, {2, removed}}},
        // A record taken out of the middle shifts every later one down by one index.
        compare_case{"removed_in_the_middle", glows({a, a}), glows({a, b, a}), {{1, moved | changed}, {2, removed}}},
        compare_case{"nothing_before", glows({a}), {}, {{0, added}}},
        compare_case{"nothing_now", {}, glows({b}), {{0, removed}}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(Compare, LightsComparePositionApartFromTheOtherFields) {
  std::vector<std::byte> before(codecs::light_layout.size * 2, std::byte{0});
  auto now = before;
  io::write_f32_le(now.data() + 56 + 8, 3.0f);  // record 0: position z
  io::write_f32_le(now.data() + codecs::light_layout.size + 8, 0.5f);  // record 1: diffuse r
  EXPECT_EQ(compare(codecs::light_layout, now, before), (std::vector<change>{{0, moved}, {1, changed}}));
}

// A shader chunk of the names 1 to n, as a build stores them.
std::vector<std::byte> shader_chunk(const std::vector<std::string>& names) {
  std::vector<std::byte> data(5, std::byte{0});
  io::write_u32_le(data.data(), static_cast<std::uint32_t>(names.size() + 1));
  for (const std::string& name : names) {
    for (const char c : name) data.push_back(static_cast<std::byte>(c));
    data.push_back(std::byte{0});
  }
  return data;
}

TEST(ShaderNames, AreReadByNumberUpToTheCount) {
  EXPECT_EQ(shader_names(shader_chunk({"a", "", "b\\c"})), (std::vector<std::string>{"", "a", "", "b\\c"}));
  EXPECT_EQ(shader_names({}), std::vector<std::string>{""});
  // A count of 2 stops after the first name, whatever follows.
  auto data = shader_chunk({"a", "b"});
  io::write_u32_le(data.data(), 2);
  EXPECT_EQ(shader_names(data), (std::vector<std::string>{"", "a"}));
}

// A glow's number that now names another shader is a change, though the record's bytes are the
// same; a number changed to follow its name that moved is one too (its bytes differ).
TEST(Compare, AGlowWhoseNumberNamesAnotherShaderIsChanged) {
  const std::vector<std::string> before{"", "fire", "water"};
  const std::vector<std::string> now{"", "smoke", "fire", "water"};
  const shader_lists lists{now, before};
  const auto records = glows({glow(0, 0, 0, 1, 1), glow(0, 0, 0, 1, 2), glow(0, 0, 0, 1, 0)});
  EXPECT_EQ(compare(codecs::glow_layout, records, records, &lists), (std::vector<change>{{0, changed}, {1, changed}}));
  EXPECT_EQ(shaders_renamed(codecs::glow_layout, records, records, lists), 2u);
  // Without the lists only bytes count.
  EXPECT_TRUE(compare(codecs::glow_layout, records, records).empty());
  // A number beyond the list names nothing, now as before: no change.
  const auto beyond = glows({glow(0, 0, 0, 1, 9)});
  EXPECT_TRUE(compare(codecs::glow_layout, beyond, beyond, &lists).empty());
}

TEST(Summary, CountsEachKindInOneLine) {
  summary s;
  EXPECT_EQ(s.line("maps/level"), "against 'maps/level': nothing changed");
  s.lights.count({{0, moved}});
  s.glows.count({{0, changed}, {3, moved | changed}, {5, added}});
  s.shader_names_changed = 2;
  count_chunk(s, true, 10, true, 12);
  count_chunk(s, true, 10, true, 10);
  count_chunk(s, false, 0, true, 10);
  EXPECT_EQ(s.line("maps/level"),
            "against 'maps/level': 1 light moved, 1 glow moved, 2 glows changed, 1 glow added, 2 shader names "
            "changed, 1 chunk of another size, 1 chunk left out");
}

struct list_case {
  const char* name;
  std::vector<std::string> now;
  std::vector<std::string> before;
  std::size_t line;      // 0: no warning
  std::string contains;  // a piece of the warning
  std::size_t changed, added, removed;
};

class ShaderLists : public ::testing::TestWithParam<list_case> {};

TEST_P(ShaderLists, WarnWhereNumbersMoveOrANameChangesItsEncoding) {
  const auto& c = GetParam();
  auto with_zero = [](std::vector<std::string> names) {
    names.insert(names.begin(), std::string());
    return names;
  };
  const auto now = with_zero(c.now), before = with_zero(c.before);
  summary s;
  const std::vector<shader_warning> warnings = compare_shader_lists(now, before, 7, s);
  if (c.line == 0) {
    EXPECT_TRUE(warnings.empty()) << warnings.front().what;
  } else {
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].line, c.line);
    EXPECT_NE(warnings[0].what.find(c.contains), std::string::npos) << warnings[0].what;
  }
  EXPECT_EQ(s.shader_names_changed, c.changed);
  EXPECT_EQ(s.shader_names_added, c.added);
  EXPECT_EQ(s.shader_names_removed, c.removed);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ShaderLists,
    ::testing::Values(
        list_case{"same", {"a", "b", "c"}, {"a", "b", "c"}, 0, "", 0, 0, 0},
        list_case{"added_at_the_end", {"a", "b", "c", "d"}, {"a", "b", "c"}, 0, "", 0, 1, 0},
        list_case{"removed_at_the_end", {"a", "b"}, {"a", "b", "c"}, 0, "", 0, 0, 1},
        list_case{"renamed_in_place", {"a", "x", "c"}, {"a", "b", "c"}, 0, "", 1, 0, 0},
        list_case{"inserted_in_the_middle", {"a", "x", "b", "c"}, {"a", "b", "c"}, 2,
                  "1 shader name inserted here moves the numbers of the 2 names after it: 7 glows now name another "
                  "shader, and the level's other chunks name shaders by number too",
                  2, 1, 0},
        list_case{"two_inserted_first", {"x", "y", "a", "b"}, {"a", "b"}, 1,
                  "2 shader names inserted here move the numbers of the 2 names after them", 2, 2, 0},
        list_case{"empty_line_inserted", {"a", "", "b", "c"}, {"a", "b", "c"}, 2,
                  "an empty line here adds an empty shader name, which moves the numbers of the 2 names after it", 2,
                  1, 0},
        list_case{"deleted_in_the_middle", {"a", "c"}, {"a", "b", "c"}, 2,
                  "the level's shader name 2 'b' is missing here, which moves the numbers of the 1 name after it", 1,
                  0, 1},
        list_case{"emptied_in_the_middle", {"a", "", "c"}, {"a", "b", "c"}, 2,
                  "shader name 2 is empty, where the level has 'b': 7 glows now name another shader", 1, 0, 0},
        // A 0 byte typed into a name makes two of it: no one run was inserted.
        list_case{"split_in_two", {"a", "b", "c", "d"}, {"a", "bc", "d"}, 2,
                  "from this name on the list differs from the level's, and it holds 4 names where the level has 3",
                  2, 1, 0},
        list_case{"saved_as_utf8", {"a", "d\xC3\xA9" "cals\\pf\xC3\xBCtze_01"}, {"a", "d\xE9" "cals\\pf\xFCtze_01"}, 2,
                  "saved as UTF-8: the level holds the name in the Windows code page (ANSI)", 1, 0, 0},
        list_case{"saved_as_ansi", {"d\xE9" "cals"}, {"d\xC3\xA9" "cals"}, 1,
                  "saved in the Windows code page (ANSI): the level holds the name as UTF-8", 1, 0, 0}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(ShaderEncoding, TellsUtf8FromTheWindowsCodePage) {
  EXPECT_TRUE(codecs::is_utf8("effects\\glow_01"));
  EXPECT_TRUE(codecs::is_utf8("d\xC3\xA9" "cals \xE2\x82\xAC \xF0\x9F\x94\xA5"));
  for (const char* bad : {"d\xE9" "cals", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3"})
    EXPECT_FALSE(codecs::is_utf8(bad)) << bad;
  EXPECT_EQ(codecs::windows_1252_as_utf8("plain"), std::nullopt);
  EXPECT_EQ(codecs::windows_1252_as_utf8("\x80 \xE9 \x81"), "\xE2\x82\xAC \xC3\xA9 \xC2\x81");
}

TEST(ShaderEncoding, NamesASplitCannotGiveBackThroughAnEditor) {
  const std::vector<std::string> names{"", "fine", "d\xE9" "cals", "two\nlines", "cr\r", "d\xC3\xA9" "cals"};
  const auto slips = codecs::shader_name_slips(names);
  ASSERT_EQ(slips.size(), 3u);
  EXPECT_EQ(slips[0].number, 2u);
  EXPECT_NE(slips[0].what.find("is not UTF-8 (in the Windows code page it reads 'd\xC3\xA9" "cals')"), std::string::npos)
      << slips[0].what;
  EXPECT_EQ(slips[1].number, 3u);
  EXPECT_NE(slips[1].what.find("holds a line break"), std::string::npos);
  EXPECT_EQ(slips[2].number, 4u);
}

}  // namespace
}  // namespace levelc::changes
