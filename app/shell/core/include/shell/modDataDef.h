// The current-system record and the project preferences record, by the names
// the shell, the main window and the report use. The records belong to the
// project document (project/Records.h).
#pragma once

#include "project/Records.h"

namespace lnw::shell {

using project::kFalse16;
using project::kTrue16;
using project::PIPE_SIZE_NONE;
using project::ProjectPrefs;
using project::SysDataFlags;
using project::SysDataLine;
using project::SysDataLineRes;
using project::SysDataLiquid;
using project::SysDataLiquidRes;
using project::SysDataSystem;
using project::SystemData;

} // namespace lnw::shell
