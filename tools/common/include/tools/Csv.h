// The fields of one line of a comma-separated file, as the developer tools
// read their reference data: no quoting; a trailing comma ends with an empty
// field.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace lnw::tools {

inline std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, ','))
    out.push_back(cell);
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

} // namespace lnw::tools
