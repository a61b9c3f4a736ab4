// Pure-refrigerant state front end, the blend front end's pure path, and the
// pair solvers. The state vector is T, TS, P, H, X, V, SPH, SUB, S (indices
// 1 to 9); ISTAT is 0 found, 1 no state, 2 not converged, 3 saturated with
// quality not fixed, 4 to 12 solver flags.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace lnw::fluvap {

struct StateD {
  double T = 0, TS = 0, P = 0, H = 0, X = 0, V = 0, SPH = 0, SUB = 0, S = 0;
};

struct StateF {
  float T = 0, TS = 0, P = 0, H = 0, X = 0, V = 0, SPH = 0, SUB = 0, S = 0;
};

// The member of index 1 to 9 (T to S) of a state vector.
inline float& member(StateF& s, int index) {
  switch (index) {
  case 1:
    return s.T;
  case 2:
    return s.TS;
  case 3:
    return s.P;
  case 4:
    return s.H;
  case 5:
    return s.X;
  case 6:
    return s.V;
  case 7:
    return s.SPH;
  case 8:
    return s.SUB;
  default:
    return s.S;
  }
}

// A state vector from the nine values T, TS, P, H, X, V, SPH, SUB, S in
// turn, and back.
inline StateF fromArray(const std::array<float, 9>& a) {
  return {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]};
}
inline void toArray(const StateF& s, std::array<float, 9>& a) {
  a = {s.T, s.TS, s.P, s.H, s.X, s.V, s.SPH, s.SUB, s.S};
}

// Golden-section search for the least of f between a and b (f at most one
// turn there): the bracket shrinks until it is within tol, or after maxSteps
// steps; the last bracket and its two inner points with f at them.
struct GoldenBracket {
  double a, b, x1, x2, f1, f2;
};
template <class F> GoldenBracket goldenSection(double a, double b, F f, double tol, int maxSteps) {
  const double g = 0.5 * (std::sqrt(5.0) - 1.0);
  double x1 = b - g * (b - a), x2 = a + g * (b - a), f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < maxSteps && b - a > tol; ++i) {
    if (f1 <= f2) {
      b = x2;
      x2 = x1;
      f2 = f1;
      x1 = b - g * (b - a);
      f1 = f(x1);
    } else {
      a = x1;
      x1 = x2;
      f1 = f2;
      x2 = a + g * (b - a);
      f2 = f(x2);
    }
  }
  return {a, b, x1, x2, f1, f2};
}

using PureSolver = void (*)(StateD& s, double pcrit, double tcrit, const std::string& caller,
                            int iprt, int& istat);

// Lower limits of the givens. They were set in single precision and a given
// comes from a single-precision state vector, so each is compared in single
// precision: a given equal to the limit passes.
inline constexpr float kPressureLimit = 0.0001f; // psia
inline constexpr float kVolumeLimit = 0.005f;    // ft3/lb
inline bool belowPressureLimit(double p) { return static_cast<float>(p) < kPressureLimit; }
// A pure refrigerant's states lie at saturation temperatures from its lowest
// liquid temperature (-300 F for most; a liquid colder than that is no
// state): the least saturation pressure of the current pure refrigerant, and
// whether a given P lies below it by more than its single-precision rounding.
double pureLeastPressure();
inline bool belowPureLeastPressure(double p) { return p < pureLeastPressure() * (1.0 - 1e-6); }
inline bool belowVolumeLimit(double v) { return static_cast<float>(v) < kVolumeLimit; }
// Magnitude no member of an answered state reaches: the entry point answers
// no state with a member at or beyond it (a vapour's volume at the least
// pressures).
inline constexpr float kMemberLimit = 1e6f;

