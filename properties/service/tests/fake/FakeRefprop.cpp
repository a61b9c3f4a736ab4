// A stand-in of the REFPROP-compatible library for the service's tests. Each
// routine records its inputs and the order of the calls and answers with
// values the test sets: "NAME/kph.field" first, then "NAME.field", then a
// default (1, wm 100, ierr 0). ENTHALdll, ENTROdll and PRESSdll answer that
// value times the density they are given. Built a second time without TRNPRPdll and
// without the controls, as a library that lacks a routine.
#include "refprop/refprop.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

// Declares each routine with C linkage and default visibility, so it keeps its unmangled name and
// is exported from the shared library even when other symbols are hidden.
#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

using I = std::int32_t;

// Answers set by fake_set and read by value(): keyed "NAME/kph.field" for one phase or
// "NAME.field" for every phase. They persist across calls until fake_reset.
std::map<std::string, double> values;
// The last value each routine received, keyed "NAME.field". A repeated call overwrites the earlier
// entry.
std::map<std::string, double> inputs;
// SETUPdll's strings with trailing blanks removed, plus "lengths", the four lengths as passed.
std::map<std::string, std::string> texts;
// The order of calls, space-separated, each with "/kph" when a phase is given, e.g. "SATTdll/1
// ENTHALdll".
std::string calls;

// With kph 2 for TPRHOdll this gives "TPRHOdll/2". Routines that pass nullptr are logged and keyed
// by their bare name.
std::string callName(const char* name, const I* kph) {
  return kph ? std::string(name) + "/" + std::to_string(*kph) : std::string(name);
}

// The separator goes only between entries, so the log never starts with a space.
void called(const char* name, const I* kph) {
  if (!calls.empty()) calls += ' ';
  calls += callName(name, kph);
}

// Looks up the phase-specific key first, then the generic one, then the fallback. With
// "SATTdll/2.p" 60 and "SATTdll.p" 50, a call with kph 2 gets 60, kph 1 gets 50, and with neither
// key it gets 1.
double value(const char* name, const I* kph, const char* field, double fallback = 1.0) {
  if (kph) {
    auto it = values.find(callName(name, kph) + "." + field);
    if (it != values.end()) return it->second;
  }
  auto it = values.find(std::string(name) + "." + field);
  return it != values.end() ? it->second : fallback;
}

void input(const char* name, const char* field, double v) {
  inputs[std::string(name) + "." + field] = v;
}

// Cuts the blank padding of a fixed-length text. An all-blank text gives npos, and npos + 1 wraps
// to 0, so the result is empty.
std::string text(const char* s, I length) {
  std::string t(s, static_cast<std::size_t>(length));
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// ierr defaults to 0, so a call succeeds unless the test sets "NAME.ierr". herr is blanked over
// lherr bytes and starts with "fake NAME", with no terminator, as a padded text.
void message(const char* name, const I* kph, I* ierr, char* herr, const I* lherr) {
  *ierr = static_cast<I>(value(name, kph, "ierr", 0));
  std::memset(herr, ' ', static_cast<std::size_t>(*lherr));
  const std::string m = std::string("fake ") + name;
  std::memcpy(herr, m.data(), m.size());
}

// Relies on locals named routine and kph being in scope. The parameter name doubles as the field,
// so OUT(p) in SATTdll sets *p from "SATTdll.p" or "SATTdll/kph.p".
#define OUT(field) *field = value(routine, kph, #field)

// The outputs of the flashes that follow their first one or two.
void flashTail(const char* routine, const I* kph, double* Dl, double* Dv, double* xliq,
               double* xvap, double* q, double* e, double* cv, double* cp, double* w) {
  OUT(Dl);
  OUT(Dv);
  // Only the first composition entry of each phase is written; the rest of the arrays are left as
  // the caller filled them.
  xliq[0] = xvap[0] = 1;
  OUT(q);
  OUT(e);
  OUT(cv);
  OUT(cp);
  OUT(w);
}

} // namespace

#ifndef FAKE_PARTIAL
// Clears every answer, input, text and the call log, so one test's settings do not leak into the
// next. The partial build has none of these controls.
FAKE_API void fake_reset() {
  values.clear();
  inputs.clear();
  texts.clear();
  calls.clear();
}
FAKE_API void fake_set(const char* key, double v) { values[key] = v; }
// -12345 marks a field that no call has received since the last reset.
FAKE_API double fake_input(const char* key) {
  auto it = inputs.find(key);
  return it == inputs.end() ? -12345 : it->second;
}
// operator[] inserts an empty entry for an unknown key, so this returns "" rather than failing.
FAKE_API const char* fake_text(const char* key) { return texts[key].c_str(); }
// The pointer refers to the live log and changes with the next recorded call.
FAKE_API const char* fake_calls() { return calls.c_str(); }
#endif

