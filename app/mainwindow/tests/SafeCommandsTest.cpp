// The engineer's work survives every command of the window: a store that is
// refused keeps the entries as typed, a cancelled command leaves the project
// as it was, commands without a project refuse safely, and the tree shows
// the system the form shows.
#include "MainWindowTestSupport.h"
#include "SqlTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include <optional>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;
using lnw::suite::test::scalar;

class SafeCommandsTest : public MainWindowTest {
protected:
  QStringList nodeNames() const {
    QStringList names;
    for (int i = 0; i < window->ProjectNode()->childCount(); ++i)
      names << window->ProjectNode()->child(i)->text(0);
    return names;
  }
  QTreeWidgetItem* node(const QString& name) const {
    for (int i = 0; i < window->ProjectNode()->childCount(); ++i)
      if (window->ProjectNode()->child(i)->text(0) == name) return window->ProjectNode()->child(i);
    return nullptr;
  }
  QString stored(const QString& project) const {
    return dir.filePath(QStringLiteral("projects/%1/LNW50.MDB").arg(project));
  }
  bool anyBoxContains(const QString& part) const {
    for (const auto& b : boxes.boxes())
      if (b.text.contains(part)) return true;
    return false;
  }
  // The caption of an entry as the window shows it, without its colon.
  QString captionOf(const char* name) const {
    QString c = unc(name)->Caption();
    c.remove(u'&');
    while (c.endsWith(u':') || c.endsWith(u' '))
      c.chop(1);
    return c;
  }
  // The project saved under a name, with the window on it.
  void SaveAs(const QString& name) {
    dialogs->names.push_back(name);
    window->mnuProjectSave_Click();
    ASSERT_EQ(window->ProjectNode()->text(0), name);
    boxes.clear();
  }
  int recentEntry(const QString& name) const {
    for (int i = 0; i < 5; ++i)
      if (window->findChild<QAction*>(QStringLiteral("mnuPrj_%1").arg(i))->text().endsWith(name))
        return i;
    return -1;
  }
};

