// Cost of a seeded random set of requests of every exported flash and
// saturation routine, over the shipped pure fluids, the pseudo-pure blends
// and the blends' mixtures by the multi-fluid model.
//
// The states are real: made by the library from a temperature and a pressure
// (over the fluid's range, half of them close to the saturation pressure) or
// from a temperature and a share of the two-phase region; each is then asked
// by a few random routines of its own values, some with one given moved off
// it. Each request is timed once in thread CPU time, its fluid set up before.
//
// Environment:
//   REFPROP_BENCH_LIST_SLOW=1   lists every request over a millisecond
//                               (stderr): fluid, routine, givens, ierr, time
//   REFPROP_BENCH_DUMP=path     writes every request and its answer, one a
//                               line, to compare the answers of two builds
//   REFPROP_BENCH_REFUSED=1     lists the requests of unmoved states refused
//                               (stderr)
// Requests of a mixture's state within a tenth of a kelvin of the end of its
// saturation curves are counted apart (counter end_over_1ms).
#include "FlashCalls.h"
#include "refprop/refprop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using lnw::refprop::test::Answer;
using lnw::refprop::test::bin;
using lnw::refprop::test::flashOf;
using lnw::refprop::test::Givens;
using Z = std::array<double, 20>;

constexpr double kR = 8.314462618;

enum class Kind { Pure, Blend, Mixture };

struct Fluid {
  Kind kind;
  const char* label;
  std::vector<std::string> files;
  Z z;
};

const Fluid kFluids[] = {
    {Kind::Pure, "R-22", {"r22"}, {1.0}},
    {Kind::Pure, "R-134a", {"r134a"}, {1.0}},
    {Kind::Pure, "R-717", {"r717"}, {1.0}},
    {Kind::Pure, "R-32", {"r32"}, {1.0}},
    {Kind::Pure, "R-290", {"r290"}, {1.0}},
    {Kind::Pure, "R-125", {"r125"}, {1.0}},
    {Kind::Pure, "R-143a", {"r143a"}, {1.0}},
    {Kind::Pure, "R-744", {"r744"}, {1.0}},
    {Kind::Blend, "R-410A blend", {"r410a"}, {1.0}},
    {Kind::Blend, "R-404A blend", {"r404a"}, {1.0}},
    {Kind::Blend, "R-407C blend", {"r407c"}, {1.0}},
    {Kind::Blend, "R-507A blend", {"r507a"}, {1.0}},
    {Kind::Mixture, "R-410A mixture", {"r32", "r125"}, {0.697616, 0.302384}},
    {Kind::Mixture,
     "R-404A mixture",
     {"r125", "r143a", "r134a"},
     {0.35781678, 0.60391922, 0.03826400}},
    {Kind::Mixture, "R-407C mixture", {"r32", "r125", "r134a"}, {0.381109, 0.179559, 0.439332}},
    {Kind::Mixture, "R-507A mixture", {"r125", "r143a"}, {0.41184, 0.58816}},
};

void setup(const Fluid& f) {
  if (const std::int32_t ierr = lnw::refprop::test::setup(f.files); ierr > 0)
    std::fprintf(stderr, "set-up of %s failed: %d\n", f.label, ierr);
}

// The range of a fluid or mixture from its files: the highest triple point,
// the lowest upper limits of temperature and pressure.
struct Range {
  double Tmin = 0, Tmax = 1e30, pmax = 1e30, Tc = 0;
};

Range rangeOf(const Fluid& f) {
  Range r;
  for (const std::string& file : f.files) {
    std::ifstream in(bin(file + ".fld"));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string key;
      words >> key;
      double a = 0, b = 0;
      if (key == "triple" && words >> a) r.Tmin = std::max(r.Tmin, a);
      if (key == "limits" && words >> a >> b)
        r.Tmax = std::min(r.Tmax, a), r.pmax = std::min(r.pmax, b);
      if (key == "critical" && words >> a) r.Tc = std::max(r.Tc, a);
    }
  }
  return r;
}

enum class Routine { TP, PH, PS, PD, TD, DH, DS, SATT, SATP, PHFL1, TPRHO };
constexpr int kRoutines = 11;
const char* const kNames[] = {"TPFLSH", "PHFLSH", "PSFLSH", "PDFLSH", "TDFLSH", "DHFLSH",
                              "DSFLSH", "SATT",   "SATP",   "PHFL1",  "TPRHO"};

struct Request {
  int fluid;
  Routine routine;
  double a, b;
  std::int32_t kph;
  bool moved;    // a given moved off the state
  bool nearEnd;  // a mixture's state within 0.1 K of the end of its curves
  double stateT; // the temperature of the state it was made from
};

