// Vapour equation of state of the pure refrigerants: volume by iteration,
// pressure, enthalpy, entropy and specific heat. One evaluator per family and
// routine serves both precisions (kFamilyForms); the precisions differ only
// by their coefficient sets, their volume iteration rules and what the
// comments at the forms say.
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

namespace lnw::fluvap {

namespace {

double cs(int k) { return static_cast<double>(ctx().coef[static_cast<std::size_t>(k - 1)]); }
double cd(int k) { return ctx().dcoef[static_cast<std::size_t>(k - 1)]; }

// Coefficient k of the current row in one precision.
using Coefficients = double (*)(int);
Coefficients coefficientsOf(Precision precision) {
  return precision == Precision::Single ? cs : cd;
}

constexpr double kJBlock = 0.185053;
constexpr double kJBuiltIn = 0.1850497;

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

constexpr int kTermFields = 12;
constexpr std::array<double MartinHou::*, 6> kScalarFields{&MartinHou::R,      &MartinHou::b,
                                                           &MartinHou::tc,     &MartinHou::k,
                                                           &MartinHou::offset, &MartinHou::offsetQ};
constexpr std::array<bool MartinHou::*, 3> kSwitchFields{&MartinHou::roundE, &MartinHou::splitLog,
                                                         &MartinHou::roundKE};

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

constexpr std::size_t kUseCount = static_cast<std::size_t>(Use::Count);
using BuiltInForms = std::array<MartinHou, kUseCount>;

// Every built-in form, indexed by refrigerant number and routine, built once
// at compile time.
constexpr auto kBuiltInForms = [] {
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
constexpr auto kBlockForms = [] {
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
double intPow(double w, int k) {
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

double expTerm(const MartinHou& m, double tr) {
  const double e = std::exp(-m.k * tr / m.tc);
  return m.roundE ? static_cast<double>(static_cast<float>(e)) : e;
}

// Coefficients Q1..Q5 of the pressure polynomial in y = 1/(v - b) at T (F).
void mhCoefficients(const MartinHou& m, double t, double q[6]) {
  const double tr = t + m.offset;
  const double trq = t + m.offsetQ;
  const double e = expTerm(m, tr);
  q[1] = m.R * tr;
  for (int i = 2; i <= 5; ++i)
    q[i] = m.A[i] + m.B[i] * trq + m.C[i] * e;
}

// The pressure polynomial Q1 y + Q2 y^2 + ... + Q5 y^5 in y = 1/(v - b), its
// first and its second derivative in y.
double polyValue(const double q[6], double y) {
  return q[1] * y + q[2] * y * y + q[3] * y * y * y + q[4] * y * y * y * y +
         q[5] * y * y * y * y * y;
}
double polySlope(const double q[6], double y) {
  return q[1] + 2.0 * q[2] * y + 3.0 * q[3] * y * y + 4.0 * q[4] * y * y * y +
         5.0 * q[5] * y * y * y * y;
}
double polyCurvature(const double q[6], double y) {
  return 2.0 * q[2] + 6.0 * q[3] * y + 12.0 * q[4] * y * y + 20.0 * q[5] * y * y * y;
}

[[noreturn]] void svxxFailure(int n, double t, double p) {
  const std::string rec = " NO CONVERGENCE IN SVXX (REFRIG PROP) IN 40 ITERATIONS";
  const std::string rec2 = " T=" + fmtGeneral(t, 12, 5) + " P=" + fmtGeneral(p, 12, 5);
  const int ch = (n == 13 || n == 21) ? 6 : 26;
  writeRecord(ch, rec);
  writeRecord(ch, rec2);
  runStop("IN SVXX");
}

[[noreturn]] void dsvxxFailureN(int n, double t, double p) {
  const int ch = (n == 13 || n == 21) ? 6 : 26;
  writeRecord(ch, " NO CONVERGENCE IN DSVXX (REFRIG PROP) IN 40 ITERATIONS");
  writeRecord(ch, " T=" + fmtGeneral(t, 12, 5) + " P=" + fmtGeneral(p, 12, 5));
  runStop("IN DSVXX");
}

[[noreturn]] void dsvxxFailureM(double t, double p) {
  writeRecord(26, " Max. iterations in DSVXX for T = " + fmtFixed(t, 10, 3) +
                      " & P = " + fmtFixed(p, 10, 3));
  runStop(" IN DSVXX");
}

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
constexpr VolumeRule kSingleRule{39, 1e-5, false, Miss::SingleStop};
// The double-precision volume of the coefficient-row and virial forms.
constexpr VolumeRule kSecondPhaseRule{40, 1e-6, true, Miss::SecondPhase};
// Tolerance and step bound of the second phase.
constexpr double kSecondPhaseTol = static_cast<double>(1.0e-5f);
constexpr int kSecondPhaseSteps = 39;

bool settled(const VolumeRule& r, double vnew, double v) {
  const double test = r.ofRatio ? std::fabs((vnew - v) / vnew) : std::fabs(vnew - v) / vnew;
  return test <= r.tol;
}

[[noreturn]] void volumeStop(const VolumeRule& r, int n, double t, double p) {
  if (r.miss == Miss::SingleStop) svxxFailure(n, t, p);
  dsvxxFailureN(n, t, p);
}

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
constexpr VolumeRule kAmmoniaRules[2]{{40, 1e-5, false, Miss::SingleStop},
                                      {39, 1e-6, true, Miss::DoubleStop}};

// Volume of ammonia vapour; returns ft3/lb.
double ammoniaVolume(double t, double p, const VolumeRule& r, Precision pr) {
  const Ammonia a(t);
  const double prTarget = p / 1646.6130081;
  double vs = 4.080162 * a.tr * 0.0042735 / prTarget;
  double prev = 0.0042735;
  for (int count = 1; count <= r.steps; ++count) {
    const double rho = 0.0042735 / vs;
    const double f = a.pr(rho) - prTarget;
    const double g = a.dfdvs(rho, vs);
    const double vnew = g <= 0.0 ? vs - f / g : 0.5 * (prev + vs);
    if (settled(r, vnew, vs)) return vnew * kFt3LbPerM3Kg;
    prev = vs;
    vs = vnew;
  }
  if (const std::optional<double> root = vapourRoot(11, t, p, pr)) return *root;
  volumeStop(r, 11, t, p);
}

double ammoniaEnthalpy(double t, double v) {
  const double tk = kelvinOf(t);
  const double tr = tk / kTcAmmoniaK;
  const double rho = 0.06845488881 / v;
  const double r2 = rho * rho;
  const double t2 = tr * tr, t4 = t2 * t2;
  const double h1 = (4.7604171625 / t2 + 1.217948573 * tr - 1.4812976115) * r2 + 4.080162 * tr +
                    (-6.1986042 / t4 + 2.151844111 * tr - 10.08419388 - 8.10535928 / t2) * rho;
  const double h2 = 11.03507511 / t4 - 3.52639575 / t2;
  const double h3 = (1.1 * r2 + 1.0) * (-1.17546525 / t2 + 2.207015022 / t4) * r2 -
                    (0.5 * r2 + 0.9090909091) * h2;
  return (1195.2 + 1.38108 * tk + 5.78225e-05 * tk * tk + 7.314266667e-07 * tk * tk * tk +
          11353.0 * 0.0042735 *
              (h1 + h2 / 1.1 + std::exp(-1.1 * r2) * h3 + 0.0166372464 * r2 * r2 * rho)) *
         0.4299226;
}

double ammoniaEntropy(double t, double v) {
  const double tk = kelvinOf(t);
  const double tr = tk / kTcAmmoniaK;
  const double vs = v / kFt3LbPerM3Kg;
  const double rho = 0.0042735 / vs;
  const double r2 = rho * rho;
  const double t3 = tr * tr * tr, t5 = t3 * tr * tr;
  const double s1 = 4.080162 * std::log(vs) -
                    (2.151844111 + 4.05267964 / t3 + 4.1324028 / t5) * rho -
                    (0.6089742865 - 1.904166865 / t3) * r2;
  const double s2 = 8.828060088 / t5 - 2.3509305 / t3;
  return (1.38108 * std::log(tk) + 0.000115645 * tk + 1.09714e-06 * tk * tk - 0.657 +
          11353.0 * 0.0042735 / kTcAmmoniaK *
              (s1 - (std::exp(-1.1 * r2) * (0.5 * r2 + 0.9090909091) - 0.9090909091) * s2)) *
         0.2388459;
}

// ---- Volume iterations on P = Q1 u + Q2 u^2 + ... + Q5 u^5, u = 1/(v - b) ----
// (the Martin-Hou and the four-term virial forms)

// Volume by Newton steps in y. The single-precision routine goes back to the
// volume as 1/y + b, the double-precision one as (1 + b y)/y: the two round
// differently and each keeps its own.
double polyVolume(const double q[6], double b, int n, double t, double p, Precision precision,
                  const VolumeRule& r) {
  double v = q[1] / p;
  for (int count = 1; count <= r.steps; ++count) {
    double y = 1.0 / (v - b);
    const double f = polyValue(q, y) - p;
    y = y - f / polySlope(q, y);
    const double vnew = precision == Precision::Single ? 1.0 / y + b : (1.0 + b * y) / y;
    if (settled(r, vnew, v)) return vnew;
    v = vnew;
  }
  if (const std::optional<double> root = vapourRoot(n, t, p, precision)) return *root;
  if (r.miss != Miss::SecondPhase) volumeStop(r, n, t, p);
  for (int count = 1; count <= kSecondPhaseSteps; ++count) {
    double y = 1.0 / (v - b);
    y = y - polySlope(q, y) / polyCurvature(q, y);
    const double vnew = (1.0 + b * y) / y;
    if (std::fabs((v - vnew) / v) <= kSecondPhaseTol) return v;
    v = vnew;
  }
  dsvxxFailureM(t, p);
}

double mhVolume(const MartinHou& m, double t, double p, Precision precision, const VolumeRule& r) {
  double q[6];
  mhCoefficients(m, t, q);
  return polyVolume(q, m.b, m.number, t, p, precision, r);
}

double mhEnthalpy(const MartinHou& m, double t, double p, double v) {
  double tr = t + m.offset;
  const double w = v - m.b;
  const double x = m.k * tr / m.tc;
  const double e = std::exp(-x);
  double sum = 0.0;
  for (int i = 2; i <= 5; ++i)
    sum += (m.A[i] + m.C[i] * (1.0 + x) * e) / ((i - 1) * intPow(w, i - 1));
  if (!m.builtIn) {
    double h = cs(36) * tr + cs(37) * tr * tr / 2.0 + cs(38) * tr * tr * tr * 0.3333333 +
               cs(39) * tr * tr * tr * tr / 4.0 - cs(40) / tr + kJBlock * (p * v + sum) + cs(41);
    if (m.number == 6) h -= kJBlock * cs(16) * tr;
    return h;
  }
  const double h0 = m.g[0] * tr + m.g[1] * tr * tr / 2.0 + m.g[2] * tr * tr * tr / 3.0 +
                    m.g[3] * tr * tr * tr * tr / 4.0 + m.g[4] * std::log(tr);
  return h0 + kJBuiltIn * (p * v - m.R * tr) + kJBuiltIn * sum + m.ch;
}

double mhEntropy(const MartinHou& m, double t, double v) {
  const double tr = t + m.offset;
  const double w = v - m.b;
  const double e = std::exp(-m.k * tr / m.tc);
  double ke = (m.k / m.tc) * e;
  if (m.roundKE) ke = static_cast<double>(static_cast<float>(ke));
  double sb = 0.0, sc = 0.0;
  for (int i = 2; i <= 5; ++i) {
    const double den = (i - 1) * intPow(w, i - 1);
    sb += m.B[i] / den;
    sc += m.C[i] / den;
  }
  if (!m.builtIn) {
    double s = cs(36) * std::log(tr) + cs(37) * tr + cs(38) * tr * tr / 2.0 +
               cs(39) * tr * tr * tr * 0.3333333 - cs(40) / (2.0 * tr * tr) +
               kJBlock * (cs(16) * std::log(w) - sb + ke * sc) + cs(42);
    if (m.number == 6) s += kJBlock * cs(16) * std::log(1.0 / (cs(16) * tr));
    return s;
  }
  const double s0 = m.g0s * std::log(tr) + m.g[1] * tr + m.g[2] * tr * tr / 2.0 +
                    m.g[3] * tr * tr * tr / 3.0 - m.g[4] / tr;
  double s = s0;
  if (m.splitLog)
    s += m.rj * std::log(w) + m.rj * std::log(14.696 / (m.R * tr));
  else
    s += m.rj * std::log(14.696 * w / (m.R * tr));
  return s - kJBuiltIn * sb + kJBuiltIn * ke * sc + m.csRef;
}

// ---- Carnahan-Starling-De Santis form (refrigerants 10, 16, 17, 18) ----
// TK in K, P in kPa, molar volume vm in L/mol.

using Csd = vapour::CsdRow;

const Csd& csdConstants(int n) {
  for (const Csd* r : vapour::kCsdRows)
    if (r->number == n) return *r;
  return vapour::kR152a;
}

struct CsdState {
  double tk, a, b, at, bt; // a, b and their temperature derivatives
};

CsdState csdAt(const Csd& c, double t) {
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
double csdCube(const CsdState& s, double vm) { return std::pow(1.0 - s.b / (4.0 * vm), 3); }

double csdZ(double y, double cube) { return (1.0 + y + y * y - y * y * y) / cube; }

double csdPressure(const CsdState& s, double r, double vm, double cube) {
  const double y = s.b / (4.0 * vm);
  return r * s.tk * csdZ(y, cube) / vm - s.a / (vm * (vm + s.b));
}
double csdPressure(const CsdState& s, double r, double vm) {
  return csdPressure(s, r, vm, csdCube(s, vm));
}

double csdDerivative(const CsdState& s, double r, double vm, double cube) {
  const double y = s.b / (4.0 * vm);
  const double z = csdZ(y, cube);
  const double zp = (1.0 + 2.0 * y - 3.0 * y * y) / cube + 3.0 * z / (1.0 - y);
  return -r * s.tk * s.b * zp / (4.0 * vm * vm * vm) - r * s.tk * z / (vm * vm) +
         s.a * (2.0 * vm + s.b) / (vm * vm * (vm + s.b) * (vm + s.b));
}
double csdDerivative(const CsdState& s, double r, double vm) {
  return csdDerivative(s, r, vm, csdCube(s, vm));
}

double csdSecondDerivative(const CsdState& s, double r, double vm) {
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

// The double-precision volume iterations: R290's stops at a miss, the
// others go on to the second phase.
constexpr VolumeRule kCsdR290Double{39, 1e-6, false, Miss::DoubleStop};
constexpr VolumeRule kCsdDouble{40, 1e-5, true, Miss::SecondPhase};

// Molar volume by Newton iteration (the single-precision routine with the
// gas constant rounded to float). Returns ft3/lb.
double csdVolume(int n, double t, double p, Precision precision) {
  const VolumeRule& rule =
      precision == Precision::Single ? kSingleRule : (n == 10 ? kCsdR290Double : kCsdDouble);
  const Csd& c = csdConstants(n);
  const CsdState s = csdAt(c, t);
  const double r = precision == Precision::Single ? static_cast<double>(8.314471f) : kGasConstant;
  const double pk = p / kPsiaPerKPa;
  double vm = r * s.tk / pk;
  for (int count = 1; count <= rule.steps; ++count) {
    const double cube = csdCube(s, vm);
    const double f = csdPressure(s, r, vm, cube) - pk;
    double vnew = vm - f / csdDerivative(s, r, vm, cube);
    if (vnew <= c.vmin) vnew = (vm + c.vmin) / 2.0;
    const bool done = settled(rule, vnew, vm);
    vm = vnew;
    if (done) return vm / c.m * kFt3LbPerM3Kg;
  }
  if (const std::optional<double> root = vapourRoot(n, t, p, precision)) return *root;
  if (rule.miss != Miss::SecondPhase) volumeStop(rule, n, t, p);
  for (int count = 1; count <= kSecondPhaseSteps; ++count) {
    const double vnew = vm - csdDerivative(s, r, vm) / csdSecondDerivative(s, r, vm);
    const bool done = std::fabs((vnew - vm) / vnew) <= kSecondPhaseTol;
    vm = vnew;
    if (done) return vm / c.m * kFt3LbPerM3Kg;
  }
  dsvxxFailureM(t, p);
}

// Residual Helmholtz energy (J/mol) and its temperature derivative at
// constant volume.
void csdResidual(const CsdState& s, double r, double vm, double& ares, double& dadt) {
  const double y = s.b / (4.0 * vm);
  const double f = (4.0 * y - 3.0 * y * y) / ((1.0 - y) * (1.0 - y));
  const double fp = (4.0 - 2.0 * y) / std::pow(1.0 - y, 3);
  const double yt = s.bt / (4.0 * vm);
  const double l = std::log(1.0 + s.b / vm);
  ares = r * s.tk * f - (s.a / s.b) * l;
  dadt = r * f + r * s.tk * fp * yt - (s.at / s.b - s.a * s.bt / (s.b * s.b)) * l -
         s.a * s.bt / (s.b * (vm + s.b));
}

// The constants, state and molar volume of (T, V) with the residual terms.
struct CsdPoint {
  const Csd* c;
  CsdState s;
  double vm, ares, dadt;
};

CsdPoint csdPoint(int n, double t, double v) {
  const Csd& c = csdConstants(n);
  CsdPoint q{&c, csdAt(c, t), v * c.m / kFt3LbPerM3Kg, 0.0, 0.0};
  csdResidual(q.s, kGasConstant, q.vm, q.ares, q.dadt);
  return q;
}

double csdEnthalpy(int n, double t, double v) {
  const CsdPoint q = csdPoint(n, t, v);
  const Csd& c = *q.c;
  const double r = kGasConstant;
  const double ures = q.ares - q.s.tk * q.dadt;
  const double tk = q.s.tk;
  const double h0 = c.h0[0] + c.h0[1] * tk + c.h0[2] * tk * tk + c.h0[3] * tk * tk * tk;
  const double p = csdPressure(q.s, r, q.vm);
  return (h0 + ures + p * q.vm - r * tk) / c.m * kBtuLbPerKJKg;
}

double csdEntropy(int n, double t, double v) {
  const CsdPoint q = csdPoint(n, t, v);
  const Csd& c = *q.c;
  const double tk = q.s.tk;
  const double s0 = c.d[0] + c.d[1] * (tk - 233.15) + c.d[2] * std::log(tk / 233.15) +
                    c.d[3] * (tk * tk - 54358.9225);
  return (s0 + kGasConstant * std::log(q.vm / c.vref) - q.dadt) / c.m * kBtuLbRPerKJKgK;
}

// ---- Four-term virial form (refrigerant 8; TR = T + 459.69, b = 0) ----

constexpr double kVirialR = 0.072047;

// Q1..Q4 of P = Q1/v + Q2/v^2 + Q3/v^3 + Q4/v^4 at T (F); Q5 = 0.
void virialCoefficients(double t, double q[6]) {
  const double tr = t + 459.69;
  const double tr3 = tr * tr * tr;
  q[1] = kVirialR * tr;
  q[2] = 0.00219617 * tr - 2.49597 - 5877000.0 / tr3;
  q[3] = 0.0274558 - 2.4787e-05 * tr;
  q[4] = 2.155e-07 * tr - 0.00017894 + 2617.0 / tr3;
  q[5] = 0.0;
}

// P at v of the coefficients q at T.
double virialPressure(const double q[6], double v) {
  return q[1] / v + q[2] / (v * v) + q[3] / (v * v * v) + q[4] / (v * v * v * v);
}

double virialEnthalpy(double t, double v) {
  const double tr = t + 459.69;
  const double tr3 = tr * tr * tr;
  return 21.422274 + 0.030832513 * tr + 9.7e-05 * tr * tr - 2.78333e-08 * tr3 +
         (0.00040640785 * tr - 5437782.4 / tr3 - 0.92377348 +
          (0.0076211673 - 4.5869087e-06 * tr +
           (3.9878922e-08 * tr + 1129.9953 / tr3 - 4.4151179e-05) / v) /
              v) /
             v;
}

double virialEntropy(double t, double v) {
  const double tr = t + 459.69;
  const double tr4 = tr * tr * tr * tr;
  return 0.000194 * tr - 4.175e-08 * tr * tr + 0.0175 * std::log(tr) +
         (((484.2837 / tr4 - 1.3292974e-08) / v + 2.2934544e-06) / v - 3262669.4 / tr4 -
          0.00040640785) /
             v +
         0.013332513512256559 * std::log(v) - 0.0621619;
}

// ---- Modified Benedict-Webb-Rubin form (refrigerants 14, 15) ----
// TK in K, P in kPa, molar density rho in mol/L.

using vapour::MbwrRow;

const MbwrRow& mbwrConstants(int n) { return n == 14 ? vapour::kR123 : vapour::kR134a; }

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
const MbwrState& mbwrAt(const MbwrRow& c, double tk, double r) {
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
double mbwrDamping(const MbwrState& s, double rho) { return std::exp(-s.gamma * (rho * rho)); }

double mbwrPressure(const MbwrState& s, double rho, double damping) {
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
double mbwrPressure(const MbwrState& s, double rho) {
  return mbwrPressure(s, rho, mbwrDamping(s, rho));
}

double mbwrDPdRho(const MbwrState& s, double rho, double damping) {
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

// Residual internal energy and entropy (J/mol, J/mol-K) at rho, in closed form.
void mbwrResidual(const MbwrState& s, double rho, double& ures, double& sres) {
  ures = 0.0;
  double ds = 0.0, pw = rho;
  for (int n = 2; n <= 9; ++n, pw *= rho) {
    const double term = pw / (n - 1);
    ures += (s.a[n] - s.tk * s.at[n]) * term;
    ds += s.at[n] * term;
  }
  // I(k) = integral from 0 to rho of x^(2k+1) exp(-gamma x^2) dx.
  const double r2 = rho * rho;
  const double e = std::exp(-s.gamma * r2);
  double integral = -std::expm1(-s.gamma * r2) / (2.0 * s.gamma);
  double r2k = 1.0;
  for (int k = 0; k <= 5; ++k) {
    if (k > 0) {
      r2k *= r2;
      integral = (k * integral - 0.5 * r2k * e) / s.gamma;
    }
    const int n = 10 + k;
    ures += (s.a[n] - s.tk * s.at[n]) * integral;
    ds += s.at[n] * integral;
  }
  sres = -ds;
}

constexpr VolumeRule kMbwrDouble{40, 1e-6, true, Miss::DoubleStop};

// Molar volume by Newton iteration (the single-precision routine of R123 with
// the gas constant and molar mass rounded to float). Returns ft3/lb.
double mbwrVolume(int n, double t, double p, Precision precision) {
  const bool single = precision == Precision::Single;
  const VolumeRule& rule = single ? kSingleRule : kMbwrDouble;
  const MbwrRow& c = mbwrConstants(n);
  const bool rounded = single && n == 14;
  const double r = rounded ? static_cast<double>(8.314471f) : kGasConstant;
  const double m = rounded ? static_cast<double>(152.93f) : c.m;
  const double tk = kelvinOf(t);
  const MbwrState& s = mbwrAt(c, tk, r);
  const double pk = p / kPsiaPerKPa;
  double vm = r * tk / pk;
  for (int count = 1; count <= rule.steps; ++count) {
    const double rho = 1.0 / vm;
    const double damping = mbwrDamping(s, rho);
    const double f = mbwrPressure(s, rho, damping) - pk;
    const double g = -mbwrDPdRho(s, rho, damping) * rho * rho;
    double vnew = vm - f / g;
    if (!(vnew > c.rc)) vnew = (vm + c.rc) / 2.0;
    const bool done = settled(rule, vnew, vm);
    vm = vnew;
    if (done) return vm / m * kFt3LbPerM3Kg;
  }
  if (const std::optional<double> root = vapourRoot(n, t, p, precision)) return *root;
  volumeStop(rule, n, t, p);
}

double mbwrEnthalpy(int n, double t, double p, double v) {
  const MbwrRow& c = mbwrConstants(n);
  const double r = kGasConstant;
  const double tk = kelvinOf(t);
  const MbwrState& s = mbwrAt(c, tk, r);
  double ures = 0.0, sres = 0.0;
  mbwrResidual(s, kFt3LbPerM3Kg / (v * c.m), ures, sres);
  const double h0 = c.c[0] * tk + c.c[1] * tk * tk / 2.0 + c.c[2] * tk * tk * tk / 3.0;
  return p * v * 144.0 / 778.169 + (h0 - r * tk + ures) / c.m * kBtuLbPerKJKg + c.ch;
}

double mbwrEntropy(int n, double t, double v) {
  const MbwrRow& c = mbwrConstants(n);
  const double r = kGasConstant;
  const double tk = kelvinOf(t);
  const MbwrState& s = mbwrAt(c, tk, r);
  const double vm = v * c.m / kFt3LbPerM3Kg;
  double ures = 0.0, sres = 0.0;
  mbwrResidual(s, 1.0 / vm, ures, sres);
  return (c.c[0] * std::log(tk) + c.c[1] * tk + c.c[2] * tk * tk / 2.0 + r * std::log(vm / tk) +
          sres) /
             c.m * kBtuLbRPerKJKgK -
         c.cs;
}

// Block form of the enthalpy with the coefficients of the double-precision
// set. It sums the terms in another order than the single-precision form
// (mhEnthalpy): its results are kept as they are.
double blockEnthalpyDouble(int n, double t, double p, double v) {
  const double tr = t + blockOffset(n);
  const double y = 1.0 / (v - cd(17));
  const double x = cd(33) * tr / cd(15);
  const double q1 = cd(36) * tr + 0.5 * cd(37) * tr * tr + 0.3333333 * cd(38) * tr * tr * tr +
                    0.25 * cd(39) * tr * tr * tr * tr - cd(40) / tr;
  const double q2 = p * v + cd(18) * y + 0.5 * cd(21) * y * y + 0.3333333 * cd(24) * y * y * y +
                    0.25 * cd(27) * y * y * y * y;
  const double q3 = (1.0 + x) * std::exp(-x) *
                    (cd(20) * y + 0.5 * cd(23) * y * y + 0.3333333 * cd(26) * y * y * y +
                     0.25 * cd(29) * y * y * y * y);
  double h = kJBlock * (q2 + q3) + q1 + cd(41);
  if (n == 6) h -= kJBlock * cd(16) * tr;
  return h;
}

// ---- One evaluator per routine and family; both precisions ----

// The routine of each precision that evaluates the Martin-Hou form.
constexpr Use volumeUse(Precision pr) {
  return pr == Precision::Single ? Use::Volume : Use::DoubleVolume;
}
constexpr Use enthalpyUse(Precision pr) {
  return pr == Precision::Single ? Use::Enthalpy : Use::DoubleEnthalpy;
}

// The double-precision volume of the built-in Martin-Hou forms stops at a
// miss; the single-precision rule of every Martin-Hou form, and the
// double-precision rule of the block form, are the common ones.
constexpr VolumeRule kBuiltInDouble{39, 1e-5, false, Miss::DoubleStop};

double martinHouVolume(int n, double t, double p, Precision pr) {
  const VolumeRule& rule = pr == Precision::Single                   ? kSingleRule
                           : familyOf(n) == Family::MartinHouBuiltIn ? kBuiltInDouble
                                                                     : kSecondPhaseRule;
  return withMartinHou(n, volumeUse(pr), coefficientsOf(pr),
                       [&](const MartinHou& m) { return mhVolume(m, t, p, pr, rule); });
}

double martinHouEnthalpy(int n, double t, double p, double v, Precision pr) {
  if (pr == Precision::Double && familyOf(n) == Family::MartinHouBlock)
    return blockEnthalpyDouble(n, t, p, v);
  return withMartinHou(n, enthalpyUse(pr), coefficientsOf(pr),
                       [&](const MartinHou& m) { return mhEnthalpy(m, t, p, v); });
}

double martinHouEntropy(int n, double t, double v, Precision pr) {
  return withMartinHou(n, Use::Entropy, coefficientsOf(pr),
                       [&](const MartinHou& m) { return mhEntropy(m, t, v); });
}

// Ideal-gas specific heat at constant pressure, Btu/lb-F: the derivative of
// each family's ideal-gas enthalpy. The block form: cv0 = C36 + C37 TR + C38
// TR^2 + C39 TR^3 + C40/TR^2 plus R J; the coefficients of R500 give cp0
// itself.
double martinHouIdealGasCp(int n, double t, Precision pr) {
  if (familyOf(n) == Family::MartinHouBlock) {
    const Coefficients c = coefficientsOf(pr);
    const double tr = t + blockOffset(n);
    const double cv0 =
        c(36) + c(37) * tr + c(38) * tr * tr + c(39) * tr * tr * tr + c(40) / (tr * tr);
    return n == 6 ? cv0 : cv0 + kJBlock * c(16);
  }
  for (const vapour::MartinHouRow* r : vapour::kMartinHouRows)
    if (r->number == n) {
      const double tr = t + kRankineOffset;
      const double* g = r->g;
      return g[0] + g[1] * tr + g[2] * tr * tr + g[3] * tr * tr * tr + g[4] / tr;
    }
  return kNoData;
}

// Btu/lb-F per J/g-K.
constexpr double kJgkToBtu = 0.238846;

// Four routines of one equation-of-state family (its pressure: Isotherm,
// below).
struct FamilyForms {
  double (*volume)(int n, double t, double p, Precision pr);
  double (*enthalpy)(int n, double t, double p, double v, Precision pr);
  double (*entropy)(int n, double t, double v, Precision pr);
  double (*idealGasCp)(int n, double t, Precision pr);
};

constexpr FamilyForms kMartinHouForms{martinHouVolume, martinHouEnthalpy, martinHouEntropy,
                                      martinHouIdealGasCp};

// Indexed by vapour::Family: the two Martin-Hou families, virial, CSD, MBWR,
// ammonia.
static_assert(static_cast<int>(Family::MartinHouBuiltIn) == 1 &&
              static_cast<int>(Family::Virial) == 2 && static_cast<int>(Family::Csd) == 3 &&
              static_cast<int>(Family::Mbwr) == 4 && static_cast<int>(Family::Ammonia) == 5);
constexpr std::array<FamilyForms, 6> kFamilyForms{
    kMartinHouForms,
    kMartinHouForms,
    FamilyForms{[](int n, double t, double p, Precision pr) {
                  double q[6];
                  virialCoefficients(t, q);
                  return polyVolume(q, 0.0, n, t, p, pr,
                                    pr == Precision::Single ? kSingleRule : kSecondPhaseRule);
                },
                [](int, double t, double, double v, Precision) { return virialEnthalpy(t, v); },
                [](int, double t, double v, Precision) { return virialEntropy(t, v); },
                [](int, double t, Precision) {
                  const double tr = t + kBlockOffset;
                  return 0.030832513 + 0.000194 * tr - 8.35e-08 * tr * tr;
                }},
    FamilyForms{csdVolume,
                [](int n, double t, double, double v, Precision) { return csdEnthalpy(n, t, v); },
                [](int n, double t, double v, Precision) { return csdEntropy(n, t, v); },
                [](int n, double t, Precision) {
                  // R290 as its printed form: (26.889 + 0.12503 TK + 0.00010789 TK^2)
                  // x 0.238846 / 44.097, the derivative of h0.
                  const Csd& c = csdConstants(n);
                  const double tk = kelvinOf(t);
                  return (c.h0[1] + 2.0 * c.h0[2] * tk + 3.0 * c.h0[3] * tk * tk) * kJgkToBtu / c.m;
                }},
    FamilyForms{
        mbwrVolume,
        [](int n, double t, double p, double v, Precision) { return mbwrEnthalpy(n, t, p, v); },
        [](int n, double t, double v, Precision) { return mbwrEntropy(n, t, v); },
        [](int n, double t, Precision) {
          const MbwrRow& c = mbwrConstants(n);
          const double tk = kelvinOf(t);
          return (c.c[0] + c.c[1] * tk + c.c[2] * tk * tk) * kJgkToBtu / c.m;
        }},
    FamilyForms{[](int, double t, double p, Precision pr) {
                  return ammoniaVolume(t, p, kAmmoniaRules[pr == Precision::Single ? 0 : 1], pr);
                },
                [](int, double t, double, double v, Precision) { return ammoniaEnthalpy(t, v); },
                [](int, double t, double v, Precision) { return ammoniaEntropy(t, v); },
                [](int, double t, Precision) {
                  // The ideal-gas internal energy's slope plus the gas constant of
                  // the reduced form (11353 x 0.0042735 x 4.080162 / 405.5 kJ/kg-K).
                  const double tk = kelvinOf(t);
                  const double r = 11353.0 * 0.0042735 * 4.080162 / kTcAmmoniaK;
                  return (1.38108 + r + 0.000115645 * tk + 2.19428e-06 * tk * tk) * kJgkToBtu;
                }}};

const FamilyForms& formsOf(int n) { return kFamilyForms[static_cast<std::size_t>(familyOf(n))]; }

// The pressure along the isotherm t of refrigerant n in precision pr, the
// terms of its temperature worked out once: pressure(v) is what the family's
// pressure routine gives at (t, v), bit for bit (the same operations in the
// same order), for the many volumes the root's search asks.
class Isotherm {
public:
  Isotherm(int n, double t, Precision pr) : family_(familyOf(n)), t_(t) {
    switch (family_) {
    case Family::MartinHouBlock:
    case Family::MartinHouBuiltIn:
      withMartinHou(n, Use::Pressure, coefficientsOf(pr), [this, t](const MartinHou& m) {
        mhCoefficients(m, t, q_);
        b_ = m.b;
      });
      break;
    case Family::Virial:
      virialCoefficients(t, q_);
      break;
    case Family::Csd: {
      const Csd& k = csdConstants(n);
      csd_ = csdAt(k, t);
      m_ = k.m;
      break;
    }
    case Family::Mbwr: {
      const MbwrRow& c = mbwrConstants(n);
      mbwr_ = &mbwrAt(c, kelvinOf(t), kGasConstant);
      m_ = c.m;
      break;
    }
    case Family::Ammonia:
      ammonia_ = Ammonia(t);
      break;
    }
  }
  double t() const { return t_; }
  double pressure(double v) const {
    switch (family_) {
    case Family::MartinHouBlock:
    case Family::MartinHouBuiltIn:
      return polyValue(q_, 1.0 / (v - b_));
    case Family::Virial:
      return virialPressure(q_, v);
    case Family::Csd:
      return csdPressure(csd_, kGasConstant, v * m_ / kFt3LbPerM3Kg) * kPsiaPerKPa;
    case Family::Mbwr:
      return mbwrPressure(*mbwr_, kFt3LbPerM3Kg / (v * m_)) * kPsiaPerKPa;
    case Family::Ammonia:
      return ammonia_.pr(0.06845488881 / v) * 1646.6130081;
    }
    return std::numeric_limits<double>::quiet_NaN();
  }

private:
  Family family_;
  double t_;
  double q_[6]{};
  double b_ = 0.0, m_ = 0.0;
  CsdState csd_{};
  // The context's functions at t, which hold while the isotherm is asked
  // (its pressures work out no others).
  const MbwrState* mbwr_ = nullptr;
  Ammonia ammonia_{0.0};
};

double familyPressure(int n, double t, double v, Precision pr) {
  return Isotherm(n, t, pr).pressure(v);
}

// True when the isotherm at volume v rises with density and bends down, as
// it does on the vapour's branch and on no other root.
bool onVapourBranch(const Isotherm& iso, double v) {
  if (!(v > 0.0 && std::isfinite(v))) return false;
  const double rho = 1.0 / v, d = 1e-3 * rho;
  const double below = iso.pressure(1.0 / (rho - d));
  const double at = iso.pressure(v);
  const double above = iso.pressure(1.0 / (rho + d));
  return above > below && above - 2.0 * at + below < 0.0;
}

// Density steps of the search per ideal-gas density of p, the ideal-gas
// densities it goes up to (a compressibility factor down to 1/32) and the
// bisections allowed.
constexpr int kRootStepsPerIdealDensity = 32;
constexpr int kRootIdealDensities = 32;
constexpr int kRootSteps = kRootIdealDensities * kRootStepsPerIdealDensity;
constexpr int kBisections = 100;

// The vapour's root of the isotherm t at pressure p, in ft3/lb: up in density
// from zero by a 32nd of the ideal gas's until the pressure reaches p, then
// bisection. None when the isotherm turns down first (its maximum lies below
// p) or the pressure is not a number.
std::optional<double> vapourRoot(const Isotherm& iso, double p) {
  if (!(p > 0.0 && std::isfinite(p) && std::isfinite(iso.t()))) return std::nullopt;
  constexpr double kDilute = 1e-9; // lb/ft3
  const double slope = iso.pressure(1.0 / kDilute) / kDilute;
  if (!(slope > 0.0 && std::isfinite(slope))) return std::nullopt;
  const double step = p / slope / kRootStepsPerIdealDensity;
  double a = 0.0, pa = 0.0;
  for (int k = 1; k <= kRootSteps; ++k) {
    double b = k * step;
    const double pb = iso.pressure(1.0 / b);
    if (!(std::isfinite(pb) && pb > pa)) return std::nullopt;
    if (pb >= p) {
      for (int i = 0; i < kBisections && b - a > 1e-13 * b; ++i) {
        const double m = 0.5 * (a + b);
        (iso.pressure(1.0 / m) >= p ? b : a) = m;
      }
      return 2.0 / (a + b);
    }
    a = b;
    pa = pb;
  }
  return std::nullopt;
}

std::optional<double> vapourRoot(int n, double t, double p, Precision pr) {
  return vapourRoot(Isotherm(n, t, pr), p);
}

// The volume an iteration gave, v, where it is the vapour's root; else the
// vapour's root where the isotherm has one; else v.
double vapourVolume(int n, double t, double p, double v, Precision pr) {
  const Isotherm iso(n, t, pr);
  if (onVapourBranch(iso, v)) return v;
  const std::optional<double> root = vapourRoot(iso, p);
  if (!root) return v;
  return std::fabs(*root - v) <= 1e-4 * *root ? v : *root;
}

double volumeOf(Precision pr, double t, double p) {
  const int n = currentNumber(pr);
  return memoized(pr == Precision::Single ? Memoized::VolumeSingle : Memoized::VolumeDouble,
                  bitsOf(t), bitsOf(p),
                  [&] { return vapourVolume(n, t, p, formsOf(n).volume(n, t, p, pr), pr); });
}
double pressureOf(Precision pr, double t, double v) {
  return familyPressure(currentNumber(pr), t, v, pr);
}
double enthalpyOf(Precision pr, double t, double p, double v) {
  const int n = currentNumber(pr);
  return formsOf(n).enthalpy(n, t, p, v, pr);
}
double entropyOf(Precision pr, double t, double v) {
  const int n = currentNumber(pr);
  return formsOf(n).entropy(n, t, v, pr);
}

double idealGasCpOf(Precision pr, double t) {
  const int n = currentNumber(pr);
  return formsOf(n).idealGasCp(n, t, pr);
}

double finiteOrNoData(double x) { return std::isfinite(x) ? x : static_cast<double>(kNoData); }

} // namespace

float SVXX(float t, float p) { return static_cast<float>(volumeOf(Precision::Single, t, p)); }
float PVTX(float t, float v) { return static_cast<float>(pressureOf(Precision::Single, t, v)); }
float HSVX(float t, float p, float v) {
  return static_cast<float>(enthalpyOf(Precision::Single, t, p, v));
}
float SSVX(float t, float v) { return static_cast<float>(entropyOf(Precision::Single, t, v)); }

// The single-precision slope rounds the raised temperature and both
// enthalpies to float; the double-precision one does not.
float CPVX(float t, float p) {
  const float t2 = static_cast<float>(static_cast<double>(t) + static_cast<double>(0.2f));
  const float h1 = HSVX(t2, p, SVXX(t2, p));
  const float h0 = HSVX(t, p, SVXX(t, p));
  return static_cast<float>((static_cast<double>(h1) - static_cast<double>(h0)) * 5.0);
}

double DSVXX(double t, double p) { return volumeOf(Precision::Double, t, p); }
double DHSVX(double t, double p, double v) { return enthalpyOf(Precision::Double, t, p, v); }

double DCPVX(double t, double p) {
  const double v1 = DSVXX(t + 0.2, p);
  const double h1 = DHSVX(t + 0.2, p, v1);
  const double v0 = DSVXX(t, p);
  const double h0 = DHSVX(t, p, v0);
  return (h1 - h0) * 5.0;
}

double DPVTX(double t, double v) {
  if (!std::isfinite(t) || !std::isfinite(v)) return kNoData;
  return finiteOrNoData(pressureOf(Precision::Double, t, v));
}

double DSSVX(double t, double v) {
  if (!std::isfinite(t) || !std::isfinite(v)) return kNoData;
  return finiteOrNoData(entropyOf(Precision::Double, t, v));
}

// A value beyond the single-precision range is no data as well.
float CP0X(float t) {
  const auto cp = static_cast<float>(idealGasCpOf(Precision::Single, t));
  return std::isfinite(cp) ? cp : kNoData;
}

double DCP0X(double t) { return finiteOrNoData(idealGasCpOf(Precision::Double, t)); }

} // namespace lnw::fluvap
