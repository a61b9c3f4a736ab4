// The exported routines, called as the property service calls them.
#include "refprop/refprop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::filesystem::path binFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

std::string text(const char* s, int n) {
  std::string r(s, static_cast<std::size_t>(n));
  while (!r.empty() && r.back() == ' ')
    r.pop_back();
  return r;
}

// Sets up a fluid the way the property service does: full path in a blank-padded
// field of 10000 characters, reference state in a field of 3.
std::int32_t setup(const std::string& fluid, const std::string& ref = "ASH",
                   std::string* message = nullptr, std::int32_t nc = 1,
                   const std::string& list = "") {
  std::string hfld = list.empty() ? (binFolder() / (fluid + ".fld")).string() : list;
  hfld.resize(lnw::refprop::kFluidFieldLength, ' ');
  std::string hfmix = (binFolder() / "hmx.bnc").string();
  hfmix.resize(lnw::refprop::kMixFieldLength, ' ');
  std::string hrf = ref;
  hrf.resize(lnw::refprop::kRefFieldLength, ' ');
  std::string herr(lnw::refprop::kErrLength, 'x');
  std::int32_t ierr = -1, l1 = lnw::refprop::kFluidFieldLength, l2 = lnw::refprop::kMixFieldLength,
               l3 = lnw::refprop::kRefFieldLength, l4 = lnw::refprop::kErrLength;
  SETUPdll(&nc, hfld.data(), hfmix.data(), hrf.data(), &ierr, herr.data(), &l1, &l2, &l3, &l4);
  if (message != nullptr) *message = text(herr.data(), l4);
  return ierr;
}

struct Sat {
  double p = 0, T = 0, Dl = 0, Dv = 0;
  std::int32_t ierr = 0;
  std::string herr;
};

std::vector<double> x(20, 0.0); // the service passes zeros for a fluid file

Sat satT(double T, std::int32_t kph = 1) {
  Sat r;
  r.T = T;
  double xl[20], xv[20];
  char herr[255];
  std::int32_t l = 255;
  SATTdll(&T, x.data(), &kph, &r.p, &r.Dl, &r.Dv, xl, xv, &r.ierr, herr, &l);
  r.herr = text(herr, 255);
  return r;
}

Sat satP(double p, std::int32_t kph = 1) {
  Sat r;
  r.p = p;
  double xl[20], xv[20];
  char herr[255];
  std::int32_t l = 255;
  SATPdll(&p, x.data(), &kph, &r.T, &r.Dl, &r.Dv, xl, xv, &r.ierr, herr, &l);
  r.herr = text(herr, 255);
  return r;
}

struct Props {
  double T = 0, p = 0, D = 0, Dl = 0, Dv = 0, q = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
  std::int32_t ierr = 0;
  std::string herr;
};

Props tp(double T, double p) {
  Props r;
  r.T = T;
  r.p = p;
  double xl[20], xv[20];
  char herr[255];
  std::int32_t l = 255;
  TPFLSHdll(&T, &p, x.data(), &r.D, &r.Dl, &r.Dv, xl, xv, &r.q, &r.e, &r.h, &r.s, &r.cv, &r.cp,
            &r.w, &r.ierr, herr, &l);
  r.herr = text(herr, 255);
  return r;
}

Props ph(double p, double h) {
  Props r;
  r.p = p;
  r.h = h;
  double xl[20], xv[20];
  char herr[255];
  std::int32_t l = 255;
  PHFLSHdll(&p, &h, x.data(), &r.T, &r.D, &r.Dl, &r.Dv, xl, xv, &r.q, &r.e, &r.s, &r.cv, &r.cp,
            &r.w, &r.ierr, herr, &l);
  r.herr = text(herr, 255);
  return r;
}

Props ps(double p, double s) {
  Props r;
  r.p = p;
  r.s = s;
  double xl[20], xv[20];
  char herr[255];
  std::int32_t l = 255;
  PSFLSHdll(&p, &s, x.data(), &r.T, &r.D, &r.Dl, &r.Dv, xl, xv, &r.q, &r.e, &r.h, &r.cv, &r.cp,
            &r.w, &r.ierr, herr, &l);
  r.herr = text(herr, 255);
  return r;
}

Props pd(double p, double D) {
  Props r;
  r.p = p;
  r.D = D;
  double xl[20], xv[20];
  char herr[255];
  std::int32_t l = 255;
  PDFLSHdll(&p, &D, x.data(), &r.T, &r.Dl, &r.Dv, xl, xv, &r.q, &r.e, &r.h, &r.s, &r.cv, &r.cp,
            &r.w, &r.ierr, herr, &l);
  r.herr = text(herr, 255);
  return r;
}

