// The output stage of Calc for every fluid but R-410a: state-point,
// transport, saturated-phase and surface outputs through REFPROP.
//
// Two tables drive it. kWants says, for each output code, which field of the
// session holds its result, how that converts to English units and what the
// result must pass. kRoutes says, for each output and pair of given codes,
// which sequence of REFPROP calls fixes the state: the first row of the output
// whose pair matches the given codes (in either order) is taken.
#include "Conversions.h"
#include "Refprop.h"
#include "RefpropSession.h"
#include "Service.h"

#include <string_view>

namespace lnw::propservice {

namespace {

using namespace units;
namespace rp = refprop;

constexpr std::int32_t kErrTempLow = 2021;
constexpr std::int32_t kErrSatTempLow = 2022;
constexpr std::int32_t kErrPressureLow = 2023;
constexpr std::int32_t kErrVolumeLow = 2026;
constexpr std::int32_t kErrSuperheatLow = 2027;
constexpr std::int32_t kErrLiquidConductivityLow = 2029;
constexpr std::int32_t kErrVapourConductivityLow = 2030;
constexpr std::int32_t kErrLiquidViscosityLow = 2031;
constexpr std::int32_t kErrVapourViscosityLow = 2032;
constexpr std::int32_t kErrLiquidHeatLow = 2033;
constexpr std::int32_t kErrVapourHeatLow = 2034;
constexpr std::int32_t kErrSoundLow = 2035;
constexpr std::int32_t kErrUnknownOutput = 2039;
constexpr std::int32_t kErrCombination = 2044;
constexpr std::int32_t kErrNotVapour = 2045;

// A given code of a route that matches any code.
constexpr std::string_view kAny = "*";

// One run of the output stage: the known values, the session and the caller's
// result arguments, with the steps that the routes are made of.
class Output {
public:
  Output(const KnownValues& known, bool r407c, double& out, std::int32_t& code)
      : k_(known), r407c_(r407c), r_(session()), out_(out), code_(code) {}

  void run(std::string_view want);

  // True when the given codes are a and b in either order; b kAny matches
  // any second code.
  bool matches(std::string_view a, std::string_view b) const {
    if (b == kAny) return has(a);
    return (k_.code1 == a && k_.code2 == b) || (k_.code1 == b && k_.code2 == a);
  }
  bool has(std::string_view a) const { return k_.code1 == a || k_.code2 == a; }
  // The value of the given code a: the first given's when both have it.
  double v(std::string_view a) const { return k_.code1 == a ? k_.value1 : k_.value2; }
  const RefpropSession& state() const { return r_; }

  // ---- Steps: each fixes a state in the session. ----

  // Flashes on two given properties. Each gives the state of its givens with
  // all of its values (T, P, D, H, S, X): inside the two-phase dome the
  // mixture of the saturated phases, never the equation's values at its bulk
  // density (the pressure, enthalpy and entropy of its loops there), so an
  // output of a flash is always the flash's own value.
  void flashTP() { rp::TPFLSHdll(v("T"), v("P")); }
  void flashPH() { rp::PHFLSHdll(v("P"), v("H")); }
  // The flash from a temperature guess of 1E-300 instead of the 0 that Calc
  // leaves.
  void flashPHFromGuess() {
    r_.t = 1E-300;
    flashPH();
  }
  void flashPS() { rp::PSFLSHdll(v("P"), v("S")); }
  void flashPV() {
    densityFromVolume();
    rp::PDFLSHdll(v("P"), r_.D);
  }
  void flashHV() {
    densityFromVolume();
    rp::DHFLSHdll(r_.D, v("H"));
  }
  void flashSV() {
    densityFromVolume();
    rp::DSFLSHdll(r_.D, v("S"));
  }
  void flashTV() {
    densityFromVolume();
    rp::TDFLSHdll(v("T"), r_.D);
  }
  // At the bubble pressure of TS (the dew pressure for R-407C): the entropy
  // flash.
  void flashTsS() {
    rp::SATTdll(v("TS"), r407c_ ? 2 : 1);
    rp::PSFLSHdll(r_.p, v("S"));
  }
  void flashTsSAtBubble() {
    rp::SATTdll(v("TS"), 1);
    rp::PSFLSHdll(r_.p, v("S"));
  }
  // T at the saturation pressure of TS: the bubble pressure, or for R-407C
  // at T at or above TS the dew pressure. T equal to TS is the saturated
  // phase of that choice: the liquid at the bubble point, the vapour at the
  // dew point (a flash exactly at the saturation pressure cannot tell them
  // apart).
  void flashTTs() { stateOnSaturationLine(r407c_ && v("T") >= v("TS") ? 2 : 1); }

