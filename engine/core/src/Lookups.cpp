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

bool CPipeSizing::Interpolate(float x1, float x2, float x, float y1, float y2, float& y) {
  return withSource("Lindor.Interpolate", [&] {
    const float span = std::fabs(x1 - x2);
    if (span < 0.0001f) {
      y = y1;
    } else {
      const float r = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
      if (!std::isfinite(r)) raise(kErrOverflow);
      y = r;
    }
    return true;
  });
}

namespace {

// Reads a one-dimensional table on its axis at a value; false when the value
// lies off the axis.
bool lookUp(const FloatTable& axis, const FloatTable& table, float value, float& result,
            bool (*bracket)(const FloatTable&, float, std::int16_t&, std::int16_t&),
            bool (*interpolate)(float, float, float, float, float, float&)) {
  std::int16_t lo = 0;
  std::int16_t hi = 0;
  if (!bracket(axis, value, lo, hi)) return false;
  interpolate(axis(lo), axis(hi), value, table(lo), table(hi), result);
  return true;
}

} // namespace

float CPipeSizing::GetCorrFactor(std::int16_t kind) const {
  return withSource("Lindor.GetCorrFactor", [&]() -> float {
    const CInputs& i = inputRecord();
    const SizingTables& t = tables_;
    float result = 1.0f;
    float factor = 0.0f;
    switch (kind) {
    case CORR_CAPACITY: {
      const FloatTable* table = nullptr;
      if (i.LineType() == LINE_SUCTION) table = &t.SuctionCapacityCorr;
      if (i.LineType() == LINE_DISCHARGE) table = &t.DischargeCapacityCorr;
      if (table != nullptr) {
        if (!lookUp(t.CondensingTempAxis, *table, i.SaturatedCondensingTemp(), factor, Bracket,
                    Interpolate))
          raise(ERR_CORR_FACTOR_KIND0);
      } else if (i.LineType() == LINE_LIQUID) {
        factor = 1.0f;
      }
      result = factor;
      break;
    }
    case CORR_MIN_CAPACITY:
      if (SizedWithRisers(i.RefrigerantType())) {
        const bool knownMethod =
            i.SizingMethod() == SIZING_FIT || i.SizingMethod() == SIZING_ASHRAE;
        if (i.LineType() == LINE_SUCTION && knownMethod) {
          const FloatTable& table = i.SizingMethod() == SIZING_ASHRAE ? t.MinCapLiquidTempCorr
                                                                      : t.MinCapLiquidTempCorrFit;
          if (!lookUp(t.LiquidTempCorrAxis, table, i.MLC_LiquidTemperature(), factor, Bracket,
                      Interpolate))
            raise(ERR_CORR_FACTOR_RANGE);
        } else if (i.LineType() == LINE_DISCHARGE && knownMethod) {
          if (!lookUp(t.SuctionTempCorrAxis, t.MinCapSuctionTempCorr, i.MLC_SatSuctionTemp(),
                      factor, Bracket, Interpolate))
            raise(ERR_CORR_FACTOR_RANGE);
        } else if (i.LineType() == LINE_LIQUID) {
          factor = 1.0f;
        }
        result = factor;
      }
      break;
    case CORR_CAPACITY_FIT: {
      std::int16_t cl = 0, cu = 0, sl = 0, su = 0;
      const float sct = i.SaturatedCondensingTemp();
      const float sst = i.SaturatedSuctionTemp();
      if (!Bracket(t.CondensingTempAxis, sct, cl, cu) ||
          !Bracket(t.FitSuctionTempAxis, sst, sl, su))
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
        break;
      }
      if (table != nullptr) {
        float atLower = 0.0f;
        float atUpper = 0.0f;
        Interpolate(t.CondensingTempAxis(cl), t.CondensingTempAxis(cu), sct, (*table)(sl, cl),
                    (*table)(sl, cu), atLower);
        Interpolate(t.CondensingTempAxis(cl), t.CondensingTempAxis(cu), sct, (*table)(su, cl),
                    (*table)(su, cu), atUpper);
        Interpolate(t.FitSuctionTempAxis(sl), t.FitSuctionTempAxis(su), sst, atLower, atUpper,
                    factor);
      }
      result = factor;
      break;
    }
    case CORR_LENGTH:
      if (!lookUp(t.DesignDeltaTAxis, t.LengthCorrFactors, i.MaxPressureDrop(), factor, Bracket,
                  Interpolate))
        raise(ERR_CORR_FACTOR_RANGE);
      result = factor;
      break;
    default:
      break;
    }
    return result;
  });
}

} // namespace lnw::engine
