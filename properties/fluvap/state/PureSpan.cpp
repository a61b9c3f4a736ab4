// The span and the saturated isobars of a pure refrigerant, kept for the
// run, and what is read from them: the bounds of the givens that no state
// of the refrigerant takes, the greatest negative superheat of a volume, and
// the brackets of saturation temperatures where the last searches look.
#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "IterationD.h"
#include "PureLines.h"
#include "StateRef.h"
#include "Wrappers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace lnw::fluvap {

namespace {
constexpr int kSpanSteps = 120;
} // namespace

// The span of the current pure refrigerant's states: the liquid along its
// temperatures and the saturation lines along the saturation temperatures,
// both from the lowest liquid temperature (no state lies colder) to
// critical, and the vapour at 600 F and the least saturation pressure.
Context::PureSpan workOutPureSpan(int nref) {
  const double tcrit = static_cast<double>(TCRITX(nref));
  const double tlow = lowestLiquidTemperature();
  Context::PureSpan span;
  span.nref = nref;
  span.tlow = tlow;
  span.tcrit = tcrit;
  bool rising = true;
  for (int k = 0; k <= kSpanSteps; ++k) {
    const double f = static_cast<double>(k) / kSpanSteps;
    const double t = tlow + f * (tcrit - tlow);
    span.liquid[static_cast<std::size_t>(k)] = {t, 1.0 / DLX8(t), HLX8(t), SLX8(t)};
    if (k > 0 && !(span.liquid[static_cast<std::size_t>(k)].v >
                   span.liquid[static_cast<std::size_t>(k - 1)].v))
      rising = false;
    const double ts = t;
    const double cp = CPSV8(ts, ts);
    span.saturated[static_cast<std::size_t>(k)] = {
        ts, 1.0 / DLX8(ts), HLX8(ts), HGX8(ts), SLX8(ts), cp, specificHeatInSpan(cp)};
  }
  span.liquidRising = rising;
  span.hHi = HSVX8(600.0, tlow);
  span.sHi = SSVX8(600.0, tlow);
  span.vHi = SVXX8(600.0, pureLeastPressure());
  return span;
}

namespace {

// What is kept once per pure refrigerant (its span, its lines): the one kept
// for nref, made by build on its first request.
template <class Kept, class Build>
const Kept& keptFor(std::list<Kept>& all, int nref, Build build) {
  for (const Kept& known : all)
    if (known.nref == nref) return known;
  all.push_back(build());
  return all.back();
}

// The span of nref, kept for the run: a built-in refrigerant's as the build
// worked it out (read in place: a copy's pages cost its first request more
// than the copy), another's worked out on its first request.
const Context::PureSpan& spanOf(int nref) {
  return *keptFor(ctx().pureSpans, nref, [nref] {
            Context::KeptSpan kept;
            kept.nref = nref;
            if (const BuiltInPureLines* b = builtInPureLines(nref)) {
              kept.span = b->span;
            } else {
              kept.held = std::make_unique<const Context::PureSpan>(workOutPureSpan(nref));
              kept.span = kept.held.get();
            }
            return kept;
          }).span;
}

// The least superheat of a state whose liquid enthalpy is at least hl and
// whose saturation temperature is at least tsFrom (a liquid's SPH is
// measured off the saturated vapour at its TS) over the grid, widened by the
// fraction widen and by 0.5 F.
double leastSuperheat(const Context::PureSpan& span, double hl, double tsFrom, double widen) {
  double least = 0.0;
  for (const Context::PureSpan::Saturated& q : span.saturated)
    if (q.cpValid && q.ts >= tsFrom) least = std::min(least, (hl - q.hG) / q.cp);
  return (1.0 + widen) * least - 0.5;
}

} // namespace

