// The main window on a small screen and from the keyboard: it fits 800x600
// with a window manager's frame, Tab goes through the top area and every tab
// in reading order (read-only fields passed by), counts look like counts and
// sit in boxes as wide as their neighbours', and Enter presses OK in the
// preferences.
#include "MainWindowTestSupport.h"

#include "mainwindow/frmPreferences.h"
#include "shell/ProgramStyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace lnw::mainwindow::testing {
namespace {

// A control by the name the tests give it: a unit-entry field by its own
// name, the tab control by its name.
QString NameOf(const QWidget* w) {
  if (w == nullptr) return QStringLiteral("(none)");
  if (qobject_cast<const quUnitNum*>(w->parentWidget()) != nullptr ||
      qobject_cast<const QTabBar*>(w) != nullptr)
    return w->parentWidget()->objectName();
  return w->objectName();
}

// The controls the key (Tab or Shift+Tab) stops at from the tree on, until
// the focus comes back to the tree (at most 200 presses).
QStringList TabWalk(frmMain& w, Qt::Key key) {
  w.tree()->setFocus();
  QCoreApplication::processEvents();
  QStringList names;
  for (int i = 0; i < 200; ++i) {
    QTest::keyClick(QApplication::focusWidget(), key);
    QWidget* focus = QApplication::focusWidget();
    if (focus == w.tree()) break;
    names << NameOf(focus);
  }
  return names;
}

QStringList Names(const char* spaced) {
  return QString::fromLatin1(spaced).split(u' ', Qt::SkipEmptyParts);
}

// The fittings of a line tab in reading order: each row's horizontal box,
// then its riser box.
QStringList Fittings(int line) {
  QStringList names;
  for (const char* f :
       {"uncH90LongRadiusElbows", "uncVR90LongRadiusElbows", "uncH90StandardElbows",
        "uncVR90StandardElbows", "uncH90StreetElbows", "uncVR90StreetElbows", "uncHBranchTees",
        "uncHThruTeesNoReduction", "uncHThruTeesQtrReduction", "uncHThruTeesHalfReduction",
        "uncHGlobeValves", "uncHSwingCheckValves", "uncHLiftCheckValves"})
    names << QStringLiteral("%1_%2").arg(QString::fromLatin1(f)).arg(line);
  return names;
}

TEST_F(MainWindowTest, TheWindowFitsAnEightHundredBySixHundredScreen) {
  frmMain& w = Open();
  w.show();
  QCoreApplication::processEvents();
  // Room left of 800x600 by a window manager's frame and a panel.
  const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
  EXPECT_LE(least.width(), 780) << least.width();
  EXPECT_LE(least.height(), 560) << least.height();
  // Made that small, every tab still shows its fields by scrolling, and the
  // status bar stays in the window.
  w.resize(780, 560);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.size(), QSize(780, 560));
  QWidget* status = w.findChild<QWidget*>(QStringLiteral("staMain"));
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->isVisible());
  EXPECT_LE(status->geometry().bottom(), w.height());
  for (int tab = 0; tab < 4; ++tab) {
    w.tabs()->setCurrentIndex(tab);
    QCoreApplication::processEvents();
    auto* scroll = qobject_cast<QAbstractScrollArea*>(w.tabs()->currentWidget());
    ASSERT_NE(scroll, nullptr) << tab;
    EXPECT_GT(scroll->viewport()->height(), 0) << tab;
  }
}

// Where a scroll bar's thumb is drawn: the mean lightness of the top third of
// its groove less that of its bottom third (below zero: the darker part, the
// thumb, at the top).
int ThumbAtTopMinusBottom(QScrollBar* bar) {
  const QImage image = bar->grab().toImage();
  const int x = image.width() / 2;
  const int third = image.height() / 3;
  auto mean = [&](int from, int to) {
    int sum = 0;
    for (int y = from; y < to; ++y)
      sum += QColor(image.pixel(x, y)).lightness();
    return sum / std::max(1, to - from);
  };
  return mean(0, third) - mean(image.height() - third, image.height());
}