// A store that is refused keeps the user on the system with the entries as
// typed; the box names the entry in plain words.
TEST_F(SafeCommandsTest, ARefusedStoreKeepsTheUserOnTheSystemWithTheEntries) {
  struct Case {
    const char* field;
    double value;
  };
  for (const Case& c : {Case{"uncSucEquivLen", -5.0}, Case{"uncSysCap", 2.0e6}}) {
    SCOPED_TRACE(c.field);
    frmMain& w = Open();
    ASSERT_TRUE(w.AddSystem());
    const QString added = w.sysNameBox()->text();
    const QString first = nodeNames().front();
    ASSERT_NE(added, first);
    Enter("uncSysCap", 33.0);
    Enter(c.field, c.value);
    boxes.clear();
    w.tree()->setCurrentItem(node(first));
    EXPECT_EQ(w.sysNameBox()->text(), added);
    ASSERT_NE(w.tree()->currentItem(), nullptr);
    EXPECT_EQ(w.tree()->currentItem()->text(0), added);
    EXPECT_EQ(unc(c.field)->Value(), c.value);
    if (c.value != 2.0e6) {
      EXPECT_EQ(unc("uncSysCap")->Value(), 33.0);
    }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_FALSE(boxes.boxes()[0].text.contains(QStringLiteral("SaveSysData")));
    EXPECT_TRUE(boxes.boxes()[0].text.contains(captionOf(c.field)))
        << boxes.boxes()[0].text.toStdString();
    // A click of the mouse on the other system likewise.
    w.show();
    QTreeWidgetItem* other = node(first);
    QTest::mouseClick(w.tree()->viewport(), Qt::LeftButton, {},
                      w.tree()->visualItemRect(other).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.sysNameBox()->text(), added);
    EXPECT_EQ(w.tree()->currentItem()->text(0), added);
    EXPECT_EQ(unc(c.field)->Value(), c.value);
    // Mended, the system is stored and the other one shown.
    Enter(c.field, 0.0);
    Enter("uncSysCap", 33.0);
    QTest::mouseClick(w.tree()->viewport(), Qt::LeftButton, {},
                      w.tree()->visualItemRect(node(first)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.sysNameBox()->text(), first);
    EXPECT_EQ(unc("uncSysCap")->Value(), 10.0);
    w.tree()->setCurrentItem(node(added));
    EXPECT_EQ(unc("uncSysCap")->Value(), 33.0);
    window.reset();
    ResetGlobals();
    session.obPDS.reset();
    NewSuite();
  }
}

// Saving with an entry that cannot be stored names it with its limits in
// the units shown, puts the focus on it before the box and saves nothing.
TEST_F(SafeCommandsTest, SaveWithAnEntryThatCannotBeStoredNamesItAndSavesNothing) {
  frmMain& w = Open();
  Enter("uncSucTotLineLen", -50.0);
  QWidget* focusAtBox = nullptr;
  desktop.onBox = [&](const lnw::ui::MessageRequest&) {
    if (focusAtBox == nullptr) focusAtBox = w.focusWidget();
  };
  dialogs->names.push_back(QStringLiteral("Alpha"));
  w.mnuProjectSave_Click();
  desktop.onBox = {};
  ASSERT_FALSE(boxes.boxes().empty());
  const QString text = boxes.boxes()[0].text;
  EXPECT_FALSE(text.contains(QStringLiteral("-2147221504"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("SaveSysData"))) << text.toStdString();
  EXPECT_TRUE(text.contains(captionOf("uncSucTotLineLen"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral(" ft"))) << text.toStdString();
  EXPECT_EQ(focusAtBox, unc("uncSucTotLineLen")->TextBox());
  EXPECT_FALSE(anyBoxContains(session.obResource->GetString(330)));
  EXPECT_TRUE(session.obPDS->ProjectNames().isEmpty());
  EXPECT_TRUE(session.Document.Modified());

  // Metric units: the limits are given in metres.
  session.obUnitConversion->setUnitSystem(UNIT_SYSTEM_SI);
  RefreshUnitControls(&w);
  boxes.clear();
  w.mnuProjectSave_Click();
  session.obUnitConversion->setUnitSystem(UNIT_SYSTEM_ENGLISH);
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral(" m"))) << text.toStdString();

  // A capacity that is no number is not reported saved either.
  Enter("uncSucTotLineLen", 100.0);
  unc("uncSysCap")->TextBox()->setText(QStringLiteral("abc"));
  boxes.clear();
  w.mnuProjectSave_Click();
  EXPECT_FALSE(anyBoxContains(session.obResource->GetString(330)));
  EXPECT_TRUE(anyBoxContains(captionOf("uncSysCap")));
  EXPECT_TRUE(session.obPDS->ProjectNames().isEmpty());
}

// No to "save changes?" and then a cancelled Open leaves the project
// modified: quitting still asks. The same after a recent project that has
// gone missing.
TEST_F(SafeCommandsTest, ACancelledCommandLeavesTheProjectModified) {
  frmMain& w = Open();
  SaveAs(QStringLiteral("Alpha"));
  Enter("uncSysCap", 21.0);
  boxes.queueAnswer(lnw::ui::kAnswerNo);
  dialogs->choices.push_back(std::nullopt); // the Open dialog is cancelled
  w.mnuProjectOpen_Click();
  EXPECT_TRUE(session.Document.Modified());
  EXPECT_EQ(unc("uncSysCap")->Value(), 21.0);
  boxes.clear();
  boxes.queueAnswer(lnw::ui::kAnswerCancel);
  EXPECT_TRUE(w.Form_QueryUnload());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].title, session.obResource->GetString(329));

  // A recent project that has gone missing.
  boxes.queueAnswer(lnw::ui::kAnswerNo);
  w.mnuProjectNew_Click();
  SaveAs(QStringLiteral("Beta"));
  const int alpha = recentEntry(QStringLiteral("Alpha"));
  ASSERT_GE(alpha, 0);
  ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("projects/Alpha"))).removeRecursively());
  Enter("uncSysCap", 22.0);
  boxes.queueAnswer(lnw::ui::kAnswerNo);
  w.mnuPrj_Click(alpha);
  EXPECT_EQ(w.ProjectNode()->text(0), QStringLiteral("Beta"));
  EXPECT_TRUE(session.Document.Modified());
  EXPECT_EQ(unc("uncSysCap")->Value(), 22.0);
}

