// Blend pair solvers whose first given is the temperature T.
#include "BlendSolverCommon.h"
#include "BlendSolvers.h"

namespace lnw::fluvap {

using namespace blend;

namespace {

// Rule B2: start of an iterated TS on the vapour side with T given; sets
// the loop's upper limit.
float ruleB2(const StateF& s, float tcrit, float pcrit, float& tsmax) {
  // The vapour's TS cannot exceed T, so T is the loop's starting upper limit.
  tsmax = s.T;
  float ts = s.TS;
  // The incoming TS is used unless it is above T, below kLowestT or near zero. It is then taken
  // from P when 0.01 ≤ P < pcrit, and is T otherwise.
  if (s.TS > s.T || s.TS < kLowestT || std::fabs(s.TS) <= 0.001f)
    ts = (0.01f <= s.P && s.P < pcrit) ? stmxFrom(s.P, 1.0f, s.T) : s.T;
  if (s.T >= tcrit) tsmax = tcrit;
  // For example, T 350 and tcrit 340 give tsmax 340, so an incoming TS of 345 starts at 340.
  return std::min(ts, tsmax);
}

// Rule B3: saturation temperature and pressure of a subcooled liquid whose
// givens cannot fix them (status 4).
void ruleB3(StateF& s, float tcrit, float pcrit) {
  const float ts0 = incomingOrZeroOnRetry(s.TS), p0 = incomingOrZeroOnRetry(s.P);
  // The incoming TS is used only if it lies above T, at most tcrit, and is not near zero.
  if (ts0 > tcrit || std::fabs(ts0) <= 0.001f || ts0 <= s.T) {
    const float pb = PSATMX(s.T, 0.0f);
    // A pressure at or below the bubble pressure at T, or above pcrit, cannot fix TS. The bubble
    // point at T is used instead.
    if (p0 <= pb || p0 > pcrit) {
      s.P = pb;
      s.TS = s.T;
    } else {
      s.TS = STMX(p0, 0.0f);
    }
  } else {
    s.P = PSATMX(ts0, 0.0f);
  }
}

// T with H, V or S: the three share their regions.
struct Given {
  unsigned bit;
  float StateF::*field;
  float (*liquid)(float t); // bubble-line value at T
  float (*dew)(float t);    // dew-line value at T
  float (*superheat)(float ts, float t);
  float (*twoPhase)(float t, float x);
  float tol;
  int itypee;
  const char* vapName;
  const char* twoName;
};

float hLiq(float t) { return HLMX(t, 0.0f); }
float hDew(float t) { return HVMX(t, 1.0f); }
// This is the lever-rule mix. The liquid part of v2 is 1 / density.
float h2(float t, float x) { return (1.0f - x) * HLMX(t, x) + x * HVMX(t, x); }
float vLiq(float t) { return 1.0f / DLMX(t, 0.0f); }
float vDew(float t) { return VOLVMX(t, 1.0f); }
float v2(float t, float x) { return (1.0f - x) / DLMX(t, x) + x * VOLVMX(t, x); }
float sLiq(float t) { return SLMX(t, 0.0f); }
float sDew(float t) { return SVAPMX(t, 1.0f); }
float s2(float t, float x) { return (1.0f - x) * SLMX(t, x) + x * SVAPMX(t, x); }

void solveTWith(const Given& g, StateF& s, float pcrit, float tcrit, const std::string& caller,
                const char* sub, int iprt, int& istat) {
  const unsigned keep = kT | g.bit;
  // This is a reference, so writing it changes the given field in s.
  float& given = s.*g.field;
  const bool below = s.T < tcrit;
  // Above tcrit, lt, vt and st are all -1e20. Any given then exceeds st and takes the vapour
  // branch.
  const float lt = below ? g.liquid(s.T) : -1e20f;
  // A given below the bubble-line value means compressed liquid. Status is 4, V, H and S are taken
  // from the saturated liquid at T, and the given is set to lt.
  if (given < lt) {
    istat = 4;
    s.V = 1.0f / DLMX(s.T, 0.0f);
    s.H = HLMX(s.T, 0.0f);
    s.S = SLMX(s.T, 0.0f);
    given = lt;
    ruleB3(s, tcrit, pcrit);
    s.SUB = s.TS - s.T;
    liquidXSph(s, kT | kH);
    return;
  }
  const float vt = below ? g.dew(s.T) : -1e20f;
  const float st = below ? g.superheat(s.T, s.T) : -1e20f;
  // A given above the value at TS = T means superheated vapour. TS is searched below T, up to
  // tsmax.
  if (given > st) {
    float tsmax = 0.0f;
    s.TS = ruleB2(s, tcrit, pcrit, tsmax);
    const float target = given, t = s.T;
    const Result r = iterateTo(
        s.TS, target, [&](float ts) { return g.superheat(ts, t); },
        tLoop("TS    ", kLowestT, tsmax, g.tol, g.vapName, g.itypee), caller, sub, iprt);
    // The failure bound is tcrit, although the loop's upper limit was tsmax.
    if (failed(r, s.TS, kLowestT, tcrit, istat)) return;
    vapourForms(s, keep, false);
    return;
  }
  // Between the dew-line and grid values at TS = T, the state is saturated vapour.
  if (vt <= given && given <= st) {
    s.TS = s.T;
    saturatedVapour(s, keep);
    return;
  }
  s.TS = s.T;
  // Otherwise the state is two-phase at TS = T and the quality is solved.
  const Result r =
      qualityLoop(s, s.T, given, g.twoPhase, g.tol, g.twoName, g.itypee, 201, caller, sub, iprt);
  if (failed(r, s.X, 0.0f, 1.0f, istat)) return;
  twoPhaseForms(s, keep);
}

} // namespace

void SRMX12(StateF& s, float, float tcrit, const std::string&, int, int& istat) {
  // A TS above tcrit is rejected with status 1.
  if (s.TS > tcrit) {
    istat = 1;
    return;
  }
  if (s.T >= s.TS) {
    vapourForms(s, kT | kTS);
    // T equal to TS is flagged status 3 with X 1.
    if (s.T - s.TS == 0.0f) {
      istat = 3;
      s.X = 1.0f;
    }
  } else {
    liquidForms(s, kT | kTS);
  }
}

void SRMX13(StateF& s, float pcrit, float, const std::string& caller, int iprt, int& istat) {
  // A pressure outside 0.0001..pcrit is rejected with status 1.
  if (s.P < 0.0001f || s.P > pcrit) {
    istat = 1;
    return;
  }
  const unsigned keep = kT | kP;
  const float tdew = STMX(s.P, 1.0f);
  // A T at or above the dew temperature at P is vapour with that TS.
  if (s.T >= tdew) {
    s.TS = tdew;
    vapourForms(s, keep);
    return;
  }
  // A bubble pressure at T below P means subcooled liquid, with TS taken from P.
  if (PSATMX(s.T, 0.0f) < s.P) {
    s.TS = STMX(s.P, 0.0f);
    liquidForms(s, keep);
    return;
  }
  s.TS = s.T;
  // The starting X is clipped into (0, 1]. X at or below 0 starts at 1.0e-7.
  s.X = s.X > 1.0f ? 1.0f : (s.X <= 0.0f ? 1.0e-7f : s.X);
  const float p = s.P, t = s.T;
  const Result r = iterateTo(
      s.X, p, [&](float x) { return PSATMX(t, x); }, xLoop(0.0f, 1.0f, 1.0e-6f, "P     ", 1),
      caller, "STATE IDX=13", iprt);
  if (failed(r, s.X, 0.0f, 1.0f, istat)) return;
  twoPhaseForms(s, keep);
}

void SRMX14(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  static const Given g{kH, &StateF::H, hLiq, hDew, HSVMX, h2, 5.0e-5f, 0, "H VAP ", "H 2PH "};
  solveTWith(g, s, pcrit, tcrit, caller, "STATE IDX=14", iprt, istat);
}

void SRMX16(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  // V uses a tolerance of 1.0e-6 and itypee 1; H and S use 0.
  static const Given g{kV, &StateF::V, vLiq, vDew, SSVMX, v2, 1.0e-6f, 1, "V VAP ", "V 2PH "};
  solveTWith(g, s, pcrit, tcrit, caller, "STATE IDX=16", iprt, istat);
}

void SRMX19(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  static const Given g{kS, &StateF::S, sLiq, sDew, SVMX, s2, 3.0e-7f, 0, "S VAP ", "S 2PH "};
  solveTWith(g, s, pcrit, tcrit, caller, "STATE IDX=19", iprt, istat);
}

void SRMX15(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  const unsigned keep = kT | kX;
  const float t = s.T;
  // A quality from 0 to 1 is two-phase at TS = T, valid only up to tcrit.
  if (0.0f <= s.X && s.X <= 1.0f) {
    if (t > tcrit) {
      istat = 1;
      return;
    }
    s.TS = t;
    twoPhaseForms(s, keep);
    return;
  }
  if (s.X < 0.0f) {
    if (t > tcrit) {
      istat = 1;
      return;
    }
    s.H = HLMX(t, 0.0f);
    // An incoming TS above tcrit, near zero or not above T is replaced by the TS from P, or by T,
    // and is never below T.
    if (s.TS > tcrit || std::fabs(s.TS) <= 0.001f || s.TS <= t) {
      const float p0 = s.P;
      s.TS = (PSATMX(t, 0.0f) < p0 && p0 <= pcrit) ? STMX(p0, 0.0f) : t;
      if (s.TS < t) s.TS = t;
    }
    const float x = s.X, h = s.H;
    const auto yc = [x](float ts) {
      const float hl = HLMX(ts, 0.0f);
      // yc is the enthalpy at quality x between the values HVMX and HLMX give at quality 0. It is
      // matched against the saturated-liquid enthalpy at T.
      return (HVMX(ts, 0.0f) - hl) * x + hl;
    };
    Loop l = tLoop("TS    ", t, tcrit, 5.0e-5f, "H LIQ ");
    l.icntnu = 1;
    const Result r = iterateTo(s.TS, h, yc, l, caller, "STATE IDX=15", iprt);
    // The closing step is allowed only when stepping back by kStep stays at or above T. The result
    // is clamped to T.
    s.TS = std::max(closingStep(s.TS, r.error, yc, s.TS - kStep >= t), t);
    if (failed(r, s.TS, t, tcrit, istat)) return;
    s.P = PSATMX(s.TS, 0.0f);
    s.S = SLMX(t, 0.0f);
    s.V = 1.0f / DLMX(t, 0.0f);
    s.SUB = s.TS - t;
    s.SPH = liquidSph(s.TS, s.H);
    return;
  }
  float tsmax = t;
  if (t > tcrit) {
    tsmax = tcrit;
    // Above tcrit, TS is capped there. Status 6 is set when X is below the grid quality at tcrit.
    if (s.X < XSVMX(tcrit, t)) istat = 6;
  }
  if (s.TS > tsmax || s.TS < kLowestT || std::fabs(s.TS) < 0.001f) {
    const float p0 = s.P;
    s.TS = (p0 < 0.01f || PSATMX(tsmax, 1.0f) < p0) ? tsmax : stmxFrom(p0, 1.0f, tsmax);
  }
  s.TS = std::min(s.TS, tsmax);
  const float x = s.X;
  const Result r = iterateTo(
      s.TS, x, [&](float ts) { return XSVMX(ts, t); },
      tLoop("TS    ", kLowestT, tsmax, 1.0e-7f, "X VAP "), caller, "STATE IDX=15", iprt);
  // The vapour values are formed before the failure check, so they are present even when the loop
  // failed.
  vapourForms(s, keep, false);
  failed(r, s.TS, kLowestT, tsmax, istat);
}

void SRMX17(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  const unsigned keep = kT | kSPH;
  const float t = s.T, sph = s.SPH;
  if (sph >= 0.0f) {
    // For a non-negative SPH the vapour's TS is simply T − SPH.
    s.TS = t - sph;
    if (s.TS > tcrit) {
      istat = 1;
      return;
    }
    vapourForms(s, keep);
    return;
  }
  if (t > tcrit) {
    istat = 1;
    return;
  }
  // An SPH at or below the bubble value at T gives the bubble point at T. SPH is replaced by that
  // value.
  if (sph <= SPH2MX(t, 0.0f)) {
    s.TS = t;
    s.X = 0.0f;
    s.P = PSATMX(t, 0.0f);
    s.H = HLMX(t, 0.0f);
    s.S = SLMX(t, 0.0f);
    s.V = 1.0f / DLMX(t, 0.0f);
    s.SPH = SPH2MX(t, 0.0f);
    s.SUB = 0.0f;
    return;
  }
  // An SPH at or above the bubble-point SPH at tcrit is two-phase at once. Otherwise status 5 is
  // set and the incoming TS and P are tested.
  bool twoPhase = sph >= SPH2MX(tcrit, 0.0f);
  if (!twoPhase) {
    istat = 5;
    const float pb = PSATMX(t, 0.0f), ts0 = s.TS, p0 = s.P;
    const float ats = std::fabs(ts0);
    twoPhase =
        (ats < 0.001f && (std::fabs(p0 - pb) < 0.002f || p0 < 0.01f || p0 > pcrit)) ||
        (ats > 0.001f && std::fabs(t - ts0) < 0.001f) ||
        ((ts0 - t <= 0.001f || ats <= 0.001f) && (p0 - pb <= 0.002f || p0 <= 0.01f || p0 >= pcrit));
    if (!twoPhase) {
      // The liquid branch runs only when the enthalpy implied at tcrit does not exceed the liquid
      // enthalpy at T.
      if (liquidSphEnthalpy(tcrit, sph) <= HLMX(t, 0.0f)) {
        if (ts0 < tcrit && ats > 0.001f && ts0 > t)
          s.TS = ts0;
        else if (pb < p0 && p0 < pcrit)
          s.TS = STMX(p0, 0.0f);
        else
          s.TS = t;
        s.H = HLMX(t, 0.0f);
        s.V = 1.0f / DLMX(t, 0.0f);
        const float h = s.H;
        float hv = 0.0f;
        const Result r = iterate(
            s.TS,
            [&](float ts, float& y, float& c) {
              y = h;
              hv = HVMX(ts, 0.0f);
              // The computed value is the dew enthalpy plus CPV·SPH, matched to the liquid
              // enthalpy at T.
              c = CPVMX(ts, 0.0f) * sph + hv;
            },
            tLoop("TS    ", t, tcrit, 5.0e-5f, "H LIQ "), caller, "STATE IDX=17", iprt);
        if (failed(r, s.TS, t, tcrit, istat)) return;
        s.P = PSATMX(s.TS, 0.0f);
        s.S = SLMX(t, 0.0f);
        s.SUB = s.TS - t;
        if (s.SUB == 0.0f) {
          s.X = 0.0f;
        } else {
          const float hl = HLMX(s.TS, 0.0f);
          // X is a negative lever quality, capped at 0.
          s.X = std::min((s.H - hl) / (hv - hl), 0.0f);
        }
        return;
      }
      // Falling through to the two-phase solve clears status 5.
      istat = 0;
    }
  }
  s.TS = t;
  const Result r =
      qualityLoop(s, t, sph, SPH2MX, 1.0e-4f, "SPH   ", 0, 201, caller, "STATE IDX=17", iprt);
  (void)r; // no failure check: the root finder's answer is used
  twoPhaseForms(s, keep);
}

void SRMX18(StateF& s, float, float tcrit, const std::string& caller, int iprt, int& istat) {
  const unsigned keep = kT | kSUB;
  const float t = s.T, sub = s.SUB;
  if (sub >= 0.0f) {
    s.TS = t + sub;
    if (s.TS > tcrit) {
      istat = 1;
      return;
    }
    liquidForms(s, keep);
    return;
  }
  float tsmax = t, subd = 0.0f;
  if (t <= tcrit) {
    subd = SUB2MX(t, 1.0f);
  } else {
    // Above tcrit, an SUB above the dew value at tcrit is rejected with status 1.
    if (sub > SUB2MX(tcrit, 1.0f)) {
      istat = 1;
      return;
    }
    // Above the critical temperature only a vapour has a subcooling: every
    // SUB the check above lets through is the vapour's, TS up to TCRIT.
    subd = 1e20f;
    tsmax = tcrit;
  }
  if (sub < subd) {
    if (s.TS >= tsmax || s.TS <= kLowestT || std::fabs(s.TS) <= 0.001f) {
      const float p0 = s.P;
      // Without a usable TS or P, the start is half of tsmax, or halfway to kLowestT when T ≤ 0.
      const float fallback = t <= 0.0f ? (t + kLowestT) / 2.0f : tsmax / 2.0f;
      s.TS = (p0 > 0.01f && PSATMX(tsmax, 1.0f) > p0) ? stmxFrom(p0, 1.0f, fallback) : fallback;
    }
    const Result r = iterateTo(
        s.TS, sub, [&](float ts) { return SUBVMX(ts, t); },
        tLoop("TS    ", kLowestT, tsmax, 1.0e-4f, "SUB   "), caller, "STATE IDX=18", iprt);
    // The vapour's TS is bounded by kLowestT and tsmax.
    if (failed(r, s.TS, kLowestT, tsmax, istat)) return;
    vapourForms(s, keep);
    return;
  }
  // Otherwise the state is two-phase at TS = T, with the quality fitted to SUB.
  s.TS = t;
  const Result r =
      qualityLoop(s, t, sub, SUB2MX, 1.0e-4f, "SUB   ", 0, 201, caller, "STATE IDX=18", iprt);
  (void)r; // no failure check
  twoPhaseForms(s, keep);
}

} // namespace lnw::fluvap
