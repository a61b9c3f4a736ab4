// The sizing logic of the main window without a window: the record's fields,
// sizing the default system, the riser arrangement of the results tab and
// picking sizes.
#include "MainWindowTestSupport.h"

#include "common/Error.h"
#include "mainwindow/SizingPresenter.h"

#include <QDir>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

// A list the engine fills, without widgets.
class VectorList : public engine::ListControl {
public:
  void Clear() override { items.clear(); }
  void AddItem(const std::string& text) override { items.push_back({text, 0}); }
  int ListCount() const override { return static_cast<int>(items.size()); }
  int NewIndex() const override { return ListCount() - 1; }
  void ItemData(int index, std::int32_t value) override {
    items.at(static_cast<std::size_t>(index)).second = value;
  }
  std::int32_t ItemData(int index) const override {
    return items.at(static_cast<std::size_t>(index)).second;
  }
  std::vector<std::pair<std::string, std::int32_t>> items;
};

class PresenterTest : public MainWindowTest {
protected:
  void SetUp() override {
    EnsureProgramObjects();
    ResetGlobals();
    session.sDefaultDbPath = QDir(QCoreApplication::applicationDirPath()).filePath("LNW50.ro");
    ASSERT_TRUE(ReadDefaultSysData(session));
    session.SysData.System.nSuctionLineUsed = kTrue16;
    session.SysData.System.nDischargeLineUsed = kTrue16;
    session.SysData.System.nLiquidLineUsed = kTrue16;
    session.nCurRefrigType = session.SysData.System.nRefrigTypeIndex;
  }
  void TearDown() override {}
  SizingPresenter presenter{session};
};

TEST(PresenterTables, NamesAreTheControlNames) {
  EXPECT_EQ(EntryName(Entry::SysCap), QStringLiteral("uncSysCap"));
  EXPECT_EQ(EntryName(Entry::DiscGSH), QStringLiteral("uncDiscGSH"));
  EXPECT_EQ(EntryName(Entry::LiqSightGlass), QStringLiteral("uncLiqSightGlass"));
  EXPECT_EQ(FittingName(Fitting::LongRadiusH, Line::Liquid),
            QStringLiteral("uncH90LongRadiusElbows_2"));
  EXPECT_EQ(FittingName(Fitting::StreetV, Line::Discharge),
            QStringLiteral("uncVR90StreetElbows_1"));
  EXPECT_EQ(ResultName(Result::SucPresFTot), QStringLiteral("uncRSucPresFTot"));
  EXPECT_EQ(ResultName(Result::DisMinCap), QStringLiteral("uncRDisMinCap"));
  EXPECT_EQ(ResultName(Result::SubCool), QStringLiteral("uncRSubCool"));
  EXPECT_EQ(SizeListName(SizeList::DisVerB), QStringLiteral("cboResDisVerB"));
  EXPECT_EQ(LineOf(SizeList::DisVerB), Line::Discharge);
  EXPECT_EQ(SectionOf(SizeList::DisVerB), Section::RiserB);
  EXPECT_EQ(SectionOf(SizeList::LiqAllSec), Section::Horizontal);
  for (int l = 0; l < kSizeListCount; ++l) {
    const auto list = static_cast<SizeList>(l);
    EXPECT_EQ(ListOf(LineOf(list), SectionOf(list)), list);
  }
}

TEST(PresenterTables, EveryEntryReachesItsOwnField) {
  SystemData d;
  for (int e = 0; e < kEntryCount; ++e)
    SetEntryValue(d, static_cast<Entry>(e), e + 1);
  for (int e = 0; e < kEntryCount; ++e)
    EXPECT_EQ(EntryValue(d, static_cast<Entry>(e)), static_cast<float>(e + 1)) << e;
  EXPECT_EQ(d.System.fSystemCapacity, 1.0f);
  EXPECT_EQ(d.Discharge.fLiqTempOrGSH, static_cast<float>(static_cast<int>(Entry::DiscGSH) + 1));
  EXPECT_EQ(d.Liquid.nLiquidSG, static_cast<int>(Entry::LiqSightGlass) + 1);
  EXPECT_TRUE(IsCountEntry(Entry::LiqSoleValves));
  EXPECT_FALSE(IsCountEntry(Entry::LiqPressDrop));
  // A count beyond 16 bits is refused.
  EXPECT_THROW(SetEntryValue(d, Entry::LiqFiltDrier, 70000.0), lnw::Error);
  FittingRef(d, Line::Discharge, Fitting::GlobeValves) = 7;
  EXPECT_EQ(d.Discharge.nGV, 7);
  ResultRef(d, Result::DisPresPsiV1) = 2.5f;
  EXPECT_EQ(d.DischargeRes.fVertAPDPress, 2.5f);
}

TEST(PresenterTables, RiserArrangementOfTheResultsTab) {
  const std::int16_t r22 = engine::REFRIG_R22;
  const std::int16_t r717 = engine::REFRIG_R717;
  const struct {
    bool used;
    double length, riser;
    std::int16_t refrigerant, riserB;
    RiserLayout layout;
  } cases[] = {
      {false, 100, 20, r22, 875, RiserLayout::NotUsed},
      {true, 0, 20, r22, 875, RiserLayout::NoLength},
      {true, 100, 0, r22, 875, RiserLayout::NoRiser},
      {true, 100, 20, r717, 875, RiserLayout::NoRiser},
      {true, 100, 20, r22, -1000, RiserLayout::SingleRiser},
      {true, 100, 20, r22, 875, RiserLayout::DoubleRiser},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LayoutOf(c.used, c.length, c.riser, c.refrigerant, c.riserB), c.layout);
}

