// One stable state under every flash of a mixture: the state of a
// temperature and pressure (its tangent-plane test and split) is what every
// other pair of givens answers, each state asked by every pair answered with
// the same T, p and vapour fraction; bubble and dew points are the
// boundaries of those states; below a mixture's lower limit (the highest
// triple point of its components) every routine refuses; a state of two
// liquids, or of two liquids and their vapour, is refused (248) and a state
// of one liquid and one vapour never is; and the states a search carries
// from one to the next change no answer.
#include "FlashCalls.h"
#include "Fluid.h"
#include "Mixture.h"
#include "common/Error.h"
#include "refprop/refprop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace lnw::refprop::test;
using Z = std::array<double, 20>;

Z binary(double x1) {
  Z z{};
  z[0] = x1;
  z[1] = 1.0 - x1;
  return z;
}

const char* name(Givens g) {
  static const char* const names[] = {"TP", "PH", "PS", "PD", "TD", "DH", "DS"};
  return names[static_cast<int>(g)];
}

// The bubble (kph 1) or dew pressure of T and its error number.
struct Sat {
  double p = 0;
  std::int32_t ierr = -1;
};
Sat satT(double T, std::int32_t kph, Z z) {
  Sat r;
  double Dl = 0, Dv = 0;
  Z xl{}, xv{};
  std::int32_t l = lnw::refprop::kErrLength;
  char herr[lnw::refprop::kErrLength];
  SATTdll(&T, z.data(), &kph, &r.p, &Dl, &Dv, xl.data(), xv.data(), &r.ierr, herr, &l);
  return r;
}

// The state s (made by TPFLSH) asked by every other pair: each answers it
// with its T, p and D to a millionth and its vapour fraction to qTolerance.
// Returns the misses, reporting the first few. (but: a pair whose answer may
// be another state of its givens, which must then read them back.)
int askedByEveryPair(const Answer& s, const Z& z, const std::string& label,
                     double qTolerance = 1e-5, int but = -1) {
  const struct {
    Givens g;
    double a, b;
  } asks[] = {{Givens::PH, s.p, s.h}, {Givens::PS, s.p, s.s}, {Givens::PD, s.p, s.D},
              {Givens::TD, s.T, s.D}, {Givens::DH, s.D, s.h}, {Givens::DS, s.D, s.s}};
  int misses = 0;
  for (const auto& ask : asks) {
    const Answer r = flashOf(ask.g, ask.a, ask.b, z);
    if (static_cast<int>(ask.g) == but) {
      if ((r.ierr != 0 || std::fabs(r.p - s.p) > 1e-6 * s.p || std::fabs(r.D - s.D) > 1e-6 * s.D) &&
          ++misses <= 3)
        ADD_FAILURE() << label << ": " << name(ask.g) << " answered " << r.ierr << ", p " << r.p
                      << ", D " << r.D;
      continue;
    }
    const bool same = r.ierr == 0 && std::fabs(r.T - s.T) <= 1e-6 * s.T &&
                      std::fabs(r.p - s.p) <= 1e-6 * s.p && std::fabs(r.D - s.D) <= 1e-6 * s.D &&
                      std::fabs(r.q - s.q) <= qTolerance;
    if (!same && ++misses <= 3)
      ADD_FAILURE() << label << ": " << name(ask.g) << "(" << ask.a << ", " << ask.b
                    << ") answered " << r.ierr << ": " << r.T << " K, " << r.p << " kPa, " << r.D
                    << " mol/L, q " << r.q << "; the state has " << s.T << " K, " << s.p << " kPa, "
                    << s.D << " mol/L, q " << s.q;
  }
  return misses;
}

// The highest temperature with both a bubble and a dew point, to 1e-7 K.
double endOfCurves(const Z& z, double lo, double hi) {
  for (int it = 0; it < 60 && hi - lo > 1e-7; ++it) {
    const double m = 0.5 * (lo + hi);
    (satT(m, 1, z).ierr == 0 && satT(m, 2, z).ierr == 0 ? lo : hi) = m;
  }
  return lo;
}

