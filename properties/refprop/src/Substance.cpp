// What every substance shares: the check of a flash's answer against its
// givens.
#include "Substance.h"

#include "FluidDetail.h"

#include <algorithm>
#include <cmath>

namespace lnw::refprop {

namespace {

// Relative tolerance of the check: far above what the solvers leave (1e-13 of
// a temperature, 1e-15 of a logarithm of a pressure), far below the misses of
// a search that ends on a jump of its function.
constexpr double kGivenTolerance = 1e-6;
// Scales below which enthalpy and entropy are compared absolutely: R T and
// R, so that values near the reference state's zero are not held to a
// relative tolerance.
constexpr double kGasConstant = 8.314462618;

bool near(double value, double given, double scale) {
  return std::isfinite(value) &&
         std::fabs(value - given) <= kGivenTolerance * std::max(std::fabs(given), scale);
}

} // namespace

bool meetsGivens(FlashInputs in, double a, double b, const Flash& f) {
  // A two-phase answer is of two phases: a liquid denser than its vapour by
  // more than a percent, as at a bubble or dew point. The split of one phase
  // into two of its own density and composition, which the equations of
  // equilibrium also solve, is no state of two phases.
  if (f.q >= 0 && f.q <= 1 && !(f.Dl - f.Dv > 1e-2 * f.Dl)) return false;
  const double energy = kGasConstant * f.T;
  switch (in) {
  case FlashInputs::TP:
    return near(f.T, a, 0) && near(f.p, b, 0);
  case FlashInputs::PH:
    return near(f.p, a, 0) && near(f.h, b, energy);
  case FlashInputs::PS:
    return near(f.p, a, 0) && near(f.s, b, kGasConstant);
  case FlashInputs::PD:
    return near(f.p, a, 0) && near(f.D, b, 0);
  case FlashInputs::TD:
    return near(f.T, a, 0) && near(f.D, b, 0);
  case FlashInputs::DH:
    return near(f.D, a, 0) && near(f.h, b, energy);
  case FlashInputs::DS:
    return near(f.D, a, 0) && near(f.s, b, kGasConstant);
  }
  return false;
}

PhaseFlash Substance::flash(FlashInputs in, double a, double b, const Composition& x) const {
  PhaseFlash r = solveFlash(in, a, b, x, false);
  if (meetsGivens(in, a, b, r.f)) return r;
  r = solveFlash(in, a, b, x, true);
  if (meetsGivens(in, a, b, r.f)) return r;
  detail::fail(kErrFlashConverge, "FLASH",
               "no state of the givens found (the answer's own values do not meet them)");
}

} // namespace lnw::refprop
