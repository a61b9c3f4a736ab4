#include "EngineTestSupport.h"

using namespace lnw::engine;
using namespace lnw::engine::test;

namespace {

// Fake saturation curve P = 100 + 2 T and a head of 0.5 psi per foot.
struct Liquid : ::testing::Test {
  ServiceProbe probe;
  TestSizing s{probe};
  void SetUp() override {
    fillR22HandbookSizes(s.Tables());
    fillR22Charge(s.Tables());
    s.In().LineType(LINE_LIQUID);
    s.In().SizingMethod(SIZING_ASHRAE);
    s.In().SaturatedCondensingTemp(100);
  }
};

} // namespace

TEST_F(Liquid, SubcoolingWithRiseAndDrop) {
  const struct {
    float rise, drop, before, after;
  } cases[] = {
      // 20 ft of rise: 2 F of losses (4 psi) + 10 psi of head = 14 psi, 7 F.
      {20, 0, 2, 7},
      // More drop than rise: 4 psi - 15 psi of head gained; below 0 becomes 0.
      {0, 30, 2, 0},
      {10, 6, 2, 3},
      // Neither: kept, and a negative value raised to 0.
      {0, 0, 2, 2},
      {0, 0, -1, 0},
  };
  for (const auto& c : cases) {
    s.In().VerticalRiserLength(c.rise);
    s.In().VerticalDrop(c.drop);
    s.Out().RequiredSubCooling(c.before);
    s.CalcSubCooling(100, 300);
    EXPECT_FLOAT_EQ(s.Out().RequiredSubCooling(), c.after) << c.rise << " " << c.drop;
  }
}

// The charge factors belong to the 14 copper sizes 3/8 to 5 1/8 in; a line
// takes the factor of its own diameter, whatever list is loaded.
TEST_F(Liquid, AddedChargeByDiameter) {
  s.In().TotalLineLength(120);
  s.In().ChargeLineLength(20);
  s.In().ManufacturersCharge(30);
  s.In().SaturatedCondensingTemp(100);
  // 7/8 in (position 3 of the handbook list): factor 2.388, density 1.
  s.CalcAdditionalCharge(0.875f);
  EXPECT_FLOAT_EQ(s.Out().AdditionalCharge(), 23.88f);
  EXPECT_FLOAT_EQ(s.Out().TotalCharge(), 53.88f);
  // 5/8 in: 100 x 1.151 / 10.
  s.CalcAdditionalCharge(0.625f);
  EXPECT_FLOAT_EQ(s.Out().AdditionalCharge(), 11.51f);
  // 105 F liquid: density factor 0.989.
  s.In().SaturatedCondensingTemp(110);
  s.In().SubCooling(5);
  s.CalcAdditionalCharge(0.625f);
  EXPECT_FLOAT_EQ(s.Out().AdditionalCharge(), 100.0f * (0.989f * 1.151f) / 10.0f);
}

TEST_F(Liquid, NoAddedCharge) {
  s.In().ManufacturersCharge(30);
  s.In().TotalLineLength(50);
  s.In().ChargeLineLength(50);
  s.Out().AdditionalCharge(9);
  s.CalcAdditionalCharge(0.875f);
  EXPECT_EQ(s.Out().AdditionalCharge(), 0.0f);
  EXPECT_EQ(s.Out().TotalCharge(), 30.0f);
  s.In().TotalLineLength(150);
  s.In().LineType(LINE_SUCTION);
  s.CalcAdditionalCharge(0.875f);
  EXPECT_EQ(s.Out().AdditionalCharge(), 0.0f);
  EXPECT_EQ(s.Out().TotalCharge(), 30.0f);
}

TEST_F(Liquid, AddedChargeErrors) {
  s.In().TotalLineLength(120);
  s.In().ChargeLineLength(20);
  s.In().SaturatedCondensingTemp(131);
  EXPECT_ENGINE_ERROR(s.CalcAdditionalCharge(0.875f), ERR_TABLE_RANGE,
                      "Lindor.CalcAdditionalCharge");
  s.In().SaturatedCondensingTemp(100);
  EXPECT_ENGINE_ERROR(s.CalcAdditionalCharge(0.75f), ERR_PIPE_NOT_IN_LIST,
                      "Lindor.CalcAdditionalCharge");
  // A copper size beyond the 14 factors (6 1/8 in) has no charge factor.
  fill(s.Tables().PipeODs, {0.5f, 6.125f});
  EXPECT_ENGINE_ERROR(s.CalcAdditionalCharge(6.125f), ERR_TABLE_RANGE,
                      "Lindor.CalcAdditionalCharge");
}

