// The input pane, the line tabs, the tree of systems and the names of the
// window's controls.
#include "MainWindowTestSupport.h"

#include "shell/QtDesktop.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

void pickRefrigerant(QComboBox* list, int code) { list->setCurrentIndex(list->findData(code)); }

TEST_F(MainWindowTest, ChangingTheRefrigerantLoadsItsDefaultsAndLimits) {
  frmMain& w = Open();
  Enter("uncSucTotLineLen", 77.0);
  Enter("uncSatSucTemp", 20.0);
  session.Document.SetModified(false);
  pickRefrigerant(cbo("cboRefType"), 1); // R-134a
  EXPECT_EQ(session.nCurRefrigType, 1);
  EXPECT_EQ(w.PipeMaterial(), 0);
  EXPECT_EQ(unc("uncSucTotLineLen")->Value(), 100.0); // the default system's
  EXPECT_EQ(unc("uncSatSucTemp")->Value(), 40.0);
  EXPECT_EQ(unc("uncSatSucTemp")->Min(), 0.0);
  EXPECT_EQ(unc("uncSatCondTemp")->Max(), 130.0);
  EXPECT_TRUE(session.Document.Modified());
  EXPECT_FALSE(session.bRefrigChanged);
  EXPECT_EQ(session.Document.Record.System.nRefrigTypeIndex, 1);
}

TEST_F(MainWindowTest, R717HidesWhatItDoesNotUseAndTheOthersBringItBack) {
  frmMain& w = Open();
  const char* hidden[] = {
      "fraSucMinLoadCond",  "lblSucVerRisLen",           "uncSucVerRisLen",
      "lblRiser_0",         "uncVR90LongRadiusElbows_0", "uncVR90StreetElbows_1",
      "fraDiscMinLoadCond", "uncDiscRiserLen",           "lblRiser_1"};
  pickRefrigerant(cbo("cboRefType"), 3);
  EXPECT_EQ(w.PipeMaterial(), 1);
  EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtPipeSizingMethod"))->text(),
            QStringLiteral("ASHRAE"));
  for (const char* n : hidden)
    EXPECT_TRUE(w.findChild<QWidget*>(QString::fromLatin1(n))->isHidden()) << n;
  EXPECT_FALSE(unc("uncLiqRiserLen")->isHidden());
  EXPECT_FALSE(unc("uncVR90LongRadiusElbows_2")->isHidden());
  EXPECT_EQ(unc("uncSatCondTemp")->Min(), 70.0);
  EXPECT_EQ(unc("uncSatCondTemp")->Max(), 100.0);
  EXPECT_EQ(unc("uncSatCondTemp")->Value(), 90.0);
  EXPECT_EQ(unc("uncDiscSCT")->Min(), 0.0);
  ShowResults();
  EXPECT_FALSE(session.Document.CalcError)
      << (helpBoxes.empty() ? std::string()
                            : helpBoxes[0].title.toStdString() + helpBoxes[0].text.toStdString());
  EXPECT_GT(session.Document.Record.SuctionRes.nHorizPipeSizeIdx, 0);

  w.tabs()->setCurrentIndex(0);
  pickRefrigerant(cbo("cboRefType"), 0);
  for (const char* n : hidden)
    EXPECT_FALSE(w.findChild<QWidget*>(QString::fromLatin1(n))->isHidden()) << n;
  EXPECT_EQ(w.PipeMaterial(), 0);
}

TEST_F(MainWindowTest, DependentLimitsOfTheLineTabs) {
  Open();
  Enter("uncLiqLineLen", 100.0);
  Enter("uncLiqVerDropLen", 0.0);
  Enter("uncLiqRiserLen", 60.0);
  EXPECT_EQ(unc("uncLiqVerDropLen")->Max(), 40.0);
  // The riser no longer fits in the shortened line: it alone is at fault,
  // and the drop may still take the whole line.
  Enter("uncLiqLineLen", 50.0);
  EXPECT_EQ(unc("uncLiqRiserLen")->Max(), 50.0);
  EXPECT_EQ(unc("uncLiqVerDropLen")->Max(), 50.0);
  EXPECT_FALSE(unc("uncLiqRiserLen")->Validate());
  EXPECT_TRUE(unc("uncLiqVerDropLen")->Validate());
  Enter("uncSysCap", 80.0);
  EXPECT_EQ(unc("uncMinSysCap")->Max(), 80.0);
  Enter("uncSatSucTemp", 30.0);
  EXPECT_EQ(unc("uncSucSatSucTemp")->Max(), 30.0);
  EXPECT_EQ(unc("uncDiscSST")->Max(), 30.0);
  Enter("uncSatCondTemp", 110.0);
  EXPECT_EQ(unc("uncSucLiqTemp")->Max(), 110.0);
  EXPECT_EQ(unc("uncDiscSCT")->Max(), 110.0);
  Enter("uncSucTotLineLen", 70.0);
  EXPECT_EQ(unc("uncSucVerRisLen")->Max(), 70.0);
  Enter("uncDiscLineLen", 40.0);
  EXPECT_EQ(unc("uncDiscRiserLen")->Max(), 40.0);
}

