// No choice of the user is lost and no box tells what is not so: every
// control whose value Save stores marks the project modified when it
// changes (the title's mark, Close asks first) and its value survives Save
// and opening the project again; a project opens whatever values another
// program stored; showing, adding, copying and leaving systems and changing
// the refrigerant name no entry the user has not touched.
#include "MainWindowTestSupport.h"
#include "SqlTestSupport.h"

#include <QTreeWidget>

#include <functional>
#include <map>
#include <vector>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;
using lnw::suite::test::scalar;

class UserChoicesTest : public MainWindowTest {
protected:
  QString text(std::int32_t id) const { return session.obResource->GetString(id); }
  QString stored(const QString& project) const {
    return dir.filePath(QStringLiteral("projects/%1/LNW50.MDB").arg(project));
  }
  QTreeWidgetItem* node(const QString& name) const {
    for (int i = 0; i < window->ProjectNode()->childCount(); ++i)
      if (window->ProjectNode()->child(i)->text(0) == name) return window->ProjectNode()->child(i);
    return nullptr;
  }
  QStringList nodeNames() const {
    QStringList names;
    for (int i = 0; i < window->ProjectNode()->childCount(); ++i)
      names << window->ProjectNode()->child(i)->text(0);
    return names;
  }
  void pick(const QString& name) {
    ASSERT_NE(node(name), nullptr) << name.toStdString();
    window->tree()->setCurrentItem(node(name));
  }
  // The project saved under a name for the first time.
  void SaveAs(const QString& name) {
    dialogs->names.push_back(name);
    window->mnuProjectSave_Click();
    ASSERT_EQ(window->ProjectNode()->text(0), name);
    boxes.clear();
  }
  // The project opened again from what was saved.
  void Reopen(const QString& name) {
    if (session.Document.Modified()) boxes.queueAnswer(lnw::ui::kAnswerNo); // changes not wanted
    window->mnuProjectNew_Click();
    dialogs->choices.push_back(name);
    window->mnuProjectOpen_Click();
    ASSERT_EQ(window->ProjectNode()->text(0), name);
    boxes.clear();
  }
  // The project is modified: the title is marked and closing asks first
  // (Cancel keeps the program open).
  void ExpectModified(const std::string& what) {
    EXPECT_TRUE(window->isWindowModified()) << what;
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("[*]"))) << what;
    boxes.clear();
    boxes.queueAnswer(lnw::ui::kAnswerCancel);
    EXPECT_TRUE(window->Form_QueryUnload()) << what;
    ASSERT_EQ(boxes.boxes().size(), 1u) << what;
    EXPECT_EQ(boxes.boxes()[0].title, text(329)) << what;
  }
  // Save stores everything: the project is no longer modified, and only the
  // box that says so was shown.
  void SaveAndExpectSaved(const std::string& what) {
    boxes.clear();
    window->mnuProjectSave_Click();
    ASSERT_EQ(boxes.boxes().size(), 1u) << what << ": " << boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(boxes.boxes()[0].text, text(330)) << what;
    EXPECT_FALSE(window->isWindowModified()) << what;
    boxes.clear();
  }
  // No window, a new suite, the English units.
  void Restart() {
    window.reset();
    ResetGlobals();
    session.obPDS.reset();
    NewSuite();
  }
  // Boxes, help boxes and error windows shown since the last clear, as text.
  QStringList shown(const QString& allowed = QString()) const {
    QStringList all;
    for (const auto& b : boxes.boxes())
      if (allowed.isEmpty() || b.text != allowed) all << b.text;
    for (const auto& b : helpBoxes)
      all << b.text;
    for (const auto& e : desktop.errorWindows)
      all << e.description;
    return all;
  }
  void clearShown() {
    boxes.clear();
    helpBoxes.clear();
    desktop.errorWindows.clear();
  }
};

// A new value for an entry inside its limits: one up, or one down where one
// up passes the upper limit.
double nudged(const quUnitNum* f) {
  const double up = f->Value() + 1.0;
  return !f->HasMax() || up <= f->Max() ? up : f->Value() - 1.0;
}

