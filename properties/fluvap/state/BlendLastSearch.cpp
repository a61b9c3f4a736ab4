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

// Steps of the search of a bracketed root; the most steps of a scan.
constexpr int kRootSteps = 40;
constexpr int kMaxScanSteps = 400;

// The root of f between lo and hi, where f changes sign, by false position
// with the Illinois halving (the bracket kept, so it converges to the root
// or to the crossing of a jump): ends where f is 0 or the bracket is a
// rounding wide, and within kRootSteps steps at most. Without a change of
// sign, the end where f is nearer 0.
template <class F> float rootBetween(float lo, float hi, F f) {
  float flo = f(lo), fhi = f(hi);
  // No change of sign: the nearer end (a quality held within 0..1).
  if ((flo < 0.0f) == (fhi < 0.0f)) return std::fabs(flo) < std::fabs(fhi) ? lo : hi;
  int side = 0;
  for (int k = 0; k < kRootSteps; ++k) {
    if (flo == 0.0f) return lo;
    if (fhi == 0.0f) return hi;
    float mid = hi - fhi * (hi - lo) / (fhi - flo);
    if (!(mid > lo && mid < hi)) mid = 0.5f * (lo + hi);
    if (!(mid > lo && mid < hi)) break;
    const float fm = f(mid);
    if ((fm < 0.0f) == (flo < 0.0f)) {
      lo = mid;
      flo = fm;
      if (side == -1) fhi *= 0.5f;
      side = -1;
    } else {
      hi = mid;
      fhi = fm;
      if (side == 1) flo *= 0.5f;
      side = 1;
    }
  }
  return std::fabs(flo) < std::fabs(fhi) ? lo : hi;
}

// The scans' step in a temperature, F: half the tables' finer spacing, so
// that a value turning back within a cell of its patches (as the vapour's
// quality near the critical temperature does) shows both its crossings.
float scanStep() {
  const BlendTables& b = *ctx().mxBlend;
  const float dt = 0.5f * std::min(b.satdt, b.shdts);
  return dt > 0.0f ? dt : 1.0f;
}

// The value of index other less target, in the state that fill makes from
// TS ts.
template <class Fill> auto offTarget(int other, float target, Fill fill) {
  return [=](float ts) {
    StateF f{};
    f.TS = ts;
    fill(f);
    return member(f, other) - target;
  };
}

