// Saturation pressure and temperature, latent heat and saturated-liquid
// properties of the pure refrigerants.
#include <cmath>
#include <initializer_list>

#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "SaturationCore.h"

namespace lnw::fluvap {

namespace {

constexpr double kLn10 = 2.3025851;

// Form C constants (10, 14, 15).
struct FormC {
  double a, b, cc, d, tcK, guessA, guessB, dd15;
};
FormC formC(int n) {
  switch (n) {
  case 10:
    return {15.828191, -2586.4353, -0.0013413302, 1.2738795, 369.85, 2892.0, 14.53, 1.91081925};
  case 14:
    return {18.0335, -3991.71, -0.00237767, 2.81272, 456.94, 2821.0, 13.83, 4.21908};
  default:
    return {18.3606, -3353.46, -0.00290804, 2.78366, 374.205, 2275.0, 14.01, 4.17549};
  }
}

// Form E constants (16, 17, 18).
struct FormE {
  double tc, pc, a1, a2, a3, a4, a3x3, a4x189;
};
FormE formE(int n) {
  switch (n) {
  case 16:
    return {632.81, 845.6, -10.052244, 2.844032, 3.450397, 4.10862, 10.351191, 7.7652918};
  case 17:
    return {738.45, 615.8, -10.178263, 2.964608, 3.542389, 4.852732, 10.627167, 9.17166348};
  default:
    return {695.59, 655.6, -4.133708, -3.135972, -11.934945, 0.945576, -35.804835, 1.78713864};
  }
}

// Form F constants (12, 13, 19, 21).
struct FormF {
  double a0, a1, a2, a3, a2iter, a3x2, guessA, guessB, tol;
};
FormF formF(int n) {
  switch (n) {
  case 12:
    return {40.51930663,     -8872.3134,     -0.05351644444,
            3.459225553e-05, -0.05351644444, 6.918451106e-05,
            4175.896,        13.0117,        0.001};
  case 13:
    return {20.06711663,     -7357.6368,     -0.00913693333,
            4.221855237e-06, -0.00913693333, 8.443710474e-06,
            5986.9287,       13.8176,        0.001};
  case 19:
    return {19.01947,      -5216.537,  -0.0107702, 6.843452e-06, -0.0107702,
            1.3686904e-05, 4240.27658, 13.39097,   0.001};
  default:
    return {29.473942,     -7120.5624, -0.0299154278, 1.8502557e-05, -0.02991543,
            3.7005114e-05, 4276.375,   13.448,        0.0001};
  }
}

int formOf(int n) {
  switch (n) {
  case 1:
  case 2:
  case 3:
  case 4:
  case 5:
  case 7:
  case 9:
    return 'A';
  case 6:
  case 8:
    return 'B';
  case 10:
  case 14:
  case 15:
    return 'C';
  case 11:
    return 'D';
  case 16:
  case 17:
  case 18:
    return 'E';
  case 12:
  case 13:
  case 19:
  case 21:
    return 'F';
  case 20:
    return 'G';
  default:
    return 'A';
  }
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

double psatCore(int n, double t, const double* C) {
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
    const double tr = t + 459.69;
    return std::exp(kLn10 * (C[4] + C[5] / tr + C[8] / (tr * tr) + C[6] * tr + C[7] * tr * tr));
  }
  case 'C': {
    const FormC f = formC(n);
    const double tk = (t + 459.67) / 1.8;
    const double tau = 1.0 - tk / f.tcK;
    return 0.1450377 * std::exp(f.a + f.b / tk + f.cc * tk + f.d * posPow(tau, 1.5));
  }
  case 'D': {
    double tr = ((t + 459.67) / 1.8) / 405.5;
    if (tr > 1.0) tr = 1.0;
    const double l = 19.667984 - 15.54993 * tr - 11.079219 / tr + 9.114107 * tr * tr -
                     2.152941 * tr * tr * tr + 1.81269 * std::pow(1.0 - tr, 1.5) / tr;
    return std::exp(l) * 113.53 * 14.50377;
  }
  case 'E': {
    const FormE f = formE(n);
    const double tau = 1.0 - (t + 459.67) / f.tc;
    const double l =
        f.a1 * tau / (1.0 - tau) + f.a2 * tau + f.a3 * tau * tau * tau + f.a4 * posPow(tau, 1.89);
    return f.pc * std::exp(l);
  }
  case 'F': {
    const FormF f = formF(n);
    const double tr = t + 459.67;
    return std::exp(f.a0 + f.a1 / tr + f.a2 * tr + f.a3 * tr * tr);
  }
  default: { // G
    const double tr = t + 459.67;
    const double l = 8.084721 - 1932.808 / tr - 0.7890672 * std::log10(tr) - 2.516604e-05 * tr -
                     0.0410492 * (834.768 / tr - 1.0) * std::log10(834.768 - tr);
    return std::pow(10.0, l);
  }
  }
}

float PSATX(float t) {
  double C[51];
  const int n = currentCoefficients(Precision::Single, C);
  return static_cast<float>(psatCore(n, static_cast<double>(t), C));
}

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
    const double off = formA ? blockOffset(n) : 459.69;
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
    const FormC fc = formC(n);
    const double y = std::log(p / 0.1450377);
    double tk = fc.guessA / (fc.guessB - y);
    for (int step = 0; step < kTsatMaxSteps; ++step) {
      double tau = 1.0 - tk / fc.tcK;
      if (tau <= 0.0) tau = 0.0;
      const double f = fc.a + fc.b / tk + fc.cc * tk + fc.d * std::pow(tau, 1.5) - y;
      const double fp = -fc.b / (tk * tk) + fc.cc - fc.dd15 * std::sqrt(tau) / fc.tcK;
      const double dx = f / fp;
      tk -= dx;
      if (!std::isfinite(tk)) return kFail;
      if (std::fabs(dx) <= tol(0.001)) return finish(1.8 * tk - 459.67);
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
      if (std::fabs(tr - old) * 405.5 * 1.8 <= tol(0.001)) return finish(tr * 405.5 * 1.8 - 459.67);
    }
    return kFail;
  }
  case 'E': {
    const FormE fe = formE(n);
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
      if (std::fabs(dx) <= tol(0.001)) return finish((1.0 - tau) * fe.tc - 459.67);
    }
    return kFail;
  }
  case 'F': {
    const FormF ff = formF(n);
    const double y = std::log(p);
    double tr = ff.guessA / (ff.guessB - y);
    for (int step = 0; step < kTsatMaxSteps; ++step) {
      const double f = ff.a0 + ff.a1 / tr + ff.a2iter * tr + ff.a3 * tr * tr - y;
      const double fp = -ff.a1 / (tr * tr) + ff.a2iter + ff.a3x2 * tr;
      const double dx = f / fp;
      tr -= dx;
      if (!std::isfinite(tr)) return kFail;
      const double own = fineFG && n == 12 ? 0.0001 : ff.tol;
      if (std::fabs(dx) < tol(own)) return finish(tr - 459.67);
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
      if (std::fabs(dx) < tol(fineFG ? 0.0001 : 0.001)) return finish(tr - 459.67);
    }
    return kFail;
  }
  }
}

