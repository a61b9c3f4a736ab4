// Helpers of the engine tests: a property service with a simple saturation
// curve, access to the sizing procedures, and tables filled by hand.
#pragma once

#include "common/Error.h"
#include "engine/CPipeSizing.h"
#include "engine/RefrigerantCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lnw::engine::test {

// Saturation pressure P = 100 + 2 T psia, liquid volume 1/72 ft3/lb (0.5 psi
// of head per foot). Records every request; fails when told to.
class FakeService : public PropertyService {
public:
  // One record per Calc call; the two input values come last, after the strings.
  struct Request {
    std::string backend, refr, in1, in2, out;
    double v1, v2;
  };
  // The fake reads only the first input value; the second is recorded but never used. A worked
  // pair: P at 20 F gives 100 + 2 x 20 = 140 psia, and TS at 140 psia gives (140 - 100) / 2 = 20 F
  // back.
  bool Calc(std::string_view backend, const std::string& sRefr, const std::string& sInProp1,
            double dblInVal1, const std::string& sInProp2, double dblInVal2,
            const std::string& sOutProp, double& dblOutVal, std::int32_t& lngErrCode) override {
    // The request is stored before the failure check, so failed calls show up in the log as well.
    requests->push_back(
        {std::string(backend), sRefr, sInProp1, sInProp2, sOutProp, dblInVal1, dblInVal2});
    lngErrCode = 0;
    // The flag is read through a pointer on each call, so a test can switch failure on or off
    // after the service has been made.
    if (*fail) {
      dblOutVal = -9999.0;
      lngErrCode = 5;
      return false;
    }
    // A volume of 1/72 ft3/lb is 72 lb/ft3, and 72 / 144 in2 gives the 0.5 psi of head per foot.
    if (sOutProp == "P")
      dblOutVal = 100.0 + 2.0 * dblInVal1;
    else if (sOutProp == "TS")
      dblOutVal = (dblInVal1 - 100.0) / 2.0;
    else if (sOutProp == "V")
      dblOutVal = 1.0 / 72.0;
    else
      dblOutVal = *answer;
    return true;
  }
  // ServiceProbe::factory points these three fields at the probe's own members; they are null
  // until then.
  std::vector<Request>* requests = nullptr;
  bool* fail = nullptr;
  double* answer = nullptr;
};

// A service factory whose services report into this object.
struct ServiceProbe {
  // Shared by every service the probe has made, in call order across all of them.
  std::vector<FakeService::Request> requests;
  bool fail = false;
  double answer = 0.0;
  // Counts the services made, one per call of the factory's function.
  int created = 0;
  // The function captures this, so the probe must outlive both the function and every service it
  // makes.
  CRefrigProp::ServiceFactory factory() {
    return [this] {
      ++created;
      auto s = std::make_unique<FakeService>();
      s->requests = &requests;
      s->fail = &fail;
      s->answer = &answer;
      // The unique_ptr to FakeService is moved into a unique_ptr to the PropertyService base, as
      // the factory's return type requires.
      return std::unique_ptr<PropertyService>(std::move(s));
    };
  }
};

// A list control that keeps its items.
class FakeList : public ListControl {
public:
  // Item data is stored beside each item, so clearing the list drops the data too.
  void Clear() override { items.clear(); }
  // A new item starts with data 0.
  void AddItem(const std::string& text) override { items.push_back({text, 0}); }
  int ListCount() const override { return static_cast<int>(items.size()); }
  // Index of the last added item, or -1 when the list is empty.
  int NewIndex() const override { return static_cast<int>(items.size()) - 1; }
  // at() throws std::out_of_range for an index outside the list; it does not grow it.
  void ItemData(int index, std::int32_t value) override { items.at(index).second = value; }
  std::int32_t ItemData(int index) const override { return items.at(index).second; }
  std::vector<std::pair<std::string, std::int32_t>> items;
};

// The sizing procedures, reachable from the tests.
class TestSizing : public CPipeSizing {
public:
  // The sizing object owns a CRefrigProp whose services all report into probe, so probe must
  // outlive it. New, empty input and output records are installed so In() and Out() have objects
  // to return.
  explicit TestSizing(ServiceProbe& probe)
      : CPipeSizing(std::make_unique<CRefrigProp>(probe.factory())) {
    clsInputs(std::make_shared<CInputs>());
    clsOutputs(std::make_shared<COutputs>());
  }
  using CPipeSizing::Bracket;
  using CPipeSizing::BracketDescending;
  using CPipeSizing::CalcAdditionalCharge;
  using CPipeSizing::CalcAddLossAndDeltaP;
  using CPipeSizing::CalcAddLossAndDeltaPFit;
  using CPipeSizing::CalcSubCooling;
  using CPipeSizing::GetCorrFactor;
  using CPipeSizing::GetDeltaT;
  using CPipeSizing::GetDeltaTFit;
  using CPipeSizing::GetDoubleRiser;
  using CPipeSizing::GetDoubleRiserFit;
  using CPipeSizing::GetFitCoefficients;
  using CPipeSizing::GetNewPipeSize;
  using CPipeSizing::GetPipeOD;
  using CPipeSizing::GetPipeODIndex;
  using CPipeSizing::GetSingleRiser;
  using CPipeSizing::GetSingleRiserFit;
  using CPipeSizing::GetTableCapacity;
  using CPipeSizing::GetTableCapacityFit;
  using CPipeSizing::GetTableLengthFit;
  using CPipeSizing::Interpolate;
  using CPipeSizing::LineLength;
  using CPipeSizing::Tables;
  // Dereferences the records the constructor installed.
  CInputs& In() { return *clsInputs(); }
  COutputs& Out() { return *clsOutputs(); }
};

