// Routines of the library that no entry point calls: the refrigerant
// look-ups by designation and code, upper_case_n, the second saturation
// temperature, the slope of the liquid density, the Wegstein step with the
// inverse vapour solvers, the saturation pressure of water, and the
// double-precision counterparts of the saturation, vapour and inverse routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "Correlations.h"
#include "TestSupport.h"

using lnw::fluvap::ctx;
using lnw::fluvap::RunStop;
using lnw::fluvap::test::DiagFolder;
using lnw::fluvap::test::fixed;
using lnw::fluvap::test::select;

// Checks library routines that no entry point calls, each case selecting a refrigerant and
// comparing results to fixed text, to the inverse of a paired routine, to a finite difference or
// to the single-precision twin. The selected refrigerant lives in the shared ctx(): resetContext
// clears it, the selectors (select, SETREFNUM, SETREFCODE and their D twins) fill it, and every
// property call afterwards reads its number. Failures show two ways: a thrown RunStop, or text in
// the diagnostic channels that a DiagFolder captures while it lives (26 for errors, 96 for a copy
// of some, 6 for traces).
TEST(Uncalled, SetrefnumSelectsByDesignation) {
  struct Case {
    int designation, number;
  };
  const Case cases[] = {{11, 1},  {12, 2},   {22, 3},   {113, 4},  {114, 5}, {500, 6},
                        {502, 7}, {290, 10}, {717, 11}, {123, 14}, {32, 16}};
  for (const Case& c : cases) {
    // Resetting before each selector makes coefLoaded or dcoefLoaded reflect only this call; the
    // single and double coefficient sets are tracked apart.
    lnw::fluvap::resetContext();
    lnw::fluvap::SETREFNUM(c.designation);
    EXPECT_EQ(ctx().nrefcur, c.number) << c.designation;
    EXPECT_EQ(ctx().coefLoaded, c.number);
    lnw::fluvap::resetContext();
    lnw::fluvap::DSETREFNUM(c.designation);
    EXPECT_EQ(ctx().nrefcur, c.number) << c.designation;
    EXPECT_EQ(ctx().dcoefLoaded, c.number);
  }
  // Created after the good cases, so channel 26 holds only what the rejected designations write.
  DiagFolder diag;
  // Zero, a negative value and designations absent from the table above are all rejected by both
  // selectors with a RunStop.
  for (int bad : {0, 134, 410, -22}) {
    EXPECT_THROW(lnw::fluvap::SETREFNUM(bad), RunStop) << bad;
    EXPECT_THROW(lnw::fluvap::DSETREFNUM(bad), RunStop) << bad;
  }
  // Searched with find rather than compared, since eight rejected calls write to the same channel.
  EXPECT_NE(diag.channel(26).find(" REFRIGERANT NAME SPECIFIED NOT AVAILABLE"), std::string::npos);
}

TEST(Uncalled, SetrefcodeSelectsByCodeAndRewritesAliases) {
  struct Case {
    const char* code;
    const char* rewritten;
    int number;
  };
  // Some codes are rewritten in place to another code (410A becomes AY20) while others keep their
  // text; both " 507" and "507A" end as AZ50 and number 12.
  const Case cases[] = {{"410A", "AY20", 21}, {"404A", "HP62", 20}, {" 507", "AZ50", 12},
                        {"507A", "AZ50", 12}, {"  22", "  22", 3},  {"134A", "134A", 15},
                        {"ASG1", "ASG1", 19}, {"13B1", "13B1", 8}};
  for (const Case& c : cases) {
    lnw::fluvap::resetContext();
    std::string code = c.code;
    // SETREFCODE takes the string by reference, so the rewritten text is read back from code.
    lnw::fluvap::SETREFCODE(code);
    EXPECT_EQ(code, c.rewritten);
    EXPECT_EQ(ctx().nrefcur, c.number) << c.code;
    lnw::fluvap::resetContext();
    code = c.code;
    // The double-precision selector is checked only for the number it stores, not for rewriting.
    lnw::fluvap::DSETREFCODE(code);
    EXPECT_EQ(ctx().nrefcur, c.number) << c.code;
  }
  {
    DiagFolder diag;
    std::string az20 = "AZ20";
    EXPECT_THROW(lnw::fluvap::SETREFCODE(az20), RunStop);
    EXPECT_FALSE(diag.exists(26)); // stopped at once
    // "22  " differs from "  22" only by where the blanks are, yet it is rejected, and the code is
    // echoed in a blank-padded field before the message.
    std::string bad = "22  ";
    EXPECT_THROW(lnw::fluvap::SETREFCODE(bad), RunStop);
    EXPECT_EQ(diag.channel(26), " REFRIGERANT NAME SPECIFIED NOT AVAILABLE\n22   IS NOT A VALID "
                                "REFRIGERANT NAME\n");
    EXPECT_NE(diag.channel(96).find("22   IS NOT A VALID REFRIGERANT NAME"), std::string::npos);
  }
  // A fresh folder, so channel 26 holds only DSETREFCODE's text, which has no line naming the
  // code.
  DiagFolder diag;
  std::string bad = "XYZ1";
  EXPECT_THROW(lnw::fluvap::DSETREFCODE(bad), RunStop);
  EXPECT_EQ(diag.channel(26), " REFRIGERANT NAME SPECIFIED NOT AVAILABLE\n");
}

