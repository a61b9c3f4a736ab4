// Every state that the library gives from one pair of givens it answers from
// every other: tables of real states, each made by the library itself (from a
// temperature and a quality, or a temperature and a density), asked by every
// flash and answered with its own values, at the edges of the flash's check:
// a near-azeotropic mixture's narrow glide, compressed liquid at pressures
// far below a kilopascal, the saturated phases at their own enthalpies and
// enthalpies near the reference state's zero.
#include "FlashCalls.h"
#include "Substance.h"
#include "refprop/refprop.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using lnw::refprop::test::Answer;
using lnw::refprop::test::bin;
using lnw::refprop::test::flashOf;
using lnw::refprop::test::Givens;
using lnw::refprop::test::setup;
using Z = std::array<double, 20>;

constexpr double kR = 8.314462618;

struct Sat {
  double T = 0, p = 0, Dl = 0, Dv = 0;
  std::int32_t ierr = -1;
};

// Bubble (kph 1) or dew (kph 2) point of a temperature (givenT) or pressure.
Sat saturation(bool givenT, double value, std::int32_t kph, Z z) {
  Sat r;
  Z xl{}, xv{};
  std::int32_t l = lnw::refprop::kErrLength;
  char herr[lnw::refprop::kErrLength];
  (givenT ? r.T : r.p) = value;
  if (givenT)
    SATTdll(&value, z.data(), &kph, &r.p, &r.Dl, &r.Dv, xl.data(), xv.data(), &r.ierr, herr, &l);
  else
    SATPdll(&value, z.data(), &kph, &r.T, &r.Dl, &r.Dv, xl.data(), xv.data(), &r.ierr, herr, &l);
  return r;
}

// A fluid or mixture to set up: its fluid files, its composition and its
// critical pressure (kPa; of a mixture, a component's).
struct Fluid {
  std::vector<std::string> files;
  Z z;
  double pc = 0;
};

const char* name(Givens g) {
  static const char* const names[] = {"TP", "PH", "PS", "PD", "TD", "DH", "DS"};
  return names[static_cast<int>(g)];
}

// How closely an answer must agree with the state asked: T, D, h and s to a
// millionth (h to a millionth of R T, s of R near 0), p to `pressure` of it
// (a compressed liquid's pressure from its density moves a million times
// as fast as the density).
struct Agreement {
  double pressure = 1e-6;
};

// Asks the state s (of the pair `from`) by every other pair: each answers
// with ierr 0 and the state's own values. TP across a narrow glide fixes no more
// than its givens (the vapour fraction there hangs on the last digits of the
// pressure), so only its phase is compared. Returns the number of misses,
// reporting the first few.
int askEveryPair(const Answer& s, Z z, const std::string& label, Agreement a = {},
                 bool narrowGlide = false, Givens from = Givens::TD) {
  int misses = 0;
  const struct {
    Givens g;
    double a, b;
  } asks[] = {{Givens::TP, s.T, s.p}, {Givens::PH, s.p, s.h}, {Givens::PS, s.p, s.s},
              {Givens::PD, s.p, s.D}, {Givens::TD, s.T, s.D}, {Givens::DH, s.D, s.h},
              {Givens::DS, s.D, s.s}};
  for (const auto& ask : asks) {
    if (ask.g == from) continue;
    const Answer r = flashOf(ask.g, ask.a, ask.b, z);
    const bool twoPhase = s.q >= 0 && s.q <= 1;
    const bool onlyPhase = narrowGlide && twoPhase && ask.g == Givens::TP;
    auto off = [](double v, double ref, double scale) { return !(std::fabs(v - ref) <= scale); };
    const bool wrong = r.ierr != 0 || off(r.T, s.T, 1e-6 * s.T) ||
                       off(r.p, s.p, a.pressure * s.p) ||
                       (onlyPhase ? !(r.q >= 0 && r.q <= 1)
                                  : off(r.D, s.D, 1e-6 * s.D) ||
                                        off(r.h, s.h, 1e-6 * std::max(std::fabs(s.h), kR * s.T)) ||
                                        off(r.s, s.s, 1e-6 * std::max(std::fabs(s.s), kR)));
    if (wrong && ++misses <= 3)
      ADD_FAILURE() << label << ": " << name(ask.g) << "(" << ask.a << ", " << ask.b
                    << ") answered " << r.ierr << ": " << r.T << " K, " << r.p << " kPa, " << r.D
                    << " mol/L, h " << r.h << ", s " << r.s << ", q " << r.q << "; the state has "
                    << s.T << " K, " << s.p << " kPa, " << s.D << " mol/L, h " << s.h << ", s "
                    << s.s << ", q " << s.q;
  }
  return misses;
}

} // namespace

// R-507A as a mixture of R-125 and R-143a: from 40 to 130 kPa its bubble and
// dew points lie a millionth of their temperature apart and less (an
// azeotrope near 80 kPa), where the split of given T and p cannot settle the
// vapour fraction to a millionth. Its states inside the glide, on its
// bubble line and of the liquid a millionth denser than the bubble point's,
// each made at a temperature by the density of a quality, are answered by
// every pair: the flashes of p with h, s and D across the glide, and of D
// with h and s.
TEST(EveryPair, NearAzeotropicGlideOfR507A) {
  ASSERT_EQ(setup({"r125", "r143a"}), 0);
  const Z z{0.41184, 0.58816};
  int states = 0, misses = 0;
  for (double p : {40.0, 62.0, 81.0, 100.0, 130.0}) {
    const double T = saturation(false, p, 1, z).T;
    const Sat b = saturation(true, T, 1, z), d = saturation(true, T, 2, z);
    ASSERT_EQ(b.ierr, 0);
    ASSERT_EQ(d.ierr, 0);
    ASSERT_LT(b.p - d.p, 2e-4 * b.p);
    // A quality, or -1: the liquid a millionth denser than the bubble point's.
    for (double q : {-1.0, 0.0, 0.3, 0.7, 1.0}) {
      const double D = q < 0    ? b.Dl * (1 + 1e-6)
                       : q == 0 ? b.Dl
                       : q == 1 ? d.Dv
                                : 1 / ((1 - q) / b.Dl + q / d.Dv);
      const Answer s = flashOf(Givens::TD, T, D, z);
      ASSERT_EQ(s.ierr, 0) << T << " K, " << D << " mol/L";
      ++states;
      misses += askEveryPair(
          s, z, "R-507A mixture at " + std::to_string(T) + " K, quality " + std::to_string(q), {},
          true);
    }
  }
  EXPECT_EQ(states, 25);
  EXPECT_EQ(misses, 0);
}

// Compressed liquid far below a kilopascal, where its pressure is a tiny
// difference of large terms and moves with its density by a million times
// its value: R-22 from its triple point to 145 K and R-290 from its triple
// point, at pressures from a hundredth above the saturation pressure up to
// about 0.1 kPa and 0.001 kPa. Each state is the liquid root of
// its temperature and pressure, made a state by the flash of its temperature
// and density; every pair answers it, its pressure to what the density
// resolves.
TEST(EveryPair, CompressedLiquidAtLowPressures) {
  const struct Range {
    const char* name;
    double Tfrom, Tto, pTop;
  } fluids[] = {{"r22", 116.0, 145.0, 0.1}, {"r290", 86.0, 110.0, 0.0009}};
  int states = 0, misses = 0;
  for (const Range& f : fluids) {
    ASSERT_EQ(setup({f.name}), 0);
    Z z{1.0};
    for (double T = f.Tfrom; T <= f.Tto; T += (f.Tto - f.Tfrom) / 6) {
      const Sat sat = saturation(true, T, 1, z);
      ASSERT_EQ(sat.ierr, 0) << f.name << " " << T << " K";
      for (double ratio : {1.01, 1.7, 4.0, 30.0, 500.0}) {
        double p = sat.p * ratio, D = 0, t = T;
        if (p > f.pTop) continue;
        std::int32_t kph = 1, kguess = 0, ierr = -1, l = lnw::refprop::kErrLength;
        char herr[lnw::refprop::kErrLength];
        TPRHOdll(&t, &p, z.data(), &kph, &kguess, &D, &ierr, herr, &l);
        ASSERT_EQ(ierr, 0) << f.name << " " << T << " K " << p << " kPa";
        const Answer s = flashOf(Givens::TD, T, D, z);
        ASSERT_EQ(s.ierr, 0);
        ASSERT_LT(s.q, 0);
        ++states;
        misses += askEveryPair(s, z,
                               std::string(f.name) + " liquid at " + std::to_string(T) + " K, " +
                                   std::to_string(s.p) + " kPa",
                               {1e-2});
      }
    }
  }
  EXPECT_GT(states, 35);
  EXPECT_EQ(misses, 0);
}

