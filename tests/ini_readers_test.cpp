// The typed readers: what each makes of a value's text, that a missing key leaves the
// destination untouched, and that they find values through parents like read_string.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "ini/ini.h"
#include "io/diagnostics.h"

namespace levelc {
namespace {

// A document with one section "s" holding the item "v" with the given value.
class OneValue {
 public:
  // Loads the one-item document and checks that it reads back the same text, so a later mismatch
  // is down to the reader under test and not the parser. The checks are EXPECT because
  // GoogleTest's ASSERT macros return from the function, which a constructor does not allow.
  explicit OneValue(const std::string& value) {
    EXPECT_TRUE(doc.load_from_text("[s]\nv = " + value + "\n"));
    EXPECT_EQ(doc.get_string("s", "v"), value) << "the value must survive the parser unchanged";
  }
  // Must stay declared above doc: members are initialised in declaration order, and doc is
  // constructed from this list.
  io::diagnostic_list said;
  ini doc{said};
};

struct vec_case {
  const char* text;
  color4 want;  // the first three serve read_vec3
};

// Each case runs through both read_color4 and read_vec3, so one table pins the two readers to the
// same cutting and conversion.
class VectorReaders : public ::testing::TestWithParam<vec_case> {};

TEST_P(VectorReaders, TakeTheFirstCommaSeparatedPieces) {
  OneValue v(GetParam().text);
  const color4& want = GetParam().want;
  // Nine is in no expected result, so a component the reader fails to write shows up. For "1,2"
  // the last two components must become 0, not stay 9.
  color4 colour{9, 9, 9, 9};
  vec3 vec{9, 9, 9};
  // Drops whatever loading and the constructor's lookup said, so that the empty text expected
  // below speaks for the two reads alone.
  v.said.clear();
  ASSERT_TRUE(v.doc.read_color4(colour, "s", "v"));
  ASSERT_TRUE(v.doc.read_vec3(vec, "s", "v"));
  EXPECT_EQ(colour, want);
  EXPECT_EQ(vec, (vec3{want[0], want[1], want[2]}));
  EXPECT_EQ(v.said.text(), "");
}

// An empty piece keeps its place: "1,,3" gives 1, 0, 3. Blanks do not separate: "1 2 3" is one
// piece whose conversion stops at the first blank, giving 1 and then zeros. A fifth piece is
// dropped, text that is no number gives 0, and 1e39 lies beyond the largest float (about 3.4e38),
// so it becomes infinity with its sign kept.
INSTANTIATE_TEST_SUITE_P(
    Ltx, VectorReaders,
    ::testing::Values(vec_case{"", {0, 0, 0, 0}}, vec_case{"1,2", {1, 2, 0, 0}}, vec_case{"1,,3", {1, 0, 3, 0}},
                      vec_case{"1 2 3", {1, 0, 0, 0}}, vec_case{"1,2,3,4,5", {1, 2, 3, 4}},
                      vec_case{"0.5,0.25", {0.5f, 0.25f, 0, 0}},
                      vec_case{"1.000000,2.500000,-3.000000,0.100000", {1, 2.5f, -3, 0.1f}},
                      vec_case{"1 , 2\t,\t3 ,4", {1, 2, 3, 4}}, vec_case{",7", {0, 7, 0, 0}},
                      vec_case{"x,1e39,-1e39,abc", {0, std::numeric_limits<float>::infinity(),
                                                     -std::numeric_limits<float>::infinity(), 0}}));

struct float_case {
  const char* text;
  float want;
};

class ReadFloat : public ::testing::TestWithParam<float_case> {};

TEST_P(ReadFloat, ConvertsTheWholeText) {
  OneValue v(GetParam().text);
  float got = 9;
  ASSERT_TRUE(v.doc.read_float(got, "s", "v"));
  // Compares bit patterns because -0.0f == 0.0f is true: a plain comparison would accept a lost
  // sign for "-0.000000".
  EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(GetParam().want)) << got;
}

// Conversion takes the longest numeric start, so "1.5,2" stops at the comma and gives 1.5. 1e-50
// is below the smallest float above zero (about 1.4e-45) and becomes 0; the hexadecimal form
// 0x1p-2 is 1 times 2 to the power -2, or 0.25.
INSTANTIATE_TEST_SUITE_P(Ltx, ReadFloat,
                         ::testing::Values(float_case{"4.000000", 4.0f}, float_case{"1.5,2", 1.5f},
                                           float_case{"abc", 0.0f}, float_case{"", 0.0f},
                                           float_case{"-0.000000", -0.0f}, float_case{"0.100000", 0.1f},
                                           float_case{"-inf", -std::numeric_limits<float>::infinity()},
                                           float_case{"1e-50", 0.0f}, float_case{"0x1p-2", 0.25f}));

// Kept out of the table above because a NaN has many bit patterns; only its being a NaN and its
// sign are fixed here.
TEST(ReadFloat, NotANumberKeepsItsSign) {
  for (const auto& [text, negative] : {std::pair{"nan", false}, std::pair{"-nan", true}}) {
    OneValue v(text);
    float got = 0;
    ASSERT_TRUE(v.doc.read_float(got, "s", "v"));
    EXPECT_TRUE(std::isnan(got)) << text;
    EXPECT_EQ(std::signbit(got), negative) << text;
  }
}

struct int_case {
  const char* text;
  std::uint32_t want;  // the 32 bits stored
};

class ReadInt : public ::testing::TestWithParam<int_case> {};

// Runs the same text through the unsigned and the signed overload. Casting the signed result back
// to unsigned keeps its bits, so one expected value serves both.
TEST_P(ReadInt, KeepsTheLow32Bits) {
  OneValue v(GetParam().text);
  std::uint32_t as_unsigned = 9;
  std::int32_t as_signed = 9;
  ASSERT_TRUE(v.doc.read_int(as_unsigned, "s", "v"));
  ASSERT_TRUE(v.doc.read_int(as_signed, "s", "v"));
  EXPECT_EQ(as_unsigned, GetParam().want);
  EXPECT_EQ(static_cast<std::uint32_t>(as_signed), GetParam().want);
}

// Values past 32 bits wrap: 4294967296 is 2 to the power 32, whose low 32 bits are 0, and
// -2147483649 leaves 0x7FFFFFFF. The twenty-digit texts do not wrap but act as if clamped to the
// signed 64-bit limits first: the low half of the largest is all ones, that of the smallest is 0.
INSTANTIATE_TEST_SUITE_P(
    Ltx, ReadInt,
    ::testing::Values(int_case{"7", 7}, int_case{"3.9", 3}, int_case{"12abc", 12}, int_case{"abc", 0},
                      int_case{"-1", 0xFFFFFFFF}, int_case{"4294967295", 0xFFFFFFFF},
                      int_case{"2147483647", 0x7FFFFFFF}, int_case{"2147483648", 0x80000000},
                      int_case{"-2147483648", 0x80000000}, int_case{"-2147483649", 0x7FFFFFFF},
                      int_case{"4294967296", 0}, int_case{"99999999999999999999", 0xFFFFFFFF},
                      int_case{"-99999999999999999999", 0}));

struct u16_case {
  const char* text;
  std::uint16_t want;
};

class ReadU16 : public ::testing::TestWithParam<u16_case> {};

TEST_P(ReadU16, KeepsTheLow16Bits) {
  OneValue v(GetParam().text);
  std::uint16_t got = 9;
  ASSERT_TRUE(v.doc.read_u16(got, "s", "v"));
  EXPECT_EQ(got, GetParam().want);
}

// 70000 - 65536 = 4464, and 65536 itself leaves 0. Both -1 and 4294967295 have sixteen low one
// bits, hence 65535.
INSTANTIATE_TEST_SUITE_P(Ltx, ReadU16,
                         ::testing::Values(u16_case{"12", 12}, u16_case{"65535", 65535}, u16_case{"65536", 0},
                                           u16_case{"70000", 4464}, u16_case{"-1", 65535},
                                           u16_case{"4294967295", 65535}, u16_case{"x", 0}));

TEST(Readers, MissingKeyLeavesEveryDestinationUntouched) {
  io::diagnostic_list said;
  ini doc(said);
  ASSERT_TRUE(doc.load_from_text("[s]\nother = 1\n"));
  // Every destination starts with its own non-zero values, so zeroing one or storing into the
  // wrong one would be noticed.
  color4 colour{1, 2, 3, 4};
  vec3 vec{5, 6, 7};
  float f = 8;
  std::int32_t i = 9;
  std::uint32_t u = 10;
  std::uint16_t h = 11;
  said.clear();
  EXPECT_FALSE(doc.read_color4(colour, "s", "k"));
  EXPECT_FALSE(doc.read_vec3(vec, "s", "k"));
  EXPECT_FALSE(doc.read_float(f, "s", "k"));
  EXPECT_FALSE(doc.read_int(i, "s", "k"));
  EXPECT_FALSE(doc.read_int(u, "s", "k"));
  // Asks for a missing section where the others ask for a missing key, to cover the lookup's other
  // way of failing.
  EXPECT_FALSE(doc.read_u16(h, "nowhere", "k"));
  EXPECT_EQ(colour, (color4{1, 2, 3, 4}));
  EXPECT_EQ(vec, (vec3{5, 6, 7}));
  EXPECT_EQ(f, 8);
  EXPECT_EQ(i, 9);
  EXPECT_EQ(u, 10u);
  EXPECT_EQ(h, 11);
  // The lookup's lines are the only output, one set per reader.
  const std::string missing = "key 'k' not found in section s' \n";
  // The text is compared whole, so a reader that looked its key up twice, or added a line of its
  // own, would fail here.
  EXPECT_EQ(said.text(), missing + missing + missing + missing + missing + "section 'nowhere' not found\n");
}

TEST(Readers, FindValuesThroughParentsWithTheLookupLines) {
  io::diagnostic_list said;
  ini doc(said);
  {
    said.clear();
    // The section glow has no items of its own, so each read below has to go to base. The id 70000
    // also shows that an inherited value is narrowed like a direct one, to 4464.
    ASSERT_TRUE(doc.load_from_text("[base]\nposition = 1,2,3\nradius = 4\nid = 70000\n[glow] : base\n"));
  }
  said.clear();
  vec3 position{};
  float radius = 0;
  std::uint16_t id = 0;
  ASSERT_TRUE(doc.read_vec3(position, "glow", "position"));
  ASSERT_TRUE(doc.read_float(radius, "glow", "radius"));
  ASSERT_TRUE(doc.read_u16(id, "glow", "id"));
  EXPECT_EQ(position, (vec3{1, 2, 3}));
  EXPECT_EQ(radius, 4.0f);
  EXPECT_EQ(id, 4464);
  EXPECT_EQ(said.text(),
            "key 'position' not found in section glow' \nparent defined as 'base'\n"
            "key 'radius' not found in section glow' \nparent defined as 'base'\n"
            "key 'id' not found in section glow' \nparent defined as 'base'\n");
}

TEST(Readers, ReadBackWhatTheGlowFileHolds) {
  io::diagnostic_list said;
  ini doc(said);
  ASSERT_TRUE(doc.load_from_text(
      "[glow00000]\nposition = 1.000000,2.500000,-3.000000\nradius = 4.000000\nshader_texture_id = 12\n\n"));
  // The names come from the document's own section list and are passed straight back to the
  // readers as the section to search.
  for (const auto& [name, its] : doc.sections()) {
    vec3 position{};
    float radius = 0;
    std::uint16_t shader = 0;
    EXPECT_TRUE(doc.read_vec3(position, name, "position"));
    EXPECT_TRUE(doc.read_float(radius, name, "radius"));
    EXPECT_TRUE(doc.read_u16(shader, name, "shader_texture_id"));
    // These numbers have exact binary forms, so comparing for equality needs no tolerance.
    EXPECT_EQ(position, (vec3{1.0f, 2.5f, -3.0f}));
    EXPECT_EQ(radius, 4.0f);
    EXPECT_EQ(shader, 12);
  }
}

}  // namespace
}  // namespace levelc
