// Mixtures: the stability of a phase by the tangent-plane distance, the
// stable state of a temperature and pressure (the one state every flash
// answers), and the slopes of that state in T and p.
#include "Mixture.h"

#include "FluidDetail.h"
#include "MixtureSolvers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace lnw::refprop {

using namespace detail;
using namespace solvers;

double Mixture::unstableBelow(double p, double T, double D, const Composition& z, double Dw,
                              const Composition& w) const {
  // Near a bubble or dew point the least tangent-plane distance is about the
  // relative distance of the pressure from it times the difference of the
  // compressibility factors of the two phases (which vanishes at the end of
  // the curves): the threshold follows that difference, so that it stands
  // for one relative distance of the pressure everywhere, with a floor for
  // trial phases as dense as the phase tested (a second liquid).
  const double dZ = std::fabs(p / (Dw * gas(w) * T) - p / (D * gas(z) * T));
  return -kUnstable * std::max(std::isfinite(dZ) ? dZ : 0.0, kUnstableFloor);
}

Mixture::Stability Mixture::stability(double T, double p, const Composition& z, double D,
                                      bool settle, const Trial* first, const Composition* skip,
                                      double skipD) const {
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
  // Of a phase in equilibrium with another (a split's liquid, a bubble or
  // dew point's bulk phase), that other phase (where a trial ends, tm is 0
  // to its rounding, about 1e-10 at the end of the curves) is no new phase.
  auto itsVapour = [&](const Composition& w, double Dw) {
    if (skip == nullptr || !(std::fabs(Dw - skipD) <= 1e-4 * skipD)) return false;
    for (int i = 0; i < n; ++i)
      if (std::fabs(w[static_cast<std::size_t>(i)] - (*skip)[static_cast<std::size_t>(i)]) > 1e-5)
        return false;
    return true;
  };
  auto least = [&](double tm, const Composition& w, int kph, double Dw) {
    if (itsVapour(w, Dw)) return;
    if (kph == 2 && tm < out.tmVapour) {
      out.tmVapour = tm;
      out.vapourUnstable = tm < unstableBelow(p, T, D, z, Dw, w);
    }
    if (kph == 1) out.tmLiquid = std::min(out.tmLiquid, tm);
    if (!(tm < out.tm)) return;
    out.tm = tm;
    out.w = w;
    out.kph = kph;
    out.D = Dw;
    out.threshold = unstableBelow(p, T, D, z, Dw, w);
    out.unstable = tm < out.threshold;
  };
  // The trials: the one given first (a nearby state's incipient phase), a
  // vapour and a liquid from the ratios of the components' vapour pressures,
  // and each component all but pure as a liquid and as a vapour (which find
  // the incipient phases on either side of an azeotrope and a second
  // liquid).
  std::vector<Trial> trials;
  if (first != nullptr) trials.push_back(*first);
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
    for (int kph = 1; kph <= 2 && z[static_cast<std::size_t>(k)] > 0; ++kph) {
      Trial t{};
      t.kph = kph;
      for (int i = 0; i < n; ++i)
        t.lnW[i] = std::log(i == k ? 1.0 - 1e-3 * (n - 1) : 1e-3);
      trials.push_back(t);
    }
  for (const Trial& t : trials) {
    trialMinimum(T, p, z, D, d, t, settle, least);
    if (out.unstable && !settle) break;
  }
  return out;
}