// The single-phase flash of p and h at exactly the saturated liquid's
// enthalpy (kph 1) or the saturated vapour's (kph 2), as the saturation
// routine and ENTHALdll give them, answers that phase at its saturation
// temperature, for every fluid, pseudo-pure blend and two mixtures, from 1
// kPa to 95 % of the critical pressure.
TEST(EveryPair, SaturatedPhaseAtItsOwnEnthalpy) {
  const Fluid fluids[] = {{{"r22"}, {1.0}, 4990.0},
                          {{"r32"}, {1.0}, 5782.0},
                          {{"r125"}, {1.0}, 3617.7},
                          {{"r134a"}, {1.0}, 4059.28},
                          {{"r143a"}, {1.0}, 3761.0},
                          {{"r290"}, {1.0}, 4251.2},
                          {{"r717"}, {1.0}, 11365.0},
                          {{"r744"}, {1.0}, 7377.3},
                          {{"r404a"}, {1.0}, 3734.8},
                          {{"r407c"}, {1.0}, 4631.7},
                          {{"r410a"}, {1.0}, 4901.2},
                          {{"r507a"}, {1.0}, 3704.9},
                          {{"r125", "r143a"}, {0.41184, 0.58816}, 3617.7},
                          {{"r32", "r125"}, {0.697616, 0.302384}, 4901.2}};
  int checked = 0, wrong = 0;
  for (const Fluid& f : fluids) {
    ASSERT_EQ(setup(f.files), 0) << f.files[0];
    Z z = f.z;
    for (double share : {0.0003, 0.001, 0.01, 0.1, 0.3, 0.6, 0.95}) {
      double p = share * f.pc;
      for (std::int32_t kph : {1, 2}) {
        const Sat sat = saturation(false, p, kph, z);
        if (sat.ierr != 0) continue; // below the triple point's pressure
        double T = sat.T, D = kph == 1 ? sat.Dl : sat.Dv, h = 0, t = 0, d = 0;
        ENTHALdll(&T, &D, z.data(), &h);
        std::int32_t k = kph, ierr = -1, l = lnw::refprop::kErrLength;
        char herr[lnw::refprop::kErrLength];
        PHFL1dll(&p, &h, z.data(), &k, &t, &d, &ierr, herr, &l);
        ++checked;
        double back = 0;
        if (ierr == 0) ENTHALdll(&t, &d, z.data(), &back);
        if (ierr != 0 || std::fabs(t - T) > 1e-6 * T ||
            std::fabs(back - h) > 1e-6 * std::max(std::fabs(h), kR * T)) {
          if (++wrong <= 10)
            ADD_FAILURE() << f.files[0] << " " << p << " kPa kph " << kph << " h " << h << ": "
                          << ierr << " " << std::string(herr, 60) << " T " << t << " for " << T;
        }
      }
    }
  }
  EXPECT_GE(checked, 160);
  EXPECT_EQ(wrong, 0);
}

// At the critical temperature of the fluid files, where the saturation
// curves end a hair above it (their rounding): the states of densities about
// the critical one are the equation's own, answered by the density flashes.
// (Once the critical density's was split into a liquid and a vapour 0.1 %
// apart, and refused, at that temperature and by the flashes of its density
// with h and s.)
TEST(EveryPair, AtTheCriticalTemperature) {
  const struct Critical {
    const char* name;
    double Tc, Dc;
  } fluids[] = {{"r22", 369.295, 6.05822},
                {"r32", 351.255, 8.1500846},
                {"r143a", 345.857, 5.12845},
                {"r290", 369.89, 5.0},
                {"r744", 304.1282, 10.6249063}};
  int misses = 0;
  for (const Critical& f : fluids) {
    ASSERT_EQ(setup({f.name}), 0);
    const Z z{1.0};
    for (double share : {0.9, 0.99, 1.0, 1.01, 1.1}) {
      const Answer s = flashOf(Givens::TD, f.Tc, share * f.Dc, z);
      if (s.ierr != 0 && ++misses <= 5)
        ADD_FAILURE() << f.name << " TD(" << f.Tc << ", " << share * f.Dc << ") " << s.ierr;
      if (s.ierr != 0) continue;
      for (Givens g : {Givens::DH, Givens::DS}) {
        const Answer r = flashOf(g, s.D, g == Givens::DH ? s.h : s.s, z);
        if ((r.ierr != 0 || std::fabs(r.T - s.T) > 1e-6 * s.T) && ++misses <= 5)
          ADD_FAILURE() << f.name << " " << name(g) << " of " << s.T << " K, " << s.D
                        << " mol/L: " << r.ierr << ", " << r.T << " K";
      }
    }
  }
  EXPECT_EQ(misses, 0);
}

// Close to the end of a pseudo-pure blend's saturation curves (and of a
// pure fluid's): the states of a temperature a few hundredths to a few tenths
// of a kelvin below it, at its dew pressure, between its dew and bubble
// pressures (where above the end of the dew curve, or with phases less than
// a percent apart, there is one phase), a ten-thousandth of the glide below
// the bubble pressure (the liquid of the flash of T and p) and at the bubble
// pressure, each made by the flash of that temperature and pressure, are
// answered by every other pair. (Once R-407C's liquid there was refused by
// the flashes of a pressure and found two-phase by those of a density, the
// liquid below the bubble pressure found two-phase by the other flashes,
// R-507A's states refused by the flash of T and p, and a liquid or vapour at
// the bubble or dew pressure refused by the flash of p and D.)
TEST(EveryPair, CloseToTheEndOfTheSaturationCurves) {
  int states = 0, misses = 0;
  for (const char* fluid : {"r407c", "r404a", "r507a", "r410a", "r22"}) {
    ASSERT_EQ(setup({fluid}), 0);
    const Z z{1.0};
    // The end of the curves, to a nanokelvin: the highest temperature with
    // a bubble and a dew point.
    double lo = 300, hi = 400;
    for (int it = 0; it < 60 && hi - lo > 1e-9; ++it) {
      const double m = 0.5 * (lo + hi);
      (saturation(true, m, 1, z).ierr == 0 && saturation(true, m, 2, z).ierr == 0 ? lo : hi) = m;
    }
    for (double below : {0.03, 0.1, 0.3}) {
      const double T = lo - below;
      const Sat b = saturation(true, T, 1, z), d = saturation(true, T, 2, z);
      ASSERT_EQ(b.ierr, 0);
      ASSERT_EQ(d.ierr, 0);
      for (double f : {0.0, 0.5, 0.9, 0.9995, 1.0}) {
        const double p = d.p + f * (b.p - d.p);
        const Answer s = flashOf(Givens::TP, T, p, z);
        ASSERT_EQ(s.ierr, 0) << fluid << " " << T << " K " << p << " kPa";
        ++states;
        misses += askEveryPair(s, z,
                               std::string(fluid) + " at " + std::to_string(T) + " K, " +
                                   std::to_string(p) + " kPa",
                               {}, false, Givens::TP);
      }
    }
  }
  EXPECT_EQ(states, 75);
  EXPECT_EQ(misses, 0);
}

// Just below the bubble pressure close to the end of the curves (two to
// five hundredths of a kelvin below it, a hundredth to a twentieth of the
// glide below the bubble pressure) of R-410A and R-507A, as pseudo-pure blends and
// as mixtures of their components: each state of (T, p) is answered by the
// flashes of its density with h and s, and of its temperature with its
// density, at its own temperature and in its own phase. (Once the blends'
// flash of T and p gave there a liquid that is no liquid root of their
// equation, a millionth of the pressure spanning the density of the whole
// glide, and the density flashes answered a split of the same D and h
// about 2e-4 K higher, or refused it.)
TEST(EveryPair, JustBelowTheBubblePressureCloseToTheEndOfTheCurves) {
  const Fluid fluids[] = {{{"r410a"}, {1.0}},
                          {{"r507a"}, {1.0}},
                          {{"r32", "r125"}, {0.697616, 0.302384}},
                          {{"r125", "r143a"}, {0.41184, 0.58816}}};
  int states = 0, misses = 0;
  for (const Fluid& fluid : fluids) {
    ASSERT_EQ(setup(fluid.files), 0);
    const Z z = fluid.z;
    // The end of the curves (343.7 to 344.5 K), to a thousandth of a kelvin.
    double lo = 343, hi = 345;
    for (int it = 0; it < 40 && hi - lo > 1e-3; ++it) {
      const double m = 0.5 * (lo + hi);
      (saturation(true, m, 1, z).ierr == 0 && saturation(true, m, 2, z).ierr == 0 ? lo : hi) = m;
    }
    const bool mixture = fluid.files.size() > 1;
    for (double below : {0.02, 0.035, 0.05}) {
      const double T = lo - below;
      const Sat b = saturation(true, T, 1, z), d = saturation(true, T, 2, z);
      ASSERT_EQ(b.ierr, 0);
      ASSERT_EQ(d.ierr, 0);
      for (double f : {0.01, 0.03, 0.05}) {
        // The blends at the corners, the mixtures (whose flashes cost ten
        // times the blends' there) in the middle.
        if (mixture ? !(below == 0.035 && f == 0.03) : below == 0.035 || f == 0.03) continue;
        const double p = b.p - f * (b.p - d.p);
        const Answer s = flashOf(Givens::TP, T, p, z);
        ASSERT_EQ(s.ierr, 0) << fluid.files[0] << " " << T << " K " << p << " kPa";
        ++states;
        const bool split = s.q >= 0 && s.q <= 1;
        for (Givens g : {Givens::DH, Givens::DS, Givens::TD}) {
          const Answer r = flashOf(g, g == Givens::TD ? s.T : s.D,
                                   g == Givens::DH   ? s.h
                                   : g == Givens::DS ? s.s
                                                     : s.D,
                                   z);
          if (r.ierr != 0 || (r.q >= 0 && r.q <= 1) != split || !(std::fabs(r.T - T) <= 1e-6 * T) ||
              !(std::fabs(r.h - s.h) <= 1e-6 * std::max(std::fabs(s.h), kR * T))) {
            if (++misses <= 5)
              ADD_FAILURE() << fluid.files[0] << (mixture ? " mixture" : "") << " at " << T
                            << " K, " << p << " kPa (q " << s.q << "): " << name(g) << " answered "
                            << r.ierr << ", " << r.T << " K, q " << r.q << ", h " << r.h << " for "
                            << s.h;
          }
        }
      }
    }
  }
  EXPECT_EQ(states, 10);
  EXPECT_EQ(misses, 0);
}

