// The project core's storage on the program's own: the project database
// procedures of modMain and the suite environment of the session. The main
// window hands these to its ProjectCommands.
#pragma once

#include "project/ProjectStorage.h"

namespace lnw::shell {

struct Session;

// The project database and the default data through modMain; every failure
// shows the standard error box of its procedure.
class SessionProjectDatabase : public project::ProjectDatabase {
public:
  explicit SessionProjectDatabase(const Session& session) : m_session(session) {}
  bool ReadPreferences(const QString& database, project::ProjectPrefs& prefs) override;
  bool SavePreferences(const QString& database, const project::ProjectPrefs& prefs) override;
  bool ListSystems(const QString& database, std::vector<project::SystemEntry>& systems) override;
  bool ReadSystem(const QString& database, std::int32_t id, project::SystemData& record) override;
  bool SaveSystem(const QString& database, std::optional<std::int32_t> id,
                  const project::SystemData& record, std::int32_t& storedId) override;
  bool DeleteSystem(const QString& database, std::int32_t id, bool& found) override;
  bool MarkAllResultsStale(const QString& database) override;
  bool ReadDefaultSystem(const QString& defaultData, project::SystemData& record,
                         bool keepRefrigerant) override;

private:
  const Session& m_session;
};

// The session's suite environment (read at each call: the session may
// replace or release it). The desktop's pointer is busy during the suite's
// opening, saving, deleting and retrieving. Without an environment there is
// no project and every operation fails.
class SessionProjectSuite : public project::ProjectSuite {
public:
  explicit SessionProjectSuite(Session& session) : m_session(session) {}
  bool HasProject() const override;
  QString ProjectName() const override;
  QString DatabasePath() const override;
  QString DefaultDataPath() const override;
  QString ArchiveInfo() const override;
  void SetProjectDirty(bool dirty) override;
  bool ProjectModified() const override;
  void ClearModified() override;
  project::SuiteResult StartupQuery(std::int32_t& count) override;
  project::SuiteResult Open(const QString& name, bool startup) override;
  project::SuiteResult New() override;
  project::SuiteResult Save() override;
  project::SuiteResult SaveAs() override;
  project::SuiteResult Delete() override;
  project::SuiteResult Rename() override;
  project::SuiteResult Archive() override;
  project::SuiteResult Retrieve() override;
  // Done: the environment is closed and released.
  project::SuiteResult CloseEnvironment() override;
  void CloseProject() override;
  QString LastError() const override;
  QStringList RecentProjects() const override;
  void SaveSetting(const QString& key, const QString& value, const QString& scope) override;

private:
  Session& m_session;
};

} // namespace lnw::shell
