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

namespace {

// The sizes of a line's sections as the user picks them from their lists:
// the horizontal size and riser B asked as the line's own pipe, a riser (or
// riser A) as a riser that returns oil at minimum load.
enum class Section { Horizontal, RiserA, RiserB };
ePipeOrientation orientationOf(Section s) {
  return s == Section::RiserA ? VERTICAL_PIPE : HORIZONTAL_PIPE;
}
void setSize(COutputs& o, Section s, float od) {
  if (s == Section::Horizontal) o.HorizontalPipeSize(od);
  if (s == Section::RiserA) o.VerticalAPipeSize(od);
  if (s == Section::RiserB) o.VerticalBPipeSize(od);
}

// Rates the sized line with one section's size replaced: 0 when it rates,
// else the engine's error.
std::int32_t rateWith(CPipeSizing& sizing, const COutputs& sized, Section s, float od) {
  *sizing.clsOutputs() = sized;
  setSize(*sizing.clsOutputs(), s, od);
  try {
    sizing.ReCalcPDrop();
    return 0;
  } catch (const lnw::Error& e) {
    return e.number();
  }
}

// A drop so large that the saturation temperature at the end of the section
// leaves the refrigerant's property data: the size has every table's data,
// it is too small for the load.
bool dropBeyondThePropertyData(std::int32_t error) {
  return error == ERR_TEMP_RANGE || error == ERR_PRESSURE_RANGE;
}

} // namespace

// One rule for a size: the check that a list's pick passes first accepts a
// size exactly when rating it in its section finds the data it needs, on
// every refrigerant and method with risers, suction and discharge lines,
// single and double risers, the riser order kept as the lists keep it. A
// size accepted may still be too small to rate (its drop leaves the property
// data); one refused never rates.
TEST(SizingRating, TheSizeCheckAcceptsWhatRatingRates) {
  Draws draw(73);
  auto uniform = [&](double lo, double hi) { return draw.uniform(lo, hi); };
  struct Method {
    std::int16_t refrigerant, method;
  };
  const Method methods[] = {{REFRIG_R22, SIZING_ASHRAE},
                            {REFRIG_R22, SIZING_FIT},
                            {REFRIG_R134A, SIZING_ASHRAE},
                            {REFRIG_R134A, SIZING_FIT},
                            {REFRIG_R410A, SIZING_FIT}};
  CPipeSizing sizing;
  CInputs& i = *sizing.clsInputs();
  COutputs& o = *sizing.clsOutputs();
  int lines = 0, doubles = 0, picks = 0, refused = 0, disagreeing = 0;
  for (int n = 0; n < 1000; ++n) {
    const Method& m = methods[n % std::size(methods)];
    const RefrigerantInfo& r = *FindRefrigerant(m.refrigerant);
    auto temperature = [&](eLimitField f) { return uniform(r.Limits[f].Min, r.Limits[f].Max); };
    i.Clear();
    i.RefrigerantType(m.refrigerant);
    i.SizingMethod(m.method);
    i.LineType(static_cast<std::int16_t>(n / std::size(methods) % 2));
    i.DoubleRiserType(static_cast<std::int16_t>(draw.pick(3)));
    i.SystemCapacity(draw.logUniform(1, 400));
    i.SaturatedSuctionTemp(temperature(LIMIT_SST));
    i.SaturatedCondensingTemp(temperature(LIMIT_SCT));
    i.MaxPressureDrop(uniform(0.5, 3));
    i.TotalLineLength(draw.logUniform(10, 500));
    i.VerticalRiserLength(uniform(0.1, i.TotalLineLength()));
    i.MLC_MinimumCapacity(i.SystemCapacity() * uniform(0.05, 0.6));
    drawMinimumLoadConditions(i, temperature);
    o.Clear();
    try {
      sizing.CalcPipeSizes();
    } catch (const lnw::Error&) {
      continue;
    }
    ++lines;
    const COutputs sized = o;
    const bool twoRisers = sized.VerticalBPipeSize() > 0.0f;
    doubles += twoRisers;
    for (Section s : {Section::Horizontal, Section::RiserA, Section::RiserB}) {
      if (s == Section::RiserB && !twoRisers) continue;
      for (const PipeSize& p : CPipeSizing::PipeSizesOffered(m.refrigerant, m.method)) {
        // Riser A no larger than riser B, riser B no smaller than riser A.
        if (s == Section::RiserA && twoRisers && p.OD > sized.VerticalBPipeSize()) continue;
        if (s == Section::RiserB && p.OD < sized.VerticalAPipeSize()) continue;
        ++picks;
        const bool accepted = sizing.ValidatePipeOD(p.Thousandths, orientationOf(s));
        const std::int32_t rated = rateWith(sizing, sized, s, p.OD);
        refused += !accepted;
        const bool agree = accepted ? rated == 0 || dropBeyondThePropertyData(rated)
                                    : rated != 0 && !dropBeyondThePropertyData(rated);
        if (!agree && ++disagreeing <= 10)
          ADD_FAILURE() << describeLine(i, sized) << ": section " << static_cast<int>(s) << " size "
                        << p.Thousandths << (accepted ? " accepted" : " refused") << ", rating "
                        << rated;
      }
    }
  }
  EXPECT_EQ(disagreeing, 0);
  EXPECT_GT(lines, 500);
  EXPECT_GT(doubles, 50);
  EXPECT_GT(refused, 1000);
  EXPECT_GT(picks, 10000);
}

