// The saves left unfinished. The record of a save holds, for each file of
// the project, a fingerprint (size and SHA-256) of the file as the save
// found it in the project folder (or that there was none) and of the file it
// brings. A recorded save is completed only while every file of the project
// is still the one it was made against or already the one it brings: where
// its folder lies or what the identity of the project folder is decides
// nothing (a folder named or marked as a save set aside is never
// completed). A save whose project has changed since (saved again, edited by
// another program, gone) is never completed: its staging folder is kept,
// whole, with the verdict drawn (which marks it), and told of once, to the
// user who opens the project or at a start once the project is gone, then
// kept under a name of its own. A staging folder whose record cannot be
// verified, or that is not what this user's program writes, is never acted
// on and never removed, and the user is told of it (what of it is in the
// project, what lies in the folder and what was replaced since), judged from
// the files as they are when told.
#include "PendingSave.h"
#include "ProjectStore.h"
#include "StoreInternal.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lnw::suite::store {
using namespace detail;
namespace {

// Examines the staging folder open as `folder` as far as its record tells,
// for the project files `files` of the running program, reading none of the
// files it brings: Recorded here means that the folder is the user's, which
// no one else may write into, and its record whole, a regular file of the
// user's, naming the program's own files; verifyStaged tells the rest.
Staging examineRecord(int folder, const ProjectFiles& files) {
  Staging found;
  auto judged = [&](Staging::Kind kind, const QString& why) {
    found.kind = kind;
    found.why = why;
    return found;
  };
  const uid_t user = ::geteuid();
  struct stat st {};
  if (::fstat(folder, &st) != 0) return judged(Staging::Kind::Unverified, "it cannot be examined");
  struct stat rst {};
  const std::optional<QByteArray> text = recordText(folder, kSaveRecordFile, rst);
  if (!text && errno == ENOENT) return found; // no switch was recorded
  struct stat vst {};
  found.setAside = ::fstatat(folder, kVerdictFile, &vst, AT_SYMLINK_NOFOLLOW) == 0;
  struct stat cst {};
  if (const std::optional<QByteArray> copy = recordText(folder, kSaveRecordCopy, cst))
    found.told = parseRecord(*copy);
  if (found.told) found.claimed = found.told->target;
  if (!text) return judged(Staging::Kind::Unverified, "its record cannot be read");
  found.made = QDateTime::fromSecsSinceEpoch(rst.st_mtim.tv_sec);
  if (found.claimed.isEmpty()) found.claimed = claimedTarget(*text);
  found.record = parseRecord(*text);
  if (found.record) found.told = found.record;
  if (!found.record)
    return judged(Staging::Kind::Unverified,
                  text->startsWith(QByteArray(kEarlierSignature) + '\n')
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
  found.kind = Staging::Kind::Recorded;
  return found;
}

// The rest of the examination of a staging folder found Recorded by
// examineRecord: each file it brings that is still there is a regular file
// of the user's (never a link, a pipe or a folder) with the fingerprint
// recorded. The one judge of every staging folder: a start, an open, a save,
// whoever takes the projects lock.
void verifyStaged(int folder, Staging& found, Fingerprints& prints) {
  for (const FileState& f : found.record->fileStates) {
    if (f.staged.isEmpty()) continue;
    int in = openRegularFile(folder, QFile::decodeName(f.name));
    if (in == -1 && errno == ENOENT) continue; // moved already
    CloseFd closeIn{in};
    struct stat ist {};
    if (in < 0 || ::fstat(in, &ist) != 0 || ist.st_uid != ::geteuid()) {
      found.kind = Staging::Kind::LeftAlone;
      found.why = "its " + QFile::decodeName(f.name) + " is not a file of the user's";
      return;
    }
    int e = 0;
    if (prints.at(folder, "folder", f.name, &e) != f.staged) {
      found.kind = Staging::Kind::Unverified;
      found.why = "its " + QFile::decodeName(f.name) + " is not the file its record names";
      return;
    }
  }
}

// Examines a staging folder wholly (examineRecord, verifyStaged).
Staging examineStaging(int folder, const ProjectFiles& files) {
  Staging found = examineRecord(folder, files);
  Fingerprints anew;
  if (found.kind == Staging::Kind::Recorded) verifyStaged(folder, found, anew);
  return found;
}

// Whether the project folder open as `target` holds, for every file of the
// save's record, the file the save found or the one it brings (or, for a
// file it does not bring, none): 0 when it does, ESTALE when a file has
// changed since, or the errno of a failure to read one. Every file is read,
// so that a verdict drawn from them holds them all.
int stillAsRecorded(int target, const SaveRecord& r, Fingerprints& prints) {
  int changed = 0;
  for (const FileState& f : r.fileStates) {
    int e = 0;
    const QByteArray now = prints.at(target, "project", f.name, &e);
    if (e != 0) return e;
    if (now != f.found && now != (f.staged.isEmpty() ? kAbsent : f.staged)) changed = ESTALE;
  }
  return changed;
}

// A failure of a switch that may pass (a failing or full disk, a disk made
// read-only, a file held for a moment), rather than one that lasts as long as
// the folders stay as they are.
bool mayPass(int e) {
  return e == EIO || e == ENOSPC || e == EDQUOT || e == EROFS || e == EBUSY || e == EAGAIN ||
         e == EINTR || e == ENOMEM || e == ETXTBSY;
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

// True when the project folder open as target (-1: errno `error`) is gone:
// the folder, or its database.
bool projectGone(int target, int error, const ProjectFiles& files) {
  struct stat st {};
  if (target < 0) return error == ENOENT || error == ENOTDIR || error == ELOOP;
  return ::fstatat(target, path8(files.database).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
         !S_ISREG(st.st_mode);
}

// Sets the save of the staging folder open as staged (`name` in the projects
// folder open as root) aside for good: its verdict is kept in its folder,
// which marks it, and the folder takes the name of a save set aside. The
// folder's name then.
QByteArray setAside(int root, int staged, const QByteArray& name, const Fingerprints& prints,
                    const FileSteps& steps) {
  const QByteArray text = prints.verdict();
  const int fd = ::openat(staged, kVerdictBeingWritten,
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool written = fd >= 0 &&
                 writeAll(fd, text.constData(), static_cast<std::size_t>(text.size())) == 0 &&
                 ::fsync(fd) == 0;
  if (fd >= 0 && ::close(fd) != 0) written = false;
  step(steps);
  if (written && ::renameat(staged, kVerdictBeingWritten, staged, kVerdictFile) == 0)
    ::fsync(staged);
  else
    ::unlinkat(staged, kVerdictBeingWritten, 0);
  step(steps);
  const QByteArray aside = kSetAside + name.mid(name.lastIndexOf('-') + 1);
  if (name == aside || ::renameat(root, name.constData(), root, aside.constData()) != 0)
    return name;
  ::fsync(root);
  step(steps);
  return aside;
}

} // namespace

namespace detail {

Completion finishInterruptedSaves(const QString& projectsRoot, const ProjectFiles& files,
                                  const FileSteps& steps, const QByteArray& only, Tell tell) {
  Completion done;
  int root = openFolder(AT_FDCWD, path8(projectsRoot));
  CloseFd closeRoot{root};
  if (root < 0) return done;
  const bool telling = tell == Tell::Project && !only.isEmpty();
  for (const QByteArray& name : namesIn(root, pendingPattern())) {
    const QString stagedPath = QDir(projectsRoot).filePath(QFile::decodeName(name));
    int staged = openFolder(root, name);
    CloseFd closeStaged{staged};
    if (staged < 0) {
      if (telling && (errno == EACCES || errno == EPERM))
        done.notes << unreadableNote(root, name, stagedPath);
      continue;
    }
    // A record is written whole under the projects lock before its switch,
    // and never changed: it is read as it is, and tells whose save it is
    // before any file it brings is read.
    Staging found = examineRecord(staged, files);
    if (found.kind == Staging::Kind::Unrecorded) continue; // never switched, a start removes it
    // Only the saves of `only`, and those that do not say whose they are.
    if (!only.isEmpty() && !found.claimed.isEmpty() && found.claimed != only) continue;
    // A save set aside is never completed: it is only told of, once, to the
    // user who opens its project, or at a start once its project is gone.
    const bool setAsideAlready = found.setAside || name.startsWith(kSetAside);
    if (setAsideAlready ? !telling && tell != Tell::GoneProjects : tell == Tell::GoneProjects)
      continue;
    const QByteArray targetName = found.record ? found.record->target : found.claimed;
    int target = targetName.isEmpty() ? -1 : openFolder(root, targetName);
    const int targetError = target < 0 ? errno : 0;
    CloseFd closeTarget{target};
    if (found.kind == Staging::Kind::Recorded) {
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
    Fingerprints prints;
    if (setAsideAlready) {
      const bool gone = projectGone(target, targetError, files);
      if (tell == Tell::GoneProjects && (!gone || found.kind != Staging::Kind::Recorded)) continue;
      prints.keep(keptVerdict(staged));
      if (found.kind == Staging::Kind::Recorded) verifyStaged(staged, found, prints);
      if (found.kind == Staging::Kind::Recorded)
        done.notes << tellKept(projectsRoot, root, staged, name, found, files, target, gone,
                               prints);
      else if (telling)
        done.notes << leftAloneNote(found, root, staged, name, stagedPath, files, target, prints);
      continue;
    }
    if (found.kind != Staging::Kind::Recorded) {
      if (telling)
        done.notes << leftAloneNote(found, root, staged, name, stagedPath, files, target, prints);
      continue;
    }
    if (::flock(staged, LOCK_EX | LOCK_NB) != 0) {
      if (done.error == 0) {
        done.error = EBUSY;
        done.undone = stagedPath;
      }
      continue;
    }
    prints.probe(staged);
    verifyStaged(staged, found, prints);
    if (found.kind != Staging::Kind::Recorded) {
      if (telling)
        done.notes << leftAloneNote(found, root, staged, name, stagedPath, files, target, prints);
      continue;
    }
    const SaveRecord& r = *found.record;
    const int e = target < 0 ? targetError : stillAsRecorded(target, r, prints);
    // The project has gone meanwhile, or its files have changed since the
    // save was recorded (another save, another program): the save is never
    // completed, from now on; its files are kept, with the verdict drawn.
    if (e == ESTALE || (target < 0 && projectGone(target, e, files))) {
      const QByteArray aside = setAside(root, staged, name, prints, steps);
      if (telling && target >= 0)
        done.notes << tellKept(projectsRoot, root, staged, aside, found, files, target, false,
                               prints);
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
  return examineRecord(folder, files).kind != Staging::Kind::Unrecorded;
}

} // namespace detail

QString unfinishedSave(const QString& projectsRoot, const QString& name, const ProjectFiles& files,
                       const FileSteps& steps, QStringList* notes) {
  const Completion done = finishInterruptedSaves(projectsRoot, files, steps, path8(name),
                                                 notes ? Tell::Project : Tell::Nothing);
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

QStringList savesOfGoneProjects(const QString& projectsRoot, const ProjectFiles& files,
                                const FileSteps& steps) {
  return finishInterruptedSaves(projectsRoot, files, steps, {}, Tell::GoneProjects).notes;
}

bool holdsRecordedSave(const QString& staged, const ProjectFiles& files) {
  const int fd = openFolder(AT_FDCWD, path8(staged));
  if (fd < 0) return false;
  const Staging found = examineStaging(fd, files);
  ::close(fd);
  return found.kind == Staging::Kind::Recorded && !found.setAside &&
         !QFileInfo(staged).fileName().startsWith(QString::fromLatin1(kSetAside));
}

} // namespace lnw::suite::store
