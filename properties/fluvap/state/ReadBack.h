// What makes a state the front end fixed an answer of its givens: a state
// whose members are finite numbers from which both givens read back within
// the library's tolerances.
#pragma once

#include <cmath>

#include "StateRef.h"

namespace lnw::fluvap {

// How far a member of an answered state may lie from its given: the round
// trips' tolerances (0.02 F, 0.02 % of P, 0.02 Btu/lb, 5e-5 Btu/lb-R), 1e-4
// of quality and 0.02 % of V. A clamp onto a saturation line moves a given by
// less; a given the state cannot take (a liquid enthalpy below that of the
// saturated liquid at its temperature, say) by more.
// (withinTimes: within that many times those tolerances.)
inline bool withinTimes(int index, float got, float given, double times) {
  const double d = std::fabs(static_cast<double>(got) - static_cast<double>(given)) / times;
  switch (index) {
  case 3:
  case 6:
    return d <= 2e-4 * std::fabs(static_cast<double>(given));
  case 4:
    return d <= 0.02;
  case 5:
    return d <= 1e-4;
  case 9:
    return d <= 5e-5;
  default:
    return d <= 0.02;
  }
}
inline bool readsBack(int index, float got, float given) {
  return withinTimes(index, got, given, 1.0);
}

// A state the front end fixed is an answer only when it is a state: every
// member a finite number below a million in magnitude, its pressure and
// volume above zero (a solve that gave up and left members unset, from which
// the givens alone would read back, fixed none), and the two givens read
// back from it. (Its temperatures the front ends keep within the solvers'
// limits, from -300 F, or a blend's tables, from -170 F at the coldest.)
bool answers(const StateF& s, int istat, int idx1, float v1, int idx2, float v2);

} // namespace lnw::fluvap
