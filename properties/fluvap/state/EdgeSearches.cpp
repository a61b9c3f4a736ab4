// The searches at the edges of the range of states: within a degree or two
// of the critical temperature, where a state's quality moves by more than
// it is read back from one single-precision TS to the next; at and near the
// coldest liquid (R-500's and R-152a's, where the liquid's specific heat
// falls to 0); the two-phase states of any two of H, X, V, SPH, SUB and S
// on the single-precision TS about their meeting; the vapours at a given T
// over every saturation temperature below it; the vapour at 600 F, the
// bound of the vapour loops; and the cold vapours of a given T and H.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "Catalogue.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "FixState.h"
#include "ReadBack.h"
#include "StateLines.h"
#include "Wrappers.h"

namespace lnw::fluvap::search {

using namespace lines;

namespace {

// The vapour at 600 F itself, the bound of the solvers' vapour loops, whose
// root a rounding of a given puts a hair beyond it (R-113's at TS 300 F by
// TS with X, H with SUB or S with SUB): with TS or P given, the vapour at
// 600 F of that TS; with SPH, that of TS 600 F - SPH; else that of the TS
// where the 600 F isotherm takes each given in turn, bisected (H, S or V,
// each falling as TS rises along it, over the isotherm's TS; then SUB or X
// within kNear600 F of the TS the first gave), the single-precision TS
// there and its neighbours. An answer where both givens read back; none with
// T given (600 F is then a given of its own).
constexpr double kNear600 = 2.0;
constexpr int kFloats600 = 64;
bool vapourAt600F(Context& c, StateF& s, const std::string& name, int idx1, float v1, int idx2,
                  float v2, int& istat) {
  constexpr float kTop = 600.0f;
  if (idx1 == 1 || idx2 == 1) return false;
  const double lo = lowestLiquidTemperature();
  const double hi = std::min(static_cast<double>(TCRITX(c.mxNref)), 600.0);
  const auto fixedAt = [&](float ts) {
    return static_cast<double>(ts) > lo && static_cast<double>(ts) < hi &&
           fixedByTS(c, s, name, ts, 1, kTop, idx1, v1, idx2, v2, istat);
  };
  const float inf = std::numeric_limits<float>::infinity();
  const auto fixedNear = [&](double ts) {
    const auto f = static_cast<float>(ts);
    return fixedAt(f) || fixedAt(std::nextafter(f, inf)) || fixedAt(std::nextafter(f, -inf));
  };
  // A given's value at the vapour at 600 F of TS ts.
  const auto along = [](int i, double ts) {
    switch (i) {
    case 4:
      return HSVX8(600.0, ts);
    case 9:
      return SSVX8(600.0, ts);
    case 6:
      return SVXX8(600.0, PSATX8(ts));
    case 5:
      return (HSVX8(600.0, ts) - HLX8(ts)) / (HGX8(ts) - HLX8(ts));
    default:
      return (HLX8(ts) - HSVX8(600.0, ts)) / CPLX8(ts);
    }
  };
  // The TS from a to b where along(i) crosses the given, bisected.
  const auto crossing = [&](int i, double g, double a, double b) -> std::optional<double> {
    const double fa = along(i, a) - g, fb = along(i, b) - g;
    if (!(fa * fb <= 0.0)) return std::nullopt;
    for (int k = 0; k < 64 && b - a > 1e-9; ++k) {
      const double m = 0.5 * (a + b), fm = along(i, m) - g;
      if (!std::isfinite(fm)) return std::nullopt;
      (fa * fm > 0.0 ? a : b) = m;
    }
    return 0.5 * (a + b);
  };
  try {
    for (const auto& [i, vi] : {std::pair{idx1, v1}, std::pair{idx2, v2}}) {
      if (i == 2) return fixedAt(vi);
      if (i == 3)
        return vi > 0.0f && vi < PCRITX(c.mxNref) && fixedAt(static_cast<float>(TSATX8(vi)));
      // (With SPH, the TS of the state's own SPH, T - TS rounded, lies a few
      // single-precision TS from 600 F - SPH: those about it, nearest first.)
      if (i == 7) {
        const float ts = kTop - vi;
        float up = ts, down = ts;
        for (int k = 0; k <= 2 * kFloats600; ++k) {
          float& side = k % 2 == 1 ? up : down;
          if (k > 0) side = std::nextafter(side, k % 2 == 1 ? inf : -inf);
          if (fixedAt(side)) return true;
        }
        return false;
      }
    }
    int key = 0;
    for (const int i : {4, 9, 6})
      if (key == 0 && (idx1 == i || idx2 == i)) key = i;
    if (key == 0) return false;
    const auto first = crossing(key, idx1 == key ? v1 : v2, lo, hi);
    if (!first) return false;
    if (fixedNear(*first)) return true;
    const int other = idx1 == key ? idx2 : idx1;
    if (other < 4) return false;
    const auto ts = crossing(other, idx1 == key ? v2 : v1, std::max(lo, *first - kNear600),
                             std::min(hi, *first + kNear600));
    if (!ts) return false;
    // The single-precision TS from the second crossing's, nearest first, up
    // to a few beyond the first's: the member a float TS gives (SUB by the
    // liquid's stepped specific heat, say) moves by more than it is read
    // back from one float to the next.
    const auto a = static_cast<float>(*ts), b = static_cast<float>(*first);
    const float below = std::nextafter(std::nextafter(std::min(a, b), -inf), -inf);
    const float above = std::nextafter(std::nextafter(std::max(a, b), inf), inf);
    // None where the first given, monotonic along the isotherm, lies beyond
    // twice its read-back tolerance of its values at the ends of the floats
    // the scan reaches (a second crossing degrees from the first).
    float top = a, bottom = a;
    for (int k = 0; k < kFloats600 / 2; ++k) {
      if (top < above) top = std::nextafter(top, inf);
      if (bottom > below) bottom = std::nextafter(bottom, -inf);
    }
    const float g = idx1 == key ? v1 : v2;
    bool beyond = false;
    try {
      const auto atBottom = static_cast<float>(along(key, bottom));
      const auto atTop = static_cast<float>(along(key, top));
      beyond =
          std::isfinite(atBottom) && std::isfinite(atTop) &&
          !withinTimes(key, std::clamp(g, std::min(atBottom, atTop), std::max(atBottom, atTop)), g,
                       2.0);
    } catch (const RunStop&) {
    }
    if (beyond && c.preSolveChecks) return false;
    float up = a, down = a;
    if (fixedAt(a)) return true;
    for (int k = 0; k < kFloats600; ++k) {
      const bool upward = k % 2 == 0;
      float& side = upward ? up : down;
      if (upward ? side >= above : side <= below) continue;
      side = std::nextafter(side, upward ? inf : -inf);
      if (fixedAt(side)) return true;
    }
    return false;
  } catch (const RunStop&) {
    return false;
  }
}

} // namespace

// T with X or SUB, H with X or V, X with V or SPH within kNearCritical of
// the critical temperature, where the loops' steps pass over the one or
// few single-precision TS whose quality (or the SUB, SPH or volume made
// from it) reads the given back: the first crossing of that given as the
// state of the other given by TS makes it, from there up to the critical
// temperature itself (R-290's states of TS 199 F), solved by TS with the
// other (T, H or X; SPH where it is that of a vapour), where the kept
// lines reach the givens.
bool FixRequest::nearTheCriticalPoint() {
  bool ok = false;
  if (!ok && pure && nearCriticalPair(lo, hi) && !everySaturated) {
    const double tc = static_cast<double>(TCRITX(c.mxNref));
    const double t = idx1 == 1 ? v1 : idx2 == 1 ? v2 : 0.0;
    const double h = idx1 == 4 ? v1 : idx2 == 4 ? v2 : 0.0;
    const double x = idx1 == 5 ? v1 : idx2 == 5 ? v2 : 0.0;
    const double sph = idx1 == 7 ? v1 : idx2 == 7 ? v2 : 0.0;
    // The given fixed with TS and the one checked.
    const int fix = lo == 1 || lo == 4 ? lo : hi == 7 && sph > 0.0 ? 7 : 5;
    const int other = fix == lo ? hi : lo;
    const float fixed = idx1 == fix ? v1 : v2, checked = idx1 == fix ? v2 : v1;
    const auto made = [&](float f) {
      const double ts = f, hL = HLX8(ts), hG = HGX8(ts);
      const double hState = fix == 1   ? (t > ts ? HSVX8(t, ts) : HLX8(t))
                            : fix == 4 ? h
                            : fix == 7 ? HSVX8(ts + sph, ts)
                                       : hL + x * (hG - hL);
      const double q = (hState - hL) / (hG - hL);
      switch (other) {
      case 5:
        return static_cast<float>(q);
      case 6:
        return static_cast<float>(vLiquid(ts) + q * (vSaturated(ts) - vLiquid(ts)));
      case 7:
        return static_cast<float>((hState - hG) / CPSV8(ts, ts));
      default:
        return static_cast<float>(t > ts ? (hL - hState) / CPLX8(ts) : ts - t);
      }
    };
    try {
      // Up to the last single-precision TS below the critical temperature
      // (no TS at it is answered). X with SPH only where the band's ends
      // bracket the given (the SPH of a quality, (x - 1) hfg / cpV, and the
      // quality of an SPH run one way to the critical point; the vapour's
      // specific heat there is dear). A solve by TS that fails (no state of
      // the fixed given there) ends the search.
      const double a = tc - kNearCritical;
      const auto b = static_cast<double>(
          std::nextafter(static_cast<float>(tc), -std::numeric_limits<float>::infinity()));
      const auto off = [&](double ts) {
        return static_cast<double>(made(static_cast<float>(ts))) - static_cast<double>(checked);
      };
      bool failed = c.preSolveChecks && !(lo != 5 || hi != 7 || off(a) * off(b) <= 0.0);
      if (!failed)
        ok = onSinglePrecisionTS({}, true, a, b, other, checked, made, [&](float ts) {
          if (failed) return false;
          const bool fixedThere = fixedByTS(c, s, name, ts, fix, fixed, idx1, v1, idx2, v2, istat);
          failed = istat == 1;
          return fixedThere;
        });
    } catch (const RunStop&) {
    }
  }
  return ok;
}

// TS or P with H, X, SPH or S of a liquid of a TS within kNearColdest
// above the coldest liquid of R-500 or R-152a, whose liquid enthalpy and entropy
// hardly change there and turn at it (falling as the temperature rises
// below it), so that the liquid loops, bounded at -300 F, end on the
// branch below (R-500's liquid at -242 F of TS -237 F by TS with H): the
// liquid of that enthalpy (hL + X hfg, hG + cpV SPH) or entropy, the first
// from the coldest up to TS, by T with TS, answered where both givens
// read back.
bool FixRequest::liquidNearTheColdest() {
  bool ok = false;
  if (!ok && pure && (lo == 2 || lo == 3) && (hi == 4 || hi == 5 || hi == 7 || hi == 9) &&
      lowestLiquidTemperature() > -300.0) {
    const float a = lo == idx1 ? v1 : v2, w = lo == idx1 ? v2 : v1;
    const double coldest = lowestLiquidTemperature(), warmest = coldest + kNearColdest;
    try {
      // Only a TS (or the P of one) up to kNearColdest above the coldest;
      // above that, the coldest liquid itself (R-152a's of TS 113.5 F, SUB
      // 300, by P with SPH).
      const double tcrit = static_cast<double>(TCRITX(c.mxNref));
      const bool above =
          lo == 2 ? a > coldest && a < tcrit : a > PSATX8(coldest) && a < PCRITX(c.mxNref);
      const bool near = above && (lo == 2 ? a <= warmest : a <= PSATX8(warmest));
      const double ts = above ? (lo == 2 ? static_cast<double>(a) : TSATX8(a)) : coldest;
      if (above && ts > coldest) {
        const double hL = HLX8(ts), hG = HGX8(ts);
        const double h = hi == 4   ? static_cast<double>(w)
                         : hi == 5 ? hL + static_cast<double>(w) * (hG - hL)
                                   : hG + CPSV8(ts, ts) * static_cast<double>(w);
        const auto f = [&](double t) { return hi == 9 ? SLX8(t) - w : HLX8(t) - h; };
        auto t = near && (hi == 9 || h < hL) ? firstRootOver(coldest, ts, f) : std::nullopt;
        if (!t && (hi == 9 || h < hL) && std::fabs(f(coldest)) <= (hi == 9 ? 5e-5 : 0.02))
          t = coldest;
        if (t)
          ok = fixedByTS(c, s, name, static_cast<float>(ts), 1, static_cast<float>(*t), idx1, v1,
                         idx2, v2, istat);
      }
    } catch (const RunStop&) {
    }
  }
  return ok;
}

// Last of all, a state whose saturation temperature is the coldest
// liquid's itself, which the loops, bounded there, end a hair from (where
// the liquid's specific heat falls to 0, R-500's at -245 F and R-152a's at
// -186.5 F, a SUB of thousands of degrees that changes by hundreds over a
// unit in the last place of TS, beyond what the kept lines, made with the
// liquid's smooth specific heat, show): for a pair without T, TS or P,
// that TS with the given X, SPH or SUB, a solve with no loop on TS,
// answered where both givens read back.
bool FixRequest::atTheColdestTS() {
  bool ok = false;
  if (!ok && pure && lo >= 4 && !everySaturated) {
    const auto coldest = static_cast<float>(lowestLiquidTemperature());
    // With an H given, the state's enthalpy by an X or SUB given there
    // (hL + X hfg, hL - cpL SUB) first: solved only within 1 Btu/lb of it.
    const auto enthalpyNear = [&](int i, float vi) {
      if (lo != 4 || (i != 5 && i != 8) || !c.preSolveChecks) return true;
      try {
        const double t = coldest, hL = HLX8(t), x = vi;
        const double h = i == 5 ? hL + x * (HGX8(t) - hL) : hL - CPLX8(t) * x;
        return std::fabs(h - static_cast<double>(idx1 == 4 ? v1 : v2)) <= 1.0;
      } catch (const RunStop&) {
        return false;
      }
    };
    for (const auto& [i, vi] : {std::pair{idx1, v1}, std::pair{idx2, v2}})
      if (!ok && (i == 5 || i == 7 || i == 8) && enthalpyNear(i, vi))
        ok = fixedByTS(c, s, name, coldest, i, vi, idx1, v1, idx2, v2, istat);
  }
  return ok;
}

// H with X or SPH, or X with SPH, of a liquid within kNearColdest above
// R-500's or R-152a's coldest liquid, with an X within what it is read
// back from 0 (the liquid's specific heat, falling to 0 at the coldest,
// puts the quality of a SUB of 0.5 F at -5e-6): the saturated liquid of a
// TS there reads both givens back as well, its enthalpy within a
// hundredth of the liquid's (R-500's at TS -244.5 F, T -245 F, by H with
// X). The first TS from the coldest where the saturated liquid's H (H with
// X) or SPH (with SPH) is the given's, by TS with X 0 (that TS's float and
// its neighbours), answered where both givens read back.
bool FixRequest::saturatedLiquidNearTheColdest() {
  bool ok = false;
  if (!ok && pure && lo >= 4 && hi <= 7 && hi != 6 && lowestLiquidTemperature() > -300.0) {
    const float x = idx1 == 5 ? v1 : idx2 == 5 ? v2 : 0.0f;
    const double h = idx1 == 4 ? v1 : idx2 == 4 ? v2 : 0.0;
    const double sph = idx1 == 7 ? v1 : idx2 == 7 ? v2 : 0.0;
    const double coldest = lowestLiquidTemperature(), warmest = coldest + kNearColdest;
    try {
      if (readsBack(5, 0.0f, x)) {
        const auto f = [&](double ts) {
          const double hL = HLX8(ts);
          return hi == 5 ? hL - h : (hL - HGX8(ts)) / CPSV8(ts, ts) - sph;
        };
        const auto ts = firstRootOver(coldest, warmest, f);
        if (ts) {
          const float inf = std::numeric_limits<float>::infinity();
          const auto t = static_cast<float>(*ts);
          for (const float u : {t, std::nextafter(t, inf), std::nextafter(t, -inf)})
            if (!ok && static_cast<double>(u) >= coldest)
              ok = fixedByTS(c, s, name, u, 5, 0.0f, idx1, v1, idx2, v2, istat);
        }
      }
    } catch (const RunStop&) {
    }
  }
  return ok;
}

// V with H, X, SPH, SUB or S of a two-phase state at the coldest liquid's TS
// itself (R-502's at -300 F, R-152a's at -186.5 F, of quality 0.01 or
// 0.99), which the loops, bounded there, end a hair beyond: TS with the
// other given there, else TS with V (a quality of 1e-4 at -300 F, whose
// volume the quality an SPH names there misses by 3e-4 of itself: R-134a's
// by V with SPH), each a solve with no loop, answered where both givens
// read back.
bool FixRequest::twoPhaseAtTheColdestTS() {
  bool ok = false;
  if (!ok && pure && lo >= 4 && (lo == 6 || hi == 6) && !everySaturated) {
    const auto coldest = static_cast<float>(lowestLiquidTemperature());
    const int other = lo == 6 ? hi : lo;
    for (const int i : {other, 6})
      if (!ok)
        ok = fixedByTS(c, s, name, coldest, i, idx1 == i ? v1 : v2, idx1, v1, idx2, v2, istat);
  }
  return ok;
}

// A two-phase state of any two of H, X, V, SPH, SUB and S: the
// single-precision TS of the meeting and its neighbours, nearest first,
// each by TS with the quality either given names there (a knife edge's
// state reads back from one float alone); then likewise the saturated
// vapour, at the first TS where the quality of either given reaches 1
// (near the critical point, where no root strictly inside the dome
// brackets it). (A liquid's H, V and S, which its temperature alone
// fixes, name no saturated liquid of their own.)
bool FixRequest::twoPhaseOfAnyTwoOnFloats() {
  bool ok = false;
  if (!ok && pure && lo >= 4 && !everySaturated) {
    const float inf = std::numeric_limits<float>::infinity();
    const double tc = static_cast<double>(TCRITX(c.mxNref)) - 0.01;
    const auto scanFloats = [&](float ts) {
      float up = ts, down = ts;
      for (int k = 0; !ok && k <= 2 * kTwoPhaseFloats; ++k) {
        float& side = k % 2 == 1 ? up : down;
        if (k > 0) side = std::nextafter(side, k % 2 == 1 ? inf : -inf);
        try {
          for (const auto& [i, vi] : {std::pair{idx1, v1}, std::pair{idx2, v2}}) {
            const double q = qualityOfGiven(i, vi, side);
            if (!ok && q >= -kTwoPhaseRounding && q <= 1.0 + kTwoPhaseRounding)
              ok = fixedByTS(c, s, name, side, 5, static_cast<float>(std::clamp(q, 0.0, 1.0)), idx1,
                             v1, idx2, v2, istat);
          }
        } catch (const RunStop&) {
        }
      }
    };
    if (const auto near = twoPhaseOfAnyTwo(idx1, v1, idx2, v2)) scanFloats(near->TS);
    for (const auto& [i, vi] : {std::pair{idx1, v1}, std::pair{idx2, v2}}) {
      if (ok || i == 5) continue;
      std::optional<double> ts;
      try {
        ts = firstRootOver(lowestLiquidTemperature(), tc,
                           [&](double u) { return qualityOfGiven(i, vi, u) - 1.0; });
      } catch (const RunStop&) {
      }
      if (ts) scanFloats(static_cast<float>(*ts));
    }
  }
  return ok;
}

// T with H, V, SUB or S of a vapour: every saturation temperature below
// T (from the coldest liquid, over 120 steps) where the vapour at T on its
// isobar takes the other given, its single-precision TS and neighbours,
// nearest first, each by T with TS (R-11's vapour at T -199.99 F of TS
// -200 F by T with its SUB, a hundredth of a degree above the dew point).
bool FixRequest::vapoursOfTOverTS() {
  bool ok = false;
  if (!ok && pure && lo == 1 && (hi == 4 || hi == 6 || hi == 8 || hi == 9)) {
    const double t = idx1 == 1 ? v1 : v2, g = idx1 == 1 ? v2 : v1;
    const auto off = [&](double ts) {
      const double h = HSVX8(t, ts);
      switch (hi) {
      case 4:
        return h - g;
      case 6:
        return SVXX8(t, PSATX8(ts)) / g - 1.0;
      case 8:
        return (HLX8(ts) - h) / CPLX8(ts) - g;
      default:
        return SSVX8(t, ts) - g;
      }
    };
    constexpr int kSteps = 120;
    const double a0 = lowestLiquidTemperature();
    const double b0 = std::min(t, static_cast<double>(TCRITX(c.mxNref)));
    const float inf = std::numeric_limits<float>::infinity();
    double a = a0, fa = 0.0;
    try {
      fa = off(a);
    } catch (const RunStop&) {
      fa = std::numeric_limits<double>::quiet_NaN();
    }
    for (int k = 1; !ok && a0 < b0 && k <= kSteps; ++k) {
      const double b = a0 + (b0 - a0) * k / kSteps;
      double fb = std::numeric_limits<double>::quiet_NaN();
      std::optional<double> root;
      try {
        fb = off(b);
        if (fa * fb <= 0.0) root = rootWithin(a, b, off, 1e-7);
      } catch (const RunStop&) {
      }
      float up = root ? static_cast<float>(*root) : 0.0f, down = up;
      for (int n = 0; root && !ok && n <= 2 * kTwoPhaseFloats; ++n) {
        float& side = n % 2 == 1 ? up : down;
        if (n > 0) side = std::nextafter(side, n % 2 == 1 ? inf : -inf);
        if (static_cast<double>(side) < t)
          ok = fixedByTS(c, s, name, side, 1, static_cast<float>(t), idx1, v1, idx2, v2, istat);
      }
      a = b;
      fa = fb;
    }
  }
  return ok;
}

// Last, the vapour at 600 F itself.
bool FixRequest::theVapourAt600F() {
  return pure && vapourAt600F(c, s, name, idx1, v1, idx2, v2, istat);
}

// T with H of a cold vapour: at
// the least pressures a vapour's enthalpy hardly changes with its
// pressure, so that the vapours at T of every TS over degrees read H back
// and the loops can end beyond the volume edge (R-717's at T -218.5 F,
// whose H changes by 2e-4 Btu/lb from TS -228.8 F, of 995,837 ft3/lb, to
// -226 F): the TS where the vapour at T has H, or its nearest approach,
// over the TS whose vapour at T lies within that volume, by T with TS.
bool FixRequest::coldVapourOfEnthalpy() {
  bool ok = false;
  if (!ok && pure && lo == 1 && hi == 4) {
    const double t = idx1 == 1 ? v1 : v2, h = idx1 == 4 ? v1 : v2;
    try {
      const double floor = withinVolumeLimitFrom(lowestLiquidTemperature(), t,
                                                 [t](double u) { return SVXX8(t, PSATX8(u)); });
      const auto ts = floor < t
                          ? firstRootOrNearest(
                                floor, t, [t, h](double u) { return HSVX8(t, u) - h; }, 60, 0.2)
                          : std::nullopt;
      if (ts) {
        StateF vapour{};
        vapour.T = static_cast<float>(t);
        vapour.TS = static_cast<float>(*ts);
        vapour.X = 2.0f;
        ok = settle(c, s, name, vapour, idx1, v1, idx2, v2, istat);
      }
    } catch (const RunStop&) {
    }
  }
  return ok;
}

// With P given, the single-precision TS whose own pressure reads P back: at
// the least pressures the saturation temperature of a pressure, found to
// its loop's tolerance, lies a few thousandths of a degree from the TS
// whose pressure is P, where the pressure changes by a tenth of its own a
// degree, so that the state of that TS fails the read-back of P (R-142b's
// liquid at -300 F of TS -230 F, P 2.69e-5 psia, by P with H). The TS where
// the saturation pressure is P, bisected within kPressureReach F of that
// of P over the floats, and its neighbours (kPressureFloats each way)
// whose pressure reads P back, the nearest P first, each by TS with the
// other given: an answer where both givens read back.
constexpr double kPressureReach = 1.0;
constexpr int kPressureFloats = 4;
bool FixRequest::onTheTSOfThePressure() {
  bool ok = false;
  if (!ok && pure && (idx1 == 3 || idx2 == 3) && lo != 2) {
    const float p = idx1 == 3 ? v1 : v2, w = idx1 == 3 ? v2 : v1;
    const int other = idx1 == 3 ? idx2 : idx1;
    try {
      const double coldest = lowestLiquidTemperature(), tc = static_cast<double>(TCRITX(c.mxNref));
      if (!(p > 0.0f && p < PCRITX(c.mxNref))) return false;
      const double ts0 = TSATX8(p);
      const auto off = [p](double ts) { return PSATX8(ts) - static_cast<double>(p); };
      double a = std::max(coldest, ts0 - kPressureReach), b = std::min(tc, ts0 + kPressureReach);
      double fa = off(a);
      if (!(fa * off(b) <= 0.0)) return false;
      for (int k = 0; k < 100 && static_cast<float>(a) != static_cast<float>(b); ++k) {
        const double m = 0.5 * (a + b), fm = off(m);
        if (fa * fm <= 0.0) {
          b = m;
        } else {
          a = m;
          fa = fm;
        }
      }
      const float inf = std::numeric_limits<float>::infinity();
      std::array<std::pair<double, float>, 2 * kPressureFloats + 1> near{};
      std::size_t n = 0;
      float up = static_cast<float>(a), down = up;
      for (int k = 0; k <= 2 * kPressureFloats; ++k) {
        float& side = k % 2 == 1 ? up : down;
        if (k > 0) side = std::nextafter(side, k % 2 == 1 ? inf : -inf);
        const auto own = static_cast<float>(PSATX8(side));
        if (static_cast<double>(side) >= coldest && static_cast<double>(side) < tc &&
            readsBack(3, own, p))
          near[n++] = {std::fabs(static_cast<double>(own) - static_cast<double>(p)), side};
      }
      std::stable_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n),
                       [](const auto& x, const auto& y) { return x.first < y.first; });
      for (std::size_t k = 0; !ok && k < n; ++k)
        ok = fixedByTS(c, s, name, near[k].second, other, w, idx1, v1, idx2, v2, istat);
    } catch (const RunStop&) {
    }
  }
  return ok;
}

} // namespace lnw::fluvap::search
