// The exported entry point Rprop: classify the refrigerant, load it, fix the
// state from two givens and return one wanted property.
#include "fluvap/Rprop.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "BlendGrid.h"
#include "BlendSolvers.h"
#include "BlendTables.h"
#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "IterationD.h"
#include "Loader.h"
#include "PropertyFunctions.h"
#include "StateRef.h"
#include "Wrappers.h"

namespace lnw::fluvap {

namespace {

constexpr std::array<const char*, 9> kStateCodes{"T", "TS", "P", "H", "X", "V", "SPH", "SUB", "S"};
// Wanted codes of the transport, specific-heat and sonic-velocity outputs.
constexpr std::array<const char*, 9> kExtraCodes{"CPV", "CPL", "CPCV", "KV", "KL",
                                                 "KS",  "SND", "VCV",  "VCL"};

std::string padded(const char* s, std::size_t w) {
  std::string r(s);
  r.resize(w, ' ');
  return r;
}

// Reads at most min(length, width) characters of a caller's text.
std::string readText(const char* p, std::int32_t length, std::size_t width) {
  const std::size_t n =
      p == nullptr ? 0 : std::min(static_cast<std::size_t>(std::max(length, 0)), width);
  std::string s(p == nullptr ? "" : std::string(p, n));
  s.resize(width, ' ');
  return s;
}

// Writes a working text back into the caller's buffer, never past its length.
void writeBack(char* p, std::int32_t length, const std::string& s) {
  if (p == nullptr) return;
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(length, 0)), s.size());
  std::copy_n(s.data(), n, p);
}

void synonyms(std::string& code) {
  if (code == "TSH     " || code == "DTSH    ") code = "SPH     ";
  if (code == "TSC     " || code == "DTSC    ") code = "SUB     ";
}

int stateIndex(const std::string& code) {
  static const std::array<std::string, 9> padded8 = [] {
    std::array<std::string, 9> a;
    for (std::size_t i = 0; i < a.size(); ++i)
      a[i] = padded(kStateCodes[i], 8);
    return a;
  }();
  for (std::size_t i = 0; i < padded8.size(); ++i)
    if (code == padded8[i]) return static_cast<int>(i) + 1;
  return 0;
}

// True when the pure refrigerant of this working name is the one loaded by
// the last request, with its coefficients in place: nothing is loaded again.
bool loadedAlready(const Context& c, const std::string& name) {
  return !c.lastPureName.empty() && name == c.lastPureName && c.mxReftype == "PURE" &&
         c.nrefcur == c.mxNref && c.coefLoaded == c.mxNref && c.dcoefLoaded == c.mxNref;
}

StateF fromArray(const std::array<float, 9>& a) {
  return {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]};
}

void toArray(const StateF& s, std::array<float, 9>& a) {
  a = {s.T, s.TS, s.P, s.H, s.X, s.V, s.SPH, s.SUB, s.S};
}

// Pairs whose solver, when it does not fail, writes every member of the state
// from the two givens alone: T with P, TS with H and P with H (the main road).
// A repeated request of one of them gives what it gave before.
bool rememberable(int idx1, int idx2) {
  const int pair = std::min(idx1, idx2) * 10 + std::max(idx1, idx2);
  return pair == 13 || pair == 24 || pair == 34;
}

const Context::Remembered* recall(const Context& c, int idx1, int idx2, float v1, float v2) {
  const std::uint32_t b1 = std::bit_cast<std::uint32_t>(v1), b2 = std::bit_cast<std::uint32_t>(v2);
  for (const Context::Remembered& r : c.remembered)
    if (r.nref == c.mxNref && r.nref != 0 && r.idx1 == idx1 && r.idx2 == idx2 && r.v1 == b1 &&
        r.v2 == b2)
      return &r;
  return nullptr;
}

// How far a member of an answered state may lie from its given: the round
// trips' tolerances (0.02 F, 0.02 % of P, 0.02 Btu/lb, 5e-5 Btu/lb-R), 1e-4
// of quality and 0.02 % of V. A clamp onto a saturation line moves a given by
// less; a given the state cannot take (a liquid enthalpy below that of the
// saturated liquid at its temperature, say) by more.
// (withinTimes: within that many times those tolerances.)
bool withinTimes(int index, float got, float given, double times) {
  const double d = std::fabs(static_cast<double>(got) - static_cast<double>(given)) / times;
  switch (index) {
  case 3:
  case 6:
    return d <= 2e-4 * std::fabs(static_cast<double>(given));
  case 4:
    return d <= 0.02;
  case 5:
    return d <= 1e-4;
  case 9:
    return d <= 5e-5;
  default:
    return d <= 0.02;
  }
}
bool readsBack(int index, float got, float given) { return withinTimes(index, got, given, 1.0); }

// A state the front end fixed is an answer only when it is a state: every
// member a finite number below a million in magnitude, its pressure and
// volume above zero (a solve that gave up and left members unset, from which
// the givens alone would read back, fixed none), and the two givens read
// back from it. (Its temperatures the front ends keep within the solvers'
// limits, from -300 F, or a blend's tables, from -170 F at the coldest.)
bool answers(const StateF& s, int istat, int idx1, float v1, int idx2, float v2) {
  if (istat == 1 || istat == 2) return false;
  for (float v : {s.T, s.TS, s.P, s.H, s.X, s.V, s.SPH, s.SUB, s.S})
    if (!(std::fabs(v) < kMemberLimit)) return false;
  if (!(s.P > 0.0f && s.V > 0.0f)) return false;
  StateF copy = s;
  return readsBack(idx1, member(copy, idx1), v1) && readsBack(idx2, member(copy, idx2), v2);
}

// Saturation temperatures of the further starts of a solve, as fractions of
// the span from -150 F (a blend: its tables' first saturation temperature)
// to the critical temperature (a blend: the lower of it and its tables' last
// saturation temperature): the loops on TS start from the incoming TS and P,
// and a state near the critical point, say, is found only from a start near
// it.
constexpr std::array<double, 4> kStartFractions{0.995, 0.97, 0.5, 0.25};

// The cold start with TS at fraction f of that span and P its saturation
// pressure (the givens are set again after); a blend's start is the two-phase state of quality 0.5
// there, whose quality the blend solvers that iterate on it start from.
StateF pureSaturatedStart(const StateF& cold, double ts) {
  StateF t = cold;
  t.TS = static_cast<float>(ts);
  t.P = static_cast<float>(PSATX8(ts));
  return t;
}

StateF saturatedStart(const Context& c, const StateF& cold, double f) {
  if (c.mxReftype == "PURE") {
    const double tcrit = static_cast<double>(TCRITX(c.mxNref));
    return pureSaturatedStart(cold, -150.0 + f * (tcrit + 150.0));
  }
  StateF t = cold;
  float tcrit = 0.0f;
  TCRITMX(tcrit);
  const float lo = c.mxBlend->satt1, hi = std::min(tcrit, c.mxBlend->satt2);
  t.TS = lo + static_cast<float>(f) * (hi - lo);
  t.X = 0.5f;
  t.P = PSATMX(t.TS, t.X);
  return t;
}

// Everything a solve reads besides its start and givens, as a fresh library
// has it: the root finders' slots of the solvers (their step direction and
// first slope too, which a reset keeps) and the loops' errors and messages.
void freshSolverState(Context& c) {
  for (const std::size_t n : {std::size_t{201}, std::size_t{202}}) {
    c.dslots[n] = IterSlot{};
    c.slots[n] = IterSlotF{};
  }
  c.pureSolvers = {};
}

// The solvers' loops on a saturation or liquid temperature run from -200 F.
// A pure refrigerant whose liquid goes colder has states there that they do
// not reach (saturation temperatures that T with X or P and TS with a
// superheat give): where no start answered, the loops run once more from the
// lowest liquid temperature, from the cold start and from saturated starts
// at fractions of the way from it to -200 F. Only a request no loop from
// -200 F answered is answered this way, so every other answer stays as it
// was.
constexpr std::array<double, 3> kColdStartFractions{0.9, 0.5, 0.1};

// The loops' coldest saturation temperature set to ts for its lifetime.
class LoopsFrom {
public:
  LoopsFrom(Context& c, double ts) : c_(c), usual_(c.coldestLoopTS) { c.coldestLoopTS = ts; }
  ~LoopsFrom() { c_.coldestLoopTS = usual_; }
  LoopsFrom(const LoopsFrom&) = delete;
  LoopsFrom& operator=(const LoopsFrom&) = delete;

private:
  Context& c_;
  double usual_;
};

// run(coldest, usual) with the loops' coldest saturation temperature lowered
// from usual (-200 F) to the refrigerant's lowest liquid temperature coldest;
// false where the liquid goes no colder.
template <class Run> bool withColdLoops(Context& c, const Run& run) {
  const double coldest = lowestLiquidTemperature();
  const double usual = c.coldestLoopTS;
  if (!(coldest < usual)) return false;
  const LoopsFrom lowered(c, coldest);
  return run(coldest, usual);
}

template <class FromStarts>
bool fixColdState(Context& c, const StateF& cold, const FromStarts& fromStarts) {
  return withColdLoops(c, [&](double coldest, double usual) {
    return fromStarts(1 + kColdStartFractions.size(), [&](std::size_t k) {
      return k == 0 ? cold
                    : pureSaturatedStart(cold,
                                         coldest + kColdStartFractions[k - 1] * (usual - coldest));
    });
  });
}

// A state refused only for its liquid or saturation temperature lying
// colder than the lowest liquid temperature by less than a temperature is
// read back (0.02 F): the liquid given by a volume or an entropy at that
// temperature, whose solve lands a hair below it.
bool justBelowColdestLiquid(const StateF& s) {
  const double coldest = lowestLiquidTemperature();
  const double m = std::min(s.T, s.TS);
  return m < coldest && m >= coldest - 0.02;
}

