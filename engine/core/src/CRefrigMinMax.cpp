#include "engine/CRefrigMinMax.h"

#include "common/Error.h"
#include "engine/RefrigerantCatalogue.h"

namespace lnw::engine {

const RefrigerantLimit& CRefrigMinMax::limits() const {
  const RefrigerantInfo* r = FindRefrigerant(refrigerant_);
  if (r == nullptr) raise(ERR_LIMIT_REFRIGERANT);
  if (field_ < 0 || field_ >= static_cast<std::int16_t>(r->Limits.size())) raise(ERR_LIMIT_FIELD);
  return r->Limits[static_cast<std::size_t>(field_)];
}

double CRefrigMinMax::Max() const { return limits().Max; }
double CRefrigMinMax::Min() const { return limits().Min; }
double CRefrigMinMax::Default() const { return limits().Default; }

} // namespace lnw::engine
