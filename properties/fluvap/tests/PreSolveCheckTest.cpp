// No test that Rprop makes before or instead of a solve refuses a state the
// solvers answer or changes an answer: real states made from a saturation
// temperature with a quality, a subcooling or a superheat, asked by every
// pair of their members, are answered with their givens read back, and the
// same whether those tests are made or not (Context::preSolveChecks). A
// temperature beyond the solvers' limits is refused before any solve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "BlendTables.h"
#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "TestSupport.h"

using lnw::fluvap::ctx;
using lnw::fluvap::test::answer;
using lnw::fluvap::test::code;
using lnw::fluvap::test::namesOneState;
using lnw::fluvap::test::readsBack;
using lnw::fluvap::test::StateValues;

namespace {

// The tests made before or instead of a solve switched off for the
// object's lifetime.
class WithoutPreSolveChecks {
public:
  WithoutPreSolveChecks() { ctx().preSolveChecks = false; }
  ~WithoutPreSolveChecks() { ctx().preSolveChecks = true; }
  WithoutPreSolveChecks(const WithoutPreSolveChecks&) = delete;
  WithoutPreSolveChecks& operator=(const WithoutPreSolveChecks&) = delete;
};

// A state made by TS with X, SUB or SPH.
struct Made {
  const char* name;
  float ts;
  const char* by;
  float value;
};

std::string describe(const Made& m) {
  return std::string(m.name) + " TS " + std::to_string(m.ts) + " " + m.by + " " +
         std::to_string(m.value);
}

// Every pair (i < j) of the state made by m that names it: answered, its
// givens read back.
void answeredByEveryPair(const Made& m) {
  StateValues made{};
  ASSERT_TRUE(answer(m.name, "TS", m.by, m.ts, m.value, made)) << describe(m);
  for (int i = 1; i <= 9; ++i)
    for (int j = i + 1; j <= 9; ++j) {
      if (!namesOneState(made, i, j)) continue;
      const float vi = made[static_cast<std::size_t>(i - 1)];
      const float vj = made[static_cast<std::size_t>(j - 1)];
      StateValues got{};
      const std::string what = describe(m) + ": " + code(i) + " " + std::to_string(vi) + " " +
                               code(j) + " " + std::to_string(vj);
      ASSERT_TRUE(answer(m.name, code(i), code(j), vi, vj, got)) << what;
      EXPECT_TRUE(readsBack(i, got[static_cast<std::size_t>(i - 1)], vi)) << what;
      EXPECT_TRUE(readsBack(j, got[static_cast<std::size_t>(j - 1)], vj)) << what;
    }
}

// Every pair (i < j, not TS with P) of the state made by m, asked with and
// without the tests made before or instead of a solve: the same answer, bit
// for bit. compared and answered count the pairs asked and answered.
void sameWithAndWithoutChecks(const Made& m, int& compared, int& answered) {
  StateValues made{};
  if (!answer(m.name, "TS", m.by, m.ts, m.value, made)) return;
  for (int i = 1; i <= 9; ++i)
    for (int j = i + 1; j <= 9; ++j) {
      if (i == 2 && j == 3) continue;
      const float vi = made[static_cast<std::size_t>(i - 1)];
      const float vj = made[static_cast<std::size_t>(j - 1)];
      StateValues with{}, without{};
      const bool a = answer(m.name, code(i), code(j), vi, vj, with);
      bool b = false;
      {
        const WithoutPreSolveChecks off;
        b = answer(m.name, code(i), code(j), vi, vj, without);
      }
      ++compared;
      answered += a ? 1 : 0;
      const std::string what = describe(m) + ": " + code(i) + " " + std::to_string(vi) + " " +
                               code(j) + " " + std::to_string(vj);
      EXPECT_EQ(a, b) << what;
      if (a && b) {
        EXPECT_EQ(std::memcmp(with.data(), without.data(), sizeof with), 0) << what;
      }
    }
}

} // namespace