namespace {

float tsatSingle(float p, bool variant2) {
  double C[51];
  const int n = currentCoefficients(Precision::Single, C);
  const double t = tsatCore(n, C, static_cast<double>(p), variant2, false);
  return t == static_cast<double>(kTsatFailure) ? kTsatFailure : static_cast<float>(t);
}

double tsatDouble(double p, bool variant2) {
  double C[51];
  const int n = currentCoefficients(Precision::Double, C);
  return tsatCore(n, C, p, variant2, !variant2);
}

} // namespace

float TSATX(float p) { return tsatSingle(p, false); }
float TSATX2(float p) { return tsatSingle(p, true); }
double DTSATX(double p) { return tsatDouble(p, false); }
double DTSATX2(double p) { return tsatDouble(p, true); }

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
    tr = t + 459.69;
    dpdt = kLn10 * p * (C[6] + 2.0 * C[7] * tr - (C[5] + 2.0 * C[8] / tr) / (tr * tr));
    break;
  case 'C': {
    tr = t + 459.67;
    double bp = 6036.23, cp = 0.00161558, ep = 0.006199043900411241, tcr = 673.57;
    if (n == 10) {
      bp = 4655.5835;
      cp = 0.0007451834;
      ep = 0.0028702615925375154;
      tcr = 665.73;
    } else if (n == 14) {
      bp = 7185.08;
      cp = 0.00132093;
      ep = 0.005129642913591655;
      tcr = 822.49;
    }
    dpdt = p * (bp / (tr * tr) - cp - ep * std::sqrt(posPow(1.0 - tr / tcr, 1.0)));
    break;
  }
  case 'D': {
    tr = t + 459.67;
    double r = (tr / 1.8) / 405.5;
    if (r > 1.0) r = 1.0;
    const double om = 1.0 - r;
    dpdt = (p / tr) * (-15.54993 * r + 11.079219 / r + 18.228214 * r * r - 6.458823 * r * r * r -
                       1.81269 * (1.5 * std::sqrt(om) + std::pow(om, 1.5) / r));
    break;
  }
  case 'E': {
    const FormE f = formE(n);
    tr = t + 459.69;
    const double tau = 1.0 - (t + 459.67) / f.tc;
    dpdt = -(p / f.tc) * (f.a2 + f.a1 / ((1.0 - tau) * (1.0 - tau)) + 3.0 * f.a3 * tau * tau +
                          1.89 * f.a4 * posPow(tau, 0.89));
    break;
  }
  case 'F':
    if (n == 19) {
      tr = t + 459.69;
      dpdt = p * (5216.54 / (tr * tr) - 0.0107702 + 1.36869084e-05 * tr);
    } else {
      const FormF f = formF(n);
      double a2 = f.a2;
      if (n == 21) a2 = -0.02991542778;
      tr = t + 459.67;
      dpdt = p * (-f.a1 / (tr * tr) + a2 + 2.0 * f.a3 * tr);
    }
    break;
  default: // G
    tr = t + 459.67;
    dpdt = p * (4450.4549019608 / (tr * tr) - 0.7890672 / tr - 5.794694873000399e-05 +
                0.0410492 * (1.0 / tr + 834.768 * std::log(834.768 - tr) / (tr * tr)));
    break;
  }
  return 0.185053 * tr * dpdt * (vg - vl);
}

