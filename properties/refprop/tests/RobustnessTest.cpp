// Inputs outside the range of the equations: every exported routine returns
// promptly, with a failure number or with finite values that are not negative
// where they cannot be (temperature, pressure, density, viscosity, thermal
// conductivity); a seeded random sweep of every routine holds to the same.
#include "refprop/refprop.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path binFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

std::int32_t setupPath(const std::string& path, std::string* message = nullptr,
                       std::int32_t nc = 1) {
  std::string hfld = path, hfmix((binFolder() / "hmx.bnc").string()), hrf = "ASH";
  hfld.resize(lnw::refprop::kFluidFieldLength, ' ');
  hfmix.resize(lnw::refprop::kMixFieldLength, ' ');
  std::string herr(lnw::refprop::kErrLength, ' ');
  std::int32_t ierr = -1, l1 = lnw::refprop::kFluidFieldLength, l2 = lnw::refprop::kMixFieldLength,
               l3 = lnw::refprop::kRefFieldLength, l4 = lnw::refprop::kErrLength;
  SETUPdll(&nc, hfld.data(), hfmix.data(), hrf.data(), &ierr, herr.data(), &l1, &l2, &l3, &l4);
  if (message != nullptr) *message = herr;
  return ierr;
}

std::int32_t setupFluid(const std::string& fluid) {
  return setupPath((binFolder() / (fluid + ".fld")).string());
}

// Every exported routine after SETUPdll, called with two inputs (and the
// phase flag where it has one).
enum Routine {
  kSATT,
  kSATP,
  kTPFLSH,
  kPHFLSH,
  kPSFLSH,
  kPDFLSH,
  kTDFLSH,
  kDHFLSH,
  kDSFLSH,
  kPHFL1,
  kTPRHO,
  kENTHAL,
  kENTRO,
  kPRESS,
  kCVCP,
  kTRNPRP,
  kSURFT,
  kWMOL,
  kRoutines
};

const char* const kNames[kRoutines] = {"SATT",   "SATP",   "TPFLSH", "PHFLSH", "PSFLSH", "PDFLSH",
                                       "TDFLSH", "DHFLSH", "DSFLSH", "PHFL1",  "TPRHO",  "ENTHAL",
                                       "ENTRO",  "PRESS",  "CVCP",   "TRNPRP", "SURFT",  "WMOL"};

// The results of one call: `all` every number returned, `positive` those that
// may not be negative (temperature, pressure, densities, molar mass,
// viscosity, conductivity, surface tension); ierr -1 for routines without one.
struct Result {
  std::vector<double> all, positive;
  std::int32_t ierr = -1;
  std::string herr;
};

// The composition passed with every call: zeros for a pure fluid (as the
// property service passes them), the mole fractions of a mixture.
std::array<double, 20> composition{};

