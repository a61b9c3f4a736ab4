/*
 * Thin wrappers that bind each listed REFPROP routine by name on its first call and hand it
 * pointers into the calling thread's session record. Each wrapper fetches its bound function, gets
 * session(), copies by-value inputs into locals so their addresses can be passed, and lets the
 * library write its outputs straight into session fields. ENTHALdll and ENTROdll return their
 * result instead. One routine list fixes both the slot numbers and, through decltype on the
 * library's declarations, each routine's type. Every routine after SETUPdll reads the composition
 * x, which the caller must store first.
 */
#include "Refprop.h"

#include "Binding.h"
#include "RefpropSession.h"
#include "refprop/refprop.h"

#include <cstdint>

namespace lnw::propservice::refprop {

namespace {

using I = std::int32_t;

// The routines bound by name, each at its own slot. Their types come from the
// library's own declarations, so a change of signature fails to compile here.
#define LNW_REFPROP_ROUTINES(X)                                                                    \
  X(SETUPdll)                                                                                      \
  X(WMOLdll)                                                                                       \
  X(SATTdll)                                                                                       \
  X(SATPdll)                                                                                       \
  X(TPFLSHdll)                                                                                     \
  X(PHFLSHdll)                                                                                     \
  X(PSFLSHdll)                                                                                     \
  X(PDFLSHdll)                                                                                     \
  X(TDFLSHdll)                                                                                     \
  X(DHFLSHdll)                                                                                     \
  X(DSFLSHdll)                                                                                     \
  X(PHFL1dll)                                                                                      \
  X(TPRHOdll)                                                                                      \
  X(ENTHALdll)                                                                                     \
  X(ENTROdll)                                                                                      \
  X(CVCPdll)                                                                                       \
  X(TRNPRPdll)                                                                                     \
  X(SURFTdll)

// Each routine gets slot k<name> in list order, and kRoutineCount follows the last one; with the
// 18 routines listed it equals 18.
enum Routine : std::size_t {
#define LNW_ROUTINE_SLOT(name) k##name,
  LNW_REFPROP_ROUTINES(LNW_ROUTINE_SLOT)
#undef LNW_ROUTINE_SLOT
      kRoutineCount
};
// A routine added beyond the binding table's capacity fails to compile instead of taking a slot
// the table lacks.
static_assert(kRoutineCount <= DynamicLibrary::kMaxRoutines);

// The library's routine `name`, bound at its first call.
#define LNW_BOUND(name) refpropLibrary().routine<decltype(&::name)>(k##name, #name)

// Length of the message buffer, passed by reference.
thread_local I herrLength = 255;

} // namespace

// The four text lengths are copied into locals whose addresses go at the end of the argument list,
// after ierr and herr.
void SETUPdll() {
  auto fn = LNW_BOUND(SETUPdll);
  auto& r = session();
  // With the session's fields these are 10000, 255, 3 and 255.
  I lhfld = r.hfld.length, lhfmix = r.hfmix.length, lhrf = r.hrf.length, lherr = r.herr.length;
  fn(&r.nc, r.hfld.data(), r.hfmix.data(), r.hrf.data(), &r.ierr, r.herr.data(), &lhfld, &lhfmix,
     &lhrf, &lherr);
}

void WMOLdll() {
  auto fn = LNW_BOUND(WMOLdll);
  auto& r = session();
  fn(r.x.data(), &r.wm);
}

// kph is copied into a 32-bit local so its address has the library's integer type; the other
// routines that take flags do the same.
void SATTdll(double t, int kph) {
  auto fn = LNW_BOUND(SATTdll);
  auto& r = session();
  I k = kph;
  fn(&t, r.x.data(), &k, &r.p, &r.Dl, &r.Dv, r.xliq.data(), r.xvap.data(), &r.ierr, r.herr.data(),
     &herrLength);
}

void SATPdll(double p, int kph) {
  auto fn = LNW_BOUND(SATPdll);
  auto& r = session();
  I k = kph;
  fn(&p, r.x.data(), &k, &r.Tsat, &r.Dl, &r.Dv, r.xliq.data(), r.xvap.data(), &r.ierr,
     r.herr.data(), &herrLength);
}

// ierr and herr are overwritten on every call, so a caller must read them before its next REFPROP
// call.
void TPFLSHdll(double t, double p) {
  auto fn = LNW_BOUND(TPFLSHdll);
  auto& r = session();
  fn(&t, &p, r.x.data(), &r.D, &r.Dl, &r.Dv, r.xliq.data(), r.xvap.data(), &r.q, &r.e, &r.h, &r.s,
     &r.cv, &r.cp, &r.w, &r.ierr, r.herr.data(), &herrLength);
}

// The flash routines differ only in which two of t, p, D, h and s go in. The others come back into
// the session, and the inputs are not written back.
void PHFLSHdll(double p, double h) {
  auto fn = LNW_BOUND(PHFLSHdll);
  auto& r = session();
  fn(&p, &h, r.x.data(), &r.t, &r.D, &r.Dl, &r.Dv, r.xliq.data(), r.xvap.data(), &r.q, &r.e, &r.s,
     &r.cv, &r.cp, &r.w, &r.ierr, r.herr.data(), &herrLength);
}

void PSFLSHdll(double p, double s) {
  auto fn = LNW_BOUND(PSFLSHdll);
  auto& r = session();
  fn(&p, &s, r.x.data(), &r.t, &r.D, &r.Dl, &r.Dv, r.xliq.data(), r.xvap.data(), &r.q, &r.e, &r.h,
     &r.cv, &r.cp, &r.w, &r.ierr, r.herr.data(), &herrLength);
}

void PDFLSHdll(double p, double D) {
  auto fn = LNW_BOUND(PDFLSHdll);
  auto& r = session();
  fn(&p, &D, r.x.data(), &r.t, &r.Dl, &r.Dv, r.xliq.data(), r.xvap.data(), &r.q, &r.e, &r.h, &r.s,
     &r.cv, &r.cp, &r.w, &r.ierr, r.herr.data(), &herrLength);
}

void TDFLSHdll(double t, double D) {
  auto fn = LNW_BOUND(TDFLSHdll);
  auto& r = session();
  fn(&t, &D, r.x.data(), &r.p, &r.Dl, &r.Dv, r.xliq.data(), r.xvap.data(), &r.q, &r.e, &r.h, &r.s,
     &r.cv, &r.cp, &r.w, &r.ierr, r.herr.data(), &herrLength);
}

void DHFLSHdll(double D, double h) {
  auto fn = LNW_BOUND(DHFLSHdll);
  auto& r = session();
  fn(&D, &h, r.x.data(), &r.t, &r.p, &r.Dl, &r.Dv, r.xliq.data(), r.xvap.data(), &r.q, &r.e, &r.s,
     &r.cv, &r.cp, &r.w, &r.ierr, r.herr.data(), &herrLength);
}

void DSFLSHdll(double D, double s) {
  auto fn = LNW_BOUND(DSFLSHdll);
  auto& r = session();
  fn(&D, &s, r.x.data(), &r.t, &r.p, &r.Dl, &r.Dv, r.xliq.data(), r.xvap.data(), &r.q, &r.e, &r.h,
     &r.cv, &r.cp, &r.w, &r.ierr, r.herr.data(), &herrLength);
}

// Only t, D, ierr and herr are written. Dl, Dv, q and the other properties keep whatever the last
// call left.
void PHFL1dll(double p, double h, int kph) {
  auto fn = LNW_BOUND(PHFL1dll);
  auto& r = session();
  I k = kph;
  fn(&p, &h, r.x.data(), &k, &r.t, &r.D, &r.ierr, r.herr.data(), &herrLength);
}

void TPRHOdll(double t, double p, int kph, int kguess) {
  auto fn = LNW_BOUND(TPRHOdll);
  auto& r = session();
  I k = kph, g = kguess;
  fn(&t, &p, r.x.data(), &k, &g, &r.D, &r.ierr, r.herr.data(), &herrLength);
}

// The result is returned rather than stored, so session().h still holds the last flash's enthalpy.
double ENTHALdll(double t, double D) {
  auto fn = LNW_BOUND(ENTHALdll);
  double h = 0;
  fn(&t, &D, session().x.data(), &h);
  return h;
}

double ENTROdll(double t, double D) {
  auto fn = LNW_BOUND(ENTROdll);
  double s = 0;
  fn(&t, &D, session().x.data(), &s);
  return s;
}

// Takes no error outputs, so ierr and herr keep the values left by the previous call.
void CVCPdll(double t, double D) {
  auto fn = LNW_BOUND(CVCPdll);
  auto& r = session();
  fn(&t, &D, r.x.data(), &r.cv, &r.cp);
}

void TRNPRPdll(double t, double D) {
  auto fn = LNW_BOUND(TRNPRPdll);
  auto& r = session();
  fn(&t, &D, r.x.data(), &r.eta, &r.tcx, &r.ierr, r.herr.data(), &herrLength);
}

// Writes only sigma, ierr and herr.
void SURFTdll(double t, double D) {
  auto fn = LNW_BOUND(SURFTdll);
  auto& r = session();
  fn(&t, &D, r.x.data(), &r.sigma, &r.ierr, r.herr.data(), &herrLength);
}

} // namespace lnw::propservice::refprop
