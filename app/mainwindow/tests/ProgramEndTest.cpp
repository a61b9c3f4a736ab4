// The program as it runs: Exit ends it whatever windows are open, the window
// the user answers has the keyboard, a help window stays with the window
// that opened it, and a second start brings forward the window the user
// answers, never a disabled or a closed main window.
#include "MainWindowTestSupport.h"

#include "mainwindow/modStartup.h"
#include "report/ReportCommand.h"
#include "shell/DialogPlacement.h"
#include "shell/HelpWindow.h"
#include "shell/QtDesktop.h"
#include "shell/frmSplash.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

// Opens a window of the program over the main window; a modal one returns
// when it closes.
using Opener = std::function<void(frmMain&)>;

class RunningProgram : public ProgramStartTest {
protected:
  // As a start of the program, with its report behind Report > Line Sizing
  // Report.
  StartupOptions Options() const {
    StartupOptions o = ProgramStartTest::Options();
    o.reportCommand = [](frmMain& w) { return lnw::report::ShowLineSizingReport(w.session()); };
    return o;
  }

  // The program started, waiting at its splash.
  void Start() {
    session.obPDS.reset();
    InstallDialogPlacement(); // as the program does
    desktop.onHelp = ShowProgramHelpWindow;
    ASSERT_EQ(Main(Options(), state), StartResult::Running);
    ASSERT_TRUE(state.splash->isVisible());
  }

  // Past the splash, the start-up project open.
  void StartAndOpen() {
    Start();
    state.splash->findChild<QPushButton*>(QStringLiteral("cmdContinue"))->click();
    QCoreApplication::processEvents();
    if (!state.mainWindow->StartupDone()) state.mainWindow->Form_Activate();
    ASSERT_TRUE(state.mainWindow->StartupDone());
  }

  // A second start of the program: it asks this one to come forward.
  void SecondStart() {
    SingleInstance second(Options().instanceName);
    ASSERT_FALSE(second.becomePrimary());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  // What is due once the events of now are handled (an activation passed
  // on, a window brought forward).
  static void Settle() {
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents();
  }

  static QStringList VisibleWindows() {
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible())
        shown << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                            : w->objectName());
    return shown;
  }

  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      w->hide();
    ProgramStartTest::TearDown();
  }
};

// Runs the openers one over the other (each next one from inside the loop of
// a modal one), then `last` while they are all open.
void OpenEach(const std::vector<Opener>& openers, std::size_t i, frmMain& w,
              const std::function<void()>& last) {
  if (i == openers.size()) {
    last();
    return;
  }
  QTimer::singleShot(0, &w, [&openers, i, &w, last] { OpenEach(openers, i + 1, w, last); });
  openers[i](w);
}

// Runs the program's own event loop, `end` first, until the run ends: the
// loop's code (0 when the run ended, 1 when it had to be stopped).
int RunUntilEnded(const std::function<void()>& end) {
  bool hung = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&hung] {
    hung = true;
    QCoreApplication::exit(1);
  });
  watchdog.start(5000);
  QTimer::singleShot(0, end);
  const int rc = QApplication::exec();
  watchdog.stop();
  // The run's end may leave a quit queued for its ended loop: it goes with
  // the run.
  QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
  return hung ? 1 : rc;
}

const Opener kHelp = [](frmMain& w) { w.mnuHelpContents_Click(); };
const Opener kAbout = [](frmMain& w) { w.mnuHelpAbout_Click(); };
const Opener kSupport = [](frmMain& w) { w.mnuHelpContactHalvern_Click(); };
const Opener kPreferences = [](frmMain& w) { w.mnuViewPref_Click(); };
const Opener kReportViewer = [](frmMain& w) { w.mnuRepLineSizing_Click(); };
const Opener kMessageBox = [](frmMain&) {
  QtDesktop real;
  real.MsgBox(QStringLiteral("A box of the program"), lnw::ui::kOKOnly, QStringLiteral("LNW50"));
};

