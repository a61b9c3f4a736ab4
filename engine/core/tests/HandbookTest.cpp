#include "EngineTestSupport.h"

#include <cmath>

using namespace lnw::engine;
using namespace lnw::engine::test;

namespace {

// R-22 handbook suction tables; minimum capacities set to 0.5 x position
// (+ offset) tons at every temperature and superheat.
struct Handbook : ::testing::Test {
  ServiceProbe probe;
  TestSizing s{probe};
  void SetUp() override {
    fillR22HandbookSizes(s.Tables());
    fillR22HandbookSuction(s.Tables());
    s.In().SizingMethod(SIZING_ASHRAE);
    s.In().LineType(LINE_SUCTION);
    s.In().SaturatedSuctionTemp(20);
    s.In().MLC_SatSuctionTemp(20);
    s.In().MLC_SuctionSuperheat(30);
  }
  void minCapacities(float offset) {
    FloatTable& t = s.Tables().MinCapSuctionTable;
    for (int i = 0; i < 5; ++i)
      for (int p = 0; p < 12; ++p)
        for (int h = 0; h < 3; ++h)
          t(i, p, h) = p == 0 ? offset : 0.5f * static_cast<float>(p) + offset;
  }
};

} // namespace

TEST_F(Handbook, TableCapacityBySuctionTemperature) {
  const struct {
    float sst;
    std::int16_t size;
    float expected;
  } cases[] = {{10, 1, 0.2f},    {0, 1, 0.0f},  {-40, 1, 0.0f},  {-40, 11, 36.8f},
               {40, 11, 194.3f}, {40, 0, 0.0f}, {-10, 2, 0.415f}};
  for (const auto& c : cases) {
    s.In().SaturatedSuctionTemp(c.sst);
    EXPECT_FLOAT_EQ(s.GetTableCapacity(c.size), c.expected) << c.sst << " " << c.size;
  }
  s.In().SaturatedSuctionTemp(41);
  EXPECT_ENGINE_ERROR(s.GetTableCapacity(3), ERR_TABLE_RANGE, "Lindor.GetTableCapacity");
  s.In().LineType(7);
  EXPECT_EQ(s.GetTableCapacity(3), 0.0f);
}

// The discharge table, too, is read at the saturated suction temperature.
TEST_F(Handbook, DischargeCapacityFollowsTheSuctionTemperature) {
  SizingTables& t = s.Tables();
  fill(t.DischargeTableTempAxis, {-40, 40});
  t.DischargeCapacityTable.redim(12, 2);
  t.DischargeCapacityTable(1, 0) = 0.75f;
  t.DischargeCapacityTable(1, 1) = 0.85f;
  s.In().LineType(LINE_DISCHARGE);
  s.In().SaturatedSuctionTemp(0);
  s.In().SaturatedCondensingTemp(80);
  EXPECT_FLOAT_EQ(s.GetTableCapacity(1), 0.8f);
  s.In().SaturatedCondensingTemp(140);
  EXPECT_FLOAT_EQ(s.GetTableCapacity(1), 0.8f);
  s.In().SaturatedSuctionTemp(40);
  EXPECT_FLOAT_EQ(s.GetTableCapacity(1), 0.85f);
}

TEST_F(Handbook, LiquidCapacityAsStored) {
  fill(s.Tables().LiquidCapacityTable,
       {1.53f, 3.74f, 7.03f, 18.2f, 37.5f, 65.4f, 103.5f, 214.4f, 378.6f, 603.6f, 896.3f, 1263.2f});
  s.In().LineType(LINE_LIQUID);
  s.In().SaturatedSuctionTemp(-100); // not read
  EXPECT_EQ(s.GetTableCapacity(0), 1.53f);
  EXPECT_EQ(s.GetTableCapacity(3), 18.2f);
}

