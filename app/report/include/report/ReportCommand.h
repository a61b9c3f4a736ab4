// The program's line sizing report command: the report of the current system
// from the program's own records, texts, unit system and suite names, with
// the pipe-size labels and refrigerant names of the sizing engine.
#pragma once

#include "report/ReportEngine.h"
#include "report/clsGenerateReport.h"

#include <cstdint>

namespace lnw::engine {
class CPipeSizing;
class CRefrigProp;
} // namespace lnw::engine

namespace lnw::shell {
struct Session;
}

namespace lnw::report {

// Labels from the engine for the current system's refrigerant and sizing
// method: the sizes the engine offers for them (R-717 always from the
// handbook's list, R-410a from the fitted-curve method's, the only lists they
// have), so a report labels its sizes from the system's own list whatever the
// engine computed last. With the program's sizing object it also sizes the
// record's entries again, on records of its own, to tell whether the record's
// sizes are the calculated ones (the project's double-riser arrangement
// given); without one it cannot tell.
class EngineReportLabels : public ReportEngine {
public:
  EngineReportLabels(const engine::CRefrigProp& refrigProp, std::int16_t refrigerant,
                     std::int16_t sizingMethod, engine::CPipeSizing* sizing = nullptr,
                     std::int16_t doubleRiserConfig = 0);
  std::string GetPipeSizeString(std::int16_t nIndex) override;
  std::string GetRefrigerantString(std::int16_t nRefrigType) override;
  std::optional<bool> SizesAsCalculated(const shell::SystemData& record) override;

private:
  const engine::CRefrigProp& refrigProp_;
  std::int16_t refrigerant_;
  std::int16_t method_;
  engine::CPipeSizing* sizing_;
  std::int16_t doubleRiserConfig_;
};

// A context on the session: its record, texts, unit conversion, the current
// project and company of its project services, the program text and the
// sizing methods' names.
ReportContext ProgramReportContext(const shell::Session& session, ReportEngine* engine,
                                   ReportViewerHost* viewer);

// Builds the report of the session's current system with its engine and
// shows it in a new viewer window (modal, without owner); true when the
// viewer was shown.
bool ShowLineSizingReport(shell::Session& session);

} // namespace lnw::report
