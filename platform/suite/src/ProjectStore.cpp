#include "ProjectStore.h"

#include "suite/ProjectServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace lnw::suite::store {
namespace {

// A wait for the projects lock: this many tries, this far apart.
constexpr int kLockTries = 500;
constexpr long kLockPauseNs = 20L * 1000 * 1000;

// Tries at a new staging folder when others' starts took the ones made.
constexpr int kFolderTries = 8;

// First line of a working copy's marker.
const char kWorkSignature[] = "LNW50 working copy\n";

QByteArray path8(const QString& p) { return QFile::encodeName(p); }

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

QString systemText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// rename(2) with flags; errno ENOSYS where the call does not exist.
int renameWithFlags(const QString& from, const QString& to, unsigned flags) {
  return ::renameat2(AT_FDCWD, path8(from).constData(), AT_FDCWD, path8(to).constData(), flags);
}

bool flagsUnsupported(int e) { return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP; }

// Copies the open file `in` to the new file `to`.
bool copyFile(int in, const QString& to, bool sync, const FileSteps& steps, QString* error) {
  const int out =
      ::open(path8(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  step(steps);
  if (out < 0) return fail(error, "Cannot create " + to + ": " + systemText(errno));
  int e = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      e = errno;
      break;
    }
    e = writeAll(out, buffer, static_cast<std::size_t>(n));
    if (e != 0) break;
  }
  step(steps);
  if (e == 0 && sync && ::fsync(out) != 0) e = errno;
  step(steps);
  if (::close(out) != 0 && e == 0) e = errno;
  step(steps);
  if (e != 0) return fail(error, "Cannot write " + to + ": " + systemText(e));
  return true;
}

// Puts the old folder aside and the new one in its place, where the file
// system cannot exchange two names. The folder aside carries the project's
// name, so that the next start puts it back should the process end between
// the two renames.
bool placeByMovingAside(const QString& staged, const QString& target, const FileSteps& steps,
                        QString* error) {
  const QString parent = QFileInfo(target).absolutePath();
  const QString aside = asideName(target);
  const int held = lockFolder(target);
  if (held < 0) return fail(error, "Cannot replace " + target + ": it is in use.");
  struct Release {
    int fd;
    ~Release() { unlockFolder(fd); }
  } release{held};
  if (::rename(path8(target).constData(), path8(aside).constData()) != 0)
    return fail(error, "Cannot replace " + target + ": " + systemText(errno));
  step(steps);
  if (::rename(path8(staged).constData(), path8(target).constData()) != 0) {
    const int e = errno;
    ::rename(path8(aside).constData(), path8(target).constData());
    step(steps);
    return fail(error, "Cannot move the project into " + target + ": " + systemText(e));
  }
  step(steps);
  syncPath(parent);
  step(steps);
  removeTree(aside, steps);
  return true;
}

const QRegularExpression& leftoverPattern() {
  // Staging and trash folders, a folder moved aside (with the name it is to
  // return to), and the folders that earlier versions moved aside.
  static const QRegularExpression re(
      QStringLiteral("^(?:\\.(?:save|retrieve|trash|deleted)-[0-9a-f]{32}|\\.[0-9a-f]{32}|"
                     "\\.aside-[0-9a-f]{32}-(?<aside>.+)|(?<old>.+)\\.old-[0-9a-f]{32})$"));
  return re;
}

// True when fd and path name the same folder.
bool sameFolder(int fd, const QString& path) {
  struct stat a {};
  struct stat b {};
  return ::fstat(fd, &a) == 0 && ::lstat(path8(path).constData(), &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

int writeAll(int fd, const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t w = ::write(fd, data + done, size - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return w < 0 ? errno : ENOSPC;
    done += static_cast<std::size_t>(w);
  }
  return 0;
}

bool syncPath(const QString& path) {
  const int fd = ::open(path8(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  const int e = errno;
  ::close(fd);
  errno = e;
  return ok;
}

bool writeFileDurably(const QString& path, const QByteArray& data, const FileSteps& steps,
                      QString* error) {
  const int fd =
      ::open(path8(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  step(steps);
  if (fd < 0) return fail(error, "Cannot create " + path + ": " + systemText(errno));
  int e = writeAll(fd, data.constData(), static_cast<std::size_t>(data.size()));
  step(steps);
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  step(steps);
  if (::close(fd) != 0 && e == 0) e = errno;
  step(steps);
  if (e != 0) return fail(error, "Cannot write " + path + ": " + systemText(e));
  return true;
}

bool copyProjectFiles(const QString& from, const QString& to, const ProjectFiles& files, bool sync,
                      const FileSteps& steps, QString* error) {
  const int dir = ::open(path8(from).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (dir < 0) return fail(error, "Cannot read the folder " + from + ": " + systemText(errno));
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } closeDir{dir};
  for (const QString& name : files.all()) {
    const int in = ::openat(dir, path8(name).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
      if (errno == ENOENT && name != files.database) continue;
      return fail(error, "Cannot read " + QDir(from).filePath(name) + ": " + systemText(errno));
    }
    struct stat st {};
    const bool regular = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode);
    const bool ok = regular && copyFile(in, QDir(to).filePath(name), sync, steps, error);
    ::close(in);
    if (!regular) return fail(error, QDir(from).filePath(name) + " is not a file.");
    if (!ok) return false;
  }
  if (sync && !syncPath(to))
    return fail(error, "Cannot write the folder " + to + ": " + systemText(errno));
  step(steps);
  return true;
}

namespace {

// carryOver for one folder and what lies in it, `depth` levels at most.
bool carryEntries(const QString& from, const QString& to, const QStringList& skip, int depth,
                  const FileSteps& steps, QString* error) {
  if (depth <= 0) return fail(error, "Cannot keep " + from + ": its folders lie too deep.");
  const auto entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                QDir::NoDotAndDotDot);
  for (const QFileInfo& fi : entries) {
    if (skip.contains(fi.fileName())) continue;
    const QString source = fi.absoluteFilePath();
    const QString target = QDir(to).filePath(fi.fileName());
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) continue;
    bool ok = true;
    if (fi.isSymLink()) {
      char buffer[4096];
      const ssize_t n = ::readlink(path8(source).constData(), buffer, sizeof buffer - 1);
      ok = n >= 0 && ::symlink(QByteArray(buffer, static_cast<int>(n)).constData(),
                               path8(target).constData()) == 0;
    } else if (fi.isDir()) {
      if (::mkdir(path8(target).constData(), 0700) != 0)
        return fail(error, "Cannot keep " + source + ": " + systemText(errno));
      if (!carryEntries(source, target, {}, depth - 1, steps, error)) return false;
    } else {
      ok = ::link(path8(source).constData(), path8(target).constData()) == 0;
      if (!ok && fi.isFile()) {
        const int in = ::open(path8(source).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        ok = in >= 0 && copyFile(in, target, true, steps, nullptr);
        if (in >= 0) ::close(in);
      }
    }
    step(steps);
    if (!ok) return fail(error, "Cannot keep " + source + ": " + systemText(errno));
  }
  return true;
}

} // namespace

bool carryOver(const QString& from, const QString& to, const ProjectFiles& files,
               const FileSteps& steps, QString* error) {
  const QFileInfo source(from);
  if (source.isSymLink() || !source.isDir()) return true;
  QStringList skip = files.all();
  skip << files.description + ".lock";
  constexpr int kMaxDepth = 32;
  if (error) error->clear();
  if (!carryEntries(from, to, skip, kMaxDepth, steps, error)) return false;
  if (!syncPath(to)) return fail(error, "Cannot write the folder " + to + ": " + systemText(errno));
  return true;
}

bool holdsCopyOf(const QString& copy, const QString& from, const ProjectFiles& files) {
  for (const QString& name : {files.database, files.description}) {
    const QFileInfo need(QDir(copy).filePath(name));
    if (need.isSymLink() || !need.isFile()) return false;
  }
  for (const QString& name : files.all()) {
    if (name == files.description) continue;
    const QFileInfo f(QDir(from).filePath(name));
    if (f.isSymLink() || !f.isFile()) continue;
    const QFileInfo c(QDir(copy).filePath(name));
    if (c.isSymLink() || !c.isFile() || c.size() != f.size()) return false;
  }
  return true;
}

bool placeFolder(const QString& staged, const QString& target, const FileSteps& steps,
                 QString* error) {
  const QString parent = QFileInfo(target).absolutePath();
  int r = renameWithFlags(staged, target, RENAME_NOREPLACE);
  int e = r == 0 ? 0 : errno;
  if (r != 0 && flagsUnsupported(e) && !QFileInfo::exists(target)) {
    r = ::rename(path8(staged).constData(), path8(target).constData());
    e = r == 0 ? 0 : errno;
  }
  step(steps);
  if (r == 0) {
    syncPath(parent);
    step(steps);
    return true;
  }
  if (e != EEXIST && !(flagsUnsupported(e) && QFileInfo::exists(target)))
    return fail(error, "Cannot move the project into " + target + ": " + systemText(e));

  // Both names hold a project: one exchange puts the new one in place.
  if (renameWithFlags(staged, target, RENAME_EXCHANGE) != 0) {
    e = errno;
    if (flagsUnsupported(e)) return placeByMovingAside(staged, target, steps, error);
    return fail(error, "Cannot replace " + target + ": " + systemText(e));
  }
  step(steps);
  syncPath(parent);
  step(steps);
  removeTree(staged, steps); // now the old project
  return true;
}

bool moveFolder(const QString& from, const QString& to, const FileSteps& steps, QString* error) {
  int r = renameWithFlags(from, to, RENAME_NOREPLACE);
  int e = r == 0 ? 0 : errno;
  if (r != 0 && flagsUnsupported(e) && !QFileInfo::exists(to)) {
    r = ::rename(path8(from).constData(), path8(to).constData());
    e = r == 0 ? 0 : errno;
  }
  step(steps);
  if (r != 0) return fail(error, "Cannot move " + from + " to " + to + ": " + systemText(e));
  syncPath(QFileInfo(to).absolutePath());
  if (QFileInfo(from).absolutePath() != QFileInfo(to).absolutePath())
    syncPath(QFileInfo(from).absolutePath());
  step(steps);
  return true;
}

QString hiddenSibling(const QString& parent, const QString& kind) {
  return QDir(parent).filePath("." + kind + "-" + QUuid::createUuid().toString(QUuid::Id128));
}

QString asideName(const QString& target) {
  return QDir(QFileInfo(target).absolutePath())
      .filePath(".aside-" + QUuid::createUuid().toString(QUuid::Id128) + "-" +
                QFileInfo(target).fileName());
}

int lockFolder(const QString& folder) {
  const int fd = ::open(path8(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void unlockFolder(int fd) {
  if (fd >= 0) ::close(fd);
}

QString makeLockedFolder(const QString& parent, const QString& kind, int& fd,
                         const FileSteps& steps, QString* error) {
  fd = -1;
  int e = 0;
  for (int attempt = 0; attempt < kFolderTries; ++attempt) {
    const QString folder = hiddenSibling(parent, kind);
    if (::mkdir(path8(folder).constData(), 0700) != 0) {
      e = errno;
      if (e == EEXIST) continue;
      break;
    }
    // Another program's start may take a folder that is not locked yet for a
    // leftover; it removes it only while it holds the folder's lock, so that a
    // lock taken here on the folder still under its name keeps it.
    fd = lockFolder(folder);
    if (fd >= 0 && sameFolder(fd, folder)) {
      step(steps);
      return folder;
    }
    unlockFolder(fd);
    fd = -1;
    e = EBUSY;
  }
  fail(error, "Cannot create a folder in " + parent + ": " + systemText(e));
  return {};
}

void removeTree(const QString& path, const FileSteps& steps) {
  const QFileInfo fi(path);
  if (fi.isSymLink())
    QFile::remove(path);
  else if (fi.isDir())
    QDir(path).removeRecursively();
  step(steps);
}

bool ProjectsLock::acquire(const QString& projectsRoot, QString* error) {
  release();
  const int fd =
      ::open(path8(projectsRoot).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return fail(error, "Cannot open " + projectsRoot + ": " + systemText(errno));
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      m_fd = fd;
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    const timespec pause{0, kLockPauseNs};
    ::nanosleep(&pause, nullptr);
  }
  ::close(fd);
  return fail(error, "The projects folder " + projectsRoot + " is in use by another program.");
}

void ProjectsLock::release() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool isLeftoverName(const QString& name) { return leftoverPattern().match(name).hasMatch(); }

void recoverLeftovers(const QString& projectsRoot, const QString& databaseFileName,
                      const FileSteps& steps) {
  const auto entries =
      QDir(projectsRoot)
          .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& fi : entries) {
    const QRegularExpressionMatch m = leftoverPattern().match(fi.fileName());
    if (!m.hasMatch() || (!fi.isDir() && !fi.isSymLink())) continue;
    // A folder that a running program holds is its operation's, not a
    // leftover: its lock is kept until the folder is put back or removed.
    int held = -1;
    if (!fi.isSymLink()) {
      held = lockFolder(fi.absoluteFilePath());
      if (held < 0) continue;
    }
    struct Release {
      int fd;
      ~Release() { unlockFolder(fd); }
    } release{held};
    QString home = m.captured(QStringLiteral("aside"));
    if (home.isEmpty()) home = m.captured(QStringLiteral("old"));
    // A project moved aside returns to its name when that name is free.
    if (!home.isEmpty() && !fi.isSymLink() && ProjectServices::IsValidProjectName(home) &&
        QFileInfo(QDir(fi.absoluteFilePath()).filePath(databaseFileName)).isFile()) {
      const QString target = QDir(projectsRoot).filePath(home);
      if (!QFileInfo::exists(target) && moveFolder(fi.absoluteFilePath(), target, steps, nullptr))
        continue;
    }
    removeTree(fi.absoluteFilePath(), steps);
  }
}

int lockWorkFolder(const QString& folder) {
  const int fd = ::open(path8(QDir(folder).filePath(kWorkMarkerFile)).constData(),
                        O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  // Another program's start may hold the new, empty marker for a moment: it
  // reads no signature and lets go.
  if (::flock(fd, LOCK_EX) != 0) {
    ::close(fd);
    return -1;
  }
  // The signature, then the holder's process id for people looking at it.
  const QByteArray text =
      QByteArray(kWorkSignature) + QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
  if (writeAll(fd, text.constData(), static_cast<std::size_t>(text.size())) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void unlockWorkFolder(int fd) {
  if (fd >= 0) ::close(fd);
}

void removeStaleWorkFolders(const QString& workRoot,
                            const std::function<bool(const QString& folder)>& isProject) {
  const auto dirs = QDir(workRoot).entryInfoList(QStringList{QStringLiteral("project-*")},
                                                 QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& d : dirs) {
    if (d.isSymLink() || (isProject && isProject(d.absoluteFilePath()))) continue;
    const QString marker = QDir(d.absoluteFilePath()).filePath(kWorkMarkerFile);
    const int fd = ::open(path8(marker).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue; // not a working copy of the program
    // A lock that can be taken is held by no running process; the marker is
    // read only under the lock, once its writer has written it whole.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      char head[sizeof kWorkSignature - 1] = {};
      const ssize_t n = ::pread(fd, head, sizeof head, 0);
      if (n == static_cast<ssize_t>(sizeof head) &&
          std::memcmp(head, kWorkSignature, sizeof head) == 0)
        QDir(d.absoluteFilePath()).removeRecursively();
    }
    ::close(fd);
  }
}

} // namespace lnw::suite::store
