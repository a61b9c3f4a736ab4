// An answer is its own state: the state that its own temperatures fix by
// another pair (T with TS outside the dome, TS with X inside) gives both
// givens back, its pressure is that of its TS, and no member of it is a
// copy of a given that the state does not take.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "ReadBack.h"
#include "StateRef.h"
#include "TestSupport.h"

using lnw::fluvap::ctx;
using lnw::fluvap::test::answer;
using lnw::fluvap::test::at;
using lnw::fluvap::test::code;
using lnw::fluvap::test::namesOneState;
using lnw::fluvap::test::readsBack;
using lnw::fluvap::test::StateValues;

namespace {

std::string describe(const StateValues& s) {
  std::string r;
  for (int i = 1; i <= 9; ++i)
    r += std::string(" ") + code(i) + " " + std::to_string(at(s, i));
  return r;
}

// The state the answer's own temperatures fix by another pair: T with TS
// outside the dome, TS with X inside (T at TS, X from 0 to 1).
bool fixedAgain(const std::string& name, const StateValues& got, StateValues& again) {
  const bool dome = got[0] == got[1] && got[4] >= 0.0f && got[4] <= 1.0f;
  return dome ? answer(name, "TS", "X", got[1], got[4], again)
              : answer(name, "T", "TS", got[0], got[1], again);
}

// The answer of (i, vi) with (j, vj) is a state of its givens by another
// road: refused or answered, its own state gives both back, and its P is
// its own state's (the pressure of its TS). A failure's text, else "".
std::string readBackByAnotherRoad(const std::string& name, int i, float vi, int j, float vj,
                                  const StateValues& got) {
  StateValues again{};
  if (!fixedAgain(name, got, again)) return "its own state refused:" + describe(got);
  for (const auto& [k, v] : {std::pair{i, vi}, std::pair{j, vj}})
    if (!readsBack(k, at(again, k), v))
      return std::string(code(k)) + " not read back from its own state:" + describe(got) +
             " | own" + describe(again);
  if (!readsBack(3, got[2], again[2]))
    return "P not its TS's:" + describe(got) + " | own" + describe(again);
  return "";
}

// A state made by TS with X, SUB or SPH.
struct Made {
  const char* name;
  float ts;
  const char* by;
  float value;
};

} // namespace

// States whose answers by some pairs were other states, passing only by a
// given copied into them, or whose pressure was not that of their TS, or
// that were refused: vapours at 600 F asked by a negative SUB with S or SPH
// (AZ20's of TS 40 F, R-134a's of TS -60 F), two-phase states near the
// saturated liquid asked by V with X or SUB (R-134a at TS 110 F and quality
// 0.01, R-22 at 20.4134 F and 0.001, R-717 at -40 F and 3e-5), two-phase
// states of quality 1e-4 or less at -300 F (R-134a, R-12, R-290), R-114's
// liquid at -120 F of TS -20 F, AZ20's vapour at 210 F of TS -180 F and
// R-717's two-phase state of quality 0.5 at TS -145 F (S with SUB), R-500's
// vapours of its coldest liquid's TS (a SUB of hundreds of thousands of
// degrees): asked by every pair that names them, each answered, its own
// state giving both givens back.
TEST(ReadBack, StatesAnsweredByEveryPairAreTheirOwn) {
  const std::vector<Made> made{{"RAZ20", 40.0f, "SPH", 559.999f}, {"R134A", -60.0f, "SPH", 660.0f},
                               {"R134A", 110.0f, "X", 0.01f},     {"R22", 20.4134007f, "X", 0.001f},
                               {"R717", -40.0f, "X", 0.00003f},   {"R134A", -300.0f, "X", 0.0001f},
                               {"R12", -300.0f, "X", 0.00003f},   {"R290", -300.0f, "X", 0.0001f},
                               {"R114", -20.0f, "SUB", 100.0f},   {"RAZ20", -180.0f, "SPH", 390.0f},
                               {"R717", -145.0f, "X", 0.5f},      {"R500", -245.0f, "SPH", 100.0f}};
  int asked = 0;
  for (const Made& m : made) {
    StateValues s{};
    ASSERT_TRUE(answer(m.name, "TS", m.by, m.ts, m.value, s)) << m.name << " " << m.ts;
    for (int i = 1; i <= 9; ++i)
      for (int j = i + 1; j <= 9; ++j) {
        if (!namesOneState(s, i, j)) continue;
        const float vi = at(s, i), vj = at(s, j);
        const std::string what = std::string(m.name) + " " + code(i) + " " + std::to_string(vi) +
                                 " " + code(j) + " " + std::to_string(vj);
        for (const bool reversed : {false, true}) {
          StateValues got{};
          ++asked;
          const bool ok = reversed ? answer(m.name, code(j), code(i), vj, vi, got)
                                   : answer(m.name, code(i), code(j), vi, vj, got);
          ASSERT_TRUE(ok) << what;
          EXPECT_EQ(readBackByAnotherRoad(m.name, i, vi, j, vj, got), "") << what;
        }
      }
  }
  EXPECT_GE(asked, 700);
}