template <class Least>
void Mixture::trialMinimum(double T, double p, const Composition& z, double D, const double* d,
                           const Trial& t, bool settle, Least& least) const {
  // Successive substitution, ln W_i = d_i - ln phi_i(w), until it settles or
  // slows (close to the end of the curves, where each step cuts the change by
  // a ratio near 1); then Newton's method on tm in alpha_i = 2 sqrt(W_i),
  // whose Hessian is I + sqrt(W_i W_j) d ln phi_i / d W_j (Michelsen), taken
  // only where it lowers tm.
  const int n = n_;
  double Dt = 0, lnW[kMaxComponents];
  std::copy(t.lnW, t.lnW + n, lnW);
  // A component the phase tested lacks is no part of a trial phase.
  auto absent = [&]() {
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(d[i])) lnW[i] = -700.0;
  };
  absent();
  int kph = t.kph;
  double lastChange = 0, lastTm = std::numeric_limits<double>::infinity();
  bool checked = false;
  for (int it = 0; it < kStabilitySteps; ++it) {
    double sum = 0, W[kMaxComponents];
    for (int i = 0; i < n; ++i)
      sum += W[i] = std::exp(std::max(lnW[i], -700.0));
    Composition x{};
    for (int i = 0; i < n; ++i)
      x[static_cast<std::size_t>(i)] = W[i] / sum;
    double phi[kMaxComponents];
    if (const double found = rootOrNone(T, p, x, kph, Dt, false, phi); found > 0) {
      Dt = found;
    } else {
      // No root of the trial's kind: the other kind, once.
      if (it > 0) return;
      kph = 3 - kph;
      Dt = rootOrNone(T, p, x, kph, 0.0, false, phi);
      if (!(Dt > 0)) return;
    }
    double tm = 1.0, change = 0, apart = 0, grad[kMaxComponents];
    for (int i = 0; i < n; ++i) {
      grad[i] = std::isfinite(d[i]) ? lnW[i] + phi[i] - d[i] : 0.0;
      if (W[i] > 0 && std::isfinite(d[i])) tm += W[i] * (grad[i] - 1.0);
      change = std::max(change, std::fabs(grad[i]));
      apart = std::max(apart,
                       std::fabs(x[static_cast<std::size_t>(i)] - z[static_cast<std::size_t>(i)]));
    }
    if (!std::isfinite(tm)) return;
    // A trial phase is a phase only on the branch of its kind (not a root of
    // the equation's loops inside the unstable region): checked where it
    // first lowers the Gibbs energy.
    if (tm < 0 && !checked) {
      if (!onBranch(T, Dt, x, kph)) return;
      checked = true;
    }
    least(tm, x, kph, Dt);
    if (change < 1e-10) return;
    if (!settle && tm < unstableBelow(p, T, D, z, Dt, x)) return;
    // Settled to a positive distance: what is left of the way (about the
    // square of the change, over what the steps still cut it by) cannot take
    // it below 0.
    if (!settle && tm > 0 && 100.0 * change * change < tm) return;
    // On its way to the phase tested itself (the trivial solution).
    if (tm >= 0 && apart < 1e-5 && std::fabs(Dt - D) <= 1e-5 * D) return;
    const bool slow = it >= 3 && change > 0.3 * lastChange;
    bool stepped = false;
    if (slow && tm <= lastTm) {
      PhiDerivatives der;
      if (lnPhiDerivatives(T, Dt, p, x, der)) {
        double H[kMaxComponents * kMaxComponents], step[kMaxComponents];
        for (int i = 0; i < n; ++i) {
          const double si = std::sqrt(W[i]);
          for (int j = 0; j < n; ++j)
            H[i * n + j] = (i == j ? 1.0 : 0.0) + si * std::sqrt(W[j]) * der.n[i * n + j] / sum;
          step[i] = -si * grad[i];
        }
        if (solveLinear(H, step, n)) {
          double next[kMaxComponents];
          bool positive = true;
          for (int i = 0; i < n; ++i) {
            const double alpha = 2.0 * std::sqrt(W[i]) + step[i];
            positive = positive && alpha > 0;
            next[i] = 2.0 * std::log(0.5 * alpha);
          }
          if (positive) {
            std::copy(next, next + n, lnW);
            absent();
            stepped = true;
          }
        }
      }
    }
    if (!stepped)
      for (int i = 0; i < n; ++i)
        lnW[i] -= grad[i];
    lastChange = change;
    lastTm = tm;
  }
}

PhaseFlash Mixture::onePhaseAt(double T, double D, const Composition& z) const {
  Reducing red;
  reducing(z, red, false);
  const double q = T >= red.Tr         ? kQualitySupercritical
                   : D * red.vr >= 1.0 ? kQualityLiquid
                                       : kQualityVapour;
  return single(T, D, q, z);
}

bool Mixture::onVapourBranch(double T, double p, double D, const Composition& y) const {
  // The lighter phase of a split is a vapour where it is its composition's
  // root continued from the dilute gas; a second liquid lies beyond the
  // loop of the equation (no such root, or a far lighter one).
  const double vapour = rootOrNone(T, p, y, 2, 0.0);
  return vapour > 0 && std::fabs(vapour - D) <= 1e-6 * D;
}

double Mixture::splitGibbs(const Equilibrium& e, double beta) const {
  // G / RT of the split less that of its ideal-gas components at (T, p):
  // sum of n_i (ln x_i + ln phi_i) over both phases.
  double fl[kMaxComponents], fv[kMaxComponents];
  lnPhi(e.T, e.Dl, e.x, fl, e.p);
  lnPhi(e.T, e.Dv, e.y, fv, e.p);
  double g = 0;
  for (int i = 0; i < n_; ++i) {
    const auto u = static_cast<std::size_t>(i);
    if (e.x[u] > 0) g += (1.0 - beta) * e.x[u] * (std::log(e.x[u]) + fl[i]);
    if (e.y[u] > 0) g += beta * e.y[u] * (std::log(e.y[u]) + fv[i]);
  }
  return g;
}

