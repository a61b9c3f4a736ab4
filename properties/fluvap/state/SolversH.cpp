// Pure-refrigerant pair solvers whose first given is the enthalpy H (pairs 45
// to 49). Neither T, TS nor P is given: every solver iterates the saturation
// temperature and takes the pressure from it; a temperature loop follows the
// TS loop, or runs inside it, where the state is superheated or subcooled.
// H with V or S share one outline through a descriptor of the second given
// (HGiven); H with SPH or SUB follow the outline of SPH or SUB with H, V or S
// (LineSolver).
#include <algorithm>
#include <cmath>

#include "SolverCommon.h"

namespace lnw::fluvap {

using namespace solver;

namespace {

// Liquid temperature whose saturated-liquid enthalpy is h, lowering tl; a
// failure only marks the state as not converged.
void lowerToLiquidEnthalpy(double& tl, double h, const char* sub, const std::string& caller,
                           int iprt, int& istat) {
  auto& [error, message] = solverScratch(Scratch::LowerToLiquidEnthalpy);
  solveFor(
      tl, h, [](double t) { return HLX8(t); },
      Loop{coldestLoopTS(), tl, 0.0002, "H LIQ ", sub, "TL    "}, caller, iprt, error, message);
  if (!messageBlank(message)) istat = 2;
}

// Compressed liquid at tl whose saturation temperature comes from the
// incoming values; the given V or S is kept unless clamped.
void compressedLiquid(StateD& s, Kept kept, double tl, double ts0, double p0, double pcrit,
                      double tcrit) {
  s.TS = liquidTS(tl, ts0, p0, pcrit, tcrit);
  s.P = PSATX8(s.TS);
  const double hG = HGX8(s.TS), hL = HLX8(s.TS);
  s.X = (s.H - hL) / (hG - hL);
  s.SPH = (s.H - hG) / cpV(s.TS);
  s.T = tl;
  if (!keeps(kept, Kept::S)) s.S = SLX8(s.T);
  if (!keeps(kept, Kept::V)) s.V = vLiq(s.T);
  s.SUB = s.TS - s.T;
  if (liquidOnLine(s)) liquidClamp(s, hL, SLX8(s.TS), vLiq(s.TS));
}

// V or S with H: what tells the two apart.
struct HGiven {
  const Property& given;
  const char* sub;
  // The loop for the liquid temperature of the given, and the outer loop.
  double liquidTol;
  double outerTol;
  int itypee;
  const char* liqName;
  const char* vapName;
  // Status of an H above the liquid's at that temperature.
  int aboveLiquid;
};

const HGiven kHWithV{kVolume, "STATE IDX=46", 1e-05, 1e-06, 1, "V LIQ ", "V VAP ", 10};
const HGiven kHWithS{kEntropy, "STATE IDX=49", 3e-07, 3e-07, 0, "S LIQ ", "S VAP ", 11};

// H with V or with S: a compressed liquid at the temperature the second given
// fixes, else an outer TS loop whose passes are superheated (inner T loop) or
// two-phase.
void hWith(const HGiven& g, StateD& s, double pcrit, double tcrit, const std::string& caller,
           int iprt, int& istat) {
  auto& [error, message] = solverScratch(Scratch::PairHWithVOrS);
  const Property& q = g.given;
  const bool volume = q.kept == Kept::V;
  const char* sub = g.sub;
  if (volume && belowVolumeLimit(s.V)) {
    istat = 1;
    return;
  }
  const double ts0 = s.TS, p0 = s.P, t0 = s.T;
  const double given = s.*q.field;
  double tl = tcrit;
  if (given < q.liquid(tcrit)) {
    tl = tcrit / 2.0;
    solveFor(tl, given, q.liquid,
             Loop{coldestLoopTS(), tcrit, g.liquidTol, g.liqName, sub, "TL    ", g.itypee}, caller,
             iprt, error, message);
    noColderThanColdestLiquid(tl, message);
    if (!messageBlank(message)) istat = 2;
    const double hT = HLX8(tl);
    if (std::fabs(s.H - hT) < 0.0002 || s.H > hT) {
      if (std::fabs(s.H - hT) < 0.0002) {
        if (istat == 0) istat = 4;
      } else {
        istat = g.aboveLiquid;
      }
      compressedLiquid(s, q.kept, tl, ts0, p0, pcrit, tcrit);
      return;
    }
  }
  if (HLX8(tl) > s.H) lowerToLiquidEnthalpy(tl, s.H, sub, caller, iprt, istat);
  s.TS = std::min(warmStartTS(ts0, p0, pcrit, tcrit), tl);
  s.T = volume ? tl : std::min(t0, 600.0);

  double hL = 0.0, hG = 0.0;
  bool vapour = false;
  Loop outer{coldestLoopTS(), tl, g.outerTol, g.vapName, sub, "TS     ", g.itypee};
  outer.n = 202;
  outer.pertmn = 1e-05;
  const bool done = iterate(
      s.TS,
      [&](double ts, double& y, double& yc) {
        istat = 0;
        if (volume) s.P = PSATX8(ts);
        hG = HGX8(ts);
        hL = HLX8(ts);
        y = given;
        vapour = s.H > hG;
        if (vapour) {
          s.T = std::max(s.T, ts);
          if (!vapourTemperature(s, s.H, sub, caller, iprt, istat)) return false;
          yc = q.vapour(s.T, ts, s.P);
        } else {
          s.X = (s.H - hL) / (hG - hL);
          yc = leverAt(q, ts, s.X);
        }
        return true;
      },
      outer, caller, iprt, error, message);
  if (!done || failed(message, s.TS, coldestLoopTS(), tl, istat)) return;

  if (vapour) {
    if (!volume) {
      s.P = PSATX8(s.TS);
      s.V = SVXX8(s.T, s.P);
    }
    superheatedOutputs(s, Kept::H | q.kept, hL, hG);
    return;
  }
  if (!volume) s.P = PSATX8(s.TS);
  s.T = s.TS;
  twoPhaseOutputs(s, Kept::H | q.kept,
                  Sat{hL, hG, SLX8(s.TS), SGX8(s.TS), vLiq(s.TS), SVXX8(s.TS, s.P)});
}

// H with a negative superheat: a loop on TS for H along the line of that
// superheat, then two-phase at TS or a liquid below it.
void belowSuperheat47(StateD& s, double sph, const Call& c) {
  double lastTs = s.TS;
  solveFor(
      s.TS, s.H, [sph](double t) { return cpV(t) * sph + HGX8(t); },
      Loop{coldestLoopTS(), c.tcrit, 0.0002, "H     ", c.sub, "TS     "}, c.caller, c.iprt, c.error,
      c.message, &lastTs);
  if (failed(c.message, s.TS, coldestLoopTS(), c.tcrit, c.istat)) return;
  const double hG = HGX8(lastTs);
  s.T = s.TS;
  const double hL = HLX8(s.TS);
  s.P = PSATX8(s.TS);
  s.X = (s.H - hL) / (hG - hL);
  if (s.H >= hL) {
    twoPhaseOutputs(s, Kept::H | Kept::SPH,
                    Sat{hL, hG, SLX8(s.TS), SGX8(s.TS), vLiq(s.TS), SVXX8(s.TS, s.P)});
    return;
  }
  if (!liquidTemperature(s, s.H, c.sub, c.caller, c.iprt, c.istat)) return;
  subcooledOutputs(s, Kept::H | Kept::SPH, hL, hG);
}

// H with a negative subcooling: a loop on TS for H along the line of that
// subcooling, then two-phase at TS or a vapour above it.
void belowSubcooling48(StateD& s, double sc, const Call& c) {
  double lastTs = s.TS;
  solveFor(
      s.TS, s.H, [sc](double t) { return HLX8(t) - cpLSub(t) * sc; },
      Loop{coldestLoopTS(), c.tcrit, 0.0002, "H     ", c.sub, "TS     "}, c.caller, c.iprt, c.error,
      c.message, &lastTs);
  if (failed(c.message, s.TS, coldestLoopTS(), c.tcrit, c.istat)) return;
  const double hL = HLX8(lastTs);
  s.P = PSATX8(s.TS);
  s.T = s.TS;
  const double hG = HGX8(s.TS);
  s.X = (s.H - hL) / (hG - hL);
  if (s.H <= hG) {
    twoPhaseOutputs(s, Kept::H | Kept::SUB,
                    Sat{hL, hG, SLX8(s.TS), SGX8(s.TS), vLiq(s.TS), SVXX8(s.TS, s.P)});
    return;
  }
  if (!vapourTemperature(s, s.H, c.sub, c.caller, c.iprt, c.istat)) return;
  s.S = SSVX8(s.T, s.TS);
  s.V = SVXX8(s.T, s.P);
  s.SPH = s.T - s.TS;
  if (s.X <= 1.0 || s.SPH <= 0.0) vapourClamp(s, hG, SGX8(s.TS), SVXX8(s.TS, s.P));
}

const LineSolver kSphWithH{kEnthalpy, true, Scratch::Dsr47, "STATE IDX=47", 6,
                           0.0002,    0,    "H VAP ",       "TS     ",      belowSuperheat47};
const LineSolver kSubWithH{kEnthalpy, false, Scratch::Dsr48, "STATE IDX=48", 0,
                           0.0002,    0,     "H LIQ ",       "TS     ",      belowSubcooling48};

} // namespace

void DSR45(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  auto& [error, message] = solverScratch(Scratch::Dsr45);
  const char* sub = "STATE IDX=45";
  s.TS = warmStartTS(s.TS, s.P, pcrit, tcrit);
  const double x = s.X;
  if (x >= 0.0 && leverAt(kEnthalpy, tcrit, x) < s.H) istat = 6;
  const char* yname = x > 1.0 ? "H VAP " : (x >= 0.0 ? "H 2PH " : "H LIQ ");
  double lastTs = s.TS;
  solveFor(
      s.TS, s.H, [x](double t) { return leverAt(kEnthalpy, t, x); },
      Loop{coldestLoopTS(), tcrit, 0.0002, yname, sub, "TS    "}, caller, iprt, error, message,
      &lastTs);
  if (failed(message, s.TS, coldestLoopTS(), tcrit, istat)) return;
  const double hL = HLX8(lastTs), hG = HGX8(lastTs);
  if (x > 1.0) {
    s.T = s.TS;
    if (!vapourTemperature(s, s.H, sub, caller, iprt, istat)) return;
    s.P = PSATX8(s.TS);
    superheatedOfQuality(s, Kept::None, hL, hG);
  } else if (x >= 0.0) {
    s.P = PSATX8(s.TS);
    s.T = s.TS;
    twoPhaseOutputs(s, Kept::H, Sat{hL, hG, SLX8(s.TS), SGX8(s.TS), vLiq(s.TS), vGas(s.TS)});
  } else {
    s.T = s.TS;
    if (!liquidTemperature(s, s.H, sub, caller, iprt, istat)) return;
    s.P = PSATX8(s.TS);
    subcooledOfQuality(s, Kept::None, hL, hG);
  }
}

void DSR46(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  hWith(kHWithV, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR47(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  lineWith(kSphWithH, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR48(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  lineWith(kSubWithH, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR49(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  hWith(kHWithS, s, pcrit, tcrit, caller, iprt, istat);
}

} // namespace lnw::fluvap
