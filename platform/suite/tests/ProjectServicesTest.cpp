/*
 * Tests for ProjectServices: where the program's files are found, settings kept per scope, the
 * whole project life cycle, cancels and refusals, project-name rules and archive extraction. The
 * Suite fixture gives every test a fresh temporary folder holding the settings file, projects root
 * and work root. It also gives a shared ScriptedSuiteDialogs whose queues (names, choices,
 * answers, files) hold the replies the services get when they ask, so each test pushes replies
 * before the call that asks. Calling make() again starts another ProjectServices on the same
 * folders, as a new session of the program would.
 */
#include "suite/ProjectServices.h"
#include "SqlTestSupport.h"

#include "common/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

#include <gtest/gtest.h>
#include <zip.h>

#include <unistd.h>

namespace lnw::suite {
namespace {

QString binDir() {
  // The test program lies in the build's output folder beside LNW50.ro.
  char buf[4096] = {};
  // One byte is kept back so the zeroed buffer still ends in a terminator; on failure n is -1 and
  // the string built below is empty.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink writes no terminator, so the length n is used rather than the buffer's end.
  return QFileInfo(QString::fromLocal8Bit(buf, n > 0 ? static_cast<int>(n) : 0)).absolutePath();
}

using lnw::suite::test::scalar;

// Every test built on this fixture owns its folders through tmp, which removes them when the test
// ends.
class Suite : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    // The dialogs must exist before make(), which hands the same pointer to every ProjectServices
    // it builds.
    dialogs = std::make_shared<ScriptedSuiteDialogs>();
    pds = make();
  }

  // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that returns a
  // value.
  std::unique_ptr<ProjectServices> make() {
    SuiteOptions o;
    o.settingsFile = tmp.filePath("config/QVF11.ini");
    o.projectsRoot = tmp.filePath("Projects");
    o.workRoot = tmp.filePath("work");
    o.dataFolder = binDir();
    o.dialogs = dialogs;
    auto p = std::make_unique<ProjectServices>(o);
    // The empty third argument is the command line; the start-up test passes a quoted project name
    // there instead.
    EXPECT_EQ(p->InitEnvironment(binDir(), "LNW50", ""), kDone);
    return p;
  }

  // Needs an open project: CurrentProject() is dereferenced without a check.
  QString db() const { return QDir(pds->CurrentProject()->ProjectFolder()).filePath("LNW50.MDB"); }
  // Path of the saved copy under the projects root, as opposed to db(), which is the working copy.
  QString stored(const QString& name) const {
    return QDir(tmp.filePath("Projects")).filePath(name + "/LNW50.MDB");
  }

  QTemporaryDir tmp;
  std::shared_ptr<ScriptedSuiteDialogs> dialogs;
  std::unique_ptr<ProjectServices> pds;
};

// Installed, the program's files lie in share/lnw50 beside its bin folder; in
// the build tree, beside the program.
TEST(ProgramFiles, InstalledDataFolderElseTheProgramFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString bin = root.filePath(QStringLiteral("bin"));
  ASSERT_TRUE(QDir().mkpath(bin));
  EXPECT_EQ(ProgramFilesFolder(bin), bin);
  ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("share/lnw50"))));
  EXPECT_EQ(ProgramFilesFolder(bin),
            QDir(root.filePath(QStringLiteral("share/lnw50"))).absolutePath());
  // The environment is process-wide, so its value is kept and put back at the end; a null result
  // means it was unset.
  const QByteArray dataDir = qgetenv("LNW50_DATA_DIR");
  qunsetenv("LNW50_DATA_DIR");
  EXPECT_EQ(DefaultDataFolder(bin), ProgramFilesFolder(bin));
  qputenv("LNW50_DATA_DIR", "/elsewhere");
  EXPECT_EQ(DefaultDataFolder(bin), QStringLiteral("/elsewhere"));
  if (dataDir.isNull())
    qunsetenv("LNW50_DATA_DIR");
  else
    qputenv("LNW50_DATA_DIR", dataDir);
}

// Settings with an empty scope and with scope "XXXYY" are kept apart, and a second instance reads
// what the first one saved.
TEST_F(Suite, SettingsPersistByScope) {
  QString v;
  pds->GetSetting("MainWidth", v, "12000", "");
  EXPECT_EQ(v, "12000");
  pds->SaveSetting("MainWidth", "9000", "");
  pds->SaveSetting("Metric", "1", "XXXYY");
  auto other = make();
  other->GetSetting("MainWidth", v, "12000", "");
  EXPECT_EQ(v, "9000");
  other->GetSetting("MainWidth", v, "12000", "XXXYY");
  EXPECT_EQ(v, "12000");
  other->GetSetting("Metric", v, "0", "XXXYY");
  EXPECT_EQ(v, "1");
  EXPECT_TRUE(SuiteValue("BinPath", tmp.filePath("config/QVF11.ini")).isNull());
  EXPECT_EQ(other->CompanyName(), "");
  EXPECT_EQ(other->ProgramDataFolder(), binDir());
  EXPECT_EQ(other->ProgramShortName(), "LNW50");
}