// States that a line test refused, or that every pair's solve missed: the
// vapours at 600 F (R-22 H 217.0926 with V 2755.495), the two-phase states
// of quality 1e-4 (R-11 V 1.4904 with SPH -973.76; H -22.331 with V
// 0.74755), 3e-5 and 0.9999 or more (R-113 V 31.3112 with S 0.17238), the
// saturated vapour and the two-phase states within 0.05 F of R-245c's
// critical temperature (X 1 with V 0.03504), the liquids at -299.99 F
// (R-717 SPH -1730.78 with SUB 159.99) and -300 F (R-290 V 0.023464 with
// SPH -978.99) and the vapour a hundredth of a degree above R-11's TS -200 F (T
// -199.99 with SUB -491.84).
TEST(EveryState, StatesNearTheLinesAnsweredByEveryPair) {
  for (const Made& m : std::vector<Made>{{"R22", -180.0f, "SPH", 779.9f},
                                         {"R11", -160.0f, "X", 0.0001f},
                                         {"R22", -130.0f, "X", 0.0001f},
                                         {"R113", -140.0f, "X", 0.0001f},
                                         {"R717", -180.0f, "X", 0.0001f},
                                         {"R717", -190.0f, "X", 0.0001f},
                                         {"R245C", 346.23f, "X", 1.0f},
                                         {"R717", -140.0f, "SUB", 159.99f},
                                         {"R245C", 346.25f, "X", 0.5f},
                                         {"RAZ50", -300.0f, "X", 0.0f},
                                         {"R123", -300.0f, "X", 0.0f},
                                         {"R290", -300.0f, "X", 0.0f},
                                         {"R113", 0.0f, "X", 0.9999f},
                                         {"R113", 0.0f, "X", 0.99995f},
                                         {"R113", -40.0f, "X", 0.00003f},
                                         {"R123", -30.0f, "X", 0.00003f},
                                         {"R245C", -40.0f, "X", 0.9997f},
                                         {"R11", -150.0f, "X", 0.0001f},
                                         {"R11", -200.0f, "SPH", 0.01f}})
    answeredByEveryPair(m);
}

// A blend's vapour by its negative SUB with S (R-407C at TS -95 F with SPH
// 250, SUB -521.499 with S 0.369634), which every start and the blend's
// last search missed: answered by every pair.
using lnw::fluvap::test::ShippedBlend;
TEST_F(ShippedBlend, BlendVapourAnsweredByEveryPair) {
  answeredByEveryPair({"R407C", -95.0f, "SPH", 250.0f});
}

// A temperature given beyond -300 to 600 F is refused before any solve
// (R-134a's SUB -587.757 with T 677.2); one just inside is solved.
TEST(EveryState, TemperatureBeyondTheRangeRefusedBeforeAnySolve) {
  struct Case {
    float t, sub;
    bool solved;
  };
  for (const Case& k :
       {Case{677.2f, -587.757f, false}, Case{600.01f, -587.757f, false},
        Case{600.0f, -587.757f, true}, Case{-300.01f, 10.0f, false}, Case{-299.99f, 10.0f, true}}) {
    lnw::fluvap::test::rprop("R134A", "TS", "X", "T", 0.0f, 0.5f);
    const unsigned long before = ctx().stateSolves;
    const float got = lnw::fluvap::test::rprop("R134A", "SUB", "T", "T", k.sub, k.t);
    EXPECT_EQ(ctx().stateSolves != before, k.solved) << k.t;
    if (!k.solved) {
      EXPECT_EQ(got, lnw::fluvap::kRpropErrorValue) << k.t;
    }
  }
}

// Every pure refrigerant's states made from TS every 50 F from its coldest
// liquid to 5 F below critical and at 1 and 0.05 F below it, with X 1e-4,
// 0.5 or 0.9999, SUB 40, SPH 10 or the superheat that puts T at 599.9 F,
// asked by every pair that names them: the same answer, bit for bit, with
// and without the tests made before or instead of a solve.
TEST(EveryState, ChecksBeforeSolvingChangeNoAnswer) {
  int answered = 0, compared = 0;
  for (const lnw::fluvap::test::Pure& r : lnw::fluvap::test::computedPures()) {
    lnw::fluvap::test::select(r.number);
    const double coldest = lnw::fluvap::lowestLiquidTemperature();
    const double tc = static_cast<double>(lnw::fluvap::TCRITX(r.number));
    std::vector<float> ts{static_cast<float>(coldest + 0.01)};
    for (double t = std::ceil(coldest / 50.0) * 50.0; t < tc - 5.0; t += 50.0)
      ts.push_back(static_cast<float>(t));
    for (const double d : {5.0, 1.0, 0.05})
      ts.push_back(static_cast<float>(tc - d));
    for (const float t : ts)
      for (const Made& m : std::vector<Made>{{r.name.c_str(), t, "X", 0.0001f},
                                             {r.name.c_str(), t, "X", 0.5f},
                                             {r.name.c_str(), t, "X", 0.9999f},
                                             {r.name.c_str(), t, "SUB", 40.0f},
                                             {r.name.c_str(), t, "SPH", 10.0f},
                                             {r.name.c_str(), t, "SPH", 599.9f - t}})
        sameWithAndWithoutChecks(m, compared, answered);
  }
  EXPECT_GE(compared, 53000);
  EXPECT_GE(answered, 53000);
}

