// The saturation and vapour routines of both precisions, with the ideal-gas
// specific heat, over a grid of states of every refrigerant number, compared
// bit for bit with the digests recorded in data/correlation_digests.txt (one
// per refrigerant number). Reshaping the correlations must leave every one
// of them unchanged. With FLUVAP_RECORD_DIGESTS set to a path, the test
// writes the digests it computes there instead.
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

// The routines of one precision.
template <class R> struct Routines {
  R (*psat)(R);
  R (*tsat)(R);
  R (*tsat2)(R);
  R (*dl)(R);
  R (*dldt)(R);
  R (*volume)(R, R);
  R (*pressure)(R, R);
  R (*enthalpy)(R, R, R);
  R (*entropy)(R, R);
  R (*cpv)(R, R);
  R (*hfg)(R);
  R (*hl)(R);
  R (*sl)(R);
  R (*cpl)(R);
  R (*cp0)(R);
};

constexpr Routines<float> kSingle{PSATX, TSATX, TSATX2, DLX, DDLDTX, SVXX, PVTX, HSVX,
                                  SSVX,  CPVX,  HFGX,   HLX, SLX,    CPLX, CP0X};
constexpr Routines<double> kDouble{DPSATX, DTSATX, DTSATX2, DDLX, DDDLDTX, DSVXX, DPVTX, DHSVX,
                                   DSSVX,  DCPVX,  DHFGX,   DHLX, DSLX,    DCPLX, DCP0X};

// Every routine of one precision at t, at four pressures around the
// saturation pressure.
template <class R> void addState(Digest& d, const Routines<R>& r, R t) {
  R p = 0;
  guarded(d, [&] {
    p = r.psat(t);
    d.add(p);
    d.add(r.tsat(p));
    d.add(r.tsat2(p * R(1.3)));
  });
  guarded(d, [&] {
    d.add(r.dl(t));
    d.add(r.dldt(t));
    d.add(r.cp0(t));
  });
  for (R f : {R(0.2), R(0.7), R(1.0), R(1.5)}) {
    guarded(d, [&] {
      const R v = r.volume(t, p * f);
      d.add(v);
      d.add(r.pressure(t + R(30), v * R(0.9)));
      d.add(r.enthalpy(t, p * f, v));
      d.add(r.entropy(t + R(40), v));
      d.add(r.cpv(t, p * f));
    });
  }
  guarded(d, [&] {
    d.add(r.hfg(t));
    d.add(r.hl(t));
    d.add(r.sl(t));
    d.add(r.cpl(t));
  });
}

// Both precisions at 41 temperatures from -160 F to past the critical
// temperatures.
Digest digestOf(int n) {
  Digest d;
  for (int k = 0; k < 41; ++k) {
    const double t = -160.0 + 10.7 * k;
    test::select(n);
    addState(d, kSingle, static_cast<float>(t));
    addState(d, kDouble, t);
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
