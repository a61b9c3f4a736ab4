// The service answers only states that exist: through our REFPROP-compatible
// library, a saturation above a mixture's critical point, a density root of
// another phase than the one asked for and the equation's values inside the
// two-phase dome are refused or replaced by the two-phase mixture, for pure
// fluids, pseudo-pure blends and mixtures alike.
#include "RealService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

namespace {

using lnw::propservice::test::calc;
using lnw::propservice::test::Result;

constexpr double kPsiaPerKPa = 1.0 / 6.894757293168361;

// The fluids the service answers through the REFPROP-compatible library, with
// the critical pressure of their fluid files (of a mixture, its components'
// highest), psia.
struct Fluid {
  const char* name;
  double pc;
};
const Fluid kFluids[] = {
    {"r22", 4990.0 * kPsiaPerKPa},
    {"r32", 5782.0 * kPsiaPerKPa},
    {"r125", 3617.7 * kPsiaPerKPa},
    {"r134a", 4059.28 * kPsiaPerKPa},
    {"r143a", 3761.0 * kPsiaPerKPa},
    {"r290", 4251.2 * kPsiaPerKPa},
    {"r717", 11365.0 * kPsiaPerKPa},
    {"r744", 7377.3 * kPsiaPerKPa},
    {"r404a", 3734.8 * kPsiaPerKPa},
    {"r407c", 4631.7 * kPsiaPerKPa},
    {"r507a", 3704.9 * kPsiaPerKPa},
    {"R32,1,R125,1", 5782.0 * kPsiaPerKPa},
    {"R32,23,R125,25,R134a,52", 5782.0 * kPsiaPerKPa},
    {"R125,1,R143a,1", 3761.0 * kPsiaPerKPa},
};

// A request and its answer, for a failure message.
std::string describe(const char* fluid, const char* in1, double v1, const char* in2, double v2,
                     const char* out, const Result& r) {
  std::ostringstream s;
  s << fluid << " " << in1 << "=" << v1 << " " << in2 << "=" << v2 << " " << out << " -> "
    << r.value << " (" << r.code << ")";
  return s.str();
}

} // namespace

// Saturation of the 50/50 (molar) mixture, whose critical point
// lies near 157 F and 680 psia: below it the bubble and dew pressures, above
// it none (the library's 121, saturation temperature at or above the
// critical point), as there is no saturation temperature of 700 psia.
TEST(States, NoMixtureSaturationAboveItsCriticalPoint) {
  const char* mixture = "R32,1,R125,1";
  const struct Case {
    double ts, x;
    bool exists;
  } cases[] = {{100, 0, true},  {150, 0, true},  {150, 1, true},  {155, 0, true},  {158, 0, false},
               {160, 1, false}, {200, 0, false}, {200, 1, false}, {250, 0, false}, {300, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ts) + " F, X " + std::to_string(c.x));
    const Result p = calc(mixture, "TS", c.ts, "X", c.x, "P");
    const Result h = calc(mixture, "TS", c.ts, "X", c.x, "H");
    EXPECT_EQ(p.ok, c.exists) << p.value;
    EXPECT_EQ(h.ok, c.exists) << h.value;
    if (c.exists) {
      EXPECT_LT(p.value, 700);
      EXPECT_LT(std::fabs(h.value), 200);
    } else {
      EXPECT_EQ(p.code, 121);
      EXPECT_EQ(h.code, 121);
    }
  }
  EXPECT_EQ(calc(mixture, "P", 700, "X", 0, "TS").code, 141);
}

