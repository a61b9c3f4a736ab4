#include "StateRef.h"

#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "IterationD.h"
#include "PureLines.h"
#include "Wrappers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace lnw::fluvap {

PureSolver pureSolverFor(int i1, int i2) {
  switch (i1 * 10 + i2) {
  case 12:
    return DSR12;
  case 13:
    return DSR13;
  case 14:
    return DSR14;
  case 15:
    return DSR15;
  case 16:
    return DSR16;
  case 17:
    return DSR17;
  case 18:
    return DSR18;
  case 19:
    return DSR19;
  case 24:
    return DSR24;
  case 25:
    return DSR25;
  case 26:
    return DSR26;
  case 27:
    return DSR27;
  case 28:
    return DSR28;
  case 29:
    return DSR29;
  case 34:
    return DSR34;
  case 35:
    return DSR35;
  case 36:
    return DSR36;
  case 37:
    return DSR37;
  case 38:
    return DSR38;
  case 39:
    return DSR39;
  case 45:
    return DSR45;
  case 46:
    return DSR46;
  case 47:
    return DSR47;
  case 48:
    return DSR48;
  case 49:
    return DSR49;
  case 56:
    return DSR56;
  case 57:
    return DSR57;
  case 58:
    return DSR58;
  case 59:
    return DSR59;
  case 67:
    return DSR67;
  case 68:
    return DSR68;
  case 69:
    return DSR69;
  case 78:
    return DSR78;
  case 79:
    return DSR79;
  case 89:
    return DSR89;
  default:
    return nullptr;
  }
}

bool pureSolverReadsStart(int i1, int i2) {
  return !(i1 == 2 || i1 == 3 || (i1 == 1 && (i2 == 2 || i2 == 3)));
}

bool pureSolverHasLastResort(int i1, int i2) {
  return (i1 == 6 && i2 >= 7) || (i1 >= 7 && i2 == 9);
}

bool searchingLastResort() { return ctx().searchingLastResort; }

bool pureSolverHasFallbacks(int i1, int i2) { return i1 == 1 && i2 >= 4; }

bool fallbackTaken(bool met) {
  Context& c = ctx();
  c.fallbackMet = c.fallbackMet || met;
  return met && c.closingFallbacks;
}

double incomingOrZeroOnRetry(double v) { return ctx().retryingFromSaturatedStart ? 0.0 : v; }
float incomingOrZeroOnRetry(float v) { return ctx().retryingFromSaturatedStart ? 0.0f : v; }

