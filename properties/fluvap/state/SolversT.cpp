// Pure-refrigerant pair solvers whose first given is the temperature T.
// T with H, V or S (pairs 14, 16, 19) share one outline through a
// descriptor of the given: superheated vapour where the given lies beyond its
// saturated-vapour value at TS = T (a loop on TS), two-phase at TS = T down
// to its saturated-liquid value, and a liquid at T below.
#include <algorithm>
#include <cmath>

#include "SolverCommon.h"

namespace lnw::fluvap {

using namespace solver;

namespace {

// Superheated-vapour outputs once T, TS and P are fixed (P at TS); the
// status 3 in onLine when T equals TS exactly.
void superheatedAtTS(StateD& s, int* onLine = nullptr) {
  const double hL = HLX8(s.TS), hG = HGX8(s.TS);
  // With T = TS, SPH is 0 and the clamp is always taken.
  if (onLine != nullptr && s.T == s.TS) *onLine = 3;
  s.V = SVXX8(s.T, s.P);
  superheatedOutputs(s, Kept::None, hL, hG);
}

// The closing step of a vapour loop on TS at T that divides its error by the
// change of the vapour's enthalpy with pressure (DHDP8, in single
// precision). At pressures so low that the vapour's enthalpy does not change
// in single precision over 0.1 F of TS (R-11 at T -180 F and TS -190 F,
// 1.2e-4 psia) that change is 0 and the step no number; with the entry
// point's fallbacks the TS of a loop that met its tolerance on the given
// (its message blank) stands.
double closedOnDhdp(double ts, double step, const std::string& message) {
  const double closed = ts + step;
  return fallbackTaken(!std::isfinite(closed) && messageBlank(message)) ? ts : closed;
}

// With the entry point's fallbacks, a loop on TS that ended within 0.02 F
// (the tolerance within which a temperature is read back) below the lowest
// liquid temperature, where no state lies, ends at it: a rounding below
// R-152a's -186.5 F names the vapour of that saturation temperature, one
// below -300 F the saturated liquid there. (A loop from below the lowest
// liquid temperature, R-152a's from -200 F, that ended further below it runs
// with the fallbacks from the lowest liquid temperature.)
double noColderThanAnyState(double ts) {
  const double lowest = lowestLiquidTemperature();
  const bool rounding = ts < lowest && ts >= lowest - 0.02;
  const bool beyondStates = ts < lowest && coldestLoopTS() < lowest;
  return fallbackTaken(rounding || beyondStates) && rounding ? lowest : ts;
}

// Warm start of an iterated TS on the vapour side.
double warmStartW1(double ts0, double p0, double t, double tcrit, double pAtStart, double tsMax,
                   double ts, bool singleTolerance = false) {
  const double tiny = singleTolerance ? static_cast<double>(0.001f) : 0.001;
  if (ts0 <= tsMax && ts0 >= coldestLoopTS() && std::fabs(ts0) > tiny) return ts0;
  if (p0 >= 0.01 && p0 < pAtStart) return TSATX8(p0);
  if (tcrit / 2.0 < t) return ts / 2.0;
  return tsMax;
}

// The loops on TS run from their coldest saturation temperature (-200 F, or
// the lowest liquid temperature on the entry point's further pass) up to T
// (or the critical temperature): a vapour colder than that lies beyond their
// reach, and the loop is not run.
bool vapourBeyondLoops(double tsMax, int& istat) {
  if (tsMax >= coldestLoopTS()) return false;
  istat = 1;
  return true;
}

// Subcooled liquid whose saturation temperature the givens cannot fix: TS
// and P come from the incoming values when they qualify (status 4).
void liquidW2(StateD& s, double ts0, double p0, double tcrit, double pcrit, double pAtStart,
              int& istat) {
  istat = 4;
  s.V = vLiq(s.T);
  ts0 = incomingOrZeroOnRetry(ts0);
  p0 = incomingOrZeroOnRetry(p0);
  if (s.T < ts0 && ts0 <= tcrit && std::fabs(ts0) > 0.001) {
    s.TS = ts0;
    s.P = PSATX8(ts0);
  } else if (pAtStart < p0 && p0 <= pcrit) {
    s.P = p0;
    s.TS = TSATX8(p0);
  }
  const double hL = HLX8(s.TS), hG = HGX8(s.TS);
  subcooledOutputs(s, Kept::H | Kept::V, hL, hG);
}

// Two-phase outputs at TS = T from a quality.
void twoPhaseFromX(StateD& s) { twoPhaseOutputs(s, Kept::None, saturationAt(s.TS, s.P)); }

// State from T with TS and P fixed: superheated vapour (T >= TS, saturated
// vapour with status 3 when T equals TS) or subcooled liquid. T within 0.02 F
// (the tolerance within which it is read back) above TS names the saturated
// liquid too: where the vapour is no answer (its volume a million ft3/lb or
// more, at pressures below about 1e-5 psia), the saturated liquid at TS is
// (at the lowest liquid temperature where the TS of a given P lies a rounding
// below it).
void closedFormsAtTS(StateD& s, int& istat) {
  if (s.T >= s.TS) {
    superheatedAtTS(s, &istat);
    if (!(s.T - s.TS <= 0.02 && !(std::fabs(s.V) < static_cast<double>(kMemberLimit)))) return;
    s.TS = std::max(s.TS, lowestLiquidTemperature());
    s.T = s.TS;
  }
  const double hL = HLX8(s.TS), hG = HGX8(s.TS);
  subcooledOutputs(s, Kept::None, hL, hG);
}

// H, V or S given with T: what tells the three apart.
struct TGiven {
  const Property& given;
  Scratch scratch;
  const char* sub;
  // T and the given lie beyond a saturation temperature at T: TS is taken at
  // the critical point, unless there is no state (ISTAT 1).
  bool (*beyondSaturation)(const StateD& s, double tcrit);
  bool (*noState)(const StateD& s, double pcrit, double tcrit);
  // The least value above the saturated liquid's that is two-phase.
  double (*twoPhaseFrom)(double liquid);
  // The vapour loop's pass at (T, TS), which may set P.
  double (*vapourPass)(StateD& s, double t, double ts);
  double tol;
  const char* yname;
  int itypee;
  int icntnu;
  // The closing step divides the error by DHDP8 instead of the slope.
  bool closeOnDhdp;
  // Rule W1 compares |TS0| with 0.001 in single precision.
  bool w1Single;
  // The liquid's own value of the given is set before rule W2.
  bool liquidValueFirst;
};

bool aboveCritical(const StateD& s, double tcrit) { return !(s.T <= tcrit); }
bool alwaysState(const StateD&, double, double) { return false; }
// H: two-phase above hL + 0.0002; the vapour's H at (T, TS).
double hTwoPhaseFrom(double hL) { return hL + 0.0002; }
double hVapourPass(StateD&, double t, double ts) { return HSVX8(t, ts); }
// V: a volume below the limit takes TS at the critical point too, and no
// state when below the vapour's at the critical pressure; two-phase above
// 1.00001 vL; each vapour pass takes P at its TS.
bool vBeyond(const StateD& s, double tcrit) { return belowVolumeLimit(s.V) || s.T > tcrit; }
bool vNoState(const StateD& s, double pcrit, double) { return s.V < SVXX8(s.T, pcrit); }
double vTwoPhaseFrom(double vL) { return vL * 1.00001; }
double vVapourPass(StateD& s, double t, double ts) {
  s.P = PSATX8(ts);
  return SVXX8(t, s.P);
}
// S: no state above the critical temperature below the vapour's S there;
// two-phase above sL + 3e-07.
bool sNoState(const StateD& s, double, double tcrit) { return s.S < SSVX8(s.T, tcrit); }
double sTwoPhaseFrom(double sL) { return sL + 3e-07; }
double sVapourPass(StateD&, double t, double ts) { return SSVX8(t, ts); }

const TGiven kTWithH{kEnthalpy,
                     Scratch::Dsr14,
                     "STATE IDX=14",
                     aboveCritical,
                     alwaysState,
                     hTwoPhaseFrom,
                     hVapourPass,
                     0.0002,
                     "H VAP ",
                     0,
                     0,
                     true,
                     false,
                     false};
const TGiven kTWithV{kVolume,     Scratch::Dsr16, "STATE IDX=16", vBeyond, vNoState, vTwoPhaseFrom,
                     vVapourPass, 1e-05,          "V VAP ",       1,       1,        false,
                     true,        false};
const TGiven kTWithS{kEntropy,
                     Scratch::Dsr19,
                     "STATE IDX=19",
                     aboveCritical,
                     sNoState,
                     sTwoPhaseFrom,
                     sVapourPass,
                     3e-07,
                     "S VAP ",
                     0,
                     0,
                     false,
                     false,
                     true};

void solveTWith(const TGiven& g, StateD& s, double pcrit, double tcrit, const std::string& caller,
                int iprt, int& istat) {
  auto& [error, message] = solverScratch(g.scratch);
  const Property& q = g.given;
  const double ts0 = s.TS, p0 = s.P;
  s.TS = s.T;
  if (g.beyondSaturation(s, tcrit)) {
    if (g.noState(s, pcrit, tcrit)) {
      istat = 1;
      return;
    }
    s.TS = tcrit;
    s.P = pcrit;
  } else {
    s.P = PSATX8(s.T);
  }
  const double tsMax = s.TS, pStart = s.P;
  const double given = s.*q.field;
  const double gG = q.saturatedVapour(s.TS, s.P), gL = q.liquid(s.TS);
  if (given > gG) {
    if (vapourBeyondLoops(tsMax, istat)) return;
    s.TS = warmStartW1(ts0, p0, s.T, tcrit, pStart, tsMax, s.TS, g.w1Single);
    const double t = s.T;
    double last = 0.0;
    iterate(
        s.TS,
        [&](double ts, double& y, double& yc) {
          y = given;
          yc = last = g.vapourPass(s, t, ts);
        },
        Loop{coldestLoopTS(), tsMax, g.tol, g.yname, g.sub, "TS    ", g.itypee, g.icntnu}, caller,
        iprt, error, message);
    if (g.closeOnDhdp) {
      s.TS = closedOnDhdp(s.TS, -error / DHDP8(s.T, s.TS), message);
    } else {
      // The error in the given's units, also where the loop measures it
      // relative to the given.
      const double ts = s.TS - kStep;
      const double slope = (last - q.vapour(t, ts, PSATX8(ts))) / kStep;
      s.TS = s.TS + (given - last) / slope;
    }
    s.TS = noColderThanAnyState(s.TS);
    if (failed(message, s.TS, coldestLoopTS(), tsMax, istat)) return;
    s.P = PSATX8(s.TS);
    if (q.kept != Kept::V) s.V = SVXX8(s.T, s.P);
    const double hG = HGX8(s.TS), hL = HLX8(s.TS);
    superheatedOutputs(s, q.kept, hL, hG);
  } else if (given > g.twoPhaseFrom(gL)) {
    s.T = s.TS;
    s.X = (given - gL) / (gG - gL);
    twoPhaseFromX(s);
    if (s.X > 0.0 && s.X < 1.0) s.*q.field = given;
  } else {
    if (g.liquidValueFirst) s.*q.field = q.liquid(s.T);
    s.H = HLX8(s.T);
    liquidW2(s, ts0, p0, tcrit, pcrit, pStart, istat);
  }
}

} // namespace

void DSR12(StateD& s, double, double tcrit, const std::string&, int, int& istat) {
  if (s.TS > tcrit) {
    istat = 1;
    return;
  }
  s.P = PSATX8(s.TS);
  closedFormsAtTS(s, istat);
}

void DSR13(StateD& s, double pcrit, double, const std::string&, int, int& istat) {
  if (belowPureLeastPressure(s.P) || s.P > pcrit) {
    istat = 1;
    return;
  }
  // P keeps its given value; it is not recomputed from TS.
  s.TS = TSATX8(s.P);
  closedFormsAtTS(s, istat);
}

void DSR14(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  solveTWith(kTWithH, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR15(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  auto& [error, message] = solverScratch(Scratch::Dsr15);
  const double ts0 = s.TS, p0 = s.P;
  if (s.X >= 0.0 && s.X <= 1.0) {
    if (s.T > tcrit) {
      istat = 1;
      return;
    }
    s.TS = s.T;
    s.P = PSATX8(s.TS);
    twoPhaseFromX(s);
    return;
  }
  const double t = s.T, x = s.X;
  if (s.X < 0.0) {
    if (s.T > tcrit) {
      istat = 1;
      return;
    }
    s.H = HLX8(s.T);
    if (ts0 <= tcrit && std::fabs(ts0) > 0.001 && ts0 > s.T)
      s.TS = ts0;
    else if (PSATX8(s.T) < p0 && p0 <= pcrit)
      s.TS = TSATX8(p0);
    else
      s.TS = s.T;
    double hL = 0.0, hG = 0.0, last = 0.0, lastTs = 0.0;
    const double h = s.H;
    auto target = [&](double ts) {
      hL = HLX8(ts);
      hG = HGX8(ts);
      return (hG - hL) * x + hL;
    };
    iterate(
        s.TS,
        [&](double ts, double& y, double& yc) {
          y = h;
          yc = target(ts);
          last = yc;
          lastTs = ts;
        },
        Loop{t, tcrit, 0.0002, "H LIQ ", "STATE IDX=15", "TS    ", 0, 1}, caller, iprt, error,
        message);
    const double hLl = hL, hGl = hG;
    const double slope = (last - target(lastTs - kStep)) / kStep;
    hL = hLl;
    hG = hGl;
    s.TS = s.TS + error / slope;
    if (failed(message, s.TS, t, tcrit, istat)) return;
    s.P = PSATX8(s.TS);
    subcooledOfQuality(s, Kept::None, hL, hG);
    return;
  }
  // X > 1: superheated vapour.
  double tsMax = s.T;
  if (s.T > tcrit) {
    tsMax = tcrit;
    const double xc = (HSVX8(s.T, tcrit) - HLX8(tcrit)) / (HGX8(tcrit) - HLX8(tcrit));
    if (s.X < xc) istat = 6;
  }
  if (vapourBeyondLoops(tsMax, istat)) return;
  if (ts0 <= tsMax && ts0 >= coldestLoopTS() && std::fabs(ts0) >= 0.001)
    s.TS = ts0;
  else if (p0 >= 0.01 && PSATX8(tsMax) >= p0)
    s.TS = TSATX8(p0);
  else if (tsMax > 0.0)
    s.TS = tsMax / 2.0;
  else
    s.TS = (s.T + coldestLoopTS()) / 2.0;
  double hL = 0.0, hG = 0.0;
  iterate(
      s.TS,
      [&](double ts, double& y, double& yc) {
        hG = HGX8(ts);
        hL = HLX8(ts);
        yc = (hG - hL) * x + hL;
        s.H = HSVX8(t, ts);
        y = s.H;
      },
      Loop{coldestLoopTS(), tsMax, 0.0002, "H VAP ", "STATE IDX=15", "TS    "}, caller, iprt, error,
      message);
  s.TS = closedOnDhdp(s.TS, error / DHDP8(s.T, s.TS), message);
  s.TS = noColderThanAnyState(s.TS);
  if (failed(message, s.TS, coldestLoopTS(), tsMax, istat)) return;
  s.P = PSATX8(s.TS);
  superheatedOfQuality(s, Kept::None, hL, hG);
}

void DSR16(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  solveTWith(kTWithV, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR17(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  auto& [error, message] = solverScratch(Scratch::Dsr17);
  const double ts0 = s.TS, p0 = s.P;
  if (s.SPH >= 0.0) {
    s.TS = s.T - s.SPH;
    if (s.TS > tcrit) {
      istat = 1;
      return;
    }
    s.P = PSATX8(s.TS);
    superheatedAtTS(s);
    return;
  }
  if (s.T > tcrit) {
    istat = 1;
    return;
  }
  const double hLT = HLX8(s.T), pT = PSATX8(s.T), hGT = HGX8(s.T), cpVT = CPSV8(s.T, s.T);
  const double sphL = (hLT - hGT) / cpVT;
  bool liquid = false;
  if (s.SPH < sphL) {
    liquid = true;
  } else {
    const double sphC = (HLX8(tcrit) - HGX8(tcrit)) / CPSV8(tcrit, tcrit);
    if (s.SPH < sphC) {
      istat = 5;
      const double a0 = std::fabs(ts0);
      if (a0 < 0.001 && (p0 < 0.01 || p0 > pcrit || std::fabs(s.T - TSATX8(p0)) < 0.002))
        liquid = false;
      else if (a0 > 0.001 && std::fabs(s.T - ts0) < 0.001)
        liquid = false;
      else if (a0 > 0.001 && ts0 - s.T > 0.001)
        liquid = true;
      else if (0.01 < p0 && p0 < pcrit && std::fabs(s.T - TSATX8(p0)) > 0.002)
        liquid = true;
      else
        liquid = false;
    }
  }
  if (!liquid) {
    s.TS = s.T;
    s.P = pT;
    s.H = cpVT * s.SPH + hGT;
    s.X = (s.H - hLT) / (hGT - hLT);
    twoPhaseOutputs(s, Kept::H | Kept::SPH,
                    Sat{hLT, hGT, SLX8(s.TS), SGX8(s.TS), vLiq(s.TS), SVXX8(s.TS, s.P)});
    return;
  }
  istat = 5;
  if (ts0 < tcrit && std::fabs(ts0) > 0.001 && ts0 > s.T)
    s.TS = ts0;
  else if (pT < p0 && p0 < pcrit)
    s.TS = TSATX8(p0);
  else
    s.TS = s.T;
  s.H = HLX8(s.T);
  s.V = vLiq(s.T);
  const double h = s.H, sph = s.SPH, t = s.T;
  double hG = 0.0, last = 0.0, lastTs = 0.0;
  auto f = [&](double ts) { return CPSV8(ts, ts) * sph + HGX8(ts); };
  iterate(
      s.TS,
      [&](double ts, double& y, double& yc) {
        hG = HGX8(ts);
        y = h;
        yc = CPSV8(ts, ts) * sph + hG;
        last = yc;
        lastTs = ts;
      },
      Loop{t, tcrit, 0.0002, "H LIQ ", "STATE IDX=17", "TS    "}, caller, iprt, error, message);
  const double slope = (last - f(lastTs - kStep)) / kStep;
  s.TS = noColderThanAnyState(s.TS + error / slope);
  if (failed(message, s.TS, t, tcrit, istat)) return;
  s.P = PSATX8(s.TS);
  const double hL = HLX8(s.TS);
  subcooledOutputs(s, Kept::H | Kept::V | Kept::SPH, hL, hG);
}

// How far a computed subcooling may lie from the given one: the tolerance
// within which the entry point reads a given back.
constexpr double kSubReadBack = 0.02;

void DSR18(StateD& s, double, double tcrit, const std::string& caller, int iprt, int& istat) {
  auto& [error, message] = solverScratch(Scratch::Dsr18);
  if (s.SUB >= 0.0) {
    s.TS = s.T + s.SUB;
    if (s.TS > tcrit) {
      istat = 1;
      return;
    }
    s.P = PSATX8(s.TS);
    const double hG = HGX8(s.TS), hL = HLX8(s.TS);
    subcooledOutputs(s, Kept::SUB, hL, hG);
    return;
  }
  const double ts0 = s.TS, p0 = s.P;
  s.TS = s.T;
  double tsMax = s.T;
  if (s.T <= tcrit) {
    const double hG = HGX8(s.TS), hL = HLX8(s.TS);
    const double cp = CPLX8(s.TS);
    s.H = hL - cp * s.SUB;
    // The saturated vapour's own SUB, computed and given again, names an H a
    // rounding above hG, where the vapour's loop finds no TS below T (its
    // state lies at the loop's bound): with the entry point's fallbacks, a
    // SUB that the saturated vapour at T reads back (within 0.02 F) is that
    // vapour's.
    if (s.H <= hG || fallbackTaken(s.H - hG <= kSubReadBack * cp)) {
      s.X = (s.H - hL) / (hG - hL);
      s.P = PSATX8(s.TS);
      twoPhaseOutputs(s, Kept::H | Kept::SUB,
                      Sat{hL, hG, SLX8(s.TS), SGX8(s.TS), vLiq(s.TS), SVXX8(s.TS, s.P)});
      return;
    }
  } else {
    if ((HLX8(tcrit) - HSVX8(s.T, tcrit)) / CPLX8(tcrit) < s.SUB) {
      istat = 1;
      return;
    }
    tsMax = tcrit;
  }
  if (vapourBeyondLoops(tsMax, istat)) return;
  if (ts0 < tsMax && ts0 > coldestLoopTS() && std::fabs(ts0) > 0.001)
    s.TS = ts0;
  else if (p0 > 0.01 && PSATX8(tsMax) > p0)
    s.TS = TSATX8(p0);
  else
    s.TS = s.T <= 0.0 ? (s.T + coldestLoopTS()) / 2.0 : tsMax / 2.0;
  const double sub = s.SUB, t = s.T;
  double hL = 0.0;
  auto e = [&](double ts) { return (HLX8(ts) - cpLSub(ts) * sub) - HSVX8(t, ts); };
  iterate(
      s.TS,
      [&](double ts, double& y, double& yc) {
        hL = HLX8(ts);
        s.H = hL - cpLSub(ts) * sub;
        y = s.H;
        yc = HSVX8(t, ts);
      },
      Loop{coldestLoopTS(), tsMax, 0.0002, "H VAP ", "STATE IDX=18", "TS    "}, caller, iprt, error,
      message);
  double hLlast = hL;
  const double loopEnd = s.TS;
  s.TS = s.TS - error / ((error - e(s.TS - kStep)) / kStep);
  s.TS = noColderThanAnyState(s.TS);
  // With the entry point's fallbacks, a loop that did not converge but ended
  // where the vapour at T reads the given SUB back as the state computes it
  // (with CPLX8, where the loop takes DCPLX: at R-13's lowest liquid
  // temperature the two put the root on either side of the loop's bound)
  // ends there.
  if (fallbackTaken(!messageBlank(message))) {
    const double h = HSVX8(t, loopEnd);
    if (std::fabs((HLX8(loopEnd) - h) / CPLX8(loopEnd) - sub) <= kSubReadBack) {
      s.TS = loopEnd;
      s.H = h;
      hLlast = HLX8(loopEnd);
      message.assign(message.size(), ' ');
    }
  }
  if (failed(message, s.TS, coldestLoopTS(), tsMax, istat)) return;
  s.P = PSATX8(s.TS);
  const double hG = HGX8(s.TS);
  s.X = (s.H - hLlast) / (hG - hLlast);
  s.S = SSVX8(s.T, s.TS);
  s.SPH = s.T - s.TS;
  s.V = SVXX8(s.T, s.P);
  if (s.X <= 1.0 || s.SPH <= 0.0) vapourClamp(s, hG, SGX8(s.TS), SVXX8(s.TS, s.P));
}

void DSR19(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  solveTWith(kTWithS, s, pcrit, tcrit, caller, iprt, istat);
}

} // namespace lnw::fluvap
