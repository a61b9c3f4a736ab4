// Transport properties (viscosity, thermal conductivity) and surface tension.
//
// A fluid either has its own correlations (a dilute-gas part, an initial-density
// and higher-density part, a critical enhancement of the conductivity), or maps
// its state onto a reference fluid by extended corresponding states: the
// reference state (T0, D0) has the same reduced residual Helmholtz energy and
// compressibility factor as the fluid at (T, D), and the reference's residual
// transport properties are scaled to the fluid. A fluid's viscosity may
// instead follow from its residual entropy (residual-entropy scaling with
// corresponding states).
#include "Fluid.h"
#include "FluidDetail.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace lnw::refprop {

using namespace detail;

namespace {

constexpr double kBoltzmann = 1.380649e-23; // J/K
constexpr double kAvogadroL = 0.602214076;  // NA sigma^3 in L/mol for sigma in nm
constexpr double kAvogadro = 6.02214076e23; // 1/mol
// 5/16 sqrt(k / (pi NA)) for eta in uPa s, M in g/mol, sigma in nm.
constexpr double kChapmanEnskog = 0.0266958;
// Below this reduced density the conformal state is taken at this density:
// the two conditions then become one, and the shape factors reach their limits.
constexpr double kConformalMinDelta = 0.02;

double sumPowers(const std::vector<double>& c, const std::vector<double>& t, double x) {
  double s = 0;
  for (std::size_t i = 0; i < c.size(); ++i)
    s += c[i] * (t[i] == 0.0 ? 1.0 : std::pow(x, t[i]));
  return s;
}

// Reduced collision integral Omega(2,2)* of the Lennard-Jones potential
// (Neufeld, Janzen and Aziz, 1972).
double neufeld(double Tstar) {
  return 1.16145 * std::pow(Tstar, -0.14874) + 0.52487 * std::exp(-0.77320 * Tstar) +
         2.16178 * std::exp(-2.43787 * Tstar);
}

} // namespace

double Fluid::viscDilute(double T) const {
  const ViscosityModel& m = visc_;
  switch (m.dilute) {
  case ViscosityModel::kCollision: {
    const double lnS = sumPowers(m.ca, m.ct, std::log(T / m.epsk));
    return m.C * std::sqrt(M_ * T) / (m.sigma * m.sigma * std::exp(lnS));
  }
  case ViscosityModel::kChapmanEnskog:
    return kChapmanEnskog * std::sqrt(M_ * T) / (m.sigma * m.sigma * neufeld(T / m.epsk));
  case ViscosityModel::kPowersOfT:
    return sumPowers(m.pa, m.pt, T);
  case ViscosityModel::kFitted: {
    const std::vector<double>& a = m.fit;
    const double t3 = std::cbrt(T), t2 = std::sqrt(T);
    return a[0] * t2 /
           (a[1] + a[2] * std::sqrt(t3) + a[3] * std::exp(a[4] * t3) +
            (a[5] + a[6] * t3) * std::exp(-t3) + a[7] * t2);
  }
  case ViscosityModel::kNone:
    break;
  }
  return 0.0;
}

// Viscosity less its dilute-gas part, in uPa s.
double Fluid::viscResidual(double T, double D) const {
  const ViscosityModel& m = visc_;
  double eta = 0;
  if (!m.ib.empty()) {
    const double Bstar = sumPowers(m.ib, m.it, T / m.epsk);
    eta += viscDilute(T) * kAvogadroL * m.sigma * m.sigma * m.sigma * Bstar * D;
  }
  if (m.tripleScaled) {
    // eta_t from the triple-point liquid density in kg/m3 and the molar mass
    // in kg/mol, in uPa s.
    const double rho = m.Dt * M_, Mkg = M_ / 1000.0;
    const double etaT = std::pow(rho, 2.0 / 3.0) * std::sqrt(R_ * m.Tt) /
                        (std::pow(Mkg, 1.0 / 6.0) * std::cbrt(kAvogadro)) * 1e6;
    const double Tr = T / m.Tt, dr = D / m.Dt;
    eta += etaT * (m.c1 * Tr * dr * dr * dr + (dr * dr + std::pow(dr, m.g)) / (Tr - m.c2));
  }
  if (m.higher) {
    const double tau = m.Tr / T, delta = D / m.Dr;
    for (const auto& k : m.hterm)
      eta += k.a * std::pow(delta, k.d) * std::pow(tau, k.t) *
             (k.g != 0.0 ? std::exp(k.g * std::pow(delta, k.l)) : 1.0);
    if (!m.hfree.empty()) {
      double F = 0;
      for (const auto& k : m.hfree)
        F += k.a * std::pow(delta, k.d) * std::pow(tau, k.t);
      const double delta0 = sumPowers(m.hnc, m.hnt, tau) / sumPowers(m.hdc, m.hdt, tau);
      if (!(delta < delta0))
        fail(kErrDensity, "TRNPRP",
             "density " + num(D) +
                 " mol/L is above the close-packed density of the viscosity "
                 "correlation");
      eta += F * (1.0 / (delta0 - delta) - 1.0 / delta0);
    }
  }
  return eta;
}

