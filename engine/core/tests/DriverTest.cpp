// The sizing and rating drivers on the engine's own handbook
// data, with the simple saturation curve of the test property service.
#include "EngineTestSupport.h"
#include "engine/RefrigerantCatalogue.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

using namespace lnw::engine;
using namespace lnw::engine::test;

namespace {

// A 10 ton line at 40 F suction and 105 F condensing, 2 F allowed; the
// minimum load 0.7 tons at 20 F suction, 100 F condensing.
void designConditions(CInputs& i, std::int16_t refrigerant, std::int16_t line) {
  i.RefrigerantType(refrigerant);
  i.SizingMethod(refrigerant == REFRIG_R410A ? SIZING_FIT : SIZING_ASHRAE);
  i.LineType(line);
  i.SystemCapacity(10);
  i.SaturatedSuctionTemp(40);
  i.SaturatedCondensingTemp(105);
  i.MaxPressureDrop(2);
  i.TotalLineLength(100);
  i.MLC_MinimumCapacity(0.7f);
  i.MLC_SatSuctionTemp(20);
  i.MLC_SuctionSuperheat(30);
  i.MLC_LiquidTemperature(90);
  i.MLC_SatCondensingTemp(100);
  i.MLC_GasDischargeSH(60);
}

struct Drivers : ::testing::Test {
  ServiceProbe probe;
  TestSizing s{probe};
  void SetUp() override {
    designConditions(s.In(), REFRIG_R22, LINE_SUCTION);
    s.LoadPipeSizingData();
  }
};

} // namespace

// 10.1 tons on 1 3/8 in (10.1 tons at 40 F) over 100 ft: exactly the 2 F
// allowed, which is accepted.
TEST_F(Drivers, DropEqualToTheLimitIsAccepted) {
  s.In().SystemCapacity(10.1f);
  s.CalcPipeSizes();
  EXPECT_EQ(s.Out().HorizontalPipeSize(), 1.375f);
  EXPECT_EQ(s.Out().TotalPDropAsTemp(), 2.0f);
  EXPECT_EQ(s.Out().VerticalAPipeSize(), -1.0f);
  EXPECT_EQ(s.Out().VerticalBPipeSize(), -1.0f);
  // P = 100 + 2 T: 4 psi.
  EXPECT_FLOAT_EQ(s.Out().TotalPDropAsPressure(), 4.0f);
}

// All riser: 1 3/8 in carries the line (1.96 F), but its double riser
// (7/8 in and 1 1/8 in) exceeds 2 F; the next size, 1 5/8 in, is sized
// again from a single riser and ends with 7/8 in and 1 5/8 in.
TEST_F(Drivers, DoubleRiserOverTheLimitMovesTheHorizontalSize) {
  s.In().VerticalRiserLength(100);
  s.CalcPipeSizes();
  EXPECT_EQ(s.Out().HorizontalPipeSize(), 1.625f);
  EXPECT_EQ(s.Out().VerticalAPipeSize(), 0.875f);
  EXPECT_EQ(s.Out().VerticalBPipeSize(), 1.625f);
  EXPECT_LE(s.Out().TotalPDropAsTemp(), 2.0f);
  EXPECT_FLOAT_EQ(s.Out().RequiredMinimumCapacity(), 0.603f);
}