float HFGX(float t) {
  const float p = PSATX(t);
  const float vg = SVXX(t, p);
  const double vl = 1.0 / static_cast<double>(DLX(t));
  double C[51];
  const int n = currentCoefficients(Precision::Single, C);
  return static_cast<float>(
      hfgCoreC(n, C, static_cast<double>(t), static_cast<double>(p), static_cast<double>(vg), vl));
}

float HLX(float t) {
  const float p = PSATX(t);
  const float vg = SVXX(t, p);
  const float hg = HSVX(t, p, vg);
  const double vl = 1.0 / static_cast<double>(DLX(t));
  double C[51];
  const int n = currentCoefficients(Precision::Single, C);
  const double hfg =
      hfgCoreC(n, C, static_cast<double>(t), static_cast<double>(p), static_cast<double>(vg), vl);
  return static_cast<float>(static_cast<double>(hg) - hfg);
}

float SLX(float t) {
  const float sg = SSVX(t, SVXX(t, PSATX(t)));
  const float hfg = HFGX(t);
  return static_cast<float>(static_cast<double>(sg) -
                            static_cast<double>(hfg) / (static_cast<double>(t) + 459.67));
}

float CPLX(float t) {
  const float tm = static_cast<float>(static_cast<double>(t) - static_cast<double>(0.2f));
  const float d = HLX(t) - HLX(tm);
  return d * 5.0f;
}

