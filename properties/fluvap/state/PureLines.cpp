#include "PureLines.h"

#include <algorithm>
#include <bit>

namespace lnw::fluvap {

namespace {

// Every value of a span, in the order of the bit patterns: take(x) for each
// double and flag x.
template <class Span, class Take> void eachSpanValue(Span& span, Take take) {
  take(span.tlow);
  take(span.tcrit);
  for (auto& q : span.liquid) {
    take(q.t);
    take(q.v);
    take(q.h);
  }
  for (auto& q : span.saturated) {
    take(q.ts);
    take(q.vL);
    take(q.hL);
    take(q.hG);
    take(q.sL);
    take(q.cp);
    take(q.cpValid);
  }
  take(span.liquidRising);
  take(span.hHi);
  take(span.sHi);
  take(span.vHi);
}

// The same for a row of the isobars.
template <class Row, class Take> void eachRowValue(Row& r, Take take) {
  for (auto* x : {&r.ts, &r.vL, &r.hL, &r.hG, &r.sL, &r.vG, &r.sG, &r.cpL, &r.cpG})
    take(*x);
  for (auto* column : {&r.h, &r.v, &r.s})
    for (auto& x : *column)
      take(x);
}

// Writes each value's bit pattern.
struct Writer {
  std::vector<std::uint64_t>& out;
  void operator()(double x) const { out.push_back(std::bit_cast<std::uint64_t>(x)); }
  void operator()(bool x) const { out.push_back(x ? 1u : 0u); }
};

// Reads each value from its bit pattern, in turn; past the end, 0.
struct Reader {
  std::span<const std::uint64_t> bits;
  std::size_t next = 0;
  std::uint64_t take() { return next < bits.size() ? bits[next++] : 0u; }
  void operator()(double& x) { x = std::bit_cast<double>(take()); }
  void operator()(bool& x) { x = take() != 0u; }
};

} // namespace

std::vector<std::uint64_t> pureSpanBits(const Context::PureSpan& span) {
  std::vector<std::uint64_t> out;
  eachSpanValue(span, Writer{out});
  return out;
}

std::vector<std::uint64_t> pureIsobarsBits(const Context::SaturatedIsobars& lines) {
  std::vector<std::uint64_t> out;
  out.push_back(lines.rows.size());
  for (const Context::SaturatedIsobars::Row& r : lines.rows)
    eachRowValue(r, Writer{out});
  return out;
}

Context::PureSpan pureSpanFromBits(int nref, std::span<const std::uint64_t> bits) {
  Context::PureSpan span;
  span.nref = nref;
  Reader in{bits};
  eachSpanValue(span, [&in](auto& x) { in(x); });
  return span;
}

Context::SaturatedIsobars pureIsobarsFromBits(int nref, std::span<const std::uint64_t> bits) {
  Context::SaturatedIsobars lines;
  lines.nref = nref;
  Reader in{bits};
  // The count of rows, no more than the values that follow hold.
  constexpr std::size_t perRow = 9 + 3 * (Context::SaturatedIsobars::kVapourSteps + 1);
  const std::size_t rows = std::min<std::uint64_t>(in.take(), bits.size() / perRow);
  lines.rows.resize(rows);
  for (Context::SaturatedIsobars::Row& r : lines.rows)
    eachRowValue(r, [&in](auto& x) { in(x); });
  return lines;
}

} // namespace lnw::fluvap
