#include "engine/CRefrigProp.h"

#include "R717TableBackend.h"
#include "common/Error.h"
#include "engine/RefrigerantCatalogue.h"
#include "propservice/clsRefr.h"

#include <cmath>

namespace lnw::engine {

namespace {

// The property service library behind the engine's interface.
class ClsRefrService final : public PropertyService {
public:
  bool Calc(std::string_view backend, const std::string& sRefr, const std::string& sInProp1,
            double dblInVal1, const std::string& sInProp2, double dblInVal2,
            const std::string& sOutProp, double& dblOutVal, std::int32_t& lngErrCode) override {
    return refr_.CalcBy(backend, sRefr, sInProp1, dblInVal1, sInProp2, dblInVal2, sOutProp,
                        dblOutVal, lngErrCode);
  }

private:
  clsRefr refr_;
};

} // namespace

CRefrigProp::CRefrigProp()
    : CRefrigProp([] { return std::unique_ptr<PropertyService>(new ClsRefrService()); }) {}

CRefrigProp::CRefrigProp(ServiceFactory factory)
    : objMinMax_(std::make_shared<CRefrigMinMax>()), factory_(std::move(factory)) {}

CRefrigProp::~CRefrigProp() = default;

PropertyService& CRefrigProp::service() {
  if (!objRefr_) objRefr_ = factory_();
  if (!objRefr_) raise(kErrInvalidCall);
  return *objRefr_;
}

// Sends one request to the refrigerant's backend: the engine's own, or the
// service's through the service object, created at the first request that
// needs it. True when the backend answered with a value: the service reports
// a failed calculation by its result false (and a code); a value it could not
// have meant counts as a failure too.
bool CRefrigProp::ask(const RefrigerantInfo& refrigerant, const char* in1, double v1,
                      const char* in2, double v2, const char* out) {
  const std::string name(refrigerant.BackendName);
  bool ok = false;
  if (propservice::PropertyBackend* own = EngineBackend(refrigerant.Backend))
    ok = own->Calc(name, in1, v1, in2, v2, out, dblRefrValue_, lngRefrError_);
  else
    ok = service().Calc(refrigerant.Backend, name, in1, v1, in2, v2, out, dblRefrValue_,
                        lngRefrError_);
  return ok && lngRefrError_ == 0 && std::isfinite(dblRefrValue_);
}

float CRefrigProp::TempToPressure(std::int16_t nRefrigerant, float fTemp) {
  return withSource("Lindor.TempToPressure", [&]() -> float {
    const RefrigerantInfo* r = FindRefrigerant(nRefrigerant);
    if (r == nullptr) return 0.0f;
    if (!ask(*r, "TS", fTemp, "H", 1.0, "P")) raise(ERR_TEMP_RANGE);
    return checked::toFloat(dblRefrValue_);
  });
}

float CRefrigProp::PressureToTemp(std::int16_t nRefrigerant, float fPressure) {
  return withSource("Lindor.PressureToTemp", [&]() -> float {
    const RefrigerantInfo* r = FindRefrigerant(nRefrigerant);
    if (r == nullptr) return 0.0f;
    if (!ask(*r, "P", fPressure, "H", 1.0, "TS")) raise(ERR_PRESSURE_RANGE);
    return checked::toFloat(dblRefrValue_);
  });
}

float CRefrigProp::MinTemperature(std::int16_t nRefrigerant) const {
  const RefrigerantInfo* r = FindRefrigerant(nRefrigerant);
  return r != nullptr ? r->MinTemperature : 0.0f;
}

float CRefrigProp::MaxTemperature(std::int16_t nRefrigerant) const {
  const RefrigerantInfo* r = FindRefrigerant(nRefrigerant);
  return r != nullptr ? r->MaxTemperature : 0.0f;
}

float CRefrigProp::MinPressure(std::int16_t nRefrigerant) {
  const RefrigerantInfo* r = FindRefrigerant(nRefrigerant);
  if (r == nullptr) return 0.0f;
  if (!ask(*r, "TS", r->MinTemperature, "H", 1.0, "P")) return 0.0f;
  return checked::toFloat(dblRefrValue_);
}

float CRefrigProp::MaxPressure(std::int16_t nRefrigerant) {
  const RefrigerantInfo* r = FindRefrigerant(nRefrigerant);
  if (r == nullptr) return 0.0f;
  if (!ask(*r, "TS", r->MaxTemperature, "H", 1.0, "P")) return 0.0f;
  return checked::toFloat(dblRefrValue_);
}

void CRefrigProp::LoadRefrigerantCombo(ListControl& objControl) const {
  objControl.Clear();
  for (const RefrigerantInfo& r : kRefrigerants) {
    if (!r.Listed) continue;
    objControl.AddItem(std::string(r.Name));
    objControl.ItemData(objControl.NewIndex(), r.Code);
  }
}

std::string CRefrigProp::GetRefrigerantString(std::int16_t nRefrigType) const {
  const RefrigerantInfo* r = FindRefrigerant(nRefrigType);
  return r != nullptr ? std::string(r->Name) : std::string();
}

// The density of the saturated liquid at the temperature (quality 0): asking
// at the saturation pressure could land on the vapour side of the dome.
float CRefrigProp::StaticHeadPerFoot(std::int16_t nRefrigerant, float fTemp) {
  return withSource("Lindor.GetDensity", [&]() -> float {
    float density = 0.0f;
    if (const RefrigerantInfo* r = FindRefrigerant(nRefrigerant)) {
      if (!ask(*r, "T", fTemp, "X", 0.0, "V")) raise(ERR_TEMP_RANGE);
      density = checked::toFloat(checked::div(1.0, dblRefrValue_));
    }
    return density / 144.0f;
  });
}

std::shared_ptr<CRefrigMinMax> CRefrigProp::RefrigMinMax(std::int16_t nRefrigerant,
                                                         std::int16_t nField) {
  objMinMax_->Refrigerant(nRefrigerant);
  objMinMax_->FieldIndex(nField);
  return objMinMax_;
}

} // namespace lnw::engine
