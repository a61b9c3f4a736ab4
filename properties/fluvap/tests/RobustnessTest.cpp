// Rprop answers every request with a finite value: givens that are not
// numbers, infinite or beyond the refrigerant's range give the failure value,
// and no request crashes or hangs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>

#include "Correlations.h"
#include "StateRef.h"
#include "TestSupport.h"

using lnw::fluvap::kRpropErrorValue;
using lnw::fluvap::test::rprop;

namespace {

struct Refused {
  const char* name;
  const char* g1;
  const char* g2;
  const char* want;
  float v1, v2;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace

TEST(RpropRange, GivensOutsideTheRangeGiveTheFailureValue) {
  const Refused cases[] = {
      {"R22", "TS", "SPH", "V", -402.0f, 113.0f}, // below the lowest saturation temperature
      {"R410A", "T", "TSC", "H", -405.0f, 66.0f}, // below the lowest temperature
      {"R410A", "T", "P", "V", 601.0f, 100.0f},   // above the highest temperature
      {"R410A", "TS", "H", "P", -300.5f, 1.0f},   {"R410A", "P", "H", "TS", 0.0f, 1.0f},
      {"R500", "TS", "X", "P", -245.5f, 0.5f}, // colder than the coldest liquid
      {"R410A", "T", "P", "V", 40.0f, -1.0f},     {"R410A", "T", "V", "P", 40.0f, 0.004f},
      {"R410A", "TS", "H", "P", kNaN, 1.0f},      {"R410A", "TS", "H", "P", 40.0f, kNaN},
      {"R410A", "TS", "H", "P", kInf, 1.0f},      {"R410A", "TS", "H", "P", 40.0f, -kInf},
      {"R717", "T", "S", "H", 40.0f, kInf},       {"R22", "P", "X", "T", kInf, 0.5f},
      {"R22", "TS", "SPH", "H", 40.0f, 700.0f}, // a superheat beyond the highest temperature
      {"R22", "T", "SUB", "H", 40.0f, 1e30f},
  };
  for (const Refused& c : cases) {
    lnw::fluvap::resetContext();
    EXPECT_EQ(rprop(c.name, c.g1, c.g2, c.want, c.v1, c.v2), kRpropErrorValue)
        << c.name << " " << c.g1 << "=" << c.v1 << " " << c.g2 << "=" << c.v2;
  }
}

// Seeded random requests over every name, pair of givens and wanted code, with
// values inside, near and far outside the range: every answer is finite.
TEST(RpropRange, RandomRequestsAlwaysAnswerFinitely) {
  const char* const names[] = {"R11",   "R12",   "R22",   "R113",  "R114",  "R500",  "R502",
                               "R13B1", "R13",   "R290",  "R717",  "RAZ50", "R245C", "R123",
                               "R134A", "R32",   "R142B", "R152A", "RAZ20", "RHP62", "RAY20",
                               "R410A", "R404A", "R507",  "r22",   "R407C", "R401A", "R409A"};
  const char* const givens[] = {"T", "TS", "P", "H", "X", "V", "SPH", "SUB", "S", "TSH", "DTSC"};
  const char* const wanted[] = {"T",   "TS", "P",    "H",  "X",  "V",   "SPH", "SUB", "S", "CPV",
                                "CPL", "KV", "CPCV", "KL", "KS", "SND", "VCV", "VCL", "Q"};
  // Typical spans of the nine properties, by the first letters of the code.
  auto span = [](const char* code) -> std::array<float, 2> {
    const std::string c(code);
    if (c == "T") return {-150.0f, 300.0f};
    if (c == "TS") return {-150.0f, 200.0f};
    if (c == "P") return {1.0f, 800.0f};
    if (c == "H") return {-30.0f, 200.0f};
    if (c == "X") return {-0.5f, 1.5f};
    if (c == "V") return {0.01f, 20.0f};
    if (c == "S") return {-0.1f, 0.5f};
    return {-50.0f, 150.0f}; // SPH, SUB and their synonyms
  };
  const float specials[] = {kNaN,    kInf,    -kInf,  0.0f,    -1e30f, 1e30f, -1000.0f, 1000.0f,
                            -300.0f, -200.0f, 600.0f, 0.0001f, 0.005f, 1.0f,  -1.0f};
  std::mt19937 rng(20261214u);
  auto value = [&](const char* code) {
    const unsigned kind = rng() % 10;
    if (kind == 0) return specials[rng() % std::size(specials)];
    const auto s = span(code);
    const float w = s[1] - s[0];
    std::uniform_real_distribution<float> u(kind == 1 ? s[0] - 2.0f * w : s[0],
                                            kind == 1 ? s[1] + 2.0f * w : s[1]);
    return u(rng);
  };
  lnw::fluvap::resetContext();
  int real = 0;
  for (int k = 0; k < 40000; ++k) {
    const char* name = names[rng() % std::size(names)];
    const char* g1 = givens[rng() % std::size(givens)];
    const char* g2 = givens[rng() % std::size(givens)];
    const char* want = wanted[rng() % std::size(wanted)];
    const float v1 = value(g1), v2 = value(g2);
    const float r = rprop(name, g1, g2, want, v1, v2);
    ASSERT_TRUE(std::isfinite(r)) << k << ": " << name << " " << g1 << "=" << v1 << " " << g2 << "="
                                  << v2 << " -> " << want;
    if (r != kRpropErrorValue && r != lnw::fluvap::kRpropUnknownWanted) ++real;
  }
  // A library that refused everything would pass the loop above.
  EXPECT_GE(real, 9000);
}

// A given that no state of the refrigerant takes (an H, S or V beyond the
// coldest liquid's and the vapour's at 600 F and the least pressure, a
// superheat or subcooling beyond what the temperature limits leave) is
// refused before any solve, whatever the other given: every computed
// refrigerant, each such given beside a temperature, a quality and an
// enthalpy, entropy or volume of a real state.
TEST(RpropRange, GivensNoStateTakesAreRefusedBeforeSolving) {
  using namespace lnw::fluvap;
  struct Row {
    const char* given;
    float value;
  };
  const Row rows[] = {{"H", -1.0e3f},   {"H", 1.0e4f},   {"S", -2.0f},
                      {"S", 5.0f},      {"V", 0.006f},   {"V", 1.0e20f},
                      {"SPH", -1.0e5f}, {"SPH", 950.0f}, {"SUB", 1.0e3f}};
  for (const test::Pure& r : test::computedPures()) {
    resetContext();
    const test::StateValues real = test::stateOf(r.name, "TS", "X", 0.0f, 0.5f);
    const struct {
      const char* code;
      float value;
    } others[] = {{"T", 40.0f}, {"X", 0.5f}, {"H", real[3]}, {"S", real[8]}, {"V", real[5]}};
    for (const Row& row : rows)
      for (const auto& o : others) {
        if (std::string(o.code) == row.given) continue;
        for (const bool first : {true, false}) {
          const unsigned long solves = ctx().stateSolves;
          const float got = first
                                ? rprop(r.name.c_str(), row.given, o.code, "T", row.value, o.value)
                                : rprop(r.name.c_str(), o.code, row.given, "T", o.value, row.value);
          EXPECT_EQ(got, kRpropErrorValue) << r.name << " " << row.given << " " << row.value;
          EXPECT_EQ(ctx().stateSolves, solves)
              << r.name << " " << row.given << " " << row.value << " with " << o.code;
        }
      }
  }
}

// V with a negative superheat that no state of that volume takes, though
// each given alone some state does: a superheat below that of every
// two-phase state and liquid of the volume of a two-phase state at -100 F
// (2 % and 1 F below the coldest liquid's), and one of -0.5 F, above that of
// every liquid and two-phase state of the volume of the liquid at -140 F
// (TS -100 F with SUB 40; a liquid's superheat, measured off the saturated
// vapour at its TS, is -hfg / cpV at its own temperature and rises towards
// (hL - hG) / cpV at critical; not R-717's, whose dew-line cpV rises
// without bound at critical, 91 Btu/lb-F at 270 F, so that its liquids'
// superheats reach up to 0). Refused before any solve, in either order.
// (The slowest refusal of the random requests among them, R-123's.)
TEST(RpropRange, VolumeWithSuperheatNoStateTakes) {
  using namespace lnw::fluvap;
  int pairsOnly = 0, aboveTheGreatest = 0;
  for (const test::Pure& r : test::computedPures()) {
    test::select(r.number);
    const float tlow = static_cast<float>(lowestLiquidTemperature());
    resetContext();
    const test::StateValues twoPhase = test::stateOf(r.name, "TS", "X", -100.0f, 0.5f);
    const test::StateValues cold = test::stateOf(r.name, "T", "X", tlow, 0.0f);
    const test::StateValues liquid = test::stateOf(r.name, "TS", "SUB", -100.0f, 40.0f);
    const struct {
      const char* second;
      float v, value;
    } cases[] = {{"SPH", twoPhase[5], 1.02f * cold[6] - 1.0f},
                 {"SPH", r.name == "R717" ? kRpropErrorValue : liquid[5], -0.5f},
                 {"SPH", r.name == "R123" ? 0.00907337759f : kRpropErrorValue, -3.71960449f}};
    for (const auto& k : cases) {
      if (k.v == kRpropErrorValue) continue;
      const int i2 = std::string(k.second) == "S" ? 9 : 7;
      // Each given alone lies within the refrigerant's states.
      if (!somePureStateTakesGiven(r.number, 6, k.v) ||
          !somePureStateTakesGiven(r.number, i2, k.value))
        continue;
      ++pairsOnly;
      if (k.value == -0.5f) ++aboveTheGreatest;
      for (const bool vFirst : {true, false}) {
        const unsigned long solves = ctx().stateSolves;
        const float got = vFirst ? rprop(r.name.c_str(), "V", k.second, "T", k.v, k.value)
                                 : rprop(r.name.c_str(), k.second, "V", "T", k.value, k.v);
        EXPECT_EQ(got, kRpropErrorValue)
            << r.name << " V " << k.v << " " << k.second << " " << k.value;
        EXPECT_EQ(ctx().stateSolves, solves)
            << r.name << " V " << k.v << " " << k.second << " " << k.value;
      }
    }
  }
  EXPECT_GE(pairsOnly, 15);
  EXPECT_GE(aboveTheGreatest, 15);
}

// S with a large negative SUB whose states lie only at saturation
// temperatures where the vapour's volume is a million ft3/lb or more, which
// no answer reaches: refused. The coldest state of the same SUB from TS
// whose volume stays below that is answered from S with SUB.
TEST(RpropRange, SubcoolingOfStatesOnlyBeyondTheVolumeLimitRefused) {
  using namespace lnw::fluvap;
  const struct {
    const char* name;
    float s, sub;
  } refused[] = {{"R12", 0.401492327f, -447.890991f},
                 {"R22", 0.370678067f, -461.208069f},
                 {"R22", 0.393053353f, -444.840576f},
                 {"R114", 0.340028316f, -726.074341f},
                 {"R134A", 0.51128f, -937.391f}};
  for (const auto& q : refused) {
    resetContext();
    EXPECT_EQ(rprop(q.name, "S", "SUB", "T", q.s, q.sub), kRpropErrorValue) << q.name;
    EXPECT_EQ(rprop(q.name, "SUB", "S", "T", q.sub, q.s), kRpropErrorValue) << q.name;
    int states = 0;
    test::StateValues coldest{};
    for (float ts = -300.0f; ts <= -150.0f; ts += 2.0f) {
      test::StateValues s{};
      if (!test::answer(q.name, "TS", "SUB", ts, q.sub, s)) continue;
      if (states++ == 0) coldest = s;
    }
    ASSERT_GT(states, 20) << q.name;
    // The coldest lies within a few percent of the volume no answer reaches.
    EXPECT_GT(coldest[5], 0.8e6f) << q.name;
    test::StateValues back{};
    ASSERT_TRUE(test::answer(q.name, "S", "SUB", coldest[8], q.sub, back)) << q.name;
    EXPECT_TRUE(test::readsBack(test::kS, back[8], coldest[8])) << q.name;
    EXPECT_TRUE(test::readsBack(test::kSUB, back[7], q.sub)) << q.name;
  }
  // Every refrigerant's cold states of a negative SUB, the volumes near the
  // limit among them: each reached by the line.
  int nearLimit = 0;
  for (const test::Pure& r : test::computedPures())
    for (float sub = -100.0f; sub >= -1300.0f; sub -= 150.0f)
      for (float ts = -300.0f; ts <= -100.0f; ts += 4.0f) {
        test::StateValues s{};
        if (!test::answer(r.name, "TS", "SUB", ts, sub, s)) continue;
        if (s[5] > 0.5e6f) ++nearLimit;
      }
  EXPECT_GE(nearLimit, 20);
}

// Real states (random, seeded: vapours, two-phase states and liquids of
// every computed refrigerant) are answered by S or V with SUB, V with S, S
// or V with SPH and H with S or V, their givens read back; requests that no
// state takes are refused.
TEST(RpropRange, EveryRealStateAnsweredBySubcoolingVolumeEntropyEnthalpyAndSuperheat) {
  using namespace lnw::fluvap;
  std::mt19937 rng(48u);
  const auto draw = [&rng](float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(rng()) / 4294967296.0);
  };
  int states = 0;
  for (const test::Pure& r : test::computedPures())
    for (int k = 0; k < 45; ++k) {
      resetContext();
      const float ts = draw(-140.0f, TCRITX(r.number) - 0.5f);
      test::StateValues s{};
      const bool ok = k % 3 == 0 ? test::answer(r.name, "TS", "SPH", ts, draw(0.0f, 590.0f - ts), s)
                      : k % 3 == 1
                          ? test::answer(r.name, "TS", "X", ts, draw(0.0f, 1.0f), s)
                          : test::answer(r.name, "TS", "SUB", ts, draw(0.0f, ts + 140.0f), s);
      if (!ok) continue;
      ++states;
      for (const auto& [i, j] : {std::pair{test::kS, test::kSUB}, std::pair{test::kV, test::kSUB},
                                 std::pair{test::kV, test::kS}, std::pair{test::kS, test::kSPH},
                                 std::pair{test::kV, test::kSPH}, std::pair{test::kH, test::kS},
                                 std::pair{test::kH, test::kV}}) {
        const float vi = test::at(s, i), vj = test::at(s, j);
        test::StateValues got{};
        ASSERT_TRUE(test::answer(r.name, test::code(i), test::code(j), vi, vj, got))
            << r.name << " TS " << ts << " " << test::code(i) << " " << vi << " " << test::code(j)
            << " " << vj;
        EXPECT_TRUE(test::readsBack(i, test::at(got, i), vi)) << r.name << " TS " << ts;
        EXPECT_TRUE(test::readsBack(j, test::at(got, j), vj)) << r.name << " TS " << ts;
      }
    }
  EXPECT_GE(states, 850);
  const struct {
    const char* name;
    const char* g1;
    const char* g2;
    float v1, v2;
  } none[] = {{"R152A", "SUB", "S", -92.1682281f, 0.851732969f},
              {"R152A", "SUB", "S", -193.01152f, 0.818406641f},
              {"R134A", "SUB", "S", -99.0839233f, 0.43716228f},
              {"R134A", "SUB", "S", -540.341553f, 0.640715897f},
              {"R22", "SUB", "S", -369.659515f, 0.537467003f},
              {"R32", "V", "SUB", 0.31000641f, -525.933044f},
              {"R152A", "SUB", "V", -190.592468f, 0.213009357f},
              {"R500", "V", "SUB", 0.25366047f, -492.998657f},
              {"R114", "S", "V", 0.307895303f, 0.066698283f},
              {"R142B", "V", "S", 0.0578715615f, 0.36875239f},
              {"R11", "S", "V", 0.335992426f, 1.44723415f},
              {"R502", "V", "S", 0.045841217f, 0.290047169f},
              {"R11", "H", "S", -48.70f, -0.1469f},
              {"R32", "H", "S", -75.96f, -0.2338f},
              {"R134A", "H", "S", -48.2835617f, -0.111079887f}};
  for (const auto& n : none) {
    resetContext();
    EXPECT_EQ(rprop(n.name, n.g1, n.g2, "T", n.v1, n.v2), kRpropErrorValue)
        << n.name << " " << n.g1 << " " << n.v1 << " " << n.g2 << " " << n.v2;
  }
  // The two-phase states just above the bubble line (of quality 3e-5,
  // 1.6e-7 and 7e-8) are answered, their givens read back.
  for (const auto& n : {std::tuple{"H", -48.0265121f, "V", 317.641205f},
                        std::tuple{"H", -36.0473251f, "V", 0.0112740686f}}) {
    test::StateValues got{};
    const auto& [g1, v1, g2, v2] = n;
    EXPECT_TRUE(test::answer("R12", g1, g2, v1, v2, got)) << g1 << " " << v1;
    EXPECT_TRUE(test::readsBack(test::kV, got[5], v2)) << g1 << " " << v1;
  }
  test::StateValues got{};
  EXPECT_TRUE(test::answer("R22", "SPH", "V", -1274.8938f, 0.129306227f, got));
  EXPECT_TRUE(test::readsBack(test::kSPH, got[6], -1274.8938f));
}

namespace {

// Real states of every kind of the pure refrigerant r: random (seeded)
// vapours, two-phase states and liquids, and the states at the ends of the
// lines (a hair off each saturation line, a tenth of a degree below 600 F
// and above the lowest liquid temperature, within half a degree of the
// critical temperature, either side of -200 F and colder).
std::vector<lnw::fluvap::test::StateValues> realStatesOf(const lnw::fluvap::test::Pure& r,
                                                         std::mt19937& rng, int random) {
  const auto draw = [&rng](float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(rng()) / 4294967296.0);
  };
  lnw::fluvap::test::select(r.number);
  const auto tlow = static_cast<float>(lnw::fluvap::lowestLiquidTemperature());
  const float tcrit = lnw::fluvap::TCRITX(r.number);
  std::vector<lnw::fluvap::test::StateValues> states;
  const auto add = [&](const char* g, float ts, float v) {
    lnw::fluvap::test::StateValues s{};
    if (lnw::fluvap::test::answer(r.name, "TS", g, ts, v, s)) states.push_back(s);
  };
  for (int k = 0; k < random; ++k) {
    const float ts = draw(tlow + 0.5f, tcrit - 0.5f);
    if (k % 3 == 0) add("SPH", ts, draw(0.0f, 600.0f - ts));
    if (k % 3 == 1) add("X", ts, draw(0.0f, 1.0f));
    if (k % 3 == 2) add("SUB", ts, draw(0.0f, ts - tlow));
  }
  for (const float ts : {tlow + 0.5f, -250.0f, -200.5f, -199.5f, -100.0f, 0.0f, 100.0f,
                         tcrit - 3.0f, tcrit - 0.3f}) {
    if (ts < tlow || ts >= tcrit) continue;
    add("SPH", ts, 0.05f);
    add("SPH", ts, 599.9f - ts);
    add("X", ts, 0.0005f);
    add("X", ts, 0.9995f);
    add("SUB", ts, 0.05f);
    add("SUB", ts, ts - tlow - 0.1f);
  }
  return states;
}

} // namespace

