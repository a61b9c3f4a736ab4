// The REFPROP routines as the service calls them: known values go in by
// value, every output goes into the calling thread's RefpropSession (or is
// returned where the caller keeps it apart). Each routine is bound by name at
// its first call; a failed binding raises a run-time error.
#pragma once

namespace lnw::propservice::refprop {

void SETUPdll();                            // nc, hfld, hfmix, hrf -> ierr, herr
void WMOLdll();                             // x -> wm
void SATTdll(double t, int kph);            // -> p, Dl, Dv, xliq, xvap, ierr, herr
void SATPdll(double p, int kph);            // -> Tsat, Dl, Dv, xliq, xvap, ierr, herr
void TPFLSHdll(double t, double p);         // -> D, Dl, Dv, xliq, xvap, q, e, h, s, cv, cp, w
void PHFLSHdll(double p, double h);         // -> t, D, Dl, Dv, xliq, xvap, q, e, s, cv, cp, w
void PSFLSHdll(double p, double s);         // -> t, D, Dl, Dv, xliq, xvap, q, e, h, cv, cp, w
void PDFLSHdll(double p, double D);         // -> t, Dl, Dv, xliq, xvap, q, e, h, s, cv, cp, w
void TDFLSHdll(double t, double D);         // -> p, Dl, Dv, xliq, xvap, q, e, h, s, cv, cp, w
void DHFLSHdll(double D, double h);         // -> t, p, Dl, Dv, xliq, xvap, q, e, s, cv, cp, w
void DSFLSHdll(double D, double s);         // -> t, p, Dl, Dv, xliq, xvap, q, e, h, cv, cp, w
void PHFL1dll(double p, double h, int kph); // -> t, D, ierr, herr
void TPRHOdll(double t, double p, int kph, int kguess); // -> D, ierr, herr
double ENTHALdll(double t, double D);                   // enthalpy, J/mol
double ENTROdll(double t, double D);                    // entropy, J/(mol K)
void CVCPdll(double t, double D);                       // -> cv, cp
void TRNPRPdll(double t, double D);                     // -> eta, tcx, ierr, herr
void SURFTdll(double t, double D);                      // -> sigma, ierr, herr

} // namespace lnw::propservice::refprop
