#include "suite/ProjectServices.h"

#include "ProjectStore.h"
#include "common/Error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

#include <stdexcept>

namespace lnw::suite {
namespace {

const char* const kSuiteGroup = "Suite";
const char* const kRecentGroup = "RecentProjects";
const char* const kProjectFile = "Project.ini";
const char* const kUntitled = "Untitled";

QString envOr(const char* name, const QString& fallback) {
  const QString v = QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(name));
  return v.isEmpty() ? fallback : v;
}

// Settings keys are plain names: "/" and "\" would open sub-sections.
QString cleanKey(const QString& key) {
  QString k = key;
  k.replace('/', '_');
  k.replace('\\', '_');
  return k;
}

bool copyFolderFiles(const QString& from, const QString& to, QString* error) {
  QDir src(from);
  if (!QDir().mkpath(to)) {
    if (error) *error = "Cannot create the folder " + to;
    return false;
  }
  const auto entries = src.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QFileInfo& fi : entries) {
    if (fi.fileName() == QLatin1String(store::kWorkLockFile)) continue; // the working copy's own
    const QString target = QDir(to).filePath(fi.fileName());
    QFile::remove(target);
    if (!QFile::copy(fi.absoluteFilePath(), target)) {
      if (error) *error = "Cannot copy " + fi.fileName() + " to " + to;
      return false;
    }
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  return true;
}

// Removes a folder only when it lies inside root.
void removeInside(const QString& root, const QString& folder) {
  if (folder.isEmpty() || root.isEmpty()) return;
  const QString r = QDir(root).canonicalPath();
  const QString f = QDir(folder).canonicalPath();
  if (r.isEmpty() || f.isEmpty() || !f.startsWith(r + '/')) return;
  QDir(f).removeRecursively();
}

} // namespace

QString DefaultSettingsFile() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return envOr("LNW50_SETTINGS_FILE", QDir(base).filePath("Halvern/QVF11.ini"));
}

QString ProgramFilesFolder(const QString& programFolder) {
  const QString installed = QDir(programFolder).filePath(QStringLiteral(LNW_BIN_TO_DATA));
  return QFileInfo(installed).isDir() ? QDir(installed).absolutePath() : programFolder;
}

QString DefaultDataFolder(const QString& programFolder) {
  return envOr("LNW50_DATA_DIR", ProgramFilesFolder(programFolder));
}

QString SuiteValue(const QString& name, const QString& settingsFile) {
  QSettings s(settingsFile.isEmpty() ? DefaultSettingsFile() : settingsFile, QSettings::IniFormat);
  const QString key = QString::fromLatin1(kSuiteGroup) + '/' + cleanKey(name);
  if (!s.contains(key)) return QString();
  QString v = s.value(key).toString();
  if (v.isNull()) v = QStringLiteral("");
  return v;
}

const RecentProjectEntry& RecentList::Item(std::int32_t i) const {
  if (i < 1 || i > Count()) lnw::raise(lnw::kErrSubscript, "Zentro21.RecentProjectList.Item");
  return m_items[static_cast<std::size_t>(i - 1)];
}

ProjectServices::ProjectServices(SuiteOptions options) : m_opts(std::move(options)) {
  m_dialogs = m_opts.dialogs ? m_opts.dialogs : std::make_shared<QtSuiteDialogs>();
  m_settingsFile = m_opts.settingsFile.isEmpty() ? DefaultSettingsFile() : m_opts.settingsFile;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  m_projectsRoot = m_opts.projectsRoot.isEmpty()
                       ? envOr("LNW50_PROJECTS_ROOT", QDir(data).filePath("LNW50/Projects"))
                       : m_opts.projectsRoot;
  m_workRoot = m_opts.workRoot.isEmpty()
                   ? envOr("LNW50_WORK_ROOT", QDir(cache).filePath("LNW50/work"))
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
  m_projectsRoot = QDir(m_projectsRoot).absolutePath();
  m_workRoot = QDir(m_workRoot).absolutePath();
  store::recoverLeftovers(m_projectsRoot, databaseFileName());
  store::removeStaleWorkFolders(m_workRoot);

  // A project named on the command line is offered at start-up.
  QString arg = commandLine.trimmed();
  if (arg.size() >= 2 && arg.startsWith('"') && arg.endsWith('"')) arg = arg.mid(1, arg.size() - 2);
  if (IsValidProjectName(arg) && QFileInfo(StoredProjectFolder(arg)).isDir())
    m_commandLineProject = arg;
  loadRecent();
  m_initialised = true;
  return kDone;
}

