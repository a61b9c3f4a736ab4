// The span and the saturated isobars of a pure refrigerant (Context::PureSpan
// and Context::SaturatedIsobars), which the state front end's bounds and line
// tests read: worked out from the correlations, or taken from the table that
// the build works out with the same code for every built-in refrigerant
// (linesgen/), value for value.
#pragma once

#include "Context.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lnw::fluvap {

// The span of the current pure refrigerant, number nref: the liquid and the
// saturation lines over the grid from the lowest liquid temperature to
// critical, and the vapour at 600 F and the least saturation pressure.
Context::PureSpan workOutPureSpan(int nref);
// The saturated isobars of the current pure refrigerant over the grid of its
// span (with the rows every 0.1 F over the last 5 F below critical); a
// vapour that the equation of state cannot give leaves its row's vapour
// unknown.
Context::SaturatedIsobars workOutPureIsobars(const Context::PureSpan& span);

// Each value of a span and of a set of isobars, in one order, as the bit
// patterns of its doubles (a flag as 0 or 1, the count of rows first).
std::vector<std::uint64_t> pureSpanBits(const Context::PureSpan& span);
std::vector<std::uint64_t> pureIsobarsBits(const Context::SaturatedIsobars& lines);
// The span and the isobars of nref from those bit patterns.
Context::PureSpan pureSpanFromBits(int nref, std::span<const std::uint64_t> bits);
Context::SaturatedIsobars pureIsobarsFromBits(int nref, std::span<const std::uint64_t> bits);

// The span and the isobars of a built-in pure refrigerant as the build
// worked them out (which wrote no diagnostic record: the program that writes
// the table stops where one would be).
struct BuiltInPureLines {
  int nref;
  std::span<const std::uint64_t> span;
  std::span<const std::uint64_t> isobars;
};
// Those of nref, or nullptr where the build kept none (they are worked out
// on the first request). Defined in the generated table (or in
// linesgen/NoBuiltInLines.cpp for the program that writes it).
const BuiltInPureLines* builtInPureLines(int nref);

} // namespace lnw::fluvap