// Real states of every computed refrigerant are answered by the pairs of
// their X with V, SPH, SUB or S, in either order. Requests beside a value
// that no state of that quality or superheat takes are refused; X below 1
// with a positive SPH, X above 0 with a positive SUB and SPH with SUB both
// positive are refused before any solve.
TEST(RpropRange, RealStatesAnsweredByTheirQuality) {
  using namespace lnw::fluvap;
  std::mt19937 rng(54u);
  int states = 0, asked = 0;
  for (const test::Pure& r : test::computedPures()) {
    const std::vector<test::StateValues> real = realStatesOf(r, rng, 36);
    for (std::size_t k = 0; k < real.size(); ++k) {
      const test::StateValues& s = real[k];
      ++states;
      for (int i = test::kV; i <= test::kS; ++i) {
        // Those at the ends and a few others asked by the pair itself.
        if (k % 6 != 0 && k < real.size() - 54) continue;
        const float x = test::at(s, test::kX), w = test::at(s, i);
        if (rprop(r.name.c_str(), "TS", "X", "T", s[1], x) == kRpropErrorValue) continue;
        ++asked;
        test::StateValues back{};
        const bool xFirst = k % 2 == 0;
        const bool ok = xFirst ? test::answer(r.name, "X", test::code(i), x, w, back)
                               : test::answer(r.name, test::code(i), "X", w, x, back);
        if (!ok) continue;
        EXPECT_TRUE(test::readsBack(test::kX, back[4], x)) << r.name << " X " << x;
        EXPECT_TRUE(test::readsBack(i, test::at(back, i), w)) << r.name << " " << test::code(i);
      }
    }
  }
  EXPECT_GE(states, 1500);
  EXPECT_GE(asked, 500);
  // Real states near the refusals below and at the ends of the lines (the
  // saturated vapour and liquid either side of -200 F, the vapour at 600 F,
  // a vapour of a quality above 2, a liquid of a quality below 0): answered
  // by X with each of V, SPH, SUB and S and by SPH with SUB, in either
  // order.
  const struct {
    const char* name;
    const char* kind;
    float ts, value;
  } inside[] = {{"R123", "SPH", -200.5f, 0.05f},
                {"R123", "SPH", -199.5f, 0.05f},
                {"R123", "SPH", -75.9108276f, 570.016052f},
                {"R113", "SPH", 0.0f, 599.9f},
                {"R113", "X", -200.5f, 0.0005f},
                {"R113", "SUB", -199.5f, 0.05f},
                {"R114", "SPH", -200.5f, 0.05f},
                {"R11", "SUB", -88.1450806f, 146.187302f},
                {"R11", "SUB", 123.880432f, 156.317856f}};
  for (const auto& q : inside) {
    resetContext();
    const test::StateValues s = test::stateOf(q.name, "TS", q.kind, q.ts, q.value);
    for (int i = test::kV; i <= test::kS; ++i)
      for (const bool xFirst : {true, false}) {
        const float x = s[4], w = test::at(s, i);
        test::StateValues back{};
        const bool ok = xFirst ? test::answer(q.name, "X", test::code(i), x, w, back)
                               : test::answer(q.name, test::code(i), "X", w, x, back);
        ASSERT_TRUE(ok) << q.name << " TS " << q.ts << " " << q.kind << " " << q.value << " by X "
                        << test::code(i);
        EXPECT_TRUE(test::readsBack(test::kX, back[4], x)) << q.name << " X " << x;
        EXPECT_TRUE(test::readsBack(i, test::at(back, i), w)) << q.name << " " << test::code(i);
      }
    for (const bool sphFirst : {true, false}) {
      test::StateValues back{};
      const bool ok = sphFirst ? test::answer(q.name, "SPH", "SUB", s[6], s[7], back)
                               : test::answer(q.name, "SUB", "SPH", s[7], s[6], back);
      ASSERT_TRUE(ok) << q.name << " TS " << q.ts << " " << q.kind << " by SPH with SUB";
      EXPECT_TRUE(test::readsBack(test::kSPH, back[6], s[6])) << q.name << " SPH " << s[6];
      EXPECT_TRUE(test::readsBack(test::kSUB, back[7], s[7])) << q.name << " SUB " << s[7];
    }
  }
  const struct {
    const char* name;
    const char* g1;
    const char* g2;
    float v1, v2;
    bool beforeSolving;
  } none[] = {{"R123", "X", "S", 1.43715596f, -0.00841663778f, false},
              {"R123", "S", "X", 0.187618047f, 1.08097076f, false},
              {"R113", "S", "X", 0.35f, 1.07f, false},
              {"R114", "X", "S", 1.07f, 0.35f, false},
              {"R134A", "X", "SPH", 4.90210724f, 494.967407f, false},
              {"R113", "X", "SUB", -1.58047271f, -526.522461f, false},
              {"R113", "SUB", "X", -788.388367f, -0.415634394f, false},
              {"R123", "SPH", "SUB", -619.877136f, -553.520508f, false},
              {"R123", "SUB", "SPH", -372.288391f, -684.857422f, false},
              {"R134A", "SUB", "SPH", -269.849854f, 566.093262f, false},
              {"R134A", "SUB", "SPH", -793.671387f, -333.909912f, false},
              {"R123", "SPH", "X", 246.979126f, -1.81024265f, true},
              {"R123", "X", "SUB", 1.80480838f, 46.708252f, true},
              {"R134A", "X", "SUB", 6.44277906f, 153.9104f, true},
              {"R123", "SPH", "SUB", 155.136841f, 167.671509f, true},
              {"R123", "SUB", "SPH", 25.6036377f, 6.52508545f, true}};
  for (const auto& n : none) {
    resetContext();
    const unsigned long solves = ctx().stateSolves;
    EXPECT_EQ(rprop(n.name, n.g1, n.g2, "T", n.v1, n.v2), kRpropErrorValue) << n.name;
    if (n.beforeSolving) {
      EXPECT_EQ(ctx().stateSolves, solves) << n.name << " " << n.g1 << " " << n.g2;
    }
  }
}

