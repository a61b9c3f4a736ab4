// The vapour equations of state of the pure refrigerants, one family at a
// time: each form's working constants and coefficients, its pressure along
// an isotherm (what the isotherm's search for the vapour's root and the
// volume iterations evaluate many times, inline), the rules that end a
// volume iteration, and the volume, enthalpy and entropy routines of each
// family (VapourMartinHou.cpp, VapourCsd.cpp, VapourMbwr.cpp,
// VapourAmmonia.cpp), which Vapour.cpp puts together per refrigerant.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "Catalogue.h"
#include "CoefficientRows.h"
#include "Context.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "Memo.h"
#include "SaturationCore.h"
#include "Units.h"
#include "VapourData.h"

namespace lnw::fluvap::eos {

inline double cs(int k) { return static_cast<double>(ctx().coef[static_cast<std::size_t>(k - 1)]); }
inline double cd(int k) { return ctx().dcoef[static_cast<std::size_t>(k - 1)]; }

// Coefficient k of the current row in one precision.
using Coefficients = double (*)(int);
inline Coefficients coefficientsOf(Precision precision) {
  return precision == Precision::Single ? cs : cd;
}

inline constexpr double kJBlock = 0.185053;
inline constexpr double kJBuiltIn = 0.1850497;

using vapour::Family;
using vapour::familyOf;
using vapour::Field;
using vapour::Use;

// Martin-Hou equation: P = R TR/w + sum Qi/w^i, Qi = Ai + Bi TR + Ci E,
// w = v - b, E = exp(-k TR/Tc).
struct MartinHou {
  double R = 0, b = 0, tc = 0, k = 0;
  double A[6]{}, B[6]{}, C[6]{};
  double offset = kRankineOffset;  // absolute temperature of R TR and E
  double offsetQ = kRankineOffset; // absolute temperature inside the Qi
  bool roundE = false;             // E rounded to single precision
  // Ideal-gas part and reference constants of the built-in forms.
  double g[5]{};
  double g0s = 0; // g0 of the entropy form
  double ch = 0, csRef = 0, rj = 0;
  bool builtIn = false;
  bool splitLog = false; // entropy adds R J ln w and R J ln(14.696/(R TR))
  bool roundKE = false;  // entropy rounds (k/Tc) E to single precision
  int number = 0;
};

inline constexpr int kTermFields = 12;
inline constexpr std::array<double MartinHou::*, 6> kScalarFields{
    &MartinHou::R, &MartinHou::b,      &MartinHou::tc,
    &MartinHou::k, &MartinHou::offset, &MartinHou::offsetQ};
inline constexpr std::array<bool MartinHou::*, 3> kSwitchFields{
    &MartinHou::roundE, &MartinHou::splitLog, &MartinHou::roundKE};

static_assert(static_cast<std::size_t>(Field::roundKE) + 1 ==
              kTermFields + kScalarFields.size() + kSwitchFields.size());

constexpr void setField(MartinHou& m, Field f, double v) {
  const auto i = static_cast<std::size_t>(f);
  if (i < kTermFields) {
    double* terms[3] = {m.A, m.B, m.C};
    terms[i % 3][2 + i / 3] = v;
  } else if (i < kTermFields + kScalarFields.size()) {
    m.*kScalarFields[i - kTermFields] = v;
  } else {
    m.*kSwitchFields[i - kTermFields - kScalarFields.size()] = v != 0.0;
  }
}

// The working form of one built-in row for one routine: the row with the
// routine's own variants applied.
constexpr MartinHou builtInForm(const vapour::MartinHouRow& r, Use use) {
  MartinHou m;
  m.builtIn = true;
  m.number = r.number;
  m.R = r.R;
  m.b = r.b;
  m.tc = r.tc;
  m.k = r.k;
  for (int i = 2; i <= 5; ++i) {
    m.A[i] = r.terms[i - 2][0];
    m.B[i] = r.terms[i - 2][1];
    m.C[i] = r.terms[i - 2][2];
  }
  for (int i = 0; i < 5; ++i)
    m.g[i] = r.g[i];
  m.g0s = r.g0s;
  m.ch = r.ch;
  m.csRef = r.cs;
  m.rj = r.rj;
  for (const vapour::Variant& v : vapour::kMartinHouVariants)
    if (v.number == r.number && (v.uses & vapour::bit(use)) != 0) setField(m, v.field, v.value);
  return m;
}

inline constexpr std::size_t kUseCount = static_cast<std::size_t>(Use::Count);
using BuiltInForms = std::array<MartinHou, kUseCount>;

// Every built-in form, indexed by refrigerant number and routine, built once
// at compile time.
inline constexpr auto kBuiltInForms = [] {
  std::array<BuiltInForms, 22> t{};
  for (const vapour::MartinHouRow* r : vapour::kMartinHouRows)
    for (std::size_t u = 0; u < kUseCount; ++u)
      t[static_cast<std::size_t>(r->number)][u] = builtInForm(*r, static_cast<Use>(u));
  return t;
}();

template <class Coefficient> constexpr MartinHou blockForm(int n, Coefficient c) {
  MartinHou m;
  m.number = n;
  m.R = c(16);
  m.b = c(17);
  m.tc = c(15);
  m.k = c(33);
  for (int i = 2; i <= 5; ++i) {
    m.A[i] = c(3 * i + 12);
    m.B[i] = c(3 * i + 13);
    m.C[i] = c(3 * i + 14);
  }
  m.offset = m.offsetQ = blockOffset(n);
  return m;
}

// The block form of each refrigerant number, made at compile time from its
// coefficient row (a number without one: zeros), as blockForm makes it from
// the coefficients loaded for it in either precision (both the row's
// floats).
inline constexpr auto kBlockForms = [] {
  std::array<MartinHou, rows::kRows.size()> t{};
  for (std::size_t n = 0; n < t.size(); ++n) {
    const rows::Row& row = static_cast<int>(n) <= kPureCount ? *rows::kRows[n] : rows::kNoRow;
    t[n] = blockForm(static_cast<int>(n), [&row](int k) {
      return static_cast<double>(row[static_cast<std::size_t>(k - 1)]);
    });
  }
  return t;
}();

// Applies f to the working form of refrigerant n for one routine: the
// built-in form in place, or the block form made from the coefficients c
// (the table's where c holds n's row).
template <class F> auto withMartinHou(int n, Use use, double (*c)(int), F f) {
  if (familyOf(n) != Family::MartinHouBuiltIn) {
    const Context& x = ctx();
    const bool loaded = c == cs ? x.coefLoaded == n : x.dcoefLoaded == n;
    if (loaded && n >= 0 && static_cast<std::size_t>(n) < kBlockForms.size())
      return f(kBlockForms[static_cast<std::size_t>(n)]);
    return f(blockForm(n, c));
  }
  return f(kBuiltInForms[static_cast<std::size_t>(n)][static_cast<std::size_t>(use)]);
}

// w^k for k = 1..4, bit for bit what std::pow(w, k) gives. The exact power is
// carried as an unevaluated sum hi + lo; when it lies within 0.4 ulp of hi,
// every other double is more than 0.54 ulp away (the library's error bound of
// pow), so pow returns hi too. Otherwise, and for unusual w, pow decides.
inline double intPow(double w, int k) {
  if (k == 1) return w;
  if (!(w > 1e-30 && w < 1e30)) return std::pow(w, k);
  const double p = w * w;
  const double e = std::fma(w, w, -p);
  double hi = p, lo = e;
  if (k == 3) {
    hi = p * w;
    lo = std::fma(p, w, -hi) + e * w;
  } else if (k == 4) {
    hi = p * p;
    lo = std::fma(p, p, -hi) + 2.0 * p * e + e * e;
  }
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(hi);
  const std::uint64_t exponent = bits >> 52;
  // A power of two has a nearer neighbour below it: pow decides.
  if ((bits & 0xFFFFFFFFFFFFFull) == 0 || exponent <= 60 || exponent >= 2000) return std::pow(w, k);
  const double ulp = std::bit_cast<double>((exponent - 52) << 52);
  if (std::fabs(lo) <= 0.4 * ulp) return hi;
  return std::pow(w, k);
}

inline double expTerm(const MartinHou& m, double tr) {
  const double e = std::exp(-m.k * tr / m.tc);
  return m.roundE ? static_cast<double>(static_cast<float>(e)) : e;
}

// Coefficients Q1..Q5 of the pressure polynomial in y = 1/(v - b) at T (F).
inline void mhCoefficients(const MartinHou& m, double t, double q[6]) {
  const double tr = t + m.offset;
  const double trq = t + m.offsetQ;
  const double e = expTerm(m, tr);
  q[1] = m.R * tr;
  for (int i = 2; i <= 5; ++i)
    q[i] = m.A[i] + m.B[i] * trq + m.C[i] * e;
}

// The pressure polynomial Q1 y + Q2 y^2 + ... + Q5 y^5 in y = 1/(v - b), its
// first and its second derivative in y.
inline double polyValue(const double q[6], double y) {
  return q[1] * y + q[2] * y * y + q[3] * y * y * y + q[4] * y * y * y * y +
         q[5] * y * y * y * y * y;
}
inline double polySlope(const double q[6], double y) {
  return q[1] + 2.0 * q[2] * y + 3.0 * q[3] * y * y + 4.0 * q[4] * y * y * y +
         5.0 * q[5] * y * y * y * y;
}
inline double polyCurvature(const double q[6], double y) {
  return 2.0 * q[2] + 6.0 * q[3] * y + 12.0 * q[4] * y * y + 20.0 * q[5] * y * y * y;
}

[[noreturn]] void svxxFailure(int n, double t, double p);
[[noreturn]] void dsvxxFailureN(int n, double t, double p);
[[noreturn]] void dsvxxFailureM(double t, double p);

// How a volume iteration ends: its step bound and tolerance, its test of the
// change (|dv|/v, or |dv/v| with ofRatio) and what follows a miss: the run
// stop of the single- or of the double-precision routine, or a second phase
// that takes the volume of the isotherm's pressure maximum.
enum class Miss { SingleStop, DoubleStop, SecondPhase };
struct VolumeRule {
  int steps;
  double tol;
  bool ofRatio;
  Miss miss;
};

// Every single-precision volume but ammonia's.
inline constexpr VolumeRule kSingleRule{39, 1e-5, false, Miss::SingleStop};
// The double-precision volume of the coefficient-row and virial forms.
inline constexpr VolumeRule kSecondPhaseRule{40, 1e-6, true, Miss::SecondPhase};
// Tolerance and step bound of the second phase.
inline constexpr double kSecondPhaseTol = static_cast<double>(1.0e-5f);
inline constexpr int kSecondPhaseSteps = 39;

inline bool settled(const VolumeRule& r, double vnew, double v) {
  const double test = r.ofRatio ? std::fabs((vnew - v) / vnew) : std::fabs(vnew - v) / vnew;
  return test <= r.tol;
}

// The run stop of a volume iteration's miss by its rule.
[[noreturn]] void volumeStop(const VolumeRule& r, int n, double t, double p);

// ---- The vapour's root ----
// A vapour is the root of least density of its isotherm: from zero density
// the pressure rises, bending down (concave in density), to the vapour's
// pressure, and then on to the isotherm's maximum. The volume iterations
// start at the ideal gas; near the critical point a Newton step can leap over
// that maximum and settle on the liquid's or the middle root (R-152a's
// saturated vapour from 227 F, 0.058 ft3/lb where the vapour's root is 0.089)
// or on none (R-717 at 258 to 260 F: a negative volume, or no convergence).
// Where the isotherm has a vapour's root, the volume routines return it.

// The vapour's root of the isotherm t at pressure p (defined below, after
// the forms).
std::optional<double> vapourRoot(int n, double t, double p, Precision pr);

// ---- Reduced ammonia form (refrigerant 11) ----

struct Ammonia {
  double tr, am2, am3, am5;
  explicit Ammonia(double t) {
    tr = kelvinOf(t) / kTcAmmoniaK;
    const double t2 = tr * tr;
    am2 = 2.151844111 * tr - 5.04209694 - 2.02633982 / t2 - 1.0331007 / (t2 * t2);
    am3 = 1.217948573 * tr - 0.987531741 + 1.904166865 / t2;
    am5 = -1.17546525 / t2 + 2.207015022 / (t2 * t2);
  }
  double pr(double rho) const {
    const double r2 = rho * rho;
    return 4.080162 * tr * rho + am2 * r2 + am3 * r2 * rho + 0.013864372 * r2 * r2 * r2 +
           am5 * (1.0 + 1.1 * r2) * std::exp(-1.1 * r2) * r2 * rho;
  }
  double dfdvs(double rho, double vs) const {
    const double r2 = rho * rho;
    return -(rho / vs) *
           (4.080162 * tr + 2.0 * am2 * rho + 3.0 * am3 * r2 + 0.083186232 * r2 * r2 * rho +
            am5 * r2 * (3.0 + 3.3 * r2 - 2.42 * r2 * r2) * std::exp(-1.1 * r2));
  }
};

// Ammonia's volume iterations: the single-precision one tests 40 steps, the
// double-precision one 39 (its 40th step is computed but not tested).
inline constexpr VolumeRule kAmmoniaRules[2]{{40, 1e-5, false, Miss::SingleStop},
                                             {39, 1e-6, true, Miss::DoubleStop}};

// ---- Carnahan-Starling-De Santis form (refrigerants 10, 16, 17, 18) ----
// TK in K, P in kPa, molar volume vm in L/mol.

using Csd = vapour::CsdRow;

inline const Csd& csdConstants(int n) {
  for (const Csd* r : vapour::kCsdRows)
    if (r->number == n) return *r;
  return vapour::kR152a;
}

struct CsdState {
  double tk, a, b, at, bt; // a, b and their temperature derivatives
};

inline CsdState csdAt(const Csd& c, double t) {
  CsdState s{};
  s.tk = kelvinOf(t);
  s.a = c.a0 * std::exp(c.a1 * s.tk + c.a2 * s.tk * s.tk);
  s.b = c.b0 + c.b1 * s.tk + c.b2 * s.tk * s.tk;
  s.at = s.a * (c.a1 + 2.0 * c.a2 * s.tk);
  s.bt = c.b1 + 2.0 * c.b2 * s.tk;
  return s;
}

// (1 - y)^3 at the y = b / (4 vm) of vm, which the pressure and its slope at
// vm share.
inline double csdCube(const CsdState& s, double vm) { return std::pow(1.0 - s.b / (4.0 * vm), 3); }

inline double csdZ(double y, double cube) { return (1.0 + y + y * y - y * y * y) / cube; }

inline double csdPressure(const CsdState& s, double r, double vm, double cube) {
  const double y = s.b / (4.0 * vm);
  return r * s.tk * csdZ(y, cube) / vm - s.a / (vm * (vm + s.b));
}
inline double csdPressure(const CsdState& s, double r, double vm) {
  return csdPressure(s, r, vm, csdCube(s, vm));
}

inline double csdDerivative(const CsdState& s, double r, double vm, double cube) {
  const double y = s.b / (4.0 * vm);
  const double z = csdZ(y, cube);
  const double zp = (1.0 + 2.0 * y - 3.0 * y * y) / cube + 3.0 * z / (1.0 - y);
  return -r * s.tk * s.b * zp / (4.0 * vm * vm * vm) - r * s.tk * z / (vm * vm) +
         s.a * (2.0 * vm + s.b) / (vm * vm * (vm + s.b) * (vm + s.b));
}
inline double csdDerivative(const CsdState& s, double r, double vm) {
  return csdDerivative(s, r, vm, csdCube(s, vm));
}

inline double csdSecondDerivative(const CsdState& s, double r, double vm) {
  const double y = s.b / (4.0 * vm);
  const double om = 1.0 - y;
  const double n = y + y * y + y * y * y - y * y * y * y;
  const double n1 = 1.0 + 2.0 * y + 3.0 * y * y - 4.0 * y * y * y;
  const double n2 = 2.0 + 6.0 * y - 12.0 * y * y;
  const double g1 = n1 / std::pow(om, 3) + 3.0 * n / std::pow(om, 4);
  const double g2 = n2 / std::pow(om, 3) + 6.0 * n1 / std::pow(om, 4) + 12.0 * n / std::pow(om, 5);
  const double dy = -y / vm;
  const double d2y = 2.0 * y / (vm * vm);
  const double k = 4.0 * r * s.tk / s.b;
  const double q = vm * vm + s.b * vm;
  return k * (g2 * dy * dy + g1 * d2y) +
         s.a * (2.0 * q - 2.0 * (2.0 * vm + s.b) * (2.0 * vm + s.b)) / (q * q * q);
}

// ---- Four-term virial form (refrigerant 8; TR = T + 459.69, b = 0) ----

inline constexpr double kVirialR = 0.072047;

// Q1..Q4 of P = Q1/v + Q2/v^2 + Q3/v^3 + Q4/v^4 at T (F); Q5 = 0.
inline void virialCoefficients(double t, double q[6]) {
  const double tr = t + 459.69;
  const double tr3 = tr * tr * tr;
  q[1] = kVirialR * tr;
  q[2] = 0.00219617 * tr - 2.49597 - 5877000.0 / tr3;
  q[3] = 0.0274558 - 2.4787e-05 * tr;
  q[4] = 2.155e-07 * tr - 0.00017894 + 2617.0 / tr3;
  q[5] = 0.0;
}

// P at v of the coefficients q at T.
inline double virialPressure(const double q[6], double v) {
  return q[1] / v + q[2] / (v * v) + q[3] / (v * v * v) + q[4] / (v * v * v * v);
}

// ---- Modified Benedict-Webb-Rubin form (refrigerants 14, 15) ----
// TK in K, P in kPa, molar density rho in mol/L.

using vapour::MbwrRow;

inline const MbwrRow& mbwrConstants(int n) { return n == 14 ? vapour::kR123 : vapour::kR134a; }

// The temperature functions a1..a15 and their derivatives in TK.
using MbwrState = Context::MbwrTerms::Functions;

// The constants of the form's terms for one row, in the terms' order: b, and
// b 0.5 e2, the factor of the term's derivative in TK (times TK^(e2/2) / TK).
struct MbwrTermConstants {
  std::array<double, std::size(vapour::kMbwrTerms)> b{}, d{};
};
constexpr MbwrTermConstants termConstantsOf(const MbwrRow& c) {
  MbwrTermConstants k;
  for (std::size_t i = 0; i < std::size(vapour::kMbwrTerms); ++i) {
    const vapour::MbwrTerm& term = vapour::kMbwrTerms[i];
    const double b = c.b[static_cast<std::size_t>(term.k)];
    k.b[i] = b;
    k.d[i] = b * 0.5 * term.e2;
  }
  return k;
}

// The functions of row Row at tk: each term's share added in the terms'
// order, the row's constants and the powers of TK worked out once (a
// negative power one division of TK's next higher).
template <const MbwrRow& Row> void workOutMbwrAt(MbwrState& s, double tk, double r) {
  static constexpr MbwrTermConstants k = termConstantsOf(Row);
  static_assert(std::ranges::all_of(vapour::kMbwrTerms, [](const vapour::MbwrTerm& t) {
    return t.e2 == 2 || t.e2 == 1 || (t.e2 <= 0 && t.e2 >= -8 && t.e2 % 2 == 0);
  }));
  s = MbwrState{};
  s.tk = tk;
  s.gamma = Row.rc * Row.rc;
  s.a[1] = r * tk;
  s.at[1] = r;
  const double p2 = 1.0 * tk, p1 = std::sqrt(tk), p0 = 1.0;
  const double m2 = 1.0 / tk, m4 = m2 / tk, m6 = m4 / tk, m8 = m6 / tk;
  const auto power = [&](int e2) {
    switch (e2) {
    case 2:
      return p2;
    case 1:
      return p1;
    case 0:
      return p0;
    case -2:
      return m2;
    case -4:
      return m4;
    case -6:
      return m6;
    default:
      return m8;
    }
  };
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          constexpr vapour::MbwrTerm term = vapour::kMbwrTerms[I];
          const double pw = power(term.e2);
          s.a[term.n] += k.b[I] * pw;
          s.at[term.n] += k.d[I] * pw / tk;
        }(),
        ...);
  }
  (std::make_index_sequence<std::size(vapour::kMbwrTerms)>{});
}

