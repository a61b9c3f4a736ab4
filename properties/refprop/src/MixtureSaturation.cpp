// Mixtures: bubble and dew points (Newton's method from Raoult's law, from
// the traced curve or bracketed by the stability of the bulk phase), and what
// a request starts from.
#include "Mixture.h"

#include "FluidDetail.h"
#include "MixtureSolvers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace lnw::refprop {

using namespace detail;
using namespace solvers;

double Mixture::psatGuess(int i, double T) const {
  const auto u = static_cast<std::size_t>(i);
  const Fluid& f = *c_[u];
  if (T >= f.tTriple() && T < 0.999 * f.tCritSat()) {
    try {
      return f.satT(T, 1).pl;
    } catch (const lnw::Error&) {
    }
  }
  return pspc_[u] * std::exp(psA_[u] * (1.0 - psTc_[u] / T));
}

double Mixture::raoultT(double p, const Composition& z, int kph) const {
  // Raoult's law: the bubble point where sum z ps = p, the dew point where
  // sum z / ps = 1 / p; both rise with T.
  auto g = [&](double T) {
    double s = 0;
    for (int i = 0; i < n_; ++i) {
      const auto u = static_cast<std::size_t>(i);
      if (z[u] <= 0) continue;
      const double ps = psatGuess(i, T);
      s += kph == 1 ? z[u] * ps / p : z[u] * p / ps;
    }
    return kph == 1 ? std::log(s) : -std::log(s);
  };
  double a = 0.3 * *std::min_element(psTc_.begin(), psTc_.end());
  double b = 2.0 * *std::max_element(psTc_.begin(), psTc_.end());
  for (int it = 0; it < 100 && b - a > 1e-6; ++it) {
    const double m = 0.5 * (a + b);
    (g(m) < 0 ? a : b) = m;
  }
  return 0.5 * (a + b);
}

bool Mixture::newtonSat(bool givenT, double value, int kph, const Composition& z, double* u,
                        Equilibrium& e, int iterations) const {
  return newtonSplit(givenT, value, kph == 1 ? 0.0 : 1.0, z, u, e, iterations);
}

void Mixture::raoultStart(bool givenT, double value, int kph, const Composition& z,
                          double* u) const {
  const int n = n_;
  const double T = givenT ? value : raoultT(value, z, kph);
  double p = value;
  if (givenT) {
    double s = 0;
    for (int i = 0; i < n; ++i) {
      const double ps = psatGuess(i, T);
      s += kph == 1 ? z[static_cast<std::size_t>(i)] * ps : z[static_cast<std::size_t>(i)] / ps;
    }
    p = kph == 1 ? s : 1.0 / s;
  }
  for (int i = 0; i < n; ++i)
    u[i] = std::log(psatGuess(i, T) / p);
  u[n] = std::log(givenT ? p : T);
}

Mixture::Equilibrium Mixture::saturate(bool givenT, double value, int kph,
                                       const Composition& z) const {
  try {
    return saturateByNewton(givenT, value, kph, z);
  } catch (const lnw::Error& err) {
    Equilibrium e;
    if (saturateByStability(givenT, value, kph, z, e)) return e;
    throw;
  }
}

Mixture::Equilibrium Mixture::pointFromRaoult(bool givenT, double value, int kph,
                                              const Composition& z) const {
  // (A point depends on its givens and z alone: the searches ask for the
  // same ones again and again, at the same temperatures of a composition
  // from request to request, and take the last ones made.)
  for (const RaoultPoint& k : raoultPoints_)
    if (k.valid && k.givenT == givenT && k.value == value && k.kph == kph && k.z == z) {
      if (!k.found)
        fail(kErrSatConverge, givenT ? "SATT" : "SATP", "no point from Raoult's law's start");
      return k.e;
    }
  double u[kMaxComponents + 1];
  Equilibrium e;
  raoultStart(givenT, value, kph, z, u);
  const bool found = newtonSat(givenT, value, kph, z, u, e, 12);
  raoultPoints_[raoultNext_] = {true, givenT, value, kph, z, found, e};
  raoultNext_ = (raoultNext_ + 1) % raoultPoints_.size();
  if (!found) fail(kErrSatConverge, givenT ? "SATT" : "SATP", "no point from Raoult's law's start");
  return e;
}

