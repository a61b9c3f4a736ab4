// Viscosity, thermal conductivity (TRNPRPdll) and surface tension (SURFTdll).
#include "refprop/refprop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path bin() { return fs::read_symlink("/proc/self/exe").parent_path(); }

std::int32_t setupFile(const std::string& path, std::string* message = nullptr) {
  std::string hfld = path, hfmix(lnw::refprop::kMixFieldLength, ' '), hrf = "DEF";
  hfld.resize(lnw::refprop::kFluidFieldLength, ' ');
  std::string herr(lnw::refprop::kErrLength, ' ');
  std::int32_t nc = 1, ierr = -1, l1 = lnw::refprop::kFluidFieldLength,
               l2 = lnw::refprop::kMixFieldLength, l3 = lnw::refprop::kRefFieldLength,
               l4 = lnw::refprop::kErrLength;
  SETUPdll(&nc, hfld.data(), hfmix.data(), hrf.data(), &ierr, herr.data(), &l1, &l2, &l3, &l4);
  if (message != nullptr) *message = herr.substr(0, herr.find_last_not_of(' ') + 1);
  return ierr;
}

std::int32_t setupFluid(const std::string& fluid) {
  return setupFile((bin() / (fluid + ".fld")).string());
}

double x[20] = {};

struct Trn {
  double eta = -1, tcx = -1;
  std::int32_t ierr = -1;
  std::string herr;
};

Trn trn(double T, double D) {
  Trn r;
  char herr[255];
  std::int32_t l = 255;
  TRNPRPdll(&T, &D, x, &r.eta, &r.tcx, &r.ierr, herr, &l);
  r.herr.assign(herr, 255);
  return r;
}

struct Surf {
  double sigma = -1;
  std::int32_t ierr = -1;
  std::string herr;
};

Surf surft(double T) {
  Surf r;
  double D = 0;
  char herr[255];
  std::int32_t l = 255;
  SURFTdll(&T, &D, x, &r.sigma, &r.ierr, herr, &l);
  r.herr.assign(herr, 255);
  return r;
}

void satDensities(double T, double& Dl, double& Dv) {
  double p, xl[20], xv[20];
  std::int32_t kph = 1, ierr = -1, l = 255;
  char herr[255];
  SATTdll(&T, x, &kph, &p, &Dl, &Dv, xl, xv, &ierr, herr, &l);
  ASSERT_EQ(ierr, 0);
}

} // namespace

// Dilute-gas limits at 300 K, worked by hand from the published correlations:
// the collision-integral forms of R-134a (Huber et al. 2003) and R-717
// (Fenghour et al. 1995), kinetic theory with the Neufeld collision integral
// and the Lennard-Jones parameters of R-22 estimated from its critical state
// (Bell 2016 residual-entropy scaling), the
// polynomial of R-410A (Geller et al. 2000); the dilute-gas conductivities of
// R-134a (McLinden et al. 2000), R-717 (Tufeu et al. 1984) and R-410A (Geller
// et al. 2001).
TEST(Transport, DiluteGasLimits) {
  struct Case {
    const char* fluid;
    double eta, tcx; // uPa s, W/(m K); tcx 0: not a closed form
  };
  for (const Case& c : {Case{"r134a", 11.92142, 0.01350466}, Case{"r717", 10.18772, 0.02498782},
                        Case{"r22", 13.86829, 0.0}, Case{"r410a", 12.9389, 0.013358}}) {
    SCOPED_TRACE(c.fluid);
    ASSERT_EQ(setupFluid(c.fluid), 0);
    const Trn t = trn(300.0, 0.0);
    ASSERT_EQ(t.ierr, 0) << t.herr;
    EXPECT_NEAR(t.eta, c.eta, 2e-5 * c.eta);
    if (c.tcx > 0) {
      EXPECT_NEAR(t.tcx, c.tcx, 1e-6 * c.tcx);
    }
  }
}

