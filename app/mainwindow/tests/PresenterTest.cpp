// The main window's rules without a window: the record's fields, the check
// of the entries, the boxes of the project's commands and of a system's name,
// sizing the default system, the riser arrangement of the results tab and
// picking sizes.
#include "MainWindowTestSupport.h"

#include "common/Error.h"
#include "mainwindow/SizingPresenter.h"
#include "shell/EngineInputs.h"

#include <QDir>
#include <QScopedValueRollback>

#include <algorithm>
#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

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

// A view that records what the presenter asks of it.
class FakeView : public SizingView {
public:
  struct Message {
    QString text;
    std::int32_t help;
    int icon;
    QString title;
  };
  void ShowMessage(const QString& text, int icon, const QString& title,
                   std::int32_t help) override {
    messages.push_back({text, help, icon, title});
  }
  void ReportError(const lnw::Error& e, const QString&, const QString& procedure) override {
    errors.push_back({QString::fromStdString(e.description()), 0, 0, QString()});
    errorProcedures.push_back(procedure);
  }
  void ShowEngineError(const lnw::Error& e, const QString&, const QString&, const QString&,
                       const QString& note) override {
    engineErrors.push_back(e.number());
    engineNotes.push_back(note);
  }
  double ShownValue(Entry e) const override { return values[static_cast<std::size_t>(e)]; }
  void SetEntryMax(Entry e, double max) override { maxima.emplace_back(e, max); }
  void MarkResult(Result r, double limit, bool over, const QString& tip) override {
    marks.push_back({r, limit, over, tip});
  }
  QString ValueText(Entry e, double value) const override {
    return QStringLiteral("%1 u%2 %3").arg(value).arg(static_cast<int>(e)).arg(temperatureUnit);
  }
  bool ShowWipedResults() override {
    ++wiped;
    return true;
  }
  EntryState DescribeEntry(const EntryRef& e) const override {
    EntryState s;
    s.caption = e.fitting ? FittingName(e.count, e.line) : EntryName(e.entry);
    s.place = LineOfEntry(e.entry) ? QStringLiteral("Line") : QString();
    s.minimum = QStringLiteral("0.0");
    if (!noMaximum)
      s.maximum = QString::number(e.fitting        ? 99.0
                                  : maxima.empty() ? 1000.0
                                                   : maxima.back().second);
    s.unit = e.fitting ? QString() : lengthUnit;
    return s;
  }
  EntryState CheckEntry(const EntryRef& e) override {
    checked.push_back(e);
    EntryState s = DescribeEntry(e);
    s.valid = !(invalid && !e.fitting && e.entry == *invalid);
    return s;
  }
  void FocusEntry(const EntryRef& e) override {
    focused.push_back(e.entry);
    focusAtMessage.push_back(messages.size());
  }
  void ShowEntryState(const EntryRef& e, bool marked, const QString& tip) override {
    shownStates.push_back({e, marked, tip});
  }
  bool LineInUse(Line line) const override { return lineUsed[static_cast<std::size_t>(line)]; }
  std::int16_t ShownRefrigerant() const override { return refrigerant; }
  bool EntriesToRecord() override {
    ++entriesTaken;
    return true;
  }
  void FillSizeLists() override { ++listFills; }
  bool ShowResults() override {
    ++resultsShown;
    return true;
  }
  bool LayoutLine(Line) override {
    ++layouts;
    return true;
  }
  void ShowNoResults() override { ++noResults; }
  void ShowCalculationFailure(const QString& failure) override { failureShown = failure; }
  void ShowResultsStale(const QString& reason) override { staleReason = reason; }

  int entriesTaken = 0;
  int listFills = 0;
  int resultsShown = 0;
  int layouts = 0;
  int noResults = 0;
  QString failureShown;
  QString staleReason;
  std::optional<Entry> invalid;
  bool noMaximum = false;
  // The units the view shows its values and limits in.
  QString temperatureUnit = QStringLiteral("F");
  QString lengthUnit = QStringLiteral("ft");
  std::array<bool, 3> lineUsed{true, true, true};
  std::int16_t refrigerant = engine::REFRIG_R22;
  std::vector<EntryRef> checked;
  std::vector<Entry> focused;
  std::vector<std::size_t> focusAtMessage; // messages shown before each focus
  std::array<double, kEntryCount> values{};
  std::vector<Message> messages;
  std::vector<Message> errors;
  std::vector<QString> errorProcedures;
  std::vector<std::int32_t> engineErrors;
  std::vector<QString> engineNotes;
  std::vector<std::pair<Entry, double>> maxima;
  struct Mark {
    Result result;
    double limit;
    bool over;
    QString tip;
  };
  struct Shown {
    EntryRef entry;
    bool marked;
    QString tip;
  };
  std::vector<Shown> shownStates;
  std::vector<Mark> marks;
  int wiped = 0;
};

// An engine without property data: each sizing gives the line a fixed size
// and drop, or raises the error it is told to.
class FakeEngine : public SizingEngine {
public:
  engine::CInputs& Inputs(Line line) override { return inputs[static_cast<std::size_t>(line)]; }
  engine::COutputs& Outputs(Line line) override { return outputs[static_cast<std::size_t>(line)]; }
  void Bind(Line line) override { bound = line; }
  void CalcPipeSizes() override {
    ++sizings;
    if (failWith != 0 && (!failOnly || *failOnly == bound))
      throw lnw::Error(failWith, "Lindor.CalcPipeSizes", "No larger pipe size");
    if (refuseCharge && bound == Line::Liquid && Inputs(bound).CalcCharge())
      throw lnw::Error(engine::ERR_TABLE_RANGE, "Lindor.CalcPipeSizes");
    engine::COutputs& o = Outputs(bound);
    o.HorizontalPipeSize(1.125f);
    o.HorizontalPDropAsTemp(0.5f);
    o.TotalPDropAsTemp(0.5f + 0.001f * Inputs(bound).TotalLineLength());
  }
  bool ValidatePipeOD(std::int16_t size, engine::ePipeOrientation orientation) override {
    orientations.push_back(orientation);
    return size > 100;
  }
  void ReCalcPDrop() override {
    if (failRerate != 0) {
      // As the engine's rating, which resets what it would have worked out.
      Outputs(bound).TotalPDropAsTemp(0.0f);
      Outputs(bound).VerticalAPipeSize(-1.0f);
      throw lnw::Error(failRerate, "Lindor.ReCalcPDrop", "Rating failed");
    }
    Outputs(bound).TotalPDropAsTemp(0.25f);
  }
  void LoadPipeSizes(engine::ListControl& list, std::int16_t, SizingMethod) override {
    list.Clear();
    for (std::int32_t size : {875, 1125, 1375}) {
      list.AddItem(std::to_string(size));
      list.ItemData(list.NewIndex(), size);
    }
  }

  std::array<engine::CInputs, 3> inputs;
  std::array<engine::COutputs, 3> outputs;
  Line bound = Line::Suction;
  std::int32_t failWith = 0;
  std::optional<Line> failOnly; // the line failWith fails; none: every line
  std::int32_t failRerate = 0;
  // The liquid line refused while its added charge is asked for.
  bool refuseCharge = false;
  std::vector<engine::ePipeOrientation> orientations;
  int sizings = 0;
};