// A limit that follows other entries is broken by the entry named in its
// message, with a range that exists: a liquid line's drop longer than the
// line names the drop (not the riser, whose range would run from 0 down to
// a negative length), and a source outside its own limits is named before
// the entries that follow it. After every case each entry's upper limit
// lies at or above its lower one.
TEST_F(MainWindowTest, ADependentLimitNamesTheEntryThatBreaksItWithARangeThatExists) {
  frmMain& w = Open();
  using Entries = std::vector<std::pair<const char*, double>>;
  // Valid values of every entry a dependent limit joins, the targets first
  // so that no limit set on the way refuses them.
  const Entries baseline = {
      {"uncLiqRiserLen", 0.0},    {"uncLiqVerDropLen", 0.0}, {"uncSucVerRisLen", 0.0},
      {"uncDiscRiserLen", 0.0},   {"uncLiqLineLen", 100.0},  {"uncSucTotLineLen", 100.0},
      {"uncDiscLineLen", 100.0},  {"uncMinSysCap", 5.0},     {"uncSysCap", 30.0},
      {"uncSucSatSucTemp", 30.0}, {"uncDiscSST", 30.0},      {"uncSucLiqTemp", 90.0},
      {"uncDiscSCT", 100.0},      {"uncSatSucTemp", 40.0},   {"uncSatCondTemp", 105.0}};
  const struct {
    Entries entries;
    const char* named;
    const char* caption; // as the message names it: the tab's caption, the entry's
    const char* range;
  } cases[] = {
      // The drop alone is longer than the line.
      {{{"uncLiqLineLen", 50.0}, {"uncLiqVerDropLen", 60.0}},
       "uncLiqVerDropLen",
       "Liquid Line: Vertical Drop Length",
       "0.0 to 50.0 ft"},
      {{{"uncLiqLineLen", 50.0}, {"uncLiqRiserLen", 10.0}, {"uncLiqVerDropLen", 60.0}},
       "uncLiqVerDropLen",
       "Liquid Line: Vertical Drop Length",
       "0.0 to 40.0 ft"},
      // The riser alone is longer than the line, entered before the line
      // was shortened.
      {{{"uncLiqRiserLen", 60.0}, {"uncLiqLineLen", 50.0}},
       "uncLiqRiserLen",
       "Liquid Line: Vertical Riser Length",
       "0.0 to 50.0 ft"},
      {{{"uncLiqRiserLen", 30.0}, {"uncLiqVerDropLen", 30.0}, {"uncLiqLineLen", 50.0}},
       "uncLiqRiserLen",
       "Liquid Line: Vertical Riser Length",
       "0.0 to 20.0 ft"},
      {{{"uncSucVerRisLen", 60.0}, {"uncSucTotLineLen", 50.0}},
       "uncSucVerRisLen",
       "Suction Line: Vertical Riser Length",
       "0.0 to 50.0 ft"},
      {{{"uncDiscRiserLen", 60.0}, {"uncDiscLineLen", 50.0}},
       "uncDiscRiserLen",
       "Discharge Line: Vertical Riser Length",
       "0.0 to 50.0 ft"},
      {{{"uncMinSysCap", 12.0}, {"uncSysCap", 10.0}},
       "uncMinSysCap",
       "Minimum System Capacity",
       "1.0 to 10.0 tons"},
      {{{"uncSucSatSucTemp", 30.0}, {"uncSatSucTemp", 20.0}},
       "uncSucSatSucTemp",
       "Suction Line: Sat. Suction Temp",
       "-40.0 to 20.0"},
      {{{"uncDiscSST", 50.0}}, "uncDiscSST", "Discharge Line: Sat. Suction Temp", "-40.0 to 40.0"},
      {{{"uncSucLiqTemp", 110.0}, {"uncSatCondTemp", 100.0}},
       "uncSucLiqTemp",
       "Suction Line: Liquid Temperature",
       "50.0 to 100.0"},
      {{{"uncDiscSCT", 110.0}, {"uncSatCondTemp", 100.0}},
       "uncDiscSCT",
       "Discharge Line: Sat. Condensing Temp",
       "80.0 to 100.0"},
      // A source outside its own limits is named first.
      {{{"uncMinSysCap", 1.0}, {"uncSysCap", 0.5}},
       "uncSysCap",
       "System Capacity",
       "1.0 to 5800.0 tons"},
      {{{"uncSatSucTemp", -50.0}}, "uncSatSucTemp", "Sat. Suction Temperature", "-40.0 to 40.0"},
      {{{"uncLiqLineLen", 1200.0}},
       "uncLiqLineLen",
       "Liquid Line: Total Line Length",
       "0.0 to 1000.0 ft"},
  };
  for (const auto& c : cases) {
    const std::string name = c.named;
    for (const auto& [field, value] : baseline)
      Enter(field, value);
    ASSERT_TRUE(w.CalcResults()) << name;
    for (const auto& [field, value] : c.entries)
      Enter(field, value);
    boxes.clear();
    EXPECT_FALSE(w.CalcResults()) << name;
    ASSERT_EQ(boxes.boxes().size(), 1u) << name;
    const QString text = boxes.boxes()[0].text;
    // The message names the entry, which has the focus, and its limits.
    EXPECT_TRUE(
        text.contains(QStringLiteral("%1\" must be a number from %2")
                          .arg(QString::fromLatin1(c.caption), QString::fromLatin1(c.range))))
        << name << ": " << text.toStdString();
    EXPECT_EQ(w.focusWidget(), unc(c.named)->TextBox()) << name;
    for (quUnitNum* f : w.findChildren<quUnitNum*>()) {
      if (f->objectName().startsWith(QStringLiteral("uncR")) || !f->HasMax()) continue;
      EXPECT_GE(f->Max(), f->Min()) << name << ": " << f->objectName().toStdString();
    }
  }
  for (const auto& [field, value] : baseline)
    Enter(field, value);
  EXPECT_TRUE(w.CalcResults());
}