// A state's name in a failure's message.
std::string labelOf(const char* a, const char* b, double x1, double T, double p) {
  return std::string(a) + "/" + b + " " + std::to_string(x1) + " at " + std::to_string(T) + " K, " +
         std::to_string(p) + " kPa";
}

} // namespace

// States TPFLSH answers that other pairs refused or answered otherwise:
// splits of and R-290/R-717 (refused as below the lower limit or
// as three phases), a liquid and a vapour of R-717/R-744 (refused as two
// liquids), the single liquid of at 340 K (13.9 mol/L, refused
// as no state found), the split of 0.25/0.75 at 320 K and 6 MPa
// (once answered as its vapour, its bubble point of 320 K missed by
// Newton's method, whose liquid there has a second root of its branch), and
// the split of a hair below the end of its
// curves (answered as one phase by TPFLSH). Each is the stable state of its T
// and p, and every pair answers it. (The last lies a hair below the end of
// its bubble curve, whose phases are there a percent apart, and 2.4 mK above
// it, beyond that end, the one phase of the stable states has the same
// pressure and density: PDFLSH may answer either, each reading its givens
// back.)
TEST(StableState, TheStatesOfEveryPairAreTheStatesOfTheirTAndP) {
  const struct Row {
    const char* a;
    const char* b;
    double x1, T, p;
    double q; // the vapour fraction, or -998 for the liquid
    double D; // where given, the density (mol/L) to a hundredth
  } rows[] = {{"r32", "r290", 0.397765, 246.362197, 439.001156, 0.110, 0},
              {"r32", "r290", 0.5, 240.0, 341.707, 0.687, 0},
              {"r290", "r717", 0.8, 210.0, 50.0, 0.671, 0},
              {"r290", "r717", 0.75, 240.0, 224.215, 0.669, 0},
              {"r717", "r744", 0.316594, 309.09, 5083.0, 0.348, 0},
              {"r717", "r744", 0.25, 320.0, 6000.0, 0.897, 0},
              {"r125", "r717", 0.5, 340.0, 3417.0, -998.0, 13.92},
              {"r125", "r717", 0.5, 340.0, 3825.0, -998.0, 14.04},
              {"r744", "r32", 0.3, 341.7687117, 6840.51, 0.757, 0}};
  int misses = 0;
  for (const Row& row : rows) {
    ASSERT_LE(setup({row.a, row.b}), 0);
    const Z z = binary(row.x1);
    const std::string label = labelOf(row.a, row.b, row.x1, row.T, row.p);
    const Answer s = flashOf(Givens::TP, row.T, row.p, z);
    ASSERT_EQ(s.ierr, 0) << label;
    if (row.q < 0) {
      EXPECT_EQ(s.q, row.q) << label;
    } else {
      EXPECT_NEAR(s.q, row.q, 1e-3) << label;
    }
    if (row.D > 0) {
      EXPECT_NEAR(s.D, row.D, 0.01) << label;
    }
    const bool endOfBubbleCurve = std::string(row.a) == "r744";
    misses +=
        askedByEveryPair(s, z, label, 1e-5, endOfBubbleCurve ? static_cast<int>(Givens::PD) : -1);
  }
  EXPECT_EQ(misses, 0);
}

