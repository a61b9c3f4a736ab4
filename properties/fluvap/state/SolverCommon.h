// Pieces shared by the pure-refrigerant pair solvers: the root-finder loops
// with their closing Newton steps, the failure check, the saturation clamps,
// the outputs of each region, the given H, V or S as a descriptor (Property)
// and the outlines of the families that more than one file holds: SPH or SUB
// with H, V or S (LineSolver), and two of X, SPH and SUB (LinesSolver).
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Context.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "IterationD.h"
#include "StateRef.h"
#include "Wrappers.h"

namespace lnw::fluvap::solver {

inline const double kStep = static_cast<double>(0.1f);
// The lower bound of the loops on a saturation or liquid temperature: -200 F,
// lowered to the refrigerant's lowest liquid temperature while the entry
// point looks for a state colder than that (see Context::coldestLoopTS).
inline double coldestLoopTS() { return ctx().coldestLoopTS; }
// Calls of the root finder allowed in one loop; the root finder ends a solve
// well within this on its own.
inline constexpr int kMaxLoopCalls = 500;

// The root-finder loops of the pure solvers whose error and message the
// context keeps, one entry each.
enum class Scratch {
  VapourTemperature,
  LiquidTemperature,
  LowerToLiquidEnthalpy,
  PairHWithVOrS,
  Dsr45,
  Dsr47,
  Dsr48,
  LoopOnT,
  PairXLiquid,
  PairXVapour,
  Dsr14,
  Dsr15,
  Dsr16,
  Dsr17,
  Dsr18,
  Dsr19,
  Dsr67,
  Dsr68,
  Dsr69,
  Dsr69Inner,
  Dsr78,
  Dsr79,
  Dsr79Liquid,
  Dsr89,
  NestedX,
  Dsr56,
  Dsr57,
  Dsr58,
  Dsr59,
  Count
};
static_assert(static_cast<std::size_t>(Scratch::Count) == kPureSolverLoops);

inline SolverScratch& solverScratch(Scratch which) {
  return ctx().pureSolvers[static_cast<std::size_t>(which)];
}

struct Loop {
  double xlow;
  double xhigh;
  double tol;
  const char* yname;
  const char* subname;
  const char* xname = "T     ";
  int itypee = 0;
  int icntnu = 0;
  int n = 201;
  double pertmn = 0.0001;
  double pertmx = 50.0;
};

// The message of a loop that did not converge.
inline void noConvergence(std::string& message) {
  message.assign(240, ' ');
  message.replace(0, 40, "NO CONVERGENCE IN SUBROUTINE ITERATION L");
}

// Loop whose passes differ in kind: pass(x, y, yc, l) may change the settings
// l of its own call; false abandons the loop (returns false).
//
// Where a call begins exactly as one of the few before it did (the same x,
// settings, root-finder slots, and the pass giving the same values), the
// calls between them repeat until the calls run out (a loop pinned at a
// bound, say, stepping off it and back): only the calls up to the one in the
// same place of the round as the last call run, which leaves x, the pass's
// outputs and the message as the last call would. (Not while the root finder
// writes its trace.) The calls are kept whole for that only from the first
// that begins at the x of one of the few before it.
inline bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
inline bool sameLoop(const Loop& a, const Loop& b) {
  return sameBits(a.xlow, b.xlow) && sameBits(a.xhigh, b.xhigh) && sameBits(a.tol, b.tol) &&
         a.yname == b.yname && a.subname == b.subname && a.xname == b.xname &&
         a.itypee == b.itypee && a.icntnu == b.icntnu && a.n == b.n &&
         sameBits(a.pertmn, b.pertmn) && sameBits(a.pertmx, b.pertmx);
}
inline bool sameSlot(const IterSlot& a, const IterSlot& b) {
  return a.istep == b.istep && a.times == b.times && sameBits(a.xbest, b.xbest) &&
         sameBits(a.ebest, b.ebest) && sameBits(a.slope, b.slope) && sameBits(a.pert, b.pert) &&
         sameBits(a.x1, b.x1) && sameBits(a.e1, b.e1) && a.sign1 == b.sign1 &&
         sameBits(a.x2, b.x2) && sameBits(a.e2, b.e2) && a.sign2 == b.sign2 &&
         sameBits(a.brkx, b.brkx) && sameBits(a.brke, b.brke) && a.brkside == b.brkside &&
         a.stepmode == b.stepmode && a.directionLower == b.directionLower &&
         sameBits(a.xlowside, b.xlowside) && sameBits(a.elowside, b.elowside) &&
         sameBits(a.xhighside, b.xhighside) && sameBits(a.ehighside, b.ehighside) &&
         sameBits(a.step, b.step);
}
inline constexpr int kLongestRound = 4;

template <class Pass>
bool iteratePasses(double& x, Pass pass, Loop l, const std::string& caller, int iprt, double& error,
                   std::string& message) {
  int n = l.n;
  struct Call {
    double x, y, yc;
    Loop l;
    std::array<IterSlot, 3> slots;
  };
  constexpr auto kKept = static_cast<std::size_t>(kLongestRound + 1);
  // The x each of the last calls began at; once one begins where one of the
  // few before it did, each call is kept whole (by its number modulo kKept)
  // from then on.
  std::array<double, kKept> began{};
  int keptFrom = -1;
  std::vector<Call> recent;
  const auto slotsOf = [](int m) {
    const auto& d = ctx().dslots;
    return std::array<IterSlot, 3>{
        d[201], d[202], m >= 1 && m <= 205 ? d[static_cast<std::size_t>(m)] : IterSlot{}};
  };
  int last = kMaxLoopCalls;
  for (int calls = 0; calls < last; ++calls) {
    const bool watched = iprt <= 1 && last == kMaxLoopCalls;
    if (watched && keptFrom < 0)
      for (int round = 1; round <= kLongestRound && round <= calls; ++round)
        if (sameBits(began[static_cast<std::size_t>(calls - round) % kKept], x)) keptFrom = calls;
    began[static_cast<std::size_t>(calls) % kKept] = x;
    std::optional<Call> now;
    if (watched && keptFrom >= 0) now = Call{x, 0.0, 0.0, l, slotsOf(n)};
    double y = 0.0, yc = 0.0;
    ++ctx().loopCalls;
    if (!pass(x, y, yc, l)) return false;
    const IterationLabels labels{caller, l.xname, l.subname, l.yname};
    if (ITERATIOND(x, y, yc, l.pertmx, l.pertmn, l.xhigh, l.xlow, 40, 0, l.itypee, l.tol, l.icntnu,
                   iprt - 1, n, error, labels, message) == 0)
      return true;
    if (!now) continue;
    now->y = y;
    now->yc = yc;
    if (recent.empty()) recent.resize(kKept, *now);
    const auto at = [&recent](int k) -> Call& {
      return recent[static_cast<std::size_t>(k) % recent.size()];
    };
    for (int round = 1; round <= kLongestRound && calls - round >= keptFrom; ++round) {
      const Call& before = at(calls - round);
      if (sameBits(before.x, now->x) && sameBits(before.y, now->y) &&
          sameBits(before.yc, now->yc) && sameLoop(before.l, now->l) &&
          sameSlot(before.slots[0], now->slots[0]) && sameSlot(before.slots[1], now->slots[1]) &&
          sameSlot(before.slots[2], now->slots[2])) {
        last = calls + 1 + (kMaxLoopCalls - 1 - calls) % round;
        break;
      }
    }
    at(calls) = *now;
  }
  resetIterSlotD(n);
  noConvergence(message);
  return true;
}

// Root-finder loop on x. eval(x, y, yc) evaluates the target and the computed
// value at x; an eval that returns false abandons the loop at once (the
// front end resets the slot). Returns false when abandoned. Leaves ERROR and
// MESSAGE of the solve.
template <class Eval>
bool iterate(double& x, Eval eval, const Loop& l, const std::string& caller, int iprt,
             double& error, std::string& message) {
  return iteratePasses(
      x,
      [&eval](double v, double& y, double& yc, Loop&) {
        if constexpr (std::is_same_v<decltype(eval(v, y, yc)), bool>) {
          return eval(v, y, yc);
        } else {
          eval(v, y, yc);
          return true;
        }
      },
      l, caller, iprt, error, message);
}

// Loop for y = f(x) with the closing Newton step on the backward slope of f at
// the last pass. The step takes the error in the units of f, y - f(x), also
// when the loop measures it relative to y (ITYPEE 1): ERROR / slope would
// move x by the relative error over an absolute slope, 1/V times too far for
// a volume V (66 times for a liquid). f must not change anything; lastX receives the x of the last
// pass.
template <class F>
void solveFor(double& x, double y, F f, const Loop& l, const std::string& caller, int iprt,
              double& error, std::string& message, double* lastX = nullptr) {
  double last = 0.0, lx = x;
  iterate(
      x,
      [&](double v, double& yy, double& yc) {
        yy = y;
        yc = last = f(v);
        lx = v;
      },
      l, caller, iprt, error, message);
  x += (y - last) / ((last - f(x - kStep)) / kStep);
  if (lastX != nullptr) *lastX = lx;
}

// Loop whose Y slot receives a computed g(x) each pass against f(x), closing
// on the residual e = g - f; returns g of the last pass.
template <class G, class F>
double solveResidual(double& x, G g, F f, const Loop& l, const std::string& caller, int iprt,
                     double& error, std::string& message, double* lastX = nullptr) {
  double gl = 0.0, lx = x;
  iterate(
      x,
      [&](double v, double& y, double& yc) {
        y = gl = g(v);
        yc = f(v);
        lx = v;
      },
      l, caller, iprt, error, message);
  const double e = g(x - kStep) - f(x - kStep);
  x -= error / ((error - e) / kStep);
  if (lastX != nullptr) *lastX = lx;
  return gl;
}

// Failure check after the closing step: returns true when the solver must
// return with ISTAT 1.
inline bool failed(const std::string& message, double x, double lo, double hi, int& istat) {
  if (messageBlank(message)) return false;
  if (lo < x && x < hi) {
    istat = 2;
    return false;
  }
  istat = 1;
  return true;
}

// A liquid's temperature T from a loop bounded below at -300 F (or the
// lowest liquid temperature), and the failure check of such a loop. With the
// entry point's fallbacks, a T that lies colder than the lowest liquid
// temperature by less than a temperature is read back (0.02 F), where no
// state lies, is that coldest liquid: a root on the bound (-300 F, or
// R-500's and R-152a's coldest liquid within the loop's range) that a
// rounding of the given puts a hair beyond it.
// (A liquid enthalpy h, where the caller gives it, names that liquid too
// where it lies within 0.02 Btu/lb, to which an enthalpy is read back, of the
// coldest liquid's: R-500's, whose specific heat falls to 0 there, puts the
// root of an enthalpy's rounding tenths of a degree below it.)
inline bool atColdestLiquid(double& t, std::optional<double> h = std::nullopt) {
  const double lowest = lowestLiquidTemperature();
  const bool below =
      t < lowest && (t >= lowest - 0.02 || (h && std::fabs(HLX8(lowest) - *h) <= 0.02));
  if (!fallbackTaken(below)) return false;
  t = lowest;
  return true;
}
inline void noColderThanColdestLiquid(double& t, std::string& message,
                                      std::optional<double> h = std::nullopt) {
  if (atColdestLiquid(t, h)) message.assign(message.size(), ' ');
}
// The same for the liquid on the line of a subcooling sc (T := TS - sc),
// whose TS follows.
inline bool onSubcoolingAtColdestLiquid(StateD& s, double sc) {
  if (!atColdestLiquid(s.T)) return false;
  s.TS = s.T + sc;
  return true;
}
inline void onSubcoolingNoColderThanColdestLiquid(StateD& s, double sc, std::string& message) {
  if (onSubcoolingAtColdestLiquid(s, sc)) message.assign(message.size(), ' ');
}
inline bool liquidLoopFailed(std::string& message, double& t, double ts, int& istat,
                             std::optional<double> h = std::nullopt) {
  noColderThanColdestLiquid(t, message, h);
  return failed(message, t, -300.0, ts, istat);
}

// A state put on a saturation line: T := TS, the quality x, the superheat or
// subcooling (zeroed) 0, and the saturated values of H, S and V.
inline void clampTo(StateD& s, double x, double StateD::*zeroed, double h, double sv, double v) {
  s.T = s.TS;
  s.X = x;
  s.*zeroed = 0.0;
  s.H = h;
  s.S = sv;
  s.V = v;
}
inline void vapourClamp(StateD& s, double hG, double sG, double vG) {
  clampTo(s, 1.0, &StateD::SPH, hG, sG, vG);
}
inline void liquidClamp(StateD& s, double hL, double sL, double vL) {
  clampTo(s, 0.0, &StateD::SUB, hL, sL, vL);
}

inline double cpV(double ts) { return CPSV8(ts, ts); }
inline double cpL(double ts) { return CPLX8(ts); }
// Liquid specific heat in the loops that look for the saturation temperature
// of a given negative subcooling, where hL - cp SUB extrapolates the liquid
// over up to hundreds of degrees. CPLX8 is the difference of two
// single-precision enthalpies 0.2 F apart: it moves in steps of five units
// in the last place of hL (2e-5 Btu/lb-F and more), which times such a SUB is
// a noise of 0.005 to 0.2 Btu/lb in the loop's function, far above its
// tolerance, so that the loop cannot converge and a valid state is refused.
// The same difference taken in double precision is smooth.
inline double cpLSub(double ts) { return DCPLX(ts); }
inline double vLiq(double t) { return 1.0 / DLX8(t); }
inline double vGas(double t) { return SVXX8(t, PSATX8(t)); }

// Warm start of an iterated TS when neither T nor TS is given: the incoming
// TS, else the saturation temperature of the incoming P, else half the
// critical temperature.
inline double warmStartTS(double ts0, double p0, double pcrit, double tcrit) {
  if (coldestLoopTS() < ts0 && ts0 < tcrit && std::fabs(ts0) > 0.001) return ts0;
  if (0.01 < p0 && p0 < pcrit) return TSATX8(p0);
  return tcrit / 2.0;
}

// Saturation temperature of a liquid whose temperature tl the givens fix but
// whose TS they cannot: the incoming TS, else that of the incoming P, else tl.
inline double liquidTS(double tl, double ts0, double p0, double pcrit, double tcrit) {
  ts0 = incomingOrZeroOnRetry(ts0);
  p0 = incomingOrZeroOnRetry(p0);
  if (tl < ts0 && ts0 < tcrit && std::fabs(ts0) > 0.001) return ts0;
  if (0.01 < p0 && p0 < pcrit && TSATX8(p0) > tl) return TSATX8(p0);
  return tl;
}

// Vapour temperature at saturation temperature ts whose enthalpy is h (inner
// loop of the nested solvers and second loop of the others); false when the
// solver must return with ISTAT 1.
inline bool vapourTemperature(StateD& s, double h, const char* sub, const std::string& caller,
                              int iprt, int& istat, int slot = 201) {
  auto& [error, message] = solverScratch(Scratch::VapourTemperature);
  const double ts = s.TS;
  Loop l{ts, 600.0, 0.0002, "H VAP ", sub};
  l.n = slot;
  solveFor(
      s.T, h, [ts](double t) { return HSVX8(t, ts); }, l, caller, iprt, error, message);
  return !failed(message, s.T, ts, 600.0, istat);
}

// Liquid temperature below ts whose enthalpy is h.
inline bool liquidTemperature(StateD& s, double h, const char* sub, const std::string& caller,
                              int iprt, int& istat) {
  auto& [error, message] = solverScratch(Scratch::LiquidTemperature);
  const double ts = s.TS;
  solveFor(
      s.T, h, [](double t) { return HLX8(t); }, Loop{-300.0, ts, 0.0002, "H LIQ ", sub}, caller,
      iprt, error, message);
  return !liquidLoopFailed(message, s.T, ts, istat, h);
}

// Which of H, V, S, SPH and SUB a solver's outputs keep (its givens), as a
// set.
enum class Kept : unsigned { None = 0, H = 1, V = 2, S = 4, SPH = 8, SUB = 16 };
constexpr Kept operator|(Kept a, Kept b) {
  return static_cast<Kept>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool keeps(Kept set, Kept k) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(k)) != 0;
}

