// Every pure pair solver, for every refrigerant the correlations compute,
// over a grid of states (superheated, two-phase and subcooled at saturation
// temperatures across the range, on the saturation lines, near and above the
// critical point, and givens beyond the solvers' limits), called directly
// from three kinds of incoming state (cleared, the state itself, the previous
// answer), through the front end and through Rprop. The status, the nine
// values, the run stops, the error and message of every loop, the root
// finder's slots and the count of diagnostic records are compared bit for
// bit with the digests recorded in data/solver_digests.txt (one per
// refrigerant and pair of givens, one per refrigerant for Rprop). Reshaping
// the solvers must leave every one of them unchanged. A run stop abandons
// the request: its text is the answer, not what the solver had written into
// the state vector when it stopped.
//
// With FLUVAP_RECORD_SOLVERS set to a path, the test writes the digests it
// computes there instead; with FLUVAP_DUMP_SOLVERS set to a path, it writes
// every answer there, one line each, with digests of the diagnostic channels
// and of the root finder's traces of every fourth direct call, to compare two
// builds line by line.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Catalogue.h"
#include "Context.h"
#include "Diagnostics.h"
#include "IterationD.h"
#include "StateRef.h"
#include "TestSupport.h"
#include "Wrappers.h"

using namespace lnw::fluvap;

namespace {

// FNV-1a over bytes; count is the number of values added.
class Digest {
public:
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
      h_ ^= b[i];
      h_ *= 1099511628211ull;
    }
  }
  void add(double v) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    bytes(&bits, sizeof bits);
    ++count_;
  }
  void add(float v) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    bytes(&bits, sizeof bits);
    ++count_;
  }
  void add(int v) {
    bytes(&v, sizeof v);
    ++count_;
  }
  void add(const std::string& s) {
    const std::uint64_t n = s.size();
    bytes(&n, sizeof n);
    bytes(s.data(), s.size());
    ++count_;
  }
  // Another digest's value, counting its values.
  void absorb(const Digest& d) {
    const std::uint64_t h = d.value();
    bytes(&h, sizeof h);
    count_ += d.count();
  }
  std::uint64_t value() const { return h_; }
  long count() const { return count_; }

private:
  std::uint64_t h_ = 14695981039346656037ull;
  long count_ = 0;
};

constexpr std::array<const char*, 9> kCodes{"T", "TS", "P", "H", "X", "V", "SPH", "SUB", "S"};
constexpr std::array<double StateD::*, 9> kMember{&StateD::T,   &StateD::TS,  &StateD::P,
                                                  &StateD::H,   &StateD::X,   &StateD::V,
                                                  &StateD::SPH, &StateD::SUB, &StateD::S};
constexpr std::array<float StateF::*, 9> kMemberF{&StateF::T,   &StateF::TS,  &StateF::P,
                                                  &StateF::H,   &StateF::X,   &StateF::V,
                                                  &StateF::SPH, &StateF::SUB, &StateF::S};

double& at(StateD& s, int index) { return s.*kMember[static_cast<std::size_t>(index - 1)]; }
double at(const StateD& s, int index) { return s.*kMember[static_cast<std::size_t>(index - 1)]; }
float& at(StateF& s, int index) { return s.*kMemberF[static_cast<std::size_t>(index - 1)]; }

const std::string kCaller = "RECORD      ";

// The 35 ordered pairs that have a solver.
std::vector<std::pair<int, int>> pairs() {
  std::vector<std::pair<int, int>> v;
  for (int i = 1; i <= 9; ++i)
    for (int j = i + 1; j <= 9; ++j)
      if (pureSolverFor(i, j) != nullptr) v.emplace_back(i, j);
  return v;
}

// States by the closed forms at saturation temperature ts: superheat sph > 0
// vapour, subcooling sub > 0 liquid, else quality x.
StateD vapourState(double ts, double sph) {
  StateD s;
  s.TS = ts;
  s.T = ts + sph;
  s.P = PSATX8(ts);
  s.V = SVXX8(s.T, s.P);
  s.H = HSVX8(s.T, ts);
  s.S = SSVX8(s.T, ts);
  s.SPH = sph;
  const double hL = HLX8(ts), hG = HGX8(ts);
  s.X = (s.H - hL) / (hG - hL);
  s.SUB = (hL - s.H) / CPLX8(ts);
  return s;
}
StateD liquidState(double ts, double sub) {
  StateD s;
  s.TS = ts;
  s.T = ts - sub;
  s.P = PSATX8(ts);
  s.V = 1.0 / DLX8(s.T);
  s.H = HLX8(s.T);
  s.S = SLX8(s.T);
  s.SUB = sub;
  const double hL = HLX8(ts), hG = HGX8(ts);
  s.X = (s.H - hL) / (hG - hL);
  s.SPH = (s.H - hG) / CPSV8(ts, ts);
  return s;
}
StateD twoPhaseState(double ts, double x) {
  StateD s;
  s.TS = ts;
  s.T = ts;
  s.P = PSATX8(ts);
  const double hL = HLX8(ts), hG = HGX8(ts);
  const double vL = 1.0 / DLX8(ts), vG = SVXX8(ts, s.P);
  const double sL = SLX8(ts), sG = SGX8(ts);
  s.X = x;
  s.H = hL + x * (hG - hL);
  s.V = vL + x * (vG - vL);
  s.S = sL + x * (sG - sL);
  s.SPH = (s.H - hG) / CPSV8(ts, ts);
  s.SUB = (hL - s.H) / CPLX8(ts);
  return s;
}

