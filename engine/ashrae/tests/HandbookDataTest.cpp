// Handbook method data of R-22, R-134a and R-717: shapes, the entries the
// tables fix, the completed entries' consistency, and the values worked out
// from the tables by linear interpolation.
#include "../../core/tests/EngineTestSupport.h"
#include "common/Error.h"
#include "engine/SizingTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace lnw::engine {
namespace {

using Loader = void (SizingTables::*)();

double lerp(double x, double x0, double x1, double y0, double y1) {
  return y0 + (x - x0) / (x1 - x0) * (y1 - y0);
}

std::vector<float> row(const FloatTable& t, int i) {
  std::vector<float> out;
  for (int j = 0; j < t.extent(1); ++j)
    out.push_back(t(i, j));
  return out;
}

std::vector<float> column(const FloatTable& t, int j) {
  std::vector<float> out;
  for (int i = 0; i < t.extent(0); ++i)
    out.push_back(t(i, j));
  return out;
}

// A loaded object as the table loading leaves it before a data procedure.
SizingTables withChargeTables() {
  SizingTables s;
  s.ChargeFactorTable.redim(14);
  s.LiquidDensityTable.redim(17);
  return s;
}

TEST(HandbookSizeLists, R22) {
  SizingTables s;
  s.InitR22PipeSizes();
  ASSERT_EQ(s.PipeODs.size(), 12u);
  ASSERT_EQ(s.PipeSizeNames.size(), 12u);
  EXPECT_EQ(s.PipeODs(3), 0.875f);
  EXPECT_EQ(s.PipeSizeNames(3), "7/8\"");
  EXPECT_EQ(s.PipeSizeNamesMetric(3), "22 mm");
  EXPECT_EQ(s.PipeFlowAreas(6), 1.78f);
  EXPECT_EQ(s.PipeSizeNames(11), "4 1/8\"");
  EXPECT_EQ(s.PipeSizeNamesMetric(11), "105 mm");
  for (int i = 0; i < 12; ++i)
    EXPECT_NE(s.PipeODs(i), 0.75f); // no 3/4 in
}

TEST(HandbookSizeLists, R134a) {
  SizingTables s;
  s.InitR134aPipeSizes();
  ASSERT_EQ(s.PipeODs.size(), 13u);
  EXPECT_EQ(s.PipeODs(0), 0.5f);
  EXPECT_EQ(s.PipeSizeNames(3), "1 1/8\"");
  EXPECT_EQ(s.PipeSizeNamesMetric(3), "29 mm");
  EXPECT_EQ(s.PipeFlowAreas(11), 18.665f);
  EXPECT_EQ(s.PipeFlowAreas(12), 26.832f);
  for (int i = 0; i < 13; ++i) {
    EXPECT_NE(s.PipeODs(i), 0.375f);
    EXPECT_NE(s.PipeODs(i), 0.75f);
  }
}

TEST(HandbookSizeLists, R717SteelNominalSizes) {
  SizingTables s;
  s.InitR717PipeSizes();
  ASSERT_EQ(s.PipeODs.size(), 15u);
  EXPECT_EQ(s.PipeSizeNames(2), "3/4\"");
  EXPECT_EQ(s.PipeSizeNamesMetric(2), "19 mm");
  EXPECT_EQ(s.PipeSizeNames(14), "12\"");
  EXPECT_EQ(s.PipeSizeNamesMetric(14), "305 mm");
  EXPECT_EQ(s.PipeODs(14) * 1000.0f, 12000.0f);
  EXPECT_EQ(s.PipeODs(0) * 1000.0f, 375.0f);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(s.PipeFlowAreas(i), 0.0f);
    EXPECT_NE(s.PipeODs(i), 0.625f);
    EXPECT_NE(s.PipeODs(i), 3.5f);
  }
}

