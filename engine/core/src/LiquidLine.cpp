// Liquid line: static head in the required subcooling, and the added charge.
#include "engine/CPipeSizing.h"

#include "common/Error.h"
#include "engine/RefrigerantCatalogue.h"

#include <array>
#include <cmath>

namespace lnw::engine {

namespace {

// The copper sizes that the 14 charge factors belong to, in their order.
constexpr std::array<float, 14> kChargeSizes = {0.375f, 0.5f,   0.625f, 0.75f,  0.875f,
                                                1.125f, 1.375f, 1.625f, 2.125f, 2.625f,
                                                3.125f, 3.625f, 4.125f, 5.125f};

} // namespace

void CPipeSizing::CalcSubCooling(float satTemp, float satPressure) {
  withSource("Lindor.CalcSubCooling", [&] {
    const CInputs& i = inputRecord();
    COutputs& o = outputRecord();
    CRefrigProp& props = *refrigProp_;
    const std::int16_t rt = i.RefrigerantType();
    const float t = satTemp;
    const float p = satPressure;
    if (i.VerticalRiserLength() > 0.0f || i.VerticalDrop() > 0.0f) {
      const float head = props.StaticHeadPerFoot(rt, t);
      // Positive when the liquid rises, negative when it falls.
      const float staticHead = (i.VerticalRiserLength() - i.VerticalDrop()) * head;
      const float p1 = props.TempToPressure(rt, t - o.RequiredSubCooling());
      const float loss = (p - p1) + staticHead;
      o.RequiredSubCooling(t - props.PressureToTemp(rt, p - loss));
    }
    if (o.RequiredSubCooling() < 0.0f) o.RequiredSubCooling(0.0f);
  });
}

void CPipeSizing::CalcAdditionalCharge(float od) {
  withSource("Lindor.CalcAdditionalCharge", [&] {
    const CInputs& i = inputRecord();
    COutputs& o = outputRecord();
    const SizingTables& t = tables_;
    float charge = 0.0f;
    if (i.LineType() == LINE_LIQUID && i.TotalLineLength() > i.ChargeLineLength()) {
      GetPipeODIndex(od); // the size must be one of the current list
      // The factors belong to copper sizes, whatever list is loaded; steel
      // pipe has no charge data.
      float factor = 0.0f;
      if (!OnSteelPipe(i.RefrigerantType())) {
        int position = -1;
        for (std::size_t k = 0; k < kChargeSizes.size(); ++k)
          if (kChargeSizes[k] == od) position = static_cast<int>(k);
        if (position < 0) raise(ERR_TABLE_RANGE);
        factor = t.ChargeFactorTable(position);
      }
      const float liquidTemp = i.SaturatedCondensingTemp() - i.SubCooling();
      std::int16_t lo = 0, hi = 0;
      if (!BracketDescending(t.LiquidTempAxis, liquidTemp, lo, hi)) raise(ERR_TABLE_RANGE);
      float density = 0.0f;
      Interpolate(t.LiquidTempAxis(lo), t.LiquidTempAxis(hi), liquidTemp, t.LiquidDensityTable(lo),
                  t.LiquidDensityTable(hi), density);
      charge = (i.TotalLineLength() - i.ChargeLineLength()) * (density * factor) / 10.0f;
    }
    // A charge beyond single precision is an overflow, not a result.
    const float total = i.ManufacturersCharge() + charge;
    if (!std::isfinite(charge) || !std::isfinite(total)) raise(kErrOverflow);
    o.AdditionalCharge(charge);
    o.ToatalCharge(total);
  });
}

} // namespace lnw::engine
