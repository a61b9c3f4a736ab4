#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "Catalogue.h"
#include "Correlations.h"
#include "PropertyFunctions.h"
#include "TestSupport.h"
#include "TransportFittedRows.h"
#include "fluvap/Rprop.h"

using namespace lnw::fluvap;
using lnw::fluvap::test::fixed;
using lnw::fluvap::test::select;

namespace {

float call(const char* name, const char* g1, const char* g2, const char* want, float v1, float v2) {
  std::string n(name), a(g1), b(g2), w(want);
  float pval[3] = {v1, v2, 12345.0f};
  Rprop(n.data(), a.data(), b.data(), w.data(), static_cast<int>(n.size()),
        static_cast<int>(a.size()), static_cast<int>(b.size()), static_cast<int>(w.size()), pval);
  return pval[2];
}

// One transport or acoustic value to its printed digits.
struct Printed {
  const char* what;
  int refrigerant;
  std::function<float()> value;
  const char* expected; // decimals as printed
};

void PrintTo(const Printed& c, std::ostream* os) { *os << c.what; }

class TransportCheckValue : public ::testing::TestWithParam<Printed> {};

TEST_P(TransportCheckValue, ComesOutToThePrintedDigits) {
  const Printed& c = GetParam();
  select(c.refrigerant);
  const std::string e = c.expected;
  const auto dot = e.find('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(e.size() - dot - 1);
  EXPECT_EQ(fixed(c.value(), decimals), e) << c.what;
}

float satSonic(float t) { return SONX(t, SVXX(t, PSATX(t))); }

INSTANTIATE_TEST_SUITE_P(
    Ray20AndR22, TransportCheckValue,
    ::testing::Values(
        Printed{"RAY20 VISLX(-40)", 21, [] { return VISLX(-40.0f); }, "0.923616"},
        Printed{"RAY20 VISLX(32)", 21, [] { return VISLX(32.0f); }, "0.576151"},
        Printed{"RAY20 VISLX(100)", 21, [] { return VISLX(100.0f); }, "0.368992"},
        Printed{"RAY20 VISVX(-40)", 21, [] { return VISVX(-40.0f); }, "0.0254733"},
        Printed{"RAY20 VISVX(32)", 21, [] { return VISVX(32.0f); }, "0.0296162"},
        Printed{"RAY20 VISVX(100)", 21, [] { return VISVX(100.0f); }, "0.0334148"},
        Printed{"RAY20 CLX(-40)", 21, [] { return CLX(-40.0f); }, "0.0636119"},
        Printed{"RAY20 CLX(32)", 21, [] { return CLX(32.0f); }, "0.0527652"},
        Printed{"RAY20 CLX(100)", 21, [] { return CLX(100.0f); }, "0.0425211"},
        Printed{"RAY20 CSGX(-40)", 21, [] { return CSGX(-40.0f); }, "0.0052502"},
        Printed{"RAY20 CSGX(32)", 21, [] { return CSGX(32.0f); }, "0.00660524"},
        Printed{"RAY20 CSGX(100)", 21, [] { return CSGX(100.0f); }, "0.007885"},
        Printed{"RAY20 SIGX(-40)", 21, [] { return SIGX(-40.0f); }, "14.3816"},
        Printed{"RAY20 SIGX(32)", 21, [] { return SIGX(32.0f); }, "8.46327"},
        Printed{"RAY20 SIGX(100)", 21, [] { return SIGX(100.0f); }, "3.73893"},
        Printed{"RAY20 SONX(32, 0.5275593)", 21, [] { return SONX(32.0f, 0.5275593f); }, "560.028"},
        Printed{"RAY20 SONX(-40) saturated", 21, [] { return satSonic(-40.0f); }, "562.643"},
        Printed{"R22 VISLX(32)", 3, [] { return VISLX(32.0f); }, "0.570381"},
        Printed{"R22 VISVX(32)", 3, [] { return VISVX(32.0f); }, "0.0286707"},
        Printed{"R22 CLX(32)", 3, [] { return CLX(32.0f); }, "0.0578369"},
        Printed{"R22 CSGX(32)", 3, [] { return CSGX(32.0f); }, "0.00542486"},
        Printed{"R22 SIGX(32)", 3, [] { return SIGX(32.0f); }, "12.202"},
        Printed{"R22 SONX(32) saturated", 3, [] { return satSonic(32.0f); }, "536.48"}));

// Rows fitted to the saturated vapour of the project's REFPROP-compatible
// library: its values at 20 F (viscosity in uPa s, conductivity in W/m-K).
TEST(Transport, FittedRowsFollowTheReferenceLibrary) {
  select(10);
  EXPECT_NEAR(VISVX(20.0f), 7.2541e-3 * 2.41909, 0.006 * 7.2541e-3 * 2.41909);
  select(11);
  EXPECT_NEAR(VISVX(20.0f), 8.8524e-3 * 2.41909, 0.002 * 8.8524e-3 * 2.41909);
  select(16);
  EXPECT_NEAR(CSGX(20.0f), 0.01130 * 0.577789, 0.014 * 0.01130 * 0.577789);
}

TEST(Transport, R245cHasNoData) {
  select(13);
  for (float t : {-40.0f, 32.0f, 150.0f}) {
    EXPECT_EQ(VISLX(t), kNoData);
    EXPECT_EQ(VISVX(t), kNoData);
    EXPECT_EQ(CLX(t), kNoData);
    EXPECT_EQ(SIGX(t), kNoData);
    EXPECT_EQ(CSGX(t), kNoVapourConductivityData);
  }
}

// The vapour conductivity keeps its temperature variable's reciprocal from
// the call before when the variable is 0 (R12's square-root form in TR at
// -459.67 F): the form then gives 0 rather than no data.
TEST(Transport, VapourConductivityKeepsTheReciprocalOfItsVariable) {
  select(2);
  ASSERT_GT(CSGX(32.0f), 0.0f);
  EXPECT_EQ(ctx().csgxX, 32.0f + 459.67f);
  EXPECT_EQ(CSGX(-459.67f), 0.0f);
  EXPECT_EQ(ctx().csgxX, 0.0f);
  EXPECT_EQ(ctx().csgxXi, 1.0f / (32.0f + 459.67f));
  ASSERT_GT(DCSGX(32.0), 0.0);
  EXPECT_EQ(DCSGX(-459.67), 0.0);
  EXPECT_EQ(ctx().dcsgxXi, 1.0 / (32.0 + 459.67));
}

TEST(Transport, R290LiquidViscositySwitchesAbove80F) {
  select(10);
  auto form = [](float t, float a, float b, float c) {
    const float tk = (t + 459.69f) / 1.8f;
    return std::exp(a + b / tk + c / (tk * tk)) * 2.41909f;
  };
  const float above = std::nextafter(80.0f, 100.0f);
  EXPECT_FLOAT_EQ(VISLX(80.0f), form(80.0f, -4.8796206f, 915.183f, -37930.898f));
  EXPECT_FLOAT_EQ(VISLX(above), form(above, -28.3473f, 15083.86f, -2176427.5f));
}

TEST(Transport, SurfaceTensionWithoutARefrigerantStopsTheRun) {
  test::DiagFolder diag;
  select(0);
  try {
    SIGX(32.0f);
    ADD_FAILURE() << "no run stop";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.text, "STOPPED IN SIGX");
  }
  EXPECT_EQ(diag.channel(26), " ********ERROR #19 OCCURS IN SIGX********\n"
                              " NO SURFACE TENSION INFORMATION FOR REFRIGERANT # 0\n");
}

// Sonic velocity of the new families and of every form is finite and about
// the speed of sound of a refrigerant vapour.
TEST(Transport, SonicVelocityOfEveryFamily) {
  for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}) {
    select(n);
    const float c = satSonic(32.0f);
    EXPECT_TRUE(std::isfinite(c)) << n;
    EXPECT_GT(c, 300.0f) << n;
    EXPECT_LT(c, 1400.0f) << n;
  }
  select(8);
  const float c = SONX(32.0f, SVXX(32.0f, 50.0f));
  EXPECT_GT(c, 300.0f);
  EXPECT_LT(c, 600.0f);
}