TEST(HandbookR22, SuctionTables) {
  SizingTables s;
  s.InitR22SuctionData();
  EXPECT_EQ(s.SuctionTableDeltaT, 2.0f);
  ASSERT_EQ(s.SuctionCapacityTable.extent(0), 12);
  ASSERT_EQ(s.SuctionCapacityTable.extent(1), 5);
  EXPECT_EQ(row(s.SuctionCapacityTable, 0), (std::vector<float>{0, 0, 0, 0, 0}));
  EXPECT_EQ(row(s.SuctionCapacityTable, 1), (std::vector<float>{0, 0, 0, 0.4f, 0.6f}));
  EXPECT_EQ(row(s.SuctionCapacityTable, 2), (std::vector<float>{0, 0.32f, 0.51f, 0.76f, 1.1f}));
  EXPECT_EQ(row(s.SuctionCapacityTable, 11),
            (std::vector<float>{36.8f, 59.6f, 92.2f, 136.3f, 194.3f}));
  // 1/2 in at 10 F: halfway between 0 at 0 F and 0.4 at 20 F.
  EXPECT_NEAR(lerp(10, 0, 20, s.SuctionCapacityTable(1, 2), s.SuctionCapacityTable(1, 3)), 0.2,
              1e-7);
  ASSERT_EQ(s.CondensingTempAxis.size(), 8u);
  EXPECT_EQ(s.SuctionCapacityCorr(3), 1.0f); // 105 F
  EXPECT_NEAR(lerp(85, 80, 90, s.SuctionCapacityCorr(0), s.SuctionCapacityCorr(1)), 1.09, 1e-6);

  ASSERT_EQ(s.MinCapSuctionTable.extent(0), 5);
  ASSERT_EQ(s.MinCapSuctionTable.extent(1), 12);
  ASSERT_EQ(s.MinCapSuctionTable.extent(2), 3);
  for (int t = 0; t < 5; ++t)
    for (int h = 0; h < 3; ++h)
      EXPECT_EQ(s.MinCapSuctionTable(t, 0, h), 0.0f);
  const float given[][3] = {{0.067f, 0.065f, 0.066f},
                            {16.4f, 16.1f, 16.3f},
                            {0.167f, 0.165f, 0.165f},
                            {41.3f, 40.7f, 40.7f}};
  for (int h = 0; h < 3; ++h) {
    EXPECT_EQ(s.MinCapSuctionTable(0, 1, h), given[0][h]);
    EXPECT_EQ(s.MinCapSuctionTable(0, 11, h), given[1][h]);
    EXPECT_EQ(s.MinCapSuctionTable(4, 1, h), given[2][h]);
    EXPECT_EQ(s.MinCapSuctionTable(4, 11, h), given[3][h]);
  }
  EXPECT_EQ(s.MinCapLiquidTempCorr.size(), 10u);
  EXPECT_EQ(s.MinCapLiquidTempCorr(4), 1.0f); // 90 F
  // A suction load touches neither the discharge nor the charge tables.
  EXPECT_EQ(s.DischargeCapacityTable.size(), 0u);
  EXPECT_EQ(s.ChargeFactorTable.size(), 0u);
  EXPECT_EQ(s.SubCoolingLevels.size(), 0u);
}