TEST(Uncalled, UpperCaseNTurnsTheFirstCharactersAndTracesThem) {
  DiagFolder diag;
  struct Case {
    const char* in;
    int n;
    const char* out;
  };
  // n counts characters from the start: 3 turns "tru" of "true.", 10 stops at the end of "yes",
  // and 0 or a negative n changes nothing.
  const Case cases[] = {
      {"true.", 3, "TRUe."}, {"yes", 10, "YES"}, {"abc", 0, "abc"}, {"a1b", -2, "a1b"}};
  for (const Case& c : cases) {
    std::string t = c.in;
    lnw::fluvap::upper_case_n(t, c.n);
    EXPECT_EQ(t, c.out);
  }
  // The first 51 characters hold exactly the entry and exit trace of the first call, showing the
  // text before and after.
  EXPECT_EQ(diag.channel(6).substr(0, 51), " in upper_case_n true.\n leaving upper_case_n TRUe.\n");
}

TEST(Uncalled, SecondSaturationTemperatureInvertsThePressure) {
  struct Case {
    int number;
    float t;
  };
  // Every form: block A (3, 1), B (6), C (10, 15), D (11), E (16), F (21), G (20).
  const Case cases[] = {{3, 32.0f},  {1, 100.0f},  {6, -20.0f},  {10, 40.0f},
                        {15, 32.0f}, {11, 32.0f},  {16, 0.0f},   {21, 32.0f},
                        {20, 60.0f}, {21, -40.0f}, {12, 100.0f}, {19, 10.0f}};
  for (const Case& c : cases) {
    select(c.number);
    const float p = lnw::fluvap::PSATX(c.t);
    // The 0.002 tolerance applies both to the starting temperature and to TSATX, so the two
    // inverses agree with each other.
    EXPECT_NEAR(lnw::fluvap::TSATX2(p), c.t, 0.002f) << c.number;
    EXPECT_NEAR(lnw::fluvap::TSATX2(p), lnw::fluvap::TSATX(p), 0.002f) << c.number;
  }
  select(21);
  EXPECT_EQ(fixed(lnw::fluvap::TSATX2(116.2588f), 3), "32.000");
  // A pressure of zero or below answers the kTsatFailure sentinel exactly rather than a
  // temperature.
  EXPECT_EQ(lnw::fluvap::TSATX2(0.0f), lnw::fluvap::kTsatFailure);
  EXPECT_EQ(lnw::fluvap::TSATX2(-5.0f), lnw::fluvap::kTsatFailure);
}