// One of H, V and S as a given: its slot, its value for the liquid at T, for
// the vapour at T and saturation temperature TS (P the pressure of TS, which
// only the volume takes) and for the saturated vapour at TS.
struct Property {
  Kept kept;
  double StateD::*field;
  double (*liquid)(double t);
  double (*vapour)(double t, double ts, double p);
  double (*saturatedVapour)(double ts, double p);
};

inline constexpr Property kEnthalpy{Kept::H, &StateD::H, HLX8,
                                    [](double t, double ts, double) { return HSVX8(t, ts); },
                                    [](double ts, double) { return HGX8(ts); }};
inline constexpr Property kVolume{Kept::V, &StateD::V, vLiq,
                                  [](double t, double, double p) { return SVXX8(t, p); },
                                  [](double ts, double p) { return SVXX8(ts, p); }};
inline constexpr Property kEntropy{Kept::S, &StateD::S, SLX8,
                                   [](double t, double ts, double) { return SSVX8(t, ts); },
                                   [](double ts, double) { return SGX8(ts); }};

// Saturated-liquid and saturated-vapour values of H, S and V.
struct Sat {
  double hL, hG, sL, sG, vL, vG;
};
// At saturation temperature ts and pressure p.
inline Sat saturationAt(double ts, double p) {
  return {HLX8(ts), HGX8(ts), SLX8(ts), SGX8(ts), vLiq(ts), SVXX8(ts, p)};
}
// With hL and hG, and the values of the given V or S (q) from elsewhere (its
// loop's last pass): the other of S and V at ts.
inline Sat saturationWith(const Property& q, double ts, double hL, double hG, double gL,
                          double gG) {
  if (q.kept == Kept::V) return {hL, hG, SLX8(ts), SGX8(ts), gL, gG};
  return {hL, hG, gL, gG, vLiq(ts), vGas(ts)};
}

