// Phase equilibria of mixtures: bubble and dew points, the two-phase split
// at given temperature and pressure, and the flashes built on them.
#include "Mixture.h"

#include "FluidDetail.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace lnw::refprop {

using namespace detail;

namespace {

// Solves A u = b in place by Gaussian elimination with partial pivoting;
// false when A is singular.
bool solveLinear(double* A, double* b, int n) {
  for (int k = 0; k < n; ++k) {
    int piv = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(A[i * n + k]) > std::fabs(A[piv * n + k])) piv = i;
    if (!(std::fabs(A[piv * n + k]) > 0)) return false;
    if (piv != k) {
      for (int j = 0; j < n; ++j)
        std::swap(A[k * n + j], A[piv * n + j]);
      std::swap(b[k], b[piv]);
    }
    for (int i = k + 1; i < n; ++i) {
      const double f = A[i * n + k] / A[k * n + k];
      for (int j = k; j < n; ++j)
        A[i * n + j] -= f * A[k * n + j];
      b[i] -= f * b[k];
    }
  }
  for (int k = n - 1; k >= 0; --k) {
    double s = b[k];
    for (int j = k + 1; j < n; ++j)
      s -= A[k * n + j] * b[j];
    b[k] = s / A[k * n + k];
  }
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(b[k])) return false;
  return true;
}

// The Jacobian J of the m equations F(u) = 0 whose values at u are F, by
// forward differences of 1e-7 in each unknown, eval(v, Fv) giving the
// values at v (false where it cannot, and then so does this).
template <class Eval>
bool differenceJacobian(const double* u, const double* F, int m, double* J, Eval eval) {
  for (int k = 0; k < m; ++k) {
    double v[kMaxComponents + 3], Fk[kMaxComponents + 3];
    std::copy(u, u + m, v);
    const double h = 1e-7;
    v[k] += h;
    if (!eval(v, Fk)) return false;
    for (int i = 0; i < m; ++i)
      J[i * m + k] = (Fk[i] - F[i]) / h;
  }
  return true;
}

// The Jacobian of Newton's method on m equations, made at its point
// (analytic, or of differences: m evaluations of the equations, each two
// density roots of a split) or carried over from the last point by
// Broyden's update, which costs none. It is carried while a step
// cuts the miss tenfold; else made anew, and where a carried one did not
// reduce the miss, at the last point again (back), as Newton's method
// would have gone on from there.
class CarriedJacobian {
public:
  // carry: the share of the last miss below which a step must bring it for
  // the Jacobian to be carried on.
  explicit CarriedJacobian(int m, double carry = 0.1) : m_(m), carry_(carry) {}
  enum class Next { Make, Carry, Back };
  // What to do at the point u of the values F and the miss `miss` (not a
  // number where the equations have none there): with Carry J holds the
  // Jacobian carried over; with Back the last point is to be restored
  // (lastU, lastF) and its Jacobian made.
  Next at(const double* u, const double* F, double miss) {
    if (kind_ == Kind::Seeded) {
      // The first step takes the seed as it is (there is no last point to
      // update it from), then judged as a carried one.
      kind_ = Kind::Carried;
      return Next::Carry;
    }
    if (kind_ == Kind::Carried && !(miss < lastMiss_)) {
      kind_ = Kind::None;
      return Next::Back;
    }
    if (kind_ == Kind::None || !(miss <= carry_ * lastMiss_)) {
      kind_ = Kind::None;
      return Next::Make;
    }
    double step[kMaxComponents + 3], ss = 0;
    for (int k = 0; k < m_; ++k) {
      step[k] = u[k] - lastU_[k];
      ss += step[k] * step[k];
    }
    if (!(ss > 0)) {
      kind_ = Kind::None;
      return Next::Make;
    }
    for (int i = 0; i < m_; ++i) {
      double miss_i = F[i] - lastF_[i];
      for (int k = 0; k < m_; ++k)
        miss_i -= J_[i * m_ + k] * step[k];
      for (int k = 0; k < m_; ++k)
        J_[i * m_ + k] += miss_i * step[k] / ss;
    }
    kind_ = Kind::Carried;
    return Next::Carry;
  }
  // J made by differences at the point.
  void made() { kind_ = Kind::Made; }
  // J given for the first point (the Jacobian of a nearby solution).
  void seed(const double* J) {
    std::copy(J, J + m_ * m_, J_);
    kind_ = Kind::Seeded;
  }
  // The point a step leaves (u, F, miss).
  void leave(const double* u, const double* F, double miss) {
    std::copy(u, u + m_, lastU_);
    std::copy(F, F + m_, lastF_);
    lastMiss_ = miss;
  }
  // The Newton step du from F with the Jacobian held; false where singular.
  bool step(const double* F, double* du) const {
    double A[(kMaxComponents + 3) * (kMaxComponents + 3)];
    std::copy(J_, J_ + m_ * m_, A);
    for (int i = 0; i < m_; ++i)
      du[i] = -F[i];
    return solveLinear(A, du, m_);
  }
  double* J() { return J_; }
  const double* lastU() const { return lastU_; }
  const double* lastF() const { return lastF_; }
  double lastMiss() const { return lastMiss_; }

private:
  enum class Kind { None, Made, Carried, Seeded };
  int m_;
  double carry_;
  Kind kind_ = Kind::None;
  double J_[(kMaxComponents + 3) * (kMaxComponents + 3)] = {};
  double lastU_[kMaxComponents + 3] = {}, lastF_[kMaxComponents + 3] = {};
  double lastMiss_ = 0;
};

// A split's ln D less the ln D asked for, 0 within 1e-11: the split's own
// density resolves little closer (its ratios settle to 1e-10), and the search of
// its pressure or temperature ends there rather than narrowing its bracket
// on rounding.
double settled(double lnRatio) { return std::fabs(lnRatio) <= 1e-11 ? 0.0 : lnRatio; }

// The ratios ln K of the last two splits of a search, by the search's
// variable: the next split starts from the straight line through them (at
// most one of their spacings beyond the last), which its successive
// substitution then needs a few steps less to settle.
class RatioTrail {
public:
  explicit RatioTrail(int n) : n_(n) {}
  // Sets lnK to the line's value at `at`, once two splits are kept.
  void start(double at, double* lnK) const {
    if (kept_ < 2 || !(x_[1] != x_[0])) return;
    const double w = std::clamp((at - x_[1]) / (x_[1] - x_[0]), -1.0, 1.0);
    for (int i = 0; i < n_; ++i)
      lnK[i] = k_[1][i] + w * (k_[1][i] - k_[0][i]);
  }
  void keep(double at, const double* lnK) {
    x_[0] = x_[1];
    std::copy(k_[1], k_[1] + n_, k_[0]);
    x_[1] = at;
    std::copy(lnK, lnK + n_, k_[1]);
    ++kept_;
  }

private:
  int n_, kept_ = 0;
  double x_[2] = {0, 0};
  double k_[2][kMaxComponents] = {};
};

// Follows the solutions of a family of one parameter from `from`, whose m
// unknowns v are known, to `to` in steps, each solution the start of the
// next: a quarter of the way first, a step half as long again where it
// settled and `shrink` times as long where it did not, at most `limit`
// steps, none shorter than `shortest`. solve(at, w) solves the member of the
// parameter at from the unknowns w (updated), true where it settled; after
// each member settled, stop() true ends the way there (false returned). True
// where `to` was reached, v then its unknowns.
template <class Solve, class Stop>
bool followFamily(double from, double to, double* v, int m, int limit, double shrink,
                  double shortest, Solve solve, Stop stop) {
  double at = from, step = 0.25 * (to - from);
  for (int it = 0; it < limit && at != to && std::fabs(step) > shortest; ++it) {
    const double next = std::fabs(to - at) <= std::fabs(step) ? to : at + step;
    double w[kMaxComponents + 3];
    std::copy(v, v + m, w);
    if (solve(next, w)) {
      std::copy(w, w + m, v);
      at = next;
      step *= 1.5;
      if (at != to && stop()) return false;
    } else {
      step *= shrink;
    }
  }
  return at == to;
}

template <class Solve>
bool followFamily(double from, double to, double* v, int m, int limit, double shrink,
                  double shortest, Solve solve) {
  return followFamily(from, to, v, m, limit, shrink, shortest, solve, [] { return false; });
}

// The phases of the split of z with the vapour fraction beta and the ratios
// K: x = z / (1 + beta (K - 1)) and y = K x, each normalised. Returns the
// balance of the split, the sum of y less that of x before normalising.
double splitPhases(const Composition& z, const double* K, double beta, int n, Composition& x,
                   Composition& y) {
  double sx = 0, sy = 0;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    x[k] = z[k] / (1.0 + beta * (K[i] - 1.0));
    y[k] = K[i] * x[k];
    sx += x[k];
    sy += y[k];
  }
  for (int i = 0; i < n; ++i) {
    x[static_cast<std::size_t>(i)] /= sx;
    y[static_cast<std::size_t>(i)] /= sy;
  }
  return sy - sx;
}

// Vapour fraction of the split of z with the ratios K (Rachford and Rice).
double vapourFraction(const Composition& z, const double* K, int n) {
  auto f = [&](double beta) {
    double s = 0;
    for (int i = 0; i < n; ++i) {
      const auto u = static_cast<std::size_t>(i);
      s += z[u] * (K[u] - 1.0) / (1.0 + beta * (K[u] - 1.0));
    }
    return s;
  };
  if (f(0.0) <= 0) return 0.0;
  if (f(1.0) >= 0) return 1.0;
  double a = 0, b = 1;
  for (int it = 0; it < 200 && b - a > 1e-15; ++it) {
    const double m = 0.5 * (a + b);
    (f(m) > 0 ? a : b) = m;
  }
  return 0.5 * (a + b);
}

} // namespace

// ---------------------------------------------------------------------------
// Bubble and dew points

double Mixture::psatGuess(int i, double T) const {
  const auto u = static_cast<std::size_t>(i);
  const Fluid& f = *c_[u];
  if (T >= f.tTriple() && T < 0.999 * f.tCritSat()) {
    try {
      return f.satT(T, 1).pl;
    } catch (const lnw::Error&) {
    }
  }
  return pspc_[u] * std::exp(psA_[u] * (1.0 - psTc_[u] / T));
}

double Mixture::raoultT(double p, const Composition& z, int kph) const {
  // Raoult's law: the bubble point where sum z ps = p, the dew point where
  // sum z / ps = 1 / p; both rise with T.
  auto g = [&](double T) {
    double s = 0;
    for (int i = 0; i < n_; ++i) {
      const auto u = static_cast<std::size_t>(i);
      if (z[u] <= 0) continue;
      const double ps = psatGuess(i, T);
      s += kph == 1 ? z[u] * ps / p : z[u] * p / ps;
    }
    return kph == 1 ? std::log(s) : -std::log(s);
  };
  double a = 0.3 * *std::min_element(psTc_.begin(), psTc_.end());
  double b = 2.0 * *std::max_element(psTc_.begin(), psTc_.end());
  for (int it = 0; it < 100 && b - a > 1e-6; ++it) {
    const double m = 0.5 * (a + b);
    (g(m) < 0 ? a : b) = m;
  }
  return 0.5 * (a + b);
}

bool Mixture::newtonSat(bool givenT, double value, int kph, const Composition& z, double* u,
                        Equilibrium& e, int iterations, JacobianSeed* seed) const {
  return newtonSplit(givenT, value, kph == 1 ? 0.0 : 1.0, z, u, e, iterations, seed);
}

void Mixture::clearSeeds() const {
  for (auto& kind : satSeed_)
    for (JacobianSeed& seed : kind)
      seed.valid = false;
}

void Mixture::splitEquations(double T, double p, const double* lnK, double beta,
                             const Composition& z, double* F, Equilibrium& out, double& gl,
                             double& gv, bool keep, BulkPhase* bulk) const {
  const int n = n_;
  out.T = T;
  out.p = p;
  double s = 0, sx = 0, sy = 0;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double K = std::exp(lnK[i]);
    if (beta == 0) {
      out.x[k] = z[k];
      out.y[k] = K * z[k];
      s += out.y[k];
    } else if (beta == 1) {
      out.y[k] = z[k];
      out.x[k] = z[k] / K;
      s += out.x[k];
    } else {
      out.x[k] = z[k] / (1.0 + beta * (K - 1.0));
      out.y[k] = K * out.x[k];
      sx += out.x[k];
      sy += out.y[k];
    }
  }
  if (beta == 0 || beta == 1) {
    Composition& inc = beta == 0 ? out.y : out.x;
    for (int i = 0; i < n; ++i)
      inc[static_cast<std::size_t>(i)] /= s;
  } else {
    for (int i = 0; i < n; ++i) {
      out.x[static_cast<std::size_t>(i)] /= sx;
      out.y[static_cast<std::size_t>(i)] /= sy;
    }
    s = 1.0 + sy - sx;
  }
  double fl[kMaxComponents], fv[kMaxComponents];
  const bool bubble = beta == 0, dew = beta == 1;
  const bool cached =
      bulk != nullptr && (bubble || dew) && bulk->T == T && bulk->p == p && bulk->D > 0;
  if (cached) {
    (bubble ? out.Dl : out.Dv) = bulk->D;
    std::copy(bulk->lnPhi, bulk->lnPhi + n, bubble ? fl : fv);
  }
  if (!cached || dew) out.Dl = root(out.T, out.p, out.x, 1, gl, false, fl);
  if (!cached || bubble) out.Dv = root(out.T, out.p, out.y, 2, gv, false, fv);
  if (!cached && bulk != nullptr && (bubble || dew)) {
    bulk->T = T;
    bulk->p = p;
    bulk->D = bubble ? out.Dl : out.Dv;
    std::copy(bubble ? fl : fv, (bubble ? fl : fv) + n, bulk->lnPhi);
  }
  if (keep) {
    gl = out.Dl;
    gv = out.Dv;
  }
  for (int i = 0; i < n; ++i)
    F[i] = lnK[i] + fv[i] - fl[i];
  F[n] = s - 1.0;
}

bool Mixture::splitJacobian(const double* lnK, double beta, const Composition& z,
                            const Equilibrium& e, double* J, double* densities) const {
  // The unnormalised phases X_k = z_k / (1 + beta (K_k - 1)) and Y_k = K_k
  // X_k move with ln K_k alone: dX_k = -X_k beta K_k / (1 + beta (K_k - 1)),
  // dY_k = Y_k (1 - beta) / (1 + beta (K_k - 1)); ln phi of a phase, of
  // degree 0 in its amounts, moves by n d ln phi_i / d n_k times dX_k / sum X
  // (or dY_k / sum Y). The balance is sum Y - sum X (at a bubble point sum Y
  // - 1, sum X being 1).
  PhiDerivatives l, v;
  return lnPhiDerivatives(e.T, e.Dl, e.p, e.x, l) && lnPhiDerivatives(e.T, e.Dv, e.p, e.y, v) &&
         splitJacobianOf(l, v, lnK, beta, z, J, densities);
}

bool Mixture::splitJacobianOf(const PhiDerivatives& l, const PhiDerivatives& v, const double* lnK,
                              double beta, const Composition& z, double* J,
                              double* densities) const {
  const int n = n_, m = n + 2;
  double dX[kMaxComponents], dY[kMaxComponents], sx = 0, sy = 0;
  for (int k = 0; k < n; ++k) {
    const double K = std::exp(lnK[k]), den = 1.0 + beta * (K - 1.0);
    const double X = z[static_cast<std::size_t>(k)] / den, Y = K * X;
    sx += X;
    sy += Y;
    dX[k] = -X * beta * K / den;
    dY[k] = Y * (1.0 - beta) / den;
  }
  if (!(sx > 0) || !(sy > 0)) return false;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < n; ++k)
      J[i * m + k] =
          (i == k ? 1.0 : 0.0) + v.n[i * n + k] * dY[k] / sy - l.n[i * n + k] * dX[k] / sx;
    J[i * m + n] = v.lnT[i] - l.lnT[i];
    J[i * m + n + 1] = v.lnP[i] - l.lnP[i];
  }
  // At a dew point the balance is that of the incipient liquid, sum X - 1.
  for (int k = 0; k < n; ++k)
    J[n * m + k] = beta == 1 ? dX[k] : dY[k] - dX[k];
  J[n * m + n] = J[n * m + n + 1] = 0.0;
  for (int k = 0; k < (n + 1) * m; ++k)
    if (!std::isfinite(J[k])) return false;
  if (densities != nullptr) {
    for (int k = 0; k < n; ++k) {
      densities[k] = l.densityN[k] * dX[k] / sx;
      densities[m + k] = v.densityN[k] * dY[k] / sy;
    }
    densities[n] = l.densityT;
    densities[n + 1] = l.densityP;
    densities[m + n] = v.densityT;
    densities[m + n + 1] = v.densityP;
  }
  return true;
}

