// The output stage of Calc for every fluid but R-410a: state-point,
// transport, saturated-phase and surface outputs through REFPROP.
#include "Conversions.h"
#include "Refprop.h"
#include "RefpropSession.h"
#include "Service.h"

namespace lnw::propservice {

namespace {

using namespace units;
namespace rp = refprop;

constexpr std::int32_t kErrTempLow = 2021;
constexpr std::int32_t kErrSatTempLow = 2022;
constexpr std::int32_t kErrPressureLow = 2023;
constexpr std::int32_t kErrVolumeLow = 2026;
constexpr std::int32_t kErrSuperheatLow = 2027;
constexpr std::int32_t kErrUnknownOutput = 2039;
constexpr std::int32_t kErrCombination = 2044;
constexpr std::int32_t kErrNotVapour = 2045;

// One run of the output stage: the known values, the session and the caller's
// result arguments.
class Output {
public:
  Output(const KnownValues& known, bool r407c, double& out, std::int32_t& code)
      : k_(known), r407c_(r407c), r_(session()), out_(out), code_(code) {}

  void run(const std::string& want);

private:
  bool is(const char* a, const char* b) const {
    return (k_.code1 == a && k_.code2 == b) || (k_.code1 == b && k_.code2 == a);
  }
  bool has(const char* a) const { return k_.code1 == a || k_.code2 == a; }
  double v(const char* a) const { return k_.code1 == a ? k_.value1 : k_.value2; }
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
  // The temperature of the cases that take T or TS: T when given, else TS.
  bool temperature(double& t) const {
    if (has("T")) {
      t = v("T");
      return true;
    }
    if (has("TS")) {
      t = v("TS");
      return true;
    }
    return false;
  }

  // Result stage: a code already set stands, then REFPROP's number from the
  // last call that has one, then the converted value, computed only now.
  template <class F> bool result(F value) {
    if (code_ != 0) return false;
    if (r_.ierr != 0) {
      code_ = r_.ierr;
      return false;
    }
    out_ = value();
    return true;
  }
  void checkAbove(double limit, std::int32_t code, bool orEqual) {
    const bool ok = orEqual ? out_ >= limit : out_ > limit;
    if (code_ == 0 && !ok) code_ = code;
  }

  void T();
  void TS();
  void P();
  void H();
  void X();
  void V();
  void S();
  void SPH();
  void vapourState();

