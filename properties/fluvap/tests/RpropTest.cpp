#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Correlations.h"
#include "Loader.h"
#include "StateRef.h"
#include "TestSupport.h"
#include "fluvap/Rprop.h"

using lnw::fluvap::kRpropErrorValue;
using lnw::fluvap::kRpropUnknownWanted;
using lnw::fluvap::test::DiagFolder;
using lnw::fluvap::test::fixed;

namespace {

using Call = decltype(&lnw::fluvap::test::rprop);
const Call call = lnw::fluvap::test::rprop;

struct Request {
  const char* name;
  const char* g1;
  const char* g2;
  const char* want;
  float v1, v2;
  int decimals;
  const char* expected;
};

void PrintTo(const Request& r, std::ostream* os) {
  *os << r.name << " " << r.g1 << "=" << r.v1 << " " << r.g2 << "=" << r.v2 << " -> " << r.want;
}

class RpropCheckValues : public ::testing::TestWithParam<Request> {};

TEST_P(RpropCheckValues, FromAFreshLibrary) {
  lnw::fluvap::resetContext();
  const Request& r = GetParam();
  EXPECT_EQ(fixed(call(r.name, r.g1, r.g2, r.want, r.v1, r.v2), r.decimals), r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    MainRoad, RpropCheckValues,
    ::testing::Values(Request{"r410a", "TS", "H", "P", 32.0f, 1.0f, 4, "116.2588"},
                      Request{"r410a", "P", "H", "TS", 116.2588f, 1.0f, 4, "32.0001"},
                      Request{"r410a", "TS", "H", "P", -40.0f, 1.0f, 4, "24.8041"},
                      Request{"r410a", "TS", "H", "P", 100.0f, 1.0f, 4, "331.6077"},
                      Request{"R410A", "TS", "X", "H", 32.0f, 0.0f, 4, "28.8687"},
                      Request{"R410A", "TS", "X", "H", 32.0f, 1.0f, 4, "125.2726"},
                      Request{"R410A", "TS", "X", "S", 32.0f, 1.0f, 6, "0.259116"},
                      Request{"R22", "TS", "H", "P", 32.0f, 1.0f, 4, "72.1686"},
                      Request{"R717", "TS", "H", "P", 32.0f, 1.0f, 3, "62.281"}));

} // namespace

TEST(Rprop, VolumeAtTemperatureAndPressure) {
  lnw::fluvap::resetContext();
  const float liquid = call("R410A", "T", "P", "V", 40.0f, 300.0f);
  lnw::fluvap::test::select(21);
  EXPECT_EQ(liquid, static_cast<float>(1.0 / static_cast<double>(lnw::fluvap::DLX(40.0f))));
  const float vapour = call("R410A", "T", "P", "V", 150.0f, 300.0f);
  lnw::fluvap::test::select(21);
  EXPECT_EQ(vapour, lnw::fluvap::SVXX(150.0f, 300.0f));
}

struct Refusal {
  const char* name;
  const char* g1;
  const char* g2;
  const char* want;
  float expected;
};

// A pure refrigerant's pressure reaches down to the saturation pressure of its
// coldest liquid (R-410A at -300 F: 3.66e-9 psia), which is a state; a
// pressure a thousandth below it is refused. The lower limit of the volume was
// given in single precision and holds at that value: the limit itself is
// taken by the front end, the next value below it refused.
TEST(Rprop, LimitsHoldAtTheirSinglePrecisionValues) {
  const float vLimit = 0.005f;
  lnw::fluvap::resetContext();
  const float pLeast = call("R410A", "T", "X", "P", -300.0f, 0.0f);
  ASSERT_NE(pLeast, kRpropErrorValue);
  const float pLimit = 0.0001f;
  const float v = call("R410A", "T", "P", "V", -100.0f, pLimit);
  EXPECT_NE(v, kRpropErrorValue);
  EXPECT_NEAR(v, 0.147903f * (459.67f - 100.0f) / pLimit, 0.001f * v); // an ideal gas
  EXPECT_NE(call("R410A", "P", "H", "T", pLimit, 100.0f), kRpropErrorValue);
  EXPECT_NEAR(call("R410A", "P", "X", "T", pLeast, 0.0f), -300.0f, 0.02f);
  EXPECT_EQ(call("R410A", "P", "X", "T", 0.999f * pLeast, 0.0f), kRpropErrorValue);
  // No state has 0.005 ft3/lb (R-410A's liquid at -100 F has 0.0119), and
  // Rprop refuses it; the front end takes a volume at the limit (the liquid at
  // T, status 4) and refuses one below it.
  EXPECT_EQ(call("R410A", "T", "V", "P", -100.0f, vLimit), kRpropErrorValue);
  for (const float v : {vLimit, std::nextafter(vLimit, 0.0f)}) {
    lnw::fluvap::StateF s{};
    s.T = -100.0f;
    s.V = v;
    int istat = 0;
    lnw::fluvap::STATE_REF(s, "TEST", 1, 6, 0, 0, 21, istat);
    EXPECT_EQ(istat, v == vLimit ? 4 : 1) << v;
  }
}

// Volume with subcooling: the liquid at TS 80 F and 5 F of subcooling, and a
// two-phase state, come back from their volume and subcooling.
TEST(Rprop, VolumeWithSubcoolingGivesBackItsState) {
  lnw::fluvap::resetContext();
  const float v = call("R410A", "TS", "SUB", "V", 80.0f, 5.0f);
  const float p = call("R410A", "TS", "SUB", "P", 80.0f, 5.0f);
  EXPECT_EQ(fixed(p, 4), "250.6222");
  EXPECT_NEAR(call("R410A", "V", "SUB", "P", v, 5.0f), p, 2e-4f * p);
  EXPECT_NEAR(call("R410A", "V", "SUB", "TS", v, 5.0f), 80.0f, 0.02f);
  const float v2 = call("R134A", "TS", "X", "V", 100.0f, 0.1f);
  const float sub = call("R134A", "TS", "X", "SUB", 100.0f, 0.1f);
  EXPECT_NEAR(call("R134A", "V", "SUB", "X", v2, sub), 0.1f, 1e-4f);
  EXPECT_NEAR(call("R134A", "V", "SUB", "TS", v2, sub), 100.0f, 0.02f);
}

TEST(Rprop, Sentinels) {
  const Refusal cases[] = {
      {"R410A", "DTSC", "sub", "P", kRpropErrorValue}, // equal after the synonyms
      {"R410A", "P", "TS", "H", kRpropErrorValue},     // TS with P
      {"R410A", "TS", "P", "H", kRpropErrorValue},
      {"R410A", "Q", "T", "P", kRpropErrorValue},      // unknown given
      {"R410A", "TS", "H", "CP", kRpropUnknownWanted}, // unknown wanted code
      {"R113", "TS", "H", "KV", kRpropErrorValue},     // no conductivity data for R113
      {"R410A", "H", "S", "T", kRpropErrorValue},      // no state of this entropy
      {"R410A", "TS", "H", "P", 116.2588f},
  };
  for (const Refusal& c : cases) {
    lnw::fluvap::resetContext();
    const float r = call(c.name, c.g1, c.g2, c.want, 32.0f, 1.0f);
    if (c.expected == 116.2588f)
      EXPECT_EQ(fixed(r, 4), "116.2588");
    else
      EXPECT_EQ(r, c.expected) << c.g1 << " " << c.g2 << " " << c.want;
  }
}

TEST(Rprop, RefrigerantWithoutCoefficientsIsRefused) {
  for (const char* name : {"R13B1", "r13b1"}) {
    lnw::fluvap::resetContext();
    EXPECT_EQ(call(name, "TS", "H", "P", 32.0f, 1.0f), kRpropErrorValue) << name;
  }
}

TEST(Rprop, AliasesAndOtherPureRefrigerants) {
  for (const char* name :
       {"R404A", "R507", "RAZ20", "R245C", "R32", "R290", "R142B", "R152A", "R717", "R11", "R12",
        "R113", "R114", "R500", "R502", "R13", "R123", "R134A", "r134a"}) {
    lnw::fluvap::resetContext();
    const float p = call(name, "TS", "H", "P", 32.0f, 1.0f);
    EXPECT_GT(p, 1.0f) << name;
    EXPECT_LT(p, 400.0f) << name;
    EXPECT_NEAR(call(name, "P", "H", "TS", p, 1.0f), 32.0f, 0.01f) << name;
  }
}

TEST(Rprop, BlendWithoutTablesIsRefusedWithTheLoaderMessages) {
  DiagFolder diag;
  lnw::fluvap::resetContext();
  EXPECT_EQ(call("R499X", "TS", "H", "P", 32.0f, 1.0f), kRpropErrorValue);
  EXPECT_EQ(call("", "TS", "H", "P", 32.0f, 1.0f), kRpropErrorValue);
  const std::string ch7 = diag.channel(7);
  EXPECT_NE(ch7.find("ERROR OPENING REFRIGERANT MIXTURE DATA FILES"), std::string::npos);
  EXPECT_NE(ch7.find("CAN NOT OPEN FILE "), std::string::npos);
  EXPECT_NE(ch7.find("R499X.sth"), std::string::npos);
}

TEST(Rprop, TextsAreUpperCasedWithinThePassedLengthsOnly) {
  lnw::fluvap::resetContext();
  char name[] = "r410aXXXX";
  char g1[] = "tsh!";
  char g2[] = "t";
  char want[] = "p";
  float pval[3] = {10.0f, 60.0f, 0.0f};
  Rprop(name, g1, g2, want, 5, 3, 1, 1, pval);
  EXPECT_EQ(std::string(name), "RAY20XXXX");
  EXPECT_EQ(std::string(g1), "SPH!");
  EXPECT_EQ(std::string(g2), "T");
  EXPECT_EQ(std::string(want), "P");
  // Superheat 10 F at 60 F: the saturation pressure of 50 F.
  lnw::fluvap::test::select(21);
  EXPECT_EQ(pval[2], lnw::fluvap::PSATX(50.0f));

  // Negative lengths count as zero: nothing is read or written.
  char untouched[] = "r410a";
  Rprop(untouched, g1, g2, want, -3, 3, 1, 1, pval);
  EXPECT_EQ(std::string(untouched), "r410a");
  EXPECT_EQ(pval[2], kRpropErrorValue);
}

TEST(Rprop, NoStateReturnsTheFailureValueNotAnOldValue) {
  lnw::fluvap::resetContext();
  EXPECT_EQ(fixed(call("R410A", "TS", "H", "P", 32.0f, 1.0f), 4), "116.2588");
  // A saturation temperature above the critical one: no state.
  EXPECT_EQ(call("R410A", "TS", "H", "P", 170.0f, 1.0f), kRpropErrorValue);
  // A pressure at or below zero: no state, no NaN, no hang.
  EXPECT_EQ(call("R410A", "P", "H", "TS", 0.0f, 1.0f), kRpropErrorValue);
  EXPECT_EQ(call("R410A", "P", "H", "TS", -5.0f, 1.0f), kRpropErrorValue);
  EXPECT_EQ(call("R410A", "T", "P", "V", 40.0f, std::nanf("")), kRpropErrorValue);
  // The library still answers afterwards.
  EXPECT_EQ(fixed(call("R410A", "P", "H", "TS", 116.2588f, 1.0f), 4), "32.0001");
}

TEST(Rprop, RunStopIsCaughtAndTheSlotsStartFresh) {
  lnw::fluvap::resetContext();
  // A vapour volume that cannot converge stops the request only.
  EXPECT_EQ(call("R410A", "T", "P", "V", std::nanf(""), 300.0f), kRpropErrorValue);
  EXPECT_EQ(lnw::fluvap::ctx().dslots[201].times, 0);
  EXPECT_EQ(fixed(call("R410A", "TS", "H", "P", 100.0f, 1.0f), 4), "331.6077");
}

// The state vector does not carry over: a liquid given by T and H, which do
// not fix its saturation temperature, is the saturated liquid at T whatever
// came before, as on the first request of a run. H is the liquid's at T: the
// liquid's enthalpy depends on T alone.
TEST(Rprop, AnswerDoesNotDependOnThePreviousRequest) {
  lnw::fluvap::test::select(21);
  const float p32 = lnw::fluvap::PSATX(32.0f);
  const float h32 = lnw::fluvap::HLX(32.0f), hm20 = lnw::fluvap::HLX(-20.0f);
  lnw::fluvap::resetContext();
  // First request of the run: nothing carried in, TS = T.
  EXPECT_EQ(call("R410A", "T", "H", "TS", 32.0f, h32), 32.0f);
  // A request that leaves TS = 70 F in the state vector ...
  EXPECT_EQ(call("R410A", "TS", "X", "TS", 70.0f, 0.0f), 70.0f);
  // ... and the same liquid request answers as on the first request.
  EXPECT_EQ(call("R410A", "T", "H", "TS", 32.0f, h32), 32.0f);
  EXPECT_EQ(call("R410A", "T", "H", "P", 32.0f, h32), p32);
  EXPECT_EQ(call("R410A", "T", "H", "SUB", 32.0f, h32), 0.0f);
  // So after a request that leaves TS = 0 and its pressure.
  lnw::fluvap::resetContext();
  const float first = call("R410A", "T", "H", "P", -20.0f, hm20);
  call("R410A", "TS", "X", "P", 0.0f, 0.0f);
  EXPECT_EQ(call("R410A", "T", "H", "P", -20.0f, hm20), first);
  EXPECT_EQ(call("R410A", "T", "H", "TS", -20.0f, hm20), -20.0f);
  // An enthalpy below the liquid's at T is no state of T: refused, whatever
  // came before.
  EXPECT_EQ(call("R410A", "T", "H", "TS", 32.0f, 10.0f), kRpropErrorValue);
}

// An answered state reads its givens back: an enthalpy given with T just below
// the saturated liquid's at T is the liquid's within 0.02 Btu/lb and answered
// as the saturated liquid; 0.03 Btu/lb and more below it no state of T has.
TEST(Rprop, EnthalpyReadsBackWithinTwoHundredthsOfABtu) {
  lnw::fluvap::resetContext();
  const float hL = call("R134A", "T", "X", "H", 40.0f, 0.0f);
  ASSERT_NEAR(hL, 23.6526f, 1e-4f);
  struct Case {
    float below;
    bool answered;
  };
  for (const Case c :
       {Case{0.01f, true}, Case{0.03f, false}, Case{0.5f, false}, Case{1.9f, false}}) {
    lnw::fluvap::resetContext();
    const float h = call("R134A", "T", "H", "H", 40.0f, hL - c.below);
    if (c.answered) {
      EXPECT_EQ(h, hL) << c.below;
    } else {
      EXPECT_EQ(h, kRpropErrorValue) << c.below;
    }
  }
}

TEST(Rprop, SentinelBitPatterns) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(kRpropErrorValue), 0xC46345C3u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(kRpropUnknownWanted), 0xC479F99Au);
}

