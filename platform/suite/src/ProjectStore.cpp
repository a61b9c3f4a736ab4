#include "ProjectStore.h"

#include "suite/ProjectServices.h"

#include <QDateTime>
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

namespace lnw::suite {
namespace {

void (*g_stepHook)() = nullptr;

// A working copy without a lock file (made by an older version) counts as
// stale only when it has not changed for this long.
constexpr qint64 kUnlockedWorkAgeSeconds = 600;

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

void removeTree(const QString& path) {
  const QFileInfo fi(path);
  if (fi.isSymLink())
    QFile::remove(path);
  else if (fi.isDir())
    QDir(path).removeRecursively();
  store::step();
}

bool copyFileDurably(const QString& from, const QString& to, QString* error) {
  const int in = ::open(path8(from).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return fail(error, "Cannot read " + from + ": " + systemText(errno));
  const int out =
      ::open(path8(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  store::step();
  if (out < 0) {
    const int e = errno;
    ::close(in);
    return fail(error, "Cannot create " + to + ": " + systemText(e));
  }
  bool ok = true;
  int e = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      e = errno;
      ok = false;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        e = w < 0 ? errno : ENOSPC;
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  store::step();
  if (ok && ::fsync(out) != 0) {
    e = errno;
    ok = false;
  }
  store::step();
  ::close(in);
  if (::close(out) != 0 && ok) {
    e = errno;
    ok = false;
  }
  store::step();
  if (!ok) return fail(error, "Cannot copy " + from + " to " + to + ": " + systemText(e));
  return true;
}

// Puts the old folder aside and the new one in its place, where the file
// system cannot exchange two names. The folder aside carries the project's
// name, so that the next start puts it back should the process end between
// the two renames.
bool placeByMovingAside(const QString& staged, const QString& target, QString* error) {
  const QString parent = QFileInfo(target).absolutePath();
  const QString aside = store::asideName(target);
  const int held = store::lockFolder(target);
  if (held < 0) return fail(error, "Cannot replace " + target + ": it is in use.");
  struct Release {
    int fd;
    ~Release() { store::unlockFolder(fd); }
  } release{held};
  if (::rename(path8(target).constData(), path8(aside).constData()) != 0)
    return fail(error, "Cannot replace " + target + ": " + systemText(errno));
  store::step();
  if (::rename(path8(staged).constData(), path8(target).constData()) != 0) {
    const int e = errno;
    ::rename(path8(aside).constData(), path8(target).constData());
    store::step();
    return fail(error, "Cannot move the project into " + target + ": " + systemText(e));
  }
  store::step();
  store::syncPath(parent);
  store::step();
  removeTree(aside);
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

} // namespace

void SetFileStepHook(void (*hook)()) { g_stepHook = hook; }

namespace store {

void step() {
  if (g_stepHook) g_stepHook();
}

bool syncPath(const QString& path) {
  const int fd = ::open(path8(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool syncFolder(const QString& folder) {
  const auto files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QFileInfo& fi : files) {
    if (!syncPath(fi.absoluteFilePath())) return false;
    step();
  }
  const bool ok = syncPath(folder);
  step();
  return ok;
}

bool copyFolderDurably(const QString& from, const QString& to, QString* error, int* lockFd) {
  if (lockFd) *lockFd = -1;
  if (::mkdir(path8(to).constData(), 0700) != 0)
    return fail(error, "Cannot create the folder " + to + ": " + systemText(errno));
  if (lockFd) {
    *lockFd = lockFolder(to);
    if (*lockFd < 0) return fail(error, "Cannot lock the folder " + to);
  }
  step();
  const auto entries = QDir(from).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QFileInfo& fi : entries) {
    if (fi.fileName() == QLatin1String(kWorkLockFile)) continue;
    if (!copyFileDurably(fi.absoluteFilePath(), QDir(to).filePath(fi.fileName()), error))
      return false;
  }
  if (!syncPath(to)) return fail(error, "Cannot write the folder " + to);
  step();
  return true;
}

bool holdsCopyOf(const QString& copy, const QString& from, const QString& required,
                 const QString& rewritten) {
  for (const QString& name : {required, rewritten}) {
    const QFileInfo need(QDir(copy).filePath(name));
    if (need.isSymLink() || !need.isFile()) return false;
  }
  const auto files = QDir(from).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QFileInfo& fi : files) {
    if (fi.fileName() == QLatin1String(kWorkLockFile) || fi.fileName() == rewritten) continue;
    const QFileInfo c(QDir(copy).filePath(fi.fileName()));
    if (c.isSymLink() || !c.isFile() || c.size() != fi.size()) return false;
  }
  return true;
}

bool placeFolder(const QString& staged, const QString& target, QString* error) {
  const QString parent = QFileInfo(target).absolutePath();
  int r = renameWithFlags(staged, target, RENAME_NOREPLACE);
  int e = r == 0 ? 0 : errno;
  if (r != 0 && flagsUnsupported(e) && !QFileInfo::exists(target)) {
    r = ::rename(path8(staged).constData(), path8(target).constData());
    e = r == 0 ? 0 : errno;
  }
  step();
  if (r == 0) {
    syncPath(parent);
    step();
    return true;
  }
  if (e != EEXIST && !(flagsUnsupported(e) && QFileInfo::exists(target)))
    return fail(error, "Cannot move the project into " + target + ": " + systemText(e));

  // Both names hold a project: one exchange puts the new one in place.
  if (renameWithFlags(staged, target, RENAME_EXCHANGE) != 0) {
    e = errno;
    if (flagsUnsupported(e)) return placeByMovingAside(staged, target, error);
    return fail(error, "Cannot replace " + target + ": " + systemText(e));
  }
  step();
  syncPath(parent);
  step();
  removeTree(staged); // now the old project
  return true;
}

bool moveFolder(const QString& from, const QString& to, QString* error) {
  int r = renameWithFlags(from, to, RENAME_NOREPLACE);
  int e = r == 0 ? 0 : errno;
  if (r != 0 && flagsUnsupported(e) && !QFileInfo::exists(to)) {
    r = ::rename(path8(from).constData(), path8(to).constData());
    e = r == 0 ? 0 : errno;
  }
  step();
  if (r != 0) return fail(error, "Cannot move " + from + " to " + to + ": " + systemText(e));
  syncPath(QFileInfo(to).absolutePath());
  if (QFileInfo(from).absolutePath() != QFileInfo(to).absolutePath())
    syncPath(QFileInfo(from).absolutePath());
  step();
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

bool isLeftoverName(const QString& name) { return leftoverPattern().match(name).hasMatch(); }

void recoverLeftovers(const QString& projectsRoot, const QString& databaseFileName) {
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
      if (!QFileInfo::exists(target) && moveFolder(fi.absoluteFilePath(), target, nullptr))
        continue;
    }
    removeTree(fi.absoluteFilePath());
  }
}

int lockWorkFolder(const QString& folder) {
  const int fd = ::open(path8(QDir(folder).filePath(kWorkLockFile)).constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  // The holder's process id, for people looking at the folder.
  const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
  if (::ftruncate(fd, 0) == 0 &&
      ::write(fd, pid.constData(), static_cast<std::size_t>(pid.size())) < 0) {
    // The lock is what counts; the text is only a hint.
  }
  return fd;
}

void unlockWorkFolder(int fd) {
  if (fd >= 0) ::close(fd);
}

void removeStaleWorkFolders(const QString& workRoot) {
  const auto dirs = QDir(workRoot).entryInfoList(QStringList{QStringLiteral("project-*")},
                                                 QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& d : dirs) {
    if (d.isSymLink()) continue;
    const QString lock = QDir(d.absoluteFilePath()).filePath(kWorkLockFile);
    const int fd = ::open(path8(lock).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
      const bool old =
          d.lastModified().secsTo(QDateTime::currentDateTime()) > kUnlockedWorkAgeSeconds;
      if (errno == ENOENT && old) QDir(d.absoluteFilePath()).removeRecursively();
      continue;
    }
    // A lock that can be taken is held by no running process.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) QDir(d.absoluteFilePath()).removeRecursively();
    ::close(fd);
  }
}

} // namespace store
} // namespace lnw::suite
