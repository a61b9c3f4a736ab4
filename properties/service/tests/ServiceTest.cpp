// The property service on the real libraries: our REFPROP-compatible library
// for R-22 and R-134a, the property library's Rprop for R-410a.
#include "RealService.h"
#include "TestHooks.h"
#include "common/Error.h"
#include "propservice/PropertyBackend.h"
#include "propservice/clsRefr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using lnw::propservice::test::calc;
using lnw::propservice::test::Result;

constexpr double kFailed = -9999;

// Published saturation states: pressure (psia) and saturated-liquid density
// (lb/ft3) at 40 F and 100 F.
TEST(Service, EngineRequestsForR22AndR134a) {
  struct Case {
    const char* fluid;
    double t;
    double p;
    double liquidDensity;
  } cases[] = {
      {"r22", 40, 83.21, 79.07},
      {"r22", 100, 210.9, 71.05},
      {"r134a", 40, 49.74, 79.86},
      {"r134a", 100, 139.1, 72.15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fluid) + " " + std::to_string(c.t));
    const Result p = calc(c.fluid, "TS", c.t, "H", 1.0, "P");
    ASSERT_TRUE(p.ok) << p.code;
    EXPECT_NEAR(p.value, c.p, c.p * 0.003);

    const Result ts = calc(c.fluid, "P", p.value, "H", 1.0, "TS");
    ASSERT_TRUE(ts.ok) << ts.code;
    EXPECT_NEAR(ts.value, c.t, 1e-6);

    // At its saturation pressure the state is the saturated liquid.
    const Result v = calc(c.fluid, "T", c.t, "P", p.value, "V");
    ASSERT_TRUE(v.ok) << v.code;
    EXPECT_NEAR(1 / v.value, c.liquidDensity, c.liquidDensity * 0.005);
    const Result vx = calc(c.fluid, "T", c.t, "X", 0, "V");
    ASSERT_TRUE(vx.ok) << vx.code;
    EXPECT_NEAR(vx.value, v.value, v.value * 1e-6);

    // 20 F above saturation at the same pressure it is vapour.
    const Result vapour = calc(c.fluid, "T", c.t + 20, "P", p.value, "V");
    ASSERT_TRUE(vapour.ok) << vapour.code;
    EXPECT_GT(vapour.value, 10 * v.value);
  }
}

// Rprop's own check values for R-410A.
TEST(Service, EngineRequestsForR410a) {
  struct Case {
    const char* in1;
    double v1;
    const char* out;
    double expected;
  } cases[] = {
      {"TS", 32, "P", 116.2588},
      {"TS", -40, "P", 24.8041},
      {"TS", 100, "P", 331.6077},
      {"P", 116.2588, "TS", 32.0001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in1) + " " + std::to_string(c.v1));
    const Result r = calc("r410a", c.in1, c.v1, "H", 1.0, c.out);
    ASSERT_TRUE(r.ok) << r.code;
    EXPECT_EQ(r.code, 0);
    EXPECT_NEAR(r.value, c.expected, 5e-4);
    EXPECT_EQ(r.value, static_cast<double>(static_cast<float>(r.value)));
  }
  // The liquid at its saturation pressure, and the saturated liquid.
  const Result p = calc("r410a", "TS", 40, "H", 1.0, "P");
  const Result v = calc("r410a", "T", 40, "P", p.value, "V");
  ASSERT_TRUE(v.ok) << v.code;
  EXPECT_GT(v.value, 0.01);
  EXPECT_LT(v.value, 0.02);
  const Result vx = calc("r410a", "t", 40, "x", 0, "v");
  ASSERT_TRUE(vx.ok) << vx.code;
  EXPECT_NEAR(vx.value, v.value, v.value * 0.01);
}