// Retrieve asks about unsaved changes as Open does.
TEST_F(SafeCommandsTest, RetrieveAsksBeforeItDropsUnsavedChanges) {
  frmMain& w = Open();
  SaveAs(QStringLiteral("Alpha"));
  const QString zip = dir.filePath(QStringLiteral("alpha.zip"));
  dialogs->files.push_back(zip);
  w.mnuProjectArchive_Click();
  ASSERT_TRUE(QFile::exists(zip));
  Enter("uncSysCap", 21.0);
  boxes.clear();
  boxes.queueAnswer(lnw::ui::kAnswerYes);    // retrieve over the archived project
  boxes.queueAnswer(lnw::ui::kAnswerCancel); // but not without saving
  dialogs->files.push_back(zip);
  w.mnuProjectRetrieve_Click();
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[1].title, session.obResource->GetString(329));
  EXPECT_EQ(dialogs->files.size(), 1u); // the archive was not even chosen
  EXPECT_EQ(unc("uncSysCap")->Value(), 21.0);
  EXPECT_TRUE(session.Document.Modified());
}

// Every project the window shows brings its own preferences.
TEST_F(SafeCommandsTest, EveryProjectBringsItsOwnPreferences) {
  frmMain& w = Open();
  SaveAs(QStringLiteral("Zero"));
  const QString zip = dir.filePath(QStringLiteral("zero.zip"));
  dialogs->files.push_back(zip);
  w.mnuProjectArchive_Click();
  w.mnuProjectNew_Click();
  session.Document.Prefs.nDoubleRiserConfig = 2;
  ASSERT_TRUE(SavePrefData(session));
  SaveAs(QStringLiteral("Two"));
  ASSERT_EQ(
      scalar(stored(QStringLiteral("Two")), "SELECT nDoubleRiserConfig FROM Preferences").toInt(),
      2);

  // New.
  w.mnuProjectNew_Click();
  EXPECT_EQ(session.Document.Prefs.nDoubleRiserConfig, 0);

  // Retrieve.
  w.mnuPrj_Click(recentEntry(QStringLiteral("Two")));
  ASSERT_EQ(session.Document.Prefs.nDoubleRiserConfig, 2);
  dialogs->files.push_back(zip); // the retrieved project replaces the stored Zero
  dialogs->answers.push_back(lnw::suite::SuiteDialogs::Yes);
  w.mnuProjectRetrieve_Click();
  ASSERT_EQ(w.ProjectNode()->text(0), QStringLiteral("Zero"));
  EXPECT_EQ(session.Document.Prefs.nDoubleRiserConfig, 0);

  // Deleting the open project opens another one, with its own.
  w.mnuPrj_Click(recentEntry(QStringLiteral("Two")));
  ASSERT_EQ(session.Document.Prefs.nDoubleRiserConfig, 2);
  dialogs->choices.push_back(QStringLiteral("Two"));
  dialogs->answers.push_back(lnw::suite::SuiteDialogs::Yes);
  w.mnuProjectDelete_Click();
  ASSERT_EQ(w.ProjectNode()->text(0), QStringLiteral("Zero"));
  EXPECT_EQ(session.Document.Prefs.nDoubleRiserConfig, 0);
  ShowResults();
  EXPECT_EQ(session.Engine.obSucInputs->DoubleRiserType(), 0);
}

