// The built tool's options as its users run them: the folder of the chunk and text files,
// exact floats, the version, "--", mistakes on the command line, and the light-type warning.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/records.h"
#include "codecs/record_kinds.h"
#include "levelc_version.h"
#include "tests/level_fixture.h"
#include "tests/run_tool.h"
#include "testing/tool_output.h"
#include "tests/same_text.h"

namespace levelc {
namespace {

using namespace testing_support;

// A reference and not a copy, so it does not matter whether tool_banner is initialized before or
// after the globals of this file.
const std::string& banner = tool_banner;
const std::string closing = lines({"", "the end! =)"});
// Compared in full by the mistake tests, so a change to the tool's usage line has to be made here
// as well.
const std::string usage = "usage: levelc d|c|view [-C dir] [--exact] [--strict] [-q] [level]\n";

// A file name joined to a folder as the tool joins it.
std::string in_folder(const std::string& folder, const std::string& name) {
#ifdef _WIN32
  return folder + "\\" + name;
#else
  return folder + "/" + name;
#endif
}

// A level of a header, a copied chunk and one light of type 0 with a grey diffuse colour.
std::vector<std::byte> small_level(float channel) {
  light_record light;
  // Type 0 is neither point, spot nor directional. A split writes it as UNKNOWN_0x0 and a build
  // reads that back as 0, so this light survives a round trip.
  light.type = 0;
  light.diffuse = {channel, channel, channel, 1.0f};
  std::vector<std::byte> lights(light_record::size);
  light.write(lights.data());
  // The explicit length of 4 is needed: built from the pointer alone, the string would stop at the
  // first zero byte and hold 1 byte, too few for a header chunk.
  std::vector<std::byte> level = level_of({{1, std::string("\x12\0\x01\0", 4)}, {4, "portals"}});
  // The ids stand in the order 1, 4, 6 in which a build writes them. Without that, a rebuilt level
  // could not equal this one byte for byte.
  levelgen::append_chunk(level, 6, lights);
  return level;
}

// One wrong command line; `problem` is the last line of output without its line end, which the
// test adds.
struct mistake_case {
  const char* name;
  std::vector<std::string> args;
  std::string problem;
};

class CliMistakes : public ::testing::TestWithParam<mistake_case> {};

// The output is compared as a whole, so anything printed beyond the banner, the usage and the
// problem fails the test. Status 2 marks a refused command line, unlike the 1 of a run that
// started and failed.
TEST_P(CliMistakes, PrintTheUsageAndTheProblemAndDoNothing) {
  const auto& c = GetParam();
  level_folder dir;
  // The level exists, so a refusal cannot come from a missing file.
  write_file(dir.level_path(), "");
  const auto r = run_levelc(dir.path(), c.args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, console(banner + usage + c.problem + "\n"));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"level"});
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores. The case of 'cd' shows that a mode is matched as a whole word: it is refused
// instead of being taken for 'c'.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CliMistakes,
    ::testing::Values(
        mistake_case{"unknown_option", {"d", "--bogus"}, "error: unknown option '--bogus'"},
        mistake_case{"unknown_option_after_the_level", {"c", "level", "-x"},
                     "error: unknown option '-x'"},
        mistake_case{"missing_folder", {"d", "-C"}, "error: '-C' needs a folder name"},
        mistake_case{"missing_long_folder", {"c", "level", "--dir"},
                     "error: '--dir' needs a folder name"},
        mistake_case{"option_before_the_mode", {"--exact", "d"},
                     "error: the mode (d, c or view) comes first, before '--exact'"},
        mistake_case{"version_after_the_mode", {"d", "-V"},
                     "error: '-V' stands alone, in the mode's place: levelc -V"},
        mistake_case{"version_before_the_mode", {"--version", "c"},
                     "error: '--version' stands alone: levelc --version"},
        mistake_case{"a_word_that_only_starts_like_a_mode", {"cd", "level"},
                     "error: unknown mode 'cd': d, decompile or split splits; c, compile or build builds; view draws"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(CliVersion, PrintsTheProjectVersionAlone) {
  for (const char* flag : {"-V", "--version"}) {
    level_folder dir;
    const auto r = run_levelc(dir.path(), {flag});
    EXPECT_EQ(r.status, 0) << flag;
    // The expected number comes from levelc_version.h, so a new version needs no change here.
    // There is no banner, which leaves a line that scripts can read as it is.
    EXPECT_EQ(r.output, console(std::string(version) + "\n")) << flag;
  }
}

TEST(CliHelp, ListsTheOptions) {
  level_folder dir;
  const auto r = run_levelc(dir.path(), {"--help"});
  EXPECT_EQ(r.status, 0);
  // The two spaces after "--" matter: a bare "--" would also be found inside "--exact" and the
  // check would prove nothing.
  for (const char* option : {"-C dir, --dir dir", "--exact", "--strict", "-q, --quiet", "--  ", "-h, --help, -?",
                             "-V, --version"})
    EXPECT_NE(r.output.find(option), std::string::npos) << option;
}

TEST(CliFolder, SplitCreatesTheFolderAndBuildReadsFromIt) {
  level_folder dir;
  // 0.5 is exact in binary and in six decimals, so the build can give back the same bytes without
  // --exact.
  const auto level = small_level(0.5f);
  dir.write_level(level);
  const auto split = run_levelc(dir.path(), {"d", "-C", "work", "level"});
  EXPECT_EQ(split.status, 0) << split.output;
  // rfind with position 0 can match only at the start, so this checks how the output begins and
  // leaves the rest free.
  EXPECT_EQ(split.output.rfind(console(banner + "using file name level\ndecompile\nid:[1]"), 0), 0u)
      << split.output;
  EXPECT_EQ(dir.contents("work/FSL_PORTALS"), "portals");
  // Options after the level's name; the new level goes beside the level, not into the folder.
  const auto build = run_levelc(dir.path(), {"c", "level", "--dir=work"});
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_TRUE(same_bytes(dir.contents("level.new"), as_string(level)));
  // No chunk or text file may appear beside the level: the whole split went into "work".
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"level", "level.new", "work"}));
}