namespace {

// The 35 pairs that have a solver in the complete library.
bool permissiblePair(int i1, int i2) {
  if (i1 < 1 || i2 > 9 || i1 >= i2) return false;
  return !(i1 == 2 && i2 == 3);
}

std::string pad(const std::string& s, std::size_t w) {
  std::string r = s.substr(0, std::min(s.size(), w));
  r.resize(w, ' ');
  return r;
}

const char* const kLabels[10] = {
    "", "  T=", " TS=", "  P=", "  H=", "  X=", "  V=", "SPH=", "SUB=", "  S="};
const char* const kUnits[10] = {"",          "F",      "F", "psia", "Btu/lb",
                                "lbv/lbmix", "ft3/lb", "F", "F",    "Btu/lb-R"};

const char* kIndexLegend = " 1 - T; 2 - TS; 3 - P; 4 - H; 5 - X; 6 - V; 7 -SPH; 8 - SUB; 9 - S";

std::string exitTrace(const StateD& d, int istat, const std::string& who) {
  auto g = [](double v) { return fmtGeneral(v, 12, 6); };
  std::string r1 = "   T=" + g(d.T) + " F";
  toColumn(r1, 30);
  r1 += " TS=" + g(d.TS) + " F";
  toColumn(r1, 55);
  r1 += "  P=" + g(d.P) + " psia";
  std::string r2 = "   H=" + g(d.H) + " Btu/lb";
  toColumn(r2, 30);
  r2 += "  X=" + g(d.X) + " lbv/lbmix";
  toColumn(r2, 60);
  r2 += "  V=" + g(d.V) + " ft3/lb";
  std::string r3 = " SPH=" + g(d.SPH) + " F";
  toColumn(r3, 30);
  r3 += "SUB=" + g(d.SUB) + " F";
  toColumn(r3, 55);
  r3 += "  S=" + g(d.S) + " Btu/lb-R";
  return " Properites leaving " + who + ":\n" + r1 + "\n" + r2 + "\n" + r3 +
         "\n   Status flag ISTAT=" + fmtInt(istat, 4) + "\n";
}

std::string errorText(int nref, const std::string& name, double tcrit, double pcrit) {
  return " *** ERROR on inputs to STATE_REF ***\n"
         " The givens denote a supercritical state or a state outside range.\n"
         " The refrigerant number is " +
         fmtInt(nref, 2) + " and name is " + pad(name, 4) +
         "\n The critical temperature and pressure are:" + fmtGeneral(tcrit, 12, 6) + "  " +
         fmtGeneral(pcrit, 12, 6) +
         "\n Other limits are: Actual temp = -300 to 600 F\n"
         "               Saturation temp = -200 to critical\n"
         "                      Pressure = .0001 psia to critical\n"
         "               Specific volume = .005 ft3/lb to critical\n"
         "\n"
         " Examine the inputs to see which value is outside range.\n"
         " The returned values are WRONG!!!!\n"
         " Execution should be aborted or some other corrective action taken.\n";
}

// Givens that no solver can take: not a number, infinite, or beyond the
// limits the solvers work within (temperature -300 to 600 F, saturation
// temperature from -200 F, pressure from 0.0001 psia, volume from 0.005
// ft3/lb). The upper limits at the critical point are the solvers' own.
bool givenInRange(int index, double v) {
  if (!std::isfinite(v)) return false;
  switch (index) {
  case 1:
    return v >= -300.0 && v <= 600.0;
  case 2:
    return v >= -200.0;
  case 3:
    return !belowPressureLimit(v);
  case 6:
    return !belowVolumeLimit(v);
  default:
    return true;
  }
}

// A state a solver computed is no state when a value is not finite, its
// temperature lies beyond -300 to 600 F (a given extrapolated that far), its
// liquid or its saturated liquid at TS lies colder than the liquid forms
// reach, its subcooling or superheat contradicts its quality (below the
// saturated vapour, X < 1, SPH is 0 or negative; above the saturated liquid,
// X > 0, SUB is), or the dew-line vapour's specific heat at TS, with which
// SPH is measured off the dome, is no specific heat: it grows without bound
// at the critical point, beyond 50 Btu/lb-F within 0.8 F of R-717's, where
// the saturated vapour's enthalpy falls by more than 10 Btu/lb per 0.5 F.
// (The liquid's is positive wherever the liquid forms hold.) Nor is a state
// whose pressure lies above the critical pressure, which a given P may not
// exceed (the saturation pressure at the critical temperature does by up to 1
// psia), or whose saturation temperature has no latent heat left (R-245c's
// falls to -0.96 Btu/lb at its critical temperature). Every pair of givens
// that names the state meets the same rule.
bool stateInRange(const StateD& d, double pcrit) {
  for (double v : {d.T, d.TS, d.P, d.H, d.X, d.V, d.SPH, d.SUB, d.S})
    if (!std::isfinite(v)) return false;
  if (!(d.T >= -300.0 && d.T <= 600.0)) return false;
  if (std::min(d.T, d.TS) < lowestLiquidTemperature()) return false;
  if ((d.X < 1.0 && d.SPH > 0.0) || (d.X > 0.0 && d.SUB > 0.0)) return false;
  if (d.P > pcrit) return false;
  const auto ts = static_cast<float>(d.TS);
  return HFGX(ts) > 0.0f && specificHeatInSpan(CPSV8(d.TS, d.TS));
}

// A pure refrigerant's given: within the limits above, but for a saturation
// temperature or pressure, which T with X or P and TS with a superheat take
// below -200 F and 0.0001 psia: no colder than the refrigerant's coldest
// liquid, below which no state lies.
bool pureGivenInRange(int index, double v) {
  if (!std::isfinite(v)) return false;
  switch (index) {
  case 2:
    return v >= lowestLiquidTemperature();
  case 3:
    return !belowPureLeastPressure(v);
  default:
    return givenInRange(index, v);
  }
}

double member(const StateD& d, int index) {
  const double values[10] = {0, d.T, d.TS, d.P, d.H, d.X, d.V, d.SPH, d.SUB, d.S};
  return values[index];
}

const char* kWarningText = " *** WARNING on inputs to STATE_REF ***\n"
                           " No solution was found for the given inputs.\n"
                           " This is most likely due to the given inputs not\n"
                           " corresponding to a real state point.\n"
                           " Calculations are proceeding with the best answer.\n";

} // namespace

std::string stateExitTrace(const StateD& d, int istat, const std::string& who) {
  return exitTrace(d, istat, who);
}
std::string stateErrorText(double tcrit, double pcrit) { return errorText(0, "", tcrit, pcrit); }
std::string stateWarningText() { return kWarningText; }
std::string stateEntryGivens(int i1, double v1, int i2, double v2) {
  // Built by appending: GCC 12 at -O3 gives a false -Wrestrict on a string
  // inserted in front of a temporary.
  std::string given(1, ' ');
  given.append(kLabels[i1]).append(fmtGeneral(v1, 12, 6)).append(fmtText(kUnits[i1], 9));
  toColumn(given, 30);
  return given + std::string(kLabels[i2]) + fmtGeneral(v2, 12, 6) + fmtText(kUnits[i2], 9);
}
const char* stateIndexLegend() { return kIndexLegend; }
bool stateGivenInRange(int index, double v) { return givenInRange(index, v); }
double pureLeastPressure() { return PSATX8(lowestLiquidTemperature()); }

