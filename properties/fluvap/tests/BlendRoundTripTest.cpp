// The shipped R-407C: a state fixed by one pair of givens is read back
// through every other pair that names it, a superheated vapour, a two-phase
// state and a subcooled liquid at saturation temperatures from -40 to 140 F,
// with a vapour far above its dew point and one above the critical
// temperature. Each request starts, as Rprop's requests do, from the state
// the previous one left. The state must come back within 0.02 F, 0.02 % of
// P, 0.02 Btu/lb and 5e-5 Btu/lb-R.
//
// Pairs that do not name a blend's state, left out (of the tests of the
// previous request below, each reads its givens back):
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
//
// Pairs that name two states of the set, checked as twins: a vapour's H with
// X, and above the critical temperature T with X. Each request starts as the
// first request of a run, whatever came before, so such a pair gives one of
// the two every time: the state, or its twin, which reads both givens back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BlendTables.h"
#include "Context.h"
#include "StateRef.h"
#include "TestSupport.h"
#include "fluvap/Rprop.h"

namespace lnw::fluvap {
namespace {

using test::departure;
using test::rprop;
using State = test::StateValues;
using test::at;
using test::code;
using enum test::StateIndex;

State stateOf(const char* g1, const char* g2, float v1, float v2) {
  return test::stateOf("R407C", g1, g2, v1, v2);
}

// Every value a number of this world: finite, not the sentinel, below 1e6 in
// size, the temperatures above absolute zero.
bool real(const State& s) {
  for (float v : s)
    if (!std::isfinite(v) || v == kRpropErrorValue || !(std::fabs(v) < 1.0e6f)) return false;
  return at(s, kT) > -459.67f && at(s, kTS) > -459.67f;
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

using test::ShippedBlend;

class BlendRoundTrip : public ShippedBlend, public ::testing::WithParamInterface<Origin> {};

// The critical temperature of the shipped tables, F.
constexpr float kCriticalT = 187.15f;

bool twins(Region r, const State& ref, int i, int j) {
  return r == Region::Vapour && j == kX && (i == kH || (i == kT && at(ref, kT) > kCriticalT));
}

std::string readBack(const State& s, int i1, float v1, int i2, float v2);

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
      if (!off.empty() && twins(o.region, ref, i, j)) {
        EXPECT_EQ(readBack(got, i, at(ref, i), j, at(ref, j)), "") << code(i) << "+" << code(j);
        continue;
      }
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

// The two pairs left out above for having two states: the answer is one of
// them, the same whatever request came before, even one that lies at the
// other.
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
  resetContext();
  const State first = stateOf("T", "SPH", t, sph);
  ASSERT_TRUE(real(first));
  EXPECT_TRUE(departure(first, liquid).empty() || departure(first, dome).empty());
  rprop("R407C", "TS", "SUB", "T", -40.0f, 5.0f);
  EXPECT_EQ(stateOf("T", "SPH", t, sph), first);
  rprop("R407C", "TS", "X", "T", t, 0.5f);
  EXPECT_EQ(stateOf("T", "SPH", t, sph), first);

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
  EXPECT_EQ(stateOf("V", "SUB", at(vapour, kV), at(vapour, kSUB)), twin);
}

// A saturated liquid by its (negative) superheat and H or S, solved from the
// solver's own start: the loop on TS meets at the bubble line the passes of
// the liquid and of the two-phase states and does not converge there; the
// saturation temperature of that bubble-point superheat is the state's.
TEST_F(ShippedBlend, SaturatedLiquidBySuperheatWithEnthalpyOrEntropy) {
  struct Case {
    float ts;
    int given; // kH or kS
  };
  for (const Case c : {Case{96.0f, kH}, Case{146.0f, kH}, Case{146.0f, kS}, Case{178.0f, kS}}) {
    const State liquid = stateOf("TS", "X", c.ts, 0.0f);
    ASSERT_TRUE(real(liquid)) << c.ts;
    StateF s{};
    s.SPH = at(liquid, kSPH);
    (c.given == kH ? s.H : s.S) = at(liquid, c.given);
    int istat = 0;
    STATE_REF_MIX(s, "TEST", c.given, kSPH, 0, 0, istat);
    const std::string what = "TS " + std::to_string(c.ts) + " by " + code(c.given);
    EXPECT_NE(istat, 1) << what;
    EXPECT_NEAR(s.TS, c.ts, 0.02f) << what;
    EXPECT_EQ(s.T, s.TS) << what;
    EXPECT_EQ(s.X, 0.0f) << what;
  }
}

// Beyond its tables and after unrelated requests every answer is a state of
// the tables that reads its givens back, or the request is refused
// (-909.09); a state that exists is answered whatever request came before.
// With Rprop's window the tables hold saturation temperatures from -95 to
// 180 F (the critical temperature is 187.15 F) and vapour up to 380 F.

std::string named(int index, float v) { return std::string(code(index)) + " " + std::to_string(v); }

State stateOf(int i1, int i2, float v1, float v2) { return stateOf(code(i1), code(i2), v1, v2); }

bool refused(const State& s) {
  for (float v : s)
    if (v != kRpropErrorValue) return false;
  return true;
}

// A given read back within 0.02 F, 0.02 % of P and V, 0.02 Btu/lb, 1e-4 of
// X, 0.05 F of SPH and SUB (of a liquid or a vapour these are extrapolated
// values) and 5e-5 Btu/lb-R.
bool near(int index, float got, float want) {
  switch (index) {
  case kP:
  case kV:
    return std::fabs(got - want) <= 2.0e-4f * std::fabs(want);
  case kX:
    return std::fabs(got - want) <= 1.0e-4f;
  case kSPH:
  case kSUB:
    return std::fabs(got - want) <= 0.05f;
  case kS:
    return std::fabs(got - want) <= 5.0e-5f;
  default:
    return std::fabs(got - want) <= 0.02f;
  }
}

// "" when the pair that names the state (T and P; inside the dome TS and X)
// gives it again, with the two given values.
std::string readBack(const State& s, int i1, float v1, int i2, float v2) {
  const bool dome = at(s, kT) == at(s, kTS);
  const State back =
      dome ? stateOf(kTS, kX, at(s, kTS), at(s, kX)) : stateOf(kT, kP, at(s, kT), at(s, kP));
  if (!real(back)) return "no state read back";
  const std::string off = departure(back, s);
  if (!off.empty()) return "read back as " + off;
  for (const auto& [index, value] : {std::pair{i1, v1}, std::pair{i2, v2}})
    if (!near(index, at(back, index), value))
      return std::string(code(index)) + " read back as " + std::to_string(at(back, index));
  return "";
}

using BlendOutsideTables = ShippedBlend;

TEST_F(BlendOutsideTables, StatesBeyondTheTablesAreRefused) {
  struct Case {
    const char* what;
    int i1, i2;
    float v1, v2;
  };
  const Case beyond[] = {
      {"a liquid at -1000 F", kTS, kSUB, 0.0f, 1000.0f},
      {"a liquid at -470 F", kTS, kSUB, 0.0f, 470.0f},
      {"a liquid at -96 F", kTS, kSUB, 0.0f, 96.0f},
      {"a vapour at 5000 F", kTS, kSPH, 0.0f, 5000.0f},
      {"a vapour at 2000 F", kTS, kSPH, 0.0f, 2000.0f},
      {"a vapour at 400 F", kTS, kSPH, 0.0f, 400.0f},
      {"a vapour at 400 F from T and P", kT, kP, 400.0f, 100.0f},
      {"bubble point at -200 F", kT, kX, -200.0f, 0.0f},
      {"bubble point at -100 F", kT, kX, -100.0f, 0.0f},
      {"two-phase at 185 F", kTS, kX, 185.0f, 0.5f},
      {"dew point at -100 F", kTS, kSPH, -100.0f, 20.0f},
      {"a pressure below the tables", kP, kX, 2.0f, 0.5f},
      {"an enthalpy below every liquid's", kTS, kH, 0.0f, -200.0f},
  };
  for (const Case& c : beyond) {
    ctx().state = {};
    EXPECT_TRUE(refused(stateOf(c.i1, c.i2, c.v1, c.v2))) << c.what;
  }
  // At the tables' edges the states are answered.
  const Case edges[] = {
      {"a liquid at -95 F", kTS, kSUB, 0.0f, 95.0f},
      {"a vapour at 380 F", kTS, kSPH, 0.0f, 380.0f},
      {"a vapour at 380 F from T and P", kT, kP, 380.0f, 100.0f},
      {"bubble point at -95 F", kT, kX, -95.0f, 0.0f},
      {"two-phase at 180 F", kTS, kX, 180.0f, 0.5f},
      {"dew point at -95 F", kTS, kSPH, -95.0f, 20.0f},
  };
  for (const Case& c : edges) {
    ctx().state = {};
    const State s = stateOf(c.i1, c.i2, c.v1, c.v2);
    ASSERT_TRUE(real(s)) << c.what;
    EXPECT_EQ(readBack(s, c.i1, c.v1, c.i2, c.v2), "") << c.what;
  }
}

// Subcoolings and superheats from the saturation temperatures -100, 0 and
// 50 F: each answer is a real state that reads its givens back, or the
// request is refused.
TEST_F(BlendOutsideTables, SubcoolingAndSuperheatSweep) {
  int answered = 0;
  for (float ts : {-100.0f, 0.0f, 50.0f}) {
    std::vector<std::pair<int, float>> givens;
    for (float sub = 0.0f; sub <= 800.0f; sub += 50.0f)
      givens.emplace_back(kSUB, sub);
    for (float sph = 0.0f; sph <= 5000.0f; sph += 50.0f)
      givens.emplace_back(kSPH, sph);
    for (const auto& [index, value] : givens) {
      const State s = stateOf(kTS, index, ts, value);
      if (refused(s)) continue;
      const std::string what = named(kTS, ts) + ", " + named(index, value);
      ASSERT_TRUE(real(s)) << what << ": T " << at(s, kT);
      EXPECT_EQ(readBack(s, kTS, ts, index, value), "") << what;
      ++answered;
    }
  }
  // From 0 F: SUB up to 95 F and SPH up to 380 F; from 50 F: SUB up to
  // 145 F and SPH up to 330 F; from -100 F, below the tables, nothing.
  EXPECT_EQ(answered, 20);
}

// An enthalpy or entropy far beyond the tables is refused before any search,
// with every other given.
TEST_F(BlendOutsideTables, HugeEnthalpyOrEntropyIsRefused) {
  const float typical[10] = {0, 40.0f, 20.0f, 100.0f, 50.0f, 0.5f, 1.0f, 10.0f, 10.0f, 0.2f};
  for (int huge : {kH, kS})
    for (float value : {1.0e10f, -1.0e10f})
      for (int other = 1; other <= 9; ++other) {
        if (other == huge) continue;
        EXPECT_EQ(rprop("R407C", code(huge), code(other), "T", value, typical[other]),
                  kRpropErrorValue)
            << code(huge) << " " << value << " with " << code(other);
      }
}

// A given just beyond the values the tables' states take (their span) is
// refused before any solve: the front end leaves the state vector as it came.
TEST_F(BlendOutsideTables, GivenJustBeyondTheSpanIsRefusedBeforeAnySolve) {
  ASSERT_NE(rprop("R407C", "TS", "X", "T", 40.0f, 0.5f), kRpropErrorValue);
  const TablesSpan& span = ctx().mxBlend->span;
  struct Case {
    int given, other;
    float otherValue;
  };
  const Case cases[] = {{kT, kP, 100.0f},   {kTS, kX, 0.5f},    {kP, kT, 40.0f},
                        {kH, kTS, 40.0f},   {kX, kT, 40.0f},    {kV, kT, 100.0f},
                        {kSPH, kTS, 40.0f}, {kSUB, kTS, 40.0f}, {kS, kTS, 40.0f}};
  for (const Case& c : cases) {
    const float hi = span.hi[std::size_t(c.given)];
    const float beyond = c.given <= kTS ? hi + 0.02f : hi + 0.001f * std::max(1.0f, std::fabs(hi));
    std::array<float, 9> v{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f};
    v[std::size_t(c.given - 1)] = beyond;
    v[std::size_t(c.other - 1)] = c.otherValue;
    const StateF in{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
    StateF s = in;
    int istat = 0;
    STATE_REF_MIX(s, "TEST", c.given, c.other, 0, 0, istat);
    EXPECT_EQ(istat, 1) << named(c.given, beyond);
    EXPECT_EQ(std::memcmp(&s, &in, sizeof s), 0) << named(c.given, beyond);
  }
}

using BlendAfterOtherRequests = ShippedBlend;

// A vapour asked right after a request whose state leads the solver's search
// astray: the vapour at TS -40 F with SPH 20 F by H and X after a vapour at
// TS 170 F, from whose state the search finds none, and that with SPH 40 F by
// X and V after one at TS -35 F. The search from the solver's own start finds
// each.
TEST_F(BlendAfterOtherRequests, VapourAfterARequestThatLeadsAstray) {
  struct Case {
    float sph;
    int i1, i2;
    float beforeTs, beforeSph;
  };
  for (const Case& c : {Case{20.0f, kH, kX, 170.0f, 150.0f}, Case{40.0f, kX, kV, -35.0f, 40.0f}}) {
    const State ref = stateOf(kTS, kSPH, -40.0f, c.sph);
    ASSERT_TRUE(real(ref));
    State got{};
    for (std::size_t k = 0; k < got.size(); ++k) {
      rprop("R407C", "TS", "SPH", "T", c.beforeTs, c.beforeSph);
      got[k] = rprop("R407C", code(c.i1), code(c.i2), test::kStateCodes[k], at(ref, c.i1),
                     at(ref, c.i2));
    }
    const std::string what =
        std::string("SPH ") + std::to_string(c.sph) + " by " + code(c.i1) + "+" + code(c.i2);
    EXPECT_TRUE(real(got)) << what;
    EXPECT_EQ(departure(got, ref), "") << what;
  }
}

// States through every pair of givens, each request right after one of a set
// of unrelated requests: the answer is the state, or (where the pair names two
// states, such as H with SPH inside the dome or H with X of a vapour) a state
// that reads the two givens back; never a refusal.
TEST_F(BlendAfterOtherRequests, EveryPairAfterEachOfASetOfRequests) {
  struct Request {
    int i1, i2;
    float v1, v2;
  };
  const Request origins[] = {{kTS, kSPH, -40.0f, 20.0f}, {kTS, kSPH, -40.0f, 200.0f},
                             {kTS, kSPH, 140.0f, 60.0f}, {kTS, kX, 100.0f, 0.4f},
                             {kTS, kX, 140.0f, 0.4f},    {kTS, kSUB, 100.0f, 5.0f}};
  const Request before[] = {{kTS, kSPH, -35.0f, 40.0f}, {kTS, kSPH, 170.0f, 150.0f},
                            {kP, kX, 500.0f, 0.1f},     {kT, kX, -90.0f, 0.9f},
                            {kT, kTS, 300.0f, 150.0f},  {kTS, kX, 100.0f, 0.5f}};
  int checked = 0;
  for (const Request& o : origins) {
    const State ref = stateOf(o.i1, o.i2, o.v1, o.v2);
    ASSERT_TRUE(real(ref));
    for (int i = 1; i <= 9; ++i)
      for (int j = i + 1; j <= 9; ++j) {
        if (i == kTS && j == kP) continue;
        const float v1 = at(ref, i), v2 = at(ref, j);
        for (const Request& b : before) {
          State got{};
          for (std::size_t k = 0; k < got.size(); ++k) {
            rprop("R407C", code(b.i1), code(b.i2), "T", b.v1, b.v2);
            got[k] = rprop("R407C", code(i), code(j), test::kStateCodes[k], v1, v2);
          }
          const std::string what = named(o.i1, o.v1) + ", " + named(o.i2, o.v2) + " by " + code(i) +
                                   "+" + code(j) + " after " + named(b.i1, b.v1) + ", " +
                                   named(b.i2, b.v2);
          ++checked;
          ASSERT_TRUE(real(got)) << what;
          if (departure(got, ref).empty()) continue;
          EXPECT_EQ(readBack(got, i, v1, j, v2), "") << what;
        }
      }
  }
  EXPECT_EQ(checked, 6 * 35 * 6);
}

// States beside the bounds of the solvers' loops, asked by pairs that name
// them: the bubble-point liquid by P with its (negative) SPH and the dew-point
// vapour by P with its (negative) SUB (the loop on the liquid's or the
// vapour's temperature ends at its bound, the saturation temperature of P,
// which misses the state's by the rounding of that temperature); two-phase
// states and a vapour on which a loop ended without settling (SPH with SUB
// near the dew line, V with SPH near the bubble line, P with a vapour's X
// near the critical temperature); liquids near the critical temperature by H
// or S with SPH, and by T with SPH where no two-phase state at T has that
// SPH; two-phase states just above the bubble line near the critical
// temperature by H or S with SPH (along the line of the SPH the state lies
// within a few hundredths of a degree of the bubble point of that SPH, where
// the value turns back); two-phase states whose pressure lies below the
// bubble pressure of the tables' first temperature (-95 F), where the
// pressure loops step below the quality at which the tables reach it. Each
// is answered, by either order of its givens, with both read back: the state
// itself, but for two pairs that name several states: H with SPH 0 of a
// saturated vapour near 131 F, where the dew line's enthalpy peaks (a
// saturated vapour near 130 F shares it), and X with SPH of a vapour 0.1 F
// above its dew point from 175.5 to 179.5 F, whose quality the tables give
// below 1 and the state takes as 1 (every vapour of that band shares it).
TEST_F(ShippedBlend, StatesBesideTheLoopsBoundsByEveryPairThatNamesThem) {
  struct Case {
    float ts;
    int kind; // X, SPH or SUB with TS
    float given;
    int i, j;
    bool twin = false;
  };
  const Case cases[] = {
      {89.0f, kX, 0.0f, kP, kSPH},          {174.5f, kX, 0.0f, kP, kSPH},
      {53.0f, kX, 1.0f, kP, kSUB},          {164.5f, kX, 1.0f, kP, kSUB},
      {158.0f, kX, 0.99f, kSPH, kSUB},      {175.0f, kX, 0.99f, kSPH, kSUB},
      {-65.0f, kX, 0.01f, kV, kSPH},        {-30.0f, kX, 0.01f, kV, kSPH},
      {179.0f, kSPH, 10.0f, kP, kX},        {175.5f, kSPH, 1.0f, kP, kX},
      {177.0f, kSUB, 0.5f, kH, kSPH},       {179.0f, kSUB, 0.5f, kS, kSPH},
      {131.0f, kX, 1.0f, kH, kSPH, true},   {-95.0f, kX, 0.01f, kP, kH},
      {-95.0f, kX, 0.01f, kP, kV},          {-95.0f, kX, 0.01f, kP, kSUB},
      {-95.0f, kX, 0.01f, kP, kS},          {-95.0f, kX, 0.01f, kP, kSPH},
      {-95.0f, kX, 0.0f, kP, kV},           {-94.5f, kX, 1.0f, kP, kS},
      {167.5f, kX, 0.001f, kH, kSPH},       {169.0f, kX, 0.001f, kS, kSPH},
      {168.5f, kSUB, 0.05f, kT, kSPH},      {174.5f, kSUB, 0.05f, kT, kSPH},
      {177.0f, kSPH, 0.1f, kX, kSPH, true}, {-88.25f, kX, 0.5f, kP, kH},
      {-88.25f, kX, 0.5f, kP, kSUB},        {-93.75f, kX, 0.99f, kP, kV},
      {-94.75f, kX, 0.99f, kP, kS},         {-81.75f, kX, 0.99f, kP, kSPH},
  };
  for (const Case& c : cases) {
    const State ref = stateOf("TS", code(c.kind), c.ts, c.given);
    const std::string from = named(kTS, c.ts) + ", " + named(c.kind, c.given);
    ASSERT_TRUE(real(ref)) << from;
    for (const auto& [i, j] : {std::pair{c.i, c.j}, std::pair{c.j, c.i}}) {
      const std::string what = from + " by " + code(i) + "+" + code(j);
      const State got = stateOf(i, j, at(ref, i), at(ref, j));
      if (!real(got)) {
        ADD_FAILURE() << what << ": refused";
        continue;
      }
      EXPECT_TRUE(test::readsBack(i, at(got, i), at(ref, i))) << what;
      EXPECT_TRUE(test::readsBack(j, at(got, j), at(ref, j))) << what;
      if (!c.twin) {
        EXPECT_EQ(departure(got, ref), "") << what;
      }
    }
  }
}

} // namespace
} // namespace lnw::fluvap