TEST(CliFolder, SplitStopsWhenItCannotCreateTheFolder) {
  level_folder dir;
  dir.write_level(small_level(0.5f));
  // The parent "missing" does not exist either. The split creates the folder it is given but not
  // the folders above it.
  const auto r = run_levelc(dir.path(), {"d", "-C", in_folder("missing", "work")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, console(banner + "decompile\nerror: cannot create '" +
                              in_folder("missing", "work") + "': No such file or directory\n" +
                              "levelc: the split stopped before the first chunk; 0 files written before it\n" +
                              closing));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"level"});
}

TEST(CliFolder, BuildNeedsTheFolderToExist) {
  level_folder dir;
  dir.write_level({});
  // A chunk file lies ready in the current folder, so a build that fell back to it when "nowhere"
  // is absent would find something to build and leave a level.new.
  write_file(dir.file("FSL_PORTALS"), "portals");
  const auto r = run_levelc(dir.path(), {"c", "-C", "nowhere"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, console(banner + "compile\nerror: cannot open 'nowhere': No such file or directory\n"
                                       "levelc: no new level was written\n" + closing));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"FSL_PORTALS", "level"}));
}

// A folder option that names a file is refused before anything is read, in both modes.
TEST(CliFolder, AFileIsNoFolder) {
  level_folder dir;
  dir.write_level(small_level(0.5f));
  write_file(dir.file("elsewhere"), "a file, not a folder");
  for (const char* mode : {"d", "c"}) {
    const auto r = run_levelc(dir.path(), {mode, "-C", "elsewhere"});
    EXPECT_EQ(r.status, 2) << mode;
    EXPECT_EQ(r.output, console(banner + "error: 'elsewhere' is a file, not a folder\n")) << mode;
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"elsewhere", "level"}));
  EXPECT_EQ(dir.contents("elsewhere"), "a file, not a folder");
}