Result call(Routine r, double a, double b, std::int32_t kph = 1) {
  Result out;
  std::array<double, 20> x = composition, xl{}, xv{};
  double t = 0, p = 0, D = 0, Dl = 0, Dv = 0, q = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
  char herr[lnw::refprop::kErrLength];
  std::int32_t ierr = -1, l = lnw::refprop::kErrLength, kguess = 0;
  auto flash = [&] {
    out.all = {t, p, D, Dl, Dv, q, e, h, s, cv, cp, w};
    out.positive = {t, p, D, Dl, Dv};
    for (int i = 0; i < 20; ++i)
      out.all.insert(out.all.end(),
                     {xl[static_cast<std::size_t>(i)], xv[static_cast<std::size_t>(i)]});
  };
  switch (r) {
  case kSATT:
    t = a;
    SATTdll(&t, x.data(), &kph, &p, &Dl, &Dv, xl.data(), xv.data(), &ierr, herr, &l);
    t = 0; // the inputs are no results
    flash();
    break;
  case kSATP:
    p = a;
    SATPdll(&p, x.data(), &kph, &t, &Dl, &Dv, xl.data(), xv.data(), &ierr, herr, &l);
    p = 0; // the inputs are no results
    flash();
    break;
  case kTPFLSH:
    t = a, p = b;
    TPFLSHdll(&t, &p, x.data(), &D, &Dl, &Dv, xl.data(), xv.data(), &q, &e, &h, &s, &cv, &cp, &w,
              &ierr, herr, &l);
    t = p = 0; // the inputs are no results
    flash();
    break;
  case kPHFLSH:
    p = a, h = b;
    PHFLSHdll(&p, &h, x.data(), &t, &D, &Dl, &Dv, xl.data(), xv.data(), &q, &e, &s, &cv, &cp, &w,
              &ierr, herr, &l);
    p = h = 0; // the inputs are no results
    flash();
    break;
  case kPSFLSH:
    p = a, s = b;
    PSFLSHdll(&p, &s, x.data(), &t, &D, &Dl, &Dv, xl.data(), xv.data(), &q, &e, &h, &cv, &cp, &w,
              &ierr, herr, &l);
    p = s = 0; // the inputs are no results
    flash();
    break;
  case kPDFLSH:
    p = a, D = b;
    PDFLSHdll(&p, &D, x.data(), &t, &Dl, &Dv, xl.data(), xv.data(), &q, &e, &h, &s, &cv, &cp, &w,
              &ierr, herr, &l);
    p = D = 0; // the inputs are no results
    flash();
    break;
  case kTDFLSH:
    t = a, D = b;
    TDFLSHdll(&t, &D, x.data(), &p, &Dl, &Dv, xl.data(), xv.data(), &q, &e, &h, &s, &cv, &cp, &w,
              &ierr, herr, &l);
    t = D = 0; // the inputs are no results
    flash();
    break;
  case kDHFLSH:
    D = a, h = b;
    DHFLSHdll(&D, &h, x.data(), &t, &p, &Dl, &Dv, xl.data(), xv.data(), &q, &e, &s, &cv, &cp, &w,
              &ierr, herr, &l);
    D = h = 0; // the inputs are no results
    flash();
    break;
  case kDSFLSH:
    D = a, s = b;
    DSFLSHdll(&D, &s, x.data(), &t, &p, &Dl, &Dv, xl.data(), xv.data(), &q, &e, &h, &cv, &cp, &w,
              &ierr, herr, &l);
    D = s = 0; // the inputs are no results
    flash();
    break;
  case kPHFL1:
    p = a, h = b;
    PHFL1dll(&p, &h, x.data(), &kph, &t, &D, &ierr, herr, &l);
    out.all = out.positive = {t, D};
    break;
  case kTPRHO:
    t = a, p = b;
    TPRHOdll(&t, &p, x.data(), &kph, &kguess, &D, &ierr, herr, &l);
    out.all = out.positive = {D};
    break;
  case kENTHAL:
    t = a, D = b;
    ENTHALdll(&t, &D, x.data(), &h);
    out.all = {h};
    break;
  case kENTRO:
    t = a, D = b;
    ENTROdll(&t, &D, x.data(), &s);
    out.all = {s};
    break;
  case kPRESS:
    t = a, D = b;
    PRESSdll(&t, &D, x.data(), &p);
    out.all = out.positive = {p};
    break;
  case kCVCP:
    t = a, D = b;
    CVCPdll(&t, &D, x.data(), &cv, &cp);
    out.all = {cv, cp};
    break;
  case kTRNPRP: {
    double eta = 0, tcx = 0;
    t = a, D = b;
    TRNPRPdll(&t, &D, x.data(), &eta, &tcx, &ierr, herr, &l);
    out.all = out.positive = {eta, tcx};
    break;
  }
  case kSURFT: {
    double sigma = 0;
    t = a, D = b;
    SURFTdll(&t, &D, x.data(), &sigma, &ierr, herr, &l);
    out.all = out.positive = {sigma};
    break;
  }
  case kWMOL: {
    double wm = 0;
    WMOLdll(x.data(), &wm);
    out.all = out.positive = {wm};
    break;
  }
  case kRoutines:
    break;
  }
  out.ierr = ierr;
  if (ierr != -1) out.herr.assign(herr, sizeof herr);
  return out;
}

