/*
 * Pins down the shader list chunk and its text form in both directions. The chunk is a
 * little-endian 32-bit count, an empty first name at offset 4, then names that each end in a 0
 * byte; the text has one name per line and omits the first. Tables of literal bytes check the
 * writer and the builder separately, then generated chunks go through the writer and back through
 * the builder, which must give the same bytes.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/shader_list.h"
#include "testing/text_sink.h"
#include "tools/levelgen/levelgen.h"
#include "tests/same_text.h"

namespace levelc::codecs {
namespace {

using testing_support::string_sink;

std::vector<std::byte> bytes(std::string_view s) {
  std::vector<std::byte> out;
  for (const char c : s) out.push_back(static_cast<std::byte>(c));
  return out;
}

std::string text_of(std::span<const std::byte> data) {
  string_sink sink;
  write_shader_list(data, sink);
  return sink.text();
}

TEST(ShaderCount, IsTheLittleEndianWordAtTheStart) {
  // The explicit length keeps the 0 bytes, since a view made from a plain literal would end at the
  // first one.
  EXPECT_EQ(shader_count(bytes(std::string_view("\x03\x00\x00\x00\x00", 5))), 3u);
  // The top byte 0x84 is above 0x7f, so a reader that sign-extends bytes or reverses their order
  // fails here.
  EXPECT_EQ(shader_count(bytes(std::string_view("\x01\x02\x03\x84", 4))), 0x84030201u);
  EXPECT_EQ(shader_count(bytes(std::string_view("\x03\x00\x00", 3))), 0u);
  EXPECT_EQ(shader_count({}), 0u);
}

struct split_case {
  const char* what;
  std::string_view data;
  std::string_view text;
};

TEST(WriteShaderList, WalksTheNames) {
  using namespace std::string_view_literals;
  // The count includes the unwritten first name: 3 gives two lines, and 2 stops after "a". With 9
  // or 0 the walk runs to the end of the data, where a closing 0 byte yields one more, empty line;
  // without that 0 byte the leftover bytes are the last line.
  const split_case cases[] = {
      {"two names", "\x03\0\0\0\0a\0bc\0"sv, "a\nbc\n"sv},
      {"count 1, size 5", "\x01\0\0\0\0"sv, ""sv},
      {"size 5 whatever the count", "\x09\0\0\0\0"sv, ""sv},
      {"size 4", "\x09\0\0\0"sv, ""sv},
      {"shorter than the count field", "\x09\0"sv, ""sv},
      {"nothing", ""sv, ""sv},
      {"count stops the walk", "\x02\0\0\0\0a\0bc\0"sv, "a\n"sv},
      {"count larger than the names, ends on 0", "\x09\0\0\0\0a\0bc\0"sv, "a\nbc\n\n"sv},
      {"count 0 has no limit", "\0\0\0\0\0a\0bc\0"sv, "a\nbc\n\n"sv},
      {"trailing bytes form a last line", "\x09\0\0\0\0a\0bc"sv, "a\nbc\n"sv},
      {"one name without its 0 byte", "\x02\0\0\0\0abc"sv, "abc\n"sv},
      {"empty first name ends at offset 5", "\x04\0\0\0\0\0a\0b\0"sv, "\na\nb\n"sv},
      {"empty names in the middle", "\x05\0\0\0\0a\0\0\0b\0"sv, "a\n\n\nb\n"sv},
      {"bytes kept as they are", "\x03\0\0\0\0\xff\r\n\0x y\0"sv, "\xff\r\n\nx y\n"sv},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(bytes(c.data)), c.text) << c.what;
}

TEST(WriteShaderList, HandsLargeListsOnInPieces) {
  levelgen::random rng(7);
  const auto data = levelgen::make_shader_chunk(rng, 20000);
  string_sink sink;
  write_shader_list(data, sink);
  // Both bounds matter: the text must go out in more than one piece, yet not in a write for each
  // name.
  EXPECT_GT(sink.writes(), 1u);
  EXPECT_LT(sink.writes(), 20u);
  EXPECT_TRUE(testing_support::same_bytes(build_shader_list(sink.text()), data));
}

struct build_case {
  const char* what;
  std::string_view text;
  std::string_view data;
};

TEST(BuildShaderList, EveryLineIsAName) {
  using namespace std::string_view_literals;
  const build_case cases[] = {
      {"two lines", "a\nbc\n"sv, "\x03\0\0\0\0a\0bc\0"sv},
      {"empty text", ""sv, "\x01\0\0\0\0"sv},
      {"empty line in the middle", "a\n\nb\n"sv, "\x04\0\0\0\0a\0\0b\0"sv},
      {"one empty line", "\n"sv, "\x02\0\0\0\0\0"sv},
      {"last line without line end", "a\nbc"sv, "\x03\0\0\0\0a\0bc\0"sv},
      {"CR LF line ends", "a\r\n\r\nbc\r\n"sv, "\x04\0\0\0\0a\0\0bc\0"sv},
      {"CR without LF stays", "a\rb\nc\r"sv, "\x03\0\0\0\0a\rb\0c\r\0"sv},
      {"CR CR LF keeps one CR", "a\r\r\n"sv, "\x02\0\0\0\0a\r\0"sv},
      {"blanks are kept", " a \n\t\n"sv, "\x03\0\0\0\0 a \0\t\0"sv},
      {"0 byte ends a name inside a line", "a\0b\nc\n"sv, "\x04\0\0\0\0a\0b\0c\0"sv},
  };
  for (const auto& c : cases) {
    const auto data = build_shader_list(c.text);
    EXPECT_EQ(data, bytes(c.data)) << c.what;
    // The count always agrees with the names stored.
    std::uint32_t zeros = 0;
    // Starts behind the count field, whose own bytes are mostly 0. For "a\nbc\n" the zeros lie at
    // offsets 4, 6 and 9, which makes 3.
    for (std::size_t i = 4; i < data.size(); ++i) zeros += data[i] == std::byte{0} ? 1u : 0u;
    EXPECT_EQ(shader_count(data), zeros) << c.what;
  }
}

TEST(ShaderListRoundTrip, GivesBackGeneratedChunks) {
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    levelgen::random rng(seed);
    const auto data = levelgen::make_shader_chunk(rng, rng.below(200));
    ASSERT_EQ(build_shader_list(text_of(data)), data) << "seed " << seed;
  }
}

TEST(ShaderListRoundTrip, KeepsEmptyNamesAnywhere) {
  using namespace std::string_view_literals;
  // Each count here matches its names exactly, so the walk stops before adding an empty line at
  // the end, and even a trailing empty name survives.
  const std::string_view chunks[] = {
      "\x02\0\0\0\0\0"sv,
      "\x04\0\0\0\0\0a\0b\0"sv,
      "\x05\0\0\0\0a\0\0\0b\0"sv,
      "\x04\0\0\0\0a\0b\0\0"sv,
      "\x04\0\0\0\0\0\0\0"sv,
  };
  for (const auto chunk : chunks) {
    const auto data = bytes(chunk);
    EXPECT_EQ(build_shader_list(text_of(data)), data) << text_of(data);
  }
}

TEST(ShaderListRoundTrip, SurvivesWindowsLineEnds) {
  levelgen::random rng(99);
  const auto data = levelgen::make_shader_chunk(rng, 30);
  std::string crlf;
  for (const char c : text_of(data)) {
    // The builder drops one CR before each LF, so the added ones must leave no trace in the names.
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  EXPECT_EQ(build_shader_list(crlf), data);
}

}  // namespace
}  // namespace levelc::codecs