// R-717 sizes one size for the whole line: no riser step; its condensing
// correction is 1 at 90 F.
TEST_F(Drivers, AmmoniaWithARiser) {
  s.In().RefrigerantType(REFRIG_R717);
  s.In().SizingMethod(SIZING_FIT);
  s.In().SaturatedCondensingTemp(90);
  s.In().VerticalRiserLength(30);
  s.CalcPipeSizes();
  EXPECT_EQ(s.In().SizingMethod(), SIZING_ASHRAE);
  EXPECT_GT(s.Out().HorizontalPipeSize(), 0.0f);
  EXPECT_EQ(s.Out().VerticalAPipeSize(), -1.0f);
  EXPECT_EQ(s.Out().VerticalBPipeSize(), -1.0f);
  EXPECT_EQ(probe.created, 0);
  // The riser is part of the line: 1 in (7.6 tons at 40 F) over the whole
  // 100 ft, (10 / 7.6)^1.8 = 1.638836 F, not the 70 ft of the run alone.
  EXPECT_EQ(s.Out().HorizontalPipeSize(), 1.0f);
  EXPECT_NEAR(s.Out().HorizontalPDropAsTemp(), 1.638836f, 1e-5f);
  EXPECT_EQ(s.Out().TotalPDropAsTemp(), s.Out().HorizontalPDropAsTemp());
  EXPECT_EQ(s.Out().VerticalAPDropAsTemp(), 0.0f);
  // Rating takes the riser as part of the line, as sizing does, with the
  // same condensing correction.
  const float horizontalDrop = s.Out().HorizontalPDropAsTemp();
  s.ReCalcPDrop();
  EXPECT_EQ(s.Out().VerticalAPipeSize(), 0.0f);
  EXPECT_EQ(s.Out().VerticalBPipeSize(), 0.0f);
  EXPECT_FLOAT_EQ(s.Out().HorizontalPDropAsTemp(), horizontalDrop);
  EXPECT_FLOAT_EQ(s.Out().TotalPDropAsTemp(), horizontalDrop);
}

TEST_F(Drivers, LiquidLine) {
  s.In().LineType(LINE_LIQUID);
  s.In().TotalLineLength(120);
  s.In().SaturatedCondensingTemp(100);
  s.In().MaxPressureDrop(1);
  s.Out().AdditionalCharge(5);
  s.Out().ToatalCharge(7);
  s.CalcPipeSizes();
  EXPECT_EQ(s.Out().HorizontalPipeSize(), 0.875f);
  EXPECT_EQ(s.Out().HorizontalPDropAsTemp(), s.Out().TotalPDropAsTemp());
  EXPECT_EQ(s.Out().VerticalAPipeSize(), -1.0f);
  // Without CalcCharge the charge fields keep what they held.
  EXPECT_EQ(s.Out().AdditionalCharge(), 5.0f);
  EXPECT_EQ(s.Out().TotalCharge(), 7.0f);
  // Rating sets the riser sizes of a line without riser to 0.
  s.ReCalcPDrop();
  EXPECT_EQ(s.Out().VerticalAPipeSize(), 0.0f);
  EXPECT_EQ(s.Out().VerticalBPipeSize(), 0.0f);
  EXPECT_EQ(s.Out().AdditionalCharge(), 5.0f);
}

TEST_F(Drivers, FailedSizingResetsTheOutputs) {
  s.In().SystemCapacity(250);
  s.In().PF_GlobeValve(10);
  s.In().TotalLineLength(50);
  s.Out().AdditionalCharge(3);
  EXPECT_ENGINE_ERROR(s.CalcPipeSizes(), ERR_NO_LARGER_PIPE, "Lindor.CalcPipeSizes");
  EXPECT_EQ(s.Out().HorizontalPipeSize(), 0.0f);
  EXPECT_EQ(s.Out().VerticalAPipeSize(), -1.0f);
  EXPECT_EQ(s.Out().VerticalBPipeSize(), -1.0f);
  EXPECT_EQ(s.Out().TotalPDropAsTemp(), 0.0f);
  EXPECT_EQ(s.Out().AdditionalCharge(), 3.0f);
  s.In().SystemCapacity(300);
  EXPECT_ENGINE_ERROR(s.CalcPipeSizes(), ERR_NO_PIPE_LARGE_ENOUGH, "Lindor.CalcPipeSizes");
}