Props td(double T, double D) {
  Props r;
  r.T = T;
  r.D = D;
  double xl[20], xv[20];
  char herr[255];
  std::int32_t l = 255;
  TDFLSHdll(&T, &D, x.data(), &r.p, &r.Dl, &r.Dv, xl, xv, &r.q, &r.e, &r.h, &r.s, &r.cv, &r.cp,
            &r.w, &r.ierr, herr, &l);
  r.herr = text(herr, 255);
  return r;
}

Props dh(double D, double h) {
  Props r;
  r.D = D;
  r.h = h;
  double xl[20], xv[20];
  char herr[255];
  std::int32_t l = 255;
  DHFLSHdll(&D, &h, x.data(), &r.T, &r.p, &r.Dl, &r.Dv, xl, xv, &r.q, &r.e, &r.s, &r.cv, &r.cp,
            &r.w, &r.ierr, herr, &l);
  r.herr = text(herr, 255);
  return r;
}

Props ds(double D, double s) {
  Props r;
  r.D = D;
  r.s = s;
  double xl[20], xv[20];
  char herr[255];
  std::int32_t l = 255;
  DSFLSHdll(&D, &s, x.data(), &r.T, &r.p, &r.Dl, &r.Dv, xl, xv, &r.q, &r.e, &r.h, &r.cv, &r.cp,
            &r.w, &r.ierr, herr, &l);
  r.herr = text(herr, 255);
  return r;
}

double enthalpy(double T, double D) {
  double h = 0;
  ENTHALdll(&T, &D, x.data(), &h);
  return h;
}
double entropy(double T, double D) {
  double s = 0;
  ENTROdll(&T, &D, x.data(), &s);
  return s;
}
double pressure(double T, double D) {
  double p = 0;
  PRESSdll(&T, &D, x.data(), &p);
  return p;
}
double molarMass() {
  double wm = 0;
  WMOLdll(x.data(), &wm);
  return wm;
}

const char* const kFluids[] = {"r22",   "r134a", "r410a", "r32",  "r125", "r143a",
                               "r404a", "r407c", "r507a", "r717", "r290", "r744"};

// Published saturation values: temperature K, phase (1 bubble, 2 dew), pressure
// MPa, saturated liquid and vapour density kg/m3 (0 where not checked).
struct Published {
  const char* fluid;
  double T;
  std::int32_t kph;
  double pMPa, rhoL, rhoV, relTol;
};
const Published kPublished[] = {
    {"r134a", 250.0, 1, 0.11561, 1367.9, 0, 2e-4},
    {"r134a", 273.15, 1, 0.29280, 1294.8, 14.428, 2e-4},
    {"r134a", 300.0, 1, 0.70282, 1199.7, 34.192, 2e-4},
    {"r22", 273.15, 1, 0.4976, 1281.8, 0, 1e-3},
    {"r717", 300.0, 1, 1.0617, 600.2, 0, 1e-3},
    {"r744", 216.592, 1, 0.51795, 1178.5, 13.761, 5e-4},
    {"r410a", 298.15, 1, 1.6573, 1058.9, 65.95, 3e-4},
    {"r410a", 298.15, 2, 1.6521, 1058.9, 65.95, 3e-4},
};

// Normal boiling points (bubble point for the blends), K, as published.
struct Nbp {
  const char* fluid;
  double T, tol;
};
const Nbp kNbp[] = {{"r22", 232.34, 0.02},   {"r134a", 247.08, 0.02}, {"r717", 239.82, 0.05},
                    {"r410a", 221.71, 0.05}, {"r32", 221.50, 0.02},   {"r290", 231.04, 0.02},
                    {"r125", 225.06, 0.03},  {"r143a", 225.91, 0.03}, {"r404a", 226.95, 0.3},
                    {"r407c", 229.55, 0.3},  {"r507a", 226.25, 0.3}};

