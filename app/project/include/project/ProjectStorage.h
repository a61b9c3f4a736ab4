// How the project's commands reach storage: the project database of the open
// project (and the default-data database), and the suite's project
// operations. The program's adapters (shell/ProjectAdapters.h) bind the
// real ones; tests give fakes. Every operation that fails has told the user
// why before it returns false (or kFailed).
#pragma once

#include "project/ProjectDocument.h"
#include "project/Records.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace lnw::project {

// The project database: systems and preferences, by the database's path.
class ProjectDatabase {
public:
  virtual ~ProjectDatabase() = default;
  // The Preferences row.
  virtual bool ReadPreferences(const QString& database, ProjectPrefs& prefs) = 0;
  // The preferences into the Preferences row.
  virtual bool SavePreferences(const QString& database, const ProjectPrefs& prefs) = 0;
  // The stored systems, names and ids, in any order.
  virtual bool ListSystems(const QString& database, std::vector<SystemEntry>& systems) = 0;
  // The system of that id: its inputs, results and flags into record (all
  // or nothing).
  virtual bool ReadSystem(const QString& database, std::int32_t id, SystemData& record) = 0;
  // The record into the row of that id, or into a new row without an id
  // (or when no row has it); storedId receives the row's id. A row of
  // another id is never written. The results are written only while the
  // record's nResultsDirty is 0.
  virtual bool SaveSystem(const QString& database, std::optional<std::int32_t> id,
                          const SystemData& record, std::int32_t& storedId) = 0;
  // Removes the row of that id; found tells whether there was one.
  virtual bool DeleteSystem(const QString& database, std::int32_t id, bool& found) = 0;
  // Marks the stored results of every system out of date.
  virtual bool MarkAllResultsStale(const QString& database) = 0;
  // The default system's inputs into record (the refrigerant and pipe
  // material only when keepRefrigerant is false; never the name or the
  // sizing method).
  virtual bool ReadDefaultSystem(const QString& defaultData, SystemData& record,
                                 bool keepRefrigerant) = 0;
};

// Results of the suite's operations.
enum class SuiteResult { Done, Cancelled, Failed };

// The suite environment's project operations. The open project is the
// suite's; the document follows it.
class ProjectSuite {
public:
  virtual ~ProjectSuite() = default;
  virtual bool HasProject() const = 0;
  virtual QString ProjectName() const = 0;
  // The open project's database and the default-data database.
  virtual QString DatabasePath() const = 0;
  virtual QString DefaultDataPath() const = 0;
  // Not blank for a project that was archived.
  virtual QString ArchiveInfo() const = 0;
  // Hands the program's modified state to the suite.
  virtual void SetProjectDirty(bool dirty) = 0;
  // Whether the suite holds the open project modified: the program's state
  // handed to it, or the project's own note.
  virtual bool ProjectModified() const = 0;
  // The project is saved (or as stored): both notes cleared.
  virtual void ClearModified() = 0;

  // count: projects offered at start-up.
  virtual SuiteResult StartupQuery(std::int32_t& count) = 0;
  // Opens a project by name, or lets the user choose one (empty name).
  virtual SuiteResult Open(const QString& name, bool startup) = 0;
  virtual SuiteResult New() = 0;
  virtual SuiteResult Save() = 0;
  virtual SuiteResult SaveAs() = 0;
  // The user chooses a project to delete; the open one may change.
  virtual SuiteResult Delete() = 0;
  // The user renames the open project.
  virtual SuiteResult Rename() = 0;
  virtual SuiteResult Archive() = 0;
  // The user retrieves an archived project; Done: it is open.
  virtual SuiteResult Retrieve() = 0;
  // Ends the environment; Cancelled: the user keeps the program open.
  virtual SuiteResult CloseEnvironment() = 0;
  // Closes the open project without saving or asking.
  virtual void CloseProject() = 0;
  // Why the last operation failed, as far as the suite told.
  virtual QString LastError() const = 0;
  // The recent projects of this program, the most recent first.
  virtual QStringList RecentProjects() const = 0;
  // Stores a setting for later runs under its key and scope (empty: the
  // program's own); its result is not read.
  virtual void SaveSetting(const QString& key, const QString& value, const QString& scope) = 0;
};

} // namespace lnw::project
