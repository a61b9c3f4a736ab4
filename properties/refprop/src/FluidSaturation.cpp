// Ancillary equations, saturation curves, the density solver, saturation,
// set-up of a loaded fluid and its reference state.
#include "Fluid.h"
#include "FluidDetail.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace lnw::refprop {

using namespace detail;

// ---------------------------------------------------------------------------
// Ancillaries and saturation curves

double Fluid::ancPressure(const PressureAnc& a, double T) const {
  const double theta = std::max(1.0 - T / a.Tr, 0.0);
  double sum = 0;
  for (std::size_t i = 0; i < a.n.size(); ++i)
    sum += a.n[i] * std::pow(theta, a.t[i]);
  return a.pr * std::exp((a.overT ? a.Tr / T : 1.0) * sum);
}

double Fluid::ancPressureInverse(const PressureAnc& a, double p, double T0) const {
  // ln p(T) rises with T: Newton's method kept inside a bracket.
  const double lp = std::log(p);
  auto F = [&](double T, double& dF) {
    const double theta = 1.0 - T / a.Tr;
    double sum = 0, dsum = 0;
    for (std::size_t i = 0; i < a.n.size(); ++i) {
      const double term = a.n[i] * std::pow(theta, a.t[i]);
      sum += term;
      if (theta > 0) dsum -= a.t[i] * term / (theta * a.Tr);
    }
    const double f = a.overT ? a.Tr / T : 1.0;
    const double df = a.overT ? -a.Tr / (T * T) : 0.0;
    dF = df * sum + f * dsum;
    return std::log(a.pr) + f * sum - lp;
  };
  double lo = 0.2 * a.Tr, hi = std::min(a.Tr, TcSat_ > 0 ? TcSat_ : a.Tr);
  double T = (T0 > lo && T0 < hi) ? T0 : 0.5 * (lo + hi);
  for (int it = 0; it < 200; ++it) {
    double dF;
    const double f = F(T, dF);
    if (f == 0) return T;
    if (f > 0)
      hi = T;
    else
      lo = T;
    double Tn = T - f / dF;
    const bool newton = Tn > lo && Tn < hi && std::isfinite(Tn);
    if (!newton) Tn = 0.5 * (lo + hi);
    // Quadratic convergence: after a Newton step this small the error is
    // below the last digit.
    if ((newton && std::fabs(Tn - T) <= 1e-8 * T) || hi - lo <= 1e-14 * T) return Tn;
    T = Tn;
  }
  return T;
}

double Fluid::ancDensity(const DensityAnc& a, double T) const {
  const double theta = std::max(1.0 - T / a.Tr, 0.0);
  double sum = 0;
  for (std::size_t i = 0; i < a.n.size(); ++i)
    sum += a.n[i] * std::pow(theta, a.t[i]);
  if (!a.exponential) return a.Dr * (1.0 + sum);
  return a.Dr * std::exp((a.overT ? a.Tr / T : 1.0) * sum);
}

double Fluid::chebEval(const std::vector<ChebPiece>& s, std::size_t i, double x) {
  const ChebPiece& c = s[i];
  const double u = (2.0 * x - (c.xmax + c.xmin)) / (c.xmax - c.xmin);
  const double u2 = 2.0 * u;
  double b1 = 0, b2 = 0;
  for (std::size_t k = c.c.size(); k-- > 1;) {
    const double b0 = c.c[k] + u2 * b1 - b2;
    b2 = b1;
    b1 = b0;
  }
  return c.c[0] + u * b1 - b2;
}

