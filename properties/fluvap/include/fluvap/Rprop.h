// Exported entry points of the refrigerant property library Fluvap.
//
// Rprop fixes a refrigerant state from two given properties and returns one
// wanted property in English units. Texts travel as character addresses with
// their lengths by value after them; pval[0] and pval[1] are the values of the
// two givens, pval[2] receives the result (-909.09 for a refused or failed
// request, -999.9 for an unknown wanted code).
//
// Oils gives a property of the liquid solution of a refrigerant in a
// compressor oil, for one of the fixed pairs 1 to 16 (there is no pair 9).
// atype 1: values[1] is the refrigerant mass fraction; atype 2: the pressure
// in psia. values[0] is the temperature in F. which[0] selects the result put
// in values[2]: 'p' pressure (psia), 'x' refrigerant mass fraction, 'd'
// density (g/cc), 'v' kinematic viscosity (cSt); any other character gives
// -1234.567. A refused or failed request puts its negative code in values[2]
// whatever which says (-1111 atype, -2222 pair, -3333 temperature, -4444 mass
// fraction, -5555 pressure, -6666 pair without solubility data, and the
// codes of the equations).
#pragma once

#include <cstdint>

extern "C" {
using RpropFn = void (*)(char* rname, char* giv1, char* giv2, char* want, std::int32_t lname,
                         std::int32_t lgiv1, std::int32_t lgiv2, std::int32_t lwant, float* pval);

__attribute__((visibility("default"))) void Rprop(char* rname, char* giv1, char* giv2, char* want,
                                                  std::int32_t lname, std::int32_t lgiv1,
                                                  std::int32_t lgiv2, std::int32_t lwant,
                                                  float* pval);

using OilsFn = void (*)(std::int32_t atype, std::int32_t combin, char* which, double* values);

__attribute__((visibility("default"))) void Oils(std::int32_t atype, std::int32_t combin,
                                                 char* which, double* values);
}

namespace lnw::fluvap {
inline constexpr float kRpropErrorValue = -909.09f;
inline constexpr float kRpropUnknownWanted = -999.9f;
// Oils: a successful request whose wanted letter is none of p, x, d, v.
inline constexpr double kOilsNoSelection = -1234.567;
} // namespace lnw::fluvap
