#include "shell/modMain.h"

#include "project/ProjectCommands.h"
#include "project/SystemNames.h"
#include "resources/CResource.h"
#include "shell/ErrorHandler.h"
#include "shell/Session.h"
#include "shell/SystemsTable.h"
#include "suite/ProjectServices.h"
#include "units/UnitConversion.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <cmath>
#include <limits>
#include <map>

namespace lnw::shell {

namespace {

const char* const kModule = "modMain";

// Database errors with the numbers the program has always reported.
constexpr std::int32_t kErrNoCurrentRecord = 3021;
constexpr std::int32_t kErrFileNotFound = 3024;
constexpr std::int32_t kErrNoSuchTable = 3078;
constexpr std::int32_t kErrLocked = 3218;
constexpr std::int32_t kErrItemNotFound = 3265;
constexpr std::int32_t kErrDiskFull = 3035;
constexpr std::int32_t kErrNotADatabase = 3343;
constexpr std::int32_t kErrDatabase = 3000;
constexpr std::int32_t kErrInvalidNull = 94;
constexpr std::int32_t kErrObjectNotSet = 91;
constexpr std::int32_t kErrTypeMismatch = 13;

lnw::Error sqlError(const QSqlError& e) {
  const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
  const std::string d = text.toStdString();
  const int code = e.nativeErrorCode().toInt() & 0xFF;
  if (text.contains("no such table", Qt::CaseInsensitive))
    return lnw::Error(kErrNoSuchTable, "DAO.Database", d);
  if (text.contains("no such column", Qt::CaseInsensitive) ||
      text.contains("has no column", Qt::CaseInsensitive))
    return lnw::Error(kErrItemNotFound, "DAO.Fields", d);
  switch (code) {
  case 5: // busy
  case 6: // locked
  case 8: // read-only
    return lnw::Error(kErrLocked, "DAO.Recordset", d);
  case 11: // corrupt
  case 26: // not a database
    return lnw::Error(kErrNotADatabase, "DAO.Workspace", d);
  case 13: // full
    return lnw::Error(kErrDiskFull, "DAO.Recordset", d);
  default:
    return lnw::Error(kErrDatabase, "DAO.Database", d);
  }
}

void exec(QSqlQuery& q, const QString& sql) {
  if (!q.exec(sql)) throw sqlError(q.lastError());
}

void prepare(QSqlQuery& q, const QString& sql) {
  if (!q.prepare(sql)) throw sqlError(q.lastError());
}

void execPrepared(QSqlQuery& q) {
  if (!q.exec()) throw sqlError(q.lastError());
}

lnw::Error noCurrentRecord() {
  return lnw::Error(kErrNoCurrentRecord, "DAO.Recordset", "No current record.");
}

// An empty table where the program needs a row.
lnw::Error emptyTable(const char* table) {
  return lnw::Error(kErrNoCurrentRecord, "DAO.Recordset",
                    std::string("No current record: the table ") + table + " holds no row.");
}

lnw::Error typeMismatch() {
  return lnw::Error(kErrTypeMismatch, kDefaultErrorSource, "Type mismatch");
}

// Reads one column of the current row into a field. The stored value must be
// of the field's kind exactly: text for a text, a number for a number, a
// whole number for an integer; it is never converted from another kind (a
// text such as ' 12 ', a blob, 0.6 for an integer).
void readField(const QSqlQuery& q, const QSqlRecord& rec, const char* column, FieldRef field) {
  const int i = rec.indexOf(QString::fromLatin1(column));
  if (i < 0)
    throw lnw::Error(kErrItemNotFound, "DAO.Fields",
                     std::string("Item not found in this collection: ") + column);
  const QVariant v = q.value(i);
  if (v.isNull()) throw lnw::Error(kErrInvalidNull, kDefaultErrorSource, "Invalid use of Null");
  const int type = v.metaType().id();
  if (auto* s = std::get_if<std::string*>(&field)) {
    if (type != QMetaType::QString) throw typeMismatch();
    **s = v.toString().toStdString();
    return;
  }
  const bool number = type == QMetaType::LongLong || type == QMetaType::Int ||
                      type == QMetaType::ULongLong || type == QMetaType::UInt ||
                      type == QMetaType::Double;
  if (!number) throw typeMismatch();
  const double d = v.toDouble();
  if (auto* n = std::get_if<std::int16_t*>(&field)) {
    if (std::isfinite(d) && d != std::trunc(d)) throw typeMismatch();
    **n = lnw::checked::toInt16(d, kDefaultErrorSource);
  } else {
    **std::get_if<float*>(&field) = lnw::checked::toFloat(d, kDefaultErrorSource);
  }
}

// A text of the resource database, or the English text where there is none.
QString text(const lnw::CResource* res, std::int32_t id, const char* english) {
  const QString t = res != nullptr ? res->GetString(id) : QString();
  return t.isEmpty() || t == QLatin1String(lnw::CResource::kMissingText)
             ? QString::fromUtf8(english)
             : t;
}

QString faultText(const DomainFault& f) {
  return QString::fromStdString(f.column) + " (value " + QString::number(f.value) + ")";
}

// A system's value that the program cannot use, in the message `id` (whose
// fallback is `fallback`) naming the system and the field: the record is
// refused before any of it reaches the program or the database, so nothing
// wrong can be computed or saved.
lnw::Error systemFieldFault(const lnw::CResource* res, std::int32_t id, const char* fallback,
                            const QString& system, const DomainFault& f) {
  const QString t = lnw::CResource::ReplaceTopicText(text(res, id, fallback), system, faultText(f));
  return lnw::Error(kAppErrorBase, kDefaultErrorSource, t.toStdString());
}

lnw::Error systemOutOfDomain(const lnw::CResource* res, const QString& system,
                             const DomainFault& f) {
  return systemFieldFault(res, 844,
                          "The system \"<TOPIC_TEXT>\" cannot be loaded: its field <TOPIC_TEXT2> "
                          "holds a value that the program cannot use.",
                          system, f);
}

lnw::Error systemNotStorable(const lnw::CResource* res, const QString& system,
                             const DomainFault& f) {
  return systemFieldFault(res, 846,
                          "The system \"<TOPIC_TEXT>\" cannot be saved: its field <TOPIC_TEXT2> "
                          "holds a value that the program cannot use.",
                          system, f);
}

// readField whose failure names where the value lies and its column.
void readNamedField(const QSqlQuery& q, const QSqlRecord& rec, const char* column, FieldRef field,
                    const std::string& where) {
  try {
    readField(q, rec, column, field);
  } catch (const lnw::Error& e) {
    throw lnw::Error(e.number(), e.source(),
                     e.description() + " (" + where + ", field " + column + ")");
  }
}

// readField for a system's row: a failure names the system and the column.
void readSystemField(const QSqlQuery& q, const QSqlRecord& rec, const char* column, FieldRef field,
                     const QString& system) {
  readNamedField(q, rec, column, field, "system \"" + system.toStdString() + "\"");
}

QVariant fieldValue(const FieldRef& field) {
  // An empty text is stored as an empty text, never as Null.
  if (auto* s = std::get_if<std::string*>(&field))
    return (*s)->empty() ? QStringLiteral("") : QString::fromStdString(**s);
  if (auto* n = std::get_if<std::int16_t*>(&field)) return static_cast<int>(**n);
  return static_cast<double>(**std::get_if<float*>(&field));
}

bool hasColumn(const QSqlRecord& rec, const char* column) {
  return rec.indexOf(QString::fromLatin1(column)) >= 0;
}

// Reads the results, nResultsDirty and nUserModified of the current row.
void readResults(const QSqlQuery& q, const QSqlRecord& rec, SystemData& d, const QString& system) {
  for (const ColumnRef& c : SystemResultColumns(d))
    readSystemField(q, rec, c.column, c.field, system);
  if (hasColumn(rec, kSuctionVertBSatTempColumn))
    readSystemField(q, rec, kSuctionVertBSatTempColumn, &d.SuctionRes.fVertBPDTemp, system);
  std::int16_t dirty = 0;
  readSystemField(q, rec, "nResultsDirty", &dirty, system);
  d.Flags.nResultsDirty = static_cast<float>(dirty);
  readSystemField(q, rec, "nUserModified", &d.Flags.nUserModified, system);
}

// Selects the row of a system name (compared without regard to letter case,
// as the column's collation does); false when there is none.
bool selectByName(QSqlQuery& q, const QString& name) {
  q.setForwardOnly(true);
  prepare(q, "SELECT * FROM Systems WHERE sSystemName = ? ORDER BY rowid LIMIT 1");
  q.addBindValue(name.isNull() ? QStringLiteral("") : name);
  execPrepared(q);
  return q.next();
}

lnw::Error systemNotFound(const QString& name) {
  return lnw::Error(kErrNoCurrentRecord, "DAO.Recordset",
                    "The system \"" + name.toStdString() +
                        "\" was not found in the project database.");
}

// The record of a system that could not be read: no inputs, no pipe sizes,
// results out of date.
SystemData emptyRecord() {
  SystemData d;
  project::ClearResults(d);
  return d;
}

QSqlDatabase db(const DbAccess& a) { return QSqlDatabase::database(a.connectionName(), false); }

// The inputs and results of the current row into d (the sizing method only
// when readMethod), then the check of their domains.
void readSystemRow(const lnw::CResource* res, const QSqlQuery& q, SystemData& d,
                   const QString& system, bool readMethod) {
  const QSqlRecord rec = q.record();
  for (const ColumnRef& c : SystemInputColumns(d)) {
    if (!readMethod && std::string_view(c.column) == "nPipeSizingMethod") continue;
    readSystemField(q, rec, c.column, c.field, system);
  }
  readResults(q, rec, d, system);
  if (const auto fault = SystemDomainFault(d))
    throw systemOutOfDomain(res, QString::fromStdString(d.System.sSystemName), *fault);
  MakeUsable(d);
}

// The names and ids of every system in name order; an empty table is an
// error.
void listSystems(const DbAccess& a, std::vector<QString>& names, std::vector<std::int32_t>& ids) {
  QSqlQuery q(db(a));
  q.setForwardOnly(true);
  exec(q, "SELECT sSystemName, lSystemId FROM Systems ORDER BY sSystemName, lSystemId");
  const QSqlRecord rec = q.record();
  while (q.next()) {
    std::string name;
    readNamedField(q, rec, "sSystemName", &name, "system list");
    const QVariant id = q.value(1);
    if (id.isNull() || id.metaType().id() != QMetaType::LongLong)
      throw lnw::Error(kErrTypeMismatch, kDefaultErrorSource,
                       "Type mismatch (system list, field lSystemId)");
    names.push_back(QString::fromStdString(name));
    ids.push_back(lnw::checked::toInt32(id.toDouble(), kDefaultErrorSource));
  }
  if (names.empty()) throw emptyTable("Systems");
}

std::vector<ColumnRef> prefColumns(ProjectPrefs& p) {
  return {{"nDoubleRiserConfig", &p.nDoubleRiserConfig},
          {"nR22Method", &p.nR22Method},
          {"nR134aMethod", &p.nR134aMethod},
          {"nR410aMethod", &p.nR410aMethod},
          {"nR717Method", &p.nR717Method}};
}

// The Preferences row into p; an empty table is an error. A value the
// preferences dialog offers no option for is kept as it is (the sizing
// methods feed no calculation; a double riser arrangement the engine does
// not know stops the calculation until another is chosen).
void readPreferences(const DbAccess& a, ProjectPrefs& p) {
  QSqlQuery q(db(a));
  q.setForwardOnly(true);
  exec(q, "SELECT * FROM Preferences ORDER BY rowid LIMIT 1");
  if (!q.next()) throw emptyTable("Preferences");
  const QSqlRecord rec = q.record();
  for (const ColumnRef& c : prefColumns(p))
    readNamedField(q, rec, c.column, c.field, "preferences");
}

// The row of a system id into out, all or nothing.
void readSystemById(const lnw::CResource* res, const QString& dbPath, std::int32_t id,
                    SystemData& out);

// The record into the row of that id, or into a new row without an id or
// when no row has it; the row's id.
std::int32_t saveSystemRow(const lnw::CResource* res, const QString& dbPath,
                           std::optional<std::int32_t> systemId, const SystemData& record);

// The preferences into the first Preferences row; an empty table is left
// empty.
void savePreferences(const QString& dbPath, const ProjectPrefs& prefs);

// The default system's inputs into out (the refrigerant and pipe material
// only when keepRefrigerant is false).
void readDefaultRow(const QString& defaultDbPath, SystemData& out, bool keepRefrigerant);

// Writes value into nResultsDirty of every row, in one transaction.
void markResults(const QString& dbPath, std::int16_t value);

// No two systems of the list may have the same name by the rule of typed
// names.
void checkNames(const lnw::CResource* res, const std::vector<QString>& names) {
  std::map<QString, QString> seen;
  for (const QString& name : names) {
    const auto [it, added] = seen.emplace(project::NameKey(name), name);
    if (added) continue;
    const QString t = lnw::CResource::ReplaceTopicText(
        text(res, 852,
             "The systems \"<TOPIC_TEXT>\" and \"<TOPIC_TEXT2>\" have the same name. Names of "
             "systems must differ in more than letter case and surrounding blanks."),
        it->second, name);
    throw lnw::Error(kAppErrorBase, kDefaultErrorSource, t.toStdString());
  }
}

} // namespace

DbAccess::DbAccess(const QString& path, Mode mode) {
  if (path.isEmpty() || !QFileInfo(path).isFile())
    throw lnw::Error(kErrFileNotFound, "DAO.Workspace",
                     "Could not find file '" + path.toStdString() + "'.");
  m_name = "lnw_db_" + QUuid::createUuid().toString(QUuid::Id128);
  QString failure;
  QSqlError error;
  {
    QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", m_name);
    d.setDatabaseName(path);
    d.setConnectOptions(mode == ReadOnly ? "QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"
                                         : "QSQLITE_BUSY_TIMEOUT=3000");
    if (!d.open()) {
      error = d.lastError();
    } else {
      // SQLite reads lazily: a damaged file shows on the first query.
      QSqlQuery q(d);
      if (!q.exec("SELECT count(*) FROM sqlite_master")) error = q.lastError();
      if (error.isValid()) {
        q.finish();
        d.close();
      }
    }
  }
  if (error.isValid()) {
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
    throw sqlError(error);
  }
}

DbAccess::~DbAccess() {
  if (m_name.isEmpty()) return;
  {
    QSqlDatabase d = QSqlDatabase::database(m_name, false);
    if (m_inTransaction) d.rollback();
    d.close();
  }
  QSqlDatabase::removeDatabase(m_name);
}

void DbAccess::begin() {
  QSqlQuery q(QSqlDatabase::database(m_name, false));
  exec(q, "BEGIN IMMEDIATE");
  m_inTransaction = true;
}

void DbAccess::commit() {
  QSqlQuery q(QSqlDatabase::database(m_name, false));
  exec(q, "COMMIT");
  m_inTransaction = false;
}

QString ProjectDatabasePath(const lnw::suite::ProjectServices& pds) {
  const lnw::suite::ProjectInfo* project = pds.CurrentProject();
  return project == nullptr ? QString()
                            : project->ProjectFolder() + "/" + pds.ProgramShortName() + ".MDB";
}

QString DefaultDatabasePath(const lnw::suite::ProjectServices& pds) {
  return pds.ProgramDataFolder() + "/" + pds.ProgramShortName() + ".ro";
}

bool SetFilePaths(Session& s) {
  try {
    if (!s.obPDS || s.obPDS->CurrentProject() == nullptr)
      throw lnw::Error(kErrObjectNotSet, kDefaultErrorSource,
                       "Object variable or With block variable not set");
    s.Document.DatabasePath = ProjectDatabasePath(*s.obPDS);
    s.Document.DefaultDataPath = DefaultDatabasePath(*s.obPDS);
    return true;
  } catch (...) {
    ReportError(s.Desktop(), CurrentError(), kModule, "SetFilePaths");
    return false;
  }
}

bool ReadSysData(Session& s, const QString& systemName) {
  try {
    SystemData d = s.Document.Record;
    {
      DbAccess a(s.Document.DatabasePath, DbAccess::Recover);
      QSqlQuery q(db(a));
      if (!selectByName(q, systemName)) {
        // Another system's values must not pass for this one's.
        s.Document.Record = emptyRecord();
        throw systemNotFound(systemName);
      }
      readSystemRow(s.obResource.get(), q, d, systemName, !s.bRefrigChanged);
    }
    s.Document.Record = d;
    if (s.Document.Record.Flags.nResultsDirty == -1.0f) {
      s.Document.ResultsStale = true;
    } else {
      s.Document.ResultsStale = false;
      s.Document.CalcError = false;
    }
    return true;
  } catch (...) {
    ReportError(s.Desktop(), CurrentError(), kModule, "ReadSysData");
    return false;
  }
}

bool ReadResults(Session& s, const QString& systemName) {
  try {
    SystemData d = s.Document.Record;
    {
      DbAccess a(s.Document.DatabasePath, DbAccess::Recover);
      QSqlQuery q(db(a));
      if (!selectByName(q, systemName)) {
        const SystemData empty = emptyRecord();
        s.Document.Record.SuctionRes = empty.SuctionRes;
        s.Document.Record.DischargeRes = empty.DischargeRes;
        s.Document.Record.LiquidRes = empty.LiquidRes;
        s.Document.Record.Flags = empty.Flags;
        throw systemNotFound(systemName);
      }
      readResults(q, q.record(), d, systemName);
    }
    MakeUsable(d);
    s.Document.Record = d;
    return true;
  } catch (...) {
    ReportError(s.Desktop(), CurrentError(), kModule, "ReadResults");
    return false;
  }
}

bool SaveSysData(Session& s, std::int32_t systemId) {
  try {
    saveSystemRow(s.obResource.get(), s.Document.DatabasePath, systemId, s.Document.Record);
    return true;
  } catch (...) {
    ReportError(s.Desktop(), CurrentError(), kModule, "SaveSysData");
    return false;
  }
}

bool GetSystemNames(Session& s) {
  try {
    std::vector<QString> names;
    std::vector<std::int32_t> ids;
    {
      DbAccess a(s.Document.DatabasePath, DbAccess::Recover);
      listSystems(a, names, ids);
    }
    names.emplace_back();
    ids.push_back(0);
    s.sSystemNames = std::move(names);
    s.nSystemIds = std::move(ids);
    return true;
  } catch (...) {
    ReportError(s.Desktop(), CurrentError(), kModule, "GetSystemNames");
    return false;
  }
}

bool ReadDefaultSysData(Session& s) {
  try {
    readDefaultRow(s.Document.DefaultDataPath, s.Document.Record, s.bRefrigChanged);
    return true;
  } catch (...) {
    ReportError(s.Desktop(), CurrentError(), kModule, "ReadDefaultSysData");
    return false;
  }
}

bool ResetDirtyFlagForAllSystems(Session& s, std::int16_t value) {
  try {
    markResults(s.Document.DatabasePath, value);
    return true;
  } catch (...) {
    ReportError(s.Desktop(), CurrentError(), kModule, "ResetDirtyFlagForAllSystems");
    return false;
  }
}

bool ReadPrefData(Session& s) {
  try {
    ProjectPrefs p = s.Document.Prefs;
    {
      DbAccess a(s.Document.DatabasePath, DbAccess::Recover);
      readPreferences(a, p);
    }
    s.Document.Prefs = p;
    return true;
  } catch (...) {
    ReportError(s.Desktop(), CurrentError(), kModule, "ReadPrefData");
    return false;
  }
}

bool SavePrefData(Session& s) {
  try {
    savePreferences(s.Document.DatabasePath, s.Document.Prefs);
    return true;
  } catch (...) {
    ReportError(s.Desktop(), CurrentError(), kModule, "SavePrefData");
    return false;
  }
}

bool CheckProjectData(const Session& s, const QString& dbPath, QString* why) {
  try {
    DbAccess a(dbPath, DbAccess::Recover);
    ProjectPrefs prefs;
    readPreferences(a, prefs);
    std::vector<QString> names;
    std::vector<std::int32_t> ids;
    listSystems(a, names, ids);
    checkNames(s.obResource.get(), names);
    // Every row.
    QSqlQuery q(db(a));
    q.setForwardOnly(true);
    exec(q, "SELECT * FROM Systems ORDER BY rowid");
    while (q.next()) {
      SystemData d = emptyRecord();
      std::string name;
      readNamedField(q, q.record(), "sSystemName", &name, "system list");
      readSystemRow(s.obResource.get(), q, d, QString::fromStdString(name), true);
    }
    return true;
  } catch (...) {
    const lnw::Error e = CurrentError();
    if (why != nullptr)
      *why =
          QString::fromStdString(e.description()) + " (Error " + QString::number(e.number()) + ")";
    return false;
  }
}

bool DeleteSystemRow(const QString& dbPath, std::int32_t systemId) {
  DbAccess a(dbPath, DbAccess::ReadWrite);
  a.begin();
  QSqlQuery q(db(a));
  prepare(q, "DELETE FROM Systems WHERE lSystemId = ?");
  q.addBindValue(systemId);
  execPrepared(q);
  const bool deleted = q.numRowsAffected() > 0;
  q.finish();
  a.commit();
  return deleted;
}

namespace {

void readSystemById(const lnw::CResource* res, const QString& dbPath, std::int32_t id,
                    SystemData& out) {
  SystemData d = out;
  {
    DbAccess a(dbPath, DbAccess::Recover);
    QSqlQuery q(db(a));
    q.setForwardOnly(true);
    prepare(q, "SELECT * FROM Systems WHERE lSystemId = ?");
    q.addBindValue(id);
    execPrepared(q);
    if (!q.next())
      throw lnw::Error(kErrNoCurrentRecord, "DAO.Recordset",
                       "The system of the id " + std::to_string(id) +
                           " was not found in the project database.");
    std::string name;
    readNamedField(q, q.record(), "sSystemName", &name, "system list");
    readSystemRow(res, q, d, QString::fromStdString(name), true);
  }
  out = d;
}

// The id of a row just added (given by the database) as the program keeps
// ids: 32-bit. When the one given does not fit (the rows before reached the
// last 32-bit id), the row takes the lowest free positive id instead.
std::int32_t fittingId(QSqlQuery& q, qint64 given) {
  constexpr qint64 kLastId = std::numeric_limits<std::int32_t>::max();
  if (given >= std::numeric_limits<std::int32_t>::min() && given <= kLastId)
    return static_cast<std::int32_t>(given);
  // 1 when free, else the first id above a used one that is free; the row
  // just added lies beyond the 32-bit ids and is not counted.
  exec(q, QStringLiteral(
              "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM Systems WHERE lSystemId = 1) THEN 1 "
              "ELSE (SELECT min(a.lSystemId) + 1 FROM Systems a WHERE a.lSystemId >= 1 AND "
              "a.lSystemId < %1 AND NOT EXISTS (SELECT 1 FROM Systems b WHERE b.lSystemId = "
              "a.lSystemId + 1)) END")
              .arg(kLastId));
  const QVariant free = q.next() ? q.value(0) : QVariant();
  q.finish();
  if (free.isNull())
    throw lnw::Error(kErrDatabase, "DAO.Recordset",
                     "The project database holds no free system id for a new system.");
  const std::int32_t id = static_cast<std::int32_t>(free.toLongLong());
  prepare(q, "UPDATE Systems SET lSystemId = ? WHERE lSystemId = ?");
  q.addBindValue(id);
  q.addBindValue(given);
  execPrepared(q);
  return id;
}

std::int32_t saveSystemRow(const lnw::CResource* res, const QString& dbPath,
                           std::optional<std::int32_t> systemId, const SystemData& record) {
  // What could not be opened again is not stored.
  if (const auto fault = SystemDomainFault(record))
    throw systemNotStorable(res, QString::fromStdString(record.System.sSystemName), *fault);
  DbAccess a(dbPath, DbAccess::ReadWrite);
  a.begin();
  QSqlQuery q(db(a));
  bool exists = false;
  if (systemId) {
    prepare(q, "SELECT lSystemId FROM Systems WHERE lSystemId = ?");
    q.addBindValue(*systemId);
    execPrepared(q);
    exists = q.next();
    q.finish();
  }

  SystemData d = record;
  std::vector<ColumnRef> cols = SystemInputColumns(d);
  if (d.Flags.nResultsDirty == 0.0f) {
    const auto res = SystemResultColumns(d);
    cols.insert(cols.end(), res.begin(), res.end());
    if (hasColumn(db(a).record("Systems"), kSuctionVertBSatTempColumn))
      cols.push_back({kSuctionVertBSatTempColumn, &d.SuctionRes.fVertBPDTemp});
  }
  std::int16_t dirty = lnw::checked::toInt16(d.Flags.nResultsDirty, kDefaultErrorSource);
  cols.push_back({"nResultsDirty", &dirty});
  cols.push_back({"nUserModified", &d.Flags.nUserModified});

  // Column names come from the fixed list above; every value is bound.
  QStringList names;
  for (const ColumnRef& c : cols)
    names << QString::fromLatin1(c.column);
  QString sql;
  if (exists) {
    sql = "UPDATE Systems SET " + names.join(" = ?, ") + " = ? WHERE lSystemId = ?";
  } else {
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
      marks << "?";
    sql = "INSERT INTO Systems (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")";
  }
  prepare(q, sql);
  for (const ColumnRef& c : cols)
    q.addBindValue(fieldValue(c.field));
  if (exists) q.addBindValue(*systemId);
  execPrepared(q);
  std::int32_t stored = 0;
  if (exists) {
    stored = *systemId;
  } else {
    const qint64 given = q.lastInsertId().toLongLong();
    q.finish();
    stored = fittingId(q, given);
  }
  q.finish();
  a.commit();
  return stored;
}

void savePreferences(const QString& dbPath, const ProjectPrefs& prefs) {
  DbAccess a(dbPath, DbAccess::ReadWrite);
  a.begin();
  QSqlQuery q(db(a));
  exec(q, "SELECT rowid FROM Preferences ORDER BY rowid LIMIT 1");
  if (!q.next()) return;
  const qint64 rowid = q.value(0).toLongLong();
  q.finish();
  ProjectPrefs p = prefs;
  const auto cols = prefColumns(p);
  QStringList names;
  for (const ColumnRef& c : cols)
    names << QString::fromLatin1(c.column);
  prepare(q, "UPDATE Preferences SET " + names.join(" = ?, ") + " = ? WHERE rowid = ?");
  for (const ColumnRef& c : cols)
    q.addBindValue(fieldValue(c.field));
  q.addBindValue(rowid);
  execPrepared(q);
  q.finish();
  a.commit();
}

void readDefaultRow(const QString& defaultDbPath, SystemData& out, bool keepRefrigerant) {
  SystemData d = out;
  {
    DbAccess a(defaultDbPath, DbAccess::ReadOnly);
    QSqlQuery q(db(a));
    q.setForwardOnly(true);
    exec(q, "SELECT * FROM Systems ORDER BY rowid LIMIT 1");
    if (!q.next()) throw noCurrentRecord();
    const QSqlRecord rec = q.record();
    if (!keepRefrigerant) {
      readField(q, rec, "nRefrigTypeIndex", &d.System.nRefrigTypeIndex);
      readField(q, rec, "nPipeMaterialIndex", &d.System.nPipeMaterialIndex);
    }
    for (const ColumnRef& c : SystemValueColumns(d))
      readField(q, rec, c.column, c.field);
    for (const ColumnRef& c : LineInputColumns(d))
      readField(q, rec, c.column, c.field);
    std::int16_t dirty = 0;
    readField(q, rec, "nResultsDirty", &dirty);
    d.Flags.nResultsDirty = static_cast<float>(dirty);
  }
  out = d;
}

void markResults(const QString& dbPath, std::int16_t value) {
  DbAccess a(dbPath, DbAccess::ReadWrite);
  a.begin();
  QSqlQuery q(db(a));
  exec(q, "SELECT count(*) FROM Systems");
  if (!q.next() || q.value(0).toInt() == 0) throw noCurrentRecord();
  q.finish();
  prepare(q, "UPDATE Systems SET nResultsDirty = ?");
  q.addBindValue(static_cast<int>(value));
  execPrepared(q);
  q.finish();
  a.commit();
}

// Runs body; a failure is reported under the procedure's name and gives
// false.
template <class Body> bool reported(DesktopServices& desktop, const char* procedure, Body&& body) {
  try {
    body();
    return true;
  } catch (...) {
    ReportError(desktop, CurrentError(), kModule, procedure);
    return false;
  }
}

} // namespace