bool somePureStateTakesGiven(int nref, int index, double v) {
  const Context::PureSpan& span = spanOf(nref);
  const Context::PureSpan::Liquid& cold = span.liquid.front();
  double vLo = cold.v;
  for (const Context::PureSpan::Liquid& q : span.liquid)
    vLo = std::min(vLo, q.v);
  const auto within = [v](double lo, double hi, double margin) {
    return v >= lo - margin && v <= hi + margin;
  };
  switch (index) {
  case 4:
    return within(cold.h, span.hHi, 0.05 + 1e-3 * (span.hHi - cold.h));
  case 6:
    return within(vLo * (1.0 - 1e-3), span.vHi * (1.0 + 1e-3), 0.0);
  case 7:
    return v >= leastSuperheat(span, cold.h, span.tlow, 0.1) && v <= 600.0 - span.tlow + 1.0;
  case 8:
    return v <= span.tcrit - span.tlow + 1.0;
  case 9: {
    const double sLo = SLX8(span.tlow);
    return within(sLo, span.sHi, 1e-4 + 1e-3 * (span.sHi - sLo));
  }
  default:
    return true;
  }
}

namespace {

// The temperature of the vapour j of a row's isobar (of saturation
// temperature ts): from the saturated vapour (j 0) to 600 F (j kVapourSteps),
// closer together near the saturated vapour.
double isobarTemperature(double ts, std::size_t j) {
  const double f =
      static_cast<double>(j) / static_cast<double>(Context::SaturatedIsobars::kVapourSteps);
  return ts + f * f * (600.0 - ts);
}

// A row of the lines at the saturation temperature ts. A vapour the equation
// of state cannot give leaves the row's vapour unknown (NaN).
Context::SaturatedIsobars::Row isobarRowAt(double ts) {
  constexpr std::size_t n = Context::SaturatedIsobars::kVapourSteps;
  Context::SaturatedIsobars::Row r;
  r.ts = ts;
  r.vL = 1.0 / DLX8(ts);
  r.hL = HLX8(ts);
  r.hG = HGX8(ts);
  r.sL = SLX8(ts);
  r.cpL = DCPLX(ts);
  const double cpG = CPSV8(ts, ts);
  r.cpG = specificHeatInSpan(cpG) ? cpG : 0.0;
  try {
    const double p = PSATX8(ts);
    r.vG = SVXX8(ts, p);
    r.sG = SGX8(ts);
    // The vapour from the saturated vapour to 600 F, closer together near
    // the saturated vapour, where it turns most; its H, V and S of one
    // volume each.
    r.h[0] = r.hG;
    r.v[0] = r.vG;
    r.s[0] = r.sG;
    for (std::size_t j = 1; j <= n; ++j) {
      const VapourAtT g = vapourOnIsobar(isobarTemperature(ts, j), ts);
      r.h[j] = g.h;
      r.v[j] = g.v;
      r.s[j] = g.s;
    }
  } catch (const RunStop&) {
    r.vG = r.sG = std::numeric_limits<double>::quiet_NaN();
  }
  return r;
}

} // namespace

namespace {

// The saturation temperature from which the solvers' loops on TS run on a
// request's usual starts.
constexpr double kUsualColdestTS = -200.0;

// The first row at or above kUsualColdestTS.
template <class Rows> auto firstUsualRow(Rows& rows) {
  return std::find_if(rows.begin(), rows.end(), [](const Context::SaturatedIsobars::Row& q) {
    return q.ts >= kUsualColdestTS;
  });
}

} // namespace

// The isobars over the grid of the span. A vapour the equation of state
// cannot give leaves its row's vapour unknown (NaN).
Context::SaturatedIsobars workOutPureIsobars(const Context::PureSpan& span) {
  Context::SaturatedIsobars lines;
  lines.nref = span.nref;
  std::vector<double> temperatures;
  for (const Context::PureSpan::Saturated& q : span.saturated)
    temperatures.push_back(q.ts);
  for (int k = 1; k < 50; ++k)
    temperatures.push_back(span.tcrit - 0.1 * k);
  lines.held.reserve(temperatures.size());
  for (const double ts : temperatures)
    lines.held.push_back(isobarRowAt(ts));
  std::sort(lines.held.begin(), lines.held.end(),
            [](const auto& x, const auto& y) { return x.ts < y.ts; });
  return lines;
}