bool Mixture::stateNearTheEnd(double T, double p, const Composition& z, PhaseFlash& out) const {
  // Within a few percent of the end of the curves the tangent-plane
  // distances of the phases a split would make are a billionth and less,
  // near their rounding, and the split of T and p heads for the trivial one:
  // there the state is placed by the bubble and dew points of T (solved on
  // the curves, which are followed to their end): one phase at and beyond
  // them, between them the split of the pressure across the glide.
  Reducing red;
  reducing(z, red, false);
  if (T < kNearTheEnd * red.Tr) return false;
  // The bubble and dew curves traced first, whatever was asked before: the
  // points of T are then found from them alike at every state of a search
  // (from Raoult's law first they may not be, and a point that one start
  // reaches and another misses would move the state).
  keepFor(z);
  curve(1, z);
  curve(2, z);
  Equilibrium b, d;
  int codeB = 0, codeD = 0;
  // The highest ln T a curve reaches.
  auto top = [&](int kph) {
    double t = 0;
    for (const CurvePoint& c : curve(kph, z).points)
      t = std::max(t, c.w[n_]);
    return t;
  };
  // A point Newton's method misses where its curve reaches beyond T by more
  // than a ten-thousandth (a pair whose liquid has two roots of its branch,
  // without parameters) places nothing: there the tangent-plane
  // test does (beyond).
  bool beyond = false;
  auto point = [&](int kph, Equilibrium& e, int& code) {
    try {
      e = saturateByNewton(true, T, kph, z);
      return true;
    } catch (const lnw::Error& err) {
      code = err.number();
    }
    if (std::log(T) + 1e-4 < top(kph)) {
      beyond = true;
      return false;
    }
    try {
      e = saturate(true, T, kph, z);
      return true;
    } catch (const lnw::Error& err) {
      code = err.number();
      return false;
    }
  };
  // (A point refused a hair below the end of its curve, where its phases
  // are a percent apart to the last digits of its Newton's method, is taken
  // from a billionth and then a hundred-millionth lower in T: the same
  // boundary to what the points resolve.)
  auto nudged = [&](int kph, Equilibrium& e, int& code) {
    if (point(kph, e, code)) return true;
    if (beyond) return false;
    for (const double below : {1e-9, 1e-8}) {
      if (code != kErrSatTempHigh) return false;
      try {
        const Equilibrium f = saturate(true, T * (1.0 - below), kph, z);
        e = f;
        e.T = T;
        return true;
      } catch (const lnw::Error&) {
      }
    }
    return false;
  };
  bool hasB = false, hasD = false;
  if (nearEnd_.valid && nearEnd_.T == T) {
    hasB = nearEnd_.hasB;
    hasD = nearEnd_.hasD;
    beyond = nearEnd_.beyond;
    codeB = nearEnd_.codeB;
    codeD = nearEnd_.codeD;
    b = nearEnd_.b;
    d = nearEnd_.d;
  } else {
    hasB = nudged(1, b, codeB);
    hasD = !beyond && nudged(2, d, codeD);
    nearEnd_ = {true, T, hasB, hasD, beyond, codeB, codeD, b, d};
  }
  if (beyond) return false;
  if (!hasB || !hasD || !(d.p < b.p)) {
    // Beyond the end of both curves, one phase; beyond the end of one (its
    // phases a percent apart and less, as no split's), the state of the
    // other's side is that phase, and on the far side the one phase too.
    if (!hasB && !hasD) {
      if (codeB != kErrSatTempHigh || codeD != kErrSatTempHigh) return false;
      out = onePhaseAt(T, stableRoot(T, p, z, 0.0), z);
      return true;
    }
    if (hasB && hasD) return false;
    if (hasB ? p >= b.p : p <= d.p) {
      out = onePhaseAt(T, root(T, p, z, hasB ? 1 : 2, hasB ? b.Dl : d.Dv), z);
      return true;
    }
    out = onePhaseAt(T, stableRoot(T, p, z, 0.0), z);
    return true;
  }
  // The points themselves are resolved there to about 1e-8 of their
  // pressure (their equations are ill-conditioned close to the end, and a
  // point of T a rounding off moves by that much): a state within that of
  // a point, as within 1e-8 of it by the tangent-plane test elsewhere, is
  // the point's bulk phase, whichever way the point's rounding fell (at
  // most a quarter of the glide).
  const double band = std::min(kPointResolved * b.p, 0.25 * (b.p - d.p));
  if (p >= b.p - band) {
    out = onePhaseAt(T, root(T, p, z, 1, b.Dl), z);
    return true;
  }
  if (p <= d.p + band) {
    out = onePhaseAt(T, root(T, p, z, 2, d.Dv), z);
    return true;
  }
  // Where the phases are less than twice as dense apart or the glide a
  // thousandth of T and less, the split of T and p settles its vapour
  // fraction only to the last digits of its fugacities (a ten-thousandth
  // across the glide a millikelvin below the end): the split of the
  // pressure across the glide.
  const bool close = b.Dl < 2.0 * d.Dv || std::fabs(b.p - d.p) <= 1e-2 * b.p;
  if (!close) try {
      double lnK[kMaxComponents], lnKd[kMaxComponents], beta = 0;
      const double w = std::log(b.p / p) / std::log(b.p / d.p);
      ratios(b, lnK);
      ratios(d, lnKd);
      for (int i = 0; i < n_; ++i)
        lnK[i] += w * (lnKd[i] - lnK[i]);
      const Equilibrium e = splitTP(T, p, z, lnK, beta);
      if (beta > 0 && beta < 1 && e.Dl - e.Dv > 1e-2 * e.Dl) {
        out = splitOrPhase(e, beta, z);
        return true;
      }
    } catch (const lnw::Error&) {
    }
  // Where the phases are less than twice as dense apart, the splits of T
  // have more than one family: the dew point's, which meets the bubble
  // point's (turning back in the vapour fraction as it nears it), and
  // others of splits hugging z's liquid, of a higher Gibbs energy, which a
  // search of the vapour fraction may settle on or close in on a jump to:
  // there the split of p on the dew point's family. (Else, and where that
  // finds none, the search of the vapour fraction; where that settles on no
  // split of p, the dew point's family.)
  Equilibrium e;
  double beta = 0;
  if (b.Dl < 2.0 * d.Dv && splitFollowedFromDew(p, d, z, e, beta)) {
    out = splitOrPhase(e, beta, z);
    return true;
  }
  bool found = false;
  try {
    found = std::fabs(glideSplitAt(T, p, b, d, z, e, beta).f.p - p) <= 1e-9 * p;
  } catch (const lnw::Error&) {
  }
  if (!found && !(b.Dl >= 2.0 * d.Dv && splitFollowedFromDew(p, d, z, e, beta)))
    fail(kErrFlashConverge, "TPFLSH",
         "no split of the pressure " + num(p) + " kPa across the glide at T = " + num(T) + " K");
  out = splitOrPhase(e, beta, z);
  return true;
}

