// The calculation driver and the results tab with the real engine.
#include "MainWindowTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

TEST_F(MainWindowTest, ResultsTabSizesEveryLineInUseAndShowsSizesAndDrops) {
  frmMain& w = Open();
  ShowResults();
  ASSERT_FALSE(session.Document.CalcError);
  EXPECT_FALSE(session.Document.ResultsStale);
  EXPECT_EQ(session.Document.Record.Flags.nResultsDirty, 0.0f);
  // Each list shows the size the engine chose.
  const struct {
    const char* list;
    std::int16_t size;
  } shown[] = {{"cboResSucAllSec", session.Document.Record.SuctionRes.nHorizPipeSizeIdx},
               {"cboResDisAllSec", session.Document.Record.DischargeRes.nHorizPipeSizeIdx},
               {"cboResLiqAllSec", session.Document.Record.LiquidRes.nLiquidHorizPipeSizeIdx}};
  for (const auto& s : shown) {
    ASSERT_GT(s.size, 0) << s.list;
    EXPECT_EQ(cbo(s.list)->currentData().toInt(), s.size) << s.list;
    EXPECT_TRUE(cbo(s.list)->currentText().contains('"')) << s.list;
  }
  // Fields show the record's results; drops are positive and the totals add
  // the horizontal and riser drops.
  EXPECT_FLOAT_EQ(static_cast<float>(unc("uncRSucPresFTot")->Value()),
                  session.Document.Record.SuctionRes.fTotalPDTemp);
  EXPECT_GT(session.Document.Record.SuctionRes.fHorizPDTemp, 0.0f);
  EXPECT_GT(session.Document.Record.SuctionRes.fTotalPDPress, 0.0f);
  EXPECT_GT(session.Document.Record.LiquidRes.fLiquidRequiredSubCooling, 0.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(unc("uncRSubCool")->Value()),
                  session.Document.Record.LiquidRes.fLiquidRequiredSubCooling);
  EXPECT_NEAR(session.Document.Record.SuctionRes.fTotalPDTemp,
              session.Document.Record.SuctionRes.fHorizPDTemp +
                  session.Document.Record.SuctionRes.fVertAPDTemp,
              1e-4);
  EXPECT_EQ(unc("uncRSucPresFTot")->Max(),
            static_cast<double>(session.Document.Record.Suction.fMaxLPD));
  EXPECT_TRUE(unc("uncRSucPresFH")->TextBox()->toolTip().isEmpty());
  // The selections of the computed sizes rate them once more.
  EXPECT_EQ(w.CalcStepText(), session.obResource->GetString(340));
  EXPECT_TRUE(helpBoxes.empty());
}

TEST_F(MainWindowTest, UnusedOrEmptyLinesAreNotSized) {
  frmMain& w = Open();
  chk("chkDischarge")->setCheckState(Qt::Unchecked);
  Enter("uncLiqLineLen", 0.0);
  ShowResults();
  ASSERT_FALSE(session.Document.CalcError);
  EXPECT_GT(session.Document.Record.SuctionRes.nHorizPipeSizeIdx, 0);
  EXPECT_EQ(session.Document.Record.DischargeRes.nHorizPipeSizeIdx, PIPE_SIZE_NONE);
  EXPECT_EQ(session.Document.Record.DischargeRes.fTotalPDTemp, 0.0f);
  EXPECT_EQ(session.Document.Record.LiquidRes.nLiquidHorizPipeSizeIdx, PIPE_SIZE_NONE);
  EXPECT_EQ(w.lbl(QStringLiteral("lblResDisNA"))->text(), session.obResource->GetString(360));
  EXPECT_FALSE(w.lbl(QStringLiteral("lblResDisNA"))->isHidden());
  EXPECT_TRUE(cbo("cboResDisAllSec")->isHidden());
  EXPECT_EQ(w.lbl(QStringLiteral("lblResLiqNA"))->text(), session.obResource->GetString(361));
}

TEST_F(MainWindowTest, TotalOverItsLimitIsRedAndEqualIsNot) {
  frmMain& w = Open();
  ShowResults();
  struct Case {
    float total;
    float minCap;
    bool redTotal;
    bool redMinCap;
  };
  const float limit = session.Document.Record.Suction.fMaxLPD;
  const float minSys = session.Document.Record.System.fMinSystemCapacity;
  for (const Case& c :
       {Case{limit, minSys, false, false}, Case{limit + 0.01f, minSys + 0.01f, true, true},
        Case{limit - 0.01f, minSys - 0.01f, false, false}}) {
    session.Document.Record.SuctionRes.fTotalPDTemp = c.total;
    session.Document.Record.SuctionRes.fMinOECap = c.minCap;
    ASSERT_TRUE(w.AssignResultsToControls());
    EXPECT_EQ(HasLimitMark(unc("uncRSucPresFTot")), c.redTotal) << c.total;
    EXPECT_EQ(HasLimitMark(unc("uncRSucMinCap")), c.redMinCap) << c.minCap;
    // A result over its limit names the limit and its value in its tip.
    const QString tip = unc("uncRSucPresFTot")->TextBox()->toolTip();
    EXPECT_EQ(tip.isEmpty(), !c.redTotal) << tip.toStdString();
    if (c.redTotal) {
      EXPECT_TRUE(tip.contains(QStringLiteral("Max Pressure Drop"))) << tip.toStdString();
      EXPECT_TRUE(tip.contains(unc("uncSucMaxPresDrop")->TextBox()->text() + QStringLiteral(" ") +
                               unc("uncSucMaxPresDrop")->UnitLabelBox()->text()))
          << tip.toStdString();
      EXPECT_TRUE(unc("uncRSucMinCap")
                      ->TextBox()
                      ->toolTip()
                      .contains(QStringLiteral("Minimum System Capacity")));
    }
    // Drops as pressure and the subcooling are never coloured.
    EXPECT_EQ(TextBoxBackColor(unc("uncRSucPresPsiTot")), ButtonFaceColor());
    EXPECT_EQ(TextBoxBackColor(unc("uncRSubCool")), ButtonFaceColor());
  }
}

