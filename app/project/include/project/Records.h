// The current-system record and the project preferences record, the rows of
// the project database. Every field bears the name of the Systems (or
// Preferences) column that stores it and holds the engine's English units:
// tons, deg F, ft, psi, lb. Pipe sizes are outside diameters in thousandths
// of an inch, PIPE_SIZE_NONE for none.
#pragma once

#include <cstdint>
#include <string>

namespace lnw::project {

constexpr std::int16_t PIPE_SIZE_NONE = -1000;

// Flags stored as 16-bit integers.
constexpr std::int16_t kTrue16 = -1;
constexpr std::int16_t kFalse16 = 0;

struct SysDataSystem {
  std::string sSystemName; // UTF-8
  std::int16_t nRefrigTypeIndex = 0;
  std::int16_t nPipeSizingMethod = 0;
  std::int16_t nPipeMaterialIndex = 0;
  float fSystemCapacity = 0;
  float fSystemSST = 0;
  float fSystemSCT = 0;
  float fMinSystemCapacity = 0;
  std::int16_t nSuctionLineUsed = 0;
  std::int16_t nDischargeLineUsed = 0;
  std::int16_t nLiquidLineUsed = 0;
  std::int16_t nCalculateCharge = 0;
  float fMfgCharge = 0;
  float fMfgChargeLineLength = 0;
  bool operator==(const SysDataSystem&) const = default;
};

// Suction and discharge line inputs. The member names are those of the
// suction line; the discharge columns are listed beside them in the database
// code (fSuctionSuperheat holds the discharge line's minimum-load condensing
// temperature, fSuctionLiquidTemp its gas discharge superheat).
struct SysDataLine {
  float fMaxLPD = 0;       // allowed drop, F of saturation temperature
  float fLineLength = 0;   // ft
  float fRiserLength = 0;  // ft
  float fEqLength = 0;     // ft
  float fPDrop = 0;        // psi
  float fMinSST = 0;       // F
  float fMinSHorSCT = 0;   // suction: superheat (F diff); discharge: min-load SCT (F)
  float fLiqTempOrGSH = 0; // suction: liquid temperature (F); discharge: gas superheat (F diff)
  std::int16_t n90LRHorizontal = 0;
  std::int16_t n90StdHorizontal = 0;
  std::int16_t n90StHorizontal = 0;
  std::int16_t n90LRVertical = 0;
  std::int16_t n90StdVertical = 0;
  std::int16_t n90StVertical = 0;
  std::int16_t nBranchT = 0;
  std::int16_t nThruTNR = 0;
  std::int16_t nThruT25 = 0;
  std::int16_t nThruT50 = 0;
  std::int16_t nGV = 0;
  std::int16_t nSCV = 0;
  std::int16_t nLCV = 0;
  bool operator==(const SysDataLine&) const = default;
};

struct SysDataLiquid {
  float fLiquidMaxLPD = 0;
  float fLiquidLineLength = 0;
  float fLiquidRiserLength = 0;
  float fLiquidVerticalDrop = 0;
  float fLiquidEqLength = 0;
  float fLiquidPDrop = 0;
  std::int16_t nLiquid90LRHorizontal = 0;
  std::int16_t nLiquid90StdHorizontal = 0;
  std::int16_t nLiquid90StHorizontal = 0;
  std::int16_t nLiquid90LRVertical = 0;
  std::int16_t nLiquid90StdVertical = 0;
  std::int16_t nLiquid90StVertical = 0;
  std::int16_t nLiquidBranchT = 0;
  std::int16_t nLiquidThruTNR = 0;
  std::int16_t nLiquidThruT25 = 0;
  std::int16_t nLiquidThruT50 = 0;
  std::int16_t nLiquidGV = 0;
  std::int16_t nLiquidSCV = 0;
  std::int16_t nLiquidLCV = 0;
  std::int16_t nLiquidSV = 0;
  std::int16_t nLiquidFD = 0;
  std::int16_t nLiquidSG = 0;
  bool operator==(const SysDataLiquid&) const = default;
};

struct SysDataFlags {
  std::int16_t nUserModified = 0; // -1 once the user picked another pipe size
  float nResultsDirty = 0;        // -1.0 results out of date, 0.0 current
  bool operator==(const SysDataFlags&) const = default;
};

// Results of the suction or discharge line.
struct SysDataLineRes {
  std::int16_t nHorizPipeSizeIdx = 0;
  std::int16_t nVertAPipeSizeIdx = 0;
  std::int16_t nVertBPipeSizeIdx = 0;
  float fHorizPDTemp = 0;
  float fVertAPDTemp = 0;
  float fVertBPDTemp = 0;
  float fHorizPDPress = 0;
  float fVertAPDPress = 0;
  float fVertBPDPress = 0;
  float fTotalPDTemp = 0;
  float fTotalPDPress = 0;
  float fMinOECap = 0;
  bool operator==(const SysDataLineRes&) const = default;
};

struct SysDataLiquidRes {
  std::int16_t nLiquidHorizPipeSizeIdx = 0;
  float fLiquidHorizPDTemp = 0;
  float fLiquidHorizPDPress = 0;
  float fLiquidTotalPDTemp = 0;
  float fLiquidTotalPDPress = 0;
  float fLiquidRequiredSubCooling = 0;
  bool operator==(const SysDataLiquidRes&) const = default;
};

struct SystemData {
  SysDataSystem System;
  SysDataLine Suction;
  SysDataLine Discharge;
  SysDataLiquid Liquid;
  SysDataFlags Flags;
  SysDataLineRes SuctionRes;
  SysDataLineRes DischargeRes;
  SysDataLiquidRes LiquidRes;
  bool operator==(const SystemData&) const = default;
};

struct ProjectPrefs {
  std::int16_t nR22Method = 0;
  std::int16_t nR134aMethod = 0;
  std::int16_t nR410aMethod = 0;
  std::int16_t nR717Method = 0;
  std::int16_t nDoubleRiserConfig = 0; // 0 Method A, 1 Method B with U-Bend, 2 with 2 Ells
  bool operator==(const ProjectPrefs&) const = default;
};

} // namespace lnw::project