// Each entry's tip gives its caption and its limits in the units shown; it
// follows the limits that depend on other entries and the unit system.
TEST_F(MainWindowTest, EntryTipsGiveTheirLimitsInTheUnitsShown) {
  frmMain& w = Open();
  auto tip = [this](const char* name) { return unc(name)->TextBox()->toolTip(); };
  EXPECT_EQ(tip("uncSysCap"), QStringLiteral("System Capacity: 1.0 to 5800.0 tons"));
  EXPECT_EQ(unc("uncSysCap")->toolTip(), tip("uncSysCap"));
  EXPECT_EQ(tip("uncSucVerRisLen"), QStringLiteral("Vertical Riser Length: 0.0 to %1 ft")
                                        .arg(unc("uncSucTotLineLen")->TextBox()->text()));
  EXPECT_EQ(tip("uncHGlobeValves_2"), QStringLiteral("Globe Valves: 0 to 99"));
  EXPECT_EQ(tip("uncVR90StreetElbows_0"), QStringLiteral("90 Deg Street Elbows (Riser): 0 to 99"));
  Enter("uncSysCap", 80.0);
  EXPECT_EQ(tip("uncMinSysCap"), QStringLiteral("Minimum System Capacity: 1.0 to 80.0 tons"));
  // Metric: the same limits in kilowatts and metres.
  w.setPreferencesDialog([this](frmMain&) {
    return std::optional(project::Preferences{
        session.Document.Prefs, static_cast<std::int16_t>(UNIT_SYSTEM_SI), QString()});
  });
  w.mnuViewPref_Click();
  EXPECT_EQ(tip("uncMinSysCap").toStdString(), "Minimum System Capacity: 3.5 to 281.3 kW");
  EXPECT_TRUE(tip("uncSucTotLineLen").endsWith(QStringLiteral(" m")))
      << tip("uncSucTotLineLen").toStdString();
  w.setPreferencesDialog({});
}