// The mark stays readable: its text stands out from its tint as plain text
// does (a contrast of 4.5 to 1 at least), and both differ from the plain
// result's.
TEST(LimitMark, TextReadsOnItsTint) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double text = luminance(kLimitTextColor);
  const double tint = luminance(kLimitColor);
  EXPECT_GE((std::max(text, tint) + 0.05) / (std::min(text, tint) + 0.05), 4.5);
  EXPECT_NE(kLimitColor, ButtonFaceColor());
}

TEST_F(MainWindowTest, RiserLayoutsMoveTheTotalsRow) {
  frmMain& w = Open();
  QLabel* totals = w.lbl(QStringLiteral("lblResSucTot"));
  quUnitNum* totalF = unc("uncRSucPresFTot");
  quUnitNum* totalPsi = unc("uncRSucPresPsiTot");
  // The rows of the sections: horizontal, riser A, riser B.
  const int rowA = w.ResultsRow(cbo("cboResSucVerA"));
  const int rowB = w.ResultsRow(cbo("cboResSucVerB"));
  EXPECT_EQ(rowA, w.ResultsRow(cbo("cboResSucAllSec")) + 1);
  EXPECT_EQ(rowB, rowA + 1);
  EXPECT_LT(w.ResultsRow(cbo("cboResSucVerB")), w.ResultsRow(cbo("cboResDisAllSec")));

  // Single riser: the default system's 20 ft suction riser.
  ShowResults();
  ASSERT_FALSE(session.Document.CalcError);
  ASSERT_LT(session.Document.Record.SuctionRes.nVertBPipeSizeIdx, 0);
  EXPECT_FALSE(cbo("cboResSucVerA")->isHidden());
  EXPECT_TRUE(cbo("cboResSucVerB")->isHidden());
  EXPECT_FALSE(unc("uncRSucMinCap")->isHidden());
  // The totals take the row of riser B.
  EXPECT_EQ(w.ResultsRow(totals), rowB);
  EXPECT_EQ(w.ResultsRow(totalF), rowB);
  EXPECT_EQ(w.lbl(QStringLiteral("lblResSucH"))->text(), session.obResource->GetString(347));

  // No riser.
  Enter("uncSucVerRisLen", 0.0);
  ASSERT_TRUE(w.CalcResults());
  EXPECT_TRUE(cbo("cboResSucVerA")->isHidden());
  EXPECT_TRUE(unc("uncRSucMinCap")->isHidden());
  // The totals take the row of riser A.
  EXPECT_EQ(w.ResultsRow(totals), rowA);
  EXPECT_EQ(w.ResultsRow(totalPsi), rowA);
  EXPECT_EQ(w.lbl(QStringLiteral("lblResSucH"))->text(), session.obResource->GetString(346));

  // Double riser: a long riser with a small minimum capacity.
  Enter("uncSucVerRisLen", 90.0);
  Enter("uncMinSysCap", 1.0);
  ASSERT_TRUE(w.CalcResults());
  ASSERT_GE(session.Document.Record.SuctionRes.nVertBPipeSizeIdx, 0);
  EXPECT_FALSE(cbo("cboResSucVerB")->isHidden());
  EXPECT_TRUE(unc("uncRSucPresFV2")->isHidden());
  // The totals have a row of their own below riser B.
  EXPECT_EQ(w.ResultsRow(totals), rowB + 1);
  EXPECT_EQ(w.ResultsRow(totalF), rowB + 1);
  EXPECT_EQ(w.lbl(QStringLiteral("lblResSucV2"))->text(), session.obResource->GetString(351));
}