// The requests as they were made: their answers (where two states share
// the givens, the first the order of the starts and searches reaches) read
// back by another road.
TEST(ReadBack, RequestsOfStatesThatShareTheirGivens) {
  struct Request {
    const char* name;
    int i;
    float vi;
    int j;
    float vj;
  };
  using namespace lnw::fluvap::test;
  for (const Request& q : {Request{"RAZ20", kSUB, -669.47345f, kS, 0.449110478f},
                           Request{"R134A", kSUB, -992.331604f, kS, 0.455084324f},
                           Request{"R134A", kV, 0.0169159211f, kSUB, -1.88010371f},
                           Request{"R22", kX, 0.001f, kV, 0.0131794252f},
                           Request{"R717", kV, 0.0239564907f, kX, 0.00003f},
                           Request{"R134A", kSPH, -1178.27002f, kS, -0.183651522f},
                           Request{"R12", kV, 97307.0859f, kSPH, -1418.08362f},
                           Request{"R114", kV, 0.00919830613f, kSPH, -545.340637f},
                           Request{"R152A", kT, -186.497986f, kSUB, -221926.875f},
                           Request{"RAZ20", kSUB, -881.995972f, kS, 0.54121387f},
                           Request{"R500", kT, -145.0f, kSUB, -508742.8f}}) {
    StateValues got{};
    const std::string what = std::string(q.name) + " " + code(q.i) + " " + std::to_string(q.vi) +
                             " " + code(q.j) + " " + std::to_string(q.vj);
    ASSERT_TRUE(answer(q.name, code(q.i), code(q.j), q.vi, q.vj, got)) << what;
    EXPECT_EQ(readBackByAnotherRoad(q.name, q.i, q.vi, q.j, q.vj, got), "") << what;
  }
}

// States once answered as copies of their givens, whose own states no
// search found: a SUB so ill-conditioned that the SUBs of neighbouring
// single-precision TS straddle the given by hundreds of times its tolerance
// (R-500's and R-152a's vapours and two-phase states within 1.5 F above
// their coldest liquids, where the liquid's specific heat falls towards 0;
// vapours at 600 F of a SUB of a thousand degrees and more), and R-142b's
// liquid at -300 F of TS -230 F, whose TS the pressure 2.69e-5 psia names
// only to a few thousandths of a degree: each asked by the pair that lost
// it, both ways, answered, its own state giving both givens back.
TEST(ReadBack, StatesOnceAnsweredAsCopiesOfTheirGivens) {
  struct Case {
    Made made;
    int i, j;
  };
  using namespace lnw::fluvap::test;
  for (const Case& k : {Case{{"R500", -244.990005f, "X", 0.01f}, kV, kSUB},
                        Case{{"R500", -244.5f, "X", 0.99f}, kV, kSUB},
                        Case{{"R500", -155.0f, "SPH", 754.9f}, kV, kSUB},
                        Case{{"R152A", -186.490005f, "X", 0.01f}, kV, kSUB},
                        Case{{"R152A", -186.0f, "X", 0.99999f}, kV, kSUB},
                        Case{{"R152A", -185.0f, "SPH", 0.01f}, kV, kSUB},
                        Case{{"R152A", -55.0f, "SPH", 654.999f}, kV, kSUB},
                        Case{{"R152A", -186.0f, "SPH", 785.9f}, kSUB, kS},
                        Case{{"R152A", -185.0f, "X", 0.99f}, kSPH, kSUB},
                        Case{{"R152A", -135.0f, "SPH", 734.999f}, kT, kSUB},
                        Case{{"R152A", -135.0f, "SPH", 734.999f}, kH, kSUB},
                        Case{{"R134A", -205.0f, "SPH", 805.0f}, kT, kSUB},
                        Case{{"R142B", -230.0f, "SUB", 70.0f}, kP, kH}}) {
    StateValues s{};
    ASSERT_TRUE(answer(k.made.name, "TS", k.made.by, k.made.ts, k.made.value, s))
        << k.made.name << " " << k.made.ts;
    const float vi = at(s, k.i), vj = at(s, k.j);
    const std::string what = std::string(k.made.name) + " " + code(k.i) + " " + std::to_string(vi) +
                             " " + code(k.j) + " " + std::to_string(vj);
    for (const bool reversed : {false, true}) {
      StateValues got{};
      const bool ok = reversed ? answer(k.made.name, code(k.j), code(k.i), vj, vi, got)
                               : answer(k.made.name, code(k.i), code(k.j), vi, vj, got);
      ASSERT_TRUE(ok) << what;
      EXPECT_EQ(readBackByAnotherRoad(k.made.name, k.i, vi, k.j, vj, got), "") << what;
    }
  }
}