// Every number finite; after success (or from a routine without ierr) none
// of those that cannot be negative is.
::testing::AssertionResult sound(const Result& r) {
  for (double v : r.all)
    if (!std::isfinite(v)) return ::testing::AssertionFailure() << "a value is not a number";
  if (r.ierr > 0) return ::testing::AssertionSuccess();
  if (r.ierr < -1) return ::testing::AssertionFailure() << "negative ierr " << r.ierr;
  for (double v : r.positive)
    if (v < 0) return ::testing::AssertionFailure() << "negative value " << v;
  return ::testing::AssertionSuccess();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

// Inputs outside the range, which must neither hang nor give, with ierr 0, a
// value that is not a number or a negative pressure: each fails at once with
// its number.
TEST(Robustness, InputsOutsideTheRangeFail) {
  struct Case {
    Routine r;
    double a, b;
    std::int32_t ierr; // 4 pressure, 5 density
  };
  for (const char* fluid : {"r22", "r134a", "r410a", "r717"}) {
    SCOPED_TRACE(fluid);
    ASSERT_EQ(setupFluid(fluid), 0);
    for (const Case& c : {
             // The vapour density guess underflowed to 0 below 5e-321 kPa.
             Case{kTPFLSH, 300.0, 5e-321, 4},
             Case{kTPFLSH, 300.0, 1e-321, 4},
             Case{kPHFLSH, 5e-321, 20000.0, 4},
             Case{kPSFLSH, 5e-321, 100.0, 4},
             Case{kPHFL1, 5e-321, 20000.0, 4},
             Case{kTPRHO, 300.0, 5e-321, 4},
             // Densities above the highest liquid density of the equation.
             Case{kTDFLSH, 300.0, 50.0, 5},
             Case{kTDFLSH, 300.0, 1e40, 5},
             Case{kDHFLSH, 1e100, 20000.0, 5},
             Case{kDSFLSH, 1e300, 100.0, 5},
             Case{kPDFLSH, 0.05, 1e300, 5},
             Case{kTRNPRP, 300.0, 1e300, 4},
         }) {
      SCOPED_TRACE(std::string(kNames[c.r]) + " " + std::to_string(c.a) + " " +
                   std::to_string(c.b));
      const Result r = call(c.r, c.a, c.b, 2);
      EXPECT_EQ(r.ierr, c.ierr) << r.herr;
      EXPECT_NE(r.herr.find(std::string("[") + kNames[c.r] + " error"), std::string::npos)
          << r.herr;
      EXPECT_TRUE(sound(r));
    }
    // The routines without an error argument give 0 there.
    for (Routine r : {kPRESS, kENTHAL, kENTRO, kCVCP}) {
      SCOPED_TRACE(kNames[r]);
      for (double D : {50.0, 1e40, kNaN})
        for (double v : call(r, 300.0, D).all)
          EXPECT_EQ(v, 0.0);
    }
  }
}

// Fluid files are checked as they are set up: a file cut short, a value that
// is not a number, an absurd exponent or coefficient, anything after the end
// record and a path that is not a regular file are refused with a number and
// a message naming the reason, at once.
TEST(Robustness, FluidFilesAreValidated) {
  const fs::path dir =
      fs::temp_directory_path() / ("lnw_refprop_files_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ifstream in(binFolder() / "r410a.fld");
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string head = good.substr(0, good.rfind("end\n"));
  const std::size_t firstTerm = good.find("\nar power");
  struct Case {
    std::string name, text;
    std::int32_t ierr;
    const char* reason;
  };
  const Case cases[] = {
      {"whole", good, 0, ""},
      {"cut in the middle", good.substr(0, good.size() / 2), 102, "no end record"},
      {"cut before the end record", head, 102, "no end record"},
      {"cut in a record", good.substr(0, firstTerm + 12), 102, "needs 4 values"},
      {"text for a number", head + "ar power 0.1 1 1 x\nend\n", 102, "bad number"},
      {"number with trailing text", head + "ar power 0.1e1q 1 1 0\nend\n", 102, "bad number"},
      {"not a number", head + "ar power nan 1 1 0\nend\n", 102, "bad number"},
      {"infinite", head + "a0 power inf 1\nend\n", 102, "bad number"},
      {"exponent 2^31", head + "ar power 0.1 2147483648 1 0\nend\n", 102, "exponent"},
      {"density exponent", head + "ar expdt 0.1 1 1e4 1 1\nend\n", 102, "exponent"},
      {"ancillary exponent", head + "anc ps 345 4900 1 -7 1e3\nend\n", 102, "exponent"},
      {"coefficient -1e308", head + "ar power -1e308 1 1 0\nend\n", 102, "out of range"},
      {"coefficient 1e20", head + "a0 lead 1e20 1\nend\n", 102, "out of range"},
      {"no finite values", head + "ar gauss 0.1 1 1 1 1 -1e11 0\nend\n", 102, "no finite values"},
      {"record after the end", good + "ar power 0.1 1 1 0\n", 102, "after the end"},
      {"bad end record", head + "end now\n", 102, "bad end record"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file of its own for each case: the library reads a path only once.
    const fs::path file = dir / ("case" + std::to_string(++n) + ".fld");
    std::ofstream(file, std::ios::trunc) << c.text;
    std::string herr;
    EXPECT_EQ(setupPath(file.string(), &herr), c.ierr) << herr;
    EXPECT_NE(herr.find(c.reason), std::string::npos) << herr;
  }
  // A pipe would block the reading, a folder cannot be read.
  const fs::path fifo = dir / "pipe.fld";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& p : {fifo, dir}) {
    SCOPED_TRACE(p.string());
    std::string herr;
    EXPECT_EQ(setupPath(p.string(), &herr), 101) << herr;
    EXPECT_NE(herr.find("not a regular file"), std::string::npos) << herr;
  }
  fs::remove_all(dir);
}

// The same inputs for a mixture (R-32/R-125 as R-410A): each fails at once.
TEST(Robustness, MixtureInputsOutsideTheRangeFail) {
  std::string herr;
  ASSERT_EQ(setupPath((binFolder() / "r32.fld|").string() + (binFolder() / "r125.fld|").string(),
                      &herr, 2),
            0)
      << herr;
  composition = {0.697615, 0.302385};
  struct Case {
    Routine r;
    double a, b;
  };
  for (const Case& c :
       {Case{kTPFLSH, 300.0, 5e-321}, Case{kPHFLSH, 5e-321, 20000.0}, Case{kPSFLSH, 5e-321, 100.0},
        Case{kPHFL1, 5e-321, 20000.0}, Case{kTPRHO, 300.0, 5e-321}, Case{kTDFLSH, 300.0, 50.0},
        Case{kTDFLSH, 300.0, 1e40}, Case{kDHFLSH, 1e100, 20000.0}, Case{kDSFLSH, 1e300, 100.0},
        Case{kPDFLSH, 0.05, 1e300}}) {
    SCOPED_TRACE(std::string(kNames[c.r]) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
    const Result r = call(c.r, c.a, c.b, 2);
    EXPECT_GT(r.ierr, 0) << r.herr;
    EXPECT_TRUE(sound(r));
  }
  composition = {};
}

// The smallest pressure taken and the ideal-gas limit still give states.
TEST(Robustness, LowPressuresAndTheIdealGasLimit) {
  ASSERT_EQ(setupFluid("r134a"), 0);
  const Result tp = call(kTPFLSH, 300.0, 1e-100);
  ASSERT_EQ(tp.ierr, 0) << tp.herr;
  EXPECT_GT(tp.all[2], 0.0);
  EXPECT_TRUE(sound(tp));
  const Result td = call(kTDFLSH, 300.0, 0.0);
  ASSERT_EQ(td.ierr, 0) << td.herr;
  EXPECT_EQ(td.all[1], 0.0);
  EXPECT_TRUE(sound(td));
}

// Every routine with inputs drawn from the range, its edges, far outside it,
// tiny, huge, not a number and infinite: each call returns (a hang fails the
// test by its time limit), and no call gives a value that is not a number or
// a negative one where that cannot be.
TEST(Robustness, RandomInputsOfEveryRoutine) {
  std::mt19937_64 rng(20261214);
  // Plausible spans of temperature K, pressure kPa, density mol/L, enthalpy
  // J/mol and entropy J/(mol K) for the fluids; the draws go beyond them.
  struct Span {
    double lo, hi;
  };
  const Span kT{100.0, 700.0}, kP{1e-3, 1e5}, kD{0.0, 30.0}, kH{-6e4, 8e4}, kS{-300.0, 400.0};
  auto draw = [&](const Span& span) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double in = span.lo + (span.hi - span.lo) * u(rng);
    switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
    case 0:
      return span.lo * (1.0 - 0.02 * u(rng)); // near the edges
    case 1:
      return span.hi * (1.0 + 0.02 * u(rng));
    case 2:
      return -in * std::pow(10.0, 6 * u(rng)); // far outside
    case 3: {
      constexpr double tiny[] = {0.0, -0.0, 5e-321, 1e-300, 1e-30, 4.9e-324};
      return tiny[std::uniform_int_distribution<int>(0, 5)(rng)];
    }
    case 4: {
      constexpr double huge[] = {1e30, 1e100, 1e300, std::numeric_limits<double>::max()};
      return huge[std::uniform_int_distribution<int>(0, 3)(rng)];
    }
    case 5: {
      constexpr double odd[] = {kNaN, kInf, -kInf};
      return odd[std::uniform_int_distribution<int>(0, 2)(rng)];
    }
    default:
      return in;
    }
  };
  struct Inputs {
    Span a, b;
  };
  const Inputs kInputs[kRoutines] = {{kT, kT}, {kP, kP}, {kT, kP}, {kP, kH}, {kP, kS}, {kP, kD},
                                     {kT, kD}, {kD, kH}, {kD, kS}, {kP, kH}, {kT, kP}, {kT, kD},
                                     {kT, kD}, {kT, kD}, {kT, kD}, {kT, kD}, {kT, kD}, {kT, kT}};
  // The pure and pseudo-pure fluids, then R-32/R-125 (R-410A) as a mixture,
  // whose calls also get compositions that are no mixture's; fewer calls for
  // the mixture, whose flashes take far longer.
  const std::string mixture =
      (binFolder() / "r32.fld|").string() + (binFolder() / "r125.fld|").string();
  for (const char* fluid : {"r22", "r134a", "r410a", "r32", "r125", "r143a", "r404a", "r407c",
                            "r507a", "r717", "r290", "r744", "R-32/R-125"}) {
    SCOPED_TRACE(fluid);
    const bool mix = std::string(fluid) == "R-32/R-125";
    composition = {};
    if (mix) {
      std::string herr;
      ASSERT_EQ(setupPath(mixture, &herr, 2), 0) << herr;
    } else {
      ASSERT_EQ(setupFluid(fluid), 0);
    }
    for (int i = 0; i < (mix ? 12 : 150) * kRoutines; ++i) {
      const auto r = static_cast<Routine>(i % kRoutines);
      const double a = draw(kInputs[r].a), b = draw(kInputs[r].b);
      const std::int32_t kph = std::uniform_int_distribution<std::int32_t>(0, 3)(rng);
      if (mix) {
        composition = {0.697615, 0.302385};
        switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0:
          composition = {draw({-0.5, 1.5}), draw({-0.5, 1.5})};
          break;
        case 1:
          composition = {1.0, 0.0};
          break;
        case 2:
          composition = {0.0, 0.0};
          break;
        default:
          composition[0] = std::uniform_real_distribution<double>(0.05, 0.95)(rng);
          composition[1] = 1.0 - composition[0];
        }
      }
      const Result out = call(r, a, b, kph);
      EXPECT_TRUE(sound(out)) << kNames[r] << "(" << a << ", " << b << ", " << kph << ") "
                              << out.herr;
    }
  }
}

