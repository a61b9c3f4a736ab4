// The bounds Rprop checks before solving a pure refrigerant's request (the
// span of its states, the lines of a subcooling, a volume and a superheat)
// cut no real state: states at the edges of the span, made from a saturation
// temperature with a quality, subcooling or superheat or from a temperature
// with a quality, are answered by the pairs of givens that name them, with
// their givens read back; and each refrigerant's span and lines are its own.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "StateRef.h"
#include "TestSupport.h"

namespace {

using lnw::fluvap::kRpropErrorValue;
using namespace lnw::fluvap::test;

int indexOf(const std::string& code) {
  for (int i = kT; i <= kS; ++i)
    if (code == lnw::fluvap::test::code(i)) return i;
  return 0;
}

// A state made from its first two givens and the pairs, "G1-G2" apart by
// spaces, that ask it.
struct Edge {
  const char* name;
  const char* g1;
  float v1;
  const char* g2;
  float v2;
  const char* pairs;
};

// The pair (i, j) asked with the state's own values answers, its two givens
// read back.
bool pairAnswers(const char* name, int i, int j, const StateValues& s) {
  StateValues got{};
  return answer(name, code(i), code(j), at(s, i), at(s, j), got) &&
         readsBack(i, at(got, i), at(s, i)) && readsBack(j, at(got, j), at(s, j));
}

// The state, then every listed pair asked with the state's own values: each
// answered, its two givens read back. "" when all are; else the first that is
// not.
std::string everyPairAnswers(const Edge& e) {
  StateValues s{};
  if (!answer(e.name, e.g1, e.g2, e.v1, e.v2, s))
    return std::string(e.name) + " " + e.g1 + " " + e.g2 + ": no state";
  std::string pairs = e.pairs;
  std::size_t from = 0;
  while (from < pairs.size()) {
    std::size_t end = pairs.find(' ', from);
    if (end == std::string::npos) end = pairs.size();
    const std::string pair = pairs.substr(from, end - from);
    from = end + 1;
    const std::size_t dash = pair.find('-');
    const int i = indexOf(pair.substr(0, dash)), j = indexOf(pair.substr(dash + 1));
    if (i == 0 || j == 0) return "bad pair " + pair;
    if (!pairAnswers(e.name, i, j, s))
      return std::string(e.name) + " " + e.g1 + " " + std::to_string(e.v1) + " " + e.g2 + " " +
             std::to_string(e.v2) + " asked by " + pair + ": refused or givens not read back";
  }
  return "";
}

// Each state of a table from a fresh library, every pair of it answered.
template <std::size_t N> void expectEveryPairAnswers(const Edge (&edges)[N]) {
  for (const Edge& e : edges) {
    lnw::fluvap::resetContext();
    EXPECT_EQ(everyPairAnswers(e), "");
  }
}

} // namespace

// States whose saturation temperature lies below -200 F or whose pressure
// lies below 0.0001 psia (T with X or P, and TS with a superheat, name them):
// the saturation temperature and pressure given, the vapour volume beyond
// that of 600 F at 0.0001 psia, the superheat of a liquid colder than -200 F.
TEST(SpanEdges, StatesBelowMinus200FOfSaturationAreAnsweredByEveryPairNamingThem) {
  const Edge edges[] = {
      {"R113", "TS", -197.0f, "X", 0.3f,
       "T-V TS-V P-H P-X P-V P-SPH P-SUB P-S H-V X-V V-SPH V-SUB V-S"},
      {"R11", "TS", -200.0f, "SPH", 250.0f,
       "T-P T-V TS-V P-H P-X P-V P-SPH P-SUB P-S H-V X-V V-SPH V-S"},
      {"R22", "T", -295.0f, "X", 0.0f,
       "TS-H TS-X TS-V TS-SPH TS-SUB TS-S P-H P-X P-V P-SPH P-SUB P-S V-SPH"},
      {"R134A", "T", -237.5f, "X", 0.6f,
       "T-TS T-P TS-H TS-X TS-V TS-SPH TS-SUB TS-S P-H P-X P-V P-SPH P-SUB P-S"},
      {"RHP62", "T", -275.0f, "X", 0.0f,
       "T-TS T-P T-SPH TS-H TS-X TS-V TS-SPH TS-SUB TS-S P-H P-X P-V P-SPH P-SUB P-S V-SPH"},
      {"R500", "T", -240.0f, "X", 0.5f, "T-TS TS-H TS-X TS-V TS-SPH TS-SUB TS-S"},
  };
  expectEveryPairAnswers(edges);
}

