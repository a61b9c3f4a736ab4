// Mixtures a caller names by their components (binaries of the library's
// fluids, azeotropic pairs and pairs with two liquids among them): every
// flash answers the stable state of its givens, their bubble and dew points
// are found where they exist, a pair without binary parameters is set up
// with a warning, and no answer depends on what was asked before.
#include "FlashCalls.h"
#include "Fluid.h"
#include "Mixture.h"
#include "refprop/refprop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace lnw::refprop::test;

constexpr double kR = 8.314462618;

std::array<double, 20> binary(double x1) {
  std::array<double, 20> z{};
  z[0] = x1;
  z[1] = 1.0 - x1;
  return z;
}

// The bubble (kph 1) or dew pressure of T, 0 where refused.
double satPressure(double T, int kph, std::array<double, 20> z) {
  double p = 0, Dl = 0, Dv = 0;
  std::array<double, 20> xl{}, xv{};
  std::int32_t k = kph, ierr = -1, l = lnw::refprop::kErrLength;
  char herr[lnw::refprop::kErrLength];
  SATTdll(&T, z.data(), &k, &p, &Dl, &Dv, xl.data(), xv.data(), &ierr, herr, &l);
  return ierr == 0 ? p : 0.0;
}

// The misses of every other flash of the state s (made by TPFLSH): each must
// answer s itself (T, p, D, h, s to a millionth, of R T and R near 0).
int missesOf(const Answer& s, const std::array<double, 20>& z, const std::string& label) {
  const struct {
    Givens g;
    const char* name;
    double a, b;
  } asks[] = {{Givens::PH, "PH", s.p, s.h}, {Givens::PS, "PS", s.p, s.s},
              {Givens::PD, "PD", s.p, s.D}, {Givens::TD, "TD", s.T, s.D},
              {Givens::DH, "DH", s.D, s.h}, {Givens::DS, "DS", s.D, s.s}};
  int misses = 0;
  for (const auto& ask : asks) {
    const Answer r = flashOf(ask.g, ask.a, ask.b, z);
    auto off = [](double v, double ref, double scale) { return !(std::fabs(v - ref) <= scale); };
    const bool wrong = r.ierr != 0 || off(r.T, s.T, 1e-6 * s.T) || off(r.p, s.p, 1e-6 * s.p) ||
                       off(r.D, s.D, 1e-6 * s.D) ||
                       off(r.h, s.h, 1e-6 * std::max(std::fabs(s.h), kR * s.T)) ||
                       off(r.s, s.s, 1e-6 * std::max(std::fabs(s.s), kR)) || off(r.q, s.q, 1e-5);
    if (wrong && ++misses <= 2)
      ADD_FAILURE() << label << ": " << ask.name << "(" << ask.a << ", " << ask.b << ") answered "
                    << r.ierr << ": " << r.T << " K, " << r.p << " kPa, q " << r.q
                    << "; the state has " << s.T << " K, " << s.p << " kPa, q " << s.q;
  }
  return misses;
}

} // namespace

// Two-phase states of user mixtures (azeotropic pairs with,
// a pair of with R-290 that has two liquids at low
// temperatures), each made by TPFLSH at a temperature and a pressure a
// share of the way from its dew to its bubble pressure, are answered by the
// flashes of p with h, s and D, of T and D and of D with h and s: never a
// phase of one kind inside the two-phase region of its own T and p.
TEST(UserMixture, EveryFlashAnswersTheTwoPhaseStateItWasMadeFrom) {
  const struct {
    const char* a;
    const char* b;
  } pairs[] = {{"r134a", "r290"}, {"r32", "r290"},   {"r125", "r290"}, {"r143a", "r290"},
               {"r290", "r717"},  {"r134a", "r717"}, {"r32", "r744"}};
  int made = 0, misses = 0, asked = 0;
  for (const auto& pair : pairs) {
    ASSERT_EQ(setup({pair.a, pair.b}), 0) << pair.a << "/" << pair.b;
    int madeOfPair = 0;
    for (const double x1 : {0.25, 0.5, 0.75})
      for (const double T : {225.0, 250.0, 275.0, 300.0, 325.0}) {
        const std::array<double, 20> z = binary(x1);
        // Between the dew and bubble pressures; where the liquid splits into
        // two liquids (no bubble point), up to half as much again as the dew
        // pressure (the states of two liquids and their vapour refused).
        const double pd = satPressure(T, 2, z), pb = satPressure(T, 1, z);
        if (!(pd > 0)) continue;
        const double top = pb > 0 ? pb : 1.5 * pd;
        for (const double w : {0.2, 0.5, 0.8}) {
          ++asked;
          const double p = std::exp(std::log(pd) + w * std::log(top / pd));
          const Answer s = flashOf(Givens::TP, T, p, z);
          // (A state of two liquids beside their vapour is refused.)
          if (s.ierr != 0 || !(s.q > 0.02 && s.q < 0.98)) continue;
          ++made;
          ++madeOfPair;
          const std::string label = std::string(pair.a) + "/" + pair.b + " " + std::to_string(x1) +
                                    " at " + std::to_string(T) + " K, " + std::to_string(p) +
                                    " kPa";
          misses += missesOf(s, z, label);
        }
      }
    EXPECT_GE(madeOfPair, 15) << pair.a << "/" << pair.b;
  }
  EXPECT_GE(made, 200) << "of " << asked;
  EXPECT_EQ(misses, 0);
}