// The last ten millikelvins below the end of the curves of R-410A's
// mixture and of R-22/R-134a: the splits across the glide, asked by every
// pair, answered with their own T, p and (to the thousandth the vapour
// fraction has there) q. (Once 34 answers of PH, PS and PD there were one
// phase where TPFLSH found two.)
TEST(StableState, TheSplitsOfTheLastMillikelvinsAreAnsweredByEveryPair) {
  const struct {
    const char* a;
    const char* b;
    double x1, lo, hi;
  } mixtures[] = {{"r32", "r125", 0.697616, 330.0, 360.0}, {"r22", "r134a", 0.5, 340.0, 390.0}};
  int states = 0, misses = 0;
  for (const auto& m : mixtures) {
    ASSERT_EQ(setup({m.a, m.b}), 0);
    const Z z = binary(m.x1);
    const double end = endOfCurves(z, m.lo, m.hi);
    for (const double below : {1e-2, 1e-3}) {
      const double T = end - below;
      const Sat b = satT(T, 1, z), d = satT(T, 2, z);
      ASSERT_EQ(b.ierr + d.ierr, 0) << m.a << "/" << m.b << " " << T;
      for (const double w : {0.3, 0.7}) {
        const double p = d.p + w * (b.p - d.p);
        const Answer s = flashOf(Givens::TP, T, p, z);
        ASSERT_EQ(s.ierr, 0);
        EXPECT_TRUE(s.q > 0 && s.q < 1) << m.a << "/" << m.b << " " << T << " K " << p << " kPa";
        ++states;
        misses += askedByEveryPair(s, z,
                                   std::string(m.a) + "/" + m.b + " " + std::to_string(below) +
                                       " K below the end, w " + std::to_string(w),
                                   1e-3);
      }
    }
  }
  EXPECT_EQ(states, 8);
  EXPECT_EQ(misses, 0);
}

// The states of TPFLSH within a millikelvin of the end of the curves (1,
// 0.3 and 0.1 mK below it), asked by every pair: the liquid at its bubble
// pressure (R-22/R-134a 0.5/0.5 and 0.3/0.7, whose bubble
// points of T a rounding apart lie a few 1e-9 of the pressure apart: once
// refused as two liquids or as no state found, its neighbours splits of
// another vapour fraction), the vapour at its dew pressure (R-410A's
// mixture, once answered as a split of q 0.999992), and splits across the
// glide where the splits of T have more than one family (once refused by
// TPFLSH, or answered on splits hugging z's liquid, of a higher Gibbs
// energy, q 0.459 where the dew point's family has 0.713). Each answered
// with its T, p and (to the thousandth the vapour fraction has there) q.
TEST(StableState, TheStatesOfTheLastMillikelvinAreAnsweredByEveryPair) {
  const struct Row {
    const char* a;
    const char* b;
    double x1, T, p;
    double q; // the vapour fraction, or 998 (vapour), 999 (above the reducing temperature)
  } rows[] = {{"r22", "r134a", 0.5, 370.60681654682162, 4499.8163374077212, 999.0},
              {"r22", "r134a", 0.5, 370.60661654682161, 4499.5633654073954, 0.472},
              {"r22", "r134a", 0.5, 370.60681654682162, 4499.269132269791, 0.713},
              {"r744", "r32", 0.3, 341.76781134510043, 6849.3157897369383, 999.0},
              {"r744", "r32", 0.3, 341.76851134510042, 6848.3013283394757, 999.0},
              {"r744", "r32", 0.3, 341.76871134510043, 6847.7671263764878, 999.0},
              {"r32", "r125", 0.697616, 344.49313952198031, 4901.1043653506504, 998.0}};
  int misses = 0;
  for (const Row& row : rows) {
    ASSERT_LE(setup({row.a, row.b}), 0);
    const Z z = binary(row.x1);
    const std::string label = labelOf(row.a, row.b, row.x1, row.T, row.p);
    const Answer s = flashOf(Givens::TP, row.T, row.p, z);
    if (s.ierr != 0 || std::fabs(s.q - row.q) > 1e-3) {
      ADD_FAILURE() << label << ": TPFLSH answered " << s.ierr << ", q " << s.q;
      ++misses;
      continue;
    }
    misses += askedByEveryPair(s, z, label, 1e-3);
  }
  EXPECT_EQ(misses, 0);
}

