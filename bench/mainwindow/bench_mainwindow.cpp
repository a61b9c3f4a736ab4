// Recalculation of the default system (suction with riser, discharge with
// riser, liquid line) through the main window: checking the entries, copying
// the controls into the record, sizing the three lines with the engine,
// refilling the size lists and showing the results.
#include "mainwindow/frmMain.h"
#include "mainwindow/modStartup.h"
#include "mainwindow/testing/ProgramObjects.h"
#include "shell/testing/RecordingDesktop.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace lnw::shell;
using namespace lnw::mainwindow;
using namespace lnw::mainwindow::testing;

void BM_RecalculateSystem(benchmark::State& state, Session& session) {
  QTemporaryDir dir;
  // The suite's questions are not part of what is measured: every one is
  // cancelled.
  OpenSuite(session, TemporarySuite(dir, std::make_shared<lnw::suite::NoSuiteDialogs>()));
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
  MakeProgramObjects(session);
  benchmark::RegisterBenchmark("BM_RecalculateSystem", [&session](benchmark::State& s) {
    BM_RecalculateSystem(s, session);
  })->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ReleaseProgramObjects(program);
  return 0;
}