// SETUPdll with counts and file lists in and out of range: it answers with 0
// and a usable fluid, or a positive number and no fluid set up.
TEST(Robustness, RandomSetUps) {
  std::mt19937_64 rng(1214);
  const std::string folder = binFolder().string() + "/";
  const std::string entries[] = {folder + "r22.fld",
                                 folder + "R134A.FLD",
                                 folder + "r32.fld",
                                 folder + "r125.fld",
                                 "r717",
                                 folder + "nosuch.fld",
                                 folder,
                                 "",
                                 "   ",
                                 std::string(3, '\0'),
                                 std::string(300, 'x'),
                                 "/dev/null",
                                 folder + "r410a.mix"};
  int fluids = 0, mixtures = 0;
  for (int i = 0; i < 120; ++i) {
    // Every other set-up names fluid files that exist, as many as it counts.
    const bool plausible = i % 2 == 0;
    const int count = std::uniform_int_distribution<int>(plausible ? 1 : 0, plausible ? 3 : 4)(rng);
    const auto n = plausible ? count : std::uniform_int_distribution<std::int32_t>(-2, 22)(rng);
    std::string list;
    for (int k = 0; k < count; ++k)
      list += entries[std::uniform_int_distribution<std::size_t>(
                  0, plausible ? 4 : std::size(entries) - 1)(rng)] +
              (plausible || std::uniform_int_distribution<int>(0, 3)(rng) != 0 ? "|" : "");
    std::string herr;
    const std::int32_t ierr = setupPath(list, &herr, n);
    SCOPED_TRACE(std::to_string(n) + " [" + list + "] " + herr);
    // Set up (0), with the warning of a pair without binary parameters
    // (-117), or refused (positive).
    EXPECT_TRUE(ierr >= 0 || ierr == -117);
    composition = {0.5, 0.5};
    const double wm = call(kWMOL, 0, 0).all[0];
    if (ierr <= 0) {
      ++fluids;
      mixtures += n > 1;
      EXPECT_GT(wm, 0.0);
    } else {
      EXPECT_EQ(wm, 0.0);
      EXPECT_EQ(call(kSATT, 250.0, 0).ierr, 7);
    }
    composition = {};
  }
  EXPECT_GT(fluids, 20);
  EXPECT_GT(mixtures, 10);
}
