// Rprop on a blend (the shipped R-407C tables): the first call, which reads
// the five table files and builds their patches, and repeated calls, which
// find the tables of the last blends in memory; and a request refused at
// once, its enthalpy far beyond the tables.
#include <benchmark/benchmark.h>

#include <string>

#include "BlendTables.h"
#include "fluvap/Rprop.h"

namespace {

float call(const char* g1, const char* g2, const char* want, float v1, float v2) {
  std::string name = "R407C", a = g1, b = g2, w = want;
  float pval[3] = {v1, v2, 0.0f};
  Rprop(name.data(), a.data(), b.data(), w.data(), static_cast<int>(name.size()),
        static_cast<int>(a.size()), static_cast<int>(b.size()), static_cast<int>(w.size()), pval);
  return pval[2];
}

void BM_Blend_FirstCall(benchmark::State& state) {
  for (auto _ : state) {
    lnw::fluvap::clearBlendCache();
    benchmark::DoNotOptimize(call("TS", "X", "P", 40.0f, 1.0f));
  }
}

void BM_Blend_Repeated_TS_to_P(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(call("TS", "X", "P", 40.0f, 1.0f));
}

void BM_Blend_Repeated_TP_to_V(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(call("T", "P", "V", 60.0f, 100.0f));
}

void BM_Blend_Repeated_PH_to_T(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(call("P", "H", "T", 100.0f, 60.0f));
}

// An enthalpy far beyond the tables: refused before any search.
void BM_Blend_HugeEnthalpyRefused(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(call("T", "H", "P", 40.0f, -1.0e10f));
}

// An enthalpy below the liquid's at T, within the tables' span: refused
// after the solver's own start and the saturated starts.
void BM_Blend_LiquidEnthalpyRefused(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(call("T", "H", "P", 40.0f, 10.0f));
}

} // namespace

BENCHMARK(BM_Blend_FirstCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blend_Repeated_TS_to_P)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blend_Repeated_TP_to_V)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blend_Repeated_PH_to_T)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blend_HugeEnthalpyRefused)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blend_LiquidEnthalpyRefused)->Unit(benchmark::kMicrosecond);
