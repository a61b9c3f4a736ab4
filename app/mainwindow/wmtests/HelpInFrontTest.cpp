// The help in front of the modal window it was opened from whatever the user
// does to that window's frame, under a real window manager: a click on its
// title bar, a double click there (maximise or restore), a drag by it, and
// maximised then restored by the program; each of the program's owners of
// a help (the report viewer, Preferences, a box with a Help button) opened
// as the program opens it and its help asked for as a user asks. The report
// viewer back from filling the screen has its whole frame on the screen.
#include "UnderAWindowManager.h"

#include "mainwindow/frmPreferences.h"
#include "report/frmReportViewer.h"
#include "shell/DialogPlacement.h"
#include "shell/HelpWindow.h"
#include "shell/QtDesktop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace lnw::mainwindow::testing {
namespace {

using lnw::shell::HelpWindow;

// A modal window of the program, opened as the program opens it (its event
// loop runs until it closes), and the user's way to its help.
struct Owner {
  const char* what;
  std::function<void(QWidget& main, lnw::shell::Session& session)> open;
  std::function<void(QWidget& owner)> askHelp;
};

// What the user does to the owner's frame (or the program to its state).
struct Action {
  const char* what;
  std::function<void(QWidget& owner, const HelpWindow& help)> act;
};

QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

void clickTitleBar(QWidget& owner, const HelpWindow& help, const char* what) {
  const std::optional<QPoint> at = titleBarPoint(owner, help.frameGeometry());
  ASSERT_TRUE(at.has_value()) << "the help hides the title bar";
  xdotool({what, *at});
}

const Action kActions[] = {
    {"a click on the title bar",
     [](QWidget& owner, const HelpWindow& help) { clickTitleBar(owner, help, "click"); }},
    {"a double click on the title bar",
     [](QWidget& owner, const HelpWindow& help) { clickTitleBar(owner, help, "double click"); }},
    {"a second double click on the title bar",
     [](QWidget& owner, const HelpWindow& help) { clickTitleBar(owner, help, "double click"); }},
    {"maximised, then restored",
     [](QWidget& owner, const HelpWindow&) {
       owner.showMaximized();
       ASSERT_TRUE(waitFor([&owner] { return owner.isMaximized(); }));
       owner.showNormal();
       ASSERT_TRUE(waitFor([&owner] { return !owner.isMaximized() && framed(owner); }));
     }},
    {"a drag by the title bar",
     [](QWidget& owner, const HelpWindow& help) {
       const std::optional<QPoint> at = titleBarPoint(owner, help.frameGeometry());
       ASSERT_TRUE(at.has_value()) << "the help hides the title bar";
       // Towards the middle of the screen, so that the frame stays on it.
       const QPoint toward = screenArea().center() - owner.frameGeometry().center();
       xdotool({"drag", *at, nullptr,
                *at + QPoint(toward.x() > 0 ? 40 : -40, toward.y() > 0 ? 30 : -30)});
     }},
};

// Runs `body` once the program's modal window is open and active, then
// closes it.
void whileOpen(const Owner& owner, QWidget& main, lnw::shell::Session& session,
               const std::function<void(QWidget&)>& body) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    const auto open = [] {
      QWidget* w = QApplication::activeModalWidget();
      return w != nullptr && w->isActiveWindow() && framed(*w);
    };
    // What is tried here is the help, not the keyboard: where the window
    // manager keeps the keyboard on the window the last input went to (its
    // focus-stealing prevention, which a program's own request to activate
    // does not get past), the window is activated as a pager or a user's
    // click on its task would.
    for (int tries = 0; tries < 3 && !waitFor(open); ++tries)
      if (const QWidget* w = QApplication::activeModalWidget(); w != nullptr) xdotoolActivate(*w);
    ASSERT_TRUE(waitFor(open)) << [] {
      const QWidget* w = QApplication::activeModalWidget();
      const QWidget* a = QApplication::activeWindow();
      return std::string("modal ") +
             (w == nullptr
                  ? "none"
                  : w->metaObject()->className() + std::string(w->isVisible() ? " shown" : "") +
                        (w->isActiveWindow() ? " active" : "") + (framed(*w) ? " framed" : "")) +
             ", active " + (a == nullptr ? "none" : a->metaObject()->className());
    }();
    QWidget* modal = QApplication::activeModalWidget();
    body(*modal);
    ran = true;
    modal->close();
  });
  // Should the body stop short, the window still closes.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  guard.start(120000);
  owner.open(main, session);
  EXPECT_TRUE(ran);
}

const Owner kOwners[] = {
    {"the report viewer",
     [](QWidget&, lnw::shell::Session& session) {
       lnw::report::frmReportViewer viewer(session);
       viewer.ShowModal();
     },
     [](QWidget&) {
       xdotool({"key", {}, "F1"});
     }},
    {"Preferences",
     [](QWidget& main, lnw::shell::Session& session) {
       frmPreferences dialog(PreferencesSetupOf(session), &main);
       dialog.exec();
     },
     [](QWidget& owner) {
       const auto* help = owner.findChild<QPushButton*>(QStringLiteral("cmdHelp"));
       ASSERT_NE(help, nullptr);
       xdotool({"click", help->mapToGlobal(help->rect().center())});
     }},
    {"a calculation's error box",
     [](QWidget&, lnw::shell::Session& session) {
       lnw::shell::HelpBoxRequest box;
       box.title = QStringLiteral("LNW50");
       box.text = QStringLiteral("The suction line cannot be sized for these entries.");
       box.icon = lnw::ui::kExclamation;
       box.helpContext = lnw::shell::help::kContents;
       session.Desktop().HelpBox(box);
     },
     [](QWidget& owner) {
       auto* box = qobject_cast<QMessageBox*>(&owner);
       ASSERT_NE(box, nullptr);
       const QAbstractButton* help = box->button(QMessageBox::Help);
       ASSERT_NE(help, nullptr);
       xdotool({"click", help->mapToGlobal(help->rect().center())});
     }},
};