// A line tab too tall for an 800x600 window scrolls: shown from its top,
// its scroll bar is at its minimum and its thumb is drawn at the top (darker
// than the groove); scrolled down, the value grows and the thumb goes down.
TEST_F(MainWindowTest, AScrolledPageShowsItsPlaceInItsScrollBar) {
  frmMain& w = Open();
  w.resize(780, 560);
  w.show();
  QCoreApplication::processEvents();
  auto* scroll = qobject_cast<QScrollArea*>(w.tabs()->currentWidget());
  ASSERT_NE(scroll, nullptr);
  QScrollBar* bar = scroll->verticalScrollBar();
  ASSERT_GT(bar->maximum(), bar->minimum());
  lnw::shell::ProgramStyle style;
  bar->setStyle(&style);
  EXPECT_EQ(bar->value(), bar->minimum());
  EXPECT_EQ(scroll->widget()->mapTo(scroll->viewport(), QPoint(0, 0)).y(), 0);
  EXPECT_LT(ThumbAtTopMinusBottom(bar), 0);
  scroll->ensureWidgetVisible(unc("uncHLiftCheckValves_0"));
  QCoreApplication::processEvents();
  EXPECT_GT(bar->value(), bar->minimum());
  EXPECT_LT(scroll->widget()->mapTo(scroll->viewport(), QPoint(0, 0)).y(), 0);
  bar->setValue(bar->maximum());
  EXPECT_GT(ThumbAtTopMinusBottom(bar), 0);
  bar->setStyle(nullptr);
}

// Tab alone goes through every control of the window in reading order, as
// each page shows it, and comes back to the tree; Shift+Tab goes the same
// way back. The method's read-only box is passed by, the line boxes come
// after the system's entries, the tab control leads into its page, and the
// results are read, not entered: the keyboard goes from list to list.
TEST_F(MainWindowTest, TabGoesThroughTheWindowInReadingOrder) {
  frmMain& w = Open();
  w.resize(1600, 1000);
  ASSERT_TRUE(ShowActive(w));
  const QStringList top = Names("txtSysName cboRefType uncSysCap uncSatSucTemp uncMinSysCap "
                                "uncSatCondTemp chkSuction chkDischarge chkLiquid SSTabMain");
  const QStringList lines[3] = {
      Names("uncSucMaxPresDrop uncSucTotLineLen uncSucVerRisLen uncSucSatSucTemp uncSucSupHeat "
            "uncSucLiqTemp uncSucEquivLen uncSucPressDrop") +
          Fittings(0),
      Names("uncDiscMaxPresDrop uncDiscLineLen uncDiscRiserLen uncDiscSST uncDiscSCT uncDiscGSH "
            "uncDiscEquivLen uncDiscPressDrop") +
          Fittings(1),
      Names("uncLiqMaxPD uncLiqLineLen uncLiqRiserLen uncLiqVerDropLen uncLiqEquivLen "
            "uncLiqPressDrop uncLiqSoleValves uncLiqFiltDrier uncLiqSightGlass") +
          Fittings(2)};
  const QStringList results =
      Names("cboResSucAllSec cboResSucVerA cboResDisAllSec cboResDisVerA cboResLiqAllSec");
  // Without risers the suction and discharge tabs pass by what they
  // hide.
  QStringList suctionWithoutRisers = lines[0];
  for (const char* hidden :
       {"uncSucVerRisLen", "uncSucSatSucTemp", "uncSucSupHeat", "uncSucLiqTemp",
        "uncVR90LongRadiusElbows_0", "uncVR90StandardElbows_0", "uncVR90StreetElbows_0"})
    suctionWithoutRisers.removeAll(QString::fromLatin1(hidden));
  const struct {
    int refrigerant;
    int tab;
    QStringList page;
  } cases[] = {{0, 0, lines[0]},
               {0, 1, lines[1]},
               {0, 2, lines[2]},
               {0, 3, results},
               {3, 0, suctionWithoutRisers}};
  for (const auto& c : cases) {
    lnw::shell::SelectComboByItemData(cbo("cboRefType"), c.refrigerant);
    w.tabs()->setCurrentIndex(c.tab);
    QCoreApplication::processEvents();
    ASSERT_FALSE(session.Document.CalcError);
    const QStringList forward = top + c.page;
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(TabWalk(w, Qt::Key_Tab).join(u' ').toStdString(), forward.join(u' ').toStdString())
        << "tab " << c.tab;
    EXPECT_EQ(TabWalk(w, Qt::Key_Backtab).join(u' ').toStdString(),
              backward.join(u' ').toStdString())
        << "tab " << c.tab;
  }
}

