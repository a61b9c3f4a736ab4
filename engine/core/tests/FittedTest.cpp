#include "EngineTestSupport.h"

#include <cmath>

using namespace lnw::engine;
using namespace lnw::engine::test;

namespace {

// A 14-size fitted list; every size but 3/4 in (position 3) has the fit
// L = 1000 Q^-2 at 15 F subcooling and L = 4000 Q^-2 at 0 F.
struct Fitted : ::testing::Test {
  ServiceProbe probe;
  TestSizing s{probe};
  void SetUp() override {
    SizingTables& t = s.Tables();
    fill(t.PipeODs, {0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.125f, 1.375f, 1.625f, 2.125f, 2.625f,
                     3.125f, 3.625f, 4.125f, 5.125f});
    fill(t.PipeFlowAreas, {0.078f, 0.146f, 0.233f, 0.348f, 0.484f, 0.825f, 1.256f, 1.78f, 3.094f,
                           4.77f, 6.812f, 9.213f, 11.97f, 18.67f});
    fill(t.SubCoolingLevels, {15, 0});
    for (FloatTable* f :
         {&t.SuctionCapacityTable, &t.DischargeCapacityTable, &t.LiquidCapacityTable}) {
      f->redim(14, 2, 2);
      for (int p = 0; p < 14; ++p) {
        if (p == 3) continue;
        (*f)(p, 0, 0) = 1000.0f;
        (*f)(p, 1, 0) = -2.0f;
        (*f)(p, 0, 1) = 4000.0f;
        (*f)(p, 1, 1) = -2.0f;
      }
    }
    fill(t.MinCapSuctionTempAxis, {-40, -20, 0, 20, 40});
    fill(t.MinCapDischargeTempAxis, {80, 90, 100, 110, 120, 130, 140});
    // Row r (position r + 1): r + 1 tons at every temperature.
    t.MinCapSuctionTable.redim(12, 5);
    t.MinCapDischargeTable.redim(12, 7);
    for (int r = 0; r < 12; ++r) {
      for (int c = 0; c < 5; ++c)
        t.MinCapSuctionTable(r, c) = static_cast<float>(r + 1);
      for (int c = 0; c < 7; ++c)
        t.MinCapDischargeTable(r, c) = static_cast<float>(r + 1);
    }
    s.In().SizingMethod(SIZING_FIT);
    s.In().LineType(LINE_SUCTION);
    s.In().TotalLineLength(250);
    s.In().MaxPressureDrop(2);
    s.In().SubCooling(15);
    s.In().MLC_SatSuctionTemp(0);
    s.In().MLC_SatCondensingTemp(100);
  }
};

} // namespace

// (250 / 1000)^(-1/2) = 2 tons; (250 / 4000)^(-1/2) = 4 tons.
TEST_F(Fitted, CapacityLengthAndDrop) {
  EXPECT_FLOAT_EQ(s.GetTableCapacityFit(2, 0), 2.0f);
  EXPECT_FLOAT_EQ(s.GetTableLengthFit(2, 2.0f), 250.0f);
  EXPECT_FLOAT_EQ(s.GetDeltaTFit(125, 2.0f, 2), 1.0f);
  s.In().SubCooling(0);
  EXPECT_FLOAT_EQ(s.GetTableCapacityFit(2, 0), 4.0f);
  // Between the levels the results are interpolated, not the coefficients.
  s.In().SubCooling(7.5f);
  EXPECT_FLOAT_EQ(s.GetTableCapacityFit(2, 0), 3.0f);
  EXPECT_FLOAT_EQ(s.GetTableLengthFit(2, 2.0f), 625.0f);
  float b = 0, a = 0;
  s.GetFitCoefficients(2, b, a);
  EXPECT_FLOAT_EQ(a, 2500.0f);
  EXPECT_FLOAT_EQ(b, -2.0f);
}

TEST_F(Fitted, SubcoolingOutsideTheLevels) {
  for (float sc : {16.0f, -1.0f}) {
    s.In().SubCooling(sc);
    EXPECT_ENGINE_ERROR(s.GetTableCapacityFit(2, 0), ERR_TABLE_RANGE, "Lindor.GetTableCapacity");
    EXPECT_ENGINE_ERROR(s.GetTableLengthFit(2, 2), ERR_TABLE_RANGE, "Lindor.GetTableCapacity");
    float b = 0, a = 0;
    EXPECT_ENGINE_ERROR(s.GetFitCoefficients(2, b, a), ERR_TABLE_RANGE, "");
  }
}

