// The searches near the states the loops left: each such state, fixed again
// by a pair that needs no loop from a start (T with TS, TS with X, or TS with
// a given X, SPH or SUB), is an answer where both givens read back from it;
// the states along the givens' lines nearest the givens that the searches
// of state/StateLines.h find are settled so too.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "BlendGrid.h"
#include "Catalogue.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "FixState.h"
#include "PureLines.h"
#include "ReadBack.h"
#include "StateLines.h"
#include "Wrappers.h"

namespace lnw::fluvap::search {

using namespace lines;

void freshSolverState(Context& c) {
  for (const std::size_t n : {std::size_t{201}, std::size_t{202}}) {
    c.dslots[n] = IterSlot{};
    c.slots[n] = IterSlotF{};
  }
  // (Each loop's message written over in place: a fresh one as a new
  // library has it, without its text made anew.)
  for (SolverScratch& scratch : c.pureSolvers) {
    scratch.error = 0.0;
    scratch.message.assign(240, ' ');
  }
}

bool justBelowColdestLiquid(const StateF& s) {
  const double coldest = lowestLiquidTemperature();
  const double m = std::min(s.T, s.TS);
  return m < coldest && m >= coldest - 0.02;
}

bool fixedByTS(Context& c, StateF& s, const std::string& name, float ts, int i, float vi, int idx1,
               float v1, int idx2, float v2, int& istat) {
  const auto solve = [&] {
    istat = 0;
    freshSolverState(c);
    c.retryingFromSaturatedStart = false;
    s = StateF{};
    s.TS = ts;
    member(s, i) = vi;
    try {
      STATE_REF_MIX(s, name, 2, i, 0, 0, istat);
    } catch (const RunStop&) {
      return false;
    }
    return answers(s, istat, idx1, v1, idx2, v2);
  };
  // After the closing pass, with the solvers' fallbacks on, first without
  // them: a fallback (a quality below 1e-4 taken for the saturated liquid's,
  // say: R-134a's two-phase state at TS -300 F of quality 1e-4 by TS with its
  // SPH) answers only where the solve without it gave none.
  if (c.closingFallbacks) {
    c.closingFallbacks = false;
    const bool without = solve();
    c.closingFallbacks = true;
    if (without) return true;
  }
  return solve();
}

// The state near which a loop ended without converging, fixed again by a
// pair that needs no loop from a start: T with TS (a liquid or a vapour), or
// TS with X where T is TS (a two-phase or saturated state); else TS with the
// given X, SPH or SUB, if one is given (whose value the state's own, with
// the liquid's specific heat that the loops smooth, may miss by more than
// it is read back). It is the state of the givens where both read back from
// it. A run stop refuses.
constexpr int kCriticalFloats = 16;
bool settle(Context& c, StateF& s, const std::string& name, const StateF& found, int idx1, float v1,
            int idx2, float v2, int& istat) {
  // A liquid a hair colder than the coldest (within the 0.02 F to which a
  // temperature is read back) is the coldest liquid.
  StateF near = found;
  const auto coldest = static_cast<float>(lowestLiquidTemperature());
  near.T = std::max(near.T, coldest);
  near.TS = std::max(near.TS, coldest);
  const bool twoPhase = near.T == near.TS && near.X >= 0.0f && near.X <= 1.0f;
  const auto fixedBy = [&](int i, float vi) {
    return fixedByTS(c, s, name, near.TS, i, vi, idx1, v1, idx2, v2, istat);
  };
  if (twoPhase ? fixedBy(5, near.X) : fixedBy(1, near.T)) return true;
  for (const auto& [i, vi] : {std::pair{idx1, v1}, std::pair{idx2, v2}})
    if ((i == 5 || i == 7 || i == 8) && fixedBy(i, vi)) return true;
  // Within a degree of the critical temperature, where the heat of
  // vaporization falls to 0, a state's quality (and a SUB or SPH made from
  // it) moves by more than it is read back from one single-precision TS to
  // the next: the TS around near's, nearest first, each by TS with near's T
  // (its X where two-phase).
  if (static_cast<double>(near.TS) < static_cast<double>(TCRITX(c.mxNref)) - 1.0) return false;
  const float inf = std::numeric_limits<float>::infinity();
  float up = near.TS, down = near.TS;
  for (int k = 0; k < 2 * kCriticalFloats; ++k) {
    float& side = k % 2 == 0 ? up : down;
    side = std::nextafter(side, k % 2 == 0 ? inf : -inf);
    if (twoPhase ? fixedByTS(c, s, name, side, 5, near.X, idx1, v1, idx2, v2, istat)
                 : fixedByTS(c, s, name, side, 1, near.T, idx1, v1, idx2, v2, istat))
      return true;
  }
  return false;
}

// The SUB of the state of TS ts with the given of index f (value vf), by
// the liquid's single-precision specific heat, where the enthalpy of that
// state follows from ts and the given without a loop: T of a vapour (T
// above ts), H or X of a two-phase state or a vapour, SPH of 0 or more (the
// vapour at ts + SPH) or below (a two-phase state, hG + cpV SPH): within the
// loops' tolerance of its own state's (a vapour's of H or X whose
// temperature a loop finds); none for the others.
namespace {

std::optional<float> subcoolingOf(int f, float vf, float ts) {
  try {
    const double t = ts, hL = HLX8(t), v = vf;
    double h = 0.0;
    switch (f) {
    case 1:
      if (!(v > t)) return std::nullopt;
      h = HSVX8(static_cast<float>(v), t);
      break;
    case 4:
      h = v;
      break;
    case 5:
      h = hL + v * (HGX8(t) - hL);
      break;
    case 7:
      h = v >= 0.0 ? HSVX8(static_cast<float>(t + v), t) : HGX8(t) + CPSV8(t, t) * v;
      break;
    default:
      return std::nullopt;
    }
    // A liquid's (below hL) is its temperature's, which a loop finds.
    if (!(h >= hL)) return std::nullopt;
    const double sub = (hL - h) / CPLX8(t);
    return std::isfinite(sub) ? std::optional<float>{static_cast<float>(sub)} : std::nullopt;
  } catch (const RunStop&) {
    return std::nullopt;
  }
}

// The state of TS ts of the vapour whose H, V or S (index f) is vf, its
// temperature by two Newton steps on that given along the isobar from t
// (the temperature of a vapour near it), and its own state: within the
// loops' tolerance of the state a solve by TS with that given fixes; none
// where it is no vapour.
std::optional<StateF> vapourNear(int f, float vf, float ts, double t, bool pGiven) {
  try {
    for (int k = 0; k < 2; ++k) {
      const VapourAtT w = vapourOnIsobar(t, ts);
      const double tr = t + 459.67;
      const double g = f == 4 ? w.h : f == 6 ? w.v : w.s;
      const double slope = f == 4 ? CPSV8(t, ts) : f == 9 ? CPSV8(t, ts) / tr : w.v / tr;
      t += (static_cast<double>(vf) - g) / slope;
      if (!std::isfinite(t)) return std::nullopt;
    }
    StateF u{};
    u.T = static_cast<float>(t);
    u.TS = ts;
    if (!(u.T > u.TS && u.T <= 600.0f)) return std::nullopt;
    u.P = static_cast<float>(PSATX8(ts));
    return ownState(u, pGiven);
  } catch (const RunStop&) {
    return std::nullopt;
  }
}

// The two-phase state of TS ts whose quality the given of index f (value
// vf) names (by the lever rule for H, V and S, hG + cpV SPH and hL - cpL SUB
// by the liquid's single-precision specific heat for the superheat and
// subcooling), and its own state; none where that quality lies outside
// (0, 1).
std::optional<StateF> twoPhaseNear(int f, float vf, float ts, bool pGiven) {
  try {
    const double t = ts, v = vf;
    const double x = f == 8 ? -CPLX8(t) * v / (HGX8(t) - HLX8(t)) : qualityOfGiven(f, v, t);
    if (!(x > 0.0 && x < 1.0)) return std::nullopt;
    StateF u{};
    u.T = u.TS = ts;
    u.X = static_cast<float>(x);
    u.P = static_cast<float>(PSATX8(t));
    return ownState(u, pGiven);
  } catch (const RunStop&) {
    return std::nullopt;
  }
}

} // namespace

// A near miss m (a state whose givens read back as its solve left them, one
// copied, say, but not from its own state): the state of the givens about
// its saturation temperature, where a solve's tolerance or the stepped
// specific heat of the liquid a SUB is made with left it. Either given fixes
// a state by TS (a P or TS given fixes none: it is the other's turn), and
// the other, as that state makes it (made), is sought to read back, by
// each given in turn:
// - by secant steps on made from m's TS (where made is smooth they land on
//   its crossing, whose floats are tried);
// - then by the bisection of made within 0.01, 0.1 or 1 F of m's TS down to
//   neighbouring single-precision TS and the scan of the floats and the
//   spread from there (onSinglePrecisionTS);
// - then by the TS every kNearMissStep F within kNearMissReach F of m's,
//   nearest first: a SUB made with the liquid's stepped specific heat takes
//   a few levels a tenth of a degree apart from one single-precision TS to
//   the next (R-290's two-phase states at TS -235 F by SPH with SUB), which
//   slide past the given as TS changes, so that only some TS a few
//   hundredths of a degree apart read it back;
// and last by either, likewise about the crossing of made within 0.01, 0.1, 1 or
//   kNearMissWindow F of m's TS, its ends drawn in to where made is a state
//   (R-22's vapour at 599.9 F of TS -190 F, which every start's loop by SPH
//   with SUB leaves at TS -191.4 F).
// Each TS where made reads the given back is solved by TS with the first
// (kNearMissTries at most in a scan): an answer where both givens read back
// from its own state. The givens fix in turn first those whose solve needs
// no loop, then H, V or S, last a negative SUB, but one with which the
// other moves by kRough times its tolerance or more over the floats above
// m's TS after one with which it moves less. A search about the same TS
// that gave nothing is not made again within the request.
constexpr int kSecantSteps = 8;
constexpr int kSecantFloats = 2;
constexpr double kSecantNear = 25.0;
constexpr int kRoughFloats = 2;
constexpr double kRough = 25.0;
constexpr double kNearMissWindow = 3.0;
// The bisection's scan: its floats and spread, and none of the wide steps,
// which the samples take.
constexpr ScanSteps kNearMissScan{32, 32, 0};
constexpr double kNearMissStep = 0.0025;
constexpr double kNearMissReach = 0.2;
constexpr int kNearMissTries = 8;
bool FixRequest::nearAMiss(StateF& m) {
  const SearchedMiss key{m.TS, c.coldestLoopTS, c.searchingLastResort};
  if (std::find(searchedMisses.begin(), searchedMisses.end(), key) != searchedMisses.end())
    return false;
  // Its solves without the solvers' fallbacks, which the closing pass
  // turns on: a search about a TS gives what it gave, whichever solve
  // missed near it.
  struct WithoutFallbacks {
    Context& c;
    const bool on;
    ~WithoutFallbacks() { c.closingFallbacks = on; }
  } withoutFallbacks{c, c.closingFallbacks};
  c.closingFallbacks = false;
  double from = 0.0, to = 0.0;
  try {
    if (pure) {
      from = lowestLiquidTemperature();
      to = static_cast<double>(TCRITX(c.mxNref));
    } else {
      float tcrit = 0.0f;
      TCRITMX(tcrit);
      from = c.mxBlend->satt1;
      to = std::min(tcrit, c.mxBlend->satt2);
    }
  } catch (const RunStop&) {
    return false;
  }
  if (!(from < to)) return false;
  const bool pGiven = idx1 == 3 || idx2 == 3;
  // The state of TS ts with the given (f, vf), as a fresh solve fixes it,
  // and its own state; none where it is no state.
  const auto solved = [&](float ts, int f, float vf) -> std::optional<StateF> {
    StateF u{};
    u.TS = ts;
    member(u, f) = vf;
    int ust = 0;
    freshSolverState(c);
    c.retryingFromSaturatedStart = false;
    try {
      STATE_REF_MIX(u, name, 2, f, 0, 0, ust);
      if (ust != 1 && ust != 2) return ownState(u, pGiven);
    } catch (const RunStop&) {
    }
    return std::nullopt;
  };
  // The given of index other as the state of TS ts with the given (f, vf)
  // makes it: its own state's, or, where it follows from ts and the given
  // without a loop (a SUB, a two-phase state near a two-phase m) or the
  // state is a vapour near m's (m's temperature giving its start), within
  // the loops' tolerance of it.
  const bool twoPhase = m.T == m.TS && m.X > 0.0f && m.X < 1.0f;
  const auto madeBy = [&](int f, float vf, int other, float ts) {
    if (const auto sub = pure && other == 8 ? subcoolingOf(f, vf, ts) : std::nullopt) return *sub;
    const bool vapour = pure && m.T > m.TS && (f == 4 || f == 6 || f == 9);
    if (auto near = vapour ? vapourNear(f, vf, ts, m.T, pGiven) : std::nullopt)
      return member(*near, other) + 0.0f;
    if (auto near = pure && twoPhase && f >= 4 ? twoPhaseNear(f, vf, ts, pGiven) : std::nullopt)
      return member(*near, other) + 0.0f;
    auto own = solved(ts, f, vf);
    return own ? member(*own, other) + 0.0f : std::numeric_limits<float>::quiet_NaN();
  };
  // The givens that fix a state by TS, in turn: first those whose solve
  // needs no loop (T, X, SPH, a SUB of 0 or more), then H, V or S, last a
  // negative SUB, which names its TS only to within the steps of the
  // liquid's specific heat it is made with; but one with which the other
  // moves by kRough times its tolerance or more over the two
  // single-precision TS above m's (which it then reads back on few of
  // them: a large negative SUB, say) after one with which it moves less.
  struct Fixing {
    int f;
    float vf;
    int other;
    float vOther;
    int order;
    // How many times its tolerance the other moves over those TS where
    // that is kRough or more (infinity where one of them gives no state),
    // else -1.
    double rough;
  };
  std::array<Fixing, 2> fixings{};
  std::size_t count = 0;
  for (const auto& [f, vf, other, vOther] :
       {std::tuple{idx1, v1, idx2, v2}, std::tuple{idx2, v2, idx1, v1}}) {
    if (f == 2 || f == 3) continue;
    const int order = f == 1 || f == 5 || f == 7 || (f == 8 && vf >= 0.0f) ? 0 : f == 8 ? 2 : 1;
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    float ts = m.TS;
    // (With a P or TS given the other alone fixes: no order to find.)
    const bool alone = idx1 == 2 || idx1 == 3 || idx2 == 2 || idx2 == 3;
    for (int j = 0; !alone && j <= kRoughFloats;
         ++j, ts = std::nextafter(ts, std::numeric_limits<float>::infinity())) {
      const float v = madeBy(f, vf, other, ts);
      lo = std::isfinite(v) ? std::min(lo, v) : -std::numeric_limits<float>::infinity();
      hi = std::isfinite(v) ? std::max(hi, v) : std::numeric_limits<float>::infinity();
    }
    const double rough = static_cast<double>(hi - lo) / tolerance(other, vOther);
    fixings[count++] = {f, vf, other, vOther, order, rough >= kRough ? rough : -1.0};
  }
  std::stable_sort(fixings.begin(), fixings.begin() + count, [](const Fixing& a, const Fixing& b) {
    return a.rough != b.rough ? a.rough < b.rough : a.order < b.order;
  });
  StateF t{};
  int st = 0;
  const auto made = [&](const Fixing& k, float ts) { return madeBy(k.f, k.vf, k.other, ts); };
  const auto fix = [&](const Fixing& k, float ts) {
    return fixedByTS(c, t, name, ts, k.f, k.vf, idx1, v1, idx2, v2, st);
  };
  // The TS every kNearMissStep F within kNearMissReach F of centre, nearest
  // first, where made by fixing k reads its given back, solved by TS with
  // its first (kNearMissTries at most).
  const auto sampledAbout = [&](const Fixing& k, double centre) {
    int tries = 0;
    for (int j = 0;
         tries < kNearMissTries && j <= 2 * static_cast<int>(kNearMissReach / kNearMissStep); ++j) {
      const double step = kNearMissStep * static_cast<double>((j + 1) / 2);
      const auto ts = static_cast<float>(centre + (j % 2 == 1 ? step : -step));
      if (static_cast<double>(ts) < from || static_cast<double>(ts) > to ||
          !readsBack(k.other, made(k, ts), k.vOther))
        continue;
      ++tries;
      if (fix(k, ts)) return true;
    }
    return false;
  };
  const double hint = std::clamp(static_cast<double>(m.TS), from, to);
  // Secant steps on made less the given from the hint and a thousandth of a
  // degree above, each to a float (kSecantSteps at most, within
  // kNearMissWindow F of it); where one lands within kSecantNear times the
  // tolerance of the given, that float where made reads it back, then the
  // kSecantFloats each side where it does, solved by TS with the first.
  const auto secantFrom = [&](const Fixing& k) {
    const auto off = [&](double ts) {
      return static_cast<double>(made(k, static_cast<float>(ts))) - static_cast<double>(k.vOther);
    };
    double a = hint, fa = off(a), b = std::min(to, hint + 1e-3), fb = off(b);
    for (int j = 0; j < kSecantSteps && std::isfinite(fa) && std::isfinite(fb) && fa != fb; ++j) {
      const double next = b - fb * (b - a) / (fb - fa);
      if (!(std::fabs(next - hint) <= kNearMissWindow) || next < from || next > to) return false;
      a = b;
      fa = fb;
      b = next;
      b = static_cast<float>(b);
      fb = off(b);
      if (!(std::fabs(fb) <= kSecantNear * tolerance(k.other, k.vOther))) continue;
      // Near the crossing: b's float, then its neighbours.
      if (std::fabs(fb) <= tolerance(k.other, k.vOther) && fix(k, static_cast<float>(b)))
        return true;
      float up = static_cast<float>(b), down = up;
      for (int e = 1; e <= 2 * kSecantFloats; ++e) {
        float& side = e % 2 == 1 ? up : down;
        side = std::nextafter(side, e % 2 == 1 ? std::numeric_limits<float>::infinity()
                                               : -std::numeric_limits<float>::infinity());
        if (readsBack(k.other, made(k, side), k.vOther) && fix(k, side)) return true;
      }
    }
    return false;
  };
  // The bisection from m's TS and the scan of its floats and spread.
  const auto bisectedFrom = [&](const Fixing& k) {
    return onSinglePrecisionTS(
        {m.TS}, false, from, to, k.other, k.vOther, [&](float ts) { return made(k, ts); },
        [&](float ts) { return fix(k, ts); }, nullptr, nullptr, false, nullptr, kNearMissScan);
  };
  // By each fixing in turn: secant steps on made from m's TS (where made is
  // smooth they land on its crossing, whose floats are tried); the bisection
  // from there; the samples about m's TS.
  for (std::size_t n = 0; n < count; ++n)
    if (secantFrom(fixings[n]) || bisectedFrom(fixings[n]) || sampledAbout(fixings[n], hint)) {
      m = t;
      return true;
    }
  for (std::size_t n = 0; n < count; ++n) {
    const Fixing& k = fixings[n];
    const auto off = [&](double ts) {
      return static_cast<double>(made(k, static_cast<float>(ts))) - static_cast<double>(k.vOther);
    };
    const double fh = off(hint);
    for (const double w : {0.01, 0.1, 1.0, kNearMissWindow}) {
      // Each end drawn in towards the hint to where made is a state.
      double ends[2] = {std::max(from, hint - w), std::min(to, hint + w)};
      double fe[2] = {off(ends[0]), off(ends[1])};
      for (int e = 0; e < 2 && std::isfinite(fh); ++e) {
        double good = hint, bad = ends[e];
        for (int j = 0; j < 30 && !std::isfinite(fe[e]) && std::fabs(bad - good) > 1e-6; ++j) {
          const double mid = 0.5 * (good + bad), fm = off(mid);
          (std::isfinite(fm) ? good : bad) = mid;
          if (std::isfinite(fm)) {
            ends[e] = mid;
            fe[e] = fm;
          }
        }
      }
      const auto root =
          fe[0] * fe[1] <= 0.0 ? rootWithin(ends[0], ends[1], off, 1e-5) : std::optional<double>{};
      if (root && std::fabs(*root - hint) > kNearMissReach / 2 && sampledAbout(k, *root)) {
        m = t;
        return true;
      }
      if (root) break;
    }
  }
  searchedMisses.push_back(key);
  return false;
}

// Last, for two of V, SPH, SUB and S (whose loops follow lines that turn
// or kink where states lie) and H with V or S (whose loop on TS, on the
// given's relative error, stalls just above the bubble line, where the
// volume of a two-phase state changes by tenths of its own over 1e-5 F),
// X with V or S, and TS or P with S (whose liquid loop stalls where the
// liquid's entropy hardly changes with its temperature: R-717's at -299 F,
// R-152a's at -185.5 F, just above their coldest liquids),
// the state a loop ended on unsettled, as the pair that fixes it from its
// own temperatures gives it: an answer where that state reads both givens
// back.
bool FixRequest::settledNearTheLoops() {
  bool ok = false;
  if (unsettled) nearest.push_back(*unsettled);
  const int lo = std::min(idx1, idx2), hi = std::max(idx1, idx2);
  // For V with S, whose loops can land on the saturated vapour of a cold
  // two-phase state, the cold two-phase state of both givens.
  if (!ok && pure && lo == 6 && hi == 9)
    if (const auto near = coldTwoPhaseOfVolumeAndEntropy(idx1 == 6 ? v1 : v2, idx1 == 6 ? v2 : v1))
      nearest.push_back(*near);
  // (S with a negative SPH only where the line's two-phase rows come near
  // the given S.)
  if (!ok && pure && lo == 7 && hi == 9 &&
      pureTwoPhaseSuperheatLineNears(c.mxNref, idx1 == 9 ? v1 : v2, idx1 == 9 ? v2 : v1))
    if (const auto near = twoPhaseOfEntropyAndSuperheat(idx1 == 9 ? v1 : v2, idx1 == 9 ? v2 : v1))
      nearest.push_back(*near);
  if (!ok && pure && lo == 6 && hi == 8)
    if (const auto near = twoPhaseOfVolumeAndSubcooling(idx1 == 6 ? v1 : v2, idx1 == 6 ? v2 : v1))
      nearest.push_back(*near);
  // Then: for V with S of a liquid, the saturated
  // liquid of that volume; for S with a negative SUB, the two-phase state;
  // for V with a negative SPH, the liquid; for X with V or S, the liquid or
  // the vapour of that extended quality.
  const bool searched = (lo == 6 && (hi == 7 || hi == 9)) || (lo == 8 && hi == 9) ||
                        (lo == 5 && (hi == 6 || hi == 9));
  if (!ok && pure && searched) {
    const float a = lo == idx1 ? v1 : v2, b = lo == idx1 ? v2 : v1;
    if (lo == 6 && hi == 9)
      if (const auto near = saturatedLiquidOfVolume(a)) nearest.push_back(*near);
    if (lo == 8)
      if (const auto near = twoPhaseOfEntropyAndSubcooling(b, a)) nearest.push_back(*near);
    if (lo == 6 && hi == 7)
      if (const auto near = liquidOfVolumeAndSuperheat(a, b)) nearest.push_back(*near);
    if (lo == 5)
      if (const auto near = a < 0.0f ? liquidOfQuality(a, hi, b) : vapourOfQuality(a, hi, b))
        nearest.push_back(*near);
  }
  if (lo >= 6 || (lo == 4 && (hi == 6 || hi == 9)) || (lo == 5 && (hi == 6 || hi == 9)) ||
      ((lo == 2 || lo == 3) && hi == 9))
    for (const StateF& near : nearest)
      if (!ok && pure) ok = settle(c, s, name, near, idx1, v1, idx2, v2, istat);
  return ok;
}

// SPH or S with SUB, last: about each state the searches left (the nearest
// approach of the line of the smooth specific heat of the liquid, a state
// a loop ended on), the states by TS with the given SUB every 0.05 F within
// 1 F of its TS, nearest first: the given SUB, made with the liquid's
// stepped specific heat (whose steps move S by up to 3e-4 Btu/lb-R along
// the line), can put the other beyond its tolerance from every state of the
// smooth line (R-717 at TS -150 F and quality 0.5, S 9e-5 Btu/lb-R below its
// least; R-404A's vapour at TS -190 F with SPH 100, 6e-5; R-12's at TS -185
// F with SPH 300 by SPH with SUB). An answer where both read back. (Made
// only where the state at the TS itself held the other within six times its
// tolerance, it left states of the givens unanswered: R-717's vapour at
// 600 F of TS -90 F and R-32's of TS -165 F by S with SUB.)
bool FixRequest::bySubcoolingAboutTheNearest() {
  bool ok = false;
  if (!ok && pure && ((lo == 7 && hi == 8) || (lo == 8 && hi == 9))) {
    const float sub = idx1 == 8 ? v1 : v2;
    const auto bySubcooling = [&](float ts) {
      istat = 0;
      freshSolverState(c);
      c.retryingFromSaturatedStart = false;
      s = StateF{};
      s.TS = ts;
      s.SUB = sub;
      try {
        STATE_REF_MIX(s, name, 2, 8, 0, 0, istat);
      } catch (const RunStop&) {
        return false;
      }
      return istat != 1 && istat != 2;
    };
    std::vector<float> about;
    for (const StateF& near : nearest)
      about.push_back(near.TS);
    for (const float ts0 : about) {
      for (int k = 0; k <= 40 && !ok; ++k) {
        const float ts = ts0 + 0.05f * static_cast<float>(k % 2 == 0 ? k / 2 : -(k + 1) / 2);
        ok = bySubcooling(ts) && answers(s, istat, idx1, v1, idx2, v2);
      }
    }
  }
  return ok;
}

} // namespace lnw::fluvap::search