// The last hundredths of a kelvin of the saturation curves (R-507A's mixture
// of its components, and the R-410A blend): every
// pressure the bubble or dew point of a temperature reaches there has a
// bubble or dew point of that pressure at the same temperature, and the
// split of that temperature between them, made by the flash of T and p, is
// answered by the flashes of its pressure with h, s and D at its own
// temperature and as two phases. (Once Newton's method on the point of a
// pressure found no point there, 141, and those flashes answered one phase.)
TEST(EveryPair, LastHundredthsOfTheSaturationCurves) {
  const Fluid fluids[] = {{{"r125", "r143a"}, {0.41184, 0.58816}}, {{"r410a"}, {1.0}}};
  int points = 0, misses = 0;
  for (const Fluid& fluid : fluids) {
    ASSERT_EQ(setup(fluid.files), 0);
    const Z z = fluid.z;
    const std::string label = fluid.files[0] + (fluid.files.size() > 1 ? " mixture" : "");
    // The end of the curves (343.75 and 344.49 K), to a hundred-thousandth of
    // a kelvin.
    double lo = 343.5, hi = 344.6;
    for (int it = 0; it < 40 && hi - lo > 1e-5; ++it) {
      const double m = 0.5 * (lo + hi);
      (saturation(true, m, 1, z).ierr == 0 && saturation(true, m, 2, z).ierr == 0 ? lo : hi) = m;
    }
    for (double below : {0.006, 0.01, 0.015, 0.02}) {
      const double T = lo - below;
      Sat at[2];
      for (std::int32_t kph : {1, 2}) {
        at[kph - 1] = saturation(true, T, kph, z);
        ASSERT_EQ(at[kph - 1].ierr, 0) << label << " " << T << " K";
        const Sat back = saturation(false, at[kph - 1].p, kph, z);
        ++points;
        if ((back.ierr != 0 || !(std::fabs(back.T - T) <= 2e-7 * T)) && ++misses <= 5)
          ADD_FAILURE() << label << " " << (kph == 1 ? "bubble" : "dew") << " point at " << T
                        << " K, " << at[kph - 1].p << " kPa: SATP answered " << back.ierr << ", "
                        << back.T << " K";
      }
      const Answer s = flashOf(Givens::TP, T, 0.5 * (at[0].p + at[1].p), z);
      ASSERT_EQ(s.ierr, 0) << label << " " << T << " K";
      if (!(s.q > 0 && s.q < 1)) continue; // one phase, as every flash answers it
      for (Givens g : {Givens::PH, Givens::PS, Givens::PD}) {
        const Answer r = flashOf(g, s.p, g == Givens::PH ? s.h : g == Givens::PS ? s.s : s.D, z);
        ++points;
        if ((r.ierr != 0 || !(r.q >= 0 && r.q <= 1) || !(std::fabs(r.T - T) <= 2e-7 * T)) &&
            ++misses <= 5)
          ADD_FAILURE() << label << " split at " << T << " K, " << s.p << " kPa (q " << s.q
                        << "): " << name(g) << " answered " << r.ierr << ", " << r.T << " K, q "
                        << r.q;
      }
    }
  }
  EXPECT_GE(points, 30);
  EXPECT_EQ(misses, 0);
}

// The dew pressure within a few thousandths of a kelvin of the end of the
// R-410A blend's curves, where its dew vapour is denser than the critical
// density and its bubble liquid less than a percent denser still: the flash
// of T and p answers the one root of the blend's equation there, and every
// other pair answers that state. (Once the flash of T and p refused it, 201,
// as no vapour root.)
TEST(EveryPair, DewPressureAtTheEndOfABlendsCurves) {
  ASSERT_EQ(setup({"r410a"}), 0);
  const Z z{1.0};
  // The end of the curves (344.494 K), to a nanokelvin.
  double lo = 344, hi = 345;
  for (int it = 0; it < 40 && hi - lo > 1e-9; ++it) {
    const double m = 0.5 * (lo + hi);
    (saturation(true, m, 1, z).ierr == 0 && saturation(true, m, 2, z).ierr == 0 ? lo : hi) = m;
  }
  int misses = 0;
  for (double below : {0.0022, 0.0025, 0.0029}) {
    const double T = lo - below;
    const Sat d = saturation(true, T, 2, z);
    ASSERT_EQ(d.ierr, 0);
    const Answer s = flashOf(Givens::TP, T, d.p, z);
    ASSERT_EQ(s.ierr, 0) << T << " K, " << d.p << " kPa";
    misses += askEveryPair(s, z, "r410a dew pressure at " + std::to_string(T) + " K", {}, false,
                           Givens::TP);
  }
  EXPECT_EQ(misses, 0);
}

// The split of q 0.5 at and within 0.05 mK below the end of R-404A's curves
// (the end found as a sweep finds it), asked by every pair: its flash of p
// and D searches the temperature along the isobar where the state's density
// is D, on the quick densities there (once refused, 201, where a point of
// the search on the solver's densities found no root).
TEST(EveryPair, SplitAtTheEndOfABlendsCurvesByPressureAndDensity) {
  ASSERT_EQ(setup({"r404a"}), 0);
  const Z z{1.0};
  // The end of the curves, to the last digit.
  double end = 340.27, hi = 350.27;
  for (int it = 0; it < 200; ++it) {
    const double m = 0.5 * (end + hi);
    (saturation(true, m, 1, z).ierr == 0 ? end : hi) = m;
  }
  int misses = 0;
  for (double below : {0.0, 5e-5, 1e-6, 1e-9}) {
    const double T = end - below;
    const Sat b = saturation(true, T, 1, z), d = saturation(true, T, 2, z);
    ASSERT_EQ(b.ierr + d.ierr, 0);
    const Answer s = flashOf(Givens::TD, T, 1.0 / (0.5 / b.Dl + 0.5 / d.Dv), z);
    ASSERT_EQ(s.ierr, 0) << T << " K";
    misses += askEveryPair(s, z, "r404a split at " + std::to_string(below) + " K below the end");
  }
  EXPECT_EQ(misses, 0);
}

// Close to the lower temperature limit of the mixtures (172.52 K, R-125's
// and R-143a's triple points), where the vapour is thousands of times
// lighter than the liquid: the split's density near the bubble point moves
// with its vapour fraction by that ratio, so the vapour fraction must be
// solved to a thousandth of what elsewhere suffices. The bubble-point liquid
// (made by the flash of T and the bubble point's density) and the states of
// T and p across the glide, most of them a liquid with a trace of vapour, are
// answered by every other pair. (Once the flashes of T or p with D and of D
// with h or s refused many of them: the liquid's compressibility factor, a
// small difference of large terms there, left the ratios K uncertain to
// 1e-10.)
TEST(EveryPair, MixturesCloseToTheirLowerTemperatureLimit) {
  const Fluid r404a{{"r125", "r143a", "r134a"}, {0.35781678, 0.60391922, 0.03826400}},
      r410a{{"r32", "r125"}, {0.697616, 0.302384}},
      r407c{{"r32", "r125", "r134a"}, {0.381109, 0.179559, 0.439332}};
  const struct Row {
    const Fluid* fluid;
    double T;
  } rows[] = {{&r404a, 172.52194364890306},
              {&r404a, 172.53},
              {&r404a, 172.64},
              {&r404a, 172.68842769675649},
              {&r404a, 176.0},
              {&r404a, 206.98704682709968},
              {&r410a, 172.65034565001002},
              {&r407c, 172.52194364890306}};
  int states = 0, misses = 0;
  for (const Row& row : rows) {
    ASSERT_EQ(setup(row.fluid->files), 0);
    Z z = row.fluid->z;
    const double T = row.T;
    const Sat b = saturation(true, T, 1, z), d = saturation(true, T, 2, z);
    ASSERT_EQ(b.ierr, 0);
    ASSERT_EQ(d.ierr, 0);
    const std::string label = row.fluid->files[0] + " mixture at " + std::to_string(T) + " K";
    // The bubble-point liquid: its pressure from its density is the bubble
    // pressure only to a millionth there, and a hair below it the flashes of
    // a pressure find a trace of vapour (q about 1e-8) at its temperature;
    // the single-phase flash of p and h answers the saturated liquid.
    const Answer bubble = flashOf(Givens::TD, T, b.Dl, z);
    ASSERT_EQ(bubble.ierr, 0) << label;
    ++states;
    for (Givens g : {Givens::TP, Givens::PH, Givens::PS, Givens::PD, Givens::DH, Givens::DS}) {
      const bool pressure = g == Givens::PH || g == Givens::PS || g == Givens::PD;
      const Answer r = flashOf(g,
                               g == Givens::TP ? T
                               : pressure      ? bubble.p
                                               : bubble.D,
                               g == Givens::TP                      ? bubble.p
                               : g == Givens::PH || g == Givens::DH ? bubble.h
                               : g == Givens::PS || g == Givens::DS ? bubble.s
                                                                    : bubble.D,
                               z);
      if ((r.ierr != 0 || !(std::fabs(r.T - T) <= 1e-6 * T) || r.q > 1e-6) && ++misses <= 5)
        ADD_FAILURE() << label << ", bubble point: " << name(g) << " answered " << r.ierr << ", "
                      << r.T << " K, q " << r.q;
    }
    {
      double p = bubble.p, h = bubble.h, t = 0, D = 0;
      std::int32_t kph = 1, ierr = -1, l = lnw::refprop::kErrLength;
      char herr[lnw::refprop::kErrLength];
      PHFL1dll(&p, &h, z.data(), &kph, &t, &D, &ierr, herr, &l);
      if ((ierr != 0 || !(std::fabs(t - T) <= 1e-6 * T)) && ++misses <= 5)
        ADD_FAILURE() << label << ", bubble point: PHFL1 answered " << ierr << ", " << t << " K";
    }
    for (double f : {0.9, 0.999}) {
      const double p = d.p + f * (b.p - d.p);
      const Answer s = flashOf(Givens::TP, T, p, z);
      ASSERT_EQ(s.ierr, 0) << label << " " << p << " kPa";
      ++states;
      misses +=
          askEveryPair(s, z, label + ", " + std::to_string(p) + " kPa", {}, false, Givens::TP);
    }
  }
  EXPECT_EQ(states, 24);
  EXPECT_EQ(misses, 0);
}