// Values computed from each equation as published (equation's own reference
// state): a state point (T K, D mol/L) with p kPa, h J/mol, s J/(mol K), and the
// saturated liquid at the lower limit (T, bubble p, liquid D) with the dew
// pressure and the vapour density there.
struct EquationCheck {
  const char* fluid;
  double T, D, p, h, s, Tlow, pl, Dl, pv, Dv;
};
const EquationCheck kEquation[] = {
    {"r22", 406.22450000000003, 5.452398000000001, 8208.023276403123, 35750.23312835588,
     138.02512323622946, 115.73, 0.0003794747321972858, 19.906534060848983, 0.0003794747321972858,
     3.943621124490733e-07},
    {"r134a", 411.598, 4.480947153900002, 6858.7508080531115, 45468.086192270304,
     172.44139866136513, 169.85, 0.38956378856198953, 15.594200379934836, 0.38956379159193616,
     0.00027611228212880075},
    {"r410a", 378.94340000000005, 5.691599999999999, 8014.421638869781, 30762.995144699544,
     119.87551795269343, 200.0, 29.16033537476026, 19.509728512139024, 29.00978159156673,
     0.017796769503206755},
    {"r32", 386.38050000000004, 7.335076139999999, 9738.718547689621, 24892.092827460936,
     93.47416059796902, 136.34, 0.04799989387605937, 27.473344990002282, 0.04799989396204481,
     4.235254461811375e-05},
    {"r125", 373.0903, 4.3011, 6085.149715805702, 43435.09263379187, 177.65127886561268, 172.52,
     2.9140460092554656, 14.086490950190262, 2.9140460092554656, 0.002038124994091249},
    {"r143a", 380.44270000000006, 4.6156049999999995, 6286.081227845261, 34826.98148130622,
     136.70490612243728, 161.34, 1.0749454424528104, 15.832104698511094, 1.0749454436975152,
     0.0008036165079079269},
    {"r404a", 379.797, 4.445999999999999, 6226.559494469155, 38578.34134643394, 153.46743148019652,
     200.0, 22.64918747516523, 14.20914074910265, 21.264273816834987, 0.013009612612697535},
    {"r407c", 395.27950000000004, 4.734000041761598, 7344.198397489059, 37721.085985373546,
     144.75289659421776, 200.0, 19.15805451544979, 17.036356451392923, 11.311511234771459,
     0.006864256457230268},
    {"r507a", 378.1415, 4.467626685225048, 6205.991073617177, 38603.6621816942, 154.19725729401733,
     200.0, 23.232992819809652, 14.12988676815666, 23.22194234304102, 0.014225518221449525},
    {"r717", 446.11600000000004, 12.3264, 18978.17292808976, 24847.31547746828, 75.13663227122962,
     195.495, 6.05581357453296, 43.09020880640706, 6.05581357453296, 0.0037421975371477343},
    {"r290", 406.879, 4.500000000000001, 6838.746441106367, 29379.952339019725, 101.69046548058475,
     85.525, 1.7184840809308613e-07, 16.625805559650214, 1.7184840809308613e-07,
     2.419453505696157e-10},
    {"r744", 334.54102, 9.56241567, 12034.846936049871, 17160.722172023383, 69.6221044162246,
     216.592, 517.9643434477258, 26.777277860217495, 517.9643648069499, 0.31267775888711047},
};

void expectRel(double actual, double expected, double rel, const std::string& what) {
  EXPECT_NEAR(actual, expected, std::fabs(expected) * rel) << what;
}

// Declared first: it runs before any set-up in this process (ctest runs each
// test in a process of its own).
TEST(Refprop, RoutinesBeforeSetupFailCleanly) {
  const Sat s = satT(300.0);
  EXPECT_EQ(s.ierr, 7);
  EXPECT_NE(s.herr.find("SETUPdll"), std::string::npos) << s.herr;
  EXPECT_EQ(molarMass(), 0.0);
  EXPECT_EQ(enthalpy(300.0, 1.0), 0.0);
}

TEST(Refprop, EquationValuesOfEveryFluid) {
  for (const auto& c : kEquation) {
    SCOPED_TRACE(c.fluid);
    ASSERT_EQ(setup(c.fluid, "DEF"), 0);
    expectRel(pressure(c.T, c.D), c.p, 1e-9, "p");
    expectRel(enthalpy(c.T, c.D), c.h, 1e-9, "h");
    expectRel(entropy(c.T, c.D), c.s, 1e-9, "s");
    const Sat l = satT(c.Tlow, 1);
    ASSERT_EQ(l.ierr, 0) << l.herr;
    // The lower-limit values carry fewer digits than the state point.
    expectRel(l.p, c.pl, 1e-3, "bubble p");
    expectRel(l.Dl, c.Dl, 1e-7, "liquid D");
    const Sat v = satT(c.Tlow, 2);
    ASSERT_EQ(v.ierr, 0) << v.herr;
    expectRel(v.p, c.pv, 1e-3, "dew p");
    expectRel(v.Dv, c.Dv, 1e-3, "vapour D");
  }
}

TEST(Refprop, PublishedSaturationValues) {
  for (const auto& c : kPublished) {
    SCOPED_TRACE(std::string(c.fluid) + " at " + std::to_string(c.T));
    ASSERT_EQ(setup(c.fluid), 0);
    const double M = molarMass();
    const Sat s = satT(c.T, c.kph);
    ASSERT_EQ(s.ierr, 0) << s.herr;
    expectRel(s.p / 1000.0, c.pMPa, c.relTol, "p");
    if (c.rhoL > 0) expectRel(s.Dl * M, c.rhoL, c.relTol, "liquid density");
    if (c.rhoV > 0) expectRel(s.Dv * M, c.rhoV, c.relTol, "vapour density");
  }
}

TEST(Refprop, NormalBoilingPoints) {
  for (const auto& c : kNbp) {
    SCOPED_TRACE(c.fluid);
    ASSERT_EQ(setup(c.fluid), 0);
    const Sat s = satP(101.325, 1);
    ASSERT_EQ(s.ierr, 0) << s.herr;
    EXPECT_NEAR(s.T, c.T, c.tol);
  }
}