static double dlCore(int n, const double* C, double t) {
  auto xOf = [](double tau) { return std::cbrt(tau); };
  auto limitTr = [](double tr) { return tr > 1.0 ? 1.0 : tr; };
  double r = 0.0;
  switch (n) {
  case 2:
  case 5:
  case 8:
  case 9: {
    double d = C[15] - (t + 459.69);
    if (d < 0.0) d = 0.0;
    r = C[10] + C[11] * d + C[12] * std::sqrt(d) + C[13] * std::cbrt(d) + C[14] * d * d;
    break;
  }
  case 4: {
    const double tr = t + 459.6;
    r = C[10] + C[11] * tr + C[12] * tr * tr + C[13] * tr * tr * tr + C[14] * tr * tr * tr * tr;
    break;
  }
  case 10: {
    const double tau = 1.0 - limitTr((t + 459.67) / 665.73);
    const double x = xOf(tau);
    r = 12.5156 * (1.0 + 5.2101603 * std::pow(tau, 0.355) - 12.344174 * x * x +
                   19.579666 * x * x * x - 9.9797926 * x * x * x * x);
    break;
  }
  case 11: {
    double tau = 1.0 - ((t + 459.67) / 1.8) / 405.5;
    if (tau < 0.0) tau = 0.0;
    const double x = xOf(tau);
    r = 234.0 * 0.06242797 *
        (1.0 + 1.615217 * x + 1.807593 * x * x - 1.401165 * x * x * x + 0.991976 * x * x * x * x -
         0.03569048 * x * x * x * x * x);
    break;
  }
  case 14: {
    const double x = xOf(1.0 - limitTr((t + 459.67) / 822.49));
    r = 34.329 *
        (1.0 + 1.88264 * x + 0.25794 * x * x + 0.68074 * x * x * x - 0.10191 * x * x * x * x);
    break;
  }
  case 15: {
    const double tau = 1.0 - limitTr((t + 459.67) / 673.58);
    const double x = xOf(tau);
    r = 32.169 * (1.0 + 1.72389 * std::pow(tau, 0.34) + 1.71761 * x * x - 2.26904 * x * x * x +
                  1.70744 * x * x * x * x);
    break;
  }
  case 16:
  case 17:
  case 18: {
    double tc = 632.81, d0 = 26.84, a = 1.667251, b = 2.720934, cc = -4.374005, dd = 3.272961;
    if (n == 17) {
      tc = 738.45;
      d0 = 27.16;
      a = -0.216863;
      b = 9.627387;
      cc = -12.778355;
      dd = 6.355207;
    } else if (n == 18) {
      tc = 695.59;
      d0 = 22.97;
      a = 2.456208;
      b = -1.665948;
      cc = 3.933187;
      dd = -2.045507;
    }
    const double tau = 1.0 - limitTr((t + 459.67) / tc);
    const double x = xOf(tau);
    r = d0 * (1.0 + a * std::pow(tau, 0.355) + b * x * x + cc * x * x * x + dd * x * x * x * x);
    break;
  }
  case 12:
  case 13:
  case 19:
  case 21: {
    double off = 459.67, tc = 619.29, k0 = 31.29550024, k1 = 40.95480193, k2 = 96.5736714,
           k3 = -137.3264174, k4 = 92.758373;
    if (n == 13) {
      tc = 805.95;
      k0 = 32.5873281;
      k1 = 52.87461;
      k2 = 66.507041;
      k3 = -83.14062;
      k4 = 56.443413;
    } else if (n == 19) {
      off = 459.56;
      tc = 623.43;
      k0 = 29.94685;
      k1 = 54.81931;
      k2 = 15.802367;
      k3 = 21.244384;
      k4 = -8.59450342;
    } else if (n == 21) {
      off = 459.56;
      tc = 622.17;
      k0 = 31.2139002;
      k1 = 35.12693796;
      k2 = 121.4476898;
      k3 = -162.0426211;
      k4 = 98.2957327;
    }
    // Above the critical temperature the forms are undefined; the density
    // is held at its critical value there.
    double tau = 1.0 - (t + off) / tc;
    if (tau < 0.0) tau = 0.0;
    const double x = xOf(tau);
    r = k0 + k1 * x + k2 * x * x + k3 * tau + k4 * std::pow(tau, 4.0 / 3.0);
    break;
  }
  case 20: {
    double tau = 1.0 - (t + 459.56) / 622.534;
    if (tau < 0.0) tau = 0.0;
    const double x = xOf(tau);
    r = 30.3748 + 79.82488 * x - 89.69262 * x * x + 169.1678 * x * x * x - 75.69971 * x * x * x * x;
    break;
  }
  default: { // 1, 3, 6, 7 and numbers outside 1..21
    const double tau = 1.0 - limitTr((t + 459.69) / C[15]);
    const double x = xOf(tau);
    r = C[10] + C[11] * x + C[12] * x * x + C[13] * x * x * x + C[14] * x * x * x * x;
    break;
  }
  }
  return r;
}