// The presenter with fakes alone: no resource database, no default data, no
// window, no property data.
class FakePresenterTest : public ::testing::Test {
protected:
  void SetUp() override {
    SystemData& d = session.Document.Record;
    d.System.nRefrigTypeIndex = engine::REFRIG_R22;
    d.System.nSuctionLineUsed = kTrue16;
    d.System.nDischargeLineUsed = kTrue16;
    d.System.nLiquidLineUsed = kTrue16;
    d.System.fSystemCapacity = 150.0f;
    d.System.fMinSystemCapacity = 12.5f;
    d.Suction.fLineLength = 100.0f;
    d.Discharge.fLineLength = 100.0f;
    d.Liquid.fLiquidLineLength = 100.0f;
  }
  lnw::shell::Session session;
  // Texts of their own, each distinct: the method names, every other its
  // number.
  TextTable texts{[](std::int32_t id) {
    return id == 836   ? QStringLiteral("ASHRAE")
           : id == 835 ? QStringLiteral("Fitted")
                       : QStringLiteral("text %1 <TOPIC_TEXT> <TOPIC_TEXT2>").arg(id);
  }};
  FakeView view;
  FakeEngine engine;
  SizingPresenter presenter{session.Document, texts, view, engine};
};

TEST_F(FakePresenterTest, SizesTheLinesInUseWithAFakeEngine) {
  ASSERT_TRUE(presenter.SizeLines());
  EXPECT_EQ(engine.sizings, 3);
  EXPECT_EQ(session.Document.Record.SuctionRes.nHorizPipeSizeIdx, 1125);
  EXPECT_EQ(session.Document.Record.LiquidRes.nLiquidHorizPipeSizeIdx, 1125);
  EXPECT_FLOAT_EQ(session.Document.Record.DischargeRes.fTotalPDTemp, 0.6f);
  EXPECT_FALSE(session.Document.CalcError);
  EXPECT_TRUE(view.engineErrors.empty());
  // A line not in use is not sized.
  session.Document.Record.System.nLiquidLineUsed = kFalse16;
  engine.sizings = 0;
  ASSERT_TRUE(presenter.SizeLines());
  EXPECT_EQ(engine.sizings, 2);
  EXPECT_EQ(session.Document.Record.LiquidRes.nLiquidHorizPipeSizeIdx, PIPE_SIZE_NONE);
}

TEST_F(FakePresenterTest, AnErrorIsShownOnceForTheSameInputs) {
  engine.failWith = 32766;
  EXPECT_FALSE(presenter.SizeLines());
  ASSERT_EQ(view.engineErrors.size(), 1u);
  EXPECT_EQ(view.engineErrors[0], 32766);
  EXPECT_EQ(view.wiped, 1);
  EXPECT_TRUE(session.Document.CalcError);
  // Leaving fields that did not change asks again: no box, no engine call.
  const int sizings = engine.sizings;
  for (int i = 0; i < 3; ++i) {
    session.Document.CalcError = false;
    EXPECT_FALSE(presenter.SizeLines());
    EXPECT_TRUE(session.Document.CalcError);
  }
  EXPECT_EQ(view.engineErrors.size(), 1u);
  EXPECT_EQ(engine.sizings, sizings);
  // A changed input is sized again and its error shown again.
  session.Document.Record.System.fMinSystemCapacity = 10.0f;
  EXPECT_FALSE(presenter.SizeLines());
  EXPECT_EQ(view.engineErrors.size(), 2u);
  // So is a changed preference.
  session.Document.Prefs.nDoubleRiserConfig = 1;
  EXPECT_FALSE(presenter.SizeLines());
  EXPECT_EQ(view.engineErrors.size(), 3u);
  // A loaded system shows its error anew; inputs that size clear the memory.
  presenter.ForgetShownError();
  EXPECT_FALSE(presenter.SizeLines());
  EXPECT_EQ(view.engineErrors.size(), 4u);
  engine.failWith = 0;
  session.Document.Record.System.fSystemCapacity = 140.0f;
  EXPECT_TRUE(presenter.SizeLines());
  engine.failWith = 32766;
  EXPECT_FALSE(presenter.SizeLines());
  EXPECT_EQ(view.engineErrors.size(), 5u);
}

TEST_F(FakePresenterTest, EnteredValuesSetTheLimitsThatFollowThem) {
  auto set = [this](Entry e, double v) { view.values[static_cast<std::size_t>(e)] = v; };
  set(Entry::SysCap, 150.0);
  set(Entry::SatSucTemp, 40.0);
  set(Entry::SatCondTemp, 105.0);
  set(Entry::SucTotLineLen, 80.0);
  set(Entry::DiscLineLen, 60.0);
  set(Entry::LiqLineLen, 100.0);
  set(Entry::LiqRiserLen, 30.0);
  set(Entry::LiqVerDropLen, 20.0);
  using Max = std::vector<std::pair<Entry, double>>;
  const struct {
    Entry left;
    bool systemValue;
    Max maxima;
  } cases[] = {
      {Entry::SysCap, true, {{Entry::MinSysCap, 150.0}}},
      {Entry::MinSysCap, true, {}},
      {Entry::SatSucTemp, true, {{Entry::SucSatSucTemp, 40.0}, {Entry::DiscSST, 40.0}}},
      {Entry::SatCondTemp, true, {{Entry::SucLiqTemp, 105.0}, {Entry::DiscSCT, 105.0}}},
      {Entry::SucTotLineLen, false, {{Entry::SucVerRisLen, 80.0}}},
      {Entry::DiscLineLen, false, {{Entry::DiscRiserLen, 60.0}}},
      {Entry::LiqLineLen, false, {{Entry::LiqRiserLen, 80.0}, {Entry::LiqVerDropLen, 70.0}}},
      {Entry::LiqRiserLen, false, {{Entry::LiqVerDropLen, 70.0}}},
      {Entry::LiqVerDropLen, false, {{Entry::LiqRiserLen, 80.0}}},
      {Entry::SucPressDrop, false, {}},
  };
  for (const auto& c : cases) {
    view.maxima.clear();
    view.shownStates.clear();
    EXPECT_EQ(presenter.EntryLeft(c.left), c.systemValue) << EntryName(c.left).toStdString();
    EXPECT_EQ(view.maxima, c.maxima) << EntryName(c.left).toStdString();
    // The entries whose limits moved, and the entry left, show their states
    // again: their tips give the new limits.
    std::vector<Entry> shown;
    for (const auto& state : view.shownStates)
      shown.push_back(state.entry.entry);
    std::vector<Entry> expected;
    for (const auto& [entry, max] : c.maxima)
      expected.push_back(entry);
    expected.push_back(c.left);
    EXPECT_EQ(shown, expected) << EntryName(c.left).toStdString();
    if (!c.maxima.empty()) {
      EXPECT_TRUE(view.shownStates[0].tip.contains(QString::number(c.maxima[0].second)))
          << view.shownStates[0].tip.toStdString();
    }
  }
  // A riser or a drop longer than the liquid line by itself leaves the
  // other the whole line.
  set(Entry::LiqLineLen, 50.0);
  set(Entry::LiqRiserLen, 10.0);
  set(Entry::LiqVerDropLen, 60.0);
  view.maxima.clear();
  presenter.EntryLeft(Entry::LiqLineLen);
  EXPECT_EQ(view.maxima, (Max{{Entry::LiqRiserLen, 50.0}, {Entry::LiqVerDropLen, 40.0}}));
  EXPECT_TRUE(view.errors.empty());
  // Every entry others follow is among the sources applied on a load.
  const auto& sources = SizingPresenter::LimitSources();
  for (const auto& c : cases) {
    if (c.maxima.empty()) continue;
    EXPECT_NE(std::find(sources.begin(), sources.end(), c.left), sources.end());
  }
}

