#include "EngineTestSupport.h"
#include "engine/CRefrigProp.h"
#include "engine/R717SatTable.h"

#include <cmath>
#include <cstddef>
#include <map>
#include <random>

using namespace lnw::engine;
using lnw::engine::test::FakeList;
using lnw::engine::test::ServiceProbe;

struct R717Case {
  const char* what;
  float in;
  float expected;
  float tolerance;
};

// Values of the ammonia table: the ends exactly, in between linear.
TEST(CRefrigProp, R717FromItsOwnTable) {
  ServiceProbe probe;
  CRefrigProp p(probe.factory());
  const R717Case pressures[] = {{"-80", -80, 2.733f, 0},
                                {"160", 160, 492.92f, 0},
                                {"-75", -75, 3.062f, 0.0005f},
                                {"42.5", 42.5f, 77.143f, 0.0005f}};
  for (const auto& c : pressures)
    EXPECT_NEAR(p.TempToPressure(REFRIG_R717, c.in), c.expected, c.tolerance) << c.what;
  const R717Case temps[] = {{"100", 100, 56.006f, 0.0005f}, {"3.0", 3.0f, -75.942f, 0.0005f}};
  for (const auto& c : temps)
    EXPECT_NEAR(p.PressureToTemp(REFRIG_R717, c.in), c.expected, c.tolerance) << c.what;
  EXPECT_NEAR(p.StaticHeadPerFoot(REFRIG_R717, 100), 36.4f / 144.0f, 1e-7);
  EXPECT_NEAR(p.StaticHeadPerFoot(REFRIG_R717, 100), 0.25278f, 0.000005f);
  EXPECT_EQ(probe.created, 0);
}

TEST(CRefrigProp, R717OutsideItsTable) {
  ServiceProbe probe;
  CRefrigProp p(probe.factory());
  for (float t : {-80.5f, 160.5f})
    EXPECT_ENGINE_ERROR(p.TempToPressure(REFRIG_R717, t), ERR_TEMP_RANGE, "Lindor.TempToPressure");
  for (float pr : {2.7f, 500.0f})
    EXPECT_ENGINE_ERROR(p.PressureToTemp(REFRIG_R717, pr), ERR_PRESSURE_RANGE,
                        "Lindor.PressureToTemp");
  EXPECT_ENGINE_ERROR(p.StaticHeadPerFoot(REFRIG_R717, 160.5f), ERR_TEMP_RANGE,
                      "Lindor.GetDensity");
}

TEST(CRefrigProp, Ranges) {
  ServiceProbe probe;
  CRefrigProp p(probe.factory());
  EXPECT_EQ(p.MinTemperature(REFRIG_R717), -80.0f);
  EXPECT_EQ(p.MaxTemperature(REFRIG_R717), 160.0f);
  EXPECT_EQ(p.MinPressure(REFRIG_R717), 2.733f);
  EXPECT_EQ(p.MaxPressure(REFRIG_R717), 492.92f);
  for (std::int16_t code : {REFRIG_R22, REFRIG_R134A, REFRIG_R410A}) {
    EXPECT_EQ(p.MinTemperature(code), -60.0f);
    EXPECT_EQ(p.MaxTemperature(code), 160.0f);
  }
  EXPECT_EQ(probe.created, 0);
  // Through the service: 100 + 2 x -60 and 100 + 2 x 160.
  EXPECT_EQ(p.MinPressure(REFRIG_R22), -20.0f);
  EXPECT_EQ(p.MaxPressure(REFRIG_R22), 420.0f);
}

TEST(CRefrigProp, UnknownCodesAnswerZero) {
  ServiceProbe probe;
  CRefrigProp p(probe.factory());
  for (std::int16_t code : {2, 7}) {
    EXPECT_EQ(p.TempToPressure(code, 40), 0.0f);
    EXPECT_EQ(p.PressureToTemp(code, 40), 0.0f);
    EXPECT_EQ(p.MinTemperature(code), 0.0f);
    EXPECT_EQ(p.MaxTemperature(code), 0.0f);
    EXPECT_EQ(p.MinPressure(code), 0.0f);
    EXPECT_EQ(p.MaxPressure(code), 0.0f);
    EXPECT_EQ(p.StaticHeadPerFoot(code, 40), 0.0f);
    EXPECT_EQ(p.GetRefrigerantString(code), "");
  }
  EXPECT_EQ(probe.created, 0);
}