TEST_F(Fitted, SizeWithoutFitsAndOtherModes) {
  EXPECT_EQ(s.GetTableCapacityFit(3, 0), 0.0f);
  EXPECT_EQ(s.GetTableCapacityFit(3, 2), 0.0f);
  // Row 0 holds position 1: 1 ton.
  EXPECT_EQ(s.GetTableCapacityFit(1, 1), 1.0f);
  EXPECT_ENGINE_ERROR(s.GetTableCapacityFit(0, 1), lnw::kErrSubscript, "Lindor.GetTableCapacity");
  s.In().LineType(LINE_LIQUID);
  EXPECT_EQ(s.GetTableCapacityFit(1, 1), -1.0f);
  s.In().LineType(LINE_SUCTION);
  s.In().MLC_SatSuctionTemp(41);
  EXPECT_ENGINE_ERROR(s.GetTableCapacityFit(1, 1), ERR_TABLE_RANGE, "Lindor.GetTableCapacity");
}

// A length or load of 0 or less has no power-law capacity: an engine error
// instead of an invalid power.
TEST_F(Fitted, NonPositiveLengthOrLoad) {
  s.In().TotalLineLength(0);
  EXPECT_ENGINE_ERROR(s.GetTableCapacityFit(2, 0), ERR_CORR_FACTOR_RANGE,
                      "Lindor.GetTableCapacity");
  EXPECT_ENGINE_ERROR(s.GetTableLengthFit(2, 0), ERR_CORR_FACTOR_RANGE, "Lindor.GetTableCapacity");
  EXPECT_ENGINE_ERROR(s.GetDeltaTFit(10, -1, 2), ERR_CORR_FACTOR_RANGE, "Lindor.GetDeltaT");
}

TEST_F(Fitted, SingleRiserWalks) {
  // Minimum capacity of position p is p tons.
  s.In().MLC_MinimumCapacity(4.5f);
  std::int16_t riser = 9;
  s.GetSingleRiserFit(13, 1.0f, true, riser);
  EXPECT_EQ(riser, 4);
  EXPECT_EQ(s.Out().VerticalAPipeSize(), 0.875f);
  EXPECT_EQ(s.Out().RequiredMinimumCapacity(), 4.0f);
  // The suction walk passes over 3/4 in, which has no fits to rate it by.
  s.In().MLC_MinimumCapacity(3.5f);
  s.GetSingleRiserFit(13, 1.0f, true, riser);
  EXPECT_EQ(riser, 2);
  // The discharge walk never takes 3/4 in either.
  s.In().LineType(LINE_DISCHARGE);
  s.GetSingleRiserFit(13, 1.0f, true, riser);
  EXPECT_EQ(riser, 2);
  // No row qualifies: fails after position 1.
  s.In().MLC_MinimumCapacity(0.5f);
  EXPECT_ENGINE_ERROR(s.GetSingleRiserFit(13, 1.0f, true, riser), ERR_NO_RISER_SOLUTION,
                      "Lindor.GetSingleRiser");
  EXPECT_EQ(riser, -1);
  s.In().MLC_SatCondensingTemp(79);
  EXPECT_ENGINE_ERROR(s.GetSingleRiserFit(13, 1.0f, true, riser), ERR_RISER_CONDITIONS,
                      "Lindor.GetSingleRiser");
}

// The discharge walk passes over 3/4 in even where the size has fits and its
// minimum capacity (3 tons) would carry the load; the suction walk takes it.
// Rating a 3/4 in discharge riser leaves the minimum capacity as it was.
TEST_F(Fitted, DischargeWalkPassesOverThreeQuarterInchWithFits) {
  for (FloatTable* f : {&s.Tables().SuctionCapacityTable, &s.Tables().DischargeCapacityTable}) {
    (*f)(3, 0, 0) = 1000.0f;
    (*f)(3, 1, 0) = -2.0f;
    (*f)(3, 0, 1) = 4000.0f;
    (*f)(3, 1, 1) = -2.0f;
  }
  s.In().MLC_MinimumCapacity(3.5f);
  std::int16_t riser = -1;
  s.GetSingleRiserFit(13, 1.0f, true, riser);
  EXPECT_EQ(riser, 3);
  s.In().LineType(LINE_DISCHARGE);
  s.GetSingleRiserFit(13, 1.0f, true, riser);
  EXPECT_EQ(riser, 2);
  EXPECT_EQ(s.Out().VerticalAPipeSize(), 0.625f);
  s.Out().RequiredMinimumCapacity(7.0f);
  riser = 3;
  s.GetSingleRiserFit(13, 1.0f, false, riser);
  EXPECT_EQ(s.Out().RequiredMinimumCapacity(), 7.0f);
}