TEST(HandbookDeltaT, PowerLaw) {
  // Load equal to the corrected capacity over 100 ft gives the table drop.
  EXPECT_FLOAT_EQ(TestSizing::GetDeltaT(100, 12, 10, 1.2f, 2), 2.0f);
  EXPECT_FLOAT_EQ(TestSizing::GetDeltaT(100, 24, 10, 1.2f, 2),
                  static_cast<float>(2.0 * std::pow(2.0, 1.8)));
  EXPECT_NEAR(TestSizing::GetDeltaT(100, 24, 10, 1.2f, 2) / 2.0f, 3.48f, 0.005f);
  EXPECT_FLOAT_EQ(TestSizing::GetDeltaT(200, 12, 10, 1.2f, 2), 4.0f);
  EXPECT_ENGINE_ERROR(TestSizing::GetDeltaT(100, 12, 0, 1, 2), lnw::kErrDivisionByZero,
                      "Lindor.GetDeltaT");
}

// Minimum capacities of 0.5 x position tons (times the correction); from the
// horizontal size down, the first size that the line offers whose minimum
// capacity is at most the minimum load.
TEST_F(Handbook, SingleRiserSizing) {
  minCapacities(0.0f);
  const struct {
    float sst, load;
    std::int16_t horizontal;
    float correction;
    std::int16_t riser; // -1: no riser
    float capacity;
  } cases[] = {
      // 2.2 tons: position 4 (1 1/8 in), 2 tons.
      {20, 2.2f, 11, 1.0f, 4, 2.0f},
      // A horizontal size that already qualifies is the riser.
      {20, 2.2f, 3, 1.0f, 3, 1.5f},
      // The correction multiplies the table value: 0.5 x 4 x 0.9 = 1.8 at
      // position 4, 0.5 x 5 x 0.9 = 2.25 at position 5.
      {20, 2.2f, 11, 0.9f, 4, 1.8f},
      // A minimum capacity on a table node equal to the load is carried.
      {20, 2.0f, 11, 1.0f, 4, 2.0f},
      // 1/2 in (0.5 tons), whose line capacity is 0.4 tons at 20 F ...
      {20, 0.6f, 11, 1.0f, 1, 0.5f},
      // ... but none at -10 F, nor has 3/8 in: the walk steps past both.
      {-10, 0.6f, 11, 1.0f, -1, 0},
      // 5/8 in, which the line offers at -10 F, at exactly its 1 ton.
      {-10, 1.0f, 11, 1.0f, 2, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sst << " F, " << c.load << " tons");
    s.In().SaturatedSuctionTemp(c.sst);
    s.In().MLC_MinimumCapacity(c.load);
    std::int16_t riser = 9;
    if (c.riser < 0) {
      EXPECT_ENGINE_ERROR(s.GetSingleRiser(c.horizontal, c.correction, true, riser),
                          ERR_NO_RISER_SOLUTION, "Lindor.GetSingleRiser");
      EXPECT_EQ(riser, -1);
      continue;
    }
    s.GetSingleRiser(c.horizontal, c.correction, true, riser);
    EXPECT_EQ(riser, c.riser);
    EXPECT_EQ(s.Out().VerticalAPipeSize(), s.Tables().PipeODs(c.riser));
    EXPECT_FLOAT_EQ(s.Out().RequiredMinimumCapacity(), c.capacity);
  }
}

TEST_F(Handbook, SingleRiserWithoutSolution) {
  // Every size, 3/8 in included, needs more than the minimum load.
  minCapacities(0.25f);
  s.In().MLC_MinimumCapacity(0.1f);
  std::int16_t riser = 9;
  EXPECT_ENGINE_ERROR(s.GetSingleRiser(11, 1.0f, true, riser), ERR_NO_RISER_SOLUTION,
                      "Lindor.GetSingleRiser");
  EXPECT_EQ(riser, -1);
  // A walk that reaches a size without oil-return data (0) stops there and fails.
  minCapacities(0.0f);
  EXPECT_ENGINE_ERROR(s.GetSingleRiser(11, 1.0f, true, riser), ERR_NO_RISER_SOLUTION,
                      "Lindor.GetSingleRiser");
}

TEST_F(Handbook, SingleRiserRating) {
  minCapacities(0.0f);
  s.In().MLC_MinimumCapacity(0.1f);
  std::int16_t riser = 7;
  s.GetSingleRiser(11, 1.0f, false, riser);
  EXPECT_EQ(riser, 7);
  EXPECT_EQ(s.Out().RequiredMinimumCapacity(), 3.5f);
  riser = 0;
  EXPECT_ENGINE_ERROR(s.GetSingleRiser(11, 1.0f, false, riser), ERR_NO_RISER_SOLUTION,
                      "Lindor.GetSingleRiser");
}

