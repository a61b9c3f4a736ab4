// Mixtures: the stability of a phase by the tangent-plane distance, the
// stable state of a temperature and pressure, and the flashes solved on it
// where the faster solvers' answer is no stable state of its givens.
#include "Mixture.h"

#include "FluidDetail.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace lnw::refprop {

using namespace detail;

Mixture::Stability Mixture::stability(double T, double p, const Composition& z, double D,
                                      bool settle) const {
  const int n = n_;
  Stability out;
  // d_i = ln z_i + ln phi_i of the phase tested; a trial phase of mole
  // numbers W has the modified tangent-plane distance
  // tm = 1 + sum W_i (ln W_i + ln phi_i(W) - d_i - 1), negative only where
  // the phase can lower its Gibbs energy by splitting off the trial phase.
  double d[kMaxComponents];
  lnPhi(T, D, z, d, p);
  for (int i = 0; i < n; ++i) {
    const auto u = static_cast<std::size_t>(i);
    d[i] = z[u] > 0 ? d[i] + std::log(z[u]) : -std::numeric_limits<double>::infinity();
  }
  const double RT = gas(z) * T;
  // The other density root of the phase itself, where it has a lower Gibbs
  // energy (a metastable root).
  const double g = rawState(T, D, z).g;
  for (int kph = 1; kph <= 2; ++kph) {
    double other = 0;
    try {
      other = root(T, p, z, kph, 0.0);
    } catch (const lnw::Error&) {
      continue;
    }
    if (std::fabs(other - D) > 1e-6 * D) {
      const double tm = (rawState(T, other, z).g - g) / RT;
      if (tm < out.tm) {
        out.tm = tm;
        out.w = z;
        out.kph = kph;
        out.D = other;
      }
    }
  }
  if (out.tm < -kUnstable && !settle) {
    out.unstable = true;
    return out;
  }
  // The trials: a vapour and a liquid from the ratios of the components'
  // vapour pressures, and each component all but pure as a liquid and as a
  // vapour (which find the incipient phases on either side of an azeotrope).
  struct Trial {
    double lnW[kMaxComponents];
    int kph;
  };
  std::vector<Trial> trials;
  for (int kph = 1; kph <= 2; ++kph) {
    Trial t{};
    t.kph = kph;
    for (int i = 0; i < n; ++i) {
      const double lnK = std::log(psatGuess(i, T) / p);
      t.lnW[i] = std::log(z[static_cast<std::size_t>(i)]) + (kph == 2 ? lnK : -lnK);
      if (!std::isfinite(t.lnW[i])) t.lnW[i] = -700.0;
    }
    trials.push_back(t);
  }
  for (int k = 0; k < n; ++k)
    for (int kph = 1; kph <= 2; ++kph) {
      Trial t{};
      t.kph = kph;
      for (int i = 0; i < n; ++i)
        t.lnW[i] = std::log(i == k ? 1.0 - 1e-3 * (n - 1) : 1e-3);
      trials.push_back(t);
    }
  for (Trial& t : trials) {
    double Dt = 0, lnW[kMaxComponents];
    std::copy(t.lnW, t.lnW + n, lnW);
    int kph = t.kph;
    for (int it = 0; it < kStabilitySteps; ++it) {
      double sum = 0, W[kMaxComponents];
      for (int i = 0; i < n; ++i)
        sum += W[i] = std::exp(std::max(lnW[i], -700.0));
      Composition x{};
      for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = W[i] / sum;
      double phi[kMaxComponents];
      try {
        Dt = root(T, p, x, kph, Dt, true, phi);
      } catch (const lnw::Error&) {
        // No root of the trial's kind: the other kind, once.
        if (it > 0) break;
        kph = 3 - kph;
        try {
          Dt = root(T, p, x, kph, 0.0, true, phi);
        } catch (const lnw::Error&) {
          break;
        }
      }
      double tm = 1.0, change = 0, apart = 0;
      for (int i = 0; i < n; ++i) {
        if (W[i] <= 0 || !std::isfinite(d[i])) continue;
        tm += W[i] * (lnW[i] + phi[i] - d[i] - 1.0);
      }
      for (int i = 0; i < n; ++i) {
        const double next = std::isfinite(d[i]) ? d[i] - phi[i] : -700.0;
        change = std::max(change, std::fabs(next - lnW[i]));
        lnW[i] = next;
        apart = std::max(
            apart, std::fabs(x[static_cast<std::size_t>(i)] - z[static_cast<std::size_t>(i)]));
      }
      if (!std::isfinite(tm)) break;
      if (tm < out.tm) {
        out.tm = tm;
        out.w = x;
        out.kph = kph;
        out.D = Dt;
      }
      if (tm < -kUnstable && !settle) break;
      if (change < 1e-10) break;
      // On its way to the phase tested itself (the trivial solution).
      if (apart < 1e-6 && std::fabs(Dt - D) <= 1e-6 * D) break;
    }
    if (out.tm < -kUnstable && !settle) break;
  }
  out.unstable = out.tm < -kUnstable;
  return out;
}