// Bubble and dew points are boundaries of the stable states: the dew
// pressure at or below the bubble pressure, a hundred-thousandth below the
// dew pressure one vapour, above it two phases, a hundred-thousandth above
// the bubble pressure one liquid, below it two phases; where the liquid
// splits into two liquids there is no bubble point (248).
// 0.5/0.5 at 230 K: the first liquid appears at 121.4 kPa (once its dew
// point was 215.865 kPa, above its bubble point, inside two liquids).
TEST(StableState, BubbleAndDewPointsAreBoundariesOfTheStableStates) {
  const struct {
    const char* a;
    const char* b;
  } pairs[] = {{"r134a", "r290"}, {"r32", "r290"}, {"r125", "r290"}, {"r290", "r717"}};
  int dews = 0, bubbles = 0, misses = 0;
  auto check = [&](bool ok, const std::string& what) {
    if (!ok && ++misses <= 5) ADD_FAILURE() << what;
  };
  for (const auto& pair : pairs) {
    ASSERT_EQ(setup({pair.a, pair.b}), 0);
    for (const double x1 : {0.2, 0.4, 0.6, 0.8})
      for (const double T : {200.0, 230.0, 260.0, 290.0}) {
        const Z z = binary(x1);
        const std::string label = std::string(pair.a) + "/" + pair.b + " " + std::to_string(x1) +
                                  " at " + std::to_string(T) + " K";
        const Sat d = satT(T, 2, z), b = satT(T, 1, z);
        check(d.ierr == 0, label + ": no dew point " + std::to_string(d.ierr));
        check(b.ierr == 0 || b.ierr == 248, label + ": bubble point " + std::to_string(b.ierr));
        if (d.ierr == 0 && b.ierr == 0) check(d.p <= b.p, label + ": dew above bubble");
        const double pb = b.ierr == 0 ? b.p : 0;
        if (d.ierr == 0) {
          ++dews;
          check(flashOf(Givens::TP, T, d.p * (1 - 1e-5), z).q == 998.0,
                label + ": below the dew pressure not the vapour");
          if (pb == 0 || d.p * (1 + 1e-5) < pb) {
            const Answer above = flashOf(Givens::TP, T, d.p * (1 + 1e-5), z);
            check(above.ierr == 0 && above.q > 0 && above.q < 1,
                  label + ": above the dew pressure q " + std::to_string(above.q));
          }
        }
        if (b.ierr == 0) {
          ++bubbles;
          check(flashOf(Givens::TP, T, b.p * (1 + 1e-5), z).q == -998.0,
                label + ": above the bubble pressure not the liquid");
          if (d.ierr == 0 && b.p * (1 - 1e-5) > d.p) {
            const Answer below = flashOf(Givens::TP, T, b.p * (1 - 1e-5), z);
            check(below.ierr == 0 && below.q > 0 && below.q < 1,
                  label + ": below the bubble pressure q " + std::to_string(below.q));
          }
        }
      }
  }
  EXPECT_EQ(dews, 64);
  EXPECT_GE(bubbles, 30);
  EXPECT_EQ(misses, 0);
  ASSERT_EQ(setup({"r290", "r717"}), 0);
  const Sat d = satT(230.0, 2, binary(0.5)), b = satT(230.0, 1, binary(0.5));
  ASSERT_EQ(d.ierr, 0);
  EXPECT_NEAR(d.p, 121.4, 0.1);
  EXPECT_EQ(b.ierr, 248);
}

