// The shipped R-407C tables against the mixture they were written from: the
// tool writes them again, and the property library's answers from them agree
// with the mixture model of our REFPROP-compatible library evaluated at the
// same state.
#include "fluvap/Rprop.h"
#include "refprop/refprop.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

using Comp = std::array<double, lnw::refprop::kMaxComponents>;

constexpr double kKpaPerPsia = 6.894757293168;
constexpr double kKjKgPerBtuLb = 2.326;
constexpr double kFt3LbPerM3Kg = 16.01846337;
constexpr double kMolar[3] = {52.024, 120.0214, 102.032}; // R-134a

fs::path bin() { return fs::read_symlink("/proc/self/exe").parent_path(); }
double kelvin(double f) { return (f + 459.67) / 1.8; }

float rprop(const char* g1, const char* g2, const char* want, float v1, float v2) {
  std::string n("R407C"), a(g1), b(g2), w(want);
  float pval[3] = {v1, v2, 0.0f};
  Rprop(n.data(), a.data(), b.data(), w.data(), static_cast<int>(n.size()),
        static_cast<int>(a.size()), static_cast<int>(b.size()), static_cast<int>(w.size()), pval);
  return pval[2];
}

// R-407C, 23/25/52 % by mass of and R-134a, as the mixture of
// the three fluid files, with the reference state of its bubble-point liquid
// at -40 C (the tables' basis).
class R407CMixture : public ::testing::Test {
protected:
  void SetUp() override {
    ::setenv("FLUVAP_TABLES", BLEND_SOURCE_TABLES, 1);
    std::string hfld, hfmix = (bin() / "hmx.bnc").string(), hrf = "ASH";
    for (const char* f : {"r32.fld", "r125.fld", "r134a.fld"})
      hfld += (bin() / f).string() + "|";
    hfld.resize(lnw::refprop::kFluidFieldLength, ' ');
    hfmix.resize(lnw::refprop::kMixFieldLength, ' ');
    hrf.resize(lnw::refprop::kRefFieldLength, ' ');
    char herr[lnw::refprop::kErrLength];
    std::int32_t nc = 3, ierr = -1, l1 = lnw::refprop::kFluidFieldLength,
                 l2 = lnw::refprop::kMixFieldLength, l3 = lnw::refprop::kRefFieldLength,
                 l4 = lnw::refprop::kErrLength;
    SETUPdll(&nc, hfld.data(), hfmix.data(), hrf.data(), &ierr, herr, &l1, &l2, &l3, &l4);
    ASSERT_EQ(ierr, 0);
    double sum = 0;
    const double mass[3] = {0.23, 0.25, 0.52};
    for (std::size_t i = 0; i < 3; ++i)
      sum += z_[i] = mass[i] / kMolar[i];
    for (std::size_t i = 0; i < 3; ++i)
      z_[i] /= sum;
  }
  void TearDown() override { ::unsetenv("FLUVAP_TABLES"); }

  static double molarMass(const Comp& x) {
    return x[0] * kMolar[0] + x[1] * kMolar[1] + x[2] * kMolar[2];
  }

  // The mixture at (T in F, p in psia): mass quality (0 liquid, 1 vapour),
  // enthalpy Btu/lb and specific volume ft3/lb.
  struct Point {
    double x = 0, h = 0, v = 0;
    std::int32_t ierr = -1;
  };
  Point at(double tf, double psia) {
    double t = kelvin(tf), p = psia * kKpaPerPsia, D = 0, Dl = 0, Dv = 0, q = 0, e = 0, h = 0,
           s = 0, cv = 0, cp = 0, w = 0;
    Comp xl{}, xv{};
    char herr[lnw::refprop::kErrLength];
    std::int32_t l = lnw::refprop::kErrLength;
    Point r;
    TPFLSHdll(&t, &p, z_.data(), &D, &Dl, &Dv, xl.data(), xv.data(), &q, &e, &h, &s, &cv, &cp, &w,
              &r.ierr, herr, &l);
    if (q > 0 && q < 1) {
      const double ml = molarMass(xl), mv = molarMass(xv);
      r.x = q * mv / (q * mv + (1 - q) * ml);
    } else {
      r.x = q < 0 ? 0.0 : 1.0;
    }
    const double m = molarMass(z_);
    r.h = h / m / kKjKgPerBtuLb;
    r.v = kFt3LbPerM3Kg / (D * m);
    return r;
  }
  double saturation(double tf, std::int32_t kph) {
    double t = kelvin(tf), p = 0, Dl = 0, Dv = 0;
    Comp xl{}, xv{};
    char herr[lnw::refprop::kErrLength];
    std::int32_t l = lnw::refprop::kErrLength, ierr = -1;
    SATTdll(&t, z_.data(), &kph, &p, &Dl, &Dv, xl.data(), xv.data(), &ierr, herr, &l);
    return ierr == 0 ? p / kKpaPerPsia : -1;
  }

