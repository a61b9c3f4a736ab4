// What the exported routines compute with: a pure (or pseudo-pure) fluid, or a
// mixture of several fluids whose composition comes with every call.
//
// Units as in Fluid.h. Failures are raised as lnw::Error with the library's
// numbers; the exported routines turn them into ierr and herr.
#pragma once

#include "Fluid.h"
#include "refprop/refprop.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace lnw::refprop {

// Mole fractions of the components, in the order of the set-up.
using Composition = std::array<double, kMaxComponents>;

// Saturation: T and p of the bubble (kph 1) or dew (kph 2) point asked for;
// xl and xv the compositions of the two phases in equilibrium there. For a
// mixture Dl and Dv are those two phases, both at that T and p: at a bubble
// point the liquid of the bulk composition and the incipient vapour (xv), at
// a dew point the incipient liquid (xl) and the vapour of the bulk
// composition. A pseudo-pure blend has no incipient phase: Dl is its liquid
// at the bubble point and Dv its vapour at the dew point (both at the given
// temperature, or both at the given pressure).
struct SatPoint {
  double T = 0, p = 0, Dl = 0, Dv = 0;
  Composition xl{}, xv{};
};

// A flash result with the compositions of its liquid and vapour (both the
// bulk composition in a single-phase state).
struct PhaseFlash {
  Flash f;
  Composition xl{}, xv{};
};

// The two properties a flash starts from, in the order of the routine's name.
enum class FlashInputs { TP, PH, PS, PD, TD, DH, DS };

// Relative round-off of a density root: the density solvers stop within
// 1e-12 of it (Newton's method on T and D together, 1e-13 on D alone). A
// liquid's pressure changes with its density by D dp/dD, a million times
// its pressure and more at low pressure, so there the pressure that the
// equation gives back at the density found misses the given one by up to
// D dp/dD times this (and at least D R T times it, the round-off of the
// equation's terms), far more than a millionth of the pressure.
inline constexpr double kDensityRoundOff = 1e-12;

// True when a flash's answer is the state of its givens: its own values of
// the two properties it was given (a and b, in the order of the routine's
// name) agree with them within the solvers' tolerance, and a two-phase
// answer has two distinct phases. pressureResolution: the least miss of a
// given pressure that the equation can resolve at the answer's state (kPa),
// when above a millionth of it.
bool meetsGivens(FlashInputs in, double a, double b, const Flash& f,
                 double pressureResolution = 0.0);

class Substance {
public:
  virtual ~Substance() = default;
  virtual int components() const = 0;
  // Molar mass in g/mol; 0 when the composition is not usable.
  virtual double molarMass(const Composition& x) const = 0;
  virtual SatPoint satT(double T, int kph, const Composition& x) const = 0;
  virtual SatPoint satP(double p, int kph, const Composition& x) const = 0;
  // The state of two given properties. Every answer is checked against its
  // givens: one that does not meet them is solved once more from fresh
  // starts where the substance has them (hasFreshStarts), and refused (249)
  // when that does not meet them either.
  PhaseFlash flash(FlashInputs in, double a, double b, const Composition& x) const;
  // How many flashes have been solved a second time from fresh starts,
  // their first answer having missed its givens (for the tests).
  std::uint64_t freshRetries() const { return freshRetries_; }
  // Single-phase flash from p and h in the phase kph (1 liquid, 2 vapour).
  virtual Flash phFlash1(double p, double h, int kph, const Composition& x) const = 0;
  // Density of the phase kph at (T, p), from a first guess when guess > 0.
  virtual double density(double T, double p, int kph, double guess, const Composition& x) const = 0;
  virtual State state(double T, double D, const Composition& x) const = 0;
  // True when (T, D) lies in the range where state() holds; the routines
  // without an error argument give 0 outside it.
  virtual bool inRange(double T, double D, const Composition& x) const {
    (void)x;
    return std::isfinite(T) && T > 0 && std::isfinite(D) && D >= 0;
  }
  virtual void transport(double T, double D, const Composition& x, double& eta,
                         double& tcx) const = 0;
  virtual double surfaceTension(double T, const Composition& x) const = 0;

protected:
  // True when solveFlash with fresh set solves otherwise than without (a
  // mixture's splits started from the ratios between its bubble and dew
  // points'); a pure fluid's flashes have no inner starts to take afresh.
  virtual bool hasFreshStarts() const { return false; }
  // The flash itself. fresh: every inner solution started afresh rather
  // than from the one before (where the substance has such starts).
  virtual PhaseFlash solveFlash(FlashInputs in, double a, double b, const Composition& x,
                                bool fresh) const = 0;

private:
  // The miss of the pressure that the equation cannot resolve at the
  // single-phase state f: 1e-13 of D dp/dD (at least of D R T).
  double pressureResolution(const Flash& f, const Composition& x) const;
  // True when r answers the givens a and b (meetsGivens, a given pressure to
  // the state's resolution).
  bool answers(FlashInputs in, double a, double b, const PhaseFlash& r, const Composition& x) const;

  mutable std::uint64_t freshRetries_ = 0;
};

// A pure or pseudo-pure fluid: the composition is ignored.
std::unique_ptr<Substance> makePure(std::shared_ptr<const Fluid> fluid);

} // namespace lnw::refprop
