// The program as it runs: Exit ends it whatever windows are open, and a
// second start brings forward the window the user answers, never a disabled
// or a closed main window.
#include "MainWindowTestSupport.h"

#include "mainwindow/modStartup.h"
#include "report/ReportCommand.h"
#include "shell/HelpWindow.h"
#include "shell/QtDesktop.h"
#include "shell/frmSplash.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <vector>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

// Opens a window of the program over the main window; a modal one returns
// when it closes.
using Opener = std::function<void(frmMain&)>;

class RunningProgram : public MainWindowTest {
protected:
  StartupOptions Options() const {
    StartupOptions o;
    o.programFolder = QCoreApplication::applicationDirPath();
    o.instanceName = QStringLiteral("lnw50-run-%1").arg(QCoreApplication::applicationPid());
    o.suite = SuiteOpts();
    o.reportCommand = [](frmMain& w) { return lnw::report::ShowLineSizingReport(w.session()); };
    return o;
  }

  // The program started, waiting at its splash.
  void Start() {
    session.obPDS.reset();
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
    ShutdownProgram(state);
    MainWindowTest::TearDown();
  }

  ProgramState state;
  lnw::shell::testing::ScopedDesktop stateDesktop{state.session, desktop};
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
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&hung] {
      hung = true;
      QCoreApplication::exit(1);
    });
    watchdog.start(5000);
    QTimer::singleShot(0, &w, [&] {
      OpenEach(c.open, 0, w, [&] {
        openAtExit = VisibleWindows();
        exit->trigger();
      });
    });
    // The program's own run: it ends when the user ends it.
    const int rc = QApplication::exec();
    watchdog.stop();
    // The run's end may leave a quit queued for its ended loop: it goes
    // with the run.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    EXPECT_FALSE(hung);
    EXPECT_EQ(rc, 0);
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

} // namespace
} // namespace lnw::mainwindow::testing
