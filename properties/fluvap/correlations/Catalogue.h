// The catalogue of the 21 refrigerants computed from correlations: names,
// codes, critical values, the coefficient table and the current selection.
#pragma once

#include <array>
#include <string>

namespace lnw::fluvap {

inline constexpr int kPureCount = 21;

// Turns "a".."z" into "A".."Z" over the whole text.
void UPCASE(std::string& text);
// Classifies a name (first 8 characters count): type "PURE" or "MIX ".
// Upper-cases and replaces the aliases in place.
void refflag(std::string& type, std::string& name);
// mode < 1: code to number; mode 1: number to code; the error flag is 1 when
// the code or number is not recognised.
void REFNAME(std::string& code, int& number, int mode, int& error);
// Selects (iuse 0) or learns (iuse != 0) the current refrigerant and
// refreshes the single-precision working coefficients.
void SETREFX(int& itype, int iuse);
// The same for the double-precision working coefficients.
void DSETREFX(int& itype, int iuse);
void GETCOEF(int number, std::array<float, 50>& c);
float TCRITX(int number);
float PCRITX(int number);
std::string REFNMX(int number);
void VALID_REF_NAMES(int& count, std::array<std::string, 30>& list);

// Upper-cases the first n characters of a text, tracing it before and after
// on channel 6.
void upper_case_n(std::string& text, int n);
// Select the refrigerant of a numeric designation (11, 12, 22, 113, 114, 500,
// 502, 290, 717, 123, 32) or of a 4-character code as the diagnostic names
// spell it ("  22", "AY20"; "410A", "404A", " 507" and "507A" are rewritten
// in place). An unknown designation or code stops the run. The D forms
// select for the double-precision correlations.
void SETREFNUM(int designation);
void SETREFCODE(std::string& code);
void DSETREFNUM(int designation);
void DSETREFCODE(std::string& code);

// The name (blank-padded to 5) and the 4-character code of a number 1..21.
std::string pureName(int number);
std::string pureCode(int number);

// True when the correlations can compute a refrigerant: its coefficient row is
// supplied or its correlations carry their own constants. R13B1 (8) has no
// row.
bool coefficientsSupplied(int number);

} // namespace lnw::fluvap
