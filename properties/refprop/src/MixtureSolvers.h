// The numerical tools the mixture solvers share: a linear solve, Jacobians
// by differences and carried between steps, the ratios of a search's last
// splits, the following of a family of solutions, and the Rachford-Rice
// split.
#pragma once

#include "Fluid.h"
#include "FluidDetail.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lnw::refprop::solvers {

// Solves A u = b in place by Gaussian elimination with partial pivoting;
// false when A is singular.
inline bool solveLinear(double* A, double* b, int n) {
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
  enum class Kind { None, Made, Carried };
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
inline double settled(double lnRatio) { return std::fabs(lnRatio) <= 1e-11 ? 0.0 : lnRatio; }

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
inline double splitPhases(const Composition& z, const double* K, double beta, int n, Composition& x,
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
inline double vapourFraction(const Composition& z, const double* K, int n) {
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

} // namespace lnw::refprop::solvers
