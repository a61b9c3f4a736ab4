/*
 * Lists the database columns of a system record, each paired with a pointer into a SystemData, and
 * uses those lists to check and repair records read from storage. The pointers in a list refer to
 * the record it was built from, so a list is valid only while that record lives. For another
 * record the list has to be built again. InputFault and SystemDomainFault report the first value
 * outside its allowed range. MakeUsable normalises codes and flags, then either clears the results
 * or marks them dirty when they may not match the inputs.
 */
#include "shell/SystemsTable.h"

#include "engine/RefrigerantCatalogue.h"
#include "project/ProjectCommands.h"
#include "shell/EngineInputs.h"
#include "shell/RecordFields.h"

#include <cmath>
#include <string_view>

namespace lnw::shell {
namespace {

// Picks the float or 16-bit pointer according to which accessor the entry has; each entry has
// exactly one kind.
ColumnRef columnOf(SystemData& d, Entry e) {
  const EntryField& field = FieldOf(e);
  if (field.number != nullptr) return {field.column, field.number(d)};
  return {field.column, field.count(d)};
}

} // namespace

std::vector<ColumnRef> LineInputColumns(SystemData& d) {
  // Each line's entries, then its fittings.
  std::vector<ColumnRef> c;
  // Goes through suction, discharge and liquid in turn. For each line it lists that line's entries
  // in enumeration order, then every fitting's column for that line. System entries, with
  // EntryLine -1, never appear here.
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
  // The order is the three line-used flags, the four system values, the charge flag, then the two
  // charge entries; SystemInputColumns puts these after the name and the three codes.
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

// Points only into the result structs; these columns are not inputs, so InputFault never checks
// them.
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

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Inputs that measure an amount (capacity, length, drop, charge) are never
// negative.
bool isAmount(std::string_view column) {
  // Matches by substring of the column name; for example, fSuctionLineLength contains Length and
  // fDischargeMaxLPD contains MaxLPD. Only fMfgCharge is matched by its full name.
  return contains(column, "Capacity") || contains(column, "Length") || contains(column, "MaxLPD") ||
         contains(column, "PDrop") || contains(column, "VerticalDrop") || column == "fMfgCharge";
}

bool isFlag(std::string_view column) {
  return column.ends_with("LineUsed") || column == "nCalculateCharge";
}

// A flag as the program keeps it: any value other than 0 is true.
void keepFlag(std::int16_t& flag) {
  // Any other value, for example 1 or -5, becomes kTrue16; kFalse16 stays as it is.
  if (flag != kFalse16) flag = kTrue16;
}

// Whether every pipe size of the record's results is one of the sizes
// (0 to kLargestPipeSize) or none.
bool sizesInDomain(const SystemData& d) {
  // Checks the result sizes of all three lines; PIPE_SIZE_NONE passes even though it lies outside
  // 0 to kLargestPipeSize.
  for (int line = 0; line < 3; ++line)
    for (const std::int16_t v : RecordSizes(d, line))
      if ((v < 0 || v > kLargestPipeSize) && v != PIPE_SIZE_NONE) return false;
  return true;
}

// Whether a line sized without its riser inputs (RiserInputsTaken) holds
// riser elbows all the same. Builds before this one gave them to the
// engine, so results stored with them may not be those a calculation of the
// entries gives now.
bool hiddenRiserInputsHeld(const SystemData& d) {
  for (int line = 0; line < 2; ++line) {
    if (RiserInputsTaken(d.System.nRefrigTypeIndex, line) || !LineSized(d, line)) continue;
    for (int f = 0; f < kFittingCount; ++f)
      if (IsRiserFitting(static_cast<Fitting>(f)) &&
          FittingCount(d, line, static_cast<Fitting>(f)) != 0)
        return true;
  }
  return false;
}

} // namespace

std::optional<DomainFault> SystemDomainFault(const SystemData& d) {
  // Only the refrigerant index is checked; an index the catalogue does not know is reported with
  // its value.
  if (engine::FindRefrigerant(d.System.nRefrigTypeIndex) == nullptr)
    return DomainFault{"nRefrigTypeIndex", static_cast<double>(d.System.nRefrigTypeIndex)};
  return std::nullopt;
}

std::optional<DomainFault> InputFault(const SystemData& record) {
  SystemData d = record; // the column lists point into a record of their own
  // Working on the copy lets the const record be checked through the mutable column lists without
  // changing it. The first fault in column order is returned.
  for (const ColumnRef& c : SystemInputColumns(d)) {
    const std::string_view column = c.column;
    if (const auto* f = std::get_if<float*>(&c.field)) {
      const float v = **f;
      // A float fails when its magnitude exceeds kLargestInput, or when it is a negative amount.
      // For example, a length of -1 fails, while a temperature of -40 passes if it is within
      // kLargestInput.
      if (std::fabs(v) > kLargestInput || (isAmount(column) && v < 0.0f))
        return DomainFault{c.column, static_cast<double>(v)};
    } else if (const auto* n = std::get_if<std::int16_t*>(&c.field)) {
      // The counts: every 16-bit input but the codes and flags.
      const bool code = column == "nRefrigTypeIndex" || column == "nPipeSizingMethod" ||
                        column == "nPipeMaterialIndex" || isFlag(column);
      // Codes and flags are skipped, so a negative code or flag passes this check.
      if (!code && **n < 0) return DomainFault{c.column, static_cast<double>(**n)};
    }
  }
  return std::nullopt;
}

void MakeUsable(SystemData& d) {
  SysDataSystem& s = d.System;
  // With an unknown refrigerant, the sizing method and pipe material are left as stored.
  if (const engine::RefrigerantInfo* info = engine::FindRefrigerant(s.nRefrigTypeIndex)) {
    // Only 0 and 1 are kept; any other value takes the refrigerant's default.
    if (s.nPipeSizingMethod != 0 && s.nPipeSizingMethod != 1)
      s.nPipeSizingMethod = info->SizingMethod;
    if (s.nPipeMaterialIndex != 0 && s.nPipeMaterialIndex != 1)
      s.nPipeMaterialIndex = info->PipeMaterial;
  }
  for (std::int16_t* flag : {&s.nSuctionLineUsed, &s.nDischargeLineUsed, &s.nLiquidLineUsed,
                             &s.nCalculateCharge, &d.Flags.nUserModified})
    keepFlag(*flag);
  // nResultsDirty is a float; any nonzero value is set to -1.
  if (d.Flags.nResultsDirty != 0.0f) d.Flags.nResultsDirty = -1.0f;
  // Out-of-range sizes cause the results to be cleared. Otherwise the results are kept but marked
  // dirty when an input is out of range, or when the record was not user-modified and holds riser
  // fittings. The flags are normalised above first, so nUserModified is compared against a value
  // that is either kFalse16 or kTrue16.
  if (!sizesInDomain(d))
    project::ClearResults(d);
  else if (InputFault(d) || (d.Flags.nUserModified == kFalse16 && hiddenRiserInputsHeld(d)))
    d.Flags.nResultsDirty = -1.0f;
}

} // namespace lnw::shell
