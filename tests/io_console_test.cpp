// The console's quiet mode and the result type's lines, as a run shows them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/console.h"
#include "io/result.h"

namespace levelc::io {
namespace {

// Quiet drops the account of the work and keeps every problem and warning, counted.
TEST(Console, QuietKeepsOnlyProblemsAndWarnings) {
  for (const bool quiet : {false, true}) {
    console_capture capture;
    const std::size_t warnings_before = warning_count();
    set_quiet(quiet);
    say("appending FSL_VB");
    say_partial("key ");
    say_problem("error3...");
    warn("warning: the level file 'level' is empty; there is nothing to split");
    say_problem(result::cannot("write", "FSL_VB", "No space left on device").then("error3..."));
    set_quiet(false);
    const std::string problems =
        "error3...\nwarning: the level file 'level' is empty; there is nothing to split\n"
        "error: cannot write 'FSL_VB': No space left on device\nerror3...\n";
    EXPECT_EQ(capture.text(), quiet ? problems : "appending FSL_VB\nkey " + problems);
    EXPECT_EQ(warning_count() - warnings_before, 1u);
  }
}

TEST(Result, IsOkOnlyWithoutLines) {
  EXPECT_TRUE(result().ok());
  const result failed = result("error2...").then("error: chunk id 1 (FSL_HEADER) at byte 0: ...");
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.lines(), (std::vector<std::string>{"error2...", "error: chunk id 1 (FSL_HEADER) at byte 0: ..."}));
}

}  // namespace
}  // namespace levelc::io
