// LNW50: refrigerant line sizing.
#include "mainwindow/frmMain.h"
#include "mainwindow/modEngine.h"
#include "mainwindow/modStartup.h"
#include "report/ReportCommand.h"
#include "shell/DialogPlacement.h"
#include "shell/ProgramStyle.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

// A lone --version argument prints the version and returns before any Qt object exists.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("LNW50 %s\n", LNW_VERSION);
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("LNW50"));
  lnw::shell::InstallProgramStyle();
  lnw::shell::InstallDialogPlacement();
  lnw::mainwindow::StartupOptions options;
  // The first argument, the program's own path, is dropped.
  options.arguments = QApplication::arguments().mid(1);
  // The report command is supplied as a callback that receives the main window.
  options.reportCommand = [](lnw::mainwindow::frmMain& window) {
    return lnw::report::ShowLineSizingReport(window.session());
  };
  lnw::mainwindow::ProgramState state;
  // A second instance only releases program objects and returns 0; a failed start shuts down, then
  // releases, and returns 1. A normal run does the same after the event loop ends, keeping its
  // exit code.
  switch (lnw::mainwindow::Main(options, state)) {
  case lnw::mainwindow::StartResult::SecondInstance:
    lnw::mainwindow::ReleaseProgramObjects(state);
    return 0;
  case lnw::mainwindow::StartResult::Failed:
    lnw::mainwindow::ShutdownProgram(state);
    lnw::mainwindow::ReleaseProgramObjects(state);
    return 1;
  case lnw::mainwindow::StartResult::Running:
    break;
  }
  const int rc = QApplication::exec();
  lnw::mainwindow::ShutdownProgram(state);
  lnw::mainwindow::ReleaseProgramObjects(state);
  return rc;
}
