// The table forms of the pure-refrigerant transport routines: one row type a
// form, evaluated in the precision R. A row holds the decimals of its
// constants; the single-precision routines take their single-precision
// values, the double-precision twins the decimals themselves. The routines
// (Transport.cpp) and the tool that fits the rows (tools/transport-fit)
// evaluate the forms through these functions alone.
#pragma once

#include <cmath>
#include <type_traits>

#include "Correlations.h"

namespace lnw::fluvap::transport {

// Viscosity: lbm/ft-hr per cP, and per the unit of the square-root forms.
inline constexpr double kLbmFtHrPerCp = 2.41909;
inline constexpr double kRootViscosityUnit = 0.00241909;
// Thermal conductivity: Btu/hr-ft-F per W/m-K.
inline constexpr double kBtuPerWmk = 0.577789;
// The factor of R123's square-root vapour-viscosity forms.
inline constexpr double kR123VapourViscosityFactor = 1.0665597;

// The transport routines whose rows are tabled.
enum class Routine { VISLX, VISVX, CLX, CSGX, VISLX2, VISVX2 };

// A row fitted to reference data: the routine, the refrigerant number and
// the span of temperatures (F) the fit covers.
struct FittedSpan {
  Routine routine;
  int number;
  double tLow, tHigh;
};

template <typename R> R kelvinFrom(std::type_identity_t<R> t, std::type_identity_t<R> offset) {
  return (t + offset) / R(1.8);
}

// ---- Liquid viscosity (VISLX) ----

// Refrigerants 1 to 9 (TK from T + 459.69): ln mu = a + b/TK + c/TK^2
// (exponential form) and mu = p0 + p1 TK + p2 TK^2 + p3 TK^3 (polynomial
// form), mu in cP, split at TB (K): 2 to 5 and 9 exponential up to TB and
// polynomial above; 8 exponential always; 1 and 7 exponential below TB and
// no value from TB on; 6 polynomial up to TB and no value above.
struct LiquidViscosityRow {
  double tb, a, b, c;
  double p[4];
};

template <typename R> R liquidViscosity(const LiquidViscosityRow& r, int n, R t) {
  const R tk = kelvinFrom<R>(t, R(459.69));
  const bool exponential = n == 8 || (n == 1 || n == 7 ? tk < R(r.tb) : tk <= R(r.tb));
  if ((n == 1 || n == 7) && !exponential) return kNoData;
  if (n == 6 && tk > R(r.tb)) return kNoData;
  const R mu = exponential && n != 6
                   ? std::exp(R(r.a) + R(r.b) / tk + R(r.c) / (tk * tk))
                   : R(r.p[0]) + R(r.p[1]) * tk + R(r.p[2]) * tk * tk + R(r.p[3]) * tk * tk * tk;
  return mu * R(kLbmFtHrPerCp);
}

// R123 (TK from T + 459.67): ln mu = c0 + c1 TK + c2/TK, mu in cP.
struct R123LiquidViscosityRow {
  double c[3];
};

template <typename R> R r123LiquidViscosity(const R123LiquidViscosityRow& r, R t) {
  const R tk = kelvinFrom<R>(t, R(459.67));
  return std::exp(R(r.c[0]) + R(r.c[1]) * tk + R(r.c[2]) / tk) * R(kLbmFtHrPerCp);
}

// R32, R142B, R152A (TK from T + 459.67): ln mu = (a TK + b) TK + c/TK + d,
// mu in cP.
struct QuadraticLogViscosityRow {
  double a, b, c, d;
};

template <typename R> R quadraticLogViscosity(const QuadraticLogViscosityRow& r, R t) {
  const R tk = kelvinFrom<R>(t, R(459.67));
  return std::exp((R(r.a) * tk + R(r.b)) * tk + R(r.c) / tk + R(r.d)) * R(kLbmFtHrPerCp);
}

// ---- Vapour viscosity (VISVX) ----

// Square-root form (TK from T + 459.67): D = ((c1/TK + c2)/TK + c3)/TK + c4,
// rounded to single precision in the single-precision routine;
// mu = sqrt(TK)/D in units of 0.00241909 lbm/ft-hr, for R123 (14) times
// 1.0665597.
struct RootViscosityRow {
  double c[4];
};

template <typename R> R rootViscosity(const RootViscosityRow& r, int n, R t) {
  const R tk = kelvinFrom<R>(t, R(459.67));
  const R d = ((R(r.c[0]) / tk + R(r.c[1])) / tk + R(r.c[2])) / tk + R(r.c[3]);
  const R mu = std::sqrt(tk) / d * R(kRootViscosityUnit);
  return n == 14 ? mu * R(kR123VapourViscosityFactor) : mu;
}

// R500 (TK from T + 459.67): mu = (c2 TK + c3) TK + c4 in units of
// 0.00241909 lbm/ft-hr.
struct QuadraticViscosityRow {
  double c2, c3, c4;
};

template <typename R> R quadraticViscosity(const QuadraticViscosityRow& r, R t) {
  const R tk = kelvinFrom<R>(t, R(459.67));
  return ((R(r.c2) * tk + R(r.c3)) * tk + R(r.c4)) * R(kRootViscosityUnit);
}

// ---- Liquid thermal conductivity (CLX) ----

// Refrigerants 1 to 7 and 9: for T <= TB (F), k = ((T - 32) 5/9 a + b)/1.73073;
// above, k = c + d |T - TC|^e (Btu/hr-ft-F).
struct LiquidConductivityRow {
  double tb, a, b, c, d, tc, e;
};

template <typename R> R liquidConductivity(const LiquidConductivityRow& r, R t) {
  if (t <= R(r.tb)) return ((t - R(32)) * R(5) / R(9) * R(r.a) + R(r.b)) / R(1.73073);
  return R(r.c) + R(r.d) * std::pow(std::fabs(t - R(r.tc)), R(r.e));
}

// ---- Vapour thermal conductivity (CSGX) ----

// The temperature variable X of a refrigerant's form: T (F) for 1, TR for 2,
// 6 and 9, T (F) for 8 below 673.878 F, TK otherwise.
template <typename R> R conductivityVariable(int n, R t) {
  if (n == 1 || (n == 8 && t < R(673.878))) return t;
  if (n == 2 || n == 6 || n == 9) return t + R(459.67);
  return kelvinFrom<R>(t, R(459.67));
}

// Polynomial form: k = d0 + d1 X + d2 X^2 + d3 X^3 (W/m-K).
struct CubicConductivityRow {
  double d[4];
};

template <typename R> R cubicConductivity(const CubicConductivityRow& r, R x) {
  return (R(r.d[0]) + R(r.d[1]) * x + R(r.d[2]) * x * x + R(r.d[3]) * x * x * x) * R(kBtuPerWmk);
}

// Square-root form: k = sqrt(X)/(e0 + e1/X + e2/X^2 + e3/X^3) (W/m-K), with
// xi = 1/X.
struct RootConductivityRow {
  double e[4];
};

template <typename R> R rootConductivity(const RootConductivityRow& r, R x, R xi) {
  return std::sqrt(x) /
         (R(r.e[0]) + R(r.e[1]) * xi + R(r.e[2]) * xi * xi + R(r.e[3]) * xi * xi * xi) *
         R(kBtuPerWmk);
}

// ---- Variants of refrigerants 1 to 9 (and 14) ----

// VISLX2: mu = exp(a/(T + 459.69) + b), lbm/ft-hr.
struct AndradeViscosityRow {
  double a, b;
};

template <typename R> R andradeViscosity(const AndradeViscosityRow& r, R t) {
  return std::exp(R(r.a) / (t + R(459.69)) + R(r.b));
}

// VISVX2: mu = b + a sqrt(T + 459.69), lbm/ft-hr, for R123 (14) times
// 1.0665597.
struct RootLinearViscosityRow {
  double a, b;
};

template <typename R> R rootLinearViscosity(const RootLinearViscosityRow& r, int n, R t) {
  const R mu = R(r.b) + R(r.a) * std::sqrt(t + R(459.69));
  return n == 14 ? mu * R(kR123VapourViscosityFactor) : mu;
}

} // namespace lnw::fluvap::transport
