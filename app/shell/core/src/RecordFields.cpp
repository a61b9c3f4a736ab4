/*
 * Describes each numeric entry and each fitting count of a system record as a table row. A row
 * holds its control name, its database column, its unit and its accessors into SystemData.
 * kEntries and kFittings are indexed by the Entry and Fitting enumerations, so their order must
 * match those enumerations exactly. EntryLine maps an entry to suction (0), discharge (1), liquid
 * (2) or the system (-1) by enumeration ranges. FittingCount picks a line's field for a fitting,
 * with the liquid line reading its own struct's members.
 */
#include "shell/RecordFields.h"

#include "units/UnitConversion.h"

namespace lnw::shell {
namespace {

// Fills an entry's four accessor slots for a float member, one mutable and one const accessor, and
// leaves the 16-bit slots null. LNW_COUNT fills the other pair, so each entry has float accessors
// or count accessors, never both, which EntryValue and the column lists rely on.
#define LNW_NUMBER(expr)                                                                           \
  [](SystemData& d) -> float* { return &d.expr; }, nullptr,                                        \
      [](const SystemData& d) -> const float* { return &d.expr; }, nullptr
#define LNW_COUNT(expr)                                                                            \
  nullptr, [](SystemData& d) -> std::int16_t* { return &d.expr; }, nullptr,                        \
      [](const SystemData& d) -> const std::int16_t* { return &d.expr; }

// In the order of the Entry enumeration.
const EntryField kEntries[kEntryCount] = {
    {"uncSysCap", "fSystemCapacity", UNIT_CAPACITY, LNW_NUMBER(System.fSystemCapacity)},
    {"uncSatSucTemp", "fSystemSST", UNIT_TEMPERATURE, LNW_NUMBER(System.fSystemSST)},
    {"uncSatCondTemp", "fSystemSCT", UNIT_TEMPERATURE, LNW_NUMBER(System.fSystemSCT)},
    {"uncMinSysCap", "fMinSystemCapacity", UNIT_CAPACITY, LNW_NUMBER(System.fMinSystemCapacity)},
    {"uncManufacCharge", "fMfgCharge", UNIT_MASS, LNW_NUMBER(System.fMfgCharge)},
    {"uncMfgChargeLen", "fMfgChargeLineLength", UNIT_LENGTH,
     LNW_NUMBER(System.fMfgChargeLineLength)},
    {"uncSucMaxPresDrop", "fSuctionMaxLPD", UNIT_TEMPERATURE_DIFF, LNW_NUMBER(Suction.fMaxLPD)},
    {"uncSucTotLineLen", "fSuctionLineLength", UNIT_LENGTH, LNW_NUMBER(Suction.fLineLength)},
    {"uncSucVerRisLen", "fsuctionRiserLength", UNIT_LENGTH, LNW_NUMBER(Suction.fRiserLength)},
    {"uncSucEquivLen", "fSuctionEqLength", UNIT_LENGTH, LNW_NUMBER(Suction.fEqLength)},
    {"uncSucPressDrop", "fSuctionPDrop", UNIT_PRESSURE_DIFF, LNW_NUMBER(Suction.fPDrop)},
    {"uncSucSatSucTemp", "fSuctionMinSST", UNIT_TEMPERATURE, LNW_NUMBER(Suction.fMinSST)},
    {"uncSucSupHeat", "fSuctionSuperheat", UNIT_TEMPERATURE_DIFF, LNW_NUMBER(Suction.fMinSHorSCT)},
    {"uncSucLiqTemp", "fSuctionLiquidTemp", UNIT_TEMPERATURE, LNW_NUMBER(Suction.fLiqTempOrGSH)},
    {"uncDiscMaxPresDrop", "fDischargeMaxLPD", UNIT_TEMPERATURE_DIFF,
     LNW_NUMBER(Discharge.fMaxLPD)},
    {"uncDiscLineLen", "fDischargeLineLength", UNIT_LENGTH, LNW_NUMBER(Discharge.fLineLength)},
    {"uncDiscRiserLen", "fDischargeRiserLength", UNIT_LENGTH, LNW_NUMBER(Discharge.fRiserLength)},
    {"uncDiscEquivLen", "fDischargeEqLength", UNIT_LENGTH, LNW_NUMBER(Discharge.fEqLength)},
    {"uncDiscPressDrop", "fDischargePDrop", UNIT_PRESSURE_DIFF, LNW_NUMBER(Discharge.fPDrop)},
    {"uncDiscSST", "fDischargeMinSST", UNIT_TEMPERATURE, LNW_NUMBER(Discharge.fMinSST)},
    {"uncDiscSCT", "fDischargeMinSCT", UNIT_TEMPERATURE, LNW_NUMBER(Discharge.fMinSHorSCT)},
    {"uncDiscGSH", "fDischargeMinGSH", UNIT_TEMPERATURE_DIFF, LNW_NUMBER(Discharge.fLiqTempOrGSH)},
    {"uncLiqMaxPD", "fLiquidMaxLPD", UNIT_TEMPERATURE_DIFF, LNW_NUMBER(Liquid.fLiquidMaxLPD)},
    {"uncLiqLineLen", "fLiquidLineLength", UNIT_LENGTH, LNW_NUMBER(Liquid.fLiquidLineLength)},
    {"uncLiqRiserLen", "fLiquidRiserLength", UNIT_LENGTH, LNW_NUMBER(Liquid.fLiquidRiserLength)},
    {"uncLiqVerDropLen", "fLiquidVerticalDrop", UNIT_LENGTH,
     LNW_NUMBER(Liquid.fLiquidVerticalDrop)},
    {"uncLiqEquivLen", "fLiquidEqLength", UNIT_LENGTH, LNW_NUMBER(Liquid.fLiquidEqLength)},
    {"uncLiqPressDrop", "fLiquidPDrop", UNIT_PRESSURE_DIFF, LNW_NUMBER(Liquid.fLiquidPDrop)},
    {"uncLiqSoleValves", "nLiquidSV", UNIT_COUNT, LNW_COUNT(Liquid.nLiquidSV)},
    {"uncLiqFiltDrier", "nLiquidFD", UNIT_COUNT, LNW_COUNT(Liquid.nLiquidFD)},
    {"uncLiqSightGlass", "nLiquidSG", UNIT_COUNT, LNW_COUNT(Liquid.nLiquidSG)},
};

#undef LNW_NUMBER
#undef LNW_COUNT

// In the order of the Fitting enumeration.
const FittingField kFittings[kFittingCount] = {
    {"uncH90LongRadiusElbows",
     {"nSuction90LRHorizontal", "nDischarge90LRHorizontal", "nLiquid90LRHorizontal"},
     &SysDataLine::n90LRHorizontal,
     &SysDataLiquid::nLiquid90LRHorizontal},
    {"uncVR90LongRadiusElbows",
     {"nSuction90LRVertical", "nDischarge90LRVertical", "nLiquid90LRVertical"},
     &SysDataLine::n90LRVertical,
     &SysDataLiquid::nLiquid90LRVertical},
    {"uncH90StandardElbows",
     {"nSuction90StdHorizontal", "nDischarge90StdHorizontal", "nLiquid90StdHorizontal"},
     &SysDataLine::n90StdHorizontal,
     &SysDataLiquid::nLiquid90StdHorizontal},
    {"uncVR90StandardElbows",
     {"nSuction90StdVertical", "nDischarge90StdVertical", "nLiquid90StdVertical"},
     &SysDataLine::n90StdVertical,
     &SysDataLiquid::nLiquid90StdVertical},
    {"uncH90StreetElbows",
     {"nSuction90StHorizontal", "nDischarge90StHorizontal", "nLiquid90StHorizontal"},
     &SysDataLine::n90StHorizontal,
     &SysDataLiquid::nLiquid90StHorizontal},
    {"uncVR90StreetElbows",
     {"nSuction90StVertical", "nDischarge90StVertical", "nLiquid90StVertical"},
     &SysDataLine::n90StVertical,
     &SysDataLiquid::nLiquid90StVertical},
    {"uncHBranchTees",
     {"nSuctionBranchT", "nDischargeBranchT", "nLiquidBranchT"},
     &SysDataLine::nBranchT,
     &SysDataLiquid::nLiquidBranchT},
    {"uncHThruTeesNoReduction",
     {"nSuctionThruTNR", "nDischargeThruTNR", "nLiquidThruTNR"},
     &SysDataLine::nThruTNR,
     &SysDataLiquid::nLiquidThruTNR},
    {"uncHThruTeesQtrReduction",
     {"nSuctionThruT25", "nDischargeThru25", "nLiquidThruT25"},
     &SysDataLine::nThruT25,
     &SysDataLiquid::nLiquidThruT25},
    {"uncHThruTeesHalfReduction",
     {"nSuctionThruT50", "nDischargeThru50", "nLiquidThruT50"},
     &SysDataLine::nThruT50,
     &SysDataLiquid::nLiquidThruT50},
    {"uncHGlobeValves",
     {"nSuctionGV", "nDischargeGV", "nLiquidGV"},
     &SysDataLine::nGV,
     &SysDataLiquid::nLiquidGV},
    {"uncHSwingCheckValves",
     {"nSuctionSCV", "nDischargeSCV", "nLiquidSCV"},
     &SysDataLine::nSCV,
     &SysDataLiquid::nLiquidSCV},
    {"uncHLiftCheckValves",
     {"nSuctionLCV", "nDischargeLCV", "nLiquidLCV"},
     &SysDataLine::nLCV,
     &SysDataLiquid::nLiquidLCV},
};

} // namespace

// There is no range check: e must be a valid Entry below kEntryCount, and the same holds for the
// Fitting overload.
const EntryField& FieldOf(Entry e) { return kEntries[static_cast<int>(e)]; }

const FittingField& FieldOf(Fitting f) { return kFittings[static_cast<int>(f)]; }

// Relies on the Entry enumeration being grouped: system entries first, then suction from
// SucMaxPresDrop, discharge from DiscMaxPresDrop and liquid from LiqMaxPD. For example, the
// fDischargeLineLength entry lies after DiscMaxPresDrop and before LiqMaxPD, so it gives 1. An
// entry added outside its group lands on the wrong line.
int EntryLine(Entry e) {
  if (e >= Entry::LiqMaxPD) return 2;
  if (e >= Entry::DiscMaxPresDrop) return 1;
  if (e >= Entry::SucMaxPresDrop) return 0;
  return -1;
}

// Count entries are widened to float, so callers get one numeric type for every entry.
float EntryValue(const SystemData& record, Entry e) {
  const EntryField& field = FieldOf(e);
  return field.readNumber != nullptr ? *field.readNumber(record)
                                     : static_cast<float>(*field.readCount(record));
}

namespace {

// The fitting's field of a record to change or of one only read.
template <class Record> auto& fittingField(Record& record, int line, Fitting f) {
  // Returns a reference: the non-const overload below can assign through it, while the const one
  // copies the count out.
  const FittingField& field = FieldOf(f);
  if (line == 2) return record.Liquid.*(field.liquid);
  auto& l = line == 0 ? record.Suction : record.Discharge;
  return l.*(field.line);
}

} // namespace

// The reference points into record and is valid only as long as that record lives.
std::int16_t& FittingCount(SystemData& record, int line, Fitting f) {
  return fittingField(record, line, f);
}

std::int16_t FittingCount(const SystemData& record, int line, Fitting f) {
  return fittingField(record, line, f);
}

} // namespace lnw::shell