void STATE_REF(StateF& f, const std::string& caller, int idx1, int idx2, int ierrep, int iprt,
               int nref, int& istat) {
  Context& c = ctx();
  StateD d{f.T, f.TS, f.P, f.H, f.X, f.V, f.SPH, f.SUB, f.S};
  if (nref != c.stateLastNref) {
    if (c.diagNames[0] == "    ") {
      int count = 0;
      VALID_REF_NAMES(count, c.diagNames);
    }
    c.statePcrit = static_cast<double>(PCRITX(nref));
    c.stateTcrit = static_cast<double>(TCRITX(nref));
    c.stateLastNref = nref;
  }
  const int i1 = std::min(idx1, idx2);
  const int i2 = std::max(idx1, idx2);
  istat = 0;
  const std::string callerText = pad(caller, 12);
  const std::string diagName =
      nref >= 1 && nref <= 30 ? c.diagNames[static_cast<std::size_t>(nref - 1)] : "    ";

  auto round = [&f, &d]() {
    f = StateF{static_cast<float>(d.T),   static_cast<float>(d.TS),  static_cast<float>(d.P),
               static_cast<float>(d.H),   static_cast<float>(d.X),   static_cast<float>(d.V),
               static_cast<float>(d.SPH), static_cast<float>(d.SUB), static_cast<float>(d.S)};
  };

  if (!permissiblePair(i1, i2)) {
    const std::string report = " *** ERROR on input to STATE_REF called from " + callerText +
                               " is unacceptable. ***\n" + " INDEX for the 2 givens are" +
                               fmtInt(i1, 4) + " &" + fmtInt(i2, 4) +
                               " do not correspond to a permissible\n set of givens.\n\n" +
                               kIndexLegend + "\n     EXECUTION TERMINATED.";
    writeRecords(96, report);
    writeRecords(7, report);
    STOP_TEXT(pad("in STATE_REF due to incorrect set of givens.", 50));
    round();
    return;
  }

  if (iprt > 0) {
    const double values[10] = {0, d.T, d.TS, d.P, d.H, d.X, d.V, d.SPH, d.SUB, d.S};
    std::string given(1, ' ');
    given.append(kLabels[i1]).append(fmtGeneral(values[i1], 12, 6)).append(fmtText(kUnits[i1], 9));
    toColumn(given, 30);
    given += std::string(kLabels[i2]) + fmtGeneral(values[i2], 12, 6) + fmtText(kUnits[i2], 9) +
             "  Refrigerant is R" + fmtText(diagName, 4);
    writeRecord(26, " Properties and values entering STATE_REF called from " + callerText +
                        "  INDEX=" + fmtInt(i1, 1) + fmtInt(i2, 1));
    writeRecord(26, given);
  }

  const PureSolver solver = pureSolverFor(i1, i2);
  if (solver == nullptr || !pureGivenInRange(i1, member(d, i1)) ||
      !pureGivenInRange(i2, member(d, i2))) {
    istat = 1;
  } else {
    solver(d, c.statePcrit, c.stateTcrit, callerText, iprt, istat);
    if (istat != 1 && !stateInRange(d, c.statePcrit)) istat = 1;
    // A solver that returns from inside a nested loop leaves the outer
    // solve's slot part-way; every solve starts fresh.
    resetIterSlotD(201);
    resetIterSlotD(202);
  }

  if (istat == 1 && ierrep == 1) {
    const std::string head = "  *** FATAL ERROR in STATE_REF called from " + callerText +
                             "  ***\n INDEX for the 2 givens are" + fmtInt(i1, 4) + " &" +
                             fmtInt(i2, 4) + " where: \n" + kIndexLegend + "\n";
    const std::string body = errorText(nref, diagName, c.stateTcrit, c.statePcrit) +
                             exitTrace(d, istat, "STATE_REF") + "  EXECUTION TERMINATED.";
    writeRecords(96, head);
    writeRecords(7, head);
    writeRecords(96, body);
    writeRecords(7, body);
    STOP_TEXT(pad("in STATE_REF", 50));
  }
  if (iprt > 0) {
    if (istat == 1) writeRecords(26, errorText(nref, diagName, c.stateTcrit, c.statePcrit));
    if (istat == 2) writeRecords(26, kWarningText);
    writeRecords(26, exitTrace(d, istat, "STATE_REF"));
  }
  round();
}

void STATE_REF_MIX(StateF& f, const std::string& caller, int idx1, int idx2, int ierrep, int iprt,
                   int& istat) {
  Context& c = ctx();
  if (c.mxReftype == "PURE") {
    STATE_REF(f, pad(caller, 12), idx1, idx2, ierrep, iprt, c.mxNref, istat);
    return;
  }
  blendStateRef(f, pad(caller, 12), idx1, idx2, ierrep, iprt, istat);
}

} // namespace lnw::fluvap