// Value of the given q at saturation temperature t and quality x by the
// lever rule.
inline double leverAt(const Property& q, double t, double x) {
  const double l = q.liquid(t);
  return l + x * (q.saturatedVapour(t, PSATX8(t)) - l);
}

// The clamps of a two-phase state once X, SUB and SPH are set: the
// saturated-liquid clamp when X <= 0 or SUB >= 0, then the saturated-vapour
// clamp when X >= 1 or SPH >= 0. A given negative SUB or SPH never takes its
// own. A computed SUB, (hL - H) / cpL, is tested as what it says, H at or
// below hL, and a computed SPH, (H - hG) / cpV, as H at or above hG: the
// same where cpL and cpV are positive, and no jump onto a saturation line
// where a correlation's cp is not (the front end then refuses the state,
// whose SUB or SPH contradicts its quality).
inline void twoPhaseClamps(StateD& s, Kept kept, const Sat& w) {
  const bool subcooled = keeps(kept, Kept::SUB) ? s.SUB >= 0.0 : s.H <= w.hL;
  if (s.X <= 0.0 || subcooled) liquidClamp(s, w.hL, w.sL, w.vL);
  const bool superheated = keeps(kept, Kept::SPH) ? s.SPH >= 0.0 : s.H >= w.hG;
  if (s.X >= 1.0 || superheated) vapourClamp(s, w.hG, w.sG, w.vG);
}

