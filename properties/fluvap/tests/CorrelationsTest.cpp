/*
 * Checks the single- and double-precision correlations and the wrappers against printed values,
 * tabulated rows, a CSV of R-22 values, and each other. Every check first calls select(n), because
 * the routines read the refrigerant chosen last. Values are compared either as text from fixed()
 * at a given number of decimals, or within tolerances scaled to the printed digits. Further tests
 * pin the edge behaviour: TSATX's failure value, RunStop and its channel 26 record when a volume
 * iteration does not settle, the choice of the vapour root near the critical point, and the
 * identities that link enthalpy, entropy and volume.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "Catalogue.h"
#include "Correlations.h"
#include "TestSupport.h"
#include "Wrappers.h"

using namespace lnw::fluvap;
using lnw::fluvap::test::fixed;
using lnw::fluvap::test::select;

namespace {

// One value to check: a label, the refrigerant to select, the call held in a function so it runs
// only after the selection, and the expected text at the given number of decimals.
struct CheckValue {
  const char* what;
  int refrigerant;
  std::function<double()> value;
  int decimals;
  const char* expected;
};

// Prints a case as its label in gtest's messages.
void PrintTo(const CheckValue& c, std::ostream* os) { *os << c.what; }

class CheckValueTest : public ::testing::TestWithParam<CheckValue> {};

TEST_P(CheckValueTest, ComesOutToThePrintedDigits) {
  const CheckValue& c = GetParam();
  // The selection comes first; the deferred call then reads it.
  select(c.refrigerant);
  EXPECT_EQ(fixed(c.value(), c.decimals), c.expected) << c.what;
}

// The saturated vapour volume: the volume at t and at t's own saturation pressure.
float satVolume(float t) { return SVXX(t, PSATX(t)); }

// Saturation correlations.
INSTANTIATE_TEST_SUITE_P(
    Saturation, CheckValueTest,
    ::testing::Values(
        CheckValue{"RAY20 PSATX(-40)", 21, [] { return PSATX(-40.0f); }, 4, "24.8041"},
        CheckValue{"RAY20 PSATX(32)", 21, [] { return PSATX(32.0f); }, 4, "116.2588"},
        CheckValue{"RAY20 PSATX(100)", 21, [] { return PSATX(100.0f); }, 4, "331.6077"},
        CheckValue{"RAY20 TSATX(116.2588)", 21, [] { return TSATX(116.2588f); }, 4, "32.0001"},
        CheckValue{"RAY20 HFGX(32)", 21, [] { return HFGX(32.0f); }, 3, "96.404"},
        CheckValue{"RAY20 HLX(32)", 21, [] { return HLX(32.0f); }, 4, "28.8687"},
        CheckValue{"RAY20 HLX(-40)", 21, [] { return HLX(-40.0f); }, 4, "0.0029"},
        CheckValue{"RAY20 SLX(32)", 21, [] { return SLX(32.0f); }, 7, "0.0630413"},
        CheckValue{"RAY20 SLX(-40)", 21, [] { return SLX(-40.0f); }, 4, "0.0000"},
        CheckValue{"RAY20 CPLX(32)", 21, [] { return CPLX(32.0f); }, 6, "0.394468"},
        CheckValue{"RAY20 DLX(-40)", 21, [] { return DLX(-40.0f); }, 4, "82.1198"},
        CheckValue{"RAY20 DLX(32)", 21, [] { return DLX(32.0f); }, 4, "73.2351"},
        CheckValue{"RAY20 DLX(100)", 21, [] { return DLX(100.0f); }, 4, "62.1222"},
        CheckValue{"R22 PSATX(32)", 3, [] { return PSATX(32.0f); }, 4, "72.1686"},
        CheckValue{"R22 DLX(32)", 3, [] { return DLX(32.0f); }, 4, "80.2067"},
        CheckValue{"R22 HLX(-40)", 3, [] { return HLX(-40.0f); }, 4, "-0.0002"},
        CheckValue{"R717 PSATX(32)", 11, [] { return PSATX(32.0f); }, 3, "62.281"}));

// Vapour equation of state.
INSTANTIATE_TEST_SUITE_P(
    Vapour, CheckValueTest,
    ::testing::Values(
        CheckValue{"RAY20 v(-40)", 21, [] { return satVolume(-40.0f); }, 6, "2.358954"},
        CheckValue{"RAY20 v(32)", 21, [] { return satVolume(32.0f); }, 7, "0.5275593"},
        CheckValue{"RAY20 v(100)", 21, [] { return satVolume(100.0f); }, 7, "0.1723663"},
        CheckValue{"RAY20 hg(32)", 21, [] { return HSVX(32.0f, PSATX(32.0f), satVolume(32.0f)); },
                   4, "125.2726"},
        CheckValue{"RAY20 sg(32)", 21, [] { return SSVX(32.0f, satVolume(32.0f)); }, 6, "0.259116"},
        CheckValue{"RAY20 CPVX(32)", 21, [] { return CPVX(32.0f, PSATX(32.0f)); }, 6, "0.253868"},
        CheckValue{"RAY20 PVTX(32, 0.5275593)", 21, [] { return PVTX(32.0f, 0.5275593f); }, 4,
                   "116.2588"},
        CheckValue{"RAY20 SVXX(32, 300)", 21, [] { return SVXX(32.0f, 300.0f); }, 4, "0.0396"},
        CheckValue{"RAY20 v(158)", 21, [] { return satVolume(158.0f); }, 6, "0.055752"},
        CheckValue{"R22 SVXX(32, 72.1686)", 3, [] { return SVXX(32.0f, 72.1686f); }, 6, "0.755040"},
        CheckValue{"R22 hg(32)", 3, [] { return HSVX(32.0f, 72.1686f, SVXX(32.0f, 72.1686f)); }, 3,
                   "107.459"},
        CheckValue{"R22 sg(32)", 3, [] { return SSVX(32.0f, SVXX(32.0f, 72.1686f)); }, 6,
                   "0.221389"}));

// Double-precision vapour routines.
INSTANTIATE_TEST_SUITE_P(
    DoubleVapour, CheckValueTest,
    ::testing::Values(
        CheckValue{"RAY20 CPSV8 at critical", 21, [] { return CPSV8(162.45, 162.45); }, 3, "2.598"},
        CheckValue{"RAY20 DSVXX(150, 300)", 21, [] { return DSVXX(150.0, 300.0); }, 8,
                   "0.24565625"},
        CheckValue{"RAY20 DSVXX(200, 400)", 21, [] { return DSVXX(200.0, 400.0); }, 8,
                   "0.19893773"},
        CheckValue{"RAY20 DCPVX(70)", 21, [] { return DCPVX(70.0, DPSATX(70.0)); }, 6, "0.303403"},
        CheckValue{"RAY20 CPVX(70)", 21, [] { return CPVX(70.0f, PSATX(70.0f)); }, 6, "0.303383"},
        CheckValue{"R22 DSVXX(32, 72.169)", 3, [] { return DSVXX(32.0, 72.169); }, 8, "0.75503562"},
        CheckValue{"R22 DHSVX saturated vapour", 3,
                   [] {
                     // The saturation pressure is computed once and passed to both calls, so the
                     // enthalpy belongs to the same state the volume was found at.
                     const double p = DPSATX(32.0);
                     return DHSVX(32.0, p, DSVXX(32.0, p));
                   },
                   5, "107.45907"},
        CheckValue{"R22 DSVXX(32, 300) second phase", 3, [] { return DSVXX(32.0, 300.0); }, 8,
                   "0.13795373"},
        CheckValue{"R32 DSVXX(32, 1000) second phase", 16, [] { return DSVXX(32.0, 1000.0); }, 8,
                   "0.14650208"}));

// One RAY20 saturation temperature, with its expected pressure, volume, enthalpy and CPSV8 value
// as printed text.
struct SaturationRow {
  double ts;
  const char* p;
  const char* v;
  const char* h;
  const char* cp;
};

TEST(DoubleVapour, Ray20SaturationLine) {
  const SaturationRow rows[] = {
      {-40, "24.804059", "2.3589543", "117.73817", "0.195549"},
      {0, "62.906324", "0.966633", "122.27842", "0.223781"},
      {32, "116.258810", "0.5275593", "125.27264", "0.253867"},
      {70, "216.186536", "0.277922", "127.87951", "0.303403"},
      {100, "331.607656", "0.1723663", "128.88449", "0.363401"},
      {130, "488.698128", "0.1051706", "128.25164", "0.472494"},
  };
  select(21);
  for (const SaturationRow& r : rows) {
    const double p = DPSATX(r.ts);
    const double v = DSVXX(r.ts, p);
    // The volume's decimals follow from its text: "2.3589543" has nine characters, less the
    // leading digit and the point, giving seven. This works because every volume here has a single
    // digit before the point.
    const int vd = static_cast<int>(std::string(r.v).size()) - 2;
    EXPECT_EQ(fixed(p, 6), r.p) << r.ts;
    EXPECT_EQ(fixed(v, vd), r.v) << r.ts;
    EXPECT_EQ(fixed(DHSVX(r.ts, p, v), 5), r.h) << r.ts;
    EXPECT_EQ(fixed(CPSV8(r.ts, r.ts), 6), r.cp) << r.ts;
  }
  // After selecting 21, the double-precision readback gives 21 and every double coefficient is
  // zero, as SETREFX leaves the single ones.
  int n = 0;
  DSETREFX(n, 1);
  EXPECT_EQ(n, 21);
  for (double c : ctx().dcoef)
    EXPECT_EQ(c, 0.0);
}

// Saturation and saturated vapour of the refrigerants with published
// coefficient rows: values computed with the same forms in double precision
// from the single-precision rows (R502 with its enthalpy and entropy
// constants moved to the -40 F reference state: -0.1571 Btu/lb,
// -0.000181 Btu/lb-R). Each value to its printed digits, within rounding.
struct RowCheck {
  // A refrigerant number and temperature, then the expected results of PSATX, DLX, SVXX, HSVX,
  // SSVX, HFGX, HLX and SLX, in that order.
  int n;
  float t;
  double p, dl, v, hg, sg, hfg, hl, sl;
};

constexpr RowCheck kRowChecks[] = {
    {1, -40.0f, 0.74369, 101.2823, 43.889051, 87.1950, 0.207760, 87.1910, 0.0040, -0.000000},
    {1, 0.0f, 2.56215, 98.2666, 13.858644, 91.9727, 0.200882, 83.8712, 8.1015, 0.018422},
    {1, 32.0f, 5.83006, 95.7794, 6.454550, 95.8321, 0.197295, 81.2045, 14.6276, 0.032134},
    {1, 100.0f, 23.46421, 90.2074, 1.763939, 103.9421, 0.193311, 75.2380, 28.7041, 0.058878},
    {2, -40.0f, 9.30509, 94.6624, 3.875984, 72.9115, 0.173727, 72.9136, -0.0021, -0.000013},
    {2, 0.0f, 23.84419, 90.6597, 1.609182, 77.2703, 0.168879, 68.7518, 8.5185, 0.019311},
    {2, 32.0f, 44.75166, 87.2034, 0.887408, 80.6229, 0.166354, 65.1256, 15.4973, 0.033896},
    {2, 100.0f, 131.84558, 78.7867, 0.307984, 87.0285, 0.163154, 55.9309, 31.0976, 0.063219},
    {4, -40.0f, 0.20370, 106.3034, 117.868445, 73.2504, 0.174574, 73.2493, 0.0011, 0.000034},
    {4, 0.0f, 0.83781, 103.5548, 31.314381, 78.8680, 0.172399, 70.9001, 7.9678, 0.018158},
    {4, 32.0f, 2.14527, 101.2093, 13.027727, 83.4634, 0.172150, 68.9769, 14.4865, 0.031859},
    {4, 100.0f, 10.48272, 95.7926, 2.975459, 93.4269, 0.174569, 64.4404, 28.9865, 0.059429},
    {5, -40.0f, 1.90637, 102.0807, 13.706047, 64.0640, 0.152646, 64.0640, 0.0000, -0.000007},
    {5, 0.0f, 5.94864, 98.5023, 4.753617, 69.8754, 0.152826, 61.4550, 8.4204, 0.019132},
    {5, 32.0f, 12.69489, 95.4773, 2.344559, 74.6179, 0.154232, 59.0772, 15.5406, 0.034076},
    {5, 100.0f, 45.85102, 88.4049, 0.695777, 84.7056, 0.159423, 52.9046, 31.8010, 0.064895},
    {6, -40.0f, 10.95816, 84.2811, 3.990120, 87.5516, 0.208622, 87.5433, 0.0083, 0.000022},
    {6, 0.0f, 27.96950, 80.4600, 1.658131, 92.4971, 0.202074, 83.0713, 9.4258, 0.021355},
    {6, 32.0f, 52.57433, 77.1976, 0.909889, 96.2465, 0.198375, 78.6686, 17.5779, 0.038372},
    {6, 100.0f, 155.77726, 69.2862, 0.310371, 103.2062, 0.193078, 66.5840, 36.6222, 0.074108},
    {7, -40.0f, 18.81170, 91.3913, 2.044403, 73.1125, 0.174214, 73.1125, 0.0000, 0.000000},
    {7, 0.0f, 45.79432, 86.6793, 0.881013, 77.6751, 0.169804, 68.0540, 9.6211, 0.021754},
    {7, 32.0f, 83.15470, 82.5608, 0.493830, 81.0378, 0.167409, 63.0387, 17.9991, 0.039196},
    {7, 100.0f, 230.95487, 71.9642, 0.170743, 86.6699, 0.163486, 49.1429, 37.5269, 0.075679},
    {9, -40.0f, 88.07141, 84.0924, 0.417742, 53.6351, 0.127798, 53.6305, 0.0046, 0.000005},
    {9, 0.0f, 177.60777, 76.9594, 0.203415, 55.9663, 0.122284, 45.8702, 10.0961, 0.022494},
    {9, 32.0f, 286.23067, 69.8305, 0.118572, 56.7985, 0.117502, 37.9596, 18.8389, 0.040297},
};

// The larger of one and a half units of the last printed digit and two parts per million. For p =
// 131.84558 with unit 1e-5 that is 2.6e-4; for hl = 0.0040 with unit 1e-4 it is 1.5e-4.
double printedTolerance(double expected, double unit) {
  return std::max(1.5 * unit, 2e-6 * std::fabs(expected));
}

TEST(CoefficientRows, SaturationAndVapourMatchTheCrossCheckValues) {
  for (const RowCheck& c : kRowChecks) {
    select(c.n);
    const float p = PSATX(c.t);
    const float v = SVXX(c.t, p);
    const std::string at = std::to_string(c.n) + " at " + std::to_string(c.t) + " F";
    EXPECT_NEAR(p, c.p, printedTolerance(c.p, 1e-5)) << at;
    EXPECT_NEAR(DLX(c.t), c.dl, printedTolerance(c.dl, 1e-4)) << at;
    EXPECT_NEAR(v, c.v, printedTolerance(c.v, 1e-6)) << at;
    EXPECT_NEAR(HSVX(c.t, p, v), c.hg, printedTolerance(c.hg, 1e-4)) << at;
    EXPECT_NEAR(SSVX(c.t, v), c.sg, printedTolerance(c.sg, 1e-6)) << at;
    EXPECT_NEAR(HFGX(c.t), c.hfg, printedTolerance(c.hfg, 1e-4)) << at;
    EXPECT_NEAR(HLX(c.t), c.hl, printedTolerance(c.hl, 1e-4)) << at;
    EXPECT_NEAR(SLX(c.t), c.sl, printedTolerance(c.sl, 1e-6)) << at;
    // The temperature must come back from the computed pressure to within 0.002 F, whatever the
    // printed digits.
    EXPECT_NEAR(TSATX(p), c.t, 2e-3) << at;
  }
}

// The published rows, and R123 and R134A by their equation of state, put
// h = 0 and s = 0 at the saturated liquid at -40 F.
TEST(CoefficientRows, ReferenceStateAtMinus40) {
  // Number 8 is not in the list; the enthalpy tolerance is 0.02 and the entropy tolerance 5e-5.
  for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 14, 15}) {
    select(n);
    EXPECT_NEAR(HLX(-40.0f), 0.0, 0.02) << n;
    EXPECT_NEAR(SLX(-40.0f), 0.0, 5e-5) << n;
  }
}

// Cross-check against the R-22 values computed from the stored row.
TEST(Correlations, R22CrossCheck) {
  // FLUVAP_TEST_DATA is joined to the file name as an adjacent literal, so it must expand to a
  // string literal.
  std::ifstream in(FLUVAP_TEST_DATA "/r22_check_values.csv");
  ASSERT_TRUE(in) << "missing fixture r22_check_values.csv";
  select(3);
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    // rfind from position 0 is a prefix test, so only lines starting with "3,R-22," are read and
    // headers or other refrigerants are skipped.
    if (line.rfind("3,R-22,", 0) != 0) continue;
    std::stringstream ss(line);
    // Twelve comma-separated fields: the third is the temperature, and the rest are the expected
    // results of the calls below, in order.
    std::string f[12];
    for (auto& x : f)
      std::getline(ss, x, ',');
    const float t = std::stof(f[2]);
    const float p = PSATX(t);
    const float v = SVXX(t, p);
    EXPECT_NEAR(p, std::stod(f[3]), 1e-5 * p) << t;
    // The density is compared as text at four decimals, so the file's field must be written that
    // way.
    EXPECT_EQ(fixed(DLX(t), 4), f[4]) << t;
    EXPECT_NEAR(v, std::stod(f[5]), 1e-5 * v) << t;
    EXPECT_NEAR(HSVX(t, p, v), std::stod(f[6]), 2e-4) << t;
    EXPECT_NEAR(SSVX(t, v), std::stod(f[7]), 2e-6) << t;
    EXPECT_NEAR(HFGX(t), std::stod(f[8]), 2e-4) << t;
    EXPECT_NEAR(HLX(t), std::stod(f[9]), 2e-4) << t;
    EXPECT_NEAR(SLX(t), std::stod(f[10]), 2e-6) << t;
    EXPECT_NEAR(TSATX(p), std::stod(f[11]), 2e-3) << t;
    ++rows;
  }
  // Exactly four matching rows are required, so a missing or an extra row fails.
  EXPECT_EQ(rows, 4);
}

} // namespace

TEST(Correlations, TsatxFailsOnNonPositivePressureWithoutLooping) {
  for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}) {
    select(n);
    // Zero, negative and NaN pressures all give kTsatFailure instead of an endless iteration, and
    // a huge pressure still gives a number.
    EXPECT_EQ(TSATX(0.0f), kTsatFailure) << n;
    EXPECT_EQ(TSATX(-5.0f), kTsatFailure) << n;
    EXPECT_EQ(TSATX(std::nanf("")), kTsatFailure) << n;
    EXPECT_FALSE(std::isnan(TSATX(1.0e30f))) << n;
  }
}

TEST(Correlations, TsatxInvertsPsatxForEveryBuiltRefrigerant) {
  for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 14, 15, 19, 20, 21}) {
    select(n);
    // PSATX and then TSATX at three temperatures must round-trip within 0.002 F.
    for (float t : {-40.0f, 0.0f, 50.0f})
      EXPECT_NEAR(TSATX(PSATX(t)), t, 0.002) << n << " " << t;
  }
}

TEST(Correlations, VolumeWithoutConvergenceStopsTheRun) {
  select(21);
  // A NaN pressure keeps the volume iteration from settling, so both precisions end in RunStop
  // instead of returning.
  EXPECT_THROW(SVXX(32.0f, std::nanf("")), RunStop);
  EXPECT_THROW(DSVXX(32.0, std::nan("")), RunStop);
}

TEST(Correlations, SecondPhaseWithoutConvergenceStopsTheRun) {
  lnw::fluvap::test::DiagFolder diag;
  select(16);
  try {
    // With 16 selected, the double iteration at 32 F and 400 psia does not settle; channel 26 then
    // records T and P in fixed-width fields.
    DSVXX(32.0, 400.0);
    ADD_FAILURE() << "no run stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.text, " IN DSVXX");
  }
  EXPECT_EQ(diag.channel(26), " Max. iterations in DSVXX for T =     32.000 & P =    400.000\n");
}

// The vapour's volume is the vapour's root of its isotherm, its least density,
// wherever the isotherm has one: near the critical point the Newton steps
// from the ideal gas leapt over the isotherm's pressure maximum (R-152a's
// saturated vapour from 227 F came out at 0.058 ft3/lb, R-717's at 258 F at
// 0.045 ft3/lb and at 258.5 to 259.5 F negative or not at all, R-717's vapour
// at 264 F and the pressure of 263 F at 0.050). Where the isotherm has no
// vapour, what the iteration gives stands (R-22 at 32 F and 300 psia above).
TEST(Correlations, VolumeIsTheVapourRootOfItsIsotherm) {
  // ts differs from t only in the last case, where the volume at 264 F is taken at the saturation
  // pressure of 263 F.
  struct Case {
    int n;
    float t, ts; // the volume at T and the saturation pressure of TS
    const char* v;
  };
  const Case cases[] = {{18, 227.0f, 227.0f, "0.09331"}, {18, 230.0f, 230.0f, "0.08704"},
                        {18, 235.5f, 235.5f, "0.07268"}, {11, 258.0f, 258.0f, "0.13607"},
                        {11, 259.0f, 259.0f, "0.13268"}, {11, 264.0f, 263.0f, "0.12376"}};
  for (const Case& c : cases) {
    select(c.n);
    const float p = PSATX(c.ts);
    const float v = SVXX(c.t, p);
    EXPECT_EQ(fixed(v, 5), c.v) << c.n << " " << c.t;
    // The double-precision volume at the double saturation pressure must give the same five
    // decimals.
    EXPECT_EQ(fixed(DSVXX(c.t, DPSATX(c.ts)), 5), c.v) << c.n << " " << c.t;
    // A root, on the rising branch of the isotherm.
    EXPECT_NEAR(PVTX(c.t, v), p, 1e-5f * p) << c.n << " " << c.t;
    // A slightly smaller volume gives a higher pressure, so the root lies where pressure falls as
    // volume grows: the vapour side.
    EXPECT_GT(PVTX(c.t, 0.999f * v), p) << c.n << " " << c.t;
  }
  // R-245c 0.0007 F below its critical temperature: the double-precision
  // iteration does not settle within its steps (the run stopped); the
  // vapour's root is the single-precision volume's.
  select(13);
  const double t = 346.279312, p = DPSATX(t);
  // The double and single volumes must agree within 1e-5 ft3/lb.
  EXPECT_NEAR(DSVXX(t, p), static_cast<double>(SVXX(static_cast<float>(t), static_cast<float>(p))),
              1e-5);
  // R-123 at 339 F and 446.68 psia, 16 psia above its saturation pressure:
  // neither volume iteration settles within its steps (the run stopped); the
  // vapour's root.
  select(14);
  EXPECT_EQ(fixed(SVXX(339.0f, 446.683594f), 5), "0.06140");
  // The double-precision volume agrees to five decimals.
  EXPECT_EQ(fixed(DSVXX(339.0, 446.683594), 5), "0.06140");
}

TEST(Correlations, AmmoniaAboveCriticalHoldsTheCriticalPressure) {
  select(11);
  EXPECT_NEAR(PSATX(300.0f), 1646.613, 0.01);
  // The same value at 300 F and at 400 F shows the pressure is held at the critical value, not
  // extended.
  EXPECT_EQ(PSATX(300.0f), PSATX(400.0f));
}

TEST(Wrappers, ConsistentSaturatedVapour) {
  select(21);
  for (double ts : {-20.0, 32.0, 90.0}) {
    // At t equal to ts, the superheated wrappers must equal the saturated-vapour ones exactly.
    EXPECT_EQ(HSVX8(ts, ts), HGX8(ts));
    EXPECT_EQ(SSVX8(ts, ts), SGX8(ts));
    // The vapour entropy is the liquid's plus hfg over the absolute temperature in Rankine, ts +
    // 459.67; at 32 F that divisor is 491.67.
    EXPECT_NEAR(SLX8(ts) + (HGX8(ts) - HLX8(ts)) / (ts + 459.67), SGX8(ts), 2e-6);
    // DHDP8 must be negative thirty degrees above the saturation temperature.
    EXPECT_LT(DHDP8(ts + 30.0, ts), 0.0);
  }
  // Arguments are rounded to single precision first.
  EXPECT_EQ(HLX8(32.000000001), HLX8(32.0));
  EXPECT_EQ(PSATX8(32.0), static_cast<double>(PSATX(32.0f)));
}

// The vapour of the isobars that the line tests keep: H, V and S of one
// volume, each exactly what its own wrapper gives.
TEST(Wrappers, VapourOnIsobarIsTheWrappersVapour) {
  for (int n : {1, 2, 11, 14, 21}) {
    select(n);
    for (const double ts : {-150.0, -20.0, 32.0, 90.0})
      for (const double t : {ts, ts + 0.3, ts + 47.0, 600.0}) {
        // Temperatures run from saturation itself up to 600 F, and each field must match its own
        // wrapper bit for bit.
        const VapourAtT g = vapourOnIsobar(t, ts);
        EXPECT_EQ(g.h, HSVX8(t, ts)) << n << " " << ts << " " << t;
        EXPECT_EQ(g.v, SVXX8(t, PSATX8(ts))) << n << " " << ts << " " << t;
        EXPECT_EQ(g.s, SSVX8(t, ts)) << n << " " << ts << " " << t;
      }
  }
}

TEST(Correlations, PressureOfTheVolumeReturnsThePressure) {
  for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 11, 12, 13, 14, 15, 16, 21}) {
    select(n);
    const float p = PSATX(32.0f);
    // For these numbers the round trip holds to 2e-6 of the pressure.
    EXPECT_NEAR(PVTX(32.0f, SVXX(32.0f, p)), p, 2e-6 * p) << n;
  }
  // RAZ20 and RHP62 carry their own pressure constants: the fifth digit differs.
  for (int n : {19, 20}) {
    select(n);
    const float p = PSATX(32.0f);
    const float back = PVTX(32.0f, SVXX(32.0f, p));
    // The difference is pinned between 1e-5 and 1e-4 of the pressure, so it can neither vanish nor
    // grow unnoticed.
    EXPECT_GT(std::fabs(back - p), 1e-5f * p) << n;
    EXPECT_LT(std::fabs(back - p), 1e-4f * p) << n;
  }
}

// Vapour states of the four-term virial (8) and modified Benedict-Webb-Rubin
// (14, 15) forms, with RAY20 as the reference: the pressure of the volume is
// the pressure, the double-precision volume agrees, and enthalpy and entropy
// obey dh = T ds + v dP along an isotherm.
struct VapourState {
  // A refrigerant number, a temperature in F and a pressure in psia.
  int n;
  float t, p;
};

TEST(VapourFamilies, ConsistentAlongIsotherms) {
  constexpr VapourState states[] = {{8, -40.0f, 10.0f}, {8, 32.0f, 50.0f},   {8, 100.0f, 100.0f},
                                    {14, 0.0f, 1.5f},   {14, 100.0f, 15.0f}, {14, 200.0f, 60.0f},
                                    {15, -40.0f, 5.0f}, {15, 32.0f, 35.0f},  {15, 150.0f, 200.0f},
                                    {21, 32.0f, 100.0f}};
  for (const VapourState& c : states) {
    select(c.n);
    const float v = SVXX(c.t, c.p);
    EXPECT_NEAR(PVTX(c.t, v), c.p, 3e-6 * c.p) << c.n << " " << c.t;
    EXPECT_NEAR(DSVXX(c.t, c.p), v, 2e-5 * v) << c.n << " " << c.t;
    EXPECT_NEAR(DHSVX(c.t, c.p, v), HSVX(c.t, c.p, v), 2e-4) << c.n << " " << c.t;
    // A 2 percent pressure step along the isotherm gives the finite-difference check.
    const double p1 = c.p, p2 = 1.02 * c.p;
    const double v1 = DSVXX(c.t, p1), v2 = DSVXX(c.t, p2);
    const double dh = DHSVX(c.t, p2, v2) - DHSVX(c.t, p1, v1);
    // The entropy comes from the single-precision routine, with the double volumes rounded to
    // float.
    const double ds = static_cast<double>(SSVX(c.t, static_cast<float>(v2))) -
                      static_cast<double>(SSVX(c.t, static_cast<float>(v1)));
    // The mean volume times the pressure step, in psia ft3/lb, converted to Btu/lb by 144 in2/ft2
    // and 778.169 ft lbf/Btu.
    const double vdp = 0.5 * (v1 + v2) * (p2 - p1) * 144.0 / 778.169;
    // dh must equal T ds + v dP with T in Rankine; 2e-3 Btu/lb allows for the float entropy and
    // the finite step.
    EXPECT_NEAR(dh, (c.t + 459.67) * ds + vdp, 2e-3) << c.n << " " << c.t;
    EXPECT_GT(CPVX(c.t, c.p), 0.05f) << c.n << " " << c.t;
  }
}

TEST(VapourFamilies, VirialVolumeWithoutConvergenceStopsTheRun) {
  lnw::fluvap::test::DiagFolder diag;
  select(8);
  EXPECT_THROW(SVXX(32.0f, std::nanf("")), RunStop);
  select(15);
  EXPECT_THROW(DSVXX(32.0, std::nan("")), RunStop);
  // The double-precision stop for 15 reports its 40-iteration limit on channel 26.
  EXPECT_NE(diag.channel(26).find(" NO CONVERGENCE IN DSVXX (REFRIG PROP) IN 40 ITERATIONS"),
            std::string::npos);
}
