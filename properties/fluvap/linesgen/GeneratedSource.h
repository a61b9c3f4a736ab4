// What the programs that write the library's built-in tables share: the
// exact literal of a number and the writing of the source.
#pragma once

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace lnw::fluvap::generated {

// x as an exact hexadecimal floating literal with the suffix; a value that
// is not a finite number as kNaN or kInf (which the source defines).
inline std::string literal(double x, const char* suffix = "") {
  char b[48];
  if (std::isnan(x))
    std::snprintf(b, sizeof b, "%skNaN", std::signbit(x) ? "-" : "");
  else if (std::isinf(x))
    std::snprintf(b, sizeof b, "%skInf", x < 0 ? "-" : "");
  else
    std::snprintf(b, sizeof b, "%a%s", x, suffix);
  return b;
}

// Writes the source to path only when it changed, so that an unchanged
// table is not compiled again: 0, or 1 when it cannot be written.
inline int writeSource(const char* path, const std::string& text) {
  {
    std::ifstream old(path, std::ios::binary);
    std::ostringstream was;
    was << old.rdbuf();
    if (old && was.str() == text) return 0;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  return file.good() ? 0 : 1;
}

} // namespace lnw::fluvap::generated