// T equal to TS: HVAP is the saturated vapour and HLIQ the saturated liquid,
// as H at the qualities 1 and 0 gives them and as the states just above and
// just below TS approach them; H, V and S of (T, TS) take the bubble point's
// liquid, as the states just below TS approach it.
TEST(Service, SaturatedPhasesAtTEqualToTs) {
  struct Case {
    const char* fluid;
    double t, vapour, liquid;
  } cases[] = {{"r22", 40, 108.31, 21.66}, {"r134a", 40, 0, 0}, {"r22", 100, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fluid) + " " + std::to_string(c.t));
    const Result hvap = calc(c.fluid, "T", c.t, "TS", c.t, "HVAP");
    const Result hliq = calc(c.fluid, "TS", c.t, "T", c.t, "HLIQ");
    const Result dew = calc(c.fluid, "T", c.t, "X", 1, "H");
    const Result bubble = calc(c.fluid, "T", c.t, "X", 0, "H");
    ASSERT_TRUE(hvap.ok && hliq.ok && dew.ok && bubble.ok);
    EXPECT_NEAR(hvap.value, dew.value, 1e-9 * dew.value);
    EXPECT_NEAR(hliq.value, bubble.value, 1e-9 * std::fabs(bubble.value));
    EXPECT_GT(hvap.value, hliq.value + 50);
    if (c.vapour != 0) {
      EXPECT_NEAR(hvap.value, c.vapour, 0.005);
      EXPECT_NEAR(hliq.value, c.liquid, 0.005);
    }
    EXPECT_NEAR(calc(c.fluid, "T", c.t + 0.001, "TS", c.t, "HVAP").value, hvap.value, 0.01);
    EXPECT_NEAR(calc(c.fluid, "T", c.t - 0.001, "TS", c.t, "HLIQ").value, hliq.value, 0.01);
    for (const char* out : {"H", "V", "S"}) {
      const Result at = calc(c.fluid, "T", c.t, "TS", c.t, out);
      const Result below = calc(c.fluid, "T", c.t - 0.001, "TS", c.t, out);
      ASSERT_TRUE(at.ok && below.ok) << out;
      EXPECT_NEAR(at.value, below.value, 1e-3 * std::fabs(below.value)) << out;
    }
    EXPECT_NEAR(calc(c.fluid, "T", c.t, "TS", c.t, "H").value, hliq.value, 1e-12);
  }
}

TEST(Service, R410aFailures) {
  struct Case {
    const char* in1;
    const char* in2;
    const char* out;
    std::int32_t code;
  } cases[] = {
      {"T", "T", "P", 2038},    {"TS", "P", "H", 2038},
      {"P", "TS", "H", 2038},   {"T", "P", "ST", 2039}, // a wanted code Rprop does not know
      {"T", "P", "HLIQ", 2039},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in1) + "," + c.in2 + "->" + c.out);
    const Result r = calc("r410a", c.in1, 40, c.in2, 100, c.out);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.value, kFailed);
  }
}

TEST(Service, FailuresThroughRefprop) {
  // No such fluid file.
  Result r = calc("r999", "TS", 40, "H", 1, "P");
  EXPECT_EQ(r.code, 2051);
  EXPECT_EQ(r.value, kFailed);
  // Saturation above the critical point is REFPROP's failure.
  r = calc("r22", "TS", 300, "H", 1, "P");
  EXPECT_FALSE(r.ok);
  EXPECT_GT(r.code, 0);
  EXPECT_EQ(r.value, kFailed);
  // The fluid set up before is still answered.
  EXPECT_TRUE(calc("r22", "TS", 40, "H", 1, "P").ok);
}

// A fluid file is found whatever the letter case of the name: "R22" gives
// the same saturation pressure as "r22".
TEST(Service, FluidNamesInAnyLetterCase) {
  const Result lower = calc("r22", "TS", 40, "H", 1, "P");
  ASSERT_TRUE(lower.ok) << lower.code;
  for (const char* name : {"R22", "R134A", "r22"}) {
    SCOPED_TRACE(name);
    const Result r = calc(name, "TS", 40, "H", 1, "P");
    ASSERT_TRUE(r.ok) << r.code;
    if (std::string(name) != "R134A") {
      EXPECT_EQ(r.value, lower.value);
    }
  }
}