// The state of R-134a/R-290 that DHFLSH answered as a vapour 42 K colder.
TEST(UserMixture, DensityFlashOfAnAzeotropicPairsSplit) {
  ASSERT_EQ(setup({"r134a", "r290"}), 0);
  const std::array<double, 20> z = binary(0.586601);
  const Answer s = flashOf(Givens::TP, 236.779813, 113.239104, z);
  ASSERT_EQ(s.ierr, 0);
  EXPECT_NEAR(s.q, 0.837, 1e-3);
  EXPECT_NEAR(s.D, 0.07159962719, 1e-9);
  EXPECT_EQ(missesOf(s, z, "R-134a/R-290 0.586601"), 0);
}

// The dew points of R-134a/R-290 (mole fraction 0.4 of R-134a) on both sides
// of its azeotrope, as an independent implementation of the same model and
// parameters gives them (to its 0.1 kPa), with the incipient liquid richer
// in R-134a; each a boundary of the stable states of its temperature.
TEST(UserMixture, DewPointsOfAnAzeotropicPair) {
  ASSERT_EQ(setup({"r134a", "r290"}), 0);
  std::array<double, 20> z = binary(0.4);
  const struct { double T, p; } dews[] = {{200.0, 15.3}, {220.0, 57.8}, {230.0, 100.6}};
  for (const auto& dew : dews) {
    double T = dew.T, p = 0, Dl = 0, Dv = 0;
    std::array<double, 20> xl{}, xv{};
    std::int32_t kph = 2, ierr = -1, l = lnw::refprop::kErrLength;
    char herr[lnw::refprop::kErrLength];
    SATTdll(&T, z.data(), &kph, &p, &Dl, &Dv, xl.data(), xv.data(), &ierr, herr, &l);
    ASSERT_EQ(ierr, 0) << dew.T << " K: " << std::string(herr, 80);
    EXPECT_NEAR(p, dew.p, 0.05) << dew.T << " K";
    EXPECT_GT(xl[0], z[0]) << dew.T << " K";
    // A boundary of the stable states: a hundred-thousandth below it one
    // vapour, above it two phases (the liquid splitting into two liquids at
    // these temperatures, there is no bubble point to lie below).
    EXPECT_EQ(flashOf(Givens::TP, dew.T, p * (1 - 1e-5), z).q, 998.0) << dew.T << " K";
    const Answer above = flashOf(Givens::TP, dew.T, p * (1 + 1e-5), z);
    EXPECT_TRUE(above.ierr == 0 && above.q > 0 && above.q < 1) << dew.T << " K: " << above.q;
    // SATPdll inverts it.
    std::int32_t kp = 2;
    double Tb = 0;
    SATPdll(&p, z.data(), &kp, &Tb, &Dl, &Dv, xl.data(), xv.data(), &ierr, herr, &l);
    ASSERT_EQ(ierr, 0) << dew.T << " K";
    EXPECT_NEAR(Tb, dew.T, 1e-6 * dew.T);
  }
}