TEST_F(Suite, InitFailsWithoutProgramFolder) {
  // Positional fields: settings file, projects root, work root, an empty data folder, dialogs and
  // a defaulted last field.
  ProjectServices p(
      SuiteOptions{tmp.filePath("s.ini"), tmp.filePath("P"), tmp.filePath("w"), {}, dialogs, {}});
  EXPECT_EQ(p.InitEnvironment(tmp.filePath("nowhere"), "LNW50", ""), kFailed);
}

TEST_F(Suite, ProjectLifeCycle) {
  // Seeded with -5 so that the expected 0 proves the call wrote it.
  std::int32_t count = -5;
  EXPECT_EQ(pds->StartupProjectQuery(count, "LNW50"), kDone);
  EXPECT_EQ(count, 0);

  // New: a working copy with one system and one preferences row.
  ASSERT_EQ(pds->NewProject(), kDone);
  ASSERT_NE(pds->CurrentProject(), nullptr);
  EXPECT_EQ(pds->CurrentProject()->ProjectName(), "Untitled");
  EXPECT_EQ(scalar(db(), "SELECT count(*) FROM Systems").toInt(), 1);
  EXPECT_EQ(scalar(db(), "SELECT count(*) FROM Preferences").toInt(), 1);
  // A new project's single system row starts with refrigerant type index 0.
  EXPECT_EQ(scalar(db(), "SELECT nRefrigTypeIndex FROM Systems").toInt(), 0);

  // Save of a new project asks for its name.
  QString t1, t2;
  // Consumed by the name prompt, which the first save of an unnamed project shows.
  dialogs->names.push_back(QString("Alpha"));
  ASSERT_EQ(pds->SaveProject(t1, t2), kDone);
  EXPECT_EQ(pds->CurrentProject()->ProjectName(), "Alpha");
  ASSERT_TRUE(QFileInfo::exists(stored("Alpha")));
  EXPECT_EQ(pds->RecentProjectList().Count(), 1);
  EXPECT_EQ(pds->RecentProjectList().Item(1).ProjectName, "Alpha");
  EXPECT_EQ(pds->RecentProjectList().Item(1).ProgramShortName, "LNW50");
  // Items are counted from 1; with one entry, index 2 throws lnw::Error.
  EXPECT_THROW(pds->RecentProjectList().Item(2), lnw::Error);

  // Changes in the working copy reach the stored project only when saved.
  scalar(db(), "UPDATE Systems SET fSystemCapacity = 77");
  EXPECT_NE(scalar(stored("Alpha"), "SELECT fSystemCapacity FROM Systems").toDouble(), 77.0);
  ASSERT_EQ(pds->SaveProject(t1, t2), kDone);
  EXPECT_EQ(scalar(stored("Alpha"), "SELECT fSystemCapacity FROM Systems").toDouble(), 77.0);

  // Reopen in a new session.
  const QString oldWork = pds->CurrentProject()->ProjectFolder();
  EXPECT_EQ(pds->CloseEnvironment(), kDone);
  // Closing removes the session's working folder.
  EXPECT_FALSE(QFileInfo::exists(oldWork));
  pds = make();
  ASSERT_EQ(pds->StartupProjectQuery(count, "LNW50"), kDone);
  EXPECT_EQ(count, 1);
  // With an empty name and true as the last argument, OpenProject shows the project list, and this
  // reply picks from it.
  dialogs->choices.push_back(QString("Alpha"));
  ASSERT_EQ(pds->OpenProject("", "LNW50", true), kDone);
  EXPECT_EQ(pds->CurrentProject()->ProjectName(), "Alpha");
  EXPECT_EQ(scalar(db(), "SELECT fSystemCapacity FROM Systems").toDouble(), 77.0);

  // Save As.
  dialogs->names.push_back(QString("Beta"));
  ASSERT_EQ(pds->SaveProjectAs(t1, t2), kDone);
  EXPECT_EQ(pds->CurrentProject()->ProjectName(), "Beta");
  EXPECT_EQ(pds->ProjectNames(), (QStringList{"Alpha", "Beta"}));

  // Delete of another project leaves the open one.
  dialogs->choices.push_back(QString("Alpha"));
  // Confirms the delete question that follows the choice.
  dialogs->answers.push_back(SuiteDialogs::Yes);
  ASSERT_EQ(pds->DeleteProject(t1, true), kDone);
  EXPECT_EQ(pds->ProjectNames(), (QStringList{"Beta"}));
  EXPECT_EQ(pds->CurrentProject()->ProjectName(), "Beta");

  // Archive and retrieve under another name.
  const QString zip = tmp.filePath("beta.zip");
  dialogs->files.push_back(zip);
  ASSERT_EQ(pds->ArchiveProject(t1), kDone);
  EXPECT_FALSE(pds->CurrentProject()->ArchiveInfo().trimmed().isEmpty());
  dialogs->files.push_back(zip);
  // Example of the retrieve flow: the file dialog gives beta.zip, "Beta" exists, No keeps it, and
  // the name prompt then gives "Gamma".
  dialogs->answers.push_back(SuiteDialogs::No); // Beta exists: keep it, give another name
  dialogs->names.push_back(QString("Gamma"));
  ASSERT_EQ(pds->RetrieveProject(t1, true), kDone);
  EXPECT_EQ(pds->CurrentProject()->ProjectName(), "Gamma");
  EXPECT_EQ(pds->ProjectNames(), (QStringList{"Beta", "Gamma"}));
  // The capacity of 77 saved earlier survives archiving and retrieval.
  EXPECT_EQ(scalar(db(), "SELECT fSystemCapacity FROM Systems").toDouble(), 77.0);

  // Deleting the open project opens another one.
  dialogs->choices.push_back(QString("Gamma"));
  dialogs->answers.push_back(SuiteDialogs::Yes);
  ASSERT_EQ(pds->DeleteProject(t1, true), kDone);
  // The open project was deleted, so the one project left is opened in its place.
  EXPECT_EQ(pds->CurrentProject()->ProjectName(), "Beta");
  EXPECT_EQ(pds->ProjectNames(), (QStringList{"Beta"}));
}

