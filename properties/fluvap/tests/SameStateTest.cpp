// One state, whichever pair of givens names it: the pairs that name a
// saturated vapour, a saturated liquid, a two-phase state, a superheated
// vapour or a subcooled liquid of a pure refrigerant answer the same state,
// or every one of them refuses it. Near the critical point the vapour is the
// vapour's root of the equation of state, its enthalpy has no step, and every
// specific heat answered is one, within (0, 50) Btu/lb-F.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Correlations.h"
#include "TestSupport.h"
#include "Wrappers.h"

namespace lnw::fluvap {
namespace {

using State = test::StateValues;
using test::answer;
using test::rprop;
using enum test::StateIndex;

// One pair of givens with its values.
struct Road {
  const char* g1;
  const char* g2;
  float v1, v2;
};

std::string named(const Road& r) {
  char b[96];
  std::snprintf(b, sizeof b, "(%s %g, %s %g)", r.g1, static_cast<double>(r.v1), r.g2,
                static_cast<double>(r.v2));
  return b;
}

// "" when two answers are one state: T and TS within 0.02 F, P within
// 0.02 %, H within 0.02 Btu/lb and S within 5e-5 Btu/lb-R. (Not V: a
// saturated liquid given by its enthalpy, rounded to single precision, may
// lie a quality of 1e-7 inside the dome, which at low pressure moves its
// volume by a percent.)
std::string differs(const State& a, const State& b) {
  const auto off = [&](int k, float tolerance) {
    return !(std::fabs(test::at(a, k) - test::at(b, k)) <= tolerance);
  };
  for (const int k : {kT, kTS, kH, kS, kP}) {
    const float tolerance = k == kP ? 2e-4f * std::fabs(test::at(b, k)) : k == kS ? 5e-5f : 0.02f;
    if (off(k, tolerance)) {
      char d[96];
      std::snprintf(d, sizeof d, "%s %g against %g", test::code(k),
                    static_cast<double>(test::at(a, k)), static_cast<double>(test::at(b, k)));
      return d;
    }
  }
  return "";
}

// The roads to one state, asked from a fresh library each: "" when every
// one answers it alike or every one refuses it. The roads of H, V and S
// (more), with their values from the first answer, are asked only when one of
// the others answers. answered counts the roads that answered.
std::string oneState(const std::string& name, const std::vector<Road>& roads,
                     const std::vector<std::pair<const char*, int>>& more, int& answered,
                     State* first = nullptr) {
  std::vector<std::pair<Road, State>> got;
  std::vector<Road> refused;
  const auto ask = [&](const Road& r) {
    resetContext();
    State s{};
    if (answer(name, r.g1, r.g2, r.v1, r.v2, s))
      got.emplace_back(r, s);
    else
      refused.push_back(r);
  };
  for (const Road& r : roads)
    ask(r);
  if (got.empty()) return "";
  const State reference = got.front().second;
  const auto value = [&reference](const char* c) {
    for (int k = kT; k <= kS; ++k)
      if (std::string(test::code(k)) == c) return test::at(reference, k);
    return 0.0f;
  };
  for (const auto& [g1, g2] : more)
    ask({g1, test::code(g2), value(g1), test::at(reference, g2)});
  answered += static_cast<int>(got.size());
  if (first != nullptr) *first = reference;
  if (!refused.empty())
    return name + " " + named(got.front().first) + " answered, " + named(refused.front()) +
           " refused";
  for (const auto& [road, s] : got) {
    const std::string d = differs(s, reference);
    if (!d.empty())
      return name + " " + named(road) + " against " + named(got.front().first) + ": " + d;
  }
  return "";
}
std::string oneState(const std::string& name, const std::vector<Road>& roads, int& answered,
                     State* first = nullptr) {
  return oneState(name, roads, {}, answered, first);
}

// The roads to the states at saturation temperature ts (saturation pressure
// p): the saturated vapour and liquid, the two-phase state at X 0.5, the
// vapour 5 F and 0.05 F above its dew point and the liquid 5 F below its
// bubble point; with the roads of T, TS or P with H, V or S where these name
// the state (not T for a subcooled liquid, whose H, V and S do not fix its TS,
// nor T with H for a vapour, whose enthalpy at low pressure hardly depends on
// it, nor T with V or S for a vapour within 0.05 F above the critical
// temperature: T above it takes the critical pressure, not that of TS).
struct Roads {
  std::vector<Road> roads;
  std::vector<std::pair<const char*, int>> more;
};
std::vector<Roads> roadsAt(float ts, float p, bool belowCritical) {
  std::vector<std::pair<const char*, int>> withSat;
  for (const int k : {kH, kV, kS}) {
    withSat.emplace_back("TS", k);
    withSat.emplace_back("P", k);
  }
  std::vector<std::pair<const char*, int>> vapour = withSat, all = withSat;
  for (const int k : {kV, kS})
    vapour.emplace_back("T", k);
  all.insert(all.end(), {{"T", kH}, {"T", kV}, {"T", kS}});
  return {{{{"TS", "X", ts, 1.0f},
            {"T", "X", ts, 1.0f},
            {"TS", "SPH", ts, 0.0f},
            {"T", "TS", ts, ts},
            {"P", "X", p, 1.0f},
            {"P", "SPH", p, 0.0f}},
           vapour},
          {{{"TS", "X", ts, 0.0f},
            {"T", "X", ts, 0.0f},
            {"TS", "SUB", ts, 0.0f},
            {"P", "X", p, 0.0f},
            {"P", "SUB", p, 0.0f}},
           withSat},
          {{{"TS", "X", ts, 0.5f}, {"T", "X", ts, 0.5f}, {"P", "X", p, 0.5f}}, all},
          {{{"TS", "SPH", ts, 5.0f},
            {"T", "TS", ts + 5.0f, ts},
            {"T", "P", ts + 5.0f, p},
            {"P", "SPH", p, 5.0f}},
           vapour},
          {{{"TS", "SPH", ts, 0.05f}, {"T", "TS", ts + 0.05f, ts}, {"P", "SPH", p, 0.05f}},
           belowCritical ? vapour : withSat},
          {{{"TS", "SUB", ts, 5.0f},
            {"T", "TS", ts - 5.0f, ts},
            {"T", "P", ts - 5.0f, p},
            {"P", "SUB", p, 5.0f}},
           withSat}};
}

// Every road to the states at the saturation temperatures of every computed
// refrigerant: coarsely (10 F) over its range from -150 F, finely (0.25 F)
// over its last 14 F below the critical temperature, where R-717's and
// R-152a's vapours left their root, and on either side of R-152a's lowest
// liquid temperature. (R-500's, -245 F, lies below the saturation
// temperatures a given TS may take, from -200 F.)
TEST(SameState, EveryRoadToAStateGivesItAlikeOrNoneDoes) {
  int answered = 0, states = 0;
  for (const test::Pure& r : test::computedPures()) {
    test::select(r.number);
    const double tc = static_cast<double>(TCRITX(r.number));
    const double lowest = lowestLiquidTemperature();
    std::vector<double> temperatures;
    for (double ts = -150.0; ts < tc; ts += 10.0)
      temperatures.push_back(ts);
    for (double ts = tc - 14.0; ts <= tc; ts += 0.25)
      temperatures.push_back(ts);
    if (lowest > -200.0)
      for (double ts = lowest - 1.75; ts <= lowest + 2.0; ts += 0.5)
        temperatures.push_back(ts);
    for (const double t : temperatures) {
      test::select(r.number);
      const auto ts = static_cast<float>(t);
      const auto p = static_cast<float>(PSATX8(ts));
      for (const Roads& state : roadsAt(ts, p, t < tc)) {
        EXPECT_EQ(oneState(r.name, state.roads, state.more, answered), "") << "TS " << ts;
        ++states;
      }
    }
  }
  // Most states are answered, by every road.
  EXPECT_GT(answered, 100000) << states << " states";
}

// R-717's saturated vapour by its temperature and quality, by its
// saturation temperature with X 1 or SPH 0 and by T with TS: the vapour,
// 0.126 to 0.139 ft3/lb, alike by each (by T and X 1 it was a liquid-like
// 0.045 ft3/lb and 498.6 Btu/lb at 257.75 to 258 F, which the others refused).
TEST(SameState, AmmoniaSaturatedVapourIsTheVapourByEveryRoad) {
  for (float ts = 257.5f; ts <= 261.0f; ts += 0.25f) {
    int answered = 0;
    State s{};
    const std::vector<Road> roads{
        {"T", "X", ts, 1.0f}, {"TS", "X", ts, 1.0f}, {"TS", "SPH", ts, 0.0f}, {"T", "TS", ts, ts}};
    EXPECT_EQ(oneState("R717", roads, answered, &s), "") << ts;
    EXPECT_EQ(answered, 4) << ts;
    EXPECT_GT(test::at(s, kV), 0.125f) << ts;
    EXPECT_LT(test::at(s, kV), 0.139f) << ts;
    EXPECT_GT(test::at(s, kH), 660.0f) << ts;
  }
}

// R-152a's saturated vapour up to its critical point (235.91 F) lies on the
// vapour's root: its volume falls and its enthalpy moves smoothly (it lay on
// another root, 0.058 ft3/lb, from 228.5 F, 19 Btu/lb below the vapour).
TEST(SameState, R152aSaturatedVapourUpToItsCriticalPoint) {
  State last{};
  for (float ts = 225.0f; ts <= 235.5f; ts += 0.5f) {
    resetContext();
    State s{};
    ASSERT_TRUE(answer("R152A", "TS", "X", ts, 1.0f, s)) << ts;
    EXPECT_GT(test::at(s, kV), 0.07f) << ts;
    if (ts > 225.0f) {
      EXPECT_LT(test::at(s, kV), test::at(last, kV)) << ts;
      EXPECT_LT(std::fabs(test::at(s, kH) - test::at(last, kH)), 2.0f) << ts;
    }
    last = s;
  }
}

// Every specific heat answered is one, and the saturated vapour's enthalpy
// has no step above 10 Btu/lb between neighbours 0.5 F apart: the liquid's at
// X 0, the vapour's at X 1 and 1, 5 and 20 F above its dew point, every
// refrigerant from -150 F to its critical temperature. (R-152a's CPV was
// -1.2 to -3.5 from 229 F and near -92 at 227.5 and 228 F, R-717's 17,154 at
// 269 F; R-717's vapour enthalpy falls by 12 Btu/lb from 269.5 to 270 F,
// where its dew-line specific heat passes 50.)
TEST(SameState, SpecificHeatsAndTheSaturatedVapourEnthalpy) {
  int answered = 0;
  for (const test::Pure& r : test::computedPures()) {
    const double tc = static_cast<double>(TCRITX(r.number));
    resetContext();
    float lastH = kRpropErrorValue;
    for (double t = -150.0; t <= tc; t += 0.5) {
      const auto ts = static_cast<float>(t);
      const std::string at = r.name + " TS " + std::to_string(ts);
      const auto check = [&](const char* g2, float v2, const char* want) {
        const float cp = rprop(r.name.c_str(), "TS", g2, want, ts, v2);
        if (cp == kRpropErrorValue) return;
        EXPECT_TRUE(test::specificHeat(cp))
            << at << " " << g2 << " " << v2 << ": " << want << " " << cp;
        ++answered;
      };
      check("X", 0.0f, "CPL");
      check("X", 1.0f, "CPV");
      for (const float sph : {1.0f, 5.0f, 20.0f})
        check("SPH", sph, "CPV");
      const float h = rprop(r.name.c_str(), "TS", "X", "H", ts, 1.0f);
      if (h != kRpropErrorValue && lastH != kRpropErrorValue) {
        EXPECT_LT(std::fabs(h - lastH), 10.0f) << at;
      }
      lastH = h;
    }
  }
  EXPECT_GT(answered, 75000);
}

// R-152a's and R-717's specific heats where they were answered out of their
// span: now specific heats of the vapour's root, or refused with the state
// (R-717 from 269.5 F).
TEST(SameState, SpecificHeatsWhereTheVapourLeftItsRoot) {
  struct Case {
    const char* name;
    const char* g2;
    float ts, v2;
    const char* want;
    bool answered;
  };
  const Case cases[] = {
      {"R152A", "X", 227.5f, 1.0f, "CPV", true},   {"R152A", "X", 228.0f, 1.0f, "CPV", true},
      {"R152A", "X", 229.0f, 1.0f, "CPV", true},   {"R152A", "X", 235.5f, 1.0f, "CPV", true},
      {"R152A", "SPH", 229.0f, 1.0f, "CPV", true}, {"R152A", "X", 229.0f, 0.0f, "CPL", true},
      {"R717", "X", 259.0f, 1.0f, "CPV", true},    {"R717", "X", 269.0f, 1.0f, "CPV", true},
      {"R717", "X", 269.5f, 1.0f, "CPV", false},   {"R717", "X", 270.0f, 0.0f, "CPL", false},
      {"R717", "SPH", 269.5f, 5.0f, "CPV", false}};
  for (const Case& c : cases) {
    resetContext();
    const float cp = rprop(c.name, "TS", c.g2, c.want, c.ts, c.v2);
    const std::string what = std::string(c.name) + " TS " + std::to_string(c.ts) + " " + c.g2 +
                             " " + std::to_string(c.v2) + ": " + c.want + " " + std::to_string(cp);
    EXPECT_TRUE(test::specificHeatOrRefused(cp, c.answered)) << what << ": " << cp;
  }
}

} // namespace
} // namespace lnw::fluvap