TEST(CRefrigProp, RequestsOfTheService) {
  ServiceProbe probe;
  CRefrigProp p(probe.factory());
  EXPECT_EQ(p.TempToPressure(REFRIG_R22, 40), 180.0f);
  EXPECT_EQ(p.PressureToTemp(REFRIG_R134A, 180), 40.0f);
  EXPECT_EQ(p.StaticHeadPerFoot(REFRIG_R410A, 100), 0.5f);
  EXPECT_EQ(probe.created, 1);
  ASSERT_EQ(probe.requests.size(), 3u);
  const auto& r = probe.requests;
  EXPECT_EQ(r[0].backend, "REFPROP");
  EXPECT_EQ(r[0].refr, "r22");
  EXPECT_EQ(r[0].in1, "TS");
  EXPECT_EQ(r[0].v1, 40.0);
  EXPECT_EQ(r[0].in2, "H");
  EXPECT_EQ(r[0].v2, 1.0);
  EXPECT_EQ(r[0].out, "P");
  EXPECT_EQ(r[1].backend, "REFPROP");
  EXPECT_EQ(r[1].refr, "r134a");
  EXPECT_EQ(r[1].in1, "P");
  EXPECT_EQ(r[1].out, "TS");
  // The static head takes the saturated liquid's volume: T with quality 0.
  EXPECT_EQ(r[2].backend, "Fluvap");
  EXPECT_EQ(r[2].refr, "r410a");
  EXPECT_EQ(r[2].in1, "T");
  EXPECT_EQ(r[2].v1, 100.0);
  EXPECT_EQ(r[2].in2, "X");
  EXPECT_EQ(r[2].v2, 0.0);
  EXPECT_EQ(r[2].out, "V");
}

TEST(CRefrigProp, FailedAnswers) {
  ServiceProbe probe;
  CRefrigProp p(probe.factory());
  probe.fail = true;
  EXPECT_ENGINE_ERROR(p.TempToPressure(REFRIG_R22, 40), ERR_TEMP_RANGE, "Lindor.TempToPressure");
  EXPECT_ENGINE_ERROR(p.PressureToTemp(REFRIG_R22, 40), ERR_PRESSURE_RANGE,
                      "Lindor.PressureToTemp");
  EXPECT_ENGINE_ERROR(p.StaticHeadPerFoot(REFRIG_R22, 40), ERR_TEMP_RANGE, "Lindor.GetDensity");
  EXPECT_EQ(p.MinPressure(REFRIG_R22), 0.0f);
  EXPECT_EQ(p.MaxPressure(REFRIG_R22), 0.0f);
}

// Only a true answer without an error code and with a finite value counts:
// the service reports a failed calculation as false, -9999 and a code.
TEST(CRefrigProp, FailureSignalsOfTheService) {
  struct Answer {
    const char* what;
    bool ok;
    std::int32_t code;
    double value;
    bool taken;
  };
  const Answer answers[] = {
      {"unknown wanted property", false, 2039, -9999.0, false},
      {"false with a value", false, 2038, 42.0, false},
      {"true with a code", true, 7, 42.0, false},
      {"not a number", true, 0, std::nan(""), false},
      {"infinite", true, 0, HUGE_VAL, false},
      {"an answer", true, 0, 42.0, true},
      {"a negative answer", true, 0, -999.9, true},
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.what);
    struct Scripted : PropertyService {
      explicit Scripted(const Answer& a) : answer(a) {}
      bool Calc(std::string_view, const std::string&, const std::string&, double,
                const std::string&, double, const std::string&, double& v,
                std::int32_t& e) override {
        v = answer.value;
        e = answer.code;
        return answer.ok;
      }
      Answer answer;
    };
    CRefrigProp p([&a] { return std::unique_ptr<PropertyService>(new Scripted(a)); });
    if (a.taken) {
      EXPECT_EQ(p.TempToPressure(REFRIG_R22, 40), static_cast<float>(a.value));
      EXPECT_EQ(p.MinPressure(REFRIG_R22), static_cast<float>(a.value));
    } else {
      EXPECT_ENGINE_ERROR(p.TempToPressure(REFRIG_R22, 40), ERR_TEMP_RANGE,
                          "Lindor.TempToPressure");
      EXPECT_ENGINE_ERROR(p.PressureToTemp(REFRIG_R22, 40), ERR_PRESSURE_RANGE,
                          "Lindor.PressureToTemp");
      EXPECT_ENGINE_ERROR(p.StaticHeadPerFoot(REFRIG_R22, 40), ERR_TEMP_RANGE, "Lindor.GetDensity");
      EXPECT_EQ(p.MinPressure(REFRIG_R22), 0.0f);
    }
  }
}

