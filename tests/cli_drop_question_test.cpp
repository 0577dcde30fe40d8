// A dropped folder whose build has warnings, run in a terminal: the tool asks after the
// warnings whether to build despite them. y builds as levelc c would and says so; n, Enter alone
// or the end of the input leave the level unbuilt as before. Without a terminal nothing is asked
// (every other test runs the tool through pipes). The line that refuses names the tool by its
// full path, so that the command it offers runs from any folder.
#ifndef _WIN32
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fault_fixture.h"
#include "tools/levelgen/levelgen.h"

namespace levelc {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

constexpr std::string_view question_end = "or Enter alone to leave it unbuilt: ";

struct terminal_run {
  int status = -1;
  std::string output;  // with LF line ends
};

// Runs the tool in a pseudo terminal of its own, in `folder`, and types `typed` once it asks
// (or at once when `typed` is empty and nothing is asked: the input then ends).
terminal_run run_in_terminal(const fs::path& folder, const std::vector<std::string>& args, const std::string& typed) {
  terminal_run r;
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) return r;
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    const std::string program = levelc_path();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  bool answered = false;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;  // the tool has ended and closed its side
    r.output.append(buffer, static_cast<std::size_t>(got));
    if (!answered && r.output.find(question_end) != std::string::npos) {
      answered = true;
      if (typed.empty()) {
        const char end_of_input = 4;  // Ctrl-D
        (void)!write(terminal, &end_of_input, 1);
      } else {
        (void)!write(terminal, typed.data(), typed.size());
      }
    }
  }
  close(terminal);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::erase(r.output, '\r');
  return r;
}

class DropQuestion : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write_plausible_level(12, 3, 2);
    ASSERT_EQ(run_levelc(dir.path(), {here("level")}).status, 0);
    std::string glows = dir.contents("level.split/FSL_GLOWS.ltx");
    const std::size_t at = glows.find("radius = ") + 9;
    glows.replace(at, glows.find('\n', at) - at, "4,5");
    write_file(dir.file("level.split/FSL_GLOWS.ltx"), glows);
  }

  fault_folder dir;
};

struct answer_case {
  const char* name;
  std::string typed;
  bool builds;
};

class DropAnswer : public DropQuestion, public ::testing::WithParamInterface<answer_case> {};

TEST_P(DropAnswer, DecidesTheBuild) {
  const answer_case& c = GetParam();
  const terminal_run r = run_in_terminal(dir.path(), {here("level.split")}, c.typed);
  const std::size_t warning = r.output.find("radius '4,5' is read as 4; did you mean 4.5?");
  const std::size_t question = r.output.find("build the new level despite this warning? Type y and Enter to build, " +
                                             std::string(question_end));
  ASSERT_NE(warning, std::string::npos) << r.output;
  ASSERT_NE(question, std::string::npos) << r.output;
  EXPECT_LT(warning, question);
  if (c.builds) {
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("building despite 1 warning, as asked\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("levelc: wrote '" + here("level") + ".new': 11 chunks, 1 warning; read them above\n"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(fs::exists(dir.file("level.new")));
  } else {
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("error: a dropped folder builds only without warnings"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir.file("level.new")));
  }
}

INSTANTIATE_TEST_SUITE_P(Terminal, DropAnswer,
                         ::testing::Values(answer_case{"yes", "y\n", true}, answer_case{"yes_in_a_word", "yes\n", true},
                                           answer_case{"no", "n\n", false}, answer_case{"enter_alone", "\n", false},
                                           answer_case{"end_of_input", "", false}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// Through pipes nothing is asked; the line offers the command with the tool's full path and the
// paths as dropped (a file manager gives full ones), and that command builds from any folder.
TEST_F(DropQuestion, WithoutATerminalTheOfferedCommandBuildsFromAnywhere) {
  const std::string folder = dir.file("level.split");
  const auto r = run_levelc(dir.path(), {folder});
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(r.output.find("despite this warning?"), std::string::npos) << r.output;
  const std::string offered = "or, to build despite them, run in a terminal: '" + levelc_path() + "' c -C \"" +
                              folder + "\" \"" + dir.level_path() + "\"\n";
  ASSERT_NE(r.output.find(offered), std::string::npos) << r.output;

  fs::create_directory(dir.file("elsewhere"));
  const auto built = run_levelc(dir.file("elsewhere"), {"c", "-C", folder, dir.level_path()});
  EXPECT_EQ(built.status, 0) << built.output;
  EXPECT_TRUE(fs::exists(dir.file("level.new")));
}

}  // namespace
}  // namespace levelc
#endif