// An entry is marked as it is typed while it is no number or outside its
// limits, with the mark of a result over its limit, and plain once mended.
TEST_F(MainWindowTest, AnEntryIsMarkedAsItIsTyped) {
  frmMain& w = Open();
  QLineEdit* box = unc("uncSysCap")->TextBox();
  auto type = [&](const char* text) {
    box->selectAll();
    QTest::keyClicks(box, QString::fromLatin1(text));
  };
  EXPECT_FALSE(HasLimitMark(unc("uncSysCap")));
  type("9999");
  EXPECT_TRUE(HasLimitMark(unc("uncSysCap")));
  type("12x");
  EXPECT_TRUE(HasLimitMark(unc("uncSysCap")));
  type("120");
  EXPECT_FALSE(HasLimitMark(unc("uncSysCap")));
  EXPECT_EQ(TextBoxBackColor(unc("uncSysCap")), QApplication::palette().color(QPalette::Base));
  // A limit that follows another entry marks its entry when that one is
  // left; mending the first unmarks it.
  Enter("uncMinSysCap", 100.0);
  Enter("uncSysCap", 50.0);
  EXPECT_TRUE(HasLimitMark(unc("uncMinSysCap")));
  Enter("uncSysCap", 150.0);
  EXPECT_FALSE(HasLimitMark(unc("uncMinSysCap")));
  // A fitting count is marked too.
  QLineEdit* count = unc("uncHGlobeValves_1")->TextBox();
  count->selectAll();
  QTest::keyClicks(count, QStringLiteral("1.5"));
  EXPECT_TRUE(HasLimitMark(unc("uncHGlobeValves_1")));
  (void)w;
}

TEST_F(MainWindowTest, UncheckingALineShowsItsNoteAndHidesItsFrames) {
  frmMain& w = Open();
  w.tabs()->setCurrentIndex(1);
  chk("chkDischarge")->setCheckState(Qt::Unchecked);
  QLabel* note = w.lbl(QStringLiteral("lblNA"));
  EXPECT_FALSE(note->isHidden());
  EXPECT_EQ(note->text(), session.obResource->GetString(336));
  EXPECT_TRUE(w.fra(QStringLiteral("fraDiscLineSizing"))->isHidden());
  w.chkLine_KeyPress(1, 13);
  EXPECT_EQ(chk("chkDischarge")->checkState(), Qt::Checked);
  EXPECT_TRUE(note->isHidden());
  EXPECT_FALSE(w.fra(QStringLiteral("fraDiscLineSizing"))->isHidden());
}

// Every entry field of the window, edited by name, marks the project
// modified and the results out of date.
TEST_F(MainWindowTest, EveryEntryFieldMarksTheProjectModifiedAndTheResultsStale) {
  frmMain& w = Open();
  QStringList names = {
      "uncSysCap",        "uncSatSucTemp",    "uncSatCondTemp",     "uncMinSysCap",
      "uncManufacCharge", "uncMfgChargeLen",  "uncSucMaxPresDrop",  "uncSucTotLineLen",
      "uncSucVerRisLen",  "uncSucSatSucTemp", "uncSucSupHeat",      "uncSucLiqTemp",
      "uncSucEquivLen",   "uncSucPressDrop",  "uncDiscMaxPresDrop", "uncDiscLineLen",
      "uncDiscRiserLen",  "uncDiscSST",       "uncDiscSCT",         "uncDiscGSH",
      "uncDiscEquivLen",  "uncDiscPressDrop", "uncLiqMaxPD",        "uncLiqLineLen",
      "uncLiqRiserLen",   "uncLiqVerDropLen", "uncLiqEquivLen",     "uncLiqPressDrop",
      "uncLiqSoleValves", "uncLiqFiltDrier",  "uncLiqSightGlass"};
  for (const char* array :
       {"uncH90LongRadiusElbows", "uncVR90LongRadiusElbows", "uncH90StandardElbows",
        "uncVR90StandardElbows", "uncH90StreetElbows", "uncVR90StreetElbows", "uncHBranchTees",
        "uncHThruTeesNoReduction", "uncHThruTeesQtrReduction", "uncHThruTeesHalfReduction",
        "uncHGlobeValves", "uncHSwingCheckValves", "uncHLiftCheckValves"})
    for (int i = 0; i < 3; ++i)
      names << QStringLiteral("%1_%2").arg(QString::fromLatin1(array)).arg(i);
  ASSERT_EQ(names.size(), 31 + 13 * 3);
  for (const QString& name : names) {
    quUnitNum* f = w.unc(name);
    ASSERT_NE(f, nullptr) << name.toStdString();
    ShowResults();
    ASSERT_FALSE(session.Document.ResultsStale) << name.toStdString();
    session.Document.SetModified(false);
    session.Document.Record.Flags.nUserModified = -1;
    f->setValue(f->Value() + 1.0);
    EXPECT_TRUE(session.Document.Modified()) << name.toStdString();
    EXPECT_TRUE(session.Document.ResultsStale) << name.toStdString();
    EXPECT_EQ(session.Document.Record.Flags.nUserModified, 0) << name.toStdString();
    f->setValue(f->Value() - 1.0);
    w.tabs()->setCurrentIndex(0);
  }
}

