// Properties of the liquid solution of a refrigerant in a compressor oil:
// the request check, the pair constants and the solution equations behind the
// exported Oils.
#pragma once

#include "Context.h"

namespace lnw::fluvap {

// Failure codes, returned in visccst.
inline constexpr double kOilBadType = -1111.0;
inline constexpr double kOilBadPair = -2222.0;
inline constexpr double kOilBadTemperature = -3333.0;
inline constexpr double kOilBadFraction = -4444.0;
inline constexpr double kOilBadPressure = -5555.0;
inline constexpr double kOilNoSolubility = -6666.0;
inline constexpr double kOilZeroRatio = -99992.0;
inline constexpr double kOilPressureTooLow = -88881.0;
inline constexpr double kOilNoLiquidDensity = -99994.0;
inline constexpr double kOilBubbleExponent = -88883.0;
inline constexpr double kOilBubbleNotConverged = -22222.0;
inline constexpr double kOilDissolvedExponent = -88885.0;
inline constexpr double kOilAboveSaturation = -33333.0;
inline constexpr double kOilFlatSecant = -99995.0;
inline constexpr double kOilActivityOverflow = -88887.0;
inline constexpr double kOilDissolvedNotConverged = -44444.0;
inline constexpr double kOilViscosityOverflow = -88888.0;

// Fills the record of pair `combin` (1..16 except 9) with the fields the pair
// uses; any other number leaves the record as it is.
void OILPAIR(int combin, OilPair& pair);

// Checks the request, fetches the pair and runs the equations. In: atype,
// combin, tf; xr (atype 1) or psia (atype 2). Out: visccst (viscosity, cSt, or
// a negative code); on success densgcc, psia and, for atype 2, xr.
void OILMIX(int atype, int combin, double tf, double& xr, double& psia, double& densgcc,
            double& visccst);

// The solution equations for the pair in the record, on the current
// refrigerant of the correlations.
void OILPROPS(int atype, double tf, const OilPair& pair, double& xr, double& psia, double& densgcc,
              double& visccst);

// The refrigerant name (blank-padded to 12) that pair `combin` selects.
std::string oilRefrigerant(int combin);

} // namespace lnw::fluvap
