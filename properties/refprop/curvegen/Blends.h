// The blends whose mixtures' bubble and dew curves are built in: their
// components' fluid files and the mole fractions of their nominal
// compositions, as the callers pass them.
#pragma once

#include <vector>

namespace lnw::refprop::curvegen {

struct Blend {
  const char* name;
  std::vector<const char*> files; // fluid files without ".fld"
  std::vector<double> x;
};

inline const std::vector<Blend>& blends() {
  static const std::vector<Blend> list = {
      {"R-410A", {"r32", "r125"}, {0.697616, 0.302384}},
      {"R-404A", {"r125", "r143a", "r134a"}, {0.35781678, 0.60391922, 0.03826400}},
      {"R-407C", {"r32", "r125", "r134a"}, {0.381109, 0.179559, 0.439332}},
      {"R-507A", {"r125", "r143a"}, {0.41184, 0.58816}},
  };
  return list;
}

} // namespace lnw::refprop::curvegen
