// Rprop answers a pure refrigerant's request with a state of its givens or
// refuses it: every answer is a real state (T above absolute zero, no member
// of a million or more) from which the givens read back, and the same
// request finds the same state whatever was asked before.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "StateRef.h"
#include "TestSupport.h"
#include "Wrappers.h"

using lnw::fluvap::kRpropErrorValue;
using lnw::fluvap::test::rprop;

namespace {

using State = std::array<float, 9>;
constexpr std::size_t kT = 0, kTS = 1, kP = 2, kH = 3, kX = 4, kSPH = 6, kSUB = 7, kS = 8;

std::string describe(const State& s) {
  std::string r;
  for (std::size_t k = 0; k < s.size(); ++k)
    r += std::string(" ") + lnw::fluvap::test::kStateCodes[k] + "=" + std::to_string(s[k]);
  return r;
}

// A real state: T and TS above absolute zero, every member below a million.
bool real(const State& s) {
  for (float v : s)
    if (!(std::fabs(v) < 1e6f)) return false;
  return s[kT] > -459.67f && s[kTS] > -459.67f;
}

using lnw::fluvap::test::answer;
using lnw::fluvap::test::computedPures;
using lnw::fluvap::test::Pure;

// A state made from TS with X, SUB or SPH, and the pair (a, b) it is asked
// by, as the library numbers its givens.
struct MadeAndAsked {
  const char* name;
  float ts;
  const char* made;
  float value;
  int a, b;
};

// The state made is answered by both orders of its pair, a real state from
// which both givens read back.
void answeredByBothOrders(const MadeAndAsked& c) {
  using lnw::fluvap::test::code;
  using lnw::fluvap::test::readsBack;
  State ref{};
  ASSERT_TRUE(answer(c.name, "TS", c.made, c.ts, c.value, ref)) << c.name << " " << c.ts;
  for (const auto& [i, j] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
    const float vi = ref[static_cast<std::size_t>(i - 1)];
    const float vj = ref[static_cast<std::size_t>(j - 1)];
    State got{};
    ASSERT_TRUE(answer(c.name, code(i), code(j), vi, vj, got))
        << c.name << " " << code(i) << " " << vi << " " << code(j) << " " << vj << " from TS "
        << c.ts << " " << c.made << " " << c.value;
    EXPECT_TRUE(real(got)) << describe(got);
    EXPECT_TRUE(readsBack(i, got[static_cast<std::size_t>(i - 1)], vi)) << c.name << describe(got);
    EXPECT_TRUE(readsBack(j, got[static_cast<std::size_t>(j - 1)], vj)) << c.name << describe(got);
  }
}

} // namespace

// A large subcooling with a saturation temperature or pressure names a liquid
// at T = TS - SUB, far below where the liquid forms hold for many of them: a
// liquid at that T that reads its subcooling back, or a refusal, never the
// saturated liquid at TS with the subcooling dropped or a superheat of 1e28.
TEST(RealStates, LargeSubcoolingIsTheLiquidOrRefused) {
  int liquids = 0;
  for (const Pure& r : computedPures()) {
    lnw::fluvap::test::select(r.number);
    for (const float ts : {-100.0f, 0.0f, 50.0f}) {
      const float p = static_cast<float>(lnw::fluvap::PSATX8(ts));
      for (float sub = 200.0f; sub <= 800.0f; sub += 25.0f) {
        for (const bool fromP : {false, true}) {
          lnw::fluvap::resetContext();
          State s{};
          const char* g1 = fromP ? "P" : "TS";
          if (!answer(r.name, g1, "SUB", fromP ? p : ts, sub, s)) continue;
          const std::string what = r.name + " " + g1 + "=" + std::to_string(fromP ? p : ts) +
                                   " SUB=" + std::to_string(sub) + " ->" + describe(s);
          EXPECT_TRUE(real(s)) << what;
          EXPECT_NEAR(s[kSUB], sub, 0.02f) << what;
          EXPECT_NEAR(s[kTS] - s[kT], sub, 0.02f) << what;
          if (fromP) {
            EXPECT_NEAR(s[kP], p, 2e-4f * p) << what;
          } else {
            EXPECT_NEAR(s[kTS], ts, 0.02f) << what;
          }
          // Below the saturated liquid, with a superheat that says so.
          EXPECT_LT(s[kX], 0.0f) << what;
          EXPECT_LT(s[kSPH], 0.0f) << what;
          ++liquids;
        }
      }
    }
  }
  // The liquids down to -300 F of every refrigerant whose liquid forms reach
  // there are answered.
  EXPECT_GE(liquids, 450);
}

// Where a correlation's liquid specific heat is not positive (R-152a's below
// -186.5 F, R-500's below -245 F), a subcooling (hL - H) / cpL says the
// opposite of the state's quality: the clamps that tested its sign put
// two-phase states on the saturation lines. A two-phase state keeps its
// quality and has neither a positive subcooling nor a positive superheat, or
// it is refused; where the specific heats are positive it is answered (R-152a
// at 230 F and R-717 at 258 F too, whose vapours had left their root).
TEST(RealStates, TwoPhaseWhereASpecificHeatChangesSign) {
  struct Case {
    const char* name;
    const char* g1;
    float v1, x;
    bool answered; // a state with positive specific heats
  };
  std::vector<Case> cases{{"R152A", "T", 230.0f, 0.5f, true},  {"R152A", "TS", 230.91f, 0.0f, true},
                          {"R717", "T", 258.0f, 0.5f, true},   {"R152A", "T", 220.0f, 0.5f, true},
                          {"R152A", "T", -180.0f, 0.5f, true}, {"R500", "T", -240.0f, 0.5f, true},
                          {"R717", "T", 250.0f, 0.5f, true}};
  for (float t = -300.0f; t <= -187.0f; t += 7.0f)
    cases.push_back({"R152A", "T", t, 0.5f, false});
  for (float t = -300.0f; t <= -245.5f; t += 4.5f)
    cases.push_back({"R500", "T", t, 0.5f, false});
  for (const Case& c : cases) {
    lnw::fluvap::resetContext();
    State s{};
    const bool got = answer(c.name, c.g1, "X", c.v1, c.x, s);
    const std::string what = std::string(c.name) + " " + c.g1 + "=" + std::to_string(c.v1) +
                             " X=" + std::to_string(c.x) + " ->" + describe(s);
    if (c.answered) {
      EXPECT_TRUE(got) << what;
    }
    if (!got) continue;
    EXPECT_TRUE(real(s)) << what;
    EXPECT_NEAR(s[kX], c.x, 1e-4f) << what;
    EXPECT_LE(s[kSUB], 0.0f) << what;
    EXPECT_LE(s[kSPH], 0.0f) << what;
    EXPECT_EQ(s[kT], s[kTS]) << what;
  }
}