// Every control whose value Save stores: the refrigerant, the name, every
// entry of the system fields and the line tabs, every size list of the
// results tab and the line check boxes. Each change marks the project
// modified, and what it chose is there when the project is opened again.
TEST_F(UserChoicesTest, EveryChoiceModifiesTheProjectAndSurvivesSaveAndOpen) {
  frmMain& w = Open();
  SaveAs(QStringLiteral("Alpha"));

  // The refrigerant, the name and every entry.
  SelectComboByItemData(cbo("cboRefType"), engine::REFRIG_R134A);
  ExpectModified("refrigerant");
  SaveAndExpectSaved("refrigerant");
  w.sysNameBox()->setText(QStringLiteral("Renamed"));
  ExpectModified("name");
  SaveAndExpectSaved("name");
  std::map<QString, double> chosen;
  for (const EntryRef& ref : SizingPresenter::AllEntries()) {
    const QString name = ref.fitting ? FittingName(ref.count, ref.line) : EntryName(ref.entry);
    quUnitNum* f = w.unc(name);
    ASSERT_NE(f, nullptr) << name.toStdString();
    const double value = nudged(f);
    Enter(name.toLatin1().constData(), value);
    chosen[name] = value;
    ExpectModified(name.toStdString());
    SaveAndExpectSaved(name.toStdString());
  }
  Reopen(QStringLiteral("Alpha"));
  EXPECT_EQ(w.sysNameBox()->text(), QStringLiteral("Renamed"));
  EXPECT_EQ(cbo("cboRefType")->currentData().toInt(), engine::REFRIG_R134A);
  for (const auto& [name, value] : chosen)
    EXPECT_FLOAT_EQ(static_cast<float>(w.unc(name)->Value()), static_cast<float>(value))
        << name.toStdString();

  // Every size list, both lines with a double riser.
  Enter("uncSucVerRisLen", 90.0);
  Enter("uncDiscRiserLen", 40.0);
  Enter("uncMinSysCap", 1.0);
  SaveAndExpectSaved("risers");
  ShowResults();
  ASSERT_FALSE(session.Document.CalcError);
  ASSERT_FALSE(w.isWindowModified()); // calculating is no choice
  std::map<QString, int> picked;
  for (int l = 0; l < kSizeListCount; ++l) {
    const QString name = SizeListName(static_cast<SizeList>(l));
    QComboBox* list = w.cbo(name);
    if (list->isHidden()) continue;
    const int was = list->currentIndex();
    // The nearest size the engine takes for the section (the next smaller
    // first).
    for (int step : {-1, 1, -2, 2, -3, 3}) {
      const int at = was + step;
      if (at < 0 || at >= list->count()) continue;
      helpBoxes.clear();
      list->setCurrentIndex(at);
      if (list->currentIndex() == at && helpBoxes.empty()) break;
    }
    ASSERT_NE(list->currentIndex(), was) << name.toStdString();
    picked[name] = list->currentData().toInt();
    ExpectModified(name.toStdString());
    SaveAndExpectSaved(name.toStdString());
    EXPECT_EQ(scalar(stored(QStringLiteral("Alpha")), "SELECT nUserModified FROM Systems").toInt(),
              -1);
  }
  EXPECT_GE(picked.size(), 6u);
  Reopen(QStringLiteral("Alpha"));
  EXPECT_EQ(session.Document.Record.Flags.nUserModified, kTrue16);
  for (const auto& [name, size] : picked)
    EXPECT_EQ(w.cbo(name)->currentData().toInt(), size) << name.toStdString();

  // The lines in use, and the charge calculated (a box the window keeps
  // hidden).
  std::map<std::string, Qt::CheckState> boxesChosen;
  for (const char* box : {"chkSuction", "chkDischarge", "chkLiquid", "chkCalcCharge"}) {
    const Qt::CheckState state =
        chk(box)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    chk(box)->setCheckState(state);
    boxesChosen[box] = state;
    ExpectModified(box);
    SaveAndExpectSaved(box);
  }
  Reopen(QStringLiteral("Alpha"));
  for (const auto& [box, state] : boxesChosen)
    EXPECT_EQ(chk(box.c_str())->checkState(), state) << box;
}

