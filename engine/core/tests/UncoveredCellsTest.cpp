// A 0 in a correction table marks a combination that the table does not
// cover. A correction drawn towards such a cell is refused as one read on it
// is, by every kind of correction and on every road to it (sizing, rating,
// validation); a point on a covered cell still answers. The sweeps run the
// engine's own fitted-curve data with the simple saturation curve of the test
// property service (the sizes do not depend on it).
#include "EngineTestSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace lnw::engine;
using namespace lnw::engine::test;

namespace {

// Every correction table of the cases below, on the axis 0, 10, 20, 30, 40:
// a one-dimensional table holds 1, 1.1, 1.2, 1.3 and an uncovered 0 at 40; a
// fitted load table holds 1 + suction / 1000 + condensing / 100 with an
// uncovered 0 at (40, 40).
void fillCorrections(SizingTables& t, bool fittedLoad, FloatTable SizingTables::*axis,
                     FloatTable SizingTables::*table) {
  if (fittedLoad) {
    fill(t.CondensingTempAxis, {0, 10, 20, 30, 40});
    fill(t.FitSuctionTempAxis, {0, 10, 20, 30, 40});
    (t.*table).redim(5, 5);
    for (int s = 0; s < 5; ++s)
      for (int c = 0; c < 5; ++c)
        (t.*table)(s, c) = 1.0f + static_cast<float>(s) / 100.0f + static_cast<float>(c) / 10.0f;
    (t.*table)(4, 4) = 0.0f;
  } else {
    fill(t.*axis, {0, 10, 20, 30, 40});
    fill(t.*table, {1.0f, 1.1f, 1.2f, 1.3f, 0.0f});
  }
}

struct KindCase {
  const char* what;
  std::int16_t kind, method, line;
  bool fittedLoad;
  FloatTable SizingTables::*axis;
  FloatTable SizingTables::*table;
  void (*at)(CInputs&, float); // puts the point at the value on the axis
  float onCoveredCell;         // the factor at 30, beside the uncovered cell
  std::int32_t error;
};

// Where each case puts its point: at the value on the axis of its table.
void atCondensingTemp(CInputs& i, float v) { i.SaturatedCondensingTemp(v); }
void atLiquidTemp(CInputs& i, float v) { i.MLC_LiquidTemperature(v); }
void atMinimumLoadSuctionTemp(CInputs& i, float v) { i.MLC_SatSuctionTemp(v); }
void atAllowedDrop(CInputs& i, float v) { i.MaxPressureDrop(v); }
void alongCondensing(CInputs& i, float v) {
  i.SaturatedSuctionTemp(40);
  i.SaturatedCondensingTemp(v);
}
void alongSuction(CInputs& i, float v) {
  i.SaturatedSuctionTemp(v);
  i.SaturatedCondensingTemp(40);
}
void alongBoth(CInputs& i, float v) {
  i.SaturatedSuctionTemp(v);
  i.SaturatedCondensingTemp(v);
}

using T = SizingTables;
const KindCase kKinds[] = {
    {"handbook suction capacity", CORR_CAPACITY, SIZING_ASHRAE, LINE_SUCTION, false,
     &T::CondensingTempAxis, &T::SuctionCapacityCorr, atCondensingTemp, 1.3f,
     ERR_CORR_FACTOR_KIND0},
    {"handbook discharge capacity", CORR_CAPACITY, SIZING_ASHRAE, LINE_DISCHARGE, false,
     &T::CondensingTempAxis, &T::DischargeCapacityCorr, atCondensingTemp, 1.3f,
     ERR_CORR_FACTOR_KIND0},
    {"fitted suction minimum capacity", CORR_MIN_CAPACITY, SIZING_FIT, LINE_SUCTION, false,
     &T::LiquidTempCorrAxis, &T::MinCapLiquidTempCorrFit, atLiquidTemp, 1.3f,
     ERR_CORR_FACTOR_RANGE},
    {"handbook suction minimum capacity", CORR_MIN_CAPACITY, SIZING_ASHRAE, LINE_SUCTION, false,
     &T::LiquidTempCorrAxis, &T::MinCapLiquidTempCorr, atLiquidTemp, 1.3f, ERR_CORR_FACTOR_RANGE},
    {"discharge minimum capacity", CORR_MIN_CAPACITY, SIZING_FIT, LINE_DISCHARGE, false,
     &T::SuctionTempCorrAxis, &T::MinCapSuctionTempCorr, atMinimumLoadSuctionTemp, 1.3f,
     ERR_CORR_FACTOR_RANGE},
    {"length", CORR_LENGTH, SIZING_FIT, LINE_SUCTION, false, &T::DesignDeltaTAxis,
     &T::LengthCorrFactors, atAllowedDrop, 1.3f, ERR_CORR_FACTOR_RANGE},
    {"fitted suction load along condensing", CORR_CAPACITY_FIT, SIZING_FIT, LINE_SUCTION, true,
     nullptr, &T::SuctionCapacityCorr, alongCondensing, 1.34f, ERR_CORR_FACTOR_RANGE},
    {"fitted discharge load along suction", CORR_CAPACITY_FIT, SIZING_FIT, LINE_DISCHARGE, true,
     nullptr, &T::DischargeCapacityCorr, alongSuction, 1.43f, ERR_CORR_FACTOR_RANGE},
    {"fitted liquid load along both", CORR_CAPACITY_FIT, SIZING_FIT, LINE_LIQUID, true, nullptr,
     &T::LiquidCapacityCorr, alongBoth, 1.33f, ERR_CORR_FACTOR_RANGE},
};

// The case's table filled by hand and the record on its kind.
void setUp(TestSizing& s, const KindCase& c) {
  fillCorrections(s.Tables(), c.fittedLoad, c.axis, c.table);
  s.In().RefrigerantType(REFRIG_R22);
  s.In().SizingMethod(c.method);
  s.In().LineType(c.line);
}

} // namespace

