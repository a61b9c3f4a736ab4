#include "EngineTestSupport.h"

#include <cmath>

using namespace lnw::engine;
using namespace lnw::engine::test;

namespace {

struct BracketCase {
  float value;
  bool inside;
  std::int16_t lower, upper;
};

} // namespace

TEST(Bracket, AscendingAxis) {
  FloatTable axis;
  fill(axis, {-40, -20, 0, 20, 40});
  const BracketCase cases[] = {{-20, true, 0, 1},     {-40, true, 0, 1},    {40, true, 3, 4},
                               {-40.5f, false, 7, 7}, {40.5f, false, 7, 7}, {5, true, 2, 3}};
  for (const auto& c : cases) {
    std::int16_t lo = 7, hi = 7;
    EXPECT_EQ(TestSizing::Bracket(axis, c.value, lo, hi), c.inside) << c.value;
    EXPECT_EQ(lo, c.lower) << c.value;
    EXPECT_EQ(hi, c.upper) << c.value;
  }
}

TEST(Bracket, DescendingAxis) {
  FloatTable axis;
  fill(axis, {130, 120, 110, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0, -10, -20, -30});
  const BracketCase cases[] = {
      {95, true, 3, 4}, {130, true, 0, 1}, {131, false, 7, 7}, {-31, false, 7, 7}};
  for (const auto& c : cases) {
    std::int16_t lo = 7, hi = 7;
    EXPECT_EQ(TestSizing::BracketDescending(axis, c.value, lo, hi), c.inside) << c.value;
    EXPECT_EQ(lo, c.lower) << c.value;
    EXPECT_EQ(hi, c.upper) << c.value;
  }
}

