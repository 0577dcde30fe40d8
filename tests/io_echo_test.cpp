// A text echoed in a diagnostic: control characters escaped and long texts cut, never inside a
// character or an escape.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "io/echo.h"

namespace levelc::io {
namespace {

TEST(Echo, EscapesControlCharactersAndKeepsEverythingElse) {
  const struct {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"", ""},
      {"plain text, 1.5", "plain text, 1.5"},
      {"a\nb", "a\\nb"},
      {"a\tb", "a\\tb"},
      {"a\rb", "a\\rb"},
      {std::string_view("\0", 1), "\\x00"},
      {"\x01\x1B\x1F", "\\x01\\x1B\\x1F"},
      {"\x7F", "\\x7F"},
      {"back\\slash", "back\\slash"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xFF\x80", "\xFF\x80"},  // bytes that start no character are kept as they are
  };
  for (const auto& c : cases) EXPECT_EQ(echo(c.text), c.shown) << c.text;
}

TEST(Echo, KeepsATextOfExactlyTheLimitWhole) {
  EXPECT_EQ(echo(std::string(80, 'b')), std::string(80, 'b'));
  EXPECT_EQ(echo(std::string(81, 'b')), std::string(80, 'b') + "...");
  EXPECT_EQ(echo(std::string(78, 'b') + "\n"), std::string(78, 'b') + "\\n");
}

// A character of every UTF-8 length, placed so that it ends at each byte around the limit:
// the cut keeps it only when all of it fits.
TEST(Echo, CutsOnACharacterBoundaryForEveryLength) {
  const std::string_view characters[] = {"x", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  for (const std::size_t limit : {std::size_t{10}, echo_limit}) {
    for (const std::string_view character : characters) {
      const std::size_t length = character.size();
      for (std::size_t before = limit + 1 - length; before <= limit; ++before) {
        const std::string text = std::string(before, 'a') + std::string(character) + std::string(limit, 'z');
        std::string expected(before, 'a');
        if (before + length <= limit) expected += std::string(character) + std::string(limit - before - length, 'z');
        expected += "...";
        EXPECT_EQ(echo(text, limit), expected) << "length " << length << ", " << before << " bytes before it";
      }
    }
  }
}

TEST(Echo, NeverCutsAnEscapeInHalf) {
  // "\x01" takes four bytes: it is shown whole or not at all.
  for (std::size_t before = 76; before <= 80; ++before) {
    const std::string text = std::string(before, 'a') + "\x01" + "tail";
    const std::string kept = before + 4 <= 80 ? "\\x01" : "";
    EXPECT_EQ(echo(text, before + 4), std::string(before, 'a') + "\\x01...") << before;
    EXPECT_EQ(echo(text, before + 3), std::string(before, 'a') + "...") << before;
    EXPECT_TRUE(echo(text).starts_with(std::string(before, 'a') + kept)) << before;
  }
}

TEST(Echo, ShowsAnIncompleteSequenceAsSingleBytes) {
  // A lead byte without its continuation bytes is no character: it may be cut off alone.
  EXPECT_EQ(echo(std::string(79, 'a') + "\xE2\x82", 80), std::string(79, 'a') + "\xE2...");
  EXPECT_EQ(echo("\xE2\x82"), "\xE2\x82");
}

}  // namespace
}  // namespace levelc::io
