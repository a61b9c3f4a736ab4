// Mixtures: the equations of the two-phase split and their Jacobians, and the
// solvers of a split (Newton's method on a split of a given vapour fraction,
// the split of a given T and p by successive substitution and Newton's
// method on its Gibbs energy).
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
                          Equilibrium& e, int iterations, bool polish, bool apartOnly,
                          const double* densities) const {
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
  return found;
}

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
    if (!newtonSplit(givenT, given, beta, z, v, e, 20, fresh, true, densities)) return false;
    keep(beta, v, e);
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

Mixture::Equilibrium Mixture::splitTP(double T, double p, const Composition& z, double* lnK,
                                      double& beta, bool quick, double gl) const {
  // A few steps of successive substitution from the ratios given, then
  // Newton's method on the Gibbs energy of the split in the vapour's mole
  // numbers v (the liquid's z - v), whose gradient is the difference of the
  // phases' ln f and whose Hessian the sum of the phases' derivatives of
  // ln f in their mole numbers (Michelsen). Each phase takes the root of
  // the lowest Gibbs energy of its composition: its kind is chosen where
  // the phase is first met and kept while the iterations move it, and made
  // again where they settle (going on where it changed). Where Newton's
  // method does not settle, the accelerated substitution of twoPhase, then
  // Newton's method from there.
  const int n = n_;
  Equilibrium e;
  e.T = T;
  e.p = p;
  // (From a nearby split's liquid, the liquid's root from its density
  // there. Its vapour's kind is chosen afresh: close to the end of the
  // curves the root of the lowest Gibbs energy of the lighter phase's
  // composition need not be the one continued from the nearby vapour.)
  int kl = gl > 0 ? 1 : 0, kv = 0;
  e.Dl = std::max(gl, 0.0);
  auto rootOf = [&](const Composition& x, int& kind, double guess, double* phi) {
    if (kind != 0) {
      if (const double D = rootOrNone(T, p, x, kind, guess, false, phi); D > 0) return D;
      kind = 0;
    }
    // (Its vapour root, continued from the dilute gas, as roots() found it.)
    double other = 0;
    const double D = stableRoot(T, p, x, 0.0, &other);
    kind = std::fabs(other - D) <= 1e-9 * D ? 2 : 1;
    return root(T, p, x, kind, D, false, phi);
  };
  // Whether a phase's settled root is still of the lowest Gibbs energy; else
  // its kind changes.
  auto lowest = [&](const Composition& x, double D, int& kind) {
    try {
      const double best = stableRoot(T, p, x, D);
      if (std::fabs(best - D) > 1e-9 * D) {
        kind = 0;
        return false;
      }
    } catch (const lnw::Error&) {
    }
    return true;
  };
  int switches = 0;
  double start[kMaxComponents], start2[kMaxComponents];
  std::copy(lnK, lnK + n, start);
  double fl[kMaxComponents], fv[kMaxComponents], K[kMaxComponents];
  // Substitution: at most 25 steps (from a nearby split's ratios, quick, one
  // step, which picks each phase's root: Newton's method in ln K goes on
  // from a start that close), until the change is below 1e-5; it
  // lowers the Gibbs energy of the split at each step where it converges,
  // and where it rises three steps in a row (the phases swapping roles), the
  // ratios of the lowest are Newton's start.
  double change = 1, bestG = std::numeric_limits<double>::infinity(), best[kMaxComponents];
  for (int i = 0; i < n; ++i)
    best[i] = lnK[i];
  int rising = 0;
  for (int it = 0; it < (quick ? 1 : 25) && change > 1e-5; ++it) {
    for (int i = 0; i < n; ++i)
      K[i] = std::exp(lnK[i]);
    // (A vapour fraction of 0 or 1 from ratios that straddle 1, the trial
    // phase's own: the phases z and K z, whose fugacities move the ratios on.)
    beta = vapourFraction(z, K, n);
    splitPhases(z, K, beta, n, e.x, e.y);
    e.Dl = rootOf(e.x, kl, e.Dl, fl);
    e.Dv = rootOf(e.y, kv, e.Dv, fv);
    double G = 0;
    for (int i = 0; i < n; ++i) {
      const auto u = static_cast<std::size_t>(i);
      if (e.x[u] > 0) G += (1.0 - beta) * e.x[u] * (std::log(e.x[u]) + fl[i]);
      if (e.y[u] > 0) G += beta * e.y[u] * (std::log(e.y[u]) + fv[i]);
    }
    if (G < bestG) {
      bestG = G;
      for (int i = 0; i < n; ++i)
        best[i] = lnK[i];
      rising = 0;
    } else if (++rising >= 3) {
      for (int i = 0; i < n; ++i)
        lnK[i] = best[i];
      break;
    }
    change = 0;
    for (int i = 0; i < n; ++i) {
      const double next = fl[i] - fv[i];
      change = std::max(change, std::fabs(next - lnK[i]));
      lnK[i] = next;
    }
  }
  // The split of the vapour's mole numbers v: its phases, their roots, the
  // gradient g (the phases' difference of ln f), its largest size and the
  // Gibbs energy G / RT (less that of the ideal gases at T and p).
  struct At {
    double g[kMaxComponents];
    double norm = 0, G = 0, V = 0;
  };
  auto evaluate = [&](const double* v, At& a) {
    a.V = 0;
    for (int i = 0; i < n; ++i)
      a.V += v[i];
    const double L = 1.0 - a.V;
    if (!(a.V > 0 && L > 0)) return false;
    for (int i = 0; i < n; ++i) {
      const auto u = static_cast<std::size_t>(i);
      e.y[u] = v[i] / a.V;
      e.x[u] = (z[u] - v[i]) / L;
    }
    e.Dl = rootOf(e.x, kl, e.Dl, fl);
    e.Dv = rootOf(e.y, kv, e.Dv, fv);
    a.norm = a.G = 0;
    for (int i = 0; i < n; ++i) {
      const auto u = static_cast<std::size_t>(i);
      if (!(z[u] > 0)) {
        a.g[i] = 0;
        continue;
      }
      const double lv = std::log(e.y[u]) + fv[i], ll = std::log(e.x[u]) + fl[i];
      a.g[i] = lv - ll;
      a.G += v[i] * lv + (z[u] - v[i]) * ll;
      a.norm = std::max(a.norm, std::fabs(a.g[i]));
    }
    return std::isfinite(a.norm) && std::isfinite(a.G);
  };
  auto newton = [&]() {
    for (int i = 0; i < n; ++i)
      K[i] = std::exp(lnK[i]);
    beta = vapourFraction(z, K, n);
    if (!(beta > 0 && beta < 1)) return false;
    double v[kMaxComponents];
    {
      Composition x, y;
      splitPhases(z, K, beta, n, x, y);
      for (int i = 0; i < n; ++i)
        v[i] = beta * y[static_cast<std::size_t>(i)];
    }
    At cur;
    if (!evaluate(v, cur)) return false;
    double lastNorm = std::numeric_limits<double>::infinity();
    int substituted = 0;
    for (int it = 0; it < 60; ++it) {
      const bool settled = cur.norm < 1e-12 || (cur.norm < 1e-9 && cur.norm >= 0.5 * lastNorm);
      if (settled && switches < 2 && (!lowest(e.x, e.Dl, kl) || !lowest(e.y, e.Dv, kv))) {
        ++switches;
        lastNorm = std::numeric_limits<double>::infinity();
        e.Dl = e.Dv = 0;
        if (!evaluate(v, cur)) return false;
        continue;
      }
      if (settled) {
        beta = cur.V;
        for (int i = 0; i < n; ++i) {
          const auto u = static_cast<std::size_t>(i);
          lnK[i] = std::log(e.y[u] / e.x[u]);
        }
        return true;
      }
      lastNorm = cur.norm;
      const double V = cur.V, L = 1.0 - V;
      PhiDerivatives dl, dv;
      if (!lnPhiDerivatives(T, e.Dl, p, e.x, dl) || !lnPhiDerivatives(T, e.Dv, p, e.y, dv)) {
        return false;
      }
      double H[kMaxComponents * kMaxComponents], step[kMaxComponents];
      for (int i = 0; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        for (int j = 0; j < n; ++j) {
          const double own = i == j ? 1.0 : 0.0;
          // A component absent from the mixture stays absent from both phases.
          H[i * n + j] = z[u] > 0 && z[static_cast<std::size_t>(j)] > 0
                             ? (own / e.y[u] - 1.0 + dv.n[i * n + j]) / V +
                                   (own / e.x[u] - 1.0 + dl.n[i * n + j]) / L
                             : own;
        }
        step[i] = -cur.g[i];
      }
      // Newton's step where it lowers G (the Hessian positive along it), else
      // the substitution's (the change of ln K, as mole numbers).
      double slope = 0;
      if (solveLinear(H, step, n))
        for (int i = 0; i < n; ++i)
          slope += cur.g[i] * step[i];
      if (slope < 0) substituted = 0;
      if (!(slope < 0)) {
        // (Eight such steps in a row: a crawl towards the trivial split,
        // left to the other solvers.)
        if (++substituted >= 8) return false;
        // A step of successive substitution: ln K less g, the vapour
        // fraction of the new ratios.
        double Kn[kMaxComponents];
        for (int i = 0; i < n; ++i) {
          const auto u = static_cast<std::size_t>(i);
          Kn[i] = std::exp(std::log(e.y[u] / e.x[u]) - cur.g[i]);
          if (!std::isfinite(Kn[i])) Kn[i] = 1.0;
        }
        const double b = std::clamp(vapourFraction(z, Kn, n), 1e-9, 1.0 - 1e-9);
        Composition xs, ys;
        splitPhases(z, Kn, b, n, xs, ys);
        slope = 0;
        for (int i = 0; i < n; ++i) {
          step[i] = b * ys[static_cast<std::size_t>(i)] - v[i];
          slope += cur.g[i] * step[i];
        }
      }
      // Each phase keeps every component: the step is shortened to nine
      // tenths of the way to where a mole number would leave (0, z); then
      // halved until G falls (at most eight times; within its rounding, and
      // the gradient shrinking, a step is taken).
      double scale = 1.0;
      for (int i = 0; i < n; ++i) {
        const double zi = z[static_cast<std::size_t>(i)];
        if (v[i] + step[i] <= 0) scale = std::min(scale, 0.9 * v[i] / -step[i]);
        if (v[i] + step[i] >= zi) scale = std::min(scale, 0.9 * (zi - v[i]) / step[i]);
      }
      bool taken = false;
      const Equilibrium from = e;
      for (int half = 0; half < 9 && !taken; ++half, scale *= 0.5) {
        double w[kMaxComponents];
        for (int i = 0; i < n; ++i)
          w[i] = v[i] + scale * step[i];
        At next;
        bool ok = false;
        try {
          ok = evaluate(w, next);
        } catch (const lnw::Error&) {
        }
        if (!ok) {
          e = from;
          continue;
        }
        const double tol = 1e-12 * std::max(1.0, std::fabs(cur.G));
        if (next.G <= cur.G + 1e-4 * scale * slope + tol &&
            (next.G <= cur.G - tol || next.norm < cur.norm)) {
          std::copy(w, w + n, v);
          cur = next;
          taken = true;
        } else {
          e = from;
        }
      }
      if (!taken) {
        return false;
      }
    }
    return false;
  };
  // Newton's method on the equations themselves, ln K + ln phiV - ln phiL =
  // 0 and the balance of the split, in ln K and the vapour fraction (the
  // Jacobian of the split's equations and their change with the vapour
  // fraction): where the Gibbs energy's Hessian is no longer positive, and
  // the vapour fraction of Rachford and Rice hangs on the last digits of
  // ratios all but 1 (at the end of the curves, the phases a few percent
  // apart), it still converges from a start the substitution brought close.
  // Each step halved until the equations' miss falls (at most eight times).
  auto newtonK = [&]() {
    const int u = n + 1;
    double w[kMaxComponents + 1], F[kMaxComponents + 1];
    for (int i = 0; i < n; ++i)
      K[i] = std::exp(lnK[i]);
    // (Where the ratios give no vapour fraction between 0 and 1, which close
    // to a vapour fraction of 0 or 1 hangs on their last digits, Newton's
    // method starts from the substitution's last one: its unknowns are the
    // ratios and the vapour fraction together.)
    const double last = beta;
    beta = vapourFraction(z, K, n);
    if (!(beta > 0 && beta < 1)) {
      if (!(last > 0 && last < 1)) return false;
      beta = last;
    }
    std::copy(lnK, lnK + n, w);
    w[n] = beta;
    auto at = [&](const double* v, double& miss) {
      if (!(v[n] > 0 && v[n] < 1)) return false;
      double sx = 0, sy = 0;
      for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double Ki = std::exp(v[i]);
        e.x[k] = z[k] / (1.0 + v[n] * (Ki - 1.0));
        e.y[k] = Ki * e.x[k];
        sx += e.x[k];
        sy += e.y[k];
      }
      for (int i = 0; i < n; ++i) {
        e.x[static_cast<std::size_t>(i)] /= sx;
        e.y[static_cast<std::size_t>(i)] /= sy;
      }
      e.Dl = rootOf(e.x, kl, e.Dl, fl);
      e.Dv = rootOf(e.y, kv, e.Dv, fv);
      miss = std::fabs(sy - sx);
      for (int i = 0; i < n; ++i) {
        F[i] = z[static_cast<std::size_t>(i)] > 0 ? v[i] + fv[i] - fl[i] : 0.0;
        miss = std::max(miss, std::fabs(F[i]));
      }
      F[n] = sy - sx;
      return std::isfinite(miss);
    };
    double miss = 0, lastMiss = std::numeric_limits<double>::infinity();
    try {
      if (!at(w, miss)) return false;
      for (int it = 0; it < 30; ++it) {
        const bool settled = miss < 1e-12 || (miss < 1e-9 && miss >= 0.5 * lastMiss);
        if (settled && switches < 2 && (!lowest(e.x, e.Dl, kl) || !lowest(e.y, e.Dv, kv))) {
          ++switches;
          e.Dl = e.Dv = 0;
          lastMiss = std::numeric_limits<double>::infinity();
          if (!at(w, miss)) return false;
          continue;
        }
        if (settled) {
          std::copy(w, w + n, lnK);
          beta = w[n];
          return apart(e);
        }
        lastMiss = miss;
        PhiDerivatives dl, dv;
        double J[(kMaxComponents + 1) * (kMaxComponents + 2)];
        if (!lnPhiDerivatives(T, e.Dl, p, e.x, dl) || !lnPhiDerivatives(T, e.Dv, p, e.y, dv) ||
            !splitJacobianOf(dl, dv, w, w[n], z, J, nullptr))
          return false;
        // The column of the vapour fraction.
        const int m = n + 2;
        double X[kMaxComponents], Y[kMaxComponents], dXb[kMaxComponents], dYb[kMaxComponents];
        double sx = 0, sy = 0;
        for (int k = 0; k < n; ++k) {
          const double Kk = std::exp(w[k]), den = 1.0 + w[n] * (Kk - 1.0);
          X[k] = z[static_cast<std::size_t>(k)] / den;
          Y[k] = Kk * X[k];
          sx += X[k];
          sy += Y[k];
          dXb[k] = -X[k] * (Kk - 1.0) / den;
          dYb[k] = Kk * dXb[k];
        }
        double A[(kMaxComponents + 1) * (kMaxComponents + 1)], step[kMaxComponents + 1];
        for (int i = 0; i <= n; ++i) {
          for (int k = 0; k < n; ++k)
            A[i * u + k] = J[i * m + k];
          double db = 0;
          for (int k = 0; k < n; ++k)
            db += i < n ? dv.n[i * n + k] * dYb[k] / sy - dl.n[i * n + k] * dXb[k] / sx
                        : dYb[k] - dXb[k];
          A[i * u + n] = db;
          step[i] = -F[i];
        }
        if (!solveLinear(A, step, u)) return false;
        double scale = 1.0, trial[kMaxComponents + 1];
        bool taken = false;
        const Equilibrium from = e;
        for (int half = 0; half < 9 && !taken; ++half, scale *= 0.5) {
          for (int i = 0; i <= n; ++i)
            trial[i] = w[i] + scale * step[i];
          double m2 = 0;
          bool ok = false;
          try {
            ok = at(trial, m2);
          } catch (const lnw::Error&) {
          }
          if (ok && m2 < miss) {
            std::copy(trial, trial + u, w);
            miss = m2;
            taken = true;
          } else {
            e = from;
          }
        }
        if (!taken) return false;
      }
    } catch (const lnw::Error&) {
    }
    return false;
  };
  // The lighter phase is the vapour.
  auto ordered = [&]() {
    if (e.Dv > e.Dl) {
      std::swap(e.x, e.y);
      std::swap(e.Dl, e.Dv);
      beta = 1.0 - beta;
      for (int i = 0; i < n; ++i)
        lnK[i] = -lnK[i];
    }
    return e;
  };
  std::copy(lnK, lnK + n, start2);
  if (newtonK()) return ordered();
  // (From a nearby split's ratios, where these do not settle, the split is
  // made from the stability test instead.)
  if (quick)
    fail(kErrFlashConverge, "TPFLSH",
         "two-phase split at T = " + num(T) + " K, p = " + num(p) + " kPa did not converge");
  std::copy(start2, start2 + n, lnK);
  kl = kv = 0;
  e.Dl = e.Dv = 0;
  try {
    if (newton()) return ordered();
  } catch (const lnw::Error&) {
  }
  std::copy(start, start + n, lnK);
  e = twoPhase(T, p, z, lnK, beta, false);
  kl = kv = 0;
  if (newton()) return ordered();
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

} // namespace lnw::refprop