std::size_t Fluid::chebFind(double T) const {
  std::size_t lo = 0, hi = chebP_.size() - 1;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (chebP_[mid].xmax < T)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

double Fluid::bubblePressure(double T) const {
  if (pseudo_) return ancPressure(pl_, T);
  if (hasSatCurves()) return chebEval(chebP_, chebFind(T), T);
  return satTNewton(T).pl;
}

double Fluid::dewPressure(double T) const {
  if (pseudo_) return ancPressure(pv_, T);
  return bubblePressure(T);
}

bool Fluid::rootPlausible(double T, double p, double D, int kph) const {
  if (T >= TcEos_ || kph == 0) return true;
  double psat = 0, Dls = 0, Dvs = 0;
  if (!pseudo_ && hasSatCurves() && T >= Ttp_ && T < TcSat_) {
    const std::size_t i = chebFind(T);
    psat = chebEval(chebP_, i, T);
    Dls = chebEval(chebDl_, i, T);
    Dvs = chebEval(chebDv_, i, T);
  } else if (pseudo_ && T >= Ttp_ && T <= TfitMax_) {
    psat = ancPressure(kph == 1 ? pl_ : pv_, T);
    Dls = evalPieces(fitDl_, T);
    Dvs = evalPieces(fitDv_, T);
  } else {
    return kph == 1 ? D > DcSat_ : D < DcSat_;
  }
  // Compressed liquid is denser than the saturated liquid, superheated vapour
  // thinner than the saturated vapour. Metastable roots lie between them, on
  // the branch of their phase: the pressure rises all the way from the
  // saturated phase to them. Beyond the spinodal the equation's loops inside
  // the two-phase region have roots of their own, which are no phase.
  const double tau = Tr_ / T;
  auto rising = [&](double d) {
    const Derivs r = residual(tau, std::max(d / Dr_, kMinDelta));
    return 1.0 + 2.0 * r.d + r.dd > 0;
  };
  if (kph == 1) {
    if (p >= psat ? D >= Dls * (1 - 1e-9)
                  : D <= Dls * (1 + 1e-9) && D > DcSat_ && risesBetween(rising, D, Dls))
      return true;
  } else if (p <= psat ? D <= Dvs * (1 + 1e-9)
                       : D >= Dvs * (1 - 1e-9) && D < DcSat_ && risesBetween(rising, Dvs, D)) {
    return true;
  }
  // The saturation curves agree with the equation only to their fit: where
  // p lies within that of psat, the root may fall a hair on the other side
  // of the curve's saturated density than p against psat says. A root on
  // its phase's branch (the pressure rising all the way between it and the
  // saturated phase, on the phase's side of the critical density) is of
  // that phase either way; the loops inside the two-phase region are not.
  return kph == 1 ? D > DcSat_ && risesBetween(rising, D, Dls)
                  : D < DcSat_ && risesBetween(rising, D, Dvs);
}

bool Fluid::newtonTD(double p, double target, bool entropy, int kph, double Tlo, double Thi,
                     double& T, double& D, bool* settled) const {
  // Newton's method on p(T, D) = p and h(T, D) = h (or s) together, from a
  // nearby state; false when it leaves the range or ends on a root of the
  // wrong phase, so that the bracketing solver takes over. settled, where
  // given, tells whether its steps settled, whatever the root's phase.
  if (settled != nullptr) *settled = false;
  for (int it = 0; it < 30; ++it) {
    const State s = state(T, D);
    const double F1 = s.p - p, F2 = (entropy ? s.s : s.h) - target;
    const double a11 = s.dpdT, a12 = s.dpdD;
    const double a21 = entropy ? s.cv / T : s.cv + s.dpdT / D;
    const double a22 = entropy ? -s.dpdT / (D * D) : (s.dpdD - T * s.dpdT / D) / D;
    const double det = a11 * a22 - a12 * a21;
    if (!std::isfinite(det) || det == 0) return false;
    const double dT = -(F1 * a22 - a12 * F2) / det;
    const double dD = -(a11 * F2 - F1 * a21) / det;
    double lambda = 1.0;
    if (std::fabs(dT) > 0.1 * T) lambda = std::min(lambda, 0.1 * T / std::fabs(dT));
    if (std::fabs(dD) > 0.3 * D) lambda = std::min(lambda, 0.3 * D / std::fabs(dD));
    T += lambda * dT;
    D += lambda * dD;
    if (!(T >= Tlo && T <= Thi) || !(D > 0)) return false;
    if (lambda == 1.0 && std::fabs(dT) <= 1e-12 * T && std::fabs(dD) <= 1e-12 * D) {
      if (settled != nullptr) *settled = true;
      return s.dpdD > 0 && rootPlausible(T, p, D, kph);
    }
  }
  return false;
}

double Fluid::satLiquidDensityGuess(double T) const {
  if (T >= TcEos_) return DcSat_;
  if (pseudo_ && T >= Ttp_ && T <= TfitMax_) return evalPieces(fitDl_, T);
  if (hasSatCurves() && T < TcSat_) return chebEval(chebDl_, chebFind(T), T);
  if (T >= dl_.Tr) return DcSat_;
  return ancDensity(dl_, T);
}

double Fluid::satVapourDensityGuess(double T) const {
  if (T >= TcEos_) return DcSat_;
  if (pseudo_ && T >= Ttp_ && T <= TfitMax_) return evalPieces(fitDv_, T);
  if (hasSatCurves() && T < TcSat_) return chebEval(chebDv_, chebFind(T), T);
  if (T >= dv_.Tr) return DcSat_;
  return ancDensity(dv_, T);
}

// ---------------------------------------------------------------------------
// Density solver

double Fluid::solveDensity(double T, double p, int kph, double guess, bool* rooted) const {
  if (!(p >= kMinPressure) || !std::isfinite(p) || !(T > 0) || !std::isfinite(T)) {
    if (rooted != nullptr) {
      *rooted = false;
      return 0.0;
    }
    fail(kErrPressure, "TPRHO",
         "no density root at T = " + num(T) + " K, p = " + num(p) + " kPa (outside the range)");
  }
  const double tau = Tr_ / T, RT = R_ * T;
  auto eval = [&](double D, double& f, double& df) {
    const Derivs r = residual(tau, std::max(D / Dr_, kMinDelta));
    f = D * RT * (1.0 + r.d) - p;
    df = RT * (1.0 + 2.0 * r.d + r.dd);
  };
  const bool super = T >= TcEos_;
  // The saturated liquid at T starts the liquid search.
  const bool exactSat = !super && !pseudo_ && hasSatCurves() && T >= Ttp_;
  const double Dls = exactSat ? chebEval(chebDl_, chebFind(T), T) : 0.0;
  // Saturation at T tells a root of the phase asked for from one of the other
  // phase or of the equation's loops inside the two-phase region.
  auto phaseOk = [&](double D) { return super || kph == 0 || rootPlausible(T, p, D, kph); };

  // Newton's method from the guess.
  if (guess > 0 && std::isfinite(guess)) {
    double D = guess;
    for (int it = 0; it < 40; ++it) {
      double f, df;
      eval(D, f, df);
      if (!(df > 0) || !std::isfinite(f)) break;
      double Dn = D - f / df;
      if (Dn <= 0) Dn = 0.5 * D;
      if (Dn > 1.5 * D) Dn = 1.5 * D;
      if (std::fabs(Dn - D) <= 1e-13 * D) {
        if (phaseOk(Dn)) return Dn;
        break;
      }
      D = Dn;
    }
  }

  // Bracket the root, then Newton's method kept inside the bracket. The liquid
  // search starts on the stable liquid branch (the saturated liquid) and walks
  // up or down it; the vapour search walks up from the dilute gas.
  double a = 0, b = 0; // f(a) < 0 < f(b)
  bool found = false;
  // Steps of the searches for a bracket; far more than any root needs.
  constexpr int kMaxSteps = 5000;
  const double Dtop = 12.0 * DcSat_;
  if (kph == 1 && !super) {
    // From above the liquid root downwards: the first crossing met is the
    // liquid root; the liquid spinodal met first means there is none.
    double D = 1.15 * std::max(exactSat ? Dls : satLiquidDensityGuess(T), DcSat_);
    double f, df;
    eval(D, f, df);
    for (int it = 0; it < kMaxSteps && (f < 0 || !(df > 0)) && D < Dtop; ++it) {
      D *= 1.1;
      eval(D, f, df);
    }
    double step = 1.01;
    for (int it = 0; it < kMaxSteps && f >= 0 && D > 0.5 * DcSat_; ++it) {
      const double prev = D;
      D /= step;
      eval(D, f, df);
      if (f < 0 && df > 0) {
        a = D;
        b = prev;
        found = true;
        break;
      }
      if (!(df > 0) || f < 0) {
        if (step - 1.0 < 1e-9) break;
        D = prev;
        f = 1.0;
        step = std::sqrt(step);
      }
    }
  } else {
    double D = 0.5 * p / RT;
    double f, df;
    eval(D, f, df);
    if (f >= 0) {
      a = 0;
      b = D;
      found = true;
    } else {
      // Upwards; past the vapour spinodal with the pressure still too low the
      // step shrinks, and at a tiny step there is no vapour root.
      double step = 1.2;
      for (int it = 0; it < kMaxSteps && D < Dtop; ++it) {
        const double prev = D;
        D *= step;
        eval(D, f, df);
        if (f >= 0 && (df > 0 || super || kph == 0)) {
          a = prev;
          b = D;
          found = true;
          break;
        }
        if (!(df > 0) && !super && kph != 0) {
          if (step - 1.0 < 1e-9) break;
          D = prev;
          step = std::sqrt(step);
        }
      }
    }
  }
  if (!found && rooted != nullptr) {
    *rooted = false;
    return 0.0;
  }
  if (!found)
    fail(kErrDensityRoot, "TPRHO",
         std::string("no ") +
             (kph == 1   ? "liquid "
              : kph == 2 ? "vapour "
                         : "") +
             "density root at T = " + num(T) + " K, p = " + num(p) + " kPa");
  double D = 0.5 * (a + b);
  risingRoot(
      [&](double x, double& df) {
        double f;
        eval(x, f, df);
        return f;
      },
      a, b, D, 1e-14);
  if (!phaseOk(D) && rooted != nullptr) {
    *rooted = false;
    return 0.0;
  }
  if (!phaseOk(D))
    fail(kErrDensityRoot, "TPRHO",
         std::string("no ") + (kph == 1 ? "liquid" : "vapour") + " density root at T = " + num(T) +
             " K, p = " + num(p) + " kPa (the root found is not of that phase)");
  return D;
}

double Fluid::density(double T, double p, int kph) const {
  if (T >= TcEos_) {
    // One root: start from the ideal gas at low pressure, from the critical density otherwise.
    const double ig = p / (R_ * T);
    return solveDensity(T, p, 0, ig < 0.3 * DcSat_ ? ig : DcSat_);
  }
  const double pb = bubblePressure(T), pd = dewPressure(T);
  if (kph == 0) {
    if (p >= pb * (1.0 - 1e-6))
      kph = 1;
    else if (p <= pd)
      kph = 2;
    else
      kph = (p >= 0.5 * (pb + pd)) ? 1 : 2;
  }
  if (kph == 1) return solveDensity(T, p, 1, satLiquidDensityGuess(T));
  const double dv = satVapourDensityGuess(T);
  return solveDensity(T, p, 2, p < pd ? std::min(dv * p / pd, dv) : dv);
}

// ---------------------------------------------------------------------------
// Saturation

Saturation Fluid::satTNewton(double T) const {
  // Unknowns ln Dl and ln Dv; equations (pl - pv)/RT = 0 and (gl - gv)/RT = 0,
  // the latter from the residual part only (the ideal part cancels).
  const double tau = Tr_ / T, RT = R_ * T;
  double Dl = satLiquidDensityGuess(T), Dv = satVapourDensityGuess(T);
  for (int it = 0; it < 100; ++it) {
    const Derivs l = residual(tau, Dl / Dr_), v = residual(tau, Dv / Dr_);
    const double F1 = Dl * (1.0 + l.d) - Dv * (1.0 + v.d);
    const double F2 = std::log(Dl / Dv) + l.a + l.d - v.a - v.d;
    const double kl = 1.0 + 2.0 * l.d + l.dd, kv = 1.0 + 2.0 * v.d + v.dd;
    const double J11 = Dl * kl, J12 = -Dv * kv, J21 = kl, J22 = -kv;
    const double det = J11 * J22 - J12 * J21;
    if (det == 0 || !std::isfinite(det)) break;
    double dl = -(F1 * J22 - J12 * F2) / det;
    double dv = -(J11 * F2 - F1 * J21) / det;
    // Steps of at most a factor e, keeping the liquid denser than the vapour.
    const double big = std::max(std::fabs(dl), std::fabs(dv));
    if (big > 1.0) {
      dl /= big;
      dv /= big;
    }
    double lambda = 1.0;
    while (Dl * std::exp(lambda * dl) <= Dv * std::exp(lambda * dv) && lambda > 1e-6)
      lambda *= 0.5;
    Dl *= std::exp(lambda * dl);
    Dv *= std::exp(lambda * dv);
    if (std::fabs(dl) <= 1e-12 && std::fabs(dv) <= 1e-12) {
      // The vapour side gives the pressure well conditioned down to the triple point.
      const double p = Dv * RT * (1.0 + residual(tau, Dv / Dr_).d);
      return {T, T, p, p, Dl, Dv};
    }
  }
  fail(kErrSatConverge, "SATT", "saturation iteration did not converge at T = " + num(T) + " K");
}

Fluid::Branch Fluid::branchDensity(double T, double p, int kph, double start, double& D,
                                   bool* sure) const {
  // Close to the end of the curves the pressure of a branch is nearly flat
  // in the density, and its rounding (tens of ulps) moves the density by
  // 1e-12 to 1e-11, by up to 1e-9 where the root lies close to the branch's
  // spinodal: Newton's method to 1e-13 never settles there, and the search of
  // a bracket that follows it walks the branch point by point. The liquid
  // branch is convex and the vapour's concave, so from a point of the branch
  // on its own side of the root (the liquid's above it, the vapour's below;
  // one step from the other side passes the root) Newton's method closes in
  // without passing it; an iterate that leaves the branch (past its
  // spinodal) shows it has no root. The steps end where they reach 1e-13 of
  // D, once within 1e-10 of D they no longer halve, or once within 1e-8 of D
  // the value changes sign (the rounding of the pressure moves them then).
  const double tau = Tr_ / T, RT = R_ * T;
  auto eval = [&](double x, double& f, double& df) {
    const Derivs r = residual(tau, std::max(x / Dr_, kMinDelta));
    f = x * RT * (1.0 + r.d) - p;
    df = RT * (1.0 + 2.0 * r.d + r.dd);
  };
  const double side = kph == 1 ? 1.0 : -1.0;
  double d = start > 0 && std::isfinite(start) ? start : DcSat_, f = 0, df = 0;
  eval(d, f, df);
  if (df > 0 && side * f < 0 && d - f / df > 0) {
    d -= f / df;
    eval(d, f, df);
  }
  for (int k = 0; k < 60 && !(df > 0 && side * f > 0); ++k) {
    d *= kph == 1 ? 1.05 : 0.9;
    eval(d, f, df);
  }
  if (!(df > 0 && side * f > 0) || !std::isfinite(f)) return Branch::kUndecided;
  if (sure != nullptr) *sure = false;
  double last = 0, lastF = f;
  for (int it = 0; it < 100; ++it) {
    const double next = d - f / df;
    const double step = std::fabs(next - d);
    // (The liquid's tangent meets p at or above its root: at no positive
    // density, the branch has none.)
    if (kph == 1 && !(next > 0) && std::isfinite(next)) return Branch::kNone;
    if (!(next > 0) || !std::isfinite(next)) return Branch::kUndecided;
    const bool settled = step <= 1e-13 * d || (step <= 1e-10 * d && step >= 0.5 * last);
    if (settled || (step <= 1e-8 * d && side * f < 0 && side * lastF > 0)) {
      D = next;
      if (sure != nullptr) *sure = step <= 1e-10 * d;
      return Branch::kRoot;
    }
    last = step;
    lastF = f;
    const double x = d, fx = f, dfx = df;
    d = next;
    eval(d, f, df);
    if (!std::isfinite(f)) return Branch::kUndecided;
    if (!(df > 0)) {
      // Sure where the pressure's extreme on the branch (at its spinodal)
      // lies beyond p by more than 1e-12 of p: the branch bends towards its
      // spinodal (convex for the liquid, concave for the vapour), so the
      // tangents at a point on each side of the spinodal bound that extreme
      // where they meet; the point where they meet closes the pair in.
      if (sure != nullptr) {
        double a = x, fa = fx, da = dfx, b = d, fb = f, db = df;
        for (int k = 0; k < 8 && !*sure; ++k) {
          const double t = (fb - fa + da * a - db * b) / (da - db);
          const double bound = fa + da * (t - a);
          if (side * bound > 1e-12 * p) {
            *sure = true;
            break;
          }
          if (!(t > 0) || !std::isfinite(t)) break;
          double ft = 0, dft = 0;
          eval(t, ft, dft);
          if (!std::isfinite(ft) || !(side * ft > 0)) break;
          if (dft > 0) {
            a = t, fa = ft, da = dft;
          } else {
            b = t, fb = ft, db = dft;
          }
        }
      }
      return Branch::kNone;
    }
  }
  return Branch::kUndecided;
}

bool Fluid::sharpSaturation(double T, Saturation& s) const {
  const double pl = ancPressure(pl_, T), pv = ancPressure(pv_, T);
  bool sureL = false, sureV = false;
  const double Dl = blendDensity(T, pl, 1, satLiquidDensityGuess(T), true, &sureL);
  if (!sureL) return false;
  const double Dv = blendDensity(T, pv, 2, satVapourDensityGuess(T), true, &sureV);
  if (!sureV) return false;
  s = {T, T, pl, pv, Dl, Dv};
  return true;
}

int Fluid::liquidAgainst(double T, double p, double D) const {
  double R = 0;
  bool sure = false;
  const Branch b = branchDensity(T, p, 1, std::max(satLiquidDensityGuess(T), DcSat_), R, &sure);
  if (!sure) return -1;
  if (b == Branch::kNone) return 0;
  if (b != Branch::kRoot) return -1;
  // (A root of the branch lighter than the critical density is no liquid.)
  if (!rootPlausible(T, p, R, 1)) return R < DcSat_ * (1.0 - 1e-9) ? 0 : -1;
  if (D >= R * (1.0 + 1e-9)) return 1;
  if (D < R * (1.0 - 1e-9)) return 0;
  return -1;
}

double Fluid::blendDensity(double T, double p, int kph, double guess, bool quick,
                           bool* sure) const {
  // Close to the critical point a blend's bubble or dew pressure may lie
  // beyond the spinodal of the equation; the one root left is taken then.
  // (Without raising where the phase has none: that is the usual case there,
  // and a raised error costs more than the search.)
  // quick: above the fitted saturated densities each branch's root is found
  // from its own side (branchDensity), to the rounding of the pressure rather
  // than to the solver's 1e-13: the root of the branch asked where it is of
  // its phase, else the one root left where the other branch has none (or
  // closes in on the same one). For
  // the searches whose answer is then read with the solver's own densities.
  // sure, where given: whether the quick density is the solver's to 1e-10
  // (the roots it rests on sure, the root's phase clear of the critical
  // density by more than 1e-9); the solver's own is.
  if (sure != nullptr) *sure = true;
  if (quick && TfitMax_ > 0 && T > TfitMax_ && T < TcEos_ && (kph == 1 || kph == 2)) {
    double D = 0, other = 0;
    bool sureB = false, sureC = false;
    const Branch b =
        branchDensity(T, p, kph, kph == 1 ? std::max(guess, DcSat_) : guess, D, &sureB);
    const bool clear = std::fabs(D - DcSat_) > 1e-9 * DcSat_;
    if (b == Branch::kRoot && rootPlausible(T, p, D, kph)) {
      if (sure != nullptr) *sure = sureB && clear;
      return D;
    }
    if (b != Branch::kUndecided) {
      const double start =
          kph == 1 ? satVapourDensityGuess(T) : std::max(satLiquidDensityGuess(T), DcSat_);
      const Branch c = branchDensity(T, p, 3 - kph, start, other, &sureC);
      // (Where both branches close in on one root, the isotherm has no loop.)
      if (b == Branch::kRoot &&
          (c == Branch::kNone || (c == Branch::kRoot && std::fabs(other - D) <= 1e-8 * D))) {
        if (sure != nullptr) *sure = sureB && sureC && clear;
        return D;
      }
      if (b == Branch::kNone && c == Branch::kRoot) {
        if (sure != nullptr) *sure = sureB && sureC;
        return other;
      }
    }
  }
  bool rooted = true;
  const double D = solveDensity(T, p, kph, guess, &rooted);
  return rooted ? D : solveDensity(T, p, 0, guess);
}

Saturation Fluid::satTQuick(double T) const {
  if (!pseudo_ || !(T > TfitMax_ && T >= Ttp_ && T < TcSat_)) return satT(T, 1);
  const double pl = ancPressure(pl_, T), pv = ancPressure(pv_, T);
  return {T,
          T,
          pl,
          pv,
          blendDensity(T, pl, 1, satLiquidDensityGuess(T), true),
          blendDensity(T, pv, 2, satVapourDensityGuess(T), true)};
}

Saturation Fluid::satT(double T, int kph) const {
  if (!std::isfinite(T)) fail(kErrInput, "SATT", "temperature is not a number");
  if (T < Ttp_)
    fail(kErrTempLow, "SATT",
         "temperature " + num(T) + " K is below the triple point " + num(Ttp_) + " K");
  if (T >= TcSat_)
    fail(kErrSatTempHigh, "SATT",
         "temperature " + num(T) + " K is at or above the critical temperature " + num(TcSat_) +
             " K");
  if (pseudo_) {
    const double pl = ancPressure(pl_, T), pv = ancPressure(pv_, T);
    Saturation s{T, T, pl, pv, 0, 0};
    if (T <= TfitMax_) {
      s.Dl = evalPieces(fitDl_, T);
      s.Dv = evalPieces(fitDv_, T);
    } else {
      s.Dl = blendDensity(T, pl, 1, satLiquidDensityGuess(T));
      s.Dv = blendDensity(T, pv, 2, satVapourDensityGuess(T));
    }
    (void)kph;
    return s;
  }
  if (hasSatCurves()) {
    const std::size_t i = chebFind(T);
    const double p = chebEval(chebP_, i, T);
    return {T, T, p, p, chebEval(chebDl_, i, T), chebEval(chebDv_, i, T)};
  }
  return satTNewton(T);
}

Saturation Fluid::satP(double p, int kph, double& Tsat, bool checked, bool quick) const {
  if (!std::isfinite(p)) fail(kErrInput, "SATP", "pressure is not a number");
  if (p <= 0) fail(kErrPressure, "SATP", "pressure " + num(p) + " kPa is not positive");
  const double pTop = pseudo_ ? ancPressure(kph == 1 ? pl_ : pv_, TcSat_) : pcSat_;
  if (p >= pTop)
    fail(kErrSatPresHigh, "SATP",
         "pressure " + num(p) + " kPa is at or above the critical pressure " + num(pTop) + " kPa");
  if (pseudo_) {
    const double pLow = kph == 1 ? ancPressure(pl_, Ttp_) : ancPressure(pv_, Ttp_);
    if (checked && p < pLow)
      fail(kErrSatPresLow, "SATP",
           "pressure " + num(p) + " kPa is below the saturation pressure at the lower limit " +
               num(pLow) + " kPa");
    const double y = std::log(p);
    const double Tb =
        ancPressureInverse(pl_, p,
                           (!fitTb_.empty() && y >= fitTb_.front().xmin && y <= fitTb_.back().xmax)
                               ? evalPieces(fitTb_, y)
                               : 0.0);
    const double Td =
        ancPressureInverse(pv_, p,
                           (!fitTd_.empty() && y >= fitTd_.front().xmin && y <= fitTd_.back().xmax)
                               ? evalPieces(fitTd_, y)
                               : 0.0);
    Tsat = kph == 1 ? Tb : Td;
    Saturation s{Tb, Td, p, p, 0, 0};
    s.Dl = (Tb >= Ttp_ && Tb <= TfitMax_)
               ? evalPieces(fitDl_, Tb)
               : blendDensity(Tb, p, 1, satLiquidDensityGuess(Tb), quick);
    s.Dv = (Td >= Ttp_ && Td <= TfitMax_)
               ? evalPieces(fitDv_, Td)
               : blendDensity(Td, p, 2, satVapourDensityGuess(Td), quick);
    return s;
  }
  if (p < pTriple_)
    fail(kErrSatPresLow, "SATP",
         "pressure " + num(p) + " kPa is below the triple-point pressure " + num(pTriple_) +
             " kPa");
  if (hasSatCurves()) {
    // The piece whose pressure range holds p; its inverse series gives the
    // start of Newton's method on the series.
    const std::size_t i =
        std::lower_bound(chebPEnds_.begin(), chebPEnds_.end(), p) - chebPEnds_.begin();
    const std::size_t k = std::min(i, chebP_.size() - 1);
    const double T = invertPiece(k, p, chebEval(chebInvT_, k, std::log(p)));
    Tsat = T;
    const std::size_t j = chebFind(T);
    return {T, T, p, p, chebEval(chebDl_, j, T), chebEval(chebDv_, j, T)};
  }
  // Secant iteration on ln p against 1/T from the ancillary.
  double T1 = ancPressureInverse(ps_, p);
  T1 = std::clamp(T1, Ttp_, TcSat_ * (1 - 1e-9));
  double f1 = std::log(satTNewton(T1).pl / p);
  double T2 = std::clamp(T1 * (1.0 + 1e-4), Ttp_, TcSat_ * (1 - 1e-9));
  for (int it = 0; it < 100; ++it) {
    const double f2 = std::log(satTNewton(T2).pl / p);
    if (std::fabs(f2) < 1e-15 || f2 == f1) break;
    const double Tn = T2 - f2 * (T2 - T1) / (f2 - f1);
    T1 = T2;
    f1 = f2;
    T2 = std::clamp(Tn, Ttp_, TcSat_ * (1 - 1e-12));
  }
  Tsat = T2;
  return satTNewton(T2);
}

double Fluid::invertPiece(std::size_t k, double p, double T) const {
  const ChebPiece& c = chebP_[k];
  double lo = k == 0 ? std::min(c.xmin, Ttp_) : c.xmin, hi = c.xmax;
  if (!(T >= lo && T <= hi)) T = 0.5 * (lo + hi);
  const double half = 0.5 * (c.xmax - c.xmin);
  for (int it = 0; it < 100; ++it) {
    // Series value and derivative by Clenshaw's recurrence.
    const double u = (2.0 * T - (c.xmax + c.xmin)) / (c.xmax - c.xmin);
    double b1 = 0, b2 = 0, d1 = 0, d2 = 0;
    for (std::size_t j = c.c.size(); j-- > 1;) {
      const double b0 = c.c[j] + 2.0 * u * b1 - b2;
      const double d0 = 2.0 * b1 + 2.0 * u * d1 - d2;
      b2 = b1;
      b1 = b0;
      d2 = d1;
      d1 = d0;
    }
    const double f = c.c[0] + u * b1 - b2 - p;
    const double df = (b1 + u * d1 - d2) / half;
    if (f > 0)
      hi = T;
    else
      lo = T;
    double Tn = T - f / df;
    if (!(df > 0) || !(Tn >= lo && Tn <= hi)) Tn = 0.5 * (lo + hi);
    // Newton's method converges quadratically: a step this small leaves an
    // error far below the last digit.
    if (std::fabs(Tn - T) <= 1e-10 * T || f == 0) return Tn;
    T = Tn;
  }
  return T;
}

std::size_t Fluid::findPiece(const std::vector<ChebPiece>& s, double x) {
  std::size_t lo = 0, hi = s.size() - 1;
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (s[mid].xmax < x)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

double Fluid::evalPieces(const std::vector<ChebPiece>& s, double x) {
  return chebEval(s, findPiece(s, x), x);
}

void Fluid::fitAdaptive(const std::function<double(double)>& f, double a, double b, double tol,
                        int depth, std::vector<ChebPiece>& out) {
  // Interpolation at the Chebyshev points of [a, b]; halves until the series
  // matches f between the points to the relative tolerance tol.
  constexpr int n = 16;
  ChebPiece piece{a, b, std::vector<double>(n, 0.0)};
  double fx[n];
  for (int j = 0; j < n; ++j) {
    const double u = std::cos(std::numbers::pi * (j + 0.5) / n);
    fx[j] = f(0.5 * (a + b) + 0.5 * (b - a) * u);
  }
  for (int m = 0; m < n; ++m) {
    double sum = 0;
    for (int j = 0; j < n; ++j)
      sum += fx[j] * std::cos(std::numbers::pi * m * (j + 0.5) / n);
    piece.c[m] = (m == 0 ? 1.0 : 2.0) * sum / n;
  }
  bool good = true;
  const std::vector<ChebPiece> one{piece};
  for (double u : {-0.999, -0.7, -0.2, 0.3, 0.8, 0.999}) {
    const double x = 0.5 * (a + b) + 0.5 * (b - a) * u;
    const double v = f(x);
    if (!(std::fabs(chebEval(one, 0, x) - v) <= tol * std::fabs(v))) good = false;
  }
  if (good || depth >= 12) {
    out.push_back(std::move(piece));
    return;
  }
  const double m = 0.5 * (a + b);
  fitAdaptive(f, a, m, tol, depth + 1, out);
  fitAdaptive(f, m, b, tol, depth + 1, out);
}

// ---------------------------------------------------------------------------
// Set-up

void Fluid::finishLoad() {
  // Distinct exponents of tau and of the exponentials of delta in the
  // polynomial and exponential terms.
  powerT_.clear();
  powerL_.clear();
  powerM_.clear();
  auto find = [](std::vector<double>& v, double x) {
    const auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) return static_cast<std::size_t>(it - v.begin());
    v.push_back(x);
    return v.size() - 1;
  };
  for (auto& k : power_) {
    k.ti = find(powerT_, k.t);
    k.lidx = k.l > 0 ? find(powerL_, k.l) : 0;
    k.dd = k.d * k.d - k.d;
    k.tt = k.t * k.t - k.t;
    k.dt = k.d * k.t;
    k.ll = k.l * (k.l - 1);
  }
  for (auto& k : expdt_) {
    k.dd = k.d * k.d - k.d;
    k.ll = k.l * (k.l - 1);
    k.mm = k.m * (k.m - 1);
    k.di = integral(k.d);
    k.li = integral(k.l);
    k.ti = find(powerT_, k.t);
    k.lidx = k.l > 0 ? find(powerL_, k.l) : 0;
    k.mti = k.m > 0 ? find(powerT_, k.m) : 0;
    k.midx = k.m > 0 ? find(powerM_, k.m) : 0;
  }
  powersId_ = newPowersId();
  if (pseudo_) {
    // The bubble and dew curves end where their ancillaries reach their
    // highest pressure (at the critical point, or a little below it).
    auto peak = [&](const PressureAnc& a) {
      double best = a.Tr, pbest = ancPressure(a, a.Tr);
      for (int i = 1; i <= 2000; ++i) {
        const double T = a.Tr * (1.0 - 1e-5 * i);
        const double pp = ancPressure(a, T);
        if (pp > pbest) {
          pbest = pp;
          best = T;
        }
      }
      if (best >= a.Tr) return a.Tr;
      // Golden-section search around the best point of the grid.
      double lo = best - 1e-5 * a.Tr, hi = std::min(best + 1e-5 * a.Tr, a.Tr);
      const double g = 0.5 * (std::sqrt(5.0) - 1.0);
      for (int it = 0; it < 80 && hi - lo > 1e-13 * a.Tr; ++it) {
        const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
        if (ancPressure(a, x1) < ancPressure(a, x2))
          lo = x1;
        else
          hi = x2;
      }
      return lo;
    };
    TcSat_ = std::min(peak(pl_), peak(pv_));
    TcEos_ = Tr_; // the equation of a blend has its critical point at its reducing point
    // Saturated densities (liquid at the bubble point, vapour at the dew point)
    // and bubble and dew temperatures against ln p, as Chebyshev series fitted
    // to the equation and the ancillaries, up to a little below the critical
    // point; the solvers answer above.
    fitDl_.clear();
    fitDv_.clear();
    fitTb_.clear();
    fitTd_.clear();
    TfitMax_ = 0;
    const double Ttop = TcSat_ - 3.0;
    try {
      fitAdaptive(
          [&](double T) {
            return blendDensity(T, ancPressure(pl_, T), 1, satLiquidDensityGuess(T));
          },
          Ttp_, Ttop, 5e-13, 0, fitDl_);
      fitAdaptive(
          [&](double T) {
            return blendDensity(T, ancPressure(pv_, T), 2, satVapourDensityGuess(T));
          },
          Ttp_, Ttop, 5e-13, 0, fitDv_);
      fitAdaptive([&](double y) { return ancPressureInverse(pl_, std::exp(y)); },
                  std::log(ancPressure(pl_, Ttp_)), std::log(ancPressure(pl_, Ttop)), 1e-9, 0,
                  fitTb_);
      fitAdaptive([&](double y) { return ancPressureInverse(pv_, std::exp(y)); },
                  std::log(ancPressure(pv_, Ttp_)), std::log(ancPressure(pv_, Ttop)), 1e-9, 0,
                  fitTd_);
      TfitMax_ = Ttop;
    } catch (const lnw::Error&) {
      // No fitted curves: the solvers answer everywhere.
      fitDl_.clear();
      fitDv_.clear();
      fitTb_.clear();
      fitTd_.clear();
      TfitMax_ = 0;
    }
    DcSat_ = Dc_;
    pcSat_ = std::min(ancPressure(pl_, TcSat_), ancPressure(pv_, TcSat_));
    pTriple_ = ancPressure(pv_, Ttp_);
  } else if (hasSatCurves()) {
    chebPEnds_.clear();
    for (std::size_t i = 0; i < chebP_.size(); ++i)
      chebPEnds_.push_back(chebEval(chebP_, i, chebP_[i].xmax));
    pcSat_ = chebPEnds_.back();
    TcEos_ = TcSat_;
    pTriple_ = chebEval(chebP_, chebFind(Ttp_), Ttp_);
    // Inverse of each piece, T as a Chebyshev series in ln p, as the start of
    // the saturation temperature at a given pressure.
    chebInvT_.clear();
    constexpr int n = 14;
    for (std::size_t k = 0; k < chebP_.size(); ++k) {
      const double y0 = std::log(k == 0 ? pTriple_ : chebPEnds_[k - 1]);
      const double y1 = std::log(chebPEnds_[k]);
      ChebPiece inv{y0, y1, std::vector<double>(n, 0.0)};
      double Tnode[n];
      for (int j = 0; j < n; ++j) {
        const double u = std::cos(std::numbers::pi * (j + 0.5) / n);
        const double y = 0.5 * (y0 + y1) + 0.5 * (y1 - y0) * u;
        Tnode[j] = invertPiece(k, std::exp(y), -1.0);
      }
      for (int m = 0; m < n; ++m) {
        double sum = 0;
        for (int j = 0; j < n; ++j)
          sum += Tnode[j] * std::cos(std::numbers::pi * m * (j + 0.5) / n);
        inv.c[m] = (m == 0 ? 1.0 : 2.0) * sum / n;
      }
      chebInvT_.push_back(std::move(inv));
    }
  } else {
    TcSat_ = Tc_;
    TcEos_ = Tc_;
    DcSat_ = Dc_;
    pcSat_ = pc_;
    pTriple_ = ancPressure(ps_, Ttp_);
  }
  // The highest density of the range: the liquid at the lower temperature
  // limit and the upper pressure limit.
  Dmax_ = 0;
  try {
    Dmax_ = density(Ttp_, pmax_, 1);
  } catch (const lnw::Error&) {
    Dmax_ = 0;
  }
  if (!(Dmax_ > DcSat_) || !std::isfinite(Dmax_)) Dmax_ = 10.0 * DcSat_;
}

// ---------------------------------------------------------------------------
// Reference state

void Fluid::setReference(const std::string& code) {
  refA1_ = refA2_ = 0.0;
  double T = 0, hTarget = 0, sTarget = 0;
  if (code.empty() || code == "DEF") return;
  if (code == "ASH") {
    T = 233.15;
  } else if (code == "IIR") {
    T = 273.15;
    hTarget = 200.0 * M_;
    sTarget = 1.0 * M_;
  } else if (code == "NBP") {
    if (101.325 <= pTriple_ || 101.325 >= pcSat_)
      fail(kErrSetupModel, "SETUP", "reference state NBP: the fluid does not boil at 101.325 kPa");
    satP(101.325, 1, T);
  } else {
    fail(kErrSetupModel, "SETUP", "unknown reference state '" + code + "'");
  }
  if (T < Ttp_ || T >= TcSat_)
    fail(kErrSetupModel, "SETUP", "reference state " + code + " is outside the saturation range");
  const Saturation s = satT(T, 1);
  const State st = state(T, s.Dl);
  refA2_ = (hTarget - st.h) / (R_ * Tr_);
  refA1_ = (st.s - sTarget) / R_;
}

} // namespace lnw::refprop
