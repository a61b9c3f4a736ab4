// Refrigerant saturation data of the engine: saturation pressure and
// temperature, static head of liquid, the refrigerant list and the input
// limits. Each refrigerant's property backend is the one the catalogue
// (engine/RefrigerantCatalogue.h) names: the engine's own R-717 table, or one
// of the property service's, asked through the service.
#pragma once

#include "engine/CRefrigMinMax.h"
#include "engine/EngineTypes.h"
#include "engine/ListControl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lnw::engine {

// The property service as the engine asks it: one state-point question a
// call to the named backend of the service, English units; false when the
// calculation failed.
class VYMENG_API PropertyService {
public:
  virtual ~PropertyService() = default;
  virtual bool Calc(std::string_view backend, const std::string& sRefr, const std::string& sInProp1,
                    double dblInVal1, const std::string& sInProp2, double dblInVal2,
                    const std::string& sOutProp, double& dblOutVal, std::int32_t& lngErrCode) = 0;
};

struct RefrigerantInfo;

class VYMENG_API CRefrigProp {
public:
  using ServiceFactory = std::function<std::unique_ptr<PropertyService>()>;

  // Uses the refrigerant property service library.
  CRefrigProp();
  // Uses the service that the factory makes at the first request.
  explicit CRefrigProp(ServiceFactory factory);
  ~CRefrigProp();
  CRefrigProp(const CRefrigProp&) = delete;
  CRefrigProp& operator=(const CRefrigProp&) = delete;

  float TempToPressure(std::int16_t nRefrigerant, float fTemp);
  float PressureToTemp(std::int16_t nRefrigerant, float fPressure);
  float MinTemperature(std::int16_t nRefrigerant) const;
  float MaxTemperature(std::int16_t nRefrigerant) const;
  float MinPressure(std::int16_t nRefrigerant);
  float MaxPressure(std::int16_t nRefrigerant);
  void LoadRefrigerantCombo(ListControl& objControl) const;
  std::string GetRefrigerantString(std::int16_t nRefrigType) const;
  // Static head of the saturated liquid, psi per foot of height.
  float StaticHeadPerFoot(std::int16_t nRefrigerant, float fTemp);
  // Targets the one limits object at a refrigerant and input and returns it.
  std::shared_ptr<CRefrigMinMax> RefrigMinMax(std::int16_t nRefrigerant, std::int16_t nField);

  // True once the property service object has been created.
  bool HasServiceObject() const { return static_cast<bool>(objRefr_); }

private:
  PropertyService& service();
  bool ask(const RefrigerantInfo& refrigerant, const char* in1, double v1, const char* in2,
           double v2, const char* out);

  std::shared_ptr<CRefrigMinMax> objMinMax_;
  ServiceFactory factory_;
  std::unique_ptr<PropertyService> objRefr_;
  std::int32_t lngRefrError_ = 0;
  double dblRefrValue_ = 0.0;
};

} // namespace lnw::engine
