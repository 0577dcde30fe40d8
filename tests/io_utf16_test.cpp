// UTF-8 and UTF-16 as Windows names and console text need them: exact for every name the
// system hands over, lone surrogates included, and never failing on bytes that are not UTF-8.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "io/utf16.h"

namespace levelc::io {
namespace {

std::string text(std::u8string_view s) { return std::string(s.begin(), s.end()); }

struct both_ways {
  const char* what;
  std::string utf8;
  std::u16string utf16;
};

void PrintTo(const both_ways& c, std::ostream* out) { *out << c.what; }

class ValidText : public ::testing::TestWithParam<both_ways> {};

TEST_P(ValidText, ConvertsExactlyBothWays) {
  const auto& c = GetParam();
  EXPECT_EQ(to_utf16(c.utf8), c.utf16);
  EXPECT_EQ(to_utf8(c.utf16), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ValidText,
    ::testing::Values(both_ways{"empty", "", u""},
                      both_ways{"ascii", "FSL_GLOWS.ltx", u"FSL_GLOWS.ltx"},
                      both_ways{"cyrillic", text(u8"уровень"), u"уровень"},
                      both_ways{"cjk", text(u8"关卡 地图"), u"关卡 地图"},
                      both_ways{"emoji_outside_the_basic_plane", text(u8"🗺x"), u"\U0001F5FAx"},
                      both_ways{"the_highest_code_point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
                      both_ways{"mixed_with_spaces", text(u8"Mods für Łódź — карты 地图 🗺"),
                                u"Mods für Łódź — карты 地图 🗺"}),
    [](const auto& case_info) { return std::string(case_info.param.what); });

// Windows accepts a name holding half of a surrogate pair; such a name must convert back to
// the very same units, or the file it names could not be opened.
TEST(LoneSurrogates, KeepTheirUnitsThroughUtf8) {
  const std::vector<std::u16string> names = {
      {u'a', char16_t(0xD800), u'b'},                // a high half alone
      {char16_t(0xDC00), u'a'},                      // a low half alone
      {u'a', char16_t(0xDBFF)},                      // a high half at the very end
      {char16_t(0xDC00), char16_t(0xD800)},          // the halves in the wrong order
      {char16_t(0xD800), char16_t(0xD800), u'x'}};  // two high halves
  for (const auto& name : names) {
    const std::string utf8 = to_utf8(name);
    EXPECT_EQ(to_utf16(utf8), name) << utf8;
  }
  EXPECT_EQ(to_utf8(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\xED\xA0\x80" "b");
  // A pair, though, is one character in four bytes.
  EXPECT_EQ(to_utf8(std::u16string{char16_t(0xD83D), char16_t(0xDDFA)}), "\xF0\x9F\x97\xBA");
}

struct bad_bytes {
  const char* what;
  std::string utf8;
  std::u16string shown;
};

void PrintTo(const bad_bytes& c, std::ostream* out) { *out << c.what; }

class NotUtf8 : public ::testing::TestWithParam<bad_bytes> {};

TEST_P(NotUtf8, EachBrokenPieceShowsAsOneReplacementCharacter) {
  EXPECT_EQ(to_utf16(GetParam().utf8), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, NotUtf8,
    ::testing::Values(
        bad_bytes{"stray_continuation", "a\x80" "b", u"a\uFFFDb"},
        bad_bytes{"cp1251_name", "\xF3\xF0\xEE\xE2\xE5\xED\xFC", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        bad_bytes{"two_bytes_cut_at_the_end", "a\xD0", u"a\uFFFD"},
        bad_bytes{"three_bytes_cut_short_inside", "\xE4\xB8x", u"\uFFFDx"},
        bad_bytes{"four_bytes_cut_short_inside", "\xF0\x9F\x97 ", u"\uFFFD "},
        bad_bytes{"overlong_slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        bad_bytes{"overlong_three_bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        bad_bytes{"above_the_highest_code_point", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        bad_bytes{"byte_that_starts_nothing", "\xF5\xFF", u"\uFFFD\uFFFD"},
        bad_bytes{"nul_is_a_character", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const auto& case_info) { return std::string(case_info.param.what); });

struct cut {
  std::string bytes;
  std::size_t complete;
};

TEST(CompleteLength, HoldsBackOnlyASequenceThatMoreBytesCanFinish) {
  const std::vector<cut> cases = {
      {"", 0},
      {"abc", 3},
      {"a\xD0", 1},               // first of two
      {"a\xE4\xB8", 1},           // two of three
      {"a\xF0\x9F\x97", 1},       // three of four
      {"\xE4", 0},                // nothing but a lead byte
      {"a\xE4\xB8\xAD", 4},       // complete
      {"a\x80", 2},               // a stray continuation: nothing can finish it
      {"a\xE0\x80", 3},           // broken already (overlong)
      {"a\xF4\x90", 3},           // broken already (above U+10FFFF)
      {"\xE4\xB8\xAD\x80\x80", 5},  // continuations beyond the sequence
  };
  for (const auto& c : cases) EXPECT_EQ(complete_length(c.bytes), c.complete) << c.bytes;
}

// The console receives text in pieces; a piece may end inside a character. Converting what is
// complete and carrying the rest must give the text converted whole, wherever it is cut.
TEST(CompleteLength, PiecesCutAnywhereConvertAsTheWhole) {
  const std::string whole = text(u8"файл 'уровень 地图 🗺' not found...") + "\xE4\xB8";
  for (std::size_t at = 0; at <= whole.size(); ++at) {
    std::string pending = whole.substr(0, at);
    const std::size_t ready = complete_length(pending);
    std::u16string shown = to_utf16(std::string_view(pending).substr(0, ready));
    pending.erase(0, ready);
    pending += whole.substr(at);
    shown += to_utf16(pending);
    EXPECT_EQ(shown, to_utf16(whole)) << "cut at " << at;
  }
}

}  // namespace
}  // namespace levelc::io