// The reference state conformal with (T, D): equal reduced residual Helmholtz
// energy and compressibility factor, by Newton's method in ln tau0 and
// ln delta0 from the ratios of the critical parameters. False when it does not
// converge.
static bool conformalAt(const Fluid& fl, const Fluid& ref, const Derivs& rj, double T0guess,
                        double D0guess, double& x, double& y) {
  (void)fl;
  x = std::log(ref.reducingT() / T0guess);
  y = std::log(D0guess / ref.reducingD());
  for (int it = 0; it < 100; ++it) {
    const Derivs r0 = ref.residual(std::exp(x), std::exp(y));
    const double f1 = r0.a - rj.a, f2 = r0.d - rj.d;
    const double j11 = r0.t, j12 = r0.d, j21 = r0.dt, j22 = r0.d + r0.dd;
    const double det = j11 * j22 - j12 * j21;
    if (!std::isfinite(det) || det == 0.0) return false;
    double dx = -(f1 * j22 - f2 * j12) / det;
    double dy = -(j11 * f2 - j21 * f1) / det;
    const double big = std::max(std::fabs(dx), std::fabs(dy));
    if (!std::isfinite(big)) return false;
    if (big > 0.25) {
      dx *= 0.25 / big;
      dy *= 0.25 / big;
    }
    x += dx;
    y += dy;
    if (big < 1e-12) return true;
  }
  return false;
}

// The reference density of equal compressibility factor at tau0, by Newton's
// method in ln delta0 from y.
static bool equalZ(const Fluid& ref, double tau0, double target, double& y) {
  for (int it = 0; it < 60; ++it) {
    const Derivs r = ref.residual(tau0, std::exp(y));
    const double df = r.d + r.dd;
    if (!std::isfinite(df) || df == 0.0) return false;
    double dy = -(r.d - target) / df;
    if (!std::isfinite(dy)) return false;
    dy = std::clamp(dy, -0.5, 0.5);
    y += dy;
    if (std::fabs(dy) < 1e-12) return true;
  }
  return false;
}