std::int32_t ProjectServices::GetSetting(const QString& key, QString& value,
                                         const QString& defaultValue, const QString& scope) const {
  QSettings s(m_settingsFile, QSettings::IniFormat);
  const QString group = scope.isEmpty() ? m_shortName : cleanKey(scope);
  value = s.value(group + '/' + cleanKey(key), defaultValue).toString();
  return kDone;
}

std::int32_t ProjectServices::SaveSetting(const QString& key, const QString& value,
                                          const QString& scope) {
  QSettings s(m_settingsFile, QSettings::IniFormat);
  const QString group = scope.isEmpty() ? m_shortName : cleanKey(scope);
  s.setValue(group + '/' + cleanKey(key), value);
  s.sync();
  return s.status() == QSettings::NoError ? kDone : kFailed;
}

QString ProjectServices::ProgramDataFolder() const {
  if (!m_opts.dataFolder.isEmpty()) return m_opts.dataFolder;
  return DefaultDataFolder(m_programFolder);
}

QString ProjectServices::CompanyName() const {
  return SuiteValue(QStringLiteral("CompanyName"), m_settingsFile);
}

QString ProjectServices::databaseFileName() const { return m_shortName + ".MDB"; }

QString ProjectServices::defaultDbPath() const {
  return QDir(ProgramDataFolder()).filePath(m_shortName + ".ro");
}

bool ProjectServices::IsValidProjectName(const QString& name) {
  if (name.trimmed().isEmpty() || name != name.trimmed() || name.size() > 100) return false;
  if (name.startsWith('.') || store::isLeftoverName(name)) return false;
  for (QChar c : name) {
    if (c == '/' || c == '\\' || c == ':' || c.category() == QChar::Other_Control) return false;
  }
  return true;
}

QString ProjectServices::StoredProjectFolder(const QString& name) const {
  return QDir(m_projectsRoot).filePath(name);
}

QStringList ProjectServices::ProjectNames() const {
  QStringList names;
  const auto dirs = QDir(m_projectsRoot).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QFileInfo& d : dirs) {
    if (!IsValidProjectName(d.fileName())) continue;
    if (!QFileInfo::exists(QDir(d.absoluteFilePath()).filePath(databaseFileName()))) continue;
    names << d.fileName();
  }
  names.sort(Qt::CaseInsensitive);
  return names;
}

QString ProjectServices::newWorkFolder(int& lockFd) {
  lockFd = -1;
  QDir().mkpath(m_workRoot);
  QTemporaryDir tmp(QDir(m_workRoot).filePath("project-XXXXXX"));
  if (!tmp.isValid()) return {};
  lockFd = store::lockWorkFolder(tmp.path());
  if (lockFd < 0) return {}; // removed with tmp
  tmp.setAutoRemove(false);
  return tmp.path();
}

void ProjectServices::discardWorkFolder(const QString& folder, int lockFd) {
  removeInside(m_workRoot, folder);
  store::unlockWorkFolder(lockFd);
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
  QString name = kUntitled;
  for (int i = 2; names.contains(name, Qt::CaseInsensitive); ++i)
    name = QString("%1 %2").arg(kUntitled).arg(i);
  return name;
}

bool ProjectServices::checkProject(const QString& databasePath, QString* why) const {
  return !m_opts.checkProject || m_opts.checkProject(databasePath, why);
}