TEST_F(MainWindowTest, EngineErrorShowsItsMessageAndWipesTheResults) {
  frmMain& w = Open();
  ShowResults();
  ASSERT_GT(session.Document.Record.SuctionRes.nHorizPipeSizeIdx, 0);
  Enter("uncSysCap", 100.0);
  Enter("uncMinSysCap", 1.0);
  Enter("uncDiscLineLen", 1000.0);
  Enter("uncDiscRiserLen", 500.0);
  Enter("uncDiscMaxPresDrop", 0.2);
  EXPECT_FALSE(w.CalcResults());
  ASSERT_EQ(helpBoxes.size(), 1u);
  EXPECT_EQ(helpBoxes[0].title, session.obResource->GetString(343));
  EXPECT_EQ(helpBoxes[0].helpContext, 6200);
  EXPECT_TRUE(helpBoxes[0].text.startsWith(session.obResource->GetString(450)));
  EXPECT_TRUE(session.Document.CalcError);
  EXPECT_TRUE(session.Document.ResultsStale);
  EXPECT_EQ(session.Document.Record.Flags.nResultsDirty, -1.0f);
  // The suction line sized a moment before is wiped too.
  EXPECT_EQ(session.Document.Record.SuctionRes.nHorizPipeSizeIdx, PIPE_SIZE_NONE);
  EXPECT_EQ(session.Document.Record.DischargeRes.nHorizPipeSizeIdx, PIPE_SIZE_NONE);
  EXPECT_EQ(unc("uncRSucPresFTot")->Value(), 0.0);
  EXPECT_EQ(cbo("cboResSucAllSec")->currentIndex(), -1);
  EXPECT_GT(cbo("cboResSucAllSec")->count(), 0);
  // Leaving fields that did not change brings no box back; a change does.
  for (const char* field : {"uncSysCap", "uncMinSysCap", "uncSatSucTemp", "uncSatCondTemp"})
    w.FieldLostFocus(QString::fromLatin1(field));
  EXPECT_FALSE(w.CalcResults());
  EXPECT_EQ(helpBoxes.size(), 1u);
  EXPECT_TRUE(session.Document.ResultsStale);
  Enter("uncDiscMaxPresDrop", 0.25);
  EXPECT_FALSE(w.CalcResults());
  EXPECT_EQ(helpBoxes.size(), 2u);
}

TEST_F(MainWindowTest, OverridingASizeRatesItAndARefusedSizeBringsBackThePrevious) {
  frmMain& w = Open();
  ShowResults();
  QComboBox* horizontal = cbo("cboResSucAllSec");
  const std::int16_t chosen = session.Document.Record.SuctionRes.nHorizPipeSizeIdx;
  const float drop = session.Document.Record.SuctionRes.fHorizPDTemp;
  const int larger = horizontal->currentIndex() + 1;
  ASSERT_LT(larger, horizontal->count());
  horizontal->setCurrentIndex(larger);
  EXPECT_EQ(session.Document.Record.SuctionRes.nHorizPipeSizeIdx,
            horizontal->itemData(larger).toInt());
  EXPECT_GT(session.Document.Record.SuctionRes.nHorizPipeSizeIdx, chosen);
  EXPECT_LT(session.Document.Record.SuctionRes.fHorizPDTemp, drop);
  EXPECT_FLOAT_EQ(static_cast<float>(unc("uncRSucPresFH")->Value()),
                  session.Document.Record.SuctionRes.fHorizPDTemp);
  EXPECT_EQ(session.Document.Record.Flags.nUserModified, -1);
  EXPECT_FALSE(w.ReRating());
  EXPECT_FALSE(session.Document.ResultsStale); // a rated result counts as current

  // The smallest size is refused for the riser: the stored size comes back.
  QComboBox* riser = cbo("cboResSucVerA");
  const std::int16_t riserSize = session.Document.Record.SuctionRes.nVertAPipeSizeIdx;
  helpBoxes.clear();
  riser->setCurrentIndex(0);
  ASSERT_EQ(helpBoxes.size(), 1u);
  EXPECT_EQ(helpBoxes[0].text, session.obResource->GetString(338));
  EXPECT_EQ(helpBoxes[0].helpContext, 6120);
  EXPECT_EQ(riser->currentData().toInt(), riserSize);
  EXPECT_EQ(session.Document.Record.SuctionRes.nVertAPipeSizeIdx, riserSize);
}

// An R-134a system sized by the handbook: a riser of 5 1/8 or 6 1/8 in has
// no oil-return data, and a 1/2 in suction run is too small for 10 tons (its
// drop leaves the property data). Picked in their lists, each is refused
// with its message, its list goes back to the size in effect and every
// line's results stay as they were, in the record and on the tab.
TEST_F(MainWindowTest, APickTheEngineCannotRateLeavesEveryLineAsItWas) {
  frmMain& w = Open();
  ASSERT_TRUE(w.SaveSystem());
  session.Document.Record.System.sSystemName = "Chiller";
  session.Document.Record.System.nRefrigTypeIndex = engine::REFRIG_R134A;
  session.Document.Record.System.nPipeSizingMethod = engine::SIZING_ASHRAE;
  ASSERT_TRUE(SaveSysData(session, 0));
  ASSERT_TRUE(w.InitializeTreeView());
  ASSERT_TRUE(w.LoadSystem(QStringLiteral("Chiller")));
  ShowResults();
  ASSERT_FALSE(session.Document.CalcError);
  const struct Case {
    const char* list;
    std::int16_t size;
    std::int32_t text, help;
  } cases[] = {
      {"cboResSucVerA", 5125, 338, 6120},  {"cboResSucVerA", 6125, 338, 6120},
      {"cboResDisVerA", 5125, 338, 6120},  {"cboResDisVerA", 6125, 338, 6120},
      {"cboResSucAllSec", 500, 456, 6320},
  };
  const char* const shown[] = {
      "uncRSucPresFH",  "uncRSucPresFV1",  "uncRSucPresFTot", "uncRSucMinCap",   "uncRDisPresFH",
      "uncRDisPresFV1", "uncRDisPresFTot", "uncRDisMinCap",   "uncRLiqPresFTot", "uncRSubCool"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.size));
    QComboBox* list = cbo(c.list);
    ASSERT_FALSE(list->isHidden());
    const int previous = list->currentIndex();
    const SystemData before = session.Document.Record;
    std::vector<double> values;
    for (const char* field : shown)
      values.push_back(unc(field)->Value());
    helpBoxes.clear();
    const int picked = w.GetPipeIndex(list, c.size);
    ASSERT_EQ(list->itemData(picked).toInt(), c.size);
    list->setCurrentIndex(picked);
    ASSERT_EQ(helpBoxes.size(), 1u);
    EXPECT_TRUE(helpBoxes[0].text.startsWith(session.obResource->GetString(c.text)));
    EXPECT_EQ(helpBoxes[0].helpContext, c.help);
    EXPECT_EQ(list->currentIndex(), previous);
    EXPECT_EQ(session.Document.Record.SuctionRes, before.SuctionRes);
    EXPECT_EQ(session.Document.Record.DischargeRes, before.DischargeRes);
    EXPECT_EQ(session.Document.Record.LiquidRes, before.LiquidRes);
    for (std::size_t k = 0; k < std::size(shown); ++k)
      EXPECT_EQ(unc(shown[k])->Value(), values[k]) << shown[k];
    EXPECT_FALSE(session.Document.CalcError);
    EXPECT_FALSE(session.Document.ResultsStale);
    EXPECT_EQ(session.Document.Record.Flags.nUserModified, 0);
  }
}

