// Blend pair solvers whose first given is the enthalpy H or the quality X.
// Neither T nor TS is given: each iterates the saturation temperature, some
// with a second loop nested in every pass.
#include "BlendSolverCommon.h"
#include "BlendSolvers.h"

namespace lnw::fluvap {

using namespace blend;

namespace {

// X from 0 to 1 with SPH or SUB: a TS loop on the dome's value f(TS, X);
// nearEdge sets status 8 (near the line where that value hardly moves with
// TS). False when the solver must return.
template <class F>
bool xDome(StateF& s, F f, float target, const char* yname, bool nearEdge, unsigned keep,
           float tcrit, const std::string& caller, const char* sub, int iprt, int& istat) {
  // The quality is read once, before the loop, so every trial value f(ts, x) uses the given X.
  const float x = s.X;
  const Result r = tsLoop(
      s, [&](float ts) { return f(ts, x); }, target, tcrit, 1.0e-4f, yname, 0, 201, caller, sub,
      iprt);
  // Status 8 is set whether or not the loop converged, and before the failure check runs.
  if (nearEdge) istat = 8;
  if (failed(r, s.TS, kLowestT, tcrit, istat)) return false;
  // Inside the dome the temperature is the saturation temperature.
  s.T = s.TS;
  twoPhaseForms(s, keep);
  return true;
}

// Residual closing step of a TS loop whose target is recomputed with TS.
template <class E> float residualStep(float ts, float error, E e) {
  // This is a backward-difference slope of the residual e. For example, with error 0.2 and e(ts -
  // kStep) = 0.1, d = 0.1 / kStep and the new TS is ts - 2·kStep.
  const float d = (error - e(ts - kStep)) / kStep;
  // The negated test is also true for a NaN slope. A zero or non-finite slope keeps ts rather than
  // dividing by it.
  if (!(d != 0.0f) || !std::isfinite(d)) return ts;
  const float n = ts - error / d;
  // A step that overflows or turns NaN also keeps ts.
  return std::isfinite(n) ? n : ts;
}

// X with H, V or S: the two branches the three share.
struct XGiven {
  // This bit is ORed with kX into the mask of given values that vapourForms or twoPhaseForms
  // receive.
  unsigned bit;
  // This member pointer selects the given from the state, e.g. s.H for kXWithH.
  float StateF::*field;
  float (*superheat)(float ts, float t); // value on the superheat grid
  float (*twoPhase)(float ts, float x);  // lever-rule value at quality x
  // Liquid and vapour values at (t, q) weighted by x; nullptr: X above 1 is
  // not checked against the critical temperature.
  float (*lever)(float t, float q, float x);
  // At the critical temperature the two-phase value lies below the given
  // (status 6), or above it with aboveIsBeyond (status 7).
  bool aboveIsBeyond;
  // This tolerance is shared by the vapour loop and the two-phase loop.
  float tol;
  // It is passed unchanged to both loops. Only the V descriptor sets 1.
  int itypee;
  // The vapour loop reports under this name.
  const char* vapName;
  const char* twoName;
  // The two-phase loop's size, name of its variable and closing step.
  int twoN;
  // The name of the two-phase loop's variable. The V descriptor's has one more space.
  const char* twoXname;
  float twoStep;
};

// X above 1: a TS loop whose every pass finds the temperature of X on the
// superheat grid at the trial TS.
void xVapour(const XGiven& g, StateF& s, float tcrit, const std::string& caller, const char* sub,
             int iprt, int& istat) {
  // The given is read through the descriptor's member pointer before s changes in the loop.
  const float x = s.X, given = s.*g.field;
  // Each outer pass overwrites inner, so after the loop it holds only the last pass's inner
  // result.
  Result inner;
  const Result outer = iterateTo(
      s.TS, given,
      [&](float ts) {
        // The trial TS is stored in s before innerVapourT runs, since that function works on s.
        s.TS = ts;
        inner = innerVapourT(s, x, XSVMX, 1.0e-7f, "X VAP ", 201, caller, sub, iprt);
        // The superheat-grid value at the trial TS and the T just found is what iterateTo drives
        // toward the given.
        return g.superheat(ts, s.T);
      },
      tLoop("TS    ", kLowestT, tcrit, g.tol, g.vapName, g.itypee, 202), caller, sub, iprt);
  // The inner T is bounded by TS and kHighestT. It is checked first, so an inner failure returns
  // before the outer one is looked at.
  if (failed(inner, s.T, s.TS, kHighestT, istat)) return;
  if (failed(outer, s.TS, kLowestT, tcrit, istat)) return;
  vapourForms(s, kX | g.bit, false);
}

// X from 0 to 1: a TS loop on the lever-rule value.
void xTwoPhase(const XGiven& g, StateF& s, float tcrit, const std::string& caller, const char* sub,
               int iprt, int& istat) {
  const float x = s.X, given = s.*g.field;
  // g is captured by reference and x by value, so the closing step below reuses the same function
  // the loop used.
  const auto f = [&g, x](float ts) { return g.twoPhase(ts, x); };
  const Result r =
      tsLoop(s, f, given, tcrit, g.tol, g.twoName, g.itypee, g.twoN, caller, sub, iprt, g.twoXname);
  // The closing step refines TS from the loop's last error before the failure check. A rejected TS
  // is therefore the stepped one.
  s.TS = closingStep(s.TS, r.error, f, true, g.twoStep);
  if (failed(r, s.TS, kLowestT, tcrit, istat)) return;
  s.T = s.TS;
  twoPhaseForms(s, kX | g.bit);
}

// For H, lever is set, so an X above 1 is checked at the critical temperature. Status 6 is raised
// when the two-phase value there lies below the given.
constexpr XGiven kXWithH{kH, &StateF::H, HSVMX,    hx,  hLever,   false, 5.0e-5f,
                         0,  "H VAP ",   "H 2PH ", 201, "TS    ", kStep};
// For V, lever is null, so X above 1 gets no critical check. aboveIsBeyond makes the 0..1 check
// raise 7 when the critical value exceeds the given. The loop size is 202 and the closing step is
// 0.1.
constexpr XGiven kXWithV{kV, &StateF::V, SSVMX,    vx,  nullptr,   true, 1.0e-5f,
                         1,  "V VAP ",   "V 2PH ", 202, "TS     ", 0.1f};
// For S, the tolerance is 3.0e-7, the tightest of the three. The other settings match H.
constexpr XGiven kXWithS{kS, &StateF::S, SVMX,     sx,  sLever,   false, 3.0e-7f,
                         0,  "S VAP ",   "S 2PH ", 201, "TS    ", kStep};

// Rule W4, then X above 1 or from 0 to 1; false for X below 0, whose liquid
// branch each solver has its own.
bool xVapourOrTwoPhase(const XGiven& g, StateF& s, float pcrit, float tcrit,
                       const std::string& caller, const char* sub, int iprt, int& istat) {
  // Rule W4 resets the starting TS before any branch, so the liquid branch of an X below 0 also
  // starts from it.
  s.TS = ruleW4(s.TS, s.P, s.X, tcrit, pcrit);
  const float x = s.X, given = s.*g.field;
  // X above 1 is vapour. X from 0 to 1 inclusive is two-phase, so X = 0 and X = 1 both land there.
  // Only X below 0 falls through.
  if (x > 1.0f) {
    // The lever value is taken at tcrit with q = 1. Status 6 is only noted; the vapour solve still
    // runs.
    if (g.lever != nullptr && g.lever(tcrit, 1.0f, x) < given) istat = 6;
    xVapour(g, s, tcrit, caller, sub, iprt, istat);
    return true;
  }
  if (x >= 0.0f) {
    const float critical = g.twoPhase(tcrit, x);
    // With H, a critical value of 300 against a given of 310 gives status 6. With V, a critical
    // value of 0.005 against 0.004 gives status 7. Either way the solve continues.
    if (g.aboveIsBeyond ? critical > given : critical < given) istat = g.aboveIsBeyond ? 7 : 6;
    xTwoPhase(g, s, tcrit, caller, sub, iprt, istat);
    return true;
  }
  return false;
}

} // namespace

// H with X. X of 0 or more takes the shared branches. X below 0 is a liquid found in two stages:
// first TS, then T.
void SRMX45(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  const char* sub = "STATE IDX=45";
  if (xVapourOrTwoPhase(kXWithH, s, pcrit, tcrit, caller, sub, iprt, istat)) return;
  const float h = s.H, x = s.X;
  // hx0 gives the enthalpy that the negative quality implies at a trial TS. The loop seeks the TS
  // where it equals the given H.
  const auto f = [x](float ts) { return hx0(ts, x); };
  const Result r = tsLoop(s, f, h, tcrit, 5.0e-5f, "H LIQ ", 0, 201, caller, sub, iprt);
  // The closing step comes before the failure check, as in the two-phase branch.
  s.TS = closingStep(s.TS, r.error, f, true);
  if (failed(r, s.TS, kLowestT, tcrit, istat)) return;
  // The second stage seeks the liquid T whose saturated-liquid enthalpy is h. Its failure check
  // bounds T between kLowestT and the TS just found.
  const Result r2 = liquidTLoop(
      s, h, [](float t) { return HLMX(t, 0.0f); }, 5.0e-5f, "H LIQ ", 0, true, caller, sub, iprt);
  if (failed(r2, s.T, kLowestT, s.TS, istat)) return;
  s.P = PSATMX(s.TS, 0.0f);
  // SUB is positive whenever T lies below TS.
  s.SUB = s.TS - s.T;
  s.SPH = liquidSph(s.TS, h);
  s.S = SLMX(s.T, 0.0f);
  // V is the reciprocal of the liquid density at T.
  s.V = 1.0f / DLMX(s.T, 0.0f);
}

namespace {

// This is the saturated-liquid V (as 1 / density) or S at t, chosen by the flag.
float bubbleValue(bool volume, float t) { return volume ? 1.0f / DLMX(t, 0.0f) : SLMX(t, 0.0f); }

void solveHWith(bool volume, StateF& s, float pcrit, float tcrit, const std::string& caller,
                const char* sub, int iprt, int& istat) {
  const float given = volume ? s.V : s.S;
  // The mask keeps H together with whichever of V and S is given.
  const unsigned keep = kH | (volume ? kV : kS);
  // tl stays at tcrit unless the bubble-line search below runs.
  float tl = tcrit;
  const float h = s.H;
  // The search runs only when the given lies below the saturated-liquid value at tcrit. Only then
  // can a liquid temperature below tcrit match it.
  bool tlFromGiven = volume ? given < 1.0f / DLMX(tcrit, 0.0f) : given < SLMX(tcrit, 0.0f);
  if (tlFromGiven) {
    // The search starts halfway to the critical temperature.
    tl = tcrit / 2.0f;
    const Result r = iterateTo(
        tl, given, [&](float t) { return bubbleValue(volume, t); },
        volume ? tLoop("TL    ", kLowestT, tcrit, 1.0e-5f, "V LIQ ", 1)
               : tLoop("TL    ", kLowestT, tcrit, 3.0e-7f, "S LIQ "),
        caller, sub, iprt);
    // Only the S search gets a closing step. The V search keeps the loop's tl.
    if (!volume)
      tl = closingStep(
          tl, r.error, [](float t) { return SLMX(t, 0.0f); }, true);
    // A failure is only recorded in istat; the solve goes on.
    noteFailure(r, istat);
    const float ht = HLMX(tl, 0.0f);
    // If h is at or above the bubble enthalpy at tl, the state is taken as liquid at tl. Within
    // 5.0e-5 it gets status 4 unless a status is already set. Above it, H is lowered to ht and the
    // status is 10.
    if (std::fabs(h - ht) < 5.0e-5f || h > ht) {
      if (std::fabs(h - ht) < 5.0e-5f) {
        if (istat == 0) istat = 4;
      } else {
        s.H = ht;
        istat = 10;
      }
      s.TS = compressedLiquidTS(s, tl, tcrit, pcrit);
      s.P = PSATMX(s.TS, 0.0f);
      s.T = tl;
      s.SUB = s.TS - s.T;
      liquidXSph(s, keep);
      if (volume)
        s.S = SLMX(tl, 0.0f);
      else
        s.V = 1.0f / DLMX(tl, 0.0f);
      return;
    }
  }
  // Otherwise T is the liquid temperature whose saturated-liquid enthalpy is h. The search starts
  // from tl, which is tcrit when no bubble-line search ran.
  tl = liquidTemperatureFor(
      tl, h, [](float t) { return HLMX(t, 0.0f); }, 5.0e-5f, "H LIQ ", caller, sub, iprt, istat);
  ruleW6(s, tl, tcrit);
  s.T = tl;
  // route keeps the branch of the last outer pass. The result is built from it after the loop.
  enum Route { kVapour, kTwoPhase, kSaturated } route = kTwoPhase;
  Result inner;
  // The outer TS loop is capped at the liquid temperature tl.
  Loop outerLoop = tLoop("TS     ", kLowestT, tl, volume ? 1.0e-5f : 3.0e-7f,
                         volume ? "V VAP " : "S VAP ", volume ? 1 : 0, 202);
  if (!volume) outerLoop.pertmn = 1.0e-5f;
  const Result outer = iterate(
      s.TS,
      [&](float ts, float& y, float& c) {
        s.TS = ts;
        // Every status other than 4 and 10 is cleared at the start of each pass.
        if (istat != 4 && istat != 10) istat = 0;
        const float hv1 = HVMX(ts, 1.0f), hs = HSVMX(ts, ts);
        y = given;
        // When h exceeds the superheat-grid enthalpy at T = TS, the state is superheated vapour
        // and T is searched above TS.
        if (h > hs) {
          route = kVapour;
          s.T = std::max(s.T, ts);
          const float t0 = s.T;
          s.T = t0;
          inner = iterateTo(
              s.T, h, [&](float t) { return HSVMX(ts, t); },
              tLoop("T     ", ts, kHighestT, 5.0e-5f, "H VAP "), caller, sub, iprt);
          s.T = vapourStep(s.T, ts, inner.error, [ts](float t) { return HSVMX(ts, t); });
          // The superheat-grid V (SSVMX) or S (SVMX) at the found T is compared with the given.
          c = volume ? SSVMX(ts, s.T) : SVMX(ts, s.T);
        } else if (hv1 <= h) {
          route = kSaturated;
          // A computed value equal to the target makes the loop stop at this TS.
          c = y; // ends the solve at once
        } else {
          route = kTwoPhase;
          // xs is the lever fraction of h between liquid and vapour enthalpy at the clipped
          // quality. For example, hl 100, hv 300 and h 150 give 0.25.
          const auto xs = [&](float q) {
            const float qc = cut01(q), hl = HLMX(ts, qc);
            return (h - hl) / (HVMX(ts, qc) - hl);
          };
          // The quality may range over -10..10. Clipping happens only inside xs, so X itself can
          // leave 0..1.
          Loop l = xLoop(-10.0f, 10.0f, 1.0e-7f, "X 2PH ");
          // This is a fixed-point search for q = xs(q).
          const Result r = iterate(
              s.X,
              [&](float q, float& yy, float& cc) {
                yy = q;
                cc = xs(q);
              },
              l, caller, sub, iprt);
          // This is a secant step with a 1.0e-5 offset. It is applied only when the slope is
          // non-zero and finite.
          const float xe = s.X + 1.0e-5f;
          const float e = xe - xs(xe);
          const float d = (e - r.error) / 1.0e-5f;
          if (d != 0.0f && std::isfinite(d)) s.X = s.X - r.error / d;
          const float xc = cut01(s.X);
          const float vl = volume ? 1.0f / DLMX(ts, xc) : SLMX(ts, xc);
          const float vv = volume ? VOLVMX(ts, xc) : SVAPMX(ts, xc);
          // The lever value uses the unclipped X, so an X outside 0..1 extrapolates.
          c = vl + s.X * (vv - vl);
        }
      },
      outerLoop, caller, sub, iprt);
  // The last pass found a saturated vapour, so the state is the dew point at TS with X 1 and SPH
  // 0.
  if (route == kSaturated) {
    s.T = s.TS;
    s.X = 1.0f;
    s.P = PSATMX(s.TS, 1.0f);
    if (volume)
      s.S = SVAPMX(s.TS, 1.0f);
    else
      s.V = VOLVMX(s.TS, 1.0f);
    s.SPH = 0.0f;
    s.SUB = SUB2MX(s.TS, 1.0f);
    return;
  }
  if (route == kVapour) {
    // The inner T is checked against TS..kHighestT and the outer TS against kLowestT..tl.
    if (failed(inner, s.T, s.TS, kHighestT, istat)) return;
    if (failed(outer, s.TS, kLowestT, tl, istat)) return;
    s.P = PSATMX(s.TS, 1.0f);
    if (volume)
      s.S = SVMX(s.TS, s.T);
    else
      s.V = SSVMX(s.TS, s.T);
    s.SPH = s.T - s.TS;
    // X is the grid quality but never below 1. It is exactly 1 when T equals TS.
    s.X = s.SPH == 0.0f ? 1.0f : std::max(XSVMX(s.TS, s.T), 1.0f);
    s.SUB = SUBVMX(s.TS, s.T);
    return;
  }
  if (failed(outer, s.TS, kLowestT, tl, istat)) return;
  const float ts = s.TS, xc = cut01(s.X);
  s.P = PSATMX(ts, xc);
  s.T = ts;
  float other = 0.0f;
  // An X at or below 0 is clipped to the bubble point and an X above 1 to the dew point. Each
  // branch fills the property not given.
  if (s.X <= 0.0f) {
    s.X = 0.0f;
    other = volume ? SLMX(ts, 0.0f) : 1.0f / DLMX(ts, 0.0f);
    s.SUB = 0.0f;
    s.SPH = SPH2MX(ts, 0.0f);
  } else if (s.X > 1.0f) {
    s.X = 1.0f;
    other = volume ? SVAPMX(ts, 1.0f) : VOLVMX(ts, 1.0f);
    s.SUB = SUB2MX(ts, 1.0f);
    s.SPH = 0.0f;
  } else {
    const float lo = volume ? SLMX(ts, xc) : 1.0f / DLMX(ts, xc);
    const float hi = volume ? SVAPMX(ts, xc) : VOLVMX(ts, xc);
    other = lo + s.X * (hi - lo);
    s.SPH = SPH2MX(ts, s.X);
    s.SUB = SUB2MX(ts, s.X);
  }
  (volume ? s.S : s.V) = other;
  // In the two-phase result, SPH and SUB are never positive.
  if (s.SPH > 0.0f) s.SPH = 0.0f;
  if (s.SUB > 0.0f) s.SUB = 0.0f;
}

} // namespace

void SRMX46(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  // A V below kLowestV is rejected with status 1 before any loop runs.
  if (s.V < kLowestV) {
    istat = 1;
    return;
  }
  solveHWith(true, s, pcrit, tcrit, caller, "STATE IDX=46", iprt, istat);
}

void SRMX49(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  solveHWith(false, s, pcrit, tcrit, caller, "STATE IDX=49", iprt, istat);
}

// ---------------------------------------------------------------------------
// X given
// ---------------------------------------------------------------------------

void SRMX56(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  if (s.V < kLowestV) {
    istat = 1;
    return;
  }
  const char* sub = "STATE IDX=56";
  if (xVapourOrTwoPhase(kXWithV, s, pcrit, tcrit, caller, sub, iprt, istat)) return;
  // X and V are copied before the loop, since each pass rewrites s.H and s.T.
  const float x = s.X, v = s.V;
  s.H = hx0(s.TS, x);
  // If the H at the starting TS is below the saturated-liquid enthalpy at kLowestT, the loop
  // starts at tcrit instead.
  if (HLMX(kLowestT, 0.0f) > s.H) s.TS = tcrit;
  Result inner;
  const Result outer = iterate(
      s.TS,
      [&](float ts, float& y, float& c) {
        s.TS = ts;
        // Each pass derives H from the trial TS and the negative quality, then finds the liquid T
        // with that H.
        s.H = hx0(ts, x);
        inner = liquidTLoop(
            s, s.H, [](float t) { return HLMX(t, 0.0f); }, 5.0e-5f, "H LIQ ", 0, true, caller, sub,
            iprt);
        y = v;
        // The liquid volume at that T is compared with the given V.
        c = 1.0f / DLMX(s.T, 0.0f);
      },
      tLoop("TS    ", kLowestT, tcrit, 1.0e-5f, "V LIQ ", 1, 202), caller, sub, iprt);
  if (failed(inner, s.T, kLowestT, s.TS, istat)) return;
  if (failed(outer, s.TS, kLowestT, tcrit, istat)) return;
  s.P = PSATMX(s.TS, 0.0f);
  s.SUB = s.TS - s.T;
  s.SPH = liquidSph(s.TS, s.H);
  s.S = SLMX(s.T, 0.0f);
  // H is recomputed at the final T only after SPH has been taken from the hx0 value.
  s.H = HLMX(s.T, 0.0f);
}

void SRMX57(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  const char* sub = "STATE IDX=57";
  const unsigned keep = kX | kSPH;
  s.TS = ruleW4(s.TS, s.P, s.X, tcrit, pcrit);
  const float x = s.X, sph = s.SPH;
  if (x > 1.0f) {
    // For X above 1, f is the grid quality at T = TS + SPH, so TS is the only unknown.
    const auto f = [sph](float ts) { return XSVMX(ts, ts + sph); };
    if (!closedTsLoop(s, f, x, sph, tcrit, 1.0e-7f, "X VAP ", caller, sub, iprt, istat)) return;
    vapourForms(s, keep | kX, false);
    return;
  }
  if (x >= 0.0f) {
    // Status 8 is flagged for X above 0.98. On success, an X of exactly 1 sets SPH to 0.
    if (xDome(s, SPH2MX, sph, "SPH   ", x > 0.98f, keep, tcrit, caller, sub, iprt, istat) &&
        x == 1.0f)
      s.SPH = 0.0f;
    return;
  }
  // The target moves with TS, so each pass recomputes y instead of using a fixed given.
  const auto target = [x](float ts) { return hx0(ts, x); };
  const auto f = [sph](float ts) { return liquidSphEnthalpy(ts, sph); };
  const Result r = iterate(
      s.TS,
      [&](float ts, float& y, float& c) {
        s.H = y = target(ts);
        c = f(ts);
      },
      tLoop("TS    ", kLowestT, tcrit, 5.0e-5f, "H LIQ "), caller, sub, iprt);
  // The residual step works on target minus value, because both sides change with TS.
  s.TS = residualStep(s.TS, r.error, [&](float ts) { return target(ts) - f(ts); });
  // H follows the stepped TS.
  s.H = target(s.TS);
  if (failed(r, s.TS, kLowestT, tcrit, istat)) return;
  const Result r2 = liquidTLoop(
      s, s.H, [](float t) { return HLMX(t, 0.0f); }, 5.0e-5f, "H LIQ ", 0, true, caller, sub, iprt);
  if (failed(r2, s.T, kLowestT, s.TS, istat)) return;
  s.P = PSATMX(s.TS, 0.0f);
  s.SUB = s.TS - s.T;
  // The final H is the saturated-liquid enthalpy at the found T.
  s.H = HLMX(s.T, 0.0f);
  s.S = SLMX(s.T, 0.0f);
  s.V = 1.0f / DLMX(s.T, 0.0f);
}

void SRMX58(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  const char* sub = "STATE IDX=58";
  const unsigned keep = kX | kSUB;
  s.TS = ruleW4(s.TS, s.P, s.X, tcrit, pcrit);
  const float x = s.X, sc = s.SUB;
  if (x > 1.0f) {
    Result inner;
    const Result outer = iterate(
        s.TS,
        [&](float ts, float& y, float& c) {
          s.TS = ts;
          // Unlike xVapour, this call asks innerVapourT for a forward closing step.
          inner = innerVapourT(s, x, XSVMX, 1.0e-7f, "X VAP ", 201, caller, sub, iprt,
                               VapourClose::Forward);
          y = sc;
          c = SUBVMX(ts, s.T);
        },
        tLoop("TS    ", kLowestT, tcrit, 1.0e-4f, "SUB VA", 0, 202), caller, sub, iprt);
    if (failed(inner, s.T, s.TS, kHighestT, istat)) return;
    if (failed(outer, s.TS, kLowestT, tcrit, istat)) return;
    vapourForms(s, keep, false);
    return;
  }
  if (x >= 0.0f) {
    // Status 8 is flagged for X below 0.02. On success, an X of exactly 0 sets SUB to 0.
    if (xDome(s, SUB2MX, sc, "SUB   ", x < 0.02f, keep, tcrit, caller, sub, iprt, istat) &&
        x == 0.0f)
      s.SUB = 0.0f;
    return;
  }
  const auto target = [x](float ts) { return hx0(ts, x); };
  // The liquid sits SUB below the trial TS. Its enthalpy is matched against the moving target.
  const auto f = [sc](float ts) { return HLMX(ts - sc, 0.0f); };
  const Result r = iterate(
      s.TS,
      [&](float ts, float& y, float& c) {
        s.H = y = target(ts);
        s.T = ts - sc;
        c = f(ts);
      },
      tLoop("TS    ", kLowestT, tcrit, 5.0e-5f, "H LIQ "), caller, sub, iprt);
  s.TS = residualStep(s.TS, r.error, [&](float ts) { return target(ts) - f(ts); });
  // T is re-derived from the stepped TS so that T = TS − SUB still holds.
  s.T = s.TS - sc;
  if (failed(r, s.TS, kLowestT, tcrit, istat)) return;
  s.P = PSATMX(s.TS, 0.0f);
  s.H = HLMX(s.T, 0.0f);
  s.S = SLMX(s.T, 0.0f);
  s.V = 1.0f / DLMX(s.T, 0.0f);
  s.SPH = liquidSph(s.TS, s.H);
}

void SRMX59(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  const char* sub = "STATE IDX=59";
  if (xVapourOrTwoPhase(kXWithS, s, pcrit, tcrit, caller, sub, iprt, istat)) return;
  const float x = s.X, sv = s.S;
  // Rule B1 gives the starting liquid T. Here the outer loop runs on T, not TS.
  s.T = ruleB1Liquid(s.T, s.TS);
  Result inner;
  const Result outer = iterate(
      s.T,
      [&](float t, float& y, float& c) {
        s.T = t;
        s.H = HLMX(t, 0.0f);
        // TS is kept at or above t, which is the inner loop's lower limit.
        if (s.TS < t) s.TS = t;
        const float h = s.H;
        const auto f = [x](float ts) { return hx0(ts, x); };
        inner =
            iterateTo(s.TS, h, f, tLoop("TS    ", t, tcrit, 5.0e-5f, "H LIQ "), caller, sub, iprt);
        // The inner closing step cannot push TS below t.
        s.TS = std::max(closingStep(s.TS, inner.error, f, false), t);
        y = sv;
        // The saturated-liquid entropy at T is compared with the given S.
        c = SLMX(t, 0.0f);
      },
      tLoop("T     ", kLowestT, tcrit, 3.0e-7f, "S LIQ ", 0, 202), caller, sub, iprt);
  // The inner TS is checked over kLowestT..tcrit, although its loop started at t.
  if (failed(inner, s.TS, kLowestT, tcrit, istat)) return;
  if (failed(outer, s.T, kLowestT, s.TS, istat)) return;
  s.P = PSATMX(s.TS, 0.0f);
  s.SUB = s.TS - s.T;
  // SPH uses the H of the last pass, which is HLMX at that T.
  s.SPH = liquidSph(s.TS, s.H);
  s.H = HLMX(s.T, 0.0f);
  s.V = 1.0f / DLMX(s.T, 0.0f);
}

} // namespace lnw::fluvap
