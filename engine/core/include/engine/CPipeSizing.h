// The engine's calculation class: sizes a suction, discharge or liquid line
// (CalcPipeSizes), rates sizes already chosen (ReCalcPDrop), validates a
// user's size and serves the pipe size lists.
#pragma once

#include "engine/CInputs.h"
#include "engine/CLineLength.h"
#include "engine/COutputs.h"
#include "engine/CRefrigProp.h"
#include "engine/EngineTypes.h"
#include "engine/ListControl.h"
#include "engine/SizingTables.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lnw::engine {

// One size of a pipe size list.
struct VYMENG_API PipeSize {
  float OD;                 // outside diameter, in (R-717 steel pipe: the nominal size)
  std::int16_t Thousandths; // OD in thousandths of an inch, as the program keeps a size
  std::string Name;         // nominal label and inch mark, e.g. 7/8"
  std::string NameMetric;   // metric label, e.g. 22 mm

  // The size list's item text, e.g. 7/8" (22 mm).
  std::string ListText() const;
  // The label GetPipeSizeString gives, e.g. 7/8"   (22 mm).
  std::string Label() const;
};

// Where the fitted-curve load corrections of a line cover the system's
// saturated suction and condensing temperatures (F). The tables leave
// uncovered the pairs of low suction and high condensing temperature at
// which the compressors do not run; a line whose pair reads an uncovered
// cell is refused (32758).
struct VYMENG_API FittedCoverage {
  // The pair lies within the tables and is refused for an uncovered cell.
  bool Uncovered = false;
  // At the suction temperature: the highest condensing temperature up to
  // which every condensing temperature of the tables is covered. None where
  // the suction temperature lies off the tables.
  std::optional<float> HighestCondensingTemp;
  // At the condensing temperature: the lowest suction temperature from
  // which every suction temperature of the tables is covered. None where the
  // condensing temperature lies off the tables.
  std::optional<float> LowestSuctionTemp;
};

// The liquid temperatures (F) at which the added charge of a liquid line is
// worked out, the ends included: its density factors end there. A line whose
// liquid temperature (the condensing temperature less the subcooling) lies
// beyond them is refused (32756) while its charge is asked for.
struct VYMENG_API ChargeTemperatures {
  float Lowest;
  float Highest;
};

class VYMENG_API CPipeSizing {
public:
  CPipeSizing();
  // Uses the given saturation-property object (a property service of the
  // caller's choosing) instead of one of its own.
  explicit CPipeSizing(std::unique_ptr<CRefrigProp> refrigProp);
  virtual ~CPipeSizing();
  CPipeSizing(const CPipeSizing&) = delete;
  CPipeSizing& operator=(const CPipeSizing&) = delete;

  void clsInputs(std::shared_ptr<CInputs> inputs) { inputs_ = std::move(inputs); }
  std::shared_ptr<CInputs> clsInputs() const { return inputs_; }
  void clsOutputs(std::shared_ptr<COutputs> outputs) { outputs_ = std::move(outputs); }
  std::shared_ptr<COutputs> clsOutputs() const { return outputs_; }

