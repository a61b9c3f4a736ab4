#include "shell/SystemsTable.h"

#include "engine/RefrigerantCatalogue.h"

#include <cmath>
#include <string_view>

namespace lnw::shell {
namespace {

void addLine(std::vector<ColumnRef>& c, SysDataLine& l, bool suction) {
  if (suction) {
    c.insert(c.end(), {{"fSuctionMaxLPD", &l.fMaxLPD},
                       {"fSuctionLineLength", &l.fLineLength},
                       {"fsuctionRiserLength", &l.fRiserLength},
                       {"fSuctionEqLength", &l.fEqLength},
                       {"fSuctionPDrop", &l.fPDrop},
                       {"fSuctionMinSST", &l.fMinSST},
                       {"fSuctionSuperheat", &l.fMinSHorSCT},
                       {"fSuctionLiquidTemp", &l.fLiqTempOrGSH},
                       {"nSuction90LRHorizontal", &l.n90LRHorizontal},
                       {"nSuction90LRVertical", &l.n90LRVertical},
                       {"nSuction90StdHorizontal", &l.n90StdHorizontal},
                       {"nSuction90StdVertical", &l.n90StdVertical},
                       {"nSuction90StHorizontal", &l.n90StHorizontal},
                       {"nSuction90StVertical", &l.n90StVertical},
                       {"nSuctionBranchT", &l.nBranchT},
                       {"nSuctionThruTNR", &l.nThruTNR},
                       {"nSuctionThruT25", &l.nThruT25},
                       {"nSuctionThruT50", &l.nThruT50},
                       {"nSuctionGV", &l.nGV},
                       {"nSuctionSCV", &l.nSCV},
                       {"nSuctionLCV", &l.nLCV}});
  } else {
    c.insert(c.end(), {{"fDischargeMaxLPD", &l.fMaxLPD},
                       {"fDischargeLineLength", &l.fLineLength},
                       {"fDischargeRiserLength", &l.fRiserLength},
                       {"fDischargeEqLength", &l.fEqLength},
                       {"fDischargePDrop", &l.fPDrop},
                       {"fDischargeMinSST", &l.fMinSST},
                       {"fDischargeMinSCT", &l.fMinSHorSCT},
                       {"fDischargeMinGSH", &l.fLiqTempOrGSH},
                       {"nDischarge90LRHorizontal", &l.n90LRHorizontal},
                       {"nDischarge90LRVertical", &l.n90LRVertical},
                       {"nDischarge90StdHorizontal", &l.n90StdHorizontal},
                       {"nDischarge90StdVertical", &l.n90StdVertical},
                       {"nDischarge90StHorizontal", &l.n90StHorizontal},
                       {"nDischarge90StVertical", &l.n90StVertical},
                       {"nDischargeBranchT", &l.nBranchT},
                       {"nDischargeThruTNR", &l.nThruTNR},
                       {"nDischargeThru25", &l.nThruT25},
                       {"nDischargeThru50", &l.nThruT50},
                       {"nDischargeGV", &l.nGV},
                       {"nDischargeSCV", &l.nSCV},
                       {"nDischargeLCV", &l.nLCV}});
  }
}

} // namespace

std::vector<ColumnRef> LineInputColumns(SystemData& d) {
  std::vector<ColumnRef> c;
  addLine(c, d.Suction, true);
  addLine(c, d.Discharge, false);
  SysDataLiquid& q = d.Liquid;
  c.insert(c.end(), {{"fLiquidMaxLPD", &q.fLiquidMaxLPD},
                     {"fLiquidLineLength", &q.fLiquidLineLength},
                     {"fLiquidRiserLength", &q.fLiquidRiserLength},
                     {"fLiquidVerticalDrop", &q.fLiquidVerticalDrop},
                     {"fLiquidEqLength", &q.fLiquidEqLength},
                     {"fLiquidPDrop", &q.fLiquidPDrop},
                     {"nLiquidSV", &q.nLiquidSV},
                     {"nLiquidFD", &q.nLiquidFD},
                     {"nLiquidSG", &q.nLiquidSG},
                     {"nLiquid90LRHorizontal", &q.nLiquid90LRHorizontal},
                     {"nLiquid90LRVertical", &q.nLiquid90LRVertical},
                     {"nLiquid90StdHorizontal", &q.nLiquid90StdHorizontal},
                     {"nLiquid90StdVertical", &q.nLiquid90StdVertical},
                     {"nLiquid90StHorizontal", &q.nLiquid90StHorizontal},
                     {"nLiquid90StVertical", &q.nLiquid90StVertical},
                     {"nLiquidBranchT", &q.nLiquidBranchT},
                     {"nLiquidThruTNR", &q.nLiquidThruTNR},
                     {"nLiquidThruT25", &q.nLiquidThruT25},
                     {"nLiquidThruT50", &q.nLiquidThruT50},
                     {"nLiquidGV", &q.nLiquidGV},
                     {"nLiquidSCV", &q.nLiquidSCV},
                     {"nLiquidLCV", &q.nLiquidLCV}});
  return c;
}

std::vector<ColumnRef> SystemValueColumns(SystemData& d) {
  SysDataSystem& s = d.System;
  return {{"nSuctionLineUsed", &s.nSuctionLineUsed},
          {"nDischargeLineUsed", &s.nDischargeLineUsed},
          {"nLiquidLineUsed", &s.nLiquidLineUsed},
          {"fSystemCapacity", &s.fSystemCapacity},
          {"fSystemSST", &s.fSystemSST},
          {"fSystemSCT", &s.fSystemSCT},
          {"fMinSystemCapacity", &s.fMinSystemCapacity},
          {"nCalculateCharge", &s.nCalculateCharge},
          {"fMfgCharge", &s.fMfgCharge},
          {"fMfgChargeLineLength", &s.fMfgChargeLineLength}};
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