  // Two-phase states of a given quality.
  void enthalpyTX() {
    saturatedPhases(v("T"));
    const double hl = rp::ENTHALdll(v("T"), r_.Dl);
    const double hv = rp::ENTHALdll(v("T"), r_.Dv);
    r_.h = mix(hl, hv);
  }
  void enthalpyTsX() {
    saturatedPhases(v("TS"));
    const double hl = rp::ENTHALdll(v("TS"), r_.Dl);
    if (r407c_) rp::SATTdll(v("TS"), 2);
    const double hv = rp::ENTHALdll(v("TS"), r_.Dv);
    r_.h = mix(hl, hv);
  }
  void enthalpyPX() {
    rp::SATPdll(v("P"), 1);
    const double hl = rp::ENTHALdll(r_.Tsat, r_.Dl);
    if (r407c_ || vapourFromDewPoint()) rp::SATPdll(v("P"), 2);
    const double hv = rp::ENTHALdll(r_.Tsat, r_.Dv);
    r_.h = mix(hl, hv);
  }
  void entropyTX() { entropyAtQuality(v("T")); }
  void entropyTsX() { entropyAtQuality(v("TS")); }
  void densityTX() {
    saturatedPhases(v("T"));
    mixDensity();
  }
  void densityTsX() {
    saturatedPhases(v("TS"));
    mixDensity();
  }

  // Subcooled liquid: SUB below the bubble temperature of P.
  void subcooled() {
    rp::SATPdll(v("P"), 1);
    r_.t = finite(r_.Tsat - v("SUB"));
    rp::TPRHOdll(r_.t, v("P"), 1, 0);
  }
  void enthalpySubcooled() {
    subcooled();
    r_.h = rp::ENTHALdll(r_.t, r_.D);
  }
  void entropySubcooled() {
    subcooled();
    r_.s = rp::ENTROdll(r_.t, r_.D);
  }

  // Saturation temperature of P: the dew point for a quality above 0.99,
  // else the bubble point.
  void satTempOfQuality() { rp::SATPdll(v("P"), v("X") > 0.99 ? 2 : 1); }
  // Of P with H: the dew point, or the bubble point when the state at (P, H)
  // is colder than the dew point.
  void satTempOfEnthalpy() {
    rp::PHFLSHdll(v("P"), v("H"));
    rp::SATPdll(v("P"), 2);
    if (r_.t < r_.Tsat) rp::SATPdll(v("P"), 1);
  }
  void bubbleTemp() { rp::SATPdll(v("P"), 1); }
  void dewTemp() { rp::SATPdll(v("P"), 2); }

  // Saturation pressure of TS: the dew pressure for a quality above 0.99 or
  // a temperature above TS, else the bubble pressure.
  void satPressureOfQuality() { rp::SATTdll(v("TS"), v("X") > 0.99 ? 2 : 1); }
  void satPressureOfTemperature() { rp::SATTdll(v("TS"), v("T") > v("TS") ? 2 : 1); }
  void bubblePressure() { rp::SATTdll(v("TS"), 1); }

  // Transport and heat capacity of the saturated phases at T (or TS).
  void liquidTransport() {
    const double t = temperature();
    rp::SATTdll(t, 1);
    rp::TRNPRPdll(t, r_.Dl);
  }
  void liquidHeatCapacity() {
    const double t = temperature();
    rp::SATTdll(t, 1);
    rp::CVCPdll(t, r_.Dl);
  }
  void vapourHeatCapacity() {
    const double t = temperature();
    rp::SATTdll(t, mixture() ? 2 : 1);
    rp::CVCPdll(t, r_.Dv);
  }
  void surfaceTension() { rp::SURFTdll(temperature(), r_.D); }
  // A vapour state at (T, P) or (P, H): transport properties only when its
  // density is below that of the saturated vapour at its temperature.
  void vapourTransport() {
    double t = 0;
    if (matches("T", "P")) {
      t = v("T");
      rp::TPFLSHdll(t, v("P"));
    } else {
      rp::PHFLSHdll(v("P"), v("H"));
      t = r_.t;
    }
    const double density = r_.D;
    rp::SATTdll(t, mixture() ? 2 : 1);
    if (density < r_.Dv)
      rp::TRNPRPdll(t, density);
    else
      r_.ierr = kErrNotVapour;
  }

