// Valid inputs never end in an arithmetic fault (division by zero, overflow):
// small cold risers of the handbook method, sizes that a line does not offer,
// and a seeded random sweep of inputs within the entry limits through sizing,
// rating and the rating of sizes a user may choose, all on the engine's own
// data and the real property service.
#include "EngineTestSupport.h"
#include "engine/RefrigerantCatalogue.h"

using namespace lnw::engine;
using namespace lnw::engine::test;

namespace {

bool arithmeticFault(std::int32_t number) {
  return number == lnw::kErrDivisionByZero || number == lnw::kErrOverflow;
}

// A line of 100 ft, 2 F allowed, at 95 F condensing; the minimum load at
// 30 F superheat, 90 F liquid, 100 F condensing and 60 F discharge superheat.
void smallLine(CInputs& i, std::int16_t refrigerant, std::int16_t line, float load, float sst,
               float riser, float minimumLoad, float minimumLoadSst) {
  i.Clear();
  i.RefrigerantType(refrigerant);
  i.SizingMethod(SIZING_ASHRAE);
  i.LineType(line);
  i.SystemCapacity(load);
  i.SaturatedSuctionTemp(sst);
  i.SaturatedCondensingTemp(95);
  i.MaxPressureDrop(2);
  i.TotalLineLength(100);
  i.VerticalRiserLength(riser);
  i.MLC_MinimumCapacity(minimumLoad);
  i.MLC_SatSuctionTemp(minimumLoadSst);
  i.MLC_SuctionSuperheat(30);
  i.MLC_LiquidTemperature(90);
  i.MLC_SatCondensingTemp(100);
  i.MLC_GasDischargeSH(60);
}

} // namespace