// The real service's failures reach the engine as failures: R-410a's
// property library answers a temperature far below its range with an error.
TEST(CRefrigProp, RealServiceFailure) {
  CRefrigProp p;
  EXPECT_GT(p.TempToPressure(REFRIG_R410A, 40), 100.0f);
  EXPECT_ENGINE_ERROR(p.TempToPressure(REFRIG_R410A, -1000), ERR_TEMP_RANGE,
                      "Lindor.TempToPressure");
}

// The R-717 backend answers as linear interpolation in single precision
// between the table's rows, for temperatures and pressures across the table.
TEST(CRefrigProp, R717BackendInterpolatesTheTable) {
  ServiceProbe probe;
  CRefrigProp p(probe.factory());
  // Reference: the interpolation written out over the table's columns.
  auto interpolate = [](float x, float R717SatRow::*key, float R717SatRow::*value) {
    std::size_t e = 0;
    while (!(x <= kR717SatTable[e].*key))
      ++e;
    if (x == kR717SatTable[e].*key) return kR717SatTable[e].*value;
    const R717SatRow& lo = kR717SatTable[e - 1];
    const R717SatRow& hi = kR717SatTable[e];
    const float slope = (hi.*value - lo.*value) / (hi.*key - lo.*key);
    return (x - lo.*key) * slope + lo.*value;
  };
  int checked = 0;
  for (int k = 0; k <= 960; ++k) {
    const float t = -80.0f + 0.25f * static_cast<float>(k);
    ASSERT_EQ(p.TempToPressure(REFRIG_R717, t),
              interpolate(t, &R717SatRow::Temperature, &R717SatRow::Pressure))
        << t;
    ASSERT_EQ(p.StaticHeadPerFoot(REFRIG_R717, t),
              interpolate(t, &R717SatRow::Temperature, &R717SatRow::Density) / 144.0f)
        << t;
    const float pr = 2.733f + 0.5f * static_cast<float>(k);
    ASSERT_EQ(p.PressureToTemp(REFRIG_R717, pr),
              interpolate(pr, &R717SatRow::Pressure, &R717SatRow::Temperature))
        << pr;
    ++checked;
  }
  EXPECT_EQ(checked, 961);
  EXPECT_EQ(probe.created, 0);
}

// Seeded random temperatures and pressures in and around the R-717 table:
// inside, the table's interpolation; outside, the range errors.
TEST(CRefrigProp, R717BackendSeeded) {
  ServiceProbe probe;
  CRefrigProp p(probe.factory());
  std::mt19937 random(717);
  std::uniform_real_distribution<float> temperature(-100.0f, 180.0f), pressure(0.0f, 550.0f);
  int answers = 0;
  for (int n = 0; n < 400; ++n) {
    const float t = temperature(random);
    const float pr = pressure(random);
    const bool tInside =
        t >= kR717SatTable.front().Temperature && t <= kR717SatTable.back().Temperature;
    const bool pInside =
        pr >= kR717SatTable.front().Pressure && pr <= kR717SatTable.back().Pressure;
    if (tInside) {
      const float head = p.StaticHeadPerFoot(REFRIG_R717, t);
      EXPECT_GT(head, kR717SatTable.back().Density / 144.0f - 1e-6f) << t;
      EXPECT_LT(head, kR717SatTable.front().Density / 144.0f + 1e-6f) << t;
      // Saturation pressure and temperature are each other's inverse.
      EXPECT_NEAR(p.PressureToTemp(REFRIG_R717, p.TempToPressure(REFRIG_R717, t)), t, 1e-3f) << t;
      ++answers;
    } else {
      EXPECT_ENGINE_ERROR(p.TempToPressure(REFRIG_R717, t), ERR_TEMP_RANGE,
                          "Lindor.TempToPressure");
      EXPECT_ENGINE_ERROR(p.StaticHeadPerFoot(REFRIG_R717, t), ERR_TEMP_RANGE, "Lindor.GetDensity");
    }
    if (pInside) {
      const float back = p.PressureToTemp(REFRIG_R717, pr);
      EXPECT_GE(back, kR717SatTable.front().Temperature) << pr;
      EXPECT_LE(back, kR717SatTable.back().Temperature) << pr;
      ++answers;
    } else {
      EXPECT_ENGINE_ERROR(p.PressureToTemp(REFRIG_R717, pr), ERR_PRESSURE_RANGE,
                          "Lindor.PressureToTemp");
    }
  }
  EXPECT_GE(answers, 500);
  EXPECT_EQ(probe.created, 0);
}

