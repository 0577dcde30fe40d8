// Lookups through parent sections: the value found and the exact trace lines of the search,
// parent loops included (they must end), and the other queries of the document.
#include <algorithm>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ini/ini.h"
#include "io/diagnostics.h"

namespace levelc {
namespace {

// One text, one lookup in it, and all that the lookup may do: its result, the caller's string and
// its console lines, compared whole, so that a line too many or in another order fails too.
struct lookup_case {
  const char* name;
  const char* text;
  const char* section;
  const char* key;
  // When false, `value` has to be "before", the word the test puts into the string ahead of the
  // lookup.
  bool found;
  const char* value;  // what the output string holds afterwards
  std::string console;
};

class Lookup : public ::testing::TestWithParam<lookup_case> {};

// Each case gets a document and a console of its own, so no lookup can lean on what an earlier one
// left behind.
TEST_P(Lookup, FindsTheValueAndNarratesTheSearch) {
  const lookup_case& c = GetParam();
  io::diagnostic_list said;
  ini doc(said);
  {
    said.clear();  // header echoes are not part of the lookup
    ASSERT_TRUE(doc.load_from_text(c.text));
  }
  std::string value = "before";
  // The load has echoed the characters between a header's bracket and its colon, "[ ]" for "[s] :
  // p"; without this clear, they would stand ahead of the search's lines in most cases with
  // parents.
  said.clear();
  EXPECT_EQ(doc.read_string(value, c.section, c.key), c.found);
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(said.text(), c.console);
}

// The cases pin down the order of the search: own items, then the parents from the last listed to
// the first. In NestedListsEachPrintTheValue, s lists m and z. z is tried first and fails; m lists
// a and z, so z is tried again, since a section without parents is not remembered as searched;
// then a gives 1. "val=1" is printed twice, once for the list of m and once for the list of s. The
// last argument names each test after its case, so the names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ltx, Lookup,
    ::testing::Values(
        lookup_case{"OwnKeyIsSilentEvenWithParents", "[p]\nk=parent\n[s] : p\nk=own\n", "s", "k", true, "own", ""},
        lookup_case{"MissingSection", "[s]\n", "lamp", "k", false, "before", "section 'lamp' not found\n"},
        lookup_case{"SectionNamesAreExact", "[Lamp]\nk=1\n", "lamp", "k", false, "before",
                    "section 'lamp' not found\n"},
        lookup_case{"MissingKeyWithoutParents", "[glow_3]\nx=1\n", "glow_3", "radius", false, "before",
                    "key 'radius' not found in section glow_3' \n"},
        lookup_case{"SingleParent", "[base]\nradius = 5\n[glow_3] : base\n", "glow_3", "radius", true, "5",
                    "key 'radius' not found in section glow_3' \n"
                    "parent defined as 'base'\n"},
        lookup_case{"TwoParentsLastOneFirst", "[a]\nradius = 5\n[b]\n[glow_3] : a, b\n", "glow_3", "radius", true,
                    "5",
                    "key 'radius' not found in section glow_3' \n"
                    "parent defined as 'a, b'\n"
                    "parsing sub parents\n"
                    "iterating sub parents\n"
                    "sub1\n"
                    "sub parent defined as 'b'\n"
                    "key 'radius' not found in section b' \n"
                    "sub0\n"
                    "sub parent defined as 'a'\n"
                    "val=5\n"},
        lookup_case{"LaterParentOverrides", "[a]\nk=from a\n[b]\nk=from b\n[s] : a, b\n", "s", "k", true, "from b",
                    "key 'k' not found in section s' \n"
                    "parent defined as 'a, b'\n"
                    "parsing sub parents\n"
                    "iterating sub parents\n"
                    "sub1\n"
                    "sub parent defined as 'b'\n"
                    "val=from b\n"},
        lookup_case{"NoParentHasIt", "[a]\n[b]\n[s] : a, b\n", "s", "k", false, "before",
                    "key 'k' not found in section s' \n"
                    "parent defined as 'a, b'\n"
                    "parsing sub parents\n"
                    "iterating sub parents\n"
                    "sub1\n"
                    "sub parent defined as 'b'\n"
                    "key 'k' not found in section b' \n"
                    "sub0\n"
                    "sub parent defined as 'a'\n"
                    "key 'k' not found in section a' \n"},
        lookup_case{"MissingSubParentEndsTheList", "[a]\nk=1\n[s] : a, missing\n", "s", "k", false, "before",
                    "key 'k' not found in section s' \n"
                    "parent defined as 'a, missing'\n"
                    "parsing sub parents\n"
                    "iterating sub parents\n"
                    "sub1\n"
                    "sub parent defined as 'missing'\n"
                    "ERROR: sub parent not found 'missing'\n"},
        lookup_case{"EmptyNameInList", "[a]\nk=1\n[b]\n[s] : a,,b\n", "s", "k", false, "before",
                    "key 'k' not found in section s' \n"
                    "parent defined as 'a,,b'\n"
                    "parsing sub parents\n"
                    "iterating sub parents\n"
                    "sub2\n"
                    "sub parent defined as 'b'\n"
                    "key 'k' not found in section b' \n"
                    "sub1\n"
                    "sub parent defined as ''\n"
                    "ERROR: sub parent not found ''\n"},
        lookup_case{"TrailingCommaGivesOneName", "[a]\nk=1\n[s] : a,\n", "s", "k", true, "1",
                    "key 'k' not found in section s' \n"
                    "parent defined as 'a,'\n"
                    "parsing sub parents\n"
                    "iterating sub parents\n"
                    "sub0\n"
                    "sub parent defined as 'a'\n"
                    "val=1\n"},
        lookup_case{"EmptyParentList", "[s] :\n", "s", "k", false, "before",
                    "key 'k' not found in section s' \n"
                    "parent defined as ''\n"
                    "ERROR: parent not found ''\n"},
        lookup_case{"MissingSingleParent", "[s] : base\n", "s", "k", false, "before",
                    "key 'k' not found in section s' \n"
                    "parent defined as 'base'\n"
                    "ERROR: parent not found 'base'\n"},
        lookup_case{"ParentListEndsBeforeComment", "[base]\nk=1\n[s] : base ;x\n", "s", "k", true, "1",
                    "key 'k' not found in section s' \n"
                    "parent defined as 'base'\n"},
        lookup_case{"ChainIsFollowed", "[q]\nk=deep\n[p] : q\n[s] : p\n", "s", "k", true, "deep",
                    "key 'k' not found in section s' \n"
                    "parent defined as 'p'\n"
                    "key 'k' not found in section p' \n"
                    "parent defined as 'q'\n"},
        lookup_case{"FailedNestedListGoesOnWithTheNextName", "[a]\nk=1\n[m] : x, gone\n[s] : a, m\n", "s", "k",
                    true, "1",
                    "key 'k' not found in section s' \n"
                    "parent defined as 'a, m'\n"
                    "parsing sub parents\n"
                    "iterating sub parents\n"
                    "sub1\n"
                    "sub parent defined as 'm'\n"
                    "key 'k' not found in section m' \n"
                    "parent defined as 'x, gone'\n"
                    "parsing sub parents\n"
                    "iterating sub parents\n"
                    "sub1\n"
                    "sub parent defined as 'gone'\n"
                    "ERROR: sub parent not found 'gone'\n"
                    "sub0\n"
                    "sub parent defined as 'a'\n"
                    "val=1\n"},
        lookup_case{"NestedListsEachPrintTheValue", "[a]\nk=1\n[m] : a, z\n[z]\n[s] : m, z\n", "s", "k", true, "1",
                    "key 'k' not found in section s' \n"
                    "parent defined as 'm, z'\n"
                    "parsing sub parents\n"
                    "iterating sub parents\n"
                    "sub1\n"
                    "sub parent defined as 'z'\n"
                    "key 'k' not found in section z' \n"
                    "sub0\n"
                    "sub parent defined as 'm'\n"
                    "key 'k' not found in section m' \n"
                    "parent defined as 'a, z'\n"
                    "parsing sub parents\n"
                    "iterating sub parents\n"
                    "sub1\n"
                    "sub parent defined as 'z'\n"
                    "key 'k' not found in section z' \n"
                    "sub0\n"
                    "sub parent defined as 'a'\n"
                    "val=1\n"
                    "val=1\n"},

        // Parent loops: a section already on the search path is not searched again.
        lookup_case{"SectionNamesItself", "[s] : s\n", "s", "k", false, "before",
                    "key 'k' not found in section s' \n"
                    "parent defined as 's'\n"
                    "ERROR: parent loop 's'\n"},
        lookup_case{"TwoSectionsNameEachOther", "[a] : b\n[b] : a\n", "a", "k", false, "before",
                    "key 'k' not found in section a' \n"
                    "parent defined as 'b'\n"
                    "key 'k' not found in section b' \n"
                    "parent defined as 'a'\n"
                    "ERROR: parent loop 'a'\n"},
        lookup_case{"LongerRing", "[a] : b\n[b] : c\n[c] : a\n", "b", "k", false, "before",
                    "key 'k' not found in section b' \n"
                    "parent defined as 'c'\n"
                    "key 'k' not found in section c' \n"
                    "parent defined as 'a'\n"
                    "key 'k' not found in section a' \n"
                    "parent defined as 'b'\n"
                    "ERROR: parent loop 'b'\n"},
        lookup_case{"LoopInListGoesOnWithTheNextName", "[a]\nk=1\n[s] : a, s\n", "s", "k", true, "1",
                    "key 'k' not found in section s' \n"
                    "parent defined as 'a, s'\n"
                    "parsing sub parents\n"
                    "iterating sub parents\n"
                    "sub1\n"
                    "sub parent defined as 's'\n"
                    "ERROR: parent loop 's'\n"
                    "sub0\n"
                    "sub parent defined as 'a'\n"
                    "val=1\n"},
        lookup_case{"LoopBelowAListGoesOnAbove", "[a]\nk=1\n[b] : s\n[s] : a, b\n", "s", "k", true, "1",
                    "key 'k' not found in section s' \n"
                    "parent defined as 'a, b'\n"
                    "parsing sub parents\n"
                    "iterating sub parents\n"
                    "sub1\n"
                    "sub parent defined as 'b'\n"
                    "key 'k' not found in section b' \n"
                    "parent defined as 's'\n"
                    "ERROR: parent loop 's'\n"
                    "sub0\n"
                    "sub parent defined as 'a'\n"
                    "val=1\n"},
        lookup_case{"DiamondIsNoLoop", "[g]\n[l] : g\n[r] : g\n[s] : l, r\n", "s", "k", false, "before",
                    "key 'k' not found in section s' \n"
                    "parent defined as 'l, r'\n"
                    "parsing sub parents\n"
                    "iterating sub parents\n"
                    "sub1\n"
                    "sub parent defined as 'r'\n"
                    "key 'k' not found in section r' \n"
                    "parent defined as 'g'\n"
                    "key 'k' not found in section g' \n"
                    "sub0\n"
                    "sub parent defined as 'l'\n"
                    "key 'k' not found in section l' \n"
                    "parent defined as 'g'\n"
                    "key 'k' not found in section g' \n"},
        lookup_case{"DiamondFindsTheSharedValue", "[g]\nk=shared\n[l] : g\n[r] : g\n[s] : l, r\n", "s", "k",
                    true, "shared",
                    "key 'k' not found in section s' \n"
                    "parent defined as 'l, r'\n"
                    "parsing sub parents\n"
                    "iterating sub parents\n"
                    "sub1\n"
                    "sub parent defined as 'r'\n"
                    "key 'k' not found in section r' \n"
                    "parent defined as 'g'\n"
                    "val=shared\n"}),
    [](const ::testing::TestParamInfo<lookup_case>& p) { return std::string(p.param.name); });

// A chain s0 -> s1 -> ... far deeper than any call stack would allow if the search recursed.
// Its last link points back to s0 (a ring) or on to a section that holds the key.
constexpr int chain_length = 100'000;

// Writes `length` sections, each naming the next as its only parent. With length 3, a ring is s0
// to s1, s1 to s2, s2 to s0; a chain has s2 name s3, an extra section that alone holds the key.
// Without a comma in any list, the search takes the single-parent way at every step.
std::string chain_text(int length, bool ring) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    // The || binds before the ?, so only the last link of a ring goes back to 0. A parent may be
    // named before its own header appears, since names are looked up only when a key is searched.
    const int parent = i + 1 < length || !ring ? i + 1 : 0;
    text += "[s" + std::to_string(i) + "] : s" + std::to_string(parent) + "\n";
  }
  // The ring gets no key at all, so its search can end only by noticing the loop.
  if (!ring) text += "[s" + std::to_string(length) + "]\nk = end\n";
  return text;
}

