// The program's windows under a real window manager (openbox on a virtual X
// screen, scripts in this folder): the main window's whole frame on the
// screen at every start, whatever was stored, and after a restore; a
// placement set while the program runs put by the frame's corner; the help
// in front of the modal window it was opened from after a click on that
// window's menu bar.
#include "UnderAWindowManager.h"

#include "mainwindow/WindowPlacement.h"
#include "shell/HelpWindow.h"
#include "shell/ShellUtils.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace lnw::mainwindow::testing {
namespace {

class StartUnderAWindowManager : public ProgramStartTest {};

// At the first start and at starts with a placement stored (the one an
// earlier start kept with its title bar above the screen among them), the
// whole frame lies on the screen, and what the end of the run keeps is the
// frame's corner, on the screen too.
TEST_F(StartUnderAWindowManager, TheWholeFrameIsOnTheScreenAtEveryStart) {
  struct Case {
    const char* what;
    const char *left, *top;       // twips; none: nothing stored
    std::optional<QPoint> corner; // where the frame's corner goes, when it is known
  };
  const Case cases[] = {
      {"the first start", nullptr, nullptr, std::nullopt},
      {"a title bar kept above the screen", "-15", "-300", QPoint(0, 0)},
      {"the screen's corner", "0", "0", QPoint(0, 0)},
      {"far off the screen", "-90000", "-90000", QPoint(0, 0)},
      {"inside the screen", "1500", "1200", QPoint(100, 80)},
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  int checked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShutdownProgram(state);
    ResetGlobals();
    NewSuite();
    if (c.left != nullptr) {
      session.obPDS->SaveSetting(QStringLiteral("MainLeft"), QString::fromLatin1(c.left),
                                 QString());
      session.obPDS->SaveSetting(QStringLiteral("MainTop"), QString::fromLatin1(c.top), QString());
      // 600 x 400 pixels: room for the frame on the smallest screen.
      session.obPDS->SaveSetting(QStringLiteral("MainWidth"), QStringLiteral("9000"), QString());
      session.obPDS->SaveSetting(QStringLiteral("MainHeight"), QStringLiteral("6000"), QString());
    }
    session.obPDS.reset();
    ASSERT_EQ(Main(Options(), state), StartResult::Running);
    frmMain& w = *state.mainWindow;
    ASSERT_TRUE(waitFor([&w] { return framed(w); }));
    const QRect frame = w.frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << describe(frame) << " on " << describe(screen);
    EXPECT_GT(w.geometry().top(), frame.top()) << "the title bar above the window";
    if (c.corner) {
      EXPECT_EQ(frame.topLeft(), *c.corner) << describe(frame);
    }
    const std::optional<project::Placement> kept = w.PlacementToSave();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(QPoint(kept->left, kept->top), QPoint(lnw::shell::TwipsFromPixels(frame.left()),
                                                    lnw::shell::TwipsFromPixels(frame.top())));
    ++checked;
  }
  EXPECT_EQ(checked, 5);
}

// A window that comes back from filling the screen has its whole frame on
// the screen too, where it was kept.
TEST_F(StartUnderAWindowManager, TheWholeFrameIsOnTheScreenAfterARestore) {
  for (const auto& [key, value] :
       {std::pair{"MainLeft", "0"}, std::pair{"MainTop", "0"}, std::pair{"MainMaximized", "1"}})
    session.obPDS->SaveSetting(QString::fromLatin1(key), QString::fromLatin1(value), QString());
  session.obPDS.reset();
  ASSERT_EQ(Main(Options(), state), StartResult::Running);
  frmMain& w = *state.mainWindow;
  ASSERT_TRUE(waitFor([&w] { return w.isMaximized() && framed(w); }));
  w.showNormal();
  ASSERT_TRUE(waitFor([&w] { return !w.isMaximized() && framed(w); }));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect frame = w.frameGeometry();
  EXPECT_TRUE(screen.contains(frame)) << describe(frame) << " on " << describe(screen);
  EXPECT_EQ(frame.topLeft(), screen.topLeft());
}

// A placement set while the program runs puts the frame's corner at the
// point given and gives the window's own area the size given, the window
// shown or hidden.
TEST_F(StartUnderAWindowManager, APlacementSetPutsTheFrameAtItsPoint) {
  ASSERT_EQ(Main(Options(), state), StartResult::Running);
  frmMain& w = *state.mainWindow;
  ASSERT_TRUE(waitFor([&w] { return framed(w); }));
  struct Case {
    const char* what;
    bool hidden;
    QPoint corner; // pixels
  };
  const Case cases[] = {
      {"shown", false, QPoint(100, 80)},
      {"hidden, then shown", true, QPoint(60, 40)},
      {"shown, moved again", false, QPoint(20, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.hidden) {
      w.hide();
      ASSERT_TRUE(waitFor([&w] { return !w.isVisible(); }));
    }
    w.setPlacementTwips(lnw::shell::TwipsFromPixels(c.corner.x()),
                        lnw::shell::TwipsFromPixels(c.corner.y()), 9000, 6000);
    if (c.hidden) w.show();
    EXPECT_TRUE(waitFor([&] { return framed(w) && w.frameGeometry().topLeft() == c.corner; }))
        << describe(w.frameGeometry());
    EXPECT_EQ(w.size(), QSize(600, 400).expandedTo(w.minimumSize()));
    EXPECT_EQ(QPoint(w.LeftTwips(), w.TopTwips()),
              QPoint(lnw::shell::TwipsFromPixels(c.corner.x()),
                     lnw::shell::TwipsFromPixels(c.corner.y())));
  }
}

// A maximised modal window with a menu bar over the main window, as the
// report viewer is, and its help (F1): a click on its "File", then Esc,
// leaves the help in front of it, as does a click in it; Qt's own test
// clicks and the user's alike.
TEST(HelpUnderAWindowManager, TheHelpStaysInFrontOfTheViewerAfterAClickOnItsMenuBar) {
  QWidget main;
  main.setWindowTitle(QStringLiteral("LNW50"));
  main.resize(400, 300);
  main.show();
  QDialog viewer(&main);
  viewer.setWindowTitle(QStringLiteral("Reports Viewer"));
  auto* layout = new QVBoxLayout(&viewer);
  auto* menuBar = new QMenuBar(&viewer);
  QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Print"));
  layout->setMenuBar(menuBar);
  auto* page = new QLabel(QStringLiteral("Report"), &viewer);
  layout->addWidget(page);
  viewer.setWindowState(Qt::WindowMaximized);
  viewer.open();
  ASSERT_TRUE(waitFor([&viewer] { return viewer.isActiveWindow() && framed(viewer); }));
  lnw::shell::ShowProgramHelpWindow(lnw::shell::help::kReportViewer);
  lnw::shell::HelpWindow& help = lnw::shell::ProgramHelpWindow();
  ASSERT_TRUE(waitFor([&] { return help.isActiveWindow() && above(help, viewer); }));
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const QPoint fileAt = menuBar->actionGeometry(file->menuAction()).center();
  const Step steps[] = {
      // The window manager sees these as a user's: a click it hands on to
      // the program after bringing the viewer forward.
      {"a click on File",
       [&] {
         xdotool({"click", menuBar->mapToGlobal(fileAt)});
       }},
      {"Esc",
       [] {
         xdotool({"key", {}, "Escape"});
       }},
      {"a click on the page",
       [&] {
         xdotool({"click", page->mapToGlobal(page->rect().center())});
       }},
      {"Qt's click on File", [&] { QTest::mouseClick(menuBar, Qt::LeftButton, {}, fileAt); }},
      {"Qt's Esc",
       [] {
         if (QWidget* menu = QApplication::activePopupWidget())
           QTest::keyClick(menu, Qt::Key_Escape);
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    QTest::qWait(500);
    EXPECT_TRUE(waitFor([&] { return above(help, viewer); }));
  }
  EXPECT_EQ(help.Owner(), &viewer);
  viewer.close();
  help.close();
}

} // namespace
} // namespace lnw::mainwindow::testing
