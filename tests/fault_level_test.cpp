// The built tool fed broken level files: a level that is a folder, a level cut at every byte,
// and chunk headers that declare far more data than there is or than memory holds. Each run
// must say why in one line, exit with status 1, leave no temporary or partial file, and keep
// every earlier file of the same name byte for byte.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "io/endian.h"
#include "level/chunk.h"
#include "tests/fault_fixture.h"
#include "tests/fifo_feed.h"

namespace levelc {

using namespace std::string_literals;
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

struct folder_level_case {
  const char* name;
  std::vector<std::string> args;
  std::string level;  // the folder's name
};

class LevelThatIsAFolder : public ::testing::TestWithParam<folder_level_case> {};

TEST_P(LevelThatIsAFolder, IsReportedBeforeAnythingIsWritten) {
  const auto& c = GetParam();
  fault_folder dir;
  fs::create_directories(dir.file(c.level));
  dir.write_earlier({"level.new", "FSL_VB"});
  const auto r = run_levelc(dir.path(), c.args);
  EXPECT_EQ(r.status, 1);
  const std::string using_line = c.args.size() > 1 ? "using file name " + c.args[1] + "\n" : "";
  EXPECT_EQ(r.output, tool_banner + using_line + "error: cannot open '" + c.level + "': Is a directory\n");
  dir.expect_earlier_files_kept();
  dir.expect_entries(dir.earlier_names_and({c.level.substr(0, c.level.find('/'))}));
}

// The split of a folder named "level" is the command-line tests' case; these are the others.
INSTANTIATE_TEST_SUITE_P(Modes, LevelThatIsAFolder,
                         ::testing::Values(folder_level_case{"build", {"c"}, "level"},
                                           folder_level_case{"build_of_a_named_folder", {"c", "maps/one"}, "maps/one"},
                                           folder_level_case{"split_of_a_named_folder", {"d", "maps/one"}, "maps/one"}),
                         [](const ::testing::TestParamInfo<folder_level_case>& p) { return std::string(p.param.name); });

// A small level with every kind of chunk, and where each chunk starts.
struct small_level {
  std::vector<std::byte> bytes;
  struct chunk {
    std::size_t start;  // of its header
    std::uint32_t id;
    std::uint32_t size;
  };
  std::vector<chunk> chunks;
};

small_level make_small_level() {
  levelgen::options opt;
  opt.seed = 11;
  opt.shaders = 2;
  opt.glows = 2;
  opt.lights = 1;
  opt.copied_bytes = 40;
  small_level level{levelgen::generate(opt), {}};
  for (std::size_t at = 0; at < level.bytes.size();) {
    const std::uint32_t id = io::read_u32_le(level.bytes.data() + at);
    const std::uint32_t size = io::read_u32_le(level.bytes.data() + at + 4);
    level.chunks.push_back({at, id, size});
    at += 8 + size;
  }
  return level;
}

// Every prefix of the level, from nothing to all of it but its last byte: the chunks before the
// cut are split, the cut chunk stops the split with its error line unless the cut falls in a
// chunk header after the first (the end of the level there is no error), and nothing else
// changes. A prefix without a whole first chunk holds no level and leaves everything as it was.
TEST(TruncatedLevel, EveryPrefixSplitsWhatIsWholeAndStopsCleanly) {
  const small_level level = make_small_level();
  ASSERT_EQ(level.chunks.size(), 11u);
  ASSERT_LT(level.bytes.size(), 600u) << "keep the level small: it is split once per byte";

  // The files of the whole level, as a split without faults writes them.
  fault_folder whole;
  whole.write_level(level.bytes);
  ASSERT_EQ(run_levelc(whole.path(), {"d"}).status, 0);

  fault_folder dir;
  for (std::size_t cut = 0; cut < level.bytes.size(); ++cut) {
    SCOPED_TRACE("level cut after "s + std::to_string(cut) + " bytes");
    for (const auto& name : dir.entries()) fs::remove(dir.file(name));
    dir.write_level(std::span(level.bytes).first(cut));
    dir.write_earlier(split_outputs);

    std::vector<std::string> whole_chunks;
    const small_level::chunk* cut_chunk = nullptr;
    for (const auto& c : level.chunks) {
      if (c.start + 8 + c.size <= cut) {
        whole_chunks.emplace_back(c.id == 2   ? "FSL_SHADERS.txt"
                                  : c.id == 6 ? "FSL_LIGHT_DYNAMIC.ltx"
                                  : c.id == 7 ? "FSL_GLOWS.ltx"
                                              : std::string(chunk_name(c.id)));
      } else if (cut_chunk == nullptr) {
        cut_chunk = &c;
      }
    }
    const bool in_data = cut_chunk != nullptr && cut >= cut_chunk->start + 8;

    // Fewer bytes than a chunk header, or a first chunk whose data is cut: no level is found,
    // and nothing is written, not even the record.
    const bool no_header = cut < 8;
    const bool nothing_written = no_header || (in_data && cut_chunk == &level.chunks.front());

    const auto r = run_levelc(dir.path(), {"d"});
    const std::string lines = between_banner_and_closing(r.output);
    if (no_header) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(lines, cut == 0 ? "decompile\nerror: the level file 'level' is empty; there is nothing to split\n"
                                : "decompile\nerror: the level file 'level' holds only " + std::to_string(cut) +
                                      (cut == 1 ? " byte" : " bytes") +
                                      ", fewer than the 8 of a chunk header; it is no level file\n");
    } else if (in_data) {
      EXPECT_EQ(r.status, 1);
      const char* error = cut_chunk->id == 1 ? "error2...\n" : "error3...\n";
      EXPECT_TRUE(lines.ends_with("length:"s + std::to_string(cut_chunk->size) + "\n" +
                                  (cut_chunk->id == 2   ? "\t parsing \"shaders\"\n"
                                   : cut_chunk->id == 6 ? "\t parsing \"lights\"\n"
                                                        : "") +
                                  error + "error: chunk id " + std::to_string(cut_chunk->id) + " (" +
                                  std::string(chunk_name(cut_chunk->id)) + ") at byte " +
                                  std::to_string(cut_chunk->start) + ": its header says " +
                                  std::to_string(cut_chunk->size) + " bytes of data, the level file holds only " +
                                  std::to_string(cut - cut_chunk->start - 8) + " more; the file is cut short\n"))
          << lines;
    } else {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(lines.find("error"), std::string::npos) << lines;
    }
    // The chunks split are written; an earlier text file they replace is kept as NAME.bak. A
    // split that reached the end of the level has moved the earlier files of the other chunks
    // to NAME.bak; one that stopped on an error has left them as they were.
    std::vector<std::string> entries = {"level"};
    for (const auto& name : split_outputs) {
      const bool written = std::find(whole_chunks.begin(), whole_chunks.end(), name) != whole_chunks.end();
      const bool text = name.find('.') != std::string::npos;
      if (written) {
        EXPECT_EQ(dir.contents(name), whole.contents(name)) << name;
        entries.push_back(name);
      } else if (in_data || no_header) {
        EXPECT_EQ(dir.contents(name), dir.earlier(name)) << name;
        entries.push_back(name);
      }
      if ((written && text) || (!written && !in_data && !no_header)) {
        EXPECT_EQ(dir.contents(name + ".bak"), dir.earlier(name)) << name;
        entries.push_back(name + ".bak");
      }
    }
    // The record says "finished" only of a split that reached the end of the level.
    if (!nothing_written) {
      entries.push_back(record_name);
      EXPECT_EQ(record_state(dir.contents(record_name)), in_data ? "splitting" : "finished");
    }
    dir.expect_entries(entries);
    if (::testing::Test::HasFailure()) break;
  }
}

