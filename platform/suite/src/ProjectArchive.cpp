// The archive commands: a project written to a zip file, and a project
// retrieved from one.
#include "suite/ProjectServices.h"

#include "ProjectDescription.h"
#include "ServicesInternal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace lnw::suite {
namespace {

// The folder the archive dialogs start in: the user's documents folder, or
// the home folder where there is none (a path that does not exist would be
// taken as a file name by the dialog).
QString documentsFolder() {
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !docs.isEmpty() && QFileInfo(docs).isDir() ? docs : QDir::homePath();
}

// Names offered again and again end here.
constexpr int kMaxNameRounds = 100;

// What an archive's file name holds beside the project's name: ".zip", and
// the ".XXXXXX" of the temporary file it is written to first.
constexpr qsizetype kArchiveSuffixBytes = 4 + 7;

} // namespace

std::int32_t ProjectServices::ArchiveProject(QString&) {
  if (!m_current) return kFailed;
  const QString docs = documentsFolder();
  // The name suggested fits in a file name with the suffix that the archive
  // writer gives its temporary file (a project named by an earlier version
  // may not).
  const QString base =
      store::fitName(m_current->m_name, -1, store::kMaxFileNameBytes - kArchiveSuffixBytes);
  const auto file =
      m_dialogs->chooseSaveFile("Archive Project", QDir(docs).filePath(base + ".zip"));
  if (!file) return kCancelled;
  if (holdsProjectFiles(*file)) {
    m_lastError = "The project could not be archived.\nThe archive " + *file +
                  " would lie in the projects folder or a working copy, where it could take the "
                  "place of a project's files. Please choose another folder.";
    m_dialogs->showError(m_shortName, m_lastError);
    return kFailed;
  }
  const QString info =
      "Archived " + QDateTime::currentDateTime().toString(Qt::ISODate) + " to " + *file;
  // The archive holds the working copy's project files and their description.
  const ProjectDescription d{m_current->m_name, m_shortName, QString(), QString()};
  QString error;
  if (!detail::writeProjectArchive(m_current->m_folder, detail::projectFiles(m_shortName),
                                   d.toText(), *file, &error)) {
    m_lastError = "The project could not be archived.\n" + error;
    m_dialogs->showError(m_shortName, m_lastError);
    return kFailed;
  }
  m_current->m_archiveInfo = info;
  noteArchived(info);
  m_lastError.clear();
  return kDone;
}

bool ProjectServices::holdsProjectFiles(const QString& path) const {
  // Where a file of that path lands: in its folder, links resolved; and for
  // a link, where the link leads as well.
  auto place = [](const QString& p) {
    const QFileInfo fi(p);
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(fi.fileName());
  };
  QStringList places{place(path)};
  const QFileInfo fi(path);
  if (fi.isSymLink()) places << place(fi.symLinkTarget()) << fi.canonicalFilePath();
  const QString projects = QDir(m_projectsRoot).canonicalPath();
  const QString work = QDir(m_workRoot).canonicalPath();
  for (const QString& p : places) {
    if (p.isEmpty()) continue;
    if (!projects.isEmpty() && (p == projects || p.startsWith(projects + '/'))) return true;
    if (!work.isEmpty() && p.startsWith(work + '/') &&
        store::isWorkFolderName(p.mid(work.size() + 1).section('/', 0, 0)))
      return true;
  }
  return false;
}

void ProjectServices::noteArchived(const QString& info) {
  if (m_current->m_storedFolder.isEmpty()) return;
  const QString name = QFileInfo(m_current->m_storedFolder).fileName();
  // Written as a save writes, and only into the project this program wrote
  // last: another program's newer project keeps its own note (the next save
  // here asks about it anyway). The note is kept in the open project either
  // way, for the next save.
  store::ProjectsLock lock(detail::projectFiles(m_shortName), m_opts.fileStepHook);
  QString error;
  if (!lock.acquire(m_projectsRoot, &error) ||
      storedIdentity(name) != std::optional<QString>(m_current->m_storedIdentity) ||
      !holdsProject(name))
    return;
  ProjectDescription d =
      ProjectDescription::read(QDir(m_current->m_storedFolder).filePath(detail::kProjectFile));
  d.name = name;
  d.programShortName = m_shortName;
  d.archiveInfo = info;
  d.generation = ProjectDescription::newGeneration();
  int stagedLock = -1;
  const QString staged = stageProject(m_current->m_storedFolder, d, stagedLock, &error);
  const bool placed =
      !staged.isEmpty() && replaceStored(staged, m_current->m_storedFolder, true, &error);
  removeStaged(placed ? QString() : staged, stagedLock);
  if (placed) m_current->m_storedIdentity = "g:" + d.generation;
}

