// Pure-refrigerant pair solvers whose first given is the enthalpy H (pairs 45
// to 49). Neither T, TS nor P is given: every solver iterates the saturation
// temperature and takes the pressure from it; a temperature loop follows the
// TS loop, or runs inside it, where the state is superheated or subcooled.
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
      tl, h, [](double t) { return HLX8(t); }, Loop{-200.0, tl, 0.0002, "H LIQ ", sub, "TL    "},
      caller, iprt, error, message);
  if (!messageBlank(message)) istat = 2;
}

// Compressed liquid at tl whose saturation temperature comes from the
// incoming values; `given` is the slot of V or S, kept unless clamped.
void compressedLiquid(StateD& s, double tl, double ts0, double p0, double pcrit, double tcrit,
                      bool volumeGiven) {
  s.TS = liquidTS(tl, ts0, p0, pcrit, tcrit);
  s.P = PSATX8(s.TS);
  const double hG = HGX8(s.TS), hL = HLX8(s.TS);
  s.X = (s.H - hL) / (hG - hL);
  s.SPH = (s.H - hG) / cpV(s.TS);
  s.T = tl;
  if (volumeGiven)
    s.S = SLX8(s.T);
  else
    s.V = vLiq(s.T);
  s.SUB = s.TS - s.T;
  if (s.X >= 0.0 || s.SUB <= 0.0) liquidClamp(s, hL, SLX8(s.TS), vLiq(s.TS));
}

// H with V (volumeGiven) or with S: a compressed liquid at the temperature the
// second given fixes, else an outer TS loop whose passes are superheated
// (inner T loop) or two-phase.
void pairHWithVOrS(StateD& s, bool volumeGiven, double pcrit, double tcrit,
                   const std::string& caller, int iprt, int& istat) {
  auto& [error, message] = solverScratch(Scratch::PairHWithVOrS);
  const char* sub = volumeGiven ? "STATE IDX=46" : "STATE IDX=49";
  if (volumeGiven && belowVolumeLimit(s.V)) {
    istat = 1;
    return;
  }
  const double ts0 = s.TS, p0 = s.P, t0 = s.T;
  double tl = tcrit;
  const bool below = volumeGiven ? s.V < vLiq(tcrit) : s.S < SLX8(tcrit);
  if (below) {
    tl = tcrit / 2.0;
    if (volumeGiven)
      solveFor(
          tl, s.V, [](double t) { return vLiq(t); },
          Loop{-200.0, tcrit, 1e-05, "V LIQ ", sub, "TL    ", 1}, caller, iprt, error, message);
    else
      solveFor(
          tl, s.S, [](double t) { return SLX8(t); },
          Loop{-200.0, tcrit, 3e-07, "S LIQ ", sub, "TL    "}, caller, iprt, error, message);
    if (!messageBlank(message)) istat = 2;
    const double hT = HLX8(tl);
    if (std::fabs(s.H - hT) < 0.0002 || s.H > hT) {
      if (std::fabs(s.H - hT) < 0.0002) {
        if (istat == 0) istat = 4;
      } else {
        istat = volumeGiven ? 10 : 11;
      }
      compressedLiquid(s, tl, ts0, p0, pcrit, tcrit, volumeGiven);
      return;
    }
  }
  if (HLX8(tl) > s.H) lowerToLiquidEnthalpy(tl, s.H, sub, caller, iprt, istat);
  s.TS = std::min(warmStartTS(ts0, p0, pcrit, tcrit), tl);
  s.T = volumeGiven ? tl : std::min(t0, 600.0);

  double hL = 0.0, hG = 0.0;
  bool vapour = false;
  const double target = volumeGiven ? s.V : s.S;
  Loop outer{-200.0, tl,        volumeGiven ? 1e-06 : 3e-07, volumeGiven ? "V VAP " : "S VAP ",
             sub,    "TS     ", volumeGiven ? 1 : 0};
  outer.n = 202;
  outer.pertmn = 1e-05;
  const bool done = iterate(
      s.TS,
      [&](double ts, double& y, double& yc) {
        istat = 0;
        if (volumeGiven) s.P = PSATX8(ts);
        hG = HGX8(ts);
        hL = HLX8(ts);
        y = target;
        vapour = s.H > hG;
        if (vapour) {
          s.T = std::max(s.T, ts);
          if (!vapourTemperature(s, s.H, sub, caller, iprt, istat)) return false;
          yc = volumeGiven ? SVXX8(s.T, s.P) : SSVX8(s.T, ts);
        } else {
          s.X = (s.H - hL) / (hG - hL);
          yc = volumeGiven ? vAt(ts, s.X) : sAt(ts, s.X);
        }
        return true;
      },
      outer, caller, iprt, error, message);
  if (!done || failed(message, s.TS, -200.0, tl, istat)) return;

  if (vapour) {
    if (!volumeGiven) {
      s.P = PSATX8(s.TS);
      s.V = SVXX8(s.T, s.P);
    }
    superheatedOutputs(s, Kept::H | (volumeGiven ? Kept::V : Kept::S), hL, hG);
    return;
  }
  if (!volumeGiven) s.P = PSATX8(s.TS);
  const double sL = SLX8(s.TS), sG = SGX8(s.TS), vL = vLiq(s.TS), vG = SVXX8(s.TS, s.P);
  if (volumeGiven)
    s.S = (sG - sL) * s.X + sL;
  else
    s.V = (vG - vL) * s.X + vL;
  s.SUB = (hL - s.H) / cpL(s.TS);
  s.SPH = (s.H - hG) / cpV(s.TS);
  s.T = s.TS;
  if (s.X <= 0.0 || s.SUB >= 0.0) liquidClamp(s, hL, sL, vL);
  if (s.X >= 1.0 || s.SPH >= 0.0) vapourClamp(s, hG, sG, vG);
}

