/*
 * Connects the program's session to the report generator. EngineReportLabels answers the
 * generator's questions about pipe size labels, refrigerant names and whether the shown sizes are
 * the engine's own. ProgramReportContext gathers the record, texts, unit conversion, project
 * details and viewer into one context. ShowLineSizingReport builds both with a viewer on the stack
 * and runs the report, which shows that viewer modally before it returns.
 */
#include "report/ReportCommand.h"

#include "engine/CPipeSizing.h"
#include "engine/CRefrigProp.h"
#include "report/frmReportViewer.h"
#include "resources/CResource.h"
#include "shell/EngineInputs.h"
#include "shell/Session.h"
#include "suite/ProjectServices.h"
#include "units/UnitConversion.h"

namespace lnw::report {

EngineReportLabels::EngineReportLabels(const engine::CRefrigProp& refrigProp,
                                       std::int16_t refrigerant, std::int16_t sizingMethod,
                                       engine::CPipeSizing* sizing, std::int16_t doubleRiserConfig)
    : refrigProp_(refrigProp), refrigerant_(refrigerant), method_(sizingMethod), sizing_(sizing),
      doubleRiserConfig_(doubleRiserConfig) {}

// nIndex is the diameter in thousandths: 1125 is looked up as 1.125 among the sizes the engine
// offers for this refrigerant and method, and that size's label is returned; a diameter with no
// equal gives a single space.
std::string EngineReportLabels::GetPipeSizeString(std::int16_t nIndex) {
  // The system's own list: the engine answers for the refrigerant and method
  // (the method the refrigerant's data has, where it has one only).
  const float od = static_cast<float>(nIndex) / 1000.0f;
  for (const engine::PipeSize& size : engine::CPipeSizing::PipeSizesOffered(refrigerant_, method_))
    if (size.OD == od) return size.Label();
  return " ";
}

std::string EngineReportLabels::GetRefrigerantString(std::int16_t nRefrigType) {
  return refrigProp_.GetRefrigerantString(nRefrigType);
}

// Without a sizing engine the answer is "cannot tell", and the generator then goes by the record's
// own mark.
std::optional<bool> EngineReportLabels::SizesAsCalculated(const shell::SystemData& record) {
  if (!sizing_) return std::nullopt;
  return shell::SizesAsCalculated(*sizing_, record, doubleRiserConfig_);
}

// The pointers and the text lambda all refer into the session, which must outlive the context;
// company and project stay empty without project services or without a current project.
ReportContext ProgramReportContext(const shell::Session& session, ReportEngine* engine,
                                   ReportViewerHost* viewer) {
  ReportContext c;
  c.sysData = &session.Document.Record;
  c.getString = [&session](std::int32_t id) { return session.Text(id); };
  c.unitConversion = session.obUnitConversion.get();
  c.engine = engine;
  if (session.obPDS) {
    c.companyName = session.obPDS->CompanyName();
    if (const suite::ProjectInfo* project = session.obPDS->CurrentProject()) {
      c.projectName = project->ProjectName();
      c.projectFolder = project->ProjectFolder();
    }
  }
  c.titleText = session.sTitleText;
  c.psmFit = session.sPSMFit;
  c.psmAshrae = session.sPSMAshrae;
  c.desktop = &session.Desktop();
  c.viewer = viewer;
  return c;
}

bool ShowLineSizingReport(shell::Session& session) {
  EngineReportLabels labels(
      *session.Engine.obRefrigProp, session.Document.Record.System.nRefrigTypeIndex,
      session.Document.Record.System.nPipeSizingMethod, session.Engine.obPipeSizing.get(),
      session.Document.Prefs.nDoubleRiserConfig);
  // The viewer and the labels live in this frame, so they stay valid for the whole of
  // GenerateReport, the modal display included.
  frmReportViewer viewer(session);
  clsGenerateReport report(ProgramReportContext(session, &labels, &viewer));
  return report.GenerateReport();
}

} // namespace lnw::report
