// The build of a new level file: chunk order, what a missing file means, and what a file that
// cannot be read, parsed or written does to the run.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/level_fixture.h"

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;

// Gives an expected level as a string, the form in which dir.contents() returns a file, so the two
// compare directly. The chunks stand in the order listed, so the list is itself the claim about
// chunk order.
std::string level_text(std::initializer_list<chunk_spec> chunks) {
  return as_string(level_of(chunks));
}

// Fixture for folders filled by hand. A test starts with the stand-alone file from SetUp and adds
// what it needs; the exact lists checked through dir.entries() depend on SetUp writing nothing
// else.
class Build : public ::testing::Test {
 protected:
  // A file that holds no level: the build reads it, finds nothing to compare with, and says so.
  void SetUp() override { write_file(dir.level_path(), "the level itself is never read"); }

  level_folder dir;
  std::string new_level() const { return dir.contents("level.new"); }
  // The warning for a text file that is missing.
  std::string missing_line(const std::string& file, const std::string& what) const {
    return dir.file(file) + ": warning: missing; the new level has no " + what + " chunk";
  }
  // These folders are made by hand, without the record a split writes: the build says once
  // that it cannot check them, and then builds them as it always has.
  std::string no_record() const { return no_record_warning(quoted(dir.path().string())) + "\n" + no_level(); }
  // The number comes from the text that SetUp writes: its first four bytes, 't' 'h' 'e' ' ', read
  // as a little-endian id give 0x20656874, which is 543516788. Changing the start of that text
  // changes this warning.
  std::string no_level() const {
    return no_level_warning(dir.level_path(), "chunk id 543516788 at byte 0 is no chunk of a level");
  }
};

// Nothing to build is a failure that names the folder: a level without chunks would replace
// a good one, and most likely the build looks in the wrong folder.
TEST_F(Build, EmptyFolderFailsAndKeepsTheEarlierNewLevel) {
  // The old content serves as a marker: finding it unchanged after the failed build shows that
  // level.new was not even emptied.
  write_file(dir.file("level.new"), "an earlier build");
  const auto r = dir.build();
  EXPECT_FALSE(r.ok);
  // The three chunks made from text files are announced even when their files are missing, while
  // an absent binary chunk file passes without a line. The warning about a missing record does not
  // appear when there is nothing to build.
  EXPECT_EQ(r.output,
            lines({no_level(), "appending FSL_LIGHT_DYNAMIC", missing_line("FSL_LIGHT_DYNAMIC.ltx", "light"),
                   "appending FSL_GLOWS", missing_line("FSL_GLOWS.ltx", "glow"), "appending FSL_SHADERS",
                   missing_line("FSL_SHADERS.txt", "shader"),
                   "error: nothing to build: '" + dir.path().string() +
                       "' holds no chunk file and no text file; -C DIR reads them from another folder"}));
  EXPECT_EQ(new_level(), "an earlier build");
  EXPECT_EQ(dir.contents("level"), "the level itself is never read");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"level", "level.new"}));
}

