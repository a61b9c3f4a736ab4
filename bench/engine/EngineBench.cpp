// One CalcPipeSizes call on the real engine and property service.
#include "engine/CPipeSizing.h"
#include "engine/RefrigerantCatalogue.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace lnw::engine;

namespace {

// Builds the inputs of one line sizing: settings shared by every line, then the lengths and
// fittings of the given line type; any line other than suction or discharge takes the liquid
// branch.
std::shared_ptr<CInputs> lineInputs(std::int16_t refrigerant, std::int16_t line) {
  auto in = std::make_shared<CInputs>();
  in->RefrigerantType(refrigerant);
  in->SizingMethod(SizingMethodFor(refrigerant, SIZING_ASHRAE));
  in->LineType(line);
  in->DoubleRiserType(0);
  in->SystemCapacity(10);
  in->SaturatedSuctionTemp(40);
  in->SaturatedCondensingTemp(105);
  // Suction allows 2.0, discharge and liquid 1.0.
  in->MaxPressureDrop(line == LINE_SUCTION ? 2.0f : 1.0f);
  in->MLC_MinimumCapacity(0.7f);
  in->MLC_SatSuctionTemp(20);
  in->MLC_SuctionSuperheat(30);
  in->MLC_LiquidTemperature(90);
  in->MLC_SatCondensingTemp(100);
  in->MLC_GasDischargeSH(60);
  in->PF_90LRHorizontal(2);
  in->PF_GlobeValve(1);
  switch (line) {
  case LINE_SUCTION: // all riser: ends with a double riser
    in->TotalLineLength(150);
    in->VerticalRiserLength(100);
    break;
  case LINE_DISCHARGE:
    in->TotalLineLength(100);
    break;
  default: // liquid line with a rise, a solenoid valve, a drier and the charge
    in->TotalLineLength(120);
    in->VerticalRiserLength(20);
    in->PF_SolenoidValve(1);
    in->PF_FilterDrier(1);
    in->CalcCharge(true);
    in->ManufacturersCharge(10);
    in->ChargeLineLength(20);
    break;
  }
  return in;
}

// Range 0 picks the refrigerant and range 1 the line; the inputs and outputs are attached once,
// outside the timed loop.
void BM_CalcPipeSizes(benchmark::State& state) {
  const auto refrigerant = static_cast<std::int16_t>(state.range(0));
  const auto line = static_cast<std::int16_t>(state.range(1));
  CPipeSizing sizing;
  auto in = lineInputs(refrigerant, line);
  auto out = std::make_shared<COutputs>();
  sizing.clsInputs(in);
  sizing.clsOutputs(out);
  for (auto _ : state) {
    // Clear runs inside the timed loop, so its cost counts in each timing.
    out->Clear();
    sizing.CalcPipeSizes();
    // Reading a result through DoNotOptimize keeps the calculation from being optimised away.
    benchmark::DoNotOptimize(out->TotalPDropAsTemp());
  }
}

} // namespace

// ArgsProduct runs every pair: 2 refrigerants times 3 lines gives 6 benchmarks.
BENCHMARK(BM_CalcPipeSizes)
    ->ArgNames({"refrigerant", "line"})
    ->ArgsProduct({{REFRIG_R22, REFRIG_R410A}, {LINE_SUCTION, LINE_DISCHARGE, LINE_LIQUID}});
