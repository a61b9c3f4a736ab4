// Mixtures: the flashes of each pair of givens, the stability guard of their
// answers and the single-phase flash of (p, h).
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

PhaseFlash Mixture::single(double T, double D, double q, const Composition& z) const {
  const State s = rawState(T, D, z);
  const Shift sh = shift(z);
  if (!std::isfinite(s.p) || !std::isfinite(s.h) || !std::isfinite(s.s) || s.p < 0)
    fail(kErrFlash, "FLASH", "state outside the range of the equation");
  PhaseFlash r;
  r.f = {T, s.p, D, D, D, q, s.e + sh.h, s.h + sh.h, s.s + sh.s, s.cv, s.cp, s.w};
  r.xl = r.xv = z;
  return r;
}

PhaseFlash Mixture::mix(const Equilibrium& e, double beta, const Composition& z) const {
  const State l = rawState(e.T, e.Dl, e.x), v = rawState(e.T, e.Dv, e.y);
  const Shift sh = shift(z);
  PhaseFlash r;
  Flash& f = r.f;
  f.T = e.T;
  f.p = e.p;
  f.Dl = e.Dl;
  f.Dv = e.Dv;
  f.D = 1.0 / ((1.0 - beta) / e.Dl + beta / e.Dv);
  f.q = beta;
  f.h = (1.0 - beta) * l.h + beta * v.h + sh.h;
  f.s = (1.0 - beta) * l.s + beta * v.s + sh.s;
  f.e = (1.0 - beta) * l.e + beta * v.e + sh.h;
  f.cv = f.cp = f.w = kUndefined;
  r.xl = e.x;
  r.xv = e.y;
  return r;
}

PhaseFlash Mixture::tpFlash(double T, double p, const Composition& z) const {
  checkT(T, z);
  checkP(p, z);
  Equilibrium b, d;
  const bool hasB = trySaturate(true, T, 1, z, b);
  const bool hasD = trySaturate(true, T, 2, z, d);
  // At the bubble pressure (to a millionth, as for a pure fluid) the liquid.
  // Across a narrow glide, which that millionth may span, the bubble
  // pressure only to what the density of its liquid resolves of it.
  const bool narrow = hasB && hasD && narrowGlide(b, d);
  double liquidFrom = b.p * (1.0 - 1e-6);
  if (narrow) {
    const State l = rawState(T, b.Dl, z);
    liquidFrom = b.p - kDensityRoundOff * b.Dl * std::max(l.dpdD, gas(z) * T);
  }
  if (hasB && p >= liquidFrom) return single(T, root(T, p, z, 1, b.Dl), kQualityLiquid, z);
  if (hasD && p <= d.p) return single(T, root(T, p, z, 2, d.Dv), kQualityVapour, z);
  // Across a narrow glide the search of the vapour fraction whose split has
  // the pressure p. Close to the end of the curves, where a glide of a
  // percent of the pressure counts as narrow but the ratios K are far from
  // 1, the split of a given vapour fraction may not settle: there the split
  // of T and p itself does.
  if (narrow) {
    try {
      return acrossNarrowGlide(
          true, b, d, z, [](const PhaseFlash& r) { return -r.f.p; }, -p);
    } catch (const lnw::Error&) {
    }
  }
  if (hasB && hasD) {
    double lnK[kMaxComponents];
    ratiosBetween(b, d, std::log(b.p / p) / std::log(b.p / d.p), lnK);
    double beta = 0;
    const Equilibrium e = twoPhase(T, p, z, lnK, beta, true, b.Dl, d.Dv);
    return mix(e, beta, z);
  }
  Reducing red;
  reducing(z, red, false);
  const double D = stableRoot(T, p, z, 0.0);
  const double q = T >= red.Tr ? kQualitySupercritical : hasB ? kQualityVapour : kQualityLiquid;
  return single(T, D, q, z);
}

struct Mixture::GlideSearch {
  GlideSearch(int n, const Equilibrium& bubble, const Equilibrium& dew, bool freshStarts)
      : b(bubble), d(dew), fresh(freshStarts), trail(n) {
    // The first split's density roots start from the bubble point's liquid
    // and the dew point's vapour, each later one's from the last split's.
    e.Dl = b.Dl;
    e.Dv = d.Dv;
  }
  const Equilibrium& b;
  const Equilibrium& d;
  bool fresh;
  RatioTrail trail;
  double lnK[kMaxComponents];
  double beta = 0;
  Equilibrium e; // the last split
};

