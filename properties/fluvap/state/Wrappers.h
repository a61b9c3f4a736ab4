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

} // namespace lnw::fluvap