TEST_F(RunningProgram, ExitEndsTheProgramWhateverWindowsAreOpen) {
  const struct {
    const char* name;
    std::vector<Opener> open;
  } cases[] = {
      {"help", {kHelp}},
      {"about", {kAbout}},
      {"support", {kSupport}},
      {"preferences", {kPreferences}},
      {"report viewer", {kReportViewer}},
      {"message box", {kMessageBox}},
      {"help over the about box", {kAbout, kHelp}},
      {"help, report viewer and a box", {kHelp, kReportViewer, kMessageBox}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartAndOpen();
    frmMain& w = *state.mainWindow;
    auto* exit = w.findChild<QAction*>(QStringLiteral("mnuProjectExit"));
    ASSERT_NE(exit, nullptr);
    QStringList openAtExit;
    // The program's own run: it ends when the user ends it.
    EXPECT_EQ(RunUntilEnded([&] {
                OpenEach(c.open, 0, w, [&] {
                  openAtExit = VisibleWindows();
                  exit->trigger();
                });
              }),
              0);
    EXPECT_GT(openAtExit.size(), 1) << openAtExit.join(',').toStdString();
    EXPECT_TRUE(w.Closed());
    EXPECT_EQ(VisibleWindows(), QStringList()) << VisibleWindows().join(',').toStdString();
    // A start after it never brings the closed window back.
    SecondStart();
    EXPECT_EQ(VisibleWindows(), QStringList()) << VisibleWindows().join(',').toStdString();
    TearDown();
    SetUp();
  }
}

TEST_F(RunningProgram, ASecondStartActivatesTheWindowThatTakesInput) {
  const auto modalDialog = [](frmMain& w) {
    QDialog dialog(&w);
    dialog.setObjectName(QStringLiteral("modalDialog"));
    dialog.exec();
  };
  const struct {
    const char* name;
    Opener open; // a modal window; none: nothing over the main window
    bool atSplash;
    const char* expected;
  } cases[] = {
      {"splash", nullptr, true, "frmSplash"},
      {"modal dialog", modalDialog, false, "modalDialog"},
      {"report viewer", kReportViewer, false, "frmReportViewer"},
      {"nothing", nullptr, false, "frmMain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.atSplash) {
      StartAndOpen();
    } else {
      Start();
      // The splash belongs to the main window, which keeps it in front.
      ASSERT_NE(state.splash->windowHandle(), nullptr);
      EXPECT_EQ(state.splash->windowHandle()->transientParent(), state.mainWindow->windowHandle());
    }
    frmMain& w = *state.mainWindow;
    QString active;
    bool checked = false;
    const auto check = [&] {
      // The user has gone to another program's window, minimizing this one.
      w.showMinimized();
      QCoreApplication::processEvents();
      SecondStart();
      QWidget* now = QApplication::activeWindow();
      active = now == nullptr ? QString() : now->objectName();
      EXPECT_FALSE(w.isMinimized());
      checked = true;
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    };
    if (c.open) {
      QTimer::singleShot(0, &w, check);
      c.open(w);
    } else {
      check();
    }
    EXPECT_TRUE(checked);
    EXPECT_EQ(active, QString::fromLatin1(c.expected));
    TearDown();
    SetUp();
  }
}

TEST_F(RunningProgram, TheSplashTakesTheKeyboardAtTheFirstStart) {
  Start();
  Settle();
  frmMain& w = *state.mainWindow;
  EXPECT_EQ(QApplication::activeWindow(), state.splash.get());
  // The disabled main window activated (a click on it, the task bar): the
  // splash comes forward with the keyboard.
  w.activateWindow();
  Settle();
  EXPECT_EQ(QApplication::activeWindow(), state.splash.get());
  // Return at the splash goes on to the main window.
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->window(), state.splash.get());
  QTest::keyClick(focus, Qt::Key_Return);
  Settle();
  EXPECT_FALSE(state.splash->isVisible());
  EXPECT_TRUE(w.isEnabled());
  EXPECT_EQ(QApplication::activeWindow(), &w);
}