// The line of a subcooling at its ends: a vapour at 600 F far below its
// saturation temperature's liquid (R-113 at TS -170.8 F, where the line of its
// subcooling only touches 600 F), a superheat of 800 F (R-410A), and R-152a
// within a degree of its coldest liquid (-186.5 F).
TEST(SpanEdges, SubcoolingLinesReachTheirEnds) {
  const Edge edges[] = {
      {"R113", "TS", -170.8f, "SPH", 770.8f,
       "T-P T-S T-V TS-S TS-V P-H P-X P-V P-SPH P-SUB P-S V-SPH V-SUB V-S SPH-S SUB-S"},
      {"RAY20", "TS", -200.0f, "SPH", 800.0f, "SUB-S"},
  };
  expectEveryPairAnswers(edges);
  // Requests of V or S with a subcooling within the read-back tolerance of
  // such states' (R-152a's subcooling, hundreds of degrees below zero, moves
  // by thousands of degrees over a degree of TS there).
  const struct {
    const char* name;
    int other; // V or S, asked with SUB
    float value, sub;
  } near[] = {{"R113", kV, 245595.188f, -1080.12061f},  {"R113", kV, 821656.75f, -1095.17834f},
              {"R113", kS, 0.416322112f, -1095.14832f}, {"R113", kV, 20458.3535f, -1042.99744f},
              {"R113", kV, 343901.031f, -1084.48608f},  {"R152A", kV, 264.423004f, -10566.458f},
              {"R152A", kV, 259.97937f, -7811.55518f}};
  for (const auto& n : near) {
    lnw::fluvap::resetContext();
    StateValues got{};
    ASSERT_TRUE(answer(n.name, code(n.other), "SUB", n.value, n.sub, got))
        << n.name << " " << code(n.other) << " " << n.value << " SUB " << n.sub;
    EXPECT_TRUE(readsBack(n.other, at(got, n.other), n.value)) << n.name;
    EXPECT_TRUE(readsBack(kSUB, at(got, kSUB), n.sub)) << n.name;
  }
}

// The span and the lines are worked out once per refrigerant and kept for the
// run: a run that asks one refrigerant and then others answers each as a
// fresh run would, and refuses what each refuses. Every refrigerant's edge
// states after those of another, both orders, in one run.
TEST(SpanEdges, EachRefrigerantKeepsItsOwnSpanAndLines) {
  const Edge first[] = {{"R22", "T", -295.0f, "X", 0.0f, "TS-X V-SPH P-V"},
                        {"R11", "TS", -200.0f, "SPH", 250.0f, "T-V V-S P-S"},
                        {"R113", "TS", -170.8f, "SPH", 770.8f, "V-SUB SUB-S V-S"},
                        {"R152A", "TS", -186.0f, "X", 0.5f, "TS-X V-S P-S"},
                        {"R717", "TS", 0.0f, "SUB", 200.0f, "V-SUB SUB-S H-S"}};
  for (const bool forward : {true, false}) {
    lnw::fluvap::resetContext();
    for (std::size_t k = 0; k < std::size(first); ++k) {
      const Edge& e = first[forward ? k : std::size(first) - 1 - k];
      EXPECT_EQ(everyPairAnswers(e), "") << (forward ? "forward" : "backward");
      // Beyond this refrigerant's own span (but within another's): refused.
      const StateValues s = stateOf(e.name, e.g1, e.g2, e.v1, e.v2);
      EXPECT_EQ(rprop(e.name, "T", "H", "P", at(s, kT), 5000.0f), kRpropErrorValue) << e.name;
    }
    EXPECT_EQ(lnw::fluvap::ctx().pureSpans.size(), std::size(first));
  }
}

// The span's bounds at the coldest liquid: its H, S and V, each
// given with its temperature beyond the state's own but within the tolerance
// within which it is read back, are answered (the bounds are widened past
// that tolerance).
TEST(SpanEdges, SpanBoundsAreWidenedPastTheReadBackTolerances) {
  for (const Pure& r : computedPures()) {
    select(r.number);
    const auto tlow = static_cast<float>(lnw::fluvap::lowestLiquidTemperature());
    lnw::fluvap::resetContext();
    const StateValues cold = stateOf(r.name, "T", "X", tlow, 0.0f);
    ASSERT_NE(cold[0], kRpropErrorValue) << r.name;
    const struct {
      int given;
      float value;
    } below[] = {{kH, at(cold, kH) - 0.015f},
                 {kS, at(cold, kS) - 4e-5f},
                 {kV, at(cold, kV) * (1.0f - 1.5e-4f)}};
    for (const auto& b : below) {
      StateValues got{};
      EXPECT_TRUE(answer(r.name, "T", code(b.given), tlow, b.value, got))
          << r.name << " T " << tlow << " " << code(b.given) << " " << b.value;
    }
  }
}

