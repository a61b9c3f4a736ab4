// The transport and surface-tension forms of every refrigerant that has them,
// each evaluated here on its own from the published formula in double
// precision at three temperatures and compared with the library's single-
// and double-precision routines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Correlations.h"
#include "TestSupport.h"
#include "TransportFittedRows.h"

using namespace lnw::fluvap;
using lnw::fluvap::test::fixed;
using lnw::fluvap::test::select;

namespace {

// Prop names the library routine a Form is checked against. Its enumerator order must match
// kPropNames, because PrintTo indexes that array by the enum's integer value.
enum class Prop { VISLX, VISVX, CLX, CSGX, SIGX };
const char* const kPropNames[] = {"VISLX", "VISVX", "CLX", "CSGX", "SIGX"};

// Fahrenheit to Rankine. tk divides that by 1.8 for kelvin, and tc scales by a rounded 5/9 for
// Celsius, so at 32 F they give 491.67, 273.15 and about 0.
double tr(double t) { return t + 459.67; }
double tk(double t) { return tr(t) / 1.8; }
double tc(double t) { return (t - 32.0) * 0.5555556; }

// Components of the mixing forms.
double muA(double k) {
  // muA, muB and muC are liquid-viscosity components that the blend forms below combine through
  // their logarithms. muA and muC take kelvin and muB takes Rankine, as their callers pass them.
  return std::pow(10.0, 550.807 / k - 5.35949 + 0.0172998 * k - 2.8097e-05 * k * k);
}
double muB(double r) { return std::exp(57.654 / r + 1.9199 - 0.00495133 * r) / 2.41909; }
double muC(double k) { return 21804076.0 / std::pow(k, 3.3359); }
// kA, kB and kC are liquid-conductivity components of the blend CLX forms. kA and kB take
// Fahrenheit directly, while kC first converts to Celsius.
double kA(double t) { return 0.09322 - 0.00026 * t; }
double kB(double t) { return 0.040817 - 9.9189e-05 * t; }
double kC(double t) { return (0.08978 - 0.000555 * tc(t)) * 0.57816; }
double sA(double t) { return 13.266 - 0.097975 * t + 0.00011297 * t * t; }
double sB(double t) { return 5.7082299 - 0.043480087 * t + 4.0011169e-05 * t * t; }
double sC(double t) {
  return 9.920537 - 0.06461575 * t - 1.28714146e-05 * t * t - 3.15424074e-07 * t * t * t +
         2.98013636e-09 * t * t * t * t;
}
// Falls to zero where tr(t) reaches 673.57 R, which is 213.9 F. Refrigerant 15 uses sD alone, and
// refrigerant 20 mixes it with sC and sB.
double sD(double t) { return 60.8 * std::pow(1.0 - tr(t) / 673.57, 1.26); }
// Scales a power of the temperature ratio tk(t)/tcrit. For refrigerant 21 at 32 F: 273.15/345.65 =
// 0.7903, so the base is 0.5124*0.7903 - 0.0517 = 0.3532, its 0.82 power is 0.426, and times
// 0.069523 that gives about 0.0296, the printed VISVX value.
double dilute(double scale, double t, double tcrit) {
  return scale * std::pow(0.5124 * tk(t) / tcrit - 0.0517, 0.82);
}
double linear(double a, double b, double t) { return a * t + b; }
double quadratic(double c0, double c1, double c2, double t) { return c0 + c1 * t + c2 * t * t; }
// The denominator is f0/x^3 + f1/x^2 + f2/x + f3 with x in kelvin, evaluated in nested form.
double rootForm(double f0, double f1, double f2, double f3, double t) {
  const double x = tk(t);
  return std::sqrt(x) / (((f0 / x + f1) / x + f2) / x + f3) * 0.577789;
}

// Pairs a refrigerant number and property with a double-precision reference formula that takes a
// temperature in F.
struct Form {
  int number;
  Prop prop;
  std::function<double(double)> value;
  // When false, only the single-precision routine is compared.
  bool doubleTwin; // the double-precision routine holds the same constants
};

// Lets gtest name each instance by refrigerant and property in its output, rather than printing
// the struct's bytes.
void PrintTo(const Form& f, std::ostream* os) {
  *os << pureName(f.number) << " " << kPropNames[static_cast<int>(f.prop)];
}

std::vector<Form> forms() {
  std::vector<Form> v;
  // twin defaults to true, so only forms passed an explicit false skip the double-precision
  // comparison.
  const auto add = [&v](int n, Prop p, std::function<double(double)> f, bool twin = true) {
    v.push_back({n, p, std::move(f), twin});
  };
  // RAY20, RAZ20, RAZ50 and RHP62: mixing forms.
  add(21, Prop::VISLX, [](double t) {
    return std::exp(0.6974 * std::log(muA(tk(t))) + 0.3023 * std::log(muB(tr(t))) + 0.09864) *
           2.4193549;
  });
  add(19, Prop::VISLX, [](double t) {
    return std::exp(0.7759 * std::log(muA(tk(t))) + 0.2241 * std::log(muB(tr(t))) - 0.065) *
           2.4193549;
  });
  add(12, Prop::VISLX, [](double t) {
    return std::exp(0.58813 * std::log(muC(tk(t))) + 0.41187 * std::log(muB(tr(t))) - 0.09174035) *
           2.4193549;
  });
  // Refrigerant 20 uses Celsius polynomials rather than mixing components.
  add(20, Prop::VISLX, [](double t) {
    const double c = tc(t);
    return (180.7 - 2.46 * c + 0.0202 * c * c - 0.0001377 * c * c * c) * 0.0024192;
  });
  add(21, Prop::VISVX, [](double t) { return dilute(0.069523, t, 345.65); });
  add(19, Prop::VISVX, [](double t) { return dilute(0.068244, t, 346.35); });
  add(12, Prop::VISVX, [](double t) { return dilute(0.0643581, t, 344.05); });
  add(20, Prop::VISVX, [](double t) {
    const double c = tc(t);
    return std::exp(2.441 + 0.004823 * c + 5.879e-05 * c * c) * 0.0024192;
  });
  // A linear mix of the two components, less a term proportional to their difference.
  add(21, Prop::CLX, [](double t) { return 0.5 * kA(t) + 0.5 * kB(t) - 0.18 * (kA(t) - kB(t)); });
  add(19, Prop::CLX, [](double t) { return 0.6 * kA(t) + 0.4 * kB(t) - 0.1728 * (kA(t) - kB(t)); });
  add(12, Prop::CLX, [](double t) { return 0.5 * kC(t) + 0.5 * kB(t) - 0.18 * (kC(t) - kB(t)); });
  add(20, Prop::CLX, [](double t) {
    const double c = tc(t);
    return (76.7 - 0.333 * c + 0.000138 * c * c - 1.06e-05 * c * c * c) * 0.000577789;
  });
  add(21, Prop::CSGX, [](double t) { return linear(1.882e-05, 0.006003, t); });
  add(19, Prop::CSGX, [](double t) { return linear(1.82e-05, 0.00601, t); });
  // The only form registered with doubleTwin false.
  add(
      12, Prop::CSGX, [](double t) { return linear(1.9e-05, 0.00552, t); }, false);
  add(20, Prop::CSGX, [](double t) {
    const double c = tc(t);
    return std::exp(2.53 + 0.006923 * c + 4.204e-05 * c * c) * 0.000577789;
  });
  add(21, Prop::SIGX, [](double t) { return 0.6974 * sA(t) + 0.3023 * sB(t); });
  add(19, Prop::SIGX, [](double t) { return 0.7759 * sA(t) + 0.2241 * sB(t); });
  add(12, Prop::SIGX, [](double t) { return 0.58813 * sC(t) + 0.41187 * sB(t); });
  add(20, Prop::SIGX,
      [](double t) { return 0.0382745 * sD(t) + 0.603616 * sC(t) + 0.357807 * sB(t); });

  // R22 (its coefficient-table rows).
  add(3, Prop::VISLX, [](double t) {
    // Offsets by 459.69 rather than tr's 459.67 and switches at 311.777679 K. At 100 F, k is
    // 310.94, so the exponential applies. At 120 F, k is 322.05, so the polynomial applies.
    const double k = (t + 459.69) / 1.8;
    const double mu = k <= 311.777679 ? std::exp(-3.39554 + 532.855 / k)
                                      : -1.65108 + 0.0124147 * k - 2.09286e-05 * k * k;
    return mu * 2.41909;
  });
  add(3, Prop::VISVX, [](double t) {
    const double k = tk(t);
    // The 0.0/k term keeps the nested three-term shape with a zero leading coefficient.
    const double d = ((0.0 / k - 7605.74) / k + 239.551) / k + 0.61943;
    return std::sqrt(k) / d * 0.00241909;
  });
  add(3, Prop::CLX, [](double t) {
    // Below 59.4968872 F the form is linear in Celsius. Above it, fabs keeps pow's base
    // non-negative past 205 F.
    if (t <= 59.4968872) return ((t - 32.0) * 5.0 / 9.0 * -0.000495 + 0.1001) / 1.73073;
    return 0.0177 + 0.0023116 * std::pow(std::fabs(t - 205.0), 0.55);
  });
  add(3, Prop::CSGX, [](double t) { return (-0.007 + 6.0e-05 * tk(t)) * 0.577789; });

  // Surface tension, linear in T, of 1 to 9.
  const double lin[10][2] = {{0, 0},
                             {24.1367, 0.0753333},
                             {14.9767, 0.0765833},
                             {14.9833, 0.0869167},
                             {23.79743, 0.0658963},
                             {17.198, 0.066805},
                             {14.3233, 0.0769167},
                             {12.8, 0.08},
                             {9.985, 0.074875},
                             {5.062, 0.087925}};
  // Row n of lin holds the intercept and slope of refrigerant n, and row 0 is padding so the index
  // equals the number. For refrigerant 1 at 32 F: 24.1367 - 0.0753333*32 = 21.726.
  for (int n = 1; n <= 9; ++n) {
    const double a = lin[n][0], b = lin[n][1];
    // a and b are captured by value, because lin goes out of scope when forms() returns.
    add(n, Prop::SIGX, [a, b](double t) { return a - b * t; });
  }

  // R290 and R717.
  add(10, Prop::VISLX, [](double t) {
    // The branch is chosen on t in F at 80, not on k. At exactly 80 F the first form applies.
    const double k = (t + 459.69) / 1.8;
    return t <= 80.0 ? std::exp(-4.8796206 + 915.183 / k - 37930.898 / (k * k)) * 2.41909
                     : std::exp(-28.3473 + 15083.86 / k - 2176427.5 / (k * k)) * 2.41909;
  });
  add(11, Prop::VISLX, [](double t) {
    const double k = (t + 459.69) / 1.8;
    return std::exp(-7.9732 + 2614.41 / k - 243288.0 / (k * k)) * 2.41909;
  });
  add(10, Prop::CLX, [](double t) {
    const double k = tk(t);
    return (0.23979 - 0.00047857 * k - 1.844048e-09 * k * k) * 0.577789;
  });
  // Takes F directly, unlike refrigerant 10's conductivity, which converts to kelvin first.
  add(11, Prop::CLX, [](double t) { return quadratic(0.339068, -0.000701863, -5.43465e-07, t); });
  add(10, Prop::CSGX,
      [](double t) { return rootForm(2508930048.0, 24384600.0, 127296.0, 166.094, t); });
  add(11, Prop::CSGX,
      [](double t) { return rootForm(-5925790208.0, 30639600.0, 162117.0, 44.1058, t); });
  add(10, Prop::SIGX, [](double t) { return quadratic(9.860126, -0.05772559, 4.79221781e-05, t); });
  add(11, Prop::SIGX, [](double t) { return quadratic(45.141289, -0.2059111, 0.0001307645, t); });

  // R13B1, R123, R134A, R32, R142B, R152A.
  add(8, Prop::CLX, [](double t) { return linear(-0.00015, 0.035, t); });
  add(14, Prop::CLX, [](double t) { return linear(-6.9976e-05, 0.049111, t); });
  add(15, Prop::CLX, [](double t) { return linear(-0.000129812, 0.056437, t); });
  add(16, Prop::CLX, [](double t) { return linear(-0.000257, 0.0934, t); });
  add(17, Prop::CLX, [](double t) { return linear(-0.00012765, 0.058346, t); });
  add(18, Prop::CLX, [](double t) { return linear(-0.000159, 0.07242, t); });
  add(14, Prop::CSGX, [](double t) { return linear(2.7961e-05, 0.0038648, t); });
  add(15, Prop::CSGX, [](double t) { return linear(2.8874e-05, 0.0059015, t); });
  add(15, Prop::VISLX, [](double t) {
    return std::exp(145.20139 / tr(t) - 0.006941582 * tr(t) + 1.8219782) * 2.41909;
  });
  add(16, Prop::VISLX, [](double t) {
    const double k = tk(t);
    return std::exp((-6.46967383e-05 * k + 0.0398342982) * k + 1268.28003 / k - 12.3406801) *
           2.41909;
  });
  add(15, Prop::VISVX, [](double t) { return linear(6.051e-05, 0.0245509, t); });
  add(16, Prop::VISVX, [](double t) { return linear(6.86839994e-05, 0.0295269992, t); });
  add(17, Prop::VISVX, [](double t) { return linear(5.1691899e-05, 0.0237460006, t); });
  add(18, Prop::VISVX, [](double t) { return linear(5.49662982e-05, 0.0236220006, t); });
  add(14, Prop::SIGX, [](double t) { return 57.5 * std::pow(1.0 - tr(t) / 822.49, 1.26); });
  add(15, Prop::SIGX, [](double t) { return sD(t); });
  add(16, Prop::SIGX, [](double t) { return sA(t); });
  add(17, Prop::SIGX, [](double t) { return quadratic(16.09, -0.0709404, 2.9125e-05, t); });
  add(18, Prop::SIGX, [](double t) { return quadratic(14.25, -0.073367, 4.5348e-05, t); });
  return v;
}

// Maps a Prop to the single-precision routine, which evaluates the refrigerant last chosen by
// select. The final return is reached only for a value outside the enumerators.
float single(Prop p, float t) {
  switch (p) {
  case Prop::VISLX:
    return VISLX(t);
  case Prop::VISVX:
    return VISVX(t);
  case Prop::CLX:
    return CLX(t);
  case Prop::CSGX:
    return CSGX(t);
  case Prop::SIGX:
    return SIGX(t);
  }
  return 0.0f;
}

// The same mapping as single, to the double-precision routines.
double twin(Prop p, double t) {
  switch (p) {
  case Prop::VISLX:
    return DVISLX(t);
  case Prop::VISVX:
    return DVISVX(t);
  case Prop::CLX:
    return DCLX(t);
  case Prop::CSGX:
    return DCSGX(t);
  case Prop::SIGX:
    return DSIGX(t);
  }
  return 0.0;
}

class TransportForm : public ::testing::TestWithParam<Form> {};

TEST_P(TransportForm, FollowsThePublishedFormula) {
  const Form& f = GetParam();
  // Must come before every routine call, because the routines evaluate the selected refrigerant.
  select(f.number);
  // Below the critical temperature of every refrigerant but R13 (83.6 F),
  // whose forms still hold at 100 F; 120 F takes R22's liquid viscosity
  // into its polynomial.
  for (float t : {-40.0f, 32.0f, 100.0f, 120.0f}) {
    // The reference is evaluated at the float temperature widened to double, so every routine sees
    // exactly the same argument.
    const double want = f.value(static_cast<double>(t));
    // A non-finite reference would make the relative tolerance meaningless, so the remaining
    // temperatures are abandoned.
    ASSERT_TRUE(std::isfinite(want));
    // The tolerance is relative. For want 0.576, single precision may differ by 1.15e-5 and double
    // precision by 5.8e-10.
    EXPECT_NEAR(single(f.prop, t), want, 2e-5 * std::fabs(want)) << t;
    if (f.doubleTwin) {
      EXPECT_NEAR(twin(f.prop, t), want, 1e-9 * std::fabs(want)) << t;
    }
  }
}

// forms() runs once at registration, and each vector element becomes one named instance.
INSTANTIATE_TEST_SUITE_P(EveryRefrigerant, TransportForm, ::testing::ValuesIn(forms()));

// R-404A surface tension: the third mixing component takes the reduced
// temperature of 673.57 R; it has a value up to the blend's critical point.
TEST(TransportForm, R404aSurfaceTension) {
  select(20);
  // fixed formats to five decimals, so the match is on the printed digits.
  EXPECT_EQ(fixed(SIGX(32.0f), 5), "6.73419");
  EXPECT_NE(SIGX(170.0f), kNoData);
  EXPECT_NEAR(SIGX(170.0f), 0.0382745 * sD(170.0) + 0.603616 * sC(170.0) + 0.357807 * sB(170.0),
              1e-4);
}

// The variants follow the main routines for refrigerants 10 to 21. Of 1 to
// 9 (VISVX2: and 14) their own two-constant forms give R11, R12, R22, R500,
// R13 and R123 values near the main routines', the others no data; CLX2 of 1
// to 9, whose own forms are not held, gives no data.
TEST(TransportVariants, FollowTheMainRoutinesOrGiveNoData) {
  // For numbers 1 to 9, CLX2 always has no data, and the VISLX2/VISVX2 variants have data only for
  // the ownRows refrigerants. Above 9, every variant must equal the main routine.
  for (int n = 1; n <= kPureCount; ++n) {
    select(n);
    for (float t : {-40.0f, 32.0f, 100.0f}) {
      const double d = t;
      // Numbers with their own variant rows. Every other number up to 9 must give no data from all
      // four viscosity variants.
      const bool ownRows = n == 1 || n == 2 || n == 3 || n == 6 || n == 9;
      if (n <= 9) {
        EXPECT_EQ(CLX2(t), kNoData) << n;
        EXPECT_EQ(DCLX2(d), kNoData) << n;
        if (!ownRows) {
          EXPECT_EQ(VISLX2(t), kNoData) << n;
          EXPECT_EQ(VISVX2(t), kNoData) << n;
          EXPECT_EQ(DVISLX2(d), kNoData) << n;
          EXPECT_EQ(DVISVX2(d), kNoData) << n;
          continue;
        }
        // Double and single variants agree to 2e-6 relative, so both precisions hold the same
        // constants.
        EXPECT_NEAR(DVISLX2(d), VISLX2(t), 2e-6 * DVISLX2(d)) << n;
        EXPECT_NEAR(DVISVX2(d), VISVX2(t), 2e-6 * DVISVX2(d)) << n;
        // Within the spans of both rows, near the main routine's value.
        for (const transport::FittedSpan& s : transport::kFittedSpans)
          if (s.number == n && s.routine == transport::Routine::VISLX2 && VISLX(t) != kNoData &&
              t >= s.tLow && t <= s.tHigh) {
            // Compared only where the main routine has data and t lies inside the variant's fitted
            // span, with a 4 % tolerance.
            EXPECT_NEAR(VISLX2(t), VISLX(t), 0.04f * VISLX(t)) << n << " " << t;
          }
        for (const transport::FittedSpan& s : transport::kFittedSpans)
          if (s.number == n && s.routine == transport::Routine::VISVX2 && t >= s.tLow &&
              t <= s.tHigh && (n == 3 || t >= 30.0f)) { // R11's VISVX from 30 F
            EXPECT_NEAR(VISVX2(t), VISVX(t), 0.04f * VISVX(t)) << n << " " << t;
          }
        continue;
      }
      // From number 10 on, the variants must return the main routine's exact value, not merely a
      // near one.
      EXPECT_EQ(VISLX2(t), VISLX(t)) << n;
      EXPECT_EQ(CLX2(t), CLX(t)) << n;
      EXPECT_EQ(DVISLX2(d), DVISLX(d)) << n;
      EXPECT_EQ(DCLX2(d), DCLX(d)) << n;
      // Refrigerant 14 alone has its own VISVX2 fit, so it gets a tolerance instead of equality.
      if (n == 14) {
        EXPECT_NEAR(VISVX2(t), VISVX(t), 0.03f * VISVX(t));
        EXPECT_NEAR(DVISVX2(d), VISVX2(t), 2e-6 * DVISVX2(d));
      } else {
        EXPECT_EQ(VISVX2(t), VISVX(t)) << n;
        // R245C: no data, where DVISVX gives 0.
        EXPECT_EQ(DVISVX2(d), n == 13 ? static_cast<double>(kNoData) : DVISVX(d)) << n;
      }
    }
  }
}

// The double-precision liquid viscosity and conductivity take the constants
// of the single-precision routines; refrigerants without them have no data.
TEST(TransportVariants, DoubleLiquidTransportTakesTheSameConstants) {
  select(3);
  EXPECT_EQ(fixed(DVISLX(32.0), 6), "0.570381");
  EXPECT_EQ(fixed(DCLX(32.0), 7), "0.0578369");
  // Each pair is a refrigerant number and a temperature in F. The float copy below gives the
  // single routines the same argument.
  for (auto [n, t] : {std::pair{2, 32.0}, std::pair{6, -60.0}, std::pair{9, -40.0},
                      std::pair{10, 32.0}, std::pair{10, 100.0}, std::pair{21, 32.0}}) {
    select(n);
    const float f = static_cast<float>(t);
    // A polynomial form (R500; R12 and R13 above their bound) carries the
    // single-precision rounding of its cancelling terms.
    EXPECT_NEAR(DVISLX(t), VISLX(f), 5e-5 * VISLX(f)) << n << " " << t;
    // Conductivity agrees more tightly than viscosity, at 2e-6 relative.
    EXPECT_NEAR(DCLX(t), CLX(f), 2e-6 * CLX(f)) << n << " " << t;
  }
  // These numbers have neither liquid constant, so both double routines must give no data.
  for (int n : {5, 7, 13}) {
    select(n);
    EXPECT_EQ(DVISLX(32.0), kNoData) << n;
    EXPECT_EQ(DCLX(32.0), kNoData) << n;
  }
}

// Ideal-gas specific heat from the ideal-gas terms of the equations of state.
TEST(IdealGasHeat, CheckValuesAndForms) {
  // The double-precision result matches the printed single value to within 5e-7.
  select(21);
  EXPECT_EQ(fixed(CP0X(32.0f), 6), "0.188485");
  EXPECT_NEAR(DCP0X(32.0), 0.188485, 5e-7);
  select(10);
  for (double t : {-40.0, 32.0, 100.0}) {
    const double k = tk(t);
    // The reference is a quadratic in kelvin times two constants. It is checked against the double
    // routine to 1e-9 and the single routine to 1e-6, absolute.
    const double want = (26.889 + 0.12503 * k + 0.00010789 * k * k) * 0.238846 / 44.097;
    EXPECT_NEAR(DCP0X(t), want, 1e-9);
    EXPECT_NEAR(CP0X(static_cast<float>(t)), want, 1e-6);
  }
  // Ammonia: about 0.5 Btu/lb-F near 32 F; R22 (block form) about 0.14.
  select(11);
  EXPECT_NEAR(CP0X(32.0f), 0.50, 0.03);
  select(3);
  EXPECT_NEAR(CP0X(32.0f), 0.14, 0.01);
  // The ideal-gas cp lies below the saturated-vapour cp of every refrigerant
  // the correlations compute, and rises with temperature.
  for (int n = 1; n <= kPureCount; ++n) {
    // Refrigerants without supplied coefficients are skipped, so CP0X is compared only where CPVX
    // can also be evaluated.
    if (!coefficientsSupplied(n)) continue;
    select(n);
    const float t = -40.0f;
    EXPECT_GT(CP0X(t), 0.05f) << n;
    // The saturated-vapour cp is taken at the saturation pressure PSATX gives for the same
    // temperature.
    EXPECT_LT(CP0X(t), CPVX(t, PSATX(t))) << n;
    EXPECT_LT(CP0X(t), CP0X(60.0f)) << n;
    // The two precisions must agree to 1e-6 absolute for every refrigerant the loop reaches.
    EXPECT_NEAR(DCP0X(t), CP0X(t), 1e-6) << n;
  }
}

} // namespace
