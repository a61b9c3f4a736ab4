// The flashes: states from two given properties, single and two-phase.
#include "Fluid.h"
#include "FluidDetail.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lnw::refprop {

using namespace detail;

// ---------------------------------------------------------------------------
// Flashes

double Fluid::tLow() const { return Ttp_ * (1.0 - kEdge); }
double Fluid::tHigh() const { return Tmax_ * (1.0 + kEdge); }

void Fluid::checkT(double T) const {
  if (!std::isfinite(T)) fail(kErrInput, "FLASH", "temperature is not a number");
  if (T < tLow())
    fail(kErrTempLow, "FLASH",
         "temperature " + num(T) + " K is below the triple point " + num(Ttp_) + " K");
  if (T > tHigh())
    fail(kErrTempHigh, "FLASH",
         "temperature " + num(T) + " K is above the upper limit " + num(Tmax_) + " K");
}

void Fluid::checkP(double p) const {
  if (!std::isfinite(p)) fail(kErrInput, "FLASH", "pressure is not a number");
  if (p <= 0) fail(kErrPressure, "FLASH", "pressure " + num(p) + " kPa is not positive");
  if (p < kMinPressure)
    fail(kErrPressure, "FLASH",
         "pressure " + num(p) + " kPa is below the lower limit " + num(kMinPressure) + " kPa");
  if (p > pmax_ * (1.0 + kEdge))
    fail(kErrPressure, "FLASH",
         "pressure " + num(p) + " kPa is above the upper limit " + num(pmax_) + " kPa");
}

void Fluid::checkD(double D, const char* routine, bool zeroAllowed) const {
  if (!std::isfinite(D)) fail(kErrDensity, routine, "density is not a number");
  if (D < 0 || (D == 0 && !zeroAllowed))
    fail(kErrDensity, routine,
         "density " + num(D) + " mol/L must be " + (zeroAllowed ? "positive or 0" : "positive"));
  if (D > Dmax_ * (1.0 + 1e-6))
    fail(kErrDensity, routine,
         "density " + num(D) + " mol/L is above the highest density of the equation " + num(Dmax_) +
             " mol/L");
}

bool Fluid::inRange(double T, double D) const {
  if (!std::isfinite(T) || !std::isfinite(D) || T < tLow() || T > tHigh() || D < 0 ||
      D > Dmax_ * (1.0 + 1e-6))
    return false;
  const double p = D > 0 ? pressure(T, D) : 0.0;
  return std::isfinite(p) && p <= pmax_ * (1.0 + kEdge);
}

// A single-phase state of a density flash lies in the range of the equation:
// a positive, finite pressure not above the upper limit.
Flash Fluid::checkedState(const Flash& f, const char* routine) const {
  if (!(f.p > 0) || !std::isfinite(f.p) || f.p > pmax_ * (1.0 + kEdge))
    fail(kErrDensity, routine,
         "the state at " + num(f.T) + " K and " + num(f.D) +
             " mol/L lies outside the range of the equation (p = " + num(f.p) + " kPa)");
  return f;
}

Flash Fluid::single(double T, double D, double q) const {
  const State s = state(T, D);
  return {T, s.p, D, D, D, q, s.e, s.h, s.s, s.cv, s.cp, s.w};
}

Fluid::TwoPhase Fluid::twoPhaseAtP(double p, bool quick) const {
  double Ts;
  const Saturation s = satP(p, 1, Ts, false, quick);
  const State l = state(s.Tl, s.Dl), v = state(s.Tv, s.Dv);
  return {s.Tl, s.Tv, s.Dl, s.Dv, l.h, v.h, l.s, v.s, l.e, v.e};
}

bool Fluid::distinct(const TwoPhase& tp) { return tp.Dl - tp.Dv > 1e-2 * tp.Dl; }

Flash Fluid::mix(const TwoPhase& tp, double p, double q) const {
  Flash f;
  f.T = tp.Tl + q * (tp.Tv - tp.Tl);
  f.p = p;
  f.Dl = tp.Dl;
  f.Dv = tp.Dv;
  f.D = 1.0 / ((1.0 - q) / tp.Dl + q / tp.Dv);
  f.q = q;
  f.h = (1.0 - q) * tp.hl + q * tp.hv;
  f.s = (1.0 - q) * tp.sl + q * tp.sv;
  f.e = (1.0 - q) * tp.el + q * tp.ev;
  f.cv = f.cp = f.w = kUndefined;
  return f;
}

Flash Fluid::tpFlash(double T, double p) const {
  checkT(T);
  checkP(p);
  if (T >= TcSat_) return single(T, density(T, p, 0), kQualitySupercritical);
  const double pb = bubblePressure(T);
  if (p >= pb) {
    try {
      return single(T, densityAlong(T, p, 1, 0.0, true), kQualityLiquid);
    } catch (const lnw::Error& e) {
      // Within a few ten-thousandths of a kelvin of a pure fluid's critical
      // point the saturation curve's liquid density and pressure agree with
      // the equation only to their fit, and at the bubble pressure its
      // search finds no root on the liquid's branch: the saturated liquid
      // of the curve, where its pressure is p to the check's millionth.
      if (e.number() != kErrDensityRoot || pseudo_) throw;
      const double Dl = satT(T, 1).Dl;
      if (!(std::fabs(pressure(T, Dl) - p) <= 1e-6 * p)) throw;
      return single(T, Dl, kQualityLiquid);
    }
  }
  if (p >= pb * (1.0 - 1e-6)) {
    // The liquid a millionth below the bubble pressure, where the equation
    // has a liquid root there. Close to the end of a blend's curves it has
    // none (the one root left is lighter than the critical density, and a
    // millionth of the pressure spans the whole density of the glide): the
    // state is the split, as the flashes of a density or of a pressure with
    // h or s find it.
    // Within a few thousandths of a kelvin of a pure fluid's critical point
    // its liquid spinodal lies above that millionth: no liquid root, and the
    // state is the vapour, as the other flashes find it.
    try {
      return single(T, pseudo_ ? density(T, p, 1) : densityAlong(T, p, 1, 0.0, true),
                    kQualityLiquid);
    } catch (const lnw::Error& e) {
      if (e.number() != kErrDensityRoot) throw;
    }
  }
  const double pd = dewPressure(T);
  if (p <= pd) {
    // Within a few thousandths of a kelvin of the end of a blend's dew curve
    // its dew vapour is denser than the critical density, its bubble liquid
    // less than a percent denser still: no vapour root by that test, but
    // the one root of the equation there, as where the phases are not
    // distinct.
    if (!pseudo_) {
      try {
        return single(T, densityAlong(T, p, 2, 0.0, true), kQualityVapour);
      } catch (const lnw::Error& e) {
        // A few ten-thousandths of a kelvin below the end of a pure fluid's
        // curve its vapour spinodal lies a hair from the saturated vapour,
        // and the root a hair below the dew pressure may fall on the far
        // side of the curve's fitted vapour density: the equation's root
        // within a millionth below the saturated vapour (by bisection: its
        // pressure is nearly flat there), where the flash of T and D gives
        // that vapour at p.
        if (e.number() != kErrDensityRoot) throw;
        double a = satT(T, 1).Dv, b = a;
        a *= 1.0 - 1e-6;
        if (!(pressure(T, a) <= p && pressure(T, b) >= p)) throw;
        for (int it = 0; it < 100 && b - a > 1e-15 * b; ++it) {
          const double m = 0.5 * (a + b);
          (pressure(T, m) < p ? a : b) = m;
        }
        const double D = a;
        const Flash f = tdFlash(T, D);
        if (!(f.q > 1) || !(std::fabs(f.p - p) <= 1e-6 * p)) throw;
        return single(T, D, kQualityVapour);
      }
    }
    try {
      return single(T, density(T, p, 2), kQualityVapour);
    } catch (const lnw::Error& e) {
      if (e.number() != kErrDensityRoot) throw;
    }
    const double D = solveDensity(T, p, 0, DcSat_);
    return single(T, D, D >= DcSat_ ? kQualityLiquid : kQualityVapour);
  }
  // At and above the end of a blend's saturation curves there is one phase,
  // as in the other flashes.
  if (p >= pcSat_) return single(T, densityAlong(T, p, 1, 0.0, true), kQualityLiquid);
  // Inside the glide of a blend: the quality moves linearly with temperature
  // from the bubble to the dew point of p.
  const TwoPhase tp = twoPhaseAtP(p);
  // Close to the end of the curves a blend's bubble liquid and dew vapour
  // may differ by less than the percent that sets two phases apart: no
  // split there, but its equation's state, as in the other flashes.
  if (!distinct(tp)) {
    const double D = densityAlong(T, p, 1, 0.0, true);
    return single(T, D, D >= DcSat_ ? kQualityLiquid : kQualityVapour);
  }
  const double q = tp.Tv > tp.Tl ? std::clamp((T - tp.Tl) / (tp.Tv - tp.Tl), 0.0, 1.0) : 0.0;
  Flash f = mix(tp, p, q);
  f.T = T;
  return f;
}