std::vector<StateD> referenceStates(double tcrit) {
  std::vector<StateD> v;
  for (double f : {0.02, 0.3, 0.55, 0.8, 0.96, 0.995}) {
    const double ts = -120.0 + f * (tcrit + 120.0);
    try {
      for (double sph : {0.5, 12.0, 70.0, 220.0})
        v.push_back(vapourState(ts, sph));
      for (double x : {0.0, 0.03, 0.5, 0.97, 1.0})
        v.push_back(twoPhaseState(ts, x));
      for (double sub : {0.3, 9.0, 60.0})
        v.push_back(liquidState(ts, sub));
    } catch (const RunStop&) {
    }
  }
  // A vapour above the critical temperature at 1.2 times the saturation
  // pressure of TCRIT - 1.
  try {
    StateD s = vapourState(tcrit - 1.0, 40.0);
    s.P *= 1.2;
    v.push_back(s);
  } catch (const RunStop&) {
  }
  return v;
}

// Values of one given at and beyond the limits of the solvers.
std::vector<double> edgeValues(int index, double tcrit, double pcrit, const StateD& low,
                               const StateD& high) {
  switch (index) {
  case 1:
    return {-300.0, 600.0, 600.5, tcrit, tcrit + 0.5, -250.0};
  case 2:
    return {-200.0, -200.5, tcrit, tcrit - 0.01, tcrit + 0.01};
  case 3:
    return {0.0001, static_cast<double>(0.0001f), 0.00009, pcrit, pcrit * 1.001};
  case 4:
    return {low.H - 80.0, high.H + 400.0, low.H, high.H};
  case 5:
    return {-2.0, -0.01, 0.0, 1.0, 1.0000001, 3.0};
  case 6:
    return {0.005, static_cast<double>(0.005f), 0.0049, 4000.0, low.V};
  case 7:
    return {-600.0, -45.0, -0.01, 0.0, 450.0};
  case 8:
    return {-600.0, -45.0, 0.0, 350.0};
  default:
    return {low.S - 0.2, high.S + 0.5, low.S, high.S};
  }
}

class Recorder {
public:
  explicit Recorder(std::ofstream* dump) : dump_(dump) {}

  // One direct call of a solver; the incoming state in, the givens set.
  StateD direct(PureSolver solver, StateD in, int iprt, double pcrit, double tcrit, Digest& d,
                const char* kind) {
    int istat = 0;
    std::string stop = "-";
    StateD out = in;
    try {
      solver(out, pcrit, tcrit, kCaller, iprt, istat);
    } catch (const RunStop& r) {
      // A run stop abandons the request: its text is the answer, and the
      // state vector keeps what it held, as the front end and Rprop keep it.
      stop = r.text;
      out = in;
      istat = -1;
    }
    Digest w;
    w.add(istat);
    for (int k = 1; k <= 9; ++k)
      w.add(at(out, k));
    w.add(stop);
    Context& c = ctx();
    for (const SolverScratch& s : c.pureSolvers) {
      w.add(s.error);
      w.add(s.message);
    }
    for (int n : {201, 202})
      addSlot(w, c.dslots[static_cast<std::size_t>(n)]);
    // The records handed to the channels so far.
    w.add(static_cast<double>(c.diagRecords));
    resetIterSlotD(201);
    resetIterSlotD(202);
    d.absorb(w);
    if (dump_ != nullptr) {
      *dump_ << kind << ' ' << istat;
      for (int k = 1; k <= 9; ++k)
        *dump_ << ' ' << hex(at(out, k));
      *dump_ << ' ' << hex(w.value()) << ' ' << stop << '\n';
    }
    return out;
  }