TEST(Refprop, SetupGivesThePureFluidWhateverTheComposition) {
  ASSERT_EQ(setup("r134a"), 0);
  EXPECT_DOUBLE_EQ(molarMass(), 102.032);
  std::vector<double> saved = x;
  x.assign(20, 0.0);
  x[3] = 0.7;
  x[7] = 0.3;
  const Sat a = satT(280.0);
  x.assign(20, 0.0);
  const Sat b = satT(280.0);
  x = saved;
  EXPECT_EQ(a.p, b.p);
  EXPECT_EQ(a.Dl, b.Dl);
  EXPECT_DOUBLE_EQ(
      [] {
        setup("r22");
        return molarMass();
      }(),
      86.468);
  EXPECT_DOUBLE_EQ(
      [] {
        setup("r717");
        return molarMass();
      }(),
      17.03052);
  EXPECT_NEAR(
      [] {
        setup("r410a");
        return molarMass();
      }(),
      72.5854, 1e-9);
}

TEST(Refprop, SetupFailures) {
  std::string msg;
  EXPECT_EQ(setup("nosuchfluid", "ASH", &msg), 101);
  EXPECT_NE(msg.find("nosuchfluid"), std::string::npos) << msg;
  // A count that does not match the fluid files given.
  EXPECT_EQ(setup("r32", "ASH", &msg, 3,
                  (binFolder() / "r32.fld|").string() + (binFolder() / "r125.fld|").string()),
            104);
  EXPECT_NE(msg.find("nc = 3"), std::string::npos) << msg;
  EXPECT_GT(setup("r22", "XYZ", &msg), 0);
  EXPECT_EQ(setup("r744", "NBP", &msg), 104); // carbon dioxide does not boil at 1 atm
  EXPECT_NE(msg.find("NBP"), std::string::npos) << msg;
  EXPECT_GT(setup("r22", "ASH", &msg, 0), 0);
  // A failed set-up leaves no fluid set up: the routines fail until a set-up
  // succeeds, rather than answer for the fluid before it.
  ASSERT_EQ(setup("r134a"), 0);
  EXPECT_EQ(setup("nosuchfluid"), 101);
  EXPECT_EQ(molarMass(), 0.0);
  EXPECT_EQ(satT(280.0).ierr, 7);
  EXPECT_EQ(tp(280.0, 500.0).ierr, 7);
  EXPECT_EQ(enthalpy(280.0, 1.0), 0.0);
  ASSERT_EQ(setup("r134a"), 0);
  EXPECT_GT(setup("r134a", "XYZ"), 0);
  EXPECT_EQ(satT(280.0).ierr, 7);
  ASSERT_EQ(setup("r134a"), 0);
  EXPECT_EQ(satT(280.0).ierr, 0);
  // The name alone is looked for beside the library.
  EXPECT_EQ(setup("", "ASH", nullptr, 1, "R22.FLD"), 0);
  EXPECT_DOUBLE_EQ(molarMass(), 86.468);
  // A list of one component is that pure fluid; a mixture file is not taken.
  EXPECT_EQ(setup("", "ASH", nullptr, 1, (binFolder() / "r717.fld|").string()), 0);
  EXPECT_DOUBLE_EQ(molarMass(), 17.03052);
  EXPECT_EQ(setup("", "ASH", &msg, 1, (binFolder() / "r410a.mix").string()), 111);
  EXPECT_NE(msg.find("mixture file"), std::string::npos) << msg;
  // An unreadable fluid file gives 102 with the line.
  const auto bad = std::filesystem::temp_directory_path() / "lnw_refprop_bad.fld";
  {
    std::ofstream out(bad);
    out << "fluid X\nmolar_mass ten\n";
  }
  EXPECT_EQ(setup("", "ASH", &msg, 1, bad.string()), 102);
  EXPECT_NE(msg.find("line 2"), std::string::npos) << msg;
  std::filesystem::remove(bad);
}

// Fluid files are found whatever the letter case of their names, by path
// and by name beside the library.
TEST(Refprop, FluidFileNamesInAnyLetterCase) {
  for (const std::string& entry :
       {(binFolder() / "R134A.FLD").string(), (binFolder() / "R134a.fld|").string(),
        std::string("R134A"), std::string("r134A.Fld")}) {
    SCOPED_TRACE(entry);
    ASSERT_EQ(setup("", "ASH", nullptr, 1, entry), 0);
    EXPECT_DOUBLE_EQ(molarMass(), 102.032);
  }
}