// The state of TS ts with the value vi of index i, as a fresh solve fixes
// it: an answer where both givens read back. A run stop refuses.
bool fixedByTS(Context& c, StateF& s, const std::string& name, float ts, int i, float vi, int idx1,
               float v1, int idx2, float v2, int& istat) {
  istat = 0;
  freshSolverState(c);
  c.retryingFromSaturatedStart = false;
  s = StateF{};
  s.TS = ts;
  member(s, i) = vi;
  try {
    STATE_REF_MIX(s, name, 2, i, 0, 0, istat);
  } catch (const RunStop&) {
    return false;
  }
  return answers(s, istat, idx1, v1, idx2, v2);
}

// The state near which a loop ended without converging, fixed again by a
// pair that needs no loop from a start: T with TS (a liquid or a vapour), or
// TS with X where T is TS (a two-phase or saturated state); else TS with the
// given X, SPH or SUB, if one is given (whose value the state's own, with
// the liquid's specific heat that the loops smooth, may miss by more than
// it is read back). It is the state of the givens where both read back from
// it. A run stop refuses.
constexpr int kCriticalFloats = 16;
bool settle(Context& c, StateF& s, const std::string& name, const StateF& found, int idx1, float v1,
            int idx2, float v2, int& istat) {
  // A liquid a hair colder than the coldest (within the 0.02 F to which a
  // temperature is read back) is the coldest liquid.
  StateF near = found;
  const auto coldest = static_cast<float>(lowestLiquidTemperature());
  near.T = std::max(near.T, coldest);
  near.TS = std::max(near.TS, coldest);
  const bool twoPhase = near.T == near.TS && near.X >= 0.0f && near.X <= 1.0f;
  const auto fixedBy = [&](int i, float vi) {
    return fixedByTS(c, s, name, near.TS, i, vi, idx1, v1, idx2, v2, istat);
  };
  if (twoPhase ? fixedBy(5, near.X) : fixedBy(1, near.T)) return true;
  for (const auto& [i, vi] : {std::pair{idx1, v1}, std::pair{idx2, v2}})
    if ((i == 5 || i == 7 || i == 8) && fixedBy(i, vi)) return true;
  // Within a degree of the critical temperature, where the heat of
  // vaporization falls to 0, a state's quality (and a SUB or SPH made from
  // it) moves by more than it is read back from one single-precision TS to
  // the next: the TS around near's, nearest first, each by TS with near's T
  // (its X where two-phase).
  if (static_cast<double>(near.TS) < static_cast<double>(TCRITX(c.mxNref)) - 1.0) return false;
  const float inf = std::numeric_limits<float>::infinity();
  float up = near.TS, down = near.TS;
  for (int k = 0; k < 2 * kCriticalFloats; ++k) {
    float& side = k % 2 == 0 ? up : down;
    side = std::nextafter(side, k % 2 == 0 ? inf : -inf);
    if (twoPhase ? fixedByTS(c, s, name, side, 5, near.X, idx1, v1, idx2, v2, istat)
                 : fixedByTS(c, s, name, side, 1, near.T, idx1, v1, idx2, v2, istat))
      return true;
  }
  return false;
}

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

double vLiquid(double ts) { return 1.0 / DLX8(ts); }
double vSaturated(double ts) { return SVXX8(ts, PSATX8(ts)); }

// The quality of a two-phase state of TS ts that the given value v of index
// i (H, X, V, SPH, SUB or S) names: by the lever rule for H, V and S, hG +
// cpV SPH and hL - cpL SUB for the superheat and the subcooling.
double qualityOfGiven(int i, double v, double ts) {
  const double hL = HLX8(ts), hG = HGX8(ts);
  switch (i) {
  case 4:
    return (v - hL) / (hG - hL);
  case 5:
    return v;
  case 6:
    return (v - vLiquid(ts)) / (vSaturated(ts) - vLiquid(ts));
  case 7:
    return (hG + CPSV8(ts, ts) * v - hL) / (hG - hL);
  case 8:
    return -DCPLX(ts) * v / (hG - hL);
  default:
    return (v - SLX8(ts)) / (SGX8(ts) - SLX8(ts));
  }
}

// Any two of H, X, V, SPH, SUB and S of a two-phase state: the saturation
// temperature from the coldest liquid to just below the critical point
// where the qualities the two name meet within the dome. The loops follow
// lines along which such a state can lie on a knife edge (R-11's of quality
// 1e-4 at TS -150 F by H with V, whose volume along the line of its H
// changes by 14 ft3/lb per degree) or just beyond a turn.
constexpr int kTwoPhaseFloats = 8;
// A quality within this of the dome is the saturated state's.
constexpr double kTwoPhaseRounding = 1e-4;
std::optional<StateF> twoPhaseOfAnyTwo(int i, double a, int j, double b) {
  const double tc = static_cast<double>(TCRITX(ctx().mxNref));
  return twoPhaseWhere(
      lowestLiquidTemperature(), tc - 0.01, [=](double ts) { return qualityOfGiven(i, a, ts); },
      [=](double ts, double x) { return qualityOfGiven(j, b, ts) - x; }, Further::Split);
}

// V with S: the two-phase state colder than the usual loops reach (from the
// coldest liquid up to -190 F), where the loops of a state at X 0.99 land on
// the saturated vapour a hair warmer.
std::optional<StateF> coldTwoPhaseOfVolumeAndEntropy(double v, double s) {
  return twoPhaseWhere(
      lowestLiquidTemperature(), -190.0,
      [v](double ts) { return (v - vLiquid(ts)) / (vSaturated(ts) - vLiquid(ts)); },
      [s](double ts, double x) { return SLX8(ts) + x * (SGX8(ts) - SLX8(ts)) - s; });
}

// V with a negative SUB: the two-phase state whose quality the subcooling
// gives, hL - cpL SUB, where the volume by the lever rule is the given's,
// from the coldest liquid to a degree below the critical point (further:
// the nearest where the volume along the line only comes near V, at its
// turn: R-13's two-phase states of quality 0.01 near TS -11 F, whose
// volume along the line of their SUB changes by 2e-5 of itself over a
// degree).
std::optional<StateF> twoPhaseOfVolumeAndSubcooling(double v, double sub,
                                                    Further further = Further::None) {
  if (!(sub < 0.0)) return std::nullopt;
  return twoPhaseWhere(
      lowestLiquidTemperature(), static_cast<double>(TCRITX(ctx().mxNref)) - 1.0,
      [sub](double ts) { return -DCPLX(ts) * sub / (HGX8(ts) - HLX8(ts)); },
      [v](double ts, double x) {
        return (vLiquid(ts) + x * (vSaturated(ts) - vLiquid(ts))) / v - 1.0;
      },
      further);
}

// S with a negative SUB: likewise the two-phase state whose entropy by the
// lever rule at the subcooling's quality is the given's (R-11 at TS -199 F
// and quality 0.5, R-22 at -122 F and 0.99: the loops of every start end
// elsewhere), or the nearest.
double entropyOffLever(double ts, double x, double s) {
  return SLX8(ts) + x * (SGX8(ts) - SLX8(ts)) - s;
}
std::optional<StateF> twoPhaseOfEntropyAndSubcooling(double s, double sub) {
  if (!(sub < 0.0)) return std::nullopt;
  return twoPhaseWhere(
      lowestLiquidTemperature(), static_cast<double>(TCRITX(ctx().mxNref)) - 1.0,
      [sub](double ts) { return -DCPLX(ts) * sub / (HGX8(ts) - HLX8(ts)); },
      [s](double ts, double x) { return entropyOffLever(ts, x, s); }, Further::Nearest);
}