namespace {

// The isobars of nref, kept for the run from its first request that asks
// them: a built-in refrigerant's as the build worked them out, another's
// worked out then.
const Context::SaturatedIsobars& allIsobarsOf(int nref) {
  return keptFor(ctx().saturatedIsobars, nref, [nref] {
    if (const BuiltInPureLines* b = builtInPureLines(nref)) {
      Context::SaturatedIsobars lines;
      lines.nref = nref;
      lines.builtIn = b->isobars;
      return lines;
    }
    return workOutPureIsobars(spanOf(nref));
  });
}

// The lines; while the entry point runs the loops from the lowest liquid
// temperature (where none from -200 F answered), only their rows up to the
// first at or above -200 F, whose brackets those loops search.
const Context::SaturatedIsobars& isobarsOf(int nref) {
  Context& c = ctx();
  const Context::SaturatedIsobars& all = allIsobarsOf(nref);
  if (c.coldestLoopTS >= kUsualColdestTS) return all;
  return keptFor(c.coldSaturatedIsobars, nref, [&all] {
    Context::SaturatedIsobars cold;
    cold.nref = all.nref;
    const std::span<const Context::SaturatedIsobars::Row> rows = all.rows();
    const auto warm = firstUsualRow(rows);
    cold.held.assign(rows.begin(), warm == rows.end() ? warm : std::next(warm));
    return cold;
  });
}

// Along the isobar of a row of the lines, y where x, which rises along it,
// is at: linear between the vapours either side.
using IsobarColumn = std::array<double, Context::SaturatedIsobars::kVapourSteps + 1>;
double alongIsobar(const IsobarColumn& x, const IsobarColumn& y, double at) {
  std::size_t j = 1;
  while (j + 1 < x.size() && x[j] < at)
    ++j;
  return y[j - 1] + (at - x[j - 1]) / (x[j] - x[j - 1]) * (y[j] - y[j - 1]);
}

} // namespace

std::vector<TsBracket> pureSubcoolingLineBrackets(int nref, int index, double v, double sub) {
  std::vector<TsBracket> out;
  if (!(sub < 0.0) || (index != 6 && index != 9)) return out;
  const bool volume = index == 6;
  constexpr std::size_t n = Context::SaturatedIsobars::kVapourSteps;
  const double from = ctx().coldestLoopTS;
  std::vector<std::pair<double, double>> at; // (ts, difference from v; NaN for none)
  try {
    for (const Context::SaturatedIsobars::Row& q : isobarsOf(nref).rows()) {
      if (q.ts < from) continue;
      if (std::isnan(q.vG)) return {};
      double d = std::numeric_limits<double>::quiet_NaN();
      const double h = q.hL - q.cpL * sub;
      if (q.cpL > 0.0 && h <= q.hG) {
        const double x = (h - q.hL) / (q.hG - q.hL);
        d = volume ? (q.vL + x * (q.vG - q.vL)) / v - 1.0 : q.sL + x * (q.sG - q.sL) - v;
      } else if (q.cpL > 0.0 && h <= q.h[n]) {
        d = volume ? alongIsobar(q.h, q.v, h) / v - 1.0 : alongIsobar(q.h, q.s, h) - v;
      }
      at.emplace_back(q.ts, d);
    }
  } catch (const RunStop&) {
    return {};
  }
  for (std::size_t j = 0; j + 1 < at.size(); ++j)
    if (at[j].second * at[j + 1].second <= 0.0) out.push_back({at[j].first, at[j + 1].first, true});
  const double near = volume ? 0.1 : 1e-3;
  for (std::size_t j = 1; j + 1 < at.size(); ++j) {
    const double d = std::fabs(at[j].second);
    if (d <= near && d <= std::fabs(at[j - 1].second) && d <= std::fabs(at[j + 1].second))
      out.push_back({at[j - 1].first, at[j + 1].first, false});
  }
  return out;
}

