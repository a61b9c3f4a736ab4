/*
 * Adapts a pure refrigerant of the property library to BlendSource by reading every column from
 * the library's mixture-table functions. Each public call first selects the refrigerant through
 * mixtables, with the name padded to 80 characters and the type "PURE". This way values come from
 * this refrigerant even if another one was selected in between. The constructor reads the critical
 * temperature and pressure once, after its own selection.
 */
#include "PureSource.h"

#include <array>

#include "BlendGrid.h"
#include "Context.h"
#include "Correlations.h"
#include "Loader.h"
#include "PropertyFunctions.h"

namespace lnw::fluvap::tables {

PureSource::PureSource(const std::string& name, double tlow, double thigh, double tmax, double step)
    : name_(name), tlow_(tlow), thigh_(thigh), tmax_(tmax), step_(step) {
  select();
  float tc = 0, pc = 0;
  TCRITMX(tc);
  PCRITMX(pc);
  tc_ = tc;
  pc_ = pc;
}

void PureSource::select() {
  std::string n = name_;
  n.resize(80, ' ');
  std::string type = "PURE";
  mixtables(n, type, -100.0f, 180.0f);
}

SatNode PureSource::sat(double td, double xd) {
  select();
  const float t = static_cast<float>(td), x = static_cast<float>(xd);
  SatNode n;
  n.thermo = {PSATMX(t, x), DLMX(t, x),   VOLVMX(t, x), HLMX(t, x),  HVMX(t, x),
              SLMX(t, x),   SVAPMX(t, x), SUB2MX(t, x), SPH2MX(t, x)};
  n.transport = {CPLMX(t, x), VISLMX(t, x), CLMX(t, x),  CPVMX(t, x), VISVMX(t, x),
                 CVMX(t, x),  CRVMX(t, x),  SKVMX(t, x), SOVMX(t, x), SIGMX(t, x)};
  return n;
}

ShNode PureSource::sh(double tsd, double td) {
  select();
  const float ts = static_cast<float>(tsd), t = static_cast<float>(td);
  ShNode n;
  // The sixth thermodynamic column is written as zero.
  n.thermo = {XSVMX(ts, t), SSVMX(ts, t), HSVMX(ts, t), SVMX(ts, t), SUBVMX(ts, t), 0.0};
  n.transport = {CPSVMX(ts, t), VSVMX(ts, t),  CSGMX(ts, t),
                 CRSVMX(ts, t), SKSVMX(ts, t), SOMX(ts, t)};
  return n;
}

} // namespace lnw::fluvap::tables