TEST_F(Handbook, RiserConditionsOffTheAxes) {
  minCapacities(0.0f);
  std::int16_t riser = 0;
  s.In().MLC_SuctionSuperheat(55);
  EXPECT_ENGINE_ERROR(s.GetSingleRiser(11, 1.0f, true, riser), ERR_RISER_CONDITIONS,
                      "Lindor.GetSingleRiser");
  s.In().MLC_SuctionSuperheat(30);
  s.In().MLC_SatSuctionTemp(-41);
  EXPECT_ENGINE_ERROR(s.GetSingleRiser(11, 1.0f, true, riser), ERR_RISER_CONDITIONS,
                      "Lindor.GetSingleRiser");
}

TEST_F(Handbook, MinimumCapacityInterpolatedInTemperatureThenSuperheat) {
  // 1/2 in: at -40 F 0.067, 0.065, 0.066; at 40 F 0.167, 0.165, 0.165.
  // On an axis of those two temperatures, at 0 F and 20 F superheat:
  // (0.117 + 0.115) / 2 = 0.116.
  SizingTables& t = s.Tables();
  fill(t.MinCapSuctionTempAxis, {-40, 40});
  t.MinCapSuctionTable.redim(2, 12, 3);
  const float cold[] = {0.067f, 0.065f, 0.066f};
  const float warm[] = {0.167f, 0.165f, 0.165f};
  for (int h = 0; h < 3; ++h) {
    t.MinCapSuctionTable(0, 1, h) = cold[h];
    t.MinCapSuctionTable(1, 1, h) = warm[h];
  }
  s.In().MLC_SatSuctionTemp(0);
  s.In().MLC_SuctionSuperheat(20);
  std::int16_t riser = 1;
  s.GetSingleRiser(11, 1.0f, false, riser);
  EXPECT_NEAR(s.Out().RequiredMinimumCapacity(), 0.116f, 1e-6);
}

TEST_F(Handbook, DoubleRiserChoosesRiserBByFlowArea) {
  s.In().TotalLineLength(100);
  s.In().VerticalRiserLength(20);
  s.In().SystemCapacity(20);
  s.In().DoubleRiserType(RISER_METHOD_B_U_BEND);
  s.Out().HorizontalPipeSize(2.125f);
  s.Out().VerticalAPipeSize(0.875f);
  std::int16_t riserB = 0;
  const float capacityA = s.GetTableCapacity(3);
  // Needed area 3.094 - 0.484 = 2.61 sq in: 2 1/8 in (3.094) is the first that has it.
  s.GetDoubleRiser(7, 3, riserB, 1.0f, capacityA, 2.0f, true);
  EXPECT_EQ(riserB, 7);
  EXPECT_EQ(s.Out().VerticalBPipeSize(), 2.125f);
  EXPECT_EQ(s.Out().VerticalBPDropAsTemp(), s.Out().VerticalAPDropAsTemp());
  // The split gives both risers about the same drop under the 1.8-power law.
  CLineLength& lengths = s.LineLength();
  const float leA = lengths.EquivalentLength(EQL_RISER_A);
  const float leB = lengths.EquivalentLength(EQL_RISER_B);
  const double dropA = s.Out().VerticalAPDropAsTemp();
  const float capacityB = s.GetTableCapacity(7);
  const double loadA = 20.0 * std::pow(dropA / (leA / 100.0 * 2.0), 1 / 1.8) * capacityA / 20.0;
  const double dropB = std::pow((20.0 - loadA) / capacityB, 1.8) * leB / 100.0 * 2.0;
  EXPECT_NEAR(dropB / dropA, 1.0, 0.05);
  // A size that the line does not offer (no capacity at the design
  // temperature) is no riser B: the next larger size with the area is.
  FloatTable& capacities = s.Tables().SuctionCapacityTable;
  for (int k = 0; k <= capacities.upper(1); ++k)
    capacities(7, k) = 0.0f;
  s.GetDoubleRiser(7, 3, riserB, 1.0f, capacityA, 2.0f, true);
  EXPECT_EQ(riserB, 8);
  EXPECT_EQ(s.Out().VerticalBPipeSize(), 2.625f);
}

