// Cost of one call of the property library's main routines.
#include "refprop/refprop.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

void setup(const char* fluid) {
  std::string hfld = (std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                      (std::string(fluid) + ".fld"))
                         .string();
  hfld.resize(lnw::refprop::kFluidFieldLength, ' ');
  std::string hfmix(lnw::refprop::kMixFieldLength, ' ');
  std::string hrf = "ASH";
  std::string herr(lnw::refprop::kErrLength, ' ');
  std::int32_t nc = 1, ierr = 0, l1 = lnw::refprop::kFluidFieldLength,
               l2 = lnw::refprop::kMixFieldLength, l3 = lnw::refprop::kRefFieldLength,
               l4 = lnw::refprop::kErrLength;
  SETUPdll(&nc, hfld.data(), hfmix.data(), hrf.data(), &ierr, herr.data(), &l1, &l2, &l3, &l4);
}

const char* const kNames[] = {"r22", "r134a", "r410a", "r717"};

void SATT(benchmark::State& st) {
  setup(kNames[st.range(0)]);
  double x[20] = {1.0}, xl[20], xv[20], p, Dl, Dv, T = 250.0;
  std::int32_t kph = 1, ierr, l = 255;
  char herr[255];
  for (auto _ : st) {
    T = T < 300.0 ? T + 0.37 : 250.0;
    SATTdll(&T, x, &kph, &p, &Dl, &Dv, xl, xv, &ierr, herr, &l);
    benchmark::DoNotOptimize(p);
  }
}

void SATP(benchmark::State& st) {
  setup(kNames[st.range(0)]);
  double x[20] = {1.0}, xl[20], xv[20], T, Dl, Dv, p = 300.0;
  std::int32_t kph = 1, ierr, l = 255;
  char herr[255];
  for (auto _ : st) {
    p = p < 1500.0 ? p + 3.7 : 300.0;
    SATPdll(&p, x, &kph, &T, &Dl, &Dv, xl, xv, &ierr, herr, &l);
    benchmark::DoNotOptimize(T);
  }
}

void TPFLSH(benchmark::State& st) {
  setup(kNames[st.range(0)]);
  double x[20] = {1.0}, xl[20], xv[20], D, Dl, Dv, q, e, h, s, cv, cp, w, T = 280.0, p = 2000.0;
  std::int32_t ierr, l = 255;
  char herr[255];
  for (auto _ : st) {
    T = T < 320.0 ? T + 0.37 : 280.0; // liquid, then vapour above the saturation
    TPFLSHdll(&T, &p, x, &D, &Dl, &Dv, xl, xv, &q, &e, &h, &s, &cv, &cp, &w, &ierr, herr, &l);
    benchmark::DoNotOptimize(h);
  }
}

void PHFLSH(benchmark::State& st) {
  setup(kNames[st.range(0)]);
  double x[20] = {1.0}, xl[20], xv[20], T, D, Dl, Dv, q, e, s, cv, cp, w, p = 1000.0, h = 5000.0;
  std::int32_t ierr, l = 255;
  char herr[255];
  for (auto _ : st) {
    h = h < 30000.0 ? h + 517.0 : 5000.0; // liquid, two-phase and vapour
    PHFLSHdll(&p, &h, x, &T, &D, &Dl, &Dv, xl, xv, &q, &e, &s, &cv, &cp, &w, &ierr, herr, &l);
    benchmark::DoNotOptimize(T);
  }
}

// Density flashes with h or s within a kelvin of the end of the saturation
// curves: a liquid just off the bubble line and the two-phase states of a
// blend's glide (each the state of a flash of T and p or of T and D); the
// last two where a blend's saturated liquid density jumps (past its
// equation's spinodal), R-507A's bubble line 0.08 K below the end of its
// curves and a state of R-410A's glide 0.05 K below it.
struct DensityRequest {
  const char* fluid;
  bool entropy;
  double D, x;
};
const DensityRequest kNearCritical[] = {
    {"r744", true, 11.124474265115181, 33.067671050589553},
    {"r744", false, 11.205495848397465, 9395.9598475610983},
    {"r22", true, 6.2216267538467251, 57.504589402494034},
    {"r410a", false, 5.7680092689516309, 16218.645411962661},
    {"r410a", true, 6.1806911973292502, 54.427687859476755},
    {"r507a", true, 4.667017592003508, 64.428535992886481},
    {"r410a", false, 6.0713697369039297, 16259.933759669142},
};