  // One phase at (P, H).
  void liquidAtPH() { rp::PHFL1dll(v("P"), v("H"), 1); }
  void vapourAtPH() { rp::PHFL1dll(v("P"), v("H"), 2); }
  void vapourEntropyAtPH() {
    vapourAtPH();
    r_.s = rp::ENTROdll(r_.t, r_.D);
  }

  // The enthalpy of one phase at (T, P), and at T on the saturation line of
  // TS, where a temperature on the wrong side of TS is refused and T equal to
  // TS is the saturated vapour (liquid).
  void vapourEnthalpyTP() { phaseEnthalpyTP(2); }
  void liquidEnthalpyTP() { phaseEnthalpyTP(1); }
  void vapourEnthalpyTTs() {
    if (v("T") < v("TS")) {
      code_ = kErrNotVapour;
      return;
    }
    stateOnSaturationLine(2);
  }
  void liquidEnthalpyTTs() {
    if (v("T") > v("TS")) {
      code_ = kErrNotVapour;
      return;
    }
    stateOnSaturationLine(1);
  }

private:
  // The molar density of a given molar volume: 1 / V, or 0 (left as set at
  // entry) when V is 0.
  void densityFromVolume() {
    if (v("V") != 0) r_.D = div(1, v("V"));
  }
  double mix(double liquid, double vapour) const {
    const double x = v("X");
    return finite(finite(x * vapour) + finite(finite(1 - x) * liquid));
  }
  void mixDensity() {
    const double x = v("X");
    r_.D = div(finite(r_.Dv * r_.Dl), finite(finite(x * r_.Dl) + finite(finite(1 - x) * r_.Dv)));
  }
  void entropyAtQuality(double t) {
    saturatedPhases(t);
    r_.sl = rp::ENTROdll(t, r_.Dl);
    r_.sv = rp::ENTROdll(t, r_.Dv);
    r_.s = mix(r_.sl, r_.sv);
  }
  // T at the bubble (kph 1) or dew (kph 2) pressure of TS. Above or below TS
  // the flash finds the phase; at TS itself the state is the saturated liquid
  // of the bubble point or the saturated vapour of the dew point.
  void stateOnSaturationLine(int kph) {
    rp::SATTdll(v("TS"), kph);
    if (v("T") != v("TS")) {
      rp::TPFLSHdll(v("T"), r_.p);
      return;
    }
    r_.D = kph == 1 ? r_.Dl : r_.Dv;
    r_.h = rp::ENTHALdll(v("T"), r_.D);
    r_.s = rp::ENTROdll(v("T"), r_.D);
  }
  void phaseEnthalpyTP(int kph) {
    rp::TPRHOdll(v("T"), v("P"), kph, 0);
    r_.h = rp::ENTHALdll(v("T"), r_.D);
  }
  // A mixture's saturated vapour is the vapour of its own composition at its
  // dew point: the vapour of its bubble point is the incipient one, of another
  // composition. True for a mixture whose bubble point was found.
  bool mixture() const { return r_.nc > 1; }
  bool vapourFromDewPoint() const { return mixture() && r_.ierr == 0; }
  // The saturated liquid (Dl) and vapour (Dv) at t: the bubble point's, and
  // for a mixture the vapour of its dew point.
  void saturatedPhases(double t) {
    rp::SATTdll(t, 1);
    if (!vapourFromDewPoint()) return;
    const double liquid = r_.Dl;
    rp::SATTdll(t, 2);
    r_.Dl = liquid;
  }
  // The temperature of the outputs that take T or TS: T when given, else TS
  // (their routes admit no other pair).
  double temperature() const { return has("T") ? v("T") : v("TS"); }