// l1 to l4 are the lengths of hfld, hfmix, hrf and herr in that order. l4 also sizes the message.
FAKE_API void SETUPdll(I* nc, char* hfld, char* hfmix, char* hrf, I* ierr, char* herr, I* l1, I* l2,
                       I* l3, I* l4) {
  called("SETUPdll", nullptr);
  input("SETUPdll", "nc", *nc);
  texts["hfld"] = text(hfld, *l1);
  texts["hfmix"] = text(hfmix, *l2);
  texts["hrf"] = text(hrf, *l3);
  texts["lengths"] = std::to_string(*l1) + "," + std::to_string(*l2) + "," + std::to_string(*l3) +
                     "," + std::to_string(*l4);
  message("SETUPdll", nullptr, ierr, herr, l4);
}

// Reads 20 composition entries, recorded as x1 to x20, so x must hold at least 20 values.
FAKE_API void WMOLdll(double* x, double* wm) {
  called("WMOLdll", nullptr);
  for (int i = 0; i < 20; ++i)
    input("WMOLdll", std::string(1, 'x').append(std::to_string(i + 1)).c_str(), x[i]);
  *wm = value("WMOLdll", nullptr, "wm", 100);
}

// The unnamed parameter, the composition, is ignored. kph reaches both the log and the lookup, so
// bubble and dew answers can differ.
FAKE_API void SATTdll(double* t, double*, I* kph, double* p, double* Dl, double* Dv, double* xliq,
                      double* xvap, I* ierr, char* herr, I* l) {
  const char* routine = "SATTdll";
  called(routine, kph);
  input(routine, "t", *t);
  OUT(p);
  OUT(Dl);
  OUT(Dv);
  xliq[0] = xvap[0] = 1;
  message(routine, kph, ierr, herr, l);
}

FAKE_API void SATPdll(double* p, double*, I* kph, double* t, double* Dl, double* Dv, double* xliq,
                      double* xvap, I* ierr, char* herr, I* l) {
  const char* routine = "SATPdll";
  called(routine, kph);
  input(routine, "p", *p);
  OUT(t);
  OUT(Dl);
  OUT(Dv);
  xliq[0] = xvap[0] = 1;
  message(routine, kph, ierr, herr, l);
}