  // Sizing: chooses the sizes and works out every result into clsOutputs.
  void CalcPipeSizes();
  // Rebuilds the tables for the refrigerant, method and line type of
  // clsInputs; true (failures are raised).
  bool LoadPipeSizingData();
  // Rating: works out the results for the sizes already in clsOutputs.
  void ReCalcPDrop();
  // Fills the list with the sizes of the refrigerant's list; item data is the
  // outside diameter in thousandths of an inch.
  void LoadPipeSizeCombo(ListControl& cmbIn, std::int16_t nRefrigType);
  // The sizes that lines of the refrigerant are sized from under the sizing
  // method (the refrigerant's own method where only that one has data), in
  // list order; none for a refrigerant or method without a size list. A
  // query of the data alone: no records are needed and no object changes.
  static std::vector<PipeSize> PipeSizesOffered(std::int16_t nRefrigType,
                                                std::int16_t nSizingMethod);
  // Label of a size given in thousandths of an inch, or a single space.
  std::string GetPipeSizeString(std::int16_t nIndex);
  std::string GetPipeSizeStringMetric(std::int16_t nIndex);
  // Where the fitted-curve load corrections of the refrigerant's line type
  // cover the suction and condensing temperatures (F), by the rule of
  // sizing and rating; nothing uncovered and no figures for a refrigerant
  // or line type without fitted-curve data. A query of the data alone, as
  // PipeSizesOffered.
  static FittedCoverage FittedLoadCoverage(std::int16_t nRefrigType, std::int16_t nLineType,
                                           float fSatSuctionTemp, float fSatCondensingTemp);
  // The liquid temperatures of the added charge. A query of the data alone.
  static ChargeTemperatures ChargeLiquidTemperatures();
  // Whether the size (thousandths of an inch) can be used for the current
  // line: by the rule of rating, a size that the line offers and, asked as a
  // VERTICAL_PIPE (a riser, or riser A of a double riser, of a line with
  // riser data), one with oil-return data at the line's minimum-load
  // conditions. Inputs that the drivers refuse are refused alike.
  bool ValidatePipeOD(std::int16_t nPipeOD, ePipeOrientation nPipeOrientation = HORIZONTAL_PIPE);

protected:
  // Look-ups and correction factors.
  std::int16_t GetPipeODIndex(float od) const;
  float GetCorrFactor(std::int16_t kind) const;
  static bool Bracket(const FloatTable& axis, float value, std::int16_t& lower,
                      std::int16_t& upper);
  static bool BracketDescending(const FloatTable& axis, float value, std::int16_t& lower,
                                std::int16_t& upper);
  static bool Interpolate(float x1, float x2, float x, float y1, float y2, float& y);

  // Handbook method.
  float GetTableCapacity(std::int16_t size) const;
  static float GetDeltaT(float le, float load, float tableCapacity, float correction,
                         float tableDeltaT);
  void GetSingleRiser(std::int16_t horizontal, float minCapCorrection, bool choose,
                      std::int16_t& riser);
  void GetDoubleRiser(std::int16_t horizontal, std::int16_t riserA, std::int16_t& riserB,
                      float correction, float riserACapacity, float tableDeltaT, bool choose);
  void CalcAddLossAndDeltaP(float& le, float tableCapacity, float correction, float tableDeltaT,
                            float satTemp, float satPressure);

  // Fitted-curve method.
  float GetTableCapacityFit(std::int16_t size, std::int16_t mode) const;
  float GetTableLengthFit(std::int16_t size, float load) const;
  void GetFitCoefficients(std::int16_t size, float& b, float& a) const;
  float GetDeltaTFit(float le, float load, std::int16_t size) const;
  void GetSingleRiserFit(std::int16_t horizontal, float minCapCorrection, bool choose,
                         std::int16_t& riser);
  void GetDoubleRiserFit(std::int16_t horizontal, std::int16_t riserA, std::int16_t& riserB,
                         float lengthCorrection, float load, bool choose);
  void CalcAddLossAndDeltaPFit(float& le, float load, std::int16_t horizontal, float satTemp,
                               float satPressure, float lengthCorrection);

  // Liquid line.
  void CalcSubCooling(float satTemp, float satPressure);
  void CalcAdditionalCharge(float od);

  // Size selection.
  void GetPipeOD(float requiredCapacity, float& od, float& tableCapacity, std::int16_t& size);
  void GetNewPipeSize(std::int16_t& size, float& od, float& tableCapacity);

