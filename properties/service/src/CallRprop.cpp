// R-410a through the property library's Rprop.
#include "Binding.h"
#include "Conversions.h"
#include "Service.h"
#include "fluvap/Rprop.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <mutex>
#include <vector>

namespace lnw::propservice {

namespace {

// Slot of Rprop among the property library's bound routines.
constexpr std::size_t kRpropSlot = 0;

// A writable copy of a text, blank-padded to at least `minimum` characters:
// Rprop rewrites its texts in place over 12 (name) and 8 (code) characters.
std::vector<char> buffer(const std::string& text, std::size_t minimum) {
  std::vector<char> b(std::max(text.size(), minimum) + 1, ' ');
  text.copy(b.data(), text.size());
  b.back() = '\0';
  return b;
}

std::int32_t textLength(const std::string& text) {
  if (text.size() > 32767) raise(kErrOverflow, units::kSource);
  return static_cast<std::int32_t>(text.size());
}

std::mutex rpropMutex;

bool fail(double& dblOutVal, std::int32_t& lngErrCode, std::int32_t code) {
  dblOutVal = kFailedValue;
  lngErrCode = code;
  return false;
}

} // namespace

bool callRprop(const std::string& sRefr, const std::string& sInProp1, double dblInVal1,
               const std::string& sInProp2, double dblInVal2, const std::string& sOutProp,
               double& dblOutVal, std::int32_t& lngErrCode) {
  float pval[3] = {checked::toFloat(dblInVal1, units::kSource),
                   checked::toFloat(dblInVal2, units::kSource), 0.0f};
  const std::int32_t l1 = textLength(sRefr), l2 = textLength(sInProp1), l3 = textLength(sInProp2),
                     l4 = textLength(sOutProp);
  auto name = buffer(sRefr, 12);
  auto giv1 = buffer(sInProp1, 8), giv2 = buffer(sInProp2, 8), want = buffer(sOutProp, 8);
  try {
    auto rprop = fluvapLibrary().routine<decltype(&::Rprop)>(kRpropSlot, "Rprop");
    // The property library keeps one context for the whole process: one call
    // at a time, from whichever thread.
    std::lock_guard lock(rpropMutex);
    rprop(name.data(), giv1.data(), giv2.data(), want.data(), l1, l2, l3, l4, pval);
  } catch (const std::exception&) {
    return fail(dblOutVal, lngErrCode, 2040);
  }
  // A floating-point fault left pending by the library is discarded.
  std::feclearexcept(FE_ALL_EXCEPT);

  const float result = pval[2];
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(result);
  if (std::isinf(result)) return fail(dblOutVal, lngErrCode, result < 0 ? 2016 : 2017);
  if (bits == 0xFFC00000u) return fail(dblOutVal, lngErrCode, 2018);
  if (bits == 0x7FC00000u) return fail(dblOutVal, lngErrCode, 2019);
  if (std::isnan(result) && (bits & 0x80000000u) == 0 && (bits & 0x00400000u) != 0)
    return fail(dblOutVal, lngErrCode, 2020);
  if (std::isnan(result) || result == lnw::fluvap::kRpropErrorValue)
    return fail(dblOutVal, lngErrCode, 2038);
  // The library's answer to a wanted code it does not know is no value.
  if (result == lnw::fluvap::kRpropUnknownWanted) return fail(dblOutVal, lngErrCode, 2039);
  dblOutVal = static_cast<double>(result);
  lngErrCode = 0;
  return true;
}

} // namespace lnw::propservice