// has no record in the mixing-parameter file: the set-up warns
// (-117, naming the pair) and sets the mixture up; its flashes answer only
// real, stable states: over 250 to 350 K and 0.5 to 6 MPa each TPFLSH
// answer has an enthalpy of some thousands of J/mol (never the millions of
// a root of the equation far from any real state), and the two-phase state
// of the example, not its liquid.
TEST(UserMixture, APairWithoutBinaryParametersWarnsAndAnswersRealStates) {
  std::string hfld = bin("r717.fld") + "|" + bin("r744.fld"), hfmix = bin("hmx.bnc"), hrf = "ASH",
              herr(lnw::refprop::kErrLength, ' ');
  hfld.resize(lnw::refprop::kFluidFieldLength, ' ');
  hfmix.resize(lnw::refprop::kMixFieldLength, ' ');
  hrf.resize(lnw::refprop::kRefFieldLength, ' ');
  std::int32_t nc = 2, ierr = 0, l1 = lnw::refprop::kFluidFieldLength,
               l2 = lnw::refprop::kMixFieldLength, l3 = lnw::refprop::kRefFieldLength,
               l4 = lnw::refprop::kErrLength;
  for (int again = 0; again < 2; ++again) {
    SETUPdll(&nc, hfld.data(), hfmix.data(), hrf.data(), &ierr, herr.data(), &l1, &l2, &l3, &l4);
    EXPECT_EQ(ierr, -117);
    EXPECT_NE(herr.find("R-717/R-744"), std::string::npos) << herr;
  }
  // A pair with parameters sets up without a word.
  EXPECT_EQ(setup({"r717", "r290"}), 0);
  EXPECT_EQ(setup({"r717", "r744"}), -117);
  const std::array<double, 20> z = binary(0.316594);
  const Answer example = flashOf(Givens::TP, 306.635539, 3897.19, z);
  ASSERT_EQ(example.ierr, 0);
  EXPECT_NEAR(example.q, 0.80, 0.01);
  int answered = 0, states = 0;
  for (double T = 250.0; T <= 350.0; T += 10.0)
    for (double p = 500.0; p <= 6000.0; p += 500.0) {
      ++states;
      const Answer r = flashOf(Givens::TP, T, p, z);
      if (r.ierr != 0) continue;
      ++answered;
      EXPECT_LT(std::fabs(r.h), 1e5) << T << " K, " << p << " kPa: D " << r.D << ", q " << r.q;
      EXPECT_LT(std::fabs(r.s), 1e3) << T << " K, " << p << " kPa";
      // The flash of its D and h answers it back.
      const Answer back = flashOf(Givens::DH, r.D, r.h, z);
      EXPECT_EQ(back.ierr, 0) << T << " K, " << p << " kPa";
      EXPECT_NEAR(back.T, T, 1e-6 * T) << p << " kPa";
    }
  EXPECT_GE(answered, states - 2);
}

