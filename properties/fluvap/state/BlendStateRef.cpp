// The blend path of the state front end: orders the pair of givens, calls
// the blend solver of the pair on the caller's values and reports trouble.
#include <algorithm>
#include <cmath>

#include "BlendGrid.h"
#include "BlendSolvers.h"
#include "Context.h"
#include "Diagnostics.h"
#include "IterationD.h"
#include "StateRef.h"

namespace lnw::fluvap {

BlendSolver blendSolverFor(int i1, int i2) {
  switch (i1 * 10 + i2) {
  case 12:
    return SRMX12;
  case 13:
    return SRMX13;
  case 14:
    return SRMX14;
  case 15:
    return SRMX15;
  case 16:
    return SRMX16;
  case 17:
    return SRMX17;
  case 18:
    return SRMX18;
  case 19:
    return SRMX19;
  case 24:
    return SRMX24;
  case 25:
    return SRMX25;
  case 26:
    return SRMX26;
  case 27:
    return SRMX27;
  case 28:
    return SRMX28;
  case 29:
    return SRMX29;
  case 34:
    return SRMX34;
  case 35:
    return SRMX35;
  case 36:
    return SRMX36;
  case 37:
    return SRMX37;
  case 38:
    return SRMX38;
  case 39:
    return SRMX39;
  case 45:
    return SRMX45;
  case 46:
    return SRMX46;
  case 47:
    return SRMX47;
  case 48:
    return SRMX48;
  case 49:
    return SRMX49;
  case 56:
    return SRMX56;
  case 57:
    return SRMX57;
  case 58:
    return SRMX58;
  case 59:
    return SRMX59;
  case 67:
    return SRMX67;
  case 68:
    return SRMX68;
  case 69:
    return SRMX69;
  case 78:
    return SRMX78;
  case 79:
    return SRMX79;
  case 89:
    return SRMX89;
  default:
    return nullptr;
  }
}

namespace {

const std::string kReftype = "MIX ";

std::string pad(const std::string& s, std::size_t w) {
  std::string r = s.substr(0, std::min(s.size(), w));
  r.resize(w, ' ');
  return r;
}

StateD widened(const StateF& f) { return {f.T, f.TS, f.P, f.H, f.X, f.V, f.SPH, f.SUB, f.S}; }

// The pure front end's error text for a blend: its own first record, no
// refrigerant line.
std::string blendErrorText(float tcrit, float pcrit) {
  std::string t = stateErrorText(tcrit, pcrit);
  const auto first = t.find('\n');
  t.replace(0, first, " *** ERROR on inputs to STATE_REF_" + kReftype + " ***");
  const auto ref = t.find(" The refrigerant number is");
  if (ref != std::string::npos) t.erase(ref, t.find('\n', ref) - ref + 1);
  return t;
}

std::string blendWarningText() {
  std::string t = stateWarningText();
  t.replace(0, t.find('\n'), " *** WARNING on inputs to STATE_REF_" + kReftype + " ***");
  return t;
}

// How far beyond the tables' temperatures a solved state may lie (F): the
// size of the solvers' closing steps, well within a cell's extrapolation.
constexpr float kTablesSlack = 0.01f;

// A given the states of the tables can have (a coarse test: a value between
// the nodes is no state for that alone). Outside, no state is looked for
// (a test before solving: Context::preSolveChecks).
bool givenWithinTables(const TablesSpan& span, int index, float v) {
  const float slack = index <= 2 ? kTablesSlack : 0.0f;
  return v >= span.lo[std::size_t(index)] - slack && v <= span.hi[std::size_t(index)] + slack;
}

// A state the tables describe: its saturation temperature on the saturated
// grid, a liquid not below the grid's first temperature, a vapour's dew point
// on the superheat grid and its temperature not above that grid's last. Beyond
// them every value would come from an edge patch's extrapolation.
bool stateWithinTables(const BlendTables& b, const StateF& f) {
  for (float v : {f.T, f.TS, f.P, f.H, f.X, f.V, f.SPH, f.SUB, f.S})
    if (!std::isfinite(v)) return false;
  const auto within = [](float v, float lo, float hi) {
    return v >= lo - kTablesSlack && v <= hi + kTablesSlack;
  };
  if (!within(f.TS, b.satt1, b.satt2)) return false;
  if (f.T < f.TS) return within(f.T, b.satt1, f.TS);
  if (f.T > f.TS) return within(f.TS, b.shts1, b.shts2) && within(f.T, f.TS, b.sht2);
  return true;
}

// One solve from the state vector as it stands. Its root-finder slots start
// fresh next time, also after a run stop and after a solver that returns from
// inside a nested loop. A state beyond the tables is refused (ISTAT 1).
void solve(BlendSolver solver, StateF& f, float pcrit, float tcrit, const std::string& caller,
           int iprt, int& istat) {
  try {
    solver(f, pcrit, tcrit, caller, iprt, istat);
  } catch (...) {
    resetIterSlot(201);
    resetIterSlot(202);
    throw;
  }
  resetIterSlot(201);
  resetIterSlot(202);
  if (istat != 2 && !stateWithinTables(*ctx().mxBlend, f)) istat = 1;
}

} // namespace

bool blendGivenUsable(int index, float v) {
  const Context& c = ctx();
  return stateGivenInRange(index, v) &&
         (!c.preSolveChecks || givenWithinTables(c.mxBlend->span, index, v));
}

void blendStateRef(StateF& f, const std::string& caller, int idx1, int idx2, int ierrep, int iprt,
                   int& istat) {
  float tcrit = 0.0f, pcrit = 0.0f;
  TCRITMX(tcrit);
  PCRITMX(pcrit);
  const int i1 = std::min(idx1, idx2);
  const int i2 = std::max(idx1, idx2);
  istat = 0;
  const BlendSolver solver = blendSolverFor(i1, i2);
  if (solver == nullptr) return;
  const std::string callerText = pad(caller, 12);
  if (iprt > 0) {
    const float values[10] = {0, f.T, f.TS, f.P, f.H, f.X, f.V, f.SPH, f.SUB, f.S};
    std::string givens = stateEntryGivens(i1, values[i1], i2, values[i2]);
    if (i1 == 4 && i2 == 5) {
      const auto at = givens.find("lbv/lbmix");
      if (at != std::string::npos) givens.replace(at, 9, "lbv/lbm  ");
    }
    writeRecord(26, " Properties and values entering STATE_REF_MIX called from" + callerText +
                        "  INDEX=" + fmtInt(i1, 1) + fmtInt(i2, 1));
    writeRecord(26, givens);
  }
  const float given[10] = {0, f.T, f.TS, f.P, f.H, f.X, f.V, f.SPH, f.SUB, f.S};
  if (!blendGivenUsable(i1, given[i1]) || !blendGivenUsable(i2, given[i2]))
    istat = 1;
  else
    solve(solver, f, pcrit, tcrit, callerText, iprt, istat);
  const std::string who = "STATE_REF_" + kReftype;
  if (istat == 1 && ierrep == 1) {
    const std::string head = "  *** FATAL ERROR in STATE_REF_" + kReftype + " called from " +
                             callerText + "  ***\n INDEX for the 2 givens are" + fmtInt(i1, 4) +
                             " &" + fmtInt(i2, 4) + " where: \n" + stateIndexLegend() + "\n";
    const std::string body = blendErrorText(tcrit, pcrit) + stateExitTrace(widened(f), istat, who) +
                             "  EXECUTION TERMINATED.";
    writeRecords(96, head);
    writeRecords(7, head);
    writeRecords(96, body);
    writeRecords(7, body);
    STOP_TEXT(pad("in STATE_REF_MIX", 50));
  }
  if (iprt > 0) {
    if (istat == 1) writeRecords(26, blendErrorText(tcrit, pcrit));
    if (istat == 2) writeRecords(26, blendWarningText());
    writeRecords(26, stateExitTrace(widened(f), istat, who));
  }
}

} // namespace lnw::fluvap