bool Fluid::phasesApart(double T) const {
  if (!(T < TcSat_)) return false;
  try {
    const Saturation s = satT(std::max(T, Ttp_), 1);
    return s.Dl - s.Dv > 1e-2 * s.Dl;
  } catch (const lnw::Error&) {
    return false;
  }
}

double Fluid::densityAlong(double T, double p, int kph, double guess, bool oneRoot) const {
  const bool fallback = oneRoot && (pseudo_ ? kph == 1 : kph == 1 || kph == 2);
  if (!fallback) return guess > 0 ? solveDensity(T, p, kph, guess) : density(T, p, kph);
  try {
    return guess > 0 ? solveDensity(T, p, kph, guess) : density(T, p, kph);
  } catch (const lnw::Error& e) {
    // Close to the end of a blend's curves (above the end of its dew curve,
    // or where its phases are not distinct), a little below its critical
    // temperature, the one root of an isobar grows lighter than the
    // critical density as the temperature rises: no liquid by that test,
    // yet the same root. In the last hair below the end of a pure fluid's
    // curve (where its saturated liquid and vapour are not apart, and the
    // flash of T and D gives the equation's own states) the isotherm's
    // roots of either side lie within that hair: the root there is the
    // state, as in the flash of T and D.
    if (e.number() != kErrDensityRoot || (!pseudo_ && phasesApart(T))) throw;
    return solveDensity(T, p, 0, guess > 0 ? guess : DcSat_);
  }
}

namespace {
// Half the width of the bracket about a near-critical Newton's root that
// must hold the search's root.
constexpr double kBracketWidth = 1e-12;
} // namespace

bool Fluid::quickAlongIsobar(double p) const {
  return pseudo_ && TfitMax_ > 0 && p >= ancPressure(pv_, TfitMax_) && p <= pcSat_ * (1.0 + 1e-3);
}

bool Fluid::nearCriticalPressure(double p) const {
  return !pseudo_ && std::fabs(p - pcSat_) <= 1e-3 * pcSat_;
}

double Fluid::tempFromPh(double p, double target, bool entropy, double Tlo, double Thi, int kph,
                         double& Dout, double T0, double D0) const {
  if (T0 > 0 && D0 > 0) {
    double T = T0, D = D0;
    if (newtonTD(p, target, entropy, kph, Tlo, Thi, T, D)) {
      Dout = D;
      return T;
    }
  }
  double Dg = 0, Tg = 0;
  // Close to the end of a blend's curves (above its fitted saturated
  // densities) the solver's density of each point does not settle and
  // walks its branch (some 200 evaluations of the equation a point): the
  // search there runs on the quick densities, and its root is then read
  // with the solver's.
  bool quick = false;
  auto F = [&](double T, double& dF) {
    // A pressure at or above the critical one below the critical temperature
    // is a compressed liquid. The density of the last temperature starts the
    // next one when the two are close.
    // (A blend's curves end below its equation's critical temperature: past
    // their end its root is the one the pressure takes.)
    const int k = kph != 0 ? kph : T < TcSat_ ? 1 : T < TcEos_ ? 0 : kph;
    const double guess = Dg > 0 && std::fabs(T - Tg) < 0.01 * T ? Dg : 0.0;
    double D = 0;
    if (quick && T > TfitMax_ && T < TcEos_ && (k == 1 || k == 2)) {
      D = blendDensity(T, p, k, guess > 0 ? guess : k == 1 ? DcSat_ : 0.5 * DcSat_, true);
      // (The vapour's branch without a root of its own: the solver's says so.)
      if (k == 2 && !rootPlausible(T, p, D, 2)) D = densityAlong(T, p, k, guess, false);
    } else {
      D = densityAlong(T, p, k, guess, k != 2 || !pseudo_);
    }
    Dg = D;
    Tg = T;
    const State s = state(T, D);
    dF = entropy ? s.cp / T : s.cp;
    return (entropy ? s.s : s.h) - target;
  };
  // Close to a pure fluid's critical point each point of the search along
  // the isobar solves a density slow to settle (the pressure is nearly flat
  // in it), and the search itself may crawl by halves towards a root close
  // to an end: Newton's method on T and D together from the end of the
  // curves, taken where the search's own values a trillionth of T either
  // side of it bracket the target (its root lies between them). (The density
  // of the root is resolved to some 1e-8 only there: Newton's, which meets
  // both p and the target.) Where the search of either phase ends on the
  // jump of the isobar across the equation's loop (the last hair below the
  // end of the curve, at or just above its end pressure) and misses the
  // target, Newton's state, which meets both givens, is the answer.
  double Tnewton = 0, Dnewton = 0;
  if (nearCriticalPressure(p)) {
    double T = TcSat_, D = DcSat_, dF;
    bool settled = false;
    try {
      const bool phase = newtonTD(p, target, entropy, kph, Tlo, Thi, T, D, &settled);
      if (settled) {
        Tnewton = T;
        Dnewton = D;
      }
      if (phase) {
        Dg = 0;
        const double below = F(T * (1.0 - kBracketWidth), dF);
        Dg = 0;
        if (below < 0 && F(T * (1.0 + kBracketWidth), dF) > 0) {
          Dout = D;
          return T;
        }
      }
    } catch (const lnw::Error&) {
      // No root of that phase there: the search decides.
    }
  }
  const char* what = entropy ? "entropy" : "enthalpy";
  double dlo, dhi;
  Dg = 0;
  const double flo = F(Tlo, dlo);
  if (flo > 0)
    fail(kErrTempLow, "FLASH",
         std::string(what) + " " + num(target) +
             " is below the lower limit of the equation at p = " + num(p) + " kPa");
  const double Dlo = Dg;
  Dg = 0;
  const double fhi = F(Thi, dhi);
  if (fhi < 0)
    fail(kErrTempHigh, "FLASH",
         std::string(what) + " " + num(target) +
             " is above the upper limit of the equation at p = " + num(p) + " kPa");
  if (flo == 0) {
    Dout = Dlo;
    return Tlo;
  }
  // (A pure fluid's upper end itself, where the search would close in on it
  // by halves: the band's last liquid close to the critical point.)
  if (fhi == 0 && !pseudo_) {
    Dout = Dg;
    return Thi;
  }
  // Start where the straight line through the ends crosses the target, from
  // the density of the nearer end.
  const double Dhi = Dg;
  double a = Tlo, b = Thi, T = 0;
  auto search = [&] {
    a = Tlo;
    b = Thi;
    T = Tlo + (Thi - Tlo) * (-flo / (fhi - flo));
    if (!(T > a && T < b)) T = 0.5 * (a + b);
    const bool low = T - Tlo < Thi - T;
    Dg = low ? Dlo : Dhi;
    Tg = low ? Tlo : Thi;
    return risingRoot(F, a, b, T, 1e-13, 200);
  };
  bool rooted = false;
  quick = quickAlongIsobar(p);
  if (quick) {
    // (Where the solver's values do not bracket the quick root closely, or
    // the quick search fails, the search runs again on them.)
    try {
      rooted = search();
      quick = false;
      if (rooted) rooted = rootNear(F, Tlo, Thi, T, 1e-13);
    } catch (const lnw::Error&) {
      rooted = false;
    }
    quick = false;
  }
  if (!rooted) rooted = search();
  double dF;
  // The density of the root itself.
  if (rooted && T != Tg) F(T, dF);
  if (Tnewton > 0 && kph == 0) {
    // Where the search's root misses the target by more than the check's
    // millionth (its value from a density solved again from the root's own).
    const double Dkeep = Dg, Tkeep = Tg;
    const double miss = rooted ? std::fabs(F(T, dF)) : 0.0;
    Dg = Dkeep;
    Tg = Tkeep;
    if (!rooted || !(miss <= 1e-6 * std::max(std::fabs(target), entropy ? R_ : R_ * T))) {
      // (A root of the loop's own branch only where the flash of T and D
      // gives that state: the last hair below the end of the curve.)
      try {
        const Flash f = tdFlash(Tnewton, Dnewton);
        const double v = entropy ? f.s : f.h;
        if ((f.q < 0 || f.q > 1) && std::fabs(f.p - p) <= 1e-6 * p &&
            std::fabs(v - target) <= 1e-6 * std::max(std::fabs(target), entropy ? R_ : R_ * T)) {
          Dout = Dnewton;
          return Tnewton;
        }
      } catch (const lnw::Error&) {
        // Outside the range: the search's own outcome stands.
      }
    }
  }
  if (!rooted) fail(kErrFlashConverge, "FLASH", std::string(what) + " flash did not converge");
  Dout = Dg;
  return T;
}

