// Coefficient rows of the refrigerants whose correlations read the
// coefficient table: saturation pressure (2 to 9), liquid density (10 to 15),
// Martin-Hou equation of state (15 to 33), ideal-gas heat capacity (36 to
// 40), enthalpy and entropy constants (41, 42). Single-precision values as
// stored; one row a refrigerant.
//
// R11, R12, R113, R114, R500, R502 and R13 carry the published constants of
// the refrigerant equations (R. C. Downing, "Refrigerant Equations", ASHRAE
// Transactions 80(2), 1974); positions 2 and 3 (first guess of the saturation
// temperature only) are derived as the tangent of ln P against 1/TR at 38 F.
// Positions the correlations do not read are 0 (50 repeats Tc).
// R113: the liquid-density constant at 12 is taken negative (the published
// sign gives 134 lb/ft3 at 77 F against the measured 97.7).
// R502: the enthalpy and entropy constants (41, 42) are shifted by -0.1571
// Btu/lb and -0.000181 Btu/lb-R from the published X and Y, so that the
// saturated liquid at -40 F is the reference state like every other
// refrigerant.
// R123 and R134A carry copies of the R113 and R12 rows; no routine reads them.
// R13B1 has no published constants: its row is absent and the refrigerant is
// refused.
#pragma once

#include <array>