TEST(CliFolder, LevelNamedLikeAnOptionAfterTheEndMark) {
  level_folder dir;
  write_file(dir.file("-x"), as_string(level_of({{3, "visuals"}})));
  // Without "--" the name would be refused as an unknown option, as in the mistake cases above.
  const auto r = run_levelc(dir.path(), {"d", "--", "-x"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.rfind(console(banner + "using file name -x\ndecompile\n"), 0), 0u) << r.output;
  EXPECT_EQ(dir.contents("FSL_VISUALS"), "visuals");
}

TEST(CliExact, KeepsTheBitsThatSixDecimalsLose) {
  const float channel = 214.0f / 255.0f;  // written 0.839216 by default, which reads back otherwise
  const auto level = small_level(channel);
  level_folder dir;
  dir.write_level(level);

  ASSERT_EQ(run_levelc(dir.path(), {"d"}).status, 0);
  EXPECT_NE(dir.contents("FSL_LIGHT_DYNAMIC.ltx")
                .find(platform_text("\ndiffuse=0.839216,0.839216,0.839216,1.000000\n")),
            std::string::npos);
  ASSERT_EQ(run_levelc(dir.path(), {"c"}).status, 0);
  // The loss is asserted on purpose: if the default text ever kept all the bits, this test would
  // no longer show what --exact adds.
  EXPECT_NE(dir.contents("level.new"), as_string(level));

  // The split reads "level" and not "level.new", so the loss of the first round does not carry
  // over into this one.
  ASSERT_EQ(run_levelc(dir.path(), {"d", "--exact"}).status, 0);
  const std::string text = dir.contents("FSL_LIGHT_DYNAMIC.ltx");
  // Floats near 0.84 lie about 0.00000006 apart. 0.839216 is off by about 0.0000003, several steps
  // away, while 0.8392157 reads back as the same float. The 1.000000 keeps its six decimals
  // because they already suffice.
  EXPECT_NE(text.find(platform_text("\ndiffuse=0.8392157,0.8392157,0.8392157,1.000000\n")),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(platform_text("\ntype=UNKNOWN_0x0\n")), std::string::npos) << text;
  // The build needs no option to read it; the text files hold the platform's line ends.
  ASSERT_EQ(run_levelc(dir.path(), {"c"}).status, 0);
  EXPECT_TRUE(same_bytes(dir.contents("level.new"), as_string(level)));
}

// A light type that names nothing is built as point, with a warning; the run still succeeds.
// A section's lookup lines come first, then its warnings in the order of their lines: each key
// it lacks at its header, in the record's order, then the type at its own line.
TEST(CliLightType, WarnsAboutATypeThatNamesNothingAndBuildsPoint) {
  const std::string sections =
      "[light00002]\ncontroller_id=5\ntype=spot\n"
      "[light00003]\ntype=spto\n";
  // The lookup's lines and the warnings at the section's header for the keys it lacks.
  struct said {
    std::string lookups;
    std::string warnings;
  };
  // Builds the lines expected for one section from the keys it lacks. The two kinds are kept in
  // separate strings because the tool prints all of a section's lookup lines before its first
  // warning.
  const auto missing = [](const std::string& file, const std::string& section, const char* line,
                          const std::vector<std::string>& keys) {
    const bool first = section == "light00002";
    said text;
    for (const std::string& key : keys) {
      // Only [light00003] lacks controller_id, and it takes the 5 of [light00002]. The other
      // values are zeros in both sections: the first has nothing to inherit, and the second
      // inherits those zeros.
      const std::string value = key == "controller_id" ? "5"
                                : key == "diffuse" || key == "specular" || key == "ambient" ? "0,0,0,0"
                                : key == "position" || key == "direction"                  ? "0,0,0"
                                                                                            : "0";
      // The lone quote and the space before the line end are what the tool prints, so they must
      // stay.
      text.lookups += "key '" + key + "' not found in section " + section + "' \n";
      text.warnings += file + ":" + line + ": warning: [" + section + "] has no '" + key + "'; " +
                       (first ? "built as " + value + ", as no section comes before it in name order\n"
                              : "the record keeps the value of [light00002], the section before it in name "
                                "order: " + value + "\n");
    }
    return text;
  };
  const std::vector<std::string> no_colour_or_place = {"diffuse",      "specular",     "ambient",
                                                        "position",     "direction",    "range",
                                                        "falloff",      "attenuation0", "attenuation1",
                                                        "attenuation2", "theta",        "phi"};
  // controller_id goes in front because the warnings follow the record's order, not the order of
  // the text.
  std::vector<std::string> nothing_but_type = {"controller_id"};
  nothing_but_type.insert(nothing_but_type.end(), no_colour_or_place.begin(), no_colour_or_place.end());
  // The second round repeats the build with -C, where each file name in a message must carry the
  // folder.
  for (const bool in_work : {false, true}) {
    level_folder dir;
    dir.write_level({});
    const std::string folder = in_work ? "work" : "";
    if (in_work) std::filesystem::create_directory(dir.file("work"));
    write_file(dir.file(in_work ? "work/FSL_LIGHT_DYNAMIC.ltx" : "FSL_LIGHT_DYNAMIC.ltx"),
               sections);
    const auto in_folder_or_here = [&](const std::string& name) {
      return in_work ? in_folder("work", name) : name;
    };
    const std::string file = in_folder_or_here("FSL_LIGHT_DYNAMIC.ltx");
    const said first = missing(file, "light00002", "1", no_colour_or_place);
    const said later = missing(file, "light00003", "4", nothing_but_type);
    const auto r = run_levelc(dir.path(), in_work ? std::vector<std::string>{"c", "-C", "work"}
                                                   : std::vector<std::string>{"c"});
    EXPECT_EQ(r.status, 0);
    // The 30 warnings are 2 about the absent record and the empty level, 12 keys missing from the
    // first section, 13 from the second, 1 for the type, and 2 for the missing glow and shader
    // files.
    EXPECT_EQ(r.output,
              console(banner + "compile\n" + no_record_and_empty_level(in_work ? "'work'" : "the current folder") +
                      "\nappending FSL_LIGHT_DYNAMIC\n" + first.lookups + first.warnings +
                      later.lookups + later.warnings + file +
                      ":5: warning: [light00003] type 'spto' is not point, spot or directional; built as point\n" +
                      "appending FSL_GLOWS\n" +
                      in_folder_or_here("FSL_GLOWS.ltx") +
                      ": warning: missing; the new level has no glow chunk\nappending FSL_SHADERS\n" +
                      in_folder_or_here("FSL_SHADERS.txt") +
                      ": warning: missing; the new level has no shader chunk\n"
                      "levelc: wrote 'level.new': 1 chunk, 30 warnings; read them above; --strict makes them fail the "
                      "run\n" + closing));
    const std::string built = dir.contents("level.new");
    // One chunk header of 8 bytes, then the two records without a gap. This must stop the test on
    // failure, since the read below goes to a fixed offset and would run past the end of a shorter
    // file.
    ASSERT_EQ(built.size(), 8 + 2 * light_record::size);
    const auto second = light_record::read(reinterpret_cast<const std::byte*>(built.data()) + 8 + light_record::size);
    // 1 is the value of point, which 'spto' was built as; the spot of the section before is not
    // carried over.
    EXPECT_EQ(second.type, 1u);
    EXPECT_EQ(second.controller_id, 5u);  // carried over from the section before
  }
}

}  // namespace
}  // namespace levelc