PhaseFlash Mixture::onePhaseAt(double T, double D, const Composition& z) const {
  Reducing red;
  reducing(z, red, false);
  const double q = T >= red.Tr         ? kQualitySupercritical
                   : D * red.vr >= 1.0 ? kQualityLiquid
                                       : kQualityVapour;
  return single(T, D, q, z);
}

PhaseFlash Mixture::stableTP(double T, double p, const Composition& z) const {
  double D = stableRoot(T, p, z, 0.0);
  Stability s = stability(T, p, z, D);
  // A lower root of the phase itself: that root, where it is stable.
  if (s.unstable && s.w == z) {
    D = s.D;
    s = stability(T, p, z, D);
  }
  if (!s.unstable) return onePhaseAt(T, D, z);
  // The split from the trial phase that the phase tested would split off.
  s = stability(T, p, z, D, true);
  double lnK[kMaxComponents];
  for (int i = 0; i < n_; ++i) {
    const auto u = static_cast<std::size_t>(i);
    const double k = s.kph == 2 ? s.w[u] / z[u] : z[u] / s.w[u];
    lnK[i] = std::isfinite(std::log(k)) ? std::log(k) : 0.0;
  }
  double beta = 0;
  const Equilibrium e = twoPhase(T, p, z, lnK, beta, true);
  if (!(beta > 0 && beta < 1) || !(e.Dl - e.Dv > 1e-2 * e.Dl))
    fail(kErrFlashConverge, "TPFLSH",
         "no stable state found at T = " + num(T) + " K, p = " + num(p) + " kPa");
  return mix(e, beta, z);
}

bool Mixture::stable(const PhaseFlash& r, const Composition& z) const {
  try {
    // Of two phases: stable where the liquid is (else the mixture has a
    // third phase there, or a split of a lower Gibbs energy).
    if (r.f.q >= 0 && r.f.q <= 1) return !stability(r.f.T, r.f.p, r.xl, r.f.Dl).unstable;
    return !stability(r.f.T, r.f.p, z, r.f.D).unstable;
  } catch (const lnw::Error&) {
    return false;
  }
}

namespace {

// The root of f, rising between a and b, where f may fail (raise) at some
// of its points (a state of three phases, a split not found): a grid of
// `count` points, then halving between a point of the grid that f answers
// and its neighbour that it does not, bracket it between two points that f
// answers, and false position solves it there. Raises the errors `below`
// or `above` where every value answered lies above or below 0, and where
// none is answered.
template <class F>
double rootOnGrid(F&& f, double a, double b, int count, double tol, int below, int above,
                  const char* text) {
  enum class Sign { Failed, Below, Above };
  auto at = [&](double x, double& fx) {
    try {
      fx = f(x);
    } catch (const lnw::Error&) {
      return Sign::Failed;
    }
    if (!std::isfinite(fx)) return Sign::Failed;
    return fx <= 0 ? Sign::Below : Sign::Above;
  };
  double xLast = a, fLast = 0;
  Sign last = Sign::Failed;
  bool anyAbove = false, anyBelow = false;
  for (int k = 0; k <= count; ++k) {
    const double x = a + (b - a) * k / count;
    double fx = 0;
    const Sign sx = at(x, fx);
    if (sx == Sign::Below && fx == 0) return x;
    // Between a point below and one that failed, or one that failed and one
    // above: the bracket closes in on the point answered.
    if (k > 0 && ((last == Sign::Below && sx == Sign::Failed) ||
                  (last == Sign::Failed && sx == Sign::Above))) {
      const bool fromBelow = last == Sign::Below;
      double answered = fromBelow ? xLast : x, fAnswered = fromBelow ? fLast : fx;
      double failed = fromBelow ? x : xLast;
      for (int it = 0; it < 50; ++it) {
        const double m = 0.5 * (answered + failed);
        double fm = 0;
        const Sign sm = at(m, fm);
        if (sm == Sign::Failed) {
          failed = m;
        } else if ((sm == Sign::Below) == fromBelow) {
          answered = m;
          fAnswered = fm;
        } else {
          return fromBelow ? risingRootFP(f, answered, m, fAnswered, fm, tol)
                           : risingRootFP(f, m, answered, fm, fAnswered, tol);
        }
      }
    }
    if (last == Sign::Below && sx == Sign::Above) return risingRootFP(f, xLast, x, fLast, fx, tol);
    anyAbove = anyAbove || sx == Sign::Above;
    anyBelow = anyBelow || sx == Sign::Below;
    if (sx == Sign::Above && anyBelow) break;
    xLast = x;
    fLast = fx;
    last = sx;
  }
  fail(anyAbove && !anyBelow ? below : above, "FLASH", text);
}

} // namespace

