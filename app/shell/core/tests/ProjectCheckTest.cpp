// Stored values must be exactly of their field's kind and domain, and the
// suite opens or retrieves only what the program's own reading accepts.
#include "ShellTestSupport.h"

#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>

namespace lnw::shell::test {
namespace {

// Runs statements on a database file; the value of the last one's first row.
QVariant run(const QString& path, const QStringList& statements) {
  const QString name = QUuid::createUuid().toString();
  QVariant v;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open());
    QSqlQuery q(db);
    for (const QString& s : statements) {
      EXPECT_TRUE(q.exec(s)) << s.toStdString();
      v = q.next() ? q.value(0) : QVariant();
    }
  }
  QSqlDatabase::removeDatabase(name);
  return v;
}

// Makes columns of a table TEXT columns without checks (all when textColumn
// is empty), so that their numbers are stored as text and any value goes in;
// the other columns keep their type.
QStringList asText(const QString& path, const QString& table, const QString& textColumn = {}) {
  QStringList columns;
  const QString name = QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(path);
    EXPECT_TRUE(db.open());
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec("PRAGMA table_info(" + table + ")"));
    while (q.next()) {
      const QString column = q.value(1).toString();
      const bool text = textColumn.isEmpty() || column == textColumn;
      columns << column + ' ' + (text ? QStringLiteral("TEXT") : q.value(2).toString());
    }
  }
  QSqlDatabase::removeDatabase(name);
  return {"CREATE TABLE T (" + columns.join(", ") + ")", "INSERT INTO T SELECT * FROM " + table,
          "DROP TABLE " + table, "ALTER TABLE T RENAME TO " + table};
}

struct BadValue {
  const char* update; // SQL that spoils the one system or the preferences
  const char* message;
  const char* textColumn = nullptr; // made a TEXT column first
};

TEST_F(ProjectDbTest, ValuesNotExactlyOfTheirFieldAreRefusedNamingSystemAndField) {
  const std::vector<BadValue> cases = {
      {"UPDATE Systems SET nRefrigTypeIndex = 0.6",
       "Type mismatch (system \"System\", field nRefrigTypeIndex)"},
      {"UPDATE Systems SET nSuction90LRHorizontal = 2.5", "field nSuction90LRHorizontal)"},
      {"UPDATE Systems SET nLiquidGV = 0.4", "field nLiquidGV)"},
      {"UPDATE Systems SET nDischargeGV = '  12  '", "field nDischargeGV)", "nDischargeGV"},
      {"UPDATE Systems SET nSuctionGV = x'3130'", "field nSuctionGV)", "nSuctionGV"},
      {"UPDATE Systems SET fSystemSST = x'3130'", "field fSystemSST)"},
      {"UPDATE Preferences SET nR22Method = 'x'", "Type mismatch (preferences, field nR22Method)",
       "nR22Method"},
  };
  for (const BadValue& c : cases) {
    QFile::remove(projectDb);
    SetUp();
    const bool prefs = QString(c.update).contains("Preferences");
    if (c.textColumn != nullptr)
      run(projectDb, asText(projectDb, prefs ? "Preferences" : "Systems", c.textColumn));
    run(projectDb, {c.update});
    boxes.clear();
    session.Document.Record = SystemData{};
    session.Document.Prefs = ProjectPrefs{};
    EXPECT_FALSE(prefs ? ReadPrefData(session) : ReadSysData(session, "System")) << c.update;
    EXPECT_TRUE(lastBox().contains(c.message)) << c.update << ": " << lastBox().toStdString();
    EXPECT_EQ(session.Document.Record, SystemData{}) << c.update;
    QString why;
    EXPECT_FALSE(CheckProjectData(session, projectDb, &why)) << c.update;
    EXPECT_TRUE(why.contains(c.message)) << c.update << ": " << why.toStdString();
  }
  // Whole numbers stored as REAL and the values of every domain's edge are
  // read.
  QFile::remove(projectDb);
  SetUp();
  run(projectDb, {"UPDATE Systems SET nSuctionGV = 2.0, nResultsDirty = 0, "
                  "nSuctionHorizPipeSizeIdx = 12000, nDischargeHorizPipeSizeIdx = -1000, "
                  "fSuctionLineLength = 0"});
  EXPECT_TRUE(ReadSysData(session, "System")) << lastBox().toStdString();
  EXPECT_EQ(session.Document.Record.Suction.nGV, 2);
  QString why;
  EXPECT_TRUE(CheckProjectData(session, projectDb, &why)) << why.toStdString();
  // Numbers of their kind that lie outside what the program can size are
  // read too (the window shows them marked until they are corrected), and so
  // is a result size the program does not know (its results are dropped).
  for (const char* update :
       {"UPDATE Systems SET nResultsDirty = 0, nSuctionHorizPipeSizeIdx = 32767",
        "UPDATE Systems SET fSystemCapacity = -1e30", "UPDATE Systems SET fSystemCapacity = 3e38",
        "UPDATE Systems SET fSuctionLineLength = -5",
        "UPDATE Systems SET fLiquidRiserLength = -0.5"}) {
    QFile::remove(projectDb);
    SetUp();
    run(projectDb, {update});
    EXPECT_TRUE(ReadSysData(session, "System")) << update << ": " << lastBox().toStdString();
    EXPECT_TRUE(session.Document.ResultsStale) << update;
    EXPECT_TRUE(CheckProjectData(session, projectDb, &why)) << update << ": " << why.toStdString();
  }
}