std::vector<TsBracket> pureQualityLineBrackets(int nref, int index, double v, double x) {
  std::vector<TsBracket> out;
  if (!(x > 1.0) || (index != 6 && index != 9)) return out;
  constexpr std::size_t n = Context::SaturatedIsobars::kVapourSteps;
  const bool volume = index == 6;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A vapour whose volume reaches the magnitude no answered state's member
  // reaches (widened by a fiftieth) takes nothing.
  const double volumeLimit = static_cast<double>(kMemberLimit) * (1.0 + 0.02);
  double lastTs = 0.0, lastD = nan, lastEnd = nan;
  try {
    for (const Context::SaturatedIsobars::Row& q : isobarsOf(nref).rows()) {
      if (std::isnan(q.vG)) return {};
      double d = nan;
      const double h = q.hL + x * (q.hG - q.hL);
      if (q.hG > q.hL && h >= q.h[0] && h <= q.h[n] && alongIsobar(q.h, q.v, h) < volumeLimit)
        d = volume ? alongIsobar(q.h, q.v, h) / v - 1.0 : alongIsobar(q.h, q.s, h) - v;
      // The difference at the row's vapour at 600 F: the line ends between
      // two rows, one of whose vapours lies beyond 600 F, at a vapour at
      // 600 F whose difference lies between theirs.
      const double end = volume ? q.v[n] / v - 1.0 : q.s[n] - v;
      if (d * lastD <= 0.0)
        out.push_back({lastTs, q.ts, true});
      else if (std::isnan(d) != std::isnan(lastD) && !std::isnan(lastEnd)) {
        const double within = std::isnan(d) ? lastD : d;
        if (within * end <= 0.0 || within * lastEnd <= 0.0) out.push_back({lastTs, q.ts, false});
      }
      lastTs = q.ts;
      lastD = d;
      lastEnd = end;
    }
  } catch (const RunStop&) {
    return {};
  }
  return out;
}

namespace {

// Whether the entropy by the lever rule at a line's quality (quality(row),
// none where the row cannot give it) comes near s at the rows: within 3e-4
// Btu/lb-R at a row whose quality lies within margin of the dome (0 to 1,
// bounds excluded where margin is 0), or changing sign between neighbouring
// rows both within it. Where eitherSide, also between neighbouring rows of
// which one lies within it (the quality held to 0..1 at the other), and
// where the line leaves the dome between two rows (its quality crossing 0
// or 1) with s between the saturated liquid's (or vapour's) entropies of the
// two, the state on the dome's bound there. True where the lines cannot
// tell.
template <class Quality>
bool twoPhaseRowsNear(std::span<const Context::SaturatedIsobars::Row> rows, double s, double margin,
                      bool eitherSide, Quality quality) {
  constexpr double kNear = 3e-4;
  double lastR = std::numeric_limits<double>::quiet_NaN();
  bool lastInDome = false;
  const Context::SaturatedIsobars::Row* last = nullptr;
  double lastX = std::numeric_limits<double>::quiet_NaN();
  // s between the bound's entropies at the two rows a and b.
  const auto between = [s](double a, double b) {
    return s >= std::min(a, b) - kNear && s <= std::max(a, b) + kNear;
  };
  try {
    for (const Context::SaturatedIsobars::Row& q : rows) {
      const std::optional<double> x = quality(q);
      if (!x) {
        lastR = std::numeric_limits<double>::quiet_NaN();
        lastInDome = false;
        last = nullptr;
        continue;
      }
      const bool inDome = *x > -margin && *x < 1.0 + margin;
      const double r = q.sL + std::clamp(*x, 0.0, 1.0) * (q.sG - q.sL) - s;
      if (inDome && std::fabs(r) <= kNear) return true;
      if ((eitherSide ? inDome || lastInDome : inDome && lastInDome) && r * lastR <= 0.0)
        return true;
      if (eitherSide && last != nullptr &&
          (((lastX - 0.0) * (*x - 0.0) <= 0.0 && between(last->sL, q.sL)) ||
           ((lastX - 1.0) * (*x - 1.0) <= 0.0 && between(last->sG, q.sG))))
        return true;
      lastR = r;
      lastInDome = inDome;
      last = &q;
      lastX = *x;
    }
  } catch (const RunStop&) {
    return true;
  }
  return false;
}

} // namespace

// A state of quality 0 or 1 (the saturated liquid at the coldest row)
// shows at a row a rounding beyond the dome.
constexpr double kBeyondDomeRows = 0.05;