void Mixture::glideSplit(GlideSearch& s, double T, double p, double at, double w,
                         const Composition& z, bool verify) const {
  if (s.fresh)
    ratiosBetween(s.b, s.d, w, s.lnK);
  else
    s.trail.start(at, s.lnK);
  try {
    s.e = twoPhase(T, p, z, s.lnK, s.beta, verify, s.e.Dl, s.e.Dv);
  } catch (const lnw::Error&) {
    // Close to the critical point the ratios of the last split may leave a
    // phase of the next without a density at its pressure: once more from
    // the ratios between the bubble and the dew point's.
    ratiosBetween(s.b, s.d, w, s.lnK);
    s.e = twoPhase(T, p, z, s.lnK, s.beta, verify);
  }
  s.trail.keep(at, s.lnK);
}

PhaseFlash Mixture::pxFlash(double p, double target, int what, const Composition& z,
                            bool fresh) const {
  // what: 0 enthalpy, 1 entropy, 2 density (target D).
  const char* routine = what == 0 ? "PHFLSH" : what == 1 ? "PSFLSH" : "PDFLSH";
  checkP(p, z);
  if (!std::isfinite(target)) fail(kErrInput, routine, "input is not a number");
  if (what == 2 && !(target > 0)) fail(kErrDensity, routine, "density must be positive");
  const Shift sh = shift(z);
  const double raw = what == 0 ? target - sh.h : what == 1 ? target - sh.s : target;
  const double lo = tLow(z), hi = tHigh(z);
  auto value = [&](double T, double D, const Composition& x) {
    const State s = rawState(T, D, x);
    return what == 0 ? s.h : what == 1 ? s.s : -D; // each rises with T
  };
  const double goal = what == 2 ? -raw : raw;
  // Single phase kph (0 the stable one) between Ta and Tb; edge: the
  // saturated phase at the end of its range (Tb of the liquid, Ta of the
  // vapour), which answers a goal between its own value and that of the
  // equation's root at its temperature (a hair apart).
  auto onePhase = [&](double Ta, double Tb, int kph, double q, const PhaseFlash* edge = nullptr) {
    double Dg = 0;
    auto f = [&](double T) {
      const double D = kph == 0 ? stableRoot(T, p, z, Dg) : root(T, p, z, kph, Dg, false);
      Dg = D;
      return value(T, D, z) - goal;
    };
    const double fa = f(Ta);
    if (fa > 0) {
      if (edge != nullptr && kph == 2) return single(edge->f.T, edge->f.D, q, z);
      fail(kErrTempLow, routine, "state lies below the lower temperature limit at p = " + num(p));
    }
    Dg = 0;
    const double fb = f(Tb);
    if (fb < 0) {
      if (edge != nullptr && kph == 1) return single(edge->f.T, edge->f.D, q, z);
      fail(kErrTempHigh, routine, "state lies above the upper temperature limit at p = " + num(p));
    }
    Dg = 0;
    const double T = risingRootFP(f, Ta, Tb, fa, fb, 1e-13);
    const double D = kph == 0 ? stableRoot(T, p, z, 0) : root(T, p, z, kph, 0);
    return single(T, D, q, z);
  };
  Equilibrium b, d;
  const bool hasB = trySaturate(false, p, 1, z, b);
  const bool hasD = hasB && trySaturate(false, p, 2, z, d);
  if (!hasD) {
    Reducing red;
    reducing(z, red, false);
    PhaseFlash r = onePhase(lo, hi, 0, kQualitySupercritical);
    r.f.q = r.f.T >= red.Tr ? kQualitySupercritical : kQualityLiquid;
    return r;
  }
  const double vb = value(b.T, b.Dl, z), vd = value(d.T, d.Dv, z);
  if (goal <= vb) {
    const PhaseFlash bubble = single(b.T, b.Dl, kQualityLiquid, z);
    return onePhase(lo, std::max(lo, b.T), 1, kQualityLiquid, &bubble);
  }
  if (goal >= vd) {
    const PhaseFlash dew = single(d.T, d.Dv, kQualityVapour, z);
    return onePhase(std::min(hi, d.T), hi, 2, kQualityVapour, &dew);
  }
  if (narrowGlide(b, d) || closePhases(b, d)) {
    // Each of h, s and -D rises with the vapour fraction.
    auto across = [&]() {
      return acrossNarrowGlide(
          false, b, d, z,
          [&](const PhaseFlash& r) { return what == 0   ? r.f.h
                                            : what == 1 ? r.f.s
                                                        : -r.f.D; },
          what == 2 ? -target : target, fresh);
    };
    if (narrowGlide(b, d)) return across();
    try {
      return across();
    } catch (const lnw::Error&) {
    }
  }
  // Inside the two-phase region: the temperature between the bubble and dew
  // points whose split has the target.
  GlideSearch s(n_, b, d, fresh);
  ratios(b, s.lnK);
  auto split = [&](double T, bool verify = false) {
    glideSplit(s, T, p, T, (T - b.T) / (d.T - b.T), z, verify);
    const Equilibrium& e = s.e;
    const double beta = s.beta;
    const State l = rawState(T, e.Dl, e.x), v = rawState(T, e.Dv, e.y);
    // The density as in the flash of T and D: its logarithm.
    if (what == 2) return settled(std::log(target * ((1.0 - beta) / e.Dl + beta / e.Dv)));
    return (1.0 - beta) * (what == 0 ? l.h : l.s) + beta * (what == 0 ? v.h : v.s) - goal;
  };
  const double T = what == 2 ? risingRootFP(split, b.T, d.T, std::log(target / b.Dl),
                                            std::log(target / d.Dv), 1e-13)
                             : risingRootFP(split, b.T, d.T, vb - goal, vd - goal, 1e-13);
  split(T, true);
  return mix(s.e, s.beta, z);
}