// The read-back compares every given with the state its answer's own
// temperatures fix, not with the member the solve left: AZ20's vapour at
// -55.8798 F of TS -183.966 F, whose SUB a solve left at the given
// -669.47345 while its own, from its T and TS, is -669.524, is no answer of
// that SUB (the next float of TS, warmer, whose own SUB is -669.470, is); a
// two-phase state's P is the pressure of its own TS (R-134a's of quality
// 0.01 at TS 109.833 F, left with the 161.85 psia of 110 F, answers with
// 160.73 psia), and a given P that its TS's pressure does not read back is
// no answer.
TEST(ReadBack, AGivenIsComparedWithTheAnswersOwnState) {
  using lnw::fluvap::StateF;
  lnw::fluvap::test::rprop("RAZ20", "TS", "X", "T", 40.0f, 0.5f);
  StateF vapour{};
  vapour.T = -55.87981f;
  vapour.TS = -183.966f;
  const auto ownVapour = lnw::fluvap::ownState(vapour, false);
  ASSERT_TRUE(ownVapour.has_value());
  EXPECT_GT(std::fabs(ownVapour->SUB - -669.47345f), 0.04f);
  StateF copied = *ownVapour;
  copied.SUB = -669.47345f;
  EXPECT_FALSE(lnw::fluvap::answers(copied, 0, 8, -669.47345f, 9, ownVapour->S));
  vapour.TS = std::nextafter(vapour.TS, 0.0f);
  const auto below = lnw::fluvap::ownState(vapour, false);
  ASSERT_TRUE(below.has_value());
  StateF own = *below;
  own.SUB = -669.47345f;
  EXPECT_TRUE(lnw::fluvap::answers(own, 0, 8, -669.47345f, 9, below->S));
  EXPECT_EQ(own.SUB, below->SUB);

  lnw::fluvap::test::rprop("R134A", "TS", "X", "T", 40.0f, 0.5f);
  StateF twoPhase{};
  twoPhase.T = twoPhase.TS = 109.833344f;
  twoPhase.X = 0.01f;
  const auto ownTwoPhase = lnw::fluvap::ownState(twoPhase, false);
  ASSERT_TRUE(ownTwoPhase.has_value());
  EXPECT_NEAR(ownTwoPhase->P, 160.7255f, 0.01f);
  StateF leftWithP = *ownTwoPhase;
  leftWithP.P = 161.85f;
  StateF s = leftWithP;
  ASSERT_TRUE(lnw::fluvap::answers(s, 0, 6, ownTwoPhase->V, 8, ownTwoPhase->SUB));
  EXPECT_EQ(s.P, ownTwoPhase->P);
  s = leftWithP;
  EXPECT_FALSE(lnw::fluvap::answers(s, 0, 3, 161.85f, 5, 0.01f));
}