TEST_F(FakePresenterTest, ResultsOverTheirLimitsAreMarked) {
  SystemData& d = session.Document.Record;
  d.Suction.fMaxLPD = 2.0f;
  d.Discharge.fMaxLPD = 1.0f;
  d.Liquid.fLiquidMaxLPD = 1.0f;
  d.SuctionRes.fTotalPDTemp = 2.0f;   // at the limit: not over
  d.DischargeRes.fTotalPDTemp = 1.5f; // over
  d.SuctionRes.fMinOECap = 13.0f;     // over the system's 12.5
  d.DischargeRes.fMinOECap = 12.5f;
  d.LiquidRes.fLiquidTotalPDTemp = 0.5f;
  presenter.MarkLimits();
  ASSERT_EQ(view.marks.size(), 5u);
  const std::vector<std::tuple<Result, double, bool>> expected = {
      {Result::SucPresFTot, 2.0, false},
      {Result::SucMinCap, 12.5, true},
      {Result::DisPresFTot, 1.0, true},
      {Result::DisMinCap, 12.5, false},
      {Result::LiqPresFTot, 1.0, false}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(view.marks[i].result, std::get<0>(expected[i])) << i;
    EXPECT_DOUBLE_EQ(view.marks[i].limit, std::get<1>(expected[i])) << i;
    EXPECT_EQ(view.marks[i].over, std::get<2>(expected[i])) << i;
    // A result over its limit names it, with its value; one within has no
    // tip.
    EXPECT_EQ(view.marks[i].tip.isEmpty(), !view.marks[i].over) << i;
  }
  EXPECT_EQ(view.marks[1].tip,
            QStringLiteral("text 855 %1 %2")
                .arg(EntryName(Entry::MinSysCap), view.ValueText(Entry::MinSysCap, 12.5)));
  EXPECT_EQ(view.marks[2].tip, QStringLiteral("text 855 %1 %2")
                                   .arg(EntryName(Entry::DiscMaxPresDrop),
                                        view.ValueText(Entry::DiscMaxPresDrop, 1.0)));
}

TEST_F(FakePresenterTest, ChangesAndCalculationsMoveTheRecordsState) {
  session.Document.Record.Flags.nUserModified = kTrue16;
  presenter.InputChanged(true); // initialising: nothing changes
  EXPECT_FALSE(session.Document.Modified());
  {
    const QScopedValueRollback loading(presenter.Loading(), true);
    presenter.InputChanged(false);
    EXPECT_FALSE(session.Document.ResultsStale);
  }
  presenter.InputChanged(false);
  EXPECT_TRUE(session.Document.Modified());
  EXPECT_TRUE(session.Document.ResultsStale);
  EXPECT_EQ(session.Document.Record.Flags.nUserModified, kFalse16);
  EXPECT_TRUE(presenter.NeedsCalculation(false));
  EXPECT_FALSE(presenter.NeedsCalculation(true));
  presenter.CalculationFinished(false);
  EXPECT_TRUE(session.Document.ResultsStale);
  EXPECT_EQ(session.Document.Record.Flags.nResultsDirty, -1.0f);
  session.Document.CalcError = true;
  presenter.CalculationStarted();
  EXPECT_FALSE(session.Document.CalcError);
  presenter.CalculationFinished(true);
  EXPECT_FALSE(session.Document.ResultsStale);
  EXPECT_EQ(session.Document.Record.Flags.nResultsDirty, 0.0f);
  EXPECT_FALSE(presenter.NeedsCalculation(false));
}

TEST(PresenterRules, FocusAndLockedEntries) {
  using Target = SizingPresenter::FocusTarget;
  const auto none = [](SizeList) { return false; };
  const auto fromDischarge = [](SizeList l) { return l != SizeList::SucAllSec; };
  const struct {
    int tab;
    bool someShown;
    Target::Kind kind;
    Entry entry;
    SizeList list;
  } cases[] = {
      {0, false, Target::EntryField, Entry::SucMaxPresDrop, SizeList::SucAllSec},
      {1, false, Target::EntryField, Entry::DiscMaxPresDrop, SizeList::SucAllSec},
      {2, false, Target::EntryField, Entry::LiqMaxPD, SizeList::SucAllSec},
      {3, true, Target::SizeListField, Entry::SysCap, SizeList::DisAllSec},
      {3, false, Target::SystemName, Entry::SysCap, SizeList::SucAllSec},
      {4, false, Target::Nowhere, Entry::SysCap, SizeList::SucAllSec},
  };
  for (const auto& c : cases) {
    const Target t = c.someShown ? SizingPresenter::TabFocus(c.tab, fromDischarge)
                                 : SizingPresenter::TabFocus(c.tab, none);
    EXPECT_EQ(t.kind, c.kind) << c.tab;
    if (t.kind == Target::EntryField) {
      EXPECT_EQ(t.entry, c.entry) << c.tab;
    }
    if (t.kind == Target::SizeListField) {
      EXPECT_EQ(t.list, c.list) << c.tab;
    }
  }
  EXPECT_TRUE(SizingPresenter::ChargeEntriesLocked(false));
  EXPECT_FALSE(SizingPresenter::ChargeEntriesLocked(true));
}

TEST_F(FakePresenterTest, MethodTextAndMessagesComeFromThePresenter) {
  EXPECT_EQ(presenter.MethodText(engine::REFRIG_R22), QStringLiteral("ASHRAE"));
  EXPECT_EQ(presenter.MethodText(engine::REFRIG_R410A), QStringLiteral("Fitted"));
  EXPECT_TRUE(presenter.MethodText(2).isEmpty());
  EXPECT_EQ(MethodOfText(QStringLiteral("ASHRAE")), SizingMethod::Ashrae);
  EXPECT_EQ(MethodOfText(QStringLiteral("Fitted")), SizingMethod::Fit);
  // A refused riser size and a size the engine does not offer are messages
  // the view shows, with their help topics.
  ASSERT_TRUE(presenter.SizeLines());
  engine.Outputs(Line::Suction).VerticalBPipeSize(0.875f);
  EXPECT_EQ(presenter.PickSize(SizeList::SucVerA, 1125, true, true, true), PickOutcome::Refused);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].help, help::kSuctionRiserOrder);
  EXPECT_EQ(presenter.PickSize(SizeList::SucAllSec, 50, false, true, true), PickOutcome::Invalid);
  ASSERT_EQ(view.messages.size(), 2u);
  EXPECT_EQ(view.messages[1].help, help::kSizeNotAvailable);
  EXPECT_EQ(presenter.PickSize(SizeList::SucAllSec, 1375, false, true, true), PickOutcome::Rated);
  EXPECT_EQ(session.Document.Record.SuctionRes.nHorizPipeSizeIdx, 1375);
  EXPECT_FLOAT_EQ(session.Document.Record.SuctionRes.fTotalPDTemp, 0.25f);
  EXPECT_EQ(session.Document.Record.Flags.nUserModified, kTrue16);
  VectorList list;
  presenter.FillSizeList(list, engine::REFRIG_R22, SizingMethod::Ashrae);
  EXPECT_EQ(list.ListCount(), 3);
}

