// Rprop's time per request over every computed refrigerant and every pair of
// givens: states drawn at random (seeded) as saturation temperature with a
// superheat, a quality or a subcooling, asked by each pair with their own
// values (nearly all answered) and with values moved off them at random
// (mostly refused). Each request is timed as the best of five runs; the
// counters give the requests over a millisecond, the slowest and the median
// of the answered and of the refused. Beside it, single refusals of givens
// that no state takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <random>
#include <string>
#include <vector>

#include "fluvap/Rprop.h"

namespace {

constexpr float kRefused = -909.09f;
constexpr std::array<const char*, 9> kCodes{"T", "TS", "P", "H", "X", "V", "SPH", "SUB", "S"};

float rprop(const std::string& name, const char* g1, const char* g2, const char* want, float v1,
            float v2, RpropFn fn = Rprop) {
  std::string n = name, a = g1, b = g2, w = want;
  float pval[3] = {v1, v2, 0.0f};
  fn(n.data(), a.data(), b.data(), w.data(), static_cast<std::int32_t>(n.size()),
     static_cast<std::int32_t>(a.size()), static_cast<std::int32_t>(b.size()),
     static_cast<std::int32_t>(w.size()), pval);
  return pval[2];
}

// With FLUVAP_BENCH_OTHER_LIBRARY naming another build's libFluvap.so, its
// Rprop (loaded apart, its symbols its own), else none.
RpropFn otherRprop() {
  static const RpropFn fn = []() -> RpropFn {
    const char* path = std::getenv("FLUVAP_BENCH_OTHER_LIBRARY");
    if (path == nullptr) return nullptr;
    void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (h == nullptr) {
      std::fprintf(stderr, "%s\n", dlerror());
      return nullptr;
    }
    return reinterpret_cast<RpropFn>(dlsym(h, "Rprop"));
  }();
  return fn;
}

struct Request {
  std::string name;
  int i1, i2;
  float v1, v2;
};

// The computed refrigerants and the top of the saturation temperatures drawn
// (about their critical temperatures, F).
struct Fluid {
  const char* name;
  float tcrit;
};
constexpr Fluid kFluids[] = {
    {"R11", 388.4f},   {"R12", 233.6f},  {"R22", 204.8f},  {"R113", 417.3f},  {"R114", 294.3f},
    {"R500", 221.9f},  {"R502", 179.9f}, {"R13", 83.9f},   {"R290", 206.1f},  {"R717", 270.1f},
    {"RAZ50", 159.0f}, {"R245C", 353.f}, {"R123", 362.6f}, {"R134A", 213.9f}, {"R32", 172.6f},
    {"R142B", 278.8f}, {"R152A", 236.f}, {"RAZ20", 162.f}, {"RHP62", 161.7f}, {"RAY20", 158.3f}};

std::vector<Request> requests() {
  std::vector<Request> out;
  std::mt19937 rng(20261215u);
  const auto draw = [&rng](float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(rng()) / 4294967296.0);
  };
  for (const Fluid& f : kFluids) {
    const float lo = -140.0f, hi = f.tcrit - 1.0f;
    for (int k = 0; k < 6; ++k) {
      const float ts = draw(lo, hi);
      const char* second = k % 3 == 0 ? "SPH" : k % 3 == 1 ? "X" : "SUB";
      const float v = k % 3 == 0   ? draw(0.0f, 590.0f - ts)
                      : k % 3 == 1 ? draw(0.0f, 1.0f)
                                   : draw(0.0f, ts - lo);
      std::array<float, 9> s{};
      for (std::size_t m = 0; m < s.size(); ++m)
        s[m] = rprop(f.name, "TS", second, kCodes[m], ts, v);
      if (s[0] == kRefused) continue;
      for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
          if (i == j || (i == 1 && j == 2) || (i == 2 && j == 1)) continue;
          const float a = s[static_cast<std::size_t>(i)], b = s[static_cast<std::size_t>(j)];
          out.push_back({f.name, i, j, a, b});
          out.push_back({f.name, i, j, a * (1.0f + draw(-0.5f, 0.5f)),
                         b * (1.0f + draw(-0.5f, 0.5f)) + draw(-1.0f, 1.0f)});
        }
    }
  }
  return out;
}