// A liquid state that fell on or over the saturation line (X >= 0 or
// SUB <= 0) and takes the saturated-liquid clamp. Not a liquid colder than
// the liquid forms reach: there the liquid enthalpy need not rise with T, and
// the clamp would answer the saturated liquid at TS for it; it stays as it
// is, and the front end refuses it.
inline bool liquidOnLine(const StateD& s) {
  return (s.X >= 0.0 || s.SUB <= 0.0) && s.T >= lowestLiquidTemperature();
}

// Two-phase outputs once TS, P, X and the kept values are fixed: H, S and V
// but the kept ones by the lever rule on the saturation values w, SUB and SPH
// but the kept ones, and the two-phase clamps.
inline void twoPhaseOutputs(StateD& s, Kept kept, const Sat& w) {
  if (!keeps(kept, Kept::H)) s.H = (w.hG - w.hL) * s.X + w.hL;
  if (!keeps(kept, Kept::S)) s.S = (w.sG - w.sL) * s.X + w.sL;
  if (!keeps(kept, Kept::V)) s.V = (w.vG - w.vL) * s.X + w.vL;
  if (!keeps(kept, Kept::SUB)) s.SUB = (w.hL - s.H) / cpL(s.TS);
  if (!keeps(kept, Kept::SPH)) s.SPH = (s.H - w.hG) / cpV(s.TS);
  twoPhaseClamps(s, kept, w);
}

