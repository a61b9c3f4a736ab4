// Mixtures: the flashes of each pair of givens, every one the stable state of
// a temperature and pressure (stableState): the flash of T and p is that
// state itself, every other flash searches the T and p whose stable state has
// its givens. Also the single-phase flash of (p, h).
#include "Mixture.h"

#include "FluidDetail.h"
#include "MixtureSolvers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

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

namespace {

// A search whose points contradict each other (a point above the bracket's
// upper end below the goal, or the reverse): with states from a nearby
// state's hints, a branch of splits other than the last one's; the search
// is made again from nothing kept.
struct Inconsistent {};

// One point of a search: the stable state's value less the goal there and
// its slope (ok; twoPhase where the state is a split), or the error that
// refused the state (known where the refused state's value is known, f: a
// state of two liquids).
struct Point {
  bool ok = false, twoPhase = false, known = false;
  // The state (or its refusal) made from nothing kept, as the flash of T
  // and p makes it.
  bool cold = false;
  double f = 0, df = 0;
  // Newton's step from the point, where its value is not the one Newton's
  // method is best taken on (else -f / df).
  double step = std::numeric_limits<double>::quiet_NaN();
  // (Refused, known) where states like it begin, on the goal's side of it.
  double edge = std::numeric_limits<double>::quiet_NaN();
  int code = 0;
  std::string what;
};

// The x in [lo, hi] where f, rising with x, is 0: Newton's method from x0 on
// the slopes of the stable states, kept inside the bracket of the points
// answered either side of 0 (false position there where Newton's step
// leaves it, the middle where the bracket narrows slowly); at most maxStep
// a step before a bracket is found, doubling while the goal stays on one
// side. Returns x to tolX, or where |f| has fallen below tolF.
//
// (A bracket narrowed to tolX whose ends both miss the goal by more than
// jump is a jump of the value: refused.)
//
// A state refused (two liquids, three phases) is a point no step goes
// beyond again: the search halves the way back to the last point answered.
// (A state no solver settled is a hole the search hops over, see below.)
// Where that way has shrunk to tolX, or where the last point answered is a
// split whose value, carried on at four times its slope, still falls short
// of the goal at the refused point (a split's value is smooth up to the
// third phase, which only a third phase ends), the goal lies among the
// refused states: refused alike. Where strict, a bracket of two splits
// whose values, carried on at four times their slopes, do not meet across
// it (a jump of the value: three phases at one T and p, or splits of two
// branches) raises Inconsistent.
//
// A refused state whose value is known (two liquids) tells on which side of
// it the goal lies (the stable states' value rises with x through them as
// well): a point answered beyond it on the other side bounds the search no
// longer, and where no point answered lies on the goal's side the search
// steps on from it that way (a fifth of maxStep, doubling). The goal between
// two such states, one either side of it, with no point answered between:
// refused alike (a state of two liquids, or the jump to them). Where such a
// state above the goal tells where states like it begin (edge), the search
// tries a point a thousandth above that and one below it instead.
//
// Where at takes (x, settling), settling is true where Newton's step to x
// was at most a ten-millionth (relative) long: the point likely the answer,
// which at may make from nothing kept (Point::cold). Such a point's state
// is the answer where Newton's step from it is within the tolerance; such a
// point refused (248), the answer's state is refused, and the givens with
// it; refused otherwise (249), it is made again as the search's other points
// are, and no later point is told to settle.
//
// Refuses with belowCode where the value at lo lies above the goal,
// aboveCode where the value at hi lies below it. strict: raises
// Inconsistent where the points contradict each other (a point above the
// bracket's upper end below the goal, or the reverse). local false: a
// search across the range, whose next point after a refused first one lies
// across the range at once, and whose Newton's step landing far beyond a
// limit (by more than the way to it) takes the limit itself.
template <class At>
double risingZero(At&& at, double x0, double lo, double hi, double maxStep, double tolX,
                  double tolF, double jump, int belowCode, int aboveCode, const char* routine,
                  const std::string& givens, bool strict, bool local = true) {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  double a = kNone, b = kNone, last = kNone, weightA = 1.0, weightB = 1.0;
  int hops = 0, lastSide = 0;
  Point pa, pb;
  std::vector<double> refused;
  int code = 0;
  std::string what;
  // Where the first point is refused: points about it, a fifth of maxStep
  // either side, then three times that, then across the range.
  const double d = 0.2 * maxStep, c = std::clamp(x0, lo, hi);
  const double starts[] = {std::max(lo, c - d),
                           std::min(hi, c + d),
                           std::max(lo, c - 3 * d),
                           std::min(hi, c + 3 * d),
                           0.5 * (lo + hi),
                           lo + 0.25 * (hi - lo),
                           lo + 0.75 * (hi - lo),
                           lo,
                           hi};
  constexpr int kStarts = 9;
  // (With local false, across the range at once.)
  int nextStart = local ? 0 : 4;
  double lastWidth = std::numeric_limits<double>::infinity();
  int slow = 0;
  double step = maxStep;
  // The nearest refused states of known value below the goal (wallLo) and
  // above it (wallHi), and the step away from them.
  double wallLo = kNone, wallHi = kNone, wallStep = d;
  // The points either side of where refused states begin (see below).
  constexpr double kEdge = 1e-3;
  double pending = kNone;
  int edges = 0;
  // Newton's step to the next point at most this long (relative): likely
  // the answer.
  constexpr double kSettling = 1e-7;
  bool settling = false, noSettling = false;
  auto tight = [&](double d, double x) {
    return std::fabs(d) <= tolX * std::max(1.0, std::fabs(x));
  };
  // The nearest refused point above (below) x, or none.
  auto refusedAbove = [&](double x) {
    double r = kNone;
    for (const double v : refused)
      if (v > x && (std::isnan(r) || v < r)) r = v;
    return r;
  };
  auto refusedBelow = [&](double x) {
    double r = kNone;
    for (const double v : refused)
      if (v < x && (std::isnan(r) || v > r)) r = v;
    return r;
  };
  // (A phase's value may bend at the edge of its phase; within a millionth
  // of the refused point no phase edge is left between.)
  auto shortOf = [&](const Point& p, double gap) {
    return code == kErrFlash && (p.twoPhase || gap <= 1e-6) && p.df > 0 &&
           std::fabs(p.f) > 4.0 * p.df * gap;
  };
  double x = std::clamp(x0, lo, hi);
  for (int it = 0; it < 300; ++it) {
    // (A search whose points can be made from nothing kept is told where
    // Newton's step to x was short, the point likely its answer.)
    Point e;
    if constexpr (std::is_invocable_v<At&, double, bool>)
      e = at(x, settling);
    else
      e = at(x);
    const bool settled = settling;
    settling = false;
    if (!e.ok) {
      code = e.code;
      what = e.what;
      // A point Newton's method had all but settled on, made from nothing
      // kept and refused as two liquids or three phases: the answer's state
      // refused, the givens with it. (Where no solver settled on it, the
      // point is made again from the last one's hints, and the search goes
      // on as it would have without: no point made from nothing again.)
      if (settled && e.cold && e.code == kErrFlash) break;
      if (settled && e.cold) {
        noSettling = true;
        continue;
      }
      // A state no solver settled (249) is a hole, not a wall: the search
      // hops over it, further on the way it came from the last point
      // answered (at most eight hops, each half as long again).
      if (e.code != kErrFlash && (!std::isnan(a) || !std::isnan(b)) && hops < 8) {
        const double from = !std::isnan(last) ? last : !std::isnan(a) ? a : b;
        const double hop = (x - from) * (0.5 + 0.25 * hops);
        ++hops;
        const double next = std::clamp(x + hop, lo, hi);
        if (next != x && (std::isnan(a) || next > a) && (std::isnan(b) || next < b)) {
          x = next;
          continue;
        }
      }
      refused.push_back(x);
      if (e.known) {
        // (A point answered on the goal's side of it contradicts it.)
        if ((e.f > 0 && !std::isnan(a) && a >= x) || (e.f < 0 && !std::isnan(b) && b <= x)) {
          if (strict) throw Inconsistent{};
        } else {
          if (e.f >= 0) {
            if (std::isnan(wallHi) || x < wallHi) wallHi = x;
            if (!std::isnan(b) && b > x) b = kNone;
          }
          if (e.f <= 0) {
            if (std::isnan(wallLo) || x > wallLo) wallLo = x;
            if (!std::isnan(a) && a < x) a = kNone;
          }
          if (!std::isnan(wallLo) && !std::isnan(wallHi) && (std::isnan(a) || a < wallLo) &&
              (std::isnan(b) || b > wallHi))
            break;
        }
      }
      // The way back to the last point answered.
      double next = kNone;
      bool stepped = false;
      if (!std::isnan(a) && x > a && (std::isnan(b) || x < b)) {
        if (tight(x - a, x) || shortOf(pa, x - a)) break;
        next = 0.5 * (a + x);
      } else if (!std::isnan(b) && x < b) {
        if (tight(b - x, x) || shortOf(pb, b - x)) break;
        next = 0.5 * (x + b);
      } else if (e.known && e.f != 0) {
        // On from it, the way the goal lies.
        next = std::clamp(e.f > 0 ? x - wallStep : x + wallStep, lo, hi);
        if (next == x) break;
        stepped = true;
      }
      if (!std::isnan(next)) {
        // Below a refused state above the goal, where it tells where such
        // states begin (edge): a point a thousandth either side of that
        // instead (three times at most), the one below it after the one
        // above it was refused.
        const double floor = std::max(std::isnan(a) ? lo : a, std::isnan(wallLo) ? lo : wallLo);
        const double below = pending;
        pending = kNone;
        if (e.known && e.f > 0 && !std::isnan(below) && below < x && below > floor) {
          next = below;
        } else if (e.known && e.f > 0 && std::isfinite(e.edge) && edges < 3 && e.edge + kEdge < x &&
                   e.edge - kEdge > floor) {
          ++edges;
          next = e.edge + kEdge;
          pending = e.edge - kEdge;
        } else if (stepped) {
          wallStep *= 2.0;
        }
        x = next;
        continue;
      }
      if (nextStart < kStarts) {
        x = starts[nextStart++];
        continue;
      }
      break;
    }
    if (e.f == 0 || std::fabs(e.f) <= tolF) return x;
    last = x;
    pending = kNone;
    if ((e.f < 0 && !std::isnan(b) && x > b) || (e.f > 0 && !std::isnan(a) && x < a)) {
      if (strict) throw Inconsistent{};
      x = std::isnan(a) || std::isnan(b) ? x : 0.5 * (a + b);
      continue;
    }
    // (Illinois: where one end moves twice in a row, the other end's value
    // counts half in false position.)
    const int side = e.f < 0 ? -1 : 1;
    if (side == lastSide)
      (side < 0 ? weightB : weightA) *= 0.5;
    else
      weightA = weightB = 1.0;
    lastSide = side;
    if (e.f < 0) {
      a = x;
      pa = e;
    } else {
      b = x;
      pb = e;
    }
    double xn = std::isfinite(e.step)             ? x + e.step
                : e.df > 0 && std::isfinite(e.df) ? x - e.f / e.df
                                                  : kNone;
    // Newton's step within the tolerance: the root, to what the slope says
    // (a point made from nothing kept itself: its state is the answer, to
    // that tolerance).
    if (!std::isnan(xn) && tight(xn - x, x) && (std::isnan(a) || xn >= a) &&
        (std::isnan(b) || xn <= b))
      return e.cold ? x : xn;
    const double newton = xn;
    if (!std::isnan(a) && !std::isnan(b)) {
      const double width = b - a;
      if (strict && shortOf(pa, width) && shortOf(pb, width)) throw Inconsistent{};
      if (tight(width, x)) {
        // The value jumps across the bracket, by more than jump (a tenth of
        // what the check of an answer allows): no state between has the
        // goal.
        if (std::min(std::fabs(pa.f), std::fabs(pb.f)) > jump) {
          if (strict) throw Inconsistent{};
          fail(kErrFlash, routine,
               "no state of one liquid and one vapour has " + givens +
                   " (its states jump across it: three phases, two liquids and their vapour)");
        }
        return std::fabs(pa.f) <= std::fabs(pb.f) ? a : b;
      }
      slow = width > 0.5 * lastWidth ? slow + 1 : 0;
      lastWidth = width;
      if (!(xn > a && xn < b)) {
        const double fa = weightA * pa.f, fb = weightB * pb.f;
        xn = a - fa * width / (fb - fa);
      }
      if (!(xn > a && xn < b) || slow >= 3) {
        xn = 0.5 * (a + b);
        slow = 0;
      }
    } else if (!std::isnan(a)) {
      // The goal lies above x: Newton's step, at most `step` (which doubles
      // while the goal stays above), and at most half way to a refused point.
      if (x >= hi)
        fail(aboveCode, routine, "no state of " + givens + " at or below the upper limit");
      const double r = refusedAbove(x);
      const double limit = std::isnan(r) ? hi : 0.5 * (x + r);
      if (!(xn > x)) xn = x + step;
      if (!std::isnan(r) && (tight(r - x, x) || shortOf(pa, r - x))) break;
      // (Across the range, where Newton's step lands beyond the upper limit
      // by more than the way to it, with no refused point between: the
      // limit itself.)
      if (!local && std::isnan(r) && xn >= hi + (hi - x))
        xn = hi;
      else
        xn = std::min({xn, x + step, limit});
      step *= 2.0;
    } else {
      if (x <= lo)
        fail(belowCode, routine, "no state of " + givens + " at or above the lower limit");
      const double r = refusedBelow(x);
      const double limit = std::isnan(r) ? lo : 0.5 * (x + r);
      if (!(xn < x)) xn = x - step;
      if (!std::isnan(r) && (tight(x - r, x) || shortOf(pb, x - r))) break;
      // (Likewise below the lower limit.)
      if (!local && std::isnan(r) && xn <= lo - (x - lo))
        xn = lo;
      else
        xn = std::max({xn, x - step, limit});
      step *= 2.0;
    }
    settling =
        !noSettling && xn == newton && std::fabs(xn - x) <= kSettling * std::max(1.0, std::fabs(x));
    x = xn;
  }
  if (code != 0) fail(code, routine, what);
  fail(kErrFlashConverge, routine, "no state of " + givens + " found");
}

Point pointOf(const lnw::Error& err) {
  Point p;
  p.code = err.number();
  p.what = err.description();
  return p;
}

} // namespace

