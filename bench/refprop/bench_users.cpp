// The cost of every flash of user binaries against that of the flash of T and
// p of the same run. Each pair (those whose states a caller names by their
// components: azeotropic pairs, pairs with two liquids, pairs of R-744 and
// R-717 without and with binary parameters), at mole fractions 0.25, 0.5 and
// 0.75 of its first component, every 10 K from 210 to 320 K: the states of
// TPFLSH at pressures across its two-phase region (between its dew and
// bubble pressures, where those are found) and beyond it, each asked back by
// PH, PS, PD, TD, DH and DS; and the states of the equation at (T, D) for
// densities across the two-phase region (inside it, three-phase and
// two-liquid ones among them), asked by TD, DH and DS (refused where no
// stable state of one liquid and one vapour has the givens). Refusals count
// as calls. Then the states within a millikelvin of the end of the curves
// of three pairs, asked by every flash.
//
// Each call is timed once in thread CPU time (or by the least of n, see
// REFPROP_BENCH_REPEAT). The report gives, per flash,
// the calls, the refusals, the median, the 99th percentile and the slowest,
// and the 99th percentile and the slowest of all calls but TPFLSH over the
// median TPFLSH; the slowest calls are listed. The wanted ratios: 99th
// percentile within 30 times, slowest within 300 times the median TPFLSH;
// no call within a millikelvin of the end of the curves over a second.
//
// Environment:
//   REFPROP_BENCH_DUMP=path   writes every call and its answer, one a line,
//                             to compare the answers of two builds
//   REFPROP_BENCH_QUICK=1     one composition (0.5) and every 30 K
//   REFPROP_BENCH_REPEAT=n    each call made n times (at most 10), timed by
//                             the least of its timings
//   REFPROP_BENCH_BOUNDARIES=1  instead, bubble and dew points checked as
//                             boundaries of the states of TPFLSH (see
//                             boundaries())
#include "FlashCalls.h"
#include "refprop/refprop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

using lnw::refprop::test::Answer;
using lnw::refprop::test::flashOf;
using lnw::refprop::test::Givens;
using Z = std::array<double, 20>;

const char* const kNames[] = {"TP", "PH", "PS", "PD", "TD", "DH", "DS"};

struct Pair {
  const char* a;
  const char* b;
};

const Pair kPairs[] = {{"r134a", "r290"}, {"r32", "r290"},   {"r125", "r290"}, {"r143a", "r290"},
                       {"r290", "r717"},  {"r134a", "r717"}, {"r125", "r717"}, {"r32", "r744"},
                       {"r717", "r744"},  {"r32", "r125"},   {"r22", "r134a"}};

double cpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Call {
  int kind; // Givens
  std::string label;
  double a, b;
  std::int32_t ierr;
  double seconds;
  bool end;      // within a millikelvin of the end of the curves
  bool equation; // of the equation's states at (T, D), not a state of TPFLSH asked back
};

std::vector<Call> calls;
std::ofstream dump;

// REFPROP_BENCH_REPEAT=n: each call made n times, timed by the least (a
// request answers the same whatever was asked before; on a shared machine a
// single timing may carry another process's time slice).
int repeats() {
  const char* v = std::getenv("REFPROP_BENCH_REPEAT");
  return v != nullptr ? std::clamp(std::atoi(v), 1, 10) : 1;
}

Answer timed(Givens g, double a, double b, const Z& z, const std::string& label, bool end = false,
             bool equation = false) {
  static const int n = repeats();
  Answer r;
  double dt = 0;
  for (int k = 0; k < n; ++k) {
    const double t0 = cpu();
    r = flashOf(g, a, b, z);
    const double t = cpu() - t0;
    dt = k == 0 ? t : std::min(dt, t);
  }
  calls.push_back({static_cast<int>(g), label, a, b, r.ierr, dt, end, equation});
  if (dump.is_open()) {
    char line[400];
    std::snprintf(line, sizeof line,
                  "%s %s %.17g %.17g -> %d %.17g %.17g %.17g %.17g %.17g %.17g\n", label.c_str(),
                  kNames[static_cast<int>(g)], a, b, r.ierr, r.T, r.p, r.D, r.h, r.s, r.q);
    dump << line;
  }
  return r;
}