PhaseFlash Mixture::stableFlash(FlashInputs in, double a, double b, const Composition& z) const {
  const double lo = tLow(z), hi = tHigh(z);
  constexpr int kGrid = 12;
  // The flash of T and D on stableTP: the logarithm of the density rises
  // with that of the pressure.
  auto ofTD = [&](double T, double D) {
    auto f = [&](double lp) { return std::log(stableTP(T, std::exp(lp), z).f.D / D); };
    const double la = std::log(std::max(1e-3 * D * gas(z) * T, 1e-12)), lb = std::log(pHigh(z));
    return stableTP(T,
                    std::exp(rootOnGrid(f, la, lb, kGrid, 1e-15, kErrDensity, kErrDensity,
                                        "no stable state of the density found")),
                    z);
  };
  if (in == FlashInputs::TP) return stableTP(a, b, z);
  if (in == FlashInputs::TD) return ofTD(a, b);
  // A value (h, s or -D) of the state rises with T at the given pressure or
  // density.
  const bool atPressure = in == FlashInputs::PH || in == FlashInputs::PS || in == FlashInputs::PD;
  const bool entropy = in == FlashInputs::PS || in == FlashInputs::DS;
  const bool density = in == FlashInputs::PD;
  auto at = [&](double T) { return atPressure ? stableTP(T, a, z) : ofTD(T, a); };
  auto f = [&](double T) {
    const PhaseFlash r = at(T);
    return density ? b - r.f.D : (entropy ? r.f.s : r.f.h) - b;
  };
  return at(rootOnGrid(f, lo, hi, kGrid, 1e-14, kErrTempLow, kErrTempHigh,
                       "no stable state of the givens found within the temperature limits"));
}

bool Mixture::saturateByStability(bool givenT, double value, int kph, const Composition& z,
                                  Equilibrium& e) const {
  // The other point of the value (the bubble point where the dew point is
  // asked, and the reverse) bounds the two-phase region of the value: the
  // point asked lies where the phase of z turns unstable, from there
  // outwards. Bracketed by the stability of z, then solved by Newton's
  // method from the phase that z splits off there.
  Equilibrium other;
  try {
    other = saturateByNewton(givenT, value, 3 - kph, z);
  } catch (const lnw::Error&) {
    return false;
  }
  // The other unknown: ln p (given T) or ln T, rising from the dew point to
  // the bubble point given T, falling given p.
  const double from = std::log(givenT ? other.p : other.T);
  // Towards the point asked: down in p to the dew point, up to the bubble
  // point; given p, up in T to the dew point, down to the bubble point.
  const double toward = (givenT ? 1.0 : -1.0) * (kph == 2 ? -1.0 : 1.0);
  auto unstableAt = [&](double v, Stability* s) {
    const double T = givenT ? value : std::exp(v), p = givenT ? std::exp(v) : value;
    if (T < tLow(z) || T > tHigh(z) || p > pHigh(z)) return false;
    try {
      const Stability st = stability(T, p, z, stableRoot(T, p, z, 0.0), s != nullptr);
      if (s != nullptr) *s = st;
      return st.unstable;
    } catch (const lnw::Error&) {
      return false;
    }
  };
  // Inside: a step from the other point into the region.
  double inside = 0;
  bool hasInside = false;
  for (int k = 2; k <= 7 && !hasInside; ++k) {
    inside = from + toward * std::pow(10.0, -k);
    hasInside = unstableAt(inside, nullptr);
  }
  if (!hasInside) return false;
  double outside = inside, step = 0.05;
  bool hasOutside = false;
  for (int k = 0; k < 60 && !hasOutside; ++k, step *= 1.5) {
    outside += toward * step;
    hasOutside = !unstableAt(outside, nullptr);
    if (!hasOutside) inside = outside;
  }
  if (!hasOutside) return false;
  for (int it = 0; it < 60 && std::fabs(outside - inside) > 1e-7; ++it) {
    const double mid = 0.5 * (inside + outside);
    (unstableAt(mid, nullptr) ? inside : outside) = mid;
  }
  Stability s;
  if (!unstableAt(inside, &s)) return false;
  double u[kMaxComponents + 1];
  for (int i = 0; i < n_; ++i) {
    const auto k = static_cast<std::size_t>(i);
    u[i] = std::log(kph == 2 ? z[k] / s.w[k] : s.w[k] / z[k]);
    if (!std::isfinite(u[i])) return false;
  }
  u[n_] = inside;
  return newtonSat(givenT, value, kph, z, u, e);
}

} // namespace lnw::refprop
