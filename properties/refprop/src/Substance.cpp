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

// The members of an answer that the two givens of a flash name, in order.
struct Givens {
  double Flash::*a;
  double Flash::*b;
};

Givens givensOf(FlashInputs in) {
  switch (in) {
  case FlashInputs::TP:
    return {&Flash::T, &Flash::p};
  case FlashInputs::PH:
    return {&Flash::p, &Flash::h};
  case FlashInputs::PS:
    return {&Flash::p, &Flash::s};
  case FlashInputs::PD:
    return {&Flash::p, &Flash::D};
  case FlashInputs::TD:
    return {&Flash::T, &Flash::D};
  case FlashInputs::DH:
    return {&Flash::D, &Flash::h};
  case FlashInputs::DS:
    return {&Flash::D, &Flash::s};
  }
  return {&Flash::T, &Flash::p};
}

// The member m of the answer f agrees with the given value.
bool meets(const Flash& f, double Flash::*m, double given) {
  const double scale = m == &Flash::h ? kGasConstant * f.T : m == &Flash::s ? kGasConstant : 0.0;
  return near(f.*m, given, scale);
}

} // namespace

bool meetsGivens(FlashInputs in, double a, double b, const Flash& f) {
  // A two-phase answer is of two phases: a liquid denser than its vapour by
  // more than a percent, as at a bubble or dew point. The split of one phase
  // into two of its own density and composition, which the equations of
  // equilibrium also solve, is no state of two phases.
  if (f.q >= 0 && f.q <= 1 && !(f.Dl - f.Dv > 1e-2 * f.Dl)) return false;
  const Givens g = givensOf(in);
  return meets(f, g.a, a) && meets(f, g.b, b);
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
