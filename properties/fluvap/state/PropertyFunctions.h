// Property functions behind Rprop's extra outputs: specific heats, thermal
// conductivities, viscosities, cp/cv, the isentropic exponent and the sonic
// velocity of a state, each from two members of the state vector. Each has a
// pure branch (the correlations of the current pure refrigerant) and a blend
// branch (the loaded tables), chosen by the loader's refrigerant type.
#pragma once

#include "StateRef.h"

namespace lnw::fluvap {

// Saturated members (T, X).
float CPLMX(float t, float x);  // liquid specific heat, Btu/lb-F
float VISLMX(float t, float x); // liquid viscosity, lbm/ft-hr
float CLMX(float t, float x);   // liquid thermal conductivity, Btu/hr-ft-F
// Superheat members (TS, T).
float CPSVMX(float ts, float t); // vapour specific heat, Btu/lb-F
float VSVMX(float ts, float t);  // vapour viscosity, lbm/ft-hr
float CSGMX(float ts, float t);  // vapour thermal conductivity, Btu/hr-ft-F
float CRSVMX(float ts, float t); // cp/cv of the vapour
float SKSVMX(float ts, float t); // isentropic exponent of the vapour
float SOMX(float ts, float t);   // sonic velocity of the vapour, ft/s
// Sonic velocity in the two-phase dome at (TS, X), ft/s.
float SO2MX(float ts, float x);

// Functions of the saturated state (T, X) and one of the superheat grid that
// no routine of the library calls.
float SOVMX(float t, float x);  // sonic velocity of the saturated vapour, ft/s
float VISVMX(float t, float x); // vapour viscosity at saturation, lbm/ft-hr
float CVMX(float t, float x);   // vapour thermal conductivity at saturation
float SIGMX(float t, float x);  // surface tension, dyne/cm
float CRVMX(float t, float x);  // cp/cv of the saturated vapour
float SKVMX(float t, float x);  // isentropic exponent of the saturated vapour
// (h2 - h1)/(P2 - P1) of the vapour at T between the dew points TS and
// TS - 0.1 F, Btu/lb-psi.
float DHDPMX(float ts, float t);

// The nine extra wanted codes of Rprop, in the order CPV, CPL, CPCV, KV, KL,
// KS, SND, VCV, VCL (index 0..8).
inline constexpr int kExtraOutputCount = 9;
// The value of extra output `index` at the state s, or kRpropErrorValue when
// the refrigerant has no data for it or the value is not a number.
float extraOutput(int index, const StateF& s);

} // namespace lnw::fluvap