PhaseFlash Mixture::tdFlash(double T, double D, const Composition& z, bool fresh) const {
  checkT(T, z);
  if (!std::isfinite(D) || D < 0) fail(kErrDensity, "TDFLSH", "density must not be negative");
  Equilibrium b, d;
  const bool hasB = trySaturate(true, T, 1, z, b);
  const bool hasD = hasB && trySaturate(true, T, 2, z, d);
  return tdFlashAt(T, D, z, fresh, hasD, b, d);
}

PhaseFlash Mixture::tdFlashAt(double T, double D, const Composition& z, bool fresh, bool hasD,
                              const Equilibrium& b, const Equilibrium& d) const {
  if (!hasD) return onePhaseAt(T, D, z);
  if (D >= b.Dl) return single(T, D, kQualityLiquid, z);
  if (D <= d.Dv) return single(T, D, kQualityVapour, z);
  if (narrowGlide(b, d) || closePhases(b, d)) {
    auto across = [&]() {
      return acrossNarrowGlide(
          true, b, d, z, [](const PhaseFlash& r) { return -r.f.D; }, -D, fresh);
    };
    if (narrowGlide(b, d)) return across();
    try {
      return across();
    } catch (const lnw::Error&) {
    }
  }
  // The pressure between the dew and bubble pressures whose split has the
  // density D (the density rises with the pressure).
  GlideSearch s(n_, b, d, fresh);
  ratios(d, s.lnK);
  auto split = [&](double lp, bool verify = false) {
    glideSplit(s, T, std::exp(lp), lp, (std::log(b.p) - lp) / std::log(b.p / d.p), z, verify);
    return settled(std::log(1.0 / ((1.0 - s.beta) / s.e.Dl + s.beta / s.e.Dv) / D));
  };
  // Far below the critical point the split's density spans the thousandfold
  // ratio of its phases' and moves as the inverse of the vapour fraction:
  // its logarithm is nearly straight in ln p, which false position needs.
  const double lp = risingRootFP(split, std::log(d.p), std::log(b.p), std::log(d.Dv / D),
                                 std::log(b.Dl / D), 1e-13);
  split(lp, true);
  return mix(s.e, s.beta, z);
}

