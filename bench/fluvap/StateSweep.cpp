// An offline sweep of real states: every computed refrigerant's states made
// from a saturation temperature with a quality, a subcooling or a superheat
// (every few degrees from the coldest liquid to the critical temperature,
// finer near the saturation lines, the critical point, the coldest liquid
// and 600 F), each asked by every ordered pair of its members. Each answer
// is fixed again by another road (T with TS outside the dome, TS with X
// inside) and its givens compared with that state's; each refusal of a pair
// that names one state is counted.
//
//   fluvap_state_sweep [--fluids R22,R134A] [--step 5] [--checks-off]
//                      [--out FILE] [--list N]
//   fluvap_state_sweep --compare BEFORE AFTER [--list N]
//   fluvap_state_sweep --ask NAME CODE VALUE CODE VALUE
//   fluvap_state_sweep --replay FILE
//   fluvap_state_sweep --own FILE
//
// --out writes every request and its answer (binary, in a fixed order), which
// --compare reads for two runs: the answers that became refusals, the
// refusals that became answers and the answers that moved to another state.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "ReadBack.h"
#include "fluvap/Rprop.h"

namespace {

using State = std::array<float, 9>;
constexpr std::array<const char*, 9> kCodes{"T", "TS", "P", "H", "X", "V", "SPH", "SUB", "S"};
constexpr float kRefused = lnw::fluvap::kRpropErrorValue;

float rprop(const std::string& name, const char* g1, const char* g2, const char* want, float v1,
            float v2) {
  std::string n = name, a = g1, b = g2, w = want;
  float pval[3] = {v1, v2, 0.0f};
  Rprop(n.data(), a.data(), b.data(), w.data(), static_cast<std::int32_t>(n.size()),
        static_cast<std::int32_t>(a.size()), static_cast<std::int32_t>(b.size()),
        static_cast<std::int32_t>(w.size()), pval);
  return pval[2];
}

bool answer(const std::string& name, int i, int j, float vi, float vj, State& s) {
  if (rprop(name, kCodes[static_cast<std::size_t>(i - 1)], kCodes[static_cast<std::size_t>(j - 1)],
            "T", vi, vj) == kRefused)
    return false;
  s = lnw::fluvap::ctx().state;
  return true;
}

float at(const State& s, int i) { return s[static_cast<std::size_t>(i - 1)]; }

// A given read back within the library's tolerances (its own rule).
using lnw::fluvap::readsBack;

bool twoPhase(const State& s) { return s[0] == s[1] && s[4] >= 0.0f && s[4] <= 1.0f; }

// The same state: T, TS and X (or both in the dome with the same TS and X)
// within the tolerances.
bool sameState(const State& a, const State& b) {
  return readsBack(1, a[0], b[0]) && readsBack(2, a[1], b[1]) && readsBack(5, a[4], b[4]);
}

// The pairs that name one state of s (i < j by index).
bool namesOneState(const State& s, int i, int j) {
  if (i > j) std::swap(i, j);
  if (i == 2 && j == 3) return false;
  const bool dome = s[4] >= 0.0f && s[4] <= 1.0f;
  if (dome && j <= 3) return false;
  if (i == 5 && (j == 7 || j == 8) && std::fabs(s[static_cast<std::size_t>(j - 1)]) <= 0.02f)
    return false;
  return true;
}

struct Made {
  std::string fluid;
  float ts;
  int by; // 5 X, 7 SPH, 8 SUB
  float value;
};

std::vector<Made> madeStates(const std::string& fluid, int number, double step) {
  std::vector<Made> out;
  lnw::fluvap::SETREFX(number, 0);
  lnw::fluvap::DSETREFX(number, 0);
  rprop(fluid, "TS", "X", "T", 0.0f, 0.5f);
  const double coldest = lnw::fluvap::lowestLiquidTemperature();
  const double tc = static_cast<double>(lnw::fluvap::TCRITX(number));
  std::vector<double> ts{coldest, coldest + 0.01, coldest + 0.5};
  for (double t = std::ceil((coldest + 0.6) / step) * step; t < tc - 5.0; t += step)
    ts.push_back(t);
  for (const double d : {5.0, 2.0, 1.0, 0.5, 0.1, 0.05, 0.01})
    ts.push_back(tc - d);
  for (const double t : ts) {
    const auto f = static_cast<float>(t);
    for (const float x :
         {0.0f, 1e-5f, 1e-4f, 1e-3f, 0.01f, 0.5f, 0.99f, 0.999f, 0.9999f, 0.99999f, 1.0f})
      out.push_back({fluid, f, 5, x});
    for (const double sub : {0.01, 0.5, 5.0, 40.0, 100.0, 300.0})
      if (t - sub >= coldest) out.push_back({fluid, f, 8, static_cast<float>(sub)});
    for (const double sub : {t - coldest, t - coldest - 0.01})
      if (sub > 0.0) out.push_back({fluid, f, 8, static_cast<float>(sub)});
    for (const double sph : {0.01, 1.0, 10.0, 100.0, 300.0})
      if (t + sph <= 600.0) out.push_back({fluid, f, 7, static_cast<float>(sph)});
    for (const double top : {599.9, 599.999, 600.0})
      if (top - t > 0.0) out.push_back({fluid, f, 7, static_cast<float>(top - t)});
  }
  return out;
}

#pragma pack(push, 1)
struct Record {
  std::uint32_t made;
  std::uint8_t i, j, answered, fluid, by, namesOne, pad[2];
  float ts, value;
  float v1, v2;
  State s;
};
#pragma pack(pop)

std::string describe(const std::string& fluid, int i, float vi, int j, float vj) {
  char b[160];
  std::snprintf(b, sizeof b, "%s %s %.9g %s %.9g", fluid.c_str(),
                kCodes[static_cast<std::size_t>(i - 1)], static_cast<double>(vi),
                kCodes[static_cast<std::size_t>(j - 1)], static_cast<double>(vj));
  return b;
}
std::string describe(const State& s) {
  char b[256];
  std::snprintf(b, sizeof b, "T %.9g TS %.9g P %.9g H %.9g X %.9g V %.9g SPH %.9g SUB %.9g S %.9g",
                static_cast<double>(s[0]), static_cast<double>(s[1]), static_cast<double>(s[2]),
                static_cast<double>(s[3]), static_cast<double>(s[4]), static_cast<double>(s[5]),
                static_cast<double>(s[6]), static_cast<double>(s[7]), static_cast<double>(s[8]));
  return b;
}
std::string describe(const Made& m) {
  char b[96];
  std::snprintf(b, sizeof b, "(made TS %.9g %s %.9g)", static_cast<double>(m.ts),
                kCodes[static_cast<std::size_t>(m.by - 1)], static_cast<double>(m.value));
  return b;
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Kinds {
  std::map<std::string, long> counts;
  std::map<std::string, std::vector<std::string>> examples;
  std::size_t listed = 20;
  void add(const std::string& kind, const std::string& what) {
    ++counts[kind];
    auto& e = examples[kind];
    if (e.size() < listed) e.push_back(what);
  }
  void print() const {
    for (const auto& [kind, n] : counts) {
      std::printf("%-34s %ld\n", kind.c_str(), n);
      for (const std::string& e : examples.at(kind))
        std::printf("    %s\n", e.c_str());
    }
  }
};

int sweep(const std::vector<std::string>& fluids, double step, const std::string& out,
          std::size_t listed) {
  Kinds k;
  k.listed = listed;
  std::ofstream file;
  if (!out.empty()) file.open(out, std::ios::binary);
  long requests = 0, answered = 0, states = 0;
  const double t0 = cpuSeconds();
  std::uint32_t madeIndex = 0;
  for (int n = 1; n <= lnw::fluvap::kPureCount; ++n) {
    if (!lnw::fluvap::coefficientsSupplied(n)) continue;
    std::string fluid = lnw::fluvap::pureName(n);
    while (!fluid.empty() && fluid.back() == ' ')
      fluid.pop_back();
    if (!fluids.empty() && std::find(fluids.begin(), fluids.end(), fluid) == fluids.end()) continue;
    for (const Made& m : madeStates(fluid, n, step)) {
      const std::uint32_t index = madeIndex++;
      State made{};
      if (!answer(fluid, 2, m.by, m.ts, m.value, made)) {
        k.add("made state refused", fluid + " " + describe(m));
        continue;
      }
      ++states;
      for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) {
          if (i == j || (i == 2 && j == 3) || (i == 3 && j == 2)) continue;
          const float vi = at(made, i), vj = at(made, j);
          State got{};
          const bool ok = answer(fluid, i, j, vi, vj, got);
          ++requests;
          const std::string what = describe(fluid, i, vi, j, vj) + " " + describe(m);
          if (file) {
            Record r{};
            r.made = index;
            r.i = static_cast<std::uint8_t>(i);
            r.j = static_cast<std::uint8_t>(j);
            r.answered = ok ? 1 : 0;
            r.fluid = static_cast<std::uint8_t>(n);
            r.by = static_cast<std::uint8_t>(m.by);
            r.namesOne = namesOneState(made, i, j) ? 1 : 0;
            r.ts = m.ts;
            r.value = m.value;
            r.v1 = vi;
            r.v2 = vj;
            if (ok) r.s = got;
            file.write(reinterpret_cast<const char*>(&r), sizeof r);
          }
          if (!ok) {
            if (namesOneState(made, i, j)) k.add("refused, names one state", what);
            continue;
          }
          ++answered;
          // Another road to the answer's own state.
          State again{};
          const bool inside = twoPhase(got);
          const bool fixed = inside ? answer(fluid, 2, 5, got[1], got[4], again)
                                    : answer(fluid, 1, 2, got[0], got[1], again);
          if (!fixed) {
            k.add("answer not fixed again", what + " -> " + describe(got));
            continue;
          }
          const bool back = readsBack(i, at(again, i), vi) && readsBack(j, at(again, j), vj);
          if (!back)
            k.add("given not read back by another road",
                  what + " -> " + describe(got) + " | again " + describe(again));
          if (!readsBack(3, got[2], again[2]))
            k.add(inside ? "two-phase P not its TS's" : "P not its TS's",
                  what + " -> " + describe(got) + " | again " + describe(again));
          if (!sameState(got, made))
            k.add(namesOneState(made, i, j) ? "another state, pair names one" : "another state",
                  what + " -> " + describe(got));
        }
    }
  }
  std::printf("states %ld, requests %ld, answered %ld, cpu %.1f s\n", states, requests, answered,
              cpuSeconds() - t0);
  k.print();
  return 0;
}

std::vector<Record> load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Record> v;
  Record r{};
  while (in.read(reinterpret_cast<char*>(&r), sizeof r))
    v.push_back(r);
  return v;
}

