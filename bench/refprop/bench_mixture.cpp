// Cost of a mixture's bubble and dew points and flashes (R-407C as R-32,
// R-125 and R-134a by the multi-fluid model).
#include "refprop/refprop.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace {

std::string bin(const char* file) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / file).string();
}

// Sets up the mixture of the fluid files `files` (joined by "|").
void setupMixture(std::initializer_list<const char*> files) {
  std::string hfld;
  for (const char* f : files)
    hfld += bin(f) + "|";
  hfld.resize(lnw::refprop::kFluidFieldLength, ' ');
  std::string hfmix = bin("hmx.bnc");
  hfmix.resize(lnw::refprop::kMixFieldLength, ' ');
  std::string hrf = "ASH";
  std::string herr(lnw::refprop::kErrLength, ' ');
  std::int32_t nc = static_cast<std::int32_t>(files.size()), ierr = 0,
               l1 = lnw::refprop::kFluidFieldLength, l2 = lnw::refprop::kMixFieldLength,
               l3 = lnw::refprop::kRefFieldLength, l4 = lnw::refprop::kErrLength;
  SETUPdll(&nc, hfld.data(), hfmix.data(), hrf.data(), &ierr, herr.data(), &l1, &l2, &l3, &l4);
}

void setupR407C() { setupMixture({"r32.fld", "r125.fld", "r134a.fld"}); }

// Mole fractions of R-407C (23/25/52 % by mass).
double x[20] = {0.381107, 0.179565, 0.439328};

// kph 1 bubble point, 2 dew point.
void MixSATT(benchmark::State& st) {
  setupR407C();
  double xl[20], xv[20], p, Dl, Dv, T = 250.0;
  std::int32_t kph = static_cast<std::int32_t>(st.range(0)), ierr, l = 255;
  char herr[255];
  for (auto _ : st) {
    T = T < 320.0 ? T + 0.37 : 250.0;
    SATTdll(&T, x, &kph, &p, &Dl, &Dv, xl, xv, &ierr, herr, &l);
    benchmark::DoNotOptimize(p);
  }
}

void MixSATP(benchmark::State& st) {
  setupR407C();
  double xl[20], xv[20], T, Dl, Dv, p = 300.0;
  std::int32_t kph = static_cast<std::int32_t>(st.range(0)), ierr, l = 255;
  char herr[255];
  for (auto _ : st) {
    p = p < 2500.0 ? p + 37.0 : 300.0;
    SATPdll(&p, x, &kph, &T, &Dl, &Dv, xl, xv, &ierr, herr, &l);
    benchmark::DoNotOptimize(T);
  }
}

void MixTPFLSH(benchmark::State& st) {
  setupR407C();
  double xl[20], xv[20], D, Dl, Dv, q, e, h, s, cv, cp, w, T = 280.0, p = 1200.0;
  std::int32_t ierr, l = 255;
  char herr[255];
  for (auto _ : st) {
    T = T < 320.0 ? T + 0.37 : 280.0; // liquid, two-phase and vapour
    TPFLSHdll(&T, &p, x, &D, &Dl, &Dv, xl, xv, &q, &e, &h, &s, &cv, &cp, &w, &ierr, herr, &l);
    benchmark::DoNotOptimize(h);
  }
}

void MixPHFLSH(benchmark::State& st) {
  setupR407C();
  double xl[20], xv[20], T, D, Dl, Dv, q, e, s, cv, cp, w, p = 1000.0, h = 5000.0;
  std::int32_t ierr, l = 255;
  char herr[255];
  for (auto _ : st) {
    h = h < 30000.0 ? h + 517.0 : 5000.0; // liquid, two-phase and vapour
    PHFLSHdll(&p, &h, x, &T, &D, &Dl, &Dv, xl, xv, &q, &e, &s, &cv, &cp, &w, &ierr, herr, &l);
    benchmark::DoNotOptimize(T);
  }
}

void MixTDFLSH(benchmark::State& st) {
  setupR407C();
  double xl[20], xv[20], p, Dl, Dv, q, e, h, s, cv, cp, w, T = 300.0, D = 0.3;
  std::int32_t ierr, l = 255;
  char herr[255];
  for (auto _ : st) {
    D = D < 14.0 ? D * 1.3 : 0.3; // vapour, two-phase and liquid
    TDFLSHdll(&T, &D, x, &p, &Dl, &Dv, xl, xv, &q, &e, &h, &s, &cv, &cp, &w, &ierr, herr, &l);
    benchmark::DoNotOptimize(p);
  }
}