// Close to a mixture's critical point its bubble and dew points lie on one
// curve each, up to where they end: at every tenth of a degree over the last
// degrees the liquid's volume rises and the vapour's falls, the saturation
// temperature of the pressure is the given one (while the pressure rises),
// and once refused no higher temperature is answered. (Phases of almost one composition and
// density, 0.1 % apart, the equations' other solution there, are no saturation: they gave a bubble
// pressure 23 psia below its neighbours' and a "vapour" as dense as the liquid.)
TEST(States, MixtureSaturationIsOneCurveUpToItsCriticalPoint) {
  const struct Case {
    const char* mixture;
    double from, to;
  } cases[] = {{"R125,1,R134a,1", 181.5, 183.8}, {"R32,23,R125,25,R134a,52", 186.5, 189.7}};
  for (const Case& c : cases) {
    for (const double x : {0.0, 1.0}) {
      SCOPED_TRACE(std::string(c.mixture) + ", X " + std::to_string(x));
      double lastV = 0, lastP = 0;
      bool ended = false;
      int answered = 0;
      for (int k = 0; c.from + 0.1 * k <= c.to; ++k) {
        const double ts = c.from + 0.1 * k;
        const Result p = calc(c.mixture, "TS", ts, "X", x, "P");
        const Result v = p.ok ? calc(c.mixture, "TS", ts, "X", x, "V") : p;
        if (!p.ok || !v.ok) {
          ended = true;
          continue;
        }
        EXPECT_FALSE(ended) << ts << " F answered above a refused temperature";
        ++answered;
        if (lastV > 0) {
          if (x == 0)
            EXPECT_GT(v.value, lastV) << ts << " F";
          else
            EXPECT_LT(v.value, lastV) << ts << " F";
        }
        // Past the highest bubble pressure (the ternary's, at 189 F) a
        // pressure has two bubble points.
        if (p.value > lastP + 0.1) {
          const Result back = calc(c.mixture, "P", p.value, "X", x, "TS");
          ASSERT_TRUE(back.ok) << ts << " F, " << p.value << " psia: " << back.code;
          EXPECT_NEAR(back.value, ts, 0.01) << p.value << " psia";
        }
        lastV = v.value;
        lastP = p.value;
      }
      EXPECT_GT(answered, 20);
      EXPECT_TRUE(ended);
    }
  }
}

// A compressed liquid has no vapour root: the enthalpy of the vapour there is
// refused with 201 (no density root), while the liquid's is answered.
TEST(States, NoVapourOfACompressedLiquid) {
  const struct Case {
    const char* fluid;
    double t, p;
  } cases[] = {
      {"r32", -119.6, 2804.1},
      {"R32,1,R125,1", -70, 1870.4},
      {"r22", -119.6, 2804.1},
      {"r134a", 0, 1500},
      {"r717", -20, 3000},
      {"r404a", -40, 1500},
      {"R32,23,R125,25,R134a,52", 0, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fluid);
    const Result vapour = calc(c.fluid, "T", c.t, "P", c.p, "HVAP");
    EXPECT_FALSE(vapour.ok) << vapour.value;
    EXPECT_EQ(vapour.code, 201);
    const Result liquid = calc(c.fluid, "T", c.t, "P", c.p, "HLIQ");
    ASSERT_TRUE(liquid.ok) << liquid.code;
    EXPECT_LT(std::fabs(liquid.value), 100);
  }
}

// Inside the dome the state of a temperature and a volume is the two-phase
// mixture of the saturated liquid and vapour: its volume fraction of vapour
// gives the quality by mass, and its enthalpy and entropy lie on the lever
// between those of the saturated phases.
TEST(States, TwoPhaseEnthalpyAndEntropyFromTemperatureAndVolume) {
  for (double t : {-83.2, 40.0}) {
    SCOPED_TRACE(t);
    const Result vl = calc("r22", "T", t, "X", 0, "V"), vv = calc("r22", "T", t, "X", 1, "V");
    const Result hl = calc("r22", "T", t, "X", 0, "H"), hv = calc("r22", "T", t, "X", 1, "H");
    const Result sl = calc("r22", "T", t, "X", 0, "S"), sv = calc("r22", "T", t, "X", 1, "S");
    ASSERT_TRUE(vl.ok && vv.ok && hl.ok && hv.ok && sl.ok && sv.ok);
    for (int k = 1; k <= 13; ++k) {
      // Volumes spread evenly in their logarithm between the two phases'.
      const double v = vl.value * std::pow(vv.value / vl.value, k / 14.0);
      SCOPED_TRACE(v);
      const double x = (v - vl.value) / (vv.value - vl.value);
      const Result h = calc("r22", "T", t, "V", v, "H"), s = calc("r22", "T", t, "V", v, "S");
      const Result p = calc("r22", "T", t, "V", v, "P");
      const Result psat = calc("r22", "TS", t, "X", 0, "P");
      ASSERT_TRUE(h.ok && s.ok && p.ok) << h.code << " " << s.code << " " << p.code;
      EXPECT_NEAR(h.value, hl.value + x * (hv.value - hl.value), 1e-6 * (hv.value - hl.value));
      EXPECT_NEAR(s.value, sl.value + x * (sv.value - sl.value), 1e-6 * (sv.value - sl.value));
      EXPECT_NEAR(p.value, psat.value, 1e-6 * psat.value);
    }
  }
  // A volume of 0 is the ideal-gas limit, below and above the critical
  // temperature: the enthalpy of the dilute gas.
  for (double t : {40.0, 250.0}) {
    const Result h0 = calc("r22", "T", t, "V", 0, "H"), gas = calc("r22", "T", t, "P", 1e-4, "H");
    ASSERT_TRUE(h0.ok && gas.ok) << h0.code << " " << gas.code;
    EXPECT_NEAR(h0.value, gas.value, 1e-3);
  }
}

