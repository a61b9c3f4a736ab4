// Pure-refrigerant pair solvers whose first given is the quality X (pairs 56
// to 59). The given X names the region: above 1 superheated vapour, 0 to 1
// two-phase, below 0 subcooled liquid. Every solver iterates the saturation
// temperature; with V or S given the superheated and subcooled regions nest a
// temperature loop inside it, one outline through a descriptor of the given
// (XGiven). X with SPH or SUB find where the enthalpy lines of the two givens
// meet (LinesSolver).
#include <algorithm>
#include <cmath>

#include "SolverCommon.h"

namespace lnw::fluvap {

using namespace solver;

namespace {

constexpr double kSteeringBelow = 5.0;

// Outer TS loop (slot 202) of a superheated or subcooled state of given
// extended quality; each pass fixes H by the lever rule and T by the inner
// loop, and outer(T, TS, P) is compared with the second given y. False when
// the solver has to return (ISTAT 1). hL and hG are those of the last pass.
template <class Outer>
bool nestedX(StateD& s, double y, Outer outer, Loop l, bool vapour, const std::string& caller,
             int iprt, int& istat, double& hL, double& hG) {
  auto& [error, message] = solverScratch(Scratch::NestedX);
  const double x = s.X;
  if (vapour)
    s.SPH = 0.0;
  else
    s.SUB = 0.0;
  l.n = 202;
  l.pertmn = 1e-05;
  // One pass at ts: H by the lever rule, T by the inner loop, and the value
  // compared with y.
  const auto pass = [&](double ts, double& yy, double& yc) {
    s.P = PSATX8(ts);
    hG = HGX8(ts);
    hL = HLX8(ts);
    s.H = hL + x * (hG - hL);
    s.TS = ts;
    istat = 0;
    bool ok = false;
    if (vapour) {
      s.T = std::min(std::max(ts + s.SPH, ts), 600.0);
      ok = vapourTemperature(s, s.H, l.subname, caller, iprt, istat);
      s.SPH = s.T - ts;
    } else {
      s.T = std::max(std::min(ts - s.SUB, ts), -300.0);
      ok = liquidTemperature(s, s.H, l.subname, caller, iprt, istat);
      // With the entry point's fallbacks, a pass whose liquid lies below the
      // coldest by less than 5 F (the inner loop's closing step, the liquid's
      // forms extended that little) still steers the loop on TS, towards a
      // state at the coldest liquid; the state it ends on is one only where
      // its liquid lies no colder than that.
      const double lowest = lowestLiquidTemperature();
      if (!ok && fallbackTaken(s.T < lowest && s.T >= lowest - kSteeringBelow)) {
        istat = 0;
        ok = true;
      }
      s.SUB = ts - s.T;
    }
    if (!ok) return false;
    yy = y;
    yc = outer(s.T, ts, s.P);
    return true;
  };
  double lastYc = 0.0;
  const bool done = iterate(
      s.TS,
      [&](double ts, double& yy, double& yc) {
        const bool ok = pass(ts, yy, yc);
        lastYc = yc;
        return ok;
      },
      l, caller, iprt, error, message);
  if (!done) return false;
  // Closing step on TS, which the tolerance on the outer value leaves loose
  // where that value changes slowly with TS (the entropy along a line of
  // constant extended quality): a Newton step on the backward slope, kept
  // only when it brings the value closer to y.
  if (messageBlank(message)) {
    const StateD kept = s;
    const double keptHL = hL, keptHG = hG;
    const int keptIstat = istat;
    const double ts = s.TS;
    double yy = 0.0, below = 0.0, closer = 0.0;
    bool better = false;
    if (pass(ts - kStep, yy, below) && below != lastYc) {
      const double next = ts + (y - lastYc) / ((lastYc - below) / kStep);
      better = std::isfinite(next) && next > l.xlow && next < l.xhigh && pass(next, yy, closer) &&
               std::fabs(y - closer) < std::fabs(y - lastYc);
    }
    if (!better) {
      s = kept;
      hL = keptHL;
      hG = keptHG;
      istat = keptIstat;
    }
  }
  return !failed(message, s.TS, l.xlow, l.xhigh, istat);
}

// V or S with X: what tells the two apart.
struct XGiven {
  const Property& given;
  const Property& other;
  Scratch scratch;
  const char* sub;
  // Status of a two-phase given beyond its value at the critical point
  // (crit) for the given quality.
  int (*criticalStatus)(double crit, double given);
  double vapourTol, twoPhaseTol, liquidTol;
  int itypee;
  const char* vapName;
  const char* twoPhaseName;
  const char* liqName;
};

const XGiven kXWithV{kVolume,
                     kEntropy,
                     Scratch::Dsr56,
                     "STATE IDX=56",
                     [](double vc, double v) { return vc > v ? 7 : 0; },
                     1e-05,
                     1e-05,
                     1e-05,
                     1,
                     "V VAP ",
                     "V 2PH ",
                     "V LIQ "};
const XGiven kXWithS{kEntropy,
                     kVolume,
                     Scratch::Dsr59,
                     "STATE IDX=59",
                     [](double sc, double sv) { return sc < sv ? 6 : 0; },
                     3e-06,
                     3e-06,
                     0.0003,
                     0,
                     "S VAP ",
                     "S 2PH ",
                     "S LIQ "};

// V or S with X: superheated and subcooled states nest a loop on T in the
// loop on TS; a two-phase state is a loop on TS alone.
void xWith(const XGiven& g, StateD& s, double pcrit, double tcrit, const std::string& caller,
           int iprt, int& istat) {
  auto& [error, message] = solverScratch(g.scratch);
  const Property& q = g.given;
  if (q.kept == Kept::V && belowVolumeLimit(s.V)) {
    istat = 1;
    return;
  }
  s.TS = warmStartTS(s.TS, s.P, pcrit, tcrit);
  const double x = s.X, given = s.*q.field;
  double hL = 0.0, hG = 0.0;
  if (x > 1.0) {
    if (!nestedX(s, given, q.vapour,
                 Loop{coldestLoopTS(), tcrit, g.vapourTol, g.vapName, g.sub, "TS     ", g.itypee},
                 true, caller, iprt, istat, hL, hG))
      return;
    s.P = PSATX8(s.TS);
    superheatedOfQuality(s, q.kept, hL, hG);
    return;
  }
  if (x >= 0.0) {
    const double crit = q.liquid(tcrit) + x * (q.saturatedVapour(tcrit, pcrit) - q.liquid(tcrit));
    if (const int code = g.criticalStatus(crit, given); code != 0) istat = code;
    double lastTs = s.TS;
    Loop l{coldestLoopTS(), tcrit, g.twoPhaseTol, g.twoPhaseName, g.sub, "TS     ", g.itypee};
    l.n = 202;
    solveFor(
        s.TS, given, [&q, x](double t) { return leverAt(q, t, x); }, l, caller, iprt, error,
        message, &lastTs);
    if (failed(message, s.TS, coldestLoopTS(), tcrit, istat)) return;
    // The volume's P is that of the loop's last pass.
    s.P = PSATX8(q.kept == Kept::V ? lastTs : s.TS);
    const double gL = q.liquid(lastTs), gG = q.saturatedVapour(lastTs, s.P);
    hG = HGX8(s.TS);
    hL = HLX8(s.TS);
    s.T = s.TS;
    twoPhaseOutputs(s, q.kept, saturationWith(q, s.TS, hL, hG, gL, gG));
    return;
  }
  if (!nestedX(
          s, given, [&q](double t, double, double) { return q.liquid(t); },
          Loop{coldestLoopTS(), tcrit, g.liquidTol, g.liqName, g.sub, "TS    ", g.itypee}, false,
          caller, iprt, istat, hL, hG))
    return;
  s.P = PSATX8(s.TS);
  subcooledOfQuality(s, q.kept, hL, hG);
}

// X with SPH: above a quality of 1 the quality's line meets the line of the
// superheat (T := TS + SPH); else it meets the superheat's line extended
// into the dome, two-phase or with a liquid below.
void xWithSuperheat(StateD& s, const Call& c) {
  const double x = s.X, sph = s.SPH;
  double lastTs = s.TS;
  const auto hx = [x](double t) { return leverAt(kEnthalpy, t, x); };
  if (x > 1.0) {
    if (!linesMeet(
            s, [sph](double t) { return HSVX8(t + sph, t); }, hx, "H VAP ", c, lastTs, sph))
      return;
    const double hL = HLX8(lastTs), hG = HGX8(lastTs);
    s.P = PSATX8(s.TS);
    superheatedOfQuality(s, Kept::SPH, hL, hG);
    return;
  }
  if (!linesMeet(
          s, hx, [sph](double t) { return cpV(t) * sph + HGX8(t); }, x >= 0.0 ? "H 2PH " : "H LIQ ",
          c, lastTs, std::nullopt, x > 0.98 ? 8 : 0, x >= 0.0 ? 1e-06 : 0.0001))
    return;
  const double hL = HLX8(lastTs), hG = HGX8(lastTs);
  s.T = s.TS;
  if (x >= 0.0) {
    s.P = PSATX8(s.TS);
    twoPhaseOutputs(s, Kept::H | Kept::SPH,
                    Sat{hL, hG, SLX8(s.TS), SGX8(s.TS), vLiq(s.TS), vGas(s.TS)});
    return;
  }
  if (!liquidTemperature(s, s.H, c.sub, c.caller, c.iprt, c.istat)) return;
  s.P = PSATX8(s.TS);
  subcooledOfQuality(s, Kept::SPH, hL, hG);
}

// X with SUB: below a quality of 0 the quality's line meets the line of the
// subcooling (T := TS - SUB); else it meets the subcooling's line extended
// into the dome, two-phase or with a vapour above.
void xWithSubcooling(StateD& s, const Call& c) {
  const double x = s.X, sc = s.SUB;
  double lastTs = s.TS;
  const auto hx = [x](double t) { return leverAt(kEnthalpy, t, x); };
  if (x < 0.0) {
    if (!linesMeet(
            s, hx, [sc](double t) { return HLX8(t - sc); }, "H LIQ ", c, lastTs, -sc,
            x > -0.02 ? 8 : 0))
      return;
    const double hL = HLX8(lastTs), hG = HGX8(lastTs);
    s.P = PSATX8(s.TS);
    subcooledOfQuality(s, Kept::SUB, hL, hG);
    return;
  }
  if (!linesMeet(
          s, hx, [sc](double t) { return HLX8(t) - cpLSub(t) * sc; }, x > 1.0 ? "H VAP " : "H 2PH ",
          c, lastTs, std::nullopt, x >= 0.0 && x <= 1.0 && x < 0.02 ? 8 : 0))
    return;
  const double hL = HLX8(lastTs), hG = HGX8(lastTs);
  s.P = PSATX8(s.TS);
  s.T = s.TS;
  if (x > 1.0) {
    if (!vapourTemperature(s, s.H, c.sub, c.caller, c.iprt, c.istat)) return;
    superheatedOfQuality(s, Kept::SUB, hL, hG);
    return;
  }
  twoPhaseOutputs(s, Kept::H | Kept::SUB,
                  Sat{hL, hG, SLX8(s.TS), SGX8(s.TS), vLiq(s.TS), vGas(s.TS)});
}

const LinesSolver kXWithSph{Scratch::Dsr57, "STATE IDX=57", xWithSuperheat};
const LinesSolver kXWithSub{Scratch::Dsr58, "STATE IDX=58", xWithSubcooling};

} // namespace

void DSR56(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  xWith(kXWithV, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR57(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  linesWith(kXWithSph, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR58(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  linesWith(kXWithSub, s, pcrit, tcrit, caller, iprt, istat);
}

void DSR59(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  xWith(kXWithS, s, pcrit, tcrit, caller, iprt, istat);
}

} // namespace lnw::fluvap
