// The read-back of an answer: the state worked again from its own
// temperatures, a pure refrigerant's by the correlations (the outputs the
// pure solvers give each region), a blend's by the grid functions (the
// forms of the blend solvers), and the givens compared with it.
#include "ReadBack.h"

#include "BlendSolverCommon.h"
#include "Catalogue.h"
#include "Context.h"
#include "Diagnostics.h"
#include "SolverCommon.h"
#include "Wrappers.h"

namespace lnw::fluvap {

namespace {

StateF rounded(const StateD& d) {
  return {static_cast<float>(d.T),   static_cast<float>(d.TS),  static_cast<float>(d.P),
          static_cast<float>(d.H),   static_cast<float>(d.X),   static_cast<float>(d.V),
          static_cast<float>(d.SPH), static_cast<float>(d.SUB), static_cast<float>(d.S)};
}

// With P given, whether the state's TS is one of the given pressure: its
// pressure, own, reads the state's P back.
bool ofItsPressure(const StateF& s, double own) {
  return readsBack(3, static_cast<float>(own), s.P);
}

std::optional<StateF> pureOwnState(const StateF& s, bool pGiven) {
  using namespace solver;
  if (!(s.TS <= TCRITX(ctx().mxNref))) return std::nullopt;
  StateD d{};
  d.T = s.T;
  d.TS = s.TS;
  d.X = s.X;
  d.P = PSATX8(d.TS);
  if (pGiven) {
    if (!ofItsPressure(s, d.P)) return std::nullopt;
    d.P = s.P;
  }
  if (d.T == d.TS) {
    twoPhaseOutputs(d, Kept::None, saturationAt(d.TS, d.P));
    return rounded(d);
  }
  const double hL = HLX8(d.TS), hG = HGX8(d.TS);
  if (d.T > d.TS) {
    d.V = SVXX8(d.T, d.P);
    superheatedOutputs(d, Kept::None, hL, hG);
  } else {
    subcooledOutputs(d, Kept::None, hL, hG);
  }
  return rounded(d);
}

std::optional<StateF> blendOwnState(const StateF& s, bool pGiven) {
  using namespace blend;
  StateF f{};
  f.T = s.T;
  f.TS = s.TS;
  f.X = s.X;
  if (f.T == f.TS && f.X >= 0.0f && f.X <= 1.0f) {
    twoPhaseForms(f, 0);
  } else if (f.T > f.TS || (f.T == f.TS && f.X > 1.0f)) {
    vapourForms(f, 0);
  } else {
    liquidForms(f, 0);
  }
  if (pGiven) {
    if (!ofItsPressure(s, f.P)) return std::nullopt;
    f.P = s.P;
  }
  return f;
}

// Every member a finite number below a million in magnitude, P and V above
// zero.
bool aState(const StateF& s) {
  for (float v : {s.T, s.TS, s.P, s.H, s.X, s.V, s.SPH, s.SUB, s.S})
    if (!(std::fabs(v) < kMemberLimit)) return false;
  return s.P > 0.0f && s.V > 0.0f;
}

bool givensReadBack(StateF s, int idx1, float v1, int idx2, float v2) {
  return readsBack(idx1, member(s, idx1), v1) && readsBack(idx2, member(s, idx2), v2);
}

} // namespace

std::optional<StateF> ownState(const StateF& s, bool pGiven) {
  return ctx().mxReftype == "PURE" ? pureOwnState(s, pGiven) : blendOwnState(s, pGiven);
}

bool answers(StateF& s, int istat, int idx1, float v1, int idx2, float v2) {
  if (istat == 1 || istat == 2) return false;
  if (!aState(s) || !givensReadBack(s, idx1, v1, idx2, v2)) return false;
  std::optional<StateF> own;
  try {
    own = ownState(s, idx1 == 3 || idx2 == 3);
  } catch (const RunStop&) {
  }
  if (own && aState(*own) && givensReadBack(*own, idx1, v1, idx2, v2)) {
    s = *own;
    return true;
  }
  // A near miss: the state of the givens near it, if any.
  Context& c = ctx();
  if (!c.nearMiss || c.searchingNearMiss) return false;
  c.searchingNearMiss = true;
  StateF near = s;
  bool found = false;
  try {
    found = c.nearMiss(near);
  } catch (...) {
    c.searchingNearMiss = false;
    throw;
  }
  c.searchingNearMiss = false;
  if (found) s = near;
  return found;
}

} // namespace lnw::fluvap
