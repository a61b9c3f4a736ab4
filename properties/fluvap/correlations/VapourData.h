// Constants of the vapour equations of state that the correlations carry
// themselves (the refrigerants whose coefficient rows are zero), one constant
// table per refrigerant. Vapour.cpp holds the one loader that turns them into
// the working form of each routine.
#pragma once

#include <array>
#include <cstddef>

#include "SaturationCore.h"

namespace lnw::fluvap::vapour {

// Equation-of-state family of a refrigerant number.
enum class Family {
  // The order is fixed. Vapour.cpp indexes its kFamilyForms array by these values and asserts that
  // MartinHouBuiltIn through Ammonia are 1 to 5, so MartinHouBlock must stay 0.
  MartinHouBlock,   // Martin-Hou from the coefficient row
  MartinHouBuiltIn, // Martin-Hou with built-in constants
  Virial,           // four-term virial
  Csd,              // Carnahan-Starling-De Santis
  Mbwr,             // modified Benedict-Webb-Rubin, 32 terms
  Ammonia,          // reduced ammonia form
};

// Index = refrigerant number 0..21; numbers outside take the block form.
inline constexpr std::array<Family, 22> kFamilies{Family::MartinHouBlock,
                                                  Family::MartinHouBlock,
                                                  Family::MartinHouBlock,
                                                  Family::MartinHouBlock,
                                                  Family::MartinHouBlock,
                                                  Family::MartinHouBlock,
                                                  Family::MartinHouBlock,
                                                  Family::MartinHouBlock,
                                                  Family::Virial,
                                                  Family::MartinHouBlock,
                                                  Family::Csd,
                                                  Family::Ammonia,
                                                  Family::MartinHouBuiltIn,
                                                  Family::MartinHouBuiltIn,
                                                  Family::Mbwr,
                                                  Family::Mbwr,
                                                  Family::Csd,
                                                  Family::Csd,
                                                  Family::Csd,
                                                  Family::MartinHouBuiltIn,
                                                  Family::MartinHouBuiltIn,
                                                  Family::MartinHouBuiltIn};

// Only 1..21 read the table; 0, negatives and larger numbers all get MartinHouBlock, which keeps
// the index inside the 22 entries. The entries match the rows below: 12, 13, 19, 20 and 21 are the
// built-in Martin-Hou rows, 10, 16, 17 and 18 the CSD rows, 14 and 15 the MBWR rows, 8 the virial
// form and 11 ammonia.
inline constexpr Family familyOf(int n) {
  return n >= 1 && n <= 21 ? kFamilies[static_cast<std::size_t>(n)] : Family::MartinHouBlock;
}

// 5.475 as a single-precision constant.
inline constexpr double kKSingle = static_cast<double>(5.475f);

// ---- Martin-Hou, built-in constants (absolute temperature T + 459.67) ----

struct MartinHouRow {
  // The refrigerant number, one whose kFamilies entry is MartinHouBuiltIn; the entries of
  // kMartinHouVariants name a row by this number.
  int number;
  double R, b, tc, k;
  double terms[4][3]; // (Ai, Bi, Ci), i = 2..5
  // Only kRaz50 has a nonzero g4 (2.273532317), and only kRhp62 has a nonzero g3.
  double g[5];        // ideal-gas heat capacity g0..g4 (g0 of the enthalpy form)
  // Equal to g[0] in three rows; kRay20 and kR245c carry other digits (0.083639386 against
  // 0.08363938559, 0.0526708564 against 0.05267086).
  double g0s;         // g0 of the entropy form
  double ch, cs;      // enthalpy and entropy constants
  double rj;          // R J of the entropy form
};

// Refrigerant 21. For its pressure, enthalpy and entropy routines, kMartinHouVariants swaps
// several of these digits; for example, B2 0.0035987196 becomes 0.00359872 in the pressure.
inline constexpr MartinHouRow kRay20{21,
                                     0.147903,
                                     0.0052475974,
                                     kTcRay20,
                                     5.475,
                                     {{-6.2782901, 0.0035987196, -162.06581},
                                      {0.274471376, -0.00028033945, 5.08359135},
                                      {-0.001566333, 0, 0},
                                      {-2.438103e-05, 5.5825153e-08, -0.0005324784544}},
                                     {0.08363938559, 0.00023393111, -4.2077137e-08, 0, 0},
                                     0.083639386,
                                     65.7,
                                     -0.3,
                                     0.027369404918244484};

// Refrigerant 19. Its pressure routine replaces nine of the twelve term constants, tc and both
// offsets (459.69) through kMartinHouVariants.
inline constexpr MartinHouRow kRaz20{19,
                                     0.159542,
                                     0.00515285,
                                     kTcRaz20,
                                     5.475,
                                     {{-7.172856, 0.0041671352, -199.62161},
                                      {0.333142976, -0.0003420354, 6.618079798},
                                      {-0.002020678, 0, 0},
                                      {-3.390761e-05, 7.7455733e-08, -0.000782203}},
                                     {0.09112456, 0.0002149036, -2.836463e-08, 0, 0},
                                     0.09112456,
                                     65.9,
                                     -0.3309,
                                     0.02952319819};

// Refrigerant 20 differs from the other four rows: k is 1.0, b is negative, every constant of the
// i = 4 term is nonzero and g has a cubic term. Its variants only switch roundE on in volume and
// pressure and move the pressure's offset to 459.69.
inline constexpr MartinHouRow kRhp62{20,
                                     0.10995,
                                     -0.035,
                                     kTcRhp62,
                                     1.0,
                                     {{-1.045985, 0.005054145, -8.151082},
                                      {-0.4981833, 0.0006060583, 0.1702004},
                                      {0.06490619, -5.214805e-05, -0.09620257},
                                      {-0.004944452, 5.322815e-06, 0.004478212}},
                                     {0.018246, 0.0004592858, -2.158613e-07, 3.841881e-11, 0},
                                     0.018246,
                                     41.7038,
                                     -0.077869,
                                     0.02034621452};

// Refrigerant 12 carries k = kKSingle where 21 and 19 carry 5.475. The variants turn this round
// per routine: 21 and 19 use kKSingle in the single-precision volume, while 12 and 13 use 5.475 in
// the double-precision volume.
inline constexpr MartinHouRow kRaz50{12,
                                     0.108554,
                                     0.006147763703,
                                     kTcRaz50,
                                     kKSingle,
                                     {{-4.3570809, 0.002381288787, -90.76595174},
                                      {0.1795623412, -0.0001800610776, 2.719888166},
                                      {-0.000971527679, 0, 0},
                                      {-1.32721511e-05, 3.08465284e-08, -0.0002514655772}},
                                     {0.02823006, 0.0003937799977, -1.28431801e-07, 0, 2.273532317},
                                     0.02823006,
                                     30.7842,
                                     -0.104218,
                                     0.02008788513};

// Refrigerant 13; as for 12, k is 5.475 rounded to float except in the double-precision volume.
inline constexpr MartinHouRow kR245c{13,
                                     0.080086,
                                     0.005846910851,
                                     kTcR245c,
                                     kKSingle,
                                     {{-4.156638557, 0.001840123864, -82.30747941},
                                      {0.164629788, -0.0001287406315, 2.375428598},
                                      {-0.0008344997565, 0, 0},
                                      {-1.19085099e-05, 2.074279474e-08, -0.0002041876179}},
                                     {0.05267086, 0.0003194513831, -5.8864262e-08, 0, 0},
                                     0.0526708564,
                                     45.3515,
                                     -0.270794,
                                     0.01481989027};

// Listed as 21, 19, 20, 12, 13, not by refrigerant number; each row's number field names it.
inline constexpr std::array<const MartinHouRow*, 5> kMartinHouRows{&kRay20, &kRaz20, &kRhp62,
                                                                   &kRaz50, &kR245c};

// The routines that evaluate the Martin-Hou form; each may carry a constant
// with other last digits than the table above (the variants below).
enum class Use { Volume, DoubleVolume, Pressure, Enthalpy, DoubleEnthalpy, Entropy, Count };

// One bit per Use value, from Volume at bit 0 to Entropy at bit 5. Count is 6, so every mask fits
// in the low six bits; bit(Use::Pressure) is 4.
inline constexpr unsigned bit(Use u) { return 1u << static_cast<unsigned>(u); }
// Enthalpy and Entropy: the pair that the float-rounded R of refrigerant 21 applies to.
inline constexpr unsigned kHEntropyUses = bit(Use::Enthalpy) | bit(Use::Entropy);
// Enthalpy, Entropy and DoubleEnthalpy: every use except the three volume and pressure ones.
inline constexpr unsigned kAllEnthalpyUses = kHEntropyUses | bit(Use::DoubleEnthalpy);

// The constants a variant may replace: first the terms (Ai, Bi, Ci), i = 2..5,
// in that order, then the scalars, then the switches.
enum class Field {
  // A2..C5 take the values 0..11 in the order of terms, so value = 3 × (i − 2) + column; B3 is 4,
  // which is terms[1][1].
  A2,
  B2,
  C2,
  A3,
  B3,
  C3,
  A4,
  B4,
  C4,
  A5,
  B5,
  C5,
  R,
  b,
  tc,
  k,
  // The variants give 459.69 in place of kRankineOffset's 459.67, for refrigerants 19 and 20 in
  // the pressure; 19 also uses it inside the Qi.
  offset,   // absolute temperature of R TR and E
  offsetQ,  // absolute temperature inside the Qi
  // roundE, splitLog and roundKE are switches; every variant that names one gives the value 1.
  roundE,   // E rounded to single precision
  splitLog, // entropy adds R J ln w and R J ln(14.696/(R TR))
  roundKE,  // entropy rounds (k/Tc) E to single precision
};

// One constant replaced for one refrigerant in the routines whose bits are set in uses; a switch
// field stores its on value 1 in value.
struct Variant {
  int number;
  unsigned uses; // bit(Use) mask
  Field field;
  double value;
};

// Grouped per refrigerant. A field may take different values in different uses: 21's B2 is
// 0.00359872 in the pressure and 0.00359871956 in the entropy, while the enthalpies keep the row's
// 0.0035987196.
inline constexpr Variant kMartinHouVariants[] = {
    // RAY20
    {21, bit(Use::Volume), Field::k, kKSingle},
    {21, bit(Use::Pressure), Field::B2, 0.00359872},
    {21, bit(Use::Pressure), Field::B3, -0.000280339446},
    {21, bit(Use::Pressure), Field::A4, -0.00156633297},
    {21, bit(Use::Pressure), Field::B5, 5.582515253e-08},
    {21, bit(Use::Pressure), Field::roundE, 1},
    {21, kHEntropyUses, Field::R, static_cast<double>(0.147903f)},
    {21, kAllEnthalpyUses, Field::b, 0.005247597395},
    {21, kAllEnthalpyUses, Field::C2, -162.065809},
    {21, bit(Use::Enthalpy) | bit(Use::DoubleEnthalpy), Field::A2, -6.27829013},
    {21, bit(Use::Enthalpy) | bit(Use::DoubleEnthalpy), Field::A4, -0.00156633297},
    {21, bit(Use::Enthalpy) | bit(Use::DoubleEnthalpy), Field::A5, -2.438103012e-05},
    {21, bit(Use::Entropy), Field::B2, 0.00359871956},
    {21, bit(Use::Entropy), Field::B3, -0.000280339446},
    {21, bit(Use::Entropy), Field::B5, 5.58251525e-08},
    {21, bit(Use::Entropy), Field::C3, 5.083591351},
    {21, bit(Use::Entropy), Field::splitLog, 1},
    {21, bit(Use::Entropy), Field::roundKE, 1},
    // RAZ20
    {19, bit(Use::Volume), Field::k, kKSingle},
    {19, bit(Use::Pressure), Field::offset, 459.69},
    {19, bit(Use::Pressure), Field::offsetQ, 459.69},
    {19, bit(Use::Pressure), Field::A2, -7.17286},
    {19, bit(Use::Pressure), Field::B2, 0.004167714},
    {19, bit(Use::Pressure), Field::C2, -199.622},
    {19, bit(Use::Pressure), Field::A3, 0.333143},
    {19, bit(Use::Pressure), Field::B3, -0.000342035},
    {19, bit(Use::Pressure), Field::C3, 6.61808},
    {19, bit(Use::Pressure), Field::A4, -0.00202068},
    {19, bit(Use::Pressure), Field::A5, -3.39076e-05},
    {19, bit(Use::Pressure), Field::B5, 7.74557e-08},
    {19, bit(Use::Pressure), Field::tc, 623.4299945},
    {19, kAllEnthalpyUses, Field::R, 0.1595419943},
    // RHP62
    {20, bit(Use::Volume) | bit(Use::Pressure), Field::roundE, 1},
    {20, bit(Use::Pressure), Field::offset, 459.69},
    // RAZ50 and R245C
    {12, bit(Use::DoubleVolume), Field::k, 5.475},
    {13, bit(Use::DoubleVolume), Field::k, 5.475},
};

// ---- Carnahan-Starling-De Santis (TK in K, P in kPa, vm in L/mol) ----

struct CsdRow {
  // The refrigerant number, one of 10, 16, 17 or 18 in kFamilies.
  int number;
  // m is the molar mass: R290's 44.097 is the divisor in Vapour.cpp's comment on the CSD heat
  // capacity. In csdVolume, a Newton step at or below vmin is replaced by the midpoint of the old
  // volume and vmin.
  double a0, a1, a2, b0, b1, b2, vmin, m;
  // R290: 26.889, 2 × 0.062515 = 0.12503 and 3 × 3.59633333e-05 = 0.00010789 make up this
  // polynomial's slope, the heat capacity in Vapour.cpp's R290 comment.
  double h0[4]; // ideal-gas enthalpy, J/mol, polynomial in TK
  // Each row keeps d[1] = 2 h0[2], d[2] = h0[1] − 8.31447124 and d[3] = 1.5 h0[3]. For R290,
  // 26.889 − 8.31447124 = 18.57452876. These are the terms of the integral over TK of (dh0/dTK −
  // R) / TK.
  double d[4];  // ideal-gas entropy constants
  double vref;
};

// R290, refrigerant 10: the only CSD refrigerant whose double-precision volume stops at a miss
// (kCsdR290Double in VapourCsd.cpp).
inline constexpr CsdRow kR290{10,
                              2988.277,
                              -0.0026290195,
                              -1.097062e-06,
                              0.1429625,
                              -0.00017651912,
                              -5.785137e-08,
                              0.22,
                              44.097,
                              {8794.367, 26.889, 0.062515, 3.59633333e-05},
                              {35.6163, 0.12503, 18.57452876, 5.3945e-05},
                              0.0762585};

// R32, refrigerant 16; like 17 and 18, its double-precision volume goes on to the second phase
// after a miss.
inline constexpr CsdRow kR32{16,
                             1527.12,
                             -0.00155147,
                             -3.13393e-06,
                             0.0732563,
                             -4.02353e-05,
                             -1.18214e-07,
                             0.120986,
                             52.024,
                             {12062.1, 29.639, 0.0083427, 3.08601333e-05},
                             {38.8541, 0.0166854, 21.32452876, 4.62902e-05},
                             0.0440694};

inline constexpr CsdRow kR142b{17,
                               2990.0,
                               -0.000540563,
                               -4.12641e-06,
                               0.146006,
                               -8.92503e-05,
                               -1.80562e-07,
                               0.231023,
                               100.49,
                               {11241.6, 23.7611, 0.115853, -3.55113333e-05},
                               {40.1971, 0.231706, 15.44662876, -5.3267e-05},
                               0.0796398};

inline constexpr CsdRow kR152a{18,
                               3128.64,
                               -0.00296262,
                               -7.25425e-08,
                               0.128269,
                               -0.000178348,
                               4.99312e-08,
                               0.179484,
                               66.05,
                               {13233.8, 22.2804, 0.0770045, -1.02223333e-06},
                               {43.2969, 0.154009, 13.96592876, -1.53335e-06},
                               0.0634343};

// Ordered by refrigerant number: 10, 16, 17, 18.
inline constexpr std::array<const CsdRow*, 4> kCsdRows{&kR290, &kR32, &kR142b, &kR152a};

// ---- Modified Benedict-Webb-Rubin, 32 terms (TK in K, P in kPa, rho in mol/L) ----

struct MbwrRow {
  // The refrigerant number, 14 or 15 in kFamilies.
  int number;
  double rc;     // critical molar volume, L/mol (gamma = rc^2)
  // The MBWR heat capacity form in Vapour.cpp divides by it and multiplies by 0.238846 to give
  // Btu/lb-F.
  double m;      // molar mass, g/mol
  // For R134a at TK = 300: 19.4006 + 77.5593 − 11.66985 = 85.29005 J/mol-K, and 85.29005 / 102.03
  // × 0.238846 ≈ 0.19966 Btu/lb-F.
  double c[3];   // ideal-gas heat capacity c1 + c2 TK + c3 TK^2, J/mol-K
  double ch, cs; // enthalpy and entropy constants (Btu/lb, Btu/lb-R)
  // Entry 0 is a zero so that b[k] matches the 1-based k of kMbwrTerms.
  double b[33];  // b1..b32 (index 0 unused)
};

inline constexpr MbwrRow kR123{14,
                               0.27811,
                               152.93,
                               {29.2604, 0.302994, -0.000192907},
                               41.754382,
                               0.1667822,
                               {0,
                                -356.5346146,
                                24601.82902,
                                -488630.696,
                                69752976.69,
                                -5898504668.0,
                                20.20863609,
                                -40912.85105,
                                22670256.65,
                                3494004970.0,
                                -3.856016874,
                                7137.009696,
                                -2373613.586,
                                -22.91124604,
                                -77861.50982,
                                3187411.79,
                                8700.369537,
                                -210.8108891,
                                -87073.84556,
                                4686.693868,
                                -7380524773.0,
                                51930953670.0,
                                -610549554.0,
                                16345526310000.0,
                                -15135959.25,
                                957674143.4,
                                -332290.8616,
                                -13248163940.0,
                                -4461.246944,
                                1591820.977,
                                -5.971857323,
                                -31550.68205,
                                -809513.4997}};

inline constexpr MbwrRow kR134a{15,
                                0.198,
                                102.03,
                                {19.4006, 0.258531, -0.000129665},
                                50.548126,
                                0.1145271,
                                {0,
                                 54.32351078,
                                 -2817.179422,
                                 41804.38062,
                                 -3256922.234,
                                 30831052.8,
                                 -0.2306068261,
                                 -1802.987614,
                                 1895347.5,
                                 1266051930.0,
                                 0.1741323933,
                                 -47.72988829,
                                 -34325.44166,
                                 16.86496803,
                                 -6286.672309,
                                 -704171.2468,
                                 573.5386537,
                                 -13.56666658,
                                 3072.670709,
                                 -84.9322927,
                                 -1849376298.0,
                                 58256393890.0,
                                 -65124330.09,
                                 634157926600.0,
                                 -688513.9519,
                                 -36915406.07,
                                 -9494.10881,
                                 -30834128.69,
                                 -15.14309042,
                                 -4323.050466,
                                 -0.2023379823,
                                 -57.52269805,
                                 -7535.403081}};

// Ordered by refrigerant number: 14, 15.
inline constexpr std::array<const MbwrRow*, 2> kMbwrRows{&kR123, &kR134a};

// Where each coefficient enters: a(n) += b(k) TK^e.
struct MbwrTerm {
  int n, k;
  int e2; // twice the exponent of TK
};

// Every k from 1 to 32 appears once, in order, and n runs through 2 to 15 with no entry for 1. At
// TK = 300, the entry {2, 4, −2} adds b4 / 300 to a(2), which for R134a is −3256922.234 / 300 ≈
// −10856.4. The only odd e2 is {2, 2, 1}, which gives b2 √TK.
inline constexpr MbwrTerm kMbwrTerms[] = {
    {2, 1, 2},    {2, 2, 1},    {2, 3, 0},    {2, 4, -2},   {2, 5, -4},   {3, 6, 2},
    {3, 7, 0},    {3, 8, -2},   {3, 9, -4},   {4, 10, 2},   {4, 11, 0},   {4, 12, -2},
    {5, 13, 0},   {6, 14, -2},  {6, 15, -4},  {7, 16, -2},  {8, 17, -2},  {8, 18, -4},
    {9, 19, -4},  {10, 20, -4}, {10, 21, -6}, {11, 22, -4}, {11, 23, -8}, {12, 24, -4},
    {12, 25, -6}, {13, 26, -4}, {13, 27, -8}, {14, 28, -4}, {14, 29, -6}, {15, 30, -4},
    {15, 31, -6}, {15, 32, -8}};

} // namespace lnw::fluvap::vapour