// Requests whose answers the tests before or instead of a solve once
// changed, each a state of its givens either way: R-152a's T -186.498 with
// SUB -221,927 (a vapour of TS -186.4997 F with them, the two-phase state of
// quality 0.9 at -186.5 F without: the search of the vapour at the coldest
// liquid's TS took its two-phase state), AZ20's SUB -882.0 with S 0.5412 (a
// vapour at 210 F: the later starts' loops once more below the 600 F vapour
// took their bisections' points from the first's), R-717's SUB -324.1 with
// S 1.0368 (two-phase: the search of the two-phase states along the SUB's
// line was made only where the kept lines said so): the same answer, bit
// for bit, with and without them, by both orders.
TEST(EveryState, ChecksBeforeSolvingChangeNoAnswerOfStatesTheyOnceChanged) {
  struct Request {
    const char* name;
    const char* g1;
    float v1;
    const char* g2;
    float v2;
  };
  for (const Request& q : {Request{"R152A", "T", -186.497986f, "SUB", -221926.875f},
                           Request{"RAZ20", "SUB", -881.995972f, "S", 0.54121387f},
                           Request{"R717", "SUB", -324.097992f, "S", 1.03678322f}}) {
    for (const bool reversed : {false, true}) {
      const char* a = reversed ? q.g2 : q.g1;
      const char* b = reversed ? q.g1 : q.g2;
      const float va = reversed ? q.v2 : q.v1, vb = reversed ? q.v1 : q.v2;
      StateValues with{}, without{};
      const bool answered = answer(q.name, a, b, va, vb, with);
      bool answeredWithout = false;
      {
        const WithoutPreSolveChecks off;
        answeredWithout = answer(q.name, a, b, va, vb, without);
      }
      const std::string what = std::string(q.name) + " " + a + " " + b;
      EXPECT_TRUE(answered) << what;
      EXPECT_EQ(answered, answeredWithout) << what;
      EXPECT_EQ(std::memcmp(with.data(), without.data(), sizeof with), 0) << what;
    }
  }
}

// R-407C's states (the shipped tables, as Rprop loads them) made from TS
// every 10 F from the tables' first temperature to their last, with X
// 1e-4, 0.5 or 0.9999, the SUB that puts T 0.01 F above the tables' first
// temperature (0 at that temperature), SUB 10, SPH 10 or the SPH that puts T 0.01 F below the
// superheat tables' last temperature, asked by every pair: the same answer,
// bit for bit, with and without the tests made before a solve (a given
// beyond the tables' span refused before any search).
TEST_F(ShippedBlend, ChecksBeforeSolvingChangeNoAnswer) {
  StateValues first{};
  ASSERT_TRUE(answer("R407C", "TS", "X", 0.0f, 0.5f, first));
  const lnw::fluvap::BlendTables& b = *ctx().mxBlend;
  std::vector<float> ts;
  for (float t = b.satt1; t < b.satt2; t += 10.0f)
    ts.push_back(t);
  ts.push_back(b.satt2);
  int answered = 0, compared = 0;
  for (const float t : ts)
    for (const Made& m : std::vector<Made>{{"R407C", t, "X", 0.0001f},
                                           {"R407C", t, "X", 0.5f},
                                           {"R407C", t, "X", 0.9999f},
                                           {"R407C", t, "SUB", std::max(t - b.satt1 - 0.01f, 0.0f)},
                                           {"R407C", t, "SUB", 10.0f},
                                           {"R407C", t, "SPH", 10.0f},
                                           {"R407C", t, "SPH", b.sht2 - 0.01f - t}})
      sameWithAndWithoutChecks(m, compared, answered);
  EXPECT_GE(compared, 7000);
  EXPECT_GE(answered, 7000);
}