// Between a covered cell and the uncovered one (35), and on the uncovered
// one (40), every kind refuses; on the covered cell beside it (30) and
// between covered cells (25) it answers.
TEST(UncoveredCells, EveryCorrectionKindRefusesAFactorDrawnTowardsOne) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.what);
    ServiceProbe probe;
    TestSizing s(probe);
    setUp(s, c);
    for (float v : {35.0f, 40.0f, 39.99f}) {
      c.at(s.In(), v);
      EXPECT_ENGINE_ERROR(s.GetCorrFactor(c.kind), c.error, "Lindor.GetCorrFactor");
    }
    c.at(s.In(), 30);
    EXPECT_FLOAT_EQ(s.GetCorrFactor(c.kind), c.onCoveredCell);
    c.at(s.In(), 25);
    EXPECT_GT(s.GetCorrFactor(c.kind), 1.0f);
  }
}

namespace {

enum class Road { Size, Rate, Validate };

// A fitted line without fittings or risers, 100 ft, 1 F allowed (the
// minimum-load conditions within their axes).
void fittedLine(CInputs& i, std::int16_t refrigerant, std::int16_t line, float load, float sst,
                float sct) {
  i.Clear();
  i.RefrigerantType(refrigerant);
  i.SizingMethod(SIZING_FIT);
  i.LineType(line);
  i.SystemCapacity(load);
  i.SaturatedSuctionTemp(sst);
  i.SaturatedCondensingTemp(sct);
  i.TotalLineLength(100);
  i.MaxPressureDrop(1);
  i.MLC_LiquidTemperature(90);
  i.MLC_SatSuctionTemp(20);
}

struct RoadCase {
  std::int16_t refrigerant, line;
  float load, sst, sct;
  Road road;
  float size;   // sized (Size), rated or validated (Rate, Validate)
  bool refused; // with 32758 (Size, Rate), as not valid (Validate)
};

// R-410a suction lines of 10 tons at -20 F: 2 5/8 in at 120 F condensing (a
// covered cell); between 120 F and the uncovered 130 F a load correction
// drawn towards 0 would give 2 1/8, 1 3/8, 1 1/8 and 1/2 in at 125, 128, 129
// and 130 F. R-22 liquid at -25/125 F: it would give 1/2 in, whose real drop
// is some 7 F. R-134a suction, 15 tons at -25 F: 4 1/8 in at 100 F (covered
// cells at -30 and -20 F); at 105 F it would give 3 5/8 in.
const RoadCase kRoads[] = {
    {REFRIG_R410A, LINE_SUCTION, 10, -20, 120, Road::Size, 2.625f, false},
    {REFRIG_R410A, LINE_SUCTION, 10, -20, 125, Road::Size, 0, true},
    {REFRIG_R410A, LINE_SUCTION, 10, -20, 129, Road::Size, 0, true},
    {REFRIG_R410A, LINE_SUCTION, 10, -20, 130, Road::Size, 0, true},
    {REFRIG_R410A, LINE_SUCTION, 10, -20, 120, Road::Rate, 2.625f, false},
    {REFRIG_R410A, LINE_SUCTION, 10, -20, 125, Road::Rate, 2.625f, true},
    {REFRIG_R410A, LINE_SUCTION, 10, -20, 120, Road::Validate, 2.625f, false},
    {REFRIG_R410A, LINE_SUCTION, 10, -20, 125, Road::Validate, 2.625f, true},
    {REFRIG_R22, LINE_LIQUID, 10, -25, 125, Road::Size, 0, true},
    {REFRIG_R22, LINE_LIQUID, 10, -25, 125, Road::Rate, 0.875f, true},
    {REFRIG_R22, LINE_LIQUID, 10, -30, 100, Road::Validate, 0.875f, false},
    {REFRIG_R22, LINE_LIQUID, 10, -25, 125, Road::Validate, 0.875f, true},
    {REFRIG_R134A, LINE_SUCTION, 15, -25, 100, Road::Size, 4.125f, false},
    {REFRIG_R134A, LINE_SUCTION, 15, -25, 105, Road::Size, 0, true},
    {REFRIG_R22, LINE_DISCHARGE, 10, -35, 95, Road::Size, 0, true},
    {REFRIG_R22, LINE_DISCHARGE, 10, -35, 95, Road::Rate, 1.125f, true},
    {REFRIG_R22, LINE_SUCTION, 10, -40, 80, Road::Size, 3.125f, false},
    {REFRIG_R22, LINE_SUCTION, 10, -40, 90, Road::Size, 0, true},
};

} // namespace

