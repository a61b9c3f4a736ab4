// The read-back of an answer: its members and its givens.
#include "ReadBack.h"

namespace lnw::fluvap {

bool answers(const StateF& s, int istat, int idx1, float v1, int idx2, float v2) {
  if (istat == 1 || istat == 2) return false;
  for (float v : {s.T, s.TS, s.P, s.H, s.X, s.V, s.SPH, s.SUB, s.S})
    if (!(std::fabs(v) < kMemberLimit)) return false;
  if (!(s.P > 0.0f && s.V > 0.0f)) return false;
  StateF copy = s;
  return readsBack(idx1, member(copy, idx1), v1) && readsBack(idx2, member(copy, idx2), v2);
}

} // namespace lnw::fluvap
