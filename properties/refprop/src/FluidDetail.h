// Helpers shared by the parts of the equation-of-state engine.
#pragma once

#include "Fluid.h"

#include "common/Error.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

namespace lnw::refprop::detail {

// Flash outputs that a two-phase state does not define.
inline constexpr double kUndefined = -9999980.0;
// Relative margin by which the range limits are widened against rounding.
inline constexpr double kEdge = 1e-9;
// Lowest pressure in kPa the routines take: far below any state of interest,
// and high enough that the vapour density stays a normal number.
inline constexpr double kMinPressure = 1e-100;
// Smallest reduced density used, so that the ideal-gas limit D = 0 stays finite.
inline constexpr double kMinDelta = 1e-200;
// Half the width of the bracket about a near-critical Newton's root that
// must hold the search's root.
inline constexpr double kBracketWidth = 1e-12;

// A number no other set of a fluid's exponents has had in this process.
inline std::uint64_t newPowersId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

inline std::string num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

[[noreturn]] inline void fail(int code, const char* routine, const std::string& what) {
  raise(code, routine, std::string("[") + routine + " error " + std::to_string(code) + "] " + what);
}

// A single-phase flash of (p, h) whose phase has no state there: a liquid
// enthalpy above the saturated liquid's, a vapour enthalpy below the
// saturated vapour's (inside the two-phase region or in the other phase), or
// a liquid below the triple-point pressure. The equation's range holds it;
// the phase does not.
[[noreturn]] inline void failNoPhase(int kph, double p, double h) {
  fail(kErrDensityRoot, "PHFL1",
       std::string("no ") + (kph == 1 ? "liquid" : "vapour") + " at p = " + num(p) +
           " kPa with h = " + num(h) + " J/mol: the state of that enthalpy is " +
           (kph == 1 ? "two-phase or vapour" : "two-phase or liquid"));
}

// Where an enthalpy h lies against the saturated phase kph's own hs (at
// temperature T, gas constant R) for a single-phase flash: 1 beyond it (in
// the two-phase region or the other phase), 0 at it, -1 inside the phase. At
// it means to a billionth of hs (of R T near 0): a caller's enthalpy of the
// saturated phase, converted to its units and back, is that phase.
inline int sideOfSaturated(double h, double hs, double R, double T, int kph) {
  const double beyond = kph == 1 ? h - hs : hs - h;
  if (std::fabs(beyond) <= 1e-9 * std::max(std::fabs(hs), R * T)) return 0;
  return beyond > 0 ? 1 : -1;
}

// Root of f, rising on [a, b] (f(a) <= 0 <= f(b)), by the Illinois variant
// of the false-position method; ends when the bracket is below tol |x|.
// Where the root lies so close to an end that the secant's point rounds onto
// it, a thousandth of the bracket from that end is tried instead of the
// middle (which would close in on the root by halves only).
template <class F>
double risingRootFP(F&& f, double a, double b, double fa, double fb, double tol) {
  double x = a;
  int side = 0;
  for (int it = 0; it < 200; ++it) {
    x = (fb - fa) != 0 ? b - fb * (b - a) / (fb - fa) : 0.5 * (a + b);
    if (!(x > a && x < b)) {
      const double edge = 1e-3 * (b - a);
      x = !std::isfinite(x) ? 0.5 * (a + b) : x <= a ? a + edge : b - edge;
      if (!(x > a && x < b)) x = 0.5 * (a + b);
    }
    const double fx = f(x);
    if (fx == 0) return x;
    if (fx > 0) {
      b = x;
      fb = fx;
      if (side == 1) fa *= 0.5;
      side = 1;
    } else {
      a = x;
      fa = fx;
      if (side == -1) fb *= 0.5;
      side = -1;
    }
    if (b - a <= tol * std::fabs(x)) return 0.5 * (a + b);
  }
  fail(kErrFlashConverge, "FLASH", "flash did not converge");
}

// Root of f, rising on [a, b], by risingRootFP where the values at the ends
// (fa and fb, or f's there) bracket it; otherwise (an end already past zero,
// at the edge of a region) by bisection, which closes in on that end from
// inside: returns the last point f was evaluated at.
template <class F>
double risingRootOrBisectFrom(F&& f, double a, double b, double fa, double fb, double tol) {
  if (fa < 0 && fb > 0) return risingRootFP(f, a, b, fa, fb, tol);
  double m = a;
  for (int it = 0; it < 200; ++it) {
    m = 0.5 * (a + b);
    (f(m) > 0 ? b : a) = m;
    if (b - a <= tol * b) break;
  }
  return m;
}
template <class F> double risingRootOrBisect(F&& f, double a, double b, double tol) {
  const double fa = f(a), fb = f(b);
  return risingRootOrBisectFrom(f, a, b, fa, fb, tol);
}

// Newton's method inside a bracket falls back to bisection when the bracket
// has not shrunk to a quarter within four steps.
class BracketWatch {
public:
  explicit BracketWatch(double width) : last_(width) {}
  bool operator()(double a, double b, int it) {
    if (it % 4 != 3) return false;
    const bool slow = (b - a) > 0.25 * last_;
    last_ = b - a;
    return slow;
  }

private:
  double last_;
};

// Root of a rising function in the bracket [a, b] (value at a at most 0, at b
// at least 0) by Newton's method kept inside the bracket, from x; a step that
// leaves the bracket, or a bracket that shrinks slowly, is replaced by
// bisection. f(x, df) gives the value and sets the derivative. Ends when a step
// or the bracket is below tol |x|; false after maxIt steps.
template <class F>
bool risingRoot(F&& f, double a, double b, double& x, double tol, int maxIt = 300) {
  BracketWatch slow(b - a);
  for (int it = 0; it < maxIt; ++it) {
    double df;
    const double v = f(x, df);
    if (v == 0) return true;
    (v > 0 ? b : a) = x;
    double xn = x - v / df;
    if (!(df > 0) || !(xn > a && xn < b) || slow(a, b, it)) xn = 0.5 * (a + b);
    const bool done = std::fabs(xn - x) <= tol * std::fabs(x) || b - a <= tol * std::fabs(x);
    x = xn;
    if (done) return true;
  }
  return false;
}

// The root of f (rising) close to x, a root of values near f's: the bracket
// from x to the side f's sign at x points to, twice Newton's step wide (a
// trillionth of x at least), widened by doubling up to a ten-millionth of x
// (within [lo, hi]), then risingRoot within it from Newton's step. False
// where no such bracket holds a root.
template <class F> bool rootNear(F&& f, double lo, double hi, double& x, double tol) {
  double df;
  const double v = f(x, df);
  if (v == 0) return true;
  const double newton = df > 0 ? x - v / df : x;
  double a = x, b = x, w = std::max(1e-12 * std::fabs(x), 2.0 * std::fabs(newton - x));
  bool found = false;
  for (int k = 0; k < 18 && !found && w <= 1e-7 * std::fabs(x); ++k, w *= 2.0) {
    const double t = v > 0 ? std::max(x - w, lo) : std::min(x + w, hi);
    const double u = f(t, df);
    (v > 0 ? a : b) = t;
    found = v > 0 ? u <= 0 : u >= 0;
    if (u == 0) {
      x = t;
      return true;
    }
    if (t == lo || t == hi) break;
  }
  if (!found) return false;
  x = newton > a && newton < b ? newton : 0.5 * (a + b);
  return risingRoot(f, a, b, x, tol, 100);
}

// True when rises(D), whether the pressure rises with the density at D, holds
// between the densities a and b (both positive, in either order): at both
// ends and at points at most 2 % apart between them (at most 2000; over a
// wider span the points spread further). The unstable region of a
// subcritical isotherm spans far more than that.
template <class F> bool risesBetween(F&& rises, double a, double b) {
  if (a > b) std::swap(a, b);
  if (!(a > 0) || !std::isfinite(b)) return false;
  const int n = std::clamp(static_cast<int>(std::ceil(std::log(b / a) / std::log(1.02))), 1, 2000);
  const double ratio = std::pow(b / a, 1.0 / n);
  double d = a;
  for (int k = 0; k < n; ++k, d *= ratio)
    if (!rises(d)) return false;
  return rises(b);
}

// The properties at (T, D) from the reduced Helmholtz energy: the ideal part
// a0 (without its ln delta, given apart) with its derivatives tau a0_t and
// tau^2 a0_tt, the residual part r, the gas constant R and the molar mass M.
inline State stateFrom(double T, double D, double R, double M, double a0, double lnDelta,
                       double a0t, double a0tt, const Derivs& r) {
  const double RT = R * T;
  State s;
  s.T = T;
  s.D = D;
  s.p = D * RT * (1.0 + r.d);
  s.e = RT * (a0t + r.t);
  s.h = RT * (1.0 + a0t + r.t + r.d);
  s.s = R * (a0t + r.t - a0 - lnDelta - r.a);
  s.g = RT * (1.0 + a0 + lnDelta + r.a + r.d);
  s.cv = -R * (a0tt + r.tt);
  const double num = 1.0 + r.d - r.dt;
  const double den = 1.0 + 2.0 * r.d + r.dd;
  s.cp = den != 0.0 ? s.cv + R * num * num / den : kUndefined;
  const double w2 = 1000.0 * RT / M * (den - num * num / (a0tt + r.tt));
  s.w = w2 > 0 ? std::sqrt(w2) : 0.0;
  s.dpdD = RT * den;
  s.dpdT = D * R * num;
  return s;
}

inline int integral(double x) {
  return (x == std::floor(x) && x >= 0 && x < 16) ? static_cast<int>(x) : -1;
}

inline void add(Derivs& r, double v, double g1, double g2, double h1, double h2, double c12) {
  r.a += v;
  r.d += v * g1;
  r.dd += v * (g1 * g1 + g2);
  r.t += v * h1;
  r.tt += v * (h1 * h1 + h2);
  r.dt += v * (g1 * h1 + c12);
}

} // namespace lnw::refprop::detail