TEST_F(MainWindowTest, MovingBetweenSystemsStoresTheOneLeft) {
  frmMain& w = Open();
  ASSERT_TRUE(w.SaveSystem());
  session.Document.Record.System.sSystemName = "System 2";
  session.Document.Record.System.fSystemCapacity = 33.0f;
  ASSERT_TRUE(SaveSysData(session, 0));
  ASSERT_TRUE(w.InitializeTreeView());
  ASSERT_TRUE(w.LoadSystem(QStringLiteral("System")));
  ASSERT_EQ(w.ProjectNode()->childCount(), 2);

  Enter("uncSysCap", 44.0);
  w.tree()->setCurrentItem(w.ProjectNode()->child(0));
  EXPECT_FALSE(w.tvwMain_KeyDown(40)); // Down: stores System, loads System 2
  EXPECT_EQ(w.sysNameBox()->text(), QStringLiteral("System 2"));
  EXPECT_EQ(unc("uncSysCap")->Value(), 33.0);
  EXPECT_EQ(w.ProjectNode()->child(0)->text(0), QStringLiteral("System"));
  w.tree()->setCurrentItem(w.ProjectNode()->child(1)); // the tree follows: nothing more
  EXPECT_EQ(unc("uncSysCap")->Value(), 33.0);

  Enter("uncSysCap", 55.0);
  EXPECT_FALSE(w.tvwMain_KeyDown(38)); // Up: stores System 2, loads System
  EXPECT_EQ(unc("uncSysCap")->Value(), 44.0);
  ASSERT_TRUE(ReadSysData(session, QStringLiteral("System 2")));
  EXPECT_EQ(session.Document.Record.System.fSystemCapacity, 55.0f);
  EXPECT_TRUE(w.tvwMain_KeyDown(37)); // Left on a system does nothing
}

TEST_F(MainWindowTest, DuplicateNamesAreRefusedWhateverTheirCase) {
  frmMain& w = Open();
  ASSERT_TRUE(w.SaveSystem());
  session.Document.Record.System.sSystemName = "Chiller";
  ASSERT_TRUE(SaveSysData(session, 0));
  ASSERT_TRUE(w.InitializeTreeView());
  ASSERT_TRUE(w.LoadSystem(QStringLiteral("System")));
  w.tree()->setCurrentItem(w.ProjectNode()->child(1)); // "System" sorts after "Chiller"
  ASSERT_EQ(w.sysNameBox()->text(), QStringLiteral("System"));
  w.sysNameBox()->setText(QStringLiteral("  chiller "));
  EXPECT_FALSE(w.CheckForDupName(true));
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ(boxes.boxes().back().text, session.obResource->GetString(316));
  EXPECT_FALSE(w.SaveSystem());
}

TEST_F(MainWindowTest, AStoredR410aSystemKeepsItsOwnRefrigerant) {
  frmMain& w = Open();
  ASSERT_TRUE(w.SaveSystem());
  session.Document.Record.System.sSystemName = "Blend";
  session.Document.Record.System.nRefrigTypeIndex = 4;
  session.Document.Record.System.nPipeSizingMethod = 0;
  ASSERT_TRUE(SaveSysData(session, 0));
  ASSERT_TRUE(w.InitializeTreeView());
  ASSERT_TRUE(w.LoadSystem(QStringLiteral("Blend")));
  EXPECT_EQ(cbo("cboRefType")->currentText(), QStringLiteral("R-410a"));
  EXPECT_EQ(session.nCurRefrigType, 4);
  EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtPipeSizingMethod"))->text(),
            session.sPSMFit);
  ShowResults();
  ASSERT_FALSE(session.Document.CalcError);
  EXPECT_EQ(session.Document.Record.System.nPipeSizingMethod, 0);
  const std::int16_t size = session.Document.Record.SuctionRes.nHorizPipeSizeIdx;
  ASSERT_GT(size, 0);
  w.GetId(QStringLiteral("Blend"));
  ASSERT_TRUE(w.SaveSystem());

  // Another system sized by the handbook method in between.
  w.tabs()->setCurrentIndex(0);
  ASSERT_TRUE(w.LoadSystem(QStringLiteral("System")));
  EXPECT_EQ(cbo("cboRefType")->count(), 3);
  session.Document.ResultsStale = true;
  ShowResults();
  ASSERT_FALSE(session.Document.CalcError);

  // The stored R-410a results come back in the R-410a fitted-curve list.
  w.tabs()->setCurrentIndex(0);
  ASSERT_TRUE(w.LoadSystem(QStringLiteral("Blend")));
  EXPECT_EQ(session.Document.Record.System.nRefrigTypeIndex, 4);
  QComboBox expected;
  auto inputs = std::make_shared<engine::CInputs>();
  inputs->RefrigerantType(4);
  inputs->SizingMethod(0);
  session.Engine.obPipeSizing->clsInputs(inputs);
  ComboListControl control(&expected);
  std::int16_t code = 4;
  session.Engine.obPipeSizing->LoadPipeSizeCombo(control, code);
  QComboBox* list = cbo("cboResSucAllSec");
  ASSERT_EQ(list->count(), expected.count());
  for (int i = 0; i < list->count(); ++i)
    EXPECT_EQ(list->itemText(i), expected.itemText(i));
  EXPECT_EQ(list->currentData().toInt(), size);
}

