#include "ProjectStore.h"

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
namespace {

// A wait for the projects lock: this many tries, this far apart.
constexpr int kLockTries = 500;
constexpr long kLockPauseNs = 20L * 1000 * 1000;

// Tries at a new staging folder when others' starts took the ones made.
constexpr int kFolderTries = 8;

// First line of a working copy's marker, and the most a marker holds.
const char kWorkSignature[] = "LNW50 working copy\n";
constexpr std::size_t kMaxMarkerSize = 1024;

QByteArray path8(const QString& p) { return QFile::encodeName(p); }

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

QString systemText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// Closes the descriptor it names, if any, at the end of its scope.
struct CloseFd {
  int& fd;
  ~CloseFd() {
    if (fd >= 0) ::close(fd);
  }
};

// rename(2) with flags; errno ENOSYS where the call does not exist.
int renameWithFlags(const QString& from, const QString& to, unsigned flags) {
  return ::renameat2(AT_FDCWD, path8(from).constData(), AT_FDCWD, path8(to).constData(), flags);
}

bool flagsUnsupported(int e) { return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP; }

// Renames to a name that must be free: 0, or the errno of the failure (that
// of the rename with flags where the file system cannot refuse a taken name
// itself and the name is taken).
int renameToFree(const QString& from, const QString& to) {
  if (renameWithFlags(from, to, RENAME_NOREPLACE) == 0) return 0;
  const int e = errno;
  if (!flagsUnsupported(e) || QFileInfo::exists(to) || QFileInfo(to).isSymLink()) return e;
  return ::rename(path8(from).constData(), path8(to).constData()) == 0 ? 0 : errno;
}

// Copies the open file `in` to the new file `name` in the folder handle dir
// (AT_FDCWD: a path); `to` names it in messages.
bool copyFile(int in, int dir, const QByteArray& name, const QString& to, bool sync,
              const FileSteps& steps, QString* error) {
  const int out =
      ::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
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

// What names a folder, as a working copy's marker and a save's record hold
// it: its device and inode, and what no other folder shares with it, even one
// that takes over its inode once it is gone (a user's copy put back): its
// birth time and its file handle, which holds the inode's generation, as far
// as the file system tells them. Empty when the folder cannot be examined.
QByteArray identityLine(int folder) {
  struct stat st {};
  if (::fstat(folder, &st) != 0) return {};
  QByteArray line = QByteArray::number(static_cast<quint64>(st.st_dev)) + ' ' +
                    QByteArray::number(static_cast<quint64>(st.st_ino));
  struct statx sx {};
  if (::statx(folder, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME) != 0)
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

// True for an identity that no folder made later can share: one with a
// birth time or a file handle. Device and inode alone are taken again.
bool lastingIdentity(const QByteArray& line) { return line.contains(" b") || line.contains(" h"); }

// A folder opened for reading and locking; never through a link.
int openFolder(int dir, const QByteArray& name) {
  return ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

} // namespace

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

namespace {

// What a message says of a switch recorded and left undone.
const char kFinishedLater[] =
    "The next program to use the projects folder finishes it as soon as it can; until then the "
    "project cannot be opened, saved, renamed or replaced.";

// The record of a save's switch, in its staging folder, and its first line.
const char kSaveRecordFile[] = ".lnw50-save";
const char kSaveSignature[] = "LNW50 save";
constexpr std::size_t kMaxSaveRecordSize = 4096;

// A name that a record may hold: one entry of a folder, not hidden.
bool plainName(const QByteArray& name) {
  return !name.isEmpty() && !name.startsWith('.') && !name.contains('/') && !name.contains('\0') &&
         !name.contains('\n');
}

// What a save's switch does: the project folder it goes into (a name in the
// projects folder, and that very folder's identity), the project's file names
// (following from the database's), the files the staging folder brings, and
// the mode the folder is given back (-1: it was never changed).
struct SaveRecord {
  QByteArray target;
  QByteArray folder;
  QByteArray database;
  QList<QByteArray> staged;
  int mode = -1;

  ProjectFiles files() const { return ProjectFiles{QFile::decodeName(database)}; }

  QByteArray text() const {
    QByteArray t = QByteArray(kSaveSignature) + "\ntarget " + target + "\nfolder " + folder +
                   "\ndatabase " + database + "\nmode " +
                   (mode < 0 ? QByteArray("-") : QByteArray::number(mode, 8)) + '\n';
    for (const QByteArray& name : staged)
      t += "staged " + name + '\n';
    return t + "end\n";
  }

  // The record a text holds, whole; nullopt for anything else (a record cut
  // short, say, which no switch followed).
  static std::optional<SaveRecord> parse(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 7 || lines[0] != kSaveSignature || lines[lines.size() - 2] != "end" ||
        !lines.back().isEmpty())
      return std::nullopt;
    SaveRecord r;
    bool modeOk = true;
    for (qsizetype i = 1; i + 2 < lines.size(); ++i) {
      const QByteArray& line = lines[i];
      const qsizetype space = line.indexOf(' ');
      const QByteArray key = line.left(space);
      const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1);
      if (key == "target")
        r.target = value;
      else if (key == "folder")
        r.folder = value;
      else if (key == "database")
        r.database = value;
      else if (key == "mode")
        r.mode = value == "-" ? -1 : value.toInt(&modeOk, 8);
      else if (key == "staged")
        r.staged << value;
      else
        return std::nullopt;
    }
    if (!modeOk || r.mode > 07777 || !plainName(r.target) || r.folder.isEmpty() ||
        !plainName(r.database))
      return std::nullopt;
    const QStringList names = r.files().all();
    for (const QByteArray& name : r.staged)
      if (!names.contains(QFile::decodeName(name))) return std::nullopt;
    return r.bringsAProject() ? std::optional<SaveRecord>(r) : std::nullopt;
  }

  // True when the staging folder brings a whole project: never does a switch
  // leave a project without its database or its description.
  bool bringsAProject() const {
    const ProjectFiles f = files();
    return staged.contains(path8(f.database)) && staged.contains(path8(f.description));
  }
};

// The record that the staging folder open as `folder` holds, whole.
std::optional<SaveRecord> readSaveRecord(int folder) {
  const int fd = openRegularFile(folder, QString::fromLatin1(kSaveRecordFile));
  if (fd < 0) return std::nullopt;
  char text[kMaxSaveRecordSize];
  const ssize_t n = ::pread(fd, text, sizeof text, 0);
  ::close(fd);
  if (n <= 0 || static_cast<std::size_t>(n) == sizeof text) return std::nullopt;
  return SaveRecord::parse(QByteArray(text, static_cast<int>(n)));
}

// Carries out the recorded switch from the staging folder open as `staged`
// into the project folder open as `target`; what was done already (a file
// that has left the staging folder) is not done again. 0, or the errno of
// the first failure.
int carryOutSave(int staged, int target, const SaveRecord& r, const FileSteps& steps) {
  const ProjectFiles files = r.files();
  if (r.mode >= 0) {
    if (::fchmod(target, static_cast<mode_t>(r.mode) | S_IRWXU) != 0) return errno;
    step(steps);
  }
  // The project's files that are not brought go first (a journal of the old
  // database must never meet the new one), and a settings library's lock file
  // beside the description; a folder of such a name is no file of the
  // project and stays.
  QStringList gone = files.all();
  for (const QByteArray& name : r.staged)
    gone.removeAll(QFile::decodeName(name));
  gone << files.description + ".lock";
  for (const QString& name : gone) {
    struct stat st {};
    if (::fstatat(target, path8(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(st.st_mode))
      continue;
    if (::unlinkat(target, path8(name).constData(), 0) != 0 && errno != ENOENT) return errno;
    step(steps);
  }
  for (const QByteArray& name : r.staged) {
    // renameat2 without flags: a plain rename that replaces the old file.
    if (::renameat2(staged, name.constData(), target, name.constData(), 0) != 0) {
      if (errno == ENOENT) continue; // moved already
      return errno;
    }
    step(steps);
  }
  if (::fsync(target) != 0) return errno;
  if (r.mode >= 0 && (::fchmod(target, static_cast<mode_t>(r.mode)) != 0 || ::fsync(target) != 0))
    return errno;
  step(steps);
  return 0;
}

// Ends a switch carried out: its record goes, then the empty staging folder
// `name` of the projects folder open as `root`.
void endSave(int root, int staged, const QByteArray& name, const FileSteps& steps) {
  if (::unlinkat(staged, kSaveRecordFile, 0) != 0) return;
  ::fsync(staged);
  step(steps);
  ::unlinkat(root, name.constData(), AT_REMOVEDIR);
  step(steps);
}

// Completes the recorded switches of saves whose programs ended or failed in
// them: all, or (with `only`) those into the project folder of that name. A
// switch goes into the very folder it was recorded for: one whose folder is
// gone, or has given its name to another folder, goes with its staging
// folder. Called under the projects lock. 0, or the errno of the first of
// them left undone (EBUSY: its program holds it still, having failed in it a
// moment ago); 0 too when the projects folder cannot be read.
int finishInterruptedSaves(const QString& projectsRoot, const FileSteps& steps,
                           const QByteArray& only = {}) {
  // The staging folders of saves and retrieves.
  static const QRegularExpression saveName(QStringLiteral("^\\.(?:save|retrieve)-[0-9a-f]{32}$"));
  int root = openFolder(AT_FDCWD, path8(projectsRoot));
  CloseFd closeRoot{root};
  if (root < 0) return 0;
  std::vector<QByteArray> names;
  {
    const int own = ::dup(root);
    DIR* d = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!d) {
      if (own >= 0) ::close(own);
      return 0;
    }
    while (const dirent* e = ::readdir(d))
      if (saveName.match(QFile::decodeName(e->d_name)).hasMatch()) names.emplace_back(e->d_name);
    ::closedir(d);
  }
  int failure = 0;
  for (const QByteArray& name : names) {
    int staged = openFolder(root, name);
    CloseFd closeStaged{staged};
    if (staged < 0) continue;
    // A record is written whole under the projects lock before its switch,
    // and never changed: it is read as it is.
    const std::optional<SaveRecord> r = readSaveRecord(staged);
    if (!r) continue; // not recorded: never switched, a start removes it
    if (!only.isEmpty() && r->target != only) continue;
    if (::flock(staged, LOCK_EX | LOCK_NB) != 0) {
      if (failure == 0) failure = EBUSY;
      continue;
    }
    int target = openFolder(root, r->target);
    int e = target < 0 ? errno : 0;
    CloseFd closeTarget{target};
    const QByteArray identity = target < 0 ? QByteArray() : identityLine(target);
    if (target >= 0 && identity.isEmpty()) e = errno;
    const bool gone = target < 0 ? (e == ENOENT || e == ENOTDIR || e == ELOOP)
                                 : !identity.isEmpty() && identity != r->folder;
    if (gone) {
      // The project has gone meanwhile, or another folder has taken its
      // name: the save goes with it.
      ::unlinkat(staged, kSaveRecordFile, 0);
      removeTree(QDir(projectsRoot).filePath(QFile::decodeName(name)), {});
      continue;
    }
    const int done = e != 0 ? e : carryOutSave(staged, target, *r, steps);
    if (done == 0)
      endSave(root, staged, name, steps);
    else if (failure == 0)
      failure = done;
  }
  return failure;
}

} // namespace

QString unfinishedSave(const QString& projectsRoot, const QString& name, const FileSteps& steps) {
  const int e = finishInterruptedSaves(projectsRoot, steps, path8(name));
  if (e == 0) return {};
  return "An earlier save of the project \"" + name +
         "\" could not be finished yet: " + systemText(e) + ". " + kFinishedLater;
}

bool holdsRecordedSave(const QString& staged) {
  const int fd = openFolder(AT_FDCWD, path8(staged));
  if (fd < 0) return false;
  const bool recorded = readSaveRecord(fd).has_value();
  ::close(fd);
  return recorded;
}

bool replaceProjectFiles(const QString& staged, const QString& target, const ProjectFiles& files,
                         const FileSteps& steps, QString* error) {
  const QFileInfo fi(target);
  int root = openFolder(AT_FDCWD, path8(fi.absolutePath()));
  CloseFd closeRoot{root};
  int s = openFolder(AT_FDCWD, path8(staged));
  CloseFd closeStaged{s};
  int t = root < 0 ? -1 : openFolder(root, path8(fi.fileName()));
  CloseFd closeTarget{t};
  if (s < 0) return fail(error, "Cannot read the folder " + staged + ": " + systemText(errno));
  if (t < 0)
    return fail(error, "Cannot open the project folder " + target + ": " + systemText(errno));

  // Everything that could stop the switch is looked at before it is
  // recorded: the folders' file system, folders named as the files brought,
  // and whether the program may write into the project folder.
  SaveRecord r;
  r.target = path8(fi.fileName());
  r.folder = identityLine(t);
  r.database = path8(files.database);
  if (r.folder.isEmpty())
    return fail(error, "Cannot open the project folder " + target + ": " + systemText(errno));
  // A switch recorded earlier and not done yet is done first: never is an
  // earlier save finished after a later one.
  if (const QString why = unfinishedSave(fi.absolutePath(), fi.fileName(), steps); !why.isEmpty())
    return fail(error, why);
  struct stat st {};
  for (const QString& name : files.all())
    if (::fstatat(s, path8(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      r.staged << path8(name);
  if (!r.bringsAProject())
    return fail(error, "The copy of the project in " + staged + " is incomplete.");
  for (const QByteArray& name : r.staged)
    if (::fstatat(t, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
      return fail(error, "Cannot replace " + QDir(target).filePath(QFile::decodeName(name)) +
                             ": it is a folder.");
  struct stat sst {};
  if (::fstat(s, &sst) != 0 || ::fstat(t, &st) != 0)
    return fail(error, "Cannot open the project folder " + target + ": " + systemText(errno));
  if (sst.st_dev != st.st_dev)
    return fail(error, "Cannot save into " + target +
                           ": it lies on another file system than the projects folder.");
  if (::faccessat(t, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    // A folder its owner made read-only is opened for the switch alone.
    if (errno != EACCES || st.st_uid != ::geteuid())
      return fail(error, "Cannot save into " + target + ": " + systemText(errno));
    r.mode = static_cast<int>(st.st_mode & 07777);
  }

  // The record, synced: from here on the save is done, whatever happens. It
  // is there whole or not at all at any step of the save.
  bool recorded = writeFileDurably(QDir(staged).filePath(kSaveRecordFile), r.text(), steps, error);
  if (recorded && ::fsync(s) != 0)
    recorded = fail(error, "Cannot write the folder " + staged + ": " + systemText(errno));
  step(steps);
  if (!recorded) {
    ::unlinkat(s, kSaveRecordFile, 0);
    return false;
  }
  const int e = carryOutSave(s, t, r, steps);
  if (e != 0)
    return fail(error, "Cannot finish replacing the project's files in " + target + ": " +
                           systemText(e) + ". " + kFinishedLater);
  endSave(root, s, path8(QFileInfo(staged).fileName()), steps);
  return true;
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
  return QDir(parent).filePath("." + kind + "-" + QUuid::createUuid().toString(QUuid::Id128));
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
      finishInterruptedSaves(projectsRoot, m_steps);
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

void recoverLeftovers(const QString& projectsRoot, const QString& databaseFileName,
                      const FileSteps& steps) {
  ProjectsLock lock(steps);
  const bool locked = lock.tryAcquire(projectsRoot);
  // What is to be removed, with its lock (-1: a link), removed once the
  // projects lock is let go: however many files of the user's a project
  // being deleted holds, no other program waits for their removal.
  std::vector<std::pair<QString, int>> doomed;
  const auto entries =
      QDir(projectsRoot)
          .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& fi : entries) {
    const QRegularExpressionMatch m = leftoverPattern().match(fi.fileName());
    if (!m.hasMatch() || (!fi.isDir() && !fi.isSymLink())) continue;
    QString home = m.captured(QStringLiteral("aside"));
    if (home.isEmpty()) home = m.captured(QStringLiteral("old"));
    if (!home.isEmpty() && !locked) continue; // for a later start
    // A folder that a running program holds is its operation's, not a
    // leftover: its lock is kept until the folder is put back or removed.
    int held = -1;
    if (!fi.isSymLink()) {
      held = lockFolder(fi.absoluteFilePath());
      if (held < 0) continue;
      // A save's switch that could not be completed yet is kept for it.
      if (readSaveRecord(held)) {
        unlockFolder(held);
        continue;
      }
    }
    // A project moved aside returns to its name when that name is free.
    if (!home.isEmpty() && !fi.isSymLink() && ProjectServices::IsStoredProjectName(home) &&
        QFileInfo(QDir(fi.absoluteFilePath()).filePath(databaseFileName)).isFile()) {
      const QString target = QDir(projectsRoot).filePath(home);
      if (!QFileInfo::exists(target) && moveFolder(fi.absoluteFilePath(), target, steps, nullptr)) {
        unlockFolder(held);
        continue;
      }
    }
    doomed.emplace_back(fi.absoluteFilePath(), held);
  }
  lock.release();
  for (const auto& [path, held] : doomed) {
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
                   lastingIdentity(lines[1]) && lines[1] == identityLine(folder);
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
  const QString doomed = hiddenSibling(workRoot, "project-gone");
  if (renameToFree(path, doomed) != 0) {
    if (folder < 0 && QFileInfo(path).isDir()) removeTree(path, steps);
    return;
  }
  step(steps);
  if (folder >= 0 && !sameFolder(folder, doomed)) {
    // Another folder took the name in the instant between: it goes back.
    renameToFree(doomed, path);
    return;
  }
  removeTree(doomed, steps);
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
