// What makes a state the front end fixed an answer of its givens: the state
// worked again from its own temperatures by the plain property functions,
// and each given read back from that state within the library's tolerances.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "StateRef.h"

namespace lnw::fluvap {

// How far a member of an answered state may lie from its given: the round
// trips' tolerances (0.02 F, 0.02 % of P, 0.02 Btu/lb, 5e-5 Btu/lb-R), 1e-4
// of quality and 0.02 % of V. A clamp onto a saturation line moves a given by
// less; a given the state cannot take (a liquid enthalpy below that of the
// saturated liquid at its temperature, say) by more.
// A tolerance is never finer than the spacing of single-precision numbers at
// the given. (tolerance: that of a given of index 1 to 9; withinTimes:
// within that many times it.)
inline double tolerance(int index, float given) {
  double t = 0.02;
  switch (index) {
  case 3:
  case 6:
    t = 2e-4 * std::fabs(static_cast<double>(given));
    break;
  case 5:
    t = 1e-4;
    break;
  case 9:
    t = 5e-5;
    break;
  default:
    break;
  }
  // Never finer than the spacing of single-precision numbers at the given
  // (a SUB of -508,742.8, whose neighbours lie 0.03 F away).
  const float a = std::fabs(given);
  return std::max(
      t, static_cast<double>(std::nextafter(a, std::numeric_limits<float>::infinity()) - a));
}
inline bool withinTimes(int index, float got, float given, double times) {
  const double d = std::fabs(static_cast<double>(got) - static_cast<double>(given)) / times;
  return d <= tolerance(index, given);
}
inline bool readsBack(int index, float got, float given) {
  return withinTimes(index, got, given, 1.0);
}

// The state s worked again from its own temperatures, as the loaded
// refrigerant's property functions give it: outside the dome (T apart from
// TS) from T and TS, a liquid below its saturation temperature or a vapour
// above it; inside (T at TS) from TS and X, a quality at or beyond 0 or 1
// the saturated liquid or vapour. Its pressure is that of its TS (of its TS
// and X for a blend's two-phase state), or, with P given (pGiven), the given
// pressure where that of its TS reads it back. None where its temperatures
// fix no state (TS above the critical temperature, a given P that its TS
// does not read back, a property function that stops the run).
std::optional<StateF> ownState(const StateF& s, bool pGiven);

// A state the front end fixed with status istat is an answer of the givens
// (index idx1 with value v1, idx2 with v2) only when it is a state: every
// member a finite number below a million in magnitude, its pressure and
// volume above zero (a solve that gave up and left members unset, from which
// the givens alone would read back, fixed none), both givens read back from
// it as fixed, and both read back from its own state (ownState), which then
// replaces it: every member of an answer is its own state's, none a copy of
// a given.
bool answers(StateF& s, int istat, int idx1, float v1, int idx2, float v2);

} // namespace lnw::fluvap