// The dew-point vapour of the pseudo-pure blends, made by the flash of its
// temperature and the dew point's density: at its own pressure its enthalpy
// and entropy may lie a rounding beyond the saturated vapour's of that
// pressure, yet short of what the equation's vapour root gives at the dew
// temperature. Every pair answers it (once the flashes of p with h and s
// refused it as below the lower limit of the equation: 7 of about 600 dew
// points of each blend).
TEST(EveryPair, DewPointVapourOfTheBlends) {
  const struct Row {
    const char* fluid;
    double T;
  } rows[] = {{"r410a", 298.70263869331887}, {"r410a", 339.02464748335399},
              {"r410a", 277.81300672839336}, {"r404a", 329.52647512165709},
              {"r404a", 279.19622199233828}, {"r507a", 278.55350909758295},
              {"r507a", 336.81687512560774}};
  int misses = 0;
  for (const Row& row : rows) {
    ASSERT_EQ(setup({row.fluid}), 0);
    const Z z{1.0};
    const Sat d = saturation(true, row.T, 2, z);
    ASSERT_EQ(d.ierr, 0);
    const Answer s = flashOf(Givens::TD, row.T, d.Dv, z);
    ASSERT_EQ(s.ierr, 0);
    misses += askEveryPair(
        s, z, std::string(row.fluid) + " dew point at " + std::to_string(row.T) + " K");
  }
  EXPECT_EQ(misses, 0);
}

// Enthalpies near the reference state's zero (ASH: the saturated liquid at
// -40 C), of a pure fluid and a mixture: the saturated liquid itself and the
// states a hair around it, on its isobar, are answered; h is held to a
// millionth of R T there, not of its own tiny value.
TEST(EveryPair, EnthalpyNearTheReferenceZero) {
  const Fluid fluids[] = {{{"r22"}, {1.0}}, {{"r32", "r125"}, {0.697616, 0.302384}}};
  for (const Fluid& f : fluids) {
    ASSERT_EQ(setup(f.files), 0);
    const Sat b = saturation(true, 233.15, 1, f.z);
    ASSERT_EQ(b.ierr, 0);
    for (double h : {0.0, 1e-12, -1e-12, 1e-6, -1e-6}) {
      const Answer r = flashOf(Givens::PH, b.p, h, f.z);
      EXPECT_EQ(r.ierr, 0) << f.files[0] << " h " << h;
      EXPECT_NEAR(r.T, 233.15, 1e-3) << f.files[0] << " h " << h;
    }
  }
}

// The check of a flash's answer against its givens: a miss of a hundred-
// thousandth of a given is no state of the givens, a miss of a hundred-
// millionth is; h near 0 is held to a millionth of R T.
TEST(FlashCheck, GivensToAMillionth) {
  using lnw::refprop::FlashInputs;
  lnw::refprop::Flash f;
  f.T = 250;
  f.p = 1000;
  f.D = 12;
  f.Dl = f.Dv = f.D;
  f.q = -998;
  f.h = 2.0e4;
  f.s = 80;
  const struct Case {
    FlashInputs in;
    double a, b;
    bool meets;
  } cases[] = {{FlashInputs::TP, 250 * (1 + 1e-8), 1000 * (1 - 1e-8), true},
               {FlashInputs::TP, 250 * (1 + 1e-5), 1000, false},
               {FlashInputs::TP, 250, 1000 * (1 - 1e-5), false},
               {FlashInputs::PH, 1000, 2.0e4 * (1 + 1e-5), false},
               {FlashInputs::PS, 1000, 80 * (1 - 1e-5), false},
               {FlashInputs::DH, 12 * (1 + 1e-5), 2.0e4, false},
               {FlashInputs::TD, 250, 12 * (1 + 1e-8), true}};
  for (const Case& c : cases)
    EXPECT_EQ(lnw::refprop::meetsGivens(c.in, c.a, c.b, f), c.meets) << c.a << " " << c.b;
  // Near 0 the enthalpy's scale is R T (2079 J/mol at 250 K).
  f.h = 1e-9;
  EXPECT_TRUE(lnw::refprop::meetsGivens(FlashInputs::PH, 1000, 1e-3, f));
  EXPECT_FALSE(lnw::refprop::meetsGivens(FlashInputs::PH, 1000, 0.1, f));
  // A pressure missed by more than a millionth meets its given only within
  // the resolution of the state.
  EXPECT_FALSE(lnw::refprop::meetsGivens(FlashInputs::TP, 250, 1000 * (1 + 1e-4), f));
  EXPECT_TRUE(lnw::refprop::meetsGivens(FlashInputs::TP, 250, 1000 * (1 + 1e-4), f, 0.2));
}

namespace {

// A substance whose flash answers nothing of its givens, counting its
// solves: pure (no fresh starts) or not.
class Unanswering final : public lnw::refprop::Substance {
public:
  explicit Unanswering(bool fresh) : fresh_(fresh) {}
  mutable int solves = 0, freshSolves = 0;
  int components() const override { return 1; }
  double molarMass(const lnw::refprop::Composition&) const override { return 1; }
  lnw::refprop::SatPoint satT(double, int, const lnw::refprop::Composition&) const override {
    return {};
  }
  lnw::refprop::SatPoint satP(double, int, const lnw::refprop::Composition&) const override {
    return {};
  }
  lnw::refprop::Flash phFlash1(double, double, int,
                               const lnw::refprop::Composition&) const override {
    return {};
  }
  double density(double, double, int, double, const lnw::refprop::Composition&) const override {
    return 1;
  }
  lnw::refprop::State state(double, double, const lnw::refprop::Composition&) const override {
    return {};
  }
  void transport(double, double, const lnw::refprop::Composition&, double&,
                 double&) const override {}
  double surfaceTension(double, const lnw::refprop::Composition&) const override { return 0; }

protected:
  bool hasFreshStarts() const override { return fresh_; }
  lnw::refprop::PhaseFlash solveFlash(lnw::refprop::FlashInputs, double, double,
                                      const lnw::refprop::Composition&, bool fresh) const override {
    ++solves;
    freshSolves += fresh ? 1 : 0;
    lnw::refprop::PhaseFlash r;
    r.f.T = 1;
    r.f.p = 1;
    r.f.q = -998;
    return r;
  }

private:
  bool fresh_;
};

} // namespace

// An answer that misses its givens is solved once more only where that
// solve differs, from fresh starts (a mixture's); a pure fluid's is refused
// at once rather than solved the same way twice.
TEST(FlashCheck, SolvedAgainOnlyFromFreshStarts) {
  for (bool fresh : {false, true}) {
    const Unanswering s(fresh);
    try {
      s.flash(lnw::refprop::FlashInputs::TP, 300, 1000, {});
      ADD_FAILURE() << "answered";
    } catch (const std::exception&) {
    }
    EXPECT_EQ(s.solves, fresh ? 2 : 1);
    EXPECT_EQ(s.freshSolves, fresh ? 1 : 0);
  }
}