bool Mixture::splitFollowedFromDew(double p, const Equilibrium& d, const Composition& z,
                                   Equilibrium& out, double& beta) const {
  // The family of the dew point followed in steps of the vapour fraction
  // from 1 (from 0.05, doubling to 0.2, halved where a split does not
  // settle) to the first split at or above p; the pressure then bracketed
  // between it and the last one below (false position, Illinois; each split
  // from the line through the bracket's ends) to 1e-10 of itself (the
  // splits there scatter by a few of those) or 1e-9 of the vapour fraction.
  const int m = n_ + 1;
  double u[kMaxComponents + 1], densities[2] = {d.Dl, d.Dv};
  ratios(d, u);
  u[n_] = std::log(d.p);
  double at = 1.0, step = 0.05;
  Equilibrium eAt = d;
  // The split before the last one (where there is one): the next split
  // starts from the line through the two, and is taken a little beyond where
  // the line's pressure reaches p (within the step).
  bool hasPrev = false;
  double prev = 1.0, uPrev[kMaxComponents + 1], pPrev = 0, dPrev[2] = {0, 0};
  for (int it = 0; it < 400 && at > 0.0; ++it) {
    double next = std::max(0.0, at - step);
    if (hasPrev && eAt.p > pPrev) {
      const double cross = at - (p - eAt.p) * (prev - at) / (eAt.p - pPrev);
      if (cross < at) next = std::max(next, cross - 0.2 * (at - cross));
    }
    double v[kMaxComponents + 1], g[2] = {densities[0], densities[1]};
    std::copy(u, u + m, v);
    if (hasPrev) {
      const double t = (next - at) / (prev - at);
      for (int i = 0; i < m; ++i)
        v[i] += t * (uPrev[i] - u[i]);
      g[0] += t * (dPrev[0] - densities[0]);
      g[1] += t * (dPrev[1] - densities[1]);
    }
    Equilibrium e;
    if (!newtonSplit(true, d.T, next, z, v, e, 20, true, true, g)) {
      step = 0.5 * (at - next);
      if (step < 1e-7) return false;
      continue;
    }
    if (e.p < p) {
      hasPrev = true;
      prev = at;
      pPrev = eAt.p;
      std::copy(u, u + m, uPrev);
      dPrev[0] = densities[0];
      dPrev[1] = densities[1];
      step = std::min(2.0 * (at - next), 0.2);
      at = next;
      eAt = e;
      std::copy(v, v + m, u);
      densities[0] = e.Dl;
      densities[1] = e.Dv;
      continue;
    }
    // The bracket: next (at or above p: lo) and at (below p: hi).
    double lo = next, hi = at, fLo = e.p - p, fHi = eAt.p - p, wLo = 1.0, wHi = 1.0;
    double uLo[kMaxComponents + 1], uHi[kMaxComponents + 1];
    std::copy(v, v + m, uLo);
    std::copy(u, u + m, uHi);
    Equilibrium eLo = e, eHi = eAt;
    int lastSide = 0, slow = 0;
    double width = hi - lo;
    for (int k = 0; k < 100; ++k) {
      const bool loNearer = std::fabs(fLo) <= std::fabs(fHi);
      if (std::min(std::fabs(fLo), std::fabs(fHi)) <= 1e-10 * p || hi - lo <= 1e-9) {
        out = loNearer ? eLo : eHi;
        beta = loNearer ? lo : hi;
        return true;
      }
      // (The middle where two splits have not halved the bracket: close to
      // the pressure the splits scatter by their own resolution.)
      double mid = lo + (hi - lo) * (wLo * fLo) / (wLo * fLo - wHi * fHi);
      slow = hi - lo > 0.5 * width ? slow + 1 : 0;
      width = hi - lo;
      if (!(mid > lo && mid < hi) || slow >= 2) {
        mid = 0.5 * (lo + hi);
        slow = 0;
      }
      // (From the line through the bracket's ends, else from the nearer end.)
      const double t = (mid - lo) / (hi - lo);
      double w[kMaxComponents + 1],
          g[2] = {eLo.Dl + t * (eHi.Dl - eLo.Dl), eLo.Dv + t * (eHi.Dv - eLo.Dv)};
      for (int i = 0; i < m; ++i)
        w[i] = uLo[i] + t * (uHi[i] - uLo[i]);
      Equilibrium em;
      if (!newtonSplit(true, d.T, mid, z, w, em, 20, true, true, g)) {
        const bool fromLo = t < 0.5;
        std::copy(fromLo ? uLo : uHi, (fromLo ? uLo : uHi) + m, w);
        g[0] = fromLo ? eLo.Dl : eHi.Dl;
        g[1] = fromLo ? eLo.Dv : eHi.Dv;
        if (!newtonSplit(true, d.T, mid, z, w, em, 20, true, true, g)) return false;
      }
      const double fm = em.p - p;
      const int side = fm >= 0 ? -1 : 1;
      if (side == lastSide)
        (side < 0 ? wHi : wLo) *= 0.5;
      else
        wLo = wHi = 1.0;
      lastSide = side;
      if (fm >= 0) {
        lo = mid, fLo = fm, eLo = em;
        std::copy(w, w + m, uLo);
      } else {
        hi = mid, fHi = fm, eHi = em;
        std::copy(w, w + m, uHi);
      }
    }
    return false;
  }
  return false;
}