TEST_F(MainWindowTest, TabOnTheTabsGoesToThePagesFirstField) {
  frmMain& w = Open();
  ASSERT_TRUE(ShowActive(w));
  const char* first[3] = {"uncSucMaxPresDrop", "uncDiscMaxPresDrop", "uncLiqMaxPD"};
  for (int tab = 0; tab < 3; ++tab) {
    w.tabs()->setCurrentIndex(tab);
    w.tabs()->tabBar()->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(w.tabs()->tabBar(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), unc(first[tab])->TextBox()) << first[tab];
    // The next Tab goes on to the second field.
    const char* second[3] = {"uncSucTotLineLen", "uncDiscLineLen", "uncLiqLineLen"};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(NameOf(QApplication::focusWidget()), QString::fromLatin1(second[tab]));
  }
}

// Tab and Shift+Tab pass by a control of the chain that cannot take the
// focus now (hidden, disabled or taking no Tab) and land on the next one
// that can.
TEST_F(MainWindowTest, TabPassesByAControlThatCannotTakeTheFocus) {
  frmMain& w = Open();
  w.resize(1600, 1000);
  ASSERT_TRUE(ShowActive(w));
  w.tabs()->setCurrentIndex(0);
  QCoreApplication::processEvents();
  QWidget* before = unc("uncSucEquivLen")->TextBox();
  quUnitNum* passed = unc("uncSucPressDrop");
  QWidget* after = unc("uncH90LongRadiusElbows_0")->TextBox();
  const struct {
    const char* state;
    std::function<void(bool)> set;
  } cases[] = {
      {"hidden", [&](bool on) { passed->setVisible(!on); }},
      {"disabled", [&](bool on) { passed->setEnabled(!on); }},
      {"taking no Tab",
       [&](bool on) { passed->TextBox()->setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus); }},
  };
  for (const auto& c : cases) {
    c.set(true);
    before->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(NameOf(QApplication::focusWidget()).toStdString(), NameOf(after).toStdString())
        << c.state;
    after->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(after, Qt::Key_Backtab);
    EXPECT_EQ(NameOf(QApplication::focusWidget()).toStdString(), NameOf(before).toStdString())
        << c.state;
    c.set(false);
  }
}

TEST_F(MainWindowTest, CountsShowNoDecimalsAndValveBoxesMatchTheirNeighbours) {
  frmMain& w = Open();
  w.resize(1600, 1000);
  w.show();
  w.tabs()->setCurrentIndex(1);
  QCoreApplication::processEvents();
  // Every count of every tab, the discharge riser's street elbows with them.
  int counts = 0;
  for (quUnitNum* f : w.findChildren<quUnitNum*>()) {
    if (f->units() != UNIT_COUNT || f->objectName().startsWith(QStringLiteral("uncR"))) continue;
    EXPECT_EQ(f->TextBox()->text(), QString::number(f->Value(), 'f', 0))
        << f->objectName().toStdString();
    ++counts;
  }
  EXPECT_GE(counts, 3 * 13 + 3);
  EXPECT_EQ(unc("uncVR90StreetElbows_1")->TextBox()->text(), QStringLiteral("0"));
  // The liquid line's valves: boxes of the width of the boxes above them,
  // in the same column.
  w.tabs()->setCurrentIndex(2);
  QCoreApplication::processEvents();
  const QLineEdit* sibling = unc("uncLiqEquivLen")->TextBox();
  for (const char* name : {"uncLiqSoleValves", "uncLiqFiltDrier", "uncLiqSightGlass"}) {
    const QLineEdit* box = unc(name)->TextBox();
    EXPECT_EQ(box->width(), sibling->width()) << name;
    EXPECT_EQ(box->mapTo(&w, QPoint(0, 0)).x(), sibling->mapTo(&w, QPoint(0, 0)).x()) << name;
  }
}

TEST_F(MainWindowTest, CaptionsAreSpacedAsWords) {
  frmMain& w = Open();
  // A caption as it reads (its mnemonic's mark aside).
  auto words = [](const QLabel* l) { return l->text().remove(u'&'); };
  EXPECT_EQ(words(unc("uncSucPressDrop")->CaptionLabel()), QStringLiteral("Pressure Drop"));
  EXPECT_EQ(words(unc("uncLiqPressDrop")->CaptionLabel()), QStringLiteral("Pressure Drop"));
  EXPECT_EQ(words(unc("uncLiqRiserLen")->CaptionLabel()), QStringLiteral("Vertical Riser Length"));
  EXPECT_EQ(words(w.lbl(QStringLiteral("lblSucVerRisLen"))),
            QStringLiteral("Vertical Riser Length"));
  for (QLabel* l : w.findChildren<QLabel*>())
    EXPECT_FALSE(words(l).trimmed().contains(QStringLiteral("  ")))
        << l->objectName().toStdString() << ": " << l->text().toStdString();
}