// R-134a by the handbook: the minimum capacities for oil return end at
// 4 1/8 in; 5 1/8 and 6 1/8 in have line capacities but no oil-return data.
// As a riser (or riser A) they are refused by the check and by rating alike;
// as the horizontal run or riser B, which carries gas only at full load,
// they are taken. Suction and discharge, the last size with data and the
// first without.
TEST(SizingRating, AHandbookRiserWithoutOilReturnDataIsRefusedByCheckAndRating) {
  const struct Case {
    std::int16_t line;
    Section section;
    float od;
    bool taken;
  } cases[] = {
      {LINE_SUCTION, Section::RiserA, 4.125f, true},
      {LINE_SUCTION, Section::RiserA, 5.125f, false},
      {LINE_SUCTION, Section::RiserA, 6.125f, false},
      {LINE_SUCTION, Section::Horizontal, 5.125f, true},
      {LINE_SUCTION, Section::RiserB, 6.125f, true},
      {LINE_DISCHARGE, Section::RiserA, 4.125f, true},
      {LINE_DISCHARGE, Section::RiserA, 5.125f, false},
      {LINE_DISCHARGE, Section::RiserA, 6.125f, false},
      {LINE_DISCHARGE, Section::Horizontal, 5.125f, true},
      {LINE_DISCHARGE, Section::RiserB, 6.125f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + " section " +
                 std::to_string(static_cast<int>(c.section)) + " " + std::to_string(c.od));
    CPipeSizing sizing;
    CInputs& i = *sizing.clsInputs();
    i.RefrigerantType(REFRIG_R134A);
    i.SizingMethod(SIZING_ASHRAE);
    i.LineType(c.line);
    i.SystemCapacity(150);
    i.SaturatedSuctionTemp(40);
    i.SaturatedCondensingTemp(105);
    i.MaxPressureDrop(2);
    i.TotalLineLength(100);
    i.VerticalRiserLength(20);
    i.MLC_MinimumCapacity(60);
    i.MLC_SatSuctionTemp(20);
    i.MLC_SuctionSuperheat(30);
    i.MLC_LiquidTemperature(90);
    i.MLC_SatCondensingTemp(100);
    i.MLC_GasDischargeSH(60);
    // A 6 1/8 in run with a double riser of 3 1/8 in and 6 1/8 in.
    COutputs line;
    line.HorizontalPipeSize(6.125f);
    line.VerticalAPipeSize(3.125f);
    line.VerticalBPipeSize(6.125f);
    ASSERT_EQ(rateWith(sizing, line, Section::Horizontal, 6.125f), 0);
    const auto size = static_cast<std::int16_t>(c.od * 1000.0f);
    EXPECT_EQ(sizing.ValidatePipeOD(size, orientationOf(c.section)), c.taken);
    EXPECT_EQ(rateWith(sizing, line, c.section, c.od), c.taken ? 0 : ERR_NO_RISER_SOLUTION);
  }
}