  // The front end on a single-precision state.
  StateF frontEnd(StateF in, int i, int j, Digest& d) {
    int istat = 0;
    std::string stop = "-";
    try {
      STATE_REF(in, kCaller, i, j, 0, 0, ctx().mxNref, istat);
    } catch (const RunStop& r) {
      // As Rprop after a run stop: the slots of the abandoned solve start
      // fresh.
      stop = r.text;
      istat = -1;
      resetIterSlotD(201);
      resetIterSlotD(202);
    }
    Digest w;
    w.add(istat);
    for (int k = 1; k <= 9; ++k)
      w.add(at(in, k));
    w.add(stop);
    w.add(static_cast<double>(ctx().diagRecords));
    d.absorb(w);
    if (dump_ != nullptr) {
      *dump_ << "F " << istat;
      for (int k = 1; k <= 9; ++k)
        *dump_ << ' ' << hex(std::bit_cast<std::uint32_t>(at(in, k)));
      *dump_ << ' ' << stop << '\n';
    }
    return in;
  }

  void rprop(const std::string& name, int i, int j, int want, float v1, float v2, Digest& d) {
    const float r = test::rprop(name.c_str(), kCodes[static_cast<std::size_t>(i - 1)],
                                kCodes[static_cast<std::size_t>(j - 1)],
                                kCodes[static_cast<std::size_t>(want - 1)], v1, v2);
    d.add(r);
    if (dump_ != nullptr) *dump_ << "R " << hex(std::bit_cast<std::uint32_t>(r)) << '\n';
  }

  void note(const std::string& text) {
    if (dump_ != nullptr) *dump_ << text << '\n';
  }
  bool dumping() const { return dump_ != nullptr; }

private:
  static std::string hex(std::uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
  }
  static std::string hex(std::uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", v);
    return b;
  }
  static std::string hex(double v) { return hex(std::bit_cast<std::uint64_t>(v)); }
  // The root finder's slot, field by field.
  static void addSlot(Digest& w, const IterSlot& s) {
    w.add(s.istep);
    w.add(s.times);
    for (double v : {s.xbest, s.ebest, s.slope, s.pert, s.x1, s.e1, s.x2, s.e2, s.brkx, s.brke,
                     s.xlowside, s.elowside, s.xhighside, s.ehighside, s.step})
      w.add(v);
    w.add(s.sign1);
    w.add(s.sign2);
    w.add(static_cast<int>(s.brkside));
    w.add(static_cast<int>(s.stepmode));
    w.add(static_cast<int>(s.directionLower));
  }

  std::ofstream* dump_;
};

std::string readAndRemove(const test::DiagFolder& diag, int channel) {
  const std::string text = diag.channel(channel);
  char name[32];
  std::snprintf(name, sizeof name, "channel-%02d.log", channel);
  std::filesystem::remove(std::filesystem::path(diag.path()) / name);
  return text;
}

// Channels 6, 7, 26 and 96 (the run stops' and the root finder's reports,
// with the traces) into the dump, emptied.
void noteChannels(const test::DiagFolder& diag, Recorder& rec) {
  for (int c : {6, 7, 26, 96}) {
    const std::string text = readAndRemove(diag, c);
    Digest t;
    t.add(text);
    char line[64];
    std::snprintf(line, sizeof line, "channel %d %016llx %zu", c,
                  static_cast<unsigned long long>(t.value()), text.size());
    rec.note(line);
  }
}

struct Record {
  std::string key;
  std::uint64_t digest;
  long count;
};

