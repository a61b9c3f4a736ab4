// The searches along the line of a subcooling on the single-precision
// saturation temperatures that give its state: a SUB is made with the
// liquid's specific heat in single precision, whose steps from one TS to the
// next move the SUB (and the quality, volume or entropy it gives) by more
// than a given is read back, while the loops follow the line of the smooth
// specific heat; only the state's own TS, or a few near it, give both
// givens back (onSinglePrecisionTS, state/StateLines.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "Catalogue.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "FixState.h"
#include "ReadBack.h"
#include "StateLines.h"
#include "Wrappers.h"

namespace lnw::fluvap::search {

using namespace lines;

// T with the SUB of a vapour whose saturation temperature is the coldest
// liquid's, where the liquid's specific heat falls to 0 (R-500's at -245
// F: its vapour at -145 F has SUB -508,742.8): that SUB changes by tens of
// thousands of degrees, up and down, over a thousandth of a degree of TS,
// so that no loop resolves it and only the single-precision TS of the
// coldest liquid itself gives it back. The vapour at T with that TS (by T
// with TS: no other state of that TS, such as the two-phase state its SUB
// names there, R-152a's of quality 0.9 at -186.5 F by T -186.498 with SUB
// -221,927, which the SUB of the vapour at TS -186.4997 F names too), where
// its SUB lies within a degree of the given, answered where both givens
// read back.
bool FixRequest::vapourAtTheColdestBySubcooling() {
  bool ok = false;
  if (!ok && pure && lo == 1 && hi == 8) {
    const double t = idx1 == 1 ? v1 : v2, sub = idx1 == 8 ? v1 : v2;
    const auto ts = static_cast<float>(lowestLiquidTemperature());
    bool near = false;
    try {
      near = t > ts &&
             (!c.preSolveChecks || std::fabs((HLX8(ts) - HSVX8(t, ts)) / CPLX8(ts) - sub) <= 1.0);
    } catch (const RunStop&) {
    }
    if (near) ok = fixedByTS(c, s, name, ts, 1, static_cast<float>(t), idx1, v1, idx2, v2, istat);
  }
  return ok;
}

// Last, SPH or V with a negative SUB on the single-precision saturation
// temperatures that give the SUB's state.
bool FixRequest::superheatWithNegativeSubcooling() {
  bool ok = false;
  if (!ok && pure && lo == 7 && hi == 8) {
    const float sph = idx1 == 7 ? v1 : v2, sub = idx1 == 8 ? v1 : v2;
    const double top =
        std::min(static_cast<double>(TCRITX(c.mxNref)) - 1.0, 600.0 - static_cast<double>(sph));
    ok = onSinglePrecisionTS(
        hints, true, lowestLiquidTemperature(), top, 8, sub,
        [sph](float ts) {
          const double t = ts;
          return static_cast<float>((HLX8(t) - HSVX8(t + static_cast<double>(sph), t)) / CPLX8(t));
        },
        [&](float ts) { return fixedByTS(c, s, name, ts, 7, sph, idx1, v1, idx2, v2, istat); },
        [sph](double t) { return (HLX8(t) - HSVX8(t + static_cast<double>(sph), t)) / DCPLX(t); },
        [&](double upper) {
          // States of a negative SPH are no vapours at TS + SPH: none.
          if (sph < 0.0f) return top;
          return withinVolumeLimitFrom(lowestLiquidTemperature(), upper, [sph](double ts) {
            return SVXX8(ts + static_cast<double>(sph), PSATX8(ts));
          });
        });
  }
  return ok;
}

bool FixRequest::twoPhaseVolumeWithNegativeSubcooling() {
  bool ok = false;
  if (!ok && pure && lo == 6 && hi == 8) {
    const float v = idx1 == 6 ? v1 : v2, sub = idx1 == 8 ? v1 : v2;
    if (sub < 0.0f)
      ok = onSinglePrecisionTS(
          hints, false, lowestLiquidTemperature(), static_cast<double>(TCRITX(c.mxNref)) - 1.0, 6,
          v,
          [sub](float ts) {
            const double t = ts, hL = HLX8(t), vL = vLiquid(t);
            const double x =
                std::clamp(-CPLX8(t) * static_cast<double>(sub) / (HGX8(t) - hL), 0.0, 1.0);
            return static_cast<float>((vSaturated(t) - vL) * x + vL);
          },
          [&](float ts) { return fixedByTS(c, s, name, ts, 8, sub, idx1, v1, idx2, v2, istat); });
  }
  return ok;
}

// Last for V with a negative SUB: the two-phase state nearest the givens where the volume along
// the line of the SUB only comes near V, and the vapour by T with TS.
bool FixRequest::volumeWithNegativeSubcooling() {
  bool ok = false;
  if (!ok && pure && lo == 6 && hi == 8) {
    const float v = idx1 == 6 ? v1 : v2, sub = idx1 == 8 ? v1 : v2;
    if (const auto near = twoPhaseOfVolumeAndSubcooling(v, sub, Further::Nearest))
      ok = settle(c, s, name, *near, idx1, v1, idx2, v2, istat);
    // The vapour: by T with TS where the line reaches V, else the
    // single-precision TS from its nearest approach, nearest first, each by
    // TS with the SUB.
    const auto near = ok ? std::nullopt : vapourOfVolumeAndSubcooling(v, sub);
    if (near && near->root) {
      StateF vapour{};
      vapour.T = static_cast<float>(near->t);
      vapour.TS = static_cast<float>(near->ts);
      vapour.X = 2.0f;
      ok = settle(c, s, name, vapour, idx1, v1, idx2, v2, istat);
    }
    const bool scan = near && !near->root;
    const float inf = std::numeric_limits<float>::infinity();
    float up = scan ? static_cast<float>(near->ts) : 0.0f, down = up;
    for (int k = 0; scan && !ok && k <= 2 * kVapourFloats; ++k) {
      float& side = k % 2 == 1 ? up : down;
      if (k > 0) side = std::nextafter(side, k % 2 == 1 ? inf : -inf);
      ok = fixedByTS(c, s, name, side, 8, sub, idx1, v1, idx2, v2, istat);
    }
  }
  return ok;
}

// S with a negative SUB: the same
// search as X with SUB's, the entropy of the SUB's state by the liquid's
// single-precision specific heat, every crossing from the TS above which
// that state's volume lies below a million ft3/lb, solved by TS with the
// SUB: the stepped specific heat moves the entropy along the line by
// nearly the tolerance to which it is read back from one single-precision
// TS to the next, and the line of the smooth one crosses the given beyond
// the states (R-11's two-phase state of quality 0.99 at TS -207.5 F, of
// volume 999,912 ft3/lb) or beyond the tolerance of every state of it.
bool FixRequest::entropyWithNegativeSubcooling() {
  bool ok = false;
  if (!ok && pure && lo == 8 && hi == 9) {
    const float sub = idx1 == 8 ? v1 : v2, given = idx1 == 9 ? v1 : v2;
    const auto hOf = [sub](double ts, double cp) {
      return HLX8(ts) - cp * static_cast<double>(sub);
    };
    if (sub < 0.0f)
      ok = onSinglePrecisionTS(
          hints, true, lowestLiquidTemperature(), static_cast<double>(TCRITX(c.mxNref)) - 1.0, 9,
          given,
          [&](float ts) {
            const double u = ts;
            return static_cast<float>(entropyOfEnthalpy(u, hOf(u, CPLX8(u))));
          },
          [&](float ts) { return fixedByTS(c, s, name, ts, 8, sub, idx1, v1, idx2, v2, istat); },
          [&](double u) { return entropyOfEnthalpy(u, hOf(u, DCPLX(u))); },
          [&](double upper) {
            return withinVolumeLimitFrom(lowestLiquidTemperature(), upper, [&](double u) {
              // (A vapour's volume by TS with the SUB, whose loop on T
              // stops within its tolerance, lies up to 0.1 % off.)
              const double v = volumeOfEnthalpy(u, hOf(u, CPLX8(u)), 1e-6);
              return std::isnan(v) ? 0.0 : v * (1.0 + 1e-3);
            });
          },
          true);
  }
  return ok;
}

// X with SUB likewise, over 60 steps of TS from the coldest liquid: the
// loops follow the line of the
// smooth specific heat, which can cross the given a tenth of a degree
// below a state near the TS under which the volume reaches a million
// ft3/lb, beyond the states (R-114's vapour at TS -228 F with SPH 10, V
// 999,124, SUB -469.116: the smooth line crosses at -228.12 F), where the
// stepped specific heat that made the SUB crosses at the state itself;
// the quality of a SUB, -cpL SUB / hfg, is cheap.
bool FixRequest::qualityWithSubcooling() {
  bool ok = false;
  if (!ok && pure && lo == 5 && hi == 8 && !everySaturated) {
    const float sub = idx1 == 8 ? v1 : v2, given = idx1 == 8 ? v2 : v1;
    const double top = static_cast<double>(TCRITX(c.mxNref)) - 1.0;
    ok = onSinglePrecisionTS(
        hints, true, lowestLiquidTemperature(), top, lo, given,
        [sub](float ts) {
          const double t = ts, hL = HLX8(t);
          return static_cast<float>(-CPLX8(t) * static_cast<double>(sub) / (HGX8(t) - hL));
        },
        [&](float ts) { return fixedByTS(c, s, name, ts, 8, sub, idx1, v1, idx2, v2, istat); },
        [sub](double t) { return -DCPLX(t) * static_cast<double>(sub) / (HGX8(t) - HLX8(t)); },
        [&](double upper) {
          // A vapour beyond 600 F is left to the fix.
          return withinVolumeLimitFrom(lowestLiquidTemperature(), upper, [sub](double ts) {
            const double v = volumeOfEnthalpy(ts, HLX8(ts) - CPLX8(ts) * static_cast<double>(sub));
            return std::isnan(v) ? 0.0 : v;
          });
        },
        true);
    // A liquid's quality hardly changes along its SUB's line near the
    // coldest liquid, where the line of the smooth specific heat crosses
    // the given colder than any liquid of that SUB (R-502's of SUB 0.5 at TS
    // -299.5 F, X -6.2e-4): the liquid of that SUB at the coldest liquid,
    // its TS's float and the one above.
    if (!ok && sub > 0.0f) {
      const auto ts = static_cast<float>(lowestLiquidTemperature() + static_cast<double>(sub));
      for (const float u : {ts, std::nextafter(ts, std::numeric_limits<float>::infinity())})
        if (!ok) ok = fixedByTS(c, s, name, u, 8, sub, idx1, v1, idx2, v2, istat);
    }
    // Then within a degree of the critical temperature, where the quality
    // of a SUB changes fastest, its first crossing (a liquid's quality from
    // its enthalpy at TS - SUB). A negative SUB's quality, -cpL SUB / hfg,
    // only rises there as hfg falls to 0: none where it starts a twentieth
    // above the given; a positive SUB's, (hL(TS - SUB) - hL) / hfg, only
    // falls (the liquid's enthalpy rising ever faster as hfg falls to 0):
    // none where it starts a twentieth below the given.
    const auto nearCritical = [sub](float ts) {
      const double t = ts, hL = HLX8(t), dt = sub;
      const double dh = dt > 0.0 ? HLX8(t - dt) - hL : -CPLX8(t) * dt;
      return static_cast<float>(dh / (HGX8(t) - hL));
    };
    bool movesAway = false;
    try {
      if (!ok && sub != 0.0f && c.preSolveChecks) {
        const auto q = static_cast<double>(nearCritical(static_cast<float>(top)));
        const auto g = static_cast<double>(given);
        movesAway = sub < 0.0f ? q >= g + kBeyondDome : q <= g - kBeyondDome;
      }
    } catch (const RunStop&) {
    }
    // Every state's dew-line vapour has a specific heat in span, which grows
    // without bound towards the critical temperature: a crossing the scan
    // reaches only above where it has left its span (R-717's above 269.3593
    // F, 0.78 F below critical) gives none.
    const auto beyondVapours = [this](float a, float) {
      const double u = static_cast<double>(a) - kScanReach;
      return c.preSolveChecks && !specificHeatInSpan(CPSV8(u, u));
    };
    if (!ok && !movesAway)
      ok = onSinglePrecisionTS(
          {}, true, top, top + 1.0 - kBelowCritical, lo, given, nearCritical,
          [&](float ts) { return fixedByTS(c, s, name, ts, 8, sub, idx1, v1, idx2, v2, istat); },
          nullptr, nullptr, false, beyondVapours);
  }
  return ok;
}

// T or H with the negative SUB of a vapour: the same search as X with SUB's, the SUB of the
// vapour at T (of the enthalpy H) by the liquid's single-precision specific heat, from the TS
// above which that vapour's volume lies below a million ft3/lb, every crossing from there, solved
// by TS with that SUB: the loops follow the smooth specific heat, whose line crosses the given a
// tenth of a degree below states within a percent of that volume (R-11's vapour at TS -207 F with
// SPH 10, R-113's at -183.5 F with SPH 100).
bool FixRequest::temperatureOrEnthalpyWithNegativeSubcooling() {
  bool ok = false;
  if (!ok && pure && (lo == 1 || lo == 4) && hi == 8) {
    const double g = idx1 == 8 ? v2 : v1;
    const float sub = idx1 == 8 ? v1 : v2;
    const bool byT = lo == 1;
    const double top = std::min(static_cast<double>(TCRITX(c.mxNref)) - 1.0, byT ? g : 600.0);
    const auto vapourH = [g, byT](double ts) { return byT ? HSVX8(g, ts) : g; };
    const auto volume = [g, byT](double ts) {
      const double v = byT ? SVXX8(g, PSATX8(ts)) : volumeOfEnthalpy(ts, g);
      return std::isnan(v) ? 0.0 : v;
    };
    // None where even the warmest TS's vapour lies beyond that volume.
    bool within = false;
    try {
      within = sub < 0.0f && top > lowestLiquidTemperature() &&
               volume(top) < static_cast<double>(kMemberLimit);
    } catch (const RunStop&) {
    }
    if (within)
      ok = onSinglePrecisionTS(
          hints, true, lowestLiquidTemperature(), top, 8, sub,
          [&](float ts) {
            const double u = ts;
            return static_cast<float>((HLX8(u) - vapourH(u)) / CPLX8(u));
          },
          [&](float ts) { return fixedByTS(c, s, name, ts, 8, sub, idx1, v1, idx2, v2, istat); },
          [&](double u) { return (HLX8(u) - vapourH(u)) / DCPLX(u); },
          [&](double upper) {
            return withinVolumeLimitFrom(lowestLiquidTemperature(), upper, volume);
          },
          true);
  }
  return ok;
}

// Last, a SUB with T, H, X, V, SPH or S of a vapour or a two-phase state
// where the SUB is so ill-conditioned that the SUBs of neighbouring
// single-precision TS straddle the given by more than it is read back: near
// R-152a's and R-500's coldest liquids, where the liquid's specific heat
// falls towards 0 and a SUB of the vapour or two-phase state runs to
// thousands or hundreds of thousands of degrees, and at 600 F, where a SUB
// of a thousand degrees or more is made with a specific heat that moves in
// steps of a few units in the last place of the liquid's enthalpy. The SUB
// of the state of TS ts with the other given (made by the liquid's
// single-precision specific heat, as the state's own) then takes levels
// that jump from one float TS to the next by hundreds of times its
// tolerance, and only a few floats up to a few thousand from the crossing
// of the smooth line read it back. About every crossing of the line of the
// smooth specific heat within kGridNearMiss F of a near miss or of a state
// the last searches left (found over steps of kGridStep F, bisected; a
// vapour whose crossing lies beyond 600 F from the TS of the vapour at 600 F
// down), every float TS, out to where the smooth line leaves the band that
// the steps of the specific heat span (kGridChunks chunks of kGridChunk
// floats each way at most, the other given's enthalpy worked out at the
// ends and middle of each chunk and interpolated between where it is
// straight), where the SUB by the liquid's single-precision specific heat
// reads the given back (a two-phase state's enthalpy from its quality
// rounded, as its own state has it), is solved by TS with the other given
// (kGridTries at most about each crossing): an answer where both givens
// read back from its own state.
constexpr double kGridStep = 0.25;
constexpr int kGridChunk = 64;
constexpr int kGridChunks = 48;
constexpr int kGridTries = 32;
constexpr int kGridCrossings = 4;
constexpr double kGridNearMiss = 1.0;
bool FixRequest::subcoolingOnTheFloatGrid() {
  if (!pure || everySaturated) return false;
  if (!((hi == 8 && (lo == 1 || lo == 4 || lo == 5 || lo == 6 || lo == 7)) || (lo == 8 && hi == 9)))
    return false;
  const int f = lo == 8 ? hi : lo;
  const double vf = idx1 == f ? v1 : v2;
  const float sub = idx1 == 8 ? v1 : v2;
  const double coldest = lowestLiquidTemperature();
  double top = static_cast<double>(TCRITX(c.mxNref)) - 1.0;
  if (f == 1) top = std::min(top, vf);
  if (f == 7 && vf >= 0.0) top = std::min(top, 600.0 - vf);
  if (!(coldest < top)) return false;
  // The enthalpy and temperature of the state of TS ts with the other
  // given, a vapour or two-phase one (none for a liquid, whose SUB is TS - T
  // and smooth); a vapour of V or S by Newton's steps on its isobar from
  // guess. (A temperature of H or X is left to the solve: TS.)
  struct Along {
    double h, t;
    bool twoPhase = false;
  };
  double guess = 0.0;
  const auto along = [&](double ts) -> std::optional<Along> {
    const double hL = HLX8(ts), hG = HGX8(ts);
    switch (f) {
    case 1:
      if (!(vf > ts)) return std::nullopt;
      return Along{HSVX8(vf, ts), vf};
    case 4:
      if (!(vf >= hL)) return std::nullopt;
      return Along{vf, ts, vf < hG};
    case 5:
      if (!(vf >= 0.0)) return std::nullopt;
      return Along{hL + vf * (hG - hL), ts, vf <= 1.0};
    case 7:
      return vf >= 0.0 ? Along{HSVX8(ts + vf, ts), ts + vf}
                       : Along{hG + CPSV8(ts, ts) * vf, ts, true};
    default:
      break;
    }
    const double q = qualityOfGiven(f, vf, ts);
    if (!(q >= 0.0)) return std::nullopt;
    if (q <= 1.0) return Along{hL + q * (hG - hL), ts, true};
    double t = guess > ts ? guess : ts + 1.0;
    for (int k = 0; k < 12; ++k) {
      const VapourAtT w = vapourOnIsobar(t, ts);
      const double tr = t + 459.67;
      const double slope = f == 6 ? w.v / tr : CPSV8(t, ts) / tr;
      const double dt = (vf - (f == 6 ? w.v : w.s)) / slope;
      if (!std::isfinite(dt)) return std::nullopt;
      t = std::max(t + dt, ts + 1e-3);
      if (std::fabs(dt) < 1e-5) break;
    }
    guess = t;
    return Along{vapourOnIsobar(t, ts).h, t};
  };
  const auto beyond = [](const Along& a) { return !(a.t <= 600.0); };
  const auto smooth = [&](double ts) {
    const auto a = along(ts);
    return a ? (HLX8(ts) - a->h) / DCPLX(ts) - static_cast<double>(sub)
             : std::numeric_limits<double>::quiet_NaN();
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The crossings of the smooth line within kGridNearMiss F of a near miss
  // (a state whose givens read back as its solve left them, not from its
  // own state) or of a state the last searches left, from the coldest up,
  // over steps of kGridStep F.
  std::vector<double> centres;
  for (const SearchedMiss& m : searchedMisses)
    if (std::isfinite(m.ts)) centres.push_back(m.ts);
  for (const float h : hints)
    if (std::isfinite(h)) centres.push_back(h);
  std::sort(centres.begin(), centres.end());
  std::array<std::pair<double, double>, kGridCrossings> brackets{};
  int crossings = 0;
  try {
    double stepped = coldest;
    for (const double centre : centres) {
      const double from = std::max(stepped, centre - kGridNearMiss);
      const double to = std::min(top, centre + kGridNearMiss);
      if (!(from < to) || crossings == kGridCrossings) continue;
      const int steps = static_cast<int>(std::ceil((to - from) / kGridStep));
      double a = from, fa = smooth(a);
      for (int k = 1; k <= steps && crossings < kGridCrossings; ++k) {
        const double b = from + (to - from) * k / steps, fb = smooth(b);
        if (std::isfinite(fa) && std::isfinite(fb) && fa * fb <= 0.0)
          brackets[static_cast<std::size_t>(crossings++)] = {a, b};
        a = b;
        fa = fb;
      }
      stepped = to;
    }
  } catch (const RunStop&) {
    return false;
  }
  for (int n = 0; n < crossings; ++n) {
    int tries = 0;
    try {
      auto [a, b] = brackets[static_cast<std::size_t>(n)];
      double fa = smooth(a);
      for (int k = 0; k < 100 && static_cast<float>(a) != static_cast<float>(b); ++k) {
        const double m = 0.5 * (a + b), fm = smooth(m);
        if (!std::isfinite(fm)) break;
        if (fa * fm <= 0.0) {
          b = m;
        } else {
          a = m;
          fa = fm;
        }
      }
      auto anchor = static_cast<float>(a);
      // A vapour beyond 600 F there: from the TS of the vapour at 600 F.
      const auto at = along(anchor);
      if (at && beyond(*at)) {
        double lo600 = brackets[static_cast<std::size_t>(n)].first, hi600 = anchor;
        for (int k = 0; k < 100 && static_cast<float>(lo600) != static_cast<float>(hi600); ++k) {
          const double m = 0.5 * (lo600 + hi600);
          const auto w = along(m);
          (w && !beyond(*w) ? lo600 : hi600) = m;
        }
        anchor = static_cast<float>(lo600);
      }
      // The band of the steps of the specific heat about the anchor.
      double noise = 0.0;
      float u = anchor;
      for (int k = 0; k < kGridChunk; ++k, u = std::nextafter(u, inf))
        noise = std::max(noise, std::fabs(CPLX8(u) - DCPLX(u)));
      const double band =
          std::fabs(static_cast<double>(sub)) * noise / DCPLX(anchor) + tolerance(8, sub);
      if (!std::isfinite(band)) continue;
      // Each way, chunk by chunk, in turn.
      std::array<float, 2> from{anchor, std::nextafter(anchor, -inf)};
      std::array<bool, 2> open{true, true};
      for (int chunk = 0; chunk < kGridChunks && (open[0] || open[1]) && tries < kGridTries;
           ++chunk) {
        for (int way = 0; way < 2 && tries < kGridTries; ++way) {
          if (!open[static_cast<std::size_t>(way)]) continue;
          const float dir = way == 0 ? inf : -inf;
          std::array<float, kGridChunk> ts{};
          float t = from[static_cast<std::size_t>(way)];
          for (float& x : ts) {
            x = t;
            t = std::nextafter(t, dir);
          }
          from[static_cast<std::size_t>(way)] = t;
          // The chunk's last float still a state's (the first's where that
          // is none: the way ends).
          int last = kGridChunk - 1;
          auto end = along(ts[static_cast<std::size_t>(last)]);
          if (!end || beyond(*end)) {
            open[static_cast<std::size_t>(way)] = false;
            int good = -1, bad = last;
            const auto first = along(ts[0]);
            if (!first || beyond(*first)) continue;
            good = 0;
            while (bad - good > 1) {
              const int mid = (good + bad) / 2;
              const auto w = along(ts[static_cast<std::size_t>(mid)]);
              (w && !beyond(*w) ? good : bad) = mid;
            }
            last = good;
            end = along(ts[static_cast<std::size_t>(last)]);
          }
          const auto start = along(ts[0]);
          if (!start || !end) {
            open[static_cast<std::size_t>(way)] = false;
            continue;
          }
          const double t0 = ts[0], t1 = ts[static_cast<std::size_t>(last)];
          const auto lined = [&](double x) {
            return t1 == t0 ? start->h : start->h + (end->h - start->h) * (x - t0) / (t1 - t0);
          };
          // Where the enthalpy bends within the chunk (from two-phase to
          // vapour, say) beyond a quarter of what the SUB is read back to,
          // each float's own.
          const double mid = ts[static_cast<std::size_t>(last / 2)];
          const auto atMid = along(mid);
          const bool straight = atMid && std::fabs(atMid->h - lined(mid)) <=
                                             0.25 * tolerance(8, sub) * std::fabs(DCPLX(mid));
          const bool twoPhase = start->twoPhase || end->twoPhase || !atMid || atMid->twoPhase;
          for (int k = 0; k <= last && tries < kGridTries; ++k) {
            const double x = ts[static_cast<std::size_t>(k)];
            std::optional<Along> own;
            if (!straight && !(own = along(x))) continue;
            double h = straight ? lined(x) : own->h;
            // The liquid's enthalpy and single-precision specific heat there
            // (as CPLX8 makes it, the first enthalpy shared).
            const float tf = ts[static_cast<std::size_t>(k)];
            const float hl = HLX(tf);
            const float cp = (hl - HLX(static_cast<float>(x - static_cast<double>(0.2f)))) * 5.0f;
            // A two-phase state's enthalpy from its quality rounded, as its
            // own state has it.
            if (twoPhase) {
              const double hL = hl, hG = HGX8(x);
              if (h < hG) {
                const auto q = static_cast<float>((h - hL) / (hG - hL));
                h = hL + static_cast<double>(q) * (hG - hL);
              }
            }
            const auto made =
                static_cast<float>((static_cast<double>(hl) - h) / static_cast<double>(cp));
            if (!readsBack(8, made, sub)) continue;
            ++tries;
            if (fixedByTS(c, s, name, ts[static_cast<std::size_t>(k)], f, static_cast<float>(vf),
                          idx1, v1, idx2, v2, istat))
              return true;
          }
          if (!(std::fabs(smooth(t1)) <= band)) open[static_cast<std::size_t>(way)] = false;
        }
      }
    } catch (const RunStop&) {
    }
  }
  return false;
}

} // namespace lnw::fluvap::search
