// A project that cannot be loaded never leaves the window on a mix of two
// projects: the next Save writes no system of one project into another.
#include "MainWindowTestSupport.h"
#include "SqlTestSupport.h"

#include <QAction>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QUuid>
#include <QVariant>

namespace lnw::mainwindow::testing {
namespace {

using namespace lnw::shell;

using lnw::suite::test::scalar;

class ProjectIsolationTest : public MainWindowTest {
protected:
  QString stored(const QString& project) const {
    return dir.filePath(QStringLiteral("projects/%1/LNW50.MDB").arg(project));
  }

  // Projects Good (system GoodSys, suction length 123) and Alpha (system
  // AlphaSys, capacity 17), Alpha's stored refrigerant code then made 99;
  // the window is left on Good.
  frmMain& GoodAndBrokenAlpha() {
    frmMain& w = Open();
    w.sysNameBox()->setText(QStringLiteral("GoodSys"));
    Enter("uncSucTotLineLen", 123.0);
    dialogs->names.push_back(QStringLiteral("Good"));
    w.mnuProjectSave_Click();
    w.mnuProjectNew_Click();
    w.sysNameBox()->setText(QStringLiteral("AlphaSys"));
    Enter("uncSysCap", 17.0);
    dialogs->names.push_back(QStringLiteral("Alpha"));
    w.mnuProjectSave_Click();
    EXPECT_EQ(scalar(stored("Alpha"), "SELECT count(*) FROM Systems").toInt(), 1);
    scalar(stored("Alpha"), "UPDATE Systems SET nRefrigTypeIndex = 99");
    dialogs->choices.push_back(QStringLiteral("Good"));
    w.mnuProjectOpen_Click();
    EXPECT_EQ(w.ProjectNode()->text(0), QStringLiteral("Good"));
    EXPECT_EQ(w.sysNameBox()->text(), QStringLiteral("GoodSys"));
    dialogs->errors.clear();
    boxes.clear();
    return w;
  }

  // Alpha's stored system is still its own.
  void ExpectAlphaUntouched() {
    EXPECT_EQ(scalar(stored("Alpha"), "SELECT count(*) FROM Systems").toInt(), 1);
    EXPECT_EQ(scalar(stored("Alpha"), "SELECT sSystemName FROM Systems").toString(),
              QStringLiteral("AlphaSys"));
    EXPECT_EQ(scalar(stored("Alpha"), "SELECT nRefrigTypeIndex FROM Systems").toInt(), 99);
    EXPECT_EQ(scalar(stored("Alpha"), "SELECT fSystemCapacity FROM Systems").toDouble(), 17.0);
  }
};

TEST_F(ProjectIsolationTest, FailedOpenKeepsThePreviousProjectWhole) {
  frmMain& w = GoodAndBrokenAlpha();
  const QString goodPath = session.Document.DatabasePath;
  dialogs->choices.push_back(QStringLiteral("Alpha"));
  w.mnuProjectOpen_Click();
  ASSERT_EQ(dialogs->errors.size(), 1);
  EXPECT_TRUE(dialogs->errors[0].contains(QStringLiteral("AlphaSys")) &&
              dialogs->errors[0].contains(QStringLiteral("nRefrigTypeIndex (value 99)")))
      << dialogs->errors[0].toStdString();
  // Path, record and window all still Good's.
  EXPECT_EQ(session.obPDS->CurrentProject()->ProjectName(), QStringLiteral("Good"));
  EXPECT_EQ(session.Document.DatabasePath, goodPath);
  EXPECT_EQ(w.ProjectNode()->text(0), QStringLiteral("Good"));
  EXPECT_EQ(session.Document.Record.System.sSystemName, "GoodSys");

  Enter("uncSysCap", 44.0);
  w.mnuProjectSave_Click();
  ExpectAlphaUntouched();
  EXPECT_EQ(scalar(stored("Good"), "SELECT fSystemCapacity FROM Systems").toDouble(), 44.0);
  EXPECT_EQ(scalar(stored("Good"), "SELECT fSuctionLineLength FROM Systems").toDouble(), 123.0);

  // Alpha's recent entry fails the same way; the window is reloaded from Good.
  int entry = -1;
  for (int i = 0; i < 5; ++i)
    if (w.findChild<QAction*>(QStringLiteral("mnuPrj_%1").arg(i))->text().endsWith("Alpha"))
      entry = i;
  ASSERT_GE(entry, 0);
  w.mnuPrj_Click(entry);
  EXPECT_EQ(session.obPDS->CurrentProject()->ProjectName(), QStringLiteral("Good"));
  EXPECT_EQ(session.Document.DatabasePath, goodPath);
  EXPECT_EQ(w.sysNameBox()->text(), QStringLiteral("GoodSys"));
  EXPECT_EQ(unc("uncSysCap")->Value(), 44.0);
  w.mnuProjectSave_Click();
  ExpectAlphaUntouched();
}

// Should the suite open a project that the window then cannot load, the
// program holds no project: Save writes nothing anywhere.
TEST_F(ProjectIsolationTest, ProjectTheWindowCannotLoadIsClosed) {
  frmMain& w = GoodAndBrokenAlpha();
  lnw::suite::SuiteOptions o = SuiteOpts();
  o.checkProject = {};
  session.obPDS = std::make_unique<lnw::suite::ProjectServices>(o);
  ASSERT_EQ(session.obPDS->InitEnvironment(QCoreApplication::applicationDirPath(),
                                           QStringLiteral("LNW50"), QString()),
            -1);
  dialogs->choices.push_back(QStringLiteral("Alpha"));
  w.mnuProjectOpen_Click();
  EXPECT_FALSE(boxes.boxes().empty()); // the load's error box
  EXPECT_EQ(session.obPDS->CurrentProject(), nullptr);
  EXPECT_TRUE(session.Document.DatabasePath.isEmpty());
  Enter("uncSysCap", 44.0);
  w.mnuProjectSave_Click();
  w.mnuProjectSaveAs_Click();
  ExpectAlphaUntouched();
  EXPECT_EQ(scalar(stored("Good"), "SELECT fSystemCapacity FROM Systems").toDouble(), 10.0);
}

} // namespace
} // namespace lnw::mainwindow::testing
