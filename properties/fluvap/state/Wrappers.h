// Double-precision property wrappers used by the pure-refrigerant state
// solvers. All but CPSV8 round their arguments to single precision, evaluate
// the single-precision correlations and widen the result.
#pragma once

namespace lnw::fluvap {

double PSATX8(double t);
double TSATX8(double p);
double HLX8(double t);
double DLX8(double t);
double CPLX8(double t);
double SVXX8(double t, double p);
double HGX8(double t);
double SGX8(double t);
double SLX8(double t);
double HSVX8(double t, double ts);
double SSVX8(double t, double ts);
double DHDP8(double t, double ts);
double CPSV8(double t, double ts);
// The vapour at T on the isobar of TS: HSVX8, SVXX8 at PSATX8(ts) and SSVX8
// of one volume, each bit for bit as those give it.
struct VapourAtT {
  double h = 0, v = 0, s = 0;
};
VapourAtT vapourOnIsobar(double t, double ts);

} // namespace lnw::fluvap