class HelpInFront : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureProgramObjects();
    // As start-up installs it: each dialog the main window's own.
    lnw::shell::InstallDialogPlacement();
  }
  lnw::shell::QtDesktop desktop;
  lnw::shell::testing::ScopedDesktop scoped{TestSession(), desktop};
};

// The help opened from a maximised modal window stands centred on it, its
// title bar counted in: its frame's corner where the program put it, the
// frame whole on the screen, though the help had its native window before
// it was shown (it is the modal window's own) and was never shown before.
TEST_F(HelpInFront, TheHelpOpenedFromAModalWindowIsPlacedByItsFrame) {
  QMainWindow main;
  main.setWindowTitle(QStringLiteral("LNW50"));
  main.resize(400, 300);
  main.show();
  main.activateWindow();
  ASSERT_TRUE(waitFor([&main] { return main.isActiveWindow() && framed(main); }));
  // A help never shown before: nothing of a frame known yet.
  delete &lnw::shell::ProgramHelpWindow();
  lnw::report::frmReportViewer viewer(TestSession());
  viewer.setWindowState(Qt::WindowMaximized);
  viewer.setWindowModality(Qt::ApplicationModal);
  viewer.show();
  ASSERT_TRUE(waitFor([&viewer] { return viewer.isActiveWindow() && framed(viewer); }));
  lnw::shell::ShowProgramHelpWindow(lnw::shell::help::kReportViewer);
  HelpWindow& help = lnw::shell::ProgramHelpWindow();
  ASSERT_TRUE(waitFor([&help] { return help.isVisible() && framed(help); }));
  EXPECT_EQ(help.Owner(), &viewer);
  const QRect screen = screenArea();
  const QPoint corner =
      lnw::shell::CentredOn(help.size() + QSize(0, lnw::shell::WindowFrameAllowance()),
                            viewer.frameGeometry().center(), screen);
  EXPECT_EQ(help.frameGeometry().topLeft(), corner) << describe(help.frameGeometry());
  EXPECT_TRUE(screen.contains(help.frameGeometry()))
      << describe(help.frameGeometry()) << " on " << describe(screen);
  EXPECT_LT(help.frameGeometry().top(), help.geometry().top());
  help.close();
  viewer.close();
}

// Every owner by every action: the help stays above it, as the window
// manager stacks them; an owner in its normal state is whole on the screen.
TEST_F(HelpInFront, TheHelpStaysInFrontWhateverIsDoneToTheFrameOfItsOwner) {
  QMainWindow main;
  main.setWindowTitle(QStringLiteral("LNW50"));
  main.resize(400, 300);
  main.show();
  const QRect screen = screenArea();
  int checked = 0;
  for (const Owner& o : kOwners) {
    SCOPED_TRACE(o.what);
    // Opened from the main window, whose own it is.
    main.activateWindow();
    ASSERT_TRUE(waitFor([&main] { return main.isActiveWindow() && framed(main); }));
    whileOpen(o, main, TestSession(), [&](QWidget& owner) {
      o.askHelp(owner);
      HelpWindow& help = lnw::shell::ProgramHelpWindow();
      ASSERT_TRUE(waitFor([&] { return help.isVisible() && above(help, owner); }));
      ASSERT_EQ(help.Owner(), &owner);
      // The help in a corner of the screen, out of the way of the title bar.
      help.resize(screen.width() / 3, screen.height() / 3);
      lnw::shell::MoveFrame(&help, screen.bottomRight() -
                                       QPoint(screen.width() / 3 + 20, screen.height() / 3 + 40));
      ASSERT_TRUE(waitFor([&] { return above(help, owner); }));
      for (const Action& a : kActions) {
        SCOPED_TRACE(a.what);
        // A click in the owner (within its margin, on no control): the
        // owner active and the help in front, as the user sees them before
        // turning to the frame, whose press brings the program no
        // activation.
        xdotool({"click", owner.mapToGlobal(QPoint(3, owner.height() / 2))});
        ASSERT_TRUE(waitFor([&] { return owner.isActiveWindow() && above(help, owner); }));
        a.act(owner, help);
        QTest::qWait(300);
        EXPECT_TRUE(waitFor([&] { return above(help, owner); }));
        EXPECT_TRUE(help.isVisible());
        if (!owner.isMaximized() &&
            QLatin1String(a.what) != QLatin1String("a drag by the title bar")) {
          EXPECT_TRUE(screen.contains(owner.frameGeometry()))
              << describe(owner.frameGeometry()) << " on " << describe(screen);
        }
        ++checked;
      }
      help.close();
    });
  }
  EXPECT_EQ(checked, 15);
}

} // namespace
} // namespace lnw::mainwindow::testing