// T with the SUB of a vapour whose TS is the coldest liquid's (R-500's at
// -245 F, R-152a's at -186.5 F, where the liquid's specific heat falls to 0
// and the SUB runs to hundreds of thousands of degrees): the vapour at T of
// that TS itself, T the given, wherever the SUB of that vapour lies within
// a degree of the given (a narrower test leaves it to searches that answer
// a vapour a few units in the last place of T off the given).
TEST(ReadBack, VapourOfTheColdestLiquidsTSByTWithSUB) {
  struct Case {
    const char* name;
    float ts, sph;
  };
  for (const Case& k : {Case{"R500", -245.0f, 100.0f}, Case{"R500", -245.0f, 300.0f},
                        Case{"R152A", -186.5f, 786.4f}, Case{"R152A", -186.5f, 786.5f}}) {
    StateValues made{};
    ASSERT_TRUE(answer(k.name, "TS", "SPH", k.ts, k.sph, made)) << k.name;
    for (const bool reversed : {false, true}) {
      StateValues got{};
      const std::string what =
          std::string(k.name) + " T " + std::to_string(made[0]) + " SUB " + std::to_string(made[7]);
      ASSERT_TRUE(reversed ? answer(k.name, "SUB", "T", made[7], made[0], got)
                           : answer(k.name, "T", "SUB", made[0], made[7], got))
          << what;
      EXPECT_EQ(got[0], made[0]) << what;
      EXPECT_EQ(got[1], made[1]) << what;
      EXPECT_EQ(readBackByAnotherRoad(k.name, 1, made[0], 8, made[7], got), "") << what;
    }
  }
}

// A quality a given names within 1e-4 beyond the dome, at the
// single-precision TS about the meeting of two givens' two-phase lines, is
// the saturated state's; one further is not. Near R-11's critical point:
// the saturated vapour of TS 387 F by H with SUB is answered as the
// saturated vapour (a narrower window answers a two-phase state of quality
// 0.9999997 for it); the vapour of SPH 0.01 at TS 387.45 F by H with S as
// the two-phase state of quality 0.999992 whose own state gives both back
// (a wider one answers the saturated vapour, 2e-6 Btu/lb off in H).
TEST(ReadBack, QualityWithinARoundingOfTheDomeNearTheCriticalPoint) {
  StateValues got{};
  ASSERT_TRUE(answer("R11", "H", "SUB", 116.644577f, -6.91841698f, got));
  EXPECT_EQ(got[4], 1.0f);
  EXPECT_EQ(readBackByAnotherRoad("R11", 4, 116.644577f, 8, -6.91841698f, got), "");
  ASSERT_TRUE(answer("R11", "H", "S", 115.867882f, 0.176684469f, got));
  EXPECT_LT(got[4], 1.0f);
  EXPECT_EQ(readBackByAnotherRoad("R11", 4, 115.867882f, 9, 0.176684469f, got), "");
}

// S with the negative SUB of vapours at 600 F (R-717's of TS -90 F, R-32's
// of TS -165 F, R-12's of TS -160 F): answered by the states by TS with the
// SUB about those the searches left, each looked at however far the state
// at its TS lies from the other given (a scan made only within six times
// its tolerance refused the first two, within 0.6 times the third).
TEST(ReadBack, VapoursAt600FBySWithNegativeSUB) {
  struct Case {
    const char* name;
    float sub, s;
  };
  for (const Case& k :
       {Case{"R717", -974.714844f, 2.41632557f}, Case{"R32", -968.209473f, 0.785110354f},
        Case{"R12", -988.108521f, 0.397948116f}}) {
    for (const bool reversed : {false, true}) {
      StateValues got{};
      const std::string what = std::string(k.name) + " SUB " + std::to_string(k.sub);
      ASSERT_TRUE(reversed ? answer(k.name, "S", "SUB", k.s, k.sub, got)
                           : answer(k.name, "SUB", "S", k.sub, k.s, got))
          << what;
      EXPECT_EQ(readBackByAnotherRoad(k.name, 8, k.sub, 9, k.s, got), "") << what;
    }
  }
}
