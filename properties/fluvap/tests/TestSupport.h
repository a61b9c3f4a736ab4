// Helpers shared by the property library's tests.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "BlendTables.h"
#include "Catalogue.h"
#include "Context.h"
#include "Diagnostics.h"
#include "fluvap/Rprop.h"

namespace lnw::fluvap::test {

// A value written with d decimals, to compare with a printed check value.
inline std::string fixed(double v, int d) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", d, v);
  return b;
}

// One Rprop request; the result (element 3 of the value array).
inline float rprop(const char* name, const char* g1, const char* g2, const char* want, float v1,
                   float v2) {
  std::string n(name), a(g1), b(g2), w(want);
  float pval[3] = {v1, v2, 12345.0f};
  Rprop(n.data(), a.data(), b.data(), w.data(), static_cast<int>(n.size()),
        static_cast<int>(a.size()), static_cast<int>(b.size()), static_cast<int>(w.size()), pval);
  return pval[2];
}

// Rprop's nine state values T, TS, P, H, X, V, SPH, SUB, S by their codes.
inline constexpr std::array<const char*, 9> kStateCodes{"T", "TS",  "P",   "H", "X",
                                                        "V", "SPH", "SUB", "S"};
using StateValues = std::array<float, 9>;

// The indices of the state values, as the library numbers its givens, and a
// state's value and code by index.
enum StateIndex : int { kT = 1, kTS, kP, kH, kX, kV, kSPH, kSUB, kS };
inline float at(const StateValues& s, int index) { return s[static_cast<std::size_t>(index - 1)]; }
inline const char* code(int index) { return kStateCodes[static_cast<std::size_t>(index - 1)]; }

// The pairs of givens (i < j) that name one state of s: not two of T, TS
// and P of a two-phase or saturated state (T is TS), nor TS with P, nor X
// with a SUB or SPH of 0 (every saturated liquid or vapour).
inline bool namesOneState(const StateValues& s, int i, int j) {
  if (i == kTS && j == kP) return false;
  const bool dome = at(s, kX) >= 0.0f && at(s, kX) <= 1.0f;
  if (dome && j <= kP) return false;
  if (i == kX && (j == kSPH || j == kSUB) && std::fabs(at(s, j)) <= 0.02f) return false;
  return true;
}

// The state one pair of givens fixes: every value of it asked in turn.
inline StateValues stateOf(const std::string& name, const char* g1, const char* g2, float v1,
                           float v2) {
  StateValues s{};
  for (std::size_t k = 0; k < kStateCodes.size(); ++k)
    s[k] = rprop(name.c_str(), g1, g2, kStateCodes[k], v1, v2);
  return s;
}

// The state one request fixes, read from the library's state vector; false
// when the request is refused.
inline bool answer(const std::string& name, const char* g1, const char* g2, float v1, float v2,
                   StateValues& s) {
  if (rprop(name.c_str(), g1, g2, "T", v1, v2) == kRpropErrorValue) return false;
  s = ctx().state;
  return true;
}

// A given read back within the library's tolerances: 0.02 F (SPH and SUB
// too), 0.02 % of P and V, 0.02 Btu/lb, 1e-4 of X and 5e-5 Btu/lb-R, never
// finer than the spacing of single-precision numbers at the given.
inline bool readsBack(int index, float got, float given) {
  const float d = std::fabs(got - given);
  const float a = std::fabs(given);
  const float ulp = std::nextafter(a, std::numeric_limits<float>::infinity()) - a;
  float t = 0.02f;
  switch (index) {
  case kP:
  case kV:
    t = 2e-4f * a;
    break;
  case kX:
    t = 1e-4f;
    break;
  case kS:
    t = 5e-5f;
    break;
  default:
    break;
  }
  return d <= std::max(t, ulp);
}

// A specific heat as the library answers it, Btu/lb-F: within (0, 50).
inline bool specificHeat(float cp) { return cp > 0.0f && cp < 50.0f; }
// An extra output that is a specific heat when answered is one, or refused.
inline bool specificHeatOrRefused(float cp, bool answered) {
  return answered ? specificHeat(cp) : cp == kRpropErrorValue;
}

// The refrigerants the correlations compute: number and name.
struct Pure {
  int number;
  std::string name;
};
inline std::vector<Pure> computedPures() {
  std::vector<Pure> v;
  for (int n = 1; n <= kPureCount; ++n) {
    if (!coefficientsSupplied(n)) continue;
    std::string name = pureName(n);
    while (name.back() == ' ')
      name.pop_back();
    v.push_back({n, name});
  }
  return v;
}

// got within the round trips' tolerances of want (0.02 F, 0.02 % of P,
// 0.02 Btu/lb, 5e-5 Btu/lb-R); the first value out of them, or "".
inline std::string departure(const StateValues& got, const StateValues& want) {
  const auto off = [&](std::size_t k, const char* code, float tolerance) {
    if (!(std::fabs(got[k] - want[k]) > tolerance)) return std::string();
    char b[96];
    std::snprintf(b, sizeof b, "%s %g, not %g", code, got[k], want[k]);
    return std::string(b);
  };
  for (const std::string& o :
       {off(0, "T", 0.02f), off(2, "P", 2e-4f * want[2]), off(3, "H", 0.02f), off(8, "S", 5e-5f)})
    if (!o.empty()) return o;
  return "";
}

// Resets the library and selects refrigerant n as the loader does.
inline void select(int n) {
  resetContext();
  SETREFX(n, 0);
  DSETREFX(n, 0);
}

// Diagnostic channels written into a fresh folder for the test's lifetime.
class DiagFolder {
public:
  DiagFolder() {
    dir_ = std::filesystem::temp_directory_path() /
           ("fluvap-diag-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ::setenv(kDiagDirVariable, dir_.c_str(), 1);
  }
  ~DiagFolder() {
    ::unsetenv(kDiagDirVariable);
    std::filesystem::remove_all(dir_);
  }
  std::string channel(int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "channel-%02d.log", n);
    std::ifstream in(dir_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string path() const { return dir_.string(); }
  bool exists(int n) const {
    char name[32];
    std::snprintf(name, sizeof name, "channel-%02d.log", n);
    return std::filesystem::exists(dir_ / name);
  }

private:
  static int& counter() {
    static int c = 0;
    return c;
  }
  std::filesystem::path dir_;
};

#ifdef FLUVAP_SOURCE_TABLES
// The shipped blend tables (R-407C) in the folder the library reads, no
// tables in memory and a fresh library before each test.
class ShippedBlend : public ::testing::Test {
protected:
  void SetUp() override {
    ::setenv(kTablesVariable, FLUVAP_SOURCE_TABLES, 1);
    clearBlendCache();
    resetContext();
  }
  void TearDown() override {
    ::unsetenv(kTablesVariable);
    clearBlendCache();
  }
};
#endif

// A folder of blend table files named by FLUVAP_TABLES for the test's
// lifetime (the blends kept in memory forgotten at both ends).
class TablesFolder {
public:
  TablesFolder() {
    static int n = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("fluvap-tables-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ::setenv(kTablesVariable, dir_.c_str(), 1);
    clearBlendCache();
  }
  ~TablesFolder() {
    ::unsetenv(kTablesVariable);
    std::filesystem::remove_all(dir_);
    clearBlendCache();
  }
  TablesFolder(const TablesFolder&) = delete;
  TablesFolder& operator=(const TablesFolder&) = delete;
  std::string path() const { return dir_.string(); }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }

private:
  std::filesystem::path dir_;
};

} // namespace lnw::fluvap::test
