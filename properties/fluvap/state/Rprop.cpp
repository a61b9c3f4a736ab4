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
#include "StateLines.h"
#include "StateRef.h"
#include "Wrappers.h"

namespace lnw::fluvap {

namespace {

using namespace lines;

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
