// The span and the saturated isobars of a pure refrigerant (Context::PureSpan
// and Context::SaturatedIsobars), which the state front end's bounds and line
// tests read: worked out from the correlations, or, for every built-in
// refrigerant, taken from the table that the build works out with the same
// code (linesgen/), value for value.
#pragma once

#include "Context.h"

#include <cstdint>
#include <span>
#include <vector>

namespace lnw::fluvap {

// The span of the current pure refrigerant, number nref: the liquid and the
// saturation lines over the grid from the lowest liquid temperature to
// critical, and the vapour at 600 F and the least saturation pressure.
Context::PureSpan workOutPureSpan(int nref);
// The saturated isobars of the current pure refrigerant over the grid of its
// span (with the rows every 0.1 F over the last 5 F below critical), held in
// the result; a vapour that the equation of state cannot give leaves its
// row's vapour unknown.
Context::SaturatedIsobars workOutPureIsobars(const Context::PureSpan& span);

// The span and the isobars of a built-in pure refrigerant as the build worked
// them out (which wrote no diagnostic record: the program that writes the
// table stops where one would be).
struct BuiltInPureLines {
  int nref;
  const Context::PureSpan* span;
  std::span<const Context::SaturatedIsobars::Row> isobars;
};
// Those of nref, or nullptr where the build kept none (they are worked out
// on the first requests). Defined in the generated table (or in
// linesgen/NoBuiltInLines.cpp for the program that writes it).
const BuiltInPureLines* builtInPureLines(int nref);

// Every member of a span and of a row of the isobars in the order of their
// declaration, for the table's initialisers and the bit-for-bit comparison:
// take(x) for each number and flag, take.open() and take.close() around each
// aggregate.
template <class Span, class Take> void eachSpanMember(Span& span, Take& take) {
  take.open();
  take(span.nref);
  take(span.tlow);
  take(span.tcrit);
  // A std::array of aggregates: its array within one more pair.
  take.open();
  take.open();
  for (auto& q : span.liquid) {
    take.open();
    take(q.t);
    take(q.v);
    take(q.h);
    take(q.s);
    take.close();
  }
  take.close();
  take.close();
  take.open();
  take.open();
  for (auto& q : span.saturated) {
    take.open();
    for (auto* x : {&q.ts, &q.vL, &q.hL, &q.hG, &q.sL, &q.cp})
      take(*x);
    take(q.cpValid);
    take.close();
  }
  take.close();
  take.close();
  take(span.liquidRising);
  take(span.hHi);
  take(span.sHi);
  take(span.vHi);
  take.close();
}

template <class Row, class Take> void eachRowMember(Row& r, Take& take) {
  take.open();
  for (auto* x : {&r.ts, &r.vL, &r.hL, &r.hG, &r.sL, &r.vG, &r.sG, &r.cpL, &r.cpG})
    take(*x);
  for (auto* column : {&r.h, &r.v, &r.s}) {
    take.open();
    for (auto& x : *column)
      take(x);
    take.close();
  }
  take.close();
}

// The bit patterns of every member of a span, and of the rows of isobars.
std::vector<std::uint64_t> pureSpanBits(const Context::PureSpan& span);
std::vector<std::uint64_t> pureIsobarsBits(std::span<const Context::SaturatedIsobars::Row> rows);

} // namespace lnw::fluvap
