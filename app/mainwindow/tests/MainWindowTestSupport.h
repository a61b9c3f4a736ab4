// A main window on a temporary projects root with the real engine, a
// recording desktop (boxes, help, pages and programs) and scripted suite
// dialogs.
#pragma once

#include "mainwindow/frmMain.h"
#include "mainwindow/modEngine.h"
#include "mainwindow/modStartup.h"
#include "mainwindow/testing/ProgramObjects.h"
#include "resources/CResource.h"
#include "shell/ProgramInfo.h"
#include "shell/ShellUtils.h"
#include "shell/UnitHelpers.h"
#include "shell/modMain.h"
#include "shell/testing/RecordingDesktop.h"
#include "suite/ProjectServices.h"
#include "unitentry/quUnitNum.h"
#include "units/UnitConversion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lnw::mainwindow::testing {

// The session the tests of this program share: its texts, unit conversion
// and engine are made once for the run (the resource database is slow to
// open); each test resets the state it uses.
inline lnw::shell::Session& TestSession() {
  static lnw::shell::Session session;
  return session;
}

// Releases what the shared session holds before the application object ends
// (the texts keep a database connection).
inline void ReleaseTestSession() {
  lnw::shell::Session& session = TestSession();
  ReleaseEngineObjects(session.Engine);
  session.obPDS.reset();
  session.obProgramController.reset();
  session.obPrinter.reset();
  session.obResource.reset();
}

// The shared session's texts, unit conversion and engine.
inline void EnsureProgramObjects() { MakeProgramObjects(TestSession()); }

// Shows a window and makes it the active one, as a click on it would; false
// when it did not become active.
inline bool ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureProgramObjects();
    ASSERT_TRUE(dir.isValid());
    dialogs = std::make_shared<lnw::suite::ScriptedSuiteDialogs>();
    ResetGlobals();
    NewSuite();
  }

  void TearDown() override {
    window.reset();
    session.obPDS.reset();
  }

  static void ResetGlobals() {
    using namespace lnw::shell;
    Session& session = TestSession();
    session.ResetState();
    session.obUnitConversion->setUnitSystem(UNIT_SYSTEM_ENGLISH);
  }

  lnw::suite::SuiteOptions SuiteOpts() const {
    lnw::suite::SuiteOptions o = TemporarySuite(dir, dialogs);
    o.checkProject = [](const QString& db, QString* why) {
      return lnw::shell::CheckProjectData(TestSession(), db, why);
    };
    return o;
  }

  void NewSuite() { ASSERT_EQ(OpenSuite(session, SuiteOpts()), -1); }

  // A loaded and activated main window.
  frmMain& Open() {
    window = std::make_unique<frmMain>(session);
    window->Form_Load();
    window->Form_Activate();
    return *window;
  }

  quUnitNum* unc(const char* name) const { return window->unc(QString::fromLatin1(name)); }
  QComboBox* cbo(const char* name) const { return window->cbo(QString::fromLatin1(name)); }
  QCheckBox* chk(const char* name) const { return window->chk(QString::fromLatin1(name)); }

  // Shows the results tab (which calculates).
  void ShowResults() { window->tabs()->setCurrentIndex(3); }

  // Sets a field as the user would and leaves it.
  void Enter(const char* name, double value) {
    unc(name)->setValue(value);
    window->FieldLostFocus(QString::fromLatin1(name));
  }

  lnw::shell::Session& session = TestSession();
  // The shared session's desktop for the test: it records and answers OK;
  // no program is started (a launch is recorded and fails) and every page
  // opens. The session has its own desktop again after the test.
  lnw::shell::testing::RecordingDesktop desktop;
  lnw::shell::testing::ScopedDesktop scopedDesktop{session, desktop};
  lnw::shell::testing::RecordingDesktop& boxes = desktop;
  std::vector<lnw::shell::HelpBoxRequest>& helpBoxes = desktop.helpBoxes;
  std::vector<QUrl>& urls = desktop.urls;
  std::vector<std::int32_t>& helpContexts = desktop.helpContexts; // where the help was opened
  std::vector<std::pair<QString, QStringList>>& launches = desktop.launches;
  bool& launcherStarts = desktop.launcherStarts;
  int& runnerStatus = desktop.runnerStatus; // what a program run and awaited gives
  QTemporaryDir dir;
  std::shared_ptr<lnw::suite::ScriptedSuiteDialogs> dialogs;
  std::unique_ptr<frmMain> window;
};

// The program started as Main starts it, on the test's suite, its boxes on
// the test's desktop.
class ProgramStartTest : public MainWindowTest {
protected:
  StartupOptions Options() const {
    StartupOptions o;
    o.programFolder = QCoreApplication::applicationDirPath();
    o.instanceName = QStringLiteral("lnw50-start-%1").arg(QCoreApplication::applicationPid());
    o.suite = SuiteOpts();
    return o;
  }
  void TearDown() override {
    ShutdownProgram(state);
    MainWindowTest::TearDown();
  }
  ProgramState state;
  // The started program's boxes go to the test's desktop too.
  lnw::shell::testing::ScopedDesktop stateDesktop{state.session, desktop};
};

} // namespace lnw::mainwindow::testing
