// The LTX grammar, line in and document out: what each kind of line does to the document,
// the console lines it prints, and the two syntax errors.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ini/ini.h"
#include "io/diagnostics.h"

namespace levelc {
namespace {

using namespace std::string_literals;

using item_table = std::map<std::string, std::string>;
using section_table = std::map<std::string, item_table>;
using parent_table = std::map<std::string, std::string>;

// Copies the document into owned strings, so it can be compared with a table written in the test.
// The entry is made before the items are copied, so a section without items still shows up, as
// {"a", {}}. The copy sorts by its own rule and cannot prove the order in the document;
// NamesAreOrderedByUnsignedBytes does that.
section_table sections_of(const ini& doc) {
  section_table out;
  for (const auto& [name, its] : doc.sections()) {
    item_table& copy = out[std::string(name)];
    for (const auto& [key, value] : its) copy[std::string(key)] = std::string(value);
  }
  return out;
}

// The parent list is kept as the raw text after the colon and is not split: "[a] :b, c" gives "b,
// c".
parent_table parents_of(const ini& doc) {
  parent_table out;
  for (const auto& [name, list] : doc.parents()) out[std::string(name)] = std::string(list);
  return out;
}

struct grammar_case {
  // Becomes the name of the test, so it must be unique in the table and made of letters, digits
  // and underscores.
  const char* name;
  std::string text;
  // What load_from_text returns. The wanted tables are compared even when this is false, because
  // sections read before the error stay in the document.
  bool ok;
  // A header that occurs again drops the items its section had: x=1 under the first [a] is gone
  // once the second [a] brings y=2.
  section_table want_sections;
  // Unlike the items, a parent list outlives a repeated header and is replaced only when the new
  // header brings a list. "[s] :" stores an empty list, while "[lamp]:" stores none, since a
  // single character after the bracket is ignored.
  parent_table want_parents;
  // Characters between the closing bracket and the colon are printed one to a line, each in
  // brackets: "[a]\t-:p" prints "[\t]" and "[-]". Without a colon the whole rest is printed, so
  // "[a]xy" gives "[x]" and "[y]".
  std::string console;
};

class Grammar : public ::testing::TestWithParam<grammar_case> {};

TEST_P(Grammar, LoadsTheDocumentAndPrintsTheLines) {
  const grammar_case& c = GetParam();
  io::diagnostic_list said;
  ini doc(said);
  // Cleared after the document is built, so that the comparison below sees only what the load
  // printed.
  said.clear();
  EXPECT_EQ(doc.load_from_text(c.text), c.ok);
  EXPECT_EQ(sections_of(doc), c.want_sections);
  EXPECT_EQ(parents_of(doc), c.want_parents);
  EXPECT_EQ(said.text(), c.console);
}

// The load skips from header to header in a text that holds no "<<"; a comment holding one
// before the text makes it read every line. Both must give the same document and lines.
TEST_P(Grammar, LoadsTheSameWhenEveryLineIsRead) {
  const grammar_case& c = GetParam();
  io::diagnostic_list said;
  ini doc(said);
  said.clear();
  // The added line is a comment, so it stores and prints nothing and the wanted results hold
  // unchanged. It also moves the byte order mark of one case off the start of the text, where it
  // still makes an item line.
  EXPECT_EQ(doc.load_from_text("; <<\n" + c.text), c.ok);
  EXPECT_EQ(sections_of(doc), c.want_sections);
  EXPECT_EQ(parents_of(doc), c.want_parents);
  EXPECT_EQ(said.text(), c.console);
}

// Each is the text of ltx_error_message with a line end added. The blank before the line end in
// item_error is part of the message.
const std::string section_error = "ERROR: section name not finished (not closed)\n";
const std::string item_error = "ERROR: value out of section \n";

// In a multi-line value the text before "<<" is dropped, so "k = x << END" keeps no x. The marker
// is the first word after "<<": "<<  END F" waits for END. The block ends at the first line that
// holds the marker anywhere, and that whole line is lost: "w ; END" ends it and w is not stored.
// Inside the block, headers, comments and leading blanks are plain text. If the text ends first,
// the item is not stored at all.
INSTANTIATE_TEST_SUITE_P(
    Ltx, Grammar,
    ::testing::Values(
        // Lines that add nothing.
        grammar_case{"Empty", "", true, {}, {}, ""},
        grammar_case{"CommentsAndBlanksOnly", "; a note\n\n   \n\t; another\n \r\n", true, {}, {}, ""},

        // Section headers.
        grammar_case{"HeaderWithBlanksAndComment", "  [a]  ; note\n", true, {{"a", {}}}, {}, ""},
        grammar_case{"HeaderNameIsNotTrimmed", "[ a ]\n", true, {{" a ", {}}}, {}, ""},
        grammar_case{"HeaderAfterAnyWhiteSpace", "[a]\nk=1\n\t\v\f\r [b]\nj=2\n", true,
                     {{"a", {{"k", "1"}}}, {"b", {{"j", "2"}}}}, {}, ""},
        grammar_case{"BracketAfterOtherTextIsNoHeader", "[a]\nk = [b]\nx [c]\n;[d]\n", true,
                     {{"a", {{"k", "[b]"}, {"x [c]", ""}}}}, {}, ""},
        grammar_case{"UnclosedHeaderNamesTheRest", "[glow\nk=1\n", true, {{"glow", {{"k", "1"}}}}, {}, ""},
        grammar_case{"OneCharacterAfterTheBracketIsIgnored", "[a]x\n", true, {{"a", {}}}, {}, ""},
        grammar_case{"ColonAloneAfterTheBracketIsNoParentList", "[lamp]:\n", true, {{"lamp", {}}}, {}, ""},
        grammar_case{"CharactersWithoutColonAreEchoed", "[a]xy\n", true, {{"a", {}}}, {}, "[x]\n[y]\n"},
        grammar_case{"ParentListAfterBlankAndColon", "[a] :b, c\n", true, {{"a", {}}}, {{"a", "b, c"}}, "[ ]\n"},
        grammar_case{"ParentListLeadingBlanksSkipped", "[lamp] :   base  ; why\n", true, {{"lamp", {}}},
                     {{"lamp", "base"}}, "[ ]\n"},
        grammar_case{"EveryCharacterBeforeTheColonEchoed", "[a]\t-:p\n", true, {{"a", {}}}, {{"a", "p"}},
                     "[\t]\n[-]\n"},
        grammar_case{"EmptyParentList", "[s] :\n", true, {{"s", {}}}, {{"s", ""}}, "[ ]\n"},
        grammar_case{"ParentListWithoutBlankBeforeColon", "[s]:a,b\n", true, {{"s", {}}}, {{"s", "a,b"}}, ""},

        // The header errors: the load stops, what came before stays.
        grammar_case{"EmptyHeader", "[]\n", false, {}, {}, section_error},
        grammar_case{"BracketAlone", "[\n", false, {}, {}, section_error},
        grammar_case{"EmptyHeaderWithParents", "[] : a\n", false, {}, {}, section_error},
        grammar_case{"ErrorKeepsEarlierSectionsAndStops", "[a]\nk=1\n[]\n[b]\nj=2\n", false,
                     {{"a", {{"k", "1"}}}}, {}, section_error},

        // Items.
        grammar_case{"ItemBeforeAnySection", "k = v\n[a]\n", false, {}, {}, item_error},
        grammar_case{"ByteOrderMarkMakesAnItemLine", "\xEF\xBB\xBF[a]\nk=1\n", false, {}, {}, item_error},
        grammar_case{"HighBytesAreNotWhiteSpace", "[a]\nk =\xA0v\xA0\n", true, {{"a", {{"k", "\xA0v\xA0"}}}}, {}, ""},
        grammar_case{"ValueBeforeComment", "[a]\nk = v ; c\n", true, {{"a", {{"k", "v"}}}}, {}, ""},
        grammar_case{"SemicolonInValueStartsComment", "[a]\nk = x;y\n", true, {{"a", {{"k", "x"}}}}, {}, ""},
        grammar_case{"NothingAfterEquals", "[a]\nk=\n", true, {{"a", {{"k", ""}}}}, {}, ""},
        grammar_case{"NoEquals", "[a]\nk\n", true, {{"a", {{"k", ""}}}}, {}, ""},
        grammar_case{"SecondEqualsBelongsToValue", "[a]\nk = a = b\n", true, {{"a", {{"k", "a = b"}}}}, {}, ""},
        grammar_case{"BlanksInsideKeyStay", "[a]\nmax range = 5\n", true, {{"a", {{"max range", "5"}}}}, {}, ""},
        grammar_case{"LeadingEqualsGivesEmptyKey", "[a]\n= 5\n", true, {{"a", {{"", "5"}}}}, {}, ""},
        grammar_case{"AllSixWhiteSpaceBytesTrimmed", "[a]\n \t\v\fk\t= \f\vv \t\r\n", true, {{"a", {{"k", "v"}}}},
                     {}, ""},
        grammar_case{"KeysAreCaseSensitive", "[a]\nRadius=1\nradius=2\n", true,
                     {{"a", {{"Radius", "1"}, {"radius", "2"}}}}, {}, ""},
        grammar_case{"LastItemWins", "[a]\nk=1\nk=2\n", true, {{"a", {{"k", "2"}}}}, {}, ""},
        grammar_case{"IncludeLineIsAnItem", "[a]\n#include \"x.ltx\"\n", true,
                     {{"a", {{"#include \"x.ltx\"", ""}}}}, {}, ""},
        grammar_case{"LastLineWithoutLineEnd", "[a]\nk = v", true, {{"a", {{"k", "v"}}}}, {}, ""},

        // Sections that occur again.
        grammar_case{"RepeatedSectionLosesEarlierItems", "[a]:p\nx=1\n[b]\n[a]\ny=2\n", true,
                     {{"a", {{"y", "2"}}}, {"b", {}}}, {{"a", "p"}}, ""},
        grammar_case{"RepeatedSectionNewParentListReplaces", "[a] : p\n[a] : q\n", true, {{"a", {}}},
                     {{"a", "q"}}, "[ ]\n[ ]\n"},

        // Multi-line values.
        grammar_case{"MultiLineValue", "[a]\nk = x << END\nline 1\n  line 2 ; kept\nEND tail\nj = 1\n", true,
                     {{"a", {{"k", "line 1\n  line 2 ; kept\n"}, {"j", "1"}}}}, {}, ""},
        grammar_case{"MultiLineKeepsEmptyLinesAndHeaders", "[a]\nk = <<E\n\n[b]\n; c\nE\n", true,
                     {{"a", {{"k", "\n[b]\n; c\n"}}}}, {}, ""},
        grammar_case{"MultiLineEndsInsideLongerWord", "[a]\nk = <<END\nv\nxENDx\n", true, {{"a", {{"k", "v\n"}}}},
                     {}, ""},
        grammar_case{"MultiLineEndsInComment", "[a]\nk = <<END\nv\nw ; END\n", true, {{"a", {{"k", "v\n"}}}}, {},
                     ""},
        grammar_case{"MultiLineEndedAtOnceIsEmpty", "[a]\nk = <<END\nEND\n", true, {{"a", {{"k", ""}}}}, {}, ""},
        grammar_case{"MultiLineReplacesEarlierValue", "[a]\nk = 1\nk = <<E\n2\nE\n", true, {{"a", {{"k", "2\n"}}}},
                     {}, ""},
        grammar_case{"EmptyMarkerStoresEmptyValueAndStaysNormal", "[a]\nk = <<\nj = 1\n", true,
                     {{"a", {{"k", ""}, {"j", "1"}}}}, {}, ""},
        grammar_case{"MarkerEndsAtWhiteSpace", "[a]\nk = <<  END F\nF\nEND\n", true, {{"a", {{"k", "F\n"}}}}, {}, ""},
        grammar_case{"FileEndingInsideMultiLineDropsTheItem", "[a]\nj = 1\nk = <<END\nv\n", true,
                     {{"a", {{"j", "1"}}}}, {}, ""},
        grammar_case{"MultiLineDropsCarriageReturnOfLineEnd", "[a]\r\nk = <<E\r\nx \r\n\r\nE\r\n", true,
                     {{"a", {{"k", "x \n\n"}}}}, {}, ""}),
    [](const ::testing::TestParamInfo<grammar_case>& p) { return std::string(p.param.name); });

// The text has a header with parents, a block with an empty line and plain items, so a carriage
// return left behind in any of them would show as a difference.
TEST(Parser, CrLfTextGivesTheSameDocumentAsLf) {
  const std::string lf =
      "; glows\n[base]\nradius = 5\n\n[glow00000] : base\nposition = 1.000000,2.500000,-3.000000\n"
      "note = <<END\n line\n\nEND\nshader_texture_id = 12\n";
  std::string crlf;
  // Puts a carriage return before each line end and leaves the other bytes alone.
  for (const char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  io::diagnostic_list said;
  ini a(said);
  ini b(said);
  ASSERT_TRUE(a.load_from_text(lf));
  const std::string lf_console = said.text();
  // Both documents report to the same list, so it is emptied between the loads; otherwise the
  // second text would hold the first as well.
  said.clear();
  ASSERT_TRUE(b.load_from_text(crlf));
  EXPECT_EQ(said.text(), lf_console);
  // The one echo comes from the blank between the bracket and the colon in "[glow00000] : base".
  EXPECT_EQ(lf_console, "[ ]\n");
  EXPECT_EQ(sections_of(a), sections_of(b));
  EXPECT_EQ(parents_of(a), parents_of(b));
  // Fixes the value itself, as the comparisons above would also pass if both loads were wrong in
  // the same way. The empty line of the block stays as a second line end.
  EXPECT_EQ(b.get_string("glow00000", "note"), " line\n\n");
}

TEST(Parser, NamesAreOrderedByUnsignedBytes) {
  io::diagnostic_list said;
  ini doc(said);
  // The headers are out of order in the text, so keeping the order of reading would fail. Where
  // char is signed, 0xE9 is negative, and a plain char comparison would put that name first.
  ASSERT_TRUE(doc.load_from_text("[b]\n[\xE9t\xE9]\n[ab]\n[a]\n[B]\n[a b]\n"));
  std::vector<std::string> names;
  for (const auto& [name, its] : doc.sections()) names.emplace_back(name);
  // A proper prefix sorts first, and 0xE9 sorts after every ASCII byte.
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "a b", "ab", "b", "\xE9t\xE9"}));
}

