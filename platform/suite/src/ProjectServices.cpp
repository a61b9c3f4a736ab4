// The suite environment's core: its folders, the start-up tidying, the names
// of the stored projects and what they hold, working copies, and staging and
// placing a project under the projects lock.
#include "suite/ProjectServices.h"

#include "ProjectDescription.h"
#include "ServicesInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace lnw::suite {
namespace {

// Questions about a project that changes again and again end here.
constexpr int kMaxPlaceRounds = 5;
// Tries at copying a project whose copy fails.
constexpr int kMaxCopyTries = 3;

// The identity of a stored project: its generation, or for a project written
// by an earlier version the identity of its folder (a save of such a version
// puts a new folder in place).
QString identityOf(const QString& folder, const QString& generation) {
  if (!generation.isEmpty()) return "g:" + generation;
  struct stat st {};
  if (::lstat(QFile::encodeName(folder).constData(), &st) != 0) return QStringLiteral("f:");
  return QStringLiteral("f:%1:%2:%3.%4")
      .arg(st.st_dev)
      .arg(st.st_ino)
      .arg(st.st_mtim.tv_sec)
      .arg(st.st_mtim.tv_nsec);
}

} // namespace

namespace detail {

void removeInside(const QString& root, const QString& folder) {
  if (folder.isEmpty() || root.isEmpty()) return;
  const QString r = QDir(root).canonicalPath();
  const QString f = QDir(folder).canonicalPath();
  if (r.isEmpty() || f.isEmpty() || !f.startsWith(r + '/')) return;
  QDir(f).removeRecursively();
}

} // namespace detail

using detail::removeInside;

ProjectServices::ProjectServices(SuiteOptions options) : m_opts(std::move(options)) {
  m_dialogs = m_opts.dialogs ? m_opts.dialogs : std::make_shared<NoSuiteDialogs>();
  m_settingsFile = m_opts.settingsFile.isEmpty() ? DefaultSettingsFile() : m_opts.settingsFile;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  m_projectsRoot = m_opts.projectsRoot.isEmpty()
                       ? detail::envOr("LNW50_PROJECTS_ROOT", QDir(data).filePath("LNW50/Projects"))
                       : m_opts.projectsRoot;
  m_workRoot = m_opts.workRoot.isEmpty()
                   ? detail::envOr("LNW50_WORK_ROOT", QDir(cache).filePath("LNW50/work"))
                   : m_opts.workRoot;
  loadRecent();
}

ProjectServices::~ProjectServices() { closeCurrent(); }

ProjectInfo::~ProjectInfo() { store::unlockWorkFolder(m_lockFd); }

std::int32_t ProjectServices::InitEnvironment(const QString& programFolder,
                                              const QString& shortName,
                                              const QString& commandLine) {
  if (programFolder.isEmpty() || !QFileInfo(programFolder).isDir()) return kFailed;
  if (!IsValidProjectName(shortName)) return kFailed;
  m_programFolder = QDir(programFolder).absolutePath();
  m_shortName = shortName;
  if (!QDir().mkpath(m_projectsRoot) || !QDir().mkpath(m_workRoot)) return kFailed;
  // Each folder is taken where it lies, behind a link (data on another disk,
  // say) as well: resolved once here. Links inside the folders are never
  // followed.
  m_projectsRoot = QDir(m_projectsRoot).canonicalPath();
  m_workRoot = QDir(m_workRoot).canonicalPath();
  if (m_projectsRoot.isEmpty() || m_workRoot.isEmpty()) return kFailed;
  // The saves set aside whose project is gone are told of once the start is
  // done.
  TellNotesAtEnd tell{*this};
  store::recoverLeftovers(m_projectsRoot, detail::projectFiles(m_shortName), m_opts.fileStepHook,
                          &m_notes);
  // Only the program's own working copies go; never a project it lists, even
  // where the work folder is the projects folder (both roots resolved).
  const QStringList listed = m_workRoot == m_projectsRoot ? ProjectNames() : QStringList();
  store::removeStaleWorkFolders(m_workRoot, [&](const QString& folder) {
    return listed.contains(QFileInfo(folder).fileName());
  });

  // A project named on the command line is offered at start-up.
  QString arg = commandLine.trimmed();
  if (arg.size() >= 2 && arg.startsWith('"') && arg.endsWith('"')) arg = arg.mid(1, arg.size() - 2);
  if (IsStoredProjectName(arg) && QFileInfo(StoredProjectFolder(arg)).isDir())
    m_commandLineProject = arg;
  loadRecent();
  m_initialised = true;
  return kDone;
}

QString ProjectServices::databaseFileName() const { return m_shortName + ".MDB"; }