// A mixture's two-phase states close to its critical point (R-125/R-134a,
// whose saturation ends near 183.5 F) are answered as those further from it:
// the state of T with a volume between the bubble and dew points' lies
// between their pressures and enthalpies, and the state of a bubble pressure
// with an enthalpy between the saturated liquid's and vapour's has a
// temperature between the bubble and dew points'. (The split that starts
// from the ratios of the last one found no vapour density near the bubble
// pressure, 201, nor a liquid near the dew point.)
TEST(States, MixtureTwoPhaseStatesCloseToTheCriticalPoint) {
  const char* mixture = "R125,1,R134a,1";
  int answered = 0;
  for (double t = 175.0; t <= 183.0; t += 1.0) {
    SCOPED_TRACE(t);
    const Result vl = calc(mixture, "T", t, "X", 0, "V"), vv = calc(mixture, "T", t, "X", 1, "V");
    const Result hl = calc(mixture, "T", t, "X", 0, "H"), hv = calc(mixture, "T", t, "X", 1, "H");
    const Result pb = calc(mixture, "TS", t, "X", 0, "P"), pd = calc(mixture, "TS", t, "X", 1, "P");
    ASSERT_TRUE(vl.ok && vv.ok && hl.ok && hv.ok && pb.ok && pd.ok);
    const Result hb = calc(mixture, "P", pb.value, "X", 0, "H");
    const Result hd = calc(mixture, "P", pb.value, "X", 1, "H");
    const Result td = calc(mixture, "P", pb.value, "X", 1, "TS");
    ASSERT_TRUE(hb.ok && hd.ok && td.ok);
    for (double f = 0.05; f < 1.0; f += 0.1) {
      SCOPED_TRACE(f);
      const double v = vl.value * std::pow(vv.value / vl.value, f);
      const Result h = calc(mixture, "T", t, "V", v, "H"), p = calc(mixture, "T", t, "V", v, "P");
      EXPECT_TRUE(h.ok && p.ok) << h.code << " " << p.code;
      if (h.ok && p.ok) {
        ++answered;
        EXPECT_GT(h.value, hl.value);
        EXPECT_LT(h.value, hv.value);
        EXPECT_GT(p.value, pd.value);
        EXPECT_LT(p.value, pb.value);
      }
      const Result tp =
          calc(mixture, "P", pb.value, "H", hb.value + f * (hd.value - hb.value), "T");
      EXPECT_TRUE(tp.ok) << tp.code;
      if (tp.ok) {
        ++answered;
        EXPECT_GT(tp.value, t);
        EXPECT_LT(tp.value, td.value);
      }
    }
  }
  EXPECT_EQ(answered, 180);
}

