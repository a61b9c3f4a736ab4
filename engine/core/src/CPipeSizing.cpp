// Sizing and rating drivers.
#include "engine/CPipeSizing.h"

#include "common/Error.h"
#include "engine/RefrigerantCatalogue.h"

#include <cmath>

namespace lnw::engine {

CPipeSizing::CPipeSizing() : CPipeSizing(std::make_unique<CRefrigProp>()) {}

CPipeSizing::CPipeSizing(std::unique_ptr<CRefrigProp> refrigProp)
    : inputs_(std::make_shared<CInputs>()), outputs_(std::make_shared<COutputs>()),
      refrigProp_(std::move(refrigProp)) {
  if (!refrigProp_) refrigProp_ = std::make_unique<CRefrigProp>();
}

CPipeSizing::~CPipeSizing() = default;

namespace {

// A line whose drops are those of the whole line at one size: a liquid line,
// and a suction or discharge line with a riser of a refrigerant without riser
// data (R-717: its riser is part of the line at the horizontal size and its
// drop belongs to the line's, not to a separate riser that is never sized).
bool wholeLineAtOneSize(const CInputs& i) {
  return i.LineType() == LINE_LIQUID ||
         (!SizedWithRisers(i.RefrigerantType()) && i.VerticalRiserLength() > 0.0f);
}

} // namespace

CInputs& CPipeSizing::inputRecord() const {
  if (!inputs_) raise(kErrInvalidCall);
  return *inputs_;
}

COutputs& CPipeSizing::outputRecord() const {
  if (!outputs_) raise(kErrInvalidCall);
  return *outputs_;
}

// Equivalent length of a section of the current line, the line-length object
// pointed at this object's records first.
float CPipeSizing::sectionEquivalentLength(std::int16_t section) {
  lineLength_.clsInputs(inputs_);
  lineLength_.clsOutputs(outputs_);
  return lineLength_.EquivalentLength(section);
}

// A line needs tables of its method, refrigerant and line type (tables left
// from another line would give wrong results) and inputs it can take.
void CPipeSizing::checkLineInputs() const {
  if (!tablesLoaded_) raise(ERR_TABLE_RANGE);
  checkInputs();
}

void CPipeSizing::resetOutputs(bool keepHorizontalSize) {
  if (!outputs_) return;
  COutputs& o = *outputs_;
  if (!keepHorizontalSize) o.HorizontalPipeSize(0.0f);
  o.HorizontalPDropAsTemp(0.0f);
  o.HorizontalPDropAsPressure(0.0f);
  o.VerticalAPipeSize(-1.0f);
  o.VerticalAPDropAsTemp(0.0f);
  o.VerticalAPDropAsPressure(0.0f);
  o.VerticalBPipeSize(-1.0f);
  o.VerticalBPDropAsTemp(0.0f);
  o.VerticalBPDropAsPressure(0.0f);
  o.TotalPDropAsTemp(0.0f);
  o.TotalPDropAsPressure(0.0f);
  o.RequiredMinimumCapacity(0.0f);
  o.RequiredSubCooling(0.0f);
}

void CPipeSizing::CalcPipeSizes() {
  try {
    sizeLine();
  } catch (Error& e) {
    resetOutputs(false);
    e.setSource("Lindor.CalcPipeSizes");
    throw;
  }
}

void CPipeSizing::ReCalcPDrop() {
  try {
    rateLine();
  } catch (Error& e) {
    resetOutputs(true);
    e.setSource("Lindor.ReCalcPDrop");
    throw;
  }
}

// Set-up of a calculation: table drop, saturation temperature and pressure,
// corrections and the load the tables must carry. Sizing and rating apply the
// same corrections, R-717's condensing correction included, so that a sized
// line rates to the drops its sizing reported.
CPipeSizing::LineSetup CPipeSizing::setUp(bool rating) {
  const CInputs& i = inputRecord();
  const SizingTables& t = tables_;
  const std::int16_t line = i.LineType();
  const std::int16_t rt = i.RefrigerantType();
  LineSetup s;
  s.handbook = i.SizingMethod() == SIZING_ASHRAE;
  s.satTemp = line == LINE_SUCTION ? i.SaturatedSuctionTemp() : i.SaturatedCondensingTemp();
  if (s.handbook) {
    s.tableDeltaT = line == LINE_SUCTION     ? t.SuctionTableDeltaT
                    : line == LINE_DISCHARGE ? t.DischargeTableDeltaT
                                             : t.LiquidTableDeltaT;
    if (line == LINE_SUCTION || line == LINE_DISCHARGE) {
      s.capCorrection = GetCorrFactor(CORR_CAPACITY);
      s.minCapCorrection = GetCorrFactor(CORR_MIN_CAPACITY);
    }
  } else {
    s.capCorrection = GetCorrFactor(CORR_CAPACITY_FIT);
    s.lengthCorrection = GetCorrFactor(CORR_LENGTH);
    s.minCapCorrection = GetCorrFactor(CORR_MIN_CAPACITY);
  }
  s.satPressure = refrigProp_->TempToPressure(rt, s.satTemp);
  if (!s.handbook) {
    s.requiredCapacity = i.SystemCapacity() * s.capCorrection;
  } else if (!rating) {
    // The table capacity that carries the load at the allowed drop over the
    // straight length (over a length of almost nothing, almost none).
    const float ratio = checked::toFloatOrLargest(100.0f / i.TotalLineLength() *
                                                  i.MaxPressureDrop() / s.tableDeltaT);
    const float correction =
        checked::toFloat(checked::pow(ratio, 0.55) * static_cast<double>(s.capCorrection));
    s.requiredCapacity = checked::toFloat(checked::div(i.SystemCapacity(), correction));
  }
  return s;
}

// Drop of a section of the given equivalent length at a size.
float CPipeSizing::sectionDrop(const LineSetup& s, float length, std::int16_t size,
                               float tableCapacity) {
  return s.handbook ? GetDeltaT(length, inputRecord().SystemCapacity(), tableCapacity,
                                s.capCorrection, s.tableDeltaT)
                    : GetDeltaTFit(length * s.lengthCorrection, s.requiredCapacity, size);
}

// Additional losses, pressures and, for a liquid line, the subcooling.
void CPipeSizing::finishLine(const LineSetup& s, float horizontalLength, std::int16_t size,
                             float tableCapacity) {
  if (s.handbook) {
    CalcAddLossAndDeltaP(horizontalLength, tableCapacity, s.capCorrection, s.tableDeltaT, s.satTemp,
                         s.satPressure);
  } else {
    float corrected = horizontalLength * s.lengthCorrection;
    CalcAddLossAndDeltaPFit(corrected, s.requiredCapacity, size, s.satTemp, s.satPressure,
                            s.lengthCorrection);
  }
  if (inputRecord().LineType() == LINE_LIQUID) CalcSubCooling(s.satTemp, s.satPressure);
}

void CPipeSizing::sizeLine() {
  LoadPipeSizingData();
  CInputs& i = inputRecord();
  COutputs& o = outputRecord();
  checkLineInputs();
  const LineSetup s = setUp(false);
  const std::int16_t line = i.LineType();

  float od = 0.0f;
  float tableCapacity = 0.0f;
  std::int16_t size = -1;
  GetPipeOD(s.requiredCapacity, od, tableCapacity, size);
  o.HorizontalPipeSize(od);
  auto nextSize = [&] {
    GetNewPipeSize(size, od, tableCapacity);
    o.HorizontalPipeSize(od);
  };

  float horizontalLength = 0.0f;
  do {
    const float wholeLength = sectionEquivalentLength(EQL_WHOLE_LINE);
    o.TotalPDropAsTemp(sectionDrop(s, wholeLength, size, tableCapacity));
    if (wholeLineAtOneSize(i)) {
      horizontalLength = wholeLength;
      o.HorizontalPDropAsTemp(o.TotalPDropAsTemp());
    } else {
      horizontalLength = sectionEquivalentLength(EQL_HORIZONTAL);
      o.HorizontalPDropAsTemp(sectionDrop(s, horizontalLength, size, tableCapacity));
    }

    if (o.TotalPDropAsTemp() > i.MaxPressureDrop()) {
      nextSize();
    } else if (line != LINE_LIQUID && SizedWithRisers(i.RefrigerantType()) &&
               i.VerticalRiserLength() > 0.0f) {
      std::int16_t riser = -1;
      if (s.handbook)
        GetSingleRiser(size, s.minCapCorrection, true, riser);
      else
        GetSingleRiserFit(size, s.minCapCorrection, true, riser);
      const float riserLength = sectionEquivalentLength(EQL_RISER);
      const float riserCapacity = s.handbook ? GetTableCapacity(riser) : 0.0f;
      o.VerticalAPDropAsTemp(sectionDrop(s, riserLength, riser, riserCapacity));
      o.TotalPDropAsTemp(o.HorizontalPDropAsTemp() + o.VerticalAPDropAsTemp());

      if (o.TotalPDropAsTemp() > i.MaxPressureDrop()) {
        std::int16_t riserB = -1;
        if (s.handbook)
          GetDoubleRiser(size, riser, riserB, s.capCorrection, riserCapacity, s.tableDeltaT, true);
        else
          GetDoubleRiserFit(size, riser, riserB, s.lengthCorrection, s.requiredCapacity, true);
        o.TotalPDropAsTemp(o.HorizontalPDropAsTemp() + o.VerticalAPDropAsTemp());
        if (o.TotalPDropAsTemp() > i.MaxPressureDrop()) {
          nextSize();
          // The next pass sizes the riser again, single riser first.
          o.VerticalAPipeSize(-1.0f);
          o.VerticalAPDropAsTemp(0.0f);
          o.VerticalAPDropAsPressure(0.0f);
          o.RequiredMinimumCapacity(0.0f);
          o.VerticalBPipeSize(-1.0f);
          o.VerticalBPDropAsTemp(0.0f);
          o.VerticalBPDropAsPressure(0.0f);
        }
      }
    }
  } while (o.TotalPDropAsTemp() > i.MaxPressureDrop());

  finishLine(s, horizontalLength, size, tableCapacity);
  if (line == LINE_LIQUID && i.CalcCharge()) CalcAdditionalCharge(o.HorizontalPipeSize());
}

void CPipeSizing::rateLine() {
  LoadPipeSizingData();
  CInputs& i = inputRecord();
  COutputs& o = outputRecord();
  checkLineInputs();
  const LineSetup s = setUp(true);
  const std::int16_t line = i.LineType();

  const float horizontalLength =
      sectionEquivalentLength(wholeLineAtOneSize(i) ? EQL_WHOLE_LINE : EQL_HORIZONTAL);
  const std::int16_t size = offeredPosition(o.HorizontalPipeSize());
  const float tableCapacity = s.handbook ? GetTableCapacity(size) : 0.0f;
  o.HorizontalPDropAsTemp(sectionDrop(s, horizontalLength, size, tableCapacity));

  // R-717 has no riser data: as in sizing, its riser is part of the line.
  if (i.VerticalRiserLength() > 0.0f && line != LINE_LIQUID &&
      SizedWithRisers(i.RefrigerantType())) {
    std::int16_t riser = offeredPosition(o.VerticalAPipeSize());
    if (s.handbook)
      GetSingleRiser(size, s.minCapCorrection, false, riser);
    else
      GetSingleRiserFit(size, s.minCapCorrection, false, riser);
    if (o.VerticalBPipeSize() > 0.0f) {
      std::int16_t riserB = offeredPosition(o.VerticalBPipeSize());
      if (s.handbook)
        GetDoubleRiser(size, riser, riserB, s.capCorrection, GetTableCapacity(riser), s.tableDeltaT,
                       false);
      else
        GetDoubleRiserFit(size, riser, riserB, s.lengthCorrection, s.requiredCapacity, false);
    } else {
      const float riserLength = sectionEquivalentLength(EQL_RISER);
      const float riserCapacity = s.handbook ? GetTableCapacity(riser) : 0.0f;
      o.VerticalAPDropAsTemp(sectionDrop(s, riserLength, riser, riserCapacity));
      o.VerticalBPDropAsTemp(0.0f);
      o.VerticalBPDropAsPressure(0.0f);
    }
  } else {
    // No riser: the riser sizes become 0.
    o.VerticalAPipeSize(0.0f);
    o.VerticalAPDropAsTemp(0.0f);
    o.VerticalAPDropAsPressure(0.0f);
    o.VerticalBPipeSize(0.0f);
    o.VerticalBPDropAsTemp(0.0f);
    o.VerticalBPDropAsPressure(0.0f);
  }
  // A rated line may exceed the allowed drop.
  o.TotalPDropAsTemp(o.HorizontalPDropAsTemp() + o.VerticalAPDropAsTemp());
  finishLine(s, horizontalLength, size, tableCapacity);
}

} // namespace lnw::engine