double Mixture::tAt(double lnT, const Composition& z) const {
  // (The limits' own logarithms may round a hair outside them.)
  return std::clamp(std::exp(lnT), tLow(z), tHigh(z));
}

double Mixture::pAt(double lnp, const Composition& z) const {
  return std::min(std::exp(lnp), pHigh(z));
}

PhaseFlash Mixture::solveFlash(FlashInputs in, double a, double b, const Composition& x,
                               bool fresh) const {
  const Composition z = normalised(x, "FLASH");
  beginRequest(z);
  switch (in) {
  case FlashInputs::TP:
    return stableState(a, b, z);
  case FlashInputs::PH:
    return pFlash(a, b, 0, z, fresh);
  case FlashInputs::PS:
    return pFlash(a, b, 1, z, fresh);
  case FlashInputs::PD:
    return pFlash(a, b, 2, z, fresh);
  case FlashInputs::TD:
    return tdFlash(a, b, z, fresh);
  case FlashInputs::DH:
    return dFlash(a, b, false, z, fresh);
  case FlashInputs::DS:
    return dFlash(a, b, true, z, fresh);
  }
  fail(kErrInput, "FLASH", "unknown flash");
}

PhaseFlash Mixture::pFlash(double p, double target, int what, const Composition& z,
                           bool fresh) const {
  // what: 0 enthalpy, 1 entropy, 2 density (target D).
  const char* routine = what == 0 ? "PHFLSH" : what == 1 ? "PSFLSH" : "PDFLSH";
  checkP(p, z);
  if (!std::isfinite(target)) fail(kErrInput, routine, "input is not a number");
  if (what == 2 && !(target > 0)) fail(kErrDensity, routine, "density must be positive");
  const double lo = std::log(tLow(z)), hi = std::log(tHigh(z));
  // The value less the goal, rising with ln T: h, s, or the logarithm of
  // the given density over the state's.
  auto value = [&](const PhaseFlash& r) {
    return what == 0 ? r.f.h - target : what == 1 ? r.f.s - target : std::log(target / r.f.D);
  };
  auto slope = [&](const Slopes& d) { return what == 0 ? d.h[0] : what == 1 ? d.s[0] : -d.lnD[0]; };
  StateHint hint;
  PhaseFlash last;
  double lastX = std::numeric_limits<double>::quiet_NaN();
  bool lastCold = false;
  auto at = [&](double lnT) {
    try {
      lastCold = fresh || !hint.warm();
      last = stableState(tAt(lnT, z), p, z, fresh ? nullptr : &hint);
      lastX = lnT;
      Slopes d;
      Point pt;
      pt.ok = true;
      pt.twoPhase = last.f.q >= 0 && last.f.q <= 1;
      pt.f = value(last);
      pt.df = slopes(last, z, d) ? slope(d) : 0.0;
      return pt;
    } catch (const lnw::Error& err) {
      lastX = std::numeric_limits<double>::quiet_NaN();
      return pointOf(err);
    }
  };
  const double scale = what == 0 ? gas(z) * std::exp(0.5 * (lo + hi)) : what == 1 ? gas(z) : 1.0;
  const double tolF = 1e-12 * (what == 2 ? 1.0 : std::max(std::fabs(target), scale));
  // Between the bubble point's liquid and the dew point's vapour of p
  // (Newton's method's, taken as a start only), the temperature the share of
  // the split's vapour (by the value) of the way from the bubble to the dew
  // temperature; else the equation's own temperature.
  double T0 = 0;
  try {
    const Equilibrium b = pointFromRaoult(false, p, 1, z), d = pointFromRaoult(false, p, 2, z);
    const double vb = value(single(b.T, b.Dl, kQualityLiquid, z)),
                 vd = value(single(d.T, d.Dv, kQualityVapour, z));
    if (b.T < d.T && vb < 0 && vd > 0) T0 = b.T + (-vb / (vd - vb)) * (d.T - b.T);
  } catch (const lnw::Error&) {
  }
  const double x0 = std::log(T0 > 0 ? T0 : equationTemperatureAtP(p, target, what, z));
  double x = 0;
  try {
    x = risingZero(at, x0, lo, hi, 0.1, 1e-13, tolF, 1e5 * tolF, kErrTempLow, kErrTempHigh, routine,
                   "the givens at p = " + num(p) + " kPa", !fresh);
  } catch (const Inconsistent&) {
    return pFlash(p, target, what, z, true);
  }
  // The answer is the stable state of (T, p) as the flash of T and p gives
  // it, from nothing a nearby state left.
  if (x == lastX && lastCold) return last;
  return stableState(tAt(x, z), p, z);
}