bool ProjectServices::openStored(const QString& name, QString* error) {
  const QString stored = StoredProjectFolder(name);
  if (!QFileInfo::exists(QDir(stored).filePath(databaseFileName()))) return false;
  int lockFd = -1;
  const QString work = newWorkFolder(lockFd);
  // The copy is checked before the open project is given up.
  if (work.isEmpty() || !copyFolderFiles(stored, work, error) ||
      !checkProject(QDir(work).filePath(databaseFileName()), error)) {
    discardWorkFolder(work, lockFd);
    return false;
  }
  closeCurrent();
  auto info = std::make_unique<ProjectInfo>();
  info->m_name = name;
  info->m_folder = work;
  info->m_lockFd = lockFd;
  info->m_storedFolder = stored;
  QSettings ini(QDir(stored).filePath(kProjectFile), QSettings::IniFormat);
  info->m_archiveInfo = ini.value("Project/ArchiveInfo").toString();
  m_current = std::move(info);
  touchRecent(name);
  return true;
}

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
  if (!IsValidProjectName(name) || !QFileInfo(StoredProjectFolder(name)).isDir()) {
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
  closeCurrent();
  auto info = std::make_unique<ProjectInfo>();
  info->m_name = uniqueUntitledName();
  info->m_folder = work;
  info->m_lockFd = lockFd;
  m_current = std::move(info);
  return kDone;
}

bool ProjectServices::saveTo(const QString& name, bool) {
  QString error;
  const QString target = StoredProjectFolder(name);
  // The new project is written and synced beside the old one, then put in
  // its place in one rename.
  const QString staged = store::hiddenSibling(m_projectsRoot, "save");
  // Locked while it exists, so that no other program's start takes it for a
  // leftover.
  int stagedLock = -1;
  struct Release {
    int& fd;
    ~Release() { store::unlockFolder(fd); }
  } release{stagedLock};
  bool ok = store::copyFolderDurably(m_current->m_folder, staged, &error, &stagedLock);
  if (ok) {
    const QString iniPath = QDir(staged).filePath(kProjectFile);
    {
      QSettings ini(iniPath, QSettings::IniFormat);
      ini.setValue("Project/Name", name);
      ini.setValue("Project/ProgramShortName", m_shortName);
      ini.setValue("Project/ArchiveInfo", m_current->m_archiveInfo);
      ini.sync();
      ok = ini.status() == QSettings::NoError;
    }
    store::step();
    ok = ok && store::syncPath(iniPath) && store::syncPath(staged);
    store::step();
    if (!ok) error = "Cannot write " + iniPath;
  }
  // Only a whole project replaces the stored one.
  if (ok && !store::holdsCopyOf(staged, m_current->m_folder, databaseFileName(),
                                QString::fromLatin1(kProjectFile))) {
    ok = false;
    error = "The copy of the project in " + staged + " is incomplete.";
  }
  if (ok) ok = store::placeFolder(staged, target, &error);
  if (!ok) {
    removeInside(m_projectsRoot, staged);
    m_dialogs->showError(m_shortName, "The project \"" + name + "\" could not be saved.\n" + error);
    return false;
  }
  return true;
}

std::optional<QString> ProjectServices::askNewName(const QString& title, const QString& initial) {
  for (;;) {
    const auto name = m_dialogs->askProjectName(title, "Project name:", initial);
    if (!name) return std::nullopt;
    const QString n = name->trimmed();
    if (!IsValidProjectName(n)) {
      m_dialogs->showError(title, "\"" + *name +
                                      "\" cannot be used as a project name. A name may not be "
                                      "empty, begin with a dot or contain / \\ or :.");
      continue;
    }
    const bool isSelf = m_current && !m_current->m_storedFolder.isEmpty() &&
                        QFileInfo(m_current->m_storedFolder).fileName() == n;
    if (!isSelf && QFileInfo::exists(StoredProjectFolder(n))) {
      const auto a = m_dialogs->askYesNoCancel(
          title, "A project named \"" + n + "\" already exists. Do you want to replace it?");
      if (a == SuiteDialogs::Cancel) return std::nullopt;
      if (a == SuiteDialogs::No) continue;
    }
    return n;
  }
}

