// Blend pair solvers of SPH or SUB with H or S: each iterates the saturation
// temperature with a second loop in every pass. The H and the S solver of
// each share one outline through a descriptor of the given property.
#include "BlendSolverCommon.h"
#include "BlendSolvers.h"

namespace lnw::fluvap {

using namespace blend;

namespace {

// H or S given.
struct HSGiven {
  unsigned bit;
  float StateF::*field;
  float (*liquid)(float t);              // saturated-liquid value at T
  float (*superheat)(float ts, float t); // value on the superheat grid
  float (*twoPhase)(float ts, float x);  // lever-rule value at quality x
  void (*liquidOther)(StateF& s);        // the other of H and S of a liquid at T
  float tol;
  const char* vapName;
  const char* liqName;
  const char* twoName;
  const char* sphOuterName; // the variable's name in the SPH solver's outer loop
  VapourClose subClose;     // closing step of the SUB solver's vapour loop
};

float hLiquid(float t) { return HLMX(t, 0.0f); }
float sLiquid(float t) { return SLMX(t, 0.0f); }

constexpr HSGiven kGivenH{
    kH,      &StateF::H, hLiquid,  HSVMX,    hx,       [](StateF& s) { s.S = SLMX(s.T, 0.0f); },
    5.0e-5f, "H VAP ",   "H LIQ ", "H 2PH ", "TS    ", VapourClose::Backward};
constexpr HSGiven kGivenS{
    kS,      &StateF::S, sLiquid,  SVMX,     sx,        [](StateF& s) { s.H = HLMX(s.T, 0.0f); },
    3.0e-7f, "S VAP ",   "S LIQ ", "S 2PH ", "TS     ", VapourClose::Strict};

// A state on the bubble line by a negative superheat sph and H or S: the
// outer loop of SPH with H or S meets there its passes of the liquid below
// and of the two-phase states above, each with a loop of its own within, and
// the given varies by more between neighbouring passes than the loop's
// tolerance. Where the outer loop did not converge, the saturation
// temperature whose bubble-point superheat is sph, if its saturated liquid
// has the given within twenty times the loop's tolerance, is the state's
// (X 0, T TS, in s); false when there is none.
bool bubbleLine(const HSGiven& g, StateF& s, float sph, float given, float tcrit,
                const std::string& caller, const char* sub, int iprt) {
  float ts = s.TS;
  const Result r = iterateTo(
      ts, sph, [](float t) { return SPH2MX(t, 0.0f); },
      tLoop("TS    ", kLowestT, tcrit, 1.0e-4f, "SPH   ", 0, 202), caller, sub, iprt);
  if (!r.ok() || !(kLowestT < ts && ts < tcrit) ||
      !(std::fabs(g.liquid(ts) - given) <= 20.0f * g.tol))
    return false;
  s.TS = s.T = ts;
  s.X = 0.0f;
  return true;
}

// SPH with H or S. Status 6 unless a check below sets another.
void solveSphWith(const HSGiven& g, StateF& s, float pcrit, float tcrit, const std::string& caller,
                  const char* sub, int iprt, int& istat) {
  istat = 6;
  const unsigned keep = kSPH | g.bit;
  s.TS = ruleW4(s.TS, s.P, s.X, tcrit, pcrit);
  const float given = s.*g.field, sph = s.SPH;
  if (sph >= 0.0f) {
    const auto f = [&g, sph](float ts) { return g.superheat(ts, ts + sph); };
    if (!closedTsLoop(s, f, given, sph, tcrit, g.tol, g.vapName, caller, sub, iprt, istat,
                      "TS     "))
      return;
    vapourForms(s, keep, false);
    return;
  }
  bool liquid = false;
  Result inner;
  const Result outer = iterateTo(
      s.TS, given,
      [&](float ts) {
        s.TS = ts;
        liquid = SPH2MX(ts, 0.0f) > sph;
        if (liquid) {
          s.T = ruleB1Liquid(s.T, ts);
          const float hv0 = HVMX(ts, 0.0f), cpv0 = CPVMX(ts, 0.0f);
          const auto f = [=](float t) { return (HLMX(t, 0.0f) - hv0) / cpv0; };
          inner = iterateTo(s.T, sph, f, tLoop("T     ", kLowestT, ts, 1.0e-4f, "SPH L ", 0, 202),
                            caller, sub, iprt);
          s.T = closingStep(s.T, inner.error, f, true);
          return g.liquid(s.T);
        } else {
          inner = innerX(s, sph, SPH2MX, 1.0e-4f, "SPH   ", 202, caller, sub, iprt);
          return g.twoPhase(ts, s.X);
        }
      },
      tLoop(g.sphOuterName, kLowestT, tcrit, g.tol, g.twoName), caller, sub, iprt);
  if (!outer.ok() && bubbleLine(g, s, sph, given, tcrit, caller, sub, iprt)) {
    twoPhaseForms(s, keep);
    return;
  }
  if (liquid) {
    if (failedFromLow(inner, s.T, kLowestT, s.TS, istat)) return;
    if (failed(outer, s.TS, kLowestT, tcrit, istat)) return;
    s.P = PSATMX(s.TS, 0.0f);
    s.V = 1.0f / DLMX(s.T, 0.0f);
    s.SUB = s.TS - s.T;
    g.liquidOther(s);
    liquidXSph(s, keep | kH);
    return;
  }
  if (failed(inner, s.X, 0.0f, 1.0f, istat)) return;
  if (failed(outer, s.TS, kLowestT, tcrit, istat)) return;
  s.T = s.TS;
  twoPhaseForms(s, keep);
}

// SUB with H or S.
void solveSubWith(const HSGiven& g, StateF& s, float pcrit, float tcrit, const std::string& caller,
                  const char* sub, int iprt, int& istat) {
  const unsigned keep = kSUB | g.bit;
  s.TS = ruleW4(s.TS, s.P, s.X, tcrit, pcrit);
  const float given = s.*g.field, sc = s.SUB;
  if (sc >= 0.0f) {
    const auto f = [&g, sc](float ts) { return g.liquid(ts - sc); };
    if (!closedTsLoop(s, f, given, -sc, tcrit, g.tol, g.liqName, caller, sub, iprt, istat)) return;
    liquidForms(s, keep);
    return;
  }
  bool vapour = false;
  Result inner;
  const Result outer = iterateTo(
      s.TS, given,
      [&](float ts) {
        s.TS = ts;
        vapour = SUB2MX(ts, 1.0f) > sc;
        if (vapour) {
          inner =
              innerVapourT(s, sc, SUBVMX, 1.0e-4f, "SUB   ", 201, caller, sub, iprt, g.subClose);
          return g.superheat(ts, s.T);
        } else {
          inner = innerX(s, sc, SUB2MX, 1.0e-4f, "SUB   ", 201, caller, sub, iprt);
          return g.twoPhase(ts, s.X);
        }
      },
      tLoop("TS     ", kLowestT, tcrit, g.tol, g.twoName, 0, 202), caller, sub, iprt);
  if (vapour) {
    if (failed(inner, s.T, s.TS, kHighestT, istat)) return;
    if (failed(outer, s.TS, kLowestT, tcrit, istat)) return;
    vapourForms(s, keep);
    return;
  }
  if (failed(inner, s.X, 0.0f, 1.0f, istat)) return;
  if (failed(outer, s.TS, kLowestT, tcrit, istat)) return;
  s.T = s.TS;
  twoPhaseForms(s, keep);
}

} // namespace

void SRMX47(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  solveSphWith(kGivenH, s, pcrit, tcrit, caller, "STATE IDX=47", iprt, istat);
}

void SRMX79(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  solveSphWith(kGivenS, s, pcrit, tcrit, caller, "STATE IDX=79", iprt, istat);
}

void SRMX48(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  solveSubWith(kGivenH, s, pcrit, tcrit, caller, "STATE IDX=48", iprt, istat);
}

void SRMX89(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  solveSubWith(kGivenS, s, pcrit, tcrit, caller, "STATE IDX=89", iprt, istat);
}

} // namespace lnw::fluvap