bool Mixture::isBoundary(const Equilibrium& e, int kph, const Composition& z) const {
  try {
    const bool bubble = kph == 1;
    return !stability(e.T, e.p, z, bubble ? e.Dl : e.Dv, false, nullptr, bubble ? &e.y : &e.x,
                      bubble ? e.Dv : e.Dl)
                .unstable;
  } catch (const lnw::Error&) {
    return false;
  }
}

Mixture::Equilibrium Mixture::boundary(bool givenT, double value, int kph,
                                       const Composition& z) const {
  const Equilibrium e = saturate(givenT, value, kph, z);
  if (isBoundary(e, kph, z)) return e;
  // Within a few percent of the reducing temperature, where the stable
  // states are placed by the points (stateNearTheEnd) and the tangent-plane
  // distances are a billionth and less, the point stands where no change of
  // z's stability is found to settle on.
  Reducing red;
  reducing(z, red, false);
  if (e.T >= kNearTheEnd * red.Tr) try {
      return boundaryByStability(givenT, value, kph, z, e);
    } catch (const lnw::Error& err) {
      if (err.number() != kErrSatConverge) throw;
      return e;
    }
  return boundaryByStability(givenT, value, kph, z, e);
}

Mixture::Equilibrium Mixture::boundaryByStability(bool givenT, double value, int kph,
                                                  const Composition& z,
                                                  const Equilibrium& e) const {
  // The point lies inside states where z is unstable (another phase, a
  // second liquid, comes before the incipient one). From it outwards, in
  // steps doubling from a hundredth of ln p or ln T, to where z is stable;
  // halved to 1e-7 between.
  const char* routine = givenT ? "SATT" : "SATP";
  const double toward = (givenT ? 1.0 : -1.0) * (kph == 2 ? -1.0 : 1.0);
  auto unstableAt = [&](double v, Stability* st) {
    const double T = givenT ? value : std::exp(v), p = givenT ? std::exp(v) : value;
    if (T < tLow(z) || T > tHigh(z) || p > pHigh(z)) return -1;
    try {
      const Stability s = stability(T, p, z, stableRoot(T, p, z, 0.0));
      if (st != nullptr) *st = s;
      return s.unstable ? 1 : 0;
    } catch (const lnw::Error&) {
      return -1;
    }
  };
  double inside = std::log(givenT ? e.p : e.T), outside = inside;
  bool hasOutside = false;
  for (int k = 0; k < 40 && !hasOutside; ++k) {
    outside = inside + toward * 0.01 * std::ldexp(1.0, k);
    const int u = unstableAt(outside, nullptr);
    if (u < 0) break;
    hasOutside = u == 0;
    if (!hasOutside) inside = outside;
  }
  if (!hasOutside) {
    if (kph == 1)
      fail(kErrFlash, routine,
           "no bubble point at " + std::string(givenT ? "T = " : "p = ") + num(value) +
               (givenT ? " K" : " kPa") +
               ": the liquid of the composition splits into two liquids");
    fail(givenT ? kErrSatTempHigh : kErrSatPresHigh, routine,
         "no dew point at " + std::string(givenT ? "T = " : "p = ") + num(value) +
             (givenT ? " K" : " kPa") + " where the vapour of the composition is stable");
  }
  for (int it = 0; it < 60 && std::fabs(outside - inside) > 1e-7; ++it) {
    const double mid = 0.5 * (inside + outside);
    (unstableAt(mid, nullptr) == 1 ? inside : outside) = mid;
  }
  Stability s;
  if (unstableAt(inside, &s) != 1)
    fail(kErrSatConverge, routine, "saturation not converged at the change of stability");
  const double T = givenT ? value : std::exp(inside), p = givenT ? std::exp(inside) : value;
  // At a bubble point the phase z splits off is a vapour; a second liquid
  // there is the boundary of two liquids.
  if (kph == 1 && !onVapourBranch(T, p, s.D, s.w))
    fail(kErrFlash, routine,
         "no bubble point at " + std::string(givenT ? "T = " : "p = ") + num(value) +
             (givenT ? " K" : " kPa") + ": the liquid of the composition splits into two liquids");
  double u[kMaxComponents + 1];
  for (int i = 0; i < n_; ++i) {
    const auto k = static_cast<std::size_t>(i);
    u[i] = std::log(kph == 2 ? z[k] / s.w[k] : s.w[k] / z[k]);
    if (!std::isfinite(u[i])) u[i] = 0.0;
  }
  u[n_] = inside;
  Equilibrium b;
  if (!newtonSat(givenT, value, kph, z, u, b) || !isBoundary(b, kph, z))
    fail(kErrSatConverge, routine, "saturation not converged at the change of stability");
  return b;
}