// With FLUVAP_BENCH_LIST_SLOW set, a request over its value in milliseconds
// (a millisecond where it is no positive number) and its time to stderr.
double slowListedOver() {
  const char* v = std::getenv("FLUVAP_BENCH_LIST_SLOW");
  const double ms = v != nullptr ? std::strtod(v, nullptr) : 0.0;
  return ms > 0.0 ? ms : 1.0;
}
void listSlow(const Request& q, double ms) {
  static const bool list = std::getenv("FLUVAP_BENCH_LIST_SLOW") != nullptr;
  static const double over = slowListedOver();
  if (list && ms > over)
    std::fprintf(stderr, "%s %s %.9g %s %.9g %.3f ms\n", q.name.c_str(),
                 kCodes[static_cast<std::size_t>(q.i1)], static_cast<double>(q.v1),
                 kCodes[static_cast<std::size_t>(q.i2)], static_cast<double>(q.v2), ms);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_Rprop_EveryPair(benchmark::State& state) {
  const std::vector<Request> all = requests();
  std::vector<double> best(all.size(), 1e30);
  std::vector<bool> refused(all.size(), false);
  for (auto _ : state) {
    for (std::size_t r = 0; r < all.size(); ++r) {
      const Request& q = all[r];
      // Another refrigerant's request before it, as in a mixed run.
      rprop(r % 2 == 0 ? "R22" : "R134A", "T", "P", "V", 60.0f, 10.0f);
      const auto t0 = std::chrono::steady_clock::now();
      const float got = rprop(q.name, kCodes[static_cast<std::size_t>(q.i1)],
                              kCodes[static_cast<std::size_t>(q.i2)], "T", q.v1, q.v2);
      const double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      best[r] = std::min(best[r], us);
      refused[r] = got == kRefused;
    }
  }
  std::vector<double> answeredUs, refusedUs;
  int over = 0;
  for (std::size_t r = 0; r < all.size(); ++r) {
    (refused[r] ? refusedUs : answeredUs).push_back(best[r]);
    listSlow(all[r], best[r] * 1e-3);
    if (best[r] > 1000.0) ++over;
  }
  state.counters["requests"] = static_cast<double>(all.size());
  state.counters["refused"] = static_cast<double>(refusedUs.size());
  state.counters["over_1ms"] = over;
  state.counters["max_us"] = *std::max_element(best.begin(), best.end());
  state.counters["answered_median_us"] = median(answeredUs);
  state.counters["refused_median_us"] = median(refusedUs);
}

// Thread CPU time, ms.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Random requests of every pair of givens, each value drawn at random over
// the span the real states of the refrigerant take (from states drawn as
// saturation temperature with a superheat, a quality or a subcooling, the
// temperatures from -300 F): most name no state. Among them the pairs whose
// impossible requests ran longest, H with S, V with S and S with SUB, of
// R-22, R-134a, R-410A, R-717 and R-32 drawn more often. Each request is
// timed once in thread CPU time; the counters give the requests over a
// millisecond, the slowest (its request in the label), the median and the
// CPU time of the answered requests. With FLUVAP_BENCH_OTHER_LIBRARY naming
// another build's libFluvap.so, each request is timed with it too, in turn,
// and the counters give the CPU time of the requests each library answered
// and of those both answered; FLUVAP_BENCH_LIST_TIMES=path writes every
// request there with its times and verdicts.
void BM_Rprop_RandomRequests(benchmark::State& state) {
  std::mt19937 rng(20261216u);
  const auto draw = [&rng](float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(rng()) / 4294967296.0);
  };
  std::vector<Request> all;
  for (const Fluid& f : kFluids) {
    std::array<float, 9> lo{}, hi{};
    lo.fill(1e30f);
    hi.fill(-1e30f);
    for (int k = 0; k < 60; ++k) {
      const float ts = draw(-300.0f, f.tcrit - 0.5f);
      const char* second = k % 3 == 0 ? "SPH" : k % 3 == 1 ? "X" : "SUB";
      const float v = k % 3 == 0   ? draw(0.0f, 600.0f - ts)
                      : k % 3 == 1 ? draw(0.0f, 1.0f)
                                   : draw(0.0f, ts + 300.0f);
      if (rprop(f.name, "TS", second, "T", ts, v) == kRefused) continue;
      for (std::size_t m = 0; m < 9; ++m) {
        const float w = rprop(f.name, "TS", second, kCodes[m], ts, v);
        // Volumes spread over decades: drawn up to a thousand ft3/lb.
        lo[m] = std::min(lo[m], w);
        hi[m] = std::max(hi[m], m == 5 ? std::min(w, 1000.0f) : w);
      }
    }
    const std::string name = f.name;
    const bool hard =
        name == "R22" || name == "R134A" || name == "RAY20" || name == "R717" || name == "R32";
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 9; ++j) {
        if (i == j || (i == 1 && j == 2) || (i == 2 && j == 1)) continue;
        const bool slowPair = (i == 3 && j == 8) || (i == 5 && j == 8) || (i == 8 && j == 7);
        const int count = hard && slowPair ? 120 : 12;
        for (int k = 0; k < count; ++k) {
          const auto value = [&](int m) {
            const auto u = static_cast<std::size_t>(m);
            return m == 5 ? std::exp(draw(std::log(lo[u]), std::log(hi[u]))) : draw(lo[u], hi[u]);
          };
          all.push_back({f.name, i, j, value(i), value(j)});
        }
      }
  }
  // Each request timed with this library and, where one is named, with the
  // other in turn, so that both meet the same load.
  const RpropFn other = otherRprop();
  std::vector<double> ms(all.size(), 0.0), otherMs(all.size(), 0.0);
  std::vector<bool> answered(all.size(), false), otherAnswered(all.size(), false);
  for (auto _ : state) {
    for (std::size_t r = 0; r < all.size(); ++r) {
      const Request& q = all[r];
      const char* g1 = kCodes[static_cast<std::size_t>(q.i1)];
      const char* g2 = kCodes[static_cast<std::size_t>(q.i2)];
      double t0 = cpuMs();
      const float got = rprop(q.name, g1, g2, "T", q.v1, q.v2);
      ms[r] = std::max(ms[r], cpuMs() - t0);
      answered[r] = got != kRefused;
      if (other == nullptr) continue;
      t0 = cpuMs();
      const float otherGot = rprop(q.name, g1, g2, "T", q.v1, q.v2, other);
      otherMs[r] = std::max(otherMs[r], cpuMs() - t0);
      otherAnswered[r] = otherGot != kRefused;
    }
  }
  // With FLUVAP_BENCH_LIST_TIMES naming a file, every request there with its
  // time and verdict (and the other library's).
  if (const char* path = std::getenv("FLUVAP_BENCH_LIST_TIMES")) {
    if (std::FILE* f = std::fopen(path, "w")) {
      for (std::size_t r = 0; r < all.size(); ++r) {
        const Request& q = all[r];
        std::fprintf(f, "%s %s %.9g %s %.9g %.4f %d %.4f %d\n", q.name.c_str(),
                     kCodes[static_cast<std::size_t>(q.i1)], static_cast<double>(q.v1),
                     kCodes[static_cast<std::size_t>(q.i2)], static_cast<double>(q.v2), ms[r],
                     answered[r] ? 1 : 0, otherMs[r], otherAnswered[r] ? 1 : 0);
      }
      std::fclose(f);
    }
  }
  // The CPU time of the answered requests, and of those both libraries
  // answered.
  double answeredMs = 0.0, otherAnsweredMs = 0.0, bothMs = 0.0, otherBothMs = 0.0;
  int answeredCount = 0, otherAnsweredCount = 0, both = 0;
  for (std::size_t r = 0; r < all.size(); ++r) {
    if (answered[r]) {
      answeredMs += ms[r];
      ++answeredCount;
    }
    if (otherAnswered[r]) {
      otherAnsweredMs += otherMs[r];
      ++otherAnsweredCount;
    }
    if (answered[r] && otherAnswered[r]) {
      bothMs += ms[r];
      otherBothMs += otherMs[r];
      ++both;
    }
  }
  state.counters["answered"] = answeredCount;
  state.counters["answered_cpu_ms"] = answeredMs;
  if (other != nullptr) {
    state.counters["other_answered"] = otherAnsweredCount;
    state.counters["other_answered_cpu_ms"] = otherAnsweredMs;
    state.counters["both_answered"] = both;
    state.counters["both_cpu_ms"] = bothMs;
    state.counters["other_both_cpu_ms"] = otherBothMs;
    double total = 0.0, otherTotal = 0.0;
    for (std::size_t r = 0; r < all.size(); ++r) {
      total += ms[r];
      otherTotal += otherMs[r];
    }
    state.counters["cpu_ms"] = total;
    state.counters["other_cpu_ms"] = otherTotal;
  }
  std::size_t slowest = 0;
  int over = 0;
  for (std::size_t r = 0; r < all.size(); ++r) {
    if (ms[r] > ms[slowest]) slowest = r;
    listSlow(all[r], ms[r]);
    if (ms[r] > 1.0) ++over;
  }
  const Request& q = all[slowest];
  state.SetLabel("slowest: " + q.name + " " + kCodes[static_cast<std::size_t>(q.i1)] + " " +
                 std::to_string(q.v1) + " " + kCodes[static_cast<std::size_t>(q.i2)] + " " +
                 std::to_string(q.v2));
  state.counters["requests"] = static_cast<double>(all.size());
  state.counters["over_1ms"] = over;
  state.counters["max_ms"] = ms[slowest];
  state.counters["median_us"] = 1e3 * median(ms);
}

