// An answer is a function of the request alone: the first request of a run,
// the same request repeated and the same request after any of a set of
// unrelated requests give the same answer, bit for bit, or are all refused.
// The state the library keeps between requests decides neither whether a
// request is answered nor what it answers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "BlendTables.h"
#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "TestSupport.h"

namespace lnw::fluvap {
namespace {

using test::code;
using test::rprop;
using State = std::array<float, 9>;
using enum test::StateIndex;

struct Answer {
  bool answered = false;
  State state{};
  bool operator==(const Answer&) const = default;
};

std::string describe(const Answer& a) {
  if (!a.answered) return "refused";
  std::string r;
  for (int k = 1; k <= 9; ++k)
    r +=
        std::string(" ") + code(k) + "=" + std::to_string(a.state[static_cast<std::size_t>(k - 1)]);
  return r;
}

void PrintTo(const Answer& a, std::ostream* os) { *os << describe(a); }

// One request; its answer is the state vector the request leaves.
Answer ask(const std::string& name, int i1, int i2, float v1, float v2) {
  Answer a;
  a.answered = rprop(name.c_str(), code(i1), code(i2), "T", v1, v2) != kRpropErrorValue;
  if (a.answered) a.state = ctx().state;
  return a;
}

Answer ask(const std::string& name, int i1, int i2, const State& s) {
  return ask(name, i1, i2, s[static_cast<std::size_t>(i1 - 1)],
             s[static_cast<std::size_t>(i2 - 1)]);
}

// The library as loaded, with the blend tables it has read kept in memory
// (reading them again would only cost time).
void freshLibrary() {
  const std::list<BlendCacheEntry> tables = ctx().blendCache;
  resetContext();
  ctx().blendCache = tables;
}

// Every refrigerant, pure and blend, with the saturation temperatures its
// states are drawn from and the highest temperature of its vapours (the
// shipped tables: saturation temperatures -95 to 180 F, vapour to 380 F).
struct Fluid {
  std::string name;
  float tsLow, tsHigh, tHigh;
};
std::vector<Fluid> everyFluid() {
  std::vector<Fluid> fluids;
  for (const test::Pure& r : test::computedPures())
    fluids.push_back({r.name, -140.0f, TCRITX(r.number) - 1.0f, 590.0f});
  fluids.push_back({"R407C", -90.0f, 175.0f, 375.0f});
  return fluids;
}

// A state drawn at random (seeded) from a fresh library: a vapour by its
// saturation temperature and superheat (region 0), a two-phase state by its
// quality (1) or a liquid by its subcooling (2).
struct Drawn {
  std::mt19937 rng;
  float operator()(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(rng()) / 4294967296.0);
  }
  Answer state(const Fluid& f, int region) {
    const float ts = (*this)(f.tsLow, f.tsHigh);
    freshLibrary();
    return region == 0   ? ask(f.name, kTS, kSPH, ts, (*this)(0.0f, f.tHigh - ts))
           : region == 1 ? ask(f.name, kTS, kX, ts, (*this)(0.0f, 1.0f))
                         : ask(f.name, kTS, kSUB, ts, (*this)(0.0f, ts - f.tsLow));
  }
};

using SameAnswer = test::ShippedBlend;

// Requests that depended on the one before: refused on the first request of a
// run and answered after another one, or the other way round, or answered on
// every other try. Each is answered, the same on the first request, after
// the unrelated request and repeated.
TEST_F(SameAnswer, RequestsThatDependedOnTheOneBefore) {
  struct Case {
    const char* what;
    const char* name;
    int i1, i2;
    float v1, v2;
    int u1, u2; // the unrelated request
    float w1, w2;
    float t; // the answer's temperature
  };
  const Case cases[] = {
      // The saturated liquid at -60 F: on every other identical request.
      {"R-142B liquid at -60 F", "R142B", kSPH, kV, -634.823425f, 0.0124869533f, kSPH, kV,
       -634.823425f, 0.0124869533f, -60.0f},
      // A vapour whose dew point lies at -82 F, 540 F: only after a vapour of
      // dew point -80 F and 500 F of superheat.
      {"R-22 vapour by V and S", "R22", kV, kS, 27.9139f, 0.418216f, kTS, kSPH, -80.0f, 500.0f,
       540.0f},
      // The saturated liquid at 146 F: on no request.
      {"R-407C liquid at 146 F", "R407C", kH, kSPH, 67.1029434f, -100.404037f, kTS, kX, 146.0f,
       0.0f, 146.0f},
      // A vapour of 584 F by V and a negative subcooling: only after a
      // liquid's T and SUB.
      {"R-113 vapour by V and SUB", "R113", kV, kSUB, 0.118729204f, -323.921844f, kT, kSUB,
       -83.6130981f, 40.0160217f, 584.04f},
      // A blend's vapour by SUB and S, and its two-phase state by T and P:
      // only after a liquid's T and X, and after a vapour's T and V.
      {"R-407C vapour by SUB and S", "R407C", kSUB, kS, -100.192596f, 0.299919724f, kT, kX,
       71.7059708f, -1.1914717f, 368.49f},
      {"R-407C two-phase by T and P", "R407C", kT, kP, 21.152771f, 59.8034134f, kT, kV, 146.94223f,
       87.1520309f, 21.1528f},
  };
  for (const Case& c : cases) {
    freshLibrary();
    const Answer first = ask(c.name, c.i1, c.i2, c.v1, c.v2);
    EXPECT_TRUE(first.answered) << c.what << " on the first request";
    EXPECT_NEAR(first.state[0], c.t, 0.1f) << c.what;
    ask(c.name, c.u1, c.u2, c.w1, c.w2);
    EXPECT_EQ(ask(c.name, c.i1, c.i2, c.v1, c.v2), first) << c.what << " after another request";
    for (int k = 0; k < 2; ++k)
      EXPECT_EQ(ask(c.name, c.i1, c.i2, c.v1, c.v2), first) << c.what << " repeated";
  }
}

// Pairs that name a liquid by its temperature alone (T with H, V or S, or V or
// H and S, whose liquid temperature V or S fixes) cannot fix its saturation
// temperature: a solver takes the incoming TS or P for it, and a first
// request, which has none, the liquid's own temperature. Liquids a little off
// their saturated liquid by every such pair, every refrigerant of the list at
// -40, 40 and 100 F: each is the saturated liquid at T or refused; no start
// that the entry point tries after the first becomes the state's TS or P
// (R-22 by H 0.05 above the liquid's and V gave TS 202.5 F, 705 psia).
TEST_F(SameAnswer, LiquidTemperatureAloneGivesTheFirstRequestsTS) {
  struct Row {
    int i1, i2;
    int offset;                 // the given moved off the saturated liquid's
    std::array<float, 3> steps; // by these, absolute (H, S) or relative (V)
  };
  const Row rows[] = {
      {kH, kV, kH, {0.05f, 0.2f, 1.0f}},      {kV, kH, kH, {0.05f, 0.2f, 1.0f}},
      {kH, kS, kH, {0.05f, 0.2f, 1.0f}},      {kS, kH, kH, {0.05f, 0.2f, 1.0f}},
      {kV, kS, kS, {1e-4f, 5e-4f, 2e-3f}},    {kS, kV, kS, {1e-4f, 5e-4f, 2e-3f}},
      {kT, kH, kH, {-0.01f, -0.05f, -1.0f}},  {kH, kT, kH, {-0.01f, -0.05f, -1.0f}},
      {kT, kV, kV, {-1e-5f, -1e-3f, -1e-2f}}, {kT, kS, kS, {-1e-5f, -1e-4f, -2e-3f}},
  };
  int asked = 0;
  for (const char* name : {"R22", "R134A", "R32", "R290", "RAZ20", "R13", "R407C"})
    for (const float t : {-40.0f, 40.0f, 100.0f}) {
      freshLibrary();
      const Answer liquid = ask(name, kTS, kX, t, 0.0f);
      if (!liquid.answered) continue; // R-13 at 100 F: above its critical point
      for (const Row& r : rows)
        for (const float d : r.steps) {
          State g = liquid.state;
          float& v = g[static_cast<std::size_t>(r.offset - 1)];
          v = r.offset == kV ? v * (1.0f + d) : v + d;
          freshLibrary();
          const Answer got = ask(name, r.i1, r.i2, g);
          ++asked;
          if (!got.answered) continue;
          const std::string what = std::string(name) + " at " + std::to_string(t) + " F, " +
                                   code(r.i1) + "+" + code(r.i2) + ", " + code(r.offset) +
                                   " off by " + std::to_string(d) + ":" + describe(got);
          EXPECT_EQ(got.state[1], got.state[0]) << what;
          EXPECT_NEAR(got.state[0], t, 0.05f) << what;
          EXPECT_EQ(got.state[2], liquid.state[2]) << what;
        }
    }
  EXPECT_EQ(asked, (7 * 3 - 1) * 10 * 3);
}

// The root finder keeps the direction of its last step-wise search through
// the resets that end each solve; a request whose search goes step-wise
// answers the same whichever way a previous request's search left it (R-32
// two-phase at -37.7 F by X and S, which has a twin at 172.6 F).
TEST_F(SameAnswer, WhateverTheRootFinderKeeps) {
  freshLibrary();
  const Answer first = ask("R32", kX, kS, 0.632171988f, 0.244157448f);
  ASSERT_TRUE(first.answered);
  EXPECT_NEAR(first.state[0], -37.69f, 0.01f);
  for (const bool lower : {false, true}) {
    for (const std::size_t n : {std::size_t{201}, std::size_t{202}}) {
      ctx().dslots[n].directionLower = lower;
      ctx().slots[n].directionLower = lower;
    }
    EXPECT_EQ(ask("R32", kX, kS, 0.632171988f, 0.244157448f), first) << lower;
  }
}

// Superheated vapours asked by V and S from a fresh library, dew points -140
// to -40 F and 300 to 600 F: before, 45 to 242 of 336 per refrigerant were
// refused, and found after a request near them.
TEST_F(SameAnswer, VapourByVolumeAndEntropy) {
  int asked = 0;
  for (const test::Pure& r : test::computedPures()) {
    const std::string& name = r.name;
    for (float ts = -140.0f; ts <= -40.0f; ts += 20.0f)
      for (float t = 300.0f; t <= 600.0f; t += 100.0f) {
        freshLibrary();
        const Answer ref = ask(name, kTS, kSPH, ts, t - ts);
        ASSERT_TRUE(ref.answered);
        freshLibrary();
        const Answer got = ask(name, kV, kS, ref.state);
        ++asked;
        ASSERT_TRUE(got.answered) << name << " TS " << ts << " T " << t;
        EXPECT_NEAR(got.state[0], t, 0.05f) << name << " TS " << ts << " T " << t;
      }
  }
  EXPECT_EQ(asked, 20 * 24);
}

// Every answer is the state its own members name: its TS with its SUB (a
// liquid), its X (two-phase) or its SPH (a vapour) give it back within the
// round trips' tolerances. Every refrigerant, pure and blend, every pair of
// givens, states drawn at random (seeded) from saturation temperatures, a
// quality, a superheat or a subcooling; nearly all are answered.
TEST_F(SameAnswer, EveryAnswerIsTheStateItsMembersName) {
  Drawn draw{std::mt19937(48u)};
  constexpr int kStates = 24;
  int asked = 0, answered = 0;
  for (const Fluid& f : everyFluid())
    for (int k = 0; k < kStates; ++k) {
      const Answer ref = draw.state(f, k % 3);
      ASSERT_TRUE(ref.answered) << f.name << describe(ref);
      for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) {
          if (i == j || (i == kTS && j == kP) || (i == kP && j == kTS)) continue;
          freshLibrary();
          const Answer got = ask(f.name, i, j, ref.state);
          ++asked;
          if (!got.answered) continue;
          ++answered;
          const State& a = got.state;
          const float t = a[0], tsa = a[1], x = a[4];
          // A saturated state is named by its quality or, on a blend's
          // saturation lines, whose two grids differ near the critical point
          // by a few hundredths, by a zero superheat or subcooling.
          std::vector<int> seconds{t > tsa ? kSPH : t < tsa ? kSUB : kX};
          if (t == tsa && x >= 1.0f) seconds.push_back(kSPH);
          if (t == tsa && x <= 0.0f) seconds.push_back(kSUB);
          std::string what, off = "none";
          for (const int second : seconds) {
            freshLibrary();
            const Answer named =
                ask(f.name, kTS, second, tsa, a[static_cast<std::size_t>(second - 1)]);
            what = f.name + " " + code(i) + "+" + code(j) + " of" + describe(ref) + ":\n answer" +
                   describe(got) + "\n named" + describe(named);
            if (!named.answered) continue;
            off = test::departure(named.state, a);
            if (std::fabs(named.state[5] - a[5]) > 2e-4f * a[5]) off += " V";
            if (off.empty()) break;
          }
          EXPECT_EQ(off, "") << what;
        }
    }
  EXPECT_EQ(asked, 21 * kStates * 70);
  // Nearly every pair names the drawn state or one of its twins.
  EXPECT_GE(answered, 35200) << answered;
}