double Mixture::equationTemperatureAtP(double p, double target, int what,
                                       const Composition& z) const {
  // The start of the search of T at p: the temperature whose root of the
  // lowest Gibbs energy has the value (to a millionth; at the jump between
  // the roots, inside the two-phase region, where it has none).
  const Shift sh = shift(z);
  const double raw = what == 0 ? target - sh.h : what == 1 ? target - sh.s : target;
  double Dg = 0;
  auto f = [&](double T) {
    const double D = stableRoot(T, p, z, Dg);
    Dg = D;
    const State s = rawState(T, D, z);
    return what == 0 ? s.h - raw : what == 1 ? s.s - raw : raw - D;
  };
  const double lo = tLow(z), hi = tHigh(z);
  try {
    const double fa = f(lo);
    if (fa >= 0) return lo;
    Dg = 0;
    const double fb = f(hi);
    if (fb <= 0) return hi;
    Dg = 0;
    return risingRootFP(f, lo, hi, fa, fb, 1e-6);
  } catch (const lnw::Error&) {
    return 0.5 * (lo + hi);
  }
}

PhaseFlash Mixture::tdFlash(double T, double D, const Composition& z, bool fresh, StateHint* outer,
                            double pStart) const {
  checkT(T, z);
  if (!std::isfinite(D) || D < 0) fail(kErrDensity, "TDFLSH", "density must not be negative");
  if (!(D > 0)) fail(kErrDensity, "TDFLSH", "density must be positive");
  // ln p, the density rising with it.
  const double lo = std::log(std::max(1e-6 * D * gas(z) * T, 1e-90)), hi = std::log(pHigh(z));
  StateHint own;
  StateHint& hint = outer != nullptr ? *outer : own;
  PhaseFlash last;
  double lastX = std::numeric_limits<double>::quiet_NaN();
  bool lastCold = false;
  auto at = [&](double lnp, bool settling) {
    try {
      // (A point Newton's method has all but settled on is made from
      // nothing kept: where it is the answer, it is the answer's state.)
      const bool cold = fresh || settling;
      lastCold = cold || !hint.warm();
      last = stableState(T, pAt(lnp, z), z, cold ? nullptr : &hint);
      lastX = lnp;
      Slopes d;
      Point pt;
      pt.ok = true;
      pt.cold = lastCold;
      pt.twoPhase = last.f.q >= 0 && last.f.q <= 1;
      pt.f = std::log(last.f.D / D);
      pt.df = slopes(last, z, d) ? d.lnD[1] : 0.0;
      // (A split's volume is linear in its vapour fraction: Newton's step
      // from a split of phases at least twice as dense apart is taken on the
      // volume, which lands where the split has the volume, where the step
      // on ln D overshoots into the liquid beyond the bubble point, whose
      // density changes little.)
      if (pt.twoPhase && pt.df > 0 && last.f.Dl > 2.0 * last.f.Dv)
        pt.step = -std::expm1(pt.f) / pt.df;
      return pt;
    } catch (const TwoLiquids& err) {
      lastX = std::numeric_limits<double>::quiet_NaN();
      Point pt = pointOf(err);
      pt.cold = lastCold;
      pt.known = true;
      pt.f = std::log(err.state.f.D / D);
      // Below a state of two liquids denser than the goal: where the two
      // liquids' states begin, at about their bubble pressures (where a
      // vapour joins them; the bubble points by Newton's method, a start
      // only).
      if (pt.f > 0) {
        double sum = 0;
        int n = 0;
        for (const Composition* liquid : {&err.state.xl, &err.state.xv}) {
          try {
            const Equilibrium e = pointFromRaoult(true, T, 1, *liquid);
            if (e.p > 0 && std::isfinite(e.p)) {
              sum += std::log(e.p);
              ++n;
            }
          } catch (const lnw::Error&) {
          }
        }
        if (n > 0) pt.edge = sum / n;
      }
      return pt;
    } catch (const lnw::Error& err) {
      lastX = std::numeric_limits<double>::quiet_NaN();
      Point pt = pointOf(err);
      pt.cold = lastCold;
      return pt;
    }
  };
  // From the equation's own pressure of (T, D) where that is a pressure in
  // the range, else from the ideal gas's.
  const State s = rawState(T, D, z);
  double pe = std::isfinite(s.p) && s.p > 0 && s.dpdD > 0 ? s.p : D * gas(z) * T;
  // Between the densities of the bubble point's liquid and the dew point's
  // vapour of T (Newton's method's, taken as a start only), the pressure
  // the share of the split's vapour (by their volumes) of the way from the
  // bubble to the dew pressure.
  if (pStart <= 0) {
    try {
      const Equilibrium b = pointFromRaoult(true, T, 1, z), d = pointFromRaoult(true, T, 2, z);
      if (d.p < b.p && D > d.Dv && D < b.Dl) {
        const double beta = (1.0 / D - 1.0 / b.Dl) / (1.0 / d.Dv - 1.0 / b.Dl);
        pe = std::exp(std::log(b.p) + beta * std::log(d.p / b.p));
      }
    } catch (const lnw::Error&) {
    }
  }
  // (A start given that lies within 5 % of the equation's own pressure:
  // the state there likely one phase, which that pressure has to the
  // rounding, the equation's own.)
  const bool equation = std::isfinite(s.p) && s.p > 0 && s.dpdD > 0;
  if (pStart > 0 && equation && std::fabs(std::log(s.p / pStart)) <= 0.05) pStart = s.p;
  const double x0 = std::clamp(std::log(pStart > 0 ? pStart : pe), lo, hi);
  double x = 0;
  try {
    x = risingZero(at, x0, lo, hi, 1.0, 1e-13, 1e-14, 1e-7, kErrDensity, kErrDensity, "TDFLSH",
                   "the density " + num(D) + " mol/L at T = " + num(T) + " K", !fresh);
  } catch (const Inconsistent&) {
    if (outer != nullptr) throw;
    return tdFlash(T, D, z, true);
  }
  if (x == lastX && (lastCold || outer != nullptr)) return last;
  return stableState(T, pAt(x, z), z);
}