TEST(Refprop, AshraeReferenceState) {
  for (const char* f : kFluids) {
    SCOPED_TRACE(f);
    ASSERT_EQ(setup(f, "ASH"), 0);
    const Sat s = satT(233.15, 1);
    ASSERT_EQ(s.ierr, 0) << s.herr;
    EXPECT_NEAR(enthalpy(233.15, s.Dl), 0.0, 1e-7);
    EXPECT_NEAR(entropy(233.15, s.Dl), 0.0, 1e-10);
  }
  // IIR: 200 kJ/kg and 1 kJ/(kg K) for saturated liquid at 0 C.
  ASSERT_EQ(setup("r134a", "IIR"), 0);
  const Sat s = satT(273.15);
  EXPECT_NEAR(enthalpy(273.15, s.Dl) / molarMass(), 200.0, 1e-9);
  EXPECT_NEAR(entropy(273.15, s.Dl) / molarMass(), 1.0, 1e-12);
  ASSERT_EQ(setup("r22", "NBP"), 0);
  const Sat n = satP(101.325);
  EXPECT_NEAR(enthalpy(n.T, n.Dl), 0.0, 1e-7);
}

// The saturated liquid and vapour have the pressure of the saturation curve and
// equal Gibbs energies (g = h - T s) under the equation of state.
TEST(Refprop, SaturationIsConsistentWithTheEquation) {
  for (const char* f : {"r22", "r134a", "r717", "r32", "r125", "r143a", "r290", "r744"}) {
    SCOPED_TRACE(f);
    ASSERT_EQ(setup(f, "ASH"), 0);
    for (double T = 150.0; T < 420.0; T += 9.7) {
      const Sat s = satT(T);
      if (s.ierr == 1) continue; // below the triple point
      if (s.ierr != 0) break;    // above the critical point
      // The liquid's pressure loses digits to cancellation at low pressures.
      EXPECT_NEAR(pressure(T, s.Dl), s.p, 1e-8 * s.p + 1e-6) << T;
      expectRel(pressure(T, s.Dv), s.p, 1e-8, "vapour pressure");
      const double hl = enthalpy(T, s.Dl), hv = enthalpy(T, s.Dv);
      const double gl = hl - T * entropy(T, s.Dl), gv = hv - T * entropy(T, s.Dv);
      EXPECT_NEAR(gl, gv, 1e-8 * std::fabs(hv - hl)) << T;
    }
  }
}

// Points from 201 K to 340 K: a point may fail only below the fluid's triple
// point (1) or at and above its critical point (121): carbon dioxide (216.6 K
// to 304.1 K) keeps 11 of the 20 points, R-125 (critical at 339.2 K) 19, and
// every other fluid all 20, at both phase flags.
TEST(Refprop, SaturationPressureInvertsSaturationTemperature) {
  int checkedAll = 0;
  for (const char* f : kFluids) {
    SCOPED_TRACE(f);
    ASSERT_EQ(setup(f), 0);
    for (int kph : {1, 2}) {
      int checked = 0;
      for (double T = 201.0; T < 340.0; T += 7.3) {
        const Sat a = satT(T, kph);
        if (a.ierr != 0) {
          EXPECT_TRUE((a.ierr == 1 && T < 220) || (a.ierr == 121 && T > 300))
              << T << " K: " << a.ierr << " " << a.herr;
          continue;
        }
        ++checked;
        const Sat b = satP(a.p, kph);
        ASSERT_EQ(b.ierr, 0) << b.herr;
        EXPECT_NEAR(b.T, T, 1e-9 * T);
        const Sat c = satT(b.T, kph);
        EXPECT_NEAR(c.p, a.p, 1e-9 * a.p);
        if (kph == 1) {
          EXPECT_NEAR(b.Dl, a.Dl, 1e-8 * a.Dl);
        } else {
          EXPECT_NEAR(b.Dv, a.Dv, 1e-8 * a.Dv);
        }
      }
      EXPECT_GE(checked, 11) << "kph " << kph;
      checkedAll += checked;
    }
  }
  EXPECT_GE(checkedAll, 2 * (10 * 20 + 19 + 11));
}

TEST(Refprop, TpFlashAtTheSaturationPressureGivesTheLiquid) {
  for (const char* f : kFluids) {
    SCOPED_TRACE(f);
    ASSERT_EQ(setup(f), 0);
    for (double T : {233.15, 260.0, 290.0, 320.0}) {
      const Sat s = satT(T, 1);
      if (s.ierr == 121) continue; // above the critical point of carbon dioxide
      ASSERT_EQ(s.ierr, 0) << s.herr;
      for (double p : {s.p, s.p * (1 - 1e-6), s.p * (1 + 1e-9), s.p * 1.5}) {
        const Props r = tp(T, p);
        ASSERT_EQ(r.ierr, 0) << r.herr;
        EXPECT_GE(r.D, s.Dl * (1 - 1e-6));
        EXPECT_LT(r.q, 0);
      }
      const Sat d = satT(T, 2);
      const Props v = tp(T, d.p * 0.999);
      ASSERT_EQ(v.ierr, 0) << v.herr;
      EXPECT_LE(v.D, d.Dv);
      EXPECT_GT(v.q, 1);
    }
  }
}