class PresenterTest : public MainWindowTest {
protected:
  void SetUp() override {
    EnsureProgramObjects();
    ResetGlobals();
    session.Document.DefaultDataPath =
        QDir(QCoreApplication::applicationDirPath()).filePath("LNW50.ro");
    ASSERT_TRUE(ReadDefaultSysData(session));
    session.Document.Record.System.nSuctionLineUsed = kTrue16;
    session.Document.Record.System.nDischargeLineUsed = kTrue16;
    session.Document.Record.System.nLiquidLineUsed = kTrue16;
    session.nCurRefrigType = session.Document.Record.System.nRefrigTypeIndex;
  }
  void TearDown() override {}
  FakeView view;
  SessionEngine engine{session.Engine};
  TextTable texts{[this](std::int32_t id) { return session.Text(id); }};
  SizingPresenter presenter{session.Document, texts, view, engine};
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

// Where a field an accessor gives lies; none for a copy.
template <class T> const void* AddressOf(T&& v) {
  if constexpr (std::is_lvalue_reference_v<T>)
    return &v;
  else
    return nullptr;
}

// A record only read gives the same fields as a record to change: the
// accessors of a const record are references into it, each to a field of
// its own.
TEST(PresenterTables, ARecordReadGivesTheFieldsOfTheRecord) {
  using ReadResult = decltype(ResultRef(std::declval<const SystemData&>(), Result{}));
  using ReadSize = decltype(StoredSize(std::declval<const SystemData&>(), SizeList{}));
  EXPECT_TRUE((std::is_same_v<ReadResult, const float&>));
  EXPECT_TRUE((std::is_same_v<ReadSize, const std::int16_t&>));
  SystemData d;
  const SystemData& read = d;
  for (int r = 0; r < kResultCount; ++r)
    ResultRef(d, static_cast<Result>(r)) = static_cast<float>(r) + 0.5f;
  for (int l = 0; l < kSizeListCount; ++l)
    StoredSize(d, static_cast<SizeList>(l)) = static_cast<std::int16_t>(100 + l);
  for (int r = 0; r < kResultCount; ++r) {
    EXPECT_EQ(ResultRef(read, static_cast<Result>(r)), static_cast<float>(r) + 0.5f) << r;
    EXPECT_EQ(AddressOf(ResultRef(read, static_cast<Result>(r))),
              AddressOf(ResultRef(d, static_cast<Result>(r))));
  }
  for (int l = 0; l < kSizeListCount; ++l) {
    EXPECT_EQ(StoredSize(read, static_cast<SizeList>(l)), 100 + l) << l;
    EXPECT_EQ(AddressOf(StoredSize(read, static_cast<SizeList>(l))),
              AddressOf(StoredSize(d, static_cast<SizeList>(l))));
  }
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
  lnw::shell::testing::RecordingDesktop boxes;
  EXPECT_TRUE(Trap(boxes, "frmMain", "Fine", [] {}));
  EXPECT_FALSE(Trap(boxes, "frmMain", "Says", [] { return false; }));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(
      Trap(boxes, "frmMain", "Raises", []() -> bool { throw lnw::Error(5, "LNW", "Bad call"); }));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes().back().text.contains(QStringLiteral("Raises")));
}

TEST_F(PresenterTest, SizesTheDefaultSystemWithoutAWindow) {
  ASSERT_TRUE(presenter.SizeLines());
  EXPECT_FALSE(session.Document.CalcError);
  EXPECT_GT(session.Document.Record.SuctionRes.nHorizPipeSizeIdx, 0);
  EXPECT_GT(session.Document.Record.DischargeRes.nHorizPipeSizeIdx, 0);
  EXPECT_GT(session.Document.Record.LiquidRes.nLiquidHorizPipeSizeIdx, 0);
  EXPECT_GT(session.Document.Record.SuctionRes.fTotalPDTemp, 0.0f);
  EXPECT_EQ(presenter.CalcStepText(), session.obResource->GetString(344));
  // The engine's record holds the record's inputs.
  EXPECT_EQ(session.Engine.obSucInputs->RefrigerantType(),
            session.Document.Record.System.nRefrigTypeIndex);
  EXPECT_FLOAT_EQ(session.Engine.obSucInputs->TotalLineLength(),
                  session.Document.Record.Suction.fLineLength);
}

TEST_F(PresenterTest, LineNotInUseGetsNoSize) {
  session.Document.Record.System.nDischargeLineUsed = kFalse16;
  ASSERT_TRUE(presenter.SizeLines());
  EXPECT_EQ(session.Document.Record.DischargeRes.nHorizPipeSizeIdx, PIPE_SIZE_NONE);
  EXPECT_GT(session.Document.Record.SuctionRes.nHorizPipeSizeIdx, 0);
}

TEST_F(PresenterTest, SizeListHoldsTheRecordsRefrigerantSizes) {
  VectorList list;
  presenter.FillSizeList(list, session.Document.Record.System.nRefrigTypeIndex,
                         SizingMethod::Ashrae);
  ASSERT_GT(list.ListCount(), 5);
  for (int i = 1; i < list.ListCount(); ++i)
    EXPECT_GT(list.ItemData(i), list.ItemData(i - 1));
  // The engine is asked, not rebound: the record it holds stays, and R-717
  // gets its steel sizes under either method.
  const auto bound = session.Engine.obPipeSizing->clsInputs();
  VectorList steel;
  presenter.FillSizeList(steel, engine::REFRIG_R717, SizingMethod::Fit);
  EXPECT_EQ(session.Engine.obPipeSizing->clsInputs(), bound);
  ASSERT_FALSE(steel.items.empty());
  VectorList handbook;
  presenter.FillSizeList(handbook, engine::REFRIG_R717, SizingMethod::Ashrae);
  EXPECT_EQ(steel.items, handbook.items);
  EXPECT_NE(steel.items, list.items);
}

TEST_F(PresenterTest, PickedSizeIsRatedAndMarkedOnlyWhenItTakesEffect) {
  ASSERT_TRUE(presenter.SizeLines());
  VectorList list;
  presenter.FillSizeList(list, session.Document.Record.System.nRefrigTypeIndex,
                         SizingMethod::Ashrae);
  const std::int16_t chosen = session.Document.Record.SuctionRes.nHorizPipeSizeIdx;
  std::int16_t larger = 0;
  for (const auto& item : list.items)
    if (item.second > chosen && larger == 0) larger = static_cast<std::int16_t>(item.second);
  ASSERT_GT(larger, 0);
  const float drop = session.Document.Record.SuctionRes.fHorizPDTemp;
  session.Document.Record.Flags.nUserModified = kFalse16;
  session.Document.SetModified(false);
  // The window bringing back a size is no choice of the user's.
  EXPECT_EQ(presenter.PickSize(SizeList::SucAllSec, larger, false, true, false),
            PickOutcome::Rated);
  EXPECT_EQ(session.Document.Record.Flags.nUserModified, kFalse16);
  EXPECT_FALSE(session.Document.Modified());
  EXPECT_EQ(session.Document.Record.SuctionRes.nHorizPipeSizeIdx, larger);
  EXPECT_LT(session.Document.Record.SuctionRes.fHorizPDTemp, drop);
  // The user's pick is a change of the project.
  EXPECT_EQ(presenter.PickSize(SizeList::SucAllSec, larger, false, true, true), PickOutcome::Rated);
  EXPECT_EQ(session.Document.Record.Flags.nUserModified, kTrue16);
  EXPECT_TRUE(session.Document.Modified());
  session.Document.SetModified(false);

  // A riser A over a shown riser B is refused, and nothing is marked.
  session.Document.Record.Flags.nUserModified = kFalse16;
  const SysDataLineRes before = session.Document.Record.SuctionRes;
  EXPECT_EQ(presenter.PickSize(SizeList::SucVerA, 30000, true, true, true), PickOutcome::Refused);
  EXPECT_EQ(session.Document.Record.SuctionRes, before);
  EXPECT_EQ(session.Document.Record.Flags.nUserModified, kFalse16);
  // A size the engine does not offer for a riser is refused too.
  EXPECT_EQ(presenter.PickSize(SizeList::SucVerA, 1, false, true, true), PickOutcome::Invalid);
  EXPECT_EQ(session.Document.Record.Flags.nUserModified, kFalse16);
  EXPECT_FALSE(session.Document.Modified());
}