bool Mixture::splitAt(double T, double p, const double* lnK, double beta, const Composition& z,
                      double* F, double* J) const {
  Equilibrium e;
  double gl = 0, gv = 0;
  splitEquations(T, p, lnK, beta, z, F, e, gl, gv, false);
  return splitJacobian(lnK, beta, z, e, J);
}

void Mixture::predictDensities(const double* S, const double* du, int m, double Dl, double Dv,
                               double& gl, double& gv) {
  double dl = 0, dv = 0;
  for (int k = 0; k < m; ++k) {
    dl += S[k] * du[k];
    dv += S[m + k] * du[k];
  }
  if (std::fabs(dl) <= 0.7 && Dl > 0) gl = Dl * std::exp(dl);
  if (std::fabs(dv) <= 0.7 && Dv > 0) gv = Dv * std::exp(dv);
}

bool Mixture::splitJacobian(bool givenT, const double* lnK, double beta, const Composition& z,
                            const Equilibrium& e, double* J, double* densities) const {
  const int n = n_, m = n + 1;
  double full[(kMaxComponents + 1) * (kMaxComponents + 2)], S[2 * (kMaxComponents + 2)];
  if (!splitJacobian(lnK, beta, z, e, full, S)) return false;
  const int other = givenT ? n + 1 : n;
  for (int i = 0; i <= n; ++i) {
    std::copy(full + i * (n + 2), full + i * (n + 2) + n, J + i * m);
    J[i * m + n] = full[i * (n + 2) + other];
  }
  if (densities != nullptr)
    for (int r = 0; r < 2; ++r) {
      std::copy(S + r * (n + 2), S + r * (n + 2) + n, densities + r * m);
      densities[r * m + n] = S[r * (n + 2) + other];
    }
  return true;
}

bool Mixture::newtonSplit(bool givenT, double value, double beta, const Composition& z, double* u,
                          Equilibrium& e, int iterations, JacobianSeed* seed, bool polish,
                          bool apartOnly, const double* densities) const {
  // Unknowns u: ln K_i and ln p (given T) or ln T (given p). Equations: equal
  // fugacities, ln K_i + ln phiV_i - ln phiL_i = 0, and the balance of the
  // split of z with the vapour fraction beta (x_i = z_i / (1 + beta (K_i -
  // 1)), y_i = K_i x_i), whose fractions sum alike: at a bubble point (beta
  // 0) the incipient vapour's summing to 1, at a dew point (beta 1) the
  // incipient liquid's. Newton's method with the analytic Jacobian
  // (splitJacobian), of differences where it cannot be made.
  const int n = n_;
  const int m = n + 1;
  double gl = densities != nullptr ? densities[0] : 0.0, // density guesses
      gv = densities != nullptr ? densities[1] : 0.0;
  // At a bubble or dew point the ratios move the incipient phase alone: the
  // Jacobian's columns of ln K take the bulk phase of the point.
  BulkPhase bulk;
  auto eval = [&](const double* v, double* F, Equilibrium& out, bool keep) {
    splitEquations(givenT ? value : std::exp(v[n]), givenT ? std::exp(v[n]) : value, v, beta, z, F,
                   out, gl, gv, keep, &bulk);
  };
  double F[kMaxComponents + 1];
  CarriedJacobian jac(m);
  // The derivatives of the phases' ln D in the unknowns, where the last
  // Jacobian made was analytic.
  bool hasS = false;
  double S[2 * (kMaxComponents + 1)];
  bool hasJ = seed != nullptr && seed->valid && seed->m == m;
  if (hasJ) jac.seed(seed->J);
  double glLast = 0, gvLast = 0;
  Equilibrium eLast;
  bool done = false;
  int together = 0; // steps in a row that left the phases within a percent
  double apart = 0; // the phases' difference of density at the start
  // The equations at the point a step arrives at, where the step's trial
  // (below) has already evaluated them there: the same values, kept.
  bool ahead = false;
  double Fahead[kMaxComponents + 1];
  Equilibrium eAhead;
  auto evalAt = [&]() {
    if (!ahead) {
      eval(u, F, e, true);
      return;
    }
    ahead = false;
    std::copy(Fahead, Fahead + m, F);
    e.T = eAhead.T;
    e.p = eAhead.p;
    e.Dl = gl = eAhead.Dl;
    e.Dv = gv = eAhead.Dv;
    std::copy(eAhead.x.begin(), eAhead.x.begin() + n, e.x.begin());
    std::copy(eAhead.y.begin(), eAhead.y.begin() + n, e.y.begin());
  };
  try {
    for (int it = 0; it < iterations && !done; ++it) {
      double norm = 0;
      try {
        evalAt();
        for (int i = 0; i < m; ++i)
          norm = std::max(norm, std::fabs(F[i]));
      } catch (const lnw::Error&) {
        norm = std::numeric_limits<double>::quiet_NaN();
      }
      together = e.Dl - e.Dv > 1e-2 * e.Dl ? 0 : together + 1;
      if (it == 0) apart = e.Dl - e.Dv;
      if (apartOnly && (together >= 3 || e.Dl - e.Dv < 0.4 * apart)) return false;
      // Rounding in the fugacities of a cold liquid leaves about 1e-11.
      if (norm < 1e-10 && !(polish && it == 0)) {
        done = true;
        break;
      }
      const CarriedJacobian::Next next = jac.at(u, F, norm);
      if (next == CarriedJacobian::Next::Back) {
        std::copy(jac.lastU(), jac.lastU() + m, u);
        std::copy(jac.lastF(), jac.lastF() + m, F);
        norm = jac.lastMiss();
        e = eLast;
        gl = glLast;
        gv = gvLast;
      } else if (!std::isfinite(norm)) {
        return false;
      }
      if (next != CarriedJacobian::Next::Carry) {
        // From the derivatives of ln phi at the point's phases; of
        // differences where those cannot be made.
        hasS = splitJacobian(givenT, u, beta, z, e, jac.J(), S);
        if (!hasS)
          differenceJacobian(u, F, m, jac.J(), [&](const double* v, double* Fk) {
            Equilibrium tmp;
            eval(v, Fk, tmp, false);
            return true;
          });
        jac.made();
        hasJ = true;
      }
      double du[kMaxComponents + 1];
      if (!jac.step(F, du)) return false;
      jac.leave(u, F, norm);
      eLast = e;
      glLast = gl;
      gvLast = gv;
      double big = 0;
      for (int i = 0; i < m; ++i)
        big = std::max(big, std::fabs(du[i]));
      double scale = big > 0.5 ? 0.5 / big : 1.0;
      // Close to the end of the curves, where the two phases are a few tens
      // of percent apart, a full step from a point of two phases can land on
      // the trivial solution (one gas-like phase at a fraction of the
      // pressure), from which the iteration does not return: the step is
      // halved (at most eight times) until it keeps the phases apart.
      // The density roots of the point a step goes to start from the linear
      // prediction of the derivatives of the last analytic Jacobian.
      auto predict = [&](const double* v) {
        if (!hasS) return;
        double step[kMaxComponents + 1];
        for (int i = 0; i < m; ++i)
          step[i] = v[i] - u[i];
        predictDensities(S, step, m, e.Dl, e.Dv, gl, gv);
      };
      if (e.Dl - e.Dv > 1e-2 * e.Dl && e.Dl - e.Dv < 0.5 * e.Dl) {
        for (int half = 0; half < 8; ++half) {
          double v[kMaxComponents + 1], Fv[kMaxComponents + 1];
          for (int i = 0; i < m; ++i)
            v[i] = u[i] + scale * du[i];
          predict(v);
          bool apart = false;
          try {
            eval(v, Fv, eAhead, false);
            apart = eAhead.Dl - eAhead.Dv > 1e-2 * eAhead.Dl;
          } catch (const lnw::Error&) {
          }
          if (apart) {
            ahead = true;
            std::copy(Fv, Fv + m, Fahead);
            break;
          }
          scale *= 0.5;
        }
      }
      if (!ahead) {
        double v[kMaxComponents + 1];
        for (int i = 0; i < m; ++i)
          v[i] = u[i] + scale * du[i];
        predict(v);
      }
      for (int i = 0; i < m; ++i)
        u[i] += scale * du[i];
      if (big < 1e-9) {
        evalAt();
        done = true;
      }
    }
  } catch (const lnw::Error&) {
    return false;
  }
  // Two phases of the same density are one: the trivial solution. So are two
  // of almost one density and composition (a percent apart and less), which
  // the equations also have close to the critical point, off the saturation
  // curve (a bubble pressure below its neighbours', the liquid growing denser
  // as the temperature rises); the curve's own phases differ by more than
  // that up to the last tenth of a degree or so below its end. Above the
  // mixture's critical point the equations still have roots, two dense phases
  // at pressures far beyond the range of the equation (thousands of MPa), the
  // lighter of them at times the "liquid": no saturation. A vapour and a
  // liquid in equilibrium are a lighter and a denser phase at a pressure in
  // the range, each on the branch of its phase.
  const bool found = done && e.Dl - e.Dv > 1e-2 * e.Dl && e.p <= pHigh(z) &&
                     onBranch(e.T, e.Dl, e.x, 1) && onBranch(e.T, e.Dv, e.y, 2);
  if (found && hasJ && seed != nullptr) {
    seed->valid = true;
    seed->m = m;
    std::copy(jac.J(), jac.J() + m * m, seed->J);
  }
  return found;
}

void Mixture::raoultStart(bool givenT, double value, int kph, const Composition& z,
                          double* u) const {
  const int n = n_;
  const double T = givenT ? value : raoultT(value, z, kph);
  double p = value;
  if (givenT) {
    double s = 0;
    for (int i = 0; i < n; ++i) {
      const double ps = psatGuess(i, T);
      s += kph == 1 ? z[static_cast<std::size_t>(i)] * ps : z[static_cast<std::size_t>(i)] / ps;
    }
    p = kph == 1 ? s : 1.0 / s;
  }
  for (int i = 0; i < n; ++i)
    u[i] = std::log(psatGuess(i, T) / p);
  u[n] = std::log(givenT ? p : T);
}

Mixture::Equilibrium Mixture::saturate(bool givenT, double value, int kph,
                                       const Composition& z) const {
  try {
    return saturateByNewton(givenT, value, kph, z);
  } catch (const lnw::Error& err) {
    Equilibrium e;
    if (saturateByStability(givenT, value, kph, z, e)) return e;
    throw;
  }
}

Mixture::Equilibrium Mixture::saturateByNewton(bool givenT, double value, int kph,
                                               const Composition& z) const {
  const char* routine = givenT ? "SATT" : "SATP";
  const int n = n_;
  const std::string where = (givenT ? "T = " + num(value) + " K" : "p = " + num(value) + " kPa");
  const int noneCode = givenT ? kErrSatTempHigh : kErrSatPresHigh;
  const std::string noneText =
      std::string("no ") + (kph == 1 ? "bubble" : "dew") + " point at " + where +
      " (at or beyond the critical point of the mixture, or no convergence)";
  keepFor(z);
  const Curve& known = curve_[kph == 1 ? 0 : 1];
  JacobianSeed& seed = satSeed_[givenT ? 1 : 0][kph == 1 ? 0 : 1];
  // Where the curve of this kind has been traced, the start it gives (close
  // to the end of the curve, where Raoult's law starts Newton's method too
  // far off, the only one that reaches its point); a value beyond the end of
  // a curve followed to its end has no point.
  double u[kMaxComponents + 1];
  Equilibrium e;
  // Where a curve starts Newton's method (close to its end and its turns,
  // where the points of a value are ill-conditioned) the equations' miss of
  // 1e-10 leaves the point's T or p to 1e-10 of itself and its densities to
  // 1e-6, as far from it as its start was: one step more settles it to what
  // the equations resolve, from any start.
  auto settle = [&]() {
    double v[kMaxComponents + 1];
    std::copy(u, u + n + 1, v);
    Equilibrium f;
    if (newtonSplit(givenT, value, kph == 1 ? 0.0 : 1.0, z, v, f, 4, &seed, true)) e = f;
    return true;
  };
  bool within = false; // within the reach of a curve traced to its end
  auto onCurve = [&]() {
    double end = 0;
    const CurveStart start = curveStart(givenT, value, kph, z, u, end);
    within = start != CurveStart::None && curve(kph, z).complete;
    if (start == CurveStart::Beyond && within)
      fail(noneCode, routine,
           std::string("no ") + (kph == 1 ? "bubble" : "dew") + " point at " + where +
               ": beyond the end of the curve at " + num(end) + (givenT ? " K" : " kPa"));
    if (start != CurveStart::Found) return false;
    // From the curve Newton's method settles in a few steps; where it does
    // not (within a hair of a turn of the curve, where the equations resolve
    // the value that turns no better than 1e-9 of it) nothing finds a point.
    double from[kMaxComponents + 1];
    std::copy(u, u + n + 1, from);
    if (newtonSat(givenT, value, kph, z, u, e, 20, &seed)) return settle();
    // A Jacobian carried from a point elsewhere on the curve (close to its
    // end it changes within a millikelvin) can lead the steps onto the
    // trivial solution: once more from the curve's start with the Jacobian
    // made there.
    if (seed.valid) {
      seed.valid = false;
      std::copy(from, from + n + 1, u);
      if (newtonSat(givenT, value, kph, z, u, e, 20, &seed)) return settle();
    }
    if (within) fail(noneCode, routine, noneText);
    return false;
  };
  if (known.traced && onCurve()) return e;
  // A value beyond the end of a built-in curve is refused at once, as after
  // a trace, without Newton's method from Raoult's law (twenty steps that do
  // not settle there); so is one beyond the end of the built-in curve of a
  // composition near z by more than where z's own curve can end.
  double builtInEnd = 0;
  if (!known.traced && beyondBuiltIn(givenT, value, kph, z, &builtInEnd)) {
    if (builtInTops(kph, z).distance == 0) onCurve();
    fail(noneCode, routine,
         std::string("no ") + (kph == 1 ? "bubble" : "dew") + " point at " + where +
             ": beyond the end of the curve at about " + num(builtInEnd) +
             (givenT ? " K" : " kPa"));
  }
  // The built-in curve of a composition near z starts Newton's method as
  // z's own curve would, a step or two from the point (its points lie
  // within what the trace resolves of z's), also close to the end of the
  // curve, where Raoult's law starts it too far off: the curve of z is
  // traced only where neither settles.
  if (!known.traced && startNearBuiltIn(givenT, value, kph, z, u) &&
      newtonSat(givenT, value, kph, z, u, e, 20, &seed) && settle())
    return e;
  // A temperature at or above the reducing temperature lies beyond the reach
  // of Raoult's law (close to the end of the curve, or past it, where its
  // twenty steps settle nowhere): the curve is traced first and answers,
  // point or refusal; Raoult's law only where it gives no start.
  auto aboveReducing = [&]() {
    Reducing red;
    reducing(z, red, false);
    return value >= red.Tr;
  };
  if (!known.traced && givenT && aboveReducing() && onCurve()) return e;
  // From Raoult's law Newton's method settles in three to six steps where it
  // settles at all; twenty bound what it costs where it does not (close to
  // the end of the curve, where the curve starts it instead).
  raoultStart(givenT, value, kph, z, u);
  if (newtonSat(givenT, value, kph, z, u, e, 20, &seed)) return e;
  if (!known.traced && onCurve()) return e;
  // Close to the critical point the first guess is too far off: start from
  // the point at 80 % of the reducing temperature and follow the curve in
  // steps, each solution the first guess of the next.
  Reducing red;
  reducing(z, red, false);
  const double T0 = 0.8 * red.Tr;
  const double target = std::log(value);
  double start = 0;
  bool ok = false;
  if (givenT) {
    if (value > T0) {
      for (int i = 0; i <= n; ++i)
        u[i] = 0;
      ok = trySaturateFrom(true, T0, kph, z, u, e);
      start = std::log(T0);
    }
  } else {
    ok = trySaturateFrom(true, T0, kph, z, u, e);
    if (ok && e.p < value) {
      u[n] = std::log(T0);
      start = std::log(e.p);
    } else {
      ok = false;
    }
  }
  if (ok) {
    double at = start, step = (target - start) / 8.0;
    double last[kMaxComponents + 1];
    for (int it = 0; it < 200 && at != target && std::fabs(step) > 1e-9; ++it) {
      const double next = std::fabs(target - at) <= std::fabs(step) ? target : at + step;
      std::copy(u, u + n + 1, last);
      if (newtonSat(givenT, std::exp(next), kph, z, u, e)) {
        at = next;
        step *= 1.5;
      } else {
        std::copy(last, last + n + 1, u);
        step *= 0.3;
      }
    }
    if (at == target) return e;
    // Given p, within the last hundredths of a kelvin of the curve's end
    // Newton's method on ln T stalls short of pressures that the points of
    // a temperature reach: from the last point found (below the pressure)
    // the point of the pressure is bracketed in T by points of temperatures
    // and solved there.
    if (!givenT && throughTemperature(value, kph, z, u, std::exp(at), e)) return e;
  }
  fail(noneCode, routine, noneText);
}