TEST(Parser, NamesMayHoldNulBytes) {
  io::diagnostic_list said;
  ini doc(said);
  // The s suffix keeps the length of the literal; as a char pointer the text would end at the
  // first NUL, inside the header.
  ASSERT_TRUE(doc.load_from_text("[a\0b]\nk\0=v\0w\n"s));
  ASSERT_EQ(doc.sections().size(), 1u);
  const auto& [name, its] = *doc.sections().begin();
  EXPECT_EQ(name, std::string_view("a\0b", 3));
  ASSERT_EQ(its.size(), 1u);
  // A NUL is not white space, so it is not trimmed from the end of the key. The views are given
  // their lengths for the same reason as the literal above.
  EXPECT_EQ(its.begin()->key, std::string_view("k\0", 2));
  EXPECT_EQ(its.begin()->value, std::string_view("v\0w", 3));
}

TEST(Parser, SecondLoadMergesAndStartsOutsideAnySection) {
  io::diagnostic_list said;
  ini doc(said);
  {
    said.clear();
    ASSERT_TRUE(doc.load_from_text("[a] : p\nx = 1\n[b]\ny = 2\n"));
  }
  // The second text starts before the first section, whatever the document holds.
  {
    said.clear();
    // The document already has a section [b] from the first load, yet z = 3 is refused and not
    // added to it. The load stops there, so the [b] on the next line is not reached and y = 2
    // survives.
    EXPECT_FALSE(doc.load_from_text("z = 3\n[b]\n"));
    EXPECT_EQ(said.text(), item_error);
  }
  ASSERT_TRUE(doc.load_from_text("[a]\nw = 4\n[c]\n"));
  // Merging follows the rule for repeated headers: [a] loses x and gets w but keeps its parent p,
  // [b] is untouched, and [c] is new.
  EXPECT_EQ(sections_of(doc), (section_table{{"a", {{"w", "4"}}}, {"b", {{"y", "2"}}}, {"c", {}}}));
  EXPECT_EQ(parents_of(doc), (parent_table{{"a", "p"}}));
}