// Where no reference state meets both conditions (a polar fluid's vapour at
// low temperature and density), the nearest one: equal compressibility factor
// and the residual Helmholtz energy closest to the fluid's, which joins the
// exact solution where that ceases to exist.
static bool conformalNearest(const Fluid& ref, const Derivs& rj, double T0guess, double D0guess,
                             double& x, double& y) {
  const double xg = std::log(ref.reducingT() / T0guess);
  const double yg = std::log(D0guess / ref.reducingD());
  auto mismatch = [&](double xx, double& yy) {
    yy = yg;
    if (!equalZ(ref, std::exp(xx), rj.d, yy)) return std::numeric_limits<double>::quiet_NaN();
    return ref.residual(std::exp(xx), std::exp(yy)).a - rj.a;
  };
  constexpr int kSteps = 44;
  constexpr double kSpan = 1.1, kStep = 2.0 * kSpan / kSteps;
  double bestX = 0, bestM = std::numeric_limits<double>::infinity(), rootX = 0;
  bool root = false;
  double prevX = 0, prevM = std::numeric_limits<double>::quiet_NaN();
  for (int i = 0; i <= kSteps; ++i) {
    const double xx = xg - kSpan + kStep * i;
    double yy;
    const double m = mismatch(xx, yy);
    if (std::isfinite(m) && std::fabs(m) < bestM) {
      bestM = std::fabs(m);
      bestX = xx;
    }
    if (std::isfinite(m) && std::isfinite(prevM) && (m > 0) != (prevM > 0)) {
      // A sign change: the exact solution by bisection, the one nearest the guess.
      double a = prevX, b = xx, ma = prevM;
      for (int k = 0; k < 60; ++k) {
        const double c = 0.5 * (a + b);
        const double mc = mismatch(c, yy);
        if (!std::isfinite(mc)) break;
        if ((mc > 0) == (ma > 0)) {
          a = c;
          ma = mc;
        } else {
          b = c;
        }
      }
      const double r = 0.5 * (a + b);
      if (!root || std::fabs(r - xg) < std::fabs(rootX - xg)) rootX = r;
      root = true;
    }
    prevX = xx;
    prevM = m;
  }
  if (!root && !std::isfinite(bestM)) return false;
  double xx = rootX;
  if (!root) {
    // Golden-section search for the smallest mismatch around the best point.
    double a = bestX - kStep, b = bestX + kStep;
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    for (int k = 0; k < 60; ++k) {
      const double c1 = b - g * (b - a), c2 = a + g * (b - a);
      double y1, y2;
      const double m1 = std::fabs(mismatch(c1, y1)), m2 = std::fabs(mismatch(c2, y2));
      if (!(m1 >= m2))
        b = c2;
      else
        a = c1;
    }
    xx = 0.5 * (a + b);
  }
  x = xx;
  return std::isfinite(mismatch(xx, y));
}

void Fluid::conformal(const Fluid& ref, double T, double D, double& T0, double& D0) const {
  // At low density the two conditions become one and the shape factors reach
  // their limits: below kConformalMinDelta the state is mapped at that
  // density, or at a lower one where the mapping there fails (inside the
  // two-phase region at low temperature).
  double Dm = std::max(D, kConformalMinDelta * Dc_);
  for (;;) {
    const Derivs rj = residual(Tr_ / T, Dm / Dr_);
    double x, y;
    const double T0g = T * ref.Tc_ / Tc_, D0g = Dm * ref.Dc_ / Dc_;
    const bool last = Dm <= D || Dm < 1e-6 * Dc_;
    if (conformalAt(*this, ref, rj, T0g, D0g, x, y) ||
        (last && conformalNearest(ref, rj, T0g, D0g, x, y))) {
      T0 = ref.Tr_ / std::exp(x);
      D0 = std::exp(y) * ref.Dr_ * (D / Dm);
      return;
    }
    if (last) break;
    Dm = std::max(D, 0.25 * Dm);
  }
  fail(kErrTransport, "TRNPRP",
       "no corresponding state of the reference fluid " + ref.name() + " at " + num(T) + " K and " +
           num(D) + " mol/L");
}

// Viscosity by residual-entropy scaling with corresponding states (Bell 2016):
// the reduced variable x = D s_r / (D s_r at the critical point), s_r the
// molar residual entropy, maps the state onto the reference curve of
// eta* = eta / eta0, ln eta* a cubic in x for the liquid and one for the
// vapour joined by a steep logistic switch at x = rsCross; the fluid's own
// eta* departs from 1 by the factor rsC times the reference's departure.
double Fluid::viscEntropyScaled(double T, double D) const {
  const ViscosityModel& m = visc_;
  const double eta0 = m.rsCe * std::sqrt(M_ * T) / (m.rsSigma * m.rsSigma * neufeld(T / m.rsEpsk));
  if (D <= 0) return eta0;
  const Derivs r = residual(Tr_ / T, D / Dr_);
  const double sr = R_ * (r.t - r.a);
  const double x = D * sr / m.rsCrit;
  // Liquid weight; exp overflows to infinity far on the vapour side, giving 0.
  const double liq = 1.0 / (1.0 + std::exp(-100.0 * (x - m.rsCross)));
  const double lnEtaRef =
      liq * sumPowers(m.rlc, m.rlt, x) + (1.0 - liq) * sumPowers(m.rvc, m.rvt, x);
  return eta0 * (1.0 + m.rsC * (std::exp(lnEtaRef) - 1.0));
}

