// Start-up and exit of the program: the program-wide objects, the
// single-instance check, the suite environment, the splash window, the window
// placement and unit system from the settings, and the engine objects.
#pragma once

#include "mainwindow/modEngine.h"
#include "shell/Session.h"
#include "suite/ProjectServices.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QWidget;

namespace lnw::shell {
class frmSplash;
}

namespace lnw::mainwindow {

class frmMain;

struct StartupOptions {
  // Program folder; empty: the folder of the executable.
  QString programFolder;
  // Name of the single-instance server; empty: "LNW50-" and the user name.
  // Tests give every run a name of its own.
  QString instanceName;
  bool singleInstance = true;
  // Where the suite keeps settings and projects (tests use a temporary
  // folder; the environment variables of the suite apply otherwise) and how
  // it asks the user (no dialogs given: the Qt dialogs).
  lnw::suite::SuiteOptions suite;
  // The command line handed to the suite.
  QStringList arguments;
  // The line sizing report of the main window.
  std::function<bool(frmMain&)> reportCommand;
  // Tests: runs instead of the engine's constructors.
  EngineCreator engineCreator;
};

// Lets one instance run: the first start listens for later starts and raises
// its main window when one knocks.
class SingleInstance : public QObject {
  Q_OBJECT
public:
  explicit SingleInstance(const QString& name, QObject* parent = nullptr);
  ~SingleInstance() override;
  // True when this process is the first instance (it then listens); false
  // when another instance answered (it has been asked to raise its window).
  bool becomePrimary();
  static QString DefaultName();

signals:
  void raiseRequested();

private:
  QString m_name;
  QLocalServer* m_server = nullptr;
};

// What start-up leaves running.
struct ProgramState {
  ProgramState();
  ~ProgramState();
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;
  // What the program shares, on the Qt desktop; made first, so it outlives
  // the windows.
  lnw::shell::Session session;
  std::unique_ptr<SingleInstance> instance;
  std::unique_ptr<frmMain> mainWindow;
  std::unique_ptr<lnw::shell::frmSplash> splash;
};

enum class StartResult { Running, SecondInstance, Failed };

// The steps of start-up up to the splash waiting for OK. Failed: a message
// has been shown (or the suite cancelled) and the program must end.
StartResult Main(const StartupOptions& options, ProgramState& state);
// Binds the suite environment, gathers the summary, opens the splash and
// restores the placement and the unit system.
bool InitializeProgram(const StartupOptions& options, ProgramState& state);
// A second start: the running program comes to the front with the window
// that takes input (WindowTakingInput) active; a main window that has closed
// is not shown again.
void RaiseProgram(ProgramState& state);
// The window of the program that takes input: the modal window open (a
// dialog, a box, the report viewer), else the splash while it waits, else
// the main window.
QWidget* WindowTakingInput(QWidget* mainWindow, QWidget* splash);
// The main window has closed: every other window of the program closes and
// the run's event loop ends, so that the process exits.
void EndProgram(QWidget* mainWindow);
// Releases the program-wide objects (end of the run, tests).
void ShutdownProgram(ProgramState& state);
// Releases the program-wide objects of the run: engine, texts, suite.
void ReleaseProgramObjects(ProgramState& state);

} // namespace lnw::mainwindow