bool Fluid::bandLiquid(double p, double Tl, double Dl, double x, bool entropy, double& T, double& D,
                       bool toSpinodal) const {
  double Tstar = 0, Dstar = 0;
  if (!liquidBand(p, Tl, Tstar, Dstar, toSpinodal)) return false;
  // Up to the band's last liquid, to a billionth of its value (that liquid
  // itself, solved from another start, may lie a rounding beyond).
  const State l = state(Tstar, Dstar);
  if (sideOfSaturated(x, entropy ? l.s : l.h, R_, entropy ? 1.0 : Tstar, 1) > 0) return false;
  // x lies above the saturated liquid's value: the root lies in the band
  // itself, searched there first (close to the critical point each point
  // of the search solves a density slow to settle); where that search does
  // not answer (the liquid of Tl a rounding above x), from the lower limit.
  try {
    T = tempFromPh(p, x, entropy, Tl, Tstar, 1, D, Tl, Dl);
    return true;
  } catch (const lnw::Error&) {
    // The full search decides.
  }
  try {
    T = tempFromPh(p, x, entropy, tLow(), Tstar, 1, D, Tl, Dl);
  } catch (const lnw::Error& e) {
    if (e.number() != kErrTempHigh) throw;
    T = Tstar;
    D = Dstar;
  }
  return true;
}

double Fluid::bandEdge(double p, double T0) const {
  // The inversion of the bubble curve rounds: the band ends where the flash
  // of T and p's own test puts it, p >= pb(T) (1 - 1e-6). From T0, steps
  // out (growing fourfold from 1e-13 of T0, at most a millionth) to the
  // first temperature on the other side, then bisection to adjacent
  // numbers (bounded by the steps of a double).
  auto inBand = [&](double T) { return p >= bubblePressure(T) * (1.0 - 1e-6); };
  const bool startIn = inBand(T0);
  double in = T0, out = T0;
  bool crossed = false;
  for (int k = 0; k < 12 && !crossed; ++k) {
    const double T = T0 * (1.0 + (startIn ? 1.0 : -1.0) * 1e-13 * std::pow(4.0, k));
    if (T >= TcSat_) break;
    crossed = inBand(T) != startIn;
    (inBand(T) ? in : out) = T;
  }
  if (!crossed) return T0;
  for (int it = 0; it < 64; ++it) {
    const double m = 0.5 * (in + out);
    if (m == in || m == out) break;
    (inBand(m) ? in : out) = m;
  }
  return in;
}

bool Fluid::liquidBand(double p, double Tl, double& Tstar, double& Dstar, bool toSpinodal) const {
  // The flash of (T, p) gives the liquid a millionth below the bubble
  // pressure of T (tpFlash): at p, up to the temperature whose bubble
  // pressure lies that millionth above p.
  const double top = p / (1.0 - 1e-6);
  if (top >= pcSat_) return false;
  double Ts;
  Saturation s;
  try {
    s = satP(top, 1, Ts, false);
    Tstar = bandEdge(p, s.Tl);
    if (!(Tstar > Tl)) return false;
    Dstar = solveDensity(Tstar, p, 1, s.Dl);
    return true;
  } catch (const lnw::Error&) {
    if (!toSpinodal || !(Tstar > Tl)) return false;
  }
  // Close to the critical point the liquid's spinodal at p lies below that
  // temperature: the band ends at the last liquid root, found by bisection
  // from the saturated liquid's temperature (at most 24 steps).
  double lo = Tl, hi = Tstar, Dlo = 0;
  try {
    Dlo = solveDensity(Tl, p, 1, s.Dl);
  } catch (const lnw::Error&) {
    return false;
  }
  for (int it = 0; it < 24; ++it) {
    const double m = 0.5 * (lo + hi);
    try {
      Dlo = solveDensity(m, p, 1, Dlo);
      lo = m;
    } catch (const lnw::Error&) {
      hi = m;
    }
  }
  Tstar = lo;
  Dstar = Dlo;
  return Tstar > Tl;
}

Flash Fluid::pxFlash(double p, double x, bool entropy) const {
  // x is the enthalpy, or the entropy when entropy is set.
  checkP(p);
  if (!std::isfinite(x))
    fail(kErrInput, entropy ? "PSFLSH" : "PHFLSH",
         std::string(entropy ? "entropy" : "enthalpy") + " is not a number");
  double D = 0, T = 0;
  if (p < pTriple_) {
    // Below the triple-point pressure only the vapour exists, but for the
    // liquid at the lower limit whose pressure lies within its resolution.
    try {
      T = tempFromPh(p, x, entropy, tLow(), tHigh(), 2, D);
    } catch (const lnw::Error& e) {
      if (e.number() != kErrTempLow || !liquidBelowTriple(p, x, entropy, T, D)) throw;
      return single(T, D, kQualityLiquid);
    }
    return single(T, D, kQualityVapour);
  }
  const TwoPhase tp = p < pcSat_ ? twoPhaseAtP(p) : TwoPhase{};
  if (p < pcSat_ && distinct(tp)) {
    const double xl = entropy ? tp.sl : tp.hl, xv = entropy ? tp.sv : tp.hv;
    // A value beyond the saturated phase's that the equation's own root at
    // the saturation temperature does not reach lies between two roundings of
    // that phase's value (the saturation curve's and the root's): that
    // saturated phase is its state, not a temperature beyond the limit.
    if (x < xl) {
      try {
        T = tempFromPh(p, x, entropy, tLow(), tp.Tl, 1, D, tp.Tl, tp.Dl);
      } catch (const lnw::Error& e) {
        // (And the liquid's spinodal, as the vapour's below.)
        if (e.number() != kErrTempHigh &&
            !(e.number() == kErrDensityRoot &&
              xl - x <= 1e-6 * std::max(std::fabs(xl), entropy ? R_ : R_ * tp.Tl)))
          throw;
        return mix(tp, p, 0.0);
      }
      return single(T, D, kQualityLiquid);
    }
    if (x > xv) {
      try {
        T = tempFromPh(p, x, entropy, tp.Tv, tHigh(), 2, D, tp.Tv, tp.Dv);
      } catch (const lnw::Error& e) {
        // Close to the critical point the vapour's spinodal lies a hair
        // from the saturated vapour: a value within the check's millionth
        // of the saturated vapour's whose root at its temperature is past
        // it is that saturated vapour too.
        if (e.number() != kErrTempLow &&
            !(e.number() == kErrDensityRoot &&
              x - xv <= 1e-6 * std::max(std::fabs(xv), entropy ? R_ : R_ * tp.Tv)))
          throw;
        // (Where the curve's saturated vapour misses x by more than the
        // check's millionth.)
        if (e.number() == kErrTempLow &&
            x - xv > 1e-6 * std::max(std::fabs(x), entropy ? R_ : R_ * tp.Tv) &&
            phaseBeyondFit(2, p, tp.Tv, tp.Dv, x, entropy, T, D))
          return single(T, D, kQualityVapour);
        return mix(tp, p, 1.0);
      }
      return single(T, D, kQualityVapour);
    }
    if (bandLiquid(p, tp.Tl, tp.Dl, x, entropy, T, D)) return single(T, D, kQualityLiquid);
    return mix(tp, p, (x - xl) / (xv - xl));
  }
  // In the last hair below the end of a pure fluid's curve its isobar
  // jumps at the saturation temperature from one side of the equation's
  // loop to the other, a hair apart in pressure: a value between the
  // saturated phases' is the equation's own state on that isotherm (as the
  // flash of T and D gives it there), whose pressure lies within the loop's
  // hair of p. The search of T along the isobar ends on the jump there.
  const bool hair = !pseudo_ && p < pcSat_;
  // There the search of T along the isobar ends on the jump after some
  // hundred steps: the loop's state is tried first, and taken where its
  // pressure is p to a billionth.
  if (hair && insideHair(tp, x, entropy, D) && std::fabs(pressure(tp.Tl, D) - p) <= 1e-9 * p)
    return single(tp.Tl, D, D >= DcSat_ ? kQualityLiquid : kQualityVapour);
  try {
    T = tempFromPh(p, x, entropy, tLow(), tHigh(), 0, D);
  } catch (const lnw::Error&) {
    if (!hair || !insideHair(tp, x, entropy, D)) throw;
    return single(tp.Tl, D, D >= DcSat_ ? kQualityLiquid : kQualityVapour);
  }
  if (hair) {
    const double v = entropy ? this->entropy(T, D) : enthalpy(T, D);
    const double scale = entropy ? R_ : R_ * T;
    double Dh = 0;
    if (!(std::fabs(v - x) <= 1e-9 * std::max(std::fabs(x), scale)) &&
        insideHair(tp, x, entropy, Dh))
      return single(tp.Tl, Dh, Dh >= DcSat_ ? kQualityLiquid : kQualityVapour);
  }
  return single(T, D, T >= TcSat_ ? kQualitySupercritical : kQualityLiquid);
}