// After the window dropped a project it could not load, the commands that
// need a project are disabled and refuse safely.
TEST_F(SafeCommandsTest, WithoutAProjectCommandsRefuseSafely) {
  frmMain& w = Open();
  w.sysNameBox()->setText(QStringLiteral("AlphaSys"));
  SaveAs(QStringLiteral("Alpha"));
  scalar(stored(QStringLiteral("Alpha")), "UPDATE Systems SET nRefrigTypeIndex = 99");
  w.mnuProjectNew_Click();
  lnw::suite::SuiteOptions o = SuiteOpts();
  o.checkProject = {};
  session.obPDS = std::make_unique<lnw::suite::ProjectServices>(o);
  ASSERT_EQ(session.obPDS->InitEnvironment(QCoreApplication::applicationDirPath(),
                                           QStringLiteral("LNW50"), QString()),
            -1);
  dialogs->choices.push_back(QStringLiteral("Alpha"));
  w.mnuProjectOpen_Click();
  ASSERT_EQ(session.obPDS->CurrentProject(), nullptr);
  for (const char* name :
       {"mnuSysAdd", "mnuSysDuplicate", "mnuSysDelete", "mnuProjectSave", "mnuProjectSaveAs",
        "mnuProjectArchive", "mnuProjectProperties", "mnuRepLineSizing", "mnuViewPref"})
    EXPECT_FALSE(w.findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;
  for (const char* name : {"mnuProjectNew", "mnuProjectOpen", "mnuProjectExit"})
    EXPECT_TRUE(w.findChild<QAction*>(QString::fromLatin1(name))->isEnabled()) << name;
  EXPECT_FALSE(w.AddSystem());
  EXPECT_FALSE(w.DupSystem());
  EXPECT_FALSE(w.DeleteSystem());
  w.mnuSysAdd_Click();
  w.mnuSysDuplicate_Click();
  w.mnuRepLineSizing_Click();
  w.mnuProjectSave_Click();
  EXPECT_EQ(scalar(stored(QStringLiteral("Alpha")), "SELECT count(*) FROM Systems").toInt(), 1);
  // A new project brings the commands back.
  w.mnuProjectNew_Click();
  EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("mnuSysAdd"))->isEnabled());
  EXPECT_TRUE(w.AddSystem());
}

// A refrigerant change that would replace entries asks first; Cancel keeps
// the refrigerant and the entries.
TEST_F(SafeCommandsTest, ARefrigerantChangeThatResetsEntriesAsksFirst) {
  frmMain& w = Open();
  QComboBox* list = cbo("cboRefType");
  // Entries at their defaults: no question.
  boxes.clear();
  SelectComboByItemData(list, engine::REFRIG_R134A);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(session.nCurRefrigType, engine::REFRIG_R134A);
  Enter("uncSucTotLineLen", 77.0);
  boxes.queueAnswer(lnw::ui::kAnswerCancel);
  SelectComboByItemData(list, engine::REFRIG_R22);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(list->currentData().toInt(), engine::REFRIG_R134A);
  EXPECT_EQ(session.nCurRefrigType, engine::REFRIG_R134A);
  EXPECT_EQ(unc("uncSucTotLineLen")->Value(), 77.0);
  ASSERT_TRUE(w.SaveSystem());
  EXPECT_EQ(session.Document.Record.System.nRefrigTypeIndex, engine::REFRIG_R134A);
  // OK goes on with the refrigerant's defaults.
  boxes.clear();
  boxes.queueAnswer(lnw::ui::kAnswerOK);
  SelectComboByItemData(list, engine::REFRIG_R22);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(session.nCurRefrigType, engine::REFRIG_R22);
  EXPECT_EQ(unc("uncSucTotLineLen")->Value(), 100.0);
}