// Steel pipe has no charge factors: every size adds 0, 12 in too.
TEST_F(Liquid, AmmoniaAddsNoCharge) {
  s.In().RefrigerantType(REFRIG_R717);
  s.In().TotalLineLength(120);
  s.In().ManufacturersCharge(12);
  fill(s.Tables().PipeODs, {0.375f, 1.0f, 12.0f});
  s.Tables().ChargeFactorTable.redim(14);
  s.Tables().LiquidDensityTable.redim(17);
  for (float od : {0.375f, 1.0f, 12.0f}) {
    s.CalcAdditionalCharge(od);
    EXPECT_EQ(s.Out().AdditionalCharge(), 0.0f);
    EXPECT_EQ(s.Out().TotalCharge(), 12.0f);
  }
}

namespace {

struct Selection : ::testing::Test {
  ServiceProbe probe;
  TestSizing s{probe};
  void SetUp() override {
    fillR22HandbookSizes(s.Tables());
    fillR22HandbookSuction(s.Tables());
    s.In().SizingMethod(SIZING_ASHRAE);
    s.In().LineType(LINE_SUCTION);
    s.In().SaturatedSuctionTemp(20);
  }
};

} // namespace

TEST_F(Selection, FirstSize) {
  float od = 0, capacity = 0;
  std::int16_t size = 9;
  // Exactly the 7/8 in capacity at 20 F.
  s.GetPipeOD(1.99f, od, capacity, size);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(od, 0.875f);
  EXPECT_EQ(capacity, 1.99f);
  s.GetPipeOD(2.0f, od, capacity, size);
  EXPECT_EQ(size, 4);
  // Nothing needed: the first size that the line offers; 3/8 in has no
  // capacity, and a line sized on it would divide by 0.
  s.GetPipeOD(0.0f, od, capacity, size);
  EXPECT_EQ(size, 1);
  EXPECT_EQ(capacity, 0.4f);
  EXPECT_ENGINE_ERROR(s.GetPipeOD(136.4f, od, capacity, size), ERR_NO_PIPE_LARGE_ENOUGH,
                      "Lindor.GetPipeOD");
  EXPECT_EQ(size, -1);
}

TEST_F(Selection, NextSize) {
  float od = 0, capacity = 0;
  std::int16_t size = 3;
  s.GetNewPipeSize(size, od, capacity);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(od, 1.125f);
  EXPECT_EQ(capacity, 4.02f);
  size = 11;
  EXPECT_ENGINE_ERROR(s.GetNewPipeSize(size, od, capacity), ERR_NO_LARGER_PIPE,
                      "Lindor.GetNewPipeSize");
  EXPECT_EQ(size, 11);
  // From 3/8 in at 0 F: 1/2 in has no capacity and is passed over.
  s.In().SaturatedSuctionTemp(0);
  size = 0;
  s.GetNewPipeSize(size, od, capacity);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(capacity, 0.51f);
}

// The liquid temperatures the added charge is known at, as the engine gives
// them, are where its refusal lies: a line longer than its charge line
// length is sized with its charge from the coldest to the warmest, ends
// included, and refused (32756) a float step beyond either; a line no longer
// than its charge line length adds no charge and is sized at any of them.
TEST(ChargeTemperatures, TheChargeIsRefusedJustBeyondThem) {
  const ChargeTemperatures range = CPipeSizing::ChargeLiquidTemperatures();
  EXPECT_EQ(range.Highest, 130.0f);
  EXPECT_EQ(range.Lowest, -30.0f);
  const float warmer = std::nextafter(range.Highest, 1000.0f);
  const struct Case {
    float condensing, subcooling, length;
    bool sized;
  } cases[] = {
      {range.Highest, 0, 100, true},
      {warmer, 0, 100, false},
      {80, 80 - range.Lowest, 100, true},
      {80, std::nextafter(80 - range.Lowest, 1000.0f), 100, false},
      {warmer, 0, 25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.condensing) + " less " + std::to_string(c.subcooling));
    CPipeSizing sizing;
    CInputs& i = *sizing.clsInputs();
    i.RefrigerantType(REFRIG_R22);
    i.SizingMethod(SIZING_ASHRAE);
    i.LineType(LINE_LIQUID);
    i.SystemCapacity(10);
    i.SaturatedSuctionTemp(40);
    i.SaturatedCondensingTemp(c.condensing);
    i.SubCooling(c.subcooling);
    i.MaxPressureDrop(2);
    i.TotalLineLength(c.length);
    i.CalcCharge(true);
    i.ManufacturersCharge(5);
    i.ChargeLineLength(25);
    if (c.sized) {
      ASSERT_NO_THROW(sizing.CalcPipeSizes());
      EXPECT_EQ(sizing.clsOutputs()->TotalCharge() > 5.0f, c.length > 25);
    } else {
      EXPECT_ENGINE_ERROR(sizing.CalcPipeSizes(), ERR_TABLE_RANGE, "Lindor.CalcPipeSizes");
      // Without the charge the same line is sized.
      i.CalcCharge(false);
      EXPECT_NO_THROW(sizing.CalcPipeSizes());
    }
  }
}
