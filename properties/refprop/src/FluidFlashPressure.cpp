// The flashes of one fluid at a given pressure with h or s (and the
// single-phase flash of p and h).
#include "Fluid.h"
#include "FluidDetail.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lnw::refprop {

using namespace detail;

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

} // namespace lnw::refprop