Mixture::Equilibrium Mixture::saturateByNewton(bool givenT, double value, int kph,
                                               const Composition& z) const {
  const char* routine = givenT ? "SATT" : "SATP";
  const int n = n_;
  const std::string where = (givenT ? "T = " + num(value) + " K" : "p = " + num(value) + " kPa");
  const int noneCode = givenT ? kErrSatTempHigh : kErrSatPresHigh;
  const std::string noneText =
      std::string("no ") + (kph == 1 ? "bubble" : "dew") + " point at " + where +
      " (at or beyond the critical point of the mixture, or no convergence)";
  keepFor(z);
  const Curve& known = curve_[kph == 1 ? 0 : 1];
  // Where the curve of this kind has been traced, the start it gives (close
  // to the end of the curve, where Raoult's law starts Newton's method too
  // far off, the only one that reaches its point); a value beyond the end of
  // a curve followed to its end has no point.
  double u[kMaxComponents + 1];
  Equilibrium e;
  // Where a curve starts Newton's method (close to its end and its turns,
  // where the points of a value are ill-conditioned) the equations' miss of
  // 1e-10 leaves the point's T or p to 1e-10 of itself and its densities to
  // 1e-6, as far from it as its start was: one step more settles it to what
  // the equations resolve, from any start.
  auto settle = [&]() {
    double v[kMaxComponents + 1];
    std::copy(u, u + n + 1, v);
    Equilibrium f;
    if (newtonSplit(givenT, value, kph == 1 ? 0.0 : 1.0, z, v, f, 4, true)) e = f;
    return true;
  };
  bool within = false; // within the reach of a curve traced to its end
  auto onCurve = [&]() {
    double end = 0;
    const CurveStart start = curveStart(givenT, value, kph, z, u, end);
    within = start != CurveStart::None && curve(kph, z).complete;
    if (start == CurveStart::Beyond && within)
      fail(noneCode, routine,
           std::string("no ") + (kph == 1 ? "bubble" : "dew") + " point at " + where +
               ": beyond the end of the curve at " + num(end) + (givenT ? " K" : " kPa"));
    if (start != CurveStart::Found) return false;
    // From the curve Newton's method settles in a few steps; where it does
    // not (within a hair of a turn of the curve, where the equations resolve
    // the value that turns no better than 1e-9 of it) nothing finds a point.
    if (newtonSat(givenT, value, kph, z, u, e, 20)) return settle();
    if (within) fail(noneCode, routine, noneText);
    return false;
  };
  if (known.traced && onCurve()) return e;
  // A value beyond the end of a built-in curve is refused at once, as after
  // a trace, without Newton's method from Raoult's law (twenty steps that do
  // not settle there).
  double builtInEnd = 0;
  if (!known.traced && beyondBuiltIn(givenT, value, kph, z, &builtInEnd)) {
    onCurve();
    fail(noneCode, routine,
         std::string("no ") + (kph == 1 ? "bubble" : "dew") + " point at " + where +
             ": beyond the end of the curve at about " + num(builtInEnd) +
             (givenT ? " K" : " kPa"));
  }
  // A temperature at or above the reducing temperature lies beyond the reach
  // of Raoult's law (close to the end of the curve, or past it, where its
  // twenty steps settle nowhere): the curve is traced first and answers,
  // point or refusal; Raoult's law only where it gives no start.
  auto aboveReducing = [&]() {
    Reducing red;
    reducing(z, red, false);
    return value >= red.Tr;
  };
  if (!known.traced && givenT && aboveReducing() && onCurve()) return e;
  // From Raoult's law Newton's method settles in three to six steps where it
  // settles at all; twenty bound what it costs where it does not (close to
  // the end of the curve, where the curve starts it instead).
  raoultStart(givenT, value, kph, z, u);
  if (newtonSat(givenT, value, kph, z, u, e, 20)) return e;
  if (!known.traced && onCurve()) return e;
  // Close to the critical point the first guess is too far off: start from
  // the point at 80 % of the reducing temperature and follow the curve in
  // steps, each solution the first guess of the next.
  Reducing red;
  reducing(z, red, false);
  const double T0 = 0.8 * red.Tr;
  const double target = std::log(value);
  double start = 0;
  bool ok = false;
  if (givenT) {
    if (value > T0) {
      for (int i = 0; i <= n; ++i)
        u[i] = 0;
      ok = trySaturateFrom(true, T0, kph, z, u, e);
      start = std::log(T0);
    }
  } else {
    ok = trySaturateFrom(true, T0, kph, z, u, e);
    if (ok && e.p < value) {
      u[n] = std::log(T0);
      start = std::log(e.p);
    } else {
      ok = false;
    }
  }
  if (ok) {
    double at = start, step = (target - start) / 8.0;
    double last[kMaxComponents + 1];
    for (int it = 0; it < 200 && at != target && std::fabs(step) > 1e-9; ++it) {
      const double next = std::fabs(target - at) <= std::fabs(step) ? target : at + step;
      std::copy(u, u + n + 1, last);
      if (newtonSat(givenT, std::exp(next), kph, z, u, e)) {
        at = next;
        step *= 1.5;
      } else {
        std::copy(last, last + n + 1, u);
        step *= 0.3;
      }
    }
    if (at == target) return e;
    // Given p, within the last hundredths of a kelvin of the curve's end
    // Newton's method on ln T stalls short of pressures that the points of
    // a temperature reach: from the last point found (below the pressure)
    // the point of the pressure is bracketed in T by points of temperatures
    // and solved there.
    if (!givenT && throughTemperature(value, kph, z, u, std::exp(at), e)) return e;
  }
  fail(noneCode, routine, noneText);
}

