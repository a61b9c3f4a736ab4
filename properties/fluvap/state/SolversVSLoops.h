// What the pure solvers of V, SPH, SUB and S share: the enthalpy along the
// line of a superheat, the superheated passes of an outer loop on TS with an
// inner loop on T, the loop once more below the 600 F vapour, and the last
// search along a line within the kept lines' brackets.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "SolverCommon.h"

namespace lnw::fluvap::solver {

// Enthalpy on the line of a (negative) superheat sph at saturation
// temperature t.
inline double hSph(double t, double sph) { return HGX8(t) + cpV(t) * sph; }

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

} // namespace lnw::fluvap::solver