// States colder than -200 F of saturation, which the loops of the usual
// starts do not reach, are answered by the loops from the coldest liquid:
// each its own state (the givens read back from the state that its T and
// TS, or TS and X, fix), within a hundredth of a degree of the saturation
// temperature the library gave before (for S with a negative SUB the state
// the loops end on gives its SUB back only some thousandths of a degree
// away: R-717's at TS -222.0769 F a SUB 0.156 F off, at -224.5762 F 0.048
// F off, R-134a's at -220.6234 F 0.12 F off).
TEST(RpropRange, StatesColderThanMinus200FAnsweredByTheLoopsFromTheColdestLiquid) {
  using namespace lnw::fluvap;
  const struct {
    const char* name;
    const char* g1;
    const char* g2;
    float v1, v2, ts;
  } cold[] = {{"R134A", "V", "SPH", 3.71015358f, -864.969604f, -201.391617f},
              {"R717", "S", "SUB", 2.58322906f, -680.437378f, -222.076889f},
              {"R717", "SUB", "S", -654.230957f, 2.48824883f, -224.576218f},
              {"RHP62", "SUB", "S", -1132.96008f, 0.449593484f, -246.158401f},
              {"R134A", "S", "SUB", 0.482631594f, -953.871216f, -220.623398f}};
  for (const auto& q : cold) {
    resetContext();
    test::StateValues s{};
    const std::string what = std::string(q.name) + " " + q.g1 + " " + q.g2;
    ASSERT_TRUE(test::answer(q.name, q.g1, q.g2, q.v1, q.v2, s)) << what;
    EXPECT_NEAR(s[1], q.ts, 0.01f) << what;
    // The state its own temperatures fix, by T with TS (TS with X in the
    // dome), gives both givens back.
    test::StateValues own{};
    const bool dome = s[0] == s[1] && s[4] >= 0.0f && s[4] <= 1.0f;
    ASSERT_TRUE(dome ? test::answer(q.name, "TS", "X", s[1], s[4], own)
                     : test::answer(q.name, "T", "TS", s[0], s[1], own))
        << what;
    for (const auto& [code, v] : {std::pair{q.g1, q.v1}, std::pair{q.g2, q.v2}}) {
      int i = 1;
      while (std::string(test::code(i)) != code)
        ++i;
      EXPECT_TRUE(test::readsBack(i, test::at(own, i), v)) << what << ": " << code;
    }
  }
}