// Generic flash: two givens, an ignored composition, outputs O1 and O2 before Dl and O3 after e.
// kph is null, so only "NAME.field" keys apply.
#define FLASH(NAME, A, B, O1, O2, O3)                                                              \
  FAKE_API void NAME(double* A, double* B, double*, double* O1, double* O2, double* Dl,            \
                     double* Dv, double* xliq, double* xvap, double* q, double* e, double* O3,     \
                     double* cv, double* cp, double* w, I* ierr, char* herr, I* l) {               \
    const char* routine = #NAME;                                                                   \
    const I* kph = nullptr;                                                                        \
    called(routine, kph);                                                                          \
    input(routine, #A, *A);                                                                        \
    input(routine, #B, *B);                                                                        \
    OUT(O1);                                                                                       \
    OUT(O2);                                                                                       \
    OUT(O3);                                                                                       \
    flashTail(routine, kph, Dl, Dv, xliq, xvap, q, e, cv, cp, w);                                  \
    message(routine, kph, ierr, herr, l);                                                          \
  }

// TPFLSHdll: t, p -> D, Dl, ... q, e, h, s, cv, cp, w. The macro's first two
// outputs stand before Dl, the third after e.
FAKE_API void TPFLSHdll(double* t, double* p, double* x, double* D, double* Dl, double* Dv,
                        double* xliq, double* xvap, double* q, double* e, double* h, double* s,
                        double* cv, double* cp, double* w, I* ierr, char* herr, I* l) {
  // Unlike the macro's flashes, this one records the first two composition entries as x1 and x2.
  const char* routine = "TPFLSHdll";
  const I* kph = nullptr;
  called(routine, kph);
  input(routine, "t", *t);
  input(routine, "p", *p);
  input(routine, "x1", x[0]);
  input(routine, "x2", x[1]);
  OUT(D);
  OUT(h);
  OUT(s);
  flashTail(routine, kph, Dl, Dv, xliq, xvap, q, e, cv, cp, w);
  message(routine, kph, ierr, herr, l);
}
FAKE_API void PHFLSHdll(double* p, double* h, double*, double* t, double* D, double* Dl, double* Dv,
                        double* xliq, double* xvap, double* q, double* e, double* s, double* cv,
                        double* cp, double* w, I* ierr, char* herr, I* l) {
  const char* routine = "PHFLSHdll";
  const I* kph = nullptr;
  called(routine, kph);
  input(routine, "p", *p);
  input(routine, "h", *h);
  // t is both the guess and the output: it must be recorded before OUT(t) overwrites it.
  input(routine, "tguess", *t);
  OUT(t);
  OUT(D);
  OUT(s);
  flashTail(routine, kph, Dl, Dv, xliq, xvap, q, e, cv, cp, w);
  message(routine, kph, ierr, herr, l);
}
// p and s in; t and D before Dl, h after e.
FLASH(PSFLSHdll, p, s, t, D, h)
FAKE_API void PDFLSHdll(double* p, double* D, double*, double* t, double* Dl, double* Dv,
                        double* xliq, double* xvap, double* q, double* e, double* h, double* s,
                        double* cv, double* cp, double* w, I* ierr, char* herr, I* l) {
  // Written out because both h and s follow e, which the macro's single trailing output cannot
  // express.
  const char* routine = "PDFLSHdll";
  const I* kph = nullptr;
  called(routine, kph);
  input(routine, "p", *p);
  input(routine, "D", *D);
  OUT(t);
  OUT(h);
  OUT(s);
  flashTail(routine, kph, Dl, Dv, xliq, xvap, q, e, cv, cp, w);
  message(routine, kph, ierr, herr, l);
}
FAKE_API void TDFLSHdll(double* t, double* D, double*, double* p, double* Dl, double* Dv,
                        double* xliq, double* xvap, double* q, double* e, double* h, double* s,
                        double* cv, double* cp, double* w, I* ierr, char* herr, I* l) {
  const char* routine = "TDFLSHdll";
  const I* kph = nullptr;
  called(routine, kph);
  input(routine, "t", *t);
  input(routine, "D", *D);
  OUT(p);
  OUT(h);
  OUT(s);
  flashTail(routine, kph, Dl, Dv, xliq, xvap, q, e, cv, cp, w);
  message(routine, kph, ierr, herr, l);
}
// Both density flashes fit the macro: t and p before Dl, the remaining property after e.
FLASH(DHFLSHdll, D, h, t, p, s)
FLASH(DSFLSHdll, D, s, t, p, h)

FAKE_API void PHFL1dll(double* p, double* h, double*, I* kph, double* t, double* D, I* ierr,
                       char* herr, I* l) {
  // The one-phase flash passes kph, so the liquid's and vapour's t and D can be set apart.
  const char* routine = "PHFL1dll";
  called(routine, kph);
  input(routine, "p", *p);
  input(routine, "h", *h);
  OUT(t);
  OUT(D);
  message(routine, kph, ierr, herr, l);
}

// kguess is recorded so a test can check which root the caller asked for.
FAKE_API void TPRHOdll(double* t, double* p, double*, I* kph, I* kguess, double* D, I* ierr,
                       char* herr, I* l) {
  const char* routine = "TPRHOdll";
  called(routine, kph);
  input(routine, "t", *t);
  input(routine, "p", *p);
  input(routine, "kguess", *kguess);
  OUT(D);
  message(routine, kph, ierr, herr, l);
}

// Answers the set value times the density given, e.g. "ENTHALdll.h" 2 at D 3 gives 6. With nothing
// set it returns D itself. These routines have no error outputs.
#define PROPERTY(NAME, OUTPUT)                                                                     \
  FAKE_API void NAME(double* t, double* D, double*, double* OUTPUT) {                              \
    const char* routine = #NAME;                                                                   \
    const I* kph = nullptr;                                                                        \
    called(routine, kph);                                                                          \
    input(routine, "t", *t);                                                                       \
    input(routine, "D", *D);                                                                       \
    *OUTPUT = value(routine, kph, #OUTPUT) * *D;                                                   \
  }
PROPERTY(ENTHALdll, h)
PROPERTY(ENTROdll, s)
PROPERTY(PRESSdll, p)

FAKE_API void CVCPdll(double* t, double* D, double*, double* cv, double* cp) {
  const char* routine = "CVCPdll";
  const I* kph = nullptr;
  called(routine, kph);
  input(routine, "t", *t);
  input(routine, "D", *D);
  OUT(cv);
  OUT(cp);
}

#ifndef FAKE_PARTIAL
// Left out of the partial build, so the loader finds no such routine there.
FAKE_API void TRNPRPdll(double* t, double* D, double*, double* eta, double* tcx, I* ierr,
                        char* herr, I* l) {
  const char* routine = "TRNPRPdll";
  const I* kph = nullptr;
  called(routine, kph);
  input(routine, "t", *t);
  input(routine, "D", *D);
  OUT(eta);
  OUT(tcx);
  message(routine, kph, ierr, herr, l);
}
#endif

FAKE_API void SURFTdll(double* t, double* D, double*, double* sigma, I* ierr, char* herr, I* l) {
  const char* routine = "SURFTdll";
  const I* kph = nullptr;
  called(routine, kph);
  input(routine, "t", *t);
  input(routine, "D", *D);
  OUT(sigma);
  message(routine, kph, ierr, herr, l);
}
