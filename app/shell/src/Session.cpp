#include "shell/Session.h"

#include "engine/CInputs.h"
#include "engine/COutputs.h"
#include "engine/CPipeSizing.h"
#include "engine/CRefrigProp.h"
#include "resources/CResource.h"
#include "shell/ProgramInfo.h"
#include "suite/ProjectServices.h"
#include "units/UnitConversion.h"

namespace lnw::shell {

Session::Session() = default;
Session::~Session() = default;

QString Session::Text(std::int32_t id) const {
  return obResource ? obResource->GetString(id) : QString::fromLatin1(lnw::CResource::kMissingText);
}

void Session::ResetState() {
  SysData = SystemData{};
  PrefData = ProjectPrefs{};
  nCurRefrigType = 0;
  bProjectDirty = false;
  bResultsStale = false;
  bCalcError = false;
  bOpeningProject = false;
  bRefrigChanged = false;
}

} // namespace lnw::shell
