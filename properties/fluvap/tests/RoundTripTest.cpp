// A state fixed by one pair of givens is read back through every other pair
// that names it, for every pure refrigerant the correlations compute: a
// superheated vapour, a two-phase state and a subcooled liquid, each at a
// saturation temperature within the refrigerant's range. The state must come
// back within 0.02 F, 0.02 % of P, 0.02 Btu/lb and 5e-5 Btu/lb-R.
//
// One kind of given cannot name its state that closely. A subcooling is a
// measured quantity only for a subcooled liquid, a superheat only for a
// superheated vapour; elsewhere each is an extrapolation, (hL - H) / cpL or
// (H - hG) / cpV, and the saturation temperature is found where that
// extrapolation takes the given value. cpL is a difference of two
// single-precision enthalpies, so the extrapolated subcooling of a fixed
// state jumps by up to some hundredths of a degree from one saturation
// temperature to the next; where the extrapolation also hardly changes with
// the saturation temperature (a superheat inside the dome along a line of
// constant H can move by less than 0.001 F per F), the same holds for a
// superheat. Several saturation temperatures then answer to the same given,
// and no solver can tell which of them the state had. For these pairs, and
// only where that spread exceeds the tolerances, the saturation temperature
// must come back within the spread (measured around the state from the
// library's own answers, see resolution()), and the whole state must be the
// one its saturation temperature and the other given fix. So for a vapour's
// T with H: at low pressure the vapour's enthalpy at T changes by less than
// a unit in the last place of a single-precision H over hundredths of a
// degree of its saturation temperature.
//
// Some pairs name two states of a region (see twins()). Each request starts
// as the first request of a run, whatever came before, so such a pair gives
// one of them every time: the state, or its twin, which reads both givens
// back and is the state its own TS and X fix.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"

using lnw::fluvap::test::rprop;

