// Saturation values of R-22, R-134a, R-717 and R-410A from published tables,
// -40 C (-40 F) upward, against the library: pressure, saturated liquid and
// vapour density. Each row names its table; tolerances follow the digits the
// table prints (specific volumes to three or four figures) and the age of the
// equation behind it.
#include "refprop/refprop.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

namespace {

struct PublishedRow {
  const char* fluid;
  double tC;                     // temperature, C
  int kph;                       // 1 bubble (liquid), 2 dew (vapour) for the blend
  double kPa;                    // saturation pressure
  double rhoL;                   // saturated liquid, kg/m3 (0: not printed)
  double rhoV;                   // saturated vapour, kg/m3 (0: not printed)
  double pTol, rhoLTol, rhoVTol; // relative
  const char* source;
};

// Densities are the reciprocals of the printed specific volumes.
const PublishedRow kRows[] = {
    // M. J. Moran, H. N. Shapiro, Fundamentals of Engineering Thermodynamics,
    // Table A-7 (saturated R-22, temperature table; bar, m3/kg).
    {"r22", -40, 1, 105.22, 1.0 / 0.7109e-3, 1.0 / 0.2052, 5e-3, 3e-3, 1e-2, "Moran-Shapiro A-7"},
    {"r22", -20, 1, 245.34, 1.0 / 0.7427e-3, 1.0 / 0.0926, 5e-3, 3e-3, 1e-2, "Moran-Shapiro A-7"},
    {"r22", 0, 1, 498.11, 1.0 / 0.7803e-3, 1.0 / 0.0470, 5e-3, 3e-3, 1e-2, "Moran-Shapiro A-7"},
    // R-134a: Mechanical Engineers' Handbook, vol. 4, Table 14 (saturated
    // R-134a, pressure table; bar, C, m3/kg).
    // R-134a: normal boiling point, -26.06 C at 101.325 kPa, as the maker's SI
    // property tables of R-134a print it.
    {"r134a", -26.06, 1, 101.325, 0, 0, 1e-3, 0, 0, "R-134a maker's SI tables"},
    {"r134a", 15.68, 1, 500.0, 1.0 / 0.000806, 1.0 / 0.0413, 3e-3, 3e-3, 1e-2, "MEH vol. 4 T. 14"},
    {"r134a", 39.41, 1, 1000.0, 1.0 / 0.000871, 1.0 / 0.0204, 3e-3, 3e-3, 1e-2, "MEH vol. 4 T. 14"},
    // IIR table of saturated values for R717 (kPa, dm3/kg, m3/kg).
    {"r717", -40, 1, 71.71, 1.0 / 1.4491e-3, 1.0 / 1.55117, 3e-3, 2e-3, 5e-3, "IIR R717 table"},
    {"r717", -30, 1, 119.46, 1.0 / 1.4755e-3, 1.0 / 0.96249, 3e-3, 2e-3, 5e-3, "IIR R717 table"},
    {"r717", -20, 1, 190.11, 1.0 / 1.5036e-3, 1.0 / 0.62274, 3e-3, 2e-3, 5e-3, "IIR R717 table"},
    // R-410A: saturation properties temperature table of the blend's maker
    // (kPa bubble and dew, kg/m3), from a mixture model older than the
    // pseudo-pure equation: within 1 % in pressure and 1.2 % in density.
    {"r410a", -40, 1, 176.2, 1325.7, 0, 1e-2, 1.2e-2, 0, "R-410A maker's temperature table"},
    {"r410a", -40, 2, 175.8, 0, 0, 1e-2, 0, 0, "R-410A maker's temperature table"},
    // R-410A: processconvert.com R-410A saturation table (bar, kg/m3), 25 C.
    {"r410a", 25, 1, 1657.3, 1058.9, 0, 3e-3, 3e-3, 0, "processconvert R-410A"},
    {"r410a", 25, 2, 1652.1, 0, 65.95, 3e-3, 0, 5e-3, "processconvert R-410A"},
};

std::int32_t setUp(const std::string& fluid) {
  const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  std::string hfld = (folder / (fluid + ".fld")).string();
  hfld.resize(lnw::refprop::kFluidFieldLength, ' ');
  std::string hfmix = (folder / "hmx.bnc").string();
  hfmix.resize(lnw::refprop::kMixFieldLength, ' ');
  std::string hrf = "DEF", herr(lnw::refprop::kErrLength, ' ');
  std::int32_t nc = 1, ierr = -1, l1 = lnw::refprop::kFluidFieldLength,
               l2 = lnw::refprop::kMixFieldLength, l3 = lnw::refprop::kRefFieldLength,
               l4 = lnw::refprop::kErrLength;
  SETUPdll(&nc, hfld.data(), hfmix.data(), hrf.data(), &ierr, herr.data(), &l1, &l2, &l3, &l4);
  return ierr;
}

TEST(PublishedTables, SaturationPressureAndDensities) {
  for (const PublishedRow& r : kRows) {
    SCOPED_TRACE(std::string(r.fluid) + " at " + std::to_string(r.tC) + " C (" + r.source + ")");
    ASSERT_EQ(setUp(r.fluid), 0);
    std::array<double, lnw::refprop::kMaxComponents> x{}, xl{}, xv{};
    double wm = 0;
    WMOLdll(x.data(), &wm);
    double t = r.tC + 273.15, p = 0, dl = 0, dv = 0;
    std::int32_t kph = r.kph, ierr = 0, lerr = lnw::refprop::kErrLength;
    char herr[lnw::refprop::kErrLength];
    SATTdll(&t, x.data(), &kph, &p, &dl, &dv, xl.data(), xv.data(), &ierr, herr, &lerr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(p / r.kPa, 1.0, r.pTol) << p << " kPa";
    if (r.rhoL > 0) {
      EXPECT_NEAR(dl * wm / r.rhoL, 1.0, r.rhoLTol) << dl * wm << " kg/m3";
    }
    if (r.rhoV > 0) {
      EXPECT_NEAR(dv * wm / r.rhoV, 1.0, r.rhoVTol) << dv * wm << " kg/m3";
    }
  }
}

} // namespace
