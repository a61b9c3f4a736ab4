// The desktop of a session made without windows: each box is written out and
// answered with its default button; nothing is opened or started.
#include "ShellTestSupport.h"

#include <QUrl>

namespace lnw::shell::test {
namespace {

TEST(ConsoleDesktop, AnswersEachBoxWithItsDefaultButtonAndStartsNothing) {
  const struct {
    int style;
    int answer;
  } cases[] = {{ui::kOKOnly, ui::kAnswerOK},
               {ui::kOKCancel | ui::kDefaultButton2, ui::kAnswerCancel},
               {ui::kAbortRetryIgnore | ui::kDefaultButton3, ui::kAnswerIgnore},
               {ui::kYesNoCancel | ui::kDefaultButton2, ui::kAnswerNo},
               {ui::kYesNo, ui::kAnswerYes},
               // No third button: the first.
               {ui::kRetryCancel | ui::kDefaultButton3, ui::kAnswerRetry}};
  app();
  Session session; // made without a desktop of its own
  DesktopServices& desktop = session.Desktop();
  for (const auto& c : cases)
    EXPECT_EQ(desktop.MsgBox(QStringLiteral("Go on?"), c.style, QStringLiteral("LNW50")), c.answer)
        << c.style;
  EXPECT_FALSE(desktop.GetSaveFileName({}, {}).has_value());
  EXPECT_FALSE(desktop.OpenUrl(QUrl(QStringLiteral("https://example.com/"))));
  EXPECT_FALSE(desktop.Launch(QStringLiteral("true"), {}));
  EXPECT_EQ(desktop.Run(QStringLiteral("true"), {}, 5000), kProgramNotStarted);
}

} // namespace
} // namespace lnw::shell::test