// One routine's answer: what a flash gives, or T, p, Dl, Dv of a saturation
// point, or T and D of PHFL1, D of TPRHO.
Answer ask(const Request& q, const Z& z) {
  if (q.routine <= Routine::DS) return flashOf(static_cast<Givens>(q.routine), q.a, q.b, z);
  Answer r;
  Z xl{}, xv{}, x = z;
  std::int32_t l = lnw::refprop::kErrLength, kph = q.kph, kguess = 0;
  char herr[lnw::refprop::kErrLength];
  double a = q.a, b = q.b;
  switch (q.routine) {
  case Routine::SATT:
    r.T = a;
    SATTdll(&a, x.data(), &kph, &r.p, &r.h, &r.s, xl.data(), xv.data(), &r.ierr, herr, &l);
    break;
  case Routine::SATP:
    r.p = a;
    SATPdll(&a, x.data(), &kph, &r.T, &r.h, &r.s, xl.data(), xv.data(), &r.ierr, herr, &l);
    break;
  case Routine::PHFL1:
    r.p = a, r.h = b;
    PHFL1dll(&a, &b, x.data(), &kph, &r.T, &r.D, &r.ierr, herr, &l);
    break;
  default:
    r.T = a, r.p = b;
    TPRHOdll(&a, &b, x.data(), &kph, &kguess, &r.D, &r.ierr, herr, &l);
    break;
  }
  return r;
}

double uniform(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1p-53; }

Answer saturationT(double T, std::int32_t kph, const Z& z) {
  return ask({0, Routine::SATT, T, 0, kph, false, false, T}, z);
}

// The highest temperature (to 1e-3 K) at which both the bubble and the dew
// point of a mixture or blend are found.
double endOfCurves(const Range& r, const Z& z) {
  double lo = r.Tmin + 1.0, hi = r.Tc + 5.0;
  for (int k = 0; k < 40 && hi - lo > 1e-3; ++k) {
    const double mid = 0.5 * (lo + hi);
    (saturationT(mid, 1, z).ierr == 0 && saturationT(mid, 2, z).ierr == 0 ? lo : hi) = mid;
  }
  return lo;
}

// The requests of one fluid (set up): `states` states, each asked by three
// random routines.
void addRequests(int fi, int states, std::mt19937_64& rng, std::vector<Request>& out) {
  const Fluid& f = kFluids[fi];
  const Range r = rangeOf(f);
  const bool pure = f.kind == Kind::Pure, mixture = f.kind == Kind::Mixture;
  const double Tend = pure ? r.Tc : endOfCurves(r, f.z);
  const double Ttop = std::min(r.Tmax, 500.0), ptop = std::min(r.pmax, 60000.0);
  for (int k = 0; k < states; ++k) {
    Answer s;
    const double u = uniform(rng);
    if (k % 2 == 0) {
      // (T, p): the pressure log-uniform from 1 kPa, or near saturation.
      const double T = r.Tmin + (Ttop - r.Tmin) * uniform(rng);
      double p = std::exp(std::log(1.0) + (std::log(ptop) - std::log(1.0)) * u);
      if (k % 4 == 0 && T < Tend) {
        const Answer sat = saturationT(T, 1, f.z);
        if (sat.ierr == 0) p = sat.p * (0.8 + 0.4 * uniform(rng));
      }
      s = flashOf(Givens::TP, T, p, f.z);
    } else {
      // (T, Q): inside the two-phase region or on its edges.
      const double margin = mixture ? 0.1 : 1e-3;
      const double T = r.Tmin + (Tend - margin - r.Tmin) * uniform(rng);
      const double share = k % 10 == 1 ? 0.0 : k % 10 == 3 ? 1.0 : uniform(rng);
      const Answer bubble = saturationT(T, 1, f.z), dew = saturationT(T, 2, f.z);
      if (bubble.ierr != 0 || dew.ierr != 0) continue;
      if (pure) {
        // Dl and Dv of the saturation point (in h and s of the answer).
        const double D = 1.0 / ((1.0 - share) / bubble.h + share / dew.s);
        s = flashOf(Givens::TD, T, D, f.z);
      } else {
        s = flashOf(Givens::TP, T, dew.p + share * (bubble.p - dew.p), f.z);
      }
    }
    if (s.ierr != 0) continue;
    const bool nearEnd = mixture && s.T > Tend - 0.1 && s.T < Tend + 0.1;
    const bool liquid = s.q < -900 || (s.q <= 0 && s.q > -1);
    for (int n = 0; n < 3; ++n) {
      const auto routine = static_cast<Routine>(rng() % kRoutines);
      const std::int32_t kph = routine == Routine::SATT || routine == Routine::SATP
                                   ? static_cast<std::int32_t>(1 + rng() % 2)
                                   : (liquid ? 1 : 2);
      // The givens of each routine, in the order of Routine (SATT and SATP
      // take the first only).
      const double givens[kRoutines][2] = {{s.T, s.p}, {s.p, s.h}, {s.p, s.s}, {s.p, s.D},
                                           {s.T, s.D}, {s.D, s.h}, {s.D, s.s}, {s.T, 0.0},
                                           {s.p, 0.0}, {s.p, s.h}, {s.T, s.p}};
      double a = givens[static_cast<int>(routine)][0], b = givens[static_cast<int>(routine)][1];
      const bool moved = uniform(rng) < 0.15;
      if (moved) {
        const double v = 0.02 * (uniform(rng) - 0.5);
        const bool second = routine != Routine::SATT && routine != Routine::SATP && rng() % 2;
        const bool energy =
            second && (routine == Routine::PH || routine == Routine::PS || routine == Routine::DH ||
                       routine == Routine::DS || routine == Routine::PHFL1);
        double& g = second ? b : a;
        g = energy ? g + v * std::max(std::fabs(g), 10.0 * kR * s.T) : g * (1.0 + v);
      }
      out.push_back({fi, routine, a, b, kph, moved, nearEnd, s.T});
    }
  }
}

