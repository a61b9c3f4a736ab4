// clsRefr::Calc for a seeded random set of requests through the REFPROP
// road: real states of the refrigerants (from a saturation temperature and a
// quality, or a temperature and a pressure), each asked by a few random
// pairs of givens that a wanted code takes. Each request is timed once in
// thread CPU time; SERVICE_BENCH_LIST_SLOW=1 lists those over a millisecond,
// SERVICE_BENCH_LIST_FAILED=1 those that failed, with their codes (stderr).
#include "propservice/clsRefr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const kFluids[] = {"r22", "r134a", "r717", "r32", "r290", "r404a", "r407c", "r507a"};

// A wanted code and the pair of given codes it takes.
struct Ask {
  const char *want, *a, *b;
};
const Ask kAsks[] = {
    {"T", "P", "H"},    {"T", "P", "S"},    {"T", "P", "V"},    {"T", "H", "V"},
    {"T", "S", "V"},    {"TS", "P", "X"},   {"TS", "P", "H"},   {"P", "T", "V"},
    {"P", "TS", "X"},   {"H", "T", "P"},    {"H", "T", "V"},    {"H", "T", "X"},
    {"H", "P", "X"},    {"H", "P", "S"},    {"H", "P", "V"},    {"H", "TS", "X"},
    {"X", "P", "H"},    {"V", "T", "P"},    {"V", "T", "X"},    {"V", "P", "H"},
    {"V", "P", "S"},    {"V", "TS", "X"},   {"S", "T", "P"},    {"S", "T", "V"},
    {"S", "T", "X"},    {"S", "P", "H"},    {"S", "P", "V"},    {"SPH", "T", "P"},
    {"KL", "T", "X"},   {"KV", "T", "P"},   {"VCL", "T", "X"},  {"CPL", "T", "X"},
    {"CPV", "T", "X"},  {"SND", "T", "V"},  {"ST", "T", "X"},   {"TLIQ", "P", "H"},
    {"TVAP", "P", "H"}, {"HVAP", "T", "P"}, {"HLIQ", "T", "P"}, {"SVAP", "P", "H"},
};

struct Request {
  const char* fluid;
  Ask ask;
  double a, b;
};

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The value of a given code at the state: its T, TS, P, H, S, V and X (a
// single phase's X the saturated phase's on its side).
struct State {
  double T = 0, TS = 0, P = 0, H = 0, S = 0, V = 0, X = 0;
  double of(const char* code) const {
    const std::string c = code;
    return c == "T"    ? T
           : c == "TS" ? TS
           : c == "P"  ? P
           : c == "H"  ? H
           : c == "S"  ? S
           : c == "V"  ? V
                       : X;
  }
};

bool stateOf(clsRefr& r, const char* fluid, const char* a, double va, const char* b, double vb,
             State& s) {
  std::int32_t code = 0;
  const bool ok =
      r.Calc(fluid, a, va, b, vb, "P", s.P, code) && r.Calc(fluid, a, va, b, vb, "H", s.H, code) &&
      r.Calc(fluid, a, va, b, vb, "S", s.S, code) && r.Calc(fluid, a, va, b, vb, "V", s.V, code) &&
      r.Calc(fluid, "P", s.P, "H", s.H, "T", s.T, code) &&
      r.Calc(fluid, "P", s.P, "H", s.H, "X", s.X, code) &&
      r.Calc(fluid, "P", s.P, "X", 0.0, "TS", s.TS, code);
  if (s.X < -1) s.X = 0;
  if (s.X > 1) s.X = 1;
  return ok;
}

void BM_Service_RandomRequests(benchmark::State& state) {
  std::mt19937_64 rng(20261215u);
  const auto uniform = [&rng] { return static_cast<double>(rng() >> 11) * 0x1p-53; };
  clsRefr refr;
  std::vector<Request> all;
  for (const char* fluid : kFluids)
    for (int k = 0; k < 40; ++k) {
      State s;
      // Saturation temperatures -40 to 120 F with a quality, or a temperature
      // -40 to 250 F with a pressure 0.8 to 1.2 times the bubble pressure of
      // a saturation temperature -40 to 120 F.
      const double ts = -40.0 + 160.0 * uniform();
      bool ok = false;
      if (k % 2 == 0) {
        ok = stateOf(refr, fluid, "TS", ts, "X", k % 10 == 0 ? 0.0 : uniform(), s);
      } else {
        double p = 0;
        std::int32_t code = 0;
        ok = refr.Calc(fluid, "TS", ts, "X", 0.0, "P", p, code) &&
             stateOf(refr, fluid, "T", -40.0 + 290.0 * uniform(), "P", p * (0.8 + 0.4 * uniform()),
                     s);
      }
      if (!ok) continue;
      for (int n = 0; n < 3; ++n) {
        const Ask& ask = kAsks[rng() % std::size(kAsks)];
        all.push_back({fluid, ask, s.of(ask.a), s.of(ask.b)});
      }
    }
  std::vector<double> ms(all.size(), 0.0);
  std::vector<std::int32_t> codes(all.size(), 0);
  for (auto _ : state) {
    for (std::size_t r = 0; r < all.size(); ++r) {
      const Request& q = all[r];
      double value = 0;
      const double t0 = cpuMs();
      refr.Calc(q.fluid, q.ask.a, q.a, q.ask.b, q.b, q.ask.want, value, codes[r]);
      ms[r] = cpuMs() - t0;
      benchmark::DoNotOptimize(value);
    }
  }
  const bool list = std::getenv("SERVICE_BENCH_LIST_SLOW") != nullptr;
  const bool listFailed = std::getenv("SERVICE_BENCH_LIST_FAILED") != nullptr;
  const auto print = [&](std::size_t r) {
    const Request& q = all[r];
    std::fprintf(stderr, "%s %s from %s %.17g %s %.17g: code %d, %.3f ms\n", q.fluid, q.ask.want,
                 q.ask.a, q.a, q.ask.b, q.b, codes[r], ms[r]);
  };
  int over = 0, failed = 0;
  for (std::size_t r = 0; r < all.size(); ++r) {
    if (codes[r] != 0) ++failed;
    if (codes[r] != 0 && listFailed) print(r);
    if (ms[r] <= 1.0) continue;
    ++over;
    if (list) print(r);
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  state.counters["requests"] = static_cast<double>(all.size());
  state.counters["failed"] = failed;
  state.counters["over_1ms"] = over;
  state.counters["max_ms"] = sorted.empty() ? 0.0 : sorted.back();
  state.counters["median_us"] = sorted.empty() ? 0.0 : 1e3 * sorted[sorted.size() / 2];
}

} // namespace

BENCHMARK(BM_Service_RandomRequests)->Unit(benchmark::kMillisecond)->Iterations(1);
