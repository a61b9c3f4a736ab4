#include "report/ReportCommand.h"

#include "engine/CInputs.h"
#include "engine/CPipeSizing.h"
#include "engine/CRefrigProp.h"
#include "engine/RefrigerantCatalogue.h"
#include "report/frmReportViewer.h"
#include "resources/CResource.h"
#include "shell/Session.h"
#include "suite/ProjectServices.h"
#include "units/UnitConversion.h"

namespace lnw::report {

EngineReportLabels::EngineReportLabels(engine::CPipeSizing& sizing,
                                       const engine::CRefrigProp& refrigProp,
                                       std::int16_t refrigerant, std::int16_t sizingMethod)
    : sizing_(sizing), refrigProp_(refrigProp), refrigerant_(refrigerant),
      method_(engine::SizingMethodFor(refrigerant, sizingMethod)) {}

std::string EngineReportLabels::GetPipeSizeString(std::int16_t nIndex) {
  const std::shared_ptr<engine::CInputs> bound = sizing_.clsInputs();
  auto own = std::make_shared<engine::CInputs>();
  own->RefrigerantType(refrigerant_);
  own->SizingMethod(method_);
  sizing_.clsInputs(own);
  try {
    std::string label = sizing_.GetPipeSizeString(nIndex);
    sizing_.clsInputs(bound);
    return label;
  } catch (...) {
    sizing_.clsInputs(bound);
    throw;
  }
}

std::string EngineReportLabels::GetRefrigerantString(std::int16_t nRefrigType) {
  return refrigProp_.GetRefrigerantString(nRefrigType);
}

ReportContext ProgramReportContext(const shell::Session& session, ReportEngine* engine,
                                   ReportViewerHost* viewer) {
  ReportContext c;
  c.sysData = &session.SysData;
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
  EngineReportLabels labels(*session.Engine.obPipeSizing, *session.Engine.obRefrigProp,
                            session.SysData.System.nRefrigTypeIndex,
                            session.SysData.System.nPipeSizingMethod);
  frmReportViewer viewer(session);
  clsGenerateReport report(ProgramReportContext(session, &labels, &viewer));
  return report.GenerateReport();
}

} // namespace lnw::report