// The end of the bubble (kph 1) or dew curve of a blend's mixture (343.7 to
// 359.4 K), the last temperature below it that has a point, to `resolution`.
namespace {
// The blends' mixtures: R-410A, R-507A, R-404A and R-407C by their components.
const Fluid kBlendMixtures[] = {{{"r32", "r125"}, {0.697616, 0.302384}},
                                {{"r125", "r143a"}, {0.41184, 0.58816}},
                                {{"r125", "r143a", "r134a"}, {0.35781678, 0.60391922, 0.03826400}},
                                {{"r32", "r125", "r134a"}, {0.381109, 0.179559, 0.439332}}};

double endOfCurve(std::int32_t kph, const Z& z, double resolution) {
  double lo = 340, hi = 362;
  for (int it = 0; it < 60 && hi - lo > resolution; ++it) {
    const double m = 0.5 * (lo + hi);
    (saturation(true, m, kph, z).ierr == 0 ? lo : hi) = m;
  }
  return lo;
}
} // namespace

// The last tenth of a kelvin of the bubble and dew curves of the blends'
// mixtures, down to a thousandth of a kelvin below their end: every
// temperature there has its point (SATT), the pressure of that point has a
// point of its own at that temperature (SATP; where the curve's pressure has
// passed its highest, R-407C's bubble curve, another point of the same
// pressure), and the split of that temperature between its bubble and dew
// pressures is answered by the flash of its pressure and enthalpy at its own
// temperature (R-404A's and R-407C's mixtures' splits there were refused,
// 249: the split of a given vapour fraction across what counts as a narrow
// glide did not settle). (Once Newton's method, following the curve from
// far below, reached only thousandths of a kelvin from its start there: R-410A's mixture found no
// point from about a hundredth of a kelvin below the end, 121, and the points that were found cost
// tens of milliseconds each.)
TEST(EveryPair, LastTenthOfTheMixturesSaturationCurves) {
  int points = 0, misses = 0;
  for (const Fluid& fluid : kBlendMixtures) {
    ASSERT_EQ(setup(fluid.files), 0);
    const Z z = fluid.z;
    const std::string label = fluid.files[0] + "+" + fluid.files[1] + " mixture";
    double end[2];
    for (std::int32_t kph : {1, 2}) {
      const double lo = endOfCurve(kph, z, 1e-6);
      end[kph - 1] = lo;
      for (double below : {0.1, 0.03, 0.01, 0.006, 0.003, 0.001}) {
        const double T = lo - below;
        const Sat at = saturation(true, T, kph, z);
        ++points;
        if (at.ierr != 0) {
          if (++misses <= 5)
            ADD_FAILURE() << label << " " << (kph == 1 ? "bubble" : "dew") << " point at " << T
                          << " K (" << below << " K below the end): " << at.ierr;
          continue;
        }
        const Sat back = saturation(false, at.p, kph, z);
        const bool same = back.ierr == 0 && std::fabs(back.T - T) <= 2e-7 * T;
        const bool other = back.ierr == 0 && !same &&
                           std::fabs(saturation(true, back.T, kph, z).p - at.p) <= 1e-7 * at.p;
        if (!same && !other && ++misses <= 5)
          ADD_FAILURE() << label << " " << (kph == 1 ? "bubble" : "dew") << " point at " << T
                        << " K, " << at.p << " kPa: SATP answered " << back.ierr << ", " << back.T
                        << " K";
      }
    }
    for (double below : {0.03, 0.003}) {
      const double T = std::min(end[0], end[1]) - below;
      const Sat b = saturation(true, T, 1, z), d = saturation(true, T, 2, z);
      if (b.ierr != 0 || d.ierr != 0) continue; // counted above
      const Answer s = flashOf(Givens::TP, T, 0.5 * (b.p + d.p), z);
      const Answer r = flashOf(Givens::PH, s.p, s.h, z);
      ++points;
      if ((s.ierr != 0 || r.ierr != 0 || !(std::fabs(r.T - T) <= 1e-6 * T)) && ++misses <= 5)
        ADD_FAILURE() << label << " split at " << T << " K, " << s.p << " kPa: TP " << s.ierr
                      << ", PH answered " << r.ierr << ", " << r.T << " K";
    }
  }
  EXPECT_EQ(points, 56);
  EXPECT_EQ(misses, 0);
}

namespace {

// The answer's own values of its two givens agree with them: to a millionth
// (h to a millionth of R T, s of R near 0; a pressure also to `pressure` of
// it, what a compressed liquid's density resolves).
bool readsBack(Givens g, double a, double b, const Answer& r, double pressure = 1e-6) {
  auto near = [](double v, double given, double tolerance) {
    return std::fabs(v - given) <= tolerance;
  };
  auto same = [&](double v, double given) { return near(v, given, 1e-6 * std::fabs(given)); };
  auto h = [&](double v, double given) {
    return near(v, given, 1e-6 * std::max(std::fabs(given), kR * r.T));
  };
  auto s = [&](double v, double given) {
    return near(v, given, 1e-6 * std::max(std::fabs(given), kR));
  };
  auto p = [&](double v, double given) { return near(v, given, pressure * std::fabs(given)); };
  if (r.ierr != 0) return false;
  switch (g) {
  case Givens::TP:
    return same(r.T, a) && p(r.p, b);
  case Givens::PH:
    return p(r.p, a) && h(r.h, b);
  case Givens::PS:
    return p(r.p, a) && s(r.s, b);
  case Givens::PD:
    return p(r.p, a) && same(r.D, b);
  case Givens::TD:
    return same(r.T, a) && same(r.D, b);
  case Givens::DH:
    return same(r.D, a) && h(r.h, b);
  case Givens::DS:
    return same(r.D, a) && s(r.s, b);
  }
  return false;
}

} // namespace

// The split of a temperature in the last millikelvin and a half below the
// end of the blends' mixtures' curves, at pressures across the glide (a
// fraction w of the way from the bubble to the dew pressure): each is
// answered two-phase, its vapour fraction rising as the pressure falls, and
// asked by every other pair it is answered with both givens read back (the
// flash of its pressure and enthalpy also with its temperature). Where the
// density or enthalpy of the split is flat across the glide, any state of
// both givens is the answer. (Newton's method on the split of a vapour
// fraction far from the last one that settled landed on two phases of
// almost one density there, and the splits nearer the bubble pressure were
// refused, 249; the flashes of T with D, of p with h, s or D and of D with h
// or s then refused splits whose measure, settled only to the equations'
// tolerance, jumped across the root: 249. R-507A's split 0.3 mK below the
// end at w 0.55 was refused by T with D and by D with h or s, 249, where
// each split across the glide was followed from the bubble point alone.)
TEST(EveryPair, SplitsAcrossTheGlideInTheLastMillikelvinsOfTheCurves) {
  const std::vector<Givens> all = {Givens::PH, Givens::PS, Givens::PD,
                                   Givens::TD, Givens::DH, Givens::DS};
  const struct {
    const Fluid& fluid;
    std::vector<Givens> pairs;
  } rows[] = {{kBlendMixtures[0], all},
              {kBlendMixtures[1], all},
              {kBlendMixtures[2], all},
              {kBlendMixtures[3], all}};
  int points = 0, asked = 0, misses = 0;
  for (const auto& row : rows) {
    ASSERT_EQ(setup(row.fluid.files), 0);
    const Z z = row.fluid.z;
    const std::string label = row.fluid.files[0] + "+" + row.fluid.files[1] + " mixture";
    // The lower end of the two curves, to a ten-millionth of a kelvin.
    const double end = std::min(endOfCurve(1, z, 1e-7), endOfCurve(2, z, 1e-7));
    for (double below : {1.3e-3, 3e-4}) {
      const double T = end - below;
      const Sat b = saturation(true, T, 1, z), d = saturation(true, T, 2, z);
      ASSERT_EQ(b.ierr, 0);
      ASSERT_EQ(d.ierr, 0);
      double lastQ = 0;
      for (double w : {0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.55, 0.6, 0.75, 0.9}) {
        const double p = b.p + w * (d.p - b.p);
        const Answer s = flashOf(Givens::TP, T, p, z);
        ++points;
        if (!(s.ierr == 0 && s.q > lastQ && s.q < 1)) {
          if (++misses <= 5)
            ADD_FAILURE() << label << " at " << T << " K (" << below << " K below the end), " << p
                          << " kPa (w " << w << "): TP " << s.ierr << " q " << s.q;
          continue;
        }
        lastQ = s.q;
        for (Givens g : row.pairs) {
          const double a = g == Givens::TD ? s.T : g == Givens::DH || g == Givens::DS ? s.D : s.p;
          const double v = g == Givens::PH || g == Givens::DH   ? s.h
                           : g == Givens::PS || g == Givens::DS ? s.s
                                                                : s.D;
          const Answer r = flashOf(g, a, v, z);
          ++asked;
          const bool ok =
              readsBack(g, a, v, r) && (g != Givens::PH || std::fabs(r.T - T) <= 1e-6 * T);
          if (!ok && ++misses <= 5)
            ADD_FAILURE() << label << " at " << T << " K (" << below << " K below the end), " << p
                          << " kPa (w " << w << ", q " << s.q << ") by " << name(g) << ": "
                          << r.ierr << ", " << r.T << " K, " << r.p << " kPa, " << r.D << " mol/L";
        }
      }
    }
  }
  EXPECT_EQ(points, 80);
  EXPECT_EQ(asked, 480);
  EXPECT_EQ(misses, 0);
}