  Comp z_{};
};

// Bubble and dew pressures, and inside the dome the state of the temperature
// and quality: the mixture at the pressure the tables give has that quality
// and enthalpy. The pseudo-pure tables, linear in quality, were 1.1 % high in
// pressure and 1.4 Btu/lb low in enthalpy at -40 F and X = 0.5.
TEST_F(R407CMixture, TwoPhaseStatesFollowTheMixture) {
  int checked = 0;
  for (float t : {-40.0f, -12.5f, 25.0f, 62.5f, 100.0f, 137.5f}) {
    const double bubble = saturation(t, 1), dew = saturation(t, 2);
    ASSERT_GT(bubble, dew);
    EXPECT_NEAR(rprop("TS", "X", "P", t, 0.0f), bubble, 2e-4 * bubble) << t;
    EXPECT_NEAR(rprop("TS", "X", "P", t, 1.0f), dew, 2e-4 * dew) << t;
    for (float x : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
      SCOPED_TRACE(std::to_string(t) + " F, X " + std::to_string(x));
      const float p = rprop("TS", "X", "P", t, x);
      const float h = rprop("TS", "X", "H", t, x);
      const float v = rprop("TS", "X", "V", t, x);
      ASSERT_GT(p, dew);
      ASSERT_LT(p, bubble);
      const Point m = at(t, p);
      ASSERT_EQ(m.ierr, 0);
      EXPECT_NEAR(m.x, x, 1e-3);
      EXPECT_NEAR(h, m.h, 0.05);
      EXPECT_NEAR(v, m.v, 2e-3 * m.v);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 30);
}

// The superheated vapour of the tables is the mixture's; a subcooled liquid
// is, as the tables hold no compressed liquid, its saturated liquid at the
// same temperature.
TEST_F(R407CMixture, SinglePhaseStatesFollowTheMixture) {
  int checked = 0;
  for (float t : {-30.0f, 20.0f, 70.0f, 120.0f, 170.0f, 240.0f}) {
    for (float p : {20.0f, 80.0f, 200.0f, 400.0f}) {
      const Point m = at(t, p);
      ASSERT_EQ(m.ierr, 0);
      const bool liquid = m.x == 0.0 && p > saturation(t, 1);
      const bool vapour = m.x == 1.0 && p < saturation(t, 2);
      if (!liquid && !vapour) continue;
      SCOPED_TRACE(std::to_string(t) + " F, " + std::to_string(p) + " psia");
      EXPECT_NEAR(rprop("T", "P", "H", t, p), liquid ? at(t, saturation(t, 1)).h : m.h, 0.05);
      if (vapour) {
        EXPECT_NEAR(rprop("T", "P", "V", t, p), m.v, 2e-3 * m.v);
      }
      ++checked;
    }
  }
  EXPECT_GE(checked, 18);
}

// The tool writes the shipped files again, byte for byte.
TEST(BlendTables, ShippedR407CIsTheToolsOutput) {
  const fs::path out = fs::temp_directory_path() / ("blend-tables-" + std::to_string(::getpid()));
  fs::create_directories(out);
  const std::string command = std::string(BLEND_TABLES_TOOL) + " " + out.string() +
                              " R407C mixture " + bin().string() + " R32:23,R125:25,R134a:52 " +
                              (bin() / "r407c.fld").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto read = [](const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const char* ext : {".sth", ".str", ".con", ".hth", ".htr"}) {
    const std::string shipped = read(fs::path(BLEND_SOURCE_TABLES) / ("R407C" + std::string(ext)));
    ASSERT_FALSE(shipped.empty()) << ext;
    EXPECT_TRUE(read(out / ("R407C" + std::string(ext))) == shipped) << ext;
  }
  fs::remove_all(out);
}

} // namespace