// ---- Rprop's extra outputs ----

TEST(ExtraOutputs, SaturatedStatesGiveTheCorrelationValues) {
  struct Case {
    const char* name;
    float ts, x;
    const char* want;
    const char* expected;
  };
  const Case cases[] = {
      {"R410A", 32.0f, 0.0f, "VCL", "0.576151"},  {"R410A", 32.0f, 1.0f, "VCV", "0.0296162"},
      {"R410A", 32.0f, 0.0f, "KL", "0.0527652"},  {"R410A", 32.0f, 1.0f, "KV", "0.00660524"},
      {"R410A", 32.0f, 0.0f, "CPL", "0.394468"},  {"R410A", 32.0f, 1.0f, "CPV", "0.253868"},
      {"R410A", -40.0f, 1.0f, "VCL", "0.923616"}, {"R410A", 100.0f, 1.0f, "KV", "0.007885"},
      {"R22", 32.0f, 0.0f, "VCL", "0.570381"},    {"R22", 32.0f, 1.0f, "VCV", "0.0286707"},
      {"R22", 32.0f, 0.0f, "KL", "0.0578369"},    {"R22", 32.0f, 1.0f, "KV", "0.00542486"},
  };
  for (const Case& c : cases) {
    lnw::fluvap::resetContext();
    const std::string e = c.expected;
    const int decimals = static_cast<int>(e.size() - e.find('.') - 1);
    EXPECT_EQ(fixed(call(c.name, "TS", "X", c.want, c.ts, c.x), decimals), e)
        << c.name << " " << c.ts << " " << c.want;
  }
}