TEST(Uncalled, LiquidDensitySlope) {
  select(21);
  EXPECT_EQ(fixed(lnw::fluvap::DDLDTX(32.0f), 6), "-0.137045");
  // The slope of every form matches a central difference of DLX.
  for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}) {
    select(n);
    for (float t : {-40.0f, 32.0f, 90.0f}) {
      // A central difference with a step of one degree, (DLX(t+1) - DLX(t-1)) / 2, taken in double
      // so the subtraction adds no float rounding.
      const double d = (static_cast<double>(lnw::fluvap::DLX(t + 1.0f)) -
                        static_cast<double>(lnw::fluvap::DLX(t - 1.0f))) /
                       2.0;
      const double s = static_cast<double>(lnw::fluvap::DDLDTX(t));
      // Tolerance is 0.002 plus 1% of the difference; for d = -0.137 it is 0.002 + 0.00137 =
      // 0.00337.
      EXPECT_NEAR(s, d, 0.002 + 0.01 * std::fabs(d)) << n << " " << t;
    }
  }
  // At and above the critical temperature: 0.
  for (int n : {10, 11, 14, 15, 16, 17, 18, 21, 20}) {
    select(n);
    // Fifty degrees above TCRITX the slope is exactly zero, not a small number.
    EXPECT_EQ(lnw::fluvap::DDLDTX(lnw::fluvap::TCRITX(n) + 50.0f), 0.0f) << n;
  }
}

TEST(Uncalled, WaterSaturationPressure) {
  struct Case {
    double t;
    const char* p;
    int decimals;
  };
  const Case cases[] = {{32.0, "0.0885423", 7},
                        {100.0, "0.949177", 6},
                        {212.0, "14.695989", 6},
                        {211.99, "14.692950", 6},
                        {500.0, "680.766", 3}};
  for (const Case& c : cases) {
    double p = 0.0;
    // DPSATW writes the pressure into its first argument instead of returning it.
    lnw::fluvap::DPSATW(p, c.t);
    EXPECT_EQ(fixed(p, c.decimals), c.p) << c.t;
  }
}

TEST(Uncalled, WegsteinStep) {
  // WEGSTX remembers the previous x and value between calls, so the context is reset to start from
  // an empty memory.
  lnw::fluvap::resetContext();
  // First pass: the value itself, remembered.
  EXPECT_EQ(lnw::fluvap::WEGSTX(1, 10.0f, 12.0f), 12.0f);
  // Slope r = (14 - 12)/(11 - 10) = 2: q = 2, result (1 - 2) 14 + 2 * 11 = 8.
  EXPECT_EQ(lnw::fluvap::WEGSTX(2, 11.0f, 14.0f), 8.0f);
  // The same x again: the value.
  EXPECT_EQ(lnw::fluvap::WEGSTX(3, 11.0f, 5.0f), 5.0f);
  // r = 1: the value.
  EXPECT_EQ(lnw::fluvap::WEGSTX(4, 12.0f, 6.0f), 6.0f);
  // DWEGSTX starts afresh here after the WEGSTX calls, giving the same 12 and 8, so it does not
  // read WEGSTX's memory.
  EXPECT_EQ(lnw::fluvap::DWEGSTX(1, 10.0, 12.0), 12.0);
  EXPECT_EQ(lnw::fluvap::DWEGSTX(2, 11.0, 14.0), 8.0);
  // Pass 2 again, but with the x of the call before: the value is answered unchanged, so a
  // repeated x decides this, not the pass number.
  EXPECT_EQ(lnw::fluvap::DWEGSTX(2, 11.0, 5.0), 5.0);
}

TEST(Uncalled, InverseVapourSolversReturnToTheState) {
  struct Case {
    int number;
    float p, t;
  };
  const Case cases[] = {{21, 116.2588f, 60.0f}, {3, 72.1686f, 80.0f}, {15, 50.0f, 70.0f}};
  for (const Case& c : cases) {
    select(c.number);
    float v = 0.0f, h = 0.0f;
    // VHPT gives the volume and enthalpy of (p, t); the volume matches SVXX bit for bit.
    lnw::fluvap::VHPT(c.p, c.t, v, h);
    EXPECT_EQ(v, lnw::fluvap::SVXX(c.t, c.p));
    const float s = lnw::fluvap::SSVX(c.t, v);
    float vo = 0.0f, to = 0.0f, ho = 0.0f, so = 0.0f;
    // Each inverse solver has its own tolerance: 0.02 for PHVT, 0.05 for PVHT, 0.01 for the
    // solvers from entropy and for HVT.
    lnw::fluvap::PHVT(c.p, h, vo, to);
    EXPECT_NEAR(to, c.t, 0.02f) << c.number;
    EXPECT_NEAR(vo, v, 2e-4f * v);
    lnw::fluvap::PVHT(c.p, v, ho, to);
    EXPECT_NEAR(to, c.t, 0.05f) << c.number;
    EXPECT_NEAR(ho, h, 0.01f);
    lnw::fluvap::PSHT(c.p, s, ho, to);
    EXPECT_NEAR(to, c.t, 0.01f) << c.number;
    lnw::fluvap::PHST(c.p, h, so, to);
    EXPECT_NEAR(to, c.t, 0.01f) << c.number;
    EXPECT_NEAR(so, s, 1e-5f);
    lnw::fluvap::HVT(h, v, to);
    EXPECT_NEAR(to, c.t, 0.01f) << c.number;
    lnw::fluvap::SVT(s, v, to);
    EXPECT_NEAR(to, c.t, 0.02f) << c.number;
    // Solved again so vo and to belong to (p, h) when PVPH is checked as p times v and SONPH as
    // SONX at that state.
    lnw::fluvap::PHVT(c.p, h, vo, to);
    EXPECT_FLOAT_EQ(lnw::fluvap::PVPH(c.p, h), c.p * vo);
    EXPECT_FLOAT_EQ(lnw::fluvap::SONPH(c.p, h), lnw::fluvap::SONX(to, vo));
  }
}