// The next smaller suction riser picked on the results tab of a saved
// project: quitting asks, and Yes saves the size with its mark.
TEST_F(UserChoicesTest, ASizePickedIsSavedWhenTheProgramEnds) {
  frmMain& w = Open();
  SaveAs(QStringLiteral("Alpha"));
  ShowResults();
  QComboBox* riser = cbo("cboResSucVerA");
  ASSERT_FALSE(riser->isHidden());
  ASSERT_GT(riser->currentIndex(), 0);
  riser->setCurrentIndex(riser->currentIndex() - 1);
  ASSERT_TRUE(helpBoxes.empty());
  const int size = riser->currentData().toInt();
  EXPECT_TRUE(w.isWindowModified());
  boxes.clear();
  boxes.queueAnswer(lnw::ui::kAnswerYes);
  EXPECT_FALSE(w.Form_QueryUnload());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].title, text(329));
  EXPECT_EQ(scalar(stored(QStringLiteral("Alpha")), "SELECT nSuctionVertAPipeSizeIdx FROM Systems")
                .toInt(),
            size);
  EXPECT_EQ(scalar(stored(QStringLiteral("Alpha")), "SELECT nUserModified FROM Systems").toInt(),
            -1);
}

// Duplicate with the project node selected stores the edit typed into the
// system it shows before the copy is made.
TEST_F(UserChoicesTest, DuplicateFromTheProjectStoresTheEditFirst) {
  frmMain& w = Open();
  const QString first = w.sysNameBox()->text();
  w.tree()->setCurrentItem(w.ProjectNode());
  Enter("uncSysCap", 17.0);
  boxes.clear();
  ASSERT_TRUE(w.DupSystem());
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(w.sysNameBox()->text(), QStringLiteral("(1)"));
  EXPECT_EQ(unc("uncSysCap")->Value(), 17.0);
  EXPECT_EQ(
      scalar(
          session.Document.DatabasePath,
          QStringLiteral("SELECT fSystemCapacity FROM Systems WHERE sSystemName = '%1'").arg(first))
          .toDouble(),
      17.0);
  // An entry that cannot be stored stops the copy, naming the entry.
  w.tree()->setCurrentItem(w.ProjectNode());
  Enter("uncSysCap", -5.0);
  boxes.clear();
  EXPECT_FALSE(w.DupSystem());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("System Capacity")))
      << boxes.boxes()[0].text.toStdString();
  EXPECT_EQ(nodeNames().size(), 2);
}

// A project whose last system bears the last 32-bit id: Add and Duplicate
// take the lowest free id, and everything is stored and opens again.
TEST_F(UserChoicesTest, AddAndDuplicateAfterTheLastIdTakeAFreeId) {
  frmMain& w = Open();
  w.sysNameBox()->setText(QStringLiteral("S1"));
  ASSERT_TRUE(w.AddSystem());
  w.sysNameBox()->setText(QStringLiteral("S2"));
  SaveAs(QStringLiteral("Alpha"));
  scalar(stored(QStringLiteral("Alpha")),
         "UPDATE Systems SET lSystemId = 2147483647 WHERE sSystemName = 'S2'");
  const int s1 = scalar(stored(QStringLiteral("Alpha")),
                        "SELECT lSystemId FROM Systems WHERE sSystemName = 'S1'")
                     .toInt();
  Reopen(QStringLiteral("Alpha"));
  pick(QStringLiteral("S2"));
  ASSERT_TRUE(w.AddSystem());
  pick(QStringLiteral("S2"));
  ASSERT_TRUE(w.DupSystem());
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text.toStdString();
  EXPECT_TRUE(desktop.errorWindows.empty());
  const QString db = session.Document.DatabasePath;
  EXPECT_EQ(scalar(db, "SELECT count(*) FROM Systems").toInt(), 4);
  EXPECT_EQ(scalar(db, "SELECT max(lSystemId) FROM Systems").toLongLong(), 2147483647LL);
  // The lowest ids that were free.
  const int added =
      scalar(
          db,
          QStringLiteral("SELECT lSystemId FROM Systems WHERE sSystemName = '%1'").arg(text(307)))
          .toInt();
  const int copy = scalar(db, "SELECT lSystemId FROM Systems WHERE sSystemName = 'S2(1)'").toInt();
  EXPECT_EQ(added, s1 == 1 ? 2 : 1);
  EXPECT_GT(copy, 0);
  EXPECT_NE(copy, added);
  EXPECT_NE(copy, s1);
  w.mnuProjectSave_Click();
  Reopen(QStringLiteral("Alpha"));
  EXPECT_EQ(nodeNames().size(), 4);
}