TEST(Rprop, OnlyTheFirstTwelveCharactersOfTheNameCount) {
  lnw::fluvap::resetContext();
  char name[] = "r22     xyzwvu";
  char g1[] = "TS", g2[] = "H", want[] = "P";
  float pval[3] = {32.0f, 1.0f, 0.0f};
  Rprop(name, g1, g2, want, 14, 2, 1, 1, pval);
  EXPECT_EQ(fixed(pval[2], 4), "72.1686");
  EXPECT_EQ(std::string(name), "R22     XYZWvu");
}

TEST(Rprop, LoaderSelectsThePureRefrigerant) {
  lnw::fluvap::resetContext();
  std::string name = "R410A";
  std::string type;
  lnw::fluvap::mixtables(name, type, -100.0f, 180.0f);
  EXPECT_EQ(type, "PURE");
  EXPECT_EQ(lnw::fluvap::ctx().mxNref, 21);
  EXPECT_EQ(lnw::fluvap::ctx().mxRefcode, "AY20");
  EXPECT_EQ(lnw::fluvap::ctx().nrefcur, 21);
  EXPECT_EQ(name.size(), 80u);
  EXPECT_EQ(name.substr(0, 8), "RAY20   ");
}

// A repeated main-road request is answered from memory: the same value and the
// same state vector as when it was computed, without the front end fixing the
// state again. A request is solved once, for its first wanted code; its other
// wanted codes and the whole second round come from memory. TS = 170 F lies
// above R-410A's critical temperature: it has no state, so nothing is
// remembered and every request of it is solved anew (to the same failure).
TEST(Rprop, RepeatedRequestsGiveWhatTheyGaveBefore) {
  struct Ask {
    const char* g1;
    const char* g2;
    float v1, v2;
    bool remembered;
  };
  const Ask asks[] = {{"TS", "H", 32.0f, 1.0f, true},   {"P", "H", 116.2588f, 1.0f, true},
                      {"T", "P", 60.0f, 130.0f, true},  {"T", "P", 40.0f, 300.0f, true},
                      {"TS", "H", 170.0f, 1.0f, false}, {"H", "TS", 120.0f, 40.0f, true},
                      {"P", "H", 300.0f, 130.0f, true}};
  const char* const codes[] = {"T", "TS", "P", "H", "X", "V", "SPH", "SUB", "S"};
  std::vector<float> first;
  std::vector<std::array<float, 9>> states;
  unsigned long expectedSolves = 0;
  lnw::fluvap::resetContext();
  for (int round = 0; round < 2; ++round) {
    std::size_t k = 0;
    for (const Ask& a : asks) {
      for (std::size_t c = 0; c < std::size(codes); ++c) {
        const char* w = codes[c];
        const unsigned long solves = lnw::fluvap::ctx().stateSolves;
        const float r = call("R410A", a.g1, a.g2, w, a.v1, a.v2);
        const bool solved = lnw::fluvap::ctx().stateSolves != solves;
        const bool solvesNow = !a.remembered || (round == 0 && c == 0);
        EXPECT_EQ(solved, solvesNow) << round << " " << a.g1 << " " << a.g2 << " " << w;
        expectedSolves += solvesNow ? 1 : 0;
        if (round == 0) {
          first.push_back(r);
          states.push_back(lnw::fluvap::ctx().state);
        } else {
          EXPECT_EQ(std::bit_cast<std::uint32_t>(r), std::bit_cast<std::uint32_t>(first[k]))
              << a.g1 << " " << a.g2 << " " << w;
          EXPECT_EQ(lnw::fluvap::ctx().state, states[k]) << a.g1 << " " << a.g2 << " " << w;
        }
        ++k;
      }
    }
  }
  EXPECT_EQ(lnw::fluvap::ctx().stateSolves, expectedSolves);
  EXPECT_EQ(expectedSolves, 6u + 2u * 9u);
}