TEST(ExtraOutputs, RatioOfSpecificHeatsOfSuperheatedVapour) {
  lnw::fluvap::resetContext();
  const float ratio = call("R410A", "TS", "T", "CPCV", 40.0f, 80.0f);
  // The same by the rule: cv from the state at 80.25 F and the same volume.
  select(21);
  const float p = PSATX(40.0f);
  const float v = SVXX(80.0f, p);
  StateF s;
  s.T = 80.25f;
  s.TS = 40.0f;
  s.V = v;
  int istat = 0;
  ctx().mxReftype = "PURE";
  ctx().mxNref = 21;
  STATE_REF(s, "CRSVMX", 1, 6, 0, 0, 21, istat);
  const float cv = 4.0f * ((s.H - s.V * s.P * 144.0f / 778.16f) -
                           (HSVX(80.0f, p, v) - v * p * 144.0f / 778.16f));
  EXPECT_FLOAT_EQ(ratio, CPVX(80.0f, p) / cv);
  EXPECT_GT(ratio, 1.0f);
  EXPECT_LT(ratio, 1.6f);
  // Within 0.25 F below the critical temperature the step goes down.
  lnw::fluvap::resetContext();
  const float nearCritical = call("R410A", "TS", "X", "CPCV", 162.3f, 1.0f);
  EXPECT_TRUE(std::isfinite(nearCritical));
  EXPECT_GT(nearCritical, 0.0f);
}

// Every extra output of R-22 and R-410A at saturated states from -100 F to
// the critical temperature, liquid, mixed and vapour: finite and positive.
TEST(ExtraOutputs, FiniteAndPositiveAtSaturatedStates) {
  const char* codes[] = {"CPV", "CPL", "CPCV", "KV", "KL", "KS", "SND", "VCV", "VCL"};
  for (auto [name, tc] : {std::pair{"R22", 204.3f}, std::pair{"R410A", 162.45f}}) {
    lnw::fluvap::resetContext();
    for (float ts = -100.0f; ts < tc; ts += 2.5f)
      for (float x : {0.0f, 0.5f, 1.0f})
        for (const char* code : codes) {
          const float v = call(name, "TS", "X", code, ts, x);
          EXPECT_TRUE(std::isfinite(v) && v > 0.0f)
              << name << " TS " << ts << " X " << x << " " << code << " = " << v;
        }
  }
}

TEST(ExtraOutputs, NoDataOrNoSaturationIsRefused) {
  struct Case {
    const char* name;
    const char* g1;
    const char* g2;
    float v1, v2;
    const char* want;
  };
  const Case cases[] = {
      {"R113", "TS", "X", 32.0f, 1.0f, "KV"},       // no conductivity row
      {"R500", "TS", "X", 32.0f, 0.0f, "VCL"},      // above its liquid-viscosity bound
      {"R245C", "TS", "X", 32.0f, 0.0f, "VCL"},     // no data (9999)
      {"R245C", "TS", "X", 32.0f, 1.0f, "KV"},      // no data (99999)
      {"R410A", "TS", "SPH", 140.0f, 60.0f, "CPL"}, // liquid above the critical temperature
      {"R410A", "TS", "SPH", 140.0f, 60.0f, "VCL"},
  };
  for (const Case& c : cases) {
    lnw::fluvap::resetContext();
    EXPECT_EQ(call(c.name, c.g1, c.g2, c.want, c.v1, c.v2), kRpropErrorValue)
        << c.name << " " << c.want;
  }
}

} // namespace

