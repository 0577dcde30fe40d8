// The split of a level file: chunk files, header report, progress and error lines, and what is
// left on disk when it stops.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/level_fixture.h"
#include "testing/reference_level.h"

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;

// Runs splits in-process on small hand-made levels in temporary folders and compares the success
// flag, the printed lines and the files left behind. Levels are assembled in memory from id and
// data pairs, written as the file "level", and split either beside it or into another folder. Byte
// positions in the expected messages follow from the 8-byte chunk header plus the data of the
// chunks before. Console text, file contents and folder listings are mostly compared whole, so an
// extra line or a stray file fails a test just as a missing one does. A split that stops must
// leave finished chunk files in place, and its record, where there is one, must not say
// "finished".
class Split : public ::testing::Test {
 protected:
  level_folder dir;
};

// A file that cannot hold a chunk header is no level: the split fails and writes nothing,
// not even the record.
TEST_F(Split, FileTooShortForAChunkHeaderIsNoLevelAndLeavesNothing) {
  // `line` is the message from the quote that closes the level's path onwards, because the path is
  // known only at run time. The 4-byte row needs the `s` suffix: without it the string would end
  // at the first zero byte and hold one byte instead of four. Seven bytes is the longest input
  // that is still too short for a header.
  const struct {
    std::string bytes;
    std::string line;
  } cases[] = {
      {"", "' is empty; there is nothing to split"},
      {"\x03\0\0\0"s, "' holds only 4 bytes, fewer than the 8 of a chunk header; it is no level file"},
      {"1234567", "' holds only 7 bytes, fewer than the 8 of a chunk header; it is no level file"},
  };
  // The rows share one folder and each overwrites the level, so a file left by one row would also
  // fail the listing of the next.
  for (const auto& c : cases) {
    const auto r = dir.split(bytes_of(c.bytes));
    EXPECT_FALSE(r.ok) << c.line;
    EXPECT_EQ(r.output, "error: the level file '" + dir.level_path() + c.line + "\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"level"});
  }
}

// The data of chunk 9 starts with a zero byte and that of chunk 5 is empty, so copying must go by
// the declared size and not stop at a terminator. The folder listing shows that the empty chunk
// still gets a file of its own. No warning about order is expected for 3, 9, 5: the build's order
// is not ascending by id.
TEST_F(Split, CopiedChunksGoToTheirFilesExactly) {
  const auto r = dir.split(level_of({{3, "visuals"}, {9, "\0\x01\xFF"s}, {5, ""}}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output, lines({"id:[3] FSL_VISUALS", "length:7", "id:[9] FSL_VB", "length:3",
                             "id:[5] FSL_UNKNOWN_0x5", "length:0"}));
  EXPECT_EQ(dir.contents("FSL_VISUALS"), "visuals");
  EXPECT_EQ(dir.contents("FSL_VB"), "\0\x01\xFF"s);
  EXPECT_EQ(dir.contents("FSL_UNKNOWN_0x5"), "");
  EXPECT_EQ(dir.entries(),
            (std::vector<std::string>{"FSL_UNKNOWN_0x5", "FSL_VB", "FSL_VISUALS", "level", record_name}));
}

// A chunk the build will not take back is still saved, and the split still succeeds; the loss is
// announced as a warning after the chunk's own lines.
TEST_F(Split, IdZeroIsCopiedToo) {
  const auto r = dir.split(level_of({{0, "zero"}}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output, lines({"id:[0] FSL_UNKNOWN_0x0", "length:4",
                             "warning: chunk id 0 (FSL_UNKNOWN_0x0) at byte 0 has no place in a built level: "
                             "a build leaves it out"}));
  EXPECT_EQ(dir.contents("FSL_UNKNOWN_0x0"), "zero");
}

// Both chunks are reported as they are read, then the warning follows. The second starts at byte
// 13: 8 bytes of header plus the 5 of "first". Both go to the same file, so the later write
// replaces the earlier one, and "second" is what remains.
TEST_F(Split, LaterChunkOfTheSameIdWinsAndIsWarnedOf) {
  const auto r = dir.split(level_of({{4, "first"}, {4, "second"}}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output, lines({"id:[4] FSL_PORTALS", "length:5", "id:[4] FSL_PORTALS", "length:6",
                             "warning: chunk id 4 (FSL_PORTALS) at byte 13 comes again, after the one at byte 0: "
                             "its file '" + dir.file("FSL_PORTALS") +
                                 "' holds only the later chunk, so a build leaves out the earlier"}));
  EXPECT_EQ(dir.contents("FSL_PORTALS"), "second");
}

// The record names the level and lists every chunk in the level's order, the one that comes
// again included, with what the folder cannot give back as notes.
TEST_F(Split, RecordListsEveryChunkOfTheLevelAndSaysFinished) {
  // Eighteen zero bytes make exactly one glow record, so the chunk passes the check for whole
  // records and becomes a text file.
  const std::string glow(18, '\0');
  // Each start is the previous start plus 8 plus the data size: 0, then 0+8+4 = 12, 12+8+18 = 38,
  // 38+8+1 = 47, 47+8+7 = 62, and the end at 62+8+2 = 72, the level size in the record. The
  // repeated id 11 and the 4 after 7 bring out the two notes.
  const auto level = level_of({{1, "\x12\0\x01\0"s}, {7, glow}, {11, "a"}, {4, "portals"}, {11, "bb"}});
  dir.write_level(level);
  // Exact floats differ from the six decimals that `split()` asks for, so the record's "floats"
  // line is shown to follow the argument. The assertion ends the test here on failure, as the
  // record's text would mean nothing then.
  ASSERT_TRUE(dir.split_writing(codecs::float_text::exact).ok);
  // The path and the fingerprint are filled in at run time; the rest is fixed text. Both chunks
  // with id 11 keep their own line and name the same file. The notes use the bare file name, while
  // the console warning for a repeated id gives the full path.
  EXPECT_EQ(dir.contents(record_name),
            platform_text("# levelc split record: the level this folder was split from. A build checks the folder\n"
                          "# against it before it writes anything. To build without a chunk on purpose, delete its\n"
                          "# line below (and its file).\n"
                          "level: " + dir.level_path() + "\n"
                          "level size: 72 bytes\n"
                          "level fingerprint: " + reference_small_level_fingerprint(as_string(level)) + "\n"
                          "floats: exact\n"
                          "state: finished\n"
                          "chunk 1 FSL_HEADER: 4 bytes at byte 0, file FSL_HEADER\n"
                          "chunk 7 FSL_GLOWS: 18 bytes at byte 12, file FSL_GLOWS.ltx\n"
                          "chunk 11 FSL_SWIS: 1 bytes at byte 38, file FSL_SWIS\n"
                          "chunk 4 FSL_PORTALS: 7 bytes at byte 47, file FSL_PORTALS\n"
                          "chunk 11 FSL_SWIS: 2 bytes at byte 62, file FSL_SWIS\n"
                          "note: chunk id 11 (FSL_SWIS) at byte 62 comes again, after the one at byte 38: its "
                          "file 'FSL_SWIS' holds only the later chunk, so a build leaves out the earlier\n"
                          "note: the level's chunks stand in another order than a build writes them (chunk id 4 "
                          "(FSL_PORTALS) at byte 47 comes after chunk id 7 (FSL_GLOWS), which a build writes "
                          "later): a new level has the build's order, so it differs from this one although "
                          "every chunk is kept\n"));
}

// The complete chunk ends at byte 8+7 = 15, and the 3 bytes left cannot hold another 8-byte
// header. Unlike a file that is too short from the start, this is a warning and not a failure,
// since a whole chunk has been read by then.
TEST_F(Split, TrailingFragmentOfAHeaderIsLeftOutWithAWarning) {
  auto level = level_of({{8, "sectors"}});
  // `level_of` makes whole chunks only, so the fragment has to be appended by hand.
  level.insert(level.end(), {std::byte{7}, std::byte{0}, std::byte{0}});
  const auto r = dir.split(level);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output, lines({"id:[8] FSL_SECTORS", "length:7",
                             "warning: the level file '" + dir.level_path() +
                                 "' ends with 3 bytes after its last chunk (from byte 15), too few for "
                                 "a chunk header; they were left out"}));
  EXPECT_EQ(dir.contents("FSL_SECTORS"), "sectors");
}

// The four bytes are two little-endian 16-bit numbers: 12 00 is 0x0012 = 18, the version, and 01
// 00 is 1, the quality.
TEST_F(Split, HeaderChunkReportsVersionAndQuality) {
  const auto r = dir.split(level_of({{1, "\x12\0\x01\0"s}}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output, lines({"id:[1] FSL_HEADER", "length:4", "\t Dorv version:18",
                             "\t Dorv quality:1"}));
  EXPECT_EQ(dir.contents("FSL_HEADER"), "\x12\0\x01\0"s);
}

// Only the first 4 of the 9 bytes are interpreted, but all 9 are copied, and chunk 3 is found at
// byte 8+9 = 17 by the declared size. FF FF must print as 65535, which it would not if the version
// were read as a signed number.
TEST_F(Split, LongerHeaderChunkIsCopiedWholeAndTheSplitGoesOn) {
  const auto r = dir.split(level_of({{1, "\xFF\xFF\x02\0extra"s}, {3, "v"}}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output, lines({"id:[1] FSL_HEADER", "length:9", "\t Dorv version:65535",
                             "\t Dorv quality:2", "id:[3] FSL_VISUALS", "length:1"}));
  EXPECT_EQ(dir.contents("FSL_HEADER"), "\xFF\xFF\x02\0extra"s);
  EXPECT_EQ(dir.contents("FSL_VISUALS"), "v");
}

// Each row: a level, the lines after the last complete chunk, and the chunk files that exist.
// A level whose first chunk header can start a level has its record, which stays at
// "splitting"; one whose first header cannot (a size beyond the file) has none.
struct stop_case {
  // Becomes the last part of the test's name, so it must be unique among the rows and hold nothing
  // but letters, digits and underscores, as GoogleTest requires.
  const char* name;
  std::vector<std::byte> level;
  // Compared with the whole output of the run, so it also holds the lines of the chunks split
  // before the stop.
  std::string output;
  // Includes the record's name where a record is expected, but not "level", which the test adds
  // itself.
  std::vector<std::string> files;
};

class SplitStops : public ::testing::TestWithParam<stop_case> {
 protected:
  // GoogleTest builds a new fixture for each row, so the rows do not share a folder object.
  level_folder dir;
};

// The exact listing does double duty: it rules out a partly written chunk file, and for rows that
// do not name the record it shows that none was made. The state is therefore read only where the
// row expects a record.
TEST_P(SplitStops, WithItsLineAndNothingHalfWritten) {
  const auto& c = GetParam();
  const auto r = dir.split(c.level);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.output, c.output);
  // A copy, because the row is const. It is sorted after "level" is added, since the two lists are
  // compared element by element and "level" may not belong at the end.
  auto expected = c.files;
  expected.push_back("level");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.entries(), expected);
  if (std::find(c.files.begin(), c.files.end(), record_name) != c.files.end()) {
    EXPECT_EQ(record_state(dir.contents(record_name)), "splitting");
  }
}

// Cuts bytes off the end but leaves the size in the chunk header as it was, so the header promises
// more than the file holds. `drop` must not exceed the level's size, or the unsigned subtraction
// wraps to a huge length.
std::vector<std::byte> truncated(std::vector<std::byte> level, std::size_t drop) {
  level.resize(level.size() - drop);
  return level;
}

// Appends bytes exactly as given, which allows headers with sizes that `level_of` would never
// write, as it takes the size from the data.
std::vector<std::byte> with_raw(std::vector<std::byte> level, std::string_view raw) {
  const auto more = bytes_of(raw);
  level.insert(level.end(), more.begin(), more.end());
  return level;
}

// In rows that start with {3, "v"} the next chunk begins at byte 8+1 = 9. Sizes one or two bytes
// over a whole record, 109 = 108+1 and 20 = 18+2, fit in the file, so those rows have a record.
// The 2-byte header chunk fits too, yet leaves none, because it is shorter than the 4 bytes of
// version and quality. "\xff" and "abc" are separate literals because a hex escape would otherwise
// take in the letters a, b and c as further digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitStops,
    ::testing::Values(
        stop_case{"unknown_id", level_of({{3, "v"}, {12, "abc"}, {4, "never"}}),
                  lines({"id:[3] FSL_VISUALS", "length:1", "id:[12] FSL_UNKNOWN", "length:3",
                         "unkown block... nu ego nafig...8",
                         "error: chunk id 12 (FSL_UNKNOWN) at byte 9: no chunk has this id (they are 0 to "
                         "11); the level file is damaged here, or it is no level file"}),
                  {"FSL_VISUALS", record_name}},
        stop_case{"copied_chunk_past_the_end", truncated(level_of({{3, "v"}, {9, "vertex"}}), 1),
                  lines({"id:[3] FSL_VISUALS", "length:1", "id:[9] FSL_VB", "length:6", "error3...",
                         "error: chunk id 9 (FSL_VB) at byte 9: its header says 6 bytes of data, the level "
                         "file holds only 5 more; the file is cut short"}),
                  {"FSL_VISUALS", record_name}},
        stop_case{"huge_declared_size", with_raw({}, "\x0a\0\0\0\xff\xff\xff\xff" "abc"s),
                  lines({"id:[10] FSL_IB", "length:4294967295", "error3...",
                         "error: chunk id 10 (FSL_IB) at byte 0: its header says 4294967295 bytes of data, "
                         "the level file holds only 3 more; the file is cut short"}),
                  {}},
        stop_case{"header_chunk_declared_short", level_of({{1, "\x12\0"s}, {3, "v"}}),
                  lines({"id:[1] FSL_HEADER", "length:2", "error2...",
                         "error: chunk id 1 (FSL_HEADER) at byte 0: its header says 2 bytes of data, fewer "
                         "than the 4 of the version and quality; this is no level file, or it is "
                         "damaged here"}),
                  {}},
        stop_case{"header_chunk_cut_short", truncated(level_of({{1, "\x12\0\x01\0"s}}), 1),
                  lines({"id:[1] FSL_HEADER", "length:4", "error2...",
                         "error: chunk id 1 (FSL_HEADER) at byte 0: its header says 4 bytes of data, the "
                         "level file holds only 3 more; the file is cut short"}),
                  {}},
        stop_case{"longer_header_chunk_cut_short", truncated(level_of({{1, "\x12\0\x01\0xyz"s}}), 1),
                  lines({"id:[1] FSL_HEADER", "length:7", "\t Dorv version:18",
                         "\t Dorv quality:1", "error3...",
                         "error: chunk id 1 (FSL_HEADER) at byte 0: its header says 7 bytes of data, the "
                         "level file holds only 6 more; the file is cut short"}),
                  {}},
        stop_case{"glow_size_not_a_multiple", level_of({{7, std::string(20, 'g')}}),
                  lines({"id:[7] FSL_GLOWS", "length:20",
                         "error: the glow chunk's 20 bytes are not a whole number of 18-byte records"}),
                  {record_name}},
        stop_case{"glow_chunk_past_the_end", truncated(level_of({{7, std::string(18, 'g')}}), 2),
                  lines({"id:[7] FSL_GLOWS", "length:18", "error3...",
                         "error: chunk id 7 (FSL_GLOWS) at byte 0: its header says 18 bytes of data, the "
                         "level file holds only 16 more; the file is cut short"}),
                  {}},
        stop_case{"light_size_not_a_multiple", level_of({{6, std::string(109, 'l')}}),
                  lines({"id:[6] FSL_LIGHT_DYNAMIC", "length:109", "\t parsing \"lights\"",
                         "error: the light chunk's 109 bytes are not a whole number of 108-byte records"}),
                  {record_name}},
        stop_case{"light_chunk_past_the_end", with_raw({}, "\x06\0\0\0\x6c\0\0\0" "short"s),
                  lines({"id:[6] FSL_LIGHT_DYNAMIC", "length:108", "\t parsing \"lights\"",
                         "error3...",
                         "error: chunk id 6 (FSL_LIGHT_DYNAMIC) at byte 0: its header says 108 bytes of "
                         "data, the level file holds only 5 more; the file is cut short"}),
                  {}},
        stop_case{"shader_chunk_past_the_end", with_raw({}, "\x02\0\0\0\xff\xff\xff\x7f" "\x02\0\0\0\0"s),
                  lines({"id:[2] FSL_SHADERS", "length:2147483647", "\t parsing \"shaders\"",
                         "error3...",
                         "error: chunk id 2 (FSL_SHADERS) at byte 0: its header says 2147483647 bytes of "
                         "data, the level file holds only 5 more; the file is cut short"}),
                  {}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(Split, TextChunksBecomeTextFiles) {
  // Four little-endian floats and a 16-bit id, 4*4+2 = 18 bytes. The first float, 00 00 80 3F, is
  // 0x3F800000, which is 1.
  const std::string glow =
      "\0\0\x80\x3F\0\0\x20\x40\0\0\x40\xC0\0\0\x80\x40\x0C\0"s;  // (1, 2.5, -3), 4, 12
  // The shader chunk is 4 bytes of count, 1 for the empty name 0, 2 for "a" and 3 for "bc", 10 in
  // all, so the glow chunk starts at byte 18. "found: 3" counts name 0, but the text file leaves
  // it out and has two lines. The warning about order comes once, after the last chunk.
  const auto r = dir.split(level_of({{2, "\x03\0\0\0\0a\0bc\0"s}, {7, glow}, {6, ""}}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.output, lines({"id:[2] FSL_SHADERS", "length:10", "\t parsing \"shaders\"",
                             "\t found: 3", "id:[7] FSL_GLOWS", "length:18", "\t found: 1",
                             "id:[6] FSL_LIGHT_DYNAMIC", "length:0", "\t parsing \"lights\"",
                             "\t found: 0",
                             "warning: the level's chunks stand in another order than a build writes them "
                             "(chunk id 7 (FSL_GLOWS) at byte 18 comes after chunk id 2 (FSL_SHADERS), which "
                             "a build writes later): a new level has the build's order, so it differs from "
                             "this one although every chunk is kept"}));
  EXPECT_EQ(dir.contents("FSL_SHADERS.txt"), platform_text("a\nbc\n"));
  EXPECT_EQ(dir.contents("FSL_GLOWS.ltx"),
            platform_text("[glow00000]\nposition = 1.000000,2.500000,-3.000000\n"
                          "radius = 4.000000\nshader_texture_id = 12\n\n"));
  // No light records gives an empty file, not a missing one, as the listing below confirms.
  EXPECT_EQ(dir.contents("FSL_LIGHT_DYNAMIC.ltx"), "");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FSL_GLOWS.ltx", "FSL_LIGHT_DYNAMIC.ltx",
                                                     "FSL_SHADERS.txt", "level", record_name}));
}

// A first name that starts with the bytes of a byte-order mark is written as it is, with a
// warning: the build refuses a list that starts so. The same bytes later in the list are names
// like any other.
TEST_F(Split, FirstShaderNameThatLooksLikeAByteOrderMarkIsWrittenWithAWarning) {
  const std::string warning = dir.file("FSL_SHADERS.txt") +
                              ":1: warning: the first shader name starts with the bytes of a "
                              "byte-order mark; the build refuses such a file";
  // Three encodings of the mark, 3, 2 and 2 bytes long. The fixed part of the chunk is 4 for the
  // count, 1 for name 0 and 2 each for "a" and "b", which gives 9 plus the mark. Joining the
  // pieces with + also keeps the "a" from being read as another digit of the hex escape before it.
  for (const std::string& mark : {"\xEF\xBB\xBF"s, "\xFF\xFE"s, "\xFE\xFF"s}) {
    std::filesystem::remove(dir.file("FSL_SHADERS.txt"));  // so that no earlier list is kept
    const auto r = dir.split(level_of({{2, "\x03\0\0\0\0"s + mark + "a\0b\0"s}}));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.output, lines({"id:[2] FSL_SHADERS", "length:" + std::to_string(9 + mark.size()),
                               "\t parsing \"shaders\"", "\t found: 3", warning}));
    EXPECT_EQ(dir.contents("FSL_SHADERS.txt"), platform_text(mark + "a\nb\n"));
  }
  std::filesystem::remove(dir.file("FSL_SHADERS.txt"));
  // Here the mark is the second name in the file, after "a", so no warning may follow. The length
  // is 4+1+2+4 = 11.
  const auto later = dir.split(level_of({{2, "\x03\0\0\0\0a\0\xEF\xBB\xBF\0"s}}));
  EXPECT_EQ(later.output, lines({"id:[2] FSL_SHADERS", "length:11", "\t parsing \"shaders\"",
                                 "\t found: 3"}));
}

// Names a build warns about as likely slips (a blank at an end, an empty last name) are the
// level's own here: written as they are, and said at the split already, at their lines.
TEST_F(Split, ShaderNamesABuildWarnsAboutAreWrittenAndSaid) {
  const auto r = dir.split(level_of({{2, "\x04\0\0\0\0a \0b\0\0"s}}));
  EXPECT_TRUE(r.ok);
  const std::string file = dir.file("FSL_SHADERS.txt");
  EXPECT_EQ(r.output, lines({"id:[2] FSL_SHADERS", "length:11", "\t parsing \"shaders\"", "\t found: 4",
                             file + ":1: warning: shader name 1 'a ' ends with a blank, which stays in the name "
                                    "(the level's own list is so; a build keeps it)",
                             file + ":3: warning: an empty last line: it adds an empty shader name, number 3 "
                                    "(the level's own list is so; a build keeps it)"}));
  EXPECT_EQ(dir.contents("FSL_SHADERS.txt"), platform_text("a \nb\n\n"));
}

// Two bytes cannot hold the 4-byte count, so the list is taken as having no names, not even name
// 0. This is a warning and the split succeeds, unlike a header chunk that is too short, which
// stops it.
TEST_F(Split, ShaderChunkShorterThanACountGivesAnEmptyList) {
  const auto r = dir.split(level_of({{2, "\x01\0"s}}));
  EXPECT_TRUE(r.ok);
  // An empty list is what a build warns about: the split says so first.
  EXPECT_EQ(r.output, lines({"id:[2] FSL_SHADERS", "length:2", "\t parsing \"shaders\"", "\t found: 0",
                             dir.file("FSL_SHADERS.txt") + ":1: warning: the file is empty: a level built from it "
                                                           "has no shader names (the level's own list is so; a build "
                                                           "keeps it)"}));
  EXPECT_EQ(dir.contents("FSL_SHADERS.txt"), "");
}

// A directory with the chunk's name makes the replacement fail at the second of three chunks. The
// file of chunk 3 is already complete and stays, and the record stays at "splitting", which marks
// the folder as unfinished.
TEST_F(Split, FolderWhereAChunkFileMustGoStopsTheSplitAndKeepsTheFolder) {
  std::filesystem::create_directory(dir.file("FSL_VB"));
  const auto r = dir.split(level_of({{3, "v"}, {9, "vb"}, {10, "ib"}}));
  EXPECT_FALSE(r.ok);
  // The comparison stops after the colon, because the reason that follows is not fixed by this
  // test.
  const std::string prefix = lines({"id:[3] FSL_VISUALS", "length:1", "id:[9] FSL_VB", "length:2"}) +
                             "error: cannot replace '" + dir.file("FSL_VB") + "': ";
  EXPECT_EQ(r.output.substr(0, prefix.size()), prefix);
  // No line about chunk 10 shows that the split ended at the failure and did not go on to the next
  // chunk.
  EXPECT_EQ(r.output.find("FSL_IB"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("FSL_VB")));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FSL_VB", "FSL_VISUALS", "level", record_name}));
  EXPECT_EQ(record_state(dir.contents(record_name)), "splitting");
}

// The same rule for a chunk that is turned into text: the 18 zero bytes are a valid record, so it
// is the writing that fails. Chunk 3 comes after the failure and must not appear in the listing.
TEST_F(Split, FolderWhereATextFileMustGoStopsTheSplit) {
  std::filesystem::create_directory(dir.file("FSL_GLOWS.ltx"));
  const auto r = dir.split(level_of({{7, std::string(18, '\0')}, {3, "v"}}));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("error: cannot replace '" + dir.file("FSL_GLOWS.ltx") + "': "),
            std::string::npos);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FSL_GLOWS.ltx", "level", record_name}));
  EXPECT_EQ(record_state(dir.contents(record_name)), "splitting");
}

// Of the 15 bytes the header declares, 12 are left. The size has to be checked before the old file
// is touched, or its contents would be lost. As the very first header already points past the end,
// no record is written either.
TEST_F(Split, FailedSplitLeavesAnEarlierChunkFileAsItWas) {
  write_file(dir.file("FSL_VB"), "from an earlier split");
  const auto r = dir.split(truncated(level_of({{9, "new vertex data"}}), 3));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(dir.contents("FSL_VB"), "from an earlier split");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FSL_VB", "level"}));
}

// The old contents are longer than the new ones, so a write that did not shorten the file would
// leave a tail behind "vb". The empty glow chunk checks the same for a text file, which must end
// up empty and not keep its old section.
TEST_F(Split, ExistingFilesAreReplaced) {
  write_file(dir.file("FSL_VB"), "an older and longer chunk");
  write_file(dir.file("FSL_GLOWS.ltx"), "[old]\n");
  const auto r = dir.split(level_of({{9, "vb"}, {7, ""}}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(dir.contents("FSL_VB"), "vb");
  EXPECT_EQ(dir.contents("FSL_GLOWS.ltx"), "");
}

// Calls the overload that writes no level first. `rfind` with position 0 can match only at the
// start, so this tests the beginning of the message and leaves the system's reason open.
TEST_F(Split, MissingLevelFileIsReported) {
  const auto r = dir.split();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.output.rfind("error: cannot open '" + dir.level_path() + "': ", 0), 0u);
}

}  // namespace
}  // namespace levelc