// R-152a's liquid forms hold down to -186.5 F: a liquid there is answered, one
// 0.1 F colder is refused, whether its saturation temperature or its
// pressure is given with its subcooling.
TEST(RealStates, R152aLiquidEndsAtItsLowestLiquidTemperature) {
  lnw::fluvap::test::select(18);
  const auto p = static_cast<float>(lnw::fluvap::PSATX8(-150.0));
  for (const float sub : {36.4f, 36.6f}) {
    for (const bool fromP : {false, true}) {
      lnw::fluvap::resetContext();
      State s{};
      const bool got = answer("R152A", fromP ? "P" : "TS", "SUB", fromP ? p : -150.0f, sub, s);
      EXPECT_EQ(got, sub < 36.5f) << (fromP ? "P" : "TS") << " SUB " << sub;
      if (got) {
        EXPECT_NEAR(s[kT], -150.0f - sub, 0.02f);
      }
    }
  }
}

// A superheated vapour given by its volume and entropy is found from a fresh
// library and after an unrelated request alike, at the same state; a request
// repeated gives the same answer each time.
TEST(RealStates, SameRequestAfterOtherRequests) {
  std::mt19937 rng(20261214u);
  const auto draw = [&rng](float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(rng()) / 4294967296.0);
  };
  int found = 0;
  for (const Pure& r : computedPures()) {
    lnw::fluvap::test::select(r.number);
    const double tc = static_cast<double>(lnw::fluvap::TCRITX(r.number));
    for (const double f : {0.1, 0.3, 0.5, 0.7, 0.85, 0.95}) {
      for (const double sph : {2.0, 10.0, 40.0, 100.0, 200.0}) {
        const double ts = -150.0 + f * (tc + 150.0), t = ts + sph;
        if (t > 590.0) continue;
        const float v = static_cast<float>(lnw::fluvap::SVXX8(t, lnw::fluvap::PSATX8(ts)));
        const float s = static_cast<float>(lnw::fluvap::SSVX8(t, ts));
        const std::string what = r.name + " V=" + std::to_string(v) + " S=" + std::to_string(s);
        lnw::fluvap::resetContext();
        State cold{}, warm{};
        ASSERT_TRUE(answer(r.name, "V", "S", v, s, cold)) << what << " from a fresh library";
        EXPECT_NEAR(cold[kT], t, 0.02) << what;
        EXPECT_NEAR(cold[kTS], ts, 0.02) << what;
        // An unrelated request: a two-phase, superheated or subcooled state.
        switch (rng() % 3) {
        case 0:
          rprop(r.name.c_str(), "TS", "X", "H", draw(-100.0f, static_cast<float>(tc)),
                draw(0.0f, 1.0f));
          break;
        case 1:
          rprop(r.name.c_str(), "T", "P", "H", draw(-50.0f, 300.0f), draw(1.0f, 300.0f));
          break;
        default:
          rprop(r.name.c_str(), "P", "SUB", "H", draw(1.0f, 300.0f), draw(0.0f, 100.0f));
        }
        ASSERT_TRUE(answer(r.name, "V", "S", v, s, warm)) << what << " after another request";
        for (const std::size_t k : {kT, kTS, kH})
          EXPECT_NEAR(warm[k], cold[k], 0.02f) << what;
        ++found;
      }
    }
  }
  EXPECT_EQ(found, 600);
  // R-245C's subcooled liquid of a volume and a negative superheat, asked
  // again and again: answered the same each time.
  lnw::fluvap::resetContext();
  std::vector<float> answers;
  for (int k = 0; k < 4; ++k)
    answers.push_back(rprop("R245C", "SPH", "V", "T", -417.358f, 0.0113556f));
  for (const float a : answers) {
    EXPECT_NE(a, kRpropErrorValue);
    EXPECT_NEAR(a, answers.front(), 0.02f);
  }
}

// V with a negative superheat just below the bubble line: a liquid's volume
// that the two-phase states a hair below its bubble point share, where the
// volume along the superheat line rises a hundredth of itself per millionth
// of a degree. The first request's reading is that two-phase state (the
// liquid is the other state of the pair): answered, both givens read back,
// whichever order (R-142b's liquid at TS -25 F, SUB 20 F was refused).
TEST(RealStates, VolumeWithSuperheatJustBelowTheBubbleLine) {
  struct Case {
    const char* name;
    float ts, sub;
  };
  for (const Case& c : {Case{"R142B", -25.0f, 20.0f}, Case{"R142B", -20.0f, 25.0f}}) {
    lnw::fluvap::resetContext();
    State ref{};
    ASSERT_TRUE(answer(c.name, "TS", "SUB", c.ts, c.sub, ref));
    for (const bool vFirst : {true, false}) {
      lnw::fluvap::resetContext();
      State got{};
      const bool ok = vFirst ? answer(c.name, "V", "SPH", ref[5], ref[kSPH], got)
                             : answer(c.name, "SPH", "V", ref[kSPH], ref[5], got);
      ASSERT_TRUE(ok) << c.name << " TS " << c.ts << " SUB " << c.sub << describe(ref);
      EXPECT_TRUE(real(got)) << describe(got);
      EXPECT_NEAR(got[5], ref[5], 2e-4f * ref[5]) << describe(got);
      EXPECT_NEAR(got[kSPH], ref[kSPH], 0.02f) << describe(got);
      // Its own quality and TS name it.
      lnw::fluvap::resetContext();
      State named{};
      ASSERT_TRUE(answer(c.name, "TS", "X", got[kTS], got[kX], named));
      EXPECT_NEAR(named[5], got[5], 2e-4f * got[5]) << describe(named);
    }
  }
}

// Two-phase states of high quality asked by their V and S, where the loop on
// TS settles on the jump at the saturation temperature at which the given S
// meets the saturated vapour's (the two-phase residual below it, the
// vapour's above) from every start: answered by the search below that dew
// point, the state of the same TS and quality.
TEST(RealStates, VolumeWithEntropyOfATwoPhaseStateBelowTheDewPointOfItsEntropy) {
  struct Case {
    const char* name;
    float ts, x;
  };
  for (const Case& c : {Case{"R22", -158.0f, 0.894569f}, Case{"R22", -135.883f, 0.980679f},
                        Case{"R22", 185.002f, 0.978292f}, Case{"R11", -189.244f, 0.861148f},
                        Case{"R12", -98.0572f, 0.997836f}, Case{"R113", -171.068f, 0.899865f},
                        Case{"R134A", -189.937f, 0.980145f}, Case{"R717", -146.898f, 0.864313f},
                        Case{"RAZ50", 158.505f, 0.990781f}, Case{"RAY20", -186.265f, 0.890269f}}) {
    State ref{};
    ASSERT_TRUE(answer(c.name, "TS", "X", c.ts, c.x, ref)) << c.name << " " << c.ts;
    State got{};
    ASSERT_TRUE(answer(c.name, "V", "S", ref[5], ref[8], got))
        << c.name << " TS " << c.ts << " X " << c.x << describe(ref);
    EXPECT_TRUE(real(got)) << describe(got);
    EXPECT_NEAR(got[kTS], ref[kTS], 0.02f) << c.name << describe(got);
    EXPECT_NEAR(got[kX], ref[kX], 1e-4f) << c.name << describe(got);
  }
}

