// The service's tests on the real libraries: one calculation and its result.
#pragma once

#include "propservice/clsRefr.h"

#include <cstdint>
#include <string>

namespace lnw::propservice::test {

struct Result {
  bool ok;
  double value;
  std::int32_t code;
};

// Calc on a fresh clsRefr.
inline Result calc(const std::string& name, const std::string& in1, double v1,
                   const std::string& in2, double v2, const std::string& out) {
  clsRefr refr;
  Result r{false, 0, -1};
  r.ok = refr.Calc(name, in1, v1, in2, v2, out, r.value, r.code);
  return r;
}

} // namespace lnw::propservice::test