TEST_F(MainWindowTest, DoubleRiserRefusesARiserAOverRiserB) {
  frmMain& w = Open();
  Enter("uncSucVerRisLen", 90.0);
  Enter("uncMinSysCap", 1.0);
  ShowResults();
  ASSERT_GE(session.Document.Record.SuctionRes.nVertBPipeSizeIdx, 0);
  const std::int16_t riserA = session.Document.Record.SuctionRes.nVertAPipeSizeIdx;
  const std::int16_t riserB = session.Document.Record.SuctionRes.nVertBPipeSizeIdx;
  QComboBox* a = cbo("cboResSucVerA");
  const int over = w.GetPipeIndex(a, riserB) + 1;
  ASSERT_LT(over, a->count());
  session.Document.Record.Flags.nUserModified = 0;
  a->setCurrentIndex(over);
  ASSERT_FALSE(helpBoxes.empty());
  EXPECT_EQ(helpBoxes.back().text, session.obResource->GetString(317));
  EXPECT_EQ(helpBoxes.back().helpContext, 6100);
  EXPECT_EQ(a->currentData().toInt(), riserA);
  EXPECT_EQ(session.Document.Record.SuctionRes.nVertAPipeSizeIdx, riserA);
  // The sizes in effect are the calculated ones: the report makes no note.
  EXPECT_EQ(session.Document.Record.Flags.nUserModified, 0);
}

TEST_F(MainWindowTest, ARefusedRiserSizeLeavesNoNoteOfAUserChoice) {
  Open();
  ShowResults();
  ASSERT_EQ(session.Document.Record.Flags.nUserModified, 0);
  QComboBox* riser = cbo("cboResSucVerA");
  const std::int16_t riserSize = session.Document.Record.SuctionRes.nVertAPipeSizeIdx;
  riser->setCurrentIndex(0);
  ASSERT_EQ(helpBoxes.size(), 1u);
  EXPECT_EQ(helpBoxes[0].helpContext, 6120);
  EXPECT_EQ(riser->currentData().toInt(), riserSize);
  EXPECT_EQ(session.Document.Record.Flags.nUserModified, 0);
}

TEST_F(MainWindowTest, StoredResultsAreShownWithoutCalculating) {
  frmMain& w = Open();
  ShowResults();
  const SystemData calculated = session.Document.Record;
  ASSERT_TRUE(w.SaveSystem());
  session.Engine.obSucOutputs->Clear();
  ASSERT_TRUE(w.LoadSystem(QString::fromStdString(session.Document.Record.System.sSystemName)));
  EXPECT_EQ(session.Document.Record.SuctionRes, calculated.SuctionRes);
  EXPECT_EQ(cbo("cboResSucAllSec")->currentData().toInt(), calculated.SuctionRes.nHorizPipeSizeIdx);
  EXPECT_FLOAT_EQ(session.Engine.obSucOutputs->HorizontalPipeSize(),
                  static_cast<float>(calculated.SuctionRes.nHorizPipeSizeIdx / 1000.0));
}

// The calculation's box asks to correct the entry that has the focus: when
// it shows, the focus is on the entry at fault, its tab selected.
TEST_F(MainWindowTest, ValidationFailureStopsTheCalculationBeforeTheRecord) {
  frmMain& w = Open();
  unc("uncDiscGSH")->setValue(200.0); // over its limit of 90
  unc("uncSysCap")->setFocus();
  const SystemData before = session.Document.Record;
  QWidget* focusAtBox = nullptr;
  int tabAtBox = -1;
  boxes.onBox = [&](const lnw::ui::MessageRequest&) {
    focusAtBox = w.focusWidget();
    tabAtBox = w.tabs()->currentIndex();
  };
  const bool calculated = w.CalcResults();
  boxes.onBox = nullptr;
  EXPECT_FALSE(calculated);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.startsWith(session.obResource->GetString(814)));
  EXPECT_EQ(focusAtBox, unc("uncDiscGSH")->TextBox());
  EXPECT_EQ(tabAtBox, 1);
  EXPECT_EQ(session.Document.Record.System, before.System);
  EXPECT_TRUE(session.Document.ResultsStale);
}