PhaseFlash Mixture::glideSplitAt(double T, double p, const Equilibrium& b, const Equilibrium& d,
                                 const Composition& z, Equilibrium& e, double& beta) const {
  const PhaseFlash r = acrossNarrowGlide(
      true, b, d, z, [](const PhaseFlash& f) { return -f.f.p; }, -p);
  e.T = T;
  e.p = r.f.p;
  e.Dl = r.f.Dl;
  e.Dv = r.f.Dv;
  e.x = r.xl;
  e.y = r.xv;
  beta = r.f.q;
  return r;
}

PhaseFlash Mixture::stableState(double T, double p, const Composition& z, StateHint* hint) const {
  checkT(T, z);
  checkP(p, z);
  if (PhaseFlash r; stateNearTheEnd(T, p, z, r)) return r;
  const double D = stableRoot(T, p, z, 0.0);
  Trial known{};
  const bool hinted = hint != nullptr && hint->hasTrial;
  if (hinted) known = hint->trial;
  Stability s = stability(T, p, z, D, false, hinted ? &known : nullptr);
  if (hint != nullptr) hint->hasTrial = false;
  if (!s.unstable) {
    if (hint != nullptr && s.tm < 0.5 && s.kph > 0) {
      // The phase a nearby state may split off first.
      hint->hasTrial = true;
      hint->trial.kph = s.kph;
      for (int i = 0; i < n_; ++i)
        hint->trial.lnW[i] = std::log(s.w[static_cast<std::size_t>(i)]);
    }
    return onePhaseAt(T, D, z);
  }
  // The split from the trial phase that the phase would split off (the
  // lighter phase the vapour); where it settles on no split of two phases
  // apart, from the trial of the least distance.
  Equilibrium e;
  double beta = 0;
  bool split = false, continued = false;
  if (hint != nullptr && hint->hasSplit) {
    // From the ratios of a nearby state's split.
    double lnK[kMaxComponents];
    std::copy(hint->lnK, hint->lnK + n_, lnK);
    try {
      e = splitTP(T, p, z, lnK, beta, true, hint->Dl);
      // (Where its lighter phase has turned into a second liquid it is no
      // longer the branch of a liquid and a vapour: the split is then put
      // to every check below, as one from the stability test is.)
      split = beta > 0 && beta < 1 && apart(e);
      continued = split && onVapourBranch(T, p, e.Dv, e.y);
    } catch (const lnw::Error&) {
    }
  }
  if (hint != nullptr) hint->hasSplit = false;
  if (!split) split = splitFrom(T, p, z, D, s, e, beta);
  if (!split) {
    s = stability(T, p, z, D, true);
    split = s.unstable && splitFrom(T, p, z, D, s, e, beta);
  }
  // (Not where z is unstable only to trial phases of the liquid's kind: no
  // vapour would split off there, and the state is one of two liquids or,
  // a hair from z, one phase, as below.)
  if (!split && !(s.unstable && !s.vapourUnstable)) {
    // At the end of the curves the split of T and p heads for the trivial
    // one: the split of the pressure across the glide between the bubble
    // and dew points of T.
    try {
      const Equilibrium b = saturate(true, T, 1, z), d = saturate(true, T, 2, z);
      if (d.p < p && p < b.p) {
        glideSplitAt(T, p, b, d, z, e, beta);
        split = beta > 0 && beta < 1 && apart(e);
      }
    } catch (const lnw::Error&) {
    }
  }
  if (!split) {
    // At the end of the curves, where the phase z would split off is a hair
    // from z itself (a hundredth in each mole fraction and in density), the
    // split settles on no two phases a percent apart: one phase, as the
    // flashes answer phases that close.
    bool near = !s.unstable || std::fabs(s.D - D) <= 1e-2 * D;
    for (int i = 0; i < n_ && near; ++i)
      near = std::fabs(s.w[static_cast<std::size_t>(i)] - z[static_cast<std::size_t>(i)]) <= 1e-2;
    if (near) return onePhaseAt(T, D, z);
    // Unstable only to trial phases of the liquid's kind, where no split
    // settles (two liquids of about one density, near where they become
    // one): no vapour would split off, and the state is one of two liquids.
    if (!s.vapourUnstable)
      fail(kErrFlash, "TPFLSH",
           "the state at T = " + num(T) + " K and p = " + num(p) +
               " kPa is one of two liquids, which are not solved");
    fail(kErrFlashConverge, "TPFLSH",
         "no stable state found at T = " + num(T) + " K, p = " + num(p) + " kPa");
  }
  // A split whose phases another phase would lower the Gibbs energy of is no
  // stable state: the split of the lowest Gibbs energy of those that the
  // phase found takes the place of either of its phases (Michelsen), at
  // most three times over. Where none is stable the state has three phases
  // (two liquids and their vapour); where the stable split's lighter phase is
  // no vapour, two liquids: neither is a state of one liquid and one vapour.
  // On the way of a search the split continued from the last state's is
  // taken as it settled: the search follows the branch of splits it entered
  // by a checked one, through states whose liquid another liquid would split
  // (the branch continued beyond its stable states, which gives the search's
  // function its values there); the answer it arrives at is made again from
  // nothing, with every check (the flashes' own last step).
  bool stableSplit = continued;
  for (int round = 0; round < 4 && !stableSplit; ++round) {
    const Stability t = stability(T, p, e.x, e.Dl, false, nullptr, &e.y, e.Dv);
    if (!t.unstable) {
      stableSplit = true;
      break;
    }
    if (round == 3) break;
    const Equilibrium tried = e;
    const double triedBeta = beta;
    double best = std::numeric_limits<double>::infinity();
    bool found = false;
    const Composition* pairs[3][2] = {{&tried.y, &t.w}, {&t.w, &tried.x}, {&tried.x, &t.w}};
    for (const auto& pair : pairs) {
      // The lighter of the two first.
      double lnK[kMaxComponents];
      for (int i = 0; i < n_; ++i) {
        const auto u = static_cast<std::size_t>(i);
        lnK[i] = std::log((*pair[0])[u] / (*pair[1])[u]);
        if (!std::isfinite(lnK[i])) lnK[i] = 0.0;
      }
      double b = 0;
      Equilibrium c;
      try {
        c = splitTP(T, p, z, lnK, b);
      } catch (const lnw::Error&) {
        continue;
      }
      if (!(b > 0 && b < 1 && apart(c))) continue;
      const double g = splitGibbs(c, b);
      if (g < best) {
        best = g;
        e = c;
        beta = b;
        found = true;
      }
    }
    if (!found || !(best < splitGibbs(tried, triedBeta))) break;
  }
  if (!stableSplit)
    fail(kErrFlash, "TPFLSH",
         "the state at T = " + num(T) + " K and p = " + num(p) +
             " kPa has three phases (two liquids and their vapour), which are not solved");
  const bool vapour = continued || onVapourBranch(T, p, e.Dv, e.y); // (checked where continued)
  // The split left to the next state of a search: its ratios, and its
  // lighter phase tried first (of the kind kph).
  auto leave = [&](int kph) {
    if (hint == nullptr) return;
    hint->hasTrial = hint->hasSplit = true;
    hint->trial.kph = kph;
    for (int i = 0; i < n_; ++i) {
      const auto u = static_cast<std::size_t>(i);
      hint->trial.lnW[i] = std::log(e.y[u]);
      hint->lnK[i] = std::log(e.y[u] / e.x[u]);
    }
    hint->Dl = e.Dl;
  };
  // (Two liquids: the next state of a search, most often two liquids too,
  // starts from their split and tries the lighter liquid first.)
  if (!vapour) {
    leave(1);
    try {
      fail(kErrFlash, "TPFLSH",
           "the state at T = " + num(T) + " K and p = " + num(p) +
               " kPa is one of two liquids, which are not solved");
    } catch (const lnw::Error& err) {
      throw TwoLiquids(err, mix(e, beta, z));
    }
  }
  // A liquid and a vapour a percent apart in density and less, at the end of
  // the curves, are one phase (as no bubble or dew point has them).
  if (!(e.Dl - e.Dv > 1e-2 * e.Dl)) return onePhaseAt(T, D, z);
  leave(2);
  return splitOrPhase(e, beta, z);
}