TEST_F(Handbook, DoubleRiserOfEqualAreas) {
  s.In().SystemCapacity(4);
  s.In().DoubleRiserType(RISER_METHOD_A);
  s.Out().HorizontalPipeSize(1.125f);
  s.Out().VerticalAPipeSize(1.125f);
  std::int16_t riserB = 0;
  s.GetDoubleRiser(4, 4, riserB, 1.0f, s.GetTableCapacity(4), 2.0f, true);
  EXPECT_EQ(riserB, 4);
}

namespace {

// Suction line of 2 1/8 in with the fake saturation curve P = 100 + 2 T:
// every drop in psi is twice the drop in F.
struct AddLosses : Handbook {
  void SetUp() override {
    Handbook::SetUp();
    s.In().SystemCapacity(23.0f);
    s.Out().VerticalAPDropAsTemp(0.5f);
    s.Out().VerticalBPDropAsTemp(0.5f);
  }
};

} // namespace

TEST_F(AddLosses, SuctionLine) {
  s.In().AL_EquivLength(50);
  s.In().AL_PressureDrop(3);
  float le = 150;
  // 23 tons on 23 tons of table capacity: 2 F per 100 ft over 200 ft = 4 F,
  // 8 psi; with 3 psi more 11 psi, 5.5 F.
  s.CalcAddLossAndDeltaP(le, 23.0f, 1.0f, 2.0f, 20, 140);
  EXPECT_EQ(le, 200.0f);
  EXPECT_FLOAT_EQ(s.Out().HorizontalPDropAsPressure(), 11.0f);
  EXPECT_FLOAT_EQ(s.Out().HorizontalPDropAsTemp(), 5.5f);
  EXPECT_FLOAT_EQ(s.Out().VerticalAPDropAsPressure(), 1.0f);
  EXPECT_FLOAT_EQ(s.Out().VerticalBPDropAsPressure(), 1.0f);
  EXPECT_FLOAT_EQ(s.Out().TotalPDropAsPressure(), 12.0f);
  EXPECT_FLOAT_EQ(s.Out().TotalPDropAsTemp(), 6.0f);
}

TEST_F(AddLosses, NonPositiveAdditionalLossesAreIgnored) {
  s.In().AL_EquivLength(-5);
  s.In().AL_PressureDrop(0);
  float le = 150;
  s.CalcAddLossAndDeltaP(le, 23.0f, 1.0f, 2.0f, 20, 140);
  EXPECT_EQ(le, 150.0f);
  EXPECT_FLOAT_EQ(s.Out().HorizontalPDropAsTemp(), 3.0f);
  EXPECT_FLOAT_EQ(s.Out().HorizontalPDropAsPressure(), 6.0f);
}

TEST_F(AddLosses, LiquidLineSubcooling) {
  s.In().LineType(LINE_LIQUID);
  s.In().PF_SolenoidValve(2);
  s.In().PF_FilterDrier(1);
  s.In().AL_PressureDrop(1.5f);
  s.In().AL_EquivLength(50);
  s.Out().HorizontalPDropAsTemp(3.0f);
  float le = 150;
  s.CalcAddLossAndDeltaP(le, 23.0f, 1.0f, 2.0f, 100, 300);
  // Outputs without the additional losses: 3 F, 6 psi.
  EXPECT_FLOAT_EQ(s.Out().HorizontalPDropAsPressure(), 6.0f);
  EXPECT_FLOAT_EQ(s.Out().TotalPDropAsTemp(), 3.0f);
  EXPECT_FLOAT_EQ(s.Out().TotalPDropAsPressure(), 6.0f);
  // Friction over 200 ft: 4 F; 2 x 3 + 1.5 + 1 x 2 = 9.5 psi = 4.75 F more.
  EXPECT_EQ(le, 200.0f);
  EXPECT_FLOAT_EQ(s.Out().RequiredSubCooling(), 8.75f);
  // Without valves, driers or additional drop: the line's own drop.
  s.In().PF_SolenoidValve(0);
  s.In().PF_FilterDrier(0);
  s.In().AL_PressureDrop(0);
  le = 150;
  s.CalcAddLossAndDeltaP(le, 23.0f, 1.0f, 2.0f, 100, 300);
  EXPECT_FLOAT_EQ(s.Out().RequiredSubCooling(), 4.0f);
}