// Both methods stop a riser walk at a size whose minimum capacity is 0 (no
// oil-return data) and fail with ERR_NO_RISER_SOLUTION; the walk does not
// pass over it to a smaller size. R-410a fitted: 160 tons at 40 F suction and
// 100 F condensing over 100 ft need 3 5/8 in, whose minimum-capacity row is
// 0; the next smaller size, 3 1/8 in, would carry the minimum load of 60 tons
// at 20 F (24.85 tons at 90 F liquid). R-134a handbook: 200 tons at 40 F need
// 5 1/8 in, whose minimum capacities are all 0.
TEST_F(Drivers, RiserWalkStopsAtASizeWithoutMinimumCapacity) {
  struct Case {
    std::int16_t refrigerant, method;
    float load, horizontal;
  } cases[] = {{REFRIG_R410A, SIZING_FIT, 160, 3.625f}, {REFRIG_R134A, SIZING_ASHRAE, 200, 5.125f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refrigerant);
    CInputs& i = s.In();
    i.RefrigerantType(c.refrigerant);
    i.SizingMethod(c.method);
    i.SystemCapacity(c.load);
    i.SaturatedSuctionTemp(40);
    i.SaturatedCondensingTemp(100);
    i.TotalLineLength(100);
    i.MLC_MinimumCapacity(60);
    i.MLC_SatSuctionTemp(20);
    i.MLC_LiquidTemperature(90);
    s.LoadPipeSizingData();
    // Without a riser the line takes that size.
    i.VerticalRiserLength(0);
    s.CalcPipeSizes();
    EXPECT_EQ(s.Out().HorizontalPipeSize(), c.horizontal);
    i.VerticalRiserLength(20);
    EXPECT_ENGINE_ERROR(s.CalcPipeSizes(), ERR_NO_RISER_SOLUTION, "Lindor.CalcPipeSizes");
    EXPECT_EQ(s.Out().VerticalAPipeSize(), -1.0f);
  }
}

TEST_F(Drivers, RatingASizeNotInTheList) {
  s.Out().HorizontalPipeSize(0.75f);
  s.Out().VerticalAPipeSize(0.875f);
  s.Out().HorizontalPDropAsTemp(3);
  EXPECT_ENGINE_ERROR(s.ReCalcPDrop(), ERR_PIPE_NOT_IN_LIST, "Lindor.ReCalcPDrop");
  EXPECT_EQ(s.Out().HorizontalPipeSize(), 0.75f);
  EXPECT_EQ(s.Out().VerticalAPipeSize(), -1.0f);
  EXPECT_EQ(s.Out().HorizontalPDropAsTemp(), 0.0f);
}

// Inputs that the sizing would divide by or take a power of.
TEST_F(Drivers, NonPositiveLengthDropOrLoad) {
  const struct {
    float length, drop, load;
  } cases[] = {{0, 2, 10}, {-5, 2, 10}, {100, 0, 10}, {100, -1, 10}, {100, 2, 0}, {100, 2, -3}};
  for (const auto& c : cases) {
    s.In().TotalLineLength(c.length);
    s.In().MaxPressureDrop(c.drop);
    s.In().SystemCapacity(c.load);
    EXPECT_ENGINE_ERROR(s.CalcPipeSizes(), ERR_CORR_FACTOR_RANGE, "Lindor.CalcPipeSizes");
    s.Out().HorizontalPipeSize(1.375f);
    EXPECT_ENGINE_ERROR(s.ReCalcPDrop(), ERR_CORR_FACTOR_RANGE, "Lindor.ReCalcPDrop");
  }
}

// The handbook method has no R-410a tables, and there is no line type 3: no
// calculation on whatever tables an earlier line left.
TEST_F(Drivers, CombinationWithoutTables) {
  s.CalcPipeSizes();
  s.In().RefrigerantType(REFRIG_R410A);
  EXPECT_ENGINE_ERROR(s.CalcPipeSizes(), ERR_TABLE_RANGE, "Lindor.CalcPipeSizes");
  s.Out().HorizontalPipeSize(1.375f);
  EXPECT_ENGINE_ERROR(s.ReCalcPDrop(), ERR_TABLE_RANGE, "Lindor.ReCalcPDrop");
  EXPECT_FALSE(s.ValidatePipeOD(1375));
  s.In().RefrigerantType(REFRIG_R22);
  s.In().LineType(3);
  EXPECT_ENGINE_ERROR(s.CalcPipeSizes(), ERR_TABLE_RANGE, "Lindor.CalcPipeSizes");
  s.In().SizingMethod(2);
  s.In().LineType(LINE_SUCTION);
  EXPECT_ENGINE_ERROR(s.CalcPipeSizes(), ERR_TABLE_RANGE, "Lindor.CalcPipeSizes");
}