// Solver of an ordered pair (i1 < i2), or nullptr when none is available.
PureSolver pureSolverFor(int i1, int i2);
// False for the ordered pairs whose solver fixes the state from the two
// givens alone: T with TS or P, and TS or P with any other; the others start
// their loops from the incoming TS and P.
bool pureSolverReadsStart(int i1, int i2);
// True for the ordered pairs whose solver has a last search of its own,
// which the entry point runs once, from the first request's start, after
// every start gave no answer (and once more from the lowest liquid
// temperature): V with S (the two-phase states below each saturation
// temperature where the given S meets the saturated vapour's), V or S with
// SUB (the loop within the kept lines' brackets, else the line's nearest
// approach), V with SPH (the liquid at the peak of its superheat line) and S
// with SPH (the two-phase states alone, else the liquid).
bool pureSolverHasLastResort(int i1, int i2);
// True while that last search runs: the solver runs it alone.
bool searchingLastResort();
// True for the ordered pairs whose solver has fallbacks that the entry point
// lets it take only after every other road gave no answer: T with H, X, V,
// SPH, SUB or S (a loop that met its tolerance keeps its TS where its closing
// step is no number, a loop that ends a rounding below the lowest liquid
// temperature ends at it, and a SUB that the saturated vapour at T, or the
// vapour where the loop ended, reads back is that vapour's).
bool pureSolverHasFallbacks(int i1, int i2);
// Whether a solver takes a fallback whose condition met says holds: only
// while the entry point solves with the fallbacks; a condition met is
// recorded for the entry point, which solves with them only then.
bool fallbackTaken(bool met);
// The incoming TS or P as a step that makes it the state's own saturation
// temperature or pressure reads it (a liquid's, which its givens cannot fix):
// 0, as on a first request, while the solve runs from a start that the entry
// point gave its loops only.
double incomingOrZeroOnRetry(double v);
float incomingOrZeroOnRetry(float v);

void STATE_REF(StateF& s, const std::string& caller, int idx1, int idx2, int ierrep, int iprt,
               int nref, int& istat);
void STATE_REF_MIX(StateF& s, const std::string& caller, int idx1, int idx2, int ierrep, int iprt,
                   int& istat);
// The blend path of STATE_REF_MIX (BlendStateRef.cpp).
void blendStateRef(StateF& s, const std::string& caller, int idx1, int idx2, int ierrep, int iprt,
                   int& istat);

// Texts of the front ends' reports: the exit trace, the error text (its
// refrigerant line for number 0 and a blank name), the warning text, the two
// givens of the entry trace and the index legend.
std::string stateExitTrace(const StateD& d, int istat, const std::string& who);
std::string stateErrorText(double tcrit, double pcrit);
std::string stateWarningText();
std::string stateEntryGivens(int i1, double v1, int i2, double v2);
const char* stateIndexLegend();
// False for a given that no solver can take (not finite, or beyond the
// solvers' limits).
bool stateGivenInRange(int index, double v);
// False for a given of the current pure refrigerant nref that no state of it
// takes: an H, S or V beyond the saturated liquid at the lowest liquid
// temperature and the vapour at 600 F and the least saturation pressure (that
// of the lowest liquid temperature), a superheat beyond 600 F over that
// temperature or below the liquid's least (the liquid at its lowest
// temperature under the saturated vapour of any TS), a subcooling beyond the
// critical temperature over the lowest liquid. Widened past the tolerances
// within which a given is read back.
bool somePureStateTakesGiven(int nref, int index, double v);
// The same for both givens, and for V with a negative SPH together: a
// superheat below that of the liquid of volume V and of the two-phase states
// of V, or above the greatest of them (where the liquid's volume rises with
// its temperature).
bool somePureStateTakesBothGivens(int nref, int i1, double v1, int i2, double v2);
// The greatest negative superheat of a state of volume v, bounded from the
// kept lines (0 where they cannot bound it).
double greatestNegativeSuperheatOfVolume(int nref, double v);
// Where along the line of a negative subcooling sub the states' V or S
// (index 6 or 9) may meet v, from the kept lines' rows within the loops'
// saturation temperatures: the pairs of neighbouring rows between which
// the difference from v changes sign, then the rows either side of each row
// where it comes nearest v without changing sign (within a tenth of v for
// V, 1e-3 Btu/lb-R for S), as brackets of saturation temperatures (the
// last search of V or S with such a subcooling); none where a row's vapour
// is unknown.
struct TsBracket {
  double lo, hi;
  bool crossing;
};
std::vector<TsBracket> pureSubcoolingLineBrackets(int nref, int index, double v, double sub);
// Where along the line of an extended quality x above 1 the vapours' V or S
// (index 6 or 9) may meet v, from the kept lines' rows over every
// saturation temperature: the pairs of neighbouring rows whose vapours of
// that quality lie within 600 F (interpolated along the isobar by their
// enthalpy) and between which the difference from v changes sign
// (crossing), and those between which the line ends at the vapour at 600 F
// with the difference there of the other sign (not crossing); a vapour
// whose volume no answer reaches (a million ft3/lb, widened by a fiftieth)
// counts as none; none where a row's vapour is unknown.
std::vector<TsBracket> pureQualityLineBrackets(int nref, int index, double v, double x);
// Whether a two-phase state along the line of a negative superheat sph
// may hold the entropy s, from the kept lines' rows: its entropy by the
// lever rule at the superheat's quality ((hG + cpV SPH - hL) / hfg)
// changes sign from s between two neighbouring rows, or comes within 3e-4
// Btu/lb-R of s at a row, over every row from the coldest liquid, at rows
// whose quality lies within 0.05 of the dome, the sign also changing
// between such a row and its neighbour further beyond, and where the line
// leaves the dome between two rows whose saturated liquid's (vapour's)
// entropies bracket s; true where the lines cannot tell.
bool pureTwoPhaseSuperheatLineNears(int nref, double s, double sph);