namespace {

// Seeded random arguments in, near and far outside the range of the forms,
// with NaN and infinities: the transport routines answer a finite value (or
// the no-data value), and a value with data within the span of every fitted
// row; the vapour routines of the new families a finite value or a run stop,
// never a hang.
TEST(Transport, SeededRandomArgumentsGiveFiniteValues) {
  std::mt19937 rng(20261214);
  std::uniform_real_distribution<float> near(-150.0f, 400.0f);
  std::uniform_real_distribution<float> far(-1.0e6f, 1.0e6f);
  std::uniform_real_distribution<float> volume(1.0e-4f, 100.0f);
  const float odd[] = {std::nanf(""), INFINITY, -INFINITY, 0.0f, -459.67f, 1.0e30f};
  auto pick = [&](int k) {
    if (k % 7 == 0) return odd[static_cast<std::size_t>(rng() % std::size(odd))];
    return k % 3 == 0 ? far(rng) : near(rng);
  };
  using transport::Routine;
  const auto fitted = [](Routine r, float t) -> std::pair<float, double> {
    switch (r) {
    case Routine::VISLX:
      return {VISLX(t), DVISLX(t)};
    case Routine::VISVX:
      return {VISVX(t), DVISVX(t)};
    case Routine::CLX:
      return {CLX(t), DCLX(t)};
    case Routine::CSGX:
      return {CSGX(t), DCSGX(t)};
    case Routine::VISLX2:
      return {VISLX2(t), DVISLX2(t)};
    case Routine::VISVX2:
      return {VISVX2(t), DVISVX2(t)};
    }
    return {0.0f, 0.0};
  };
  int real = 0, inSpan = 0, volumes = 0;
  for (int k = 0; k < 4000; ++k) {
    const int n = 1 + static_cast<int>(rng() % 21);
    select(n);
    const float t = pick(k);
    const float v = k % 5 == 0 ? pick(k + 1) : volume(rng);
    for (float value : {VISLX(t), VISVX(t), CLX(t), CSGX(t), SIGX(t), SONX(t, v), VISLX2(t),
                        VISVX2(t), CLX2(t), CP0X(t)}) {
      EXPECT_TRUE(std::isfinite(value)) << n << " " << t << " " << v;
      if (value != kNoData && value != kNoVapourConductivityData) ++real;
    }
    int which = 0;
    for (double value : {DVISLX(t), DVISVX(t), DCLX(t), DCSGX(t), DSIGX(t), DVISLX2(t), DVISVX2(t),
                         DCLX2(t), DCP0X(t)}) {
      EXPECT_TRUE(std::isfinite(value)) << n << " " << t << " routine " << which++;
      if (value != static_cast<double>(kNoData)) ++real;
    }
    // A refrigerant with a fitted row has a positive value of both precisions
    // over its span.
    for (const transport::FittedSpan& s : transport::kFittedSpans) {
      if (s.number != n || !(t >= s.tLow && t <= s.tHigh)) continue;
      const auto [f, d] = fitted(s.routine, t);
      EXPECT_TRUE(f > 0.0f && f != kNoData) << n << " " << t << " " << static_cast<int>(s.routine);
      EXPECT_TRUE(d > 0.0 && d != kNoData) << n << " " << t << " " << static_cast<int>(s.routine);
      ++inSpan;
    }
    if (n == 8 || n == 14 || n == 15) {
      const float p = std::fabs(pick(k + 2));
      try {
        const float sv = SVXX(t, p);
        EXPECT_TRUE(std::isfinite(sv) || !std::isfinite(t) || !std::isfinite(p));
        volumes += std::isfinite(sv) ? 1 : 0;
      } catch (const RunStop&) {
      }
      try {
        volumes += std::isfinite(DSVXX(t, p)) ? 1 : 0;
      } catch (const RunStop&) {
      }
    }
  }
  // A set of routines that had no data for anything, a row table that
  // covered nothing, or vapour routines that always stopped would pass the
  // loop.
  EXPECT_GE(real, 50000);
  EXPECT_GE(inSpan, 1800);
  EXPECT_GE(volumes, 700);
}

} // namespace

namespace {

void selectPure(int n) {
  select(n);
  ctx().mxReftype = "PURE";
  ctx().mxNref = n;
}

// The saturated-state functions that nothing calls: the pure branch of each
// is the correlation, or the rule of its superheat twin at the saturated state.
TEST(PropertyFunctions, SaturatedStateFunctions) {
  selectPure(21);
  EXPECT_EQ(fixed(SOVMX(-40.0f, 1.0f), 3), "562.643");
  EXPECT_EQ(VISVMX(32.0f, 1.0f), VISVX(32.0f));
  EXPECT_EQ(CVMX(32.0f, 1.0f), CSGX(32.0f));
  EXPECT_EQ(fixed(SIGMX(32.0f, 0.0f), 5), "8.46327");
  // The same state; the solver starts from another saturation temperature.
  EXPECT_NEAR(CRVMX(32.0f, 1.0f), CRSVMX(32.0f, 32.0f), 2e-3f);
  EXPECT_NEAR(SKVMX(32.0f, 1.0f), SKSVMX(32.0f, 32.0f), 2e-3f);
  // The saturation temperature of the state 0.25 F above is kept for the
  // next call.
  EXPECT_NEAR(ctx().crvmxTs, 32.04f, 0.01f);
  // Enthalpy of the vapour at 80 F falls as its dew point (pressure) rises.
  const float dhdp = DHDPMX(40.0f, 80.0f);
  EXPECT_LT(dhdp, 0.0f);
  EXPECT_GT(dhdp, -0.1f);
}

} // namespace
