// The sources of refrigerant properties behind one interface. The service has
// two: the REFPROP-compatible library and the property library's Rprop; a
// client may add its own (the engine's R-717 table is one). A backend is
// chosen by name: the service's Calc picks one from the fluid's name, and a
// client that keeps its own refrigerant list names the backend of each.
#pragma once

#include "propservice/clsRefr.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lnw::propservice {

// dblOutVal of a failed calculation.
inline constexpr double kFailedValue = -9999;

// One state-point question a call, English units, property codes upper case:
// fixes the state of fluid sRefr from two given properties and returns the
// wanted one. True with the value in dblOutVal and lngErrCode 0; on a failed
// calculation false, dblOutVal kFailedValue and a code in lngErrCode.
class VYMREFR_API PropertyBackend {
public:
  virtual ~PropertyBackend();
  virtual bool Calc(const std::string& sRefr, const std::string& sInProp1, double dblInVal1,
                    const std::string& sInProp2, double dblInVal2, const std::string& sOutProp,
                    double& dblOutVal, std::int32_t& lngErrCode) = 0;
};

// The names of the service's backends.
inline constexpr std::string_view kRefpropBackend = "REFPROP";
inline constexpr std::string_view kFluvapBackend = "Fluvap";

// The service's backend of that name, or nullptr. The backends hold no state
// of their own (the state is the calling thread's) and live as long as the
// service.
VYMREFR_API PropertyBackend* BackendByName(std::string_view name);

// The backend the service's Calc uses for a fluid name, whatever its letter
// case: the property library for the fluids it is given, REFPROP for all
// others.
VYMREFR_API std::string_view BackendOfFluid(std::string_view fluid);

} // namespace lnw::propservice