TEST(Parser, ValuesStayValidAfterLaterLoads) {
  io::diagnostic_list said;
  ini doc(said);
  ASSERT_TRUE(doc.load_from_text("[a]\nk=v\n"));
  // This is a view and not a copy, so it holds only while the document neither moves nor frees the
  // bytes of the value.
  const std::string_view value = doc.sections().begin()->second.begin()->value;
  // A hundred new sections make the document grow many times over; storage that moved its text
  // while growing would leave the view dangling.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(doc.load_from_text("[s" + std::to_string(i) + "]\nk=" + std::string(40, 'x') + "\n"));
  EXPECT_EQ(value, "v");
}

// An empty view compares equal to a null one, so the grammar table cannot tell them apart; only
// the data pointer shows it.
TEST(Parser, EmptyValuesAreNeverNullViews) {
  io::diagnostic_list said;
  ini doc(said);
  // Four ways to an empty value: no equals sign, nothing after it, an empty marker, and a block
  // that ends at once. The two writes below add an empty value and an empty key from outside the
  // parser.
  ASSERT_TRUE(doc.load_from_text("[s]\na\nb=\nc = <<\nd = <<E\nE\n"));
  ASSERT_TRUE(doc.write_string("s", "e", ""));
  ASSERT_TRUE(doc.write_string("s", "", "x"));
  const auto& items = doc.sections().at("s");
  // Counted first, so that the loop cannot pass by visiting fewer items than were stored.
  ASSERT_EQ(items.size(), 6u);
  for (const auto& [key, value] : items) {
    EXPECT_NE(key.data(), nullptr);
    EXPECT_NE(value.data(), nullptr) << key;
  }
}