TEST_F(Build, ChunksStandInTheBuildOrder) {
  // The files are written out of build order on purpose. Each holds its own name without the first
  // four characters, so FSL_VB holds "VB" and the bytes of the new level show which file went
  // where.
  for (const char* name : {"FSL_SWIS", "FSL_IB", "FSL_UNKNOWN_0x5", "FSL_VB", "FSL_SECTORS",
                           "FSL_VISUALS", "FSL_PORTALS", "FSL_HEADER", "FSL_UNKNOWN_0x0"})
    write_file(dir.file(name), std::string(name).substr(4));
  const auto r = dir.build();
  EXPECT_TRUE(r.ok);
  // no_record() is two lines joined by a line break and passes as one item here. FSL_UNKNOWN_0x0
  // has no line: a file for id 0 is neither appended nor reported.
  EXPECT_EQ(r.output,
            lines({no_record(), "appending FSL_HEADER", "appending FSL_PORTALS", "appending FSL_LIGHT_DYNAMIC",
                   missing_line("FSL_LIGHT_DYNAMIC.ltx", "light"), "appending FSL_GLOWS",
                   missing_line("FSL_GLOWS.ltx", "glow"), "appending FSL_VISUALS", "appending FSL_SHADERS",
                   missing_line("FSL_SHADERS.txt", "shader"), "appending FSL_SECTORS", "appending FSL_VB", "appending FSL_UNKNOWN_0x5",
                   "appending FSL_IB", "appending FSL_SWIS"}));
  // The order is not that of the ids: 4 comes before 3, and the unknown id 5 stands between 9 and
  // 10. The three text chunks are absent because their files are.
  EXPECT_EQ(new_level(), level_text({{1, "HEADER"}, {4, "PORTALS"}, {3, "VISUALS"}, {8, "SECTORS"},
                                     {9, "VB"}, {5, "UNKNOWN_0x5"}, {10, "IB"}, {11, "SWIS"}}));
}

TEST_F(Build, EmptyChunkFileGivesAHeaderAlone) {
  write_file(dir.file("FSL_SECTORS"), "");
  const auto r = dir.build();
  EXPECT_TRUE(r.ok);
  // Id 8, then size 0, four bytes each. The s suffix matters: without it the literal would end at
  // its first 0 byte and compare as one byte.
  EXPECT_EQ(new_level(), "\x08\0\0\0\0\0\0\0"s);
}

TEST_F(Build, TextFilesBecomeTheirChunks) {
  write_file(dir.file("FSL_SHADERS.txt"), "a\n\nb\n");
  write_file(dir.file("FSL_GLOWS.ltx"),
             "[glow00000]\nposition = 1,2.5,-3\nradius = 4\nshader_texture_id = 3\n");
  // An empty text file is not a missing one: it gives a light chunk of size 0 and no warning.
  write_file(dir.file("FSL_LIGHT_DYNAMIC.ltx"), "");
  const auto r = dir.build();
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output, lines({no_record(), "appending FSL_LIGHT_DYNAMIC", "appending FSL_GLOWS",
                             "appending FSL_SHADERS"}));
  // The glow record is four floats and a 16-bit id, 4 * 4 + 2 = 18 bytes, hence size 0x12; 2.5 is
  // stored as 00 00 20 40. The shader chunk holds a count of 4, one more than its three names,
  // then a 0 byte and the names, each ended by 0: 4 + 1 + 2 + 1 + 2 = 10 bytes, hence size 0x0A.
  EXPECT_EQ(new_level(),
            "\x06\0\0\0\0\0\0\0"s                                   // lights: no section
            "\x07\0\0\0\x12\0\0\0"s                                 // glows: one record
            "\0\0\x80\x3F\0\0\x20\x40\0\0\x40\xC0\0\0\x80\x40\x03\0"s
            "\x02\0\0\0\x0A\0\0\0"s "\x04\0\0\0\0a\0\0b\0"s);  // shaders: a, (empty), b
}

TEST_F(Build, WindowsLineEndsGiveTheSameChunks) {
  write_file(dir.file("FSL_SHADERS.txt"), "a\r\n\r\nb\r\n");
  write_file(dir.file("FSL_GLOWS.ltx"),
             "[glow00000]\r\nposition = 1,2.5,-3\r\nradius = 4\r\nshader_texture_id = 12\r\n");
  const auto r = dir.build();
  EXPECT_TRUE(r.ok) << r.output;
  // The shader chunk keeps size 0x0A. A carriage return left in each of the three names would make
  // it 13 bytes, and the empty line would no longer give an empty name.
  EXPECT_EQ(new_level(),
            "\x07\0\0\0\x12\0\0\0"s
            "\0\0\x80\x3F\0\0\x20\x40\0\0\x40\xC0\0\0\x80\x40\x0C\0"s
            "\x02\0\0\0\x0A\0\0\0"s "\x04\0\0\0\0a\0\0b\0"s);
}

