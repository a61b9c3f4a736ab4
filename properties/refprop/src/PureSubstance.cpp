// A pure or pseudo-pure fluid behind the substance interface: every call goes
// straight to the fluid's own routines.
#include "FluidDetail.h"
#include "Substance.h"

#include <cmath>

namespace lnw::refprop {

namespace {

using detail::fail;

// Composition of a single component: mole fraction 1 in slot 0 and every other slot 0, used for
// both phases of each answer.
Composition pureComposition() {
  Composition x{};
  x[0] = 1.0;
  return x;
}

// Forwards each call to the shared fluid and ignores the composition argument; it keeps
// hasFreshStarts false, so Substance::flash never solves a second time.
class PureSubstance final : public Substance {
public:
  explicit PureSubstance(std::shared_ptr<const Fluid> fluid) : f_(std::move(fluid)) {}

  int components() const override { return 1; }
  double molarMass(const Composition&) const override { return f_->molarMass(); }

  SatPoint satT(double T, int kph, const Composition&) const override {
    const Saturation s = f_->satT(T, kph);
    // kph 1 (bubble) takes the liquid-side pressure s.pl, and any other kph takes the vapour side
    // s.pv; for a pseudo-pure blend the two differ at one T.
    return point(T, kph == 1 ? s.pl : s.pv, s);
  }

  SatPoint satP(double p, int kph, const Composition&) const override {
    double T = 0;
    // The fluid's satP writes the saturation temperature into T through its reference argument, so
    // 0 is only a placeholder.
    const Saturation s = f_->satP(p, kph, T);
    return point(T, p, s);
  }

  Flash phFlash1(double p, double h, int kph, const Composition&) const override {
    return f_->phFlash1(p, h, kph);
  }

  double density(double T, double p, int kph, double guess, const Composition&) const override {
    if (kph != 1 && kph != 2) fail(kErrInput, "TPRHO", "phase flag must be 1 or 2");
    // A NaN temperature fails T > tMax, so it is reported as kErrTempLow.
    if (!std::isfinite(T) || T < f_->tTriple() || T > f_->tMax())
      fail(T > f_->tMax() ? kErrTempHigh : kErrTempLow, "TPRHO",
           "temperature outside the range of the equation");
    // Zero, negative or non-finite pressure is refused, as is any pressure above pMax.
    if (!std::isfinite(p) || p <= 0 || p > f_->pMax())
      fail(kErrPressure, "TPRHO", "pressure outside the range of the equation");
    // Only a finite positive guess seeds the search; 0, a negative value or NaN lets the fluid
    // pick its own start.
    return (std::isfinite(guess) && guess > 0) ? f_->densityFrom(T, p, kph, guess)
                                               : f_->density(T, p, kph);
  }

  State state(double T, double D, const Composition&) const override { return f_->state(T, D); }

  bool inRange(double T, double D, const Composition&) const override { return f_->inRange(T, D); }

  void transport(double T, double D, const Composition&, double& eta, double& tcx) const override {
    f_->transport(T, D, eta, tcx);
  }

  double surfaceTension(double T, const Composition&) const override {
    return f_->surfaceTension(T);
  }

protected:
  // One fluid's flashes have no inner starts to take afresh: fresh is
  // never set (hasFreshStarts).
  PhaseFlash solveFlash(FlashInputs in, double a, double b, const Composition&,
                        bool) const override {
    // The fresh flag is ignored, and both phases get composition {1, 0, …}.
    PhaseFlash r{flashOf(in, a, b), pureComposition(), pureComposition()};
    return r;
  }

private:
  static SatPoint point(double T, double p, const Saturation& s) {
    SatPoint r;
    r.T = T;
    r.p = p;
    r.Dl = s.Dl;
    r.Dv = s.Dv;
    r.xl = r.xv = pureComposition();
    return r;
  }

  // Maps each input pair to the fluid routine of that name, passing a and b in the order of the
  // name.
  Flash flashOf(FlashInputs in, double a, double b) const {
    switch (in) {
    case FlashInputs::TP:
      return f_->tpFlash(a, b);
    case FlashInputs::PH:
      return f_->phFlash(a, b);
    case FlashInputs::PS:
      return f_->psFlash(a, b);
    case FlashInputs::PD:
      return f_->pdFlash(a, b);
    case FlashInputs::TD:
      return f_->tdFlash(a, b);
    case FlashInputs::DH:
      return f_->dhFlash(a, b);
    case FlashInputs::DS:
      return f_->dsFlash(a, b);
    }
    // Only a value cast from outside the enumerators gets here, and it is refused with kErrInput.
    fail(kErrInput, "FLASH", "unknown flash");
  }

  std::shared_ptr<const Fluid> f_;
};

} // namespace

std::unique_ptr<Substance> makePure(std::shared_ptr<const Fluid> fluid) {
  return std::make_unique<PureSubstance>(std::move(fluid));
}

} // namespace lnw::refprop