TEST(HandbookR22, DischargeTables) {
  SizingTables s;
  s.InitR22SuctionData();
  const std::vector<float> suction = s.SuctionCapacityTable.values();
  s.InitR22DischargeData();
  EXPECT_EQ(s.SuctionCapacityTable.values(), suction);
  EXPECT_EQ(s.DischargeTableDeltaT, 1.0f);
  ASSERT_EQ(s.DischargeCapacityTable.extent(0), 12);
  ASSERT_EQ(s.DischargeCapacityTable.extent(1), 2);
  EXPECT_EQ(row(s.DischargeCapacityTable, 0), (std::vector<float>{0, 0}));
  EXPECT_EQ(row(s.DischargeCapacityTable, 1), (std::vector<float>{0.75f, 0.85f}));
  EXPECT_EQ(row(s.DischargeCapacityTable, 11), (std::vector<float>{251.1f, 284.4f}));
  EXPECT_EQ(s.DischargeCapacityCorr(3), 1.0f);
  EXPECT_NEAR(lerp(85, 80, 90, s.DischargeCapacityCorr(0), s.DischargeCapacityCorr(1)), 0.835,
              1e-6);
  for (int t = 0; t < 5; ++t)
    for (int h = 0; h < 3; ++h)
      EXPECT_EQ(s.MinCapDischargeTable(t, 0, h), 0.0f);
  const float given[][3] = {{0.235f, 0.223f, 0.215f},
                            {57.9f, 54.9f, 52.9f},
                            {0.257f, 0.239f, 0.225f},
                            {63.3f, 58.9f, 55.5f}};
  for (int h = 0; h < 3; ++h) {
    EXPECT_EQ(s.MinCapDischargeTable(0, 1, h), given[0][h]);
    EXPECT_EQ(s.MinCapDischargeTable(0, 11, h), given[1][h]);
    EXPECT_EQ(s.MinCapDischargeTable(4, 1, h), given[2][h]);
    EXPECT_EQ(s.MinCapDischargeTable(4, 11, h), given[3][h]);
  }
  EXPECT_EQ(s.MinCapSuctionTempCorr(3), 1.0f); // 20 F
}

TEST(HandbookR22, LiquidTablesAndCharge) {
  SizingTables s = withChargeTables();
  s.InitR22LiquidData();
  EXPECT_EQ(s.LiquidTableDeltaT, 1.0f);
  ASSERT_EQ(s.LiquidCapacityTable.size(), 12u);
  EXPECT_EQ(s.LiquidCapacityTable(0), 1.53f);
  EXPECT_EQ(s.LiquidCapacityTable(3), 18.2f);
  EXPECT_EQ(s.LiquidCapacityTable(11), 1263.2f);
  for (int i = 0; i < 12; ++i)
    EXPECT_GT(s.LiquidCapacityTable(i), 0.0f);
  EXPECT_EQ(s.LiquidDensityTable(3), 1.0f); // 100 F
  const double density = lerp(105, 110, 100, s.LiquidDensityTable(2), s.LiquidDensityTable(3));
  EXPECT_NEAR(density, 0.989, 1e-6);
  // The 14 factors follow the copper sizes 3/8 to 5 1/8 in: entry 3 is the
  // 3/4 in factor, entry 4 the 7/8 in one.
  EXPECT_EQ(s.ChargeFactorTable(3), 1.719f);
  EXPECT_EQ(s.ChargeFactorTable(4), 2.388f);
  // The same charge tables as the fitted-curve data of R-22.
  SizingTables fitted;
  fitted.InitR22LiquidDataFit();
  EXPECT_EQ(s.ChargeFactorTable.values(), fitted.ChargeFactorTable.values());
  EXPECT_EQ(s.LiquidDensityTable.values(), fitted.LiquidDensityTable.values());
}

TEST(HandbookData, LiquidLoadWithoutChargeTablesFailsWithItsSource) {
  struct Case {
    Loader load;
    const char* source;
  } cases[] = {{&SizingTables::InitR22LiquidData, "Lindor.InitR22LiquidData"},
               {&SizingTables::InitR134aLiquidData, "Lindor.InitR134aLiquidData"}};
  for (const auto& c : cases) {
    SizingTables s;
    try {
      (s.*c.load)();
      ADD_FAILURE() << c.source << " raised nothing";
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), kErrSubscript);
      EXPECT_EQ(e.source(), c.source);
    }
  }
}