TEST_F(Build, LtxSyntaxErrorShowsEveryErrorAndLeavesNoNewLevel) {
  write_file(dir.file("level.new"), "an earlier build");
  write_file(dir.file("FSL_VB"), "vertex data");
  write_file(dir.file("FSL_LIGHT_DYNAMIC.ltx"), "controller_id=1\n[light00000]\n");
  write_file(dir.file("FSL_GLOWS.ltx"), "[]\n");
  const auto r = dir.build();
  EXPECT_FALSE(r.ok);
  const std::string lights_where = dir.file("FSL_LIGHT_DYNAMIC.ltx") +
                                   ":1: error: item before the first [section] header: controller_id=1";
  const std::string glows_where = dir.file("FSL_GLOWS.ltx") + ":1: error: section header without a name: []";
  // The build goes on after both errors, through the missing shader list to FSL_VB, so one run
  // reports every broken text file. Only the result is withheld.
  EXPECT_EQ(r.output, lines({no_record(), "appending FSL_LIGHT_DYNAMIC", "ERROR: value out of section ",
                             lights_where, "appending FSL_GLOWS",
                             "ERROR: section name not finished (not closed)", glows_where,
                             "appending FSL_SHADERS", missing_line("FSL_SHADERS.txt", "shader"),
                             "appending FSL_VB"}));
  EXPECT_EQ(new_level(), "an earlier build");
  // The exact list also shows that no temporary file stays behind after the failure.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FSL_GLOWS.ltx", "FSL_LIGHT_DYNAMIC.ltx",
                                                     "FSL_VB", "level", "level.new"}));
}

TEST_F(Build, UnreadableChunkFileFailsTheBuildAfterNamingIt) {
  // A folder in the place of a file exists but cannot be read as one, which gives an open error
  // without touching permissions.
  std::filesystem::create_directory(dir.file("FSL_PORTALS"));
  std::filesystem::create_directory(dir.file("FSL_SHADERS.txt"));
  write_file(dir.file("FSL_IB"), "index data");
  const auto r = dir.build();
  EXPECT_FALSE(r.ok);
  const std::string portals = "error: cannot open '" + dir.file("FSL_PORTALS") + "': ";
  const std::string shaders = "error: cannot open '" + dir.file("FSL_SHADERS.txt") + "': ";
  // Only the start is compared, since the reason after the colon is left open. The portals error
  // follows the opening warnings directly, so no "appending FSL_PORTALS" line comes before it.
  EXPECT_TRUE(r.output.starts_with(lines({no_record()}) + portals)) << r.output;
  EXPECT_NE(r.output.find(shaders), std::string::npos) << r.output;
  // A later chunk is still appended after the two failures, so one run names both unreadable
  // files.
  EXPECT_NE(r.output.find("appending FSL_IB\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("level.new")));
  EXPECT_EQ(dir.entries(),
            (std::vector<std::string>{"FSL_IB", "FSL_PORTALS", "FSL_SHADERS.txt", "level"}));
}

TEST_F(Build, NewLevelThatCannotBeCreatedStopsAtOnce) {
  write_file(dir.file("FSL_VB"), "vertex data");
  io::diagnostic_list said;
  // level_file is used directly here because the level's path and the folder of chunk files
  // differ.
  level_file level(said, dir.file("missing-folder/level"), dir.path().string());
  EXPECT_FALSE(level.compile());
  const std::string cannot_create = "error: cannot create '" + dir.file("missing-folder/level.new") + "': ";
  const std::string missing = "warning: '" + dir.file("missing-folder/level") + "' is missing, so nothing could be compared with it";
  EXPECT_TRUE(said.text().starts_with(lines({no_record_warning(quoted(dir.path().string())), missing}) + cannot_create))
      << said.text();
  // The output file is created before the first chunk is taken up, so a build that cannot write
  // stops without going through the chunk files.
  EXPECT_EQ(said.text().find("appending"), std::string::npos);
}

TEST_F(Build, FolderWhereTheNewLevelMustGoIsLeftAlone) {
  std::filesystem::create_directory(dir.file("level.new"));
  write_file(dir.file("FSL_VB"), "vertex data");
  const auto r = dir.build();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("error: cannot replace '" + dir.file("level.new") + "': "), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("level.new")));
  // Besides keeping the folder, the failed replacement must leave no temporary file next to it.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FSL_VB", "level", "level.new"}));
}

