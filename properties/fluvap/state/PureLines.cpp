/*
 * Flattens a span, or a list of isobar rows, into 64-bit words (a double as its bit pattern, an
 * int or flag as its value) so that two sets of lines can be compared bit for bit.
 */
#include "PureLines.h"

#include <bit>

namespace lnw::fluvap {

namespace {

// Collects the bit pattern of each member (a flag as 0 or 1).
struct Bits {
  std::vector<std::uint64_t> out;
  // The aggregate brackets add no word, so only the members' values, in declaration order, enter
  // the result.
  void open() {}
  void close() {}
  void operator()(double x) { out.push_back(std::bit_cast<std::uint64_t>(x)); }
  void operator()(int x) { out.push_back(static_cast<std::uint64_t>(x)); }
  void operator()(bool x) { out.push_back(x ? 1u : 0u); }
};

} // namespace

std::vector<std::uint64_t> pureSpanBits(const Context::PureSpan& span) {
  Bits bits;
  eachSpanMember(span, bits);
  return bits.out;
}

std::vector<std::uint64_t> pureIsobarsBits(std::span<const Context::SaturatedIsobars::Row> rows) {
  Bits bits;
  // The row count goes first, so lists of different lengths differ in their first word.
  bits(static_cast<int>(rows.size()));
  for (const Context::SaturatedIsobars::Row& r : rows)
    eachRowMember(r, bits);
  return bits.out;
}

} // namespace lnw::fluvap
