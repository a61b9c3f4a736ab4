// Adding, duplicating and deleting systems.
#include "MainWindowTestSupport.h"

#include <QFocusEvent>
#include <QTreeWidget>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

QStringList nodeNames(frmMain& w) {
  QStringList names;
  for (int i = 0; i < w.ProjectNode()->childCount(); ++i)
    names << w.ProjectNode()->child(i)->text(0);
  return names;
}

TEST_F(MainWindowTest, AddingSystemsNumbersTheDefaultName) {
  frmMain& w = Open();
  const QString d = session.obResource->GetString(307);
  ASSERT_TRUE(w.AddSystem()); // the new project's system holds the default name
  ASSERT_TRUE(w.AddSystem());
  // Open starts the project with one default-named system, and each AddSystem appends a copy of
  // the default name with the next free "(n)" suffix.
  EXPECT_EQ(nodeNames(w), (QStringList{d, d + "(1)", d + "(2)"}));
  ASSERT_TRUE(GetSystemNames(session));
  EXPECT_EQ(session.sSystemNames.size(), 4u);
  // The newest system is the one the name box shows, and it already has a stored id.
  EXPECT_EQ(w.sysNameBox()->text(), d + "(2)");
  EXPECT_GT(w.SystemId(), 0);
  // A second store of the new system updates its row.
  ASSERT_TRUE(w.SaveSystem());
  ASSERT_TRUE(GetSystemNames(session));
  EXPECT_EQ(session.sSystemNames.size(), 4u);
}

TEST_F(MainWindowTest, DuplicatingCopiesTheSystemUnderANumberedName) {
  frmMain& w = Open();
  // The capacity is entered but not saved; duplicating must carry it over.
  Enter("uncSysCap", 17.0);
  w.tree()->setCurrentItem(w.ProjectNode()->child(0));
  ASSERT_TRUE(w.DupSystem());
  EXPECT_EQ(w.sysNameBox()->text(), QStringLiteral("System(1)"));
  EXPECT_EQ(unc("uncSysCap")->Value(), 17.0);
  // A second duplicate takes the next free number, (2), rather than stacking suffixes.
  ASSERT_TRUE(w.DupSystem());
  EXPECT_EQ(w.sysNameBox()->text(), QStringLiteral("System(2)"));
  // Reading the stored row shows the copy's capacity reached the database, not just the field.
  ASSERT_TRUE(ReadSysData(session, QStringLiteral("System(2)")));
  EXPECT_EQ(session.Document.Record.System.fSystemCapacity, 17.0f);
}

TEST_F(MainWindowTest, LeavingTheNameBoxReportsABadNameOnce) {
  frmMain& w = Open();
  ASSERT_TRUE(w.AddSystem());
  const QString first = w.ProjectNode()->child(0)->text(0);
  struct Case {
    QString typed;
    int message;
  };
  // A blank name and a name of spaces both give message 321. The first system's name in lower case
  // gives 316, so the duplicate-name check ignores case.
  for (const Case& c :
       {Case{QString(), 321}, Case{QStringLiteral("  "), 321}, Case{first.toLower(), 316}}) {
    // Cleared on each pass, so exactly one box per focus loss is counted.
    boxes.clear();
    w.sysNameBox()->setText(c.typed);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w.sysNameBox(), &out);
    ASSERT_EQ(boxes.boxes().size(), 1u) << c.typed.toStdString();
    EXPECT_EQ(boxes.boxes()[0].text, session.obResource->GetString(c.message));
  }
}

TEST_F(MainWindowTest, DeletingAsksAndTheLastSystemIsReplaced) {
  frmMain& w = Open();
  ASSERT_TRUE(w.AddSystem());
  boxes.queueAnswer(lnw::ui::kAnswerNo);
  // The queued No makes DeleteSystem return false and leaves both systems in the tree.
  EXPECT_FALSE(w.DeleteSystem());
  EXPECT_EQ(w.ProjectNode()->childCount(), 2);
  // Deleting cannot be undone: Enter answers No.
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].buttons, lnw::ui::kYesNo);
  EXPECT_EQ(boxes.boxes()[0].defaultButton, 1);
  boxes.queueAnswer(lnw::ui::kAnswerYes);
  ASSERT_TRUE(w.DeleteSystem());
  EXPECT_EQ(w.ProjectNode()->childCount(), 1);
  EXPECT_EQ(w.sysNameBox()->text(), QStringLiteral("System"));
  boxes.queueAnswer(lnw::ui::kAnswerYes);
  // Deleting the only system leaves one node, which is replaced by a default-named system.
  ASSERT_TRUE(w.DeleteSystem());
  ASSERT_EQ(w.ProjectNode()->childCount(), 1);
  EXPECT_EQ(w.sysNameBox()->text(), session.obResource->GetString(307));
  ASSERT_TRUE(GetSystemNames(session));
  EXPECT_EQ(session.sSystemNames.size(), 2u);
}

} // namespace
} // namespace lnw::mainwindow::testing