namespace lnw::fluvap::rows {

using Row = std::array<float, 50>;

// clang-format off
// R22
inline constexpr Row kRowR22{
    /*  1 */ 0.0f, 13.1615925f, 4366.967f, 29.357544f, -3845.1934f,
    /*  6 */ -7.8610315f, 0.0021909387f, 0.44574666f, 686.1f, 32.759995f,
    /* 11 */ 54.634407f, 36.748917f, -22.292568f, 20.473286f, 664.5f,
    /* 16 */ 0.12409799f, 0.0019999999f, -4.353547f, 0.0024072519f, -44.06687f,
    /* 21 */ -0.017464f, 7.62789e-05f, 1.483763f, 0.002310142f, -3.6057231e-06f,
    /* 26 */ 0.0f, -3.7240447e-05f, 5.3554643e-08f, -0.0001845051f, 0.0f,
    /* 31 */ 0.0f, 0.0f, 4.2f, 548.19995f, 0.0f,
    /* 36 */ 0.02812836f, 0.00022554077f, -6.5096074e-08f, 0.0f, 257.34094f,
    /* 41 */ 62.400894f, -0.045333505f, 10.405342f, 0.26774895f, 0.00019168234f,
    /* 46 */ 3.2440013e-08f, -9.9269704e-11f, 1.0421953e-11f, 3.7319323e-14f, 664.5f};

// R11
inline constexpr Row kRowR11{
    /*  1 */ 0.0f, 13.398631f, 5720.98f, 42.14703f, -4344.3438f,
    /*  6 */ -12.845967f, 0.0040083723f, 0.031360537f, 862.07f, 34.57f,
    /* 11 */ 57.63811f, 43.6322f, -42.82356f, 36.70663f, 848.07f,
    /* 16 */ 0.078117f, 0.0019f, -3.126759f, 0.001318523f, -35.76999f,
    /* 21 */ -0.025341f, 4.875121e-05f, 1.220367f, 0.001687277f, -1.805062e-06f,
    /* 26 */ 0.0f, -2.35893e-05f, 2.448303e-08f, -0.0001478379f, 0.0f,
    /* 31 */ 0.0f, 0.0f, 4.5f, 580.0f, 0.0f,
    /* 36 */ 0.023815f, 0.0002798823f, -2.123734e-07f, 5.999018e-11f, -336.80704f,
    /* 41 */ 50.5418f, -0.0918395f, 0.0f, 0.0f, 0.0f,
    /* 46 */ 0.0f, 0.0f, 0.0f, 0.0f, 848.07f};

// R12
inline constexpr Row kRowR12{
    /*  1 */ 0.0f, 12.758413f, 4404.145f, 39.883816f, -3436.6323f,
    /*  6 */ -12.471522f, 0.0047304425f, 0.0f, 0.0f, 34.84f,
    /* 11 */ 0.026960002f, 0.8349209f, 6.02683f, -6.5554905e-06f, 693.3f,
    /* 16 */ 0.088734f, 0.006509389f, -3.409727f, 0.0015943485f, -56.762768f,
    /* 21 */ 0.060239445f, -1.8796185e-05f, 1.3113991f, -0.000548737f, 0.0f,
    /* 26 */ 0.0f, 0.0f, 3.468834e-09f, -2.5439067e-05f, 0.0f,
    /* 31 */ 0.0f, 0.0f, 5.475f, 0.0f, 0.0f,
    /* 36 */ 0.0080945f, 0.000332662f, -2.413896e-07f, 6.72363e-11f, 0.0f,
    /* 41 */ 39.556553f, -0.016537936f, 0.0f, 0.0f, 0.0f,
    /* 46 */ 0.0f, 0.0f, 0.0f, 0.0f, 693.3f};

// R113
inline constexpr Row kRowR113{
    /*  1 */ 0.0f, 14.054756f, 6533.929f, 33.0655f, -4330.98f,
    /*  6 */ -9.2635f, 0.0020539f, 0.0f, 0.0f, 122.872f,
    /* 11 */ -0.0128f, -6.36e-05f, 0.0f, 0.0f, 877.0f,
    /* 16 */ 0.05728f, 0.0f, -4.035f, 0.002618f, 0.0f,
    /* 21 */ -0.0214f, 5.0e-05f, 0.0f, 0.0f, 0.0f,
    /* 26 */ 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    /* 31 */ 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
    /* 36 */ 0.07963f, 0.0001159f, 0.0f, 0.0f, 0.0f,
    /* 41 */ 25.198f, -0.40552f, 0.0f, 0.0f, 0.0f,
    /* 46 */ 0.0f, 0.0f, 0.0f, 0.0f, 877.0f};

// R114
inline constexpr Row kRowR114{
    /*  1 */ 0.0f, 13.274943f, 5277.5537f, 27.071306f, -5113.702f,
    /*  6 */ -6.3086762f, 0.0006913003f, 0.7814211f, 768.35f, 36.32f,
    /* 11 */ 0.021776f, 0.63649f, 6.7182603f, 1.97e-06f, 753.95f,
    /* 16 */ 0.062780805f, 0.005914907f, -2.3856704f, 0.0010801207f, -6.564365f,
    /* 21 */ 0.034055687f, -5.3336494e-06f, 0.16366057f, -0.0003857481f, 0.0f,
    /* 26 */ 0.0f, 1.6017659e-06f, 6.2632344e-10f, -1.0165314e-05f, 0.0f,
    /* 31 */ 0.0f, 0.0f, 3.0f, 0.0f, 0.0f,
    /* 36 */ 0.0175f, 0.000349f, -1.67e-07f, 0.0f, 0.0f,
    /* 41 */ 25.339663f, -0.11513718f, 0.0f, 0.0f, 0.0f,
    /* 46 */ 0.0f, 0.0f, 0.0f, 0.0f, 753.95f};

// R500
inline constexpr Row kRowR500{
    /*  1 */ 0.0f, 12.960405f, 4424.2637f, 10.125005f, -3102.471f,
    /*  6 */ -0.0068822717f, 3.6900249e-06f, 96081.625f, 0.0f, 31.0f,
    /* 11 */ 43.562f, 74.709f, -87.583f, 56.483f, 681.59f,
    /* 16 */ 0.10805f, 0.006034229f, -4.549888f, 0.002308415f, -92.90748f,
    /* 21 */ 0.08660634f, -3.141665e-05f, 2.742282f, -0.0008726016f, 0.0f,
    /* 26 */ 0.0f, -1.375958e-06f, 9.14957e-09f, -0.0002102661f, 0.0f,
    /* 31 */ 0.0f, 0.0f, 5.475f, 0.0f, 0.0f,
    /* 36 */ 0.046798512f, 0.0002837341f, -9.716789e-08f, 0.0f, 0.0f,
    /* 41 */ 46.4734f, -0.13461912f, 0.0f, 0.0f, 0.0f,
    /* 46 */ 0.0f, 0.0f, 0.0f, 0.0f, 681.59f};

// R502
inline constexpr Row kRowR502{
    /*  1 */ 0.0f, 12.902875f, 4170.533f, 10.644955f, -3671.1538f,
    /*  6 */ -0.369835f, -0.001746352f, 0.8161139f, 654.0f, 35.0f,
    /* 11 */ 53.48437f, 63.86417f, -70.08066f, 48.47901f, 639.56f,
    /* 16 */ 0.096125f, 0.00167f, -3.2613344f, 0.0020576287f, -24.24879f,
    /* 21 */ 0.034866747f, -8.6791315e-06f, 0.3327478f, -0.00085765676f, 7.024055e-07f,
    /* 26 */ 0.022412367f, 8.836897e-06f, -7.916809e-09f, -0.0003716723f, 0.0f,
    /* 31 */ 0.0f, 0.0f, 4.2f, 609.0f, 7.0e-07f,
    /* 36 */ 0.020419f, 0.0002996802f, -1.409043e-07f, 2.210861e-11f, 0.0f,
    /* 41 */ 35.150936f, -0.074620935f, 0.0f, 0.0f, 0.0f,
    /* 46 */ 0.0f, 0.0f, 0.0f, 0.0f, 639.56f};

// R13
inline constexpr Row kRowR13{
    /*  1 */ 0.0f, 12.547186f, 3387.9866f, 25.967976f, -2709.5383f,
    /*  6 */ -7.1723437f, 0.002545154f, 0.2803011f, 546.0f, 36.06996f,
    /* 11 */ 0.01566f, 1.11f, 6.665f, 3.245e-05f, 543.6f,
    /* 16 */ 0.102728f, 0.0048f, -3.083417f, 0.002341695f, -18.212643f,
    /* 21 */ 0.058854f, -5.671268e-05f, 0.571958f, -0.001026061f, 1.338679e-06f,
    /* 26 */ 0.0f, 5.290649e-06f, -7.395111e-09f, -3.874233e-05f, 0.0f,
    /* 31 */ 0.0f, 0.0f, 4.0f, 625.0f, 0.0f,
    /* 36 */ 0.01602f, 0.0002823f, -1.159e-07f, 0.0f, 0.0f,
    /* 41 */ 20.911f, -0.05676f, 0.0f, 0.0f, 0.0f,
    /* 46 */ 0.0f, 0.0f, 0.0f, 0.0f, 543.6f};
// clang-format on

// The row of a number that has none: all zeros.
inline constexpr Row kNoRow{};

// Index = refrigerant number; kNoRow where it has no row. (A number's row is
// read at compile time without comparing its address, which a compiler that
// keeps null-pointer checks cannot do in a constant expression.)
inline constexpr std::array<const Row*, 22> kRows{
    &kNoRow, &kRowR11, &kRowR12, &kRowR22, &kRowR113, &kRowR114, &kRowR500, &kRowR502,
    &kNoRow, &kRowR13, &kNoRow,  &kNoRow,  &kNoRow,   &kNoRow,   &kRowR113, &kRowR12,
    &kNoRow, &kNoRow,  &kNoRow,  &kNoRow,  &kNoRow,   &kNoRow};

// Whether refrigerant number n (0 to 21) has a row of its own.
inline bool hasRow(int n) { return kRows[static_cast<std::size_t>(n)] != &kNoRow; }

} // namespace lnw::fluvap::rows