  SizingTables& Tables() { return tables_; }
  CRefrigProp& RefrigProp() { return *refrigProp_; }
  CLineLength& LineLength() { return lineLength_; }

private:
  struct LineSetup {
    bool handbook = true;
    float tableDeltaT = 0.0f;
    float satTemp = 0.0f;
    float satPressure = 0.0f;
    float capCorrection = 1.0f;
    float minCapCorrection = 1.0f;
    float lengthCorrection = 1.0f;
    float requiredCapacity = 0.0f;
  };
  // A value read between the cells of a table, and whether every cell that
  // takes part in it with a weight above 0 is covered: a 0 in a correction
  // or riser minimum-capacity table marks a combination that the table does
  // not cover, and a value drawn towards it is no reading of the table.
  struct Reading {
    float value = 0.0f;
    bool covered = true;
  };
  static Reading cellReading(float cell) { return {cell, cell != 0.0f}; }
  static Reading interpolateReading(float x1, float x2, float x, Reading r1, Reading r2);
  static bool lookUp(const FloatTable& axis, const FloatTable& table, float value, Reading& r);
  Reading correctionReading(std::int16_t kind) const;
  // The fitted load corrections of a line type in t, or nullptr.
  static const FloatTable* loadCorrections(const SizingTables& t, std::int16_t line);
  // The fitted load correction at a suction and a condensing temperature;
  // false where either lies off its axis.
  static bool loadReading(const SizingTables& t, const FloatTable& corrections, float sst,
                          float sct, Reading& r);
  // Loads the fitted-curve tables of a refrigerant's line type into t; false
  // when it has none.
  static bool loadFittedLine(SizingTables& t, std::int16_t refrigerant, std::int16_t line);
  static float minimumCapacityAt(const FloatTable& axis, const FloatTable& table, int row,
                                 float temp, std::int16_t lo, std::int16_t hi);
  LineSetup setUp(bool rating);
  float sectionDrop(const LineSetup& s, float length, std::int16_t size, float tableCapacity);
  void finishLine(const LineSetup& s, float horizontalLength, std::int16_t size,
                  float tableCapacity);
  CInputs& inputRecord() const;
  COutputs& outputRecord() const;
  float sectionEquivalentLength(std::int16_t section);
  float capacityOf(std::int16_t size) const;
  bool offersSize(std::int16_t size) const;
  std::int16_t offeredPosition(float od) const;
  // The minimum capacity for oil return of a riser of the size, corrected; 0
  // for a size without oil-return data. Of the line's method, and of each
  // method's own tables.
  float riserMinimumCapacity(std::int16_t size) const;
  float handbookRiserMinimumCapacity(std::int16_t size, float minCapCorrection) const;
  float fittedRiserMinimumCapacity(std::int16_t size, float minCapCorrection) const;
  int fittedRiserRow(std::int16_t size) const;
  bool fittedThreeQuarterDischarge(std::int16_t size) const;
  bool risersRated() const;
  bool firstSizeCarrying(int from, float required, float& od, float& tableCapacity,
                         std::int16_t& size) const;
  const FloatTable* fitTable() const;
  bool hasFitData(std::int16_t size) const;
  std::int16_t chooseRiserB(std::int16_t horizontal, std::int16_t riserA, bool fitted);
  void checkSubCooling() const;
  // The input record's numbers, which every entry point checks first.
  void checkInputs() const;
  void checkLineInputs() const;
  void addLossesAndPressures(float& le, float lengthCorrection,
                             const std::function<float(float)>& dropOf, float t, float p);
  void loadSizeList(std::int16_t method, std::int16_t refrigerant);
  void sizeLine();
  void rateLine();
  void resetOutputs(bool keepHorizontalSize);

  std::shared_ptr<CInputs> inputs_;
  std::shared_ptr<COutputs> outputs_;
  std::unique_ptr<CRefrigProp> refrigProp_;
  CLineLength lineLength_;
  SizingTables tables_;
  // Whether the last table load had data for its method, refrigerant and line.
  bool tablesLoaded_ = false;
};

} // namespace lnw::engine