namespace levelc {
namespace {

using namespace testing_support;

// The split into a folder of its own (-C): created when missing, one level deep.
struct split_into : level_folder {
  // Differs from `level_folder::split` in that the output folder is separate from the one holding
  // the level. `said` is created before `level`, which reports into it, and its text is read once
  // the split is over.
  run_outcome split_to(const std::string& folder) const {
    io::diagnostic_list said;
    level_file level(said, level_path(), folder);
    const bool ok = level.decompile();
    return {ok, said.text()};
  }
};

// The second split runs with the folder and its files already there and must succeed as well. The
// final listing shows that with a separate folder neither chunk files nor the record land beside
// the level.
TEST(SplitIntoFolder, CreatesAMissingFolder) {
  split_into dir;
  dir.write_level(level_of({{3, "visuals"}}));
  const auto r = dir.split_to(dir.file("out"));
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(dir.contents("out/FSL_VISUALS"), "visuals");
  // An existing folder is used as it is.
  EXPECT_TRUE(dir.split_to(dir.file("out")).ok);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"level", "out"}));
}

TEST(SplitIntoFolder, ReportsAFolderItCannotCreate) {
  split_into dir;
  dir.write_level(level_of({{3, "visuals"}}));
  write_file(dir.file("taken"), "a file");
  // One row has no parent folder to create "out" in; the other has a plain file where the folder
  // should go. The reasons are the system's own messages for these two errors.
  const struct {
    std::string folder;
    std::string reason;
  } cases[] = {
      {dir.file("missing/out"), "No such file or directory"},  // only one level is created
      {dir.file("taken"), "File exists"},
  };
  for (const auto& c : cases) {
    const auto r = dir.split_to(c.folder);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.output, "error: cannot create '" + c.folder + "': " + c.reason + "\n");
  }
  // Neither failure changes anything: "missing" was not created on the way, and the file "taken"
  // is still there.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"level", "taken"}));
}

// The level has to be opened before the folder is created; the other way round, a mistyped level
// path would leave an empty "out" behind.
TEST(SplitIntoFolder, MissingLevelCreatesNoFolder) {
  split_into dir;
  EXPECT_FALSE(dir.split_to(dir.file("out")).ok);
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace levelc