// Subcooled-liquid outputs once T and TS are fixed: H, S and V of the liquid
// at T but the kept ones, X, SUB and SPH (but the kept ones) against hL and
// hG at TS, and the saturated-liquid clamp when X >= 0 or SUB <= 0 (and T
// lies within the liquid forms).
inline void subcooledOutputs(StateD& s, Kept kept, double hL, double hG) {
  if (!keeps(kept, Kept::H)) s.H = HLX8(s.T);
  s.X = (s.H - hL) / (hG - hL);
  if (!keeps(kept, Kept::S)) s.S = SLX8(s.T);
  if (!keeps(kept, Kept::V)) s.V = vLiq(s.T);
  if (!keeps(kept, Kept::SUB)) s.SUB = s.TS - s.T;
  if (!keeps(kept, Kept::SPH)) s.SPH = (s.H - hG) / cpV(s.TS);
  if (liquidOnLine(s)) liquidClamp(s, hL, SLX8(s.TS), vLiq(s.TS));
}

// Superheated-vapour outputs once T, TS, P and V are fixed: H and S but the
// kept ones, X, SPH and SUB (but the kept ones) against hL and hG at TS, and
// the saturated-vapour clamp when X <= 1 or SPH <= 0.
inline void superheatedOutputs(StateD& s, Kept kept, double hL, double hG) {
  if (!keeps(kept, Kept::H)) s.H = HSVX8(s.T, s.TS);
  s.X = (s.H - hL) / (hG - hL);
  if (!keeps(kept, Kept::S)) s.S = SSVX8(s.T, s.TS);
  if (!keeps(kept, Kept::SPH)) s.SPH = s.T - s.TS;
  if (!keeps(kept, Kept::SUB)) s.SUB = (hL - s.H) / cpL(s.TS);
  if (s.X <= 1.0 || s.SPH <= 0.0) vapourClamp(s, hG, SGX8(s.TS), SVXX8(s.TS, s.P));
}

