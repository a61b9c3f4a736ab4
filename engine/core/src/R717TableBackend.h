// The engine's R-717 saturation table as a property backend.
#pragma once

#include "propservice/PropertyBackend.h"

#include <string_view>

namespace lnw::engine {

// Answers three questions from kR717SatTable, linear between the rows that
// bracket the given value, nothing outside the table: "TS" with "H" wanted
// "P" (saturation pressure), "P" with "H" wanted "TS" (saturation
// temperature) and "T" with "X" 0 wanted "V" (volume of the saturated liquid).
// The "H" and the fluid name are not looked at. A value outside the table
// fails with ERR_TEMP_RANGE or ERR_PRESSURE_RANGE as the code, any other
// question with 2044 (input combination not valid).
class R717TableBackend final : public propservice::PropertyBackend {
public:
  bool Calc(const std::string& sRefr, const std::string& sInProp1, double dblInVal1,
            const std::string& sInProp2, double dblInVal2, const std::string& sOutProp,
            double& dblOutVal, std::int32_t& lngErrCode) override;
};

// The engine's backend of that name, or nullptr.
propservice::PropertyBackend* EngineBackend(std::string_view name);

} // namespace lnw::engine