// A caller moving between refrigerants: each request asks another one than
// the request before it (the span of each refrigerant's states is worked out
// once for the run, not at each change).
void BM_Rprop_MovingBetweenRefrigerants(benchmark::State& state) {
  float ts = 20.0f;
  for (auto _ : state) {
    for (const Fluid& f : kFluids)
      benchmark::DoNotOptimize(rprop(f.name, "TS", "X", "P", ts, 0.5f));
    ts = ts < 60.0f ? ts + 0.01f : 20.0f;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(kFluids)));
}

// Single requests that no state answers.
void runOne(benchmark::State& state, const char* name, const char* g1, const char* g2, float v1,
            float v2) {
  for (auto _ : state)
    benchmark::DoNotOptimize(rprop(name, g1, g2, "T", v1, v2));
}
void BM_Rprop_R502_HS_Refused(benchmark::State& state) {
  runOne(state, "R502", "H", "S", -54.5f, -0.0994f);
}
void BM_Rprop_R22_VS_Refused(benchmark::State& state) {
  runOne(state, "R22", "V", "S", 0.00926522817f, -0.206318662f);
}
void BM_Rprop_R22_SphV_Refused(benchmark::State& state) {
  runOne(state, "R22", "SPH", "V", -1274.8938f, 0.129306227f);
}
void BM_Rprop_R22_SSub_Refused(benchmark::State& state) {
  runOne(state, "R22", "S", "SUB", -0.2f, 40.0f);
}
// S with a large negative SUB whose states along its line lie only where the
// vapour's volume is a million ft3/lb or more (TS about -254 F), which no
// answer reaches: refused after every start's loops and the searches.
void BM_Rprop_R134A_SSub_PastTheVolumeLimit(benchmark::State& state) {
  runOne(state, "R134A", "S", "SUB", 0.511280298f, -937.391235f);
}

