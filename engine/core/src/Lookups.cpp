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
// A reading between two table entries whose weight on an uncovered cell (a
// 0) is below this share of the step between them takes the covered entry
// alone. A hundredth of a step (0.1 F on the 10 F temperature axes) would
// change a factor, were the covered cells' trend carried on, by 0.24 % at
// most (about one unit of the tables' last digit); and it holds on the entry
// a temperature typed as the window shows the entry in degrees Celsius, with
// one decimal (0.05 C, 0.09 F off at most).
constexpr double kNegligibleWeight = 0.01;
// The weight is measured to within this share of a step: single precision
// holds a typed temperature a few millionths of a degree off its decimal
// value (80.1 F as 80.0999985 F, -30.1 F as -30.1000004 F), which would put
// a temperature exactly a hundredth of a step beyond a covered entry on
// either side of the limit by chance. Within the margin it counts as a
// hundredth: refused, whichever way it was rounded. (A ten-thousandth of a
// degree on the 10 F axes, far below the tenth of a degree a temperature is
// typed to.)
constexpr double kWeightRounding = 1e-5;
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
  // A weight on an uncovered cell below kNegligibleWeight counts as none:
  // the reading is the covered end's own.
  if (std::fabs(x1 - x2) >= kOnePoint && r1.covered != r2.covered) {
    const double towardsSecond =
        (static_cast<double>(x) - x1) / (static_cast<double>(x2) - static_cast<double>(x1));
    const double negligible = kNegligibleWeight - kWeightRounding;
    if (!r2.covered && towardsSecond < negligible) return r1;
    if (!r1.covered && 1.0 - towardsSecond < negligible) return r2;
  }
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
    const FloatTable* table = loadCorrections(t, i.LineType());
    if (table == nullptr) {
      // A line type without load corrections still needs its temperatures
      // on the axes.
      std::int16_t lo = 0, hi = 0;
      if (!Bracket(t.CondensingTempAxis, i.SaturatedCondensingTemp(), lo, hi) ||
          !Bracket(t.FitSuctionTempAxis, i.SaturatedSuctionTemp(), lo, hi))
        raise(ERR_CORR_FACTOR_RANGE);
      return factor;
    }
    if (!loadReading(t, *table, i.SaturatedSuctionTemp(), i.SaturatedCondensingTemp(), factor))
      raise(ERR_CORR_FACTOR_RANGE);
    return factor;
  }
  case CORR_LENGTH:
    if (!lookUp(t.DesignDeltaTAxis, t.LengthCorrFactors, i.MaxPressureDrop(), factor))
      raise(ERR_CORR_FACTOR_RANGE);
    return factor;
  default:
    return {1.0f, true};
  }
}

const FloatTable* CPipeSizing::loadCorrections(const SizingTables& t, std::int16_t line) {
  switch (line) {
  case LINE_SUCTION:
    return &t.SuctionCapacityCorr;
  case LINE_DISCHARGE:
    return &t.DischargeCapacityCorr;
  case LINE_LIQUID:
    return &t.LiquidCapacityCorr;
  default:
    return nullptr;
  }
}

bool CPipeSizing::loadReading(const SizingTables& t, const FloatTable& c, float sst, float sct,
                              Reading& r) {
  std::int16_t cl = 0, cu = 0, sl = 0, su = 0;
  const FloatTable& ct = t.CondensingTempAxis;
  const FloatTable& st = t.FitSuctionTempAxis;
  if (!Bracket(ct, sct, cl, cu) || !Bracket(st, sst, sl, su)) return false;
  // Along the condensing axis in both suction rows, then between the rows.
  const Reading atLower =
      interpolateReading(ct(cl), ct(cu), sct, cellReading(c(sl, cl)), cellReading(c(sl, cu)));
  const Reading atUpper =
      interpolateReading(ct(cl), ct(cu), sct, cellReading(c(su, cl)), cellReading(c(su, cu)));
  r = interpolateReading(st(sl), st(su), sst, atLower, atUpper);
  return true;
}

FittedCoverage CPipeSizing::FittedLoadCoverage(std::int16_t nRefrigType, std::int16_t nLineType,
                                               float fSatSuctionTemp, float fSatCondensingTemp) {
  return withSource("Lindor.FittedLoadCoverage", [&] {
    FittedCoverage coverage;
    SizingTables t;
    if (!loadFittedLine(t, nRefrigType, nLineType)) return coverage;
    const FloatTable& c = *loadCorrections(t, nLineType);
    Reading r;
    coverage.Uncovered = loadReading(t, c, fSatSuctionTemp, fSatCondensingTemp, r) && !r.covered;
    // The covered condensing temperatures run from the table's first on, the
    // covered suction temperatures down from its last.
    const FloatTable& ct = t.CondensingTempAxis;
    for (int k = 0; k <= ct.upper(); ++k) {
      if (!loadReading(t, c, fSatSuctionTemp, ct(k), r) || !r.covered) break;
      coverage.HighestCondensingTemp = ct(k);
    }
    const FloatTable& st = t.FitSuctionTempAxis;
    for (int k = st.upper(); k >= 0; --k) {
      if (!loadReading(t, c, st(k), fSatCondensingTemp, r) || !r.covered) break;
      coverage.LowestSuctionTemp = st(k);
    }
    return coverage;
  });
}

} // namespace lnw::engine
