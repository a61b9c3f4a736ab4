// The equation-of-state engine behind the exported routines.
#include "Fluid.h"

#include "common/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using lnw::refprop::Derivs;
using lnw::refprop::Fluid;

std::string fluidFile(const std::string& name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / (name + ".fld")).string();
}

const char* const kFluids[] = {"r22",   "r134a", "r410a", "r32",  "r125", "r143a",
                               "r404a", "r407c", "r507a", "r717", "r290", "r744"};

// Every analytic derivative of the residual and ideal parts against central
// differences, at gas, liquid and near-critical states (and, for carbon dioxide,
// in the range of its critical-region terms).
TEST(Engine, DerivativesMatchDifferences) {
  for (const char* name : kFluids) {
    SCOPED_TRACE(name);
    const Fluid f = Fluid::load(fluidFile(name));
    for (double tau : {0.8, 0.98, 1.03, 1.4}) {
      for (double delta : {0.05, 0.7, 0.97, 1.2, 2.6}) {
        const double e = 1e-5;
        const Derivs r = f.residual(tau, delta);
        const Derivs dp = f.residual(tau, delta * (1 + e)), dm = f.residual(tau, delta * (1 - e));
        const Derivs tp = f.residual(tau * (1 + e), delta), tm = f.residual(tau * (1 - e), delta);
        const double h = 2 * e;
        auto near = [](double a, double b, const char* what) {
          EXPECT_NEAR(a, b, 1e-6 * (1 + std::fabs(b))) << what;
        };
        near(r.d, (dp.a - dm.a) / h, "delta a_d");
        near(r.dd, (dp.d - dm.d) / h - r.d, "delta^2 a_dd");
        near(r.t, (tp.a - tm.a) / h, "tau a_t");
        near(r.tt, (tp.t - tm.t) / h - r.t, "tau^2 a_tt");
        near(r.dt, (tp.d - tm.d) / h, "delta tau a_dt");
        double a0, a0t, a0tt, ap, apt, aptt, am, amt, amtt;
        f.ideal(tau, a0, a0t, a0tt);
        f.ideal(tau * (1 + e), ap, apt, aptt);
        f.ideal(tau * (1 - e), am, amt, amtt);
        near(a0t, (ap - am) / h, "tau a0_t");
        near(a0tt, (apt - amt) / h - a0t, "tau^2 a0_tt");
      }
    }
  }
}

// Saturation by equal pressure and equal Gibbs energy agrees with the fitted
// saturation curves of the equation.
TEST(Engine, NewtonSaturationMatchesTheSaturationCurves) {
  for (const char* name : {"r22", "r134a", "r717", "r32", "r125", "r143a", "r290", "r744"}) {
    SCOPED_TRACE(name);
    const Fluid f = Fluid::load(fluidFile(name));
    ASSERT_TRUE(f.hasSatCurves());
    for (double x : {0.02, 0.1, 0.2, 0.5, 0.8, 0.95, 0.995}) {
      const double T = f.tTriple() + x * (f.tCritSat() - f.tTriple());
      const auto a = f.satT(T, 1);
      const auto b = f.satTNewton(T);
      // Near the triple point the pressure is tiny and the liquid's Gibbs energy
      // loses digits in double precision.
      EXPECT_NEAR(b.pl, a.pl, (x < 0.05 ? 1e-3 : x < 0.15 ? 1e-6 : 1e-8) * a.pl) << T;
      EXPECT_NEAR(b.Dl, a.Dl, 1e-8 * a.Dl) << T;
      EXPECT_NEAR(b.Dv, a.Dv, 1e-7 * a.Dv) << T;
      const auto l = f.state(T, b.Dl), v = f.state(T, b.Dv);
      EXPECT_NEAR(l.g, v.g, 1e-8 * std::fabs(l.h - v.h));
    }
  }
}

TEST(Engine, FluidFileErrors) {
  auto code = [](const std::string& text) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "lnw_refprop_test.fld").string();
    std::ofstream(path) << text;
    try {
      Fluid::load(path);
    } catch (const lnw::Error& e) {
      std::filesystem::remove(path);
      return e.number();
    }
    std::filesystem::remove(path);
    return 0;
  };
  std::ifstream in(fluidFile("r134a"));
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(code(good), 0);
  // Records added before the end record.
  const std::string head = good.substr(0, good.rfind("end\n"));
  EXPECT_EQ(code(head + "ar spline 1 2 3\nend\n"), 103);
  EXPECT_EQ(code(head + "molar_mass abc\nend\n"), 102);
  EXPECT_EQ(code(head + "reducing 1\nend\n"), 102);
  EXPECT_EQ(code("fluid X\nmolar_mass 10\n"), 102);
  try {
    Fluid::load("/nonexistent/x.fld");
    FAIL();
  } catch (const lnw::Error& e) {
    EXPECT_EQ(e.number(), 101);
  }
}

} // namespace