// Small loads at low suction temperatures, where the smallest sizes have no
// line capacity (a 0 in the table): the riser walk steps past them and fails
// with ERR_NO_RISER_SOLUTION when no size is left; a size whose capacity is a
// sliver of a table entry (just above 0 F, where R-22's 1/2 in column turns
// from 0 to 0.4 tons) has a riser drop beyond any allowed drop, and a double
// riser carries the line.
TEST(Arithmetic, SmallColdHandbookRisers) {
  const struct Case {
    const char* name;
    std::int16_t refrigerant, line;
    float load, sst, riser, minimumLoad, minimumLoadSst;
    std::int32_t error; // 0: sized
    float horizontal, riserA, riserB;
  } cases[] = {
      // 1/2 in returns oil at 0.1 tons (0.0965) but has no capacity at -10 F.
      {"R-22 suction -10 F", REFRIG_R22, LINE_SUCTION, 0.6f, -10, 20, 0.1f, -10,
       ERR_NO_RISER_SOLUTION, 0, -1, -1},
      {"R-22 suction -40 F", REFRIG_R22, LINE_SUCTION, 1.0f, -40, 20, 0.1f, -40,
       ERR_NO_RISER_SOLUTION, 0, -1, -1},
      // 5/8 in (0.17 tons at -10 F) is offered and returns oil at 0.2 tons.
      {"R-22 suction -10 F, 0.2 t", REFRIG_R22, LINE_SUCTION, 0.6f, -10, 20, 0.2f, -10, 0, 0.875f,
       0.625f, -1},
      {"R-22 suction 1e-25 F", REFRIG_R22, LINE_SUCTION, 0.6f, 1e-25f, 20, 0.1f, -10, 0, 0.875f,
       0.5f, 0.875f},
      {"R-22 discharge -40 F", REFRIG_R22, LINE_DISCHARGE, 0.5f, -40, 20, 0.05f, -40,
       ERR_NO_RISER_SOLUTION, 0, -1, -1},
      {"R-134a suction 0 F", REFRIG_R134A, LINE_SUCTION, 0.3f, 0, 20, 0.1f, 0, 0, 0.875f, 0.5f, -1},
      {"R-134a discharge 0 F", REFRIG_R134A, LINE_DISCHARGE, 0.3f, 0, 20, 0.1f, 0,
       ERR_NO_RISER_SOLUTION, 0, -1, -1},
      // R-717's riser is part of its line, which steps past the sizes
      // without capacity at -40 F.
      {"R-717 suction -40 F", REFRIG_R717, LINE_SUCTION, 0.5f, -40, 20, 0.1f, 0, 0, 1.25f, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPipeSizing sizing;
    smallLine(*sizing.clsInputs(), c.refrigerant, c.line, c.load, c.sst, c.riser, c.minimumLoad,
              c.minimumLoadSst);
    const COutputs& o = *sizing.clsOutputs();
    if (c.error != 0) {
      EXPECT_ENGINE_ERROR(sizing.CalcPipeSizes(), c.error, "Lindor.CalcPipeSizes");
      continue;
    }
    try {
      sizing.CalcPipeSizes();
    } catch (const lnw::Error& e) {
      ADD_FAILURE() << "error " << e.number() << " " << e.source();
      continue;
    }
    EXPECT_EQ(o.HorizontalPipeSize(), c.horizontal);
    EXPECT_EQ(o.VerticalAPipeSize(), c.riserA);
    EXPECT_EQ(o.VerticalBPipeSize(), c.riserB);
    EXPECT_LE(o.TotalPDropAsTemp(), 2.0f);
    // The sizes chosen rate without fault.
    EXPECT_NO_THROW(sizing.ReCalcPDrop());
  }
}

// A minimum load equal to a table node's minimum capacity is carried: R-22's
// 1/2 in returns oil at 0.067 tons at -40 F and 10 F superheat (liquid at
// 90 F, where the correction is 1). The smaller 3/8 in is not offered.
TEST(Arithmetic, MinimumLoadOnATableNode) {
  CPipeSizing sizing;
  CInputs& i = *sizing.clsInputs();
  smallLine(i, REFRIG_R22, LINE_SUCTION, 0.5f, 40, 20, 0.067f, -40);
  i.MLC_SuctionSuperheat(10);
  sizing.CalcPipeSizes();
  EXPECT_EQ(sizing.clsOutputs()->VerticalAPipeSize(), 0.5f);
  EXPECT_EQ(sizing.clsOutputs()->RequiredMinimumCapacity(), 0.067f);
}

// A line of almost no length carries any load on the smallest size the line
// offers: the handbook's length correction, 100 ft over the length, lies far
// beyond single precision and is taken as its largest value, not refused as
// an overflow. The drop is almost none, and the size rates to it.
TEST(Arithmetic, LineOfAlmostNoLengthTakesTheSmallestOfferedSize) {
  for (std::int16_t refrigerant : {REFRIG_R22, REFRIG_R134A, REFRIG_R717})
    for (std::int16_t line : {LINE_SUCTION, LINE_DISCHARGE, LINE_LIQUID}) {
      SCOPED_TRACE(std::to_string(refrigerant) + " line " + std::to_string(line));
      CPipeSizing sizing;
      CInputs& i = *sizing.clsInputs();
      smallLine(i, refrigerant, line, 50, 20, 0, 1, 20);
      i.SaturatedCondensingTemp(90);
      i.TotalLineLength(1e-38f);
      std::int16_t smallest = 0;
      for (const PipeSize& p : CPipeSizing::PipeSizesOffered(refrigerant, SIZING_ASHRAE))
        if (sizing.ValidatePipeOD(p.Thousandths, HORIZONTAL_PIPE)) {
          smallest = p.Thousandths;
          break;
        }
      ASSERT_GT(smallest, 0);
      ASSERT_NO_THROW(sizing.CalcPipeSizes());
      const COutputs& o = *sizing.clsOutputs();
      EXPECT_EQ(o.HorizontalPipeSize(), static_cast<float>(smallest) / 1000.0f);
      EXPECT_LT(o.TotalPDropAsTemp(), 1e-30f);
      const float drop = o.TotalPDropAsTemp();
      ASSERT_NO_THROW(sizing.ReCalcPDrop());
      EXPECT_EQ(o.TotalPDropAsTemp(), drop);
    }
}

// Rating a size that the line does not offer (no capacity at the design
// temperature, or no fits) is refused as a size outside the list, instead of
// dividing by its capacity or allowable length of 0.
TEST(Arithmetic, RatingASizeTheLineDoesNotOffer) {
  const struct Case {
    const char* name;
    std::int16_t refrigerant, method, line;
    float sst, horizontal, riserA, riserB;
  } cases[] = {
      {"R-22 horizontal 3/8 in", REFRIG_R22, SIZING_ASHRAE, LINE_SUCTION, 20, 0.375f, -1, -1},
      {"R-22 riser 1/2 in at -10 F", REFRIG_R22, SIZING_ASHRAE, LINE_SUCTION, -10, 0.875f, 0.5f,
       -1},
      {"R-22 riser B 3/8 in", REFRIG_R22, SIZING_ASHRAE, LINE_SUCTION, 20, 0.875f, 0.625f, 0.375f},
      {"R-410a discharge riser 3/4 in", REFRIG_R410A, SIZING_FIT, LINE_DISCHARGE, 40, 1.125f, 0.75f,
       -1},
      {"R-410a suction 3/4 in", REFRIG_R410A, SIZING_FIT, LINE_SUCTION, 40, 0.75f, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPipeSizing sizing;
    CInputs& i = *sizing.clsInputs();
    smallLine(i, c.refrigerant, c.line, 2, c.sst, c.riserA > 0 ? 20.0f : 0.0f, 0.1f, 20);
    i.SizingMethod(c.method);
    COutputs& o = *sizing.clsOutputs();
    o.HorizontalPipeSize(c.horizontal);
    o.VerticalAPipeSize(c.riserA);
    o.VerticalBPipeSize(c.riserB);
    EXPECT_ENGINE_ERROR(sizing.ReCalcPDrop(), ERR_PIPE_NOT_IN_LIST, "Lindor.ReCalcPDrop");
  }
}

// Seeded random lines of every refrigerant, method and line type within the
// entry limits (the refrigerant's limits and the program's fields), with
// temperatures often on or a hair beside a table column, where capacities
// are 0 or slivers: sized, the sizes rated, and sizes that validation accepts
// rated as a user's choice. Engine errors are fine; no arithmetic fault is.
TEST(Arithmetic, SweepOfValidInputs) {
  Draws draw(36);
  auto uniform = [&](double lo, double hi) { return draw.uniform(lo, hi); };
  auto logUniform = [&](double lo, double hi) { return draw.logUniform(lo, hi); };
  auto pick = [&](int n) { return draw.pick(n); };

  CPipeSizing sizing;
  const auto in = sizing.clsInputs();
  const auto out = sizing.clsOutputs();
  int sized = 0, faults = 0;
  for (int n = 0; n < 20000; ++n) {
    const RefrigerantInfo& r = kRefrigerants[static_cast<std::size_t>(pick(4))];
    CInputs& i = *in;
    // A temperature within the field's limits; every other one on a multiple
    // of 10 F (a table column) or a hair beside it.
    auto temperature = [&](eLimitField f) {
      const RefrigerantLimit& l = r.Limits[f];
      const float t = uniform(l.Min, l.Max);
      if (pick(2) == 0) return t;
      const float node = std::clamp(10.0f * std::round(t / 10.0f), static_cast<float>(l.Min),
                                    static_cast<float>(l.Max));
      const float hair[] = {0.0f, 1e-30f, -1e-30f, 1e-6f, -1e-6f};
      return std::clamp(node + hair[pick(5)], static_cast<float>(l.Min), static_cast<float>(l.Max));
    };
    i.Clear();
    i.RefrigerantType(r.Code);
    i.SizingMethod(r.MethodFixed ? r.SizingMethod : static_cast<std::int16_t>(pick(2)));
    i.LineType(static_cast<std::int16_t>(pick(3)));
    i.DoubleRiserType(static_cast<std::int16_t>(pick(3)));
    i.SystemCapacity(logUniform(0.1, 5800));
    i.SaturatedSuctionTemp(temperature(LIMIT_SST));
    i.SaturatedCondensingTemp(temperature(LIMIT_SCT));
    i.MaxPressureDrop(uniform(0.2, 10));
    i.TotalLineLength(logUniform(0.1, 1000));
    if (pick(3) != 0) i.VerticalRiserLength(uniform(0, i.TotalLineLength()));
    if (i.LineType() == LINE_LIQUID && pick(2) == 0)
      i.VerticalDrop(uniform(0, i.TotalLineLength() - i.VerticalRiserLength()));
    if (pick(2) == 0) i.AL_EquivLength(uniform(0, 500));
    if (pick(2) == 0) i.AL_PressureDrop(uniform(0, 150));
    i.MLC_MinimumCapacity(logUniform(0.01, i.SystemCapacity()));
    drawMinimumLoadConditions(i, temperature);
    i.PF_90LRHorizontal(static_cast<std::int16_t>(pick(6)));
    i.PF_90StdVertical(static_cast<std::int16_t>(pick(4)));
    i.PF_SolenoidValve(static_cast<std::int16_t>(pick(3)));
    i.PF_FilterDrier(static_cast<std::int16_t>(pick(3)));
    if (i.SizingMethod() == SIZING_FIT && pick(2) == 0) i.SubCooling(uniform(0, 15));
    auto run = [&](const char* what, auto&& call) {
      try {
        call();
        return true;
      } catch (const lnw::Error& e) {
        if (arithmeticFault(e.number()) && ++faults <= 10)
          ADD_FAILURE() << what << ": error " << e.number() << " " << e.source() << ": "
                        << describeLine(i, *out);
        return false;
      }
    };

    *out = COutputs();
    if (run("sizing", [&] { sizing.CalcPipeSizes(); })) {
      ++sized;
      run("rating", [&] { sizing.ReCalcPDrop(); });
    }
    // A user's choice: sizes that validation accepts, rated.
    const auto sizes = CPipeSizing::PipeSizesOffered(r.Code, i.SizingMethod());
    auto choose = [&](ePipeOrientation o) {
      const PipeSize& p = sizes[static_cast<std::size_t>(pick(static_cast<int>(sizes.size())))];
      bool accepted = false;
      run("validation", [&] { accepted = sizing.ValidatePipeOD(p.Thousandths, o); });
      return accepted ? p.OD : -1.0f;
    };
    *out = COutputs();
    out->HorizontalPipeSize(choose(HORIZONTAL_PIPE));
    if (out->HorizontalPipeSize() < 0.0f) continue;
    if (i.VerticalRiserLength() > 0.0f && i.LineType() != LINE_LIQUID && r.HasRisers) {
      out->VerticalAPipeSize(choose(VERTICAL_PIPE));
      if (out->VerticalAPipeSize() < 0.0f) continue;
      if (pick(2) == 0) {
        out->VerticalBPipeSize(choose(VERTICAL_PIPE));
        if (out->VerticalBPipeSize() < 0.0f) continue;
      }
    }
    run("rating a choice", [&] { sizing.ReCalcPDrop(); });
  }
  EXPECT_EQ(faults, 0);
  EXPECT_GT(sized, 8000);
}
