// clsRefr::Calc per call for the sizing engine's requests: saturation
// pressure from temperature, saturation temperature from pressure and the
// specific volume of the liquid, for R-22, R-134a and R-410a.
#include "propservice/clsRefr.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

struct Request {
  const char* in1;
  double v1;
  const char* in2;
  double v2;
  const char* out;
};

void calc(benchmark::State& state, const char* fluid, Request request) {
  clsRefr refr;
  double value = 0;
  std::int32_t code = 0;
  if (!refr.Calc(fluid, request.in1, request.v1, request.in2, request.v2, request.out, value,
                 code)) {
    state.SkipWithError(("Calc failed with code " + std::to_string(code)).c_str());
    return;
  }
  for (auto _ : state) {
    refr.Calc(fluid, request.in1, request.v1, request.in2, request.v2, request.out, value, code);
    benchmark::DoNotOptimize(value);
  }
}

const Request kSaturationPressure{"TS", 40, "H", 1.0, "P"};
const Request kSaturationTemperature{"P", 100, "H", 1.0, "TS"};
const Request kLiquidVolume{"T", 100, "X", 0, "V"};
const Request kVolumeAtPressure{"T", 90, "P", 400, "V"};

} // namespace

BENCHMARK_CAPTURE(calc, r22_saturation_pressure, "r22", kSaturationPressure);
BENCHMARK_CAPTURE(calc, r22_saturation_temperature, "r22", kSaturationTemperature);
BENCHMARK_CAPTURE(calc, r22_liquid_volume, "r22", kLiquidVolume);
BENCHMARK_CAPTURE(calc, r22_volume_at_pressure, "r22", kVolumeAtPressure);
BENCHMARK_CAPTURE(calc, r134a_saturation_pressure, "r134a", kSaturationPressure);
BENCHMARK_CAPTURE(calc, r134a_saturation_temperature, "r134a", kSaturationTemperature);
BENCHMARK_CAPTURE(calc, r134a_liquid_volume, "r134a", kLiquidVolume);
BENCHMARK_CAPTURE(calc, r134a_volume_at_pressure, "r134a", kVolumeAtPressure);
BENCHMARK_CAPTURE(calc, r410a_saturation_pressure, "r410a", kSaturationPressure);
BENCHMARK_CAPTURE(calc, r410a_saturation_temperature, "r410a", kSaturationTemperature);
BENCHMARK_CAPTURE(calc, r410a_liquid_volume, "r410a", kLiquidVolume);
BENCHMARK_CAPTURE(calc, r410a_volume_at_pressure, "r410a", kVolumeAtPressure);

BENCHMARK_MAIN();