// The edges of a pure fluid's range, each state made by the library itself
// and asked by the pairs that refused it: in the last ten-thousandth of a
// kelvin below the end of the saturation curve (where the saturated liquid
// and vapour differ by less than the percent that sets two phases apart and
// the flash of T and D gives the equation's own states, three roots of an
// isobar a hair apart in pressure), the states of the saturated liquid's,
// the middle and the saturated vapour's density by the flashes of T with p
// and of p with h, s and D; a few thousandths of a kelvin below the end, the
// state of T and a millionth below the bubble pressure, where no liquid root
// is left (once 201 from the flash of T and p); the saturated liquid at the
// triple point, whose own pressure lies below the triple-point pressure
// within what its density resolves, by p with h and s (once 1, "below the
// lower limit"); and a vapour a kelvin or two above the saturation
// temperature of a pressure far below a kilopascal, by PHFL1 (once 201:
// its vapour root at the saturation temperature lay a hair on the liquid's
// side of the saturation curve's vapour density). Each is answered with
// its givens read back.
TEST(EveryPair, EdgesOfThePureFluidsRanges) {
  const struct End {
    const char* name;
    double Tend; // end of the saturation curve, K
  } ends[] = {{"r22", 369.2950000080},  {"r134a", 374.2119665850}, {"r143a", 345.8570008679},
              {"r125", 339.1772824561}, {"r32", 351.2550004494},   {"r290", 369.8900089510},
              {"r744", 304.1282000030}};
  int asked = 0, wrong = 0;
  auto ask = [&](const std::string& label, Givens g, double a, double b, Z z, double pressure) {
    const Answer r = flashOf(g, a, b, z);
    ++asked;
    if (!readsBack(g, a, b, r, pressure) && ++wrong <= 12)
      ADD_FAILURE() << label << ": " << name(g) << "(" << a << ", " << b << ") answered " << r.ierr
                    << ": " << r.T << " K, " << r.p << " kPa, " << r.D << " mol/L, h " << r.h
                    << ", s " << r.s;
  };
  for (const End& e : ends) {
    ASSERT_EQ(setup({e.name}), 0);
    const Z z{1.0};
    for (double below : {1e-4, 5e-5, 2e-5}) {
      const double T = e.Tend - below;
      const Sat b = saturation(true, T, 1, z), d = saturation(true, T, 2, z);
      ASSERT_EQ(b.ierr, 0) << e.name << " " << T;
      ASSERT_EQ(d.ierr, 0) << e.name << " " << T;
      for (double D : {b.Dl, 0.5 * (b.Dl + d.Dv), d.Dv}) {
        const Answer s = flashOf(Givens::TD, T, D, z);
        ASSERT_EQ(s.ierr, 0) << e.name << " " << T << " K " << D << " mol/L";
        const std::string label = std::string(e.name) + " " + std::to_string(below) +
                                  " K below the end, D " + std::to_string(D);
        ask(label, Givens::TP, s.T, s.p, z, 1e-6);
        ask(label, Givens::PD, s.p, s.D, z, 1e-6);
        ask(label, Givens::PH, s.p, s.h, z, 1e-6);
        ask(label, Givens::PS, s.p, s.s, z, 1e-6);
      }
    }
    // No liquid root a millionth below the bubble pressure: the vapour.
    const double T = e.Tend - 0.003;
    const Sat b = saturation(true, T, 1, z);
    ASSERT_EQ(b.ierr, 0);
    const Answer s = flashOf(Givens::TP, T, b.p * (1 - 1e-6), z);
    ++asked;
    if (s.ierr != 0 && ++wrong <= 12)
      ADD_FAILURE() << e.name << " TP(" << T << ", " << b.p * (1 - 1e-6) << ") " << s.ierr;
    if (s.ierr == 0) {
      const std::string label = std::string(e.name) + " a millionth below pb 3 mK below the end";
      ask(label, Givens::PH, s.p, s.h, z, 1e-6);
      ask(label, Givens::PD, s.p, s.D, z, 1e-6);
      ask(label, Givens::TD, s.T, s.D, z, 1e-6);
    }
  }
  // The saturated liquid at the triple point (and a ten-thousandth of a
  // kelvin above it), by p with h and s, its pressure to what it resolves.
  for (const char* fluid : {"r22", "r134a", "r143a", "r125", "r290", "r717"}) {
    ASSERT_EQ(setup({fluid}), 0);
    const Z z{1.0};
    std::ifstream in(bin(std::string(fluid) + ".fld"));
    double Ttp = 0;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("triple ", 0) == 0) Ttp = std::stod(line.substr(7));
    const std::string label = std::string(fluid) + " saturated liquid at the triple point";
    for (double above : {0.0, 1e-4}) {
      const Sat b = saturation(true, Ttp + above, 1, z);
      ASSERT_EQ(b.ierr, 0) << fluid;
      const Answer s = flashOf(Givens::TD, Ttp + above, b.Dl, z);
      ASSERT_EQ(s.ierr, 0);
      ask(label, Givens::PH, s.p, s.h, z, 1e-2);
      ask(label, Givens::PS, s.p, s.s, z, 1e-2);
    }
    // The liquid the flash of T and p gives a millionth below the
    // triple-point pressure.
    const Sat b = saturation(true, Ttp, 1, z);
    const Answer s = flashOf(Givens::TP, Ttp, b.p * (1 - 1e-6), z);
    ASSERT_EQ(s.ierr, 0) << fluid;
    ask(label + ", a millionth below its pressure", Givens::PH, s.p, s.h, z, 1e-6);
    ask(label + ", a millionth below its pressure", Givens::PS, s.p, s.s, z, 1e-6);
  }
  // Vapours at pressures far below a kilopascal, by PHFL1 (kph 2).
  const struct Vapour {
    const char* name;
    double T, p;
  } vapours[] = {{"r290", 92.5809375, 1e-6},
                 {"r290", 92.5809375, 1.5848931924611141e-06},
                 {"r22", 121.158375, 0.0011319038078606669},
                 {"r22", 126.58675, 0.0011319038078606669},
                 {"r32", 140.07325, 0.075909148183544439}};
  for (const Vapour& v : vapours) {
    ASSERT_EQ(setup({v.name}), 0);
    Z z{1.0};
    const Answer s = flashOf(Givens::TP, v.T, v.p, z);
    ASSERT_EQ(s.ierr, 0);
    ASSERT_GT(s.q, 1);
    double p = s.p, h = s.h, t = 0, d = 0, back = 0;
    std::int32_t kph = 2, ierr = -1, l = lnw::refprop::kErrLength;
    char herr[lnw::refprop::kErrLength];
    PHFL1dll(&p, &h, z.data(), &kph, &t, &d, &ierr, herr, &l);
    ++asked;
    if (ierr == 0) ENTHALdll(&t, &d, z.data(), &back);
    if ((ierr != 0 || std::fabs(t - s.T) > 1e-6 * s.T ||
         std::fabs(back - s.h) > 1e-6 * std::max(std::fabs(s.h), kR * s.T)) &&
        ++wrong <= 12)
      ADD_FAILURE() << v.name << " vapour PHFL1(" << p << ", " << h << ", 2) " << ierr << " T " << t
                    << " for " << s.T;
  }
  EXPECT_EQ(asked, 7 * (9 * 4 + 4) + 6 * 3 * 2 + 5);
  EXPECT_EQ(wrong, 0);
}

namespace {

// PHFL1 of p and h in the phase kph answers the state of temperature T and
// enthalpy h (to a millionth).
bool phfl1Answers(double p, double h, std::int32_t kph, double T, Z z, std::string& what) {
  double t = 0, d = 0, back = 0;
  std::int32_t ierr = -1, l = lnw::refprop::kErrLength;
  char herr[lnw::refprop::kErrLength];
  PHFL1dll(&p, &h, z.data(), &kph, &t, &d, &ierr, herr, &l);
  if (ierr == 0) ENTHALdll(&t, &d, z.data(), &back);
  what = std::to_string(ierr) + " T " + std::to_string(t);
  return ierr == 0 && std::fabs(t - T) <= 1e-6 * T &&
         std::fabs(back - h) <= 1e-6 * std::max(std::fabs(h), kR * T);
}

// The end of the pure fluid's curve set up (between 300 and 420 K), by the
// bubble point's refusal: bisection of steps at most, or to the resolution
// of a double.
double endOfPureCurve(const Z& z, int steps = 60) {
  double lo = 300, hi = 420;
  for (int it = 0; it < steps && lo < 0.5 * (lo + hi) && 0.5 * (lo + hi) < hi; ++it)
    ((saturation(true, 0.5 * (lo + hi), 1, z).ierr == 0) ? lo : hi) = 0.5 * (lo + hi);
  return lo;
}

} // namespace