PhaseFlash Mixture::dFlash(double D, double target, bool entropy, const Composition& z,
                           bool fresh) const {
  const char* routine = entropy ? "DSFLSH" : "DHFLSH";
  if (!std::isfinite(D) || !(D > 0)) fail(kErrDensity, routine, "density must be positive");
  if (!std::isfinite(target)) fail(kErrInput, routine, "input is not a number");
  const double lo = std::log(tLow(z)), hi = std::log(tHigh(z));
  // Along the isochore of D (each point the flash of T and D) h and s rise
  // with T: their slope there is that at p less that at T times the change
  // of ln p with ln T along the isochore.
  StateHint hint;
  PhaseFlash last;
  double lastX = std::numeric_limits<double>::quiet_NaN();
  // Each flash of T and D starts from the pressure of the last one answered
  // (at answeredX, past the refusals since) where that was a split, carried
  // along the isochore by its slope there, where that moves ln p by a half
  // at most; else from its own start (the bubble and dew points of its T, by
  // volume; one phase's own pressure of T and D). (One phase's isochore
  // carried crosses its bubble or dew point, beyond which it misleads.)
  double lastP = 0, dlnp = 0;
  bool lastSplit = false;
  double answeredX = std::numeric_limits<double>::quiet_NaN();
  // Where the search's first point is the flash of T and D Newton's method
  // started from (the same T, from the same nothing): that flash's state or
  // failure, and the hint it left.
  FirstFlash first;
  // (The state made again from nothing kept.)
  struct Settled {
    PhaseFlash state;
  };
  bool below = false, above = false;
  int tries = 0;
  const double scale = entropy ? gas(z) : gas(z) * std::exp(0.5 * (lo + hi));
  auto at = [&](double lnT) {
    try {
      const double carried = dlnp * (lnT - answeredX);
      const double pStart =
          lastSplit && lastP > 0 && !std::isnan(answeredX) && std::fabs(carried) <= 0.5
              ? lastP * std::exp(carried)
              : 0.0;
      const bool same =
          first.made && !fresh && tAt(lnT, z) == first.T && pStart == 0 && !hint.warm();
      first.made = false;
      if (same) {
        hint = first.hint;
        if (first.error) std::rethrow_exception(first.error);
        last = first.state;
      } else {
        last = tdFlash(tAt(lnT, z), D, z, fresh, fresh ? nullptr : &hint, pStart);
      }
      lastX = answeredX = lnT;
      lastP = last.f.p;
      Slopes d;
      Point pt;
      pt.ok = true;
      pt.twoPhase = lastSplit = last.f.q >= 0 && last.f.q <= 1;
      pt.f = (entropy ? last.f.s : last.f.h) - target;
      if (slopes(last, z, d) && d.lnD[1] > 0) {
        const double* v = entropy ? d.s : d.h;
        dlnp = -d.lnD[0] / d.lnD[1];
        pt.df = v[0] + v[1] * dlnp;
      }
      // Once the goal is bracketed, or from a split whose Newton's step along
      // the isochore is within a hundredth of ln T, Newton's method on T and
      // p from the point (twice at most): where it settles, that state, made
      // again from nothing kept (where that is refused, the search goes on).
      (pt.f < 0 ? below : above) = true;
      const bool near = pt.twoPhase && pt.df > 0 && std::fabs(pt.f) < 0.01 * pt.df;
      if (!fresh && ((below && above) || near) && tries < 2) {
        ++tries;
        StateHint h = hint;
        double T = 0, p = 0;
        if (isochoreSteps(D, target, entropy, z, last, h, scale, 6, T, p)) {
          bool made = true;
          PhaseFlash r;
          try {
            r = stableState(T, p, z);
          } catch (const lnw::Error&) {
            made = false;
          }
          if (made) throw Settled{r};
        }
      }
      return pt;
    } catch (const lnw::Error& err) {
      lastX = std::numeric_limits<double>::quiet_NaN();
      return pointOf(err);
    }
  };
  const Shift sh = shift(z);
  const double raw = target - (entropy ? sh.s : sh.h);
  bool belowAll = false;
  const double Te = equationTemperature(D, raw, entropy, z, std::exp(lo), std::exp(hi), belowAll);
  double x0 = Te > 0 ? std::log(Te) : 0.5 * (lo + hi);
  const double tolF = 1e-12 * std::max(std::fabs(target), scale);
  // Newton's method on T and p together first: where it settles on a stable
  // state of the givens, that state (made again from nothing kept).
  if (!fresh) {
    double T = 0, p = 0;
    const bool settled = isochoreNewton(D, target, entropy, z, tAt(x0, z), T, p, &first);
    // (Where it does not settle, the search of T starts where it ended.)
    if (!settled && T > 0) x0 = std::log(T);
    if (settled) {
      try {
        const PhaseFlash r = stableState(T, p, z);
        return r;
      } catch (const lnw::Error&) {
      }
    }
  }
  double x = 0;
  try {
    x = risingZero(at, x0, lo, hi, 0.1, 1e-13, tolF, 1e5 * tolF, kErrTempLow, kErrTempHigh, routine,
                   "the givens at D = " + num(D) + " mol/L", !fresh, false);
  } catch (const Inconsistent&) {
    return dFlash(D, target, entropy, z, true);
  } catch (const Settled& found) {
    return found.state;
  }
  // The stable state of that T and of the pressure the isochore has there
  // (its search started as the search of T's points are, from the last
  // answered one's pressure carried along the isochore), from nothing a
  // nearby state left.
  if (x != lastX) {
    try {
      const double carried = dlnp * (x - answeredX);
      const double pStart = lastP > 0 && !std::isnan(answeredX) && std::fabs(carried) <= 0.5
                                ? lastP * std::exp(carried)
                                : 0.0;
      last = tdFlash(tAt(x, z), D, z, fresh, fresh ? nullptr : &hint, pStart);
    } catch (const Inconsistent&) {
      last = tdFlash(tAt(x, z), D, z, true);
    }
  }
  return stableState(last.f.T, last.f.p, z);
}

