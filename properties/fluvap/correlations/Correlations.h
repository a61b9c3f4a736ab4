// Pure-refrigerant correlations: saturation properties, the vapour equation
// of state and their double-precision counterparts. Every routine works on
// the current refrigerant (SETREFX / DSETREFX). Single-precision routines take
// and return float and compute in double; double-precision routines return
// unrounded doubles.
#pragma once

namespace lnw::fluvap {

// Failure value of TSATX when the pressure is not positive or the Newton
// iteration does not settle within its step bound.
inline constexpr float kTsatFailure = -909.09f;
inline constexpr int kTsatMaxSteps = 100;

// Saturation (single precision).
float PSATX(float t);
float TSATX(float p);
// TSATX with every stopping tolerance 0.0001; the block forms end after nine
// Newton steps whatever the change.
float TSATX2(float p);
float HFGX(float t);
float DLX(float t);
float HLX(float t);
float SLX(float t);
float CPLX(float t);
// dDL/dT of the saturated-liquid density, lb/ft3-F.
float DDLDTX(float t);
// Lowest temperature of the saturated-liquid forms, F. Below -245 F for
// R500 and -186.5 F for R152A their liquid enthalpy falls as the temperature
// rises (CPLX is negative); the other forms hold down to -300 F, the lowest
// temperature of the solvers.
double lowestLiquidTemperature();

// Specific heats the library answers, Btu/lb-F: a finite difference of the
// enthalpy forms outside (0, 50) is no specific heat (not positive where a
// form turns, as R-152a's liquid below -186.5 F; beyond 50 within a degree of
// R-717's critical point, where the vapour's enthalpy moves by more over the
// 0.2 F step than the forms resolve).
inline constexpr double kLargestSpecificHeat = 50.0;
inline bool specificHeatInSpan(double cp) { return cp > 0.0 && cp < kLargestSpecificHeat; }

// Vapour equation of state (single precision). SVXX and DSVXX return the
// vapour's root of the isotherm (its least density) wherever the isotherm has
// one at that pressure; where it has none, what the iteration gives.
float SVXX(float t, float p);
float PVTX(float t, float v);
float HSVX(float t, float p, float v);
float SSVX(float t, float v);
float CPVX(float t, float p);

// Transport properties and sonic velocity (single precision). A refrigerant
// without data for a property gives kNoData (CSGX: kNoVapourConductivityData).
inline constexpr float kNoData = 9999.0f;
inline constexpr float kNoVapourConductivityData = 99999.0f;
float VISLX(float t);         // saturated-liquid viscosity, lbm/ft-hr
float VISVX(float t);         // vapour viscosity, lbm/ft-hr
float CLX(float t);           // liquid thermal conductivity, Btu/hr-ft-F
float CSGX(float t);          // vapour thermal conductivity, Btu/hr-ft-F
float SIGX(float t);          // surface tension, dyne/cm
float SONX(float t, float v); // sonic velocity of the vapour, ft/s

// Wegstein step of a fixed-point iteration x = g(x) with y = g(x), pass n;
// the single- and double-precision forms each remember their last point.
float WEGSTX(int n, float x, float y);
double DWEGSTX(int n, double x, double y);

// Inverse vapour routines. The P-given ones start at the saturation
// temperature; the others at 200 F. PHVT, PVHT, PSHT and PHST stop the run
// when they do not converge (20 passes, 50 for PVHT); HVT and SVT write a
// message and return the last temperature.
void PHVT(float p, float h, float& v, float& t);
void PVHT(float p, float v, float& h, float& t);
void PSHT(float p, float s, float& h, float& t);
void PHST(float p, float h, float& s, float& t);
void HVT(float h, float v, float& t);
void SVT(float s, float v, float& t);
float SONPH(float p, float h); // sonic velocity of the vapour at (P, H)
float PVPH(float p, float h);  // P times the vapour volume at (P, H)
void VHPT(float p, float t, float& v, float& h);

// Saturation pressure of water, psia, at t F.
void DPSATW(double& p, double t);

// Double-precision vapour routines.
double DPSATX(double t);
// Saturation temperature in double precision (kTsatFailure on failure): as
// TSATX, with form F of RAZ50 and form G stopping at a change below 0.0001;
// DTSATX2 as TSATX2.
double DTSATX(double p);
double DTSATX2(double p);
// Saturated-liquid density and its slope in double precision; DDDLDTX gives
// kNoData for R245C.
double DDLX(double t);
double DDDLDTX(double t);
// Latent heat, saturated-liquid enthalpy and specific heat in double
// precision.
double DHFGX(double t);
double DHLX(double t);
double DCPLX(double t);
// Liquid entropy at saturation in double precision. DSLX, DPVTX, DSSVX and
// DSONX give kNoData for a value that is not a finite number.
double DSLX(double t);
double DSVXX(double t, double p);
double DPVTX(double t, double v);
double DHSVX(double t, double p, double v);
double DSSVX(double t, double v);
double DCPVX(double t, double p);
double DSONX(double t, double v); // sonic velocity of the vapour, ft/s
// Vapour viscosity in double precision, lbm/ft-hr: as VISVX, with 0 for
// R245C and kNoData for a value that is not a finite number.
double DVISVX(double t);
// Surface tension in double precision, dyne/cm: as SIGX, its messages naming
// DSIGX.
double DSIGX(double t);
// Vapour thermal conductivity in double precision, Btu/hr-ft-F: as CSGX, with
// kNoData for refrigerants 12 and 13 and for a value that is not finite.
double DCSGX(double t);
// Liquid thermal conductivity in double precision, Btu/hr-ft-F: as CLX, with
// the same constants; kNoData for a value that is not finite.
double DCLX(double t);

// Liquid viscosity in double precision, lbm/ft-hr: as VISLX, with the same
// constants; kNoData for a value that is not finite.
double DVISLX(double t);

// Variants of the transport routines: VISLX2 and CLX2 as VISLX and CLX for
// refrigerants 10 to 21, VISVX2 as VISVX for 10 to 13 and 15 to 21. VISLX2
// of 1 to 9 is exp(a/(T + 459.69) + b), VISVX2 of 1 to 9 and 14 is
// b + a sqrt(T + 459.69) (14 times 1.0665597), each from a row of its own;
// without a row, and CLX2 of 1 to 9 always, they give kNoData. Their
// double-precision twins follow the double routines (DVISVX2 gives kNoData
// for R245C, as VISVX2 does).
float VISLX2(float t);
float VISVX2(float t);
float CLX2(float t);
double DVISLX2(double t);
double DVISVX2(double t);
double DCLX2(double t);
// Ideal-gas specific heat at constant pressure, Btu/lb-F, from the ideal-gas
// terms of each refrigerant's equation of state.
float CP0X(float t);
double DCP0X(double t);

// Double-precision inverse vapour routines: as the single-precision ones,
// with tighter tolerances (DPHVT 0.0001, DPVHT 1e-05 relative, the others
// 5e-05); DSVT stops the run when it does not converge.
void DPHVT(double p, double h, double& v, double& t);
void DPVHT(double p, double v, double& h, double& t);
void DPSHT(double p, double s, double& h, double& t);
void DPHST(double p, double h, double& s, double& t);
void DHVT(double h, double v, double& t);
void DSVT(double s, double v, double& t);
double DSONPH(double p, double h);
double DPVPH(double p, double h);
void DVHPT(double p, double t, double& v, double& h);

} // namespace lnw::fluvap