// Stored values the program cannot use, in both unit systems: the project
// opens, the values are shown marked as outside their entries' limits, the
// system is not sized until they are corrected and can be deleted; a
// preference the dialog has no option for is kept.
TEST_F(UserChoicesTest, AProjectWithValuesTheProgramCannotUseOpens) {
  struct Case {
    const char* update;
    const char* entry; // marked, naming its limits (none: a preference)
    double value;
  };
  const Case cases[] = {
      {"UPDATE Systems SET fSystemCapacity = -3 WHERE sSystemName = 'S1'", "uncSysCap", -3.0},
      {"UPDATE Systems SET fSuctionLineLength = 1e7, nResultsDirty = 0 WHERE sSystemName = 'S1'",
       "uncSucTotLineLen", 1.0e7},
      {"UPDATE Systems SET nSuction90LRHorizontal = -2 WHERE sSystemName = 'S1'",
       "uncH90LongRadiusElbows_0", -2.0},
      {"UPDATE Preferences SET nR22Method = 5", nullptr, 0.0},
  };
  int saved = 0;
  for (const int units : {UNIT_SYSTEM_ENGLISH, UNIT_SYSTEM_SI}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.update) + (units == UNIT_SYSTEM_SI ? " (SI)" : ""));
      session.obUnitConversion->setUnitSystem(units);
      frmMain& w = Open();
      w.sysNameBox()->setText(QStringLiteral("S1"));
      ASSERT_TRUE(w.AddSystem());
      w.sysNameBox()->setText(QStringLiteral("S2"));
      const QString project = QStringLiteral("Alpha%1").arg(++saved);
      SaveAs(project);
      scalar(stored(project), QString::fromLatin1(c.update));
      Reopen(project);
      EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
      pick(QStringLiteral("S1"));
      ASSERT_EQ(w.sysNameBox()->text(), QStringLiteral("S1"));
      if (c.entry != nullptr) {
        quUnitNum* f = unc(c.entry);
        EXPECT_FLOAT_EQ(static_cast<float>(f->Value()), static_cast<float>(c.value));
        EXPECT_TRUE(HasLimitMark(f));
        // Not sized: the results tab shows none, and the box names the entry.
        clearShown();
        ShowResults();
        EXPECT_TRUE(session.Document.ResultsStale);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_TRUE(
            boxes.boxes()[0].text.contains(f->Caption().remove(u'&').remove(u':').trimmed()))
            << boxes.boxes()[0].text.toStdString();
        w.tabs()->setCurrentIndex(0);
        // Moving on and back asks nothing.
        clearShown();
        pick(QStringLiteral("S2"));
        pick(QStringLiteral("S1"));
        EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();
        // The system can be deleted.
        pick(QStringLiteral("S1"));
        boxes.queueAnswer(lnw::ui::kAnswerYes);
        ASSERT_TRUE(w.DeleteSystem());
        EXPECT_EQ(nodeNames(), QStringList{QStringLiteral("S2")});
      } else {
        EXPECT_EQ(session.Document.Prefs.nR22Method, 5);
        ShowResults();
        EXPECT_FALSE(session.Document.CalcError);
        // The preferences chosen as they were keep it, and Save stores it.
        w.setPreferencesDialog([this](frmMain&) {
          return std::optional<project::Preferences>(
              project::Preferences{session.Document.Prefs, 0, QString()});
        });
        w.mnuViewPref_Click();
        w.setPreferencesDialog({});
        Enter("uncSysCap", 12.0);
        w.mnuProjectSave_Click();
        EXPECT_EQ(scalar(stored(project), "SELECT nR22Method FROM Preferences").toInt(), 5);
      }
      Restart();
    }
  }
}

