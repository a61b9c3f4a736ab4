// Transport rows fitted to the reference data in tools/transport-fit/reference:
// written by tools/transport-fit, which a test runs to check this file.
// Each row names its reference column, the span of the fit and the largest
// deviation of the single-precision routine from the reference there.
#pragma once

#include <array>

#include "TransportForms.h"

namespace lnw::fluvap::transport {

// clang-format off
// VISLX R11: R11.csv visc_liq, -75 to 185 F (53 points), within 1.99 %
inline constexpr LiquidViscosityRow kVislxR11{358.226746, -4.3926697, 1211.5508, -45790.098, {0, 0, 0, 0}};
// VISLX R12: R12.csv visc_liq, -215 to 220 F (88 points), within 1.77 %
inline constexpr LiquidViscosityRow kVislxR12{226.21666, -2.980292, 368.34512, 25932.625, {4.2635756, -0.0334257541, 9.3422211e-05, -9.099979e-08}};
// VISLX R13: R13.csv visc_liq, -265 to 75 F (69 points), within 1.86 %
inline constexpr LiquidViscosityRow kVislxR13{178.99445, -3.2741873, 369.77475, 8240.305, {4.075716, -0.0408672643, 0.000145221279, -1.7910828e-07}};
// VISLX R500: R500.csv visc_liq, -170 to -55 F (24 points), within 1.17 %
inline constexpr LiquidViscosityRow kVislxR500{226.90921, 0, 0, 0, {32.472565, -0.42354172, 0.0018978593, -2.882617e-06}};
// VISLX R123: R123.csv visc_liq, -85 to 265 F (71 points), within 1.92 %
inline constexpr R123LiquidViscosityRow kVislxR123{{-0.640383386, -0.00628015162, 488.66714}};
// VISLX R142B: R142B.csv visc_liq, -190 to 230 F (85 points), within 1.64 %
inline constexpr QuadraticLogViscosityRow kVislxR142B{-3.4391403e-05, 0.021477219, 1049.2593, -8.329901};
// VISLX R152A: R152A.csv visc_liq, -170 to 210 F (77 points), within 1.79 %
inline constexpr QuadraticLogViscosityRow kVislxR152A{-4.7127724e-05, 0.029980287, 1211.2379, -10.632858};
// VISVX R11: R11.csv visc_vap0, 30 to 375 F (44 points), within 0.00 %
inline constexpr RootViscosityRow kVisvxR11{{-3955251.5, 22255.24, 250.14232, 0.73630404}};
// VISVX R12: R12.csv visc_vap0, -235 to 220 F (89 points), within 0.12 %
inline constexpr RootViscosityRow kVisvxR12{{-215415.47, -7412.267, 280.1586, 0.6094921}};
// VISVX R13: R13.csv visc_vap0, -170 to 75 F (50 points), within 0.01 %
inline constexpr RootViscosityRow kVisvxR13{{-838526.25, 9216.415, 121.763435, 0.7229025}};
// VISVX R123: R123.csv visc_vap0, -150 to 350 F (101 points), within 0.08 %
inline constexpr RootViscosityRow kVisvxR123{{-775914.7, 21386.734, 142.49939, 1.0162466}};
// VISVX R500: R500.csv visc_vap0, -170 to 205 F (74 points), within 0.30 %
inline constexpr QuadraticViscosityRow kVisvxR500{-7.11485594e-07, 0.0402771032, -0.25100988};
// CLX R11: R11.csv cond_liq, -155 to 375 F (107 points), within 1.15 %
inline constexpr LiquidConductivityRow kClxR11{3.3975878, -0.00034868094, 0.09280796, 0.022537194, 9.220795e-05, 387.5, 0.99455327};
// CLX R12: R12.csv cond_liq, -240 to 220 F (93 points), within 0.98 %
inline constexpr LiquidConductivityRow kClxR12{-97.714485, -0.00051082997, 0.06607877, 0.021905161, 8.175504e-05, 232.5, 1.0568659};
// CLX R500: R500.csv cond_liq, -170 to 205 F (76 points), within 0.60 %
inline constexpr LiquidConductivityRow kClxR500{-52.961597, -0.00047304475, 0.07592011, 0.024853874, 9.435767e-05, 221.9, 1.0369303};
// CLX R13: R13.csv cond_liq, -270 to 75 F (70 points), within 1.06 %
inline constexpr LiquidConductivityRow kClxR13{-42.029797, -0.0005015248, 0.049440008, 0.023408193, 5.8123365e-05, 83.6, 1.1757584};
// CSGX R11: R11.csv cond_vap0, 30 to 375 F (44 points), within 0.01 %
inline constexpr CubicConductivityRow kCsgxR11{{0.006692648, 2.1928467e-05, 6.6088086e-09, -9.837915e-12}};
// CSGX R12: R12.csv cond_vap0, -235 to 220 F (89 points), within 0.09 %
inline constexpr RootConductivityRow kCsgxR12{{633.6833, 496940.1, 276363264, -28445841408}};
// CSGX R500: R500.csv cond_vap0, -140 to 205 F (70 points), within 1.79 %
inline constexpr RootConductivityRow kCsgxR500{{-1919.0991, 4391080.5, -1920598784, 385807712256}};
// CSGX R13: R13.csv cond_vap0, -170 to 75 F (50 points), within 0.02 %
inline constexpr RootConductivityRow kCsgxR13{{378.76642, 446956.97, 245328464, -27931435008}};
// CSGX R142B: R142B.csv cond_vap0, 85 to 265 F (37 points), within 0.00 %
inline constexpr CubicConductivityRow kCsgxR142B{{0.0009231532, -5.9144936e-06, 1.6318434e-07, -8.986371e-11}};
// CSGX R152A: R152A.csv cond_vap0, -170 to 225 F (80 points), within 0.00 %
inline constexpr CubicConductivityRow kCsgxR152A{{-0.014951959, 9.7392876e-05, 2.582893e-12, -3.6585365e-15}};
// VISLX2 R11: R11.csv visc_liq, -105 to 145 F (51 points), within 1.98 %
inline constexpr AndradeViscosityRow kVislx2R11{1553.94699, -2.85666602};
// VISLX2 R12: R12.csv visc_liq, -20 to 90 F (23 points), within 1.94 %
inline constexpr AndradeViscosityRow kVislx2R12{1417.97258, -3.40151287};
// VISLX2 R22: R22 VISLX, -240 to 135 F (76 points), within 1.28 %
inline constexpr AndradeViscosityRow kVislx2R22{958.961138, -2.51154153};
// VISLX2 R500: R500.csv visc_liq, -15 to 95 F (23 points), within 1.98 %
inline constexpr AndradeViscosityRow kVislx2R500{1528.70478, -3.68062848};
// VISLX2 R13: R13.csv visc_liq, -100 to -15 F (18 points), within 1.97 %
inline constexpr AndradeViscosityRow kVislx2R13{1228.90572, -3.80501223};
// VISVX2 R11: R11.csv visc_vap0, 30 to 375 F (44 points), within 1.58 %
inline constexpr RootLinearViscosityRow kVisvx2R11{0.0024208598, -0.0312614679};
// VISVX2 R12: R12.csv visc_vap0, -110 to 220 F (67 points), within 1.96 %
inline constexpr RootLinearViscosityRow kVisvx2R12{0.00240030187, -0.0267886982};
// VISVX2 R22: R22 VISVX, -135 to 195 F (67 points), within 1.90 %
inline constexpr RootLinearViscosityRow kVisvx2R22{0.00247158981, -0.0259383965};
// VISVX2 R500: R500.csv visc_vap0, -115 to 205 F (65 points), within 1.98 %
inline constexpr RootLinearViscosityRow kVisvx2R500{0.00235410518, -0.0260929949};
// VISVX2 R13: R13.csv visc_vap0, -170 to 75 F (50 points), within 1.25 %
inline constexpr RootLinearViscosityRow kVisvx2R13{0.00258467552, -0.0254503399};
// VISVX2 R123: R123.csv visc_vap0, -150 to 350 F (101 points), within 1.71 %
inline constexpr RootLinearViscosityRow kVisvx2R123{0.00209671479, -0.0239922654};

// The fitted spans (F) of the rows above.
inline constexpr std::array<FittedSpan, 33> kFittedSpans{{
    {Routine::VISLX, 1, -75, 185},
    {Routine::VISLX, 2, -215, 220},
    {Routine::VISLX, 9, -265, 75},
    {Routine::VISLX, 6, -170, -55},
    {Routine::VISLX, 14, -85, 265},
    {Routine::VISLX, 17, -190, 230},
    {Routine::VISLX, 18, -170, 210},
    {Routine::VISVX, 1, 30, 375},
    {Routine::VISVX, 2, -235, 220},
    {Routine::VISVX, 9, -170, 75},
    {Routine::VISVX, 14, -150, 350},
    {Routine::VISVX, 6, -170, 205},
    {Routine::CLX, 1, -155, 375},
    {Routine::CLX, 2, -240, 220},
    {Routine::CLX, 6, -170, 205},
    {Routine::CLX, 9, -270, 75},
    {Routine::CSGX, 1, 30, 375},
    {Routine::CSGX, 2, -235, 220},
    {Routine::CSGX, 6, -140, 205},
    {Routine::CSGX, 9, -170, 75},
    {Routine::CSGX, 17, 85, 265},
    {Routine::CSGX, 18, -170, 225},
    {Routine::VISLX2, 1, -105, 145},
    {Routine::VISLX2, 2, -20, 90},
    {Routine::VISLX2, 3, -240, 135},
    {Routine::VISLX2, 6, -15, 95},
    {Routine::VISLX2, 9, -100, -15},
    {Routine::VISVX2, 1, 30, 375},
    {Routine::VISVX2, 2, -110, 220},
    {Routine::VISVX2, 3, -135, 195},
    {Routine::VISVX2, 6, -115, 205},
    {Routine::VISVX2, 9, -170, 75},
    {Routine::VISVX2, 14, -150, 350},
}};
// clang-format on

} // namespace lnw::fluvap::transport
