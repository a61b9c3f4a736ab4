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
// method: for each label the engine is bound to a record of its own holding
// them (R-717 always with the handbook method, R-410a with the fitted-curve
// method, the only lists they have), and the record bound before is bound
// again afterwards, so a report labels its sizes from the system's own list
// whatever the engine computed last.
class EngineReportLabels : public ReportEngine {
public:
  EngineReportLabels(engine::CPipeSizing& sizing, const engine::CRefrigProp& refrigProp,
                     std::int16_t refrigerant, std::int16_t sizingMethod);
  std::string GetPipeSizeString(std::int16_t nIndex) override;
  std::string GetRefrigerantString(std::int16_t nRefrigType) override;

private:
  engine::CPipeSizing& sizing_;
  const engine::CRefrigProp& refrigProp_;
  std::int16_t refrigerant_;
  std::int16_t method_;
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
