// All working state of the property library in one object.
//
// The library is single-threaded and not re-entrant: the current refrigerant,
// its coefficient sets, the loader's record, the blend tables kept in memory,
// the state front end's cache, the root finder's slots and the entry point's
// state vector all live here and outlive every call. Tests reset it to the
// state of a freshly loaded library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "BlendTables.h"

namespace lnw::fluvap {

// A state vector (state/StateRef.h).
struct StateF;

// One slot of a root finder: R is the precision of the solver's own values
// (double for ITERATIOND, float for ITERATION); the remembered points are
// double in both.
template <class R> struct IterSlotT {
  int istep = 1;
  int times = 0;
  R xbest = static_cast<R>(1e30);
  R ebest = static_cast<R>(1e30);
  R slope = 0;
  R pert = 0;
  double x1 = 0.0, e1 = 0.0;
  int sign1 = 1;
  double x2 = 0.0, e2 = 0.0;
  int sign2 = 1;
  double brkx = 0.0, brke = 0.0;
  char brkside = 'N'; // 'H' high, 'L' low, 'N' none
  bool stepmode = false;
  bool directionLower = true; // "LOWER" (true) or "BIGER" (false)
  R xlowside = 0, elowside = 0;
  R xhighside = 0, ehighside = 0;
  R step = 0;
};
using IterSlot = IterSlotT<double>;
using IterSlotF = IterSlotT<float>;

// Constants of one refrigerant/oil pair of the oil-solution routines.
struct OilPair {
  std::string label = std::string(35, ' ');
  int solubility = 0; // 1: the pair has the solubility model
  int rule = 0;       // formula of the viscosity mixing exponent G: 1, 3, 4 or 5
  int form = 0;       // 1: the mixing gives cP; 2: it gives cSt
  double mr = 0.0, mo = 0.0, tc = 0.0;
  std::array<double, 3> d{};
  std::array<double, 4> o{}, f{};
  std::array<double, 9> c{};
  double r = 0.0;
  std::array<double, 3> a{}, b{};
  std::array<double, 5> e{};
};

// Working values of the oil-solution export; they outlive the call.
struct OilWork {
  double tf = 0.0, xr = 0.0, psia = 0.0, densgcc = 0.0, visccst = 0.0, output = 0.0;
  std::string name = std::string(12, ' ');
  float twmin = -200.0f, twmax = 1000.0f;
  OilPair pair;
};

// Error measure and failure text of one root-finder loop of the pure
// solvers; each loop keeps its own between requests.
struct SolverScratch {
  double error = 0.0;
  std::string message = std::string(240, ' ');
};
// Number of such loops (one per Scratch of state/SolverCommon.h).
inline constexpr std::size_t kPureSolverLoops = 29;

// Memory for a table of the run whose slots a request uses a few at a time,
// each slot empty while zero: fresh pages of the system (zero without being
// written), made present in one call, so that a page is touched only when a
// slot on it is first used (on a virtual machine each page's first touch
// costs microseconds, a trap on it about ten); null when the system gives
// none. A block given back is kept for the next one of its size, which
// finds it zeroed (its pages are touched already).
void* takeZeroedBlock(std::size_t bytes);
void giveBackZeroedBlock(void* block, std::size_t bytes);

struct Context {
  // Current refrigerant of the correlations and its working coefficients.
  int nrefcur = 0;
  std::array<float, 50> coef{};
  std::array<double, 50> dcoef{};
  // Refrigerant numbers whose rows coef and dcoef hold (-1: none loaded).
  int coefLoaded = -1;
  int dcoefLoaded = -1;

  // Loader record (pure-refrigerant fields).
  std::string mxReftype = "    ";
  int mxNref = 0;
  std::string mxRefcode = "    ";
  // The blend tables of the last successful blend load.
  std::shared_ptr<const BlendTables> mxBlend;
  // The last blends loaded (at most kBlendCacheEntries, the most recently
  // used first), and the number of loads that read their files.
  std::list<BlendCacheEntry> blendCache;
  long blendFileLoads = 0;
  // Of those loads, the ones that took a built-in copy; whether they may.
  long blendBuiltInLoads = 0;
  bool blendBuiltIns = true;

  // Saturation-temperature search on a blend's tables.
  float stmxTcur = 0.0f;
  int stmxNstep = 0;
  float stmxPprev = 0.0f;
  bool stmxFirst = true;
  // The tables the search's statics belong to (another blend starts anew).
  const BlendTables* stmxOwner = nullptr;

  // Pure state front end cache.
  int stateLastNref = 0;
  double statePcrit = 0.0;
  double stateTcrit = 0.0;
  std::array<std::string, 30> diagNames = makeBlankNames();

  // Pure solvers' loops: error and message of each.
  std::array<SolverScratch, kPureSolverLoops> pureSolvers{};

  // Double-precision root finder.
  std::array<IterSlot, 206> dslots{}; // index 1..205
  int dnextn = 1;
  // Single-precision root finder.
  std::array<IterSlotF, 206> slots{}; // index 1..205
  int nextn = 1;

