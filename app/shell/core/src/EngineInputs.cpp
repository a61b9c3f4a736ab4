/*
 * Turns a system record into the sizing engine's inputs for one line, and checks whether the pipe
 * sizes stored in a record are still those the engine calculates from its inputs. Sizes cross
 * between the two as whole thousandths of an inch (record, int16) and inches (engine, float).
 * SizesAsCalculated binds fresh input and output records to the sizing object, fills them with
 * RecordToInputs for each sized line, runs the engine and compares only the sizes that take part
 * in that line (SizesInEffect).
 */
#include "shell/EngineInputs.h"

#include "common/Error.h"
#include "engine/CInputs.h"
#include "engine/COutputs.h"
#include "engine/CPipeSizing.h"
#include "engine/RefrigerantCatalogue.h"
#include "shell/RecordFields.h"

#include <memory>

namespace lnw::shell {

// Inches to thousandths, e.g. 1.125 gives 1125; the checked conversion is given source for its
// error when the value does not fit an int16, and that lnw::Error ends SizesAsCalculated with
// nullopt.
std::int16_t SizeFromEngine(float size, const char* source) {
  return lnw::checked::toInt16(static_cast<double>(size) * 1000.0, source);
}

// The inverse: 1125 gives 1.125; the division is done in double before narrowing.
float SizeToEngine(std::int16_t size) {
  return static_cast<float>(static_cast<double>(size) / 1000.0);
}

// The liquid line always takes its riser inputs; suction and discharge take them only for
// refrigerants the engine sizes with risers.
bool RiserInputsTaken(std::int16_t refrigerant, int line) {
  return line == engine::LINE_LIQUID || engine::SizedWithRisers(refrigerant);
}

// Zero when the riser inputs take no part; otherwise the line's riser entry, e.g. the discharge
// line reads DiscRiserLen.
float RiserLengthInEffect(const SystemData& record, int line) {
  if (!RiserInputsTaken(record.System.nRefrigTypeIndex, line)) return 0.0f;
  static constexpr Entry kRiserLength[3] = {Entry::SucVerRisLen, Entry::DiscRiserLen,
                                            Entry::LiqRiserLen};
  return EntryValue(record, kRiserLength[line == engine::LINE_SUCTION     ? 0
                                         : line == engine::LINE_DISCHARGE ? 1
                                                                          : 2]);
}

// The system values go first for every line, then the line's own values, then the fittings;
// PipeSize is set to 0 for every line.
void RecordToInputs(const SystemData& d, std::int16_t doubleRiserConfig, int line,
                    engine::CInputs& in) {
  const SysDataSystem& s = d.System;
  const bool risers = RiserInputsTaken(s.nRefrigTypeIndex, line);
  in.LineType(static_cast<std::int16_t>(line));
  in.DoubleRiserType(doubleRiserConfig);
  in.RefrigerantType(s.nRefrigTypeIndex);
  in.SizingMethod(s.nPipeSizingMethod);
  in.PipeMaterial(s.nPipeMaterialIndex);
  in.SystemCapacity(s.fSystemCapacity);
  in.SaturatedSuctionTemp(s.fSystemSST);
  in.SaturatedCondensingTemp(s.fSystemSCT);
  in.MLC_MinimumCapacity(s.fMinSystemCapacity);
  // Only the liquid line carries the charge; when nCalculateCharge is not kTrue16 both the charge
  // and its line length go as -1.
  if (line == engine::LINE_LIQUID) {
    const bool charge = s.nCalculateCharge == kTrue16;
    in.CalcCharge(charge);
    in.ManufacturersCharge(charge ? s.fMfgCharge : -1.0f);
    in.ChargeLineLength(charge ? s.fMfgChargeLineLength : -1.0f);
    const SysDataLiquid& l = d.Liquid;
    in.MaxPressureDrop(l.fLiquidMaxLPD);
    in.TotalLineLength(l.fLiquidLineLength);
    in.VerticalRiserLength(l.fLiquidRiserLength);
    in.VerticalDrop(l.fLiquidVerticalDrop);
    in.AL_EquivLength(l.fLiquidEqLength);
    in.AL_PressureDrop(l.fLiquidPDrop);
    in.PF_SolenoidValve(l.nLiquidSV);
    in.PF_FilterDrier(l.nLiquidFD);
    in.PF_SightGlass(l.nLiquidSG);
  } else {
    // Suction and discharge share SysDataLine, so fMinSHorSCT and fLiqTempOrGSH are superheat and
    // liquid temperature for suction but condensing temperature and gas superheat for discharge.
    const SysDataLine& l = line == engine::LINE_SUCTION ? d.Suction : d.Discharge;
    in.MaxPressureDrop(l.fMaxLPD);
    in.TotalLineLength(l.fLineLength);
    // R-717 lines are sized without risers: the riser fields are hidden and
    // not checked, so a length they still hold must not reach the engine,
    // whose rating would look for a riser it never sized.
    in.VerticalRiserLength(RiserLengthInEffect(d, line));
    in.AL_EquivLength(l.fEqLength);
    in.AL_PressureDrop(l.fPDrop);
    in.MLC_SatSuctionTemp(l.fMinSST);
    if (line == engine::LINE_SUCTION) {
      in.MLC_SuctionSuperheat(l.fMinSHorSCT);
      in.MLC_LiquidTemperature(l.fLiqTempOrGSH);
    } else {
      in.MLC_SatCondensingTemp(l.fMinSHorSCT);
      in.MLC_GasDischargeSH(l.fLiqTempOrGSH);
    }
  }
  // The fitting counts in the engine's order; the elbows of a riser that
  // takes no part are none.
  auto n = [&](Fitting f) {
    // E.g. a suction line without riser inputs that holds 2 long-radius vertical elbows passes 0
    // for them.
    return risers || !IsRiserFitting(f) ? FittingCount(d, line, f) : std::int16_t{0};
  };
  in.PF_90LRHorizontal(n(Fitting::LongRadiusH));
  in.PF_90StdHorizontal(n(Fitting::StandardH));
  in.PF_90StHorizontal(n(Fitting::StreetH));
  in.PF_90LRVertical(n(Fitting::LongRadiusV));
  in.PF_90StdVertical(n(Fitting::StandardV));
  in.PF_90StVertical(n(Fitting::StreetV));
  in.PF_BranchT(n(Fitting::BranchTees));
  in.PF_ThruTeeNoReduction(n(Fitting::ThruTeesNoReduction));
  in.PF_ThruTee25Reduction(n(Fitting::ThruTeesQtrReduction));
  in.PF_ThruTee50Reduction(n(Fitting::ThruTeesHalfReduction));
  in.PF_GlobeValve(n(Fitting::GlobeValves));
  in.PF_SwingCheckValve(n(Fitting::SwingCheckValves));
  in.PF_LiftCheckValve(n(Fitting::LiftCheckValves));
  in.PipeSize(0.0f);
}

// A line counts as sized only when it is used and its length is above 0; a used line of length 0
// is skipped by SizesAsCalculated.
bool LineSized(const SystemData& record, int line) {
  const SysDataSystem& s = record.System;
  switch (line) {
  case engine::LINE_SUCTION:
    return s.nSuctionLineUsed == kTrue16 && record.Suction.fLineLength > 0.0f;
  case engine::LINE_DISCHARGE:
    return s.nDischargeLineUsed == kTrue16 && record.Discharge.fLineLength > 0.0f;
  default:
    return s.nLiquidLineUsed == kTrue16 && record.Liquid.fLiquidLineLength > 0.0f;
  }
}

// The liquid line has only a horizontal size; its two riser slots are PIPE_SIZE_NONE so it
// compares like the other lines.
LineSizes RecordSizes(const SystemData& record, int line) {
  if (line == engine::LINE_LIQUID)
    return {record.LiquidRes.nLiquidHorizPipeSizeIdx, PIPE_SIZE_NONE, PIPE_SIZE_NONE};
  const SysDataLineRes& r = line == engine::LINE_SUCTION ? record.SuctionRes : record.DischargeRes;
  return {r.nHorizPipeSizeIdx, r.nVertAPipeSizeIdx, r.nVertBPipeSizeIdx};
}

namespace {

// Binds records of its own to the sizing object and puts back those bound
// before when it goes.
class OwnRecords {
public:
  // The bound records are saved before its own are bound, and the destructor binds them again, so
  // the engine's records are back in place even when CalcPipeSizes raises.
  explicit OwnRecords(engine::CPipeSizing& sizing)
      : sizing_(sizing), inputs_(sizing.clsInputs()), outputs_(sizing.clsOutputs()) {
    sizing_.clsInputs(in);
    sizing_.clsOutputs(out);
  }
  ~OwnRecords() {
    sizing_.clsInputs(inputs_);
    sizing_.clsOutputs(outputs_);
  }
  OwnRecords(const OwnRecords&) = delete;
  OwnRecords& operator=(const OwnRecords&) = delete;

