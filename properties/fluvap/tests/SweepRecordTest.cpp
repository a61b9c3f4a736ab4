// Rprop results over a seeded sweep of refrigerants, given pairs and wanted
// codes, compared bit for bit with the values recorded in
// data/rprop_sweep.txt. Speed work on the correlations and solvers must leave
// every one of them unchanged. With FLUVAP_RECORD_SWEEP set to a path, the
// test writes the values it computes there instead.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

struct Pair {
  const char* g1;
  const char* g2;
  float lo1, hi1, lo2, hi2;
};

constexpr std::array<const char*, 7> kNames{"r410a", "r22",   "r134a", "R717",
                                            "R404A", "r407c", "r502"};
constexpr std::array<Pair, 9> kPairs{{{"TS", "H", -40.0f, 120.0f, -20.0f, 160.0f},
                                      {"P", "H", 10.0f, 450.0f, -20.0f, 160.0f},
                                      {"T", "P", -40.0f, 250.0f, 10.0f, 450.0f},
                                      {"TS", "X", -40.0f, 120.0f, -0.3f, 1.3f},
                                      {"P", "X", 10.0f, 450.0f, -0.3f, 1.3f},
                                      {"TS", "SPH", -40.0f, 120.0f, 0.0f, 60.0f},
                                      {"P", "SUB", 10.0f, 450.0f, 0.0f, 40.0f},
                                      {"T", "TS", -40.0f, 200.0f, -40.0f, 120.0f},
                                      {"TS", "V", -40.0f, 120.0f, 0.01f, 5.0f}}};
constexpr std::array<const char*, 12> kWanted{"P", "T",   "TS",  "H",   "S",   "V",
                                              "X", "SPH", "SUB", "CPV", "CPL", "KV"};

// A value in [lo, hi] from the raw generator output (no library distribution,
// so the sequence is the same everywhere).
float draw(std::mt19937& g, float lo, float hi) {
  const double u = static_cast<double>(g()) / 4294967296.0;
  return static_cast<float>(lo + (hi - lo) * u);
}

std::vector<std::uint32_t> sweep() {
  lnw::fluvap::test::DiagFolder diag;
  lnw::fluvap::resetContext();
  std::mt19937 g(20261214u);
  std::vector<std::uint32_t> out;
  for (const char* name : kNames) {
    // The benchmark's road: liquid enthalpy at a moving saturation temperature.
    for (float ts = -40.0f; ts < 120.0f; ts += 7.37f)
      out.push_back(
          std::bit_cast<std::uint32_t>(lnw::fluvap::test::rprop(name, "TS", "H", "P", ts, 1.0f)));
    for (int i = 0; i < 60; ++i) {
      const Pair& p = kPairs[g() % kPairs.size()];
      const char* want = kWanted[g() % kWanted.size()];
      const float v1 = draw(g, p.lo1, p.hi1), v2 = draw(g, p.lo2, p.hi2);
      out.push_back(
          std::bit_cast<std::uint32_t>(lnw::fluvap::test::rprop(name, p.g1, p.g2, want, v1, v2)));
    }
  }
  return out;
}

TEST(RpropSweep, ResultsMatchRecordedBits) {
  const std::vector<std::uint32_t> got = sweep();
  if (const char* path = std::getenv("FLUVAP_RECORD_SWEEP")) {
    std::ofstream o(path);
    for (std::uint32_t b : got) {
      char line[16];
      std::snprintf(line, sizeof line, "%08x\n", b);
      o << line;
    }
    GTEST_SKIP() << "recorded " << got.size() << " values";
  }
  std::ifstream in(std::string(FLUVAP_TEST_DATA) + "/rprop_sweep.txt");
  ASSERT_TRUE(in.good());
  std::vector<std::uint32_t> want;
  std::string line;
  while (std::getline(in, line))
    want.push_back(static_cast<std::uint32_t>(std::stoul(line, nullptr, 16)));
  ASSERT_EQ(got.size(), want.size());
  int differing = 0;
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i] && ++differing <= 10)
      ADD_FAILURE() << "value " << i << ": " << std::bit_cast<float>(got[i]) << " recorded "
                    << std::bit_cast<float>(want[i]);
  EXPECT_EQ(differing, 0);
}

} // namespace