// The bubble (kph 1) or dew pressure of T, 0 where refused.
double satPressure(double T, int kph, Z z) {
  double p = 0, Dl = 0, Dv = 0;
  Z xl{}, xv{};
  std::int32_t k = kph, ierr = -1, l = lnw::refprop::kErrLength;
  char herr[lnw::refprop::kErrLength];
  SATTdll(&T, z.data(), &k, &p, &Dl, &Dv, xl.data(), xv.data(), &ierr, herr, &l);
  return ierr == 0 ? p : 0.0;
}

// Asked back, each answer must be the state itself: its T, p and D to a
// millionth, its vapour fraction to 1e-5 (the phase where one phase; 1e-3
// within a millikelvin of the end of the curves).
int askedBack = 0, missed = 0;
void askBack(const Answer& s, const Z& z, const std::string& label, bool end = false) {
  const struct {
    Givens g;
    double a, b;
  } asks[] = {{Givens::PH, s.p, s.h}, {Givens::PS, s.p, s.s}, {Givens::PD, s.p, s.D},
              {Givens::TD, s.T, s.D}, {Givens::DH, s.D, s.h}, {Givens::DS, s.D, s.s}};
  for (const auto& ask : asks) {
    const Answer r = timed(ask.g, ask.a, ask.b, z, label, end);
    ++askedBack;
    // (Within a millikelvin of the end of the curves the vapour fraction of
    // a T and p within a millionth moves by up to a few ten-thousandths.)
    const bool same = r.ierr == 0 && std::fabs(r.T - s.T) <= 1e-6 * s.T &&
                      std::fabs(r.p - s.p) <= 1e-6 * s.p && std::fabs(r.D - s.D) <= 1e-6 * s.D &&
                      std::fabs(r.q - s.q) <= (end ? 1e-3 : 1e-5);
    if (!same && ++missed <= 20)
      std::printf(
          "missed: %s %s(%.17g, %.17g) -> %d T %.8g p %.8g q %.6g; the state %.17g K %.17g kPa "
          "q %.6g\n",
          label.c_str(), kNames[static_cast<int>(ask.g)], ask.a, ask.b, r.ierr, r.T, r.p, r.q, s.T,
          s.p, s.q);
  }
}

double percentile(std::vector<double> v, double share) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto k = static_cast<std::size_t>(std::ceil(share * static_cast<double>(v.size()))) - 1;
  return v[std::min(k, v.size() - 1)];
}