TEST_F(Fitted, SingleRiserRating) {
  s.In().MLC_MinimumCapacity(0.1f);
  std::int16_t riser = 6;
  s.GetSingleRiserFit(13, 0.5f, false, riser);
  EXPECT_EQ(s.Out().RequiredMinimumCapacity(), 3.0f);
  // A 3/4 in discharge riser is not rated: the capacity stays as it was.
  s.In().LineType(LINE_DISCHARGE);
  riser = 3;
  s.GetSingleRiserFit(13, 1.0f, false, riser);
  EXPECT_EQ(s.Out().RequiredMinimumCapacity(), 3.0f);
}

// A riser minimum capacity drawn towards a 0 (a temperature without
// oil-return data) reads 0, as the 0 itself does: the riser is neither
// offered, rated nor chosen. On the covered point beside it, and less than
// a hundredth of the step from it, it answers.
TEST_F(Fitted, RiserMinimumCapacityDrawnTowardsAnUncoveredCell) {
  const struct {
    std::int16_t line;
    FloatTable SizingTables::*table;
    int lastColumn;
    void (*at)(CInputs&, float);
    float covered, between;
    // Less than a hundredth of the axis's step from the covered entry
    // towards the uncovered one (0.2 F of 20 F, 0.1 F of 10 F), and more.
    float inside, outside;
  } cases[] = {
      {LINE_SUCTION, &SizingTables::MinCapSuctionTable, 4,
       [](CInputs& i, float v) { i.MLC_SatSuctionTemp(v); }, 20, 30, 20.19f, 20.21f},
      {LINE_DISCHARGE, &SizingTables::MinCapDischargeTable, 6,
       [](CInputs& i, float v) { i.MLC_SatCondensingTemp(v); }, 130, 135, 130.09f, 130.11f},
  };
  s.In().MLC_MinimumCapacity(4.5f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    (s.Tables().*c.table)(3, c.lastColumn) = 0.0f; // 7/8 in at the axis's last point
    s.In().LineType(c.line);
    c.at(s.In(), c.between);
    EXPECT_EQ(s.GetTableCapacityFit(4, 1), 0.0f);
    std::int16_t riser = 4;
    EXPECT_ENGINE_ERROR(s.GetSingleRiserFit(13, 1.0f, false, riser), ERR_NO_RISER_SOLUTION,
                        "Lindor.GetSingleRiser");
    EXPECT_ENGINE_ERROR(s.GetSingleRiserFit(13, 1.0f, true, riser), ERR_NO_RISER_SOLUTION,
                        "Lindor.GetSingleRiser");
    for (float covered : {c.covered, c.inside}) {
      c.at(s.In(), covered);
      EXPECT_EQ(s.GetTableCapacityFit(4, 1), 4.0f) << covered;
      riser = 0;
      s.GetSingleRiserFit(13, 1.0f, true, riser);
      EXPECT_EQ(riser, 4) << covered;
    }
    c.at(s.In(), c.outside);
    EXPECT_EQ(s.GetTableCapacityFit(4, 1), 0.0f);
  }
}

// Two risers of the same fits and equivalent lengths split the load in
// halves: y is the allowable length of half the load.
TEST_F(Fitted, DoubleRiserEqualSplit) {
  s.In().SystemCapacity(8);
  s.In().VerticalRiserLength(10);
  s.In().DoubleRiserType(RISER_METHOD_A);
  s.Out().HorizontalPipeSize(1.125f);
  s.Out().VerticalAPipeSize(1.125f);
  s.Out().VerticalBPipeSize(1.125f);
  std::int16_t riserB = 5;
  s.GetDoubleRiserFit(5, 5, riserB, 1.0f, 8.0f, false);
  const float leA = s.LineLength().EquivalentLength(EQL_RISER_A);
  const float leB = s.LineLength().EquivalentLength(EQL_RISER_B);
  ASSERT_NE(leA, leB);
  // Unequal lengths here; check the split by its defining property instead:
  // y / L(QA) = 1 for riser A and R y / L(QB) = 1 for riser B, QA + QB = 8.
  const double drop = s.Out().VerticalAPDropAsTemp();
  const double y = 2.0 * leA / drop;
  const double qa = std::pow(y / 1000.0, -0.5);
  const double qb = std::pow(leB / leA * y / 1000.0, -0.5);
  EXPECT_NEAR(qa + qb, 8.0, 1e-4);
  EXPECT_EQ(s.Out().VerticalBPDropAsTemp(), s.Out().VerticalAPDropAsTemp());
}

TEST_F(Fitted, DoubleRiserSkipsThreeQuarterInch) {
  s.In().SystemCapacity(8);
  s.In().DoubleRiserType(RISER_METHOD_B_U_BEND);
  s.Out().HorizontalPipeSize(0.875f);
  s.Out().VerticalAPipeSize(0.625f);
  std::int16_t riserB = -1;
  // Needed 0.484 - 0.233 = 0.251 sq in; 3/4 in (0.348) would do, 7/8 in is taken.
  s.GetDoubleRiserFit(4, 2, riserB, 1.0f, 8.0f, true);
  EXPECT_EQ(riserB, 4);
  EXPECT_EQ(s.Out().VerticalBPipeSize(), 0.875f);
}