// Just the end of the console is kept here: every section without the key prints two lines, which
// makes 200,000 of them for either shape.
struct depth_case {
  const char* name;
  bool ring;
  bool found;
  // For the ring this is "untouched", the word the test puts in first.
  std::string value;         // after the lookup, which leaves it as it was when nothing is found
  std::string console_end;   // how the lookup's lines end
};

class LookupDepth : public ::testing::TestWithParam<depth_case> {};

// Starts at s0, so that the search has to pass every link before it meets the key or the loop.
TEST_P(LookupDepth, EndsAfterTheLongestChain) {
  const depth_case& c = GetParam();
  io::diagnostic_list said;
  ini doc(said);
  ASSERT_TRUE(doc.load_from_text(chain_text(chain_length, c.ring)));
  // The load alone has echoed "[ ]" for each of the 100,000 headers with a parent. Dropping them
  // leaves only the search's lines to compare.
  said.clear();
  std::string value = "untouched";
  EXPECT_EQ(doc.read_string(value, "s0", "k"), c.found);
  EXPECT_EQ(value, c.value);
  // On failure only the last 200 characters are shown, not the several megabytes of the trace. The
  // min keeps the subtraction from going below zero, which would wrap around, when the text is
  // shorter than that.
  EXPECT_TRUE(said.text().ends_with(c.console_end)) << said.text().substr(said.text().size() - std::min<std::size_t>(said.text().size(), 200));
}