#ifndef _WIN32

constexpr unsigned long long one_gib = 1ull << 30;

std::string header_bytes(std::uint32_t id, std::uint32_t size) {
  std::string h(8, '\0');
  io::write_u32_le(reinterpret_cast<std::byte*>(h.data()), id);
  io::write_u32_le(reinterpret_cast<std::byte*>(h.data()) + 4, size);
  return h;
}

// The plain line after the error line of a chunk at byte 15 that declares 4294967295 bytes
// with three behind its header.
std::string plain_line(std::uint32_t id) {
  return "error: chunk id " + std::to_string(id) + " (" + std::string(chunk_name(id)) +
         ") at byte 15: its header says 4294967295 bytes of data, the level file holds only 3 more; "
         "the file is cut short\n";
}

struct huge_case {
  const char* name;
  std::uint32_t id;
  std::string tail;  // the lines after the length line
};

// A header that declares 4 GB with three bytes behind it. In a file, the split finds the data
// missing before it allocates anything. Through a pipe (a FIFO), which has no size to check a
// declared one against, the split reads such a chunk in bounded steps until the pipe ends, and
// opens the pipe only once (a second open would wait for a writer that has gone). Either way it
// ends alike within an address space of 1 GiB.
class HugeChunkUnderAMemoryLimit : public ::testing::TestWithParam<std::tuple<huge_case, bool>> {};