  // Records handed to the diagnostic channels so far (written or not).
  unsigned long diagRecords = 0;

  // Values worked out during the current request by routines whose value is
  // a function of the refrigerant and their arguments alone (the vapour's
  // volume from the equation of state, the saturated values, the specific
  // heats): one asked again within the request, with the same arguments bit
  // for bit, is taken from here, exactly as working it out again would give
  // it. Entries of an earlier request (another request number) count as
  // empty; a routine that stops the run keeps nothing.
  struct Memo {
    static constexpr std::size_t kEntries = 4000;
    struct Entry {
      std::uint64_t a = 0, b = 0;
      std::uint32_t key = 0; // the routine and the refrigerant
      std::uint32_t request = 0;
      double v = 0;
    };
    // The slots (kEntries, 125 KiB), taken on the memo's first use from
    // takeZeroedBlock: the first request touches the pages of the slots it
    // uses (about 10 of 32), a later request those of its own.
    class Slots {
    public:
      Slots() = default;
      Slots(Slots&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
      Slots& operator=(Slots&& o) noexcept {
        if (this != &o) {
          release();
          p_ = o.p_;
          o.p_ = nullptr;
        }
        return *this;
      }
      ~Slots() { release(); }
      // The slots, or null where the system gives no memory (nothing is kept).
      Entry* get() {
        if (p_ == nullptr) p_ = static_cast<Entry*>(takeZeroedBlock(kBytes));
        return p_;
      }
      // Every slot zero (taken if need be).
      void clear();

    private:
      static constexpr std::size_t kBytes = kEntries * sizeof(Entry);
      void release() {
        if (p_ != nullptr) giveBackZeroedBlock(p_, kBytes);
        p_ = nullptr;
      }
      Entry* p_ = nullptr;
    };
    Slots entries;
    std::uint32_t request = 1;
    // Every entry empty from here on.
    void newRequest() {
      if (++request != 0) return;
      entries.clear();
      request = 1;
    }
  };
  Memo memo;
  // The first full scan of a request along the line of a negative superheat
  // from a liquid's temperature (V with a negative SPH, state/SolversVS.cpp):
  // the line's enthalpies at its points, which a later start's scan from a
  // liquid temperature a hair away retraces.
  struct SuperheatScan {
    static constexpr int kSteps = 200;
    std::uint32_t request = 0;
    int nref = 0;
    double sph = 0, tcrit = 0, t = 0, h = 0, step = 0;
    int count = 0; // points kept, from t
    std::array<double, kSteps + 1> hs{};
  };
  SuperheatScan superheatScan;
  // The saturation temperatures of a request where, from below, a given
  // entropy first exceeds the saturated vapour's (V with S,
  // state/SolversVS.cpp), found so far by the scan over kSteps from the
  // loops' coldest saturation temperature: every start that looks for them
  // scans the same points, so a later one takes those its predecessor found
  // and scans on from where it stopped.
  struct DewCrossings {
    std::uint32_t request = 0;
    int nref = 0;
    double s = 0, from = 0, to = 0;
    int scanned = 0;    // steps scanned so far
    bool below = false; // the given at or below the saturated vapour's there
    std::vector<double> found;
  };
  DewCrossings dewCrossings;
  // The temperature functions of the modified Benedict-Webb-Rubin form last
  // worked out (correlations/Vapour.cpp), with the row, the temperature and
  // the gas constant (bit patterns) whose functions they are: the volume,
  // the pressures of its root's tests, the enthalpy and the entropy at one
  // temperature share them.
  struct MbwrTerms {
    const void* row = nullptr;
    std::uint64_t tk = 0, r = 0;
    // The absolute temperature, gamma and a1..a15 with their derivatives in
    // it.
    struct Functions {
      double tk = 0, gamma = 0;
      double a[16]{}, at[16]{};
    } functions;
  };
  std::array<MbwrTerms, 4> mbwrTerms{};
  std::size_t mbwrTermsNext = 0;