// Report after a sizing error says why there is no report, and the results
// tab says what failed until an input changes.
TEST_F(SafeCommandsTest, ReportAfterASizingErrorSaysWhy) {
  frmMain& w = Open();
  int reports = 0;
  w.setReportCommand([&reports](frmMain&) {
    ++reports;
    return true;
  });
  SelectComboByItemData(cbo("cboRefType"), engine::REFRIG_R22);
  Enter("uncSysCap", 150.0);
  Enter("uncSatSucTemp", 40.0);
  Enter("uncSatCondTemp", 105.0);
  Enter("uncMinSysCap", 12.5);
  ShowResults();
  ASSERT_TRUE(session.Document.CalcError);
  auto* note = w.findChild<QLabel*>(QStringLiteral("lblResCalcError"));
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->isHidden());
  EXPECT_TRUE(note->text().contains(QStringLiteral("no larger pipe size"), Qt::CaseInsensitive))
      << note->text().toStdString();
  boxes.clear();
  w.mnuRepLineSizing_Click();
  EXPECT_EQ(reports, 0);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(
      boxes.boxes()[0].text.contains(QStringLiteral("no larger pipe size"), Qt::CaseInsensitive))
      << boxes.boxes()[0].text.toStdString();
  // Another input: sized, and the note is gone.
  Enter("uncSysCap", 50.0);
  ASSERT_FALSE(session.Document.CalcError);
  EXPECT_TRUE(note->isHidden());
  w.mnuRepLineSizing_Click();
  EXPECT_EQ(reports, 1);
  w.setReportCommand({});
}

// A refrigerant without risers leaves no riser lengths in the record.
TEST_F(SafeCommandsTest, ARefrigerantWithoutRisersHoldsNoRiserLengths) {
  frmMain& w = Open();
  ASSERT_TRUE(w.AddSystem());
  SelectComboByItemData(cbo("cboRefType"), engine::REFRIG_R717);
  ASSERT_EQ(session.nCurRefrigType, engine::REFRIG_R717);
  ShowResults();
  ASSERT_FALSE(session.Document.CalcError);
  EXPECT_EQ(session.Document.Record.Suction.fRiserLength, 0.0f);
  EXPECT_EQ(session.Document.Record.Discharge.fRiserLength, 0.0f);
  ASSERT_TRUE(w.SaveSystem());
  EXPECT_EQ(scalar(session.Document.DatabasePath,
                   "SELECT fsuctionRiserLength + fDischargeRiserLength FROM Systems WHERE "
                   "nRefrigTypeIndex = 3")
                .toDouble(),
            0.0);
}

// The tree and the store keep one order of names, whatever their case.
TEST_F(SafeCommandsTest, TheTreeKeepsOneOrderOfNames) {
  frmMain& w = Open();
  w.sysNameBox()->setText(QStringLiteral("Beta"));
  ASSERT_TRUE(w.SaveSystem());
  ASSERT_TRUE(w.AddSystem());
  w.sysNameBox()->setText(QStringLiteral("alpha"));
  ASSERT_TRUE(w.SaveSystem());
  EXPECT_EQ(nodeNames(), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta")}));
  ASSERT_TRUE(w.AddSystem());
  EXPECT_EQ(nodeNames(), (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta"),
                                      session.obResource->GetString(307)}));
}

// A project whose system names differ only in case is refused at open with
// a message that names both systems.
TEST_F(SafeCommandsTest, NamesThatDifferOnlyInCaseAreRefusedAtOpen) {
  frmMain& w = Open();
  w.sysNameBox()->setText(QStringLiteral("System 1"));
  ASSERT_TRUE(w.AddSystem());
  SaveAs(QStringLiteral("Twins"));
  scalar(stored(QStringLiteral("Twins")),
         "UPDATE Systems SET sSystemName = 'SYSTEM 1', fSystemCapacity = 44 WHERE sSystemName <> "
         "'System 1'");
  w.mnuProjectNew_Click();
  dialogs->errors.clear();
  dialogs->choices.push_back(QStringLiteral("Twins"));
  w.mnuProjectOpen_Click();
  EXPECT_NE(w.ProjectNode()->text(0), QStringLiteral("Twins"));
  ASSERT_EQ(dialogs->errors.size(), 1);
  EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("\"SYSTEM 1\"")) &&
              dialogs->errors[0].contains(QStringLiteral("\"System 1\"")))
      << dialogs->errors[0].toStdString();
}

