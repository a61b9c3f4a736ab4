// The flashes of one fluid with a given density: of p, T, h or s with D.
#include "Fluid.h"
#include "FluidDetail.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lnw::refprop {

using namespace detail;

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