bool ReadSystemRecord(DesktopServices& desktop, const QString& dbPath, const lnw::CResource* res,
                      std::int32_t id, SystemData& record) {
  return reported(desktop, "ReadSysData", [&] { readSystemById(res, dbPath, id, record); });
}

bool SaveSystemRecord(DesktopServices& desktop, const QString& dbPath, const lnw::CResource* res,
                      std::optional<std::int32_t> id, const SystemData& record,
                      std::int32_t& storedId) {
  return reported(desktop, "SaveSysData",
                  [&] { storedId = saveSystemRow(res, dbPath, id, record); });
}

bool SavePreferencesRecord(DesktopServices& desktop, const QString& dbPath,
                           const ProjectPrefs& prefs) {
  return reported(desktop, "SavePrefData", [&] { savePreferences(dbPath, prefs); });
}

bool ListSystemRecords(DesktopServices& desktop, const QString& dbPath,
                       std::vector<project::SystemEntry>& systems) {
  return reported(desktop, "GetSystemNames", [&] {
    std::vector<QString> names;
    std::vector<std::int32_t> ids;
    {
      DbAccess a(dbPath, DbAccess::Recover);
      listSystems(a, names, ids);
    }
    systems.clear();
    for (std::size_t i = 0; i < names.size(); ++i)
      systems.push_back({names[i], ids[i]});
  });
}

bool ReadPreferencesRecord(DesktopServices& desktop, const QString& dbPath, ProjectPrefs& prefs) {
  return reported(desktop, "ReadPrefData", [&] {
    ProjectPrefs p = prefs;
    {
      DbAccess a(dbPath, DbAccess::Recover);
      readPreferences(a, p);
    }
    prefs = p;
  });
}

bool ReadDefaultRecord(DesktopServices& desktop, const QString& defaultDbPath, SystemData& record,
                       bool keepRefrigerant) {
  return reported(desktop, "ReadDefaultSysData",
                  [&] { readDefaultRow(defaultDbPath, record, keepRefrigerant); });
}

bool MarkSystemsResults(DesktopServices& desktop, const QString& dbPath, std::int16_t value) {
  return reported(desktop, "ResetDirtyFlagForAllSystems", [&] { markResults(dbPath, value); });
}

bool DeleteSystemRecord(DesktopServices& desktop, const QString& dbPath, std::int32_t id,
                        bool& found) {
  return reported(desktop, "DeleteSystem", [&] { found = DeleteSystemRow(dbPath, id); });
}

} // namespace lnw::shell