TEST_F(Drivers, DoubleRiserArrangementOutsideTheList) {
  s.In().VerticalRiserLength(100);
  s.In().DoubleRiserType(5);
  EXPECT_ENGINE_ERROR(s.CalcPipeSizes(), ERR_NO_SECTION_SIZE, "Lindor.CalcPipeSizes");
}

TEST_F(Drivers, SizeLabels) {
  EXPECT_EQ(s.GetPipeSizeString(875), "7/8\"   (22 mm)");
  EXPECT_EQ(s.GetPipeSizeString(750), " ");
  EXPECT_EQ(s.GetPipeSizeStringMetric(4125), "105 mm");
  EXPECT_EQ(s.GetPipeSizeStringMetric(4000), " ");
}

TEST_F(Drivers, SizeLists) {
  FakeList list;
  s.In().SizingMethod(SIZING_FIT);
  s.LoadPipeSizeCombo(list, REFRIG_R134A);
  ASSERT_EQ(list.ListCount(), 15);
  EXPECT_EQ(list.items.back().second, 6125);
  EXPECT_EQ(list.items.front().second, 375);
  // Fitted method and R-717: the list stays the last one loaded.
  s.LoadPipeSizeCombo(list, REFRIG_R717);
  EXPECT_EQ(list.ListCount(), 15);
  s.In().SizingMethod(SIZING_ASHRAE);
  s.LoadPipeSizeCombo(list, REFRIG_R410A);
  EXPECT_EQ(list.ListCount(), 15);
  s.LoadPipeSizeCombo(list, REFRIG_R22);
  ASSERT_EQ(list.ListCount(), 12);
  EXPECT_EQ(list.items[3].first, "7/8\" (22 mm)");
  EXPECT_EQ(list.items[3].second, 875);
}

// The sizes a refrigerant offers under a sizing method, asked of the class
// alone: the lists the size list control is filled from, in list order, with
// the refrigerant's own method where only that one has data.
TEST(PipeSizesOffered, ListsOfEachRefrigerantAndMethod) {
  struct Case {
    std::int16_t refrigerant, method;
    std::size_t count;
    std::int16_t first, last;
  } cases[] = {
      {REFRIG_R22, SIZING_ASHRAE, 12, 375, 4125},
      {REFRIG_R22, SIZING_FIT, 14, 375, 5125},
      {REFRIG_R134A, SIZING_ASHRAE, 13, 500, 6125},
      {REFRIG_R134A, SIZING_FIT, 15, 375, 6125},
      {REFRIG_R717, SIZING_ASHRAE, 15, 375, 12000},
      {REFRIG_R717, SIZING_FIT, 15, 375, 12000},
      {REFRIG_R410A, SIZING_FIT, 14, 375, 5125},
      {REFRIG_R410A, SIZING_ASHRAE, 14, 375, 5125},
      {2, SIZING_ASHRAE, 0, 0, 0},
      {REFRIG_R22, 5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.refrigerant) + " " + std::to_string(c.method));
    const std::vector<PipeSize> sizes = CPipeSizing::PipeSizesOffered(c.refrigerant, c.method);
    ASSERT_EQ(sizes.size(), c.count);
    if (c.count == 0) continue;
    EXPECT_EQ(sizes.front().Thousandths, c.first);
    EXPECT_EQ(sizes.back().Thousandths, c.last);
    for (std::size_t k = 1; k < sizes.size(); ++k)
      EXPECT_GT(sizes[k].OD, sizes[k - 1].OD);
  }
  const std::vector<PipeSize> r22 = CPipeSizing::PipeSizesOffered(REFRIG_R22, SIZING_ASHRAE);
  EXPECT_EQ(r22[3].OD, 0.875f);
  EXPECT_EQ(r22[3].Thousandths, 875);
  EXPECT_EQ(r22[3].Name, "7/8\"");
  EXPECT_EQ(r22[3].NameMetric, "22 mm");
  EXPECT_EQ(r22[3].ListText(), "7/8\" (22 mm)");
  EXPECT_EQ(r22[3].Label(), "7/8\"   (22 mm)");
  const std::vector<PipeSize> r717 = CPipeSizing::PipeSizesOffered(REFRIG_R717, SIZING_FIT);
  EXPECT_EQ(r717.back().Label(), "12\"   (305 mm)");
}

