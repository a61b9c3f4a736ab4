// The oil-solution export: the bubble pressure of a refrigerant/oil solution
// of given refrigerant mass fraction, or the mass fraction that dissolves at a
// given pressure, then the solution's density and kinematic viscosity.
//
// The pair constants are single-precision numbers held and used in double
// precision; the arithmetic is double precision throughout.
#include "Oils.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Catalogue.h"
#include "Correlations.h"
#include "Diagnostics.h"
#include "Loader.h"
#include "fluvap/Rprop.h"

namespace lnw::fluvap {

namespace {

// A constant of the equations: the single-precision number nearest to it.
constexpr double S(float v) { return static_cast<double>(v); }

// Refrigerant name of each pair, by refrigerant.
enum class OilRef { R404A, R134A, R22, R410A };

// One pair's constants, copied by OILPAIR into the OilPair the equations read. The temperature
// polynomials d, o, f, a, b and e are in kelvin: d gives the oil density, o and f give the ln
// viscosities of oil and refrigerant, a and b give chi1 and chi2 of lnGamma, and e gives bv.
struct PairRow {
  // Pair number matched against the caller's combin; there is no row 9, and OILMIX rejects 9
  // before the search.
  int combin;
  const char* label;
  OilRef ref;
  // solubility 1 means r, a, b and e are filled and the pair can solve for pressure or dissolved
  // fraction. rule picks the mixingExponent formula. form 2 means exp(lnNuM) is the result as it
  // stands; any other form divides it by the solution density.
  int solubility, rule, form;
  // Used as molar masses in the mass-to-mole conversions; tc in K caps the temperature at which
  // the refrigerant liquid density is read.
  float mr, mo, tc;
  float d[3];
  float o[4];
  float f[4];
  // Nine slots, of which rule 1 fills three and rule 4 six; OILPAIR copies only those.
  float c[9];
  // Ratio of lnGamma; zero on a solubility pair is rejected by OILPROPS.
  float r;
  float a[3], b[3], e[5];
};

// Second virial coefficient sets shared by several pairs.
#define E_R404A -5.034086f, 0.04056473f, -0.0001383817f, 2.277346E-7f, -1.482104E-10f
#define E_R134A -6.34087f, 0.05335256f, -0.0001926501f, 3.378369E-7f, -2.349706E-10f
#define E_R22 -4.598877f, 0.03803622f, -0.0001351396f, 2.331058E-7f, -1.594159E-10f
#define E_R410A -3.968813f, 0.0341003f, -0.0001264229f, 2.285947E-7f, -1.644486E-10f
// Refrigerant ln-viscosity sets shared by the pairs of each refrigerant; pair 10 gives its own.
#define F_R404A -6.251636f, 752.9473f, 0.015198652f, -3.0287032E-5f
#define F_R134A -32.883995f, 3312.8909f, 0.11020578f, -0.00014203871f
#define F_R22 -23.984957f, 2249.3032f, 0.07911656f, -0.00010216833f
#define F_R410A 2.512897f, -169.33685f, -0.011509144f, -6.8657505E-6f
// Zero r, a, b and e for pairs with solubility 0; OILPAIR never copies these.
#define NO_SOLUBILITY                                                                              \
  0.0f, {0, 0, 0}, {0, 0, 0}, { 0, 0, 0, 0, 0 }

// clang-format off
constexpr PairRow kPairs[] = {
    {1, "R404A/CPI Solest 37", OilRef::R404A, 1, 1, 1, 97.603f, 620.0f, 355.75f,
     {1.41304f, -0.00225344f, 2.89286E-6f},
     {-105.716385f, 16208.361f, 0.2468464f, -0.00020264425f}, {F_R404A},
     {0.07062f, 0.0022937f, 0.0f},
     0.23f, {1.059181f, -0.01034385f, 2.244025E-5f}, {17.13579f, -0.09257252f, 0.0001441155f}, {E_R404A}},
    {2, "R404A/Mobil EAL Arctic 68", OilRef::R404A, 1, 4, 1, 97.603f, 630.0f, 355.75f,
     {1.17388f, -0.00071029f, 1.57375E-8f},
     {-285.024f, 34264.4f, 0.852382f, -0.000889836f}, {F_R404A},
     {2.76029f, -19.1603f, -0.0188877f, 0.142129f, 3.9762E-5f, -0.000261736f},
     0.45f, {7.154699f, -0.04669789f, 7.302873E-5f}, {-8.207919f, 0.07814359f, -0.0001554071f}, {E_R404A}},
    {3, "R134a/Mobil EAL Arctic 68", OilRef::R134A, 0, 1, 1, 102.03f, 630.0f, 374.3f,
     {1.01139f, 0.0002865076f, -1.458253E-6f},
     {-99.60702f, 16085.496f, 0.22274488f, -0.00017714835f}, {F_R134A},
     {-0.2028525f, 0.002782424f, 0.0f},
     NO_SOLUBILITY},
    {4, "R134a/Castrol SW20", OilRef::R134A, 1, 1, 1, 102.03f, 547.0f, 374.3f,
     {1.185953f, -0.0006019815f, -1.011905E-7f},
     {-131.99763f, 18457.738f, 0.33624357f, -0.00029793495f}, {F_R134A},
     {-0.3999932f, 0.003998214f, 0.0f},
     0.2f, {-0.9992345f, 0.002013337f, 0.0f}, {-1.574423f, 0.01306744f, 0.0f}, {E_R134A}},
    {5, "R22/AB-150 (Zerol & Zephron)", OilRef::R22, 0, 1, 2, 86.47f, 320.0f, 369.3f,
     {1.061266f, -0.000656f, 7.514E-21f},
     {-447.88245f, 51269.785f, 1.3644048f, -0.0014271262f}, {F_R22},
     {-2.109129f, 0.01301785f, -1.476847E-5f},
     NO_SOLUBILITY},
    {6, "R22/AB-300 (Zerol from Verlaskin)", OilRef::R22, 1, 1, 2, 86.47f, 375.0f, 369.3f,
     {1.034856f, -0.0004612333f, -3.333333E-7f},
     {-157.64471f, 23317.39f, 0.37562576f, -0.0003119301f}, {F_R22},
     {-0.1639357f, -0.0003075899f, 8.830834E-6f},
     0.42f, {0.8229537f, -0.00320626f, 0.0f}, {3.643901f, -0.00742846f, 0.0f}, {E_R22}},
    {7, "R410A/Mobil EAL Arctic 22cc", OilRef::R410A, 1, 3, 1, 72.58127f, 556.0f, 345.65f,
     {1.327868f, -0.0008342143f, -2.380952E-7f},
     {30.74154f, -41.72385f, -0.13632448f, 0.00015543809f}, {F_R410A},
     {-0.3412616f, 2.462714f, 0.0f, 0.003428002f, -0.007470611f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.22f, {-1.360541f, 0.002598694f, 9.6125E-7f}, {-12.28619f, 0.09293866f, -0.0001515744f}, {E_R410A}},
    {8, "R410A/Mobil EAL Arctic 68", OilRef::R410A, 1, 5, 1, 72.58127f, 630.0f, 345.65f,
     {1.17388f, -0.00071029f, 1.57375E-8f},
     {-285.02402f, 34264.44f, 0.8523825f, -0.000889836f}, {F_R410A},
     {-1.636681f, 0.00867829f, 0.0f, 3.94397f, -0.01412561f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.24f, {-1.457998f, 0.00252364f, 0.0f}, {-7.214477f, 0.02193331f, 0.0f}, {E_R410A}},
    {10, "R410A/ICI RL 22H", OilRef::R410A, 1, 5, 2, 72.58127f, 528.0f, 345.65f,
     {1.2182f, -0.000734066f, -1.39215E-20f},
     {-47.83705f, 8806.3125f, 0.091633074f, -6.134544E-5f},
     {20.46595f, -1725.8232f, -0.08480261f, 9.500937E-5f},
     {-0.283906f, 0.003342994f, 9.6456E-7f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.24f, {-0.04104856f, -0.001842774f, 0.0f}, {7.654215f, -0.01876223f, 0.0f}, {E_R410A}},
    {11, "R410A/PVE-68", OilRef::R410A, 0, 5, 1, 72.58127f, 668.0f, 345.65f,
     {1.137868f, -0.00072f, -1.128946E-20f},
     {-248.39769f, 31931.725f, 0.68621355f, -0.0006571206f}, {F_R410A},
     {1.623065f, -0.01027381f, 2.463416E-5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     NO_SOLUBILITY},
    {12, "R134a/Castrol SW68", OilRef::R134A, 0, 5, 1, 102.03f, 650.0f, 374.3f,
     {1.188679f, -0.0008062996f, 1.642779E-7f},
     {-163.66922f, 23432.562f, 0.4076198f, -0.00035373584f}, {F_R134A},
     {0.7517232f, -0.004148254f, 1.264577E-5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     NO_SOLUBILITY},
    {13, "R134a/Castrol SW220", OilRef::R134A, 1, 5, 1, 102.03f, 700.0f, 374.3f,
     {1.206664f, -0.0007377202f, -5.952381E-8f},
     {-246.7443f, 32835.434f, 0.663238f, -0.00061660015f}, {F_R134A},
     {1.065649f, -0.00434414f, 1.056297E-5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     0.32f, {-5.266367f, 0.02880453f, -4.353E-5f}, {0.7390417f, -0.0008368457f, 4.5256E-6f}, {E_R134A}},
    {14, "R404A/CPI Solest 120", OilRef::R404A, 1, 1, 1, 97.603f, 660.0f, 355.75f,
     {0.9909829f, 0.0003103351f, -1.537056E-6f},
     {-557.91486f, 65970.945f, 1.6258724f, -0.0016020499f}, {F_R404A},
     {0.54f, 0.0f, 0.0f},
     0.275f, {2.970499f, -0.01095903f, 0.0f}, {74.6627f, -0.6385229f, 0.001348794f}, {E_R404A}},
    {15, "R404A/IK PVE68DX3", OilRef::R404A, 1, 1, 1, 97.603f, 668.0f, 355.75f,
     {1.137868f, -0.00072f, -1.128946E-20f},
     {-248.39769f, 31931.725f, 0.68621355f, -0.0006571206f}, {F_R404A},
     {-0.05881928f, 0.0005030982f, 9.231499E-6f},
     0.2f, {-0.7729609f, 0.001811425f, 0.0f}, {4.011488f, -0.01312455f, 0.0f}, {E_R404A}},
    {16, "R22/MO 4GS", OilRef::R22, 1, 1, 2, 86.47f, 339.0f, 369.3f,
     {1.17009f, -0.001033591f, 5.323167E-7f},
     {-194.22977f, 26878.543f, 0.4977271f, -0.00044284342f}, {F_R22},
     {-0.2512381f, 0.001267894f, 4.265829E-6f},
     0.1f, {0.6581429f, -0.0010695f, 0.0f}, {-7.031049f, 0.02905787f, 0.0f}, {E_R22}},
};
// clang-format on

#undef E_R404A
#undef E_R134A
#undef E_R22
#undef E_R410A
#undef F_R404A
#undef F_R134A
#undef F_R22
#undef F_R410A
#undef NO_SOLUBILITY

// Pads or cuts to exactly 12 characters, e.g. "R22" becomes "R22" and nine blanks.
std::string padded12(const char* s) {
  std::string r(s);
  r.resize(12, ' ');
  return r;
}

// Exponent G of the viscosity mixing, by the pair's rule; w is the
// refrigerant mass fraction, t the temperature in K.
double mixingExponent(const OilPair& p, double w, double t) {
  // Rule 1 and any unlisted rule use a quadratic in t alone; rule 4 is linear in w in each power
  // of t; rules 3 and 5 are quadratic in both, grouped by powers of t or of w respectively.
  const auto& c = p.c;
  switch (p.rule) {
  case 3:
    return (c[0] + c[1] * w + c[2] * w * w) + (c[3] + c[4] * w + c[5] * w * w) * t +
           (c[6] + c[7] * w + c[8] * w * w) * t * t;
  case 4:
    return (c[0] + c[1] * w) + (c[2] + c[3] * w) * t + (c[4] + c[5] * w) * t * t;
  case 5:
    return (c[0] + c[1] * t + c[2] * t * t) + (c[3] + c[4] * t + c[5] * t * t) * w +
           (c[6] + c[7] * t + c[8] * t * t) * w * w;
  default:
    return c[0] + c[1] * t + c[2] * t * t;
  }
}

// ln(gamma) of the refrigerant at mole fraction x (xo = 1 - x).
double lnGamma(double x, double xo, double r, double chi1, double chi2) {
  // phi = r x / (r x + xo); e.g. x = 0.5, r = 0.25 gives phi = 1/(4 + 1) = 0.2 and a factor (1 -
  // phi)^2 = 0.64. At x = 0, phi is taken as 1, which avoids dividing by zero and makes the result
  // 0.
  const double phi = x == 0.0 ? 1.0 : 1.0 / ((xo / x) / r + 1.0);
  return (chi1 + 2.0 * phi * (r * chi2 - chi1)) * (1.0 - phi) * (1.0 - phi);
}

} // namespace

// Refrigerant name for a pair number, padded to 12 characters for the table loader; 9 maps to
// R410A although no pair 9 exists.
std::string oilRefrigerant(int combin) {
  switch (combin) {
  case 1:
  case 2:
  case 14:
  case 15:
    return padded12("R404A");
  case 3:
  case 4:
  case 12:
  case 13:
    return padded12("R134A");
  case 7:
  case 8:
  case 9:
  case 10:
  case 11:
    return padded12("R410A");
  default: // 5, 6, 16 and any other number
    return padded12("R22");
  }
}

// Linear search of kPairs; when no row matches, pair is left as it was. Fields a pair does not set
// keep the values of an earlier selection.
void OILPAIR(int combin, OilPair& pair) {
  for (const PairRow& row : kPairs) {
    if (row.combin != combin) continue;
    pair.label = row.label;
    pair.label.resize(35, ' ');
    pair.solubility = row.solubility;
    pair.rule = row.rule;
    pair.form = row.form;
    pair.mr = S(row.mr);
    pair.mo = S(row.mo);
    pair.tc = S(row.tc);
    for (std::size_t i = 0; i < 3; ++i)
      pair.d[i] = S(row.d[i]);
    for (std::size_t i = 0; i < 4; ++i) {
      pair.o[i] = S(row.o[i]);
      pair.f[i] = S(row.f[i]);
    }
    // A pair sets only the coefficients its rule uses.
    const std::size_t nc = row.rule == 1 ? 3 : row.rule == 4 ? 6 : 9;
    for (std::size_t i = 0; i < nc; ++i)
      pair.c[i] = S(row.c[i]);
    if (row.solubility == 1) {
      pair.r = S(row.r);
      for (std::size_t i = 0; i < 3; ++i) {
        pair.a[i] = S(row.a[i]);
        pair.b[i] = S(row.b[i]);
      }
      for (std::size_t i = 0; i < 5; ++i)
        pair.e[i] = S(row.e[i]);
    }
    return;
  }
}

void OILPROPS(int atype, double tf, const OilPair& pp, double& xr, double& psia, double& densgcc,
              double& visccst) {
  // Kelvin for the equations, e.g. 32 °F gives 491.67/1.8 = 273.15 K; ts keeps °F in single
  // precision for DLX and PSATX.
  const double t = (tf + S(459.67f)) / S(1.8f);
  const float ts = static_cast<float>(tf);
  double w = xr;
  double wo = 0.0;
  double x = 0.0;
  double xo = 0.0;
  double p = 0.0;
  double pk = 0.0;
  densgcc = 0.0;
  visccst = 0.0;

  // Every failure leaves its code in visccst and returns; densgcc and visccst were zeroed just
  // above.
  if (pp.solubility == 1 && pp.r == 0.0) {
    visccst = kOilZeroRatio;
    return;
  }
  if (atype == 2) {
    // psia to kPa, e.g. 145.038 psia gives 1000 kPa.
    pk = psia / S(0.145038f);
    if (pk < S(0.0001f)) {
      visccst = kOilPressureTooLow;
      return;
    }
  }
  if (atype == 1) {
    wo = 1.0 - w;
    // x = (w/mr) / (w/mr + (1-w)/mo); e.g. R134a/Castrol SW20 with w = 0.5: mr/mo = 102.03/547 =
    // 0.1865, so x = 1/1.1865 = 0.843.
    x = w == 0.0 ? 0.0 : 1.0 / ((pp.mr / pp.mo) * ((1.0 - w) / w) + 1.0);
    xo = 1.0 - x;
  }

  const double rhoO = pp.d[0] + pp.d[1] * t + pp.d[2] * t * t;
  // tc in °F; e.g. 374.3 K gives 214.07 °F, so at 250 °F the liquid density is read at 214.07 °F.
  const float tl = static_cast<float>(pp.tc * S(1.8f) - S(459.67f));
  const double rhoR = static_cast<double>(DLX(std::min(ts, tl))) / 62.438;
  // A density that is no number is as unusable as one of zero.
  if (rhoR == 0.0 || !std::isfinite(rhoR)) {
    visccst = kOilNoLiquidDensity;
    return;
  }

  if (pp.solubility == 1) {
    // Below 0.0001 psia the solution is taken as pure oil, xr is returned as 0, and p stays 0, so
    // psia comes back as 0.
    const bool pureOil = atype == 2 && psia < S(0.0001f);
    if (pureOil) {
      w = 0.0;
      xr = 0.0;
      wo = 1.0;
      x = 0.0;
      xo = 1.0;
    } else {
      // vl is the refrigerant's liquid molar volume from its density; d = bv - vl feeds the
      // correction exp((psat - p) d / RT). psat is converted from psia to kPa.
      const double chi1 = pp.a[0] + pp.a[1] * t + pp.a[2] * t * t;
      const double chi2 = pp.b[0] + pp.b[1] * t + pp.b[2] * t * t;
      const double bv =
          pp.e[0] + pp.e[1] * t + pp.e[2] * t * t + pp.e[3] * t * t * t + pp.e[4] * t * t * t * t;
      const double vl = pp.mr / (S(1000.0f) * rhoR);
      const double d = bv - vl;
      const double psat = static_cast<double>(PSATX(ts)) * 6.894757;
      const double rt = S(8.31434f) * t;
      if (atype == 1) {
        // Bubble pressure of the given composition.
        const double p0 = std::exp(lnGamma(x, xo, pp.r, chi1, chi2)) * x * psat;
        // The exponent is checked against 100 before exp is taken, so it cannot overflow.
        if ((psat - p0) * d / rt > S(100.0f)) {
          visccst = kOilBubbleExponent;
          return;
        }
        p = p0;
        // Fixed-point iteration p = p0 exp((psat - p) d / RT), done when two passes agree within
        // 0.0001 kPa. A step above 1e7 kPa is replaced by 0.97^k p0 to pull p back. The 101st pass
        // fails before its value is used.
        for (int k = 1;; ++k) {
          const double pnew = std::exp((psat - p) * d / rt) * p0;
          if (k > 100) {
            visccst = kOilBubbleNotConverged;
            return;
          }
          if (pnew > S(1e7f)) {
            p = std::pow(S(0.97f), k) * p0;
          } else if (std::fabs(pnew - p) <= S(0.0001f)) {
            p = pnew;
            break;
          } else {
            p = pnew;
          }
          if ((psat - p) * d / rt > S(100.0f)) {
            visccst = kOilBubbleExponent;
            return;
          }
        }
      } else {
        // Dissolved refrigerant at the given pressure: a secant search on
        // the mole fraction.
        const double e = (psat - pk) * d / rt;
        if (e > S(100.0f)) {
          visccst = kOilDissolvedExponent;
          return;
        }
        const double f = std::exp(e);
        const double p1 = psat * f;
        // p1 is the pressure at x = 1, where lnGamma is 0; a target above it by more than 0.001
        // kPa cannot be reached by any composition.
        if (p1 + S(0.001f) < pk) {
          visccst = kOilAboveSaturation;
          return;
        }
        // Secant search from (0, 0) and (1, p1). The first step is x = pk/p1, e.g. 500 kPa of 1000
        // gives x = 0.5.
        double xa = 0.0, pa = 0.0, xb = 1.0, pb = p1;
        int k = 0;
        if (std::fabs(pb - pa) < S(1e-9f)) {
          visccst = kOilFlatSecant;
          return;
        }
        for (;;) {
          x = xa + (xb - xa) * (pk - pa) / (pb - pa);
          // A secant step outside [0, 1] is replaced by the midpoint of the last two points raised
          // to the pass count.
          if (x < 0.0 || x > 1.0) x = std::pow((xa + xb) / 2.0, k);
          const double lg = lnGamma(x, 1.0 - x, pp.r, chi1, chi2);
          if (lg > S(100.0f)) {
            visccst = kOilActivityOverflow;
            return;
          }
          p = std::exp(lg) * x * psat * f;
          ++k;
          // Converged when the relative pressure error is below 1e-6. Then the failure limit of
          // 300 passes, then a test that stops a division by a near-zero secant slope.
          if (std::fabs(p - pk) / pk < S(1e-6f)) break;
          if (k > 300) {
            visccst = kOilDissolvedNotConverged;
            return;
          }
          xa = xb;
          pa = pb;
          xb = x;
          pb = p;
          if (std::fabs(pb - pa) < S(1e-9f)) {
            visccst = kOilFlatSecant;
            return;
          }
        }
        xo = 1.0 - x;
        // The search cannot end at x = 0 (the pressure there is 0), but the
        // mass fraction is written so that it could not divide by zero.
        w = x == 0.0 ? 0.0 : 1.0 / ((pp.mo / pp.mr) * ((1.0 - x) / x) + 1.0);
        xr = w;
        wo = 1.0 - w;
      }
    }
  }

  // Density and viscosity of the solution.
  const double lnNuO = pp.o[0] + pp.o[1] / t + pp.o[2] * t + pp.o[3] * t * t;
  const double lnNuR = pp.f[0] + pp.f[1] / t + pp.f[2] * t + pp.f[3] * t * t;
  const double g = mixingExponent(pp, w, t);
  const double mrG = x * std::pow(pp.mr, g);
  const double z = mrG / (mrG + xo * std::pow(pp.mo, g));
  const double lnNuM = (1.0 - z) * lnNuO + z * lnNuR;
  // Written with a negation so that a NaN also fails.
  if (!(lnNuM <= S(100.0f))) {
    visccst = kOilViscosityOverflow;
    return;
  }
  // The specific volumes of oil and refrigerant add by mass fraction.
  densgcc = 1.0 / (wo / rhoO + w / rhoR);
  visccst = pp.form == 2 ? std::exp(lnNuM) : std::exp(lnNuM) / densgcc;
  // Back to psia. For atype 1 this is the bubble pressure; for a pair without solubility p stays
  // 0.
  psia = p * S(0.145038f);
}

void OILMIX(int atype, int combin, double tf, double& xr, double& psia, double& densgcc,
            double& visccst) {
  // Checks run in this order, and the first failure sets visccst and returns without computing
  // anything.
  if (atype != 1 && atype != 2) {
    visccst = kOilBadType;
    return;
  }
  if (combin == 9 || combin > 16 || combin <= 0) {
    visccst = kOilBadPair;
    return;
  }
  // The range tests are written so that a value that is not a number fails
  // them too.
  if (!(tf >= -100.0 && tf <= 300.0)) {
    visccst = kOilBadTemperature;
    return;
  }
  if (atype == 1 && !(xr >= 0.0 && xr <= 1.0)) {
    visccst = kOilBadFraction;
    return;
  }
  if (atype == 2 && !(psia >= 0.0 && psia <= 1000.0)) {
    visccst = kOilBadPressure;
    return;
  }
  OilPair& pair = ctx().oil.pair;
  // Cleared first so that an unmatched number reads as a pair without solubility.
  pair.solubility = 0;
  OILPAIR(combin, pair);
  if (atype == 2 && pair.solubility == 0) {
    visccst = kOilNoSolubility;
    return;
  }
  OILPROPS(atype, tf, pair, xr, psia, densgcc, visccst);
}

namespace {

// values[0] is the temperature in °F; values[1] is the mass fraction for atype 1, otherwise the
// pressure in psia. The result is also kept in ctx().oil.
double oils(std::int32_t atype, std::int32_t combin, const char* which, const double* values) {
  Context& c = ctx();
  OilWork& o = c.oil;
  o.tf = values[0];
  if (atype == 1)
    o.xr = values[1];
  else
    o.psia = values[1];

  std::string reftype = "PURE";
  o.name = oilRefrigerant(combin);
  refflag(reftype, o.name);
  std::string name80 = o.name;
  // The selection replaces the one the state entry point remembers.
  c.lastPureName.clear();
  mixtables(name80, reftype, o.twmin, o.twmax);
  // Cut back to 12 characters.
  o.name = name80.substr(0, 12);

  OILMIX(atype, combin, o.tf, o.xr, o.psia, o.densgcc, o.visccst);

  o.output = kOilsNoSelection;
  // The first letter of which chooses psia, xr, densgcc or visccst; a null or other letter gives
  // kOilsNoSelection.
  switch (which == nullptr ? '\0' : which[0]) {
  case 'p':
    o.output = o.psia;
    break;
  case 'x':
    o.output = o.xr;
    break;
  case 'd':
    o.output = o.densgcc;
    break;
  case 'v':
    o.output = o.visccst;
    break;
  default:
    break;
  }
  // A negative visccst replaces whatever was chosen, so a failure code reaches the caller under
  // any selection.
  if (o.visccst < 0.0) o.output = o.visccst;
  // Every step of the equations is bounded and checked; a result that is
  // still not a finite number is reported as an overflowing viscosity.
  if (!std::isfinite(o.output)) o.output = kOilViscosityOverflow;
  return o.output;
}

} // namespace
} // namespace lnw::fluvap

// values holds three doubles: the two inputs and, at values[2], the result. A null array writes
// nothing, and every exception is caught so that none crosses the C boundary.
extern "C" void Oils(std::int32_t atype, std::int32_t combin, char* which, double* values) {
  if (values == nullptr) return;
  try {
    values[2] = lnw::fluvap::oils(atype, combin, which, values);
  } catch (...) {
    // Nothing of the oil road stops the run; should the loader abandon the
    // selection all the same, the refrigerant's data are missing.
    values[2] = lnw::fluvap::kOilNoLiquidDensity;
  }
}
