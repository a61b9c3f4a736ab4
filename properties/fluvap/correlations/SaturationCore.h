// What the saturation and vapour forms share: the precision of a routine,
// the current refrigerant's coefficient set in it, the absolute-temperature
// offsets of the coefficient-row forms and the critical temperatures.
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

// Absolute-temperature offset of the forms built on the coefficient rows (and
// of the latent heat of forms E and of RAZ20): T + 459.69, and T + 459.6 for
// refrigerant 4 and numbers outside 1..21.
inline constexpr double kBlockOffset = 459.69;
inline constexpr double blockOffset(int n) {
  return (n == 4 || n < 1 || n > 21) ? 459.6 : kBlockOffset;
}

// Critical temperatures, R, of the refrigerants whose forms the correlations
// carry (ammonia's in K).
inline constexpr double kTcR290 = 665.73;
inline constexpr double kTcR123 = 822.49;
inline constexpr double kTcR134a = 673.58;
inline constexpr double kTcR32 = 632.81;
inline constexpr double kTcR142b = 738.45;
inline constexpr double kTcR152a = 695.59;
inline constexpr double kTcRaz50 = 619.29;
inline constexpr double kTcR245c = 805.95;
inline constexpr double kTcRaz20 = 623.43;
inline constexpr double kTcRhp62 = 622.534;
inline constexpr double kTcRay20 = 622.17;
inline constexpr double kTcAmmoniaK = 405.5;

} // namespace lnw::fluvap