bool Fluid::insideHair(const TwoPhase& tp, double x, bool entropy, double& D) const {
  // Within the check's millionth of the saturated values (the state of a
  // density a hair beyond the curve's saturated one lies a hair beyond).
  const double xl = entropy ? tp.sl : tp.hl, xv = entropy ? tp.sv : tp.hv;
  const double margin = 1e-6 * (entropy ? R_ : R_ * tp.Tl);
  if (!(x >= std::min(xl, xv) - margin && x <= std::max(xl, xv) + margin) || !(tp.Dl > tp.Dv))
    return false;
  // h and s fall as the density rises along the isotherm there: bisection
  // on D between the saturated vapour's and liquid's.
  auto value = [&](double d) { return entropy ? this->entropy(tp.Tl, d) : enthalpy(tp.Tl, d); };
  double a = tp.Dv, b = tp.Dl;
  for (int it = 0; it < 100 && b - a > 1e-15 * b; ++it) {
    const double m = 0.5 * (a + b);
    (value(m) > x ? a : b) = m;
  }
  D = 0.5 * (a + b);
  return true;
}

bool Fluid::liquidBelowTriple(double p, double x, bool entropy, double& T, double& D) const {
  // The liquid's pressure at its lower limit is a small difference of large
  // terms: the density solvers' 1e-12 of D dp/dD (at least of D R T), far
  // more than a millionth of it at a fraction of a kilopascal. The
  // saturated liquid at the triple point, made from its temperature and
  // density, may have a pressure that far below the triple-point pressure.
  try {
    const double Dl = satT(Ttp_, 1).Dl;
    const State l = state(Ttp_, Dl);
    const double res = 1e-12 * Dl * std::max(l.dpdD, R_ * Ttp_);
    // (Or than the liquid that the flash of T and p gives a millionth below
    // the bubble pressure.)
    if (!(p >= pTriple_ * (1.0 - 1e-6) - res)) return false;
    // The liquids of p up to the bubble temperature of p plus that much.
    double Ts;
    const double Thi = std::max(satP(p / (1.0 - 1e-6) + res, 1, Ts, false).Tl, Ttp_);
    T = tempFromPh(p, x, entropy, tLow(), Thi, 1, D, Ttp_, Dl);
    return true;
  } catch (const lnw::Error&) {
    return false;
  }
}

bool Fluid::phaseBeyondFit(int kph, double p, double Ts, double Ds, double x, bool entropy,
                           double& T, double& D) const {
  if (pseudo_ || (kph != 1 && kph != 2)) return false;
  try {
    const double Down = solveDensity(Ts, p, kph, Ds);
    // The flash of T and D gives the liquid where the density is at least
    // the curve's saturated liquid density of T, the vapour where it is at
    // most its vapour's (to the billionth of its margin): the roots of the
    // phase at p from Ts on to where that ends (by bisection, within a
    // ten-thousandth of Ts), the liquid's up, the vapour's down.
    auto ofPhase = [&](double t) {
      try {
        const Saturation s = satT(std::max(t, Ttp_), 1);
        const double d = solveDensity(t, p, kph, Ds);
        return kph == 1 ? d >= s.Dl * (1.0 - 1e-9) : d <= s.Dv * (1.0 + 1e-9);
      } catch (const lnw::Error&) {
        return false;
      }
    };
    if (!ofPhase(Ts)) return false;
    const double far =
        kph == 1 ? std::min(TcSat_, Ts * (1.0 + 1e-4)) : std::max(tLow(), Ts * (1.0 - 1e-4));
    double in = Ts, out = far;
    if (ofPhase(far))
      in = far;
    else
      for (int it = 0; it < 60 && std::fabs(out - in) > 1e-13 * Ts; ++it) {
        const double m = 0.5 * (in + out);
        (ofPhase(m) ? in : out) = m;
      }
    // Along the isobar h and s rise with T.
    T = tempFromPh(p, x, entropy, std::min(Ts, in), std::max(Ts, in), kph, D, Ts, Down);
    return true;
  } catch (const lnw::Error&) {
    return false;
  }
}

bool Fluid::readsBack(double p, double x, double pGot, double xGot, double scale) {
  return std::fabs(pGot - p) <= kReadBack * p &&
         std::fabs(xGot - x) <= kReadBack * std::max(std::fabs(x), scale);
}

bool Fluid::blendPhaseInGlide(int kph, double p, double x, bool entropy, double& T,
                              double& D) const {
  // Close to the end of a blend's curves the flash of T and D gives one
  // phase at some states whose temperature lies inside the glide of their
  // pressure (its split there is not a percent apart, or the density is the
  // liquid's of a millionth below the bubble pressure): the equation's root
  // of the phase at p between the bubble and dew temperatures of p, where
  // the flash of T and D gives it as that phase and p and x read back.
  if (!quickAlongIsobar(p) || (kph != 1 && kph != 2)) return false;
  try {
    const TwoPhase tp = twoPhaseAtP(p);
    const double lo = std::min(tp.Tl, tp.Tv), hi = std::max(tp.Tl, tp.Tv);
    if (!(hi > lo)) return false;
    T = tempFromPh(p, x, entropy, lo, hi, kph, D);
    const Flash f = tdFlash(T, D);
    if (!(kph == 1 ? f.q < 0 : f.q > 1)) return false;
    return readsBack(p, x, f.p, entropy ? f.s : f.h, entropy ? R_ : R_ * T);
  } catch (const lnw::Error&) {
    return false;
  }
}

Flash Fluid::phFlash(double p, double h) const { return pxFlash(p, h, false); }
Flash Fluid::psFlash(double p, double s) const { return pxFlash(p, s, true); }

