// The Martin-Hou forms (the built-in rows and the block form of the
// coefficient rows) and the four-term virial form (refrigerant 8): the
// volume by Newton steps on their pressure polynomials, the enthalpy, the
// entropy and the ideal-gas specific heat.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "VapourForms.h"

namespace lnw::fluvap::eos {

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

} // namespace lnw::fluvap::eos
