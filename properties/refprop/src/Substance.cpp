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

bool near(double value, double given, double tolerance) {
  return std::isfinite(value) && std::fabs(value - given) <= tolerance;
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

// The member m of the answer f agrees with the given value: to a millionth
// of it (of R T and R for h and s near 0), and a pressure also to what the
// equation resolves at the state (pressureResolution).
bool meets(const Flash& f, double Flash::*m, double given, double pressureResolution) {
  const double scale = m == &Flash::h ? kGasConstant * f.T : m == &Flash::s ? kGasConstant : 0.0;
  double tolerance = kGivenTolerance * std::max(std::fabs(given), scale);
  if (m == &Flash::p) tolerance = std::max(tolerance, pressureResolution);
  return near(f.*m, given, tolerance);
}

} // namespace

bool meetsGivens(FlashInputs in, double a, double b, const Flash& f, double pressureResolution) {
  // A two-phase answer is of two phases: a liquid denser than its vapour by
  // more than a percent, as at a bubble or dew point. The split of one phase
  // into two of its own density and composition, which the equations of
  // equilibrium also solve, is no state of two phases.
  if (f.q >= 0 && f.q <= 1 && !(f.Dl - f.Dv > 1e-2 * f.Dl)) return false;
  const Givens g = givensOf(in);
  return meets(f, g.a, a, pressureResolution) && meets(f, g.b, b, pressureResolution);
}

double Substance::pressureResolution(const Flash& f, const Composition& x) const {
  // A two-phase answer's pressure is that of its split, no root of a density.
  if (f.q >= 0 && f.q <= 1) return 0.0;
  try {
    const State s = state(f.T, f.D, x);
    const double spread = f.D * std::max(std::fabs(s.dpdD), kGasConstant * f.T);
    return std::isfinite(spread) ? kDensityRoundOff * spread : 0.0;
  } catch (const lnw::Error&) {
    return 0.0;
  }
}

bool Substance::answers(FlashInputs in, double a, double b, const PhaseFlash& r,
                        const Composition& x) const {
  if (meetsGivens(in, a, b, r.f)) return true;
  // Only a given pressure is held to the state's resolution, worked out only
  // for an answer that misses it by more than a millionth.
  const bool pressureGiven = in == FlashInputs::TP || in == FlashInputs::PH ||
                             in == FlashInputs::PS || in == FlashInputs::PD;
  return pressureGiven && meetsGivens(in, a, b, r.f, pressureResolution(r.f, x));
}

PhaseFlash Substance::flash(FlashInputs in, double a, double b, const Composition& x) const {
  PhaseFlash r = solveFlash(in, a, b, x, false);
  if (answers(in, a, b, r, x)) return r;
  // Once more from fresh starts, where the substance has starts to take
  // afresh: the same solve again would give the same answer.
  if (hasFreshStarts()) {
    ++freshRetries_;
    r = solveFlash(in, a, b, x, true);
    if (answers(in, a, b, r, x)) return r;
  }
  detail::fail(kErrFlashConverge, "FLASH",
               "no state of the givens found (the answer's own values do not meet them)");
}

} // namespace lnw::refprop
