// Transport properties, surface tension and sonic velocity of the pure
// refrigerants. Constants and intermediate values are single precision
// unless marked double, as the correlations were fitted.
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "TransportFittedRows.h"
#include "TransportForms.h"

namespace lnw::fluvap {

namespace {

int currentRefrigerant() {
  int n = 0;
  SETREFX(n, -1);
  return n;
}

double coef(int k) { return static_cast<double>(ctx().coef[static_cast<std::size_t>(k - 1)]); }

constexpr float kCpToLbmFtHrMix = 2.4193549f;

// Temperature conversions in single precision unless R says otherwise.
template <typename R = float> R absR(std::type_identity_t<R> t) { return t + R(459.67); }
template <typename R = float> R kelvin(std::type_identity_t<R> t) { return absR<R>(t) / R(1.8); }
template <typename R = float> R celsius(std::type_identity_t<R> t) {
  return (t - R(32)) * R(0.5555556);
}

// ---- Per-refrigerant constants (index = refrigerant number; absent: no data) ----
//
// Held as the decimals of the correlations: the single-precision routines
// take their single-precision values, the double-precision twins the
// decimals themselves. The rows of R11, R12, R500, R13, R123, R142B and
// R152A that no publication gives are fitted to reference data
// (TransportFittedRows.h); R113, R114, R502 and R13B1 have none.

using transport::AndradeViscosityRow;
using transport::CubicConductivityRow;
using transport::LiquidConductivityRow;
using transport::LiquidViscosityRow;
using transport::QuadraticLogViscosityRow;
using transport::RootConductivityRow;
using transport::RootLinearViscosityRow;
using transport::RootViscosityRow;

// A table of rows indexed by refrigerant number from (number, row) pairs;
// numbers not named have no row.
template <std::size_t N, typename Row>
constexpr std::array<const Row*, N>
byNumber(std::initializer_list<std::pair<int, const Row*>> rows) {
  std::array<const Row*, N> table{};
  for (const auto& [n, row] : rows)
    table[static_cast<std::size_t>(n)] = row;
  return table;
}

// Liquid viscosity of the coefficient-row refrigerants 1 to 9.
constexpr LiquidViscosityRow kLiquidViscosityR22{
    311.777679, -3.39554, 532.855, 0.0, {-1.65108, 0.0124147, -2.09286e-05, 0.0}};
constexpr auto kLiquidViscosityRows =
    byNumber<10, LiquidViscosityRow>({{1, &transport::kVislxR11},
                                      {2, &transport::kVislxR12},
                                      {3, &kLiquidViscosityR22},
                                      {6, &transport::kVislxR500},
                                      {9, &transport::kVislxR13}});

// Liquid viscosity of R32, R142B and R152A: ln mu = (a TK + b) TK + c/TK + d.
constexpr QuadraticLogViscosityRow kLiquidViscosityR32{-6.46967383e-05, 0.0398342982, 1268.28003,
                                                       -12.3406801};
constexpr std::array<const QuadraticLogViscosityRow*, 3> kLiquidViscosityQuadraticLog{
    &kLiquidViscosityR32, &transport::kVislxR142B, &transport::kVislxR152A};

// Vapour viscosity, square-root form.
constexpr RootViscosityRow kVapourViscosityR22{{0.0, -7605.74, 239.551, 0.61943}};
// R290 and R717: fitted to the saturated-vapour viscosity of the project's
// REFPROP-compatible library (data/fluids) from -60 to 140 F (within 0.6 %
// and 0.2 %).
constexpr RootViscosityRow kVapourViscosityR290{{181795832.0, -2240499.87, 9451.255, -11.26882}};
constexpr RootViscosityRow kVapourViscosityR717{
    {24160355.5, -322892.126, 1603.89024, -0.903538546}};
constexpr auto kVapourViscosityRows =
    byNumber<15, RootViscosityRow>({{1, &transport::kVisvxR11},
                                    {2, &transport::kVisvxR12},
                                    {3, &kVapourViscosityR22},
                                    {9, &transport::kVisvxR13},
                                    {10, &kVapourViscosityR290},
                                    {11, &kVapourViscosityR717},
                                    {14, &transport::kVisvxR123}});

// Linear in T (F): a T + b.
struct LinearRow {
  double a, b;
};
// Vapour viscosity of R32, R142B and R152A.
constexpr std::array<LinearRow, 3> kVapourViscosityLinear{{
    {6.86839994e-05, 0.0295269992}, // 16 R32
    {5.1691899e-05, 0.0237460006},  // 17 R142B
    {5.49662982e-05, 0.0236220006}, // 18 R152A
}};

// Liquid conductivity of the coefficient-row refrigerants 1 to 9.
constexpr LiquidConductivityRow kLiquidConductivityR22{59.4968872, -0.000495, 0.1001, 0.0177,
                                                       0.0023116,  205.0,     0.55};
constexpr auto kLiquidConductivityRows =
    byNumber<10, LiquidConductivityRow>({{1, &transport::kClxR11},
                                         {2, &transport::kClxR12},
                                         {3, &kLiquidConductivityR22},
                                         {6, &transport::kClxR500},
                                         {9, &transport::kClxR13}});

// Liquid conductivity linear in T (F) of 8 and 14 to 18.
constexpr std::array<LinearRow, 6> kLiquidConductivityLinear{{
    {-0.00015, 0.035},        // 8 R13B1
    {-6.9976e-05, 0.049111},  // 14 R123
    {-0.000129812, 0.056437}, // 15 R134A
    {-0.000257, 0.0934},      // 16 R32
    {-0.00012765, 0.058346},  // 17 R142B
    {-0.000159, 0.07242},     // 18 R152A
}};

// Vapour conductivity, polynomial and square-root forms.
constexpr CubicConductivityRow kVapourConductivityR22{{-0.007, 6.0e-05, 0.0, 0.0}};
// R32: fitted to the saturated-vapour conductivity of the project's
// REFPROP-compatible library from -40 to 120 F (within 1.4 %).
constexpr CubicConductivityRow kVapourConductivityR32{
    {-0.304804068, 0.00364040172, -1.43614769e-05, 1.93324674e-08}};
constexpr auto kVapourConductivityCubic =
    byNumber<19, CubicConductivityRow>({{1, &transport::kCsgxR11},
                                        {3, &kVapourConductivityR22},
                                        {16, &kVapourConductivityR32},
                                        {17, &transport::kCsgxR142B},
                                        {18, &transport::kCsgxR152A}});
constexpr auto kVapourConductivityRoot = byNumber<10, RootConductivityRow>(
    {{2, &transport::kCsgxR12}, {6, &transport::kCsgxR500}, {9, &transport::kCsgxR13}});

// Variants: two-constant liquid viscosity of 1 to 9 and vapour viscosity of
// 1 to 9 and 14.
constexpr auto kVariantLiquidViscosity =
    byNumber<10, AndradeViscosityRow>({{1, &transport::kVislx2R11},
                                       {2, &transport::kVislx2R12},
                                       {3, &transport::kVislx2R22},
                                       {6, &transport::kVislx2R500},
                                       {9, &transport::kVislx2R13}});
constexpr auto kVariantVapourViscosity =
    byNumber<15, RootLinearViscosityRow>({{1, &transport::kVisvx2R11},
                                          {2, &transport::kVisvx2R12},
                                          {3, &transport::kVisvx2R22},
                                          {6, &transport::kVisvx2R500},
                                          {9, &transport::kVisvx2R13},
                                          {14, &transport::kVisvx2R123}});

// The row of refrigerant n in a table indexed by number, or nullptr.
template <typename Row, std::size_t N>
const Row* rowOf(const std::array<const Row*, N>& table, int n) {
  return n >= 0 && static_cast<std::size_t>(n) < N ? table[static_cast<std::size_t>(n)] : nullptr;
}

// Surface tension (dyne/cm), linear s = a - b T of 1 to 9 and quadratic
// s = c0 + c1 T + c2 T^2 of 10, 11, 17, 18.
constexpr std::array<LinearRow, 10> kSurfaceTensionLinear{{{0.0, 0.0},
                                                           {24.1367, 0.0753333},
                                                           {14.9767, 0.0765833},
                                                           {14.9833, 0.0869167},
                                                           {23.79743, 0.0658963},
                                                           {17.198, 0.066805},
                                                           {14.3233, 0.0769167},
                                                           {12.8, 0.08},
                                                           {9.985, 0.074875},
                                                           {5.062, 0.087925}}};
struct QuadraticRow {
  int number;
  double c[3];
};
constexpr std::array<QuadraticRow, 4> kSurfaceTensionQuadratic{{
    {10, {9.860126, -0.05772559, 4.79221781e-05}},
    {11, {45.141289, -0.2059111, 0.0001307645}},
    {17, {16.09, -0.0709404, 2.9125e-05}},
    {18, {14.25, -0.073367, 4.5348e-05}},
}};

// ---- Components of the mixing forms (RAY20, RAZ20, RAZ50, RHP62) ----

float muA(float tk) {
  const float single = 550.807f / tk - 5.35949f + 0.0172998f * tk;
  return static_cast<float>(
      std::pow(10.0, static_cast<double>(single) - 2.8097e-05 * static_cast<double>(tk * tk)));
}
float muB(float tr) { return std::exp(57.654f / tr + 1.9199f - 0.00495133f * tr) / 2.41909f; }
float muC(float tk) { return 21804076.0f / std::pow(tk, 3.3359f); }

template <typename R = float> R kA(std::type_identity_t<R> t) {
  return R(0.09322) - R(0.00026) * t;
}
template <typename R = float> R kB(std::type_identity_t<R> t) {
  return R(0.040817) - R(9.9189e-05) * t;
}
template <typename R = float> R kC(std::type_identity_t<R> t) {
  return (R(0.08978) - R(0.000555) * celsius<R>(t)) * R(0.57816);
}

template <typename R = float> R sA(std::type_identity_t<R> t) {
  return R(13.266) - R(0.097975) * t + R(0.00011297) * t * t;
}
template <typename R = float> R sB(std::type_identity_t<R> t) {
  const double td = t;
  return static_cast<R>(5.7082299 - 0.043480087 * td + 4.0011169e-05 * td * td);
}
template <typename R = float> R sC(std::type_identity_t<R> t) {
  return R(9.920537) - R(0.06461575) * t - R(1.28714146e-05) * t * t -
         R(3.15424074e-07) * t * t * t + R(2.98013636e-09) * t * t * t * t;
}
template <typename R = float> R sD(std::type_identity_t<R> t) {
  return R(60.8) * std::pow(R(1) - absR<R>(t) / R(673.57), R(1.26));
}

float mixViscosity(float wa, float la, float wb, float lb, float c) {
  return std::exp(wa * la + wb * lb + c) * kCpToLbmFtHrMix;
}

// A value outside the range of its form (a power of a negative base, an
// argument that is not a number) is no data.
float finiteOrNoData(float v) { return std::isfinite(v) ? v : kNoData; }

template <typename R = float>
R dilute(std::type_identity_t<R> scale, std::type_identity_t<R> tk, std::type_identity_t<R> tc) {
  return scale * std::pow(R(0.5124) * tk / tc - R(0.0517), R(0.82));
}

} // namespace

namespace {

template <typename R> int currentOf() {
  int n = 0;
  if constexpr (std::is_same_v<R, float>)
    SETREFX(n, -1);
  else
    DSETREFX(n, -1);
  return n;
}

// Double-precision components: every constant and value double.
double muA(double tk) {
  return std::pow(10.0, 550.807 / tk - 5.35949 + 0.0172998 * tk - 2.8097e-05 * tk * tk);
}
double muB(double tr) { return std::exp(57.654 / tr + 1.9199 - 0.00495133 * tr) / 2.41909; }
double muC(double tk) { return 21804076.0 / std::pow(tk, 3.3359); }
double mixViscosity(double wa, double la, double wb, double lb, double c) {
  return std::exp(wa * la + wb * lb + c) * 2.4193549;
}

// Liquid viscosity in the precision R (the single-precision form rounds the
// components muA and muB before their logarithms). Both precisions take the
// same constants.
template <typename R> R vislxValue(R t) {
  const int n = currentOf<R>();
  switch (n) {
  case 21:
  case 19: {
    const R tr = absR<R>(t), tk = tr / R(1.8);
    const R la = std::log(muA(tk)), lb = std::log(muB(tr));
    return n == 21 ? mixViscosity(R(0.6974), la, R(0.3023), lb, R(0.09864))
                   : mixViscosity(R(0.7759), la, R(0.2241), lb, R(-0.065));
  }
  case 12: {
    const R tr = absR<R>(t), tk = tr / R(1.8);
    return mixViscosity(R(0.58813), std::log(muC(tk)), R(0.41187), std::log(muB(tr)),
                        R(-0.09174035));
  }
  case 20: {
    const R c = celsius<R>(t);
    return (R(180.7) - R(2.46) * c + R(0.0202) * c * c - R(0.0001377) * c * c * c) * R(0.0024192);
  }
  case 13:
    return kNoData;
  case 10:
  case 11: {
    const R tk = (t + R(459.69)) / R(1.8);
    R a = R(-7.9732), b = R(2614.41), c = R(-243288.0);
    if (n == 10) {
      a = t <= R(80) ? R(-4.8796206) : R(-28.3473);
      b = t <= R(80) ? R(915.183) : R(15083.86);
      c = t <= R(80) ? R(-37930.898) : R(-2176427.5);
    }
    return std::exp(a + b / tk + c / (tk * tk)) * R(2.41909);
  }
  case 15: {
    const R tr = absR<R>(t);
    return std::exp(R(145.20139) / tr - R(0.006941582) * tr + R(1.8219782)) * R(2.41909);
  }
  case 14:
    return transport::r123LiquidViscosity<R>(transport::kVislxR123, t);
  case 16:
  case 17:
  case 18:
    return transport::quadraticLogViscosity<R>(
        *kLiquidViscosityQuadraticLog[static_cast<std::size_t>(n - 16)], t);
  default:
    break;
  }
  const LiquidViscosityRow* r = n <= 9 ? rowOf(kLiquidViscosityRows, n) : nullptr;
  return r ? transport::liquidViscosity<R>(*r, n, t) : R(kNoData);
}

// A double-precision value that is not a finite number is no data.
double finiteOrNoDataD(double v) { return std::isfinite(v) ? v : static_cast<double>(kNoData); }

} // namespace

float VISLX(float t) { return finiteOrNoData(vislxValue(t)); }

double DVISLX(double t) { return finiteOrNoDataD(vislxValue(t)); }

namespace {

// Vapour viscosity in the precision R; refrigerant 13 gives `none`.
template <typename R> R visvxValue(R t, R none) {
  const int n = currentOf<R>();
  const R tk = kelvin<R>(t);
  switch (n) {
  case 21:
    return dilute<R>(R(0.069523), tk, R(345.65));
  case 19:
    return dilute<R>(R(0.068244), tk, R(346.35));
  case 12:
    return dilute<R>(R(0.0643581), tk, R(344.05));
  case 20: {
    const R c = celsius<R>(t);
    return std::exp(R(2.441) + R(0.004823) * c + R(5.879e-05) * c * c) * R(0.0024192);
  }
  case 13:
    return none;
  case 16:
  case 17:
  case 18: {
    const LinearRow& r = kVapourViscosityLinear[static_cast<std::size_t>(n - 16)];
    return R(r.a) * t + R(r.b);
  }
  case 15:
    return R(6.051e-05) * t + R(0.0245509);
  default:
    break;
  }
  if (n == 6) return transport::quadraticViscosity<R>(transport::kVisvxR500, t);
  const RootViscosityRow* r = rowOf(kVapourViscosityRows, n);
  return r ? transport::rootViscosity<R>(*r, n, t) : R(kNoData);
}

} // namespace

float VISVX(float t) { return finiteOrNoData(visvxValue(t, kNoData)); }

double DVISVX(double t) {
  const double mu = visvxValue(t, 0.0);
  return std::isfinite(mu) ? mu : static_cast<double>(kNoData);
}

namespace {

// Liquid thermal conductivity in the precision R; both precisions take the
// same constants.
template <typename R> R clxValue(R t) {
  const int n = currentOf<R>();
  switch (n) {
  case 21:
    return R(0.5) * kA<R>(t) + R(0.5) * kB<R>(t) - R(0.18) * (kA<R>(t) - kB<R>(t));
  case 19:
    return R(0.6) * kA<R>(t) + R(0.4) * kB<R>(t) - R(0.1728) * (kA<R>(t) - kB<R>(t));
  case 12:
    return R(0.5) * kC<R>(t) + R(0.5) * kB<R>(t) - R(0.18) * (kC<R>(t) - kB<R>(t));
  case 20: {
    const R c = celsius<R>(t);
    return (R(76.7) - R(0.333) * c + R(0.000138) * c * c - R(1.06e-05) * c * c * c) *
           R(0.000577789);
  }
  case 13:
    return kNoData;
  case 8:
  case 14:
  case 15:
  case 16:
  case 17:
  case 18: {
    const LinearRow& r = kLiquidConductivityLinear[static_cast<std::size_t>(n == 8 ? 0 : n - 13)];
    return R(r.a) * t + R(r.b);
  }
  case 10: {
    const R tk = kelvin<R>(t);
    if (tk <= R(350))
      return (R(0.23979) - R(0.00047857) * tk - R(1.844048e-09) * tk * tk) * R(0.577789);
    return (R(103.574028) - R(0.874716997) * tk + R(0.00246525626) * tk * tk -
            R(2.31708259e-06) * tk * tk * tk) *
           R(0.577789);
  }
  case 11:
    return R(0.339068) - R(0.000701863) * t - R(5.43465e-07) * t * t;
  default:
    break;
  }
  const LiquidConductivityRow* r = n <= 9 ? rowOf(kLiquidConductivityRows, n) : nullptr;
  return r ? transport::liquidConductivity<R>(*r, t) : R(kNoData);
}

} // namespace

float CLX(float t) { return finiteOrNoData(clxValue(t)); }

double DCLX(double t) {
  const double k = clxValue(t);
  return std::isfinite(k) ? k : static_cast<double>(kNoData);
}

namespace {

// The temperature variable X of the vapour-conductivity forms and its
// reciprocal, kept between calls in each precision.
template <typename R> std::pair<R&, R&> conductivityStatics() {
  if constexpr (std::is_same_v<R, float>)
    return {ctx().csgxX, ctx().csgxXi};
  else
    return {ctx().dcsgxX, ctx().dcsgxXi};
}

// Vapour thermal conductivity in the precision R. The double-precision form
// has no data for R245C and none for refrigerant 12 either.
template <typename R> R csgxValue(R t) {
  constexpr bool single = std::is_same_v<R, float>;
  const int n = currentOf<R>();
  const R tk = kelvin<R>(t);
  if (!single && (n == 12 || n == 13)) return kNoData;
  if (n != 12 && n != 13) {
    auto [x, xi] = conductivityStatics<R>();
    x = transport::conductivityVariable<R>(n, t);
    if (x != R(0)) xi = R(1) / x;
  }
  switch (n) {
  case 13:
    return kNoVapourConductivityData;
  case 21:
    return R(1.882e-05) * t + R(0.006003);
  case 19:
    return R(1.82e-05) * t + R(0.00601);
  case 12:
    return static_cast<R>(1.9e-05 * static_cast<double>(t) + 0.00552);
  case 20: {
    const R c = celsius<R>(t);
    return std::exp(R(2.53) + R(0.006923) * c + R(4.204e-05) * c * c) * R(0.000577789);
  }
  case 10:
  case 11: {
    const R f0 = n == 10 ? R(2508930048.0) : R(-5925790208.0);
    const R f1 = n == 10 ? R(24384600.0) : R(30639600.0);
    const R f2 = n == 10 ? R(127296.0) : R(162117.0);
    const R f3 = n == 10 ? R(166.094) : R(44.1058);
    return std::sqrt(tk) / (((f0 / tk + f1) / tk + f2) / tk + f3) * R(0.577789);
  }
  case 14:
    return R(2.7961e-05) * t + R(0.0038648);
  case 15:
    return R(2.8874e-05) * t + R(0.0059015);
  default:
    break;
  }
  const auto [x, xi] = conductivityStatics<R>();
  if (const CubicConductivityRow* r = rowOf(kVapourConductivityCubic, n))
    return transport::cubicConductivity<R>(*r, x);
  if (const RootConductivityRow* r = rowOf(kVapourConductivityRoot, n))
    return transport::rootConductivity<R>(*r, x, xi);
  return kNoData;
}

} // namespace

float CSGX(float t) { return finiteOrNoData(csgxValue(t)); }

double DCSGX(double t) {
  const double k = csgxValue(t);
  return std::isfinite(k) ? k : static_cast<double>(kNoData);
}

namespace {

// Surface tension in the precision R; `name` is the routine named in the
// message for a refrigerant number without data.
template <typename R> R sigxValue(R t, const char* name) {
  const int n = currentOf<R>();
  if (n < 1 || n > kPureCount) {
    writeRecord(26, std::string(" ********ERROR #19 OCCURS IN ") + name + "********");
    writeRecord(26, " NO SURFACE TENSION INFORMATION FOR REFRIGERANT #" + fmtInt(n, 2));
    runStop(std::string("STOPPED IN ") + name);
  }
  switch (n) {
  case 21:
    return static_cast<R>(0.6974 * static_cast<double>(sA<R>(t)) +
                          0.3023 * static_cast<double>(sB<R>(t)));
  case 19:
    return R(0.7759) * sA<R>(t) + R(0.2241) * sB<R>(t);
  case 12:
    return R(0.58813) * sC<R>(t) + R(0.41187) * sB<R>(t);
  case 20:
    return R(0.0382745) * sD<R>(t) + R(0.603616) * sC<R>(t) + R(0.357807) * sB<R>(t);
  case 13:
    return kNoData;
  case 14:
    return R(57.5) * std::pow(R(1) - absR<R>(t) / R(822.49), R(1.26));
  case 15:
    return sD<R>(t);
  case 16:
    return sA<R>(t);
  default:
    break;
  }
  if (n <= 9) {
    const LinearRow& r = kSurfaceTensionLinear[static_cast<std::size_t>(n)];
    return R(r.a) - R(r.b) * t;
  }
  for (const QuadraticRow& r : kSurfaceTensionQuadratic)
    if (r.number == n) return R(r.c[0]) + R(r.c[1]) * t + R(r.c[2]) * t * t;
  return kNoData;
}

} // namespace

float SIGX(float t) { return finiteOrNoData(sigxValue(t, "SIGX")); }

double DSIGX(double t) {
  const double s = sigxValue(t, "DSIGX");
  return std::isfinite(s) ? s : static_cast<double>(kNoData);
}

namespace {

// Sonic velocity from the slopes of the pressure form and cv.
template <typename R> R sonic(double v, double tr, double dpdt, double cv, double dpdv) {
  return static_cast<R>(v * std::sqrt(857.36091 * tr * dpdt * dpdt / cv - 4633.056 * dpdv));
}

double doubleCoef(int k) { return ctx().dcoef[static_cast<std::size_t>(k - 1)]; }

// The vapour routines and coefficients of each precision.
template <typename R> struct SonicEos;
template <> struct SonicEos<float> {
  static int current() { return currentRefrigerant(); }
  static double coef(int k) { return fluvap::coef(k); }
  static float pressure(float t, float v) { return PVTX(t, v); }
  static float enthalpy(float t, float p, float v) { return HSVX(t, p, v); }
};
template <> struct SonicEos<double> {
  static int current() {
    int n = 0;
    DSETREFX(n, -1);
    return n;
  }
  static double coef(int k) { return doubleCoef(k); }
  static double pressure(double t, double v) { return DPVTX(t, v); }
  static double enthalpy(double t, double p, double v) { return DHSVX(t, p, v); }
};

template <typename R> R sonicBlock(int n, double t, double v) {
  const auto coef = SonicEos<R>::coef;
  const double tr = t + ((n == 4 || n < 1 || n > 21) ? 459.6 : 459.69);
  const double u = 1.0 / (v - coef(17));
  const double x = coef(33) / coef(15);
  const double e = std::exp(-x * tr);
  double q[6]{};
  q[1] = coef(16) * tr;
  for (int i = 2; i <= 5; ++i)
    q[i] = coef(3 * i + 12) + coef(3 * i + 13) * tr + coef(3 * i + 14) * e;
  const double dpdv = -u * u *
                      (q[1] + 2.0 * q[2] * u + 3.0 * q[3] * u * u + 4.0 * q[4] * u * u * u +
                       5.0 * q[5] * u * u * u * u);
  const double dpdt =
      u *
      (coef(16) + u * (coef(19) - x * e * coef(20)) + u * u * (coef(22) - x * e * coef(23)) +
       u * u * u * (coef(25) - x * e * coef(26)) + u * u * u * u * (coef(28) - x * e * coef(29)));
  const double c36 = n == 6 ? coef(36) - 0.02 : coef(36);
  const double cv = c36 + coef(37) * tr + coef(38) * tr * tr + coef(39) * tr * tr * tr +
                    coef(40) / (tr * tr) -
                    0.185053 * x * x * tr * e *
                        (coef(20) * u + coef(23) * u * u / 2.0 + coef(26) * u * u * u * 0.3333333 +
                         coef(29) * u * u * u * u / 4.0);
  return sonic<R>(v, tr, dpdt, cv, dpdv);
}

template <typename R> R sonicVirial(double t, double v) {
  const double tr = t + 459.69;
  const double tr3 = tr * tr * tr, tr4 = tr3 * tr;
  const double q2 = 0.00219617 * tr - 2.49597 - 5877000.0 / tr3;
  const double q3 = 0.0274558 - 2.4787e-05 * tr;
  const double q4 = 2.155e-07 * tr - 0.00017894 + 2617.0 / tr3;
  const double v2 = v * v, v3 = v2 * v, v4 = v3 * v, v5 = v4 * v;
  const double dpdv = -(0.072047 * tr / v2 + 2.0 * q2 / v3 + 3.0 * q3 / v4 + 4.0 * q4 / v5);
  const double dpdt = 0.072047 / v + (0.00219617 + 17631000.0 / tr4) / v2 - 2.4787e-05 / v3 +
                      (2.155e-07 - 7851.0 / tr4) / v4;
  const double cv =
      0.0175 + 0.000194 * tr - 8.35e-08 * tr * tr + (13050680.0 - 1937.135 / v2) / (v * tr4);
  return sonic<R>(v, tr, dpdt, cv, dpdv);
}

// By differences of the pressure and enthalpy forms: temperature step dt
// (1/dt = factor), relative volume step dv.
template <typename R> R sonicByDifferences(R t, R v, R dt, R factor, R dv) {
  using E = SonicEos<R>;
  const R p = E::pressure(t, v);
  const R t2 = t + dt;
  const R v2 = (R(1) + dv) * v;
  const R dpdt = (E::pressure(t2, v) - p) * factor;
  const R cv = (E::enthalpy(t2, p, v) - E::enthalpy(t, p, v)) * factor;
  const R dpdv = (E::pressure(t, v2) - p) / (dv * v);
  const R tr = t + R(459.67);
  return v * std::sqrt(R(857.36091) * tr * dpdt * dpdt / cv - R(4633.056) * dpdv);
}

} // namespace

namespace {

template <typename R> R sonxValue(R t, R v) {
  const int n = SonicEos<R>::current();
  if (n == 8) return sonicVirial<R>(t, v);
  if (n == 11) return sonicByDifferences<R>(t, v, R(0.05), R(20), R(0.0001));
  if (n == 10 || (n >= 12 && n <= 21)) return sonicByDifferences<R>(t, v, R(0.1), R(10), R(0.001));
  return sonicBlock<R>(n, t, v);
}

} // namespace

float SONX(float t, float v) { return finiteOrNoData(sonxValue(t, v)); }

double DSONX(double t, double v) {
  const double c = sonxValue(t, v);
  return std::isfinite(c) ? c : static_cast<double>(kNoData);
}

// ---- Variants that no routine of the library calls ----
//
// They follow the main routines for the refrigerants whose forms those carry.
// VISLX2 of 1 to 9 and VISVX2 of 1 to 9 and 14 have two-constant forms of
// their own; where a refrigerant has no such row, and for CLX2 of 1 to 9
// (whose own forms are not held), they give no data.

namespace {

bool variantOwnTable(int n, bool visvx) {
  return (n >= 1 && n <= 9) || (visvx && n == 14) || (!visvx && (n < 1 || n > 21));
}

// VISLX2 and VISVX2 of the refrigerants with forms of their own.
template <typename R> R variantLiquidViscosity(int n, R t) {
  const AndradeViscosityRow* r = rowOf(kVariantLiquidViscosity, n);
  return r ? transport::andradeViscosity<R>(*r, t) : R(kNoData);
}
template <typename R> R variantVapourViscosity(int n, R t) {
  const RootLinearViscosityRow* r = rowOf(kVariantVapourViscosity, n);
  return r ? transport::rootLinearViscosity<R>(*r, n, t) : R(kNoData);
}

} // namespace

float VISLX2(float t) {
  const int n = currentOf<float>();
  return variantOwnTable(n, false) ? finiteOrNoData(variantLiquidViscosity(n, t)) : VISLX(t);
}

float VISVX2(float t) {
  const int n = currentOf<float>();
  return variantOwnTable(n, true) ? finiteOrNoData(variantVapourViscosity(n, t)) : VISVX(t);
}

float CLX2(float t) { return variantOwnTable(currentOf<float>(), false) ? kNoData : CLX(t); }

double DVISLX2(double t) {
  const int n = currentOf<double>();
  return variantOwnTable(n, false) ? finiteOrNoDataD(variantLiquidViscosity(n, t)) : DVISLX(t);
}

double DVISVX2(double t) {
  const int n = currentOf<double>();
  return variantOwnTable(n, true) ? finiteOrNoDataD(variantVapourViscosity(n, t))
                                  : finiteOrNoDataD(visvxValue(t, double{kNoData}));
}

double DCLX2(double t) { return variantOwnTable(currentOf<double>(), false) ? kNoData : DCLX(t); }

} // namespace lnw::fluvap