TEST(UncoveredCells, RefusedOnEveryRoadOnTheEnginesData) {
  for (const RoadCase& c : kRoads) {
    SCOPED_TRACE(::testing::Message()
                 << "refrigerant " << c.refrigerant << " line " << c.line << " at " << c.sst << "/"
                 << c.sct << " road " << static_cast<int>(c.road));
    ServiceProbe probe;
    TestSizing s(probe);
    fittedLine(s.In(), c.refrigerant, c.line, c.load, c.sst, c.sct);
    s.Out().Clear();
    switch (c.road) {
    case Road::Size:
      if (c.refused) {
        EXPECT_ENGINE_ERROR(s.CalcPipeSizes(), ERR_CORR_FACTOR_RANGE, "Lindor.CalcPipeSizes");
      } else {
        s.CalcPipeSizes();
        EXPECT_EQ(s.Out().HorizontalPipeSize(), c.size);
      }
      break;
    case Road::Rate:
      s.Out().HorizontalPipeSize(c.size);
      if (c.refused) {
        EXPECT_ENGINE_ERROR(s.ReCalcPDrop(), ERR_CORR_FACTOR_RANGE, "Lindor.ReCalcPDrop");
      } else {
        EXPECT_NO_THROW(s.ReCalcPDrop());
      }
      break;
    case Road::Validate:
      EXPECT_EQ(s.ValidatePipeOD(static_cast<std::int16_t>(c.size * 1000), HORIZONTAL_PIPE),
                !c.refused);
      break;
    }
  }
}