TEST(PresenterTables, MethodAndMaterialFollowTheRefrigerant) {
  SizingMethod m{};
  PipeMaterial p{};
  ASSERT_TRUE(MethodOf(engine::REFRIG_R410A, m));
  EXPECT_EQ(m, SizingMethod::Fit);
  ASSERT_TRUE(MethodOf(engine::REFRIG_R717, m));
  EXPECT_EQ(m, SizingMethod::Ashrae);
  ASSERT_TRUE(MaterialOf(engine::REFRIG_R717, p));
  EXPECT_EQ(p, PipeMaterial::Steel);
  EXPECT_FALSE(MethodOf(2, m));
  EXPECT_FALSE(MaterialOf(9, p));
}

TEST(PresenterTables, TrapReportsAndGivesFalse) {
  lnw::ui::ScopedMessageRecorder boxes{lnw::ui::kAnswerOK};
  EXPECT_TRUE(Trap("frmMain", "Fine", [] {}));
  EXPECT_FALSE(Trap("frmMain", "Says", [] { return false; }));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(Trap("frmMain", "Raises", []() -> bool { throw lnw::Error(5, "LNW", "Bad call"); }));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes().back().text.contains(QStringLiteral("Raises")));
}

TEST_F(PresenterTest, SizesTheDefaultSystemWithoutAWindow) {
  ASSERT_TRUE(presenter.SizeLines());
  EXPECT_FALSE(session.bCalcError);
  EXPECT_GT(session.SysData.SuctionRes.nHorizPipeSizeIdx, 0);
  EXPECT_GT(session.SysData.DischargeRes.nHorizPipeSizeIdx, 0);
  EXPECT_GT(session.SysData.LiquidRes.nLiquidHorizPipeSizeIdx, 0);
  EXPECT_GT(session.SysData.SuctionRes.fTotalPDTemp, 0.0f);
  EXPECT_EQ(presenter.CalcStepText(), session.obResource->GetString(344));
  // The engine's record holds the record's inputs.
  EXPECT_EQ(session.Engine.obSucInputs->RefrigerantType(), session.SysData.System.nRefrigTypeIndex);
  EXPECT_FLOAT_EQ(session.Engine.obSucInputs->TotalLineLength(),
                  session.SysData.Suction.fLineLength);
}

TEST_F(PresenterTest, LineNotInUseGetsNoSize) {
  session.SysData.System.nDischargeLineUsed = kFalse16;
  ASSERT_TRUE(presenter.SizeLines());
  EXPECT_EQ(session.SysData.DischargeRes.nHorizPipeSizeIdx, PIPE_SIZE_NONE);
  EXPECT_GT(session.SysData.SuctionRes.nHorizPipeSizeIdx, 0);
}

TEST_F(PresenterTest, SizeListHoldsTheRecordsRefrigerantSizes) {
  VectorList list;
  presenter.FillSizeList(list, session.SysData.System.nRefrigTypeIndex, SizingMethod::Ashrae);
  ASSERT_GT(list.ListCount(), 5);
  for (int i = 1; i < list.ListCount(); ++i)
    EXPECT_GT(list.ItemData(i), list.ItemData(i - 1));
}

TEST_F(PresenterTest, PickedSizeIsRatedAndMarkedOnlyWhenItTakesEffect) {
  ASSERT_TRUE(presenter.SizeLines());
  VectorList list;
  presenter.FillSizeList(list, session.SysData.System.nRefrigTypeIndex, SizingMethod::Ashrae);
  const std::int16_t chosen = session.SysData.SuctionRes.nHorizPipeSizeIdx;
  std::int16_t larger = 0;
  for (const auto& item : list.items)
    if (item.second > chosen && larger == 0) larger = static_cast<std::int16_t>(item.second);
  ASSERT_GT(larger, 0);
  const float drop = session.SysData.SuctionRes.fHorizPDTemp;
  session.SysData.Flags.nUserModified = kFalse16;
  // The window bringing back a size is no choice of the user's.
  EXPECT_EQ(presenter.PickSize(SizeList::SucAllSec, larger, false, true, false),
            PickOutcome::Rated);
  EXPECT_EQ(session.SysData.Flags.nUserModified, kFalse16);
  EXPECT_EQ(session.SysData.SuctionRes.nHorizPipeSizeIdx, larger);
  EXPECT_LT(session.SysData.SuctionRes.fHorizPDTemp, drop);
  EXPECT_EQ(presenter.PickSize(SizeList::SucAllSec, larger, false, true, true), PickOutcome::Rated);
  EXPECT_EQ(session.SysData.Flags.nUserModified, kTrue16);

  // A riser A over a shown riser B is refused, and nothing is marked.
  session.SysData.Flags.nUserModified = kFalse16;
  const SysDataLineRes before = session.SysData.SuctionRes;
  EXPECT_EQ(presenter.PickSize(SizeList::SucVerA, 30000, true, true, true), PickOutcome::Refused);
  EXPECT_EQ(session.SysData.SuctionRes, before);
  EXPECT_EQ(session.SysData.Flags.nUserModified, kFalse16);
  // A size the engine does not offer for a riser is refused too.
  EXPECT_EQ(presenter.PickSize(SizeList::SucVerA, 1, false, true, true), PickOutcome::Invalid);
  EXPECT_EQ(session.SysData.Flags.nUserModified, kFalse16);
}

} // namespace
} // namespace lnw::mainwindow::testing
