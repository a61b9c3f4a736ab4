// The searches near the states the loops left: each such state, fixed again
// by a pair that needs no loop from a start (T with TS, TS with X, or TS with
// a given X, SPH or SUB), is an answer where both givens read back from it;
// the states along the givens' lines nearest the givens that the searches
// of state/StateLines.h find are settled so too.
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "BlendGrid.h"
#include "Catalogue.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "FixState.h"
#include "PureLines.h"
#include "ReadBack.h"
#include "StateLines.h"
#include "Wrappers.h"

namespace lnw::fluvap::search {

using namespace lines;

void freshSolverState(Context& c) {
  for (const std::size_t n : {std::size_t{201}, std::size_t{202}}) {
    c.dslots[n] = IterSlot{};
    c.slots[n] = IterSlotF{};
  }
  c.pureSolvers = {};
}

bool justBelowColdestLiquid(const StateF& s) {
  const double coldest = lowestLiquidTemperature();
  const double m = std::min(s.T, s.TS);
  return m < coldest && m >= coldest - 0.02;
}

bool fixedByTS(Context& c, StateF& s, const std::string& name, float ts, int i, float vi, int idx1,
               float v1, int idx2, float v2, int& istat) {
  istat = 0;
  freshSolverState(c);
  c.retryingFromSaturatedStart = false;
  s = StateF{};
  s.TS = ts;
  member(s, i) = vi;
  try {
    STATE_REF_MIX(s, name, 2, i, 0, 0, istat);
  } catch (const RunStop&) {
    return false;
  }
  return answers(s, istat, idx1, v1, idx2, v2);
}

// The state near which a loop ended without converging, fixed again by a
// pair that needs no loop from a start: T with TS (a liquid or a vapour), or
// TS with X where T is TS (a two-phase or saturated state); else TS with the
// given X, SPH or SUB, if one is given (whose value the state's own, with
// the liquid's specific heat that the loops smooth, may miss by more than
// it is read back). It is the state of the givens where both read back from
// it. A run stop refuses.
constexpr int kCriticalFloats = 16;
bool settle(Context& c, StateF& s, const std::string& name, const StateF& found, int idx1, float v1,
            int idx2, float v2, int& istat) {
  // A liquid a hair colder than the coldest (within the 0.02 F to which a
  // temperature is read back) is the coldest liquid.
  StateF near = found;
  const auto coldest = static_cast<float>(lowestLiquidTemperature());
  near.T = std::max(near.T, coldest);
  near.TS = std::max(near.TS, coldest);
  const bool twoPhase = near.T == near.TS && near.X >= 0.0f && near.X <= 1.0f;
  const auto fixedBy = [&](int i, float vi) {
    return fixedByTS(c, s, name, near.TS, i, vi, idx1, v1, idx2, v2, istat);
  };
  if (twoPhase ? fixedBy(5, near.X) : fixedBy(1, near.T)) return true;
  for (const auto& [i, vi] : {std::pair{idx1, v1}, std::pair{idx2, v2}})
    if ((i == 5 || i == 7 || i == 8) && fixedBy(i, vi)) return true;
  // Within a degree of the critical temperature, where the heat of
  // vaporization falls to 0, a state's quality (and a SUB or SPH made from
  // it) moves by more than it is read back from one single-precision TS to
  // the next: the TS around near's, nearest first, each by TS with near's T
  // (its X where two-phase).
  if (static_cast<double>(near.TS) < static_cast<double>(TCRITX(c.mxNref)) - 1.0) return false;
  const float inf = std::numeric_limits<float>::infinity();
  float up = near.TS, down = near.TS;
  for (int k = 0; k < 2 * kCriticalFloats; ++k) {
    float& side = k % 2 == 0 ? up : down;
    side = std::nextafter(side, k % 2 == 0 ? inf : -inf);
    if (twoPhase ? fixedByTS(c, s, name, side, 5, near.X, idx1, v1, idx2, v2, istat)
                 : fixedByTS(c, s, name, side, 1, near.T, idx1, v1, idx2, v2, istat))
      return true;
  }
  return false;
}

// A near miss m (a state whose givens read back as its solve left them, one
// copied, say, but not from its own state): the state of the givens about
// its saturation temperature, where a solve's tolerance or the stepped
// specific heat of the liquid a SUB is made with left it. With either given
// fixed by TS (in the order below), the other as the state of TS with it
// makes it (made):
// - bracketed within 0.01, 0.1 or 1 F of m's TS and bisected down to
//   neighbouring single-precision TS, from where the TS that read it back
//   are solved by TS with the first (onSinglePrecisionTS);
// - else, about the crossing of made nearest m's TS within 0.01, 0.1, 1 or
//   kNearMissWindow F (R-22's vapour at 599.9 F of TS -190 F, which every
//   start's loop by SPH with SUB leaves at TS -191.4 F) (its ends
//   drawn in to where made is a state), or m's TS where none, the TS every
//   kNearMissStep F within kNearMissReach F, nearest first: a SUB made with
//   the liquid's stepped specific heat takes a few levels a tenth of a
//   degree apart from one single-precision TS to the next (R-290's
//   two-phase states at TS -235 F by SPH with SUB), which slide past the
//   given as TS changes, so that only some TS a few hundredths of a degree
//   apart read it back.
// Each solved by TS with the first where made reads the given back
// (kNearMissTries at most): an answer where both givens read back from its
// own state. A P or TS given fixes no state by TS (it is the other's
// turn).
constexpr double kNearMissWindow = 3.0;
constexpr double kNearMissStep = 0.0025;
constexpr double kNearMissReach = 0.2;
constexpr int kNearMissTries = 8;
bool FixRequest::nearAMiss(StateF& m) {
  double from = 0.0, to = 0.0;
  try {
    if (pure) {
      from = lowestLiquidTemperature();
      to = static_cast<double>(TCRITX(c.mxNref));
    } else {
      float tcrit = 0.0f;
      TCRITMX(tcrit);
      from = c.mxBlend->satt1;
      to = std::min(tcrit, c.mxBlend->satt2);
    }
  } catch (const RunStop&) {
    return false;
  }
  if (!(from < to)) return false;
  const bool pGiven = idx1 == 3 || idx2 == 3;
  // The order in which the givens fix a state by TS: first those whose
  // solve needs no loop (T, X, SPH, a SUB of 0 or more), then H, V or S,
  // last a negative SUB, which names its TS only to within the steps of the
  // liquid's specific heat it is made with.
  const auto rank = [](int i, float vi) {
    if (i == 1 || i == 5 || i == 7 || (i == 8 && vi >= 0.0f)) return 0;
    return i == 8 ? 2 : 1;
  };
  const bool swap = rank(idx2, v2) < rank(idx1, v1);
  StateF t{};
  int st = 0;
  for (const auto& [f, vf, other, vOther] :
       {swap ? std::tuple{idx2, v2, idx1, v1} : std::tuple{idx1, v1, idx2, v2},
        swap ? std::tuple{idx1, v1, idx2, v2} : std::tuple{idx2, v2, idx1, v1}}) {
    if (f == 2 || f == 3) continue;
    // The other given as the state of TS ts with the first makes it.
    const auto made = [&, f = f, vf = vf, other = other](float ts) {
      StateF u{};
      u.TS = ts;
      member(u, f) = vf;
      int ust = 0;
      freshSolverState(c);
      c.retryingFromSaturatedStart = false;
      try {
        STATE_REF_MIX(u, name, 2, f, 0, 0, ust);
        auto own = ust == 1 || ust == 2 ? std::nullopt : ownState(u, pGiven);
        if (own) return member(*own, other) + 0.0f;
      } catch (const RunStop&) {
      }
      return std::numeric_limits<float>::quiet_NaN();
    };
    const auto fix = [&, f = f, vf = vf](float ts) {
      return fixedByTS(c, t, name, ts, f, vf, idx1, v1, idx2, v2, st);
    };
    bool ok = onSinglePrecisionTS({m.TS}, false, from, to, other, vOther, made, fix);
    if (!ok) {
      const auto off = [&, vOther = vOther](double ts) {
        return static_cast<double>(made(static_cast<float>(ts))) - static_cast<double>(vOther);
      };
      const double hint = std::clamp(static_cast<double>(m.TS), from, to);
      double centre = hint;
      const double fh = off(hint);
      for (const double w : {0.01, 0.1, 1.0, kNearMissWindow}) {
        // Each end drawn in towards the hint to where made is a state.
        double ends[2] = {std::max(from, hint - w), std::min(to, hint + w)};
        double fe[2] = {off(ends[0]), off(ends[1])};
        for (int e = 0; e < 2 && std::isfinite(fh); ++e) {
          double good = hint, bad = ends[e];
          for (int k = 0; k < 30 && !std::isfinite(fe[e]) && std::fabs(bad - good) > 1e-6; ++k) {
            const double mid = 0.5 * (good + bad), fm = off(mid);
            (std::isfinite(fm) ? good : bad) = mid;
            if (std::isfinite(fm)) {
              ends[e] = mid;
              fe[e] = fm;
            }
          }
        }
        const auto root = fe[0] * fe[1] <= 0.0 ? rootWithin(ends[0], ends[1], off, 1e-5)
                                               : std::optional<double>{};
        if (root) {
          centre = *root;
          break;
        }
      }
      int tries = 0;
      for (int k = 0; !ok && tries < kNearMissTries &&
                      k <= 2 * static_cast<int>(kNearMissReach / kNearMissStep);
           ++k) {
        const double step = kNearMissStep * static_cast<double>((k + 1) / 2);
        const auto ts = static_cast<float>(centre + (k % 2 == 1 ? step : -step));
        if (static_cast<double>(ts) < from || static_cast<double>(ts) > to ||
            !readsBack(other, made(ts), vOther))
          continue;
        ++tries;
        ok = fix(ts);
      }
    }
    if (ok) {
      m = t;
      return true;
    }
  }
  return false;
}

// Last, for two of V, SPH, SUB and S (whose loops follow lines that turn
// or kink where states lie) and H with V or S (whose loop on TS, on the
// given's relative error, stalls just above the bubble line, where the
// volume of a two-phase state changes by tenths of its own over 1e-5 F),
// X with V or S, and TS or P with S (whose liquid loop stalls where the
// liquid's entropy hardly changes with its temperature: R-717's at -299 F,
// R-152a's at -185.5 F, just above their coldest liquids),
// the state a loop ended on unsettled, as the pair that fixes it from its
// own temperatures gives it: an answer where that state reads both givens
// back.
bool FixRequest::settledNearTheLoops() {
  bool ok = false;
  if (unsettled) nearest.push_back(*unsettled);
  const int lo = std::min(idx1, idx2), hi = std::max(idx1, idx2);
  // For V with S, whose loops can land on the saturated vapour of a cold
  // two-phase state, the cold two-phase state of both givens.
  if (!ok && pure && lo == 6 && hi == 9)
    if (const auto near = coldTwoPhaseOfVolumeAndEntropy(idx1 == 6 ? v1 : v2, idx1 == 6 ? v2 : v1))
      nearest.push_back(*near);
  // (S with a negative SPH only where the line's two-phase rows come near
  // the given S.)
  if (!ok && pure && lo == 7 && hi == 9 &&
      pureTwoPhaseSuperheatLineNears(c.mxNref, idx1 == 9 ? v1 : v2, idx1 == 9 ? v2 : v1))
    if (const auto near = twoPhaseOfEntropyAndSuperheat(idx1 == 9 ? v1 : v2, idx1 == 9 ? v2 : v1))
      nearest.push_back(*near);
  if (!ok && pure && lo == 6 && hi == 8)
    if (const auto near = twoPhaseOfVolumeAndSubcooling(idx1 == 6 ? v1 : v2, idx1 == 6 ? v2 : v1))
      nearest.push_back(*near);
  // Then: for V with S of a liquid, the saturated
  // liquid of that volume; for S with a negative SUB, the two-phase state;
  // for V with a negative SPH, the liquid; for X with V or S, the liquid or
  // the vapour of that extended quality.
  const bool searched = (lo == 6 && (hi == 7 || hi == 9)) || (lo == 8 && hi == 9) ||
                        (lo == 5 && (hi == 6 || hi == 9));
  if (!ok && pure && searched) {
    const float a = lo == idx1 ? v1 : v2, b = lo == idx1 ? v2 : v1;
    if (lo == 6 && hi == 9)
      if (const auto near = saturatedLiquidOfVolume(a)) nearest.push_back(*near);
    if (lo == 8 && pureTwoPhaseSubcoolingLineNears(c.mxNref, b, a))
      if (const auto near = twoPhaseOfEntropyAndSubcooling(b, a)) nearest.push_back(*near);
    if (lo == 6 && hi == 7)
      if (const auto near = liquidOfVolumeAndSuperheat(a, b)) nearest.push_back(*near);
    if (lo == 5)
      if (const auto near = a < 0.0f ? liquidOfQuality(a, hi, b) : vapourOfQuality(a, hi, b))
        nearest.push_back(*near);
  }
  if (lo >= 6 || (lo == 4 && (hi == 6 || hi == 9)) || (lo == 5 && (hi == 6 || hi == 9)) ||
      ((lo == 2 || lo == 3) && hi == 9))
    for (const StateF& near : nearest)
      if (!ok && pure) ok = settle(c, s, name, near, idx1, v1, idx2, v2, istat);
  return ok;
}

// SPH or S with SUB, last: where a state the searches left (the nearest
// approach of the line of the smooth specific heat of the liquid, a state
// a loop ended on) holds the other given, by TS with the given SUB, to
// within six times the tolerance to which it is read back, the states by
// TS with that SUB every 0.05 F within 1 F of it, nearest first: the given
// SUB, made with the liquid's stepped specific heat (whose steps move S by
// up to 3e-4 Btu/lb-R along the line), can put the other beyond that
// tolerance from every state of the smooth line (R-717 at TS -150 F and
// quality 0.5, S 9e-5 Btu/lb-R below its least; R-404A's vapour at TS -190
// F with SPH 100, 6e-5; R-12's at TS -185 F with SPH 300 by SPH with SUB).
// An answer where both read back.
bool FixRequest::bySubcoolingAboutTheNearest() {
  bool ok = false;
  if (!ok && pure && ((lo == 7 && hi == 8) || (lo == 8 && hi == 9))) {
    const int other = idx1 == 8 ? idx2 : idx1;
    const float vOther = idx1 == 8 ? v2 : v1, sub = idx1 == 8 ? v1 : v2;
    const auto bySubcooling = [&](float ts) {
      istat = 0;
      freshSolverState(c);
      c.retryingFromSaturatedStart = false;
      s = StateF{};
      s.TS = ts;
      s.SUB = sub;
      try {
        STATE_REF_MIX(s, name, 2, 8, 0, 0, istat);
      } catch (const RunStop&) {
        return false;
      }
      return istat != 1 && istat != 2;
    };
    std::vector<float> about;
    for (const StateF& near : nearest)
      about.push_back(near.TS);
    for (const float ts0 : about) {
      if (ok || !bySubcooling(ts0) || !withinTimes(other, member(s, other), vOther, 6.0)) continue;
      for (int k = 0; k <= 40 && !ok; ++k) {
        const float ts = ts0 + 0.05f * static_cast<float>(k % 2 == 0 ? k / 2 : -(k + 1) / 2);
        ok = bySubcooling(ts) && answers(s, istat, idx1, v1, idx2, v2);
      }
    }
  }
  return ok;
}

} // namespace lnw::fluvap::search