// A two-phase state by V with S that every start's loop misses (each
// settles on the jump at the dew point of the S, -98.1 F): answered by the
// last search below it after the starts (-158.0 F).
void BM_Rprop_R22_VS_TwoPhaseAfterTheStarts(benchmark::State& state) {
  runOne(state, "R22", "V", "S", 188.452286f, 0.261787f);
}

// A two-phase state at TS -201.4 F, colder than the usual starts' loops
// reach: answered by the loops from the coldest liquid after the usual
// starts.
void BM_Rprop_R134A_VSph_ColderThanTheUsualLoops(benchmark::State& state) {
  runOne(state, "R134A", "V", "SPH", 3.71015358f, -864.969604f);
}
// A two-phase state a hair colder than -200 F of saturation (TS -200.36 F)
// by S with V: each usual start's loop ends pinned at -200 F, stepping off
// it and back, cut short once it goes round the same calls; then answered
// by the loops from the coldest liquid.
void BM_Rprop_RAY20_SV_LoopsPinnedAtTheirBound(benchmark::State& state) {
  runOne(state, "RAY20", "S", "V", -0.186421365f, 0.234420449f);
}
// H with T at -236.6 F beyond every state at that T (the liquid, the
// two-phase states and the vapours of colder saturation temperatures):
// refused after the usual starts and the loops from the coldest liquid.
void BM_Rprop_R134A_HT_BeyondTheStatesOfAColdT(benchmark::State& state) {
  runOne(state, "R134A", "H", "T", 109.344757f, -236.619019f);
}
// A temperature given above 600 F, beyond the solvers' limits: refused
// before any solve.
void BM_Rprop_R134A_SubT_AboveTheTemperatureLimit(benchmark::State& state) {
  runOne(state, "R134A", "SUB", "T", -587.757f, 677.2f);
}
// S with a negative SPH that the lines reach and no state takes: refused
// after the five starts and the last search's scan of the superheat line.
void BM_Rprop_R123_SSph_RefusedAfterTheLastSearch(benchmark::State& state) {
  runOne(state, "R123", "S", "SPH", -0.0517337397f, -75.5144653f);
}
// V with a negative SPH of R-123's liquid (a modified Benedict-Webb-Rubin
// refrigerant) above the greatest superheat of any state of that volume
// (about -160 F): refused before any start, where every start scanned the
// superheat line.
void BM_Rprop_R123_VSph_AboveTheGreatestSuperheatOfItsVolume(benchmark::State& state) {
  runOne(state, "R123", "V", "SPH", 0.00907337759f, -3.71960449f);
}
// The slowest of the random requests, each of whose starts runs its loops
// to their ends; their time is in the equation of state's evaluations, each
// worked out once within the request. R-123's liquid at 362.3 F with a
// superheat 0.021 F above that of the liquid of its volume at the critical
// temperature, the greatest of its states: refused after the five starts'
// scans of the superheat line and the last searches.
void BM_Rprop_R123_VSph_RefusedAfterEveryStart(benchmark::State& state) {
  runOne(state, "R123", "SPH", "V", -18.0438232f, 0.025053557f);
}
// S with a large negative SUB of R-134a: every start's loop ends on a vapour
// held at 600 F and is tried once more below it, with no state; answered by
// the last search along the subcooling line (a vapour at TS -170.5 F).
void BM_Rprop_R134A_SSub_AnsweredByTheLastSearch(benchmark::State& state) {
  runOne(state, "R134A", "S", "SUB", 0.47917226f, -1064.51208f);
}
// The same pair of R-13 (a Martin-Hou form from its coefficient row): a
// vapour at TS -246.6 F, colder than the usual loops reach, answered by the
// loops from the coldest liquid.
void BM_Rprop_R13_SubS_VapourOfALargeNegativeSubcooling(benchmark::State& state) {
  runOne(state, "R13", "SUB", "S", -500.354065f, 0.267808616f);
}