// H with a negative superheat: a loop on TS for H along the line of that
// superheat, then two-phase at TS or a liquid below it.
void belowSuperheat47(StateD& s, double sph, const Call& c) {
  double lastTs = s.TS;
  solveFor(
      s.TS, s.H, [sph](double t) { return cpV(t) * sph + HGX8(t); },
      Loop{-200.0, c.tcrit, 0.0002, "H     ", c.sub, "TS     "}, c.caller, c.iprt, c.error,
      c.message, &lastTs);
  if (failed(c.message, s.TS, -200.0, c.tcrit, c.istat)) return;
  const double hG = HGX8(lastTs);
  s.T = s.TS;
  const double hL = HLX8(s.TS);
  s.P = PSATX8(s.TS);
  s.X = (s.H - hL) / (hG - hL);
  if (s.H >= hL) {
    const double sL = SLX8(s.TS), sG = SGX8(s.TS), vL = vLiq(s.TS), vG = SVXX8(s.TS, s.P);
    s.S = (sG - sL) * s.X + sL;
    s.V = (vG - vL) * s.X + vL;
    s.SUB = (hL - s.H) / cpL(s.TS);
    if (s.X <= 0.0 || s.SUB >= 0.0) liquidClamp(s, hL, sL, vL);
    if (s.X >= 1.0) vapourClamp(s, hG, sG, vG);
    return;
  }
  if (!liquidTemperature(s, s.H, c.sub, c.caller, c.iprt, c.istat)) return;
  s.S = SLX8(s.T);
  s.V = vLiq(s.T);
  s.SUB = s.TS - s.T;
  if (s.X >= 0.0 || s.SUB <= 0.0) liquidClamp(s, hL, SLX8(s.TS), vLiq(s.TS));
}

// H with a negative subcooling: a loop on TS for H along the line of that
// subcooling, then two-phase at TS or a vapour above it.
void belowSubcooling48(StateD& s, double sc, const Call& c) {
  double lastTs = s.TS;
  solveFor(
      s.TS, s.H, [sc](double t) { return HLX8(t) - cpLSub(t) * sc; },
      Loop{-200.0, c.tcrit, 0.0002, "H     ", c.sub, "TS     "}, c.caller, c.iprt, c.error,
      c.message, &lastTs);
  if (failed(c.message, s.TS, -200.0, c.tcrit, c.istat)) return;
  const double hL = HLX8(lastTs);
  s.P = PSATX8(s.TS);
  s.T = s.TS;
  const double hG = HGX8(s.TS);
  s.X = (s.H - hL) / (hG - hL);
  if (s.H <= hG) {
    const double sL = SLX8(s.TS), sG = SGX8(s.TS), vL = vLiq(s.TS), vG = SVXX8(s.TS, s.P);
    s.S = (sG - sL) * s.X + sL;
    s.V = (vG - vL) * s.X + vL;
    s.SPH = (s.H - hG) / cpV(s.TS);
    if (s.X <= 0.0) liquidClamp(s, hL, sL, vL);
    if (s.X >= 1.0 || s.SPH >= 0.0) vapourClamp(s, hG, sG, vG);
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
  if (x >= 0.0 && hAt(tcrit, x) < s.H) istat = 6;
  const char* yname = x > 1.0 ? "H VAP " : (x >= 0.0 ? "H 2PH " : "H LIQ ");
  double lastTs = s.TS;
  solveFor(
      s.TS, s.H, [x](double t) { return hAt(t, x); },
      Loop{-200.0, tcrit, 0.0002, yname, sub, "TS    "}, caller, iprt, error, message, &lastTs);
  if (failed(message, s.TS, -200.0, tcrit, istat)) return;
  const double hL = HLX8(lastTs), hG = HGX8(lastTs);
  if (x > 1.0) {
    s.T = s.TS;
    if (!vapourTemperature(s, s.H, sub, caller, iprt, istat)) return;
    s.P = PSATX8(s.TS);
    superheatedOfQuality(s, Kept::None, hL, hG);
  } else if (x >= 0.0) {
    s.P = PSATX8(s.TS);
    s.S = sAt(s.TS, x);
    s.V = vAt(s.TS, x);
    s.SUB = (hL - s.H) / cpL(s.TS);
    s.SPH = (s.H - hG) / cpV(s.TS);
    s.T = s.TS;
    if (s.X <= 0.0 || s.SUB >= 0.0) liquidClamp(s, hL, SLX8(s.TS), vLiq(s.TS));
    if (s.X >= 1.0 || s.SPH >= 0.0) vapourClamp(s, hG, SGX8(s.TS), vGas(s.TS));
  } else {
    s.T = s.TS;
    if (!liquidTemperature(s, s.H, sub, caller, iprt, istat)) return;
    s.P = PSATX8(s.TS);
    subcooledOfQuality(s, Kept::None, hL, hG);
  }
}

void DSR46(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  pairHWithVOrS(s, true, pcrit, tcrit, caller, iprt, istat);
}

void DSR47(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  lineWith(kSphWithH, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR48(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  lineWith(kSubWithH, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR49(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  pairHWithVOrS(s, false, pcrit, tcrit, caller, iprt, istat);
}

} // namespace lnw::fluvap
