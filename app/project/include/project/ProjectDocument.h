// The open project as a document: its name and database, the record of the
// system shown, the project's preferences, the list of its systems with the
// one shown, and whether it has changes that are not saved and whether the
// shown system's results are out of date. No widgets: the window shows the
// document, and the project's commands (ProjectCommands.h) change it.
#pragma once

#include "project/Records.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace lnw::project {

// A stored system: its name and its id in the project database (any
// 32-bit number the database gave it, 0 and negative ones included).
struct SystemEntry {
  QString name;
  std::int32_t id = 0;
  bool operator==(const SystemEntry&) const = default;
};

// The order of the system list: by the name rule (SystemNames.h), systems of
// one name by their ids.
bool SystemBefore(const SystemEntry& a, const SystemEntry& b);

class ProjectDocument {
public:
  // ---- The system shown and the project's settings ----

  // The record of the system shown: what the form shows and the engine
  // sizes; stored under CurrentId().
  SystemData Record;
  // The user changed the system shown (an entry, the refrigerant, the name)
  // since it was shown or stored.
  bool RecordEdited = false;
  // The open project's preferences (always the open project's own).
  ProjectPrefs Prefs;
  // The shown system's results must be calculated again; the last
  // calculation or rating failed.
  bool ResultsStale = false;
  bool CalcError = false;
  // The open project's database (the suite's working copy) and the
  // default-data database.
  QString DatabasePath;
  QString DefaultDataPath;

  // ---- The project ----

  // A project is open: loaded whole (its preferences, its systems and the
  // first system's record).
  bool IsOpen() const { return m_open; }
  const QString& ProjectName() const { return m_projectName; }
  void SetProjectName(const QString& name) { m_projectName = name; }
  // A project was loaded whole: it is open and clean.
  void Opened(const QString& name, const QString& databasePath, const ProjectPrefs& prefs,
              std::vector<SystemEntry> systems, std::int32_t shownId, const SystemData& record);
  // No project is open: nothing can be stored or shown.
  void Close();

  // ---- Changes not saved ----

  // The project has changes that are not saved: edits of the form, stored
  // systems, preferences. The listener hears every change of it.
  bool Modified() const { return m_modified; }
  void SetModified(bool modified);
  void OnModifiedChanged(std::function<void(bool)> listener);

  // ---- Systems ----

  // The stored systems in the order of the name rule (SystemNames.h).
  const std::vector<SystemEntry>& Systems() const { return m_systems; }
  QStringList Names() const;
  void SetSystems(std::vector<SystemEntry> systems);
  const SystemEntry* Find(std::int32_t id) const;
  // The system of exactly that name.
  const SystemEntry* FindName(const QString& name) const;
  // Whether a system other than `except` has the same name by the rule.
  bool NameTaken(const QString& name, std::optional<std::int32_t> except) const;
  // Adds the system or renames it; the list keeps its order.
  void PutSystem(std::int32_t id, const QString& name);
  void RemoveSystem(std::int32_t id);
  // The id of the system shown (none: no system is shown).
  std::optional<std::int32_t> CurrentId() const { return m_currentId; }
  void SetCurrentId(std::optional<std::int32_t> id) { m_currentId = id; }
  const SystemEntry* Current() const { return m_currentId ? Find(*m_currentId) : nullptr; }

  // Everything as a new run has it (the listener stays).
  void Reset();

private:
  void sort();

  bool m_open = false;
  QString m_projectName;
  bool m_modified = false;
  std::function<void(bool)> m_onModified;
  std::vector<SystemEntry> m_systems;
  std::optional<std::int32_t> m_currentId;
};

} // namespace lnw::project