bool Mixture::throughTemperature(double p, int kph, const Composition& z, const double* u0,
                                 double p0, Equilibrium& e) const {
  const int n = n_;
  // The point of T from the unknowns u (ln K, ln p) of the point of a
  // temperature from nearby (updated): p(T) rises with T up to the end of
  // the curve, where none is found. Newton's method's reach shrinks there to
  // thousandths of a kelvin: where it fails from `from` the curve is
  // followed to T in steps, each solution the start of the next.
  auto pointOf = [&](double from, double T, double* u, Equilibrium& out) {
    double v[kMaxComponents + 1];
    std::copy(u, u + n + 1, v);
    if (newtonSat(true, T, kph, z, u, out)) return true;
    if (!followFamily(from, T, v, n + 1, 40, 0.3, 1e-9 * T,
                      [&](double at, double* w) { return newtonSat(true, at, kph, z, w, out); }))
      return false;
    std::copy(v, v + n + 1, u);
    return true;
  };
  // The lower end: the last point found below p (at p0), made again as the
  // point of its temperature.
  double ua[kMaxComponents + 1], ub[kMaxComponents + 1];
  std::copy(u0, u0 + n, ua);
  ua[n] = std::log(p0);
  double a = std::exp(u0[n]);
  Equilibrium ea, eb;
  if (!pointOf(a, a, ua, ea) || !(ea.p < p)) return false;
  // The upper end: steps of T doubling from a ten-thousandth of a kelvin
  // until the point's pressure reaches p or there is no point.
  double b = a;
  bool hasB = false;
  for (int it = 0; it < 40 && !hasB; ++it) {
    b = a + 1e-4 * std::ldexp(1.0, it);
    if (b > tHigh(z)) return false;
    std::copy(ua, ua + n + 1, ub);
    if (!pointOf(a, b, ub, eb)) break;
    hasB = eb.p >= p;
    if (!hasB) {
      a = b;
      ea = eb;
      std::copy(ub, ub + n + 1, ua);
    }
  }
  // False position on T (Illinois: the end kept twice has its residual
  // halved) where both ends have a point, bisection where the upper one has
  // none; each point started from the lower end's.
  double fa = ea.p - p, fb = hasB ? eb.p - p : 0;
  int kept = 0;
  for (int it = 0; it < 100 && b - a > 1e-13 * b && !(std::fabs(fa) <= 1e-13 * p); ++it) {
    double m = hasB && fb > fa ? a - fa * (b - a) / (fb - fa) : 0.5 * (a + b);
    if (!(m > a && m < b)) m = 0.5 * (a + b);
    double um[kMaxComponents + 1];
    std::copy(ua, ua + n + 1, um);
    Equilibrium em;
    const bool has = pointOf(a, m, um, em);
    if (has && em.p < p) {
      a = m;
      ea = em;
      fa = em.p - p;
      std::copy(um, um + n + 1, ua);
      if (++kept >= 2 && hasB) fb *= 0.5;
    } else {
      b = m;
      hasB = has;
      fb = has ? em.p - p : 0;
      kept = 0;
    }
  }
  // The point of p from the bracket's lower end, else that end itself where
  // its pressure is p to what the points of a temperature resolve.
  std::copy(ua, ua + n, ub);
  ub[n] = std::log(ea.T);
  if (newtonSat(false, p, kph, z, ub, e) && std::fabs(e.T - ea.T) <= 1e-6 * ea.T) return true;
  if (!(std::fabs(fa) <= 1e-9 * p)) return false;
  e = ea;
  e.p = p;
  return true;
}