TEST(HandbookR134a, SuctionAndDischargeTables) {
  SizingTables s;
  s.InitR134aSuctionData();
  ASSERT_EQ(s.SuctionCapacityTable.extent(0), 13);
  ASSERT_EQ(s.SuctionCapacityTable.extent(1), 5);
  EXPECT_EQ(row(s.SuctionCapacityTable, 0),
            (std::vector<float>{0.14f, 0.18f, 0.23f, 0.29f, 0.35f}));
  EXPECT_EQ(row(s.SuctionCapacityTable, 6),
            (std::vector<float>{8.34f, 10.6f, 13.3f, 16.5f, 20.2f}));
  EXPECT_EQ(row(s.SuctionCapacityTable, 12), (std::vector<float>{143, 181, 226, 280, 342}));
  for (float v : s.SuctionCapacityTable.values())
    EXPECT_GT(v, 0.0f);
  EXPECT_EQ(s.SuctionCapacityCorr(3), 1.0f);
  EXPECT_EQ(s.SuctionCapacityCorr(6), 0.834f); // 130 F
  ASSERT_EQ(s.MinCapSuctionTable.extent(1), 13);
  const struct {
    int t, p, h;
    float v;
  } given[] = {{0, 0, 0, 0.089f}, {0, 0, 2, 0.072f}, {4, 0, 0, 0.128f}, {4, 0, 2, 0.114f},
               {0, 6, 0, 4.06f},  {0, 6, 2, 3.28f},  {4, 6, 0, 5.87f},  {4, 6, 2, 5.21f},
               {0, 10, 0, 22.1f}, {0, 10, 2, 17.8f}, {4, 10, 0, 31.8f}, {4, 10, 2, 28.3f}};
  for (const auto& g : given)
    EXPECT_EQ(s.MinCapSuctionTable(g.t, g.p, g.h), g.v);
  for (int t = 0; t < 5; ++t)
    for (int p = 0; p < 13; ++p)
      for (int h = 0; h < 3; ++h)
        EXPECT_EQ(s.MinCapSuctionTable(t, p, h) == 0.0f, p >= 11);
  EXPECT_EQ(s.MinCapLiquidTempCorr(4), 1.0f);  // 90 F
  EXPECT_EQ(s.MinCapLiquidTempCorr(9), 0.67f); // 140 F

  s.InitR134aDischargeData();
  ASSERT_EQ(s.DischargeCapacityTable.extent(1), 3);
  EXPECT_EQ(row(s.DischargeCapacityTable, 0), (std::vector<float>{0.54f, 0.57f, 0.59f}));
  EXPECT_EQ(row(s.DischargeCapacityTable, 6), (std::vector<float>{30.8f, 32.4f, 34}));
  EXPECT_EQ(row(s.DischargeCapacityTable, 12), (std::vector<float>{518, 545, 571}));
  for (float v : s.DischargeCapacityTable.values())
    EXPECT_GT(v, 0.0f);
  EXPECT_EQ(s.DischargeCapacityCorr(3), 1.0f);
  EXPECT_EQ(s.DischargeCapacityCorr(6), 1.156f);
  const struct {
    int t, p, h;
    float v;
  } givenD[] = {{0, 0, 0, 0.199f}, {0, 0, 2, 0.176f}, {4, 0, 0, 0.212f}, {4, 0, 2, 0.184f},
                {0, 6, 0, 9.12f},  {0, 6, 2, 8.04f},  {4, 6, 0, 9.69f},  {4, 6, 2, 8.44f},
                {0, 10, 0, 49.5f}, {0, 10, 2, 43.6f}, {4, 10, 0, 52.6f}, {4, 10, 2, 45.8f}};
  for (const auto& g : givenD)
    EXPECT_EQ(s.MinCapDischargeTable(g.t, g.p, g.h), g.v);
  for (int t = 0; t < 5; ++t)
    for (int p = 0; p < 13; ++p)
      for (int h = 0; h < 3; ++h)
        EXPECT_EQ(s.MinCapDischargeTable(t, p, h) == 0.0f, p >= 11);
  EXPECT_EQ(s.MinCapSuctionTempCorr.values(), (std::vector<float>{0.96f, 1, 1.04f}));
}

