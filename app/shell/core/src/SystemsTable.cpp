#include "shell/SystemsTable.h"

#include "engine/RefrigerantCatalogue.h"
#include "shell/RecordFields.h"

#include <cmath>
#include <string_view>

namespace lnw::shell {
namespace {

ColumnRef columnOf(SystemData& d, Entry e) {
  const EntryField& field = FieldOf(e);
  if (field.number != nullptr) return {field.column, field.number(d)};
  return {field.column, field.count(d)};
}

} // namespace

std::vector<ColumnRef> LineInputColumns(SystemData& d) {
  // Each line's entries, then its fittings.
  std::vector<ColumnRef> c;
  for (int line = 0; line < 3; ++line) {
    for (int e = 0; e < kEntryCount; ++e)
      if (EntryLine(static_cast<Entry>(e)) == line) c.push_back(columnOf(d, static_cast<Entry>(e)));
    for (int f = 0; f < kFittingCount; ++f) {
      const auto fitting = static_cast<Fitting>(f);
      c.push_back({FieldOf(fitting).columns[static_cast<std::size_t>(line)],
                   &FittingCount(d, line, fitting)});
    }
  }
  return c;
}

std::vector<ColumnRef> SystemValueColumns(SystemData& d) {
  SysDataSystem& s = d.System;
  std::vector<ColumnRef> c = {{"nSuctionLineUsed", &s.nSuctionLineUsed},
                              {"nDischargeLineUsed", &s.nDischargeLineUsed},
                              {"nLiquidLineUsed", &s.nLiquidLineUsed}};
  for (Entry e : {Entry::SysCap, Entry::SatSucTemp, Entry::SatCondTemp, Entry::MinSysCap})
    c.push_back(columnOf(d, e));
  c.push_back({"nCalculateCharge", &s.nCalculateCharge});
  for (Entry e : {Entry::ManufacCharge, Entry::MfgChargeLen})
    c.push_back(columnOf(d, e));
  return c;
}

std::vector<ColumnRef> SystemInputColumns(SystemData& d) {
  SysDataSystem& s = d.System;
  std::vector<ColumnRef> c = {{"sSystemName", &s.sSystemName},
                              {"nRefrigTypeIndex", &s.nRefrigTypeIndex},
                              {"nPipeSizingMethod", &s.nPipeSizingMethod},
                              {"nPipeMaterialIndex", &s.nPipeMaterialIndex}};
  const auto values = SystemValueColumns(d);
  c.insert(c.end(), values.begin(), values.end());
  const auto lines = LineInputColumns(d);
  c.insert(c.end(), lines.begin(), lines.end());
  return c;
}

std::vector<ColumnRef> SystemResultColumns(SystemData& d) {
  SysDataLineRes& s = d.SuctionRes;
  SysDataLineRes& r = d.DischargeRes;
  SysDataLiquidRes& q = d.LiquidRes;
  return {{"nSuctionHorizPipeSizeIdx", &s.nHorizPipeSizeIdx},
          {"nSuctionVertAPipeSizeIdx", &s.nVertAPipeSizeIdx},
          {"nSuctionVertBPipeSizeIdx", &s.nVertBPipeSizeIdx},
          {"fSuctionHorizPDTemp", &s.fHorizPDTemp},
          {"fSuctionHorizPDPress", &s.fHorizPDPress},
          {"fSuctionMinOECap", &s.fMinOECap},
          {"fSuctionVertAPDTemp", &s.fVertAPDTemp},
          {"fSuctionVertAPDPress", &s.fVertAPDPress},
          {"fSuctionVertBPDTemp", &s.fVertBPDPress},
          {"fSuctionTotalPDTemp", &s.fTotalPDTemp},
          {"fSuctionTotalPDPress", &s.fTotalPDPress},
          {"nDischargeHorizPipeSizeIdx", &r.nHorizPipeSizeIdx},
          {"nDischargeVertAPipeSizeIdx", &r.nVertAPipeSizeIdx},
          {"nDischargeVertBPipeSizeIdx", &r.nVertBPipeSizeIdx},
          {"fDischargeHorizPDTemp", &r.fHorizPDTemp},
          {"fDischargeHorizPDPress", &r.fHorizPDPress},
          {"fDischargeMinOECap", &r.fMinOECap},
          {"fDischargeVertAPDTemp", &r.fVertAPDTemp},
          {"fDischargeVertAPDPress", &r.fVertAPDPress},
          {"fDischargeVertBPDTemp", &r.fVertBPDTemp},
          {"fDischargeVertBPDPress", &r.fVertBPDPress},
          {"fDischargeTotPDTemp", &r.fTotalPDTemp},
          {"fDischargeTotPDPress", &r.fTotalPDPress},
          {"nLiquidHorizPipeSizeIdx", &q.nLiquidHorizPipeSizeIdx},
          {"fLiquidHorizPDTemp", &q.fLiquidHorizPDTemp},
          {"fLiquidHorizPDPress", &q.fLiquidHorizPDPress},
          {"fLiquidRequiredSubCooling", &q.fLiquidRequiredSubCooling},
          {"fLiquidTotalPDTemp", &q.fLiquidTotalPDTemp},
          {"fLiquidTotalPDPress", &q.fLiquidTotalPDPress}};
}

namespace {

bool inDomain(std::string_view column, std::int16_t v) {
  if (column == "nRefrigTypeIndex") return engine::FindRefrigerant(v) != nullptr;
  if (column == "nPipeSizingMethod" || column == "nPipeMaterialIndex") return v == 0 || v == 1;
  if (column.ends_with("LineUsed") || column == "nCalculateCharge" || column == "nUserModified" ||
      column == "nResultsDirty")
    return v == kTrue16 || v == kFalse16;
  if (column.ends_with("PipeSizeIdx"))
    return (v >= 0 && v <= kLargestPipeSize) || v == PIPE_SIZE_NONE;
  return v >= 0; // fitting counts
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Inputs that measure an amount (capacity, length, drop, charge) are never
// negative.
bool isAmount(std::string_view column) {
  return contains(column, "Capacity") || contains(column, "Length") || contains(column, "MaxLPD") ||
         contains(column, "PDrop") || contains(column, "VerticalDrop") || column == "fMfgCharge";
}

bool inDomain(std::string_view column, float v, bool input) {
  if (!std::isfinite(v)) return false;
  if (!input) return true; // results are recomputed from the inputs
  if (std::fabs(v) > kLargestInput) return false;
  return !isAmount(column) || v >= 0.0f;
}

std::optional<DomainFault> firstFault(const std::vector<ColumnRef>& columns, bool inputs) {
  for (const ColumnRef& c : columns) {
    if (const auto* n = std::get_if<std::int16_t*>(&c.field)) {
      if (!inDomain(c.column, **n)) return DomainFault{c.column, static_cast<double>(**n)};
    } else if (const auto* f = std::get_if<float*>(&c.field)) {
      if (!inDomain(c.column, **f, inputs)) return DomainFault{c.column, static_cast<double>(**f)};
    }
  }
  return std::nullopt;
}

} // namespace

std::optional<DomainFault> SystemDomainFault(const SystemData& record) {
  SystemData d = record; // the column lists point into a record of their own
  if (auto fault = firstFault(SystemInputColumns(d), true)) return fault;
  std::vector<ColumnRef> columns = SystemResultColumns(d);
  columns.push_back({kSuctionVertBSatTempColumn, &d.SuctionRes.fVertBPDTemp});
  columns.push_back({"nUserModified", &d.Flags.nUserModified});
  if (d.Flags.nResultsDirty != -1.0f && d.Flags.nResultsDirty != 0.0f)
    return DomainFault{"nResultsDirty", static_cast<double>(d.Flags.nResultsDirty)};
  return firstFault(columns, false);
}

std::optional<DomainFault> PreferencesDomainFault(const ProjectPrefs& p) {
  for (const auto& [column, value] :
       {std::pair<const char*, std::int16_t>{"nR22Method", p.nR22Method},
        {"nR134aMethod", p.nR134aMethod},
        {"nR410aMethod", p.nR410aMethod},
        {"nR717Method", p.nR717Method}})
    if (value != 0 && value != 1) return DomainFault{column, static_cast<double>(value)};
  if (p.nDoubleRiserConfig < 0 || p.nDoubleRiserConfig > 2)
    return DomainFault{"nDoubleRiserConfig", static_cast<double>(p.nDoubleRiserConfig)};
  return std::nullopt;
}

} // namespace lnw::shell