// The same requests (flashes of every pair, bubble and dew points of T) of
// three compositions of a pair, in random order, asked once and then in the
// reverse order after another mixture, answer bit for bit alike: nothing
// kept of an earlier request (its traced curves, its bubble point of the
// reference state, the verdicts on its phases) changes an answer.
TEST(UserMixture, AnswersDoNotDependOnWhatWasAskedBefore) {
  struct Request {
    int kind; // 0 to 6 a flash (Givens), 7 a bubble point, 8 a dew point of T
    double a, b;
    std::array<double, 20> z;
  };
  struct Reply {
    double v[6] = {};
    std::int32_t ierr = -1;
    bool operator==(const Reply& o) const {
      return std::memcmp(v, o.v, sizeof v) == 0 && ierr == o.ierr;
    }
  };
  ASSERT_EQ(setup({"r125", "r290"}), 0);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<std::array<double, 20>> compositions;
  for (int c = 0; c < 3; ++c) {
    const double a = 0.1 + unit(rng), b = 0.1 + unit(rng);
    compositions.push_back(binary(a / (a + b)));
  }
  // Requests made from states of TPFLSH over 200 to 370 K and 10 to 6000 kPa.
  std::vector<Request> requests;
  for (int k = 0; k < 2000 && requests.size() < 300; ++k) {
    const std::array<double, 20> z = compositions[rng() % 3];
    const double T = 200.0 + 170.0 * unit(rng);
    const double p = std::exp(std::log(10.0) + unit(rng) * std::log(600.0));
    const Answer s = flashOf(Givens::TP, T, p, z);
    if (s.ierr != 0) continue;
    const int g = static_cast<int>(rng() % 9);
    const double pairs[7][2] = {{s.T, s.p}, {s.p, s.h}, {s.p, s.s}, {s.p, s.D},
                                {s.T, s.D}, {s.D, s.h}, {s.D, s.s}};
    requests.push_back(g < 7 ? Request{g, pairs[g][0], pairs[g][1], z} : Request{g, T, 0, z});
  }
  ASSERT_EQ(requests.size(), 300u);
  auto ask = [](const Request& r) {
    Reply out;
    if (r.kind < 7) {
      const Answer a = flashOf(static_cast<Givens>(r.kind), r.a, r.b, r.z);
      out = {{a.T, a.p, a.D, a.h, a.s, a.q}, a.ierr};
    } else {
      double T = r.a, p = 0, Dl = 0, Dv = 0;
      std::array<double, 20> z = r.z, xl{}, xv{};
      std::int32_t kph = r.kind - 6, l = lnw::refprop::kErrLength;
      char herr[lnw::refprop::kErrLength];
      SATTdll(&T, z.data(), &kph, &p, &Dl, &Dv, xl.data(), xv.data(), &out.ierr, herr, &l);
      out = {{p, Dl, Dv, xl[0], xv[0], 0}, out.ierr};
    }
    return out;
  };
  std::vector<Reply> first;
  for (const Request& r : requests)
    first.push_back(ask(r));
  ASSERT_EQ(setup({"r32", "r125"}), 0);
  flashOf(Givens::TP, 250.0, 300.0, binary(0.5));
  ASSERT_EQ(setup({"r125", "r290"}), 0);
  int differ = 0, answered = 0;
  for (std::size_t i = requests.size(); i-- > 0;) {
    const Reply again = ask(requests[i]);
    answered += again.ierr == 0;
    if (!(again == first[i]) && ++differ <= 3)
      ADD_FAILURE() << "request " << i << " (kind " << requests[i].kind << ", " << requests[i].a
                    << ", " << requests[i].b << ", x " << requests[i].z[0] << ") answered "
                    << again.ierr << " " << again.v[0] << " after " << first[i].ierr << " "
                    << first[i].v[0];
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GE(answered, 250);
}

// A blend's phase inside the glide of its pressure is answered only where
// the flash of its T and D reads back the pressure and the h or s asked to
// a billionth (of R T or R near 0): at the edge, each alone.
TEST(UserMixture, ABlendsPhaseInTheGlideReadsBackToABillionth) {
  using lnw::refprop::Fluid;
  const double p = 3000.0, h = 25000.0, RT = kR * 300.0;
  const struct {
    double pGot, xGot;
    bool reads;
  } edges[] = {{p, h, true},
               {p * (1.0 + 0.9e-9), h, true},
               {p * (1.0 - 0.9e-9), h * (1.0 + 0.9e-9), true},
               {p * (1.0 + 1.5e-9), h, false},
               {p, h * (1.0 - 1.5e-9), false},
               {p, h + 0.9e-9 * h, true}};
  for (const auto& e : edges)
    EXPECT_EQ(Fluid::readsBack(p, h, e.pGot, e.xGot, RT), e.reads) << e.pGot << " " << e.xGot;
  // Near 0 the value is held to a billionth of R T.
  EXPECT_TRUE(Fluid::readsBack(p, 0.0, p, 0.9e-9 * RT, RT));
  EXPECT_FALSE(Fluid::readsBack(p, 0.0, p, 1.5e-9 * RT, RT));
}

// The stability test's edge (kUnstable, of the difference of the
// compressibility factors of the trial and the phase): a liquid up to a
// hundred-millionth of its pressure inside its bubble point lies within it
// and stays the liquid; three hundred-millionths inside, and further, it is
// the split, a liquid with a trace of vapour.
TEST(UserMixture, ALiquidAHundredMillionthInsideItsBubblePointStaysTheLiquid) {
  ASSERT_EQ(setup({"r134a", "r290"}), 0);
  const struct {
    double x1, T, below;
    bool liquid;
  } cases[] = {{0.7, 280.0, -1e-9, true},  {0.7, 280.0, 0.0, true},   {0.7, 280.0, 0.3e-8, true},
               {0.8, 250.0, 0.3e-8, true}, {0.7, 280.0, 3e-8, false}, {0.8, 250.0, 3e-8, false},
               {0.7, 280.0, 1e-6, false},  {0.8, 250.0, 1e-4, false}};
  for (const auto& c : cases) {
    const std::array<double, 20> z = binary(c.x1);
    const double pb = satPressure(c.T, 1, z);
    ASSERT_GT(pb, 0.0);
    const Answer r = flashOf(Givens::TP, c.T, pb * (1.0 - c.below), z);
    ASSERT_EQ(r.ierr, 0) << c.x1 << " " << c.T;
    EXPECT_EQ(r.q == -998.0, c.liquid)
        << c.x1 << " at " << c.T << " K, " << c.below << " below: q " << r.q;
    if (!c.liquid) {
      EXPECT_TRUE(r.q > 0 && r.q < 0.01) << r.q;
    }
  }
}