  const KnownValues& k_;
  bool r407c_;
  RefpropSession& r_;
  double& out_;
  std::int32_t& code_;
};

// What a result must pass: above a limit (or at least it), else the code.
struct Check {
  enum Kind { kNone, kAbove, kAtLeast } kind;
  double limit;
  std::int32_t code;
};
constexpr Check kNoCheck{Check::kNone, 0, 0};

// An output code: its value in English units from the session, whether the
// value is then replaced by its reciprocal (when not 0), and its check.
struct Want {
  std::string_view code;
  double (*value)(const Output&);
  bool reciprocal;
  Check check;
};

double fahrenheitOfT(const Output& o) { return KelvinToFahrenheit(o.state().t); }
double fahrenheitOfTsat(const Output& o) { return KelvinToFahrenheit(o.state().Tsat); }
double psiaOfP(const Output& o) { return KPaToPsia(o.state().p); }
double enthalpyOfH(const Output& o) { return MolarToBtuPerLb(o.state().h, o.state().wm); }
double qualityOfQ(const Output& o) { return finite(o.state().q); }
double densityOfD(const Output& o) { return SpecificToMolarVolume(o.state().D, o.state().wm); }
double entropyOfS(const Output& o) { return MolarEntropyToBtuPerLbR(o.state().s, o.state().wm); }
double superheat(const Output& o) {
  return finite(KelvinToFahrenheit(o.v("T")) - KelvinToFahrenheit(o.state().Tsat));
}
double conductivity(const Output& o) { return ConductivityToIP(o.state().tcx); }
double viscosity(const Output& o) { return finite(ViscosityToIP(o.state().eta) * 3600); }
double heatCapacity(const Output& o) { return MolarEntropyToBtuPerLbR(o.state().cp, o.state().wm); }
double soundSpeed(const Output& o) { return MetersToFeet(o.state().w); }
double surfaceTensionOf(const Output& o) { return SurfaceTensionToIP(o.state().sigma); }

// In the order in which Calc's dispatch compares them.
constexpr Want kWants[] = {
    {"T", fahrenheitOfT, false, {Check::kAtLeast, -459, kErrTempLow}},
    {"TS", fahrenheitOfTsat, false, {Check::kAtLeast, -459, kErrSatTempLow}},
    {"P", psiaOfP, false, {Check::kAbove, 0, kErrPressureLow}},
    {"H", enthalpyOfH, false, kNoCheck},
    {"X", qualityOfQ, false, kNoCheck},
    // The density in lb/ft3, then its reciprocal, the specific volume.
    {"V", densityOfD, true, {Check::kAbove, 0, kErrVolumeLow}},
    {"S", entropyOfS, false, kNoCheck},
    {"SPH", superheat, false, {Check::kAtLeast, 0, kErrSuperheatLow}},
    {"KL", conductivity, false, {Check::kAbove, 0, kErrLiquidConductivityLow}},
    {"KV", conductivity, false, {Check::kAbove, 0, kErrVapourConductivityLow}},
    {"VCL", viscosity, false, {Check::kAbove, 0, kErrLiquidViscosityLow}},
    {"VCV", viscosity, false, {Check::kAbove, 0, kErrVapourViscosityLow}},
    {"CPL", heatCapacity, false, {Check::kAbove, 0, kErrLiquidHeatLow}},
    {"CPV", heatCapacity, false, {Check::kAbove, 0, kErrVapourHeatLow}},
    {"SND", soundSpeed, false, {Check::kAbove, 0, kErrSoundLow}},
    {"ST", surfaceTensionOf, false, kNoCheck},
    {"TLIQ", fahrenheitOfT, false, {Check::kAtLeast, -459, kErrTempLow}},
    {"TVAP", fahrenheitOfT, false, {Check::kAtLeast, -459, kErrTempLow}},
    {"HVAP", enthalpyOfH, false, kNoCheck},
    {"HLIQ", enthalpyOfH, false, kNoCheck},
    {"SVAP", entropyOfS, false, kNoCheck},
};

// The REFPROP calls of an output for a pair of given codes.
struct Route {
  std::string_view want, a, b;
  void (Output::*steps)();
};

constexpr Route kRoutes[] = {
    {"T", "P", "H", &Output::flashPH},
    {"T", "P", "S", &Output::flashPS},
    {"T", "P", "V", &Output::flashPV},
    {"T", "TS", "S", &Output::flashTsSAtBubble},
    {"T", "H", "V", &Output::flashHV},
    {"T", "S", "V", &Output::flashSV},

    {"TS", "P", "X", &Output::satTempOfQuality},
    {"TS", "P", "H", &Output::satTempOfEnthalpy},
    {"TS", "P", kAny, &Output::bubbleTemp},

    {"P", "T", "V", &Output::flashTV},
    {"P", "TS", "X", &Output::satPressureOfQuality},
    {"P", "TS", "T", &Output::satPressureOfTemperature},
    {"P", "TS", kAny, &Output::bubblePressure},

    {"H", "T", "P", &Output::flashTP},
    {"H", "T", "V", &Output::flashTV},
    {"H", "T", "TS", &Output::flashTTs},
    {"H", "T", "X", &Output::enthalpyTX},
    {"H", "P", "X", &Output::enthalpyPX},
    {"H", "P", "S", &Output::flashPS},
    {"H", "P", "V", &Output::flashPV},
    {"H", "P", "SUB", &Output::enthalpySubcooled},
    {"H", "TS", "S", &Output::flashTsS},
    {"H", "TS", "X", &Output::enthalpyTsX},

    {"X", "P", "H", &Output::flashPH},

    {"V", "T", "P", &Output::flashTP},
    {"V", "T", "TS", &Output::flashTTs},
    {"V", "T", "X", &Output::densityTX},
    {"V", "P", "H", &Output::flashPHFromGuess},
    {"V", "P", "S", &Output::flashPS},
    {"V", "P", "SUB", &Output::subcooled},
    {"V", "TS", "S", &Output::flashTsSAtBubble},
    {"V", "TS", "X", &Output::densityTsX},

    {"S", "T", "P", &Output::flashTP},
    {"S", "T", "V", &Output::flashTV},
    {"S", "T", "TS", &Output::flashTTs},
    {"S", "T", "X", &Output::entropyTX},
    {"S", "P", "H", &Output::flashPHFromGuess},
    {"S", "P", "V", &Output::flashPV},
    {"S", "P", "SUB", &Output::entropySubcooled},
    {"S", "TS", "X", &Output::entropyTsX},

    {"SPH", "T", "P", &Output::dewTemp},

    {"KL", "T", kAny, &Output::liquidTransport},
    {"KL", "TS", kAny, &Output::liquidTransport},
    {"KV", "T", "P", &Output::vapourTransport},
    {"VCL", "T", kAny, &Output::liquidTransport},
    {"VCL", "TS", kAny, &Output::liquidTransport},
    {"VCV", "T", "P", &Output::vapourTransport},
    {"VCV", "P", "H", &Output::vapourTransport},
    {"CPL", "T", kAny, &Output::liquidHeatCapacity},
    {"CPL", "TS", kAny, &Output::liquidHeatCapacity},
    {"CPV", "T", kAny, &Output::vapourHeatCapacity},
    {"CPV", "TS", kAny, &Output::vapourHeatCapacity},
    {"SND", "T", "V", &Output::flashTV},
    {"ST", "T", kAny, &Output::surfaceTension},
    {"ST", "TS", kAny, &Output::surfaceTension},
    {"TLIQ", "P", "H", &Output::liquidAtPH},
    {"TVAP", "P", "H", &Output::vapourAtPH},
    {"HVAP", "T", "P", &Output::vapourEnthalpyTP},
    {"HVAP", "T", "TS", &Output::vapourEnthalpyTTs},
    {"HLIQ", "T", "P", &Output::liquidEnthalpyTP},
    {"HLIQ", "T", "TS", &Output::liquidEnthalpyTTs},
    {"SVAP", "P", "H", &Output::vapourEntropyAtPH},
};

void Output::run(std::string_view want) {
  const Want* w = nullptr;
  for (const Want& candidate : kWants)
    if (candidate.code == want) {
      w = &candidate;
      break;
    }
  if (w == nullptr) {
    code_ = kErrUnknownOutput;
    return;
  }
  const Route* route = nullptr;
  for (const Route& candidate : kRoutes)
    if (candidate.want == want && matches(candidate.a, candidate.b)) {
      route = &candidate;
      break;
    }
  if (route == nullptr) {
    code_ = kErrCombination;
    return;
  }
  (this->*route->steps)();

  // Result stage: a code already set stands, then REFPROP's number from the
  // last call that has one, then the converted value, computed only now.
  if (code_ != 0) return;
  if (r_.ierr != 0) {
    code_ = r_.ierr;
    return;
  }
  out_ = w->value(*this);
  if (w->reciprocal && out_ != 0) out_ = div(1, out_);
  const Check& c = w->check;
  const bool passes = c.kind == Check::kNone    ? true
                      : c.kind == Check::kAbove ? out_ > c.limit
                                                : out_ >= c.limit;
  if (!passes) code_ = c.code;
}

} // namespace

void outputStage(const std::string& want, const KnownValues& known, bool r407c, double& dblOutVal,
                 std::int32_t& lngErrCode) {
  Output(known, r407c, dblOutVal, lngErrCode).run(want);
}

} // namespace lnw::propservice
