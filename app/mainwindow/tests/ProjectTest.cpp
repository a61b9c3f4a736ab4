// Project commands: saving, new projects, recent projects, switching while a
// store fails.
#include "MainWindowTestSupport.h"

#include <QAction>
#include <QFile>
#include <QTreeWidget>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

TEST_F(MainWindowTest, SaveNewAndRecentProjectEntries) {
  frmMain& w = Open();
  Enter("uncSysCap", 21.0);
  dialogs->names.push_back(QStringLiteral("Alpha"));
  w.mnuProjectSave_Click();
  ASSERT_FALSE(session.Document.Modified());
  EXPECT_EQ(w.ProjectNode()->text(0), QStringLiteral("Alpha"));
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ(boxes.boxes().back().text, session.obResource->GetString(330));
  auto* first = w.findChild<QAction*>(QStringLiteral("mnuPrj_0"));
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->text(), QStringLiteral("&1-Alpha"));

  // New on an unchanged project asks nothing.
  boxes.clear();
  w.mnuProjectNew_Click();
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_NE(w.ProjectNode()->text(0), QStringLiteral("Alpha"));
  EXPECT_EQ(unc("uncSysCap")->Value(), 10.0);
  EXPECT_EQ(w.sysNameBox()->text(), session.obResource->GetString(307));

  // The recent entry opens the saved project again.
  w.mnuPrj_Click(0);
  EXPECT_EQ(w.ProjectNode()->text(0), QStringLiteral("Alpha"));
  EXPECT_EQ(unc("uncSysCap")->Value(), 21.0);
  EXPECT_FALSE(session.bOpeningProject);
  EXPECT_FALSE(session.Document.Modified());
}

// The window asks whether to save because capacity changed; the queued No answer discards the
// edit, so New resets capacity to 10.0 and clears Modified.
TEST_F(MainWindowTest, NewProjectAnswerNoDropsTheChanges) {
  frmMain& w = Open();
  Enter("uncSysCap", 21.0);
  boxes.queueAnswer(lnw::ui::kAnswerNo);
  w.mnuProjectNew_Click();
  EXPECT_FALSE(session.Document.Modified());
  EXPECT_EQ(unc("uncSysCap")->Value(), 10.0);
}

TEST_F(MainWindowTest, SwitchingProjectsWhileTheStoreFailsKeepsTheProject) {
  frmMain& w = Open();
  const QString before = w.ProjectNode()->text(0);
  Enter("uncSysCap", 21.0);
  // Deleting the open project's database file makes the store fail when the user answers Yes to
  // saving.
  ASSERT_TRUE(QFile::remove(session.Document.DatabasePath));
  boxes.queueAnswer(lnw::ui::kAnswerYes);
  // The failed store aborts New: project name, Modified flag and the typed 21.0 all remain.
  w.mnuProjectNew_Click();
  EXPECT_EQ(w.ProjectNode()->text(0), before);
  EXPECT_TRUE(session.Document.Modified());
  EXPECT_EQ(unc("uncSysCap")->Value(), 21.0);
  boxes.queueAnswer(lnw::ui::kAnswerYes);
  // Open is refused the same way as New, on the same failing store.
  w.mnuProjectOpen_Click();
  EXPECT_EQ(w.ProjectNode()->text(0), before);
  EXPECT_TRUE(session.Document.Modified());
}

TEST_F(MainWindowTest, CancelOfTheSaveQuestionKeepsTheProject) {
  frmMain& w = Open();
  const QString before = w.ProjectNode()->text(0);
  Enter("uncSysCap", 21.0);
  // Cancel at the save question ends Open before any project is chosen.
  boxes.queueAnswer(lnw::ui::kAnswerCancel);
  w.mnuProjectOpen_Click();
  EXPECT_EQ(w.ProjectNode()->text(0), before);
  EXPECT_EQ(unc("uncSysCap")->Value(), 21.0);
  // The opening flag must be cleared even when Open is cancelled.
  EXPECT_FALSE(session.bOpeningProject);
}

} // namespace
} // namespace lnw::mainwindow::testing