TEST(Uncalled, InverseSolversReportNoConvergence) {
  DiagFolder diag;
  select(21);
  float v = 0.0f, t = 0.0f;
  // An enthalpy no vapour state has: the run stops (here the equation of
  // state stops it first, far beyond its range).
  EXPECT_THROW(lnw::fluvap::PHVT(116.2588f, 1e9f, v, t), RunStop);
  lnw::fluvap::HVT(1e9f, 0.5f, t); // returns after its message
  // Unlike PHVT, HVT writes its no-convergence message after 20 attempts and returns instead of
  // throwing.
  EXPECT_NE(diag.channel(26).find(" NO CONVERGENCE ON TEMP IN 20 ATTEMPTS IN HVT(H,V,T)"),
            std::string::npos);
}

TEST(Uncalled, DoublePrecisionSaturationTemperature) {
  struct Case {
    int number;
    const char* t;
  };
  const Case cases[] = {{21, "32.000061"}, {3, "32.000000"}};
  for (const Case& c : cases) {
    select(c.number);
    // For refrigerant 21 the round trip lands 6e-5 from 32 at six decimals; for 3 it is exact.
    EXPECT_EQ(fixed(lnw::fluvap::DTSATX(lnw::fluvap::DPSATX(32.0)), 6), c.t) << c.number;
    EXPECT_NEAR(lnw::fluvap::DTSATX2(lnw::fluvap::DPSATX(32.0)), 32.0, 1e-4) << c.number;
  }
  for (int n : {1, 6, 10, 11, 12, 15, 16, 19, 20}) {
    select(n);
    EXPECT_NEAR(lnw::fluvap::DTSATX(lnw::fluvap::DPSATX(40.0)), 40.0, 2e-3) << n;
  }
  // At zero pressure the double routine returns the float sentinel widened to double.
  EXPECT_EQ(lnw::fluvap::DTSATX(0.0), static_cast<double>(lnw::fluvap::kTsatFailure));
}

TEST(Uncalled, DoublePrecisionLiquidDensityAndSlope) {
  select(21);
  EXPECT_EQ(fixed(lnw::fluvap::DDLX(32.0), 4), "73.2351");
  EXPECT_EQ(fixed(lnw::fluvap::DDLX(-40.0), 4), "82.1198");
  EXPECT_EQ(fixed(lnw::fluvap::DDDLDTX(32.0), 6), "-0.137045");
  for (int n : {1, 3, 4, 5, 10, 11, 13, 15, 16, 20, 21}) {
    select(n);
    // Rounded to float, DDLX equals DLX exactly for each listed refrigerant.
    EXPECT_EQ(static_cast<float>(lnw::fluvap::DDLX(20.0)), lnw::fluvap::DLX(20.0f)) << n;
    // Refrigerant 13 has no slope: DDDLDTX answers 9999 for it, checked after the loop.
    if (n == 13) continue;
    EXPECT_EQ(static_cast<float>(lnw::fluvap::DDDLDTX(20.0)), lnw::fluvap::DDLDTX(20.0f)) << n;
  }
  select(13);
  EXPECT_EQ(lnw::fluvap::DDDLDTX(20.0), 9999.0);
}