bool pureTwoPhaseSuperheatLineNears(int nref, double s, double sph) {
  if (!ctx().preSolveChecks) return true;
  if (!(sph < 0.0)) return false;
  return twoPhaseRowsNear(allIsobarsOf(nref).rows(), s, kBeyondDomeRows, true,
                          [sph](const Context::SaturatedIsobars::Row& q) -> std::optional<double> {
                            if (!(q.cpG > 0.0 && q.hG > q.hL) || std::isnan(q.sG))
                              return std::nullopt;
                            return (q.hG + q.cpG * sph - q.hL) / (q.hG - q.hL);
                          });
}

namespace {

// The temperature of the liquid of volume v between the span's liquid
// temperatures either side of it (the liquid's volume rising with its
// temperature), by bisection: the warmer end of the last bracket, so that
// the liquid of every volume up to v lies no warmer.
double liquidTemperatureOfVolume(const Context::PureSpan& span, double v) {
  const auto& liquid = span.liquid;
  if (!(v > liquid.front().v)) return liquid.front().t;
  if (!(v < liquid.back().v)) return liquid.back().t;
  std::size_t k = 1;
  while (liquid[k].v < v)
    ++k;
  double lo = liquid[k - 1].t, hi = liquid[k].t;
  for (int n = 0; n < 60 && hi - lo > 1e-9 * (1.0 + std::fabs(hi)); ++n) {
    const double mid = 0.5 * (lo + hi);
    (1.0 / DLX8(mid) < v ? lo : hi) = mid;
  }
  return hi;
}

// The least and the most a quantity takes between two neighbouring rows of
// the lines, widened by its change between them (the rows lie close enough
// that it does not turn by more within them).
double lowBetween(double a, double b) { return std::min(a, b) - std::fabs(a - b); }
double highBetween(double a, double b) { return std::max(a, b) + std::fabs(a - b); }
// The same by ratio, for a positive quantity that spans decades.
double lowByRatioBetween(double a, double b) {
  const double lo = std::min(a, b);
  return lo * (lo / std::max(a, b));
}

} // namespace

// The greatest negative superheat of a state of volume v (0 where the lines
// cannot bound it). A negative SPH is that of a liquid or of a two-phase
// state, (h - hG) / cpV at its saturation temperature TS:
// - the liquid of volume v (its temperature T fixed by v) at a TS from T to
//   critical: SPH = (hL(T) - hG(TS)) / cpV(TS);
// - a two-phase state of volume v at a TS whose liquid volume lies below v:
//   SPH = -(1 - x) hfg / cpV, where (1 - x) hfg = (vG - v) hfg / (vG - vL),
//   the last factor the slope of the saturation line (Clapeyron), smooth up
//   to critical.
// Each is bounded between every two neighbouring rows of the lines (the
// grid, every 0.1 F over the last 5 F) by the rows' values widened by their
// change, over the volumes within 2.5 times the tolerance to which a volume
// is read back.
double greatestNegativeSuperheatOfVolume(int nref, double v) {
  const Context::PureSpan& span = spanOf(nref);
  const std::span<const Context::SaturatedIsobars::Row> rows = allIsobarsOf(nref).rows();
  if (!span.liquidRising || rows.size() < 2) return 0.0;
  constexpr double kWiden = 5e-4;
  const double vLo = v * (1.0 - kWiden), vHi = v * (1.0 + kWiden);
  double most = -std::numeric_limits<double>::infinity();
  // The liquids: colder than the liquid of vLo, none; their enthalpy, which
  // rises with their temperature, at most the greater of those of the
  // liquids of vLo and vHi.
  if (vLo < span.liquid.back().v) {
    const double tLo = liquidTemperatureOfVolume(span, vLo);
    const double hL = std::max(HLX8(tLo), HLX8(liquidTemperatureOfVolume(span, vHi))) + 0.01;
    for (std::size_t k = 1; k < rows.size(); ++k) {
      const auto &a = rows[k - 1], &b = rows[k];
      if (b.ts < tLo) continue;
      if (!(a.cpG > 0.0 && b.cpG > 0.0)) return 0.0;
      const double hG = lowBetween(a.hG, b.hG), cp = highBetween(a.cpG, b.cpG);
      if (!(hG > hL)) return 0.0;
      most = std::max(most, (hL - hG) / cp);
    }
  }
  // The two-phase states: none where the liquid's volume lies above vHi.
  for (std::size_t k = 1; k < rows.size(); ++k) {
    const auto &a = rows[k - 1], &b = rows[k];
    if (a.vL > vHi) break;
    if (!(a.cpG > 0.0 && b.cpG > 0.0)) return 0.0;
    const double vG = lowByRatioBetween(a.vG, b.vG);
    if (!(vG > vHi)) return 0.0;
    // Bounded both ways: by the slope (near critical, where vG nears v)
    // and, since (vG - v) / (vG - vL) is at least 1 - v / vG, by hfg (at
    // low pressures, where vG and the slope span decades between rows).
    const double cp = highBetween(a.cpG, b.cpG);
    const double slope =
        lowByRatioBetween((a.hG - a.hL) / (a.vG - a.vL), (b.hG - b.hL) / (b.vG - b.vL));
    const double hfg = lowBetween(a.hG - a.hL, b.hG - b.hL);
    const double bySlope = slope > 0.0 ? -(vG - vHi) * slope / cp : 0.0;
    const double byHfg = hfg > 0.0 ? -(1.0 - vHi / vG) * hfg / cp : 0.0;
    most = std::max(most, std::min(bySlope, byHfg));
  }
  return std::min(most, 0.0);
}

