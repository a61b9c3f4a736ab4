// Sizing and rating are two roads to the drops of one line: rating the sizes
// that sizing chose must give the drops, minimum capacity and subcooling
// that sizing reported, for every refrigerant, method and line type, on the
// engine's own data and the real property service.
#include "EngineTestSupport.h"
#include "engine/RefrigerantCatalogue.h"

#include <array>
#include <iterator>
#include <sstream>

using namespace lnw::engine;
using namespace lnw::engine::test;

namespace {

// The results that both drivers write, in the order of the output record.
constexpr const char* kResultNames[] = {
    "horizontal drop", "riser A drop", "riser B drop", "horizontal psi",   "riser A psi",
    "riser B psi",     "total drop",   "total psi",    "minimum capacity", "subcooling"};
using Drops = std::array<float, std::size(kResultNames)>;

Drops dropsOf(const COutputs& o) {
  return {o.HorizontalPDropAsTemp(),     o.VerticalAPDropAsTemp(),     o.VerticalBPDropAsTemp(),
          o.HorizontalPDropAsPressure(), o.VerticalAPDropAsPressure(), o.VerticalBPDropAsPressure(),
          o.TotalPDropAsTemp(),          o.TotalPDropAsPressure(),     o.RequiredMinimumCapacity(),
          o.RequiredSubCooling()};
}

// Rates the sizes in the output record and says where the rated results
// differ from those the record held.
std::string rateAndCompare(CPipeSizing& sizing) {
  const COutputs sized = *sizing.clsOutputs();
  sizing.ReCalcPDrop();
  const Drops a = dropsOf(sized), b = dropsOf(*sizing.clsOutputs());
  std::ostringstream s;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) s << kResultNames[k] << " sized " << a[k] << " rated " << b[k] << "; ";
  const COutputs& r = *sizing.clsOutputs();
  if (r.HorizontalPipeSize() != sized.HorizontalPipeSize()) s << "horizontal size changed; ";
  return s.str();
}

} // namespace

// R-717 discharge lines at 20 F suction, 100 ft, 1 F allowed. The discharge
// capacity at 70 F is 0.78 of the table's (90 F): for 100 tons 2 in carries
// 105.6 x 0.78 = 82.4 tons, too little, and 2 1/2 in (168.4 tons) is sized.
// At 100 F (1.11) 2 in carries 117.2 tons, enough for 110 tons, which the
// table alone would put on 2 1/2 in. Each size rates to its sized drop.
TEST(SizingRating, AmmoniaDischargeIsSizedWithItsCorrection) {
  const struct Case {
    float condensing, load, size;
  } cases[] = {{70, 100, 2.5f}, {100, 110, 2.0f}, {90, 100, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condensing);
    CPipeSizing sizing;
    CInputs& i = *sizing.clsInputs();
    i.RefrigerantType(REFRIG_R717);
    i.SizingMethod(SIZING_ASHRAE);
    i.LineType(LINE_DISCHARGE);
    i.SystemCapacity(c.load);
    i.SaturatedSuctionTemp(20);
    i.SaturatedCondensingTemp(c.condensing);
    i.MaxPressureDrop(1);
    i.TotalLineLength(100);
    sizing.CalcPipeSizes();
    EXPECT_EQ(sizing.clsOutputs()->HorizontalPipeSize(), c.size);
    EXPECT_LE(sizing.clsOutputs()->TotalPDropAsTemp(), 1.0f);
    EXPECT_EQ(rateAndCompare(sizing), "");
  }
}

// Seeded random lines within the entry limits of every refrigerant, both
// methods where the refrigerant has both, every line type, with and without
// risers, fittings and additional losses: every line that sizes rates on
// its sizes to exactly the results sizing reported.
TEST(SizingRating, EveryLineSizedRatesToItsSizedDrops) {
  Draws draw(2024);
  auto uniform = [&](double lo, double hi) { return draw.uniform(lo, hi); };
  auto pick = [&](int n) { return draw.pick(n); };

  CPipeSizing sizing;
  CInputs& i = *sizing.clsInputs();
  COutputs& o = *sizing.clsOutputs();
  int sized[4] = {0, 0, 0, 0}, differing = 0;
  for (int n = 0; n < 6000; ++n) {
    const std::size_t which = static_cast<std::size_t>(pick(4));
    const RefrigerantInfo& r = kRefrigerants[which];
    auto temperature = [&](eLimitField f) { return uniform(r.Limits[f].Min, r.Limits[f].Max); };
    i.Clear();
    i.RefrigerantType(r.Code);
    i.SizingMethod(r.MethodFixed ? r.SizingMethod : static_cast<std::int16_t>(pick(2)));
    i.LineType(static_cast<std::int16_t>(pick(3)));
    i.DoubleRiserType(static_cast<std::int16_t>(pick(3)));
    i.SystemCapacity(draw.logUniform(1, 400));
    i.SaturatedSuctionTemp(temperature(LIMIT_SST));
    i.SaturatedCondensingTemp(temperature(LIMIT_SCT));
    i.MaxPressureDrop(uniform(0.5, 3));
    i.TotalLineLength(draw.logUniform(10, 500));
    if (pick(2) == 0) i.VerticalRiserLength(uniform(0, i.TotalLineLength()));
    if (i.LineType() == LINE_LIQUID && pick(2) == 0)
      i.VerticalDrop(uniform(0, i.TotalLineLength() - i.VerticalRiserLength()));
    if (pick(3) == 0) i.AL_EquivLength(uniform(0, 50));
    if (pick(3) == 0) i.AL_PressureDrop(uniform(0, 2));
    i.MLC_MinimumCapacity(i.SystemCapacity() * uniform(0.1, 0.6));
    drawMinimumLoadConditions(i, temperature);
    i.PF_90LRHorizontal(static_cast<std::int16_t>(pick(6)));
    i.PF_90StdVertical(static_cast<std::int16_t>(pick(4)));
    i.PF_BranchT(static_cast<std::int16_t>(pick(2)));
    if (i.LineType() == LINE_LIQUID) {
      i.PF_SolenoidValve(static_cast<std::int16_t>(pick(2)));
      i.PF_FilterDrier(static_cast<std::int16_t>(pick(2)));
    }
    if (i.SizingMethod() == SIZING_FIT && pick(2) == 0) i.SubCooling(uniform(0, 15));
    o.Clear();
    try {
      sizing.CalcPipeSizes();
    } catch (const lnw::Error&) {
      continue; // no size carries the line: nothing to rate
    }
    ++sized[which];
    const std::string sizedLine = describeLine(i, o);
    std::string difference;
    try {
      difference = rateAndCompare(sizing);
    } catch (const lnw::Error& e) {
      difference = "rating failed with " + std::to_string(e.number());
    }
    if (!difference.empty() && ++differing <= 10) ADD_FAILURE() << sizedLine << ": " << difference;
  }
  EXPECT_EQ(differing, 0);
  for (int count : sized)
    EXPECT_GT(count, 700);
}
