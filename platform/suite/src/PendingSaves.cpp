// The saves left unfinished. The record of a save holds, for each file of
// the project, a fingerprint (size and SHA-256) of the file as the save
// found it in the project folder (or that there was none) and of the file it
// brings. A recorded save is completed only while every file of the project
// is still the one it was made against or already the one it brings: where
// its folder lies, what it is called or what the identity of the project
// folder is decides nothing. A save whose project has changed since (saved
// again, edited by another program, gone) is never completed: its staging
// folder is kept, whole, with the verdict drawn (which marks it), and told
// of once, to the user who opens the project or at a start once the project
// is gone. A staging folder whose record cannot be verified, or that is not
// what this user's program writes, is never acted on and never removed, and
// the user is told of it (what of it is in the project, what lies in the
// folder and what was replaced since), judged from the files as they are
// when told.
//
// Only what the user wrote and owns is evidence: another user's folder is
// never read (a look at its entry tells whose it is), and another user's
// record, copy of a record or verdict in a folder of the user's counts for
// nothing. So no folder of another user's changes what a user is told of a
// project, costs a command more than that look, or stops a save of the
// user's.
#include "PendingSave.h"
#include "ProjectStore.h"
#include "StoreInternal.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace lnw::suite::store {
using namespace detail;
namespace {

// The folders of the projects folder that hold a save's files: the staging
// folders of saves and retrieves, and the folders of saves set aside and of
// those kept once told of (".save-", ".retrieve-", ".set-aside-", ".kept-"
// and 32 hex digits). Their name decides nothing: anyone who may write into
// the projects folder may rename them.
const QByteArray kSetAside = ".set-aside-";
const QByteArray kKept = ".kept-";
const QRegularExpression& pendingPattern() {
  static const QRegularExpression re(
      QStringLiteral("^\\.(?:save|retrieve|set-aside|kept)-[0-9a-f]{32}$"));
  return re;
}

QByteArray digitsOf(const QByteArray& name) { return name.mid(name.lastIndexOf('-') + 1); }

// Examines the staging folder of the user's (never another user's) open as
// `folder` as far as its record tells, for the project files `files` of the running program,
// reading none of the files it brings, nor any file of another user's:
// Recorded here means that the folder is the user's, which no one else may
// write into, and its record whole, a regular file of the user's, naming the
// program's own files; verifyStaged tells the rest. A verdict marks the save
// as set aside only as a regular file of the user's; a copy of the record
// tells only as a file of the user's.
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
  found.verdict = keptVerdict(folder);
  struct stat cst {};
  if (const std::optional<QByteArray> copy = recordText(folder, kSaveRecordCopy, cst);
      copy && cst.st_uid == user)
    found.told = parseRecord(*copy);
  if (found.told) {
    found.claimed = found.told->target;
    found.identity = found.told->targetIdentity;
  }
  if (!text) return judged(Staging::Kind::Unverified, "its record cannot be read");
  if (rst.st_uid != user)
    return judged(Staging::Kind::LeftAlone, "its record belongs to another user");
  found.made = QDateTime::fromSecsSinceEpoch(rst.st_mtim.tv_sec);
  if (found.claimed.isEmpty()) {
    const Claim claim = claimOf(*text);
    found.claimed = claim.target;
    found.identity = claim.identity;
  }
  found.record = parseRecord(*text);
  if (!found.record)
    return judged(Staging::Kind::Unverified,
                  text->startsWith(QByteArray(kEarlierSignature) + '\n')
                      ? "its record was written by an earlier version of the program and cannot "
                        "be verified"
                      : "its record is damaged");
  const SaveRecord& r = *found.record;
  found.told = r;
  found.claimed = r.target;
  found.identity = r.targetIdentity;
  const QDateTime made = QDateTime::fromString(QString::fromLatin1(r.made), Qt::ISODate);
  if (made.isValid()) found.made = made;
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return judged(Staging::Kind::LeftAlone, "other users may write into it");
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
void verifyStaged(int folder, Staging& found, Fingerprints& prints, Verdict* verdict) {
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
    if (prints.at(folder, f.name, &e, verdict, "folder " + f.name) != f.staged) {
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
  if (found.kind == Staging::Kind::Recorded) verifyStaged(folder, found, anew, nullptr);
  return found;
}

// Whether the project folder open as `target` holds, for every file of the
// save's record, the file the save found or the one it brings (or, for a
// file it does not bring, none): 0 when it does, ESTALE when a file has
// changed since, or the errno of a failure to read one. Every file is read,
// so that a verdict drawn from them holds them all.
int stillAsRecorded(int target, const SaveRecord& r, Fingerprints& prints, Verdict* verdict) {
  int changed = 0;
  for (const FileState& f : r.fileStates) {
    int e = 0;
    const QByteArray now = prints.at(target, f.name, &e, verdict, "project " + f.name);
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

// True when the project folder open as target (-1: errno `error`) is gone:
// the folder, or its database.
bool projectGone(int target, int error, const ProjectFiles& files) {
  struct stat st {};
  if (target < 0) return error == ENOENT || error == ENOTDIR || error == ELOOP;
  return ::fstatat(target, path8(files.database).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
         !S_ISREG(st.st_mode);
}

// True when a folder of the projects folder open as root is the one that
// `identity` names by its lasting parts: a project folder renamed since.
bool folderStillThere(int root, const QByteArray& identity) {
  if (!lastingIdentity(identity)) return false;
  static const QRegularExpression plain(QStringLiteral("^[^.]"));
  for (const QByteArray& name : namesIn(root, plain)) {
    int fd = openFolder(root, name);
    CloseFd closeFolder{fd};
    if (fd >= 0 && sameIdentity(identity, identityLine(fd))) return true;
  }
  return false;
}

// Renames the entry `from` of the folder open as root to `to`, which must be
// free: true when done.
bool renameToFreeIn(int root, const QByteArray& from, const QByteArray& to) {
  if (::renameat2(root, from.constData(), root, to.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  struct stat st {};
  return ::fstatat(root, to.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT &&
         ::renameat(root, from.constData(), root, to.constData()) == 0;
}

// Writes the verdict into the staging folder open as staged: true when it
// is there, whole.
bool writeVerdict(int staged, const Verdict& verdict, const FileSteps& steps) {
  const QByteArray text = verdict.text();
  const int fd = ::openat(staged, kVerdictBeingWritten,
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool written = fd >= 0 &&
                 writeAll(fd, text.constData(), static_cast<std::size_t>(text.size())) == 0 &&
                 ::fsync(fd) == 0;
  if (fd >= 0 && ::close(fd) != 0) written = false;
  step(steps);
  if (written && ::renameat(staged, kVerdictBeingWritten, staged, kVerdictFile) == 0) {
    ::fsync(staged);
    step(steps);
    return true;
  }
  ::unlinkat(staged, kVerdictBeingWritten, 0);
  step(steps);
  return false;
}

// Sets the save of the staging folder open as staged (`name` in the projects
// folder open as root) aside for good: its verdict is kept in its folder,
// which marks it, and the folder takes the name of a save set aside (of one
// kept, when the verdict says its user is told). The folder's name then.
// Where the verdict cannot be written the save is not marked, and keeps its
// name: whoever takes the projects lock next judges it again.
QByteArray setAside(int root, int staged, const QByteArray& name, const Verdict& verdict,
                    const FileSteps& steps) {
  if (!writeVerdict(staged, verdict, steps)) return name;
  const QByteArray aside = (verdict.told() ? kKept : kSetAside) + digitsOf(name);
  if (name == aside || !renameToFreeIn(root, name, aside)) return name;
  ::fsync(root);
  step(steps);
  return aside;
}

// The project of `projects` (each with the identity of its folder) that a
// save concerns: the one whose folder is the very one the save was made for
// (renamed since, maybe), else the one of the name it gives; empty: none.
QByteArray concerned(const Staging& found,
                     const std::vector<std::pair<QByteArray, QByteArray>>& projects) {
  if (!found.identity.isEmpty())
    for (const auto& [name, identity] : projects)
      if (!identity.isEmpty() && sameIdentity(found.identity, identity)) return name;
  for (const auto& [name, identity] : projects)
    if (name == found.claimed) return name;
  return {};
}

} // namespace

namespace detail {

Completion finishInterruptedSaves(const QString& projectsRoot, const ProjectFiles& files,
                                  const FileSteps& steps, const QList<QByteArray>& only,
                                  Tell tell) {
  Completion done;
  int root = openFolder(AT_FDCWD, path8(projectsRoot));
  CloseFd closeRoot{root};
  if (root < 0) return done;
  const uid_t user = ::geteuid();
  const bool telling = tell == Tell::Projects;
  // Each file read at most once by this pass, however many folders name it.
  Fingerprints prints;
  // The projects told of, each with its folder's identity: a save made for
  // a project renamed since is told of under its name now.
  std::vector<std::pair<QByteArray, QByteArray>> projects;
  for (const QByteArray& project : only) {
    int fd = telling ? openFolder(root, project) : -1;
    CloseFd closeProject{fd};
    projects.emplace_back(project, fd >= 0 ? identityLine(fd) : QByteArray());
  }
  auto pathOf = [&](const QByteArray& name) {
    return QDir(projectsRoot).filePath(QFile::decodeName(name));
  };
  for (const QByteArray& name : namesIn(root, pendingPattern())) {
    // Another user's folder is never read: whose it is, the folder tells.
    int staged = openFolder(root, name);
    const int openError = errno;
    CloseFd closeStaged{staged};
    struct stat st {};
    if (staged < 0) {
      if (telling && (openError == EACCES || openError == EPERM) &&
          ::fstatat(root, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        done.notes << notReadNote(root, name, pathOf(name), st);
      continue;
    }
    if (::fstat(staged, &st) != 0) continue;
    if (st.st_uid != user) {
      if (telling) done.notes << notReadNote(root, name, pathOf(name), st);
      continue;
    }
    // A record is written whole under the projects lock before its switch,
    // and never changed: it is read as it is, and tells whose save it is
    // before any file it brings is read.
    Staging found = examineRecord(staged, files);
    if (found.kind == Staging::Kind::Unrecorded) continue; // never switched, a start removes it
    // Only the saves of the projects named, and those that do not say whose
    // they are.
    QByteArray project = found.claimed;
    if (!only.isEmpty() && !found.claimed.isEmpty()) {
      project = telling ? concerned(found, projects)
                        : (only.contains(found.claimed) ? found.claimed : QByteArray());
      if (project.isEmpty()) continue;
    }
    // A save to complete goes into the project its record names, and nowhere
    // else.
    const QByteArray targetName =
        found.kind == Staging::Kind::Recorded && !found.verdict ? found.record->target : project;
    int target = targetName.isEmpty() ? -1 : openFolder(root, targetName);
    const int targetError = target < 0 ? errno : 0;
    CloseFd closeTarget{target};
    if (found.kind == Staging::Kind::Recorded) {
      // The mode given back is at most what the folder has: never a bit it
      // lacks, and only to a folder of the user's.
      struct stat tst {};
      if (found.record->mode >= 0 && target >= 0 &&
          (::fstat(target, &tst) != 0 || tst.st_uid != user ||
           (found.record->mode & ~static_cast<int>(tst.st_mode & 07777)) != 0)) {
        found.kind = Staging::Kind::LeftAlone;
        found.why = "its record gives the project folder a mode it does not have";
      }
    }
    // A save whose project folder was renamed since is told of under the
    // project's name now, at its open: not as one whose project is gone.
    if (tell != Tell::Nothing && target < 0 && targetError == ENOENT &&
        folderStillThere(root, found.identity))
      continue;
    const Target judgedAgainst{target, targetName};
    const Place at{root, staged, name, pathOf(name)};
    // A save set aside is never completed: it is only told of, once, to the
    // user who opens its project, or at a start once its project is gone.
    if (found.verdict) {
      if (tell == Tell::Nothing) continue;
      Verdict verdict(*found.verdict);
      if (verdict.told()) continue;
      const bool gone = projectGone(target, targetError, files);
      if (tell == Tell::GoneProjects && (!gone || found.kind != Staging::Kind::Recorded)) continue;
      if (found.kind == Staging::Kind::Recorded) verifyStaged(staged, found, prints, &verdict);
      if (found.kind == Staging::Kind::Recorded) {
        // Told once: its verdict says so, and its folder takes the name of
        // a save kept where that name is free.
        verdict.setTold();
        QByteArray placed = name;
        if (writeVerdict(staged, verdict, steps) && !name.startsWith(kKept) &&
            renameToFreeIn(root, name, kKept + digitsOf(name))) {
          placed = kKept + digitsOf(name);
          ::fsync(root);
          step(steps);
        }
        done.notes << setAsideNote(found, Place{root, staged, placed, pathOf(placed)}, files,
                                   judgedAgainst, gone, prints, verdict);
      } else if (telling) {
        done.notes << leftAloneNote(found, at, files, judgedAgainst, prints);
      }
      continue;
    }
    if (tell == Tell::GoneProjects) continue;
    if (found.kind != Staging::Kind::Recorded) {
      if (telling) done.notes << leftAloneNote(found, at, files, judgedAgainst, prints);
      continue;
    }
    if (::flock(staged, LOCK_EX | LOCK_NB) != 0) {
      if (done.error == 0) {
        done.error = EBUSY;
        done.undone = pathOf(name);
      }
      continue;
    }
    prints.probe(staged);
    Verdict verdict;
    verifyStaged(staged, found, prints, &verdict);
    if (found.kind != Staging::Kind::Recorded) {
      if (telling) done.notes << leftAloneNote(found, at, files, judgedAgainst, prints);
      continue;
    }
    const SaveRecord& r = *found.record;
    const int e = target < 0 ? targetError : stillAsRecorded(target, r, prints, &verdict);
    // The project has gone meanwhile, or its files have changed since the
    // save was recorded (another save, another program): the save is never
    // completed, from now on; its files are kept, with the verdict drawn.
    if (e == ESTALE || (target < 0 && projectGone(target, e, files))) {
      if (target < 0) verdict.setFolderMissing();
      const bool tellNow = telling && target >= 0;
      if (tellNow) verdict.setTold();
      const QByteArray placed = setAside(root, staged, name, verdict, steps);
      if (tellNow)
        done.notes << setAsideNote(found, Place{root, staged, placed, pathOf(placed)}, files,
                                   judgedAgainst, false, prints, verdict);
      continue;
    }
    const int failed = e != 0 ? e : carryOutSave(staged, target, r, steps);
    if (failed == 0) {
      endSave(root, staged, name, steps);
    } else if (done.error == 0) {
      done.error = failed;
      done.undone = pathOf(name);
    }
  }
  return done;
}

bool keptForItsSave(int folder, const ProjectFiles& files) {
  return examineRecord(folder, files).kind != Staging::Kind::Unrecorded;
}

} // namespace detail

QString unfinishedSave(const QString& projectsRoot, const QString& name, const ProjectFiles& files,
                       const FileSteps& steps) {
  const Completion done = finishInterruptedSaves(projectsRoot, files, steps, {path8(name)});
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

QStringList savesToTellOf(const QString& projectsRoot, const QStringList& names,
                          const ProjectFiles& files, const FileSteps& steps) {
  QList<QByteArray> only;
  for (const QString& name : names)
    only << path8(name);
  return finishInterruptedSaves(projectsRoot, files, steps, only, Tell::Projects).notes;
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
  return found.kind == Staging::Kind::Recorded && !found.verdict;
}

} // namespace lnw::suite::store
