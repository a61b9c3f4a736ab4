// The shipped R-407C beyond its tables and after unrelated requests. Every
// answer is a state of the tables that reads its givens back, or the request
// is refused (-909.09); a state that exists is answered whatever request came
// before. With Rprop's window the tables hold saturation temperatures from -95
// to 180 F (the critical temperature is 187.15 F) and vapour up to 380 F.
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

State stateOf(int i1, int i2, float v1, float v2) {
  return test::stateOf("R407C", code(i1), code(i2), v1, v2);
}

bool refused(const State& s) {
  for (float v : s)
    if (v != kRpropErrorValue) return false;
  return true;
}

// Every member a number of this world: finite, not the sentinel, below 1e6 in
// size, the temperatures above absolute zero.
bool real(const State& s) {
  for (float v : s)
    if (!std::isfinite(v) || v == kRpropErrorValue || !(std::fabs(v) < 1.0e6f)) return false;
  return at(s, kT) > -459.67f && at(s, kTS) > -459.67f;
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

class ShippedR407CTables : public ::testing::Test {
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

using BlendOutsideTables = ShippedR407CTables;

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
      const std::string what =
          "TS " + std::to_string(ts) + ", " + code(index) + " " + std::to_string(value);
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

using BlendAfterOtherRequests = ShippedR407CTables;

// The vapour at TS -40 F with SPH 40 F by X and V, after a request at TS -35 F,
// whose state leads the solver's search astray: the search from the
// solver's own start finds it.
TEST_F(BlendAfterOtherRequests, VapourByQualityAndVolume) {
  const State ref = stateOf(kTS, kSPH, -40.0f, 40.0f);
  ASSERT_TRUE(real(ref));
  State got{};
  for (std::size_t k = 0; k < got.size(); ++k) {
    rprop("R407C", "TS", "SPH", "T", -35.0f, 40.0f);
    got[k] = rprop("R407C", "X", "V", test::kStateCodes[k], at(ref, kX), at(ref, kV));
  }
  EXPECT_TRUE(real(got));
  EXPECT_EQ(departure(got, ref), "");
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
          const std::string what = std::string(code(o.i1)) + " " + std::to_string(o.v1) + ", " +
                                   code(o.i2) + " " + std::to_string(o.v2) + " by " + code(i) +
                                   "+" + code(j) + " after " + code(b.i1) + " " +
                                   std::to_string(b.v1) + ", " + code(b.i2) + " " +
                                   std::to_string(b.v2);
          ++checked;
          ASSERT_TRUE(real(got)) << what;
          if (departure(got, ref).empty()) continue;
          EXPECT_EQ(readBack(got, i, v1, j, v2), "") << what;
        }
      }
  }
  EXPECT_EQ(checked, 6 * 35 * 6);
}

} // namespace
} // namespace lnw::fluvap
