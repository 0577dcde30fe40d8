// The fuzz targets' properties in the ordinary test suite: every seed of every target, every
// input of the kept corpora (fuzz/corpus/TARGET/, what fuzzing campaigns found), and the inputs
// that once showed a fault, replayed through the same target functions that the fuzzers run. A broken property aborts the test program with its description; the sanitizers
// of the asan preset report the rest.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/fuzz_support.h"
#include "fuzz/seeds.h"
#include "fuzz/targets.h"

namespace levelc {

using namespace std::string_literals;
namespace {

using target_function = void (*)(std::span<const std::uint8_t>);

void replay(target_function target, std::string_view input) {
  target(std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
}

struct target_case {
  const char* name;
  target_function target;
};

class FuzzSeeds : public ::testing::TestWithParam<target_case> {};

TEST_P(FuzzSeeds, KeepEveryProperty) {
  const auto seeds = fuzz::seeds_for(GetParam().name);
  ASSERT_FALSE(seeds.empty());
  for (const auto& seed : seeds) replay(GetParam().target, seed);
  replay(GetParam().target, "");
}

const auto every_target = ::testing::Values(
    target_case{"ltx", fuzz::ltx_target}, target_case{"split", fuzz::split_target},
    target_case{"build", fuzz::build_target}, target_case{"round_trip", fuzz::round_trip_target},
    target_case{"split_record", fuzz::split_record_target}, target_case{"comparison", fuzz::comparison_target},
    target_case{"page", fuzz::page_target});

std::string target_name(const ::testing::TestParamInfo<target_case>& p) { return p.param.name; }

INSTANTIATE_TEST_SUITE_P(Targets, FuzzSeeds, every_target, target_name);

TEST(FuzzTargets, EveryTargetHasSeeds) {
  for (const auto name : fuzz::target_names) EXPECT_FALSE(fuzz::seeds_for(name).empty()) << name;
}

// Every input of the target's kept corpus, as a file: the fuzz stage replays them under the
// sanitizers too.
class FuzzCorpus : public ::testing::TestWithParam<target_case> {};

TEST_P(FuzzCorpus, KeepEveryProperty) {
  const std::filesystem::path folder = std::filesystem::path(LEVELC_FUZZ_CORPUS) / GetParam().name;
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no kept corpus in " << folder;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().string());
    replay(GetParam().target, fuzz::read_file(entry.path().string()));
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, every_target, target_name);

// Inputs that fuzzing or fault finding once showed failing, with what they showed.
struct found_case {
  const char* name;
  target_function target;
  std::string input;
};

class FuzzFindings : public ::testing::TestWithParam<found_case> {};

TEST_P(FuzzFindings, KeepEveryProperty) { replay(GetParam().target, GetParam().input); }

std::string stacked_diamonds() {
  std::string text;
  for (int i = 0; i < 24; ++i) text += "[d"s + std::to_string(i) + "] : d"s + std::to_string(i + 1) + ", d"s + std::to_string(i + 1) + "\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, FuzzFindings,
    ::testing::Values(
        // White space alone between the last two commas of a value is an empty piece, not a
        // dropped one (a wrong expectation in the target, found by fuzz_ltx).
        found_case{"ltx_white_space_between_the_last_commas", fuzz::ltx_target,
                   "[s] : s\n[b] X000\nrange=-5406.26562 : alloffXX] : c, ,\n"},
        // Parent lists that meet again at every level: the lookups took 2^24 steps a key.
        found_case{"ltx_stacked_diamonds", fuzz::ltx_target, stacked_diamonds()},
        // A text whose lines end in a carriage return alone is refused by the build before it is
        // parsed; the target's model took it for a text the build reads.
        found_case{"build_text_of_old_mac_line_ends", fuzz::build_target,
                   "\n#####\n[glow00000]\rradius = 1\rshader_texture_id = 0\r"},
        // A glow chunk of no whole number of records stopped the split without a word.
        found_case{"split_glow_chunk_of_twenty_bytes", fuzz::split_target,
                   std::string("\x07\0\0\0\x14\0\0\0", 8) + std::string(20, 'g')},
        // A header chunk hands the output file an empty piece without storage (UBSan).
        found_case{"split_header_chunk", fuzz::split_target, std::string("\x01\0\0\0\x04\0\0\0\x12\0\x01\0", 12)},
        // A second light chunk made the .bak of the split's own first text, losing the edited
        // file that the first had kept.
        found_case{"split_second_light_chunk_keeps_the_first_bak", fuzz::split_target,
                   std::string("\x06\0\0\0\x6c\0\0\0", 8) + std::string(108, '\0') +
                       std::string("\x06\0\0\0\0\0\0\0", 8)},
        // The build's check read the level it replaces with a light chunk that declares 1.8 GB
        // and holds three bytes: the data was allocated and zeroed before it ran out (2 GB and
        // 8 s under the fuzzer; the fault tests pin it under a memory limit).
        found_case{"split_record_level_declaring_a_huge_light_chunk", fuzz::split_record_target,
                   "state: finished\n\n#####\n"s + std::string("\x01\0\0\0\x04\0\0\0\x0e\0\x02\0", 12) +
                       std::string("\x06\0\0\0\x6c\x23\x20\x6c", 8) + "abc"}),
    [](const ::testing::TestParamInfo<found_case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace levelc