Flash Fluid::phFlash1(double p, double h, int kph) const {
  checkP(p);
  if (!std::isfinite(h)) fail(kErrInput, "PHFL1", "enthalpy is not a number");
  if (kph != 1 && kph != 2) fail(kErrInput, "PHFL1", "phase flag must be 1 or 2");
  double D = 0, T = 0;
  if (p < pTriple_) {
    // Below the triple-point pressure only the vapour exists, but for the
    // liquid at the lower limit whose pressure lies within its resolution.
    if (kph == 1 && liquidBelowTriple(p, h, false, T, D)) return single(T, D, kQualityLiquid);
    if (kph == 1) failNoPhase(kph, p, h);
    T = tempFromPh(p, h, false, tLow(), tHigh(), 2, D);
    return single(T, D, kQualityVapour);
  }
  if (p < pcSat_) {
    // The phase ends at its saturated state: beyond it lies no state of
    // that phase, not the limit of the equation; the saturated phase at its
    // own enthalpy is answered.
    // (A blend's liquid below its bubble pressure at the lower limit, whose
    // bubble point lies below that limit: its saturated liquid is the
    // equation's there, as the flash of p and h takes it, and the liquid's
    // own states at p lie at the lower limit.)
    double Ts;
    const Saturation sat = satP(p, kph, Ts, !(pseudo_ && kph == 1));
    // Where the saturated liquid and vapour of p are not apart (the last
    // hair below the end of a fluid's curves, a tenth of a kelvin of a
    // blend's) the flashes answer one phase: either phase asked is that one.
    if (!(sat.Dl - sat.Dv > 1e-2 * sat.Dl)) {
      const Flash f = pxFlash(p, h, false);
      if (f.q < 0 || f.q > 1) return f;
    }
    const double Ds = kph == 1 ? sat.Dl : sat.Dv;
    const double q = kph == 1 ? kQualityLiquid : kQualityVapour;
    const int side = sideOfSaturated(h, state(Ts, Ds).h, R_, Ts, kph);
    // Within a ten-thousandth of a kelvin of a pure fluid's curve end the
    // liquid that the flash of (T, p) gives a millionth below the bubble
    // pressure lies past the band's last liquid root of p: the flash of p
    // and h, where it gives one phase reading h back (labelled by its
    // density there, the same state). It is asked first close to the
    // critical point, where the band's search to its last liquid root costs
    // a millisecond (where the flash of p and h gives the band's liquid it
    // is the same search's).
    if (side > 0 && kph == 1 && nearCriticalPressure(p)) {
      const Flash f = pxFlash(p, h, false);
      if ((f.q < 0 || f.q > 1) && std::fabs(f.h - h) <= 1e-6 * std::max(std::fabs(h), R_ * f.T))
        return single(f.T, f.D, q);
    }
    // The liquid that the flash of (T, p) gives a millionth below the
    // bubble pressure of T is a liquid here too, as in the flash of (p, h).
    if (side > 0 && kph == 1 && bandLiquid(p, Ts, Ds, h, false, T, D, true)) return single(T, D, q);
    if (side > 0 && phaseBeyondFit(kph, p, Ts, Ds, h, false, T, D)) return single(T, D, q);
    if (side > 0 && blendPhaseInGlide(kph, p, h, false, T, D)) return single(T, D, q);
    if (side > 0) failNoPhase(kph, p, h);
    if (side == 0) return single(Ts, Ds, q);
    try {
      T = kph == 1 ? tempFromPh(p, h, false, tLow(), Ts, 1, D)
                   : tempFromPh(p, h, false, Ts, tHigh(), 2, D);
    } catch (const lnw::Error& e) {
      // An enthalpy between the saturated phase's and that of the
      // equation's root at the saturation temperature (a hair apart) is the
      // saturated phase; the other end's limit stands.
      if (e.number() == (kph == 1 ? kErrTempHigh : kErrTempLow)) return single(Ts, Ds, q);
      // Close to the critical point the phase's root at the saturation
      // temperature may lie past its spinodal, where the search along the
      // isobar starts: the flash of p and h, where it gives that phase.
      if (e.number() != kErrDensityRoot) throw;
      const Flash f = pxFlash(p, h, false);
      if (kph == 1 ? f.q < 0 : f.q > 1) return f;
      throw;
    }
    return single(T, D, q);
  }
  T = tempFromPh(p, h, false, tLow(), tHigh(), 0, D);
  return single(T, D, T >= TcSat_ ? kQualitySupercritical : kQualityLiquid);
}

double Fluid::tempFromDX(double D, double target, int what, double Tlo, double Thi,
                         int edges) const {
  // what: 0 pressure, 1 enthalpy, 2 entropy, each rising with T at constant D.
  auto F = [&](double T, double& dF) {
    const State s = state(T, D);
    switch (what) {
    case 0:
      dF = s.dpdT;
      return s.p - target;
    case 1:
      dF = s.cv + s.dpdT / D;
      return s.h - target;
    default:
      dF = s.cv / T;
      return s.s - target;
    }
  };
  double dlo, dhi;
  double flo = F(Tlo, dlo);
  // An end that is the edge of the two-phase region is found to the
  // saturation curves' accuracy: a state just beyond it may lie a hair on
  // the other side. The bracket then widens, a billionth at first.
  for (int k = 0; (edges & kEdgeLow) && flo > 0 && k < 8 && Tlo > tLow(); ++k) {
    Tlo = std::max(tLow(), Tlo * (1.0 - kEdge * std::pow(4.0, k)));
    flo = F(Tlo, dlo);
  }
  double fhi = F(Thi, dhi);
  for (int k = 0; (edges & kEdgeHigh) && fhi < 0 && k < 8 && Thi < tHigh(); ++k) {
    Thi = std::min(tHigh(), Thi * (1.0 + kEdge * std::pow(4.0, k)));
    fhi = F(Thi, dhi);
  }
  if (flo > 0)
    fail(kErrTempLow, "FLASH", "state lies below the lower temperature limit of the equation");
  if (fhi < 0)
    fail(kErrTempHigh, "FLASH", "state lies above the upper temperature limit of the equation");
  if (flo == 0) return Tlo;
  double a = Tlo, b = Thi;
  double T = Tlo + (Thi - Tlo) * (-flo / (fhi - flo));
  if (!(T > a && T < b)) T = 0.5 * (a + b);
  if (!risingRoot(F, a, b, T, 1e-13)) fail(kErrFlashConverge, "FLASH", "flash did not converge");
  return T;
}

double Fluid::liquidEdge(double D, double Thi) const {
  // Lowest temperature at which the liquid of density D is outside the
  // two-phase region: where the saturated liquid has the density D.
  if (Thi <= Ttp_ || satT(Ttp_, 1).Dl <= D) return tLow();
  // (Close to the end of a blend's curves on the quick saturated liquid: the
  // edge only bounds the search along the isochore, which widens its bracket
  // where the edge lies past the root.)
  const bool quick = pseudo_ && TfitMax_ > 0;
  double a = Ttp_, b = Thi;
  for (int it = 0; it < 100 && b - a > 1e-13 * b; ++it) {
    const double m = 0.5 * (a + b);
    const double Dl = quick && m > TfitMax_ ? liquidAtBubble(m, true) : satT(m, 1).Dl;
    (Dl > D ? a : b) = m;
  }
  return b;
}

double Fluid::tempAtPD(double p, double D) const {
  // At and above the critical pressure: the temperature at which the density
  // of the state at p (the liquid root below the critical temperature, as the
  // other flashes take it) is D; that density falls as T rises.
  // (Close to the end of a blend's curves on the quick densities, the root
  // then read with the solver's, as along an isobar.)
  bool quick = false;
  auto G = [&](double T, double& dG) {
    const double d = quick && T > TfitMax_ && T < TcSat_
                         ? blendDensity(T, p, 1, DcSat_, true)
                         : densityAlong(T, p, T < TcSat_ ? 1 : 0, 0.0, true);
    const State s = state(T, d);
    dG = -s.dpdT / s.dpdD;
    return d - D;
  };
  double a = tLow(), b = tHigh(), dG;
  // Close to a pure fluid's critical point each point solves a density slow
  // to settle: Newton's method on T along the isochore (p rises with T
  // there) from the end of the curves, taken where the search's own values
  // a trillionth of T either side of it bracket D (its root lies between
  // them).
  if (nearCriticalPressure(p)) {
    double T = TcSat_;
    bool settled = false;
    for (int it = 0; it < 30 && !settled && T >= a && T <= b; ++it) {
      const State s = state(T, D);
      if (!(s.dpdT > 0) || !std::isfinite(s.p)) break;
      const double Tn = T - (s.p - p) / s.dpdT;
      settled = std::fabs(Tn - T) <= 1e-13 * T;
      T = Tn;
    }
    try {
      if (settled && T >= a && T <= b && G(T * (1.0 - kBracketWidth), dG) > 0 &&
          G(T * (1.0 + kBracketWidth), dG) < 0)
        return T;
    } catch (const lnw::Error&) {
      // No root of that phase there: the search decides.
    }
  }
  if (G(a, dG) < 0)
    fail(kErrTempLow, "FLASH", "state lies below the lower temperature limit of the equation");
  if (G(b, dG) > 0)
    fail(kErrTempHigh, "FLASH", "state lies above the upper temperature limit of the equation");
  // The density falls as T rises: the root of its rising negative.
  auto negG = [&](double T, double& dNeg) {
    const double g = G(T, dNeg);
    dNeg = -dNeg;
    return -g;
  };
  double T = 0.5 * (a + b);
  quick = quickAlongIsobar(p);
  if (quick) {
    // (Where that fails, the search on the solver's densities decides.)
    try {
      const bool rooted = risingRoot(negG, a, b, T, 1e-13);
      quick = false;
      if (rooted && rootNear(negG, a, b, T, 1e-13)) return T;
    } catch (const lnw::Error&) {
      quick = false;
    }
    T = 0.5 * (a + b);
  }
  if (!risingRoot(negG, a, b, T, 1e-13)) fail(kErrFlashConverge, "FLASH", "flash did not converge");
  return T;
}