double Mixture::equationTemperature(double D, double raw, bool entropy, const Composition& z,
                                    double lo, double hi, bool& belowAll) const {
  // At constant density h and s rise with T (by cv + (dp/dT)/D and cv/T)
  // in the phases' own states; below the saturation boundary the isochore
  // crosses the equation's unstable region, where cv may be negative and
  // the value has other roots. The state of one phase is the highest root:
  // bracketed from the upper limit down in steps of 2 %, then Newton's
  // method kept in the bracket.
  auto g = [&](double T, double& dg) {
    const State st = rawState(T, D, z);
    dg = entropy ? st.cv / T : st.cv + st.dpdT / D;
    return (entropy ? st.s : st.h) - raw;
  };
  belowAll = false;
  double a = hi, b = hi, dg = 0, ga = g(hi, dg), gb = ga;
  if (!(std::isfinite(ga) && ga >= 0)) return 0.0;
  for (int k = 0; k < 200 && std::isfinite(ga) && ga > 0 && a > lo; ++k) {
    b = a;
    gb = ga;
    a = std::max(lo, a * 0.98);
    ga = g(a, dg);
  }
  if (!std::isfinite(ga)) return 0.0;
  if (ga > 0) {
    belowAll = true;
    return 0.0;
  }
  double T = a + (b - a) * (-ga / (gb - ga));
  for (int it = 0; it < 100; ++it) {
    if (!(T > a && T < b)) T = 0.5 * (a + b);
    const double gT = g(T, dg);
    if (!std::isfinite(gT)) return 0.0;
    (gT < 0 ? a : b) = T;
    const double next = dg > 0 && std::isfinite(dg) ? T - gT / dg : 0.5 * (a + b);
    if (std::fabs(next - T) <= 1e-13 * T || b - a <= 1e-13 * T)
      return next > a && next < b ? next : T;
    T = next;
  }
  return 0.0;
}