// Below the lower limit of a mixture (the highest triple point of its
// components, R-744's 216.592 K for) every routine refuses (1),
// as R-744 itself and a ternary with it do; at the limit's side the state
// is answered. (Once TPFLSH answered 0.6/0.4 at 200 K and 1000 kPa
// as a liquid, which PHFLSH refused.)
TEST(StableState, BelowTheLowerLimitEveryRoutineRefuses) {
  ASSERT_EQ(setup({"r32", "r744"}), 0);
  const Z z = binary(0.6);
  EXPECT_EQ(flashOf(Givens::TP, 200.0, 1000.0, z).ierr, 1);
  EXPECT_EQ(satT(200.0, 1, z).ierr, 1);
  EXPECT_EQ(satT(200.0, 2, z).ierr, 1);
  // The liquid at 217 K and 1000 kPa, answered by every pair; colder than
  // the limit by what a liquid's h, s and D move over 17 K, refused.
  const Answer s = flashOf(Givens::TP, 217.0, 1000.0, z);
  ASSERT_EQ(s.ierr, 0);
  ASSERT_EQ(s.q, -998.0);
  EXPECT_EQ(askedByEveryPair(s, z, "R-32/R-744 0.6 at 217 K, 1000 kPa"), 0);
  const double dh = 17.0 * 90.0, ds = dh / 210.0, dD = 0.02 * s.D;
  const struct {
    Givens g;
    double a, b;
  } below[] = {{Givens::PH, 1000.0, s.h - dh}, {Givens::PS, 1000.0, s.s - ds},
               {Givens::PD, 1000.0, s.D + dD}, {Givens::TD, 200.0, s.D},
               {Givens::DH, s.D, s.h - dh},    {Givens::DS, s.D, s.s - ds}};
  for (const auto& ask : below)
    EXPECT_EQ(flashOf(ask.g, ask.a, ask.b, z).ierr, 1) << name(ask.g);
  ASSERT_EQ(setup({"r744"}), 0);
  EXPECT_EQ(flashOf(Givens::TP, 200.0, 1000.0, z).ierr, 1);
  ASSERT_EQ(setup({"r32", "r125", "r744"}), 0);
  EXPECT_EQ(flashOf(Givens::TP, 200.0, 1000.0, Z{0.5, 0.2, 0.3}).ierr, 1);
}

// 248 only where a second liquid exists: and R-143a/R-290 at low
// temperatures, two liquids (above the pressure where their vapour appears)
// are refused; their vapour, and the split of a liquid and that vapour
// between the dew pressure and that pressure, are answered. (R-290/R-717
// 0.75/0.25 at 195.49 K: the dew point near 20.1 kPa, the two liquids from
// about 21.0 kPa.)
TEST(StableState, TwoLiquidsAreRefusedAndOneLiquidWithItsVapourIsNot) {
  const struct Row {
    const char* a;
    const char* b;
    double x1, T, p;
    bool refused;
    bool split;
  } rows[] = {{"r290", "r717", 0.75, 195.4906, 19.0, false, false},
              {"r290", "r717", 0.75, 195.4906, 20.6, false, true},
              {"r290", "r717", 0.75, 195.4906, 22.0, true, false},
              {"r290", "r717", 0.75, 195.4906, 100.0, true, false},
              {"r290", "r717", 0.5, 230.0, 150.0, false, true},
              {"r290", "r717", 0.5, 230.0, 300.0, true, false},
              {"r290", "r717", 0.5, 300.0, 1990.0, false, true},
              {"r290", "r717", 0.5, 300.0, 2100.0, true, false},
              {"r143a", "r290", 0.5, 185.0, 50.0, true, false},
              {"r143a", "r290", 0.5, 185.0, 10.0, false, false}};
  for (const Row& row : rows) {
    ASSERT_EQ(setup({row.a, row.b}), 0);
    const Answer r = flashOf(Givens::TP, row.T, row.p, binary(row.x1));
    const std::string label = labelOf(row.a, row.b, row.x1, row.T, row.p);
    EXPECT_EQ(r.ierr, row.refused ? 248 : 0) << label;
    if (!row.refused) {
      EXPECT_EQ(r.q > 0 && r.q < 1, row.split) << label << ": q " << r.q;
    }
  }
}