// The query gives what the object's own list members give once its records
// name that refrigerant and method, and leaves the object's records alone.
TEST_F(Drivers, PipeSizesOfferedAgreeWithTheListMembers) {
  const std::shared_ptr<CInputs> bound = s.clsInputs();
  for (std::int16_t refrigerant : {REFRIG_R22, REFRIG_R134A, REFRIG_R717, REFRIG_R410A})
    for (std::int16_t method : {SIZING_FIT, SIZING_ASHRAE}) {
      SCOPED_TRACE(std::to_string(refrigerant) + " " + std::to_string(method));
      const std::vector<PipeSize> sizes = CPipeSizing::PipeSizesOffered(refrigerant, method);
      auto own = std::make_shared<CInputs>();
      own->RefrigerantType(refrigerant);
      own->SizingMethod(SizingMethodFor(refrigerant, method));
      s.clsInputs(own);
      FakeList list;
      s.LoadPipeSizeCombo(list, refrigerant);
      ASSERT_EQ(static_cast<std::size_t>(list.ListCount()), sizes.size());
      for (std::size_t k = 0; k < sizes.size(); ++k) {
        EXPECT_EQ(list.items[k].first, sizes[k].ListText());
        EXPECT_EQ(list.items[k].second, sizes[k].Thousandths);
        EXPECT_EQ(s.GetPipeSizeString(sizes[k].Thousandths), sizes[k].Label());
        EXPECT_EQ(s.GetPipeSizeStringMetric(sizes[k].Thousandths), sizes[k].NameMetric);
      }
      s.clsInputs(bound);
    }
  EXPECT_EQ(s.clsInputs(), bound);
  EXPECT_EQ(s.In().RefrigerantType(), REFRIG_R22);
}

TEST_F(Drivers, ValidateSizes) {
  EXPECT_FALSE(s.ValidatePipeOD(375)); // no suction capacity
  EXPECT_TRUE(s.ValidatePipeOD(875));
  EXPECT_FALSE(s.ValidatePipeOD(880)); // between sizes
  EXPECT_TRUE(s.ValidatePipeOD(875, VERTICAL_PIPE));
  s.In().LineType(LINE_LIQUID);
  EXPECT_TRUE(s.ValidatePipeOD(375));
  s.In().LineType(LINE_SUCTION);
  s.In().SaturatedSuctionTemp(45);
  EXPECT_ENGINE_ERROR(s.ValidatePipeOD(875), ERR_TABLE_RANGE, "Lindor.ValidatePipeOD");
}

namespace {

struct LineCase {
  std::int16_t refrigerant;
  std::int16_t line;
};

class SizingThenRating : public ::testing::TestWithParam<LineCase> {};

} // namespace