PhaseFlash Mixture::dxFlash(double D, double target, bool entropy, const Composition& z,
                            bool fresh) const {
  const char* routine = entropy ? "DSFLSH" : "DHFLSH";
  if (!std::isfinite(D) || !(D > 0)) fail(kErrDensity, routine, "density must be positive");
  if (!std::isfinite(target)) fail(kErrInput, routine, "input is not a number");
  const double lo = tLow(z) * (1.0 + 2 * kEdge), hi = tHigh(z) * (1.0 - 2 * kEdge);
  auto value = [&](const PhaseFlash& r) { return entropy ? r.f.s : r.f.h; };
  // The flash of T and D, rising with T, its value less the target; each
  // costs a bubble and a dew point, and inside the two-phase region a search
  // of the split.
  PhaseFlash last;
  auto f = [&](double T) {
    last = tdFlash(T, D, z, fresh);
    return value(last) - target;
  };
  // First the equation's own state of the givens (equationTemperature).
  // Where the flash of that temperature and D is of one phase, that state is
  // the answer; from a state inside the two-phase region the flash's own
  // search starts at that temperature. (A repeat from fresh starts, after an
  // answer that missed its givens, takes the search from the limits but
  // across a narrow glide.) A target
  // below the equation's every value at D down to the lower limit is no
  // state of one phase there: a split, searched from the lower limit, or
  // none.
  const Shift sh = shift(z);
  const double raw = target - (entropy ? sh.s : sh.h);
  bool belowAll = false;
  const double Tequation = equationTemperature(D, raw, entropy, z, lo, hi, belowAll);
  const double Tsplit = !fresh && belowAll ? lo : 0.0;
  const double Ts = Tequation > 0 ? Tequation : Tsplit;
  if (Ts > 0) {
    // The bubble and dew points of Ts say on which side of the saturation
    // boundary it lies.
    Equilibrium bubble, dew;
    const bool hasB = trySaturate(true, Ts, 1, z, bubble);
    // A state on the bubble line (its density within a billionth below the
    // saturated liquid's of Ts): the equation's own state of the givens is
    // that liquid, and meets them to its root's tolerance. It is answered as
    // the bubble point of Ts at once, where the split of Ts (of a vapour
    // fraction all but 0, which scatters by a few billionths of R T, of R,
    // with the fugacities' last digits) would miss the givens and the search
    // of T would ask a dozen flashes of T and D to move T by trillionths.
    if (Tequation > 0 && hasB && D < bubble.Dl && bubble.Dl - D <= 1e-9 * bubble.Dl) {
      Equilibrium liquid = bubble;
      liquid.Dl = D;
      liquid.x = z;
      return mix(liquid, 0.0, z);
    }
    const bool hasD = hasB && trySaturate(true, Ts, 2, z, dew);
    // From fresh starts only across a narrow glide inside the two-phase
    // region at Ts, where the search of T from Ts brackets the target within
    // a few flashes (the flash of Ts of one phase, which the first answer
    // may have missed by, is not tried again); else the search from the
    // limits.
    if (!fresh || (hasD && narrowGlide(bubble, dew) && D < bubble.Dl && D > dew.Dv)) {
      // (Not on the bubble line itself, within a billionth of the saturated
      // liquid's density: there the split's vapour fraction is all but 0, and
      // the flash of Ts, below, answers.)
      const bool onBubbleLine = hasD && bubble.Dl - D <= 1e-9 * bubble.Dl;
      const bool inSplit = !fresh && hasD && D < bubble.Dl && D > dew.Dv && !onBubbleLine;
      if (inSplit) {
        // No state of the density D (at most the bubble-point liquid's at the
        // lower limit) has an entropy below that liquid's: at the lower limit
        // the entropy rises with the volume (by dp/dT at constant volume,
        // positive in the two-phase region too), and at constant density with
        // T. Below it (beyond what the check of an answer allows) the givens
        // are refused at once, where the search of T would ask several more
        // flashes of T and D to find none.
        Equilibrium coldest;
        if (entropy && Ts > lo && trySaturate(true, lo, 1, z, coldest) && D <= coldest.Dl) {
          const double sMin = rawState(lo, coldest.Dl, z).s;
          if (raw < sMin - 1e-6 * std::max(std::fabs(sMin), gas(z)))
            fail(kErrTempLow, routine, "state lies below the lower temperature limit");
        }
      }
      last = tdFlashAt(Ts, D, z, fresh, hasD, bubble, dew);
      const double fs = value(last) - target;
      const bool single = last.f.q < 0 || last.f.q > 1;
      if (fs == 0 || (single && Tequation > 0)) return last;
      // A state on the bubble line (its density a rounding below the
      // saturated liquid's) or the dew line (a rounding above the saturated
      // vapour's): the split of Ts, of a vapour fraction all but 0 or 1,
      // meets the target to what a split resolves (a billionth of R T, of R),
      // and the search below would only move T by a few trillionths, at the
      // cost of a dozen flashes of T and D.
      const bool onDewLine = hasD && D >= dew.Dv && D - dew.Dv <= 1e-9 * dew.Dv;
      const double resolution = 1e-9 * std::max(std::fabs(target), gas(z) * (entropy ? 1.0 : Ts));
      if ((onBubbleLine || onDewLine) && !single && std::fabs(fs) <= resolution) return last;
      // The flash's value rises with T: above the target at the lower limit
      // there is no state, nor below it at the upper (as the search from the
      // limits below would find, after more flashes of T and D there).
      auto beyondLimits = [&](double T, double fT) {
        if (fT > 0 && T <= lo)
          fail(kErrTempLow, routine, "state lies below the lower temperature limit");
        if (fT < 0 && T >= hi)
          fail(kErrTempHigh, routine, "state lies above the upper temperature limit");
      };
      beyondLimits(Ts, fs);
      // Where the flash of Ts, inside the two-phase region of the density,
      // lies above the target, the flash of the lower limit is asked first:
      // where it lies above the target too, no state has the givens (what the
      // search below finds after several more flashes; the givens of a density
      // flash refused below the lower limit come this way).
      if (!single && inSplit && fs > 0 && Ts > lo && f(lo) > 0)
        fail(kErrTempLow, routine, "state lies below the lower temperature limit");
      if (!single) {
        // Inside the two-phase region at Ts: the state of the flash lies near
        // it. Secant steps (a fifth beyond the secant's root, so as to cross it;
        // at most 20 K) from Ts and a tenth of a kelvin towards the target until
        // two points bracket it.
        double x0 = Ts, f0 = fs;
        double x1 = std::clamp(Ts + (fs > 0 ? -0.1 : 0.1), lo, hi), f1 = f(x1);
        for (int k = 0; k < 30 && f1 != 0 && (f0 > 0) == (f1 > 0); ++k) {
          const double toward = f1 > 0 ? -1.0 : 1.0;
          double step = 1.2 * -f1 * (x1 - x0) / (f1 - f0);
          if (!std::isfinite(step) || step * toward <= 0) step = 2.0 * toward * std::fabs(x1 - x0);
          step = std::clamp(step, -20.0, 20.0);
          const double next = std::clamp(x1 + step, lo, hi);
          if (next == x1) break;
          x0 = x1;
          f0 = f1;
          x1 = next;
          f1 = f(x1);
        }
        beyondLimits(x1, f1);
        const bool rising = x1 > x0;
        double a = rising ? x0 : x1, b = rising ? x1 : x0;
        double fa = rising ? f0 : f1, fb = rising ? f1 : f0;
        if (fa <= 0 && fb >= 0) {
          // Across a narrow glide the value of the split of T and D is flat in
          // T near the root and scattered by up to a hundred-millionth of it
          // there (the vapour fraction hangs on the last digits of the
          // fugacities): a flash within a hundred-millionth of the target (of R
          // T, of R; a hundredth of what the check of an answer allows) is the
          // answer, where the search would step on through the scatter; so is
          // the flash of T within a ten-billionth (of T, where the splits of
          // the givens span a ten-millionth).
          const bool flat = narrowGlide(bubble, dew);
          bool met = false;
          const double T = risingRootFP(
              [&](double t) {
                const double ft = f(t);
                met = flat && std::fabs(ft) <= 10.0 * resolution;
                return met ? 0.0 : ft;
              },
              a, b, fa, fb, flat ? 1e-10 : 1e-13);
          const PhaseFlash r = met ? last : tdFlash(T, D, z, fresh);
          // From fresh starts, an answer that misses the givens (a split on a
          // jump of the search of its vapour fraction) leaves them to the
          // search from the limits.
          if (!fresh || meetsGivens(entropy ? FlashInputs::DS : FlashInputs::DH, D, target, r.f))
            return r;
        }
      }
    }
  }
  const double fa = f(lo);
  if (fa > 0) fail(kErrTempLow, routine, "state lies below the lower temperature limit");
  const double fb = f(hi);
  if (fb < 0) fail(kErrTempHigh, routine, "state lies above the upper temperature limit");
  const double T = risingRootFP(f, lo, hi, fa, fb, 1e-13);
  return tdFlash(T, D, z, fresh);
}