// The temperature functions at (tk, r): the context's, where it holds them,
// else worked out and kept in place of the oldest. The reference holds until
// the next call that works out others.
inline const MbwrState& mbwrAt(const MbwrRow& c, double tk, double r) {
  Context& x = ctx();
  const std::uint64_t tb = std::bit_cast<std::uint64_t>(tk), rb = std::bit_cast<std::uint64_t>(r);
  for (const Context::MbwrTerms& k : x.mbwrTerms)
    if (k.row == &c && k.tk == tb && k.r == rb) return k.functions;
  Context::MbwrTerms& k = x.mbwrTerms[x.mbwrTermsNext];
  x.mbwrTermsNext = (x.mbwrTermsNext + 1) % x.mbwrTerms.size();
  k.row = &c;
  k.tk = tb;
  k.r = rb;
  if (&c == &vapour::kR123)
    workOutMbwrAt<vapour::kR123>(k.functions, tk, r);
  else
    workOutMbwrAt<vapour::kR134a>(k.functions, tk, r);
  return k.functions;
}

// exp(-gamma rho^2), which the pressure and its slope at rho share.
inline double mbwrDamping(const MbwrState& s, double rho) {
  return std::exp(-s.gamma * (rho * rho));
}

inline double mbwrPressure(const MbwrState& s, double rho, double damping) {
  double sum = 0.0, pw = rho;
  for (int n = 1; n <= 9; ++n, pw *= rho)
    sum += s.a[n] * pw;
  const double r2 = rho * rho;
  double tail = 0.0;
  pw = r2 * rho;
  for (int n = 10; n <= 15; ++n, pw *= r2)
    tail += s.a[n] * pw;
  return sum + damping * tail;
}
inline double mbwrPressure(const MbwrState& s, double rho) {
  return mbwrPressure(s, rho, mbwrDamping(s, rho));
}