// A page turned by its key onto the results tab with an entry over its
// limit: the message names the entry and asks to correct the entry that has
// the focus. The box takes the focus while it is open, as a real one does;
// once it is closed the focus is on the entry named, on its tab, its text
// selected: what is typed next takes its place.
TEST_F(MainWindowTest, AfterALimitMessageTheFocusIsOnTheEntryItNames) {
  frmMain& w = Open();
  ASSERT_TRUE(ShowActive(w));
  Enter("uncSatSucTemp", 40.0);
  Enter("uncDiscSST", 50.0); // over the design suction temperature
  w.tabs()->setCurrentIndex(2);
  unc("uncLiqLineLen")->TextBox()->setFocus();
  boxes.clear();
  boxes.onBox = [](const lnw::ui::MessageRequest&) {
    QDialog box;
    box.setModal(true);
    ASSERT_TRUE(ShowActive(box));
  };
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  boxes.onBox = nullptr;
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("Sat. Suction Temp")))
      << boxes.boxes()[0].text.toStdString();
  // The desktop gives the window back its activation.
  ASSERT_TRUE(ShowActive(w));
  EXPECT_EQ(w.tabs()->currentIndex(), 1);
  EXPECT_EQ(w.focusWidget(), unc("uncDiscSST")->TextBox());
  const double dropBefore = unc("uncDiscMaxPresDrop")->Value();
  QWidget* typedInto = QApplication::focusWidget();
  ASSERT_NE(typedInto, nullptr);
  QTest::keyClicks(typedInto, QStringLiteral("-20"));
  QTest::keyClick(typedInto, Qt::Key_Return);
  EXPECT_EQ(unc("uncDiscSST")->Value(), -20.0);
  EXPECT_EQ(unc("uncDiscMaxPresDrop")->Value(), dropBefore);
}

// With the results tab shown, Enter in an entry takes it as leaving it does:
// the field shows it in its format and the results are those of the new
// value. While it is typed, the results of the value before are greyed with
// the reason above them.
TEST_F(MainWindowTest, EnterTakesAnEntryAndResultsOfChangedEntriesAreGreyed) {
  frmMain& w = Open();
  ASSERT_TRUE(ShowActive(w));
  Enter("uncSysCap", 20.0);
  ShowResults();
  ASSERT_FALSE(session.Document.CalcError);
  const float drop20 = session.Document.Record.SuctionRes.fTotalPDTemp;
  QWidget* results = w.findChild<QWidget*>(QStringLiteral("fraResults"));
  QLabel* note = w.lbl(QStringLiteral("lblResStale"));
  ASSERT_NE(results, nullptr);
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(results->isEnabled());
  EXPECT_TRUE(note->isHidden());

  QLineEdit* capacity = unc("uncSysCap")->TextBox();
  capacity->setFocus();
  capacity->selectAll();
  QTest::keyClicks(capacity, QStringLiteral("25"));
  // Typed, not yet taken: the results shown are those of 20 tons, all of
  // them greyed (those drawn against a limit too).
  EXPECT_FALSE(results->isEnabled());
  for (const char* name : {"uncRSucPresFTot", "uncRSucMinCap", "uncRSucPresFH"}) {
    const QLineEdit* box = unc(name)->TextBox();
    EXPECT_EQ(box->palette().color(box->foregroundRole()),
              QApplication::palette().color(QPalette::Disabled, QPalette::Text))
        << name;
  }
  EXPECT_FALSE(note->isHidden());
  EXPECT_EQ(note->text(), session.obResource->GetString(SizingPresenter::kResultsStaleText));
  QTest::keyClick(capacity, Qt::Key_Return);
  EXPECT_EQ(capacity->text(), QStringLiteral("25.0"));
  EXPECT_EQ(w.focusWidget(), capacity);
  EXPECT_FALSE(session.Document.ResultsStale);
  EXPECT_EQ(session.Document.Record.System.fSystemCapacity, 25.0f);
  EXPECT_NE(session.Document.Record.SuctionRes.fTotalPDTemp, drop20);
  EXPECT_FLOAT_EQ(static_cast<float>(unc("uncRSucPresFTot")->Value()),
                  session.Document.Record.SuctionRes.fTotalPDTemp);
  EXPECT_TRUE(results->isEnabled());
  EXPECT_TRUE(note->isHidden());
  EXPECT_TRUE(boxes.boxes().empty());

  // An entry out of its limits taken with Enter: its box, and no results
  // behind it nor a note of results.
  capacity->selectAll();
  QTest::keyClicks(capacity, QStringLiteral("6000"));
  QTest::keyClick(capacity, Qt::Key_Enter);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(cbo("cboResSucAllSec")->isHidden());
  EXPECT_TRUE(note->isHidden());
}

