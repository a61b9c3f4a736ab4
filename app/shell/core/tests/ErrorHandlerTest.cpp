#include "ShellTestSupport.h"

#include "shell/ErrorHandler.h"
#include "shell/frmDisplayError.h"
#include "shell/testing/RecordingDesktop.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lnw::shell::test {
namespace {

TEST(ReportError, ShowsTheStandardBox) {
  testing::RecordingDesktop boxes;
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

TEST(RaiseError, PrependsOneTraceLinePerLevel) {
  testing::RecordingDesktop desktop;
  try {
    try {
      try {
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
    RaiseError(kept, lnw::Error(5, "Other", "Own"), "LNW", "M", "P");
    FAIL();
  } catch (const lnw::Error& e) {
    EXPECT_EQ(e.number(), 5);
    EXPECT_EQ(e.source(), "LNW.M.P\r\nOther");
  }
}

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
    throw std::runtime_error("plain");
  } catch (...) {
    const lnw::Error e = CurrentError();
    EXPECT_EQ(e.number(), kAppErrorBase);
    EXPECT_EQ(e.description(), "plain");
  }
}

TEST(DisplayErrorWindow, InformationTextAndCopy) {
  EXPECT_EQ(frmDisplayError::BuildInfoText(13, "", "", "ID: x"),
            "Error Number: 13\r\nDescription: \r\n\r\nSource: \r\n   \r\n\r\n----------\r\nID: x");
  EXPECT_EQ(frmDisplayError::BuildInfoText(13, "Type mismatch", "a.b\r\nc", "ID: x"),
            "Error Number: 13\r\nDescription: Type mismatch\r\n\r\nSource: \r\n   a.b\r\n   c\r\n"
            "\r\n----------\r\nID: x");
  app();
  frmDisplayError w;
  w.SetErrorNumber(91);
  w.SetErrorDescription("Object not set");
  w.SetErrorSource("frmMain.Form_Load\r\nLNW50");
  w.FillTexts();
  EXPECT_EQ(w.MessageText(), "The following error has occurred.\r\n\r\nPlease contact Halvern "
                             "Dextrel for assistance.");
  EXPECT_TRUE(w.InfoText().startsWith("Error Number: 91\r\nDescription: Object not set"));
  EXPECT_TRUE(w.InfoText().contains("ID: "));
  EXPECT_EQ(w.ClipboardText(), w.MessageText() + "\r\n\r\n" + w.InfoText() + "\r\n\r\n");
  EXPECT_EQ(w.windowTitle(), "Unexpected Error");
}

} // namespace
} // namespace lnw::shell::test
