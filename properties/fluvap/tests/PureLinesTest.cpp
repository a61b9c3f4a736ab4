// The table of the built-in pure refrigerants' spans and saturated isobars,
// written when the library is built, holds what the library works out for
// each, bit for bit (the isobars that the lines of a request's usual starts
// follow too), and a request keeps them from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "Context.h"
#include "PureLines.h"
#include "TestSupport.h"

namespace {

using namespace lnw::fluvap;
using namespace lnw::fluvap::test;

// "" when the bit patterns are the same; else the first that differs.
std::string firstDifference(std::span<const std::uint64_t> got,
                            std::span<const std::uint64_t> fresh) {
  if (got.size() != fresh.size())
    return std::to_string(got.size()) + " values, worked out " + std::to_string(fresh.size());
  for (std::size_t k = 0; k < got.size(); ++k)
    if (got[k] != fresh[k]) {
      char b[96];
      std::snprintf(b, sizeof b, "value %zu: %016llx, worked out %016llx", k,
                    static_cast<unsigned long long>(got[k]),
                    static_cast<unsigned long long>(fresh[k]));
      return b;
    }
  return "";
}

TEST(BuiltInLines, EachRefrigerantsSpanAndIsobarsAreThoseWorkedOutAfresh) {
  int built = 0;
  for (int n = 1; n <= kPureCount; ++n) {
    const BuiltInPureLines* b = builtInPureLines(n);
    if (!coefficientsSupplied(n)) {
      EXPECT_EQ(b, nullptr) << n;
      continue;
    }
    std::string name = pureName(n);
    name.erase(name.find_last_not_of(' ') + 1);
    ASSERT_NE(b, nullptr) << name;
    ++built;
    // A request of V with a negative SPH (bounded by the isobars) loads the
    // refrigerant and keeps its span and isobars.
    resetContext();
    const StateValues s = stateOf(name, "TS", "X", 0.0f, 0.5f);
    StateValues got{};
    EXPECT_TRUE(answer(name, "V", "SPH", at(s, kV), at(s, kSPH), got)) << name;
    const Context& c = ctx();
    ASSERT_EQ(c.pureSpans.size(), 1u) << name;
    ASSERT_EQ(c.saturatedIsobars.size(), 1u) << name;
    EXPECT_EQ(c.pureSpans.front().nref, n);
    EXPECT_EQ(c.saturatedIsobars.front().nref, n);
    // Worked out afresh.
    const Context::PureSpan span = workOutPureSpan(n);
    const std::vector<std::uint64_t> spanBits = pureSpanBits(span);
    const std::vector<std::uint64_t> isobarBits = pureIsobarsBits(workOutPureIsobars(span).rows());
    EXPECT_EQ(firstDifference(pureSpanBits(*b->span), spanBits), "")
        << name << ": the table's span";
    EXPECT_EQ(firstDifference(pureIsobarsBits(b->isobars), isobarBits), "")
        << name << ": the table's isobars";
    EXPECT_EQ(firstDifference(pureSpanBits(*c.pureSpans.front().span), spanBits), "")
        << name << ": the kept span";
    EXPECT_EQ(firstDifference(pureIsobarsBits(c.saturatedIsobars.front().rows()), isobarBits), "")
        << name << ": the kept isobars";
  }
  EXPECT_EQ(built, kPureCount - 1);
}

} // namespace