// An entry out of its limits gets one message wherever it is found: the
// calculation's box asks (text 814) to correct the entry, then names it with
// its limits as the store's box does, with the same warning icon and title;
// no results stand behind the box.
TEST_F(MainWindowTest, TheCalculationAndTheStoreNameTheEntryAtFaultAlike) {
  frmMain& w = Open();
  ShowResults();
  ASSERT_FALSE(cbo("cboResSucAllSec")->isHidden());
  unc("uncSysCap")->setValue(6000.0); // over its limit of 5800 tons
  boxes.clear();
  bool resultsBehindBox = true;
  QString failureAtBox;
  boxes.onBox = [&](const lnw::ui::MessageRequest&) {
    resultsBehindBox = !cbo("cboResSucAllSec")->isHidden();
    failureAtBox = w.lbl(QStringLiteral("lblResCalcError"))->text();
  };
  EXPECT_FALSE(w.CalcResults());
  boxes.onBox = nullptr;
  w.mnuProjectSave_Click();
  ASSERT_EQ(boxes.boxes().size(), 2u);
  const lnw::ui::MessageRequest& calculating = boxes.boxes()[0];
  const lnw::ui::MessageRequest& storing = boxes.boxes()[1];
  EXPECT_TRUE(storing.text.contains(QStringLiteral("System Capacity")))
      << storing.text.toStdString();
  EXPECT_TRUE(storing.text.contains(QStringLiteral("5800.0"))) << storing.text.toStdString();
  EXPECT_EQ(calculating.text,
            session.obResource->GetString(814) + QStringLiteral("\r\n\r\n") + storing.text);
  EXPECT_EQ(calculating.icon, lnw::ui::kExclamation);
  EXPECT_EQ(storing.icon, lnw::ui::kExclamation);
  EXPECT_EQ(calculating.title, storing.title);
  EXPECT_FALSE(resultsBehindBox);
  EXPECT_TRUE(failureAtBox.contains(QStringLiteral("System Capacity")))
      << failureAtBox.toStdString();
}

// Tab out of an entry on the results tab that makes another entry wrong:
// the focus goes to the entry at fault, which takes it from the entry Tab had
// gone to; one message says so.
TEST_F(MainWindowTest, AnEntryLeftThatMakesAnotherWrongBringsOneMessage) {
  frmMain& w = Open();
  ASSERT_TRUE(ShowActive(w));
  Enter("uncMinSysCap", 4.0);
  ShowResults();
  ASSERT_FALSE(session.Document.CalcError);
  boxes.clear();
  QLineEdit* capacity = unc("uncSysCap")->TextBox();
  capacity->setFocus();
  capacity->selectAll();
  QTest::keyClicks(capacity, QStringLiteral("3")); // below the minimum capacity
  QTest::keyClick(capacity, Qt::Key_Tab);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.startsWith(session.obResource->GetString(814)));
  EXPECT_EQ(w.focusWidget(), unc("uncMinSysCap")->TextBox());
}

