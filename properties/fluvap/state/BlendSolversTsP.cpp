// Blend pair solvers whose first given is the saturation temperature TS or
// the pressure P.
#include "BlendSolverCommon.h"
#include "BlendSolvers.h"

namespace lnw::fluvap {

using namespace blend;

namespace {

// Solves a blend state from a saturation temperature TS or a pressure P paired with one other
// property. It places the given value against its bubble, dew and superheat values at the
// saturation point to pick one of four regions: subcooled liquid, the two-phase dome, saturated
// vapour or superheated vapour. The H, V and S pairs share one driver per first given (solveTsWith
// and solvePWith), set up by constant tables of function pointers, tolerances and labels; the X,
// SPH and SUB pairs have their own routines. Each region runs a quality loop or a liquid or vapour
// temperature loop, checks it with failed, and then fills the other fields through a forms helper,
// with keep naming the givens. The P solvers first reject out-of-range pressures and may search
// for a lowest quality XMIN before the dome loop.
float hl0(float t) { return HLMX(t, 0.0f); }
float vl0(float t) { return 1.0f / DLMX(t, 0.0f); }
float sl0(float t) { return SLMX(t, 0.0f); }
float h2(float t, float x) { return (1.0f - x) * HLMX(t, x) + x * HVMX(t, x); }
float v2(float t, float x) { return (1.0f - x) / DLMX(t, x) + x * VOLVMX(t, x); }
float s2(float t, float x) { return (1.0f - x) * SLMX(t, x) + x * SVAPMX(t, x); }

// Quality loop at TS fixed (T := TS first).
template <class F>
Result xLoopAtTS(StateF& s, float target, F f, float tol, const char* yname, int itypee,
                 const std::string& caller, const char* sub, int iprt) {
  // Inside the dome the temperature equals the saturation temperature, so T is pinned before the
  // loop varies only the quality.
  s.T = s.TS;
  return qualityLoop(s, s.TS, target, f, tol, yname, itypee, 201, caller, sub, iprt);
}

} // namespace

// The first entry test of the TS solvers.
static bool tsAboveCritical(const StateF& s, float tcrit, int& istat) {
  // Above tcrit there is no dome to place the given in, so istat becomes 1 and the state is left
  // untouched.
  if (s.TS > tcrit) {
    istat = 1;
    return true;
  }
  return false;
}

namespace {

// TS with H, V or S: the four regions at TS.
struct TsGiven {
  // This flag is joined with kTS to form the keep mask passed to the forms helpers.
  unsigned bit;
  // Member pointer that reads the given value (H, V or S) out of the state.
  float StateF::*field;
  float (*liquid)(float t);              // bubble value at T
  float (*dew)(float ts, float x);       // dew value
  float (*superheat)(float ts, float t); // value on the superheat grid
  float (*twoPhase)(float t, float x);   // lever-rule value
  // The convergence tolerance shared by all three loops; itypee is passed to them unchanged.
  float tol;
  int itypee;
  const char* twoName;
  const char* vapName;
  const char* liqName;
  bool closing;       // the temperature loops end with a closing step
  float vapourBelow;  // the vapour loop's lower limit lies this far below TS
  bool twoPhaseFirst; // the dome is tested first (H)
  bool strictVapour;  // the vapour region starts above the value at TS (V)
};

float hDew(float t, float x) { return HVMX(t, x); }
float vDew(float t, float x) { return VOLVMX(t, x); }
float sDew(float t, float x) { return SVAPMX(t, x); }

// H: the dome is tested first, and the vapour loop may start 0.25 below TS.
constexpr TsGiven kTsWithH{kH,       &StateF::H, hl0,      hDew, HSVMX, h2,   5.0e-5f, 0,
                           "H 2PH ", "H VAP ",   "H LIQ ", true, 0.25f, true, false};
// V: vapour needs a volume strictly above the superheat-grid value at T = TS, and the loops take
// no closing step.
constexpr TsGiven kTsWithV{kV,       &StateF::V, vl0,      vDew,  SSVMX, v2,    1.0e-6f, 1,
                           "V 2PH ", "V VAP ",   "V LIQ ", false, 0.0f,  false, true};
// S: vapour first with an inclusive test, and both temperature loops end with a closing step.
constexpr TsGiven kTsWithS{kS,       &StateF::S, sl0,      sDew, SVMX, s2,    3.0e-7f, 0,
                           "S 2PH ", "S VAP ",   "S LIQ ", true, 0.0f, false, false};

// Each region lambda runs its loop and returns early when failed reports trouble. In that case the
// forms helper is skipped, and only the iterated field and istat change.
void solveTsWith(const TsGiven& g, StateF& s, const std::string& caller, const char* sub, int iprt,
                 int& istat) {
  const unsigned keep = kTS | g.bit;
  // The given is read once, before any loop overwrites the state.
  const float ts = s.TS, given = s.*g.field;
  const auto twoPhase = [&] {
    const Result r = xLoopAtTS(s, given, g.twoPhase, g.tol, g.twoName, g.itypee, caller, sub, iprt);
    if (failed(r, s.X, 0.0f, 1.0f, istat)) return;
    twoPhaseForms(s, keep);
  };
  const auto vapour = [&] {
    const Result r = vapourTLoop(s, given, g.superheat, ts - g.vapourBelow, g.tol, g.vapName,
                                 g.itypee, g.closing, caller, sub, iprt);
    if (failed(r, s.T, ts, kHighestT, istat)) return;
    vapourForms(s, keep, false);
  };
  const auto liquid = [&] {
    const Result r =
        liquidTLoop(s, given, g.liquid, g.tol, g.liqName, g.itypee, g.closing, caller, sub, iprt);
    if (failed(r, s.T, kLowestT, ts, istat)) return;
    liquidForms(s, keep);
  };
  // Dome first, with both ends inclusive: a given equal to the dew value at quality 1 is
  // two-phase. A value above the dew value but below the superheat value at T = TS is saturated
  // vapour.
  if (g.twoPhaseFirst) {
    if (g.liquid(ts) <= given && given <= g.dew(ts, 1.0f))
      twoPhase();
    else if (given >= g.superheat(ts, ts))
      vapour();
    else if (given >= g.liquid(ts))
      saturatedVapour(s, keep);
    else
      liquid();
    return;
  }
  // With strictVapour, a given exactly equal to the superheat value at TS falls through to the
  // saturated-vapour or dome tests.
  if (g.strictVapour ? given > g.superheat(ts, ts) : given >= g.superheat(ts, ts))
    vapour();
  else if (g.dew(ts, 1.0f) < given)
    saturatedVapour(s, keep);
  else if (given < g.liquid(ts))
    liquid();
  else
    twoPhase();
}

} // namespace

// The unnamed float is the critical pressure, which the TS solvers do not use.
void SRMX24(StateF& s, float, float tcrit, const std::string& caller, int iprt, int& istat) {
  if (tsAboveCritical(s, tcrit, istat)) return;
  solveTsWith(kTsWithH, s, caller, "STATE IDX=24", iprt, istat);
}

void SRMX25(StateF& s, float, float tcrit, const std::string& caller, int iprt, int& istat) {
  if (tsAboveCritical(s, tcrit, istat)) return;
  const unsigned keep = kTS | kX;
  const char* sub = "STATE IDX=25";
  const float ts = s.TS, x = s.X;
  // A quality from 0 to 1 needs no iteration: T = TS and the dome forms follow directly.
  if (0.0f <= x && x <= 1.0f) {
    s.T = ts;
    twoPhaseForms(s, keep);
  } else if (x < 0.0f) {
    // A negative quality stands for subcooled liquid: hx0 turns it into a target enthalpy, and the
    // liquid loop then finds T below TS.
    s.H = hx0(ts, x);
    const Result r = liquidTLoop(s, s.H, hl0, 5.0e-5f, "H LIQ ", 0, true, caller, sub, iprt);
    if (failed(r, s.T, kLowestT, ts, istat)) return;
    // Subcooled liquid takes its pressure from the bubble point at TS, and SUB = TS - T is
    // positive.
    s.P = PSATMX(ts, 0.0f);
    s.SUB = ts - s.T;
    s.SPH = liquidSph(ts, s.H);
    s.S = SLMX(s.T, 0.0f);
    s.V = 1.0f / DLMX(s.T, 0.0f);
  } else {
    // A quality above 1 is solved on the superheat grid with XSVMX, using a temperature loop from
    // TS upward.
    const Result r = vapourTLoop(s, x, XSVMX, ts, 1.0e-7f, "X VAP ", 0, true, caller, sub, iprt);
    if (failed(r, s.T, ts, kHighestT, istat)) return;
    vapourForms(s, keep, false);
  }
}

void SRMX26(StateF& s, float, float tcrit, const std::string& caller, int iprt, int& istat) {
  // A volume below kLowestV is rejected along with a supercritical TS.
  if (s.TS > tcrit || s.V < kLowestV) {
    istat = 1;
    return;
  }
  solveTsWith(kTsWithV, s, caller, "STATE IDX=26", iprt, istat);
}

void SRMX27(StateF& s, float, float tcrit, const std::string& caller, int iprt, int& istat) {
  if (tsAboveCritical(s, tcrit, istat)) return;
  const unsigned keep = kTS | kSPH;
  const char* sub = "STATE IDX=27";
  const float ts = s.TS, sph = s.SPH;
  // Zero or positive superheat gives T directly: for example, TS = 300 and SPH = 20 give T = 320.
  if (sph >= 0.0f) {
    s.T = ts + sph;
    vapourForms(s, keep);
  } else if (sph < SPH2MX(ts, 0.0f)) {
    s.H = liquidSphEnthalpy(ts, sph);
    const Result r = liquidTLoop(s, s.H, hl0, 5.0e-5f, "H LIQ ", 0, true, caller, sub, iprt);
    if (failed(r, s.T, kLowestT, ts, istat)) return;
    s.P = PSATMX(ts, 0.0f);
    // H is recomputed at the solved T, so it matches the liquid curve rather than the loop target.
    s.H = HLMX(s.T, 0.0f);
    s.SUB = ts - s.T;
    s.S = SLMX(s.T, 0.0f);
    s.V = 1.0f / DLMX(s.T, 0.0f);
    // The quality is extended below the bubble: (H - hl)/(hv - hl), capped at 0. An H below hl
    // gives a negative X, and an exact SUB of zero gives 0.
    if (s.SUB == 0.0f) {
      s.X = 0.0f;
    } else {
      const float hl = HLMX(ts, 0.0f);
      s.X = std::min((s.H - hl) / (HVMX(ts, 0.0f) - hl), 0.0f);
    }
  } else {
    // SPH lies between the bubble value and 0: solve for the quality at which SPH2MX matches.
    xLoopAtTS(s, sph, SPH2MX, 1.0e-4f, "SPH   ", 0, caller, sub, iprt);
    twoPhaseForms(s, keep);
  }
}

void SRMX28(StateF& s, float, float tcrit, const std::string& caller, int iprt, int& istat) {
  if (tsAboveCritical(s, tcrit, istat)) return;
  const unsigned keep = kTS | kSUB;
  const char* sub = "STATE IDX=28";
  const float ts = s.TS, sc = s.SUB;
  // Zero or positive subcooling gives T directly: TS = 300 and SUB = 15 give T = 285.
  if (sc >= 0.0f) {
    s.T = ts - sc;
    liquidForms(s, keep);
  } else if (sc < SUB2MX(ts, 1.0f)) {
    const Result r = vapourTLoop(s, sc, SUBVMX, ts, 1.0e-4f, "SUB   ", 0, true, caller, sub, iprt);
    if (failed(r, s.T, ts, kHighestT, istat)) return;
    vapourForms(s, keep);
  } else {
    xLoopAtTS(s, sc, SUB2MX, 1.0e-4f, "SUB   ", 0, caller, sub, iprt);
    twoPhaseForms(s, keep);
  }
}

void SRMX29(StateF& s, float, float tcrit, const std::string& caller, int iprt, int& istat) {
  if (tsAboveCritical(s, tcrit, istat)) return;
  solveTsWith(kTsWithS, s, caller, "STATE IDX=29", iprt, istat);
}

// ---------------------------------------------------------------------------
// P given
// ---------------------------------------------------------------------------

namespace {

// Entry test: the pressure must lie between the dew pressure of the grid's
// lowest temperature and the critical pressure.
bool pressureOutside(const StateF& s, float pcrit, float& tg, int& istat) {
  // tg is the grid's lowest temperature. The pressure must not fall below the dew pressure there,
  // nor rise above pcrit.
  tg = lowestGridT();
  if (PSATMX(tg, 1.0f) > s.P || s.P > pcrit) {
    istat = 1;
    return true;
  }
  return false;
}

// XMIN search: the lowest quality at which the grid reaches P at its lowest
// temperature. Sets xmin and the bubble-side temperature tb.
void xminSearch(StateF& s, float tg, const std::string& caller, const char* sub, int iprt,
                float& xmin, float& tb) {
  // A bubble pressure at tg at or above P means the low qualities would need temperatures below
  // the grid, so the search looks for the quality x where PSATMX(tg, x) = P, starting from X = 1.
  if (PSATMX(tg, 0.0f) >= s.P) {
    s.X = 1.0f;
    const float p = s.P;
    Loop l = xLoop(0.0f, 1.0f, 1.0e-6f, "P     ", 1);
    l.xname = "XMIN  ";
    l.pertmn = 1.0e-8f;
    iterateTo(
        s.X, p, [&](float x) { return PSATMX(tg, x); }, l, caller, sub, iprt);
    // A small margin of 2e-7 keeps xmin just inside the reachable side, capped at 1. The bubble
    // side is then pinned to tg.
    xmin = std::min(s.X + 2.0e-7f, 1.0f);
    tb = tg;
  } else {
    // Otherwise every quality is reachable, and the bubble side is the true bubble temperature at
    // P.
    xmin = 0.0f;
    tb = STMX(s.P, 0.0f);
  }
}

// Two-phase loop on X at P: each pass the saturation temperature of X goes
// into the T slot (or the TS slot with intoTS).
template <class F>
Result pTwoPhase(StateF& s, float target, F f, float xlow, float xmin, float tol, const char* yname,
                 int itypee, bool intoTS, const std::string& caller, const char* sub, int iprt) {
  // The starting quality is clamped into [xmin, 1].
  s.X = std::min(std::max(s.X, xmin), 1.0f);
  const float p = s.P;
  const Result r = iterate(
      s.X,
      [&](float x, float& y, float& yc) {
        // Each trial quality maps to its own saturation temperature at P, which follows the glide.
        // The property is evaluated there, and the temperature is stored in TS for the SPH and SUB
        // solvers, which copy it to T afterwards.
        const float t = STMX(p, x);
        (intoTS ? s.TS : s.T) = t;
        y = target;
        yc = f(t, x);
      },
      xLoop(xlow, 1.0f, tol, yname, itypee), caller, sub, iprt);
  return r;
}

// P with H, V or S.
struct PGiven {
  unsigned bit;
  float StateF::*field;
  float (*liquid)(float t);
  float (*dew)(float t, float x);
  float (*superheat)(float ts, float t);
  float (*twoPhase)(float t, float x);
  // Separate tolerances for the dome, vapour and liquid loops.
  float tol2, tolV, tolL;
  int itypee;
  bool closeV, closeL, clampL;
  // When set, the dome loop's lower bound is 0 rather than xmin, while xmin is still used to clamp
  // the start.
  bool xlowZero;
  const char* twoName;
  const char* vapName;
  const char* liqName;
};

float h2p(float t, float x) { return x * HVMX(t, x) + (1.0f - x) * HLMX(t, x); }
float v2p(float t, float x) { return x * VOLVMX(t, x) + (1.0f - x) / DLMX(t, x); }
float s2p(float t, float x) { return x * SVAPMX(t, x) + (1.0f - x) * SLMX(t, x); }

void solvePWith(const PGiven& g, StateF& s, float pcrit, const std::string& caller, const char* sub,
                int iprt, int& istat) {
  float tg = 0.0f;
  if (pressureOutside(s, pcrit, tg, istat)) return;
  const unsigned keep = kP | g.bit;
  float xmin = 0.0f, tb = 0.0f;
  xminSearch(s, tg, caller, sub, iprt, xmin, tb);
  // The dew temperature at P sets the vapour-side references. The liquid reference uses tb, which
  // may be pinned to the grid's lowest temperature by xminSearch.
  const float tdew = STMX(s.P, 1.0f);
  const float given = s.*g.field;
  const float lb = g.liquid(tb), dv = g.dew(tdew, 1.0f), sh = g.superheat(tdew, tdew);
  if (lb <= given && given <= dv) {
    const Result r = pTwoPhase(s, given, g.twoPhase, g.xlowZero ? 0.0f : xmin, xmin, g.tol2,
                               g.twoName, g.itypee, false, caller, sub, iprt);
    if (failed(r, s.X, 0.0f, 1.0f, istat)) return;
    // The dome loop wrote the glide temperature into T, and TS takes the same value.
    s.TS = s.T;
    twoPhaseForms(s, keep);
  } else if (given >= sh) {
    s.TS = tdew;
    const Result r = vapourTLoop(s, given, g.superheat, s.TS, g.tolV, g.vapName, g.itypee, g.closeV,
                                 caller, sub, iprt);
    if (failed(r, s.T, s.TS, kHighestT, istat)) return;
    vapourForms(s, keep, false);
  } else if (given < lb) {
    s.TS = tb;
    const Result r = liquidTLoop(s, given, g.liquid, g.tolL, g.liqName, g.itypee, g.closeL, caller,
                                 sub, iprt, g.clampL);
    if (failed(r, s.T, kLowestT, s.TS, istat)) return;
    liquidForms(s, keep);
  } else {
    // Above the dew value but below the superheat value at T = TS, the state is saturated vapour
    // at the dew temperature.
    s.TS = tdew;
    saturatedVapour(s, keep);
  }
}

constexpr PGiven kPWithH{kH, &StateF::H, hl0,  hDew, HSVMX, h2p,      5e-5f,    5e-5f,   5e-5f,
                         0,  true,       true, true, false, "H 2PH ", "H VAP ", "H LIQ "};
// V uses a looser vapour tolerance (1e-5), and its loops take no closing step.
constexpr PGiven kPWithV{kV, &StateF::V, vl0,   vDew, SSVMX, v2p,      1e-6f,    1e-5f,   1e-6f,
                         1,  false,      false, true, false, "V 2PH ", "V VAP ", "V LIQ "};
// S does not clamp the liquid loop, and starts the dome loop from quality 0.
constexpr PGiven kPWithS{kS, &StateF::S, sl0,  sDew,  SVMX, s2p,      3e-7f,    3e-7f,   3e-7f,
                         0,  true,       true, false, true, "S 2PH ", "S VAP ", "S LIQ "};

} // namespace

void SRMX34(StateF& s, float pcrit, float, const std::string& caller, int iprt, int& istat) {
  solvePWith(kPWithH, s, pcrit, caller, "STATE IDX=34", iprt, istat);
}

void SRMX36(StateF& s, float pcrit, float, const std::string& caller, int iprt, int& istat) {
  solvePWith(kPWithV, s, pcrit, caller, "STATE IDX=36", iprt, istat);
}

void SRMX39(StateF& s, float pcrit, float, const std::string& caller, int iprt, int& istat) {
  solvePWith(kPWithS, s, pcrit, caller, "STATE IDX=39", iprt, istat);
}

void SRMX35(StateF& s, float pcrit, float, const std::string& caller, int iprt, int& istat) {
  float tg = 0.0f;
  if (pressureOutside(s, pcrit, tg, istat)) return;
  const unsigned keep = kP | kX;
  const char* sub = "STATE IDX=35";
  const float x = s.X;
  if (x > 1.0f) {
    s.TS = STMX(s.P, 1.0f);
    const Result r = vapourTLoop(s, x, XSVMX, s.TS, 1.0e-7f, "X VAP ", 0, true, caller, sub, iprt);
    if (failed(r, s.T, s.TS, kHighestT, istat)) return;
    vapourForms(s, keep, false);
  } else if (x >= 0.0f) {
    // For quality 0 to 1, TS is the saturation temperature of that quality at P; no loop is
    // needed.
    s.TS = STMX(s.P, x);
    s.T = s.TS;
    twoPhaseForms(s, keep);
  } else {
    s.TS = STMX(s.P, 0.0f);
    // The liquid loop's starting T comes from ruleB1Liquid, using the bubble temperature at P.
    s.T = ruleB1Liquid(s.T, s.TS);
    s.H = hx0(s.TS, x);
    const Result r = liquidTLoop(s, s.H, hl0, 5.0e-5f, "H LIQ ", 0, true, caller, sub, iprt);
    if (failed(r, s.T, kLowestT, s.TS, istat)) return;
    s.SUB = s.TS - s.T;
    s.SPH = liquidSph(s.TS, s.H);
    s.S = SLMX(s.T, 0.0f);
    s.V = 1.0f / DLMX(s.T, 0.0f);
  }
}

void SRMX37(StateF& s, float pcrit, float, const std::string& caller, int iprt, int& istat) {
  float tg = 0.0f;
  if (pressureOutside(s, pcrit, tg, istat)) return;
  const unsigned keep = kP | kSPH;
  const char* sub = "STATE IDX=37";
  const float sph = s.SPH;
  if (sph >= 0.0f) {
    s.TS = STMX(s.P, 1.0f);
    s.T = s.TS + sph;
    vapourForms(s, keep);
    return;
  }
  float xmin = 0.0f, tb = 0.0f;
  xminSearch(s, tg, caller, sub, iprt, xmin, tb);
  // A positive xmin means the pressure lies below the bubble pressure at the grid's lowest
  // temperature, so no liquid branch exists and the negative SPH is sent to the dome.
  bool twoPhase = xmin > 0.0f;
  if (!twoPhase) {
    s.TS = STMX(s.P, 0.0f);
    // Otherwise the state is in the dome when SPH is at least the bubble SPH at the bubble
    // temperature.
    twoPhase = sph >= SPH2MX(s.TS, 0.0f);
  }
  if (!twoPhase) {
    s.H = liquidSphEnthalpy(s.TS, sph);
    const Result r = liquidTLoop(s, s.H, hl0, 5.0e-5f, "H LIQ ", 0, true, caller, sub, iprt);
    if (failed(r, s.T, kLowestT, s.TS, istat)) return;
    s.H = HLMX(s.T, 0.0f);
    s.SUB = s.TS - s.T;
    s.S = SLMX(s.T, 0.0f);
    s.V = 1.0f / DLMX(s.T, 0.0f);
    if (s.SUB == 0.0f) {
      s.X = 0.0f;
    } else {
      const float hl = HLMX(s.TS, 0.0f);
      s.X = std::min((s.H - hl) / (HVMX(s.TS, 0.0f) - hl), 0.0f);
    }
    return;
  }
  pTwoPhase(s, sph, SPH2MX, xmin, xmin, 1.0e-4f, "SPH   ", 0, true, caller, sub, iprt);
  // pTwoPhase was run with intoTS, so the dome temperature is copied from TS into T.
  s.T = s.TS;
  twoPhaseForms(s, keep);
}

void SRMX38(StateF& s, float pcrit, float, const std::string& caller, int iprt, int& istat) {
  float tg = 0.0f;
  if (pressureOutside(s, pcrit, tg, istat)) return;
  const unsigned keep = kP | kSUB;
  const char* sub = "STATE IDX=38";
  const float sc = s.SUB;
  if (sc >= 0.0f) {
    s.TS = STMX(s.P, 0.0f);
    s.T = s.TS - sc;
    liquidForms(s, keep);
    return;
  }
  // The dew temperature is the reference for a negative subcooling: a value below the dew SUB can
  // only be met by superheated vapour.
  s.TS = STMX(s.P, 1.0f);
  if (SUB2MX(s.TS, 1.0f) > sc) {
    const Result r =
        vapourTLoop(s, sc, SUBVMX, s.TS, 1.0e-4f, "SUB   ", 0, true, caller, sub, iprt);
    if (failed(r, s.T, s.TS, kHighestT, istat)) return;
    vapourForms(s, keep);
    return;
  }
  float xmin = 0.0f, tb = 0.0f;
  // The dome case searches xmin only here, so that the quality loop stays within the grid.
  xminSearch(s, tg, caller, sub, iprt, xmin, tb);
  pTwoPhase(s, sc, SUB2MX, xmin, xmin, 1.0e-4f, "SUB   ", 0, true, caller, sub, iprt);
  s.T = s.TS;
  twoPhaseForms(s, keep);
}

} // namespace lnw::fluvap