// Thread CPU time, ms.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void print(std::FILE* to, const Request& q, const Answer& r, double ms) {
  std::fprintf(to, "%s %s %.17g %.17g %d%s%s T %.6g | ierr %d %.17g %.17g %.17g %.17g %.17g %.17g",
               kFluids[q.fluid].label, kNames[static_cast<int>(q.routine)], q.a, q.b, q.kph,
               q.moved ? " moved" : "", q.nearEnd ? " end" : "", q.stateT, r.ierr, r.T, r.p, r.D,
               r.h, r.s, r.q);
  if (ms >= 0) std::fprintf(to, " %.3f ms", ms);
  std::fputc('\n', to);
}

void BM_Refprop_RandomRequests(benchmark::State& state) {
  std::mt19937_64 rng(20261215u);
  std::vector<Request> all;
  std::vector<std::size_t> firstOf;
  for (int fi = 0; fi < static_cast<int>(std::size(kFluids)); ++fi) {
    setup(kFluids[fi]);
    firstOf.push_back(all.size());
    addRequests(fi, 80, rng, all);
  }
  firstOf.push_back(all.size());
  std::vector<Answer> answers(all.size());
  std::vector<double> ms(all.size(), 0.0);
  for (auto _ : state) {
    for (int fi = 0; fi < static_cast<int>(std::size(kFluids)); ++fi) {
      setup(kFluids[fi]);
      for (std::size_t r = firstOf[static_cast<std::size_t>(fi)];
           r < firstOf[static_cast<std::size_t>(fi) + 1]; ++r) {
        const double t0 = cpuMs();
        answers[r] = ask(all[r], kFluids[fi].z);
        ms[r] = cpuMs() - t0;
      }
    }
  }
  const bool list = std::getenv("REFPROP_BENCH_LIST_SLOW") != nullptr;
  const bool listRefused = std::getenv("REFPROP_BENCH_REFUSED") != nullptr;
  std::FILE* dump = nullptr;
  if (const char* path = std::getenv("REFPROP_BENCH_DUMP")) dump = std::fopen(path, "w");
  int over = 0, endOver = 0, refused = 0;
  std::size_t slowest = 0;
  for (std::size_t r = 0; r < all.size(); ++r) {
    if (dump) print(dump, all[r], answers[r], -1);
    if (answers[r].ierr > 0) ++refused;
    if (listRefused && answers[r].ierr > 0 && !all[r].moved)
      print(stderr, all[r], answers[r], ms[r]);
    if (ms[r] > ms[slowest]) slowest = r;
    if (ms[r] <= 1.0) continue;
    ++(all[r].nearEnd ? endOver : over);
    if (list) print(stderr, all[r], answers[r], ms[r]);
  }
  if (dump) std::fclose(dump);
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const Request& q = all[slowest];
  state.SetLabel(std::string("slowest: ") + kFluids[q.fluid].label + " " +
                 kNames[static_cast<int>(q.routine)]);
  state.counters["requests"] = static_cast<double>(all.size());
  state.counters["refused"] = refused;
  state.counters["over_1ms"] = over;
  state.counters["end_over_1ms"] = endOver;
  state.counters["max_ms"] = ms[slowest];
  state.counters["median_us"] = 1e3 * sorted[sorted.size() / 2];
}

} // namespace

BENCHMARK(BM_Refprop_RandomRequests)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
