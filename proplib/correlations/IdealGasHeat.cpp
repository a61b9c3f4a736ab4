// Ideal-gas specific heat at constant pressure of the pure refrigerants, from
// the ideal-gas terms of each refrigerant's equation of state (the derivative
// of its ideal-gas enthalpy). No routine of the library calls it.
#include <cmath>
#include <cstddef>

#include "Catalogue.h"
#include "Context.h"
#include "Correlations.h"
#include "VapourData.h"

namespace lnw::fluvap {

namespace {

// Btu/lb-F per J/g-K, and the conversion of the block forms, Btu per psia-ft3.
constexpr double kJgkToBtu = 0.238846;
constexpr double kJBlock = 0.185053;

// cp0 of the Martin-Hou block form: cv0 = C36 + C37 TR + C38 TR^2 + C39 TR^3 +
// C40/TR^2 plus R J; the coefficients of R500 give cp0 itself.
double blockCp0(int n, double t, const double* c) {
  const double tr = t + ((n == 4 || n < 1 || n > kPureCount) ? 459.6 : 459.69);
  const double cv0 =
      c[35] + c[36] * tr + c[37] * tr * tr + c[38] * tr * tr * tr + c[39] / (tr * tr);
  return n == 6 ? cv0 : cv0 + kJBlock * c[15];
}

double cp0(int n, double t, const double* block) {
  using namespace vapour;
  switch (familyOf(n)) {
  case Family::MartinHouBlock:
    return blockCp0(n, t, block);
  case Family::MartinHouBuiltIn:
    for (const MartinHouRow* r : kMartinHouRows)
      if (r->number == n) {
        const double tr = t + 459.67;
        const double* g = r->g;
        return g[0] + g[1] * tr + g[2] * tr * tr + g[3] * tr * tr * tr + g[4] / tr;
      }
    break;
  case Family::Virial: {
    const double tr = t + 459.69;
    return 0.030832513 + 0.000194 * tr - 8.35e-08 * tr * tr;
  }
  case Family::Csd:
    for (const CsdRow* r : kCsdRows)
      if (r->number == n) {
        // R290 as its printed form: (26.889 + 0.12503 TK + 0.00010789 TK^2)
        // x 0.238846 / 44.097, the derivative of h0.
        const double tk = (t + 459.67) / 1.8;
        const double* h = r->h0;
        return (h[1] + 2.0 * h[2] * tk + 3.0 * h[3] * tk * tk) * kJgkToBtu / r->m;
      }
    break;
  case Family::Mbwr:
    for (const MbwrRow* r : kMbwrRows)
      if (r->number == n) {
        const double tk = (t + 459.67) / 1.8;
        return (r->c[0] + r->c[1] * tk + r->c[2] * tk * tk) * kJgkToBtu / r->m;
      }
    break;
  case Family::Ammonia: {
    // The ideal-gas internal energy's slope plus the gas constant of the
    // reduced form (11353 x 0.0042735 x 4.080162 / 405.5 kJ/kg-K).
    const double tk = (t + 459.67) / 1.8;
    const double r = 11353.0 * 0.0042735 * 4.080162 / 405.5;
    return (1.38108 + r + 0.000115645 * tk + 2.19428e-06 * tk * tk) * kJgkToBtu;
  }
  }
  return kNoData;
}

double finiteOrNoData(double v) { return std::isfinite(v) ? v : static_cast<double>(kNoData); }

} // namespace

float CP0X(float t) {
  int n = 0;
  SETREFX(n, -1);
  double block[50];
  for (std::size_t k = 0; k < 50; ++k)
    block[k] = static_cast<double>(ctx().coef[k]);
  // A value beyond the single-precision range is no data as well.
  const float cp = static_cast<float>(cp0(n, static_cast<double>(t), block));
  return std::isfinite(cp) ? cp : kNoData;
}

double DCP0X(double t) {
  int n = 0;
  DSETREFX(n, -1);
  return finiteOrNoData(cp0(n, t, ctx().dcoef.data()));
}

} // namespace lnw::fluvap
