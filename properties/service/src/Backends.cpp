// The service's two backends, the REFPROP-compatible library and the property
// library's Rprop, and the choice between them by name.
#include "propservice/PropertyBackend.h"

#include "Conversions.h"
#include "RefpropSession.h"
#include "Service.h"

#include <algorithm>
#include <array>
#include <exception>

namespace lnw::propservice {

PropertyBackend::~PropertyBackend() = default;

namespace {

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Replaces a known value by its REFPROP form; false when the code was refused
// (lngErrCode set).
bool convertInput(const std::string& code, double& value, bool first, std::int32_t& lngErrCode) {
  const double wm = session().wm;
  if (code == "T" || code == "TS")
    value = units::FahrenheitToKelvin(value);
  else if (code == "P")
    value = units::PsiaToKPa(value);
  else if (code == "H")
    value = units::BtuPerLbToMolar(value, wm);
  else if (code == "S")
    value = units::BtuPerLbRToMolarEntropy(value, wm);
  else if (code == "V")
    value = units::SpecificToMolarVolume(value, wm);
  else if (code == "X") {
    if (!(value >= 0))
      lngErrCode = 2011;
    else if (value > 1)
      lngErrCode = 2012;
  } else if (code == "SUB")
    value = units::DeltaFahrenheitToKelvin(value);
  else
    lngErrCode = first ? 2002 : 2003;
  return lngErrCode == 0;
}

// The property codes of one request, upper case.
struct Codes {
  std::string in1, in2, out;
};

// The start of every calculation: no result yet, no error, the codes upper
// case, the calling thread's state cleared, and the fluid set up. False when
// the set-up failed (lngErrCode holds its error).
bool begin(const std::string& sRefr, Codes& codes, double& dblOutVal, std::int32_t& lngErrCode) {
  RefpropSession& r = session();
  dblOutVal = kFailedValue;
  lngErrCode = 0;
  r.ierr = 0;
  codes.in1 = upper(std::move(codes.in1));
  codes.in2 = upper(std::move(codes.in2));
  codes.out = upper(std::move(codes.out));
  r.clearState();
  setupFluid(sRefr);
  if (r.ierr > 0) lngErrCode = r.ierr;
  return lngErrCode == 0;
}

// The end of a calculation that ran its course: true without an error, else
// false with no result.
bool finish(double& dblOutVal, std::int32_t lngErrCode) {
  if (lngErrCode == 0) return true;
  dblOutVal = kFailedValue;
  return false;
}

class RefpropBackend final : public PropertyBackend {
public:
  bool Calc(const std::string& sRefr, const std::string& sInProp1, double dblInVal1,
            const std::string& sInProp2, double dblInVal2, const std::string& sOutProp,
            double& dblOutVal, std::int32_t& lngErrCode) override {
    Codes c{sInProp1, sInProp2, sOutProp};
    if (begin(sRefr, c, dblOutVal, lngErrCode) &&
        convertInput(c.in1, dblInVal1, true, lngErrCode) &&
        convertInput(c.in2, dblInVal2, false, lngErrCode)) {
      try {
        session().herr.blank();
        outputStage(c.out, {c.in1, dblInVal1, c.in2, dblInVal2}, upper(sRefr) == "R407C", dblOutVal,
                    lngErrCode);
      } catch (const std::exception&) {
        // A run-time error in the output stage ends the calculation as it
        // stands: no result, the code held so far.
        return false;
      }
    }
    return finish(dblOutVal, lngErrCode);
  }
};

class FluvapBackend final : public PropertyBackend {
public:
  bool Calc(const std::string& sRefr, const std::string& sInProp1, double dblInVal1,
            const std::string& sInProp2, double dblInVal2, const std::string& sOutProp,
            double& dblOutVal, std::int32_t& lngErrCode) override {
    Codes c{sInProp1, sInProp2, sOutProp};
    if (begin(sRefr, c, dblOutVal, lngErrCode))
      callRprop(sRefr, c.in1, dblInVal1, c.in2, dblInVal2, c.out, dblOutVal, lngErrCode);
    return finish(dblOutVal, lngErrCode);
  }
};

// The fluids the property library answers, by upper-case name.
constexpr std::array<std::string_view, 1> kFluvapFluids = {"R410A"};

} // namespace

PropertyBackend* BackendByName(std::string_view name) {
  // Stateless, so one of each serves every thread.
  static RefpropBackend refprop;
  static FluvapBackend fluvap;
  if (name == kRefpropBackend) return &refprop;
  if (name == kFluvapBackend) return &fluvap;
  return nullptr;
}

std::string_view BackendOfFluid(std::string_view fluid) {
  const std::string name = upper(std::string(fluid));
  return std::find(kFluvapFluids.begin(), kFluvapFluids.end(), name) != kFluvapFluids.end()
             ? kFluvapBackend
             : kRefpropBackend;
}

} // namespace lnw::propservice
