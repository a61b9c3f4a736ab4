// Mixtures: the equations of the two-phase split and their Jacobians, and the
// solvers of a split (Newton's method on a split of a given vapour fraction,
// the successive substitution at given T and p, the whole split of a density
// with h or s, and the search across a narrow glide).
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
  if (!mixtureShortcuts.carriedJacobians) seed = nullptr;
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

} // namespace lnw::refprop
