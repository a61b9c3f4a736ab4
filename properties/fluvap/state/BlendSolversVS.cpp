// Blend pair solvers of V, SPH, SUB and S: neither T, TS, P, H nor X is
// given, so each iterates the saturation temperature, passing through the
// regions that the givens name at each trial temperature.
#include "BlendSolverCommon.h"
#include "BlendSolvers.h"
#include "Diagnostics.h"
#include "PropertyFunctions.h"

namespace lnw::fluvap {

using namespace blend;

namespace {

// The quality closing step of 1e-5: forward below 1e-5, else backward.
template <class F> float qualityStep(float x, float error, F f) {
  // Solves blend states from pairs among V, SPH, SUB and S. The liquid or superheated cases are
  // settled first, by a one-dimensional TS loop or a closed form; the remaining cases get an outer
  // loop on TS. Each outer trial writes s.TS and runs an inner solve, innerX for quality in the
  // dome or innerVapourT for temperature in the vapour, so s.X or s.T ends up from the last trial.
  // The inner result is checked before the outer one, and a forms helper then fills the rest with
  // keep. Some istat values (4, 7, 9, 10) are only flags that let solving continue.
  return closingStep(x, error, f, !(x - 1.0e-5f < 0.0f), 1.0e-5f);
}

// Two-phase finish at (TS, X) for solvers whose givens are not in the dome's
// closed forms; `keep` names the givens.
void domeFinish(StateF& s, unsigned keep) {
  // In the dome, T always equals the saturation temperature.
  s.T = s.TS;
  twoPhaseForms(s, keep);
}

} // namespace

void SRMX67(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  if (s.V < kLowestV) {
    istat = 1;
    return;
  }
  const char* sub = "STATE IDX=67";
  const unsigned keep = kV | kSPH;
  const float ts0 = s.TS;
  // ruleW4 picks a starting TS from whatever TS, P and X the state holds.
  s.TS = ruleW4(s.TS, s.P, s.X, tcrit, pcrit);
  // The start counts as known when ruleW4 returned something other than tcrit/2, or when the
  // incoming TS lay strictly between kLowestT and tcrit and was farther than 0.001 from zero.
  const bool known =
      s.TS != tcrit / 2.0f || (kLowestT < ts0 && ts0 < tcrit && std::fabs(ts0) > 0.001f);
  const float start = s.TS;
  const float v = s.V, sph = s.SPH;
  if (sph >= 0.0f) {
    const Result r = tsLoop(
        s, [sph](float ts) { return SSVMX(ts, ts + sph); }, v, tcrit, 1.0e-5f, "V VAP ", 1, 201,
        caller, sub, iprt);
    if (failed(r, s.TS, kLowestT, tcrit, istat)) return;
    s.T = s.TS + sph;
    vapourForms(s, keep, false);
    return;
  }
  float ta = tcrit;
  bool liquid = false;
  // A liquid answer is possible only when v is below the bubble volume at tcrit. The bubble
  // temperature with volume v is found first, and a failure there is recorded without stopping.
  if (1.0f / DLMX(tcrit, 0.0f) > v) {
    s.T = start;
    const Result rv = iterateTo(
        s.T, v, [&](float t) { return 1.0f / DLMX(t, 0.0f); },
        tLoop("T     ", kLowestT, tcrit, 1.0e-5f, "V LIQ ", 1), caller, sub, iprt);
    noteFailure(rv, istat);
    ta = s.T;
    s.H = HLMX(s.T, 0.0f);
    const float t = s.T;
    // If sph is at least the bubble SPH at that temperature, the liquid route is taken with TS no
    // lower than that temperature.
    if (SPH2MX(t, 0.0f) <= sph) {
      s.TS = start < t ? t : start;
      liquid = true;
    } else if (liquidSphEnthalpy(start + 0.05f, sph) - liquidSphEnthalpy(start - 0.05f, sph) >
               0.0f) {
      float tmax = tcrit - 2.0f;
      iterateTo(
          tmax, 0.0f,
          [&](float tm) {
            return (liquidSphEnthalpy(tm + 0.05f, sph) - liquidSphEnthalpy(tm - 0.05f, sph)) *
                   10.0f;
          },
          tLoop("TMAX  ", t, tcrit, 2.0e-4f, "DHDT  "), caller, sub, iprt);
      // The flag is istat 9; the liquid route is still taken when the start is known and lies
      // above the liquid temperature.
      if (liquidSphEnthalpy(tmax, sph) > s.H) {
        istat = 9;
        if (known && start > t) {
          s.TS = start;
          liquid = true;
        }
      }
    }
  }
  if (liquid) {
    const float t = s.T, h = s.H;
    float hv = 0.0f;
    // TS is solved so that the dew enthalpy plus CPVMX times the negative SPH equals the liquid
    // enthalpy at T.
    const Result r = iterate(
        s.TS,
        [&](float ts, float& y, float& c) {
          y = h;
          hv = HVMX(ts, 0.0f);
          c = hv + CPVMX(ts, 0.0f) * sph;
        },
        tLoop("TS    ", t, tcrit, 5.0e-5f, "H LIQ "), caller, sub, iprt);
    if (failed(r, s.TS, t, tcrit, istat)) return;
    s.P = PSATMX(s.TS, 0.0f);
    s.SUB = s.TS - t;
    s.S = SLMX(t, 0.0f);
    if (s.SUB == 0.0f) {
      s.X = 0.0f;
    } else {
      const float hl = HLMX(s.TS, 0.0f);
      s.X = std::min((h - hl) / (hv - hl), 0.0f);
    }
    return;
  }
  // The top of the dome search is lowered to the TS where the bubble SPH equals sph, for which
  // TSMAX is searched from ta - 2.
  if (SPH2MX(ta, 0.0f) > sph) {
    float tsmax = ta - 2.0f;
    const Result rb = iterateTo(
        tsmax, sph, [&](float t) { return SPH2MX(t, 0.0f); },
        tLoop("TSMAX ", kLowestT, ta, 1.0e-4f, "SPHSAT"), caller, sub, iprt);
    noteFailure(rb, istat);
    ta = tsmax;
  }
  if (s.TS > ta) s.TS = ta;
  Result inner;
  // Each TS trial first solves the quality that matches SPH, then compares the two-phase volume vx
  // with v.
  const Result outer = iterateTo(
      s.TS, v,
      [&](float ts) {
        s.TS = ts;
        inner = innerX(s, sph, SPH2MX, 1.0e-4f, "SPH2PH", 201, caller, sub, iprt);
        return vx(ts, s.X);
      },
      tLoop("TS    ", kLowestT, ta, 1.0e-5f, "V 2-PH", 1, 202), caller, sub, iprt);
  if (failed(inner, s.X, 0.0f, 1.0f, istat)) return;
  if (failed(outer, s.TS, kLowestT, tcrit, istat)) return;
  domeFinish(s, keep);
}

void SRMX68(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  if (s.V < kLowestV) {
    istat = 1;
    return;
  }
  const char* sub = "STATE IDX=68";
  const unsigned keep = kV | kSUB;
  s.TS = ruleW4(s.TS, s.P, s.X, tcrit, pcrit);
  const float v = s.V, sc = s.SUB;
  if (sc >= 0.0f) {
    const Result r = tsLoop(
        s, [sc](float ts) { return 1.0f / DLMX(ts - sc, 0.0f); }, v, tcrit, 1.0e-5f, "V LIQ ", 1,
        201, caller, sub, iprt);
    if (failed(r, s.TS, kLowestT, tcrit, istat)) return;
    s.T = s.TS - sc;
    liquidForms(s, keep);
    return;
  }
  // hc extends the critical enthalpy at quality 1 by the liquid heat capacity times the
  // subcooling; a negative SUB raises it.
  const float hc = HLMX(tcrit, 1.0f) - CPLMX(tcrit, 1.0f) * sc;
  if (HSVMX(tcrit, kHighestT) > hc) {
    float vc = 0.0f;
    // If hc lies above the dew enthalpy at tcrit, vc is taken from the superheat grid at the
    // temperature where the enthalpy reaches hc. Otherwise vc comes from the lever rule inside the
    // dome.
    if (hc > HVMX(tcrit, 1.0f)) {
      s.T = tcrit;
      Loop l = tLoop("T     ", tcrit, kHighestT, 5.0e-5f, "HMAX  ");
      l.pertmx = 100.0f;
      const auto f = [tcrit](float t) { return HSVMX(tcrit, t); };
      const Result r = iterateTo(s.T, hc, f, l, caller, sub, iprt);
      s.T = closingStep(s.T, r.error, f, s.T - kStep > tcrit);
      vc = SSVMX(tcrit, std::max(s.T, tcrit));
    } else {
      const float hl = HLMX(tcrit, 1.0f);
      const float xc = (hc - hl) / (HVMX(tcrit, 1.0f) - hl), xcc = cut01(xc);
      const float vl = 1.0f / DLMX(tcrit, xcc);
      vc = vl + xc * (VOLVMX(tcrit, xcc) - vl);
    }
    // A volume below this critical reference sets istat 7 but does not stop the solve.
    if (v < vc) istat = 7;
  }
  // Step down from a start on the wrong side of the givens: a volume above
  // the dew line's, or a subcooling that the vapour does not reach below
  // 600 F (both come within reach at lower saturation temperatures).
  for (;;) {
    const bool dome = SUB2MX(s.TS, 1.0f) < sc;
    if (!(dome ? VOLVMX(s.TS, 1.0f) < v : SUBVMX(s.TS, kHighestT) > sc)) break;
    s.TS -= 40.0f;
    // The step-down stops with istat 1 once TS reaches kLowestT.
    if (s.TS <= kLowestT) {
      istat = 1;
      return;
    }
  }
  bool dome = false;
  Result inner;
  const Result outer = iterateTo(
      s.TS, v,
      [&](float ts) {
        s.TS = ts;
        // The route is chosen again at each trial, and the flag left by the last trial decides
        // which results are checked.
        dome = SUB2MX(ts, 1.0f) < sc;
        if (dome) {
          inner = innerX(s, sc, SUB2MX, 1.0e-4f, "SUB2PH", 201, caller, sub, iprt);
          // The inner quality gets a closing step and is clipped to [0,1] before the volume is
          // evaluated.
          s.X = cut01(qualityStep(s.X, inner.error, [ts](float q) { return SUB2MX(ts, q); }));
          return vx(ts, s.X);
        } else {
          inner = innerVapourT(s, sc, SUBVMX, 1.0e-4f, "SUBVAP", 201, caller, sub, iprt,
                               VapourClose::Strict);
          return SSVMX(ts, s.T);
        }
      },
      tLoop("TS     ", kLowestT, tcrit, 1.0e-5f, "V VAP ", 1, 202), caller, sub, iprt);
  if (dome) {
    if (failed(inner, s.X, 0.0f, 1.0f, istat)) return;
    if (failed(outer, s.TS, kLowestT, tcrit, istat)) return;
    domeFinish(s, keep);
    // A quality of exactly 0 sits on the bubble, where the subcooling is zero.
    if (s.X == 0.0f) s.SUB = 0.0f;
    return;
  }
  if (failed(inner, s.T, s.TS, kHighestT, istat)) return;
  if (failed(outer, s.TS, kLowestT, tcrit, istat)) return;
  vapourForms(s, keep);
}

void SRMX69(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  if (s.V < kLowestV) {
    istat = 1;
    return;
  }
  const char* sub = "STATE IDX=69";
  const unsigned keep = kV | kS;
  const float v = s.V;
  float tl = tcrit;
  // The liquid case applies only when v is below the bubble volume at tcrit. tl is the bubble
  // temperature with that volume.
  if (1.0f / DLMX(tcrit, 0.0f) > v) {
    tl = tcrit / 2.0f;
    const Result r = iterateTo(
        tl, v, [&](float t) { return 1.0f / DLMX(t, 0.0f); },
        tLoop("TL    ", kLowestT, tcrit, 1.0e-5f, "V LIQ ", 1), caller, sub, iprt);
    noteFailure(r, istat);
    const float sl = SLMX(tl, 0.0f);
    // An S within 3e-6 of the liquid entropy at tl sets istat 4 unless istat is already set. A
    // larger S is clamped to that entropy and flagged 10; both cases finish as compressed liquid.
    if (std::fabs(s.S - sl) < 3.0e-6f || s.S > sl) {
      if (std::fabs(s.S - sl) < 3.0e-6f) {
        if (istat == 0) istat = 4;
      } else {
        s.S = sl;
        istat = 10;
      }
      s.TS = compressedLiquidTS(s, tl, tcrit, pcrit);
      s.P = PSATMX(s.TS, 0.0f);
      s.H = HLMX(tl, 0.0f);
      s.T = tl;
      s.SUB = s.TS - tl;
      liquidXSph(s, keep | kH);
      return;
    }
  }
  const float sv = s.S;
  // tl becomes the liquid temperature for the given entropy and serves as the upper bound of the
  // TS loop.
  tl = liquidTemperatureFor(
      tl, sv, [](float t) { return SLMX(t, 0.0f); }, 3.0e-7f, "S LIQ ", caller, sub, iprt, istat);
  ruleW6(s, tl, tcrit);
  s.T = tl;
  enum { kVapour, kDome, kSaturated } route = kDome;
  Result inner;
  const Result outer = iterate(
      s.TS,
      [&](float ts, float& y, float& c) {
        s.TS = ts;
        // istat is reset at every trial, which clears flags set before the loop.
        istat = 0;
        y = v;
        if (sv > SVMX(ts, ts)) {
          route = kVapour;
          inner = innerVapourT(s, sv, SVMX, 3.0e-7f, "S VAP ", 201, caller, sub, iprt,
                               VapourClose::Strict, true);
          c = SSVMX(ts, s.T);
        } else if (sv > SVAPMX(ts, 1.0f)) {
          route = kSaturated;
          // Setting c equal to y gives this trial no mismatch.
          c = y;
        } else {
          route = kDome;
          // The lever-rule quality from entropy, with properties taken at the clipped quality. The
          // inner loop looks for the fixed point q = xs(q) over -10..10, so it may leave the dome.
          const auto xs = [&](float q) {
            const float qc = cut01(q), sl = SLMX(ts, qc);
            return (sv - sl) / (SVAPMX(ts, qc) - sl);
          };
          const Result r = iterate(
              s.X,
              [&](float q, float& yy, float& cc) {
                yy = q;
                cc = xs(q);
              },
              xLoop(-10.0f, 10.0f, 1.0e-7f, "X 2PH "), caller, sub, iprt);
          // A secant step of 1e-5 on the residual q - xs(q) refines the quality.
          const float e = (s.X + 1.0e-5f) - xs(s.X + 1.0e-5f);
          const float d = (e - r.error) / 1.0e-5f;
          if (d != 0.0f && std::isfinite(d)) s.X = s.X - r.error / d;
          const float xc = cut01(s.X), vl = 1.0f / DLMX(ts, xc);
          // The unclipped X extrapolates the volume linearly beyond the dome ends.
          c = vl + s.X * (VOLVMX(ts, xc) - vl);
        }
      },
      tLoop("TS     ", kLowestT, tl, 1.0e-5f, "V VAP ", 1, 202), caller, sub, iprt);
  if (route == kSaturated) {
    saturatedVapour(s, keep);
    return;
  }
  if (route == kVapour) {
    if (failed(inner, s.T, s.TS, kHighestT, istat)) return;
    if (failed(outer, s.TS, kLowestT, tl, istat)) return;
    vapourForms(s, keep);
    return;
  }
  if (failed(outer, s.TS, kLowestT, tl, istat)) return;
  const float ts = s.TS, xc = cut01(s.X);
  s.T = ts;
  s.P = PSATMX(ts, xc);
  // Qualities outside [0,1] are clamped to the bubble or dew values after the loop.
  if (s.X <= 0.0f) {
    s.X = 0.0f;
    s.H = HLMX(ts, 0.0f);
    s.SUB = 0.0f;
    s.SPH = SPH2MX(ts, 0.0f);
  } else if (s.X > 1.0f) {
    s.X = 1.0f;
    s.H = HVMX(ts, 1.0f);
    s.SUB = SUB2MX(ts, 1.0f);
    s.SPH = 0.0f;
  } else {
    s.H = hx(ts, s.X);
    s.SPH = SPH2MX(ts, s.X);
    s.SUB = SUB2MX(ts, s.X);
  }
  // SPH and SUB can never be positive inside the dome.
  if (s.SPH > 0.0f) s.SPH = 0.0f;
  if (s.SUB > 0.0f) s.SUB = 0.0f;
}

void SRMX78(StateF& s, float pcrit, float tcrit, const std::string& caller, int iprt, int& istat) {
  const char* sub = "STATE IDX=78";
  const unsigned keep = kSPH | kSUB;
  s.TS = ruleW4(s.TS, s.P, s.X, tcrit, pcrit);
  const float sph = s.SPH, sc = s.SUB;
  if (sph >= 0.0f) {
    const auto f = [sph](float ts) { return SUBVMX(ts, ts + sph); };
    if (!closedTsLoop(s, f, sc, sph, tcrit, 1.0e-4f, "SUBVAP", caller, sub, iprt, istat)) return;
    vapourForms(s, keep, false);
    return;
  }
  if (sc < 0.0f) {
    // TS steps down by 40 until the dew subcooling reaches sc. Reaching kLowestT stops the run.
    while (SUB2MX(s.TS, 1.0f) > sc) {
      s.TS -= 40.0f;
      if (!(s.TS > kLowestT)) runStop("IN SRMX78 DUE TO BAD SUBCOOLING");
    }
    // Each TS trial solves the quality for sc, applies a closing step, and compares SPH2MX at that
    // quality with sph.
    const Result outer = iterate(
        s.TS,
        [&](float ts, float& y, float& c) {
          s.TS = ts;
          const Result in = innerX(s, sc, SUB2MX, 1.0e-4f, "SUB2PH", 202, caller, sub, iprt);
          noteFailure(in, istat);
          s.X = qualityStep(s.X, in.error, [ts](float q) { return SUB2MX(ts, q); });
          y = sph;
          c = SPH2MX(ts, s.X);
        },
        tLoop("TS    ", kLowestT, tcrit, 1.0e-4f, "SPH2PH"), caller, sub, iprt);
    if (failed(outer, s.TS, kLowestT, tcrit, istat)) return;
    domeFinish(s, keep);
    return;
  }
  // Here sph < 0 and sc >= 0: TS is found where the liquid enthalpy at T = TS - sc equals the
  // enthalpy implied by sph.
  const auto target = [sc](float ts) { return HLMX(ts - sc, 0.0f); };
  const auto f = [sph](float ts) { return liquidSphEnthalpy(ts, sph); };
  const Result r = iterate(
      s.TS,
      [&](float ts, float& y, float& c) {
        s.T = ts - sc;
        s.H = y = target(ts);
        c = f(ts);
      },
      tLoop("TS    ", kLowestT, tcrit, 5.0e-5f, "H LIQ "), caller, sub, iprt);
  // A backward difference over kStep gives a Newton correction to TS, applied only when the slope
  // is finite and nonzero.
  const float d = (r.error - (target(s.TS - kStep) - f(s.TS - kStep))) / kStep;
  if (d != 0.0f && std::isfinite(d)) s.TS = s.TS - r.error / d;
  // T follows the corrected TS before the failure check.
  s.T = s.TS - sc;
  if (failed(r, s.TS, kLowestT, tcrit, istat)) return;
  s.P = PSATMX(s.TS, 0.0f);
  s.H = HLMX(s.T, 0.0f);
  const float hl = HLMX(s.TS, 0.0f);
  s.X = std::min((s.H - hl) / (HVMX(s.TS, 0.0f) - hl), 0.0f);
  s.S = SLMX(s.T, 0.0f);
  s.V = 1.0f / DLMX(s.T, 0.0f);
}

} // namespace lnw::fluvap