TEST_F(MainWindowTest, EveryNamedControlExists) {
  frmMain& w = Open();
  const char* names[] = {"tlbMain",
                         "tvwMain",
                         "fraWorkingPane",
                         "SSTabMain",
                         "staMain",
                         "mnuPopUp",
                         "mnuProject",
                         "mnuProjectNew",
                         "mnuProjectOpen",
                         "mnuProjectSave",
                         "mnuProjectSaveAs",
                         "mnuProjectDelete",
                         "mnuProjectProperties",
                         "mnuProjectArchive",
                         "mnuProjectRetrieve",
                         "mnuProjectSeperator3",
                         "mnuPrj_0",
                         "mnuPrj_4",
                         "mnuProjectExit",
                         "mnuSystem",
                         "mnuSysAdd",
                         "mnuSysEdit",
                         "mnuSysDelete",
                         "mnuSysDuplicate",
                         "mnuView",
                         "mnuViewPref",
                         "mnuReports",
                         "mnuRepLineSizing",
                         "mnuHelp",
                         "mnuHelpContents",
                         "mnuHelpContactHalvern",
                         "mnuHelpTrovixSupport",
                         "mnuHelpCheckForProgramUpdates",
                         "mnuNewsletterSubscribe",
                         "mnuHelpTrovixSoftwareTraining",
                         "mnuHelpTrovixSoftwareWebSite",
                         "mnuHelpHalvernCommercialWebSite",
                         "mnuHelpAbout",
                         "mnuPopAddSys",
                         "mnuPopEditSys",
                         "mnuPopDelSys",
                         "mnuPopDupSys",
                         "txtSysName",
                         "cboRefType",
                         "txtPipeSizingMethod",
                         "chkSuction",
                         "chkDischarge",
                         "chkLiquid",
                         "chkCalcCharge",
                         "uncSysCap",
                         "uncSatSucTemp",
                         "uncSatCondTemp",
                         "uncMinSysCap",
                         "uncManufacCharge",
                         "uncMfgChargeLen",
                         "fraSucLineSizing",
                         "fraSucMinLoadCond",
                         "fraSucAddLosses",
                         "fraSucFittings",
                         "fraDiscLineSizing",
                         "fraDiscMinLoadCond",
                         "fraDiscAddLosses",
                         "fraDiscFittings",
                         "fraLiqLineSizing",
                         "fraLiqAddLosses",
                         "fraLiqFittings",
                         "lblSucVerRisLen",
                         "lblDiscVerRisLen",
                         "lblHorizontal_0",
                         "lblHorizontal_2",
                         "lblRiser_1",
                         "lblNA",
                         "lblResSucLine",
                         "lblResLineSize",
                         "lblResPD",
                         "lblResSucH",
                         "cboResSucAllSec",
                         "uncRSucPresFH",
                         "uncRSucPresPsiH",
                         "lblResSucMinCap1",
                         "lblResSucV1",
                         "cboResSucVerA",
                         "uncRSucPresFV1",
                         "uncRSucPresPsiV1",
                         "uncRSucMinCap",
                         "lblResSucV2",
                         "cboResSucVerB",
                         "uncRSucPresFV2",
                         "uncRSucPresPsiV2",
                         "lblResSucTot",
                         "uncRSucPresFTot",
                         "uncRSucPresPsiTot",
                         "lblResDiscLine",
                         "lblResDisH",
                         "cboResDisAllSec",
                         "uncRDisPresFH",
                         "uncRDisPresPsiH",
                         "lblResDisMinCap1",
                         "lblResDisV1",
                         "cboResDisVerA",
                         "uncRDisPresFV1",
                         "uncRDisPresPsiV1",
                         "uncRDisMinCap",
                         "lblResDisV2",
                         "cboResDisVerB",
                         "uncRDisPresFV2",
                         "uncRDisPresPsiV2",
                         "lblResDisTot",
                         "uncRDisPresFTot",
                         "uncRDisPresPsiTot",
                         "lblresLiqLine",
                         "lblResLiqSC",
                         "lblResLiqAllSec",
                         "cboResLiqAllSec",
                         "uncRLiqPresF",
                         "uncRLiqPresPsi",
                         "uncRSubCool",
                         "lblResLiqTot",
                         "uncRLiqPresFTot",
                         "uncRLiqPresPsiTot",
                         "lblResSucNA",
                         "lblResDisNA",
                         "lblResLiqNA"};
  for (const char* n : names)
    EXPECT_NE(w.findChild<QObject*>(QString::fromLatin1(n)), nullptr) << n;
  for (int i = 1; i <= 12; ++i)
    EXPECT_NE(w.findChild<QObject*>(QStringLiteral("tlbMain.Buttons.Button%1").arg(i)), nullptr);
  // Result fields are locked and look read-only; entry fields do not.
  EXPECT_TRUE(unc("uncRSubCool")->locked());
  EXPECT_EQ(TextBoxBackColor(unc("uncRSubCool")), ButtonFaceColor());
  EXPECT_NE(TextBoxBackColor(unc("uncSysCap")), ButtonFaceColor());
  // Captions come from the resource database.
  EXPECT_EQ(w.findChild<QGroupBox*>(QStringLiteral("fraSucMinLoadCond"))->title(),
            QStringLiteral("Minimum Load Conditions"));
  EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("mnuProjectExit"))->text(),
            QStringLiteral("E&xit"));
}