// A project whose systems' names are the same by the rule of typed names
// (letter case, surrounding blanks) is refused, naming both systems.
TEST_F(ProjectDbTest, SystemNamesThatAreTheSameByTheRuleAreRefused) {
  for (const char* twin : {"SYSTEM", " System ", "system"}) {
    QFile::remove(projectDb);
    SetUp();
    run(projectDb,
        {"INSERT INTO Systems (sSystemName, nRefrigTypeIndex, nPipeSizingMethod, "
         "nResultsDirty) SELECT '" +
         QString::fromLatin1(twin) + "', nRefrigTypeIndex, nPipeSizingMethod, -1 FROM Systems"});
    QString why;
    EXPECT_FALSE(CheckProjectData(session, projectDb, &why)) << twin;
    EXPECT_TRUE(why.contains("\"System\"") && why.contains("\"" + QString::fromLatin1(twin) + "\""))
        << why.toStdString();
  }
  // Names that differ in more are kept.
  QFile::remove(projectDb);
  SetUp();
  run(projectDb, {"INSERT INTO Systems (sSystemName, nRefrigTypeIndex, nPipeSizingMethod, "
                  "nResultsDirty) SELECT 'System 11', nRefrigTypeIndex, nPipeSizingMethod, -1 "
                  "FROM Systems"});
  QString why;
  EXPECT_TRUE(CheckProjectData(session, projectDb, &why)) << why.toStdString();
}

// The records by path and id: a new row gives its id, a read by id reads
// that row exactly, a missing row is refused.
TEST_F(ProjectDbTest, RecordsByPathAndId) {
  std::vector<project::SystemEntry> systems;
  ASSERT_TRUE(ListSystemRecords(session.Desktop(), projectDb, systems));
  ASSERT_EQ(systems.size(), 1u);
  SystemData d;
  ASSERT_TRUE(ReadSystemRecord(session.Desktop(), projectDb, nullptr, systems[0].id, d));
  EXPECT_EQ(d.System.sSystemName, "System");
  d.System.sSystemName = "SYSTEM 2";
  d.System.fSystemCapacity = 44.0f;
  std::int32_t id = 0;
  ASSERT_TRUE(SaveSystemRecord(session.Desktop(), projectDb, nullptr, 0, d, id));
  EXPECT_GT(id, systems[0].id);
  SystemData back;
  ASSERT_TRUE(ReadSystemRecord(session.Desktop(), projectDb, nullptr, id, back));
  EXPECT_EQ(back.System.fSystemCapacity, 44.0f);
  bool found = false;
  ASSERT_TRUE(DeleteSystemRecord(session.Desktop(), projectDb, id, found));
  EXPECT_TRUE(found);
  boxes.clear();
  EXPECT_FALSE(ReadSystemRecord(session.Desktop(), projectDb, nullptr, id, back));
  EXPECT_EQ(back.System.fSystemCapacity, 44.0f); // left as it was
  EXPECT_FALSE(boxes.boxes().empty());
}

TEST_F(ProjectDbTest, RecordsThatCouldNotBeOpenedAgainAreNotSaved) {
  ASSERT_TRUE(ReadSysData(session, "System"));
  session.Document.Record.System.nRefrigTypeIndex = 99;
  EXPECT_FALSE(SaveSysData(session, 0));
  EXPECT_TRUE(lastBox().contains("nRefrigTypeIndex (value 99)")) << lastBox().toStdString();
  ASSERT_TRUE(GetSystemNames(session));
  EXPECT_EQ(session.sSystemNames.size(), 2u); // no row added
}