// HOME points to a new empty folder, and no file replies are queued, so both file dialogs cancel.
// The test only checks which start location each one was offered.
TEST_F(Suite, ArchiveDialogsStartAtHomeWithoutADocumentsFolder) {
  const QByteArray home = qgetenv("HOME");
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  const QString user = tmp.filePath("user");
  ASSERT_TRUE(QDir().mkpath(user));
  qputenv("HOME", user.toUtf8());
  qputenv("XDG_CONFIG_HOME", QDir(user).filePath(".config").toUtf8());
  QString t1;
  ASSERT_EQ(pds->NewProject(), kDone);
  EXPECT_EQ(pds->ArchiveProject(t1), kCancelled);
  EXPECT_EQ(pds->RetrieveProject(t1, true), kCancelled);
  // The environment is restored before the ASSERT below, since a failing ASSERT returns early and
  // would leave HOME changed.
  qputenv("HOME", home);
  qputenv("XDG_CONFIG_HOME", config);
  // qputenv with a null value would leave the variable set but empty, so it is unset instead.
  if (config.isNull()) qunsetenv("XDG_CONFIG_HOME");
  ASSERT_EQ(dialogs->offered.size(), 2);
  EXPECT_EQ(QFileInfo(dialogs->offered[0]).absolutePath(), user);
  EXPECT_EQ(dialogs->offered[1], user);
}

TEST_F(Suite, CancelsAndRefusals) {
  QString t1, t2;
  ASSERT_EQ(pds->NewProject(), kDone);
  // With the names queue empty the prompt gives nothing, and Save As is cancelled.
  EXPECT_EQ(pds->SaveProjectAs(t1, t2), kCancelled); // no name given
  dialogs->names.push_back(QString("../escape"));    // refused, asked again
  dialogs->names.push_back(QString("Fine"));
  EXPECT_EQ(pds->SaveProjectAs(t1, t2), kDone);
  // The refused "../escape" produced exactly one error box before the prompt was shown again.
  EXPECT_EQ(dialogs->errors.size(), 1);
  EXPECT_FALSE(QFileInfo::exists(tmp.filePath("escape")));

  // A failed open keeps the current project.
  EXPECT_EQ(pds->OpenProject("Missing", "", false), kFailed);
  EXPECT_EQ(pds->CurrentProject()->ProjectName(), "Fine");

  // A dirty project makes close ask first: Cancel keeps everything, No discards the changes and
  // closes with no project left.
  pds->setProjectDirty(true);
  dialogs->answers.push_back(SuiteDialogs::Cancel);
  EXPECT_EQ(pds->CloseEnvironment(), kCancelled);
  dialogs->answers.push_back(SuiteDialogs::No);
  EXPECT_EQ(pds->CloseEnvironment(), kDone);
  EXPECT_EQ(pds->CurrentProject(), nullptr);
}

