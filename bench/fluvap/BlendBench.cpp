// Rprop on a blend (the shipped R-407C tables): the first call, which finds
// the five table files to be the bytes of the library's built-in copy (or,
// with the copy switched off as for a blend of the user's, reads and parses
// them), and repeated calls, which find the tables of the last blends in
// memory; the first request of every pair of givens; the first request of a
// fresh process (a child process for each timing), against a pure
// refrigerant's and a blend's whose files are not the shipped bytes; and a request refused at once,
// its enthalpy far beyond the tables.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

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

// The same with the built-in copy switched off: the files read and parsed.
void BM_Blend_FirstCallFromFiles(benchmark::State& state) {
  lnw::fluvap::useBuiltInBlends(false);
  for (auto _ : state) {
    lnw::fluvap::clearBlendCache();
    benchmark::DoNotOptimize(call("TS", "X", "P", 40.0f, 1.0f));
  }
  lnw::fluvap::useBuiltInBlends(true);
}

// The shipped R-407C's five files, their bytes, and where each field starts.
struct ShippedNumbers {
  std::string bytes;
  std::vector<std::size_t> fields;
};

const ShippedNumbers& shippedNumbers() {
  static const ShippedNumbers n = [] {
    ShippedNumbers s;
    for (const char* ext : {".sth", ".str", ".con", ".hth", ".htr"}) {
      std::FILE* f = std::fopen((lnw::fluvap::blendTablesFolder() + "/R407C" + ext).c_str(), "rb");
      if (f == nullptr) continue;
      char chunk[1 << 16];
      for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        s.bytes.append(chunk, got);
      std::fclose(f);
      s.bytes += '\n';
    }
    for (std::size_t k = 0; k < s.bytes.size(); ++k) {
      const char c = s.bytes[k], before = k == 0 ? '\n' : s.bytes[k - 1];
      if ((before == ' ' || before == '\n') && (c == '-' || (c >= '0' && c <= '9')))
        s.fields.push_back(k);
    }
    return s;
  }();
  return n;
}