// Fills a one-dimensional table.
inline void fill(FloatTable& t, std::initializer_list<float> v) {
  // The table is resized to the number of values before they are copied in.
  t.redim(static_cast<int>(v.size()));
  t.assign(v);
}

// The R-22 handbook size list (12 copper sizes, no 3/4 in).
inline void fillR22HandbookSizes(SizingTables& t) {
  // Without 3/4 in, 7/8 in sits at position 3 here, and positions run from 0 to 11.
  fill(t.PipeODs, {0.375f, 0.5f, 0.625f, 0.875f, 1.125f, 1.375f, 1.625f, 2.125f, 2.625f, 3.125f,
                   3.625f, 4.125f});
  fill(t.PipeFlowAreas, {0.078f, 0.146f, 0.233f, 0.484f, 0.825f, 1.256f, 1.78f, 3.094f, 4.77f,
                         6.812f, 9.213f, 11.97f});
  t.PipeSizeNames.redim(12);
  t.PipeSizeNames.assign({"3/8\"", "1/2\"", "5/8\"", "7/8\"", "1 1/8\"", "1 3/8\"", "1 5/8\"",
                          "2 1/8\"", "2 5/8\"", "3 1/8\"", "3 5/8\"", "4 1/8\""});
  t.PipeSizeNamesMetric.redim(12);
  t.PipeSizeNamesMetric.assign({"10 mm", "13 mm", "16 mm", "22 mm", "29 mm", "35 mm", "41 mm",
                                "54 mm", "67 mm", "79 mm", "92 mm", "105 mm"});
}

// R-22 handbook suction tables: capacities at 2 F per 100 ft by saturated
// suction temperature -40, -20, 0, 20, 40 F, condensing corrections, and the
// suction riser minimum capacities of the 1/2, 7/8 and 4 1/8 in sizes at
// superheats 10, 30, 50 F (other sizes 0).
inline void fillR22HandbookSuction(SizingTables& t) {
  t.SuctionTableDeltaT = 2.0f;
  fill(t.SuctionTableTempAxis, {-40, -20, 0, 20, 40});
  // 12 sizes by 5 temperatures: 60 values, stored in the element order FloatTable::assign uses.
  t.SuctionCapacityTable.redim(12, 5);
  t.SuctionCapacityTable.assign({
      0,     0,     0,     0,     0,     0,     0,      0,     0.4f,  0.6f,  0,      0.32f,
      0.51f, 0.76f, 1.1f,  0.52f, 0.85f, 1.33f, 1.99f,  2.86f, 1.06f, 1.73f, 2.70f,  4.02f,
      5.78f, 1.85f, 3.03f, 4.71f, 7.02f, 10.1f, 2.94f,  4.81f, 7.46f, 11.1f, 15.9f,  6.13f,
      10.0f, 15.5f, 23.0f, 32.9f, 10.9f, 17.7f, 27.4f,  40.6f, 58.1f, 17.4f, 28.3f,  43.8f,
      64.8f, 92.6f, 25.9f, 42.1f, 65.0f, 96.3f, 137.5f, 36.8f, 59.6f, 92.2f, 136.3f, 194.3f,
  });
  fill(t.CondensingTempAxis, {80, 90, 100, 105, 110, 120, 130, 140});
  fill(t.SuctionCapacityCorr, {1.11f, 1.07f, 1.03f, 1, 0.97f, 0.9f, 0.86f, 0.8f});
  fill(t.MinCapSuctionTempAxis, {-40, -20, 0, 20, 40});
  fill(t.MinCapSuctionSuperheatAxis, {10, 30, 50});
  // Temperature by size by superheat. Only the sizes at positions 1, 3 and 11, at -40 and 40 F,
  // are set below; every other cell keeps what redim leaves.
  t.MinCapSuctionTable.redim(5, 12, 3);
  for (int s = 0; s < 3; ++s) {
    // Each temporary vector lists the three superheat values, and [s] picks the one for the
    // current superheat.
    t.MinCapSuctionTable(0, 1, s) = std::vector<float>{0.067f, 0.065f, 0.066f}[s];
    t.MinCapSuctionTable(4, 1, s) = std::vector<float>{0.167f, 0.165f, 0.165f}[s];
    t.MinCapSuctionTable(0, 11, s) = std::vector<float>{16.4f, 16.1f, 16.3f}[s];
    t.MinCapSuctionTable(4, 11, s) = std::vector<float>{41.3f, 40.7f, 40.7f}[s];
  }
  // 7/8 in at -40 and 40 F.
  for (int s = 0; s < 3; ++s) {
    // The 7/8 in sizes have the same value at all three superheats.
    t.MinCapSuctionTable(0, 3, s) = 0.298f;
    t.MinCapSuctionTable(4, 3, s) = 0.749f;
  }
  fill(t.LiquidTempCorrAxis, {50, 60, 70, 80, 90, 100, 110, 120, 130, 140});
  fill(t.MinCapLiquidTempCorr, {1.17f, 1.14f, 1.1f, 1.06f, 1, 0.98f, 0.94f, 0.89f, 0.85f, 0.8f});
}