TEST(HandbookR134a, LiquidTablesAndCharge) {
  SizingTables s = withChargeTables();
  s.InitR134aLiquidData();
  ASSERT_EQ(s.LiquidCapacityTable.size(), 13u);
  EXPECT_EQ(s.LiquidCapacityTable(0), 2.79f);
  EXPECT_EQ(s.LiquidCapacityTable(6), 163.0f);
  EXPECT_EQ(s.LiquidCapacityTable(10), 971.0f);
  for (int i = 0; i < 13; ++i)
    EXPECT_EQ(s.LiquidCapacityTable(i) == 0.0f, i >= 11);
  EXPECT_EQ(s.ChargeFactorTable(0), 0.391f);
  EXPECT_EQ(s.ChargeFactorTable(2), 1.169f); // 5/8 in
  EXPECT_EQ(s.ChargeFactorTable(4), 2.426f); // 7/8 in
  EXPECT_EQ(s.LiquidDensityTable(3), 1.0f);  // 100 F
  EXPECT_EQ(s.LiquidDensityTable(4), 1.0f);  // 90 F
  // The same charge tables as the fitted-curve data of R-134a.
  SizingTables fitted;
  fitted.InitR134aLiquidDataFit();
  EXPECT_EQ(s.ChargeFactorTable.values(), fitted.ChargeFactorTable.values());
  EXPECT_EQ(s.LiquidDensityTable.values(), fitted.LiquidDensityTable.values());
}

// The added charge of a 7/8 in liquid line 100 ft beyond the charge line
// length at 100 F liquid (density factor 1), as the engine works it out on
// the loaded handbook data: 100 x 2.388 / 10 = 23.88 lb for R-22 and
// 100 x 2.426 / 10 = 24.26 lb for R-134a. The engine takes the factor of the
// line's own diameter. Read by the size's position in the handbook list
// instead, 7/8 in would get the 3/4 in factor in the R-22 list (no 3/4 in,
// position 3: 17.19 lb) and the 5/8 in factor in the R-134a list (from
// 1/2 in, position 2: 11.69 lb), a charge for another pipe than the one laid.
TEST(HandbookData, AddedChargeOfASevenEighthsInchLine) {
  struct Case {
    std::int16_t refrigerant;
    float charge;
  } cases[] = {{REFRIG_R22, 23.88f}, {REFRIG_R134A, 24.26f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refrigerant);
    test::ServiceProbe probe;
    test::TestSizing sizing(probe);
    CInputs& i = sizing.In();
    i.RefrigerantType(c.refrigerant);
    i.SizingMethod(SIZING_ASHRAE);
    i.LineType(LINE_LIQUID);
    i.SaturatedCondensingTemp(100);
    i.SubCooling(0);
    i.ChargeLineLength(25);
    i.TotalLineLength(125);
    i.ManufacturersCharge(10);
    ASSERT_TRUE(sizing.LoadPipeSizingData());
    sizing.CalcAdditionalCharge(0.875f);
    EXPECT_FLOAT_EQ(sizing.Out().AdditionalCharge(), c.charge);
    EXPECT_FLOAT_EQ(sizing.Out().TotalCharge(), 10.0f + c.charge);
  }
}

