// The transport rows of the property library fitted to the reference data:
// which refrigerant and routine, which reference column, which form, and the
// header the library holds them in.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace lnw::transportfit {

struct Point {
  double t; // F
  double y;
};

// The points of one column of a reference file (T_F and the column), in the
// file's order; a row whose field is empty has no point.
std::vector<Point> readColumn(const std::filesystem::path& file, const std::string& column);

// Largest relative deviation allowed over a fitted span.
inline constexpr double kTolerance = 0.02;

// Fits every row to the reference files in `referenceDir` and returns the
// text of the library's header of fitted rows. One line a row (routine,
// refrigerant, source, span, points, largest deviation) goes to `summary`.
// Throws std::runtime_error when a file or column is missing or no span
// around a row's anchor fits within kTolerance.
std::string fitRows(const std::filesystem::path& referenceDir, std::ostream& summary);

} // namespace lnw::transportfit
