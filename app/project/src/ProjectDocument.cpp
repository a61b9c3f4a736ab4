/*
 * Keeps the open project's state: its name, database path, preferences, the shown record and a
 * list of systems that is kept sorted. Opened fills all of it and clears the modified flag. Close
 * drops the project but keeps Prefs and Record, while Reset also restores those to defaults.
 * SetModified passes only real changes to the single listener.
 */
#include "project/ProjectDocument.h"

#include "project/SystemNames.h"

#include <algorithm>

namespace lnw::project {

// Names compare by their trimmed upper-case key first, then by exact text; id decides only between
// identical names.
bool SystemBefore(const SystemEntry& a, const SystemEntry& b) {
  if (a.name != b.name) return NameBefore(a.name, b.name);
  return a.id < b.id;
}

void ProjectDocument::Opened(const QString& name, const QString& databasePath,
                             const ProjectPrefs& prefs, std::vector<SystemEntry> systems,
                             std::int32_t shownId, const SystemData& record) {
  m_open = true;
  m_projectName = name;
  DatabasePath = databasePath;
  Prefs = prefs;
  SetSystems(std::move(systems));
  m_currentId = shownId;
  Record = record;
  RecordEdited = false;
  // Results count as stale only when the stored flag is exactly -1.0f.
  ResultsStale = record.Flags.nResultsDirty == -1.0f;
  CalcError = false;
  SetModified(false);
}

void ProjectDocument::Close() {
  m_open = false;
  m_projectName.clear();
  DatabasePath.clear();
  m_systems.clear();
  m_currentId.reset();
  RecordEdited = false;
  SetModified(false);
}

void ProjectDocument::SetModified(bool modified) {
  // The early return means the listener hears only transitions: two edits in a row notify true
  // once.
  if (m_modified == modified) return;
  m_modified = modified;
  if (m_onModified) m_onModified(modified);
}

void ProjectDocument::OnModifiedChanged(std::function<void(bool)> listener) {
  m_onModified = std::move(listener);
}

QStringList ProjectDocument::Names() const {
  QStringList names;
  for (const SystemEntry& e : m_systems)
    names << e.name;
  return names;
}

void ProjectDocument::SetSystems(std::vector<SystemEntry> systems) {
  m_systems = std::move(systems);
  sort();
}

const SystemEntry* ProjectDocument::Find(std::int32_t id) const {
  for (const SystemEntry& e : m_systems)
    if (e.id == id) return &e;
  return nullptr;
}

const SystemEntry* ProjectDocument::FindName(const QString& name) const {
  for (const SystemEntry& e : m_systems)
    if (e.name == name) return &e;
  return nullptr;
}

bool ProjectDocument::NameTaken(const QString& name, std::optional<std::int32_t> except) const {
  return std::any_of(m_systems.begin(), m_systems.end(), [&](const SystemEntry& e) {
    // A nullopt `except` equals no id, so every entry is checked; SameName makes " s2 " collide
    // with "S2".
    return e.id != except && SameName(e.name, name);
  });
}

void ProjectDocument::PutSystem(std::int32_t id, const QString& name) {
  auto it = std::find_if(m_systems.begin(), m_systems.end(),
                         [id](const SystemEntry& e) { return e.id == id; });
  if (it != m_systems.end())
    it->name = name;
  else
    m_systems.push_back({name, id});
  // A rename can move an entry, so the list is sorted again after the update or insert.
  sort();
}

void ProjectDocument::RemoveSystem(std::int32_t id) {
  std::erase_if(m_systems, [id](const SystemEntry& e) { return e.id == id; });
  // Erasing keeps the sorted order; the current id is dropped if it pointed at the removed system.
  if (m_currentId == id) m_currentId.reset();
}

void ProjectDocument::Reset() {
  Record = SystemData{};
  RecordEdited = false;
  Prefs = ProjectPrefs{};
  ResultsStale = false;
  CalcError = false;
  DatabasePath.clear();
  DefaultDataPath.clear();
  m_open = false;
  m_projectName.clear();
  m_systems.clear();
  m_currentId.reset();
  SetModified(false);
}

void ProjectDocument::sort() { std::stable_sort(m_systems.begin(), m_systems.end(), SystemBefore); }

} // namespace lnw::project
