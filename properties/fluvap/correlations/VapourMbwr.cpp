// The modified Benedict-Webb-Rubin form (refrigerants 14, 15): the molar
// density by Newton iteration, the enthalpy and the entropy from the
// residual functions.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "VapourForms.h"

namespace lnw::fluvap::eos {

// Residual internal energy and entropy (J/mol, J/mol-K) at rho, in closed form.
void mbwrResidual(const MbwrState& s, double rho, double& ures, double& sres) {
  ures = 0.0;
  double ds = 0.0, pw = rho;
  for (int n = 2; n <= 9; ++n, pw *= rho) {
    const double term = pw / (n - 1);
    ures += (s.a[n] - s.tk * s.at[n]) * term;
    ds += s.at[n] * term;
  }
  // I(k) = integral from 0 to rho of x^(2k+1) exp(-gamma x^2) dx.
  const double r2 = rho * rho;
  const double e = std::exp(-s.gamma * r2);
  double integral = -std::expm1(-s.gamma * r2) / (2.0 * s.gamma);
  double r2k = 1.0;
  for (int k = 0; k <= 5; ++k) {
    if (k > 0) {
      r2k *= r2;
      integral = (k * integral - 0.5 * r2k * e) / s.gamma;
    }
    const int n = 10 + k;
    ures += (s.a[n] - s.tk * s.at[n]) * integral;
    ds += s.at[n] * integral;
  }
  sres = -ds;
}

constexpr VolumeRule kMbwrDouble{40, 1e-6, true, Miss::DoubleStop};

// Molar volume by Newton iteration (the single-precision routine of R123 with
// the gas constant and molar mass rounded to float). Returns ft3/lb.
double mbwrVolume(int n, double t, double p, Precision precision) {
  const bool single = precision == Precision::Single;
  const VolumeRule& rule = single ? kSingleRule : kMbwrDouble;
  const MbwrRow& c = mbwrConstants(n);
  const bool rounded = single && n == 14;
  const double r = rounded ? static_cast<double>(8.314471f) : kGasConstant;
  const double m = rounded ? static_cast<double>(152.93f) : c.m;
  const double tk = kelvinOf(t);
  const MbwrState& s = mbwrAt(c, tk, r);
  const double pk = p / kPsiaPerKPa;
  double vm = r * tk / pk;
  for (int count = 1; count <= rule.steps; ++count) {
    const double rho = 1.0 / vm;
    const double damping = mbwrDamping(s, rho);
    const double f = mbwrPressure(s, rho, damping) - pk;
    const double g = -mbwrDPdRho(s, rho, damping) * rho * rho;
    double vnew = vm - f / g;
    if (!(vnew > c.rc)) vnew = (vm + c.rc) / 2.0;
    const bool done = settled(rule, vnew, vm);
    vm = vnew;
    if (done) return vm / m * kFt3LbPerM3Kg;
  }
  if (const std::optional<double> root = vapourRoot(n, t, p, precision)) return *root;
  volumeStop(rule, n, t, p);
}

double mbwrEnthalpy(int n, double t, double p, double v) {
  const MbwrRow& c = mbwrConstants(n);
  const double r = kGasConstant;
  const double tk = kelvinOf(t);
  const MbwrState& s = mbwrAt(c, tk, r);
  double ures = 0.0, sres = 0.0;
  mbwrResidual(s, kFt3LbPerM3Kg / (v * c.m), ures, sres);
  const double h0 = c.c[0] * tk + c.c[1] * tk * tk / 2.0 + c.c[2] * tk * tk * tk / 3.0;
  return p * v * 144.0 / 778.169 + (h0 - r * tk + ures) / c.m * kBtuLbPerKJKg + c.ch;
}

double mbwrEntropy(int n, double t, double v) {
  const MbwrRow& c = mbwrConstants(n);
  const double r = kGasConstant;
  const double tk = kelvinOf(t);
  const MbwrState& s = mbwrAt(c, tk, r);
  const double vm = v * c.m / kFt3LbPerM3Kg;
  double ures = 0.0, sres = 0.0;
  mbwrResidual(s, 1.0 / vm, ures, sres);
  return (c.c[0] * std::log(tk) + c.c[1] * tk + c.c[2] * tk * tk / 2.0 + r * std::log(vm / tk) +
          sres) /
             c.m * kBtuLbRPerKJKgK -
         c.cs;
}

} // namespace lnw::fluvap::eos