  const KnownValues& k_;
  bool r407c_;
  RefpropSession& r_;
  double& out_;
  std::int32_t& code_;
};

void Output::T() {
  if (is("P", "H"))
    rp::PHFLSHdll(v("P"), v("H"));
  else if (is("P", "S"))
    rp::PSFLSHdll(v("P"), v("S"));
  else if (is("P", "V")) {
    densityFromVolume();
    rp::PDFLSHdll(v("P"), r_.D);
  } else if (is("TS", "S")) {
    rp::SATTdll(v("TS"), 1);
    rp::PSFLSHdll(r_.p, v("S"));
  } else if (is("H", "V")) {
    densityFromVolume();
    rp::DHFLSHdll(r_.D, v("H"));
  } else if (is("S", "V")) {
    densityFromVolume();
    rp::DSFLSHdll(r_.D, v("S"));
  } else {
    code_ = kErrCombination;
    return;
  }
  if (result([&] { return KelvinToFahrenheit(r_.t); })) checkAbove(-459, kErrTempLow, true);
}

void Output::TS() {
  double pressure = 0;
  std::string other;
  double otherValue = 0;
  if (k_.code1 == "P") {
    pressure = k_.value1;
    other = k_.code2;
    otherValue = k_.value2;
  } else if (k_.code2 == "P") {
    pressure = k_.value2;
    other = k_.code1;
    otherValue = k_.value1;
  } else {
    code_ = kErrCombination;
    return;
  }
  if (other == "X" && otherValue > 0.99) {
    rp::SATPdll(pressure, 2);
  } else if (other == "H") {
    rp::PHFLSHdll(pressure, otherValue);
    rp::SATPdll(pressure, 2);
    if (r_.t < r_.Tsat) rp::SATPdll(pressure, 1);
  } else {
    rp::SATPdll(pressure, 1);
  }
  if (result([&] { return KelvinToFahrenheit(r_.Tsat); })) checkAbove(-459, kErrSatTempLow, true);
}

void Output::P() {
  if (is("T", "V")) {
    densityFromVolume();
    r_.p = rp::PRESSdll(v("T"), r_.D);
  } else if (has("TS")) {
    const bool first = k_.code1 == "TS";
    const double ts = first ? k_.value1 : k_.value2;
    const std::string& other = first ? k_.code2 : k_.code1;
    const double otherValue = first ? k_.value2 : k_.value1;
    const bool dew = (other == "X" && otherValue > 0.99) || (other == "T" && otherValue > ts);
    rp::SATTdll(ts, dew ? 2 : 1);
  } else {
    code_ = kErrCombination;
    return;
  }
  if (result([&] { return KPaToPsia(r_.p); })) checkAbove(0, kErrPressureLow, false);
}

void Output::H() {
  if (is("T", "P"))
    rp::TPFLSHdll(v("T"), v("P"));
  else if (is("T", "V")) {
    densityFromVolume();
    r_.h = rp::ENTHALdll(v("T"), r_.D);
  } else if (is("T", "TS")) {
    rp::SATTdll(v("TS"), r407c_ && v("T") >= v("TS") ? 2 : 1);
    rp::TPFLSHdll(v("T"), r_.p);
  } else if (is("T", "X")) {
    saturatedPhases(v("T"));
    const double hl = rp::ENTHALdll(v("T"), r_.Dl);
    const double hv = rp::ENTHALdll(v("T"), r_.Dv);
    r_.h = mix(hl, hv);
  } else if (is("P", "X")) {
    rp::SATPdll(v("P"), 1);
    const double hl = rp::ENTHALdll(r_.Tsat, r_.Dl);
    if (r407c_ || vapourFromDewPoint()) rp::SATPdll(v("P"), 2);
    const double hv = rp::ENTHALdll(r_.Tsat, r_.Dv);
    r_.h = mix(hl, hv);
  } else if (is("P", "S")) {
    rp::PSFLSHdll(v("P"), v("S"));
    r_.h = rp::ENTHALdll(r_.t, r_.D);
  } else if (is("P", "V")) {
    densityFromVolume();
    rp::PDFLSHdll(v("P"), r_.D);
  } else if (is("P", "SUB")) {
    rp::SATPdll(v("P"), 1);
    r_.t = finite(r_.Tsat - v("SUB"));
    rp::TPRHOdll(r_.t, v("P"), 1, 0);
    r_.h = rp::ENTHALdll(r_.t, r_.D);
  } else if (is("TS", "S")) {
    rp::SATTdll(v("TS"), r407c_ ? 2 : 1);
    rp::PSFLSHdll(r_.p, v("S"));
  } else if (is("TS", "X")) {
    saturatedPhases(v("TS"));
    const double hl = rp::ENTHALdll(v("TS"), r_.Dl);
    if (r407c_) rp::SATTdll(v("TS"), 2);
    const double hv = rp::ENTHALdll(v("TS"), r_.Dv);
    r_.h = mix(hl, hv);
  } else {
    code_ = kErrCombination;
    return;
  }
  result([&] { return MolarToBtuPerLb(r_.h, r_.wm); });
}

void Output::X() {
  if (!is("P", "H")) {
    code_ = kErrCombination;
    return;
  }
  rp::PHFLSHdll(v("P"), v("H"));
  result([&] { return finite(r_.q); });
}

void Output::V() {
  if (is("T", "P"))
    rp::TPFLSHdll(v("T"), v("P"));
  else if (is("T", "TS")) {
    rp::SATTdll(v("TS"), r407c_ && v("T") >= v("TS") ? 2 : 1);
    rp::TPFLSHdll(v("T"), r_.p);
  } else if (is("T", "X")) {
    saturatedPhases(v("T"));
    mixDensity();
  } else if (is("P", "H")) {
    r_.t = 1E-300;
    rp::PHFLSHdll(v("P"), v("H"));
  } else if (is("P", "S"))
    rp::PSFLSHdll(v("P"), v("S"));
  else if (is("P", "SUB")) {
    rp::SATPdll(v("P"), 1);
    r_.t = finite(r_.Tsat - v("SUB"));
    rp::TPRHOdll(r_.t, v("P"), 1, 0);
  } else if (is("TS", "S")) {
    rp::SATTdll(v("TS"), 1);
    rp::PSFLSHdll(r_.p, v("S"));
  } else if (is("TS", "X")) {
    saturatedPhases(v("TS"));
    mixDensity();
  } else {
    code_ = kErrCombination;
    return;
  }
  // The density in lb/ft3, then its reciprocal, the specific volume.
  if (!result([&] { return SpecificToMolarVolume(r_.D, r_.wm); })) return;
  if (out_ != 0) out_ = div(1, out_);
  checkAbove(0, kErrVolumeLow, false);
}

void Output::S() {
  if (is("T", "P"))
    rp::TPFLSHdll(v("T"), v("P"));
  else if (is("T", "V")) {
    densityFromVolume();
    r_.s = rp::ENTROdll(v("T"), r_.D);
  } else if (is("T", "TS")) {
    rp::SATTdll(v("TS"), r407c_ && v("T") >= v("TS") ? 2 : 1);
    rp::TPFLSHdll(v("T"), r_.p);
  } else if (is("T", "X")) {
    saturatedPhases(v("T"));
    r_.sl = rp::ENTROdll(v("T"), r_.Dl);
    r_.sv = rp::ENTROdll(v("T"), r_.Dv);
    r_.s = mix(r_.sl, r_.sv);
  } else if (is("P", "H")) {
    r_.t = 1E-300;
    rp::PHFLSHdll(v("P"), v("H"));
    r_.s = rp::ENTROdll(r_.t, r_.D);
  } else if (is("P", "V")) {
    densityFromVolume();
    rp::PDFLSHdll(v("P"), r_.D);
  } else if (is("P", "SUB")) {
    rp::SATPdll(v("P"), 1);
    r_.t = finite(r_.Tsat - v("SUB"));
    rp::TPRHOdll(r_.t, v("P"), 1, 0);
    r_.s = rp::ENTROdll(r_.t, r_.D);
  } else if (is("TS", "X")) {
    saturatedPhases(v("TS"));
    r_.sl = rp::ENTROdll(v("TS"), r_.Dl);
    r_.sv = rp::ENTROdll(v("TS"), r_.Dv);
    r_.s = mix(r_.sl, r_.sv);
  } else {
    code_ = kErrCombination;
    return;
  }
  result([&] { return MolarEntropyToBtuPerLbR(r_.s, r_.wm); });
}

void Output::SPH() {
  if (!is("T", "P")) {
    code_ = kErrCombination;
    return;
  }
  rp::SATPdll(v("P"), 2);
  if (result([&] { return finite(KelvinToFahrenheit(v("T")) - KelvinToFahrenheit(r_.Tsat)); }))
    checkAbove(0, kErrSuperheatLow, true);
}

// A vapour state at (T, P) or (P, H): transport properties only when its
// density is below that of the saturated vapour at its temperature.
void Output::vapourState() {
  double t = 0;
  if (is("T", "P")) {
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

void Output::run(const std::string& want) {
  double t = 0;
  if (want == "T")
    T();
  else if (want == "TS")
    TS();
  else if (want == "P")
    P();
  else if (want == "H")
    H();
  else if (want == "X")
    X();
  else if (want == "V")
    V();
  else if (want == "S")
    S();
  else if (want == "SPH")
    SPH();
  else if (want == "KL" || want == "VCL") {
    if (!temperature(t)) {
      code_ = kErrCombination;
      return;
    }
    rp::SATTdll(t, 1);
    rp::TRNPRPdll(t, r_.Dl);
    if (want == "KL") {
      if (result([&] { return ConductivityToIP(r_.tcx); })) checkAbove(0, 2029, false);
    } else if (result([&] { return finite(ViscosityToIP(r_.eta) * 3600); })) {
      checkAbove(0, 2031, false);
    }
  } else if (want == "KV") {
    if (!is("T", "P")) {
      code_ = kErrCombination;
      return;
    }
    vapourState();
    if (result([&] { return ConductivityToIP(r_.tcx); })) checkAbove(0, 2030, false);
  } else if (want == "VCV") {
    if (!is("T", "P") && !is("P", "H")) {
      code_ = kErrCombination;
      return;
    }
    vapourState();
    if (result([&] { return finite(ViscosityToIP(r_.eta) * 3600); })) checkAbove(0, 2032, false);
  } else if (want == "CPL" || want == "CPV") {
    if (!temperature(t)) {
      code_ = kErrCombination;
      return;
    }
    const bool vapour = want == "CPV";
    rp::SATTdll(t, vapour && mixture() ? 2 : 1);
    rp::CVCPdll(t, vapour ? r_.Dv : r_.Dl);
    if (result([&] { return MolarEntropyToBtuPerLbR(r_.cp, r_.wm); }))
      checkAbove(0, vapour ? 2034 : 2033, false);
  } else if (want == "SND") {
    if (!is("T", "V")) {
      code_ = kErrCombination;
      return;
    }
    densityFromVolume();
    rp::TDFLSHdll(v("T"), r_.D);
    if (result([&] { return MetersToFeet(r_.w); })) checkAbove(0, 2035, false);
  } else if (want == "ST") {
    if (!temperature(t)) {
      code_ = kErrCombination;
      return;
    }
    rp::SURFTdll(t, r_.D);
    result([&] { return SurfaceTensionToIP(r_.sigma); });
  } else if (want == "TLIQ" || want == "TVAP") {
    if (!is("P", "H")) {
      code_ = kErrCombination;
      return;
    }
    rp::PHFL1dll(v("P"), v("H"), want == "TLIQ" ? 1 : 2);
    if (result([&] { return KelvinToFahrenheit(r_.t); })) checkAbove(-459, kErrTempLow, true);
  } else if (want == "HVAP" || want == "HLIQ") {
    const bool vapour = want == "HVAP";
    if (is("T", "P")) {
      rp::TPRHOdll(v("T"), v("P"), vapour ? 2 : 1, 0);
      r_.h = rp::ENTHALdll(v("T"), r_.D);
    } else if (is("T", "TS")) {
      if (vapour ? v("T") < v("TS") : v("T") > v("TS")) {
        code_ = kErrNotVapour;
        return;
      }
      rp::SATTdll(v("TS"), vapour ? 2 : 1);
      rp::TPFLSHdll(v("T"), r_.p);
    } else {
      code_ = kErrCombination;
      return;
    }
    result([&] { return MolarToBtuPerLb(r_.h, r_.wm); });
  } else if (want == "SVAP") {
    if (!is("P", "H")) {
      code_ = kErrCombination;
      return;
    }
    rp::PHFL1dll(v("P"), v("H"), 2);
    r_.s = rp::ENTROdll(r_.t, r_.D);
    result([&] { return MolarEntropyToBtuPerLbR(r_.s, r_.wm); });
  } else {
    code_ = kErrUnknownOutput;
  }
}

} // namespace

void outputStage(const std::string& want, const KnownValues& known, bool r407c, double& dblOutVal,
                 std::int32_t& lngErrCode) {
  Output(known, r407c, dblOutVal, lngErrCode).run(want);
}

} // namespace lnw::propservice
