// Routines of the refrigerant property library librefprop.so.
//
// Every argument is passed by reference. Units: K, kPa, mol/L, J/mol, J/(mol K),
// m/s, g/mol; viscosity in uPa s, thermal conductivity in W/(m K), surface
// tension in N/m. Compositions are arrays of kMaxComponents doubles. Text arguments are
// fixed-length fields, blank-padded and not terminated; their lengths follow after
// all other arguments. ierr is 0 on success and positive on failure, with a
// message in herr; negative, with a message, on success with a warning.
// kph selects 1 the liquid (bubble point), 2 the vapour (dew point).
//
// Each thread sets up its own fluid (SETUPdll) and computes with it: threads
// working on different fluids do not disturb each other. A thread that has
// set nothing up gets ierr 7.
//
// Conventions of the results:
// - SETUPdll takes one fluid file (a path, or a name looked for beside the
//   library); the composition arrays are then ignored and WMOLdll gives the
//   fluid's molar mass. With nc > 1, hfld holds nc fluid files separated by
//   "|" and hfmix the mixing-parameter file (hmx.bnc beside the library when
//   that path is not a file; 111 when none can be opened, 112 when it is
//   malformed); every call then takes the mole fractions x(1..nc) (normalised;
//   6 when negative or summing to 0). hfld may also name one mixture file
//   (".mix": two lines of text, the number of components, their fluid files,
//   their mole fractions; 111 when it cannot be opened, 112 when malformed):
//   its composition then serves the calls whose x is all zeros. A pair of
//   components without a record in the mixing-parameter file mixes by linear
//   reducing functions: SETUPdll then sets up the mixture and warns with
//   -117, herr naming the pairs (each set-up of it again warns alike). For a mixture
//   the reference state applies to the composition of each call (h and s of
//   its bubble-point liquid); components must not be pseudo-pure blends.
// - Mixtures: xliq and xvap are the compositions of the liquid and the
//   vapour (the incipient phase at a bubble or dew point); q is the molar
//   vapour fraction. TRNPRPdll fails with 531 (no transport model for
//   mixtures); SURFTdll gives the mole-fraction average of the components'.
//   Reference states hrf: "ASH" (h = s = 0 for saturated liquid at -40 C),
//   "DEF" or blank (the equation's own), "NBP", "IIR". File names match
//   whatever their letter case. A failed set-up leaves no fluid set up: the
//   other routines then fail with 7 (or give 0) until a set-up succeeds.
// - Ranges: temperatures from the triple point (lower limit) to the upper
//   limit of the fluid file; pressures from 1e-100 kPa to the upper limit
//   (else 4); densities from 0 to the liquid density at the lower temperature
//   limit and the upper pressure limit (else 5), and a state of a density
//   flash must have a pressure in range (else 5). No routine returns a value
//   that is not a number, or a negative temperature, pressure, density,
//   viscosity or conductivity, with ierr 0; the routines without ierr give 0
//   outside the range (PRESSdll also where the equation's pressure is
//   negative).
// - q: molar quality in two-phase states; -998 for liquid, 998 for vapour, 999
//   above the critical temperature. cv, cp and w of a two-phase state are
//   -9999980 (not defined). A flash's two-phase state gives its liquid (Dl,
//   xliq) and vapour (Dv, xvap) at its t and p; a single-phase state, the
//   saturated liquid or vapour of a mixture that a flash lands on included,
//   gives Dl = Dv = D (and, for a mixture, xliq = xvap = x).
// - Saturation: SATTdll gives the bubble (kph 1) or dew (kph 2) pressure of
//   t, SATPdll the bubble or dew temperature of p; SATPdll inverts SATTdll
//   exactly. For a pure fluid or a mixture Dl and Dv are the two phases in
//   equilibrium at that point, at the same t and p, each at its own
//   composition: at a bubble point Dl is the liquid of the composition x and
//   Dv the incipient vapour (xvap); at a dew point Dv is the vapour of x and
//   Dl the incipient liquid (xliq). A pseudo-pure blend has no incipient
//   phase: Dl is its liquid at the bubble point and Dv its vapour at the dew
//   point, of t (SATTdll) or of p (SATPdll), whatever kph. A mixture's
//   bubble and dew points are boundaries of its stable states: the dew
//   pressure of t at or below its bubble pressure, the composition's vapour
//   stable below it and split above; where the first liquid to appear from
//   the vapour is one of two liquids, the point where it appears; where the
//   liquid of the composition splits into two liquids, no bubble point
//   (248).
// - TPFLSHdll of a pure fluid or pseudo-pure blend at a pressure at or above
//   the saturation (bubble) pressure of t, to 1e-6 relative, gives the
//   liquid; for a pseudo-pure blend below its bubble pressure only where its
//   equation has a liquid root there (not close to the end of its curves,
//   where the state is two-phase). TPFLSHdll of a mixture gives its stable
//   state at t and p (the tangent-plane test of its composition; where that
//   is unstable, the split of a liquid and a vapour): the liquid at and
//   above the bubble pressure of t and up to 1e-8 of it below, the vapour at
//   and below the dew pressure and up to 1e-8 of it above (within a few
//   percent of the mixture's reducing temperature, near the end of its
//   curves, exactly at the points SATTdll gives). A state of two liquids,
//   with or without their vapour, is refused (248). Every other flash of a
//   mixture answers the stable state of the t and p whose state has its
//   givens, so a state is answered alike by every pair of its givens (248
//   where only states of two liquids have them).
// - Mixtures: temperatures from the highest triple point of the components
//   (else 1, from every routine, a density flash's or a flash of p with h, s
//   or D where only colder states have its givens).
// - PHFL1dll at the saturated liquid's (kph 1) or vapour's (kph 2) own
//   enthalpy, to 1e-9 of it (of R T near 0), gives that saturated phase; of
//   a pure fluid or blend it gives (kph 1) the liquid that TPFLSHdll gives
//   up to a millionth below the bubble pressure of its temperature.
// - TPRHOdll gives a root of the phase kph or fails with 201: a metastable
//   phase only on its branch (the pressure rising with the density from the
//   saturated phase, or for a mixture from the dilute gas), never a root of
//   the equation's loops inside the two-phase region nor a vapour of a
//   compressed liquid. A mixture has no bubble or dew point above its
//   critical point (121 from SATTdll, 141 from SATPdll).
// - TRNPRPdll gives the viscosity and thermal conductivity at (t, D), any
//   single-phase or saturated density, from the fluid file's correlations.
//   SURFTdll gives the surface tension of the saturated liquid at t below the
//   critical temperature (D is not used). A fluid without such a correlation
//   fails with 531; 532 when no valid value results. Failures leave the
//   outputs 0.
#pragma once