// Pair solvers with T given.
void DSR12(StateD&, double, double, const std::string&, int, int&);
void DSR13(StateD&, double, double, const std::string&, int, int&);
void DSR14(StateD&, double, double, const std::string&, int, int&);
void DSR15(StateD&, double, double, const std::string&, int, int&);
void DSR16(StateD&, double, double, const std::string&, int, int&);
void DSR17(StateD&, double, double, const std::string&, int, int&);
void DSR18(StateD&, double, double, const std::string&, int, int&);
void DSR19(StateD&, double, double, const std::string&, int, int&);
// Pair solvers with TS given.
void DSR24(StateD&, double, double, const std::string&, int, int&);
void DSR25(StateD&, double, double, const std::string&, int, int&);
void DSR26(StateD&, double, double, const std::string&, int, int&);
void DSR27(StateD&, double, double, const std::string&, int, int&);
void DSR28(StateD&, double, double, const std::string&, int, int&);
void DSR29(StateD&, double, double, const std::string&, int, int&);
// Pair solvers with P given.
void DSR34(StateD&, double, double, const std::string&, int, int&);
void DSR35(StateD&, double, double, const std::string&, int, int&);
void DSR36(StateD&, double, double, const std::string&, int, int&);
void DSR37(StateD&, double, double, const std::string&, int, int&);
void DSR38(StateD&, double, double, const std::string&, int, int&);
void DSR39(StateD&, double, double, const std::string&, int, int&);

// Pair solvers with H given.
void DSR45(StateD&, double, double, const std::string&, int, int&);
void DSR46(StateD&, double, double, const std::string&, int, int&);
void DSR47(StateD&, double, double, const std::string&, int, int&);
void DSR48(StateD&, double, double, const std::string&, int, int&);
void DSR49(StateD&, double, double, const std::string&, int, int&);
// Pair solvers with X given.
void DSR56(StateD&, double, double, const std::string&, int, int&);
void DSR57(StateD&, double, double, const std::string&, int, int&);
void DSR58(StateD&, double, double, const std::string&, int, int&);
void DSR59(StateD&, double, double, const std::string&, int, int&);
// Pair solvers of V, SPH, SUB and S.
void DSR67(StateD&, double, double, const std::string&, int, int&);
void DSR68(StateD&, double, double, const std::string&, int, int&);
void DSR69(StateD&, double, double, const std::string&, int, int&);
void DSR78(StateD&, double, double, const std::string&, int, int&);
void DSR79(StateD&, double, double, const std::string&, int, int&);
void DSR89(StateD&, double, double, const std::string&, int, int&);

} // namespace lnw::fluvap