  // Entry point: recent requests whose state follows from the refrigerant and
  // the two givens alone, with the state and status they gave.
  struct Remembered {
    int nref = 0;
    int idx1 = 0, idx2 = 0;
    std::uint32_t v1 = 0, v2 = 0; // bit patterns of the given values
    std::array<float, 9> state{};
    int istat = 0;
  };
  std::array<Remembered, 16> remembered{};
  std::size_t rememberedNext = 0;
  // States the entry point had the front end fix (answers from memory are
  // not counted).
  unsigned long stateSolves = 0;
  // Calls of the root finder by the pure solvers' loops on TS or T (those a
  // loop going round the same calls skips not counted).
  unsigned long loopCalls = 0;
  // True while the entry point's solve runs from a saturated start that it
  // chose for the solver's loops: no step takes that start for the state's
  // own saturation temperature or pressure.
  bool retryingFromSaturatedStart = false;
  // The coldest saturation (and liquid) temperature of the pure solvers'
  // loops: -200 F, or the refrigerant's lowest liquid temperature while the
  // entry point looks for a state no loop from -200 F reaches.
  double coldestLoopTS = -200.0;
  // True while the entry point runs the last search of a solver that has
  // one, after every start of the request gave no answer (so that no answer
  // a start gives changes).
  bool searchingLastResort = false;
  // True while the entry point solves T with H, X, V, SPH, SUB or S once
  // more, after every other road gave no answer, with the solvers' fallbacks
  // at the saturation line, the lowest liquid temperature and the least
  // pressures (so that no answer given without them changes).
  bool closingFallbacks = false;
  // True once a solve of the request met the condition of one of those
  // fallbacks: only then does the entry point solve once more with them.
  bool fallbackMet = false;
  // Entry point: for each pure refrigerant asked (kept for the run, so that
  // a caller moving between refrigerants does not pay for it again; a
  // built-in refrigerant's read in place from the library's table), the span of its
  // states: the liquid along its temperatures, the saturation lines along
  // the saturation temperatures, and H, S and V of the vapour at 600 F and
  // the least pressure.
  struct PureSpan {
    struct Liquid {
      double t = 0, v = 0, h = 0, s = 0;
    };
    struct Saturated {
      double ts = 0, vL = 0, hL = 0, hG = 0, sL = 0, cp = 0;
      bool cpValid = false;
    };
    int nref = 0;
    double tlow = 0, tcrit = 0;
    std::array<Liquid, 121> liquid{};
    std::array<Saturated, 121> saturated{};
    bool liquidRising = false;
    double hHi = 0, sHi = 0, vHi = 0;
  };
  struct KeptSpan {
    int nref = 0;
    const PureSpan* span = nullptr; // the table's, or held
    std::unique_ptr<const PureSpan> held;
  };
  std::list<KeptSpan> pureSpans;
  // Entry point: for each pure refrigerant asked (kept for the run), at the
  // saturation temperatures of the span's grid and every 0.1 F over the
  // last 5 F below the critical temperature: the saturated ends, the
  // specific heats of the liquid and of the vapour (0 where outside their
  // span), and the vapour along the isobar of that saturation pressure from
  // the saturated vapour to 600 F. A vapour the equation of state cannot
  // give leaves vG NaN.
  struct SaturatedIsobars {
    static constexpr std::size_t kVapourSteps = 24;
    struct Row {
      double ts = 0, vL = 0, hL = 0, hG = 0, sL = 0, vG = 0, sG = 0, cpL = 0, cpG = 0;
      std::array<double, kVapourSteps + 1> h{}, v{}, s{};
    };
    int nref = 0;
    // The rows by saturation temperature: a built-in refrigerant's in the
    // library's table, another's (and the cold rows) held here.
    std::span<const Row> builtIn;
    std::vector<Row> held;
    std::span<const Row> rows() const {
      return builtIn.empty() ? std::span<const Row>(held) : builtIn;
    }
  };
  std::list<SaturatedIsobars> saturatedIsobars;
  // The same rows up to the first at or above -200 F: the lines of the
  // states that only the loops from the lowest liquid temperature reach.
  std::list<SaturatedIsobars> coldSaturatedIsobars;
  // While the entry point fixes a request's state: what the read-back does
  // with a state whose givens read back as its solve left them but not from
  // its own state (state/ReadBack.h), a search near it for a state of the
  // givens, which takes its place (true) where one answers. Not called while
  // it runs.
  std::function<bool(StateF&)> nearMiss;
  bool searchingNearMiss = false;
  // False only in the tests that compare the answers with and without them:
  // every test that the entry point makes before or instead of a solve to
  // refuse or give up fast (the bounds of a given beyond every state of the
  // refrigerant, the searches' gates and skips) then passes.
  bool preSolveChecks = true;

  // Entry point: the working name of the last pure refrigerant loaded and
  // its name after the alias substitution (empty: none).
  std::string lastPureName;
  std::string lastPureAlias;

  // Entry point: the state vector T, TS, P, H, X, V, SPH, SUB, S.
  std::array<float, 9> state{};

  // Saturation temperature that the saturated-vapour cp/cv and isentropic
  // exponent functions hand to the state front end: the one of their last call.
  float crvmxTs = 0.0f;
  float skvmxTs = 0.0f;

  // Remembered points of the single- and double-precision Wegstein steps.
  float wegXold = 0.0f, wegYold = 0.0f;
  double dwegXold = 0.0, dwegYold = 0.0;

  // Temperature variable of the vapour-conductivity forms and its reciprocal
  // (kept when the variable is 0), single and double precision.
  float csgxX = 0.0f, csgxXi = 0.0f;
  double dcsgxX = 0.0, dcsgxXi = 0.0;

  // Result of the last integer text field read from a non-blank text.
  int ifieldLast = 0;

  // Oil-solution export.
  OilWork oil;

  static std::array<std::string, 30> makeBlankNames() {
    std::array<std::string, 30> a;
    a.fill("    ");
    return a;
  }
};

namespace detail {
extern Context context;
}

inline Context& ctx() { return detail::context; }
// Returns the library to the state it has right after loading.
void resetContext();

} // namespace lnw::fluvap
