// The Carnahan-Starling-De Santis form (refrigerants 10, 16, 17, 18): the
// molar volume by Newton iteration, the enthalpy and the entropy from the
// residual functions.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "VapourForms.h"

namespace lnw::fluvap::eos {

// The double-precision volume iterations: R290's stops at a miss, the
// others go on to the second phase.
constexpr VolumeRule kCsdR290Double{39, 1e-6, false, Miss::DoubleStop};
constexpr VolumeRule kCsdDouble{40, 1e-5, true, Miss::SecondPhase};

// Molar volume by Newton iteration (the single-precision routine with the
// gas constant rounded to float). Returns ft3/lb.
double csdVolume(int n, double t, double p, Precision precision) {
  const VolumeRule& rule =
      precision == Precision::Single ? kSingleRule : (n == 10 ? kCsdR290Double : kCsdDouble);
  const Csd& c = csdConstants(n);
  const CsdState s = csdAt(c, t);
  const double r = precision == Precision::Single ? static_cast<double>(8.314471f) : kGasConstant;
  const double pk = p / kPsiaPerKPa;
  double vm = r * s.tk / pk;
  for (int count = 1; count <= rule.steps; ++count) {
    const double cube = csdCube(s, vm);
    const double f = csdPressure(s, r, vm, cube) - pk;
    double vnew = vm - f / csdDerivative(s, r, vm, cube);
    if (vnew <= c.vmin) vnew = (vm + c.vmin) / 2.0;
    const bool done = settled(rule, vnew, vm);
    vm = vnew;
    if (done) return vm / c.m * kFt3LbPerM3Kg;
  }
  if (const std::optional<double> root = vapourRoot(n, t, p, precision)) return *root;
  if (rule.miss != Miss::SecondPhase) volumeStop(rule, n, t, p);
  for (int count = 1; count <= kSecondPhaseSteps; ++count) {
    const double vnew = vm - csdDerivative(s, r, vm) / csdSecondDerivative(s, r, vm);
    const bool done = std::fabs((vnew - vm) / vnew) <= kSecondPhaseTol;
    vm = vnew;
    if (done) return vm / c.m * kFt3LbPerM3Kg;
  }
  dsvxxFailureM(t, p);
}

// Residual Helmholtz energy (J/mol) and its temperature derivative at
// constant volume.
void csdResidual(const CsdState& s, double r, double vm, double& ares, double& dadt) {
  const double y = s.b / (4.0 * vm);
  const double f = (4.0 * y - 3.0 * y * y) / ((1.0 - y) * (1.0 - y));
  const double fp = (4.0 - 2.0 * y) / std::pow(1.0 - y, 3);
  const double yt = s.bt / (4.0 * vm);
  const double l = std::log(1.0 + s.b / vm);
  ares = r * s.tk * f - (s.a / s.b) * l;
  dadt = r * f + r * s.tk * fp * yt - (s.at / s.b - s.a * s.bt / (s.b * s.b)) * l -
         s.a * s.bt / (s.b * (vm + s.b));
}

// The constants, state and molar volume of (T, V) with the residual terms.
struct CsdPoint {
  const Csd* c;
  CsdState s;
  double vm, ares, dadt;
};

CsdPoint csdPoint(int n, double t, double v) {
  const Csd& c = csdConstants(n);
  CsdPoint q{&c, csdAt(c, t), v * c.m / kFt3LbPerM3Kg, 0.0, 0.0};
  csdResidual(q.s, kGasConstant, q.vm, q.ares, q.dadt);
  return q;
}

double csdEnthalpy(int n, double t, double v) {
  const CsdPoint q = csdPoint(n, t, v);
  const Csd& c = *q.c;
  const double r = kGasConstant;
  const double ures = q.ares - q.s.tk * q.dadt;
  const double tk = q.s.tk;
  const double h0 = c.h0[0] + c.h0[1] * tk + c.h0[2] * tk * tk + c.h0[3] * tk * tk * tk;
  const double p = csdPressure(q.s, r, q.vm);
  return (h0 + ures + p * q.vm - r * tk) / c.m * kBtuLbPerKJKg;
}

double csdEntropy(int n, double t, double v) {
  const CsdPoint q = csdPoint(n, t, v);
  const Csd& c = *q.c;
  const double tk = q.s.tk;
  const double s0 = c.d[0] + c.d[1] * (tk - 233.15) + c.d[2] * std::log(tk / 233.15) +
                    c.d[3] * (tk * tk - 54358.9225);
  return (s0 + kGasConstant * std::log(q.vm / c.vref) - q.dadt) / c.m * kBtuLbRPerKJKgK;
}

} // namespace lnw::fluvap::eos