// Every root of f from lo to hi that one of the scan's steps brackets.
template <class F> std::vector<float> roots(float lo, float hi, F f) {
  std::vector<float> found;
  if (!(hi > lo)) return found;
  const int steps =
      std::clamp(static_cast<int>(std::ceil((hi - lo) / scanStep())), 1, kMaxScanSteps);
  float a = lo, fa = f(a);
  for (int k = 1; k <= steps; ++k) {
    const float b =
        k == steps ? hi : lo + (hi - lo) * static_cast<float>(k) / static_cast<float>(steps);
    const float fb = f(b);
    if (fa == 0.0f)
      found.push_back(a);
    else if ((fa < 0.0f) != (fb < 0.0f) && std::isfinite(fa) && std::isfinite(fb))
      found.push_back(rootBetween(a, b, f));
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
    member(f, i) = vi;
    member(f, j) = vj;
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

  // A given temperature: the two-phase or saturated state at that
  // saturation temperature with the other given quality, superheat or
  // subcooling (T with the SPH of a liquid names that state too).
  bool atTemperature(StateF& s, int& istat) {
    const int other = otherThan(1);
    return (other == 5 || other == 7 || other == 8) &&
           offer(2, value(1), other, value(other), s, istat);
  }

  // A given pressure: its bubble and dew points; and below the bubble
  // pressure of the tables' first temperature, where the two-phase states
  // of the pressure begin at a quality above 0 that the solvers' loops on
  // the quality overstep (their saturation temperature of the pressure
  // lies below the tables there), the two-phase state of the pressure at
  // that first temperature, then those along their saturation temperatures
  // from there to the dew point.
  bool ofPressure(StateF& s, int& istat) {
    const float p = value(3);
    const float tg = lowestGridT();
    float tdew = 0.0f;
    for (const float x : {0.0f, 1.0f}) {
      float ts = 0.0f;
      try {
        ts = STMX(p, x);
      } catch (const RunStop&) {
        continue;
      }
      if (x == 1.0f) tdew = ts;
      if (offer(2, ts, 5, x, s, istat)) return true;
    }
    if (!(PSATMX(tg, 1.0f) <= p && p < PSATMX(tg, 0.0f) && tdew > tg)) return false;
    const auto quality = [p](float ts) {
      return rootBetween(0.0f, 1.0f, [ts, p](float q) { return PSATMX(ts, q) - p; });
    };
    if (offer(2, tg, 5, quality(tg), s, istat)) return true;
    return twoPhaseAlong(3, tg, tdew, quality, {}, s, istat);
  }

  // The two-phase states of a given negative SPH or SUB, along their
  // saturation temperatures over the tables, where the other given is H, V,
  // S or the other of SPH and SUB (whose values change along the line).
  bool twoPhaseOfLine(int index, StateF& s, int& istat) {
    const int other = otherThan(index);
    if (!(other == 4 || other == 6 || other == 9 || other == 7 || other == 8)) return false;
    const float v = value(index);
    const auto line = index == 7 ? SPH2MX : SUB2MX;
    const auto quality = [v, line](float ts) {
      return rootBetween(0.0f, 1.0f, [ts, v, line](float q) { return line(ts, q) - v; });
    };
    const float lo = saturatedLo(), hi = saturatedHi();
    std::vector<float> ends = roots(lo, hi, [v, line](float ts) { return line(ts, 0.0f) - v; });
    for (const float ts : roots(lo, hi, [v, line](float ts) { return line(ts, 1.0f) - v; }))
      ends.push_back(ts);
    return twoPhaseAlong(index, lo, hi, quality, ends, s, istat);
  }

  // The vapours of a given SPH, along their saturation temperatures over
  // the superheat grid; the quality of the vapour is taken as the tables
  // give it (the state's is not below 1), so that a given quality of 1
  // meets it where it crosses 1.
  bool vapourOfSuperheat(StateF& s, int& istat) {
    const float sph = value(7);
    const BlendTables& b = *ctx().mxBlend;
    const int other = otherThan(7);
    const float target = value(other);
    const float hi = std::min(b.shts2, b.sht2 - sph);
    const auto residual = [&](float ts) {
      StateF f{};
      f.TS = ts;
      f.T = ts + sph;
      vapourForms(f, kT | kTS);
      if (other == 5) f.X = XSVMX(ts, f.T);
      return member(f, other) - target;
    };
    for (const float ts : roots(b.shts1, hi, residual))
      if (offer(1, ts + sph, 2, ts, s, istat)) return true;
    return false;
  }

  // The vapours of a given negative SUB, along their dew points over the
  // superheat grid, where the other given (H, V or S) crosses the vapour's:
  // at each dew point the vapour's temperature where its SUB is the given.
  bool vapourOfSubcooling(StateF& s, int& istat) {
    const float sub = value(8);
    const int other = otherThan(8);
    if (!(other == 4 || other == 6 || other == 9)) return false;
    const BlendTables& b = *ctx().mxBlend;
    const float target = value(other);
    const auto temperature = [sub, &b](float ts) {
      return rootBetween(ts, b.sht2, [ts, sub](float t) { return SUBVMX(ts, t) - sub; });
    };
    const auto residual = offTarget(other, target, [&](StateF& f) {
      f.T = temperature(f.TS);
      vapourForms(f, kT | kTS);
    });
    for (const float ts : roots(b.shts1, b.shts2, residual))
      if (offer(1, temperature(ts), 2, ts, s, istat)) return true;
    return false;
  }

  // A liquid by its temperature, enthalpy or entropy and its (negative)
  // superheat: T given or from the saturated liquid's value, TS where that
  // liquid's superheat at the bubble point of TS is the given.
  bool liquidOfSuperheat(int index, StateF& s, int& istat) {
    const float sph = value(7), given = value(index);
    const float lo = saturatedLo(), hi = saturatedHi();
    const auto liquid = [index](float t) { return index == 4 ? HLMX(t, 0.0f) : SLMX(t, 0.0f); };
    const std::vector<float> temperatures =
        index == 1 ? std::vector<float>{given}
                   : roots(lo, hi, [&](float u) { return liquid(u) - given; });
    for (const float t : temperatures) {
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
  int otherThan(int index) const {
    return given_[0].index == index ? given_[1].index : given_[0].index;
  }
  static float saturatedLo() { return ctx().mxBlend->satt1; }
  static float saturatedHi() {
    float tcrit = 0.0f;
    TCRITMX(tcrit);
    return std::min(tcrit, ctx().mxBlend->satt2);
  }

  // The two-phase states at the quality quality(ts) of the line of the given
  // `index`, from lo to hi, where the other given's value crosses it; the
  // scan split at the saturation temperatures `ends` where the line's
  // quality reaches 0 or 1, beyond which the quality held there turns the
  // value back (so that two crossings beside such an end share no step).
  template <class Quality>
  bool twoPhaseAlong(int index, float lo, float hi, Quality quality, std::vector<float> ends,
                     StateF& s, int& istat) {
    const int other = otherThan(index);
    const float target = value(other);
    const auto residual = offTarget(other, target, [&](StateF& f) {
      f.X = quality(f.TS);
      twoPhaseForms(f, kTS | kX);
    });
    ends.push_back(lo);
    ends.push_back(hi);
    std::sort(ends.begin(), ends.end());
    for (std::size_t k = 1; k < ends.size(); ++k)
      for (const float ts : roots(ends[k - 1], ends[k], residual))
        if (offer(2, ts, 5, quality(ts), s, istat)) return true;
    return false;
  }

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
  // A run stop in a scan ends the search without an answer.
  try {
    for (const StateF& e : ended)
      if (search.near(e, s, istat)) return true;
    if (search.has(1) && search.atTemperature(s, istat)) return true;
    if (search.has(3) && search.ofPressure(s, istat)) return true;
    if (search.has(7) && search.value(7) >= 0.0f) return search.vapourOfSuperheat(s, istat);
    for (const int index : {7, 8})
      if (search.has(index) && search.value(index) < 0.0f && search.twoPhaseOfLine(index, s, istat))
        return true;
    if (search.has(8) && search.value(8) < 0.0f && search.vapourOfSubcooling(s, istat)) return true;
    if (search.has(7))
      for (const int index : {1, 4, 9})
        if (search.has(index) && search.liquidOfSuperheat(index, s, istat)) return true;
  } catch (const RunStop&) {
  }
  return false;
}

} // namespace lnw::fluvap
