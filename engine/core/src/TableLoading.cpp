// Building the member tables and serving the pipe size lists.
#include "engine/CPipeSizing.h"

#include "common/Error.h"
#include "engine/RefrigerantCatalogue.h"

#include <array>

namespace lnw::engine {

namespace {

using Loader = void (SizingTables::*)();
// [refrigerant row][line type]: suction, discharge, liquid.
struct Row {
  std::int16_t refrigerant;
  Loader sizes;
  Loader lines[3];
};
const Row kHandbook[] = {
    {REFRIG_R22,
     &SizingTables::InitR22PipeSizes,
     {&SizingTables::InitR22SuctionData, &SizingTables::InitR22DischargeData,
      &SizingTables::InitR22LiquidData}},
    {REFRIG_R134A,
     &SizingTables::InitR134aPipeSizes,
     {&SizingTables::InitR134aSuctionData, &SizingTables::InitR134aDischargeData,
      &SizingTables::InitR134aLiquidData}},
    {REFRIG_R717,
     &SizingTables::InitR717PipeSizes,
     {&SizingTables::InitR717SuctionData, &SizingTables::InitR717DischargeData,
      &SizingTables::InitR717LiquidData}},
};
const Row kFitted[] = {
    {REFRIG_R22,
     &SizingTables::InitR22PipeSizesFit,
     {&SizingTables::InitR22SuctionDataFit, &SizingTables::InitR22DischargeDataFit,
      &SizingTables::InitR22LiquidDataFit}},
    {REFRIG_R134A,
     &SizingTables::InitR134aPipeSizesFit,
     {&SizingTables::InitR134aSuctionDataFit, &SizingTables::InitR134aDischargeDataFit,
      &SizingTables::InitR134aLiquidDataFit}},
    {REFRIG_R410A,
     &SizingTables::InitR410aPipeSizes,
     {&SizingTables::InitR410aSuctionData, &SizingTables::InitR410aDischargeData,
      &SizingTables::InitR410aLiquidData}},
};

// The data procedures of a sizing method, or none.
const Row* rowsOf(std::int16_t method) {
  if (method == SIZING_ASHRAE) return kHandbook;
  if (method == SIZING_FIT) return kFitted;
  return nullptr;
}

} // namespace

namespace {

// The axes and the length corrections that every fitted-curve table shares.
void loadFittedAxesInto(SizingTables& t) {
  t.DesignDeltaTAxis.redim(9);
  t.DesignDeltaTAxis.assign({0.5f, 1, 1.5f, 2, 2.5f, 3, 4, 5, 6});
  t.LengthCorrFactors.redim(9);
  t.LengthCorrFactors.assign({4.0f, 2.0f, 1.3f, 1.0f, 0.8f, 0.7f, 0.5f, 0.4f, 0.3f});
  t.CondensingTempAxis.redim(8);
  t.CondensingTempAxis.assign({80, 90, 100, 110, 120, 130, 140, 150});
  t.FitSuctionTempAxis.redim(10);
  t.FitSuctionTempAxis.assign({-40, -30, -20, -10, 0, 10, 20, 30, 40, 50});
  t.MinCapSuctionTempAxis.redim(5);
  t.MinCapSuctionTempAxis.assign({-40, -20, 0, 20, 40});
  t.MinCapDischargeTempAxis.redim(7);
  t.MinCapDischargeTempAxis.assign({80, 90, 100, 110, 120, 130, 140});
  t.LiquidTempCorrAxis.redim(11);
  t.LiquidTempCorrAxis.assign({50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150});
  t.SuctionTempCorrAxis.redim(10);
  t.SuctionTempCorrAxis.assign({-40, -30, -20, -10, 0, 10, 20, 30, 40, 50});
}

// Loads the size list and the tables of a method, refrigerant and line type
// into t (the fitted-curve method's axes first); false, no line loaded, for
// any other combination.
bool loadLineInto(SizingTables& t, std::int16_t method, std::int16_t refrigerant,
                  std::int16_t line) {
  if (method == SIZING_FIT) loadFittedAxesInto(t);
  const Row* rows = rowsOf(method);
  if (rows == nullptr) return false;
  for (int r = 0; r < 3; ++r) {
    if (rows[r].refrigerant != refrigerant) continue;
    (t.*rows[r].sizes)();
    if (line < LINE_SUCTION || line > LINE_LIQUID) return false;
    (t.*rows[r].lines[line])();
    return true;
  }
  return false;
}

// Loads the size list of a method and refrigerant into t; false (t as it was)
// for any other combination.
bool loadSizeListInto(SizingTables& t, std::int16_t method, std::int16_t refrigerant) {
  const Row* rows = rowsOf(method);
  if (rows == nullptr) return false;
  for (int r = 0; r < 3; ++r)
    if (rows[r].refrigerant == refrigerant) {
      (t.*rows[r].sizes)();
      return true;
    }
  return false;
}

// The sizes of the list loaded in t.
std::vector<PipeSize> sizesOf(const SizingTables& t) {
  std::vector<PipeSize> sizes;
  for (int s = 0; s <= t.PipeODs.upper(); ++s)
    sizes.push_back({t.PipeODs(s), checked::toInt16(t.PipeODs(s) * 1000.0f), t.PipeSizeNames(s),
                     t.PipeSizeNamesMetric(s)});
  return sizes;
}

// The size among `sizes` whose diameter is `thousandths` / 1000, or nullptr.
const PipeSize* sizeAt(const std::vector<PipeSize>& sizes, std::int16_t thousandths) {
  const float od = static_cast<float>(thousandths) / 1000.0f;
  for (const PipeSize& s : sizes)
    if (s.OD == od) return &s;
  return nullptr;
}

// The liquid temperatures (F) of the added charge's density factors, from
// the warmest down.
constexpr std::array<float, 17> kChargeLiquidTemps = {130, 120, 110, 100, 90, 80,  70,  60, 50,
                                                      40,  30,  20,  10,  0,  -10, -20, -30};

} // namespace

ChargeTemperatures CPipeSizing::ChargeLiquidTemperatures() {
  return {kChargeLiquidTemps.back(), kChargeLiquidTemps.front()};
}

bool CPipeSizing::loadFittedLine(SizingTables& t, std::int16_t refrigerant, std::int16_t line) {
  return loadLineInto(t, SIZING_FIT, refrigerant, line);
}

std::string PipeSize::ListText() const { return Name + " (" + NameMetric + ")"; }

std::string PipeSize::Label() const { return Name + "   (" + NameMetric + ")"; }

// The size list of a method and refrigerant; any other combination leaves the
// current list as it is.
void CPipeSizing::loadSizeList(std::int16_t method, std::int16_t refrigerant) {
  loadSizeListInto(tables_, method, refrigerant);
}

std::vector<PipeSize> CPipeSizing::PipeSizesOffered(std::int16_t nRefrigType,
                                                    std::int16_t nSizingMethod) {
  return withSource("Lindor.PipeSizesOffered", [&] {
    SizingTables t;
    if (!loadSizeListInto(t, SizingMethodFor(nRefrigType, nSizingMethod), nRefrigType))
      return std::vector<PipeSize>{};
    return sizesOf(t);
  });
}

bool CPipeSizing::LoadPipeSizingData() {
  return withSource("Lindor.LoadPipeSizingData", [&] {
    CInputs& i = inputRecord();
    SizingTables& t = tables_;
    t.LiquidTempAxis.redim(static_cast<int>(kChargeLiquidTemps.size()));
    t.LiquidTempAxis.assign(kChargeLiquidTemps);
    t.ChargeFactorTable.redim(14);
    t.LiquidDensityTable.redim(17);

    // A refrigerant with handbook data only is sized by the handbook method
    // whatever the record asks (one with fitted data only is left as asked:
    // its tables stay unloaded under the handbook method).
    if (const RefrigerantInfo* r = FindRefrigerant(i.RefrigerantType());
        r != nullptr && r->MethodFixed && r->SizingMethod == SIZING_ASHRAE)
      i.SizingMethod(SIZING_ASHRAE);

    tablesLoaded_ = loadLineInto(t, i.SizingMethod(), i.RefrigerantType(), i.LineType());
    return true;
  });
}

void CPipeSizing::LoadPipeSizeCombo(ListControl& cmbIn, std::int16_t nRefrigType) {
  withSource("Lindor.LoadPipeSizeCombo", [&] {
    loadSizeList(inputRecord().SizingMethod(), nRefrigType);
    cmbIn.Clear();
    for (const PipeSize& s : sizesOf(tables_)) {
      cmbIn.AddItem(s.ListText());
      cmbIn.ItemData(cmbIn.ListCount() - 1, s.Thousandths);
    }
  });
}

std::string CPipeSizing::GetPipeSizeString(std::int16_t nIndex) {
  return withSource("Lindor.GetPipeSizeString", [&] {
    loadSizeList(inputRecord().SizingMethod(), inputRecord().RefrigerantType());
    const std::vector<PipeSize> sizes = sizesOf(tables_);
    const PipeSize* s = sizeAt(sizes, nIndex);
    return s != nullptr ? s->Label() : std::string(" ");
  });
}

std::string CPipeSizing::GetPipeSizeStringMetric(std::int16_t nIndex) {
  return withSource("Lindor.GetPipeSizeStringMetric", [&] {
    loadSizeList(inputRecord().SizingMethod(), inputRecord().RefrigerantType());
    const std::vector<PipeSize> sizes = sizesOf(tables_);
    const PipeSize* s = sizeAt(sizes, nIndex);
    return s != nullptr ? s->NameMetric : std::string(" ");
  });
}

} // namespace lnw::engine