QString ProjectServices::defaultDbPath() const {
  return QDir(ProgramDataFolder()).filePath(m_shortName + ".ro");
}

namespace {

// Why a project cannot be named so when its name may take maxBytes bytes;
// empty when it can.
QString nameProblem(const QString& name, qsizetype maxBytes) {
  if (name.trimmed().isEmpty()) return QStringLiteral("A project name may not be empty.");
  if (name != name.trimmed())
    return QStringLiteral("A project name may not begin or end with a blank.");
  if (name.startsWith('.')) return QStringLiteral("A project name may not begin with a dot.");
  qsizetype chars = 0;
  for (qsizetype i = 0; i < name.size(); ++i, ++chars) {
    const QChar c = name[i];
    if (c == '/' || c == '\\' || c == ':')
      return QStringLiteral("A project name may not contain / \\ or :.");
    if (c.category() == QChar::Other_Control)
      return QStringLiteral("A project name may not contain control characters such as a tab "
                            "or a line break.");
    if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      ++i; // one character of two code units
    } else if (c.isSurrogate()) {
      return QStringLiteral("The name holds a broken character, which no file name can hold.");
    }
  }
  if (store::isLeftoverName(name))
    return QStringLiteral("The program names its own folders so; please choose another name.");
  const qsizetype bytes = name.toUtf8().size();
  if (chars > ProjectServices::kMaxProjectNameChars || bytes > maxBytes)
    return QStringLiteral("The name is too long: a project name may have up to %1 characters "
                          "and take up to %2 bytes as a folder name, where a plain letter or "
                          "digit takes one byte, an accented letter two and most other "
                          "characters three or four. This name has %3 characters taking %4 "
                          "bytes.")
        .arg(ProjectServices::kMaxProjectNameChars)
        .arg(maxBytes)
        .arg(chars)
        .arg(bytes);
  return {};
}

} // namespace

QString ProjectServices::ProjectNameProblem(const QString& name) {
  return nameProblem(name, kMaxProjectNameBytes);
}

bool ProjectServices::IsStoredProjectName(const QString& name) {
  return nameProblem(name, store::kMaxFileNameBytes).isEmpty();
}

QString ProjectServices::StoredProjectFolder(const QString& name) const {
  return QDir(m_projectsRoot).filePath(name);
}

QStringList ProjectServices::ProjectNames() const {
  QStringList names;
  const auto dirs = QDir(m_projectsRoot).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QFileInfo& d : dirs) {
    if (!IsStoredProjectName(d.fileName()) || d.isSymLink()) continue;
    const QDir dir(d.absoluteFilePath());
    if (!QFileInfo(dir.filePath(databaseFileName())).isFile()) continue;
    // A working copy is no project, wherever the work folder lies.
    if (QFileInfo::exists(dir.filePath(store::kWorkMarkerFile))) continue;
    names << d.fileName();
  }
  names.sort(Qt::CaseInsensitive);
  return names;
}

QString ProjectServices::newWorkFolder(int& lockFd, QString* error) {
  QDir().mkpath(m_workRoot);
  return store::makeWorkFolder(m_workRoot, lockFd, m_opts.fileStepHook, error);
}

void ProjectServices::discardWorkFolder(const QString& folder, int lockFd) {
  store::discardWorkFolder(m_workRoot, folder, lockFd, m_opts.fileStepHook);
}

void ProjectServices::removeStaged(const QString& staged, int& lockFd) const {
  // A recorded switch that could not be completed is kept: the next holder
  // of the projects lock completes it.
  if (!staged.isEmpty() && !store::holdsRecordedSave(staged, detail::projectFiles(m_shortName)))
    removeInside(m_projectsRoot, staged);
  store::unlockFolder(lockFd);
  lockFd = -1;
}

void ProjectServices::closeCurrent() {
  if (m_current) {
    discardWorkFolder(m_current->m_folder, m_current->m_lockFd);
    m_current->m_lockFd = -1;
  }
  m_current.reset();
  m_dirty = false;
}

QString ProjectServices::uniqueUntitledName() const {
  const QStringList names = ProjectNames();
  QString name = detail::kUntitled;
  for (int i = 2; names.contains(name, Qt::CaseInsensitive); ++i)
    name = QString("%1 %2").arg(detail::kUntitled).arg(i);
  return name;
}

bool ProjectServices::checkProject(const QString& databasePath, QString* why) const {
  return !m_opts.checkProject || m_opts.checkProject(databasePath, why);
}

void ProjectServices::fileStep() const { store::step(m_opts.fileStepHook); }