// The mnemonic of a caption: its letter after the mark, upper case (none:
// no mnemonic).
QChar Mnemonic(const QString& caption) {
  const qsizetype at = caption.indexOf(u'&');
  return at >= 0 && at + 1 < caption.size() ? caption[at + 1].toUpper() : QChar();
}

// Every entry's caption in the input pane and on each line tab has a
// mnemonic (the fittings one for their frame), none shared with another
// caption shown with it or with the menus; Alt and the letter take the
// focus to the entry.
TEST_F(MainWindowTest, EveryEntrysCaptionHasAMnemonicThatReachesIt) {
  frmMain& w = Open();
  w.resize(1600, 1000);
  ASSERT_TRUE(ShowActive(w));
  QString menus;
  for (QAction* a : w.menuBar()->actions())
    menus += Mnemonic(a->text());
  for (int tab = 0; tab < 3; ++tab) {
    w.tabs()->setCurrentIndex(tab);
    QCoreApplication::processEvents();
    // The captions shown: each entry's (a riser's is a label of its own),
    // the names beside the name and the refrigerant, the fittings' frame.
    struct Target {
      QString name;
      QString caption;
      QWidget* focus; // where the mnemonic goes
    };
    std::vector<Target> targets;
    for (QLabel* l : w.findChildren<QLabel*>()) {
      if (!l->isVisible() || l->buddy() == nullptr) continue;
      auto* field = qobject_cast<quUnitNum*>(l->buddy()->parentWidget());
      // A fitting is reached through its frame.
      if (field != nullptr && field->objectName().startsWith(QStringLiteral("uncH"))) continue;
      if (l->text().trimmed().isEmpty()) continue;
      targets.push_back(
          {l->objectName() == QStringLiteral("Caption") ? field->objectName() : l->objectName(),
           l->text(), l->buddy()});
    }
    const char* fittings[3] = {"fraSucFittings", "fraDiscFittings", "fraLiqFittings"};
    QGroupBox* frame = w.fra(QString::fromLatin1(fittings[tab]));
    targets.push_back(
        {frame->objectName(), frame->title(), unc(Fittings(tab)[0].toLatin1())->TextBox()});
    EXPECT_GE(targets.size(), 6u + 8u + 1u);
    QString taken = menus;
    for (const Target& t : targets) {
      const QChar letter = Mnemonic(t.caption);
      ASSERT_FALSE(letter.isNull()) << t.name.toStdString() << ": " << t.caption.toStdString();
      EXPECT_FALSE(taken.contains(letter))
          << t.name.toStdString() << ": " << t.caption.toStdString() << " on tab " << tab;
      taken += letter;
      w.tree()->setFocus();
      QTest::keyClick(&w, static_cast<Qt::Key>(letter.unicode()), Qt::AltModifier);
      EXPECT_EQ(QApplication::focusWidget(), t.focus) << t.name.toStdString() << " on tab " << tab;
    }
  }
}

TEST_F(MainWindowTest, EnterInThePreferencesPressesOk) {
  frmMain& w = Open();
  frmPreferences dialog(PreferencesSetupOf(session), &w);
  dialog.Form_Load();
  ASSERT_TRUE(ShowActive(dialog));
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  dialog.findChild<QRadioButton*>(QStringLiteral("optMethodB2Ells"))->setChecked(true);
  dialog.SSTabPref_Click();
  QTest::keyClick(&dialog, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  ASSERT_TRUE(dialog.Chosen().has_value());
  EXPECT_EQ(dialog.Chosen()->project.nDoubleRiserConfig, 2);
}

} // namespace
} // namespace lnw::mainwindow::testing

namespace lnw::mainwindow::testing {
namespace {

// The keys of the tab control turn its pages wherever the focus is: after
// Ctrl+Tab from an entry, Ctrl+Page Down and Ctrl+Page Up still turn them,
// the focus on the new page's first field; from the input pane as well.
TEST_F(MainWindowTest, CtrlPageDownTurnsThePagesAlsoAfterCtrlTab) {
  frmMain& w = Open();
  ASSERT_TRUE(ShowActive(w));
  QTabWidget* tabs = w.tabs();
  unc("uncSucMaxPresDrop")->TextBox()->setFocus();
  auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  };
  press(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), 1);
  press(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), 2);
  EXPECT_EQ(QApplication::focusWidget(), unc("uncLiqMaxPD")->TextBox());
  press(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), unc("uncDiscMaxPresDrop")->TextBox());
  // From the input pane, the focus stays where it is.
  unc("uncSysCap")->TextBox()->setFocus();
  press(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), 2);
  EXPECT_EQ(QApplication::focusWidget(), unc("uncSysCap")->TextBox());
}