std::int32_t ProjectServices::RetrieveProject(QString&, bool) {
  TellNotesAtEnd tell{*this};
  const QString docs = documentsFolder();
  const auto file = m_dialogs->chooseOpenFile("Retrieve Project", docs);
  if (!file) return kCancelled;
  QDir().mkpath(m_projectsRoot);
  const store::ProjectFiles files = detail::projectFiles(m_shortName);
  const auto& steps = m_opts.fileStepHook;
  QString error;
  // Locked from its creation on, so that no other program's start removes it
  // while the archive is unpacked.
  int stagedLock = -1;
  const QString staged =
      store::makeLockedFolder(m_projectsRoot, "retrieve", stagedLock, steps, &error);
  QString work;
  int workLock = -1;
  // Whatever fails or is cancelled leaves nothing behind.
  auto abandon = [&](std::int32_t result, const QString& message) {
    removeStaged(staged, stagedLock);
    if (!work.isEmpty()) discardWorkFolder(work, workLock);
    m_lastError = message;
    if (!message.isEmpty()) m_dialogs->showError(m_shortName, message);
    return result;
  };
  if (staged.isEmpty() || !detail::extractArchiveInto(*file, staged, &files, steps, &error))
    return abandon(kFailed, "The archive could not be retrieved.\n" + error);
  // The project is checked as opening it would, before anything is asked,
  // reported or replaced.
  const QString db = QDir(staged).filePath(files.database);
  if (!QFileInfo::exists(db) && !QFileInfo(db).isSymLink())
    return abandon(kFailed, "The file " + *file + " holds no " + m_shortName + " project.");
  if (!CheckProjectDatabase(db, &error) || !checkProject(db, &error))
    return abandon(kFailed,
                   "The file " + *file + " holds no usable " + m_shortName + " project.\n" + error);
  // Its working copy is made before it is placed: once placed, it is open.
  if (!makeWorkCopy(staged, work, workLock, &error))
    return abandon(kFailed, "The archive could not be retrieved.\n" + error);

  // The project takes the name its description gives, else that of the
  // archive's file. A name the rule refuses here (an archive of another
  // machine, or of an earlier version, whose name is too long, say) is
  // asked again, the part of it that fits offered.
  const QString described = ProjectDescription::read(QDir(staged).filePath(files.description)).name;
  QString name = described.isEmpty() ? QFileInfo(*file).completeBaseName() : described;
  bool askName = false;
  if (const QString problem = ProjectNameProblem(name); !problem.isEmpty()) {
    if (!described.isEmpty()) {
      m_dialogs->showError("Retrieve Project",
                           "The project in the archive is named \"" + described +
                               "\", which cannot be used as a project name here.\n" + problem +
                               "\nPlease choose another name.");
      askName = true;
    }
    name = store::fitName(name.trimmed(), kMaxProjectNameChars, kMaxProjectNameBytes).trimmed();
    if (!IsValidProjectName(name)) name = uniqueUntitledName();
  }
  // Every name that holds a project is replaced only when the user says so,
  // the open project's own included.
  std::optional<QString> expected = storedIdentity(name);
  const bool isOpen = m_current && !m_current->m_storedFolder.isEmpty() &&
                      QFileInfo(m_current->m_storedFolder).fileName() == name;
  askName = askName || (expected && !holdsProject(name));
  if (expected && !askName) {
    const auto a = m_dialogs->askYesNoCancel(
        "Retrieve Project", "A project named \"" + name + "\" already exists" +
                                (isOpen ? QStringLiteral(": it is the open project") : QString()) +
                                ". Do you want to replace it?");
    if (a == SuiteDialogs::Cancel) return abandon(kCancelled, {});
    askName = a == SuiteDialogs::No;
  }
  QString generation;
  for (int round = 0;; ++round) {
    if (askName) {
      const auto other =
          round < kMaxNameRounds ? askNewName("Retrieve Project", name, false) : std::nullopt;
      if (!other) return abandon(kCancelled, {});
      name = other->name;
      expected = other->replaces;
    }
    generation = ProjectDescription::newGeneration();
    const ProjectDescription d{name, m_shortName, QString(), generation};
    if (!store::writeFileDurably(QDir(staged).filePath(files.description), d.toText(), steps,
                                 &error))
      return abandon(kFailed, "The archive could not be retrieved.\n" + error);
    if (!store::syncPath(staged))
      return abandon(kFailed, "The archive could not be retrieved.\nCannot write " + staged + ": " +
                                  QString::fromLocal8Bit(std::strerror(errno)));
    const Placed placed = placeProject(staged, name, expected, "Retrieve Project", &error);
    if (placed == Placed::Done) break;
    if (placed == Placed::Cancelled) return abandon(kCancelled, {});
    if (placed == Placed::Failed)
      return abandon(kFailed, "The archive could not be retrieved.\n" + error);
    askName = true;
  }
  store::unlockFolder(stagedLock);
  adoptWorkCopy(name, work, workLock, StoredProjectFolder(name), "g:" + generation, QString());
  touchRecent(name);
  m_lastError.clear();
  return kDone;
}

} // namespace lnw::suite