// Instead of the timings: the bubble and dew points of SATTdll as
// boundaries of TPFLSH's states, over 13 compositions (0.2 to 0.8) and 41
// temperatures (170 to 300 K) of four pairs: the points found (or refused,
// by code), dew pressures above their bubble pressure, and states a
// hundred-thousandth of the pressure beyond a point that are not one phase,
// or inside it (and inside the other point) not two phases. Then TPFLSH of
// 0.5/0.5 (no binary parameters) at 250 to 350 K every 5 K and
// 0.5 to 6 MPa every 0.25 MPa: states answered, refused by code, and
// answered with an enthalpy beyond 1e5 J/mol.
int boundaries() {
  const Pair pairs[] = {{"r134a", "r290"}, {"r32", "r290"}, {"r125", "r290"}, {"r290", "r717"}};
  auto onePhase = [](const Answer& a) { return a.ierr == 0 && (a.q < 0 || a.q > 1); };
  auto split = [](const Answer& a) { return a.ierr == 0 && a.q > 0 && a.q < 1; };
  for (const Pair& pair : pairs) {
    if (lnw::refprop::test::setup({pair.a, pair.b}) > 0) return 1;
    int grid = 0, dews = 0, bubbles = 0, misses = 0;
    std::vector<std::int32_t> refusedDew, refusedBubble;
    for (int i = 0; i <= 12; ++i)
      for (int k = 0; k <= 40; ++k) {
        Z z{};
        z[0] = 0.2 + 0.05 * i;
        z[1] = 1.0 - z[0];
        double T = 170.0 + 3.25 * k;
        ++grid;
        double pd = 0, pb = 0, Dl = 0, Dv = 0;
        Z xl{}, xv{};
        std::int32_t kph = 2, ierrD = -1, ierrB = -1, l = lnw::refprop::kErrLength;
        char herr[lnw::refprop::kErrLength];
        SATTdll(&T, z.data(), &kph, &pd, &Dl, &Dv, xl.data(), xv.data(), &ierrD, herr, &l);
        kph = 1;
        SATTdll(&T, z.data(), &kph, &pb, &Dl, &Dv, xl.data(), xv.data(), &ierrB, herr, &l);
        if (ierrD != 0) refusedDew.push_back(ierrD);
        if (ierrB != 0) refusedBubble.push_back(ierrB);
        auto miss = [&](bool bad, const char* what, double p) {
          if (bad && ++misses <= 5)
            std::printf("  %s/%s %.2f %.2f K: %s (%.10g kPa)\n", pair.a, pair.b, z[0], T, what, p);
        };
        if (ierrD == 0) {
          ++dews;
          if (ierrB == 0) miss(pd > pb, "dew pressure above the bubble pressure", pd);
          miss(!onePhase(flashOf(Givens::TP, T, pd * (1 - 1e-5), z)),
               "below the dew point not one phase", pd);
          if (ierrB != 0 || pd * (1 + 1e-5) < pb)
            miss(!split(flashOf(Givens::TP, T, pd * (1 + 1e-5), z)),
                 "above the dew point not two phases", pd);
        }
        if (ierrB == 0) {
          ++bubbles;
          miss(!onePhase(flashOf(Givens::TP, T, pb * (1 + 1e-5), z)),
               "above the bubble point not one phase", pb);
          if (ierrD == 0 && pb * (1 - 1e-5) > pd)
            miss(!split(flashOf(Givens::TP, T, pb * (1 - 1e-5), z)),
                 "below the bubble point not two phases", pb);
        }
      }
    auto codes = [](std::vector<std::int32_t> v) {
      std::sort(v.begin(), v.end());
      std::string r;
      for (std::size_t i = 0; i < v.size();) {
        std::size_t j = i;
        while (j < v.size() && v[j] == v[i])
          ++j;
        char part[40];
        std::snprintf(part, sizeof part, " %zu x %d", j - i, static_cast<int>(v[i]));
        r += part;
        i = j;
      }
      return r.empty() ? std::string(" none") : r;
    };
    std::printf("%s/%s: %d points of T; dew points %d (refused:%s), bubble points %d (refused:%s); "
                "not boundaries: %d\n",
                pair.a, pair.b, grid, dews, codes(refusedDew).c_str(), bubbles,
                codes(refusedBubble).c_str(), misses);
  }
  if (lnw::refprop::test::setup({"r717", "r744"}) > 0) return 1;
  Z z{};
  z[0] = z[1] = 0.5;
  int states = 0, answered = 0, wild = 0;
  std::vector<int> refused;
  for (int i = 0; i <= 20; ++i)
    for (int k = 0; k <= 22; ++k) {
      const Answer a = flashOf(Givens::TP, 250.0 + 5.0 * i, 500.0 + 250.0 * k, z);
      ++states;
      if (a.ierr == 0) {
        ++answered;
        wild += std::fabs(a.h) > 1e5;
      } else {
        refused.push_back(a.ierr);
      }
    }
  std::string codes;
  for (const int c : refused) {
    char part[16];
    std::snprintf(part, sizeof part, " %d", c);
    codes += part;
  }
  std::printf("r717/r744 0.5: %d states of TPFLSH, %d answered (%d with |h| over 1e5 J/mol), "
              "refused:%s\n",
              states, answered, wild, codes.empty() ? " none" : codes.c_str());
  return 0;
}

} // namespace

