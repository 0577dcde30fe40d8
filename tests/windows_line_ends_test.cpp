// Line ends and bytes that text-mode streams change, through the built tool as users run it.
// The text files it writes end their lines as the platform's text files do (CR LF on Windows,
// LF elsewhere); a build takes LF, CR LF or a mix of both and gives back the same level; and
// chunk bytes that a text-mode stream would turn into something else (CR LF, a lone LF, the
// Ctrl-Z that ends a text file on Windows) pass through a split and a build untouched.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/level_fixture.h"
#include "tests/run_tool.h"

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;

const char* const text_files[] = {"FSL_SHADERS.txt", "FSL_GLOWS.ltx", "FSL_LIGHT_DYNAMIC.ltx"};

// Copied chunks made of the bytes a text-mode read or write would change or stop at.
const std::string portals = "\r\n\n\r\x1a\r\r\n"s;
const std::string visuals = "line one\nline two\r\n\x1a after the end-of-text byte\0\n"s;

std::vector<std::byte> bytes_from(const std::string& text) {
  const auto* p = reinterpret_cast<const std::byte*>(text.data());
  return {p, p + text.size()};
}

// A level with every chunk kind, in the order a build writes them, so that a split followed
// by a build gives back each byte.
std::vector<std::byte> mixed_level() {
  levelgen::random rng(0x5eed);
  std::vector<std::byte> bulk(70000);
  rng.fill(bulk);
  std::vector<std::byte> level;
  levelgen::append_chunk(level, 1, bytes_from("\x0e\0\x02\0"s));
  levelgen::append_chunk(level, 4, bytes_from(portals));
  levelgen::append_chunk(level, 6, levelgen::make_light_chunk(rng, 4, true));
  levelgen::append_chunk(level, 7, levelgen::make_glow_chunk(rng, 5, true, 6));
  levelgen::append_chunk(level, 3, bytes_from(visuals));
  levelgen::append_chunk(level, 2, levelgen::make_shader_chunk(rng, 6));
  levelgen::append_chunk(level, 8, std::span(bulk).first(1000));
  levelgen::append_chunk(level, 9, bulk);
  levelgen::append_chunk(level, 5, bytes_from("\n"));
  levelgen::append_chunk(level, 10, std::span(bulk).last(3000));
  levelgen::append_chunk(level, 11, {});
  return level;
}

std::string without_cr_lf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// Gives every `every`-th line (counting from 0) a CR LF and the others a LF.
std::string with_cr_lf(const std::string& text, int every) {
  std::string out;
  int line = 0;
  for (char c : without_cr_lf(text)) {
    if (c == '\n' && line++ % every == 0) out += '\r';
    out += c;
  }
  return out;
}

std::string unchanged(const std::string& text) { return text; }
std::string all_cr_lf(const std::string& text) { return with_cr_lf(text, 1); }
std::string mixed_cr_lf(const std::string& text) { return with_cr_lf(text, 2); }

TEST(LineEnds, TextFilesTheToolWritesEndTheirLinesAsThePlatformDoes) {
  level_folder dir;
  dir.write_level(mixed_level());
  const auto split = run_levelc(dir.path(), {"d"});
  ASSERT_EQ(split.status, 0) << split.output;

  for (const char* name : text_files) {
    const std::string text = dir.contents(name);
    const auto lf = std::count(text.begin(), text.end(), '\n');
    const auto cr = std::count(text.begin(), text.end(), '\r');
    EXPECT_GT(lf, 2) << name;
    EXPECT_EQ(text.back(), '\n') << name;
#ifdef _WIN32
    // Every line ends in CR LF, and there is no other CR: not a lone one, not CR CR LF.
    EXPECT_EQ(cr, lf) << name;
    EXPECT_EQ(without_cr_lf(text).find('\r'), std::string::npos) << name;
    EXPECT_EQ(text.size() - without_cr_lf(text).size(), static_cast<std::size_t>(lf)) << name;
#else
    EXPECT_EQ(cr, 0) << name;
#endif
  }
  EXPECT_EQ(dir.contents("FSL_PORTALS"), portals);
  EXPECT_EQ(dir.contents("FSL_VISUALS"), visuals);
  EXPECT_EQ(dir.contents("FSL_UNKNOWN_0x5"), "\n");
}

struct line_end_case {
  const char* name;
  std::string (*rewrite)(const std::string&);
};

void PrintTo(const line_end_case& c, std::ostream* os) { *os << c.name; }

class EitherLineEnd : public ::testing::TestWithParam<line_end_case> {};

TEST_P(EitherLineEnd, GivesTheLevelBackByteForByte) {
  const auto level = mixed_level();
  level_folder dir;
  dir.write_level(level);
  const auto split = run_levelc(dir.path(), {"d"});
  ASSERT_EQ(split.status, 0) << split.output;
  for (const char* name : text_files)
    write_file(dir.file(name), GetParam().rewrite(dir.contents(name)));

  const auto build = run_levelc(dir.path(), {"c"});
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_EQ(dir.contents("level.new"), as_string(level));
}

INSTANTIATE_TEST_SUITE_P(
    TextFiles, EitherLineEnd,
    ::testing::Values(
        line_end_case{"as_the_split_wrote_them", unchanged},
        line_end_case{"lf", without_cr_lf},
        line_end_case{"cr_lf", all_cr_lf},
        line_end_case{"mixed", mixed_cr_lf}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace levelc
