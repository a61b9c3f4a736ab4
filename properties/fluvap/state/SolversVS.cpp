// Pure-refrigerant pair solver of V with S (pair 69): the givens alone do
// not name the region; the solver chooses it from comparisons with the
// saturation values along the saturation temperatures: a loop on TS whose
// passes are two-phase or superheated (an inner loop on T for the given S
// along the isobar), the loop once more below the 600 F vapour, and the
// liquid and the two-phase states below each dew point.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "SolverCommon.h"
#include "SolversVSLoops.h"

namespace lnw::fluvap {

using namespace solver;

void DSR69(StateD& s, double pcrit, double tcrit, const std::string& caller, int iprt, int& istat) {
  auto& [error, message] = solverScratch(Scratch::Dsr69);
  const char* sub = "STATE IDX=69";
  if (belowVolumeLimit(s.V)) {
    istat = 1;
    return;
  }
  const double ts0 = s.TS, p0 = s.P;
  double tl = tcrit;
  bool liquidAtTL = false;
  if (vLiq(tcrit) > s.V) {
    tl = tcrit / 2.0;
    solveFor(
        tl, s.V, [](double t) { return vLiq(t); },
        Loop{coldestLoopTS(), tcrit, 1e-05, "V LIQ ", sub, "TL    ", 1}, caller, iprt, error,
        message);
    if (!messageBlank(message)) istat = 2;
    const double sT = SLX8(tl);
    if (std::fabs(s.S - sT) < 3e-06) {
      if (istat == 0) istat = 4;
      liquidAtTL = true;
    } else if (s.S > sT) {
      istat = 12;
      liquidAtTL = true;
    }
  }
  if (liquidAtTL) {
    s.TS = liquidTS(tl, ts0, p0, pcrit, tcrit);
    s.P = PSATX8(s.TS);
    const double hG = HGX8(s.TS), hL = HLX8(s.TS);
    s.T = tl;
    subcooledOutputs(s, Kept::V | Kept::S, hL, hG);
    return;
  }
  if (SLX8(tl) > s.S) {
    solveFor(
        tl, s.S, [](double t) { return SLX8(t); },
        Loop{coldestLoopTS(), tl, 3e-06, "S LIQ ", sub, "TL    "}, caller, iprt, error, message);
    if (!messageBlank(message)) istat = 2;
  }
  s.TS = std::min(warmStartTS(ts0, p0, pcrit, tcrit), tl);
  s.T = tl;
  double sL = 0.0, sG = 0.0, vL = 0.0, vG = 0.0;
  bool vapour = false, capped = false;
  Loop first{coldestLoopTS(), tl, 1e-06, "X 2PH ", sub, "TS    "};
  first.n = 202;
  first.pertmn = 1e-05;
  const auto pass = [&](double ts, double& y, double& yc, Loop& l) {
    istat = 0;
    s.P = PSATX8(ts);
    sG = SGX8(ts);
    vapour = s.S > sG;
    if (!vapour) {
      sL = SLX8(ts);
      vG = SVXX8(ts, s.P);
      vL = vLiq(ts);
      s.X = (s.S - sL) / (sG - sL);
      y = s.X;
      yc = (s.V - vL) / (vG - vL);
      l.tol = 1e-06;
      l.itypee = 0;
      l.yname = "X 2PH ";
      l.xname = "TS    ";
      return true;
    }
    s.T = std::max(s.T, ts);
    const double p = s.P;
    if (!vapourPass(
            s.T, ts, s.S, [ts](double t) { return SSVX8(t, ts); },
            [p](double t) { return SVXX8(t, p); }, Loop{ts, 600.0, 3e-06, "S VAP ", sub}, caller,
            iprt, solverScratch(Scratch::Dsr69Inner), istat, capped, yc))
      return false;
    y = s.V;
    l.tol = 1e-05;
    l.itypee = 1;
    l.yname = "V VAP ";
    l.xname = "TS     ";
    return true;
  };
  // The entry point's last search runs the search below the dew points
  // alone.
  const bool lastResort = searchingLastResort();
  bool done = !lastResort && iteratePasses(s.TS, pass, first, caller, iprt, error, message);
  // No state: a loop that did not end, did not converge, or ended on a vapour
  // held at 600 F.
  const auto none = [&] { return !done || !messageBlank(message) || (vapour && capped); };
  if (done && vapour && capped) {
    // The vapour of the given S within 600 F.
    const double given = s.S;
    const auto within = [given](double u) { return SSVX8(600.0, u) >= given; };
    const auto restart = [&] {
      s.T = tl;
      capped = false;
    };
    onceMoreBelow600(done, s.TS, within, restart, pass, first, caller, iprt, error, message);
  }
  // The given S against the saturated vapour's, looked at in kSteps over the
  // saturation temperatures from the loops' coldest to TL.
  const double given = s.S;
  const auto beyondDew = [given](double t) { return given - SGX8(t); };
  constexpr int kSteps = 200;
  const double step = (tl - coldestLoopTS()) / kSteps;
  if (none() && !lastResort) {
    // For a small superheat the residual of the vapour passes has the sign
    // of the state's only within the few degrees between the saturated
    // vapour of the given S and the state, which a loop from afar can step
    // over. Once more from just above each saturation temperature where, from
    // below, the given S first exceeds the saturated vapour's, until one
    // converges.
    // Those saturation temperatures are the same for every start of the
    // request: each found once (Context::DewCrossings), a start taking them in
    // order until one converges.
    Context::DewCrossings& dc = ctx().dewCrossings;
    if (dc.request != ctx().memo.request || dc.nref != ctx().nrefcur || dc.s != given ||
        dc.from != coldestLoopTS() || dc.to != tl) {
      dc.request = ctx().memo.request;
      dc.nref = ctx().nrefcur;
      dc.s = given;
      dc.from = coldestLoopTS();
      dc.to = tl;
      dc.scanned = 0;
      dc.below = beyondDew(coldestLoopTS()) <= 0.0;
      dc.found.clear();
    }
    // The n-th of them (from 0), scanned for where need be; none past TL.
    const auto crossing = [&](std::size_t n) -> std::optional<double> {
      while (dc.found.size() <= n && dc.scanned < kSteps) {
        const int k = ++dc.scanned;
        const double u = coldestLoopTS() + k * step;
        const bool wasBelow = dc.below;
        dc.below = beyondDew(u) <= 0.0;
        if (!wasBelow || dc.below) continue;
        double lo = u - step, hi = u;
        for (int i = 0; i < 30; ++i)
          (beyondDew(0.5 * (lo + hi)) <= 0.0 ? lo : hi) = 0.5 * (lo + hi);
        dc.found.push_back(hi);
      }
      if (n < dc.found.size()) return dc.found[n];
      return std::nullopt;
    };
    for (std::size_t n = 0; none(); ++n) {
      const std::optional<double> at = crossing(n);
      if (!at) break;
      const double hi = *at;
      // Not below it: the residuals of the two regions do not meet there,
      // and their jump would pass for a root.
      Loop vapourOnly = first;
      vapourOnly.xlow = hi;
      // An inner loop that failed left the outer loop's slot part-way.
      resetIterSlotD(first.n);
      s.TS = hi + kStep;
      s.T = tl;
      done = iteratePasses(s.TS, pass, vapourOnly, caller, iprt, error, message);
    }
  }
  if (lastResort) {
    // A loop can settle on the jump at a dew point of the given S (the
    // two-phase residual on one side, the vapour's on the other) while the
    // two-phase state lies below it: the loop within each run of saturation
    // temperatures where the given S lies at or below the saturated
    // vapour's, only where the two-phase residual changes sign between the
    // run's ends (so a root lies within it), until one converges.
    const double volume = s.V;
    const auto twoPhaseResidual = [given, volume](double t) {
      const double p = PSATX8(t), sLt = SLX8(t), vLt = vLiq(t);
      return (given - sLt) / (SGX8(t) - sLt) - (volume - vLt) / (SVXX8(t, p) - vLt);
    };
    // The saturation temperature between lo and hi where the given S meets
    // the saturated vapour's, on the side of lo.
    const auto dewSide = [&beyondDew](double lo, double hi) {
      const bool loBelow = beyondDew(lo) <= 0.0;
      for (int i = 0; i < 30; ++i) {
        const double mid = 0.5 * (lo + hi);
        ((beyondDew(mid) <= 0.0) == loBelow ? lo : hi) = mid;
      }
      return lo;
    };
    double from = coldestLoopTS();
    bool below = beyondDew(from) <= 0.0;
    for (int k = 1; k <= kSteps && none(); ++k) {
      const double u = coldestLoopTS() + k * step;
      const bool wasBelow = below;
      below = beyondDew(u) <= 0.0;
      if (!wasBelow && below) from = dewSide(u, u - step);
      if (!wasBelow || (below && k < kSteps)) continue;
      const double to = below ? u : dewSide(u - step, u);
      if (!(to > from) || twoPhaseResidual(from) * twoPhaseResidual(to) > 0.0) continue;
      Loop twoPhaseOnly = first;
      twoPhaseOnly.xlow = from;
      twoPhaseOnly.xhigh = to;
      resetIterSlotD(first.n);
      s.TS = 0.5 * (from + to);
      s.T = tl;
      done = iteratePasses(s.TS, pass, twoPhaseOnly, caller, iprt, error, message);
    }
  }
  // A search with no run to take (the last search where the given S meets no
  // two-phase state) fixed no state.
  if (!done) {
    istat = 1;
    return;
  }
  if (failed(message, s.TS, coldestLoopTS(), tl, istat)) return;
  if (vapour && capped) {
    // The vapour of the given entropy lies above 600 F.
    istat = 1;
    return;
  }
  const double hG = HGX8(s.TS), hL = HLX8(s.TS);
  if (vapour) {
    s.H = HSVX8(s.T, s.TS);
    s.X = (s.H - hL) / (hG - hL);
    s.SPH = s.T - s.TS;
    s.SUB = (hL - s.H) / cpL(s.TS);
    if (s.X <= 1.0 || s.SPH <= 0.0) vapourClamp(s, hG, sG, SVXX8(s.TS, s.P));
    return;
  }
  s.T = s.TS;
  twoPhaseOutputs(s, Kept::V | Kept::S, Sat{hL, hG, sL, sG, vL, vG});
}

} // namespace lnw::fluvap