// A state's density with its h and s, and the flashes of the density with h
// (range 0) or s (1) of n such states in turn, of composition z.
struct DensityGiven {
  double D, h, s;
};
void densityFlashes(benchmark::State& st, const DensityGiven* given, int n, double* z) {
  const bool entropy = st.range(0) != 0;
  double xl[20], xv[20], T, p, Dl, Dv, q, e, h, s, cv, cp, w;
  std::int32_t ierr, l = 255;
  char herr[255];
  int k = 0;
  for (auto _ : st) {
    DensityGiven g = given[k];
    k = (k + 1) % n;
    if (entropy)
      DSFLSHdll(&g.D, &g.s, z, &T, &p, &Dl, &Dv, xl, xv, &q, &e, &h, &cv, &cp, &w, &ierr, herr, &l);
    else
      DHFLSHdll(&g.D, &g.h, z, &T, &p, &Dl, &Dv, xl, xv, &q, &e, &s, &cv, &cp, &w, &ierr, herr, &l);
    benchmark::DoNotOptimize(T);
  }
}

// The flashes of a density with h (false) or s (true) of states of (T, p)
// across the liquid, the two-phase region and the vapour.
void MixDXFLSH(benchmark::State& st) {
  setupR407C();
  DensityGiven given[12];
  for (int k = 0; k < 12; ++k) {
    double xl[20], xv[20], D, Dl, Dv, q, e, h, s, cv, cp, w, T = 280.0 + 3.7 * k, p = 1200.0;
    std::int32_t ierr, l = 255;
    char herr[255];
    TPFLSHdll(&T, &p, x, &D, &Dl, &Dv, xl, xv, &q, &e, &h, &s, &cv, &cp, &w, &ierr, herr, &l);
    given[k] = {D, h, s};
  }
  densityFlashes(st, given, 12, x);
}

// The flashes of a density with h (range 0) or s (1) of R-404A's mixture's
// liquids on the bubble line (the bubble point's own density, with the h and
// s of the flash of T and D there) from 200 to 330 K.
void MixDXFLSHBubbleLine(benchmark::State& st) {
  setupMixture({"r125.fld", "r143a.fld", "r134a.fld"});
  double z[20] = {0.35781678, 0.60391922, 0.038264};
  DensityGiven given[14];
  for (int k = 0; k < 14; ++k) {
    double xl[20], xv[20], p, Dl, Dv, q, e, h, s, cv, cp, w, T = 200.0 + 10.0 * k + 1.67;
    std::int32_t kph = 1, ierr, l = 255;
    char herr[255];
    SATTdll(&T, z, &kph, &p, &Dl, &Dv, xl, xv, &ierr, herr, &l);
    double D = Dl;
    TDFLSHdll(&T, &D, z, &p, &Dl, &Dv, xl, xv, &q, &e, &h, &s, &cv, &cp, &w, &ierr, herr, &l);
    given[k] = {D, h, s};
  }
  densityFlashes(st, given, 14, z);
}

// The bubble (kph 1) and dew points of R-410A as within a
// tenth of a kelvin of the end of its curves (344.49 K), by temperature and
// by the pressures they give, and the flash of T and p across the glide
// there and of p and h of its answer.
void setupR410A() { setupMixture({"r32.fld", "r125.fld"}); }

double x410[20] = {0.697616, 0.302384};
constexpr double kBelowEnd[] = {0.1, 0.03, 0.01, 0.006, 0.003, 0.001};

void MixSATTNearEnd(benchmark::State& st) {
  setupR410A();
  double xl[20], xv[20], p, Dl, Dv;
  std::int32_t kph = static_cast<std::int32_t>(st.range(0)), ierr, l = 255;
  char herr[255];
  int k = 0;
  for (auto _ : st) {
    double T = 344.4931 - kBelowEnd[k];
    k = (k + 1) % 6;
    SATTdll(&T, x410, &kph, &p, &Dl, &Dv, xl, xv, &ierr, herr, &l);
    benchmark::DoNotOptimize(p);
  }
}