// Seeded sweep over the fluids of the REFPROP-compatible road: no pressure
// above three times the critical pressure, no enthalpy of a phase outside
// the fluid's range of enthalpies, and the pressure, enthalpy and entropy of
// a temperature and a volume inside the dome between the saturated values.
TEST(States, SweepOfTheFluidsAnswersOnlyStatesThatExist) {
  std::mt19937 random(57);
  auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  auto logUniform = [&](double lo, double hi) {
    return std::exp(uniform(std::log(lo), std::log(hi)));
  };
  int pressures = 0, phases = 0, dome = 0, wrong = 0;
  auto bad = [&](const std::string& what) {
    if (++wrong <= 20) ADD_FAILURE() << what;
  };
  for (const Fluid& f : kFluids) {
    SCOPED_TRACE(f.name);
    // The fluid's enthalpies: from its saturated liquid at -60 F to its
    // dilute gas at 260 F, with a tenth of that span on either side.
    const Result hLow = calc(f.name, "T", -60, "X", 0, "H");
    const Result hHigh = calc(f.name, "T", 260, "P", 0.5, "H");
    ASSERT_TRUE(hLow.ok && hHigh.ok) << hLow.code << " " << hHigh.code;
    const double margin = 0.1 * (hHigh.value - hLow.value);
    for (int n = 0; n < 40; ++n) {
      const double t = uniform(-60, 250);
      // Pressures of saturation and of (T, V) at volumes above the critical
      // volume (at most 0.073 ft3/lb, of R-290).
      const double x = n % 3 == 0 ? 0.0 : n % 3 == 1 ? 1.0 : uniform(0, 1);
      const double v = logUniform(0.1, 50);
      const struct {
        const char *in1, *in2;
        double v1, v2;
      } givens[] = {{"TS", "X", t, x}, {"TS", "T", t, uniform(-60, 250)}, {"T", "V", t, v}};
      for (const auto& g : givens) {
        const Result p = calc(f.name, g.in1, g.v1, g.in2, g.v2, "P");
        if (!p.ok) continue;
        ++pressures;
        if (!(p.value > 0 && p.value <= 3 * f.pc))
          bad(describe(f.name, g.in1, g.v1, g.in2, g.v2, "P", p));
      }
      // The enthalpy of either phase at (T, P), up to ten times the critical
      // pressure (within the range of every fluid's equation).
      const double given = logUniform(1, 10 * f.pc);
      for (const char* out : {"HVAP", "HLIQ"}) {
        const Result h = calc(f.name, "T", t, "P", given, out);
        if (!h.ok) continue;
        ++phases;
        if (!(h.value >= hLow.value - margin && h.value <= hHigh.value + margin))
          bad(describe(f.name, "T", t, "P", given, out, h));
      }
      // Inside the dome at T.
      const Result vl = calc(f.name, "T", t, "X", 0, "V"), vv = calc(f.name, "T", t, "X", 1, "V");
      const Result hl = calc(f.name, "T", t, "X", 0, "H"), hv = calc(f.name, "T", t, "X", 1, "H");
      const Result sl = calc(f.name, "T", t, "X", 0, "S"), sv = calc(f.name, "T", t, "X", 1, "S");
      if (!(vl.ok && vv.ok && hl.ok && hv.ok && sl.ok && sv.ok) || !(vv.value > 1.01 * vl.value))
        continue;
      const double inside = vl.value * std::pow(vv.value / vl.value, uniform(0.01, 0.99));
      const Result h = calc(f.name, "T", t, "V", inside, "H");
      const Result s = calc(f.name, "T", t, "V", inside, "S");
      const Result p = calc(f.name, "T", t, "V", inside, "P");
      const Result pd = calc(f.name, "TS", t, "X", 1, "P"), pb = calc(f.name, "TS", t, "X", 0, "P");
      ++dome;
      if (!p.ok || !pd.ok || !pb.ok || p.value < pd.value * (1 - 1e-6) ||
          p.value > pb.value * (1 + 1e-6))
        bad(describe(f.name, "T", t, "V", inside, "P", p) + " outside " + std::to_string(pd.value) +
            " .. " + std::to_string(pb.value));
      const double dh = 1e-6 * (hv.value - hl.value), ds = 1e-6 * (sv.value - sl.value);
      if (!h.ok || h.value < hl.value - dh || h.value > hv.value + dh)
        bad(describe(f.name, "T", t, "V", inside, "H", h) + " outside " + std::to_string(hl.value) +
            " .. " + std::to_string(hv.value));
      if (!s.ok || s.value < sl.value - ds || s.value > sv.value + ds)
        bad(describe(f.name, "T", t, "V", inside, "S", s) + " outside " + std::to_string(sl.value) +
            " .. " + std::to_string(sv.value));
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(pressures, 700);
  EXPECT_GT(phases, 600);
  EXPECT_GT(dome, 250);
}

namespace {

// A state by its values in the service's codes.
struct State {
  double T, P, H, S, V, X;
  double of(const std::string& code) const {
    return code == "T" || code == "TS" ? T
           : code == "P"               ? P
           : code == "H"               ? H
           : code == "S"               ? S
           : code == "V"               ? V
                                       : X;
  }
};

// The state of T (first) and X, a saturated end whose P has no route, or of
// T and V; its quality is not asked (-1).
bool stateOf(const char* fluid, const char* in1, double v1, const char* in2, double v2, State& s) {
  const bool end = std::string(in2) == "X";
  const Result p = end ? Result{true, 0, 0} : calc(fluid, in1, v1, in2, v2, "P");
  const Result h = calc(fluid, in1, v1, in2, v2, "H"), e = calc(fluid, in1, v1, in2, v2, "S");
  const Result v = end ? calc(fluid, in1, v1, in2, v2, "V") : Result{true, v2, 0};
  s = {v1, p.value, h.value, e.value, v.value, -1};
  return p.ok && h.ok && e.ok && v.ok;
}

} // namespace

// Every route of the service's table gives inside the two-phase dome the
// state that its givens name: for a pure fluid the lever rule between the
// saturated liquid and vapour at T, for a mixture and a blend the library's
// flash of (T, V). Each wanted T, P, H, S, V and X is asked from every pair
// of givens that names the state and has a route for it.
TEST(States, EveryRouteAnswersTheTwoPhaseStateOfItsGivens) {
  const struct Case {
    const char* fluid;
    double t, x;
    bool pure;
  } cases[] = {
      {"r22", 40, 0.1, true},
      {"r22", -40, 0.6, true},
      {"r134a", 100, 0.4, true},
      {"r32", 0, 0.9, true},
      {"r290", 60, 0.3, true},
      {"r717", 20, 0.5, true},
      {"r744", 0, 0.2, true},
      {"r407c", 40, 0.3, false},
      {"r404a", -20, 0.7, false},
      {"R32,0.7,R125,0.3", 30, 0.4, false},
      {"R32,23,R125,25,R134a,52", 60, 0.5, false},
  };
  const char* const wanted[] = {"T", "P", "H", "S", "V", "X"};
  const struct Givens {
    const char *a, *b;
    bool pureOnly; // the pairs of T or TS and X, and P and X: a pure fluid's state
  } pairs[] = {{"P", "H", false}, {"P", "S", false}, {"P", "V", false}, {"T", "V", false},
               {"H", "V", false}, {"S", "V", false}, {"TS", "S", true}, {"T", "X", true},
               {"TS", "X", true}, {"P", "X", true}};
  int checked = 0, wrong = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fluid) + " " + std::to_string(c.t) + " F");
    State s{};
    if (c.pure) {
      State l{}, v{};
      ASSERT_TRUE(stateOf(c.fluid, "T", c.t, "X", 0, l) && stateOf(c.fluid, "T", c.t, "X", 1, v));
      const Result p = calc(c.fluid, "TS", c.t, "X", 0, "P");
      ASSERT_TRUE(p.ok);
      auto lever = [&](double a, double b) { return a + c.x * (b - a); };
      s = {c.t, p.value, lever(l.H, v.H), lever(l.S, v.S), lever(l.V, v.V), c.x};
    } else {
      // A volume inside the dome at T: between the bubble point's liquid and
      // the dew point's vapour.
      const Result vl = calc(c.fluid, "T", c.t, "X", 0, "V"),
                   vv = calc(c.fluid, "T", c.t, "X", 1, "V");
      ASSERT_TRUE(vl.ok && vv.ok);
      ASSERT_TRUE(
          stateOf(c.fluid, "T", c.t, "V", vl.value * std::pow(vv.value / vl.value, c.x), s));
    }
    // The scale of each value: the span between the saturated ends.
    const State scale{1e3, s.P, 100, 0.2, s.V, 1};
    for (const Givens& g : pairs) {
      if (g.pureOnly && !c.pure) continue;
      for (const char* out : wanted) {
        const Result r = calc(c.fluid, g.a, s.of(g.a), g.b, s.of(g.b), out);
        if (r.code == 2044) continue; // no route for this pair
        if (std::string(out) == "X" && s.X < 0) continue;
        ++checked;
        const double tolerance = 1e-5 * scale.of(out);
        if (!r.ok || std::fabs(r.value - s.of(out)) > tolerance) {
          if (++wrong <= 20)
            ADD_FAILURE() << describe(c.fluid, g.a, s.of(g.a), g.b, s.of(g.b), out, r)
                          << ", the state has " << s.of(out);
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(checked, 150);
}

// The outputs of one phase at (P, H): inside the dome, or with H in the
// other phase, there is no state of that phase, which the library's 201
// says (not a temperature beyond a limit, 1 or 2); in their own phase they
// are answered.
TEST(States, NoPhaseOfAPressureAndEnthalpyIsRefusedAsSuch) {
  const struct Case {
    const char* fluid;
    const char* out;
    double f; // H a fraction of the way from the saturated liquid's to the vapour's
    bool exists;
  } cases[] = {
      {"r22", "TLIQ", 0.5, false},          {"r22", "TVAP", 0.5, false},
      {"r22", "SVAP", 0.5, false},          {"r22", "TLIQ", 1.2, false},
      {"r22", "TVAP", -0.2, false},         {"r22", "TLIQ", -0.2, true},
      {"r22", "TVAP", 1.2, true},           {"R32,1,R125,1", "TLIQ", 0.5, false},
      {"R32,1,R125,1", "TVAP", 0.5, false}, {"R32,1,R125,1", "SVAP", -0.2, false},
      {"R32,1,R125,1", "SVAP", 1.2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fluid) + " " + c.out + " " + std::to_string(c.f));
    const Result hl = calc(c.fluid, "P", 100, "X", 0, "H"),
                 hv = calc(c.fluid, "P", 100, "X", 1, "H");
    ASSERT_TRUE(hl.ok && hv.ok);
    const Result r = calc(c.fluid, "P", 100, "H", hl.value + c.f * (hv.value - hl.value), c.out);
    EXPECT_EQ(r.ok, c.exists) << r.code;
    if (!c.exists) {
      EXPECT_EQ(r.code, 201);
    }
  }
}

// Within a few kelvin of a mixture's critical point the state of (T, V) is
// the one whose pressure and enthalpy the isotherm has there, read back by
// the flash of (P, H): R-407C's composition at 181.757 F, where the search of
// the pressure once ended on a jump of the two-phase split (635.2 psia and
// 97.06 Btu/lb for 638.74 and 93.26).
TEST(States, MixtureStateOfTemperatureAndVolumeCloseToTheCriticalPoint) {
  const char* mixture = "R32,0.381109,R125,0.179558,R134A,0.439333";
  const Result p = calc(mixture, "T", 181.757, "V", 0.029268, "P");
  const Result h = calc(mixture, "T", 181.757, "V", 0.029268, "H");
  ASSERT_TRUE(p.ok && h.ok) << p.code << " " << h.code;
  EXPECT_NEAR(p.value, 638.74, 0.05);
  EXPECT_NEAR(h.value, 93.26, 0.05);
  const Result t = calc(mixture, "P", p.value, "H", h.value, "T");
  const Result v = calc(mixture, "P", p.value, "H", h.value, "V");
  ASSERT_TRUE(t.ok && v.ok) << t.code << " " << v.code;
  EXPECT_NEAR(t.value, 181.757, 1e-3);
  EXPECT_NEAR(v.value, 0.029268, 1e-5);
}

// The saturated phases at their own enthalpies: H of P with X 0 and 1 names
// the saturated liquid and vapour, so TLIQ and TVAP of P with that H are
// their temperatures (the bubble and dew points of P) and SVAP the
// vapour's entropy, for every fluid from 0.15 psia to 95 % of its critical
// pressure. (Once refused as beyond the limit of the equation, 1 and 2, on a
// hair between the saturated phase's enthalpy and that of the equation's
// root at its temperature.) H of P with X 1 of R-404A and R-507A is the
// enthalpy of the dew point's vapour density at the bubble temperature,
// inside the dome, which has no vapour (201): only their liquid is asked.
TEST(States, SaturatedPhaseAtItsOwnEnthalpy) {
  int checked = 0, wrong = 0;
  for (const Fluid& f : kFluids) {
    for (const double share : {0.001, 0.003, 0.01, 0.03, 0.1, 0.3, 0.6, 0.95}) {
      const double p = share * f.pc;
      const Result tb = calc(f.name, "P", p, "X", 0, "TS"), td = calc(f.name, "P", p, "X", 1, "TS");
      const Result hl = calc(f.name, "P", p, "X", 0, "H"), hv = calc(f.name, "P", p, "X", 1, "H");
      // Below the triple point's pressure (of R-744) there is no saturation.
      if (!(tb.ok && td.ok && hl.ok && hv.ok)) continue;
      const Result sv = calc(f.name, "T", td.value, "X", 1, "S");
      ASSERT_TRUE(sv.ok) << f.name << " " << td.value << " F";
      const struct {
        const char* out;
        double h, expected, tolerance;
      } asks[] = {{"TLIQ", hl.value, tb.value, 1e-4},
                  {"TVAP", hv.value, td.value, 1e-4},
                  {"SVAP", hv.value, sv.value, 1e-5}};
      const std::string name = f.name;
      for (const auto& a : asks) {
        if ((name == "r404a" || name == "r507a") && a.h == hv.value) continue;
        ++checked;
        const Result r = calc(f.name, "P", p, "H", a.h, a.out);
        if (!r.ok || std::fabs(r.value - a.expected) > a.tolerance) {
          if (++wrong <= 20)
            ADD_FAILURE() << describe(f.name, "P", p, "H", a.h, a.out, r) << ", the phase has "
                          << a.expected;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GE(checked, 270);
}

// R-507A as a mixture of R-125 and R-143a from 6 to 19 psia, where its bubble
// and dew points lie a millionth of their temperature apart and less: every
// state of the dome at (P, H), from the saturated liquid's H to the
// vapour's, gives T, X and S, and the H of its (P, S) is the given one (to a
// millionth of the span).
// (Once every tenth or so was refused, alternating with answered neighbours
// along H.)
TEST(States, MixtureAcrossANarrowGlide) {
  const char* mixture = "R125,0.411840,R143A,0.588160";
  int wrong = 0;
  for (double p = 6; p <= 19; p += 1) {
    const Result hl = calc(mixture, "P", p, "X", 0, "H"), hv = calc(mixture, "P", p, "X", 1, "H");
    const Result tb = calc(mixture, "P", p, "X", 0, "TS"), td = calc(mixture, "P", p, "X", 1, "TS");
    ASSERT_TRUE(hl.ok && hv.ok && tb.ok && td.ok) << p << " psia";
    for (int k = 1; k < 12; ++k) {
      const double h = hl.value + (hv.value - hl.value) * k / 12.0;
      const Result t = calc(mixture, "P", p, "H", h, "T");
      const Result x = calc(mixture, "P", p, "H", h, "X");
      const Result s = calc(mixture, "P", p, "H", h, "S");
      const Result back = s.ok ? calc(mixture, "P", p, "S", s.value, "H") : Result{false, 0, -1};
      const bool good = t.ok && x.ok && s.ok && back.ok && t.value >= tb.value - 1e-6 &&
                        t.value <= td.value + 1e-6 && x.value >= 0 && x.value <= 1 &&
                        std::fabs(x.value - k / 12.0) < 0.01 &&
                        std::fabs(back.value - h) < 1e-6 * (hv.value - hl.value);
      if (!good && ++wrong <= 10)
        ADD_FAILURE() << describe(mixture, "P", p, "H", h, "T", t) << ", X " << x.value << " ("
                      << x.code << "), S " << s.value << " (" << s.code << "), H back "
                      << back.value;
    }
  }
  EXPECT_EQ(wrong, 0);
}