// A stored R-410a system, sized by the fitted curves, with its saturated
// temperatures typed as the window shows them in English or SI units (the
// minimum-load temperatures with them): one at the edge of the covered
// temperatures is sized, one beyond it is refused with a message that names
// the edge at the temperatures typed, in the units shown. At each edge
// beside an uncovered cell, the value typed on it (in degrees Celsius as the
// window shows it, up to 0.09 F off) is sized, and the next value that can
// be typed beyond it, 0.1 F or more, is refused, in either unit and on
// either axis alike.
TEST_F(MainWindowTest, TheCorrectionRangeMessageNamesTheEdgeOfTheCoveredTemperatures) {
  struct Case {
    std::int32_t units;
    const char *suction, *condensing;
    const char *highestCondensing, *lowestSuction; // none: sized
  };
  const Case cases[] = {
      {UNIT_SYSTEM_ENGLISH, "-25.0", "105.0", "100.0 \u00b0F", "-20.0 \u00b0F"},
      {UNIT_SYSTEM_ENGLISH, "-35.0", "90.0", "80.0 \u00b0F", "-30.0 \u00b0F"},
      {UNIT_SYSTEM_ENGLISH, "-15.0", "125.0", "120.0 \u00b0F", "-10.0 \u00b0F"},
      {UNIT_SYSTEM_ENGLISH, "-5.0", "145.0", "140.0 \u00b0F", "0.0 \u00b0F"},
      {UNIT_SYSTEM_SI, "-31.7", "40.6", "37.8 \u00b0C", "-28.9 \u00b0C"},
      {UNIT_SYSTEM_SI, "-37.2", "32.2", "26.7 \u00b0C", "-34.4 \u00b0C"},
      {UNIT_SYSTEM_SI, "-26.1", "51.7", "48.9 \u00b0C", "-23.3 \u00b0C"},
      {UNIT_SYSTEM_ENGLISH, "-20.0", "120.0", nullptr, nullptr},
      {UNIT_SYSTEM_SI, "-28.9", "48.9", nullptr, nullptr},
      {UNIT_SYSTEM_SI, "-34.4", "37.8", nullptr, nullptr},
      {UNIT_SYSTEM_SI, "-40.0", "26.7", nullptr, nullptr},
      {UNIT_SYSTEM_SI, "-23.3", "60.0", nullptr, nullptr},
      // Each edge: on it, then a tenth of a degree beyond it on each axis.
      {UNIT_SYSTEM_ENGLISH, "-40.0", "80.0", nullptr, nullptr},
      {UNIT_SYSTEM_ENGLISH, "-40.0", "80.1", "80.0 \u00b0F", "-30.0 \u00b0F"},
      {UNIT_SYSTEM_ENGLISH, "-30.0", "100.0", nullptr, nullptr},
      {UNIT_SYSTEM_ENGLISH, "-30.0", "100.1", "100.0 \u00b0F", "-20.0 \u00b0F"},
      {UNIT_SYSTEM_ENGLISH, "-30.1", "100.0", "80.0 \u00b0F", "-30.0 \u00b0F"},
      {UNIT_SYSTEM_ENGLISH, "-20.0", "120.1", "120.0 \u00b0F", "-10.0 \u00b0F"},
      {UNIT_SYSTEM_ENGLISH, "-20.1", "120.0", "100.0 \u00b0F", "-20.0 \u00b0F"},
      {UNIT_SYSTEM_ENGLISH, "-10.0", "140.0", nullptr, nullptr},
      {UNIT_SYSTEM_ENGLISH, "-10.0", "140.1", "140.0 \u00b0F", "0.0 \u00b0F"},
      {UNIT_SYSTEM_ENGLISH, "-10.1", "140.0", "120.0 \u00b0F", "-10.0 \u00b0F"},
      // In degrees Celsius the next value beyond an edge lies 0.1 to 0.2 F
      // from it (-34.5 C is -30.1 F).
      {UNIT_SYSTEM_SI, "-40.0", "26.8", "26.7 \u00b0C", "-34.4 \u00b0C"},
      {UNIT_SYSTEM_SI, "-34.4", "37.9", "37.8 \u00b0C", "-28.9 \u00b0C"},
      {UNIT_SYSTEM_SI, "-34.5", "37.8", "26.7 \u00b0C", "-34.4 \u00b0C"},
      {UNIT_SYSTEM_SI, "-28.9", "49.0", "48.9 \u00b0C", "-23.3 \u00b0C"},
      {UNIT_SYSTEM_SI, "-29.0", "48.9", "37.8 \u00b0C", "-28.9 \u00b0C"},
      {UNIT_SYSTEM_SI, "-23.3", "60.1", "60.0 \u00b0C", "-17.8 \u00b0C"},
      {UNIT_SYSTEM_SI, "-23.4", "60.0", "48.9 \u00b0C", "-23.3 \u00b0C"},
  };
  frmMain& w = Open();
  ASSERT_TRUE(w.SaveSystem());
  session.Document.Record.System.sSystemName = "Blend";
  session.Document.Record.System.nRefrigTypeIndex = engine::REFRIG_R410A;
  session.Document.Record.System.nPipeSizingMethod = engine::SIZING_FIT;
  ASSERT_TRUE(SaveSysData(session, 0));
  ASSERT_TRUE(w.InitializeTreeView());
  ASSERT_TRUE(w.LoadSystem(QStringLiteral("Blend")));
  // Typed over another value (a text as shown leaves the value as it is).
  auto type = [&](const char* name, const char* text) {
    unc(name)->setValue(unc(name)->Value() + 0.37);
    unc(name)->TextBox()->setText(QString::fromLatin1(text));
    unc(name)->Validate();
    w.FieldLostFocus(QString::fromLatin1(name));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.suction << " / " << c.condensing << " units " << c.units);
    w.tabs()->setCurrentIndex(0);
    session.obUnitConversion->setUnitSystem(c.units);
    RefreshUnitControls(&w);
    type("uncSatSucTemp", c.suction);
    type("uncSatCondTemp", c.condensing);
    for (const char* name : {"uncSucSatSucTemp", "uncDiscSST"})
      type(name, c.suction);
    for (const char* name : {"uncSucLiqTemp", "uncDiscSCT"})
      type(name, c.condensing);
    helpBoxes.clear();
    boxes.clear();
    ShowResults();
    EXPECT_TRUE(boxes.boxes().empty())
        << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text.toStdString());
    if (c.highestCondensing == nullptr) {
      EXPECT_FALSE(session.Document.CalcError);
      EXPECT_TRUE(helpBoxes.empty()) << (helpBoxes.empty() ? "" : helpBoxes[0].text.toStdString());
      continue;
    }
    const QString unit =
        c.units == UNIT_SYSTEM_SI ? QStringLiteral(" \u00b0C") : QStringLiteral(" \u00b0F");
    const QString note =
        QStringLiteral("At a Sat. Suction Temperature of %1 the fitted curves cover Sat. "
                       "Condensing Temperatures up to %2.  At a Sat. Condensing Temperature of %3 "
                       "the fitted curves cover Sat. Suction Temperatures from %4 up.")
            .arg(QString::fromLatin1(c.suction) + unit, QString::fromUtf8(c.highestCondensing),
                 QString::fromLatin1(c.condensing) + unit, QString::fromUtf8(c.lowestSuction));
    ASSERT_EQ(helpBoxes.size(), 1u);
    EXPECT_EQ(helpBoxes[0].helpContext, 6000);
    EXPECT_EQ(helpBoxes[0].text, session.obResource->GetString(460) + QStringLiteral("  ") + note +
                                     QStringLiteral("  Please click Help button for details."));
    // The results tab says so too.
    const QString failure = w.lbl(QStringLiteral("lblResCalcError"))->text();
    EXPECT_TRUE(failure.contains(note)) << failure.toStdString();
  }
  // Other units chosen in the preferences: the results tab says at once what
  // failed in them, as every field shows them.
  for (const auto& [units, shown, gone] :
       {std::tuple{UNIT_SYSTEM_ENGLISH, "120.0 \u00b0F", "48.9 \u00b0C"},
        std::tuple{UNIT_SYSTEM_SI, "48.9 \u00b0C", "120.0 \u00b0F"}}) {
    w.setPreferencesDialog([this, units = units](frmMain&) {
      return std::optional(project::Preferences{
          session.Document.Prefs, static_cast<std::int16_t>(units), session.obPDS->CompanyName()});
    });
    w.mnuViewPref_Click();
    const QString failure = w.lbl(QStringLiteral("lblResCalcError"))->text();
    EXPECT_TRUE(failure.contains(QString::fromUtf8(shown))) << failure.toStdString();
    EXPECT_FALSE(failure.contains(QString::fromUtf8(gone))) << failure.toStdString();
  }
  w.setPreferencesDialog({});
  session.obUnitConversion->setUnitSystem(UNIT_SYSTEM_ENGLISH);
  RefreshUnitControls(&w);
}

} // namespace
} // namespace lnw::mainwindow::testing