// R-134a by the handbook has no oil-return data for risers of 5 1/8 and
// 6 1/8 in: picked for a suction or discharge riser they are refused with
// the message of a size not available for the section, and every line keeps
// its results. A horizontal run of 1/2 in, too small for the load (its drop
// leaves the property data), is refused with the engine's message, the lines
// kept likewise. The sizes the engine can rate take effect.
TEST_F(PresenterTest, APickTheEngineCannotRateKeepsEveryLinesResults) {
  SystemData& d = session.Document.Record;
  d.System.nRefrigTypeIndex = engine::REFRIG_R134A;
  d.System.nPipeSizingMethod = engine::SIZING_ASHRAE;
  session.nCurRefrigType = engine::REFRIG_R134A;
  const struct Case {
    SizeList list;
    std::int16_t size;
    PickOutcome outcome;
    std::int32_t error; // the engine's box, or 0
  } cases[] = {
      {SizeList::SucVerA, 4125, PickOutcome::Rated, 0},
      {SizeList::SucVerA, 5125, PickOutcome::Invalid, 0},
      {SizeList::SucVerA, 6125, PickOutcome::Invalid, 0},
      {SizeList::DisVerA, 4125, PickOutcome::Rated, 0},
      {SizeList::DisVerA, 5125, PickOutcome::Invalid, 0},
      {SizeList::DisVerA, 6125, PickOutcome::Invalid, 0},
      {SizeList::SucAllSec, 6125, PickOutcome::Rated, 0},
      {SizeList::SucAllSec, 500, PickOutcome::Failed, engine::ERR_TEMP_RANGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SizeListName(c.list).toStdString() + " " + std::to_string(c.size));
    ASSERT_TRUE(presenter.SizeLines());
    ASSERT_GT(d.SuctionRes.nVertAPipeSizeIdx, 0);
    ASSERT_GT(d.DischargeRes.nVertAPipeSizeIdx, 0);
    ASSERT_LT(d.SuctionRes.nVertBPipeSizeIdx, 0);
    const SystemData before = d;
    const float liquidDrop = session.Engine.obLiqOutputs->TotalPDropAsTemp();
    view.messages.clear();
    view.engineErrors.clear();
    EXPECT_EQ(presenter.PickSize(c.list, c.size, false, true, true), c.outcome);
    EXPECT_EQ(view.wiped, 0);
    EXPECT_FALSE(session.Document.CalcError);
    EXPECT_FALSE(session.Document.ResultsStale);
    EXPECT_EQ(view.engineErrors,
              c.error != 0 ? std::vector<std::int32_t>{c.error} : std::vector<std::int32_t>{});
    EXPECT_EQ(d.LiquidRes, before.LiquidRes);
    EXPECT_EQ(session.Engine.obLiqOutputs->TotalPDropAsTemp(), liquidDrop);
    const Line picked = LineOf(c.list);
    const Line other = picked == Line::Suction ? Line::Discharge : Line::Suction;
    EXPECT_EQ(other == Line::Suction ? d.SuctionRes : d.DischargeRes,
              other == Line::Suction ? before.SuctionRes : before.DischargeRes);
    const SysDataLineRes& now = picked == Line::Suction ? d.SuctionRes : d.DischargeRes;
    const SysDataLineRes& was = picked == Line::Suction ? before.SuctionRes : before.DischargeRes;
    if (c.outcome == PickOutcome::Rated) {
      EXPECT_EQ(StoredSize(d, c.list), c.size);
      continue;
    }
    EXPECT_EQ(now, was);
    const engine::COutputs& out =
        *(picked == Line::Suction ? session.Engine.obSucOutputs : session.Engine.obDisOutputs);
    EXPECT_EQ(out.HorizontalPipeSize(), lnw::shell::SizeToEngine(was.nHorizPipeSizeIdx));
    EXPECT_EQ(out.VerticalAPipeSize(), lnw::shell::SizeToEngine(was.nVertAPipeSizeIdx));
    EXPECT_EQ(out.TotalPDropAsTemp(), was.fTotalPDTemp);
    if (c.outcome == PickOutcome::Invalid) {
      ASSERT_EQ(view.messages.size(), 1u);
      EXPECT_EQ(view.messages[0].text, session.obResource->GetString(338));
      EXPECT_EQ(view.messages[0].help, help::kSizeNotAvailable);
    }
  }
}

// R-410a liquid lines longer than their charge line length, the charge
// asked for: at 130.0 F condensing the line is sized with its charge; at
// 130.1 F the refusal stands and says that the charge, known up to a liquid
// temperature of 130 F, is its cause; the same line sizes without the
// charge.
TEST_F(PresenterTest, TheChargeRefusalNamesTheCharge) {
  SystemData& d = session.Document.Record;
  d.System.nRefrigTypeIndex = engine::REFRIG_R410A;
  d.System.nPipeSizingMethod = engine::SIZING_FIT;
  session.nCurRefrigType = engine::REFRIG_R410A;
  d.System.fSystemSST = 40.0f;
  d.System.fMfgCharge = 20.0f;
  d.System.fMfgChargeLineLength = 25.0f;
  d.Liquid.fLiquidLineLength = 150.0f;
  const struct Case {
    float condensing;
    bool charge, sized;
  } cases[] = {{130.0f, true, true}, {130.1f, true, false}, {130.1f, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.condensing) + (c.charge ? " with" : " without") + " charge");
    d.System.fSystemSCT = c.condensing;
    d.System.nCalculateCharge = c.charge ? kTrue16 : kFalse16;
    view.engineErrors.clear();
    view.engineNotes.clear();
    presenter.ForgetShownError();
    EXPECT_EQ(presenter.SizeLines(), c.sized);
    if (c.sized) {
      EXPECT_GT(d.LiquidRes.nLiquidHorizPipeSizeIdx, 0);
      EXPECT_TRUE(view.engineErrors.empty());
      continue;
    }
    EXPECT_EQ(view.engineErrors, std::vector<std::int32_t>{engine::ERR_TABLE_RANGE});
    const QString note = lnw::CResource::ReplaceTopicText(
        session.Text(SizingPresenter::kChargeTooWarmText),
        QStringLiteral("130 u%1 F").arg(static_cast<int>(Entry::SatCondTemp)));
    ASSERT_EQ(view.engineNotes.size(), 1u);
    EXPECT_EQ(view.engineNotes[0], note);
    EXPECT_TRUE(presenter.CalculationFailure().endsWith(note));
    EXPECT_EQ(d.LiquidRes.nLiquidHorizPipeSizeIdx, PIPE_SIZE_NONE);
    EXPECT_TRUE(session.Document.CalcError);
  }
}

} // namespace
} // namespace lnw::mainwindow::testing