bool Mixture::isochoreNewton(double D, double target, bool entropy, const Composition& z, double T0,
                             double& T, double& p, FirstFlash* first) const {
  // Newton's method on ln T and ln p for ln D and h (or s) together, on the
  // slopes of the stable states (each from the last one's hints), from the
  // flash of T0 and D; each step at most a twentieth of ln T and half of ln
  // p, halved until the misses fall (at most six times). False where it does
  // not settle within twenty steps, or where a step is more than twice as
  // long as the steps left can go.
  StateHint hint;
  PhaseFlash r;
  // The start: inside the two-phase region, the temperature whose bubble
  // point's liquid and dew point's vapour (Newton's method's) split z into
  // the density and the value with one vapour fraction, and the pressure
  // that share of the way from the bubble to the dew pressure; else the
  // flash of T0 and D.
  bool started = false;
  {
    const Shift sh = shift(z);
    const double raw = target - (entropy ? sh.s : sh.h);
    auto shares = [&](double T, double& betaD, double& betaV, double& pAt) {
      const Equilibrium b = pointFromRaoult(true, T, 1, z), d = pointFromRaoult(true, T, 2, z);
      const State l = rawState(T, b.Dl, z), v = rawState(T, d.Dv, z);
      const double vl = entropy ? l.s : l.h, vv = entropy ? v.s : v.h;
      betaD = (1.0 / D - 1.0 / b.Dl) / (1.0 / d.Dv - 1.0 / b.Dl);
      betaV = (raw - vl) / (vv - vl);
      pAt = std::exp(std::log(b.p) + std::clamp(betaD, 0.0, 1.0) * std::log(d.p / b.p));
      return d.p < b.p;
    };
    // (From T0, else from the temperature of a grid of six from the lower
    // limit to the end of the curves where the shares are nearest.)
    auto first = [&](double& T, double& f) {
      double bD = 0, bV = 0, pS = 0;
      try {
        if (shares(T0, bD, bV, pS) && bD > 0 && bD < 1) {
          T = T0;
          f = bV - bD;
          return true;
        }
      } catch (const lnw::Error&) {
      }
      Reducing red;
      reducing(z, red, false);
      const double lo = tLow(z) * 1.001, top = kNearTheEnd * red.Tr;
      bool any = false;
      for (int k = 0; k < 6 && top > lo; ++k) {
        const double Tk = lo + (top - lo) * k / 5.0;
        try {
          if (shares(Tk, bD, bV, pS) && bD > 0 && bD < 1 &&
              (!any || std::fabs(bV - bD) < std::fabs(f))) {
            T = Tk;
            f = bV - bD;
            any = true;
          }
        } catch (const lnw::Error&) {
        }
      }
      return any;
    };
    try {
      double bD = 0, bV = 0, Ta = T0, Tb = 0, fa = 0, fb = 0;
      if (first(Ta, fa)) {
        Tb = Ta * (fa > 0 ? 1.01 : 0.99);
        double pb = 0;
        bool ok = shares(Tb, bD, bV, pb);
        fb = bV - bD;
        for (int it = 0; ok && it < 8 && std::fabs(fb) > 1e-4 && fb != fa; ++it) {
          const double Tn = std::clamp(Tb - fb * (Tb - Ta) / (fb - fa), 0.9 * Tb, 1.1 * Tb);
          Ta = Tb;
          fa = fb;
          Tb = Tn;
          ok = shares(Tb, bD, bV, pb);
          fb = bV - bD;
        }
        if (ok && std::fabs(fb) <= 1e-2 && bD > 0 && bD < 1) {
          r = stableState(tAt(std::log(Tb), z), pAt(std::log(pb), z), z, &hint);
          started = true;
        }
      }
    } catch (const lnw::Error&) {
    }
  }
  if (!started) {
    if (first != nullptr) {
      first->made = true;
      first->T = T0;
    }
    try {
      r = tdFlash(T0, D, z, false, &hint);
      if (first != nullptr) {
        first->state = r;
        first->hint = hint;
      }
    } catch (...) {
      if (first != nullptr) {
        first->error = std::current_exception();
        first->hint = hint;
      }
      return false;
    }
  }
  return isochoreSteps(D, target, entropy, z, r, hint, entropy ? gas(z) : gas(z) * T0, 20, T, p);
}