TEST_F(MainWindowTest, HelpAndWebCommandsOpenTheirPages) {
  frmMain& w = Open();
  w.tlbMain_ButtonClick(12);
  EXPECT_EQ(helpContexts, std::vector<std::int32_t>{1000});
  w.tlbMain_ButtonClick(7); // a separator
  EXPECT_EQ(helpContexts.size(), 1u);
  EXPECT_TRUE(urls.empty());
  w.OpenHelpPage(0);
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0].scheme(), QStringLiteral("http"));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MainWindowTest, AWebPageNoBrowserOpensIsGivenInABoxToCopy) {
  frmMain& w = Open();
  desktop.openUrlResult = false;
  for (int page : {0, 1}) {
    boxes.clear();
    w.OpenHelpPage(page);
    ASSERT_EQ(boxes.boxes().size(), 1u) << page;
    const QString text = boxes.boxes()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("No web browser could be started"))) << page;
    // The address on a line of its own, with its scheme.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n\r\nhttp://www."))) << text.toStdString();
  }
}

} // namespace
} // namespace lnw::mainwindow::testing

namespace lnw::mainwindow::testing {
namespace {

TEST_F(MainWindowTest, ChoosingTheSameRefrigerantAgainResetsTheTemperaturesOnly) {
  Open();
  Enter("uncSatSucTemp", 20.0);
  Enter("uncSucTotLineLen", 77.0);
  QComboBox* list = cbo("cboRefType");
  QCoreApplication::processEvents();
  emit list->activated(list->currentIndex()); // the user picks R-22 again
  EXPECT_EQ(unc("uncSatSucTemp")->Value(), 40.0);
  EXPECT_EQ(unc("uncSucTotLineLen")->Value(), 77.0);
}

// Answers the boxes the program shows, real ones, with keys as the user
// would: the first box with the first key, every later one with the last;
// keeps the texts of the boxes answered.
class BoxAnswers {
public:
  explicit BoxAnswers(std::vector<Qt::Key> keys) : m_keys(std::move(keys)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || box == m_answered || m_keys.empty()) return;
      m_answered = box;
      const std::size_t n = std::min<std::size_t>(texts.size(), m_keys.size() - 1);
      texts << box->text();
      QTest::keyClick(box, m_keys[n]);
    });
    m_timer.start(10);
  }
  QStringList texts;

private:
  std::vector<Qt::Key> m_keys;
  QTimer m_timer;
  QPointer<QMessageBox> m_answered;
};

