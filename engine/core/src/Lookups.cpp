// Table look-ups and correction factors shared by both sizing methods.
#include "engine/CPipeSizing.h"

#include "common/Error.h"
#include "engine/RefrigerantCatalogue.h"

#include <cmath>

namespace lnw::engine {

std::int16_t CPipeSizing::GetPipeODIndex(float od) const {
  return withSource("Lindor.GetPipeODIndex", [&]() -> std::int16_t {
    const FloatTable& ods = tables_.PipeODs;
    for (int i = 0; i <= ods.upper(); ++i)
      if (ods(i) == od) return static_cast<std::int16_t>(i);
    raise(ERR_PIPE_NOT_IN_LIST);
  });
}

namespace {
// The pair of neighbouring entries of axis that holds value: in an axis that
// rises when ascending, else in one that falls. False when value lies
// outside the axis; a one-entry axis holds any value.
bool bracketIn(const FloatTable& axis, float value, bool ascending, std::int16_t& lower,
               std::int16_t& upper) {
  const int lb = 0;
  const int ub = axis.upper();
  if (ub < lb) raise(kErrSubscript);
  if (ub == lb) {
    lower = upper = static_cast<std::int16_t>(lb);
    return true;
  }
  // Both tests false for a value that is not a number, which no entry holds.
  const auto before = [ascending](float a, float b) { return ascending ? a < b : a > b; };
  const auto reaches = [ascending](float a, float b) { return ascending ? a <= b : a >= b; };
  if (before(value, axis(lb)) || before(axis(ub), value)) return false;
  for (int i = lb + 1; i <= ub; ++i) {
    if (reaches(value, axis(i))) {
      upper = static_cast<std::int16_t>(i);
      lower = static_cast<std::int16_t>(i - 1);
      return true;
    }
  }
  return false;
}
} // namespace

bool CPipeSizing::Bracket(const FloatTable& axis, float value, std::int16_t& lower,
                          std::int16_t& upper) {
  return withSource("Lindor.Bracket", [&] { return bracketIn(axis, value, true, lower, upper); });
}

bool CPipeSizing::BracketDescending(const FloatTable& axis, float value, std::int16_t& lower,
                                    std::int16_t& upper) {
  return withSource("Lindor.Bracket", [&] { return bracketIn(axis, value, false, lower, upper); });
}

namespace {
// Two axis points closer than this are one: the interpolation takes the
// first one's value.
constexpr float kOnePoint = 0.0001f;
} // namespace

bool CPipeSizing::Interpolate(float x1, float x2, float x, float y1, float y2, float& y) {
  return withSource("Lindor.Interpolate", [&] {
    const float span = std::fabs(x1 - x2);
    if (span < kOnePoint) {
      y = y1;
    } else {
      const float r = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
      if (!std::isfinite(r)) raise(kErrOverflow);
      y = r;
    }
    return true;
  });
}

CPipeSizing::Reading CPipeSizing::interpolateReading(float x1, float x2, float x, Reading r1,
                                                     Reading r2) {
  Reading r;
  Interpolate(x1, x2, x, r1.value, r2.value, r.value);
  // As Interpolate weighs them: over a span of (almost) nothing the first
  // value alone; otherwise each end, unless x lies on the other one.
  const bool firstAlone = std::fabs(x1 - x2) < kOnePoint;
  const bool firstWeighs = firstAlone || x != x2;
  const bool secondWeighs = !firstAlone && x != x1;
  r.covered = (!firstWeighs || r1.covered) && (!secondWeighs || r2.covered);
  return r;
}

// Reads a one-dimensional table on its axis at a value; false when the value
// lies off the axis.
bool CPipeSizing::lookUp(const FloatTable& axis, const FloatTable& table, float value, Reading& r) {
  std::int16_t lo = 0;
  std::int16_t hi = 0;
  if (!Bracket(axis, value, lo, hi)) return false;
  r = interpolateReading(axis(lo), axis(hi), value, cellReading(table(lo)), cellReading(table(hi)));
  return true;
}

// A correction factor is refused where it is drawn towards a combination
// that its table does not cover, as it is on such a combination itself: a
// fitted load correction between a covered and an uncovered pair of suction
// and condensing temperatures would shrink the load towards 0 and size the
// line too small. A point on a covered cell still answers.
float CPipeSizing::GetCorrFactor(std::int16_t kind) const {
  return withSource("Lindor.GetCorrFactor", [&]() -> float {
    const Reading r = correctionReading(kind);
    if (!r.covered) raise(kind == CORR_CAPACITY ? ERR_CORR_FACTOR_KIND0 : ERR_CORR_FACTOR_RANGE);
    return r.value;
  });
}

// The correction factor of a kind with its coverage; a value off an axis is
// raised.
CPipeSizing::Reading CPipeSizing::correctionReading(std::int16_t kind) const {
  const CInputs& i = inputRecord();
  const SizingTables& t = tables_;
  Reading factor{0.0f, true};
  switch (kind) {
  case CORR_CAPACITY: {
    const FloatTable* table = nullptr;
    if (i.LineType() == LINE_SUCTION) table = &t.SuctionCapacityCorr;
    if (i.LineType() == LINE_DISCHARGE) table = &t.DischargeCapacityCorr;
    if (table != nullptr) {
      if (!lookUp(t.CondensingTempAxis, *table, i.SaturatedCondensingTemp(), factor))
        raise(ERR_CORR_FACTOR_KIND0);
    } else if (i.LineType() == LINE_LIQUID) {
      factor.value = 1.0f;
    }
    return factor;
  }
  case CORR_MIN_CAPACITY:
    if (!SizedWithRisers(i.RefrigerantType())) return {1.0f, true};
    {
      const bool knownMethod = i.SizingMethod() == SIZING_FIT || i.SizingMethod() == SIZING_ASHRAE;
      if (i.LineType() == LINE_SUCTION && knownMethod) {
        const FloatTable& table =
            i.SizingMethod() == SIZING_ASHRAE ? t.MinCapLiquidTempCorr : t.MinCapLiquidTempCorrFit;
        if (!lookUp(t.LiquidTempCorrAxis, table, i.MLC_LiquidTemperature(), factor))
          raise(ERR_CORR_FACTOR_RANGE);
      } else if (i.LineType() == LINE_DISCHARGE && knownMethod) {
        if (!lookUp(t.SuctionTempCorrAxis, t.MinCapSuctionTempCorr, i.MLC_SatSuctionTemp(), factor))
          raise(ERR_CORR_FACTOR_RANGE);
      } else if (i.LineType() == LINE_LIQUID) {
        factor.value = 1.0f;
      }
    }
    return factor;
  case CORR_CAPACITY_FIT: {
    std::int16_t cl = 0, cu = 0, sl = 0, su = 0;
    const float sct = i.SaturatedCondensingTemp();
    const float sst = i.SaturatedSuctionTemp();
    if (!Bracket(t.CondensingTempAxis, sct, cl, cu) || !Bracket(t.FitSuctionTempAxis, sst, sl, su))
      raise(ERR_CORR_FACTOR_RANGE);
    const FloatTable* table = nullptr;
    switch (i.LineType()) {
    case LINE_SUCTION:
      table = &t.SuctionCapacityCorr;
      break;
    case LINE_DISCHARGE:
      table = &t.DischargeCapacityCorr;
      break;
    case LINE_LIQUID:
      table = &t.LiquidCapacityCorr;
      break;
    default:
      return factor;
    }
    // Along the condensing axis in both suction rows, then between the rows.
    const FloatTable& c = *table;
    const FloatTable& ct = t.CondensingTempAxis;
    const Reading atLower =
        interpolateReading(ct(cl), ct(cu), sct, cellReading(c(sl, cl)), cellReading(c(sl, cu)));
    const Reading atUpper =
        interpolateReading(ct(cl), ct(cu), sct, cellReading(c(su, cl)), cellReading(c(su, cu)));
    return interpolateReading(t.FitSuctionTempAxis(sl), t.FitSuctionTempAxis(su), sst, atLower,
                              atUpper);
  }
  case CORR_LENGTH:
    if (!lookUp(t.DesignDeltaTAxis, t.LengthCorrFactors, i.MaxPressureDrop(), factor))
      raise(ERR_CORR_FACTOR_RANGE);
    return factor;
  default:
    return {1.0f, true};
  }
}

} // namespace lnw::engine