std::int32_t ProjectServices::SaveProject(QString& text1, QString& text2) {
  if (!m_current) return kFailed;
  if (m_current->m_storedFolder.isEmpty()) return SaveProjectAs(text1, text2);
  if (!saveTo(m_current->m_name, true)) return kFailed;
  m_current->m_modified = false;
  m_dirty = false;
  touchRecent(m_current->m_name);
  return kDone;
}

std::int32_t ProjectServices::SaveProjectAs(QString&, QString&) {
  if (!m_current) return kFailed;
  const auto name = askNewName("Save Project As", m_current->m_name);
  if (!name) return kCancelled;
  if (!saveTo(*name, true)) return kFailed;
  m_current->m_name = *name;
  m_current->m_storedFolder = StoredProjectFolder(*name);
  m_current->m_modified = false;
  m_dirty = false;
  touchRecent(*name);
  return kDone;
}

std::int32_t ProjectServices::DeleteProject(QString&, bool ask) {
  const QStringList names = ProjectNames();
  if (names.isEmpty()) {
    m_dialogs->showError(m_shortName, "There are no saved projects to delete.");
    return kCancelled;
  }
  const QString pre = m_current ? m_current->m_name : QString();
  const auto choice = m_dialogs->chooseProject("Delete Project", names, pre);
  if (!choice) return kCancelled;
  const QString name = *choice;
  if (!IsValidProjectName(name) || !names.contains(name)) return kFailed;
  if (ask && m_dialogs->askYesNoCancel("Delete Project", "Delete the project \"" + name +
                                                             "\"? This cannot be undone.") !=
                 SuiteDialogs::Yes)
    return kCancelled;

  const QString folder = StoredProjectFolder(name);
  const QString aside = store::hiddenSibling(m_projectsRoot, "trash");
  if (!store::moveFolder(folder, aside, nullptr)) {
    m_dialogs->showError(m_shortName, "The project \"" + name + "\" could not be deleted.");
    return kFailed;
  }
  removeInside(m_projectsRoot, aside);
  removeRecent(name);

  const bool wasOpen = m_current && QFileInfo(m_current->m_storedFolder).fileName() == name &&
                       !m_current->m_storedFolder.isEmpty();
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
  return kDone;
}

std::int32_t ProjectServices::ProjectProperties() {
  if (!m_current) return kFailed;
  const auto name = askNewName("Project Properties", m_current->m_name);
  if (!name) return kCancelled;
  if (*name == m_current->m_name) return kDone;
  if (!m_current->m_storedFolder.isEmpty()) {
    const QString oldName = m_current->m_name;
    QString error;
    const QString target = StoredProjectFolder(*name);
    // A project of the new name that the user chose to replace is moved away
    // under a name that the next start puts back while its own name is free,
    // then the renamed project moves in one rename: a process ended between
    // the two leaves both projects under their names. The project moved away
    // is locked meanwhile, so that no other program's start puts it back.
    const bool replacing = QFileInfo::exists(target);
    const QString replaced = store::asideName(target);
    int replacedLock = -1;
    struct Release {
      int& fd;
      ~Release() { store::unlockFolder(fd); }
    } release{replacedLock};
    if (replacing) {
      replacedLock = store::lockFolder(target);
      if (replacedLock < 0) error = "The project \"" + *name + "\" is in use.";
    }
    if ((replacing && (replacedLock < 0 || !store::moveFolder(target, replaced, &error))) ||
        !store::moveFolder(m_current->m_storedFolder, target, &error)) {
      if (replacing && QFileInfo::exists(replaced)) store::moveFolder(replaced, target, nullptr);
      m_dialogs->showError(m_shortName, "The project could not be renamed.\n" + error);
      return kFailed;
    }
    if (replacing) removeInside(m_projectsRoot, replaced);
    QSettings ini(QDir(target).filePath(kProjectFile), QSettings::IniFormat);
    ini.setValue("Project/Name", *name);
    m_current->m_storedFolder = target;
    removeRecent(oldName);
    touchRecent(*name);
  }
  m_current->m_name = *name;
  return kDone;
}

