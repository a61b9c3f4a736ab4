// A blend's last search, after every start of a request has failed: the
// states near those its starts' loops ended on and the states the givens'
// own lines reach, each fixed again by a pair that needs no search from a
// start, offered in turn until one reads both givens back.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "BlendSolverCommon.h"
#include "BlendSolvers.h"
#include "BlendTables.h"
#include "Context.h"
#include "Diagnostics.h"

namespace lnw::fluvap {

using namespace blend;

namespace {

float& slot(StateF& s, int index) {
  switch (index) {
  case 1:
    return s.T;
  case 2:
    return s.TS;
  case 3:
    return s.P;
  case 4:
    return s.H;
  case 5:
    return s.X;
  case 6:
    return s.V;
  case 7:
    return s.SPH;
  case 8:
    return s.SUB;
  default:
    return s.S;
  }
}

// Steps of the scans of the lines below and bisections of a bracketed root.
constexpr int kScanSteps = 40;
constexpr int kBisections = 40;

// The root of f (a change of sign between lo and hi) by bisection.
template <class F> float bisect(float lo, float hi, F f) {
  const bool rising = f(hi) > f(lo);
  for (int k = 0; k < kBisections; ++k) {
    const float mid = 0.5f * (lo + hi);
    if (!(mid > lo && mid < hi)) break;
    ((f(mid) < 0.0f) == rising ? lo : hi) = mid;
  }
  return 0.5f * (lo + hi);
}

// Every root of f from lo to hi that one of the scan's steps brackets.
template <class F> std::vector<float> roots(float lo, float hi, F f) {
  std::vector<float> found;
  if (!(hi > lo)) return found;
  float a = lo, fa = f(a);
  for (int k = 1; k <= kScanSteps; ++k) {
    const float b = lo + (hi - lo) * static_cast<float>(k) / kScanSteps;
    const float fb = f(b);
    if (fa == 0.0f)
      found.push_back(a);
    else if ((fa < 0.0f) != (fb < 0.0f) && std::isfinite(fa) && std::isfinite(fb))
      found.push_back(bisect(a, b, f));
    a = b;
    fa = fb;
  }
  if (fa == 0.0f) found.push_back(a);
  return found;
}

class Search {
public:
  Search(int idx1, float v1, int idx2, float v2, const BlendAnswers& answers) : answers_(answers) {
    given_[0] = {idx1, v1};
    given_[1] = {idx2, v2};
  }

  // The state fixed by the pair (i, vi), (j, vj) from a first request's
  // zeros, with the root finder's slots fresh; true and in `s` where it
  // answers the givens. A run stop gives none.
  bool offer(int i, float vi, int j, float vj, StateF& s, int& istat) {
    for (const auto& [a, b] : tried_)
      if (a == Pair{i, vi} && b == Pair{j, vj}) return false;
    tried_.push_back({{i, vi}, {j, vj}});
    Context& c = ctx();
    for (const std::size_t n : {std::size_t{201}, std::size_t{202}}) {
      c.dslots[n] = IterSlot{};
      c.slots[n] = IterSlotF{};
    }
    c.retryingFromSaturatedStart = false;
    StateF f{};
    slot(f, i) = vi;
    slot(f, j) = vj;
    int st = 0;
    try {
      blendStateRef(f, "RPROP", i, j, 0, 0, st);
    } catch (const RunStop&) {
      return false;
    }
    if (!answers_(f, st)) return false;
    s = f;
    istat = st;
    return true;
  }

  // Near a state a start ended on: inside the dome (T at TS) the two-phase
  // state of its quality and the saturated liquid and vapour at its TS, else
  // the state of its T and TS; then the state of its TS with a given quality,
  // superheat or subcooling.
  bool near(const StateF& e, StateF& s, int& istat) {
    for (float v : {e.T, e.TS, e.X})
      if (!std::isfinite(v)) return false;
    if (e.T == e.TS) {
      for (const float x : {cut01(e.X), 0.0f, 1.0f})
        if (offer(2, e.TS, 5, x, s, istat)) return true;
    } else if (offer(1, e.T, 2, e.TS, s, istat)) {
      return true;
    }
    for (const Pair& g : given_)
      if ((g.index == 5 || g.index == 7 || g.index == 8) &&
          offer(2, e.TS, g.index, g.value, s, istat))
        return true;
    return false;
  }

  // A given pressure: its bubble and dew points, and below the bubble
  // pressure of the tables' first temperature the two-phase state there
  // of that pressure.
  bool ofPressure(StateF& s, int& istat) {
    const float p = value(3);
    const float tg = lowestGridT();
    for (const float x : {0.0f, 1.0f}) {
      float ts = 0.0f;
      try {
        ts = STMX(p, x);
      } catch (const RunStop&) {
        continue;
      }
      if (offer(2, ts, 5, x, s, istat)) return true;
    }
    if (!(PSATMX(tg, 1.0f) <= p && p < PSATMX(tg, 0.0f))) return false;
    const float x = bisect(0.0f, 1.0f, [tg, p](float q) { return PSATMX(tg, q) - p; });
    return offer(2, tg, 5, x, s, istat);
  }

  // A liquid by its enthalpy or entropy and its (negative) superheat: T from
  // the saturated liquid's value, TS where that liquid's superheat at the
  // bubble point of TS is the given.
  bool liquidOfSuperheat(int index, StateF& s, int& istat) {
    const float sph = value(7), given = value(index);
    const BlendTables& b = *ctx().mxBlend;
    float tcrit = 0.0f;
    TCRITMX(tcrit);
    const float lo = b.satt1, hi = std::min(tcrit, b.satt2);
    const auto liquid = [index](float t) { return index == 4 ? HLMX(t, 0.0f) : SLMX(t, 0.0f); };
    for (const float t : roots(lo, hi, [&](float u) { return liquid(u) - given; })) {
      const float h = HLMX(t, 0.0f);
      for (const float ts : roots(t, hi, [h, sph](float u) { return liquidSph(u, h) - sph; }))
        if (offer(1, t, 2, ts, s, istat)) return true;
    }
    return false;
  }

  bool has(int index) const { return given_[0].index == index || given_[1].index == index; }
  float value(int index) const {
    return given_[0].index == index ? given_[0].value : given_[1].value;
  }

private:
  struct Pair {
    int index;
    float value;
    bool operator==(const Pair& o) const {
      return index == o.index && std::memcmp(&value, &o.value, sizeof value) == 0;
    }
  };
  std::array<Pair, 2> given_{};
  std::vector<std::pair<Pair, Pair>> tried_;
  const BlendAnswers& answers_;
};

} // namespace

bool blendLastSearch(StateF& s, int& istat, int idx1, float v1, int idx2, float v2,
                     const std::vector<StateF>& ended, const BlendAnswers& answers) {
  if (!blendGivenUsable(idx1, v1) || !blendGivenUsable(idx2, v2)) return false;
  Search search(idx1, v1, idx2, v2, answers);
  for (const StateF& e : ended)
    if (search.near(e, s, istat)) return true;
  if (search.has(3) && search.ofPressure(s, istat)) return true;
  if (search.has(7) && search.value(7) < 0.0f)
    for (const int index : {4, 9})
      if (search.has(index) && search.liquidOfSuperheat(index, s, istat)) return true;
  return false;
}

} // namespace lnw::fluvap