// A double riser arrangement the engine does not know: the project opens,
// nothing is sized until another is chosen, the box says where, and the
// report says why there is none.
TEST_F(UserChoicesTest, AnUnknownDoubleRiserArrangementAsksForAnother) {
  frmMain& w = Open();
  SaveAs(QStringLiteral("Alpha"));
  scalar(stored(QStringLiteral("Alpha")), "UPDATE Preferences SET nDoubleRiserConfig = 7");
  Reopen(QStringLiteral("Alpha"));
  ASSERT_EQ(session.Document.Prefs.nDoubleRiserConfig, 7);
  int reports = 0;
  w.setReportCommand([&reports](frmMain&) { return ++reports > 0; });
  clearShown();
  ShowResults();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  const QString told = lnw::CResource::ReplaceTopicText(text(857), QStringLiteral("7"));
  EXPECT_EQ(boxes.boxes()[0].text, told);
  EXPECT_TRUE(helpBoxes.empty());
  // Told once for the same inputs; the report says why there is none.
  w.FieldLostFocus(QStringLiteral("uncSysCap"));
  w.mnuRepLineSizing_Click();
  EXPECT_EQ(reports, 0);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_TRUE(boxes.boxes()[1].text.contains(told)) << boxes.boxes()[1].text.toStdString();
  // Another arrangement chosen: sized.
  w.setPreferencesDialog([this](frmMain&) {
    project::Preferences p{session.Document.Prefs, 0, QString()};
    p.project.nDoubleRiserConfig = 1;
    return std::optional<project::Preferences>(p);
  });
  w.mnuViewPref_Click();
  w.setPreferencesDialog({});
  EXPECT_FALSE(session.Document.CalcError);
  EXPECT_FALSE(session.Document.ResultsStale);
  w.setReportCommand({});
}

// Showing, adding, copying and leaving systems and changing the refrigerant
// name no entry the user has not touched: every refrigerant the list offers
// and a stored R-410a system, in both unit systems, with each tab showing.
// A refrigerant change may ask whether the entries are to be replaced.
TEST_F(UserChoicesTest, NoBoxNamesAnEntryTheUserHasNotTouched) {
  for (const int units : {UNIT_SYSTEM_ENGLISH, UNIT_SYSTEM_SI}) {
    SCOPED_TRACE(units == UNIT_SYSTEM_SI ? "SI" : "English");
    session.obUnitConversion->setUnitSystem(units);
    frmMain& w = Open();
    const std::vector<std::pair<QString, std::int16_t>> systems = {
        {QStringLiteral("A22"), engine::REFRIG_R22},
        {QStringLiteral("B134a"), engine::REFRIG_R134A},
        {QStringLiteral("C717"), engine::REFRIG_R717},
        {QStringLiteral("D410a"), engine::REFRIG_R410A}};
    for (std::size_t i = 0; i < systems.size(); ++i) {
      if (i > 0) {
        ASSERT_TRUE(w.AddSystem());
      }
      w.sysNameBox()->setText(systems[i].first);
      if (systems[i].second != engine::REFRIG_R410A)
        SelectComboByItemData(cbo("cboRefType"), systems[i].second);
    }
    const QString project = QStringLiteral("Sweep%1").arg(units);
    SaveAs(project);
    scalar(stored(project),
           "UPDATE Systems SET nRefrigTypeIndex = 4, nPipeSizingMethod = 0 WHERE sSystemName = "
           "'D410a'");
    Reopen(project);
    int actions = 0;
    // Runs an action with a tab showing; every box it shows (but the
    // refrigerant's question) is a fault.
    auto check = [&](int tab, const std::string& what, const std::function<void()>& action,
                     const QString& allowed = QString()) {
      w.tabs()->setCurrentIndex(tab);
      clearShown();
      action();
      ++actions;
      EXPECT_TRUE(shown(allowed).isEmpty()) << what << " on tab " << tab << ":\n"
                                            << shown(allowed).join('\n').toStdString();
    };
    for (int tab = 0; tab < 4; ++tab) {
      for (const auto& [name, refrigerant] : systems) {
        const std::string s = name.toStdString();
        check(tab, "showing " + s, [&] { pick(name); });
        ASSERT_EQ(session.nCurRefrigType, refrigerant) << s;
        check(tab, "adding after " + s, [&] { ASSERT_TRUE(w.AddSystem()); });
        check(tab, "leaving the new system for " + s, [&] { pick(name); });
        check(tab, "copying " + s, [&] { ASSERT_TRUE(w.DupSystem()); });
        check(tab, "leaving the copy for " + s, [&] { pick(name); });
        // Every other refrigerant the list offers; the system as stored
        // shown again after each.
        QList<int> others;
        for (int item = 0; item < cbo("cboRefType")->count(); ++item)
          if (cbo("cboRefType")->itemData(item).toInt() != refrigerant)
            others << cbo("cboRefType")->itemData(item).toInt();
        EXPECT_GE(others.size(), 2) << s;
        for (const int other : others) {
          check(
              tab, s + " changed to " + std::to_string(other),
              [&] { SelectComboByItemData(cbo("cboRefType"), other); }, text(847));
          ASSERT_EQ(session.nCurRefrigType, other) << s;
          check(tab, s + " shown again", [&] { ASSERT_TRUE(w.LoadSystem(name)); });
          ASSERT_EQ(session.nCurRefrigType, refrigerant) << s;
        }
      }
    }
    EXPECT_GT(actions, 100);
    Restart();
  }
}

