#include "ProjectStore.h"

#include "StoreInternal.h"

#include "suite/ProjectServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

namespace lnw::suite::store {
using namespace detail;
namespace {

// A wait for the projects lock: this many tries, this far apart.
constexpr int kLockTries = 500;
constexpr long kLockPauseNs = 20L * 1000 * 1000;

// Tries at a new staging folder when others' starts took the ones made.
constexpr int kFolderTries = 8;

// First line of a working copy's marker, and the most a marker holds.
const char kWorkSignature[] = "LNW50 working copy\n";
constexpr std::size_t kMaxMarkerSize = 1024;

// rename(2) with flags; errno ENOSYS where the call does not exist.
int renameWithFlags(const QString& from, const QString& to, unsigned flags) {
  return ::renameat2(AT_FDCWD, path8(from).constData(), AT_FDCWD, path8(to).constData(), flags);
}

bool flagsUnsupported(int e) { return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP; }

// Copies the open file `in` to the new file `name` in the folder handle dir
// (AT_FDCWD: a path); `to` names it in messages.
bool copyFile(int in, int dir, const QByteArray& name, const QString& to, bool sync,
              const FileSteps& steps, QString* error) {
  const int out =
      ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  step(steps);
  if (out < 0) return fail(error, "Cannot create " + to + ": " + systemText(errno));
  int e = readChunks(
      in, [out](const char* data, std::size_t size) { return writeAll(out, data, size); });
  step(steps);
  if (e == 0 && sync && ::fsync(out) != 0) e = errno;
  step(steps);
  if (::close(out) != 0 && e == 0) e = errno;
  step(steps);
  if (e != 0) return fail(error, "Cannot write " + to + ": " + systemText(e));
  return true;
}

// The name of a folder the store makes beside the projects: "." kind "-" and
// 32 hex digits; as made (hiddenSibling) and as found (the patterns below).
QString hiddenName(const QString& kind, const QString& hex) { return "." + kind + "-" + hex; }
QString hiddenNamePattern(const QString& kinds) {
  return "\\" + hiddenName("(?:" + kinds + ")", QStringLiteral("[0-9a-f]{32}"));
}

const QRegularExpression& leftoverPattern() {
  // Staging and trash folders, a folder moved aside (with the name it is to
  // return to), and the folders that earlier versions moved aside.
  static const QRegularExpression re(
      "^(?:" + hiddenNamePattern("save|retrieve|trash|deleted") +
      QStringLiteral("|\\.[0-9a-f]{32}|\\.aside-[0-9a-f]{32}-(?<aside>.+)|"
                     "(?<old>.+)\\.old-[0-9a-f]{32})$"));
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

namespace detail {

QString systemText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

int readChunks(int fd, const std::function<int(const char* data, std::size_t size)>& take) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (const int e = take(buffer, static_cast<std::size_t>(n)); e != 0) return e;
  }
}

// Renames to a name that must be free: 0, or the errno of the failure (that
// of the rename with flags where the file system cannot refuse a taken name
// itself and the name is taken).
int renameToFree(const QString& from, const QString& to) {
  if (renameWithFlags(from, to, RENAME_NOREPLACE) == 0) return 0;
  const int e = errno;
  if (!flagsUnsupported(e) || QFileInfo::exists(to) || QFileInfo(to).isSymLink()) return e;
  return ::rename(path8(from).constData(), path8(to).constData()) == 0 ? 0 : errno;
}

// The staging folders of saves and retrieves, which a switch is recorded in.
const QRegularExpression& stagingPattern() {
  static const QRegularExpression re("^" + hiddenNamePattern("save|retrieve") + "$");
  return re;
}

// The names in the folder open as `folder` that match pattern; none when it
// cannot be read. The one way the store lists the projects folder.
std::vector<QByteArray> namesIn(int folder, const QRegularExpression& pattern) {
  std::vector<QByteArray> names;
  const int own = ::dup(folder);
  DIR* d = own >= 0 ? ::fdopendir(own) : nullptr;
  if (!d) {
    if (own >= 0) ::close(own);
    return names;
  }
  // The copy shares the handle's place in the folder: from its beginning,
  // however often the folder is listed.
  ::rewinddir(d);
  while (const dirent* e = ::readdir(d))
    if (pattern.match(QFile::decodeName(e->d_name)).hasMatch()) names.emplace_back(e->d_name);
  ::closedir(d);
  return names;
}

// What names a folder, as a working copy's marker and a save's record hold
// it: its device and inode, and what no other folder shares with it, even one
// that takes over its inode once it is gone (a user's copy put back): its
// birth time and its file handle, which holds the inode's generation, as far
// as the file system tells them. Empty when the folder cannot be examined.
QByteArray identityLine(int folder) {
  struct statx sx {};
  if (::statx(folder, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) != 0) return {};
  QByteArray line =
      QByteArray::number(static_cast<quint64>(makedev(sx.stx_dev_major, sx.stx_dev_minor))) + ' ' +
      QByteArray::number(static_cast<quint64>(sx.stx_ino));
  if ((sx.stx_mask & STATX_BTIME) != 0)
    line += " b" + QByteArray::number(static_cast<qint64>(sx.stx_btime.tv_sec)) + '.' +
            QByteArray::number(sx.stx_btime.tv_nsec);
  alignas(file_handle) unsigned char space[sizeof(file_handle) + MAX_HANDLE_SZ] = {};
  auto* handle = reinterpret_cast<file_handle*>(space);
  handle->handle_bytes = MAX_HANDLE_SZ;
  int mount = 0;
  if (::name_to_handle_at(folder, "", handle, &mount, AT_EMPTY_PATH) == 0)
    line += " h" + QByteArray::number(handle->handle_type) + ':' +
            QByteArray(reinterpret_cast<const char*>(space + offsetof(file_handle, f_handle)),
                       static_cast<qsizetype>(handle->handle_bytes))
                .toHex();
  return line;
}

// A folder opened for reading and locking; never through a link.
int openFolder(int dir, const QByteArray& name) {
  return ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

bool lastingIdentity(const QByteArray& line) { return line.contains(" b") || line.contains(" h"); }

bool sameIdentity(const QByteArray& recorded, const QByteArray& now) {
  if (!lastingIdentity(recorded)) return !recorded.isEmpty() && recorded == now;
  const QList<QByteArray> r = recorded.split(' ');
  const QList<QByteArray> n = now.split(' ');
  return r.size() >= 2 && r.mid(1) == n.mid(1);
}

} // namespace detail

int openRegularFile(int dir, const QString& name, Links links) {
  const int noLink = links == Links::Refused ? O_NOFOLLOW : 0;
  const int fd =
      ::openat(dir, path8(name).constData(), O_RDONLY | O_CLOEXEC | noLink | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return noLink != 0 && errno == ELOOP ? kNotAFile : -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return kNotAFile;
  }
  // A regular file never makes a read wait; what reads it expects no
  // non-blocking descriptor.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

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
  const int fd = ::open(path8(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  const int e = errno;
  ::close(fd);
  errno = e;
  return ok;
}

bool writeFileDurably(const QString& path, const QByteArray& data, const FileSteps& steps,
                      QString* error) {
  const int fd = ::open(path8(path).constData(),
                        O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  step(steps);
  if (fd < 0) return fail(error, "Cannot create " + path + ": " + systemText(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(error, "Cannot create " + path + ": it is not a file.");
  }
  int e = ::ftruncate(fd, 0) == 0 ? 0 : errno;
  if (e == 0) e = writeAll(fd, data.constData(), static_cast<std::size_t>(data.size()));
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
  int dir = openFolder(AT_FDCWD, path8(from));
  if (dir < 0) return fail(error, "Cannot read the folder " + from + ": " + systemText(errno));
  CloseFd closeDir{dir};
  for (const QString& name : files.all()) {
    const int in = openRegularFile(dir, name);
    if (in == kNotAFile) return fail(error, QDir(from).filePath(name) + " is not a file.");
    if (in < 0) {
      if (errno == ENOENT && name != files.database) continue;
      return fail(error, "Cannot read " + QDir(from).filePath(name) + ": " + systemText(errno));
    }
    const QString target = QDir(to).filePath(name);
    const bool ok = copyFile(in, AT_FDCWD, path8(target), target, sync, steps, error);
    ::close(in);
    if (!ok) return false;
  }
  if (sync && !syncPath(to))
    return fail(error, "Cannot write the folder " + to + ": " + systemText(errno));
  step(steps);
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
  const int e = renameToFree(staged, target);
  step(steps);
  if (e == 0) {
    syncPath(QFileInfo(target).absolutePath());
    step(steps);
    return true;
  }
  if (e == EEXIST || e == ENOTEMPTY || (flagsUnsupported(e) && QFileInfo::exists(target)))
    return fail(error, "Cannot move the project into " + target +
                           ": a folder of that name has appeared meanwhile.");
  return fail(error, "Cannot move the project into " + target + ": " + systemText(e));
}

bool moveFolder(const QString& from, const QString& to, const FileSteps& steps, QString* error) {
  const int e = renameToFree(from, to);
  step(steps);
  if (e != 0) return fail(error, "Cannot move " + from + " to " + to + ": " + systemText(e));
  syncPath(QFileInfo(to).absolutePath());
  if (QFileInfo(from).absolutePath() != QFileInfo(to).absolutePath())
    syncPath(QFileInfo(from).absolutePath());
  step(steps);
  return true;
}

QString hiddenSibling(const QString& parent, const QString& kind) {
  return QDir(parent).filePath(hiddenName(kind, QUuid::createUuid().toString(QUuid::Id128)));
}

QString fitName(const QString& name, qsizetype maxChars, qsizetype maxBytes) {
  if ((maxChars < 0 || name.toUcs4().size() <= maxChars) && name.toUtf8().size() <= maxBytes)
    return name;
  // Cut at the last boundary between two characters as the user sees them
  // at which the beginning still fits.
  QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, name);
  qsizetype cut = 0;
  qsizetype chars = 0;
  qsizetype bytes = 0;
  for (qsizetype at = boundaries.toNextBoundary(); at > 0; at = boundaries.toNextBoundary()) {
    const QStringView part = QStringView(name).mid(cut, at - cut);
    chars += part.toUcs4().size();
    bytes += part.toUtf8().size();
    if ((maxChars >= 0 && chars > maxChars) || bytes > maxBytes) break;
    cut = at;
  }
  return name.left(cut);
}

QString asideName(const QString& target) {
  static_assert(ProjectServices::kMaxProjectNameBytes + kAsidePrefixBytes <= kMaxFileNameBytes,
                "every project name fits whole in the name of a project moved aside");
  return QDir(QFileInfo(target).absolutePath())
      .filePath(".aside-" + QUuid::createUuid().toString(QUuid::Id128) + "-" +
                QFileInfo(target).fileName());
}

int lockFolder(const QString& folder) {
  const int fd = openFolder(AT_FDCWD, path8(folder));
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
  return take(projectsRoot, kLockTries, error);
}

bool ProjectsLock::tryAcquire(const QString& projectsRoot) {
  return take(projectsRoot, 1, nullptr);
}

bool ProjectsLock::take(const QString& projectsRoot, int tries, QString* error) {
  release();
  const int fd = openFolder(AT_FDCWD, path8(projectsRoot));
  if (fd < 0) return fail(error, "Cannot open " + projectsRoot + ": " + systemText(errno));
  for (int attempt = 0; attempt < tries; ++attempt) {
    if (attempt > 0) {
      const timespec pause{0, kLockPauseNs};
      ::nanosleep(&pause, nullptr);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      m_fd = fd;
      finishInterruptedSaves(projectsRoot, m_files, m_steps);
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
  }
  ::close(fd);
  return fail(error, QStringLiteral("Waited %1 seconds for the projects folder %2: another program "
                                    "keeps it while it opens, saves, renames, deletes or "
                                    "retrieves a project, and has not finished.")
                         .arg(kLockTries * kLockPauseNs / 1000000000L)
                         .arg(projectsRoot));
}

void ProjectsLock::release() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool isLeftoverName(const QString& name) { return leftoverPattern().match(name).hasMatch(); }

void recoverLeftovers(const QString& projectsRoot, const ProjectFiles& files,
                      const FileSteps& steps, QStringList* told) {
  ProjectsLock lock(files, steps);
  const bool locked = lock.tryAcquire(projectsRoot);
  int root = openFolder(AT_FDCWD, path8(projectsRoot));
  CloseFd closeRoot{root};
  // What is to be removed, with its lock (-1: a link), removed once the
  // projects lock is let go: however many files of the user's a project
  // being deleted holds, no other program waits for their removal.
  std::vector<std::pair<QString, int>> toRemove;
  for (const QByteArray& name :
       root < 0 ? std::vector<QByteArray>() : namesIn(root, leftoverPattern())) {
    const QString path = QDir(projectsRoot).filePath(QFile::decodeName(name));
    struct stat st {};
    if (::fstatat(root, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)))
      continue;
    // Only what the program of this user leaves is its leftover.
    if (st.st_uid != ::geteuid()) continue;
    const QRegularExpressionMatch m = leftoverPattern().match(QFile::decodeName(name));
    QString home = m.captured(QStringLiteral("aside"));
    if (home.isEmpty()) home = m.captured(QStringLiteral("old"));
    if (!home.isEmpty() && !locked) continue; // for a later start
    // A folder that a running program holds is its operation's, not a
    // leftover: its lock is kept until the folder is put back or removed.
    int held = -1;
    if (S_ISDIR(st.st_mode)) {
      held = lockFolder(path);
      if (held < 0) continue;
      // A staging folder that holds a save's record, whatever becomes of it,
      // is kept for it: only a completion removes it.
      if (stagingPattern().match(QFile::decodeName(name)).hasMatch() &&
          keptForItsSave(held, files)) {
        unlockFolder(held);
        continue;
      }
    }
    // A project moved aside returns to its name when that name is free.
    if (!home.isEmpty() && held >= 0 && ProjectServices::IsStoredProjectName(home) &&
        QFileInfo(QDir(path).filePath(files.database)).isFile()) {
      const QString target = QDir(projectsRoot).filePath(home);
      if (!QFileInfo::exists(target) && moveFolder(path, target, steps, nullptr)) {
        unlockFolder(held);
        continue;
      }
    }
    toRemove.emplace_back(path, held);
  }
  if (locked && told) *told << savesOfGoneProjects(projectsRoot, files, steps);
  lock.release();
  for (const auto& [path, held] : toRemove) {
    removeTree(path, steps);
    unlockFolder(held);
  }
}

namespace {

// The forms of a working copy's name: made, in use, being removed.
enum class WorkName { None, New, InUse, Gone };

WorkName workNameOf(const QString& name) {
  static const QRegularExpression re(QStringLiteral(
      "^(?:(?<inUse>project-[0-9a-f]{12})|\\.project-(?<kind>new|gone)-[0-9a-f]{32})$"));
  const QRegularExpressionMatch m = re.match(name);
  if (!m.hasMatch()) return WorkName::None;
  if (!m.captured(QStringLiteral("inUse")).isEmpty()) return WorkName::InUse;
  return m.captured(QStringLiteral("kind")) == QLatin1String("new") ? WorkName::New
                                                                    : WorkName::Gone;
}

// Creates, locks and writes the marker of the new working copy open as
// folder: the signature, the folder's identity, and the holder's process id
// for people looking at it. Its descriptor, or -1 with errno.
int writeWorkMarker(int folder) {
  const int fd =
      ::openat(folder, kWorkMarkerFile, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  const QByteArray identity = identityLine(folder);
  const QByteArray text = QByteArray(kWorkSignature) + identity + '\n' +
                          QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
  int e = identity.isEmpty() ? errno : 0;
  // The folder still bears the name of one being made, whose marker no
  // other program's start opens: the lock is free, and is never waited for.
  if (e == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) e = errno;
  if (e == 0) e = writeAll(fd, text.constData(), static_cast<std::size_t>(text.size()));
  if (e != 0) {
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// True when the folder open as `folder` holds a marker of the program's that
// names this very folder, and no running process holds it; markerFd is then
// the marker, locked.
bool provesStaleWorkingCopy(int folder, int& markerFd) {
  markerFd = openRegularFile(folder, QString::fromLatin1(kWorkMarkerFile));
  if (markerFd < 0) return false; // not a working copy of the program
  // A lock that can be taken is held by no running process; the marker is
  // read only under the lock, once its writer has written it whole.
  char text[kMaxMarkerSize] = {};
  const ssize_t n =
      ::flock(markerFd, LOCK_EX | LOCK_NB) == 0 ? ::pread(markerFd, text, sizeof text, 0) : -1;
  const QList<QByteArray> lines = QByteArray(text, n > 0 ? static_cast<int>(n) : 0).split('\n');
  // A marker without a lasting identity proves nothing: the folder is kept.
  const bool own = lines.size() >= 2 && lines[0] + '\n' == kWorkSignature &&
                   lastingIdentity(lines[1]) && sameIdentity(lines[1], identityLine(folder));
  if (!own) {
    ::close(markerFd);
    markerFd = -1;
  }
  return own;
}

// Removes a folder of the work folder: renamed to a name that marks it as
// being removed first, so that a process ended while removing it leaves a
// folder that the next start removes. With `folder` open, only while the
// name still holds that folder.
void removeWorkFolder(const QString& workRoot, const QString& path, int folder,
                      const FileSteps& steps) {
  const QString beingRemoved = hiddenSibling(workRoot, "project-gone");
  if (renameToFree(path, beingRemoved) != 0) {
    if (folder < 0 && QFileInfo(path).isDir()) removeTree(path, steps);
    return;
  }
  step(steps);
  if (folder >= 0 && !sameFolder(folder, beingRemoved)) {
    // Another folder took the name in the instant between: it goes back.
    renameToFree(beingRemoved, path);
    return;
  }
  removeTree(beingRemoved, steps);
}

} // namespace

bool isWorkFolderName(const QString& name) { return workNameOf(name) != WorkName::None; }

QString makeWorkFolder(const QString& workRoot, int& markerFd, const FileSteps& steps,
                       QString* error) {
  markerFd = -1;
  auto failed = [&](int e) {
    fail(error, "Cannot create a working copy in " + workRoot + ": " + systemText(e));
    return QString();
  };
  // Made under a name that marks it as being made, locked from its creation.
  int folderFd = -1;
  const QString made = makeLockedFolder(workRoot, "project-new", folderFd, steps, error);
  if (made.isEmpty()) return {};
  CloseFd closeFolder{folderFd};
  markerFd = writeWorkMarker(folderFd);
  int e = errno;
  step(steps);
  if (markerFd >= 0) {
    for (int attempt = 0; attempt < kFolderTries; ++attempt) {
      const QString folder =
          QDir(workRoot).filePath("project-" + QUuid::createUuid().toString(QUuid::Id128).left(12));
      e = renameToFree(made, folder);
      if (e == 0) {
        step(steps);
        return folder;
      }
      if (e != EEXIST && e != ENOTEMPTY && !flagsUnsupported(e)) break;
    }
    unlockWorkFolder(markerFd);
    markerFd = -1;
  }
  removeTree(made, steps); // still under the name that marks it as being made
  return failed(e);
}

void discardWorkFolder(const QString& workRoot, const QString& folder, int markerFd,
                       const FileSteps& steps) {
  const QFileInfo fi(folder);
  if (!folder.isEmpty() && workNameOf(fi.fileName()) == WorkName::InUse &&
      fi.absolutePath() == QDir(workRoot).absolutePath())
    removeWorkFolder(workRoot, folder, -1, steps);
  unlockWorkFolder(markerFd);
}

void unlockWorkFolder(int fd) {
  if (fd >= 0) ::close(fd);
}

void removeStaleWorkFolders(const QString& workRoot,
                            const std::function<bool(const QString& folder)>& isProject) {
  const QStringList names = QDir(workRoot).entryList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    const WorkName kind = workNameOf(name);
    if (kind == WorkName::None) continue;
    const QString path = QDir(workRoot).filePath(name);
    if (kind == WorkName::InUse && isProject && isProject(path)) continue;
    // Never through a link: the folder itself is opened, or nothing.
    int folder = openFolder(AT_FDCWD, path8(path));
    if (folder < 0) continue;
    CloseFd closeFolder{folder};
    int held = -1; // the marker of a working copy in use, locked
    CloseFd closeMarker{held};
    switch (kind) {
    case WorkName::Gone: // being removed, or left half removed
      removeTree(path, {});
      break;
    case WorkName::New: // being made, unless its maker has ended
      if (::flock(folder, LOCK_EX | LOCK_NB) == 0) removeWorkFolder(workRoot, path, folder, {});
      break;
    case WorkName::InUse:
      if (provesStaleWorkingCopy(folder, held)) removeWorkFolder(workRoot, path, folder, {});
      break;
    case WorkName::None:
      break;
    }
  }
}

} // namespace lnw::suite::store