PhaseFlash Mixture::splitOrPhase(const Equilibrium& e, double beta, const Composition& z) const {
  // A split of a vapour fraction a trace from 0 or 1 whose density, h and s
  // lie within a billionth (of R T, of R near 0) of those of the saturated
  // phase of z itself is that phase: a state a rounding inside a bubble or
  // dew point, where a search of T or p lands on either side (at the end of
  // the curves, where the phases differ by little, a vapour fraction of a
  // few hundred-millionths).
  const PhaseFlash split = mix(e, beta, z);
  if (beta > kTrace && beta < 1.0 - kTrace) return split;
  try {
    const bool liquid = beta <= kTrace;
    const PhaseFlash phase =
        onePhaseAt(e.T, root(e.T, e.p, z, liquid ? 1 : 2, liquid ? e.Dl : e.Dv, false), z);
    const double RT = gas(z) * e.T;
    if (std::fabs(phase.f.D - split.f.D) <= 1e-9 * split.f.D &&
        std::fabs(phase.f.h - split.f.h) <= 1e-9 * std::max(std::fabs(split.f.h), RT) &&
        std::fabs(phase.f.s - split.f.s) <= 1e-9 * std::max(std::fabs(split.f.s), gas(z)))
      return phase;
  } catch (const lnw::Error&) {
  }
  return split;
}