// Superheated-vapour outputs of a known quality once T, TS, P and H are
// fixed: S, V, SPH and SUB but the kept ones, and the saturated-vapour clamp
// when SPH <= 0.
inline void superheatedOfQuality(StateD& s, Kept kept, double hL, double hG) {
  if (!keeps(kept, Kept::S)) s.S = SSVX8(s.T, s.TS);
  if (!keeps(kept, Kept::V)) s.V = SVXX8(s.T, s.P);
  if (!keeps(kept, Kept::SPH)) s.SPH = s.T - s.TS;
  if (!keeps(kept, Kept::SUB)) s.SUB = (hL - s.H) / cpL(s.TS);
  if (s.SPH <= 0.0) vapourClamp(s, hG, SGX8(s.TS), SVXX8(s.TS, s.P));
}

// Subcooled-liquid outputs of a known quality once T, TS and H are fixed: S,
// V, SUB and SPH but the kept ones, and the saturated-liquid clamp when
// SUB <= 0.
inline void subcooledOfQuality(StateD& s, Kept kept, double hL, double hG) {
  if (!keeps(kept, Kept::S)) s.S = SLX8(s.T);
  if (!keeps(kept, Kept::V)) s.V = vLiq(s.T);
  if (!keeps(kept, Kept::SUB)) s.SUB = s.TS - s.T;
  if (!keeps(kept, Kept::SPH)) s.SPH = (s.H - hG) / cpV(s.TS);
  if (s.SUB <= 0.0) liquidClamp(s, hL, SLX8(s.TS), vLiq(s.TS));
}

