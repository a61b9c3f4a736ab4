// What the report asks of the sizing engine: the label of a pipe size, the
// name of a refrigerant, and whether the sizes a record holds are those the
// engine chooses for its entries.
#pragma once

#include "shell/modDataDef.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lnw::report {

class ReportEngine {
public:
  virtual ~ReportEngine() = default;
  // Label of a pipe size given in thousandths of an inch ("1 3/8"   (35 mm)"),
  // a single blank when the size is not in the list (as for -1000). May raise
  // lnw::Error.
  virtual std::string GetPipeSizeString(std::int16_t nIndex) = 0;
  // "R-22", "R-134a", "R-717", "R-410a"; empty for any other code.
  virtual std::string GetRefrigerantString(std::int16_t nRefrigType) = 0;
  // Whether every size of the record's results is the size the engine
  // chooses for the record's entries (false: the user picked one instead);
  // nothing when the engine cannot tell (then the record's own mark of a
  // user's pick stands).
  virtual std::optional<bool> SizesAsCalculated(const shell::SystemData& record) {
    (void)record;
    return std::nullopt;
  }
};

} // namespace lnw::report
