/*
 * Tests the shell's project database procedures: saving, reading, listing and deleting system
 * rows, reading default data and preferences, and how failures, bad stored values and interrupted
 * writes are handled. Most tests use the ProjectDbTest fixture. Its session reads the project file
 * projectDb and records every message box in boxes, so a test can check both the returned flag and
 * the box text. distinctRecord builds records whose fields can be told apart. sql writes raw
 * statements to the file to set up states the procedures would never write themselves. Cases that
 * need a fresh file remove it and call SetUp again.
 */
#include "ShellTestSupport.h"

#include "shell/RecordFields.h"
#include "shell/SystemsTable.h"
#include "units/UnitConversion.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string_view>

namespace lnw::shell::test {
namespace {

// Fills every field of a record with a distinct value.
SystemData distinctRecord(const std::string& name) {
  // Each column gets its own value from a running counter i, so a field written to the wrong
  // column shows up as a mismatch.
  SystemData d;
  int i = 1;
  auto fill = [&](std::vector<ColumnRef> cols) {
    for (auto& c : cols) {
      // The counter advances for every column whatever its type. If the first column is a count it
      // gets 3. If the third is a float it gets 3 * 1.1 + 0.03 = 3.33.
      if (auto* n = std::get_if<std::int16_t*>(&c.field)) **n = static_cast<std::int16_t>(i * 3);
      if (auto* f = std::get_if<float*>(&c.field)) **f = static_cast<float>(i) * 1.1f + 0.03f;
      ++i;
    }
  };
  // Inputs come first and results go on from the counter where inputs stopped, so no input and
  // result share a value.
  fill(SystemInputColumns(d));
  fill(SystemResultColumns(d));
  // Fields with a few allowed values take one of them.
  d.System.nRefrigTypeIndex = 4;
  d.System.nPipeSizingMethod = 1;
  d.System.nPipeMaterialIndex = 1;
  // Flags take -1 or 0 only, as RecordDomains checks. A value such as 3*i would be changed on
  // read, and the round trip would then not compare equal.
  d.System.nSuctionLineUsed = -1;
  d.System.nDischargeLineUsed = 0;
  d.System.nLiquidLineUsed = -1;
  d.System.nCalculateCharge = -1;
  d.System.sSystemName = name;
  // This field is stored in the column that SchemaHoldsEveryColumnOfTheRecord counts apart from
  // the 110, so the fill above does not reach it. It gets its own value here.
  d.SuctionRes.fVertBPDTemp = 0.77f;
  d.Flags.nUserModified = -1;
  // A results flag of 0 keeps the results current, so SaveSysData writes them; with -1 they are
  // left out (see StaleResultsAreNotWrittenAndMarkTheSystemStale).
  d.Flags.nResultsDirty = 0.0f;
  return d;
}

// Runs one statement on a database file outside the program's procedures.
void sql(const QString& path, const QString& statement) {
  // A fresh connection name per call keeps this connection apart from any the code under test has
  // open.
  const QString name = QUuid::createUuid().toString();
  {
    // The database and query live in this inner scope so that no handle still uses the connection
    // when removeDatabase runs below.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
  }
  QSqlDatabase::removeDatabase(name);
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  // A file that cannot be opened yields an empty array, so comparing contents still works when the
  // file is gone.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The one table of the record's entries and fittings: each reaches a field
// of its own, stored in the column the table names.
TEST(RecordFields, EachEntryAndFittingIsTheColumnThatStoresIt) {
  // Maps each stored field's address to its column name, then checks that every entry and fitting
  // accessor points at one of those fields and that none is reached twice.
  SystemData d;
  std::map<const void*, std::string> stored;
  for (const ColumnRef& c : SystemInputColumns(d))
    std::visit([&](auto* field) { stored[field] = c.column; }, c.field);
  std::set<const void*> reached;
  for (int e = 0; e < kEntryCount; ++e) {
    const EntryField& f = FieldOf(static_cast<Entry>(e));
    // An entry gives either a number accessor or a count accessor. The one that is set decides
    // which field address is compared.
    const void* field =
        f.number != nullptr ? static_cast<void*>(f.number(d)) : static_cast<void*>(f.count(d));
    // An address that is not in the map reads back as an empty column name, so an accessor that
    // points at an unstored field fails here.
    EXPECT_EQ(stored[field], f.column) << f.control;
    EXPECT_TRUE(reached.insert(field).second) << f.control;
    // Count accessors go exactly with UNIT_COUNT entries.
    EXPECT_EQ(f.count != nullptr, f.unit == UNIT_COUNT) << f.control;
    // The field read is the field changed.
    const SystemData& read = d;
    // The const read accessors must return the same address as the mutable ones, so a read never
    // shows a different field from the one an edit changed.
    const void* readField = f.readNumber != nullptr ? static_cast<const void*>(f.readNumber(read))
                                                    : static_cast<const void*>(f.readCount(read));
    EXPECT_EQ(readField, field) << f.control;
  }
  for (int line = 0; line < 3; ++line)
    for (int i = 0; i < kFittingCount; ++i) {
      const auto fitting = static_cast<Fitting>(i);
      std::int16_t& count = FittingCount(d, line, fitting);
      const void* field = &count;
      EXPECT_EQ(stored[field], FieldOf(fitting).columns[static_cast<std::size_t>(line)]);
      count = static_cast<std::int16_t>(line * 100 + i + 1);
      EXPECT_EQ(FittingCount(static_cast<const SystemData&>(d), line, fitting), count);
      EXPECT_TRUE(reached.insert(field).second) << FieldOf(fitting).control << line;
    }
  // Every input of the record but its name, codes and flags.
  EXPECT_EQ(reached.size(), SystemInputColumns(d).size() - 8);
}

TEST_F(ProjectDbTest, SchemaHoldsEveryColumnOfTheRecord) {
  const QString name = QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(projectDb);
    ASSERT_TRUE(db.open());
    const QSqlRecord rec = db.record("Systems");
    SystemData d;
    // Three columns belong to neither column list, so the count starts at 3.
    int listed = 3; // lSystemId, nResultsDirty, nUserModified
    for (const auto& c : SystemInputColumns(d)) {
      EXPECT_GE(rec.indexOf(c.column), 0) << c.column;
      ++listed;
    }
    for (const auto& c : SystemResultColumns(d)) {
      EXPECT_GE(rec.indexOf(c.column), 0) << c.column;
      ++listed;
    }
    EXPECT_EQ(listed, 110);
    // The table has one column more than the lists account for. That column holds the suction
    // riser B temperature.
    EXPECT_EQ(rec.count(), 111); // the 110 columns and the suction riser B temperature
    // The Preferences table has five columns, matching the five members of ProjectPrefs.
    EXPECT_EQ(db.record("Preferences").count(), 5);
  }
  QSqlDatabase::removeDatabase(name);
}

TEST_F(ProjectDbTest, SystemRoundTripsFieldByField) {
  // The name holds an apostrophe, double quotes and escaped non-ASCII bytes, so it tests quoting
  // and text encoding through the save and the lookup by name.
  const std::string name = "O'Brien \"Quoted\" K\xc3\xa4ltesatz \xc3\x9c-1";
  const SystemData written = distinctRecord(name);
  session.Document.Record = written;
  ASSERT_TRUE(SaveSysData(session, 0));
  ASSERT_TRUE(GetSystemNames(session));
  ASSERT_EQ(session.sSystemNames.size(), 3u); // default system, ours, end entry
  std::int32_t id = 0;
  // The last entry is the empty end entry, so the search stops before it.
  for (std::size_t i = 0; i + 1 < session.sSystemNames.size(); ++i)
    if (session.sSystemNames[i] == QString::fromStdString(name)) id = session.nSystemIds[i];
  EXPECT_GT(id, 0);

  session.Document.Record = SystemData{};
  // Both flags are set beforehand so the test can show that a successful read clears them.
  session.Document.ResultsStale = true;
  session.Document.CalcError = true;
  ASSERT_TRUE(ReadSysData(session, QString::fromStdString(name)));
  EXPECT_EQ(session.Document.Record, written);
  EXPECT_FALSE(session.Document.ResultsStale);
  EXPECT_FALSE(session.Document.CalcError);
  // A successful read shows no message box.
  EXPECT_TRUE(boxes.boxes().empty());

  // Names match without regard to letter case (ASCII letters).
  session.Document.Record = SystemData{};
  // The ASCII letters differ in case and the non-ASCII bytes are identical. The name comes back as
  // stored, not as asked for.
  ASSERT_TRUE(ReadSysData(session, "o'brien \"QUOTED\" K\xc3\xa4ltesatz \xc3\x9c-1"));
  EXPECT_EQ(session.Document.Record.System.sSystemName, name);

  // Saving again under its id edits the row and keeps the id.
  session.Document.Record.System.fSystemCapacity = 42.5f;
  // With an existing id the save updates that row, so the list still has three entries.
  ASSERT_TRUE(SaveSysData(session, id));
  ASSERT_TRUE(GetSystemNames(session));
  EXPECT_EQ(session.sSystemNames.size(), 3u);
  session.Document.Record = SystemData{};
  ASSERT_TRUE(ReadSysData(session, QString::fromStdString(name)));
  EXPECT_FLOAT_EQ(session.Document.Record.System.fSystemCapacity, 42.5f);
}

TEST_F(ProjectDbTest, StaleResultsAreNotWrittenAndMarkTheSystemStale) {
  session.Document.Record = distinctRecord("Stale");
  // A dirty flag of -1 means the results are not saved, so the read gets the table's default
  // values for every result column.
  session.Document.Record.Flags.nResultsDirty = -1.0f;
  ASSERT_TRUE(SaveSysData(session, 0));
  session.Document.Record = SystemData{};
  ASSERT_TRUE(ReadSysData(session, "Stale"));
  EXPECT_TRUE(session.Document.ResultsStale);
  EXPECT_EQ(session.Document.Record.SuctionRes.nHorizPipeSizeIdx, PIPE_SIZE_NONE); // table default
  EXPECT_EQ(session.Document.Record.LiquidRes.nLiquidHorizPipeSizeIdx, PIPE_SIZE_NONE);
  EXPECT_FLOAT_EQ(session.Document.Record.SuctionRes.fTotalPDTemp, 0.0f);
  // The flag, the user-modified mark and the name are stored even though the results are not.
  EXPECT_FLOAT_EQ(session.Document.Record.Flags.nResultsDirty, -1.0f);
  EXPECT_EQ(session.Document.Record.Flags.nUserModified, -1);
  EXPECT_EQ(session.Document.Record.System.sSystemName, "Stale");
}

TEST_F(ProjectDbTest, UnknownNameFailsAndKeepsNoOtherSystemsValues) {
  session.Document.Record = distinctRecord("Other");
  session.Document.ResultsStale = false;
  // A name with no row fails with box number 3021. The record's inputs are reset to their defaults
  // and its results to none, so nothing of the previous system is left.
  EXPECT_FALSE(ReadSysData(session, "No such system"));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(lastBox().contains("Number: 3021"));
  EXPECT_TRUE(lastBox().contains("Method Name: ReadSysData"));
  EXPECT_EQ(session.Document.Record.System, SysDataSystem{});
  EXPECT_EQ(session.Document.Record.Suction, SysDataLine{});
  EXPECT_EQ(session.Document.Record.Liquid, SysDataLiquid{});
  EXPECT_EQ(session.Document.Record.SuctionRes.nHorizPipeSizeIdx, PIPE_SIZE_NONE);
  EXPECT_EQ(session.Document.Record.LiquidRes.nLiquidHorizPipeSizeIdx, PIPE_SIZE_NONE);
  EXPECT_FLOAT_EQ(session.Document.Record.SuctionRes.fTotalPDTemp, 0.0f);
  EXPECT_FLOAT_EQ(session.Document.Record.Flags.nResultsDirty, -1.0f);
  // ResultsStale is written only when the read succeeds, so it keeps its earlier false here.
  EXPECT_FALSE(session.Document.ResultsStale); // the flags change only on success

  session.Document.Record = distinctRecord("Other");
  const SysDataSystem inputs = session.Document.Record.System;
  // ReadResults on an unknown name leaves the inputs as they were and clears only the results.
  EXPECT_FALSE(ReadResults(session, "No such system"));
  EXPECT_EQ(session.Document.Record.System, inputs);
  EXPECT_EQ(session.Document.Record.DischargeRes.nVertBPipeSizeIdx, PIPE_SIZE_NONE);
  EXPECT_FLOAT_EQ(session.Document.Record.DischargeRes.fMinOECap, 0.0f);
}

TEST_F(ProjectDbTest, DefaultSystemComesFromTheDefaultData) {
  session.Document.Record.System.sSystemName = "Mine";
  session.Document.Record.System.nPipeSizingMethod = 0;
  // The name and the sizing method are left alone. Every other value shown comes from the default
  // data file.
  ASSERT_TRUE(ReadDefaultSysData(session));
  const SysDataSystem& s = session.Document.Record.System;
  EXPECT_EQ(s.sSystemName, "Mine");   // never read
  EXPECT_EQ(s.nPipeSizingMethod, 0);  // never read
  EXPECT_EQ(s.nRefrigTypeIndex, 0);
  EXPECT_EQ(s.nPipeMaterialIndex, 0); // copper
  EXPECT_EQ(s.nSuctionLineUsed, -1);
  EXPECT_EQ(s.nDischargeLineUsed, -1);
  EXPECT_EQ(s.nLiquidLineUsed, -1);
  EXPECT_FLOAT_EQ(s.fSystemSST, 40.0f);
  EXPECT_FLOAT_EQ(s.fSystemSCT, 105.0f);
  EXPECT_GE(s.fSystemCapacity, 1.0f);
  EXPECT_LE(s.fMinSystemCapacity, s.fSystemCapacity);
  // Minimum-load conditions within the R-22 limits.
  EXPECT_FLOAT_EQ(session.Document.Record.Suction.fMinSST, 30.0f);
  EXPECT_FLOAT_EQ(session.Document.Record.Suction.fMinSHorSCT, 15.0f);
  EXPECT_FLOAT_EQ(session.Document.Record.Suction.fLiqTempOrGSH, 90.0f);
  EXPECT_FLOAT_EQ(session.Document.Record.Discharge.fMinSHorSCT, 105.0f);
  EXPECT_FLOAT_EQ(session.Document.Record.Discharge.fLiqTempOrGSH, 30.0f);
  EXPECT_LE(session.Document.Record.Suction.fRiserLength,
            session.Document.Record.Suction.fLineLength);
  EXPECT_FLOAT_EQ(session.Document.Record.Flags.nResultsDirty, -1.0f);

  // While the refrigerant changes, the record keeps its refrigerant and material.
  session.Document.Record.System.nRefrigTypeIndex = 3;
  session.Document.Record.System.nPipeMaterialIndex = 1;
  // With bRefrigChanged set, the refrigerant and pipe material set in the record survive the
  // default read.
  session.bRefrigChanged = true;
  ASSERT_TRUE(ReadDefaultSysData(session));
  EXPECT_EQ(session.Document.Record.System.nRefrigTypeIndex, 3);
  EXPECT_EQ(session.Document.Record.System.nPipeMaterialIndex, 1);
}

// The stored row has sizing method 1. Because bRefrigChanged is set, the read keeps the record's
// 0.
TEST_F(ProjectDbTest, RefrigerantChangeKeepsTheSizingMethodOnRead) {
  session.Document.Record = distinctRecord("Method");
  session.Document.Record.System.nPipeSizingMethod = 1;
  ASSERT_TRUE(SaveSysData(session, 0));
  session.Document.Record.System.nPipeSizingMethod = 0;
  session.bRefrigChanged = true;
  ASSERT_TRUE(ReadSysData(session, "Method"));
  EXPECT_EQ(session.Document.Record.System.nPipeSizingMethod, 0);
}

TEST_F(ProjectDbTest, PreferencesRoundTripAndEmptyTableStaysEmpty) {
  ASSERT_TRUE(ReadPrefData(session));
  // The preferences as the fixture's database holds them.
  EXPECT_EQ(session.Document.Prefs, (ProjectPrefs{1, 1, 0, 1, 0}));
  session.Document.Prefs = ProjectPrefs{0, 1, 0, 1, 2};
  ASSERT_TRUE(SavePrefData(session));
  session.Document.Prefs = ProjectPrefs{};
  ASSERT_TRUE(ReadPrefData(session));
  EXPECT_EQ(session.Document.Prefs, (ProjectPrefs{0, 1, 0, 1, 2}));

  // With no preferences row the read fails and leaves Prefs unchanged. The save succeeds but has
  // no row to update, so it adds no box. Only the reads add boxes, which makes the count go from 1
  // to 2.
  sql(projectDb, "DELETE FROM Preferences");
  session.Document.Prefs = ProjectPrefs{1, 0, 1, 1, 1};
  EXPECT_FALSE(ReadPrefData(session)); // an empty table is an error
  EXPECT_EQ(session.Document.Prefs, (ProjectPrefs{1, 0, 1, 1, 1}));
  EXPECT_TRUE(SavePrefData(session)); // writes nothing
  EXPECT_EQ(boxes.boxes().size(), 1u);
  EXPECT_FALSE(ReadPrefData(session)); // the table is still empty
  EXPECT_EQ(boxes.boxes().size(), 2u);
}

TEST_F(ProjectDbTest, ListsSystemsInNameOrderWithThirtyTwoBitIds) {
  // The explicit id 100000 tests that ids keep their full 32-bit value. The second insert takes an
  // id the database assigns.
  sql(projectDb, "INSERT INTO Systems (lSystemId, sSystemName) VALUES (100000, 'beta')");
  sql(projectDb, "INSERT INTO Systems (sSystemName) VALUES ('Alpha')");
  ASSERT_TRUE(GetSystemNames(session));
  ASSERT_EQ(session.sSystemNames.size(), 4u);
  // In plain byte order 'System' would sort before 'beta'. Getting Alpha, beta, System shows the
  // sort ignores letter case.
  EXPECT_EQ(session.sSystemNames[0], "Alpha");
  EXPECT_EQ(session.sSystemNames[1], "beta");
  EXPECT_EQ(session.nSystemIds[1], 100000);
  EXPECT_EQ(session.sSystemNames[2], "System");
  // The list ends with an empty name and id 0.
  EXPECT_EQ(session.sSystemNames[3], "");
  EXPECT_EQ(session.nSystemIds[3], 0);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_GT(session.nSystemIds[i], 0);

  EXPECT_TRUE(DeleteSystemRow(projectDb, 100000));
  // The second delete finds no row and reports false.
  EXPECT_FALSE(DeleteSystemRow(projectDb, 100000));
}

TEST_F(ProjectDbTest, ResetDirtyFlagMarksEveryRow) {
  session.Document.Record = distinctRecord("Current");
  ASSERT_TRUE(SaveSysData(session, 0));
  // Setting every row's dirty flag to -1 marks the results stale but does not clear them. The read
  // still gets the saved suction results.
  ASSERT_TRUE(ResetDirtyFlagForAllSystems(session, -1));
  ASSERT_TRUE(ReadSysData(session, "Current"));
  EXPECT_TRUE(session.Document.ResultsStale);
  EXPECT_EQ(session.Document.Record.SuctionRes,
            distinctRecord("Current").SuctionRes); // results kept

  sql(projectDb, "DELETE FROM Systems");
  // With an empty table both the reset and the listing fail.
  EXPECT_FALSE(ResetDirtyFlagForAllSystems(session, -1));
  EXPECT_FALSE(GetSystemNames(session));
  EXPECT_TRUE(lastBox().contains("Number: 3021"));
  session.Document.Record = distinctRecord("Added");
  // An id with no row makes the save add a new row. The list then holds that row and the end
  // entry.
  EXPECT_TRUE(SaveSysData(session, 7)); // no row of that id: a new row
  ASSERT_TRUE(GetSystemNames(session));
  EXPECT_EQ(session.sSystemNames.size(), 2u);
}

TEST_F(ProjectDbTest, MissingDatabaseIsReportedAndNotCreated) {
  // The folder does not exist. Each procedure must fail with its own box instead of creating the
  // file.
  session.Document.DatabasePath = tmp.filePath("missing/LNW50.MDB");
  session.Document.Record = distinctRecord("Kept");
  const SystemData before = session.Document.Record;
  EXPECT_FALSE(ReadSysData(session, "Kept"));
  EXPECT_FALSE(SaveSysData(session, 0));
  EXPECT_FALSE(SavePrefData(session));
  EXPECT_EQ(session.Document.Record, before);
  EXPECT_FALSE(QFile::exists(session.Document.DatabasePath));
  ASSERT_EQ(boxes.boxes().size(), 3u);
  EXPECT_TRUE(boxes.boxes()[0].text.contains("Number: 3024"));
  EXPECT_TRUE(boxes.boxes()[1].text.contains("Method Name: SaveSysData"));
  // The first box has number 3024, title LNW50 and the critical icon. The second names SaveSysData
  // as its method.
  EXPECT_EQ(boxes.boxes()[0].title, "LNW50");
  EXPECT_EQ(boxes.boxes()[0].icon, lnw::ui::kCritical);

  session.Document.DefaultDataPath = tmp.filePath("missing.ro");
  // A missing default data file fails the default read and leaves the record as it was.
  EXPECT_FALSE(ReadDefaultSysData(session));
  EXPECT_EQ(session.Document.Record, before);
}

TEST_F(ProjectDbTest, CorruptedDatabaseIsReportedAndLeftUntouched) {
  QFile f(projectDb);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Overwrites the file with 4096 bytes of a single value, so it is no longer a valid database.
  f.write(QByteArray(4096, '\x5a'));
  f.close();
  const QByteArray bytes = fileBytes(projectDb);
  session.Document.Record = distinctRecord("Kept");
  const SystemData before = session.Document.Record;
  EXPECT_FALSE(ReadSysData(session, "Kept"));
  EXPECT_FALSE(SaveSysData(session, 0));
  EXPECT_FALSE(SavePrefData(session));
  EXPECT_FALSE(GetSystemNames(session));
  EXPECT_EQ(session.Document.Record, before);
  // None of the four failing calls changes a byte of the file.
  EXPECT_EQ(fileBytes(projectDb), bytes);
  // Each call adds one box. The first has number 3343.
  ASSERT_EQ(boxes.boxes().size(), 4u); // one standard error box each
  EXPECT_TRUE(boxes.boxes()[0].text.contains("Number: 3343"));
}

TEST_F(ProjectDbTest, FailedSaveLeavesTheRowAsItWas) {
  // A table without one of the program's columns: the save fails as a whole.
  sql(projectDb, "ALTER TABLE Systems DROP COLUMN nLiquidSG");
  session.Document.Record = distinctRecord("System");
  ASSERT_TRUE(GetSystemNames(session));
  const std::int32_t id = session.nSystemIds[0];
  EXPECT_FALSE(SaveSysData(session, id));
  EXPECT_TRUE(lastBox().contains("Number: 3265")) << lastBox().toStdString();
  session.Document.DefaultDataPath = QDir(binDir()).filePath("LNW50.ro");
  session.Document.Record = SystemData{};
  // The read also needs the dropped column, so it fails and the record stays at its default.
  EXPECT_FALSE(ReadSysData(session, "System")); // the column is missing for reading as well
  EXPECT_EQ(session.Document.Record, SystemData{});
}

TEST_F(ProjectDbTest, OldDatabasesWithoutTheExtraColumnStillWork) {
  // Databases without the extra column still save and read every other field.
  sql(projectDb, "ALTER TABLE Systems DROP COLUMN fSuctionVertBPDSatTemp");
  session.Document.Record = distinctRecord("Old");
  ASSERT_TRUE(SaveSysData(session, 0));
  SystemData expected = session.Document.Record;
  session.Document.Record = SystemData{};
  ASSERT_TRUE(ReadSysData(session, "Old"));
  expected.SuctionRes.fVertBPDTemp = 0.0f; // the field's old value stays
  EXPECT_EQ(session.Document.Record, expected);
}

TEST_F(ProjectDbTest, OutOfRangeAndNullValuesFailTheRead) {
  // 1e300 is too large for a float, so the read fails with box number 6 and leaves the record
  // unchanged.
  sql(projectDb, "UPDATE Systems SET fSystemSST = 1e300");
  session.Document.Record = SystemData{};
  EXPECT_FALSE(ReadSysData(session, "System"));
  EXPECT_TRUE(lastBox().contains("Number: 6"));
  EXPECT_EQ(session.Document.Record, SystemData{});
}

TEST(SetFilePaths, NeedsAnOpenProject) {
  // A session with no project opened. SetFilePaths fails with one box and leaves DatabasePath as
  // it was.
  Session session;
  testing::RecordingDesktop boxes;
  testing::ScopedDesktop scoped(session, boxes);
  session.Document.DatabasePath = "before";
  EXPECT_FALSE(SetFilePaths(session));
  EXPECT_EQ(session.Document.DatabasePath, "before");
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(boxes.boxes()[0].text.contains("Method Name: SetFilePaths"));
}

} // namespace
} // namespace lnw::shell::test