// Saturated states at 25 C: R-134a against the property tables built on the
// same correlations (to 0.5 %); the other fluids to a few per cent, which
// catches a wrong term, unit or reducing value.
TEST(Transport, SaturatedStates) {
  struct Case {
    const char* fluid;
    double etaL, tcxL, etaV, tcxV, tol;
  };
  for (const Case& c : {
           Case{"r134a", 194.9, 0.0811, 11.69, 0.01382, 0.005},
           Case{"r717", 131.8, 0.486, 9.83, 0.0262, 0.02},
           Case{"r22", 127.2, 0.0834, 13.95, 0.0113, 0.02},
           Case{"r410a", 119.1, 0.0879, 13.7, 0.0156, 0.02},
           Case{"r125", 141.0, 0.0594, 13.5, 0.0154, 0.05},
           Case{"r143a", 111.7, 0.0705, 11.6, 0.0167, 0.05},
           Case{"r32", 113.7, 0.1333, 13.2, 0.0163, 0.05},
           Case{"r290", 97.1, 0.0939, 8.27, 0.0190, 0.05},
           Case{"r404a", 126.0, 0.0682, 13.0, 0.0155, 0.05},
           Case{"r407c", 151.4, 0.0842, 12.6, 0.0144, 0.05},
           Case{"r507a", 128.1, 0.0659, 13.1, 0.0154, 0.05},
       }) {
    SCOPED_TRACE(c.fluid);
    ASSERT_EQ(setupFluid(c.fluid), 0);
    double Dl = 0, Dv = 0;
    satDensities(298.15, Dl, Dv);
    const Trn l = trn(298.15, Dl), v = trn(298.15, Dv);
    ASSERT_EQ(l.ierr, 0) << l.herr;
    ASSERT_EQ(v.ierr, 0) << v.herr;
    EXPECT_NEAR(l.eta, c.etaL, c.tol * c.etaL);
    EXPECT_NEAR(l.tcx, c.tcxL, c.tol * c.tcxL);
    EXPECT_NEAR(v.eta, c.etaV, c.tol * c.etaV);
    EXPECT_NEAR(v.tcx, c.tcxV, c.tol * c.tcxV);
  }
}

// R-22 by residual-entropy scaling (Bell 2016) at fixed states, evaluated
// independently from the published equation-of-state and viscosity
// coefficients: the dilute gas, the saturated liquid at 0 and 25 C and the
// saturated vapour at 25 C (densities of that evaluation), and the critical
// point, where the reduced variable x is 1. The same model reproduces the
// reference computation of the handbook line capacities within its rounding.
TEST(Transport, R22ResidualEntropyScaling) {
  ASSERT_EQ(setupFluid("r22"), 0);
  struct Case {
    double T, D, eta; // K, mol/L, uPa s
  };
  for (const Case& c :
       {Case{300.0, 0.0, 13.868292405157921}, Case{273.15, 14.820695552850066, 170.94562866179884},
        Case{298.15, 13.769883027963931, 127.19704264430273},
        Case{298.15, 0.5115446882892372, 13.952037833809717},
        Case{369.295, 6.05822, 34.42819679349299}}) {
    SCOPED_TRACE(c.T);
    const Trn t = trn(c.T, c.D);
    ASSERT_EQ(t.ierr, 0) << t.herr;
    EXPECT_NEAR(t.eta, c.eta, 1e-9 * c.eta);
  }
}

// Along the saturation curves from the triple point to near the critical
// point, and in the vapour below them, every value is finite and positive; the
// liquid's viscosity falls with temperature.
TEST(Transport, FiniteAndPositiveAlongTheSaturationCurves) {
  for (const char* f : {"r22", "r134a", "r717", "r410a", "r404a", "r407c", "r507a", "r125", "r143a",
                        "r290", "r32"}) {
    SCOPED_TRACE(f);
    ASSERT_EQ(setupFluid(f), 0);
    double last = std::numeric_limits<double>::infinity();
    for (double T = 235.0; T < 340.0; T += 7.5) {
      double Dl = 0, Dv = 0;
      satDensities(T, Dl, Dv);
      for (double D : {Dl, Dv, 0.5 * Dv, 1e-3 * Dv}) {
        const Trn t = trn(T, D);
        ASSERT_EQ(t.ierr, 0) << T << " K " << D << " mol/L " << t.herr;
        EXPECT_TRUE(std::isfinite(t.eta) && t.eta > 0 && std::isfinite(t.tcx) && t.tcx > 0);
      }
      const double eta = trn(T, Dl).eta;
      EXPECT_LT(eta, last) << T;
      last = eta;
    }
  }
}

