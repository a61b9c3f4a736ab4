// Recalculation of the default system (suction with riser, discharge with
// riser, liquid line) through the main window: checking the entries, copying
// the controls into the record, sizing the three lines with the engine,
// refilling the size lists and showing the results.
#include "mainwindow/frmMain.h"
#include "mainwindow/modEngine.h"
#include "mainwindow/modStartup.h"
#include "resources/CResource.h"
#include "shell/modMain.h"
#include "shell/testing/RecordingDesktop.h"
#include "suite/ProjectServices.h"
#include "units/UnitConversion.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace lnw::shell;
using namespace lnw::mainwindow;

void BM_RecalculateSystem(benchmark::State& state, Session& session) {
  QTemporaryDir dir;
  lnw::suite::SuiteOptions o;
  o.settingsFile = dir.filePath(QStringLiteral("settings.ini"));
  o.projectsRoot = dir.filePath(QStringLiteral("projects"));
  o.workRoot = dir.filePath(QStringLiteral("work"));
  o.dataFolder = QCoreApplication::applicationDirPath();
  // The suite's questions are not part of what is measured: every one is
  // cancelled.
  o.dialogs = std::make_shared<lnw::suite::NoSuiteDialogs>();
  session.obPDS = std::make_unique<lnw::suite::ProjectServices>(o);
  session.obPDS->InitEnvironment(QCoreApplication::applicationDirPath(), QStringLiteral("LNW50"),
                                 QString());
  lnw::shell::testing::RecordingDesktop boxes;
  lnw::shell::testing::ScopedDesktop scoped(session, boxes);
  frmMain window(session);
  window.Form_Load();
  window.Form_Activate();
  window.tabs()->setCurrentIndex(3);
  for (auto _ : state) {
    session.Document.ResultsStale = true;
    benchmark::DoNotOptimize(window.CalcResults());
  }
  if (session.Document.CalcError || !boxes.boxes().empty())
    state.SkipWithError("calculation failed");
  session.obPDS.reset();
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ProgramState program;
  Session& session = program.session;
  session.sAppPath = QCoreApplication::applicationDirPath();
  session.obUnitConversion = std::make_shared<UnitConversion>();
  lnw::ResourceOptions ro;
  ro.programFolder = session.sAppPath;
  const QString bin = session.sAppPath;
  ro.suiteValue = [bin](const QString&) { return bin; };
  ro.unitConversion = session.obUnitConversion;
  ro.messageBox = session.BoxFunction();
  session.obResource = std::make_unique<lnw::CResource>(ro);
  session.sPSMFit = session.obResource->GetString(835);
  session.sPSMAshrae = session.obResource->GetString(836);
  session.sTitleText = session.obResource->GetString(812);
  CreateEngineObjects(session.Engine);
  benchmark::RegisterBenchmark("BM_RecalculateSystem", [&session](benchmark::State& s) {
    BM_RecalculateSystem(s, session);
  })->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ReleaseProgramObjects(program);
  return 0;
}