bool ProjectServices::leftUnfinished(const QString& name, QString* error) const {
  const QString why = store::unfinishedSave(m_projectsRoot, name, detail::projectFiles(m_shortName),
                                            m_opts.fileStepHook);
  if (!m_tellOf.contains(name)) m_tellOf << name;
  if (!why.isEmpty() && error) *error = why;
  return !why.isEmpty();
}

void ProjectServices::tellNotes() {
  if (!m_tellOf.isEmpty()) {
    store::ProjectsLock lock(detail::projectFiles(m_shortName), m_opts.fileStepHook);
    QString error;
    if (lock.acquire(m_projectsRoot, &error))
      m_notes << store::savesToTellOf(m_projectsRoot, m_tellOf, detail::projectFiles(m_shortName),
                                      m_opts.fileStepHook);
    m_tellOf.clear();
  }
  QStringList notes;
  for (const QString& note : std::as_const(m_notes))
    if (!notes.contains(note) && !m_told.contains(note)) notes << note;
  m_notes.clear();
  if (notes.isEmpty()) return;
  // However many there are (others may plant any number), one message.
  constexpr qsizetype kMaxListed = 8;
  QString text = notes.size() == 1 ? notes[0]
                                   : "Saves left unfinished were found and left as they are:\n\n" +
                                         notes.mid(0, kMaxListed).join("\n\n");
  if (notes.size() > kMaxListed)
    text += QStringLiteral("\n\n%1 more folders like these lie in %2, left as they are.")
                .arg(notes.size() - kMaxListed)
                .arg(m_projectsRoot);
  m_told << notes;
  m_dialogs->showError(m_shortName, text);
}

bool ProjectServices::holdsProject(const QString& name) const {
  const QFileInfo fi(StoredProjectFolder(name));
  return IsStoredProjectName(name) && fi.isDir() && !fi.isSymLink() &&
         QFileInfo(QDir(fi.absoluteFilePath()).filePath(databaseFileName())).isFile() &&
         !QFileInfo::exists(QDir(fi.absoluteFilePath()).filePath(store::kWorkMarkerFile));
}

std::optional<QString> ProjectServices::storedIdentity(const QString& name) const {
  const QString folder = StoredProjectFolder(name);
  const QFileInfo fi(folder);
  if (!fi.exists() && !fi.isSymLink()) return std::nullopt;
  if (fi.isSymLink() || !fi.isDir()) return identityOf(folder, {});
  return identityOf(
      folder, ProjectDescription::read(QDir(folder).filePath(detail::kProjectFile)).generation);
}

bool ProjectServices::makeWorkCopy(const QString& from, QString& work, int& lockFd,
                                   QString* error) {
  work = newWorkFolder(lockFd, error);
  if (work.isEmpty()) return false;
  const store::ProjectFiles files = detail::projectFiles(m_shortName);
  bool copied = false;
  for (int attempt = 0; attempt < kMaxCopyTries && !copied; ++attempt) {
    for (const QString& name : files.all())
      QFile::remove(QDir(work).filePath(name));
    copied = store::copyProjectFiles(from, work, files, false, m_opts.fileStepHook, error);
  }
  if (!copied) {
    discardWorkFolder(work, lockFd);
    work.clear();
    lockFd = -1;
    return false;
  }
  return true;
}

bool ProjectServices::openStored(const QString& name, QString* error) {
  const QString stored = StoredProjectFolder(name);
  if (!QFileInfo(QDir(stored).filePath(databaseFileName())).isFile()) {
    if (error) *error = "The folder " + stored + " holds no project database.";
    return false;
  }
  QString work;
  int lockFd = -1;
  std::optional<QString> before;
  {
    // Copied under the projects lock: never from a project half replaced.
    store::ProjectsLock lock(detail::projectFiles(m_shortName), m_opts.fileStepHook);
    if (!lock.acquire(m_projectsRoot, error) || leftUnfinished(name, error)) return false;
    before = storedIdentity(name);
    if (!makeWorkCopy(stored, work, lockFd, error)) return false;
  }
  // The copy is checked before the open project is given up.
  if (!checkProject(QDir(work).filePath(databaseFileName()), error)) {
    discardWorkFolder(work, lockFd);
    return false;
  }
  // The copy's own description tells which generation it is.
  const ProjectDescription d = ProjectDescription::read(QDir(work).filePath(detail::kProjectFile));
  const QString identity =
      d.generation.isEmpty() ? before.value_or(QString()) : identityOf(stored, d.generation);
  adoptWorkCopy(name, work, lockFd, stored, identity, d.archiveInfo);
  touchRecent(name);
  return true;
}

