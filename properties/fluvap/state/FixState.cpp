// The order in which a request's state is fixed: the pair's solver from the
// first request's start and from saturated starts across the range, its own
// last search, the loops from the coldest liquid, then the searches for the
// states the loops step over or end a hair from, and last the solve with the
// solvers' fallbacks and the searches after it. Answers of the pairs whose
// state follows from the givens alone are remembered.
#include "FixState.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "BlendGrid.h"
#include "BlendSolvers.h"
#include "Catalogue.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "ReadBack.h"
#include "StateLines.h"
#include "Wrappers.h"

namespace lnw::fluvap {

namespace search {

namespace {

using namespace lines;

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

} // namespace

FixRequest::FixRequest(Context& c, StateF& s, const std::string& name, int idx1, int idx2, float v1,
                       float v2, int& istat)
    : c(c), s(s), name(name), idx1(idx1), idx2(idx2), v1(v1), v2(v2), istat(istat),
      pure(c.mxReftype == "PURE"), lo(std::min(idx1, idx2)), hi(std::max(idx1, idx2)),
      everySaturated(lo == 5 && ((hi == 8 && std::fabs(idx1 == 8 ? v1 : v2) <= 0.02f) ||
                                 (hi == 7 && std::fabs(idx1 == 7 ? v1 : v2) <= 0.02f))),
      readsStart(!pure || pureSolverReadsStart(lo, hi)),
      hasLastSearch(pure && pureSolverHasLastResort(lo, hi)) {
  member(cold, idx1) = v1;
  member(cold, idx2) = v2;
}

template <class StartAt> bool FixRequest::fromStarts(std::size_t count, StartAt startAt) {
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
}

// After every start: the solver's own last search, if it has one, from the
// first request's start (a run stop ends it without an answer).
bool FixRequest::lastSearch() {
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
}

// The starts in turn: the cold start and the saturated starts, each worked
// out only when the ones before it gave no answer; a blend's last search;
// the solver's own; the loops from the coldest liquid.
bool FixRequest::starts() {
  const auto allStarts = [this](std::size_t count, auto startAt) {
    return fromStarts(count, startAt);
  };
  bool ok = fromStarts(1 + (readsStart ? kStartFractions.size() : 0), [&](std::size_t k) {
    return k == 0 ? cold : saturatedStart(c, cold, kStartFractions[k - 1]);
  });
  // A blend's last search, near where its starts ended and along its givens'
  // lines (state/BlendLastSearch.cpp).
  if (!ok && !pure)
    ok = blendLastSearch(s, istat, idx1, v1, idx2, v2, blendEnded,
                         [&](StateF& f, int st) { return answers(f, st, idx1, v1, idx2, v2); });
  if (!ok && hasLastSearch) ok = lastSearch();
  // Then, for a state colder than the loops reach from -200 F, the loops
  // once more from the refrigerant's coldest liquid, and the last search
  // from there.
  if (!ok && pure && readsStart) ok = fixColdState(c, cold, allStarts);
  if (!ok && hasLastSearch) ok = withColdLoops(c, [&](double, double) { return lastSearch(); });
  return ok;
}

// Last of all, the request once more from the first request's start, the
// solver taking its fallbacks (T with H, X, V, SPH, SUB or S): its loops
// from -200 F, or from the lowest liquid temperature where that lies above
// (R-152a's, so that no loop ends colder than any state), then from the
// coldest liquid. Where no solve met the condition of a fallback, a solve
// with them repeats one made above, and only the loops from a coldest
// liquid above -200 F are new.
bool FixRequest::withTheFallbacks() {
  bool ok = false;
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
  return ok;
}

bool FixRequest::fix() {
  // A near miss of any solve searched about for the state of the givens.
  struct NearMisses {
    Context& c;
    ~NearMisses() { c.nearMiss = nullptr; }
  } nearMisses{c};
  c.nearMiss = [this](StateF& m) { return nearAMiss(m); };
  bool ok = starts();
  if (!ok) ok = settledNearTheLoops();
  if (!ok) ok = bySubcoolingAboutTheNearest();
  if (!ok) ok = withTheFallbacks();
  if (!ok) ok = vapourAtTheColdestBySubcooling();
  for (const StateF& near : nearest)
    hints.push_back(near.TS);
  if (!ok) ok = superheatWithNegativeSubcooling();
  if (!ok) ok = twoPhaseVolumeWithNegativeSubcooling();
  if (!ok) ok = volumeWithNegativeSubcooling();
  if (!ok) ok = entropyWithNegativeSubcooling();
  if (!ok) ok = qualityWithSubcooling();
  if (!ok) ok = temperatureOrEnthalpyWithNegativeSubcooling();
  if (!ok) ok = nearTheCriticalPoint();
  if (!ok) ok = liquidNearTheColdest();
  if (!ok) ok = atTheColdestTS();
  if (!ok) ok = saturatedLiquidNearTheColdest();
  if (!ok) ok = twoPhaseAtTheColdestTS();
  if (!ok) ok = twoPhaseOfAnyTwoOnFloats();
  if (!ok) ok = vapoursOfTOverTS();
  if (!ok) ok = theVapourAt600F();
  if (!ok) ok = coldVapourOfEnthalpy();
  if (!ok) ok = subcoolingOnTheFloatGrid();
  if (!ok) ok = onTheTSOfThePressure();
  return ok;
}

} // namespace search

namespace {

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

} // namespace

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
  const bool ok = search::FixRequest(c, s, name, idx1, idx2, v1, v2, istat).fix();
  if (ok && remember && c.diagRecords == records) {
    Context::Remembered& r = c.remembered[c.rememberedNext];
    c.rememberedNext = (c.rememberedNext + 1) % c.remembered.size();
    r = {c.mxNref, idx1, idx2, std::bit_cast<std::uint32_t>(v1), std::bit_cast<std::uint32_t>(v2),
         {},       istat};
    toArray(s, r.state);
  }
  return ok;
}

} // namespace lnw::fluvap