int compare(const std::string& a, const std::string& b, std::size_t listed) {
  const std::vector<Record> before = load(a), after = load(b);
  if (before.size() != after.size()) {
    std::printf("different requests: %zu and %zu\n", before.size(), after.size());
    return 1;
  }
  Kinds k;
  k.listed = listed;
  long same = 0;
  for (std::size_t n = 0; n < before.size(); ++n) {
    const Record &x = before[n], &y = after[n];
    std::string fluid = lnw::fluvap::pureName(x.fluid);
    while (!fluid.empty() && fluid.back() == ' ')
      fluid.pop_back();
    char what[400];
    std::snprintf(what, sizeof what, "%s %s %.9g %s %.9g (made TS %.9g %s %.9g): %s | %s",
                  fluid.c_str(), kCodes[static_cast<std::size_t>(x.i - 1)],
                  static_cast<double>(x.v1), kCodes[static_cast<std::size_t>(x.j - 1)],
                  static_cast<double>(x.v2), static_cast<double>(x.ts),
                  kCodes[static_cast<std::size_t>(x.by - 1)], static_cast<double>(x.value),
                  x.answered ? describe(x.s).c_str() : "refused",
                  y.answered ? describe(y.s).c_str() : "refused");
    // The made state's members are asked: where they moved, so did the
    // request.
    std::string asked;
    if (x.v1 != y.v1 || x.v2 != y.v2) {
      char b[96];
      std::snprintf(b, sizeof b, " [asked %.9g %.9g]", static_cast<double>(y.v1),
                    static_cast<double>(y.v2));
      asked = b;
    }
    std::strncat(what, asked.c_str(), sizeof what - std::strlen(what) - 1);
    if (x.answered && !y.answered) {
      k.add(y.namesOne ? "answer became a refusal, names one state" : "answer became a refusal",
            what);
    } else if (!x.answered && y.answered) {
      k.add("refusal became an answer", what);
    } else if (x.answered && y.answered) {
      if (std::memcmp(&x.s, &y.s, sizeof x.s) == 0)
        ++same;
      else if (!sameState(x.s, y.s))
        k.add(y.namesOne ? "moved to another state, names one" : "moved to another state", what);
      else
        k.add("same state, other bits", what);
    }
  }
  std::printf("requests %zu, answers the same bit for bit %ld\n", before.size(), same);
  k.print();
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> fluids;
  double step = 5.0;
  std::string out;
  std::size_t listed = 20;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    const auto next = [&]() -> std::string { return a + 1 < argc ? argv[++a] : ""; };
    if (arg == "--fluids") {
      std::stringstream list(next());
      for (std::string f; std::getline(list, f, ',');)
        fluids.push_back(f);
    } else if (arg == "--step") {
      step = std::strtod(next().c_str(), nullptr);
    } else if (arg == "--checks-off") {
      lnw::fluvap::ctx().preSolveChecks = false;
    } else if (arg == "--out") {
      out = next();
    } else if (arg == "--list") {
      listed = static_cast<std::size_t>(std::strtoul(next().c_str(), nullptr, 10));
    } else if (arg == "--ask" && a + 5 < argc) {
      // --ask NAME CODE VALUE CODE VALUE: one request, its answer and the
      // answer's state fixed again by another road.
      const std::string fluid = argv[a + 1];
      int i = 0, j = 0;
      for (int k = 1; k <= 9; ++k) {
        if (std::string(argv[a + 2]) == kCodes[static_cast<std::size_t>(k - 1)]) i = k;
        if (std::string(argv[a + 4]) == kCodes[static_cast<std::size_t>(k - 1)]) j = k;
      }
      const auto vi = static_cast<float>(std::strtod(argv[a + 3], nullptr));
      const auto vj = static_cast<float>(std::strtod(argv[a + 5], nullptr));
      State got{}, again{};
      if (i == 0 || j == 0 || !answer(fluid, i, j, vi, vj, got)) {
        std::printf("refused\n");
        return 1;
      }
      std::printf("%s\n", describe(got).c_str());
      const bool fixed = twoPhase(got) ? answer(fluid, 2, 5, got[1], got[4], again)
                                       : answer(fluid, 1, 2, got[0], got[1], again);
      std::printf("again: %s\n", fixed ? describe(again).c_str() : "refused");
      return 0;
    } else if (arg == "--replay" && a + 1 < argc) {
      // --replay FILE: the requests of FILE (NAME CODE VALUE CODE VALUE a
      // line) asked in turn, and their CPU time.
      std::ifstream in(argv[a + 1]);
      std::vector<std::array<std::string, 5>> rows;
      for (std::array<std::string, 5> r; in >> r[0] >> r[1] >> r[2] >> r[3] >> r[4];) {
        rows.push_back(r);
        in.ignore(1 << 20, '\n');
      }
      const double t0 = cpuSeconds();
      long answered = 0;
      for (const auto& r : rows)
        answered += rprop(r[0], r[1].c_str(), r[3].c_str(), "T",
                          static_cast<float>(std::strtod(r[2].c_str(), nullptr)),
                          static_cast<float>(std::strtod(r[4].c_str(), nullptr))) != kRefused;
      std::printf("requests %zu, answered %ld, cpu %.3f s\n", rows.size(), answered,
                  cpuSeconds() - t0);
      return 0;
    } else if (arg == "--own" && a + 1 < argc) {
      // --own FILE: for each line NAME CODE VALUE CODE VALUE T TS X, whether
      // the state of that T and TS (TS and X where T is TS and X in 0..1),
      // fixed by that pair, gives both givens back: the line and 1 or 0.
      std::ifstream in(argv[a + 1]);
      std::string fluid, c1, c2;
      double x1 = 0, x2 = 0, t = 0, ts = 0, x = 0;
      while (in >> fluid >> c1 >> x1 >> c2 >> x2 >> t >> ts >> x) {
        int i = 0, j = 0;
        for (int k = 1; k <= 9; ++k) {
          if (c1 == kCodes[static_cast<std::size_t>(k - 1)]) i = k;
          if (c2 == kCodes[static_cast<std::size_t>(k - 1)]) j = k;
        }
        State own{};
        const auto ft = static_cast<float>(t), fts = static_cast<float>(ts),
                   fx = static_cast<float>(x);
        const bool dome = ft == fts && fx >= 0.0f && fx <= 1.0f;
        const bool fixed =
            dome ? answer(fluid, 2, 5, fts, fx, own) : answer(fluid, 1, 2, ft, fts, own);
        const bool back = fixed && i != 0 && j != 0 &&
                          readsBack(i, at(own, i), static_cast<float>(x1)) &&
                          readsBack(j, at(own, j), static_cast<float>(x2));
        std::printf("%s %s %.9g %s %.9g %.9g %.9g %.9g %d\n", fluid.c_str(), c1.c_str(), x1,
                    c2.c_str(), x2, t, ts, x, back ? 1 : 0);
      }
      return 0;
    } else if (arg == "--compare") {
      const std::string a1 = next(), a2 = next();
      for (int b = a + 1; b < argc; ++b)
        if (std::string(argv[b]) == "--list" && b + 1 < argc)
          listed = static_cast<std::size_t>(std::strtoul(argv[b + 1], nullptr, 10));
      return compare(a1, a2, listed);
    } else {
      std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  if (!(step > 0.0)) return 2;
  return sweep(fluids, step, out, listed);
}