TEST(CRefrigProp, OneServiceObjectForAllRequests) {
  ServiceProbe probe;
  CRefrigProp p(probe.factory());
  p.TempToPressure(REFRIG_R717, 0);
  p.StaticHeadPerFoot(REFRIG_R717, 0);
  EXPECT_FALSE(p.HasServiceObject());
  p.TempToPressure(REFRIG_R22, 0);
  p.TempToPressure(REFRIG_R134A, 0);
  p.PressureToTemp(REFRIG_R410A, 100);
  EXPECT_TRUE(p.HasServiceObject());
  EXPECT_EQ(probe.created, 1);
}

TEST(CRefrigProp, RefrigerantListAndNames) {
  ServiceProbe probe;
  CRefrigProp p(probe.factory());
  FakeList list;
  list.AddItem("old");
  list.AddItem("older");
  p.LoadRefrigerantCombo(list);
  ASSERT_EQ(list.ListCount(), 3);
  const std::pair<std::string, std::int32_t> expected[] = {
      {"R-22", 0}, {"R-134a", 1}, {"R-717", 3}};
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(list.items[k], expected[k]);
  EXPECT_EQ(p.GetRefrigerantString(REFRIG_R410A), "R-410a");
  EXPECT_EQ(p.GetRefrigerantString(REFRIG_R22), "R-22");
}

struct LimitCase {
  std::int16_t refrigerant;
  std::int16_t field;
  double max, min, def;
};

class CRefrigMinMaxLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(CRefrigMinMaxLimits, Table) {
  ServiceProbe probe;
  CRefrigProp p(probe.factory());
  const LimitCase& c = GetParam();
  auto limits = p.RefrigMinMax(c.refrigerant, c.field);
  EXPECT_EQ(limits->Max(), c.max);
  EXPECT_EQ(limits->Min(), c.min);
  EXPECT_EQ(limits->Default(), c.def);
}

INSTANTIATE_TEST_SUITE_P(
    Refrigerants, CRefrigMinMaxLimits,
    ::testing::Values(
        LimitCase{0, 0, 40, -40, 40}, LimitCase{0, 1, 140, 80, 105}, LimitCase{0, 2, 40, -40, 30},
        LimitCase{0, 3, 120, 80, 105}, LimitCase{0, 4, 50, 10, 15}, LimitCase{0, 5, 120, 50, 90},
        LimitCase{0, 6, 90, 30, 30}, LimitCase{1, 0, 40, 0, 40}, LimitCase{1, 1, 130, 80, 105},
        LimitCase{1, 2, 40, 0, 30}, LimitCase{1, 3, 120, 80, 105}, LimitCase{1, 4, 50, 10, 15},
        LimitCase{1, 5, 120, 50, 90}, LimitCase{1, 6, 90, 30, 30}, LimitCase{3, 0, 40, -40, 40},
        LimitCase{3, 1, 100, 70, 90}, LimitCase{3, 2, 0, 0, 0}, LimitCase{3, 3, 0, 0, 0},
        LimitCase{3, 4, 0, 0, 0}, LimitCase{3, 5, 0, 0, 0}, LimitCase{3, 6, 0, 0, 0},
        LimitCase{4, 0, 50, -40, 40}, LimitCase{4, 1, 150, 80, 105}, LimitCase{4, 2, 40, -40, 30},
        LimitCase{4, 3, 120, 80, 105}, LimitCase{4, 4, 50, 10, 15}, LimitCase{4, 5, 150, 50, 90},
        LimitCase{4, 6, 90, 30, 30}));

TEST(CRefrigMinMax, Errors) {
  ServiceProbe probe;
  CRefrigProp p(probe.factory());
  EXPECT_ENGINE_ERROR(p.RefrigMinMax(2, 0)->Max(), ERR_LIMIT_REFRIGERANT, "");
  EXPECT_ENGINE_ERROR(p.RefrigMinMax(0, 7)->Min(), ERR_LIMIT_FIELD, "");
  EXPECT_ENGINE_ERROR(p.RefrigMinMax(0, -1)->Default(), ERR_LIMIT_FIELD, "");
  EXPECT_ENGINE_ERROR(p.RefrigMinMax(5, 9)->Max(), ERR_LIMIT_REFRIGERANT, "");
}

// One limits object, re-targeted by every call.
TEST(CRefrigMinMax, SharedObject) {
  ServiceProbe probe;
  CRefrigProp p(probe.factory());
  auto a = p.RefrigMinMax(0, 1);
  auto b = p.RefrigMinMax(1, 1);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->Max(), 130.0);
  CRefrigMinMax direct;
  EXPECT_EQ(direct.Max(), 40.0);
}
