/*
 * Gives double-precision entry points to the single-precision saturation and vapour correlations.
 * Vapour on an isobar is evaluated in a fixed chain: the pressure PSATX at the saturation
 * temperature TS, then the volume SVXX at T and that pressure, then HSVX or SSVX. Several wrappers
 * pass their computation to memoized, keyed by a kind and the arguments' bit patterns, so a repeat
 * call at the same key can skip the chain.
 */
#include "Wrappers.h"

#include "Correlations.h"
#include "Diagnostics.h"
#include "Memo.h"

namespace lnw::fluvap {

namespace {
float f(double v) { return static_cast<float>(v); }
double d(float v) { return static_cast<double>(v); }
} // namespace

double PSATX8(double t) { return d(PSATX(f(t))); }

double TSATX8(double p) {
  const float ts = TSATX(f(p));
  // A saturation temperature that cannot be found ends the request instead
  // of feeding the failure value into the state.
  if (ts == kTsatFailure) runStop("IN TSATX");
  return d(ts);
}

double HLX8(double t) {
  const float tf = f(t);
  // The key is the float's bits, so two doubles that round to the same float share one entry, just
  // as they share one HLX result.
  return memoized(Memoized::LiquidEnthalpy, bitsOf(tf), 0, [tf] { return d(HLX(tf)); });
}
double DLX8(double t) { return d(DLX(f(t))); }
double CPLX8(double t) {
  const float tf = f(t);
  return memoized(Memoized::LiquidSpecificHeatSingle, bitsOf(tf), 0, [tf] { return d(CPLX(tf)); });
}
double SVXX8(double t, double p) { return d(SVXX(f(t), f(p))); }

double HGX8(double t) {
  const float tf = f(t);
  return memoized(Memoized::VapourEnthalpy, bitsOf(tf), 0, [tf] {
    const float p = PSATX(tf);
    const float v = SVXX(tf, p);
    return d(HSVX(tf, p, v));
  });
}

double SGX8(double t) {
  const float tf = f(t);
  return memoized(Memoized::VapourEntropy, bitsOf(tf), 0, [tf] {
    const float p = PSATX(tf);
    const float v = SVXX(tf, p);
    return d(SSVX(tf, v));
  });
}

double SLX8(double t) {
  const float tf = f(t);
  return memoized(Memoized::LiquidEntropy, bitsOf(tf), 0, [tf] {
    const float p = PSATX(tf);
    const float v = SVXX(tf, p);
    const float sg = SSVX(tf, v);
    const float hg = HSVX(tf, p, v);
    const float hl = HLX(tf);
    // Liquid entropy from the vapour's, as sl = sg - (hg - hl) / T with T absolute (F + 459.67);
    // at 0 F the latent heat is divided by 459.67.
    return d(sg - (hg - hl) / (tf + 459.67f));
  });
}

double HSVX8(double t, double ts) {
  const float tf = f(t), tsf = f(ts);
  return memoized(Memoized::EnthalpyOnIsobar, bitsOf(tf), bitsOf(tsf), [tf, tsf] {
    const float p = PSATX(tsf);
    const float v = SVXX(tf, p);
    return d(HSVX(tf, p, v));
  });
}

double SSVX8(double t, double ts) {
  const float tf = f(t), tsf = f(ts);
  return memoized(Memoized::EntropyOnIsobar, bitsOf(tf), bitsOf(tsf), [tf, tsf] {
    const float p = PSATX(tsf);
    const float v = SVXX(tf, p);
    return d(SSVX(tf, v));
  });
}

// Not memoized: one PSATX and one SVXX are shared by all three results.
VapourAtT vapourOnIsobar(double t, double ts) {
  const float tf = f(t);
  const float p = PSATX(f(ts));
  const float v = SVXX(tf, p);
  return {d(HSVX(tf, p, v)), d(v), d(SSVX(tf, v))};
}

double DHDP8(double t, double ts) {
  const float tf = f(t);
  const float tsf = f(ts);
  const float p1 = PSATX(tsf);
  // Backward difference at fixed T: the second isobar belongs to a saturation temperature 0.1
  // lower, and the enthalpy change is divided by the pressure drop that step gives.
  const float p2 = PSATX(tsf - 0.1f);
  const float h1 = HSVX(tf, p1, SVXX(tf, p1));
  const float h2 = HSVX(tf, p2, SVXX(tf, p2));
  return d((h1 - h2) / (p1 - p2));
}

double CPSV8(double t, double ts) {
  // Passes t and ts unrounded to the double functions and keys on the doubles' bits, so doubles
  // that round to one float get separate entries.
  return memoized(Memoized::VapourSpecificHeat, bitsOf(t), bitsOf(ts),
                  [t, ts] { return DCPVX(t, DPSATX(ts)); });
}

} // namespace lnw::fluvap