namespace {

using lnw::fluvap::test::departure;
using lnw::fluvap::test::stateOf;
using State = lnw::fluvap::test::StateValues;
constexpr int kT = 1, kTS = 2, kP = 3, kH = 4, kX = 5, kV = 6, kSPH = 7, kSUB = 8, kS = 9;

enum class Region { Vapour, TwoPhase, Liquid };

float at(const State& s, int index) { return s[static_cast<std::size_t>(index - 1)]; }
const char* code(int index) {
  return lnw::fluvap::test::kStateCodes[static_cast<std::size_t>(index - 1)];
}

// The given of pair (i, j) that is an extrapolated subcooling or superheat
// for a state of region r (0 when neither is). With TS or P as the other
// given the saturation temperature is given, and the pair is exact.
int extrapolatedGiven(Region r, int i, int j) {
  if (i == kTS || i == kP) return 0;
  if (r == Region::Vapour && i == kT && j == kH) return kH;
  if (r != Region::Liquid && (i == kSUB || j == kSUB)) return kSUB;
  if (r != Region::Vapour && (i == kSPH || j == kSPH)) return kSPH;
  return 0;
}

// Pairs that name two states of region r: a liquid's superheat with T, H, V
// or S is also that of a two-phase state (whose superheat runs from the
// bubble point's down to 0), a vapour's H with X (X above 1) is that of
// vapours at two saturation temperatures, and inside the dome H with SPH
// meets the line of that superheat twice.
bool twins(Region r, int i, int j) {
  if (r == Region::Liquid)
    return (j == kSPH && (i == kT || i == kH || i == kV)) || (i == kSPH && j == kS);
  if (r == Region::Vapour) return i == kH && j == kX;
  return i == kH && j == kSPH;
}

using lnw::fluvap::test::readsBack;

bool names(Region r, int i, int j) {
  if (i == kTS && j == kP) return false;
  if (r == Region::TwoPhase) return !(i == kT && (j == kTS || j == kP));
  if (r == Region::Liquid) {
    const auto liquidOnly = [](int k) { return k == kT || k == kH || k == kV || k == kS; };
    return !(liquidOnly(i) && liquidOnly(j));
  }
  return true;
}

// How closely the extrapolated given k names the saturation temperature of
// the state ref whose other given is g: the value of k that TS with g gives,
// sampled at 41 saturation temperatures within 0.02 F of the state's, departs
// from its straight line by at most some noise; that noise over the line's
// slope is the spread of saturation temperatures that answer to one value.
double resolution(const std::string& name, const State& ref, int g, int k) {
  constexpr int kSamples = 41;
  const float ts = at(ref, kTS);
  std::vector<double> dt, v;
  for (int n = 0; n < kSamples; ++n) {
    const double d = 0.02 * (2.0 * n / (kSamples - 1) - 1.0);
    dt.push_back(d);
    v.push_back(
        rprop(name.c_str(), "TS", code(g), code(k), ts + static_cast<float>(d), at(ref, g)));
  }
  const float wide = 0.5f;
  const double slope = (rprop(name.c_str(), "TS", code(g), code(k), ts + wide, at(ref, g)) -
                        rprop(name.c_str(), "TS", code(g), code(k), ts - wide, at(ref, g))) /
                       (2.0 * wide);
  double noise = 0.0;
  for (int n = 0; n < kSamples; ++n)
    noise = std::max(noise, std::fabs(v[static_cast<std::size_t>(n)] - at(ref, k) -
                                      slope * dt[static_cast<std::size_t>(n)]));
  return noise / std::fabs(slope);
}

struct Origin {
  int number; // refrigerant number 1..21
  Region region;
};

void PrintTo(const Origin& o, std::ostream* os) {
  static const char* const kRegion[] = {"vapour", "two-phase", "liquid"};
  *os << lnw::fluvap::pureName(o.number) << " " << kRegion[static_cast<int>(o.region)];
}

std::vector<Origin> origins() {
  std::vector<Origin> v;
  for (int n = 1; n <= lnw::fluvap::kPureCount; ++n)
    if (lnw::fluvap::coefficientsSupplied(n))
      for (Region r : {Region::Vapour, Region::TwoPhase, Region::Liquid})
        v.push_back({n, r});
  return v;
}

class RoundTrip : public ::testing::TestWithParam<Origin> {};

TEST_P(RoundTrip, EveryPairGivesTheSameState) {
  const Origin& o = GetParam();
  lnw::fluvap::resetContext();
  std::string name = lnw::fluvap::pureName(o.number);
  while (name.back() == ' ')
    name.pop_back();
  // A saturation temperature two fifths of the way from -40 F to the
  // critical temperature.
  const float tc = lnw::fluvap::TCRITX(o.number);
  const float ts = std::round(-40.0f + 0.4f * (tc + 40.0f));
  State ref{};
  switch (o.region) {
  case Region::Vapour: {
    const State fix = stateOf(name, "TS", "SPH", ts, 20.0f);
    ref = stateOf(name, "T", "P", fix[0], fix[2]);
    ASSERT_GT(ref[6], 5.0f);
    break;
  }
  case Region::TwoPhase:
    ref = stateOf(name, "TS", "X", ts, 0.4f);
    ASSERT_NEAR(ref[4], 0.4f, 1e-6f);
    break;
  case Region::Liquid:
    ref = stateOf(name, "TS", "SUB", ts, 5.0f);
    ASSERT_NEAR(ref[7], 5.0f, 1e-4f);
    break;
  }
  for (float v : ref)
    ASSERT_NE(v, lnw::fluvap::kRpropErrorValue);
  int checked = 0, spread = 0, twin = 0;
  for (int i = 1; i <= 9; ++i) {
    for (int j = i + 1; j <= 9; ++j) {
      if (!names(o.region, i, j)) continue;
      const State got = stateOf(name, code(i), code(j), at(ref, i), at(ref, j));
      const std::string pair = std::string(code(i)) + "+" + code(j);
      ++checked;
      const std::string off = departure(got, ref);
      if (off.empty()) continue;
      if (twins(o.region, i, j)) {
        // The twin: both givens read back, and the state its TS and X fix.
        EXPECT_TRUE(readsBack(i, at(got, i), at(ref, i)) && readsBack(j, at(got, j), at(ref, j)))
            << pair << ": " << off;
        const std::string offOwn =
            departure(got, stateOf(name, "TS", "X", at(got, kTS), at(got, kX)));
        EXPECT_TRUE(offOwn.empty()) << pair << " against its own TS and X: " << offOwn;
        ++twin;
        continue;
      }
      const int k = extrapolatedGiven(o.region, i, j);
      if (k == 0) {
        ADD_FAILURE() << pair << ": " << off;
        continue;
      }
      // The given k names TS only to within its resolution: TS within that
      // spread, and the state the one that TS and the other given fix.
      const int g = i == k ? j : i;
      const double r = resolution(name, ref, g, k);
      EXPECT_NEAR(at(got, kTS), at(ref, kTS), 0.02 + r) << pair << ": " << off;
      const State own = stateOf(name, "TS", code(g), at(got, kTS), at(ref, g));
      const std::string offOwn = departure(got, own);
      EXPECT_TRUE(offOwn.empty()) << pair << " against its own TS: " << offOwn;
      ++spread;
    }
  }
  EXPECT_GE(checked, 18);
  // Most pairs meet the tolerances outright.
  EXPECT_LE(spread + twin, checked / 4);
}

INSTANTIATE_TEST_SUITE_P(PureRefrigerants, RoundTrip, ::testing::ValuesIn(origins()));

} // namespace
