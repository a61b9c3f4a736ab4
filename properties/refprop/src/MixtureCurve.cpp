// Mixtures: the bubble and dew curves of a composition, traced to their end
// or built in, and the starts of Newton's method they give.
#include "Mixture.h"

#include "FluidDetail.h"
#include "MixtureSolvers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace lnw::refprop {

using namespace detail;
using namespace solvers;

namespace {

// Two phases on their branches in the range, apart by the percent of a
// bubble or dew point, less a hundredth of it: the equations resolve the
// densities so close to the critical point only to 1e-4 of themselves (the
// percent to about 1e-5 K), and the curve must reach every point that
// Newton's method finds there (which keeps the percent itself).
constexpr double kApart = 0.99e-2;
// A point of phases apart by less than the percent itself ends the curve.
constexpr double kEndBand = 1e-2;
// The longest step across a turn of T or p.
constexpr double kAcrossTurn = 1e-3;

// The system of the curve's n + 1 equations (their Jacobian J, n + 1 rows
// of n + 2) and the unknown s given: J extended by its row.
void curveSystem(const double* J, int n, int s, double* A) {
  const int m = n + 2;
  std::copy(J, J + (n + 1) * m, A);
  for (int k = 0; k < m; ++k)
    A[(n + 1) * m + k] = k == s ? 1.0 : 0.0;
}

// The unit tangent t at the point of J, in the direction of dir (where
// given; else of rising temperature).
bool curveTangent(const double* J, int n, int s, const double* dir, double* t) {
  const int m = n + 2;
  double A[(kMaxComponents + 2) * (kMaxComponents + 2)];
  curveSystem(J, n, s, A);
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
}

} // namespace

// The prediction of the next point of the curve, a step h from its last:
// along the tangent, bent as the tangent turned over the last step (the
// change of the unit tangent per length of the curve).
Mixture::CurvePoint Mixture::predicted(const std::vector<CurvePoint>& points, int m, double h) {
  const CurvePoint& a = points.back();
  double bend[kMaxComponents + 2] = {};
  if (points.size() >= 2) {
    const CurvePoint& o = points[points.size() - 2];
    double len = 0;
    for (int k = 0; k < m; ++k)
      len += (a.w[k] - o.w[k]) * (a.w[k] - o.w[k]);
    len = std::sqrt(len);
    if (len > 0)
      for (int k = 0; k < m; ++k)
        bend[k] = 0.5 * (a.t[k] - o.t[k]) / len;
  }
  CurvePoint b;
  for (int k = 0; k < m; ++k)
    b.w[k] = a.w[k] + h * a.t[k] + h * h * bend[k];
  return b;
}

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
  nearEnd_.valid = false;
  return tracedCurve(curve(kph == 2 ? 2 : 1, z, false), z);
}

Mixture::TracedCurve Mixture::requestsCurve(int kph, const Composition& x) const {
  const Composition z = normalised(x, "SATT");
  beginRequest(z);
  return tracedCurve(curve(kph == 2 ? 2 : 1, z), z);
}

Mixture::TracedCurve Mixture::tracedCurve(const Curve& c, const Composition& z) const {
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
  const int i = kph == 1 ? 0 : 1;
  Curve& c = curve_[i];
  if (c.traced) return c;
  // A trace depends on z alone: the one an earlier request made of z is the
  // trace itself (taken as this request's, so that where its paths ask
  // whether the curve is traced they still answer as they would alone).
  if (builtIn && tracedBefore_[i].traced && tracedX_[i] == z) return c = tracedBefore_[i];
  trace(kph, z, builtIn, c);
  if (builtIn) {
    tracedBefore_[i] = c;
    tracedX_[i] = z;
  }
  return c;
}

