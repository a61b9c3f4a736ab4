// Blend pair solvers: one per ordered pair of givens, working in single
// precision on the caller's state vector from the blend-grid functions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "StateRef.h"

namespace lnw::fluvap {

using BlendSolver = void (*)(StateF& s, float pcrit, float tcrit, const std::string& caller,
                             int iprt, int& istat);

// Solver of an ordered pair (i1 < i2), or nullptr when the pair has none.
BlendSolver blendSolverFor(int i1, int i2);

// Whether a given of index 1 to 9 lies within the solvers' limits and the
// values the loaded blend's tables take; outside, no state is looked for.
bool blendGivenUsable(int index, float v);

// Whether a state fixed with status istat answers the request's givens (its
// own state, worked again from its temperatures, then in s).
using BlendAnswers = std::function<bool(StateF& s, int istat)>;

// The last search of a request whose every start failed (BlendLastSearch.cpp):
// near the states the starts ended on, then along the givens' own lines;
// true with the state in s and its status in istat where one answers.
bool blendLastSearch(StateF& s, int& istat, int idx1, float v1, int idx2, float v2,
                     const std::vector<StateF>& ended, const BlendAnswers& answers);

#define FLUVAP_BLEND_SOLVER(name)                                                                  \
  void name(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat)
FLUVAP_BLEND_SOLVER(SRMX12);
FLUVAP_BLEND_SOLVER(SRMX13);
FLUVAP_BLEND_SOLVER(SRMX14);
FLUVAP_BLEND_SOLVER(SRMX15);
FLUVAP_BLEND_SOLVER(SRMX16);
FLUVAP_BLEND_SOLVER(SRMX17);
FLUVAP_BLEND_SOLVER(SRMX18);
FLUVAP_BLEND_SOLVER(SRMX19);
FLUVAP_BLEND_SOLVER(SRMX24);
FLUVAP_BLEND_SOLVER(SRMX25);
FLUVAP_BLEND_SOLVER(SRMX26);
FLUVAP_BLEND_SOLVER(SRMX27);
FLUVAP_BLEND_SOLVER(SRMX28);
FLUVAP_BLEND_SOLVER(SRMX29);
FLUVAP_BLEND_SOLVER(SRMX34);
FLUVAP_BLEND_SOLVER(SRMX35);
FLUVAP_BLEND_SOLVER(SRMX36);
FLUVAP_BLEND_SOLVER(SRMX37);
FLUVAP_BLEND_SOLVER(SRMX38);
FLUVAP_BLEND_SOLVER(SRMX39);
FLUVAP_BLEND_SOLVER(SRMX45);
FLUVAP_BLEND_SOLVER(SRMX46);
FLUVAP_BLEND_SOLVER(SRMX47);
FLUVAP_BLEND_SOLVER(SRMX48);
FLUVAP_BLEND_SOLVER(SRMX49);
FLUVAP_BLEND_SOLVER(SRMX56);
FLUVAP_BLEND_SOLVER(SRMX57);
FLUVAP_BLEND_SOLVER(SRMX58);
FLUVAP_BLEND_SOLVER(SRMX59);
FLUVAP_BLEND_SOLVER(SRMX67);
FLUVAP_BLEND_SOLVER(SRMX68);
FLUVAP_BLEND_SOLVER(SRMX69);
FLUVAP_BLEND_SOLVER(SRMX78);
FLUVAP_BLEND_SOLVER(SRMX79);
FLUVAP_BLEND_SOLVER(SRMX89);
#undef FLUVAP_BLEND_SOLVER

} // namespace lnw::fluvap