TEST(Parser, IncludeFileIsNotSupported) {
  io::diagnostic_list said;
  ini doc(said);
  said.clear();
  EXPECT_FALSE(doc.include_file("other.ltx"));
  // This message has no line end, unlike those of the syntax errors.
  EXPECT_EQ(said.text(), "'include_file' NOT IMPLEMENTED!!!");
  EXPECT_TRUE(doc.sections().empty());
}

}  // namespace
}  // namespace levelc

namespace levelc {
namespace {

struct error_case {
  const char* name;
  std::string text;
  ltx_error::kind what;
  // Counts from 1, and includes blank lines, comments and the lines of a block.
  std::size_t line;
  // The line as it stands in the text, leading blanks included but without its line end: " [\r\n"
  // gives " [".
  std::string line_text;
  std::string echoed;  // what the grammar itself printed before the error
};

class SyntaxError : public ::testing::TestWithParam<error_case> {};

// parse() says nothing of the error itself: the caller is given its kind, line and text.
TEST_P(SyntaxError, IsReturnedWithItsLine) {
  const error_case& c = GetParam();
  io::diagnostic_list said;
  ini doc(said);
  said.clear();
  const auto error = doc.parse(c.text);
  // Stops the test here when there is no error, because the lines below read through the optional.
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->what, c.what);
  EXPECT_EQ(error->line, c.line);
  EXPECT_EQ(error->text, c.line_text);
  EXPECT_EQ(said.text(), c.echoed);
}

INSTANTIATE_TEST_SUITE_P(
    Parse, SyntaxError,
    ::testing::Values(
        error_case{"item_first", "k = 1\n", ltx_error::kind::value_out_of_section, 1, "k = 1", ""},
        error_case{"empty_header_after_echoes", "[a] :b\n\n; c\n[]\n", ltx_error::kind::section_name_not_finished,
                   4, "[]", "[ ]\n"},
        error_case{"crlf_line_ends_are_not_part_of_the_line", "[a]\r\nk=1\r\n [\r\n",
                   ltx_error::kind::section_name_not_finished, 3, " [", ""},
        error_case{"block_lines_count", "[a]\nk = <<E\n\n[]\nE\n[", ltx_error::kind::section_name_not_finished, 6,
                   "[", ""},
        error_case{"lone_carriage_return_is_not_a_line_end", "[a]\rk=1\n[]\n",
                   ltx_error::kind::section_name_not_finished, 2, "[]", "[\r]\n[k]\n[=]\n[1]\n"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(SyntaxError, LoadFromTextPrintsTheMessageOfEachKind) {
  // The messages carry no line end here; load_from_text prints it after them, as the wanted
  // console texts of the grammar table show.
  EXPECT_EQ(ltx_error_message(ltx_error::kind::value_out_of_section), "ERROR: value out of section ");
  EXPECT_EQ(ltx_error_message(ltx_error::kind::section_name_not_finished),
            "ERROR: section name not finished (not closed)");
  io::diagnostic_list said;
  ini doc(said);
  // A text without errors gives an empty optional, and parse has then filled the document just as
  // load_from_text would.
  EXPECT_FALSE(doc.parse("[a]\nk=1\n").has_value());
  EXPECT_EQ(doc.get_string("a", "k"), "1");
}

}  // namespace
}  // namespace levelc
