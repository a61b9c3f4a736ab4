// Saturation pressure and temperature, latent heat and saturated-liquid
// properties of the pure refrigerants. The single- and double-precision
// routines share one core per property; the constants of each form are in
// one table per form.
#include <array>
#include <cmath>
#include <cstddef>

#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "Memo.h"
#include "SaturationCore.h"
#include "Units.h"

namespace lnw::fluvap {

namespace {

constexpr double kLn10 = 2.3025851;

// The row of refrigerant n in a table of rows, the last row for any other
// number.
template <class Row, std::size_t N> const Row& rowOf(const std::array<Row, N>& rows, int n) {
  for (const Row& r : rows)
    if (r.number == n) return r;
  return rows[N - 1];
}

// Form C (10, 14, 15): saturation pressure in K and kPa, and the constants of
// the latent heat's slope dP/dT in R (tcR its own critical temperature).
struct FormC {
  int number;
  double a, b, cc, d, tcK, guessA, guessB, dd15;
  double bp, cp, ep, tcR;
};
constexpr std::array<FormC, 3> kFormC{{
    {10, 15.828191, -2586.4353, -0.0013413302, 1.2738795, 369.85, 2892.0, 14.53, 1.91081925,
     4655.5835, 0.0007451834, 0.0028702615925375154, kTcR290},
    {14, 18.0335, -3991.71, -0.00237767, 2.81272, 456.94, 2821.0, 13.83, 4.21908, 7185.08,
     0.00132093, 0.005129642913591655, kTcR123},
    // R134a: the latent heat reduces with 673.57 R, the liquid density with 673.58 R.
    {15, 18.3606, -3353.46, -0.00290804, 2.78366, 374.205, 2275.0, 14.01, 4.17549, 6036.23,
     0.00161558, 0.006199043900411241, 673.57},
}};
const FormC& formC(int n) { return rowOf(kFormC, n); }

// Form E constants (16, 17, 18).
struct FormE {
  int number;
  double tc, pc, a1, a2, a3, a4, a3x3, a4x189;
};
constexpr std::array<FormE, 3> kFormE{{
    {16, kTcR32, 845.6, -10.052244, 2.844032, 3.450397, 4.10862, 10.351191, 7.7652918},
    {17, kTcR142b, 615.8, -10.178263, 2.964608, 3.542389, 4.852732, 10.627167, 9.17166348},
    {18, kTcR152a, 655.6, -4.133708, -3.135972, -11.934945, 0.945576, -35.804835, 1.78713864},
}};
const FormE& formE(int n) { return rowOf(kFormE, n); }

// Form F constants (12, 13, 19, 21).
struct FormF {
  int number;
  double a0, a1, a2, a3, a2iter, a3x2, guessA, guessB, tol;
};
constexpr std::array<FormF, 4> kFormF{{
    {12, 40.51930663, -8872.3134, -0.05351644444, 3.459225553e-05, -0.05351644444, 6.918451106e-05,
     4175.896, 13.0117, 0.001},
    {13, 20.06711663, -7357.6368, -0.00913693333, 4.221855237e-06, -0.00913693333, 8.443710474e-06,
     5986.9287, 13.8176, 0.001},
    {19, 19.01947, -5216.537, -0.0107702, 6.843452e-06, -0.0107702, 1.3686904e-05, 4240.27658,
     13.39097, 0.001},
    {21, 29.473942, -7120.5624, -0.0299154278, 1.8502557e-05, -0.02991543, 3.7005114e-05, 4276.375,
     13.448, 0.0001},
}};
const FormF& formF(int n) { return rowOf(kFormF, n); }

// Saturation form of each refrigerant number 0..21; numbers outside take
// form A.
constexpr std::array<char, 22> kSaturationForms{'A', 'A', 'A', 'A', 'A', 'A', 'B', 'A',
                                                'B', 'A', 'C', 'D', 'F', 'F', 'C', 'C',
                                                'E', 'E', 'E', 'F', 'G', 'F'};

int formOf(int n) {
  return n >= 0 && n <= 21 ? kSaturationForms[static_cast<std::size_t>(n)] : 'A';
}

double posPow(double base, double e) { return base <= 0.0 ? 0.0 : std::pow(base, e); }

} // namespace

int currentNumber(Precision precision) {
  int n = 0;
  if (precision == Precision::Single)
    SETREFX(n, 1);
  else
    DSETREFX(n, 1);
  return n;
}

int currentCoefficients(Precision precision, double* C) {
  const int n = currentNumber(precision);
  const Context& x = ctx();
  for (std::size_t k = 1; k <= 50; ++k)
    C[k] = precision == Precision::Single ? static_cast<double>(x.coef[k - 1]) : x.dcoef[k - 1];
  return n;
}

// Saturation pressure of refrigerant n at t F with C indexed 1..50.
static double psatCore(int n, double t, const double* C) {
  switch (formOf(n)) {
  case 'A': {
    const double tr = t + blockOffset(n);
    double d = C[9] - tr;
    if (d <= 0.0) d = 1.0;
    const double lnp =
        kLn10 * (C[4] + C[5] / tr + C[7] * tr) + C[6] * std::log(tr) + C[8] * d * std::log(d) / tr;
    return std::exp(lnp);
  }
  case 'B': {
    const double tr = t + kBlockOffset;
    return std::exp(kLn10 * (C[4] + C[5] / tr + C[8] / (tr * tr) + C[6] * tr + C[7] * tr * tr));
  }
  case 'C': {
    const FormC& f = formC(n);
    const double tk = kelvinOf(t);
    const double tau = 1.0 - tk / f.tcK;
    return kPsiaPerKPa * std::exp(f.a + f.b / tk + f.cc * tk + f.d * posPow(tau, 1.5));
  }
  case 'D': {
    double tr = kelvinOf(t) / kTcAmmoniaK;
    if (tr > 1.0) tr = 1.0;
    const double l = 19.667984 - 15.54993 * tr - 11.079219 / tr + 9.114107 * tr * tr -
                     2.152941 * tr * tr * tr + 1.81269 * std::pow(1.0 - tr, 1.5) / tr;
    return std::exp(l) * 113.53 * 14.50377;
  }
  case 'E': {
    const FormE& f = formE(n);
    const double tau = 1.0 - (t + kRankineOffset) / f.tc;
    const double l =
        f.a1 * tau / (1.0 - tau) + f.a2 * tau + f.a3 * tau * tau * tau + f.a4 * posPow(tau, 1.89);
    return f.pc * std::exp(l);
  }
  case 'F': {
    const FormF& f = formF(n);
    const double tr = t + kRankineOffset;
    return std::exp(f.a0 + f.a1 / tr + f.a2 * tr + f.a3 * tr * tr);
  }
  default: { // G
    const double tr = t + kRankineOffset;
    const double l = 8.084721 - 1932.808 / tr - 0.7890672 * std::log10(tr) - 2.516604e-05 * tr -
                     0.0410492 * (834.768 / tr - 1.0) * std::log10(834.768 - tr);
    return std::pow(10.0, l);
  }
  }
}

namespace {

// The saturation and vapour routines of one precision (float: the
// single-precision ones, whose every result is rounded to float).
template <class R> struct Routines;
template <> struct Routines<float> {
  static constexpr Precision precision = Precision::Single;
  static float psat(float t) { return PSATX(t); }
  static float volume(float t, float p) { return SVXX(t, p); }
  static float enthalpy(float t, float p, float v) { return HSVX(t, p, v); }
  static float density(float t) { return DLX(t); }
};
template <> struct Routines<double> {
  static constexpr Precision precision = Precision::Double;
  static double psat(double t) { return DPSATX(t); }
  static double volume(double t, double p) { return DSVXX(t, p); }
  static double enthalpy(double t, double p, double v) { return DHSVX(t, p, v); }
  static double density(double t) { return DDLX(t); }
};

// Saturation pressure of the current refrigerant in precision R.
template <class R> R saturationPressure(R t) {
  constexpr bool single = Routines<R>::precision == Precision::Single;
  currentNumber(Routines<R>::precision);
  return static_cast<R>(
      memoized(single ? Memoized::PressureSingle : Memoized::PressureDouble, bitsOf(t), 0, [t] {
        double C[51];
        const int n = currentCoefficients(Routines<R>::precision, C);
        return psatCore(n, static_cast<double>(t), C);
      }));
}

} // namespace

float PSATX(float t) { return saturationPressure(t); }
double DPSATX(double t) { return saturationPressure(t); }

// Saturation temperature by Newton steps on the form of PSATX. The second
// variant stops every form at a change of 0.0001 and ends the block forms
// after nine steps whatever the change.
// The double-precision form (fineFG) stops form F of RAZ50 and form G at a
// change below 0.0001. Returns kTsatFailure for a pressure that is not
// positive or a search that does not settle.
static double tsatCore(int n, const double* C, double p, bool variant2, bool fineFG) {
  auto tol = [variant2](double own) { return variant2 ? 0.0001 : own; };
  const int blockSteps = variant2 ? 9 : kTsatMaxSteps;
  constexpr double kFail = static_cast<double>(kTsatFailure);
  if (!(p > 0.0) || !std::isfinite(p)) return kFail;
  auto finish = [](double v) { return std::isfinite(v) ? v : kFail; };
  switch (formOf(n)) {
  case 'A':
  case 'B': {
    const bool formA = formOf(n) == 'A';
    const double off = formA ? blockOffset(n) : kBlockOffset;
    const double y = std::log(p);
    double tr = C[3] / (C[2] - y);
    for (int step = 0; step < blockSteps; ++step) {
      double f = 0.0, fp = 0.0;
      if (formA) {
        double d = C[9] - tr;
        double lnd = 0.0;
        if (d <= 0.0)
          d = 1.0;
        else
          lnd = std::log(d);
        f = kLn10 * (C[4] + C[5] / tr + C[7] * tr) + C[6] * std::log(tr) + C[8] * d * lnd / tr - y;
        fp = (C[6] - kLn10 * C[5] / tr) / tr + kLn10 * C[7] - C[8] * (1.0 + C[9] * lnd / tr) / tr;
      } else {
        f = kLn10 * (C[4] + C[5] / tr + C[8] / (tr * tr) + C[6] * tr + C[7] * tr * tr) - y;
        fp = kLn10 * (C[6] + 2.0 * C[7] * tr - (C[5] + 2.0 * C[8] / tr) / (tr * tr));
      }
      const double dx = f / fp;
      tr -= dx;
      if (!std::isfinite(tr)) return kFail;
      if (std::fabs(dx) <= tol(0.001)) return finish(tr - off);
    }
    return variant2 ? finish(tr - off) : kTsatFailure;
  }
  case 'C': {
    const FormC& fc = formC(n);
    const double y = std::log(p / kPsiaPerKPa);
    double tk = fc.guessA / (fc.guessB - y);
    for (int step = 0; step < kTsatMaxSteps; ++step) {
      double tau = 1.0 - tk / fc.tcK;
      if (tau <= 0.0) tau = 0.0;
      const double f = fc.a + fc.b / tk + fc.cc * tk + fc.d * std::pow(tau, 1.5) - y;
      const double fp = -fc.b / (tk * tk) + fc.cc - fc.dd15 * std::sqrt(tau) / fc.tcK;
      const double dx = f / fp;
      tk -= dx;
      if (!std::isfinite(tk)) return kFail;
      if (std::fabs(dx) <= tol(0.001)) return finish(kRankinePerKelvin * tk - kRankineOffset);
    }
    return kFail;
  }
  case 'D': {
    const double y = std::log(p / 1646.6130081);
    double tr = -11.079219 / (y - 19.667984);
    for (int step = 0; step < kTsatMaxSteps; ++step) {
      const double om = 1.0 - tr > 0.0 ? 1.0 - tr : 0.0;
      const double f = 19.667984 - 15.54993 * tr - 11.079219 / tr + 9.114107 * tr * tr -
                       2.152941 * tr * tr * tr + 1.81269 * std::pow(om, 1.5) / tr - y;
      const double fp = -15.54993 + 11.079219 / (tr * tr) + 18.228214 * tr - 6.458823 * tr * tr -
                        1.81269 * (1.5 * std::sqrt(om) + std::pow(om, 1.5) / tr) / tr;
      const double old = tr;
      tr -= f / fp;
      if (tr > 1.0) tr = 1.0;
      if (!std::isfinite(tr)) return kFail;
      if (std::fabs(tr - old) * kTcAmmoniaK * kRankinePerKelvin <= tol(0.001))
        return finish(tr * kTcAmmoniaK * kRankinePerKelvin - kRankineOffset);
    }
    return kFail;
  }
  case 'E': {
    const FormE& fe = formE(n);
    const double y = std::log(p / fe.pc);
    double tau = 1.0 / (1.0 + fe.a1 / y);
    for (int step = 0; step < kTsatMaxSteps; ++step) {
      if (tau <= 0.0) tau = 0.0;
      const double f = fe.a1 * tau / (1.0 - tau) + fe.a2 * tau + fe.a3 * tau * tau * tau +
                       fe.a4 * std::pow(tau, 1.89) - y;
      const double fp = fe.a2 + fe.a1 / ((1.0 - tau) * (1.0 - tau)) + fe.a3x3 * tau * tau +
                        fe.a4x189 * std::pow(tau, 0.89);
      const double dx = f / fp;
      tau -= dx;
      if (!std::isfinite(tau)) return kFail;
      if (std::fabs(dx) <= tol(0.001)) return finish((1.0 - tau) * fe.tc - kRankineOffset);
    }
    return kFail;
  }
  case 'F': {
    const FormF& ff = formF(n);
    const double y = std::log(p);
    double tr = ff.guessA / (ff.guessB - y);
    for (int step = 0; step < kTsatMaxSteps; ++step) {
      const double f = ff.a0 + ff.a1 / tr + ff.a2iter * tr + ff.a3 * tr * tr - y;
      const double fp = -ff.a1 / (tr * tr) + ff.a2iter + ff.a3x2 * tr;
      const double dx = f / fp;
      tr -= dx;
      if (!std::isfinite(tr)) return kFail;
      const double own = fineFG && n == 12 ? 0.0001 : ff.tol;
      if (std::fabs(dx) < tol(own)) return finish(tr - kRankineOffset);
    }
    return kFail;
  }
  default: { // G
    const double y = std::log10(p);
    double tr = 1847.997 / (5.701574 - y);
    for (int step = 0; step < kTsatMaxSteps; ++step) {
      if (!(tr < 834.768) || !(tr > 0.0)) return kFail;
      const double f = 8.084721 - 1932.808 / tr - 0.7890672 * std::log10(tr) - 2.516604e-05 * tr -
                       0.0410492 * (834.768 / tr - 1.0) * std::log10(834.768 - tr) - y;
      const double fp =
          1932.808 / (tr * tr) - 0.3426875308871904 / tr - 2.516604e-05 +
          0.0178274410505144 * (1.0 / tr + 834.768 * std::log(834.768 - tr) / (tr * tr));
      const double dx = f / fp;
      tr -= dx;
      if (!std::isfinite(tr)) return kFail;
      if (std::fabs(dx) < tol(fineFG ? 0.0001 : 0.001)) return finish(tr - kRankineOffset);
    }
    return kFail;
  }
  }
}

namespace {

// Saturation temperature of the current refrigerant in precision R; the
// double-precision DTSATX stops forms F of RAZ50 and G at the finer change.
template <class R> R saturationTemperature(R p, bool variant2) {
  double C[51];
  const int n = currentCoefficients(Routines<R>::precision, C);
  const bool fineFG = Routines<R>::precision == Precision::Double && !variant2;
  const double t = tsatCore(n, C, static_cast<double>(p), variant2, fineFG);
  return t == static_cast<double>(kTsatFailure) ? static_cast<R>(kTsatFailure) : static_cast<R>(t);
}

} // namespace

float TSATX(float p) { return saturationTemperature(p, false); }
float TSATX2(float p) { return saturationTemperature(p, true); }
double DTSATX(double p) { return saturationTemperature(p, false); }
double DTSATX2(double p) { return saturationTemperature(p, true); }

// Latent heat by the Clausius-Clapeyron relation, from the saturation
// pressure p (single precision) and the vapour and liquid volumes.
static double hfgCoreC(int n, const double* C, double t, double p, double vg, double vl) {
  double tr = 0.0;
  double dpdt = 0.0;
  switch (formOf(n)) {
  case 'A': {
    tr = t + blockOffset(n);
    double d = C[9] - tr;
    if (d <= 0.0) d = 1.0;
    dpdt = p * ((-kLn10 * C[5] - C[8] * C[9] * std::log(d)) / (tr * tr) + (C[6] - C[8]) / tr +
                kLn10 * C[7]);
    break;
  }
  case 'B':
    tr = t + kBlockOffset;
    dpdt = kLn10 * p * (C[6] + 2.0 * C[7] * tr - (C[5] + 2.0 * C[8] / tr) / (tr * tr));
    break;
  case 'C': {
    const FormC& f = formC(n);
    tr = t + kRankineOffset;
    dpdt = p * (f.bp / (tr * tr) - f.cp - f.ep * std::sqrt(posPow(1.0 - tr / f.tcR, 1.0)));
    break;
  }
  case 'D': {
    tr = t + kRankineOffset;
    double r = (tr / kRankinePerKelvin) / kTcAmmoniaK;
    if (r > 1.0) r = 1.0;
    const double om = 1.0 - r;
    dpdt = (p / tr) * (-15.54993 * r + 11.079219 / r + 18.228214 * r * r - 6.458823 * r * r * r -
                       1.81269 * (1.5 * std::sqrt(om) + std::pow(om, 1.5) / r));
    break;
  }
  case 'E': {
    const FormE& f = formE(n);
    tr = t + kBlockOffset;
    const double tau = 1.0 - (t + kRankineOffset) / f.tc;
    dpdt = -(p / f.tc) * (f.a2 + f.a1 / ((1.0 - tau) * (1.0 - tau)) + 3.0 * f.a3 * tau * tau +
                          1.89 * f.a4 * posPow(tau, 0.89));
    break;
  }
  case 'F':
    if (n == 19) {
      tr = t + kBlockOffset;
      dpdt = p * (5216.54 / (tr * tr) - 0.0107702 + 1.36869084e-05 * tr);
    } else {
      const FormF& f = formF(n);
      double a2 = f.a2;
      if (n == 21) a2 = -0.02991542778;
      tr = t + kRankineOffset;
      dpdt = p * (-f.a1 / (tr * tr) + a2 + 2.0 * f.a3 * tr);
    }
    break;
  default: // G
    tr = t + kRankineOffset;
    dpdt = p * (4450.4549019608 / (tr * tr) - 0.7890672 / tr - 5.794694873000399e-05 +
                0.0410492 * (1.0 / tr + 834.768 * std::log(834.768 - tr) / (tr * tr)));
    break;
  }
  return 0.185053 * tr * dpdt * (vg - vl);
}

namespace {

// Latent heat at t: the Clausius-Clapeyron form in double precision on the
// saturation pressure and volumes of the routine's precision. With
// `fromVapour`, the saturated-liquid enthalpy: the vapour's enthalpy less
// the latent heat.
template <class R> R latentHeat(R t, bool fromVapour) {
  using P = Routines<R>;
  const R p = P::psat(t);
  const R vg = P::volume(t, p);
  const R hg = fromVapour ? P::enthalpy(t, p, vg) : R(0);
  const double vl = 1.0 / static_cast<double>(P::density(t));
  double C[51];
  const int n = currentCoefficients(P::precision, C);
  const double hfg =
      hfgCoreC(n, C, static_cast<double>(t), static_cast<double>(p), static_cast<double>(vg), vl);
  return static_cast<R>(fromVapour ? static_cast<double>(hg) - hfg : hfg);
}

// The single-precision latent heat or liquid enthalpy at t, worked out once
// within a request (the liquid's specific heat takes the enthalpy of
// temperatures whose own enthalpy was asked, say).
float keptLatentHeat(float t, bool fromVapour) {
  currentNumber(Precision::Single);
  return static_cast<float>(
      memoized(Memoized::LatentHeatSingle, bitsOf(t), fromVapour ? 1 : 0,
               [t, fromVapour] { return static_cast<double>(latentHeat(t, fromVapour)); }));
}

} // namespace

float HFGX(float t) { return keptLatentHeat(t, false); }
float HLX(float t) { return keptLatentHeat(t, true); }

float SLX(float t) {
  const float sg = SSVX(t, SVXX(t, PSATX(t)));
  const float hfg = HFGX(t);
  return static_cast<float>(static_cast<double>(sg) -
                            static_cast<double>(hfg) / (static_cast<double>(t) + kRankineOffset));
}

double lowestLiquidTemperature() {
  switch (currentNumber(Precision::Single)) {
  case 6: // R500
    return -245.0;
  case 18: // R152A
    return -186.5;
  default:
    return -300.0;
  }
}

float CPLX(float t) {
  const float tm = static_cast<float>(static_cast<double>(t) - static_cast<double>(0.2f));
  const float d = HLX(t) - HLX(tm);
  return d * 5.0f;
}

namespace {

// ---- Saturated-liquid density and its slope ----

// A term of a liquid-density form: coef x^k with x = tau^(1/3) (k > 0,
// multiplied out from the left as coef x x ... x), or coef tau^e.
struct DensityTerm {
  double coef;
  int xPower;
  double tauPower = 0.0;
  constexpr double power() const { return xPower > 0 ? xPower / 3.0 : tauPower; }
  double value(double x, double tau) const {
    if (xPower == 0) return tauPower == 1.0 ? coef * tau : coef * std::pow(tau, tauPower);
    double v = coef;
    for (int k = 0; k < xPower; ++k)
      v *= x;
    return v;
  }
};

// DL = scale (c0 + sum of the terms), tau = 1 - (T + offset)/tc held at 0
// above the critical temperature (inKelvin: tau = 1 - ((T + offset)/1.8)/tc).
// The slope dDL/dT is taken at T + slopeOffset.
struct DensityForm {
  int number;
  double offset, slopeOffset, tc;
  bool inKelvin;
  double scale, c0;
  std::array<DensityTerm, 5> terms;
  int count;
};

constexpr double k43 = 4.0 / 3.0;
// The absolute-temperature offset the liquid densities of RAZ20, RHP62 and
// RAY20 were fitted with.
constexpr double kLiquidFitOffset = 459.56;

// The forms the correlations carry; R245C's slope is not held in double
// precision (DDDLDTX).
constexpr std::array<DensityForm, 12> kDensityForms{{
    {10,
     kRankineOffset,
     kRankineOffset,
     kTcR290,
     false,
     12.5156,
     1.0,
     {{{5.2101603, 0, 0.355}, {-12.344174, 2}, {19.579666, 3}, {-9.9797926, 4}}},
     4},
    {11,
     kRankineOffset,
     kRankineOffset,
     kTcAmmoniaK,
     true,
     234.0 * 0.06242797,
     1.0,
     {{{1.615217, 1}, {1.807593, 2}, {-1.401165, 3}, {0.991976, 4}, {-0.03569048, 5}}},
     5},
    {14,
     kRankineOffset,
     kRankineOffset,
     kTcR123,
     false,
     34.329,
     1.0,
     {{{1.88264, 1}, {0.25794, 2}, {0.68074, 3}, {-0.10191, 4}}},
     4},
    {15,
     kRankineOffset,
     kRankineOffset,
     kTcR134a,
     false,
     32.169,
     1.0,
     {{{1.72389, 0, 0.34}, {1.71761, 2}, {-2.26904, 3}, {1.70744, 4}}},
     4},
    {16,
     kRankineOffset,
     kRankineOffset,
     kTcR32,
     false,
     26.84,
     1.0,
     {{{1.667251, 0, 0.355}, {2.720934, 2}, {-4.374005, 3}, {3.272961, 4}}},
     4},
    {17,
     kRankineOffset,
     kRankineOffset,
     kTcR142b,
     false,
     27.16,
     1.0,
     {{{-0.216863, 0, 0.355}, {9.627387, 2}, {-12.778355, 3}, {6.355207, 4}}},
     4},
    {18,
     kRankineOffset,
     kRankineOffset,
     kTcR152a,
     false,
     22.97,
     1.0,
     {{{2.456208, 0, 0.355}, {-1.665948, 2}, {3.933187, 3}, {-2.045507, 4}}},
     4},
    // 12, 13, 19 and 21 take the slope at T + 459.67 whatever offset their
    // density takes.
    {12,
     kRankineOffset,
     kRankineOffset,
     kTcRaz50,
     false,
     1.0,
     31.29550024,
     {{{40.95480193, 1}, {96.5736714, 2}, {-137.3264174, 0, 1.0}, {92.758373, 0, k43}}},
     4},
    {13,
     kRankineOffset,
     kRankineOffset,
     kTcR245c,
     false,
     1.0,
     32.5873281,
     {{{52.87461, 1}, {66.507041, 2}, {-83.14062, 0, 1.0}, {56.443413, 0, k43}}},
     4},
    {19,
     kLiquidFitOffset,
     kRankineOffset,
     kTcRaz20,
     false,
     1.0,
     29.94685,
     {{{54.81931, 1}, {15.802367, 2}, {21.244384, 0, 1.0}, {-8.59450342, 0, k43}}},
     4},
    {21,
     kLiquidFitOffset,
     kRankineOffset,
     kTcRay20,
     false,
     1.0,
     31.2139002,
     {{{35.12693796, 1}, {121.4476898, 2}, {-162.0426211, 0, 1.0}, {98.2957327, 0, k43}}},
     4},
    {20,
     kLiquidFitOffset,
     kLiquidFitOffset,
     kTcRhp62,
     false,
     1.0,
     30.3748,
     {{{79.82488, 1}, {-89.69262, 2}, {169.1678, 3}, {-75.69971, 4}}},
     4},
}};

const DensityForm* densityForm(int n) {
  for (const DensityForm& f : kDensityForms)
    if (f.number == n) return &f;
  return nullptr;
}

// The form of refrigerants 1, 3, 6, 7 and numbers outside 1..21: DL = C10 +
// C11 x + C12 x^2 + C13 x^3 + C14 x^4, tc = C15, T + 459.69.
DensityForm rowDensityForm(const double* C) {
  return {0,     kBlockOffset, kBlockOffset, C[15],
          false, 1.0,          C[10],        {{{C[11], 1}, {C[12], 2}, {C[13], 3}, {C[14], 4}}},
          4};
}

double tauOf(const DensityForm& f, double t, double offset) {
  return f.inKelvin ? 1.0 - ((t + offset) / kRankinePerKelvin) / f.tc : 1.0 - (t + offset) / f.tc;
}

// Above the critical temperature the forms are undefined; the density is
// held at its critical value there.
double density(const DensityForm& f, double t) {
  double tau = tauOf(f, t, f.offset);
  if (tau < 0.0) tau = 0.0;
  const double x = std::cbrt(tau);
  double sum = f.c0;
  for (int i = 0; i < f.count; ++i)
    sum += f.terms[static_cast<std::size_t>(i)].value(x, tau);
  return f.scale * sum;
}

struct Term {
  double coef, power;
};

// d/dT of scale * sum(coef * tau^power) with dtau/dT = dtaudt; 0 where tau is
// not positive (at and above the critical temperature the derivative of the
// fractional powers has no finite value).
template <class Terms>
double powerSeriesSlope(double scale, const Terms& terms, double tau, double dtaudt) {
  if (!(tau > 0.0)) return 0.0;
  double sum = 0.0;
  for (const Term& t : terms)
    if (t.power != 0.0) sum += t.coef * t.power * std::pow(tau, t.power - 1.0);
  return scale * sum * dtaudt;
}

double densitySlope(const DensityForm& f, double t) {
  std::array<Term, 5> terms{};
  for (int i = 0; i < f.count; ++i) {
    const DensityTerm& d = f.terms[static_cast<std::size_t>(i)];
    terms[static_cast<std::size_t>(i)] = {d.coef, d.power()};
  }
  const double dtaudt = f.inKelvin ? -1.0 / (kRankinePerKelvin * f.tc) : -1.0 / f.tc;
  return powerSeriesSlope(f.scale, terms, tauOf(f, t, f.slopeOffset), dtaudt);
}

double dlCore(int n, const double* C, double t) {
  switch (n) {
  case 2:
  case 5:
  case 8:
  case 9: {
    double d = C[15] - (t + kBlockOffset);
    if (d < 0.0) d = 0.0;
    return C[10] + C[11] * d + C[12] * std::sqrt(d) + C[13] * std::cbrt(d) + C[14] * d * d;
  }
  case 4: {
    const double tr = t + blockOffset(4);
    return C[10] + C[11] * tr + C[12] * tr * tr + C[13] * tr * tr * tr + C[14] * tr * tr * tr * tr;
  }
  default: {
    const DensityForm* f = densityForm(n);
    return f ? density(*f, t) : density(rowDensityForm(C), t);
  }
  }
}

double dldtCore(int n, const double* C, double t) {
  double r = 0.0;
  switch (n) {
  case 2:
  case 5:
  case 8:
  case 9: {
    const double d = C[15] - (t + kBlockOffset);
    // dD/dT = -1.
    r = powerSeriesSlope(
        1.0, std::array<Term, 4>{{{C[11], 1.0}, {C[12], 0.5}, {C[13], 1.0 / 3.0}, {C[14], 2.0}}}, d,
        -1.0);
    break;
  }
  case 4: {
    const double tr = t + blockOffset(4);
    r = C[11] + 2.0 * C[12] * tr + 3.0 * C[13] * tr * tr + 4.0 * C[14] * tr * tr * tr;
    break;
  }
  default: {
    const DensityForm* f = densityForm(n);
    r = f ? densitySlope(*f, t) : densitySlope(rowDensityForm(C), t);
    break;
  }
  }
  return std::isfinite(r) ? r : 0.0;
}

} // namespace

namespace {

// A saturated-liquid core on the current coefficient set of precision R.
template <class R> R liquidProperty(R t, double (*core)(int, const double*, double), int& n) {
  double C[51];
  n = currentCoefficients(Routines<R>::precision, C);
  return static_cast<R>(core(n, C, static_cast<double>(t)));
}

} // namespace

float DLX(float t) {
  currentNumber(Precision::Single);
  return static_cast<float>(memoized(Memoized::LiquidDensitySingle, bitsOf(t), 0, [t] {
    int n = 0;
    return static_cast<double>(liquidProperty(t, dlCore, n));
  }));
}

float DDLDTX(float t) {
  int n = 0;
  return liquidProperty(t, dldtCore, n);
}

double DDLX(double t) {
  int n = 0;
  return liquidProperty(t, dlCore, n);
}

// The double-precision slope of R245C is not held.
double DDDLDTX(double t) {
  int n = 0;
  const double r = liquidProperty(t, dldtCore, n);
  return n == 13 ? static_cast<double>(kNoData) : r;
}

double DHFGX(double t) { return latentHeat(t, false); }
double DHLX(double t) { return latentHeat(t, true); }

// The single-precision CPLX steps back by the float 0.2 and differences the
// enthalpies in float; this one does both in double.
double DCPLX(double t) {
  return memoized(Memoized::LiquidSpecificHeat, bitsOf(t), 0,
                  [t] { return (DHLX(t) - DHLX(t - 0.2)) * 5.0; });
}

double DSLX(double t) {
  if (!std::isfinite(t)) return kNoData;
  const double sg = DSSVX(t, DSVXX(t, DPSATX(t)));
  if (sg == static_cast<double>(kNoData)) return kNoData;
  const double s = sg - DHFGX(t) / (t + kRankineOffset);
  return std::isfinite(s) ? s : static_cast<double>(kNoData);
}

} // namespace lnw::fluvap
