// The document and files: loading one (and failing to), and the writer's output.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ini/ini.h"
#include "io/diagnostics.h"
#include "io/input_file.h"
#include "io/system_error.h"
#include "testing/temp_folder.h"

namespace levelc {
namespace {

using testing_support::platform_text;
using testing_support::temp_folder;
using testing_support::write_file;

// A failed read is reported but does not stop the test, since the fatal checks of GoogleTest work
// only in functions that return void; the caller then compares whatever was read.
std::string read_file(const std::string& path) {
  std::string text;
  io::result why;
  EXPECT_EQ(io::read_whole_file(path, text, why), io::read_status::ok) << path;
  return text;
}

TEST(LoadFromFile, ReadsTheWholeFile) {
  temp_folder dir;
  const std::string path = dir.file("FSL_GLOWS.ltx");
  std::string text;
  // Starting at 100000 gives every name six digits. The 5000 entries make about 150 KB, so a read
  // that stopped after one small buffer would lose sections.
  for (int i = 0; i < 5000; ++i) text += "[glow" + std::to_string(100000 + i) + "]\r\nradius = " + std::to_string(i) + "\r\n\r\n";
  write_file(path, text);
  io::diagnostic_list said;
  ini doc(said);
  said.clear();
  ASSERT_TRUE(doc.load_from_file(path));
  EXPECT_EQ(doc.sections().size(), 5000u);
  // The last entry written: its value shows that the end of the file arrived, and that the
  // carriage return is not part of it.
  EXPECT_EQ(doc.get_string("glow104999", "radius"), "4999");
  EXPECT_EQ(said.text(), "");
}

TEST(LoadFromFile, SyntaxErrorGivesFalse) {
  temp_folder dir;
  const std::string path = dir.file("bad.ltx");
  // The third line is the error. The two before it are already in the document and stay there, so
  // false does not mean that nothing was loaded.
  write_file(path, "[a]\nk=1\n[]\n");
  io::diagnostic_list said;
  ini doc(said);
  said.clear();
  EXPECT_FALSE(doc.load_from_file(path));
  EXPECT_EQ(doc.get_string("a", "k"), "1");
  EXPECT_EQ(said.text(), "ERROR: section name not finished (not closed)\n");
}

TEST(LoadFromFile, MissingFileGivesFalseSilentlyAndChangesNothing) {
  temp_folder dir;
  io::diagnostic_list said;
  ini doc(said);
  ASSERT_TRUE(doc.load_from_text("[a]\nk = 1\n"));
  said.clear();
  // A missing file is told from an unreadable one by silence: both give false, but only the latter
  // adds an error line.
  EXPECT_FALSE(doc.load_from_file(dir.file("missing.ltx")));
  EXPECT_EQ(doc.sections().size(), 1u);
  EXPECT_EQ(doc.get_string("a", "k"), "1");
  EXPECT_EQ(said.text(), "");
}

TEST(LoadFromFile, UnreadableFileIsReportedAndChangesNothing) {
  temp_folder dir;
  io::diagnostic_list said;
  ini doc(said);
  ASSERT_TRUE(doc.load_from_text("[a]\nk = 1\n"));
  said.clear();
  // A folder cannot be read as a file.
  EXPECT_FALSE(doc.load_from_file(dir.path().string()));
  EXPECT_EQ(doc.sections().size(), 1u);
  // Only the start is compared, because the reason after the colon is the system's own wording.
  EXPECT_TRUE(said.text().starts_with("error: cannot open '" + dir.path().string() + "': ")) << said.text();
}

TEST(SaveToFile, EmptyDocumentGivesTheCommentLine) {
  temp_folder dir;
  const std::string path = dir.file("out.ltx");
  io::diagnostic_list said;
  ini doc(said);
  said.clear();
  ASSERT_TRUE(doc.save_to_file(path));
  EXPECT_EQ(read_file(path), platform_text("; auto gen \n"));
  EXPECT_EQ(said.text(), "ini:save_to_file\n" + path + "\n");
}

TEST(SaveToFile, WritesHeadersAndVertexIdsAndAddsTheMissingOnes) {
  temp_folder dir;
  const std::string path = dir.file("out.ltx");
  io::diagnostic_list said;
  ini doc(said);
  said.clear();
  // The sections are given as b, then a, and come out as a, then b.
  ASSERT_TRUE(doc.load_from_text("[b] : a\nlevel_vertex_id = 12\nx = 1\n[a]\n"));
  ASSERT_FALSE(doc.item_exists("a", "level_vertex_id"));
  said.clear();
  ASSERT_TRUE(doc.save_to_file(path));
  EXPECT_EQ(said.text(), "ini:save_to_file\n" + path + "\n");
  const std::string first = read_file(path);
  // Only the value of level_vertex_id is written, without its key; x and the parent list of b are
  // left out. The blank line under [a] is the empty value that the save has just added.
  EXPECT_EQ(first, platform_text("; auto gen \n[a]\n\n[b]\n12\n"));
  // Saving changes the document itself, not just the file.
  EXPECT_TRUE(doc.item_exists("a", "level_vertex_id"));
  EXPECT_EQ(doc.get_string("a", "level_vertex_id"), "");
  // Saving again gives the same file.
  ASSERT_TRUE(doc.save_to_file(path));
  EXPECT_EQ(read_file(path), first);
}

// The missing items are added whether or not the file can be made, so a failed save still leaves
// the document changed.
TEST(SaveToFile, UncreatableFileIsReportedAndStillAddsTheItems) {
  temp_folder dir;
  const std::string path = dir.file("no-such-folder/out.ltx");
  io::diagnostic_list said;
  ini doc(said);
  ASSERT_TRUE(doc.load_from_text("[a]\n"));
  said.clear();
  EXPECT_FALSE(doc.save_to_file(path));
  EXPECT_TRUE(doc.item_exists("a", "level_vertex_id"));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(said.text().starts_with("ini:save_to_file\n" + path + "\nerror: cannot create '" + path + "': "))
      << said.text();
}

}  // namespace
}  // namespace levelc
