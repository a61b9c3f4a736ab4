// The states along the lines of a pair of givens (StateLines.h).
#include "StateLines.h"

namespace lnw::fluvap::lines {

// The liquid's volume is taken as the reciprocal of DLX8 at ts. It is the lower end of every lever
// rule on V here.
double vLiquid(double ts) { return 1.0 / DLX8(ts); }

double vSaturated(double ts) { return SVXX8(ts, PSATX8(ts)); }

// The result is not clamped, so it can fall outside 0..1. twoPhaseWhere relies on that to tell
// that the state lies outside the dome. For example, index 4 with hL 10, hG 110 and v 60 gives (60
// − 10) / 100 = 0.5. Index 5 passes v through unchanged. Any index other than 4 to 8 falls to the
// entropy lever rule.
double qualityOfGiven(int i, double v, double ts) {
  const double hL = HLX8(ts), hG = HGX8(ts);
  switch (i) {
  case 4:
    return (v - hL) / (hG - hL);
  case 5:
    return v;
  case 6:
    return (v - vLiquid(ts)) / (vSaturated(ts) - vLiquid(ts));
  case 7:
    return (hG + CPSV8(ts, ts) * v - hL) / (hG - hL);
  case 8:
    return -DCPLX(ts) * v / (hG - hL);
  default:
    return (v - SLX8(ts)) / (SGX8(ts) - SLX8(ts));
  }
}

// Quality a drives the scan, and the residual is the second given's quality less the first's
// (clamped). Its root is where both givens name one quality. The top of the scan is 0.01 below the
// critical temperature, closer than the other lines here, which stop a degree below it.
std::optional<StateF> twoPhaseOfAnyTwo(int i, double a, int j, double b) {
  const double tc = static_cast<double>(TCRITX(ctx().mxNref));
  return twoPhaseWhere(
      lowestLiquidTemperature(), tc - 0.01, [=](double ts) { return qualityOfGiven(i, a, ts); },
      [=](double ts, double x) { return qualityOfGiven(j, b, ts) - x; }, Further::Split);
}

// No further pass is asked for, so a scan whose 60 steps bracket no root gives none.
std::optional<StateF> coldTwoPhaseOfVolumeAndEntropy(double v, double s) {
  return twoPhaseWhere(
      lowestLiquidTemperature(), -190.0,
      [v](double ts) { return (v - vLiquid(ts)) / (vSaturated(ts) - vLiquid(ts)); },
      [s](double ts, double x) { return SLX8(ts) + x * (SGX8(ts) - SLX8(ts)) - s; });
}

std::optional<StateF> twoPhaseOfVolumeAndSubcooling(double v, double sub, Further further) {
  // The negated test also rejects NaN. Zero or a positive SUB gives none.
  if (!(sub < 0.0)) return std::nullopt;
  return twoPhaseWhere(
      lowestLiquidTemperature(), static_cast<double>(TCRITX(ctx().mxNref)) - 1.0,
      [sub](double ts) { return -DCPLX(ts) * sub / (HGX8(ts) - HLX8(ts)); },
      [v](double ts, double x) {
        // The residual is relative to v, so a root means the lever-rule volume equals v. The sign
        // test then works in fractions of V whatever its size.
        return (vLiquid(ts) + x * (vSaturated(ts) - vLiquid(ts))) / v - 1.0;
      },
      further);
}

// For example, SL 0.1, SG 0.3 and x 0.5 give 0.2 − s, which is zero at s = 0.2.
double entropyOffLever(double ts, double x, double s) {
  return SLX8(ts) + x * (SGX8(ts) - SLX8(ts)) - s;
}

// Nearest lets a given that only touches the line at its turn still yield the closest two-phase
// state.
std::optional<StateF> twoPhaseOfEntropyAndSubcooling(double s, double sub) {
  if (!(sub < 0.0)) return std::nullopt;
  return twoPhaseWhere(
      lowestLiquidTemperature(), static_cast<double>(TCRITX(ctx().mxNref)) - 1.0,
      [sub](double ts) { return -DCPLX(ts) * sub / (HGX8(ts) - HLX8(ts)); },
      [s](double ts, double x) { return entropyOffLever(ts, x, s); }, Further::Nearest);
}

std::optional<StateF> twoPhaseOfEntropyAndSuperheat(double s, double sph) {
  // Split covers steps where the superheat's quality leaves 0..1. Over such a step the clamped
  // residual can turn back, so the step's ends show no change of sign.
  if (!(sph < 0.0)) return std::nullopt;
  return twoPhaseWhere(
      lowestLiquidTemperature(), static_cast<double>(TCRITX(ctx().mxNref)) - 1.0,
      [sph](double ts) {
        const double hL = HLX8(ts), hG = HGX8(ts);
        return (hG + CPSV8(ts, ts) * sph - hL) / (hG - hL);
      },
      [s](double ts, double x) { return SLX8(ts) + x * (SGX8(ts) - SLX8(ts)) - s; },
      Further::Split);
}

// The check depends on order and expects lo < hi: (5, 1) gives false where (1, 5) gives true.
bool nearCriticalPair(int lo, int hi) {
  return (lo == 1 && (hi == 5 || hi == 8)) || (lo == 4 && (hi == 5 || hi == 6)) ||
         (lo == 5 && (hi == 6 || hi == 7));
}

// A result is found only where HSVX8 − h changes sign between ts and 600. Otherwise none.
std::optional<double> vapourOfEnthalpy(double ts, double h, double tol) {
  return rootWithin(
      ts, 600.0, [ts, h](double u) { return HSVX8(u, ts) - h; }, tol);
}

std::optional<VapourOfSubcooling> vapourOfVolumeAndSubcooling(double v, double sub) {
  if (!(sub < 0.0)) return std::nullopt;
  // The enthalpy must exceed HGX8(ts) for the state to be a vapour. A TS where it does not gives
  // none.
  const auto vapourT = [sub](double ts) -> std::optional<double> {
    const double h = HLX8(ts) - CPLX8(ts) * sub;
    if (!(h > HGX8(ts))) return std::nullopt;
    return vapourOfEnthalpy(ts, h, 1e-3);
  };
  // (Where V lies below the saturated vapour's volume, which every vapour
  // of that TS exceeds, that volume's, without solving for T.)
  const auto off = [&](double ts) {
    const double h = HLX8(ts) - CPLX8(ts) * sub;
    if (!(h > HGX8(ts))) return std::numeric_limits<double>::quiet_NaN();
    if (const double vG = vSaturated(ts); v < vG) return vG / v - 1.0;
    const auto t = vapourOfEnthalpy(ts, h, 1e-3);
    return t ? SVXX8(*t, PSATX8(ts)) / v - 1.0 : std::numeric_limits<double>::quiet_NaN();
  };
  try {
    // The scan uses 30 steps, and a nearest approach is accepted only when off is within 0.05,
    // that is, the volume within 5 % of V.
    const auto ts = firstRootOrNearest(
        lowestLiquidTemperature(), static_cast<double>(TCRITX(ctx().mxNref)) - 1.0, off, 30, 0.05);
    const auto t = ts ? vapourT(*ts) : std::nullopt;
    if (!t) return std::nullopt;
    // The offset is recomputed from the returned T and TS, because the root finder stops at 1e-7
    // in TS rather than at zero offset.
    const double o = SVXX8(*t, PSATX8(*ts)) / v - 1.0;
    // Only an offset below 1e-9 counts as a true root. A near approach must pass the read-back
    // test that follows.
    if (std::fabs(o) < 1e-9) return VapourOfSubcooling{*ts, *t, true};
    if (!withinTimes(6, static_cast<float>(v * (1.0 + o)), static_cast<float>(v), kVapourTimes))
      return std::nullopt;
    return VapourOfSubcooling{*ts, *t, false};
  } catch (const RunStop&) {
    return std::nullopt;
  }
}

double volumeOfEnthalpy(double ts, double h, double tol) {
  const double hL = HLX8(ts), hG = HGX8(ts);
  // max clamps an enthalpy below hL to the saturated liquid's volume. For example, hL 10, hG 110
  // and h 60 give the volume midway between the liquid's and the saturated vapour's.
  if (h <= hG)
    return vLiquid(ts) + std::max(h - hL, 0.0) / (hG - hL) * (vSaturated(ts) - vLiquid(ts));
  const auto t = vapourOfEnthalpy(ts, h, tol);
  return t ? SVXX8(*t, PSATX8(ts)) : std::numeric_limits<double>::quiet_NaN();
}

double entropyOfEnthalpy(double ts, double h) {
  const double hL = HLX8(ts), hG = HGX8(ts);
  if (h <= hG) return SLX8(ts) + std::max(h - hL, 0.0) / (hG - hL) * (SGX8(ts) - SLX8(ts));
  const auto t = vapourOfEnthalpy(ts, h, 1e-6);
  return t ? SSVX8(*t, ts) : std::numeric_limits<double>::quiet_NaN();
}

std::optional<StateF> liquidOfQuality(double x, int index, double w) {
  // Only a quality below 0, reached on the liquid side, takes this path.
  if (!(x < 0.0)) return std::nullopt;
  const double tcrit = static_cast<double>(TCRITX(ctx().mxNref)) - 1.0;
  try {
    const auto f = [index, w](double u) { return index == 6 ? vLiquid(u) / w - 1.0 : SLX8(u) - w; };
    auto t = firstRootOver(lowestLiquidTemperature(), tcrit, f);
    // The coldest liquid where its V or S reads the given back (R-717's at
    // -300 F, R-152a's at -186.5 F, of TS up to 300 F above).
    if (!t && std::fabs(f(lowestLiquidTemperature())) <= (index == 6 ? 2e-4 : 5e-5))
      t = lowestLiquidTemperature();
    if (!t) return std::nullopt;
    const double h = HLX8(*t);
    // The search runs upward from the liquid's own temperature. When no root lies below a degree
    // under the critical temperature, it continues to within kBelowCritical of that temperature.
    const auto ts = firstRootOrNearCritical(*t, [x, h](double u) {
      const double hL = HLX8(u);
      return hL + x * (HGX8(u) - hL) - h;
    });
    if (!ts) return std::nullopt;
    StateF near{};
    near.T = static_cast<float>(*t);
    near.TS = static_cast<float>(*ts);
    near.X = static_cast<float>(x);
    return near;
  } catch (const RunStop&) {
    return std::nullopt;
  }
}

std::optional<StateF> vapourOfQuality(double x, int index, double w) {
  // Only a quality above 1 takes this path.
  if (!(x > 1.0)) return std::nullopt;
  try {
    const auto enthalpy = [x](double ts) {
      const double hL = HLX8(ts);
      return hL + x * (HGX8(ts) - hL);
    };
    // Each bracket is tried in turn, and the first that yields a finite state is returned.
    for (TsBracket b : pureQualityLineBrackets(ctx().mxNref, index, w, x)) {
      if (!b.crossing) {
        // Where the line ends at the vapour at 600 F, from its end within
        // 600 F (bisected, the end kept within).
        const auto within = [&](double ts) { return HSVX8(600.0, ts) >= enthalpy(ts); };
        const bool loWithin = within(b.lo);
        if (loWithin == within(b.hi)) continue;
        // The bisection keeps `in` on the side where the vapour at 600 F still reaches the
        // quality's enthalpy, so the bracket's moved end remains solvable.
        double in = loWithin ? b.lo : b.hi, out = loWithin ? b.hi : b.lo;
        for (int i = 0; i < 40 && std::fabs(out - in) > 1e-7; ++i) {
          const double m = 0.5 * (in + out);
          (within(m) ? in : out) = m;
        }
        (loWithin ? b.hi : b.lo) = in;
      }
      double t = 0.0;
      const auto residual = [&](double ts) {
        const double h = enthalpy(ts);
        const auto tt = rootWithin(
            ts, 600.0, [ts, h](double u) { return HSVX8(u, ts) - h; }, 1e-7);
        if (!tt) return std::numeric_limits<double>::quiet_NaN();
        t = *tt;
        return index == 6 ? SVXX8(t, PSATX8(ts)) / w - 1.0 : SSVX8(t, ts) - w;
      };
      // Where the kept lines' rows bracket the given but the vapours at
      // their ends do not, an end whose V or S is the given's to within the
      // tolerance to which it is read back (0.02 %, 5e-5 Btu/lb-R).
      std::optional<double> ts = rootWithin(b.lo, b.hi, residual, 1e-7);
      for (const double end : {b.lo, b.hi})
        if (!ts && std::fabs(residual(end)) <= (index == 6 ? 2e-4 : 5e-5)) ts = end;
      // A rescued end or a rootWithin result may give no vapour. The finiteness check rejects
      // those ends and moves on to the next bracket.
      if (ts && std::isfinite(residual(*ts))) {
        StateF near{};
        near.T = static_cast<float>(t);
        near.TS = static_cast<float>(*ts);
        near.X = static_cast<float>(x);
        return near;
      }
    }
  } catch (const RunStop&) {
  }
  return std::nullopt;
}

std::optional<double> liquidOfVolume(double v) {
  const double coldest = lowestLiquidTemperature();
  const auto f = [v](double u) { return vLiquid(u) / v - 1.0; };
  auto t = firstRootOver(coldest, static_cast<double>(TCRITX(ctx().mxNref)) - 1.0, f);
  // The 2e-4 matches the relative tolerance to which V is read back, so the coldest liquid is
  // accepted when it only just misses.
  if (!t && std::fabs(f(coldest)) <= 2e-4) t = coldest;
  return t;
}

std::optional<StateF> saturatedLiquidOfVolume(double v) {
  try {
    const auto t = liquidOfVolume(v);
    if (!t) return std::nullopt;
    StateF near{};
    // A saturated liquid has T equal to TS and a quality of 0.
    near.T = near.TS = static_cast<float>(*t);
    near.X = 0.0f;
    return near;
  } catch (const RunStop&) {
    return std::nullopt;
  }
}

std::optional<StateF> liquidOfVolumeAndSuperheat(double v, double sph) {
  if (!(sph < 0.0)) return std::nullopt;
  try {
    const auto t = liquidOfVolume(v);
    if (!t) return std::nullopt;
    const double h = HLX8(*t);
    // (Else where the line of the superheat's enthalpy only touches the
    // liquid's at its turn: R-32's liquid at -207.5 F of TS -167.5 F.)
    const auto off = [sph, h](double u) { return HGX8(u) + CPSV8(u, u) * sph - h; };
    // within is left at its default, so firstRootOrNearest never refuses a nearest approach. The
    // withinTimes test on the next line is the only thing that decides whether it is kept.
    const auto ts = firstRootOrNearest(*t, static_cast<double>(TCRITX(ctx().mxNref)) - 1.0, off);
    if (!ts || !withinTimes(7, static_cast<float>(sph + off(*ts) / CPSV8(*ts, *ts)),
                            static_cast<float>(sph), kHintTimes))
      return std::nullopt;
    StateF near{};
    near.T = static_cast<float>(*t);
    near.TS = static_cast<float>(*ts);
    near.X = -1.0f;
    return near;
  } catch (const RunStop&) {
    return std::nullopt;
  }
}

} // namespace lnw::fluvap::lines