namespace {

const std::int16_t kFitted[] = {REFRIG_R22, REFRIG_R134A, REFRIG_R410A};

// Sizes the line in s; the horizontal size, or 0 when it is refused.
float sizeOf(TestSizing& s) {
  s.Out().Clear();
  try {
    s.CalcPipeSizes();
  } catch (const lnw::Error&) {
    return 0.0f;
  }
  return s.Out().HorizontalPipeSize();
}

} // namespace

// With everything else fixed, a suction line sized by the fitted curves
// never gets a smaller size as only the condensing temperature rises: every
// fitted refrigerant, -40 to 50 F suction, 80 to 150 F condensing by 1 F.
TEST(UncoveredCells, SuctionSizeNeverFallsAsTheCondensingTemperatureRises) {
  ServiceProbe probe;
  TestSizing s(probe);
  int falls = 0;
  for (std::int16_t r : kFitted) {
    int sized = 0;
    for (int sst = -40; sst <= 50; ++sst) {
      float largest = 0.0f;
      for (int sct = 80; sct <= 150; ++sct) {
        fittedLine(s.In(), r, LINE_SUCTION, 10, static_cast<float>(sst), static_cast<float>(sct));
        const float size = sizeOf(s);
        if (size == 0.0f) continue;
        ++sized;
        if (size < largest && ++falls <= 10)
          ADD_FAILURE() << "refrigerant " << r << " at " << sst << "/" << sct << ": " << size
                        << " in after " << largest << " in";
        largest = std::max(largest, size);
      }
    }
    EXPECT_GT(sized, 4500) << r;
  }
  EXPECT_EQ(falls, 0);
}

// Every fitted line that the engine sizes worked out its drop at a load
// within the system capacity times the span of the covered correction cells
// around its temperatures. The load is read back from the drop: L = a Q^b at
// 0 F subcooling, L = 100 ft x 2 (the length correction at 1 F) / drop.
TEST(UncoveredCells, EverySizedLineCarriesALoadWithinItsCoveredCells) {
  ServiceProbe probe;
  TestSizing s(probe);
  int outside = 0;
  for (std::int16_t r : kFitted)
    for (std::int16_t line : {LINE_SUCTION, LINE_DISCHARGE, LINE_LIQUID})
      for (int sst = -40; sst <= 50; sst += 1)
        for (int sct = 80; sct <= 150; sct += 2) {
          fittedLine(s.In(), r, line, 10, static_cast<float>(sst), static_cast<float>(sct));
          const float size = sizeOf(s);
          if (size == 0.0f) continue;
          const SizingTables& t = s.Tables();
          const FloatTable& corr = line == LINE_SUCTION     ? t.SuctionCapacityCorr
                                   : line == LINE_DISCHARGE ? t.DischargeCapacityCorr
                                                            : t.LiquidCapacityCorr;
          // The cells around the point: the 10 F grid points below and above.
          float low = 1e30f, high = 0.0f;
          for (int rs : {(sst + 40) / 10, (sst + 49) / 10})
            for (int cs : {(sct - 80) / 10, (sct - 71) / 10}) {
              low = std::min(low, corr(rs, cs));
              high = std::max(high, corr(rs, cs));
            }
          const FloatTable& fits = line == LINE_SUCTION     ? t.SuctionCapacityTable
                                   : line == LINE_DISCHARGE ? t.DischargeCapacityTable
                                                            : t.LiquidCapacityTable;
          int p = 0;
          while (t.PipeODs(p) != size)
            ++p;
          const double length = 200.0 / s.Out().HorizontalPDropAsTemp();
          const double load = std::pow(length / fits(p, 0, 1), 1.0 / fits(p, 1, 1));
          const bool within =
              low > 0.0f && load >= 10.0 * low * (1 - 1e-4) && load <= 10.0 * high * (1 + 1e-4);
          if (!within && ++outside <= 10)
            ADD_FAILURE() << describeLine(s.In(), s.Out()) << ": load " << load << ", cells " << low
                          << " to " << high;
        }
  EXPECT_EQ(outside, 0);
}