// The chain's last line comes from s99999, which names s100000; that section holds the key and so
// prints nothing. In the ring s99999 names s0, where the search began, and the loop is reported
// instead of a second round.
INSTANTIATE_TEST_SUITE_P(
    Ltx, LookupDepth,
    ::testing::Values(depth_case{"ChainEndsWithTheValue", false, true, "end",
                                 "parent defined as 's" + std::to_string(chain_length) + "'\n"},
                      depth_case{"RingEnds", true, false, "untouched", "parent defined as 's0'\nERROR: parent loop 's0'\n"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// get_string searches parents and prints its trace as read_string does, but has only the string to
// answer with: a missing key, a missing section and an empty value all give "". Where the
// difference matters, read_string tells it by its result.
TEST(LookupQueries, GetStringGivesTheValueOrEmpty) {
  io::diagnostic_list said;
  ini doc(said);
  {
    said.clear();
    ASSERT_TRUE(doc.load_from_text("[base]\nk = v\n[s] : base\n"));
  }
  {
    said.clear();
    EXPECT_EQ(doc.get_string("s", "k"), "v");
    EXPECT_EQ(said.text(), "key 'k' not found in section s' \nparent defined as 'base'\n");
  }
  // Cleared once for the next two lookups together, so the text compared below holds the lines of
  // both, in order.
  said.clear();
  EXPECT_EQ(doc.get_string("s", "missing"), "");
  EXPECT_EQ(doc.get_string("nowhere", "k"), "");
  // Three lines belong to the first lookup, which fails in s and then in its parent base; the last
  // one belongs to the second, which stops at the missing section before any key is looked for.
  EXPECT_EQ(said.text(),
            "key 'missing' not found in section s' \nparent defined as 'base'\n"
            "key 'missing' not found in section base' \nsection 'nowhere' not found\n");
}

// Guards against an answer that depends on the previous lookup, as it could if the document kept
// its place between calls. Every section holds the same key with another value, so landing in the
// wrong section shows up as a wrong value.
TEST(LookupQueries, EachLookupUsesTheNamedSectionWhateverCameBefore) {
  io::diagnostic_list said;
  ini doc(said);
  ASSERT_TRUE(doc.load_from_text("[a]\nk=1\n[c]\nk=3\n[d]\nk=4\n"));
  said.clear();
  // In order, backwards, repeated, skipping, and after a miss.
  const std::pair<const char*, const char*> lookups[] = {{"a", "1"}, {"c", "3"}, {"d", "4"}, {"d", "4"},
                                                         {"c", "3"}, {"a", "1"}, {"d", "4"}, {"a", "1"},
                                                         {"x", ""},  {"c", "3"}};
  // "x" stands for the miss: it sorts after d, the last section, and the lookup of c that follows
  // must be unharmed by it.
  for (const auto& [name, want] : lookups) EXPECT_EQ(doc.get_string(name, "k"), want) << name;
  // The nine hits print nothing, as each section holds the key itself; only the miss leaves a
  // line.
  EXPECT_EQ(said.text(), "section 'x' not found\n");
  // A later load puts a section between the last one looked up and the one after it.
  EXPECT_EQ(doc.get_string("a", "k"), "1");
  // The second load adds b and also opens c again, which removes its old item before the new one
  // is stored. A place or a value remembered from before this load would be out of date.
  ASSERT_TRUE(doc.load_from_text("[b]\nk=2\n[c]\nk=new\n"));
  EXPECT_EQ(doc.get_string("c", "k"), "new");
  EXPECT_EQ(doc.get_string("b", "k"), "2");
  // Asked again after b, its neighbour in order, so that c is reached both from a and from b.
  EXPECT_EQ(doc.get_string("c", "k"), "new");
}

// These queries answer from the named section alone: they follow no parents, print nothing and,
// unlike a lookup, tell an empty value from a missing one.
TEST(LookupQueries, ExistenceChecksArePlainAndSilent) {
  io::diagnostic_list said;
  ini doc(said);
  said.clear();
  // Only "[e] :" has a character between the bracket and the colon, a space, and so gives the one
  // echo expected at the end; "[s]:base" has none. It is also that space which makes the empty
  // list of e count as a parent entry.
  ASSERT_TRUE(doc.load_from_text("[base]\nk = v\n[s]:base\n[e] :\n[plain]\nk=\n"));
  EXPECT_TRUE(doc.section_exists("s"));
  // Names are compared byte for byte, so "S" is another section than "s".
  EXPECT_FALSE(doc.section_exists("S"));
  EXPECT_TRUE(doc.has_parent("s"));
  EXPECT_TRUE(doc.has_parent("e"));  // an empty parent list is still a parent entry
  EXPECT_FALSE(doc.has_parent("plain"));
  EXPECT_FALSE(doc.has_parent("missing"));
  EXPECT_TRUE(doc.item_exists("base", "k"));
  EXPECT_TRUE(doc.item_exists("plain", "k"));  // an empty value is still an item
  EXPECT_FALSE(doc.item_exists("s", "k"));     // parents are not consulted
  EXPECT_FALSE(doc.item_exists("missing", "k"));
  EXPECT_EQ(said.text(), "[ ]\n");  // only the header's echo
}

// write_string changes an item or adds one, but never makes a section: that takes a header in a
// loaded text. A caller has to check the result, or the value is lost without a line on the
// console.
TEST(LookupQueries, WriteStringSetsItemsOfExistingSectionsOnly) {
  io::diagnostic_list said;
  ini doc(said);
  ASSERT_TRUE(doc.load_from_text("[s]\nk = old\n"));
  said.clear();
  EXPECT_FALSE(doc.write_string("missing", "k", "v"));
  // The refused write must leave no empty section behind either.
  EXPECT_FALSE(doc.section_exists("missing"));
  std::string key = "new";
  std::string value = "fresh";
  EXPECT_TRUE(doc.write_string("s", key, value));
  EXPECT_TRUE(doc.write_string("s", "k", "replaced"));
  // The document keeps its own copies: the caller's strings may change or go.
  key = "xxx";
  value = "yyy";
  EXPECT_EQ(doc.get_string("s", "new"), "fresh");
  EXPECT_EQ(doc.get_string("s", "k"), "replaced");
  // Two items, "k" and "new": writing "k" again replaced its value and did not add a second entry.
  EXPECT_EQ(doc.sections().at("s").size(), 2u);
  // Neither the refused write nor the lookups that found their key in the section itself print
  // anything.
  EXPECT_EQ(said.text(), "");
}

}  // namespace
}  // namespace levelc
