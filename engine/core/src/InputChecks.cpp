// The numbers a calculation takes from the input record, checked before any
// is used: a value that is no finite number, or one that no line can have,
// is refused with the error of what it is, never carried into a size or a
// result.
#include "engine/CPipeSizing.h"

#include "common/Error.h"

#include <cmath>
#include <initializer_list>

namespace lnw::engine {

namespace {

bool allFinite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// A quantity that is a finite number from 0 up.
bool notNegative(float v) { return std::isfinite(v) && v >= 0.0f; }

// The riser and the drop of a liquid line share its length. Their sum is
// allowed the rounding of three entries to single precision (each a relative
// 6e-8 at most): entries that share the line exactly as typed are never
// refused for it.
constexpr double kSharedLengthRounding = 1e-6;

} // namespace

void CPipeSizing::checkInputs() const {
  const CInputs& i = inputRecord();
  // The design temperatures and the subcooling: outside every table.
  if (!allFinite({i.SaturatedSuctionTemp(), i.SaturatedCondensingTemp(), i.SubCooling()}))
    raise(ERR_TABLE_RANGE);
  // The minimum-load conditions of the risers.
  if (!allFinite({i.MLC_MinimumCapacity(), i.MLC_SatSuctionTemp(), i.MLC_SuctionSuperheat(),
                  i.MLC_LiquidTemperature(), i.MLC_SatCondensingTemp(), i.MLC_GasDischargeSH()}))
    raise(ERR_RISER_CONDITIONS);
  // The line: a length, an allowed drop and a load above 0 (the sizing
  // corrections divide by the first two and take powers of all three); a
  // riser and a drop that lie within the line; additional losses of 0 or
  // more.
  const float length = i.TotalLineLength();
  const float riser = i.VerticalRiserLength();
  const float drop = i.VerticalDrop();
  if (!allFinite({length, i.MaxPressureDrop(), i.SystemCapacity()}) || !(length > 0.0f) ||
      !(i.MaxPressureDrop() > 0.0f) || !(i.SystemCapacity() > 0.0f))
    raise(ERR_CORR_FACTOR_RANGE);
  if (!notNegative(riser) || !notNegative(drop) || riser > length || drop > length ||
      (i.LineType() == LINE_LIQUID &&
       static_cast<double>(riser) + drop >
           static_cast<double>(length) * (1.0 + kSharedLengthRounding)))
    raise(ERR_CORR_FACTOR_RANGE);
  if (!notNegative(i.AL_EquivLength()) || !notNegative(i.AL_PressureDrop()))
    raise(ERR_CORR_FACTOR_RANGE);
  // The added charge's inputs: numbers, and none below 0 where the charge is
  // worked out.
  if (!allFinite({i.ManufacturersCharge(), i.ChargeLineLength()})) raise(ERR_TABLE_RANGE);
  if (i.LineType() == LINE_LIQUID && i.CalcCharge() &&
      (i.ManufacturersCharge() < 0.0f || i.ChargeLineLength() < 0.0f))
    raise(ERR_TABLE_RANGE);
}

} // namespace lnw::engine
