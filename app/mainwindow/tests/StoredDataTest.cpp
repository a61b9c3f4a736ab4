// A project as another program may have stored it: a value outside its
// entry's limits, a system without a name or under the id 0, a name longer
// than the name field, a project name with "&". The window shows it, moves
// through it and closes it without asking anything of what the user did not
// change, and stores nothing the user did not change.
#include "MainWindowTestSupport.h"
#include "SqlTestSupport.h"

#include "shell/QtDesktop.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <initializer_list>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;
using lnw::suite::test::scalar;

class StoredDataTest : public MainWindowTest {
protected:
  QString stored() const { return dir.filePath(QStringLiteral("projects/Alpha/LNW50.MDB")); }
  QVariant value(const char* sql) const { return scalar(stored(), QString::fromLatin1(sql)); }
  // What the open project's working copy holds.
  QVariant working(const char* sql) const {
    return scalar(session.Document.DatabasePath, QString::fromLatin1(sql));
  }

  // Project Alpha with the systems S1 (capacity 20) and S2 (capacity 30),
  // saved, changed by the statements given, and opened again.
  frmMain& Alpha(std::initializer_list<const char*> statements) {
    frmMain& w = Open();
    w.sysNameBox()->setText(QStringLiteral("S1"));
    Enter("uncSysCap", 20.0);
    EXPECT_TRUE(w.AddSystem());
    w.sysNameBox()->setText(QStringLiteral("S2"));
    Enter("uncSysCap", 30.0);
    dialogs->names.push_back(QStringLiteral("Alpha"));
    w.mnuProjectSave_Click();
    for (const char* sql : statements)
      scalar(stored(), QString::fromLatin1(sql));
    w.mnuProjectNew_Click();
    dialogs->choices.push_back(QStringLiteral("Alpha"));
    w.mnuProjectOpen_Click();
    EXPECT_EQ(w.ProjectNode()->text(0), QStringLiteral("Alpha"));
    boxes.clear();
    return w;
  }
  QTreeWidgetItem* node(const QString& name) const {
    for (int i = 0; i < window->ProjectNode()->childCount(); ++i)
      if (window->ProjectNode()->child(i)->text(0) == name) return window->ProjectNode()->child(i);
    return nullptr;
  }
  void pick(const QString& name) { window->tree()->setCurrentItem(node(name)); }
};

TEST_F(StoredDataTest, AValueOutsideItsLimitsIsShownMarkedAndStopsNothing) {
  frmMain& w = Alpha({"UPDATE Systems SET fSystemCapacity = 99999 WHERE sSystemName = 'S1'"});
  ASSERT_EQ(w.sysNameBox()->text(), QStringLiteral("S1"));
  EXPECT_EQ(unc("uncSysCap")->Value(), 99999.0);
  EXPECT_TRUE(HasLimitMark(unc("uncSysCap")));
  EXPECT_TRUE(unc("uncSysCap")->TextBox()->toolTip().contains(QStringLiteral("5800.0")));
  // On to the other system and back, and the window closes: no box.
  pick(QStringLiteral("S2"));
  EXPECT_EQ(w.sysNameBox()->text(), QStringLiteral("S2"));
  EXPECT_FALSE(HasLimitMark(unc("uncSysCap")));
  pick(QStringLiteral("S1"));
  EXPECT_EQ(w.sysNameBox()->text(), QStringLiteral("S1"));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(w.Form_QueryUnload());
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(value("SELECT fSystemCapacity FROM Systems WHERE sSystemName = 'S1'").toDouble(),
            99999.0);
}

TEST_F(StoredDataTest, ASystemWithoutANameStopsNoSwitchAndNoClose) {
  frmMain& w = Alpha({"UPDATE Systems SET sSystemName = '' WHERE sSystemName = 'S1'"});
  pick(QStringLiteral("S2"));
  EXPECT_EQ(w.sysNameBox()->text(), QStringLiteral("S2"));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(w.Form_QueryUnload());
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(value("SELECT count(*) FROM Systems WHERE sSystemName = ''").toInt(), 1);
}