void DXFLSH_NearCritical(benchmark::State& st) {
  const DensityRequest& r = kNearCritical[st.range(0)];
  setup(r.fluid);
  double x[20] = {1.0}, xl[20], xv[20], T, p, Dl, Dv, q, e, h, s, cv, cp, w, D = r.D, v = r.x;
  std::int32_t ierr, l = 255;
  char herr[255];
  for (auto _ : st) {
    if (r.entropy)
      DSFLSHdll(&D, &v, x, &T, &p, &Dl, &Dv, xl, xv, &q, &e, &h, &cv, &cp, &w, &ierr, herr, &l);
    else
      DHFLSHdll(&D, &v, x, &T, &p, &Dl, &Dv, xl, xv, &q, &e, &s, &cv, &cp, &w, &ierr, herr, &l);
    benchmark::DoNotOptimize(T);
  }
}

// The flashes of a pressure with h, s or D within a hundredth of a kelvin of
// R-744's critical point: the liquid a millionth below the bubble pressure
// 10 mK below the end of its curve by p and s, and states a tenth of a
// microkelvin below the end by p with h and with D (each the state of a
// flash of T and p). Then the blend files' at their dew line within a
// hundredth of a kelvin below the end of their curves (R-410A's saturated
// vapour by p and h, its vapour a billionth denser by p and D, R-507A's
// saturated vapour by p and s) and R-507A's saturated liquid 0.12 K below
// the end by p and D.
struct PressureRequest {
  const char* fluid;
  char what; // 'h', 's' or 'D'
  double p, x;
};
const PressureRequest kPressureNearCritical[] = {
    {"r744", 's', 7375.6030408776614, 32.897993794248038},
    {"r744", 'h', 7377.2983637780389, 9621.16056619343},
    {"r744", 'D', 7377.2983564010237, 10.632166185711435},
    {"r410a", 'h', 4900.4592794766768, 16451.715114356055},
    {"r410a", 'D', 4900.1842622035556, 6.2926470947317261},
    {"r507a", 's', 3704.1692832729091, 63.731392031112485},
    {"r507a", 'D', 3695.2769078159013, 5.2842827832467094},
};

void PXFLSH_NearCritical(benchmark::State& st) {
  const PressureRequest& r = kPressureNearCritical[st.range(0)];
  setup(r.fluid);
  double x[20] = {1.0}, xl[20], xv[20], T, D, Dl, Dv, q, e, h, s, cv, cp, w, p = r.p, v = r.x;
  std::int32_t ierr, l = 255;
  char herr[255];
  for (auto _ : st) {
    if (r.what == 'h')
      PHFLSHdll(&p, &v, x, &T, &D, &Dl, &Dv, xl, xv, &q, &e, &s, &cv, &cp, &w, &ierr, herr, &l);
    else if (r.what == 's')
      PSFLSHdll(&p, &v, x, &T, &D, &Dl, &Dv, xl, xv, &q, &e, &h, &cv, &cp, &w, &ierr, herr, &l);
    else
      PDFLSHdll(&p, &v, x, &T, &Dl, &Dv, xl, xv, &q, &e, &h, &s, &cv, &cp, &w, &ierr, herr, &l);
    benchmark::DoNotOptimize(T);
  }
}

BENCHMARK(SATT)->DenseRange(0, 3);
BENCHMARK(SATP)->DenseRange(0, 3);
BENCHMARK(TPFLSH)->DenseRange(0, 3);
BENCHMARK(PHFLSH)->DenseRange(0, 3);
BENCHMARK(DXFLSH_NearCritical)->DenseRange(0, 6);
BENCHMARK(PXFLSH_NearCritical)->DenseRange(0, 6);

} // namespace

BENCHMARK_MAIN();