bool Mixture::isochoreSteps(double D, double target, bool entropy, const Composition& z,
                            PhaseFlash r, StateHint& hint, double scale, int maxSteps, double& T,
                            double& p) const {
  const double tol = 1e-12 * std::max(std::fabs(target), scale) / scale;
  double lnT = std::log(r.f.T), lnp = std::log(r.f.p);
  auto misses = [&](const PhaseFlash& s, double* F) {
    F[0] = std::log(s.f.D / D);
    F[1] = ((entropy ? s.f.s : s.f.h) - target) / scale;
    return F[0] * F[0] + F[1] * F[1];
  };
  double F[2];
  double merit = misses(r, F);
  T = r.f.T;
  int cut = 0;
  // (The state of the last step is checked as the others are: one pass more
  // that takes no step.)
  for (int it = 0; it <= maxSteps; ++it) {
    if (std::fabs(F[0]) <= 1e-13 && std::fabs(F[1]) <= tol) {
      T = r.f.T;
      p = r.f.p;
      return true;
    }
    Slopes d;
    if (!slopes(r, z, d)) return false;
    const double* v = entropy ? d.s : d.h;
    const double J00 = d.lnD[0], J01 = d.lnD[1], J10 = v[0] / scale, J11 = v[1] / scale;
    const double det = J00 * J11 - J01 * J10;
    if (!std::isfinite(det) || det == 0) return false;
    const double dT = -(F[0] * J11 - F[1] * J01) / det, dp = -(J00 * F[1] - J10 * F[0]) / det;
    if (!std::isfinite(dT) || !std::isfinite(dp)) return false;
    // (A step more than twice as long as the steps left can go, each at
    // most a twentieth of ln T and half of ln p: the goal lies too far for
    // it, and it gives up at once.)
    if (it < maxSteps && (std::fabs(dT) > 2.0 * 0.05 * (maxSteps - it) ||
                          std::fabs(dp) > 2.0 * 0.5 * (maxSteps - it)))
      return false;
    double step = std::min(
        {1.0, 0.05 / std::max(std::fabs(dT), 1e-300), 0.5 / std::max(std::fabs(dp), 1e-300)});
    // Settled to what the slopes resolve.
    if (std::fabs(dT) <= 1e-14 && std::fabs(dp) <= 1e-13) {
      T = r.f.T;
      p = r.f.p;
      return std::fabs(F[0]) <= 1e-9 && std::fabs(F[1]) <= 1e3 * tol;
    }
    // (Within a few hundred roundings of ln T and ln p, with the misses
    // within what the check of an answer allows, settled as well: so small
    // a step moves the misses by their rounding only, and no halving of it
    // lowers them.)
    if (std::fabs(dT) <= 1e-12 && std::fabs(dp) <= 1e-11 && std::fabs(F[0]) <= 1e-9 &&
        std::fabs(F[1]) <= 1e3 * tol) {
      T = r.f.T;
      p = r.f.p;
      return true;
    }
    if (it == maxSteps) return false;
    bool taken = false;
    int half = 0;
    for (; half < 7 && !taken; ++half, step *= 0.5) {
      try {
        const PhaseFlash s =
            stableState(tAt(lnT + step * dT, z), pAt(lnp + step * dp, z), z, &hint);
        double Fs[2];
        const double m = misses(s, Fs);
        if (m < merit) {
          r = s;
          merit = m;
          F[0] = Fs[0];
          F[1] = Fs[1];
          lnT = std::log(s.f.T);
          lnp = std::log(s.f.p);
          T = s.f.T;
          taken = true;
        }
      } catch (const lnw::Error&) {
      }
    }
    // (Steps cut to an eighth and less twice in a row: it crawls, across
    // the edge of the phases' states or towards refused ones.)
    cut = half > 3 ? cut + 1 : 0;
    if (!taken || cut >= 2) return false;
  }
  return false;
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
  bool saturated = true;
  try {
    e = boundary(false, p, kph, z);
  } catch (const lnw::Error&) {
    saturated = false;
  }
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