// Refusals that reach the last searches: V with a negative SUB whose state
// would lie just beyond the vapour at 600 F (every start ends on the vapour
// held there and its loop once more below it), X with a negative SUB whose
// quality stays above the given over the last degree below the critical
// temperature.
void BM_Rprop_R290_VSub_JustBeyondThe600FVapour(benchmark::State& state) {
  runOne(state, "R290", "V", "SUB", 12.1056337f, -987.227783f);
}
// S with a negative SUB of R-142b and of R-22 whose starts' loops each end
// on the vapour held at 600 F: each start's loop once more below it, its
// bisection worked out whole; answered after the starts.
void BM_Rprop_R142B_SSub_EveryStartsLoopBelowThe600FVapour(benchmark::State& state) {
  runOne(state, "R142B", "S", "SUB", 0.364744127f, -525.40979f);
}
void BM_Rprop_R22_SubS_EveryStartsLoopBelowThe600FVapour(benchmark::State& state) {
  runOne(state, "R22", "SUB", "S", -774.009827f, 0.399230063f);
}
void BM_Rprop_R142B_SubX_QualityAboveTheGivenNearCritical(benchmark::State& state) {
  runOne(state, "R142B", "SUB", "X", -341.463318f, 0.561138332f);
}
// X with a positive SUB of R-717 whose quality reaches the given only 0.7 F
// above the last TS of a state (269.359 F, where the dew-line vapour's
// specific heat leaves its span): the search of the last degree below the
// critical temperature passes over that crossing without its scan.
void BM_Rprop_R717_XSub_CrossingBeyondTheVapoursSpan(benchmark::State& state) {
  runOne(state, "R717", "X", "SUB", -2.42741442f, 11.7637939f);
}
// X with a positive SUB of R-717 whose quality a degree below the critical
// temperature already lies far below the given (-3.7 against -2.4) and only
// falls nearer it: refused without the search of that last degree.
void BM_Rprop_R717_SubX_QualityBelowTheGivenNearCritical(benchmark::State& state) {
  runOne(state, "R717", "SUB", "X", 123.726379f, -2.40307927f);
}
// S with a negative SPH of R-142b below every two-phase state of its line
// (whose entropy there falls no lower than 0.16 Btu/lb-R): refused after
// the starts and the liquid's search, the two-phase searches skipped where
// the kept lines' rows come nowhere near the given S.
void BM_Rprop_R142B_SphS_TwoPhaseRowsNowhereNear(benchmark::State& state) {
  runOne(state, "R142B", "SPH", "S", -65.5782471f, 0.0998583734f);
}