TEST(ProjectNames, Validity) {
  for (const char* good : {"Alpha", "Plant 2 - north", "K\xc3\xa4lte", "a.b"})
    EXPECT_TRUE(ProjectServices::IsValidProjectName(QString::fromUtf8(good))) << good;
  for (const char* bad : {"", " ", "../x", "a/b", "a\\b", ".hidden", "..", "c:x", " lead"})
    EXPECT_FALSE(ProjectServices::IsValidProjectName(QString::fromUtf8(bad))) << bad;
  // A 101-character name is refused.
  EXPECT_FALSE(ProjectServices::IsValidProjectName(QString(101, 'x')));
}

// Writes a zip whose entries carry the given names.
void writeZip(const QString& path, const std::vector<std::string>& names) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  // Static because zip_source_buffer with freep 0 does not copy the bytes, which must stay valid
  // until zip_close.
  static const char data[] = "payload";
  for (const auto& n : names) {
    zip_source_t* s = zip_source_buffer(z, data, sizeof data - 1, 0);
    ASSERT_GE(zip_file_add(z, n.c_str(), s, ZIP_FL_ENC_UTF_8), 0) << n;
  }
  ASSERT_EQ(zip_close(z), 0);
}

// Each archive holds a valid LNW50.MDB beside one escaping entry. Extraction must fail without
// creating the target folder and without writing outside it.
TEST(Archive, RefusesEntriesOutsideTheFolder) {
  QTemporaryDir tmp;
  for (const std::string bad : {"../evil.txt", "/abs/evil.txt", "a/../../evil.txt", "a\\..\\x"}) {
    const QString zip = tmp.filePath("bad.zip");
    writeZip(zip, {"LNW50.MDB", bad});
    const QString target = tmp.filePath("out");
    QString error;
    EXPECT_FALSE(ProjectServices::ExtractArchive(zip, target, &error)) << bad;
    EXPECT_FALSE(QFileInfo::exists(target)) << bad;
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("evil.txt")));
  }
  const QString zip = tmp.filePath("good.zip");
  writeZip(zip, {"LNW50.MDB", "sub/notes.txt"});
  QString error;
  ASSERT_TRUE(ProjectServices::ExtractArchive(zip, tmp.filePath("ok"), &error))
      << error.toStdString();
  EXPECT_TRUE(QFileInfo::exists(tmp.filePath("ok/sub/notes.txt")));
  // A missing archive fails; the error argument can be left out.
  EXPECT_FALSE(ProjectServices::ExtractArchive(tmp.filePath("none.zip"), tmp.filePath("x")));
}

// An archive without LNW50.MDB must fail to retrieve and leave the projects folder empty, hidden
// entries included.
TEST(Archive, RetrieveRefusesAnArchiveWithoutProject) {
  QTemporaryDir tmp;
  auto dialogs = std::make_shared<ScriptedSuiteDialogs>();
  SuiteOptions o{
      tmp.filePath("s.ini"), tmp.filePath("P"), tmp.filePath("w"), binDir(), dialogs, {}};
  ProjectServices p(o);
  ASSERT_EQ(p.InitEnvironment(binDir(), "LNW50", ""), kDone);
  writeZip(tmp.filePath("other.zip"), {"readme.txt"});
  dialogs->files.push_back(tmp.filePath("other.zip"));
  QString t;
  EXPECT_EQ(p.RetrieveProject(t, true), kFailed);
  EXPECT_TRUE(p.ProjectNames().isEmpty());
  EXPECT_TRUE(QDir(tmp.filePath("P"))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                  .isEmpty());
}

} // namespace
} // namespace lnw::suite

namespace lnw::suite {
namespace {

TEST_F(Suite, ProjectNamedOnTheCommandLineIsOfferedAtStartUp) {
  QString t1, t2;
  ASSERT_EQ(pds->NewProject(), kDone);
  dialogs->names.push_back(QString("Plant A"));
  ASSERT_EQ(pds->SaveProjectAs(t1, t2), kDone);
  ASSERT_EQ(pds->CloseEnvironment(), kDone);

  SuiteOptions o{tmp.filePath("config/QVF11.ini"),
                 tmp.filePath("Projects"),
                 tmp.filePath("work"),
                 binDir(),
                 dialogs,
                 {}};
  ProjectServices p(o);
  // The command line names the project in quotes because the name contains a space.
  ASSERT_EQ(p.InitEnvironment(binDir(), "LNW50", "\"Plant A\""), kDone);
  std::int32_t count = 0;
  ASSERT_EQ(p.StartupProjectQuery(count, "LNW50"), kDone);
  EXPECT_EQ(count, 1);
  // Empty name with true as the last argument opens the project named on the command line instead
  // of showing the list.
  ASSERT_EQ(p.OpenProject("", "LNW50", true), kDone); // no dialog
  EXPECT_EQ(p.CurrentProject()->ProjectName(), "Plant A");
  EXPECT_TRUE(dialogs->choices.empty());
}

} // namespace
} // namespace lnw::suite
