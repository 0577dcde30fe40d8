/*
 * Checks that an output file shows up under its target name only when it is whole. Bytes gather in
 * a temporary in the same folder; commit puts it in the target's place, while discard, or
 * destruction without a commit, removes it and leaves an earlier file alone. The bytes come from
 * write or from copy_from, which reads an input_file on from its current position. Each test has a
 * folder of its own, whose entries tell whether a temporary stayed behind. The last tests cover
 * how opening and reading an input tell a missing file from other outcomes.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "io/input_file.h"
#include "io/output_file.h"
#include "testing/temp_folder.h"

namespace levelc::io {
namespace {

using testing_support::read_file;
using testing_support::temp_folder;
using testing_support::write_file;

TEST(OutputFile, AppearsOnlyOnCommit) {
  temp_folder dir;
  const std::string target = dir.file("out.bin");
  output_file out;
  ASSERT_TRUE(out.create(target, output_file::kind::binary));
  out.write("hello");
  EXPECT_FALSE(std::filesystem::exists(target));
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(read_file(target), "hello");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.bin"});
}

TEST(OutputFile, ReplacesAnEarlierFile) {
  temp_folder dir;
  const std::string target = dir.file("out.bin");
  // Longer than the new text, so that old bytes left after "new" would be seen.
  write_file(target, "an older and longer text");
  output_file out;
  ASSERT_TRUE(out.create(target, output_file::kind::binary));
  out.write("new");
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(read_file(target), "new");
}

TEST(OutputFile, DiscardLeavesTheEarlierFileAndNoTemporary) {
  temp_folder dir;
  const std::string target = dir.file("out.bin");
  write_file(target, "keep me");
  {
    output_file out;
    ASSERT_TRUE(out.create(target, output_file::kind::binary));
    out.write("half of it");
  }  // destroyed without commit
  EXPECT_EQ(read_file(target), "keep me");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.bin"});
}

TEST(OutputFile, FolderInTheWayFailsAtCommitAndLeavesNoTemporary) {
  temp_folder dir;
  const std::string target = dir.file("FSL_VB");
  std::filesystem::create_directory(target);
  output_file out;
  // Creating succeeds although a folder has the target's name, because only the temporary is made
  // here; the clash comes up when commit tries to replace the target.
  ASSERT_TRUE(out.create(target, output_file::kind::binary));
  out.write("data");
  EXPECT_FALSE(out.commit());
  ASSERT_EQ(out.error().lines().size(), 1u);
  const std::string prefix = "error: cannot replace '" + target + "': ";
  EXPECT_EQ(out.error().lines()[0].rfind(prefix, 0), 0u) << out.error().lines()[0];
  EXPECT_GT(out.error().lines()[0].size(), prefix.size());  // the system's reason follows
  EXPECT_TRUE(std::filesystem::is_directory(target));
  // `out` is still alive here, so it is the failed commit that removed the temporary, not the
  // destructor.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"FSL_VB"});
}

TEST(OutputFile, MissingFolderFailsAtCreate) {
  temp_folder dir;
  output_file out;
  EXPECT_FALSE(out.create(dir.file("no/such/folder/out"), output_file::kind::binary));
  ASSERT_FALSE(out.error().ok());
  EXPECT_EQ(out.error().lines()[0].rfind("error: cannot create '", 0), 0u);
  // A commit without a successful create must fail too, or a caller that checks only commit would
  // take the file as written.
  EXPECT_FALSE(out.commit());
}

TEST(OutputFile, LargeWritesAndTextPieces) {
  temp_folder dir;
  const std::string target = dir.file("big");
  std::string expected;
  output_file out;
  ASSERT_TRUE(out.create(target, output_file::kind::text));
  // The pieces grow by about a byte each and come to some 4.5 MB, so the buffer fills up at
  // varying places inside a piece. The 3 MiB write after them is larger than the buffer.
  for (int i = 0; i < 3000; ++i) {
    const std::string piece = "line " + std::to_string(i) + "\n" + std::string(static_cast<std::size_t>(i), 'x');
    out.write(piece);
    expected += piece;
  }
  const std::string large(3u << 20, 'L');
  out.write(large);
  expected += large;
  ASSERT_TRUE(out.commit());
#ifdef _WIN32
  // On Windows a file of the text kind gets "\r\n" for each "\n", so the expected text is
  // converted the same way.
  std::string crlf;
  for (char c : expected) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  expected = crlf;
#endif
  EXPECT_EQ(read_file(target), expected);
}

TEST(OutputFile, CopyFromStreamsExactlyTheCountAndReportsAShortInput) {
  temp_folder dir;
  std::string source(5'000'000, '\0');
  // i * 7 alone repeats every 256 bytes, and a block taken 256 bytes too early would look right; i
  // / 251 shifts the pattern to show it.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>(i * 7 + i / 251);
  write_file(dir.file("src"), source);

  input_file in;
  ASSERT_TRUE(in.open(dir.file("src")));
  // Reading three bytes first makes the copy start at offset 3, so it has to go on from the
  // input's position and not from the start of the file.
  std::array<std::byte, 3> skip{};
  ASSERT_EQ(in.read(skip), 3u);

  output_file out;
  ASSERT_TRUE(out.create(dir.file("copy"), output_file::kind::binary));
  ASSERT_EQ(out.copy_from(in, 4'000'000), copy_result::done);
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(read_file(dir.file("copy")), source.substr(3, 4'000'000));
  EXPECT_EQ(in.position(), 4'000'003u);

  output_file rest;
  ASSERT_TRUE(rest.create(dir.file("rest"), output_file::kind::binary));
  // After 4,000,003 bytes only 999,997 of the 5,000,000 are left, so the input ends before the
  // count is reached.
  EXPECT_EQ(rest.copy_from(in, 2'000'000), copy_result::input_ended);
  rest.discard();
  EXPECT_FALSE(std::filesystem::exists(dir.file("rest")));
}

// Files longer than several steps of the write-back that starts while they are written (8
// MiB), copied inside the kernel (the same offset within a page on both sides) or through the
// buffer (another offset), after bytes already written, come out whole.
struct long_copy {
  const char* name;
  std::size_t skip;     // bytes of the source read before the copy
  std::size_t written;  // bytes written to the file before the copy
};

class OutputFileLongCopy : public ::testing::TestWithParam<long_copy> {};

TEST_P(OutputFileLongCopy, ComesOutWhole) {
  const long_copy& c = GetParam();
  // Long enough to pass two whole steps of 8 MiB and end inside a third; the 5 odd bytes keep the
  // end off a page boundary.
  constexpr std::size_t copied = (std::size_t{41} << 19) + 5;  // 20.5 MiB and 5 bytes
  temp_folder dir;
  std::string source(c.skip + copied, '\0');
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>(i * 13 + i / 4093);
  write_file(dir.file("src"), source);
  input_file in;
  ASSERT_TRUE(in.open(dir.file("src")));
  std::string skipped(c.skip, '\0');
  ASSERT_EQ(in.read(std::as_writable_bytes(std::span(skipped.data(), skipped.size()))), c.skip);

  output_file out;
  ASSERT_TRUE(out.create(dir.file("copy"), output_file::kind::binary));
  const std::string before(c.written, 'w');
  out.write(before);
  ASSERT_EQ(out.copy_from(in, copied), copy_result::done);
  // Bytes written after the copy must land behind it, which fails if the copy leaves the file's
  // position or the buffer out of step.
  out.write(before);
  ASSERT_TRUE(out.commit());
  // A plain comparison inside EXPECT_TRUE keeps a failure from printing over 20 MiB of text.
  EXPECT_TRUE(read_file(dir.file("copy")) == before + source.substr(c.skip) + before);
  EXPECT_EQ(out.size(), copied + 2 * c.written);
}

// Equal offsets within a page, 0 and 0 or 4096 and 4096, allow the kernel copy; 0 and 12, 8 and 4,
// or 3 and 1 do not. The last case has already written more than 8 MiB when its copy starts. The
// names become part of the test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Paths, OutputFileLongCopy,
                         ::testing::Values(long_copy{"kernel", 0, 0}, long_copy{"kernel_after_a_page", 4096, 4096},
                                           long_copy{"buffer", 0, 12}, long_copy{"buffer_after_a_header", 8, 4},
                                           long_copy{"buffer_after_large_writes", 3, (std::size_t{9} << 20) + 1}),
                         [](const ::testing::TestParamInfo<long_copy>& p) { return std::string(p.param.name); });

TEST(InputFile, TellsMissingFromUnreadable) {
  temp_folder dir;
  input_file in;
  EXPECT_FALSE(in.open(dir.file("absent")));
  EXPECT_TRUE(in.missing());
  ASSERT_FALSE(in.error().ok());
  EXPECT_EQ(in.error().lines()[0].rfind("error: cannot open '", 0), 0u);

  std::filesystem::create_directory(dir.file("folder"));
  // The same object is opened again, so the "missing" left by the first failure must not carry
  // over to this one.
  EXPECT_FALSE(in.open(dir.file("folder")));
  EXPECT_FALSE(in.missing());
}

TEST(InputFile, ReadWholeFile) {
  temp_folder dir;
  write_file(dir.file("a.txt"), "one\r\ntwo\n");
  std::string text;
  result why;
  EXPECT_EQ(read_whole_file(dir.file("a.txt"), text, why), read_status::ok);
  // The "\r\n" comes back as it is in the file: reading translates no line ends.
  EXPECT_EQ(text, "one\r\ntwo\n");
  EXPECT_EQ(read_whole_file(dir.file("b.txt"), text, why), read_status::missing);
}

}  // namespace
}  // namespace levelc::io
