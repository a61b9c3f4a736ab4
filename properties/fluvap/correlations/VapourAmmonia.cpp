// The reduced ammonia form (refrigerant 11): the volume by iteration on its
// reduced pressure, the enthalpy and the entropy.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

#include "VapourForms.h"

namespace lnw::fluvap::eos {

// Volume of ammonia vapour; returns ft3/lb.
double ammoniaVolume(double t, double p, const VolumeRule& r, Precision pr) {
  const Ammonia a(t);
  // Same factor that Isotherm::pressure multiplies the form's value by, so this iteration and the
  // fallback root work on one scale.
  const double prTarget = p / 1646.6130081;
  double vs = 4.080162 * a.tr * 0.0042735 / prTarget;
  double prev = 0.0042735;
  for (int count = 1; count <= r.steps; ++count) {
    // vs is in m3/kg, so this equals 0.06845488881 / v for v in ft3/lb, the density the enthalpy
    // below uses.
    const double rho = 0.0042735 / vs;
    const double f = a.pr(rho) - prTarget;
    const double g = a.dfdvs(rho, vs);
    // A Newton step only while g is not positive; otherwise halfway back to the previous volume,
    // which at the first step is 0.0042735.
    const double vnew = g <= 0.0 ? vs - f / g : 0.5 * (prev + vs);
    if (settled(r, vnew, vs)) return vnew * kFt3LbPerM3Kg;
    prev = vs;
    vs = vnew;
  }
  // When the steps run out, the bracketing search of the isotherm gives the root; failing that,
  // volumeStop reports and ends the run.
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
  // 2 × 5.78225e-05 = 0.000115645 and 3 × 7.314266667e-07 = 2.19428e-06, so the slope of this TK
  // polynomial gives the TK coefficients of Vapour.cpp's ideal-gas heat capacity form for ammonia.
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
  // These TK terms integrate that heat capacity over TK: 2.19428e-06 / 2 = 1.09714e-06.
  return (1.38108 * std::log(tk) + 0.000115645 * tk + 1.09714e-06 * tk * tk - 0.657 +
          11353.0 * 0.0042735 / kTcAmmoniaK *
              (s1 - (std::exp(-1.1 * r2) * (0.5 * r2 + 0.9090909091) - 0.9090909091) * s2)) *
         0.2388459;
}

} // namespace lnw::fluvap::eos