// Superheated-vapour outputs once T, TS and P are fixed (SPH is a given):
// the vapour's H, V and S but the kept one, X and SUB against the saturation
// at TS, and the saturated-vapour clamp when X <= 1 or SPH <= 0.
inline void vapourOutputs(StateD& s, Kept kept) {
  if (!keeps(kept, Kept::H)) s.H = HSVX8(s.T, s.TS);
  if (!keeps(kept, Kept::V)) s.V = SVXX8(s.T, s.P);
  if (!keeps(kept, Kept::S)) s.S = SSVX8(s.T, s.TS);
  const double hG = HGX8(s.TS), hL = HLX8(s.TS);
  s.X = (s.H - hL) / (hG - hL);
  s.SUB = (hL - s.H) / cpL(s.TS);
  if (s.X <= 1.0 || s.SPH <= 0.0) vapourClamp(s, hG, SGX8(s.TS), SVXX8(s.TS, s.P));
}

// Subcooled-liquid outputs once T and TS are fixed (SUB is a given): P at TS,
// the liquid's H, V and S at T but the kept one, X and SPH against the
// saturation at TS, and the saturated-liquid clamp when X >= 0 or SUB <= 0
// (and T lies within the liquid forms).
inline void liquidOutputs(StateD& s, Kept kept) {
  s.P = PSATX8(s.TS);
  if (!keeps(kept, Kept::H)) s.H = HLX8(s.T);
  if (!keeps(kept, Kept::V)) s.V = vLiq(s.T);
  if (!keeps(kept, Kept::S)) s.S = SLX8(s.T);
  const double hG = HGX8(s.TS), hL = HLX8(s.TS);
  s.X = (s.H - hL) / (hG - hL);
  s.SPH = (s.H - hG) / cpV(s.TS);
  if (liquidOnLine(s)) liquidClamp(s, hL, SLX8(s.TS), vLiq(s.TS));
}

// A non-negative superheat sph with H, V or S (q): a loop on TS for the
// given along the line of that superheat, T := TS + sph and the vapour
// outputs. The volume's loop leaves P at the TS of its last pass.
inline void onSuperheatLine(StateD& s, const Property& q, double sph, const Loop& l, double tcrit,
                            const std::string& caller, int iprt, double& error,
                            std::string& message, int& istat) {
  double lastTs = s.TS;
  solveFor(
      s.TS, s.*q.field, [&q, sph](double t) { return q.vapour(t + sph, t, PSATX8(t)); }, l, caller,
      iprt, error, message, &lastTs);
  if (q.kept == Kept::V) s.P = PSATX8(lastTs);
  s.T = s.TS + sph; // at the final TS: T - TS is the given superheat
  if (failed(message, s.TS, coldestLoopTS(), tcrit, istat)) return;
  if (q.kept != Kept::V) s.P = PSATX8(s.TS);
  vapourOutputs(s, q.kept);
}

// A non-negative subcooling sc with H, V or S (q): a loop on TS for the
// given along the line of that subcooling, T := TS - sc and the liquid
// outputs.
inline void onSubcoolingLine(StateD& s, const Property& q, double sc, const Loop& l, double tcrit,
                             const std::string& caller, int iprt, double& error,
                             std::string& message, int& istat) {
  solveFor(
      s.TS, s.*q.field, [&q, sc](double t) { return q.liquid(t - sc); }, l, caller, iprt, error,
      message);
  s.T = s.TS - sc; // at the final TS: TS - T is the given subcooling
  onSubcoolingNoColderThanColdestLiquid(s, sc, message);
  if (failed(message, s.TS, coldestLoopTS(), tcrit, istat)) return;
  liquidOutputs(s, q.kept);
}

// What the solver's own part of a family outline is handed: the critical
// point, the caller's label and print level, the status, the solver's loop
// error and message, its label, and the incoming TS and P.
struct Call {
  double pcrit, tcrit;
  const std::string& caller;
  int iprt;
  int& istat;
  double& error;
  std::string& message;
  const char* sub;
  double ts0, p0;
};

// SPH or SUB with H, V or S: what tells the six solvers apart.
struct LineSolver {
  const Property& given;
  bool superheat; // SPH given, else SUB
  Scratch scratch;
  const char* sub;
  int startStatus; // ISTAT on entry, 0 for none
  // The loop along the line of a non-negative SPH or SUB.
  double tol;
  int itypee;
  const char* yname;
  const char* xname;
  // The solver's own part for a negative SPH or SUB.
  void (*below)(StateD& s, double given, const Call& c);
};

