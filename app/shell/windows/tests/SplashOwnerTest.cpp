// The splash and About window: the owner the splash takes for the start-up
// and gives back, the owner the About box keeps, and a title in both modes.
#include "ShellTestSupport.h"

#include "shell/frmSplash.h"

#include <QPushButton>
#include <QWidget>
#include <QWindow>

namespace lnw::shell::test {
namespace {

class SplashOwner : public ::testing::Test {
protected:
  void SetUp() override {
    mainWindow.winId();
    other.create();
  }

  lnw::shell::testing::RecordingDesktop desktop;
  SplashSetup setup{desktop, QString(), QString()};
  QWidget mainWindow;
  QWindow other;
};

TEST_F(SplashOwner, TheStartUpSplashGivesBackTheOwnerItTook) {
  frmSplash splash(setup, &mainWindow);
  splash.winId();
  splash.windowHandle()->setTransientParent(&other);
  splash.SetStartupMode(true);
  splash.ShowSplashForm();
  EXPECT_EQ(splash.windowHandle()->transientParent(), mainWindow.windowHandle());
  EXPECT_EQ(splash.windowTitle(), QStringLiteral("LNW50"));
  splash.HideSplashForm();
  EXPECT_EQ(splash.windowHandle()->transientParent(), &other);
  EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(SplashOwner, TheAboutBoxKeepsItsOwnerWhenItCloses) {
  frmSplash about(setup, &mainWindow, &mainWindow);
  about.SetStartupMode(false);
  about.Form_Load();
  about.show();
  ASSERT_NE(about.windowHandle(), nullptr);
  EXPECT_EQ(about.windowHandle()->transientParent(), mainWindow.windowHandle());
  EXPECT_EQ(about.windowTitle(), QStringLiteral("LNW50"));
  about.findChild<QPushButton*>(QStringLiteral("cmdContinue"))->click();
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.windowHandle()->transientParent(), mainWindow.windowHandle());
}

} // namespace
} // namespace lnw::shell::test