// S with a negative SPH: the two-phase state whose quality the superheat
// gives, hG + cpV SPH, where the entropy by the lever rule is the given's,
// from the coldest liquid to a degree below the critical point.
std::optional<StateF> twoPhaseOfEntropyAndSuperheat(double s, double sph) {
  if (!(sph < 0.0)) return std::nullopt;
  return twoPhaseWhere(
      lowestLiquidTemperature(), static_cast<double>(TCRITX(ctx().mxNref)) - 1.0,
      [sph](double ts) {
        const double hL = HLX8(ts), hG = HGX8(ts);
        return (hG + CPSV8(ts, ts) * sph - hL) / (hG - hL);
      },
      [s](double ts, double x) { return SLX8(ts) + x * (SGX8(ts) - SLX8(ts)) - s; },
      Further::Split);
}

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
bool nearCriticalPair(int lo, int hi) {
  return (lo == 1 && (hi == 5 || hi == 8)) || (lo == 4 && (hi == 5 || hi == 6)) ||
         (lo == 5 && (hi == 6 || hi == 7));
}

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
// that crossing is passed over as one that gave none.
constexpr int kFloatSteps = 32;
constexpr int kSpreadSteps = 32;
constexpr double kSpread = 0.001;
// How far below the float a scan starts from its TS reach (the spread, with
// the floats' rounding of it).
constexpr double kScanReach = kSpread * kSpreadSteps + 1e-3;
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
                         Beyond beyond = nullptr) {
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
    for (int k = 0; k <= 2 * kFloatSteps && tries < kFloatTries; ++k) {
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
    for (int k = 1; k <= 2 * kSpreadSteps && tries < kFloatTries; ++k) {
      const double step = kSpread * static_cast<double>((k + 1) / 2);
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
std::optional<double> vapourOfEnthalpy(double ts, double h, double tol) {
  return rootWithin(
      ts, 600.0, [ts, h](double u) { return HSVX8(u, ts) - h; }, tol);
}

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
std::optional<VapourOfSubcooling> vapourOfVolumeAndSubcooling(double v, double sub) {
  if (!(sub < 0.0)) return std::nullopt;
  const auto vapourT = [sub](double ts) -> std::optional<double> {
    const double h = HLX8(ts) - CPLX8(ts) * sub;
    if (!(h > HGX8(ts))) return std::nullopt;
    return vapourOfEnthalpy(ts, h, 1e-3);
  };
  // (Where V lies below the saturated vapour's volume, which every vapour
  // of that TS exceeds, that volume's, without solving for T.)
  const auto off = [&](double ts) {
    const double h = HLX8(ts) - CPLX8(ts) * sub;
    if (!(h > HGX8(ts))) return std::numeric_limits<double>::quiet_NaN();
    if (const double vG = vSaturated(ts); v < vG) return vG / v - 1.0;
    const auto t = vapourOfEnthalpy(ts, h, 1e-3);
    return t ? SVXX8(*t, PSATX8(ts)) / v - 1.0 : std::numeric_limits<double>::quiet_NaN();
  };
  try {
    const auto ts = firstRootOrNearest(
        lowestLiquidTemperature(), static_cast<double>(TCRITX(ctx().mxNref)) - 1.0, off, 30, 0.05);
    const auto t = ts ? vapourT(*ts) : std::nullopt;
    if (!t) return std::nullopt;
    const double o = SVXX8(*t, PSATX8(*ts)) / v - 1.0;
    if (std::fabs(o) < 1e-9) return VapourOfSubcooling{*ts, *t, true};
    if (!withinTimes(6, static_cast<float>(v * (1.0 + o)), static_cast<float>(v), kVapourTimes))
      return std::nullopt;
    return VapourOfSubcooling{*ts, *t, false};
  } catch (const RunStop&) {
    return std::nullopt;
  }
}

// The coldest saturation temperature from lo to hi whose state's volume
// (volume(ts), falling as the pressure rises) lies below the million
// ft3/lb that no answer's member reaches, bisected to within a hundredth
// of a degree (the scans reach 0.032 F above it); hi where none has (or the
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
double volumeOfEnthalpy(double ts, double h, double tol = 0.05) {
  const double hL = HLX8(ts), hG = HGX8(ts);
  if (h <= hG)
    return vLiquid(ts) + std::max(h - hL, 0.0) / (hG - hL) * (vSaturated(ts) - vLiquid(ts));
  const auto t = vapourOfEnthalpy(ts, h, tol);
  return t ? SVXX8(*t, PSATX8(ts)) : std::numeric_limits<double>::quiet_NaN();
}

// The entropy of the state of enthalpy h at TS ts: two-phase up to the
// saturated vapour, else the vapour of that enthalpy on the isobar, its
// temperature to 1e-6 F (no number where none lies within 600 F).
double entropyOfEnthalpy(double ts, double h) {
  const double hL = HLX8(ts), hG = HGX8(ts);
  if (h <= hG) return SLX8(ts) + std::max(h - hL, 0.0) / (hG - hL) * (SGX8(ts) - SLX8(ts));
  const auto t = vapourOfEnthalpy(ts, h, 1e-6);
  return t ? SSVX8(*t, ts) : std::numeric_limits<double>::quiet_NaN();
}

// X below 0 with V or S (index 6 or 9) w: the liquid whose V or S, which
// its temperature alone fixes, is w (the first from the coldest liquid),
// at the saturation temperature above it where the enthalpy along the line
// of the quality is the liquid's, for settle(). The loops of every start
// can end elsewhere: R-152a's liquid at -176 F of TS -136 F, whose inner
// loop finds the liquid of the pass's enthalpy on the branch below its
// coldest liquid; R-500's liquids down to -222 F, whose specific heat
// falls towards 0 at -245 F.
std::optional<StateF> liquidOfQuality(double x, int index, double w) {
  if (!(x < 0.0)) return std::nullopt;
  const double tcrit = static_cast<double>(TCRITX(ctx().mxNref)) - 1.0;
  try {
    const auto f = [index, w](double u) { return index == 6 ? vLiquid(u) / w - 1.0 : SLX8(u) - w; };
    auto t = firstRootOver(lowestLiquidTemperature(), tcrit, f);
    // The coldest liquid where its V or S reads the given back (R-717's at
    // -300 F, R-152a's at -186.5 F, of TS up to 300 F above).
    if (!t && std::fabs(f(lowestLiquidTemperature())) <= (index == 6 ? 2e-4 : 5e-5))
      t = lowestLiquidTemperature();
    if (!t) return std::nullopt;
    const double h = HLX8(*t);
    const auto ts = firstRootOrNearCritical(*t, [x, h](double u) {
      const double hL = HLX8(u);
      return hL + x * (HGX8(u) - hL) - h;
    });
    if (!ts) return std::nullopt;
    StateF near{};
    near.T = static_cast<float>(*t);
    near.TS = static_cast<float>(*ts);
    near.X = static_cast<float>(x);
    return near;
  } catch (const RunStop&) {
    return std::nullopt;
  }
}

// X above 1 with V or S (index 6 or 9) w: the vapour of that extended
// quality whose V or S is w, within the brackets of saturation temperatures
// the kept lines give, its T on the isobar of TS where its enthalpy is the
// quality's, for settle(). Near the critical temperature the quality's
// enthalpy changes so fast with TS that the vapour lies beyond 600 F a few
// degrees below the state, and the loops of every start end there (R-22 at
// TS 200 F with SPH 300, X 4.87).
std::optional<StateF> vapourOfQuality(double x, int index, double w) {
  if (!(x > 1.0)) return std::nullopt;
  try {
    const auto enthalpy = [x](double ts) {
      const double hL = HLX8(ts);
      return hL + x * (HGX8(ts) - hL);
    };
    for (TsBracket b : pureQualityLineBrackets(ctx().mxNref, index, w, x)) {
      if (!b.crossing) {
        // Where the line ends at the vapour at 600 F, from its end within
        // 600 F (bisected, the end kept within).
        const auto within = [&](double ts) { return HSVX8(600.0, ts) >= enthalpy(ts); };
        const bool loWithin = within(b.lo);
        if (loWithin == within(b.hi)) continue;
        double in = loWithin ? b.lo : b.hi, out = loWithin ? b.hi : b.lo;
        for (int i = 0; i < 40 && std::fabs(out - in) > 1e-7; ++i) {
          const double m = 0.5 * (in + out);
          (within(m) ? in : out) = m;
        }
        (loWithin ? b.hi : b.lo) = in;
      }
      double t = 0.0;
      const auto residual = [&](double ts) {
        const double h = enthalpy(ts);
        const auto tt = rootWithin(
            ts, 600.0, [ts, h](double u) { return HSVX8(u, ts) - h; }, 1e-7);
        if (!tt) return std::numeric_limits<double>::quiet_NaN();
        t = *tt;
        return index == 6 ? SVXX8(t, PSATX8(ts)) / w - 1.0 : SSVX8(t, ts) - w;
      };
      // Where the kept lines' rows bracket the given but the vapours at
      // their ends do not, an end whose V or S is the given's to within the
      // tolerance to which it is read back (0.02 %, 5e-5 Btu/lb-R).
      std::optional<double> ts = rootWithin(b.lo, b.hi, residual, 1e-7);
      for (const double end : {b.lo, b.hi})
        if (!ts && std::fabs(residual(end)) <= (index == 6 ? 2e-4 : 5e-5)) ts = end;
      if (ts && std::isfinite(residual(*ts))) {
        StateF near{};
        near.T = static_cast<float>(t);
        near.TS = static_cast<float>(*ts);
        near.X = static_cast<float>(x);
        return near;
      }
    }
  } catch (const RunStop&) {
  }
  return std::nullopt;
}

// The temperature of the liquid of volume v, the first from the coldest
// liquid (the coldest where its volume is v to within the tolerance to
// which V is read back, 0.02 %: R-717's and AZ20's at -300 F, where the
// loops land a hair below it).
std::optional<double> liquidOfVolume(double v) {
  const double coldest = lowestLiquidTemperature();
  const auto f = [v](double u) { return vLiquid(u) / v - 1.0; };
  auto t = firstRootOver(coldest, static_cast<double>(TCRITX(ctx().mxNref)) - 1.0, f);
  if (!t && std::fabs(f(coldest)) <= 2e-4) t = coldest;
  return t;
}

// V with S of a liquid: the saturated liquid of volume V, for settle().
std::optional<StateF> saturatedLiquidOfVolume(double v) {
  try {
    const auto t = liquidOfVolume(v);
    if (!t) return std::nullopt;
    StateF near{};
    near.T = near.TS = static_cast<float>(*t);
    near.X = 0.0f;
    return near;
  } catch (const RunStop&) {
    return std::nullopt;
  }
}

// V with a negative SPH: the liquid of volume V at the first saturation
// temperature above its temperature where the enthalpy along the line of
// the superheat, hG + cpV SPH, is the liquid's, for settle(). The loops of
// every start can settle on the two-phase state a hair inside the bubble
// line of a colder saturation temperature, whose volume lies as far from V
// as its quality of 1e-7 puts it (R-114's liquid at -124 F with TS -24 F,
// a state of SUB 100).
std::optional<StateF> liquidOfVolumeAndSuperheat(double v, double sph) {
  if (!(sph < 0.0)) return std::nullopt;
  try {
    const auto t = liquidOfVolume(v);
    if (!t) return std::nullopt;
    const double h = HLX8(*t);
    // (Else where the line of the superheat's enthalpy only touches the
    // liquid's at its turn: R-32's liquid at -207.5 F of TS -167.5 F.)
    const auto off = [sph, h](double u) { return HGX8(u) + CPSV8(u, u) * sph - h; };
    const auto ts = firstRootOrNearest(*t, static_cast<double>(TCRITX(ctx().mxNref)) - 1.0, off);
    if (!ts || !withinTimes(7, static_cast<float>(sph + off(*ts) / CPSV8(*ts, *ts)),
                            static_cast<float>(sph), kHintTimes))
      return std::nullopt;
    StateF near{};
    near.T = static_cast<float>(*t);
    near.TS = static_cast<float>(*ts);
    near.X = -1.0f;
    return near;
  } catch (const RunStop&) {
    return std::nullopt;
  }
}

// The vapour at 600 F itself, the bound of the solvers' vapour loops, whose
// root a rounding of a given puts a hair beyond it (R-113's at TS 300 F by
// TS with X, H with SUB or S with SUB): with TS or P given, the vapour at
// 600 F of that TS; with SPH, that of TS 600 F - SPH; else that of the TS
// where the 600 F isotherm takes each given in turn, bisected (H, S or V,
// each falling as TS rises along it, over the isotherm's TS; then SUB or X
// within kNear600 F of the TS the first gave), the single-precision TS
// there and its neighbours. An answer where both givens read back; none with
// T given (600 F is then a given of its own).
constexpr double kNear600 = 2.0;
constexpr int kFloats600 = 64;
bool vapourAt600F(Context& c, StateF& s, const std::string& name, int idx1, float v1, int idx2,
                  float v2, int& istat) {
  constexpr float kTop = 600.0f;
  if (idx1 == 1 || idx2 == 1) return false;
  const double lo = lowestLiquidTemperature();
  const double hi = std::min(static_cast<double>(TCRITX(c.mxNref)), 600.0);
  const auto fixedAt = [&](float ts) {
    return static_cast<double>(ts) > lo && static_cast<double>(ts) < hi &&
           fixedByTS(c, s, name, ts, 1, kTop, idx1, v1, idx2, v2, istat);
  };
  const float inf = std::numeric_limits<float>::infinity();
  const auto fixedNear = [&](double ts) {
    const auto f = static_cast<float>(ts);
    return fixedAt(f) || fixedAt(std::nextafter(f, inf)) || fixedAt(std::nextafter(f, -inf));
  };
  // A given's value at the vapour at 600 F of TS ts.
  const auto along = [](int i, double ts) {
    switch (i) {
    case 4:
      return HSVX8(600.0, ts);
    case 9:
      return SSVX8(600.0, ts);
    case 6:
      return SVXX8(600.0, PSATX8(ts));
    case 5:
      return (HSVX8(600.0, ts) - HLX8(ts)) / (HGX8(ts) - HLX8(ts));
    default:
      return (HLX8(ts) - HSVX8(600.0, ts)) / CPLX8(ts);
    }
  };
  // The TS from a to b where along(i) crosses the given, bisected.
  const auto crossing = [&](int i, double g, double a, double b) -> std::optional<double> {
    const double fa = along(i, a) - g, fb = along(i, b) - g;
    if (!(fa * fb <= 0.0)) return std::nullopt;
    for (int k = 0; k < 64 && b - a > 1e-9; ++k) {
      const double m = 0.5 * (a + b), fm = along(i, m) - g;
      if (!std::isfinite(fm)) return std::nullopt;
      (fa * fm > 0.0 ? a : b) = m;
    }
    return 0.5 * (a + b);
  };
  try {
    for (const auto& [i, vi] : {std::pair{idx1, v1}, std::pair{idx2, v2}}) {
      if (i == 2) return fixedAt(vi);
      if (i == 3)
        return vi > 0.0f && vi < PCRITX(c.mxNref) && fixedAt(static_cast<float>(TSATX8(vi)));
      if (i == 7) return fixedAt(kTop - vi);
    }
    int key = 0;
    for (const int i : {4, 9, 6})
      if (key == 0 && (idx1 == i || idx2 == i)) key = i;
    if (key == 0) return false;
    const auto first = crossing(key, idx1 == key ? v1 : v2, lo, hi);
    if (!first) return false;
    if (fixedNear(*first)) return true;
    const int other = idx1 == key ? idx2 : idx1;
    if (other < 4) return false;
    const auto ts = crossing(other, idx1 == key ? v2 : v1, std::max(lo, *first - kNear600),
                             std::min(hi, *first + kNear600));
    if (!ts) return false;
    // The single-precision TS from the second crossing's, nearest first, up
    // to a few beyond the first's: the member a float TS gives (SUB by the
    // liquid's stepped specific heat, say) moves by more than it is read
    // back from one float to the next.
    const auto a = static_cast<float>(*ts), b = static_cast<float>(*first);
    const float below = std::nextafter(std::nextafter(std::min(a, b), -inf), -inf);
    const float above = std::nextafter(std::nextafter(std::max(a, b), inf), inf);
    // None where the first given, monotonic along the isotherm, lies beyond
    // twice its read-back tolerance of its values at the ends of the floats
    // the scan reaches (a second crossing degrees from the first).
    float top = a, bottom = a;
    for (int k = 0; k < kFloats600 / 2; ++k) {
      if (top < above) top = std::nextafter(top, inf);
      if (bottom > below) bottom = std::nextafter(bottom, -inf);
    }
    const float g = idx1 == key ? v1 : v2;
    bool beyond = false;
    try {
      const auto atBottom = static_cast<float>(along(key, bottom));
      const auto atTop = static_cast<float>(along(key, top));
      beyond =
          std::isfinite(atBottom) && std::isfinite(atTop) &&
          !withinTimes(key, std::clamp(g, std::min(atBottom, atTop), std::max(atBottom, atTop)), g,
                       2.0);
    } catch (const RunStop&) {
    }
    if (beyond && c.preSolveChecks) return false;
    float up = a, down = a;
    if (fixedAt(a)) return true;
    for (int k = 0; k < kFloats600; ++k) {
      const bool upward = k % 2 == 0;
      float& side = upward ? up : down;
      if (upward ? side >= above : side <= below) continue;
      side = std::nextafter(side, upward ? inf : -inf);
      if (fixedAt(side)) return true;
    }
    return false;
  } catch (const RunStop&) {
    return false;
  }
}

// Fixes the state from the two givens; a pure request of a rememberable pair
// that gave a state without diagnostics before is answered from memory. The
// answer is a function of the request alone: every solve starts as on a
// first request (every member but the givens zero, the solvers' working
// state fresh), whatever the previous request left. Where that start gives
// no answer and the solver reads its start (a blend's always; a pure
// refrigerant's for every pair but T with TS or P and TS or P with any
// other), the state is fixed again from saturated states across the range,
// until one answers. False when none answers.
bool fixState(Context& c, StateF& s, const std::string& name, int idx1, int idx2, float v1,
              float v2, int& istat) {
  // Nothing worked out for an earlier request is taken from the memo.
  c.memo.newRequest();
  const bool pure = c.mxReftype == "PURE";
  const bool remember = pure && rememberable(idx1, idx2);
  if (remember) {
    if (const Context::Remembered* r = recall(c, idx1, idx2, v1, v2)) {
      s = fromArray(r->state);
      istat = r->istat;
      return true;
    }
  }
  // A temperature given beyond the solvers' limits (-300 to 600 F), which
  // every solve refuses, is refused at once.
  for (const auto& [i, vi] : {std::pair{idx1, v1}, std::pair{idx2, v2}})
    if (i == 1 && !stateGivenInRange(i, vi)) return false;
  // A given that no state of the refrigerant takes is refused before any
  // solve.
  if (pure && !somePureStateTakesBothGivens(c.mxNref, idx1, v1, idx2, v2)) return false;
  const unsigned long records = c.diagRecords;
  ++c.stateSolves;
  // The starts in turn: the cold start and the saturated starts, each worked
  // out only when the ones before it gave no answer.
  StateF cold{};
  member(cold, idx1) = v1;
  member(cold, idx2) = v2;
  const bool readsStart = !pure || pureSolverReadsStart(std::min(idx1, idx2), std::max(idx1, idx2));
  // A saturated start is one for the loops: the steps that would take it for
  // the state's own TS and P (a liquid's that its givens cannot fix) read the
  // first request's zeros instead.
  struct ClearRetryFlagsOnExit {
    Context& c;
    ~ClearRetryFlagsOnExit() {
      c.retryingFromSaturatedStart = false;
      c.searchingLastResort = false;
      c.closingFallbacks = false;
      c.fallbackMet = false;
    }
  } clearRetryFlags{c};
  c.fallbackMet = false;
  // The first state a start's loop ended on without converging (near a
  // turn or a kink of the line the loop follows, say, where the given lies
  // within its read-back tolerance of the line but no pass meets the loop's
  // own tolerance).
  std::optional<StateF> unsettled;
  // The states the last searches left unsettled (their line's nearest
  // approach to the givens), in turn.
  std::vector<StateF> nearest;
  // The states a blend's starts ended on without answering.
  std::vector<StateF> blendEnded;
  // The starts startAt(0) to startAt(count - 1) in turn, until one answers;
  // a start that ends in a run stop gives none.
  const auto fromStarts = [&](std::size_t count, auto startAt) {
    bool answered = false;
    for (std::size_t k = 0; k < count && !answered; ++k) {
      istat = 0;
      freshSolverState(c);
      c.retryingFromSaturatedStart = k > 0;
      try {
        s = startAt(k);
        member(s, idx1) = v1;
        member(s, idx2) = v2;
        STATE_REF_MIX(s, name, idx1, idx2, 0, 0, istat);
      } catch (const RunStop&) {
        continue;
      }
      answered = answers(s, istat, idx1, v1, idx2, v2);
      if (!answered && !pure) blendEnded.push_back(s);
      if (!answered && !unsettled && (istat == 2 || (istat == 1 && justBelowColdestLiquid(s))))
        unsettled = s;
    }
    return answered;
  };
  bool ok = fromStarts(1 + (readsStart ? kStartFractions.size() : 0), [&](std::size_t k) {
    return k == 0 ? cold : saturatedStart(c, cold, kStartFractions[k - 1]);
  });
  // A blend's last search, near where its starts ended and along its givens'
  // lines (state/BlendLastSearch.cpp).
  if (!ok && !pure)
    ok = blendLastSearch(s, istat, idx1, v1, idx2, v2, blendEnded, [&](const StateF& f, int st) {
      return answers(f, st, idx1, v1, idx2, v2);
    });
  // After every start: the solver's own last search, if it has one, from the
  // first request's start (a run stop ends it without an answer).
  const bool hasLastSearch =
      pure && pureSolverHasLastResort(std::min(idx1, idx2), std::max(idx1, idx2));
  const auto lastSearch = [&] {
    bool answered = false;
    istat = 0;
    freshSolverState(c);
    c.retryingFromSaturatedStart = false;
    c.searchingLastResort = true;
    s = cold;
    try {
      STATE_REF_MIX(s, name, idx1, idx2, 0, 0, istat);
      answered = answers(s, istat, idx1, v1, idx2, v2);
      if (!answered && istat == 2) nearest.push_back(s);
    } catch (const RunStop&) {
      answered = false;
    }
    c.searchingLastResort = false;
    return answered;
  };
  if (!ok && hasLastSearch) ok = lastSearch();
  // Then, for a state colder than the loops reach from -200 F, the loops
  // once more from the refrigerant's coldest liquid, and the last search
  // from there.
  if (!ok && pure && readsStart) ok = fixColdState(c, cold, fromStarts);
  if (!ok && hasLastSearch) ok = withColdLoops(c, [&](double, double) { return lastSearch(); });
  // Last, for two of V, SPH, SUB and S (whose loops follow lines that turn
  // or kink where states lie) and H with V or S (whose loop on TS, on the
  // given's relative error, stalls just above the bubble line, where the
  // volume of a two-phase state changes by tenths of its own over 1e-5 F),
  // X with V or S, and TS or P with S (whose liquid loop stalls where the
  // liquid's entropy hardly changes with its temperature: R-717's at -299 F,
  // R-152a's at -185.5 F, just above their coldest liquids),
  // the state a loop ended on unsettled, as the pair that fixes it from its
  // own temperatures gives it: an answer where that state reads both givens
  // back.
  if (unsettled) nearest.push_back(*unsettled);
  const int lo = std::min(idx1, idx2), hi = std::max(idx1, idx2);
  // For V with S, whose loops can land on the saturated vapour of a cold
  // two-phase state, the cold two-phase state of both givens.
  if (!ok && pure && lo == 6 && hi == 9)
    if (const auto near = coldTwoPhaseOfVolumeAndEntropy(idx1 == 6 ? v1 : v2, idx1 == 6 ? v2 : v1))
      nearest.push_back(*near);
  // (S with a negative SPH only where the line's two-phase rows come near
  // the given S.)
  if (!ok && pure && lo == 7 && hi == 9 &&
      pureTwoPhaseSuperheatLineNears(c.mxNref, idx1 == 9 ? v1 : v2, idx1 == 9 ? v2 : v1))
    if (const auto near = twoPhaseOfEntropyAndSuperheat(idx1 == 9 ? v1 : v2, idx1 == 9 ? v2 : v1))
      nearest.push_back(*near);
  if (!ok && pure && lo == 6 && hi == 8)
    if (const auto near = twoPhaseOfVolumeAndSubcooling(idx1 == 6 ? v1 : v2, idx1 == 6 ? v2 : v1))
      nearest.push_back(*near);
  // Then: for V with S of a liquid, the saturated
  // liquid of that volume; for S with a negative SUB, the two-phase state;
  // for V with a negative SPH, the liquid; for X with V or S, the liquid or
  // the vapour of that extended quality.
  const bool searched = (lo == 6 && (hi == 7 || hi == 9)) || (lo == 8 && hi == 9) ||
                        (lo == 5 && (hi == 6 || hi == 9));
  if (!ok && pure && searched) {
    const float a = lo == idx1 ? v1 : v2, b = lo == idx1 ? v2 : v1;
    if (lo == 6 && hi == 9)
      if (const auto near = saturatedLiquidOfVolume(a)) nearest.push_back(*near);
    if (lo == 8 && pureTwoPhaseSubcoolingLineNears(c.mxNref, b, a))
      if (const auto near = twoPhaseOfEntropyAndSubcooling(b, a)) nearest.push_back(*near);
    if (lo == 6 && hi == 7)
      if (const auto near = liquidOfVolumeAndSuperheat(a, b)) nearest.push_back(*near);
    if (lo == 5)
      if (const auto near = a < 0.0f ? liquidOfQuality(a, hi, b) : vapourOfQuality(a, hi, b))
        nearest.push_back(*near);
  }
  if (lo >= 6 || (lo == 4 && (hi == 6 || hi == 9)) || (lo == 5 && (hi == 6 || hi == 9)) ||
      ((lo == 2 || lo == 3) && hi == 9))
    for (const StateF& near : nearest)
      if (!ok && pure) ok = settle(c, s, name, near, idx1, v1, idx2, v2, istat);
  // SPH or S with SUB, last: where a state the searches left (the nearest
  // approach of the line of the smooth specific heat of the liquid, a state
  // a loop ended on) holds the other given, by TS with the given SUB, to
  // within six times the tolerance to which it is read back, the states by
  // TS with that SUB every 0.05 F within 1 F of it, nearest first: the given
  // SUB, made with the liquid's stepped specific heat (whose steps move S by
  // up to 3e-4 Btu/lb-R along the line), can put the other beyond that
  // tolerance from every state of the smooth line (R-717 at TS -150 F and
  // quality 0.5, S 9e-5 Btu/lb-R below its least; R-404A's vapour at TS -190
  // F with SPH 100, 6e-5; R-12's at TS -185 F with SPH 300 by SPH with SUB).
  // An answer where both read back.
  if (!ok && pure && ((lo == 7 && hi == 8) || (lo == 8 && hi == 9))) {
    const int other = idx1 == 8 ? idx2 : idx1;
    const float vOther = idx1 == 8 ? v2 : v1, sub = idx1 == 8 ? v1 : v2;
    const auto bySubcooling = [&](float ts) {
      istat = 0;
      freshSolverState(c);
      c.retryingFromSaturatedStart = false;
      s = StateF{};
      s.TS = ts;
      s.SUB = sub;
      try {
        STATE_REF_MIX(s, name, 2, 8, 0, 0, istat);
      } catch (const RunStop&) {
        return false;
      }
      return istat != 1 && istat != 2;
    };
    std::vector<float> about;
    for (const StateF& near : nearest)
      about.push_back(near.TS);
    for (const float ts0 : about) {
      if (ok || !bySubcooling(ts0) || !withinTimes(other, member(s, other), vOther, 6.0)) continue;
      for (int k = 0; k <= 40 && !ok; ++k) {
        const float ts = ts0 + 0.05f * static_cast<float>(k % 2 == 0 ? k / 2 : -(k + 1) / 2);
        ok = bySubcooling(ts) && answers(s, istat, idx1, v1, idx2, v2);
      }
    }
  }
  // Last of all, the request once more from the first request's start, the
  // solver taking its fallbacks (T with H, X, V, SPH, SUB or S): its loops
  // from -200 F, or from the lowest liquid temperature where that lies above
  // (R-152a's, so that no loop ends colder than any state), then from the
  // coldest liquid. Where no solve met the condition of a fallback, a solve
  // with them repeats one made above, and only the loops from a coldest
  // liquid above -200 F are new.
  if (!ok && pure) {
    c.closingFallbacks = true;
    const auto fromFirstStart = [&](std::size_t, auto startAt) { return fromStarts(1, startAt); };
    const double from = std::max(c.coldestLoopTS, lowestLiquidTemperature());
    if (!c.preSolveChecks || c.fallbackMet || from != c.coldestLoopTS) {
      const LoopsFrom raised(c, from);
      ok = fromFirstStart(1, [&](std::size_t) { return cold; });
    }
    if (!ok && (!c.preSolveChecks || c.fallbackMet || !readsStart))
      ok = fixColdState(c, cold, fromFirstStart);
  }
  // T with the SUB of a vapour whose saturation temperature is the coldest
  // liquid's, where the liquid's specific heat falls to 0 (R-500's at -245
  // F: its vapour at -145 F has SUB -508,742.8): that SUB changes by tens of
  // thousands of degrees, up and down, over a thousandth of a degree of TS,
  // so that no loop resolves it and only the single-precision TS of the
  // coldest liquid itself gives it back. The vapour at T with that TS,
  // where its SUB lies within a degree of the given, answered where both
  // givens read back.
  if (!ok && pure && lo == 1 && hi == 8) {
    const double t = idx1 == 1 ? v1 : v2, sub = idx1 == 8 ? v1 : v2;
    const auto ts = static_cast<float>(lowestLiquidTemperature());
    bool near = false;
    try {
      near = t > ts &&
             (!c.preSolveChecks || std::fabs((HLX8(ts) - HSVX8(t, ts)) / CPLX8(ts) - sub) <= 1.0);
    } catch (const RunStop&) {
    }
    if (near) {
      StateF atColdest{};
      atColdest.T = static_cast<float>(t);
      atColdest.TS = ts;
      atColdest.X = -1.0f;
      ok = settle(c, s, name, atColdest, idx1, v1, idx2, v2, istat);
    }
  }
  // Last, SPH or V with a negative SUB on the single-precision saturation
  // temperatures that give the SUB's state.
  std::vector<float> hints;
  for (const StateF& near : nearest)
    hints.push_back(near.TS);
  if (!ok && pure && lo == 7 && hi == 8) {
    const float sph = idx1 == 7 ? v1 : v2, sub = idx1 == 8 ? v1 : v2;
    const double top =
        std::min(static_cast<double>(TCRITX(c.mxNref)) - 1.0, 600.0 - static_cast<double>(sph));
    ok = onSinglePrecisionTS(
        hints, true, lowestLiquidTemperature(), top, 8, sub,
        [sph](float ts) {
          const double t = ts;
          return static_cast<float>((HLX8(t) - HSVX8(t + static_cast<double>(sph), t)) / CPLX8(t));
        },
        [&](float ts) { return fixedByTS(c, s, name, ts, 7, sph, idx1, v1, idx2, v2, istat); },
        [sph](double t) { return (HLX8(t) - HSVX8(t + static_cast<double>(sph), t)) / DCPLX(t); },
        [&](double upper) {
          // States of a negative SPH are no vapours at TS + SPH: none.
          if (sph < 0.0f) return top;
          return withinVolumeLimitFrom(lowestLiquidTemperature(), upper, [sph](double ts) {
            return SVXX8(ts + static_cast<double>(sph), PSATX8(ts));
          });
        });
  }
  if (!ok && pure && lo == 6 && hi == 8) {
    const float v = idx1 == 6 ? v1 : v2, sub = idx1 == 8 ? v1 : v2;
    if (sub < 0.0f)
      ok = onSinglePrecisionTS(
          hints, false, lowestLiquidTemperature(), static_cast<double>(TCRITX(c.mxNref)) - 1.0, 6,
          v,
          [sub](float ts) {
            const double t = ts, hL = HLX8(t), vL = vLiquid(t);
            const double x =
                std::clamp(-CPLX8(t) * static_cast<double>(sub) / (HGX8(t) - hL), 0.0, 1.0);
            return static_cast<float>((vSaturated(t) - vL) * x + vL);
          },
          [&](float ts) { return fixedByTS(c, s, name, ts, 8, sub, idx1, v1, idx2, v2, istat); });
  }
  // Last for V with a negative SUB: the two-phase state nearest the givens where the volume along
  // the line of the SUB only comes near V, and the vapour by T with TS.
  if (!ok && pure && lo == 6 && hi == 8) {
    const float v = idx1 == 6 ? v1 : v2, sub = idx1 == 8 ? v1 : v2;
    if (const auto near = twoPhaseOfVolumeAndSubcooling(v, sub, Further::Nearest))
      ok = settle(c, s, name, *near, idx1, v1, idx2, v2, istat);
    // The vapour: by T with TS where the line reaches V, else the
    // single-precision TS from its nearest approach, nearest first, each by
    // TS with the SUB.
    const auto near = ok ? std::nullopt : vapourOfVolumeAndSubcooling(v, sub);
    if (near && near->root) {
      StateF vapour{};
      vapour.T = static_cast<float>(near->t);
      vapour.TS = static_cast<float>(near->ts);
      vapour.X = 2.0f;
      ok = settle(c, s, name, vapour, idx1, v1, idx2, v2, istat);
    }
    const bool scan = near && !near->root;
    const float inf = std::numeric_limits<float>::infinity();
    float up = scan ? static_cast<float>(near->ts) : 0.0f, down = up;
    for (int k = 0; scan && !ok && k <= 2 * kVapourFloats; ++k) {
      float& side = k % 2 == 1 ? up : down;
      if (k > 0) side = std::nextafter(side, k % 2 == 1 ? inf : -inf);
      ok = fixedByTS(c, s, name, side, 8, sub, idx1, v1, idx2, v2, istat);
    }
  }
  // S with a negative SUB: the same
  // search as X with SUB's, the entropy of the SUB's state by the liquid's
  // single-precision specific heat, every crossing from the TS above which
  // that state's volume lies below a million ft3/lb, solved by TS with the
  // SUB: the stepped specific heat moves the entropy along the line by
  // nearly the tolerance to which it is read back from one single-precision
  // TS to the next, and the line of the smooth one crosses the given beyond
  // the states (R-11's two-phase state of quality 0.99 at TS -207.5 F, of
  // volume 999,912 ft3/lb) or beyond the tolerance of every state of it.
  if (!ok && pure && lo == 8 && hi == 9) {
    const float sub = idx1 == 8 ? v1 : v2, given = idx1 == 9 ? v1 : v2;
    const auto hOf = [sub](double ts, double cp) {
      return HLX8(ts) - cp * static_cast<double>(sub);
    };
    if (sub < 0.0f)
      ok = onSinglePrecisionTS(
          hints, true, lowestLiquidTemperature(), static_cast<double>(TCRITX(c.mxNref)) - 1.0, 9,
          given,
          [&](float ts) {
            const double u = ts;
            return static_cast<float>(entropyOfEnthalpy(u, hOf(u, CPLX8(u))));
          },
          [&](float ts) { return fixedByTS(c, s, name, ts, 8, sub, idx1, v1, idx2, v2, istat); },
          [&](double u) { return entropyOfEnthalpy(u, hOf(u, DCPLX(u))); },
          [&](double upper) {
            return withinVolumeLimitFrom(lowestLiquidTemperature(), upper, [&](double u) {
              // (A vapour's volume by TS with the SUB, whose loop on T
              // stops within its tolerance, lies up to 0.1 % off.)
              const double v = volumeOfEnthalpy(u, hOf(u, CPLX8(u)), 1e-6);
              return std::isnan(v) ? 0.0 : v * (1.0 + 1e-3);
            });
          },
          true);
  }
  // X with a SUB or SPH of 0 names every saturated liquid or vapour and is
  // refused: the searches below take no such pair.
  const bool everySaturated = lo == 5 && ((hi == 8 && std::fabs(idx1 == 8 ? v1 : v2) <= 0.02f) ||
                                          (hi == 7 && std::fabs(idx1 == 7 ? v1 : v2) <= 0.02f));
  // X with SUB likewise, over 60 steps of TS from the coldest liquid: the
  // loops follow the line of the
  // smooth specific heat, which can cross the given a tenth of a degree
  // below a state near the TS under which the volume reaches a million
  // ft3/lb, beyond the states (R-114's vapour at TS -228 F with SPH 10, V
  // 999,124, SUB -469.116: the smooth line crosses at -228.12 F), where the
  // stepped specific heat that made the SUB crosses at the state itself;
  // the quality of a SUB, -cpL SUB / hfg, is cheap.
  if (!ok && pure && lo == 5 && hi == 8 && !everySaturated) {
    const float sub = idx1 == 8 ? v1 : v2, given = idx1 == 8 ? v2 : v1;
    const double top = static_cast<double>(TCRITX(c.mxNref)) - 1.0;
    ok = onSinglePrecisionTS(
        hints, true, lowestLiquidTemperature(), top, lo, given,
        [sub](float ts) {
          const double t = ts, hL = HLX8(t);
          return static_cast<float>(-CPLX8(t) * static_cast<double>(sub) / (HGX8(t) - hL));
        },
        [&](float ts) { return fixedByTS(c, s, name, ts, 8, sub, idx1, v1, idx2, v2, istat); },
        [sub](double t) { return -DCPLX(t) * static_cast<double>(sub) / (HGX8(t) - HLX8(t)); },
        [&](double upper) {
          // A vapour beyond 600 F is left to the fix.
          return withinVolumeLimitFrom(lowestLiquidTemperature(), upper, [sub](double ts) {
            const double v = volumeOfEnthalpy(ts, HLX8(ts) - CPLX8(ts) * static_cast<double>(sub));
            return std::isnan(v) ? 0.0 : v;
          });
        },
        true);
    // A liquid's quality hardly changes along its SUB's line near the
    // coldest liquid, where the line of the smooth specific heat crosses
    // the given colder than any liquid of that SUB (R-502's of SUB 0.5 at TS
    // -299.5 F, X -6.2e-4): the liquid of that SUB at the coldest liquid,
    // its TS's float and the one above.
    if (!ok && sub > 0.0f) {
      const auto ts = static_cast<float>(lowestLiquidTemperature() + static_cast<double>(sub));
      for (const float u : {ts, std::nextafter(ts, std::numeric_limits<float>::infinity())})
        if (!ok) ok = fixedByTS(c, s, name, u, 8, sub, idx1, v1, idx2, v2, istat);
    }
    // Then within a degree of the critical temperature, where the quality
    // of a SUB changes fastest, its first crossing (a liquid's quality from
    // its enthalpy at TS - SUB). A negative SUB's quality, -cpL SUB / hfg,
    // only rises there as hfg falls to 0: none where it starts a twentieth
    // above the given; a positive SUB's, (hL(TS - SUB) - hL) / hfg, only
    // falls (the liquid's enthalpy rising ever faster as hfg falls to 0):
    // none where it starts a twentieth below the given.
    const auto nearCritical = [sub](float ts) {
      const double t = ts, hL = HLX8(t), dt = sub;
      const double dh = dt > 0.0 ? HLX8(t - dt) - hL : -CPLX8(t) * dt;
      return static_cast<float>(dh / (HGX8(t) - hL));
    };
    bool movesAway = false;
    try {
      if (!ok && sub != 0.0f && c.preSolveChecks) {
        const auto q = static_cast<double>(nearCritical(static_cast<float>(top)));
        const auto g = static_cast<double>(given);
        movesAway = sub < 0.0f ? q >= g + kBeyondDome : q <= g - kBeyondDome;
      }
    } catch (const RunStop&) {
    }
    // Every state's dew-line vapour has a specific heat in span, which grows
    // without bound towards the critical temperature: a crossing the scan
    // reaches only above where it has left its span (R-717's above 269.3593
    // F, 0.78 F below critical) gives none.
    const auto beyondVapours = [&c](float a, float) {
      const double u = static_cast<double>(a) - kScanReach;
      return c.preSolveChecks && !specificHeatInSpan(CPSV8(u, u));
    };
    if (!ok && !movesAway)
      ok = onSinglePrecisionTS(
          {}, true, top, top + 1.0 - kBelowCritical, lo, given, nearCritical,
          [&](float ts) { return fixedByTS(c, s, name, ts, 8, sub, idx1, v1, idx2, v2, istat); },
          nullptr, nullptr, false, beyondVapours);
  }
  // T or H with the negative SUB of a vapour: the same search as X with SUB's, the SUB of the
  // vapour at T (of the enthalpy H) by the liquid's single-precision specific heat, from the TS
  // above which that vapour's volume lies below a million ft3/lb, every crossing from there, solved
  // by TS with that SUB: the loops follow the smooth specific heat, whose line crosses the given a
  // tenth of a degree below states within a percent of that volume (R-11's vapour at TS -207 F with
  // SPH 10, R-113's at -183.5 F with SPH 100).
  if (!ok && pure && (lo == 1 || lo == 4) && hi == 8) {
    const double g = idx1 == 8 ? v2 : v1;
    const float sub = idx1 == 8 ? v1 : v2;
    const bool byT = lo == 1;
    const double top = std::min(static_cast<double>(TCRITX(c.mxNref)) - 1.0, byT ? g : 600.0);
    const auto vapourH = [g, byT](double ts) { return byT ? HSVX8(g, ts) : g; };
    const auto volume = [g, byT](double ts) {
      const double v = byT ? SVXX8(g, PSATX8(ts)) : volumeOfEnthalpy(ts, g);
      return std::isnan(v) ? 0.0 : v;
    };
    // None where even the warmest TS's vapour lies beyond that volume.
    bool within = false;
    try {
      within = sub < 0.0f && top > lowestLiquidTemperature() &&
               volume(top) < static_cast<double>(kMemberLimit);
    } catch (const RunStop&) {
    }
    if (within)
      ok = onSinglePrecisionTS(
          hints, true, lowestLiquidTemperature(), top, 8, sub,
          [&](float ts) {
            const double u = ts;
            return static_cast<float>((HLX8(u) - vapourH(u)) / CPLX8(u));
          },
          [&](float ts) { return fixedByTS(c, s, name, ts, 8, sub, idx1, v1, idx2, v2, istat); },
          [&](double u) { return (HLX8(u) - vapourH(u)) / DCPLX(u); },
          [&](double upper) {
            return withinVolumeLimitFrom(lowestLiquidTemperature(), upper, volume);
          },
          true);
  }
  // T with X or SUB, H with X or V, X with V or SPH within kNearCritical of
  // the critical temperature, where the loops' steps pass over the one or
  // few single-precision TS whose quality (or the SUB, SPH or volume made
  // from it) reads the given back: the first crossing of that given as the
  // state of the other given by TS makes it, from there up to the critical
  // temperature itself (R-290's states of TS 199 F), solved by TS with the
  // other (T, H or X; SPH where it is that of a vapour), where the kept
  // lines reach the givens.
  if (!ok && pure && nearCriticalPair(lo, hi) && !everySaturated) {
    const double tc = static_cast<double>(TCRITX(c.mxNref));
    const double t = idx1 == 1 ? v1 : idx2 == 1 ? v2 : 0.0;
    const double h = idx1 == 4 ? v1 : idx2 == 4 ? v2 : 0.0;
    const double x = idx1 == 5 ? v1 : idx2 == 5 ? v2 : 0.0;
    const double sph = idx1 == 7 ? v1 : idx2 == 7 ? v2 : 0.0;
    // The given fixed with TS and the one checked.
    const int fix = lo == 1 || lo == 4 ? lo : hi == 7 && sph > 0.0 ? 7 : 5;
    const int other = fix == lo ? hi : lo;
    const float fixed = idx1 == fix ? v1 : v2, checked = idx1 == fix ? v2 : v1;
    const auto made = [&](float f) {
      const double ts = f, hL = HLX8(ts), hG = HGX8(ts);
      const double hState = fix == 1   ? (t > ts ? HSVX8(t, ts) : HLX8(t))
                            : fix == 4 ? h
                            : fix == 7 ? HSVX8(ts + sph, ts)
                                       : hL + x * (hG - hL);
      const double q = (hState - hL) / (hG - hL);
      switch (other) {
      case 5:
        return static_cast<float>(q);
      case 6:
        return static_cast<float>(vLiquid(ts) + q * (vSaturated(ts) - vLiquid(ts)));
      case 7:
        return static_cast<float>((hState - hG) / CPSV8(ts, ts));
      default:
        return static_cast<float>(t > ts ? (hL - hState) / CPLX8(ts) : ts - t);
      }
    };
    try {
      // Up to the last single-precision TS below the critical temperature
      // (no TS at it is answered). X with SPH only where the band's ends
      // bracket the given (the SPH of a quality, (x - 1) hfg / cpV, and the
      // quality of an SPH run one way to the critical point; the vapour's
      // specific heat there is dear). A solve by TS that fails (no state of
      // the fixed given there) ends the search.
      const double a = tc - kNearCritical;
      const auto b = static_cast<double>(
          std::nextafter(static_cast<float>(tc), -std::numeric_limits<float>::infinity()));
      const auto off = [&](double ts) {
        return static_cast<double>(made(static_cast<float>(ts))) - static_cast<double>(checked);
      };
      bool failed = c.preSolveChecks && !(lo != 5 || hi != 7 || off(a) * off(b) <= 0.0);
      if (!failed)
        ok = onSinglePrecisionTS({}, true, a, b, other, checked, made, [&](float ts) {
          if (failed) return false;
          const bool fixedThere = fixedByTS(c, s, name, ts, fix, fixed, idx1, v1, idx2, v2, istat);
          failed = istat == 1;
          return fixedThere;
        });
    } catch (const RunStop&) {
    }
  }
  // TS or P with H, X, SPH or S of a liquid of a TS within kNearColdest
  // above the coldest liquid of R-500 or R-152a, whose liquid enthalpy and entropy
  // hardly change there and turn at it (falling as the temperature rises
  // below it), so that the liquid loops, bounded at -300 F, end on the
  // branch below (R-500's liquid at -242 F of TS -237 F by TS with H): the
  // liquid of that enthalpy (hL + X hfg, hG + cpV SPH) or entropy, the first
  // from the coldest up to TS, by T with TS, answered where both givens
  // read back.
  if (!ok && pure && (lo == 2 || lo == 3) && (hi == 4 || hi == 5 || hi == 7 || hi == 9) &&
      lowestLiquidTemperature() > -300.0) {
    const float a = lo == idx1 ? v1 : v2, w = lo == idx1 ? v2 : v1;
    const double coldest = lowestLiquidTemperature(), warmest = coldest + kNearColdest;
    try {
      // Only a TS (or the P of one) up to kNearColdest above the coldest;
      // above that, the coldest liquid itself (R-152a's of TS 113.5 F, SUB
      // 300, by P with SPH).
      const double tcrit = static_cast<double>(TCRITX(c.mxNref));
      const bool above =
          lo == 2 ? a > coldest && a < tcrit : a > PSATX8(coldest) && a < PCRITX(c.mxNref);
      const bool near = above && (lo == 2 ? a <= warmest : a <= PSATX8(warmest));
      const double ts = above ? (lo == 2 ? static_cast<double>(a) : TSATX8(a)) : coldest;
      if (above && ts > coldest) {
        const double hL = HLX8(ts), hG = HGX8(ts);
        const double h = hi == 4   ? static_cast<double>(w)
                         : hi == 5 ? hL + static_cast<double>(w) * (hG - hL)
                                   : hG + CPSV8(ts, ts) * static_cast<double>(w);
        const auto f = [&](double t) { return hi == 9 ? SLX8(t) - w : HLX8(t) - h; };
        auto t = near && (hi == 9 || h < hL) ? firstRootOver(coldest, ts, f) : std::nullopt;
        if (!t && (hi == 9 || h < hL) && std::fabs(f(coldest)) <= (hi == 9 ? 5e-5 : 0.02))
          t = coldest;
        if (t)
          ok = fixedByTS(c, s, name, static_cast<float>(ts), 1, static_cast<float>(*t), idx1, v1,
                         idx2, v2, istat);
      }
    } catch (const RunStop&) {
    }
  }
  // Last of all, a state whose saturation temperature is the coldest
  // liquid's itself, which the loops, bounded there, end a hair from (where
  // the liquid's specific heat falls to 0, R-500's at -245 F and R-152a's at
  // -186.5 F, a SUB of thousands of degrees that changes by hundreds over a
  // unit in the last place of TS, beyond what the kept lines, made with the
  // liquid's smooth specific heat, show): for a pair without T, TS or P,
  // that TS with the given X, SPH or SUB, a solve with no loop on TS,
  // answered where both givens read back.
  if (!ok && pure && lo >= 4 && !everySaturated) {
    const auto coldest = static_cast<float>(lowestLiquidTemperature());
    // With an H given, the state's enthalpy by an X or SUB given there
    // (hL + X hfg, hL - cpL SUB) first: solved only within 1 Btu/lb of it.
    const auto enthalpyNear = [&](int i, float vi) {
      if (lo != 4 || (i != 5 && i != 8) || !c.preSolveChecks) return true;
      try {
        const double t = coldest, hL = HLX8(t), x = vi;
        const double h = i == 5 ? hL + x * (HGX8(t) - hL) : hL - CPLX8(t) * x;
        return std::fabs(h - static_cast<double>(idx1 == 4 ? v1 : v2)) <= 1.0;
      } catch (const RunStop&) {
        return false;
      }
    };
    for (const auto& [i, vi] : {std::pair{idx1, v1}, std::pair{idx2, v2}})
      if (!ok && (i == 5 || i == 7 || i == 8) && enthalpyNear(i, vi))
        ok = fixedByTS(c, s, name, coldest, i, vi, idx1, v1, idx2, v2, istat);
  }
  // H with X or SPH, or X with SPH, of a liquid within kNearColdest above
  // R-500's or R-152a's coldest liquid, with an X within what it is read
  // back from 0 (the liquid's specific heat, falling to 0 at the coldest,
  // puts the quality of a SUB of 0.5 F at -5e-6): the saturated liquid of a
  // TS there reads both givens back as well, its enthalpy within a
  // hundredth of the liquid's (R-500's at TS -244.5 F, T -245 F, by H with
  // X). The first TS from the coldest where the saturated liquid's H (H with
  // X) or SPH (with SPH) is the given's, by TS with X 0 (that TS's float and
  // its neighbours), answered where both givens read back.
  if (!ok && pure && lo >= 4 && hi <= 7 && hi != 6 && lowestLiquidTemperature() > -300.0) {
    const float x = idx1 == 5 ? v1 : idx2 == 5 ? v2 : 0.0f;
    const double h = idx1 == 4 ? v1 : idx2 == 4 ? v2 : 0.0;
    const double sph = idx1 == 7 ? v1 : idx2 == 7 ? v2 : 0.0;
    const double coldest = lowestLiquidTemperature(), warmest = coldest + kNearColdest;
    try {
      if (readsBack(5, 0.0f, x)) {
        const auto f = [&](double ts) {
          const double hL = HLX8(ts);
          return hi == 5 ? hL - h : (hL - HGX8(ts)) / CPSV8(ts, ts) - sph;
        };
        const auto ts = firstRootOver(coldest, warmest, f);
        if (ts) {
          const float inf = std::numeric_limits<float>::infinity();
          const auto t = static_cast<float>(*ts);
          for (const float u : {t, std::nextafter(t, inf), std::nextafter(t, -inf)})
            if (!ok && static_cast<double>(u) >= coldest)
              ok = fixedByTS(c, s, name, u, 5, 0.0f, idx1, v1, idx2, v2, istat);
        }
      }
    } catch (const RunStop&) {
    }
  }
  // H or S with V of a two-phase state at the coldest liquid's TS itself
  // (R-502's at -300 F, R-152a's at -186.5 F, of quality 0.01 or 0.99),
  // which the loops, bounded there, end a hair beyond: TS with that H or S
  // there, a solve with no loop, answered where both givens read back.
  if (!ok && pure && ((lo == 4 && hi == 6) || (lo == 6 && hi == 9))) {
    const auto coldest = static_cast<float>(lowestLiquidTemperature());
    const int i = lo == 4 ? lo : hi;
    ok = fixedByTS(c, s, name, coldest, i, idx1 == i ? v1 : v2, idx1, v1, idx2, v2, istat);
  }
  // A two-phase state of any two of H, X, V, SPH, SUB and S: the
  // single-precision TS of the meeting and its neighbours, nearest first,
  // each by TS with the quality either given names there (a knife edge's
  // state reads back from one float alone); then likewise the saturated
  // vapour, at the first TS where the quality of either given reaches 1
  // (near the critical point, where no root strictly inside the dome
  // brackets it). (A liquid's H, V and S, which its temperature alone
  // fixes, name no saturated liquid of their own.)
  if (!ok && pure && lo >= 4 && !everySaturated) {
    const float inf = std::numeric_limits<float>::infinity();
    const double tc = static_cast<double>(TCRITX(c.mxNref)) - 0.01;
    const auto scanFloats = [&](float ts) {
      float up = ts, down = ts;
      for (int k = 0; !ok && k <= 2 * kTwoPhaseFloats; ++k) {
        float& side = k % 2 == 1 ? up : down;
        if (k > 0) side = std::nextafter(side, k % 2 == 1 ? inf : -inf);
        try {
          for (const auto& [i, vi] : {std::pair{idx1, v1}, std::pair{idx2, v2}}) {
            const double q = qualityOfGiven(i, vi, side);
            if (!ok && q >= -kTwoPhaseRounding && q <= 1.0 + kTwoPhaseRounding)
              ok = fixedByTS(c, s, name, side, 5, static_cast<float>(std::clamp(q, 0.0, 1.0)), idx1,
                             v1, idx2, v2, istat);
          }
        } catch (const RunStop&) {
        }
      }
    };
    if (const auto near = twoPhaseOfAnyTwo(idx1, v1, idx2, v2)) scanFloats(near->TS);
    for (const auto& [i, vi] : {std::pair{idx1, v1}, std::pair{idx2, v2}}) {
      if (ok || i == 5) continue;
      std::optional<double> ts;
      try {
        ts = firstRootOver(lowestLiquidTemperature(), tc,
                           [&](double u) { return qualityOfGiven(i, vi, u) - 1.0; });
      } catch (const RunStop&) {
      }
      if (ts) scanFloats(static_cast<float>(*ts));
    }
  }
  // T with H, V, SUB or S of a vapour: every saturation temperature below
  // T (from the coldest liquid, over 120 steps) where the vapour at T on its
  // isobar takes the other given, its single-precision TS and neighbours,
  // nearest first, each by T with TS (R-11's vapour at T -199.99 F of TS
  // -200 F by T with its SUB, a hundredth of a degree above the dew point).
  if (!ok && pure && lo == 1 && (hi == 4 || hi == 6 || hi == 8 || hi == 9)) {
    const double t = idx1 == 1 ? v1 : v2, g = idx1 == 1 ? v2 : v1;
    const auto off = [&](double ts) {
      const double h = HSVX8(t, ts);
      switch (hi) {
      case 4:
        return h - g;
      case 6:
        return SVXX8(t, PSATX8(ts)) / g - 1.0;
      case 8:
        return (HLX8(ts) - h) / CPLX8(ts) - g;
      default:
        return SSVX8(t, ts) - g;
      }
    };
    constexpr int kSteps = 120;
    const double a0 = lowestLiquidTemperature();
    const double b0 = std::min(t, static_cast<double>(TCRITX(c.mxNref)));
    const float inf = std::numeric_limits<float>::infinity();
    double a = a0, fa = 0.0;
    try {
      fa = off(a);
    } catch (const RunStop&) {
      fa = std::numeric_limits<double>::quiet_NaN();
    }
    for (int k = 1; !ok && a0 < b0 && k <= kSteps; ++k) {
      const double b = a0 + (b0 - a0) * k / kSteps;
      double fb = std::numeric_limits<double>::quiet_NaN();
      std::optional<double> root;
      try {
        fb = off(b);
        if (fa * fb <= 0.0) root = rootWithin(a, b, off, 1e-7);
      } catch (const RunStop&) {
      }
      float up = root ? static_cast<float>(*root) : 0.0f, down = up;
      for (int n = 0; root && !ok && n <= 2 * kTwoPhaseFloats; ++n) {
        float& side = n % 2 == 1 ? up : down;
        if (n > 0) side = std::nextafter(side, n % 2 == 1 ? inf : -inf);
        if (static_cast<double>(side) < t)
          ok = fixedByTS(c, s, name, side, 1, static_cast<float>(t), idx1, v1, idx2, v2, istat);
      }
      a = b;
      fa = fb;
    }
  }
  // Last, the vapour at 600 F itself.
  if (!ok && pure) ok = vapourAt600F(c, s, name, idx1, v1, idx2, v2, istat);
  // T with H of a cold vapour: at
  // the least pressures a vapour's enthalpy hardly changes with its
  // pressure, so that the vapours at T of every TS over degrees read H back
  // and the loops can end beyond the volume edge (R-717's at T -218.5 F,
  // whose H changes by 2e-4 Btu/lb from TS -228.8 F, of 995,837 ft3/lb, to
  // -226 F): the TS where the vapour at T has H, or its nearest approach,
  // over the TS whose vapour at T lies within that volume, by T with TS.
  if (!ok && pure && lo == 1 && hi == 4) {
    const double t = idx1 == 1 ? v1 : v2, h = idx1 == 4 ? v1 : v2;
    try {
      const double floor = withinVolumeLimitFrom(lowestLiquidTemperature(), t,
                                                 [t](double u) { return SVXX8(t, PSATX8(u)); });
      const auto ts = floor < t
                          ? firstRootOrNearest(
                                floor, t, [t, h](double u) { return HSVX8(t, u) - h; }, 60, 0.2)
                          : std::nullopt;
      if (ts) {
        StateF vapour{};
        vapour.T = static_cast<float>(t);
        vapour.TS = static_cast<float>(*ts);
        vapour.X = 2.0f;
        ok = settle(c, s, name, vapour, idx1, v1, idx2, v2, istat);
      }
    } catch (const RunStop&) {
    }
  }
  if (ok && remember && c.diagRecords == records) {
    Context::Remembered& r = c.remembered[c.rememberedNext];
    c.rememberedNext = (c.rememberedNext + 1) % c.remembered.size();
    r = {c.mxNref, idx1, idx2, std::bit_cast<std::uint32_t>(v1), std::bit_cast<std::uint32_t>(v2),
         {},       istat};
    toArray(s, r.state);
  }
  return ok;
}

float rprop(char* rname, char* giv1, char* giv2, char* want, std::int32_t lname, std::int32_t lgiv1,
            std::int32_t lgiv2, std::int32_t lwant, const float* pval) {
  Context& c = ctx();
  std::string reftype = "PURE";

  std::string name = readText(rname, lname, 12);
  std::string g1 = readText(giv1, lgiv1, 8);
  std::string g2 = readText(giv2, lgiv2, 8);
  std::string w = readText(want, lwant, 8);
  UPCASE(name);
  UPCASE(g1);
  UPCASE(g2);
  UPCASE(w);
  writeBack(rname, lname, name);
  writeBack(want, lwant, w);

  synonyms(g1);
  synonyms(g2);
  writeBack(giv1, lgiv1, g1);
  writeBack(giv2, lgiv2, g2);

  if (g1 == g2) return kRpropErrorValue;
  if ((g1 == "TS      " && g2 == "P       ") || (g1 == "P       " && g2 == "TS      "))
    return kRpropErrorValue;

  if (loadedAlready(c, name)) {
    name = c.lastPureAlias;
    writeBack(rname, lname, name);
  } else {
    const std::string working = name;
    std::string copy80 = name + std::string(68, ' ');
    refflag(reftype, name);
    name.resize(12, ' ');
    writeBack(rname, lname, name);
    c.lastPureName.clear();
    mixtables(copy80, reftype, kEntryWindowMin, kEntryWindowMax);
    if (reftype == "NONE") return kRpropErrorValue;
    if (reftype == "PURE" && c.mxReftype == "PURE") {
      c.lastPureName = working;
      c.lastPureAlias = name;
    }
  }
  // Refrigerants whose coefficient rows this library does not carry are
  // refused: nothing is computed from missing data.
  if (reftype == "PURE" && !coefficientsSupplied(c.mxNref)) return kRpropErrorValue;

  StateF s = fromArray(c.state);
  const int idx1 = stateIndex(g1);
  if (idx1 != 0) member(s, idx1) = pval[0];
  const int idx2 = stateIndex(g2);
  if (idx2 != 0) member(s, idx2) = pval[1];
  toArray(s, c.state);
  if (idx1 == 0 || idx2 == 0) return kRpropErrorValue;

  int istat = 0;
  const bool answered = fixState(c, s, name, idx1, idx2, pval[0], pval[1], istat);
  toArray(s, c.state);
  // No state, an iteration that did not converge, or values that are not a
  // state of the givens: the state vector holds no answer.
  if (!answered) return kRpropErrorValue;

  const int wi = stateIndex(w);
  if (wi != 0) return member(s, wi);
  for (std::size_t i = 0; i < kExtraCodes.size(); ++i)
    if (w == padded(kExtraCodes[i], 8)) return extraOutput(static_cast<int>(i), s);
  return kRpropUnknownWanted;
}

} // namespace
} // namespace lnw::fluvap

extern "C" void Rprop(char* rname, char* giv1, char* giv2, char* want, std::int32_t lname,
                      std::int32_t lgiv1, std::int32_t lgiv2, std::int32_t lwant, float* pval) {
  if (pval == nullptr) return;
  pval[2] = lnw::fluvap::kRpropErrorValue;
  try {
    pval[2] = lnw::fluvap::rprop(rname, giv1, giv2, want, lname, lgiv1, lgiv2, lwant, pval);
  } catch (...) {
    // A run stop (or any other fault) abandons the request; the root-finder
    // slots of the abandoned solve start fresh next time.
    lnw::fluvap::resetIterSlotD(201);
    lnw::fluvap::resetIterSlotD(202);
    pval[2] = lnw::fluvap::kRpropErrorValue;
  }
}