TEST_F(Build, LevelNamedByAPathGetsItsNewFileBesideIt) {
  std::filesystem::create_directory(dir.file("maps"));
  write_file(dir.file("FSL_SWIS"), "swis");
  io::diagnostic_list said;
  // The chunk files come from the folder given last, while the new file's name is the level's path
  // with ".new" added. maps/level does not exist, and that alone does not fail the build.
  level_file level(said, dir.file("maps/level"), dir.path().string());
  EXPECT_TRUE(level.compile()) << said.text();
  EXPECT_EQ(dir.contents("maps/level.new"), level_text({{11, "swis"}}));
}

}  // namespace
}  // namespace levelc

namespace levelc {
namespace {

using namespace testing_support;
using namespace std::string_literals;

// A folder made by a real split, with its record, and the build checked against it.
class RecordedBuild : public ::testing::Test {
 protected:
  // The chunks are listed in the build order, 1, 4, 7, 3, 2, 9; otherwise a rebuild could not
  // equal the level byte for byte. level.new is written after the split, as the marker for refused
  // builds.
  void SetUp() override {
    // No light chunk: the build must not miss its text file.
    level = level_of({{1, "\x12\0\x01\0"s}, {4, "portals"}, {7, std::string(18, '\0')}, {3, "visuals"},
                      {2, "\x02\0\0\0\0shader\0"s}, {9, "vertex"}});
    dir.write_level(level);
    ASSERT_TRUE(dir.split().ok);
    write_file(dir.file("level.new"), "an earlier build");
  }

  std::string record() const { return dir.file(record_name); }
  // Replaces the first match and insists that there is one, since an edit that changed nothing
  // would leave a test checking an intact record. A failed ASSERT returns from this helper only;
  // the calling test runs on.
  void edit_record(const std::string& from, const std::string& to) const {
    std::string text = dir.contents(record_name);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    write_file(record(), text);
  }

