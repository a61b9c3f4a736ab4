// Line and riser calculations of the handbook method: tabulated capacities at
// a table pressure drop, scaled with the 1.8-power law.
#include "engine/CPipeSizing.h"

#include "common/Error.h"

namespace lnw::engine {

float CPipeSizing::GetTableCapacity(std::int16_t size) const {
  return withSource("Lindor.GetTableCapacity", [&]() -> float {
    const CInputs& i = inputRecord();
    const SizingTables& t = tables_;
    const FloatTable* axis = nullptr;
    const FloatTable* table = nullptr;
    switch (i.LineType()) {
    case LINE_SUCTION:
      axis = &t.SuctionTableTempAxis;
      table = &t.SuctionCapacityTable;
      break;
    case LINE_DISCHARGE:
      axis = &t.DischargeTableTempAxis;
      table = &t.DischargeCapacityTable;
      break;
    case LINE_LIQUID:
      return t.LiquidCapacityTable(size);
    default:
      return 0.0f;
    }
    // Both gas tables are laid out by saturated suction temperature.
    const float sst = i.SaturatedSuctionTemp();
    std::int16_t lo = 0, hi = 0;
    if (!Bracket(*axis, sst, lo, hi)) raise(ERR_TABLE_RANGE);
    float capacity = 0.0f;
    Interpolate((*axis)(lo), (*axis)(hi), sst, (*table)(size, lo), (*table)(size, hi), capacity);
    return capacity;
  });
}

float CPipeSizing::GetDeltaT(float le, float load, float tableCapacity, float correction,
                             float tableDeltaT) {
  return withSource("Lindor.GetDeltaT", [&] {
    // A capacity that interpolates to a sliver of a table entry (a size
    // between a 0 and a non-zero column) gives a drop beyond single
    // precision, which is the largest drop instead.
    const float capacity = tableCapacity * correction;
    const float ratio = checked::toFloatOrLargest(checked::div(load, capacity));
    const double drop = checked::pow(ratio, 1.8) * static_cast<double>(le / 100.0f) *
                        static_cast<double>(tableDeltaT);
    return checked::toFloatOrLargest(drop);
  });
}

// The minimum capacity for oil return up a riser of the size at the line's
// minimum-load conditions, times the correction: 0 where the table has no
// oil-return data for the size. Conditions off the table's axes are refused.
float CPipeSizing::handbookRiserMinimumCapacity(std::int16_t size, float minCapCorrection) const {
  const CInputs& i = inputRecord();
  const SizingTables& t = tables_;
  const bool suction = i.LineType() == LINE_SUCTION;
  const FloatTable& tAxis = suction ? t.MinCapSuctionTempAxis : t.MinCapDischargeTempAxis;
  const FloatTable& shAxis =
      suction ? t.MinCapSuctionSuperheatAxis : t.MinCapDischargeSuperheatAxis;
  const FloatTable& table = suction ? t.MinCapSuctionTable : t.MinCapDischargeTable;
  const float temp = suction ? i.MLC_SatSuctionTemp() : i.MLC_SatCondensingTemp();
  const float sh = suction ? i.MLC_SuctionSuperheat() : i.MLC_GasDischargeSH();
  std::int16_t tl = 0, tu = 0, sl = 0, su = 0;
  if (!Bracket(tAxis, temp, tl, tu) || !Bracket(shAxis, sh, sl, su)) raise(ERR_RISER_CONDITIONS);
  float atLowerSh = 0.0f, atUpperSh = 0.0f, value = 0.0f;
  Interpolate(tAxis(tl), tAxis(tu), temp, table(tl, size, sl), table(tu, size, sl), atLowerSh);
  Interpolate(tAxis(tl), tAxis(tu), temp, table(tl, size, su), table(tu, size, su), atUpperSh);
  Interpolate(shAxis(sl), shAxis(su), sh, atLowerSh, atUpperSh, value);
  return value * minCapCorrection;
}

void CPipeSizing::GetSingleRiser(std::int16_t horizontal, float minCapCorrection, bool choose,
                                 std::int16_t& riser) {
  withSource("Lindor.GetSingleRiser", [&] {
    const CInputs& i = inputRecord();
    COutputs& o = outputRecord();
    float k = 0.0f;
    if (i.LineType() == LINE_SUCTION || i.LineType() == LINE_DISCHARGE) {
      if (!choose) {
        k = handbookRiserMinimumCapacity(riser, minCapCorrection);
        o.RequiredMinimumCapacity(k);
      } else {
        riser = -1;
        for (int s = horizontal; s >= 0; --s) {
          // The sizing walk steps past a size that the line does not offer.
          const auto size = static_cast<std::int16_t>(s);
          if (!offersSize(size)) continue;
          k = handbookRiserMinimumCapacity(size, minCapCorrection);
          if (k <= i.MLC_MinimumCapacity()) {
            riser = size;
            o.RequiredMinimumCapacity(k);
            o.VerticalAPipeSize(tables_.PipeODs(s));
            break;
          }
        }
      }
    } else if (choose) {
      riser = -1;
    }
    if (k == 0.0f || riser == -1) raise(ERR_NO_RISER_SOLUTION);
  });
}

// Riser B of a double riser: the first size from riser A up whose flow area
// makes up what riser A lacks of the horizontal pipe's area, among the sizes
// that the line offers. The fitted-curve method passes over 3/4 in as well.
std::int16_t CPipeSizing::chooseRiserB(std::int16_t horizontal, std::int16_t riserA, bool fitted) {
  const SizingTables& t = tables_;
  const float needed = t.PipeFlowAreas(horizontal) - t.PipeFlowAreas(riserA);
  for (int s = riserA; s <= t.PipeODs.upper(); ++s) {
    if ((fitted && t.PipeODs(s) == kThreeQuarterInchOD) ||
        !offersSize(static_cast<std::int16_t>(s)))
      continue;
    if (needed <= t.PipeFlowAreas(s)) {
      outputRecord().VerticalBPipeSize(t.PipeODs(s));
      return static_cast<std::int16_t>(s);
    }
  }
  raise(ERR_NO_RISER_SOLUTION);
}

void CPipeSizing::GetDoubleRiser(std::int16_t horizontal, std::int16_t riserA, std::int16_t& riserB,
                                 float correction, float riserACapacity, float tableDeltaT,
                                 bool choose) {
  withSource("Lindor.GetDoubleRiser", [&] {
    const CInputs& i = inputRecord();
    COutputs& o = outputRecord();
    if (choose) riserB = chooseRiserB(horizontal, riserA, false);
    const float leA = sectionEquivalentLength(EQL_RISER_A);
    const float leB = sectionEquivalentLength(EQL_RISER_B);
    const float capacityB = GetTableCapacity(riserB);
    // Load through riser A that gives both risers the same drop.
    const float lengthRatio = checked::toFloatOrLargest(checked::div(leA, leB));
    const float capacityRatio = checked::toFloatOrLargest(checked::div(capacityB, riserACapacity));
    const double split = checked::pow(lengthRatio, 0.55) * capacityRatio + 1.0;
    const float loadA = checked::toFloat(checked::div(i.SystemCapacity(), split));
    o.VerticalAPDropAsTemp(GetDeltaT(leA, loadA, riserACapacity, correction, tableDeltaT));
    o.VerticalBPDropAsTemp(o.VerticalAPDropAsTemp());
  });
}

void CPipeSizing::CalcAddLossAndDeltaP(float& le, float tableCapacity, float correction,
                                       float tableDeltaT, float satTemp, float satPressure) {
  withSource("Lindor.CalcAddLossAndDeltaP", [&] {
    const float load = inputRecord().SystemCapacity();
    addLossesAndPressures(
        le, 1.0f,
        [&](float length) {
          return GetDeltaT(length, load, tableCapacity, correction, tableDeltaT);
        },
        satTemp, satPressure);
  });
}

// Adds the additional losses and converts the drops into pressures (T the
// saturation temperature, P its pressure); for a liquid line works out the
// subcooling that the friction and fixed losses need.
void CPipeSizing::addLossesAndPressures(float& le, float lengthCorrection,
                                        const std::function<float(float)>& dropOf, float t,
                                        float p) {
  const CInputs& i = inputRecord();
  COutputs& o = outputRecord();
  CRefrigProp& props = *refrigProp_;
  const std::int16_t rt = i.RefrigerantType();
  if (i.LineType() == LINE_LIQUID) {
    o.HorizontalPDropAsPressure(p - props.TempToPressure(rt, t - o.HorizontalPDropAsTemp()));
    o.TotalPDropAsTemp(o.HorizontalPDropAsTemp());
    o.TotalPDropAsPressure(o.HorizontalPDropAsPressure());
    if (i.AL_EquivLength() > 0.0f) le = le + i.AL_EquivLength() * lengthCorrection;
    const float drop = dropOf(le);
    // Solenoid valves 3 psi and filter driers 2 psi each, with the additional drop.
    const float fixedLosses = static_cast<float>(checked::toInt16(3.0 * i.PF_SolenoidValve())) +
                              i.AL_PressureDrop() +
                              static_cast<float>(checked::toInt16(2.0 * i.PF_FilterDrier()));
    o.RequiredSubCooling(
        t - props.PressureToTemp(rt, props.TempToPressure(rt, t - drop) - fixedLosses));
    return;
  }
  if (i.AL_EquivLength() > 0.0f) le = le + i.AL_EquivLength() * lengthCorrection;
  o.HorizontalPDropAsTemp(dropOf(le));
  o.HorizontalPDropAsPressure(p - props.TempToPressure(rt, t - o.HorizontalPDropAsTemp()));
  if (i.AL_PressureDrop() > 0.0f) {
    o.HorizontalPDropAsPressure(o.HorizontalPDropAsPressure() + i.AL_PressureDrop());
    o.HorizontalPDropAsTemp(t - props.PressureToTemp(rt, p - o.HorizontalPDropAsPressure()));
  }
  o.VerticalAPDropAsPressure(p - props.TempToPressure(rt, t - o.VerticalAPDropAsTemp()));
  // Riser B is in parallel with riser A and has its drop; it is not added.
  o.VerticalBPDropAsPressure(p - props.TempToPressure(rt, t - o.VerticalBPDropAsTemp()));
  o.TotalPDropAsPressure(o.HorizontalPDropAsPressure() + o.VerticalAPDropAsPressure());
  o.TotalPDropAsTemp(o.HorizontalPDropAsTemp() + o.VerticalAPDropAsTemp());
}

} // namespace lnw::engine