// The liquid that the flash of (T, p) gives up to a millionth below the
// bubble pressure of T is a liquid of the single-phase flash of (p, h) too,
// at its own temperature and density (before, 201: its enthalpy lies above
// the saturated liquid's of p).
TEST(Refprop, SinglePhaseFlashAnswersTheLiquidJustBelowTheBubblePressure) {
  for (const char* f : kFluids) {
    SCOPED_TRACE(f);
    ASSERT_EQ(setup(f), 0);
    for (double T : {233.15, 260.0, 290.0}) {
      const Sat s = satT(T, 1);
      ASSERT_EQ(s.ierr, 0) << s.herr;
      for (double below : {3e-7, 9e-7}) {
        SCOPED_TRACE(testing::Message() << T << " K, " << below << " below");
        const Props liquid = tp(T, s.p * (1.0 - below));
        ASSERT_EQ(liquid.ierr, 0) << liquid.herr;
        ASSERT_LT(liquid.q, 0);
        double p = liquid.p, h = liquid.h, t = 0, D = 0;
        std::int32_t kph = 1, ierr = -1, l = 255;
        char herr[255];
        PHFL1dll(&p, &h, x.data(), &kph, &t, &D, &ierr, herr, &l);
        ASSERT_EQ(ierr, 0) << text(herr, l);
        EXPECT_NEAR(t, T, 1e-9 * T);
        EXPECT_NEAR(D, liquid.D, 1e-9 * D);
      }
    }
  }
}

// The sizing engine asks for the liquid at a temperature and at the saturation
// pressure of that temperature, both passed through single precision in
// English units: the state is the saturated liquid.
TEST(Refprop, LiquidAtASaturationPressureRoundedToSinglePrecision) {
  for (const char* f : {"r22", "r134a", "r717"}) {
    SCOPED_TRACE(f);
    ASSERT_EQ(setup(f), 0);
    for (float tF : {-60.0f, -40.0f, 0.0f, 40.0f, 100.0f, 140.0f}) {
      const double T = (static_cast<double>(tF) + 459.67) * 0.5555555555555556;
      const Sat s = satT(T);
      ASSERT_EQ(s.ierr, 0) << s.herr;
      const float psia = static_cast<float>((s.p / 0.006894757293168363) / 1000);
      const double p = (static_cast<double>(psia) * 0.006894757293168363) * 1000;
      const Props r = tp(T, p);
      ASSERT_EQ(r.ierr, 0) << r.herr;
      EXPECT_LT(r.q, 0) << tF;
      EXPECT_NEAR(r.D, s.Dl, 1e-6 * s.Dl) << tF;
    }
  }
}

TEST(Refprop, TpFlashEnthalpyRoundTrips) {
  for (const char* f : kFluids) {
    SCOPED_TRACE(f);
    ASSERT_EQ(setup(f), 0);
    // Subcooled liquid, superheated vapour, supercritical.
    const double temps[] = {230.0, 250.0, 280.0, 310.0, 330.0, 360.0, 400.0};
    const double pressures[] = {80.0, 400.0, 1500.0, 3000.0, 9000.0};
    for (double T : temps) {
      for (double p : pressures) {
        const Props a = tp(T, p);
        ASSERT_EQ(a.ierr, 0) << a.herr << " T " << T << " p " << p;
        if (a.q >= 0 && a.q <= 1) continue; // inside a blend's glide
        const Props b = ph(p, a.h);
        ASSERT_EQ(b.ierr, 0) << b.herr << " T " << T << " p " << p;
        EXPECT_NEAR(b.T, T, 1e-8 * T) << " p " << p;
        EXPECT_NEAR(b.D, a.D, 1e-7 * a.D) << " T " << T << " p " << p;
        const Props c = ps(p, a.s);
        ASSERT_EQ(c.ierr, 0) << c.herr;
        EXPECT_NEAR(c.T, T, 1e-8 * T);
        const Props d = pd(p, a.D);
        ASSERT_EQ(d.ierr, 0) << d.herr << " T " << T << " p " << p;
        EXPECT_NEAR(d.T, T, 1e-8 * T);
        const Props e = td(T, a.D);
        ASSERT_EQ(e.ierr, 0) << e.herr;
        EXPECT_NEAR(e.p, p, 1e-8 * p);
        EXPECT_NEAR(e.h, a.h, 1e-6 * std::max(1.0, std::fabs(a.h)));
        const Props g = dh(a.D, a.h);
        ASSERT_EQ(g.ierr, 0) << g.herr << " T " << T << " p " << p;
        EXPECT_NEAR(g.T, T, 1e-7 * T) << " p " << p;
        const Props k = ds(a.D, a.s);
        ASSERT_EQ(k.ierr, 0) << k.herr;
        EXPECT_NEAR(k.T, T, 1e-7 * T) << " p " << p;
      }
    }
  }
}