void MixSATPNearEnd(benchmark::State& st) {
  setupR410A();
  double xl[20], xv[20], T, Dl, Dv, pressures[6];
  std::int32_t kph = static_cast<std::int32_t>(st.range(0)), ierr, l = 255;
  char herr[255];
  for (int k = 0; k < 6; ++k) {
    T = 344.4931 - kBelowEnd[k];
    SATTdll(&T, x410, &kph, &pressures[k], &Dl, &Dv, xl, xv, &ierr, herr, &l);
  }
  int k = 0;
  for (auto _ : st) {
    double p = pressures[k];
    k = (k + 1) % 6;
    SATPdll(&p, x410, &kph, &T, &Dl, &Dv, xl, xv, &ierr, herr, &l);
    benchmark::DoNotOptimize(T);
  }
}

// The splits half-way from the bubble to the dew pressure of each of the n
// temperatures T (the mixture z set up).
struct SplitGiven {
  double T, p, D, h, s;
};
// The splits of the temperatures T at `share` of the way from the bubble
// to the dew pressure (half-way by default).
void halfWaySplits(double* z, const double* T, int n, SplitGiven* given, double share = 0.5) {
  for (int k = 0; k < n; ++k) {
    double xl[20], xv[20], D, Dl, Dv, q, e, h, s, cv, cp, w, pb, pd, t = T[k];
    std::int32_t one = 1, two = 2, ierr, l = 255;
    char herr[255];
    SATTdll(&t, z, &one, &pb, &Dl, &Dv, xl, xv, &ierr, herr, &l);
    SATTdll(&t, z, &two, &pd, &Dl, &Dv, xl, xv, &ierr, herr, &l);
    double p = pb + share * (pd - pb);
    TPFLSHdll(&t, &p, z, &D, &Dl, &Dv, xl, xv, &q, &e, &h, &s, &cv, &cp, &w, &ierr, herr, &l);
    given[k] = {t, p, D, h, s};
  }
}

// The flashes of T and D, p and h or T and p of those splits, by turns.
enum class SplitPair { TD, PH, TP };
void splitFlashes(benchmark::State& st, const SplitGiven* given, int n, double* z, SplitPair pair) {
  double xl[20], xv[20], T, p, D, Dl, Dv, q, e, h, s, cv, cp, w;
  std::int32_t ierr, l = 255;
  char herr[255];
  int k = 0;
  for (auto _ : st) {
    SplitGiven g = given[k];
    k = (k + 1) % n;
    if (pair == SplitPair::TD)
      TDFLSHdll(&g.T, &g.D, z, &p, &Dl, &Dv, xl, xv, &q, &e, &h, &s, &cv, &cp, &w, &ierr, herr, &l);
    else if (pair == SplitPair::PH)
      PHFLSHdll(&g.p, &g.h, z, &T, &D, &Dl, &Dv, xl, xv, &q, &e, &s, &cv, &cp, &w, &ierr, herr, &l);
    else
      TPFLSHdll(&g.T, &g.p, z, &D, &Dl, &Dv, xl, xv, &q, &e, &h, &s, &cv, &cp, &w, &ierr, herr, &l);
    benchmark::DoNotOptimize(q);
  }
}

// R-410A's mixture across its glide near the end of its curves: range 0,
// the flash of T and p; 1, of p and h.
void MixFlashNearEnd(benchmark::State& st) {
  setupR410A();
  double T[6];
  for (int k = 0; k < 6; ++k)
    T[k] = 344.4931 - kBelowEnd[k];
  SplitGiven given[6];
  halfWaySplits(x410, T, 6, given);
  splitFlashes(st, given, 6, x410, st.range(0) == 0 ? SplitPair::TP : SplitPair::PH);
}

// The splits half-way across the glide 1, 0.3 and 0.1 mK below the end of
// R-407C's mixture's bubble curve (359.2803625 K), where the glide is narrow
// and the phases a few percent apart.
void lastMillikelvinsR407C(SplitGiven* given, double* z) {
  setupR407C();
  const double T[] = {359.2803625 - 1e-3, 359.2803625 - 3e-4, 359.2803625 - 1e-4};
  halfWaySplits(z, T, 3, given);
}

// The flashes of a density with h (range 0) or s (1) of those splits.
void MixDXFLSHLastMillikelvins(benchmark::State& st) {
  double z[20] = {0.381109, 0.179559, 0.439332};
  SplitGiven split[3];
  lastMillikelvinsR407C(split, z);
  DensityGiven given[3];
  for (int k = 0; k < 3; ++k)
    given[k] = {split[k].D, split[k].h, split[k].s};
  densityFlashes(st, given, 3, z);
}