TEST_P(HugeChunkUnderAMemoryLimit, DeclaredPastTheEndEndsAlikeFromAFileOrAPipe) {
  const auto& [c, through_a_pipe] = GetParam();
  fault_folder dir;
  const std::string level = as_string(level_of({{3, "visuals"}})) + header_bytes(c.id, 0xFFFFFFFFu) + "abc";
  std::optional<fifo_feed> fifo;
  if (through_a_pipe) {
    fifo.emplace(dir.level_path());
    ASSERT_TRUE(fifo->ok());
  } else {
    write_file(dir.level_path(), level);
  }
  dir.write_earlier(split_outputs);
  std::thread writer;
  if (fifo) {
    writer = std::thread([&] {
      fifo->feed(level);
      fifo->close();
    });
  }
  run_limits limits;
  limits.address_space_limit = one_gib;
  const auto r = run_levelc(dir.path(), {"d"}, limits);
  if (writer.joinable()) writer.join();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(between_banner_and_closing(r.output),
            "decompile\nid:[3] FSL_VISUALS\nlength:7\nid:["s + std::to_string(c.id) + "] " +
                std::string(chunk_name(c.id)) + "\nlength:4294967295\n" + c.tail + plain_line(c.id));
  EXPECT_EQ(dir.contents("FSL_VISUALS"), "visuals");
  dir.expect_earlier_files_kept({"FSL_VISUALS"});
  EXPECT_EQ(record_state(dir.contents(record_name)), "splitting");
  dir.expect_entries(dir.earlier_names_and({"level", record_name}));
}

// A level that really is that long (a sparse file): a text chunk is read whole, which cannot
// fit in 1 GiB; the run must say so rather than die. (Copied chunks are streamed.)
class TextChunkTooLargeForMemory : public ::testing::TestWithParam<huge_case> {};

TEST_P(TextChunkTooLargeForMemory, IsReported) {
  const auto& c = GetParam();
  if (built_with_address_sanitizer) GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
  fault_folder dir;
  constexpr std::uint32_t size = 0xFFFFFF18u;  // a multiple of 18 and of 108
  {
    std::ofstream level(dir.level_path(), std::ios::binary);
    level << header_bytes(c.id, size);
  }
  fs::resize_file(dir.level_path(), 8ull + size);
  dir.write_earlier(split_outputs);
  run_limits limits;
  limits.address_space_limit = one_gib;
  const auto r = run_levelc(dir.path(), {"d"}, limits);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(between_banner_and_closing(r.output),
            "decompile\nid:["s + std::to_string(c.id) + "] " + std::string(chunk_name(c.id)) + "\nlength:" +
                std::to_string(size) + "\n" + (c.id == 2 ? "\t parsing \"shaders\"\n" : c.id == 6 ? "\t parsing \"lights\"\n" : "") +
                "error: not enough memory\n");
  dir.expect_earlier_files_kept();
  EXPECT_EQ(record_state(dir.contents(record_name)), "splitting");
  dir.expect_entries(dir.earlier_names_and({"level", record_name}));
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, HugeChunkUnderAMemoryLimit,
    ::testing::Combine(::testing::Values(huge_case{"copied", 9, "error3...\n"}, huge_case{"id_zero", 0, "error3...\n"},
                                         huge_case{"header", 1, "error2...\n"},
                                         huge_case{"shaders", 2, "\t parsing \"shaders\"\nerror3...\n"},
                                         huge_case{"lights", 6, "\t parsing \"lights\"\nerror3...\n"},
                                         huge_case{"glows", 7, "error3...\n"}),
                       ::testing::Bool()),
    [](const auto& p) {
      return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "_through_a_pipe" : "_in_a_file");
    });

INSTANTIATE_TEST_SUITE_P(
    Chunks, TextChunkTooLargeForMemory,
    ::testing::Values(huge_case{"shaders", 2, {}}, huge_case{"lights", 6, {}}, huge_case{"glows", 7, {}}),
    [](const ::testing::TestParamInfo<huge_case>& p) { return std::string(p.param.name); });

// The level a build replaces is read with its text chunks whole, to compare the folder with:
// a text chunk's header that declares 4 GB with three bytes behind it makes a level cut short,
// found as the data runs out, within an address space of 1 GiB (it was allocated and zeroed
// first, and the build died of it); the build goes on with nothing to compare.
class HugeTextChunkInTheLevelABuildReplaces : public ::testing::TestWithParam<huge_case> {};

TEST_P(HugeTextChunkInTheLevelABuildReplaces, IsALevelCutShort) {
  const auto& c = GetParam();
  fault_folder dir;
  write_file(dir.level_path(), as_string(level_of({{3, "visuals"}})) + header_bytes(c.id, 0xFFFFFFFFu) + "abc");
  run_limits limits;
  limits.address_space_limit = one_gib;
  const auto r = run_levelc(dir.path(), {"c"}, limits);
  EXPECT_NE(r.output.find("warning: 'level' holds no level (it is cut short inside chunk id " + std::to_string(c.id) +
                          " (" + std::string(chunk_name(c.id)) +
                          ") at byte 15: 3 of its 4294967295 bytes of data are there), so nothing could be compared "
                          "with it\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("memory"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, HugeTextChunkInTheLevelABuildReplaces,
    ::testing::Values(huge_case{"shaders", 2, {}}, huge_case{"lights", 6, {}}, huge_case{"glows", 7, {}}),
    [](const ::testing::TestParamInfo<huge_case>& p) { return std::string(p.param.name); });

#endif  // !_WIN32

}  // namespace
}  // namespace levelc