// A weight on an uncovered cell below a hundredth of the step counts as
// none: every kind reads the covered cell beside it just inside that
// distance and refuses just outside it.
TEST(UncoveredCells, EveryCorrectionKindTakesAWeightBelowAHundredthOfAStepAsNone) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.what);
    ServiceProbe probe;
    TestSizing s(probe);
    setUp(s, c);
    for (float v : {30.0001f, 30.05f, 30.095f}) {
      c.at(s.In(), v);
      // (Along both axes the covered row is read between covered cells.)
      EXPECT_NEAR(s.GetCorrFactor(c.kind), c.onCoveredCell, 2e-3f) << v;
    }
    for (float v : {30.105f, 30.5f}) {
      c.at(s.In(), v);
      EXPECT_ENGINE_ERROR(s.GetCorrFactor(c.kind), c.error, "Lindor.GetCorrFactor");
    }
  }
}

namespace {

// The covered cells of the fitted load corrections beside an uncovered one:
// the cells at the next higher condensing and the next lower suction
// temperature are uncovered (the one below -40 F is off the table).
struct EdgeNode {
  float sst, sct;
};
const EdgeNode kEdgeNodes[] = {{-40, 80}, {-30, 100}, {-20, 120}, {-10, 140}};

// A Fahrenheit temperature shown in degrees Celsius with `decimals` decimals
// and typed back as shown.
float throughCelsius(float f, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double c = std::round((f - 32.0) / 1.8 * scale) / scale;
  return static_cast<float>(c * 1.8 + 32.0);
}

struct NearNode {
  const char* what;
  float dSst, dSct;    // from the node, F
  int celsiusDecimals; // above 0: both temperatures through degrees Celsius
  bool sized;          // sized and rated as the node; otherwise refused
};
const NearNode kNearNodes[] = {
    {"on the node", 0, 0, 0, true},
    {"a hair towards higher condensing", 0, 1e-4f, 0, true},
    {"a hair towards lower suction", -1e-4f, 0, 0, true},
    {"a hair towards both", -1e-4f, 1e-4f, 0, true},
    {"a hair into the covered cells", 1e-4f, -1e-4f, 0, true},
    {"a thousandth towards both", -1e-3f, 1e-3f, 0, true},
    {"a hundredth towards both", -0.01f, 0.01f, 0, true},
    {"just inside the distance", -0.095f, 0.095f, 0, true},
    {"Celsius to four decimals", 0, 0, 4, true},
    {"Celsius as the window shows it", 0, 0, 1, true},
    {"just outside the distance, condensing", 0, 0.105f, 0, false},
    {"just outside the distance, suction", -0.105f, 0, 0, false},
    {"a degree into the uncovered cell", -1, 1, 0, false},
    {"half a step into the uncovered cells", -5, 5, 0, false},
    {"a step further, condensing", 0, 10, 0, false},
    {"a step further, suction", -10, 0, 0, false},
    {"the next Celsius value up", 0, 0.18f, 1, false},
};

} // namespace

