// Rprop per call on the main road of R-410A: saturation pressure from a
// saturation temperature, saturation temperature from a pressure, and the
// specific volume at a temperature and pressure. The saturation routine of our
// REFPROP-compatible library for R-134a runs in the same program as the
// yardstick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "fluvap/Rprop.h"
#include "refprop/refprop.h"

namespace {

void run(benchmark::State& state, const char* g1, const char* g2, const char* want, float v1,
         float v2) {
  for (auto _ : state) {
    std::string name = "r410a", a = g1, b = g2, w = want;
    float pval[3] = {v1, v2, 0.0f};
    Rprop(name.data(), a.data(), b.data(), w.data(), static_cast<int>(name.size()),
          static_cast<int>(a.size()), static_cast<int>(b.size()), static_cast<int>(w.size()), pval);
    benchmark::DoNotOptimize(pval[2]);
  }
}

void BM_Rprop_TS_to_P(benchmark::State& state) { run(state, "TS", "H", "P", 40.0f, 1.0f); }
void BM_Rprop_P_to_TS(benchmark::State& state) { run(state, "P", "H", "TS", 130.0f, 1.0f); }
void BM_Rprop_TP_to_V(benchmark::State& state) { run(state, "T", "P", "V", 60.0f, 130.0f); }

// Saturation temperature moving from call to call, as in a sizing run.
void BM_Rprop_TS_to_P_Sweep(benchmark::State& state) {
  float ts = -40.0f;
  for (auto _ : state) {
    ts = ts < 120.0f ? ts + 0.37f : -40.0f;
    char name[] = "r410a", a[] = "TS", b[] = "H", w[] = "P";
    float pval[3] = {ts, 1.0f, 0.0f};
    Rprop(name, a, b, w, 5, 2, 1, 1, pval);
    benchmark::DoNotOptimize(pval[2]);
  }
}

// Requests whose solvers read their start, on another refrigerant: each
// starts as the first request of a run. A vapour by V and S (R-22, dew point
// -82 F, 540 F), and a subcooling with an entropy of no state within 600 F,
// refused after every start.
void runR22(benchmark::State& state, const char* g1, const char* g2, float v1, float v2) {
  for (auto _ : state) {
    char name[] = "r22", want[] = "T";
    std::string a = g1, b = g2;
    float pval[3] = {v1, v2, 0.0f};
    Rprop(name, a.data(), b.data(), want, 3, static_cast<int>(a.size()), static_cast<int>(b.size()),
          1, pval);
    benchmark::DoNotOptimize(pval[2]);
  }
}
void BM_Rprop_R22_VS_Vapour(benchmark::State& state) {
  runR22(state, "V", "S", 27.9139f, 0.418216f);
}
void BM_Rprop_R22_SUB_S_Refused(benchmark::State& state) {
  runR22(state, "SUB", "S", -600.0f, 0.5f);
}

void BM_SATTdll_R134a(benchmark::State& state) {
  std::string hfld =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "r134a.fld").string();
  hfld.resize(lnw::refprop::kFluidFieldLength, ' ');
  std::string hfmix(lnw::refprop::kMixFieldLength, ' ');
  std::string hrf = "ASH";
  std::string herr(lnw::refprop::kErrLength, ' ');
  std::int32_t nc = 1, ierr = 0, l1 = lnw::refprop::kFluidFieldLength,
               l2 = lnw::refprop::kMixFieldLength, l3 = lnw::refprop::kRefFieldLength,
               l4 = lnw::refprop::kErrLength;
  SETUPdll(&nc, hfld.data(), hfmix.data(), hrf.data(), &ierr, herr.data(), &l1, &l2, &l3, &l4);
  double x[20] = {1.0}, xl[20], xv[20], p, Dl, Dv, T = 250.0;
  std::int32_t kph = 1, l = 255;
  char herr2[255];
  for (auto _ : state) {
    T = T < 300.0 ? T + 0.37 : 250.0;
    SATTdll(&T, x, &kph, &p, &Dl, &Dv, xl, xv, &ierr, herr2, &l);
    benchmark::DoNotOptimize(p);
  }
}

} // namespace

BENCHMARK(BM_SATTdll_R134a);
BENCHMARK(BM_Rprop_TS_to_P);
BENCHMARK(BM_Rprop_TS_to_P_Sweep);
BENCHMARK(BM_Rprop_P_to_TS);
BENCHMARK(BM_Rprop_TP_to_V);
BENCHMARK(BM_Rprop_R22_VS_Vapour);
BENCHMARK(BM_Rprop_R22_SUB_S_Refused)->Unit(benchmark::kMicrosecond);
