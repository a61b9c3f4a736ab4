/*
 * Checks the error helpers. ReportError must build the standard box text. RaiseError must add one
 * trace line per level and throw a saved error once in place of the one passed. Application
 * numbers are offsets from a fixed base. A foreign exception must come out of CurrentError as an
 * application error.
 */
#include "ShellTestSupport.h"

#include "shell/ErrorHandler.h"
#include "shell/testing/RecordingDesktop.h"

namespace lnw::shell::test {
namespace {

TEST(ReportError, ShowsTheStandardBox) {
  testing::RecordingDesktop boxes;
  // An empty description still yields its own Description line in the box.
  ReportError(boxes, lnw::Error(3024, "DAO", ""), "modMain", "ReadSysData");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  const auto& b = boxes.boxes()[0];
  EXPECT_EQ(b.title, "LNW50");
  EXPECT_EQ(b.icon, lnw::ui::kCritical);
  EXPECT_EQ(b.buttons, lnw::ui::kOKOnly);
  EXPECT_EQ(b.text, "The following error condition occurred:\r\n"
                    "Please report this problem to Halvern Dextrel\r\n"
                    "\r\n"
                    "Error Details : \r\n"
                    "Number: 3024\r\n"
                    "Description: \r\n"
                    "\r\n"
                    "Error Source Details: \r\n"
                    "Module Name: modMain\r\n"
                    "Method Name: ReadSysData\r\n");
}

// Each RaiseError puts "project.module.method" above the source so far. DisplayError adds
// "module.method" first and sends the error to an error window, not a box.
TEST(RaiseError, PrependsOneTraceLinePerLevel) {
  testing::RecordingDesktop desktop;
  try {
    try {
      try {
        // The innermost error starts with source "LNW50" and number kAppErrorBase, which every
        // level keeps.
        RaiseAppError("Failed to create temporary file.");
      } catch (...) {
        RaiseError(CurrentError(), "LNW50", "ProgramInfo", "TextInfo");
      }
    } catch (...) {
      RaiseError(CurrentError(), "LNW", "TempFiles10", "CreateTempFile");
    }
  } catch (...) {
    DisplayError(desktop, CurrentError(), "frmContactSupport", "lblEmailLink_Click");
  }
  ASSERT_EQ(desktop.errorWindows.size(), 1u);
  EXPECT_TRUE(desktop.boxes().empty());
  EXPECT_EQ(desktop.errorWindows[0].number, kAppErrorBase);
  EXPECT_EQ(desktop.errorWindows[0].description, "Failed to create temporary file.");
  EXPECT_EQ(desktop.errorWindows[0].source, "frmContactSupport.lblEmailLink_Click\r\n"
                                            "LNW.TempFiles10.CreateTempFile\r\n"
                                            "LNW50.ProgramInfo.TextInfo\r\n"
                                            "LNW50");
}

// A saved error replaces the one passed to RaiseError, gets the trace line on its own source, and
// is cleared once thrown.
TEST(RaiseError, SavedErrorIsRaisedOnce) {
  SavedError kept;
  const lnw::Error saved(11, "Inner", "Division by zero");
  SaveError(kept, saved);
  EXPECT_TRUE(ErrorSaved(kept));
  try {
    RaiseError(kept, lnw::Error(5, "Other", "Cleanup failed"), "LNW", "frmReportViewer",
               "MoveToReport");
    FAIL();
  } catch (const lnw::Error& e) {
    EXPECT_EQ(e.number(), 11);
    EXPECT_EQ(e.description(), "Division by zero");
    EXPECT_EQ(e.source(), "LNW.frmReportViewer.MoveToReport\r\nInner");
  }
  EXPECT_FALSE(ErrorSaved(kept));
  try {
    // With nothing saved, the error passed is raised, its source as trace.
    RaiseError(kept, lnw::Error(5, "Other", "Own"), "LNW", "M", "P");
    FAIL();
  } catch (const lnw::Error& e) {
    EXPECT_EQ(e.number(), 5);
    EXPECT_EQ(e.source(), "LNW.M.P\r\nOther");
  }
}

// RaiseAppErrorNumber adds its number to a fixed base: 0 gives -2147221504, and 5 gives five more,
// -2147221499.
TEST(RaiseError, ApplicationNumbers) {
  try {
    RaiseAppErrorNumber(5, "five");
    FAIL() << "RaiseAppErrorNumber returned";
  } catch (const lnw::Error& e) {
    EXPECT_EQ(e.number(), -2147221499);
    EXPECT_EQ(e.source(), "LNW50");
    EXPECT_EQ(e.description(), "five");
  }
  try {
    RaiseAppErrorNumber(0, "zero");
    FAIL() << "RaiseAppErrorNumber returned";
  } catch (const lnw::Error& e) {
    EXPECT_EQ(e.number(), -2147221504);
  }
  try {
    RaiseAppError("plain");
    FAIL() << "RaiseAppError returned";
  } catch (const lnw::Error& e) {
    EXPECT_EQ(e.number(), kAppErrorBase);
    EXPECT_EQ(e.source(), "LNW50");
  }
  try {
    // A standard exception becomes kAppErrorBase with its message as description.
    throw std::runtime_error("plain");
  } catch (...) {
    const lnw::Error e = CurrentError();
    EXPECT_EQ(e.number(), kAppErrorBase);
    EXPECT_EQ(e.description(), "plain");
  }
}

} // namespace
} // namespace lnw::shell::test