bool Mixture::apart(const Equilibrium& e) {
  // A percent apart in density (a liquid and its vapour), or a thousandth in
  // a mole fraction (two liquids of about one density).
  double dx = 0;
  for (std::size_t i = 0; i < e.x.size(); ++i)
    dx = std::max(dx, std::fabs(e.x[i] - e.y[i]));
  return e.Dl - e.Dv > 1e-2 * e.Dl || dx > 1e-3;
}

bool Mixture::splitFrom(double T, double p, const Composition& z, double D, const Stability& s,
                        Equilibrium& e, double& beta) const {
  double lnK[kMaxComponents];
  const bool lighter = s.D < D;
  for (int i = 0; i < n_; ++i) {
    const auto u = static_cast<std::size_t>(i);
    const double k = lighter ? s.w[u] / z[u] : z[u] / s.w[u];
    lnK[i] = std::isfinite(std::log(k)) ? std::log(k) : 0.0;
  }
  try {
    e = splitTP(T, p, z, lnK, beta);
  } catch (const lnw::Error&) {
    return false;
  }
  return beta > 0 && beta < 1 && apart(e);
}

bool Mixture::slopes(const PhaseFlash& r, const Composition& z, Slopes& out) const {
  const Flash& f = r.f;
  if (!(f.q >= 0 && f.q <= 1)) {
    PhiDerivatives d;
    CaloricDerivatives c;
    if (!lnPhiDerivatives(f.T, f.D, f.p, z, d, &c)) return false;
    out.lnD[0] = d.densityT;
    out.lnD[1] = d.densityP;
    out.h[0] = c.hT;
    out.h[1] = c.hP;
    out.s[0] = c.sT;
    out.s[1] = c.sP;
    return true;
  }
  // Two phases: the ratios and the vapour fraction move with ln T and ln p
  // so that the split's equations hold (their Jacobian in ln K and beta),
  // and the phases' density, h and s with them.
  const int n = n_, m = n + 2;
  const double beta = f.q;
  PhiDerivatives l, v;
  CaloricDerivatives cl, cv;
  if (!lnPhiDerivatives(f.T, f.Dl, f.p, r.xl, l, &cl) ||
      !lnPhiDerivatives(f.T, f.Dv, f.p, r.xv, v, &cv))
    return false;
  double lnK[kMaxComponents];
  for (int i = 0; i < n; ++i) {
    const auto u = static_cast<std::size_t>(i);
    lnK[i] = std::log(r.xv[u] / r.xl[u]);
    if (!std::isfinite(lnK[i])) return false;
  }
  double J[(kMaxComponents + 1) * (kMaxComponents + 2)];
  if (!splitJacobianOf(l, v, lnK, beta, z, J, nullptr)) return false;
  // The unnormalised phases X = z / (1 + beta (K - 1)) and Y = K X and their
  // changes with ln K (dXk, dYk) and beta (dXb, dYb).
  double X[kMaxComponents], Y[kMaxComponents], dXk[kMaxComponents], dYk[kMaxComponents];
  double dXb[kMaxComponents], dYb[kMaxComponents], sx = 0, sy = 0;
  for (int k = 0; k < n; ++k) {
    const double K = std::exp(lnK[k]), den = 1.0 + beta * (K - 1.0);
    X[k] = z[static_cast<std::size_t>(k)] / den;
    Y[k] = K * X[k];
    sx += X[k];
    sy += Y[k];
    dXk[k] = -X[k] * beta * K / den;
    dYk[k] = Y[k] * (1.0 - beta) / den;
    dXb[k] = -X[k] * (K - 1.0) / den;
    dYb[k] = K * dXb[k];
  }
  // The system in ln K and beta, with the right-hand sides of ln T and ln p.
  const int u = n + 1;
  double A[(kMaxComponents + 1) * (kMaxComponents + 1)], rhs[2][kMaxComponents + 1];
  for (int i = 0; i <= n; ++i) {
    for (int k = 0; k < n; ++k)
      A[i * u + k] = J[i * m + k];
    double db = 0;
    if (i < n) {
      for (int k = 0; k < n; ++k)
        db += v.n[i * n + k] * dYb[k] / sy - l.n[i * n + k] * dXb[k] / sx;
    } else {
      for (int k = 0; k < n; ++k)
        db += dYb[k] - dXb[k];
    }
    A[i * u + n] = db;
    rhs[0][i] = -J[i * m + n];
    rhs[1][i] = -J[i * m + n + 1];
  }
  for (int which = 0; which < 2; ++which) {
    double B[(kMaxComponents + 1) * (kMaxComponents + 1)];
    std::copy(A, A + u * u, B);
    double* du = rhs[which];
    if (!solveLinear(B, du, u)) return false;
    // The phases' changes of composition, then of ln D, h and s.
    double dlnDl = which == 0 ? l.densityT : l.densityP;
    double dlnDv = which == 0 ? v.densityT : v.densityP;
    double dhl = which == 0 ? cl.hT : cl.hP, dhv = which == 0 ? cv.hT : cv.hP;
    double dsl = which == 0 ? cl.sT : cl.sP, dsv = which == 0 ? cv.sT : cv.sP;
    for (int k = 0; k < n; ++k) {
      const double dX = (dXk[k] * du[k] + dXb[k] * du[n]) / sx;
      const double dY = (dYk[k] * du[k] + dYb[k] * du[n]) / sy;
      dlnDl += l.densityN[k] * dX;
      dlnDv += v.densityN[k] * dY;
      dhl += cl.hN[k] * dX;
      dhv += cv.hN[k] * dY;
      dsl += cl.sN[k] * dX;
      dsv += cv.sN[k] * dY;
    }
    const double dbeta = du[n];
    const double dv =
        -(1.0 - beta) / f.Dl * dlnDl - beta / f.Dv * dlnDv + (1.0 / f.Dv - 1.0 / f.Dl) * dbeta;
    out.lnD[which] = -dv * f.D;
    out.h[which] = (1.0 - beta) * dhl + beta * dhv + (cv.h - cl.h) * dbeta;
    out.s[which] = (1.0 - beta) * dsl + beta * dsv + (cv.s - cl.s) * dbeta;
  }
  for (int k = 0; k < 2; ++k)
    if (!std::isfinite(out.lnD[k]) || !std::isfinite(out.h[k]) || !std::isfinite(out.s[k]))
      return false;
  return true;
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