// The liquid that the flash of T and p gives exactly a millionth below the
// bubble pressure, in the last kelvin below the end of the curves of pure
// fluids and blends, is answered as that liquid by every other flash and by
// PHFL1 (kph 1): the band's last temperature is the one the flash of T and
// p's own test puts there, and its last liquid is taken to the density
// solvers' rounding. (Once the flashes of D with h or s refused it or ended
// on the split beside it, the flash of p and D and PHFL1 found no liquid:
// the inverted bubble curve and the liquid solved from another start put
// the band's edge a rounding to the other side.) And within a tenth of a
// kelvin of the end of R-410A's and R-507A's curves, where the blends'
// saturated phases are not apart and every flash answers one phase, PHFL1
// answers that phase whichever phase is asked (once 201).
TEST(EveryPair, EdgeOfTheLiquidBelowTheBubblePressure) {
  const struct Row {
    const char* name;
    double T;
  } rows[] = {{"r22", 368.343000008},  {"r22", 368.346000008},   {"r125", 338.444282456},
              {"r717", 404.563999973}, {"r404a", 344.270537353}, {"r404a", 344.276537353},
              {"r410a", 343.495},      {"r507a", 343.1}};
  int asked = 0, wrong = 0;
  for (const Row& row : rows) {
    ASSERT_EQ(setup({row.name}), 0);
    const Z z{1.0};
    const Sat b = saturation(true, row.T, 1, z);
    ASSERT_EQ(b.ierr, 0);
    const Answer s = flashOf(Givens::TP, row.T, b.p * (1 - 1e-6), z);
    ASSERT_EQ(s.ierr, 0) << row.name << " " << row.T;
    ASSERT_LT(s.q, 0) << row.name << " " << row.T;
    const std::string label = std::string(row.name) + " liquid at " + std::to_string(row.T) + " K";
    wrong += askEveryPair(s, z, label, {}, false, Givens::TP);
    asked += 6;
    std::string what;
    ++asked;
    if (!phfl1Answers(s.p, s.h, 1, s.T, z, what) && ++wrong <= 10)
      ADD_FAILURE() << label << ": PHFL1 " << what;
  }
  // One phase close to the end of the blends' curves, asked in either phase.
  const struct OnePhase {
    const char* name;
    double T, share; // share of the way from the bubble to the dew pressure
  } ones[] = {{"r410a", 344.476, 1e-9},
              {"r410a", 344.476, 0.5},
              {"r507a", 343.664, 1e-9},
              {"r507a", 343.665, 0.5}};
  for (const OnePhase& o : ones) {
    ASSERT_EQ(setup({o.name}), 0);
    const Z z{1.0};
    const Sat b = saturation(true, o.T, 1, z), d = saturation(true, o.T, 2, z);
    ASSERT_EQ(b.ierr, 0);
    ASSERT_EQ(d.ierr, 0);
    const Answer s = flashOf(Givens::TP, o.T, b.p - o.share * (b.p - d.p), z);
    ASSERT_EQ(s.ierr, 0);
    ASSERT_TRUE(s.q < 0 || s.q > 1) << o.name << " " << o.T;
    for (std::int32_t kph : {1, 2}) {
      std::string what;
      ++asked;
      if (!phfl1Answers(s.p, s.h, kph, s.T, z, what) && ++wrong <= 10)
        ADD_FAILURE() << o.name << " one phase at " << o.T << " K: PHFL1 kph " << kph << " "
                      << what;
    }
  }
  EXPECT_EQ(asked, 8 * 7 + 4 * 2);
  EXPECT_EQ(wrong, 0);
}

// Where the saturation curves' fit meets the equation a hair from its end:
// a pure fluid's bubble pressure a couple of ten-thousandths of a kelvin
// below the end, whose liquid search finds no root on the liquid's branch
// (once 201: the curve's saturated liquid is that state, reading p back),
// asked by the flash of T and p; and the R-507A and R-410A blends a few
// hundredths of a kelvin below the end of their curves, where the phases
// of T lie just over the percent apart but those of the pressures across
// the glide do not, and the flash of T and p answers one phase: the states
// of densities across that glide by the flash of T and D, and the bubble
// liquid's by D with h and s (once 249: the split of those pressures is
// none).
TEST(EveryPair, WhereTheCurvesFitMeetsTheirEnd) {
  int asked = 0, wrong = 0;
  auto ask = [&](const std::string& label, Givens g, double a, double b, Z z) {
    const Answer r = flashOf(g, a, b, z);
    ++asked;
    if (!readsBack(g, a, b, r) && ++wrong <= 10)
      ADD_FAILURE() << label << ": " << name(g) << "(" << a << ", " << b << ") answered " << r.ierr;
  };
  for (const char* fluid : {"r134a", "r143a", "r290"}) {
    ASSERT_EQ(setup({fluid}), 0);
    const Z z{1.0};
    // The end of the curve, to 1e-10 K.
    const double lo = endOfPureCurve(z);
    const double T = lo - 2e-4;
    const Sat b = saturation(true, T, 1, z);
    ASSERT_EQ(b.ierr, 0);
    ask(std::string(fluid) + " bubble pressure 2e-4 K below the end", Givens::TP, T, b.p, z);
  }
  const struct Blend {
    const char* name;
    double T;
  } blends[] = {{"r507a", 343.687}, {"r507a", 343.700}, {"r410a", 344.47}};
  for (const Blend& bl : blends) {
    ASSERT_EQ(setup({bl.name}), 0);
    const Z z{1.0};
    const Sat b = saturation(true, bl.T, 1, z), d = saturation(true, bl.T, 2, z);
    ASSERT_EQ(b.ierr, 0);
    ASSERT_EQ(d.ierr, 0);
    const std::string label = std::string(bl.name) + " at " + std::to_string(bl.T) + " K";
    for (double q : {0.25, 0.5, 0.75})
      ask(label, Givens::TD, bl.T, 1 / ((1 - q) / b.Dl + q / d.Dv), z);
    const Answer s = flashOf(Givens::TD, bl.T, b.Dl, z);
    ASSERT_EQ(s.ierr, 0) << label;
    ask(label, Givens::DH, s.D, s.h, z);
    ask(label, Givens::DS, s.D, s.s, z);
  }
  EXPECT_EQ(asked, 3 + 3 * 5);
  EXPECT_EQ(wrong, 0);
}

// The liquid the flash of T and p gives a millionth below the bubble
// pressure, a few thousandths of a kelvin below the end of a pure fluid's
// curve: along its isochore the split of a slightly higher temperature has
// the same h or s to a few millionths, and the flashes of D with h and s
// answer the liquid itself, not that split.
TEST(EveryPair, LiquidJustBelowTheBubblePressureByDensityWithHOrS) {
  // Kelvins below the end of the curve where that liquid exists (closer to
  // the end its spinodal lies above the millionth).
  const struct {
    const char* fluid;
    double below[2];
  } cases[] = {{"r125", {0.0044, 0.005}}, {"r134a", {0.005, 0.0056}}, {"r143a", {0.005, 0.0058}},
               {"r22", {0.005, 0.006}},   {"r290", {0.0062, 0.0078}}, {"r32", {0.004, 0.0046}},
               {"r744", {0.0044, 0.0058}}};
  int asked = 0, wrong = 0;
  for (const auto& c : cases) {
    const char* fluid = c.fluid;
    ASSERT_EQ(setup({fluid}), 0);
    const Z z{1.0};
    // The end of the curve, to 1e-10 K.
    const double lo = endOfPureCurve(z);
    for (double below : c.below) {
      const double T = lo - below;
      const Sat b = saturation(true, T, 1, z);
      ASSERT_EQ(b.ierr, 0);
      const Answer s = flashOf(Givens::TP, T, b.p * (1 - 1e-6), z);
      ASSERT_EQ(s.ierr, 0) << fluid << " at " << T << " K";
      ASSERT_LT(s.q, 0) << fluid << " at " << T << " K";
      for (Givens g : {Givens::DH, Givens::DS}) {
        const Answer r = flashOf(g, s.D, g == Givens::DH ? s.h : s.s, z);
        ++asked;
        if ((r.ierr != 0 || !(r.q < 0) || !(std::fabs(r.T - T) <= 1e-7 * T)) && ++wrong <= 10)
          ADD_FAILURE() << fluid << " liquid at " << T << " K, " << s.D << " mol/L: " << name(g)
                        << " answered " << r.ierr << ", " << r.T << " K, q " << r.q;
      }
    }
  }
  EXPECT_EQ(asked, 7 * 2 * 2);
  EXPECT_EQ(wrong, 0);
}

// The blends' liquids at their 200 K lower limit: the saturated liquid
// there, a liquid a billionth denser than the saturated liquid's density
// made by the flash of T and D, and the liquids the flash of T and p gives a
// billionth and a millionth below the bubble pressure, each answered by
// every pair (the pressure to 1e-4) and by PHFL1 in the liquid (once 142:
// the bubble point of their pressures lies a rounding or a millionth below
// the lower limit, and the saturated liquid of p was asked with the limit's
// check).
TEST(EveryPair, BlendsLiquidsAtTheirLowerLimit) {
  const char* const blends[] = {"r404a", "r407c", "r410a", "r507a"};
  constexpr double kLower = 200.0;
  int asked = 0, wrong = 0;
  for (const char* name : blends) {
    ASSERT_EQ(setup({name}), 0) << name;
    const Z z{1.0};
    const Sat b = saturation(true, kLower, 1, z);
    ASSERT_EQ(b.ierr, 0) << name;
    const struct Made {
      const char* what;
      Givens g;
      double a, b;
    } made[] = {
        {"saturated liquid", Givens::TD, kLower, b.Dl},
        {"liquid a billionth denser", Givens::TD, kLower, b.Dl * (1 + 1e-9)},
        {"liquid a billionth below the bubble pressure", Givens::TP, kLower, b.p * (1 - 1e-9)},
        {"liquid a millionth below the bubble pressure", Givens::TP, kLower, b.p * (1 - 1e-6)}};
    for (const Made& m : made) {
      const Answer s = flashOf(m.g, m.a, m.b, z);
      ASSERT_EQ(s.ierr, 0) << name << " " << m.what;
      const std::string label = std::string(name) + " " + m.what + " at " + std::to_string(kLower);
      // (The liquid's pressure from its density and temperature moves by a
      // millionth with T moved by a hundred-millionth of a kelvin.)
      wrong += askEveryPair(s, z, label, {1e-4}, false, m.g);
      asked += 6;
      std::string what;
      ++asked;
      if (!phfl1Answers(s.p, s.h, 1, s.T, z, what) && ++wrong <= 10)
        ADD_FAILURE() << label << ": PHFL1 " << what;
    }
  }
  EXPECT_EQ(asked, 4 * 4 * 7);
  EXPECT_EQ(wrong, 0);
}