namespace lnw::mainwindow::testing {
namespace {

// The calculation's sequence and its flags, on fakes.
TEST_F(FakePresenterTest, TheCalculationsSequenceAndItsFlags) {
  project::ProjectDocument& doc = session.Document;
  // Results in effect: nothing calculated, the user's pick kept (the
  // report notes it).
  doc.ResultsStale = false;
  doc.Record.Flags.nUserModified = kTrue16;
  EXPECT_TRUE(presenter.CalcResults(false));
  EXPECT_EQ(view.entriesTaken, 0);
  EXPECT_EQ(doc.Record.Flags.nUserModified, kTrue16);
  // While the window initialises: nothing calculated, the results current.
  doc.ResultsStale = true;
  EXPECT_TRUE(presenter.CalcResults(true));
  EXPECT_FALSE(doc.ResultsStale);
  EXPECT_EQ(engine.sizings, 0);
  // An entry that cannot be used: nothing taken or sized, no results; the
  // tab names the entry and its limits.
  doc.ResultsStale = true;
  view.invalid = Entry::SysCap;
  EXPECT_FALSE(presenter.CalcResults(false));
  EXPECT_EQ(view.entriesTaken, 0);
  EXPECT_EQ(engine.sizings, 0);
  EXPECT_EQ(view.noResults, 1);
  EXPECT_TRUE(doc.ResultsStale);
  EXPECT_EQ(doc.Record.Flags.nResultsDirty, -1.0f);
  EXPECT_EQ(view.failureShown,
            presenter.EntryMessage(view.DescribeEntry(EntryRef::Of(Entry::SysCap))));
  // The engine fails: its box once, what failed shown until an input changes.
  view.invalid.reset();
  engine.failWith = 32761;
  EXPECT_FALSE(presenter.CalcResults(false));
  EXPECT_EQ(view.engineErrors.size(), 1u);
  EXPECT_TRUE(view.failureShown.contains(QStringLiteral("text 45")))
      << view.failureShown.toStdString();
  EXPECT_TRUE(doc.CalcError);
  const QString failure = view.failureShown;
  EXPECT_FALSE(presenter.CalcResults(false));
  EXPECT_EQ(view.engineErrors.size(), 1u);
  EXPECT_EQ(view.failureShown, failure);
  // Sized: drawn, each line laid out, the results current; new sizes are
  // no user's picks.
  engine.failWith = 0;
  doc.Record.System.fSystemCapacity = 140.0f;
  EXPECT_EQ(doc.Record.Flags.nUserModified, kTrue16);
  EXPECT_TRUE(presenter.CalcResults(false));
  EXPECT_EQ(doc.Record.Flags.nUserModified, kFalse16);
  EXPECT_EQ(view.layouts, 3);
  EXPECT_EQ(view.resultsShown, 1);
  EXPECT_FALSE(doc.ResultsStale);
  EXPECT_FALSE(doc.CalcError);
  EXPECT_EQ(doc.Record.Flags.nResultsDirty, 0.0f);
  EXPECT_TRUE(view.failureShown.isEmpty());
  // Stored results shown without sizing; out-of-date ones not at all.
  const int sizings = engine.sizings;
  EXPECT_TRUE(presenter.ShowSavedResults());
  EXPECT_EQ(view.layouts, 6);
  EXPECT_EQ(engine.sizings, sizings);
  EXPECT_FALSE(presenter.Loading());
  doc.Record.Flags.nResultsDirty = -1.0f;
  const int none = view.noResults;
  EXPECT_TRUE(presenter.ShowSavedResults());
  EXPECT_EQ(view.noResults, none + 1);
}

// The presenter's texts are read once, all together, and never again.
TEST(PresenterTexts, ReadOnceWhenFirstNeeded) {
  int lookups = 0;
  TextTable texts([&lookups](std::int32_t id) {
    ++lookups;
    return QString::number(id);
  });
  EXPECT_EQ(lookups, 0);
  EXPECT_EQ(texts.Text(316), QStringLiteral("316"));
  EXPECT_EQ(lookups, static_cast<int>(TextTable::Numbers().size()));
  for (std::int32_t id : TextTable::Numbers())
    EXPECT_EQ(texts.Text(id), QString::number(id));
  EXPECT_EQ(lookups, static_cast<int>(TextTable::Numbers().size()));
  EXPECT_EQ(texts.Text(1), QString::fromLatin1(lnw::CResource::kMissingText));
}

// Each box of the project's commands has its own texts, buttons, icon and
// caption (the fake texts are distinct, so a caption of another box shows).
TEST_F(FakePresenterTest, TheBoxesOfTheProjectCommandsNameTheirProject) {
  const auto T = [this](std::int32_t id) { return texts.Text(id); };
  const QString crlf = QStringLiteral("\r\n");
  const QString plant = QStringLiteral("Plant 7");
  // A name is kept on one line.
  const QString kept = QStringLiteral("Plant\u00a07");
  namespace msg = project::msg;
  const struct {
    std::int32_t message;
    QString text;
    int style;
    QString caption;
  } cases[] = {
      {msg::kSaveChanges, T(327) + crlf + crlf + T(328) + ' ' + kept + crlf + crlf,
       lnw::ui::kYesNoCancel | lnw::ui::kInformation, T(329)},
      {msg::kSaveBeforeArchive, T(323) + crlf + crlf + T(324) + ' ' + kept + crlf + crlf + T(325),
       lnw::ui::kOKCancel | lnw::ui::kInformation, T(326)},
      {msg::kProjectSaved, T(330), lnw::ui::kOKOnly | lnw::ui::kInformation, T(331)},
      {msg::kSaveFailed, T(332) + crlf + crlf + T(333) + ' ' + kept,
       lnw::ui::kRetryCancel | lnw::ui::kCritical, QStringLiteral("LNW50 ") + T(334)},
      {msg::kSaveAsFailed, T(309), lnw::ui::kRetryCancel | lnw::ui::kCritical,
       QStringLiteral("LNW50")},
      {msg::kRetrieveOverArchive,
       T(310) + "  " + T(311) + "  " + T(312) + "  " + T(313) + "  " + T(314),
       lnw::ui::kYesNo | lnw::ui::kQuestion, T(808)},
      {msg::kNameMissing, T(321), lnw::ui::kOKOnly, QString()},
      {msg::kNameTaken, T(316), lnw::ui::kOKOnly | lnw::ui::kInformation, T(811)},
      // Deleting cannot be undone: No is the default.
      {msg::kDeleteSystem, T(363) + ' ' + kept + '?', lnw::ui::kYesNo | lnw::ui::kDefaultButton2,
       T(810)},
      {msg::kSystemNotStored, T(364), lnw::ui::kOKOnly, QString()},
      {msg::kNoProject, T(803) + crlf + plant + crlf + T(306),
       lnw::ui::kOKOnly | lnw::ui::kExclamation, QStringLiteral("LNW50")},
      {msg::kRefrigerantResets, T(847), lnw::ui::kOKCancel | lnw::ui::kQuestion,
       QStringLiteral("LNW50")},
  };
  for (const auto& c : cases) {
    const auto box = presenter.QuestionBox({c.message, project::Buttons::OK, plant});
    EXPECT_EQ(box.text, c.text) << c.message;
    EXPECT_EQ(box.style, c.style) << c.message;
    EXPECT_EQ(box.caption, c.caption) << c.message;
  }
  EXPECT_EQ(SizingPresenter::AnswerOf(lnw::ui::kAnswerRetry), project::Answer::Retry);
  EXPECT_EQ(SizingPresenter::AnswerOf(lnw::ui::kAnswerNo), project::Answer::No);
  EXPECT_EQ(SizingPresenter::AnswerOf(lnw::ui::kAnswerAbort), project::Answer::Cancel);
}

// A recent project's menu entry: its number is its key, its name shows
// every "&" it has.
TEST(PresenterRules, RecentProjectEntriesShowTheirNamesWhole) {
  EXPECT_EQ(SizingPresenter::RecentProjectText(1, QStringLiteral("Alpha")), "&1-Alpha");
  EXPECT_EQ(SizingPresenter::RecentProjectText(1, QStringLiteral("R&D")), "&1-R&&D");
  EXPECT_EQ(SizingPresenter::RecentProjectText(5, QStringLiteral("&A&&B%1")), "&5-&&A&&&&B%1");
}

TEST_F(FakePresenterTest, SystemNameBoxesFollowWhereTheNameIsChecked) {
  using Check = SizingPresenter::NameCheck;
  // A name taken: text 316, captioned 811 when a store checks it and 809
  // when the name box is left; nothing when the check is silent.
  const struct {
    Check check;
    std::int32_t caption;
  } cases[] = {{Check::Silent, 0}, {Check::Storing, 811}, {Check::Leaving, 809}};
  for (const auto& c : cases) {
    view.messages.clear();
    presenter.SystemNameTaken(c.check);
    ASSERT_EQ(view.messages.size(), c.caption == 0 ? 0u : 1u);
    if (c.caption == 0) continue;
    EXPECT_EQ(view.messages[0].text, texts.Text(316));
    EXPECT_EQ(view.messages[0].icon, lnw::ui::kInformation);
    EXPECT_EQ(view.messages[0].help, 0);
    EXPECT_EQ(view.messages[0].title, texts.Text(c.caption)) << c.caption;
  }
  // No name: the box that asks for one, plain and without a caption.
  view.messages.clear();
  presenter.SystemNameMissing();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text, texts.Text(321));
  EXPECT_EQ(view.messages[0].icon, 0);
  EXPECT_TRUE(view.messages[0].title.isEmpty());
  EXPECT_EQ(view.messages[0].help, 0);
}

// One check of the entries serves every command that stores: the entries in
// use only, the focus on the one at fault before its box, the box naming it
// with its limits.
TEST_F(FakePresenterTest, EntriesAreCheckedInUseAndTheFaultIsNamed) {
  EXPECT_TRUE(presenter.CheckEntries(EntryCheck::Storing));
  const std::size_t all = view.checked.size();
  EXPECT_EQ(all, static_cast<std::size_t>(kEntryCount - 2 + 3 * kFittingCount));
  // A line not in use is not checked.
  view.checked.clear();
  view.lineUsed[1] = false;
  EXPECT_TRUE(presenter.CheckEntries(EntryCheck::Storing));
  for (const EntryRef& e : view.checked)
    EXPECT_TRUE(e.fitting ? e.line != Line::Discharge : LineOfEntry(e.entry) != Line::Discharge);
  // Without risers: no riser or minimum-load entry of suction or discharge.
  view.lineUsed[1] = true;
  view.refrigerant = engine::REFRIG_R717;
  EXPECT_FALSE(presenter.EntryInUse(EntryRef::Of(Entry::SucVerRisLen)));
  EXPECT_FALSE(presenter.EntryInUse(EntryRef::Of(Entry::DiscGSH)));
  EXPECT_FALSE(presenter.EntryInUse(EntryRef::Of(Line::Suction, Fitting::StreetV)));
  EXPECT_TRUE(presenter.EntryInUse(EntryRef::Of(Line::Liquid, Fitting::StreetV)));
  EXPECT_TRUE(presenter.EntryInUse(EntryRef::Of(Entry::LiqRiserLen)));
  view.refrigerant = engine::REFRIG_R22;
  // Storing: focus first, then one box naming the entry, its tab and its
  // limits in the units shown.
  view.invalid = Entry::SucEquivLen;
  view.messages.clear();
  EXPECT_FALSE(presenter.CheckEntries(EntryCheck::Storing));
  ASSERT_EQ(view.focused, std::vector<Entry>{Entry::SucEquivLen});
  EXPECT_EQ(view.focusAtMessage, std::vector<std::size_t>{0});
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text,
            QStringLiteral("text 849 Line: uncSucEquivLen text 850 0.0 1000 ft"));
  // The calculation: focus first, then the box that asks to correct the
  // entry that has the focus and names it as the store's box does.
  view.messages.clear();
  view.focused.clear();
  view.focusAtMessage.clear();
  EXPECT_FALSE(presenter.CheckEntries(EntryCheck::Calculating));
  ASSERT_EQ(view.focused, std::vector<Entry>{Entry::SucEquivLen});
  EXPECT_EQ(view.focusAtMessage, std::vector<std::size_t>{0});
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].text,
            texts.Text(814) +
                QStringLiteral("\r\n\r\ntext 849 Line: uncSucEquivLen text 850 0.0 1000 ft"));
  EXPECT_EQ(view.messages[0].icon, lnw::ui::kExclamation);
  EXPECT_EQ(view.messages[0].title, QString::fromLatin1(kProgramTitle));
  // Quietly: neither focus nor box; the entry is marked all the same.
  view.messages.clear();
  view.focused.clear();
  view.shownStates.clear();
  EXPECT_FALSE(presenter.CheckEntries(EntryCheck::Quiet));
  EXPECT_TRUE(view.messages.empty());
  EXPECT_TRUE(view.focused.empty());
  ASSERT_EQ(view.shownStates.size(), 1u);
  EXPECT_TRUE(view.shownStates[0].marked);
}

