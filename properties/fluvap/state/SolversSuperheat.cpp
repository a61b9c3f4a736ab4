// Pure-refrigerant pair solvers of V or S with a superheat (pairs 67 and
// 79): a non-negative SPH follows the outline of SPH with H, V or S
// (LineSolver); below it the line of the negative superheat, extended into
// the dome and below the bubble line, is searched for the liquid or
// two-phase state of the given: its enthalpy's largest value and first
// crossing of the liquid's, the two-phase states along it and the liquid
// at its peak.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "SolverCommon.h"
#include "SolversVSLoops.h"

namespace lnw::fluvap {

using namespace solver;

namespace {

// Quality, volume and entropy on that line.
double xSph(double t, double sph) {
  const double hL = HLX8(t), hG = HGX8(t);
  return (hG + cpV(t) * sph - hL) / (hG - hL);
}
double vSph(double t, double sph) { return leverAt(kVolume, t, xSph(t, sph)); }
double sSph(double t, double sph) { return leverAt(kEntropy, t, xSph(t, sph)); }

// Change over 1 F of the enthalpy along the line of superheat sph.
double dhAlongSuperheat(double t, double sph) {
  const double a = HGX8(t) + sph * (HSVX8(t + 1.0, t) - HGX8(t));
  const double b = HGX8(t - 1.0) + sph * (HSVX8(t, t - 1.0) - HGX8(t - 1.0));
  return a - b;
}

// Temperature of the largest enthalpy along the superheat line between t
// (where it still rises) and tcrit, by bisection on its change over 1 F.
double maximumAlongSuperheat(double t, double tcrit, double sph) {
  double lo = t, hi = tcrit;
  if (dhAlongSuperheat(hi, sph) > 0.0) return hi;
  for (int k = 0; k < 60 && hi - lo > 1e-4; ++k) {
    const double mid = 0.5 * (lo + hi);
    (dhAlongSuperheat(mid, sph) > 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// Middle of the first bracket above t in which the enthalpy along the line
// of the negative superheat sph, hSph, crosses h (the liquid's at t),
// marching to tcrit in 200 steps; t when it keeps its side of h. The first
// full scan of a request is kept (Context::SuperheatScan): the starts find
// their liquid's t a hair apart (1e-5 F), so that no point repeats, and a
// later scan takes the side of h at a point from the kept scan's point of
// the same index where the kept enthalpy lies further from h than the line
// can move between the two points (its slope over the kept neighbouring
// steps, doubled, times their distance and a single-precision rounding of
// the temperature, the change of h and 1e-4 + 2e-5 of the enthalpy for the
// rounding of the saturated vapour's), else works it out: the same bracket,
// bit for bit, without the equation of state's evaluations.
double firstCrossingOfSuperheatLine(double t, double tcrit, double sph, double h) {
  using Scan = Context::SuperheatScan;
  constexpr int kSteps = Scan::kSteps;
  const double step = (tcrit - t) / kSteps;
  Context& c = ctx();
  Scan& kept = c.superheatScan;
  const bool retrace = kept.request == c.memo.request && kept.nref == c.nrefcur &&
                       kept.sph == sph && kept.tcrit == tcrit && kept.count > 0 &&
                       std::fabs(t - kept.t) <= 0.01 * std::fabs(kept.step);
  const auto side = [&](int k, double u) {
    if (retrace && k < kept.count) {
      const double slope =
          std::max(k > 0 ? std::fabs(kept.hs[k] - kept.hs[k - 1]) : 0.0,
                   k + 1 < kept.count ? std::fabs(kept.hs[k + 1] - kept.hs[k]) : 0.0) /
          std::fabs(kept.step);
      const double ku = kept.t + k * kept.step;
      const double rounding =
          std::fabs(static_cast<double>(
                        std::nextafter(static_cast<float>(ku), std::numeric_limits<float>::max())) -
                    ku) *
          2.0;
      const double reach = 2.0 * slope * (std::fabs(u - ku) + rounding) + std::fabs(h - kept.h) +
                           1e-4 + 2e-5 * std::fabs(kept.hs[k]);
      const double kf = kept.hs[k] - kept.h;
      if (std::fabs(kf) > reach) return kf >= 0.0;
    }
    return hSph(u, sph) - h >= 0.0;
  };
  if (retrace) {
    const bool positive = side(0, t);
    for (int k = 1; k <= kSteps; ++k) {
      const double u = t + k * step;
      if (side(k, u) != positive) return u - 0.5 * step;
    }
    return t;
  }
  // A full scan, kept where it is the request's first.
  Scan scan{c.memo.request, c.nrefcur, sph, tcrit, t, h, step, 0, {}};
  const auto keep = [&](double hs) {
    scan.hs[static_cast<std::size_t>(scan.count++)] = hs;
    return hs - h >= 0.0;
  };
  const bool first = kept.request != c.memo.request;
  const auto finish = [&](double result) {
    if (first) kept = scan;
    return result;
  };
  const bool positive = keep(hSph(t, sph));
  for (int k = 1; k <= kSteps; ++k) {
    const double u = t + k * step;
    if (keep(hSph(u, sph)) != positive) return finish(u - 0.5 * step);
  }
  return finish(t);
}

// The last search of V with a negative superheat sph: the liquid of volume
// V whose superheat line's enthalpy only touches the liquid's at its peak
// (the superheat given at that peak, which the loop on TS, finding no
// crossing, never settles on): the liquid at T with its TS at the peak,
// unsettled, which the entry point takes only where both givens read back
// from it.
void liquidAtPeakOfSuperheat(StateD& s, double sph, const Call& c) {
  if (!(vLiq(c.tcrit) > s.V)) {
    c.istat = 1;
    return;
  }
  s.T = c.tcrit / 2.0;
  solveFor(
      s.T, s.V, [](double t) { return vLiq(t); },
      Loop{-300.0, c.tcrit, 1e-05, "V LIQ ", c.sub, "T     ", 1}, c.caller, c.iprt, c.error,
      c.message);
  if (!messageBlank(c.message) || !(lowestLiquidTemperature() <= s.T && s.T < c.tcrit) ||
      !(dhAlongSuperheat(s.T, sph) > 0.0)) {
    c.istat = 1;
    return;
  }
  // The peak: the largest of the line's enthalpies over 200 steps from T to
  // the critical temperature, then by golden section about it (the line's
  // change over 1 F, from the vapour's enthalpies, is too rough to bisect
  // on where the line is that flat).
  constexpr int kSteps = 200;
  const double lo = s.T, step = (c.tcrit - lo) / kSteps;
  int best = 0;
  for (int k = 1; k < kSteps; ++k)
    if (hSph(lo + k * step, sph) > hSph(lo + best * step, sph)) best = k;
  s.TS = leastBetween(lo + std::max(best - 1, 0) * step, lo + (best + 1) * step,
                      [sph](double t) { return -hSph(t, sph); });
  s.H = HLX8(s.T);
  // Only where the superheat at the peak would read back (0.02 F).
  if (!(std::fabs(hSph(s.TS, sph) - s.H) <= 0.02 * cpV(s.TS))) {
    c.istat = 1;
    return;
  }
  s.P = PSATX8(s.TS);
  subcooledOutputs(s, Kept::H | Kept::V | Kept::SPH, HLX8(s.TS), HGX8(s.TS));
  noConvergence(c.message);
  c.istat = 2;
}

void belowSuperheat67(StateD& s, double sph, const Call& c) {
  if (searchingLastResort()) {
    liquidAtPeakOfSuperheat(s, sph, c);
    return;
  }
  const bool warm = (coldestLoopTS() < c.ts0 && c.ts0 < c.tcrit && std::fabs(c.ts0) > 0.001) ||
                    (0.01 < c.p0 && c.p0 < c.pcrit);
  double lastTs = s.TS;
  double ta = c.tcrit;
  bool liquid = false;
  if (vLiq(c.tcrit) > s.V) {
    s.T = s.TS;
    solveFor(
        s.T, s.V, [](double t) { return vLiq(t); },
        Loop{-300.0, c.tcrit, 1e-05, "V LIQ ", c.sub, "T     ", 1}, c.caller, c.iprt, c.error,
        c.message);
    if (!messageBlank(c.message)) c.istat = 2;
    ta = s.T;
    const double hLT = HLX8(s.T);
    s.H = hLT;
    if ((hLT - HGX8(s.T)) / cpV(s.T) <= sph) {
      s.TS = c.tcrit - 2.0;
      liquid = true;
    } else if (dhAlongSuperheat(s.T, sph) > 0.0) {
      double tmax = c.tcrit - 2.0, lastMax = tmax;
      iterate(
          tmax,
          [&](double t, double& y, double& yc) {
            y = 0.0;
            yc = dhAlongSuperheat(t, sph);
            lastMax = t;
          },
          Loop{s.T, c.tcrit, 0.0002, "DHDT  ", c.sub, "TMAX  "}, c.caller, c.iprt, c.error,
          c.message);
      if (!messageBlank(c.message)) {
        // The search starts at TCRIT - 2, where g is negative; when the
        // maximum lies far below, its steps can run to TCRIT and stop there,
        // and the liquid would be missed. g is positive at T: the maximum
        // lies between T and the first point above where g is negative.
        tmax = lastMax = maximumAlongSuperheat(s.T, c.tcrit, sph);
      }
      if (HGX8(lastMax) + CPSV8(tmax, tmax) * sph > hLT) {
        c.istat = 9;
        liquid = warm && s.TS > s.T;
      }
    }
  }
  if (liquid) {
    const double t = s.T;
    const Loop l{t, c.tcrit, 0.0002, "H LIQ ", c.sub, "TS    "};
    const double h = s.H;
    auto hs = [sph](double u) { return hSph(u, sph); };
    solveFor(s.TS, h, hs, l, c.caller, c.iprt, c.error, c.message, &lastTs);
    if (!messageBlank(c.message)) {
      // From its start the loop can meet the pole of the dew-line cpV below
      // the critical temperature and never come back. The liquid's TS is the
      // first above T where the enthalpy on the superheat line reaches H:
      // solve again from within that bracket.
      const double start = firstCrossingOfSuperheatLine(t, c.tcrit, sph, h);
      if (start > t) {
        s.TS = start;
        solveFor(s.TS, h, hs, l, c.caller, c.iprt, c.error, c.message, &lastTs);
      }
    }
    if (failed(c.message, s.TS, t, c.tcrit, c.istat)) return;
    const double hG = HGX8(lastTs), hL = HLX8(s.TS);
    s.P = PSATX8(s.TS);
    subcooledOutputs(s, Kept::H | Kept::V | Kept::SPH, hL, hG);
    return;
  }
  // Two-phase below ta.
  s.H = hSph(ta, sph);
  if (HLX8(ta) > s.H) {
    double tsmax = ta - 2.0;
    s.H = solveResidual(
        tsmax, [sph](double t) { return hSph(t, sph); }, [](double t) { return HLX8(t); },
        Loop{coldestLoopTS(), ta, 0.0002, "H LSAT", c.sub, "TSMAX "}, c.caller, c.iprt, c.error,
        c.message);
    if (!messageBlank(c.message)) c.istat = 2;
    ta = tsmax;
  }
  s.TS = std::min(s.TS, ta);
  solveFor(
      s.TS, s.V, [sph](double t) { return vSph(t, sph); },
      Loop{coldestLoopTS(), ta, 1e-05, "V 2-PH", c.sub, "TS    ", 1}, c.caller, c.iprt, c.error,
      c.message, &lastTs);
  // (Only where the line at TA lies on the vapour side of the liquid: below
  // it the line has left the dome there, and V between the two is no state.)
  const double vLa = vLiq(ta), vSa = vSph(ta, sph);
  bool bubble = false;
  if (!messageBlank(c.message) &&
      ((vSa >= vLa && (s.V - vLa) * (vSa - s.V) >= 0.0) || std::fabs(s.V - vLa) <= 1e-05 * s.V)) {
    // V at the bubble line, TA: between the liquid's volume there and the
    // volume along the superheat line at TA (whose quality is 0 only within
    // the bubble-line search's tolerance). There the volume along the line
    // rises with the vapour's, thousands of times the liquid's, so steeply
    // that no step of the loop, nor TA's own tolerance, resolves the few
    // millionths of a degree where it meets V: TA is the state's TS.
    s.TS = lastTs = ta;
    c.message.assign(240, ' ');
    bubble = true;
  }
  s.P = PSATX8(lastTs);
  const double hG = HGX8(lastTs), hL = HLX8(lastTs), vL = vLiq(lastTs), vG = SVXX8(lastTs, s.P);
  s.H = hSph(lastTs, sph);
  s.X = (s.H - hL) / (hG - hL);
  // Whether the last pass's state holds V within the tolerance to which a
  // given is read back (0.02 %).
  bool meets = std::fabs(vL + s.X * (vG - vL) - s.V) <= 2e-4 * s.V, unsettled = false;
  if (bubble && !meets && std::fabs(vL - s.V) <= 2e-4 * s.V) {
    // On the bubble line TA the state is the saturated liquid of volume V:
    // the line's enthalpy meets the liquid's there only within the bubble
    // line search's tolerance, and so small a quality times the vapour's
    // volume (thousands of times the liquid's at low pressures) moves V far
    // off. Unsettled: the entry point takes it only where no start answers
    // and both givens read back from the saturated liquid.
    s.H = hL;
    s.X = 0.0;
    meets = unsettled = true;
    noConvergence(c.message);
  }
  if (!messageBlank(c.message) && meets && !unsettled && coldestLoopTS() < lastTs &&
      lastTs < c.tcrit) {
    // Just below the bubble line the line's volume rises with the vapour's
    // (R-142b's liquid at -45 F: by a hundredth of its own volume per
    // millionth of a degree), faster than the loop's steps resolve: its last
    // pass is the state.
    s.TS = lastTs;
    c.message.assign(240, ' ');
  }
  if (failed(c.message, s.TS, coldestLoopTS(), c.tcrit, c.istat)) return;
  // A loop that stalled where the line's volume does not reach V (a liquid
  // volume below the line's at the bubble point) found no state.
  if (!meets) {
    c.istat = 1;
    return;
  }
  s.T = s.TS;
  twoPhaseOutputs(s, Kept::H | Kept::V | Kept::SPH, Sat{hL, hG, SLX8(s.TS), SGX8(s.TS), vL, vG});
}

// The first of 100 steps from lo to hi over which r changes sign with both
// ends admitted by ok(t), bisected to 1e-9 F; nothing where none does.
// nearestAt: the step's end of least |r| among those admitted.
template <class R, class Ok>
std::optional<double> firstCrossing(double lo, double hi, R r, Ok ok, double& nearestAt) {
  constexpr int kSteps = 100;
  const double step = (hi - lo) / kSteps;
  double least = std::numeric_limits<double>::infinity();
  double ra = r(lo);
  bool okA = ok(lo);
  for (int k = 0; k < kSteps; ++k) {
    double a = lo + k * step, b = a + step;
    const double rb = r(b);
    const bool okB = ok(b);
    if (okA && std::fabs(ra) < least) {
      least = std::fabs(ra);
      nearestAt = a;
    }
    if (okA && okB && ra * rb <= 0.0) {
      const bool aPositive = ra > 0.0;
      for (int i = 0; i < 60 && b - a > 1e-9; ++i) {
        const double m = 0.5 * (a + b);
        ((r(m) > 0.0) == aPositive ? a : b) = m;
      }
      return 0.5 * (a + b);
    }
    ra = rb;
    okA = okB;
  }
  return std::nullopt;
}

// The two-phase state of S with a negative superheat sph. Along the line,
// extended below the bubble line by the lever rule, S can turn more than
// once (R-245c at SPH -478: a two-phase state at TS -150 F, and beyond the
// bubble line roots near 98 F and 243 F whose liquid no state has), and the
// loop from every start can settle on a root outside the dome. The entry
// point's last search takes the two-phase states alone: the first step
// over the loops' saturation temperatures within the dome at both ends over
// which S is crossed, where the kept lines' two-phase rows come near S.
bool twoPhaseOnSuperheatLine(StateD& s, double sph, const Call& c) {
  const double given = s.S;
  if (!pureTwoPhaseSuperheatLineNears(ctx().mxNref, given, sph)) return false;
  double nearestAt = 0.0;
  // The scan asks the residual and the quality at each step's end in turn:
  // the quality of the last temperature asked is kept for the other.
  double lastT = std::numeric_limits<double>::quiet_NaN(), lastX = 0.0;
  const auto quality = [&lastT, &lastX, sph](double t) {
    if (t != lastT) {
      lastX = xSph(t, sph);
      lastT = t;
    }
    return lastX;
  };
  const std::optional<double> ts = firstCrossing(
      coldestLoopTS(), c.tcrit,
      [given, &quality](double t) { return leverAt(kEntropy, t, quality(t)) - given; },
      [&quality](double t) {
        const double x = quality(t);
        return x >= 0.0 && x <= 1.0;
      },
      nearestAt);
  if (!ts) return false;
  s.TS = *ts;
  return true;
}

// The liquid of S with a negative superheat sph, in the last search: T of
// the liquid of entropy S, by bisection, and its TS the first above T where
// the line's enthalpy meets the liquid's (firstCrossing); where the line
// only touches it (its peak), the nearest approach where the superheat
// there reads back (0.02 F), unsettled (the entry point takes it only where
// both givens read back). False where no liquid has S or none is near.
bool liquidOnSuperheatLine(StateD& s, double sph, const Call& c) {
  double a = lowestLiquidTemperature(), b = c.tcrit;
  const double given = s.S;
  if (!(SLX8(a) <= given && given <= SLX8(b))) return false;
  for (int i = 0; i < 60 && b - a > 1e-9; ++i) {
    const double m = 0.5 * (a + b);
    (SLX8(m) < given ? a : b) = m;
  }
  s.T = 0.5 * (a + b);
  const double h = HLX8(s.T);
  const auto r = [h, sph](double u) { return hSph(u, sph) - h; };
  const double lo = s.T, step = (c.tcrit - lo) / 100.0;
  double nearestAt = lo;
  if (const std::optional<double> ts = firstCrossing(
          lo, c.tcrit, r, [](double) { return true; }, nearestAt)) {
    s.TS = *ts;
  } else {
    s.TS = leastBetween(std::max(nearestAt - step, lo), nearestAt + step,
                        [&r](double u) { return std::fabs(r(u)); });
    // Only where the superheat there would read back (0.02 F).
    if (!(std::fabs(r(s.TS)) <= 0.02 * cpV(s.TS))) return false;
    noConvergence(c.message);
  }
  s.H = h;
  s.P = PSATX8(s.TS);
  subcooledOutputs(s, Kept::H | Kept::S | Kept::SPH, HLX8(s.TS), HGX8(s.TS));
  failed(c.message, s.TS, lo, c.tcrit, c.istat);
  return true;
}

// S with a negative superheat: a loop on TS for S along the line of that
// superheat; below the saturated liquid a loop on T for S and one on TS for
// the liquid's H (in the entry point's last search, the two-phase states
// alone, else the liquid).
void belowSuperheat79(StateD& s, double sph, const Call& c) {
  double lastTs = s.TS;
  if (searchingLastResort()) {
    if (!twoPhaseOnSuperheatLine(s, sph, c)) {
      if (!liquidOnSuperheatLine(s, sph, c)) c.istat = 1;
      return;
    }
  } else {
    solveFor(
        s.TS, s.S, [sph](double t) { return sSph(t, sph); },
        Loop{coldestLoopTS(), c.tcrit, 3e-06, "S     ", c.sub, "TS     "}, c.caller, c.iprt,
        c.error, c.message);
  }
  // H and X at the final TS: where S hardly changes along the superheat line
  // the closing step moves TS by degrees, and the last pass's H and X would
  // belong to another state.
  const double hL = HLX8(s.TS), hG = HGX8(s.TS), sL = SLX8(s.TS), sG = SGX8(s.TS);
  s.H = hSph(s.TS, sph);
  s.X = (s.H - hL) / (hG - hL);
  if (failed(c.message, s.TS, coldestLoopTS(), c.tcrit, c.istat)) return;
  s.T = s.TS;
  if (s.S >= sL) {
    s.P = PSATX8(s.TS);
    twoPhaseOutputs(s, Kept::H | Kept::S | Kept::SPH, Sat{hL, hG, sL, sG, vLiq(s.TS), vGas(s.TS)});
    return;
  }
  auto& [liqError, liqMessage] = solverScratch(Scratch::Dsr79Liquid);
  const double ts = s.TS;
  solveFor(
      s.T, s.S, [](double t) { return SLX8(t); }, Loop{-300.0, ts, 3e-06, "S LIQ ", c.sub},
      c.caller, c.iprt, liqError, liqMessage);
  if (liquidLoopFailed(liqMessage, s.T, ts, c.istat)) return;
  s.H = HLX8(s.T);
  solveFor(
      s.TS, s.H, [sph](double t) { return hSph(t, sph); },
      Loop{coldestLoopTS(), c.tcrit, 0.0002, "H LIQ ", c.sub, "TS     "}, c.caller, c.iprt, c.error,
      c.message, &lastTs);
  if (failed(c.message, s.TS, coldestLoopTS(), c.tcrit, c.istat)) return;
  const double hGl = HGX8(lastTs);
  s.P = PSATX8(s.TS);
  subcooledOutputs(s, Kept::H | Kept::S | Kept::SPH, HLX8(s.TS), hGl);
}

const LineSolver kSphWithV{kVolume, true, Scratch::Dsr67, "STATE IDX=67", 0,
                           1e-05,   1,    "V VAP ",       "TS    ",       belowSuperheat67};
const LineSolver kSphWithS{kEntropy, true, Scratch::Dsr79, "STATE IDX=79", 6,
                           3e-06,    0,    "S VAP ",       "TS     ",      belowSuperheat79};

} // namespace

void DSR67(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  lineWith(kSphWithV, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR79(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  lineWith(kSphWithS, s, pcrit, tcrit, caller, iprt, istat);
}

} // namespace lnw::fluvap
