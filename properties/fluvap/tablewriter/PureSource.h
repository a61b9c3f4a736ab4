// A pure refrigerant of the property library written as a blend without
// glide: every column comes from the refrigerant's own correlations, so that
// the blend solvers can be compared with the pure solvers within the tables'
// interpolation error.
#pragma once

#include "BlendTableWriter.h"

namespace lnw::fluvap::tables {

class PureSource : public BlendSource {
public:
  // name: a pure refrigerant of the catalogue ("R22", "R410A", ...); the
  // saturated and superheat axes run from tlow by step to thigh (sat) and to
  // tmax (actual temperatures).
  PureSource(const std::string& name, double tlow, double thigh, double tmax, double step);
  std::string title() const override { return "Pure refrigerant " + name_ + " without glide"; }
  Axis satT() const override { return {tlow_, thigh_, step_}; }
  Axis satX() const override { return {0.0, 1.0, 0.05}; }
  Axis shTs() const override { return {tlow_, thigh_, step_}; }
  Axis shT() const override { return {tlow_, tmax_, step_}; }
  double tcrit() const override { return tc_; }
  double pcrit() const override { return pc_; }
  std::vector<std::string> components() const override { return {name_.substr(0, 6)}; }
  std::vector<double> composition() const override { return {1.0}; }
  SatNode sat(double t, double x) override;
  ShNode sh(double ts, double t) override;

private:
  void select();
  std::string name_;
  double tlow_, thigh_, tmax_, step_;
  double tc_ = 0, pc_ = 0;
};

} // namespace lnw::fluvap::tables
