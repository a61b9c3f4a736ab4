#include "PropertyFunctions.h"

#include <cmath>
#include <string>

#include "BlendGrid.h"
#include "BlendSolverCommon.h"
#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "fluvap/Rprop.h"

namespace lnw::fluvap {

namespace {

bool pureSelected() { return ctx().mxReftype == "PURE"; }

// Blend branch of a superheat member: the tables' column at (TS, T); below
// the dew point there is no superheated vapour and the request is refused.
float superheatColumn(const char* function, int column, float ts, float t) {
  if (t < ts) runStop(std::string("IN ") + function + ", T LESS THAN TDEW");
  return shLookup(column, ts, t);
}

// The state at temperature t2 and volume v, or false when it cannot be fixed.
bool stateAtVolume(const char* caller, float ts, float t2, float v, StateF& s) {
  s = StateF{};
  s.T = t2;
  s.TS = ts;
  s.V = v;
  int istat = 0;
  STATE_REF(s, caller, 1, 6, 0, 0, ctx().mxNref, istat);
  return istat != 1 && istat != 2;
}

// cv of the vapour at (TS, T) by the internal-energy difference over 0.25 F
// at constant volume; p and v are the state's pressure and volume. The step
// goes down when going up would pass the critical temperature, or when the
// state above cannot be fixed (close below the critical point). Returns false
// when neither neighbouring state can be fixed. ts is handed to the state
// front end and receives the saturation temperature of the state it returns.
bool vapourCv(const char* caller, float& ts, float t, float p, float v, float& cv) {
  bool up = !(TCRITX(ctx().mxNref) < t + 0.25f);
  StateF s;
  if (!stateAtVolume(caller, ts, up ? t + 0.25f : t - 0.25f, v, s)) {
    up = !up;
    if (!stateAtVolume(caller, ts, up ? t + 0.25f : t - 0.25f, v, s)) return false;
  }
  ts = s.TS;
  const float u2 = s.H - s.V * s.P * 144.0f / 778.16f;
  const float u = HSVX(t, p, v) - v * p * 144.0f / 778.16f;
  cv = up ? 4.0f * (u2 - u) : -4.0f * (u2 - u);
  return true;
}

// Vapour specific heat at saturation (T, X).
float saturatedVapourCp(float t, float x) {
  if (!pureSelected()) return CPVMX(t, x);
  (void)x;
  return CPVX(t, PSATX(t));
}

} // namespace

float CPLMX(float t, float x) {
  if (!pureSelected()) return satLookup(kTrCpL, t, x);
  (void)x;
  return CPLX(t);
}

float VISLMX(float t, float x) {
  if (!pureSelected()) return satLookup(kTrViscL, t, x);
  (void)x;
  return VISLX(t);
}

float CLMX(float t, float x) {
  if (!pureSelected()) return satLookup(kTrCondL, t, x);
  (void)x;
  return CLX(t);
}

float CPSVMX(float ts, float t) {
  if (!pureSelected()) return t < ts ? CPVMX(ts, 1.0f) : shLookup(kShCp, ts, t);
  return CPVX(t, PSATX(ts));
}

float VSVMX(float ts, float t) {
  if (!pureSelected()) return superheatColumn("VSVMX", kShVisc, ts, t);
  (void)ts;
  return VISVX(t);
}

float CSGMX(float ts, float t) {
  if (!pureSelected()) return superheatColumn("CSGMX", kShCond, ts, t);
  (void)ts;
  return CSGX(t);
}

namespace {

// cp/cv and the isentropic exponent of the vapour at T and pressure p, with
// the state front end started from TS.
float ratioOfSpecificHeats(const char* caller, float& ts, float t, float p) {
  const float v = SVXX(t, p);
  float cv = 0.0f;
  if (!vapourCv(caller, ts, t, p, v, cv)) return kRpropErrorValue;
  return CPVX(t, p) / cv;
}

float isentropicExponent(const char* caller, float& ts, float t, float p) {
  const float v = SVXX(t, p);
  float cv = 0.0f;
  if (!vapourCv(caller, ts, t, p, v, cv)) return kRpropErrorValue;
  const float dpdv = 0.001f * p / (v - SVXX(t, 0.999f * p));
  return -(v / p) * dpdv * (CPVX(t, p) / cv);
}

} // namespace

float CRSVMX(float ts, float t) {
  if (!pureSelected()) return superheatColumn("CRSVMX", kShCpCv, ts, t);
  float start = ts;
  return ratioOfSpecificHeats("CRSVMX", start, t, PSATX(ts));
}

float SKSVMX(float ts, float t) {
  if (!pureSelected()) return superheatColumn("SKSVMX", kShKs, ts, t);
  float start = ts;
  return isentropicExponent("SKSVMX", start, t, PSATX(ts));
}

float SOMX(float ts, float t) {
  if (!pureSelected()) return superheatColumn("SOMX", kShSond, ts, t);
  return SONX(t, SVXX(t, PSATX(ts)));
}

namespace {

// Sonic velocity in the dome from the tables: an isentropic step of 0.1 F
// down the saturation temperature, the quality at the lower temperature found
// by the single-precision root finder.
float blendTwoPhaseSound(float ts, float x) {
  const float p1 = satLookup(kSatP, ts, x);
  const float vmix1 = (1.0f - x) / satLookup(kSatDL, ts, x) + x * satLookup(kSatVV, ts, x);
  const float s1 = (1.0f - x) * satLookup(kSatSL, ts, x) + x * satLookup(kSatSV, ts, x);
  const float ts2 = ts - 0.1f;
  float qp = x <= 0.5f ? x + 0.0001f : x - 0.0001f;
  blend::Loop l = blend::xLoop(0.0f, 1.0f, 3.0e-7f, "S 2PH ");
  l.xname = "QP    ";
  blend::iterate(
      qp,
      [&](float q, float& y, float& yc) {
        y = s1;
        yc = (1.0f - q) * satLookup(kSatSL, ts2, q) + q * satLookup(kSatSV, ts2, q);
      },
      l, "SO2MX       ", "SO2MX       ", 1);
  const float p2 = satLookup(kSatP, ts2, qp);
  const float vmix2 = (1.0f - qp) / satLookup(kSatDL, ts2, qp) + qp * satLookup(kSatVV, ts2, qp);
  return std::sqrt(4629.168f * (p2 - p1) / (1.0f / vmix2 - 1.0f / vmix1));
}

float blendDhdp(float ts, float t) {
  const float p1 = PSATMX(ts, 1.0f), h1 = HSVMX(ts, t);
  const float p2 = PSATMX(ts - 0.1f, 1.0f), h2 = HSVMX(ts - 0.1f, t);
  return (h2 - h1) / (p2 - p1);
}

} // namespace

float SO2MX(float ts, float x) {
  if (!pureSelected()) return blendTwoPhaseSound(ts, x);
  const float p1 = PSATX(ts);
  const float vl = 1.0f / DLX(ts);
  const float vv = SVXX(ts, p1);
  const float vmix1 = (1.0f - x) * vl + x * vv;
  const float s1 = (1.0f - x) * SLX(ts) + x * SSVX(ts, vv);
  const float ts2 = ts - 0.1f;
  const float p2 = PSATX(ts2);
  const float vl2 = 1.0f / DLX(ts2);
  const float vv2 = SVXX(ts2, p2);
  const float sl2 = SLX(ts2);
  const float sv2 = SSVX(ts2, vv2);
  const float x2 = (s1 - sl2) / (sv2 - sl2);
  const float vmix2 = (1.0f - x2) * vl2 + x2 * vv2;
  return std::sqrt(4629.168f * (p2 - p1) / (1.0f / vmix2 - 1.0f / vmix1));
}

float SOVMX(float t, float x) {
  if (!pureSelected()) return satLookup(kTrSondV, t, x);
  (void)x;
  return SONX(t, SVXX(t, PSATX(t)));
}

float VISVMX(float t, float x) {
  if (!pureSelected()) return satLookup(kTrViscV, t, x);
  (void)x;
  return VISVX(t);
}

float CVMX(float t, float x) {
  if (!pureSelected()) return satLookup(kTrCondV, t, x);
  (void)x;
  return CSGX(t);
}

float SIGMX(float t, float x) {
  if (!pureSelected()) return satLookup(kTrSurfT, t, x);
  (void)x;
  return SIGX(t);
}

float CRVMX(float t, float x) {
  if (!pureSelected()) return satLookup(kTrCpCvV, t, x);
  (void)x;
  return ratioOfSpecificHeats("CRVMX", ctx().crvmxTs, t, PSATX(t));
}

float SKVMX(float t, float x) {
  if (!pureSelected()) return satLookup(kTrKsV, t, x);
  (void)x;
  return isentropicExponent("SKVMX", ctx().skvmxTs, t, PSATX(t));
}

float DHDPMX(float ts, float t) {
  if (!pureSelected()) return blendDhdp(ts, t);
  const float p1 = PSATX(ts);
  const float h1 = HSVX(t, p1, SVXX(t, p1));
  const float p2 = PSATX(ts - 0.1f);
  const float h2 = HSVX(t, p2, SVXX(t, p2));
  return (h2 - h1) / (p2 - p1);
}

float extraOutput(int index, const StateF& s) {
  // The saturated-liquid members (and the saturated vapour's cp) take T as a
  // saturation temperature: above the critical temperature they have none.
  const bool saturatedMember =
      index == 1 || index == 4 || index == 8 || (index == 0 && s.X <= 1.0f);
  if (saturatedMember && pureSelected() && s.T > TCRITX(ctx().mxNref)) return kRpropErrorValue;
  float v = kRpropErrorValue;
  switch (index) {
  case 0: // CPV: superheated vapour, or the saturated vapour at T
    v = s.X > 1.0f ? CPSVMX(s.TS, s.T) : saturatedVapourCp(s.T, s.X);
    break;
  case 1:
    v = CPLMX(s.T, s.X);
    break;
  case 2:
    v = CRSVMX(s.TS, s.T);
    break;
  case 3:
    v = CSGMX(s.TS, s.T);
    break;
  case 4:
    v = CLMX(s.T, s.X);
    break;
  case 5:
    v = SKSVMX(s.TS, s.T);
    break;
  case 6:
    v = s.T > s.TS ? SOMX(s.TS, s.T) : SO2MX(s.TS, s.X);
    break;
  case 7:
    v = VSVMX(s.TS, s.T);
    break;
  case 8:
    v = VISLMX(s.T, s.X);
    break;
  default:
    break;
  }
  // No data for this refrigerant, or a value that is not a number: no answer.
  if (!std::isfinite(v) || v == kNoData || v == kNoVapourConductivityData) return kRpropErrorValue;
  // Nor a specific heat outside the span of specific heats.
  if ((index == 0 || index == 1) && !specificHeatInSpan(v)) return kRpropErrorValue;
  return v;
}

} // namespace lnw::fluvap