inline double mbwrDPdRho(const MbwrState& s, double rho, double damping) {
  double sum = 0.0, pw = 1.0;
  for (int n = 1; n <= 9; ++n, pw *= rho)
    sum += n * s.a[n] * pw;
  const double r2 = rho * rho;
  double tail = 0.0;
  pw = r2; // rho^(m - 1), m = 2n - 17
  for (int n = 10; n <= 15; ++n, pw *= r2) {
    const double m = 2.0 * n - 17.0;
    tail += s.a[n] * (m * pw - 2.0 * s.gamma * pw * r2);
  }
  return sum + damping * tail;
}

// The routines of each family.
double ammoniaVolume(double t, double p, const VolumeRule& r, Precision pr);
double ammoniaEnthalpy(double t, double v);
double ammoniaEntropy(double t, double v);
double polyVolume(const double q[6], double b, int n, double t, double p, Precision precision,
                  const VolumeRule& r);
double martinHouVolume(int n, double t, double p, Precision pr);
double martinHouEnthalpy(int n, double t, double p, double v, Precision pr);
double martinHouEntropy(int n, double t, double v, Precision pr);
double martinHouIdealGasCp(int n, double t, Precision pr);
double virialEnthalpy(double t, double v);
double virialEntropy(double t, double v);
double csdVolume(int n, double t, double p, Precision precision);
double csdEnthalpy(int n, double t, double v);
double csdEntropy(int n, double t, double v);
double mbwrVolume(int n, double t, double p, Precision precision);
double mbwrEnthalpy(int n, double t, double p, double v);
double mbwrEntropy(int n, double t, double v);

} // namespace lnw::fluvap::eos
