// The states along the lines of a pair of givens, found without a start:
// the saturation temperatures where a line of quality, subcooling, superheat
// or volume meets the other given (two-phase states, liquids, vapours), the
// roots and scans over single-precision saturation temperatures that the
// entry point's searches solve by a pair needing no loop, and the read-back
// tolerances of an answer.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "IterationD.h"
#include "ReadBack.h"
#include "StateRef.h"
#include "Wrappers.h"

namespace lnw::fluvap::lines {

// The two-phase state where the quality of one given (held to 0..1, so
// that the residual is continuous in ts) gives the other: the saturation
// temperature from lo to hi where residual changes sign, bisected within
// the first pair of the 60 neighbouring steps that bracket a root whose
// quality lies strictly between 0 and 1, for settle(). None where no step
// brackets one, but for the further passes a caller asks for, where the
// first finds none:
// - Split: the steps over which the quality leaves 0..1 split where it
//   crosses the bound. The held residual can turn back within such a step,
//   a root just inside the dome and one where the held quality meets the
//   given at the bound sharing it, so that its ends show no change of sign
//   (R-11 S -0.04123 with SPH -866.42: quality 0.01 at TS -122 F, 0 at
//   -122.14 F).
// - Nearest: where the residual only comes near 0 between steps (the given
//   at the turn of its line: R-11 S 0.09935 with SUB -245.73, quality 0.5
//   at TS -199 F, where S along the line is least and the steps' least
//   residual is 1.4e-5 Btu/lb-R), its least magnitude about the step of
//   the least, by golden section: the root on the near side where it
//   changes sign there, else that nearest state.
enum class Further { None, Split, Nearest };
// Whether the quality lies a twentieth or more beyond the dome on one side
// at each of steps + 1 even steps from lo to hi: the quality lines of the
// searches below change smoothly and monotonically between such steps, so
// that none of them enters the dome there.
constexpr double kBeyondDome = 0.05;
template <class Quality> bool qualityBeyondDome(double lo, double hi, int steps, Quality quality) {
  if (!ctx().preSolveChecks || !(lo < hi)) return false;
  int above = 0, below = 0;
  try {
    for (int k = 0; k <= steps; ++k) {
      const double x = quality(lo + (hi - lo) * k / steps);
      above += x >= 1.0 + kBeyondDome ? 1 : 0;
      below += x <= -kBeyondDome ? 1 : 0;
    }
  } catch (const RunStop&) {
    return false;
  }
  return above == steps + 1 || below == steps + 1;
}
template <class Quality, class Residual>
std::optional<StateF> twoPhaseWhere(double lo, double hi, Quality quality, Residual residual,
                                    Further further = Further::None) {
  struct Point {
    double ts, x, r;
  };
  const auto at = [&](double ts) {
    const double x = quality(ts);
    return Point{ts, x, residual(ts, std::clamp(x, 0.0, 1.0))};
  };
  // The root bisected between a and b, where a two-phase one.
  const auto rootBetween = [&](Point a, Point b) -> std::optional<StateF> {
    if (a.r * b.r > 0.0) return std::nullopt;
    double l = a.ts, r = b.ts, fl = a.r;
    for (int i = 0; i < 50 && r - l > 1e-6; ++i) {
      const double m = 0.5 * (l + r), fm = at(m).r;
      if (fl * fm <= 0.0) {
        r = m;
      } else {
        l = m;
        fl = fm;
      }
    }
    const double ts = 0.5 * (l + r), x = quality(ts);
    if (!(x > 0.0 && x < 1.0)) return std::nullopt;
    StateF near{};
    near.T = near.TS = static_cast<float>(ts);
    near.X = static_cast<float>(x);
    return near;
  };
  // Where the quality crosses the bound e between a and b, bisected.
  const auto boundBetween = [&](Point a, Point b, double e) {
    double l = a.ts, r = b.ts;
    const bool below = a.x < e;
    for (int i = 0; i < 40 && r - l > 1e-6; ++i) {
      const double m = 0.5 * (l + r);
      ((quality(m) < e) == below ? l : r) = m;
    }
    return at(0.5 * (l + r));
  };
  constexpr int kSteps = 60;
  // Every state given is two-phase: none where the quality never nears the
  // dome.
  if (qualityBeyondDome(lo, hi, kSteps, quality)) return std::nullopt;
  try {
    std::array<Point, kSteps + 1> steps{};
    steps[0] = at(lo);
    for (int k = 1; k <= kSteps && lo < hi; ++k) {
      steps[k] = at(lo + (hi - lo) * k / kSteps);
      if (const auto near = rootBetween(steps[k - 1], steps[k])) return near;
    }
    for (int k = 1; k <= kSteps && lo < hi && further == Further::Split; ++k) {
      const Point a = steps[k - 1], b = steps[k];
      std::array<Point, 4> pts{a};
      std::size_t n = 1;
      for (const double e : a.x < b.x ? std::array{0.0, 1.0} : std::array{1.0, 0.0})
        if ((a.x - e) * (b.x - e) < 0.0) pts[n++] = boundBetween(a, b, e);
      if (n == 1) continue;
      pts[n++] = b;
      for (std::size_t j = 0; j + 1 < n; ++j)
        if (const auto near = rootBetween(pts[j], pts[j + 1])) return near;
    }
    if (further != Further::Nearest) return std::nullopt;
    int best = 0;
    for (int k = 1; k <= kSteps; ++k)
      if (std::fabs(steps[k].r) < std::fabs(steps[best].r)) best = k;
    const double sign = steps[best].r < 0.0 ? -1.0 : 1.0;
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    double a = steps[std::max(best - 1, 0)].ts, b = steps[std::min(best + 1, kSteps)].ts;
    Point p1 = at(b - g * (b - a)), p2 = at(a + g * (b - a));
    for (int i = 0; i < 50 && b - a > 1e-6 && sign * p1.r > 0.0 && sign * p2.r > 0.0; ++i) {
      if (sign * p1.r <= sign * p2.r) {
        b = p2.ts;
        p2 = p1;
        p1 = at(b - g * (b - a));
      } else {
        a = p1.ts;
        p1 = p2;
        p2 = at(a + g * (b - a));
      }
    }
    const Point least = sign * p1.r <= sign * p2.r ? p1 : p2;
    if (sign * least.r <= 0.0) return rootBetween(at(a), least);
    if (least.x > 0.0 && least.x < 1.0) {
      StateF near{};
      near.T = near.TS = static_cast<float>(least.ts);
      near.X = static_cast<float>(least.x);
      return near;
    }
  } catch (const RunStop&) {
  }
  return std::nullopt;
}

double vLiquid(double ts);
double vSaturated(double ts);

// The quality of a two-phase state of TS ts that the given value v of index
// i (H, X, V, SPH, SUB or S) names: by the lever rule for H, V and S, hG +
// cpV SPH and hL - cpL SUB for the superheat and the subcooling.
double qualityOfGiven(int i, double v, double ts);

// Any two of H, X, V, SPH, SUB and S of a two-phase state: the saturation
// temperature from the coldest liquid to just below the critical point
// where the qualities the two name meet within the dome. The loops follow
// lines along which such a state can lie on a knife edge (R-11's of quality
// 1e-4 at TS -150 F by H with V, whose volume along the line of its H
// changes by 14 ft3/lb per degree) or just beyond a turn.
constexpr int kTwoPhaseFloats = 8;
// A quality within this of the dome is the saturated state's.
constexpr double kTwoPhaseRounding = 1e-4;
std::optional<StateF> twoPhaseOfAnyTwo(int i, double a, int j, double b);

// V with S: the two-phase state colder than the usual loops reach (from the
// coldest liquid up to -190 F), where the loops of a state at X 0.99 land on
// the saturated vapour a hair warmer.
std::optional<StateF> coldTwoPhaseOfVolumeAndEntropy(double v, double s);

// V with a negative SUB: the two-phase state whose quality the subcooling
// gives, hL - cpL SUB, where the volume by the lever rule is the given's,
// from the coldest liquid to a degree below the critical point (further:
// the nearest where the volume along the line only comes near V, at its
// turn: R-13's two-phase states of quality 0.01 near TS -11 F, whose
// volume along the line of their SUB changes by 2e-5 of itself over a
// degree).
std::optional<StateF> twoPhaseOfVolumeAndSubcooling(double v, double sub,
                                                    Further further = Further::None);

// S with a negative SUB: likewise the two-phase state whose entropy by the
// lever rule at the subcooling's quality is the given's (R-11 at TS -199 F
// and quality 0.5, R-22 at -122 F and 0.99: the loops of every start end
// elsewhere), or the nearest.
double entropyOffLever(double ts, double x, double s);
std::optional<StateF> twoPhaseOfEntropyAndSubcooling(double s, double sub);

// S with a negative SPH: the two-phase state whose quality the superheat
// gives, hG + cpV SPH, where the entropy by the lever rule is the given's,
// from the coldest liquid to a degree below the critical point.
std::optional<StateF> twoPhaseOfEntropyAndSuperheat(double s, double sph);

// The root of f between a and b where f changes sign there, by the
// Illinois method to within tol (60 steps at most); none where it does not,
// or where f is no number between them.
template <class F> std::optional<double> rootWithin(double a, double b, F f, double tol) {
  double fa = f(a), fb = f(b);
  if (!(fa * fb <= 0.0)) return std::nullopt;
  int kept = 0;
  for (int i = 0; i < 60 && std::fabs(b - a) > tol && fa != 0.0 && fb != 0.0; ++i) {
    const double c = (a * fb - b * fa) / (fb - fa), fc = f(c);
    if (!std::isfinite(fc)) return std::nullopt;
    if (fc * fb > 0.0) {
      b = c;
      fb = fc;
      if (kept == -1) fa *= 0.5;
      kept = -1;
    } else {
      a = c;
      fa = fc;
      if (kept == 1) fb *= 0.5;
      kept = 1;
    }
  }
  return fa == 0.0 ? a : fb == 0.0 ? b : 0.5 * (a + b);
}

// The first root of f over 60 steps from lo to hi.
template <class F> std::optional<double> firstRootOver(double lo, double hi, F f) {
  constexpr int kSteps = 60;
  double a = lo, fa = f(a);
  for (int k = 1; k <= kSteps; ++k) {
    const double b = lo + (hi - lo) * k / kSteps, fb = f(b);
    if (fa * fb <= 0.0) return rootWithin(a, b, f, 1e-7);
    a = b;
    fa = fb;
  }
  return std::nullopt;
}

// The first root of f over kSteps steps from lo to hi, else where |f| is
// least: about the least of the steps, by golden section to within 1e-3
// (none where f is no number at every step or its least there exceeds
// within): for the lines that turn where states lie, whose given touches
// the line at its turn within a step.
template <class F>
std::optional<double> firstRootOrNearest(double lo, double hi, F f, int kSteps = 60,
                                         double within = std::numeric_limits<double>::max()) {
  const double step = (hi - lo) / kSteps;
  double a = lo, fa = f(a), least = std::fabs(fa);
  int best = std::isfinite(fa) ? 0 : -1;
  for (int k = 1; k <= kSteps; ++k) {
    const double b = lo + (hi - lo) * k / kSteps, fb = f(b);
    if (fa * fb <= 0.0) return rootWithin(a, b, f, 1e-7);
    if (std::isfinite(fb) && (best < 0 || std::fabs(fb) < least)) {
      best = k;
      least = std::fabs(fb);
    }
    a = b;
    fa = fb;
  }
  if (best < 0 || least > within) return std::nullopt;
  const auto away = [&](double t) {
    const double r = std::fabs(f(t));
    return std::isfinite(r) ? r : std::numeric_limits<double>::max();
  };
  const GoldenBracket g = goldenSection(lo + step * std::max(best - 1, 0),
                                        lo + step * std::min(best + 1, kSteps), away, 1e-3, 40);
  return 0.5 * (g.a + g.b);
}

// The first root of f over 60 steps from lo to a degree below the critical
// temperature, else from there to kBelowCritical below it (the states within
// a degree of it, where the heat of vaporization falls to 0).
constexpr double kBelowCritical = 0.01;
template <class F> std::optional<double> firstRootOrNearCritical(double lo, F f) {
  const double tcrit = static_cast<double>(TCRITX(ctx().mxNref));
  if (const auto r = firstRootOver(lo, tcrit - 1.0, f)) return r;
  return firstRootOver(std::max(lo, tcrit - 1.0), tcrit - kBelowCritical, f);
}

// The pairs whose states within a degree of the critical temperature the
// last search by single-precision TS there looks for: T with X or SUB, H
// with X or V, X with V or SPH (lo < hi).
constexpr double kNearCritical = 2.0;
bool nearCriticalPair(int lo, int hi);

// SPH or V with a negative SUB, whose states the searches above miss: a
// state's SUB is made with the liquid's specific heat in single precision
// (CPLX8), whose steps between neighbouring saturation temperatures move it
// (and the quality and volume a SUB gives) by more than the other given is
// read back, so that only the state's own single-precision TS, or a few
// others, give both back (R-22's vapour at TS -227 F with SPH 300, SUB
// -711.7, along whose line SUB hardly changes with TS; R-500's two-phase
// states at TS -234 F,
// where cpL falls towards 0 at -245 F, so that the quality of a SUB jumps by
// more than the volume's 2e-4 between neighbouring TS). made(ts) is the
// other given as the solve by TS with the one of index by makes it, from the
// same single-precision expression. Its change of sign less the given is
// bracketed within 0.01, 0.1 or 1 F of each of the hints (the states the
// searches left) in turn, else, overSteps, first over 60 steps from lo to
// hi, and bisected down to neighbouring single-precision TS; a hint that no
// window brackets is taken itself where made there lies within kHintTimes
// the tolerance of the given (R-500's: the steps keep made below the given
// but for a few TS in a hundred). From there the single-precision TS,
// nearest first (kFloatSteps each way), then every kSpread F (kSpreadSteps
// each way: the levels the steps allow slide past the given as TS changes,
// 0.06 F apart near R-22's -237 F, where none lies within 0.02 F of the
// given over a few hundred floats), where made reads the given back are
// solved by TS with by (kFloatTries of them at most): an answer where both
// givens read back. Where beyond(a, r) says that no state lies at any TS
// the bisection of a crossing's bracket (a, r) and the scan from it reach,
// that crossing is passed over as one that gave none. (steps: the floats,
// spread and wide steps each way the scan takes.)
constexpr int kFloatSteps = 32;
constexpr int kSpreadSteps = 32;
constexpr double kSpread = 0.001;
// Beyond the spread, every kWideSpread F (kWideSteps each way): the levels
// of a SUB made with the stepped specific heat lie up to a tenth of a degree
// apart (R-290's at TS -235 F), and only TS where one slides onto the given
// read it back, some hundredths of a degree from where the bisection ends
// (R-113's vapour at 599.9 F of TS 295 F by SPH with SUB).
constexpr double kWideSpread = 0.0025;
constexpr int kWideSteps = 68;
// How far from the float a scan starts from its TS reach (the spread and
// beyond, with the floats' rounding of it).
constexpr double kSpreadReach = kSpread * kSpreadSteps;
constexpr double kScanReach = kSpreadReach + kWideSpread * kWideSteps + 1e-3;
// How many single-precision TS, spread and wide steps each way a scan takes
// (a search that samples further itself takes fewer).
struct ScanSteps {
  int floats = kFloatSteps, spread = kSpreadSteps, wide = kWideSteps;
};
constexpr double kHintTimes = 10.0;
constexpr int kFloatTries = 8;
constexpr int kNearTries = 4;
// How many single-precision TS each way V with the SUB of a vapour tries,
// and how near (times V's tolerance) the line's volume must come.
constexpr int kVapourFloats = 32;
constexpr double kVapourTimes = 25.0;
// How far above the coldest liquid R-500's and R-152a's TS or P with H, X,
// SPH or S look for the liquid of that enthalpy or entropy (fixState).
constexpr double kNearColdest = 20.0;
template <class Made, class Fix, class Smooth = std::nullptr_t, class From = std::nullptr_t,
          class Beyond = std::nullptr_t>
bool onSinglePrecisionTS(const std::vector<float>& hints, bool overSteps, double lo, double hi,
                         int other, float given, Made made, Fix fix, Smooth smooth = nullptr,
                         From statesFrom = nullptr, bool floorFirst = false,
                         Beyond beyond = nullptr, ScanSteps steps = {}) {
  if (!(lo < hi)) return false;
  const auto off = [&](float ts) {
    return static_cast<double>(made(ts)) - static_cast<double>(given);
  };
  // The single-precision TS from a, nearest first, where made reads the
  // given back, each solved by TS with by.
  double floor = lo;
  const auto scanFrom = [&](float a) {
    float up = a, down = a;
    int tries = 0;
    for (int k = 0; k <= 2 * steps.floats && tries < kFloatTries; ++k) {
      float ts = a;
      if (k > 0) {
        float& side = k % 2 == 1 ? up : down;
        side = std::nextafter(side, k % 2 == 1 ? std::numeric_limits<float>::infinity()
                                               : -std::numeric_limits<float>::infinity());
        ts = side;
      }
      if (ts < floor || ts > hi || !readsBack(other, made(ts), given)) continue;
      ++tries;
      if (fix(ts)) return true;
    }
    for (int k = 1; k <= 2 * steps.spread && tries < kFloatTries; ++k) {
      const double step = kSpread * static_cast<double>((k + 1) / 2);
      const auto ts = static_cast<float>(static_cast<double>(a) + (k % 2 == 1 ? step : -step));
      if (ts < floor || ts > hi || !readsBack(other, made(ts), given)) continue;
      ++tries;
      if (fix(ts)) return true;
    }
    for (int k = 1; k <= 2 * steps.wide && tries < kFloatTries; ++k) {
      const double step = kSpreadReach + kWideSpread * static_cast<double>((k + 1) / 2);
      const auto ts = static_cast<float>(static_cast<double>(a) + (k % 2 == 1 ? step : -step));
      if (ts < floor || ts > hi || !readsBack(other, made(ts), given)) continue;
      ++tries;
      if (fix(ts)) return true;
    }
    return false;
  };
  // Bisected from a (off fa) to r, where off changes sign, then scanned.
  const auto fromBracket = [&](float a, double fa, float r) {
    if constexpr (!std::is_same_v<Beyond, std::nullptr_t>)
      if (beyond(a, r)) return false;
    for (int i = 0; i < 64; ++i) {
      const auto m = static_cast<float>(0.5 * (static_cast<double>(a) + static_cast<double>(r)));
      if (m == a || m == r) break;
      const double fm = off(m);
      if (!std::isfinite(fm)) return false;
      if (fa * fm <= 0.0) {
        r = m;
      } else {
        a = m;
        fa = fm;
      }
    }
    return scanFrom(a);
  };
  const auto within = [&](double t) { return static_cast<float>(std::clamp(t, lo, hi)); };
  try {
    for (const float hint : hints) {
      if (!std::isfinite(hint)) continue;
      bool bracketed = false;
      for (const double w : {0.01, 0.1, 1.0}) {
        const float a = within(hint - w), b = within(hint + w);
        const double fa = off(a), fb = off(b);
        if (!(fa * fb <= 0.0)) continue;
        if (fromBracket(a, fa, b)) return true;
        bracketed = true;
        break;
      }
      if (!bracketed && withinTimes(other, made(within(hint)), given, kHintTimes) &&
          scanFrom(within(hint)))
        return true;
    }
    if (!overSteps) return false;
    // With a smooth line, the states from statesFrom(upper), the coldest TS
    // whose made is a state's, bisected below upper (the first crossing's
    // upper end, else hi; none at or above it), are searched further below;
    // where floorFirst, every crossing from there.
    constexpr bool kFurther = !std::is_same_v<Smooth, std::nullptr_t>;
    std::optional<double> from;
    const auto statesFloor = [&](double upper) {
      if constexpr (kFurther) {
        if (!from) from = statesFrom(upper);
      } else {
        from = hi;
      }
      return std::max(lo, *from);
    };
    constexpr int kSteps = 60;
    std::array<std::pair<float, double>, kSteps + 1> steps{};
    int n = 0;
    bool first = true;
    steps[n++] = {within(lo), off(within(lo))};
    for (int k = 1; k <= kSteps && std::isfinite(steps[n - 1].second); ++k) {
      const float t = within(lo + (hi - lo) * k / kSteps);
      steps[n++] = {t, off(t)};
      auto [a, fa] = steps[n - 2];
      if (!(fa * steps[n - 1].second <= 0.0)) continue;
      // The first crossing over the steps, from lo; then, searching
      // further, every later one from the states' side of from.
      if (first && !floorFirst) {
        first = false;
        if (fromBracket(a, fa, t)) return true;
        if (!kFurther || !(statesFloor(t) < hi)) return false;
        continue;
      }
      if (t < statesFloor(hi)) continue;
      floor = statesFloor(hi);
      if (a < floor) {
        a = static_cast<float>(floor);
        fa = off(a);
      }
      if (fa * steps[n - 1].second <= 0.0 && fromBracket(a, fa, t)) return true;
    }
    if constexpr (kFurther) {
      // Where no crossing gave a state, the line's nearest approaches to
      // the given from there: each step nearer than its neighbours, and
      // from itself, within kHintTimes the given's tolerance (nearest
      // first, kNearTries at most), refined by golden section on the line
      // of the smooth specific heat between the neighbouring steps and
      // scanned as above.
      floor = statesFloor(hi);
      if (!(floor < hi)) return false;
      std::array<std::pair<double, std::pair<double, double>>, kSteps + 2> near{};
      int m = 0;
      const auto nearEnough = [&](double f) {
        return std::isfinite(f) &&
               withinTimes(other, static_cast<float>(f + given), given, kHintTimes);
      };
      if (floor > lo) {
        const auto f = static_cast<float>(floor);
        if (const double fo = off(f); nearEnough(fo)) near[m++] = {std::fabs(fo), {floor, floor}};
      }
      for (int k = 0; k < n; ++k) {
        const double f = steps[k].second;
        if (steps[k].first < floor || !nearEnough(f)) continue;
        const bool least = (k == 0 || !(std::fabs(steps[k - 1].second) < std::fabs(f))) &&
                           (k + 1 == n || !(std::fabs(steps[k + 1].second) < std::fabs(f)));
        if (!least) continue;
        near[m++] = {std::fabs(f),
                     {std::max<double>(steps[std::max(k - 1, 0)].first, floor),
                      steps[std::min(k + 1, n - 1)].first}};
      }
      std::sort(near.begin(), near.begin() + m,
                [](const auto& x, const auto& y) { return x.first < y.first; });
      const auto away = [&](double t) { return std::fabs(smooth(t) - static_cast<double>(given)); };
      for (int j = 0; j < std::min(m, kNearTries); ++j) {
        const GoldenBracket g =
            goldenSection(near[j].second.first, near[j].second.second, away, 1e-3, 40);
        if (scanFrom(static_cast<float>(0.5 * (g.a + g.b)))) return true;
      }
    }
  } catch (const RunStop&) {
  }
  return false;
}

// The temperature of the vapour of enthalpy h on the isobar of TS ts, to
// tol (none where it lies beyond 600 F).
std::optional<double> vapourOfEnthalpy(double ts, double h, double tol);

// V with a negative SUB of a vapour: the vapour whose enthalpy the SUB
// gives, hL - cpL SUB, on the isobar of the TS where its volume is V, from
// the coldest liquid to a degree below the critical point (root: its T and
// TS, for settle()); where the volume along the line only comes near V, at
// its turn, the TS of its nearest approach within kVapourTimes the
// tolerance to which V is read back. By TS with that SUB the vapour's
// temperature comes from a loop on its enthalpy, whose tolerance moves its
// volume by up to 0.4 % from one single-precision TS to the next, so that
// near the turn only some of those TS give V back (R-152a's vapours of SPH
// 300 near TS -161 F, whose SUB of about -5,000 F the liquid's specific
// heat falling towards its coldest liquid makes, lie above the line's
// greatest volume there).
struct VapourOfSubcooling {
  double ts, t;
  bool root;
};
std::optional<VapourOfSubcooling> vapourOfVolumeAndSubcooling(double v, double sub);

// The coldest saturation temperature from lo to hi whose state's volume
// (volume(ts), falling as the pressure rises) lies below the million
// ft3/lb that no answer's member reaches, bisected to within a hundredth
// of a degree (the scans reach 0.2 F above it); hi where none has (or the
// volume is no number).
template <class Volume> double withinVolumeLimitFrom(double lo, double hi, Volume volume) {
  const auto within = [&](double ts) { return volume(ts) < static_cast<double>(kMemberLimit); };
  try {
    if (within(lo)) return lo;
    if (!within(hi)) return hi;
    for (int i = 0; i < 40 && hi - lo > 0.01; ++i) {
      const double m = 0.5 * (lo + hi);
      (within(m) ? hi : lo) = m;
    }
    return hi;
  } catch (const RunStop&) {
    return hi;
  }
}

// The volume of the state of enthalpy h at TS ts: two-phase up to the
// saturated vapour, else the vapour of that enthalpy on the isobar, its
// temperature to tol (no number where none lies within 600 F).
double volumeOfEnthalpy(double ts, double h, double tol = 0.05);

// The entropy of the state of enthalpy h at TS ts: two-phase up to the
// saturated vapour, else the vapour of that enthalpy on the isobar, its
// temperature to 1e-6 F (no number where none lies within 600 F).
double entropyOfEnthalpy(double ts, double h);

// X below 0 with V or S (index 6 or 9) w: the liquid whose V or S, which
// its temperature alone fixes, is w (the first from the coldest liquid),
// at the saturation temperature above it where the enthalpy along the line
// of the quality is the liquid's, for settle(). The loops of every start
// can end elsewhere: R-152a's liquid at -176 F of TS -136 F, whose inner
// loop finds the liquid of the pass's enthalpy on the branch below its
// coldest liquid; R-500's liquids down to -222 F, whose specific heat
// falls towards 0 at -245 F.
std::optional<StateF> liquidOfQuality(double x, int index, double w);

// X above 1 with V or S (index 6 or 9) w: the vapour of that extended
// quality whose V or S is w, within the brackets of saturation temperatures
// the kept lines give, its T on the isobar of TS where its enthalpy is the
// quality's, for settle(). Near the critical temperature the quality's
// enthalpy changes so fast with TS that the vapour lies beyond 600 F a few
// degrees below the state, and the loops of every start end there (R-22 at
// TS 200 F with SPH 300, X 4.87).
std::optional<StateF> vapourOfQuality(double x, int index, double w);

// The temperature of the liquid of volume v, the first from the coldest
// liquid (the coldest where its volume is v to within the tolerance to
// which V is read back, 0.02 %: R-717's and AZ20's at -300 F, where the
// loops land a hair below it).
std::optional<double> liquidOfVolume(double v);

// V with S of a liquid: the saturated liquid of volume V, for settle().
std::optional<StateF> saturatedLiquidOfVolume(double v);

// V with a negative SPH: the liquid of volume V at the first saturation
// temperature above its temperature where the enthalpy along the line of
// the superheat, hG + cpV SPH, is the liquid's, for settle(). The loops of
// every start can settle on the two-phase state a hair inside the bubble
// line of a colder saturation temperature, whose volume lies as far from V
// as its quality of 1e-7 puts it (R-114's liquid at -124 F with TS -24 F,
// a state of SUB 100).
std::optional<StateF> liquidOfVolumeAndSuperheat(double v, double sph);

} // namespace lnw::fluvap::lines
