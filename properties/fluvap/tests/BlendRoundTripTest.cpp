// The shipped R-407C: a state fixed by one pair of givens is read back
// through every other pair that names it, a superheated vapour, a two-phase
// state and a subcooled liquid at saturation temperatures from -40 to 140 F,
// with a vapour far above its dew point and one above the critical
// temperature. Each request starts, as Rprop's requests do, from the state
// the previous one left. The state must come back within 0.02 F, 0.02 % of
// P, 0.02 Btu/lb and 5e-5 Btu/lb-R.
//
// Pairs that do not name a blend's state, left out:
// - TS with P: refused for every refrigerant.
// - Inside the dome T with TS: T is TS.
// - A subcooled liquid, any two of T, H, V and S: the tables hold no
//   compressed liquid, so H, V and S are those of the saturated liquid at T
//   and say nothing of the saturation temperature.
// - A subcooled liquid, T with SPH: its superheat (H - hV) / cpV at the bubble
//   line, with the incipient vapour's hV and cpV, rises with the saturation
//   temperature, so it lies above the bubble-point liquid's superheat at T and
//   the two-phase state at T with the same superheat shares the pair; the
//   previous request picks one (TwinStates below).
// - A vapour with its dew point near the critical temperature (from about
//   140 F), V with SUB: its subcooling has a two-phase twin of the same
//   volume; no state of the set is there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "BlendTables.h"
#include "Context.h"
#include "TestSupport.h"
#include "fluvap/Rprop.h"