// The numbers of the shipped blend's files read by from_chars, one field at
// a time, as the parse reads them: the time per number is a counter.
void BM_Blend_NumbersOfTheFiles(benchmark::State& state) {
  const ShippedNumbers& n = shippedNumbers();
  const char* const end = n.bytes.data() + n.bytes.size();
  for (auto _ : state) {
    float sum = 0.0f;
    for (const std::size_t k : n.fields) {
      float v = 0.0f;
      std::from_chars(n.bytes.data() + k, end, v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["numbers"] = double(n.fields.size());
  state.counters["ns_per_number"] =
      benchmark::Counter(double(n.fields.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

// The same fields only found to their ends: what reading a number costs
// beyond its conversion.
void BM_Blend_FieldsOfTheFiles(benchmark::State& state) {
  const ShippedNumbers& n = shippedNumbers();
  const char* const end = n.bytes.data() + n.bytes.size();
  for (auto _ : state) {
    std::size_t sum = 0;
    for (const std::size_t k : n.fields) {
      const char* p = n.bytes.data() + k;
      while (p != end && *p != ' ' && *p != '\n')
        ++p;
      sum += std::size_t(p - n.bytes.data());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns_per_number"] =
      benchmark::Counter(double(n.fields.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The first request of a run for each pair of givens, in turn, asked of a
// two-phase state (TS 40 F, X 0.3) and of a vapour (TS 40 F, SPH 30 F): each
// request with the tables loaded afresh, so that it makes the patches of
// every cell it reaches (fromFiles: the tables read from the files, not the
// built-in copy, so that it also converts the rows of the numbers those
// patches need; the load itself not timed). The slowest pair (its median
// thread CPU time) is a counter.
void firstRequestOfEveryPair(benchmark::State& state, bool fromFiles) {
  static constexpr const char* kGiven[9] = {"T", "TS", "P", "H", "X", "V", "SPH", "SUB", "S"};
  struct Ask {
    const char *g1, *g2;
    float v1, v2;
  };
  std::vector<Ask> asks;
  for (const auto& [g, v] : {std::pair{"X", 0.3f}, std::pair{"SPH", 30.0f}}) {
    float value[9];
    for (int k = 0; k < 9; ++k)
      value[k] = call("TS", g, kGiven[k], 40.0f, v);
    for (int a = 0; a < 9; ++a)
      for (int b = a + 1; b < 9; ++b)
        if (!(a == 1 && b == 2)) asks.push_back({kGiven[a], kGiven[b], value[a], value[b]});
  }
  std::vector<std::vector<double>> ms(asks.size());
  std::size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    lnw::fluvap::clearBlendCache();
    if (fromFiles) {
      lnw::fluvap::useBuiltInBlends(false);
      lnw::fluvap::loadBlendTables("R407C", lnw::fluvap::kEntryWindowMin,
                                   lnw::fluvap::kEntryWindowMax);
    }
    state.ResumeTiming();
    const double t0 = threadCpuMs();
    benchmark::DoNotOptimize(call(asks[next].g1, asks[next].g2, "P", asks[next].v1, asks[next].v2));
    ms[next].push_back(threadCpuMs() - t0);
    next = (next + 1) % asks.size();
  }
  // Each pair's median, against the machine's interruptions.
  std::size_t worst = 0;
  std::vector<double> median(ms.size(), 0.0);
  for (std::size_t k = 0; k < ms.size(); ++k) {
    if (ms[k].empty()) continue;
    std::nth_element(ms[k].begin(), ms[k].begin() + std::ptrdiff_t(ms[k].size() / 2), ms[k].end());
    median[k] = ms[k][ms[k].size() / 2];
    if (median[k] > median[worst]) worst = k;
  }
  state.SetLabel(std::string("slowest: ") + asks[worst].g1 + " " + asks[worst].g2);
  state.counters["slowest_us"] = 1e3 * median[worst];
  lnw::fluvap::useBuiltInBlends(true);
}
void BM_Blend_FirstRequestOfEveryPair(benchmark::State& state) {
  firstRequestOfEveryPair(state, false);
}
void BM_Blend_FirstRequestOfEveryPairFromFiles(benchmark::State& state) {
  firstRequestOfEveryPair(state, true);
}

// The thread CPU time in seconds of the first request of a fresh process
// for refrigerant name (fluvap_first_process_request, beside this program),
// with the environment variable setting, where one is given, added to this
// program's, or a negative value where the child could not be run or
// refused it.
double firstRequestOfAProcess(const char* name, const std::string& setting = {}) {
  static const std::string helper = (std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                                     "fluvap_first_process_request")
                                        .string();
  int out[2];
  if (pipe(out) != 0) return -1.0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string path = helper, arg = name;
  char* argv[] = {path.data(), arg.data(), nullptr};
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e)
    env.push_back(*e);
  std::string added = setting;
  if (!added.empty()) env.push_back(added.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[128];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1.0;
  return std::strtod(text.c_str(), nullptr) * 1e-9;
}

// The mean time, and the median as a counter (the machine's interruptions
// fall on a few children).
void firstRequestsOfProcesses(benchmark::State& state, const char* name,
                              const std::string& setting = {}) {
  std::vector<double> us;
  for (auto _ : state) {
    const double s = firstRequestOfAProcess(name, setting);
    if (s < 0.0) {
      state.SkipWithError("the child process gave no answer");
      break;
    }
    state.SetIterationTime(s);
    us.push_back(1e6 * s);
  }
  if (us.empty()) return;
  std::nth_element(us.begin(), us.begin() + std::ptrdiff_t(us.size() / 2), us.end());
  state.counters["median_us"] = us[us.size() / 2];
}

// A fresh process's first request of the shipped R-407C (its files found to
// be the built-in copy's bytes), and of R-22 as a yardstick.
void BM_Blend_FirstCallOfAProcess(benchmark::State& state) {
  firstRequestsOfProcesses(state, "R407C");
}
void BM_Rprop_FirstPureCallOfAProcess(benchmark::State& state) {
  firstRequestsOfProcesses(state, "R22");
}

// The same for a blend whose files are not the shipped bytes: the shipped
// R-407C's files copied to a folder of their own (FLUVAP_TABLES) with a line
// end added to the last, which no record reads, so that they are read and
// parsed.
void BM_Blend_FirstCallOfAProcessFromFiles(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() / ("fluvap-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const char* ext : {".sth", ".str", ".con", ".hth", ".htr"})
    fs::copy_file(fs::path(lnw::fluvap::blendTablesFolder()) / (std::string("R407C") + ext),
                  folder / (std::string("R407C") + ext), fs::copy_options::overwrite_existing);
  std::FILE* last = std::fopen((folder / "R407C.htr").c_str(), "a");
  if (last != nullptr) {
    std::fputc('\n', last);
    std::fclose(last);
  }
  firstRequestsOfProcesses(state, "R407C", "FLUVAP_TABLES=" + folder.string());
  fs::remove_all(folder);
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

BENCHMARK(BM_Blend_FirstCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blend_FirstCallFromFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blend_NumbersOfTheFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blend_FieldsOfTheFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blend_FirstRequestOfEveryPair)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blend_FirstRequestOfEveryPairFromFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blend_FirstCallOfAProcess)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(200);
BENCHMARK(BM_Rprop_FirstPureCallOfAProcess)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(200);
BENCHMARK(BM_Blend_FirstCallOfAProcessFromFiles)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(100);
BENCHMARK(BM_Blend_Repeated_TS_to_P)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blend_Repeated_TP_to_V)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blend_Repeated_PH_to_T)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blend_HugeEnthalpyRefused)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blend_LiquidEnthalpyRefused)->Unit(benchmark::kMicrosecond);
