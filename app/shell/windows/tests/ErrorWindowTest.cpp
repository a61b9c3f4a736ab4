// The "Unexpected Error" window: its texts and what it copies.
#include "ShellTestSupport.h"

#include "shell/frmDisplayError.h"

namespace lnw::shell::test {
namespace {

// Checks the static text builder on its own, then a window filled through its setters.
TEST(DisplayErrorWindow, InformationTextAndCopy) {
  // Empty description and source still keep every label, and the source section becomes one line
  // of three spaces.
  EXPECT_EQ(frmDisplayError::BuildInfoText(13, "", "", "ID: x"),
            "Error Number: 13\r\nDescription: \r\n\r\nSource: \r\n   \r\n\r\n----------\r\nID: x");
  // The source is split at each CRLF and every piece is indented by three spaces.
  EXPECT_EQ(frmDisplayError::BuildInfoText(13, "Type mismatch", "a.b\r\nc", "ID: x"),
            "Error Number: 13\r\nDescription: Type mismatch\r\n\r\nSource: \r\n   a.b\r\n   c\r\n"
            "\r\n----------\r\nID: x");
  app();
  frmDisplayError w;
  w.SetErrorNumber(91);
  w.SetErrorDescription("Object not set");
  w.SetErrorSource("frmMain.Form_Load\r\nLNW50");
  // The message, info and clipboard texts are only checked after FillTexts builds them from the
  // values set above.
  w.FillTexts();
  EXPECT_EQ(w.MessageText(), "The following error has occurred.\r\n\r\nPlease contact Halvern "
                             "Dextrel for assistance.");
  EXPECT_TRUE(w.InfoText().startsWith("Error Number: 91\r\nDescription: Object not set"));
  // The ID line's content is not fixed here, so only its label is checked.
  EXPECT_TRUE(w.InfoText().contains("ID: "));
  // The clipboard holds the message, then the info text, each followed by a blank line.
  EXPECT_EQ(w.ClipboardText(), w.MessageText() + "\r\n\r\n" + w.InfoText() + "\r\n\r\n");
  EXPECT_EQ(w.windowTitle(), "Unexpected Error");
}

} // namespace
} // namespace lnw::shell::test
