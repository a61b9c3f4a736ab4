// Pure-refrigerant pair solvers of V or S with a subcooling and of SPH
// with SUB (pairs 68, 89 and 78): a non-negative SUB follows the outline of
// SUB with H, V or S (LineSolver); V and S with a negative SUB one more
// (belowSubcooling), two-phase or a vapour along the line of that
// subcooling; SPH with SUB finds where the enthalpy lines of the two meet
// (LinesSolver).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "SolverCommon.h"
#include "SolversVSLoops.h"

namespace lnw::fluvap {

using namespace solver;

namespace {

// Quality of a negative subcooling sub inside the dome at t.
double xSub(double t, double sub) { return -cpLSub(t) * sub / (HGX8(t) - HLX8(t)); }

// V or S (q; o the other) with a negative subcooling sc: a loop on TS whose
// passes are two-phase (the given by the lever rule at the quality of that
// subcooling) or superheated (an inner loop on T for the enthalpy of that
// subcooling). The volume's passes take P at their TS and start T from the
// superheat of the vapour pass before.
void belowSubcooling(const Property& q, const Property& o, StateD& s, double sc, const Loop& first,
                     const char* vapName, const Call& c) {
  const bool volume = q.kept == Kept::V;
  const double given = s.*q.field;
  s.SPH = 0.0;
  double hL = 0.0, hG = 0.0, gL = 0.0, gG = 0.0;
  bool vapour = false, capped = false;
  const auto pass = [&](double ts, double& y, double& yc, Loop& l) {
    if (volume) s.P = PSATX8(ts);
    hG = HGX8(ts);
    hL = HLX8(ts);
    s.H = hL - cpLSub(ts) * sc;
    s.X = (s.H - hL) / (hG - hL);
    y = given;
    vapour = !(hG > s.H);
    if (!vapour) {
      gL = q.liquid(ts);
      gG = q.saturatedVapour(ts, s.P);
      yc = gL + s.X * (gG - gL);
      l.yname = first.yname;
      l.xname = "TS    ";
      l.pertmn = 0.0001;
      return true;
    }
    s.T = volume ? ts + s.SPH : ts;
    Loop inner{ts, 600.0, 0.0002, "H VAP ", first.subname};
    inner.n = 202;
    const double p = s.P;
    if (!vapourPass(
            s.T, ts, s.H, [ts](double t) { return HSVX8(t, ts); },
            [&q, ts, p](double t) { return q.vapour(t, ts, p); }, inner, c.caller, c.iprt,
            solverScratch(Scratch::VapourTemperature), c.istat, capped, yc))
      return false;
    if (volume) s.SPH = s.T - ts;
    l.yname = vapName;
    l.xname = "TS     ";
    l.pertmn = 1e-05;
    return true;
  };
  // The entry point's last search runs the search along the line alone.
  const bool lastResort = searchingLastResort();
  bool done = !lastResort && iteratePasses(s.TS, pass, first, c.caller, c.iprt, c.error, c.message);
  if (done && vapour && capped) {
    // The pass two-phase, or its vapour of the subcooling's enthalpy within 600 F.
    const auto within = [sc](double u) {
      const double h = HLX8(u) - cpLSub(u) * sc;
      return HGX8(u) > h || HSVX8(600.0, u) >= h;
    };
    const auto restart = [&] {
      s.SPH = 0.0;
      capped = false;
    };
    onceMoreBelow600(done, s.TS, within, restart, pass, first, c.caller, c.iprt, c.error,
                     c.message);
  }
  bool nearest = false;
  if (lastResort) {
    const auto restart = [&] {
      s.SPH = 0.0;
      capped = false;
    };
    const auto valued = [&] { return !(vapour && capped); };
    done = searchAlongLine(s.TS, pass, restart, valued, first, volume,
                           pureSubcoolingLineBrackets(ctx().mxNref, volume ? 6 : 9, given, sc), c,
                           nearest);
  }
  // A last search that found no state leaves none: its TS alone is no answer.
  if (!done) {
    if (lastResort) c.istat = 1;
    return;
  }
  if (!vapour && !nearest) {
    const double ts = s.TS;
    const double f = gL + s.X * (gG - gL);
    // The c.error in the given's units, also where the loop measures it
    // relative to the given.
    s.TS += (given - f) / ((f - leverAt(q, ts - kStep, xSub(ts - kStep, sc))) / kStep);
  }
  if (!vapour) {
    if (failed(c.message, s.TS, coldestLoopTS(), c.tcrit, c.istat)) return;
    if (!volume) s.P = PSATX8(s.TS);
    s.T = s.TS;
    twoPhaseOutputs(s, q.kept | Kept::H | Kept::SUB, saturationWith(q, s.TS, hL, hG, gL, gG));
    return;
  }
  if (failed(c.message, s.TS, coldestLoopTS(), c.tcrit, c.istat)) return;
  if (capped) {
    // The vapour of the given enthalpy lies above 600 F.
    c.istat = 1;
    return;
  }
  if (!volume) s.P = PSATX8(s.TS);
  s.*o.field = o.vapour(s.T, s.TS, s.P);
  s.SPH = s.T - s.TS;
  if (s.X <= 1.0 || s.SPH <= 0.0) vapourClamp(s, hG, SGX8(s.TS), SVXX8(s.TS, s.P));
}

void belowSubcooling68(StateD& s, double sc, const Call& c) {
  // Volume below which no state of this subcooling exists at the critical
  // temperature.
  const double hLc = HLX8(c.tcrit), hGc = HGX8(c.tcrit);
  const double hc = hLc - cpL(c.tcrit) * sc;
  double vc = 0.0;
  if (hc > hGc) {
    s.T = c.tcrit;
    Loop l{c.tcrit, 800.0, 0.0002, "HMAX  ", c.sub};
    l.pertmx = 100.0;
    solveFor(
        s.T, hc, [&c](double t) { return HSVX8(t, c.tcrit); }, l, c.caller, c.iprt, c.error,
        c.message);
    // Near the critical point cpL grows without bound, and hc can lie far
    // above the vapour enthalpy at 800 F: the closing step would then carry T
    // thousands of degrees past the loop's range, where the vapour volume
    // cannot be found and the request would be abandoned. T stays within the
    // loop's range.
    s.T = std::clamp(s.T, c.tcrit, 800.0);
    vc = SVXX8(s.T, c.pcrit);
  } else {
    const double xc = (hc - hLc) / (hGc - hLc);
    vc = vLiq(c.tcrit) + xc * (SVXX8(c.tcrit, c.pcrit) - vLiq(c.tcrit));
  }
  if (s.V < vc) c.istat = 7;
  belowSubcooling(kVolume, kEntropy, s, sc,
                  Loop{coldestLoopTS(), c.tcrit, 1e-05, "V 2PH ", c.sub, "TS    ", 1}, "V VAP ", c);
}

const LineSolver kSubWithV{kVolume, false, Scratch::Dsr68, "STATE IDX=68", 0,
                           1e-05,   1,     "V LIQ ",       "TS    ",       belowSubcooling68};
const LineSolver kSubWithS{kEntropy,
                           false,
                           Scratch::Dsr89,
                           "STATE IDX=89",
                           0,
                           3e-06,
                           0,
                           "S LIQ ",
                           "TS    ",
                           [](StateD& s, double sc, const Call& c) {
                             belowSubcooling(
                                 kEntropy, kVolume, s, sc,
                                 Loop{coldestLoopTS(), c.tcrit, 3e-06, "S 2PH ", c.sub, "TS    "},
                                 "S VAP ", c);
                           }};

// SPH with SUB: with a non-negative superheat the superheat's line meets
// the subcooling's extended above the dome (T := TS + SPH); with a
// non-positive subcooling the two extended lines meet in the dome; else the
// subcooling's line meets the superheat's extended below it (T := TS - SUB).
void superheatWithSubcooling(StateD& s, const Call& c) {
  const double sph = s.SPH, sc = s.SUB;
  double lastTs = s.TS;
  const auto hSub = [sc](double t) { return HLX8(t) - cpLSub(t) * sc; };
  if (sph >= 0.0) {
    if (!linesMeet(
            s, [sph](double t) { return HSVX8(t + sph, t); }, hSub, "H VAP ", c, lastTs, sph))
      return;
    const double hL = HLX8(lastTs);
    s.P = PSATX8(s.TS);
    const double hG = HGX8(s.TS);
    // At P of TS the volume's and the entropy's vapour states are one.
    s.V = SVXX8(s.T, s.P);
    superheatedOutputs(s, Kept::H | Kept::SPH | Kept::SUB, hL, hG);
    return;
  }
  const auto hs = [sph](double t) { return hSph(t, sph); };
  if (sc <= 0.0) {
    if (!linesMeet(s, hs, hSub, "H 2PH ", c, lastTs)) return;
    const double hL = HLX8(lastTs), hG = HGX8(lastTs);
    s.P = PSATX8(s.TS);
    s.X = (s.H - hL) / (hG - hL);
    s.T = s.TS;
    twoPhaseOutputs(s, Kept::H | Kept::SPH | Kept::SUB,
                    Sat{hL, hG, SLX8(s.TS), SGX8(s.TS), vLiq(s.TS), vGas(s.TS)});
    return;
  }
  if (!linesMeet(
          s, [sc](double t) { return HLX8(t - sc); }, hs, "H LIQ ", c, lastTs, -sc))
    return;
  const double hG = HGX8(lastTs);
  s.P = PSATX8(s.TS);
  subcooledOutputs(s, Kept::H | Kept::SPH | Kept::SUB, HLX8(s.TS), hG);
}

const LinesSolver kSphWithSub{Scratch::Dsr78, "STATE IDX=78", superheatWithSubcooling};

} // namespace

void DSR68(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  lineWith(kSubWithV, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR78(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  linesWith(kSphWithSub, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR89(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  lineWith(kSubWithS, s, pcrit, tcrit, caller, iprt, istat);
}

} // namespace lnw::fluvap