// R-744 has transport properties: the saturated liquid's viscosity and
// thermal conductivity at 32 F, about 100.4 uPa s and 0.1091 W/(m K) as the
// correlations of Laesecke and Muzny (2017) and Huber et al. (2016) give them
// at the liquid density of the equation of state, in English units.
TEST(Service, R744Transport) {
  const Result vcl = calc("r744", "TS", 32, "H", 1, "VCL");
  ASSERT_TRUE(vcl.ok) << vcl.code;
  EXPECT_NEAR(vcl.value / 3600 * 1e6 * (0.45359237 / 0.3048), 100.4, 0.5); // lbm/ft-hr
  const Result kl = calc("R744", "TS", 32, "H", 1, "KL");
  ASSERT_TRUE(kl.ok) << kl.code;
  EXPECT_NEAR(kl.value * (1054.350264488889 / 3600 / 0.3048 / 0.5555555555555556), 0.1091, 0.001);
}

// Mixtures are set up through SETUPdll from a component list (component names
// in any letter case) or a mixture file, all found in the service's folder:
// here a test folder holding copies of the fluid files built beside this test.
// Their bubble pressures at 40 F lie between those of.
TEST(Service, MixturesSetUpCleanly) {
  const Result p32 = calc("r32", "TS", 40, "H", 1, "P");
  const Result p125 = calc("r125", "TS", 40, "H", 1, "P");
  ASSERT_TRUE(p32.ok && p125.ok) << p32.code << " " << p125.code;
  ASSERT_GT(p32.value, p125.value + 10);
  const fs::path folder = fs::temp_directory_path() / ("propservice-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  for (const char* file : {"r32.fld", "r125.fld", "hmx.bnc"})
    fs::copy_file(bin / file, folder / file, fs::copy_options::overwrite_existing);
  std::ofstream(folder / "r32r125.mix") << "R-32/125 (50/50)\n\n2\nr32.fld\nr125.fld\n0.5\n0.5\n";
  lnw::propservice::testing::useDataFolder(folder.string());
  struct Case {
    const char* name;
    double moleR32;
  } cases[] = {{"R32,1,R125,3", 0.25}, {"r32,1,r125,3", 0.25}, {"r32r125", 0.5}};
  double quarter = 0, half = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = calc(c.name, "TS", 40, "H", 1, "P");
    ASSERT_TRUE(r.ok) << r.code << " " << lnw::propservice::testing::lastMessage();
    EXPECT_EQ(r.code, 0);
    EXPECT_GT(r.value, p125.value);
    EXPECT_LT(r.value, p32.value);
    double& same = c.moleR32 == 0.25 ? quarter : half;
    if (same != 0) {
      EXPECT_EQ(r.value, same);
    }
    same = r.value;
  }
  // More R-32, a higher bubble pressure.
  EXPECT_GT(half, quarter);
  // A list that cannot be set up leaves the mixture set up before it as it
  // was: asked again, it gives what it gave.
  const Result quarterAgain = calc("R32,1,R125,3", "TS", 40, "H", 1, "P");
  ASSERT_TRUE(quarterAgain.ok) << quarterAgain.code;
  EXPECT_NEAR(quarterAgain.value, 121.42, 0.005);
  EXPECT_EQ(calc("R32,0,R125,0", "TS", 40, "H", 1, "P").code, 1);
  const Result afterFailure = calc("R32,1,R125,3", "TS", 40, "H", 1, "P");
  EXPECT_TRUE(afterFailure.ok) << afterFailure.code;
  EXPECT_EQ(afterFailure.value, quarterAgain.value);
  lnw::propservice::testing::useDataFolder("");
  fs::remove_all(folder);
}

} // namespace