TEST(Uncalled, DoublePrecisionLatentHeatAndLiquidEnthalpy) {
  select(21);
  EXPECT_EQ(fixed(lnw::fluvap::DHFGX(32.0), 3), "96.404");
  EXPECT_EQ(fixed(lnw::fluvap::DHLX(32.0), 4), "28.8687");
  EXPECT_NEAR(lnw::fluvap::DCPLX(32.0), 0.394468, 5e-4);
  for (int n : {3, 11, 15, 20, 21}) {
    select(n);
    // An absolute 2e-3 bound on latent heat and liquid enthalpy between the two precisions.
    EXPECT_NEAR(lnw::fluvap::DHFGX(10.0), static_cast<double>(lnw::fluvap::HFGX(10.0f)), 2e-3) << n;
    EXPECT_NEAR(lnw::fluvap::DHLX(10.0), static_cast<double>(lnw::fluvap::HLX(10.0f)), 2e-3) << n;
  }
}

TEST(Uncalled, DoublePrecisionTwinsAgreeWithSinglePrecision) {
  struct Case {
    int number;
    float t, p;
  };
  const Case cases[] = {{21, 32.0f, 80.0f}, {3, 60.0f, 90.0f},   {1, 50.0f, 10.0f},
                        {6, 40.0f, 40.0f},  {8, -20.0f, 10.0f},  {10, 20.0f, 50.0f},
                        {11, 80.0f, 80.0f}, {14, 90.0f, 20.0f},  {15, 40.0f, 60.0f},
                        {16, 30.0f, 70.0f}, {20, 50.0f, 100.0f}, {12, 40.0f, 120.0f}};
  // Dividing by max(1, |d|) makes this an absolute difference for values below 1 and a relative
  // one above.
  auto rel = [](double d, float f) {
    return std::fabs(d - static_cast<double>(f)) / std::max(1.0, std::fabs(d));
  };
  for (const Case& c : cases) {
    select(c.number);
    const float v = lnw::fluvap::SVXX(c.t, c.p);
    const double t = c.t, vd = v;
    EXPECT_LT(rel(lnw::fluvap::DPVTX(t, vd), lnw::fluvap::PVTX(c.t, v)), 2e-6) << c.number;
    EXPECT_LT(rel(lnw::fluvap::DSSVX(t, vd), lnw::fluvap::SSVX(c.t, v)), 2e-6) << c.number;
    // Where the single-precision sonic velocity takes differences of the
    // single-precision pressure and enthalpy, it carries their rounding.
    const bool byDifferences = c.number >= 10 && c.number != 8;
    EXPECT_LT(rel(lnw::fluvap::DSONX(t, vd), lnw::fluvap::SONX(c.t, v)),
              byDifferences ? 5e-4 : 2e-6)
        << c.number;
    EXPECT_LT(rel(lnw::fluvap::DVISVX(t), lnw::fluvap::VISVX(c.t)), 2e-6) << c.number;
    EXPECT_LT(rel(lnw::fluvap::DSIGX(t), lnw::fluvap::SIGX(c.t)), 2e-6) << c.number;
    EXPECT_LT(rel(lnw::fluvap::DCLX(t), lnw::fluvap::CLX(c.t)), 2e-6) << c.number;
    if (c.number == 12) {
      // Refrigerant 12 has no such value: DCSGX answers 9999.
      EXPECT_EQ(lnw::fluvap::DCSGX(t), 9999.0);
    } else {
      EXPECT_LT(rel(lnw::fluvap::DCSGX(t), lnw::fluvap::CSGX(c.t)), 2e-6) << c.number;
    }
    const float slx = lnw::fluvap::SLX(c.t);
    // SLX can be non-finite; only finite values are compared, with a looser 2e-5 bound.
    if (std::isfinite(slx)) {
      EXPECT_LT(rel(lnw::fluvap::DSLX(t), slx), 2e-5) << c.number;
    }
  }
}