// The state a density flash arrives at lies in the range of the equation: a
// pressure not above the upper limit (a density beyond the liquid's gives an
// absurd one).
PhaseFlash Mixture::inRange(const PhaseFlash& r, const Composition& z) const {
  if (r.f.p > pHigh(z))
    fail(kErrDensity, "FLASH",
         "the state at " + num(r.f.T) + " K and " + num(r.f.D) +
             " mol/L lies outside the range of the equation (p = " + num(r.f.p) + " kPa)");
  return r;
}

PhaseFlash Mixture::solveFlash(FlashInputs in, double a, double b, const Composition& x,
                               bool fresh) const {
  const Composition z = normalised(x, "FLASH");
  beginRequest(z);
  // An answer of one phase is the state of its givens only where that phase
  // is stable at its own T and p; else, and where the solvers find no state,
  // the flash on the stable states of (T, p) answers.
  // (A state of two phases whose liquid is unstable has three, which are
  // refused.)
  auto onStates = [&]() {
    const PhaseFlash s = inRange(stableFlash(in, a, b, z), z);
    if (s.f.q >= 0 && s.f.q <= 1 && !stable(s, z))
      fail(kErrFlash, "FLASH",
           "the state at T = " + num(s.f.T) + " K and p = " + num(s.f.p) +
               " kPa has three phases (two liquids), which are not solved");
    return s;
  };
  PhaseFlash r;
  try {
    r = solveFlashBy(in, a, b, z, fresh);
  } catch (const lnw::Error& err) {
    if (err.number() != kErrFlashConverge && err.number() != kErrFlash &&
        err.number() != kErrTempLow && err.number() != kErrTempHigh)
      throw;
    try {
      return onStates();
    } catch (const lnw::Error&) {
    }
    throw;
  }
  if (stable(r, z)) return r;
  return onStates();
}