TEST(HandbookR717, Tables) {
  SizingTables s = withChargeTables();
  s.InitR717SuctionData();
  EXPECT_EQ(s.SuctionTableDeltaT, 1.0f);
  ASSERT_EQ(s.SuctionCapacityTable.extent(0), 15);
  EXPECT_EQ(row(s.SuctionCapacityTable, 0), (std::vector<float>{0, 0, 0, 0, 0}));
  EXPECT_EQ(row(s.SuctionCapacityTable, 1), (std::vector<float>{0, 0, 0, 0, 0}));
  EXPECT_EQ(row(s.SuctionCapacityTable, 2), (std::vector<float>{0, 0, 0, 2.6f, 3.8f}));
  EXPECT_EQ(row(s.SuctionCapacityTable, 3), (std::vector<float>{0, 2.1f, 3.4f, 5.2f, 7.6f}));
  EXPECT_EQ(row(s.SuctionCapacityTable, 14),
            (std::vector<float>{981.6f, 1644.5f, 2612.4f, 3963.5f, 5764.6f}));
  for (int p = 4; p < 15; ++p)
    for (int t = 0; t < 5; ++t)
      EXPECT_GT(s.SuctionCapacityTable(p, t), 0.0f);
  // 3/4 in at 10 F: halfway between 0 and 2.6.
  EXPECT_NEAR(lerp(10, 0, 20, s.SuctionCapacityTable(2, 2), s.SuctionCapacityTable(2, 3)), 1.3,
              1e-6);
  EXPECT_EQ(s.SuctionCapacityCorr(2), 1.0f); // 90 F
  EXPECT_NEAR(lerp(85, 80, 90, s.SuctionCapacityCorr(1), s.SuctionCapacityCorr(2)), 1.01, 1e-6);
  for (const FloatTable* t :
       {&s.MinCapSuctionTempAxis, &s.MinCapSuctionSuperheatAxis, &s.MinCapSuctionTable,
        &s.LiquidTempCorrAxis, &s.MinCapLiquidTempCorr})
    EXPECT_EQ(t->values(), std::vector<float>{0.0f});
  EXPECT_EQ(s.MinCapSuctionTable.rank(), 3);

  s.InitR717DischargeData();
  ASSERT_EQ(s.DischargeCapacityTable.extent(1), 1);
  EXPECT_EQ(s.DischargeTableTempAxis.values(), std::vector<float>{20.0f});
  const auto d = column(s.DischargeCapacityTable, 0);
  EXPECT_EQ(d[0], 0.0f);
  EXPECT_EQ(d[1], 3.1f);
  EXPECT_EQ(d[12], 3623.0f);
  EXPECT_EQ(d[13], 0.0f);
  EXPECT_EQ(d[14], 0.0f);
  for (int p = 1; p <= 12; ++p)
    EXPECT_GT(d[static_cast<std::size_t>(p)], 0.0f);
  EXPECT_NEAR(lerp(85, 80, 90, s.DischargeCapacityCorr(1), s.DischargeCapacityCorr(2)), 0.945,
              1e-6);
  EXPECT_EQ(s.MinCapDischargeTable.values(), std::vector<float>{0.0f});
  EXPECT_EQ(s.MinCapSuctionTempCorr.values(), std::vector<float>{0.0f});

  s.InitR717LiquidData();
  EXPECT_EQ(s.LiquidTableDeltaT, 0.7f);
  ASSERT_EQ(s.LiquidCapacityTable.size(), 15u);
  EXPECT_EQ(s.LiquidCapacityTable(0), 12.1f);
  EXPECT_EQ(s.LiquidCapacityTable(1), 24.0f);
  EXPECT_EQ(s.LiquidCapacityTable(9), 4662.1f);
  for (int p = 0; p < 15; ++p)
    EXPECT_EQ(s.LiquidCapacityTable(p) == 0.0f, p >= 10);
  // No charge data.
  for (float v : s.ChargeFactorTable.values())
    EXPECT_EQ(v, 0.0f);
  for (float v : s.LiquidDensityTable.values())
    EXPECT_EQ(v, 0.0f);
}