TEST_F(RunningProgram, TheHelpStaysWithTheWindowThatOpenedIt) {
  using Help = std::function<void(QWidget&)>;
  const Help viewerHelp = [](QWidget& viewer) {
    viewer.findChild<QAction*>(QStringLiteral("mnuHelpHowTo"))->trigger();
  };
  const Help preferencesHelp = [](QWidget& dialog) {
    dialog.findChild<QPushButton*>(QStringLiteral("cmdHelp"))->click();
  };
  const struct {
    const char* name;
    Opener open;
    Help help;
  } cases[] = {
      {"report viewer", kReportViewer, viewerHelp},
      {"preferences", kPreferences, preferencesHelp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartAndOpen();
    frmMain& w = *state.mainWindow;
    HelpWindow& help = ProgramHelpWindow();
    bool checked = false;
    QTimer::singleShot(0, &w, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      // Closed however the checks end, so that the test goes on.
      const std::unique_ptr<QWidget, void (*)(QWidget*)> closing(modal,
                                                                 [](QWidget* m) { m->close(); });
      c.help(*modal);
      Settle();
      // The window system keeps the help in front of the window that opened
      // it (a dialog's type, that window its owner), and that window in front
      // of the main window.
      const auto withItsOpener = [&] {
        EXPECT_TRUE(help.isVisible());
        ASSERT_NE(help.windowHandle(), nullptr);
        EXPECT_EQ(help.windowHandle()->type(), Qt::Dialog);
        EXPECT_EQ(help.windowHandle()->transientParent(), modal->windowHandle());
        ASSERT_NE(modal->windowHandle(), nullptr);
        EXPECT_EQ(modal->windowHandle()->transientParent(), w.windowHandle());
      };
      withItsOpener();
      // The main window activated: the keyboard goes to the window in front
      // of it, never to the main window beneath.
      w.activateWindow();
      Settle();
      EXPECT_EQ(QApplication::activeWindow(), modal);
      withItsOpener();
      // A second start from the help: the window that takes input, its help
      // with it.
      help.activateWindow();
      Settle();
      SecondStart();
      EXPECT_EQ(QApplication::activeWindow(), modal);
      withItsOpener();
      checked = true;
    });
    c.open(w);
    EXPECT_TRUE(checked);
    // Its opener closed, the help is a window of the program's own again.
    ASSERT_NE(help.windowHandle(), nullptr);
    EXPECT_EQ(help.windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(help.windowHandle()->type(), Qt::Window);
    TearDown();
    SetUp();
  }
}

TEST_F(RunningProgram, ASecondStartRestoresTheMainWindowToItsNormalSizeAndPlace) {
  const struct {
    const char* name;
    Qt::WindowStates state;
  } cases[] = {
      {"maximized", Qt::WindowMaximized},
      {"minimized from maximized", Qt::WindowMaximized | Qt::WindowMinimized},
      {"minimized", Qt::WindowMinimized},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartAndOpen();
    frmMain& w = *state.mainWindow;
    Settle();
    const QRect normal = w.geometry();
    w.setWindowState(c.state);
    Settle();
    SecondStart();
    EXPECT_EQ(w.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), Qt::WindowNoState);
    EXPECT_EQ(w.geometry(), normal);
    EXPECT_EQ(QApplication::activeWindow(), &w);
    TearDown();
    SetUp();
  }
}

// Before the main window is shown, a box of the start-up is the window that
// takes input: a second start asks the window system to bring it forward.
TEST_F(RunningProgram, ASecondStartDuringAStartUpBoxBringsTheBoxForward) {
  Start();
  state.splash->hide();
  state.mainWindow->hide();
  QWidget* box = nullptr;
  std::vector<QWidget*> forward;
  QTimer::singleShot(0, [&] {
    box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    Settle(); // the box shown
    const auto before = ObserveTakeInput([&forward](QWidget* w) { forward.push_back(w); });
    SecondStart();
    ObserveTakeInput(before);
    box->close();
  });
  kMessageBox(*state.mainWindow);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(forward, std::vector<QWidget*>{box});
}

// A window that refuses its close, as one asking a question may.
class Refusing : public QDialog {
public:
  using QDialog::QDialog;

protected:
  void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// Notes the windows closed, in order.
class CloseOrder : public QObject {
public:
  QStringList closed;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Close) closed << watched->objectName();
    return false;
  }
};

TEST(EndProgram, ClosesTheModalWindowsInnermostFirstThenTheRest) {
  QWidget mainWindow;
  mainWindow.show();
  QWidget help;
  QDialog outer(&mainWindow);
  QDialog inner(&outer);
  CloseOrder order;
  for (auto [w, name] :
       {std::pair<QWidget*, const char*>{&help, "help"}, {&outer, "outer"}, {&inner, "inner"}}) {
    w->setObjectName(QString::fromLatin1(name));
    w->installEventFilter(&order);
  }
  help.show();
  EXPECT_EQ(RunUntilEnded([&] {
              QTimer::singleShot(0, &outer, [&] {
                QTimer::singleShot(0, &inner, [&] { EndProgram(&mainWindow); });
                inner.exec();
              });
              outer.exec();
            }),
            0);
  EXPECT_EQ(order.closed.join(u',').toStdString(), "inner,outer,help");
  for (QWidget* w : {&help, static_cast<QWidget*>(&outer), static_cast<QWidget*>(&inner)})
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

TEST(EndProgram, HidesAWindowThatRefusesItsClose) {
  QWidget mainWindow;
  mainWindow.show();
  Refusing modeless;
  modeless.show();
  Refusing modal(&mainWindow);
  EXPECT_EQ(RunUntilEnded([&] {
              QTimer::singleShot(0, &modal, [&] { EndProgram(&mainWindow); });
              modal.exec();
            }),
            0);
  EXPECT_FALSE(modal.isVisible());
  EXPECT_FALSE(modeless.isVisible());
}

// The run ends even with windows left that would keep it going (here the
// main window itself, which the test has not closed).
TEST(EndProgram, EndsTheRunWhateverWindowsAreLeft) {
  QWidget mainWindow;
  mainWindow.show();
  QWidget other;
  other.show();
  EXPECT_EQ(RunUntilEnded([&] { EndProgram(&mainWindow); }), 0);
  EXPECT_FALSE(other.isVisible());
  mainWindow.hide();
}

} // namespace
} // namespace lnw::mainwindow::testing