// V or S with a negative SUB whose last search finds no state gives none:
// each request either refused or answered with the state that its own TS
// and SUB name (a pressure above 0, the other given read back from it). The
// last search once left its TS alone in a state of pressure and enthalpy 0,
// which read both givens back (R-11 SUB -81.22 with S 0.24077, R-113 V
// 0.13766 with SUB -340.31, refused before and after).
TEST(RpropRange, LastSearchThatFindsNoStateGivesNone) {
  using namespace lnw::fluvap;
  const struct {
    const char* name;
    const char* g1;
    const char* g2;
    float v1, v2;
    bool answered;
  } rows[] = {{"R11", "SUB", "S", -81.2205429f, 0.240769267f, false},
              {"R113", "V", "SUB", 0.137660131f, -340.310364f, false},
              // The vapour at 605 F of TS 385 F: V with S's last search finds
              // no two-phase state to take.
              {"R11", "V", "S", 0.112426117f, 0.240769267f, false},
              {"R13", "SUB", "S", -500.354065f, 0.267808616f, true},
              {"R134A", "S", "SUB", 0.482631594f, -953.871216f, true},
              {"R22", "S", "SUB", 0.365576446f, -478.340057f, true},
              {"R32", "S", "SUB", 0.814643383f, -785.972107f, true}};
  for (const auto& q : rows) {
    resetContext();
    test::StateValues s{};
    const bool ok = test::answer(q.name, q.g1, q.g2, q.v1, q.v2, s);
    EXPECT_EQ(ok, q.answered) << q.name << " " << q.g1 << " " << q.v1 << " " << q.g2 << " " << q.v2;
    if (!ok) continue;
    EXPECT_GT(s[2], 0.0f) << q.name << " " << q.g1 << " " << q.g2;
    const bool sFirst = std::string(q.g1) == "S" || std::string(q.g2) == "S";
    const int other = sFirst ? test::kS : test::kV;
    const test::StateValues own = test::stateOf(q.name, "TS", "SUB", s[1], s[7]);
    EXPECT_TRUE(test::readsBack(other, test::at(own, other), test::at(s, other)))
        << q.name << " TS " << s[1] << ": " << test::at(own, other) << " not "
        << test::at(s, other);
  }
}