// The system commands and Save As have keys (Save As the desktop's), which
// none of the desktop's standard keys uses, so that no entry takes them;
// each runs its command from an entry.
TEST_F(MainWindowTest, SystemCommandsAndSaveAsHaveKeysOfTheirOwn) {
  frmMain& w = Open();
  auto key = [&w](const char* name) {
    QAction* a = w.findChild<QAction*>(QString::fromLatin1(name));
    return a == nullptr ? QKeySequence() : a->shortcut();
  };
  QList<QKeySequence> saveAs = QKeySequence::keyBindings(QKeySequence::SaveAs);
  if (saveAs.isEmpty()) saveAs << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
  EXPECT_EQ(key("mnuProjectSaveAs"), saveAs.front());
  QList<QKeySequence> standard;
  for (int k = QKeySequence::HelpContents; k <= QKeySequence::Cancel; ++k)
    standard << QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(k));
  for (const char* name : {"mnuSysAdd", "mnuSysDuplicate", "mnuSysDelete"}) {
    const QKeySequence k = key(name);
    EXPECT_FALSE(k.isEmpty()) << name;
    EXPECT_FALSE(standard.contains(k)) << name << " " << k.toString().toStdString();
  }
  ASSERT_TRUE(ShowActive(w));
  unc("uncSysCap")->TextBox()->setFocus();
  QTest::keySequence(QApplication::focusWidget(), key("mnuSysAdd"));
  EXPECT_EQ(w.ProjectNode()->childCount(), 2);
  unc("uncSysCap")->TextBox()->setFocus();
  QTest::keySequence(QApplication::focusWidget(), key("mnuSysDuplicate"));
  EXPECT_EQ(w.ProjectNode()->childCount(), 3);
  unc("uncSysCap")->TextBox()->setFocus();
  boxes.clear();
  QTest::keySequence(QApplication::focusWidget(), key("mnuSysDelete"));
  ASSERT_EQ(boxes.boxes().size(), 1u); // asked, answered OK: not deleted
  EXPECT_EQ(w.ProjectNode()->childCount(), 3);
}

// Every command of the Project and System menus has a mnemonic of its own.
TEST_F(MainWindowTest, ProjectAndSystemCommandsHaveMnemonics) {
  frmMain& w = Open();
  for (const char* menuName : {"mnuProject", "mnuSystem"}) {
    auto* menu = w.findChild<QMenu*>(QString::fromLatin1(menuName));
    ASSERT_NE(menu, nullptr) << menuName;
    QList<QChar> letters;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      const QString text = a->text();
      const qsizetype at = text.indexOf(u'&');
      ASSERT_TRUE(at >= 0 && at + 1 < text.size()) << a->objectName().toStdString();
      const QChar letter = text.at(at + 1).toLower();
      EXPECT_FALSE(letters.contains(letter)) << a->objectName().toStdString();
      letters << letter;
    }
  }
}

// One help key in the window: a single command holds it, live in the whole
// window; it opens the topic of the tab that has the focus, the contents
// elsewhere.
TEST_F(MainWindowTest, TheWindowHasOneHelpKey) {
  frmMain& w = Open();
  const QKeySequence f1(Qt::Key_F1);
  int holders = 0;
  for (QAction* a : w.findChildren<QAction*>())
    if (a->shortcuts().contains(f1)) {
      ++holders;
      EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut) << a->objectName().toStdString();
    }
  for (QShortcut* s : w.findChildren<QShortcut*>())
    if (s->keys().contains(f1)) ++holders;
  EXPECT_EQ(holders, 1);
  ASSERT_TRUE(ShowActive(w));
  w.tabs()->setCurrentIndex(1);
  unc("uncDiscMaxPresDrop")->TextBox()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  unc("uncSysCap")->TextBox()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  EXPECT_EQ(helpContexts, (std::vector<std::int32_t>{lnw::shell::help::kDischargeTab,
                                                     lnw::shell::help::kContents}));
}

} // namespace
} // namespace lnw::mainwindow::testing
