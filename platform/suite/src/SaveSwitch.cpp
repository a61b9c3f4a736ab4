// A save's switch of a stored project's files: everything that could stop
// it looked at first, then its record, written whole before the first file
// moves, then the files moved into the project folder. A process ended or
// failed at any step leaves a switch that the next holder of the projects
// lock completes (PendingSaves.cpp).
#include "PendingSave.h"
#include "ProjectStore.h"
#include "StoreInternal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace lnw::suite::store {
using namespace detail;

namespace detail {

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
  ::unlinkat(staged, kSaveRecordCopy, 0);
  ::unlinkat(root, name.constData(), AT_REMOVEDIR);
  step(steps);
}

} // namespace detail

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
  // Its copy, for what the user is told should the record be damaged since;
  // a save goes on without it.
  if (const int copy =
          ::openat(s, kSaveRecordCopy, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      copy >= 0) {
    const QByteArray text = r.text();
    writeAll(copy, text.constData(), static_cast<std::size_t>(text.size()));
    ::close(copy);
  }
  const int e = carryOutSave(s, t, r, steps);
  if (e != 0)
    return fail(error, "Cannot finish replacing the project's files in " + target + ": " +
                           systemText(e) + ". " + kFinishedLater);
  endSave(root, s, path8(QFileInfo(staged).fileName()), steps);
  return true;
}

} // namespace lnw::suite::store
