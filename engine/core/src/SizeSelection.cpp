// Choosing the first size, stepping to a larger one and judging a user's size.
#include "engine/CPipeSizing.h"

#include "common/Error.h"
#include "engine/RefrigerantCatalogue.h"

namespace lnw::engine {

float CPipeSizing::capacityOf(std::int16_t size) const {
  return inputRecord().SizingMethod() == SIZING_ASHRAE ? GetTableCapacity(size)
                                                       : GetTableCapacityFit(size, 0);
}

// Whether the current line offers the size: in the handbook method a line
// capacity above 0 at the design temperature (a 0 in a line-capacity table
// marks a size that the line does not offer), in the fitted-curve method the
// size's fits. A size that the line does not offer has no drop: no walk
// settles on one and no rating takes one.
bool CPipeSizing::offersSize(std::int16_t size) const {
  return inputRecord().SizingMethod() == SIZING_ASHRAE ? GetTableCapacity(size) > 0.0f
                                                       : hasFitData(size);
}

// Position of a size to rate; a size that the line does not offer is refused
// as one outside the list is.
std::int16_t CPipeSizing::offeredPosition(float od) const {
  const std::int16_t size = GetPipeODIndex(od);
  if (!offersSize(size)) raise(ERR_PIPE_NOT_IN_LIST);
  return size;
}

// The first size from list position `from` up that the line offers (a
// capacity above 0) and whose capacity is at least `required`; false, with
// nothing written, when none is.
bool CPipeSizing::firstSizeCarrying(int from, float required, float& od, float& tableCapacity,
                                    std::int16_t& size) const {
  const FloatTable& ods = tables_.PipeODs;
  for (int s = from; s <= ods.upper(); ++s) {
    const float capacity = capacityOf(static_cast<std::int16_t>(s));
    if (capacity > 0.0f && required <= capacity) {
      od = ods(s);
      tableCapacity = capacity;
      size = static_cast<std::int16_t>(s);
      return true;
    }
  }
  return false;
}

void CPipeSizing::GetPipeOD(float requiredCapacity, float& od, float& tableCapacity,
                            std::int16_t& size) {
  withSource("Lindor.GetPipeOD", [&] {
    size = -1;
    if (!firstSizeCarrying(0, requiredCapacity, od, tableCapacity, size))
      raise(ERR_NO_PIPE_LARGE_ENOUGH);
  });
}

// The next larger size that the table offers; sizes without capacity (a size
// that the line does not offer) are passed over.
void CPipeSizing::GetNewPipeSize(std::int16_t& size, float& od, float& tableCapacity) {
  withSource("Lindor.GetNewPipeSize", [&] {
    if (!firstSizeCarrying(size + 1, 0.0f, od, tableCapacity, size)) raise(ERR_NO_LARGER_PIPE);
  });
}

// A riser is rated apart from the line, on its own oil-return data, on the
// suction and discharge lines of a refrigerant with riser data.
bool CPipeSizing::risersRated() const {
  const CInputs& i = inputRecord();
  return i.LineType() != LINE_LIQUID && SizedWithRisers(i.RefrigerantType());
}

float CPipeSizing::riserMinimumCapacity(std::int16_t size) const {
  const float correction = GetCorrFactor(CORR_MIN_CAPACITY);
  if (inputRecord().SizingMethod() == SIZING_ASHRAE)
    return handbookRiserMinimumCapacity(size, correction);
  const float k = fittedRiserMinimumCapacity(size, correction);
  return fittedThreeQuarterDischarge(size) ? 0.0f : k;
}

// The rule of rating: every size a line rates is one that the line offers
// (offeredPosition), and a riser, or riser A of a double riser, returns oil
// at a minimum capacity above 0 (GetSingleRiser, GetSingleRiserFit). Riser B
// carries gas only at full load: it is asked as the line's own pipe.
bool CPipeSizing::ValidatePipeOD(std::int16_t nPipeOD, ePipeOrientation nPipeOrientation) {
  return withSource("Lindor.ValidatePipeOD", [&] {
    LoadPipeSizingData();
    if (!tablesLoaded_) return false; // no tables for this line
    checkInputs();
    const float od = static_cast<float>(nPipeOD) / 1000.0f;
    const FloatTable& ods = tables_.PipeODs;
    int found = -1;
    for (int s = 0; s <= ods.upper(); ++s) {
      if (ods(s) == od) {
        found = s;
        break;
      }
    }
    if (found < 0) return false;
    const auto size = static_cast<std::int16_t>(found);
    if (!offersSize(size)) return false;
    if (inputRecord().SizingMethod() == SIZING_FIT) {
      // The fits hold between their subcooling levels; no size for a load
      // correction that the tables refuse.
      checkSubCooling();
      const Reading load = correctionReading(CORR_CAPACITY_FIT);
      if (!load.covered || load.value == 0.0f) return false;
    }
    if (nPipeOrientation == VERTICAL_PIPE && risersRated())
      return riserMinimumCapacity(size) != 0.0f;
    return true;
  });
}

} // namespace lnw::engine