std::vector<Record> record(std::ofstream* dump) {
  // The channels' texts only when dumping: without a folder the records are
  // counted, not written.
  std::optional<test::DiagFolder> diag;
  if (dump != nullptr) diag.emplace();
  Recorder rec(dump);
  std::vector<Record> out;
  const auto ps = pairs();
  for (int n = 1; n <= kPureCount; ++n) {
    if (!coefficientsSupplied(n)) continue;
    test::select(n);
    ctx().mxReftype = "PURE";
    ctx().mxNref = n;
    const double pcrit = static_cast<double>(PCRITX(n));
    const double tcrit = static_cast<double>(TCRITX(n));
    const std::vector<StateD> refs = referenceStates(tcrit);
    const StateD low = refs.front(), high = refs[refs.size() / 2];
    for (const auto& [i, j] : ps) {
      Digest d;
      const PureSolver solver = pureSolverFor(i, j);
      char key[16];
      std::snprintf(key, sizeof key, "%02d %d%d", n, i, j);
      rec.note(std::string("# ") + key);
      // Each pair's answers stand alone: the loops' errors and messages of
      // the pairs before are cleared.
      ctx().pureSolvers = {};
      // Givens with the state they were taken from.
      std::vector<std::pair<StateD, StateD>> cases;
      for (const StateD& r : refs)
        cases.emplace_back(r, r);
      const StateD picks[] = {refs[1], refs[6], refs[refs.size() / 2], refs[refs.size() - 3]};
      for (double e : edgeValues(i, tcrit, pcrit, low, high))
        for (const StateD& r : picks) {
          StateD g = r;
          at(g, i) = e;
          cases.emplace_back(g, r);
        }
      for (double e : edgeValues(j, tcrit, pcrit, low, high))
        for (const StateD& r : picks) {
          StateD g = r;
          at(g, j) = e;
          cases.emplace_back(g, r);
        }
      StateD chain{};
      StateF chainF{};
      int k = 0;
      for (const auto& [g, r] : cases) {
        const bool traced = rec.dumping() && k % 4 == 0;
        StateD cold{};
        at(cold, i) = at(g, i);
        at(cold, j) = at(g, j);
        rec.direct(solver, cold, traced ? 2 : 0, pcrit, tcrit, d, "C");
        StateD warm = r;
        at(warm, i) = at(g, i);
        at(warm, j) = at(g, j);
        rec.direct(solver, warm, 0, pcrit, tcrit, d, "W");
        at(chain, i) = at(g, i);
        at(chain, j) = at(g, j);
        chain = rec.direct(solver, chain, 0, pcrit, tcrit, d, "P");
        at(chainF, i) = static_cast<float>(at(g, i));
        at(chainF, j) = static_cast<float>(at(g, j));
        chainF = rec.frontEnd(chainF, i, j, d);
        ++k;
      }
      if (diag) noteChannels(*diag, rec);
      out.push_back({key, d.value(), d.count()});
    }
    // Rprop: each wanted value of every pair from the single-precision
    // givens of each state, one after the other as a caller would ask.
    std::string name = pureName(n);
    while (!name.empty() && name.back() == ' ')
      name.pop_back();
    resetContext();
    Digest d;
    int want = 1;
    for (const auto& [i, j] : ps)
      for (const StateD& r : refs) {
        rec.rprop(name, i, j, want, static_cast<float>(at(r, i)), static_cast<float>(at(r, j)), d);
        want = want % 9 + 1;
      }
    d.add(static_cast<int>(ctx().diagRecords));
    if (diag) noteChannels(*diag, rec);
    char key[16];
    std::snprintf(key, sizeof key, "%02d R", n);
    out.push_back({key, d.value(), d.count()});
  }
  return out;
}

TEST(SolverRecord, EveryAnswerMatchesTheRecordedDigests) {
  std::ofstream dumpFile;
  if (const char* path = std::getenv("FLUVAP_DUMP_SOLVERS")) dumpFile.open(path);
  const std::vector<Record> got = record(dumpFile.is_open() ? &dumpFile : nullptr);
  long values = 0;
  for (const Record& r : got)
    values += r.count;
  if (const char* path = std::getenv("FLUVAP_RECORD_SOLVERS")) {
    std::ofstream o(path);
    for (const Record& r : got) {
      char line[64];
      std::snprintf(line, sizeof line, "%s %016llx %ld\n", r.key.c_str(),
                    static_cast<unsigned long long>(r.digest), r.count);
      o << line;
    }
    GTEST_SKIP() << "recorded " << got.size() << " digests of " << values << " values";
  }
  // The traces of a dumping run count among the diagnostic records: its
  // digests compare with another dumping run's, not with the record.
  if (dumpFile.is_open()) GTEST_SKIP() << "dumped " << values << " values";
  std::ifstream in(std::string(FLUVAP_TEST_DATA) + "/solver_digests.txt");
  ASSERT_TRUE(in.good());
  std::map<std::string, std::pair<std::uint64_t, long>> want;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string n, pair, hex;
    long count = 0;
    s >> n >> pair >> hex >> count;
    want[n + " " + pair] = {std::stoull(hex, nullptr, 16), count};
  }
  ASSERT_EQ(got.size(), want.size());
  int differing = 0;
  for (const Record& r : got) {
    const auto w = want.find(r.key);
    ASSERT_NE(w, want.end()) << r.key;
    EXPECT_EQ(r.count, w->second.second) << r.key;
    if (r.digest != w->second.first) {
      ++differing;
      ADD_FAILURE() << "refrigerant and pair " << r.key << ": answers differ from the record";
    }
  }
  EXPECT_EQ(differing, 0);
  // The grid reaches every refrigerant and pair with many answers.
  EXPECT_GT(values, 1000000);
}

} // namespace