Flash Fluid::pdFlash(double p, double D) const {
  checkP(p);
  checkD(D, "PDFLSH", false);
  if (p < pTriple_) return single(tempFromDX(D, p, 0, tLow(), tHigh()), D, kQualityVapour);
  const TwoPhase tp = p < pcSat_ ? twoPhaseAtP(p) : TwoPhase{};
  if (p < pcSat_ && distinct(tp)) {
    if (D >= tp.Dl)
      return single(tempFromDX(D, p, 0, liquidEdge(D, tp.Tl), tp.Tl, kEdgeLow | kEdgeHigh), D,
                    kQualityLiquid);
    if (D <= tp.Dv) return single(tempFromDX(D, p, 0, tp.Tv, tHigh(), kEdgeLow), D, kQualityVapour);
    double Tstar = 0, Dstar = 0;
    // (To the density solvers' 1e-12, as in the flash of T and D.)
    if (liquidBand(p, tp.Tl, Tstar, Dstar) && D >= Dstar * (1.0 - 1e-12))
      return single(tempFromDX(D, p, 0, tp.Tl, Tstar, kEdgeLow | kEdgeHigh), D, kQualityLiquid);
    return mix(tp, p, (1.0 / D - 1.0 / tp.Dl) / (1.0 / tp.Dv - 1.0 / tp.Dl));
  }
  // In the last hair below the end of a pure fluid's curve a density
  // between its saturated phases' is the state of the saturation
  // temperature's isotherm (its loop) where that reads p to a billionth:
  // the search along the isobar, which jumps across the loop there, is
  // skipped.
  if (!pseudo_ && p < pcSat_ && D > tp.Dv && D < tp.Dl &&
      std::fabs(pressure(tp.Tl, D) - p) <= 1e-9 * p)
    return single(tp.Tl, D, D >= DcSat_ ? kQualityLiquid : kQualityVapour);
  const double T = tempAtPD(p, D);
  return single(T, D, T >= TcSat_ ? kQualitySupercritical : kQualityLiquid);
}

Flash Fluid::tdFlash(double T, double D) const { return tdFlashOf(T, D, false); }

Flash Fluid::tdFlashOf(double T, double D, bool rough) const {
  checkT(T);
  checkD(D, "TDFLSH", true);
  // The ideal-gas limit, p = 0.
  if (D == 0) return single(T, D, T >= TcSat_ ? kQualitySupercritical : kQualityVapour);
  if (T >= TcSat_) return checkedState(single(T, D, kQualitySupercritical), "TDFLSH");
  // Close to the end of a blend's curves its saturated densities settle to
  // the rounding of the pressure in a handful of evaluations (branchDensity)
  // where the solver's take a search of a bracket: where both are sure and
  // D lies clear of every bound they set below (by more than 1e-9), they
  // decide as the solver's would; otherwise the solver's are taken. (rough:
  // the quick densities decide and make the split, for a search whose
  // answer is then the flash itself.)
  Saturation s{};
  auto clear = [](double x, double bound) {
    return std::fabs(x - bound) > 1e-9 * std::fabs(bound);
  };
  bool sharp = false;
  if (pseudo_ && TfitMax_ > 0 && T > TfitMax_) {
    if (rough) s = satTQuick(T);
    sharp = rough || (sharpSaturation(T, s) && clear(D, s.Dl) && clear(D, s.Dv) &&
                      clear(D, 0.95 * s.Dl) && clear(s.Dl - s.Dv, 1e-2 * s.Dl));
  }
  if (!sharp) s = satT(std::max(T, Ttp_), 1);
  if (D >= s.Dl) return checkedState(single(T, D, kQualityLiquid), "TDFLSH");
  if (D <= s.Dv) return checkedState(single(T, D, kQualityVapour), "TDFLSH");
  // In the last hair below the end of the saturation curve (the critical
  // temperature itself, within the curve's rounding) its liquid and vapour
  // differ by less than the percent that sets two phases apart: no split,
  // but the equation's own state.
  if (!(s.Dl - s.Dv > 1e-2 * s.Dl))
    return checkedState(single(T, D, D >= DcSat_ ? kQualityLiquid : kQualityVapour), "TDFLSH");
  // The liquid of the flash of (T, p) reaches a millionth below the bubble
  // pressure (tpFlash): a density of that liquid is that state here too, to
  // the density solvers' 1e-12 (the liquid at that very pressure, solved
  // from another start, may lie a rounding on either side).
  if (T >= Ttp_ && D > s.Dl * 0.95) {
    const double pLiquid = bubblePressure(T) * (1.0 - 1e-6);
    const int against = sharp ? liquidAgainst(T, pLiquid, D) : -1;
    if (against == 1) return checkedState(single(T, D, kQualityLiquid), "TDFLSH");
    if (against == -1) {
      try {
        if (D >=
            solveDensity(T, pLiquid, 1, sharp && !rough ? satT(T, 1).Dl : s.Dl) * (1.0 - 1e-12))
          return checkedState(single(T, D, kQualityLiquid), "TDFLSH");
      } catch (const lnw::Error&) {
        // No liquid root there: the state is two-phase.
      }
    }
  }
  auto volumeQuality = [&](const TwoPhase& tp) {
    return (1.0 / D - 1.0 / tp.Dl) / (1.0 / tp.Dv - 1.0 / tp.Dl);
  };
  if (!pseudo_) {
    const State l = state(T, s.Dl), v = state(T, s.Dv);
    const TwoPhase tp{T, T, s.Dl, s.Dv, l.h, v.h, l.s, v.s, l.e, v.e};
    return mix(tp, s.pl, volumeQuality(tp));
  }
  // Blend inside its glide: the pressure at which the state of temperature T
  // has the density D, by bisection between the dew and bubble pressures.
  // Above the end of the dew curve there is no glide (the flashes of a
  // pressure there answer one phase): a density beyond the split's at that
  // pressure is the liquid's.
  double lo = s.pv, hi = s.pl;
  if (hi >= pcSat_) {
    const TwoPhase top = twoPhaseAtP(pcSat_);
    const double q = top.Tv > top.Tl ? std::clamp((T - top.Tl) / (top.Tv - top.Tl), 0.0, 1.0)
                                     : volumeQuality(top);
    if (D >= mix(top, pcSat_, q).D) return checkedState(single(T, D, kQualityLiquid), "TDFLSH");
    hi = pcSat_;
  }
  // The split's density rises with the pressure: its root by false position
  // (a handful of splits where bisection took forty), on the quick saturated
  // densities; the split of the root is the solver's.
  Flash best{};
  bool quick = true;
  auto split = [&](double p) {
    const TwoPhase tp = twoPhaseAtP(p, quick);
    const double q =
        tp.Tv > tp.Tl ? std::clamp((T - tp.Tl) / (tp.Tv - tp.Tl), 0.0, 1.0) : volumeQuality(tp);
    best = mix(tp, p, q);
    return best.D - D;
  };
  const double p = risingRootOrBisect(split, lo, hi, 1e-13);
  quick = rough;
  split(p);
  // Close to the end of a blend's curves its saturated phases of T may lie
  // just over the percent apart while those of the pressures across its
  // glide do not: the flash of T and p answers one phase there, and the
  // split of such a pressure is none. Its state is that one phase.
  if (!(best.Dl - best.Dv > 1e-2 * best.Dl))
    return checkedState(single(T, D, D >= DcSat_ ? kQualityLiquid : kQualityVapour), "TDFLSH");
  best.T = T;
  return best;
}

bool Fluid::readsBack(double T, double D, double target, bool entropy, double near,
                      Flash& out) const {
  const Flash f = tdFlash(T, D);
  if (!(std::fabs((entropy ? f.s : f.h) - target) <= near)) return false;
  out = f;
  return true;
}

bool Fluid::liquidOfIsochore(double D, double target, bool entropy, double T, double lo, double hi,
                             double near, Flash& out) const {
  // The flash of T and D gives the liquid a millionth below the bubble
  // pressure on the liquid side of the two-phase region: the root of that
  // liquid's own state, whose value rises with T (cv > 0), by Newton's method
  // from T. Where the isochore passes the target both on the split and on
  // that liquid, the liquid is the state, as the search on the flash finds
  // it; where the root lies a rounding below the jump from the split to the
  // liquid, the liquid a few roundings above it.
  bool settled = false;
  for (int it = 0; it < 20 && !settled; ++it) {
    const State s = state(T, D);
    const double f = (entropy ? s.s : s.h) - target;
    const double df = entropy ? s.cv / T : s.cv + s.dpdT / D;
    if (!(df > 0) || !std::isfinite(f)) return false;
    const double Tn = std::clamp(T - f / df, lo, hi);
    settled = std::fabs(Tn - T) <= 1e-13 * T;
    T = Tn;
  }
  if (!settled || !(T < TcSat_) || !(D > 0.95 * satT(T, 1).Dl)) return false;
  for (const double k : {0.0, 1e-12, 3e-12, 1e-11})
    if (T * (1.0 + k) <= hi && readsBack(T * (1.0 + k), D, target, entropy, near, out)) return true;
  return false;
}