// R-134a picked on the list of an R-22 system whose suction temperature was
// saved at 35 F, with the results showing, by each way a user picks (and R-22
// picked again in the popup): one question; Cancel (Esc) changes nothing,
// neither the list, the entries, the tab nor the project's mark; OK (Return)
// loads the refrigerant's defaults.
TEST_F(MainWindowTest, ARefrigerantPickedAsksOnceAndCancelChangesNothing) {
  struct Gesture {
    const char* what;
    std::function<void(QComboBox*)> pick;
    int refrigerant = 1; // the one picked
  };
  const auto clickInPopup = [](QComboBox* list, int refrigerant) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    const QModelIndex entry = view->model()->index(list->findData(refrigerant), 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
  };
  const Gesture gestures[] = {
      {"Down on the closed list", [](QComboBox* list) { QTest::keyClick(list, Qt::Key_Down); }},
      {"a letter on the closed list", [](QComboBox* list) { QTest::keyClicks(list, "r"); }},
      {"the wheel on the list",
       [](QComboBox* list) {
         const QPointF at = QRectF(list->rect()).center();
         QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(list, &wheel);
       }},
      {"a click in the popup", [&](QComboBox* list) { clickInPopup(list, 1); }},
      {"Down and Return in the popup",
       [](QComboBox* list) {
         list->showPopup();
         QTest::keyClick(list->view(), Qt::Key_Down);
         QTest::keyClick(list->view(), Qt::Key_Return);
       }},
      // R-22 chosen again: its defaults are asked for too.
      {"a click on the entry selected", [&](QComboBox* list) { clickInPopup(list, 0); }, 0},
  };
  const QString question = session.obResource->GetString(847);
  int runs = 0;
  for (const bool ok : {false, true}) {
    for (const Gesture& g : gestures) {
      SCOPED_TRACE(std::string(g.what) + (ok ? ", OK" : ", Cancel"));
      if (runs++ > 0) {
        session.obPDS.reset();
        ResetGlobals();
        NewSuite();
      }
      frmMain& w = Open();
      ASSERT_TRUE(ShowActive(w));
      Enter("uncSatSucTemp", 35.0);
      dialogs->names.push_back(QStringLiteral("Picks %1").arg(runs));
      w.mnuProjectSave_Click();
      ShowResults();
      ASSERT_FALSE(session.Document.Modified());
      QComboBox* list = cbo("cboRefType");
      ASSERT_EQ(list->itemData(0).toInt(), 0);
      ASSERT_EQ(list->itemData(1).toInt(), 1);
      list->setFocus();
      {
        lnw::shell::QtDesktop real; // the question is a real box
        const lnw::shell::testing::ScopedDesktop boxesShown(session, real);
        // Esc, and Return (its default) on any question after it.
        BoxAnswers answers(ok ? std::vector{Qt::Key_Return}
                              : std::vector{Qt::Key_Escape, Qt::Key_Return});
        g.pick(list);
        // Time for a second question to come.
        QTest::qWait(300);
        EXPECT_EQ(answers.texts.size(), 1) << answers.texts.join(u'|').toStdString();
        EXPECT_EQ(answers.texts.value(0), question);
      }
      const int kept = ok ? g.refrigerant : 0;
      EXPECT_EQ(list->currentData().toInt(), kept);
      EXPECT_EQ(session.nCurRefrigType, kept);
      EXPECT_EQ(session.Document.Record.System.nRefrigTypeIndex, kept);
      EXPECT_EQ(unc("uncSatSucTemp")->Value(), ok ? 40.0 : 35.0);
      // A record shown starts on its first line's tab, as the defaults
      // taken are.
      EXPECT_EQ(w.tabs()->currentIndex(), ok ? 0 : 3);
      EXPECT_EQ(session.Document.Modified(), ok);
      window.reset();
    }
  }
  EXPECT_EQ(runs, 12);
}

// The choice told before the change of the selection (a list that tells
// them the other way round): one question, and Cancel leaves the list on the
// refrigerant shown.
TEST_F(MainWindowTest, AChoiceToldBeforeItsChangeIsAskedOnce) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    Open();
    Enter("uncSatSucTemp", 35.0);
    QComboBox* list = cbo("cboRefType");
    QCoreApplication::processEvents();
    boxes.clear();
    boxes.queueAnswer(ok ? lnw::ui::kAnswerOK : lnw::ui::kAnswerCancel);
    const int r134a = list->findData(1);
    emit list->activated(r134a);
    list->setCurrentIndex(r134a);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(list->currentData().toInt(), ok ? 1 : 0);
    EXPECT_EQ(session.nCurRefrigType, ok ? 1 : 0);
    EXPECT_EQ(unc("uncSatSucTemp")->Value(), ok ? 40.0 : 35.0);
    QCoreApplication::processEvents();
    window.reset();
  }
}

} // namespace
} // namespace lnw::mainwindow::testing
