#include "report/ReportCommand.h"

#include "engine/CInputs.h"
#include "engine/CPipeSizing.h"
#include "engine/CRefrigProp.h"
#include "engine/RefrigerantCatalogue.h"
#include "report/frmReportViewer.h"
#include "resources/CResource.h"
#include "shell/modMain.h"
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

ReportContext ProgramReportContext(ReportEngine* engine, ReportViewerHost* viewer) {
  ReportContext c;
  c.sysData = &shell::SysData;
  c.getString = [](std::int32_t id) {
    return shell::g_obResource ? shell::g_obResource->GetString(id)
                               : QString::fromLatin1(CResource::kMissingText);
  };
  c.unitConversion = shell::g_obUnitConversion.get();
  c.engine = engine;
  if (shell::g_obPDS) {
    c.companyName = shell::g_obPDS->CompanyName();
    if (const suite::ProjectInfo* project = shell::g_obPDS->CurrentProject()) {
      c.projectName = project->ProjectName();
      c.projectFolder = project->ProjectFolder();
    }
  }
  c.titleText = shell::g_sTitleText;
  c.psmFit = shell::g_sPSMFit;
  c.psmAshrae = shell::g_sPSMAshrae;
  c.viewer = viewer;
  return c;
}

bool ShowLineSizingReport(engine::CPipeSizing& sizing, const engine::CRefrigProp& refrigProp) {
  EngineReportLabels labels(sizing, refrigProp, shell::SysData.System.nRefrigTypeIndex,
                            shell::SysData.System.nPipeSizingMethod);
  frmReportViewer viewer;
  clsGenerateReport report(ProgramReportContext(&labels, &viewer));
  return report.GenerateReport();
}

} // namespace lnw::report