bool Fluid::pureTwoPhaseRoot(double D, double target, bool entropy, double lo, double hi,
                             double near, Flash& out) const {
  // Between the triple point and the edge of the two-phase region the flash
  // of T and D is the split of T (the saturated phases from the curves), save
  // the liquid a millionth below the bubble pressure it gives on the liquid
  // side and the last hair below the curve's end. The root is found on the
  // split alone, each point a few evaluations of the equation where the flash
  // solves the liquid's density, then on that liquid. Only a flash of T and D
  // that reads the target back to the full search's accuracy answers;
  // otherwise the full search on the flash itself runs.
  try {
    auto split = [&](double T) {
      const Saturation s = satT(T, 1);
      const State l = state(T, s.Dl), v = state(T, s.Dv);
      const double q = (1.0 / D - 1.0 / s.Dl) / (1.0 / s.Dv - 1.0 / s.Dl);
      return (1.0 - q) * (entropy ? l.s : l.h) + q * (entropy ? v.s : v.h) - target;
    };
    const double T1 = risingRootOrBisect(split, lo, hi, 1e-13);
    return liquidOfIsochore(D, target, entropy, T1, lo, hi, near, out) ||
           readsBack(T1, D, target, entropy, near, out);
  } catch (const lnw::Error&) {
    // The split of a point has no phases apart, or a search failed: the
    // full search decides.
  }
  return false;
}

bool Fluid::blendTwoPhaseRoot(double D, double target, bool entropy, double plo, double phi,
                              double near, Flash& out) const {
  // Inside a blend's glide the flash of T and D searches the pressure whose
  // split has the density D at T. Along the isochore the same states are
  // those of each pressure's split at the vapour fraction of the density D
  // (its T the glide's at that fraction): one split a point where the flash
  // of T and D takes a search of them. The root is found on the pressure,
  // then, where the flash gives the liquid there, on that liquid; it answers
  // only where the flash of T and D reads the target back to the full
  // search's accuracy.
  phi = std::min(phi, pcSat_);
  if (!(plo > 0 && phi > plo)) return false;
  double Tat = 0;
  try {
    // NaN at a pressure whose split has no phases apart (close to the end
    // of the curves, where the flash of T and D answers one phase), and at
    // the end of the bubble curve and above, which has no split.
    // Where the split's values jump across the target (the liquid's root
    // past the equation's spinodal, close to the end of the curves), the
    // search closes in on the jump with its values on one side standing
    // still: after four points in a row on the same side, each within a
    // tenth of the last and none within a thousand times the accuracy
    // asked, the full search decides.
    int still = 0;
    double last = 0;
    const double pBubbleTop = ancPressure(pl_, TcSat_);
    auto f = [&](double p) {
      if (still >= 4) fail(kErrFlashConverge, "FLASH", "the split meets no target");
      if (!(p < pBubbleTop)) return std::numeric_limits<double>::quiet_NaN();
      const TwoPhase tp = twoPhaseAtP(p, true);
      if (!distinct(tp)) return std::numeric_limits<double>::quiet_NaN();
      // (A hair beyond the split at the ends, where the curves of T and of p
      // differ by their fits: the same line carried on.)
      const double q = (1.0 / D - 1.0 / tp.Dl) / (1.0 / tp.Dv - 1.0 / tp.Dl);
      Tat = tp.Tl + q * (tp.Tv - tp.Tl);
      const double v =
          (1.0 - q) * (entropy ? tp.sl : tp.hl) + q * (entropy ? tp.sv : tp.hv) - target;
      const bool same = (v > 0) == (last > 0) && std::fabs(v - last) <= 0.1 * std::fabs(last);
      still = same && std::fabs(v) > 1e3 * near ? still + 1 : 0;
      last = v;
      return v;
    };
    double fa = f(plo);
    if (!(fa < 0)) return false;
    // The upper end: where its split has no phases apart, halved towards the
    // lower end (which moves up where a point lies below the target).
    double b = phi, fb = f(b);
    if (fb < 0) return false;
    for (int k = 0; k < 12 && !(fb > 0); ++k) {
      (fb < 0 ? plo : phi) = b;
      if (fb < 0) fa = fb;
      b = 0.5 * (plo + phi);
      fb = f(b);
    }
    if (!(fb > 0)) return false;
    const double p = risingRootFP(f, plo, b, fa, fb, 1e-13);
    f(p);
    const Flash g = tdFlash(Tat, D);
    if (std::fabs((entropy ? g.s : g.h) - target) <= near) {
      out = g;
      return true;
    }
    return g.q < 0 && liquidOfIsochore(D, target, entropy, Tat, Ttp_, TcSat_, near, out);
  } catch (const lnw::Error&) {
    // A split of no phases apart, or a failed search: the full search decides.
  }
  return false;
}

double Fluid::liquidAtBubble(double T, bool quick) const {
  return blendDensity(T, ancPressure(pl_, T), 1, satLiquidDensityGuess(T), quick);
}

double Fluid::isochoreEdge(double D) const {
  double upper = 0;
  bool onJump = false;
  if (!pseudo_ || !(TfitMax_ > 0)) return isochoreEdgeSearch(D, false, upper, onJump);
  // A blend's search runs on the quick saturated densities (each a handful
  // of evaluations of the equation where the solver's take a few dozen close
  // to the end of the curves); its last bracket, 1e-12 of T wide, is then
  // read with the solver's own: where they put its ends on the same sides,
  // the lower end is the edge. Otherwise (the two differ by their rounding
  // there) the bracket moves out by twice its width a step, at most to 1e-7
  // of T, until the solver's densities put its ends on both sides, and is
  // halved on them to the same width; failing that, the search runs again on
  // the solver's densities.
  const double T = isochoreEdgeSearch(D, true, upper, onJump);
  auto inside = [&](double t) {
    if (onJump) return D < liquidAtBubble(t, false);
    if (t >= TcSat_) return false;
    const Saturation s = satT(t, 1);
    return std::min(std::log(s.Dl / D), std::log(D / s.Dv)) > 0;
  };
  try {
    double a = T, b = upper;
    if (!(b > a)) return isochoreEdgeSearch(D, false, upper, onJump);
    const bool inA = inside(a), inB = inA ? inside(b) : false;
    if (inA && !inB) return a;
    // (An end on the wrong side becomes the other end of the next bracket.)
    double width = b - a;
    bool settled = false;
    for (int k = 0; k < 20 && !settled && width <= 1e-7 * b; ++k) {
      width *= 2;
      if (!inA) {
        b = a;
        a = std::max(Ttp_, a - width);
        settled = inside(a);
      } else {
        a = b;
        b = std::min(TcSat_, b + width);
        settled = !inside(b);
      }
    }
    if (settled) {
      for (int it = 0; it < 100 && b - a > 1e-12 * b; ++it) {
        const double m = 0.5 * (a + b);
        (inside(m) ? a : b) = m;
      }
      return a;
    }
  } catch (const lnw::Error&) {
    // A point the solver does not settle: the search on its densities decides.
  }
  return isochoreEdgeSearch(D, false, upper, onJump);
}