namespace {

// Mixtures end to end: a component list, a mixture file and R-407C as a true
// mixture give the properties of the multi-fluid mixture model, which match
// the pseudo-pure equation fitted to it (the shipped r407c file) and, within
// the 2 % between the two models, the property library's R-410a.
TEST(Service, TrueMixturesAnswerTheEngineRequests) {
  const fs::path folder =
      fs::temp_directory_path() / ("propservice-mix-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  for (const char* file : {"r32.fld", "r125.fld", "r134a.fld", "hmx.bnc"})
    fs::copy_file(bin / file, folder / file, fs::copy_options::overwrite_existing);
  // R-407C: 23/25/52 % by mass of and R-134a, as mole fractions.
  std::ofstream(folder / "r407c-mixture.mix")
      << "R-407C as a mixture\n(mole fractions)\n3\nr32.fld\nr125.fld\nr134a.fld\n0.381107\n"
         "0.179565\n0.439328\n";
  struct Case {
    const char* mixture; // as the caller names it
    const char* pseudo;  // the pseudo-pure file of the same blend
    bool inFolder;       // the mixture file is in the test folder
    double tolerance;    // relative, of pressures and volumes
  } cases[] = {
      {"R32,0.697616,R125,0.302384", "r410a", false, 2e-2},
      {"r32,0.381107,r125,0.179565,r134a,0.439328", "r407c", false, 1e-3},
      {"r407c-mixture", "r407c", true, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mixture);
    for (double t : {-20.0, 40.0, 100.0}) {
      lnw::propservice::testing::useDataFolder("");
      const Result pp = calc(c.pseudo, "TS", t, "H", 1, "P");
      const Result pdew = calc(c.pseudo, "TS", t, "X", 1, "P");
      const Result vp = calc(c.pseudo, "T", t, "P", pp.value, "V");
      ASSERT_TRUE(pp.ok && pdew.ok && vp.ok);
      lnw::propservice::testing::useDataFolder(c.inFolder ? folder.string() : "");
      const Result pm = calc(c.mixture, "TS", t, "H", 1, "P");
      ASSERT_TRUE(pm.ok) << pm.code << " " << lnw::propservice::testing::lastMessage();
      EXPECT_NEAR(pm.value, pp.value, c.tolerance * pp.value);
      const Result dm = calc(c.mixture, "TS", t, "X", 1, "P");
      ASSERT_TRUE(dm.ok) << dm.code;
      EXPECT_NEAR(dm.value, pdew.value, c.tolerance * pdew.value);
      const Result ts = calc(c.mixture, "P", pm.value, "H", 1, "TS");
      ASSERT_TRUE(ts.ok) << ts.code;
      EXPECT_NEAR(ts.value, t, 1e-6);
      const Result v = calc(c.mixture, "T", t, "P", pm.value, "V");
      ASSERT_TRUE(v.ok) << v.code;
      EXPECT_NEAR(v.value, vp.value, 3 * c.tolerance * vp.value);
      // Two-phase states between the bubble and the dew point.
      const Result h0 = calc(c.mixture, "TS", t, "X", 0, "H");
      const Result h1 = calc(c.mixture, "TS", t, "X", 1, "H");
      ASSERT_TRUE(h0.ok && h1.ok) << h0.code << " " << h1.code;
      EXPECT_GT(h1.value, h0.value + 50);
      const Result q =
          calc(c.mixture, "P", 0.5 * (pm.value + dm.value), "H", 0.5 * (h0.value + h1.value), "X");
      ASSERT_TRUE(q.ok) << q.code;
      EXPECT_GT(q.value, 0.0);
      EXPECT_LT(q.value, 1.0);
    }
  }
  lnw::propservice::testing::useDataFolder("");
  fs::remove_all(folder);
}

} // namespace

namespace {

// The saturated liquid and vapour of a mixture are the phases of its own
// composition at its bubble and its dew point: at X = 0 and X = 1 the
// enthalpy, entropy and volume are those of the liquid at the bubble
// pressure and of the vapour at the dew pressure, as the single-phase states
// there give them.
TEST(Service, SaturatedPhasesOfAMixture) {
  const char* mixture = "r32,0.381107,r125,0.179565,r134a,0.439328";
  int checked = 0;
  for (double t : {-40.0, 40.0, 100.0}) {
    SCOPED_TRACE(t);
    const Result pb = calc(mixture, "TS", t, "X", 0, "P");
    const Result pd = calc(mixture, "TS", t, "X", 1, "P");
    ASSERT_TRUE(pb.ok && pd.ok) << pb.code << " " << pd.code;
    ASSERT_GT(pb.value, pd.value * 1.02); // the glide
    struct Phase {
      double x;        // quality
      const char* one; // the single-phase output at (T, TS)
    } phases[] = {{0, "HLIQ"}, {1, "HVAP"}};
    for (const Phase& ph : phases) {
      SCOPED_TRACE(ph.x);
      // Given T and X, given TS and X, and given P and X.
      const Result h = calc(mixture, "T", t, "X", ph.x, "H");
      const Result hs = calc(mixture, "TS", t, "X", ph.x, "H");
      const Result hp = calc(mixture, "P", ph.x == 0 ? pb.value : pd.value, "X", ph.x, "H");
      const Result single = calc(mixture, "T", t, "TS", t, ph.one);
      ASSERT_TRUE(h.ok && hs.ok && hp.ok && single.ok)
          << h.code << " " << hs.code << " " << hp.code << " " << single.code;
      EXPECT_NEAR(h.value, single.value, 1e-6 * std::fabs(single.value) + 1e-9);
      EXPECT_NEAR(hs.value, single.value, 1e-6 * std::fabs(single.value) + 1e-9);
      EXPECT_NEAR(hp.value, single.value, 1e-4 * std::fabs(single.value) + 1e-3);
      // The volume of the saturated phase from (T, X) against the state at
      // its saturation pressure.
      const Result v = calc(mixture, "T", t, "X", ph.x, "V");
      const Result vs = calc(mixture, "T", t, "P", ph.x == 0 ? pb.value : pd.value, "V");
      ASSERT_TRUE(v.ok && vs.ok) << v.code << " " << vs.code;
      EXPECT_NEAR(v.value, vs.value, 1e-4 * vs.value);
      // The entropy of the saturated phase from (T, X) and from (TS, X).
      const Result s0 = calc(mixture, "T", t, "X", ph.x, "S");
      const Result s1 = calc(mixture, "TS", t, "X", ph.x, "S");
      ASSERT_TRUE(s0.ok && s1.ok) << s0.code << " " << s1.code;
      EXPECT_EQ(s0.value, s1.value);
      ++checked;
    }
    // The specific heats of the saturated liquid and vapour.
    const Result cpl = calc(mixture, "T", t, "X", 0, "CPL");
    const Result cpv = calc(mixture, "T", t, "X", 0, "CPV");
    ASSERT_TRUE(cpl.ok && cpv.ok) << cpl.code << " " << cpv.code;
    EXPECT_GT(cpl.value, cpv.value);
  }
  EXPECT_EQ(checked, 6);
}

// Each thread gets the properties of the fluid it asked for, while another
// thread asks for other fluids at the same time.
TEST(Service, TwoThreadsAlternatingFluids) {
  const double p22 = calc("r22", "TS", 40, "H", 1, "P").value;
  const double p134 = calc("r134a", "TS", 40, "H", 1, "P").value;
  ASSERT_GT(std::fabs(p22 - p134), 20.0);
  auto worker = [&](bool startWith22, int& wrong) {
    for (int i = 0; i < 100; ++i) {
      const bool r22 = (i % 2 == 0) == startWith22;
      for (int k = 0; k < 3; ++k) {
        const Result r = calc(r22 ? "r22" : "r134a", "TS", 40, "H", 1, "P");
        if (!r.ok || r.value != (r22 ? p22 : p134)) ++wrong;
      }
    }
  };
  int wrongA = 0, wrongB = 0;
  std::thread a(worker, true, std::ref(wrongA)), b(worker, false, std::ref(wrongB));
  a.join();
  b.join();
  EXPECT_EQ(wrongA, 0);
  EXPECT_EQ(wrongB, 0);
}

} // namespace

namespace {

// R-410a through the property library, whose one context serves the whole
// process, and R-22 through REFPROP, asked from several threads at once:
// every answer is the one the same request gets on one thread alone.
TEST(Service, ThreadsAgreeWithOneThread) {
  struct Ask {
    const char* fluid;
    const char* in1;
    double v1;
    const char* in2;
    double v2;
    const char* out;
  };
  std::vector<Ask> asks;
  for (double t = -40; t <= 120; t += 10)
    for (const char* fluid : {"r410a", "r22"}) {
      asks.push_back({fluid, "TS", t, "H", 1.0, "P"});
      asks.push_back({fluid, "T", t, "X", 0.0, "V"});
    }
  for (double p = 50; p <= 400; p += 50)
    for (const char* fluid : {"r410a", "r22"})
      asks.push_back({fluid, "P", p, "H", 1.0, "TS"});
  auto ask = [](const Ask& a) { return calc(a.fluid, a.in1, a.v1, a.in2, a.v2, a.out); };

  std::vector<Result> alone;
  for (const Ask& a : asks) {
    alone.push_back(ask(a));
    EXPECT_TRUE(alone.back().ok) << a.fluid << " " << a.in1 << " " << a.v1 << " " << a.out;
  }
  ASSERT_GE(std::count_if(alone.begin(), alone.end(), [](const Result& r) { return r.ok; }), 80);

  constexpr int kThreads = 6, kRounds = 20;
  std::array<int, kThreads> checked{}, wrong{};
  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k)
    threads.emplace_back([&, k] {
      for (int round = 0; round < kRounds; ++round)
        for (std::size_t n = 0; n < asks.size(); ++n) {
          // Each thread walks the requests from its own starting point, so
          // that the fluids interleave differently on every thread.
          const std::size_t i = (n + static_cast<std::size_t>(k) * 7) % asks.size();
          const Result r = ask(asks[i]);
          ++checked[k];
          if (r.ok != alone[i].ok || r.code != alone[i].code ||
              std::bit_cast<std::uint64_t>(r.value) != std::bit_cast<std::uint64_t>(alone[i].value))
            ++wrong[k];
        }
    });
  for (std::thread& t : threads)
    t.join();
  for (int k = 0; k < kThreads; ++k) {
    EXPECT_EQ(checked[k], kRounds * static_cast<int>(asks.size())) << "thread " << k;
    EXPECT_EQ(wrong[k], 0) << "thread " << k;
  }
}

} // namespace

