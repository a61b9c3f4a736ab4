// A state fixed by one pair of givens is read back through every other pair
// that names it, for every pure refrigerant the correlations compute: a
// superheated vapour, a two-phase state and a subcooled liquid, each at a
// saturation temperature within the refrigerant's range. The state must come
// back within 0.02 F, 0.02 % of P, 0.02 Btu/lb and 5e-5 Btu/lb-R.
//
// A subcooling is a measured quantity only for a subcooled liquid, a
// superheat only for a superheated vapour; elsewhere each is an extrapolation
// over hundreds of degrees, (hL - H) / cpL or (H - hG) / cpV, whose
// single-precision specific heat carries a noise larger than the solvers'
// tolerances. Such a given is refused (-909.09) or answered approximately;
// the pairs that take one are only required to answer finitely.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"

using lnw::fluvap::test::rprop;

namespace {

const std::array<const char*, 9> kCodes{"T", "TS", "P", "H", "X", "V", "SPH", "SUB", "S"};
constexpr int kT = 1, kTS = 2, kP = 3, kH = 4, kV = 6, kS = 9;

enum class Region { Vapour, TwoPhase, Liquid };

using State = std::array<float, 9>;

State stateOf(const std::string& name, const char* g1, const char* g2, float v1, float v2) {
  State s{};
  for (std::size_t k = 0; k < kCodes.size(); ++k)
    s[k] = rprop(name.c_str(), g1, g2, kCodes[k], v1, v2);
  return s;
}

// Pairs that cannot name a state of the region. TS and P are one value
// everywhere; inside the dome T is that value too. A liquid's H, V and S are
// those of the saturated liquid at T, so no two of T, H, V and S fix its
// pressure.
bool extrapolated(Region r, int i, int j) {
  const auto either = [i, j](int k) { return i == k || j == k; };
  constexpr int kSPH = 7, kSUB = 8;
  return (r != Region::Liquid && either(kSUB)) || (r != Region::Vapour && either(kSPH));
}

bool names(Region r, int i, int j) {
  if (i == kTS && j == kP) return false;
  if (r == Region::TwoPhase) return !(i == kT && (j == kTS || j == kP));
  if (r == Region::Liquid) {
    const auto liquidOnly = [](int k) { return k == kT || k == kH || k == kV || k == kS; };
    return !(liquidOnly(i) && liquidOnly(j));
  }
  return true;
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
  int checked = 0;
  for (int i = 1; i <= 9; ++i) {
    for (int j = i + 1; j <= 9; ++j) {
      if (!names(o.region, i, j)) continue;
      const char* g1 = kCodes[static_cast<std::size_t>(i - 1)];
      const char* g2 = kCodes[static_cast<std::size_t>(j - 1)];
      const State got = stateOf(name, g1, g2, ref[static_cast<std::size_t>(i - 1)],
                                ref[static_cast<std::size_t>(j - 1)]);
      const std::string pair = std::string(g1) + "+" + g2;
      if (extrapolated(o.region, i, j)) {
        for (float v : got)
          EXPECT_TRUE(std::isfinite(v)) << pair;
        continue;
      }
      EXPECT_NEAR(got[0], ref[0], 0.02f) << pair << " T";
      EXPECT_NEAR(got[2], ref[2], 2e-4f * ref[2]) << pair << " P";
      EXPECT_NEAR(got[3], ref[3], 0.02f) << pair << " H";
      EXPECT_NEAR(got[8], ref[8], 5e-5f) << pair << " S";
      ++checked;
    }
  }
  EXPECT_GE(checked, 18);
}

INSTANTIATE_TEST_SUITE_P(PureRefrigerants, RoundTrip, ::testing::ValuesIn(origins()));

} // namespace