bool Mixture::trySaturateFrom(bool givenT, double value, int kph, const Composition& z, double* u,
                              Equilibrium& e) const {
  try {
    e = saturate(givenT, value, kph, z);
  } catch (const lnw::Error&) {
    return false;
  }
  for (int i = 0; i < n_; ++i) {
    const auto k = static_cast<std::size_t>(i);
    u[i] = std::log(e.y[k] / e.x[k]);
  }
  u[n_] = std::log(givenT ? e.p : e.T);
  return true;
}

bool Mixture::trySaturate(bool givenT, double value, int kph, const Composition& z,
                          Equilibrium& e) const {
  try {
    e = saturate(givenT, value, kph, z);
    return true;
  } catch (const lnw::Error&) {
    return false;
  }
}

// The bubble or dew point: the bulk phase and the incipient phase in
// equilibrium, both at the point's temperature and pressure, each at its own
// composition.
SatPoint Mixture::point(const Equilibrium& e) {
  SatPoint r;
  r.T = e.T;
  r.p = e.p;
  r.Dl = e.Dl;
  r.Dv = e.Dv;
  r.xl = e.x;
  r.xv = e.y;
  return r;
}

SatPoint Mixture::satT(double T, int kph, const Composition& x) const {
  const Composition z = normalised(x, "SATT");
  if (!std::isfinite(T)) fail(kErrInput, "SATT", "temperature is not a number");
  if (T < tLow(z))
    fail(kErrTempLow, "SATT", "temperature " + num(T) + " K is below the lower limit");
  if (T > tHigh(z)) fail(kErrTempHigh, "SATT", "temperature " + num(T) + " K is above the limit");
  beginRequest(z);
  return point(boundary(true, T, kph == 2 ? 2 : 1, z));
}

SatPoint Mixture::satP(double p, int kph, const Composition& x) const {
  const Composition z = normalised(x, "SATP");
  if (!std::isfinite(p)) fail(kErrInput, "SATP", "pressure is not a number");
  if (!(p > 0)) fail(kErrPressure, "SATP", "pressure " + num(p) + " kPa is not positive");
  if (p > pHigh(z)) fail(kErrPressure, "SATP", "pressure " + num(p) + " kPa is above the limit");
  beginRequest(z);
  const Equilibrium e = boundary(false, p, kph == 2 ? 2 : 1, z);
  if (e.T < tLow(z) || e.T > tHigh(z))
    fail(kErrSatPresLow, "SATP",
         "the saturation temperature at p = " + num(p) + " kPa is outside the range");
  return point(e);
}

void Mixture::keepFor(const Composition& z) const {
  if (limitX_ != z) forget(z);
}

void Mixture::beginRequest(const Composition& z) const {
  shift(z);
  forget(z);
}

void Mixture::forget(const Composition& z) const {
  limitX_ = z;
  for (Curve& c : curve_)
    c.traced = c.complete = false;
  nearEnd_.valid = false;
  for (BuiltInTops& tops : builtInTops_)
    tops.known = false;
}

// The end of the saturation curves

} // namespace lnw::refprop