// Each entry shows whether it can be used and its limits: every one after a
// record or the units change, one as it is typed.
TEST_F(FakePresenterTest, EntriesShowTheirMarkAndTheirLimits) {
  view.invalid = Entry::SysCap;
  presenter.ShowEntryStates();
  ASSERT_EQ(view.shownStates.size(), SizingPresenter::AllEntries().size());
  for (const auto& state : view.shownStates) {
    const bool faulty = !state.entry.fitting && state.entry.entry == Entry::SysCap;
    EXPECT_EQ(state.marked, faulty);
    EXPECT_EQ(state.tip, presenter.EntryTip(view.DescribeEntry(state.entry)));
  }
  // The tip: caption, then the range with its unit once; a count has none,
  // an entry without an upper limit is open above.
  EXPECT_EQ(view.shownStates[0].tip, QStringLiteral("text 854 uncSysCap text 850 0.0 1000 ft"));
  EXPECT_EQ(view.shownStates.back().tip,
            QStringLiteral("text 854 %1 text 850 0.0 99")
                .arg(FittingName(Fitting::LiftCheckValves, Line::Liquid)));
  view.noMaximum = true;
  EXPECT_EQ(presenter.EntryTip(view.DescribeEntry(EntryRef::Of(Entry::SucEquivLen))),
            QStringLiteral("text 854 uncSucEquivLen text 851 0.0 ft "));
  // Typed: marked while it cannot be used, plain once it can.
  view.shownStates.clear();
  presenter.EntryTyped(EntryRef::Of(Entry::SysCap));
  view.invalid.reset();
  presenter.EntryTyped(EntryRef::Of(Entry::SysCap));
  ASSERT_EQ(view.shownStates.size(), 2u);
  EXPECT_TRUE(view.shownStates[0].marked);
  EXPECT_FALSE(view.shownStates[1].marked);
}