bool Mixture::throughTemperature(double p, int kph, const Composition& z, const double* u0,
                                 double p0, Equilibrium& e) const {
  const int n = n_;
  // The point of T from the unknowns u (ln K, ln p) of the point of a
  // temperature from nearby (updated): p(T) rises with T up to the end of
  // the curve, where none is found. Newton's method's reach shrinks there to
  // thousandths of a kelvin: where it fails from `from` the curve is
  // followed to T in steps, each solution the start of the next.
  auto pointOf = [&](double from, double T, double* u, Equilibrium& out) {
    double v[kMaxComponents + 1];
    std::copy(u, u + n + 1, v);
    if (newtonSat(true, T, kph, z, u, out)) return true;
    if (!followFamily(from, T, v, n + 1, 40, 0.3, 1e-9 * T,
                      [&](double at, double* w) { return newtonSat(true, at, kph, z, w, out); }))
      return false;
    std::copy(v, v + n + 1, u);
    return true;
  };
  // The lower end: the last point found below p (at p0), made again as the
  // point of its temperature.
  double ua[kMaxComponents + 1], ub[kMaxComponents + 1];
  std::copy(u0, u0 + n, ua);
  ua[n] = std::log(p0);
  double a = std::exp(u0[n]);
  Equilibrium ea, eb;
  if (!pointOf(a, a, ua, ea) || !(ea.p < p)) return false;
  // The upper end: steps of T doubling from a ten-thousandth of a kelvin
  // until the point's pressure reaches p or there is no point.
  double b = a;
  bool hasB = false;
  for (int it = 0; it < 40 && !hasB; ++it) {
    b = a + 1e-4 * std::ldexp(1.0, it);
    if (b > tHigh(z)) return false;
    std::copy(ua, ua + n + 1, ub);
    if (!pointOf(a, b, ub, eb)) break;
    hasB = eb.p >= p;
    if (!hasB) {
      a = b;
      ea = eb;
      std::copy(ub, ub + n + 1, ua);
    }
  }
  // False position on T (Illinois: the end kept twice has its residual
  // halved) where both ends have a point, bisection where the upper one has
  // none; each point started from the lower end's.
  double fa = ea.p - p, fb = hasB ? eb.p - p : 0;
  int kept = 0;
  for (int it = 0; it < 100 && b - a > 1e-13 * b && !(std::fabs(fa) <= 1e-13 * p); ++it) {
    double m = hasB && fb > fa ? a - fa * (b - a) / (fb - fa) : 0.5 * (a + b);
    if (!(m > a && m < b)) m = 0.5 * (a + b);
    double um[kMaxComponents + 1];
    std::copy(ua, ua + n + 1, um);
    Equilibrium em;
    const bool has = pointOf(a, m, um, em);
    if (has && em.p < p) {
      a = m;
      ea = em;
      fa = em.p - p;
      std::copy(um, um + n + 1, ua);
      if (++kept >= 2 && hasB) fb *= 0.5;
    } else {
      b = m;
      hasB = has;
      fb = has ? em.p - p : 0;
      kept = 0;
    }
  }
  // The point of p from the bracket's lower end, else that end itself where
  // its pressure is p to what the points of a temperature resolve.
  std::copy(ua, ua + n, ub);
  ub[n] = std::log(ea.T);
  if (newtonSat(false, p, kph, z, ub, e) && std::fabs(e.T - ea.T) <= 1e-6 * ea.T) return true;
  if (!(std::fabs(fa) <= 1e-9 * p)) return false;
  e = ea;
  e.p = p;
  return true;
}

bool Mixture::trySaturateFrom(bool givenT, double value, int kph, const Composition& z, double* u,
                              Equilibrium& e) const {
  try {
    e = saturate(givenT, value, kph, z);
  } catch (const lnw::Error&) {
    return false;
  }
  for (int i = 0; i < n_; ++i) {
    const auto k = static_cast<std::size_t>(i);
    u[i] = std::log(e.y[k] / e.x[k]);
  }
  u[n_] = std::log(givenT ? e.p : e.T);
  return true;
}

bool Mixture::trySaturate(bool givenT, double value, int kph, const Composition& z,
                          Equilibrium& e) const {
  try {
    e = saturate(givenT, value, kph, z);
    return true;
  } catch (const lnw::Error&) {
    return false;
  }
}

// The bubble or dew point: the bulk phase and the incipient phase in
// equilibrium, both at the point's temperature and pressure, each at its own
// composition.
SatPoint Mixture::point(const Equilibrium& e) {
  SatPoint r;
  r.T = e.T;
  r.p = e.p;
  r.Dl = e.Dl;
  r.Dv = e.Dv;
  r.xl = e.x;
  r.xv = e.y;
  return r;
}

SatPoint Mixture::satT(double T, int kph, const Composition& x) const {
  const Composition z = normalised(x, "SATT");
  if (!std::isfinite(T)) fail(kErrInput, "SATT", "temperature is not a number");
  if (T < tLow(z))
    fail(kErrTempLow, "SATT", "temperature " + num(T) + " K is below the lower limit");
  if (T > tHigh(z)) fail(kErrTempHigh, "SATT", "temperature " + num(T) + " K is above the limit");
  beginRequest(z);
  return point(saturate(true, T, kph == 2 ? 2 : 1, z));
}

SatPoint Mixture::satP(double p, int kph, const Composition& x) const {
  const Composition z = normalised(x, "SATP");
  if (!std::isfinite(p)) fail(kErrInput, "SATP", "pressure is not a number");
  if (!(p > 0)) fail(kErrPressure, "SATP", "pressure " + num(p) + " kPa is not positive");
  if (p > pHigh(z)) fail(kErrPressure, "SATP", "pressure " + num(p) + " kPa is above the limit");
  beginRequest(z);
  const Equilibrium e = saturate(false, p, kph == 2 ? 2 : 1, z);
  if (e.T < tLow(z) || e.T > tHigh(z))
    fail(kErrSatPresLow, "SATP",
         "the saturation temperature at p = " + num(p) + " kPa is outside the range");
  return point(e);
}

void Mixture::keepFor(const Composition& z) const {
  if (limitX_ != z) forget(z);
}

void Mixture::beginRequest(const Composition& z) const {
  shift(z);
  forget(z);
}

void Mixture::forget(const Composition& z) const {
  limitX_ = z;
  for (Curve& c : curve_)
    c.traced = c.complete = false;
  for (BuiltInTops& tops : builtInTops_)
    tops.known = false;
  clearSeeds();
}

// ---------------------------------------------------------------------------
// The end of the saturation curves

const Mixture::BuiltInCurve* Mixture::builtInCurve(int kph, const Composition& z) const {
  for (const BuiltInCurve& b : builtInCurves()) {
    bool same = b.components == n_ && b.kph == kph && b.mixing == mixingDigest_;
    for (int i = 0; same && i < n_; ++i) {
      const auto u = static_cast<std::size_t>(i);
      same = b.fluids[i] == c_[u]->fileDigest() &&
             std::bit_cast<std::uint64_t>(b.z[i]) == std::bit_cast<std::uint64_t>(z[u]);
    }
    for (int i = n_; same && i < kMaxComponents; ++i)
      same = std::bit_cast<std::uint64_t>(z[static_cast<std::size_t>(i)]) == 0;
    if (same) return &b;
  }
  return nullptr;
}

void Mixture::load(const BuiltInCurve& b, Curve& c) const {
  const int m = n_ + 2;
  const double* v = b.values;
  c.points.resize(b.points);
  for (CurvePoint& p : c.points) {
    std::copy(v, v + m, p.w);
    std::copy(v + m, v + 2 * m, p.t);
    v += 2 * m;
  }
  c.complete = b.complete;
}

Mixture::TracedCurve Mixture::builtInCurveOf(int kph, const Composition& x) const {
  TracedCurve r;
  r.z = normalised(x, "SATT");
  if (const BuiltInCurve* b = builtInCurve(kph == 2 ? 2 : 1, r.z)) {
    r.complete = b->complete;
    r.values.assign(b->values, b->values + 2 * (n_ + 2) * b->points);
  }
  return r;
}

Mixture::TracedCurve Mixture::traceAfresh(int kph, const Composition& x) const {
  const Composition z = normalised(x, "SATT");
  keepFor(z);
  Curve& kept = curve_[kph == 2 ? 1 : 0];
  kept.traced = kept.complete = false;
  const Curve& c = curve(kph == 2 ? 2 : 1, z, false);
  TracedCurve r;
  r.z = z;
  r.complete = c.complete;
  const int m = n_ + 2;
  for (const CurvePoint& p : c.points) {
    r.values.insert(r.values.end(), p.w, p.w + m);
    r.values.insert(r.values.end(), p.t, p.t + m);
    r.Tend = std::max(r.Tend, std::exp(p.w[n_]));
    r.pend = std::max(r.pend, std::exp(p.w[n_ + 1]));
  }
  return r;
}

