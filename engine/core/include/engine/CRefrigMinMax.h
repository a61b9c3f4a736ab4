// Largest, smallest and default value of the temperature and superheat inputs
// of a line calculation, for one refrigerant and one input.
#pragma once

#include "engine/EngineTypes.h"

#include <cstdint>

namespace lnw::engine {

class CRefrigProp;
struct RefrigerantLimit;

class VYMENG_API CRefrigMinMax {
public:
  CRefrigMinMax() = default;

  // From the refrigerant catalogue's limits. Raise ERR_LIMIT_REFRIGERANT for a
  // refrigerant code outside the catalogue, then ERR_LIMIT_FIELD for an input
  // index outside 0 to 6.
  double Max() const;
  double Min() const;
  double Default() const;

private:
  friend class CRefrigProp;
  void Refrigerant(std::int16_t code) { refrigerant_ = code; }
  void FieldIndex(std::int16_t index) { field_ = index; }
  const RefrigerantLimit& limits() const;

  std::int16_t refrigerant_ = 0;
  std::int16_t field_ = 0;
};

} // namespace lnw::engine
