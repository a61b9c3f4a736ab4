// The request's memo of routines whose value is a function of the current
// refrigerant and their arguments alone (Context::Memo).
#pragma once

#include <bit>
#include <cstdint>

#include "Context.h"

namespace lnw::fluvap {

// The routines the memo keeps.
enum class Memoized : std::uint32_t {
  VolumeSingle,
  VolumeDouble,
  PressureSingle,
  PressureDouble,
  LiquidEnthalpy,
  VapourEnthalpy,
  VapourEntropy,
  LiquidEntropy,
  EnthalpyOnIsobar,
  EntropyOnIsobar,
  VapourSpecificHeat,
  LiquidSpecificHeat,
  LiquidSpecificHeatSingle,
  EnthalpySingle,
  EntropySingle,
  LatentHeatSingle,
  LiquidDensitySingle,
};

inline std::uint64_t bitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }
inline std::uint64_t bitsOf(float x) { return std::bit_cast<std::uint32_t>(x); }

// The value of routine what of the current refrigerant at the arguments
// whose bits are a and b: the memo's within the request, else compute()'s,
// kept (a compute() that throws keeps nothing).
template <class Compute>
double memoized(Memoized what, std::uint64_t a, std::uint64_t b, Compute compute) {
  Context::Memo& memo = ctx().memo;
  Context::Memo::Entry* const entries = memo.entries.get();
  if (entries == nullptr) return compute();
  const auto key =
      static_cast<std::uint32_t>(what) << 16 ^ static_cast<std::uint32_t>(ctx().nrefcur);
  // The arguments' bits mixed so that every bit moves the slot (a float
  // widened to double has its low 29 bits 0).
  std::uint64_t hash =
      (a ^ a >> 29) * 0x9E3779B97F4A7C15ull ^ (b ^ b >> 29) * 0xC2B2AE3D27D4EB4Full ^ key;
  hash ^= hash >> 32;
  hash *= 0xD6E8FEB86659FD93ull;
  Context::Memo::Entry& e = entries[(hash >> 32) % Context::Memo::kEntries];
  if (e.request == memo.request && e.key == key && e.a == a && e.b == b) return e.v;
  const double v = compute();
  e = {a, b, key, memo.request, v};
  return v;
}

} // namespace lnw::fluvap