void ProjectServices::adoptWorkCopy(const QString& name, const QString& work, int lockFd,
                                    const QString& storedFolder, const QString& identity,
                                    const QString& archiveInfo) {
  closeCurrent();
  auto info = std::make_unique<ProjectInfo>();
  info->m_name = name;
  info->m_folder = work;
  info->m_lockFd = lockFd;
  info->m_storedFolder = storedFolder;
  info->m_storedIdentity = identity;
  info->m_archiveInfo = archiveInfo;
  m_current = std::move(info);
}

QString ProjectServices::stageProject(const QString& from, const ProjectDescription& description,
                                      int& lockFd, QString* error) {
  const store::ProjectFiles files = detail::projectFiles(m_shortName);
  const auto& steps = m_opts.fileStepHook;
  // Locked while it exists, so that no other program's start takes it for a
  // leftover.
  const QString staged = store::makeLockedFolder(m_projectsRoot, "save", lockFd, steps, error);
  if (staged.isEmpty()) return {};
  const QString ini = QDir(staged).filePath(files.description);
  bool ok = store::copyProjectFiles(from, staged, files, true, steps, error) &&
            store::writeFileDurably(ini, description.toText(), steps, error);
  if (ok && !store::syncPath(staged)) {
    ok = false;
    if (error)
      *error =
          "Cannot write the folder " + staged + ": " + QString::fromLocal8Bit(std::strerror(errno));
  }
  fileStep();
  // Only a whole project replaces a stored one.
  if (ok && !store::holdsCopyOf(staged, from, files)) {
    ok = false;
    if (error) *error = "The copy of the project in " + staged + " is incomplete.";
  }
  if (!ok) {
    removeStaged(staged, lockFd);
    return {};
  }
  return staged;
}

ProjectServices::Placed ProjectServices::lockName(store::ProjectsLock& lock, const QString& name,
                                                  std::optional<QString>& expected,
                                                  const QString& title, QString* error) {
  for (int round = 0; round < kMaxPlaceRounds; ++round) {
    if (!lock.acquire(m_projectsRoot, error)) return Placed::Failed;
    // A project whose last save is left unfinished is neither replaced nor
    // asked about until that save is done.
    if (leftUnfinished(name, error)) {
      lock.release();
      return Placed::Failed;
    }
    const std::optional<QString> now = storedIdentity(name);
    // A name that holds nothing any more is taken: nothing is replaced.
    if (!now || now == expected) {
      if (now && !holdsProject(name)) {
        lock.release();
        if (error)
          *error = StoredProjectFolder(name) + " is no project of " + m_shortName +
                   "; it is left as it is.";
        return Placed::Failed;
      }
      expected = now;
      return Placed::Done;
    }
    // Never asked while the lock is held: other programs go on meanwhile.
    lock.release();
    const QString text =
        (expected
             ? "The project \"" + name +
                   "\" has been saved by another program since it was opened or last "
                   "saved here."
             : "A project named \"" + name + "\" has been saved by another program meanwhile.") +
        "\n\nReplace it with this project, save this project under another name, or cancel?";
    switch (m_dialogs->askReplaceChanged(title, text)) {
    case SuiteDialogs::ChangedChoice::Replace:
      expected = now;
      continue;
    case SuiteDialogs::ChangedChoice::OtherName:
      return Placed::OtherName;
    default:
      return Placed::Cancelled;
    }
  }
  if (error) *error = "The project \"" + name + "\" keeps being changed by another program.";
  return Placed::Failed;
}

ProjectServices::Placed ProjectServices::placeProject(const QString& staged, const QString& name,
                                                      std::optional<QString> expected,
                                                      const QString& title, QString* error) {
  for (int round = 0; round < kMaxPlaceRounds; ++round) {
    store::ProjectsLock lock(detail::projectFiles(m_shortName), m_opts.fileStepHook);
    const Placed locked = lockName(lock, name, expected, title, error);
    if (locked != Placed::Done) return locked;
    // A name found free is only ever filled while it is free: what someone
    // put there meanwhile, without the lock, is asked about as any change.
    if (replaceStored(staged, StoredProjectFolder(name), expected.has_value(), error))
      return Placed::Done;
    if (expected || !storedIdentity(name)) return Placed::Failed;
  }
  if (error) *error = "The project \"" + name + "\" keeps being changed by another program.";
  return Placed::Failed;
}

bool ProjectServices::replaceStored(const QString& staged, const QString& target, bool mayReplace,
                                    QString* error) {
  if (!mayReplace) return store::placeFolder(staged, target, m_opts.fileStepHook, error);
  return store::replaceProjectFiles(staged, target, detail::projectFiles(m_shortName),
                                    m_opts.fileStepHook, error);
}

} // namespace lnw::suite