// Retrieve refuses, before anything is replaced, every archive whose project
// the program could not open, and says why.
TEST_F(ProjectDbTest, RetrieveChecksTheProjectAsOpeningWould) {
  const QString ro = QDir(binDir()).filePath("LNW50.ro");
  auto dialogs = std::make_shared<lnw::suite::ScriptedSuiteDialogs>();
  lnw::suite::SuiteOptions o{
      tmp.filePath("settings.ini"),
      tmp.filePath("projects"),
      tmp.filePath("work"),
      binDir(),
      dialogs,
      [this](const QString& db, QString* why) { return CheckProjectData(session, db, why); }};
  lnw::suite::ProjectServices pds(o);
  ASSERT_EQ(pds.InitEnvironment(binDir(), "LNW50", ""), lnw::suite::kDone);
  ASSERT_EQ(pds.NewProject(), lnw::suite::kDone);
  dialogs->names.push_back("Model");
  QString t1, t2;
  ASSERT_EQ(pds.SaveProjectAs(t1, t2), lnw::suite::kDone);
  const QString model = tmp.filePath("projects/Model/LNW50.MDB");
  const QByteArray modelBytes = [&] {
    QFile f(model);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_FALSE(modelBytes.isEmpty());

  struct Case {
    const char* what;
    QStringList spoil;
    const char* message;
  };
  const QString archived = tmp.filePath("archived/LNW50.MDB");
  const std::vector<Case> cases = {
      {"empty Systems", {"DELETE FROM Systems"}, "table Systems holds no row"},
      {"empty Preferences", {"DELETE FROM Preferences"}, "table Preferences holds no row"},
      {"one-column table",
       {"DROP TABLE Systems", "CREATE TABLE Systems (sSystemName TEXT)",
        "INSERT INTO Systems VALUES ('Only')"},
       "no such column"},
      {"TEXT columns holding text", {}, "Type mismatch"},
      {"refrigerant 99",
       {"UPDATE Systems SET nRefrigTypeIndex = 99"},
       "nRefrigTypeIndex (value 99)"},
      {"BLOB values", {"UPDATE Systems SET fSystemSCT = x'3130'"}, "field fSystemSCT)"},
  };
  for (const Case& c : cases) {
    QDir(tmp.filePath("archived")).removeRecursively();
    QDir().mkpath(tmp.filePath("archived"));
    ASSERT_TRUE(lnw::suite::ProjectServices::CreateProjectDatabase(archived, ro));
    run(archived, c.spoil.isEmpty() ? asText(archived, "Systems") : c.spoil);
    {
      QSettings ini(tmp.filePath("archived/Project.ini"), QSettings::IniFormat);
      ini.setValue("Project/Name", "Model");
    }
    const QString zip = tmp.filePath("case.zip");
    QFile::remove(zip);
    ASSERT_TRUE(lnw::suite::ProjectServices::WriteArchive(tmp.filePath("archived"), zip));
    dialogs->errors.clear();
    dialogs->files.push_back(zip);
    dialogs->answers.push_back(lnw::suite::SuiteDialogs::Yes); // replace Model, were it asked
    QString t;
    EXPECT_EQ(pds.RetrieveProject(t, true), lnw::suite::kFailed) << c.what;
    ASSERT_EQ(dialogs->errors.size(), 1) << c.what;
    EXPECT_TRUE(dialogs->errors[0].contains(c.message))
        << c.what << ": " << dialogs->errors[0].toStdString();
    EXPECT_TRUE(dialogs->questions.isEmpty()) << c.what;
    dialogs->answers.clear();
    QFile f(model);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), modelBytes) << c.what;
    EXPECT_EQ(pds.ProjectNames(), QStringList{"Model"}) << c.what;
    EXPECT_EQ(pds.CurrentProject()->ProjectName(), "Model") << c.what;
  }
}

// A default-data file that is missing, empty or damaged: the new project's
// failure names the file and the reason.
TEST(DefaultData, UnusableFileIsNamedWithTheReason) {
  QTemporaryDir tmp;
  const QString ro = tmp.filePath("LNW50.ro");
  struct Case {
    const char* what;
    QByteArray bytes; // empty: no file
    const char* reason;
  };
  QByteArray damaged(4096, '\x5a');
  QByteArray noTables;
  {
    const QString path = tmp.filePath("other.sqlite");
    run(path, {"CREATE TABLE Other (x INTEGER)"});
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    noTables = f.readAll();
  }
  QByteArray noRows;
  {
    const QString path = tmp.filePath("norows.sqlite");
    ASSERT_TRUE(QFile::copy(QDir(binDir()).filePath("LNW50.ro"), path));
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    run(path, {"DELETE FROM Systems"});
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    noRows = f.readAll();
  }
  for (const Case& c :
       {Case{"missing", QByteArray(), "could not be found"},
        Case{"empty", QByteArray(""), "is empty"}, Case{"damaged", damaged, "is damaged"},
        Case{"no tables", noTables, "holds no tables"},
        Case{"no rows", noRows, "holds no default system"}}) {
    QFile::remove(ro);
    if (!c.bytes.isNull()) {
      QFile f(ro);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    QString error;
    EXPECT_FALSE(
        lnw::suite::ProjectServices::CreateProjectDatabase(tmp.filePath("p.MDB"), ro, &error))
        << c.what;
    EXPECT_TRUE(error.contains(ro) && error.contains(c.reason))
        << c.what << ": " << error.toStdString();
    EXPECT_FALSE(QFile::exists(tmp.filePath("p.MDB"))) << c.what;
  }
}

} // namespace
} // namespace lnw::shell::test