// SPH or SUB with H, V or S: TS starts warm; a non-negative SPH or SUB
// fixes T from TS along its line, a negative one is the solver's own.
inline void lineWith(const LineSolver& g, StateD& s, double pcrit, double tcrit,
                     const std::string& caller, int iprt, int& istat) {
  auto& [error, message] = solverScratch(g.scratch);
  if (g.given.kept == Kept::V && belowVolumeLimit(s.V)) {
    istat = 1;
    return;
  }
  const double ts0 = s.TS, p0 = s.P;
  if (g.startStatus != 0) istat = g.startStatus;
  s.TS = warmStartTS(ts0, p0, pcrit, tcrit);
  const double d = g.superheat ? s.SPH : s.SUB;
  if (d >= 0.0) {
    const Loop l{coldestLoopTS(), tcrit, g.tol, g.yname, g.sub, g.xname, g.itypee};
    if (g.superheat)
      onSuperheatLine(s, g.given, d, l, tcrit, caller, iprt, error, message, istat);
    else
      onSubcoolingLine(s, g.given, d, l, tcrit, caller, iprt, error, message, istat);
    return;
  }
  g.below(s, d, Call{pcrit, tcrit, caller, iprt, istat, error, message, g.sub, ts0, p0});
}

// Two of X, SPH and SUB given: the enthalpy where their lines of TS meet,
// found by a loop on TS from a warm start (each solver's own part says which
// lines meet in which region).
struct LinesSolver {
  Scratch scratch;
  const char* sub;
  void (*own)(StateD& s, const Call& c);
};

inline void linesWith(const LinesSolver& g, StateD& s, double pcrit, double tcrit,
                      const std::string& caller, int iprt, int& istat) {
  auto& [error, message] = solverScratch(g.scratch);
  const double ts0 = s.TS, p0 = s.P;
  s.TS = warmStartTS(ts0, p0, pcrit, tcrit);
  g.own(s, Call{pcrit, tcrit, caller, iprt, istat, error, message, g.sub, ts0, p0});
}

// H where the lines y and yc of TS meet: a loop on TS named yname closed on
// their residual (lastTs: the TS of its last pass); on the line of a given
// superheat or subcooling, T := TS + shift; then the status of the given
// quality, if any, and the failure check. False when the solver must return.
template <class Y, class YC>
bool linesMeet(StateD& s, Y y, YC yc, const char* yname, const Call& c, double& lastTs,
               std::optional<double> shift = std::nullopt, int status = 0, double pertmn = 0.0001) {
  Loop l{coldestLoopTS(), c.tcrit, 0.0002, yname, c.sub, "TS    "};
  l.pertmn = pertmn;
  s.H = solveResidual(s.TS, y, yc, l, c.caller, c.iprt, c.error, c.message, &lastTs);
  // Where the two lines run nearly parallel (a quality near 0 with a
  // subcooling, say) the closing step can move TS by tenths of a degree, and
  // the last pass's H no longer belongs to the state at the final TS: where
  // it lies further from it than a given H is read back (0.02 Btu/lb), H
  // follows TS.
  // A loop that ended beyond its range without converging fixed no state;
  // where its closing step carried TS so far beyond the coldest liquid that
  // the line's enthalpy cannot be worked out there (nearly parallel lines
  // of a quality just below 0 and a small subcooling: R-12 at -241 F), it
  // gives up, so that the loops from the coldest liquid still run.
  try {
    if (const double h = y(s.TS); std::fabs(h - s.H) > 0.02) s.H = h;
  } catch (const RunStop&) {
    if (messageBlank(c.message) || (l.xlow < s.TS && s.TS < l.xhigh)) throw;
    c.istat = 1;
    return false;
  }
  if (shift) s.T = s.TS + *shift;
  if (shift && *shift < 0.0) onSubcoolingNoColderThanColdestLiquid(s, -*shift, c.message);
  if (status != 0) c.istat = status;
  return !failed(c.message, s.TS, coldestLoopTS(), c.tcrit, c.istat);
}

} // namespace lnw::fluvap::solver
