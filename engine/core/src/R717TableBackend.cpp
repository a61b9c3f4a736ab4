#include "R717TableBackend.h"

#include "engine/R717SatTable.h"
#include "engine/RefrigerantCatalogue.h"

#include <cstddef>

namespace lnw::engine {

namespace {

// Key and value columns of one look-up.
enum class Column { Temperature, Pressure, Density };

float column(const R717SatRow& row, Column c) {
  switch (c) {
  case Column::Temperature:
    return row.Temperature;
  case Column::Pressure:
    return row.Pressure;
  default:
    return row.Density;
  }
}

// Linear look-up between the rows that bracket x (keys rise from row to row),
// computed in single precision; false when x lies outside the table.
bool lookUp(Column key, Column value, float x, float& result) {
  const auto& table = kR717SatTable;
  if (x < column(table.front(), key)) return false;
  std::size_t e = 0;
  while (e < table.size() && !(x <= column(table[e], key)))
    ++e;
  if (e == table.size()) return false;
  if (x == column(table[e], key)) {
    result = column(table[e], value);
    return true;
  }
  const float slope = (column(table[e], value) - column(table[e - 1], value)) /
                      (column(table[e], key) - column(table[e - 1], key));
  result = (x - column(table[e - 1], key)) * slope + column(table[e - 1], value);
  return true;
}

bool failed(double& dblOutVal, std::int32_t& lngErrCode, std::int32_t code) {
  dblOutVal = propservice::kFailedValue;
  lngErrCode = code;
  return false;
}

} // namespace

bool R717TableBackend::Calc(const std::string& /*sRefr*/, const std::string& sInProp1,
                            double dblInVal1, const std::string& sInProp2, double dblInVal2,
                            const std::string& sOutProp, double& dblOutVal,
                            std::int32_t& lngErrCode) {
  // The engine asks with single-precision values widened to double.
  const float x = static_cast<float>(dblInVal1);
  float result = 0.0f;
  if (sInProp1 == "TS" && sInProp2 == "H" && sOutProp == "P") {
    if (!lookUp(Column::Temperature, Column::Pressure, x, result))
      return failed(dblOutVal, lngErrCode, ERR_TEMP_RANGE);
    dblOutVal = result;
  } else if (sInProp1 == "P" && sInProp2 == "H" && sOutProp == "TS") {
    if (!lookUp(Column::Pressure, Column::Temperature, x, result))
      return failed(dblOutVal, lngErrCode, ERR_PRESSURE_RANGE);
    dblOutVal = result;
  } else if (sInProp1 == "T" && sInProp2 == "X" && dblInVal2 == 0.0 && sOutProp == "V") {
    if (!lookUp(Column::Temperature, Column::Density, x, result))
      return failed(dblOutVal, lngErrCode, ERR_TEMP_RANGE);
    // The table's densities are positive; their reciprocal in double
    // precision gives the density back exactly when rounded to single.
    dblOutVal = 1.0 / static_cast<double>(result);
  } else {
    return failed(dblOutVal, lngErrCode, 2044);
  }
  lngErrCode = 0;
  return true;
}

propservice::PropertyBackend* EngineBackend(std::string_view name) {
  // Stateless: one serves every caller.
  static R717TableBackend r717Table;
  return name == kR717TableBackend ? &r717Table : nullptr;
}

} // namespace lnw::engine