// A split whose ratios, where the substitution leaves them, give no vapour
// fraction between 0 and 1 (the root of the balance a rounding from 1, on
// the last digits of the pressure): 0.25/0.75 at 320 K and
// pressures a few roundings apart, each the split of q 0.3136, asked by
// every pair. (Once two of the three were refused, 249, and so were the
// givens of every other pair whose search ended on such a pressure.)
TEST(StableState, ASplitDoesNotHangOnTheLastDigitsOfItsPressure) {
  ASSERT_EQ(setup({"r717", "r744"}), -117);
  const Z z = binary(0.25);
  int misses = 0;
  for (const double p : {7080.5283653887082, 7080.5283653887454, 7080.5283653887582}) {
    const std::string label = "r717/r744 0.25 at 320 K, " + std::to_string(p) + " kPa";
    const Answer s = flashOf(Givens::TP, 320.0, p, z);
    ASSERT_EQ(s.ierr, 0) << label;
    EXPECT_NEAR(s.q, 0.31362, 1e-5) << label;
    misses += askedByEveryPair(s, z, label);
  }
  EXPECT_EQ(misses, 0);
}

// A state refused as two liquids tells its state (the split of the two
// liquids at its T and p: its density between theirs), by which a search
// knows on which side of its goal the refused state lies.
TEST(StableState, ARefusalOfTwoLiquidsCarriesTheirState) {
  using namespace lnw::refprop;
  const struct Row {
    const char* a;
    const char* b;
    double x1, T, p;
  } rows[] = {{"r290", "r717", 0.75, 195.4906, 100.0},
              {"r290", "r717", 0.5, 230.0, 300.0},
              {"r290", "r717", 0.5, 300.0, 2100.0},
              {"r143a", "r290", 0.5, 185.0, 50.0}};
  for (const Row& row : rows) {
    std::vector<std::shared_ptr<const Fluid>> c;
    for (const char* f : {row.a, row.b})
      c.push_back(std::make_shared<Fluid>(Fluid::load(bin(std::string(f) + ".fld"))));
    const Mixture m(c, MixingFile::load(bin("hmx.bnc")), "ASH");
    const std::string label = labelOf(row.a, row.b, row.x1, row.T, row.p);
    bool carried = false;
    try {
      m.flash(FlashInputs::TP, row.T, row.p, binary(row.x1));
      ADD_FAILURE() << label << ": answered";
    } catch (const TwoLiquids& err) {
      carried = true;
      EXPECT_EQ(err.number(), 248) << label;
      const Flash& f = err.state.f;
      EXPECT_EQ(f.T, row.T) << label;
      EXPECT_NEAR(f.p, row.p, 1e-9 * row.p) << label;
      EXPECT_GT(f.q, 0.0) << label;
      EXPECT_LT(f.q, 1.0) << label;
      EXPECT_GT(f.D, std::min(f.Dl, f.Dv)) << label;
      EXPECT_LT(f.D, std::max(f.Dl, f.Dv)) << label;
      // (Both phases liquids: each over five times the ideal gas's
      // density, which a vapour there is not.)
      const double ideal = row.p / (8.314462618 * row.T);
      EXPECT_GT(std::min(f.Dl, f.Dv), 5.0 * ideal) << label;
    } catch (const std::exception& err) {
      ADD_FAILURE() << label << ": refused without its state: " << err.what();
    }
    EXPECT_TRUE(carried) << label;
  }
}

