// Pure-refrigerant pair solvers whose first given fixes the saturation
// temperature: TS itself (pairs 24 to 29) or the pressure P (pairs 34 to 39).
// With TS known, T is the only unknown: equal to TS inside the dome, above it
// for superheated vapour and below it for subcooled liquid. Each pair with TS
// has its twin with P (the same outline, fromP); H, V and S as the second
// given share one outline through a descriptor of the given (SatGiven).
#include <cmath>

#include "SolverCommon.h"

namespace lnw::fluvap {

using namespace solver;

namespace {

Sat saturation(const StateD& s) { return saturationAt(s.TS, s.P); }

// Common start: false when the givens are out of range (ISTAT 1, nothing
// written).
bool start(StateD& s, bool fromP, double pcrit, double tcrit, int& istat) {
  if (fromP) {
    if (belowPureLeastPressure(s.P) || s.P > pcrit) {
      istat = 1;
      return false;
    }
    s.TS = TSATX8(s.P);
  } else {
    if (s.TS > tcrit) {
      istat = 1;
      return false;
    }
    s.P = PSATX8(s.TS);
  }
  return true;
}

const char* subname(bool fromP, int second) {
  static const char* names[2][10] = {
      {"", "", "", "", "STATE IDX=24", "STATE IDX=25", "STATE IDX=26", "STATE IDX=27",
       "STATE IDX=28", "STATE IDX=29"},
      {"", "", "", "", "STATE IDX=34", "STATE IDX=35", "STATE IDX=36", "STATE IDX=37",
       "STATE IDX=38", "STATE IDX=39"}};
  return names[fromP ? 1 : 0][second];
}

// Loop on T for f(T) = target with the closing Newton step on the backward
// (or, with forward, the forward) slope of f; computedIsY puts f in the root
// finder's Y and the target in its YC.
template <class F>
double loopOnT(StateD& s, F f, double target, bool vapour, double tol, int itypee,
               const char* yname, const char* sub, const std::string& caller, int iprt, int& istat,
               bool& stop, bool computedIsY = false, bool forward = false) {
  auto& [error, message] = solverScratch(Scratch::LoopOnT);
  const double lo = vapour ? s.TS : -300.0;
  const double hi = vapour ? 600.0 : s.TS;
  double last = 0.0;
  s.T = s.TS;
  iterate(
      s.T,
      [&](double t, double& y, double& yc) {
        last = f(t);
        if (computedIsY) {
          y = last;
          yc = target;
        } else {
          y = target;
          yc = last;
        }
      },
      Loop{lo, hi, tol, yname, sub, "T     ", itypee, 0}, caller, iprt, error, message);
  // The slope of a vapour's function is taken within the vapour: forward
  // where 0.1 F below T lies below the dew point. There, near the critical
  // point, the isotherm need have no vapour at the pressure of TS (R-12's at
  // 0.1 F below saturation temperatures up to 1.3 F below its critical
  // temperature).
  const bool ahead = forward || (vapour && s.T - kStep < s.TS);
  const double slope = ahead ? (f(s.T + kStep) - last) / kStep : (last - f(s.T - kStep)) / kStep;
  // The closing step takes the error in the units of f (the loop may measure
  // it relative to the target).
  if (computedIsY)
    s.T = s.T - (last - target) / slope;
  else
    s.T = s.T + (target - last) / slope;
  stop = vapour ? failed(message, s.T, lo, hi, istat) : liquidLoopFailed(message, s.T, hi, istat);
  return last;
}

enum class Region { Liquid, TwoPhase, Vapour };

// H, V or S with TS or P: what tells the three apart.
struct SatGiven {
  const Property& given;
  int second;
  // Region of the given against its saturated-liquid and saturated-vapour
  // values, in the order of the solver's own tests.
  Region (*region)(double given, double liquid, double vapour);
  double tol;
  int itypee;
  const char* vapName;
  const char* liqName;
  // The vapour loop closes on the forward slope near the critical
  // temperature when TS is given.
  bool forwardNearCritical;
};

Region regionOfH(double h, double hL, double hG) {
  if (h >= hL && h <= hG) return Region::TwoPhase;
  return h > hG ? Region::Vapour : Region::Liquid;
}
Region regionOfV(double v, double vL, double vG) {
  if (v > vG) return Region::Vapour;
  return v >= vL ? Region::TwoPhase : Region::Liquid;
}
Region regionOfS(double s, double sL, double sG) {
  if (s < sL) return Region::Liquid;
  return s > sG ? Region::Vapour : Region::TwoPhase;
}

const SatGiven kSatH{kEnthalpy, 4, regionOfH, 0.0002, 0, "H VAP ", "H LIQ ", true};
const SatGiven kSatV{kVolume, 6, regionOfV, 1e-05, 1, "V VAP ", "V LIQ ", false};
const SatGiven kSatS{kEntropy, 9, regionOfS, 3e-07, 0, "S VAP ", "S LIQ ", false};

// H, V or S with TS or P: with TS fixed the given names the region; a loop on
// T finds a superheated or subcooled state.
void pairWith(const SatGiven& g, StateD& s, bool fromP, double pcrit, double tcrit,
              const std::string& caller, int iprt, int& istat) {
  const Property& q = g.given;
  if (q.kept == Kept::V && belowVolumeLimit(s.V)) {
    istat = 1;
    return;
  }
  if (!start(s, fromP, pcrit, tcrit, istat)) return;
  s.T = s.TS;
  const double given = s.*q.field;
  const double gG = q.saturatedVapour(s.TS, s.P), gL = q.liquid(s.TS);
  const bool enthalpy = q.kept == Kept::H;
  const double hG = enthalpy ? gG : HGX8(s.TS), hL = enthalpy ? gL : HLX8(s.TS);
  bool stop = false;
  const double ts = s.TS, p = s.P;
  switch (g.region(given, gL, gG)) {
  case Region::TwoPhase: {
    const Sat w = saturation(s);
    s.X = (given - gL) / (gG - gL);
    twoPhaseOutputs(s, q.kept, w);
    return;
  }
  case Region::Vapour:
    loopOnT(
        s, [&q, ts, p](double t) { return q.vapour(t, ts, p); }, given, true, g.tol, g.itypee,
        g.vapName, subname(fromP, g.second), caller, iprt, istat, stop, false,
        g.forwardNearCritical && !fromP && s.TS > tcrit - 1.0);
    if (stop) return;
    if (q.kept != Kept::V) s.V = SVXX8(s.T, s.P);
    superheatedOutputs(s, q.kept, hL, hG);
    return;
  case Region::Liquid:
    loopOnT(s, q.liquid, given, false, g.tol, g.itypee, g.liqName, subname(fromP, g.second), caller,
            iprt, istat, stop);
    if (stop) return;
    subcooledOutputs(s, q.kept, hL, hG);
    return;
  }
}

void pairX(StateD& s, bool fromP, double pcrit, double tcrit, const std::string& caller, int iprt,
           int& istat) {
  if (!start(s, fromP, pcrit, tcrit, istat)) return;
  const double hG = HGX8(s.TS), hL = HLX8(s.TS);
  bool stop = false;
  if (s.X >= 0.0 && s.X < 1.0) {
    s.T = s.TS;
    twoPhaseOutputs(s, Kept::None, saturation(s));
    return;
  }
  const double target = (hG - hL) * s.X + hL;
  const double ts = s.TS;
  if (s.X < 0.0) {
    auto& [error, message] = solverScratch(Scratch::PairXLiquid);
    s.T = s.TS;
    double last = 0.0;
    iterate(
        s.T,
        [&](double t, double& y, double& yc) {
          s.H = HLX8(t);
          last = s.H;
          y = s.H;
          yc = target;
        },
        Loop{-300.0, ts, 0.0002, "H LIQ ", subname(fromP, 5)}, caller, iprt, error, message);
    const double slope = fromP ? (last - HLX8(s.T - kStep)) / kStep : CPLX8(s.T);
    s.T = s.T - error / slope;
    if (liquidLoopFailed(message, s.T, ts, istat, target)) return;
    subcooledOfQuality(s, Kept::None, hL, hG);
    return;
  }
  auto& [error, message] = solverScratch(Scratch::PairXVapour);
  s.T = s.TS;
  double last = 0.0;
  iterate(
      s.T,
      [&](double t, double& y, double& yc) {
        s.H = HSVX8(t, ts);
        last = s.H;
        y = s.H;
        yc = target;
      },
      Loop{ts, 600.0, 0.0002, "H VAP ", subname(fromP, 5)}, caller, iprt, error, message);
  // With P given the closing step takes the backward slope of the vapour's
  // enthalpy, within the vapour: forward where 0.1 F below T lies below the
  // dew point (the saturated vapour of X 1 always), as in loopOnT.
  const bool forward = s.T - kStep < ts;
  const double slope = !fromP    ? CPSV8(s.T, ts)
                       : forward ? (HSVX8(s.T + kStep, ts) - last) / kStep
                                 : (last - HSVX8(s.T - kStep, ts)) / kStep;
  s.T = s.T - error / slope;
  if (failed(message, s.T, ts, 600.0, istat)) return;
  s.S = SSVX8(s.T, s.TS);
  s.V = SVXX8(s.T, s.P);
  s.SPH = s.T - s.TS;
  s.SUB = (hL - s.H) / cpL(s.TS);
  if (!fromP && (s.X <= 1.0 || s.SPH <= 0.0)) vapourClamp(s, hG, SGX8(s.TS), SVXX8(s.TS, s.P));
  (void)stop;
}

void pairSPH(StateD& s, bool fromP, double pcrit, double tcrit, const std::string& caller, int iprt,
             int& istat) {
  if (!start(s, fromP, pcrit, tcrit, istat)) return;
  const double hG = HGX8(s.TS), hL = HLX8(s.TS);
  bool stop = false;
  if (s.SPH >= 0.0) {
    s.T = s.TS + s.SPH;
    s.V = SVXX8(s.T, s.P);
    superheatedOutputs(s, Kept::SPH, hL, hG);
    return;
  }
  s.T = s.TS;
  s.H = cpV(s.TS) * s.SPH + hG;
  s.X = (s.H - hL) / (hG - hL);
  // With the entry point's fallbacks, a quality above 0 by less than it is
  // read back (1e-4) is the saturated liquid's: the rounding of its SPH puts
  // the state of its H a hair into the dome, whose vapour at the least
  // pressures (R-113's 4e-14 psia at -295 F) gives it a volume beyond any
  // state's.
  if (fallbackTaken(s.X > 0.0 && s.X < 1e-4)) {
    s.H = hL;
    s.X = 0.0;
  }
  if (s.H >= hL) {
    twoPhaseOutputs(s, Kept::H | Kept::SPH, saturation(s));
    return;
  }
  const double h = s.H, x = s.X;
  loopOnT(
      s, [](double t) { return HLX8(t); }, s.H, false, 0.0002, 0, "H LIQ ", subname(fromP, 7),
      caller, iprt, istat, stop);
  if (stop) return;
  s.S = SLX8(s.T);
  s.V = vLiq(s.T);
  s.SUB = s.TS - s.T;
  if (liquidOnLine(s))
    liquidClamp(s, hL, SLX8(s.TS), vLiq(s.TS));
  else {
    s.H = h;
    s.X = x;
  }
}

void pairSUB(StateD& s, bool fromP, double pcrit, double tcrit, const std::string& caller, int iprt,
             int& istat) {
  if (!start(s, fromP, pcrit, tcrit, istat)) return;
  const double hG = HGX8(s.TS), hL = HLX8(s.TS);
  bool stop = false;
  if (s.SUB >= 0.0) {
    s.T = s.TS - s.SUB;
    // (A liquid a rounding below the coldest: that liquid, its TS and P
    // following.)
    if (onSubcoolingAtColdestLiquid(s, s.SUB)) s.P = PSATX8(s.TS);
    subcooledOutputs(s, Kept::SUB, HLX8(s.TS), HGX8(s.TS));
    return;
  }
  s.T = s.TS;
  s.H = hL - cpL(s.TS) * s.SUB;
  s.X = (s.H - hL) / (hG - hL);
  if (s.H > hG) {
    const double ts = s.TS;
    loopOnT(
        s, [ts](double t) { return HSVX8(t, ts); }, s.H, true, 0.0002, 0, "H VAP ",
        subname(fromP, 8), caller, iprt, istat, stop);
    if (stop) return;
    s.S = SSVX8(s.T, s.TS);
    s.V = SVXX8(s.T, s.P);
    s.SPH = s.T - s.TS;
    if (s.X <= 1.0 || s.SPH <= 0.0) vapourClamp(s, hG, SGX8(s.TS), SVXX8(s.TS, s.P));
    return;
  }
  twoPhaseOutputs(s, Kept::H | Kept::SUB, saturation(s));
}

} // namespace

void DSR24(StateD& s, double pc, double tc, const std::string& c, int i, int& st) {
  pairWith(kSatH, s, false, pc, tc, c, i, st);
}
void DSR25(StateD& s, double pc, double tc, const std::string& c, int i, int& st) {
  pairX(s, false, pc, tc, c, i, st);
}
void DSR26(StateD& s, double pc, double tc, const std::string& c, int i, int& st) {
  pairWith(kSatV, s, false, pc, tc, c, i, st);
}
void DSR27(StateD& s, double pc, double tc, const std::string& c, int i, int& st) {
  pairSPH(s, false, pc, tc, c, i, st);
}
void DSR28(StateD& s, double pc, double tc, const std::string& c, int i, int& st) {
  pairSUB(s, false, pc, tc, c, i, st);
}
void DSR29(StateD& s, double pc, double tc, const std::string& c, int i, int& st) {
  pairWith(kSatS, s, false, pc, tc, c, i, st);
}
void DSR34(StateD& s, double pc, double tc, const std::string& c, int i, int& st) {
  pairWith(kSatH, s, true, pc, tc, c, i, st);
}
void DSR35(StateD& s, double pc, double tc, const std::string& c, int i, int& st) {
  pairX(s, true, pc, tc, c, i, st);
}
void DSR36(StateD& s, double pc, double tc, const std::string& c, int i, int& st) {
  pairWith(kSatV, s, true, pc, tc, c, i, st);
}
void DSR37(StateD& s, double pc, double tc, const std::string& c, int i, int& st) {
  pairSPH(s, true, pc, tc, c, i, st);
}
void DSR38(StateD& s, double pc, double tc, const std::string& c, int i, int& st) {
  pairSUB(s, true, pc, tc, c, i, st);
}
void DSR39(StateD& s, double pc, double tc, const std::string& c, int i, int& st) {
  pairWith(kSatS, s, true, pc, tc, c, i, st);
}

} // namespace lnw::fluvap