// The states within the last degrees below the critical temperature and
// the liquids near the coldest liquid are answered by S or V with SUB, V
// with S, and V or S with SPH or H, their givens read back.
TEST(SpanEdges, StatesNearCriticalAndNearTheColdestLiquidByTheirLines) {
  int states = 0;
  for (const Pure& r : computedPures()) {
    select(r.number);
    const auto tlow = static_cast<float>(lnw::fluvap::lowestLiquidTemperature());
    const float tcrit = lnw::fluvap::TCRITX(r.number);
    lnw::fluvap::resetContext();
    std::vector<StateValues> near;
    for (const float below : {0.05f, 0.3f, 1.0f, 2.5f, 4.0f}) {
      const float ts = tcrit - below;
      for (const auto& [g, v] : std::initializer_list<std::pair<const char*, float>>{
               {"X", 0.0f}, {"X", 0.5f}, {"X", 1.0f}, {"SUB", 2.0f}, {"SPH", 3.0f}}) {
        StateValues s{};
        if (answer(r.name, "TS", g, ts, v, s)) near.push_back(s);
      }
    }
    for (const float above : {0.2f, 1.0f, 3.0f}) {
      StateValues s{};
      if (answer(r.name, "T", "X", tlow + above, 0.0f, s)) near.push_back(s);
      if (answer(r.name, "TS", "SUB", tlow + 2.0f * above, above, s)) near.push_back(s);
    }
    for (const StateValues& s : near) {
      ++states;
      const std::string what = r.name + " TS " + std::to_string(at(s, kTS)) + " T " +
                               std::to_string(at(s, kT)) + " X " + std::to_string(at(s, kX));
      for (const auto& [i, j] :
           {std::pair{kS, kSUB}, std::pair{kV, kSUB}, std::pair{kV, kS}, std::pair{kV, kSPH},
            std::pair{kS, kSPH}, std::pair{kV, kH}, std::pair{kS, kH}}) {
        StateValues got{};
        EXPECT_TRUE(answer(r.name, code(i), code(j), at(s, i), at(s, j), got))
            << what << " by " << code(i) << " " << code(j);
      }
    }
  }
  EXPECT_GE(states, 400);
}

namespace {

// A state made from its saturation temperature ts and g at v.
struct FromTS {
  const char* name;
  float ts;
  const char* g;
  float v;
};

// The state that TS with g at v names, then every pair of givens that has a
// solver asked with the state's own values: the pairs that refuse it or do
// not read their givens back, apart by spaces; "" when none. On the dome the
// pairs of T, TS and P do not fix the quality, nor X with SUB the saturated
// liquid or X with SPH the saturated vapour: those are left out.
std::string pairsMissing(const char* name, float ts, const char* g, float v) {
  StateValues s{};
  if (!answer(name, "TS", g, ts, v, s)) return "no state";
  const float x = at(s, kX);
  const auto fixesNoState = [x](int i, int j) {
    return (x >= 0.0f && x <= 1.0f && j <= kP) || (x == 0.0f && i == kX && j == kSUB) ||
           (x == 1.0f && i == kX && j == kSPH);
  };
  std::string missing;
  for (int i = kT; i <= kS; ++i)
    for (int j = i + 1; j <= kS; ++j) {
      if (lnw::fluvap::pureSolverFor(i, j) == nullptr || fixesNoState(i, j)) continue;
      if (!pairAnswers(name, i, j, s))
        missing += std::string(missing.empty() ? "" : " ") + code(i) + "-" + code(j);
    }
  return missing;
}

} // namespace

// States whose saturation temperature lies below -200 F, down to the coldest
// liquid (two-phase, saturated, subcooled and superheated), made from TS with
// X, SUB or SPH: every pair of givens answers each with its givens read back,
// the pairs whose loops on TS or on the liquid's temperature run from -200 F
// among them.
TEST(SpanEdges, StatesBelowMinus200FOfSaturationAreAnsweredByEveryPair) {
  const FromTS states[] = {
      {"R22", -250.0f, "X", 0.5f},      {"R22", -290.0f, "X", 0.0f},
      {"R22", -230.0f, "X", 1.0f},      {"R22", -240.0f, "SUB", 30.0f},
      {"R22", -220.0f, "SPH", 60.0f},   {"R134A", -235.0f, "X", 0.3f},
      {"R134A", -260.0f, "SUB", 10.0f}, {"R12", -210.0f, "X", 0.8f},
      {"R12", -210.0f, "SPH", 20.0f},   {"R717", -210.0f, "X", 0.6f},
      {"R32", -245.0f, "SUB", 15.0f},   {"R290", -280.0f, "X", 0.1f},
      {"R500", -230.0f, "X", 0.5f},     {"RAY20", -215.0f, "SPH", 10.0f},
      {"RHP62", -265.0f, "X", 0.9f},    {"R13", -255.0f, "X", 0.4f},
      {"R11", -205.0f, "X", 0.5f},      {"R123", -240.0f, "SUB", 5.0f},
  };
  for (const auto& st : states) {
    lnw::fluvap::resetContext();
    EXPECT_EQ(pairsMissing(st.name, st.ts, st.g, st.v), "")
        << st.name << " TS " << st.ts << " " << st.g << " " << st.v;
  }
}