bool somePureStateTakesBothGivens(int nref, int i1, double v1, int i2, double v2) {
  if (!ctx().preSolveChecks) return true;
  if (!somePureStateTakesGiven(nref, i1, v1) || !somePureStateTakesGiven(nref, i2, v2))
    return false;
  if (i1 > i2) {
    std::swap(i1, i2);
    std::swap(v1, v2);
  }
  // A state below the saturated vapour (X < 1) has no positive superheat,
  // one above the saturated liquid (X > 0) no positive subcooling, and a
  // positive superheat lies above the saturated vapour (stateInRange):
  // given beyond twice the tolerances within which they are read back, X
  // below 1 with SPH above 0, X above 0 with SUB above 0 and SPH with SUB
  // both above 0 name no state.
  const auto above = [](double v, double tolerance) { return v > 2.0 * tolerance; };
  if (i1 == 5 && i2 == 7 && above(1.0 - v1, 1e-4) && above(v2, 0.02)) return false;
  if (i1 == 5 && i2 == 8 && above(v1, 1e-4) && above(v2, 0.02)) return false;
  if (i1 == 7 && i2 == 8 && above(v1, 0.02) && above(v2, 0.02)) return false;
  if (i1 != 6 || i2 != 7 || v2 >= 0.0) return true;
  // V with a negative SPH. Where the liquid's volume rises with its
  // temperature, a state of volume V is a liquid at the temperature of that
  // volume (colder than every two-phase state of it) or a two-phase state at
  // a TS whose liquid volume lies below V. (An S with V has no such bound: a
  // two-phase state of any volume lies just above the bubble line of a TS
  // cold enough, whose S reaches down to the coldest liquid's.)
  const Context::PureSpan& span = spanOf(nref);
  if (!span.liquidRising) return true;
  const double v = v1;
  // A liquid of volume V lies above the grid temperature just below it; a
  // two-phase state at a TS whose liquid volume lies below V.
  double hl = span.liquid.front().h, tl = span.liquid.front().t;
  for (const Context::PureSpan::Liquid& q : span.liquid)
    if (q.v <= v) {
      hl = q.h;
      tl = q.t;
    }
  // The liquid's TS lies above its temperature.
  // Over the grid, widened by 0.5 %: the superheat along the liquid's line
  // and the saturated liquid's are smooth and take their least at an end.
  double least = leastSuperheat(span, hl, tl - (span.tcrit - span.tlow) / kSpanSteps, 0.005);
  for (const Context::PureSpan::Saturated& q : span.saturated)
    if (q.cpValid && q.vL <= v * (1.0 + 1e-3))
      least = std::min(least, 1.005 * (q.hL - q.hG) / q.cp - 0.5);
  // Nor one above the greatest superheat of that volume, widened by 0.2 %
  // and by more than twice the tolerance to which a superheat is read back.
  const double most = greatestNegativeSuperheatOfVolume(nref, v);
  return v2 >= least && v2 <= 0.998 * most + 0.05;
}

} // namespace lnw::fluvap
