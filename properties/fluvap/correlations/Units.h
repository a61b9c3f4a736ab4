// Unit conversions and reference values shared by the correlations. Each is
// the value the forms were fitted with; a form that works with another
// offset says so where it uses it.
#pragma once

namespace lnw::fluvap {

// Absolute temperature: R = F + kRankineOffset, K = R / kRankinePerKelvin.
inline constexpr double kRankineOffset = 459.67;
inline constexpr double kRankinePerKelvin = 1.8;
// Temperature in K of a temperature in F.
inline constexpr double kelvinOf(double t) { return (t + kRankineOffset) / kRankinePerKelvin; }

// Specific volume: ft3/lb per m3/kg (likewise lb/ft3 per kg/m3).
inline constexpr double kFt3LbPerM3Kg = 16.01846;
// Pressure: psia per kPa.
inline constexpr double kPsiaPerKPa = 0.1450377;
// Specific energy and entropy: Btu/lb per kJ/kg, Btu/lb-R per kJ/kg-K.
inline constexpr double kBtuLbPerKJKg = 0.4299226;
inline constexpr double kBtuLbRPerKJKgK = 0.2388459;
// Molar gas constant, J/mol-K.
inline constexpr double kGasConstant = 8.314471;

} // namespace lnw::fluvap
