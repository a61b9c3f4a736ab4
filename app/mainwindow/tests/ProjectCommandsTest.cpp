// Project commands through the suite's dialogs: Save As, Properties (rename),
// Archive, Delete and Retrieve, each answered by the scripted dialogs.
#include "MainWindowTestSupport.h"

#include <QFileInfo>
#include <QTreeWidget>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

TEST_F(MainWindowTest, SaveAsPropertiesArchiveDeleteAndRetrieve) {
  frmMain& w = Open();
  Enter("uncSysCap", 21.0);
  dialogs->names.push_back(QStringLiteral("Alpha"));
  w.mnuProjectSave_Click();
  ASSERT_EQ(w.ProjectNode()->text(0), QStringLiteral("Alpha"));

  // Save As keeps the first project and goes on with the copy.
  dialogs->names.push_back(QStringLiteral("Beta"));
  w.mnuProjectSaveAs_Click();
  EXPECT_EQ(w.ProjectNode()->text(0), QStringLiteral("Beta"));
  EXPECT_FALSE(session.Document.Modified());
  EXPECT_TRUE(session.obPDS->ProjectNames().contains(QStringLiteral("Alpha")));
  EXPECT_TRUE(session.obPDS->ProjectNames().contains(QStringLiteral("Beta")));

  // Properties renames the open project.
  dialogs->names.push_back(QStringLiteral("Gamma"));
  w.mnuProjectProperties_Click();
  EXPECT_EQ(w.ProjectNode()->text(0), QStringLiteral("Gamma"));
  EXPECT_TRUE(session.obPDS->ProjectNames().contains(QStringLiteral("Gamma")));
  EXPECT_FALSE(session.obPDS->ProjectNames().contains(QStringLiteral("Beta")));

  // Archive writes the open project to the chosen file.
  const QString zip = dir.filePath(QStringLiteral("gamma.zip"));
  dialogs->files.push_back(zip);
  w.mnuProjectArchive_Click();
  EXPECT_TRUE(QFileInfo::exists(zip));
  EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();

  // Delete removes the chosen project after the confirmation; the open one
  // stays open.
  dialogs->choices.push_back(QStringLiteral("Alpha"));
  dialogs->answers.push_back(lnw::suite::SuiteDialogs::Yes);
  w.mnuProjectDelete_Click();
  EXPECT_FALSE(session.obPDS->ProjectNames().contains(QStringLiteral("Alpha")));
  EXPECT_EQ(w.ProjectNode()->text(0), QStringLiteral("Gamma"));

  // Retrieve over the archived project (confirmed, then replacing the stored
  // one of the same name) opens it with its systems.
  Enter("uncSysCap", 30.0);
  boxes.queueAnswer(lnw::ui::kAnswerYes); // the archived project may be replaced
  boxes.queueAnswer(lnw::ui::kAnswerNo);  // the changes are not saved
  dialogs->files.push_back(zip);
  dialogs->answers.push_back(lnw::suite::SuiteDialogs::Yes);
  w.mnuProjectRetrieve_Click();
  EXPECT_EQ(w.ProjectNode()->text(0), QStringLiteral("Gamma"));
  EXPECT_EQ(unc("uncSysCap")->Value(), 21.0);
  EXPECT_FALSE(session.Document.Modified());
  EXPECT_TRUE(dialogs->errors.isEmpty()) << dialogs->errors.join('\n').toStdString();
}

} // namespace
} // namespace lnw::mainwindow::testing