// A pick the engine cannot take is the pick's fault alone: the size the
// check refuses, an engine error while rating, a fault of the program while
// rating. Each shows its message and is refused; every line's results stay
// as they were in the record and in the engine's records, nothing is out of
// date or marked as the user's, and no calculation counts as failed.
TEST_F(FakePresenterTest, APickTheEngineCannotRateIsRefusedAndEveryLineKept) {
  const struct Case {
    const char* what;
    std::int16_t size;
    std::int32_t failRerate;
    PickOutcome outcome;
    std::int32_t help;  // of the message box, or 0: none
    std::int32_t error; // the engine's error box, or 0: none
  } cases[] = {
      {"refused by the check", 50, 0, PickOutcome::Invalid, help::kSizeNotAvailable, 0},
      {"an engine error while rating", 1375, engine::ERR_TEMP_RANGE, PickOutcome::Failed, 0,
       engine::ERR_TEMP_RANGE},
      {"a fault of the program while rating", 1375, 13, PickOutcome::Failed, 0, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(presenter.SizeLines());
    session.Document.ResultsStale = false;
    session.Document.Record.Flags.nUserModified = kFalse16;
    session.Document.SetModified(false);
    view.messages.clear();
    view.engineErrors.clear();
    const SystemData before = session.Document.Record;
    std::array<float, 3> drops{}, sizes{};
    for (Line line : kLines) {
      drops[index(line)] = engine.Outputs(line).TotalPDropAsTemp();
      sizes[index(line)] = engine.Outputs(line).HorizontalPipeSize();
    }
    engine.failRerate = c.failRerate;
    EXPECT_EQ(presenter.PickSize(SizeList::SucAllSec, c.size, false, true, true), c.outcome);
    engine.failRerate = 0;
    ASSERT_EQ(view.messages.size(), c.help != 0 ? 1u : 0u);
    if (c.help != 0) {
      EXPECT_EQ(view.messages[0].help, c.help);
    }
    EXPECT_EQ(view.engineErrors,
              c.error != 0 ? std::vector<std::int32_t>{c.error} : std::vector<std::int32_t>{});
    EXPECT_EQ(view.wiped, 0);
    EXPECT_EQ(session.Document.Record.SuctionRes, before.SuctionRes);
    EXPECT_EQ(session.Document.Record.DischargeRes, before.DischargeRes);
    EXPECT_EQ(session.Document.Record.LiquidRes, before.LiquidRes);
    for (Line line : kLines) {
      EXPECT_EQ(engine.Outputs(line).TotalPDropAsTemp(), drops[index(line)]);
      EXPECT_EQ(engine.Outputs(line).HorizontalPipeSize(), sizes[index(line)]);
    }
    EXPECT_EQ(engine.Outputs(Line::Suction).VerticalAPipeSize(),
              lnw::shell::SizeToEngine(before.SuctionRes.nVertAPipeSizeIdx));
    EXPECT_FALSE(session.Document.ResultsStale);
    EXPECT_FALSE(session.Document.CalcError);
    EXPECT_FALSE(presenter.ReRating());
    EXPECT_EQ(session.Document.Record.Flags.nUserModified, kFalse16);
    EXPECT_FALSE(session.Document.Modified());
    EXPECT_TRUE(presenter.CalculationFailure().isEmpty());
  }
}

// The engine checks each list's size as the section will use it: a riser,
// or riser A, as a riser that returns oil at minimum load; the horizontal
// run and riser B, which carries gas only at full load, as the line's pipe.
TEST_F(FakePresenterTest, EachListsSizeIsCheckedAsItsSectionUsesIt) {
  ASSERT_TRUE(presenter.SizeLines());
  const struct {
    SizeList list;
    engine::ePipeOrientation orientation;
  } cases[] = {
      {SizeList::SucAllSec, engine::HORIZONTAL_PIPE},
      {SizeList::SucVerA, engine::VERTICAL_PIPE},
      {SizeList::SucVerB, engine::HORIZONTAL_PIPE},
      {SizeList::DisAllSec, engine::HORIZONTAL_PIPE},
      {SizeList::DisVerA, engine::VERTICAL_PIPE},
      {SizeList::DisVerB, engine::HORIZONTAL_PIPE},
      {SizeList::LiqAllSec, engine::HORIZONTAL_PIPE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SizeListName(c.list).toStdString());
    engine::COutputs& o = engine.Outputs(LineOf(c.list));
    o.VerticalAPipeSize(1.125f);
    o.VerticalBPipeSize(1.125f);
    engine.orientations.clear();
    EXPECT_EQ(presenter.PickSize(c.list, 1125, true, true, true), PickOutcome::Rated);
    EXPECT_EQ(engine.orientations, std::vector<engine::ePipeOrientation>{c.orientation});
  }
}

// A liquid line refused while the system asks for its added charge: where
// its liquid temperature lies beyond the charge's and the line sizes without
// the charge, the message and the results tab say that the charge is the
// cause, with the limit in the units shown. Nothing is said where the line
// fails without the charge too, where the temperature lies within the
// charge's, without the charge asked for, or for another error.
TEST_F(FakePresenterTest, AChargeRefusalSaysTheChargeIsTheCause) {
  const struct Case {
    const char* what;
    float condensing;
    bool charge, refuseCharge;
    std::int32_t failWith;
    std::optional<std::int32_t> note;
    QString limit; // in F
  } cases[] = {
      {"above the charge's warmest", 130.1f, true, true, 0, SizingPresenter::kChargeTooWarmText,
       QStringLiteral("130 u%1 F")},
      {"below the charge's coldest", -30.1f, true, true, 0, SizingPresenter::kChargeTooColdText,
       QStringLiteral("-30 u%1 F")},
      {"on the charge's warmest", 130.0f, true, true, 0, std::nullopt, QString()},
      {"failing without the charge too", 135.0f, true, false, engine::ERR_TABLE_RANGE, std::nullopt,
       QString()},
      {"without the charge asked for", 135.0f, false, false, engine::ERR_TABLE_RANGE, std::nullopt,
       QString()},
      {"another error", 135.0f, true, false, engine::ERR_NO_LARGER_PIPE, std::nullopt, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SystemData& d = session.Document.Record;
    d.System.fSystemSCT = c.condensing;
    d.System.nCalculateCharge = c.charge ? kTrue16 : kFalse16;
    engine.refuseCharge = c.refuseCharge;
    engine.failWith = c.failWith;
    engine.failOnly = Line::Liquid;
    view.engineNotes.clear();
    view.temperatureUnit = QStringLiteral("F");
    presenter.ForgetShownError();
    EXPECT_FALSE(presenter.SizeLines());
    ASSERT_EQ(view.engineNotes.size(), 1u);
    const QString note = view.engineNotes[0];
    // The refusal itself stands: no line keeps a result, the charge still
    // asked for.
    EXPECT_EQ(d.LiquidRes.nLiquidHorizPipeSizeIdx, PIPE_SIZE_NONE);
    EXPECT_EQ(engine.Inputs(Line::Liquid).CalcCharge(), c.charge);
    if (!c.note) {
      EXPECT_TRUE(note.isEmpty()) << note.toStdString();
      continue;
    }
    const QString limit = c.limit.arg(static_cast<int>(Entry::SatCondTemp));
    EXPECT_EQ(note, QStringLiteral("text %1 %2 ").arg(*c.note).arg(limit));
    EXPECT_TRUE(presenter.CalculationFailure().endsWith(note));
    view.temperatureUnit = QStringLiteral("C");
    EXPECT_TRUE(presenter.CalculationFailure().contains(QString(limit).replace(" F", " C")))
        << presenter.CalculationFailure().toStdString();
  }
}

// What the results tab says failed is given in the units shown, and follows
// a change of units at once: the temperatures the fitted curves cover, the
// limits of the entry that stopped the calculation.
TEST_F(FakePresenterTest, TheFailureShownFollowsAChangeOfUnits) {
  SystemData& d = session.Document.Record;
  d.System.nPipeSizingMethod = engine::SIZING_FIT;
  d.System.fSystemSST = -25.0f; // covered up to 100 F condensing
  d.System.fSystemSCT = 105.0f; // covered from -20 F suction
  engine.failWith = engine::ERR_CORR_FACTOR_RANGE;
  struct Case {
    const char* what;
    std::optional<Entry> invalid;
    QString before, after; // a part of the text in the units before and after
  };
  const Case cases[] = {
      {"the fitted curves' edge", std::nullopt,
       QStringLiteral("100 u%1 F").arg(int(Entry::SatCondTemp)),
       QStringLiteral("100 u%1 C").arg(int(Entry::SatCondTemp))},
      {"an entry's limits", Entry::SucEquivLen, QStringLiteral("1000 ft"),
       QStringLiteral("1000 m")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view.temperatureUnit = QStringLiteral("F");
    view.lengthUnit = QStringLiteral("ft");
    view.invalid = c.invalid;
    presenter.ForgetShownError();
    session.Document.ResultsStale = true;
    ASSERT_FALSE(presenter.CalcResults(false));
    EXPECT_TRUE(view.failureShown.contains(c.before)) << view.failureShown.toStdString();
    view.temperatureUnit = QStringLiteral("C");
    view.lengthUnit = QStringLiteral("m");
    presenter.UnitsChanged();
    EXPECT_TRUE(view.failureShown.contains(c.after)) << view.failureShown.toStdString();
    EXPECT_FALSE(view.failureShown.contains(c.before)) << view.failureShown.toStdString();
    EXPECT_EQ(presenter.CalculationFailure().isEmpty(), c.invalid.has_value());
  }
  // Results shown: no failure is shown again after a change of units.
  view.invalid.reset();
  engine.failWith = 0;
  d.System.fSystemSST = 20.0f;
  presenter.ForgetShownError();
  session.Document.ResultsStale = true;
  ASSERT_TRUE(presenter.CalcResults(false));
  EXPECT_TRUE(view.failureShown.isEmpty());
  presenter.UnitsChanged();
  EXPECT_TRUE(view.failureShown.isEmpty());
}

} // namespace
} // namespace lnw::mainwindow::testing
