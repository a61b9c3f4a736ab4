// The equation of state: ideal and residual Helmholtz energy and the
// properties of a state (T, D).
#include "Fluid.h"
#include "FluidDetail.h"

#include <algorithm>
#include <cmath>

namespace lnw::refprop {

using namespace detail;

// ---------------------------------------------------------------------------
// Equation of state

namespace {

constexpr std::size_t kMaxDistinct = 64;

// tau^t of each distinct exponent t and exp(-tau^m) of each distinct m of a
// fluid (named by its powersId_) at one tau.
struct TauPowers {
  std::uint64_t id = 0;
  double tau = 0;
  double tp[kMaxDistinct];
  double em[kMaxDistinct];
};
constexpr std::size_t kTauMemo = 16;
struct TauMemo {
  TauPowers entries[kTauMemo];
  std::size_t next = 0;
};
// The thread's memo, its address looked up once a call (the compiler
// repeats the lookup of a shared library's thread-local at each use).
[[gnu::noinline]] TauMemo& threadTauMemo() {
  thread_local TauMemo memo;
  return memo;
}

} // namespace

Derivs Fluid::residual(double tau, double delta) const {
  Derivs r;
  if (delta < kMinDelta) delta = kMinDelta;
  const double lt = std::log(tau), ld = std::log(delta);
  double dp[16];
  dp[0] = 1.0;
  for (int i = 1; i < 16; ++i)
    dp[i] = dp[i - 1] * delta;
  auto dpow = [&](int i, double x) { return (i >= 0 && i < 16) ? dp[i] : std::exp(x * ld); };

  // Powers of tau, the exponentials of tau^m and of delta^l, once for each
  // distinct exponent of the polynomial and exponential terms. Those of tau
  // are kept for the last few (fluid, tau) pairs of the thread: a density
  // solver, and a mixture's phases with theirs, ask one tau over and over.
  const std::size_t nt = std::min(powerT_.size(), kMaxDistinct);
  const std::size_t nm = std::min(powerM_.size(), kMaxDistinct);
  TauMemo& kept = threadTauMemo();
  TauPowers* const table = kept.entries;
  const TauPowers* memo = nullptr;
  if (powersId_ != 0)
    for (std::size_t i = 0; i < kTauMemo; ++i)
      if (table[i].id == powersId_ && table[i].tau == tau) {
        memo = &table[i];
        break;
      }
  if (memo == nullptr) {
    TauPowers& m = table[kept.next];
    kept.next = (kept.next + 1) % kTauMemo;
    m.id = powersId_;
    m.tau = tau;
    for (std::size_t i = 0; i < nt; ++i)
      m.tp[i] = powerT_[i] == 0.0 ? 1.0 : std::exp(powerT_[i] * lt);
    for (std::size_t i = 0; i < nm; ++i)
      m.em[i] = std::exp(-std::exp(powerM_[i] * lt));
    memo = &m;
  }
  const double* tp = memo->tp;
  const double* em = memo->em;
  double dl[kMaxDistinct], el[kMaxDistinct];
  const std::size_t nl = std::min(powerL_.size(), kMaxDistinct);
  for (std::size_t i = 0; i < nl; ++i) {
    dl[i] = dpow(integral(powerL_[i]), powerL_[i]);
    el[i] = std::exp(-dl[i]);
  }
  // The sums of the polynomial and exponential terms, kept apart from r
  // (which the compiler keeps in memory) and with the factors that their
  // exponents alone make worked out once (v (g1^2 + g2) of a polynomial
  // term is v (d^2 - d)).
  double sa = 0, sd = 0, sdd = 0, st = 0, stt = 0, sdt = 0;
  for (const auto& k : power_) {
    const double v0 = k.n * dpow(k.di, k.d) * (k.ti < nt ? tp[k.ti] : std::exp(k.t * lt));
    if (k.l > 0) {
      const double d = k.lidx < nl ? dl[k.lidx] : dpow(k.li, k.l);
      const double v = v0 * (k.lidx < nl ? el[k.lidx] : std::exp(-d));
      const double g1 = k.d - k.l * d, g2 = -k.d - k.ll * d;
      sa += v;
      sd += v * g1;
      sdd += v * (g1 * g1 + g2);
      st += v * k.t;
      stt += v * k.tt;
      sdt += v * (g1 * k.t);
    } else {
      sa += v0;
      sd += v0 * k.d;
      sdd += v0 * k.dd;
      st += v0 * k.t;
      stt += v0 * k.tt;
      sdt += v0 * k.dt;
    }
  }
  for (const auto& k : expdt_) {
    double v = k.n * dpow(k.di, k.d) * (k.ti < nt ? tp[k.ti] : std::exp(k.t * lt));
    double g1 = k.d, gg = k.dd, h1 = k.t, h2 = -k.t;
    if (k.l > 0) {
      const double d = k.lidx < nl ? dl[k.lidx] : dpow(k.li, k.l);
      v *= k.lidx < nl ? el[k.lidx] : std::exp(-d);
      g1 -= k.l * d;
      gg = g1 * g1 - k.d - k.ll * d;
    }
    if (k.m > 0) {
      const double tm = k.mti < nt ? tp[k.mti] : std::exp(k.m * lt);
      v *= k.midx < nm ? em[k.midx] : std::exp(-tm);
      h1 -= k.m * tm;
      h2 -= k.mm * tm;
    }
    sa += v;
    sd += v * g1;
    sdd += v * gg;
    st += v * h1;
    stt += v * (h1 * h1 + h2);
    sdt += v * (g1 * h1);
  }
  r.a += sa;
  r.d += sd;
  r.dd += sdd;
  r.t += st;
  r.tt += stt;
  r.dt += sdt;
  for (const auto& k : gauss_) {
    const double dd = delta - k.eps, tt = tau - k.gamma;
    const double v = k.n * std::exp(k.d * ld + k.t * lt - k.eta * dd * dd - k.beta * tt * tt);
    add(r, v, k.d - 2 * k.eta * delta * dd, -k.d - 2 * k.eta * delta * delta,
        k.t - 2 * k.beta * tau * tt, -k.t - 2 * k.beta * tau * tau, 0.0);
  }
  for (const auto& k : gaob_) {
    const double dd = delta - k.eps, tt = tau - k.gamma;
    const double den = k.beta * tt * tt + k.b;
    const double F = 1.0 / den;
    const double F1 = -2 * k.beta * tt / (den * den);
    const double F2 = -2 * k.beta / (den * den) + 8 * k.beta * k.beta * tt * tt / (den * den * den);
    const double v = k.n * std::exp(k.d * ld + k.t * lt + k.eta * dd * dd + F);
    add(r, v, k.d + 2 * k.eta * delta * dd, -k.d + 2 * k.eta * delta * delta, k.t + tau * F1,
        -k.t + tau * tau * F2, 0.0);
  }
  for (const auto& k : nonan_) {
    double dl = delta;
    if (std::fabs(dl - 1.0) < 1e-10) dl = 1.0 + 1e-10; // the term is singular at delta = 1
    const double dm1 = dl - 1.0, sq = dm1 * dm1, tm1 = tau - 1.0;
    const double theta = (1.0 - tau) + k.A * std::pow(sq, 1.0 / (2.0 * k.beta));
    const double Delta = theta * theta + k.B * std::pow(sq, k.a);
    const double psi = std::exp(-k.C * sq - k.D * tm1 * tm1);
    const double dDelta =
        dm1 * (k.A * theta * (2.0 / k.beta) * std::pow(sq, 1.0 / (2.0 * k.beta) - 1.0) +
               2.0 * k.B * k.a * std::pow(sq, k.a - 1.0));
    const double ddDelta =
        dDelta / dm1 + sq * (4.0 * k.B * k.a * (k.a - 1.0) * std::pow(sq, k.a - 2.0) +
                             2.0 * k.A * k.A * (1.0 / (k.beta * k.beta)) *
                                 std::pow(std::pow(sq, 1.0 / (2.0 * k.beta) - 1.0), 2) +
                             k.A * theta * (4.0 / k.beta) * (1.0 / (2.0 * k.beta) - 1.0) *
                                 std::pow(sq, 1.0 / (2.0 * k.beta) - 2.0));
    const double Db = std::pow(Delta, k.b);
    const double Db1 = std::pow(Delta, k.b - 1.0);
    const double Db2 = std::pow(Delta, k.b - 2.0);
    const double dDb = k.b * Db1 * dDelta;
    const double ddDb = k.b * (Db1 * ddDelta + (k.b - 1.0) * Db2 * dDelta * dDelta);
    const double tDb = -2.0 * theta * k.b * Db1;
    const double ttDb = 2.0 * k.b * Db1 + 4.0 * theta * theta * k.b * (k.b - 1.0) * Db2;
    const double dtDb =
        -k.A * k.b * (2.0 / k.beta) * Db1 * dm1 * std::pow(sq, 1.0 / (2.0 * k.beta) - 1.0) -
        2.0 * theta * k.b * (k.b - 1.0) * Db2 * dDelta;
    const double dpsi = -2.0 * k.C * dm1 * psi;
    const double ddpsi = (2.0 * k.C * sq - 1.0) * 2.0 * k.C * psi;
    const double tpsi = -2.0 * k.D * tm1 * psi;
    const double ttpsi = (2.0 * k.D * tm1 * tm1 - 1.0) * 2.0 * k.D * psi;
    const double dtpsi = 4.0 * k.C * k.D * dm1 * tm1 * psi;
    const double a = k.n * Db * dl * psi;
    const double ad = k.n * (Db * (psi + dl * dpsi) + dDb * dl * psi);
    const double add_ =
        k.n * (Db * (2.0 * dpsi + dl * ddpsi) + 2.0 * dDb * (psi + dl * dpsi) + ddDb * dl * psi);
    const double at = k.n * dl * (tDb * psi + Db * tpsi);
    const double att = k.n * dl * (ttDb * psi + 2.0 * tDb * tpsi + Db * ttpsi);
    const double adt = k.n * (Db * (tpsi + dl * dtpsi) + dl * dDb * tpsi + tDb * (psi + dl * dpsi) +
                              dtDb * dl * psi);
    r.a += a;
    r.d += dl * ad;
    r.dd += dl * dl * add_;
    r.t += tau * at;
    r.tt += tau * tau * att;
    r.dt += dl * tau * adt;
  }
  return r;
}

void Fluid::ideal(double tau, double& a0, double& a0t, double& a0tt) const {
  const double lt = std::log(tau);
  a0 = a1_ + refA1_ + (a2_ + refA2_) * tau + logTau_ * lt;
  a0t = (a2_ + refA2_) * tau + logTau_;
  a0tt = -logTau_;
  for (std::size_t i = 0; i < powN_.size(); ++i) {
    const double v = powN_[i] * std::exp(powT_[i] * lt);
    a0 += v;
    a0t += powT_[i] * v;
    a0tt += powT_[i] * (powT_[i] - 1.0) * v;
  }
  for (std::size_t i = 0; i < peN_.size(); ++i) {
    const double x = peTheta_[i] * tau;
    const double ex = std::exp(-x), om = 1.0 - ex;
    a0 += peN_[i] * std::log1p(-ex);
    a0t += peN_[i] * x * ex / om;
    a0tt -= peN_[i] * x * x * ex / (om * om);
  }
  if (!cp0_.empty()) {
    // cp0/R = c T^t integrated from T0; f(T), with tau a_t = -T f' and
    // tau^2 a_tt = T^2 f'' + 2 T f'.
    const double T = Tr_ / tau;
    for (const auto& k : cp0_) {
      const double c = k.c, t = k.t, T0 = k.T0;
      double f, f1, f2;
      if (t == 0.0) {
        f = c * (1.0 - T0 / T) - c * std::log(T / T0);
        f1 = c * T0 / (T * T) - c / T;
        f2 = -2.0 * c * T0 / (T * T * T) + c / (T * T);
      } else if (t == -1.0) {
        const double l = std::log(T / T0);
        f = c * l / T - c * (1.0 / T0 - 1.0 / T);
        f1 = -c * l / (T * T);
        f2 = -c * (1.0 - 2.0 * l) / (T * T * T);
      } else {
        const double Tt = std::pow(T, t), T0t1 = std::pow(T0, t + 1.0);
        f = c / (t + 1.0) * (Tt - T0t1 / T) - c / t * (Tt - std::pow(T0, t));
        f1 = c / (t + 1.0) * (t * Tt / T + T0t1 / (T * T)) - c * Tt / T;
        f2 = c / (t + 1.0) * (t * (t - 1.0) * Tt / (T * T) - 2.0 * T0t1 / (T * T * T)) -
             c * (t - 1.0) * Tt / (T * T);
      }
      a0 += f;
      a0t += -T * f1;
      a0tt += T * T * f2 + 2.0 * T * f1;
    }
  }
}

State Fluid::state(double T, double D) const {
  const double tau = Tr_ / T;
  const double delta = std::max(D / Dr_, kMinDelta);
  const Derivs r = residual(tau, delta);
  double a0, a0t, a0tt;
  ideal(tau, a0, a0t, a0tt);
  return stateFrom(T, D, R_, M_, a0, std::log(delta), a0t, a0tt, r);
}

double Fluid::pressure(double T, double D) const {
  const Derivs r = residual(Tr_ / T, std::max(D / Dr_, kMinDelta));
  return D * R_ * T * (1.0 + r.d);
}
double Fluid::enthalpy(double T, double D) const { return state(T, D).h; }
double Fluid::entropy(double T, double D) const { return state(T, D).s; }

} // namespace lnw::refprop
