// What the saturation and vapour forms share: the precision of a routine,
// the current refrigerant's coefficient set in it, the absolute-temperature
// offsets of the coefficient-row forms and the saturation-pressure form.
#pragma once

namespace lnw::fluvap {

// The precision a routine works in: single-precision routines take the
// coefficient row rounded to float, double-precision routines the row in
// double.
enum class Precision { Single, Double };

// Number of the current refrigerant of that precision.
int currentNumber(Precision precision);
// Number of the current refrigerant and its working coefficients C[1..50]
// (C[0] unused).
int currentCoefficients(Precision precision, double* C);

// Absolute-temperature offset of the forms built on the coefficient rows:
// T + 459.69, and T + 459.6 for refrigerant 4 and numbers outside 1..21.
inline constexpr double kBlockOffset = 459.69;
inline constexpr double blockOffset(int n) {
  return (n == 4 || n < 1 || n > 21) ? 459.6 : kBlockOffset;
}

// Saturation pressure of refrigerant `number` at t F with C indexed 1..50.
double psatCore(int number, double t, const double* C);

} // namespace lnw::fluvap