// Charge tables of the R-22 liquid line and the liquid temperature axis.
inline void fillR22Charge(SizingTables& t) {
  // The axis runs from 130 down to -30 F in 17 points, the same count as the densities. The charge
  // factor list has only 14 values.
  fill(t.LiquidTempAxis,
       {130, 120, 110, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0, -10, -20, -30});
  fill(t.ChargeFactorTable, {0.385f, 0.717f, 1.151f, 1.719f, 2.388f, 4.072f, 6.202f, 8.779f,
                             15.271f, 23.55f, 33.614f, 45.465f, 59.101f, 92.109f});
  fill(t.LiquidDensityTable, {0.931f, 0.956f, 0.978f, 1, 1.021f, 1.04f, 1.059f, 1.078f, 1.095f,
                              1.112f, 1.129f, 1.145f, 1.161f, 1.177f, 1.192f, 1.207f, 1.222f});
}

// Seeded random draws of the engine's sweeps.
class Draws {
public:
  // A fixed seed repeats the same sequence of draws on every run.
  explicit Draws(unsigned seed) : random_(seed) {}
  // Drawn in double, then narrowed to float.
  float uniform(double lo, double hi) {
    return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(random_));
  }
  // Uniform in the logarithm.
  float logUniform(double lo, double hi) {
    // Draws the logarithm uniformly, so lo and hi must be positive. From 1 to 100, half the draws
    // fall below 10.
    return static_cast<float>(
        std::exp(std::uniform_real_distribution<double>(std::log(lo), std::log(hi))(random_)));
  }
  // 0 to n - 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

private:
  std::mt19937 random_;
};

// The minimum-load conditions of a line, each drawn by temperature(field)
// (a field of eLimitField).
template <class F> void drawMinimumLoadConditions(CInputs& i, F&& temperature) {
  // The draws are made in this fixed order. With a seeded Draws, reordering these lines would give
  // each field different values.
  i.MLC_SatSuctionTemp(temperature(LIMIT_MLC_SST));
  i.MLC_SuctionSuperheat(temperature(LIMIT_MLC_SUCTION_SH));
  i.MLC_LiquidTemperature(temperature(LIMIT_MLC_LIQUID_TEMP));
  i.MLC_SatCondensingTemp(temperature(LIMIT_MLC_SCT));
  i.MLC_GasDischargeSH(temperature(LIMIT_MLC_DISCHARGE_SH));
}

// A line's inputs and the sizes in its output record, for a failure message.
inline std::string describeLine(const CInputs& i, const COutputs& o) {
  // Output sizes are taken from the output record as it stands, so the message shows whatever the
  // engine last wrote.
  std::ostringstream s;
  s << "refrigerant " << i.RefrigerantType() << " method " << i.SizingMethod() << " line "
    << i.LineType() << " load " << i.SystemCapacity() << " SST " << i.SaturatedSuctionTemp()
    << " SCT " << i.SaturatedCondensingTemp() << " drop " << i.MaxPressureDrop() << " length "
    << i.TotalLineLength() << " riser " << i.VerticalRiserLength() << " fall " << i.VerticalDrop()
    << " minimum " << i.MLC_MinimumCapacity() << " at " << i.MLC_SatSuctionTemp() << " "
    << i.MLC_SuctionSuperheat() << " " << i.MLC_LiquidTemperature() << " "
    << i.MLC_SatCondensingTemp() << " " << i.MLC_GasDischargeSH() << " subcooling "
    << i.SubCooling() << " double " << i.DoubleRiserType() << " sizes " << o.HorizontalPipeSize()
    << " " << o.VerticalAPipeSize() << " " << o.VerticalBPipeSize();
  return s.str();
}

// Expects an engine error with a number and source.
#define EXPECT_ENGINE_ERROR(statement, errNumber, errSource)                                       \
  try {                                                                                            \
    statement;                                                                                     \
    ADD_FAILURE() << "no error raised";                                                            \
  } catch (const lnw::Error& e) {                                                                  \
    EXPECT_EQ(e.number(), errNumber);                                                              \
    EXPECT_EQ(e.source(), errSource);                                                              \
  }

} // namespace lnw::engine::test
