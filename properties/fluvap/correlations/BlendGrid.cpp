#include "BlendGrid.h"

#include <cmath>

#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "Diagnostics.h"

namespace lnw::fluvap {

namespace {

// Upward steps and interpolation passes of the saturation-temperature search.
constexpr int kStmxMaxSteps = 2000;
constexpr int kStmxMaxPasses = 200;
// Bisection passes and relative volume tolerance of the pressure search.
constexpr int kTvpmxMaxPasses = 100;
constexpr float kTvpmxTolerance = 1.0E-5f;

bool pure() { return ctx().mxReftype == "PURE"; }

const BlendTables& tables() {
  const BlendTables* b = ctx().mxBlend.get();
  if (b == nullptr) runStop("NO BLEND TABLES LOADED");
  return *b;
}

// Cell index along an axis: 1 below the first node, else the truncated
// position plus 1, at most n.
int cellIndex(float v, float first, float step, int n, bool atOrBelow) {
  if (atOrBelow ? v <= first : v < first) return 1;
  const float q = (v - first) / step;
  if (!(q < static_cast<float>(n))) return n;
  return static_cast<int>(q) + 1;
}

float pureP(float t) { return PSATX(t); }

struct PureVap {
  float p, v, h;
};
PureVap pureVapour(float ts, float t) {
  const float p = PSATX(ts);
  const float v = SVXX(t, p);
  return {p, v, HSVX(t, p, v)};
}

} // namespace

bool blendSelected() { return !pure(); }

float satLookup(int column, float t, float x, bool nodes) {
  const BlendTables& b = tables();
  const int i = cellIndex(t, b.satt1, b.satdt, b.nsatt, false);
  const int j = cellIndex(x, b.satx1, b.satdx, b.nsatx, false);
  const float ti = nodes ? b.sattnode[std::size_t(i)] : b.satt1 + float(i - 1) * b.satdt;
  const float xj = nodes ? b.satxnode[std::size_t(j)] : b.satx1 + float(j - 1) * b.satdx;
  return BICUBIC_CELL(b.sat[std::size_t(column)].at(i, j), (t - ti) / b.satdt, (x - xj) / b.satdx);
}

float shLookup(int column, float ts, float t, bool nodes) {
  const BlendTables& b = tables();
  const int i = cellIndex(ts, b.shts1, b.shdts, b.nshts, false);
  const int j = cellIndex(t, b.sht1, b.shdt, b.nsht, true);
  const float tsi = nodes ? b.shtsnode[std::size_t(i)] : b.shts1 + float(i - 1) * b.shdts;
  const float tj = nodes ? b.shtnode[std::size_t(j)] : b.sht1 + float(j - 1) * b.shdt;
  return BICUBIC_CELL(b.sh[std::size_t(column)].at(i, j), (ts - tsi) / b.shdts, (t - tj) / b.shdt);
}

float HLMX(float t, float x) {
  if (pure()) return HLX(t);
  const BlendTables& b = tables();
  // A quality above the last node is evaluated on the first quality cell.
  if (x > b.satx2) {
    const int i = cellIndex(t, b.satt1, b.satdt, b.nsatt, false);
    return BICUBIC_CELL(b.sat[kSatHL].at(i, 1), (t - b.sattnode[std::size_t(i)]) / b.satdt,
                        (x - b.satxnode[1]) / b.satdx);
  }
  return satLookup(kSatHL, t, x, true);
}

float HVMX(float t, float x) {
  if (pure()) return pureVapour(t, t).h;
  return satLookup(kSatHV, t, x, true);
}

float PSATMX(float t, float x) {
  if (pure()) return pureP(t);
  return satLookup(kSatP, t, x);
}

float DLMX(float t, float x) {
  if (pure()) return DLX(t);
  return satLookup(kSatDL, t, x);
}

float VOLVMX(float t, float x) {
  if (pure()) return pureVapour(t, t).v;
  return satLookup(kSatVV, t, x);
}

float SLMX(float t, float x) {
  if (pure()) return SLX(t);
  return satLookup(kSatSL, t, x);
}

float SVAPMX(float t, float x) {
  if (pure()) return SSVX(t, pureVapour(t, t).v);
  return satLookup(kSatSV, t, x);
}

float SUB2MX(float t, float x) {
  if (pure()) return -x * HFGX(t) / CPLX(t);
  return satLookup(kSatSub2, t, x);
}

float SPH2MX(float t, float x) {
  if (pure()) return -(1.0f - x) * HFGX(t) / CPVX(t, PSATX(t));
  return satLookup(kSatSph2, t, x);
}

float CPVMX(float t, float x) {
  if (pure()) return CPVX(t, PSATX(t));
  return satLookup(kTrCpV, t, x);
}

float HFGMX(float t, float x) {
  if (pure()) return HFGX(t);
  return HVMX(t, x) - HLMX(t, x);
}

float HSVMX(float ts, float t) {
  if (pure()) return pureVapour(ts, t).h;
  if (t < ts) return HVMX(ts, 1.0f) - CPVMX(ts, 1.0f) * (ts - t);
  return shLookup(kShH, ts, t, true);
}

float SSVMX(float ts, float t) {
  if (pure()) return pureVapour(ts, t).v;
  if (t < ts) runStop("IN SSVMX, T LESS THAN TDEW");
  return shLookup(kShV, ts, t);
}

float SVMX(float ts, float t) {
  if (pure()) return SSVX(t, pureVapour(ts, t).v);
  if (t < ts) runStop("IN SVMX, T LESS THAN TDEW");
  return shLookup(kShS, ts, t);
}

float XSVMX(float ts, float t) {
  if (pure()) return (pureVapour(ts, t).h - HLX(ts)) / HFGX(ts);
  if (t < ts) runStop("IN XSVMX, T LESS THAN TDEW");
  return shLookup(kShX, ts, t);
}

float SUBVMX(float ts, float t) {
  if (pure()) return (HLX(ts) - pureVapour(ts, t).h) / CPLX(ts);
  if (t < ts) runStop("IN SUBVMX, T LESS THAN TDEW");
  return shLookup(kShSub, ts, t);
}

float STMX(float p, float x) {
  if (pure()) return TSATX(p);
  Context& c = ctx();
  const BlendTables& b = tables();
  if (!(p > 0.0f && p < 1.0E30f)) runStop("IN STMX P BELOW MINIMUM ALLOWABLE");
  // The search starts at the first node when it is new, and again whenever
  // another blend's tables are in use.
  if (c.stmxFirst || c.stmxOwner != &b) {
    c.stmxTcur = b.satt1;
    c.stmxNstep = 1;
    c.stmxFirst = false;
    c.stmxOwner = &b;
  }
  float pt = PSATMX(c.stmxTcur, x);
  bool stepped = false;
  for (int k = 0; pt < p; ++k) {
    if (k >= kStmxMaxSteps) runStop("IN STMX P ABOVE MAXIMUM ALLOWABLE");
    c.stmxPprev = pt;
    c.stmxTcur += b.satdt;
    c.stmxNstep += 1;
    pt = PSATMX(c.stmxTcur, x);
    stepped = true;
  }
  if (pt == p) return c.stmxTcur;
  if (!stepped) {
    float upper = pt;
    do {
      if (c.stmxNstep <= 1) {
        const std::string report =
            std::string(19, ' ') + "******** ERROR Detected in STMX ********\n" +
            " This function finds sat. temp. for a given pressure and quality by guessing the\n"
            " temperature and iterating it until the P is found.\n"
            "\n"
            " This happened. The conditions are:\n" +
            "      Lowest temperature     = " + fmtFixed(c.stmxTcur, 10, 1) + " F\n" +
            "      Quality                = " + fmtFixed(x, 10, 4) + " lbv/lbmix\n" +
            "      Table pressure, PTEST  = " + fmtFixed(pt, 10, 2) + " psia\n" +
            "      Input pressure, P      = " + fmtFixed(p, 10, 2) + " psia\n" +
            "\n"
            " The look-up table must have a lower temperature. Rerun REF-PROP.\n";
        writeRecords(96, report);
        writeRecords(26, report);
        runStop("IN STMX P BELOW MINIMUM ALLOWABLE");
      }
      upper = pt;
      c.stmxTcur -= b.satdt;
      c.stmxNstep -= 1;
      pt = PSATMX(c.stmxTcur, x);
    } while (pt > p);
    if (pt == p) return c.stmxTcur;
    c.stmxPprev = pt;
    c.stmxTcur += b.satdt;
    c.stmxNstep += 1;
    pt = upper;
  }
  // From the two nodes that bracket p, each pass takes the temperature at p
  // of the line through the two points held. A point above p takes the
  // place of the lower end, one below p that of the upper end, so that the
  // line runs through the latest point and, once both lie on one side of p,
  // extrapolates to it: on the tables' pressure lines within three passes.
  float tl = c.stmxTcur - b.satdt, pl = c.stmxPprev;
  float tu = c.stmxTcur, pu = pt;
  for (int k = 0; k < kStmxMaxPasses && pu != pl; ++k) {
    const float tn = tl + (p - pl) / ((pu - pl) / (tu - tl));
    const float pn = PSATMX(tn, x);
    if (!std::isfinite(tn) || !std::isfinite(pn)) break;
    if (std::fabs(pn - p) / p <= 1.0E-5f) return tn;
    if (pn - p > 0.0f) {
      tl = tn;
      pl = pn;
    } else {
      tu = tn;
      pu = pn;
    }
  }
  // No line left (two equal pressures), a point beyond the finite numbers or
  // no end in the passes allowed: no saturation temperature is answered.
  runStop("IN STMX NO SOLUTION");
}

void TCRITMX(float& tc) { tc = pure() ? TCRITX(ctx().mxNref) : tables().tcmx; }

void PCRITMX(float& pc) { pc = pure() ? PCRITX(ctx().mxNref) : tables().pcmx; }

void MXTABLIM(std::array<float, 12>& lim) {
  if (pure()) {
    lim[0] = -105.0f;
    lim[1] = TCRITX(ctx().mxNref);
    return;
  }
  const BlendTables& b = tables();
  lim = {b.satt1, b.satt2, b.satdt, b.satx1, b.satx2, b.satdx,
         b.shts1, b.shts2, b.shdts, b.sht1,  b.sht2,  b.shdt};
}

void MCMX(float t, float x, std::array<float, 5>& liq, std::array<float, 5>& vap) {
  if (pure()) {
    liq = {1, 0, 0, 0, 0};
    vap = liq;
    return;
  }
  const BlendTables& b = tables();
  liq.fill(0.0f);
  vap.fill(0.0f);
  float sl = 0.0f, sv = 0.0f;
  const int n = b.ncomp - 1;
  const int i = cellIndex(t, b.satt1, b.satdt, b.nsatt, false);
  const int j = cellIndex(x, b.satx1, b.satdx, b.nsatx, false);
  const float tt = (t - (b.satt1 + float(i - 1) * b.satdt)) / b.satdt;
  const float uu = (x - (b.satx1 + float(j - 1) * b.satdx)) / b.satdx;
  for (int k = 0; k < n; ++k) {
    liq[std::size_t(k)] = BICUBIC_CELL(b.compL[std::size_t(k)].at(i, j), tt, uu);
    vap[std::size_t(k)] = BICUBIC_CELL(b.compV[std::size_t(k)].at(i, j), tt, uu);
    sl += liq[std::size_t(k)];
    sv += vap[std::size_t(k)];
  }
  liq[std::size_t(n)] = 1.0f - sl;
  vap[std::size_t(n)] = 1.0f - sv;
  for (float f : {liq[std::size_t(n)], vap[std::size_t(n)]})
    if (!(f >= 0.0f && f <= 1.0f)) {
      const std::string rec =
          " Last component fraction outside 0 to 1 in MCMX: " + fmtGeneral(f, 12, 5);
      writeRecord(96, rec);
      writeRecord(26, rec);
      runStop(" Stopped in MCMX");
    }
}

float TVPMX(float t, float v) {
  if (pure()) return PVTX(t, v);
  const BlendTables& b = tables();
  if (!(std::isfinite(t) && std::isfinite(v) && v > 0.0f)) runStop("NO SOLUTION POSSIBLE IN TVPMX");
  // Volume of the blend at T: two-phase at quality x (the liquid's and the
  // vapour's volumes by the lever rule), or superheated vapour of dew point ts.
  const auto twoPhase = [t](float x) { return (1.0f - x) / DLMX(t, x) + x * VOLVMX(t, x); };
  const auto superheat = [t](float ts) { return SSVMX(ts, t); };
  // Bisection on an interval whose ends enclose v; `rising` tells how the
  // volume runs from lo to hi.
  const auto search = [v](auto volume, float lo, float hi, bool rising) {
    for (int k = 0; k < kTvpmxMaxPasses; ++k) {
      const float mid = 0.5f * (lo + hi);
      const float vm = volume(mid);
      if (!std::isfinite(vm)) runStop("NO SOLUTION POSSIBLE IN TVPMX");
      if (std::fabs(vm - v) <= kTvpmxTolerance * v || !(lo < mid && mid < hi)) return mid;
      if ((vm < v) == rising)
        lo = mid;
      else
        hi = mid;
    }
    runStop("IN TVPMX TOO MANY ITERATIONS");
  };
  const float vLiquid = 1.0f / DLMX(t, 0.0f);
  const float vVapour = VOLVMX(t, 1.0f);
  if (!(v >= vLiquid)) runStop("NO SOLUTION POSSIBLE IN TVPMX"); // compressed liquid
  if (v <= vVapour) return PSATMX(t, search(twoPhase, 0.0f, 1.0f, true));
  // Superheated: the dew point lies between the lowest of the grid and T;
  // the volume falls as the dew point (the pressure) rises.
  const float lowest = b.shts1;
  if (!(t > lowest) || !(superheat(lowest) >= v)) runStop("NO SOLUTION POSSIBLE IN TVPMX");
  return PSATMX(search(superheat, lowest, t, false), 1.0f);
}

void COMPMX(std::array<std::string, 5>& names, std::array<float, 5>& liq, std::array<float, 5>& vap,
            float& value, int& nref, int& ncomp) {
  if (pure()) {
    names.fill(std::string(6, ' '));
    names[0] = fmtText(ctx().mxRefcode, 6);
    liq = {1, 0, 0, 0, 0};
    vap = liq;
    value = 0.0f;
    nref = ctx().mxNref;
    ncomp = 1;
    return;
  }
  const BlendTables& b = tables();
  names = b.compname;
  liq = b.compliq;
  vap = b.compvap;
  value = b.hdrval;
  nref = 0;
  ncomp = 0;
  for (float f : b.compliq)
    if (f > 0.0f) ++ncomp;
}

} // namespace lnw::fluvap