// Published surface-tension correlations: R-134a and R-717 (Mulero et al.
// 2012) worked by hand at 25 C; zero is approached at the critical point.
TEST(Transport, SurfaceTension) {
  ASSERT_EQ(setupFluid("r134a"), 0);
  Surf s = surft(298.15);
  ASSERT_EQ(s.ierr, 0) << s.herr;
  EXPECT_NEAR(s.sigma, 0.008031223, 1e-9);
  EXPECT_LT(surft(374.2).sigma, 1e-6);
  s = surft(374.21);
  EXPECT_EQ(s.ierr, 2);
  EXPECT_EQ(s.sigma, 0.0);
  EXPECT_EQ(surft(150.0).ierr, 1);
  ASSERT_EQ(setupFluid("r717"), 0);
  EXPECT_NEAR(surft(298.15).sigma, 0.02048640, 1e-8);
  for (const char* f : {"r22", "r410a", "r404a", "r407c", "r507a", "r744"}) {
    SCOPED_TRACE(f);
    ASSERT_EQ(setupFluid(f), 0);
    s = surft(250.0);
    EXPECT_EQ(s.ierr, 0) << s.herr;
    EXPECT_GT(s.sigma, 0.005);
    EXPECT_LT(s.sigma, 0.03);
  }
}

// Failures: positive ierr with a message, outputs 0, never a value that is not
// a number.
TEST(Transport, FailuresOutsideTheRange) {
  ASSERT_EQ(setupFluid("r134a"), 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double T, D;
    std::int32_t ierr;
  };
  for (const Case& c : {Case{150.0, 1.0, 1}, Case{460.0, 1.0, 2}, Case{300.0, -1.0, 5},
                        Case{nan, 1.0, 6}, Case{300.0, nan, 6}, Case{300.0, 17.0, 4}}) {
    SCOPED_TRACE(c.T);
    const Trn t = trn(c.T, c.D);
    EXPECT_EQ(t.ierr, c.ierr) << t.herr;
    EXPECT_NE(t.herr.find("[TRNPRP error"), std::string::npos) << t.herr;
    EXPECT_EQ(t.eta, 0.0);
    EXPECT_EQ(t.tcx, 0.0);
  }
  // A fluid without a transport model: R-744 with its transport records left out.
  const fs::path bare =
      fs::temp_directory_path() / ("lnw_bare_" + std::to_string(::getpid()) + ".fld");
  {
    std::ifstream in(bin() / "r744.fld");
    std::ofstream out(bare);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("visc ", 0) != 0 && line.rfind("tcx ", 0) != 0) out << line << '\n';
  }
  ASSERT_EQ(setupFile(bare.string()), 0);
  const Trn t = trn(280.0, 1.0);
  EXPECT_EQ(t.ierr, 531);
  EXPECT_NE(t.herr.find("R-744"), std::string::npos) << t.herr;
  fs::remove(bare);
}

// R-744 against the values the publications give for checking an
// implementation: the viscosity of Laesecke and Muzny (J. Phys. Chem. Ref.
// Data 46:013107, 2017), which is given without its critical enhancement, and
// the thermal conductivity of Huber et al. (J. Phys. Chem. Ref. Data
// 45:013102, 2016), the last row with its critical enhancement. Densities in
// kg/m3 as published.
TEST(Transport, R744PublishedValues) {
  ASSERT_EQ(setupFluid("r744"), 0);
  constexpr double M = 44.0098;
  struct Case {
    double T, rho, eta, tcx, tol; // K, kg/m3, uPa s (0: not given), mW/(m K) (0: not given)
  };
  for (const Case& c : {
           Case{2000.0, 0.0, 66.079, 0, 1e-5},   // Laesecke and Muzny 2017
           Case{220.0, 3.0, 11.104, 0, 1e-4},    // Laesecke and Muzny 2017
           Case{225.0, 1150.0, 222.18, 0, 1e-4}, // Laesecke and Muzny 2017
           Case{300.0, 65.0, 15.563, 0, 1e-4},   // Laesecke and Muzny 2017
           Case{300.0, 1400.0, 505.94, 0, 1e-4}, // Laesecke and Muzny 2017
           Case{700.0, 100.0, 33.112, 0, 1e-4},  // Laesecke and Muzny 2017
           Case{700.0, 1200.0, 229.80, 0, 1e-4}, // Laesecke and Muzny 2017
           Case{250.0, 0.0, 0, 12.99, 5e-4},     // Huber et al. 2016
           Case{250.0, 2.0, 0, 13.05, 5e-4},     // Huber et al. 2016
           Case{250.0, 1058.0, 0, 140.00, 5e-4}, // Huber et al. 2016
           Case{310.0, 400.0, 0, 73.04, 1e-3},   // Huber et al. 2016, critical enhancement
       }) {
    SCOPED_TRACE(std::to_string(c.T) + " K " + std::to_string(c.rho) + " kg/m3");
    const Trn t = trn(c.T, c.rho / M);
    ASSERT_EQ(t.ierr, 0) << t.herr;
    if (c.eta > 0) {
      EXPECT_NEAR(t.eta, c.eta, c.tol * c.eta);
    }
    if (c.tcx > 0) {
      EXPECT_NEAR(t.tcx * 1000.0, c.tcx, c.tol * c.tcx);
    }
  }
}

