// What the readers say about how they took a value's text (ltx_reading), beside what they
// store: the verdict never changes the value, and it points at the item and section found.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "ini/ini.h"
#include "io/diagnostics.h"

namespace levelc {
namespace {

using taken = ltx_reading::taken;

// Uses EXPECT because an ASSERT would need a function returning void. A failed load is reported,
// and the caller goes on with the document as it is.
ini& loaded(ini& doc, const std::string& value) {
  EXPECT_TRUE(doc.load_from_text("[s]\nv = " + value + "\n"));
  return doc;
}

// One text with a verdict and a stored value for each reader, since the same text can be whole for
// one type and out of range for another: 70000 fits a float and both 32-bit integers, but not 16
// bits.
struct scalar_case {
  const char* text;
  taken float_taken;
  float as_float;
  taken u16_taken;
  std::uint16_t as_u16;
  taken u32_taken;
  std::uint32_t as_u32;
  taken i32_taken;
  std::int32_t as_i32;
};

class ScalarReading : public ::testing::TestWithParam<scalar_case> {};

TEST_P(ScalarReading, SaysHowTheTextWasTakenAndStoresWhatTheReaderStores) {
  const auto& c = GetParam();
  io::diagnostic_list said;
  ini doc(said);
  loaded(doc, c.text);
  said.clear();
  // One reading serves all four calls below, so each successful read has to replace the verdict
  // left by the one before.
  ltx_reading reading;
  float f = 9;
  ASSERT_TRUE(doc.read_float(f, "s", "v", reading));
  EXPECT_EQ(reading.how, c.float_taken) << "float";
  EXPECT_EQ(f, c.as_float);
  std::uint16_t u16 = 9;
  ASSERT_TRUE(doc.read_u16(u16, "s", "v", reading));
  EXPECT_EQ(reading.how, c.u16_taken) << "u16";
  EXPECT_EQ(u16, c.as_u16);
  std::uint32_t u32 = 9;
  ASSERT_TRUE(doc.read_int(u32, "s", "v", reading));
  EXPECT_EQ(reading.how, c.u32_taken) << "u32";
  EXPECT_EQ(u32, c.as_u32);
  std::int32_t i32 = 9;
  ASSERT_TRUE(doc.read_int(i32, "s", "v", reading));
  EXPECT_EQ(reading.how, c.i32_taken) << "i32";
  EXPECT_EQ(i32, c.as_i32);
  // The readers without a reading store the same.
  float plain_f = 9;
  std::uint16_t plain_u16 = 9;
  // Reads again through the overloads without a reading, to show that asking for a verdict does
  // not change what is stored.
  ASSERT_TRUE(doc.read_float(plain_f, "s", "v"));
  ASSERT_TRUE(doc.read_u16(plain_u16, "s", "v"));
  EXPECT_EQ(plain_f, f);
  EXPECT_EQ(plain_u16, u16);
  // Even a text taken in part or out of range prints nothing; the verdict reaches the caller only
  // through the reading.
  EXPECT_EQ(said.text(), "");
}

// Short names that keep the tables' columns narrow; the vector and colour tests further down use
// them too.
constexpr auto whole = taken::whole;
constexpr auto in_part = taken::in_part;
constexpr auto none = taken::not_at_all;
constexpr auto range = taken::out_of_range;

// Out of range wins over in part: "70000x" has a tail left over, yet as u16 it is out of range and
// stores 4464. "1e3" is 1000 as a float, while the integer readers stop at the e and store 1. An
// out-of-range value still stores its low bits, so 2147483648 becomes INT32_MIN as i32. Rounding
// does not count against a float: 4294967295 has no exact float form and is still whole.
INSTANTIATE_TEST_SUITE_P(
    Ltx, ScalarReading,
    ::testing::Values(
        //            text        float          u16               u32                      i32
        scalar_case{"12", whole, 12, whole, 12, whole, 12, whole, 12},
        scalar_case{"12abc", in_part, 12, in_part, 12, in_part, 12, in_part, 12},
        scalar_case{"4,5", in_part, 4, in_part, 4, in_part, 4, in_part, 4},
        scalar_case{"1.5", whole, 1.5f, in_part, 1, in_part, 1, in_part, 1},
        scalar_case{"abc", none, 0, none, 0, none, 0, none, 0},
        scalar_case{"", none, 0, none, 0, none, 0, none, 0},
        scalar_case{"-", none, 0, none, 0, none, 0, none, 0},
        scalar_case{"65535", whole, 65535, whole, 65535, whole, 65535, whole, 65535},
        scalar_case{"70000", whole, 70000, range, 4464, whole, 70000, whole, 70000},
        scalar_case{"-1", whole, -1, range, 65535, range, 4294967295u, whole, -1},
        scalar_case{"4294967295", whole, 4294967295.0f, range, 65535, whole, 4294967295u, range, -1},
        scalar_case{"4294967296", whole, 4294967296.0f, range, 0, range, 0, range, 0},
        scalar_case{"2147483648", whole, 2147483648.0f, range, 0, whole, 2147483648u, range,
                    INT32_MIN},
        scalar_case{"70000x", in_part, 70000, range, 4464, in_part, 70000, in_part, 70000},
        scalar_case{"1e3", whole, 1000, in_part, 1, in_part, 1, in_part, 1}));

// Holds two verdicts: vec3_taken for the value as a whole, and piece_taken for the first piece
// that is not a whole number, or whole if there is none.
struct vector_case {
  const char* text;
  taken vec3_taken;
  std::size_t pieces;
  std::size_t bad_piece;  // meaningful when piece_taken is not whole
  taken piece_taken;
  vec3 as_vec3;
};

class VectorReading : public ::testing::TestWithParam<vector_case> {};

TEST_P(VectorReading, CountsThePiecesAndNamesTheFirstThatIsNoWholeNumber) {
  const auto& c = GetParam();
  io::diagnostic_list said;
  ini doc(said);
  loaded(doc, c.text);
  ltx_reading reading;
  vec3 v{9, 9, 9};
  ASSERT_TRUE(doc.read_vec3(v, "s", "v", reading));
  EXPECT_EQ(reading.how, c.vec3_taken);
  EXPECT_EQ(reading.pieces, c.pieces);
  EXPECT_EQ(reading.piece_taken, c.piece_taken);
  // With no bad piece there is no position to name, so the index is compared only when a piece was
  // found wanting.
  if (c.piece_taken != whole) {
    EXPECT_EQ(reading.piece, c.bad_piece);
  }
  EXPECT_EQ(v, c.as_vec3);
}

// A bad piece decides the verdict before a wrong count does: "1 2 3" is one piece instead of
// three, but is reported as in part because that piece has a tail. Only when the judged pieces are
// all whole does the count matter, as for "1,2" and "1,2,3,4". Positions start at 0, so in
// "1,abc,3" the bad piece is 1. Empty text has no pieces at all: the value is not taken, yet no
// piece is blamed.
INSTANTIATE_TEST_SUITE_P(
    Ltx, VectorReading,
    ::testing::Values(vector_case{"1,2,3", whole, 3, 0, whole, {1, 2, 3}},
                      vector_case{" 1 , 2 , 3 ", whole, 3, 0, whole, {1, 2, 3}},
                      vector_case{"1,2", taken::pieces, 2, 0, whole, {1, 2, 0}},
                      vector_case{"1,2,3,4", taken::pieces, 4, 0, whole, {1, 2, 3}},
                      vector_case{"1 2 3", in_part, 1, 0, in_part, {1, 0, 0}},
                      vector_case{"1,abc,3", none, 3, 1, none, {1, 0, 3}},
                      vector_case{"1,,3", none, 3, 1, none, {1, 0, 3}},
                      vector_case{"1,2,3x", in_part, 3, 2, in_part, {1, 2, 3}},
                      // Pieces beyond the third are counted, never judged.
                      vector_case{"1,2,3,x", taken::pieces, 4, 0, whole, {1, 2, 3}},
                      vector_case{"", none, 0, 0, whole, {0, 0, 0}}));

// The same "1,2,3" that is whole for read_vec3 in the table above has the wrong number of pieces
// here.
TEST(ColourReading, WantsFourPieces) {
  io::diagnostic_list said;
  ini doc(said);
  loaded(doc, "1,2,3");
  ltx_reading reading;
  color4 c{};
  ASSERT_TRUE(doc.read_color4(c, "s", "v", reading));
  EXPECT_EQ(reading.how, taken::pieces);
  EXPECT_EQ(reading.pieces, 3u);
  // A new section name makes sure the second read cannot meet the first value. The reading still
  // holds the earlier verdict, which this read must replace with whole.
  ASSERT_TRUE(doc.load_from_text("[t]\nv = 1,2,3,4\n"));
  ASSERT_TRUE(doc.read_color4(c, "t", "v", reading));
  EXPECT_EQ(reading.how, whole);
}

TEST(Reading, PointsAtTheItemAndTheSectionThatHoldsIt) {
  io::diagnostic_list said;
  ini doc(said);
  ASSERT_TRUE(doc.load_from_text("[base]\nradius = 4,5\n[g] : base\nother = 1\n"));
  said.clear();
  ltx_reading reading;
  float radius = 0;
  ASSERT_TRUE(doc.read_float(radius, "g", "radius", reading));
  // The section reported is the one that holds the item, base, and not g, where the search began.
  EXPECT_EQ(reading.found.section, "base");
  EXPECT_EQ(reading.found.item.key, "radius");
  EXPECT_EQ(reading.found.item.value, "4,5");
  // line_of goes by where the view lies in the document's text, so it needs the key the lookup
  // handed out. That key is on the second line, under [base].
  EXPECT_EQ(doc.line_of(reading.found.item.key), 2u);
  // The lookup's lines are those of read_string.
  EXPECT_EQ(said.text(), "key 'radius' not found in section g' \nparent defined as 'base'\n");
}

TEST(Reading, LeavesTheReadingAloneWhenTheKeyIsMissing) {
  io::diagnostic_list said;
  ini doc(said);
  loaded(doc, "abc");
  said.clear();
  ltx_reading reading;
  // A marker set beforehand, so that a reading reset to its default or filled in by the failed
  // lookup would be noticed.
  reading.how = taken::out_of_range;
  float f = 7;
  EXPECT_FALSE(doc.read_float(f, "s", "missing", reading));
  EXPECT_EQ(reading.how, taken::out_of_range);
  EXPECT_EQ(f, 7);
}

// Lines are counted as the parser counts them for its errors: every line, CR LF as one end,
// the lines of a multi-line value included; in any order of asking.
TEST(LineOf, CountsEveryLineOfTheText) {
  // Both line ends must give the same numbers, which fails if CR and LF are counted separately.
  for (const std::string end : {"\n", "\r\n"}) {
    io::diagnostic_list said;
    ini doc(said);
    // The lines are: 1 comment, 2 [a], 3 to 5 the multi-line value of k, 6 blank, 7 [b], 8 r, 9
    // the second [a], 10 z. The last has no line end, so it must be counted without one.
    const std::string text = "; c" + end + "[a]" + end + "k = << END" + end + "x" + end + "END" + end + end +
                             "[b] : a" + end + "  r = 1" + end + "[a]" + end + "z = 2";
    ASSERT_TRUE(doc.parse(text, "f.ltx") == std::nullopt);
    said.clear();
    const auto items_b = doc.item_lines("b");
    ASSERT_EQ(items_b.size(), 1u);
    EXPECT_EQ(doc.line_of(items_b[0].key), 8u);
    // Takes the name stored in the section map, because a literal "b" is not part of the
    // document's text and would have no line.
    EXPECT_EQ(doc.line_of(doc.sections().find("b")->first), 7u);
    // The second [a] replaced the first: the section's name is that header's.
    EXPECT_EQ(doc.line_of(doc.sections().find("a")->first), 9u);
    const auto items_a = doc.item_lines("a");
    // Only z is left: k went with the first [a], since a repeated header replaces the section and
    // does not merge into it.
    ASSERT_EQ(items_a.size(), 1u);
    EXPECT_EQ(doc.line_of(items_a[0].value), 10u);
    ASSERT_EQ(doc.repeated_headers().size(), 1u);
    EXPECT_EQ(doc.line_of(doc.repeated_headers()[0].earlier), 2u);
    EXPECT_EQ(doc.line_of(doc.repeated_headers()[0].later), 9u);
    // A view of text the document keeps elsewhere has no line.
    EXPECT_EQ(doc.line_of("elsewhere"), 0u);
  }
}

}  // namespace
}  // namespace levelc
