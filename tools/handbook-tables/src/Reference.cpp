#include "Reference.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "tools/Csv.h"

namespace lnw::hbt {

namespace {

std::string axisText(double v) {
  std::ostringstream s;
  s << static_cast<long>(std::lround(v));
  return s.str();
}

} // namespace

std::vector<ReferenceEntry> readReference(const TableDef& def, const std::string& folder) {
  const std::string path = folder + "/" + def.reference;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string line;
  std::getline(in, line);
  std::map<std::string, std::size_t> col;
  const auto header = lnw::tools::SplitCsvLine(line);
  for (std::size_t i = 0; i < header.size(); ++i)
    col[header[i]] = i;
  auto column = [&](const std::string& name) {
    auto it = col.find(name);
    if (it == col.end()) throw std::runtime_error(path + ": no column " + name);
    return it->second;
  };

  std::vector<ReferenceEntry> out(static_cast<std::size_t>(def.count()));
  std::vector<bool> seen(out.size(), false);
  auto put = [&](int t, int size, int sh, const std::vector<std::string>& row,
                 const std::string& unrounded, const std::string& rounded,
                 const std::string& source) {
    if (t < 0 || size < 0 || size >= def.ns() || sh < 0)
      throw std::runtime_error(path + ": entry outside the table");
    const auto i = static_cast<std::size_t>(def.index(t, size, sh));
    out[i] = {std::stod(row.at(column(unrounded))), row.at(column(rounded)),
              row.at(column(source))};
    seen[i] = true;
  };

  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const auto row = lnw::tools::SplitCsvLine(line);
    if (def.isMinCap()) {
      const bool suction = def.kind == Kind::MinCapSuction;
      const double t =
          std::stod(row.at(column(suction ? "sat_suction_temp_F" : "sat_condensing_temp_F")));
      const double sh =
          std::stod(row.at(column(suction ? "suction_superheat_F" : "discharge_superheat_F")));
      int ti = -1, shi = -1;
      for (int k = 0; k < def.nt(); ++k)
        if (def.temps[static_cast<std::size_t>(k)] == t) ti = k;
      for (int k = 0; k < def.nsh(); ++k)
        if (def.superheats[static_cast<std::size_t>(k)] == sh) shi = k;
      put(ti, std::stoi(row.at(column("size_position"))), shi, row, "min_capacity_tons_unrounded",
          "min_capacity_tons", "source");
    } else if (def.kind == Kind::Liquid) {
      put(0, std::stoi(row.at(column("position"))), 0, row, "tons_unrounded", "tons", "source");
    } else {
      for (int k = 0; k < def.nt(); ++k) {
        const std::string t = axisText(def.temps[static_cast<std::size_t>(k)]);
        put(k, std::stoi(row.at(column("position"))), 0, row, "SST_" + t + "F_unrounded",
            "SST_" + t + "F", "source_" + t);
      }
    }
  }
  for (bool s : seen)
    if (!s) throw std::runtime_error(path + ": entries missing");
  return out;
}

} // namespace lnw::hbt
