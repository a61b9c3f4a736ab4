// The project commands: open, new, save, save as, delete, rename (project
// properties) and close.
#include "suite/ProjectServices.h"

#include "ProjectDescription.h"
#include "ServicesInternal.h"

#include <QDir>
#include <QFileInfo>

namespace lnw::suite {
namespace {

// A user who keeps giving names that cannot be taken is asked this often.
constexpr int kMaxNameRounds = 100;

} // namespace

using detail::removeInside;

std::int32_t ProjectServices::StartupProjectQuery(std::int32_t& count, const QString&) {
  count = 0;
  if (!m_commandLineProject.isEmpty()) {
    count = 1;
    return kDone;
  }
  for (const auto& e : m_recent.m_items)
    if (e.ProgramShortName == m_shortName && QFileInfo(StoredProjectFolder(e.ProjectName)).isDir())
      ++count;
  return kDone;
}

std::int32_t ProjectServices::OpenProject(const QString& projectName, const QString&,
                                          bool startup) {
  TellNotesAtEnd tell{*this};
  QString name = projectName;
  if (name.isEmpty() && startup && !m_commandLineProject.isEmpty()) {
    name = m_commandLineProject;
    m_commandLineProject.clear();
  }
  if (name.isEmpty()) {
    const QStringList names = ProjectNames();
    if (names.isEmpty()) {
      m_dialogs->showError(m_shortName, "There are no saved projects to open.");
      return kCancelled;
    }
    QString pre;
    for (const auto& e : m_recent.m_items)
      if (e.ProgramShortName == m_shortName && names.contains(e.ProjectName)) {
        pre = e.ProjectName;
        break;
      }
    const auto choice = m_dialogs->chooseProject("Open Project", names, pre);
    if (!choice) return kCancelled;
    name = *choice;
  }
  if (!IsStoredProjectName(name) || !QFileInfo(StoredProjectFolder(name)).isDir()) {
    m_dialogs->showError(m_shortName, "The project \"" + name + "\" could not be found.");
    removeRecent(name);
    return kFailed;
  }
  QString error;
  if (!openStored(name, &error)) {
    m_lastError = "The project \"" + name + "\" could not be opened." +
                  (error.isEmpty() ? QString() : "\n" + error);
    m_dialogs->showError(m_shortName, m_lastError);
    return kFailed;
  }
  m_lastError.clear();
  return kDone;
}

std::int32_t ProjectServices::NewProject() {
  int lockFd = -1;
  const QString work = newWorkFolder(lockFd);
  QString error;
  if (work.isEmpty() ||
      !CreateProjectDatabase(QDir(work).filePath(databaseFileName()), defaultDbPath(), &error) ||
      !checkProject(QDir(work).filePath(databaseFileName()), &error)) {
    discardWorkFolder(work, lockFd);
    m_lastError = error;
    m_dialogs->showError(m_shortName, "A new project could not be created.\n" + error);
    return kFailed;
  }
  m_lastError.clear();
  adoptWorkCopy(uniqueUntitledName(), work, lockFd, QString(), QString(), QString());
  return kDone;
}

ProjectServices::Placed ProjectServices::saveTo(const NamedTarget& target,
                                                const QString& generation, QString* error) {
  // The new project is written and synced beside the stored one; then its
  // files replace the stored project's, or, under a name still free, its
  // folder takes the name in one rename.
  const ProjectDescription d{target.name, m_shortName, m_current->m_archiveInfo, generation};
  int stagedLock = -1;
  const QString staged = stageProject(m_current->m_folder, d, stagedLock, error);
  if (staged.isEmpty()) return Placed::Failed;
  const Placed placed = placeProject(staged, target.name, target.replaces, "Save Project", error);
  // A switch into the open project's own folder that was recorded and could
  // not be done is finished later: the project stored then is this one.
  if (placed == Placed::Failed &&
      store::holdsRecordedSave(staged, detail::projectFiles(m_shortName)) &&
      StoredProjectFolder(target.name) == m_current->m_storedFolder)
    m_current->m_storedIdentity = "g:" + generation;
  // Placed, the staging folder's name is gone; else the staging folder goes.
  removeStaged(placed == Placed::Done ? QString() : staged, stagedLock);
  return placed;
}

std::optional<ProjectServices::NamedTarget>
ProjectServices::askNewName(const QString& title, const QString& initial, bool ownNameFree) {
  for (int round = 0; round < kMaxNameRounds; ++round) {
    const auto name = m_dialogs->askProjectName(title, "Project name:", initial);
    if (!name) return std::nullopt;
    const QString n = name->trimmed();
    const bool isOwn = m_current && !m_current->m_storedFolder.isEmpty() &&
                       QFileInfo(m_current->m_storedFolder).fileName() == n;
    // The open project's own name is stored already, whatever rule an
    // earlier version named it by.
    if (ownNameFree && isOwn) return NamedTarget{n, m_current->m_storedIdentity};
    if (const QString problem = ProjectNameProblem(n); !problem.isEmpty()) {
      m_dialogs->showError(title,
                           "\"" + *name + "\" cannot be used as a project name.\n" + problem);
      continue;
    }
    const std::optional<QString> there = storedIdentity(n);
    if (!there) return NamedTarget{n, std::nullopt};
    if (!holdsProject(n)) {
      m_dialogs->showError(title, "\"" + n +
                                      "\" is the name of a folder in the projects folder that "
                                      "is no project. Please choose another name.");
      continue;
    }
    const auto a = m_dialogs->askYesNoCancel(
        title, "A project named \"" + n + "\" already exists" +
                   (isOwn ? QStringLiteral(": it is the open project") : QString()) +
                   ". Do you want to replace it?");
    if (a == SuiteDialogs::Cancel) return std::nullopt;
    if (a == SuiteDialogs::Yes) return NamedTarget{n, there};
  }
  return std::nullopt;
}

std::int32_t ProjectServices::SaveProject(QString& text1, QString& text2) {
  TellNotesAtEnd tell{*this};
  if (!m_current) return kFailed;
  if (m_current->m_storedFolder.isEmpty()) return SaveProjectAs(text1, text2);
  const QString generation = ProjectDescription::newGeneration();
  QString error;
  const NamedTarget own{QFileInfo(m_current->m_storedFolder).fileName(),
                        m_current->m_storedIdentity};
  switch (saveTo(own, generation, &error)) {
  case Placed::Done:
    break;
  case Placed::Cancelled:
    return kCancelled;
  case Placed::OtherName:
    return saveUnderNewName();
  case Placed::Failed:
    m_lastError = "The project \"" + own.name + "\" could not be saved.\n" + error;
    m_dialogs->showError(m_shortName, m_lastError);
    return kFailed;
  }
  m_current->m_storedIdentity = "g:" + generation;
  m_current->m_modified = false;
  m_dirty = false;
  m_lastError.clear();
  touchRecent(own.name);
  return kDone;
}

std::int32_t ProjectServices::SaveProjectAs(QString&, QString&) {
  TellNotesAtEnd tell{*this};
  if (!m_current) return kFailed;
  return saveUnderNewName();
}

std::int32_t ProjectServices::saveUnderNewName() {
  for (int round = 0; round < kMaxNameRounds; ++round) {
    const auto target = askNewName("Save Project As", m_current->m_name, true);
    if (!target) return kCancelled;
    const QString generation = ProjectDescription::newGeneration();
    QString error;
    switch (saveTo(*target, generation, &error)) {
    case Placed::Done:
      m_current->m_name = target->name;
      m_current->m_storedFolder = StoredProjectFolder(target->name);
      m_current->m_storedIdentity = "g:" + generation;
      m_current->m_modified = false;
      m_dirty = false;
      m_lastError.clear();
      touchRecent(target->name);
      return kDone;
    case Placed::Cancelled:
      return kCancelled;
    case Placed::OtherName:
      continue;
    case Placed::Failed:
      m_lastError = "The project \"" + target->name + "\" could not be saved.\n" + error;
      m_dialogs->showError(m_shortName, m_lastError);
      return kFailed;
    }
  }
  return kCancelled;
}

std::int32_t ProjectServices::DeleteProject(QString&, bool ask) {
  TellNotesAtEnd tell{*this};
  const QStringList names = ProjectNames();
  if (names.isEmpty()) {
    m_dialogs->showError(m_shortName, "There are no saved projects to delete.");
    return kCancelled;
  }
  // Nothing chosen beforehand and No the default: no key pressed twice
  // deletes a project.
  const auto choice = m_dialogs->chooseProject("Delete Project", names, QString());
  if (!choice) return kCancelled;
  const QString name = *choice;
  if (!IsStoredProjectName(name) || !names.contains(name)) return kFailed;
  if (ask && m_dialogs->askYesNo("Delete Project",
                                 "Delete the project \"" + name + "\"? This cannot be undone.",
                                 SuiteDialogs::No) != SuiteDialogs::Yes)
    return kCancelled;

  const QString folder = StoredProjectFolder(name);
  const QString aside = store::hiddenSibling(m_projectsRoot, "trash");
  QString error;
  bool moved = false;
  {
    store::ProjectsLock lock(detail::projectFiles(m_shortName), m_opts.fileStepHook);
    moved = lock.acquire(m_projectsRoot, &error) && holdsProject(name) &&
            store::moveFolder(folder, aside, m_opts.fileStepHook, &error);
  }
  // Told once the lock is released: no other program waits for the box.
  if (!moved) {
    m_lastError = "The project \"" + name + "\" could not be deleted." +
                  (error.isEmpty() ? QString() : "\n" + error);
    m_dialogs->showError(m_shortName, m_lastError);
    return kFailed;
  }
  removeInside(m_projectsRoot, aside);
  fileStep();
  removeRecent(name);

  const bool wasOpen = m_current && !m_current->m_storedFolder.isEmpty() &&
                       QFileInfo(m_current->m_storedFolder).fileName() == name;
  if (wasOpen) {
    bool opened = false;
    for (const auto& e : std::vector<RecentProjectEntry>(m_recent.m_items)) {
      if (e.ProgramShortName == m_shortName && openStored(e.ProjectName)) {
        opened = true;
        break;
      }
    }
    if (!opened && NewProject() != kDone) closeCurrent();
  }
  m_lastError.clear();
  return kDone;
}

std::int32_t ProjectServices::ProjectProperties() {
  TellNotesAtEnd tell{*this};
  if (!m_current) return kFailed;
  QString error;
  store::ProjectsLock lock(detail::projectFiles(m_shortName), m_opts.fileStepHook);
  int replacedLock = -1; // a project of the new name that is to be replaced
  struct Release {
    int& fd;
    ~Release() { store::unlockFolder(fd); }
  } release{replacedLock};
  // Told once the locks are released: no other program waits for the box.
  auto failed = [&](const QString& why) {
    lock.release();
    store::unlockFolder(replacedLock);
    replacedLock = -1;
    m_lastError = "The project could not be renamed.\n" + why;
    m_dialogs->showError(m_shortName, m_lastError);
    return kFailed;
  };
  QString newName;
  std::optional<QString> expected;
  for (int round = 0; !lock.held(); ++round) {
    const auto chosen = round < kMaxNameRounds
                            ? askNewName("Project Properties", m_current->m_name, true)
                            : std::nullopt;
    if (!chosen) return kCancelled;
    newName = chosen->name;
    if (newName == m_current->m_name) return kDone;
    if (m_current->m_storedFolder.isEmpty()) {
      m_current->m_name = newName;
      return kDone;
    }
    expected = chosen->replaces;
    switch (lockName(lock, newName, expected, "Project Properties", &error)) {
    case Placed::Done:
    case Placed::OtherName:
      break;
    case Placed::Cancelled:
      return kCancelled;
    case Placed::Failed:
      return failed(error);
    }
  }
  const QString oldName = m_current->m_name;
  const QString oldFolder = m_current->m_storedFolder;
  const QString target = StoredProjectFolder(newName);
  const auto& steps = m_opts.fileStepHook;
  if (leftUnfinished(QFileInfo(oldFolder).fileName(), &error)) return failed(error);

  // Whether the stored project is still the one this program last wrote.
  const bool stillOwn = storedIdentity(QFileInfo(oldFolder).fileName()) ==
                        std::optional<QString>(m_current->m_storedIdentity);

  // A project of the new name that the user chose to replace is moved away
  // under a name that the next start puts back while its own name is free,
  // then the renamed project moves in one rename: a process ended between
  // the two leaves both projects under their names. The project moved away
  // is locked meanwhile, so that no other program's start puts it back.
  const bool replacing = expected.has_value();
  const QString replaced = store::asideName(target);
  if (replacing) {
    replacedLock = store::lockFolder(target);
    if (replacedLock < 0) return failed("The project \"" + newName + "\" is in use.");
  }
  if ((replacing && !store::moveFolder(target, replaced, steps, &error)) ||
      !store::moveFolder(oldFolder, target, steps, &error)) {
    if (replacing && QFileInfo::exists(replaced))
      store::moveFolder(replaced, target, steps, nullptr);
    return failed(error);
  }
  m_current->m_storedFolder = target;
  m_current->m_name = newName;
  removeRecent(oldName);
  touchRecent(newName);

  // The description takes the new name as a save writes: the project's files
  // replaced by a new copy of them. Should that fail, the project keeps its
  // new name with the old name in its description, which the next save
  // writes anew.
  ProjectDescription d = ProjectDescription::read(QDir(target).filePath(detail::kProjectFile));
  d.name = newName;
  d.programShortName = m_shortName;
  d.generation = ProjectDescription::newGeneration();
  int stagedLock = -1;
  const QString staged = stageProject(target, d, stagedLock, &error);
  const bool described = !staged.isEmpty() && replaceStored(staged, target, true, &error);
  removeStaged(described ? QString() : staged, stagedLock);
  if (described && stillOwn) m_current->m_storedIdentity = "g:" + d.generation;
  // The project replaced is removed once the projects lock is let go, however
  // many files lie beside it: no other program waits for that. It stays
  // locked until it is gone, so that no start puts it back meanwhile.
  lock.release();
  if (replacing) {
    removeInside(m_projectsRoot, replaced);
    fileStep();
  }
  return kDone;
}

std::int32_t ProjectServices::CloseEnvironment() {
  if (m_current && (m_dirty || m_current->m_modified)) {
    const auto a =
        m_dialogs->askYesNoCancel(m_shortName, "Do you want to save the changes to the project \"" +
                                                   m_current->m_name + "\"?");
    if (a == SuiteDialogs::Cancel) return kCancelled;
    if (a == SuiteDialogs::Yes) {
      QString t1, t2;
      if (SaveProject(t1, t2) != kDone) return kCancelled;
    }
  }
  closeCurrent();
  storeRecent();
  return kDone;
}

} // namespace lnw::suite