// The same of R-404A's mixture (R-125/R-143a/R-134a) 1, 0.3 and 0.1 mK below
// the end of its curves (345.2689697 K), a tenth of the way from the bubble
// to the dew pressure, where the liquid is a few percent denser than the
// vapour: the search of T asks several flashes of T and D, each a search of
// the vapour fraction.
void MixDXFLSHLastMillikelvinsR404A(benchmark::State& st) {
  setupMixture({"r125.fld", "r143a.fld", "r134a.fld"});
  double z[20] = {0.35781678, 0.60391922, 0.038264};
  const double T[] = {345.2689697 - 1e-3, 345.2689697 - 3e-4, 345.2689697 - 1e-4};
  SplitGiven split[3];
  halfWaySplits(z, T, 3, split, 0.1);
  DensityGiven given[3];
  for (int k = 0; k < 3; ++k)
    given[k] = {split[k].D, split[k].h, split[k].s};
  densityFlashes(st, given, 3, z);
}

// The first request of a composition whose curves are not built in, a state
// above the end of its curves (TPFLSH at 370 K and 5,000 kPa, which asks the
// bubble and dew points of 370 K): each iteration a fresh composition, so
// that nothing of the last one's is kept. Ranges 0 to 3: the blends'
// mixtures (R-410A, R-404A, R-407C, R-507A) with a mole fraction moved by
// 1e-7 and a billionth more each time, as a rounding of their six digits
// moves it; 4: a mixture of R-32 and R-134a near 0.3/0.7 and 5: of R-32,
// R-125 and R-134a near 0.5/0.2/0.3. Every one traces its curves.
void MixFirstRequestOfAComposition(benchmark::State& st) {
  const struct {
    std::initializer_list<const char*> files;
    double x[3];
  } mixtures[] = {{{"r32.fld", "r125.fld"}, {0.697616, 0.302384, 0}},
                  {{"r125.fld", "r143a.fld", "r134a.fld"}, {0.35781678, 0.60391922, 0.038264}},
                  {{"r32.fld", "r125.fld", "r134a.fld"}, {0.381109, 0.179559, 0.439332}},
                  {{"r125.fld", "r143a.fld"}, {0.41184, 0.58816, 0}},
                  {{"r32.fld", "r134a.fld"}, {0.3, 0.7, 0}},
                  {{"r32.fld", "r125.fld", "r134a.fld"}, {0.5, 0.2, 0.3}}};
  const auto& m = mixtures[st.range(0)];
  setupMixture(m.files);
  double xl[20], xv[20], D, Dl, Dv, q, e, h, s, cv, cp, w;
  std::int32_t ierr, l = 255;
  char herr[255];
  int k = 0;
  for (auto _ : st) {
    double z[20] = {m.x[0], m.x[1], m.x[2]};
    const double moved = (st.range(0) >= 4 ? 1e-6 : 1e-7) + 1e-9 * (k++ % 50);
    z[0] += moved;
    z[1] -= moved;
    double T = 370.0, p = 5000.0;
    TPFLSHdll(&T, &p, z, &D, &Dl, &Dv, xl, xv, &q, &e, &h, &s, &cv, &cp, &w, &ierr, herr, &l);
    benchmark::DoNotOptimize(D);
  }
}

// The flashes of those splits' T and D (range 0), p and h (1) and T and p
// (2), each across the glide.
void MixGlideLastMillikelvins(benchmark::State& st) {
  double z[20] = {0.381109, 0.179559, 0.439332};
  SplitGiven given[3];
  lastMillikelvinsR407C(given, z);
  const SplitPair pairs[] = {SplitPair::TD, SplitPair::PH, SplitPair::TP};
  splitFlashes(st, given, 3, z, pairs[st.range(0)]);
}

BENCHMARK(MixSATT)->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixSATTNearEnd)->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixSATPNearEnd)->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixFlashNearEnd)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixSATP)->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixTPFLSH)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixPHFLSH)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixTDFLSH)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixDXFLSH)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixDXFLSHBubbleLine)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixDXFLSHLastMillikelvins)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(MixDXFLSHLastMillikelvinsR404A)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(MixFirstRequestOfAComposition)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(MixGlideLastMillikelvins)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
