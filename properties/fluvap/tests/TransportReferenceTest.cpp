// The transport rows fitted to the reference data (TransportFittedRows.h,
// written by tools/transport-fit from tools/transport-fit/reference) against
// that data at the ends and the middle of each fitted span, their
// double-precision twins, the bounds where their forms change or end, and the
// refrigerants that have no rows.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "Correlations.h"
#include "TestSupport.h"
#include "TransportFittedRows.h"

using namespace lnw::fluvap;
using lnw::fluvap::test::select;
using transport::Routine;

namespace {

float single(Routine r, float t) {
  switch (r) {
  case Routine::VISLX:
    return VISLX(t);
  case Routine::VISVX:
    return VISVX(t);
  case Routine::CLX:
    return CLX(t);
  case Routine::CSGX:
    return CSGX(t);
  case Routine::VISLX2:
    return VISLX2(t);
  case Routine::VISVX2:
    return VISVX2(t);
  }
  return 0.0f;
}

double twin(Routine r, double t) {
  switch (r) {
  case Routine::VISLX:
    return DVISLX(t);
  case Routine::VISVX:
    return DVISVX(t);
  case Routine::CLX:
    return DCLX(t);
  case Routine::CSGX:
    return DCSGX(t);
  case Routine::VISLX2:
    return DVISLX2(t);
  case Routine::VISVX2:
    return DVISVX2(t);
  }
  return 0.0;
}

struct Reference {
  Routine routine;
  int number;
  const char* source;                          // file and column in tools/transport-fit/reference
  std::array<std::array<double, 2>, 3> points; // T (F), value
};

void PrintTo(const Reference& r, std::ostream* os) {
  const char* const names[] = {"VISLX", "VISVX", "CLX", "CSGX", "VISLX2", "VISVX2"};
  *os << names[static_cast<int>(r.routine)] << " " << r.source;
}

// The first, middle and last reference point of each fitted span, as the
// files give them (viscosity lb/ft-hr, conductivity Btu/hr-ft-F).
const Reference kReferences[] = {
    {Routine::VISLX, 1, "R11.csv visc_liq", {{{-75, 3.2416}, {55, 1.18737}, {185, 0.604586}}}},
    {Routine::VISLX, 2, "R12.csv visc_liq", {{{-215, 7.6439}, {5, 0.706077}, {220, 0.1529}}}},
    {Routine::VISLX, 9, "R13.csv visc_liq", {{{-265, 5.75402}, {-95, 0.640031}, {75, 0.134605}}}},
    {Routine::VISLX, 6, "R500.csv visc_liq", {{{-170, 3.54696}, {-110, 1.66004}, {-55, 1.02665}}}},
    {Routine::VISLX, 14, "R123.csv visc_liq", {{{-85, 3.67802}, {90, 0.929982}, {265, 0.336035}}}},
    {Routine::VISLX, 17, "R142B.csv visc_liq", {{{-190, 7.46943}, {20, 0.79486}, {230, 0.213506}}}},
    {Routine::VISLX,
     18,
     "R152A.csv visc_liq",
     {{{-170, 4.00046}, {20, 0.569419}, {210, 0.152477}}}},
    {Routine::VISVX,
     1,
     "R11.csv visc_vap0",
     {{{30, 0.0226686}, {270, 0.0340738}, {375, 0.0388857}}}},
    {Routine::VISVX,
     2,
     "R12.csv visc_vap0",
     {{{-235, 0.0119052}, {0, 0.0244671}, {220, 0.0362523}}}},
    {Routine::VISVX,
     9,
     "R13.csv visc_vap0",
     {{{-170, 0.018777}, {-45, 0.0270665}, {75, 0.0345898}}}},
    {Routine::VISVX,
     14,
     "R123.csv visc_vap0",
     {{{-150, 0.014004}, {100, 0.0272397}, {350, 0.038233}}}},
    {Routine::VISVX,
     6,
     "R500.csv visc_vap0",
     {{{-170, 0.0150737}, {25, 0.0255211}, {205, 0.03506}}}},
    {Routine::CLX,
     1,
     "R11.csv cond_liq",
     {{{-155, 0.0749052}, {110, 0.0471972}, {375, 0.0239505}}}},
    {Routine::CLX,
     2,
     "R12.csv cond_liq",
     {{{-240, 0.0834515}, {-10, 0.0487623}, {220, 0.0231523}}}},
    {Routine::CLX,
     6,
     "R500.csv cond_liq",
     {{{-170, 0.0749048}, {20, 0.0478806}, {205, 0.0264778}}}},
    {Routine::CLX, 9, "R13.csv cond_liq", {{{-270, 0.0765187}, {-95, 0.0489626}, {75, 0.0243964}}}},
    {Routine::CSGX,
     1,
     "R11.csv cond_vap0",
     {{{30, 0.0042508}, {270, 0.00745423}, {375, 0.00885659}}}},
    {Routine::CSGX,
     2,
     "R12.csv cond_vap0",
     {{{-235, 0.00148863}, {0, 0.00453717}, {220, 0.0080376}}}},
    {Routine::CSGX,
     6,
     "R500.csv cond_vap0",
     {{{-140, 0.00209997}, {35, 0.0055878}, {205, 0.00895444}}}},
    {Routine::CSGX,
     9,
     "R13.csv cond_vap0",
     {{{-170, 0.00265999}, {-45, 0.00472191}, {75, 0.00706749}}}},
    {Routine::CSGX,
     17,
     "R142B.csv cond_vap0",
     {{{85, 0.00669395}, {175, 0.00877437}, {265, 0.0110517}}}},
    {Routine::CSGX,
     18,
     "R152A.csv cond_vap0",
     {{{-170, 0.000416766}, {30, 0.00666931}, {225, 0.0127655}}}},
    {Routine::VISLX2, 1, "R11.csv visc_liq", {{{-105, 4.67838}, {20, 1.47431}, {145, 0.736073}}}},
    {Routine::VISLX2, 2, "R12.csv visc_liq", {{{-20, 0.824605}, {35, 0.591516}, {90, 0.431225}}}},
    {Routine::VISLX2, 6, "R500.csv visc_liq", {{{-15, 0.771057}, {40, 0.542858}, {95, 0.388957}}}},
    {Routine::VISLX2,
     9,
     "R13.csv visc_liq",
     {{{-100, 0.666478}, {-55, 0.468736}, {-15, 0.346108}}}},
    {Routine::VISVX2,
     1,
     "R11.csv visc_vap0",
     {{{30, 0.0226686}, {270, 0.0340738}, {375, 0.0388857}}}},
    {Routine::VISVX2,
     2,
     "R12.csv visc_vap0",
     {{{-110, 0.0184591}, {55, 0.0274741}, {220, 0.0362523}}}},
    {Routine::VISVX2,
     6,
     "R500.csv visc_vap0",
     {{{-115, 0.0179683}, {45, 0.0266013}, {205, 0.03506}}}},
    {Routine::VISVX2,
     9,
     "R13.csv visc_vap0",
     {{{-170, 0.018777}, {-45, 0.0270665}, {75, 0.0345898}}}},
    {Routine::VISVX2,
     14,
     "R123.csv visc_vap0",
     {{{-150, 0.014004}, {100, 0.0272397}, {350, 0.038233}}}},
};

class FittedRow : public ::testing::TestWithParam<Reference> {};

// Within 2 % of the reference, and the double-precision twin gives the value
// of the same constants (to the rounding of a single-precision polynomial
// whose terms cancel).
TEST_P(FittedRow, FollowsTheReferenceData) {
  const Reference& r = GetParam();
  select(r.number);
  for (const auto& [t, want] : r.points) {
    const float got = single(r.routine, static_cast<float>(t));
    EXPECT_NEAR(got, want, 0.02 * want) << t << " F";
    EXPECT_NEAR(twin(r.routine, t), got, 5e-5 * want) << t << " F";
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, FittedRow, ::testing::ValuesIn(kReferences));

// Every fitted span has its three reference points above.
TEST(FittedRows, EverySpanIsChecked) {
  int r22 = 0;
  for (const transport::FittedSpan& s : transport::kFittedSpans) {
    if (s.number == 3) { // the R22 variants follow the R22 rows
      ++r22;
      continue;
    }
    int found = 0;
    for (const Reference& r : kReferences)
      if (r.routine == s.routine && r.number == s.number) {
        ++found;
        EXPECT_EQ(r.points[0][0], s.tLow) << r.source;
        EXPECT_EQ(r.points[2][0], s.tHigh) << r.source;
      }
    EXPECT_EQ(found, 1) << s.number;
  }
  EXPECT_EQ(r22, 2);
  EXPECT_EQ(transport::kFittedSpans.size(), std::size(kReferences) + 2);
}

// The R22 variants stay within 2 % of R22's own liquid and vapour viscosity.
TEST(FittedRows, R22VariantsFollowItsRows) {
  select(3);
  for (const transport::FittedSpan& s : transport::kFittedSpans) {
    if (s.number != 3) continue;
    for (double t = s.tLow; t <= s.tHigh; t += 5.0) {
      const float f = static_cast<float>(t);
      const float main = s.routine == Routine::VISLX2 ? VISLX(f) : VISVX(f);
      EXPECT_NEAR(single(s.routine, f), main, 0.02f * main) << t;
    }
  }
}

// R12 and R13: the polynomial liquid viscosity above TB starts at the value
// of the exponential form; the liquid conductivities of R11, R12, R500 and
// R13 change form where the two meet.
TEST(FittedRows, SplitFormsMeetAtTheirBound) {
  const auto around = [](float t) {
    return std::pair{std::nextafter(t, -1e9f), std::nextafter(t, 1e9f)};
  };
  for (const auto& [n, row] :
       {std::pair{2, &transport::kVislxR12}, std::pair{9, &transport::kVislxR13}}) {
    select(n);
    // TB in K (TK from T + 459.69) as a temperature in F.
    const auto [below, above] = around(static_cast<float>(row->tb * 1.8 - 459.69));
    EXPECT_NEAR(VISLX(below), VISLX(above), 1e-4f * VISLX(below)) << n;
  }
  for (const auto& [n, row] :
       {std::pair{1, &transport::kClxR11}, std::pair{2, &transport::kClxR12},
        std::pair{6, &transport::kClxR500}, std::pair{9, &transport::kClxR13}}) {
    select(n);
    const auto [below, above] = around(static_cast<float>(row->tb));
    EXPECT_NEAR(CLX(below), CLX(above), 1e-4f * CLX(below)) << n;
  }
}

// R11's liquid viscosity has no value from 358.226746 K on, R500's above
// 226.90921 K (TK from T + 459.69).
TEST(FittedRows, LiquidViscosityEndsAtItsBound) {
  select(1);
  EXPECT_NE(VISLX(185.1f), kNoData);
  EXPECT_EQ(VISLX(185.2f), kNoData);
  EXPECT_EQ(DVISLX(185.2), kNoData);
  select(6);
  EXPECT_NE(VISLX(-51.3f), kNoData);
  EXPECT_EQ(VISLX(-51.2f), kNoData);
  EXPECT_EQ(DVISLX(32.0), kNoData);
}

// R113, R114, R502 and R13B1 have no transport rows.
TEST(FittedRows, RefrigerantsWithoutRowsGiveNoData) {
  for (int n : {4, 5, 7, 8}) {
    select(n);
    for (float t : {-40.0f, 32.0f, 100.0f}) {
      if (n != 8) { // R13B1 has a published liquid conductivity
        EXPECT_EQ(CLX(t), kNoData) << n;
        EXPECT_EQ(DCLX(t), kNoData) << n;
      }
      EXPECT_EQ(VISLX(t), kNoData) << n;
      EXPECT_EQ(VISVX(t), kNoData) << n;
      EXPECT_EQ(CSGX(t), kNoData) << n;
      EXPECT_EQ(VISLX2(t), kNoData) << n;
      EXPECT_EQ(VISVX2(t), kNoData) << n;
      EXPECT_EQ(DVISLX(t), kNoData) << n;
      EXPECT_EQ(DVISVX(t), kNoData) << n;
      EXPECT_EQ(DCSGX(t), kNoData) << n;
    }
  }
}

// Rprop's extra outputs of R12 at saturation come from the fitted rows.
TEST(FittedRows, RpropAnswersR12TransportOutputs) {
  struct Case {
    const char* want;
    float x, reference; // R12.csv at 30 F
    float (*routine)(float);
  };
  const Case cases[] = {{"VCL", 0.0f, 0.60894f, VISLX},
                        {"KL", 0.0f, 0.044073f, CLX},
                        {"VCV", 1.0f, 0.0261098f, VISVX},
                        {"KV", 1.0f, 0.00499697f, CSGX}};
  for (const Case& c : cases) {
    resetContext();
    const float v = test::rprop("R12", "TS", "X", c.want, 30.0f, c.x);
    EXPECT_NEAR(v, c.reference, 0.02f * c.reference) << c.want;
    select(2);
    EXPECT_EQ(v, c.routine(30.0f)) << c.want;
  }
}

} // namespace