// A root of a pair without binary parameters whose residual Helmholtz energy
// lies beyond some hundred of R T is no state of the mixture (kPlausible):
// 0.5/0.5 at 280 K and 30 mol/L is the liquid of 30.08 MPa, by
// TDFLSH and TPFLSH alike (with such roots admitted, a root of the equation
// far from any real state takes its place and the state is refused).
TEST(StableState, APairWithoutParametersKeepsToRealRoots) {
  ASSERT_EQ(setup({"r717", "r744"}), -117);
  const Z z = binary(0.5);
  const Answer td = flashOf(Givens::TD, 280.0, 30.0, z);
  ASSERT_EQ(td.ierr, 0);
  EXPECT_EQ(td.q, -998.0);
  EXPECT_NEAR(td.p, 30080.1, 0.5);
  const Answer tp = flashOf(Givens::TP, 280.0, td.p, z);
  ASSERT_EQ(tp.ierr, 0);
  EXPECT_NEAR(tp.D, 30.0, 1e-6);
}

// What one stable state of a search leaves the next (its trial phase, its
// split's ratios) changes no answer: the states of user binaries asked by
// every pair answer alike with every state of the search made from nothing
// kept (to 1e-9 of T, p, D and h; the same phase).
TEST(StableState, WhatASearchCarriesChangesNoAnswer) {
  using namespace lnw::refprop;
  const struct {
    const char* a;
    const char* b;
    double x1;
  } pairs[] = {{"r32", "r290", 0.5}, {"r290", "r717", 0.75}, {"r134a", "r717", 0.5}};
  int compared = 0, differ = 0;
  for (const auto& pair : pairs) {
    std::vector<std::shared_ptr<const Fluid>> c;
    for (const char* f : {pair.a, pair.b})
      c.push_back(std::make_shared<Fluid>(Fluid::load(bin(std::string(f) + ".fld"))));
    const Mixture m(c, MixingFile::load(bin("hmx.bnc")), "ASH");
    Composition z{};
    z[0] = pair.x1;
    z[1] = 1.0 - pair.x1;
    for (const double T : {220.0, 260.0, 300.0})
      for (const double p : {60.0, 200.0, 600.0, 1500.0}) {
        PhaseFlash s;
        try {
          s = m.flash(FlashInputs::TP, T, p, z);
        } catch (const std::exception&) {
          continue;
        }
        const struct {
          FlashInputs in;
          double a, b;
        } asks[] = {{FlashInputs::PH, s.f.p, s.f.h},
                    {FlashInputs::PD, s.f.p, s.f.D},
                    {FlashInputs::TD, s.f.T, s.f.D},
                    {FlashInputs::DH, s.f.D, s.f.h},
                    {FlashInputs::DS, s.f.D, s.f.s}};
        for (const auto& ask : asks) {
          PhaseFlash warm, cold;
          int warmErr = 0, coldErr = 0;
          try {
            warm = m.flash(ask.in, ask.a, ask.b, z);
          } catch (const lnw::Error& e) {
            warmErr = e.number();
          }
          try {
            cold = m.flashFromNothing(ask.in, ask.a, ask.b, z);
          } catch (const lnw::Error& e) {
            coldErr = e.number();
          }
          ++compared;
          auto close = [](double u, double v, double scale) {
            return std::fabs(u - v) <= 1e-9 * std::max(std::fabs(v), scale);
          };
          const bool same =
              warmErr == coldErr &&
              (warmErr != 0 ||
               (close(warm.f.T, cold.f.T, 0) && close(warm.f.p, cold.f.p, 0) &&
                close(warm.f.D, cold.f.D, 0) && close(warm.f.h, cold.f.h, 8.314 * T) &&
                (warm.f.q >= 0 && warm.f.q <= 1) == (cold.f.q >= 0 && cold.f.q <= 1)));
          if (!same && ++differ <= 3)
            ADD_FAILURE() << pair.a << "/" << pair.b << " at " << T << " K, " << p
                          << " kPa: " << static_cast<int>(ask.in) << " answered " << warmErr << " "
                          << warm.f.T << " K, " << warm.f.p << " kPa; from nothing kept " << coldErr
                          << " " << cold.f.T << " K, " << cold.f.p << " kPa";
        }
      }
  }
  EXPECT_GE(compared, 120);
  EXPECT_EQ(differ, 0);
}
