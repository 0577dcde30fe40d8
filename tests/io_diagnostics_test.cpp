// Diagnostics as values: how each is shown, a list that keeps them in order, a counter that
// counts the warnings passing through, and the result type's lines.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/diagnostics.h"
#include "io/result.h"

namespace levelc::io {
namespace {

TEST(Diagnostic, ShowsTheFileAndLineBeforeTheText) {
  struct row {
    diagnostic d;
    std::string shown;
  };
  const row rows[] = {
      {{severity::warning, "FSL_GLOWS.ltx", 12, "[glow00001] radius '4,5' is read as 4", true},
       "FSL_GLOWS.ltx:12: warning: [glow00001] radius '4,5' is read as 4"},
      {{severity::warning, "work/FSL_GLOWS.ltx", 0, "missing; the new level has no glow chunk", true},
       "work/FSL_GLOWS.ltx: warning: missing; the new level has no glow chunk"},
      {{severity::note, "", 7, "appending FSL_VB", true}, "appending FSL_VB"},
      {{severity::error, "FSL_GLOWS.ltx", 3, "section name not finished: [g", true},
       "FSL_GLOWS.ltx:3: error: section name not finished: [g"},
      {{severity::error, "", 0, "not enough memory", true}, "error: not enough memory"},
      {{severity::warning, "", 0, "no page was written beside the level", true},
       "warning: no page was written beside the level"},
      {{severity::problem, "", 0, "no tasks... exit.", true}, "no tasks... exit."},
  };
  for (const row& r : rows) EXPECT_EQ(r.d.shown(), r.shown);
}

TEST(DiagnosticList, KeepsEveryKindInOrderAndCountsWarnings) {
  diagnostic_list said;
  said.note("appending FSL_VB");
  said.note_partial("key ");
  said.problem(result::cannot("write", "FSL_VB", "No space left on device").then(diagnostic::plain("error3...")));
  said.warn("the level file 'level' is empty; there is nothing to split");
  said.warn_at("FSL_GLOWS.ltx", 3, "[g] has no 'radius'");
  EXPECT_EQ(said.text(),
            "appending FSL_VB\nkey error: cannot write 'FSL_VB': No space left on device\nerror3...\n"
            "warning: the level file 'level' is empty; there is nothing to split\n"
            "FSL_GLOWS.ltx:3: warning: [g] has no 'radius'\n");
  EXPECT_EQ(said.warnings(), 2u);
  EXPECT_EQ(said.items()[2].level, severity::error);
  EXPECT_EQ(said.items()[2].text, "cannot write 'FSL_VB': No space left on device");
  EXPECT_EQ(said.items()[3].level, severity::problem);

  // Passed on whole and in order through a counter, which counts only the warnings.
  diagnostic_list later;
  warning_counter counter(later);
  const std::string text = said.text();
  said.send_to(counter);
  EXPECT_TRUE(said.empty());
  EXPECT_EQ(said.warnings(), 0u);
  EXPECT_EQ(later.text(), text);
  EXPECT_EQ(counter.count(), 2u);
}

TEST(Result, IsOkOnlyWithoutLines) {
  EXPECT_TRUE(result().ok());
  const result failed = result::plain("error2...").then(diagnostic::error("chunk id 1 (FSL_HEADER) at byte 0: ..."));
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.lines(), (std::vector<std::string>{"error2...", "error: chunk id 1 (FSL_HEADER) at byte 0: ..."}));
}

// An error said beside a run that stands becomes a warning with the same file, line and text.
TEST(DiagnosticList, TakesAResultsErrorsAsWarnings) {
  diagnostic_list said;
  said.warn(result::cannot("read", "level.new", "Input/output error").then(diagnostic::plain("error3...")));
  EXPECT_EQ(said.text(), "warning: cannot read 'level.new': Input/output error\nwarning: error3...\n");
  EXPECT_EQ(said.warnings(), 2u);
}

}  // namespace
}  // namespace levelc::io
