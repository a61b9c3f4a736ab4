// The exported entry point Rprop: read and classify the refrigerant and the
// codes, load the refrigerant, fix the state from the two givens
// (state/FixState.cpp) and return one wanted property.
#include "fluvap/Rprop.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "BlendTables.h"
#include "Catalogue.h"
#include "Context.h"
#include "Diagnostics.h"
#include "FixState.h"
#include "IterationD.h"
#include "Loader.h"
#include "PropertyFunctions.h"
#include "StateRef.h"

namespace lnw::fluvap {

namespace {

constexpr std::array<const char*, 9> kStateCodes{"T", "TS", "P", "H", "X", "V", "SPH", "SUB", "S"};
// Wanted codes of the transport, specific-heat and sonic-velocity outputs.
constexpr std::array<const char*, 9> kExtraCodes{"CPV", "CPL", "CPCV", "KV", "KL",
                                                 "KS",  "SND", "VCV",  "VCL"};

std::string padded(const char* s, std::size_t w) {
  std::string r(s);
  r.resize(w, ' ');
  return r;
}

// Reads at most min(length, width) characters of a caller's text.
std::string readText(const char* p, std::int32_t length, std::size_t width) {
  const std::size_t n =
      p == nullptr ? 0 : std::min(static_cast<std::size_t>(std::max(length, 0)), width);
  std::string s(p == nullptr ? "" : std::string(p, n));
  s.resize(width, ' ');
  return s;
}

// Writes a working text back into the caller's buffer, never past its length.
void writeBack(char* p, std::int32_t length, const std::string& s) {
  if (p == nullptr) return;
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(length, 0)), s.size());
  std::copy_n(s.data(), n, p);
}

void synonyms(std::string& code) {
  if (code == "TSH     " || code == "DTSH    ") code = "SPH     ";
  if (code == "TSC     " || code == "DTSC    ") code = "SUB     ";
}

int stateIndex(const std::string& code) {
  static const std::array<std::string, 9> padded8 = [] {
    std::array<std::string, 9> a;
    for (std::size_t i = 0; i < a.size(); ++i)
      a[i] = padded(kStateCodes[i], 8);
    return a;
  }();
  for (std::size_t i = 0; i < padded8.size(); ++i)
    if (code == padded8[i]) return static_cast<int>(i) + 1;
  return 0;
}

// True when the pure refrigerant of this working name is the one loaded by
// the last request, with its coefficients in place: nothing is loaded again.
bool loadedAlready(const Context& c, const std::string& name) {
  return !c.lastPureName.empty() && name == c.lastPureName && c.mxReftype == "PURE" &&
         c.nrefcur == c.mxNref && c.coefLoaded == c.mxNref && c.dcoefLoaded == c.mxNref;
}

float rprop(char* rname, char* giv1, char* giv2, char* want, std::int32_t lname, std::int32_t lgiv1,
            std::int32_t lgiv2, std::int32_t lwant, const float* pval) {
  Context& c = ctx();
  std::string reftype = "PURE";

  std::string name = readText(rname, lname, 12);
  std::string g1 = readText(giv1, lgiv1, 8);
  std::string g2 = readText(giv2, lgiv2, 8);
  std::string w = readText(want, lwant, 8);
  UPCASE(name);
  UPCASE(g1);
  UPCASE(g2);
  UPCASE(w);
  writeBack(rname, lname, name);
  writeBack(want, lwant, w);

  synonyms(g1);
  synonyms(g2);
  writeBack(giv1, lgiv1, g1);
  writeBack(giv2, lgiv2, g2);

  if (g1 == g2) return kRpropErrorValue;
  if ((g1 == "TS      " && g2 == "P       ") || (g1 == "P       " && g2 == "TS      "))
    return kRpropErrorValue;

  if (loadedAlready(c, name)) {
    name = c.lastPureAlias;
    writeBack(rname, lname, name);
  } else {
    const std::string working = name;
    std::string copy80 = name + std::string(68, ' ');
    refflag(reftype, name);
    name.resize(12, ' ');
    writeBack(rname, lname, name);
    c.lastPureName.clear();
    mixtables(copy80, reftype, kEntryWindowMin, kEntryWindowMax);
    if (reftype == "NONE") return kRpropErrorValue;
    if (reftype == "PURE" && c.mxReftype == "PURE") {
      c.lastPureName = working;
      c.lastPureAlias = name;
    }
  }
  // Refrigerants whose coefficient rows this library does not carry are
  // refused: nothing is computed from missing data.
  if (reftype == "PURE" && !coefficientsSupplied(c.mxNref)) return kRpropErrorValue;

  StateF s = fromArray(c.state);
  const int idx1 = stateIndex(g1);
  if (idx1 != 0) member(s, idx1) = pval[0];
  const int idx2 = stateIndex(g2);
  if (idx2 != 0) member(s, idx2) = pval[1];
  toArray(s, c.state);
  if (idx1 == 0 || idx2 == 0) return kRpropErrorValue;

  int istat = 0;
  const bool answered = fixState(c, s, name, idx1, idx2, pval[0], pval[1], istat);
  toArray(s, c.state);
  // No state, an iteration that did not converge, or values that are not a
  // state of the givens: the state vector holds no answer.
  if (!answered) return kRpropErrorValue;

  const int wi = stateIndex(w);
  if (wi != 0) return member(s, wi);
  for (std::size_t i = 0; i < kExtraCodes.size(); ++i)
    if (w == padded(kExtraCodes[i], 8)) return extraOutput(static_cast<int>(i), s);
  return kRpropUnknownWanted;
}

} // namespace
} // namespace lnw::fluvap

extern "C" void Rprop(char* rname, char* giv1, char* giv2, char* want, std::int32_t lname,
                      std::int32_t lgiv1, std::int32_t lgiv2, std::int32_t lwant, float* pval) {
  if (pval == nullptr) return;
  pval[2] = lnw::fluvap::kRpropErrorValue;
  try {
    pval[2] = lnw::fluvap::rprop(rname, giv1, giv2, want, lname, lgiv1, lgiv2, lwant, pval);
  } catch (...) {
    // A run stop (or any other fault) abandons the request; the root-finder
    // slots of the abandoned solve start fresh next time.
    lnw::fluvap::resetIterSlotD(201);
    lnw::fluvap::resetIterSlotD(202);
    pval[2] = lnw::fluvap::kRpropErrorValue;
  }
}
