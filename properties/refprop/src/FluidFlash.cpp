// The flashes of one fluid: the range checks, the one-phase and two-phase
// states they answer and the flash of T and p.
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

} // namespace lnw::refprop
