#include <gtest/gtest.h>

#include <cmath>

#include "Correlations.h"
#include "SolverCommon.h"
#include "StateRef.h"
#include "TestSupport.h"
#include "Wrappers.h"

using namespace lnw::fluvap;
using lnw::fluvap::test::DiagFolder;
using lnw::fluvap::test::fixed;
using lnw::fluvap::test::select;

namespace {

constexpr double kPcrit = static_cast<double>(719.402f);
constexpr double kTcrit = static_cast<double>(162.45f);
const std::string kCaller = "TEST        ";

// Runs one pair solver of R-410A on a double-precision state.
StateD solve(PureSolver solver, StateD s, int& istat) {
  istat = 0;
  solver(s, kPcrit, kTcrit, kCaller, 0, istat);
  return s;
}

StateF viaFrontEnd(StateF s, int idx1, int idx2, int& istat, int ierrep = 0) {
  STATE_REF(s, kCaller, idx1, idx2, ierrep, 0, 21, istat);
  return s;
}

} // namespace

class PureSolvers : public ::testing::Test {
protected:
  void SetUp() override { select(21); }
};

TEST_F(PureSolvers, TWithPressure) {
  int istat = 0;
  // Subcooled liquid: the saturated-liquid volume at its own temperature.
  StateD s = solve(DSR13, StateD{40.0, 0, 300.0}, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(s.TS, TSATX8(300.0));
  EXPECT_EQ(s.V, 1.0 / DLX8(40.0));
  EXPECT_EQ(s.SUB, s.TS - 40.0);
  EXPECT_LT(s.X, 0.0);
  EXPECT_EQ(s.P, 300.0);
  // Superheated vapour.
  s = solve(DSR13, StateD{150.0, 0, 300.0}, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(s.V, SVXX8(150.0, 300.0));
  EXPECT_GT(s.X, 1.0);
  EXPECT_EQ(s.SPH, 150.0 - s.TS);
  // On the saturation line: status 3, saturated vapour.
  const double ts = TSATX8(300.0);
  s = solve(DSR13, StateD{ts, 0, 300.0}, istat);
  EXPECT_EQ(istat, 3);
  EXPECT_EQ(s.X, 1.0);
  EXPECT_EQ(s.V, SVXX8(ts, 300.0));
  EXPECT_EQ(s.H, HGX8(ts));
}

// A pressure below the saturation pressure of the coldest liquid (-300 F),
// or above the critical pressure, is refused.
TEST_F(PureSolvers, PressureOutOfRangeLeavesEverySlot) {
  const StateD in{40.0, 11.0, 0.00009, 12.0, 13.0, 14.0, 15.0, 16.0, 17.0};
  for (double p : {0.999 * PSATX8(-300.0), kPcrit + 1.0}) {
    StateD s = in;
    s.P = p;
    int istat = 0;
    const StateD out = solve(DSR13, s, istat);
    EXPECT_EQ(istat, 1);
    EXPECT_EQ(out.TS, 11.0);
    EXPECT_EQ(out.V, 14.0);
    const StateD out34 = solve(DSR34, s, istat);
    EXPECT_EQ(istat, 1);
    EXPECT_EQ(out34.TS, 11.0);
  }
}

TEST_F(PureSolvers, TWithSaturationTemperature) {
  int istat = 0;
  StateD s = solve(DSR12, StateD{50.0, 50.0}, istat);
  EXPECT_EQ(istat, 3);
  EXPECT_EQ(s.X, 1.0);
  EXPECT_EQ(s.SPH, 0.0);
  s = solve(DSR12, StateD{49.0, 50.0}, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(s.SUB, 1.0);
  EXPECT_LT(s.X, 0.0);
  s = solve(DSR12, StateD{49.0, kTcrit + 0.1}, istat);
  EXPECT_EQ(istat, 1);
}

TEST_F(PureSolvers, TWithEnthalpy) {
  int istat = 0;
  const double t = 40.0;
  const double hL = HLX8(t);
  // At hL + 0.0002 the state is liquid (status 4) with H replaced.
  StateD s = solve(DSR14, StateD{t, 0, 0, hL + 0.0002}, istat);
  EXPECT_EQ(istat, 4);
  EXPECT_EQ(s.H, HLX8(t));
  // A slightly larger H is two-phase.
  s = solve(DSR14, StateD{t, 0, 0, hL + 0.01}, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(s.TS, t);
  EXPECT_GT(s.X, 0.0);
  // Superheated vapour: TS found by iteration.
  const double h = HSVX8(120.0, 60.0);
  s = solve(DSR14, StateD{120.0, 0, 0, h}, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_NEAR(s.TS, 60.0, 0.01);
}

TEST_F(PureSolvers, TWithQualityAndVolume) {
  int istat = 0;
  StateD s = solve(DSR15, StateD{40.0, 0, 0, 0, 1.0}, istat);
  EXPECT_EQ(s.X, 1.0);
  EXPECT_EQ(s.H, HGX8(40.0));
  // Below 0.005 ft3/lb and below the vapour volume at the critical pressure:
  // no state, TS left at T.
  ASSERT_GT(SVXX8(150.0, kPcrit), 0.004);
  s = solve(DSR16, StateD{150.0, 0, 0, 0, 0, 0.004}, istat);
  EXPECT_EQ(istat, 1);
  EXPECT_EQ(s.TS, 150.0);
  // Superheated vapour by volume.
  const double v = SVXX8(100.0, PSATX8(50.0));
  s = solve(DSR16, StateD{100.0, 0, 0, 0, 0, v}, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_NEAR(s.TS, 50.0, 0.01);
}

TEST_F(PureSolvers, SaturationTemperatureWithEnthalpyKeepsThePressure) {
  for (double ts : {-40.0, 0.0, 32.0, 100.0, 150.0, kTcrit}) {
    int istat = 0;
    const StateD s = solve(DSR24, StateD{0, ts, 0, 1.0}, istat);
    EXPECT_EQ(s.P, PSATX8(ts)) << ts;
  }
  int istat = 0;
  StateD s = solve(DSR24, StateD{0, kTcrit + 0.01, 7.0, 1.0}, istat);
  EXPECT_EQ(istat, 1);
  EXPECT_EQ(s.P, 7.0);
  // H exactly hL: saturated liquid; exactly hG: saturated vapour.
  s = solve(DSR24, StateD{0, 32.0, 0, HLX8(32.0)}, istat);
  EXPECT_EQ(s.X, 0.0);
  EXPECT_EQ(s.SUB, 0.0);
  EXPECT_EQ(s.T, 32.0);
  s = solve(DSR24, StateD{0, 32.0, 0, HGX8(32.0)}, istat);
  EXPECT_EQ(s.X, 1.0);
  EXPECT_EQ(s.SPH, 0.0);
}

TEST_F(PureSolvers, SaturationTemperatureWithOtherGivens) {
  int istat = 0;
  StateD s = solve(DSR26, StateD{0, 32.0, 0, 0, 0, 0.004}, istat);
  EXPECT_EQ(istat, 1);
  s = solve(DSR27, StateD{0, 32.0, 0, 0, 0, 0, 0.0}, istat);
  EXPECT_EQ(s.T, 32.0);
  EXPECT_EQ(s.X, 1.0);
  EXPECT_EQ(s.H, HGX8(32.0));
  s = solve(DSR28, StateD{0, 32.0, 0, 0, 0, 0, 0, 0.0}, istat);
  EXPECT_EQ(s.X, 0.0);
  EXPECT_EQ(s.H, HLX8(32.0));
  s = solve(DSR29, StateD{0, 32.0, 0, 0, 0, 0, 0, 0, SGX8(32.0)}, istat);
  EXPECT_EQ(s.X, 1.0);
  // Superheat given: closed form.
  s = solve(DSR27, StateD{0, 32.0, 0, 0, 0, 0, 20.0}, istat);
  EXPECT_EQ(s.T, 52.0);
  EXPECT_EQ(s.V, SVXX8(52.0, PSATX8(32.0)));
  // Entropy of superheated vapour: T found by iteration.
  s = solve(DSR29, StateD{0, 32.0, 0, 0, 0, 0, 0, 0, SSVX8(80.0, 32.0)}, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_NEAR(s.T, 80.0, 0.01);
}

TEST_F(PureSolvers, PressureWithEnthalpyOnTheMainRoad) {
  int istat = 0;
  const double p = static_cast<double>(116.2588f);
  StateD s = solve(DSR34, StateD{0, 0, p, 1.0}, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(s.TS, TSATX8(p));
  EXPECT_EQ(fixed(s.TS, 4), "32.0001");
  EXPECT_NEAR(s.T, -37.5, 0.2);
  EXPECT_GT(s.SUB, 0.0);
  EXPECT_LT(s.X, 0.0);
  EXPECT_EQ(s.P, p);
  EXPECT_EQ(s.H, 1.0);
  // Below about 26 psia the same H is two-phase.
  s = solve(DSR34, StateD{0, 0, 20.0, 1.0}, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_GT(s.X, 0.0);
  EXPECT_LT(s.X, 0.05);
  EXPECT_EQ(s.TS, TSATX8(20.0));
}

TEST_F(PureSolvers, PressureWithOtherGivens) {
  int istat = 0;
  StateD s = solve(DSR35, StateD{0, 0, 200.0, 0, 1.0}, istat);
  EXPECT_NEAR(s.T, s.TS, 0.01);
  s = solve(DSR35, StateD{0, 0, 200.0, 0, 0.0}, istat);
  EXPECT_EQ(s.SUB, 0.0);
  EXPECT_EQ(s.T, s.TS);
  s = solve(DSR36, StateD{0, 0, 200.0, 0, 0, 0.004999}, istat);
  EXPECT_EQ(istat, 1);
  s = solve(DSR37, StateD{0, 0, 200.0, 0, 0, 0, 0.0}, istat);
  EXPECT_EQ(s.X, 1.0);
  s = solve(DSR38, StateD{0, 0, 200.0, 0, 0, 0, 0, 10.0}, istat);
  EXPECT_EQ(s.T, s.TS - 10.0);
  EXPECT_EQ(s.V, 1.0 / DLX8(s.T));
  const double ts = TSATX8(200.0);
  s = solve(DSR39, StateD{0, 0, 200.0, 0, 0, 0, 0, 0, SSVX8(ts + 40.0, ts)}, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_NEAR(s.T, ts + 40.0, 0.01);
}

TEST_F(PureSolvers, FrontEndOrdersThePair) {
  int a = 0, b = 0;
  const StateF s1 = viaFrontEnd(StateF{0, 32.0f, 0, 1.0f}, 4, 2, a);
  const StateF s2 = viaFrontEnd(StateF{0, 32.0f, 0, 1.0f}, 2, 4, b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(s1.P, s2.P);
  EXPECT_EQ(s1.T, s2.T);
  EXPECT_EQ(fixed(s1.P, 4), "116.2588");
}

TEST_F(PureSolvers, FrontEndReportsAnImpossiblePair) {
  for (int second : {3, 2}) {
    DiagFolder diag;
    int istat = -7;
    const StateF in{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const StateF out = viaFrontEnd(in, 2, second, istat);
    EXPECT_EQ(istat, 0);
    EXPECT_EQ(out.P, 3.0f);
    EXPECT_EQ(out.S, 9.0f);
    const std::string ch96 = diag.channel(96);
    EXPECT_NE(ch96.find(" *** ERROR on input to STATE_REF called from TEST         is "
                        "unacceptable. ***"),
              std::string::npos);
    EXPECT_NE(ch96.find("**** STOP in STATE_REF due to incorrect set of givens."),
              std::string::npos);
    EXPECT_NE(diag.channel(7).find(" INDEX for the 2 givens are   2 &   " + std::to_string(second)),
              std::string::npos);
  }
}

TEST_F(PureSolvers, FrontEndFatalReportWhenAsked) {
  DiagFolder diag;
  int istat = 0;
  viaFrontEnd(StateF{0, 200.0f, 0, 1.0f}, 2, 4, istat, 1);
  EXPECT_EQ(istat, 1);
  const std::string ch96 = diag.channel(96);
  EXPECT_NE(ch96.find("  *** FATAL ERROR in STATE_REF called from TEST"), std::string::npos);
  EXPECT_NE(ch96.find(" The refrigerant number is 21 and name is AY20"), std::string::npos);
  EXPECT_NE(ch96.find("**** STOP in STATE_REF"), std::string::npos);
}

TEST_F(PureSolvers, GivensBeyondTheLimitsGiveNoState) {
  int istat = 0;
  const StateF in{-400.0f, 2, 3, 4, 0.5f, 6, 7, 8, 9};
  const StateF out = viaFrontEnd(in, 1, 3, istat);
  EXPECT_EQ(istat, 1);
  EXPECT_EQ(out.T, -400.0f);
  EXPECT_EQ(out.TS, 2.0f);
  StateF nan = in;
  nan.T = 40.0f;
  nan.H = std::nanf("");
  viaFrontEnd(nan, 1, 4, istat);
  EXPECT_EQ(istat, 1);
}

// Every pair of givens has its solver.
TEST_F(PureSolvers, EveryPermissiblePairHasASolver) {
  for (int i = 1; i <= 9; ++i)
    for (int j = i + 1; j <= 9; ++j)
      EXPECT_EQ(pureSolverFor(i, j) != nullptr, !(i == 2 && j == 3)) << i << j;
}

// A volume below 0.005 ft3/lb: no state, every slot as it came in.
TEST_F(PureSolvers, VolumeBelowTheLimitLeavesEverySlot) {
  for (PureSolver solver : {DSR46, DSR56, DSR67, DSR68, DSR69}) {
    int istat = 0;
    const StateD in{1, 2, 3, 4, 0.5, 0.004, 7, 8, 9};
    const StateD out = solve(solver, in, istat);
    EXPECT_EQ(istat, 1);
    EXPECT_EQ(out.T, 1.0);
    EXPECT_EQ(out.P, 3.0);
    EXPECT_EQ(out.S, 9.0);
  }
}

struct StatusCase {
  const char* what;
  PureSolver solver;
  StateD in;
  int istat;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.what; }

class PureSolverStatus : public ::testing::TestWithParam<StatusCase> {
protected:
  void SetUp() override { select(21); }
};

TEST_P(PureSolverStatus, FlagsTheRegion) {
  int istat = 0;
  const StatusCase& c = GetParam();
  const StateD out = solve(c.solver, c.in, istat);
  EXPECT_EQ(istat, c.istat);
  for (double v : {out.T, out.TS, out.P, out.H, out.X, out.V, out.SPH, out.SUB, out.S})
    EXPECT_TRUE(std::isfinite(v));
}

// Givens: T, TS, P, H, X, V, SPH, SUB, S (the non-given slots are 0, a first
// request).
INSTANTIATE_TEST_SUITE_P(
    Flags, PureSolverStatus,
    ::testing::Values(
        StatusCase{"H with superheat: always 6", DSR47, StateD{0, 0, 0, 130.0, 0, 0, 20.0}, 6},
        StatusCase{"SPH with S: always 6", DSR79, StateD{0, 0, 0, 0, 0, 0, 20.0, 0, 0.26}, 6},
        StatusCase{"X 0.99 with SPH", DSR57, StateD{0, 0, 0, 0, 0.99, 0, -1.0}, 8},
        StatusCase{"X 0.98 with SPH", DSR57, StateD{0, 0, 0, 0, 0.98, 0, -1.5}, 0},
        StatusCase{"X 0.01 with SUB", DSR58, StateD{0, 0, 0, 0, 0.01, 0, 0, -2.0}, 8},
        StatusCase{"X -0.01 with SUB", DSR58, StateD{0, 0, 0, 0, -0.01, 0, 0, 2.0}, 8},
        StatusCase{"X 0.02 with SUB", DSR58, StateD{0, 0, 0, 0, 0.02, 0, 0, -3.0}, 0},
        StatusCase{"X 0.95 with S above the critical", DSR59,
                   StateD{0, 0, 0, 0, 0.95, 0, 0, 0, 0.22}, 6},
        StatusCase{"X 0.05 with V below the critical", DSR56, StateD{0, 0, 0, 0, 0.05, 0.025}, 7},
        StatusCase{"H with X above the critical", DSR45, StateD{0, 0, 0, 140.0, 1.2}, 6}));

TEST_F(PureSolvers, QualityGivenEndsOnTheSaturationLines) {
  int istat = 0;
  const double ts = 40.0;
  // X = 1 and X = 0 are two-phase and end on the clamps (R-410A's vapour
  // enthalpy at 40 F lies above that at the critical point: status 6).
  StateD s = solve(DSR45, StateD{0, 0, 0, HGX8(ts), 1.0}, istat);
  EXPECT_EQ(istat, 6);
  EXPECT_NEAR(s.TS, ts, 0.01);
  EXPECT_EQ(s.X, 1.0);
  EXPECT_EQ(s.SPH, 0.0);
  EXPECT_EQ(s.T, s.TS);
  s = solve(DSR45, StateD{0, 0, 0, HLX8(ts), 0.0}, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_NEAR(s.TS, ts, 0.01);
  EXPECT_EQ(s.SUB, 0.0);
  // Subcooling 0 with H: the saturated liquid whose enthalpy is H.
  s = solve(DSR48, StateD{0, 0, 0, HLX8(ts), 0, 0, 0, 0.0}, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_NEAR(s.TS, ts, 0.01);
  EXPECT_EQ(s.X, 0.0);
  // Superheat 0 with H: the saturated vapour.
  s = solve(DSR47, StateD{0, 0, 0, HGX8(ts), 0, 0, 0.0}, istat);
  EXPECT_EQ(istat, 6);
  EXPECT_NEAR(s.TS, ts, 0.01);
  EXPECT_EQ(s.X, 1.0);
}

TEST_F(PureSolvers, CompressedLiquidAtTheTemperatureOfTheVolume) {
  int istat = 0;
  const double v = 1.0 / DLX8(60.0);
  // H above the liquid enthalpy: the liquid at the temperature TL of the
  // volume, status 10; on a first request TS = TL, the saturated liquid.
  StateD s = solve(DSR46, StateD{0, 0, 0, HLX8(60.0) + 1.0, 0, v}, istat);
  EXPECT_EQ(istat, 10);
  const double tl = s.T;
  EXPECT_NEAR(tl, 60.0, 0.01);
  // H at the liquid enthalpy: status 4.
  s = solve(DSR46, StateD{0, 0, 0, HLX8(tl) + 0.0001, 0, v}, istat);
  EXPECT_EQ(istat, 4);
  EXPECT_NEAR(s.TS, tl, 0.01);
  EXPECT_EQ(s.SUB, 0.0);
  // With an incoming TS above TL, TS is kept and the liquid is subcooled.
  s = solve(DSR46, StateD{0, 90.0, 0, HLX8(tl) + 0.0001, 0, v}, istat);
  EXPECT_EQ(istat, 4);
  EXPECT_EQ(s.TS, 90.0);
  EXPECT_NEAR(s.SUB, 90.0 - tl, 0.01);
  // H above the liquid enthalpy: still the liquid at TL, status 10 (11 with S).
  s = solve(DSR46, StateD{0, 90.0, 0, HLX8(tl) + 1.0, 0, v}, istat);
  EXPECT_EQ(istat, 10);
  s = solve(DSR49, StateD{0, 90.0, 0, HLX8(tl) + 1.0, 0, 0, 0, 0, SLX8(tl)}, istat);
  EXPECT_EQ(istat, 11);
  // V and S of the same liquid: status 4, a larger S 12.
  s = solve(DSR69, StateD{0, 0, 0, 0, 0, v, 0, 0, SLX8(tl)}, istat);
  EXPECT_EQ(istat, 4);
  s = solve(DSR69, StateD{0, 0, 0, 0, 0, v, 0, 0, SLX8(tl) + 0.001}, istat);
  EXPECT_EQ(istat, 12);
}

TEST_F(PureSolvers, SubcooledLiquidTakesItsSaturationFromTheIncomingState) {
  int istat = 0;
  const double t = 32.0, h = 10.0;
  // First request: nothing carried in, TS = T.
  StateD s = solve(DSR14, StateD{t, 0, 0, h}, istat);
  EXPECT_EQ(istat, 4);
  EXPECT_EQ(s.TS, t);
  // An incoming TS above T (and not above the critical temperature) is kept.
  StateD in{t, 70.0, 0, h};
  s = solve(DSR14, in, istat);
  EXPECT_EQ(istat, 4);
  EXPECT_EQ(s.TS, 70.0);
  EXPECT_EQ(s.P, PSATX8(70.0));
  EXPECT_EQ(s.SUB, 38.0);
}

TEST_F(PureSolvers, TraceWhenAsked) {
  DiagFolder diag;
  StateF s{0, 32.0f, 0, 1.0f};
  int istat = 0;
  STATE_REF(s, kCaller, 4, 2, 0, 1, 21, istat);
  const std::string ch26 = diag.channel(26);
  EXPECT_NE(ch26.find(" Properties and values entering STATE_REF called from TEST          "
                      "INDEX=24\n  TS= 32.0000    F"),
            std::string::npos)
      << ch26;
  EXPECT_NE(ch26.find("Refrigerant is RAY20"), std::string::npos);
  EXPECT_NE(ch26.find(" Properites leaving STATE_REF:"), std::string::npos);
  EXPECT_NE(ch26.find("   Status flag ISTAT=   0"), std::string::npos);
}

// A subcooled liquid read back through the pairs with its subcooling.
TEST_F(PureSolvers, SubcooledLiquidFromItsSubcooling) {
  int istat = 0;
  const StateD ref = solve(DSR12, StateD{60.0, 100.0}, istat);
  ASSERT_EQ(istat, 0);
  ASSERT_EQ(ref.SUB, 40.0);
  for (PureSolver solver : {DSR48, DSR68, DSR89, DSR78}) {
    StateD in{};
    in.SUB = ref.SUB;
    in.H = ref.H;
    in.V = ref.V;
    in.S = ref.S;
    in.SPH = ref.SPH;
    const StateD s = solve(solver, in, istat);
    EXPECT_EQ(istat, 0);
    EXPECT_NEAR(s.T, 60.0, 0.02);
    EXPECT_NEAR(s.TS, 100.0, 0.02);
    EXPECT_NEAR(s.H, ref.H, 0.02);
    EXPECT_NEAR(s.S, ref.S, 5e-5);
  }
}

namespace {

// Runs one pair solver of refrigerant n (selected) on a first request.
StateD solveRef(int n, PureSolver solver, StateD s, int& istat) {
  istat = 0;
  solver(s, static_cast<double>(PCRITX(n)), static_cast<double>(TCRITX(n)), kCaller, 0, istat);
  return s;
}

} // namespace

// Outside the subcooled liquid the subcooling is (hL - H) / cpL, a hundred or
// more degrees below zero. The solvers that look for the saturation
// temperature of such a given, for a superheated vapour and a two-phase state
// of every refrigerant, find it with no failure status and no abandoned
// request.
TEST(PureSolversOfSubcooling, NegativeSubcoolingGivesItsSaturationTemperature) {
  struct Given {
    const char* what;
    PureSolver solver;
    double StateD::*other;
  };
  const Given givens[] = {{"T", DSR18, &StateD::T},     {"H", DSR48, &StateD::H},
                          {"X", DSR58, &StateD::X},     {"V", DSR68, &StateD::V},
                          {"SPH", DSR78, &StateD::SPH}, {"S", DSR89, &StateD::S}};
  int solved = 0;
  for (int n = 1; n <= kPureCount; ++n) {
    if (!coefficientsSupplied(n)) continue;
    select(n);
    const double ts = std::round(-40.0 + 0.4 * (static_cast<double>(TCRITX(n)) + 40.0));
    int istat = 0;
    const StateD vapour = solveRef(n, DSR13, StateD{ts + 20.0, 0, PSATX8(ts)}, istat);
    ASSERT_EQ(istat, 0);
    const StateD twoPhase = solveRef(n, DSR25, StateD{0, ts, 0, 0, 0.4}, istat);
    ASSERT_EQ(istat, 0);
    for (const StateD& ref : {vapour, twoPhase}) {
      ASSERT_LT(ref.SUB, -50.0);
      for (const Given& g : givens) {
        if (g.solver == DSR18 && ref.X <= 1.0) continue; // T and TS are one inside the dome
        StateD in{};
        in.SUB = ref.SUB;
        in.*g.other = ref.*g.other;
        const StateD got = solveRef(n, g.solver, in, istat);
        const std::string what = pureName(n) + " X=" + fixed(ref.X, 3) + " " + g.what;
        EXPECT_TRUE(istat == 0 || istat == 7) << what << ": ISTAT " << istat;
        EXPECT_NEAR(got.TS, ref.TS, 0.5) << what;
        ++solved;
      }
    }
  }
  EXPECT_EQ(solved, 20 * 11);
}

// Volume with a negative superheat names a liquid that the search from near
// the critical temperature can miss: R-152a's liquid at 65 F with 5 F of
// subcooling (the loop met the pole of the dew-line cpV and ended with ISTAT
// 2), and R-113's at 138 F, whose enthalpy along the superheat line peaks far
// below the critical temperature (the search for the peak ran to the critical
// temperature, and the two-phase state was taken without the status that
// says two states fit).
TEST(PureSolversOfSuperheat, VolumeWithNegativeSuperheatFindsTheLiquid) {
  struct Case {
    int n;
    double t, ts;
  };
  for (const Case c : {Case{18, 65.0, 70.0}, Case{4, 138.0, 143.0}}) {
    select(c.n);
    int istat = 0;
    const StateD ref = solveRef(c.n, DSR12, StateD{c.t, c.ts}, istat);
    ASSERT_EQ(istat, 0);
    StateD in{};
    in.V = ref.V;
    in.SPH = ref.SPH;
    in.TS = c.ts; // the incoming state of a request that named this liquid
    const StateD got = solveRef(c.n, DSR67, in, istat);
    EXPECT_TRUE(istat == 0 || istat == 9) << pureName(c.n) << ": ISTAT " << istat;
    EXPECT_NEAR(got.T, c.t, 0.02) << pureName(c.n);
    EXPECT_NEAR(got.TS, c.ts, 0.02) << pureName(c.n);
    EXPECT_NEAR(got.SUB, c.ts - c.t, 0.02) << pureName(c.n);
  }
  // R-113 on a first request: both states fit and the rule for a start
  // value of no origin takes the two-phase one, with status 9.
  select(4);
  int istat = 0;
  const StateD liquid = solveRef(4, DSR12, StateD{138.0, 143.0}, istat);
  StateD in{};
  in.V = liquid.V;
  in.SPH = liquid.SPH;
  const StateD got = solveRef(4, DSR67, in, istat);
  EXPECT_EQ(istat, 9);
  EXPECT_EQ(got.T, got.TS);
  EXPECT_GE(got.X, 0.0);
}

// The two-phase clamps test a computed subcooling, (hL - H) / cpL, as H at or
// below hL and a computed superheat, (H - hG) / cpV, as H at or above hG: a
// state inside the dome whose specific heat is not positive has the sign of
// its SUB or SPH reversed and stays where it is (the front end then refuses
// it) instead of jumping onto a saturation line. A given SUB or SPH is
// tested by its sign.
TEST(SolverClamps, ComputedSubcoolingAndSuperheatAreTestedByTheEnthalpy) {
  using solver::Kept;
  const solver::Sat w{10.0, 110.0, 0.02, 0.22, 0.012, 1.5};
  struct Case {
    const char* what;
    Kept kept;
    double h, x, sub, sph;
    double x2; // the quality after the clamps
  };
  const Case cases[] = {
      {"inside, SUB positive by a negative cpL", Kept::None, 60.0, 0.5, 5.0, -50.0, 0.5},
      {"inside, SPH positive by a negative cpV", Kept::None, 60.0, 0.5, -50.0, 5.0, 0.5},
      {"at hL", Kept::None, 10.0, 0.0, 0.0, -100.0, 0.0},
      {"at hG", Kept::None, 110.0, 1.0, -100.0, 0.0, 1.0},
      {"a given SUB of 0", Kept::SUB, 60.0, 0.5, 0.0, -50.0, 0.0},
      {"a given SPH of 0", Kept::SPH, 60.0, 0.5, -50.0, 0.0, 1.0}};
  for (const Case& c : cases) {
    StateD s{40.0, 40.0, 100.0, c.h, c.x, 0.7, c.sph, c.sub, 0.12};
    solver::twoPhaseClamps(s, c.kept, w);
    EXPECT_EQ(s.X, c.x2) << c.what;
    EXPECT_EQ(s.H, c.x2 == 0.0 ? w.hL : c.x2 == 1.0 ? w.hG : c.h) << c.what;
  }
}

// A liquid colder than the liquid forms reach (R-152a's below -186.5 F, where
// its liquid enthalpy falls as the temperature rises) takes no clamp onto the
// saturated liquid at its TS, where its X >= 0 would put it: it stays where it
// is, and the front end refuses it. (Clamped, it would be the saturated liquid
// at TS, a state of another T and SUB.)
TEST(SolverClamps, LiquidColderThanTheLiquidFormsIsNotClamped) {
  select(18);
  ASSERT_EQ(lowestLiquidTemperature(), -186.5);
  ASSERT_GT(HLX8(-250.0), HLX8(-180.0)); // X of the liquid at -250 F is positive
  struct Case {
    int i1, i2;
    StateF in;
  };
  StateF byTS{}, bySUB{};
  byTS.T = -250.0f;
  byTS.TS = -180.0f;
  bySUB.TS = -180.0f;
  bySUB.SUB = 70.0f;
  for (const Case& c : {Case{1, 2, byTS}, Case{2, 8, bySUB}}) {
    StateF s = c.in;
    int istat = 0;
    STATE_REF(s, kCaller, c.i1, c.i2, 0, 0, 18, istat);
    EXPECT_EQ(istat, 1) << c.i1 << c.i2;
    EXPECT_FLOAT_EQ(s.T, -250.0f) << c.i1 << c.i2;
  }
}

// An outer loop on TS that ends on a vapour held at 600 F (at that TS the
// vapour of the pass's enthalpy or entropy lies beyond 600 F) gives no state:
// the loop goes once more below the saturation temperatures where the vapour
// would lie beyond 600 F, and finds there the vapour within range. On a first
// request: vapours 430 F and 455 F above a dew point of -150 F
// by SUB and S, R-152a's at 600 F, 580 F above its dew point, by V and S.
TEST(PureSolversBeyond600F, ALoopEndingOnAVapourHeldThereGoesOnceMoreBelow) {
  struct Case {
    int n;
    double ts, t;
    PureSolver solver;
    double StateD::*given;
  };
  const Case cases[] = {{1, -150.0, 280.0, DSR89, &StateD::SUB},
                        {3, -150.0, 305.0, DSR89, &StateD::SUB},
                        {18, 20.0, 600.0, DSR69, &StateD::V}};
  for (const Case& c : cases) {
    select(c.n);
    int istat = 0;
    const StateD ref = solveRef(c.n, DSR13, StateD{c.t, 0, PSATX8(c.ts)}, istat);
    ASSERT_EQ(istat, 0);
    StateD in{};
    in.*c.given = ref.*c.given;
    in.S = ref.S;
    const StateD got = solveRef(c.n, c.solver, in, istat);
    EXPECT_NE(istat, 1) << pureName(c.n);
    EXPECT_NEAR(got.T, c.t, 0.1) << pureName(c.n);
    EXPECT_NEAR(got.TS, c.ts, 0.1) << pureName(c.n);
  }
}
