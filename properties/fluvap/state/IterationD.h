// Double-precision reverse-communication root finder: the caller evaluates
// YC at X and calls again while the result is 1; 0 ends the solve (converged
// when the first 80 characters of MESSAGE are blank).
#pragma once

#include <string>
#include <string_view>

namespace lnw::fluvap {

// The names of a call (views of texts that outlive it).
struct IterationLabels {
  std::string_view caller;  // 12 characters
  std::string_view xname;   // 6 characters
  std::string_view subname; // 12 characters
  std::string_view yname;   // 6 characters
};

int ITERATIOND(double& x, double y, double yc, double pertmx, double pertmn, double xhigh,
               double xlow, int mxiter, int itypex, int itypee, double tol, int icntnu, int iprint,
               int& n, double& error, const IterationLabels& labels, std::string& message);

// The same root finder in single precision (for the blend solvers): no range
// check of X on entry, and the best point ends the solve whenever it recurs.
int ITERATION(float& x, float y, float yc, float pertmx, float pertmn, float xhigh, float xlow,
              int mxiter, int itypex, int itypee, float tol, int icntnu, int iprint, int& n,
              float& error, const IterationLabels& labels, std::string& message);

// True when the first 80 characters of a root-finder message are blank.
bool messageBlank(const std::string& message);

// Report for more loop numbers than the slot tables hold; it changes nothing
// and stops nothing.
void ASSIGN_N(int maxn, const std::string& name);

// Loop number from a counter: n > 0 is kept; n = -1 restarts the counter at
// 1; otherwise n takes the counter's value (the ASSIGN_N report when it
// exceeds maxn) and the counter moves on.
void ASSIGN_NEXT(int& n, int& counter, int maxn, const std::string& name);

// Numbers into text for the root finders' failure text. AIVAL: the integer in
// `width` characters with `width` digits, zero-filled (a negative value is a
// programming error: reported on channel 26 and written as asterisks, the
// minus sign leaving no room). AVAL: the value as general `width`.5, for
// widths 10 to 99 (11 to 99 when negative); another width is a programming
// error, reported on channel 26, and gives `width` blanks.
std::string AIVAL(int value, int width);
std::string AVAL(float value, int width);

} // namespace lnw::fluvap

namespace lnw::fluvap {
// Returns slot n to its fresh state (used when a caller abandons a solve).
void resetIterSlotD(int n);
void resetIterSlot(int n);
} // namespace lnw::fluvap