// States that the pairs of T refused, each made from TS with X or SPH: a
// vapour at pressures so low that its enthalpy does not change over 0.1 F
// of TS in single precision (T with H or X, whose closing step divided by
// that change), far below 0.0001 psia too; the saturated vapour, whose own
// SUB given again names an enthalpy a rounding above the saturated vapour's
// (T with SUB); the saturated liquid below 1e-5 psia, where the saturated
// vapour that T with TS or P at T = TS gives has a volume of a million ft3/lb
// or more; states at the lowest liquid temperature (-300 F, R-152a's -186.5
// F), which a loop on TS ended a rounding below; R-500's vapour at its
// lowest liquid temperature (-245 F), where the liquid's specific heat falls
// to 0 and the vapour's SUB (-508,742.8 F at SPH 100) changes by tens of
// thousands of degrees over a thousandth of a degree of TS. Every pair of T with
// another member, in both orders, answers each with its givens read back,
// and the same state when asked again after the others.
TEST(SpanEdges, EveryPairOfTAnswersTheStatesAtTheColdEndsAndOnTheDewLine) {
  const FromTS states[] = {
      {"R11", -190.0f, "SPH", 10.0f},   {"R113", -170.0f, "SPH", 100.0f},
      {"R123", -150.0f, "SPH", 100.0f}, {"R22", -250.0f, "SPH", 10.0f},
      {"R12", -220.0f, "SPH", 100.0f},  {"R502", -265.0f, "SPH", 10.0f},
      {"R11", 30.0f, "X", 1.0f},        {"R134A", 70.0f, "X", 1.0f},
      {"R717", 150.0f, "X", 1.0f},      {"R32", -70.0f, "X", 1.0f},
      {"R13", -265.0f, "X", 1.0f},      {"RHP62", -220.0f, "X", 1.0f},
      {"R113", -190.0f, "X", 0.0f},     {"R11", -295.0f, "X", 0.0f},
      {"R32", -300.0f, "X", 0.0f},      {"R142B", -300.0f, "X", 0.0f},
      {"R290", -300.0f, "X", 0.0f},     {"R13", -300.0f, "SPH", 10.0f},
      {"R152A", -186.5f, "SPH", 10.0f}, {"R152A", -186.5f, "SPH", 100.0f},
      {"R152A", -186.5f, "X", 0.0f},    {"R500", -245.0f, "SPH", 100.0f},
  };
  for (const auto& st : states) {
    lnw::fluvap::resetContext();
    StateValues s{};
    ASSERT_TRUE(answer(st.name, "TS", st.g, st.ts, st.v, s))
        << st.name << " TS " << st.ts << " " << st.g << " " << st.v;
    std::vector<std::pair<int, int>> asked;
    std::vector<StateValues> first;
    for (int j = kTS; j <= kS; ++j)
      for (const auto& [a, b] : {std::pair<int, int>{kT, j}, std::pair<int, int>{j, kT}}) {
        const std::string what = std::string(st.name) + " TS " + std::to_string(st.ts) + " " +
                                 st.g + " " + std::to_string(st.v) + " asked by " + code(a) + " " +
                                 std::to_string(at(s, a)) + " " + code(b) + " " +
                                 std::to_string(at(s, b));
        StateValues got{};
        EXPECT_TRUE(answer(st.name, code(a), code(b), at(s, a), at(s, b), got) &&
                    readsBack(a, at(got, a), at(s, a)) && readsBack(b, at(got, b), at(s, b)))
            << what;
        asked.push_back({a, b});
        first.push_back(got);
      }
    // Asked again after the others, in the reverse order: the same state.
    for (std::size_t k = asked.size(); k-- > 0;) {
      const auto [a, b] = asked[k];
      StateValues again{};
      answer(st.name, code(a), code(b), at(s, a), at(s, b), again);
      EXPECT_EQ(again, first[k]) << st.name << " TS " << st.ts << " " << st.g << " " << st.v
                                 << " asked again by " << code(a) << " " << code(b);
    }
  }
}
