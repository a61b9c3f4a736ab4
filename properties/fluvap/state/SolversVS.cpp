// Pure-refrigerant pair solvers of V, SPH, SUB and S (pairs 67 to 69, 78, 79
// and 89). The givens alone do not name the region: the solvers choose it
// from the sign of SPH or SUB, from comparisons with saturation values, and
// for V with SPH from searches for a limiting saturation temperature. V or S
// with SPH or SUB follow the outline of SPH or SUB with H, V or S
// (LineSolver), V and S with a negative SUB one more (belowSubcooling); SPH
// with SUB finds where the enthalpy lines of the two meet (LinesSolver).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "SolverCommon.h"

namespace lnw::fluvap {

using namespace solver;

namespace {

// Enthalpy, quality, volume and entropy on the line of a (negative) superheat
// sph at saturation temperature t.
double hSph(double t, double sph) { return HGX8(t) + cpV(t) * sph; }
double xSph(double t, double sph) {
  const double hL = HLX8(t), hG = HGX8(t);
  return (hG + cpV(t) * sph - hL) / (hG - hL);
}
double vSph(double t, double sph) { return leverAt(kVolume, t, xSph(t, sph)); }
double sSph(double t, double sph) { return leverAt(kEntropy, t, xSph(t, sph)); }

// Quality of a negative subcooling sub inside the dome at t.
double xSub(double t, double sub) { return -cpLSub(t) * sub / (HGX8(t) - HLX8(t)); }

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

// A superheated pass of an outer loop on TS: the vapour temperature t above
// ts where f, rising with t along the isobar of ts, takes the value y (the
// inner loop), and the outer loop's value g there (gt). Where the vapour at
// 600 F, the inner loop's bound, still falls short of y (capped), T stays
// 600 F and gt continues g beyond it along the isobar, linear in f from
// 599 F and 600 F to where f reaches y: the outer loop's function goes on
// smoothly, without a root of its own, to the saturation temperatures
// where the state lies, as from a start near it. False when the solver must
// return with ISTAT 1.
template <class F, class G>
bool vapourPass(double& t, double ts, double y, F f, G g, const Loop& l, const std::string& caller,
                int iprt, SolverScratch& scratch, int& istat, bool& capped, double& gt) {
  // After a pass held at 600 F, one evaluation there tells whether this one
  // is too, without a loop that runs into its bound.
  capped = t >= 600.0 && f(600.0) < y;
  if (!capped) {
    solveFor(t, y, f, l, caller, iprt, scratch.error, scratch.message);
    capped = !messageBlank(scratch.message) && t >= 600.0;
  }
  if (capped) {
    t = 600.0;
    const double f1 = f(600.0), f0 = f(599.0), g1 = g(600.0), g0 = g(599.0);
    gt = g1 + (y - f1) * (g1 - g0) / (f1 - f0);
    return true;
  }
  // A vapour at 600 F itself: the closing step of a converged loop does not
  // carry T past the bound.
  t = std::min(t, 600.0);
  if (failed(scratch.message, t, ts, 600.0, istat)) return false;
  gt = g(t);
  return true;
}

// An outer loop on TS that ended on a vapour held at 600 F (done): a vapour
// beyond 600 F, which may have a twin within range at a lower saturation
// temperature. Once more, from the saturation temperature below ts where
// within (the pass's vapour lies within 600 F) turns from holding to not
// holding, found by bisection from the loops' coldest saturation
// temperature, and below it, the loop's slot fresh and restart() setting what
// the passes start from; done stays where within does not hold there. (Each
// start works its bisection out whole: taking a later start's points from an
// earlier one's, or skipping a later start's loop where an earlier one's gave
// no state, moved answers by their starts' loops ending a hair apart.)
template <class P, class W, class R>
void onceMoreBelow600(bool& done, double& ts, W within, R restart, P pass, const Loop& first,
                      const std::string& caller, int iprt, double& error, std::string& message) {
  double lo = coldestLoopTS(), hi = ts;
  if (!within(lo)) return;
  for (int i = 0; i < 40; ++i) {
    const double m = 0.5 * (lo + hi);
    (within(m) ? lo : hi) = m;
  }
  Loop below = first;
  below.xhigh = lo;
  resetIterSlotD(first.n);
  ts = lo;
  restart();
  done = iteratePasses(ts, pass, below, caller, iprt, error, message);
}

// Where f takes its least between a and b, by golden section (f at most
// one turn there), to 1e-5 F; the better of the last two points.
template <class F> double leastBetween(double a, double b, F f) {
  const GoldenBracket g = goldenSection(a, b, f, 1e-5, 60);
  return g.f1 <= g.f2 ? g.x1 : g.x2;
}

// The last search of an outer loop on TS (pass) that no start brought to an
// end, within the brackets of saturation temperatures where the kept lines
// say its line may meet the given: the loop within each bracket where the
// line crosses it, its slot fresh and restart() setting what the passes
// start from, until one converges. Where none does (the given lies just
// beyond a turn or a kink of the line, within the tolerance to which it is
// read back but beyond the loop's), ts is left at the line's nearest
// approach to the given within the brackets where it turns, found by golden
// section on the passes' residual (no value where valued() says the pass
// gave none: its vapour beyond 600 F), nearest set and the message saying
// that the loop did not converge: the entry point takes that state only
// where both givens read back from it. False when neither gives a state.
template <class P, class R, class V>
bool searchAlongLine(double& ts, P pass, R restart, V valued, const Loop& first, bool relative,
                     const std::vector<TsBracket>& brackets, const Call& c, bool& nearest) {
  for (const TsBracket& b : brackets) {
    if (!b.crossing) continue;
    Loop within = first;
    within.xlow = b.lo;
    within.xhigh = b.hi;
    resetIterSlotD(first.n);
    ts = 0.5 * (b.lo + b.hi);
    restart();
    if (iteratePasses(ts, pass, within, c.caller, c.iprt, c.error, c.message) &&
        messageBlank(c.message) && valued())
      return true;
  }
  const int entryStatus = c.istat;
  const auto size = [&](double u) {
    Loop l = first;
    double y = 0.0, yc = 0.0;
    restart();
    const bool ok = pass(u, y, yc, l);
    c.istat = entryStatus;
    if (!ok || !valued()) return std::numeric_limits<double>::infinity();
    return std::fabs(relative ? (y - yc) / y : y - yc);
  };
  double best = std::numeric_limits<double>::infinity();
  for (const TsBracket& b : brackets) {
    if (b.crossing) continue;
    const double u = leastBetween(b.lo, b.hi, size);
    if (const double e = size(u); e < best) {
      best = e;
      ts = u;
    }
  }
  if (!std::isfinite(best)) return false;
  Loop l = first;
  double y = 0.0, yc = 0.0;
  restart();
  if (!pass(ts, y, yc, l) || !valued()) return false;
  noConvergence(c.message);
  nearest = true;
  return true;
}

// V or S (q; o the other) with a negative subcooling sc: a loop on TS whose
// passes are two-phase (the given by the lever rule at the quality of that
// subcooling) or superheated (an inner loop on T for the enthalpy of that
// subcooling). The volume's passes take P at their TS and start T from the
// superheat of the vapour pass before.
void belowSubcooling(const Property& q, const Property& o, StateD& s, double sc, const Loop& first,
                     const char* vapName, const Call& c) {
  const bool volume = q.kept == Kept::V;
  const double given = s.*q.field;
  s.SPH = 0.0;
  double hL = 0.0, hG = 0.0, gL = 0.0, gG = 0.0;
  bool vapour = false, capped = false;
  const auto pass = [&](double ts, double& y, double& yc, Loop& l) {
    if (volume) s.P = PSATX8(ts);
    hG = HGX8(ts);
    hL = HLX8(ts);
    s.H = hL - cpLSub(ts) * sc;
    s.X = (s.H - hL) / (hG - hL);
    y = given;
    vapour = !(hG > s.H);
    if (!vapour) {
      gL = q.liquid(ts);
      gG = q.saturatedVapour(ts, s.P);
      yc = gL + s.X * (gG - gL);
      l.yname = first.yname;
      l.xname = "TS    ";
      l.pertmn = 0.0001;
      return true;
    }
    s.T = volume ? ts + s.SPH : ts;
    Loop inner{ts, 600.0, 0.0002, "H VAP ", first.subname};
    inner.n = 202;
    const double p = s.P;
    if (!vapourPass(
            s.T, ts, s.H, [ts](double t) { return HSVX8(t, ts); },
            [&q, ts, p](double t) { return q.vapour(t, ts, p); }, inner, c.caller, c.iprt,
            solverScratch(Scratch::VapourTemperature), c.istat, capped, yc))
      return false;
    if (volume) s.SPH = s.T - ts;
    l.yname = vapName;
    l.xname = "TS     ";
    l.pertmn = 1e-05;
    return true;
  };
  // The entry point's last search runs the search along the line alone.
  const bool lastResort = searchingLastResort();
  bool done = !lastResort && iteratePasses(s.TS, pass, first, c.caller, c.iprt, c.error, c.message);
  if (done && vapour && capped) {
    // The pass two-phase, or its vapour of the subcooling's enthalpy within 600 F.
    const auto within = [sc](double u) {
      const double h = HLX8(u) - cpLSub(u) * sc;
      return HGX8(u) > h || HSVX8(600.0, u) >= h;
    };
    const auto restart = [&] {
      s.SPH = 0.0;
      capped = false;
    };
    onceMoreBelow600(done, s.TS, within, restart, pass, first, c.caller, c.iprt, c.error,
                     c.message);
  }
  bool nearest = false;
  if (lastResort) {
    const auto restart = [&] {
      s.SPH = 0.0;
      capped = false;
    };
    const auto valued = [&] { return !(vapour && capped); };
    done = searchAlongLine(s.TS, pass, restart, valued, first, volume,
                           pureSubcoolingLineBrackets(ctx().mxNref, volume ? 6 : 9, given, sc), c,
                           nearest);
  }
  // A last search that found no state leaves none: its TS alone is no answer.
  if (!done) {
    if (lastResort) c.istat = 1;
    return;
  }
  if (!vapour && !nearest) {
    const double ts = s.TS;
    const double f = gL + s.X * (gG - gL);
    // The c.error in the given's units, also where the loop measures it
    // relative to the given.
    s.TS += (given - f) / ((f - leverAt(q, ts - kStep, xSub(ts - kStep, sc))) / kStep);
  }
  if (!vapour) {
    if (failed(c.message, s.TS, coldestLoopTS(), c.tcrit, c.istat)) return;
    if (!volume) s.P = PSATX8(s.TS);
    s.T = s.TS;
    twoPhaseOutputs(s, q.kept | Kept::H | Kept::SUB, saturationWith(q, s.TS, hL, hG, gL, gG));
    return;
  }
  if (failed(c.message, s.TS, coldestLoopTS(), c.tcrit, c.istat)) return;
  if (capped) {
    // The vapour of the given enthalpy lies above 600 F.
    c.istat = 1;
    return;
  }
  if (!volume) s.P = PSATX8(s.TS);
  s.*o.field = o.vapour(s.T, s.TS, s.P);
  s.SPH = s.T - s.TS;
  if (s.X <= 1.0 || s.SPH <= 0.0) vapourClamp(s, hG, SGX8(s.TS), SVXX8(s.TS, s.P));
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

void belowSubcooling68(StateD& s, double sc, const Call& c) {
  // Volume below which no state of this subcooling exists at the critical
  // temperature.
  const double hLc = HLX8(c.tcrit), hGc = HGX8(c.tcrit);
  const double hc = hLc - cpL(c.tcrit) * sc;
  double vc = 0.0;
  if (hc > hGc) {
    s.T = c.tcrit;
    Loop l{c.tcrit, 800.0, 0.0002, "HMAX  ", c.sub};
    l.pertmx = 100.0;
    solveFor(
        s.T, hc, [&c](double t) { return HSVX8(t, c.tcrit); }, l, c.caller, c.iprt, c.error,
        c.message);
    // Near the critical point cpL grows without bound, and hc can lie far
    // above the vapour enthalpy at 800 F: the closing step would then carry T
    // thousands of degrees past the loop's range, where the vapour volume
    // cannot be found and the request would be abandoned. T stays within the
    // loop's range.
    s.T = std::clamp(s.T, c.tcrit, 800.0);
    vc = SVXX8(s.T, c.pcrit);
  } else {
    const double xc = (hc - hLc) / (hGc - hLc);
    vc = vLiq(c.tcrit) + xc * (SVXX8(c.tcrit, c.pcrit) - vLiq(c.tcrit));
  }
  if (s.V < vc) c.istat = 7;
  belowSubcooling(kVolume, kEntropy, s, sc,
                  Loop{coldestLoopTS(), c.tcrit, 1e-05, "V 2PH ", c.sub, "TS    ", 1}, "V VAP ", c);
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
const LineSolver kSubWithV{kVolume, false, Scratch::Dsr68, "STATE IDX=68", 0,
                           1e-05,   1,     "V LIQ ",       "TS    ",       belowSubcooling68};
const LineSolver kSphWithS{kEntropy, true, Scratch::Dsr79, "STATE IDX=79", 6,
                           3e-06,    0,    "S VAP ",       "TS     ",      belowSuperheat79};
const LineSolver kSubWithS{kEntropy,
                           false,
                           Scratch::Dsr89,
                           "STATE IDX=89",
                           0,
                           3e-06,
                           0,
                           "S LIQ ",
                           "TS    ",
                           [](StateD& s, double sc, const Call& c) {
                             belowSubcooling(
                                 kEntropy, kVolume, s, sc,
                                 Loop{coldestLoopTS(), c.tcrit, 3e-06, "S 2PH ", c.sub, "TS    "},
                                 "S VAP ", c);
                           }};

// SPH with SUB: with a non-negative superheat the superheat's line meets
// the subcooling's extended above the dome (T := TS + SPH); with a
// non-positive subcooling the two extended lines meet in the dome; else the
// subcooling's line meets the superheat's extended below it (T := TS - SUB).
void superheatWithSubcooling(StateD& s, const Call& c) {
  const double sph = s.SPH, sc = s.SUB;
  double lastTs = s.TS;
  const auto hSub = [sc](double t) { return HLX8(t) - cpLSub(t) * sc; };
  if (sph >= 0.0) {
    if (!linesMeet(
            s, [sph](double t) { return HSVX8(t + sph, t); }, hSub, "H VAP ", c, lastTs, sph))
      return;
    const double hL = HLX8(lastTs);
    s.P = PSATX8(s.TS);
    const double hG = HGX8(s.TS);
    // At P of TS the volume's and the entropy's vapour states are one.
    s.V = SVXX8(s.T, s.P);
    superheatedOutputs(s, Kept::H | Kept::SPH | Kept::SUB, hL, hG);
    return;
  }
  const auto hs = [sph](double t) { return hSph(t, sph); };
  if (sc <= 0.0) {
    if (!linesMeet(s, hs, hSub, "H 2PH ", c, lastTs)) return;
    const double hL = HLX8(lastTs), hG = HGX8(lastTs);
    s.P = PSATX8(s.TS);
    s.X = (s.H - hL) / (hG - hL);
    s.T = s.TS;
    twoPhaseOutputs(s, Kept::H | Kept::SPH | Kept::SUB,
                    Sat{hL, hG, SLX8(s.TS), SGX8(s.TS), vLiq(s.TS), vGas(s.TS)});
    return;
  }
  if (!linesMeet(
          s, [sc](double t) { return HLX8(t - sc); }, hs, "H LIQ ", c, lastTs, -sc))
    return;
  const double hG = HGX8(lastTs);
  s.P = PSATX8(s.TS);
  subcooledOutputs(s, Kept::H | Kept::SPH | Kept::SUB, HLX8(s.TS), hG);
}

const LinesSolver kSphWithSub{Scratch::Dsr78, "STATE IDX=78", superheatWithSubcooling};

} // namespace

void DSR67(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  lineWith(kSphWithV, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR68(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  lineWith(kSubWithV, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR69(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  auto& [error, message] = solverScratch(Scratch::Dsr69);
  const char* sub = "STATE IDX=69";
  if (belowVolumeLimit(s.V)) {
    istat = 1;
    return;
  }
  const double ts0 = s.TS, p0 = s.P;
  double tl = tcrit;
  bool liquidAtTL = false;
  if (vLiq(tcrit) > s.V) {
    tl = tcrit / 2.0;
    solveFor(
        tl, s.V, [](double t) { return vLiq(t); },
        Loop{coldestLoopTS(), tcrit, 1e-05, "V LIQ ", sub, "TL    ", 1}, caller, iprt, error,
        message);
    if (!messageBlank(message)) istat = 2;
    const double sT = SLX8(tl);
    if (std::fabs(s.S - sT) < 3e-06) {
      if (istat == 0) istat = 4;
      liquidAtTL = true;
    } else if (s.S > sT) {
      istat = 12;
      liquidAtTL = true;
    }
  }
  if (liquidAtTL) {
    s.TS = liquidTS(tl, ts0, p0, pcrit, tcrit);
    s.P = PSATX8(s.TS);
    const double hG = HGX8(s.TS), hL = HLX8(s.TS);
    s.T = tl;
    subcooledOutputs(s, Kept::V | Kept::S, hL, hG);
    return;
  }
  if (SLX8(tl) > s.S) {
    solveFor(
        tl, s.S, [](double t) { return SLX8(t); },
        Loop{coldestLoopTS(), tl, 3e-06, "S LIQ ", sub, "TL    "}, caller, iprt, error, message);
    if (!messageBlank(message)) istat = 2;
  }
  s.TS = std::min(warmStartTS(ts0, p0, pcrit, tcrit), tl);
  s.T = tl;
  double sL = 0.0, sG = 0.0, vL = 0.0, vG = 0.0;
  bool vapour = false, capped = false;
  Loop first{coldestLoopTS(), tl, 1e-06, "X 2PH ", sub, "TS    "};
  first.n = 202;
  first.pertmn = 1e-05;
  const auto pass = [&](double ts, double& y, double& yc, Loop& l) {
    istat = 0;
    s.P = PSATX8(ts);
    sG = SGX8(ts);
    vapour = s.S > sG;
    if (!vapour) {
      sL = SLX8(ts);
      vG = SVXX8(ts, s.P);
      vL = vLiq(ts);
      s.X = (s.S - sL) / (sG - sL);
      y = s.X;
      yc = (s.V - vL) / (vG - vL);
      l.tol = 1e-06;
      l.itypee = 0;
      l.yname = "X 2PH ";
      l.xname = "TS    ";
      return true;
    }
    s.T = std::max(s.T, ts);
    const double p = s.P;
    if (!vapourPass(
            s.T, ts, s.S, [ts](double t) { return SSVX8(t, ts); },
            [p](double t) { return SVXX8(t, p); }, Loop{ts, 600.0, 3e-06, "S VAP ", sub}, caller,
            iprt, solverScratch(Scratch::Dsr69Inner), istat, capped, yc))
      return false;
    y = s.V;
    l.tol = 1e-05;
    l.itypee = 1;
    l.yname = "V VAP ";
    l.xname = "TS     ";
    return true;
  };
  // The entry point's last search runs the search below the dew points
  // alone.
  const bool lastResort = searchingLastResort();
  bool done = !lastResort && iteratePasses(s.TS, pass, first, caller, iprt, error, message);
  // No state: a loop that did not end, did not converge, or ended on a vapour
  // held at 600 F.
  const auto none = [&] { return !done || !messageBlank(message) || (vapour && capped); };
  if (done && vapour && capped) {
    // The vapour of the given S within 600 F.
    const double given = s.S;
    const auto within = [given](double u) { return SSVX8(600.0, u) >= given; };
    const auto restart = [&] {
      s.T = tl;
      capped = false;
    };
    onceMoreBelow600(done, s.TS, within, restart, pass, first, caller, iprt, error, message);
  }
  // The given S against the saturated vapour's, looked at in kSteps over the
  // saturation temperatures from the loops' coldest to TL.
  const double given = s.S;
  const auto beyondDew = [given](double t) { return given - SGX8(t); };
  constexpr int kSteps = 200;
  const double step = (tl - coldestLoopTS()) / kSteps;
  if (none() && !lastResort) {
    // For a small superheat the residual of the vapour passes has the sign
    // of the state's only within the few degrees between the saturated
    // vapour of the given S and the state, which a loop from afar can step
    // over. Once more from just above each saturation temperature where, from
    // below, the given S first exceeds the saturated vapour's, until one
    // converges.
    bool below = beyondDew(coldestLoopTS()) <= 0.0;
    for (int k = 1; k <= kSteps && none(); ++k) {
      const double u = coldestLoopTS() + k * step;
      const bool wasBelow = below;
      below = beyondDew(u) <= 0.0;
      if (!wasBelow || below) continue;
      double lo = u - step, hi = u;
      for (int i = 0; i < 30; ++i)
        (beyondDew(0.5 * (lo + hi)) <= 0.0 ? lo : hi) = 0.5 * (lo + hi);
      // Not below it: the residuals of the two regions do not meet there,
      // and their jump would pass for a root.
      Loop vapourOnly = first;
      vapourOnly.xlow = hi;
      // An inner loop that failed left the outer loop's slot part-way.
      resetIterSlotD(first.n);
      s.TS = hi + kStep;
      s.T = tl;
      done = iteratePasses(s.TS, pass, vapourOnly, caller, iprt, error, message);
    }
  }
  if (lastResort) {
    // A loop can settle on the jump at a dew point of the given S (the
    // two-phase residual on one side, the vapour's on the other) while the
    // two-phase state lies below it: the loop within each run of saturation
    // temperatures where the given S lies at or below the saturated
    // vapour's, only where the two-phase residual changes sign between the
    // run's ends (so a root lies within it), until one converges.
    const double volume = s.V;
    const auto twoPhaseResidual = [given, volume](double t) {
      const double p = PSATX8(t), sLt = SLX8(t), vLt = vLiq(t);
      return (given - sLt) / (SGX8(t) - sLt) - (volume - vLt) / (SVXX8(t, p) - vLt);
    };
    // The saturation temperature between lo and hi where the given S meets
    // the saturated vapour's, on the side of lo.
    const auto dewSide = [&beyondDew](double lo, double hi) {
      const bool loBelow = beyondDew(lo) <= 0.0;
      for (int i = 0; i < 30; ++i) {
        const double mid = 0.5 * (lo + hi);
        ((beyondDew(mid) <= 0.0) == loBelow ? lo : hi) = mid;
      }
      return lo;
    };
    double from = coldestLoopTS();
    bool below = beyondDew(from) <= 0.0;
    for (int k = 1; k <= kSteps && none(); ++k) {
      const double u = coldestLoopTS() + k * step;
      const bool wasBelow = below;
      below = beyondDew(u) <= 0.0;
      if (!wasBelow && below) from = dewSide(u, u - step);
      if (!wasBelow || (below && k < kSteps)) continue;
      const double to = below ? u : dewSide(u - step, u);
      if (!(to > from) || twoPhaseResidual(from) * twoPhaseResidual(to) > 0.0) continue;
      Loop twoPhaseOnly = first;
      twoPhaseOnly.xlow = from;
      twoPhaseOnly.xhigh = to;
      resetIterSlotD(first.n);
      s.TS = 0.5 * (from + to);
      s.T = tl;
      done = iteratePasses(s.TS, pass, twoPhaseOnly, caller, iprt, error, message);
    }
  }
  // A search with no run to take (the last search where the given S meets no
  // two-phase state) fixed no state.
  if (!done) {
    istat = 1;
    return;
  }
  if (failed(message, s.TS, coldestLoopTS(), tl, istat)) return;
  if (vapour && capped) {
    // The vapour of the given entropy lies above 600 F.
    istat = 1;
    return;
  }
  const double hG = HGX8(s.TS), hL = HLX8(s.TS);
  if (vapour) {
    s.H = HSVX8(s.T, s.TS);
    s.X = (s.H - hL) / (hG - hL);
    s.SPH = s.T - s.TS;
    s.SUB = (hL - s.H) / cpL(s.TS);
    if (s.X <= 1.0 || s.SPH <= 0.0) vapourClamp(s, hG, sG, SVXX8(s.TS, s.P));
    return;
  }
  s.T = s.TS;
  twoPhaseOutputs(s, Kept::V | Kept::S, Sat{hL, hG, sL, sG, vL, vG});
}

void DSR78(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  linesWith(kSphWithSub, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR79(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  lineWith(kSphWithS, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR89(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  lineWith(kSubWithS, s, pcrit, tcrit, caller, iprt, istat);
}

} // namespace lnw::fluvap