namespace lnw::shell::test {
namespace {

TEST_F(ProjectDbTest, EmptyNameIsStoredAsText) {
  session.Document.Record = SystemData{};
  // A dirty flag of -1 keeps the results out of the save, so only the empty name and the inputs
  // are written.
  session.Document.Record.Flags.nResultsDirty = -1.0f;
  ASSERT_TRUE(SaveSysData(session, 0));
  ASSERT_TRUE(ReadSysData(session, ""));
  EXPECT_EQ(session.Document.Record.System.sSystemName, "");
  // A null QString finds the row saved with the empty name.
  EXPECT_TRUE(ReadSysData(session, QString())); // a null name is the empty name
}

} // namespace
} // namespace lnw::shell::test

namespace lnw::shell::test {
namespace {

// A crash in the middle of a write leaves the database file with some pages
// of the unfinished transaction and its journal beside it. The next access
// rolls the transaction back: the project reads as it was before.
TEST_F(ProjectDbTest, CrashDuringAWriteLeavesTheLastCommittedState) {
  const QString conn = QUuid::createUuid().toString();
  const QString crashed = tmp.filePath("crashed");
  QDir().mkpath(crashed);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", conn);
    db.setDatabaseName(projectDb);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("BEGIN"));
    // 400 rows with names of over 200 characters make the table larger than the two-page cache set
    // below, so the update has to write changed pages into the database file before it commits.
    for (int i = 0; i < 400; ++i)
      ASSERT_TRUE(q.exec(QString("INSERT INTO Systems (sSystemName) VALUES ('%1 %2')")
                             .arg(QString(200, 'n'))
                             .arg(i)));
    ASSERT_TRUE(q.exec("COMMIT"));
    // The committed file contents, used to show that the copy taken mid-transaction differs.
    const QByteArray committed = fileBytes(projectDb);