// The completed entries rise with the pipe size wherever a size is offered,
// and the suction capacities and riser minimum capacities with the
// temperature.
TEST(HandbookData, CompletedTablesAreConsistent) {
  struct Case {
    const char* name;
    Loader load;
    FloatTable SizingTables::*table;
    bool minCap;
  } cases[] = {
      {"R-22 suction", &SizingTables::InitR22SuctionData, &SizingTables::SuctionCapacityTable,
       false},
      {"R-22 discharge", &SizingTables::InitR22DischargeData, &SizingTables::DischargeCapacityTable,
       false},
      {"R-134a suction", &SizingTables::InitR134aSuctionData, &SizingTables::SuctionCapacityTable,
       false},
      {"R-134a discharge", &SizingTables::InitR134aDischargeData,
       &SizingTables::DischargeCapacityTable, false},
      {"R-717 suction", &SizingTables::InitR717SuctionData, &SizingTables::SuctionCapacityTable,
       false},
      {"R-717 discharge", &SizingTables::InitR717DischargeData,
       &SizingTables::DischargeCapacityTable, false},
      {"R-22 suction risers", &SizingTables::InitR22SuctionData, &SizingTables::MinCapSuctionTable,
       true},
      {"R-22 hot-gas risers", &SizingTables::InitR22DischargeData,
       &SizingTables::MinCapDischargeTable, true},
      {"R-134a suction risers", &SizingTables::InitR134aSuctionData,
       &SizingTables::MinCapSuctionTable, true},
      {"R-134a hot-gas risers", &SizingTables::InitR134aDischargeData,
       &SizingTables::MinCapDischargeTable, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SizingTables s;
    (s.*c.load)();
    const FloatTable& t = s.*c.table;
    if (!c.minCap) {
      for (int p = 1; p < t.extent(0); ++p)
        for (int j = 0; j < t.extent(1); ++j)
          if (t(p, j) != 0.0f && t(p - 1, j) != 0.0f) {
            EXPECT_GT(t(p, j), t(p - 1, j)) << p << "," << j;
          }
      if (c.load == &SizingTables::InitR22SuctionData ||
          c.load == &SizingTables::InitR134aSuctionData ||
          c.load == &SizingTables::InitR717SuctionData)
        for (int p = 0; p < t.extent(0); ++p)
          for (int j = 1; j < t.extent(1); ++j)
            if (t(p, j - 1) != 0.0f) {
              EXPECT_GT(t(p, j), t(p, j - 1)) << p << "," << j;
            }
    } else {
      for (int i = 0; i < t.extent(0); ++i)
        for (int p = 1; p < t.extent(1); ++p)
          for (int h = 0; h < t.extent(2); ++h)
            if (t(i, p - 1, h) != 0.0f && t(i, p, h) != 0.0f) {
              EXPECT_GT(t(i, p, h), t(i, p - 1, h)) << i << "," << p << "," << h;
            }
    }
  }
  // Liquid capacities rise with the size.
  for (Loader load : {&SizingTables::InitR22LiquidData, &SizingTables::InitR134aLiquidData,
                      &SizingTables::InitR717LiquidData}) {
    SizingTables s = withChargeTables();
    (s.*load)();
    for (int p = 1; p < static_cast<int>(s.LiquidCapacityTable.size()); ++p)
      if (s.LiquidCapacityTable(p) != 0.0f) {
        EXPECT_GT(s.LiquidCapacityTable(p), s.LiquidCapacityTable(p - 1));
      }
  }
}

TEST(HandbookData, ReloadingGivesTheSameTables) {
  SizingTables a, b;
  a.InitR134aSuctionData();
  a.InitR22SuctionData();
  b.InitR22SuctionData();
  EXPECT_EQ(a.SuctionCapacityTable.values(), b.SuctionCapacityTable.values());
  EXPECT_EQ(a.SuctionCapacityTable.extent(0), 12);
  EXPECT_EQ(a.MinCapSuctionTable.values(), b.MinCapSuctionTable.values());
  EXPECT_EQ(a.CondensingTempAxis.values(), b.CondensingTempAxis.values());
}

} // namespace
} // namespace lnw::engine