  const std::shared_ptr<engine::CInputs> in = std::make_shared<engine::CInputs>();
  const std::shared_ptr<engine::COutputs> out = std::make_shared<engine::COutputs>();

private:
  engine::CPipeSizing& sizing_;
  std::shared_ptr<engine::CInputs> inputs_;
  std::shared_ptr<engine::COutputs> outputs_;
};

} // namespace

// Slot 0 is horizontal, slots 1 and 2 the risers A and B. A size of 0 or less is none, and riser
// sizes count only off the liquid line with a riser length above 0: {875, 625, 0} with no riser
// gives {875, NONE, NONE}.
LineSizes SizesInEffect(LineSizes sizes, const engine::CInputs& in) {
  const bool riser = in.LineType() != engine::LINE_LIQUID && in.VerticalRiserLength() > 0.0f;
  for (std::size_t i = 0; i < sizes.size(); ++i)
    if (sizes[i] <= 0 || (i > 0 && !riser)) sizes[i] = PIPE_SIZE_NONE;
  return sizes;
}

// True when each sized line's stored sizes match the engine's (also when no line is sized), false
// at the first that differs, nullopt when the engine raised lnw::Error.
std::optional<bool> SizesAsCalculated(engine::CPipeSizing& sizing, const SystemData& record,
                                      std::int16_t doubleRiserConfig) {
  constexpr const char* kSource = "SizesAsCalculated";
  try {
    OwnRecords own(sizing);
    for (int line : {engine::LINE_SUCTION, engine::LINE_DISCHARGE, engine::LINE_LIQUID}) {
      if (!LineSized(record, line)) continue;
      // Both records are cleared before each line so that no value of the line before carries
      // over.
      own.in->Clear();
      RecordToInputs(record, doubleRiserConfig, line, *own.in);
      own.out->Clear();
      sizing.CalcPipeSizes();
      const LineSizes calculated = {SizeFromEngine(own.out->HorizontalPipeSize(), kSource),
                                    SizeFromEngine(own.out->VerticalAPipeSize(), kSource),
                                    SizeFromEngine(own.out->VerticalBPipeSize(), kSource)};
      // Both sides are masked with the same inputs, so a riser size kept for a line whose riser
      // length is now 0 is not a difference.
      if (SizesInEffect(calculated, *own.in) != SizesInEffect(RecordSizes(record, line), *own.in))
        return false;
    }
    return true;
  } catch (const Error&) {
    return std::nullopt;
  }
}

} // namespace lnw::shell