TEST(Uncalled, DoublePrecisionVapourViscosity) {
  select(21);
  EXPECT_EQ(fixed(lnw::fluvap::DVISVX(32.0), 6), "0.029616");
  EXPECT_EQ(fixed(lnw::fluvap::VISVX(32.0f), 6), "0.029616");
  select(13);
  // For refrigerant 13 the no-data answers differ by routine: 0 from DVISVX, 9999 from DCSGX,
  // kNoData from VISVX.
  EXPECT_EQ(lnw::fluvap::DVISVX(32.0), 0.0);
  EXPECT_EQ(lnw::fluvap::DCSGX(32.0), 9999.0);
  EXPECT_EQ(lnw::fluvap::VISVX(32.0f), lnw::fluvap::kNoData);
}

TEST(Uncalled, DoublePrecisionSurfaceTensionNamesItselfForAnUnknownNumber) {
  DiagFolder diag;
  // Number 0 names no refrigerant, so DSIGX stops with text naming itself and writes error 19 to
  // channel 26.
  select(0);
  try {
    lnw::fluvap::DSIGX(32.0);
    ADD_FAILURE() << "no run stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.text, "STOPPED IN DSIGX");
  }
  EXPECT_EQ(diag.channel(26), " ********ERROR #19 OCCURS IN DSIGX********\n"
                              " NO SURFACE TENSION INFORMATION FOR REFRIGERANT # 0\n");
}

TEST(Uncalled, DoublePrecisionInverseVapourSolversReturnToTheState) {
  struct Case {
    int number;
    double p, t;
  };
  const Case cases[] = {{21, 116.2588, 60.0}, {3, 72.1686, 80.0}, {15, 50.0, 70.0}};
  for (const Case& c : cases) {
    select(c.number);
    double v = 0.0, h = 0.0;
    lnw::fluvap::DVHPT(c.p, c.t, v, h);
    EXPECT_EQ(v, lnw::fluvap::DSVXX(c.t, c.p));
    // DHSVX at the volume DVHPT found reproduces its enthalpy exactly.
    EXPECT_EQ(h, lnw::fluvap::DHSVX(c.t, c.p, v));
    const double s = lnw::fluvap::DSSVX(c.t, v);
    double vo = 0.0, to = 0.0, ho = 0.0, so = 0.0;
    lnw::fluvap::DPHVT(c.p, h, vo, to);
    // Tolerances here are about ten times tighter than those of the single-precision solvers.
    EXPECT_NEAR(to, c.t, 2e-3) << c.number;
    EXPECT_NEAR(vo, v, 2e-5 * v);
    lnw::fluvap::DPVHT(c.p, v, ho, to);
    EXPECT_NEAR(to, c.t, 5e-3) << c.number;
    EXPECT_NEAR(ho, h, 1e-3);
    lnw::fluvap::DPSHT(c.p, s, ho, to);
    EXPECT_NEAR(to, c.t, 1e-3) << c.number;
    EXPECT_NEAR(ho, h, 1e-3);
    lnw::fluvap::DPHST(c.p, h, so, to);
    EXPECT_NEAR(to, c.t, 1e-3) << c.number;
    EXPECT_NEAR(so, s, 1e-6);
    lnw::fluvap::DHVT(h, v, to);
    EXPECT_NEAR(to, c.t, 1e-3) << c.number;
    lnw::fluvap::DSVT(s, v, to);
    EXPECT_NEAR(to, c.t, 2e-3) << c.number;
    lnw::fluvap::DPHVT(c.p, h, vo, to);
    EXPECT_DOUBLE_EQ(lnw::fluvap::DPVPH(c.p, h), c.p * vo);
    EXPECT_DOUBLE_EQ(lnw::fluvap::DSONPH(c.p, h), lnw::fluvap::DSONX(to, vo));
    // The single-precision solvers find the same state.
    float vf = 0.0f, tf = 0.0f;
    // The float solver, on inputs rounded to float, finds a temperature within 0.02 of the double
    // one.
    lnw::fluvap::PHVT(static_cast<float>(c.p), static_cast<float>(h), vf, tf);
    EXPECT_NEAR(static_cast<double>(tf), to, 0.02) << c.number;
  }
}