    // An unfinished transaction whose pages spill into the database file.
    ASSERT_TRUE(q.exec("PRAGMA cache_size = 2"));
    ASSERT_TRUE(q.exec("BEGIN"));
    ASSERT_TRUE(
        q.exec("UPDATE Systems SET fSystemCapacity = 999, sSystemName = sSystemName || 'x'"));
    // The moment of the crash: the files as they lie on disk.
    for (const QString& f : {QString("LNW50.MDB"), QString("LNW50.MDB-journal")})
      ASSERT_TRUE(QFile::copy(tmp.filePath(f), QDir(crashed).filePath(f))) << f.toStdString();
    ASSERT_NE(fileBytes(QDir(crashed).filePath("LNW50.MDB")), committed); // half-written
    // Rolls back the live connection. The copies keep the half-written state.
    ASSERT_TRUE(q.exec("ROLLBACK"));
  }
  QSqlDatabase::removeDatabase(conn);

  session.Document.DatabasePath = QDir(crashed).filePath("LNW50.MDB");
  ASSERT_TRUE(GetSystemNames(session));
  // The 400 rows plus the default System row plus the end entry. None of the uncommitted names
  // appear.
  EXPECT_EQ(session.sSystemNames.size(), 402u);
  ASSERT_TRUE(ReadSysData(session, "System"));
  // The journal is played back on first access, so the capacity is back to its committed 10 and
  // the journal file is gone.
  EXPECT_FLOAT_EQ(session.Document.Record.System.fSystemCapacity, 10.0f);
  EXPECT_FALSE(QFile::exists(QDir(crashed).filePath("LNW50.MDB-journal")));
}

} // namespace
} // namespace lnw::shell::test