int main() {
  if (std::getenv("REFPROP_BENCH_BOUNDARIES") != nullptr) return boundaries();
  const char* dumpPath = std::getenv("REFPROP_BENCH_DUMP");
  if (dumpPath != nullptr) dump.open(dumpPath);
  const bool quick = std::getenv("REFPROP_BENCH_QUICK") != nullptr;
  const std::vector<double> shares =
      quick ? std::vector<double>{0.5} : std::vector<double>{0.25, 0.5, 0.75};
  const double step = quick ? 30.0 : 10.0;
  for (const Pair& pair : kPairs) {
    if (lnw::refprop::test::setup({pair.a, pair.b}) > 0) {
      std::fprintf(stderr, "cannot set up %s/%s\n", pair.a, pair.b);
      return 1;
    }
    for (const double x1 : shares) {
      Z z{};
      z[0] = x1;
      z[1] = 1.0 - x1;
      for (double T = 210.0; T <= 320.0 + 1e-9; T += step) {
        char label[80];
        std::snprintf(label, sizeof label, "%s/%s %.2f %.0fK", pair.a, pair.b, x1, T);
        const double pb = satPressure(T, 1, z), pd = satPressure(T, 2, z);
        std::vector<double> pressures;
        if (pb > 0 && pd > 0 && pd < pb) {
          for (const double w : {0.1, 0.3, 0.5, 0.7, 0.9})
            pressures.push_back(std::exp(std::log(pd) + w * std::log(pb / pd)));
          pressures.push_back(0.7 * pd);
          pressures.push_back(std::min(1.3 * pb, 0.9e4));
        } else {
          for (const double p : {50.0, 150.0, 400.0, 1000.0, 2500.0, 6000.0})
            pressures.push_back(p);
        }
        for (const double p : pressures) {
          const Answer s = timed(Givens::TP, T, p, z, label);
          if (s.ierr == 0) askBack(s, z, label);
        }
        // The equation's states across the two-phase region of T (or across
        // the range of vapour and liquid densities), by TD, DH and DS.
        double Dv = 0, Dl = 0;
        {
          double p = pd > 0 ? pd : 100.0, D = 0;
          double t = T;
          std::int32_t kph = 2, kguess = 0, ierr = -1, l = lnw::refprop::kErrLength;
          char herr[lnw::refprop::kErrLength];
          Z zz = z;
          TPRHOdll(&t, &p, zz.data(), &kph, &kguess, &D, &ierr, herr, &l);
          Dv = ierr == 0 ? D : 0.05;
          p = pb > 0 ? pb : 5000.0;
          kph = 1;
          TPRHOdll(&t, &p, zz.data(), &kph, &kguess, &D, &ierr, herr, &l);
          Dl = ierr == 0 ? D : 15.0;
        }
        for (const double w : {0.02, 0.2, 0.5, 0.8, 0.98}) {
          double D = 1.0 / ((1.0 - w) / Dv + w / Dl), t = T, h = 0, sEntropy = 0;
          Z zz = z;
          ENTHALdll(&t, &D, zz.data(), &h);
          ENTROdll(&t, &D, zz.data(), &sEntropy);
          timed(Givens::TD, T, D, z, label, false, true);
          timed(Givens::DH, D, h, z, label, false, true);
          timed(Givens::DS, D, sEntropy, z, label, false, true);
        }
      }
    }
  }
  // Within a millikelvin of the end of the curves: the end of the dew and
  // bubble curves (the highest temperature with both points, to a
  // microkelvin), and the states of T and p across the glide a millikelvin,
  // 0.3 and 0.1 mK below it.
  const struct {
    Pair pair;
    double x1, lo, hi;
  } ends[] = {{{"r744", "r32"}, 0.3, 320.0, 360.0},
              {{"r32", "r125"}, 0.697616, 330.0, 360.0},
              {{"r22", "r134a"}, 0.5, 340.0, 390.0}};
  for (const auto& end : ends) {
    if (lnw::refprop::test::setup({end.pair.a, end.pair.b}) > 0) return 1;
    Z z{};
    z[0] = end.x1;
    z[1] = 1.0 - end.x1;
    double lo = end.lo, hi = end.hi;
    for (int it = 0; it < 60 && hi - lo > 1e-6; ++it) {
      const double m = 0.5 * (lo + hi);
      (satPressure(m, 1, z) > 0 && satPressure(m, 2, z) > 0 ? lo : hi) = m;
    }
    for (const double below : {1e-3, 3e-4, 1e-4}) {
      const double T = lo - below;
      const double pb = satPressure(T, 1, z), pd = satPressure(T, 2, z);
      if (!(pb > 0 && pd > 0)) continue;
      char label[80];
      std::snprintf(label, sizeof label, "%s/%s %.3f end-%.0euK", end.pair.a, end.pair.b, end.x1,
                    below * 1e6);
      for (const double w : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const double p = pd + w * (pb - pd);
        const Answer s = timed(Givens::TP, T, p, z, label, true);
        if (s.ierr == 0) askBack(s, z, label, true);
      }
    }
  }
  // The report.
  std::vector<double> tp, others;
  std::printf("%-4s %7s %8s %10s %10s %10s\n", "pair", "calls", "refused", "median ms", "p99 ms",
              "max ms");
  for (int k = 0; k < 7; ++k) {
    std::vector<double> t;
    int refused = 0;
    for (const Call& c : calls)
      if (c.kind == k && !c.end) {
        t.push_back(c.seconds);
        refused += c.ierr != 0;
        (k == 0 ? tp : others).push_back(c.seconds);
      }
    std::printf("%-4s %7zu %8d %10.3f %10.3f %10.3f\n", kNames[k], t.size(), refused,
                1e3 * percentile(t, 0.5), 1e3 * percentile(t, 0.99),
                1e3 * (t.empty() ? 0 : *std::max_element(t.begin(), t.end())));
  }
  const double median = percentile(tp, 0.5);
  const double p99 = percentile(others, 0.99);
  const double slowest = others.empty() ? 0 : *std::max_element(others.begin(), others.end());
  std::printf("median TPFLSH %.3f ms; other flashes: p99 %.3f ms (%.1f x), slowest %.3f ms "
              "(%.1f x)\n",
              1e3 * median, 1e3 * p99, p99 / median, 1e3 * slowest, slowest / median);
  // The states of TPFLSH asked back alone, and the equation's states alone.
  for (const bool equation : {false, true}) {
    std::vector<double> t;
    int refused = 0;
    for (const Call& c : calls)
      if (c.kind != 0 && !c.end && c.equation == equation) {
        t.push_back(c.seconds);
        refused += c.ierr != 0;
      }
    const double top = t.empty() ? 0 : *std::max_element(t.begin(), t.end());
    std::printf("  %s: %zu calls, %d refused, p99 %.3f ms (%.1f x), slowest %.3f ms (%.1f x)\n",
                equation ? "the equation's states at (T, D) by TD, DH and DS"
                         : "the states of TPFLSH asked back",
                t.size(), refused, 1e3 * percentile(t, 0.99), percentile(t, 0.99) / median,
                1e3 * top, top / median);
  }
  double endMax = 0;
  int endCalls = 0, endRefused = 0;
  for (const Call& c : calls)
    if (c.end) {
      ++endCalls;
      endRefused += c.ierr != 0;
      endMax = std::max(endMax, c.seconds);
    }
  std::printf("within a millikelvin of the end of the curves: %d calls, %d refused, slowest %.3f "
              "ms\n",
              endCalls, endRefused, 1e3 * endMax);
  std::printf("states of TPFLSH asked back: %d, answered otherwise or refused: %d\n", askedBack,
              missed);
  // How many calls of each flash (answered, refused) exceed 30 times the
  // median TPFLSH.
  for (int k = 1; k < 7; ++k) {
    int over = 0, overRefused = 0;
    for (const Call& c : calls)
      if (c.kind == k && !c.end && c.seconds > 30.0 * median) {
        ++over;
        overRefused += c.ierr != 0;
      }
    std::printf("%s over 30 x the median TPFLSH: %d (%d refused)\n", kNames[k], over, overRefused);
  }
  std::vector<const Call*> sorted;
  for (const Call& c : calls)
    sorted.push_back(&c);
  std::sort(sorted.begin(), sorted.end(),
            [](const Call* a, const Call* b) { return a->seconds > b->seconds; });
  std::printf("slowest calls:\n");
  for (std::size_t k = 0; k < std::min<std::size_t>(15, sorted.size()); ++k)
    std::printf("  %8.3f ms %s %s(%.10g, %.10g) ierr %d\n", 1e3 * sorted[k]->seconds,
                sorted[k]->label.c_str(), kNames[sorted[k]->kind], sorted[k]->a, sorted[k]->b,
                sorted[k]->ierr);
  return 0;
}
