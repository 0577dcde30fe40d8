// split_string: where it cuts, what trimming removes, and the pieces it does and does not make.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ini/ini.h"

namespace levelc {
namespace {

struct split_case {
  const char* delimiter;
  const char* text;
  bool trim;
  std::vector<std::string> want;
};

class SplitString : public ::testing::TestWithParam<split_case> {};

TEST_P(SplitString, CutsAtEveryDelimiter) {
  const split_case& c = GetParam();
  EXPECT_EQ(split_string(c.delimiter, c.text, c.trim), c.want) << "text '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Ltx, SplitString,
    ::testing::Values(
        split_case{",", "", true, {}}, split_case{",", "a", true, {"a"}},
        split_case{",", "a, b ,c", true, {"a", "b", "c"}}, split_case{",", "a,", true, {"a"}},
        split_case{",", ",a", true, {"", "a"}}, split_case{",", "a,,b", true, {"a", "", "b"}},
        split_case{",", "a, ,b", true, {"a", "", "b"}}, split_case{",", "a,  ", true, {"a"}},
        split_case{",", "a, b", false, {"a", " b"}}, split_case{",", "a ,  ", false, {"a ", "  "}},
        split_case{",", ",", true, {""}}, split_case{",", "   ", true, {""}},
        split_case{",", "a\t\n\v\f\r ,\t\n\v\f\r b", true, {"a", "b"}},
        split_case{",", "a\xA0,\xA0" "b", true, {"a\xA0", "\xA0" "b"}},
        // The start of the text is left as it is; no caller can tell, since numbers skip it.
        split_case{",", "  a,b", true, {"  a", "b"}},
        // A longer delimiter is matched as one string, not as a set of characters.
        split_case{"::", "a::b:c::", true, {"a", "b:c"}}, split_case{"ab", "xaby", false, {"x", "y"}},
        // An empty delimiter never matches.
        split_case{"", "a,b", true, {"a,b"}}));

TEST(SplitString, NullDelimiterNeverMatches) {
  EXPECT_EQ(split_string(nullptr, "a,b", true), std::vector<std::string>{"a,b"});
}

}  // namespace
}  // namespace levelc
