// Pieces shared by the blend pair solvers: the single-precision root-finder
// loop, the closing steps, the failure check, the closed forms by region and
// the warm-start rules. Every property comes from the blend-grid functions.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "BlendGrid.h"
#include "IterationD.h"
#include "StateRef.h"

namespace lnw::fluvap::blend {

// Indices of the state vector, as bits of the set of values a solver keeps.
enum : unsigned {
  kT = 1u << 1,
  kTS = 1u << 2,
  kP = 1u << 3,
  kH = 1u << 4,
  kX = 1u << 5,
  kV = 1u << 6,
  kSPH = 1u << 7,
  kSUB = 1u << 8,
  kS = 1u << 9
};

inline const float kStep = 0.01f;
// The temperature limits of the solvers' loops, F.
inline constexpr float kLowestT = -200.0f;
inline constexpr float kHighestT = 600.0f;
// The smallest volume a solver takes, ft3/lb.
inline constexpr float kLowestV = 0.005f;
// Calls of the root finder allowed in one loop; it ends a solve well within
// this on its own.
inline constexpr int kMaxLoopCalls = 500;

struct Loop {
  float xlow;
  float xhigh;
  float tol;
  const char* yname;
  const char* xname = "T     ";
  int itypee = 0;
  int n = 201;
  int icntnu = 0;
  float pertmx = 50.0f;
  float pertmn = 1.0e-4f;
};

// A quality loop's settings.
inline Loop xLoop(float xlow, float xhigh, float tol, const char* yname, int itypee = 0,
                  int n = 201) {
  Loop l{xlow, xhigh, tol, yname, "X     ", itypee, n};
  l.pertmx = 0.4f;
  l.pertmn = 1.0e-7f;
  return l;
}

// A temperature loop's settings.
inline Loop tLoop(const char* xname, float xlow, float xhigh, float tol, const char* yname,
                  int itypee = 0, int n = 201) {
  return Loop{xlow, xhigh, tol, yname, xname, itypee, n};
}

// What a loop leaves: its message and error.
struct Result {
  std::string message = std::string(240, ' ');
  float error = 0.0f;
  bool ok() const { return messageBlank(message); }
};

// The spacing of single-precision numbers at the larger of |y| and |yc|: the
// smallest difference of the two that is not zero.
inline float precisionStep(float y, float yc) {
  const float m = std::max(std::fabs(y), std::fabs(yc));
  return std::nextafter(m, std::numeric_limits<float>::infinity()) - m;
}

// Root-finder loop on x. eval(x, y, yc) evaluates the target and the value at
// x (y may be recomputed). The loop ends when the root finder says so. A loop
// whose absolute tolerance is finer than single precision near its target
// (the quality loops of a vapour, 1e-7 where X is 1 or more) can only meet it
// exactly; ended within one step of that precision it has come as close as
// the evaluations can tell, and counts as converged.
template <class Eval>
Result iterate(float& x, Eval eval, const Loop& l, const std::string& caller, const char* subname,
               int iprt) {
  Result r;
  int n = l.n;
  const IterationLabels labels{caller, l.xname, subname, l.yname};
  for (int calls = 0; calls < kMaxLoopCalls; ++calls) {
    float y = 0.0f, yc = 0.0f;
    eval(x, y, yc);
    if (ITERATION(x, y, yc, l.pertmx, l.pertmn, l.xhigh, l.xlow, 40, 0, l.itypee, l.tol, l.icntnu,
                  iprt - 1, n, r.error, labels, r.message) == 0) {
      if (!r.ok() && l.itypee == 0 && l.tol < precisionStep(y, yc) &&
          std::fabs(r.error) <= precisionStep(y, yc))
        std::fill_n(r.message.begin(), 80, ' ');
      return r;
    }
  }
  resetIterSlot(n);
  r.message.replace(0, 40, "NO CONVERGENCE IN SUBROUTINE ITERATION L");
  return r;
}

// Root-finder loop on x towards a fixed target: f(x) = target.
template <class F>
Result iterateTo(float& x, float target, F f, const Loop& l, const std::string& caller,
                 const char* subname, int iprt) {
  return iterate(
      x,
      [&](float v, float& y, float& yc) {
        y = target;
        yc = f(v);
      },
      l, caller, subname, iprt);
}

// Failure check: true when the solver must return with ISTAT 1; a failure
// inside the limits sets ISTAT 2 and goes on.
inline bool failed(const Result& r, float x, float lo, float hi, int& istat) {
  if (r.ok()) return false;
  if (lo < x && x < hi) {
    istat = 2;
    return false;
  }
  istat = 1;
  return true;
}
// The same with the lower limit included.
inline bool failedFromLow(const Result& r, float x, float lo, float hi, int& istat) {
  if (r.ok()) return false;
  if (lo <= x && x < hi) {
    istat = 2;
    return false;
  }
  istat = 1;
  return true;
}
// A check that only records a failure.
inline void noteFailure(const Result& r, int& istat) {
  if (!r.ok()) istat = 2;
}

// One Newton step x := x + ERROR / slope with a one-sided difference of f.
template <class F> float closingStep(float x, float error, F f, bool backward, float h = kStep) {
  const float fx = f(x);
  const float slope = backward ? (fx - f(x - h)) / h : (f(x + h) - fx) / h;
  if (!(slope != 0.0f) || !std::isfinite(slope)) return x;
  const float nx = x + error / slope;
  return std::isfinite(nx) ? nx : x;
}
// Vapour temperature step: backward when T - 0.01 >= TS, then not below TS.
template <class F> float vapourStep(float t, float ts, float error, F f) {
  return std::max(closingStep(t, error, f, t - kStep >= ts), ts);
}
// Liquid temperature step: backward, then not above TS.
template <class F> float liquidStep(float t, float ts, float error, F f) {
  return std::min(closingStep(t, error, f, true), ts);
}

inline void put(StateF& s, unsigned keep, unsigned bit, float v) {
  if (keep & bit) return;
  switch (bit) {
  case kT:
    s.T = v;
    break;
  case kTS:
    s.TS = v;
    break;
  case kP:
    s.P = v;
    break;
  case kH:
    s.H = v;
    break;
  case kX:
    s.X = v;
    break;
  case kV:
    s.V = v;
    break;
  case kSPH:
    s.SPH = v;
    break;
  case kSUB:
    s.SUB = v;
    break;
  default:
    s.S = v;
    break;
  }
}

// Superheated vapour at (TS, T). xOneAtZero: X := 1 when SPH is exactly 0.
inline void vapourForms(StateF& s, unsigned keep, bool xOneAtZero = true) {
  put(s, keep, kP, PSATMX(s.TS, 1.0f));
  put(s, keep, kV, SSVMX(s.TS, s.T));
  put(s, keep, kH, HSVMX(s.TS, s.T));
  put(s, keep, kS, SVMX(s.TS, s.T));
  put(s, keep, kSPH, s.T - s.TS);
  put(s, keep, kX, xOneAtZero && s.T - s.TS == 0.0f ? 1.0f : std::max(XSVMX(s.TS, s.T), 1.0f));
  put(s, keep, kSUB, SUBVMX(s.TS, s.T));
}

// The superheat of a liquid of enthalpy h at saturation temperature ts: the
// distance of h below the enthalpy of the bubble point's vapour over that
// vapour's specific heat. The tables' superheat inside the dome takes the
// same value for the bubble-point liquid. And the enthalpy of a superheat.
inline float liquidSph(float ts, float h) { return (h - HVMX(ts, 0.0f)) / CPVMX(ts, 0.0f); }
inline float liquidSphEnthalpy(float ts, float sph) {
  return HVMX(ts, 0.0f) + CPVMX(ts, 0.0f) * sph;
}

// X and SPH of a subcooled liquid from H at saturation temperature TS.
inline void liquidXSph(StateF& s, unsigned keep) {
  if (s.TS - s.T == 0.0f) {
    put(s, keep, kX, 0.0f);
    put(s, keep, kSPH, SPH2MX(s.TS, 0.0f));
    return;
  }
  const float hL0 = HLMX(s.TS, 0.0f), hV0 = HVMX(s.TS, 0.0f);
  put(s, keep, kX, std::min((s.H - hL0) / (hV0 - hL0), 0.0f));
  put(s, keep, kSPH, liquidSph(s.TS, s.H));
}

// Subcooled liquid at T with saturation temperature TS.
inline void liquidForms(StateF& s, unsigned keep) {
  put(s, keep, kP, PSATMX(s.TS, 0.0f));
  put(s, keep, kV, 1.0f / DLMX(s.T, 0.0f));
  put(s, keep, kH, HLMX(s.T, 0.0f));
  put(s, keep, kS, SLMX(s.T, 0.0f));
  put(s, keep, kSUB, s.TS - s.T);
  liquidXSph(s, keep);
}

// Two-phase state at (TS, X) with T = TS.
inline void twoPhaseForms(StateF& s, unsigned keep) {
  const float ts = s.TS, x = s.X;
  put(s, keep, kT, ts);
  put(s, keep, kP, PSATMX(ts, x));
  if (x == 0.0f) {
    put(s, keep, kH, HLMX(ts, x));
    put(s, keep, kS, SLMX(ts, x));
    put(s, keep, kV, 1.0f / DLMX(ts, x));
    put(s, keep, kSPH, SPH2MX(ts, x));
    put(s, keep, kSUB, 0.0f);
  } else if (x == 1.0f) {
    put(s, keep, kH, HVMX(ts, x));
    put(s, keep, kS, SVAPMX(ts, x));
    put(s, keep, kV, VOLVMX(ts, x));
    put(s, keep, kSPH, 0.0f);
    put(s, keep, kSUB, SUB2MX(ts, x));
  } else {
    const float hl = HLMX(ts, x), sl = SLMX(ts, x), vl = 1.0f / DLMX(ts, x);
    put(s, keep, kH, (HVMX(ts, x) - hl) * x + hl);
    put(s, keep, kS, (SVAPMX(ts, x) - sl) * x + sl);
    put(s, keep, kV, (VOLVMX(ts, x) - vl) * x + vl);
    put(s, keep, kSPH, SPH2MX(ts, x));
    put(s, keep, kSUB, SUB2MX(ts, x));
  }
  if (!(keep & kSPH) && s.SPH > 0.0f) s.SPH = 0.0f;
  if (!(keep & kSUB) && s.SUB > 0.0f) s.SUB = 0.0f;
}

// Saturated vapour between the tables at TS.
inline void saturatedVapour(StateF& s, unsigned keep) {
  put(s, keep, kT, s.TS);
  put(s, keep, kX, 1.0f);
  put(s, keep, kP, PSATMX(s.TS, 1.0f));
  put(s, keep, kH, HVMX(s.TS, 1.0f));
  put(s, keep, kS, SVAPMX(s.TS, 1.0f));
  put(s, keep, kV, VOLVMX(s.TS, 1.0f));
  put(s, keep, kSPH, 0.0f);
  put(s, keep, kSUB, SUB2MX(s.TS, 1.0f));
}

// Lever-rule values on the saturated grid: the liquid and vapour values at
// (t, q) weighted by x, and the value at quality q.
inline float hLever(float t, float q, float x) {
  const float hl = HLMX(t, q);
  return hl + x * (HVMX(t, q) - hl);
}
inline float sLever(float t, float q, float x) {
  const float sl = SLMX(t, q);
  return sl + x * (SVAPMX(t, q) - sl);
}
inline float hx(float t, float q) { return hLever(t, q, q); }
inline float sx(float t, float q) { return sLever(t, q, q); }
inline float vx(float t, float q) {
  const float vl = 1.0f / DLMX(t, q);
  return vl + q * (VOLVMX(t, q) - vl);
}
// Enthalpy of a negative quality x extended from the bubble line.
inline float hx0(float t, float x) {
  const float hl = HLMX(t, 0.0f);
  return hl + x * (HVMX(t, 0.0f) - hl);
}
inline float cut01(float x) { return std::clamp(x, 0.0f, 1.0f); }

// The lowest temperature of the saturated grid.
inline float lowestGridT() {
  std::array<float, 12> lim{};
  MXTABLIM(lim);
  return lim[0];
}

// The saturation temperature of a pressure taken from the previous state:
// `fallback` where the tables cannot reach it.
inline float stmxFrom(float p, float x, float fallback) {
  if (!(p > PSATMX(lowestGridT(), x)) || !(p < 1.0e30f)) return fallback;
  return STMX(p, x);
}

// Rule B1: keep the incoming T when strictly inside (lo, hi) and not zero.
inline float ruleB1(float t0, float lo, float hi, float ts) {
  return (lo < t0 && t0 < hi && std::fabs(t0) > 0.001f) ? t0 : ts;
}
inline float ruleB1Vapour(float t0, float ts) { return ruleB1(t0, ts, kHighestT, ts); }
inline float ruleB1Liquid(float t0, float ts) { return ruleB1(t0, kLowestT, ts, ts); }

// Rule W4: warm start of an iterated TS when neither T nor TS is given.
inline float ruleW4(float ts0, float p0, float x0, float tcrit, float pcrit) {
  if (kLowestT < ts0 && ts0 < tcrit && std::fabs(ts0) > 0.001f) return ts0;
  const float xc = cut01(x0);
  if (PSATMX(lowestGridT(), xc) < p0 && p0 < pcrit) return STMX(p0, xc);
  return tcrit / 2.0f;
}

// The liquid temperature at or below TL whose saturated-liquid property f
// equals the target (TL itself when f at TL is not above the target).
template <class F>
float liquidTemperatureFor(float tl, float target, F f, float tol, const char* yname,
                           const std::string& caller, const char* sub, int iprt, int& istat) {
  if (!(f(tl) > target)) return tl;
  const float top = tl;
  const Result r =
      iterateTo(tl, target, f, tLoop("TL    ", kLowestT, top, tol, yname), caller, sub, iprt);
  tl = closingStep(tl, r.error, f, true);
  noteFailure(r, istat);
  return tl;
}

// Rule W6: warm start of TS, bounded by the liquid temperature TL.
inline void ruleW6(StateF& s, float tl, float tcrit) {
  const float ts0 = s.TS, p0 = s.P;
  if (kLowestT < ts0 && ts0 < tl && std::fabs(ts0) > 0.001f) {
    s.TS = ts0;
  } else {
    s.X = cut01(s.X);
    const float tg = lowestGridT();
    s.TS = (PSATMX(tg, s.X) < p0 && p0 < PSATMX(tl, s.X)) ? STMX(p0, s.X) : tcrit / 2.0f;
  }
  s.TS = std::min(s.TS, tl);
}

// TS of a compressed liquid at TL: the incoming TS when it lies between TL and
// the critical temperature, else the bubble temperature of the incoming P when
// that lies above TL's, else TL itself.
inline float compressedLiquidTS(const StateF& s, float tl, float tcrit, float pcrit) {
  const float ts0 = incomingOrZeroOnRetry(s.TS), p0 = incomingOrZeroOnRetry(s.P);
  if (tl < ts0 && ts0 < tcrit && std::fabs(ts0) > 0.001f) return ts0;
  if (PSATMX(tl, 0.0f) < p0 && p0 < pcrit) return STMX(p0, 0.0f);
  return tl;
}

// Superheated-vapour loop on T with TS fixed (start by rule B1); with a
// closing step when `closing`.
template <class F>
Result vapourTLoop(StateF& s, float target, F f, float xlow, float tol, const char* yname,
                   int itypee, bool closing, const std::string& caller, const char* sub, int iprt) {
  s.T = ruleB1Vapour(s.T, s.TS);
  const float ts = s.TS;
  const auto fy = [&](float t) { return f(ts, t); };
  const Result r = iterateTo(s.T, target, fy, tLoop("T     ", xlow, kHighestT, tol, yname, itypee),
                             caller, sub, iprt);
  if (closing) s.T = vapourStep(s.T, ts, r.error, fy);
  return r;
}

// Subcooled-liquid loop on T with TS fixed (start by rule B1). clamp: the
// closing step keeps T not above TS.
template <class F>
Result liquidTLoop(StateF& s, float target, F f, float tol, const char* yname, int itypee,
                   bool closing, const std::string& caller, const char* sub, int iprt,
                   bool clamp = true) {
  s.T = ruleB1Liquid(s.T, s.TS);
  const float ts = s.TS;
  const Result r = iterateTo(s.T, target, f, tLoop("T     ", kLowestT, ts, tol, yname, itypee),
                             caller, sub, iprt);
  if (closing) s.T = clamp ? liquidStep(s.T, ts, r.error, f) : closingStep(s.T, r.error, f, true);
  return r;
}

// A loop on TS from its start with the target fixed.
template <class F>
Result tsLoop(StateF& s, F yc, float target, float xhigh, float tol, const char* yname, int itypee,
              int n, const std::string& caller, const char* sub, int iprt,
              const char* xname = "TS    ") {
  return iterateTo(s.TS, target, yc, tLoop(xname, kLowestT, xhigh, tol, yname, itypee, n), caller,
                   sub, iprt);
}

// A TS loop on f(TS) = target closed by a backward step, then T := TS + dt;
// false when the solver must return (ISTAT 1).
template <class F>
bool closedTsLoop(StateF& s, F f, float target, float dt, float tcrit, float tol, const char* yname,
                  const std::string& caller, const char* sub, int iprt, int& istat,
                  const char* xname = "TS    ") {
  const Result r = tsLoop(s, f, target, tcrit, tol, yname, 0, 201, caller, sub, iprt, xname);
  s.TS = closingStep(s.TS, r.error, f, true);
  s.T = s.TS + dt;
  return !failed(r, s.TS, kLowestT, tcrit, istat);
}

// The closing step of an inner vapour loop at TS: backward when T - 0.01 >=
// TS (Backward) or > TS (Strict), or always forward (Forward); then not below
// TS.
enum class VapourClose { Backward, Strict, Forward };

// Inner superheated loop on T at the current TS, started by rule B1 (or from
// max(T, TS) with fromMax).
template <class F>
Result innerVapourT(StateF& s, float target, F f, float tol, const char* yname, int n,
                    const std::string& caller, const char* sub, int iprt,
                    VapourClose close = VapourClose::Backward, bool fromMax = false) {
  const float ts = s.TS;
  s.T = fromMax ? std::max(s.T, ts) : ruleB1Vapour(s.T, ts);
  const auto fy = [&](float t) { return f(ts, t); };
  const Result r = iterateTo(s.T, target, fy, tLoop("T     ", ts, kHighestT, tol, yname, 0, n),
                             caller, sub, iprt);
  switch (close) {
  case VapourClose::Backward:
    s.T = vapourStep(s.T, ts, r.error, fy);
    break;
  case VapourClose::Strict:
    s.T = std::max(closingStep(s.T, r.error, fy, s.T - kStep > ts), ts);
    break;
  case VapourClose::Forward:
    s.T = std::max(closingStep(s.T, r.error, fy, false), ts);
    break;
  }
  return r;
}

// Quality loop at temperature t from the X slot cut to 0..1.
template <class F>
Result qualityLoop(StateF& s, float t, float target, F f, float tol, const char* yname, int itypee,
                   int n, const std::string& caller, const char* sub, int iprt) {
  s.X = cut01(s.X);
  return iterateTo(
      s.X, target, [&](float x) { return f(t, x); }, xLoop(0.0f, 1.0f, tol, yname, itypee, n),
      caller, sub, iprt);
}

// Inner quality loop at the current TS.
template <class F>
Result innerX(StateF& s, float target, F f, float tol, const char* yname, int n,
              const std::string& caller, const char* sub, int iprt) {
  return qualityLoop(s, s.TS, target, f, tol, yname, 0, n, caller, sub, iprt);
}

} // namespace lnw::fluvap::blend