namespace {

struct Term {
  double coef, power;
};

// d/dT of scale * sum(coef * tau^power) with dtau/dT = dtaudt; 0 where tau is
// not positive (at and above the critical temperature the derivative of the
// fractional powers has no finite value).
double powerSeriesSlope(double scale, std::initializer_list<Term> terms, double tau,
                        double dtaudt) {
  if (!(tau > 0.0)) return 0.0;
  double sum = 0.0;
  for (const Term& t : terms)
    if (t.power != 0.0) sum += t.coef * t.power * std::pow(tau, t.power - 1.0);
  return scale * sum * dtaudt;
}

constexpr double k13 = 1.0 / 3.0, k23 = 2.0 / 3.0, k43 = 4.0 / 3.0, k53 = 5.0 / 3.0;

} // namespace

static double dldtCore(int n, const double* C, double t) {
  double r = 0.0;
  switch (n) {
  case 2:
  case 5:
  case 8:
  case 9: {
    const double d = C[15] - (t + 459.69);
    // dD/dT = -1.
    r = powerSeriesSlope(1.0, {{C[11], 1.0}, {C[12], 0.5}, {C[13], k13}, {C[14], 2.0}}, d, -1.0);
    break;
  }
  case 4: {
    const double tr = t + 459.6;
    r = C[11] + 2.0 * C[12] * tr + 3.0 * C[13] * tr * tr + 4.0 * C[14] * tr * tr * tr;
    break;
  }
  case 10: {
    const double tau = 1.0 - (t + 459.67) / 665.73;
    r = powerSeriesSlope(
        12.5156, {{5.2101603, 0.355}, {-12.344174, k23}, {19.579666, 1.0}, {-9.9797926, k43}}, tau,
        -1.0 / 665.73);
    break;
  }
  case 11: {
    const double tau = 1.0 - ((t + 459.67) / 1.8) / 405.5;
    r = powerSeriesSlope(
        234.0 * 0.06242797,
        {{1.615217, k13}, {1.807593, k23}, {-1.401165, 1.0}, {0.991976, k43}, {-0.03569048, k53}},
        tau, -1.0 / (1.8 * 405.5));
    break;
  }
  case 14: {
    const double tau = 1.0 - (t + 459.67) / 822.49;
    r = powerSeriesSlope(34.329, {{1.88264, k13}, {0.25794, k23}, {0.68074, 1.0}, {-0.10191, k43}},
                         tau, -1.0 / 822.49);
    break;
  }
  case 15: {
    const double tau = 1.0 - (t + 459.67) / 673.58;
    r = powerSeriesSlope(32.169, {{1.72389, 0.34}, {1.71761, k23}, {-2.26904, 1.0}, {1.70744, k43}},
                         tau, -1.0 / 673.58);
    break;
  }
  case 16:
  case 17:
  case 18: {
    double tc = 632.81, d0 = 26.84, a = 1.667251, b = 2.720934, cc = -4.374005, dd = 3.272961;
    if (n == 17) {
      tc = 738.45;
      d0 = 27.16;
      a = -0.216863;
      b = 9.627387;
      cc = -12.778355;
      dd = 6.355207;
    } else if (n == 18) {
      tc = 695.59;
      d0 = 22.97;
      a = 2.456208;
      b = -1.665948;
      cc = 3.933187;
      dd = -2.045507;
    }
    const double tau = 1.0 - (t + 459.67) / tc;
    r = powerSeriesSlope(d0, {{a, 0.355}, {b, k23}, {cc, 1.0}, {dd, k43}}, tau, -1.0 / tc);
    break;
  }
  case 12:
  case 13:
  case 19:
  case 21: {
    double tc = 619.29, k1 = 40.95480193, k2 = 96.5736714, k3 = -137.3264174, k4 = 92.758373;
    if (n == 13) {
      tc = 805.95;
      k1 = 52.87461;
      k2 = 66.507041;
      k3 = -83.14062;
      k4 = 56.443413;
    } else if (n == 19) {
      tc = 623.43;
      k1 = 54.81931;
      k2 = 15.802367;
      k3 = 21.244384;
      k4 = -8.59450342;
    } else if (n == 21) {
      tc = 622.17;
      k1 = 35.12693796;
      k2 = 121.4476898;
      k3 = -162.0426211;
      k4 = 98.2957327;
    }
    // The slope is taken at T + 459.67 for every one of these forms.
    const double tau = 1.0 - (t + 459.67) / tc;
    r = powerSeriesSlope(1.0, {{k1, k13}, {k2, k23}, {k3, 1.0}, {k4, k43}}, tau, -1.0 / tc);
    break;
  }
  case 20: {
    const double tau = 1.0 - (t + 459.56) / 622.534;
    r = powerSeriesSlope(1.0,
                         {{79.82488, k13}, {-89.69262, k23}, {169.1678, 1.0}, {-75.69971, k43}},
                         tau, -1.0 / 622.534);
    break;
  }
  default: { // 1, 3, 6, 7 and numbers outside 1..21
    const double tau = 1.0 - (t + 459.69) / C[15];
    r = powerSeriesSlope(1.0, {{C[11], k13}, {C[12], k23}, {C[13], 1.0}, {C[14], k43}}, tau,
                         -1.0 / C[15]);
    break;
  }
  }
  return std::isfinite(r) ? r : 0.0;
}