// A temperature at a covered node beside an uncovered cell, as typed in
// either unit system (within a hundredth of the 10 F step), is sized and
// rated as the node, for every fitted
// refrigerant and line type; one a little further into the uncovered cell
// is refused. (R-410a suction, 10 tons, -20 F / 120 F: 2 5/8 in.)
TEST(UncoveredCells, ATemperatureTypedAtTheEdgeIsSizedAsTheEdge) {
  ServiceProbe probe;
  TestSizing s(probe);
  for (std::int16_t r : kFitted)
    for (std::int16_t line : {LINE_SUCTION, LINE_DISCHARGE, LINE_LIQUID})
      for (const EdgeNode& n : kEdgeNodes) {
        fittedLine(s.In(), r, line, 10, n.sst, n.sct);
        const float size = sizeOf(s);
        ASSERT_NE(size, 0.0f) << r << " " << line << " " << n.sst << "/" << n.sct;
        const float drop = s.Out().HorizontalPDropAsTemp();
        if (r == REFRIG_R410A && line == LINE_SUCTION && n.sst == -20) {
          EXPECT_EQ(size, 2.625f);
        }
        for (const NearNode& c : kNearNodes) {
          float sst = n.sst + c.dSst;
          float sct = n.sct + c.dSct;
          if (c.celsiusDecimals > 0) {
            sst = throughCelsius(n.sst, c.celsiusDecimals) + c.dSst;
            sct = throughCelsius(n.sct, c.celsiusDecimals) + c.dSct;
          }
          SCOPED_TRACE(::testing::Message()
                       << "refrigerant " << r << " line " << line << " node " << n.sst << "/"
                       << n.sct << ", " << c.what << ": " << sst << "/" << sct);
          fittedLine(s.In(), r, line, 10, sst, sct);
          // Below -40 F suction or 80 F condensing the pair lies off the
          // tables (refused as such).
          const bool onTables = sst >= -40.0f && sct >= 80.0f;
          if (!c.sized || !onTables) {
            EXPECT_ENGINE_ERROR(s.CalcPipeSizes(), ERR_CORR_FACTOR_RANGE, "Lindor.CalcPipeSizes");
            continue;
          }
          // Towards the uncovered cells alone the load is the node's; a
          // Celsius value may lie a little into the covered cells, read
          // between them.
          const bool towardsUncoveredOnly = c.celsiusDecimals == 0 && c.dSst <= 0 && c.dSct >= 0;
          const float within = towardsUncoveredOnly ? 0.0f : 0.01f * drop;
          EXPECT_EQ(sizeOf(s), size);
          EXPECT_NEAR(s.Out().HorizontalPDropAsTemp(), drop, within);
          s.Out().Clear();
          s.Out().HorizontalPipeSize(size);
          EXPECT_NO_THROW(s.ReCalcPDrop());
          EXPECT_NEAR(s.Out().HorizontalPDropAsTemp(), drop, within);
          EXPECT_TRUE(s.ValidatePipeOD(static_cast<std::int16_t>(size * 1000), HORIZONTAL_PIPE));
        }
      }
}

namespace {

// Where the covered temperatures end: the highest condensing temperature at
// a suction temperature and the lowest suction temperature at a condensing
// temperature; kNone where the temperature is off the table.
constexpr float kNone = -999;
struct EdgeAt {
  float temp, edge;
};
const EdgeAt kHighestCondensing[] = {
    {-40, 80},  {-35, 80},  {-30.5f, 80},  {-30.05f, 100}, {-30, 100},  {-25, 100},
    {-20, 120}, {-15, 120}, {-10.5f, 120}, {-10, 140},     {-5, 140},   {-0.05f, 150},
    {0, 150},   {25, 150},  {50, 150},     {-45, kNone},   {55, kNone},
};
const EdgeAt kLowestSuction[] = {
    {80, -40},  {80.05f, -40}, {85, -30}, {100, -30}, {100.05f, -30}, {105, -20},   {120, -20},
    {125, -10}, {140, -10},    {145, 0},  {150, 0},   {75, kNone},    {155, kNone},
};

} // namespace