  level_folder dir;
  std::vector<std::byte> level;
};

TEST_F(RecordedBuild, CleanFolderBuildsWithoutAWordAndGivesTheLevelBack) {
  const auto r = dir.build();
  EXPECT_TRUE(r.ok) << r.output;
  EXPECT_EQ(r.output.find("warning"), std::string::npos) << r.output;
  // The level had no light chunk, so its absent text file must not be reported, unlike in a folder
  // without a record.
  EXPECT_EQ(r.output.find("missing"), std::string::npos) << r.output;
  EXPECT_EQ(dir.contents("level.new"), as_string(level));
}

// Each file of the level that the folder lacks stops the build before anything is written,
// naming the file and its chunk's size; deleting the chunk's line from the record builds
// without it, on purpose and without a word.
TEST_F(RecordedBuild, EachMissingFileIsRefusedUntilItsLineIsDeleted) {
  // Offsets count from the start of a chunk's 8-byte header. The header chunk takes 8 + 4 bytes,
  // so portals start at 12, glows at 12 + 15 = 27, visuals at 27 + 26 = 53, shaders at 53 + 15 =
  // 68 and vertices at 68 + 20 = 88. A change to the chunks in SetUp shifts these numbers.
  const struct {
    std::string file;
    std::string chunk;
    std::string line;
    std::vector<std::byte> built;
  } cases[] = {
      {"FSL_HEADER", "chunk id 1 (FSL_HEADER) of 4 bytes", "chunk 1 FSL_HEADER: 4 bytes at byte 0, file FSL_HEADER\n",
       level_of({{4, "portals"}, {7, std::string(18, '\0')}, {3, "visuals"}, {2, "\x02\0\0\0\0shader\0"s}, {9, "vertex"}})},
      {"FSL_VB", "chunk id 9 (FSL_VB) of 6 bytes", "chunk 9 FSL_VB: 6 bytes at byte 88, file FSL_VB\n",
       level_of({{1, "\x12\0\x01\0"s}, {4, "portals"}, {7, std::string(18, '\0')}, {3, "visuals"}, {2, "\x02\0\0\0\0shader\0"s}})},
      {"FSL_GLOWS.ltx", "chunk id 7 (FSL_GLOWS) of 18 bytes", "chunk 7 FSL_GLOWS: 18 bytes at byte 27, file FSL_GLOWS.ltx\n",
       level_of({{1, "\x12\0\x01\0"s}, {4, "portals"}, {3, "visuals"}, {2, "\x02\0\0\0\0shader\0"s}, {9, "vertex"}})},
      {"FSL_SHADERS.txt", "chunk id 2 (FSL_SHADERS) of 12 bytes",
       "chunk 2 FSL_SHADERS: 12 bytes at byte 68, file FSL_SHADERS.txt\n",
       level_of({{1, "\x12\0\x01\0"s}, {4, "portals"}, {7, std::string(18, '\0')}, {3, "visuals"}, {9, "vertex"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string kept = dir.contents(c.file);
    std::filesystem::remove(dir.file(c.file));
    const auto refused = dir.build();
    EXPECT_FALSE(refused.ok);
    // The error is the whole output: no "appending" line, so the check against the record comes
    // before the chunks are processed.
    EXPECT_EQ(refused.output, lines({"error: '" + dir.file(c.file) + "' is missing: the level had it as " + c.chunk +
                                     "; split the level again, or delete the chunk's line from '" + record() +
                                     "' to build without it on purpose"}));
    EXPECT_EQ(dir.contents("level.new"), "an earlier build");

    const std::string before = dir.contents(record_name);
    // edit_record searches for exact bytes, line break included, so the line goes through
    // platform_text first.
    edit_record(platform_text(c.line), "");
    const auto built = dir.build();
    EXPECT_TRUE(built.ok) << built.output;
    EXPECT_EQ(built.output.find("warning"), std::string::npos) << built.output;
    EXPECT_EQ(dir.contents("level.new"), as_string(c.built));

    // Puts back the record, the chunk file and the marker, since the second build replaced
    // level.new and the next case expects an otherwise complete folder.
    write_file(record(), before);
    write_file(dir.file(c.file), kept);
    write_file(dir.file("level.new"), "an earlier build");
  }
}

TEST_F(RecordedBuild, UnfinishedSplitIsRefused) {
  // The files are all present and whole; the state line alone makes the build refuse.
  edit_record("state: finished", "state: splitting");
  const auto r = dir.build();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.output, lines({"error: the split of '" + dir.level_path() + "' into " + quoted(dir.path().string()) +
                             " did not finish (its record '" + record() +
                             "' says splitting); split the level again before building"}));
  EXPECT_EQ(dir.contents("level.new"), "an earlier build");
}

// A record line the build cannot read stops it before anything is written, with the line named
// by its place in the record, as a compiler names a line of a source file.
TEST_F(RecordedBuild, DamagedRecordIsRefusedWithItsLine) {
  const struct {
    std::string from;
    std::string to;
    std::string said;  // after "RECORD"
  } cases[] = {
      {"chunk 9 FSL_VB: 6 bytes", "chunk 9 FSL_VB: six bytes",
       ":14: error: not a chunk line as the split writes it: chunk 9 FSL_VB: six bytes at byte 88, file FSL_VB"},
      {"state: finished", "state: done", ":8: error: the state is 'done'; a record says splitting or finished"},
      {"floats: six decimals", "level fingerprint: x",
       ":7: error: not a fingerprint as the split writes it (16 hexadecimal digits): level fingerprint: x"},
      {"floats: ", "flaots: ", ":7: error: not a line of a split record: flaots: six decimals"},
      {"state: finished", "", ": error: the record has no 'state:' line"},
  };
  const std::string before = dir.contents(record_name);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    edit_record(c.from, c.to);
    const auto r = dir.build();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.output, lines({record() + c.said,
                               "error: the record of the split cannot be read; split the level again, or mend the line"}));
    EXPECT_EQ(dir.contents("level.new"), "an earlier build");
    write_file(record(), before);
  }
}

// A chunk file of another size, or of a chunk the level did not have, is built as it is, after
// a warning that names it.
TEST_F(RecordedBuild, ChangedOrForeignChunkFilesAreWarnedOfAndBuilt) {
  write_file(dir.file("FSL_VB"), "longer vertex data");
  write_file(dir.file("FSL_IB"), "index");
  const auto r = dir.build();
  EXPECT_TRUE(r.ok) << r.output;
  // Both warnings come ahead of the first "appending" line. "longer vertex data" is 18 bytes
  // against the 6 of "vertex" in the record.
  EXPECT_TRUE(r.output.starts_with(
      lines({"warning: '" + dir.file("FSL_VB") + "' holds 18 bytes, the level's chunk id 9 (FSL_VB) 6; "
                                                 "the build takes the file as it is",
             "warning: '" + dir.file("FSL_IB") + "' is no chunk of the level: its record '" + record() +
                 "' lists no chunk id 10 (FSL_IB); the build takes the file as it is"})))
      << r.output;
  const std::string built = dir.contents("level.new");
  EXPECT_NE(built.find("longer vertex data"), std::string::npos);
  // Id 10 is 0x0a and "index" has 5 bytes. The chunk ends the file because 10 follows 9 in the
  // build order, although the level never held it.
  EXPECT_TRUE(built.ends_with("\x0a\0\0\0\x05\0\0\0index"s));
}

// A temporary beside a chunk file is what a killed run left: named, and removed when its
// process is gone. One of a process that still runs stays (process 1 always runs on POSIX
// systems; on Windows no number is sure to belong to a running process other than this one).
TEST_F(RecordedBuild, TemporariesOfKilledRunsAreNamedAndRemoved) {
  // The number in the name is the process id, which the build reads back to tell whether the
  // writer still runs. 2147483600 lies just below the 32-bit signed limit, where no running
  // process is expected.
  const std::string gone = "FSL_VB.levelc-2147483600-0.tmp";
  write_file(dir.file(gone), "half a chunk");
#ifndef _WIN32
  const std::string living = "FSL_VB.levelc-1-0.tmp";
  write_file(dir.file(living), "half a chunk");
#endif
  const auto r = dir.build();
  EXPECT_NE(r.output.find("warning: '" + dir.file(gone) + "' was left beside '" + dir.file("FSL_VB") +
                          "' by a run that was killed (process 2147483600); removed. If that run was a split, "
                          "split the level again\n"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(std::filesystem::exists(dir.file(gone)));
#ifndef _WIN32
  // For a living process the warning is about the chunk file, which may change during the build,
  // and the temporary stays because its owner may still need it.
  EXPECT_NE(r.output.find("warning: '" + dir.file(living) + "' is being written by another run (process 1); '" +
                          dir.file("FSL_VB") + "' may change while this build reads it\n"),
            std::string::npos)
      << r.output;
  EXPECT_TRUE(std::filesystem::exists(dir.file(living)));
#endif
}

}  // namespace
}  // namespace levelc