const Mixture::Curve& Mixture::curve(int kph, const Composition& z, bool builtIn) const {
  Curve& c = curve_[kph == 1 ? 0 : 1];
  if (c.traced) return c;
  c.traced = true;
  c.complete = false;
  c.points.clear();
  const int n = n_, m = n + 2;
  if (const BuiltInCurve* b = builtIn ? builtInCurve(kph, z) : nullptr) {
    load(*b, c);
    return c;
  }
  const double beta = kph == 1 ? 0.0 : 1.0;
  double gl = 0, gv = 0;
  // The n + 1 equations of the point at w, false where a phase has no
  // density or a value is not a number. The bulk phase of the last T and p
  // is kept: the Jacobian's columns of ln K take it.
  BulkPhase bulk;
  auto equations = [&](const double* w, double* F, Equilibrium& e, bool keep) {
    try {
      splitEquations(std::exp(w[n]), std::exp(w[n + 1]), w, beta, z, F, e, gl, gv, keep, &bulk);
    } catch (const lnw::Error&) {
      return false;
    }
    for (int i = 0; i <= n; ++i)
      if (!std::isfinite(F[i])) return false;
    return true;
  };
  // Two phases on their branches in the range, apart by the percent of a
  // bubble or dew point, less a hundredth of it: the equations resolve the
  // densities so close to the critical point only to 1e-4 of themselves (the
  // percent to about 1e-5 K), and the curve must reach every point that
  // Newton's method finds there (which keeps the percent itself).
  constexpr double kApart = 0.99e-2;
  // A point of phases apart by less than the percent itself ends the curve;
  // the steps there aim at the middle of that band.
  constexpr double kEndBand = 1e-2, kEndAim = 0.5 * (kApart + kEndBand);
  // The square of the gap falls slower than straight close to the end: the
  // step from the last two points goes this much further than they put the
  // band (a step beyond it is cut back to it from what it found).
  constexpr double kEndReach = 1.5;
  // The longest step across a turn of T or p.
  constexpr double kAcrossTurn = 1e-3;
  // Both phases of every point on their branches.
  auto apart = [&](const Equilibrium& e) {
    return e.Dl - e.Dv > kApart * e.Dl && e.p <= pHigh(z) && e.T <= tHigh(z) &&
           onBranch(e.T, e.Dl, e.x, 1) && onBranch(e.T, e.Dv, e.y, 2);
  };
  // The Jacobian (n + 1 rows, m columns) at w from the derivatives of ln phi
  // at the phases e of the point w; where those cannot be made, by forward
  // differences of 1e-8: close to the end of the curve the equations bend
  // within 1e-7 of the unknowns so much that a Jacobian of differences of
  // 1e-7 is off by tens of percent (Newton's method then converges by
  // halves), while they resolve 1e-11 and better, a hundredth of a
  // difference of 1e-8.
  double J[(kMaxComponents + 2) * (kMaxComponents + 2)];
  // S: the derivatives of the phases' ln D (where hasS: the Jacobian was
  // analytic), which start the density roots of the next point.
  double S[2 * (kMaxComponents + 2)];
  bool hasS = false;
  auto jacobian = [&](const double* w, const double* F0, const Equilibrium& at) {
    hasS = splitJacobian(w, beta, z, at, J, S);
    if (hasS) return true;
    for (int k = 0; k < m; ++k) {
      double v[kMaxComponents + 2], Fk[kMaxComponents + 1];
      std::copy(w, w + m, v);
      v[k] += 1e-8;
      Equilibrium tmp;
      if (!equations(v, Fk, tmp, false)) return false;
      for (int i = 0; i <= n; ++i)
        J[i * m + k] = (Fk[i] - F0[i]) / 1e-8;
    }
    return true;
  };
  // The system of the equations and the unknown s given, J extended by its row.
  auto system = [&](int s, double* A) {
    std::copy(J, J + (n + 1) * m, A);
    for (int k = 0; k < m; ++k)
      A[(n + 1) * m + k] = k == s ? 1.0 : 0.0;
  };
  // The unit tangent at the point of J, in the direction of dir (where
  // given; else of rising temperature).
  auto tangent = [&](int s, const double* dir, double* t) {
    double A[(kMaxComponents + 2) * (kMaxComponents + 2)];
    system(s, A);
    for (int k = 0; k < m; ++k)
      t[k] = k == n + 1 ? 1.0 : 0.0;
    if (!solveLinear(A, t, m)) return false;
    double len = 0, along = 0;
    for (int k = 0; k < m; ++k) {
      len += t[k] * t[k];
      along += dir ? dir[k] * t[k] : (k == n ? t[k] : 0.0);
    }
    len = std::sqrt(len) * (along < 0 ? -1.0 : 1.0);
    for (int k = 0; k < m; ++k)
      t[k] /= len;
    return true;
  };
  // The first point, at 90 % of the reducing temperature, or at 80 % where
  // Raoult's law does not start Newton's method well enough there, given T:
  // the points below it are found from Raoult's law, the curve serves the
  // last tenth below its end.
  Reducing red;
  reducing(z, red, false);
  double T0 = 0;
  double u[kMaxComponents + 1];
  Equilibrium e;
  bool first0 = false;
  for (const double share : {0.95, 0.9, 0.8}) {
    T0 = share * red.Tr;
    if (!(T0 > tLow(z))) continue;
    raoultStart(true, T0, kph, z, u);
    if ((first0 = newtonSat(true, T0, kph, z, u, e, 60))) break;
  }
  if (!first0) return c;
  CurvePoint first;
  std::copy(u, u + n, first.w);
  first.w[n] = std::log(T0);
  first.w[n + 1] = u[n];
  double F[kMaxComponents + 2];
  if (!equations(first.w, F, e, true) || !jacobian(first.w, F, e) || !tangent(n, nullptr, first.t))
    return c;
  c.points.push_back(first);
  double Ja[(kMaxComponents + 2) * (kMaxComponents + 2)], Sa[2 * (kMaxComponents + 2)];
  bool hasSa = hasS;
  std::copy(J, J + (n + 1) * m, Ja);
  std::copy(S, S + 2 * m, Sa);
  // Steps along the curve (in the unknowns' own measure), the unknown that
  // moves fastest given, each point from the tangent's prediction by
  // Newton's method with the Jacobian of the last point; a step that finds
  // no point of two phases apart is halved, and where it is too short to
  // matter the curve has ended.
  double h = 0.1, Tmax = e.T, pmax = e.p;
  bool pastT = false, pastP = false, ended = false, atEnd = false;
  // Set where the next step is to cross a turn of T or p.
  bool acrossNext = false;
  double resume = 0; // the step after the one across the turn
  const double gl0 = gl, gv0 = gv;
  double glKept = gl0, gvKept = gv0;
  // The phases' difference (a share of the liquid's density) at the last
  // two points, and the length between them.
  double gapA = (e.Dl - e.Dv) / e.Dl, gapO = 0, lenOA = 0;
  for (int step = 0; step < 400 && h > 1e-10; ++step) {
    const CurvePoint& a = c.points.back();
    int s = 0;
    for (int k = 1; k < m; ++k)
      if (std::fabs(a.t[k]) > std::fabs(a.t[s])) s = k;
    CurvePoint b;
    // The prediction: along the tangent, bent as the tangent turned over the
    // last step (the change of the unit tangent per length of the curve).
    double bend[kMaxComponents + 2] = {};
    if (c.points.size() >= 2) {
      const CurvePoint& o = c.points[c.points.size() - 2];
      double len = 0;
      for (int k = 0; k < m; ++k)
        len += (a.w[k] - o.w[k]) * (a.w[k] - o.w[k]);
      len = std::sqrt(len);
      if (len > 0)
        for (int k = 0; k < m; ++k)
          bend[k] = 0.5 * (a.t[k] - o.t[k]) / len;
    }
    for (int k = 0; k < m; ++k)
      b.w[k] = a.w[k] + h * a.t[k] + h * h * bend[k];
    const double given = b.w[s];
    bool found = false;
    int its = 0;
    gl = glKept;
    gv = gvKept;
    if (hasSa) {
      double step[kMaxComponents + 2];
      for (int k = 0; k < m; ++k)
        step[k] = b.w[k] - a.w[k];
      predictDensities(Sa, step, m, glKept, gvKept, gl, gv);
    }
    double last = 0;
    std::copy(Ja, Ja + (n + 1) * m, J);
    double du[kMaxComponents + 2];
    bool madeAnew = false, madeNear = false; // made at the last step, within 1e-3
    for (; its < 12; ++its) {
      if (!equations(b.w, F, e, true)) break;
      F[n + 1] = b.w[s] - given;
      double norm = 0;
      for (int i = 0; i < m; ++i)
        norm = std::max(norm, std::fabs(F[i]));
      // Far from the end (phases a third apart and more) the points only
      // start Newton's method for the points of values there, which settles
      // from anywhere that close: 1e-7 does; close to it, where the curve's
      // highest T and p come from its points, 1e-9.
      const bool farFromEnd = gapA > 0.3 && e.Dl - e.Dv > 0.3 * e.Dl;
      if (norm < (farFromEnd ? 1e-7 : 1e-9)) {
        found = true;
        break;
      }
      // The Jacobian made anew at each step where it is analytic (an eighth of
      // an evaluation of the equations); one of differences (n + 2
      // evaluations) is carried from the last point while it converges fast.
      // A miss that a Jacobian made anew does not halve: off towards another
      // solution, or none (a shorter step finds the point).
      if (its > 0 && norm > 0.5 * last && madeAnew) break;
      madeAnew = hasS || (its > 0 && norm > 0.1 * last);
      if (madeAnew && !jacobian(b.w, F, e)) break;
      madeNear = madeAnew && norm < 1e-3;
      last = norm;
      double A[(kMaxComponents + 2) * (kMaxComponents + 2)];
      system(s, A);
      for (int i = 0; i < m; ++i)
        du[i] = -F[i];
      if (!solveLinear(A, du, m)) break;
      double big = 0;
      for (int i = 0; i < m; ++i)
        big = std::max(big, std::fabs(du[i]));
      if (big > h) break; // off towards another solution
      if (hasS && madeAnew) predictDensities(S, du, m, e.Dl, e.Dv, gl, gv);
      for (int i = 0; i < m; ++i)
        b.w[i] += du[i];
      // Close to the critical point the equations resolve no better than
      // about 1e-10: a step that small has converged.
      if (big < 1e-10) {
        found = equations(b.w, F, e, true);
        break;
      }
    }
    ended = found; // a point, but of phases too close or off their branches
    const double gap = found ? (e.Dl - e.Dv) / e.Dl : 0;
    if (!found || !apart(e)) {
      // Close to the end the square of the phases' difference is about
      // straight in the length of the curve (they close as the square root
      // of the distance to the critical point): the step is cut to where the
      // last point and this one (where it found phases a little apart, or
      // the last two points) put the middle of the end's band, where that is
      // shorter than half, and the end is reached in a few steps where
      // halving took thirty.
      double cut = 0.5;
      if (found && gap > 0 && gapA > kEndBand && gap < gapA) {
        const double qa = gapA * gapA - kEndAim * kEndAim, qb = gap * gap - kEndAim * kEndAim;
        cut = std::clamp(qa / (qa - qb), 1e-3, 0.95);
      } else if (found && gapA > kApart && gapO > gapA && lenOA > 0) {
        const double ga = gapA * gapA - kEndAim * kEndAim, go = gapO * gapO - kEndAim * kEndAim;
        const double to = ga / (go - ga) * lenOA; // to the end, from the last point
        cut = std::clamp(to / h, 1e-3, 0.5);
      }
      h *= cut;
      continue;
    }
    // The tangent from the Jacobian at the point; far from the end, where
    // Newton's method made one at its last steps, from that one (a step of
    // 1e-3 or so away: the tangent then starts the next point and
    // interpolates the curve where Newton's method settles from anywhere
    // close).
    if (!((gapA > 0.3 && gap > 0.3 && madeNear) || jacobian(b.w, F, e)) || !tangent(s, a.t, b.t))
      break;
    // A step over a turn of T or p (the curve's highest, where the points of
    // the value that turns come from the curve) is taken again so that the
    // step across the turn is at most 1e-3 long: the curve's interpolation
    // there is then good to what the equations resolve. The step goes to
    // just short of where the two points' interpolation puts the turn, the
    // next one across it.
    const bool turnsT = a.t[n] > 0 && !(b.t[n] > 0), turnsP = a.t[n + 1] > 0 && !(b.t[n + 1] > 0);
    if ((turnsT || turnsP) && h > kAcrossTurn) {
      resume = std::max(resume, 0.5 * h);
      double len = 0;
      for (int k = 0; k < m; ++k)
        len += (b.w[k] - a.w[k]) * (b.w[k] - a.w[k]);
      len = std::sqrt(len);
      // Where the Hermite cubic of the unknown that turns has its highest
      // (its slope falls from a's through 0 to b's).
      auto turnAt = [&](int i) {
        auto slope = [&](double f) {
          return 6 * (f * f - f) * (a.w[i] - b.w[i]) + (3 * f * f - 4 * f + 1) * len * a.t[i] +
                 (3 * f * f - 2 * f) * len * b.t[i];
        };
        double lo = 0, hi = 1;
        for (int it = 0; it < 50; ++it) {
          const double mid = 0.5 * (lo + hi);
          (slope(mid) > 0 ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi) * h;
      };
      const double to = std::min(turnsT ? turnAt(n) : h, turnsP ? turnAt(n + 1) : h);
      const double before = to - 0.5 * kAcrossTurn;
      if (before <= 0.25 * kAcrossTurn) {
        h = kAcrossTurn;
      } else {
        // Where the interpolation puts the turn close to the point found
        // past it, a shorter step first, which finds the turn again closer.
        acrossNext = before <= 0.9 * h;
        h = std::min(before, 0.9 * h);
      }
      continue;
    }
    glKept = gl;
    gvKept = gv;
    std::copy(J, J + (n + 1) * m, Ja);
    std::copy(S, S + 2 * m, Sa);
    hasSa = hasS;
    gapO = gapA;
    gapA = gap;
    lenOA = 0;
    for (int k = 0; k < m; ++k)
      lenOA += (b.w[k] - a.w[k]) * (b.w[k] - a.w[k]);
    lenOA = std::sqrt(lenOA);
    c.points.push_back(b);
    // The end's band reached: Newton's method finds no point of phases
    // closer than the percent, which the curve has passed.
    if (gap < kEndBand) {
      atEnd = true;
      break;
    }
    if (acrossNext) {
      h = kAcrossTurn;
      acrossNext = false;
    } else if (h <= kAcrossTurn && resume > 0) {
      // Across the turn: on with half the step that found it.
      h = std::max(1.5 * h, resume);
      resume = 0;
    } else if (its <= 3) {
      h = std::min(1.5 * h, 0.2);
    }
    // Close to the end the next step goes to where the last two points put
    // the middle of the end's band, where that is shorter.
    if (gapA < 0.25 && gapO > gapA && lenOA > 0) {
      const double ga = gapA * gapA - kEndAim * kEndAim, go = gapO * gapO - kEndAim * kEndAim;
      h = std::min(h, std::max(kEndReach * ga / (go - ga) * lenOA, 1e-9));
    }
    // Past the highest T or p by more than what the equations resolve of
    // them close to the end (T to about 1e-9 of itself where it turns).
    if (e.T < Tmax * (1.0 - 1e-8)) pastT = true;
    if (e.p < pmax * (1.0 - 1e-8)) pastP = true;
    Tmax = std::max(Tmax, e.T);
    pmax = std::max(pmax, e.p);
    if (pastT && pastP) break;
  }
  c.complete = (pastT && pastP) || atEnd || (ended && !(h > 1e-10));
  return c;
}

Mixture::CurveStart Mixture::curveStart(bool givenT, double value, int kph, const Composition& z,
                                        double* u, double& end) const {
  double top = 0;
  const CurveStart r = startOn(curve(kph, z), givenT, std::log(value), u, top);
  if (r == CurveStart::Beyond) end = std::exp(top);
  return r;
}

Mixture::CurveStart Mixture::startOn(const Curve& c, bool givenT, double target, double* u,
                                     double& top) const {
  const std::size_t count = c.points.size();
  if (count < 2) return CurveStart::None;
  const int n = n_, m = n + 2, at = givenT ? n : n + 1;
  if (target < c.points[0].w[at]) return CurveStart::None;
  top = c.points[0].w[at];
  for (std::size_t k = 0; k + 1 < count; ++k) {
    const CurvePoint& a = c.points[k];
    const CurvePoint& b = c.points[k + 1];
    double len = 0;
    for (int i = 0; i < m; ++i)
      len += (b.w[i] - a.w[i]) * (b.w[i] - a.w[i]);
    len = std::sqrt(len);
    auto hermite = [&](double f, int i) {
      const double f2 = f * f, f3 = f2 * f;
      return (2 * f3 - 3 * f2 + 1) * a.w[i] + (f3 - 2 * f2 + f) * len * a.t[i] +
             (-2 * f3 + 3 * f2) * b.w[i] + (f3 - f2) * len * b.t[i];
    };
    // The first crossing of the value, in 32 parts of the segment, then by
    // bisection.
    constexpr int kParts = 32;
    double prev = a.w[at];
    for (int j = 1; j <= kParts; ++j) {
      double hi = static_cast<double>(j) / kParts;
      const double cur = hermite(hi, at);
      top = std::max(top, cur);
      if (prev <= target && cur >= target) {
        double lo = static_cast<double>(j - 1) / kParts;
        for (int it = 0; it < 60; ++it) {
          const double mid = 0.5 * (lo + hi);
          (hermite(mid, at) < target ? lo : hi) = mid;
        }
        const double f = 0.5 * (lo + hi);
        for (int i = 0; i < n; ++i)
          u[i] = hermite(f, i);
        u[n] = hermite(f, givenT ? n + 1 : n);
        return CurveStart::Found;
      }
      prev = cur;
    }
  }
  return CurveStart::Beyond;
}

const Mixture::BuiltInCurve* Mixture::nearestBuiltInCurve(int kph, const Composition& z,
                                                          double& distance) const {
  const BuiltInCurve* nearest = nullptr;
  distance = kNearComposition;
  for (const BuiltInCurve& b : builtInCurves()) {
    bool same = b.components == n_ && b.kph == kph && b.mixing == mixingDigest_;
    double d = 0;
    for (int i = 0; same && i < n_; ++i) {
      const auto u = static_cast<std::size_t>(i);
      same = b.fluids[i] == c_[u]->fileDigest();
      d += std::fabs(z[u] - b.z[i]);
    }
    if (same && d <= distance) {
      nearest = &b;
      distance = d;
    }
  }
  // Only z's own curve, bit for bit, is at no distance: another one as near
  // keeps the margin of a near one.
  if (nearest != nullptr)
    distance = builtInCurve(kph, z) == nearest
                   ? 0.0
                   : std::max(distance, std::numeric_limits<double>::min());
  return nearest;
}

Mixture::BuiltInTops& Mixture::builtInTops(int kph, const Composition& z) const {
  BuiltInTops& tops = builtInTops_[kph == 1 ? 0 : 1];
  if (tops.known) return tops;
  tops.known = true;
  tops.has = false;
  tops.c.points.clear();
  const BuiltInCurve* b = nearestBuiltInCurve(kph, z, tops.distance);
  if (b == nullptr) return tops;
  load(*b, tops.c);
  double u[kMaxComponents + 1];
  for (int at = 0; at < 2; ++at)
    tops.has = startOn(tops.c, at == 0, std::numeric_limits<double>::infinity(), u, tops.top[at]) ==
               CurveStart::Beyond;
  return tops;
}

bool Mixture::beyondBuiltIn(bool givenT, double value, int kph, const Composition& z,
                            double* end) const {
  const BuiltInTops& tops = builtInTops(kph, z);
  if (!tops.has || !tops.c.complete) return false;
  const double top = tops.top[givenT ? 0 : 1];
  if (end != nullptr) *end = std::exp(top);
  if (tops.distance == 0) return std::log(value) > top;
  return std::log(value) > top + kNearTop + kNearSlope * tops.distance;
}

bool Mixture::startNearBuiltIn(bool givenT, double value, int kph, const Composition& z,
                               double* u) const {
  const BuiltInTops& tops = builtInTops(kph, z);
  double top = 0;
  return tops.has && tops.distance > 0 &&
         startOn(tops.c, givenT, std::log(value), u, top) == CurveStart::Found;
}

bool Mixture::aboveCurves(double p, const Composition& z) const {
  if (limitX_ != z) return false;
  if (!curve_[0].traced && !curve_[1].traced && beyondBuiltIn(false, p, 1, z) &&
      beyondBuiltIn(false, p, 2, z))
    return true;
  for (int kph = 1; kph <= 2; ++kph) {
    double u[kMaxComponents + 1], end = 0;
    if (curveStart(false, p, kph, z, u, end) != CurveStart::Beyond || !curve(kph, z).complete)
      return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Flashes

PhaseFlash Mixture::single(double T, double D, double q, const Composition& z) const {
  const State s = rawState(T, D, z);
  const Shift sh = shift(z);
  if (!std::isfinite(s.p) || !std::isfinite(s.h) || !std::isfinite(s.s) || s.p < 0)
    fail(kErrFlash, "FLASH", "state outside the range of the equation");
  PhaseFlash r;
  r.f = {T, s.p, D, D, D, q, s.e + sh.h, s.h + sh.h, s.s + sh.s, s.cv, s.cp, s.w};
  r.xl = r.xv = z;
  return r;
}

PhaseFlash Mixture::mix(const Equilibrium& e, double beta, const Composition& z) const {
  const State l = rawState(e.T, e.Dl, e.x), v = rawState(e.T, e.Dv, e.y);
  const Shift sh = shift(z);
  PhaseFlash r;
  Flash& f = r.f;
  f.T = e.T;
  f.p = e.p;
  f.Dl = e.Dl;
  f.Dv = e.Dv;
  f.D = 1.0 / ((1.0 - beta) / e.Dl + beta / e.Dv);
  f.q = beta;
  f.h = (1.0 - beta) * l.h + beta * v.h + sh.h;
  f.s = (1.0 - beta) * l.s + beta * v.s + sh.s;
  f.e = (1.0 - beta) * l.e + beta * v.e + sh.h;
  f.cv = f.cp = f.w = kUndefined;
  r.xl = e.x;
  r.xv = e.y;
  return r;
}

bool Mixture::narrowGlide(const Equilibrium& b, const Equilibrium& d) {
  return std::fabs(d.T - b.T) <= kNarrowGlide * b.T &&
         std::fabs(b.p - d.p) <= kNarrowGlidePressure * b.p;
}

bool Mixture::closePhases(const Equilibrium& b, const Equilibrium& d) { return b.Dl < 2.0 * d.Dv; }

PhaseFlash Mixture::acrossNarrowGlide(bool givenT, const Equilibrium& b, const Equilibrium& d,
                                      const Composition& z,
                                      const std::function<double(const PhaseFlash&)>& measure,
                                      double goal, bool fresh) const {
  const PhaseFlash atB = mix(b, 0.0, z), atD = mix(d, 1.0, z);
  const double fb = measure(atB) - goal, fd = measure(atD) - goal;
  if (fb >= 0) return atB;
  // A split started from the last one's unknowns may already meet the
  // equations' tolerance, though its measure still lies a step of that
  // tolerance off: within millikelvins of the end of the curves, where the
  // phases are a few percent apart, a tenth of a millionth of the density or
  // enthalpy. Over a run of near vapour fractions the measure then stands
  // still and jumps, and the root sought may land on the jump. Asked again
  // (fresh), every split takes at least one Newton step from its start.
  if (fd <= 0) return atD;
  // The splits settled so far (first the bubble and the dew point, beta 0
  // and 1), by their vapour fraction: each next split starts from the
  // straight line through the two nearest (between the two either side of
  // it where there are such), which the bracket of the search narrows onto
  // it; so do the first guesses of its phases' density roots. Unknowns: ln K
  // and ln p (given T) or ln T (given p).
  const int m = n_ + 1;
  constexpr int kKept = 48;
  double keptBeta[kKept], keptU[kKept][kMaxComponents + 1], keptD[kKept][2], keptMiss[kKept];
  int kept = 2;
  keptMiss[0] = fb;
  keptMiss[1] = fd;
  keptD[0][0] = b.Dl;
  keptD[0][1] = b.Dv;
  keptD[1][0] = d.Dl;
  keptD[1][1] = d.Dv;
  ratios(b, keptU[0]);
  ratios(d, keptU[1]);
  keptU[0][n_] = std::log(givenT ? b.p : b.T);
  keptU[1][n_] = std::log(givenT ? d.p : d.T);
  keptBeta[0] = 0.0;
  keptBeta[1] = 1.0;
  // The measure of a split less the goal, 0 within a hundred-billionth of
  // the goal (or of the measure's span across the glide, where the goal is
  // near 0): the split's measure is scattered by about that much from one
  // vapour fraction to the next (its ratios settle to 1e-10), and the
  // bracket of the search would only close in through the scatter.
  auto missOf = [&](const PhaseFlash& r) {
    const double miss = measure(r) - goal;
    return std::fabs(miss) <= 1e-11 * std::max(std::fabs(goal), fd - fb) ? 0.0 : miss;
  };
  auto keep = [&](double beta, const double* v, const Equilibrium& e) {
    // Once full, the kept split farthest from this one gives way (never
    // the bubble or the dew point).
    int at = kept;
    if (kept == kKept) {
      at = 2;
      for (int k = 3; k < kKept; ++k)
        if (std::fabs(keptBeta[k] - beta) > std::fabs(keptBeta[at] - beta)) at = k;
    } else {
      ++kept;
    }
    keptBeta[at] = beta;
    std::copy(v, v + m, keptU[at]);
    keptD[at][0] = e.Dl;
    keptD[at][1] = e.Dv;
    keptMiss[at] = missOf(mix(e, beta, z));
  };
  // Returns the kept split the splits are followed from where Newton's
  // method from the line does not settle: the nearest on the dew point's
  // side (the splits change fastest by the bubble point, where the vapour
  // fraction's first hundredths move the pressure or temperature most).
  auto predict = [&](double beta, double* v, double* densities) {
    int below = -1, above = -1, nearest = 0;
    for (int k = 0; k < kept; ++k) {
      const double at = keptBeta[k];
      if (at <= beta && (below < 0 || at > keptBeta[below])) below = k;
      if (at >= beta && (above < 0 || at < keptBeta[above])) above = k;
      if (std::fabs(at - beta) < std::fabs(keptBeta[nearest] - beta)) nearest = k;
    }
    int i = below, j = above;
    if (i < 0 || j < 0 || i == j) {
      // Beyond the kept ones (or on one): the line through the nearest and
      // the next nearest.
      i = nearest;
      j = -1;
      for (int k = 0; k < kept; ++k)
        if (k != i && keptBeta[k] != keptBeta[i] &&
            (j < 0 || std::fabs(keptBeta[k] - beta) < std::fabs(keptBeta[j] - beta)))
          j = k;
    }
    const double w = j < 0 ? 0.0 : (beta - keptBeta[i]) / (keptBeta[j] - keptBeta[i]);
    for (int k = 0; k < m; ++k)
      v[k] = keptU[i][k] + (j < 0 ? 0.0 : w * (keptU[j][k] - keptU[i][k]));
    for (int k = 0; k < 2; ++k)
      densities[k] = keptD[i][k] + (j < 0 ? 0.0 : w * (keptD[j][k] - keptD[i][k]));
    return above >= 0 ? above : nearest;
  };
  PhaseFlash last;
  const double given = givenT ? b.T : b.p;
  // The Jacobian of the last split settled starts the next one's Newton
  // steps where that lies within a fiftieth of the vapour fraction of it
  // (farther off, a step by it can bring the phases together, and the split
  // is refused).
  JacobianSeed seed;
  double seedBeta = 0;
  // Newton's method from the line (at most 20 steps: from a start that
  // close it settles in a few where it settles at all). Within thousandths
  // of a kelvin of the end of the curves, where the phases are a few percent
  // apart, Newton's method from a split of a vapour fraction far off lands
  // on two phases of almost one density (refused): there the splits are
  // followed from the nearest one settled on the dew point's side to beta in
  // steps of the vapour fraction, each started from the line through the
  // kept ones, shortened where one does not settle.
  auto solve = [&](double beta, double* v, Equilibrium& e) {
    double densities[2];
    predict(beta, v, densities);
    seed.valid = seed.valid && std::fabs(beta - seedBeta) <= 0.02;
    if (!newtonSplit(givenT, given, beta, z, v, e, 20, &seed, fresh, true, densities)) return false;
    keep(beta, v, e);
    seedBeta = beta;
    return true;
  };
  auto f = [&](double beta) {
    Equilibrium e;
    double u[kMaxComponents + 1];
    if (!solve(beta, u, e)) {
      double densities[2];
      const int from = predict(beta, u, densities);
      // Followed from a split above the root, the first split whose miss is
      // not above 0 brackets the root more closely than beta would: the
      // search goes on from there.
      const bool aboveRoot = keptMiss[from] > 0;
      bool crossed = false;
      double reached = beta;
      auto step = [&](double at, double* w) {
        if (!solve(at, w, e)) return false;
        reached = at;
        crossed = aboveRoot && at != beta && missOf(mix(e, at, z)) <= 0;
        return true;
      };
      if (!followFamily(keptBeta[from], beta, u, m, 60, 0.5, 1e-9, step, [&] { return crossed; }) &&
          !crossed)
        fail(kErrFlashConverge, "FLASH", "the split across a narrow glide did not converge");
      beta = reached;
    }
    last = mix(e, beta, z);
    return missOf(last);
  };
  // The first point as false position takes it; the splits settled on the
  // way there (where they were followed) may bracket the root more closely
  // than the bubble and dew points. The search goes on from the closest
  // bracket of the kept splits, by inverse quadratic interpolation through
  // its ends and the kept split nearest it (the miss is smooth in the vapour
  // fraction, though far from straight close to the end of the curves): from
  // a few kept splits about the root it closes in on the root within three
  // or four splits, where false position alone would step from one end. False
  // position where the interpolation leaves the bracket, and the middle where
  // two splits have neither halved it nor cut the miss a hundredfold.
  double first = std::clamp(1.0 - fd / (fd - fb), 1e-3, 1.0 - 1e-3);
  if (f(first) == 0) return last;
  double widths[3] = {2.0, 2.0, 2.0};
  double nearest[3] = {std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity()};
  for (int it = 0; it < 200; ++it) {
    int a = 0, c = 1; // the bracket: kept splits of a miss below and not below 0
    for (int k = 2; k < kept; ++k)
      if (keptMiss[k] < 0 && keptBeta[k] > keptBeta[a]) a = k;
    for (int k = 2; k < kept; ++k)
      if (keptMiss[k] >= 0 && keptBeta[k] > keptBeta[a] && keptBeta[k] < keptBeta[c]) c = k;
    const double lo = keptBeta[a], hi = keptBeta[c], flo = keptMiss[a], fhi = keptMiss[c];
    if (fhi == 0 || hi - lo <= 1e-13 * hi) {
      // The split of the root, or of the end of a bracket closed to a
      // ten-trillionth of the vapour fraction (the last one where that was
      // an end).
      if (!(last.f.q == lo || last.f.q == hi)) f(hi);
      return last;
    }
    int t = -1; // the kept split nearest the bracket outside it
    auto away = [&](int k) {
      return std::min(std::fabs(keptBeta[k] - lo), std::fabs(keptBeta[k] - hi));
    };
    for (int k = 0; k < kept; ++k)
      if (k != a && k != c && keptMiss[k] != flo && keptMiss[k] != fhi &&
          (keptBeta[k] < lo || keptBeta[k] > hi) && (t < 0 || away(k) < away(t)))
        t = k;
    double x = std::numeric_limits<double>::quiet_NaN();
    if (t >= 0) {
      const double bt = keptBeta[t], ft = keptMiss[t];
      x = lo * fhi * ft / ((flo - fhi) * (flo - ft)) + hi * flo * ft / ((fhi - flo) * (fhi - ft)) +
          bt * flo * fhi / ((ft - flo) * (ft - fhi));
    }
    if (!(x > lo && x < hi)) x = hi - fhi * (hi - lo) / (fhi - flo);
    if (!(x > lo && x < hi)) {
      const double edge = 1e-3 * (hi - lo);
      x = !std::isfinite(x) ? 0.5 * (lo + hi) : x <= lo ? lo + edge : hi - edge;
    }
    // The middle where two splits have neither halved the bracket nor cut
    // the miss of its nearer end a hundredfold (the interpolation closing in
    // from one side cuts that miss many times over each split, while the
    // bracket's far end stays).
    const double near = std::min(std::fabs(flo), std::fabs(fhi));
    if (!(x > lo && x < hi) || (hi - lo > 0.5 * widths[it % 2] && near > 1e-2 * nearest[it % 2]))
      x = 0.5 * (lo + hi);
    widths[it % 2] = hi - lo;
    nearest[it % 2] = near;
    f(x);
  }
  fail(kErrFlashConverge, "FLASH", "the split across a narrow glide did not converge");
}

Mixture::Equilibrium Mixture::twoPhase(double T, double p, const Composition& z, double* lnK,
                                       double& beta, bool verify, double gl, double gv) const {
  // Successive substitution of the ratios K = phiL / phiV with the
  // Rachford-Rice split. Close to the critical point it converges slowly
  // (each step cutting the change by a ratio lambda near 1, a hundred steps
  // and more): there every fifth step is extrapolated along the change by
  // lambda / (1 - lambda) (lambda from the last two changes, the dominant
  // eigenvalue of the substitution). Where the extrapolated steps do not
  // settle on a split (a root of a phase lost, or phases within a percent
  // of each other), plain substitution from the same start.
  Equilibrium e;
  double start[kMaxComponents];
  std::copy(lnK, lnK + n_, start);
  double K[kMaxComponents];
  auto substitute = [&](bool accelerate) {
    e.T = T;
    e.p = p;
    e.Dl = gl;
    e.Dv = gv;
    double last[kMaxComponents] = {}, lastSquare = 0;
    int plain = 0, growing = 0;
    for (int it = 0; it < 500; ++it) {
      for (int i = 0; i < n_; ++i)
        K[i] = std::exp(lnK[i]);
      beta = vapourFraction(z, K, n_);
      splitPhases(z, K, beta, n_, e.x, e.y);
      double fl[kMaxComponents], fv[kMaxComponents];
      e.Dl = root(T, p, e.x, 1, e.Dl, false, fl);
      e.Dv = root(T, p, e.y, 2, e.Dv, false, fv);
      // Extrapolated steps that bring the phases within a percent of each
      // other head for the trivial solution: plain substitution instead.
      if (accelerate && !(e.Dl - e.Dv > 1e-2 * e.Dl)) return false;
      double change = 0, step[kMaxComponents], square = 0, along = 0;
      for (int i = 0; i < n_; ++i) {
        const double nk = fl[i] - fv[i];
        step[i] = nk - lnK[i];
        change = std::max(change, std::fabs(step[i]));
        square += step[i] * step[i];
        along += step[i] * last[i];
        lnK[i] = nk;
      }
      // Settled where the change is below 1e-10; with the extrapolation,
      // whose steps leave a miss of about change / (1 - lambda) rather than
      // approaching from one side, where that is.
      const double lambda = lastSquare > 0 ? along / lastSquare : 0.0;
      const double remains = accelerate ? change / (1.0 - std::clamp(lambda, 0.0, 0.99)) : change;
      if (remains < 1e-10) {
        for (int i = 0; i < n_; ++i)
          K[i] = std::exp(lnK[i]);
        beta = vapourFraction(z, K, n_);
        return !verify || (onBranch(T, e.Dl, e.x, 1) && onBranch(T, e.Dv, e.y, 2));
      }
      // A change that grows three steps in a row (an extrapolation beyond
      // the split, to one phase of the whole) is left to plain
      // substitution.
      growing = lastSquare > 0 && square > lastSquare ? growing + 1 : 0;
      if (accelerate && growing >= 3) return false;
      if (accelerate && ++plain >= 5 && lastSquare > 0) {
        if (lambda > 0 && lambda < 0.99) {
          for (int i = 0; i < n_; ++i)
            lnK[i] += lambda / (1.0 - lambda) * step[i];
          plain = 0;
        }
      }
      std::copy(step, step + n_, last);
      lastSquare = plain == 0 ? 0.0 : square;
    }
    return false;
  };
  try {
    if (substitute(true)) return e;
  } catch (const lnw::Error&) {
  }
  std::copy(start, start + n_, lnK);
  if (substitute(false)) return e;
  fail(kErrFlashConverge, "TPFLSH",
       "two-phase split at T = " + num(T) + " K, p = " + num(p) + " kPa did not converge");
}

void Mixture::ratios(const Equilibrium& e, double* lnK) const {
  for (int i = 0; i < n_; ++i) {
    const auto u = static_cast<std::size_t>(i);
    const double k = std::log(e.y[u] / e.x[u]);
    lnK[i] = std::isfinite(k) ? k : 0.0;
  }
}

void Mixture::ratiosBetween(const Equilibrium& b, const Equilibrium& d, double w,
                            double* lnK) const {
  double lnKd[kMaxComponents];
  ratios(b, lnK);
  ratios(d, lnKd);
  for (int i = 0; i < n_; ++i)
    lnK[i] += w * (lnKd[i] - lnK[i]);
}

PhaseFlash Mixture::tpFlash(double T, double p, const Composition& z) const {
  checkT(T, z);
  checkP(p, z);
  Equilibrium b, d;
  const bool hasB = trySaturate(true, T, 1, z, b);
  const bool hasD = trySaturate(true, T, 2, z, d);
  // At the bubble pressure (to a millionth, as for a pure fluid) the liquid.
  // Across a narrow glide, which that millionth may span, the bubble
  // pressure only to what the density of its liquid resolves of it.
  const bool narrow = hasB && hasD && narrowGlide(b, d);
  double liquidFrom = b.p * (1.0 - 1e-6);
  if (narrow) {
    const State l = rawState(T, b.Dl, z);
    liquidFrom = b.p - kDensityRoundOff * b.Dl * std::max(l.dpdD, gas(z) * T);
  }
  if (hasB && p >= liquidFrom) return single(T, root(T, p, z, 1, b.Dl), kQualityLiquid, z);
  if (hasD && p <= d.p) return single(T, root(T, p, z, 2, d.Dv), kQualityVapour, z);
  // Close to the end of the curves, where a glide of a percent of the
  // pressure counts as narrow but the ratios K are far from 1, the split of
  // a given vapour fraction may not settle: there the split of T and p
  // itself does.
  if (narrow) {
    PhaseFlash split;
    if (wholeSplit(true, T, kSplitPressure, p, std::log(b.p / p) / std::log(b.p / d.p), z, b, d,
                   split))
      return split;
    try {
      return acrossNarrowGlide(
          true, b, d, z, [](const PhaseFlash& r) { return -r.f.p; }, -p);
    } catch (const lnw::Error&) {
    }
  }
  if (hasB && hasD) {
    double lnK[kMaxComponents];
    ratiosBetween(b, d, std::log(b.p / p) / std::log(b.p / d.p), lnK);
    double beta = 0;
    const Equilibrium e = twoPhase(T, p, z, lnK, beta, true, b.Dl, d.Dv);
    return mix(e, beta, z);
  }
  Reducing red;
  reducing(z, red, false);
  const double D = stableRoot(T, p, z, 0.0);
  const double q = T >= red.Tr ? kQualitySupercritical : hasB ? kQualityVapour : kQualityLiquid;
  return single(T, D, q, z);
}

PhaseFlash Mixture::pxFlash(double p, double target, int what, const Composition& z,
                            bool fresh) const {
  // what: 0 enthalpy, 1 entropy, 2 density (target D).
  const char* routine = what == 0 ? "PHFLSH" : what == 1 ? "PSFLSH" : "PDFLSH";
  checkP(p, z);
  if (!std::isfinite(target)) fail(kErrInput, routine, "input is not a number");
  if (what == 2 && !(target > 0)) fail(kErrDensity, routine, "density must be positive");
  const Shift sh = shift(z);
  const double raw = what == 0 ? target - sh.h : what == 1 ? target - sh.s : target;
  const double lo = tLow(z), hi = tHigh(z);
  auto value = [&](double T, double D, const Composition& x) {
    const State s = rawState(T, D, x);
    return what == 0 ? s.h : what == 1 ? s.s : -D; // each rises with T
  };
  const double goal = what == 2 ? -raw : raw;
  // Single phase kph (0 the stable one) between Ta and Tb; edge: the
  // saturated phase at the end of its range (Tb of the liquid, Ta of the
  // vapour), which answers a goal between its own value and that of the
  // equation's root at its temperature (a hair apart).
  auto onePhase = [&](double Ta, double Tb, int kph, double q, const PhaseFlash* edge = nullptr) {
    double Dg = 0;
    auto f = [&](double T) {
      const double D = kph == 0 ? stableRoot(T, p, z, Dg) : root(T, p, z, kph, Dg, false);
      Dg = D;
      return value(T, D, z) - goal;
    };
    const double fa = f(Ta);
    if (fa > 0) {
      if (edge != nullptr && kph == 2) return single(edge->f.T, edge->f.D, q, z);
      fail(kErrTempLow, routine, "state lies below the lower temperature limit at p = " + num(p));
    }
    Dg = 0;
    const double fb = f(Tb);
    if (fb < 0) {
      if (edge != nullptr && kph == 1) return single(edge->f.T, edge->f.D, q, z);
      fail(kErrTempHigh, routine, "state lies above the upper temperature limit at p = " + num(p));
    }
    Dg = 0;
    const double T = risingRootFP(f, Ta, Tb, fa, fb, 1e-13);
    const double D = kph == 0 ? stableRoot(T, p, z, 0) : root(T, p, z, kph, 0);
    return single(T, D, q, z);
  };
  Equilibrium b, d;
  const bool hasB = trySaturate(false, p, 1, z, b);
  const bool hasD = hasB && trySaturate(false, p, 2, z, d);
  if (!hasD) {
    Reducing red;
    reducing(z, red, false);
    PhaseFlash r = onePhase(lo, hi, 0, kQualitySupercritical);
    r.f.q = r.f.T >= red.Tr ? kQualitySupercritical : kQualityLiquid;
    return r;
  }
  const double vb = value(b.T, b.Dl, z), vd = value(d.T, d.Dv, z);
  if (goal <= vb) {
    const PhaseFlash bubble = single(b.T, b.Dl, kQualityLiquid, z);
    return onePhase(lo, std::max(lo, b.T), 1, kQualityLiquid, &bubble);
  }
  if (goal >= vd) {
    const PhaseFlash dew = single(d.T, d.Dv, kQualityVapour, z);
    return onePhase(std::min(hi, d.T), hi, 2, kQualityVapour, &dew);
  }
  if (narrowGlide(b, d) || closePhases(b, d)) {
    PhaseFlash split;
    const double w = what == 2 ? (1.0 / target - 1.0 / b.Dl) / (1.0 / d.Dv - 1.0 / b.Dl)
                               : (goal - vb) / (vd - vb);
    if (wholeSplit(false, p, what, raw, w, z, b, d, split)) return split;
    // Each of h, s and -D rises with the vapour fraction.
    auto across = [&]() {
      return acrossNarrowGlide(
          false, b, d, z,
          [&](const PhaseFlash& r) { return what == 0   ? r.f.h
                                            : what == 1 ? r.f.s
                                                        : -r.f.D; },
          what == 2 ? -target : target, fresh);
    };
    if (narrowGlide(b, d)) return across();
    try {
      return across();
    } catch (const lnw::Error&) {
    }
  }
  // Inside the two-phase region: the temperature between the bubble and dew
  // points whose split has the target.
  double lnK[kMaxComponents];
  ratios(b, lnK);
  double beta = 0;
  // Each split's density roots start from the last split's (the first's
  // from the bubble point's liquid and the dew point's vapour).
  Equilibrium e;
  e.Dl = b.Dl;
  e.Dv = d.Dv;
  RatioTrail trail(n_);
  auto split = [&](double T, bool verify = false) {
    if (fresh)
      ratiosBetween(b, d, (T - b.T) / (d.T - b.T), lnK);
    else
      trail.start(T, lnK);
    try {
      e = twoPhase(T, p, z, lnK, beta, verify, e.Dl, e.Dv);
    } catch (const lnw::Error&) {
      // Close to the critical point the ratios of the last split may leave
      // a phase of the next without a density at its pressure: once more
      // from the ratios between the bubble and the dew point's.
      ratiosBetween(b, d, (T - b.T) / (d.T - b.T), lnK);
      e = twoPhase(T, p, z, lnK, beta, verify);
    }
    trail.keep(T, lnK);
    const State l = rawState(T, e.Dl, e.x), v = rawState(T, e.Dv, e.y);
    // The density as in the flash of T and D: its logarithm.
    if (what == 2) return settled(std::log(target * ((1.0 - beta) / e.Dl + beta / e.Dv)));
    return (1.0 - beta) * (what == 0 ? l.h : l.s) + beta * (what == 0 ? v.h : v.s) - goal;
  };
  const double T = what == 2 ? risingRootFP(split, b.T, d.T, std::log(target / b.Dl),
                                            std::log(target / d.Dv), 1e-13)
                             : risingRootFP(split, b.T, d.T, vb - goal, vd - goal, 1e-13);
  split(T, true);
  return mix(e, beta, z);
}

PhaseFlash Mixture::tdFlash(double T, double D, const Composition& z, bool fresh) const {
  checkT(T, z);
  if (!std::isfinite(D) || D < 0) fail(kErrDensity, "TDFLSH", "density must not be negative");
  Equilibrium b, d;
  const bool hasB = trySaturate(true, T, 1, z, b);
  const bool hasD = hasB && trySaturate(true, T, 2, z, d);
  return tdFlashAt(T, D, z, fresh, hasD, b, d);
}

PhaseFlash Mixture::tdFlashAt(double T, double D, const Composition& z, bool fresh, bool hasD,
                              const Equilibrium& b, const Equilibrium& d) const {
  if (!hasD) return onePhaseAt(T, D, z);
  if (D >= b.Dl) return single(T, D, kQualityLiquid, z);
  if (D <= d.Dv) return single(T, D, kQualityVapour, z);
  if (narrowGlide(b, d) || closePhases(b, d)) {
    PhaseFlash split;
    if (wholeSplit(true, T, kSplitDensity, D, (1.0 / D - 1.0 / b.Dl) / (1.0 / d.Dv - 1.0 / b.Dl), z,
                   b, d, split))
      return split;
    auto across = [&]() {
      return acrossNarrowGlide(
          true, b, d, z, [](const PhaseFlash& r) { return -r.f.D; }, -D, fresh);
    };
    if (narrowGlide(b, d)) return across();
    try {
      return across();
    } catch (const lnw::Error&) {
    }
  }
  // The pressure between the dew and bubble pressures whose split has the
  // density D (the density rises with the pressure).
  double lnK[kMaxComponents];
  ratios(d, lnK);
  double beta = 0;
  // As in the flash of p with h, s or D: each split's roots from the last's.
  Equilibrium e;
  e.Dl = b.Dl;
  e.Dv = d.Dv;
  RatioTrail trail(n_);
  auto split = [&](double lp, bool verify = false) {
    if (fresh)
      ratiosBetween(b, d, (std::log(b.p) - lp) / std::log(b.p / d.p), lnK);
    else
      trail.start(lp, lnK);
    try {
      e = twoPhase(T, std::exp(lp), z, lnK, beta, verify, e.Dl, e.Dv);
    } catch (const lnw::Error&) {
      // As in the flash of p with h, s or D, above.
      ratiosBetween(b, d, (std::log(b.p) - lp) / std::log(b.p / d.p), lnK);
      e = twoPhase(T, std::exp(lp), z, lnK, beta, verify);
    }
    trail.keep(lp, lnK);
    return settled(std::log(1.0 / ((1.0 - beta) / e.Dl + beta / e.Dv) / D));
  };
  // Far below the critical point the split's density spans the thousandfold
  // ratio of its phases' and moves as the inverse of the vapour fraction:
  // its logarithm is nearly straight in ln p, which false position needs.
  const double lp = risingRootFP(split, std::log(d.p), std::log(b.p), std::log(d.Dv / D),
                                 std::log(b.Dl / D), 1e-13);
  split(lp, true);
  return mix(e, beta, z);
}

double Mixture::equationTemperature(double D, double raw, bool entropy, const Composition& z,
                                    double lo, double hi, bool& belowAll) const {
  // At constant density h and s rise with T (by cv + (dp/dT)/D and cv/T)
  // in the phases' own states; below the saturation boundary the isochore
  // crosses the equation's unstable region, where cv may be negative and
  // the value has other roots. The state of one phase is the highest root:
  // bracketed from the upper limit down in steps of 2 %, then Newton's
  // method kept in the bracket.
  auto g = [&](double T, double& dg) {
    const State st = rawState(T, D, z);
    dg = entropy ? st.cv / T : st.cv + st.dpdT / D;
    return (entropy ? st.s : st.h) - raw;
  };
  belowAll = false;
  double a = hi, b = hi, dg = 0, ga = g(hi, dg), gb = ga;
  if (!(std::isfinite(ga) && ga >= 0)) return 0.0;
  for (int k = 0; k < 200 && std::isfinite(ga) && ga > 0 && a > lo; ++k) {
    b = a;
    gb = ga;
    a = std::max(lo, a * 0.98);
    ga = g(a, dg);
  }
  if (!std::isfinite(ga)) return 0.0;
  if (ga > 0) {
    belowAll = true;
    return 0.0;
  }
  double T = a + (b - a) * (-ga / (gb - ga));
  for (int it = 0; it < 100; ++it) {
    if (!(T > a && T < b)) T = 0.5 * (a + b);
    const double gT = g(T, dg);
    if (!std::isfinite(gT)) return 0.0;
    (gT < 0 ? a : b) = T;
    const double next = dg > 0 && std::isfinite(dg) ? T - gT / dg : 0.5 * (a + b);
    if (std::fabs(next - T) <= 1e-13 * T || b - a <= 1e-13 * T)
      return next > a && next < b ? next : T;
    T = next;
  }
  return 0.0;
}

PhaseFlash Mixture::dxFlash(double D, double target, bool entropy, const Composition& z,
                            bool fresh) const {
  const char* routine = entropy ? "DSFLSH" : "DHFLSH";
  if (!std::isfinite(D) || !(D > 0)) fail(kErrDensity, routine, "density must be positive");
  if (!std::isfinite(target)) fail(kErrInput, routine, "input is not a number");
  const double lo = tLow(z) * (1.0 + 2 * kEdge), hi = tHigh(z) * (1.0 - 2 * kEdge);
  auto value = [&](const PhaseFlash& r) { return entropy ? r.f.s : r.f.h; };
  // The flash of T and D, rising with T, its value less the target; each
  // costs a bubble and a dew point, and inside the two-phase region a search
  // of the split.
  PhaseFlash last;
  // The two-phase flash of T and D nearest the target so far, a start for
  // the whole split of the givens.
  PhaseFlash nearest;
  double nearestMiss = std::numeric_limits<double>::infinity();
  auto f = [&](double T) {
    last = tdFlash(T, D, z, fresh);
    const double miss = value(last) - target;
    if (last.f.q >= 0 && last.f.q <= 1 && std::fabs(miss) < nearestMiss) {
      nearestMiss = std::fabs(miss);
      nearest = last;
    }
    return miss;
  };
  // First the equation's own state of the givens (equationTemperature).
  // Where the flash of that temperature and D is of one phase, that state is
  // the answer; a state inside the two-phase region is the split of the
  // givens, solved from the bubble and dew points there, and failing that
  // the flash's own search. (A repeat from fresh starts, after an answer
  // that missed its givens, takes the flash's own search at once.) A target
  // below the equation's every value at D down to the lower limit is no
  // state of one phase there: a split, searched from the lower limit, or
  // none.
  const Shift sh = shift(z);
  const double raw = target - (entropy ? sh.s : sh.h);
  bool belowAll = false;
  const double Tequation = equationTemperature(D, raw, entropy, z, lo, hi, belowAll);
  const double Tsplit = !fresh && belowAll ? lo : 0.0;
  const double Ts = Tequation > 0 ? Tequation : Tsplit;
  if (Ts > 0) {
    // The bubble and dew points of Ts say on which side of the saturation
    // boundary it lies; inside the two-phase region the split of the givens
    // is solved from the split between them whose volume is 1/D.
    Equilibrium bubble, dew;
    const bool hasB = trySaturate(true, Ts, 1, z, bubble);
    // A state on the bubble line (its density within a billionth below the
    // saturated liquid's of Ts): the equation's own state of the givens is
    // that liquid, and meets them to its root's tolerance. It is answered as
    // the bubble point of Ts at once, where the split of Ts (of a vapour
    // fraction all but 0, which scatters by a few billionths of R T, of R,
    // with the fugacities' last digits) would miss the givens and the search
    // of T would ask a dozen flashes of T and D to move T by trillionths.
    if (Tequation > 0 && hasB && D < bubble.Dl && bubble.Dl - D <= 1e-9 * bubble.Dl) {
      Equilibrium liquid = bubble;
      liquid.Dl = D;
      liquid.x = z;
      return mix(liquid, 0.0, z);
    }
    const bool hasD = hasB && trySaturate(true, Ts, 2, z, dew);
    // From fresh starts only across a narrow glide inside the two-phase
    // region at Ts, where the search of T from Ts brackets the target within
    // a few flashes (the split of the givens and the flash of Ts of one
    // phase, which the first answer may have missed by, are not tried
    // again); else the search from the limits.
    if (!fresh || (hasD && narrowGlide(bubble, dew) && D < bubble.Dl && D > dew.Dv)) {
      // (Not on the bubble line itself, within a billionth of the saturated
      // liquid's density: there the split's vapour fraction is all but 0, and
      // the flash of Ts, below, answers.)
      const bool onBubbleLine = hasD && bubble.Dl - D <= 1e-9 * bubble.Dl;
      const bool triedSplit = !fresh && hasD && D < bubble.Dl && D > dew.Dv && !onBubbleLine;
      bool hasLast = false; // last: the flash of Ts and D
      if (triedSplit) {
        PhaseFlash split;
        // Where the liquid at Ts is less than twice as dense as the vapour
        // across a glide wider than the narrow one's (R-407C's within
        // millikelvins of the end of its curves), the split between the
        // bubble and dew points lies too far from the givens' for Newton's
        // method to settle from it (5 of some 150 density flashes across the
        // glide there did), while from the split of the flash of Ts and D
        // (below) it settles: that start alone is tried there.
        const bool fromLine = !closePhases(bubble, dew) || narrowGlide(bubble, dew);
        if (fromLine && splitOfDensityAnd(D, raw, entropy, z, bubble, dew, split)) return split;
        // No state of the density D (at most the bubble-point liquid's at the
        // lower limit) has an entropy below that liquid's: at the lower limit
        // the entropy rises with the volume (by dp/dT at constant volume,
        // positive in the two-phase region too), and at constant density with
        // T. Below it (beyond what the check of an answer allows) the givens
        // are refused at once, where the search of T would ask several more
        // flashes of T and D to find none.
        Equilibrium coldest;
        if (entropy && Ts > lo && trySaturate(true, lo, 1, z, coldest) && D <= coldest.Dl) {
          const double sMin = rawState(lo, coldest.Dl, z).s;
          if (raw < sMin - 1e-6 * std::max(std::fabs(sMin), gas(z)))
            fail(kErrTempLow, routine, "state lies below the lower temperature limit");
        }
        // Where the split between the bubble and dew points does not come
        // near the ratios K of the givens' split (close to the end of the
        // curves, or Ts far from the givens' temperature), Newton's method is
        // tried again from the split of the flash of Ts and D.
        last = tdFlashAt(Ts, D, z, fresh, hasD, bubble, dew);
        hasLast = true;
        if (last.f.q > 0 && last.f.q < 1 &&
            splitOfDensityAnd(D, raw, entropy, z, bubble, dew, split, &last))
          return split;
      }
      if (!hasLast) last = tdFlashAt(Ts, D, z, fresh, hasD, bubble, dew);
      const double fs = value(last) - target;
      const bool single = last.f.q < 0 || last.f.q > 1;
      if (fs == 0 || (single && Tequation > 0)) return last;
      // A state on the bubble line (its density a rounding below the
      // saturated liquid's) or the dew line (a rounding above the saturated
      // vapour's): the split of Ts, of a vapour fraction all but 0 or 1,
      // meets the target to what a split resolves (a billionth of R T, of R),
      // and the search below would only move T by a few trillionths, at the
      // cost of a dozen flashes of T and D.
      const bool onDewLine = hasD && D >= dew.Dv && D - dew.Dv <= 1e-9 * dew.Dv;
      const double resolution = 1e-9 * std::max(std::fabs(target), gas(z) * (entropy ? 1.0 : Ts));
      if ((onBubbleLine || onDewLine) && !single && std::fabs(fs) <= resolution) return last;
      // The flash's value rises with T: above the target at the lower limit
      // there is no state, nor below it at the upper (as the search from the
      // limits below would find, after more flashes of T and D there).
      auto beyondLimits = [&](double T, double fT) {
        if (fT > 0 && T <= lo)
          fail(kErrTempLow, routine, "state lies below the lower temperature limit");
        if (fT < 0 && T >= hi)
          fail(kErrTempHigh, routine, "state lies above the upper temperature limit");
      };
      beyondLimits(Ts, fs);
      // Where the split of the givens was not found from Ts and the flash of
      // Ts lies above the target, the flash of the lower limit is asked first:
      // where it lies above the target too, no state has the givens (what the
      // search below finds after several more flashes; the givens of a density
      // flash refused below the lower limit come this way).
      if (!single && triedSplit && fs > 0 && Ts > lo && f(lo) > 0)
        fail(kErrTempLow, routine, "state lies below the lower temperature limit");
      if (!single) {
        // Inside the two-phase region at Ts: the state of the flash lies near
        // it. Secant steps (a fifth beyond the secant's root, so as to cross it;
        // at most 20 K) from Ts and a tenth of a kelvin towards the target until
        // two points bracket it.
        double x0 = Ts, f0 = fs;
        double x1 = std::clamp(Ts + (fs > 0 ? -0.1 : 0.1), lo, hi), f1 = f(x1);
        for (int k = 0; k < 30 && f1 != 0 && (f0 > 0) == (f1 > 0); ++k) {
          const double toward = f1 > 0 ? -1.0 : 1.0;
          double step = 1.2 * -f1 * (x1 - x0) / (f1 - f0);
          if (!std::isfinite(step) || step * toward <= 0) step = 2.0 * toward * std::fabs(x1 - x0);
          step = std::clamp(step, -20.0, 20.0);
          const double next = std::clamp(x1 + step, lo, hi);
          if (next == x1) break;
          x0 = x1;
          f0 = f1;
          x1 = next;
          f1 = f(x1);
        }
        beyondLimits(x1, f1);
        const bool rising = x1 > x0;
        double a = rising ? x0 : x1, b = rising ? x1 : x0;
        double fa = rising ? f0 : f1, fb = rising ? f1 : f0;
        if (fa <= 0 && fb >= 0) {
          // The whole split from the two-phase flash nearest the target, where
          // that from Ts did not settle; else the search of T.
          PhaseFlash split;
          if (!fresh && triedSplit && nearestMiss < std::fabs(fs) &&
              splitOfDensityAnd(D, raw, entropy, z, bubble, dew, split, &nearest))
            return split;
          // Across a narrow glide the value of the split of T and D is flat in
          // T near the root and scattered by up to a hundred-millionth of it
          // there (the vapour fraction hangs on the last digits of the
          // fugacities): a flash within a hundred-millionth of the target (of R
          // T, of R; a hundredth of what the check of an answer allows) is the
          // answer, where the search would step on through the scatter; so is
          // the flash of T within a ten-billionth (of T, where the splits of
          // the givens span a ten-millionth).
          const bool flat = narrowGlide(bubble, dew);
          bool met = false;
          const double T = risingRootFP(
              [&](double t) {
                const double ft = f(t);
                met = flat && std::fabs(ft) <= 10.0 * resolution;
                return met ? 0.0 : ft;
              },
              a, b, fa, fb, flat ? 1e-10 : 1e-13);
          const PhaseFlash r = met ? last : tdFlash(T, D, z, fresh);
          // From fresh starts, an answer that misses the givens (a split on a
          // jump of the search of its vapour fraction) leaves them to the
          // search from the limits.
          if (!fresh || meetsGivens(entropy ? FlashInputs::DS : FlashInputs::DH, D, target, r.f))
            return r;
        }
      }
    }
  }
  const double fa = f(lo);
  if (fa > 0) fail(kErrTempLow, routine, "state lies below the lower temperature limit");
  const double fb = f(hi);
  if (fb < 0) fail(kErrTempHigh, routine, "state lies above the upper temperature limit");
  const double T = risingRootFP(f, lo, hi, fa, fb, 1e-13);
  return tdFlash(T, D, z, fresh);
}

bool Mixture::splitOfDensityAnd(double D, double raw, bool entropy, const Composition& z,
                                const Equilibrium& b0, const Equilibrium& d0, PhaseFlash& out,
                                const PhaseFlash* from) const {
  // Newton's method on the whole split at once. Unknowns: ln K of each
  // component, ln p, ln T and the vapour fraction beta; equations: equal
  // fugacities, the balance of the split (its vapour's and liquid's
  // fractions sum alike), its density D (as ln D) and its h (or s, without
  // the reference state's offset) raw, in units of R T (or R). From the
  // ratios, pressure and vapour fraction between the bubble and dew points
  // whose volume is 1/D.
  const int n = n_, m = n + 3;
  const double w =
      std::clamp((1.0 / D - 1.0 / b0.Dl) / (1.0 / d0.Dv - 1.0 / b0.Dl), 1e-6, 1.0 - 1e-6);
  double u[kMaxComponents + 3];
  ratiosBetween(b0, d0, w, u);
  u[n] = std::log(b0.p) + w * std::log(d0.p / b0.p);
  u[n + 1] = std::log(b0.T);
  u[n + 2] = w;
  if (from != nullptr) {
    for (int i = 0; i < n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      u[i] = std::log(from->xv[k] / from->xl[k]);
    }
    u[n] = std::log(from->f.p);
    u[n + 1] = std::log(from->f.T);
    u[n + 2] = from->f.q;
  }
  const double scale = gas(z) * (entropy ? 1.0 : b0.T);
  double gl = from != nullptr ? from->f.Dl : b0.Dl,
         gv = from != nullptr ? from->f.Dv : d0.Dv; // density guesses
  Equilibrium e;
  auto eval = [&](const double* v, double* F, bool keep) {
    Equilibrium s;
    if (!densitySplitEquations(v, D, raw, entropy, scale, z, F, s, gl, gv)) return false;
    if (keep) {
      gl = s.Dl;
      gv = s.Dv;
      e = s;
    }
    return true;
  };
  double F[kMaxComponents + 3];
  if (!eval(u, F, true)) return false;
  bool settled = false;
  double lastMiss = 1e300, glLast = gl, gvLast = gv;
  Equilibrium eLast = e;
  int stalls = 0, stuck = 0;
  CarriedJacobian jac(m, 0.1);
  for (int it = 0; it < 40; ++it) {
    double miss = 0;
    for (int i = 0; i < m; ++i)
      miss = std::max(miss, std::fabs(F[i]));
    // Rounding in the fugacities leaves about 1e-11, and close to the
    // critical point, where the densities move a hundred times as fast, D
    // and h about 1e-8: settled once the miss is below 1e-11 or no longer
    // halves there (a tenth of the check's tolerance and less).
    stalls = miss <= 1e-7 && miss > 0.5 * lastMiss ? stalls + 1 : 0;
    // Far from settling, a miss that two steps in a row leave as it was (a
    // split pinned at an end of the range, where no state has the givens)
    // is given up: the flash's own search answers.
    stuck = miss > 1e-7 && miss >= 0.999 * lastMiss ? stuck + 1 : 0;
    lastMiss = miss;
    if (stuck >= 2) return false;
    if (miss <= 1e-11 || stalls >= 2) {
      settled = miss <= 1e-7;
      break;
    }
    const CarriedJacobian::Next next = jac.at(u, F, miss);
    if (next == CarriedJacobian::Next::Back) {
      std::copy(jac.lastU(), jac.lastU() + m, u);
      std::copy(jac.lastF(), jac.lastF() + m, F);
      lastMiss = miss = jac.lastMiss();
      e = eLast;
      gl = glLast;
      gv = gvLast;
    }
    jac.leave(u, F, miss);
    eLast = e;
    glLast = gl;
    gvLast = gv;
    // A carried Jacobian whose step does not move is made anew.
    bool moved = false;
    for (int attempt = next == CarriedJacobian::Next::Carry ? 0 : 1; attempt < 2 && !moved;
         ++attempt) {
      std::copy(jac.lastF(), jac.lastF() + m, F);
      if (attempt == 1) {
        if (!densitySplitJacobian(u, entropy, scale, z, e, jac.J()) &&
            !differenceJacobian(u, F, m, jac.J(),
                                [&](const double* v, double* Fk) { return eval(v, Fk, false); }))
          return false;
        jac.made();
      }
      double du[kMaxComponents + 3];
      if (!jac.step(F, du)) return false;
      // At most half of each logarithm and a fifth of the vapour fraction a
      // step, halved while the step leaves the two-phase region.
      double big = 0;
      for (int i = 0; i < m; ++i)
        big = std::max(big, std::fabs(du[i]) / (i == n + 2 ? 0.2 : 0.5));
      double damp = big > 1.0 ? 1.0 / big : 1.0;
      for (int half = 0; half < 30 && !moved; ++half, damp *= 0.5) {
        double v[kMaxComponents + 3];
        for (int i = 0; i < m; ++i)
          v[i] = u[i] + damp * du[i];
        if (!eval(v, F, true)) continue;
        std::copy(v, v + m, u);
        moved = true;
      }
    }
    if (!moved) return false;
  }
  if (!settled) return false;
  // The split is the state of the flash of its T and D: two phases a
  // percent apart and more, each on its branch, between the dew and bubble
  // pressures of T; its bubble and dew points as every flash of T finds
  // them (from the split's own ratios and pressure where that does not
  // settle).
  const double T = e.T, beta = u[n + 2];
  auto saturated = [&](int kph, Equilibrium& to) {
    double v[kMaxComponents + 1];
    std::copy(u, u + n + 1, v);
    return trySaturate(true, T, kph, z, to) || newtonSat(true, T, kph, z, v, to);
  };
  Equilibrium b, d;
  if (!(e.Dl - e.Dv > 1e-2 * e.Dl) || !onBranch(T, e.Dl, e.x, 1) || !onBranch(T, e.Dv, e.y, 2) ||
      !saturated(1, b) || !saturated(2, d) || !(e.p > d.p && e.p < b.p) || !(D > d.Dv && D < b.Dl))
    return false;
  out = mix(e, beta, z);
  return true;
}

bool Mixture::wholeSplit(bool givenT, double given, int what, double target, double w,
                         const Composition& z, const Equilibrium& b, const Equilibrium& d,
                         PhaseFlash& out) const {
  // The unknowns and equations of splitOfDensityAnd with T or p fixed (and,
  // given T with p, p too): ln K, beta and the other of ln p and ln T where
  // a third given is asked for; equal fugacities, the balance and the
  // third's (ln D, or h or s in units of R T or R). Their rows and columns of
  // its Jacobian.
  const int n = n_, full = n + 3;
  const bool third = what != kSplitPressure;
  const int m = third ? n + 2 : n + 1;
  int column[kMaxComponents + 2], row[kMaxComponents + 2];
  for (int k = 0; k <= n; ++k)
    column[k] = row[k] = k;
  if (third) {
    column[n] = givenT ? n : n + 1;
    row[n + 1] = what == kSplitDensity ? n + 1 : n + 2;
  }
  column[m - 1] = n + 2;
  const double D = what == kSplitDensity ? target : 1.0;
  const double raw = what == kSplitEnthalpy || what == kSplitEntropy ? target : 0.0;
  const bool entropy = what == kSplitEntropy;
  const double scale = gas(z) * (entropy ? 1.0 : b.T);
  double u[kMaxComponents + 3], F[kMaxComponents + 3];
  double gl = b.Dl, gv = d.Dv;
  Equilibrium e;
  auto eval = [&](const double* v) {
    Equilibrium s;
    if (!densitySplitEquations(v, D, raw, entropy, scale, z, F, s, gl, gv)) return false;
    gl = s.Dl;
    gv = s.Dv;
    e = s;
    return true;
  };
  // The first start: the ratios (and ln p or ln T) of the line between the
  // bubble and dew points at the place w of the givens between them, with
  // the vapour fraction of those ratios (given T and p) or w. Where those
  // ratios put no split inside the glide, or Newton's method does not
  // settle from them, the vapour fraction w^(1/4) and the line's ratios
  // there: close to the end of the curves the pressure falls steeply by the
  // dew point and hardly at all by the bubble point (R-407C's split a
  // millikelvin below the end: beta 0.53 at w = 0.05 of ln p, 0.75 at 0.3,
  // 0.88 at 0.6), and Newton's method from the middle of the glide heads for
  // the trivial split there.
  w = std::clamp(w, 1e-6, 1.0 - 1e-6);
  auto start = [&](int attempt) {
    gl = b.Dl;
    gv = d.Dv;
    u[n] = givenT && !third ? std::log(target) : std::log(b.p) + w * std::log(d.p / b.p);
    u[n + 1] = givenT ? std::log(given) : std::log(b.T) + w * std::log(d.T / b.T);
    if (!givenT) u[n] = std::log(given);
    ratiosBetween(b, d, w, u);
    double beta = w;
    if (!third) {
      double K[kMaxComponents];
      for (int i = 0; i < n; ++i)
        K[i] = std::exp(u[i]);
      beta = vapourFraction(z, K, n);
    }
    const bool inside = beta > 0.01 && beta < 0.99;
    if (attempt > 0 && !inside) return false;
    u[n + 2] = beta;
    if (attempt > 0 || !inside) {
      u[n + 2] = std::clamp(std::pow(w, 0.25), 0.01, 0.99);
      ratiosBetween(b, d, u[n + 2], u);
    }
    return true;
  };
  auto settle = [&]() {
    if (!eval(u)) return false;
    double lastMiss = 1e300;
    int stalls = 0;
    for (int it = 0; it < 30; ++it) {
      double miss = 0;
      for (int i = 0; i < m; ++i)
        miss = std::max(miss, std::fabs(F[row[i]]));
      // Settled below 1e-11, or where the miss no longer halves below 1e-9
      // (the rounding of the fugacities); given up where it stands still far
      // off.
      stalls = miss <= 1e-9 && miss > 0.5 * lastMiss ? stalls + 1 : 0;
      if (miss <= 1e-11 || stalls >= 2) return true;
      if (it >= 3 && miss > 1e-7 && miss >= 0.9 * lastMiss) return false;
      lastMiss = miss;
      double J[(kMaxComponents + 3) * (kMaxComponents + 3)];
      double A[(kMaxComponents + 2) * (kMaxComponents + 2)], du[kMaxComponents + 2];
      if (!densitySplitJacobian(u, entropy, scale, z, e, J)) return false;
      for (int i = 0; i < m; ++i) {
        for (int k = 0; k < m; ++k)
          A[i * m + k] = J[row[i] * full + column[k]];
        du[i] = -F[row[i]];
      }
      if (!solveLinear(A, du, m)) return false;
      // At most half of each logarithm and a fifth of the vapour fraction a
      // step, halved while the step leaves the two-phase region.
      double big = 0;
      for (int k = 0; k < m; ++k)
        big = std::max(big, std::fabs(du[k]) / (k == m - 1 ? 0.2 : 0.5));
      double damp = big > 1.0 ? 1.0 / big : 1.0;
      bool moved = false;
      for (int half = 0; half < 20 && !moved; ++half, damp *= 0.5) {
        double v[kMaxComponents + 3];
        std::copy(u, u + full, v);
        for (int k = 0; k < m; ++k)
          v[column[k]] += damp * du[k];
        if (!eval(v)) continue;
        std::copy(v, v + full, u);
        moved = true;
      }
      if (!moved) return false;
    }
    return false;
  };
  for (int attempt = 0; attempt < 2 && start(attempt); ++attempt) {
    if (!settle()) continue;
    (givenT ? e.T : e.p) = given;
    if (givenT && !third) e.p = target;
    // The split: two phases a percent apart and more, each on its branch,
    // between the dew and bubble points.
    if (!(e.Dl - e.Dv > 1e-2 * e.Dl) || !onBranch(e.T, e.Dl, e.x, 1) ||
        !onBranch(e.T, e.Dv, e.y, 2) || !(givenT ? e.p > d.p && e.p < b.p : e.T > b.T && e.T < d.T))
      continue;
    out = mix(e, u[n + 2], z);
    return true;
  }
  return false;
}

bool Mixture::densitySplitEquations(const double* v, double D, double raw, bool entropy,
                                    double scale, const Composition& z, double* F, Equilibrium& s,
                                    double gl, double gv) const {
  const int n = n_;
  const double p = std::exp(v[n]), T = std::exp(v[n + 1]), beta = v[n + 2];
  // Within the flash's range of temperatures (as its own search) and of
  // pressures.
  const double Tlo = tLow(z) * (1.0 + 2 * kEdge), Thi = tHigh(z) * (1.0 - 2 * kEdge);
  if (!(beta > 0 && beta < 1) || !(T >= Tlo && T <= Thi) || !(p > 0 && p <= pHigh(z))) return false;
  s.T = T;
  s.p = p;
  double K[kMaxComponents];
  for (int i = 0; i < n; ++i)
    K[i] = std::exp(v[i]);
  const double balance = splitPhases(z, K, beta, n, s.x, s.y);
  double fl[kMaxComponents], fv[kMaxComponents];
  Derivs rl, rv; // the residual parts at the two roots
  try {
    s.Dl = root(T, p, s.x, 1, gl, false, fl, &rl);
    s.Dv = root(T, p, s.y, 2, gv, false, fv, &rv);
  } catch (const lnw::Error&) {
    return false;
  }
  for (int i = 0; i < n; ++i)
    F[i] = v[i] + fv[i] - fl[i];
  F[n] = balance;
  const State l = rawState(T, s.Dl, s.x, &rl), g = rawState(T, s.Dv, s.y, &rv);
  F[n + 1] = std::log(1.0 / ((1.0 - beta) / s.Dl + beta / s.Dv) / D);
  F[n + 2] = ((1.0 - beta) * (entropy ? l.s : l.h) + beta * (entropy ? g.s : g.h) - raw) / scale;
  for (int i = 0; i < n + 3; ++i)
    if (!std::isfinite(F[i])) return false;
  return true;
}

bool Mixture::densitySplitJacobian(const double* u, bool entropy, double scale,
                                   const Composition& z, const Equilibrium& e, double* J) const {
  // The rows of equal fugacities and the balance are the split's
  // (splitJacobianOf, with ln T and ln p swapped) and their change with the
  // vapour fraction beta through the unnormalised phases X_k = z_k / (1 +
  // beta (K_k - 1)) and Y_k = K_k X_k; the density's, of -ln((1 - beta) /
  // Dl + beta / Dv), and h's (or s's) from each phase's derivatives.
  const int n = n_, m = n + 3, w = n + 2;
  const double beta = u[n + 2];
  PhiDerivatives l, v;
  CaloricDerivatives cl, cv;
  double S[(kMaxComponents + 1) * (kMaxComponents + 2)], densities[2 * (kMaxComponents + 2)];
  if (!lnPhiDerivatives(e.T, e.Dl, e.p, e.x, l, &cl) ||
      !lnPhiDerivatives(e.T, e.Dv, e.p, e.y, v, &cv) ||
      !splitJacobianOf(l, v, u, beta, z, S, densities))
    return false;
  double bX[kMaxComponents], bY[kMaxComponents], sx = 0, sy = 0;
  for (int k = 0; k < n; ++k) {
    const double K = std::exp(u[k]), den = 1.0 + beta * (K - 1.0);
    const double X = z[static_cast<std::size_t>(k)] / den;
    sx += X;
    sy += K * X;
    bX[k] = -X * (K - 1.0) / den;
    bY[k] = K * bX[k];
  }
  // The columns: ln K, then ln p (the split's n + 1) and ln T (its n).
  auto column = [&](int k) { return k < n ? k : k == n ? n + 1 : n; };
  for (int i = 0; i <= n; ++i) {
    for (int k = 0; k < n + 2; ++k)
      J[i * m + k] = S[i * w + column(k)];
    double b = 0;
    if (i < n)
      for (int k = 0; k < n; ++k)
        b += v.n[i * n + k] * bY[k] / sy - l.n[i * n + k] * bX[k] / sx;
    else
      for (int k = 0; k < n; ++k)
        b += bY[k] - bX[k];
    J[i * m + n + 2] = b;
  }
  const double Vl = (1.0 - beta) / e.Dl, Vv = beta / e.Dv, V = Vl + Vv;
  const double *hl = entropy ? cl.sN : cl.hN, *hv = entropy ? cv.sN : cv.hN;
  double* rowD = J + (n + 1) * m;
  double* rowH = J + (n + 2) * m;
  double dl = 0, dv = 0, hb = 0;
  for (int k = 0; k < n; ++k) {
    rowD[k] = (Vl * densities[k] + Vv * densities[w + k]) / V;
    const double K = std::exp(u[k]), den = 1.0 + beta * (K - 1.0);
    const double X = z[static_cast<std::size_t>(k)] / den;
    rowH[k] = ((1.0 - beta) * hl[k] * (-X * beta * K / den) / sx +
               beta * hv[k] * (K * X * (1.0 - beta) / den) / sy) /
              scale;
    dl += l.densityN[k] * bX[k] / sx;
    dv += v.densityN[k] * bY[k] / sy;
    hb += (1.0 - beta) * hl[k] * bX[k] / sx + beta * hv[k] * bY[k] / sy;
  }
  rowD[n] = (Vl * l.densityP + Vv * v.densityP) / V;
  rowD[n + 1] = (Vl * l.densityT + Vv * v.densityT) / V;
  rowD[n + 2] = (Vl * dl + Vv * dv - (1.0 / e.Dv - 1.0 / e.Dl)) / V;
  const double xl = entropy ? cl.s : cl.h, xv = entropy ? cv.s : cv.h;
  rowH[n] = ((1.0 - beta) * (entropy ? cl.sP : cl.hP) + beta * (entropy ? cv.sP : cv.hP)) / scale;
  rowH[n + 1] =
      ((1.0 - beta) * (entropy ? cl.sT : cl.hT) + beta * (entropy ? cv.sT : cv.hT)) / scale;
  rowH[n + 2] = (xv - xl + hb) / scale;
  for (int k = 0; k < m * m; ++k)
    if (!std::isfinite(J[k])) return false;
  return true;
}

bool Mixture::densitySplitAt(const double* u, double D, double raw, bool entropy, double scale,
                             const Composition& z, double* F, double* J) const {
  const Composition x = normalised(z, "FLASH");
  const double T = std::exp(u[n_ + 1]);
  Equilibrium e;
  return densitySplitEquations(u, D, raw, entropy, scale, x, F, e, liquidGuess(T, x),
                               std::exp(u[n_]) / (gas(x) * T)) &&
         densitySplitJacobian(u, entropy, scale, x, e, J);
}

// The state a density flash arrives at lies in the range of the equation: a
// pressure not above the upper limit (a density beyond the liquid's gives an
// absurd one).
PhaseFlash Mixture::inRange(const PhaseFlash& r, const Composition& z) const {
  if (r.f.p > pHigh(z))
    fail(kErrDensity, "FLASH",
         "the state at " + num(r.f.T) + " K and " + num(r.f.D) +
             " mol/L lies outside the range of the equation (p = " + num(r.f.p) + " kPa)");
  return r;
}

PhaseFlash Mixture::solveFlash(FlashInputs in, double a, double b, const Composition& x,
                               bool fresh) const {
  const Composition z = normalised(x, "FLASH");
  beginRequest(z);
  // An answer of one phase is the state of its givens only where that phase
  // is stable at its own T and p; else, and where the solvers find no state,
  // the flash on the stable states of (T, p) answers.
  // (A state of two phases whose liquid is unstable has three, which are
  // refused.)
  auto onStates = [&]() {
    const PhaseFlash s = inRange(stableFlash(in, a, b, z), z);
    if (s.f.q >= 0 && s.f.q <= 1 && !stable(s, z))
      fail(kErrFlash, "FLASH",
           "the state at T = " + num(s.f.T) + " K and p = " + num(s.f.p) +
               " kPa has three phases (two liquids), which are not solved");
    return s;
  };
  PhaseFlash r;
  try {
    r = solveFlashBy(in, a, b, z, fresh);
  } catch (const lnw::Error& err) {
    if (err.number() != kErrFlashConverge && err.number() != kErrFlash &&
        err.number() != kErrTempLow && err.number() != kErrTempHigh)
      throw;
    try {
      return onStates();
    } catch (const lnw::Error&) {
    }
    throw;
  }
  if (stable(r, z)) return r;
  return onStates();
}

PhaseFlash Mixture::solveFlashBy(FlashInputs in, double a, double b, const Composition& z,
                                 bool fresh) const {
  switch (in) {
  case FlashInputs::TP:
    return tpFlash(a, b, z);
  case FlashInputs::PH:
    return pxFlash(a, b, 0, z, fresh);
  case FlashInputs::PS:
    return pxFlash(a, b, 1, z, fresh);
  case FlashInputs::PD:
    return pxFlash(a, b, 2, z, fresh);
  case FlashInputs::TD:
    return inRange(tdFlash(a, b, z, fresh), z);
  case FlashInputs::DH:
    return inRange(dxFlash(a, b, false, z, fresh), z);
  case FlashInputs::DS:
    return inRange(dxFlash(a, b, true, z, fresh), z);
  }
  fail(kErrInput, "FLASH", "unknown flash");
}

Flash Mixture::phFlash1(double p, double h, int kph, const Composition& x) const {
  const Composition z = normalised(x, "PHFL1");
  checkP(p, z);
  if (!std::isfinite(h)) fail(kErrInput, "PHFL1", "enthalpy is not a number");
  if (kph != 1 && kph != 2) fail(kErrInput, "PHFL1", "phase flag must be 1 or 2");
  beginRequest(z);
  const double goal = h - shift(z).h;
  double Ta = tLow(z), Tb = tHigh(z);
  // The phase ends at its bubble (liquid) or dew point (vapour): beyond it
  // lies no state of that phase, not the limit of the equation.
  Equilibrium e;
  const bool saturated = trySaturate(false, p, kph, z, e);
  const double q = kph == 1 ? kQualityLiquid : kQualityVapour;
  const double Ds = kph == 1 ? e.Dl : e.Dv;
  if (saturated) {
    (kph == 1 ? Tb : Ta) = e.T;
    // The saturated phase (of the bulk composition) at its own enthalpy.
    const State sat = rawState(e.T, Ds, z);
    int side = sideOfSaturated(goal, sat.h, gas(z), e.T, kph);
    if (side > 0 && kph == 1) {
      // A liquid's pressure follows from its density only to 1e-12 of
      // D dp/dD (far below the critical point a millionth of p): the bubble
      // point of its own temperature may lie that much above p. Up to the
      // enthalpy of the bubble point of p plus that resolution the state is
      // the saturated liquid.
      const double dp = kDensityRoundOff * Ds * std::max(sat.dpdD, gas(z) * e.T);
      Equilibrium above;
      if (dp > 0 && trySaturate(false, p + dp, 1, z, above) &&
          sideOfSaturated(goal, rawState(above.T, above.Dl, z).h, gas(z), above.T, 1) <= 0)
        side = 0;
    }
    if (side > 0) failNoPhase(kph, p, h);
    if (side == 0) return single(e.T, Ds, q, z).f;
  } else if (kph == 2 && aboveCurves(p, z)) {
    // Above the bubble and dew curves the one phase at every temperature is
    // the liquid's, continued (whose root the search below finds from the
    // lower limit, where the vapour has none): either phase asked is it.
    return phFlash1(p, h, 1, x);
  }
  double Dg = 0;
  auto f = [&](double T) {
    Dg = root(T, p, z, kph, Dg, false);
    return rawState(T, Dg, z).h - goal;
  };
  // An enthalpy inside the phase but beyond that of the equation's root at
  // the saturation temperature (a hair from the saturated phase's) is the
  // saturated phase.
  const double fa = f(Ta);
  if (fa > 0) {
    if (saturated && kph == 2) return single(e.T, Ds, q, z).f;
    fail(kErrTempLow, "PHFL1", "enthalpy below the lower limit of the equation at p = " + num(p));
  }
  Dg = 0;
  const double fb = f(Tb);
  if (fb < 0) {
    if (saturated && kph == 1) return single(e.T, Ds, q, z).f;
    fail(kErrTempHigh, "PHFL1", "enthalpy above the upper limit of the equation at p = " + num(p));
  }
  Dg = 0;
  const double T = risingRootFP(f, Ta, Tb, fa, fb, 1e-13);
  const double D = root(T, p, z, kph, 0);
  return single(T, D, q, z).f;
}

} // namespace lnw::refprop