namespace {

// The backends by name, and the one Calc takes for each fluid name.
TEST(Service, BackendsByName) {
  using namespace lnw::propservice;
  for (const char* fluid : {"r410a", "R410A", "R410a"})
    EXPECT_EQ(BackendOfFluid(fluid), kFluvapBackend) << fluid;
  for (const char* fluid : {"r22", "r134a", "r407c", "r410b", ""})
    EXPECT_EQ(BackendOfFluid(fluid), kRefpropBackend) << fluid;
  EXPECT_NE(BackendByName(kRefpropBackend), nullptr);
  EXPECT_NE(BackendByName(kFluvapBackend), nullptr);
  EXPECT_EQ(BackendByName("refprop"), nullptr);

  clsRefr refr;
  for (const char* fluid : {"r410a", "r22"}) {
    SCOPED_TRACE(fluid);
    double value = 0;
    std::int32_t code = -1;
    ASSERT_TRUE(refr.CalcBy(BackendOfFluid(fluid), fluid, "TS", 40, "H", 1, "P", value, code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(value, calc(fluid, "TS", 40, "H", 1, "P").value);
  }
  double value = 0;
  std::int32_t code = -1;
  EXPECT_THROW(refr.CalcBy("none", "r22", "TS", 40, "H", 1, "P", value, code), lnw::Error);
  EXPECT_EQ(value, kFailed);
}

} // namespace

namespace {

// Seeded random requests: naming the fluid's own backend gives Calc's answer,
// to the bit, and its failures with the same code.
TEST(Service, CalcByAgreesWithCalcSeeded) {
  std::mt19937 random(2512);
  std::uniform_real_distribution<double> temperature(-100.0, 200.0), pressure(1.0, 700.0);
  const char* fluids[] = {"r22", "r134a", "r410a"};
  clsRefr refr;
  int answers = 0;
  for (int n = 0; n < 300; ++n) {
    const char* fluid = fluids[random() % 3];
    const bool byTemperature = random() % 2 == 0;
    const double v = byTemperature ? temperature(random) : pressure(random);
    const char* in1 = byTemperature ? "TS" : "P";
    const char* out = byTemperature ? "P" : "TS";
    SCOPED_TRACE(std::string(fluid) + " " + in1 + " " + std::to_string(v));
    const Result expected = calc(fluid, in1, v, "H", 1.0, out);
    Result got{false, 0, -1};
    got.ok = refr.CalcBy(lnw::propservice::BackendOfFluid(fluid), fluid, in1, v, "H", 1.0, out,
                         got.value, got.code);
    EXPECT_EQ(got.ok, expected.ok);
    EXPECT_EQ(got.code, expected.code);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.value),
              std::bit_cast<std::uint64_t>(expected.value));
    if (got.ok) ++answers;
  }
  EXPECT_GE(answers, 150);
}

} // namespace