// The title marks a project with unsaved changes.
TEST_F(SafeCommandsTest, TheTitleMarksUnsavedChanges) {
  frmMain& w = Open();
  EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("[*]"))) << w.windowTitle().toStdString();
  EXPECT_FALSE(w.isWindowModified());
  Enter("uncSysCap", 21.0);
  EXPECT_TRUE(w.isWindowModified());
  SaveAs(QStringLiteral("Alpha"));
  EXPECT_FALSE(w.isWindowModified());
  w.sysNameBox()->setText(QStringLiteral("Renamed"));
  EXPECT_TRUE(w.isWindowModified());
  boxes.queueAnswer(lnw::ui::kAnswerNo);
  w.mnuProjectNew_Click();
  EXPECT_FALSE(w.isWindowModified());
}

// The tree always highlights the system the form shows, also around the box
// of a duplicate name.
TEST_F(SafeCommandsTest, TheTreeHighlightsTheSystemTheFormShows) {
  frmMain& w = Open();
  const QString first = w.sysNameBox()->text();
  ASSERT_TRUE(w.AddSystem());
  const QString second = w.sysNameBox()->text();
  Enter("uncSysCap", 33.0);
  ASSERT_TRUE(w.SaveSystem());
  w.sysNameBox()->setText(first);
  QStringList whileBoxUp;
  desktop.onBox = [&](const lnw::ui::MessageRequest&) { whileBoxUp = nodeNames(); };
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(w.sysNameBox(), &out);
  desktop.onBox = {};
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ(boxes.boxes().back().text, session.obResource->GetString(316));
  EXPECT_EQ(whileBoxUp.count(first), 1) << whileBoxUp.join(',').toStdString();
  // A click on the other system while the name is taken stays where it is.
  w.tree()->setCurrentItem(node(first));
  EXPECT_EQ(unc("uncSysCap")->Value(), 33.0);
  ASSERT_NE(w.tree()->currentItem(), nullptr);
  EXPECT_EQ(w.tree()->currentItem()->text(0), second);
  // Named again, the system is left for the other one.
  w.sysNameBox()->setText(second);
  w.tree()->setCurrentItem(node(first));
  EXPECT_EQ(unc("uncSysCap")->Value(), 10.0);
  EXPECT_EQ(w.tree()->currentItem()->text(0), first);
}

} // namespace
} // namespace lnw::mainwindow::testing

namespace lnw::mainwindow::testing {
namespace {

// A name cleared and another system clicked: the missing name is told once,
// the tree stays on the system shown with the focus on its name; a name
// typed then names its node.
TEST_F(SafeCommandsTest, AMissingNameIsToldOnceWhenAnotherSystemIsClicked) {
  frmMain& w = Open();
  const QString first = nodeNames().front();
  ASSERT_TRUE(w.AddSystem());
  const QString added = w.sysNameBox()->text();
  ASSERT_TRUE(ShowActive(w));
  w.sysNameBox()->setFocus();
  w.sysNameBox()->selectAll();
  QTest::keyClick(w.sysNameBox(), Qt::Key_Backspace);
  boxes.clear();
  QTest::mouseClick(w.tree()->viewport(), Qt::LeftButton, {},
                    w.tree()->visualItemRect(node(first)).center());
  QCoreApplication::processEvents();
  int told = 0;
  for (const auto& b : boxes.boxes())
    if (b.text == session.obResource->GetString(321)) ++told;
  EXPECT_EQ(told, 1);
  ASSERT_NE(w.tree()->currentItem(), nullptr);
  EXPECT_EQ(w.tree()->currentItem(), node(added));
  EXPECT_EQ(QApplication::focusWidget(), w.sysNameBox());
  QTest::keyClicks(w.sysNameBox(), QStringLiteral("Renamed"));
  QTest::keyClick(w.sysNameBox(), Qt::Key_Tab);
  EXPECT_EQ(w.tree()->currentItem()->text(0), QStringLiteral("Renamed"));
  EXPECT_TRUE(nodeNames().contains(QStringLiteral("Renamed")));
  EXPECT_FALSE(nodeNames().contains(QString()));
}

} // namespace
} // namespace lnw::mainwindow::testing
