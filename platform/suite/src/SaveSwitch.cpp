// A save's switch of a stored project's files: its record, written before
// the first file moves, and its completion by the next holder of the projects
// lock when the program that recorded it ended or failed in it.
//
// The record holds, for each file of the project, a fingerprint (size and
// SHA-256) of the file as the save found it in the project folder (or that
// there was none) and of the file it brings. A recorded save is completed
// only while every file of the project is still the one it was made against
// or already the one it brings: what the folder is called, where it lies or
// what its identity is decides nothing. A save whose project has changed
// since (saved again, edited by another program, gone) is never completed: its
// staging folder is kept, whole, and told of once to the user who opens the
// project, then kept under a name of its own. A staging folder whose record
// cannot be verified, or that is not what this user's program writes, is
// never acted on and never removed: the project opens as stored, and the
// user is told of it (what of it is in the project already, and where the
// rest lies).
#include "ProjectStore.h"
#include "StoreInternal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <utility>

namespace lnw::suite::store {
using namespace detail;
namespace {

// What a message says of a switch recorded and left undone, which the next
// holder of the projects lock can complete once the disk allows.
const char kFinishedLater[] =
    "The next program to use the projects folder finishes it as soon as the disk allows; until "
    "then the project cannot be opened, saved, renamed or replaced.";

// The record of a save's switch, in its staging folder, and its first line.
// It is written under another name and then renamed, so that a record is
// found whole or not at all: a record found damaged was damaged since.
const char kSaveRecordFile[] = ".lnw50-save";
const char kSaveRecordBeingWritten[] = ".lnw50-save.new";
const char kSaveSignature[] = "LNW50 save 2";
// The first line of the records of earlier versions, which hold no
// fingerprints and cannot be verified.
const char kEarlierSignature[] = "LNW50 save";
constexpr std::size_t kMaxSaveRecordSize = 8192;

// A fingerprint of what a name in a folder holds: "absent", or the size and
// SHA-256 of a regular file ("<size>:<hex>"). A name that holds anything else
// (a folder, a link, a pipe) has the fingerprint "other".
const QByteArray kAbsent = "absent";
const QByteArray kOther = "other";

// The fingerprint of what `name` holds in the folder open as dir; errno of a
// failure to read it (then the result is empty).
QByteArray fingerprintAt(int dir, const QByteArray& name, int* error) {
  *error = 0;
  const int fd = openRegularFile(dir, QFile::decodeName(name));
  if (fd == kNotAFile) return kOther;
  if (fd < 0) {
    if (errno == ENOENT) return kAbsent;
    *error = errno;
    return {};
  }
  int in = fd;
  CloseFd closeIn{in};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  qint64 size = 0;
  *error = readChunks(fd, [&](const char* data, std::size_t n) {
    hash.addData(QByteArrayView(data, static_cast<qsizetype>(n)));
    size += static_cast<qint64>(n);
    return 0;
  });
  if (*error != 0) return {};
  return QByteArray::number(size) + ':' + hash.result().toHex();
}

bool isFingerprint(const QByteArray& f) {
  const qsizetype colon = f.indexOf(':');
  bool sized = false;
  return f == kAbsent || f == kOther ||
         (colon > 0 && f.mid(0, colon).toLongLong(&sized) >= 0 && sized &&
          f.size() - colon - 1 == 64);
}

// A name that a record may hold: one entry of a folder, not hidden.
bool plainName(const QByteArray& name) {
  return !name.isEmpty() && !name.startsWith('.') && !name.contains('/') && !name.contains('\0') &&
         !name.contains('\n');
}

QByteArray sha256Hex(const QByteArray& text) {
  return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

// One file of the project in a save's switch: its fingerprint as the save
// found it in the project folder, and that of the file the save brings
// (empty: the save brings none, and the file goes).
struct FileState {
  QByteArray name;
  QByteArray found;
  QByteArray staged;
};

// What a save's switch does: the project folder it goes into (a name in the
// projects folder; its identity then is recorded for whoever examines the
// folder, and decides nothing), when it was recorded, the project's file
// names (following from the database's), the mode the folder is given back
// (-1: it was never changed), and each file of the project.
struct SaveRecord {
  QByteArray target;
  QByteArray targetIdentity;
  QByteArray made; // UTC, ISO 8601
  QByteArray database;
  int mode = -1;
  QList<FileState> fileStates;

  ProjectFiles files() const { return ProjectFiles{QFile::decodeName(database)}; }

  QList<QByteArray> staged() const {
    QList<QByteArray> names;
    for (const FileState& f : fileStates)
      if (!f.staged.isEmpty()) names << f.name;
    return names;
  }

  QByteArray text() const {
    QByteArray t = QByteArray(kSaveSignature) + "\ntarget " + target + "\nfolder " +
                   targetIdentity + "\nmade " + made + "\ndatabase " + database + "\nmode " +
                   (mode < 0 ? QByteArray("-") : QByteArray::number(mode, 8)) + '\n';
    for (const FileState& f : fileStates)
      t += "file " + f.name + ' ' + f.found + ' ' + (f.staged.isEmpty() ? "-" : f.staged) + '\n';
    return t + "check " + sha256Hex(t) + "\nend\n";
  }

  // The record a text holds, whole and as text() writes it, its check
  // matching what precedes it; nullopt for anything else.
  static std::optional<SaveRecord> parse(const QByteArray& text) {
    const qsizetype check = text.lastIndexOf("\ncheck ");
    if (check < 0 || text.mid(check) != "\ncheck " + sha256Hex(text.left(check + 1)) + "\nend\n")
      return std::nullopt;
    const QList<QByteArray> lines = text.left(check).split('\n');
    if (lines.size() < 7 || lines[0] != kSaveSignature) return std::nullopt;
    SaveRecord r;
    static const QByteArray kSingle[] = {"target", "folder", "made", "database", "mode"};
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype space = lines[i].indexOf(' ');
      const QByteArray key = lines[i].left(space);
      const QByteArray value = space < 0 ? QByteArray() : lines[i].mid(space + 1);
      // A file's line: its name (which may hold blanks), then the two
      // fingerprints.
      const qsizetype last = value.lastIndexOf(' ');
      const qsizetype first = last > 0 ? value.lastIndexOf(' ', last - 1) : -1;
      const QByteArray found = value.mid(first + 1, last - first - 1);
      const QByteArray brought = value.mid(last + 1);
      if (i <= 5) {
        if (key != kSingle[i - 1] || value.isEmpty()) return std::nullopt;
        bool ok = true;
        if (i == 1) r.target = value;
        if (i == 2) r.targetIdentity = value;
        if (i == 3) r.made = value;
        if (i == 4) r.database = value;
        if (i == 5 && value != "-") r.mode = value.toInt(&ok, 8);
        if (!ok || r.mode > 07777 || r.mode < -1) return std::nullopt;
      } else if (key == "file" && first > 0 && isFingerprint(found) &&
                 (brought == "-" ||
                  (isFingerprint(brought) && brought != kAbsent && brought != kOther))) {
        r.fileStates << FileState{value.left(first), found,
                                  brought == "-" ? QByteArray() : brought};
      } else {
        return std::nullopt;
      }
    }
    if (!plainName(r.target) || !plainName(r.database)) return std::nullopt;
    // Every file of the project once, and nothing else.
    const QStringList names = r.files().all();
    if (r.fileStates.size() != names.size()) return std::nullopt;
    for (const FileState& f : r.fileStates)
      if (!names.contains(QFile::decodeName(f.name))) return std::nullopt;
    for (const QString& name : names)
      if (std::count_if(r.fileStates.begin(), r.fileStates.end(),
                        [&](const FileState& f) { return f.name == path8(name); }) != 1)
        return std::nullopt;
    return r.bringsAProject() ? std::optional<SaveRecord>(r) : std::nullopt;
  }

  // True when the staging folder brings a whole project: never does a switch
  // leave a project without its database or its description.
  bool bringsAProject() const {
    const ProjectFiles f = files();
    return staged().contains(path8(f.database)) && staged().contains(path8(f.description));
  }
};

// The project that a record names, as far as it can be read: the target of
// a damaged record, where its line is whole; empty when it cannot be told.
QByteArray claimedTarget(const QByteArray& text) {
  for (const QByteArray& line : text.split('\n'))
    if (line.startsWith("target ") && plainName(line.mid(7))) return line.mid(7);
  return {};
}

// What a staging folder in the projects folder is to a completion.
struct Staging {
  enum class Kind {
    Unrecorded, // no record of a switch: never switched, a start removes it
    Recorded,   // a switch this user's program recorded, verified
    Unverified, // a record that is damaged, cannot be read or verified
    LeftAlone,  // not what this user's program writes
  };
  Kind kind = Kind::Unrecorded;
  std::optional<SaveRecord> record; // verified, when it is
  QByteArray claimed;               // the project it names; empty: not known
  QString why;                      // Unverified, LeftAlone: what is wrong
  QDateTime made;                   // when it was recorded, as far as known
};

// Examines the staging folder open as `folder`, for the project files
// `files` of the running program. A switch is recorded there only when all
// of it is what a save of this user's program writes: the folder the user's,
// which no one else may write into; its record whole and verified, a regular
// file of the user's, naming the program's own files; and each of those it
// brings still there a regular file of the user's (never a link, a pipe or a
// folder) with the fingerprint recorded. The one judge of every staging
// folder: a start, an open, a save, whoever takes the projects lock.
Staging examineStaging(int folder, const ProjectFiles& files) {
  Staging found;
  auto judged = [&](Staging::Kind kind, const QString& why) {
    found.kind = kind;
    found.why = why;
    return found;
  };
  const uid_t user = ::geteuid();
  struct stat st {};
  if (::fstat(folder, &st) != 0) return judged(Staging::Kind::Unverified, "it cannot be examined");
  int fd = openRegularFile(folder, QString::fromLatin1(kSaveRecordFile));
  CloseFd closeRecord{fd};
  if (fd == -1 && errno == ENOENT) return found; // no switch was recorded
  if (fd < 0) return judged(Staging::Kind::Unverified, "its record cannot be read");
  struct stat rst {};
  QByteArray text(kMaxSaveRecordSize, '\0');
  const ssize_t n = ::pread(fd, text.data(), static_cast<std::size_t>(text.size()), 0);
  if (n < 0 || ::fstat(fd, &rst) != 0)
    return judged(Staging::Kind::Unverified, "its record cannot be read");
  text.truncate(n);
  found.made = QDateTime::fromSecsSinceEpoch(rst.st_mtim.tv_sec);
  found.claimed = claimedTarget(text);
  found.record =
      static_cast<std::size_t>(n) < kMaxSaveRecordSize ? SaveRecord::parse(text) : std::nullopt;
  if (!found.record)
    return judged(Staging::Kind::Unverified,
                  text.startsWith(QByteArray(kEarlierSignature) + '\n')
                      ? "its record was written by an earlier version of the program and cannot "
                        "be verified"
                      : "its record is damaged");
  const SaveRecord& r = *found.record;
  const QDateTime made = QDateTime::fromString(QString::fromLatin1(r.made), Qt::ISODate);
  if (made.isValid()) found.made = made;
  if (st.st_uid != user) return judged(Staging::Kind::LeftAlone, "it belongs to another user");
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return judged(Staging::Kind::LeftAlone, "other users may write into it");
  if (rst.st_uid != user)
    return judged(Staging::Kind::LeftAlone, "its record belongs to another user");
  if (r.database != path8(files.database))
    return judged(Staging::Kind::LeftAlone, "its record names the database " +
                                                QFile::decodeName(r.database) +
                                                ", which is not the program's " + files.database);
  for (const FileState& f : r.fileStates) {
    if (f.staged.isEmpty()) continue;
    int in = openRegularFile(folder, QFile::decodeName(f.name));
    if (in == -1 && errno == ENOENT) continue; // moved already
    CloseFd closeIn{in};
    struct stat ist {};
    if (in < 0 || ::fstat(in, &ist) != 0 || ist.st_uid != user)
      return judged(Staging::Kind::LeftAlone,
                    "its " + QFile::decodeName(f.name) + " is not a file of the user's");
    int e = 0;
    if (fingerprintAt(folder, f.name, &e) != f.staged)
      return judged(Staging::Kind::Unverified,
                    "its " + QFile::decodeName(f.name) + " is not the file its record names");
  }
  found.kind = Staging::Kind::Recorded;
  return found;
}

// Whether the project folder open as `target` holds, for every file of the
// save's record, the file the save found or the one it brings (or, for a
// file it does not bring, none): 0 when it does, ESTALE when a file has
// changed since, or the errno of a failure to read one.
int stillAsRecorded(int target, const SaveRecord& r) {
  for (const FileState& f : r.fileStates) {
    int e = 0;
    const QByteArray now = fingerprintAt(target, f.name, &e);
    if (e != 0) return e;
    if (now != f.found && now != (f.staged.isEmpty() ? kAbsent : f.staged)) return ESTALE;
  }
  return 0;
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
  const QList<QByteArray> brought = r.staged();
  QStringList toDelete = files.all();
  for (const QByteArray& name : brought)
    toDelete.removeAll(QFile::decodeName(name));
  toDelete << files.description + ".lock";
  for (const QString& name : toDelete) {
    struct stat st {};
    if (::fstatat(target, path8(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(st.st_mode))
      continue;
    if (::unlinkat(target, path8(name).constData(), 0) != 0 && errno != ENOENT) return errno;
    step(steps);
  }
  for (const QByteArray& name : brought) {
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

// A failure of a switch that may pass (a failing or full disk, a disk made
// read-only, a file held for a moment), rather than one that lasts as long as
// the folders stay as they are.
bool mayPass(int e) {
  return e == EIO || e == ENOSPC || e == EDQUOT || e == EROFS || e == EBUSY || e == EAGAIN ||
         e == EINTR || e == ENOMEM || e == ETXTBSY;
}

QString userName(uid_t uid) {
  const passwd* pw = ::getpwuid(uid);
  return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
}

// What the user is told of removing the entry `name` of the projects folder
// open as root: that they may, only where they can.
QString removalText(int root, const QByteArray& name) {
  struct stat parent {};
  struct stat st {};
  const uid_t user = ::geteuid();
  if (::fstat(root, &parent) != 0 ||
      ::fstatat(root, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return {};
  const bool mayUnlink =
      ::faccessat(root, ".", W_OK | X_OK, AT_EACCESS) == 0 &&
      ((parent.st_mode & S_ISVTX) == 0 || user == 0 || st.st_uid == user || parent.st_uid == user);
  const bool mayEmpty = user == 0 || st.st_uid == user ||
                        ::faccessat(root, name.constData(), W_OK | X_OK, AT_EACCESS) == 0;
  if (mayUnlink && mayEmpty)
    return QStringLiteral("You may remove that folder once you no longer need it.");
  return "Only its owner (" + userName(st.st_uid) + ") or an administrator can remove that folder.";
}

QString whenText(const QDateTime& made) {
  return made.isValid() ? " made on " + made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd "
                                                                                   "HH:mm"))
                        : QString();
}

// What of a save the project holds and what lies in its staging folder open
// as `staged` (at `where`): the files it brings that have left that folder
// were put in the project; with the record and the project folder open as
// target, one put there and changed since is told as such.
QString filesText(int staged, const ProjectFiles& files, const QString& where,
                  const SaveRecord* r = nullptr, int target = -1) {
  QStringList put;
  QStringList waiting;
  QStringList changed;
  for (const QString& name : {files.database, files.description}) {
    struct stat st {};
    int e = 0;
    if (::fstatat(staged, path8(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      waiting << name;
      continue;
    }
    bool replaced = false;
    if (r && target >= 0)
      for (const FileState& f : r->fileStates)
        if (f.name == path8(name)) replaced = fingerprintAt(target, f.name, &e) != f.staged;
    (replaced ? changed : put) << name;
  }
  QString text;
  if (put.isEmpty() && changed.isEmpty())
    return "Nothing of it was put in the project: its files lie in " + where + ".";
  if (!put.isEmpty() && !waiting.isEmpty())
    text = "The project is half replaced: its " + put.join(", ") +
           " is the new one, from that save, and its " + waiting.join(", ") +
           " is the earlier one; the new " + waiting.join(", ") + " lies in " + where + ".";
  else if (!put.isEmpty())
    text = "Its " + put.join(", ") + " was put in the project.";
  else if (!waiting.isEmpty())
    text = "Its " + waiting.join(", ") + " lies in " + where + ".";
  if (!changed.isEmpty())
    text += (text.isEmpty() ? "" : " ") + QString("Its ") + changed.join(", ") +
            ", put in the project, has been replaced since.";
  return text;
}

// The user's message on a staging folder left alone.
QString leftAloneNote(const Staging& found, int root, int staged, const QByteArray& name,
                      const QString& path, const ProjectFiles& files) {
  const QString project = found.claimed.isEmpty()
                              ? QStringLiteral("a project (its record does not say which)")
                              : "the project \"" + QFile::decodeName(found.claimed) + "\"";
  const QString head =
      found.kind == Staging::Kind::Unverified
          ? "The folder " + path + " holds a save of " + project + whenText(found.made) +
                " left unfinished, which was not acted on: " + found.why + "."
          : "The folder " + path + " looks like a save of " + project + whenText(found.made) +
                " left unfinished, but this program did not write it as it is (" + found.why + ").";
  return head + " It was left as it is, and the project is opened as stored. " +
         filesText(staged, files, path) + ' ' + removalText(root, name);
}

// The user's message on another user's staging folder that cannot be read.
QString unreadableNote(int root, const QByteArray& name, const QString& path) {
  struct stat st {};
  const QString owner =
      ::fstatat(root, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? userName(st.st_uid) : "?";
  return "The folder " + path + " of the user " + owner +
         " cannot be read here: it may hold a save of this project left unfinished, or one "
         "that user's program is making. It was left as it is, and the project is opened as "
         "stored. " +
         removalText(root, name);
}

// The staging folders of saves, and those of saves set aside because their
// project changed, which no completion takes up again: ".set-aside-" and
// the 32 hex digits of the staging folder's name.
const QByteArray kSetAside = ".set-aside-";
const QRegularExpression& pendingPattern() {
  static const QRegularExpression re(
      QStringLiteral("^\\.(?:save|retrieve|set-aside)-[0-9a-f]{32}$"));
  return re;
}

// Tells of the save of the folder open as `staged` (`name` in the projects
// folder projectsRoot, open as root), whose project (open as target) has changed since:
// it is put under the name of a save kept, ".kept-" and its 32 hex digits,
// whose user was told of it. The message.
QString tellSetAside(const QString& projectsRoot, int root, int staged, const QByteArray& name,
                     const Staging& found, const ProjectFiles& files, int target) {
  const QByteArray keptName = ".kept-" + name.mid(name.lastIndexOf('-') + 1);
  const bool moved = ::renameat(root, name.constData(), root, keptName.constData()) == 0;
  if (moved) ::fsync(root);
  const QByteArray placed = moved ? keptName : name;
  const SaveRecord& r = *found.record;
  const QString where = QDir(projectsRoot).filePath(QFile::decodeName(placed));
  return "A save of the project \"" + QFile::decodeName(r.target) + "\"" + whenText(found.made) +
         " was not finished: the project's files have changed since it was made (saved again, "
         "or changed by another program), and finishing it would have replaced them. The "
         "project is opened as stored; what that save brought is kept, as it was, in the folder " +
         where + ". " + filesText(staged, files, where, &r, target) + ' ' +
         removalText(root, placed);
}

} // namespace

namespace detail {

Completion finishInterruptedSaves(const QString& projectsRoot, const ProjectFiles& files,
                                  const FileSteps& steps, const QByteArray& only, bool tell) {
  Completion done;
  int root = openFolder(AT_FDCWD, path8(projectsRoot));
  CloseFd closeRoot{root};
  if (root < 0) return done;
  const bool telling = tell && !only.isEmpty();
  for (const QByteArray& name : namesIn(root, pendingPattern())) {
    const bool setAside = name.startsWith(kSetAside);
    const QString stagedPath = QDir(projectsRoot).filePath(QFile::decodeName(name));
    int staged = openFolder(root, name);
    CloseFd closeStaged{staged};
    if (staged < 0) {
      if (telling && (errno == EACCES || errno == EPERM))
        done.notes << unreadableNote(root, name, stagedPath);
      continue;
    }
    // A record is written whole under the projects lock before its switch,
    // and never changed: it is read as it is.
    Staging found = examineStaging(staged, files);
    if (found.kind == Staging::Kind::Unrecorded) continue; // never switched, a start removes it
    // Only the saves of `only`, and those that do not say whose they are.
    if (!only.isEmpty() && !found.claimed.isEmpty() && found.claimed != only) continue;
    int target = -1;
    CloseFd closeTarget{target};
    if (found.kind == Staging::Kind::Recorded) {
      target = openFolder(root, found.record->target);
      // The mode given back is at most what the folder has: never a bit it
      // lacks, and only to a folder of the user's.
      struct stat st {};
      if (found.record->mode >= 0 && target >= 0 &&
          (::fstat(target, &st) != 0 || st.st_uid != ::geteuid() ||
           (found.record->mode & ~static_cast<int>(st.st_mode & 07777)) != 0)) {
        found.kind = Staging::Kind::LeftAlone;
        found.why = "its record gives the project folder a mode it does not have";
      }
    }
    if (found.kind != Staging::Kind::Recorded) {
      if (telling) done.notes << leftAloneNote(found, root, staged, name, stagedPath, files);
      continue;
    }
    const SaveRecord& r = *found.record;
    // The save is never completed once its project was found changed; the
    // user who opens the project is told of it, once.
    if (setAside) {
      if (telling && target >= 0)
        done.notes << tellSetAside(projectsRoot, root, staged, name, found, files, target);
      continue;
    }
    if (::flock(staged, LOCK_EX | LOCK_NB) != 0) {
      if (done.error == 0) {
        done.error = EBUSY;
        done.undone = stagedPath;
      }
      continue;
    }
    int e = target < 0 ? errno : stillAsRecorded(target, r);
    // The project has gone meanwhile, or its files have changed since the
    // save was recorded (another save, another program): the save is never
    // completed, from now on; its files are kept.
    if (e == ESTALE || (target < 0 && (e == ENOENT || e == ENOTDIR || e == ELOOP))) {
      if (telling && target >= 0) {
        done.notes << tellSetAside(projectsRoot, root, staged, name, found, files, target);
      } else if (renameat(root, name.constData(), root,
                          (kSetAside + name.mid(name.lastIndexOf('-') + 1)).constData()) == 0) {
        ::fsync(root);
        step(steps);
      }
      continue;
    }
    const int failed = e != 0 ? e : carryOutSave(staged, target, r, steps);
    if (failed == 0) {
      endSave(root, staged, name, steps);
    } else if (done.error == 0) {
      done.error = failed;
      done.undone = stagedPath;
    }
  }
  return done;
}

bool keptForItsSave(int folder, const ProjectFiles& files) {
  return examineStaging(folder, files).kind != Staging::Kind::Unrecorded;
}

} // namespace detail

QString unfinishedSave(const QString& projectsRoot, const QString& name, const ProjectFiles& files,
                       const FileSteps& steps, QStringList* notes) {
  const Completion done =
      finishInterruptedSaves(projectsRoot, files, steps, path8(name), notes != nullptr);
  if (notes) *notes = done.notes;
  if (done.error == 0) return {};
  const QString head = "An earlier save of the project \"" + name +
                       "\" could not be finished yet: " + systemText(done.error) + ". ";
  if (mayPass(done.error)) return head + kFinishedLater;
  return head +
         "It cannot be finished while the project folder stays as it is; its files wait "
         "in the folder " +
         done.undone +
         ". Until the cause is mended, or that folder removed, the project cannot be opened, "
         "saved, renamed or replaced.";
}

bool holdsRecordedSave(const QString& staged, const ProjectFiles& files) {
  const int fd = openFolder(AT_FDCWD, path8(staged));
  if (fd < 0) return false;
  const bool recorded = examineStaging(fd, files).kind == Staging::Kind::Recorded;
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
  r.targetIdentity = identityLine(t);
  r.database = path8(files.database);
  if (r.targetIdentity.isEmpty())
    return fail(error, "Cannot open the project folder " + target + ": " + systemText(errno));
  // A switch recorded earlier and not done yet is done first: never is an
  // earlier save finished after a later one.
  if (const QString why = unfinishedSave(fi.absolutePath(), fi.fileName(), files, steps);
      !why.isEmpty())
    return fail(error, why);
  struct stat st {};
  // Each file of the project as found, and as brought.
  for (const QString& name : files.all()) {
    int e = 0;
    FileState f{path8(name), fingerprintAt(t, path8(name), &e), {}};
    if (e != 0)
      return fail(error, "Cannot read " + QDir(target).filePath(name) + ": " + systemText(e));
    if (::fstatat(s, f.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      f.staged = fingerprintAt(s, f.name, &e);
      if (e != 0 || f.staged == kOther || f.staged == kAbsent)
        return fail(error, "Cannot read " + QDir(staged).filePath(name) + ": " + systemText(e));
    }
    r.fileStates << f;
  }
  if (!r.bringsAProject())
    return fail(error, "The copy of the project in " + staged + " is incomplete.");
  for (const QByteArray& name : r.staged())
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
  r.made = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1();

  // The record, synced under another name and then renamed: from the rename
  // on the save is done, whatever happens. It is there whole or not at all
  // at any step of the save.
  QString why;
  bool recorded =
      writeFileDurably(QDir(staged).filePath(kSaveRecordBeingWritten), r.text(), steps, &why);
  if (recorded && ::renameat(s, kSaveRecordBeingWritten, s, kSaveRecordFile) != 0)
    recorded = fail(&why, "Cannot write the folder " + staged + ": " + systemText(errno));
  step(steps);
  if (recorded && ::fsync(s) != 0)
    recorded = fail(&why, "Cannot write the folder " + staged + ": " + systemText(errno));
  step(steps);
  if (!recorded) {
    // Taken back before the failure is told: a save told failed is never
    // completed later. A record that cannot be taken back (a disk that
    // refuses every change) is completed later, and the message says so.
    ::unlinkat(s, kSaveRecordBeingWritten, 0);
    if (::unlinkat(s, kSaveRecordFile, 0) == 0 || errno == ENOENT) {
      ::fsync(s);
      return fail(error, why);
    }
    if (!holdsRecordedSave(staged, files)) return fail(error, why);
    return fail(error, why + ". The save was recorded before that and cannot be taken back. " +
                           kFinishedLater);
  }
  const int e = carryOutSave(s, t, r, steps);
  if (e != 0)
    return fail(error, "Cannot finish replacing the project's files in " + target + ": " +
                           systemText(e) + ". " + kFinishedLater);
  endSave(root, s, path8(QFileInfo(staged).fileName()), steps);
  return true;
}

} // namespace lnw::suite::store