// Every refrigerant, pure and blend, every pair of givens, states drawn at
// random (seeded): the first request of a run, the request repeated and the
// request after each of a set of unrelated requests (a far vapour, a
// two-phase state near the critical point, a cold liquid, a refused request
// and a state asked by another pair) give the same answer, bit for bit.
TEST_F(SameAnswer, AfterAnyRequestAsOnTheFirst) {
  Drawn draw{std::mt19937(20261215u)};
  int asked = 0, answered = 0;
  for (const Fluid& f : everyFluid()) {
    const float span = f.tsHigh - f.tsLow;
    struct Request {
      int i1, i2;
      float v1, v2;
    };
    const Request unrelated[] = {{kTS, kSPH, f.tsLow + 0.1f * span, f.tHigh - f.tsHigh},
                                 {kTS, kX, f.tsLow + 0.98f * span, 0.5f},
                                 {kT, kSUB, f.tsLow, 30.0f},
                                 {kT, kH, f.tsLow, -1.0e5f},
                                 {kV, kS, 0.5f, 0.3f}};
    for (int k = 0; k < 4; ++k) {
      // A vapour, a two-phase state, a liquid, and one of them again.
      const int region = k < 3 ? k : static_cast<int>(draw.rng() % 3);
      const Answer ref = draw.state(f, region);
      ASSERT_TRUE(ref.answered) << f.name << describe(ref);
      for (int i = 1; i <= 9; ++i)
        for (int j = i + 1; j <= 9; ++j) {
          if (i == kTS && j == kP) continue;
          freshLibrary();
          const Answer first = ask(f.name, i, j, ref.state);
          const std::string what = f.name + " " + code(i) + "+" + code(j) + " of" + describe(ref) +
                                   ":\n first" + describe(first);
          ++asked;
          if (first.answered) ++answered;
          const Answer again = ask(f.name, i, j, ref.state);
          EXPECT_EQ(again, first) << what << "\n repeated" << describe(again);
          for (const Request& u : unrelated) {
            ask(f.name, u.i1, u.i2, u.v1, u.v2);
            const Answer after = ask(f.name, i, j, ref.state);
            EXPECT_EQ(after, first) << what << "\n after " << code(u.i1) << " " << u.v1 << ", "
                                    << code(u.i2) << " " << u.v2 << describe(after);
          }
        }
    }
  }
  EXPECT_EQ(asked, 21 * 4 * 35);
  // Nearly every pair names the drawn state or one of its twins.
  EXPECT_GE(answered, 2900);
}

} // namespace
} // namespace lnw::fluvap
