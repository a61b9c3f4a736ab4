// Oils: properties of refrigerant/oil solutions, its refusals and failure
// codes, and its robustness against any request.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "Correlations.h"
#include "Oils.h"
#include "TestSupport.h"

using lnw::fluvap::test::rprop;

namespace {

// One Oils request; the result (element 3 of the values).
double oils(int atype, int combin, const char* which, double tf, double porx) {
  std::string w(which);
  double values[3] = {tf, porx, 12345.0};
  Oils(atype, combin, w.data(), values);
  return values[2];
}

class OilsTest : public ::testing::Test {
protected:
  void SetUp() override { lnw::fluvap::resetContext(); }
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST_F(OilsTest, WorkedExampleOfAnR410aSolution) {
  struct Case {
    const char* which;
    double expected;
    int decimals;
  };
  const Case cases[] = {{"p", 72.28, 2}, {"d", 1.0992, 4}, {"v", 14.55, 2}, {"x", 0.2, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(lnw::fluvap::test::fixed(oils(1, 7, c.which, 32.0, 0.2), c.decimals),
              lnw::fluvap::test::fixed(c.expected, c.decimals))
        << c.which;
}

TEST_F(OilsTest, EachPairSelectsItsRefrigerant) {
  struct Case {
    int combin;
    int nref;
  };
  // R404A, R134a, R22 and R410A are computed by the built-in correlations;
  // any other pair number keeps R22.
  const Case cases[] = {{1, 20},  {2, 20},  {14, 20}, {15, 20}, {3, 15}, {4, 15},
                        {12, 15}, {13, 15}, {5, 3},   {6, 3},   {16, 3}, {7, 21},
                        {8, 21},  {10, 21}, {11, 21}, {9, 21},  {0, 3},  {17, 3}};
  for (const Case& c : cases) {
    lnw::fluvap::resetContext();
    oils(1, c.combin, "d", 32.0, 0.2);
    EXPECT_EQ(lnw::fluvap::ctx().nrefcur, c.nref) << c.combin;
    EXPECT_EQ(lnw::fluvap::ctx().mxReftype, "PURE") << c.combin;
  }
}

TEST_F(OilsTest, EveryPairGivesAFiniteSolution) {
  const int pairs[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16};
  for (int combin : pairs) {
    for (double tf : {-40.0, 32.0, 100.0}) {
      const double d = oils(1, combin, "d", tf, 0.3);
      const double v = oils(1, combin, "v", tf, 0.3);
      const double p = oils(1, combin, "p", tf, 0.3);
      EXPECT_GT(d, 0.5) << combin << " " << tf;
      EXPECT_LT(d, 1.6) << combin << " " << tf;
      EXPECT_GT(v, 0.0) << combin << " " << tf;
      EXPECT_GE(p, 0.0) << combin << " " << tf;
    }
  }
}

TEST_F(OilsTest, RefusalsGiveTheirCodesWhateverIsWanted) {
  struct Case {
    int atype, combin;
    double tf, porx;
    double code;
  };
  const Case cases[] = {
      {0, 7, 32.0, 0.2, -1111.0},   {3, 7, 32.0, 0.2, -1111.0},    {1, 9, 32.0, 0.2, -2222.0},
      {1, 0, 32.0, 0.2, -2222.0},   {1, 17, 32.0, 0.2, -2222.0},   {1, -4, 32.0, 0.2, -2222.0},
      {1, 7, -100.5, 0.2, -3333.0}, {1, 7, 300.5, 0.2, -3333.0},   {1, 7, kNaN, 0.2, -3333.0},
      {1, 7, kInf, 0.2, -3333.0},   {1, 7, 32.0, -0.01, -4444.0},  {1, 7, 32.0, 1.01, -4444.0},
      {1, 7, 32.0, kNaN, -4444.0},  {2, 7, 32.0, -1.0, -5555.0},   {2, 7, 32.0, 1000.5, -5555.0},
      {2, 7, 32.0, kNaN, -5555.0},  {2, 7, 32.0, -kInf, -5555.0},  {2, 3, 32.0, 50.0, -6666.0},
      {2, 5, 32.0, 50.0, -6666.0},  {2, 11, 32.0, 50.0, -6666.0},  {2, 12, 32.0, 50.0, -6666.0},
      {2, 7, 32.0, 0.0, -88881.0},  {2, 7, 32.0, 200.0, -33333.0},
  };
  for (const Case& c : cases)
    for (const char* which : {"p", "x", "d", "v", "q"})
      EXPECT_EQ(oils(c.atype, c.combin, which, c.tf, c.porx), c.code)
          << c.atype << " " << c.combin << " " << c.tf << " " << c.porx << " " << which;
}

TEST_F(OilsTest, ARefusedPairStillSelectsItsRefrigerant) {
  oils(1, 9, "d", 32.0, 0.2);
  EXPECT_EQ(lnw::fluvap::ctx().nrefcur, 21);
  oils(1, 0, "d", 32.0, 0.2);
  EXPECT_EQ(lnw::fluvap::ctx().nrefcur, 3);
}

TEST_F(OilsTest, OnlyTheFourLowerCaseLettersSelectAResult) {
  for (const char* which : {"P", "V", "q", " ", ""})
    EXPECT_EQ(oils(1, 7, which, 32.0, 0.2), lnw::fluvap::kOilsNoSelection) << which;
  double values[3] = {32.0, 0.2, 0.0};
  Oils(1, 7, nullptr, values);
  EXPECT_EQ(values[2], lnw::fluvap::kOilsNoSelection);
  Oils(1, 7, nullptr, nullptr); // nothing to read or write
}

TEST_F(OilsTest, TemperatureLimitsAreAccepted) {
  for (double tf : {-100.0, 300.0}) {
    const double v = oils(1, 7, "v", tf, 0.2);
    EXPECT_GT(v, 0.0) << tf;
    EXPECT_TRUE(std::isfinite(v)) << tf;
  }
}

TEST_F(OilsTest, APairWithoutSolubilityDataGivesNoPressure) {
  // Also as the very first call of the library.
  EXPECT_EQ(oils(1, 3, "p", 32.0, 0.2), 0.0);
  const double d = oils(1, 3, "d", 32.0, 0.2);
  const double v = oils(1, 3, "v", 32.0, 0.2);
  EXPECT_GT(d, 0.9);
  EXPECT_LT(d, 1.3);
  EXPECT_GT(v, 0.0);
}

TEST_F(OilsTest, PureOilAndPureRefrigerantEnds) {
  // xr 0: no pressure, the oil's density and viscosity.
  const lnw::fluvap::OilPair* pair = nullptr;
  EXPECT_EQ(oils(1, 7, "p", 32.0, 0.0), 0.0);
  pair = &lnw::fluvap::ctx().oil.pair;
  const double t = (32.0 + static_cast<double>(459.67f)) / static_cast<double>(1.8f);
  const double rhoO = pair->d[0] + pair->d[1] * t + pair->d[2] * t * t;
  const double nuO = std::exp(pair->o[0] + pair->o[1] / t + pair->o[2] * t + pair->o[3] * t * t);
  EXPECT_DOUBLE_EQ(oils(1, 7, "d", 32.0, 0.0), rhoO);
  EXPECT_NEAR(oils(1, 7, "v", 32.0, 0.0), nuO / rhoO, 1e-9 * nuO / rhoO);
  // xr 1: the refrigerant's liquid density (73.2351 lb/ft3 for R410A at 32 F),
  // and a pressure close to its saturation pressure (116.2588 psia).
  EXPECT_NEAR(oils(1, 7, "d", 32.0, 1.0), 73.2351 / 62.438, 2e-6);
  EXPECT_NEAR(oils(1, 7, "p", 32.0, 1.0), 116.2588, 2.0);
  // A pressure below 0.0001 psia dissolves nothing.
  EXPECT_EQ(oils(2, 7, "x", 32.0, 0.00005), 0.0);
  EXPECT_EQ(oils(2, 7, "p", 32.0, 0.00005), 0.0);
  EXPECT_DOUBLE_EQ(oils(2, 7, "d", 32.0, 0.00005), rhoO);
}

TEST_F(OilsTest, TheGivenPressureFindsTheBubbleMassFraction) {
  // The pressure that a composition gives dissolves that composition again.
  struct Case {
    int combin;
    double tf, xr;
  };
  const Case cases[] = {{7, 32.0, 0.2},  {1, 40.0, 0.3},  {4, 0.0, 0.25}, {6, 80.0, 0.15},
                        {13, 20.0, 0.4}, {16, 60.0, 0.1}, {8, 100.0, 0.2}};
  for (const Case& c : cases) {
    const double p = oils(1, c.combin, "p", c.tf, c.xr);
    ASSERT_GT(p, 0.0) << c.combin;
    EXPECT_NEAR(oils(2, c.combin, "x", c.tf, p), c.xr, 1e-4) << c.combin;
    EXPECT_NEAR(oils(2, c.combin, "p", c.tf, p), p, 1e-6 * p) << c.combin;
    EXPECT_NEAR(oils(2, c.combin, "d", c.tf, p), oils(1, c.combin, "d", c.tf, c.xr), 1e-4)
        << c.combin;
  }
}

TEST_F(OilsTest, APressureJustBelowSaturationDissolvesAlmostOnlyRefrigerant) {
  // At xr 1 the bubble pressure is the pure refrigerant's pressure met: just
  // below it the solution is nearly all refrigerant.
  const double p1 = oils(1, 7, "p", 32.0, 1.0);
  const double x = oils(2, 7, "x", 32.0, p1 * 0.9999);
  EXPECT_GT(x, 0.99);
  EXPECT_LE(x, 1.0);
  EXPECT_NEAR(oils(2, 7, "p", 32.0, p1 * 0.9999), p1 * 0.9999, 1e-6 * p1);
}

TEST_F(OilsTest, LiquidDensityIsNeverTakenAboveTheCriticalTemperature) {
  // R410A pairs: the refrigerant's density at 300 F is the one at 162.5 F.
  const double d300 = oils(1, 11, "d", 300.0, 1.0);
  EXPECT_EQ(oils(1, 11, "d", 200.0, 1.0), d300);
  EXPECT_EQ(oils(1, 7, "d", 300.0, 1.0), d300);
  lnw::fluvap::test::select(21);
  EXPECT_NEAR(d300, static_cast<double>(lnw::fluvap::DLX(162.5f)) / 62.438, 1e-4);
  EXPECT_GT(static_cast<double>(lnw::fluvap::DLX(150.0f)) / 62.438, d300);
}

TEST_F(OilsTest, WorksBetweenRequestsOfABlendAndOfAPureRefrigerant) {
  // Oils after Rprop requests for a blend (R407C, from its table files) and
  // for another pure refrigerant gives what it gives on a fresh library, and
  // Rprop afterwards answers for its own refrigerant again.
  const double fresh = oils(1, 7, "v", 32.0, 0.2);
  const double freshP = oils(2, 4, "x", 32.0, 20.0);
  const float pBlend = rprop("R407C", "TS", "H", "P", 32.0f, 1.0f);
  ASSERT_NE(pBlend, lnw::fluvap::kRpropErrorValue);
  EXPECT_EQ(lnw::fluvap::ctx().mxReftype, "MIX ");
  EXPECT_EQ(oils(1, 7, "v", 32.0, 0.2), fresh);
  EXPECT_EQ(oils(2, 4, "x", 32.0, 20.0), freshP);
  EXPECT_EQ(lnw::fluvap::ctx().mxReftype, "PURE");
  EXPECT_EQ(rprop("R407C", "TS", "H", "P", 32.0f, 1.0f), pBlend);

  const float p22 = rprop("R22", "TS", "H", "P", 32.0f, 1.0f);
  EXPECT_EQ(oils(1, 7, "v", 32.0, 0.2), fresh);
  EXPECT_EQ(rprop("R22", "TS", "H", "P", 32.0f, 1.0f), p22);
  oils(1, 4, "v", 32.0, 0.2);
  EXPECT_EQ(rprop("R22", "TS", "H", "P", 32.0f, 1.0f), p22);
  EXPECT_EQ(lnw::fluvap::ctx().nrefcur, 3);
}

TEST_F(OilsTest, SeededRandomRequestsGiveFiniteResults) {
  std::mt19937 gen(20261214);
  std::uniform_int_distribution<int> atype(0, 3), combin(-1, 18), letter(0, 4);
  std::uniform_real_distribution<double> tf(-150.0, 350.0), xr(-0.1, 1.1), p(-10.0, 1100.0);
  const double specials[] = {kNaN, kInf, -kInf, 0.0, 1.0, 1e-300, -0.0, 1e300};
  const char* letters[] = {"p", "x", "d", "v", "z"};
  int real = 0;
  for (int i = 0; i < 3000; ++i) {
    const int a = atype(gen);
    double values[3] = {tf(gen), a == 2 ? p(gen) : xr(gen), 0.0};
    if (i % 10 == 0) values[i % 20 == 0 ? 0 : 1] = specials[(i / 10) % 8];
    std::string w = letters[letter(gen)];
    Oils(a, combin(gen), w.data(), values);
    ASSERT_TRUE(std::isfinite(values[2])) << i;
    // A refusal is a negative code; every quantity Oils gives is not negative.
    if (values[2] >= 0.0) ++real;
  }
  EXPECT_GE(real, 250);
}