PhaseFlash Mixture::solveFlashBy(FlashInputs in, double a, double b, const Composition& z,
                                 bool fresh) const {
  switch (in) {
  case FlashInputs::TP:
    return tpFlash(a, b, z);
  case FlashInputs::PH:
    return pxFlash(a, b, 0, z, fresh);
  case FlashInputs::PS:
    return pxFlash(a, b, 1, z, fresh);
  case FlashInputs::PD:
    return pxFlash(a, b, 2, z, fresh);
  case FlashInputs::TD:
    return inRange(tdFlash(a, b, z, fresh), z);
  case FlashInputs::DH:
    return inRange(dxFlash(a, b, false, z, fresh), z);
  case FlashInputs::DS:
    return inRange(dxFlash(a, b, true, z, fresh), z);
  }
  fail(kErrInput, "FLASH", "unknown flash");
}

Flash Mixture::phFlash1(double p, double h, int kph, const Composition& x) const {
  const Composition z = normalised(x, "PHFL1");
  checkP(p, z);
  if (!std::isfinite(h)) fail(kErrInput, "PHFL1", "enthalpy is not a number");
  if (kph != 1 && kph != 2) fail(kErrInput, "PHFL1", "phase flag must be 1 or 2");
  beginRequest(z);
  const double goal = h - shift(z).h;
  double Ta = tLow(z), Tb = tHigh(z);
  // The phase ends at its bubble (liquid) or dew point (vapour): beyond it
  // lies no state of that phase, not the limit of the equation.
  Equilibrium e;
  const bool saturated = trySaturate(false, p, kph, z, e);
  const double q = kph == 1 ? kQualityLiquid : kQualityVapour;
  const double Ds = kph == 1 ? e.Dl : e.Dv;
  if (saturated) {
    (kph == 1 ? Tb : Ta) = e.T;
    // The saturated phase (of the bulk composition) at its own enthalpy.
    const State sat = rawState(e.T, Ds, z);
    int side = sideOfSaturated(goal, sat.h, gas(z), e.T, kph);
    if (side > 0 && kph == 1) {
      // A liquid's pressure follows from its density only to 1e-12 of
      // D dp/dD (far below the critical point a millionth of p): the bubble
      // point of its own temperature may lie that much above p. Up to the
      // enthalpy of the bubble point of p plus that resolution the state is
      // the saturated liquid.
      const double dp = kDensityRoundOff * Ds * std::max(sat.dpdD, gas(z) * e.T);
      Equilibrium above;
      if (dp > 0 && trySaturate(false, p + dp, 1, z, above) &&
          sideOfSaturated(goal, rawState(above.T, above.Dl, z).h, gas(z), above.T, 1) <= 0)
        side = 0;
    }
    if (side > 0) failNoPhase(kph, p, h);
    if (side == 0) return single(e.T, Ds, q, z).f;
  } else if (kph == 2 && aboveCurves(p, z)) {
    // Above the bubble and dew curves the one phase at every temperature is
    // the liquid's, continued (whose root the search below finds from the
    // lower limit, where the vapour has none): either phase asked is it.
    return phFlash1(p, h, 1, x);
  }
  double Dg = 0;
  auto f = [&](double T) {
    Dg = root(T, p, z, kph, Dg, false);
    return rawState(T, Dg, z).h - goal;
  };
  // An enthalpy inside the phase but beyond that of the equation's root at
  // the saturation temperature (a hair from the saturated phase's) is the
  // saturated phase.
  const double fa = f(Ta);
  if (fa > 0) {
    if (saturated && kph == 2) return single(e.T, Ds, q, z).f;
    fail(kErrTempLow, "PHFL1", "enthalpy below the lower limit of the equation at p = " + num(p));
  }
  Dg = 0;
  const double fb = f(Tb);
  if (fb < 0) {
    if (saturated && kph == 1) return single(e.T, Ds, q, z).f;
    fail(kErrTempHigh, "PHFL1", "enthalpy above the upper limit of the equation at p = " + num(p));
  }
  Dg = 0;
  const double T = risingRootFP(f, Ta, Tb, fa, fb, 1e-13);
  const double D = root(T, p, z, kph, 0);
  return single(T, D, q, z).f;
}

} // namespace lnw::refprop