TEST(Uncalled, DoublePrecisionInverseSolversReportNoConvergence) {
  DiagFolder diag;
  select(21);
  double v = 0.0, t = 0.0;
  EXPECT_THROW(lnw::fluvap::DPHVT(116.2588, 1e9, v, t), RunStop);
  lnw::fluvap::DHVT(1e9, 0.5, t); // returns after its message
  // DHVT leaves a finite temperature behind after failing to converge.
  EXPECT_TRUE(std::isfinite(t));
  EXPECT_NE(diag.channel(26).find(" NO CONVERGENCE ON TEMP IN 20 ATTEMPTS IN DHVT(H,V,T)"),
            std::string::npos);
  // DSVT writes its message and then throws, unlike DHVT.
  EXPECT_THROW(lnw::fluvap::DSVT(1e9, 0.5, t), RunStop);
  EXPECT_NE(diag.channel(26).find(" NO CONVERGENCE ON TEMP IN 20 ATTEMPTS IN DSVT(S,V,T)"),
            std::string::npos);
}

// Seeded random states, NaN among them: every routine either answers a
// finite value or stops the run. A stop is counted apart, and each routine
// must have answered most of its calls.
TEST(Uncalled, DoublePrecisionVapourTwinsAnswerFinitely) {
  // A fixed seed makes the 300 draws repeat on every run.
  std::mt19937 rng(20261214);
  std::uniform_int_distribution<int> ref(1, 21);
  std::uniform_real_distribution<double> temp(-150.0, 400.0), pres(-10.0, 600.0), vol(-0.5, 20.0),
      prop(-50.0, 200.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto pick = [&](std::uniform_real_distribution<double>& d) {
    // One draw in 16 is NaN instead of a sample; the check itself uses one extra value from rng.
    return rng() % 16 == 0 ? nan : d(rng);
  };
  namespace f = lnw::fluvap;
  // Captured by reference by every routine lambda and overwritten before each round of calls.
  double t = 0.0, v = 0.0, p = 0.0, x = 0.0;
  struct Routine {
    const char* name;
    std::function<bool()> finite; // calls the routine on t, v, p, x
    int minimum;                  // answers (not stops) wanted of the 300 calls
    int answered = 0, stopped = 0;
  };
  auto one = [](double r) { return std::isfinite(r); };
  // DVHPT (200), DPHVT and DSONPH (120) need fewer answers than the others (270), since they stop
  // more often.
  Routine routines[] = {
      {"DPVTX", [&] { return one(f::DPVTX(t, v)); }, 270},
      {"DSSVX", [&] { return one(f::DSSVX(t, v)); }, 270},
      {"DSONX", [&] { return one(f::DSONX(t, v)); }, 270},
      {"DSLX", [&] { return one(f::DSLX(t)); }, 270},
      {"DVISVX", [&] { return one(f::DVISVX(t)); }, 270},
      {"DSIGX", [&] { return one(f::DSIGX(t)); }, 270},
      {"DCSGX", [&] { return one(f::DCSGX(t)); }, 270},
      {"DCLX", [&] { return one(f::DCLX(t)); }, 270},
      {"DVHPT",
       [&] {
         double a = 0.0, b = 0.0;
         f::DVHPT(p, t, a, b);
         return one(a) && one(b);
       },
       200},
      {"DHVT",
       [&] {
         double a = 0.0;
         f::DHVT(x, v, a);
         return one(a);
       },
       270},
      {"DPHVT",
       [&] {
         double a = 0.0, b = 0.0;
         f::DPHVT(p, x, a, b);
         return one(a) && one(b);
       },
       120},
      {"DSONPH", [&] { return one(f::DSONPH(p, x)); }, 120},
  };
  for (int k = 0; k < 300; ++k) {
    const int n = ref(rng);
    select(n);
    t = pick(temp);
    v = pick(vol);
    p = pick(pres);
    x = pick(prop);
    for (Routine& r : routines) {
      try {
        // If finite() throws, answered is skipped and the stop is counted; a non-finite answer
        // fails the expectation but still counts as answered.
        EXPECT_TRUE(r.finite()) << r.name << " refrigerant " << n << " T " << t << " V " << v
                                << " P " << p << " X " << x;
        ++r.answered;
      } catch (const RunStop&) {
        // A state the equation of state cannot reach stops the run.
        ++r.stopped;
      }
    }
  }
  for (const Routine& r : routines) {
    // Only the answer counts are checked; stops alone never fail the case.
    EXPECT_GE(r.answered, r.minimum) << r.name << " stopped " << r.stopped << " times";
  }
}