// An axis of one point brackets every value; the interpolation then returns
// that point's value.
TEST(Bracket, OnePointAxis) {
  FloatTable axis;
  fill(axis, {20});
  std::int16_t lo = 7, hi = 7;
  EXPECT_TRUE(TestSizing::Bracket(axis, -500, lo, hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  EXPECT_TRUE(TestSizing::BracketDescending(axis, 900, lo, hi));
  float y = 0;
  TestSizing::Interpolate(axis(lo), axis(hi), 900, 3.5f, 3.5f, y);
  EXPECT_EQ(y, 3.5f);
}

TEST(Interpolate, Cases) {
  float y = 0;
  EXPECT_TRUE(TestSizing::Interpolate(1, 1.00005f, 5, 7, 9, y));
  EXPECT_EQ(y, 7.0f);
  EXPECT_TRUE(TestSizing::Interpolate(0, 10, 15, 0, 1, y));
  EXPECT_FLOAT_EQ(y, 1.5f);
  EXPECT_TRUE(TestSizing::Interpolate(130, 120, 125, 0.931f, 0.956f, y));
  EXPECT_FLOAT_EQ(y, 0.9435f);
}

TEST(GetPipeODIndex, ExactMatchOnly) {
  ServiceProbe probe;
  TestSizing s(probe);
  fillR22HandbookSizes(s.Tables());
  EXPECT_EQ(s.GetPipeODIndex(0.875f), 3);
  EXPECT_ENGINE_ERROR(s.GetPipeODIndex(std::nextafter(0.875f, 1.0f)), ERR_PIPE_NOT_IN_LIST,
                      "Lindor.GetPipeODIndex");
  EXPECT_ENGINE_ERROR(s.GetPipeODIndex(0.75f), ERR_PIPE_NOT_IN_LIST, "Lindor.GetPipeODIndex");
}

namespace {

// Fitted-curve axes and tables with easy values.
void fillFittedCorrections(SizingTables& t) {
  fill(t.DesignDeltaTAxis, {0.5f, 1, 1.5f, 2, 2.5f, 3, 4, 5, 6});
  fill(t.LengthCorrFactors, {4.0f, 2.0f, 1.3f, 1.0f, 0.8f, 0.7f, 0.5f, 0.4f, 0.3f});
  fill(t.CondensingTempAxis, {80, 90, 100, 110, 120, 130, 140, 150});
  fill(t.FitSuctionTempAxis, {-40, -30, -20, -10, 0, 10, 20, 30, 40, 50});
  // Multiplier 1 + suction / 100 + (condensing - 80) / 1000, one zero corner.
  t.SuctionCapacityCorr.redim(10, 9);
  t.LiquidCapacityCorr.redim(10, 8);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 8; ++j) {
      const float v =
          1.0f + t.FitSuctionTempAxis(i) / 100.0f + (t.CondensingTempAxis(j) - 80.0f) / 1000.0f;
      t.SuctionCapacityCorr(i, j) = v;
      t.LiquidCapacityCorr(i, j) = v;
    }
  t.LiquidCapacityCorr(9, 7) = 0.0f;
}

} // namespace

TEST(GetCorrFactor, HandbookCondensingCorrection) {
  ServiceProbe probe;
  TestSizing s(probe);
  fillR22HandbookSuction(s.Tables());
  fill(s.Tables().DischargeCapacityCorr, {0.79f, 0.88f, 0.95f, 1, 1.04f, 1.1f, 1.18f, 1.26f});
  s.In().SizingMethod(SIZING_ASHRAE);
  const struct {
    std::int16_t line;
    float sct;
    float expected;
  } cases[] = {{LINE_SUCTION, 105, 1.0f}, {LINE_DISCHARGE, 105, 1.0f},
               {LINE_SUCTION, 85, 1.09f}, {LINE_DISCHARGE, 85, 0.835f},
               {LINE_LIQUID, 500, 1.0f},  {LINE_SUCTION, 140, 0.8f}};
  for (const auto& c : cases) {
    s.In().LineType(c.line);
    s.In().SaturatedCondensingTemp(c.sct);
    EXPECT_FLOAT_EQ(s.GetCorrFactor(CORR_CAPACITY), c.expected) << c.line << " " << c.sct;
  }
  s.In().LineType(LINE_SUCTION);
  for (float sct : {79.9f, 140.1f}) {
    s.In().SaturatedCondensingTemp(sct);
    EXPECT_ENGINE_ERROR(s.GetCorrFactor(CORR_CAPACITY), ERR_CORR_FACTOR_KIND0,
                        "Lindor.GetCorrFactor");
  }
  s.In().LineType(5);
  EXPECT_EQ(s.GetCorrFactor(CORR_CAPACITY), 0.0f);
}

TEST(GetCorrFactor, MinimumCapacityCorrection) {
  ServiceProbe probe;
  TestSizing s(probe);
  SizingTables& t = s.Tables();
  fillR22HandbookSuction(t);
  fill(t.SuctionTempCorrAxis, {-40, -20, 0, 20, 40});
  fill(t.MinCapSuctionTempCorr, {0.92f, 0.95f, 0.97f, 1, 1.02f});
  s.In().SizingMethod(SIZING_ASHRAE);
  s.In().LineType(LINE_SUCTION);
  s.In().MLC_LiquidTemperature(95);
  EXPECT_FLOAT_EQ(s.GetCorrFactor(CORR_MIN_CAPACITY), 0.99f);
  s.In().MLC_LiquidTemperature(45);
  EXPECT_ENGINE_ERROR(s.GetCorrFactor(CORR_MIN_CAPACITY), ERR_CORR_FACTOR_RANGE,
                      "Lindor.GetCorrFactor");
  s.In().LineType(LINE_DISCHARGE);
  s.In().MLC_SatSuctionTemp(30);
  EXPECT_FLOAT_EQ(s.GetCorrFactor(CORR_MIN_CAPACITY), 1.01f);
  s.In().MLC_SatSuctionTemp(41);
  EXPECT_ENGINE_ERROR(s.GetCorrFactor(CORR_MIN_CAPACITY), ERR_CORR_FACTOR_RANGE,
                      "Lindor.GetCorrFactor");
  s.In().RefrigerantType(REFRIG_R717); // no look-up at all
  EXPECT_EQ(s.GetCorrFactor(CORR_MIN_CAPACITY), 1.0f);
  s.In().RefrigerantType(REFRIG_R22);
  s.In().LineType(LINE_LIQUID);
  EXPECT_EQ(s.GetCorrFactor(CORR_MIN_CAPACITY), 1.0f);
  EXPECT_EQ(s.GetCorrFactor(7), 1.0f);
  s.In().LineType(LINE_DISCHARGE);
  s.In().SizingMethod(2);
  EXPECT_EQ(s.GetCorrFactor(CORR_MIN_CAPACITY), 0.0f);
}

TEST(GetCorrFactor, FittedLoadAndLengthCorrections) {
  ServiceProbe probe;
  TestSizing s(probe);
  fillFittedCorrections(s.Tables());
  s.In().SizingMethod(SIZING_FIT);
  s.In().LineType(LINE_SUCTION);
  s.In().SaturatedSuctionTemp(15);
  s.In().SaturatedCondensingTemp(105);
  EXPECT_FLOAT_EQ(s.GetCorrFactor(CORR_CAPACITY_FIT), 1.0f + 0.15f + 0.025f);
  // At (45, 145) the liquid table's corners are 1.46, 1.47 (40 F) and 1.56
  // and the uncovered 0 (50 F): the factor is refused. On the covered corner
  // (50, 140) beside the 0 it answers.
  s.In().LineType(LINE_LIQUID);
  s.In().SaturatedSuctionTemp(45);
  s.In().SaturatedCondensingTemp(145);
  EXPECT_ENGINE_ERROR(s.GetCorrFactor(CORR_CAPACITY_FIT), ERR_CORR_FACTOR_RANGE,
                      "Lindor.GetCorrFactor");
  s.In().SaturatedSuctionTemp(50);
  s.In().SaturatedCondensingTemp(140);
  EXPECT_FLOAT_EQ(s.GetCorrFactor(CORR_CAPACITY_FIT), 1.56f);
  s.In().SaturatedSuctionTemp(51);
  EXPECT_ENGINE_ERROR(s.GetCorrFactor(CORR_CAPACITY_FIT), ERR_CORR_FACTOR_RANGE,
                      "Lindor.GetCorrFactor");
  s.In().SaturatedSuctionTemp(0);
  s.In().SaturatedCondensingTemp(79);
  EXPECT_ENGINE_ERROR(s.GetCorrFactor(CORR_CAPACITY_FIT), ERR_CORR_FACTOR_RANGE,
                      "Lindor.GetCorrFactor");

  const struct {
    float drop;
    float factor;
  } lengths[] = {{2, 1.0f}, {0.5f, 4.0f}, {6, 0.3f}, {1.25f, 1.65f}};
  for (const auto& c : lengths) {
    s.In().MaxPressureDrop(c.drop);
    EXPECT_FLOAT_EQ(s.GetCorrFactor(CORR_LENGTH), c.factor) << c.drop;
  }
  for (float drop : {0.4f, 7.0f}) {
    s.In().MaxPressureDrop(drop);
    EXPECT_ENGINE_ERROR(s.GetCorrFactor(CORR_LENGTH), ERR_CORR_FACTOR_RANGE,
                        "Lindor.GetCorrFactor");
  }
}
