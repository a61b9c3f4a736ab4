// Blend states: a pure refrigerant tabulated as a blend without glide gives
// the pure solvers' states through every pair of givens; the shipped R-407C
// works from FLUVAP_TABLES and from the data folder; failures answer -909.09.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "BlendGrid.h"
#include "BlendTableWriter.h"
#include "BlendTables.h"
#include "Context.h"
#include "Correlations.h"
#include "PureSource.h"
#include "StateRef.h"
#include "TestSupport.h"
#include "fluvap/Rprop.h"

namespace lnw::fluvap {
namespace {

namespace fs = std::filesystem;
using test::rprop;

using State = test::StateValues;
using test::stateOf;
constexpr const auto& kCodes = test::kStateCodes;

// R-22 without glide whose tables give specific heats out of their span:
// the liquid's and the saturated vapour's negated from 60 F, the superheated
// vapour's 80 Btu/lb-F from 200 F.
class SpecificHeatsOutOfSpan : public tables::PureSource {
public:
  SpecificHeatsOutOfSpan() : PureSource("R22", -100.0, 180.0, 400.0, 5.0) {}
  tables::SatNode sat(double t, double x) override {
    tables::SatNode n = PureSource::sat(t, x);
    if (t >= 60.0)
      for (const std::size_t k : {0u, 3u}) // CPL, CPV
        n.transport[k] = -n.transport[k];
    return n;
  }
  tables::ShNode sh(double ts, double t) override {
    tables::ShNode n = PureSource::sh(ts, t);
    if (t >= 200.0) n.transport[0] = 80.0; // CP
    return n;
  }
};

// R-22 written as the blend "ZR22", and with its specific heats out of span
// as "ZCP22", once for the whole suite.
class ZeroGlide : public ::testing::Test {
public:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("fluvap-zero-glide-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    tables::PureSource src("R22", -100.0, 180.0, 400.0, 5.0);
    ASSERT_TRUE(tables::writeBlendTables(src, folder_.string(), "ZR22"));
    SpecificHeatsOutOfSpan outOfSpan;
    ASSERT_TRUE(tables::writeBlendTables(outOfSpan, folder_.string(), "ZCP22"));
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }
  void SetUp() override {
    ::setenv(kTablesVariable, folder_.c_str(), 1);
    resetContext();
  }
  void TearDown() override { ::unsetenv(kTablesVariable); }

private:
  static fs::path folder_;
};
fs::path ZeroGlide::folder_;

struct Origin {
  const char* what;
  const char* g1;
  const char* g2;
  float v1, v2;
};

// Pairs that cannot name the state. Inside the dome T, TS and P are one
// value, and H with SPH meets the line of that superheat twice. For a vapour
// the subcooling is an extrapolated quantity, too flat to fix a state
// closely, and H with X names vapours at two saturation temperatures. For a
// liquid the tables hold the saturated liquid only: any two of T, H, V and S,
// and T with SPH, leave its saturation temperature open (the first request
// of a run's answer, every time).
bool names(const Origin& o, int i, int j) {
  const std::string w = o.what;
  if (w == "dome") return !(i == 1 && (j == 2 || j == 3)) && !(i == 4 && j == 7);
  if (w == "vapour") return j != 8 && !(i == 4 && j == 5);
  const auto liquidOnly = [](int k) { return k == 1 || k == 4 || k == 6 || k == 9; };
  return !(liquidOnly(i) && liquidOnly(j)) && !(i == 1 && j == 7);
}

TEST_F(ZeroGlide, EveryPairGivesThePureState) {
  const Origin origins[] = {{"vapour", "T", "P", 90.0f, 80.0f},
                            {"dome", "TS", "X", 40.0f, 0.4f},
                            {"liquid", "T", "P", 40.0f, 300.0f},
                            {"vapour", "T", "P", 150.0f, 200.0f},
                            {"dome", "TS", "X", -20.0f, 0.8f}};
  for (const Origin& o : origins) {
    const State ref = stateOf("R22", o.g1, o.g2, o.v1, o.v2);
    for (float v : ref)
      ASSERT_NE(v, kRpropErrorValue) << o.what;
    for (int i = 1; i <= 9; ++i)
      for (int j = i + 1; j <= 9; ++j) {
        if ((i == 2 && j == 3) || !names(o, i, j)) continue;
        const char* g1 = kCodes[std::size_t(i - 1)];
        const char* g2 = kCodes[std::size_t(j - 1)];
        const State got = stateOf("ZR22", g1, g2, ref[std::size_t(i - 1)], ref[std::size_t(j - 1)]);
        const std::string pair = std::string(o.what) + " " + g1 + "+" + g2;
        EXPECT_NEAR(got[0], ref[0], 0.2f) << pair << " T";
        EXPECT_NEAR(got[2], ref[2], 2e-3f * ref[2]) << pair << " P";
        EXPECT_NEAR(got[3], ref[3], 0.1f) << pair << " H";
        EXPECT_NEAR(got[8], ref[8], 2e-4f) << pair << " S";
        EXPECT_NEAR(got[4], ref[4], 3e-3f) << pair << " X";
      }
  }
}

TEST_F(ZeroGlide, ExtraOutputsFollowTheTables) {
  const char* wanted[] = {"CPV", "CPL", "CPCV", "KV", "KL", "KS", "SND", "VCV", "VCL"};
  const Origin origins[] = {{"vapour", "T", "P", 90.0f, 80.0f}, {"dome", "T", "X", 40.0f, 0.5f}};
  for (const Origin& o : origins)
    for (const char* w : wanted) {
      const float pure = rprop("R22", o.g1, o.g2, w, o.v1, o.v2);
      const float blend = rprop("ZR22", o.g1, o.g2, w, o.v1, o.v2);
      ASSERT_NE(pure, kRpropErrorValue) << o.what << " " << w;
      EXPECT_NEAR(blend, pure, 0.02f * std::fabs(pure)) << o.what << " " << w;
    }
}

// A specific heat the tables give outside (0, 50) Btu/lb-F is no answer; the
// state and its other outputs are.
TEST_F(ZeroGlide, SpecificHeatsOutsideTheirSpanAreRefused) {
  const float p40 = rprop("ZCP22", "TS", "X", "P", 40.0f, 1.0f);
  ASSERT_NE(p40, kRpropErrorValue);
  struct Case {
    const char *g1, *g2;
    float v1, v2;
    const char* want;
    bool answered;
  };
  const Case cases[] = {
      {"TS", "X", 20.0f, 0.0f, "CPL", true}, {"TS", "X", 80.0f, 0.0f, "CPL", false},
      {"TS", "X", 20.0f, 1.0f, "CPV", true}, {"TS", "X", 80.0f, 1.0f, "CPV", false},
      {"T", "P", 120.0f, p40, "CPV", true},  {"T", "P", 250.0f, p40, "CPV", false}};
  for (const Case& c : cases) {
    const std::string what = std::string(c.g1) + " " + std::to_string(c.v1) + " " + c.g2 + " " +
                             std::to_string(c.v2) + " " + c.want;
    const float cp = rprop("ZCP22", c.g1, c.g2, c.want, c.v1, c.v2);
    EXPECT_TRUE(test::specificHeatOrRefused(cp, c.answered)) << what << ": " << cp;
    EXPECT_NE(rprop("ZCP22", c.g1, c.g2, "H", c.v1, c.v2), kRpropErrorValue) << what;
    EXPECT_NE(rprop("ZCP22", c.g1, c.g2, c.want[2] == 'L' ? "KL" : "KV", c.v1, c.v2),
              kRpropErrorValue)
        << what;
  }
}

TEST_F(ZeroGlide, VapourFunctionsBelowTheDewPointFailTheRequestOnly) {
  // A subcooled liquid: T below TS.
  ASSERT_NE(rprop("ZR22", "TS", "SUB", "T", 60.0f, 20.0f), kRpropErrorValue);
  for (const char* w : {"KV", "KS", "CPCV", "VCV"})
    EXPECT_EQ(rprop("ZR22", "TS", "SUB", w, 60.0f, 20.0f), kRpropErrorValue) << w;
  // Below it the saturated vapour's specific heat answers.
  EXPECT_NE(rprop("ZR22", "TS", "SUB", "CPV", 60.0f, 20.0f), kRpropErrorValue);
  // The library goes on answering.
  EXPECT_NEAR(rprop("ZR22", "TS", "X", "P", 40.0f, 1.0f), rprop("R22", "TS", "X", "P", 40.0f, 1.0f),
              1e-3f);
  // A pressure below the tables.
  EXPECT_EQ(rprop("ZR22", "P", "X", "T", 0.001f, 0.5f), kRpropErrorValue);
}

TEST_F(ZeroGlide, FrontEndDispatchAndReports) {
  test::DiagFolder diag;
  ASSERT_NE(rprop("ZR22", "T", "P", "H", 90.0f, 80.0f), kRpropErrorValue);
  // No solver for TS with P: nothing changes.
  StateF s{90.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
  int istat = 7;
  STATE_REF_MIX(s, "TEST", 3, 2, 0, 0, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(s.T, 90.0f);
  EXPECT_EQ(s.S, 8.0f);
  // The pair is ordered: X with T is T with X.
  s = StateF{};
  s.T = 40.0f;
  s.X = 0.5f;
  STATE_REF_MIX(s, "TEST", 5, 1, 0, 0, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(s.TS, 40.0f);
  // A state above the critical temperature, reported on request.
  s = StateF{};
  s.T = 300.0f;
  s.X = 0.5f;
  STATE_REF_MIX(s, "TEST", 1, 5, 1, 0, istat);
  EXPECT_EQ(istat, 1);
  const std::string ch96 = diag.channel(96);
  EXPECT_NE(ch96.find("  *** FATAL ERROR in STATE_REF_MIX  called from TEST"), std::string::npos);
  EXPECT_NE(ch96.find("in STATE_REF_MIX"), std::string::npos);
}

// The pressure at a temperature and volume: two-phase by the quality whose
// volume it is, superheated by the dew point; a liquid volume has none.
TEST_F(ZeroGlide, PressureFromTemperatureAndVolume) {
  struct Case {
    const char* g1;
    const char* g2;
    float v1, v2;
  };
  const Case cases[] = {{"TS", "X", 40.0f, 0.5f},   {"TS", "X", -20.0f, 0.1f},
                        {"TS", "X", 90.0f, 0.9f},   {"T", "P", 60.0f, 50.0f},
                        {"T", "P", 120.0f, 150.0f}, {"T", "P", 20.0f, 20.0f}};
  for (const Case& c : cases) {
    const float t = rprop("R22", c.g1, c.g2, "T", c.v1, c.v2);
    const float v = rprop("R22", c.g1, c.g2, "V", c.v1, c.v2);
    const float p = rprop("R22", c.g1, c.g2, "P", c.v1, c.v2);
    ASSERT_NE(rprop("ZR22", "T", "P", "V", 60.0f, 50.0f), kRpropErrorValue); // loads the tables
    ASSERT_TRUE(blendSelected());
    try {
      EXPECT_NEAR(TVPMX(t, v), p, 2e-3f * p) << c.g1 << "=" << c.v1 << " " << c.g2 << "=" << c.v2;
    } catch (const RunStop& stop) {
      ADD_FAILURE() << stop.text << " " << c.g1 << "=" << c.v1 << " " << c.g2 << "=" << c.v2;
    }
  }
  const float vl = rprop("R22", "TS", "X", "V", 40.0f, 0.0f);
  ASSERT_NE(rprop("ZR22", "T", "P", "V", 60.0f, 50.0f), kRpropErrorValue);
  for (float bad : {0.5f * vl, std::nanf("")}) {
    try {
      TVPMX(40.0f, bad);
      ADD_FAILURE() << "no run stop for " << bad;
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.text, "NO SOLUTION POSSIBLE IN TVPMX");
    }
  }
  // A pure refrigerant: the equation of state.
  ASSERT_NE(rprop("R410A", "T", "P", "V", 60.0f, 50.0f), kRpropErrorValue);
  EXPECT_EQ(TVPMX(32.0f, 0.5275593f), PVTX(32.0f, 0.5275593f));
}

TEST_F(ZeroGlide, SeededRandomRequestsGiveFiniteValues) {
  std::mt19937 rng(2026);
  const char* wanted[] = {"T", "TS", "P", "H", "X", "V", "SPH", "SUB", "S", "CPV", "KV", "SND"};
  const float specials[] = {NAN, INFINITY, -INFINITY, 0.0f, -1e30f, 1e30f};
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float scale[9] = {300, 200, 400, 150, 1.5f, 5, 100, 100, 0.5f};
  int real = 0;
  for (int k = 0; k < 300; ++k) {
    const int i = int(rng() % 9), j = int(rng() % 9);
    auto value = [&](int idx) {
      if (rng() % 20 == 0) return specials[rng() % 6];
      return (unit(rng) * 2.0f - 0.5f) * scale[idx];
    };
    const float v = rprop("ZR22", kCodes[std::size_t(i)], kCodes[std::size_t(j)],
                          wanted[rng() % 12], value(i), value(j));
    ASSERT_TRUE(std::isfinite(v)) << kCodes[std::size_t(i)] << " " << kCodes[std::size_t(j)];
    if (v != kRpropErrorValue) ++real;
  }
  // Refusing every request must not pass. (Of the 300, those whose state lies
  // beyond the tables, a saturation temperature above 180 F among them, are
  // refused.)
  EXPECT_GE(real, 60);
}

// The shipped R-407C tables, from FLUVAP_TABLES and from the data folder.
class ShippedR407C : public ::testing::Test {
protected:
  void TearDown() override { ::unsetenv(kTablesVariable); }
  // The requests from a freshly loaded library, or (fresh false) with the
  // tables kept in memory and the state the last requests left.
  static State requests(bool fresh = true) {
    if (fresh) resetContext();
    return {rprop("R407C", "TS", "X", "P", 40.0f, 0.0f),
            rprop("R407C", "TS", "X", "P", 40.0f, 1.0f),
            rprop("R407C", "P", "X", "TS", 80.0f, 0.0f),
            rprop("R407C", "P", "X", "TS", 80.0f, 1.0f),
            rprop("R407C", "T", "P", "H", 90.0f, 80.0f),
            rprop("R407C", "TS", "SPH", "V", 40.0f, 10.0f),
            rprop("R407C", "P", "H", "T", 250.0f, 40.0f),
            rprop("R407C", "T", "P", "VCV", 90.0f, 80.0f),
            rprop("R407C", "T", "P", "KV", 90.0f, 80.0f)};
  }
};

// The node value of the .sth record (t, x), column c (3 = pressure).
float sthValue(const fs::path& file, float t, float x, int c) {
  std::ifstream in(file);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (n < 36) continue;
    std::istringstream r(line);
    float v[11];
    for (float& f : v)
      r >> f;
    if (v[0] == t && v[1] == x) return v[c - 1];
  }
  return NAN;
}

TEST_F(ShippedR407C, FromTheTablesVariableAndTheDataFolder) {
  ::setenv(kTablesVariable, FLUVAP_SOURCE_TABLES, 1);
  clearBlendCache();
  const State fromVariable = requests();
  ::unsetenv(kTablesVariable);
  clearBlendCache();
  const State fromData = requests();
  for (std::size_t k = 0; k < fromData.size(); ++k) {
    EXPECT_NE(fromData[k], kRpropErrorValue) << k;
    EXPECT_TRUE(std::isfinite(fromData[k])) << k;
    EXPECT_EQ(fromVariable[k], fromData[k]) << k;
  }
  // On a node the pressure is the tabulated one; bubble above dew.
  const fs::path sth = fs::path(FLUVAP_SOURCE_TABLES) / "R407C.sth";
  EXPECT_EQ(fromData[0], sthValue(sth, 40.0f, 0.0f, 3));
  EXPECT_EQ(fromData[1], sthValue(sth, 40.0f, 1.0f, 3));
  EXPECT_GT(fromData[0], fromData[1]);
  // The glide at 80 psia: the dew point lies some degrees above the bubble point.
  EXPECT_GT(fromData[3] - fromData[2], 4.0f);
  EXPECT_LT(fromData[3] - fromData[2], 16.0f);
}

TEST_F(ShippedR407C, RepeatedRequestsReadNoFileAndAnswerTheSame) {
  ::unsetenv(kTablesVariable);
  clearBlendCache();
  const State first = requests();
  const long loads = blendFileLoads();
  EXPECT_EQ(loads, 1);
  const State again = requests(false);
  EXPECT_EQ(blendFileLoads(), loads);
  EXPECT_EQ(first, again);
}

} // namespace
} // namespace lnw::fluvap