// A fitting count with a fraction is refused asking for a whole number.
TEST_F(UserChoicesTest, ACountWithAFractionAsksForAWholeNumber) {
  frmMain& w = Open();
  quUnitNum* elbows = unc("uncH90StandardElbows_0");
  elbows->TextBox()->setText(QStringLiteral("2.5"));
  w.FieldLostFocus(elbows->objectName());
  boxes.clear();
  EXPECT_FALSE(w.CalcResults());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  const QString box = boxes.boxes()[0].text;
  EXPECT_TRUE(box.contains(lnw::CResource::ReplaceTopicText(
      text(856), QStringLiteral("%1: %2").arg(text(804), QStringLiteral("90 Deg Standard Elbows")),
      QStringLiteral("0 to 99"))))
      << box.toStdString();
  // A number outside its limits is asked for as a number.
  elbows->TextBox()->setText(QStringLiteral("2"));
  w.FieldLostFocus(elbows->objectName());
  Enter("uncSysCap", 9000.0);
  boxes.clear();
  EXPECT_FALSE(w.CalcResults());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_FALSE(boxes.boxes()[0].text.contains(QStringLiteral("whole")))
      << boxes.boxes()[0].text.toStdString();
}

// While a name is refused (another system's, or none), the tree shows the
// name stored; the new one once it is accepted.
TEST_F(UserChoicesTest, ARefusedNameLeavesTheStoredNameInTheTree) {
  frmMain& w = Open();
  w.sysNameBox()->setText(QStringLiteral("AC-1"));
  ASSERT_TRUE(w.AddSystem());
  w.sysNameBox()->setText(QStringLiteral("B"));
  ASSERT_TRUE(w.SaveSystem());
  ASSERT_TRUE(ShowActive(w));
  w.sysNameBox()->setFocus();
  w.sysNameBox()->selectAll();
  for (const QString& typed :
       {QStringLiteral("A"), QStringLiteral("AC"), QStringLiteral("AC-"), QStringLiteral("AC-1")})
    w.sysNameBox()->setText(typed);
  EXPECT_EQ(nodeNames(), (QStringList{QStringLiteral("AC-1"), QStringLiteral("B")}));
  EXPECT_EQ(w.tree()->currentItem()->text(0), QStringLiteral("B"));
  w.sysNameBox()->setText(QString());
  EXPECT_EQ(nodeNames(), (QStringList{QStringLiteral("AC-1"), QStringLiteral("B")}));
  w.sysNameBox()->setText(QStringLiteral("AC-12"));
  EXPECT_EQ(nodeNames(), (QStringList{QStringLiteral("AC-1"), QStringLiteral("AC-12")}));
  EXPECT_EQ(w.tree()->currentItem()->text(0), QStringLiteral("AC-12"));
}

} // namespace
} // namespace lnw::mainwindow::testing