// The covered temperatures end where the help topic says, for every fitted
// refrigerant and line type: below -30 F suction only 80 F condensing, -30
// to -20 F up to 100 F, -20 to -10 F up to 120 F, -10 to 0 F up to 140 F,
// from 0 F every condensing temperature.
TEST(UncoveredCells, TheEdgeOfTheCoveredTemperatures) {
  for (std::int16_t r : kFitted)
    for (std::int16_t line : {LINE_SUCTION, LINE_DISCHARGE, LINE_LIQUID}) {
      SCOPED_TRACE(::testing::Message() << "refrigerant " << r << " line " << line);
      for (const EdgeAt& e : kHighestCondensing) {
        const FittedCoverage c = CPipeSizing::FittedLoadCoverage(r, line, e.temp, 100);
        EXPECT_EQ(c.HighestCondensingTemp.value_or(kNone), e.edge) << e.temp;
      }
      for (const EdgeAt& e : kLowestSuction) {
        const FittedCoverage c = CPipeSizing::FittedLoadCoverage(r, line, 20, e.temp);
        EXPECT_EQ(c.LowestSuctionTemp.value_or(kNone), e.edge) << e.temp;
      }
    }
  // No fitted-curve data: nothing uncovered, no edge.
  const FittedCoverage none = CPipeSizing::FittedLoadCoverage(REFRIG_R717, LINE_SUCTION, -35, 95);
  EXPECT_FALSE(none.Uncovered);
  EXPECT_FALSE(none.HighestCondensingTemp || none.LowestSuctionTemp);
  EXPECT_FALSE(CPipeSizing::FittedLoadCoverage(REFRIG_R22, 7, -35, 95).Uncovered);
}

namespace {

// lo to hi by 1 F, and 0.05 F either side of each table entry (every 10 F).
std::vector<float> sweepOf(int lo, int hi) {
  std::vector<float> v;
  for (int t = lo; t <= hi; ++t) {
    if (t % 10 == 0 && t > lo) v.push_back(static_cast<float>(t) - 0.05f);
    v.push_back(static_cast<float>(t));
    if (t % 10 == 0 && t < hi) v.push_back(static_cast<float>(t) + 0.05f);
  }
  return v;
}

} // namespace

// The coverage the query gives is the one sizing applies: over -40 to 50 F
// suction and 80 to 150 F condensing by 1 F (and 0.05 F either side of each
// table entry), every fitted refrigerant and line type, a pair is uncovered
// exactly where its load correction is refused, and exactly where it lies
// beyond the edge the query names.
TEST(UncoveredCells, TheCoverageQueriedIsTheCoverageApplied) {
  ServiceProbe probe;
  TestSizing s(probe);
  const std::vector<float> suction = sweepOf(-40, 50);
  const std::vector<float> condensing = sweepOf(80, 150);
  int wrong = 0;
  for (std::int16_t r : kFitted)
    for (std::int16_t line : {LINE_SUCTION, LINE_DISCHARGE, LINE_LIQUID})
      for (float sst : suction)
        for (float sct : condensing) {
          fittedLine(s.In(), r, line, 10, sst, sct);
          s.LoadPipeSizingData();
          bool refused = false;
          try {
            s.GetCorrFactor(CORR_CAPACITY_FIT);
          } catch (const lnw::Error& e) {
            refused = e.number() == ERR_CORR_FACTOR_RANGE;
          }
          const FittedCoverage c = CPipeSizing::FittedLoadCoverage(r, line, sst, sct);
          const bool beyond = !c.HighestCondensingTemp || !c.LowestSuctionTemp ||
                              sct > *c.HighestCondensingTemp + 0.05f ||
                              sst < *c.LowestSuctionTemp - 0.05f;
          if ((c.Uncovered != refused || beyond != refused) && ++wrong <= 10)
            ADD_FAILURE() << "refrigerant " << r << " line " << line << " at " << sst << "/" << sct
                          << ": refused " << refused << ", uncovered " << c.Uncovered
                          << ", beyond the edge " << beyond;
        }
  EXPECT_EQ(wrong, 0);
}