// States made from TS with X, SPH or SUB that the pairs of V, S, SUB and SPH
// reach only at the edge of their loops: a given just beyond the turn of the
// line the loop follows (S along a negative subcooling's line turns at the
// dew point or within the vapour, and the subcooling made with the liquid's
// stepped specific heat may lie a little beyond the line the loops follow
// with the smooth one), on a kink of it (the saturated vapour near the
// critical temperature by V with SUB, a saturated vapour by V with S), a
// saturated liquid by V with its negative superheat, and a vapour whose
// line's loop ends on the passes held at 600 F (R-22 S with SUB at TS -190
// F, whose line turns below TS 116 F), a liquid whose superheat line's
// enthalpy only touches the liquid's at its peak (V with SPH), a two-phase
// state of S with SPH whose line, extended below the bubble line, crosses S
// again beyond it, liquids colder than -200 F of saturation asked by S
// with SPH, and the liquid at -300 F, whose solve lands a hair below it.
// Each answered by both orders of its pair, both givens read back; and
// R-134a at S 0.47917 with SUB -1064.51, a vapour near TS -170.5 F.
TEST(RealStates, EdgesOfTheLoopsOfVSubSphAndS) {
  using lnw::fluvap::test::readsBack;
  constexpr int V = 6, SPH = 7, SUB = 8, S = 9;
  const MadeAndAsked cases[] = {
      {"R12", -70.0f, "SPH", 100.0f, S, SUB},    {"R22", -190.0f, "SPH", 10.0f, S, SUB},
      {"R22", -170.0f, "SPH", 100.0f, S, SUB},   {"R113", -90.0f, "X", 1.0f, S, SUB},
      {"R142B", -110.0f, "X", 1.0f, S, SUB},     {"R12", 190.0f, "X", 1.0f, V, SUB},
      {"R22", 170.0f, "X", 1.0f, V, SUB},        {"R717", 210.0f, "X", 1.0f, V, SUB},
      {"RAY20", 110.0f, "X", 1.0f, V, SUB},      {"R152A", -170.0f, "SPH", 10.0f, V, SUB},
      {"R11", -150.0f, "X", 0.0f, V, SPH},       {"R134A", -190.0f, "X", 0.0f, V, SPH},
      {"RAY20", -190.0f, "X", 0.0f, V, SPH},     {"R113", 10.0f, "X", 1.0f, V, S},
      {"R717", -130.0f, "SUB", 40.0f, V, SPH},   {"R32", -170.0f, "SUB", 40.0f, V, SPH},
      {"R32", -150.0f, "SUB", 5.0f, V, SPH},     {"R245C", -150.0f, "X", 0.3f, S, SPH},
      {"R123", -170.0f, "X", 0.3f, S, SPH},      {"R290", -250.0f, "SUB", 40.0f, S, SPH},
      {"R502", -280.0f, "SUB", 5.0f, S, SPH},    {"RAY20", -265.0f, "X", 0.0f, S, SPH},
      {"R500", -205.0f, "SUB", 40.0f, S, SPH},   {"R22", -295.0f, "SUB", 5.0f, V, SUB},
      {"R134A", -295.0f, "SUB", 5.0f, SPH, SUB},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
  State got{};
  ASSERT_TRUE(answer("R134A", "S", "SUB", 0.47917f, -1064.51f, got));
  EXPECT_TRUE(real(got)) << describe(got);
  EXPECT_TRUE(readsBack(S, got[kS], 0.47917f)) << describe(got);
  EXPECT_TRUE(readsBack(SUB, got[kSUB], -1064.51f)) << describe(got);
}

// The coldest liquid (at -300 F, R-500's at -245 F), where the loops on a
// liquid's temperature are bounded and a rounding of a given puts their root
// a hair beyond the bound: made from TS -295 F with SUB 5 F (R-500's from
// TS -205 F with SUB 40 F), or the saturated liquid at -295 F, and asked by
// the pairs whose solvers find it by such a loop (TS or P with H or X, H with
// SPH, SUB or V, X with V, S or SUB, V with S, P with SUB, SPH with SUB), each
// by both orders, both givens read back.
TEST(RealStates, TheColdestLiquidByEveryPairThatNamesIt) {
  constexpr int TS = 2, P = 3, H = 4, X = 5, V = 6, SPH = 7, SUB = 8, S = 9;
  const MadeAndAsked cases[] = {
      {"R11", -295.0f, "SUB", 5.0f, TS, H},    {"R11", -295.0f, "SUB", 5.0f, TS, X},
      {"R11", -295.0f, "SUB", 5.0f, P, X},     {"R11", -295.0f, "SUB", 5.0f, H, SPH},
      {"R11", -295.0f, "SUB", 5.0f, X, S},     {"R22", -295.0f, "SUB", 5.0f, V, S},
      {"R22", -295.0f, "SUB", 5.0f, H, V},     {"R113", -295.0f, "SUB", 5.0f, X, V},
      {"RAZ50", -295.0f, "SUB", 5.0f, H, SUB}, {"RAZ50", -295.0f, "SUB", 5.0f, SPH, SUB},
      {"R290", -295.0f, "SUB", 5.0f, X, SUB},  {"R32", -295.0f, "SUB", 5.0f, P, SUB},
      {"R113", -295.0f, "X", 0.0f, TS, SPH},   {"R113", -295.0f, "X", 0.0f, P, SPH},
      {"R500", -205.0f, "SUB", 40.0f, TS, X},  {"R500", -205.0f, "SUB", 40.0f, H, SUB},
      {"R500", -205.0f, "SUB", 40.0f, S, X},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// A two-phase state just above the bubble line (X 0.01), whose volume
// changes by tenths of its own over 1e-5 F of TS, asked by H with V: the loop
// on TS, on the volume's relative error, stalls a hair from it, and the state
// it ended on, fixed again by TS with X, is the answer.
TEST(RealStates, HWithVJustAboveTheBubbleLine) {
  constexpr int H = 4, V = 6;
  const MadeAndAsked cases[] = {
      {"R11", -157.0f, "X", 0.01f, H, V}, {"R12", -276.0f, "X", 0.01f, H, V},
      {"R123", 109.0f, "X", 0.01f, H, V}, {"R245C", 67.0f, "X", 0.01f, H, V},
      {"R142B", 18.0f, "X", 0.01f, H, V},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Two-phase states a hair colder than -200 F of saturation asked by V with S
// (in both orders): the loops of the usual starts, which run from -200 F,
// end pinned at that bound, stepping off it and back until their calls run
// out, before the loops from the coldest liquid answer. Each loop that goes
// round the same calls is cut to the calls that leave it as its last would:
// answered with both givens read back, in a few hundred calls of the root
// finder rather than thousands.
TEST(RealStates, LoopsPinnedAtTheirBoundAreCutShort) {
  struct Case {
    const char* name;
    float ts, x;
  };
  for (const Case& c :
       {Case{"RAY20", -200.361786f, 6.50269e-05f}, Case{"R22", -200.2f, 2e-4f},
        Case{"R134A", -200.2f, 2e-4f}, Case{"R717", -200.362f, 6.5e-5f},
        Case{"R12", -200.5f, 1e-3f}, Case{"R13", -200.2f, 2e-4f}, Case{"RAZ50", -200.5f, 1e-3f}}) {
    State ref{};
    ASSERT_TRUE(answer(c.name, "TS", "X", c.ts, c.x, ref)) << c.name << " " << c.ts;
    for (const bool volumeFirst : {true, false}) {
      const unsigned long calls = lnw::fluvap::ctx().loopCalls;
      State got{};
      const bool answered = volumeFirst ? answer(c.name, "V", "S", ref[5], ref[kS], got)
                                        : answer(c.name, "S", "V", ref[kS], ref[5], got);
      const unsigned long used = lnw::fluvap::ctx().loopCalls - calls;
      ASSERT_TRUE(answered) << c.name << " TS " << c.ts << " X " << c.x << describe(ref);
      EXPECT_TRUE(lnw::fluvap::test::readsBack(lnw::fluvap::test::kV, got[5], ref[5]))
          << c.name << describe(got);
      EXPECT_TRUE(lnw::fluvap::test::readsBack(lnw::fluvap::test::kS, got[kS], ref[kS]))
          << c.name << describe(got);
      EXPECT_LT(used, 1000u) << c.name << " TS " << c.ts << " X " << c.x;
    }
  }
}

// H with T at or below -200 F, where only the loops from the coldest liquid
// reach: the states at that T are the liquid (the saturated liquid's
// enthalpy at T), the two-phase states up to the saturated vapour and the
// vapours whose saturation temperatures lie below T. An enthalpy beyond them
// is refused; the real states just inside (the
// saturated liquid and vapour at T, a vapour of a colder saturation
// temperature) are answered, both givens read back.
TEST(RealStates, EnthalpyWithAColdTemperatureBeyondItsStatesRefused) {
  struct Refused {
    const char* name;
    float h, t;
  };
  for (const Refused& r :
       {Refused{"R123", 192.661346f, -290.647705f}, Refused{"R134A", 109.344757f, -236.619019f}}) {
    for (const bool enthalpyFirst : {true, false})
      EXPECT_EQ(enthalpyFirst ? rprop(r.name, "H", "T", "T", r.h, r.t)
                              : rprop(r.name, "T", "H", "T", r.t, r.h),
                kRpropErrorValue)
          << r.name;
  }
  struct Real {
    const char* name;
    const char* g;
    float ts, v;
  };
  for (const Real& c :
       {Real{"R134A", "X", -236.619019f, 1.0f}, Real{"R134A", "X", -236.619019f, 0.0f},
        Real{"R22", "SPH", -250.0f, 45.0f}, Real{"R22", "X", -250.0f, 1.0f},
        Real{"R22", "SPH", -240.0f, 30.0f}, Real{"R123", "X", -290.647705f, 0.0f},
        Real{"R123", "SUB", -280.0f, 10.647705f}}) {
    State ref{};
    ASSERT_TRUE(answer(c.name, "TS", c.g, c.ts, c.v, ref)) << c.name << " " << c.g << " " << c.ts;
    for (const bool enthalpyFirst : {true, false}) {
      State got{};
      ASSERT_TRUE(enthalpyFirst ? answer(c.name, "H", "T", ref[kH], ref[kT], got)
                                : answer(c.name, "T", "H", ref[kT], ref[kH], got))
          << c.name << describe(ref);
      EXPECT_TRUE(lnw::fluvap::test::readsBack(lnw::fluvap::test::kH, got[kH], ref[kH]))
          << c.name << describe(got);
      EXPECT_TRUE(lnw::fluvap::test::readsBack(lnw::fluvap::test::kT, got[kT], ref[kT]))
          << c.name << describe(got);
    }
  }
}

// Cold two-phase states of quality 0.99, whose volume along the loops'
// lines lies next to that of the saturated vapour a hair warmer, asked by
// V with S: each answered by both orders, both givens read back.
TEST(RealStates, ColdWetVapoursByVolumeAndEntropy) {
  constexpr int V = 6, S = 9;
  const MadeAndAsked cases[] = {
      {"R11", -206.0f, "X", 0.99f, V, S},   {"R12", -241.0f, "X", 0.99f, V, S},
      {"R22", -255.0f, "X", 0.99f, V, S},   {"R502", -227.0f, "X", 0.99f, V, S},
      {"R717", -213.0f, "X", 0.99f, V, S},  {"R123", -206.0f, "X", 0.99f, V, S},
      {"R32", -255.0f, "X", 0.99f, V, S},   {"R142B", -206.0f, "X", 0.99f, V, S},
      {"RAY20", -248.0f, "X", 0.99f, V, S}, {"RAZ50", -206.0f, "X", 0.99f, V, S},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Two-phase states of quality 0.01, whose negative subcooling's line the
// loops of V with SUB follow to a run stop from every start, asked by V
// with SUB: each answered by both orders, both givens read back.
TEST(RealStates, WetLiquidsByVolumeAndNegativeSubcooling) {
  constexpr int V = 6, SUB = 8;
  const MadeAndAsked cases[] = {
      {"R11", -171.0f, "X", 0.01f, V, SUB}, {"R11", -52.0f, "X", 0.01f, V, SUB},
      {"R22", 11.0f, "X", 0.01f, V, SUB},   {"R114", 207.0f, "X", 0.01f, V, SUB},
      {"R13", 4.0f, "X", 0.01f, V, SUB},    {"R502", 158.0f, "X", 0.01f, V, SUB},
      {"R13", -17.0f, "X", 0.01f, V, SUB},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Liquids and two-phase states within 0.05 F of critical, asked by V with
// their negative SPH, whose superheat lies within half a degree below the
// greatest that the kept lines bound for a state of their volume (above
// which the request is refused before any solve): each answered by both
// orders, both givens read back.
TEST(RealStates, VolumesWithTheGreatestNegativeSuperheatsOfTheirLines) {
  constexpr int V = 6, SPH = 7;
  const MadeAndAsked cases[] = {
      {"R114", 294.05f, "X", 0.3f, V, SPH},    {"R114", 294.05f, "SUB", 0.5f, V, SPH},
      {"R134A", 213.75f, "SUB", 0.5f, V, SPH}, {"R134A", 213.75f, "X", 0.3f, V, SPH},
      {"R502", 179.75f, "X", 0.3f, V, SPH},    {"R502", 179.75f, "SUB", 0.5f, V, SPH},
      {"R12", 232.45f, "X", 0.3f, V, SPH},     {"R22", 204.25f, "X", 0.3f, V, SPH},
      {"R11", 387.45f, "X", 0.3f, V, SPH},     {"R123", 362.8f, "X", 0.3f, V, SPH},
      {"R123", 362.8f, "SUB", 30.0f, V, SPH},
  };
  for (const MadeAndAsked& c : cases) {
    const lnw::fluvap::test::StateValues made =
        lnw::fluvap::test::stateOf(c.name, "TS", c.made, c.ts, c.value);
    EXPECT_GE(made[SPH - 1], lnw::fluvap::greatestNegativeSuperheatOfVolume(
                                 lnw::fluvap::ctx().mxNref, made[V - 1]) -
                                 0.5)
        << c.name << " " << c.ts << " " << c.made << " " << c.value;
    answeredByBothOrders(c);
  }
}

// Two-phase states of quality 0.01 whose loops by S with SPH settle on the
// saturated liquid, asked by S with SPH: each answered by both orders, both
// givens read back.
TEST(RealStates, WetLiquidsByEntropyAndNegativeSuperheat) {
  constexpr int SPH = 7, S = 9;
  const MadeAndAsked cases[] = {
      {"R11", -164.0f, "X", 0.01f, S, SPH},  {"R11", -87.0f, "X", 0.01f, S, SPH},
      {"R114", -185.0f, "X", 0.01f, S, SPH}, {"R245C", -150.0f, "X", 0.01f, S, SPH},
      {"R123", -115.0f, "X", 0.01f, S, SPH}, {"R142B", -108.0f, "X", 0.01f, S, SPH},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Two-phase states of quality 0.01 whose quality along the line of their
// negative superheat rises from 0 within a fraction of a degree, so that
// one step of the search of the two-phase state holds both the state and
// the root of the saturated liquid's entropy, and such states and saturated
// liquids at the coldest rows of the kept lines, where the line's quality
// shows a rounding below 0 (the two-phase searches run only where the rows
// come near the given S), asked by S with SPH: each answered by both
// orders, both givens read back.
TEST(RealStates, WetLiquidsByEntropyAndNegativeSuperheatJustInsideTheDome) {
  constexpr int SPH = 7, S = 9;
  const MadeAndAsked cases[] = {
      {"R11", -192.0f, "X", 0.01f, S, SPH},   {"R11", -157.0f, "X", 0.01f, S, SPH},
      {"R11", -122.0f, "X", 0.01f, S, SPH},   {"R11", -94.0f, "X", 0.01f, S, SPH},
      {"R123", -143.0f, "X", 0.01f, S, SPH},  {"R123", -87.0f, "X", 0.01f, S, SPH},
      {"R142B", -171.0f, "X", 0.01f, S, SPH}, {"R142B", -94.0f, "X", 0.01f, S, SPH},
      {"R245C", -178.0f, "X", 0.01f, S, SPH}, {"R245C", -101.0f, "X", 0.01f, S, SPH},
      {"RAY20", -276.0f, "X", 0.01f, S, SPH}, {"R11", -190.5f, "X", 0.01f, S, SPH},
      {"RHP62", -295.0f, "X", 0.0f, S, SPH},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Liquids colder than -200 F of a small subcooling, whose quality lies just
// below 0, asked by X with SUB: the two lines run nearly parallel, and the
// closing step of every usual start's loop carries TS far below the coldest
// liquid; each answered by both orders, both givens read back.
TEST(RealStates, ColdLiquidsOfSmallSubcoolingByQualityAndSubcooling) {
  constexpr int X = 5, SUB = 8;
  const MadeAndAsked cases[] = {
      {"R12", -241.0f, "SUB", 0.5f, X, SUB},   {"R12", -262.0f, "SUB", 0.5f, X, SUB},
      {"R12", -283.0f, "SUB", 0.5f, X, SUB},   {"R12", -297.0f, "SUB", 0.5f, X, SUB},
      {"R134A", -297.0f, "SUB", 0.5f, X, SUB}, {"R32", -290.0f, "SUB", 5.0f, X, SUB},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Subcooled liquids and superheated vapours asked by X with V or S: the
// liquids whose inner loops find the liquid of a pass's enthalpy on the
// branch below the coldest liquid (R-152a) or where its specific heat falls
// towards 0, the vapours of SPH 300 near the critical temperature,
// whose quality's enthalpy puts the vapour beyond 600 F a few degrees below
// the state; each answered by both orders, both givens read back.
TEST(RealStates, LiquidsAndVapoursByQualityWithVolumeOrEntropy) {
  constexpr int X = 5, V = 6, S = 9;
  const MadeAndAsked cases[] = {
      {"R152A", -136.0f, "SUB", 40.0f, X, V}, {"R152A", -45.0f, "SUB", 100.0f, X, V},
      {"R500", -122.0f, "SUB", 100.0f, X, V}, {"R500", -143.0f, "SUB", 100.0f, X, S},
      {"R500", -199.0f, "SUB", 40.0f, X, V},  {"R22", 200.0f, "SPH", 300.0f, X, V},
      {"R22", 200.0f, "SPH", 300.0f, X, S},   {"R12", 228.0f, "SPH", 300.0f, X, V},
      {"R502", 179.0f, "SPH", 300.0f, X, V},  {"R502", 179.0f, "SPH", 300.0f, X, S},
      {"R152A", 235.0f, "SPH", 300.0f, X, S}, {"RAZ50", 158.0f, "SPH", 300.0f, X, V},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Subcooled liquids asked by V with their negative SPH, whose loops from
// every start settle a hair inside the bubble line of a colder saturation
// temperature (or, at -300 F, land a hair below the coldest liquid), and the
// liquid at -300 F by V with S: each answered by both orders, both givens
// read back.
TEST(RealStates, LiquidsByVolumeAndNegativeSuperheat) {
  constexpr int V = 6, SPH = 7, S = 9;
  const MadeAndAsked cases[] = {
      {"R114", -24.0f, "SUB", 100.0f, V, SPH}, {"R114", -45.0f, "SUB", 100.0f, V, SPH},
      {"R114", -87.0f, "SUB", 40.0f, V, SPH},  {"R245C", 11.0f, "SUB", 100.0f, V, SPH},
      {"R32", -178.0f, "SUB", 40.0f, V, SPH},  {"R32", -241.0f, "SUB", 40.0f, V, SPH},
      {"R717", -295.0f, "SUB", 5.0f, V, SPH},  {"RAZ20", -295.0f, "SUB", 5.0f, V, SPH},
      {"RAZ20", -295.0f, "SUB", 5.0f, V, S},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Two-phase states and a vapour asked by S with their negative SUB, at the
// least S of the line of that subcooling (the given touches the line) or,
// by the liquid's stepped specific heat, just beyond it (R-717 at -150 F,
// 9e-5 Btu/lb-R below the smooth line's least; R-404A's vapour at TS -190 F
// with SPH 100, 6e-5): each answered by both orders, both givens read back.
TEST(RealStates, StatesByEntropyAndNegativeSubcoolingAtTheTurnOfTheirLine) {
  constexpr int SUB = 8, S = 9;
  const MadeAndAsked cases[] = {
      {"R11", -199.0f, "X", 0.5f, S, SUB},       {"R22", -122.0f, "X", 0.99f, S, SUB},
      {"R32", -66.0f, "X", 0.99f, S, SUB},       {"R717", -150.0f, "X", 0.5f, S, SUB},
      {"RHP62", -190.0f, "SPH", 100.0f, S, SUB},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Liquids just above the coldest liquid, where the liquid's entropy hardly
// changes with its temperature and the liquid loop of TS or P with S stalls
// a hair from the state: each answered by both orders, both givens read
// back.
TEST(RealStates, LiquidsNearTheColdestByTheirSaturationAndEntropy) {
  constexpr int TS = 2, P = 3, S = 9;
  const MadeAndAsked cases[] = {
      {"R717", -199.0f, "SUB", 100.0f, TS, S},
      {"R717", -199.0f, "SUB", 100.0f, P, S},
      {"R152A", -185.0f, "SUB", 0.5f, TS, S},
      {"R152A", -185.0f, "SUB", 0.5f, P, S},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// R-12's vapour at TS -185 F with SPH 300 asked by SPH with SUB, whose SUB
// (-604.8 F, made with the liquid's stepped specific heat) no state of the
// smooth line reads back: answered by both orders, both givens read back.
TEST(RealStates, ColdVapourBySuperheatAndNegativeSubcooling) {
  answeredByBothOrders({"R12", -185.0f, "SPH", 300.0f, 7, 8});
}

// States whose SUB, made with the liquid's stepped single-precision specific
// heat, only a few single-precision saturation temperatures give back with
// the other given: R-22's vapours at TS -227 and -237 F with SPH 300 (SUB
// -711.7 and -711.8, which hardly changes along the line of that SPH; the
// levels the steps allow lie 0.06 F apart, none within 0.02 F of the second
// over hundreds of floats near where the line meets it) by SPH with SUB, and R-500's
// two-phase states at TS -234 F, whose specific heat falls towards 0 at
// -245 F, so that the volume of a SUB's quality jumps by more than it is
// read back between neighbouring TS, by V with SUB: each answered by both
// orders, both givens read back.
TEST(RealStates, StatesOfAStepOfTheLiquidsSpecificHeatBySubcoolingWithSuperheatOrVolume) {
  constexpr int V = 6, SPH = 7, SUB = 8;
  const MadeAndAsked cases[] = {
      {"R22", -227.0f, "SPH", 300.0f, SPH, SUB},
      {"R22", -237.0f, "SPH", 300.0f, SPH, SUB},
      {"R500", -234.0f, "X", 0.01f, V, SUB},
      {"R500", -234.0f, "X", 0.5f, V, SUB},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Vapours of SPH 300 or 10 by SPH with SUB where the line of that SPH meets
// the given SUB only through the steps of the liquid's single-precision
// specific heat: R-12's from TS -195 to -184 F and R-22's at -230 F lie
// where the smooth line turns, a few hundredths of a degree from the given
// (its 60 steps never cross it); R-134a's at -239.5 and -246.5 F and
// R-114's at -228 F lie just above the TS below which the vapour's volume
// reaches a million ft3/lb, where the smooth line crosses the given: each
// answered by both orders, both givens read back.
TEST(RealStates, VapoursBySuperheatAndSubcoolingNearTheTurnOrTheVolumeEdgeOfTheirLine) {
  constexpr int SPH = 7, SUB = 8;
  const MadeAndAsked cases[] = {
      {"R12", -195.0f, "SPH", 300.0f, SPH, SUB},  {"R12", -190.0f, "SPH", 300.0f, SPH, SUB},
      {"R12", -186.5f, "SPH", 300.0f, SPH, SUB},  {"R12", -184.0f, "SPH", 300.0f, SPH, SUB},
      {"R22", -230.0f, "SPH", 300.0f, SPH, SUB},  {"R134A", -239.5f, "SPH", 300.0f, SPH, SUB},
      {"R134A", -246.5f, "SPH", 10.0f, SPH, SUB}, {"R114", -228.0f, "SPH", 10.0f, SPH, SUB},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// States whose saturation temperature is the coldest liquid's own: R-500's
// at -245 F and R-152a's at -186.5 F, where the liquid's specific heat falls
// to 0 (SUB of thousands of degrees: R-500 X 0.01, SUB -4,513, by V with
// SUB), and others' at -300 F, asked by pairs with an X, SPH or SUB whose
// loops end a hair from it: each answered by both orders, both givens read
// back.
TEST(RealStates, StatesOfTheColdestLiquidsSaturationTemperature) {
  constexpr int H = 4, X = 5, V = 6, SPH = 7, SUB = 8, S = 9;
  const MadeAndAsked cases[] = {
      {"R500", -245.0f, "X", 0.01f, V, SUB},    {"R500", -245.0f, "X", 0.5f, SPH, SUB},
      {"R500", -245.0f, "SPH", 100.0f, X, SUB}, {"R500", -245.0f, "SPH", 300.0f, X, SPH},
      {"R152A", -186.5f, "SPH", 10.0f, H, SUB}, {"R152A", -186.5f, "X", 0.5f, S, SUB},
      {"R152A", -186.5f, "SPH", 1.0f, H, X},    {"R13", -300.0f, "X", 0.01f, H, X},
      {"R13", -300.0f, "X", 0.99f, X, SPH},     {"R290", -300.0f, "X", 0.01f, SPH, S},
      {"R502", -300.0f, "X", 0.01f, X, SPH},    {"RHP62", -300.0f, "X", 0.01f, X, S},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Vapours at T -199.5 F of TS -200.5 F (SPH 1), between the last of the
// span's saturation temperatures below T and -200 F, by T with X, V, SUB or
// S: each answered by both orders, both givens read back.
TEST(RealStates, VapoursJustAboveMinus200FOfSaturationTemperaturesJustBelowIt) {
  constexpr int T = 1, X = 5, V = 6, SUB = 8, S = 9;
  const MadeAndAsked cases[] = {
      {"R11", -200.5f, "SPH", 1.0f, T, X},   {"R12", -200.5f, "SPH", 1.0f, T, V},
      {"R22", -200.5f, "SPH", 1.0f, T, SUB}, {"R134A", -200.5f, "SPH", 1.0f, T, S},
      {"R500", -200.5f, "SPH", 1.0f, T, X},  {"R32", -200.5f, "SPH", 1.0f, T, SUB},
      {"R13", -200.5f, "SPH", 1.0f, T, V},   {"R245C", -200.5f, "SPH", 1.0f, T, S},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// States whose volume lies within a percent below the million ft3/lb that no
// answer reaches, by X with SUB: the loops follow the line of the liquid's
// smooth specific heat, which crosses the given a tenth of a degree colder,
// where the volume passes the million (R-114's vapour at TS -228 F with SPH
// 10, V 999,124: at -228.12 F), while the stepped specific heat that made
// the SUB crosses at the state: each answered by both orders, both givens
// read back.
TEST(RealStates, StatesByQualityAndSubcoolingJustAboveTheVolumeEdge) {
  constexpr int X = 5, SUB = 8;
  const MadeAndAsked cases[] = {
      {"R114", -228.0f, "SPH", 10.0f, X, SUB},  {"R134A", -246.5f, "SPH", 10.0f, X, SUB},
      {"R22", -252.5f, "SPH", 300.0f, X, SUB},  {"R11", -213.5f, "X", 0.5f, X, SUB},
      {"R113", -183.5f, "SPH", 100.0f, X, SUB},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Liquids a few degrees above R-500's and R-152a's coldest liquids (-245 and
// -186.5 F), whose enthalpy and entropy hardly change there and turn at the
// coldest, by TS or P with H, X, SPH or S (made from TS with SUB 0.5 or 5
// F): each answered by both orders, both givens read back.
TEST(RealStates, LiquidsJustAboveTheColdestBySaturationWithEnthalpyQualitySuperheatOrEntropy) {
  constexpr int TS = 2, P = 3, H = 4, X = 5, SPH = 7, S = 9;
  const MadeAndAsked cases[] = {
      {"R500", -237.0f, "SUB", 5.0f, TS, H},  {"R500", -239.0f, "SUB", 5.0f, P, SPH},
      {"R500", -236.0f, "SUB", 5.0f, TS, S},  {"R500", -239.0f, "SUB", 0.5f, P, X},
      {"R152A", -181.0f, "SUB", 5.0f, TS, H}, {"R152A", -180.0f, "SUB", 5.0f, P, S},
      {"R152A", -183.5f, "SUB", 0.5f, TS, X}, {"R152A", -181.5f, "SUB", 5.0f, TS, SPH},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Vapours at 600 F itself, the bound of the solvers' vapour loops (TS 300 F
// with SPH 300), whose roots a rounding of a given puts a hair beyond it: by
// TS or P with X, H or SUB, H with SPH, SUB or S, S with SUB, each answered
// by both orders, both givens read back.
TEST(RealStates, VapoursAt600FByEveryPairThatNamesThem) {
  constexpr int TS = 2, P = 3, H = 4, X = 5, SPH = 7, SUB = 8, S = 9;
  const MadeAndAsked cases[] = {
      {"R113", 300.0f, "SPH", 300.0f, TS, X},   {"R113", 300.0f, "SPH", 300.0f, P, SUB},
      {"R113", 300.0f, "SPH", 300.0f, H, SPH},  {"R113", 300.0f, "SPH", 300.0f, H, SUB},
      {"R113", 300.0f, "SPH", 300.0f, S, SUB},  {"R113", 300.0f, "SPH", 300.0f, H, S},
      {"R123", 300.0f, "SPH", 300.0f, TS, H},   {"R123", 300.0f, "SPH", 300.0f, P, H},
      {"R123", 300.0f, "SPH", 300.0f, TS, SUB}, {"R11", 300.0f, "SPH", 300.0f, H, SUB},
      {"R11", 300.0f, "SPH", 300.0f, H, S},     {"R245C", 300.0f, "SPH", 300.0f, H, SUB},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Liquids of SUB 0.5 F within 6 F above R-500's coldest liquid (-245 F),
// whose quality is within what it is read back from 0, by H with X or SPH
// or X with SPH: the saturated liquid of a TS nearby reads both givens back
// too. Each answered by both orders, both givens read back.
TEST(RealStates, LiquidsJustAboveTheColdestByEnthalpyQualityAndSuperheat) {
  constexpr int H = 4, X = 5, SPH = 7;
  const MadeAndAsked cases[] = {
      {"R500", -244.5f, "SUB", 0.5f, H, X},   {"R500", -244.0f, "SUB", 0.5f, H, SPH},
      {"R500", -239.0f, "SUB", 0.5f, H, X},   {"R500", -239.0f, "SUB", 0.5f, H, SPH},
      {"R500", -239.0f, "SUB", 0.5f, X, SPH},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// States within a degree of the critical temperature, where the heat of
// vaporization falls to 0 and a quality (and a SUB or SPH made from it)
// moves by more than it is read back from one single-precision TS to the
// next: liquids of SUB 100 or 300 by X with V or SUB, vapours of SPH 100 or
// 300 by X with SUB. Each answered by both orders, both givens read back.
TEST(RealStates, StatesWithinADegreeOfTheCriticalTemperatureByQualityWithVolumeOrSubcooling) {
  constexpr int X = 5, V = 6, SUB = 8;
  const MadeAndAsked cases[] = {
      {"R12", 232.0f, "SUB", 300.0f, X, V},    {"R22", 204.0f, "SUB", 300.0f, X, V},
      {"R114", 294.0f, "SUB", 100.0f, X, V},   {"R502", 179.5f, "SUB", 300.0f, X, V},
      {"R134A", 213.5f, "SUB", 300.0f, X, V},  {"RAY20", 162.0f, "SUB", 300.0f, X, V},
      {"R12", 232.0f, "SUB", 100.0f, X, SUB},  {"R12", 232.0f, "SPH", 100.0f, X, SUB},
      {"R114", 294.0f, "SPH", 300.0f, X, SUB}, {"R502", 179.5f, "SPH", 300.0f, X, SUB},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// The same within two degrees of the critical temperature (and at it:
// R-290's states of TS 199 F) by T with X or SUB, H with X or V, X with V or
// SPH: the one or few single-precision TS whose quality, or the SUB, SPH or
// volume made from it, reads the given back. Each answered by both orders,
// both givens read back.
TEST(RealStates, StatesNearTheCriticalTemperatureByTemperatureEnthalpyOrQuality) {
  constexpr int T = 1, H = 4, X = 5, V = 6, SPH = 7, SUB = 8;
  const MadeAndAsked cases[] = {
      {"R12", 232.0f, "SPH", 100.0f, T, X},    {"R22", 203.5f, "SPH", 300.0f, T, X},
      {"R13", 83.5f, "SUB", 300.0f, T, X},     {"R717", 269.0f, "SPH", 1.0f, T, X},
      {"R290", 199.0f, "SPH", 1.0f, T, SUB},   {"R290", 199.0f, "SPH", 300.0f, T, X},
      {"R12", 232.0f, "SPH", 300.0f, H, X},    {"R22", 204.0f, "X", 0.99f, H, V},
      {"R502", 179.5f, "X", 0.99f, H, V},      {"RAZ50", 159.5f, "X", 0.5f, X, V},
      {"R13", 83.5f, "SPH", 100.0f, X, SPH},   {"R717", 269.0f, "SUB", 40.0f, X, SPH},
      {"R717", 269.0f, "SUB", 300.0f, X, SPH},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Cold vapours within a percent of the million ft3/lb that no answer
// reaches, by T or H with SUB: the loops follow the line of the liquid's
// smooth specific heat, which crosses the given a tenth of a degree colder,
// beyond that volume, while the stepped specific heat that made the SUB
// crosses at the state. Each answered by both orders, both givens read
// back.
TEST(RealStates, ColdVapoursByTemperatureOrEnthalpyAndSubcoolingJustAboveTheVolumeEdge) {
  constexpr int T = 1, H = 4, SUB = 8;
  const MadeAndAsked cases[] = {
      {"R11", -207.0f, "SPH", 10.0f, T, SUB},   {"R11", -207.0f, "SPH", 10.0f, H, SUB},
      {"R22", -252.5f, "SPH", 300.0f, T, SUB},  {"R22", -252.5f, "SPH", 300.0f, H, SUB},
      {"R113", -183.5f, "SPH", 100.0f, T, SUB}, {"R113", -183.5f, "SPH", 100.0f, H, SUB},
      {"R114", -228.0f, "SPH", 10.0f, T, SUB},  {"R114", -228.0f, "SPH", 10.0f, H, SUB},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Liquids at the coldest liquid itself (-300 F; R-152a's -186.5 F) of a
// saturation temperature 40 to 300 F above, by X with V: the coldest liquid
// where its volume reads V back. Each answered by both orders, both givens
// read back.
TEST(RealStates, ColdestLiquidsOfLargeSubcoolingByQualityAndVolume) {
  constexpr int X = 5, V = 6;
  const MadeAndAsked cases[] = {
      {"R717", 0.0f, "SUB", 300.0f, X, V},    {"RAZ50", 0.0f, "SUB", 300.0f, X, V},
      {"R123", 0.0f, "SUB", 300.0f, X, V},    {"R152A", -146.5f, "SUB", 40.0f, X, V},
      {"R152A", -86.5f, "SUB", 100.0f, X, V}, {"R152A", 113.5f, "SUB", 300.0f, X, V},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// Liquids of SUB 0.5 F at the coldest liquid (TS -299.5 F), whose quality
// hardly changes along that SUB's line, by X with SUB: the liquid of that
// SUB at the coldest. Each answered by both orders, both givens read back.
TEST(RealStates, LiquidsOfHalfADegreeSubcoolingAtTheColdestByQualityAndSubcooling) {
  constexpr int X = 5, SUB = 8;
  const MadeAndAsked cases[] = {
      {"R502", -299.5f, "SUB", 0.5f, X, SUB},
      {"R32", -299.5f, "SUB", 0.5f, X, SUB},
      {"R123", -299.5f, "SUB", 0.5f, X, SUB},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// V with a negative SUB where the volume along the line of that SUB turns:
// R-13's two-phase states of quality 0.01 near TS -11 F, and R-152a's
// vapours of SPH 300 near TS -160 F, whose volume by TS with the SUB
// scatters about the line's greatest by more than it is read back. Each
// answered by both orders, both givens read back.
TEST(RealStates, VolumesWithNegativeSubcoolingAtTheTurnOfTheirLine) {
  constexpr int V = 6, SUB = 8;
  const MadeAndAsked cases[] = {
      {"R13", -12.5f, "X", 0.01f, V, SUB},       {"R13", -11.5f, "X", 0.01f, V, SUB},
      {"R13", -11.0f, "X", 0.01f, V, SUB},       {"R13", -10.5f, "X", 0.01f, V, SUB},
      {"R152A", -161.5f, "SPH", 300.0f, V, SUB}, {"R152A", -160.5f, "SPH", 300.0f, V, SUB},
      {"R152A", -158.5f, "SPH", 300.0f, V, SUB},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// S with a negative SUB of states just above the volume edge (R-11's
// two-phase state at TS -207.5 F, R-245ca's and R-502's cold vapours) or
// on the steps of the liquid's single-precision specific heat (R-13's
// vapour of SPH 1 at TS -196.5 F, R-717's two-phase state at -145 F). Each
// answered by both orders, both givens read back.
TEST(RealStates, EntropyWithNegativeSubcoolingNearTheVolumeEdgeOrOnTheStepsOfItsLine) {
  constexpr int SUB = 8, S = 9;
  const MadeAndAsked cases[] = {
      {"R11", -207.5f, "X", 0.99f, SUB, S},     {"R245C", -196.5f, "SPH", 300.0f, SUB, S},
      {"R502", -270.0f, "SPH", 100.0f, SUB, S}, {"R13", -196.5f, "SPH", 1.0f, SUB, S},
      {"R717", -145.0f, "X", 0.5f, SUB, S},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// V with the negative SPH of a liquid whose enthalpy the line of that SPH
// only touches at its turn: R-32's liquids of SUB 40 at TS -167.5 and -166
// F, R-717's of SUB 100 at -133.5 F. Each answered by both orders, both
// givens read back.
TEST(RealStates, LiquidsByVolumeAndNegativeSuperheatAtTheTurnOfTheirLine) {
  constexpr int V = 6, SPH = 7;
  const MadeAndAsked cases[] = {
      {"R32", -167.5f, "SUB", 40.0f, V, SPH},
      {"R32", -166.0f, "SUB", 40.0f, V, SPH},
      {"R717", -133.5f, "SUB", 100.0f, V, SPH},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// T with H of R-717's vapours of SPH 10 at TS -228.5 and -228 F, just
// within the volume edge, whose enthalpy at T hardly changes with the
// saturation temperature over degrees. Each answered by both orders, both
// givens read back.
TEST(RealStates, ColdVapoursByTemperatureAndEnthalpyJustWithinTheVolumeEdge) {
  constexpr int T = 1, H = 4;
  const MadeAndAsked cases[] = {
      {"R717", -228.5f, "SPH", 10.0f, T, H},
      {"R717", -228.0f, "SPH", 10.0f, T, H},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// H or S with V of two-phase states at the coldest liquid's TS itself
// (R-502's at -300 F, R-152a's at -186.5 F), which the loops end a hair
// beyond. Each answered by both orders, both givens read back.
TEST(RealStates, TwoPhaseStatesAtTheColdestLiquidsTSByVolumeWithEnthalpyOrEntropy) {
  constexpr int H = 4, V = 6, S = 9;
  const MadeAndAsked cases[] = {
      {"R502", -300.0f, "X", 0.01f, H, V},
      {"R152A", -186.5f, "X", 0.01f, H, V},
      {"R152A", -186.5f, "X", 0.99f, V, S},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}

// P or TS with SPH of R-152a's coldest liquid itself (-186.5 F) of TS
// 113.5 F, SUB 300, far above the span over which the search for the liquid
// of that enthalpy runs. Each answered by both orders, both givens read
// back.
TEST(RealStates, ColdestLiquidOfAWarmSaturationTemperatureByPressureAndSuperheat) {
  constexpr int TS = 2, P = 3, SPH = 7;
  const MadeAndAsked cases[] = {
      {"R152A", 113.5f, "SUB", 300.0f, P, SPH},
      {"R152A", 113.5f, "SUB", 300.0f, TS, SPH},
  };
  for (const MadeAndAsked& c : cases)
    answeredByBothOrders(c);
}