namespace {

int singleSet(double* C) { return currentCoefficients(Precision::Single, C); }
int doubleSet(double* C) { return currentCoefficients(Precision::Double, C); }

} // namespace

float DLX(float t) {
  double C[51];
  const int n = singleSet(C);
  return static_cast<float>(dlCore(n, C, static_cast<double>(t)));
}

float DDLDTX(float t) {
  double C[51];
  const int n = singleSet(C);
  return static_cast<float>(dldtCore(n, C, static_cast<double>(t)));
}

double DDLX(double t) {
  double C[51];
  const int n = doubleSet(C);
  return dlCore(n, C, t);
}

double DDDLDTX(double t) {
  double C[51];
  const int n = doubleSet(C);
  if (n == 13) return static_cast<double>(kNoData);
  return dldtCore(n, C, t);
}

double DHFGX(double t) {
  const double p = DPSATX(t);
  const double vg = DSVXX(t, p);
  const double vl = 1.0 / DDLX(t);
  double C[51];
  const int n = doubleSet(C);
  return hfgCoreC(n, C, t, p, vg, vl);
}

double DHLX(double t) {
  const double p = DPSATX(t);
  const double vg = DSVXX(t, p);
  const double hg = DHSVX(t, p, vg);
  const double vl = 1.0 / DDLX(t);
  double C[51];
  const int n = doubleSet(C);
  return hg - hfgCoreC(n, C, t, p, vg, vl);
}

double DCPLX(double t) { return (DHLX(t) - DHLX(t - 0.2)) * 5.0; }

double DSLX(double t) {
  if (!std::isfinite(t)) return kNoData;
  const double sg = DSSVX(t, DSVXX(t, DPSATX(t)));
  if (sg == static_cast<double>(kNoData)) return kNoData;
  const double s = sg - DHFGX(t) / (t + 459.67);
  return std::isfinite(s) ? s : static_cast<double>(kNoData);
}

} // namespace lnw::fluvap
