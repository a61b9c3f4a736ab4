// The procedures that move rows between the project (or default-data)
// database and the records of the session (Session.h). Every procedure traps its errors, reports
// them with the standard error box and returns false; true means it ran to its end.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "project/ProjectDocument.h"
#include "shell/Session.h"

namespace lnw {
class CResource;
}

namespace lnw::shell {

// Program identity.
inline constexpr const char* kProgramTitle = "LNW50";
inline constexpr const char* kProgramShortName = "LNW50";
inline constexpr const char* kProductTitle = "Kelvaro";
inline constexpr const char* kProgramVersion = "5.00";

// Both database paths from the suite's current project and data folder.
// False (after the error box) when there is no current project; both paths
// then keep their values.
bool SetFilePaths(Session& s);
// The paths SetFilePaths sets: the open project's database and the
// default-data database of the suite's data folder (empty without a
// project).
QString ProjectDatabasePath(const lnw::suite::ProjectServices& pds);
QString DefaultDatabasePath(const lnw::suite::ProjectServices& pds);

// The named system's inputs and results into the document's record. A name that
// no row has is a failure: the error box is shown and the record is emptied (no
// inputs, no pipe sizes, results out of date), so that no other system's values
// pass for this one's. Any other failure leaves the record as it was: a read is
// all or nothing.
bool ReadSysData(Session& s, const QString& systemName);
// The named system's results, nResultsDirty and nUserModified into the
// document's record; for a name that no row has, those parts are emptied and
// the result is false.
bool ReadResults(Session& s, const QString& systemName);
// The document's record into the row of that id, or into a new row when none
// has it. The inputs are always written, the results only while nResultsDirty
// is 0. Written in one transaction.
bool SaveSysData(Session& s, std::int32_t systemId);
// Fills sSystemNames and nSystemIds. An empty table is an error.
bool GetSystemNames(Session& s);
// The default system's inputs from the default-data database into the
// document's record (refrigerant and pipe material only while bRefrigChanged is
// false).
bool ReadDefaultSysData(Session& s);
// Writes value into nResultsDirty of every row, in one transaction.
bool ResetDirtyFlagForAllSystems(Session& s, std::int16_t value);
// The Preferences row into the document's preferences. An empty table is an
// error.
bool ReadPrefData(Session& s);
// The document's preferences into the Preferences row; an empty table gets the
// row.
bool SavePrefData(Session& s);

// Checks a project database as opening the project reads it: its
// preferences, its list of systems and every system's row, each value of its
// field's kind and domain, and that no two systems have the same name by the
// rule of typed names (project/SystemNames.h). Shows nothing; false with why
// (the message the opening would show) when the project could not be opened.
bool CheckProjectData(const Session& s, const QString& dbPath, QString* why);

// The project database by its path, for the project core (ProjectAdapters.h):
// the procedures above without the session. Each reports its failure with
// the standard error box on the desktop under the name of the procedure it
// stands for
// (ReadSysData, SaveSysData, GetSystemNames, ReadPrefData, SavePrefData,
// ReadDefaultSysData, ResetDirtyFlagForAllSystems, DeleteSystem) and
// returns false; a read is all or nothing. A system is stored into the row
// of its id, or into a new row without an id (any id the database gave,
// 0 included, is a row's).
bool ReadSystemRecord(DesktopServices& desktop, const QString& dbPath, const lnw::CResource* res,
                      std::int32_t id, SystemData& record);
bool SaveSystemRecord(DesktopServices& desktop, const QString& dbPath, const lnw::CResource* res,
                      std::optional<std::int32_t> id, const SystemData& record,
                      std::int32_t& storedId);
bool SavePreferencesRecord(DesktopServices& desktop, const QString& dbPath,
                           const ProjectPrefs& prefs);
bool ListSystemRecords(DesktopServices& desktop, const QString& dbPath,
                       std::vector<project::SystemEntry>& systems);
bool ReadPreferencesRecord(DesktopServices& desktop, const QString& dbPath, ProjectPrefs& prefs);
bool ReadDefaultRecord(DesktopServices& desktop, const QString& defaultDbPath, SystemData& record,
                       bool keepRefrigerant);
bool MarkSystemsResults(DesktopServices& desktop, const QString& dbPath, std::int16_t value);
bool DeleteSystemRecord(DesktopServices& desktop, const QString& dbPath, std::int32_t id,
                        bool& found);

// Opens a database file for one access. Exposed for the program's other
// database users (deleting a system). The connection closes when the
// returned object goes out of scope.
class DbAccess {
public:
  // ReadOnly never writes the file (the default-data database). Recover
  // reads a project database opened for writing, so that the database
  // engine rolls back a transaction that a crash left unfinished.
  enum Mode { ReadOnly, Recover, ReadWrite };
  // Raises lnw::Error (3024) when the file does not exist.
  DbAccess(const QString& path, Mode mode);
  ~DbAccess();
  DbAccess(const DbAccess&) = delete;
  DbAccess& operator=(const DbAccess&) = delete;
  const QString& connectionName() const { return m_name; }
  // Transactions; commit raises on failure, the destructor rolls back an
  // unfinished transaction.
  void begin();
  void commit();

private:
  QString m_name;
  bool m_inTransaction = false;
};

// Deletes the Systems row of that id in one transaction; false (no box) when
// no row has it. Raises lnw::Error on a database failure.
bool DeleteSystemRow(const QString& dbPath, std::int32_t systemId);

} // namespace lnw::shell