TEST(Refprop, TwoPhaseFlashes) {
  for (const char* f : kFluids) {
    SCOPED_TRACE(f);
    ASSERT_EQ(setup(f), 0);
    const double p = 600.0;
    const Sat b = satP(p, 1), d = satP(p, 2);
    ASSERT_EQ(b.ierr, 0);
    const double hl = enthalpy(b.T, b.Dl), hv = enthalpy(d.T, d.Dv);
    const double h = 0.3 * hv + 0.7 * hl;
    const Props r = ph(p, h);
    ASSERT_EQ(r.ierr, 0) << r.herr;
    EXPECT_NEAR(r.q, 0.3, 1e-9);
    EXPECT_GE(r.T, b.T - 1e-9);
    EXPECT_LE(r.T, d.T + 1e-9);
    const Props t = tp(r.T, p);
    ASSERT_EQ(t.ierr, 0);
    if (d.T - b.T > 1e-3) {
      EXPECT_NEAR(t.q, 0.3, 1e-6);
      EXPECT_NEAR(t.h, h, 1e-6 * std::fabs(hv - hl));
    }
    const Props v = pd(p, r.D);
    ASSERT_EQ(v.ierr, 0) << v.herr;
    EXPECT_NEAR(v.q, 0.3, 1e-6);
    const Props w = td(r.T, r.D);
    ASSERT_EQ(w.ierr, 0) << w.herr;
    EXPECT_NEAR(w.p, p, 1e-6 * p);
    EXPECT_NEAR(w.h, h, 1e-5 * std::fabs(hv - hl));
    const Props y = dh(r.D, h);
    ASSERT_EQ(y.ierr, 0) << y.herr;
    EXPECT_NEAR(y.p, p, 1e-6 * p);
    const Props z = ps(p, r.s);
    ASSERT_EQ(z.ierr, 0) << z.herr;
    EXPECT_NEAR(z.q, 0.3, 1e-9);
  }
}

TEST(Refprop, PhaseFlashAndDensityRoots) {
  ASSERT_EQ(setup("r22"), 0);
  const Sat s = satT(270.0);
  std::int32_t kph = 1, kguess = 0, ierr = -1, l = 255;
  double T = 260.0, p = s.p, D = 0;
  char herr[255];
  TPRHOdll(&T, &p, x.data(), &kph, &kguess, &D, &ierr, herr, &l);
  ASSERT_EQ(ierr, 0);
  const Props liquid = tp(260.0, s.p);
  EXPECT_NEAR(D, liquid.D, 1e-10 * D);
  // kguess 1: D holds a first guess.
  kguess = 1;
  D = 0.95 * liquid.D;
  TPRHOdll(&T, &p, x.data(), &kph, &kguess, &D, &ierr, herr, &l);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(D, liquid.D, 1e-10 * D);
  kguess = 0;
  double h = liquid.h, t1 = 0, D1 = 0;
  PHFL1dll(&p, &h, x.data(), &kph, &t1, &D1, &ierr, herr, &l);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(t1, 260.0, 1e-8);
  // A vapour root above the vapour spinodal does not exist.
  kph = 2;
  p = 3.0 * s.p;
  TPRHOdll(&T, &p, x.data(), &kph, &kguess, &D, &ierr, herr, &l);
  EXPECT_EQ(ierr, 201);
  double cv = 0, cp = 0;
  T = 300.0;
  D = 0.5;
  CVCPdll(&T, &D, x.data(), &cv, &cp);
  EXPECT_GT(cv, 0);
  EXPECT_GT(cp, cv);
}

// A density of the phase asked for, or none: a compressed liquid far above
// its saturation pressure has no vapour root, and the roots of the
// equation's loops inside the two-phase region (8.28 mol/L for R-32 at
// 188.9 K and 19.3 MPa, where the liquid is 25.4 mol/L) are none either.
// At a saturation pressure the saturated phase is answered.
TEST(Refprop, DensityRootsAreOfThePhaseAskedFor) {
  const struct Case {
    const char* fluid;
    double T, p;
  } cases[] = {{"r32", 188.928, 19333.6}, {"r22", 188.928, 19333.6}, {"r22", 280.0, 16000.0},
               {"r134a", 255.0, 28000.0}, {"r717", 200.0, 25000.0},  {"r744", 230.0, 40000.0},
               {"r404a", 230.0, 18000.0}, {"r290", 200.0, 30000.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fluid);
    ASSERT_EQ(setup(c.fluid), 0);
    std::int32_t kph = 2, kguess = 0, ierr = -1, l = 255;
    double T = c.T, p = c.p, D = 0;
    char herr[255];
    TPRHOdll(&T, &p, x.data(), &kph, &kguess, &D, &ierr, herr, &l);
    EXPECT_EQ(ierr, 201) << D;
    kph = 1;
    TPRHOdll(&T, &p, x.data(), &kph, &kguess, &D, &ierr, herr, &l);
    ASSERT_EQ(ierr, 0) << text(herr, 255);
    EXPECT_GT(D, satT(c.T).Dl);
    // At the bubble pressure the liquid, at the dew pressure the vapour (the
    // same pressure for a pure fluid).
    for (kph = 1; kph <= 2; ++kph) {
      const Sat s = satT(c.T, kph);
      ASSERT_EQ(s.ierr, 0);
      p = s.p;
      TPRHOdll(&T, &p, x.data(), &kph, &kguess, &D, &ierr, herr, &l);
      ASSERT_EQ(ierr, 0) << kph << " " << text(herr, 255);
      EXPECT_NEAR(D, kph == 1 ? s.Dl : s.Dv, 1e-6 * D);
    }
  }
}