double Fluid::isochoreEdgeSearch(double D, bool quick, double& upper, bool& onJump) const {
  // k(T) = min(ln(Dl / D), ln(D / Dv)) of the saturated densities of T is
  // positive exactly where D lies between them. The bisection on its sign
  // (a pure fluid's throughout) runs, for a blend, while its points lie where those densities are
  // fitted (cheap) and until the bracket is within 3e-5 of T (a hundredth of a kelvin: close to the
  // end of a blend's curves the saturated liquid's density is not monotone, and the bracket then
  // holds the crossing the bisection alone would find); there each point solves the liquid's and
  // the vapour's densities, and the root is sought on y = cbrt(TcSat - T) (the saturated densities
  // near the end of the curves move nearly as y) by false position, halved on y after two points on
  // the same side, to the bisection's own width (1e-12 of T), keeping the inside end. Where k keeps
  // its distance from zero on both sides of a bracket narrowed to 1e-5 of T, the liquid's density
  // jumps there (past the equation's spinodal the bubble pressure's one root is lighter): the
  // bisection closes in on the jump.
  double vapour = 0; // ln(D / Dv) of the last point
  onJump = false;
  auto k = [&](double T) {
    const Saturation s = quick ? satTQuick(T) : satT(T, 1);
    vapour = std::log(D / s.Dv);
    return std::min(std::log(s.Dl / D), vapour);
  };
  double a = Ttp_, b = TcSat_, ka = 0, kb = 0, va = 0, vb = 0;
  auto step = [&](double T) {
    const double v = k(T);
    (v > 0 ? a : b) = T;
    (v > 0 ? ka : kb) = v;
    (v > 0 ? va : vb) = vapour;
  };
  auto bisect = [&] {
    for (int it = 0; it < 100 && b - a > 1e-12 * b; ++it)
      step(0.5 * (a + b));
    upper = b;
    return a;
  };
  // (A pure fluid's saturated densities are series, cheap everywhere.)
  if (!pseudo_) return bisect();
  for (int it = 0; it < 100 && b - a > 1e-12 * b && (0.5 * (a + b) <= TfitMax_ || b - a > 3e-5 * b);
       ++it)
    step(0.5 * (a + b));
  auto yOf = [&](double T) { return std::cbrt(TcSat_ - T); };
  try {
    if (!(ka > 0)) ka = k(a);
    if (b >= TcSat_) {
      // The end itself has no two phases: a point a hair below it instead.
      const double tb = TcSat_ * (1.0 - 1e-10);
      if (!(tb > a)) return bisect();
      const double v = k(tb);
      if (!(v <= 0)) {
        if (v > 0) {
          a = tb;
          ka = v;
        }
        return bisect();
      }
      b = tb;
      kb = v;
    }
    if (!(ka > 0 && kb <= 0 && std::isfinite(ka) && std::isfinite(kb))) return bisect();
    // (The first point halves the bracket on y: at the end of the curves k
    // lies close to zero where D is near their densities there.)
    double ya = yOf(a), yb = yOf(b);
    int side = -1, last = -1;
    for (int it = 0; it < 100 && b - a > 1e-12 * b; ++it) {
      if (b - a <= 1e-5 * b && std::min(ka, -kb) > 1e-4) {
        // The jump of the liquid's density, with D a thousandth above the
        // vapour's at both ends: only the liquid's density decides (the
        // same solve as the curves' own).
        if (!(std::min(va, vb) > 1e-3) || !(b <= TcSat_) || !(a > TfitMax_)) return bisect();
        for (int i = 0; i < 100 && b - a > 1e-12 * b; ++i) {
          const double m = 0.5 * (a + b);
          (D < liquidAtBubble(m, quick) ? a : b) = m;
        }
        upper = b;
        onJump = true;
        return a;
      }
      const double y = side == last ? 0.5 * (ya + yb) : yb - kb * (ya - yb) / (ka - kb);
      double T = TcSat_ - y * y * y;
      if (!(T > a && T < b)) T = 0.5 * (a + b);
      const double v = k(T);
      if (!std::isfinite(v)) return bisect();
      last = side;
      side = v > 0 ? 1 : -1;
      step(T);
      (v > 0 ? ya : yb) = yOf(T);
    }
  } catch (const lnw::Error&) {
    // A point of the curves that failed: the bisection decides (and fails
    // where it meets the same).
  }
  return bisect();
}

Flash Fluid::dxFlash(double D, double target, bool entropy) const {
  const char* routine = entropy ? "DSFLSH" : "DHFLSH";
  checkD(D, routine, false);
  if (!std::isfinite(target)) fail(kErrInput, routine, "input is not a number");
  auto inside = [&](double T) {
    if (T >= TcSat_) return false;
    const Saturation s = satT(T, 1);
    return D > s.Dv && D < s.Dl;
  };
  auto value = [&](const Flash& f) { return entropy ? f.s : f.h; };
  // The state between lo and hi whose value is the target, by false position
  // on the flash of T and D (its value rises with T).
  // Where the flash of T and D jumps (from the split to the liquid that the
  // flash of T and p gives a millionth below the bubble pressure, whose
  // value the split's misses by up to a millionth), the root lies on the
  // jump: the search ends on its split side as often as not. The flash
  // nearest the target of those tried then answers. (The flashes of its ends,
  // made before, are taken as they are.)
  const double near = 1e-9 * std::max(std::fabs(target), entropy ? R_ : R_ * Ttp_);
  auto bisect = [&](double lo, double hi, const Flash& atLo, const Flash& atHi) {
    Flash f{}, best{};
    double miss = std::numeric_limits<double>::infinity();
    auto tried = [&](const Flash& x) {
      f = x;
      const double v = value(f) - target;
      if (std::fabs(v) < miss) {
        miss = std::fabs(v);
        best = f;
      }
      return v;
    };
    auto g = [&](double T) { return tried(tdFlash(T, D)); };
    const double va = tried(atLo), vb = tried(atHi);
    // A blend's search runs first on the rough flash of T and D (the quick
    // saturated densities decide and make its split); its root answers where
    // the flash of T and D there reads the target back.
    if (pseudo_ && va < 0 && vb > 0) {
      try {
        auto rough = [&](double T) { return value(tdFlashOf(T, D, true)) - target; };
        const Flash r = tdFlash(risingRootFP(rough, lo, hi, va, vb, 1e-13), D);
        if (std::fabs(value(r) - target) <= near) return r;
      } catch (const lnw::Error&) {
        // A rough flash that failed: the search on the flash itself decides.
      }
    }
    const double T = risingRootOrBisectFrom(g, lo, hi, va, vb, 1e-13);
    if (!(f.T == T)) g(T);
    return std::fabs(value(f) - target) <= near ? f : best;
  };
  double Tedge = tLow();
  Flash edge{};
  if (inside(Ttp_)) {
    // The states of density D are two-phase from the triple point up to the
    // temperature where D meets the saturation boundary.
    Tedge = isochoreEdge(D);
    const Flash lo = tdFlash(Ttp_, D);
    if (target < value(lo))
      fail(kErrTempLow, routine, "state lies below the triple point of the equation");
    edge = tdFlash(Tedge, D);
    if (target <= value(edge)) {
      // (The edge itself where it reads the target back: a state on the
      // saturation boundary, whose search would close in on the edge.)
      if (pseudo_ && value(edge) - target <= near) return edge;
      Flash f{};
      if (pseudo_ ? blendTwoPhaseRoot(D, target, entropy, lo.p, edge.p, near, f)
                  : pureTwoPhaseRoot(D, target, entropy, Ttp_, Tedge, near, f))
        return f;
      return bisect(Ttp_, Tedge, lo, edge);
    }
  }
  const double T =
      tempFromDX(D, target, entropy ? 2 : 1, Tedge, tHigh(), Tedge > tLow() ? kEdgeLow : 0);
  const Flash f = tdFlash(T, D);
  // (A state a hair below the edge, where the bracket widened, is the edge's;
  // a split on the boundary that reads the target back is the state.)
  if (f.q < 0 || f.q > 1 || !(T > Tedge) || (pseudo_ && std::fabs(value(f) - target) <= near))
    return f;
  // Close to the end of a blend's curves its saturated liquid's density is
  // not monotone (past its equation's spinodal the bubble pressure's one
  // root is lighter): the isochore may enter the two-phase region again
  // above Tedge. The state is then the flash's own, between Tedge and the
  // temperature where its value passes the target.
  double hi = T;
  Flash top = f;
  for (int k = 0; k < 60 && hi < tHigh() && value(top) < target; ++k) {
    hi = std::min(tHigh(), hi + (hi - Tedge));
    top = tdFlash(hi, D);
  }
  // (The edge's flash, where there is an edge, is the one made above.)
  const Flash atEdge = Tedge > tLow() ? edge : tdFlash(Tedge, D);
  Flash g{};
  if (pseudo_ && blendTwoPhaseRoot(D, target, entropy, atEdge.p, top.p, near, g)) return g;
  return bisect(Tedge, hi, atEdge, top);
}

Flash Fluid::dhFlash(double D, double h) const { return dxFlash(D, h, false); }
Flash Fluid::dsFlash(double D, double s) const { return dxFlash(D, s, true); }

} // namespace lnw::refprop