namespace lnw::fluvap {
namespace {

using test::departure;
using test::rprop;
using State = test::StateValues;
constexpr int kT = 1, kTS = 2, kP = 3, kH = 4, kX = 5, kV = 6, kSPH = 7, kSUB = 8, kS = 9;

float at(const State& s, int index) { return s[static_cast<std::size_t>(index - 1)]; }
const char* code(int index) { return test::kStateCodes[static_cast<std::size_t>(index - 1)]; }

State stateOf(const char* g1, const char* g2, float v1, float v2) {
  return test::stateOf("R407C", g1, g2, v1, v2);
}

bool real(const State& s) {
  for (float v : s)
    if (!std::isfinite(v) || v == kRpropErrorValue) return false;
  return true;
}

enum class Region { Vapour, TwoPhase, Liquid };

struct Origin {
  Region region;
  float ts;
  float given; // SPH, X or SUB with TS
};

void PrintTo(const Origin& o, std::ostream* os) {
  static const char* const kRegion[] = {"vapour", "two-phase", "liquid"};
  *os << kRegion[static_cast<int>(o.region)] << " at TS " << o.ts << " (" << o.given << ")";
}

bool names(Region r, int i, int j) {
  if (i == kTS && j == kP) return false;
  if (r == Region::TwoPhase) return !(i == kT && j == kTS);
  if (r == Region::Liquid) {
    const auto liquidOnly = [](int k) { return k == kT || k == kH || k == kV || k == kS; };
    return !(liquidOnly(i) && liquidOnly(j)) && !(i == kT && j == kSPH);
  }
  return true;
}

class ShippedBlend : public ::testing::Test {
protected:
  void SetUp() override {
    ::setenv(kTablesVariable, FLUVAP_SOURCE_TABLES, 1);
    clearBlendCache();
    resetContext();
  }
  void TearDown() override {
    ::unsetenv(kTablesVariable);
    clearBlendCache();
  }
};

class BlendRoundTrip : public ShippedBlend, public ::testing::WithParamInterface<Origin> {};

TEST_P(BlendRoundTrip, EveryPairGivesTheSameState) {
  const Origin& o = GetParam();
  State ref{};
  switch (o.region) {
  case Region::Vapour:
    ref = stateOf("TS", "SPH", o.ts, o.given);
    ASSERT_GT(at(ref, kX), 1.0f);
    break;
  case Region::TwoPhase:
    ref = stateOf("TS", "X", o.ts, o.given);
    ASSERT_EQ(at(ref, kT), o.ts);
    break;
  case Region::Liquid:
    ref = stateOf("TS", "SUB", o.ts, o.given);
    ASSERT_LT(at(ref, kX), 0.0f);
    break;
  }
  ASSERT_TRUE(real(ref));
  int checked = 0, answered = 0;
  for (int i = 1; i <= 9; ++i)
    for (int j = i + 1; j <= 9; ++j) {
      if (!names(o.region, i, j)) continue;
      const State got = stateOf(code(i), code(j), at(ref, i), at(ref, j));
      ++checked;
      if (real(got)) ++answered;
      const std::string off = departure(got, ref);
      EXPECT_TRUE(off.empty()) << code(i) << "+" << code(j) << ": " << off;
    }
  // 35 pairs name a vapour, 34 a two-phase state, 28 a liquid; each answers.
  const int pairs[] = {35, 34, 28};
  EXPECT_EQ(checked, pairs[static_cast<int>(o.region)]);
  EXPECT_EQ(answered, checked);
}

std::vector<Origin> origins() {
  std::vector<Origin> v;
  for (float ts : {-40.0f, 0.0f, 40.0f, 100.0f, 140.0f}) {
    v.push_back({Region::Vapour, ts, 20.0f});
    v.push_back({Region::TwoPhase, ts, 0.4f});
    v.push_back({Region::Liquid, ts, 5.0f});
  }
  v.push_back({Region::Vapour, -40.0f, 200.0f}); // 160 F, dew point 12.4 psia
  v.push_back({Region::Vapour, 140.0f, 60.0f});  // 200 F, above the critical temperature
  return v;
}

INSTANTIATE_TEST_SUITE_P(R407C, BlendRoundTrip, ::testing::ValuesIn(origins()));

// The two pairs left out above for having two states: each state of the pair
// is the answer when the previous request lies near it.
TEST_F(ShippedBlend, TwinStates) {
  // A liquid 5 F below its bubble point at -40 F, and the two-phase state at
  // its own temperature with its superheat.
  const State liquid = stateOf("TS", "SUB", -40.0f, 5.0f);
  const float t = at(liquid, kT), sph = at(liquid, kSPH);
  const State dome = stateOf("TS", "SPH", t, sph);
  ASSERT_TRUE(real(liquid) && real(dome));
  EXPECT_EQ(at(dome, kT), t);
  EXPECT_GT(at(dome, kX), 0.0f);
  EXPECT_LT(at(dome, kX), 0.05f);
  rprop("R407C", "TS", "SUB", "T", -40.0f, 5.0f);
  EXPECT_TRUE(departure(stateOf("T", "SPH", t, sph), liquid).empty());
  rprop("R407C", "TS", "X", "T", t, 0.5f);
  EXPECT_TRUE(departure(stateOf("T", "SPH", t, sph), dome).empty());

  // A vapour 20 F above its 160 F dew point, and a two-phase state near
  // 117 F with the same volume and subcooling.
  const State vapour = stateOf("TS", "SPH", 160.0f, 20.0f);
  ASSERT_TRUE(real(vapour));
  rprop("R407C", "TS", "X", "T", 115.0f, 0.5f);
  const State twin = stateOf("V", "SUB", at(vapour, kV), at(vapour, kSUB));
  ASSERT_TRUE(real(twin));
  EXPECT_NEAR(at(twin, kT), 117.1f, 0.5f);
  EXPECT_GT(at(twin, kX), 0.0f);
  EXPECT_LT(at(twin, kX), 1.0f);
  const State check = stateOf("TS", "X", at(twin, kTS), at(twin, kX));
  EXPECT_NEAR(at(check, kV), at(vapour, kV), 1e-5f * at(vapour, kV));
  EXPECT_NEAR(at(check, kSUB), at(vapour, kSUB), 1e-3f);
  rprop("R407C", "TS", "SPH", "T", 160.0f, 20.0f);
  EXPECT_TRUE(departure(stateOf("V", "SUB", at(vapour, kV), at(vapour, kSUB)), vapour).empty());
}

} // namespace
} // namespace lnw::fluvap