// X with S, SPH or SUB and SPH with SUB beyond the lines of their quality
// and superheat: refused before any start.
void BM_Rprop_R123_XS_BeyondTheQualityLine(benchmark::State& state) {
  runOne(state, "R123", "X", "S", 1.43715596f, -0.00841663778f);
}
void BM_Rprop_R123_SphSub_BeyondTheSuperheatLine(benchmark::State& state) {
  runOne(state, "R123", "SPH", "SUB", -619.877136f, -553.520508f);
}

} // namespace

BENCHMARK(BM_Rprop_EveryPair)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Rprop_RandomRequests)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Rprop_MovingBetweenRefrigerants)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R502_HS_Refused)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R22_VS_Refused)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R22_SphV_Refused)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R22_SSub_Refused)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R134A_SSub_PastTheVolumeLimit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R22_VS_TwoPhaseAfterTheStarts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R134A_VSph_ColderThanTheUsualLoops)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_RAY20_SV_LoopsPinnedAtTheirBound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R134A_HT_BeyondTheStatesOfAColdT)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R134A_SubT_AboveTheTemperatureLimit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R123_SSph_RefusedAfterTheLastSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R123_VSph_AboveTheGreatestSuperheatOfItsVolume)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R123_VSph_RefusedAfterEveryStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R134A_SSub_AnsweredByTheLastSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R13_SubS_VapourOfALargeNegativeSubcooling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R290_VSub_JustBeyondThe600FVapour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R142B_SSub_EveryStartsLoopBelowThe600FVapour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R22_SubS_EveryStartsLoopBelowThe600FVapour)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R142B_SubX_QualityAboveTheGivenNearCritical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R717_XSub_CrossingBeyondTheVapoursSpan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R717_SubX_QualityBelowTheGivenNearCritical)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R142B_SphS_TwoPhaseRowsNowhereNear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R123_XS_BeyondTheQualityLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rprop_R123_SphSub_BeyondTheSuperheatLine)->Unit(benchmark::kMicrosecond);
