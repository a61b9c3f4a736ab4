// A main window on a temporary projects root with the real engine, scripted
// message boxes, suite dialogs and help boxes.
#pragma once

#include "mainwindow/frmMain.h"
#include "mainwindow/modEngine.h"
#include "resources/CResource.h"
#include "resources/MessageBox.h"
#include "shell/ProgramInfo.h"
#include "shell/ShellUtils.h"
#include "shell/UnitHelpers.h"
#include "shell/modMain.h"
#include "suite/ProjectServices.h"
#include "units/UnitConversion.h"
#include "units/quUnitNum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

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
inline void EnsureProgramObjects() {
  using namespace lnw::shell;
  Session& session = TestSession();
  if (!session.obResource) {
    session.sAppPath = QCoreApplication::applicationDirPath();
    session.obUnitConversion = std::make_shared<UnitConversion>();
    lnw::ResourceOptions ro;
    ro.programFolder = session.sAppPath;
    const QString bin = session.sAppPath;
    ro.suiteValue = [bin](const QString&) { return bin; };
    ro.unitConversion = session.obUnitConversion;
    session.obResource = std::make_unique<lnw::CResource>(ro);
    session.sPSMFit = session.obResource->GetString(835);
    session.sPSMAshrae = session.obResource->GetString(836);
    session.sTitleText = session.obResource->GetString(812);
  }
  if (!EngineObjectsCreated(session.Engine)) CreateEngineObjects(session.Engine);
}

class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureProgramObjects();
    ASSERT_TRUE(dir.isValid());
    dialogs = std::make_shared<lnw::suite::ScriptedSuiteDialogs>();
    helpBoxes.clear();
    lnw::shell::DesktopServices& desktop = session.Desktop;
    desktop.helpBox = [this](const lnw::shell::HelpBoxRequest& r) { helpBoxes.push_back(r); };
    // No desktop program is started: a launch is recorded and fails.
    desktop.launcher = [this](const QString& program, const QStringList& args) {
      launches.push_back({program, args});
      return launcherStarts;
    };
    desktop.runner = [this](const QString& program, const QStringList& args, int) {
      launches.push_back({program, args});
      return runnerStatus;
    };
    desktop.help = [this](std::int32_t context) { helpContexts.push_back(context); };
    desktop.openUrl = [this](const QUrl& u) {
      urls.push_back(u);
      return true;
    };
    ResetGlobals();
    NewSuite();
  }

  void TearDown() override {
    window.reset();
    session.obPDS.reset();
    // The shared session goes back to the desktop's own services.
    session.Desktop = lnw::shell::DesktopServices{};
  }

  static void ResetGlobals() {
    using namespace lnw::shell;
    Session& session = TestSession();
    session.ResetState();
    session.obUnitConversion->setUnitSystem(UNIT_SYSTEM_ENGLISH);
  }

  lnw::suite::SuiteOptions SuiteOpts() const {
    lnw::suite::SuiteOptions o;
    o.settingsFile = dir.filePath(QStringLiteral("settings.ini"));
    o.projectsRoot = dir.filePath(QStringLiteral("projects"));
    o.workRoot = dir.filePath(QStringLiteral("work"));
    o.dataFolder = QCoreApplication::applicationDirPath();
    o.dialogs = dialogs;
    o.checkProject = [](const QString& db, QString* why) {
      return lnw::shell::CheckProjectData(TestSession(), db, why);
    };
    return o;
  }

  void NewSuite() {
    session.obPDS = std::make_unique<lnw::suite::ProjectServices>(SuiteOpts());
    ASSERT_EQ(session.obPDS->InitEnvironment(QCoreApplication::applicationDirPath(),
                                             QStringLiteral("LNW50"), QString()),
              -1);
  }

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

  QTemporaryDir dir;
  std::shared_ptr<lnw::suite::ScriptedSuiteDialogs> dialogs;
  lnw::ui::ScopedMessageRecorder boxes{lnw::ui::kAnswerOK};
  std::vector<lnw::shell::HelpBoxRequest> helpBoxes;
  std::vector<QUrl> urls;
  std::vector<std::int32_t> helpContexts; // where the help window was opened
  std::vector<std::pair<QString, QStringList>> launches;
  bool launcherStarts = false;
  int runnerStatus = lnw::shell::kProgramNotStarted; // what a program run and awaited gives
  lnw::shell::Session& session = TestSession();
  std::unique_ptr<frmMain> window;
};

} // namespace lnw::mainwindow::testing