// States of the blends a hair below the end of their curves that the flash
// of T and D gives as one phase although their temperature lies inside the
// glide of their pressure (within a millikelvin of the curves' end, where
// the split is not a percent apart or the density is the liquid's a
// millionth below the bubble pressure), answered by PHFL1 in that phase
// (once 201: the phase ends at its saturated state of p, and the flash of p
// and h gives the split).
TEST(EveryPair, BlendsOnePhaseInsideTheGlideAtTheEndOfTheirCurves) {
  const struct Case {
    const char* blend;
    double T, D;
    std::int32_t kph;
  } cases[] = {{"r404a", 345.264437353, 4.95634541026, 1},
               {"r407c", 358.539700842, 6.78413254174, 1},
               {"r507a", 343.664, 4.56659594442, 2}};
  for (const Case& c : cases) {
    ASSERT_EQ(setup({c.blend}), 0) << c.blend;
    const Z z{1.0};
    const Answer s = flashOf(Givens::TD, c.T, c.D, z);
    ASSERT_EQ(s.ierr, 0) << c.blend;
    ASSERT_TRUE(c.kph == 1 ? s.q < 0 : s.q > 1) << c.blend << " q " << s.q;
    std::string what;
    EXPECT_TRUE(phfl1Answers(s.p, s.h, c.kph, s.T, z, what))
        << c.blend << " at " << c.T << " K, " << c.D << " mol/L: PHFL1 (kph " << c.kph << ") "
        << what;
  }
}

// The last hair below the end of a pure fluid's curve, at or just above its
// end pressure: the states of the flash of T and D there (the equation's
// own, its saturated phases not apart) from the saturated densities of T, a
// billionth either side of them and the middle between, and of T and p a
// billionth above the bubble and dew pressures, each by p with h and with s
// (the search along the isobar ended on its jump across the equation's loop
// there, and with no saturated phases of p to take the loop's state from
// they were refused, 249).
TEST(EveryPair, LastHairBelowTheEndOfThePureFluidsCurvesByPressure) {
  int asked = 0, wrong = 0;
  for (const char* fluid : {"r22", "r125", "r143a", "r290", "r717", "r744"}) {
    ASSERT_EQ(setup({fluid}), 0);
    const Z z{1.0};
    // The end of the curve, to the resolution of a double.
    const double lo = endOfPureCurve(z, 200);
    auto ask = [&](const Answer& s, const std::string& label) {
      for (Givens g : {Givens::PH, Givens::PS}) {
        const double b = g == Givens::PH ? s.h : s.s;
        const Answer r = flashOf(g, s.p, b, z);
        ++asked;
        if (!readsBack(g, s.p, b, r) && ++wrong <= 12)
          ADD_FAILURE() << fluid << " " << label << " at " << s.T << " K: " << name(g) << "(" << s.p
                        << ", " << b << ") answered " << r.ierr << ", " << r.T << " K";
      }
    };
    for (double below : {0.0, 1e-9, 5e-5}) {
      const double T = lo - below;
      const Sat b = saturation(true, T, 1, z), d = saturation(true, T, 2, z);
      ASSERT_EQ(b.ierr, 0) << fluid;
      ASSERT_EQ(d.ierr, 0) << fluid;
      for (double D : {b.Dl, b.Dl * (1 + 1e-9), b.Dl * (1 - 1e-9), 0.5 * (b.Dl + d.Dv),
                       d.Dv * (1 + 1e-9), d.Dv * (1 - 1e-9), d.Dv}) {
        const Answer s = flashOf(Givens::TD, T, D, z);
        ASSERT_EQ(s.ierr, 0) << fluid << " " << T << " K " << D << " mol/L";
        ask(s, "density " + std::to_string(D));
      }
      for (double p : {b.p * (1 + 1e-9), d.p * (1 + 1e-9)}) {
        const Answer s = flashOf(Givens::TP, T, p, z);
        ASSERT_EQ(s.ierr, 0) << fluid << " " << T << " K " << p << " kPa";
        ask(s, "pressure " + std::to_string(p));
      }
    }
  }
  EXPECT_EQ(asked, 6 * 3 * 9 * 2);
  EXPECT_EQ(wrong, 0);
}

// Where the curves' fits meet what the equation resolves: the vapour a
// billionth thinner than the saturated vapour two ten-thousandths of a
// kelvin below the end of the curve, by T and p (once 201: its root fell
// past the curve's fitted vapour density); the liquid a millionth below the
// bubble pressure within a ten-thousandth of a kelvin of the end, by PHFL1
// (once 201: past the band's last liquid root of p); and the saturated
// phases of R-290 far below a kilopascal and of R-22 near its triple point,
// the vapour by p with s and by PHFL1 (kph 2), the liquid by PHFL1 (kph 1)
// (once 249 and 201: the equation's roots there lie a hair beyond the
// curve's fitted densities, and their state beyond the saturation
// temperature of p).
TEST(EveryPair, WhereTheEquationLeavesTheCurvesFit) {
  int asked = 0, wrong = 0;
  auto fail = [&](const std::string& what) {
    if (++wrong <= 12) ADD_FAILURE() << what;
  };
  for (const char* fluid : {"r134a", "r143a", "r290", "r744", "r717", "r32", "r22", "r125"}) {
    ASSERT_EQ(setup({fluid}), 0);
    const Z z{1.0};
    const double lo = endOfPureCurve(z);
    const double T = lo - 2e-4;
    const Sat d = saturation(true, T, 2, z);
    ASSERT_EQ(d.ierr, 0) << fluid;
    const Answer s = flashOf(Givens::TD, T, d.Dv * (1 - 1e-9), z);
    ASSERT_EQ(s.ierr, 0) << fluid;
    const Answer r = flashOf(Givens::TP, s.T, s.p, z);
    ++asked;
    if (!readsBack(Givens::TP, s.T, s.p, r))
      fail(std::string(fluid) + " vapour 0.2 mK below the end: TP answered " +
           std::to_string(r.ierr));
    for (double below : {1e-4, 1e-6, 1e-9}) {
      const Sat b = saturation(true, lo - below, 1, z);
      ASSERT_EQ(b.ierr, 0) << fluid;
      const Answer l = flashOf(Givens::TP, lo - below, b.p * (1 - 1e-6), z);
      ASSERT_EQ(l.ierr, 0) << fluid;
      std::string what;
      ++asked;
      if (!phfl1Answers(l.p, l.h, 1, l.T, z, what))
        fail(std::string(fluid) + " liquid a millionth below pb " + std::to_string(below) +
             " K below the end: PHFL1 " + what);
    }
  }
  const struct Low {
    const char* name;
    std::vector<double> Ts;
  } lows[] = {{"r290", {85.525, 87.4141000597, 89.3032001193, 94.9705002984, 100.637800477}},
              {"r22", {115.73, 120.7813, 122.465066667, 125.8326, 130.8839}}};
  for (const Low& c : lows) {
    ASSERT_EQ(setup({c.name}), 0);
    const Z z{1.0};
    for (double T : c.Ts) {
      const Sat b = saturation(true, T, 1, z), d = saturation(true, T, 2, z);
      ASSERT_EQ(b.ierr, 0) << c.name;
      ASSERT_EQ(d.ierr, 0) << c.name;
      const std::string label = std::string(c.name) + " at " + std::to_string(T) + " K";
      const Answer l = flashOf(Givens::TD, T, b.Dl, z);
      ASSERT_EQ(l.ierr, 0) << label;
      std::string what;
      ++asked;
      if (!phfl1Answers(l.p, l.h, 1, T, z, what)) fail(label + " saturated liquid: PHFL1 " + what);
      for (double D : {d.Dv, d.Dv * (1 - 1e-9)}) {
        const Answer v = flashOf(Givens::TD, T, D, z);
        ASSERT_EQ(v.ierr, 0) << label;
        asked += 2;
        if (!phfl1Answers(v.p, v.h, 2, T, z, what)) fail(label + " vapour: PHFL1 " + what);
        const Answer r = flashOf(Givens::PS, v.p, v.s, z);
        if (!readsBack(Givens::PS, v.p, v.s, r))
          fail(label + " vapour: PS answered " + std::to_string(r.ierr));
      }
    }
  }
  EXPECT_EQ(asked, 8 * 4 + 2 * 5 * 5);
  EXPECT_EQ(wrong, 0);
}