TEST_F(StoredDataTest, ASystemUnderTheIdZeroOpensAndIsNeverOverwritten) {
  frmMain& w = Alpha({"UPDATE Systems SET lSystemId = 0 WHERE sSystemName = 'S2'"});
  pick(QStringLiteral("S2"));
  EXPECT_EQ(w.sysNameBox()->text(), QStringLiteral("S2"));
  EXPECT_EQ(unc("uncSysCap")->Value(), 30.0);
  Enter("uncSysCap", 35.0);
  ASSERT_TRUE(w.AddSystem());
  EXPECT_EQ(working("SELECT count(*) FROM Systems").toInt(), 3);
  EXPECT_EQ(working("SELECT sSystemName FROM Systems WHERE lSystemId = 0").toString(),
            QStringLiteral("S2"));
  pick(QStringLiteral("S2"));
  EXPECT_EQ(unc("uncSysCap")->Value(), 35.0);
  ASSERT_TRUE(w.DupSystem());
  EXPECT_EQ(working("SELECT count(*) FROM Systems").toInt(), 4);
  EXPECT_EQ(working("SELECT fSystemCapacity FROM Systems WHERE lSystemId = 0").toDouble(), 35.0);
}

TEST_F(StoredDataTest, ANameLongerThanTheFieldIsShownWholeAndKept) {
  const QString longName(60, u'L');
  frmMain& w = Alpha({"UPDATE Systems SET sSystemName = "
                      "'LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL' "
                      "WHERE sSystemName = 'S2'"});
  pick(longName);
  EXPECT_EQ(w.sysNameBox()->text(), longName);
  pick(QStringLiteral("S1"));
  pick(longName);
  // An entry changed: the system is stored and saved under its own name.
  Enter("uncSysCap", 31.0);
  pick(QStringLiteral("S1"));
  w.mnuProjectSave_Click();
  EXPECT_EQ(value("SELECT sSystemName FROM Systems WHERE fSystemCapacity = 31").toString(),
            longName);
  // A copy's name fits the field.
  pick(longName);
  ASSERT_TRUE(w.DupSystem());
  EXPECT_EQ(w.sysNameBox()->text(), QString(47, u'L') + QStringLiteral("(1)"));
}

TEST_F(StoredDataTest, ARecentProjectNamedWithAnAmpersandIsListedAndOpenedByItsName) {
  frmMain& w = Open();
  dialogs->names.push_back(QStringLiteral("R&D"));
  w.mnuProjectSave_Click();
  w.mnuProjectNew_Click();
  auto* entry = w.findChild<QAction*>(QStringLiteral("mnuPrj_0"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), QStringLiteral("&1-R&&D"));
  EXPECT_EQ(entry->iconText(), QStringLiteral("1-R&D"));
  w.mnuPrj_Click(0);
  EXPECT_EQ(w.ProjectNode()->text(0), QStringLiteral("R&D"));
}

// A project named with what a window title or a box would take for marks
// ("[*]", markup): the title and the boxes show the name as typed.
TEST_F(StoredDataTest, AProjectNameIsShownAsTypedInTheTitleAndInBoxes) {
  const QString name = QStringLiteral("<b>Plant [*] &lt;2&gt;");
  frmMain& w = Open();
  dialogs->names.push_back(name);
  w.mnuProjectSave_Click();
  ASSERT_EQ(w.ProjectNode()->text(0), name);
  w.winId(); // the window's title as the window system is given it
  ASSERT_NE(w.windowHandle(), nullptr);
  EXPECT_TRUE(w.windowHandle()->title().contains("[" + name + "]"))
      << w.windowHandle()->title().toStdString();

  QtDesktop real; // the desktop's own box
  bool checked = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    checked = true;
    box->done(QMessageBox::Ok);
  });
  real.MsgBox("Do you want to save the changes to the project " + name + "?", lnw::ui::kOKOnly,
              QStringLiteral("LNW50"));
  EXPECT_TRUE(checked);
}

} // namespace
} // namespace lnw::mainwindow::testing