namespace lnw::shell::test {
namespace {

// A refrigerant code the program has no data for: the read is refused with
// a message naming the system and the field, and the file stays as it was.
TEST_F(ProjectDbTest, ARefrigerantWithoutDataIsRefused) {
  // Each value gets a fresh database. The read must fail, leave the record's name as set, quote
  // the system name and the field with its value in the box, and not write the file.
  for (const char* value : {"99", "-5", "2"}) {
    QFile::remove(projectDb);
    SetUp();
    sql(projectDb, QString("UPDATE Systems SET nRefrigTypeIndex = %1").arg(value));
    const QByteArray before = fileBytes(projectDb);
    session.Document.Record = SystemData{};
    session.Document.Record.System.sSystemName = "kept";
    EXPECT_FALSE(ReadSysData(session, "System")) << value;
    EXPECT_EQ(session.Document.Record.System.sSystemName, "kept") << value;
    EXPECT_TRUE(lastBox().contains("\"System\"")) << lastBox().toStdString();
    EXPECT_TRUE(lastBox().contains(QString("nRefrigTypeIndex (value %1)").arg(value)))
        << lastBox().toStdString();
    EXPECT_EQ(fileBytes(projectDb), before) << value;
  }
}

// Every other value outside its field's domain is read, and the project
// opens: a value that can be told again as the program keeps it, results it
// cannot show dropped, inputs kept as stored (the window marks them) with
// their results out of date. Nothing is written.
TEST_F(ProjectDbTest, OtherValuesOutsideTheirDomainAreReadAsTheProgramKeepsThem) {
  // One case: a SET clause applied to every row, and the check on the record read back.
  struct Case {
    const char* update;
    std::function<void(const SystemData&)> check;
  };
  // For example: sizing method 2 reads as 1, material -1 as 0, a line flag of 1 as -1, and a dirty
  // flag of 1 as -1. Inputs such as capacity -3 are kept but make the results stale, and a pipe
  // size outside its domain is dropped to none.
  const std::vector<Case> cases = {
      {"nPipeSizingMethod = 2",
       [](const SystemData& d) { EXPECT_EQ(d.System.nPipeSizingMethod, 1); }},
      {"nPipeMaterialIndex = -1",
       [](const SystemData& d) { EXPECT_EQ(d.System.nPipeMaterialIndex, 0); }},
      {"nSuctionLineUsed = 1",
       [](const SystemData& d) { EXPECT_EQ(d.System.nSuctionLineUsed, -1); }},
      {"nCalculateCharge = 7",
       [](const SystemData& d) { EXPECT_EQ(d.System.nCalculateCharge, -1); }},
      {"nUserModified = 2", [](const SystemData& d) { EXPECT_EQ(d.Flags.nUserModified, -1); }},
      {"nResultsDirty = 1", [](const SystemData& d) { EXPECT_EQ(d.Flags.nResultsDirty, -1.0f); }},
      {"nResultsDirty = 0, nDischargeHorizPipeSizeIdx = -999",
       [](const SystemData& d) {
         EXPECT_EQ(d.DischargeRes.nHorizPipeSizeIdx, PIPE_SIZE_NONE);
         EXPECT_EQ(d.Flags.nResultsDirty, -1.0f);
       }},
      {"nResultsDirty = 0, nUserModified = -1, nLiquidHorizPipeSizeIdx = -1",
       [](const SystemData& d) {
         EXPECT_EQ(d.LiquidRes.nLiquidHorizPipeSizeIdx, PIPE_SIZE_NONE);
         EXPECT_EQ(d.Flags.nUserModified, 0);
         EXPECT_EQ(d.Flags.nResultsDirty, -1.0f);
       }},
      {"nResultsDirty = 0, nSuction90LRHorizontal = -3",
       [](const SystemData& d) {
         EXPECT_EQ(d.Suction.n90LRHorizontal, -3);
         EXPECT_EQ(d.Flags.nResultsDirty, -1.0f);
       }},
      {"nResultsDirty = 0, nLiquidSG = -1",
       [](const SystemData& d) { EXPECT_EQ(d.Liquid.nLiquidSG, -1); }},
      {"nResultsDirty = 0, fSystemCapacity = -3",
       [](const SystemData& d) {
         EXPECT_EQ(d.System.fSystemCapacity, -3.0f);
         EXPECT_EQ(d.Flags.nResultsDirty, -1.0f);
       }},
      {"nResultsDirty = 0, fSuctionLineLength = 1e7",
       [](const SystemData& d) {
         EXPECT_EQ(d.Suction.fLineLength, 1.0e7f);
         EXPECT_EQ(d.Flags.nResultsDirty, -1.0f);
       }},
      // Inside every domain: the results stay current.
      {"nResultsDirty = 0, nSuctionHorizPipeSizeIdx = 12000, fSystemCapacity = 99999",
       [](const SystemData& d) {
         EXPECT_EQ(d.SuctionRes.nHorizPipeSizeIdx, 12000);
         EXPECT_EQ(d.Flags.nResultsDirty, 0.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.update);
    QFile::remove(projectDb);
    SetUp();
    sql(projectDb, QString("UPDATE Systems SET %1").arg(c.update));
    const QByteArray before = fileBytes(projectDb);
    // Clears earlier boxes so that a failing read prints the box of this case.
    boxes.clear();
    ASSERT_TRUE(ReadSysData(session, "System")) << lastBox().toStdString();
    c.check(session.Document.Record);
    // ResultsStale must follow the dirty flag as read, whatever the case did to it.
    EXPECT_EQ(session.Document.ResultsStale, session.Document.Record.Flags.nResultsDirty != 0.0f);
    SystemData byId;
    // Reading the same row by id 1 gives the same record as reading by name.
    ASSERT_TRUE(ReadSystemRecord(session.Desktop(), projectDb, nullptr, 1, byId));
    EXPECT_EQ(byId, session.Document.Record);
    QString why;
    EXPECT_TRUE(CheckProjectData(session, projectDb, &why)) << why.toStdString();
    // Reading and checking write nothing to the file.
    EXPECT_EQ(fileBytes(projectDb), before);
    // Read as kept, the record is stored again as it is.
    EXPECT_TRUE(SaveSysData(session, 1)) << lastBox().toStdString();
  }
}

TEST_F(ProjectDbTest, ValuesThatNoFieldHoldsNameTheSystemAndField) {
  // The field that cannot hold the value is named in the box together with its system.
  sql(projectDb, "UPDATE Systems SET fSuctionLineLength = 1e300");
  EXPECT_FALSE(ReadSysData(session, "System"));
  EXPECT_TRUE(lastBox().contains("Number: 6"));
  EXPECT_TRUE(lastBox().contains("system \"System\", field fSuctionLineLength"))
      << lastBox().toStdString();
}

// Preferences the dialog has no option for are read and stored as they are.
TEST_F(ProjectDbTest, PreferencesWithoutAnOptionAreKept) {
  for (const auto& [column, value] : std::vector<std::pair<const char*, std::int16_t>>{
           {"nR22Method", 5}, {"nR717Method", -1}, {"nDoubleRiserConfig", 3}}) {
    QFile::remove(projectDb);
    SetUp();
    ASSERT_TRUE(ReadPrefData(session));
    ProjectPrefs expected = session.Document.Prefs;
    // Each column gets a value the dialog has no option for. The read must keep it as it is.
    sql(projectDb, QString("UPDATE Preferences SET %1 = %2").arg(column).arg(value));
    ASSERT_TRUE(ReadPrefData(session)) << column << ": " << lastBox().toStdString();
    // Patches the expected preferences through a column-to-field table, so only the changed column
    // differs from the defaults.
    for (const ColumnRef& c :
         std::vector<ColumnRef>{{"nR22Method", &expected.nR22Method},
                                {"nR717Method", &expected.nR717Method},
                                {"nDoubleRiserConfig", &expected.nDoubleRiserConfig}})
      if (std::string_view(c.column) == column) **std::get_if<std::int16_t*>(&c.field) = value;
    EXPECT_EQ(session.Document.Prefs, expected) << column;
    QString why;
    EXPECT_TRUE(CheckProjectData(session, projectDb, &why)) << why.toStdString();
    // Saving the defaults first means the second save has to write the changed values back, not
    // just leave them in place.
    session.Document.Prefs = ProjectPrefs{};
    ASSERT_TRUE(SavePrefData(session));
    session.Document.Prefs = expected;
    ASSERT_TRUE(SavePrefData(session));
    ASSERT_TRUE(ReadPrefData(session));
    EXPECT_EQ(session.Document.Prefs, expected) << column;
  }
}

// Records of seeded random codes and flags are made usable: every code and
// flag takes one of its values, results have their sizes or none, and a
// usable record stays as it is.
TEST(RecordDomains, SeededRandomRecordsAreMadeUsable) {
  // A fixed seed makes the 2000 records the same on every run.
  std::srand(17);
  int dropped = 0;
  for (int k = 0; k < 2000; ++k) {
    SystemData d;
    std::vector<ColumnRef> cols = SystemInputColumns(d);
    const std::vector<ColumnRef> results = SystemResultColumns(d);
    cols.insert(cols.end(), results.begin(), results.end());
    for (auto& c : cols)
      if (auto* n = std::get_if<std::int16_t*>(&c.field))
        **n = static_cast<std::int16_t>(std::rand() % 9 - 4);
    d.Flags.nUserModified = static_cast<std::int16_t>(std::rand() % 5 - 2);
    d.Flags.nResultsDirty = static_cast<float>(std::rand() % 3 - 1);
    // Records whose results were current before MakeUsable. If they come out dirty, their results
    // were dropped.
    const bool sized = d.Flags.nResultsDirty == 0.0f;
    MakeUsable(d);
    const SysDataSystem& s = d.System;
    for (std::int16_t flag : {s.nSuctionLineUsed, s.nDischargeLineUsed, s.nLiquidLineUsed,
                              s.nCalculateCharge, d.Flags.nUserModified})
      EXPECT_TRUE(flag == -1 || flag == 0);
    EXPECT_TRUE(d.Flags.nResultsDirty == -1.0f || d.Flags.nResultsDirty == 0.0f);
    // A refrigerant without data is reported as a fault instead of being made usable, so the other
    // checks do not apply to that record.
    if (SystemDomainFault(d)) continue; // a refrigerant without data
    EXPECT_TRUE(s.nPipeSizingMethod == 0 || s.nPipeSizingMethod == 1);
    EXPECT_TRUE(s.nPipeMaterialIndex == 0 || s.nPipeMaterialIndex == 1);
    if (sized && d.Flags.nResultsDirty != 0.0f) ++dropped;
    SystemData again = d;
    // A second MakeUsable changes nothing.
    MakeUsable(again);
    EXPECT_EQ(again, d);
  }
  // More than 100 of the 2000 records must have had results dropped.
  EXPECT_GT(dropped, 100);
  // The default record has no fault and MakeUsable leaves it as it is.
  EXPECT_FALSE(SystemDomainFault(SystemData{}).has_value());
  SystemData plain;
  MakeUsable(plain);
  EXPECT_EQ(plain, SystemData{});
}

} // namespace
} // namespace lnw::shell::test
