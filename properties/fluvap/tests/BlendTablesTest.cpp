// Blend tables: bicubic patches, the table files, the loader's window and
// checks, the cache, and the blend-grid functions on polynomial fixtures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "BlendGrid.h"
#include "BlendTableWriter.h"
#include "BlendTables.h"
#include "Context.h"
#include "Correlations.h"
#include "Loader.h"
#include "TestSupport.h"

namespace lnw::fluvap {
namespace {

namespace fs = std::filesystem;
using tables::Axis;
using tables::PolySource;

using test::TablesFolder;

PolySource standardPoly() {
  return PolySource({-200.0, 300.0, 5.0}, {0.0, 1.0, 0.05}, {-100.0, 200.0, 5.0},
                    {-100.0, 400.0, 5.0});
}

std::string load(const std::string& name, float twmin = -100.0f, float twmax = 180.0f) {
  std::string n = name;
  n.resize(80, ' ');
  std::string type = "MIX ";
  mixtables(n, type, twmin, twmax);
  return type;
}

// Relative agreement to single precision (a few units in the last place).
void expectSingle(double exact, float got, const char* what) {
  EXPECT_NEAR(got, exact, 4e-6 * std::max(1.0, std::fabs(exact))) << what;
}

TEST(BlendPatch, CornerDataIsReproduced) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> d(-2.0f, 2.0f);
  for (int trial = 0; trial < 20; ++trial) {
    float y[4], y1[4], y2[4], y12[4];
    for (int k = 0; k < 4; ++k) {
      y[k] = d(rng);
      y1[k] = d(rng);
      y2[k] = d(rng);
      y12[k] = d(rng);
    }
    const float d1 = 5.0f, d2 = 0.05f;
    Patch c;
    PATCH16(y, y1, y2, y12, d1, d2, c);
    const float ct[4] = {0, 1, 1, 0}, cu[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(BICUBIC_CELL(c, ct[k], cu[k]), y[k], 1e-5);
      // Derivatives by the coefficients at the corner.
      double dt = 0, du = 0, dtu = 0;
      for (int m = 0; m < 4; ++m)
        for (int n = 0; n < 4; ++n) {
          const double v = c[std::size_t(4 * n + m)];
          if (m > 0) dt += m * v * std::pow(ct[k], m - 1) * std::pow(cu[k], n);
          if (n > 0) du += n * v * std::pow(ct[k], m) * std::pow(cu[k], n - 1);
          if (m > 0 && n > 0) dtu += m * n * v * std::pow(ct[k], m - 1) * std::pow(cu[k], n - 1);
        }
      EXPECT_NEAR(dt, y1[k] * d1, 1e-4);
      EXPECT_NEAR(du, y2[k] * d2, 1e-4);
      EXPECT_NEAR(dtu, y12[k] * d1 * d2, 1e-4);
    }
  }
}

TEST(BlendPatch, SmoothStepPatch) {
  const float y[4] = {0, 1, 1, 0}, z[4] = {0, 0, 0, 0};
  Patch c;
  PATCH16(y, z, z, z, 1.0f, 1.0f, c);
  for (float u : {0.0f, 0.3f, 1.0f})
    EXPECT_FLOAT_EQ(BICUBIC_CELL(c, 0.5f, u), 0.5f);
  for (float t : {0.0f, 0.25f, 0.7f, 1.0f})
    EXPECT_NEAR(BICUBIC_CELL(c, t, 0.0f), 3 * t * t - 2 * t * t * t, 1e-6);
}

TEST(BlendPatch, OneSidedDerivativesAreExactForQuadratics) {
  NodeArray a(3, 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      a.at(i, j) = float((i - 1) * (i - 1));
  float a1 = 0, a2 = 0, a12 = 0;
  DERIV2D(a, 1.0f, 1.0f, 1, 2, 3, 3, a1, a2, a12);
  EXPECT_FLOAT_EQ(a1, 0.0f);
  DERIV2D(a, 1.0f, 1.0f, 3, 2, 3, 3, a1, a2, a12);
  EXPECT_FLOAT_EQ(a1, 4.0f);
  EXPECT_FLOAT_EQ(a2, 0.0f);
}

TEST(BlendPatch, FillBelowTheDiagonalContinuesQuadratics) {
  const int ni = 4, nj = 5;
  NodeArray a(ni, nj + 1);
  for (int i = 1; i <= ni; ++i)
    for (int j = i; j <= nj; ++j)
      a.at(i, j) = float(j * j + i);
  ASSERT_TRUE(FILL_Y(a, ni, nj));
  // Row 4 had columns 4 and 5 only: column 6 is the straight-line continuation.
  EXPECT_FLOAT_EQ(a.at(4, 6), 2 * a.at(4, 5) - a.at(4, 4));
  for (int i = 2; i <= 3; ++i)
    for (int j = std::max(1, i - 3); j < i; ++j)
      EXPECT_FLOAT_EQ(a.at(i, j), float(j * j + i)) << i << "," << j;
  EXPECT_FALSE(FILL_Y(a, 3, 5));
  EXPECT_FALSE(FILL_Y(a, 4, 4));
}

TEST(BlendTables, PolynomialFixtureIsReproducedExactly) {
  TablesFolder folder;
  PolySource src = standardPoly();
  ASSERT_TRUE(tables::writeBlendTables(src, folder.path(), "POLY"));
  resetContext();
  ASSERT_EQ(load("poly"), "MIX ");
  std::array<float, 12> lim{};
  MXTABLIM(lim);
  const std::array<float, 12> want{-170, 230, 5, 0, 1, 0.05f, -100, 200, 5, -100, 380, 5};
  for (std::size_t k = 0; k < 12; ++k)
    EXPECT_FLOAT_EQ(lim[k], want[k]) << k;
  float tc = 0, pc = 0;
  TCRITMX(tc);
  PCRITMX(pc);
  EXPECT_FLOAT_EQ(tc, 250.0f);
  EXPECT_FLOAT_EQ(pc, 700.0f);

  // Saturated grid: nodes and interior points, every column.
  for (float t : {-170.0f, -62.5f, 0.0f, 33.3f, 229.0f, 230.0f})
    for (float x : {0.0f, 0.05f, 0.37f, 0.5f, 0.98f, 1.0f}) {
      expectSingle(PolySource::satValue(0, t, x), PSATMX(t, x), "P");
      expectSingle(PolySource::satValue(1, t, x), DLMX(t, x), "DL");
      expectSingle(PolySource::satValue(2, t, x), VOLVMX(t, x), "VV");
      expectSingle(PolySource::satValue(3, t, x), HLMX(t, x), "HL");
      expectSingle(PolySource::satValue(4, t, x), HVMX(t, x), "HV");
      expectSingle(PolySource::satValue(5, t, x), SLMX(t, x), "SL");
      expectSingle(PolySource::satValue(6, t, x), SVAPMX(t, x), "SV");
      expectSingle(PolySource::satValue(7, t, x), SUB2MX(t, x), "SUB2");
      expectSingle(PolySource::satValue(8, t, x), SPH2MX(t, x), "SPH2");
      expectSingle(PolySource::satValue(12, t, x), CPVMX(t, x), "CPV");
      for (int k = kTrCpL; k <= kTrSurfT; ++k)
        expectSingle(PolySource::satValue(k, t, x), satLookup(k, t, x), "transport");
    }
  // Superheat grid, on and above the diagonal.
  for (float ts : {-100.0f, -47.5f, 0.0f, 99.9f, 200.0f})
    for (float dt : {0.0f, 0.5f, 5.0f, 47.3f, 150.0f}) {
      const float t = ts + dt;
      expectSingle(PolySource::shValue(0, ts, t), XSVMX(ts, t), "XSV");
      expectSingle(PolySource::shValue(1, ts, t), SSVMX(ts, t), "SSV");
      expectSingle(PolySource::shValue(2, ts, t), HSVMX(ts, t), "HSV");
      expectSingle(PolySource::shValue(3, ts, t), SVMX(ts, t), "SV");
      expectSingle(PolySource::shValue(4, ts, t), SUBVMX(ts, t), "SUBV");
      for (int k = kShCp; k <= kShSond; ++k)
        expectSingle(PolySource::shValue(k, ts, t), shLookup(k, ts, t), "sh transport");
    }
  // Below the dew point the enthalpy extrapolates from the saturated vapour.
  EXPECT_FLOAT_EQ(HSVMX(40.0f, 35.0f), HVMX(40.0f, 1.0f) - 5.0f * CPVMX(40.0f, 1.0f));
}

TEST(BlendTables, LiquidEnthalpyAboveTheQualityAxisUsesTheFirstCell) {
  TablesFolder folder;
  PolySource src = standardPoly();
  ASSERT_TRUE(tables::writeBlendTables(src, folder.path(), "POLY"));
  resetContext();
  ASSERT_EQ(load("POLY"), "MIX ");
  // Both cells extrapolate the same polynomial (u = 24 on the first cell, 5
  // on the last), to single precision scaled by the extrapolation.
  EXPECT_NEAR(HLMX(40.0f, 1.2f), PolySource::satValue(3, 40.0, 1.2), 1e-4 * 24 * 24);
  EXPECT_NEAR(HVMX(40.0f, 1.2f), PolySource::satValue(4, 40.0, 1.2), 1e-4 * 5 * 5);
  // Cell 1 far outside against the last cell: not the same rounding.
  EXPECT_NE(HLMX(40.0f, 1.2f), satLookup(kSatHL, 40.0f, 1.2f, true));
}

TEST(BlendTables, WindowCutsTheFileAxes) {
  TablesFolder folder;
  PolySource narrow({-40.0, 150.0, 5.0}, {0.0, 1.0, 0.05}, {-60.0, 240.0, 5.0},
                    {-60.0, 240.0, 5.0});
  ASSERT_TRUE(tables::writeBlendTables(narrow, folder.path(), "NARROW"));
  resetContext();
  ASSERT_EQ(load("NARROW"), "MIX ");
  const BlendTables& b = *ctx().mxBlend;
  EXPECT_FLOAT_EQ(b.satt1, -40.0f);
  EXPECT_FLOAT_EQ(b.satt2, 150.0f);
  EXPECT_EQ(b.nsatt + 1, 39);
  EXPECT_EQ(b.nsatx + 1, 21);
  EXPECT_FLOAT_EQ(b.shts2, 230.0f);
  EXPECT_EQ(b.nshts + 1, 59);
  EXPECT_EQ(b.nsht + 1, 61);
  // -104.9 starts the saturated window at -170, -105 at -180.
  clearBlendCache();
  PolySource wide({-300.0, 300.0, 5.0}, {0.0, 1.0, 0.05}, {-100.0, 200.0, 5.0},
                  {-100.0, 400.0, 5.0});
  ASSERT_TRUE(tables::writeBlendTables(wide, folder.path(), "WIDE"));
  ASSERT_EQ(load("WIDE", -104.9f, 180.0f), "MIX ");
  EXPECT_FLOAT_EQ(ctx().mxBlend->satt1, -170.0f);
  ASSERT_EQ(load("WIDE", -105.0f, 180.0f), "MIX ");
  EXPECT_FLOAT_EQ(ctx().mxBlend->satt1, -180.0f);
}

TEST(BlendTables, SaturationTemperatureSearch) {
  TablesFolder folder;
  PolySource src = standardPoly();
  ASSERT_TRUE(tables::writeBlendTables(src, folder.path(), "POLY"));
  resetContext();
  ASSERT_EQ(load("POLY"), "MIX ");
  for (float x : {0.0f, 0.5f, 1.0f})
    for (float t : {-20.0f, 12.3f, 75.0f, 180.0f, 101.7f, 40.0f}) {
      const float p = PSATMX(t, x);
      const float ts = STMX(p, x);
      EXPECT_NEAR(PSATMX(ts, x), p, 1.0e-5 * p) << t << " " << x;
    }
  // A pressure reached exactly at a node gives that node.
  const float p = PSATMX(50.0f, 0.0f);
  EXPECT_FLOAT_EQ(STMX(p, 0.0f), 50.0f);
  // Below the table's lowest pressure the request is abandoned.
  EXPECT_THROW(STMX(PSATMX(-170.0f, 0.0f) * 0.5f, 0.0f), RunStop);
}

// Between the two nodes that bracket the pressure the search draws the line
// through the two points it holds; a point above the pressure replaces the
// lower end, one below it the upper end, until within 1e-5 of the pressure.
// On the shipped R-407C, 225 pressures on the bubble line, the dew line and
// X = 0.5 give exactly that point. Replacing the end on the point's own side
// instead (the pressure kept between the ends) stops elsewhere for most of
// them (224), up to 0.0011 F away.
TEST(BlendTables, SaturationSearchLineThroughTheLatestPoints) {
  ::setenv(kTablesVariable, FLUVAP_SOURCE_TABLES, 1);
  clearBlendCache();
  resetContext();
  ASSERT_EQ(load("R407C"), "MIX ");
  const float first = ctx().mxBlend->satt1, step = ctx().mxBlend->satdt;
  const auto search = [&](float p, float x, bool bracketed) {
    float tl = first;
    while (PSATMX(tl + step, x) < p)
      tl += step;
    float tu = tl + step, pl = PSATMX(tl, x), pu = PSATMX(tu, x);
    for (int pass = 0; pass < 20; ++pass) {
      const float t = tl + (p - pl) / ((pu - pl) / (tu - tl));
      const float pt = PSATMX(t, x);
      if (std::fabs(pt - p) / p <= 1.0E-5f) return t;
      if ((pt - p > 0.0f) != bracketed) {
        tl = t;
        pl = pt;
      } else {
        tu = t;
        pu = pt;
      }
    }
    return NAN;
  };
  int checked = 0, apart = 0;
  double farthest = 0.0;
  for (float x : {0.0f, 0.5f, 1.0f}) {
    const float low = PSATMX(first, x), high = PSATMX(180.0f, x);
    for (int k = 0; k < 75; ++k) {
      const float p = low * std::pow(high / low, (k + 0.5f) / 75.0f);
      const float want = search(p, x, false);
      ASSERT_TRUE(std::isfinite(want)) << p;
      EXPECT_EQ(STMX(p, x), want) << p << " psia, X " << x;
      const float other = search(p, x, true);
      if (other != want) ++apart;
      farthest = std::max(farthest, std::fabs(double(other) - want));
      ++checked;
    }
  }
  EXPECT_EQ(checked, 225);
  EXPECT_GT(apart, 200);
  EXPECT_NEAR(farthest, 0.0011, 0.0002);
  ::unsetenv(kTablesVariable);
  clearBlendCache();
}

TEST(BlendTables, SaturationSearchBelowTheTableReportsOnBothChannels) {
  TablesFolder folder;
  PolySource src = standardPoly();
  ASSERT_TRUE(tables::writeBlendTables(src, folder.path(), "POLY"));
  resetContext();
  // A window whose first node is 30 F, where the fixture's pressure is
  // positive.
  ASSERT_EQ(load("POLY", 100.0f, 180.0f), "MIX ");
  ASSERT_FLOAT_EQ(ctx().mxBlend->satt1, 30.0f);
  ASSERT_GT(PSATMX(30.0f, 0.5f), 0.0f);
  test::DiagFolder diag;
  EXPECT_THROW(STMX(PSATMX(30.0f, 0.5f) * 0.5f, 0.5f), RunStop);
  const std::string ch96 = diag.channel(96), ch26 = diag.channel(26);
  const std::string head = std::string(19, ' ') + "******** ERROR Detected in STMX ********";
  ASSERT_NE(ch26.find(head), std::string::npos);
  EXPECT_NE(ch26.find("      Quality                =     0.5000 lbv/lbmix"), std::string::npos);
  EXPECT_NE(ch26.find(" The look-up table must have a lower temperature. Rerun REF-PROP.\n\n"),
            std::string::npos);
  // Channel 96 carries the same records, then the stop.
  EXPECT_EQ(ch96.find(ch26), ch96.find(head));
  EXPECT_NE(ch96.find("IN STMX P BELOW MINIMUM ALLOWABLE"), std::string::npos);
}

TEST(BlendTables, TextFields) {
  resetContext();
  EXPECT_EQ(IFIELD("    "), 0); // blank: the previous result (none yet)
  EXPECT_EQ(IFIELD("  42.9          "), 42);
  EXPECT_EQ(IFIELD("   -7.9"), -7);
  EXPECT_EQ(IFIELD("                "), -7);
  EXPECT_EQ(IFIELD("12abc"), -2147483647 - 1);
  EXPECT_EQ(IFIELD("1.0E20"), -2147483647 - 1);
  EXPECT_EQ(IFIELD(" 3E2"), 300);
  test::DiagFolder diag;
  for (const char* yes : {".t", ".TRUE.", "true  ", "T", "y", "Yes"}) {
    std::string text = yes;
    EXPECT_TRUE(LFIELD(text)) << yes;
  }
  for (const char* no : {" T", "F", "", "YESS", ".FALSE."}) {
    std::string text = no;
    EXPECT_FALSE(LFIELD(text)) << no;
  }
  std::string text = "yes ";
  LFIELD(text);
  EXPECT_EQ(text, "YES "); // upper-cased in place
  EXPECT_NE(diag.channel(6).find(" leaving upper_case_n YES "), std::string::npos);
}

TEST(BlendTables, SaturationSearchStartsWhereTheLastEnded) {
  TablesFolder folder;
  PolySource src = standardPoly();
  ASSERT_TRUE(tables::writeBlendTables(src, folder.path(), "POLY"));
  resetContext();
  ASSERT_EQ(load("POLY"), "MIX ");
  STMX(PSATMX(20.0f, 1.0f), 1.0f);
  const float after20 = ctx().stmxTcur;
  EXPECT_FLOAT_EQ(after20, 20.0f);
  STMX(PSATMX(62.0f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(ctx().stmxTcur, 65.0f);
  EXPECT_EQ(ctx().stmxNstep, 1 + (65 + 170) / 5);
}

TEST(BlendTables, GridLimitsOfAPureRefrigerant) {
  resetContext();
  ASSERT_EQ(load("R410A"), "PURE");
  std::array<float, 12> lim{};
  lim.fill(7.0f);
  MXTABLIM(lim);
  EXPECT_FLOAT_EQ(lim[0], -105.0f);
  EXPECT_FLOAT_EQ(lim[1], 162.45f);
  for (std::size_t k = 2; k < 12; ++k)
    EXPECT_EQ(lim[k], 7.0f);
}

TEST(BlendTables, RepeatedLoadsReadNoFile) {
  TablesFolder folder;
  PolySource src = standardPoly();
  ASSERT_TRUE(tables::writeBlendTables(src, folder.path(), "POLY"));
  resetContext();
  const long before = blendFileLoads();
  ASSERT_EQ(load("POLY"), "MIX ");
  const float first = HVMX(12.5f, 0.4f);
  ASSERT_EQ(load("POLY"), "MIX ");
  ASSERT_EQ(load("POLY"), "MIX ");
  EXPECT_EQ(blendFileLoads(), before + 1);
  EXPECT_EQ(HVMX(12.5f, 0.4f), first);
  // Another window is another table.
  ASSERT_EQ(load("POLY", -200.0f, 1000.0f), "MIX ");
  EXPECT_EQ(blendFileLoads(), before + 2);
  // A changed file is read again.
  {
    std::ofstream out(folder.file("POLY.htr"), std::ios::app);
    out << "\n";
  }
  ASSERT_EQ(load("POLY"), "MIX ");
  EXPECT_EQ(blendFileLoads(), before + 3);
  EXPECT_EQ(HVMX(12.5f, 0.4f), first);
}

// The tables kept in memory belong to the library's state: a reset empties
// them and their count of file loads, and the next load reads the files.
TEST(BlendTables, ResetEmptiesTheTablesKeptInMemory) {
  TablesFolder folder;
  PolySource src = standardPoly();
  ASSERT_TRUE(tables::writeBlendTables(src, folder.path(), "POLY"));
  resetContext();
  ASSERT_EQ(load("POLY"), "MIX ");
  ASSERT_EQ(load("POLY"), "MIX ");
  EXPECT_EQ(blendFileLoads(), 1);
  resetContext();
  EXPECT_EQ(blendFileLoads(), 0);
  ASSERT_EQ(load("POLY"), "MIX ");
  EXPECT_EQ(blendFileLoads(), 1);
}

// Rewrites line `line` (1-based) of a file, or cuts the file after it.
void editLine(const std::string& path, int line, const std::string& text, bool cut = false) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);)
    lines.push_back(l);
  in.close();
  if (cut)
    lines.resize(std::size_t(line));
  else
    lines[std::size_t(line - 1)] = text;
  std::ofstream out(path);
  for (const auto& l : lines)
    out << l << "\n";
}

TEST(BlendTables, BadNamesAndFilesAreRefused) {
  test::DiagFolder diag;
  TablesFolder folder;
  PolySource src = standardPoly();
  ASSERT_TRUE(tables::writeBlendTables(src, folder.path(), "POLY"));
  resetContext();
  // Names that are not plain stems open nothing.
  for (const char* name : {"../POLY", "/tmp/POLY", "PO LY", "..", "", "POLY.sth", "P*"})
    EXPECT_EQ(load(name), "NONE") << name;
  // A missing file.
  EXPECT_EQ(load("NOSUCH"), "NONE");
  EXPECT_NE(diag.channel(7).find("CAN NOT OPEN FILE " + folder.file("NOSUCH.sth")),
            std::string::npos);

  struct Case {
    const char* what;
    const char* ext;
    int line;
    std::string text;
    bool cut;
  };
  const std::string zeroStep = std::string(39, ' ') + "  -200.0000  300.0000    0.0000";
  const std::string tooMany = std::string(39, ' ') + "  -200.0000 5000.0000    0.0100";
  const std::vector<Case> cases{
      {"zero temperature step", ".sth", 16, zeroStep, false},
      {"too many temperature nodes", ".sth", 16, tooMany, false},
      {"header not a number", ".sth", 17, std::string(39, ' ') + "   abc", false},
      {"truncated saturated table", ".sth", 300, "", true},
      {"truncated transport table", ".str", 500, "", true},
      {"truncated superheat table", ".hth", 2000, "", true},
      {"truncated superheat transport", ".htr", 40, "", true},
      {"component count not a digit", ".con", 30, " Number of components x", false},
      {"component count too large", ".con", 30, " Number of components 7", false},
      {"bad data record", ".sth", 170, " -165 0.3 three", false},
      {"non-finite value", ".str", 170, " -165 0.3 nan 1 1 1 1 1 1 1 1 1", false},
      {"record off its node", ".sth", 163, " -170 0.5 1 1 1 1 1 1 1 1 1", false},
      {"dew-point axis unlike the temperature axis", ".hth", 16,
       std::string(27, ' ') + "-100.0000  200.0000    10.0000", false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(tables::writeBlendTables(src, folder.path(), "BAD"));
    editLine(folder.file(std::string("BAD") + c.ext), c.line, c.text, c.cut);
    clearBlendCache();
    EXPECT_EQ(load("BAD"), "NONE") << c.what;
  }
  // The good blend still loads after all that.
  EXPECT_EQ(load("POLY"), "MIX ");
}

// Without FLUVAP_TABLES the tables are looked for in "refrigdm" beside the
// code that loads them: in the build tree, the folder of this test program,
// where the build writes the shipped tables. The folder is named by the path
// the program was started with ("./fluvap_tests" gives ".../bin/./refrigdm"),
// so the folders are compared, not their texts.
TEST(BlendTables, TablesFolderDefaultsToTheDataFolder) {
  ::unsetenv(kTablesVariable);
  const std::string folder = blendTablesFolder();
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(fs::weakly_canonical(folder), fs::weakly_canonical(program / "refrigdm")) << folder;
  EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / "R407C.sth"));
  EXPECT_TRUE(validBlendStem("R407C"));
  EXPECT_TRUE(validBlendStem("my-blend-2"));
  EXPECT_FALSE(validBlendStem("a/b"));
  EXPECT_FALSE(validBlendStem("a.b"));
}

} // namespace
} // namespace lnw::fluvap
