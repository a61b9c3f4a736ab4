// Rprop's first requests of a pure refrigerant in a fresh context, as at the
// start of a run: the first request (which keeps the span of the
// refrigerant's states) and the first request of a pair with a line test
// (which keeps the span and the saturated isobars), each refrigerant in turn.
// The refrigerant whose request takes longest (its mean thread CPU time) is
// a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <string>

#include "Context.h"
#include "fluvap/Rprop.h"

namespace {

constexpr std::array<const char*, 20> kFluids{
    "R11",   "R12",   "R22",  "R113",  "R114", "R500",  "R502",  "R13",   "R290",  "R717",
    "RAZ50", "R245C", "R123", "R134A", "R32",  "R142B", "R152A", "RAZ20", "RHP62", "RAY20"};

float rprop(const std::string& name, const char* g1, const char* g2, const char* want, float v1,
            float v2) {
  std::string n = name, a = g1, b = g2, w = want;
  float pval[3] = {v1, v2, 0.0f};
  Rprop(n.data(), a.data(), b.data(), w.data(), static_cast<int>(n.size()),
        static_cast<int>(a.size()), static_cast<int>(b.size()), static_cast<int>(w.size()), pval);
  return pval[2];
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Each iteration asks the next refrigerant's request `ask` in a fresh
// context.
template <class Ask> void firstRequests(benchmark::State& state, Ask ask) {
  std::size_t next = 0;
  std::array<double, kFluids.size()> ms{}, count{};
  for (auto _ : state) {
    state.PauseTiming();
    lnw::fluvap::resetContext();
    state.ResumeTiming();
    const double t0 = threadCpuMs();
    benchmark::DoNotOptimize(ask(next));
    ms[next] += threadCpuMs() - t0;
    count[next] += 1.0;
    next = (next + 1) % kFluids.size();
  }
  std::size_t worst = 0;
  for (std::size_t k = 0; k < ms.size(); ++k) {
    ms[k] /= std::max(count[k], 1.0);
    if (ms[k] > ms[worst]) worst = k;
  }
  state.SetLabel(std::string("slowest: ") + kFluids[worst]);
  state.counters["slowest_us"] = 1e3 * ms[worst];
}

// T with X at 0 F: the span is kept.
void BM_Rprop_FirstRequestOfARefrigerant(benchmark::State& state) {
  firstRequests(state, [](std::size_t k) { return rprop(kFluids[k], "TS", "X", "P", 0.0f, 0.5f); });
}

// H with V of the two-phase state at 0 F and quality 0.5: the span and the
// isobars are kept.
void BM_Rprop_FirstLineRequestOfARefrigerant(benchmark::State& state) {
  std::array<std::array<float, 2>, kFluids.size()> hv{};
  for (std::size_t k = 0; k < kFluids.size(); ++k)
    hv[k] = {rprop(kFluids[k], "TS", "X", "H", 0.0f, 0.5f),
             rprop(kFluids[k], "TS", "X", "V", 0.0f, 0.5f)};
  firstRequests(
      state, [&hv](std::size_t k) { return rprop(kFluids[k], "H", "V", "T", hv[k][0], hv[k][1]); });
}

} // namespace

BENCHMARK(BM_Rprop_FirstRequestOfARefrigerant)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_FirstLineRequestOfARefrigerant)->Unit(benchmark::kMicrosecond);
