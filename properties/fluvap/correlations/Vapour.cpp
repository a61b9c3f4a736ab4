// Vapour equation of state of the pure refrigerants: volume by iteration,
// pressure, enthalpy, entropy and specific heat. One evaluator per family and
// routine serves both precisions (kFamilyForms); the precisions differ only
// by their coefficient sets, their volume iteration rules and what the
// comments at the forms say.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "Catalogue.h"
#include "CoefficientRows.h"
#include "Context.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "Memo.h"
#include "SaturationCore.h"
#include "Units.h"
#include "VapourData.h"
#include "VapourForms.h"

namespace lnw::fluvap {

namespace eos {

[[noreturn]] void svxxFailure(int n, double t, double p) {
  const std::string rec = " NO CONVERGENCE IN SVXX (REFRIG PROP) IN 40 ITERATIONS";
  const std::string rec2 = " T=" + fmtGeneral(t, 12, 5) + " P=" + fmtGeneral(p, 12, 5);
  const int ch = (n == 13 || n == 21) ? 6 : 26;
  writeRecord(ch, rec);
  writeRecord(ch, rec2);
  runStop("IN SVXX");
}

[[noreturn]] void dsvxxFailureN(int n, double t, double p) {
  const int ch = (n == 13 || n == 21) ? 6 : 26;
  writeRecord(ch, " NO CONVERGENCE IN DSVXX (REFRIG PROP) IN 40 ITERATIONS");
  writeRecord(ch, " T=" + fmtGeneral(t, 12, 5) + " P=" + fmtGeneral(p, 12, 5));
  runStop("IN DSVXX");
}

[[noreturn]] void dsvxxFailureM(double t, double p) {
  writeRecord(26, " Max. iterations in DSVXX for T = " + fmtFixed(t, 10, 3) +
                      " & P = " + fmtFixed(p, 10, 3));
  runStop(" IN DSVXX");
}

[[noreturn]] void volumeStop(const VolumeRule& r, int n, double t, double p) {
  if (r.miss == Miss::SingleStop) svxxFailure(n, t, p);
  dsvxxFailureN(n, t, p);
}

} // namespace eos

namespace {

using namespace eos;

// Btu/lb-F per J/g-K.
constexpr double kJgkToBtu = 0.238846;

// Four routines of one equation-of-state family (its pressure: Isotherm,
// below).
struct FamilyForms {
  double (*volume)(int n, double t, double p, Precision pr);
  double (*enthalpy)(int n, double t, double p, double v, Precision pr);
  double (*entropy)(int n, double t, double v, Precision pr);
  double (*idealGasCp)(int n, double t, Precision pr);
};

constexpr FamilyForms kMartinHouForms{martinHouVolume, martinHouEnthalpy, martinHouEntropy,
                                      martinHouIdealGasCp};

// Indexed by vapour::Family: the two Martin-Hou families, virial, CSD, MBWR,
// ammonia.
static_assert(static_cast<int>(Family::MartinHouBuiltIn) == 1 &&
              static_cast<int>(Family::Virial) == 2 && static_cast<int>(Family::Csd) == 3 &&
              static_cast<int>(Family::Mbwr) == 4 && static_cast<int>(Family::Ammonia) == 5);
constexpr std::array<FamilyForms, 6> kFamilyForms{
    kMartinHouForms,
    kMartinHouForms,
    FamilyForms{[](int n, double t, double p, Precision pr) {
                  double q[6];
                  virialCoefficients(t, q);
                  return polyVolume(q, 0.0, n, t, p, pr,
                                    pr == Precision::Single ? kSingleRule : kSecondPhaseRule);
                },
                [](int, double t, double, double v, Precision) { return virialEnthalpy(t, v); },
                [](int, double t, double v, Precision) { return virialEntropy(t, v); },
                [](int, double t, Precision) {
                  const double tr = t + kBlockOffset;
                  return 0.030832513 + 0.000194 * tr - 8.35e-08 * tr * tr;
                }},
    FamilyForms{csdVolume,
                [](int n, double t, double, double v, Precision) { return csdEnthalpy(n, t, v); },
                [](int n, double t, double v, Precision) { return csdEntropy(n, t, v); },
                [](int n, double t, Precision) {
                  // R290 as its printed form: (26.889 + 0.12503 TK + 0.00010789 TK^2)
                  // x 0.238846 / 44.097, the derivative of h0.
                  const Csd& c = csdConstants(n);
                  const double tk = kelvinOf(t);
                  return (c.h0[1] + 2.0 * c.h0[2] * tk + 3.0 * c.h0[3] * tk * tk) * kJgkToBtu / c.m;
                }},
    FamilyForms{
        mbwrVolume,
        [](int n, double t, double p, double v, Precision) { return mbwrEnthalpy(n, t, p, v); },
        [](int n, double t, double v, Precision) { return mbwrEntropy(n, t, v); },
        [](int n, double t, Precision) {
          const MbwrRow& c = mbwrConstants(n);
          const double tk = kelvinOf(t);
          return (c.c[0] + c.c[1] * tk + c.c[2] * tk * tk) * kJgkToBtu / c.m;
        }},
    FamilyForms{[](int, double t, double p, Precision pr) {
                  return ammoniaVolume(t, p, kAmmoniaRules[pr == Precision::Single ? 0 : 1], pr);
                },
                [](int, double t, double, double v, Precision) { return ammoniaEnthalpy(t, v); },
                [](int, double t, double v, Precision) { return ammoniaEntropy(t, v); },
                [](int, double t, Precision) {
                  // The ideal-gas internal energy's slope plus the gas constant of
                  // the reduced form (11353 x 0.0042735 x 4.080162 / 405.5 kJ/kg-K).
                  const double tk = kelvinOf(t);
                  const double r = 11353.0 * 0.0042735 * 4.080162 / kTcAmmoniaK;
                  return (1.38108 + r + 0.000115645 * tk + 2.19428e-06 * tk * tk) * kJgkToBtu;
                }}};

const FamilyForms& formsOf(int n) { return kFamilyForms[static_cast<std::size_t>(familyOf(n))]; }

// The pressure along the isotherm t of refrigerant n in precision pr, the
// terms of its temperature worked out once: pressure(v) is what the family's
// pressure routine gives at (t, v), bit for bit (the same operations in the
// same order), for the many volumes the root's search asks.
class Isotherm {
public:
  Isotherm(int n, double t, Precision pr) : family_(familyOf(n)), t_(t) {
    switch (family_) {
    case Family::MartinHouBlock:
    case Family::MartinHouBuiltIn:
      withMartinHou(n, Use::Pressure, coefficientsOf(pr), [this, t](const MartinHou& m) {
        mhCoefficients(m, t, q_);
        b_ = m.b;
      });
      break;
    case Family::Virial:
      virialCoefficients(t, q_);
      break;
    case Family::Csd: {
      const Csd& k = csdConstants(n);
      csd_ = csdAt(k, t);
      m_ = k.m;
      break;
    }
    case Family::Mbwr: {
      const MbwrRow& c = mbwrConstants(n);
      mbwr_ = &mbwrAt(c, kelvinOf(t), kGasConstant);
      m_ = c.m;
      break;
    }
    case Family::Ammonia:
      ammonia_ = Ammonia(t);
      break;
    }
  }
  double t() const { return t_; }
  double pressure(double v) const {
    switch (family_) {
    case Family::MartinHouBlock:
    case Family::MartinHouBuiltIn:
      return polyValue(q_, 1.0 / (v - b_));
    case Family::Virial:
      return virialPressure(q_, v);
    case Family::Csd:
      return csdPressure(csd_, kGasConstant, v * m_ / kFt3LbPerM3Kg) * kPsiaPerKPa;
    case Family::Mbwr:
      return mbwrPressure(*mbwr_, kFt3LbPerM3Kg / (v * m_)) * kPsiaPerKPa;
    case Family::Ammonia:
      return ammonia_.pr(0.06845488881 / v) * 1646.6130081;
    }
    return std::numeric_limits<double>::quiet_NaN();
  }

private:
  Family family_;
  double t_;
  double q_[6]{};
  double b_ = 0.0, m_ = 0.0;
  CsdState csd_{};
  // The context's functions at t, which hold while the isotherm is asked
  // (its pressures work out no others).
  const MbwrState* mbwr_ = nullptr;
  Ammonia ammonia_{0.0};
};

double familyPressure(int n, double t, double v, Precision pr) {
  return Isotherm(n, t, pr).pressure(v);
}

// True when the isotherm at volume v rises with density and bends down, as
// it does on the vapour's branch and on no other root.
bool onVapourBranch(const Isotherm& iso, double v) {
  if (!(v > 0.0 && std::isfinite(v))) return false;
  const double rho = 1.0 / v, d = 1e-3 * rho;
  const double below = iso.pressure(1.0 / (rho - d));
  const double at = iso.pressure(v);
  const double above = iso.pressure(1.0 / (rho + d));
  return above > below && above - 2.0 * at + below < 0.0;
}

// Density steps of the search per ideal-gas density of p, the ideal-gas
// densities it goes up to (a compressibility factor down to 1/32) and the
// bisections allowed.
constexpr int kRootStepsPerIdealDensity = 32;
constexpr int kRootIdealDensities = 32;
constexpr int kRootSteps = kRootIdealDensities * kRootStepsPerIdealDensity;
constexpr int kBisections = 100;

// The vapour's root of the isotherm t at pressure p, in ft3/lb: up in density
// from zero by a 32nd of the ideal gas's until the pressure reaches p, then
// bisection. None when the isotherm turns down first (its maximum lies below
// p) or the pressure is not a number.
std::optional<double> vapourRoot(const Isotherm& iso, double p) {
  if (!(p > 0.0 && std::isfinite(p) && std::isfinite(iso.t()))) return std::nullopt;
  constexpr double kDilute = 1e-9; // lb/ft3
  const double slope = iso.pressure(1.0 / kDilute) / kDilute;
  if (!(slope > 0.0 && std::isfinite(slope))) return std::nullopt;
  const double step = p / slope / kRootStepsPerIdealDensity;
  double a = 0.0, pa = 0.0;
  for (int k = 1; k <= kRootSteps; ++k) {
    double b = k * step;
    const double pb = iso.pressure(1.0 / b);
    if (!(std::isfinite(pb) && pb > pa)) return std::nullopt;
    if (pb >= p) {
      for (int i = 0; i < kBisections && b - a > 1e-13 * b; ++i) {
        const double m = 0.5 * (a + b);
        (iso.pressure(1.0 / m) >= p ? b : a) = m;
      }
      return 2.0 / (a + b);
    }
    a = b;
    pa = pb;
  }
  return std::nullopt;
}

} // namespace

std::optional<double> eos::vapourRoot(int n, double t, double p, Precision pr) {
  return vapourRoot(Isotherm(n, t, pr), p);
}

namespace {

// The volume an iteration gave, v, where it is the vapour's root; else the
// vapour's root where the isotherm has one; else v.
double vapourVolume(int n, double t, double p, double v, Precision pr) {
  const Isotherm iso(n, t, pr);
  if (onVapourBranch(iso, v)) return v;
  const std::optional<double> root = vapourRoot(iso, p);
  if (!root) return v;
  return std::fabs(*root - v) <= 1e-4 * *root ? v : *root;
}

double volumeOf(Precision pr, double t, double p) {
  const int n = currentNumber(pr);
  return memoized(pr == Precision::Single ? Memoized::VolumeSingle : Memoized::VolumeDouble,
                  bitsOf(t), bitsOf(p),
                  [&] { return vapourVolume(n, t, p, formsOf(n).volume(n, t, p, pr), pr); });
}
double pressureOf(Precision pr, double t, double v) {
  return familyPressure(currentNumber(pr), t, v, pr);
}
// The single-precision routines' arguments are floats (their bits the
// memo's key: the enthalpy of the saturated vapour, worked out for its own
// sake and again within the liquid's and the latent heat at the same
// temperature, say, is worked out once within a request).
bool isFloat(double x) { return static_cast<double>(static_cast<float>(x)) == x; }
std::uint64_t floatBits(double x) { return std::bit_cast<std::uint32_t>(static_cast<float>(x)); }

double enthalpyOf(Precision pr, double t, double p, double v) {
  const int n = currentNumber(pr);
  const auto compute = [&] { return formsOf(n).enthalpy(n, t, p, v, pr); };
  if (pr != Precision::Single || !isFloat(t) || !isFloat(p) || !isFloat(v)) return compute();
  return memoized(Memoized::EnthalpySingle, floatBits(t) << 32 | floatBits(p), floatBits(v),
                  compute);
}
double entropyOf(Precision pr, double t, double v) {
  const int n = currentNumber(pr);
  const auto compute = [&] { return formsOf(n).entropy(n, t, v, pr); };
  if (pr != Precision::Single || !isFloat(t) || !isFloat(v)) return compute();
  return memoized(Memoized::EntropySingle, floatBits(t), floatBits(v), compute);
}

double idealGasCpOf(Precision pr, double t) {
  const int n = currentNumber(pr);
  return formsOf(n).idealGasCp(n, t, pr);
}

double finiteOrNoData(double x) { return std::isfinite(x) ? x : static_cast<double>(kNoData); }

} // namespace

float SVXX(float t, float p) { return static_cast<float>(volumeOf(Precision::Single, t, p)); }
float PVTX(float t, float v) { return static_cast<float>(pressureOf(Precision::Single, t, v)); }
float HSVX(float t, float p, float v) {
  return static_cast<float>(enthalpyOf(Precision::Single, t, p, v));
}
float SSVX(float t, float v) { return static_cast<float>(entropyOf(Precision::Single, t, v)); }

// The single-precision slope rounds the raised temperature and both
// enthalpies to float; the double-precision one does not.
float CPVX(float t, float p) {
  const float t2 = static_cast<float>(static_cast<double>(t) + static_cast<double>(0.2f));
  const float h1 = HSVX(t2, p, SVXX(t2, p));
  const float h0 = HSVX(t, p, SVXX(t, p));
  return static_cast<float>((static_cast<double>(h1) - static_cast<double>(h0)) * 5.0);
}

double DSVXX(double t, double p) { return volumeOf(Precision::Double, t, p); }
double DHSVX(double t, double p, double v) { return enthalpyOf(Precision::Double, t, p, v); }

double DCPVX(double t, double p) {
  const double v1 = DSVXX(t + 0.2, p);
  const double h1 = DHSVX(t + 0.2, p, v1);
  const double v0 = DSVXX(t, p);
  const double h0 = DHSVX(t, p, v0);
  return (h1 - h0) * 5.0;
}

double DPVTX(double t, double v) {
  if (!std::isfinite(t) || !std::isfinite(v)) return kNoData;
  return finiteOrNoData(pressureOf(Precision::Double, t, v));
}

double DSSVX(double t, double v) {
  if (!std::isfinite(t) || !std::isfinite(v)) return kNoData;
  return finiteOrNoData(entropyOf(Precision::Double, t, v));
}

// A value beyond the single-precision range is no data as well.
float CP0X(float t) {
  const auto cp = static_cast<float>(idealGasCpOf(Precision::Single, t));
  return std::isfinite(cp) ? cp : kNoData;
}

double DCP0X(double t) { return finiteOrNoData(idealGasCpOf(Precision::Double, t)); }

} // namespace lnw::fluvap
