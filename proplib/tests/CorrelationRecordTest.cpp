// The saturation and vapour routines of both precisions over a grid of
// states of every refrigerant number, compared bit for bit with the digests
// recorded in data/correlation_digests.txt (one per refrigerant number).
// Reshaping the correlations must leave every one of them unchanged. With
// FLUVAP_RECORD_DIGESTS set to a path, the test writes the digests it
// computes there instead.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Correlations.h"
#include "Diagnostics.h"
#include "TestSupport.h"

using namespace lnw::fluvap;

namespace {

// FNV-1a over the bits of every value and the text of every run stop. A NaN
// counts as one value whatever its sign and payload.
class Digest {
public:
  void addBits(std::uint64_t bits) {
    for (int i = 0; i < 8; ++i) {
      h_ ^= (bits >> (8 * i)) & 0xFFu;
      h_ *= 1099511628211ull;
    }
  }
  void add(float v) {
    addBits(std::isnan(v) ? 1u : std::bit_cast<std::uint32_t>(v));
    count_ += std::isfinite(v) ? 1 : 0;
  }
  void add(double v) {
    addBits(std::isnan(v) ? std::uint64_t{1} : std::bit_cast<std::uint64_t>(v));
    count_ += std::isfinite(v) ? 1 : 0;
  }
  void add(const std::string& s) {
    for (char c : s)
      addBits(static_cast<unsigned char>(c));
  }
  std::uint64_t value() const { return h_; }
  int count() const { return count_; } // finite values

private:
  std::uint64_t h_ = 14695981039346656037ull;
  int count_ = 0;
};

template <class F> void guarded(Digest& d, F f) {
  try {
    f();
  } catch (const RunStop& s) {
    d.add(s.text);
  }
}

// Every routine at 41 temperatures from -160 F to past the critical
// temperatures, at four pressures around the saturation pressure.
Digest digestOf(int n) {
  Digest d;
  for (int k = 0; k < 41; ++k) {
    const double t = -160.0 + 10.7 * k;
    const auto tf = static_cast<float>(t);
    test::select(n);
    float p = 0.0f;
    guarded(d, [&] {
      p = PSATX(tf);
      d.add(p);
      d.add(TSATX(p));
      d.add(TSATX2(p * 1.3f));
    });
    guarded(d, [&] {
      d.add(DLX(tf));
      d.add(DDLDTX(tf));
    });
    for (float f : {0.2f, 0.7f, 1.0f, 1.5f}) {
      guarded(d, [&] {
        const float v = SVXX(tf, p * f);
        d.add(v);
        d.add(PVTX(tf + 30.0f, v * 0.9f));
        d.add(HSVX(tf, p * f, v));
        d.add(SSVX(tf + 40.0f, v));
        d.add(CPVX(tf, p * f));
      });
    }
    guarded(d, [&] {
      d.add(HFGX(tf));
      d.add(HLX(tf));
      d.add(SLX(tf));
      d.add(CPLX(tf));
    });
    double dp = 0.0;
    guarded(d, [&] {
      dp = DPSATX(t);
      d.add(dp);
      d.add(DTSATX(dp));
      d.add(DTSATX2(dp * 1.3));
    });
    guarded(d, [&] {
      d.add(DDLX(t));
      d.add(DDDLDTX(t));
    });
    for (double f : {0.2, 0.7, 1.0, 1.5}) {
      guarded(d, [&] {
        const double v = DSVXX(t, dp * f);
        d.add(v);
        d.add(DPVTX(t + 30.0, v * 0.9));
        d.add(DHSVX(t, dp * f, v));
        d.add(DSSVX(t + 40.0, v));
        d.add(DCPVX(t, dp * f));
      });
    }
    guarded(d, [&] {
      d.add(DHFGX(t));
      d.add(DHLX(t));
      d.add(DCPLX(t));
      d.add(DSLX(t));
    });
  }
  return d;
}

TEST(CorrelationRecord, SaturationAndVapourMatchRecordedDigests) {
  test::DiagFolder diag;
  std::vector<std::uint64_t> got;
  int values = 0;
  for (int n = 0; n <= 22; ++n) {
    const Digest d = digestOf(n);
    got.push_back(d.value());
    values += d.count();
  }
  // Most of the grid gives finite values: a library that stops everywhere
  // fails here.
  EXPECT_GT(values, 40000);
  if (const char* path = std::getenv("FLUVAP_RECORD_DIGESTS")) {
    std::ofstream o(path);
    for (std::size_t n = 0; n < got.size(); ++n) {
      char line[40];
      std::snprintf(line, sizeof line, "%zu %016llx\n", n, static_cast<unsigned long long>(got[n]));
      o << line;
    }
    GTEST_SKIP() << "recorded " << got.size() << " digests";
  }
  std::ifstream in(std::string(FLUVAP_TEST_DATA) + "/correlation_digests.txt");
  ASSERT_TRUE(in.good());
  std::size_t n = 0;
  std::string hex;
  std::size_t read = 0;
  while (in >> n >> hex) {
    ASSERT_LT(n, got.size());
    EXPECT_EQ(got[n], std::stoull(hex, nullptr, 16)) << "refrigerant number " << n;
    ++read;
  }
  EXPECT_EQ(read, got.size());
}

} // namespace
