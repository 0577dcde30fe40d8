// The section cursor: each item line cut as the lookups cut it, with its number, what stands
// around its key and value, and its comment; blank and comment lines passed over but counted;
// and no byte read after the text, which a mapping may end with no byte after it.
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ini/ini.h"
#include "ini/section_cursor.h"

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace levelc {
namespace {

struct line_seen {
  std::size_t number;
  std::string key;
  std::string separator;
  std::string value;
  std::string comment;
  bool bare;
  bool operator==(const line_seen&) const = default;
};

line_seen seen_of(const ltx_item_line& line) {
  return {line.number, std::string(line.key), std::string(line.separator), std::string(line.value),
          std::string(line.comment), line.bare()};
}

std::ostream& operator<<(std::ostream& out, const line_seen& l) {
  return out << l.number << ": '" << l.key << "' '" << l.separator << "' '" << l.value << "' '" << l.comment << "'"
             << (l.bare ? " bare" : "");
}

// Holds a copy of a text whose last byte is the last of a page, the page after it closed to
// every access (a look past the text's end ends the test by SIGSEGV); elsewhere a copy of
// exactly the text's size, which AddressSanitizer guards.
class text_at_the_end {
 public:
  explicit text_at_the_end(std::string_view text) {
#ifndef _WIN32
    page_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    pages_ = (text.size() + page_ - 1) / page_ + 1;
    void* const region = ::mmap(nullptr, pages_ * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region != MAP_FAILED) {
      region_ = static_cast<char*>(region);
      char* const end = region_ + (pages_ - 1) * page_;
      if (!text.empty()) std::memcpy(end - text.size(), text.data(), text.size());
      if (::mprotect(end, page_, PROT_NONE) == 0) {
        view_ = {end - text.size(), text.size()};
        return;
      }
    }
    ADD_FAILURE() << "no closed page after the text";
#endif
    copy_.assign(text.begin(), text.end());
    view_ = {copy_.data(), copy_.size()};
  }
  ~text_at_the_end() {
#ifndef _WIN32
    if (region_ != nullptr) ::munmap(region_, pages_ * page_);
#endif
  }
  text_at_the_end(const text_at_the_end&) = delete;
  text_at_the_end& operator=(const text_at_the_end&) = delete;
  std::string_view view() const { return view_; }

 private:
  std::vector<char> copy_;
  std::string_view view_;
#ifndef _WIN32
  char* region_ = nullptr;
  std::size_t page_ = 0;
  std::size_t pages_ = 0;
#endif
};

struct cursor_case {
  const char* name;
  std::string text;
  std::vector<line_seen> lines;
};

class SectionCursor : public ::testing::TestWithParam<cursor_case> {};

TEST_P(SectionCursor, CutsEachItemLineAsTheLookupsDoAndReadsNoFurther) {
  const cursor_case& c = GetParam();
  const text_at_the_end text(c.text);
  ltx_section_cursor cursor(text.view());
  std::vector<line_seen> seen;
  ltx_item_line line;
  while (cursor.next(line)) {
    seen.push_back(seen_of(line));
    // The whole line holds what was cut of it.
    EXPECT_LE(line.text.data(), line.key.data());
    EXPECT_LE(line.value.data() + line.value.size(), line.text.data() + line.text.size());
  }
  EXPECT_FALSE(cursor.next(line)) << "the cursor goes on after its end";
  EXPECT_EQ(seen, c.lines);

  // The keys and values are those the document's lookups give for the same text.
  ini doc;
  ASSERT_TRUE(doc.load_from_text("[s]\n" + c.text));
  const auto items = doc.item_lines("s");
  ASSERT_EQ(items.size(), seen.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].key, seen[i].key) << i;
    EXPECT_EQ(items[i].value, seen[i].value) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ltx, SectionCursor,
    ::testing::Values(
        cursor_case{"line_feeds", "a = 1\nbb = 2,3\n", {{1, "a", " = ", "1", "", true}, {2, "bb", " = ", "2,3", "", true}}},
        cursor_case{"cr_lf", "a = 1\r\nbb = 2,3\r\n", {{1, "a", " = ", "1", "", true}, {2, "bb", " = ", "2,3", "", true}}},
        cursor_case{"last_line_without_its_end", "a = 1\nbb = 2", {{1, "a", " = ", "1", "", true}, {2, "bb", " = ", "2", "", true}}},
        // A CR that ends the text ends its line as a CR LF would; one more is white space.
        cursor_case{"carriage_return_at_the_end", "a = 1\r", {{1, "a", " = ", "1", "", true}}},
        cursor_case{"two_carriage_returns_at_the_end", "a = 1\r\r", {{1, "a", " = ", "1", "", false}}},
        cursor_case{"two_carriage_returns_before_a_line_feed", "a = 1\r\r\nb = 2\n",
                    {{1, "a", " = ", "1", "", false}, {2, "b", " = ", "2", "", true}}},
        cursor_case{"one_byte", "a", {{1, "a", "", "", "", true}}},
        cursor_case{"empty_text", "", {}},
        cursor_case{"blank_lines_only", "\n \t\r\n\r\n", {}},
        // Blank and comment lines are passed over, and counted.
        cursor_case{"blank_and_comment_lines", "\n; note\n  \t\na = 1\n\n;\nb = 2\n",
                    {{4, "a", " = ", "1", "", true}, {7, "b", " = ", "2", "", true}}},
        cursor_case{"comment_after_a_value", "a = 1 ; one;two\r\n", {{1, "a", " = ", "1", "; one;two", false}}},
        cursor_case{"comment_without_blanks", "a = 1;2", {{1, "a", " = ", "1", ";2", false}}},
        cursor_case{"comment_ends_the_text", "a = 1;", {{1, "a", " = ", "1", ";", false}}},
        cursor_case{"comment_in_place_of_the_value", "a = ; none\n", {{1, "a", " =", "", "; none", false}}},
        cursor_case{"empty_value", "a =\n", {{1, "a", " =", "", "", true}}},
        cursor_case{"empty_value_and_blanks", "a = \r\n", {{1, "a", " =", "", "", false}}},
        cursor_case{"no_equals", "a b\n", {{1, "a b", "", "", "", true}}},
        cursor_case{"no_key", "= 1\n", {{1, "", "= ", "1", "", true}}},
        cursor_case{"equals_alone", "=", {{1, "", "=", "", "", true}}},
        cursor_case{"blanks_around_everything", " \ta\t=\t1 2 \t\n", {{1, "a", "\t=\t", "1 2", "", false}}},
        cursor_case{"only_the_first_equals_cuts", "a=b = c\n", {{1, "a", "=", "b = c", "", true}}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

struct bare_case {
  const char* name;
  std::string text;
  bool taken;  // next_bare("key", " = ") takes the first line
};

class SectionCursorBareLine : public ::testing::TestWithParam<bare_case> {};

// A reader that expects a section's lines as written takes a line only when it is the key, the
// separator and a value, nothing else; the line is then the one next() gives, and otherwise
// the cursor stays where it was.
TEST_P(SectionCursorBareLine, TakesOnlyTheNextLineWhenItIsBareAndCutsItAsNextDoes) {
  const bare_case& c = GetParam();
  const text_at_the_end text(c.text);
  ltx_section_cursor cursor(text.view());
  ltx_item_line bare;
  EXPECT_EQ(cursor.next_bare("key", " = ", bare), c.taken);
  ltx_section_cursor plain(text.view());
  ltx_item_line line;
  if (!c.taken) {
    EXPECT_EQ(cursor.position(), text.view().data()) << "the cursor moved";
    return;
  }
  ASSERT_TRUE(plain.next(line));
  EXPECT_EQ(seen_of(bare), seen_of(line));
  EXPECT_EQ(bare.text, line.text);
  EXPECT_TRUE(line.bare());
  EXPECT_EQ(cursor.position(), plain.position());
}

INSTANTIATE_TEST_SUITE_P(
    Ltx, SectionCursorBareLine,
    ::testing::Values(bare_case{"line_feed", "key = 1,2\nnext = 3\n", true},
                      bare_case{"cr_lf", "key = 1,2\r\n", true},
                      bare_case{"last_line_without_its_end", "key = 1", true},
                      bare_case{"carriage_return_at_the_end", "key = 1\r", true},
                      bare_case{"two_carriage_returns", "key = 1\r\r\n", false},
                      bare_case{"blank_after_the_value", "key = 1 \n", false},
                      bare_case{"blank_before_the_key", " key = 1\n", false},
                      bare_case{"other_separator", "key=1\n", false},
                      bare_case{"longer_key", "keys = 1\n", false},
                      bare_case{"empty_value", "key = \n", false},
                      bare_case{"separator_cut_by_the_end", "key =", false},
                      bare_case{"comment_after_the_value", "key = 1;2\n", false},
                      bare_case{"blank_line_first", "\nkey = 1\n", false},
                      bare_case{"empty_text", "", false}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A multi-line value's lines are the load's: the cursor goes on after them, still counting.
TEST(SectionCursor, ResumesAfterAMultiLineValueWithItsLinesCounted) {
  const std::string text = "a = << END\nx = 1\nEND\nb = 2\n";
  ltx_section_cursor cursor(text);
  ltx_item_line line;
  ASSERT_TRUE(cursor.next(line));
  EXPECT_EQ(line.value, "<< END");
  cursor.resume_at(text.data() + text.find("b ="));
  ASSERT_TRUE(cursor.next(line));
  EXPECT_EQ(line.number, 4u);
  EXPECT_EQ(line.key, "b");
  EXPECT_FALSE(cursor.next(line));
}

}  // namespace
}  // namespace levelc