// Rating the sizes that sizing chose gives the same drops.
TEST_P(SizingThenRating, Agree) {
  ServiceProbe probe;
  TestSizing s{probe};
  CInputs& i = s.In();
  designConditions(i, GetParam().refrigerant, GetParam().line);
  i.TotalLineLength(150);
  i.VerticalRiserLength(100);
  i.PF_90LRHorizontal(2);
  s.LoadPipeSizingData();
  s.CalcPipeSizes();
  const COutputs sized = s.Out();
  EXPECT_LE(sized.TotalPDropAsTemp(), 2.0f);
  s.ReCalcPDrop();
  const COutputs& rated = s.Out();
  EXPECT_FLOAT_EQ(rated.HorizontalPDropAsTemp(), sized.HorizontalPDropAsTemp());
  EXPECT_FLOAT_EQ(rated.TotalPDropAsTemp(), sized.TotalPDropAsTemp());
  EXPECT_FLOAT_EQ(rated.TotalPDropAsPressure(), sized.TotalPDropAsPressure());
  EXPECT_FLOAT_EQ(rated.RequiredSubCooling(), sized.RequiredSubCooling());
  if (GetParam().line != LINE_LIQUID) {
    EXPECT_GT(sized.VerticalAPipeSize(), 0.0f);
    EXPECT_FLOAT_EQ(rated.VerticalAPDropAsTemp(), sized.VerticalAPDropAsTemp());
    EXPECT_FLOAT_EQ(rated.VerticalBPDropAsTemp(), sized.VerticalBPDropAsTemp());
    EXPECT_FLOAT_EQ(rated.RequiredMinimumCapacity(), sized.RequiredMinimumCapacity());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SizingThenRating,
    ::testing::Values(LineCase{REFRIG_R22, LINE_SUCTION}, LineCase{REFRIG_R22, LINE_DISCHARGE},
                      LineCase{REFRIG_R22, LINE_LIQUID}, LineCase{REFRIG_R410A, LINE_SUCTION},
                      LineCase{REFRIG_R410A, LINE_DISCHARGE}, LineCase{REFRIG_R410A, LINE_LIQUID}));

namespace {

// The number fields of the input record, by name, each with the error its
// value that is no finite number is refused with (0: accepted, the engine
// never reads it).
struct NumberField {
  std::string name;
  void (CInputs::*set)(float);
};

template <class T>
void addNumberField(std::vector<NumberField>& fields, const char* name, void (CInputs::*set)(T)) {
  if constexpr (std::is_same_v<T, float>) fields.push_back({name, set});
}

std::vector<NumberField> numberFields() {
  std::vector<NumberField> fields;
#define LNW_NUMBER_FIELD(type, name)                                                               \
  addNumberField<type>(fields, #name, static_cast<void (CInputs::*)(type)>(&CInputs::name));
  LNW_CINPUTS_FIELDS(LNW_NUMBER_FIELD)
#undef LNW_NUMBER_FIELD
  return fields;
}

// The error of a field that is no number: the design temperatures, the
// subcooling and the charge's inputs are outside every table (32756), the
// minimum-load conditions outside the riser tables (32755), the line's
// quantities unusable by the corrections (32758).
std::int32_t nonFiniteError(const std::string& name) {
  if (name == "SaturatedSuctionTemp" || name == "SaturatedCondensingTemp" || name == "SubCooling" ||
      name == "ManufacturersCharge" || name == "ChargeLineLength")
    return ERR_TABLE_RANGE;
  if (name.rfind("MLC_", 0) == 0) return ERR_RISER_CONDITIONS;
  if (name == "PipeSize") return 0;
  if (name == "SystemCapacity" || name == "MaxPressureDrop" || name == "TotalLineLength" ||
      name == "VerticalRiserLength" || name == "VerticalDrop" || name == "AL_EquivLength" ||
      name == "AL_PressureDrop")
    return ERR_CORR_FACTOR_RANGE;
  ADD_FAILURE() << "no rule for the field " << name;
  return -1;
}

bool finiteOutputs(const COutputs& o) {
  bool finite = std::isfinite(o.TotalCharge());
#define LNW_FINITE_OUTPUT(type, name, initial)                                                     \
  finite = finite && std::isfinite(static_cast<double>(o.name()));
  LNW_COUTPUTS_FIELDS(LNW_FINITE_OUTPUT)
#undef LNW_FINITE_OUTPUT
  return finite;
}

// What sizing, rating and validation each make of the inputs as they stand:
// 0 when it takes them (its outputs numbers, the sized size valid), else the
// error it raised with its own source.
using Answers = std::array<std::int32_t, 3>;
Answers entryPoints(TestSizing& s, const COutputs& sized) {
  Answers answers{};
  auto call = [&](std::int32_t& answer, const char* source, auto&& body) {
    try {
      body();
      EXPECT_TRUE(finiteOutputs(s.Out())) << source;
    } catch (const lnw::Error& e) {
      EXPECT_EQ(e.source(), source);
      answer = e.number();
    }
  };
  s.Out() = COutputs();
  call(answers[0], "Lindor.CalcPipeSizes", [&] { s.CalcPipeSizes(); });
  s.Out() = sized;
  call(answers[1], "Lindor.ReCalcPDrop", [&] { s.ReCalcPDrop(); });
  s.Out() = sized;
  call(answers[2], "Lindor.ValidatePipeOD", [&] {
    EXPECT_TRUE(s.ValidatePipeOD(static_cast<std::int16_t>(sized.HorizontalPipeSize() * 1000.0f)));
  });
  return answers;
}

// A suction line with a riser and a liquid line whose charge is worked out,
// sized as they are set up.
void setUpLine(TestSizing& s, std::int16_t line) {
  s.In() = CInputs();
  designConditions(s.In(), REFRIG_R22, line);
  s.In().VerticalRiserLength(30);
  if (line == LINE_LIQUID) {
    s.In().CalcCharge(true);
    s.In().ManufacturersCharge(5);
    s.In().ChargeLineLength(25);
  }
}

} // namespace

// Every number of the input record that is not finite is refused by every
// entry point, sizing, rating and validation alike, with the error of what
// it is: never a size, never a result that is no number.
TEST_F(Drivers, NumbersThatAreNotFiniteAreRefused) {
  const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (std::int16_t line : {LINE_SUCTION, LINE_LIQUID}) {
    setUpLine(s, line);
    s.CalcPipeSizes();
    const COutputs sized = s.Out();
    const CInputs good = s.In();
    for (const NumberField& f : numberFields())
      for (float v : values) {
        SCOPED_TRACE(f.name + " " + std::to_string(v) + " line " + std::to_string(line));
        s.In() = good;
        (s.In().*f.set)(v);
        const std::int32_t error = nonFiniteError(f.name);
        EXPECT_EQ(entryPoints(s, sized), (Answers{error, error, error}));
      }
  }
}

// What no line can have, each rule at its edge: the value on the edge is
// taken by every entry point, the next beyond it refused by all.
TEST_F(Drivers, ImpossibleInputsAreRefusedAtTheirEdges) {
  const struct Case {
    const char* what;
    std::int16_t line;
    void (*set)(CInputs&);
    Answers answers; // of sizing, rating and validation
  } cases[] = {
      {"a riser as long as the line", LINE_SUCTION, [](CInputs& i) { i.VerticalRiserLength(100); },
       Answers{}},
      {"a riser longer than the line", LINE_SUCTION,
       [](CInputs& i) { i.VerticalRiserLength(std::nextafter(100.0f, 200.0f)); },
       Answers{ERR_CORR_FACTOR_RANGE, ERR_CORR_FACTOR_RANGE, ERR_CORR_FACTOR_RANGE}},
      {"no riser", LINE_SUCTION, [](CInputs& i) { i.VerticalRiserLength(0); }, Answers{}},
      {"a riser below 0", LINE_SUCTION,
       [](CInputs& i) { i.VerticalRiserLength(-std::numeric_limits<float>::denorm_min()); },
       Answers{ERR_CORR_FACTOR_RANGE, ERR_CORR_FACTOR_RANGE, ERR_CORR_FACTOR_RANGE}},
      {"a drop as long as the liquid line", LINE_LIQUID,
       [](CInputs& i) {
         i.VerticalRiserLength(0);
         i.VerticalDrop(100);
       },
       Answers{}},
      {"a drop longer than the liquid line", LINE_LIQUID,
       [](CInputs& i) {
         i.VerticalRiserLength(0);
         i.VerticalDrop(std::nextafter(100.0f, 200.0f));
       },
       Answers{ERR_CORR_FACTOR_RANGE, ERR_CORR_FACTOR_RANGE, ERR_CORR_FACTOR_RANGE}},
      {"a drop below 0", LINE_LIQUID,
       [](CInputs& i) { i.VerticalDrop(-std::numeric_limits<float>::denorm_min()); },
       Answers{ERR_CORR_FACTOR_RANGE, ERR_CORR_FACTOR_RANGE, ERR_CORR_FACTOR_RANGE}},
      // A millionth of 100 ft is 0.0001 ft: 100.0000916 ft in all is the
      // rounding of entries, 100.0001106 ft is longer than the line.
      {"a riser and a drop sharing the line", LINE_LIQUID,
       [](CInputs& i) {
         i.VerticalRiserLength(60);
         i.VerticalDrop(40.00009f);
       },
       Answers{}},
      {"a riser and a drop longer than the line", LINE_LIQUID,
       [](CInputs& i) {
         i.VerticalRiserLength(60);
         i.VerticalDrop(40.00011f);
       },
       Answers{ERR_CORR_FACTOR_RANGE, ERR_CORR_FACTOR_RANGE, ERR_CORR_FACTOR_RANGE}},
      {"no additional losses", LINE_SUCTION,
       [](CInputs& i) {
         i.AL_EquivLength(0);
         i.AL_PressureDrop(0);
       },
       Answers{}},
      {"an additional length below 0", LINE_SUCTION,
       [](CInputs& i) { i.AL_EquivLength(-std::numeric_limits<float>::denorm_min()); },
       Answers{ERR_CORR_FACTOR_RANGE, ERR_CORR_FACTOR_RANGE, ERR_CORR_FACTOR_RANGE}},
      {"an additional drop below 0", LINE_LIQUID,
       [](CInputs& i) { i.AL_PressureDrop(-std::numeric_limits<float>::denorm_min()); },
       Answers{ERR_CORR_FACTOR_RANGE, ERR_CORR_FACTOR_RANGE, ERR_CORR_FACTOR_RANGE}},
      {"no shipped charge, the charge from the start of the line", LINE_LIQUID,
       [](CInputs& i) {
         i.ManufacturersCharge(0);
         i.ChargeLineLength(0);
       },
       Answers{}},
      {"a shipped charge below 0", LINE_LIQUID,
       [](CInputs& i) { i.ManufacturersCharge(-std::numeric_limits<float>::denorm_min()); },
       Answers{ERR_TABLE_RANGE, ERR_TABLE_RANGE, ERR_TABLE_RANGE}},
      {"a charge line length below 0", LINE_LIQUID,
       [](CInputs& i) { i.ChargeLineLength(-std::numeric_limits<float>::denorm_min()); },
       Answers{ERR_TABLE_RANGE, ERR_TABLE_RANGE, ERR_TABLE_RANGE}},
      {"charge inputs below 0, the charge not worked out", LINE_LIQUID,
       [](CInputs& i) {
         i.CalcCharge(false);
         i.ManufacturersCharge(-1);
         i.ChargeLineLength(-1);
       },
       Answers{}},
      // 1e36 ft of line add 1e35 lb, which the largest shipped charge
      // cannot take.
      {"a charge beyond single precision", LINE_LIQUID,
       [](CInputs& i) {
         i.SystemCapacity(1e-38f);
         i.TotalLineLength(1e36f);
         i.VerticalRiserLength(0);
         i.ManufacturersCharge(std::numeric_limits<float>::max());
       },
       // Sizing alone works out the charge.
       Answers{lnw::kErrOverflow, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setUpLine(s, c.line);
    s.CalcPipeSizes();
    const COutputs sized = s.Out();
    c.set(s.In());
    EXPECT_EQ(entryPoints(s, sized), c.answers);
  }
}