namespace {

// The folder the archive dialogs start in: the user's documents folder, or
// the home folder where there is none (a path that does not exist would be
// taken as a file name by the dialog).
QString documentsFolder() {
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !docs.isEmpty() && QFileInfo(docs).isDir() ? docs : QDir::homePath();
}

} // namespace

std::int32_t ProjectServices::ArchiveProject(QString&) {
  if (!m_current) return kFailed;
  const QString docs = documentsFolder();
  const auto file =
      m_dialogs->chooseSaveFile("Archive Project", QDir(docs).filePath(m_current->m_name + ".zip"));
  if (!file) return kCancelled;
  const QString info =
      "Archived " + QDateTime::currentDateTime().toString(Qt::ISODate) + " to " + *file;
  // The archive holds the working copy with its description.
  {
    QSettings ini(QDir(m_current->m_folder).filePath(kProjectFile), QSettings::IniFormat);
    ini.setValue("Project/Name", m_current->m_name);
    ini.setValue("Project/ProgramShortName", m_shortName);
    ini.setValue("Project/ArchiveInfo", QString());
  }
  QString error;
  if (!WriteArchive(m_current->m_folder, *file, &error)) {
    m_dialogs->showError(m_shortName, "The project could not be archived.\n" + error);
    return kFailed;
  }
  m_current->m_archiveInfo = info;
  if (!m_current->m_storedFolder.isEmpty()) {
    QSettings ini(QDir(m_current->m_storedFolder).filePath(kProjectFile), QSettings::IniFormat);
    ini.setValue("Project/ArchiveInfo", info);
  }
  return kDone;
}