TEST(Refprop, FailuresOutsideTheRange) {
  ASSERT_EQ(setup("r134a"), 0);
  struct Case {
    Sat s;
    std::int32_t code;
  };
  const Case cases[] = {{satT(150.0), 1},        {satT(374.3), 121},     {satT(400.0), 121},
                        {satT(std::nan("")), 6}, {satP(5000.0), 141},    {satP(0.1), 142},
                        {satP(-1.0), 4},         {satP(std::nan("")), 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.s.ierr, c.code) << c.s.herr;
    EXPECT_FALSE(c.s.herr.empty());
  }
  EXPECT_NE(satT(150.0).herr.find("triple point"), std::string::npos);
  EXPECT_NE(satT(380.0).herr.find("critical"), std::string::npos);
  EXPECT_EQ(tp(150.0, 100.0).ierr, 1);
  EXPECT_EQ(tp(500.0, 100.0).ierr, 2);
  EXPECT_EQ(tp(300.0, -5.0).ierr, 4);
  EXPECT_EQ(tp(300.0, 1e9).ierr, 4);
  EXPECT_EQ(ph(100.0, 1e9).ierr, 2);
  EXPECT_EQ(ph(100.0, -1e9).ierr, 1);
  EXPECT_EQ(ph(std::nan(""), 0.0).ierr, 6);
  const Props r = ph(100.0, 1e9);
  EXPECT_NE(r.herr.find("PHFLSH"), std::string::npos) << r.herr;
  EXPECT_EQ(td(300.0, -1.0).ierr, 5);
  EXPECT_EQ(pd(100.0, 0.0).ierr, 5);
  // Arguments the equation cannot take give 0, never a value that is not a number.
  EXPECT_EQ(enthalpy(std::nan(""), 1.0), 0.0);
  EXPECT_EQ(entropy(1e-300, 1.0), 0.0);
  EXPECT_EQ(pressure(300.0, -1.0), 0.0);
  // Ideal-gas limit: finite numbers.
  EXPECT_TRUE(std::isfinite(enthalpy(300.0, 0.0)));
  EXPECT_TRUE(std::isfinite(entropy(300.0, 0.0)));
  EXPECT_EQ(pressure(300.0, 0.0), 0.0);
}

TEST(Refprop, NearTheCriticalPoint) {
  for (const char* f : kFluids) {
    SCOPED_TRACE(f);
    ASSERT_EQ(setup(f), 0);
    // The highest saturation pressure below the critical point that SATP accepts
    // inverts, and the flashes around it converge.
    double Tc = 0;
    for (double T = 300.0; T < 420.0; T += 0.5)
      if (satT(T).ierr != 0) {
        Tc = T - 0.5;
        break;
      }
    ASSERT_GT(Tc, 0);
    const Sat s = satT(Tc - 0.01);
    ASSERT_EQ(s.ierr, 0);
    const Sat b = satP(s.p);
    ASSERT_EQ(b.ierr, 0) << b.herr;
    EXPECT_NEAR(b.T, Tc - 0.01, 1e-7);
    for (double dT : {-2.0, -0.5, 0.5, 2.0, 10.0}) {
      for (double fp : {0.9, 1.0, 1.1}) {
        const Props a = tp(Tc + dT, s.p * fp);
        ASSERT_EQ(a.ierr, 0) << a.herr;
        if (a.q >= 0 && a.q <= 1) continue;
        const Props c = ph(s.p * fp, a.h);
        ASSERT_EQ(c.ierr, 0) << c.herr;
        EXPECT_NEAR(c.T, Tc + dT, 1e-6) << dT << " " << fp;
      }
    }
  }
}

TEST(Refprop, MessagesNameTheRoutine) {
  ASSERT_EQ(setup("r134a"), 0);
  const Sat s = satT(100.0);
  EXPECT_EQ(s.herr.rfind("[SATT error 1]", 0), 0u) << s.herr;
  const Props r = tp(100.0, 100.0);
  EXPECT_EQ(r.herr.rfind("[TPFLSH error 1]", 0), 0u) << r.herr;
}

} // namespace