// R-717 thermal conductivity with the critical enhancement of Tufeu et al.
// (Ber. Bunsenges. Phys. Chem. 88:422-427, 1984): values evaluated by hand from
// the published equations (background and enhancement) at given densities in
// kg/m3, near the critical temperature of the correlation (405.4 K) and away
// from it; the enhancement is about half the conductivity of the saturated
// vapour 2 K below the critical point.
TEST(Transport, R717CriticalEnhancement) {
  ASSERT_EQ(setupFluid("r717"), 0);
  constexpr double M = 17.03052;
  struct Case {
    double T, rho, tcx; // K, kg/m3, W/(m K)
  };
  for (const Case& c :
       {Case{403.4, 235.0, 0.3113945}, Case{407.4, 235.0, 0.3157596}, Case{420.0, 235.0, 0.1878497},
        Case{385.0, 100.0, 0.07304869}, Case{300.0, 0.5, 0.02506916}}) {
    SCOPED_TRACE(c.T);
    const Trn t = trn(c.T, c.rho / M);
    ASSERT_EQ(t.ierr, 0) << t.herr;
    EXPECT_NEAR(t.tcx, c.tcx, 1e-6 * c.tcx);
  }
  double Dl = 0, Dv = 0;
  satDensities(403.56, Dl, Dv);
  const Trn v = trn(403.56, Dv);
  ASSERT_EQ(v.ierr, 0) << v.herr;
  EXPECT_GT(v.tcx, 0.17);
  EXPECT_LT(v.tcx, 0.18);
}

// A corresponding-states fluid whose reference fluid file is missing keeps its
// thermodynamics and fails its transport with the reason; a malformed or
// incomplete transport record fails the set-up.
TEST(Transport, FluidFiles) {
  const fs::path dir =
      fs::temp_directory_path() / ("lnw_refprop_transport_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::copy_file(bin() / "r22.fld", dir / "r22.fld", fs::copy_options::overwrite_existing);
  std::string msg;
  ASSERT_EQ(setupFile((dir / "r22.fld").string(), &msg), 0) << msg;
  const Trn t = trn(300.0, 1.0);
  EXPECT_EQ(t.ierr, 531);
  EXPECT_NE(t.herr.find("r134a.fld"), std::string::npos) << t.herr;
  EXPECT_EQ(surft(300.0).ierr, 0);

  std::ifstream in(bin() / "r134a.fld");
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const auto& [extra, ierr] : {std::pair<std::string, std::int32_t>{"visc hterm 1 2\n", 102},
                                    {"visc nonsense 1 2\n", 103},
                                    {"visc rsliq 1 2\n", 102},
                                    {"visc rhosr 0.7 -70 2\n", 102},
                                    {"visc rhosr 0.7 0 2\n", 102},
                                    {"tcx critical 1 2 3\n", 102},
                                    {"visc dilutefit 1 2 3\n", 102},
                                    {"visc tlscale 216 26 0.3 1.5 8\n", 102},
                                    {"tcx isochore 405 235 1.2\n", 102},
                                    {"surft 300\n", 102}}) {
    SCOPED_TRACE(extra);
    const fs::path bad = dir / "bad.fld";
    std::ofstream(bad) << body.substr(0, body.rfind("end\n")) << extra << "end\n";
    EXPECT_EQ(setupFile(bad.string(), &msg), ierr) << msg;
  }
  fs::remove_all(dir);
}