namespace lnw::mainwindow::testing {
namespace {

TEST_F(MainWindowTest, ReportCommandRecalculatesOnlyStaleResults) {
  frmMain& w = Open();
  int reports = 0;
  w.setReportCommand([&reports](frmMain&) {
    ++reports;
    return true;
  });
  Enter("uncSysCap", 12.0);
  w.mnuRepLineSizing_Click();
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(session.Document.ResultsStale);
  EXPECT_EQ(session.Document.Record.System.fSystemCapacity, 12.0f);
  w.sysNameBox()->setText(QStringLiteral("Renamed"));
  w.mnuRepLineSizing_Click();
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(session.Document.Record.System.sSystemName, "Renamed");
  // Invalid entries: no report.
  unc("uncSysCap")->setValue(0.0);
  w.mnuRepLineSizing_Click();
  EXPECT_EQ(reports, 2);
  w.setReportCommand({});
}

} // namespace
} // namespace lnw::mainwindow::testing

namespace lnw::mainwindow::testing {
namespace {

TEST_F(MainWindowTest, ANewProjectShowsNoResultsOfTheProjectBefore) {
  frmMain& w = Open();
  Enter("uncSysCap", 21.0);
  ShowResults();
  ASSERT_FALSE(session.Document.CalcError);
  ASSERT_FALSE(cbo("cboResSucAllSec")->isHidden());
  const float before = session.Document.Record.SuctionRes.fTotalPDTemp;
  boxes.queueAnswer(lnw::ui::kAnswerNo);
  w.mnuProjectNew_Click();
  // The new project's system has no results yet: none are shown.
  EXPECT_TRUE(cbo("cboResSucAllSec")->isHidden());
  EXPECT_TRUE(unc("uncRSucPresFTot")->isHidden());
  EXPECT_TRUE(unc("uncRSubCool")->isHidden());
  // An entry that fails its check leaves no results behind its message.
  unc("uncSysCap")->setValue(6000.0);
  boxes.clear();
  ShowResults();
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_TRUE(boxes.boxes().back().text.startsWith(session.obResource->GetString(814)));
  EXPECT_EQ(w.focusWidget(), unc("uncSysCap")->TextBox());
  for (const char* name : {"cboResSucAllSec", "cboResDisAllSec", "cboResLiqAllSec"})
    EXPECT_TRUE(cbo(name)->isHidden()) << name;
  EXPECT_TRUE(unc("uncRSucPresFTot")->isHidden());
  // Once the entry is mended the new system's own results are shown.
  Enter("uncSysCap", 10.0);
  ASSERT_TRUE(w.CalcResults());
  EXPECT_FALSE(cbo("cboResSucAllSec")->isHidden());
  EXPECT_NE(session.Document.Record.SuctionRes.fTotalPDTemp, before);
}

TEST_F(MainWindowTest, AFailedCheckPutsTheFocusOnTheEntryAtFault) {
  frmMain& w = Open();
  unc("uncSysCap")->setValue(6000.0); // over its limit of 5800
  unc("uncSatSucTemp")->setFocus();
  EXPECT_FALSE(w.CalcResults());
  EXPECT_EQ(w.focusWidget(), unc("uncSysCap")->TextBox());
  EXPECT_EQ(w.tabs()->currentIndex(), 0);
}

} // namespace
} // namespace lnw::mainwindow::testing

namespace lnw::mainwindow::testing {
namespace {

// R-22 at 150 tons, 40/105 F with a 12.5-ton minimum has no larger pipe
// size for its suction riser: the box comes once, and tabbing through the
// fields that did not change does not bring it back.
TEST_F(MainWindowTest, ASizingErrorIsShownOnceUntilAnInputChanges) {
  frmMain& w = Open();
  SelectComboByItemData(cbo("cboRefType"), engine::REFRIG_R22);
  Enter("uncSysCap", 150.0);
  Enter("uncSatSucTemp", 40.0);
  Enter("uncSatCondTemp", 105.0);
  Enter("uncMinSysCap", 12.5);
  helpBoxes.clear();
  ShowResults();
  ASSERT_TRUE(session.Document.CalcError);
  ASSERT_EQ(helpBoxes.size(), 1u);
  const QString text = helpBoxes[0].text;
  EXPECT_TRUE(text.contains(QStringLiteral("no larger pipe size"), Qt::CaseInsensitive))
      << text.toStdString();
  for (int round = 0; round < 2; ++round)
    for (const char* field : {"uncSysCap", "uncSatSucTemp", "uncSatCondTemp", "uncMinSysCap"})
      w.FieldLostFocus(QString::fromLatin1(field));
  EXPECT_EQ(helpBoxes.size(), 1u);
  Enter("uncMinSysCap", 12.0);
  ASSERT_EQ(helpBoxes.size(), 2u);
  EXPECT_EQ(helpBoxes[1].text, text);
}

} // namespace
} // namespace lnw::mainwindow::testing