// A large load: 3000 tons up a double riser under a 5 1/8 in horizontal run,
// sized from riser A 3 1/8 in (position 10). Riser B makes up the area riser
// A lacks, 18.67 - 6.812 = 11.858 sq in: 3 5/8 in (9.213) is too small, so
// 4 1/8 in (11.97, position 12). At 15 F subcooling the fits are level 0:
// riser A L = 3.0E6 Q^-1.9, riser B L = 3.2E6 Q^-1.92. With 40 ft of rise the
// equivalent lengths are LeA = 40 + 15 (branch tee) + 3 x 5.0 (long-radius
// elbows) + 2 + 5.0 (straight tee) = 77 ft of 3 in fittings and, arrangement
// A with a 20 % reduction to riser B, LeB = 40 + 2 x 9.0 + 16 + 2 x 6.7 + 21 +
// 9.1 + 1 = 118.5 ft of 4 in fittings. The split y that gives both risers
// the same drop solves (y / 3.0E6)^(-1/1.9) + (118.5 / 77 y / 3.2E6)^(-1/1.92)
// = 3000: y = 2.1838255 ft, riser A carrying 1700.10 tons and riser B
// 1299.90 tons, and the drop is 2 F x 77 / y = 70.518456 F.
TEST_F(Fitted, DoubleRiserLargeLoad) {
  SizingTables& t = s.Tables();
  for (int p : {10, 12}) {
    t.SuctionCapacityTable(p, 0, 0) = 2.0e6f + 1.0e5f * static_cast<float>(p);
    t.SuctionCapacityTable(p, 1, 0) = -1.8f - 0.01f * static_cast<float>(p);
    t.SuctionCapacityTable(p, 0, 1) = 2.5e6f;
    t.SuctionCapacityTable(p, 1, 1) = -1.85f;
  }
  s.In().SystemCapacity(3000);
  s.In().VerticalRiserLength(40);
  s.Out().HorizontalPipeSize(5.125f);
  s.Out().VerticalAPipeSize(3.125f);
  std::int16_t riserB = -1;
  s.GetDoubleRiserFit(13, 10, riserB, 1.0f, 3000.0f, true);
  EXPECT_EQ(riserB, 12);
  EXPECT_EQ(s.Out().VerticalBPipeSize(), 4.125f);
  const float leA = s.LineLength().EquivalentLength(EQL_RISER_A);
  const float leB = s.LineLength().EquivalentLength(EQL_RISER_B);
  EXPECT_EQ(leA, 77.0f);
  EXPECT_EQ(leB, 118.5f);
  const float drop = s.Out().VerticalAPDropAsTemp();
  EXPECT_NEAR(drop, 70.518456f, 1e-4f);
  EXPECT_EQ(s.Out().VerticalBPDropAsTemp(), drop);
  // The split behind the drop.
  const double y = 2.0 * leA / drop;
  EXPECT_NEAR(y, 2.1838255, 1e-6);
  EXPECT_NEAR(std::pow(y / 3.0e6, 1.0 / -1.9), 1700.10, 0.01);
  EXPECT_NEAR(std::pow(leB / leA * y / 3.2e6, 1.0 / -1.92), 1299.90, 0.01);
}

// With the fake curve P = 100 + 2 T, the fitted twin of the final step.
TEST_F(Fitted, AdditionalLossesWithLengthCorrection) {
  s.In().AL_EquivLength(50);
  s.In().SystemCapacity(2);
  float le = 125;
  // 125 + 50 x 0.5 = 150 ft at 2 tons: 2 x 150 / 250 = 1.2 F, 2.4 psi.
  s.CalcAddLossAndDeltaPFit(le, 2.0f, 2, 20, 140, 0.5f);
  EXPECT_EQ(le, 150.0f);
  EXPECT_FLOAT_EQ(s.Out().HorizontalPDropAsTemp(), 1.2f);
  EXPECT_NEAR(s.Out().HorizontalPDropAsPressure(), 2.4f, 1e-5);
}

// From 5/8 in the next size is 7/8 in: 3/4 in has no fits and is passed over.
TEST_F(Fitted, NextSizePassesOverASizeWithoutFits) {
  float od = 0, capacity = 0;
  std::int16_t size = 2;
  s.GetNewPipeSize(size, od, capacity);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(od, 0.875f);
  EXPECT_FLOAT_EQ(capacity, 2.0f);
}
