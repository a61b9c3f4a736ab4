// The input fields of a system record, in one table for every place that
// names them: the main window's entries (by their control names), the
// Systems columns that store them and the unit of their values; the report
// shows them from it.
#pragma once

#include "shell/modDataDef.h"

#include <array>
#include <cstdint>

namespace lnw::shell {

// The numeric inputs of a system record, in the order of their columns: the
// system's values, then those of the suction, discharge and liquid lines
// (their fittings apart).
enum class Entry {
  SysCap,
  SatSucTemp,
  SatCondTemp,
  MinSysCap,
  ManufacCharge,
  MfgChargeLen,
  SucMaxPresDrop,
  SucTotLineLen,
  SucVerRisLen,
  SucEquivLen,
  SucPressDrop,
  SucSatSucTemp,
  SucSupHeat,
  SucLiqTemp,
  DiscMaxPresDrop,
  DiscLineLen,
  DiscRiserLen,
  DiscEquivLen,
  DiscPressDrop,
  DiscSST,
  DiscSCT,
  DiscGSH,
  LiqMaxPD,
  LiqLineLen,
  LiqRiserLen,
  LiqVerDropLen,
  LiqEquivLen,
  LiqPressDrop,
  LiqSoleValves,
  LiqFiltDrier,
  LiqSightGlass,
  Count_
};
inline constexpr int kEntryCount = static_cast<int>(Entry::Count_);

// The fitting counts of every line, in the order of their columns.
enum class Fitting {
  LongRadiusH,
  LongRadiusV,
  StandardH,
  StandardV,
  StreetH,
  StreetV,
  BranchTees,
  ThruTeesNoReduction,
  ThruTeesQtrReduction,
  ThruTeesHalfReduction,
  GlobeValves,
  SwingCheckValves,
  LiftCheckValves,
  Count_
};
inline constexpr int kFittingCount = static_cast<int>(Fitting::Count_);

// The fittings in the order the engine takes them and the report lists
// them: the horizontal elbows, the vertical ones, then the tees and valves.
inline constexpr std::array<Fitting, kFittingCount> kEngineFittingOrder = {
    Fitting::LongRadiusH,
    Fitting::StandardH,
    Fitting::StreetH,
    Fitting::LongRadiusV,
    Fitting::StandardV,
    Fitting::StreetV,
    Fitting::BranchTees,
    Fitting::ThruTeesNoReduction,
    Fitting::ThruTeesQtrReduction,
    Fitting::ThruTeesHalfReduction,
    Fitting::GlobeValves,
    Fitting::SwingCheckValves,
    Fitting::LiftCheckValves};

// Whether a fitting is counted in a line's riser (the vertical elbows).
constexpr bool IsRiserFitting(Fitting f) {
  return f == Fitting::LongRadiusV || f == Fitting::StandardV || f == Fitting::StreetV;
}

// An entry of the record: its control, its column, the unit of its value
// (UNIT_COUNT for a whole number) and its field, a number or a count, to
// change and to read.
struct EntryField {
  const char* control;
  const char* column;
  std::int32_t unit;
  float* (*number)(SystemData&);
  std::int16_t* (*count)(SystemData&);
  const float* (*readNumber)(const SystemData&);
  const std::int16_t* (*readCount)(const SystemData&);
};
const EntryField& FieldOf(Entry e);

// A fitting of every line: the control array of the line tabs (indexed 0
// suction, 1 discharge, 2 liquid), the column of each line and its field in
// the suction and discharge records and in the liquid record.
struct FittingField {
  const char* control;
  std::array<const char*, 3> columns;
  std::int16_t SysDataLine::*line;
  std::int16_t SysDataLiquid::*liquid;
};
const FittingField& FieldOf(Fitting f);

// The line of an entry: 0 suction, 1 discharge, 2 liquid; -1 for the
// system's values.
int EntryLine(Entry e);
// The record's value of an entry (a count as a float).
float EntryValue(const SystemData& record, Entry e);
// A fitting count of line 0 (suction), 1 (discharge) or 2 (liquid).
std::int16_t& FittingCount(SystemData& record, int line, Fitting f);
std::int16_t FittingCount(const SystemData& record, int line, Fitting f);

} // namespace lnw::shell
