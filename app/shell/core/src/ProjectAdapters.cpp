/*
 * Adapts the session to the project layer's two interfaces. SessionProjectDatabase hands each
 * record call to the shell's record functions together with the session's desktop.
 * SessionProjectSuite wraps the suite's project services held in the session. Each suite operation
 * first checks that the session still holds those services; when they are gone it returns Failed
 * or an empty value, except CloseEnvironment. Integer suite results are mapped to SuiteResult.
 * CloseEnvironment releases the services, after which the other suite calls take that no-services
 * path.
 */
#include "shell/ProjectAdapters.h"

#include "shell/Session.h"
#include "shell/modMain.h"
#include "suite/ProjectServices.h"

namespace lnw::shell {
namespace {

// Any code other than kDone or kCancelled, unknown ones included, counts as Failed.
project::SuiteResult resultOf(std::int32_t r) {
  if (r == lnw::suite::kDone) return project::SuiteResult::Done;
  if (r == lnw::suite::kCancelled) return project::SuiteResult::Cancelled;
  return project::SuiteResult::Failed;
}

} // namespace

// ---------------------------------------------------------------------------
// The project database

bool SessionProjectDatabase::ReadPreferences(const QString& database,
                                             project::ProjectPrefs& prefs) {
  return ReadPreferencesRecord(m_session.Desktop(), database, prefs);
}

bool SessionProjectDatabase::SavePreferences(const QString& database,
                                             const project::ProjectPrefs& prefs) {
  return SavePreferencesRecord(m_session.Desktop(), database, prefs);
}

bool SessionProjectDatabase::ListSystems(const QString& database,
                                         std::vector<project::SystemEntry>& systems) {
  return ListSystemRecords(m_session.Desktop(), database, systems);
}

bool SessionProjectDatabase::ReadSystem(const QString& database, std::int32_t id,
                                        project::SystemData& record) {
  // Reading and saving a system also pass the session's resource object as a raw pointer; the
  // session keeps ownership of it.
  return ReadSystemRecord(m_session.Desktop(), database, m_session.obResource.get(), id, record);
}

bool SessionProjectDatabase::SaveSystem(const QString& database, std::optional<std::int32_t> id,
                                        const project::SystemData& record, std::int32_t& storedId) {
  return SaveSystemRecord(m_session.Desktop(), database, m_session.obResource.get(), id, record,
                          storedId);
}

bool SessionProjectDatabase::DeleteSystem(const QString& database, std::int32_t id, bool& found) {
  return DeleteSystemRecord(m_session.Desktop(), database, id, found);
}

bool SessionProjectDatabase::MarkAllResultsStale(const QString& database) {
  // The whole database's systems are passed kTrue16 in a single call.
  return MarkSystemsResults(m_session.Desktop(), database, kTrue16);
}

bool SessionProjectDatabase::ReadDefaultSystem(const QString& defaultData,
                                               project::SystemData& record, bool keepRefrigerant) {
  return ReadDefaultRecord(m_session.Desktop(), defaultData, record, keepRefrigerant);
}

// ---------------------------------------------------------------------------
// The suite environment

bool SessionProjectSuite::HasProject() const {
  // A project counts only when the services exist and report a current project; ProjectName and
  // ArchiveInfo give empty text otherwise.
  return m_session.obPDS && m_session.obPDS->CurrentProject() != nullptr;
}

QString SessionProjectSuite::ProjectName() const {
  return HasProject() ? m_session.obPDS->CurrentProject()->ProjectName() : QString();
}

QString SessionProjectSuite::DatabasePath() const {
  return m_session.obPDS ? ProjectDatabasePath(*m_session.obPDS) : QString();
}

QString SessionProjectSuite::DefaultDataPath() const {
  return m_session.obPDS ? DefaultDatabasePath(*m_session.obPDS) : QString();
}

QString SessionProjectSuite::ArchiveInfo() const {
  return HasProject() ? m_session.obPDS->CurrentProject()->ArchiveInfo() : QString();
}

void SessionProjectSuite::SetProjectDirty(bool dirty) {
  if (m_session.obPDS) m_session.obPDS->setProjectDirty(dirty);
}

bool SessionProjectSuite::ProjectModified() const {
  // The project counts as modified when either the suite's dirty flag or the project's own
  // modified flag is set; ClearModified resets both.
  return HasProject() &&
         (m_session.obPDS->ProjectDirty() || m_session.obPDS->CurrentProject()->ProjectModified());
}

void SessionProjectSuite::ClearModified() {
  if (!m_session.obPDS) return;
  m_session.obPDS->setProjectDirty(false);
  // Without a current project, only the suite's dirty flag is cleared.
  if (lnw::suite::ProjectInfo* project = m_session.obPDS->CurrentProject())
    project->setProjectModified(false);
}

project::SuiteResult SessionProjectSuite::StartupQuery(std::int32_t& count) {
  // count is zeroed first, so a caller sees 0 when no services exist.
  count = 0;
  if (!m_session.obPDS) return project::SuiteResult::Failed;
  return resultOf(
      m_session.obPDS->StartupProjectQuery(count, QString::fromLatin1(kProgramShortName)));
}

project::SuiteResult SessionProjectSuite::Open(const QString& name, bool startup) {
  if (!m_session.obPDS) return project::SuiteResult::Failed;
  // A project chosen in the suite's dialog is one of this program's; a
  // recent entry is opened by its name alone.
  const QString shortName = name.isEmpty() ? QString::fromLatin1(kProgramShortName) : QString();
  // The BusyPointer lives until the function returns, so it spans the whole suite call.
  const BusyPointer wait(m_session.Desktop());
  return resultOf(m_session.obPDS->OpenProject(name, shortName, startup));
}

project::SuiteResult SessionProjectSuite::New() {
  if (!m_session.obPDS) return project::SuiteResult::Failed;
  const BusyPointer wait(m_session.Desktop());
  return resultOf(m_session.obPDS->NewProject());
}

project::SuiteResult SessionProjectSuite::Save() {
  if (!m_session.obPDS) return project::SuiteResult::Failed;
  const BusyPointer wait(m_session.Desktop());
  // The suite fills two text out-parameters that this adapter does not use.
  QString t1, t2;
  return resultOf(m_session.obPDS->SaveProject(t1, t2));
}

project::SuiteResult SessionProjectSuite::SaveAs() {
  if (!m_session.obPDS) return project::SuiteResult::Failed;
  const BusyPointer wait(m_session.Desktop());
  QString t1, t2;
  return resultOf(m_session.obPDS->SaveProjectAs(t1, t2));
}

project::SuiteResult SessionProjectSuite::Delete() {
  if (!m_session.obPDS) return project::SuiteResult::Failed;
  const BusyPointer wait(m_session.Desktop());
  QString t;
  return resultOf(m_session.obPDS->DeleteProject(t, true));
}

project::SuiteResult SessionProjectSuite::Rename() {
  if (!m_session.obPDS) return project::SuiteResult::Failed;
  // Renaming is carried out through the suite's project properties call, without a busy pointer.
  return resultOf(m_session.obPDS->ProjectProperties());
}

project::SuiteResult SessionProjectSuite::Archive() {
  if (!m_session.obPDS) return project::SuiteResult::Failed;
  QString t;
  return resultOf(m_session.obPDS->ArchiveProject(t));
}

project::SuiteResult SessionProjectSuite::Retrieve() {
  if (!m_session.obPDS) return project::SuiteResult::Failed;
  const BusyPointer wait(m_session.Desktop());
  QString t;
  return resultOf(m_session.obPDS->RetrieveProject(t, true));
}

project::SuiteResult SessionProjectSuite::CloseEnvironment() {
  // With no services there is nothing to close, so this reports Done rather than the Failed that
  // the other calls give.
  if (!m_session.obPDS) return project::SuiteResult::Done;
  const project::SuiteResult r = resultOf(m_session.obPDS->CloseEnvironment());
  // The services are released on Done or Failed; a cancelled close keeps them so the session can
  // go on using them.
  if (r != project::SuiteResult::Cancelled) m_session.obPDS.reset();
  return r;
}

void SessionProjectSuite::CloseProject() {
  if (m_session.obPDS) m_session.obPDS->CloseProject();
}

QString SessionProjectSuite::LastError() const {
  return m_session.obPDS ? m_session.obPDS->LastError() : QString();
}

QStringList SessionProjectSuite::RecentProjects() const {
  QStringList names;
  if (!m_session.obPDS) return names;
  const auto& recent = m_session.obPDS->RecentProjectList();
  // The suite's list is indexed from 1 to Count inclusive. Only entries whose program short name
  // matches this program's are returned, in the list's order.
  for (std::int32_t i = 1; i <= recent.Count(); ++i)
    if (recent.Item(i).ProgramShortName == m_session.obPDS->ProgramShortName())
      names << recent.Item(i).ProjectName;
  return names;
}

void SessionProjectSuite::SaveSetting(const QString& key, const QString& value,
                                      const QString& scope) {
  if (m_session.obPDS) m_session.obPDS->SaveSetting(key, value, scope);
}

} // namespace lnw::shell
