// Conversions between the service's English units and REFPROP's SI molar
// units. Each is evaluated in double precision in the order written; an
// invalid operation, a division by zero or an overflow raises a run-time
// error.
#pragma once

#include "common/Error.h"

#include <cmath>

namespace lnw::propservice::units {

inline constexpr const char* kSource = "VYMRefr31-LNW";

// A result that is infinite or not a number is an overflow.
inline double finite(double v) {
  if (!std::isfinite(v)) raise(kErrOverflow, kSource);
  return v;
}
inline double div(double a, double b) { return checked::div(finite(a), b, kSource); }

inline constexpr double kPsiToMPa = 0.006894757293168363;
inline constexpr double kKPerF = 0.5555555555555556;
inline constexpr double kFt = 0.30479999999999996;       // 12 * 0.0254
inline constexpr double kFt3 = 0.02831684659199999;      // its cube
inline constexpr double kLb = 0.45359237;                // kg
inline constexpr double kBtuKJ = 1.0543502644888891;     // thermochemical Btu, kJ
inline constexpr double kBtuJ = 1054.350264488889;       // the same in J
inline constexpr double kNmPerLbfFt = 14.59390293720637; // N/m per lbf/ft

inline double PsiaToKPa(double v) { return finite(finite(v * kPsiToMPa) * 1000); }
inline double KPaToPsia(double v) { return div(div(v, kPsiToMPa), 1000); }
inline double FahrenheitToKelvin(double v) { return finite(finite(v + 459.67) * kKPerF); }
inline double KelvinToFahrenheit(double v) { return finite(div(v, kKPerF) - 459.67); }
inline double DeltaFahrenheitToKelvin(double v) { return finite(v * kKPerF); }
inline double SpecificToMolarVolume(double v, double wm) { return div(v, div(kLb / kFt3, wm)); }
inline double BtuPerLbToMolar(double v, double wm) {
  return finite(finite((kBtuKJ / kLb) * wm) * v);
}
inline double MolarToBtuPerLb(double v, double wm) { return div(v, finite((kBtuKJ / kLb) * wm)); }
inline double BtuPerLbRToMolarEntropy(double v, double wm) {
  return finite(finite(((kBtuKJ / kLb) / kKPerF) * wm) * v);
}
inline double MolarEntropyToBtuPerLbR(double v, double wm) {
  return div(v, finite(((kBtuKJ / kLb) / kKPerF) * wm));
}
inline double MetersToFeet(double v) { return div(v, kFt); }
inline double ViscosityToIP(double v) { return div(div(v, 1000000), kLb / kFt); }
inline double ConductivityToIP(double v) { return div(v, ((kBtuJ / 3600) / kFt) / kKPerF); }
inline double SurfaceTensionToIP(double v) { return div(v, kNmPerLbfFt); }

} // namespace lnw::propservice::units
