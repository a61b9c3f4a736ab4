/*
 * Maps refrigerant numbers 1 to 21 to names, codes, diagnostic names and critical values through
 * one fixed table. It turns designations, codes and aliases into those numbers, and copies the
 * selected refrigerant's coefficient row into the shared context as float or as double. Each copy
 * is skipped when the context already holds that number's row. An unknown designation or code
 * writes a message and then calls runStop.
 */
#include "Catalogue.h"

#include <algorithm>

#include "CoefficientRows.h"

#include "Context.h"
#include "Diagnostics.h"

namespace lnw::fluvap {

namespace {

// code is what pureCode pads and REFNAME compares; diag is the right-justified four-character name
// that REFNMX returns and numberOfCode matches; tc and pc are returned by TCRITX and PCRITX.
struct Entry {
  const char* name;
  const char* code;
  const char* diag;
  float tc;
  float pc;
};

// Index 0 stands for "nothing selected".
constexpr std::array<Entry, 22> kCatalogue{{
    {"", "", "    ", 0.0f, 0.0f},
    {"R11", "11", "  11", 387.5f, 635.083f},
    {"R12", "12", "  12", 232.5f, 590.706f},
    {"R22", "22", "  22", 204.3f, 717.994f},
    {"R113", "113", " 113", 417.3f, 462.996f},
    {"R114", "114", " 114", 294.1f, 472.417f},
    {"R500", "500", " 500", 221.9f, 634.892f},
    {"R502", "502", " 502", 179.8f, 590.531f},
    {"R13B1", "13B1", "13B1", 152.6f, 574.906f},
    {"R13", "13", "  13", 83.6f, 559.07f},
    {"R290", "290", " 290", 199.0f, 566.702f},
    {"R717", "717", " 717", 270.14f, 1645.1f},
    {"RAZ50", "AZ50", "AZ50", 159.62f, 554.009f},
    {"R245C", "245C", "245C", 346.28f, 553.569f},
    {"R123", "123", " 123", 362.8f, 533.97f},
    {"R134A", "134A", "134A", 213.8f, 589.292f},
    {"R32", "32", "  32", 173.13f, 845.504f},
    {"R142B", "142B", "142B", 278.77f, 615.74f},
    {"R152A", "152A", "152A", 235.91f, 655.53f},
    {"RAZ20", "AZ20", "ASG1", 163.76f, 733.159f},
    {"RHP62", "HP62", "HP62", 162.864f, 533.29f},
    {"RAY20", "AY20", "AY20", 162.45f, 719.402f},
}};

// Truncates or blank-fills to width, so padded("R507", 8) gives "R507    ", the form refflag
// compares against.
std::string padded(const char* s, std::size_t width) {
  std::string r(s);
  r.resize(width, ' ');
  return r;
}

} // namespace

std::string pureName(int number) { return padded(kCatalogue.at(number).name, 5); }
std::string pureCode(int number) { return padded(kCatalogue.at(number).code, 4); }

bool coefficientsSupplied(int number) {
  // The range check comes first because rows::hasRow indexes kRows without checking bounds.
  if (number < 1 || number > kPureCount) return false;
  // Refrigerants 10 to 13 and 16 to 21 carry their constants in the
  // correlations; the others need their row.
  const bool ownConstants = (number >= 10 && number <= 13) || number >= 16;
  return ownConstants || rows::hasRow(number);
}

void UPCASE(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// The name is blank-padded to at least 8 characters. Only the first 8 are upper-cased and
// rewritten, so "r410a" becomes "RAY20   " and is typed PURE.
void refflag(std::string& type, std::string& name) {
  type = "MIX ";
  if (name.size() < 8) name.resize(8, ' ');
  std::string first = name.substr(0, 8);
  UPCASE(first);
  if (first == padded("R404A", 8)) first = padded("RHP62", 8);
  if (first == padded("R507", 8)) first = padded("RAZ50", 8);
  if (first == padded("R410A", 8)) first = padded("RAY20", 8);
  name.replace(0, 8, first);
  for (int n = 1; n <= kPureCount; ++n)
    if (first == padded(kCatalogue[n].name, 8)) type = "PURE";
}

void REFNAME(std::string& code, int& number, int mode, int& error) {
  error = 0;
  std::string c4 = code;
  c4.resize(4, ' ');
  // Mode 0 with a code that matches nothing falls through to the next test. There, a valid number
  // already in number is kept, its code is written back and no error is set.
  if (mode < 1) {
    for (int n = 1; n <= kPureCount; ++n) {
      if (c4 == pureCode(n)) {
        number = n;
        return;
      }
    }
  }
  if (mode <= 1 && number >= 1 && number <= kPureCount) {
    code = pureCode(number);
    return;
  }
  writeRecord(7, " IN REFNAME. REFRIGERANT NOT RECOGNIZED.");
  error = 1;
}

void GETCOEF(int number, std::array<float, 50>& c) {
  // A number outside 0 to 21 gets kNoRow's zeros, as does number 0 through kRows[0].
  c = number >= 0 && number <= kPureCount ? *rows::kRows[static_cast<std::size_t>(number)]
                                          : rows::kNoRow;
}

// Selecting the refrigerant whose coefficients are already loaded (or asking
// for the current one) reloads nothing.
void SETREFX(int& itype, int iuse) {
  Context& x = ctx();
  if (iuse != 0) itype = x.nrefcur;
  x.nrefcur = itype;
  // coefLoaded starts at -1, so the first selection of any number loads its row.
  if (x.coefLoaded == itype) return;
  GETCOEF(x.nrefcur, x.coef);
  x.coefLoaded = itype;
}

void DSETREFX(int& itype, int iuse) {
  Context& x = ctx();
  if (iuse != 0) itype = x.nrefcur;
  x.nrefcur = itype;
  // dcoefLoaded is tracked apart from coefLoaded, so a SETREFX call alone leaves dcoef holding the
  // older refrigerant's row.
  if (x.dcoefLoaded == itype) return;
  std::array<float, 50> c{};
  GETCOEF(itype, c);
  for (std::size_t k = 0; k < 50; ++k)
    x.dcoef[k] = static_cast<double>(c[k]);
  x.dcoefLoaded = itype;
}

float TCRITX(int number) { return kCatalogue.at(number).tc; }
float PCRITX(int number) { return kCatalogue.at(number).pc; }

std::string REFNMX(int number) {
  // Numbers outside 0 to 21 give four blanks, the same as entry 0. VALID_REF_NAMES stops on that
  // value.
  if (number >= 0 && number <= kPureCount) return kCatalogue[number == 0 ? 0 : number].diag;
  return "    ";
}

void VALID_REF_NAMES(int& count, std::array<std::string, 30>& list) {
  count = 1;
  list[0] = REFNMX(1);
  // The loop stops at the first blank name or at 30 entries. REFNMX(22) is blank, so the list
  // holds 1 to 21, count reaches 22 and leaves as 21.
  while (list[static_cast<std::size_t>(count - 1)] != "    " && count < 30) {
    ++count;
    list[static_cast<std::size_t>(count - 1)] = REFNMX(count);
  }
  count = count - 1;
}

void upper_case_n(std::string& text, int n) {
  writeRecord(6, " in upper_case_n " + text);
  // A negative n is taken as 0, and an n past the text's end is cut to its size.
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(std::max(n, 0)));
  for (std::size_t i = 0; i < count; ++i)
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  writeRecord(6, " leaving upper_case_n " + text);
}

namespace {

constexpr const char* kNotAvailable = " REFRIGERANT NAME SPECIFIED NOT AVAILABLE";

// Only these eleven designations have a number; every other refrigerant is reached by its code.
int numberOfDesignation(int designation) {
  switch (designation) {
  case 11:
    return 1;
  case 12:
    return 2;
  case 22:
    return 3;
  case 113:
    return 4;
  case 114:
    return 5;
  case 500:
    return 6;
  case 502:
    return 7;
  case 290:
    return 10;
  case 717:
    return 11;
  case 123:
    return 14;
  case 32:
    return 16;
  default:
    return 0;
  }
}

// The number of a 4-character code (aliases rewritten in place); a code
// that names no refrigerant stops the run after its messages.
int numberOfCode(std::string& code, bool fullMessages) {
  // Codes are matched against the diag column, so R22 must be given as "  22". "AZ20" stops the
  // run before the lookup, since its diag entry reads "ASG1".
  code.resize(4, ' ');
  if (code == "AZ20") runStop("");
  if (code == "410A") code = "AY20";
  if (code == "404A") code = "HP62";
  if (code == " 507" || code == "507A") code = "AZ50";
  for (int n = 1; n <= kPureCount; ++n)
    if (code == kCatalogue[n].diag) return n;
  writeRecord(26, kNotAvailable);
  if (fullMessages) {
    writeRecord(26, code + " IS NOT A VALID REFRIGERANT NAME");
    writeRecord(96, code + " IS NOT A VALID REFRIGERANT NAME");
  }
  runStop("");
}

} // namespace

void SETREFNUM(int designation) {
  int n = numberOfDesignation(designation);
  if (n == 0) {
    writeRecord(26, kNotAvailable);
    runStop("");
  }
  SETREFX(n, 0);
}

void SETREFCODE(std::string& code) {
  // SETREFCODE passes true, so an unknown code also writes its own name to channels 26 and 96.
  // DSETREFCODE passes false, which writes only the general message.
  int n = numberOfCode(code, true);
  SETREFX(n, 0);
}

void DSETREFNUM(int designation) {
  int n = numberOfDesignation(designation);
  if (n == 0) {
    writeRecord(26, kNotAvailable);
    runStop("");
  }
  DSETREFX(n, 0);
}

void DSETREFCODE(std::string& code) {
  int n = numberOfCode(code, false);
  DSETREFX(n, 0);
}

} // namespace lnw::fluvap