void Mixture::trace(int kph, const Composition& z, bool builtIn, Curve& c) const {
  c.traced = true;
  c.complete = false;
  c.points.clear();
  const int n = n_, m = n + 2;
  if (const BuiltInCurve* b = builtIn ? builtInCurve(kph, z) : nullptr) {
    load(*b, c);
    return;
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
  auto system = [&](int s, double* A) { curveSystem(J, n, s, A); };
  auto tangent = [&](int s, const double* dir, double* t) { return curveTangent(J, n, s, dir, t); };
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
  if (!first0) return;
  CurvePoint first;
  std::copy(u, u + n, first.w);
  first.w[n] = std::log(T0);
  first.w[n + 1] = u[n];
  double F[kMaxComponents + 2];
  if (!equations(first.w, F, e, true) || !jacobian(first.w, F, e) || !tangent(n, nullptr, first.t))
    return;
  c.points.push_back(first);
  double Sa[2 * (kMaxComponents + 2)];
  bool hasSa = hasS;
  std::copy(S, S + 2 * m, Sa);
  // Steps along the curve (in the unknowns' own measure), the unknown that
  // moves fastest given, each point from the tangent's prediction by
  // Newton's method, its Jacobian made at each step; a step that finds
  // no point of two phases apart is halved, and where it is too short to
  // matter the curve has ended.
  double h = 0.1, Tmax = e.T, pmax = e.p;
  bool pastT = false, pastP = false, ended = false, atEnd = false;
  double resume = 0; // the step after the one across the turn
  const double gl0 = gl, gv0 = gv;
  double glKept = gl0, gvKept = gv0;
  // The phases' difference (a share of the liquid's density) at the last
  // point.
  double gapA = (e.Dl - e.Dv) / e.Dl;
  for (int step = 0; step < 400 && h > 1e-10; ++step) {
    const CurvePoint& a = c.points.back();
    int s = 0;
    for (int k = 1; k < m; ++k)
      if (std::fabs(a.t[k]) > std::fabs(a.t[s])) s = k;
    CurvePoint b = predicted(c.points, m, h);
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
    double du[kMaxComponents + 2];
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
      // The Jacobian made anew at each step. A miss that it does not halve:
      // off towards another solution, or none (a shorter step finds the
      // point).
      if (its > 0 && norm > 0.5 * last) break;
      if (!jacobian(b.w, F, e)) break;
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
      if (hasS) predictDensities(S, du, m, e.Dl, e.Dv, gl, gv);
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
      h *= 0.5;
      continue;
    }
    // The tangent from the Jacobian at the point.
    if (!jacobian(b.w, F, e) || !tangent(s, a.t, b.t)) break;
    // A step over a turn of T or p (the curve's highest, where the points of
    // the value that turns come from the curve) is halved until the step
    // across the turn is at most 1e-3 long: the curve's interpolation there
    // is then good to what the equations resolve.
    const bool turnsT = a.t[n] > 0 && !(b.t[n] > 0), turnsP = a.t[n + 1] > 0 && !(b.t[n + 1] > 0);
    if ((turnsT || turnsP) && h > kAcrossTurn) {
      resume = std::max(resume, 0.5 * h);
      h *= 0.5;
      continue;
    }
    glKept = gl;
    gvKept = gv;
    std::copy(S, S + 2 * m, Sa);
    hasSa = hasS;
    gapA = gap;
    c.points.push_back(b);
    // The end's band reached: Newton's method finds no point of phases
    // closer than the percent, which the curve has passed.
    if (gap < kEndBand) {
      atEnd = true;
      break;
    }
    if (h <= kAcrossTurn && resume > 0) {
      // Across the turn: on with half the step that found it.
      h = std::max(1.5 * h, resume);
      resume = 0;
    } else if (its <= 3) {
      h = std::min(1.5 * h, 0.2);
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
  return;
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

Mixture::BuiltInTops& Mixture::builtInTops(int kph, const Composition& z) const {
  BuiltInTops& tops = builtInTops_[kph == 1 ? 0 : 1];
  if (tops.known) return tops;
  tops.known = true;
  tops.has = false;
  tops.c.points.clear();
  const BuiltInCurve* b = builtInCurve(kph, z);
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
  return std::log(value) > top;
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

// Flashes

} // namespace lnw::refprop