double Fluid::viscosity(double T, double D) const {
  if (!visc_.present()) fail(kErrNoModel, "TRNPRP", "no viscosity model for " + name_);
  if (visc_.rhosr) return viscEntropyScaled(T, D);
  const double eta0 = viscDilute(T);
  if (visc_.ecsFile.empty()) return eta0 + viscResidual(T, D);
  if (!viscRef_) fail(kErrNoModel, "TRNPRP", viscRefError_);
  if (D <= 0) return eta0;
  double T0, D0;
  conformal(*viscRef_, T, D, T0, D0);
  const double f = T / T0, h = D0 / D;
  const double psi = sumPowers(visc_.psic, visc_.psit, D / visc_.ecsDr);
  const double F = std::sqrt(f * M_ / viscRef_->M_) * std::pow(h, -2.0 / 3.0);
  return eta0 + viscRef_->viscResidual(T0, D0 * psi) * F;
}

double Fluid::tcxResidual(double T, double D) const {
  const ConductivityModel& m = tcx_;
  double l = 0;
  if (m.residual) {
    const double tau = m.rTr / T, delta = D / m.rDr;
    for (std::size_t i = 0; i < m.rB.size(); ++i)
      l += m.rB[i] * std::pow(tau, m.rt[i]) * std::pow(delta, m.rd[i]);
  }
  return l;
}

// Critical enhancement of the thermal conductivity (simplified Olchowy-Sengers
// model): zero where the fluid's susceptibility does not exceed that at the
// reference temperature, or where the state is mechanically unstable.
double Fluid::tcxCritical(double T, double D, double eta) const {
  const ConductivityModel& m = tcx_;
  if (!m.isochore.empty()) return tcxIsochore(T, D);
  if (!m.critical || D <= 0 || !(eta > 0)) return 0.0;
  const State s = state(T, D);
  if (!(s.dpdD > 0) || !(s.cp > 0) || !(s.cv > 0) || !std::isfinite(s.cp)) return 0.0;
  const double Tref = m.Tref > 0 ? m.Tref : 1.5 * Tc_;
  const State sr = state(Tref, D);
  if (!(sr.dpdD > 0)) return 0.0;
  const double scale = pc_ * D / (Dc_ * Dc_);
  const double dchi = scale * (1.0 / s.dpdD - Tref / T / sr.dpdD);
  if (!(dchi > 0)) return 0.0;
  const double xi = m.xi0 * std::pow(dchi / m.Gamma, m.nu / m.gamma);
  const double y = m.qD * xi;
  if (!(y > 1e-12)) return 0.0;
  const double pi = std::numbers::pi;
  const double omega = 2.0 / pi * ((s.cp - s.cv) / s.cp * std::atan(y) + s.cv / s.cp * y);
  const double dr = Dc_ / D;
  const double omega0 = 2.0 / pi * (1.0 - std::exp(-1.0 / (1.0 / y + y * y * dr * dr / 3.0)));
  // rho cp in J/(m3 K) from mol/L and J/(mol K); eta in Pa s.
  const double lc =
      1000.0 * D * s.cp * m.R0 * kBoltzmann * T / (6.0 * pi * eta * 1e-6 * xi) * (omega - omega0);
  return std::isfinite(lc) && lc > 0 ? lc : 0.0;
}

// Critical enhancement from its value on the critical isochore, damped away
// from the critical temperature, with an empirical density dependence; the
// constants in SI units as published.
double Fluid::tcxIsochore(double T, double D) const {
  const std::vector<double>& c = tcx_.isochore;
  const double Tc = c[0], rhoc = c[1], Lambda = c[2], nu = c[3], gamma = c[4], Delta = c[5],
               xi0 = c[6], azeta = c[7], Gamma0 = c[8], achi = c[9];
  const double pi = std::numbers::pi;
  // The enhancement diverges at the critical temperature itself; closer than
  // this it is taken at this distance.
  const double t = std::max(std::fabs(T - Tc) / Tc, 1e-6);
  const double etaB = c[10] + c[11] * t;
  const double dpdT = c[12] - c[13] * std::exp(-c[14] * t);
  const double X = c[15] * rhoc + c[16] * std::log(t);
  const double td = std::pow(t, Delta);
  const double xi = xi0 * std::pow(t, -nu) * (1.0 + azeta * td);
  const double kappa = Gamma0 * std::pow(t, -gamma) * (1.0 + achi * td);
  const double onIsochore = Lambda * kBoltzmann * T * T / (6.0 * pi * etaB * xi) * dpdT * dpdT *
                            kappa * std::exp(-c[17] * t * t);
  const double rho = D * M_, rlow = c[18] * rhoc, dr = std::max(rho, rlow) - c[19] * rhoc;
  double l = onIsochore * X * X / (X * X + dr * dr);
  if (rho < rlow) l *= (rho / rlow) * (rho / rlow);
  return std::isfinite(l) && l > 0 ? l : 0.0;
}