#include <cstdint>

#if defined(__GNUC__)
#define REFPROP_API __attribute__((visibility("default")))
#else
#define REFPROP_API
#endif

namespace lnw::refprop {
inline constexpr int kMaxComponents = 20;
inline constexpr int kErrLength = 255;
inline constexpr int kFluidFieldLength = 10000;
inline constexpr int kMixFieldLength = 255;
inline constexpr int kRefFieldLength = 3;
} // namespace lnw::refprop

extern "C" {

REFPROP_API void SETUPdll(std::int32_t* nc, char* hfld, char* hfmix, char* hrf, std::int32_t* ierr,
                          char* herr, std::int32_t* lhfld, std::int32_t* lhfmix, std::int32_t* lhrf,
                          std::int32_t* lherr);
REFPROP_API void WMOLdll(double* x, double* wm);
REFPROP_API void SATTdll(double* t, double* x, std::int32_t* kph, double* p, double* Dl, double* Dv,
                         double* xliq, double* xvap, std::int32_t* ierr, char* herr,
                         std::int32_t* lherr);
REFPROP_API void SATPdll(double* p, double* x, std::int32_t* kph, double* t, double* Dl, double* Dv,
                         double* xliq, double* xvap, std::int32_t* ierr, char* herr,
                         std::int32_t* lherr);
REFPROP_API void TPFLSHdll(double* t, double* p, double* x, double* D, double* Dl, double* Dv,
                           double* xliq, double* xvap, double* q, double* e, double* h, double* s,
                           double* cv, double* cp, double* w, std::int32_t* ierr, char* herr,
                           std::int32_t* lherr);
REFPROP_API void PHFLSHdll(double* p, double* h, double* x, double* t, double* D, double* Dl,
                           double* Dv, double* xliq, double* xvap, double* q, double* e, double* s,
                           double* cv, double* cp, double* w, std::int32_t* ierr, char* herr,
                           std::int32_t* lherr);
REFPROP_API void PSFLSHdll(double* p, double* s, double* x, double* t, double* D, double* Dl,
                           double* Dv, double* xliq, double* xvap, double* q, double* e, double* h,
                           double* cv, double* cp, double* w, std::int32_t* ierr, char* herr,
                           std::int32_t* lherr);
REFPROP_API void PDFLSHdll(double* p, double* D, double* x, double* t, double* Dl, double* Dv,
                           double* xliq, double* xvap, double* q, double* e, double* h, double* s,
                           double* cv, double* cp, double* w, std::int32_t* ierr, char* herr,
                           std::int32_t* lherr);
REFPROP_API void TDFLSHdll(double* t, double* D, double* x, double* p, double* Dl, double* Dv,
                           double* xliq, double* xvap, double* q, double* e, double* h, double* s,
                           double* cv, double* cp, double* w, std::int32_t* ierr, char* herr,
                           std::int32_t* lherr);
REFPROP_API void DHFLSHdll(double* D, double* h, double* x, double* t, double* p, double* Dl,
                           double* Dv, double* xliq, double* xvap, double* q, double* e, double* s,
                           double* cv, double* cp, double* w, std::int32_t* ierr, char* herr,
                           std::int32_t* lherr);
REFPROP_API void DSFLSHdll(double* D, double* s, double* x, double* t, double* p, double* Dl,
                           double* Dv, double* xliq, double* xvap, double* q, double* e, double* h,
                           double* cv, double* cp, double* w, std::int32_t* ierr, char* herr,
                           std::int32_t* lherr);
REFPROP_API void PHFL1dll(double* p, double* h, double* x, std::int32_t* kph, double* t, double* D,
                          std::int32_t* ierr, char* herr, std::int32_t* lherr);
REFPROP_API void TPRHOdll(double* t, double* p, double* x, std::int32_t* kph, std::int32_t* kguess,
                          double* D, std::int32_t* ierr, char* herr, std::int32_t* lherr);
REFPROP_API void ENTHALdll(double* t, double* D, double* x, double* h);
REFPROP_API void ENTROdll(double* t, double* D, double* x, double* s);
REFPROP_API void PRESSdll(double* t, double* D, double* x, double* p);
REFPROP_API void CVCPdll(double* t, double* D, double* x, double* cv, double* cp);
REFPROP_API void TRNPRPdll(double* t, double* D, double* x, double* eta, double* tcx,
                           std::int32_t* ierr, char* herr, std::int32_t* lherr);
REFPROP_API void SURFTdll(double* t, double* D, double* x, double* sigma, std::int32_t* ierr,
                          char* herr, std::int32_t* lherr);
}