std::int32_t ProjectServices::RetrieveProject(QString&, bool) {
  const QString docs = documentsFolder();
  const auto file = m_dialogs->chooseOpenFile("Retrieve Project", docs);
  if (!file) return kCancelled;
  QDir().mkpath(m_projectsRoot);
  const QString staged = store::hiddenSibling(m_projectsRoot, "retrieve");
  QString error;
  if (!ExtractArchive(*file, staged, &error)) {
    m_dialogs->showError(m_shortName, "The archive could not be retrieved.\n" + error);
    return kFailed;
  }
  // The project is checked before anything is reported or replaced.
  const QString db = QDir(staged).filePath(databaseFileName());
  if (!QFileInfo::exists(db) && !QFileInfo(db).isSymLink()) {
    removeInside(m_projectsRoot, staged);
    m_dialogs->showError(m_shortName,
                         "The file " + *file + " holds no " + m_shortName + " project.");
    return kFailed;
  }
  // Locked while it exists, so that no other program's start removes it.
  const int stagedLock = store::lockFolder(staged);
  struct Release {
    int fd;
    ~Release() { store::unlockFolder(fd); }
  } release{stagedLock};
  // Checked as opening it would, before anything is reported or replaced.
  if (stagedLock < 0 || !CheckProjectDatabase(db, &error) || !checkProject(db, &error)) {
    removeInside(m_projectsRoot, staged);
    m_dialogs->showError(m_shortName, "The file " + *file + " holds no usable " + m_shortName +
                                          " project.\n" + error);
    return kFailed;
  }
  QString name;
  {
    QSettings ini(QDir(staged).filePath(kProjectFile), QSettings::IniFormat);
    name = ini.value("Project/Name").toString();
  }
  if (!IsValidProjectName(name)) name = QFileInfo(*file).completeBaseName();
  if (!IsValidProjectName(name)) name = uniqueUntitledName();
  if (QFileInfo::exists(StoredProjectFolder(name))) {
    const auto a = m_dialogs->askYesNoCancel("Retrieve Project",
                                             "A project named \"" + name +
                                                 "\" already exists. Do you want to replace it?");
    if (a == SuiteDialogs::Cancel) {
      removeInside(m_projectsRoot, staged);
      return kCancelled;
    }
    if (a == SuiteDialogs::No) {
      const auto other = askNewName("Retrieve Project", name);
      if (!other) {
        removeInside(m_projectsRoot, staged);
        return kCancelled;
      }
      name = *other;
    }
  }
  bool written = false;
  {
    QSettings ini(QDir(staged).filePath(kProjectFile), QSettings::IniFormat);
    ini.setValue("Project/Name", name);
    ini.setValue("Project/ArchiveInfo", QString());
    ini.sync();
    written = ini.status() == QSettings::NoError;
  }
  if (!written || !store::syncFolder(staged) ||
      !store::placeFolder(staged, StoredProjectFolder(name), &error)) {
    removeInside(m_projectsRoot, staged);
    m_dialogs->showError(m_shortName, "The archive could not be retrieved.\n" + error);
    return kFailed;
  }
  if (!openStored(name)) {
    m_dialogs->showError(m_shortName, "The project \"" + name + "\" could not be opened.");
    return kFailed;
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

void ProjectServices::touchRecent(const QString& name) {
  auto& items = m_recent.m_items;
  std::erase_if(items, [&](const RecentProjectEntry& e) {
    return e.ProjectName == name && e.ProgramShortName == m_shortName;
  });
  items.insert(items.begin(), RecentProjectEntry{name, m_shortName});
  if (items.size() > static_cast<std::size_t>(kMaxRecent)) items.resize(kMaxRecent);
  storeRecent();
}

void ProjectServices::removeRecent(const QString& name) {
  std::erase_if(m_recent.m_items, [&](const RecentProjectEntry& e) {
    return e.ProjectName == name && e.ProgramShortName == m_shortName;
  });
  storeRecent();
}

void ProjectServices::loadRecent() {
  QSettings s(m_settingsFile, QSettings::IniFormat);
  m_recent.m_items.clear();
  const int n = s.beginReadArray(kRecentGroup);
  for (int i = 0; i < n && i < kMaxRecent; ++i) {
    s.setArrayIndex(i);
    RecentProjectEntry e{s.value("Name").toString(), s.value("Program").toString()};
    if (!e.ProjectName.isEmpty()) m_recent.m_items.push_back(e);
  }
  s.endArray();
}

void ProjectServices::storeRecent() {
  QSettings s(m_settingsFile, QSettings::IniFormat);
  s.remove(kRecentGroup);
  s.beginWriteArray(kRecentGroup, static_cast<int>(m_recent.m_items.size()));
  for (int i = 0; i < static_cast<int>(m_recent.m_items.size()); ++i) {
    s.setArrayIndex(i);
    s.setValue("Name", m_recent.m_items[static_cast<std::size_t>(i)].ProjectName);
    s.setValue("Program", m_recent.m_items[static_cast<std::size_t>(i)].ProgramShortName);
  }
  s.endArray();
}

bool ProjectServices::CheckProjectDatabase(const QString& path, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QFileInfo fi(path);
  if (fi.isSymLink() || !fi.isFile())
    return fail("The project database " + fi.fileName() + " is not a file.");
  {
    QFile f(path);
    static const char kMagic[] = "SQLite format 3";
    if (!f.open(QIODevice::ReadOnly) || f.read(sizeof kMagic) != QByteArray(kMagic, sizeof kMagic))
      return fail("The file " + fi.fileName() + " is not a project database.");
  }
  const QString conn = "lnw_suite_check_" + QUuid::createUuid().toString(QUuid::Id128);
  QString why;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", conn);
    db.setDatabaseName(path);
    db.setConnectOptions("QSQLITE_OPEN_READONLY");
    if (!db.open()) {
      why = db.lastError().text();
    } else {
      QSqlQuery q(db);
      if (!q.exec("PRAGMA quick_check") || !q.next())
        why = q.lastError().text();
      else if (q.value(0).toString() != "ok")
        why = "The project database is damaged: " + q.value(0).toString();
      q.finish();
      if (why.isEmpty()) {
        if (!q.exec("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                    "('Systems', 'Preferences')") ||
            !q.next())
          why = q.lastError().text();
        else if (q.value(0).toInt() != 2)
          why = "The project database has not the tables of a project.";
      }
      q.finish();
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(conn);
  if (!why.isEmpty()) return fail(why);
  return true;
}

bool ProjectServices::CreateProjectDatabase(const QString& path, const QString& defaultDb,
                                            QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  // Each way the default data can be unusable is told with the file's name.
  const QFileInfo ro(defaultDb);
  const QString roName = "The default data file " + defaultDb;
  if (!ro.exists()) return fail(roName + " could not be found.");
  if (!ro.isFile()) return fail(roName + " is not a file.");
  if (ro.size() == 0) return fail(roName + " is empty.");
  {
    QFile f(defaultDb);
    static const char kMagic[] = "SQLite format 3";
    if (!f.open(QIODevice::ReadOnly)) return fail(roName + " cannot be read: " + f.errorString());
    if (f.read(sizeof kMagic) != QByteArray(kMagic, sizeof kMagic))
      return fail(roName + " is damaged: it is no database.");
  }
  if (QFileInfo::exists(path)) return fail("The file " + path + " already exists.");
  const QString tmp = path + ".new";
  QFile::remove(tmp);
  const QString conn = "lnw_suite_new_" + QUuid::createUuid().toString(QUuid::Id128);
  QString why;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", conn);
    db.setDatabaseName(tmp);
    if (!db.open()) {
      why = db.lastError().text();
    } else {
      QSqlQuery q(db);
      auto run = [&](const QString& sql) {
        if (why.isEmpty() && !q.exec(sql)) why = q.lastError().text();
      };
      auto runBound = [&](const QString& sql, const QVariant& v) {
        if (!why.isEmpty()) return;
        q.prepare(sql);
        q.addBindValue(v);
        if (!q.exec()) why = q.lastError().text();
      };
      runBound("ATTACH DATABASE ? AS ro", defaultDb);
      run("BEGIN");
      QStringList schema;
      if (why.isEmpty()) {
        if (q.exec("SELECT sql FROM ro.sqlite_master WHERE sql IS NOT NULL AND tbl_name IN "
                   "('Systems', 'Preferences') AND type IN ('table', 'index') ORDER BY "
                   "type DESC, rowid")) {
          while (q.next())
            schema << q.value(0).toString();
        } else {
          why = q.lastError().text();
        }
      }
      if (why.isEmpty() && schema.isEmpty()) why = "It holds no tables Systems and Preferences.";
      for (const QString& sql : schema)
        run(sql);
      run("INSERT INTO main.Systems SELECT * FROM ro.Systems ORDER BY rowid LIMIT 1");
      run("INSERT INTO main.Preferences SELECT * FROM ro.Preferences ORDER BY rowid LIMIT 1");
      if (why.isEmpty()) {
        if (!q.exec("SELECT (SELECT count(*) FROM main.Systems), (SELECT count(*) FROM "
                    "main.Preferences)") ||
            !q.next())
          why = q.lastError().text();
        else if (q.value(0).toInt() != 1 || q.value(1).toInt() != 1)
          why = "It holds no default system or no preferences.";
      }
      if (why.isEmpty())
        run("COMMIT");
      else
        q.exec("ROLLBACK");
      q.exec("DETACH DATABASE ro");
      q.finish();
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(conn);
  if (!why.isEmpty()) why = roName + " cannot be used: " + why;
  if (why.isEmpty() && !QFile::rename(tmp, path)) why = "Cannot create " + path;
  if (!why.isEmpty()) {
    QFile::remove(tmp);
    return fail(why);
  }
  return true;
}

} // namespace lnw::suite