void Fluid::checkTransportState(const char* routine, double T, double D) const {
  if (!std::isfinite(T) || !std::isfinite(D))
    fail(kErrInput, routine, "temperature or density is not a number");
  if (T < tLow())
    fail(kErrTempLow, routine,
         "temperature " + num(T) + " K is below the triple point " + num(Ttp_) + " K");
  if (T > tHigh())
    fail(kErrTempHigh, routine,
         "temperature " + num(T) + " K is above the upper limit " + num(Tmax_) + " K");
  if (D < 0) fail(kErrDensity, routine, "density " + num(D) + " mol/L is negative");
  if (D > 0 && !(pressure(T, D) <= pmax_ * (1.0 + kEdge)))
    fail(kErrPressure, routine,
         "density " + num(D) + " mol/L at " + num(T) +
             " K is above the range of the equation (pressure above " + num(pmax_) + " kPa)");
  checkD(D, routine, true);
}

void Fluid::transport(double T, double D, double& eta, double& tcx) const {
  if (!visc_.present() || !tcx_.present())
    fail(kErrNoModel, "TRNPRP", "no viscosity and thermal conductivity model for " + name_);
  checkTransportState("TRNPRP", T, D);
  eta = viscosity(T, D);
  if (tcx_.ecsFile.empty()) {
    const ConductivityModel& m = tcx_;
    const double Tr = T / m.dTr;
    tcx = sumPowers(m.na, m.nn, Tr) / sumPowers(m.db, m.dm, Tr) + tcxResidual(T, D);
  } else {
    if (!tcxRef_) fail(kErrNoModel, "TRNPRP", tcxRefError_);
    // Dilute gas: translational part from the dilute-gas viscosity, internal
    // part by the modified Eucken correlation.
    const double eta0 = viscDilute(T);
    double a0, a0t, a0tt;
    ideal(Tr_ / T, a0, a0t, a0tt);
    const double cp0 = R_ * (1.0 - a0tt);
    const double fint = sumPowers(tcx_.fa, tcx_.ft, T);
    tcx = 3.75e-3 * R_ * eta0 / M_ + fint * eta0 * (cp0 - 2.5 * R_) / M_;
    if (D > 0) {
      double T0, D0;
      conformal(*tcxRef_, T, D, T0, D0);
      const double f = T / T0, h = D0 / D;
      const double chi = sumPowers(tcx_.chic, tcx_.chit, D / tcx_.ecsDr);
      const double F = std::sqrt(f * tcxRef_->M_ / M_) * std::pow(h, -2.0 / 3.0);
      tcx += tcxRef_->tcxResidual(T0, D0 * chi) * F;
    }
  }
  tcx += tcxCritical(T, D, eta);
  if (!std::isfinite(eta) || !std::isfinite(tcx) || !(eta > 0) || !(tcx > 0))
    fail(kErrTransport, "TRNPRP",
         "no valid transport properties at " + num(T) + " K and " + num(D) + " mol/L");
}

double Fluid::surfaceTension(double T) const {
  if (st_.Tc <= 0) fail(kErrNoModel, "SURFT", "no surface tension model for " + name_);
  if (!std::isfinite(T)) fail(kErrInput, "SURFT", "temperature is not a number");
  if (T < tLow())
    fail(kErrTempLow, "SURFT",
         "temperature " + num(T) + " K is below the triple point " + num(Ttp_) + " K");
  if (T >= st_.Tc)
    fail(kErrTempHigh, "SURFT",
         "temperature " + num(T) + " K is at or above the critical temperature " + num(st_.Tc) +
             " K");
  const double sigma = sumPowers(st_.a, st_.n, 1.0 - T / st_.Tc);
  if (!std::isfinite(sigma)) fail(kErrTransport, "SURFT", "no valid surface tension");
  return std::max(sigma, 0.0);
}

} // namespace lnw::refprop
