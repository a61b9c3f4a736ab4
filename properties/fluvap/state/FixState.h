// Fixing the state of one request from its two givens: the starts of the
// pair's solver, then the searches for the states the loops step over or
// end a hair from, in their order (FixState.cpp). The searches by what they
// follow: the states near where the loops ended, fixed again by a pair that
// needs no loop (Settle.cpp); the line of a negative subcooling on the
// single-precision saturation temperatures that give a SUB's state
// (SubcoolingSearches.cpp); the range's edges, the coldest liquid, the
// critical point, 600 F and the vapours of a given T (EdgeSearches.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Context.h"
#include "StateRef.h"

namespace lnw::fluvap {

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
              float v2, int& istat);

namespace search {

// Everything a solve reads besides its start and givens, as a fresh library
// has it: the root finders' slots of the solvers (their step direction and
// first slope too, which a reset keeps) and the loops' errors and messages.
void freshSolverState(Context& c);

// A state refused only for its liquid or saturation temperature lying
// colder than the lowest liquid temperature by less than a temperature is
// read back (0.02 F): the liquid given by a volume or an entropy at that
// temperature, whose solve lands a hair below it.
bool justBelowColdestLiquid(const StateF& s);

// The state of TS ts with the value vi of index i, as a fresh solve fixes
// it (without the solvers' fallbacks first, where they are on): an answer
// where both givens read back. A run stop refuses.
bool fixedByTS(Context& c, StateF& s, const std::string& name, float ts, int i, float vi, int idx1,
               float v1, int idx2, float v2, int& istat);

// The state near which a loop ended without converging, fixed again by a
// pair that needs no loop from a start (Settle.cpp); an answer where both
// givens read back from it. A run stop refuses.
bool settle(Context& c, StateF& s, const std::string& name, const StateF& found, int idx1, float v1,
            int idx2, float v2, int& istat);

// One request being fixed: its givens, the state and status of its answer,
// and what its starts and searches leave for the searches after them. Each
// search gives true where it answered (the state in s).
class FixRequest {
public:
  FixRequest(Context& c, StateF& s, const std::string& name, int idx1, int idx2, float v1, float v2,
             int& istat);
  // The starts and every search in turn, until one answers.
  bool fix();

private:
  // FixState.cpp: the starts startAt(0) to startAt(count - 1) in turn,
  // until one answers; the solver's own last search; the loops from the
  // coldest liquid; the closing pass with the solvers' fallbacks.
  template <class StartAt> bool fromStarts(std::size_t count, StartAt startAt);
  bool starts();
  bool lastSearch();
  bool withTheFallbacks();

  // Settle.cpp.
  bool nearAMiss(StateF& m);
  bool settledNearTheLoops();
  bool bySubcoolingAboutTheNearest();

  // SubcoolingSearches.cpp.
  bool vapourAtTheColdestBySubcooling();
  bool superheatWithNegativeSubcooling();
  bool twoPhaseVolumeWithNegativeSubcooling();
  bool volumeWithNegativeSubcooling();
  bool entropyWithNegativeSubcooling();
  bool qualityWithSubcooling();
  bool temperatureOrEnthalpyWithNegativeSubcooling();
  bool subcoolingOnTheFloatGrid();

  // EdgeSearches.cpp.
  bool nearTheCriticalPoint();
  bool liquidNearTheColdest();
  bool atTheColdestTS();
  bool saturatedLiquidNearTheColdest();
  bool twoPhaseAtTheColdestTS();
  bool twoPhaseOfAnyTwoOnFloats();
  bool vapoursOfTOverTS();
  bool theVapourAt600F();
  bool coldVapourOfEnthalpy();
  bool onTheTSOfThePressure();

  Context& c;
  StateF& s;
  const std::string& name;
  const int idx1, idx2;
  const float v1, v2;
  int& istat;
  // A pure refrigerant's request; the givens' indices in order.
  const bool pure;
  const int lo, hi;
  // X with a SUB or SPH of 0 names every saturated liquid or vapour and is
  // refused: the searches after the starts take no such pair.
  const bool everySaturated;
  // The first request's start: every member zero but the givens.
  StateF cold{};
  // Whether the pair's solver reads its start (else the saturated starts
  // and the loops from the coldest liquid repeat the first); whether it has
  // a last search of its own.
  const bool readsStart;
  const bool hasLastSearch;
  // The first state a start's loop ended on without converging (near a
  // turn or a kink of the line the loop follows, say, where the given lies
  // within its read-back tolerance of the line but no pass meets the loop's
  // own tolerance).
  std::optional<StateF> unsettled;
  // The states the last searches left unsettled (their line's nearest
  // approach to the givens), in turn, and their saturation temperatures.
  std::vector<StateF> nearest;
  std::vector<float> hints;
  // The states a blend's starts ended on without answering.
  std::vector<StateF> blendEnded;
  // The near misses searched about without an answer: their TS and what
  // the solves there read besides (a search about the same TS under the
  // same loops' bounds gives what it gave).
  struct SearchedMiss {
    float ts;
    double coldestLoopTS;
    bool searchingLastResort;
    bool operator==(const SearchedMiss&) const = default;
  };
  std::vector<SearchedMiss> searchedMisses;
};

} // namespace search
} // namespace lnw::fluvap
